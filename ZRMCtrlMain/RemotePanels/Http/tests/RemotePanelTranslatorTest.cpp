// The remote-panel translator over a registry in a temporary folder, the
// test's custom buses and the recording server: the assignment types, the
// routing of presses (under the hardware mutex, after a bounded wait for the
// menu and the asynchronous link) and of status reports, the events passed
// on, work from other threads posted in order, the seams it fills, and its
// links with a real HTTP server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "FakePanel.h"
#include "RecordingServer.h"
#include "RemotePanelModelSupport.h"
#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/ProcessGlobals.h"
#include "httpremote/RemotePanelTranslator.h"
#include "remotepanels/AuxRemotePanel.h"
#include "remotepanels/CustomRemotePanel.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using namespace paneltest;
using Lines = std::vector<std::string>;
using httptest::Pump;

const QString kA = QStringLiteral("127.0.0.2");
const QString kUnknown = QStringLiteral("127.0.0.9");
constexpr int kBus = 4;

RemotePanelTranslator::Settings Waiting(std::chrono::milliseconds wait)
{
    RemotePanelTranslator::Settings settings;
    settings.pressWait = wait;
    return settings;
}

class TranslatorTest : public RegistryFixture
{
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        custom.Give(kBus, 20);
        // After the registry: the aux model takes the one installed.
        translator = std::make_unique<RemotePanelTranslator>(Waiting(std::chrono::milliseconds(5000)));
        translator->customModel()->connectToHttpServer(&server);
        translator->auxModel()->connectToHttpServer(&server);
        pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    }
    void TearDown() override
    {
        SetMenuUpdateInProgress(false);
        SetAsyncInProgress(false);
        translator.reset();
        RegistryFixture::TearDown();
    }
    // Panel A on custom bus 4, the calls cleared.
    void CustomA()
    {
        Hold({Panel("127.0.0.2", rpct_NoType, -1)});
        translator->handleRemotePanelAssigment(kA, rpct_Custom, kBus + 1);
        server.calls.clear();
        pGui->Clear();
    }

    TouchScreenGUI gui{std::make_unique<RecordingGuiControl>()};
    RecordingGuiControl* pGui = nullptr;
    FakeCustomTranslator custom;
    std::unique_ptr<RemotePanelTranslator> translator;
    RecordingServer server;
};

TEST_F(TranslatorTest, EachAssignmentTypeReachesItsModelOrIsRefused)
{
    const std::string kInit = "init 127.0.0.2   force";
    const struct
    {
        int iType;
        int iIndex;
        Lines calls; // each the start of a call
        RemotePanelControlType eType;
        int index;
        bool bValid;
    } rows[] = {
        // No buttons: positions 1 to 10 go dark without a label; the list name on 12.
        {rpct_Custom, 3, {"master 127.0.0.2", kInit, "all 127.0.0.2 12="}, rpct_Custom, 2, true},
        {rpct_Custom, 5, {"master 127.0.0.2", kInit, "all 127.0.0.2 1= BT0"}, rpct_Custom, 4, true},
        {rpct_Custom, 13, {"master 127.0.0.2", kInit, "all 127.0.0.2 "}, rpct_Custom, 12, true},
        {rpct_Custom, 0, {"master 127.0.0.2", "clear 127.0.0.2 green"}, rpct_Custom, -1, false},
        {rpct_Custom, 14, {"master 127.0.0.2", "clear 127.0.0.2 green"}, rpct_Custom, -1, false},
        {rpct_Custom, INT_MIN, {"master 127.0.0.2", "clear 127.0.0.2 green"}, rpct_Custom, -1, false},
        {rpct_NoType, 5, {"clear 127.0.0.2 green"}, rpct_NoType, 5, false},
        {rpct_NoType, 70000, {"clear 127.0.0.2 green"}, rpct_NoType, -1, false},
        // Refused: the record stays as it was (custom bus 7).
        {2, 1, {}, rpct_Custom, 7, false},
        {-2, 1, {}, rpct_Custom, 7, false},
        // Aux output 0 of the menu: none, the panel cleared in green.
        {rpct_Aux, 0, {"master 127.0.0.2", "clear 127.0.0.2 green"}, rpct_Aux, -1, false},
        {rpct_Aux, 31, {}, rpct_Custom, 7, false},
        {rpct_Aux, -3, {}, rpct_Custom, 7, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.iType) + " " + std::to_string(row.iIndex));
        Hold({Panel("127.0.0.2", rpct_Custom, 7)});
        server.calls.clear();
        translator->handleRemotePanelAssigment(kA, static_cast<RemotePanelControlType>(row.iType), row.iIndex);
        ASSERT_EQ(server.calls.size(), row.calls.size());
        for (size_t i = 0; i < row.calls.size(); ++i)
            EXPECT_EQ(server.calls[i].rfind(row.calls[i], 0), 0U) << server.calls[i];
        const sRemotePanelData d = Record("127.0.0.2");
        EXPECT_EQ(d.ePanelControlType, row.eType);
        EXPECT_EQ(d.index, row.index);
        EXPECT_EQ(d.bIsValid, row.bValid);
    }
    // Unassigning an address the registry does not know does nothing.
    server.calls.clear();
    translator->handleRemotePanelAssigment(kUnknown, rpct_NoType, -1);
    EXPECT_TRUE(server.calls.empty());
}

TEST_F(TranslatorTest, APressRunsTheModelUnderTheHardwareMutexOnlyForAKnownAssignedPanel)
{
    Hold({Panel("127.0.0.2", rpct_NoType, -1), Panel("127.0.0.3", rpct_NoType, -1)});
    translator->handleRemotePanelAssigment(kA, rpct_Custom, kBus + 1);
    Lines seen;
    custom.onPress = [&] {
        seen.push_back(std::string(GetHWMutex()->HeldByCaller() ? "held" : "free") +
                       (GetHWUpdateInProgress() ? " updating" : " idle"));
    };
    translator->doButtonPress(kA, 3);
    EXPECT_EQ(custom.presses, (Lines{"4 2 1", "4 2 0"}));
    EXPECT_EQ(seen, (Lines{"held updating", "held updating"}));
    EXPECT_FALSE(GetHWMutex()->HeldByCaller());
    EXPECT_FALSE(GetHWUpdateInProgress());

    // Refused: unknown or unassigned panels, button numbers off the panel.
    custom.presses.clear();
    translator->doButtonPress(kUnknown, 3);
    translator->doButtonPress(QStringLiteral("127.0.0.3"), 3);
    for (int iButton : {0, 13, -1, INT_MAX, INT_MIN})
        translator->doButtonPress(kA, iButton);
    EXPECT_TRUE(custom.presses.empty());
}

TEST_F(TranslatorTest, APressWaitsForTheMenuBoundedlyAndIsWokenWhenItEnds)
{
    CustomA();
    // Woken when the flag clears, long before the limit.
    SetMenuUpdateInProgress(true);
    bool bWaitedForClear = false;
    custom.onPress = [&] { bWaitedForClear = !GetMenuUpdateInProgress(); };
    std::thread menu([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        SetMenuUpdateInProgress(false);
    });
    const auto start = std::chrono::steady_clock::now();
    translator->doButtonPress(kA, 1);
    const auto waited = std::chrono::steady_clock::now() - start;
    menu.join();
    EXPECT_EQ(custom.presses, (Lines{"4 0 1", "4 0 0"}));
    EXPECT_TRUE(bWaitedForClear);
    EXPECT_LT(waited, std::chrono::milliseconds(2500));

    // An exchange that never ends: the press goes on after the limit.
    RemotePanelTranslator quick(Waiting(std::chrono::milliseconds(40)));
    SetAsyncInProgress(true);
    custom.presses.clear();
    custom.onPress = nullptr;
    const auto start2 = std::chrono::steady_clock::now();
    quick.doButtonPress(kA, 2);
    EXPECT_GE(std::chrono::steady_clock::now() - start2, std::chrono::milliseconds(40));
    EXPECT_EQ(custom.presses, (Lines{"4 1 1", "4 1 0"}));
    SetAsyncInProgress(false);
}

TEST_F(TranslatorTest, StatusReportsReachTheModelOnlyForAnAssignedPanelComingOnline)
{
    Hold({Panel("127.0.0.2", rpct_NoType, -1), Panel("127.0.0.3", rpct_NoType, -1),
          Panel("127.0.0.4", rpct_Aux, 3)});
    translator->handleRemotePanelAssigment(kA, rpct_Custom, kBus + 1);
    translator->doButtonPress(kA, 11); // the shift page
    server.calls.clear();
    pGui->Clear();

    translator->doRemotePanelStatusChange(kA, false);
    EXPECT_TRUE(server.calls.empty());
    EXPECT_TRUE(Record("127.0.0.2").bIsShifted);
    EXPECT_EQ(pGui->Calls(), (Lines{"FrameValueChanged \"127.0.0.2\" \"REMOTE_PanelStatus\" \"0\""}));

    pGui->Clear();
    translator->doRemotePanelStatusChange(kA, true);
    ASSERT_FALSE(server.calls.empty());
    EXPECT_EQ(server.calls[0], "init 127.0.0.2   force");
    EXPECT_FALSE(Record("127.0.0.2").bIsShifted) << "assigned again, first page";
    EXPECT_EQ(pGui->Calls(), (Lines{"FrameValueChanged \"127.0.0.2\" \"REMOTE_PanelStatus\" \"1\""}));

    server.calls.clear();
    pGui->Clear();
    translator->doRemotePanelStatusChange(QStringLiteral("127.0.0.3"), true);
    EXPECT_TRUE(server.calls.empty());
    EXPECT_TRUE(Record("127.0.0.3").bIsOnline);
    EXPECT_EQ(pGui->Calls(), (Lines{"FrameValueChanged \"127.0.0.3\" \"REMOTE_PanelStatus\" \"1\""}));

    // An aux panel: offline only the registry, online the aux model too
    // (its aux output's card is not there: cleared in amber first).
    const QString aux = QStringLiteral("127.0.0.4");
    server.calls.clear();
    pGui->Clear();
    translator->doRemotePanelStatusChange(aux, false);
    EXPECT_TRUE(server.calls.empty());
    EXPECT_EQ(pGui->Calls(), (Lines{"FrameValueChanged \"127.0.0.4\" \"REMOTE_PanelStatus\" \"0\""}));
    translator->doRemotePanelStatusChange(aux, true);
    ASSERT_FALSE(server.calls.empty());
    EXPECT_EQ(server.calls[0], "clear 127.0.0.4 amber");
    EXPECT_TRUE(Record("127.0.0.4").bIsOnline);
}

TEST_F(TranslatorTest, EventsAndListNamesReachTheModelsAndWorkFromOtherThreadsIsPostedInOrder)
{
    CustomA();
    // The aux model hears the events too: a card event rebuilds its
    // standard labels, which it has none of before the server runs.
    ASSERT_TRUE(translator->auxModel()->standardButtons().first.isEmpty());
    translator->ProcessObserverUpdate(SLOT_STATUS_AND_TYPE, "");
    EXPECT_EQ(translator->auxModel()->standardButtons().first.size(), 10);
    EXPECT_TRUE(server.calls.empty()) << "no aux panel to tell";
    translator->ProcessObserverUpdate(CUSTOM_PANEL_REFRESH, "4 1");
    translator->ProcessObserverUpdate(CUSTOM_PANEL_REFRESH, nullptr);
    translator->ProcessObserverUpdate(BUS_LINEAR_KEY_INPUT, "4 1");
    EXPECT_EQ(server.calls.size(), 1U);
    EXPECT_EQ(server.calls[0].rfind("label 127.0.0.2 2 ", 0), 0U);

    // A custom list's name, as the custom-bus translator tells it; a bus
    // that does not exist is ignored.
    server.calls.clear();
    RemotePanelCustomIF& names = *translator;
    names.handleCustomListNameChange(kBus, "Studio");
    names.handleCustomListNameChange(13, "Nowhere");
    names.handleCustomListNameChange(-1, "Nowhere");
    ASSERT_EQ(server.calls.size(), 1U);
    EXPECT_EQ(server.calls[0].rfind("label 127.0.0.2 12  Stud  io ", 0), 0U) << server.calls[0];

    // From another thread nothing runs there; it arrives here in order,
    // through the translator's inbox: no Qt call event, made on the other
    // thread and handed over by Qt's queue (which the race checker cannot
    // see), reaches the translator.
    server.calls.clear();
    custom.buses[kBus].labels[5] = "LATER";
    struct CallEvents : QObject
    {
        int n = 0;
        bool eventFilter(QObject*, QEvent* pEvent) override
        {
            n += pEvent->type() == QEvent::MetaCall;
            return false;
        }
    } callEvents;
    translator->installEventFilter(&callEvents);
    std::thread other([&] {
        translator->ProcessObserverUpdate(CUSTOM_PANEL_REFRESH, "4 5");
        translator->handleCustomListNameChange(kBus, "Second");
        translator->doButtonPress(kA, 6);
        translator->handleRemotePanelAssigment(kA, rpct_NoType, -1);
    });
    other.join();
    EXPECT_TRUE(server.calls.empty());
    EXPECT_TRUE(custom.presses.empty());
    ASSERT_TRUE(Pump([&] { return server.calls.size() >= 3; }));
    ASSERT_EQ(server.calls.size(), 3U);
    EXPECT_EQ(server.calls[0].rfind("label 127.0.0.2 6  LATE  R ", 0), 0U) << server.calls[0];
    EXPECT_EQ(server.calls[1].rfind("label 127.0.0.2 12  Seco  nd ", 0), 0U) << server.calls[1];
    EXPECT_EQ(custom.presses, (Lines{"4 5 1", "4 5 0"}));
    EXPECT_EQ(server.calls[2], "clear 127.0.0.2 green");
    translator->removeEventFilter(&callEvents);
    EXPECT_EQ(callEvents.n, 0);
}

TEST_F(TranslatorTest, AListChoiceReachesOnlyAnAuxPanelAndAListsChangeReachesItsPanels)
{
    const QString aux = QStringLiteral("127.0.0.4");
    Hold({Panel("127.0.0.2", rpct_Custom, kBus), Panel("127.0.0.4", rpct_Aux, 3)});
    translator->handleUserDefinedChange(aux, 2);
    translator->handleUserDefinedChange(kA, 2);
    translator->handleUserDefinedChange(kUnknown, 2);
    EXPECT_EQ(Record("127.0.0.4").userDefined, 2);
    EXPECT_EQ(Record("127.0.0.2").userDefined, -1) << "a custom panel has no list";

    // A whole list changed in the store: its aux panels are initialised
    // again (the card is not there: cleared in amber first); another list's
    // change reaches none.
    translator->Install();
    server.calls.clear();
    getAuxUserDefined()->unassignAllButtons(1);
    EXPECT_TRUE(server.calls.empty());
    getAuxUserDefined()->unassignAllButtons(2);
    ASSERT_FALSE(server.calls.empty());
    EXPECT_EQ(server.calls[0], "clear 127.0.0.4 amber");
    translator->Withdraw();
}

TEST_F(TranslatorTest, InstalledBehindEverySeamAndWithdrawnBeforeItGoes)
{
    {
        RemotePanelTranslator installed;
        installed.Install();
        EXPECT_EQ(getRemotePanelTranslator(), &installed);
        EXPECT_EQ(GetUserDefinedMappingListener(), &installed);
        EXPECT_EQ(GetRemotePanelCustom(), &installed);
        EXPECT_EQ(GetHttpRemoteSvrListener(), &installed);
        // Another one installed later is not withdrawn by this one.
        translator->Install();
    }
    EXPECT_EQ(getRemotePanelTranslator(), translator.get());
    translator->Withdraw();
    EXPECT_EQ(getRemotePanelTranslator(), nullptr);
    EXPECT_EQ(GetUserDefinedMappingListener(), nullptr);
    EXPECT_EQ(GetRemotePanelCustom(), nullptr);
    EXPECT_EQ(GetHttpRemoteSvrListener(), nullptr);
}

TEST_F(TranslatorTest, AServerThatListensIsLinkedToTheModelsAndTheRegistry)
{
    CustomA();
    translator->Install();
    httptest::FakePanel panel;
    HttpRemoteSettings settings;
    settings.listenAddress = QHostAddress(QStringLiteral("127.0.0.1"));
    settings.panels.uiPanelPort = panel.Port();
    auto pServer = std::make_unique<CHttpRemoteSvr>(0, nullptr, settings);
    ASSERT_TRUE(pServer->isListening());
    EXPECT_EQ(translator->HttpRemoteSrv(), pServer.get());
    EXPECT_EQ(pGui->Calls(), (Lines{"FrameValueChanged \"\" \"REMOTE_PanelHTTPServerStated\" \"\""}));

    // The server's reports reach the translator->
    Q_EMIT pServer->buttonPressReceived(kA, 2);
    EXPECT_EQ(custom.presses, (Lines{"4 1 1", "4 1 0"}));
    Q_EMIT pServer->sendRemotePanelStatusChange(kA, false);
    EXPECT_FALSE(Record("127.0.0.2").bIsOnline);
    // The models' requests reach the server, which drives the panel.
    pServer->initializePanelThread(kA);
    translator->customModel()->refreshTextAndColors(kA);
    EXPECT_TRUE(Pump([&] { return !panel.requests.empty(); }));

    pServer.reset();
    EXPECT_EQ(translator->HttpRemoteSrv(), nullptr);
    translator->Withdraw();
}
} // namespace
