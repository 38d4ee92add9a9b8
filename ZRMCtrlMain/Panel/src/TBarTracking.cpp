/*
 * Tracks one bank's T-bar readings and turns them into a transition position from 0 to kTBarTop,
 * passed to a sender. By default the sender is Frame::SetTBAR. The direction flips each time a
 * reading lands on the current end value. Going up, the position equals the reading. Going down,
 * it counts from the top, so every full stroke sends 0 to kTBarTop. Readings and flags are
 * atomics, and direction flips happen under the T-bar mutex.
 */
#include "ctrlpanel/TBarTracking.h"

#include <algorithm>
#include <cstdlib>

#include "frameobj/Frame.h"
#include "platform/Log.h"

namespace
{
// The top reading and the largest position. Direction ends and the clamp both use it.
constexpr int kTBarTop = 4096;
}

TBarTracking::Sender TBarTracking::FrameSender()
{
    // The frame is looked up at each call, not when the sender is made.
    return [](ePanelType ePanel, int iBank, INT32 iPosition) -> eSysErrors {
        Frame* pFrame = GetFrame();
        return pFrame ? pFrame->SetTBAR(ePanel, iBank, iPosition) : eERR_POINTER_INVALID;
    };
}

TBarTracking::TBarTracking(ePanelType ePanel, int iBank, Sender sender)
    : m_ePanel(ePanel), m_iBank(iBank), m_sender(std::move(sender)),
      m_TBARMutex(ePanel == MIXER_PANEL ? "MixEffectTBarPanel TBAR mutex" : "HalfMixerTBarPanel TBAR mutex")
{
    InitTBARDirection(0);
}

// Flips only when the value equals the current end and tracking is live. For example, going up
// with end 4096, a value of 4096 turns the direction to down, with end 0 and start 4096. A second
// call with 4096 then does nothing.
void TBarTracking::InitTBARDirection(int iValue)
{
    GenericMutexLock lock(m_TBARMutex);
    if (iValue != m_iPanelTBAREndValue.load() || m_bTBARDead.load())
        return;
    if (m_eTBARDirection.load() == TBAR_GOING_UP)
    {
        m_eTBARDirection = TBAR_GOING_DOWN;
        m_iPanelTBAREndValue = 0;
        m_iPanelTBARStartValue = kTBarTop;
    }
    else
    {
        m_eTBARDirection = TBAR_GOING_UP;
        m_iPanelTBAREndValue = kTBarTop;
        m_iPanelTBARStartValue = 0;
    }
}

void TBarTracking::InitTBAR(int iValue)
{
    m_iPanelTBARValue = iValue;
    InitTBARDirection(iValue);
}

tag_eSysErrors TBarTracking::TBarIgnored(int iIgnored)
{
    GenericMutexLock lock(m_TBARMutex);
    // Nonzero marks the lever dead. The call below can flip the direction only when tracking
    // becomes live again, because a dead lever never flips. The mutex is taken again inside
    // InitTBARDirection on the same thread, so it has to allow re-entry.
    m_bTBARDead = iIgnored != 0;
    InitTBARDirection(m_iPanelTBARValue.load());
    return eERR_OK;
}

tag_eSysErrors TBarTracking::TBarEvent(int iValue, bool bFirst, bool bSyncOnly)
{
    const bool bME = m_ePanel == MIXER_PANEL;
    // On the mixer panel, a sync-only reading after the first sends nothing. It only lets an end
    // reading, 0 or 4096, flip the direction.
    if (bME && !bFirst && bSyncOnly)
    {
        if (iValue == 0 || iValue == kTBarTop)
            InitTBARDirection(iValue);
        return eERR_OK;
    }
    // An unchanged reading is reported as eERR_POINTER_INVALID, the same as a missing sender.
    if (!m_sender || iValue == m_iPanelTBARValue.load())
        return eERR_POINTER_INVALID;
    // The first reading of a move is only recorded, with a flip if it sits on the end. Nothing is
    // sent.
    if (bFirst)
    {
        if (bME)
            DebugPrintf("FME 1st TBAR = %d", iValue);
        else
            DebugPrintf("HME 1st TBAR = %d", iValue);
        m_iPanelTBARValue = iValue;
        InitTBARDirection(iValue);
        return eERR_OK;
    }
    const int last = m_iPanelTBARValue.load();
    // A step of one is taken as jitter unless it lands on the start or end. From 100 to 101 is
    // ignored, while from 4095 to 4096 is sent.
    if (std::abs(iValue - last) <= 1 && iValue != m_iPanelTBARStartValue.load() &&
        iValue != m_iPanelTBAREndValue.load())
        return eERR_OK;
    m_iPanelTBARValue = iValue;
    // Going down, the reading 1000 gives |1000 - 4096| = 3096. The clamp keeps a reading above
    // 4096 at 4096 while going up.
    const int position =
        std::clamp(m_eTBARDirection.load() == TBAR_GOING_UP ? iValue : std::abs(iValue - kTBarTop), 0, kTBarTop);
    const tag_eSysErrors e = m_sender(m_ePanel, m_iBank, position);
    // A full stroke flips the direction at the reading that completed it. Going down, the reading
    // 0 gives position 4096, and the direction turns up with end 4096.
    if (position == kTBarTop)
        InitTBARDirection(iValue);
    return e;
}
