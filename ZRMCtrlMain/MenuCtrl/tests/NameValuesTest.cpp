// The labels of the sources on the banks, keys and aux outputs, and the
// source events that refresh them.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "menuctrl/MenuNames.h"
#include "source/SrcBucketNumbering.h"

namespace
{
using menutest::MenuFixture;
using menutest::Pattern;
using menutest::PatternLabel;

class NameValues : public MenuFixture
{
protected:
    // Calls the base SetUp first so that the core, the GUI and the bus translator exist before the
    // buses are given their selections.
    void SetUp() override
    {
        MenuFixture::SetUp();
        // Each bus its own pattern; M/E 2's alpha of key 1 selects nothing.
        core.Select("HME PGM", 0, 0, Pattern(TestPattern_75PColorBars));
        core.Select("HME PVW", 0, 0, Pattern(TestPattern_Black));
        core.Select("ME PGM", 1, 0, Pattern(TestPattern_HGrayRamp));
        core.Select("ME PVW", 1, 0, Pattern(TestPattern_Black));
        core.Select("DSK alpha", 0, 0, Pattern(TestPattern_75PColorBars));
        core.Select("DSK fill", 0, 0, Pattern(TestPattern_HGrayRamp));
        core.Select("key alpha", 0, 1, Pattern(TestPattern_Black));
        core.Select("key fill", 0, 1, Pattern(TestPattern_75PColorBars));
        core.Select("key fill", 1, 1, Pattern(TestPattern_HGrayRamp));
    }
    // Builds one expected log line: the item and group, then the string value that the bus
    // translator gives the pattern as its label.
    static std::string Label(const char* szItemGroup, eTestPattern e)
    {
        return std::string(szItemGroup) + "|s:" + PatternLabel(e);
    }
};

TEST_F(NameValues, SourceEventsRefreshTheirBanksAndKeys)
{
    // The DSK sends its cut name from the alpha bus first, then its fill name.
    const std::vector<std::string> dsk = {Label("DSK|KY_NameCut", TestPattern_75PColorBars),
                                          Label("DSK|KY_NameFill", TestPattern_HGrayRamp)};
    std::vector<std::string> dskAndKey = dsk;
    dskAndKey.push_back(Label("M/E 1, Key 2|KY_NameCut", TestPattern_Black));
    dskAndKey.push_back(Label("M/E 1, Key 2|KY_NameFill", TestPattern_75PColorBars));
    // The first number of event 59 selects what is refreshed. Bank 0 refreshes the HME background,
    // bank 1 refreshes M/E 2's background, and card 8 refreshes the DSK together with M/E 1's key
    // 2. Only key frame 0 counts, and a text shorter than fifteen numbers sends nothing.
    const menutest::EventCase cases[] = {
        // A DVE key frame's source: card 0, channel 1, key frame 0, then 1.
        {59, "8 0 1 0 1 5 4096 32768 32768 0 0 0 0 0 0", dskAndKey},
        {59, "8 0 1 0 1 5 4096 32768 32768 0 0 1 0 0 0", {}},
        {59, "1 1 0 0 1 5 4096 32768 32768 0 0 0 0 0 0",
         {Label("M/E 2|BG_NamePGM", TestPattern_HGrayRamp), Label("M/E 2|BG_NamePVW", TestPattern_Black)}},
        {59, "0 0 0 0 1 5 4096 32768 32768 0 0 0 0 0 0",
         {Label("HME|BG_NamePGM", TestPattern_75PColorBars), Label("HME|BG_NamePVW", TestPattern_Black)}},
        {59, "5 0 0 0 1 5 4096 32768 32768 0 0 0 0 0 0", {}},
        {59, "8 0 1 0 1 5 4096 32768 32768 0 0", {}}, // eleven numbers
        // Key sources: M/E 2's key 1 selects no alpha, so only its fill.
        {60, "1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", {Label("M/E 2, Key 1|KY_NameFill", TestPattern_HGrayRamp)}},
        {60, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", dsk},
        {60, "2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", {}},
        {60, "1 1", {}},
    };
    // The selection is made for bank 1, key 0, which the menu labels "M/E 2, Key 1". An empty
    // element stands for no alpha, so only the fill name is sent.
    core.Select("key alpha", 1, 0, CtrlBusElement());
    core.Select("key fill", 1, 0, Pattern(TestPattern_HGrayRamp));
    ExpectEvents(cases);
}

TEST_F(NameValues, NameFunctionsSendNothingWithoutTheirObjects)
{
    SetCtrlMainOps(nullptr);
    UpdateGUI_HMEName();
    UpdateGUI_FMEName(0);
    UpdateGUI_HMEKeyName();
    UpdateGUI_FMEKeyName(0, 1);
    SetCtrlMainOps(&core);
    // Without the GUI, the name functions return before sending anything, even though the core is
    // installed.
    RemoveGui();
    UpdateGUI_HMEName();
    UpdateGUI_FMEKeyName(0, 1);
    UpdateGUI_AUXName(Crosspoint_Mixer_Module, SlotNum_8, 2, false);
    EXPECT_TRUE(log.Take().empty());
}

// The still store's capture source, through the frame's namer.
class Namer : public StillSourceNameIF
{
public:
    // Records every argument the menu passes and returns the current answer, so the test can see
    // which numbers of the event text reach the namer.
    int GetStillSourceName(int iType, int iXPT, int iTP, int iMatte, int iBucket, std::string& name) override
    {
        calls.push_back(std::to_string(iType) + " " + std::to_string(iXPT) + " " + std::to_string(iTP) + " " +
                        std::to_string(iMatte) + " " + std::to_string(iBucket));
        name = answer;
        return 0;
    }
    std::vector<std::string> calls;
    std::string answer = "CAM 3";
};

TEST_F(NameValues, StillCaptureSourceName)
{
    Namer namer;
    SetStillSourceNamer(&namer);
    EXPECT_EQ(Raise(SOURCE_STILL_CAPTURE, "0 12 4096 32768 32768 3 -1 40 0"), eERR_OK);
    EXPECT_EQ(Raise(SOURCE_STILL_CAPTURE, "0 12 4096 32768 32768 3 -1 41"), eERR_OK) << "eight numbers are enough";
    EXPECT_EQ(Raise(SOURCE_STILL_CAPTURE, "0 12 4096 32768 32768 3 -1"), eERR_OK) << "seven are not";
    namer.answer.clear();
    EXPECT_EQ(Raise(SOURCE_STILL_CAPTURE, "0 12 4096 32768 32768 3 -1 42 0"), eERR_OK);
    // The third to fifth numbers of the text are not passed to the namer, and the eighth number is
    // passed as the bucket. The empty answer of the fourth call is still asked for but is not
    // sent.
    EXPECT_EQ(namer.calls, (std::vector<std::string>{"0 12 3 -1 40", "0 12 3 -1 41", "0 12 3 -1 42"}));
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"|STL_CaptureSrcName|s:CAM 3", "|STL_CaptureSrcName|s:CAM 3"}));
    {
        menutest::FrameSwap noFrame;
        // With no frame installed the namer is never reached. The call count stays at three
        // through this call and through the one made after the namer is removed.
        EXPECT_EQ(Raise(SOURCE_STILL_CAPTURE, "0 12 4096 32768 32768 3 -1 42 0"), eERR_OK);
    }
    SetStillSourceNamer(nullptr);
    EXPECT_EQ(Raise(SOURCE_STILL_CAPTURE, "0 12 4096 32768 32768 3 -1 42 0"), eERR_OK);
    EXPECT_EQ(namer.calls.size(), 3u);
    EXPECT_TRUE(log.Take().empty());
}

// Aux output 2 of the mixer card (button 2, "3" in the menu) is also the
// target of button 7; its bucket holds a locked test pattern.
class AuxNames : public NameValues
{
protected:
    void SetUp() override
    {
        // Makes button 7 target the same output as button 2. It then sets that output's bucket to
        // a locked colour-bar pattern, saving the old settings first so that TearDown can put them
        // back.
        NameValues::SetUp();
        CtrlAuxOutElement target;
        ASSERT_EQ(m_pBus->GetAuxOutInfo(2, &target), 0);
        ASSERT_TRUE(target.MatchUsingModuleSlotOutIndex(Crosspoint_Mixer_Module, SlotNum_8, 2));
        ASSERT_EQ(m_pBus->SetAuxOutInfo(7, target, false), 0);
        int iBucket = -1;
        m_pSrc = m_pBus->GetSrcBucketSettingPointer(2, m_pFrame->GetFrameSettings(), &iBucket);
        ASSERT_NE(m_pSrc, nullptr);
        m_iBucket = iBucket;
        m_saved = *m_pSrc;
        m_pSrc->SetSrcType(SrcType_TestPattern);
        m_pSrc->SetTestPattern(TestPattern_75PColorBars);
        m_pSrc->SetLocked(true);
    }
    void TearDown() override
    {
        // The pointer stays null if SetUp stopped at an assertion before finding the bucket, so
        // nothing is restored in that case.
        if (m_pSrc)
            *m_pSrc = m_saved;
        NameValues::TearDown();
    }
    SrcSettings* m_pSrc = nullptr;
    SrcSettings m_saved;
    int m_iBucket = -1;
};

TEST_F(AuxNames, EveryButtonOnTheOutputInButtonOrder)
{
    // Each button on the output gets its name and then its lock status. Items are the button plus
    // one, so buttons 2 and 7 appear as "3" and "8".
    UpdateGUI_AUXName(Crosspoint_Mixer_Module, SlotNum_8, 2, false);
    const std::string label = "|s:" + PatternLabel(TestPattern_75PColorBars);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"3|AUX_InName" + label, "3|AUX_OutStatusChange|i:1",
                                                    "8|AUX_InName" + label, "8|AUX_OutStatusChange|i:1"}));
    // The preview side, and an output no button targets.
    UpdateGUI_AUXName(Crosspoint_Mixer_Module, SlotNum_8, 2, true);
    UpdateGUI_AUXName(Crosspoint_Mixer_Module, SlotNum_8, 7, false);
    EXPECT_TRUE(log.Take().empty());
    // A source without a label still reports its lock; unlocked reads 0.
    m_pSrc->SetSrcType(static_cast<SrcType>(9));
    UpdateGUI_AUXName(Crosspoint_Mixer_Module, SlotNum_8, 2, false);
    m_pSrc->SetSrcType(SrcType_TestPattern);
    m_pSrc->SetLocked(false);
    UpdateGUI_AUXName(Crosspoint_Mixer_Module, SlotNum_8, 2, false);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"3|AUX_OutStatusChange|i:1", "8|AUX_OutStatusChange|i:1",
                                                    "3|AUX_InName" + label, "3|AUX_OutStatusChange|i:0",
                                                    "8|AUX_InName" + label, "8|AUX_OutStatusChange|i:0"}));
}

TEST_F(AuxNames, BucketEventsRefreshTheirOutputAndAlwaysReachTheRemotePanels)
{
    ASSERT_EQ(TranslateModuleSlotOutIndexToSrcBucket(Crosspoint_Mixer_Module, SlotNum_8, 2, false), m_iBucket);
    // The text starts with the output's bucket, which ties the event to buttons 2 and 7. The whole
    // text is also forwarded unchanged to the remote panels as event 61.
    const std::string text = std::to_string(m_iBucket) + " 2 0 4096 32768 32768 1 -1 0 1";
    EXPECT_EQ(Raise(SOURCE_BUCKET_ALL, text.c_str()), eERR_OK);
    const std::string label = "|s:" + PatternLabel(TestPattern_75PColorBars);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"3|AUX_InName" + label, "3|AUX_OutStatusChange|i:1",
                                                    "8|AUX_InName" + label, "8|AUX_OutStatusChange|i:1",
                                                    "fwd 61 " + text}));
    // A bucket of no card output, and a short text: only passed on.
    EXPECT_EQ(Raise(SOURCE_BUCKET_ALL, "200 2 0 4096 32768 32768 1 -1 0 1"), eERR_OK);
    EXPECT_EQ(Raise(SOURCE_BUCKET_ALL, "2 2 0"), eERR_OK);
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"fwd 61 200 2 0 4096 32768 32768 1 -1 0 1", "fwd 61 2 2 0"}));
}

} // namespace
