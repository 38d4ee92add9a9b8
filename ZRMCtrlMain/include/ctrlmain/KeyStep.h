// One step of an operator's key that does not come through the panel router
// (whose events arrive with the hardware mutex held and take their turn
// there): a hold that expired, on its timer's thread. It runs under the
// hardware mutex, as a board's key thread runs a press, and takes a turn
// at handing the change notices over
// (frameobj/FrameSubject.h, "Turns"), so that what the step asks of other
// sections through their notices is carried out within the step, before
// the next one.
#pragma once

#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameSubject.h"
#include "platform/GenericMutex.h"

class KeyStep
{
public:
    KeyStep() = default;
    KeyStep(const KeyStep&) = delete;
    KeyStep& operator=(const KeyStep&) = delete;

private:
    // Taken in this order, let go in the other.
    GenericMutexLock m_hardware{*GetHWMutex()};
    FrameEventTurn m_turn;
};
