// The aux outputs' "AUX_" properties: selection, sources, names, maps,
// transition rates, and the cut and auto transition of a list of auxes.
#include <QVariant>

#include <string>
#include <vector>

#include "MirrorPropertyTest.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ctrlprocess/OutputChannels.h"
#include "frameobj/Frame.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using Values = std::vector<std::string>;

// Fixture with a recording GUI and a recording menu core. It saves the aux multiple-select mode on
// construction and restores it on destruction, so tests that change the mode do not affect later
// tests.
class AuxPropertyTest : public MirrorModelPropertyTest
{
protected:
    AuxPropertyTest() : gui(std::make_unique<RecordingGuiControl>())
    {
        m_bMultiSelect = GetSystemVars()->GetAUXMultiSelectMode();
    }
    ~AuxPropertyTest() override { GetSystemVars()->SetAUXMultiSelectMode(m_bMultiSelect); }

    // The cast holds because the GUI was built around a RecordingGuiControl.
    RecordingGuiControl& Gui() { return *static_cast<RecordingGuiControl*>(gui.GetControl()); }
    // Stores an unassigned element at the zero-based aux index and requires the store to return 0.
    void Unassign(int iAux)
    {
        CtrlAuxOutElement none;
        none.InitToUnassigned(true);
        ASSERT_EQ(bus.SetAuxOutInfo(iAux, none, false), 0);
    }
    // Marks a source bucket as locked in the mirrored frame settings.
    static void LockBucket(int iBucket)
    {
        EditMirror([&](FrameSettings& s) {
            s.m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[size_t(iBucket)].SetLocked(true);
        });
    }
    // A bus element for a test pattern, labelled "TP".
    static CtrlBusElement Pattern(int iPattern)
    {
        CtrlBusElement element;
        element.InitToTestPattern("TP", static_cast<eTestPattern>(iPattern));
        return element;
    }

    TouchScreenGUI gui;
    MenuCtrlCore core;

private:
    bool m_bMultiSelect = false;
};

TEST_F(AuxPropertyTest, ACutSkipsUnassignedAndLockedAuxesAndTellsTheMenuItsStartAndEnd)
{
    // The lists are one-based, so this unassigns aux 3, and only aux 1 (MECard0/Aux0) is cut. The
    // empty entry in "1,3,,5" is dropped, and aux 5 is skipped because its bucket is locked.
    Unassign(2);
    LockBucket(4); // aux 5's programme: the mixer card's aux output 4
    EXPECT_EQ(ProcessAuxCut(&links.main, "1,3,,5"), 0);
    EXPECT_EQ(Sent(), std::vector<Values>({{"CmdType=1", "MECard0/Aux0/AuxMixer0/Cut="}}));
    EXPECT_EQ(Gui().Calls("FrameValueChanged"),
              std::vector<std::string>({"FrameValueChanged \"\" \"AUX_OutTransCut\" 1",
                                        "FrameValueChanged \"\" \"AUX_OutTransCut\" 0"}));
}

TEST_F(AuxPropertyTest, AnEmptyListEndsACutAtOnceAndAnAutoTransitionSilently)
{
    // With no auxes the auto transition tells the menu nothing, and the cut sends only its end, 0.
    Write("", "AUX_OutTransAuto", QVariant());
    EXPECT_TRUE(Gui().Calls("FrameValueChanged").empty());
    Write("", "AUX_OutTransCut", QVariant());
    EXPECT_EQ(Gui().Calls("FrameValueChanged"),
              std::vector<std::string>({"FrameValueChanged \"\" \"AUX_OutTransCut\" 0"}));
    Write("2", "AUX_OutTransAuto", QVariant());
    EXPECT_EQ(Sent(), std::vector<Values>({{"CmdType=1", "MECard0/Aux1/AuxMixer0/AutoTrans="}}));
    ExpectWriteOver();
}

TEST_F(AuxPropertyTest, SingleSelectTakesTheFirstAssignedAuxAndMultipleSelectTogglesTheDifferences)
{
    Unassign(1);
    GetSystemVars()->SetAUXMultiSelectMode(false);
    // Aux 2 (index 1) is unassigned, so single select takes aux 5 and toggles index 4.
    Write("2,5", "AUX_OutSel", QVariant());
    EXPECT_EQ(core.toggled, std::vector<int>({4}));
    core.toggled.clear();
    GetSystemVars()->SetAUXMultiSelectMode(true);
    // Indices 4 and 9 are auxes 5 and 10; the toggles are the symmetric difference with the wanted
    // 4 and 6.
    core.selected = {4, 9};
    Write("2,5,7", "AUX_OutSel", QVariant());
    // Aux 2 is not assigned; 5 stays; 7 is wanted and not selected, 10
    // selected and not wanted.
    EXPECT_EQ(core.toggled, std::vector<int>({6, 9}));
}

TEST_F(AuxPropertyTest, TheMultipleSelectModeIsFlaggedStoredAndEchoed)
{
    GetSystemVars()->SetAUXMultiSelectMode(false);
    Write("dev", "AUX_OutMultipleSelectMode", QVariant(true));
    // Writing the same value twice flags the mode change only once.
    Write("dev", "AUX_OutMultipleSelectMode", QVariant(true));
    EXPECT_EQ(core.modeChanged, std::vector<bool>({true}));
    EXPECT_TRUE(GetSystemVars()->GetAUXMultiSelectMode());
    EXPECT_EQ(Gui().Value("dev", "AUX_OutMultipleSelectMode"), "true");
}

TEST_F(AuxPropertyTest, TheAssignedSourceKindsAndTheirRanges)
{
    auto both = [](const std::string& a, const std::string& b) {
        return Values{"CmdType=2", "Bkts0/SrcBkt0/Src0/" + a, "Bkts0/SrcBkt0/Src0/" + b,
                      "Bkts0/SrcBkt0/Src1/" + a, "Bkts0/SrcBkt0/Src1/" + b};
    };
    const struct
    {
        const char* value;
        Values sent;
    } rows[] = {
        {"1 17", {}},
        {"1 5", both("SrcType=2", "TestPattern=5")},
        {"2 4", {}},
        {"2 1", both("SrcType=1", "MatteSrc=1")},
        {"0 1 1 1", both("SrcType=0", "XPTInput=19")},
        {"3 0 8 8", both("SrcType=3", "Bkt=38")},
        {"3 0 8 0", both("SrcType=0", "XPTInput=5")},
        {"3 4 12 1", {}}, // an aux card's output is no source
        {"3 0 8", {}},
        {"7 1", {}},
    };
    for (const auto& row : rows)
    {
        // Auxes 1, 2 and 31 are named, yet every expected document reaches only Src0 and Src1, so
        // aux 31 adds nothing. Rows with an empty expectation must send no document at all.
        Write("1,2,31", "AUX_OutSrcAssign", QVariant(QString(row.value)));
        EXPECT_EQ(SentValues(), row.sent) << row.value;
    }
}

TEST_F(AuxPropertyTest, MatchingTakesTheProgrammeSourceOfTheButtonBeforeEach)
{
    // auxSource[i] holds pattern i + 1, so aux 2 gets pattern 1 and aux 4 gets pattern 3.
    for (int i = 0; i < 4; ++i)
        core.auxSource[i] = Pattern(i + 1);
    Write("2,4", "AUX_OutMatchPGM", QVariant());
    EXPECT_EQ(Sent(), std::vector<Values>({{"CmdType=2", "Bkts0/SrcBkt0/Src1/SrcType=2",
                                            "Bkts0/SrcBkt0/Src1/TestPattern=1", "Bkts0/SrcBkt0/Src3/SrcType=2",
                                            "Bkts0/SrcBkt0/Src3/TestPattern=3"}}));
    // Aux 1, with no button before it, still gets pattern 1.
    Write("1", "AUX_OutMatchPGM", QVariant());
    EXPECT_EQ(SentValues(), Values({"CmdType=2", "Bkts0/SrcBkt0/Src0/SrcType=2", "Bkts0/SrcBkt0/Src0/TestPattern=1"}));
}

TEST_F(AuxPropertyTest, MapsNamesAndMixerTypes)
{
    CapturedLog log;
    Write("", "AUX_OutMap", QVariant(QString("0|1|12|4|3")));
    // The leading aux number is one-based: 30 lands at index 29, and 29 at index 28.
    Write("", "AUX_OutMap", QVariant(QString("30|1|12|4|3")));
    Write("", "AUX_OutMap", QVariant(QString("29|2|13|3|3")));
    CtrlAuxOutElement mapped;
    ASSERT_EQ(bus.GetAuxOutInfo(29, &mapped), 0);
    EXPECT_EQ(mapped.eSlotNum, SlotNum_12);
    EXPECT_EQ(mapped.uiIndex, 3);
    ASSERT_EQ(bus.GetAuxOutInfo(28, &mapped), 0);
    EXPECT_EQ(mapped.eModuleType, Universal_Output_Module);
    EXPECT_EQ(mapped.uiIndex, 1) << "a universal output card has two outputs";
    EXPECT_EQ(mapped.eOutType, AUX_SRC_PVW_TYPE_FRAME);

    // Clearing by card description unassigns the aux mapped to that card at index 29.
    Write("", "AUX_ClearAll", QVariant(QString("1|12|4|3")));
    ASSERT_EQ(bus.GetAuxOutInfo(29, &mapped), 0);
    EXPECT_FALSE(mapped.IsAssigned());

    Write("4 12 3", "AUX_OutCardName", QVariant(QString("ISO")));
    std::string name;
    bus.GetNACLabel(1, 2, name, true);
    EXPECT_EQ(name, "ISO");
    Write("6 12 3", "AUX_OutCardPvwName", QVariant(QString("ISO")));
    // The preview name with module type 6 is refused with a log line instead of being stored.
    EXPECT_TRUE(log.Contains("AUX_OUT_CARD_NAME_PROPERTY ModuleType 6 invalid"));

    Write("3 13 2", "AUX_OutMixerType", QVariant(1));
    EXPECT_EQ(SentValues(), Values({"CmdType=2", "UOCard2/UOChannel1/AuxMixer0/AuxMixerType=1"}));
    Write("", "AUX_OutStatusChange", QVariant(1));
    // Neither an empty list nor "0,31" produces a status document.
    Write("0,31", "AUX_OutStatusChange", QVariant(1));
    EXPECT_TRUE(SentValues().empty());
}

TEST_F(AuxPropertyTest, ARateGoesToTheAuxIndexedAndToEveryScreenOfItsWall)
{
    // This property indexes from 0: "0" reaches Aux0.
    Write("0", "AUX_OutTransRate", QVariant(30));
    EXPECT_EQ(SentValues(), Values({"CmdType=2", "MECard0/Aux0/AuxMixer0/TransTime=30"}));

    // Button 1 maps screen 0 (slot 11, channel 0), of a wall with screen 1.
    CtrlAuxOutElement screen;
    screen.InitUsingModuleSlotOutIndex(Universal_Output_Module, SlotNum_11, 0, AUX_SRC_TYPE_FRAME);
    ASSERT_EQ(bus.SetAuxOutInfo(1, screen, false), 0);
    std::vector<std::string> added;
    auto record = [&](ModuleType eModule, int iCard, int iOutput) {
        added.push_back(std::to_string(eModule) + " " + std::to_string(iCard) + " " + std::to_string(iOutput));
        return 0;
    };
    EditMirror([](FrameSettings&) {
        GetFrame()->GetWidescreen(0)->SetScreenAssigned(0, true);
        GetFrame()->GetWidescreen(0)->SetScreenAssigned(1, true);
    });
    // Button 1 shows screen 0 of wall 0, so a rate is collected for both screens of that wall,
    // channels 0 and 1 of card 0.
    EXPECT_EQ(CollectAuxTransRates("1", record), 0);
    EXPECT_EQ(added, std::vector<std::string>({"3 0 0", "3 0 1"}));
    added.clear();
    EditMirror([](FrameSettings&) { GetFrame()->GetWidescreen(0)->SetScreenAssigned(1, false); });
    // With one screen left, the wall needs no extra rates and the call returns -9999.
    EXPECT_EQ(CollectAuxTransRates("1", record), -9999) << "a wall of one screen adds nothing";
    EXPECT_TRUE(added.empty());
}

// Each call's result replaced the one before, so a failure was forgotten and
// a partial document went out when the last call succeeded.
TEST_F(AuxPropertyTest, TheFirstFailingRateAbandonsTheRest)
{
    int iCalls = 0;
    // The callback fails on its second call, so the third aux is never reached and that failure
    // code is returned.
    const int iResult = CollectAuxTransRates("0,1,2", [&](ModuleType, int, int) { return ++iCalls == 2 ? -9994 : 0; });
    EXPECT_EQ(iResult, -9994);
    EXPECT_EQ(iCalls, 2);
}
} // namespace
