// The requests of the remote-panel models reach the HTTP server's slots only
// once they are linked, with their arguments whole, also from another
// thread; the working-name notice reaches the touch screen when there is one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <memory>
#include <thread>

#include "RecordingServer.h"
#include "remotepanels/RemotePanelBase.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
// Raises every request once, all for one address, in the same order as kEveryRequest.
// forceMasterIp is a direct call, not a Q_EMIT.
void EmitEveryRequest(RemotePanelBase& base)
{
    const IntStringMap labels{{1, QStringLiteral("CAM 1")}, {12, QStringLiteral("VT")}};
    const IntStringMap colors{{1, QStringLiteral("red")}, {12, QStringLiteral("off")}};
    const QString ip = QStringLiteral("127.0.0.5");
    Q_EMIT base.requestInitializePanel(ip, labels, colors, true);
    Q_EMIT base.requestSetAllButtons(ip, labels, colors);
    Q_EMIT base.requestSetButtonLabel(ip, 3, QStringLiteral("PGM"), QStringLiteral("amber"));
    Q_EMIT base.requestSetBacklight(ip, 4, QStringLiteral("green"));
    Q_EMIT base.clearAllButtonText(ip, QStringLiteral("off"));
    base.forceMasterIp(ip);
}

// The server's record of one EmitEveryRequest. The label and colour maps print key 1 before key 12
// because QMap is ordered.
const std::vector<std::string> kEveryRequest = {
    "init 127.0.0.5 1=CAM 1,12=VT 1=red,12=off force",
    "all 127.0.0.5 1=CAM 1,12=VT 1=red,12=off",
    "label 127.0.0.5 3 PGM amber",
    "backlight 127.0.0.5 4 green",
    "clear 127.0.0.5 off",
    "master 127.0.0.5",
};

TEST(RemotePanelBase, RequestsReachTheServersSlotsOnlyOnceLinked)
{
    RemotePanelBase base;
    RecordingServer server;
    // No link exists yet, so these emits must leave the server's record empty.
    EmitEveryRequest(base);
    EXPECT_TRUE(server.calls.empty());
    base.connectToHttpServer(&server);
    // The second link must add no second delivery: the expectation below allows each line only
    // once.
    base.connectToHttpServer(&server);
    EmitEveryRequest(base);
    EXPECT_EQ(server.calls, kEveryRequest) << "each request once, though linked twice";
}

TEST(RemotePanelBase, RequestsFromAnotherThreadAreQueuedIntoTheServersThread)
{
    int argc = 1;
    char name[] = "remotepanels_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> pApp;
    // Qt allows only one QCoreApplication per process, so one is made only when none exists yet.
    // processEvents below needs it.
    if (!QCoreApplication::instance())
        pApp = std::make_unique<QCoreApplication>(argc, argv);
    RemotePanelBase base;
    RecordingServer server;
    base.connectToHttpServer(&server);
    // The signals are raised on a thread other than the server's. The empty record checked after
    // join shows the slots did not run there; the calls were queued instead.
    std::thread model([&] { EmitEveryRequest(base); });
    model.join();
    EXPECT_TRUE(server.calls.empty()) << "nothing runs on the model's thread";
    // Runs the queued calls on this thread, in the order they were emitted.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.calls, kEveryRequest);
}

TEST(RemotePanelBase, TheWorkingNameReachesTheTouchScreenWhenThereIsOne)
{
    RemotePanelBase base;
    // Sent while no TouchScreenGUI exists. The recorded calls below hold only the later notice, so
    // this one is dropped, not kept for later.
    base.notifyGuiWorkingNameChange(QStringLiteral("127.0.0.5"), QStringLiteral("Nobody hears"));
    TouchScreenGUI gui(std::make_unique<RecordingGuiControl>());
    // The control recorded here is the RecordingGuiControl handed to the constructor on the line
    // above.
    auto* pGui = static_cast<RecordingGuiControl*>(gui.GetControl());
    base.notifyGuiWorkingNameChange(QStringLiteral("127.0.0.5"), QStringLiteral("Studio B"));
    EXPECT_EQ(pGui->Calls(), (std::vector<std::string>{
                                 "FrameValueChanged \"127.0.0.5\" \"REMOTE_PanelWorkingName\" \"Studio B\""}));
}
} // namespace
