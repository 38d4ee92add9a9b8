// The remote custom panel model over a registry in a temporary folder, a
// custom-bus translator of the test's buses and the recording server: the
// label text, the layout of buses of 6, 14 and 20 buttons, the shift page,
// presses (refused ones included), assignment, status reports, the frame's
// refresh and M/E 2 control events and the list-name change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NonVolatileStorage/SystemVars.h"
#include "RecordingServer.h"
#include "RemotePanelModelSupport.h"
#include "remotepanels/CustomRemotePanel.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using namespace paneltest;
using Lines = std::vector<std::string>;

// The addresses of panels A and B. Panel() and the recorded server calls use the same addresses as
// plain text.
const QString kA = QStringLiteral("127.0.0.2");
const QString kB = QStringLiteral("127.0.0.3");
// The bus the tests assign. Recorded presses read "bus button state", so a press on it starts "4
// ".
constexpr int kBus = 4;

class CustomRemotePanelTest : public RegistryFixture
{
protected:
    // The M/E 2 mode flags are global system settings. They are saved here, switched off for the
    // test, and restored in TearDown.
    void SetUp() override
    {
        RegistryFixture::SetUp();
        // All the model's panel output goes to the recording server, whose calls the tests compare
        // as text.
        model.connectToHttpServer(&server);
        SystemVars* pSys = GetSystemVars();
        m_bMaster = pSys->GetMasterME2CtrlMode();
        m_bPanel = pSys->GetME2CtrlPanelMode();
        SetME2Control(false);
    }
    void TearDown() override
    {
        GetSystemVars()->SetMasterME2CtrlMode(m_bMaster);
        GetSystemVars()->SetME2CtrlPanelMode(m_bPanel);
        RegistryFixture::TearDown();
    }
    static void SetME2Control(bool bOn)
    {
        GetSystemVars()->SetMasterME2CtrlMode(bOn);
        GetSystemVars()->SetME2CtrlPanelMode(bOn);
    }
    // Panel A assigned to a bus of that many buttons, the calls cleared.
    void AssignA(int iButtons)
    {
        // The panel record is held untyped with index -1, as an unassigned panel would be. The
        // assignment's own calls are cleared, so each test sees only what follows.
        custom.Give(kBus, iButtons);
        Hold({Panel("127.0.0.2", rpct_NoType, -1)});
        model.handleAssigment(kA, kBus);
        server.calls.clear();
    }
    // "label|colour" of positions 1 to 12 of the record.
    Lines Layout(const QString& ip) const
    {
        // A missing record gives default data. "-" marks a position with no entry in a map, which
        // is different from an empty label.
        const sRemotePanelData d = pVars->getRemotePanelData(ip).value_or(sRemotePanelData{});
        Lines out;
        for (int p = 1; p <= 12; ++p)
            out.push_back(d.m_oButtonLabels.value(p, QStringLiteral("-")).toStdString() + "|" +
                          d.m_oBacklightColors.value(p, QStringLiteral("-")).toStdString());
        return out;
    }
    // The text a button label is expected to take once prepared for the panel.
    std::string L(const char* szLabel) const { return model.prepareLabel(QString::fromLatin1(szLabel)).toStdString(); }
    Lines Presses() const { return custom.presses; }

    FakeCustomTranslator custom;
    CustomRemotePanel model;
    RecordingServer server;

private:
    bool m_bMaster = false;
    bool m_bPanel = false;
};

TEST_F(CustomRemotePanelTest, TheLabelIsEightCharactersShownAsTwoHalves)
{
    // A prepared label is a blank, the first four characters, two blanks, the next four and seven
    // blanks, 18 in all: "CAM" becomes " " + "CAM " + "  " + "    " + seven blanks.
    const struct
    {
        std::string in;
        const char* out;
    } rows[] = {
        {"ABCDEFGHIJ", " ABCD  EFGH       "}, // cut to 8
        {"CAM", " CAM       " "       "},   // padded: 'CAM ' and four blanks
        {"", "                  "},        // 18 blanks
        {"12345678", " 1234  5678       "},
        {"PGM 1", " PGM   1          "},
        {"\xC9t\xE9", " \u00C9t\u00E9       " "       "}, // 8-bit characters one by one
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(model.prepareLabel(row.in), QString::fromUtf8(row.out));
        EXPECT_EQ(model.prepareLabel(row.in).size(), 18);
    }
    // The QString overload prepares a label the same way as the std::string one.
    EXPECT_EQ(model.prepareLabel(QStringLiteral("ABCDEFGHIJ")), QStringLiteral(" ABCD  EFGH       "));
}

TEST_F(CustomRemotePanelTest, TheLayoutFollowsTheBusSizeAndPage)
{
    // A 6-button bus with no label for button 2. Position 3 then shows an empty text and stays
    // off.
    custom.Give(kBus, 6).labels.erase(2);
    Hold({Panel("127.0.0.2", rpct_NoType, -1)});
    model.handleAssigment(kA, kBus);
    // The panel is first taken over with empty maps ("init"). The whole layout follows in one call
    // starting at position 1.
    ASSERT_EQ(server.calls.size(), 2U);
    EXPECT_EQ(server.calls[0], "init 127.0.0.2   force") << "taken over with empty maps before the layout";
    EXPECT_EQ(server.calls[1].rfind("all 127.0.0.2 1= BT0", 0), 0U) << server.calls[1];
    const sRemotePanelData six = Record("127.0.0.2");
    EXPECT_TRUE(six.bIsValid);
    EXPECT_FALSE(six.bHasShift);
    EXPECT_EQ(six.ePanelControlType, rpct_Custom);
    EXPECT_EQ(six.index, kBus);
    // Positions 7 to 11 get no entry on a 6-button bus. Position 12 shows the list name.
    EXPECT_EQ(Layout(kA), (Lines{L("BT0") + "|green", L("BT1") + "|green", "|off", L("BT3") + "|green",
                                 L("BT4") + "|green", L("BT5") + "|green", "-|off", "-|off", "-|off", "-|off",
                                 "-|off", L("List 4") + "|green"}));

    // 14 buttons: the first page, "Shift" green; the second page shows
    // buttons 10 to 13 on positions 1 to 4 and nothing after them.
    AssignA(14);
    model.handleAssigment(kA, kBus);
    EXPECT_TRUE(Record("127.0.0.2").bHasShift);
    Lines first;
    // First page: buttons 0 to 9 on positions 1 to 10, Shift on 11 and the list name on 12.
    for (int b = 0; b < 10; ++b)
        first.push_back(L(("BT" + std::to_string(b)).c_str()) + "|green");
    first.push_back("Shift|green");
    first.push_back(L("List 4") + "|green");
    EXPECT_EQ(Layout(kA), first);
    server.calls.clear();
    // Position 11 turns the page. The amber backlight for Shift is sent first.
    model.doButtonPress(kA, 11);
    ASSERT_FALSE(server.calls.empty());
    EXPECT_EQ(server.calls[0], "backlight 127.0.0.2 11 amber");
    EXPECT_EQ(Layout(kA), (Lines{L("BT10") + "|green", L("BT11") + "|green", L("BT12") + "|green",
                                 L("BT13") + "|green", "|off", "|off", "|off", "|off", "|off", "|off", "Shift|amber",
                                 L("List 4") + "|green"}));
    // On the second page position p presses button 9 + p: position 3 gives button 12, a press and
    // then a release. Position 7 would be button 16, which a 14-button bus lacks, so nothing is
    // sent.
    model.doButtonPress(kA, 3);
    model.doButtonPress(kA, 7); // no button 16
    EXPECT_EQ(Presses(), (Lines{"4 12 1", "4 12 0"}));
    server.calls.clear();
    // A second Shift press goes back to the first page and turns Shift green.
    model.doButtonPress(kA, 11);
    EXPECT_EQ(server.calls[0], "backlight 127.0.0.2 11 green");
    EXPECT_EQ(Layout(kA), first);

    // 20 buttons: the full second page.
    AssignA(20);
    model.doButtonPress(kA, 11);
    EXPECT_EQ(Layout(kA)[9], L("BT19") + "|green");
}

TEST_F(CustomRemotePanelTest, PressesBecomeAPressAndAReleaseOfAButtonTheBusHas)
{
    const struct
    {
        int iButtons;
        bool bShift;
        int iPosition;
        Lines presses;
    } rows[] = {
        {6, false, 1, {"4 0 1", "4 0 0"}},   {6, false, 6, {"4 5 1", "4 5 0"}},  {6, false, 7, {}},
        {6, false, 11, {}},                  {6, false, 12, {}},                 {20, false, 12, {"4 11 1", "4 11 0"}},
        {20, true, 10, {"4 19 1", "4 19 0"}}, {20, true, 12, {}},                {20, false, 0, {}},
        {20, false, 13, {}},                 {20, false, -1, {}},                {20, false, 1000, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.iButtons) + " buttons, position " + std::to_string(row.iPosition));
        AssignA(row.iButtons);
        if (row.bShift)
            model.doButtonPress(kA, 11);
        custom.presses.clear();
        model.doButtonPress(kA, row.iPosition);
        EXPECT_EQ(Presses(), row.presses);
    }
}

TEST_F(CustomRemotePanelTest, ABusThatDoesNotExistLeavesThePanelClearedAndDeaf)
{
    custom.Give(kBus, 20);
    // Buses the translator was not given leave the record of custom type, invalid and with index
    // -1. The panel is cleared green, presses do nothing, and a refresh clears it again.
    for (int iBus : {13, -1, 70000})
    {
        SCOPED_TRACE(iBus);
        Hold({Panel("127.0.0.2", rpct_NoType, -1)});
        server.calls.clear();
        model.handleAssigment(kA, iBus);
        EXPECT_EQ(server.calls, (Lines{"clear 127.0.0.2 green"}));
        const sRemotePanelData d = Record("127.0.0.2");
        EXPECT_FALSE(d.bIsValid);
        EXPECT_EQ(d.index, -1);
        EXPECT_EQ(d.ePanelControlType, rpct_Custom);
        model.doButtonPress(kA, 1);
        EXPECT_TRUE(Presses().empty());
        server.calls.clear();
        model.refreshTextAndColors(kA);
        EXPECT_EQ(server.calls, (Lines{"clear 127.0.0.2 green"}));
    }
    // Without a record nothing happens.
    server.calls.clear();
    // An address without a record sends nothing and presses nothing.
    model.handleAssigment(QStringLiteral("127.0.0.9"), kBus);
    model.doButtonPress(QStringLiteral("127.0.0.9"), 1);
    EXPECT_TRUE(server.calls.empty());
    EXPECT_TRUE(Presses().empty());
}

TEST_F(CustomRemotePanelTest, APanelBackOnlineIsAssignedAgainOnItsFirstPage)
{
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    AssignA(14);
    model.doButtonPress(kA, 11);
    ASSERT_TRUE(Record("127.0.0.2").bIsShifted);
    server.calls.clear();
    // Going offline only marks the record. Coming back clears the shift and repeats the full
    // assignment: init, then the first page.
    model.doRemotePanelStatusChange(kA, false);
    EXPECT_TRUE(server.calls.empty());
    EXPECT_FALSE(Record("127.0.0.2").bIsOnline);
    model.doRemotePanelStatusChange(kA, true);
    const sRemotePanelData d = Record("127.0.0.2");
    EXPECT_TRUE(d.bIsOnline);
    EXPECT_FALSE(d.bIsShifted);
    ASSERT_EQ(server.calls.size(), 2U);
    EXPECT_EQ(server.calls[0], "init 127.0.0.2   force");
    EXPECT_EQ(Layout(kA)[10], "Shift|green");
}

TEST_F(CustomRemotePanelTest, ARefreshEventRelabelsTheButtonWhereAPanelShowsIt)
{
    custom.Give(kBus, 20);
    custom.Give(5, 20);
    Hold({Panel("127.0.0.2", rpct_NoType, -1), Panel("127.0.0.3", rpct_NoType, -1),
          Panel("127.0.0.4", rpct_NoType, -1)});
    model.handleAssigment(kA, kBus);
    model.handleAssigment(kB, kBus);
    model.handleAssigment(QStringLiteral("127.0.0.4"), 5);
    // B shows the second page, so button 12 sits on B's position 3. On A it would be position 13,
    // which does not exist.
    model.doButtonPress(kB, 11); // B shows the second page
    custom.buses[kBus].labels[12] = "NEW";
    custom.buses[kBus].labels.erase(3);
    const struct
    {
        const char* szText;
        Lines calls;
    } rows[] = {
        {"4 12", {"label 127.0.0.3 3 " + L("NEW") + " green"}}, // A's position 13 does not exist
        {"4 3", {"label 127.0.0.2 4 " + L("") + " off"}},       // not mapped: empty and off
        {"4 20", {}},                                           // no button 20
        {"4 255", {}},
        {"4 99999999999", {}},
        {"4", {}},
        {"", {}},
        {"7 1", {}}, // no panel on bus 7
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szText);
        server.calls.clear();
        EXPECT_EQ(model.ProcessObserverUpdate(CUSTOM_PANEL_REFRESH, row.szText), eERR_OK);
        EXPECT_EQ(server.calls, row.calls);
    }
    server.calls.clear();
    EXPECT_EQ(model.ProcessObserverUpdate(CUSTOM_PANEL_REFRESH, nullptr), eERR_OK);
    EXPECT_TRUE(server.calls.empty());

    // A failing label fetch sends nothing.
    custom.buses[kBus].labelFails.insert(1);
    EXPECT_EQ(model.ProcessObserverUpdate(CUSTOM_PANEL_REFRESH, "4 1"), eERR_OK);
    EXPECT_TRUE(server.calls.empty());

    // Button -1: the whole layout to every panel of the bus.
    EXPECT_EQ(model.ProcessObserverUpdate(CUSTOM_PANEL_REFRESH, "4 -1"), eERR_OK);
    ASSERT_EQ(server.calls.size(), 2U);
    EXPECT_EQ(server.calls[0].rfind("all 127.0.0.2 ", 0), 0U);
    EXPECT_EQ(server.calls[1].rfind("all 127.0.0.3 1=" + L("BT10"), 0), 0U);
    // Button 1's label could not be had: it keeps the one it showed.
    EXPECT_EQ(Layout(kA)[1], L("BT1") + "|green");
    EXPECT_EQ(Layout(kA)[3], "|off");

    // Other events are not the custom panel's.
    server.calls.clear();
    // Function and bus-input events are accepted but send nothing.
    EXPECT_EQ(model.ProcessObserverUpdate(CUSTOM_PANEL_FUNCTION, "4 1 0"), eERR_OK);
    EXPECT_EQ(model.ProcessObserverUpdate(BUS_INPUT, "4"), eERR_OK);
    EXPECT_TRUE(server.calls.empty());
}

// A button mapped to nothing: the whole layout shows it without text, the
// refresh of that one button sends the empty label prepared (18 blanks),
// wherever a panel shows it, in both cases dark.
TEST_F(CustomRemotePanelTest, ARefreshOfAButtonMappedToNothingSendsTheEmptyLabelPrepared)
{
    // Button 13 has no label. B's second page shows it on position 4, empty and off.
    custom.Give(kBus, 20).labels.erase(13);
    Hold({Panel("127.0.0.2", rpct_NoType, -1), Panel("127.0.0.3", rpct_NoType, -1)});
    model.handleAssigment(kA, kBus);
    model.handleAssigment(kB, kBus);
    model.doButtonPress(kB, 11);
    EXPECT_EQ(Layout(kB)[3], "|off");
    server.calls.clear();
    EXPECT_EQ(model.ProcessObserverUpdate(CUSTOM_PANEL_REFRESH, "4 13"), eERR_OK);
    // The refresh sends the empty label prepared, 18 blanks, to B alone, because A's first page
    // does not show button 13.
    EXPECT_EQ(server.calls, (Lines{"label 127.0.0.3 4 " + std::string(18, ' ') + " off"}));

    custom.buses[kBus].labels.erase(0);
    server.calls.clear();
    EXPECT_EQ(model.ProcessObserverUpdate(CUSTOM_PANEL_REFRESH, "4 0"), eERR_OK);
    EXPECT_EQ(server.calls, (Lines{"label 127.0.0.2 1 " + std::string(18, ' ') + " off"}));
}

// Below a bus shorter than a page the positions go dark and their labels
// keep what they held: nothing after an assignment (which empties both
// maps), the old texts when the bus has lost buttons since.
TEST_F(CustomRemotePanelTest, PositionsPastAShortBusTurnOffAndKeepTheirLabels)
{
    // Assigned on 10 buttons and then cut to 6. The full refresh dims positions 7 to 10 but
    // resends their old text. Position 11 has no entry, since a 10-button bus has no Shift.
    AssignA(10);
    custom.buses[kBus].iButtons = 6;
    EXPECT_EQ(model.ProcessObserverUpdate(CUSTOM_PANEL_REFRESH, "4 -1"), eERR_OK);
    ASSERT_EQ(server.calls.size(), 1U);
    const Lines layout = Layout(kA);
    for (int p = 7; p <= 10; ++p)
        EXPECT_EQ(layout[static_cast<size_t>(p - 1)], L(("BT" + std::to_string(p - 1)).c_str()) + "|off") << p;
    EXPECT_EQ(layout[5], L("BT5") + "|green");
    EXPECT_EQ(layout[10], "-|off");
    EXPECT_NE(server.calls[0].find("7=" + L("BT6") + ","), std::string::npos) << server.calls[0];

    // Assigned afresh: nothing to keep, so no text is sent for them.
    server.calls.clear();
    // A new assignment empties both maps, so position 7 is sent only as off and holds no label
    // entry.
    model.handleAssigment(kA, kBus);
    ASSERT_EQ(server.calls.size(), 2U);
    EXPECT_EQ(server.calls[1].find("7=,"), std::string::npos) << "no empty label: " << server.calls[1];
    EXPECT_NE(server.calls[1].find("7=off"), std::string::npos) << server.calls[1];
    EXPECT_EQ(Layout(kA)[6], "-|off");
}

TEST_F(CustomRemotePanelTest, TheME2ControlButtonIsAmberWhileTheModeIsOn)
{
    // Buttons 2 and 12 are the bus's M/E 2 control buttons. With the mode on they show amber on
    // A's first page and on B's second page.
    custom.Give(kBus, 14).me2Control = {2, 12};
    Hold({Panel("127.0.0.2", rpct_NoType, -1), Panel("127.0.0.3", rpct_NoType, -1)});
    SetME2Control(true);
    model.handleAssigment(kA, kBus);
    model.handleAssigment(kB, kBus);
    model.doButtonPress(kB, 11);
    EXPECT_EQ(Layout(kA)[2], L("BT2") + "|amber");
    EXPECT_EQ(Layout(kB)[2], L("BT12") + "|amber");

    const struct
    {
        bool bOn;
        const char* szText;
        Lines calls;
    } rows[] = {
        {false, "0 6 0 3 1", {"label 127.0.0.2 3 " + L("BT2") + " green", "label 127.0.0.3 3 " + L("BT12") + " green"}},
        {true, "9 1 0 3 1", {"label 127.0.0.2 3 " + L("BT2") + " amber", "label 127.0.0.3 3 " + L("BT12") + " amber"}},
        {true, "0 6 0 3 0", {}}, // released
        {true, "0 6 1 3 1", {}}, // a transition
        {true, "0 6 0 1 1", {}}, // freeze
        {true, "0 6 0 3", {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szText);
        SetME2Control(row.bOn);
        server.calls.clear();
        EXPECT_EQ(model.ProcessObserverUpdate(CUSTOM_BUTTON_UPDATE, row.szText), eERR_OK);
        EXPECT_EQ(server.calls, row.calls);
    }
}

TEST_F(CustomRemotePanelTest, AListNameChangeRelabelsPosition12OfThePanelsOnTheBus)
{
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    custom.Give(kBus, 20);
    custom.Give(5, 20);
    Hold({Panel("127.0.0.2", rpct_NoType, -1), Panel("127.0.0.3", rpct_NoType, -1)});
    model.handleAssigment(kA, kBus);
    model.handleAssigment(kB, 5);
    server.calls.clear();
    pGui->Clear();
    // The name change reaches only the panel on bus 4 (A, not B on bus 5). It relabels position 12
    // and reports the new working name to the GUI once.
    model.handleCustomListNameChange(CustomBusEnum::beCustom2, QStringLiteral("Studio B"));
    EXPECT_EQ(server.calls, (Lines{"label 127.0.0.2 12 " + L("Studio B") + " green"}));
    EXPECT_EQ(pGui->Calls(),
              (Lines{"FrameValueChanged \"127.0.0.2\" \"REMOTE_PanelWorkingName\" \"Studio B\""}));
    EXPECT_EQ(Layout(kA)[11], L("Studio B") + "|green");
}

TEST_F(CustomRemotePanelTest, ThePageRangeNeedsTranslatorAndRecord)
{
    custom.Give(kBus, 14);
    sRemotePanelData d = Panel("127.0.0.2", rpct_Custom, kBus);
    int start = 0;
    int end = 0;
    // A null translator or a null record gives -1, -1.
    model.calculatePanelButtonRange(nullptr, &d, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(-1, -1));
    model.calculatePanelButtonRange(&custom, nullptr, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(-1, -1));
    // Unshifted, a 14-button bus covers buttons 0 up to 10, the end excluded. The shifted page
    // covers 10 up to 14.
    model.calculatePanelButtonRange(&custom, &d, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 10));
    d.bHasShift = true;
    d.bIsShifted = true;
    model.calculatePanelButtonRange(&custom, &d, start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(10, 14));
}
} // namespace
