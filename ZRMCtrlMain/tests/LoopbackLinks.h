// The three links of a test (main, asynchronous, fast), each opened on its
// port of the loopback frame by OpenAll.
#pragma once

#include <gtest/gtest.h>

#include "LoopbackFrame.h"
#include "ctrlmain/FrameComm.h"

struct LoopbackLinks
{
    explicit LoopbackLinks(LoopbackFrame& f) : frame(f) {}
    void OpenAll()
    {
        EXPECT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
        EXPECT_EQ(async.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kAsync)), eERR_OK);
        EXPECT_EQ(fast.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kFast)), eERR_OK);
    }
    LoopbackFrame& frame;
    FrameComm main{true, "FrameComm", eFrameLinkRole::Main};
    FrameComm async{false, "AsyncFrameComm", eFrameLinkRole::Async};
    FrameComm fast{false, "FastFrameComm", eFrameLinkRole::Fast};
};
