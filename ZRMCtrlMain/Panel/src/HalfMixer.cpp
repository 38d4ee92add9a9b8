// The half mixer's construction, the dispatch of presses, the road from a
// bus button to the frame, the map mode's assignment, shift and the
// preview-bus modes, the rows passed through and the owner's getters.
#include "ctrlpanel/HalfMixer.h"

#include <algorithm>
#include <iterator>
#include <string>

#include <QString>
#include <QVariant>

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/ButtonLamps.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "touchscreen/GuiControl.h"

namespace
{
// Every row built below, plain or DSK, gets these same two sizes, so the six rows behind the panel
// agree on button count and shift offset.
constexpr UINT8 kRowButtons = 72;
constexpr UINT16 kShiftOffset = 10;

// Only the external-DSK-mode row and the map row pass true here; the programme and preview rows go
// through the bus translator.
std::unique_ptr<BusStateBase> MakeRow(bool bIgnoreBusTranslator)
{
    return std::make_unique<BusStateBase>(kRowButtons, kShiftOffset, BUTTON_BLACK, BUTTON_1, HALF_MIXER_PANEL, 0,
                                          BUTTON_GREEN_COLOR, bIgnoreBusTranslator);
}

// iCutOrFill is 0 for the DSK alpha row and 1 for the fill row, narrowed to INT8; both rows sit on
// the half mixer's bank, key 0.
std::unique_ptr<KeyBusStateBase> MakeDSKRow(int iCutOrFill)
{
    return std::make_unique<KeyBusStateBase>(eHME_Bank, 0, static_cast<INT8>(iCutOrFill), kRowButtons, kShiftOffset,
                                             BUTTON_BLACK, BUTTON_1, HALF_MIXER_PANEL, 0, BUTTON_GREEN_COLOR, false);
}

// GetBus and Route use this test to pick among the rows that share the physical preview row.
bool IsPreviewObject(eHalfMixerObj e)
{
    return e == HME_BUS_PVW_IN_BTN || e == HME_BUS_PVW_SHIFT_BTN || e == HME_BUS_PVW_ME_BTN;
}
bool IsProgrammeObject(eHalfMixerObj e)
{
    return e == HME_BUS_PGM_IN_BTN || e == HME_BUS_PGM_SHIFT_BTN || e == HME_BUS_PGM_ME_BTN;
}
} // namespace

// The int argument is ignored and the instance number is always 0.
HalfMixer::HalfMixer(int)
{
    m_iInstanceNum = 0;
    m_eBankEnum = eHME_Bank;
    // When GetSystemVars gives null, the latch flag is left as the member was initialised.
    if (SystemVars* pVars = GetSystemVars())
        m_bShiftBtnLatched = pVars->GetShiftLatching();
    m_sLCD_RGBA_Color.ucAlpha = 255;
    m_sLCD_RGBA_Color.ucRed = 0;
    m_sLCD_RGBA_Color.ucGreen = 255;
    m_sLCD_RGBA_Color.ucBlue = 0;
    m_MutexPtr = GetFrameCommMutex();
    m_ProgramBus = MakeRow(false);
    m_PreviewBus = MakeRow(false);
    // Until a preview route records one, the preview row reports no last button.
    m_PreviewBus->SetLastButtonSrc(BUTTON_UNKNOWN);
    m_DSKAlphaBus = MakeDSKRow(0);
    m_DSKFillBus = MakeDSKRow(1);
    m_ExtDSKModeOnBus = MakeRow(true);
    m_MapBus = MakeRow(true);
    // These three logical buttons are set OFF on the map row, the one row whose logic values are
    // forced here.
    for (eButtonNumIdxType e : {BUTTON_BLACK, BUTTON_ME1, BUTTON_ME2})
        m_MapBus->SetBtnLogicValue(e, BUTTON_OFF);
    m_Translator = GetBusTranslator();
    m_TBarPanelPtr = std::make_unique<HalfMixerTBarPanel>(0);
}

// Withdrawing runs first in the destructor body, before any member row is destroyed.
HalfMixer::~HalfMixer()
{
    // No change reaches it once it starts to go.
    WithdrawFromSubjects();
}

// Returns 72 on a big controller, after logging a warning, and 71 otherwise.
UINT8 HalfMixer::GetMaxBusButtons()
{
    if (IsThisABigController())
    {
        LogLargePanelWarning("GetMaxBusButtons");
        return 72;
    }
    return 71;
}

// Which of the two DSK rows the preview row shows in DSK mode depends only on FillShownInDSKMode.
KeyBusStateBase* HalfMixer::ShownDSKRow() const
{
    return FillShownInDSKMode() ? m_DSKFillBus.get() : m_DSKAlphaBus.get();
}

// Returns a reference, so callers can write through it: in map mode it is the saved mode that map
// mode returns to, otherwise the live mode. A DSK-arm change made during map mode therefore takes
// effect only when map mode ends.
HalfMixer::tag_ePreviewBusMode& HalfMixer::EffectiveMode()
{
    return m_eCurrentPreviewBusMode == SHOW_MAP_MODE ? m_ePrevPreviewBusMode : m_eCurrentPreviewBusMode;
}

// Programme objects always map to the programme row. Preview objects map to the row of the current
// mode, and any other object gives null, which every caller here turns into eERR_OUT_OF_RANGE or
// an early return.
BusStateBaseVirtual* HalfMixer::GetBus(eHalfMixerObj eObj)
{
    if (IsProgrammeObject(eObj))
        return m_ProgramBus.get();
    if (!IsPreviewObject(eObj))
        return nullptr;
    switch (m_eCurrentPreviewBusMode)
    {
    case SHOW_MAP_MODE: return m_MapBus.get();
    case SHOW_DSK_MODE: return ShownDSKRow();
    default: return m_PreviewBus.get();
    }
}

// --- presses ----------------------------------------------------------------------------------------

tag_eSysErrors HalfMixer::ButtonEvent(eHalfMixerObj eObj, eButtonState eState, int iInstance)
{
    // Held for the whole dispatch; the handlers called below take the same mutex again.
    StateLock stateLock(m_StateMutex);
    switch (eObj)
    {
    case HME_BUS_PGM_IN_BTN:
    case HME_BUS_PVW_IN_BTN:
    case HME_BUS_PGM_ME_BTN:
    // For bus buttons iInstance is the hardware button index, cast straight to the button enum.
    case HME_BUS_PVW_ME_BTN: return UpdateBusButtonPush(eObj, static_cast<eButtonNumIdxType>(iInstance), eState);
    case HME_TRANS_BG_BTN:
    case HME_TRANS_DSK_BTN:
    case HME_TRANS_WIPE_BTN:
    case HME_TRANS_MIX_BTN:
    case HME_TRANS_CUT_BTN:
    case HME_TRANS_FTB_BTN:
    case HME_TRANS_ATRAN_BTN:
    case HME_TRANS_USER_BTN: return m_TBarPanelPtr->ButtonEvent(eObj, eState, iInstance);
    case HME_BUS_PGM_SHIFT_BTN:
    case HME_BUS_PVW_SHIFT_BTN:
    {
        // A press always toggles. A release toggles back only when shift is not latched and the
        // row's shift is lit, so unlatched shift acts while held; a failed read leaves it as it
        // is.
        if (eState == BUTTON_PRESSED)
            return ToggleShiftButton(eObj);
        eLEDValue eValue = BUTTON_DIM;
        if (m_bShiftBtnLatched || GetShiftBtnValue(eObj, &eValue) != eERR_OK || eValue == BUTTON_DIM)
            return eERR_OK;
        return ToggleShiftButton(eObj);
    }
    // Every object not listed gets eERR_OUT_OF_RANGE.
    default: return eERR_OUT_OF_RANGE; // labels, lamps, the T-bar and the FX button
    }
}

tag_eSysErrors HalfMixer::TBarEvent(int iValue, bool bFirstTBAR)
{
    StateLock stateLock(m_StateMutex);
    return m_TBarPanelPtr->TBarEvent(iValue, bFirstTBAR);
}

// Both pointers are in/out. An ME press is rewritten to the same row's input object, and its index
// becomes ME2 when nonzero, otherwise ME1_SHIFT if that row's shift is ON, else ME1. Example:
// preview ME with index 0 and shift ON gives HME_BUS_PVW_IN_BTN and BUTTON_ME1_SHIFT.
BusStateBaseVirtual* HalfMixer::RowOfPress(eHalfMixerObj* peObj, eButtonNumIdxType* peHW)
{
    BusStateBaseVirtual* pBus = GetBus(*peObj);
    if (!pBus)
        return nullptr;
    if (*peObj == HME_BUS_PGM_ME_BTN || *peObj == HME_BUS_PVW_ME_BTN)
    {
        *peObj = *peObj == HME_BUS_PGM_ME_BTN ? HME_BUS_PGM_IN_BTN : HME_BUS_PVW_IN_BTN;
        eLEDValue eShift = BUTTON_DIM;
        pBus->GetShiftBtnValue(&eShift);
        *peHW = *peHW != 0 ? BUTTON_ME2 : eShift == BUTTON_ON ? BUTTON_ME1_SHIFT : BUTTON_ME1;
    }
    return pBus;
}

// Records a press or release on the row and, for a press, routes it first. HandleBusButtonPressed
// is given the raw object and index, since it does its own RowOfPress rewrite.
tag_eSysErrors HalfMixer::UpdateBusButtonPush(eHalfMixerObj eObj, eButtonNumIdxType eHWButton, eButtonState eState)
{
    StateLock stateLock(m_StateMutex);
    eHalfMixerObj eRowObj = eObj;
    eButtonNumIdxType eHW = eHWButton;
    BusStateBaseVirtual* pBus = RowOfPress(&eRowObj, &eHW);
    if (!pBus)
        return eERR_OUT_OF_RANGE;
    if (eState == BUTTON_PRESSED)
    {
        // The count is read before this press is stored, so a press is refused only when two or
        // more other keys are already held; even then its push state is still recorded below.
        if (pBus->GetButtonPushStateCount(BUTTON_PRESSED) > 1)
            ErrorPrintf("Mixer Button Press illegal (too many buttons pressed)\n");
        else
            HandleBusButtonPressed(eObj, eHWButton);
    }
    eButtonNumIdxType eLogical = BUTTON_UNKNOWN;
    tag_eSysErrors eRet = pBus->FilterHwtoLogicalBtn(eHW, &eLogical);
    if (eRet != eERR_OK)
        return eRet;
    pBus->SetBusBtnPushState(eLogical, eState);
    // Replays the stored custom event so the freeze tracking sees the new push state; the call
    // always gives eERR_OK.
    eRet = HandleCustomButtonEvent(m_eCustomEvent, m_eCustomState);
    // The preview, DSK alpha and DSK fill rows share the physical preview
    // row: a key held there is held on all three.
    BusStateBaseVirtual* shared[] = {m_PreviewBus.get(), m_DSKAlphaBus.get(), m_DSKFillBus.get()};
    // Only the preview, DSK alpha and DSK fill rows are mirrored; a press on the programme or map
    // row stays on that row.
    if (std::find(std::begin(shared), std::end(shared), pBus) != std::end(shared))
        for (BusStateBaseVirtual* p : shared)
            if (p != pBus)
                p->SetBusBtnPushState(eLogical, eState);
    return eRet;
}

// Outside map mode a press is routed in the current mode. In map mode only a preview input press
// on BUTTON_1 through BUTTON_32 with a translator does anything: it binds the pending crosspoint
// and module type to that button, tells the GUI with "BMDone", and leaves map mode. Other map-mode
// presses return eERR_OK with no effect.
tag_eSysErrors HalfMixer::HandleBusButtonPressed(eHalfMixerObj eObj, eButtonNumIdxType eHWButton)
{
    StateLock stateLock(m_StateMutex);
    BusStateBaseVirtual* pBus = RowOfPress(&eObj, &eHWButton);
    if (!pBus)
        return eERR_OUT_OF_RANGE;
    eButtonNumIdxType eLogical = BUTTON_UNKNOWN;
    const tag_eSysErrors eRet = pBus->FilterHwtoLogicalBtn(eHWButton, &eLogical);
    if (eRet != eERR_OK)
        return eRet;
    if (m_eCurrentPreviewBusMode != SHOW_MAP_MODE)
        return Route(eObj, eLogical, true, m_eCurrentPreviewBusMode);
    // This range test relies on BUTTON_1 to BUTTON_32 being contiguous in the enum.
    if (eObj != HME_BUS_PVW_IN_BTN || !m_Translator || eLogical < BUTTON_1 || eLogical > BUTTON_32)
        return eRet;
    std::string label;
    m_Translator->GetXPTLabel(m_eMapModeXpt, label);
    CtrlBusElement element;
    element.InitToXPTInput(label.c_str(), m_eMapModeXpt, m_eMapModeModuleType);
    // The binding is written before map mode is left, so the refresh in ChangePreviewBusMapMode
    // already shows the new input.
    m_Translator->SetInputInfo(eLogical, element, true, true);
    if (IGuiControlInterface* pGui = GetGUIControl())
        pGui->FrameValueChanged(QString(), QStringLiteral("BMDone"), QVariant(QString()));
    ChangePreviewBusMapMode(false);
    return eRet;
}

// Sends the source behind logical button eLogical to the frame for the programme, preview or DSK
// row. eBusMode, not the panel's current mode, decides the row, so a caller can route to DSK while
// the panel shows preview.
tag_eSysErrors HalfMixer::Route(eHalfMixerObj eObj, eButtonNumIdxType eLogical, bool bUpdateHW,
                                tag_ePreviewBusMode eBusMode)
{
    StateLock stateLock(m_StateMutex);
    const bool bPreview = IsPreviewObject(eObj);
    // Any mode other than SHOW_PREVIEW_MODE counts as a DSK route for a preview object.
    const bool bDSKRoute = bPreview && eBusMode != SHOW_PREVIEW_MODE;
    // The row follows the mode asked for: a remote DSK route lands on the
    // DSK row even while the panel shows the preview.
    BusStateBaseVirtual* pBus = !bPreview    ? GetBus(eObj)
                                : bDSKRoute ? static_cast<BusStateBaseVirtual*>(ShownDSKRow())
                                            : m_PreviewBus.get();
    // Returns before any lookup when the translator, frame or row is missing.
    if (!m_Translator || !GetFrame() || !pBus)
        return eERR_POINTER_INVALID;
    CtrlBusElement element;
    tag_eSysErrors eRet = static_cast<tag_eSysErrors>(m_Translator->GetInputInfo(eLogical, &element, true));
    if (eRet != eERR_OK)
        return eRet;
    // Only frame inputs are sent; any other input type skips to the key-fill update and returns
    // eERR_OK.
    if (element.eInputType == BT_FRAME_INPUT)
    {
        pBus->SetLastButtonSrc(eLogical);
        const sFrameInputStruct& s = element.sFrameInputInfo;
        if (bDSKRoute)
        {
            // External DSK mode is switched off before the DSK source is sent.
            if (m_bExtDSKMode == Mode_On)
                GetFrame()->SetExtDSKMode(Mode_Off);
            // The key's type as the frame holds it now, whose report may
            // still be on its way; the fill rule below follows the same.
            m_eDSKType = KeyTypeNow(eHME_Bank, 0, m_eDSKType);
            bool bAssigned = false;
            INT8 iDVE = 0, iChannel = 0;
            Mode eDVEMode = Mode_Off;
            IsKeyAssignedToDVE(eHME_Bank, 0, m_bShowDSKFillBus ? 1 : 0, GetFrameSettings(), &bAssigned, &iDVE,
                               &iChannel, &eDVEMode, false);
            // A DVE-assigned key in DVE mode, or a luma or chroma key, takes one source on the
            // alpha or fill bus, as the fill row is shown or not. Any other key type is sent as a
            // linear key, with its fill from the translator or black when none is assigned.
            if ((bAssigned && eDVEMode == Mode_On) || m_eDSKType == eKT_Luma || m_eDSKType == eKT_Chroma)
                eRet = SendRouteToFrame(m_bShowDSKFillBus ? KEY_FILL_SRC : KEY_ALPHA_SRC, 0, s, true, eLogical);
            else
            {
                CtrlBusElement fill;
                m_Translator->GetLinearKeyFillInputInfo(eLogical, &fill, true);
                if (!fill.IsAssigned())
                    fill.InitToBlack();
                eRet = SendKeyLinearRouteToFrame(0, s, fill.sFrameInputInfo, eLogical);
            }
            if (bUpdateHW)
                UpdateKeyPanel();
        }
        else if (bPreview)
        {
            // The arm the frame is in now, whose report may still be on its way.
            if (BGArmNow(eHME_Bank, m_eBGArmMode) != OFF)
            {
                // Under BG arm the preview source is sent and remembered, and the preset-under-arm
                // flag is set only on success.
                eRet = SendRouteToFrame(PREVIEW_SRC, 0, s, true, eLogical);
                if (eRet == eERR_OK)
                    m_iPresetSetUnderArm = ON;
                if (eRet == eERR_OK && bUpdateHW)
                    UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, m_PreviewBus.get(), true);
            }
            else
                eRet = SendRouteToFrame(PREVIEW_SRC, 0, s, false, BUTTON_UNKNOWN);
        }
        else
        {
            // A programme route lights the programme row on success. When BG arm is off, the same
            // source is also sent to preview, and that result becomes the returned one.
            eRet = SendRouteToFrame(PROGRAM_SRC, 0, s, true, eLogical);
            if (eRet == eERR_OK)
                UpdateButtonsAndPanelLEDs(HME_BUS_PGM_IN_BTN, m_ProgramBus.get(), true);
            if (BGArmNow(eHME_Bank, m_eBGArmMode) == OFF)
            {
                eRet = SendRouteToFrame(PREVIEW_SRC, 0, s, true, BUTTON_UNKNOWN);
                if (eRet == eERR_OK)
                    m_iPresetSetUnderArm = OFF;
            }
        }
    }
    // Runs on every path past the pointer and lookup checks, including non-frame inputs and failed
    // sends.
    UpdateKeyFill(false, false);
    return eRet;
}

// uiInst is used only for key buses; programme and preview use the panel's own instance, and any
// other bus type is ignored with eERR_OK.
tag_eSysErrors HalfMixer::SendRouteToFrame(eBusSrcType eBus, UINT8 uiInst, sFrameInputStruct sFrameInfo,
                                           bool bSendToFrame, eButtonNumIdxType eLastBtn)
{
    switch (eBus)
    {
    case PROGRAM_SRC:
    case PREVIEW_SRC:
        return SendBusSourceToFrame(HALF_MIXER_PANEL, m_iInstanceNum, eBus == PROGRAM_SRC, sFrameInfo, bSendToFrame,
                                    eLastBtn);
    case KEY_ALPHA_SRC:
    case KEY_FILL_SRC:
        return SendKeySourceToFrame(eHME_Bank, HALF_MIXER_PANEL, m_iInstanceNum, uiInst, eBus == KEY_FILL_SRC,
                                    sFrameInfo, bSendToFrame, eLastBtn);
    default: return eERR_OK;
    }
}

tag_eSysErrors HalfMixer::SendKeyLinearRouteToFrame(UINT8 uiInst, sFrameInputStruct sAlpha, sFrameInputStruct sFill,
                                                    eButtonNumIdxType eLastBtn)
{
    return SendKeyLinearSourceToFrame(HALF_MIXER_PANEL, m_iInstanceNum, uiInst, sAlpha, sFill, eLastBtn);
}

// Only the programme, preview and two DSK rows take part in freeze tracking; the map and
// external-DSK-mode rows do not.
tag_eSysErrors HalfMixer::HandleCustomButtonEvent(eCustomPanelEventType eEvent, eButtonState eState)
{
    TrackCustomFreeze(eEvent, eState, m_eCustomEvent, m_eCustomState,
                      {m_ProgramBus.get(), m_PreviewBus.get(), m_DSKAlphaBus.get(), m_DSKFillBus.get()});
    return eERR_OK;
}

// --- shift and the preview-bus modes -----------------------------------------------------------------

tag_eSysErrors HalfMixer::ToggleShiftButton(eHalfMixerObj eObj)
{
    // Takes only the two shift objects. The value is read from the row GetBus gives, which for
    // preview is the row of the current mode; DIM becomes ON and any other value becomes DIM.
    if (eObj != HME_BUS_PGM_SHIFT_BTN && eObj != HME_BUS_PVW_SHIFT_BTN)
    {
        DebugPrintf("ERROR: HalfMixer::ToggleShiftButton()\n");
        return eERR_OUT_OF_RANGE;
    }
    eLEDValue eValue = BUTTON_DIM;
    const tag_eSysErrors eRet = GetBus(eObj)->GetShiftBtnValue(&eValue);
    if (eRet != eERR_OK)
        return eRet;
    return SetShiftBtnValue(eObj, eValue == BUTTON_DIM ? BUTTON_ON : BUTTON_DIM);
}

// Takes either row's input or shift object. The programme row is set alone, while the preview side
// sets all five preview rows so they stay on the same page, after releasing held keys on four of
// them.
tag_eSysErrors HalfMixer::SetShiftBtnValue(eHalfMixerObj eObj, eLEDValue eValue)
{
    const bool bProgramme = eObj == HME_BUS_PGM_IN_BTN || eObj == HME_BUS_PGM_SHIFT_BTN;
    if (!bProgramme && eObj != HME_BUS_PVW_IN_BTN && eObj != HME_BUS_PVW_SHIFT_BTN)
    {
        DebugPrintf("ERROR: HalfMixerEffect::SetShiftBtnValue()\n");
        return eERR_OUT_OF_RANGE;
    }
    tag_eSysErrors eRet = eERR_OK;
    if (bProgramme)
    {
        m_ProgramBus->ClearAllButtonPushStates();
        eRet = m_ProgramBus->SetShiftBtnValue(eValue);
    }
    else
    {
        // The five rows behind the physical preview row show one page.
        ReleaseAllPreviewAlphaAndFillKeys();
        for (BusStateBaseVirtual* p : {static_cast<BusStateBaseVirtual*>(m_DSKAlphaBus.get()),
                                       static_cast<BusStateBaseVirtual*>(m_DSKFillBus.get()),
                                       static_cast<BusStateBaseVirtual*>(m_PreviewBus.get()),
                                       static_cast<BusStateBaseVirtual*>(m_MapBus.get()),
                                       static_cast<BusStateBaseVirtual*>(m_ExtDSKModeOnBus.get())})
            eRet = p->SetShiftBtnValue(eValue);
    }
    const eHalfMixerObj eRowObj = bProgramme ? HME_BUS_PGM_IN_BTN : HME_BUS_PVW_IN_BTN;
    const eHalfMixerObj eShiftObj = bProgramme ? HME_BUS_PGM_SHIFT_BTN : HME_BUS_PVW_SHIFT_BTN;
    // The shift LED colour and the refresh come from the row now shown, which on the preview side
    // depends on the current mode.
    BusStateBaseVirtual* pBus = GetBus(eRowObj);
    sRGBColor colour{};
    if (eRet == eERR_OK && pBus->GetShiftLEDColor(&colour) == eERR_OK)
        SetPanelLEDColor(eShiftObj, BUTTON_BLACK, colour);
    RefreshInputBus(eRowObj, eShiftObj, pBus);
    return eRet;
}

// Turning the latch off drops any lit shift to DIM, so the release test in ButtonEvent starts from
// an unshifted row.
void HalfMixer::SetShiftBtnLatched(bool bLatched)
{
    StateLock stateLock(m_StateMutex);
    m_bShiftBtnLatched = bLatched;
    if (bLatched)
        return;
    for (eHalfMixerObj e : {HME_BUS_PGM_SHIFT_BTN, HME_BUS_PVW_SHIFT_BTN})
    {
        eLEDValue eValue = BUTTON_DIM;
        if (GetShiftBtnValue(e, &eValue) == eERR_OK && eValue != BUTTON_DIM)
            ToggleShiftButton(e);
    }
}

// Clears held keys on the four preview-side rows; the programme and external-DSK-mode rows keep
// theirs.
void HalfMixer::ReleaseAllPreviewAlphaAndFillKeys()
{
    for (BusStateBaseVirtual* p : {static_cast<BusStateBaseVirtual*>(m_DSKFillBus.get()),
                                   static_cast<BusStateBaseVirtual*>(m_DSKAlphaBus.get()),
                                   static_cast<BusStateBaseVirtual*>(m_PreviewBus.get()),
                                   static_cast<BusStateBaseVirtual*>(m_MapBus.get())})
        if (p)
            p->ClearAllButtonPushStates();
}

// Entering map mode saves the live mode only when not already in map mode, so the saved mode is
// never SHOW_MAP_MODE; leaving restores it. Held keys are cleared first and the row now shown is
// redrawn either way.
tag_eSysErrors HalfMixer::ChangePreviewBusMapMode(bool bMapMode)
{
    StateLock stateLock(m_StateMutex);
    ReleaseAllPreviewAlphaAndFillKeys();
    if (bMapMode && m_eCurrentPreviewBusMode != SHOW_MAP_MODE)
    {
        m_ePrevPreviewBusMode = m_eCurrentPreviewBusMode;
        m_eCurrentPreviewBusMode = SHOW_MAP_MODE;
    }
    else if (!bMapMode && m_eCurrentPreviewBusMode == SHOW_MAP_MODE)
        m_eCurrentPreviewBusMode = m_ePrevPreviewBusMode;
    RefreshInputBus(HME_BUS_PVW_IN_BTN, HME_BUS_PVW_SHIFT_BTN, GetBus(HME_BUS_PVW_IN_BTN));
    return eERR_OK;
}

// When the row's first lit button is off the page now shown and shift is latched, preview shift
// flips page so that button can be seen.
void HalfMixer::RevealOnPreviewRow(BusStateBaseVirtual* pBus)
{
    eButtonNumIdxType eButton = BUTTON_UNKNOWN;
    eLEDValue eValue = BUTTON_OFF;
    if (pBus->GetFirstOnOrRedLogicButton(&eButton, &eValue) == eERR_OK &&
        pBus->BusButtonIsCurrentlyVisible(eButton) != eERR_OK && m_bShiftBtnLatched)
        ToggleShiftButton(HME_BUS_PVW_SHIFT_BTN);
    RefreshInputBus(HME_BUS_PVW_IN_BTN, HME_BUS_PVW_SHIFT_BTN, pBus);
}

// A press always selects DSK mode; a release returns to preview only from DSK mode. In map mode
// the saved mode is changed and nothing is redrawn until map mode ends.
tag_eSysErrors HalfMixer::HandleDSKARMButton(eButtonState eState)
{
    StateLock stateLock(m_StateMutex);
    const bool bMap = m_eCurrentPreviewBusMode == SHOW_MAP_MODE;
    tag_ePreviewBusMode& eMode = EffectiveMode();
    if (eState == BUTTON_RELEASED && eMode == SHOW_DSK_MODE)
    {
        eMode = SHOW_PREVIEW_MODE;
        if (!bMap)
            RevealOnPreviewRow(m_PreviewBus.get());
    }
    else if (eState == BUTTON_PRESSED)
    {
        eMode = SHOW_DSK_MODE;
        if (!bMap)
            RevealOnPreviewRow(ShownDSKRow());
    }
    return eERR_OK;
}

// Repeating the current setting does nothing; a change clears held preview-side keys and resends
// the bus init data for instance 0.
void HalfMixer::SetFillBusVisible(bool bShowFill)
{
    StateLock stateLock(m_StateMutex);
    if (bShowFill == m_bShowDSKFillBus)
        return;
    m_bShowDSKFillBus = bShowFill;
    ReleaseAllPreviewAlphaAndFillKeys();
    SendInitDataBus(0);
}

// --- rows passed through -----------------------------------------------------------------------------

tag_eSysErrors HalfMixer::SetBtnColorForValue(eHalfMixerObj eObj, eButtonNumIdxType eButton, eLEDValue eValue,
                                              sRGBColor colour)
{
    // These pass-throughs act on the row GetBus picks, so for preview objects the result depends
    // on the current mode; a null row gives eERR_OUT_OF_RANGE.
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->SetBtnColorForValue(eButton, eValue, colour) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors HalfMixer::GetBtnColorForValue(eHalfMixerObj eObj, eButtonNumIdxType eButton, eLEDValue eValue,
                                              sRGBColor* pColour)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->GetBtnColorForValue(eButton, eValue, pColour) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors HalfMixer::GetFirstButtonPushState(eHalfMixerObj eObj, eButtonState eState,
                                                  eButtonNumIdxType* peButton)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->GetFirstButtonPushState(eState, peButton) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors HalfMixer::GetShiftBtnValue(eHalfMixerObj eObj, eLEDValue* peValue)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->GetShiftBtnValue(peValue) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors HalfMixer::GetShiftLEDColor(eHalfMixerObj eObj, sRGBColor* pColour)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->GetShiftLEDColor(pColour) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors HalfMixer::SetShiftLEDColor(eHalfMixerObj eObj, eLEDValue eValue, sRGBColor colour)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->SetShiftLEDColor(eValue, colour) : eERR_OUT_OF_RANGE;
}
tag_eSysErrors HalfMixer::BusButtonIsCurrentlyVisible(eHalfMixerObj eObj, eButtonNumIdxType eButton)
{
    BusStateBaseVirtual* p = GetBus(eObj);
    return p ? p->BusButtonIsCurrentlyVisible(eButton) : eERR_OUT_OF_RANGE;
}

// --- getters -----------------------------------------------------------------------------------------

tag_eSysErrors HalfMixer::GetInstanceNumber(int* piInstance) const
{
    // A null pointer is allowed and still gives eERR_OK.
    if (piInstance)
        *piInstance = m_iInstanceNum;
    return eERR_OK;
}
// True whenever the frame's BG arm, as now known, is anything but OFF.
bool HalfMixer::GetBGARMMode() const { return BGArmNow(eHME_Bank, m_eBGArmMode) != OFF; }
eButtonNumIdxType HalfMixer::GetPGMLastBtn() { return m_ProgramBus->GetLastButtonSrc(); }
eButtonNumIdxType HalfMixer::GetPVWLastBtn() { return m_PreviewBus->GetLastButtonSrc(); }
void HalfMixer::SetPVWLastBtn(eButtonNumIdxType eButton)
{
    StateLock stateLock(m_StateMutex);
    m_PreviewBus->SetLastButtonSrc(eButton);
}
eButtonNumIdxType HalfMixer::GetKeyCutLastBtn(int iKey)
{
    // Only key 0 exists on the half mixer; any other key gives BUTTON_UNKNOWN.
    return iKey == 0 ? m_DSKAlphaBus->GetLastButtonSrc() : BUTTON_UNKNOWN;
}
eButtonNumIdxType HalfMixer::GetKeyFillLastBtn(int iKey)
{
    return iKey == 0 ? m_DSKFillBus->GetLastButtonSrc() : BUTTON_UNKNOWN;
}
CtrlBusElement HalfMixer::GetPGMBusInfo() { return m_ProgramBus->GetSrcInfo(); }
CtrlBusElement HalfMixer::GetPVWBusInfo() { return m_PreviewBus->GetSrcInfo(); }
CtrlBusElement HalfMixer::GetDSKAlphaBusInfo() { return m_DSKAlphaBus->GetSrcInfo(); }
CtrlBusElement HalfMixer::GetDSKFillBusInfo() { return m_DSKFillBus->GetSrcInfo(); }
CtrlBusElement HalfMixer::GetDSKFillBusInfoRaw() { return m_DSKFillBus->GetRawSrcInfo(); }

// The bool is ignored; the preview row takes the element and its buttons and LEDs are refreshed
// with false passed.
void HalfMixer::SetPVWBusInfo(CtrlBusElement element, bool)
{
    StateLock stateLock(m_StateMutex);
    m_PreviewBus->SetSrcInfo(element);
    UpdateButtonsAndPanelLEDs(HME_BUS_PVW_IN_BTN, m_PreviewBus.get(), false);
}

// Only key instance 0 can be armed; it counts as armed if either its cut or its fill is armed on
// the T-bar panel.
bool HalfMixer::GetKeyFXArmState(int iKeyInstance)
{
    return iKeyInstance == 0 &&
           (m_TBarPanelPtr->GetKeyCutArmState(0) || m_TBarPanelPtr->GetKeyFillArmState(0));
}

// Returns the value just stored.
bool HalfMixer::SetKeyMatteUpdateSrcFlag(bool bFlag)
{
    StateLock stateLock(m_StateMutex);
    m_bKeyMatteUpdateSrc = bFlag;
    return m_bKeyMatteUpdateSrc;
}
