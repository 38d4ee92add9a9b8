/*
 * Free helpers that compare a bus row's current source selection with the element the
 * BusTranslator gives for each button, and derive from that which button stands for the selection.
 * SideToUse picks the left or right translator side for a button, and the matching and toggle
 * functions build on it. The toggle functions use the bus's shift lamp and page range to report
 * whether the selection's button is hidden on the panel. Other helpers copy a source or matte
 * component into a bus, or freeze the selected crosspoint.
 */
#include "ctrlpanel/BusMatching.h"

#include <utility>

#include "card/FrameModelSeam.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "root/FrameSettings.h"

namespace
{
// This is true only for a frame input whose source type, crosspoint, test pattern, matte source,
// three matte components and bucket all equal the given ones. Any other input type never matches.
bool SameSource(const CtrlBusElement& e, SrcType eType, XPTInput eInput, int iY, int iCb, int iCr,
                eTestPattern ePattern, MatteColorSrc eMatte, UINT8 uiBucket)
{
    const sFrameInputStruct& s = e.sFrameInputInfo;
    return e.eInputType == BT_FRAME_INPUT && s.eSrcType == eType && s.eInputNum == eInput &&
           s.eTestPatt == ePattern && s.eMatteSrc == eMatte && s.m_MatteY == iY && s.m_MatteCb == iCb &&
           s.m_MatteCr == iCr && s.uiSrcBucket == uiBucket;
}

using MapRead = int (BusTranslator::*)(int, CtrlBusElement*, bool) const;

// The side defaults to left, and only a mixer panel with index 1 and ME lock mode On can switch to
// right. The left element is read first, and the right side is chosen only if both it and the
// right element are frame inputs. The code of the last read is returned, so a failing read keeps
// the left side but reports its error.
tag_eSysErrors SideToUse(BusTranslator* pTranslator, MapRead read, ePanelType ePanel, UINT8 uiPanelIndex,
                         int iButton, bool* pbLeft)
{
    if (pbLeft)
        *pbLeft = true;
    if (ePanel != MIXER_PANEL || uiPanelIndex != 1)
        return eERR_OK;
    FrameSettings* pSettings = GetFrameSettings();
    if (!pSettings)
        return eERR_POINTER_INVALID;
    Mode eLock = Mode_Off;
    {
        FrameModelLock model; // the links write the mirror under it
        eLock = pSettings->GetMELockMode();
    }
    // With the lock off or no translator, the default left side stands and success is reported.
    if (eLock != Mode_On || !pTranslator)
        return eERR_OK;
    CtrlBusElement element;
    int iResult = (pTranslator->*read)(iButton, &element, true);
    if (iResult == eERR_OK && element.eInputType == BT_FRAME_INPUT)
    {
        iResult = (pTranslator->*read)(iButton, &element, false);
        if (iResult == eERR_OK && element.eInputType == BT_FRAME_INPUT && pbLeft)
            *pbLeft = false;
    }
    return static_cast<tag_eSysErrors>(iResult);
}

// The button's element (on the side chosen for the row) equals the row's selection.
bool StandsForSelection(BusTranslator& translator, BusStateBaseVirtual& bus, ePanelType ePanel, UINT8 uiPanelIndex,
                        int iButton)
{
    bool bLeft = true;
    // Any error from the side check is ignored. SideToUse sets bLeft to true first, so a failure
    // leaves the left side in use.
    DetermineSideToUse(&translator, ePanel, uiPanelIndex, iButton, &bLeft);
    CtrlBusElement element;
    return translator.GetInputInfo(iButton, &element, bLeft) == eERR_OK && element == bus.GetSrcInfo();
}

// This works like StandsForSelection, but it always reads the left side and makes no lock check.
bool StandsForSelectionLeft(BusTranslator& translator, BusStateBaseVirtual& bus, int iButton)
{
    CtrlBusElement element;
    return translator.GetInputInfo(iButton, &element, true) == eERR_OK && element == bus.GetSrcInfo();
}

// Any error from the bus counts as not visible, including the hidden-page code.
bool Visible(BusStateBaseVirtual& bus, int iButton)
{
    return bus.BusButtonIsCurrentlyVisible(static_cast<eButtonNumIdxType>(iButton)) == eERR_OK;
}

// The first and one past the last button of the shown (or the hidden) page.
std::pair<int, int> PageRange(BusStateBaseVirtual& bus, bool bSecond)
{
    // With shift start 10 and offset 8, the first page is [0, 18) and the second is [18, 26). The
    // first page always begins at button 0.
    const int s = bus.GetShiftStartBusButton();
    const int o = bus.GetShiftOffset();
    return bSecond ? std::pair{s + o, s + 2 * o} : std::pair{0, s + o};
}
} // namespace

void UpdateBusSourceMatte(eFrameListenerEvent eEvent, BusStateBaseVirtual* pBus, int iValue)
{
    if (!pBus)
        return;
    // Only the low 16 bits are kept, so 0x12345 becomes 0x2345.
    const UINT16 uiValue = static_cast<UINT16>(iValue & 0xFFFF);
    switch (eEvent)
    {
    case SOURCE_MATTE_Y:
        pBus->SetSrcMatteY(uiValue);
        break;
    case SOURCE_MATTE_CB:
        pBus->SetSrcMatteCb(uiValue);
        break;
    case SOURCE_MATTE_CR:
        pBus->SetSrcMatteCr(uiValue);
        break;
    // Any other event leaves the bus untouched.
    default:
        break;
    }
}

bool MatchWithCurrentBusData(BusStateBaseVirtual* pBus, SrcType eType, XPTInput eInput, int iY, int iCb, int iCr,
                             eTestPattern ePattern, MatteColorSrc eMatte, UINT8 uiBucket)
{
    // This compares the resolved selection. The Raw variant below applies the same rules to
    // GetRawSrcInfo instead.
    return pBus && SameSource(pBus->GetSrcInfo(), eType, eInput, iY, iCb, iCr, ePattern, eMatte, uiBucket);
}

bool MatchWithCurrentRawBusData(BusStateBaseVirtual* pBus, SrcType eType, XPTInput eInput, int iY, int iCb, int iCr,
                                eTestPattern ePattern, MatteColorSrc eMatte, UINT8 uiBucket)
{
    return pBus && SameSource(pBus->GetRawSrcInfo(), eType, eInput, iY, iCb, iCr, ePattern, eMatte, uiBucket);
}

tag_eSysErrors CopyAllDataToBusStateBase(BusStateBaseVirtual* pBus, SrcType eType, XPTInput eInput, UINT16 uiY,
                                         UINT16 uiCb, UINT16 uiCr, eTestPattern ePattern, MatteColorSrc eMatte,
                                         UINT8 uiBucket)
{
    // A null bus is not an error: nothing is written and success is returned.
    if (!pBus)
        return eERR_OK;
    pBus->SetSrcType(eType);
    pBus->SetSrcXPTInput(eInput);
    pBus->SetSrcMatteY(uiY);
    pBus->SetSrcMatteCb(uiCb);
    pBus->SetSrcMatteCr(uiCr);
    pBus->SetSrcTestPattern(ePattern);
    pBus->SetMatteSrc(eMatte);
    pBus->SetSrcBucket(uiBucket);
    return eERR_OK;
}

tag_eSysErrors DetermineSideToUse(BusTranslator* pTranslator, ePanelType ePanel, UINT8 uiPanelIndex, int iButton,
                                  bool* pbLeft)
{
    // Both Determine functions share SideToUse. They differ only in which translator read decides
    // the side: the regular input or the linear-key fill.
    return SideToUse(pTranslator, &BusTranslator::GetInputInfo, ePanel, uiPanelIndex, iButton, pbLeft);
}

tag_eSysErrors DetermineLinearKeyFillSideToUse(BusTranslator* pTranslator, ePanelType ePanel, UINT8 uiPanelIndex,
                                               int iButton, bool* pbLeft)
{
    return SideToUse(pTranslator, &BusTranslator::GetLinearKeyFillInputInfo, ePanel, uiPanelIndex, iButton, pbLeft);
}

bool DoesRegularSrcMatchLastButton(BusTranslator* pTranslator, BusStateBaseVirtual* pBus,
                                   eButtonNumIdxType* peLastButton, bool bIsLeft)
{
    if (!pTranslator || !pBus || !peLastButton)
        return false;
    *peLastButton = pBus->GetLastButtonSrc();
    if (*peLastButton == BUTTON_UNKNOWN)
        return false;
    CtrlBusElement element;
    return pTranslator->GetInputInfo(*peLastButton, &element, bIsLeft) == eERR_OK && element == pBus->GetSrcInfo();
}

bool DoesKeySrcMatchLastButton(BusTranslator* pTranslator, BusStateBaseVirtual* pAlphaBus,
                               BusStateBaseVirtual* pFillBus, eButtonNumIdxType* peLastButton, bool bIsLeft,
                               bool bLinearKeyFillIsLeft)
{
    if (!pTranslator || !pAlphaBus || !pFillBus || !peLastButton)
        return false;
    *peLastButton = pAlphaBus->GetLastButtonSrc();
    if (*peLastButton == BUTTON_UNKNOWN)
        return false;
    CtrlBusElement cut;
    CtrlBusElement fill;
    // Both reads must succeed, each on its own side, and then the alpha and fill buses must both
    // match for the result to be true.
    if (pTranslator->GetInputInfo(*peLastButton, &cut, bIsLeft) != eERR_OK ||
        pTranslator->GetLinearKeyFillInputInfo(*peLastButton, &fill, bLinearKeyFillIsLeft) != eERR_OK)
        return false;
    return pAlphaBus->GetSrcInfo() == cut && pFillBus->GetSrcInfo() == fill;
}

bool NeedToUpdateLastButton(BusTranslator* pTranslator, eButtonNumIdxType eButton, BusStateBaseVirtual* pBus,
                            bool bIsLeft)
{
    // False means there is nothing to update: bad pointers, an unknown button or a failed read.
    // Otherwise the result is true when the button's element differs from the current selection.
    if (!pTranslator || !pBus || eButton == BUTTON_UNKNOWN)
        return false;
    CtrlBusElement element;
    if (pTranslator->GetInputInfo(eButton, &element, bIsLeft) != eERR_OK)
        return false;
    return element != pBus->GetSrcInfo();
}

void HandleBusSourceFreeze(BusStateBaseVirtual* pBus, bool bFreeze)
{
    Frame* pFrame = GetFrame();
    if (!pFrame || !pBus)
        return;
    eButtonNumIdxType eButton = BUTTON_UNKNOWN;
    eLEDValue eValue = BUTTON_OFF;
    // This acts only when a row button shows a selection lamp and that same button is held down.
    if (pBus->GetFirstOnOrRedLogicButton(&eButton, &eValue) != eERR_OK)
        return;
    eButtonState eState = BUTTON_RELEASED;
    if (pBus->GetBusBtnPushState(eButton, &eState) != eERR_OK || eState != BUTTON_PRESSED)
        return;
    const CtrlBusElement selection = pBus->GetSrcInfo();
    // Only a frame input of type SrcType_XPTInput is frozen; every other selection is skipped.
    if (selection.eInputType != BT_FRAME_INPUT || selection.sFrameInputInfo.eSrcType != SrcType_XPTInput)
        return;
    pFrame->SetFreezeSource(selection.sFrameInputInfo.eInputNum, bFreeze, false);
}

bool GetToggleVisible(bool bUpdatePanel, BusStateBaseVirtual* pBus, ePanelType ePanel, UINT8 uiPanelIndex)
{
    BusTranslator* pTranslator = GetBusTranslator();
    eLEDValue eShift = BUTTON_OFF;
    // Any missing piece, or a bus that refuses the shift read, gives true.
    if (!pBus || !bUpdatePanel || !pTranslator || pBus->GetShiftBtnValue(&eShift) != eERR_OK)
        return true;
    bool bToggle = true;
    const eButtonNumIdxType eLast = pBus->GetLastButtonSrc();
    // The last-pressed button is tried first, and the page is scanned only if it does not stand
    // for the selection.
    if (eLast != BUTTON_UNKNOWN && StandsForSelection(*pTranslator, *pBus, ePanel, uiPanelIndex, eLast))
    {
        if (Visible(*pBus, eLast))
            bToggle = false;
    }
    else
    {
        // Shift ON picks the second page. Each matching visible button clears the flag, and the
        // scan stops at the first matching hidden one, so an earlier visible match still gives
        // false.
        const auto [iFirst, iEnd] = PageRange(*pBus, eShift == BUTTON_ON);
        for (int b = iFirst; b < iEnd; ++b)
        {
            if (!StandsForSelection(*pTranslator, *pBus, ePanel, uiPanelIndex, b))
                continue;
            if (!Visible(*pBus, b))
                break;
            bToggle = false;
        }
    }
    // On half-mixer and aux panels, a visible ME1 or ME1-shift key that stands for the selection
    // also clears the flag.
    if (bToggle && pBus->CheckME1AndME1Shift())
        for (int b : {BUTTON_ME1, BUTTON_ME1_SHIFT})
            if (StandsForSelection(*pTranslator, *pBus, ePanel, uiPanelIndex, b) && Visible(*pBus, b))
                bToggle = false;
    return bToggle;
}

bool GetKeyToggleVisible(bool bUpdatePanel, BusStateBaseVirtual* pCutBus, BusStateBaseVirtual* pFillBus,
                         ePanelType ePanel, UINT8 uiPanelIndex)
{
    BusTranslator* pTranslator = GetBusTranslator();
    eLEDValue eShift = BUTTON_OFF;
    // Shift is read from the fill bus, and the fill bus's page range drives the scan.
    if (!pCutBus || !pFillBus || !bUpdatePanel || !pTranslator || pFillBus->GetShiftBtnValue(&eShift) != eERR_OK)
        return true;
    const auto [iFirst, iEnd] = PageRange(*pFillBus, eShift == BUTTON_ON);
    for (int b = iFirst; b < iEnd; ++b)
    {
        bool bCutLeft = true;
        bool bFillLeft = true;
        // Sides are worked out per button, because the lock rule in SideToUse reads that button's
        // own elements.
        DetermineSideToUse(pTranslator, ePanel, uiPanelIndex, b, &bCutLeft);
        DetermineLinearKeyFillSideToUse(pTranslator, ePanel, uiPanelIndex, b, &bFillLeft);
        CtrlBusElement cut;
        CtrlBusElement fill;
        if (pTranslator->GetInputInfo(b, &cut, bCutLeft) != eERR_OK ||
            pTranslator->GetLinearKeyFillInputInfo(b, &fill, bFillLeft) != eERR_OK)
            continue;
        // The first button whose cut or fill element matches decides the result. The result is
        // true when that button is hidden on the cut bus.
        if (pCutBus->GetSrcInfo() == cut || pFillBus->GetSrcInfo() == fill)
            return !Visible(*pCutBus, b);
    }
    return true;
}

// The panel type and index are unused here, and every comparison uses the left side. eTarget
// receives the matched button, or BUTTON_UNKNOWN if nothing matches.
bool GetToggleVisible2(BusStateBaseVirtual* pBus, ePanelType, UINT8, eButtonNumIdxType& eTarget)
{
    BusTranslator* pTranslator = GetBusTranslator();
    eLEDValue eShift = BUTTON_OFF;
    if (!pBus || !pTranslator || pBus->GetShiftBtnValue(&eShift) != eERR_OK)
        return true;
    const eButtonNumIdxType eLast = pBus->GetLastButtonSrc();
    if (eLast != BUTTON_UNKNOWN && StandsForSelectionLeft(*pTranslator, *pBus, eLast))
    {
        eTarget = eLast;
        // A matching last button decides at once: the result is true only when that button is
        // hidden.
        return !Visible(*pBus, eLast);
    }
    const bool bShifted = eShift == BUTTON_ON;
    // The shown page first, each with the ME1 key that shares its page.
    const struct
    {
        bool bSecond;
        eButtonNumIdxType eExtra;
    } ranges[] = {{bShifted, bShifted ? BUTTON_ME1_SHIFT : BUTTON_ME1},
                  {!bShifted, bShifted ? BUTTON_ME1 : BUTTON_ME1_SHIFT}};
    for (size_t r = 0; r < std::size(ranges); ++r)
    {
        const auto [iFirst, iEnd] = PageRange(*pBus, ranges[r].bSecond);
        for (int b = iFirst; b < iEnd; ++b)
            if (StandsForSelectionLeft(*pTranslator, *pBus, b))
            {
                eTarget = static_cast<eButtonNumIdxType>(b);
                // r is 0 for the shown page, so true means the match was found only on the hidden
                // page. Unshifted, for example, the buttons in [0, s+o) and then BUTTON_ME1 are
                // searched first.
                return r != 0;
            }
        // The ME1 key is tried after its page's buttons, and only where CheckME1AndME1Shift holds.
        if (pBus->CheckME1AndME1Shift() && StandsForSelectionLeft(*pTranslator, *pBus, ranges[r].eExtra))
        {
            eTarget = ranges[r].eExtra;
            return r != 0;
        }
    }
    // No button on either page stands for the selection, so the result is true with no target.
    eTarget = BUTTON_UNKNOWN;
    return true;
}
