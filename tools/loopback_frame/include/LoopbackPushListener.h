// A listener on the loopback frame's asynchronous link, as a controller is:
// it takes each document the frame pushes, in the order they arrive, into a
// frame of its own that starts as the frame was before its first change. What
// its frame holds is then what the pushes said, to compare with what the
// frame holds.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "LoopbackFrameModel.h"
#include "platform/Types.h"

class LoopbackPushListener
{
public:
    // Connects to the asynchronous port at uiAddr (127.0.0.x, first octet in
    // the high byte); its frame starts as `start` is now, or as a new model
    // when null. Connected() says whether the connection was made.
    LoopbackPushListener(UINT32 uiAddr, UINT32 uiAsyncPort, const LoopbackFrameModel* pStart = nullptr);
    ~LoopbackPushListener();
    LoopbackPushListener(const LoopbackPushListener&) = delete;
    LoopbackPushListener& operator=(const LoopbackPushListener&) = delete;

    bool Connected() const { return m_fd >= 0; }
    // The documents taken so far.
    int Pushes() const { return m_iPushes; }
    // The frame the pushes made.
    const LoopbackFrameModel& Replayed() const { return m_replayed; }

private:
    void Run();

    int m_fd = -1;
    LoopbackFrameModel m_replayed;
    std::atomic<int> m_iPushes{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
