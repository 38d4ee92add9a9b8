/*
 * Holds a multiviewer window (MVPIP) and the multiviewer clock (MVClock). MVPIP owns its PIP
 * source and two UMD colours; its setters store through Record() and arm a flag, and FinishChunk
 * turns those flags into label and source events before finishing its children. MVClock reports
 * LTC detection at once through ReportStored, stores the clock-set state without sending an event,
 * and reports its position and enable state when a chunk finishes.
 */
#include "frameobj/MVPIP.h"

MVPIP::MVPIP(unsigned short uiInstance, MVPIPSettings& Settings, MVPIPStatus& Status)
    : m_uiInstance(uiInstance), m_pSettings(&Settings), m_pStatus(&Status),
      m_PIPSrc(MVR_PANEL, ePIPSrcTag, static_cast<UINT8>(uiInstance), 0, 0, &Settings.m_PIPSrcSettings,
               &Status.m_PIPSrcStatus, eCHUNK_PROCESS_EXTERNAL, false),
      m_UserUMDColor(eColorParent_MV, &Settings.m_UserUMDColorSettings, &Status.m_UserUMDColorStatus, MVCARD_USER,
                     uiInstance, 0, 0, true),
      m_UMDColor(eColorParent_MV, &Settings.m_UMDColorSettings, &Status.m_UMDColorStatus, MVCARD_UMD, uiInstance, 0,
                 0, false)
{
}

eSysErrors MVPIP::SetUMDTextCustom(Mode mode)
{
    return frameobj::Defer(*this, Record().SetUMDTextCustom(mode), m_bUMDTextCustomSet);
}

eSysErrors MVPIP::SetUMDTitle(::entity::ArgOf<std::string> title)
{
    return frameobj::Defer(*this, Record().SetUMDTitle(title), m_bUMDStringSet);
}

void MVPIP::RegisterAllObserver(FrameObserverInterface* observer)
{
    RegisterObserver(observer);
    m_PIPSrc.RegisterObserver(observer);
    m_UserUMDColor.RegisterObserver(observer);
    m_UMDColor.RegisterObserver(observer);
}

INT32 MVPIP::StartChunk()
{
    m_PIPSrc.StartChunk();
    m_UserUMDColor.CtrlStartChunk();
    m_UMDColor.CtrlStartChunk();
    return 0;
}

INT32 MVPIP::FinishChunk()
{
    // Both flags are taken: one report for the label, whichever was written.
    const bool customSet = frameobj::TakeChange(m_bUMDTextCustomSet);
    if (frameobj::TakeChange(m_bUMDStringSet) || customSet)
        UpdateObserversF(MVR_UMD_TEXT, "%d|%d|%s", m_uiInstance, static_cast<int>(Record().GetUMDTextCustom()),
                         Record().GetUMDTitle().c_str());
    // This is checked before m_PIPSrc.FinishChunk runs. The event then sends all nine source
    // fields, not only the ones that changed.
    if (m_PIPSrc.AnythingSet())
    {
        SrcSettings& s = Record().m_PIPSrcSettings;
        UpdateObserversF(MVR_SOURCE_ALL, "%d %d %d %d %d %d %d %d %d", m_uiInstance, s.GetSrcType(), s.GetXPTInput(),
                         s.GetMatteY(), s.GetMatteCb(), s.GetMatteCr(), s.GetTestPattern(), s.GetMatteSrc(),
                         s.GetSrcBucket());
    }
    m_PIPSrc.FinishChunk();
    m_UserUMDColor.CtrlFinishChunk();
    m_UMDColor.CtrlFinishChunk();
    return 0;
}

MVClock::MVClock(MVClockSettings& Settings, MVClockStatus& Status)
    : m_pSettings(&Settings), m_pStatus(&Status),
      m_ClockBGColor(eColorParent_MV, &Settings.m_ClockBGColorSettings, &Status.m_ClockBGColorStatus, MVCARD_CLOCK, 0,
                     0, 0, true)
{
}

eSysErrors MVClock::SetLTCDetected(UINT8 ltc)
{
    // The event is tied to the stored result. SetClockIsSet, by contrast, stores without sending
    // any report.
    return frameobj::ReportStored(*this, MVR_CLOCK_LTC_DETECTED, ltc, m_pStatus->SetLTCDetected(ltc));
}

eSysErrors MVClock::SetClockIsSet(UINT8 set) { return m_pStatus->SetClockIsSet(set); }

void MVClock::RegisterAllObserver(FrameObserverInterface* observer)
{
    RegisterObserver(observer);
    m_ClockBGColor.RegisterObserver(observer);
}

void MVClock::FinishChunk()
{
    // Position and enable are sent together whenever m_bSettingsChange is taken.
    if (frameobj::TakeChange(m_bSettingsChange))
        UpdateObserversF(MVR_CLOCK_ENABLE_POS, "%d %d", Record().GetClockPosition(),
                         static_cast<int>(Record().GetClockEnable()));
    m_ClockBGColor.CtrlFinishChunk();
}
