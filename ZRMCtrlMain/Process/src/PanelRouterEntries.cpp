/*
 * Acts as a thin entry layer in front of m_router. Install registers this object in three property
 * slots (panel router, key panel and bus panel), and Remove takes it out again. Every other method
 * passes its arguments to the matching m_router call and returns that call's result unchanged.
 * Only two entries check their input first, so that an int is never narrowed or made unsigned into
 * a different value that looks valid.
 */
#include "ctrlprocess/PanelRouterEntries.h"

#include "ctrlpanel/CtrlMain.h"

void PanelRouterEntries::Install()
{
    SetPanelRouterProperties(this);
    SetKeyPanelProperties(this);
    SetBusPanelProperties(this);
}

void PanelRouterEntries::Remove()
{
    // Each slot is cleared only while it still points at this object, so a slot filled by another
    // object afterwards is kept; calling Remove twice, or without Install, changes nothing.
    if (GetPanelRouterProperties() == this)
        SetPanelRouterProperties(nullptr);
    if (GetKeyPanelProperties() == this)
        SetKeyPanelProperties(nullptr);
    if (GetBusPanelProperties() == this)
        SetBusPanelProperties(nullptr);
}

void PanelRouterEntries::SetShiftLatching(bool bLatching) { m_router.SetShiftLatching(bLatching); }

void PanelRouterEntries::ToggleFXTrigState(ePanelType ePanel, int iPanelInstance, int iKeyInstance)
{
    m_router.ToggleFXTrigState(ePanel, iPanelInstance, iKeyInstance);
}

void PanelRouterEntries::RouteKey(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                  eButtonNumIdxType eButton, bool bFromPanel)
{
    m_router.RouteKey(ePanel, iPanelInstance, iKeyInstance, eButton, bFromPanel);
}

void PanelRouterEntries::SetHMEKeyMatteUpdateSrcFlag(bool bFlag) { m_router.SetHMEKeyMatteUpdateSrcFlag(bFlag); }

void PanelRouterEntries::SetFMEKeyMatteUpdateSrcFlag(int iPanelInstance, int iKeyInstance, bool bFlag)
{
    // The key number is cast to UINT8 below, so values outside 0 to 255 are dropped rather than
    // wrapped (256 would become key 0); such a call does nothing and reports nothing.
    if (iKeyInstance < 0 || iKeyInstance > 255)
        return;
    m_router.SetFMEKeyMatteUpdateSrcFlag(iPanelInstance, static_cast<UINT8>(iKeyInstance), bFlag);
}

CtrlBusElement PanelRouterEntries::GetME_KeyAlphaBusInfo(int iPanelInstance, int iKeyInstance)
{
    return m_router.GetME_KeyAlphaBusInfo(iPanelInstance, iKeyInstance);
}

CtrlBusElement PanelRouterEntries::GetME_KeyFillBusInfo(int iPanelInstance, int iKeyInstance)
{
    return m_router.GetME_KeyFillBusInfo(iPanelInstance, iKeyInstance);
}

CtrlBusElement PanelRouterEntries::GetHME_DSKAlphaBusInfo(int iPanelInstance)
{
    return m_router.GetHME_DSKAlphaBusInfo(iPanelInstance);
}

CtrlBusElement PanelRouterEntries::GetHME_DSKFillBusInfo(int iPanelInstance)
{
    return m_router.GetHME_DSKFillBusInfo(iPanelInstance);
}

void PanelRouterEntries::RoutePGM(ePanelType ePanel, int iPanelInstance, eButtonNumIdxType eButton, bool bUpdateHW)
{
    m_router.RoutePGM(ePanel, iPanelInstance, eButton, bUpdateHW);
}

void PanelRouterEntries::RoutePVW(ePanelType ePanel, int iPanelInstance, eButtonNumIdxType eButton, bool bUpdateHW)
{
    m_router.RoutePVW(ePanel, iPanelInstance, eButton, bUpdateHW);
}

CtrlBusElement PanelRouterEntries::GetME_PGMBusInfo(int iPanelInstance) { return m_router.GetME_PGMBusInfo(iPanelInstance); }

CtrlBusElement PanelRouterEntries::GetHME_PGMBusInfo(int iPanelInstance)
{
    return m_router.GetHME_PGMBusInfo(iPanelInstance);
}

void PanelRouterEntries::UpdateInputLCDColor() { m_router.UpdateInputLCDColor(); }

int PanelRouterEntries::SetForRemoteMemoryRecall(int iMemory)
{
    // Cast to unsigned, a negative number would become huge (-1 turns into the type's maximum), so
    // it is answered with eERR_PRESET_NUM_EMPTY before the router sees it.
    if (iMemory < 0)
        return eERR_PRESET_NUM_EMPTY;
    return m_router.SetForRemoteMemoryRecall(static_cast<unsigned int>(iMemory));
}
