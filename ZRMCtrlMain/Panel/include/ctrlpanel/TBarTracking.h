// The T-bar tracking of a transition area (the M/E transition areas and the
// half-mixer transition area each own one). The panel reports the lever as a
// reading from 0 to 4096; the tracking folds it so that the position sent to
// the frame rises from 0 to 4096 on every stroke, whichever way the lever
// moves: a stroke runs from its start value to its end value and the
// direction flips at its end. Readings 1 away from the last accepted one are
// dropped except at the stroke's ends; the reading the panel marks as the
// first one is taken as the starting point without being sent.
//
// Threads: readings arrive on the panel's event path under the hardware
// mutex; the dead flag (the frame ignores the bank's T-bar) on the thread
// that applies frame documents. The direction check and the dead flag are
// guarded by the T-bar mutex, which the holding thread may take again; the
// readings are atomics.
#pragma once

#include <atomic>
#include <functional>

#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "platform/GenericMutex.h"
#include "platform/Types.h"

class TBarTracking
{
public:
    // Sends a position to the frame (Frame::SetTBAR: panel type, bank,
    // position); -9989 without the frame model.
    using Sender = std::function<eSysErrors(ePanelType ePanel, int iBank, INT32 iPosition)>;
    // The frame object's SetTBAR (GetFrame()), -9989 while there is none.
    static Sender FrameSender();

    // ePanel MIXER_PANEL (an M/E transition area, bank 0 or 1) or
    // HALF_MIXER_PANEL (bank 0). Ends with the direction check for reading 0.
    TBarTracking(ePanelType ePanel, int iBank, Sender sender = FrameSender());

    // A reading. bSyncOnly (M/E only): not the first reading, only the
    // direction follows a reading of 0 or 4096, nothing is sent. -9989 for a
    // reading equal to the last accepted one; else 0 or the send's result.
    tag_eSysErrors TBarEvent(int iValue, bool bFirst, bool bSyncOnly = false);
    // M/E: takes the reading as the last accepted one, with the direction
    // check (the other bank's lever position handed over).
    void InitTBAR(int iValue);
    // The direction check: at the end value, unless dead, the stroke flips.
    void InitTBARDirection(int iValue);
    // MIXER_TBAR_IGNORED for the area's bank.
    tag_eSysErrors TBarIgnored(int iIgnored);

    eTBARDirection GetTBarDirection() const { return m_eTBARDirection.load(); }
    int GetTBarValue() const { return m_iPanelTBARValue.load(); }
    int GetTBarStartValue() const { return m_iPanelTBARStartValue.load(); }
    int GetTBarEndValue() const { return m_iPanelTBAREndValue.load(); }
    bool GetTBarDead() const { return m_bTBARDead.load(); }

private:
    const ePanelType m_ePanel;
    const int m_iBank;
    const Sender m_sender;
    std::atomic<int> m_iPanelTBARValue{0};
    std::atomic<int> m_iPanelTBARStartValue{0};
    std::atomic<int> m_iPanelTBAREndValue{4096};
    std::atomic<eTBARDirection> m_eTBARDirection{TBAR_GOING_UP};
    std::atomic<bool> m_bTBARDead{false};
    // "MixEffectTBarPanel TBAR mutex" / "HalfMixerTBarPanel TBAR mutex":
    // the direction check and the dead flag; a leaf but for itself
    // (frameobj/LockOrder.h).
    GenericMUTEX m_TBARMutex;
};
