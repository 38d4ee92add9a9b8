// Remote panels from end to end: a fake remote panel of our own on
// 127.0.0.2 speaks HTTP with the controller's server on 127.0.0.1, the
// translator and the panel models drive it, and its presses reach the
// loopback frame as command documents through the process's frame object,
// whose pushed changes come back to the panel as colours. The controller
// core (the panel router) and the menu's observer, which passes the frame's
// events on to the translator, are the process's own.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include "FakePanel.h"
#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "PanelLoopbackSupport.h"
#include "RemotePanelModelSupport.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "frameobj/Frame.h"
#include "httpremote/CHttpRemoteSvr.h"
#include "httpremote/RemotePanelTranslator.h"
#include "Interface/CtrlMainOps.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/CtrlMain.h"
#include "memories/BusTranslator.h"
#include "memories/BusTranslatorServices.h"
#include "menuctrl/MenuCtrlInterface.h"
#include "remotepanels/CustomRemotePanel.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using httptest::Pump;
using Lines = std::vector<std::string>;

const QString kPanel = QStringLiteral("127.0.0.2");

class RemotePanelsOverLoopback : public paneltest::RegistryFixture
{
protected:
    static void SetUpTestSuite()
    {
        pFrameObj = StartFrameMgr();
        pBus = paneltest::LoopbackBusMap();
        // The panel router and the menu's observer hear the frame object
        // for good: one of each for the test program.
        if (!pCore)
        {
            pCore = new CtrlMain;
            pCore->RegisterObservers();
            GetMenuCtrlInterface()->RegisterObservers();
        }
    }

    void SetUp() override
    {
        RegistryFixture::SetUp();
        // The frame object and the link reach the bus map: aux output 0 is
        // the mixer card's aux output 0, bus buttons 1 to 6 crosspoints 11
        // to 16.
        InstallBusTranslatorServices(pBus);
        // The frame's mixer card reports itself ready.
        model.Read([](FrameSettings&, FrameStatus& status) {
            status.m_MECardStatus.m_CardStatus.SetCardState(Card_Ready);
        });
        ASSERT_NO_FATAL_FAILURE(paneltest::ConnectLoopbackLinks(pFrameObj, frame, model, main, async));
        SetCtrlMainMgr(pCore);
        SetCtrlMainOps(pCore);
        translator = std::make_unique<RemotePanelTranslator>();
        translator->Install();
        HttpRemoteSettings settings;
        settings.listenAddress = QHostAddress(QStringLiteral("127.0.0.1"));
        settings.panels.uiPanelPort = panel.Port();
        settings.panels.client.iRequestTimeoutMs = 1000;
        settings.panels.iLabelPassPauseMs = 5;
        pServer = std::make_unique<CHttpRemoteSvr>(0, nullptr, settings);
        ASSERT_TRUE(pServer->isListening());
    }
    void TearDown() override
    {
        pServer.reset();
        translator.reset();
        SetCtrlMainOps(nullptr);
        SetCtrlMainMgr(nullptr);
        paneltest::DisconnectLoopbackLinks(frame, main, async);
        InstallBusTranslatorServices(nullptr);
        RegistryFixture::TearDown();
    }

    // The panel presses a button from its own address; the server's reply.
    QByteArray Press(int iButton)
    {
        httptest::PanelPress press(static_cast<quint16>(pServer->ListeningPort()));
        press.Send(httptest::PressRequest("method=BtnPress&param1=" + QByteArray::number(iButton)));
        EXPECT_TRUE(press.WaitClosed());
        return press.reply;
    }
    // Runs the events and applies what the frame pushes until done holds.
    bool Until(const std::function<bool()>& done, int iMs = 5000)
    {
        return Pump([&] {
            async.GetResponse(1, false);
            return done();
        }, iMs);
    }
    // The documents the frame took on its main link that hold the text.
    std::vector<std::string> Documents(const char* szHolding)
    {
        std::vector<std::string> out;
        for (const std::string& doc : frame.Received(LoopbackFrame::kMain))
            if (doc.find(szHolding) != std::string::npos)
                out.push_back(doc);
        return out;
    }
    // The bodies the panel was sent that hold the text.
    std::vector<QByteArray> PanelBodies(const char* szHolding) const
    {
        std::vector<QByteArray> out;
        for (const QByteArray& body : panel.Bodies())
            if (body.contains(szHolding))
                out.push_back(body);
        return out;
    }

    static inline Frame* pFrameObj = nullptr;
    static inline BusTranslator* pBus = nullptr;
    static inline CtrlMain* pCore = nullptr;
    LoopbackFrameModel model;
    LoopbackFrame frame;
    FrameComm main{true, "FrameComm", eFrameLinkRole::Main};
    FrameComm async{false, "AsyncFrameComm", eFrameLinkRole::Async};
    httptest::FakePanel panel;
    TouchScreenGUI gui{std::make_unique<RecordingGuiControl>()};
    std::unique_ptr<RemotePanelTranslator> translator;
    std::unique_ptr<CHttpRemoteSvr> pServer;
};

TEST_F(RemotePanelsOverLoopback, ACustomPanelShowsItsBusAndItsPressFiresTheButton)
{
    paneltest::FakeCustomTranslator custom;
    custom.Give(0, 8, "FRZ");
    Hold({paneltest::Panel("127.0.0.2", rpct_NoType, -1)});
    translator->handleRemotePanelAssigment(kPanel, rpct_Custom, 1);
    ASSERT_TRUE(Until([&] { return pServer->HasCommandConnection(kPanel) && !PanelBodies("FRZ7").empty(); }));
    EXPECT_EQ(Press(1).left(15), QByteArray("HTTP/1.1 200 OK"));
    ASSERT_TRUE(Until([&] { return custom.presses.size() >= 2; }));
    // Button 12 of a bus of 8 buttons fires nothing.
    Press(12);
    Until([] { return false; }, 100);
    EXPECT_EQ(custom.presses, (Lines{"0 0 1", "0 0 0"}));
}
TEST_F(RemotePanelsOverLoopback, AnAuxPanelsPressRoutesOneDocumentAndThePanelLightsTheNewSource)
{
    Hold({paneltest::Panel("127.0.0.2", rpct_NoType, -1)});
    // Aux output 0 (the menu counts from 1), the standard bus map.
    translator->handleRemotePanelAssigment(kPanel, rpct_Aux, 1);
    ASSERT_TRUE(Until([&] { return pServer->HasCommandConnection(kPanel) && !PanelBodies("SHIFT").empty(); }));
    ASSERT_EQ(Record("127.0.0.2").ePanelControlType, rpct_Aux);
    ASSERT_TRUE(Record("127.0.0.2").bIsValid) << "the mixer card's aux output is there";
    Until([] { return false; }, 100);
    panel.requests.clear();
    const size_t before = frame.Received(LoopbackFrame::kMain).size();

    // Button 2: bus button 2, crosspoint 12.
    EXPECT_EQ(Press(2).left(15), QByteArray("HTTP/1.1 200 OK"));
    ASSERT_TRUE(Until([&] { return !PanelBodies("method=SetBacklight&param1=2&param2=amber").empty(); }))
        << "the frame's change lights the panel's new source";
    const std::vector<std::string> docs = frame.Received(LoopbackFrame::kMain);
    ASSERT_EQ(docs.size(), before + 1) << "one command document";
    EXPECT_NE(docs.back().find(">12<"), std::string::npos) << "crosspoint 12: " << docs.back();
    EXPECT_EQ(Record("127.0.0.2").iSelectedButton, 2);

    // A button off the panel is refused before anything is routed.
    Press(13);
    Until([] { return false; }, 200);
    EXPECT_EQ(frame.Received(LoopbackFrame::kMain).size(), before + 1);
}
} // namespace
