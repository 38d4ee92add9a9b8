// The controller with emulated panel boards, for the demonstration: never
// part of the product. It runs the controller as main/main.cpp does, but its
// panel boards are an in-memory small keyboard and small transition board on
// an emulated bus, and the panel manager reports to a small logging core of
// this program that logs each logical event ("Panel demo: controller got
// ...") and hands it on to the panel router start-up installed
// (ctrlpanel/CtrlMain.h), whose sections send the frame its commands and
// light the lamps.
//
// Once the frame is mirrored, a player runs the demonstration's script once
// (PanelDemoScript.h): a programme button press and a T-bar move on the
// emulated boards, CUT and ATRN from a remote-command client of this program
// (on loopback, to the controller's own remote-command server), memory 7
// stored on the transition board's keypad, the programme changed and the
// memory recalled. Each step waits (bounded) for its effect and the log says
// whether it happened ("Panel demo: done: ..." or "Panel demo: DID NOT
// HAPPEN: ..."); then it asks the process to shut down, as a signal does.
// Arguments and environment are the controller's; the remote-command server
// starts at once here.
#include <netinet/in.h>
#include <unistd.h>

#include <csignal>
#include <utility>

#include "PanelDemoScript.h"
#include "bpanel/UsbRecords.h"
#include "bpanel_emulator/BoardEmulator.h"
#include "ctrlprocess/ControllerProcess.h"
#include "remotectrl/CEnetRemoteCtrlSvr.h"

int main(int argc, char** argv)
{
    // Both outlive the controller's run: the panel manager reaches them
    // until it stops.
    static EmulatedBus boards;
    static PanelDemoCore controller;
    auto keyboard = boards.Add(1, 2, BOARD_TYPE_SM_KEYBOARD);
    auto transition = boards.Add(1, 3, BOARD_TYPE_SM_TRANSITION);

    ControllerSetup setup;
    setup.settings = HostSettingsFromEnvironment();
    // A short demonstration: the remote-command server listens at once.
    setup.settings.servers.iRemoteStartDelayMs = 0;
    const UINT32 uiBind = setup.settings.servers.access.uiBindAddr;
    const unsigned uiRemotePort =
        setup.settings.uiRemotePort ? setup.settings.uiRemotePort : CEnetRemoteCtrlSvr::kDefaultPort;
    PanelDemoPlayer::Setup script;
    script.keyboard = keyboard;
    script.transition = transition;
    script.pCore = &controller;
    script.uiRemoteAddr = uiBind ? uiBind : INADDR_LOOPBACK;
    script.remotePort = [uiRemotePort] { return uiRemotePort; };
    script.finished = [] { ::kill(::getpid(), SIGTERM); };
    PanelDemoPlayer player(std::move(script));
    setup.pBoardBus = &boards;
    setup.pCtrlMain = &controller;
    return RunController(argc, argv, std::move(setup));
}
