// The frame's general-purpose inputs and outputs: the output and input words
// the frame reports are stored in the mirror and reported at once ("%d", so a
// word with bit 31 set reads as a negative number and back to the same bits).
// The set and clear commands are the frame's to carry out: they do nothing here.
#pragma once

#include "card/GPIO.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/InstantReport.h"

#define FRAME_GPIO_VALUES(X)                                                                                       \
    X(SetGPOState, UINT32, GPIOSTATE_OUTPUT)                                                                       \
    X(SetGPIState, UINT32, GPIOSTATE_INPUT)

class GPIO : public GPIOSetIF, public GPIOCmdIF, public GPIOSetStatusIF, public FrameSubjectInterface
{
public:
    explicit GPIO(GPIOStatus& status) : m_pStatus(&status) {}

    eSysErrors SetGPO(UINT32) override { return eERR_OK; }
    eSysErrors ClearGPO(UINT32) override { return eERR_OK; }
    FRAME_GPIO_VALUES(FRAME_IMMEDIATE_SETTER)

private:
    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        return frameobj::ReportStored(*this, eEvent, value, store(*m_pStatus));
    }

    GPIOStatus* m_pStatus;
};
