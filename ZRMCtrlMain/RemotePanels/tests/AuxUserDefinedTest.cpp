// The user-defined aux lists: their file and memory section, the range check
// of what is read back, the menu's edits and notices, the panels' labels and
// colours, and the source lookups and presses through the controller core.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "RecordingAuxCore.h"
#include "StoreFolder.h"
#include "memories/BusTranslator.h"
#include "remotepanels/AuxUserDefined.h"
#include "touchscreen/RecordingGuiControl.h"
#include "xml/FrameXMLData.h"

namespace
{
// Records each mapping notice as "list button" text so the tests can compare the exact sequence.
// Whole-list notices arrive with button -1.
class RecordingListener : public UserDefinedMappingListenerIF
{
public:
    void handleUserDefinedMappingChanged(int userDefIndex, int iButton) override
    {
        calls.push_back(std::to_string(userDefIndex) + " " + std::to_string(iButton));
    }
    std::vector<std::string> calls;
};

// A crosspoint element on the native input module, compared with == against stored buttons. The
// label is optional.
CtrlBusElement XPT(XPTInput eXPT, const char* szLabel = "")
{
    CtrlBusElement e;
    e.InitToXPTInput(szLabel, eXPT, Native_Input_Module);
    return e;
}

// A test-pattern element with no label. Tests prefill buttons with it so that a button a load or
// edit did not touch can be told apart from one it cleared.
CtrlBusElement TestPattern(eTestPattern ePattern)
{
    CtrlBusElement e;
    e.InitToTestPattern("", ePattern);
    return e;
}

// Restarts one character past each hit, so overlapping matches are counted: "aa" in "aaa" gives 2.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// PathOf and Read come from StoreFolder and are used to inspect the saved file. The fixture's
// translator and listener are installed globally in SetUp. TearDown removes them, together with
// any ops core a test installed, before the members they point to are destroyed.
class AuxUserDefinedTest : public StoreFolder
{
protected:
    void SetUp() override
    {
        StoreFolder::SetUp();
        bus.Initialize(0, false);
        SetBusTranslator(&bus);
        SetUserDefinedMappingListener(&listener);
    }
    void TearDown() override
    {
        SetUserDefinedMappingListener(nullptr);
        SetCtrlMainOps(nullptr);
        SetBusTranslator(nullptr);
        StoreFolder::TearDown();
    }

    // A document holding `body` as the "UserDefinedLists" section.
    static std::unique_ptr<FrameXMLData> Doc(const std::string& body)
    {
        // The wrapper carries Num="0", like the root element the save writes.
        const std::string text = "<UserDefinedLists Num=\"0\">" + body + "</UserDefinedLists>";
        eSysErrors eError = eERR_OK;
        auto pDoc = std::make_unique<FrameXMLData>(text.c_str(), &eError);
        // A parse error is reported together with the text. The document is still returned, so the
        // test goes on to its own checks.
        EXPECT_EQ(eError, eERR_OK) << text;
        return pDoc;
    }
    // The source body is pasted in raw. Passing "" gives a button with no FrameSrc element at all.
    static std::string Button(int j, const std::string& inType, const std::string& frameSrc)
    {
        return "<BusButton Num=\"" + std::to_string(j) + "\"><InType>" + inType + "</InType>" + frameSrc +
               "</BusButton>";
    }
    // Writes every field of a frame source as a plain number, with the matte colour fixed at zero.
    // A module of -1 is written as "-1", and the range test's case name reads it as 4294967295.
    static std::string FrameSrc(int srcType, int xpt, int module, int pattern, int matte, int bucket)
    {
        return "<FrameSrc Num=\"0\"><SrcType>" + std::to_string(srcType) + "</SrcType><XPTInput>" +
               std::to_string(xpt) + "</XPTInput><SlotModuleType>" + std::to_string(module) +
               "</SlotModuleType><TestPattern>" + std::to_string(pattern) + "</TestPattern><MatteSrc>" +
               std::to_string(matte) + "</MatteSrc><MatteY>0</MatteY><MatteCb>0</MatteCb><MatteCr>0</MatteCr><Bkt>" +
               std::to_string(bucket) + "</Bkt></FrameSrc>";
    }

    BusTranslator bus;
    RecordingListener listener;
};

// Save fails until Load has named the file. Load then reports the file missing but still names it,
// so the later Save writes. The saved text holds 4 lists of 20 buttons: 80 BusButton entries, each
// with its own Bkt, unassigned buttons included.
TEST_F(AuxUserDefinedTest, WithoutAFileTheListsAreNamedAndTheSaveWritesEveryButtonOfEveryList)
{
    AuxUserDefined lists;
    EXPECT_EQ(lists.Save(), eERR_FAILED) << "no file named before Load";
    EXPECT_EQ(lists.Load(), eERR_NOT_FOUND);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lists.getUserDefName(i), QStringLiteral("User %1").arg(i + 1));
        EXPECT_FALSE(lists.GetList(i).buttonMap[19].IsAssigned());
    }
    EXPECT_EQ(lists.getUserDefName(4), QString());
    ASSERT_EQ(lists.Save(), eERR_OK);
    const std::string text = Read(PathOf("UserDefinedLists.txt"));
    EXPECT_EQ(Count(text, "<UserDefList Num="), 4);
    EXPECT_EQ(Count(text, "<BusButton Num="), 80);
    EXPECT_EQ(Count(text, "<Bkt>"), 80);
    // The section must be the first element after the XML declaration: the first '<' after "?>" is
    // where the root tag is expected.
    EXPECT_EQ(text.find("<UserDefinedLists Num=\"0\">"), text.find('<', text.find("?>") + 2)) << text;
}

TEST_F(AuxUserDefinedTest, TheFileRoundTripKeepsEverySourceAndNameAndRebuildsTheLabels)
{
    AuxUserDefined lists;
    // The result is ignored because this call is only needed to name the file for the Save below.
    lists.Load();
    lists.setButtonValue(0, 0, XPT(XPTInput_SLOT3_IN5, "old"));
    lists.setButtonValue(1, 19, TestPattern(TestPattern_SmpteBars));
    lists.setButtonValue(3, 7, eAT_ColorBG, 2, SlotNum_Invalid, 0);
    lists.setButtonValue(2, 4, eAT_MEOutputs, Crosspoint_Mixer_Module, SlotNum_8, 5);
    lists.setUserDefName(1, QStringLiteral("  Studio"));
    lists.setUserDefName(2, QStringLiteral("   "));
    ASSERT_EQ(lists.Save(), eERR_OK);
    // The label changes after the save. The loaded copy can only show "CAM 1" if the load rebuilds
    // labels from the translator instead of taking the stored text.
    bus.SetXPTLabel(XPTInput_SLOT3_IN5, std::string("CAM 1"), false);

    AuxUserDefined loaded;
    // Set before Load. It survives because the all-blank name of list 2 is not written to the
    // file.
    loaded.setUserDefName(2, QStringLiteral("Kept"));
    ASSERT_EQ(loaded.Load(), eERR_OK);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 20; ++j)
            EXPECT_TRUE(loaded.GetList(i).buttonMap[size_t(j)] == lists.GetList(i).buttonMap[size_t(j)])
                << i << " " << j;
    EXPECT_EQ(loaded.getButtonString(0, 0), QStringLiteral("CAM 1")) << "the label follows the new name";
    // A clean-feed choice is stored as a bucket. The test checks that the stored bucket, 37 here,
    // comes back unchanged.
    EXPECT_EQ(loaded.GetList(2).buttonMap[4].sFrameInputInfo.uiSrcBucket, 37);
    EXPECT_EQ(loaded.getButtonString(2, 4), QStringLiteral("CLN1")) << "a clean feed gets its name back";
    EXPECT_EQ(loaded.getUserDefName(1), QStringLiteral("Studio")) << "leading blanks dropped";
    EXPECT_EQ(loaded.getUserDefName(2), QStringLiteral("Kept")) << "a blank name is not written";
}

TEST_F(AuxUserDefinedTest, APartialSectionLeavesWhatItDoesNotHold)
{
    AuxUserDefined lists;
    // Every button starts as White, so a button the section does not hold can be seen to keep its
    // value.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 20; ++j)
            lists.setButtonValue(i, j, TestPattern(TestPattern_White));
    const std::string xpt9 = FrameSrc(0, 9, 1, 0, -1, 0);
    std::string list0 = "<UserDefList Num=\"0\"><UserDefListName>First</UserDefListName>";
    // List 0 carries only buttons 0 to 4, so buttons 5 to 19 keep White, as checked for button 5.
    for (int j = 0; j < 5; ++j)
        list0 += Button(j, "1", xpt9);
    list0 += "</UserDefList>";
    // Button 0 lacks its bucket, button 1 its whole source: both keep theirs,
    // button 2 after them is still read; the empty name is kept as it was.
    const std::string list1 = "<UserDefList Num=\"1\"><UserDefListName></UserDefListName>" +
                              Button(0, "1", "<FrameSrc Num=\"0\"><SrcType>0</SrcType></FrameSrc>") +
                              Button(1, "1", "") + Button(2, "1", xpt9) + "</UserDefList>";
    auto pDoc = Doc(list0 + list1);
    // With false the section goes straight into the live lists; with true it only preloads, as the
    // range test shows.
    ASSERT_EQ(lists.LoadData(pDoc.get(), false), eERR_OK);
    EXPECT_EQ(lists.getUserDefName(0), QStringLiteral("First"));
    // An empty name element keeps the default "User 2".
    EXPECT_EQ(lists.getUserDefName(1), QStringLiteral("User 2"));
    EXPECT_TRUE(lists.GetList(0).buttonMap[4] == XPT(XPTInput(9)));
    EXPECT_TRUE(lists.GetList(0).buttonMap[5] == TestPattern(TestPattern_White));
    EXPECT_TRUE(lists.GetList(1).buttonMap[0] == TestPattern(TestPattern_White));
    EXPECT_TRUE(lists.GetList(1).buttonMap[1] == TestPattern(TestPattern_White));
    EXPECT_TRUE(lists.GetList(1).buttonMap[2] == XPT(XPTInput(9)));
    EXPECT_TRUE(lists.GetList(3).buttonMap[0] == TestPattern(TestPattern_White));

    auto pEmpty = Doc("");
    // A null document and a document without the section both fail. An empty section succeeds and
    // changes nothing.
    EXPECT_EQ(lists.LoadData(nullptr, false), eERR_FAILED);
    eSysErrors eError = eERR_OK;
    FrameXMLData other("<Other Num=\"0\"/>", &eError);
    EXPECT_EQ(lists.LoadData(&other, false), eERR_FAILED);
    EXPECT_EQ(lists.LoadData(pEmpty.get(), false), eERR_OK);
    // The prefill made 80 single-button edits, one notice each. The loads added none.
    EXPECT_TRUE(listener.calls.size() == 80u) << "loading sends no notice";
}

// A value outside what the system knows would later index its tables: the
// button is stored unassigned, from a file and from a recalled memory alike.
TEST_F(AuxUserDefinedTest, OutOfRangeButtonsFromAMemoryBecomeUnassigned)
{
    struct Case
    {
        const char* what;
        std::string inType;
        std::string frameSrc;
        bool bKept;
    };
    // Each case puts one boundary value into button 0 of list 0. The pairs show where acceptance
    // ends: crosspoint 71 is kept and 72 refused, matte 3 kept and 4 or -2 refused, bucket 74 kept
    // and 75 refused, card kind 32 kept and 7 refused.
    const std::vector<Case> cases = {
        {"crosspoint 71 (test input)", "1", FrameSrc(0, 71, 1, 0, -1, 0), true},
        {"crosspoint 72", "1", FrameSrc(0, 72, 1, 0, -1, 0), false},
        {"crosspoint 65535", "1", FrameSrc(0, 65535, 1, 0, -1, 0), false},
        {"matte source 3", "1", FrameSrc(1, 0, 0, 0, 3, 0), true},
        {"matte source 4", "1", FrameSrc(1, 0, 0, 0, 4, 0), false},
        {"matte source -2", "1", FrameSrc(1, 0, 0, 0, -2, 0), false},
        {"bucket 74", "1", FrameSrc(3, 0, 0, 0, -1, 74), true},
        {"bucket 75", "1", FrameSrc(3, 0, 0, 0, -1, 75), false},
        {"card kind 32", "1", FrameSrc(0, 3, 32, 0, -1, 0), true},
        {"card kind 7", "1", FrameSrc(0, 3, 7, 0, -1, 0), false},
        {"card kind 4294967295", "1", FrameSrc(0, 3, -1, 0, -1, 0), false},
        {"source type 4", "1", FrameSrc(4, 0, 0, 0, -1, 0), false},
        {"test pattern 17", "1", FrameSrc(2, 0, 0, 17, -1, 0), false},
        {"input type 3", "3", FrameSrc(0, 3, 1, 0, -1, 0), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AuxUserDefined lists;
        lists.setButtonValue(0, 0, TestPattern(TestPattern_White));
        lists.setButtonValue(0, 1, TestPattern(TestPattern_White));
        auto pDoc = Doc("<UserDefList Num=\"0\">" + Button(0, c.inType, c.frameSrc) + "</UserDefList>");
        // Preloads only: the live button stays White until LoadFromPreloaded.
        ASSERT_EQ(lists.LoadData(pDoc.get(), true), eERR_OK);
        EXPECT_TRUE(lists.GetList(0).buttonMap[0] == TestPattern(TestPattern_White)) << "not live before recall";
        listener.calls.clear();
        lists.LoadFromPreloaded();
        // A recall sends one whole-list notice for each of the four lists.
        EXPECT_EQ(listener.calls, (std::vector<std::string>{"0 -1", "1 -1", "2 -1", "3 -1"}));
        const CtrlBusElement button = lists.GetList(0).buttonMap[0];
        EXPECT_EQ(button.IsAssigned(), c.bKept) << button.Describe();
        // Even a refused button is stored as an unassigned value that passes IsStorableButton.
        EXPECT_TRUE(AuxUserDefined::IsStorableButton(button));
        // Button 1 was White and the preloaded copy had nothing there, so after the recall it is
        // empty: the whole copy replaces the live lists.
        EXPECT_FALSE(lists.GetList(0).buttonMap[1].IsAssigned()) << "the preloaded copy became live";
        // The preloaded copy had no name for list 0. The recall brings that empty name over in
        // place of "User 1".
        EXPECT_EQ(lists.getUserDefName(0), QString()) << "the preloaded copy's names come along";
        QMap<int, QString> labels, colors;
        lists.fillLabelsAndColors(0, labels, colors);
        // The panel label at position 1 is always 16 characters, whatever the button holds.
        EXPECT_EQ(labels.value(1).size(), 16);
    }
}

TEST_F(AuxUserDefinedTest, EachMenuChoiceIsStoredOrRefusedAsUnassignedWithANotice)
{
    struct Case
    {
        AssignTypeEnum type;
        INT32 eMod;
        SlotNumber slot;
        INT32 input;
        bool bAssigned;
        SrcType eSrc;
        const char* szLabel;
    };
    std::string xpt0;
    bus.GetXPTLabel(XPTInput(0), xpt0);
    // Each case gives the menu choice (type, module or pattern number, slot, input) and the
    // result: assigned or not, the source type, and a fixed label where the name is not the
    // translator's.
    const std::vector<Case> cases = {
        {eAT_Testpatterns, 11, SlotNum_Invalid, 0, true, SrcType_TestPattern, nullptr},
        {eAT_Testpatterns, 16, SlotNum_Invalid, 0, true, SrcType_TestPattern, nullptr},
        {eAT_Testpatterns, 17, SlotNum_Invalid, 0, false, SrcType_XPTInput, nullptr},
        {eAT_Testpatterns, 0, SlotNum_Invalid, 0, false, SrcType_XPTInput, nullptr},
        {eAT_ColorBG, 3, SlotNum_Invalid, 0, true, SrcType_Matte, nullptr},
        {eAT_ColorBG, 4, SlotNum_Invalid, 0, false, SrcType_XPTInput, nullptr},
        {eAT_MEOutputs, Crosspoint_Mixer_Module, SlotNum_8, 2, true, SrcType_Bucket, "CLN"},
        {eAT_MEOutputs, Crosspoint_Mixer_Module, SlotNum_8, 8, true, SrcType_Bucket, "CLN2"},
        {eAT_MEOutputs, Crosspoint_Mixer_Module, SlotNum_8, 0, true, SrcType_XPTInput, nullptr},
        {eAT_MEOutputs, Crosspoint_Mixer_Module, SlotNum_9, 0, false, SrcType_XPTInput, nullptr},
        {eAT_MEOutputs, Native_Input_Module, SlotNum_8, 0, false, SrcType_XPTInput, nullptr},
        {eAT_SrcInputs, Native_Input_Module, SlotNum_3, 1, true, SrcType_XPTInput, nullptr},
        {eAT_SrcInputs, Native_Input_Module, SlotNum_11, 1, false, SrcType_XPTInput, nullptr},
        {eAT_SrcInputs, 99, SlotNum_3, 1, false, SrcType_XPTInput, nullptr},
        {eAT_None, 0, SlotNum_Invalid, 0, false, SrcType_XPTInput, nullptr},
        {eAt_Other, 0, SlotNum_Invalid, 0, false, SrcType_XPTInput, nullptr},
    };
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    AuxUserDefined lists;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.eMod) + " " + std::to_string(c.slot) + " " +
                     std::to_string(c.input));
        // The reset to White makes an unassigned result show that the choice was refused rather
        // than never stored. The reset also sends its own GUI call, which the count below
        // includes.
        lists.setButtonValue(1, 6, TestPattern(TestPattern_White));
        listener.calls.clear();
        lists.setButtonValue(1, 6, c.type, c.eMod, c.slot, c.input);
        const CtrlBusElement button = lists.GetList(1).buttonMap[6];
        EXPECT_EQ(button.IsAssigned(), c.bAssigned) << button.Describe();
        if (c.bAssigned)
        {
            EXPECT_EQ(button.eInputType, BT_FRAME_INPUT);
            EXPECT_EQ(button.sFrameInputInfo.eSrcType, c.eSrc);
            std::string expected;
            bus.GetLogicalButtonLabel(button, expected);
            // Without a fixed label, the list shows the translator's logical label cut to 8
            // characters.
            EXPECT_EQ(lists.getButtonString(1, 6).toStdString(), c.szLabel ? c.szLabel : expected.substr(0, 8));
            EXPECT_FALSE(lists.getButtonString(1, 6).isEmpty());
        }
        // Exactly one notice per choice, refused choices included.
        EXPECT_EQ(listener.calls, std::vector<std::string>{"1 6"});
    }
    // Each case makes two edits, the reset and the choice, and each edit reports to the GUI: 16
    // cases give 32 calls.
    EXPECT_EQ(pGui->Calls("UDListMappingChanged").size(), 2 * cases.size());
    // List 4 and button 20 are out of range. Nothing is stored and no notice is sent, so only the
    // last case's single notice remains.
    lists.setButtonValue(4, 0, eAT_Testpatterns, 3, SlotNum_Invalid, 0);
    lists.setButtonValue(0, 20, eAT_Testpatterns, 3, SlotNum_Invalid, 0);
    EXPECT_EQ(listener.calls.size(), 1u) << "out of range: no change, no notice";
}

TEST_F(AuxUserDefinedTest, WholeListEditsNotifyOnceAndCopyListKeepsTheName)
{
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    AuxUserDefined lists;
    lists.setButtonValue(1, 3, XPT(XPTInput(12)));
    lists.setUserDefName(2, QStringLiteral("Dest"));
    listener.calls.clear();
    // The whole-list edits notify once each: copying to list 2, clearing list 0 and filling list 3
    // from the standard inputs. The single-button clear sends "1 3". Copying to list 4 and filling
    // list -1 are ignored.
    lists.copyList(1, 2);
    lists.copyList(1, 4);
    lists.unassignButton(1, 3);
    lists.unassignAllButtons(0);
    lists.copyFromStandard(3);
    lists.copyFromStandard(-1);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"2 -1", "1 3", "0 -1", "3 -1"}));
    EXPECT_EQ(lists.getUserDefName(2), QStringLiteral("Dest"));
    EXPECT_TRUE(lists.GetList(2).buttonMap[3] == XPT(XPTInput(12)));
    EXPECT_FALSE(lists.GetList(1).buttonMap[3].IsAssigned());
    // Standard input k (numbered from 1) of the translator fills button k-1.
    for (int k = 1; k <= 20; ++k)
    {
        CtrlBusElement standard;
        bus.GetInputInfo(k, &standard, true);
        EXPECT_TRUE(lists.GetList(3).buttonMap[size_t(k - 1)] == standard) << k;
    }
    // Only the name set at the start reached the GUI. Copying list 1 over list 2 sent no name
    // change.
    EXPECT_EQ(pGui->Calls("UDListNameChanged"), (std::vector<std::string>{"UDListNameChanged 2 \"Dest\""}));
}

TEST_F(AuxUserDefinedTest, PanelLabelsPairPositionsAndAreSixteenCharacters)
{
    AuxUserDefined lists;
    bus.SetXPTLabel(XPTInput(3), std::string("LONGNAME"), false);
    bus.SetXPTLabel(XPTInput(4), std::string("AB"), false);
    lists.setButtonValue(0, 3, XPT(XPTInput(3)));
    lists.setButtonValue(0, 13, XPT(XPTInput(4)));
    QString label, color;
    // Buttons 3 and 13 share one panel position. Each name is cut or padded to four characters and
    // the two halves are joined by " ------ ": "LONG" + " ------ " + "AB  " gives 16 characters.
    lists.getLabelAndColor(0, 13, label, color);
    EXPECT_EQ(label, QStringLiteral("LONG ------ AB  "));
    EXPECT_EQ(color, QStringLiteral("green")) << "no mirror: nothing reports red";
    QString other = QStringLiteral("unchanged");
    // A negative button and list 4 leave both out-arguments untouched.
    lists.getLabelAndColor(0, -1, other, other);
    lists.getLabelAndColor(4, 3, other, other);
    EXPECT_EQ(other, QStringLiteral("unchanged"));
    QMap<int, QString> labels, colors;
    lists.fillLabelsAndColors(0, labels, colors);
    // Ten positions pair the 20 buttons, numbered 1 to 10. Buttons 3 and 13 land on position 4.
    ASSERT_EQ(labels.keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(labels[4], label);
    EXPECT_EQ(labels[1], QStringLiteral("     ------     ")) << "unassigned shows four blanks";
    EXPECT_EQ(colors[1], QStringLiteral("green"));
}

TEST_F(AuxUserDefinedTest, SourceLookupsAndPressesGoThroughTheCore)
{
    AuxUserDefined lists;
    lists.setButtonValue(2, 4, XPT(XPTInput(9)));
    lists.setButtonValue(2, 15, XPT(XPTInput(9)));
    // Without a core, a lookup gives -1 or false and a press routes nothing. The route count at
    // the end shows this press was dropped.
    EXPECT_EQ(lists.getSrcIndex(0, 2), -1) << "without the core";
    EXPECT_FALSE(lists.matchesSrc(0, 2, 4));
    lists.dispatchButtonPress(0, 2, 5);
    AuxCore core;
    SetCtrlMainOps(&core);
    // Output 7 has crosspoint 9 under another label. It still matches buttons 4 and 15, so the
    // label takes no part in matching.
    core.onAir[7] = XPT(XPTInput(9), "other label");
    core.onAir[6] = XPT(XPTInput(10));
    // getSrcIndex counts from 1: button 4, the first match, is reported as 5.
    EXPECT_EQ(lists.getSrcIndex(7, 2), 5) << "first match, numbered from 1";
    // matchesSrc takes the button index from 0: 15 holds crosspoint 9, 5 is unassigned, and 20 is
    // past the end.
    EXPECT_TRUE(lists.matchesSrc(7, 2, 15));
    EXPECT_FALSE(lists.matchesSrc(7, 2, 5));
    EXPECT_EQ(lists.getSrcIndex(6, 2), -1);
    // Output 5 was never set on the core, so it is unassigned and matches the first unassigned
    // button, index 0, reported as 1.
    EXPECT_EQ(lists.getSrcIndex(5, 2), 1) << "an unassigned output matches an unassigned button";
    EXPECT_EQ(lists.getSrcIndex(30, 2), -1);
    EXPECT_EQ(lists.getSrcIndex(7, 4), -1);
    EXPECT_FALSE(lists.matchesSrc(7, 2, 20));
    // Presses count positions from 1, so positions 0 and 21 are ignored. Output 30 is ignored too.
    // Position 16 is button 15, the only route recorded.
    for (int position : {0, 21})
        lists.dispatchButtonPress(7, 2, position);
    lists.dispatchButtonPress(30, 2, 5);
    lists.dispatchButtonPress(7, 2, 16);
    ASSERT_EQ(core.routes.size(), 1u);
    EXPECT_EQ(core.routes[0], "7 " + XPT(XPTInput(9)).Describe() + " -1");
}

TEST_F(AuxUserDefinedTest, ANewCrosspointNameReachesTheLabelsInFull)
{
    AuxUserDefined lists;
    lists.setButtonValue(0, 0, XPT(XPTInput(9), "CAM"));
    lists.setButtonValue(0, 12, XPT(XPTInput(9), "CAM"));
    lists.setButtonValue(3, 19, XPT(XPTInput(9), "CAM 1"));
    lists.setButtonValue(1, 1, XPT(XPTInput(8), "CAM"));
    listener.calls.clear();
    std::map<int, std::list<int>> changed;
    // Only buttons of crosspoint 9 whose label differs from the new name are reported, as list to
    // positions counted from 1. List 0 buttons 0 and 12 give {1, 13}. List 3 already read "CAM 1",
    // and list 1 holds crosspoint 8.
    lists.XPTInputNameChanged(9, "CAM 1", changed);
    EXPECT_EQ(changed, (std::map<int, std::list<int>>{{0, {1, 13}}}));
    EXPECT_EQ(lists.getButtonString(0, 12), QStringLiteral("CAM 1"));
    EXPECT_EQ(lists.getButtonString(1, 1), QStringLiteral("CAM"));
    changed.clear();
    lists.XPTInputNameChanged(9, "A LONG NAME", changed);
    // The name is stored in full but shown cut to 8 characters. List 3 now differs too and is
    // reported at position 20.
    EXPECT_EQ(lists.getButtonString(0, 0), QStringLiteral("A LONG N"));
    EXPECT_EQ(changed[3], std::list<int>{20});
    // A name change sends no mapping notice.
    EXPECT_TRUE(listener.calls.empty());
}

// The list mutex is taken before the bus translator's: the menu's edits, the
// memory reads and the file save run while the translator is changed from
// other threads.
TEST_F(AuxUserDefinedTest, ListsAndTranslatorAreUsedFromSeveralThreadsAtOnce)
{
    // Without a listener, the listener's plain vector is not appended to from several threads.
    SetUserDefinedMappingListener(nullptr);
    AuxUserDefined lists;
    // Names the file so that the saves below can write.
    lists.Load();
    auto pDoc = Doc("<UserDefList Num=\"0\">" + Button(0, "1", FrameSrc(0, 9, 1, 0, -1, 0)) + "</UserDefList>");
    std::atomic<bool> bStop{false};
    // Runs until the other threads are done, changing crosspoint 9's label and reading the
    // standard inputs.
    std::thread translator([&] {
        for (int n = 0; !bStop.load(); ++n)
        {
            bus.SetXPTLabel(XPTInput(9), "N" + std::to_string(n % 7), false);
            CtrlBusElement e;
            bus.GetInputInfo(n % 20, &e, true);
        }
    });
    std::thread menu([&] {
        for (int n = 0; n < 200; ++n)
        {
            lists.copyFromStandard(n % 4);
            // 1 + n % 16 keeps the pattern between 1 and 16, where every choice is accepted.
            lists.setButtonValue(n % 4, n % 20, eAT_Testpatterns, 1 + n % 16, SlotNum_Invalid, 0);
        }
    });
    std::thread panels([&] {
        for (int n = 0; n < 200; ++n)
        {
            QMap<int, QString> labels, colors;
            lists.fillLabelsAndColors(n % 4, labels, colors);
            std::map<int, std::list<int>> changed;
            lists.XPTInputNameChanged(9, "CAM", changed);
        }
    });
    // The main thread preloads, recalls and saves while the other threads run.
    for (int n = 0; n < 50; ++n)
    {
        lists.LoadData(pDoc.get(), true);
        lists.LoadFromPreloaded();
        EXPECT_EQ(lists.Save(), eERR_OK);
    }
    menu.join();
    panels.join();
    // The translator is stopped only after the menu and panels threads finish, so it runs for the
    // whole of their work.
    bStop.store(true);
    translator.join();
    AuxUserDefined reread;
    // The file written by the last save still loads.
    EXPECT_EQ(reread.Load(), eERR_OK);
}
} // namespace
