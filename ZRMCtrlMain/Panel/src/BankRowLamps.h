// The lamp rules of a bus row that the mix-effect bank and the half mixer
// share: light the button that stands for the row's selection and put the
// others off, and the same for a linear key's alpha and fill rows as pairs.
// Owner is the section; it lights and switches off through its own
// UpdatePanelWithLogicBtn and SetButtonToOffState (object, row, button, ...).
#pragma once

#include <algorithm>

#include "ctrlpanel/BusMatching.h"
#include "elements/PanelQueries.h"
#include "memories/BusTranslator.h"

// How a section walks its rows.
struct RowLampRule
{
    ePanelType ePanel;
    UINT8 uiInstance;
    // Buttons 0 to iEnd - 1 (never past a row's own end).
    int iEnd;
    // Without a lit button, only buttons with an assigned element go off
    // (otherwise every button whose element can be read).
    bool bOnlyAssigned;
    // A linear key's unlit buttons: the alpha row's are sent, the fill row's
    // are sent even when their value did not change.
    bool bLinearAlphaOffSends;
    bool bLinearFillOffForced;
};

// The row's selection lights the button that stands for it in eOn (sent
// when bUpdatePanel, its page shown where needed), which becomes the row's
// last button; every other button the panel has goes to its off state.
template <class Owner, class Obj>
tag_eSysErrors LightRowSelection(Owner& owner, Obj eObj, BusStateBaseVirtual* pBus, BusTranslator* pTranslator,
                                 const RowLampRule& rule, eLEDValue eOn, bool bUpdatePanel)
{
    eButtonNumIdxType eTarget = BUTTON_UNKNOWN;
    const bool bTurn = GetToggleVisible2(pBus, rule.ePanel, rule.uiInstance, eTarget);
    tag_eSysErrors eRet = eERR_OK;
    CtrlBusElement target;
    const bool bHasTarget = eTarget != BUTTON_UNKNOWN && pBus->InRangeBusButtonNumberIdx(eTarget) == eERR_OK &&
                            pTranslator->GetInputInfo(eTarget, &target, true) == eERR_OK &&
                            target == pBus->GetSrcInfo();
    const int iEnd = std::min<int>(rule.iEnd, pBus->GetMaxBusButtons());
    if (bHasTarget)
    {
        pBus->SetBtnLogicValue(eTarget, eOn);
        if (bUpdatePanel)
            eRet = owner.UpdatePanelWithLogicBtn(eObj, pBus, eTarget, eOn, bTurn);
        pBus->SetLastButtonSrc(eTarget);
        for (int b = 0; b < iEnd; ++b)
        {
            const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(b);
            if (eButton != eTarget && isButtonValidForKDTHWType(eButton))
                owner.SetButtonToOffState(eObj, pBus, eButton, bUpdatePanel, false);
        }
        return eRet;
    }
    for (int b = 0; b < iEnd; ++b)
    {
        const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(b);
        CtrlBusElement entry;
        if (isButtonValidForKDTHWType(eButton) && pTranslator->GetInputInfo(b, &entry, true) == eERR_OK &&
            (entry.IsAssigned() || !rule.bOnlyAssigned))
            owner.SetButtonToOffState(eObj, pBus, eButton, bUpdatePanel, false);
    }
    return eRet;
}

// A linear key: the button whose element and linear-key fill element equal
// the alpha and fill rows' selections is lit on both rows (sent on pBus when
// its last button still stands for both, else on the alpha row), and becomes
// both rows' last button when theirs no longer stands for the selections.
template <class Owner, class Obj>
tag_eSysErrors LightLinearPair(Owner& owner, Obj eObj, BusStateBaseVirtual* pBus, BusStateBaseVirtual* pAlpha,
                               BusStateBaseVirtual* pFill, BusTranslator* pTranslator, const RowLampRule& rule,
                               eLEDValue eOn, bool bUpdatePanel)
{
    eButtonNumIdxType eLast = pAlpha->GetLastButtonSrc();
    bool bLeft = true, bFillLeft = true;
    DetermineSideToUse(pTranslator, rule.ePanel, rule.uiInstance, eLast, &bLeft);
    DetermineLinearKeyFillSideToUse(pTranslator, rule.ePanel, rule.uiInstance, eLast, &bFillLeft);
    const bool bTurn = bUpdatePanel && GetKeyToggleVisible(true, pAlpha, pFill, rule.ePanel, rule.uiInstance);
    tag_eSysErrors eRet = eERR_OK;
    const int iEnd = std::min<int>({rule.iEnd, pAlpha->GetMaxBusButtons(), pFill->GetMaxBusButtons()});
    if (DoesKeySrcMatchLastButton(pTranslator, pAlpha, pFill, &eLast, bLeft, bFillLeft) &&
        pBus->InRangeBusButtonNumberIdx(eLast) == eERR_OK)
    {
        pBus->SetBtnLogicValue(eLast, eOn);
        if (bUpdatePanel)
            eRet = owner.UpdatePanelWithLogicBtn(eObj, pBus, eLast, eOn, bTurn);
        for (int b = 0; b < iEnd; ++b)
        {
            const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(b);
            if (eButton != eLast && isButtonValidForKDTHWType(eButton))
                owner.SetButtonToOffState(eObj, pBus, eButton, bUpdatePanel, false);
        }
        return eRet;
    }
    bool bLit = false;
    for (int b = 0; b < iEnd; ++b)
    {
        const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(b);
        CtrlBusElement alpha, fill;
        if (pTranslator->GetInputInfo(b, &alpha, true) != eERR_OK ||
            pTranslator->GetLinearKeyFillInputInfo(b, &fill, true) != eERR_OK ||
            (rule.bOnlyAssigned && !alpha.IsAssigned()))
            continue;
        if (!fill.IsAssigned())
            fill.InitToBlack();
        if (!bLit && alpha == pAlpha->GetSrcInfo() && fill == pFill->GetSrcInfo())
        {
            bLit = true;
            pAlpha->SetBtnLogicValue(eButton, eOn);
            pFill->SetBtnLogicValue(eButton, eOn);
            if (eLast == BUTTON_UNKNOWN ||
                !DoesKeySrcMatchLastButton(pTranslator, pAlpha, pFill, &eLast, bLeft, bFillLeft))
            {
                pAlpha->SetLastButtonSrc(eButton);
                pFill->SetLastButtonSrc(eButton);
            }
            if (bUpdatePanel)
                eRet = owner.UpdatePanelWithLogicBtn(eObj, pAlpha, eButton, eOn, bTurn);
            continue;
        }
        owner.SetButtonToOffState(eObj, pAlpha, eButton, rule.bLinearAlphaOffSends, false);
        owner.SetButtonToOffState(eObj, pFill, eButton, bUpdatePanel, rule.bLinearFillOffForced);
    }
    return eRet;
}
