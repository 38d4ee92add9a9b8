// The transitions and wipes: each value to its bank (the M/E lock's rule:
// both M/E banks, M/E 1 first, in one document), the fade to black's rate
// and curve, the auto and cut buttons of the transition map, the custom
// aspect ratio and edge colour, and the all-transition selection.
#include <QVariant>

#include <memory>

#include "PropertyTestSupport.h"
#include "NonVolatileStorage/AllTransVars.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/Frame.h"
#include "root/FrameSettings.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using TransitionPropertyTest = MirrorPropertyTest;
} // namespace

// One document per write; with the lock, an M/E write holds M/E 1 then M/E 2.
TEST_F(TransitionPropertyTest, EachValueGoesToItsBankAndWithTheLockToBothMEBanksInOneDocument)
{
    const struct
    {
        Mode eLock;
        const char* device;
        const char* property;
        QVariant value;
        std::vector<std::string> docs;
    } rows[] = {
        {Mode_Off, "M/E 2", "Trans_Rate", 30u, {"FME1/ME0/TransTime=30"}},
        {Mode_On, "M/E 2", "Trans_Rate", 30u, {"FME0/ME0/TransTime=30; FME1/ME0/TransTime=30"}},
        {Mode_On, "PGM", "Trans_Rate", 45u, {"HME0/ME0/TransTime=45"}},
        {Mode_On, "FTB", "Trans_Rate", 60u, {"HME0/FTB0/TransTime=60"}},
        {Mode_Off, "FTB", "Trans_Curve", 2u, {"HME0/FTB0/TransCurve=2"}},
        {Mode_Off, "M/E 1", "Trans_Curve", 1u, {"FME0/ME0/TransCurve=1"}},
        {Mode_Off, "FTB", "Trans_Type", 1u, {}},
        {Mode_Off, "M/E 1", "Trans_Type", 1u, {"FME0/ME0/TransType=1"}},
        {Mode_On, "M/E 2", "WP_Type", 3u, {"FME0/ME0/WipeType=3; FME1/ME0/WipeType=3"}},
        {Mode_Off, "PGM", "WP_HPosition", -120, {"HME0/ME0/HPos=-120"}},
        {Mode_Off, "M/E 1", "WP_VPosition", "-7", {"FME0/ME0/Vpos=-7"}},
        {Mode_Off, "M/E 1", "WP_AspectRatioType", 1333u, {"FME0/ME0/AR=1333"}},
        {Mode_Off, "FTB", "WP_Type", 3u, {}},
        {Mode_Off, "ALL", "Trans_Rate", 3u, {}},
        {Mode_Off, "m/e 1", "Trans_Rate", 3u, {}},
        {Mode_Off, "M/E 1", "Trans_Nope", 3u, {}},
        {Mode_Off, "M/E 1", "WP_Nope", 3u, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " " + row.property + (row.eLock == Mode_On ? " locked" : ""));
        SetLock(row.eLock);
        CapturedLog log;
        Write(row.device, row.property, row.value);
        ExpectWriteOver();
        std::vector<std::string> docs = LeafDocs();
        ASSERT_EQ(docs.size(), row.docs.size()) << ::testing::PrintToString(docs);
        for (size_t i = 0; i < docs.size(); ++i)
            EXPECT_NE(docs[i].find(row.docs[i]), std::string::npos) << row.docs[i] << " in " << docs[i];
        for (const std::string& line : log.Lines())
            EXPECT_EQ(line.find("ignored"), std::string::npos) << line;
    }
}

// The ratio goes out rounded to three decimals; the edge colour only with
// every number.
TEST_F(TransitionPropertyTest, TheCustomRatioIsRoundedAndTheEdgeColourNeedsEveryNumber)
{
    const struct
    {
        Mode eLock;
        const char* property;
        const char* value;
        std::vector<std::string> leaves; // all in one document
    } rows[] = {
        {Mode_Off, "WP_CustomAspectRatio", "1.3333333", {"FME1/ME0/CstmAR=1.333000"}},
        {Mode_Off, "WP_CustomAspectRatio", "1.77777", {"FME1/ME0/CstmAR=1.778000"}},
        {Mode_On, "WP_EdgeColor", "940 512 512", {"FME0/", "FME1/", "=940"}},
        {Mode_Off, "WP_EdgeColor", "940 512", {}},
        {Mode_Off, "WP_EdgeColor", "", {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.property) + " " + row.value);
        SetLock(row.eLock);
        Write("M/E 2", row.property, row.value);
        const std::vector<std::string> docs = LeafDocs();
        if (row.leaves.empty())
        {
            EXPECT_TRUE(docs.empty()) << ::testing::PrintToString(docs);
            continue;
        }
        ASSERT_EQ(docs.size(), 1u) << ::testing::PrintToString(docs);
        for (const std::string& leaf : row.leaves)
            EXPECT_NE(docs[0].find(leaf), std::string::npos) << leaf << " in " << docs[0];
    }
}

// Auto and cut are presses of the transition map's button; with the lock an
// M/E device presses M/E 1's and then M/E 2's code.
TEST_F(TransitionPropertyTest, AutoAndCutPressTheTransitionButtonOfTheirDevice)
{
    const struct
    {
        Mode eLock;
        const char* device;
        const char* property;
        std::vector<std::string> codes;
    } rows[] = {
        {Mode_Off, "ALL", "Trans_Auto", {std::to_string(eAllTrans)}},
        {Mode_On, "ALL", "Trans_Cut", {std::to_string(eAllCut)}},
        {Mode_Off, "M/E 2", "Trans_Auto", {std::to_string(eME2Trans)}},
        {Mode_On, "M/E 1", "Trans_Cut", {std::to_string(eME1Cut), std::to_string(eME2Cut)}},
        {Mode_On, "M/E 2", "Trans_Auto", {std::to_string(eME1Trans), std::to_string(eME2Trans)}},
        {Mode_On, "PGM", "Trans_Cut", {std::to_string(ePGMCut)}},
        {Mode_Off, "FTB", "Trans_Cut", {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " " + row.property);
        SetLock(row.eLock);
        RecordedCtrlDocuments ctrl;
        Write(row.device, row.property, QVariant());
        ExpectWriteOver();
        EXPECT_EQ(ctrl.Values("CustomEventValue"), row.codes);
        EXPECT_EQ(ctrl.Values("CustomEventType"),
                  std::vector<std::string>(row.codes.size(), std::to_string(ecmt_Trans)));
    }
}

namespace
{
std::string Selection(const tag_sAllTransData& data)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        if (data.bAuxChecked[i])
            text += "aux" + std::to_string(i) + " ";
    for (int i = 0; i < 2; ++i)
        if (data.bFMEChecked[i])
            text += "me" + std::to_string(i) + " ";
    if (data.bHMEChecked)
        text += "hme";
    return text;
}
} // namespace

// The list names aux outputs (0-29), the M/E banks (100, 101) and the half
// bank (102 on); it becomes selection 0. A negative entry, or a value other
// than 1, changes nothing.
TEST_F(TransitionPropertyTest, TheAllTransitionSelectionIsStoredAsSelectionZero)
{
    AllTransVars& store = *GetAllTransVars();
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    const struct
    {
        const char* device;
        int iValue;
        const char* selection; // current and stored 0 afterwards
    } rows[] = {
        {"0,5,,100,102", 1, "aux0 aux5 me0 hme"},
        {"29,30,99,101,250", 1, "aux29 me1 hme"},
        {"3,-1,4", 1, "aux29 me1 hme"},
        {"3", 0, "aux29 me1 hme"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.device);
        CapturedLog log;
        Write(row.device, "Trans_AllTrans_Sel", row.iValue);
        ExpectWriteOver();
        EXPECT_EQ(Selection(store.GetCurrent()), row.selection);
        EXPECT_EQ(Selection(store.GetSlot(0)), row.selection);
        if (row.iValue != 1)
        {
            EXPECT_TRUE(log.Contains("TRANS_ALL_SELECTED_PROPERTY with value = 0 NOT handled"));
        }
    }
    // An empty list clears the current selection and keeps the stored one.
    Write("", "Trans_AllTrans_Sel", 1);
    EXPECT_EQ(Selection(store.GetCurrent()), "");
    EXPECT_EQ(Selection(store.GetSlot(0)), "aux29 me1 hme");

    // Learn stores the current selection (0-10) and echoes the write; recall
    // brings a stored one back.
    pGui->Clear();
    Write("ALL", "Trans_AllTrans_Learn", 4);
    EXPECT_EQ(Selection(store.GetSlot(4)), "");
    EXPECT_EQ(pGui->Value("ALL", "Trans_AllTrans_Learn"), std::optional<std::string>("4"));
    Write("ALL", "Trans_AllTrans_Recall", 0);
    EXPECT_EQ(Selection(store.GetCurrent()), "aux29 me1 hme");
    Write("ALL", "Trans_AllTrans_Learn", 11);
    EXPECT_EQ(pGui->Value("ALL", "Trans_AllTrans_Learn"), std::optional<std::string>("11"));
    EXPECT_TRUE(LeafDocs().empty());
}

// Without the all-trans store, learn does nothing at all, not even the
// echo; recall still echoes the write.
TEST_F(TransitionPropertyTest, WithoutTheStoreLearnIsNotEchoedAndRecallIs)
{
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    StandInAllTransVars(nullptr);
    Write("ALL", "Trans_AllTrans_Learn", 4);
    Write("ALL", "Trans_AllTrans_Recall", 3);
    EndAllTransVarsStandIn();
    EXPECT_EQ(pGui->Value("ALL", "Trans_AllTrans_Learn"), std::nullopt);
    EXPECT_EQ(pGui->Value("ALL", "Trans_AllTrans_Recall"), std::optional<std::string>("3"));
    EXPECT_TRUE(LeafDocs().empty());
}
