// One step of an operator's that does not come through the panel router
// (whose button events arrive with the hardware mutex held and take their
// turn there): a hold that expired, on its timer's thread; a memory recall
// asked by a remote command; a console command that writes the mirror. It
// runs under the hardware mutex, as a board's key thread runs a press, and
// takes a turn at handing the change notices over (frameobj/FrameSubject.h,
// "Turns"), so that what the step asks of other sections through their
// notices is carried out within the step, on its thread, before the next
// one.
//
// The turn is taken once the hardware mutex is held and ends before it is
// let go: the step's last notices are handed over while the mutex still
// keeps the next step (a key, a menu write, a remote command) out, and no
// observer takes that mutex, so the wait for the turn cannot wait for it.
#pragma once

#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameSubject.h"
#include "platform/GenericMutex.h"

class OperatorStep
{
public:
    OperatorStep() = default;
    OperatorStep(const OperatorStep&) = delete;
    OperatorStep& operator=(const OperatorStep&) = delete;

private:
    // Taken in this order, let go in the other.
    GenericMutexLock m_hardware{*GetHWMutex()};
    FrameEventTurn m_turn;
};
