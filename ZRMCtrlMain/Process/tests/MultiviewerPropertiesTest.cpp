// The multiviewer's "MVR_", "MVRT_" and "MVRC_" properties: the commands each
// sends, the window source with its automatic title, and the positions a
// write refuses.
#include <QVariant>

#include <string>
#include <vector>

#include "MirrorPropertyTest.h"
#include "ctrlmain/CtrlUtilities.h"
#include "menuctrl/MVRSetup.h"
#include "root/FrameSettings.h"

namespace
{
using Values = std::vector<std::string>;
using Docs = std::vector<Values>;

class MultiviewerPropertyTest : public MirrorModelPropertyTest
{
protected:
    // What window 1 to 16 shows in the mirror.
    static void ShowInWindow(int iWindow, SrcType eType, int iBucket, XPTInput eXPT)
    {
        // Windows are numbered 1 to 16 here. The mirror's PIP array is indexed from 0, so window 3
        // edits element 2.
        EditMirror([&](FrameSettings& s) {
            SrcSettings& src = s.m_MVCardSettings.m_MVPIPSettings[size_t(iWindow - 1)].m_PIPSrcSettings;
            src.SetSrcType(eType);
            src.SetSrcBucket(static_cast<UINT8>(iBucket));
            src.SetXPTInput(eXPT);
        });
    }
    void Source(int iWindow, const char* szValue)
    {
        // The window number becomes the device, and the text goes out unchanged as the MVR_Source
        // value.
        Write(std::to_string(iWindow).c_str(), "MVR_Source", QVariant(QString(szValue)));
    }
};

// This builds the expected title document for a window counted from 0. For example, Title(2, "M/E1
// CLN") is window 3's CmdType=2, MVPIP2/UMDCustom=0 and MVPIP2/Title=M/E1 CLN.
Values Title(int iWindow0, const std::string& title)
{
    const std::string window = "MVCard0/MVPIP" + std::to_string(iWindow0);
    return {"CmdType=2", window + "/UMDCustom=0", window + "/Title=" + title};
}

TEST_F(MultiviewerPropertyTest, ACleanFeedUpdatesItsBucketThenTitlesAndShowsTheWindow)
{
    // The window shows a crosspoint before the write, so choosing the clean feed counts as a
    // change and brings a title.
    ShowInWindow(3, SrcType_XPTInput, 0, XPTInput_SLOT1_IN0);
    // M/E 1's clean feed: output 5 of the mixer card.
    Source(3, "1 0 8 5 0");
    const Values bucket = {"CmdType=2", "Bkts0/SrcBkt0/Src37/SrcType=0", "Bkts0/SrcBkt0/Src37/XPTInput=61"};
    const Values source = {"CmdType=2", "MVCard0/MVPIP2/PIPSrc0/SrcType=3", "MVCard0/MVPIP2/PIPSrc0/Bkt=37"};
    // The bucket is filled first, then the title is sent, and then the window is pointed at bucket
    // 37.
    EXPECT_EQ(Sent(), Docs({bucket, Title(2, "M/E1 CLN"), source}));

    // Already showing bucket 37: no new title.
    ShowInWindow(3, SrcType_Bucket, 37, XPTInput_SLOT1_IN0);
    Source(3, "1 0 8 5 0");
    EXPECT_EQ(Sent(), Docs({bucket, source}));
    ExpectWriteOver();
}

TEST_F(MultiviewerPropertyTest, AnInputIsRetitledOnlyWhenTheWindowShowedSomethingElse)
{
    int iXPT = -1;
    bool bDSK = false;
    eDataLabel eConn{};
    // The test gets the crosspoint number for "1 1 1 1" from ConvertDeviceToXPT, which must return
    // 0. The labels and expected lines are built from it instead of a fixed number.
    ASSERT_EQ(ConvertDeviceToXPT("1 1 1 1", &iXPT, &bDSK, &eConn, true), 0);
    bus.SetXPTLabel(static_cast<XPTInput>(iXPT), std::string("CAM 1"), false);
    const Values source = {"CmdType=2", "MVCard0/MVPIP4/PIPSrc0/SrcType=0",
                           "MVCard0/MVPIP4/PIPSrc0/XPTInput=" + std::to_string(iXPT)};

    ShowInWindow(5, SrcType_XPTInput, 0, static_cast<XPTInput>(iXPT));
    // The window already shows this crosspoint, so only the source is sent and no title.
    Source(5, "0 1 1 1 1");
    EXPECT_EQ(Sent(), Docs({source}));

    // A different crosspoint in the window makes the same write send CAM 1's title first.
    ShowInWindow(5, SrcType_XPTInput, 0, XPTInput_SLOT2_IN0);
    Source(5, "0 1 1 1 1");
    EXPECT_EQ(Sent(), Docs({Title(4, "CAM 1"), source}));

    // A bucket shown before: retitled even for the same crosspoint.
    ShowInWindow(5, SrcType_Bucket, 20, static_cast<XPTInput>(iXPT));
    Source(5, "0 1 1 1 1");
    EXPECT_EQ(Sent(), Docs({Title(4, "CAM 1"), source}));

    // Four numbers are not enough for an input.
    Source(5, "0 1 1 1");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MultiviewerPropertyTest, ABankReturnTakesItsFixedTitle)
{
    const struct
    {
        const char* value;
        XPTInput eXPT;
        const char* title;
    } rows[] = {
        {"1 0 8 0 0", XPTInput_HME_PGM_RTN, "PROGRAM"}, {"1 0 8 1 0", XPTInput_HME_PST_RTN, "PREVIEW"},
        {"1 0 8 3 0", XPTInput_FME0_PGM_RTN, "M/E1 PGM"}, {"1 0 8 4 0", XPTInput_FME0_PST_RTN, "M/E1 PVW"},
        {"1 0 8 6 0", XPTInput_FME1_PGM_RTN, "M/E2 PGM"}, {"1 0 8 7 0", XPTInput_FME1_PST_RTN, "M/E2 PVW"},
    };
    for (const auto& row : rows)
    {
        // The window is reset to a different crosspoint before each row, so every row counts as a
        // change and sends its title.
        ShowInWindow(1, SrcType_XPTInput, 0, XPTInput_SLOT1_IN0);
        Source(1, row.value);
        EXPECT_EQ(Sent(), Docs({Title(0, row.title),
                                {"CmdType=2", "MVCard0/MVPIP0/PIPSrc0/SrcType=0",
                                 "MVCard0/MVPIP0/PIPSrc0/XPTInput=" + std::to_string(row.eXPT)}}))
            << row.value;
    }
}

TEST_F(MultiviewerPropertyTest, AnAuxOutputIsTitledWithItsCardsNameForTheSideChosen)
{
    // The last argument separates the two labels. As the expectations show, a final 0 in the
    // source picks the label set with false, and a final 1 picks the one set with true.
    bus.SetNACLabel(1, 2, "ISO PGM", false, true);
    bus.SetNACLabel(1, 2, "ISO PVW", false, false);
    ShowInWindow(2, SrcType_XPTInput, 0, XPTInput_SLOT1_IN0);
    Source(2, "2 4 12 3 0 0");
    const Docs docs = Sent();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0], Title(1, "ISO PVW"));
    // Only the bucket line of the source document is checked.
    EXPECT_EQ(docs[1].at(1), "MVCard0/MVPIP1/PIPSrc0/Bkt=55");
    Source(2, "2 4 12 3 0 1");
    EXPECT_EQ(Sent().at(0), Title(1, "ISO PGM"));
}

TEST_F(MultiviewerPropertyTest, AWrongKindOrWindowSendsNothing)
{
    CapturedLog log;
    // Kind 7 is refused with this log line.
    Source(3, "7 0 8 5 0");
    EXPECT_TRUE(log.Contains("Frame-SetValue: MVR_Source: invalid module type: 7\r\n"));
    // Windows 0, 17 and -1 lie outside 1 to 16.
    for (int iWindow : {0, 17, -1})
        Source(iWindow, "1 0 8 5 0");
    Source(3, "");
    // A single Sent call covers all the refused writes above, so none of them may have sent
    // anything.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MultiviewerPropertyTest, EachSettingNeedsItsNumbersAndAPositionInRange)
{
    const struct
    {
        const char* device;
        const char* property;
        const char* value;
        // Window positions in these rows run from 1 to 16 and are sent from 0. For example,
        // UMDText on "16" goes to MVPIP15, and ClockMode on "3" sends ClckPos=2. A clock set needs
        // all three fields, and a border colour needs three numbers.
        Values sent; // empty: nothing
    } rows[] = {
        {"", "MVR_Layout", "2", {"CmdType=1", "MVCard0/MVLayout0/Reset=2"}},
        {"", "MVR_Layout", "two", {}},
        {"", "MVRT_ClockSet", "12:30", {}},
        {"", "MVRT_ClockSet", "12:30:5",
         {"CmdType=1", "MVCard0/MVClock0/Hour=12", "MVCard0/MVClock0/Minute=30", "MVCard0/MVClock0/Second=5"}},
        {"x", "MVR_OutputFormat", "3", {}},
        {"1", "MVR_OutputFormat", "x", {}},
        {"16", "MVR_UMDText", "Desk", {"CmdType=2", "MVCard0/MVPIP15/UMDCustom=1", "MVCard0/MVPIP15/Title=Desk"}},
        {"17", "MVR_UMDText", "Desk", {}},
        {"16", "MVR_EnableMode", "0", {"CmdType=2", "MVCard0/MVPIP15/Mode=0"}},
        // The window or clock position outside its range reached the frame
        // as section -1 or 98.
        {"0", "MVR_EnableMode", "1", {}},
        {"99", "MVR_EnableMode", "1", {}},
        {"0", "MVR_UMDBackground", "2", {}},
        {"17", "MVR_UMDBackground", "2", {}},
        {"3", "MVR_ClockMode", "1", {"CmdType=2", "MVCard0/MVClock0/ClckEn=1", "MVCard0/MVClock0/ClckPos=2"}},
        {"0", "MVR_ClockMode", "1", {}},
        {"17", "MVR_ClockMode", "1", {}},
        {"3", "MVR_ClockMode", "on", {}},
        {"3", "MVR_Other", "1", {}},
        {"", "MVRC_BorderColor", "100 200", {}},
        {"", "MVRC_BorderColor", "100 200 300",
         {"CmdType=2", "MVCard0/BrdrClr0/Type=-1", "MVCard0/BrdrClr0/Y=100", "MVCard0/BrdrClr0/Cb=200",
          "MVCard0/BrdrClr0/Cr=300"}},
        {"", "MVRC_Other", "1 2 3", {}},
    };
    for (const auto& row : rows)
    {
        // Every row writes its value as a string, compares all the values sent with the row's list
        // and then checks that the write is over.
        Write(row.device, row.property, QVariant(QString(row.value)));
        EXPECT_EQ(SentValues(), row.sent) << row.property << " '" << row.device << "' " << row.value;
        ExpectWriteOver();
    }
}

// The multiviewer set-up answers whether tally holds the window's colour:
// window 5 (4 from 0) shows crosspoint input 12, which M/E 1's preview
// selects or not.
TEST_F(MultiviewerPropertyTest, TheShownTitleColourIsSentOnlyWhileTallyDoesNotOverrideIt)
{
    // Every listed bus and every key's alpha and fill take crosspoint 66, which is neither 12 nor
    // 13. Only M/E 1's preview then varies, and window 5 always shows 12, so whether the preview
    // selects 12 alone decides tally.
    auto select = [](int iPreview) {
        EditMirror([iPreview](FrameSettings& s) {
            MECardSettings& m = s.m_MECardSettings;
            SrcSettings* buses[] = {&m.m_HMESettings.m_BGSettings.m_PGMSrcSettings,
                                    &m.m_HMESettings.m_BGSettings.m_PSTSrcSettings,
                                    &m.m_HMESettings.m_DSKSettings.m_KeySettings.m_AlphaSrcSettings,
                                    &m.m_HMESettings.m_DSKSettings.m_KeySettings.m_FillSrcSettings,
                                    &m.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings,
                                    &m.m_FMESettings[1].m_BGSettings.m_PGMSrcSettings,
                                    &m.m_FMESettings[1].m_BGSettings.m_PSTSrcSettings};
            for (SrcSettings* p : buses)
            {
                p->SetSrcType(SrcType_XPTInput);
                p->SetXPTInput(static_cast<XPTInput>(66));
            }
            for (auto& bank : m.m_FMESettings)
                for (auto& key : bank.m_KeySettings)
                    for (SrcSettings* p : {&key.m_AlphaSrcSettings, &key.m_FillSrcSettings})
                    {
                        p->SetSrcType(SrcType_XPTInput);
                        p->SetXPTInput(static_cast<XPTInput>(66));
                    }
            SrcSettings& preview = m.m_FMESettings[0].m_BGSettings.m_PSTSrcSettings;
            preview.SetSrcType(SrcType_XPTInput);
            preview.SetXPTInput(static_cast<XPTInput>(iPreview));
            SrcSettings& window = s.m_MVCardSettings.m_MVPIPSettings[4].m_PIPSrcSettings;
            window.SetSrcType(SrcType_XPTInput);
            window.SetXPTInput(static_cast<XPTInput>(12));
        });
    };
    select(12);
    const Values user = {"CmdType=2", "MVCard0/MVPIP4/UsrUMDClr0/Type=2"};
    // With no set-up installed, only the user's colour document is expected.
    Write("5", "MVR_UMDBackground", QVariant(QString("2")));
    EXPECT_EQ(SentValues(), user) << "without the multiviewer set-up only the user's choice";
    MVRSetup setup;
    // From here on the installed set-up answers for tally. With the preview on 12, the shown
    // colour stays held back.
    SetMVRSetup(&setup);
    Write("5", "MVR_UMDBackground", QVariant(QString("2")));
    EXPECT_EQ(SentValues(), user) << "held by tally";
    // Moving the preview to 13 frees window 5 from tally, so the shown colour follows the user's
    // document.
    select(13);
    Write("5", "MVR_UMDBackground", QVariant(QString("2")));
    const Docs docs = Sent();
    // The pointer is cleared before the ASSERT below. A failing ASSERT returns early and would
    // otherwise leave the global pointing at this local set-up.
    SetMVRSetup(nullptr);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0], user);
    EXPECT_EQ(docs[1], Values({"CmdType=2", "MVCard0/MVPIP4/UMDClr0/Type=2"}));
}
} // namespace
