// The aux section's construction, its keys (input, output, shift, ASSIGN and
// its hold), the routes to the frame, map mode, the getters and the remote
// panels' routes.
#include "ctrlpanel/AuxPanel.h"

#include <algorithm>
#include <cstring>

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/OperatorStep.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/ButtonLamps.h"
#include "elements/PanelQueries.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "source/SrcBucketNumbering.h"
#include "source/SrcBuckets.h"
#include "touchscreen/GuiControl.h"
#include "xml/FrameXMLData.h"

namespace
{
// Every row of the section is built here with the same fixed arguments (BUTTON_BLACK, AUX_PANEL,
// the all-amber colour and false). Only the key count, shift offset and shift start differ: output
// and map rows use kOutputs with BUTTON_BLACK, and input rows use kInputButtons with BUTTON_1.
std::unique_ptr<BusStateBase> MakeRow(UINT8 uiButtons, UINT16 uiShiftOffset, eButtonNumIdxType eShiftStart,
                                      int iInstance)
{
    // The instance is narrowed to UINT8, so it must lie in 0 to 255 for rows of different
    // instances to stay distinct.
    return std::make_unique<BusStateBase>(uiButtons, uiShiftOffset, BUTTON_BLACK, eShiftStart, AUX_PANEL,
                                          static_cast<UINT8>(iInstance), BUTTON_ALL_AMBER_COLOR, false);
}

// Only BT_FRAME_INPUT elements are ever routed to the frame. SendInputButtonPush returns eERR_OK
// for any other kind without routing, and SendRemoteAuxInputChange returns eERR_FAILED for them.
bool IsFrameInput(const CtrlBusElement& e) { return e.eInputType == BT_FRAME_INPUT; }

// A frame source whose every field the frame can take: a known type, a
// crosspoint of the router, a bucket of the table, a known test pattern and
// matte source.
bool SourceInRange(const sFrameInputStruct& s)
{
    // The type test treats SrcType_XPTInput to SrcType_Bucket as one contiguous range of known
    // types. A value outside it fails before any other field is read.
    if (s.eSrcType < SrcType_XPTInput || s.eSrcType > SrcType_Bucket)
        return false;
    // Each field test applies only to the type that uses that field. A bucket source, for example,
    // passes whatever its eInputNum holds.
    if (s.eSrcType == SrcType_XPTInput && InRangeCrossPointInput(s.eInputNum) != eERR_OK)
        return false;
    if (s.eSrcType == SrcType_Bucket && s.uiSrcBucket >= kNumSrcBuckets)
        return false;
    // kTestPatternCount is an exclusive bound, so a pattern equal to it is refused.
    if (s.eSrcType == SrcType_TestPattern && (s.eTestPatt < 0 || s.eTestPatt >= kTestPatternCount))
        return false;
    // The matte source is checked for every source type, with both ends of the range inclusive.
    return s.eMatteSrc >= Color_UseLocal && s.eMatteSrc <= Color_UseBucket3;
}
} // namespace

// When the frame-communication mutex exists, it is held from here until the end of construction.
// Without one, construction runs unlocked.
AuxPanel::AuxPanel(UINT8 uiInstance, HoldClock* pClock)
{
    m_MutexPtr = GetFrameCommMutex();
    // A local copy of the pointer is kept so that the lock and the release always use the same
    // mutex.
    GenericMUTEX* pMutex = m_MutexPtr;
    if (pMutex)
        pMutex->getMutex();
    m_iInstanceNum = uiInstance;
    if (SystemVars* pVars = GetSystemVars())
        m_bShiftBtnLatched = pVars->GetShiftLatching();
    m_OutputSelected.fill(false);
    // Output 0 starts selected. InitFirstAvailOutput, called below, then also marks and lights the
    // first assigned output.
    m_OutputSelected[0] = true;
    m_OutBus = MakeRow(kOutputs, kOutputShiftOffset, BUTTON_BLACK, m_iInstanceNum);
    // The map row has the same shape as the output row. This lets SetShiftBtnValue keep both rows
    // on the same shift page.
    m_MapBus = MakeRow(kOutputs, kOutputShiftOffset, BUTTON_BLACK, m_iInstanceNum);
    // Every map key starts dim.
    for (int b = 0; b < kOutputs; ++b)
        m_MapBus->SetBtnLogicValue(static_cast<eButtonNumIdxType>(b), BUTTON_DIM);
    // The hold timer is made with AUX_ASSIGN_BUTTON and this section. That is the type
    // ButtonHeldEvent sends to AssignButtonHeld, and the timer must be stopped before the section
    // goes, as the destructor does.
    m_pAssignTimerThread = std::make_unique<PanelTimer>(kPanelHoldMS, AUX_PANEL, uiInstance, AUX_ASSIGN_BUTTON, 0,
                                                        this, pClock);
    // There is one input row per aux output, and GetInputRow indexes these rows by output number.
    for (auto& pRow : m_pBusElements)
        pRow = MakeRow(kInputButtons, kInputShiftOffset, BUTTON_1, m_iInstanceNum);
    // The output keys are cleared before the first available output is lit, so that lamp is the
    // last one set.
    ClearOUTPUTButtonState();
    InitFirstAvailOutput(false);
    if (pMutex)
        pMutex->releaseMutex();
}

AuxPanel::~AuxPanel()
{
    // No change reaches it once it starts to go.
    WithdrawFromSubjects();
    // The timer's tick takes the hardware mutex and the section's flags: it
    // is ended (and joined) before anything it uses goes.
    if (m_pAssignTimerThread)
        m_pAssignTimerThread->Stop();
}

// Scans only the first kOutputKeys outputs for the first assigned one. With no translator, or no
// assigned output, the choice falls back to 0. For example, if outputs 0 and 1 are unassigned and
// 2 is assigned, output 2 is marked and its key set to BUTTON_ON. Other selections are not cleared
// here.
void AuxPanel::InitFirstAvailOutput(bool bUpdateGUI)
{
    // Methods that hold this lock call others that take it again, such as ToggleShiftButton
    // calling SetShiftBtnValue and ChangeBusMapMode calling ReleaseAllOutputKeys. m_StateMutex
    // must therefore allow re-entry from the same thread.
    StateLock state(m_StateMutex);
    BusTranslator* pTranslator = GetBusTranslator();
    int iFirst = 0;
    if (!pTranslator)
        ErrorPrintf("AuxPanel::InitFirstAvailOutput(): BusTranslator NULL");
    else
        for (int n = 0; n < kOutputKeys; ++n)
            if (pTranslator->IsAuxOutputAssigned(n))
            {
                iFirst = n;
                break;
            }
    m_OutputSelected[static_cast<size_t>(iFirst)] = true;
    m_OutBus->SetBtnLogicValue(static_cast<eButtonNumIdxType>(iFirst), BUTTON_ON);
    // The constructor passes false, so no GUI update happens during construction.
    if (bUpdateGUI)
        UpdateGUI_OutSelected();
}

// --- terms --------------------------------------------------------------------------------------------

bool AuxPanel::MultiSelect() const
{
    // The mode is read on every call rather than cached. Without system variables it is
    // single-select.
    SystemVars* pVars = GetSystemVars();
    return pVars && pVars->GetAUXMultiSelectMode();
}

// An output is routable only when it is in range, the translator returns its info, it is assigned,
// and CardAvailable accepts it. Every route and lamp decision below goes through this test.
bool AuxPanel::OutputValid(int iOutput)
{
    BusTranslator* pTranslator = GetBusTranslator();
    if (!pTranslator || InRangeAuxOutputButtonIdx(iOutput) != eERR_OK)
        return false;
    CtrlAuxOutElement element;
    return pTranslator->GetAuxOutInfo(iOutput, &element) == eERR_OK && element.IsAssigned() && CardAvailable(element);
}

// Valid outputs rest dim and invalid outputs rest off, so an unusable key shows no light.
eLEDValue AuxPanel::GetOutputButtonOffState(int iOutput) { return OutputValid(iOutput) ? BUTTON_DIM : BUTTON_OFF; }

// Returns the lowest index that is both selected and valid, or -1. GetInputRow turns -1 into
// nullptr, so input-side calls then find no row.
int AuxPanel::GetFirstValidSelectedAuxDestIndex()
{
    StateLock state(m_StateMutex);
    if (!GetBusTranslator())
    {
        ErrorPrintf("AuxPanel::GetFirstValidSelectedAuxDestIndex(): Button Unknown\n");
        return -1;
    }
    for (int n = 0; n < kOutputs; ++n)
        if (m_OutputSelected[static_cast<size_t>(n)] && OutputValid(n))
            return n;
    return -1;
}

tag_eSysErrors AuxPanel::InRangeAuxInputButtonIdx(int iButton)
{
    return iButton >= 0 && iButton < kInputButtons ? eERR_OK : eERR_OUT_OF_RANGE;
}

tag_eSysErrors AuxPanel::InRangeAuxOutputButtonIdx(int iButton)
{
    return iButton >= 0 && iButton < kOutputs ? eERR_OK : eERR_OUT_OF_RANGE;
}

// Input rows are indexed by output, not by input key. Any out-of-range index, -1 included, gives
// nullptr.
BusStateBase* AuxPanel::GetInputRow(int iOutput)
{
    return InRangeAuxOutputButtonIdx(iOutput) == eERR_OK ? m_pBusElements[static_cast<size_t>(iOutput)].get()
                                                         : nullptr;
}

// All input-side objects resolve to the input row of the first valid selected output. With no such
// output they get nullptr, and callers report eERR_OUT_OF_RANGE.
BusStateBase* AuxPanel::GetBus(eAUXObj eObj)
{
    StateLock state(m_StateMutex);
    switch (eObj)
    {
    case AUX_IN_BTN:
    case AUX_ME_PGM_BTN:
    case AUX_PGM_BTN:
    case AUX_ASSIGN_BTN:
    case AUX_IN_SHIFT_BTN: return GetInputRow(GetFirstValidSelectedAuxDestIndex());
    case AUX_OUT_BTN:
    case AUX_OUT_SHIFT_BTN: return ShownOutputRow();
    default: return nullptr;
    }
}

// --- keys ------------------------------------------------------------------------------------------------

tag_eSysErrors AuxPanel::ButtonEvent(eAUXObj eObj, eButtonState eState, int iInstance)
{
    StateLock state(m_StateMutex);
    // On a big controller the press is logged and reported as eERR_OK without changing any state.
    if (IsThisABigController())
    {
        LogLargePanelWarning("ButtonEvent");
        DebugPrintf("AUX BIG CONTROLLER BUTTON PUSH NOT YET BUILT");
        return eERR_OK;
    }
    // The check relies on AUX_IN_BTN to AUX_OUT_SHIFT_BTN being one contiguous range. Only press
    // and release states pass.
    if (eObj < AUX_IN_BTN || eObj > AUX_OUT_SHIFT_BTN || (eState != BUTTON_PRESSED && eState != BUTTON_RELEASED))
    {
        ErrorPrintf("Out of Range");
        return eERR_OUT_OF_RANGE;
    }
    switch (eObj)
    {
    case AUX_IN_BTN:
    case AUX_ME_PGM_BTN:
    case AUX_PGM_BTN:
    case AUX_ASSIGN_BTN: return UpdateInputButtonPush(eObj, iInstance, eState);
    case AUX_IN_SHIFT_BTN:
    case AUX_OUT_SHIFT_BTN:
    {
        // A press always toggles shift. A release toggles it back only when shift is not latched
        // and the key is lit, which gives a momentary shift: pressed, it goes ON, and on release
        // it reads ON and returns to DIM.
        if (eState == BUTTON_PRESSED)
            return ToggleShiftButton(eObj);
        eLEDValue eValue = BUTTON_DIM;
        if (!m_bShiftBtnLatched && GetShiftBtnValue(eObj, &eValue) == eERR_OK && eValue != BUTTON_DIM)
            return ToggleShiftButton(eObj);
        return eERR_OK;
    }
    case AUX_OUT_BTN:
    {
        eButtonNumIdxType eOutput = BUTTON_UNKNOWN;
        // A key for an invalid output passes only in map mode, so an unassigned output can still
        // be mapped. Otherwise the press is dropped and the filter's eERR_OK is returned.
        const tag_eSysErrors eRet = m_OutBus->FilterHwtoLogicalBtn(static_cast<eButtonNumIdxType>(iInstance), &eOutput);
        if (eRet == eERR_OK && (OutputValid(eOutput) || m_eCurrentAuxInputBusMode == SHOW_MAP_MODE))
            return UpdateOutputButtonPush(AUX_OUT_BTN, iInstance, eState, true);
        return eRet;
    }
    default: ErrorPrintf("Out of Range"); return eERR_OUT_OF_RANGE;
    }
}

tag_eSysErrors AuxPanel::UpdateInputButtonPush(eAUXObj eObj, int iKey, eButtonState eState)
{
    eButtonNumIdxType eKey = BUTTON_UNKNOWN;
    switch (eObj)
    {
    // Accepted keys run from 0 to kInputShiftOffset inclusive.
    case AUX_IN_BTN:
        // The input bus has key 0 (black) and the ten source keys.
        if (iKey < BUTTON_BLACK || iKey > static_cast<int>(kInputShiftOffset))
            return eERR_OUT_OF_RANGE;
        eKey = static_cast<eButtonNumIdxType>(iKey);
        break;
    case AUX_ME_PGM_BTN:
        // ME key 0 becomes the ME1 shift key while the input shift is ON. Key 1 is always ME2, and
        // any other key is refused.
        if (iKey == 0)
        {
            eLEDValue eShift = BUTTON_DIM;
            if (GetShiftBtnValue(AUX_IN_SHIFT_BTN, &eShift) != eERR_OK)
                return eERR_OUT_OF_RANGE;
            eKey = eShift == BUTTON_ON ? BUTTON_ME1_SHIFT : BUTTON_ME1;
        }
        else if (iKey == 1)
            eKey = BUTTON_ME2;
        else
            return eERR_OUT_OF_RANGE;
        break;
    case AUX_PGM_BTN: eKey = BUTTON_PRGM; break;
    case AUX_ASSIGN_BTN: eKey = BUTTON_ASSIGN; break;
    default: return eERR_OUT_OF_RANGE;
    }
    tag_eSysErrors eRet = eERR_OK;
    // A press resets the hold flags. If the timer is still counting, it is only told to restart.
    // Otherwise it is joined if it is finishing, cleared and started, so every press gets a fresh
    // hold measurement.
    if (eObj == AUX_ASSIGN_BTN && eState == BUTTON_PRESSED)
    {
        GenericMutexLock shortcut(m_ShortcutMutex);
        m_bAssignBtnHeld = false;
        m_bIgnoreAssignTimer = false;
        if (m_pAssignTimerThread->isRunning() && !m_pAssignTimerThread->GetDone())
            m_bRestartAssignTimer = true;
        else
        {
            // A timer whose last tick has run is only ending: it is joined
            // and started again, or this press would never be measured.
            if (m_pAssignTimerThread->isRunning())
                m_pAssignTimerThread->wait();
            m_bRestartAssignTimer = false;
            m_pAssignTimerThread->SetDone(false);
            m_pAssignTimerThread->start();
        }
    }
    else if (eObj == AUX_ASSIGN_BTN)
    {
        // A release sets the ignore flag so a later tick opens no menu. It routes ASSIGN as an
        // input key only when no hold was recorded: a short tap routes, and a hold past
        // kPanelHoldMS only opens the menu.
        bool bHeld = false;
        {
            GenericMutexLock shortcut(m_ShortcutMutex);
            m_bIgnoreAssignTimer = true;
            m_bRestartAssignTimer = false;
            bHeld = m_bAssignBtnHeld;
        }
        // The held flag is read under the shortcut lock but used after it is released, so the
        // timer thread is not blocked while the route is sent.
        if (!bHeld)
            eRet = SendInputButtonPush(eObj, eKey, eState);
    }
    else if (eState == BUTTON_PRESSED)
        eRet = SendInputButtonPush(eObj, eKey, eState);
    // Input keys other than ASSIGN act only on press, and their release just records the push
    // state. The state is recorded only when the send result is not negative, so a refused third
    // key is not remembered as held.
    BusStateBase* pRow = GetBus(eObj);
    eButtonNumIdxType eLogical = BUTTON_UNKNOWN;
    if (eRet >= 0 && pRow && pRow->FilterHwtoLogicalBtn(eKey, &eLogical) == eERR_OK)
        pRow->SetBusBtnPushState(eLogical, eState);
    return eRet;
}

tag_eSysErrors AuxPanel::SendInputButtonPush(eAUXObj eObj, eButtonNumIdxType eKey, eButtonState eState)
{
    BusStateBase* pRow = GetBus(eObj);
    BusTranslator* pTranslator = GetBusTranslator();
    if (!pRow || !pTranslator)
        return eERR_OUT_OF_RANGE;
    // The key being handled is recorded only after this check, so the count covers keys already
    // held. With two held, a third press is refused.
    const UINT8 uiHeld = pRow->GetButtonPushStateCount(eState);
    if (eState == BUTTON_PRESSED && uiHeld >= 2)
    {
        DebugPrintf("Aux Input push ignored %d", uiHeld);
        return eERR_MULTIPLE_BUTTONS_USED;
    }
    eButtonNumIdxType eButton = BUTTON_UNKNOWN;
    tag_eSysErrors eRet = pRow->FilterHwtoLogicalBtn(eKey, &eButton);
    if (eRet != eERR_OK)
        return eRet;
    CtrlBusElement element;
    eRet = static_cast<tag_eSysErrors>(pTranslator->GetInputInfo(eButton, &element, true));
    if (eRet != eERR_OK)
    {
        ErrorPrintf("AUX:GetInputInfo %d", eRet);
        return eRet;
    }
    // The last button is recorded before the frame-input test, so non-frame sources are remembered
    // too, even though they are never routed.
    pRow->SetLastButtonSrc(eButton);
    if (!IsFrameInput(element))
        return eERR_OK;
    return RouteToSelectedOutputs(element.sFrameInputInfo, eButton);
}

// Collects one route per selected valid output into a single XML document and sends it in one
// call. A failed route does not stop the others or the send, and only the last failure is kept. A
// send failure is returned first, then a route failure, then the lamp update's result.
tag_eSysErrors AuxPanel::RouteToSelectedOutputs(const sFrameInputStruct& source, eButtonNumIdxType eButton)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    eSysErrors eErr = eERR_OK;
    // The document starts empty. A negative construction error ends the call before any route is
    // added.
    FrameXMLData document(nullptr, &eErr);
    if (eErr < 0)
        return static_cast<tag_eSysErrors>(eErr);
    int iFirst = -1;
    tag_eSysErrors eFailed = eERR_OK;
    for (int n = 0; n < kOutputs; ++n)
    {
        if (!m_OutputSelected[static_cast<size_t>(n)] || !OutputValid(n))
            continue;
        const tag_eSysErrors eRet =
            SendRouteToFrame(static_cast<eButtonNumIdxType>(n), source, eButton, true, true, &document);
        if (eRet < 0)
            eFailed = eRet;
        if (iFirst < 0)
            iFirst = n;
    }
    // The document is sent even when no output was routed.
    const tag_eSysErrors eSent = static_cast<tag_eSysErrors>(pFrame->SendXMLData(&document, true, 11000));
    if (eSent < 0)
    {
        ErrorPrintf("AUX:SendRouteToFrame %d", eSent);
        return eSent;
    }
    // Lamps follow the lowest routed output. With none routed, this step is skipped and counts as
    // success.
    const tag_eSysErrors eLamps = iFirst >= 0 ? UpdateInputBus(static_cast<short>(iFirst)) : eERR_OK;
    return eFailed < 0 ? eFailed : eLamps;
}

tag_eSysErrors AuxPanel::SendRouteToFrame(eButtonNumIdxType eOutput, sFrameInputStruct sSource,
                                          eButtonNumIdxType eLastButton, bool bSendToFrame, bool bProcessInt,
                                          FrameXMLData* pXMLData)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    // The last button is recorded only after SetAUXSource succeeds, so a refused route leaves the
    // previous last button. The same pXMLData, or nullptr from the remote path, goes to both
    // calls.
    const tag_eSysErrors eRet =
        static_cast<tag_eSysErrors>(pFrame->SetAUXSource(eOutput, sSource, true, bSendToFrame, bProcessInt, pXMLData));
    if (eRet >= 0)
        pFrame->SetAUXLastBtn(eOutput, eLastButton, pXMLData);
    return eRet;
}

tag_eSysErrors AuxPanel::ButtonHeldEvent(ePanelHoldBtnType eType, UINT8 uiBtnInst)
{
    // The OperatorStep lives for the whole handling of the tick.
    OperatorStep step;
    if (eType == AUX_ASSIGN_BUTTON)
        AssignButtonHeld();
    else
        DebugPrintf("AuxPanel::ButtonHeldEvent %d %d", eType, uiBtnInst);
    return eERR_OK;
}

// Each timer tick ends in one of three ways. If a restart is pending, the timer is marked not done
// and no other flag changes. If ASSIGN was not yet released, the hold is recorded and the menu
// shown. If it was released, the timer is only marked done. For example, press then release before
// the tick: the release routes, and the tick then just finishes.
void AuxPanel::AssignButtonHeld()
{
    bool bShow = false;
    {
        GenericMutexLock shortcut(m_ShortcutMutex);
        if (m_bRestartAssignTimer)
        {
            // ASSIGN was pressed again while the timer ran: the hold is
            // measured again from this tick.
            m_bRestartAssignTimer = false;
            m_pAssignTimerThread->SetDone(false);
            return;
        }
        if (!m_bIgnoreAssignTimer)
        {
            m_bAssignBtnHeld = true;
            bShow = true;
        }
        m_pAssignTimerThread->SetDone(true);
    }
    // The menu is opened with the flags already recorded, outside their lock.
    if (IGuiControlInterface* pGui = bShow ? GetGUIControl() : nullptr)
        pGui->ShowMenu(menuScreens[32], QStringList{QStringLiteral("Assign")});
}

tag_eSysErrors AuxPanel::UpdateOutputButtonPush(eAUXObj eObj, int iKey, eButtonState eState, bool bFilter)
{
    if (eObj != AUX_OUT_BTN)
    {
        ErrorPrintf("AuxPanel::UpdateOutputButtonPush called with wrong object");
        return eERR_OUT_OF_RANGE;
    }
    // In map mode a press assigns the mapping source to that key and returns before the push state
    // is recorded. A release falls through and is recorded normally.
    if (m_eCurrentAuxInputBusMode == SHOW_MAP_MODE && eState == BUTTON_PRESSED)
        return AssignToOutputKey(iKey);
    if (eState == BUTTON_PRESSED)
    {
        // With one output key already held a press is allowed, and with two held it is refused,
        // the same limit as the input keys.
        const UINT8 uiHeld = m_OutBus->GetButtonPushStateCount(BUTTON_PRESSED);
        if (uiHeld > 1)
        {
            DebugPrintf("Aux Output push ignored %d", uiHeld);
            return eERR_MULTIPLE_BUTTONS_USED;
        }
    }
    eButtonNumIdxType eOutput = BUTTON_UNKNOWN;
    tag_eSysErrors eRet = eERR_OK;
    // bFilter is true for hardware keys, which are filtered through the row. Otherwise iKey is
    // already a logical output index, as from AUXOutSelected. If shift is latched and that key is
    // not on the visible page, the shift is toggled so it shows.
    if (bFilter)
        eRet = m_OutBus->FilterHwtoLogicalBtn(static_cast<eButtonNumIdxType>(iKey), &eOutput);
    else if (InRangeAuxOutputButtonIdx(iKey) != eERR_OK)
        eRet = eERR_OUT_OF_RANGE;
    else
    {
        eOutput = static_cast<eButtonNumIdxType>(iKey);
        if (iKey < kOutputKeys && m_bShiftBtnLatched && m_OutBus->BusButtonIsCurrentlyVisible(eOutput) != eERR_OK)
            ToggleShiftButton(AUX_OUT_SHIFT_BTN);
    }
    if (eRet != eERR_OK)
    {
        ErrorPrintf("Aux Button did not filter to hardware button");
        return eRet;
    }
    if (eState == BUTTON_PRESSED)
    {
        const size_t o = static_cast<size_t>(eOutput);
        const bool bMulti = MultiSelect();
        // In multi-select a press lights an unselected key or turns a selected one off. In
        // single-select the first lit key is turned off and the pressed key lit. The flag passed
        // says whether the lit key differs from the one pressed.
        if (bMulti)
            eRet = m_OutputSelected[o] ? SetOutputButtonToOffState(eOutput, true)
                                       : m_OutBus->SetBtnLogicValue(eOutput, BUTTON_ON);
        else
        {
            if (m_bAuxMultiSelectModeChanged)
                ClearOUTPUTButtonState();
            eButtonNumIdxType eLit = BUTTON_UNKNOWN;
            eLEDValue eValue = BUTTON_OFF;
            if (m_OutBus->GetFirstOnOrRedLogicButton(&eLit, &eValue) == eERR_OK)
                SetOutputButtonToOffState(eLit, eLit != eOutput);
            eRet = m_OutBus->SetBtnLogicValue(eOutput, BUTTON_ON);
        }
        // Positive results are folded into eERR_OK, so only negative codes take the error branch.
        eRet = std::min(eRet, eERR_OK); // 1: the key already showed the value
        if (eRet < 0)
            DebugPrintf("UpdateOutputButtonPush - nothing to update");
        else
        {
            if (bMulti)
            {
                // The selection is flipped only after the lamp change succeeded. The input bus is
                // redrawn only when the output becomes selected.
                m_OutputSelected[o] = !m_OutputSelected[o];
                if (m_OutputSelected[o])
                    UpdateInputBus(static_cast<short>(eOutput));
            }
            else
            {
                // With unlatched shift, the shift state follows the selection. For example, with
                // output 2 selected and shift ON, pressing output 4 dims row 2's shift, redraws
                // for 4, and sets row 4's shift ON.
                bool bWasShifted = false;
                if (!m_bShiftBtnLatched)
                    if (BusStateBase* pOld = GetInputRow(GetFirstValidSelectedAuxDestIndex()))
                    {
                        eLEDValue eShift = BUTTON_DIM;
                        bWasShifted = pOld->GetShiftBtnValue(&eShift) == eERR_OK && eShift == BUTTON_ON;
                        pOld->SetShiftBtnValue(BUTTON_DIM);
                    }
                UpdateInputBus(static_cast<short>(eOutput));
                if (!m_bShiftBtnLatched && bWasShifted)
                    GetInputRow(eOutput)->SetShiftBtnValue(BUTTON_ON);
                // Single-select always leaves exactly the pressed output selected.
                m_OutputSelected.fill(false);
                m_OutputSelected[o] = true;
            }
            eLEDValue eValue = BUTTON_OFF;
            m_OutBus->GetBtnLogicValue(eOutput, &eValue);
            if (UpdatePanelWithLogicBtn(AUX_OUT_BTN, m_OutBus.get(), eOutput, eValue, true) >= 0)
                UpdateGUI_OutSelected();
            // The result becomes the input bus refresh, so earlier positive lamp codes are not
            // returned.
            eRet = RefreshInputBus(true);
        }
    }
    // This is reached for both press and release once filtering succeeded. The mode-changed flag
    // is then cleared, so only the first output press after a mode change clears the old
    // selection.
    m_OutBus->SetBusBtnPushState(eOutput, eState);
    m_bAuxMultiSelectModeChanged = false;
    return eRet;
}

// Maps the pressed output key to the source held in m_eMapOutType, m_eMapSlotNum, m_eMapModule and
// m_uiMapOutIndex. The label comes from that output's source bucket when one exists. The GUI is
// then told the mapping is done, and the section returns to showing the aux bus even when saving
// failed.
tag_eSysErrors AuxPanel::AssignToOutputKey(int iKey)
{
    BusTranslator* pTranslator = GetBusTranslator();
    FrameSettings* pSettings = GetFrameSettings();
    if (!pTranslator || !pSettings)
        return eERR_POINTER_INVALID;
    eButtonNumIdxType eOutput = BUTTON_UNKNOWN;
    tag_eSysErrors eRet = m_OutBus->FilterHwtoLogicalBtn(static_cast<eButtonNumIdxType>(iKey), &eOutput);
    if (eRet != eERR_OK)
        return eRet;
    CtrlAuxOutElement element;
    // The result is not checked. On failure the element keeps its defaults apart from the fields
    // overwritten below.
    pTranslator->GetAuxOutInfo(eOutput, &element);
    std::string label;
    int iBucket = -1;
    if (SrcSettings* pBucket = pTranslator->GetSrcBucketSettingPointer(eOutput, pSettings, &iBucket))
    {
        CtrlBusElement source;
        {
            FrameModelLock model; // the links write the mirror under it
            source = CtrlBusElement(*pBucket);
        }
        // With no bucket the label stays empty, and the mapping is saved with an empty name.
        pTranslator->GetLogicalButtonLabel(source, label);
    }
    element.eOutType = m_eMapOutType;
    element.eSlotNum = m_eMapSlotNum;
    element.eModuleType = m_eMapModule;
    element.uiIndex = static_cast<UINT16>(m_uiMapOutIndex);
    // The label is cut to CtrlBusElement::kMaxLabel characters. An empty label stays empty.
    element.qInputSrcName = label.substr(0, CtrlBusElement::kMaxLabel);
    eRet = static_cast<tag_eSysErrors>(pTranslator->SetAuxOutInfo(eOutput, element, true));
    SendGUI(QString(), "AUX_OutMapDone");
    ChangeBusMapMode(SHOW_AUX_BUS_MODE);
    return eRet;
}

// Sends an empty item, the group as Latin-1 and an empty string value. Receivers act on the group
// name alone.
void AuxPanel::SendGUI(const QString& item, const char* szGroup)
{
    if (IGuiControlInterface* pGui = GetGUIControl())
        pGui->FrameValueChanged(item, QString::fromLatin1(szGroup), QVariant(QString()));
}

// Refuses invalid outputs. It also refuses re-selecting an output that is already selected in
// single-select, unless the mode just changed. Otherwise it simulates a press and release with
// unfiltered logical indices and returns only the press result.
tag_eSysErrors AuxPanel::AUXOutSelected(int iOutput)
{
    StateLock state(m_StateMutex);
    if (!OutputValid(iOutput) ||
        (m_OutputSelected[static_cast<size_t>(iOutput)] && !MultiSelect() && !m_bAuxMultiSelectModeChanged))
        return eERR_FAILED;
    const tag_eSysErrors eRet = UpdateOutputButtonPush(AUX_OUT_BTN, iOutput, BUTTON_PRESSED, false);
    UpdateOutputButtonPush(AUX_OUT_BTN, iOutput, BUTTON_RELEASED, false);
    return eRet;
}

bool AuxPanel::AUXOutIsSelected(int iOutput)
{
    StateLock state(m_StateMutex);
    return InRangeAuxOutputButtonIdx(iOutput) == eERR_OK && m_OutputSelected[static_cast<size_t>(iOutput)];
}

bool AuxPanel::OutputButtonIsSelected(eButtonNumIdxType eButton)
{
    if (InRangeAuxOutputButtonIdx(eButton) != eERR_OK)
    {
        ErrorPrintf("AuxPanel::OutputButtonIsSelected button (%d) out of range", eButton);
        return false;
    }
    return AUXOutIsSelected(eButton);
}

void AuxPanel::SetAuxMultiSelectModeChanged(bool bChanged)
{
    StateLock state(m_StateMutex);
    m_bAuxMultiSelectModeChanged = bChanged;
}

bool AuxPanel::AuxMultiSelectModeChanged()
{
    StateLock state(m_StateMutex);
    return m_bAuxMultiSelectModeChanged;
}

// Every held output and map key is released before the mode changes, so a key held across the
// switch is not left pressed in the other mode.
tag_eSysErrors AuxPanel::ChangeBusMapMode(tag_eAuxInputBusMode eMode)
{
    StateLock state(m_StateMutex);
    ReleaseAllOutputKeys();
    m_eCurrentAuxInputBusMode = eMode;
    RefreshOutputBus();
    return eERR_OK;
}

AuxPanel::tag_eAuxInputBusMode AuxPanel::GetBusMapMode()
{
    StateLock state(m_StateMutex);
    return m_eCurrentAuxInputBusMode;
}

void AuxPanel::ReleaseAllOutputKeys()
{
    StateLock state(m_StateMutex);
    m_OutBus->ClearAllButtonPushStates();
    m_MapBus->ClearAllButtonPushStates();
}

// --- shift -----------------------------------------------------------------------------------------------

tag_eSysErrors AuxPanel::GetShiftBtnValue(eAUXObj eObj, eLEDValue* peValue)
{
    BusStateBase* pRow = GetBus(eObj);
    return pRow ? pRow->GetShiftBtnValue(peValue) : eERR_OUT_OF_RANGE;
}

tag_eSysErrors AuxPanel::SetShiftLEDColor(eAUXObj eObj, eLEDValue eValue, sRGBColor colour)
{
    BusStateBase* pRow = GetBus(eObj);
    return pRow ? pRow->SetShiftLEDColor(eValue, colour) : eERR_OUT_OF_RANGE;
}

tag_eSysErrors AuxPanel::GetShiftLEDColor(eAUXObj eObj, sRGBColor* pColour)
{
    BusStateBase* pRow = GetBus(eObj);
    return pRow ? pRow->GetShiftLEDColor(pColour) : eERR_OUT_OF_RANGE;
}

// Any lamp value other than BUTTON_DIM counts as on.
bool AuxPanel::OutputShiftButtonIsOn()
{
    eLEDValue eValue = BUTTON_DIM;
    return m_OutBus->GetShiftBtnValue(&eValue) == eERR_OK && eValue != BUTTON_DIM;
}

// Held keys on the row are cleared first. The toggle sends DIM to ON and any other value to DIM.
tag_eSysErrors AuxPanel::ToggleShiftButton(eAUXObj eObj)
{
    StateLock state(m_StateMutex);
    BusStateBase* pRow = GetBus(eObj);
    if (!pRow)
        return eERR_OUT_OF_RANGE;
    pRow->ClearAllButtonPushStates();
    eLEDValue eValue = BUTTON_DIM;
    pRow->GetShiftBtnValue(&eValue);
    return SetShiftBtnValue(eObj, eValue == BUTTON_DIM ? BUTTON_ON : BUTTON_DIM);
}

// The output shift is set on both the output and map rows so both modes show the same page, and
// the result comes from the map row. Output objects return the input bus redraw for the first
// valid selected output instead. Input objects return the row's own result after the input bus
// refresh.
tag_eSysErrors AuxPanel::SetShiftBtnValue(eAUXObj eObj, eLEDValue eValue)
{
    StateLock state(m_StateMutex);
    const bool bInput = eObj == AUX_IN_BTN || eObj == AUX_IN_SHIFT_BTN;
    const bool bOutput = eObj == AUX_OUT_BTN || eObj == AUX_OUT_SHIFT_BTN;
    if (!bInput && !bOutput)
    {
        ErrorPrintf("AuxPanel::SetShiftBtnValue(): unknown obj");
        return eERR_OUT_OF_RANGE;
    }
    BusStateBase* pRow = GetBus(eObj);
    if (!pRow)
        return eERR_OUT_OF_RANGE;
    tag_eSysErrors eRet = eERR_OK;
    if (eObj == AUX_OUT_SHIFT_BTN)
    {
        m_OutBus->SetShiftBtnValue(eValue);
        eRet = m_MapBus->SetShiftBtnValue(eValue);
    }
    else
        eRet = pRow->SetShiftBtnValue(eValue);
    if (bOutput)
    {
        RefreshOutputBus();
        return UpdateInputBus(static_cast<short>(GetFirstValidSelectedAuxDestIndex()));
    }
    RefreshInputBus(false);
    return eRet;
}

// Latching only records the flag. Unlatching turns the output shift off, then turns the input
// shift off for selected outputs and dims it on every unselected row.
void AuxPanel::SetShiftBtnLatched(bool bLatched)
{
    StateLock state(m_StateMutex);
    m_bShiftBtnLatched = bLatched;
    if (bLatched)
        return;
    if (OutputShiftButtonIsOn())
        ToggleShiftButton(AUX_OUT_SHIFT_BTN);
    for (int n = 0; n < kOutputs; ++n)
    {
        if (m_OutputSelected[static_cast<size_t>(n)])
        {
            eLEDValue eShift = BUTTON_DIM;
            // The shift read goes through GetBus, so it uses the first valid selected output's row
            // whatever n is. After one toggle it reads DIM, and later selected outputs change
            // nothing.
            if (GetShiftBtnValue(AUX_IN_SHIFT_BTN, &eShift) == eERR_OK && eShift != BUTTON_DIM)
                ToggleShiftButton(AUX_IN_SHIFT_BTN);
        }
        else
            GetInputRow(n)->SetShiftBtnValue(BUTTON_DIM);
    }
}

// --- getters ---------------------------------------------------------------------------------------------

eButtonNumIdxType AuxPanel::GetLastBtn(int iOutput)
{
    // Out-of-range outputs give BUTTON_UNKNOWN.
    StateLock state(m_StateMutex);
    BusStateBase* pRow = GetInputRow(iOutput);
    return pRow ? pRow->GetLastButtonSrc() : BUTTON_UNKNOWN;
}

CtrlBusElement AuxPanel::GetAUXProgramOutputElementInfo(int iOutput)
{
    StateLock state(m_StateMutex);
    BusStateBase* pRow = GetInputRow(iOutput);
    // An out-of-range output falls back to output 0's row rather than returning an empty element.
    return (pRow ? pRow : m_pBusElements[0].get())->GetSrcInfo();
}

// Returns an empty element when the translator or settings are missing, or the output is out of
// range, unassigned or itself a preview output. Otherwise it returns the settings of the source
// bucket that the output's module, slot and index translate to, provided the bucket is within
// kNumSrcBuckets.
CtrlBusElement AuxPanel::GetAUXPreviewOutputElementInfo(int iOutput)
{
    CtrlBusElement result;
    BusTranslator* pTranslator = GetBusTranslator();
    FrameSettings* pSettings = GetFrameSettings();
    CtrlAuxOutElement element;
    if (!pTranslator || !pSettings || InRangeAuxOutputButtonIdx(iOutput) != eERR_OK ||
        pTranslator->GetAuxOutInfo(iOutput, &element) != eERR_OK || !element.IsAssigned() || element.IsPVW())
        return result;
    const INT32 iBucket =
        TranslateModuleSlotOutIndexToSrcBucket(element.eModuleType, element.eSlotNum, element.uiIndex, true);
    if (iBucket < 0 || static_cast<size_t>(iBucket) >= kNumSrcBuckets)
        return result;
    FrameModelLock model; // the links write the mirror under it
    result.InitToSrcSettings(
        pSettings->m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[static_cast<size_t>(iBucket)]);
    return result;
}

// The mixer pointers are taken without the model lock, and their values are read under it. The key
// is RED only while an auto transition runs on a preview output or a mixer-type output, and OFF in
// every other case, failures included.
eLEDValue AuxPanel::GetAUXPreviewActiveBtnValue(int iOutput)
{
    BusTranslator* pTranslator = GetBusTranslator();
    FrameSettings* pSettings = GetFrameSettings();
    FrameStatus* pStatus = GetFrameStatus();
    CtrlAuxOutElement element;
    if (!pTranslator || !pSettings || !pStatus || InRangeAuxOutputButtonIdx(iOutput) != eERR_OK ||
        pTranslator->GetAuxOutInfo(iOutput, &element) != eERR_OK || !element.IsAssigned())
        return BUTTON_OFF;
    AuxMixerSettings* pMixer = pTranslator->GetAuxMixerSettingPointer(iOutput, pSettings);
    AuxMixerStatus* pMixerStatus = pTranslator->GetAuxMixerStatusPointer(iOutput, pStatus);
    if (!pMixer || !pMixerStatus)
        return BUTTON_OFF;
    FrameModelLock model; // the links write the mirror under it
    const bool bRunning = pMixerStatus->GetAutoTransInProgress() != 0;
    const eAuxMixerType eType = pMixer->GetMixerType();
    if (bRunning && (element.IsPVW() || eType == eAuxMixer_Mixer || eType == eAuxMixer_Mixer_Pgm))
        return BUTTON_RED;
    return BUTTON_OFF;
}

// Any missing translator, settings or mixer, or an out-of-range output, gives a transition time of
// 0.
UINT16 AuxPanel::GetAUXTransTime(int iOutput)
{
    BusTranslator* pTranslator = GetBusTranslator();
    FrameSettings* pSettings = GetFrameSettings();
    if (!pTranslator || !pSettings || InRangeAuxOutputButtonIdx(iOutput) != eERR_OK)
        return 0;
    AuxMixerSettings* pMixer = pTranslator->GetAuxMixerSettingPointer(iOutput, pSettings);
    if (!pMixer)
        return 0;
    FrameModelLock model; // the links write the mirror under it
    return pMixer->GetTransTime();
}

bool AuxPanel::isAuxMixer(int iOutput)
{
    BusTranslator* pTranslator = GetBusTranslator();
    FrameSettings* pSettings = GetFrameSettings();
    CtrlAuxOutElement element;
    if (!pTranslator || !pSettings || InRangeAuxOutputButtonIdx(iOutput) != eERR_OK ||
        pTranslator->GetAuxOutInfo(iOutput, &element) != eERR_OK)
        return false;
    // Preview outputs count as mixers without any mixer settings being read. Frame outputs count
    // only when their mixer type is neither standard nor unused, and every other output type is
    // false.
    if (element.eOutType == AUX_SRC_PVW_TYPE_FRAME)
        return true;
    if (element.eOutType != AUX_SRC_TYPE_FRAME)
        return false;
    AuxMixerSettings* pMixer = pTranslator->GetAuxMixerSettingPointer(iOutput, pSettings);
    if (!pMixer)
        return false;
    FrameModelLock model; // the links write the mirror under it
    const eAuxMixerType eType = pMixer->GetMixerType();
    return eType != eAuxMixer_Standard && eType != eAuxMixer_Not_Used;
}

// Output numbers are 1-based. For example, selected mixer outputs 0 and 2 give "1,3", and none
// gives an empty string.
QString AuxPanel::getSelectedMixerAuxNumbers()
{
    StateLock state(m_StateMutex);
    QStringList numbers;
    for (int n = 0; n < kOutputs; ++n)
        if (m_OutputSelected[static_cast<size_t>(n)] && isAuxMixer(n))
            numbers << QString::number(n + 1);
    return numbers.join(QLatin1Char(','));
}

// --- remote panels ---------------------------------------------------------------------------------------

tag_eSysErrors AuxPanel::SendRemoteAuxInputChange(int iOutput, const CtrlBusElement& element, int iButton)
{
    StateLock state(m_StateMutex);
    // The row is looked up first, so an out-of-range output or a missing translator fails with
    // eERR_POINTER_INVALID before any source test.
    BusStateBase* pRow = GetInputRow(iOutput);
    if (!pRow || !GetBusTranslator())
        return eERR_POINTER_INVALID;
    // A peer's source reaches live outputs only when every part of it is
    // one the frame takes, and only for an output this panel may route to.
    if ((iButton != BUTTON_UNKNOWN && InRangeAuxInputButtonIdx(iButton) != eERR_OK) ||
        strnlen(element.szLabel, sizeof element.szLabel) > 8)
        return eERR_OUT_OF_RANGE;
    // Reached only with iButton set to BUTTON_UNKNOWN or a valid input index, and a label of at
    // most 8 characters. A non-frame source still records the button, but reports eERR_FAILED and
    // routes nothing.
    if (!IsFrameInput(element))
    {
        pRow->SetLastButtonSrc(static_cast<eButtonNumIdxType>(iButton));
        return eERR_FAILED;
    }
    if (!SourceInRange(element.sFrameInputInfo))
        return eERR_OUT_OF_RANGE;
    // This test comes after the source checks, and an invalid output leaves the last button
    // unchanged.
    if (!OutputValid(iOutput))
        return eERR_FAILED;
    const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(iButton);
    pRow->SetLastButtonSrc(eButton);
    // If this output is selected, the source goes to every selected valid output in one document.
    // Otherwise it goes to this output alone, with no document.
    if (m_OutputSelected[static_cast<size_t>(iOutput)])
        return RouteToSelectedOutputs(element.sFrameInputInfo, eButton);
    return SendRouteToFrame(static_cast<eButtonNumIdxType>(iOutput), element.sFrameInputInfo, eButton, true, true,
                            nullptr);
}

tag_eSysErrors AuxPanel::SendRemoteAuxInputButtonPush(int iOutput, int iButton)
{
    BusTranslator* pTranslator = GetBusTranslator();
    if (!pTranslator)
        return eERR_POINTER_INVALID;
    if (InRangeAuxInputButtonIdx(iButton) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    CtrlBusElement element;
    // The button's element is looked up locally and then passed through the same checks as a
    // peer's source.
    const int iRet = pTranslator->GetInputInfo(iButton, &element, true);
    if (iRet != eERR_OK)
        return static_cast<tag_eSysErrors>(iRet);
    return SendRemoteAuxInputChange(iOutput, element, iButton);
}

// Tries the row's recorded last button first. Failing that, it searches buttons 1 to 2 *
// kInputShiftOffset that suit the hardware type for one whose element equals the row's current
// source, matching only if the output is valid.
tag_eSysErrors AuxPanel::GetSelectedRemotePanelButtonFromAuxOutput(int iOutput, int* piButton)
{
    StateLock state(m_StateMutex);
    BusTranslator* pTranslator = GetBusTranslator();
    BusStateBase* pRow = GetInputRow(iOutput);
    if (!pTranslator || !pRow || !piButton)
        return eERR_POINTER_INVALID;
    eButtonNumIdxType eLast = BUTTON_UNKNOWN;
    if (DoesRegularSrcMatchLastButton(pTranslator, pRow, &eLast, true))
    {
        *piButton = eLast;
        return eERR_OK;
    }
    const CtrlBusElement selection = pRow->GetSrcInfo();
    const bool bValid = OutputValid(iOutput);
    int iRet = eERR_OK;
    for (int b = 1; b <= 2 * kInputShiftOffset; ++b)
    {
        if (!isButtonValidForKDTHWType(static_cast<eButtonNumIdxType>(b)))
            continue;
        CtrlBusElement element;
        iRet = pTranslator->GetInputInfo(b, &element, true);
        if (iRet == eERR_OK && element == selection && bValid)
        {
            *piButton = b;
            break;
        }
    }
    // When nothing matches, *piButton is left as it was, and the code returned is that of the last
    // lookup, which may be eERR_OK.
    return static_cast<tag_eSysErrors>(iRet);
}
