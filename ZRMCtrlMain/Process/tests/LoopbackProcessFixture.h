// The whole controller process against the loopback frame, for the tests
// that start it as the program does: the frame on 127.0.0.1 answering with
// its model (M/E 1's programme on slot 1 input 4, the mirror's on input 1
// before the run), the test's own three links aimed at it, the host's
// folder with its version files, and the fakes of the host's seams.
#pragma once

#include <gtest/gtest.h>

#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "ProcessTestSupport.h"
#include "ctrlprocess/ControllerProcess.h"
#include "touchscreen/RecordingGuiControl.h"

class LoopbackProcessFixture : public testing::Test
{
protected:
    LoopbackProcessFixture();
    ~LoopbackProcessFixture() override;
    // The setup over the fakes: the servers on 127.0.0.1 at ports of the
    // system's, the host's network interfaces left alone, a recording GUI
    // (pGui once made), and the panel boards on pBoards (null: none).
    ControllerSetup MakeSetup(IBoardBus* pBoards = nullptr);

    LoopbackFrameModel model;
    LoopbackFrame frame{"127.0.0.1"};
    TestLinks links;
    TempFolder host;
    CountingFiles files{host.Str()};
    CountingClock clock{1};
    RecordingRunner runner;
    FakeNics nics;
    RecordingGuiControl* pGui = nullptr;
    NoBoardsBus boards;
    NoUsbTree usbTree;
};
