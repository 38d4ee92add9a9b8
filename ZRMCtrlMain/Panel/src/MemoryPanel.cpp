// The memory keypad: construction, the key dispatch and its handlers, the
// register entry and the LCD rows, the hold timers, the notifications and
// the remote recall.
#include "ctrlpanel/MemoryPanel.h"

#include <QString>
#include <QVariant>

#include <string>
#include <utility>
#include <vector>

#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/OperatorStep.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/ButtonLamps.h"
#include "ctrlpanel/EventFields.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/PresetMgr.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "touchscreen/GuiControl.h"

namespace
{
// Group names for touch-screen notices: kKeypad carries plain keypad presses made while no store
// or recall mode is lit, and kMemAction carries the selected memory number.
constexpr const char kKeypad[] = "Keypad";
constexpr const char kMemAction[] = "MEM_Action";
// Shown in the number cell when no register is selected, that is, when the number is 0 or less.
constexpr const char kNoNumber[] = " -  ";
constexpr unsigned int kAllOutputs = kAllAuxOutputs;

// Builds an array whose buttons take their array index as id, each starting dim and white.
template <size_t... I>
std::array<BasicButton, sizeof...(I)> MakeButtons(std::index_sequence<I...>)
{
    return {BasicButton(static_cast<INT32>(I), BUTTON_DIM, BUTTON_WHITE_COLOR)...};
}
BasicButton MakeButton() { return BasicButton(0, BUTTON_DIM, BUTTON_WHITE_COLOR); }

struct ModuleKey
{
    eEMEMObj eObj;
    int iInstance;
};
// Indexed by eMemoryFunctions, so the entries must stay in that enum's order; ModuleOfKey maps the
// other way, and the two ME entries differ only by instance.
constexpr ModuleKey kModuleKeys[eMEM_FUNCTION_COUNT] = {
    {EMEM_ME_BTN, 0},  {EMEM_ME_BTN, 1},    {EMEM_PGM_BTN, 0}, {EMEM_SYS_BTN, 0},
    {EMEM_CUST_BTN, 0}, {EMEM_STILL_BTN, 0}, {EMEM_AUX_BTN, 0}, {EMEM_DVE_BTN, 0},
};

// The module a module key stands for; eMEM_FUNCTION_COUNT for none.
eMemoryFunctions ModuleOfKey(eEMEMObj eObj, int iInstance)
{
    switch (eObj)
    {
    case EMEM_ME_BTN: return iInstance == 0 ? eMEM_ME1_INDEX : eMEM_ME2_INDEX;
    case EMEM_PGM_BTN: return eMEM_PGM_INDEX;
    case EMEM_SYS_BTN: return eMEM_SYS_INDEX;
    case EMEM_CUST_BTN: return eMEM_CUST_INDEX;
    case EMEM_STILL_BTN: return eMEM_STILL_INDEX;
    case EMEM_AUX_BTN: return eMEM_AUX_INDEX;
    case EMEM_DVE_BTN: return eMEM_DVE_INDEX;
    default: return eMEM_FUNCTION_COUNT;
    }
}

// Takes a long long so a number built by appending a digit can be checked before it is narrowed to
// int.
bool InRegisters(long long n) { return n >= 0 && n <= MemoryPanel::kLastRegister; }
} // namespace

void TranslateMemoryFunctionToMEMObj(eMemoryFunctions eFunction, eEMEMObj* peObj, int* piInstance)
{
    // A function out of range falls back to the PGM key after logging; either output pointer may
    // be null and is then skipped.
    ModuleKey key = kModuleKeys[eMEM_PGM_INDEX];
    if (eFunction >= eMEM_ME1_INDEX && eFunction < eMEM_FUNCTION_COUNT)
        key = kModuleKeys[eFunction];
    else
        ErrorPrintf("TranslateMemoryFunctionToMEMObj %d not handled!", static_cast<int>(eFunction));
    if (peObj)
        *peObj = key.eObj;
    if (piInstance)
        *piInstance = key.iInstance;
}

// --- construction --------------------------------------------------------------------------------------

MemoryPanel::MemoryPanel(int iInstanceNum, HoldClock* pClock, IControllerInterface* pProperties)
    : m_iInstanceNum(iInstanceNum), m_pProperties(pProperties),
      m_FunctionBtn(MakeButtons(std::make_index_sequence<kFunctionButtons>())),
      m_ModuleBtn(MakeButtons(std::make_index_sequence<eMEM_FUNCTION_COUNT>())),
      m_NumberBtn(MakeButtons(std::make_index_sequence<kDigits>())), m_ClearBtn(MakeButton()),
      m_EnterBtn(MakeButton()), m_BackspaceBtn(MakeButton()), m_FineAdjustBtn(MakeButton()),
      m_PeriodBtn(MakeButton()), m_TrimUpBtn(MakeButton()), m_TrimDownBtn(MakeButton()),
      m_PlusMinusBtn(MakeButton())
{
    // All four hold timers share the same hold time, panel type and instance, and each names this
    // panel as its target; only the hold type differs.
    const auto uiInstance = static_cast<UINT8>(iInstanceNum);
    const auto timer = [&](ePanelHoldBtnType eType)
    { return std::make_unique<PanelTimer>(kPanelHoldMS, EMEM_PANEL, uiInstance, eType, 0, this, pClock); };
    m_Function.pTimer = timer(MEM_FUNCTION_BUTTON);
    m_Custom.pTimer = timer(MEM_CUST_BUTTON);
    m_Still.pTimer = timer(MEM_STILL_BUTTON);
    m_Clear.pTimer = timer(MEM_CLEAR_BUTTON);
    // The function hold starts armed to act on release; PressHold arms it again on each press.
    m_Function.bToggle = true;
    tag_eSysErrors eResult = eERR_OK;
    // The screen's result code is not examined. Just after, m_uiShownModeReports takes the
    // manager's current report count, so FollowReportedMode redraws only on a report made later.
    m_pLCD = std::make_unique<LCDScreen>(iInstanceNum, EMEM_PANEL, 0, &eResult);
    // The lamps start unlit, as the manager starts without a mode.
    if (PresetMgr* pMgr = GetPresetMgr())
        m_uiShownModeReports = pMgr->GetReportedMode().uiReports;
    // Puts number 0 into the manager's active mode and draws the rows; the lines after it then set
    // the start-up text without sending it to the hardware.
    SetLCDRegNumber(0, false);
    m_pLCD->SetTextTwentyChar(labelRowOne, "STR:  -             ", false);
    m_pLCD->SetText(labelRowTwo, LCD_COLUMN1, "RCL:", false);
    m_pLCD->SetText(labelRowTwo, LCD_COLUMN2, kNoNumber, false);
    m_pLCD->SetTextTenChar(labelRowTwo, LCD_COLUMN3, "", false);
}

MemoryPanel::~MemoryPanel()
{
    // No change reaches it once it starts to go.
    WithdrawFromSubjects();
    // A tick takes the hardware mutex and this panel's flags: every timer is
    // ended and joined before anything it uses goes, holding neither.
    for (HoldTimer* pHold : {&m_Function, &m_Custom, &m_Still, &m_Clear})
        pHold->pTimer->Stop();
    GenericMutexLock lock(m_Mutex);
    for (HoldTimer* pHold : {&m_Function, &m_Custom, &m_Still, &m_Clear})
        pHold->pTimer.reset();
    m_pLCD.reset();
}

void MemoryPanel::RegisterObservers()
{
    if (Frame* pFrame = GetFrame())
        RegisterObservers(pFrame, GetCtrlHandler());
}

void MemoryPanel::RegisterObservers(Frame* pFrame, CtrlHandler* pCtrl)
{
    // Without a frame nothing is registered; without a controller handler, only the cards and aux
    // mixers are registered.
    if (!pFrame)
        return;
    // The subjects are gathered first so that registration happens in one call, under the frame
    // communication mutex.
    std::vector<FrameSubjectInterface*> subjects;
    if (pCtrl)
        subjects.push_back(pCtrl->GetMemoryHandler());
    if (MECard* pMixer = pFrame->GetMECard())
    {
        // The ME card, each NA card and each UO card add the card itself plus the aux mixer of
        // each aux output or channel present; missing ones are skipped.
        subjects.push_back(pMixer->GetCard());
        for (size_t o = 0; o < BusTranslator::kMixerAuxOutputs; ++o)
            if (AUX* pAux = pMixer->GetAUX(o))
                subjects.push_back(pAux->GetAuxMixer());
    }
    for (unsigned char c = 0; c < Frame::kNACards; ++c)
        if (NACard* pCard = pFrame->GetNACard(c))
        {
            subjects.push_back(pCard->GetCard());
            for (size_t o = 0; o < NACard::kAux; ++o)
                if (AUX* pAux = pCard->GetAUX(o))
                    subjects.push_back(pAux->GetAuxMixer());
        }
    for (unsigned int c = 0; c < Frame::kUOCards; ++c)
        if (UOCard* pCard = pFrame->GetUOCard(c))
        {
            subjects.push_back(pCard->GetCard());
            for (UINT32 ch = 0; ch < BusTranslator::kUOCChannels; ++ch)
                if (UOChannel* pChannel = pCard->GetUOChannel(ch))
                    subjects.push_back(pChannel->GetAuxMixer());
        }
    if (pCtrl)
    {
        subjects.push_back(pCtrl->GetBusHandler());
        subjects.push_back(pCtrl->GetCustomHandler());
    }
    // The flags' mutex is not held here: the frame-link mutex comes above it.
    RegisterWithSubjects(this, subjects, GetFrameCommMutex());
}

// --- buttons and lamps ---------------------------------------------------------------------------------

BasicButton* MemoryPanel::GetButton(eEMEMObj eObj, int iInstance)
{
    switch (eObj)
    {
    // STR is function button 0 and RCL is button 1; the same indices are read as the store and
    // recall lamps elsewhere.
    case EMEM_RCL_BTN: return &m_FunctionBtn[1];
    case EMEM_STR_BTN: return &m_FunctionBtn[0];
    case EMEM_NUMBER_BTN:
        // A digit outside 0 to kDigits-1 gives null, as do unknown objects.
        return iInstance >= 0 && iInstance < kDigits ? &m_NumberBtn[static_cast<size_t>(iInstance)] : nullptr;
    case EMEM_CLR_BTN: return &m_ClearBtn;
    case EMEM_ENTER_BTN: return &m_EnterBtn;
    case EMEM_LEFT_ARROW_BTN: return &m_BackspaceBtn;
    case EMEM_FINE_ADJ_BTN: return &m_FineAdjustBtn;
    case EMEM_TRIM_DOWN_BTN: return &m_TrimDownBtn;
    case EMEM_TRIM_UP_BTN: return &m_TrimUpBtn;
    case EMEM_PLUS_MINUS_BTN: return &m_PlusMinusBtn;
    case EMEM_PERIOD_BTN: return &m_PeriodBtn;
    default:
    {
        const eMemoryFunctions eModule = ModuleOfKey(eObj, iInstance);
        // Any other object is tried as a module key; Module gives the button for that memory
        // function.
        return eModule == eMEM_FUNCTION_COUNT ? nullptr : &Module(eModule);
    }
    }
}

void MemoryPanel::Light(eEMEMObj eObj, int iInstance, eLEDValue eValue)
{
    SetButtonColorSingleAndPanel(GetButton(eObj, iInstance), m_iInstanceNum, eObj, iInstance, eValue, 0);
}

void MemoryPanel::LightIfChanged(eEMEMObj eObj, int iInstance, eLEDValue eValue)
{
    BasicButton* pButton = GetButton(eObj, iInstance);
    // Skips null buttons and lamps already at the value, so repeated refreshes don't write the
    // panel.
    if (pButton && pButton->GetBtnLogicValue() != eValue)
        Light(eObj, iInstance, eValue);
}

bool MemoryPanel::HoldTimerRunning(ePanelHoldBtnType eType) const
{
    switch (eType)
    {
    case MEM_FUNCTION_BUTTON: return m_Function.pTimer->isRunning();
    case MEM_CUST_BUTTON: return m_Custom.pTimer->isRunning();
    case MEM_STILL_BUTTON: return m_Still.pTimer->isRunning();
    case MEM_CLEAR_BUTTON: return m_Clear.pTimer->isRunning();
    default: return false;
    }
}

bool MemoryPanel::AnyFunctionButtonEnabled() const
{
    // m_StateMutex is recursive, so this works from handlers already holding it; a lit STR or RCL
    // is what allows number entry and module toggling.
    std::lock_guard<std::recursive_mutex> lock(m_StateMutex);
    return m_FunctionBtn[0].GetBtnLogicValue() == BUTTON_ON || m_FunctionBtn[1].GetBtnLogicValue() == BUTTON_ON;
}

bool MemoryPanel::AnyMemoryPanelButtonIsPressed() const
{
    std::lock_guard<std::recursive_mutex> lock(m_StateMutex);
    const auto pushed = [](const BasicButton& b) { return b.GetBtnPushedState() == BUTTON_PRESSED; };
    for (const auto* pRow : {&m_FunctionBtn[0], &m_FunctionBtn[1]})
        if (pushed(*pRow))
            return true;
    for (const BasicButton& b : m_ModuleBtn)
        if (pushed(b))
            return true;
    for (const BasicButton& b : m_NumberBtn)
        if (pushed(b))
            return true;
    // ENTER's handler sets its own pushed state only at its end, so during an ENTER press ENTER
    // does not count itself here.
    for (const BasicButton* p : {&m_ClearBtn, &m_EnterBtn, &m_BackspaceBtn, &m_FineAdjustBtn, &m_PeriodBtn,
                                 &m_TrimUpBtn, &m_TrimDownBtn, &m_PlusMinusBtn})
        if (pushed(*p))
            return true;
    return false;
}

void MemoryPanel::SetModuleButtonMode(eMemoryFunctions eFunction, bool bMode)
{
    eEMEMObj eObj = EMEM_PGM_BTN;
    int iInstance = 0;
    TranslateMemoryFunctionToMEMObj(eFunction, &eObj, &iInstance);
    LightIfChanged(eObj, iInstance, bMode ? BUTTON_ON : BUTTON_DIM);
}

void MemoryPanel::SetModulesFromActiveMemory()
{
    for (int f = 0; f < eMEM_FUNCTION_COUNT; ++f)
        SetModuleButtonMode(static_cast<eMemoryFunctions>(f), ModuleOn(static_cast<eMemoryFunctions>(f)));
}

void MemoryPanel::ClearAllButtonStateAndColor(bool bClearOnlyNumbers)
{
    if (!bClearOnlyNumbers)
    {
        LightIfChanged(EMEM_STR_BTN, 0, BUTTON_DIM);
        LightIfChanged(EMEM_RCL_BTN, 0, BUTTON_DIM);
        // Clearing all also dims every module lamp, and below it forces CLR and ENTER dim even
        // when they are dim already.
        for (int f = 0; f < eMEM_FUNCTION_COUNT; ++f)
            SetModuleButtonMode(static_cast<eMemoryFunctions>(f), false);
    }
    for (int d = 0; d < kDigits; ++d)
        LightIfChanged(EMEM_NUMBER_BTN, d, BUTTON_DIM);
    if (!bClearOnlyNumbers)
    {
        Light(EMEM_CLR_BTN, 0, BUTTON_DIM);
        Light(EMEM_ENTER_BTN, 0, BUTTON_DIM);
    }
}

// --- the memory manager's sections ---------------------------------------------------------------------

bool MemoryPanel::ModuleOn(eMemoryFunctions eFunction) const
{
    PresetMgr* pMgr = GetPresetMgr();
    if (!pMgr)
        return false;
    switch (eFunction)
    {
    // Each module's lamp follows the active memory's enable-all flag for that section; the two ME
    // sections are ME index 0 and 1.
    case eMEM_ME1_INDEX: return pMgr->GetActiveFMEEnablesEnabledFlag(FME_ENABLE_ALL, 0);
    case eMEM_ME2_INDEX: return pMgr->GetActiveFMEEnablesEnabledFlag(FME_ENABLE_ALL, 1);
    case eMEM_PGM_INDEX: return pMgr->GetActiveHMEEnablesEnabledFlag(HME_ENABLE_ALL, 0);
    case eMEM_SYS_INDEX: return pMgr->GetActiveSYSEnablesEnabledFlag(SYS_ENABLE_ALL);
    case eMEM_CUST_INDEX: return pMgr->GetActiveCustEnablesEnabledFlag(CUST_ENABLE_ALL);
    case eMEM_STILL_INDEX: return pMgr->GetActiveStillEnablesEnabledFlag(STILL_ENABLE_ALL);
    case eMEM_AUX_INDEX:
        // AUX counts as on if either its source enables or its rate enables are set.
        return pMgr->GetActiveAUXSrcEnablesEnabledFlag(kAllOutputs) ||
               pMgr->GetActiveAUXRateEnablesEnabledFlag(kAllOutputs);
    case eMEM_DVE_INDEX: return pMgr->GetActiveDVEEnablesEnabledFlag(DVE_ENABLE_ALL);
    default: return false;
    }
}

void MemoryPanel::SwitchModule(eMemoryFunctions eFunction, bool bOn)
{
    PresetMgr* pMgr = GetPresetMgr();
    if (!pMgr)
        return;
    switch (eFunction)
    {
    case eMEM_ME1_INDEX: pMgr->SetActiveFMEEnables(FME_ENABLE_ALL, 0, bOn); break;
    case eMEM_ME2_INDEX: pMgr->SetActiveFMEEnables(FME_ENABLE_ALL, 1, bOn); break;
    case eMEM_PGM_INDEX: pMgr->SetActiveHMEEnables(HME_ENABLE_ALL, 0, bOn); break;
    case eMEM_SYS_INDEX: pMgr->SetActiveSYSEnables(SYS_ENABLE_ALL, "255", bOn); break;
    case eMEM_CUST_INDEX: pMgr->SetActiveCustEnables(CUST_ENABLE_ALL, bOn); break;
    case eMEM_STILL_INDEX: pMgr->SetActiveStillEnables(STILL_ENABLE_ALL, bOn); break;
    case eMEM_AUX_INDEX:
        // Both AUX enables are set together, so after a switch the source and rate agree.
        pMgr->SetActiveAUXSrcEnables(kAllOutputs, bOn);
        pMgr->SetActiveAUXRateEnables(kAllOutputs, bOn);
        break;
    case eMEM_DVE_INDEX: pMgr->SetActiveDVEEnables(DVE_ENABLE_ALL, "255", bOn); break;
    default: break;
    }
}

// --- touch-screen notices ------------------------------------------------------------------------------

void MemoryPanel::Notice(const char* szItem, const char* szGroup, int iValue)
{
    if (IGuiControlInterface* pGui = GetGUIControl())
        pGui->FrameValueChanged(QString::fromLatin1(szItem), QString::fromLatin1(szGroup), QVariant(iValue));
}

void MemoryPanel::NoticeSelectedNumber()
{
    if (PresetMgr* pMgr = GetPresetMgr())
        Notice("Num", kMemAction, pMgr->GetActiveMemoryNum());
}

// --- the register number and the LCD -------------------------------------------------------------------

void MemoryPanel::SetLCDRegNumber(int iNumber, bool bIgnoreNewNumberCheck)
{
    PresetMgr* pMgr = GetPresetMgr();
    if (!pMgr)
        return;
    // This is also the number the store or recall row shows; setting the manager's current mode
    // again with the new number is how the selection reaches the manager.
    m_iLastTempReg = iNumber;
    pMgr->SetActiveMode(pMgr->GetActiveMode(), iNumber, bIgnoreNewNumberCheck);
    // Clearing the flag makes the next digit append to this number instead of starting a new one.
    m_bResetNumber = false;
    UpdateLCDPanel();
}

void MemoryPanel::IncrementLCDRegNumber(int iNextNumber)
{
    PresetMgr* pMgr = GetPresetMgr();
    if (!pMgr || !AnyFunctionButtonEnabled())
        return;
    // Appends a digit in decimal: 12 then 5 gives 125. If kLastRegister were 1000, then 100
    // followed by 5 gives 1005, which InRegisters refuses, so the number stays 100.
    const long long llCandidate = static_cast<long long>(pMgr->GetActiveMemoryNum()) * 10 + iNextNumber;
    if (InRegisters(llCandidate))
        SetLCDRegNumber(static_cast<int>(llCandidate), false);
}

void MemoryPanel::DecrementLCDRegNumber()
{
    PresetMgr* pMgr = GetPresetMgr();
    if (pMgr && AnyFunctionButtonEnabled())
        SetLCDRegNumber(pMgr->GetActiveMemoryNum() / 10, false);
}

void MemoryPanel::ShowRegisterRow(eLabelLCDRow eRow, const char* szHead, int iNumber)
{
    m_pLCD->SetText(eRow, LCD_COLUMN1, szHead, true);
    // A positive number is right-aligned in four characters; 0 or less shows kNoNumber.
    if (iNumber > 0)
        m_pLCD->SetTextF(eRow, LCD_COLUMN2, true, "%4d", iNumber);
    else
        m_pLCD->SetText(eRow, LCD_COLUMN2, kNoNumber, true);
    ShowDescription(eRow, iNumber);
}

void MemoryPanel::ShowDescription(eLabelLCDRow eRow, int iNumber)
{
    PresetMgr* pMgr = GetPresetMgr();
    std::string description;
    // Only an existing positive register has a description; otherwise the empty text blanks the
    // description cells from LCD_COLUMN3 on.
    if (iNumber > 0 && pMgr && pMgr->Exist(static_cast<unsigned int>(iNumber)))
        description = pMgr->getDescription(static_cast<unsigned int>(iNumber));
    m_pLCD->SetTextTenChar(eRow, LCD_COLUMN3, description.c_str(), true);
}

void MemoryPanel::UpdateLCDPanel()
{
    PresetMgr* pMgr = GetPresetMgr();
    if (!pMgr)
        return;
    switch (pMgr->GetActiveMode())
    {
    // Recall also refreshes the module lamps from the active memory. A single mode redraws only
    // its own row, while no mode shows both the last stored and the last recalled register.
    case eRecall:
        SetModulesFromActiveMemory();
        ShowRegisterRow(labelRowTwo, "RCL:", m_iLastTempReg);
        break;
    case eStore: ShowRegisterRow(labelRowOne, "STR:", m_iLastTempReg); break;
    default:
        ShowRegisterRow(labelRowOne, "STR:", m_iLastStoredReg);
        ShowRegisterRow(labelRowTwo, "RCL:", m_iLastRecalledReg);
        break;
    }
}

bool MemoryPanel::FollowReportedMode()
{
    PresetMgr* pMgr = GetPresetMgr();
    if (!pMgr)
        return false;
    const PresetMgr::ModeReport report = pMgr->GetReportedMode();
    // The manager counts its mode reports; an unchanged count means this panel already shows that
    // mode.
    if (report.uiReports == m_uiShownModeReports)
        return false;
    ShowMode(report.eMode, report.uiReports);
    return true;
}

void MemoryPanel::ShowMode(tag_eMemoryStoreRecall eMode, unsigned int uiReports)
{
    // Marks this report as shown, then resets the lamps and the typed number before lighting STR
    // or RCL for the new mode.
    m_uiShownModeReports = uiReports;
    ClearAllButtonStateAndColor(false);
    m_iLastTempReg = 0;
    // The logic values are set before the lamps are lit below, because Light is given the values
    // read back from them.
    m_FunctionBtn[0].SetBtnLogicValue(eMode == eStore ? BUTTON_ON : BUTTON_DIM);
    m_FunctionBtn[1].SetBtnLogicValue(eMode == eRecall ? BUTTON_ON : BUTTON_DIM);
    PresetMgr* pMgr = GetPresetMgr();
    if (eMode == eStore && pMgr)
    {
        SystemVars* pVars = GetSystemVars();
        // Entering store mode sets the active memory's enables: all off under IsTessaro or when
        // MemStoreAllOn is off, otherwise all on, which includes the case where the system
        // variables are absent.
        if (IsTessaro() || (pVars && !pVars->GetMemStoreAllOn()))
            pMgr->DisableAllActive();
        else
            pMgr->EnableAllActive();
    }
    Light(EMEM_STR_BTN, 0, m_FunctionBtn[0].GetBtnLogicValue());
    Light(EMEM_RCL_BTN, 0, m_FunctionBtn[1].GetBtnLogicValue());
    UpdateLCDPanel();
}

tag_eSysErrors MemoryPanel::ProcessMemEnterButton()
{
    PresetMgr* pMgr = GetPresetMgr();
    if (!pMgr)
        return eERR_POINTER_INVALID;
    const int iResult = pMgr->ProcessDataActive();
    // A negative result is an error and leaves the last stored and recalled registers as they
    // were; the result is passed back as the error code.
    if (iResult >= 0)
    {
        if (pMgr->GetActiveMode() == eRecall)
            m_iLastRecalledReg = pMgr->GetActiveMemoryNum();
        else if (pMgr->GetActiveMode() == eStore)
            m_iLastStoredReg = pMgr->GetActiveMemoryNum();
    }
    return static_cast<tag_eSysErrors>(iResult);
}

// --- keys ----------------------------------------------------------------------------------------------

tag_eSysErrors MemoryPanel::ButtonEvent(eEMEMObj eObj, eButtonState eState, int iInstance)
{
    // Objects outside EMEM_RCL_BTN to EMEM_PERIOD_BTN are refused before the state lock is taken.
    if (eObj < EMEM_RCL_BTN || eObj > EMEM_PERIOD_BTN)
        return eERR_OUT_OF_RANGE;
    StateLock lock(m_StateMutex);
    // Any mode the manager reported since the last key is drawn before the key is read, so the
    // handlers see the current lamps.
    FollowReportedMode();
    switch (eObj)
    {
    case EMEM_RCL_BTN:
    case EMEM_STR_BTN: return HandleFUNCTIONButtonEvent(eObj, eState, iInstance);
    case EMEM_NUMBER_BTN: return HandleNUMBERButtonEvent(eObj, eState, iInstance);
    case EMEM_CLR_BTN: return HandleCLEARButtonEvent(eState, iInstance);
    case EMEM_ENTER_BTN:
        if (eState == BUTTON_PRESSED)
        {
            // The flag ties the release to a press seen here, including one produced by
            // PressAndRelease.
            currentARecallFromPhysicalPanel = true;
            return HandleENTERButtonEvent(eState, iInstance);
        }
        // A release whose press this panel never saw is not a gesture.
        if (!std::exchange(currentARecallFromPhysicalPanel, false))
            return eERR_OK;
        return HandleENTERButtonEvent(eState, iInstance);
    case EMEM_LABEL_LCD:
    case EMEM_AUTOTRAN_BTN:
    // These objects have no key handler.
    case EMEM_UNDEFINED_BTN: return eERR_OUT_OF_RANGE;
    case EMEM_LEFT_ARROW_BTN: return HandleBACKSPACEButtonEvent(eState);
    case EMEM_FINE_ADJ_BTN: return HandleFineAdjustButtonEvent(eState);
    case EMEM_TRIM_DOWN_BTN: return HandleMISCKEYPADButtonEvent(eObj, eState, "TrimDown");
    case EMEM_TRIM_UP_BTN: return HandleMISCKEYPADButtonEvent(eObj, eState, "TrimUp");
    case EMEM_PLUS_MINUS_BTN: return HandleMISCKEYPADButtonEvent(eObj, eState, "Invert");
    case EMEM_PERIOD_BTN: return HandleMISCKEYPADButtonEvent(eObj, eState, "Period");
    // Every other object in range is a module key.
    default: return HandleMODULEButtonEvent(eObj, eState, iInstance);
    }
}

void MemoryPanel::PressAndRelease(eEMEMObj eObj)
{
    // Calls ButtonEvent again; m_StateMutex is recursive, so the notice handlers use this while
    // they already hold it.
    ButtonEvent(eObj, BUTTON_PRESSED, 0);
    ButtonEvent(eObj, BUTTON_RELEASED, 0);
}

tag_eSysErrors MemoryPanel::HandleFUNCTIONButtonEvent(eEMEMObj eObj, eButtonState eState, int iInstance)
{
    BasicButton* pButton = GetButton(eObj, iInstance);
    if (!pButton || (eObj != EMEM_STR_BTN && eObj != EMEM_RCL_BTN))
    {
        ErrorPrintf("HandleFUNCTIONButtonEvent obj %d, instance %d", static_cast<int>(eObj), iInstance);
        return eERR_NOT_FOUND;
    }
    // The press only starts the hold timer; the mode changes on release, and only if the hold did
    // not fire first.
    if (eState == BUTTON_PRESSED)
        PressHold(m_Function);
    else
    {
        PresetMgr* pMgr = GetPresetMgr();
        if (ReleaseHold(m_Function) && pMgr && GetGUIControl())
        {
            // A lit key is pressed to leave its mode and a dim one to enter it; for example, with
            // STR dim the release enters store mode, and with STR lit it returns to eNone.
            const bool bWasLit = pButton->GetBtnLogicValue() == BUTTON_ON;
            SetLCDRegNumber(0, false);
            NoticeSelectedNumber();
            if (eObj == EMEM_STR_BTN && !bWasLit)
            {
                pMgr->SetActiveMode(eStore, 0, false);
                // Followed at once so that any redraw, with ShowMode's own enable choice, happens
                // first; the MemStoreAllOn choice below is then the one that stands.
                FollowReportedMode();
                SystemVars* pVars = GetSystemVars();
                // Here a missing system-variables object means all enables on.
                if (!pVars || pVars->GetMemStoreAllOn())
                    pMgr->EnableAllActive();
                else
                    pMgr->DisableAllActive();
            }
            else if (eObj == EMEM_RCL_BTN && !bWasLit)
                pMgr->SetActiveMode(eRecall, 0, false);
            else
                pMgr->SetActiveMode(eNone, 0, false);
            // The next key reads the new mode's lamps, whenever its notice comes.
            FollowReportedMode();
        }
    }
    // The pushed state is stored for both press and release, even when the release did nothing.
    pButton->SetBtnPushedState(eState);
    return eERR_OK;
}

tag_eSysErrors MemoryPanel::HandleMODULEButtonEvent(eEMEMObj eObj, eButtonState eState, int iInstance)
{
    BasicButton* pButton = GetButton(eObj, iInstance);
    const eMemoryFunctions eModule = ModuleOfKey(eObj, iInstance);
    if (!pButton || eModule == eMEM_FUNCTION_COUNT)
    {
        ErrorPrintf("HandleModuleButtonEvent obj %d, instance %d", static_cast<int>(eObj), iInstance);
        return eERR_NOT_FOUND;
    }
    // Module keys do nothing unless STR or RCL is lit, and in that case the press is not recorded
    // as pushed.
    if (!AnyFunctionButtonEnabled())
    {
        DebugPrintf("SKIPPING MODULE BUTTON PRESS, no function button enabled");
        return eERR_OK;
    }
    // Only CUST and STILL have hold timers; the other modules toggle on every release.
    HoldTimer* pHold = eModule == eMEM_CUST_INDEX ? &m_Custom : eModule == eMEM_STILL_INDEX ? &m_Still : nullptr;
    if (eState == BUTTON_PRESSED)
    {
        if (pHold)
            PressHold(*pHold);
    }
    else
    {
        // A hold that fired clears the toggle, so a long press of CUST or STILL leaves its module
        // unchanged.
        const bool bDue = pHold ? ReleaseHold(*pHold) : true;
        // By the active memory's enables as they are now, not by the lamp
        // (their notice may still be on its way); the lamp shows the switch.
        if (bDue)
        {
            SwitchModule(eModule, !ModuleOn(eModule));
            SetModuleButtonMode(eModule, ModuleOn(eModule));
        }
    }
    pButton->SetBtnPushedState(eState);
    return eERR_OK;
}

tag_eSysErrors MemoryPanel::HandleNUMBERButtonEvent(eEMEMObj eObj, eButtonState eState, int iInstance)
{
    BasicButton* pButton = eObj == EMEM_NUMBER_BTN ? GetButton(eObj, iInstance) : nullptr;
    if (!pButton)
    {
        ErrorPrintf("HandleNumberButtonEvent obj %d, instance %d", static_cast<int>(eObj), iInstance);
        return eERR_NOT_FOUND;
    }
    // With a mode lit, the first digit after ENTER starts a new number and any later digit is
    // appended, so 4 after 12 gives 124; with no mode lit, the digit goes to the touch screen as a
    // plain keypad press.
    if (eState == BUTTON_PRESSED && GetGUIControl())
    {
        if (AnyFunctionButtonEnabled())
        {
            if (m_bResetNumber)
                SetLCDRegNumber(iInstance, true);
            else
                IncrementLCDRegNumber(iInstance);
            NoticeSelectedNumber();
        }
        else
            Notice("Number", kKeypad, iInstance);
    }
    Light(EMEM_NUMBER_BTN, iInstance, eState == BUTTON_PRESSED ? BUTTON_ON : BUTTON_DIM);
    pButton->SetBtnPushedState(eState);
    return eERR_OK;
}

tag_eSysErrors MemoryPanel::HandleBACKSPACEButtonEvent(eButtonState eState)
{
    if (!GetGUIControl())
        return eERR_POINTER_INVALID;
    tag_eSysErrors eResult = eERR_OK;
    if (eState == BUTTON_PRESSED)
    {
        if (!AnyFunctionButtonEnabled())
            Notice("Backspace", kKeypad, 0);
        else if (!m_bResetNumber)
        {
            // A number finished with ENTER is not edited.
            DecrementLCDRegNumber();
            if (GetPresetMgr())
                NoticeSelectedNumber();
            else
                eResult = eERR_POINTER_INVALID;
        }
    }
    // The lamp follows the key, lit while it is held and dim on release.
    Light(EMEM_LEFT_ARROW_BTN, 0, eState == BUTTON_PRESSED ? BUTTON_ON : BUTTON_DIM);
    m_BackspaceBtn.SetBtnPushedState(eState);
    return eResult;
}

tag_eSysErrors MemoryPanel::HandleCLEARButtonEvent(eButtonState eState, int iInstance)
{
    BasicButton* pButton = GetButton(EMEM_CLR_BTN, iInstance);
    if (!pButton)
    {
        ErrorPrintf("HandleCLEARButtonEvent Button NULL, instance %d", iInstance);
        return eERR_NOT_FOUND;
    }
    if (eState == BUTTON_PRESSED)
    {
        // Without a mode, the press is also passed to the touch screen; the hold timer and the
        // lamp run in every case.
        if (!AnyFunctionButtonEnabled())
            Notice("Clear", kKeypad, iInstance);
        {
            GenericMutexLock lock(m_Mutex);
            m_Clear.bToggle = false; // not held
        }
        PressHold(m_Clear);
        Light(EMEM_CLR_BTN, 0, BUTTON_ON);
    }
    else
    {
        // CLEAR's toggle is false from the press and is set only by a fired hold, so a short press
        // clears the digit lamps and the number, while a long one only releases.
        if (!ReleaseHold(m_Clear)) // the hold did not fire
        {
            ClearAllButtonStateAndColor(true);
            SetLCDRegNumber(0, false);
        }
        Light(EMEM_CLR_BTN, 0, BUTTON_DIM);
    }
    // While a number is being typed, both the press and the release put it back to 0.
    if (!m_bResetNumber)
        SetLCDRegNumber(0, false);
    pButton->SetBtnPushedState(eState);
    return eERR_OK;
}

tag_eSysErrors MemoryPanel::HandleENTERButtonEvent(eButtonState eState, int iInstance)
{
    BasicButton* pButton = GetButton(EMEM_ENTER_BTN, iInstance);
    if (!pButton)
    {
        ErrorPrintf("HandleEnterButtonEvent Button NULL, instance %d", iInstance);
        return eERR_NOT_FOUND;
    }
    Light(EMEM_ENTER_BTN, 0, eState == BUTTON_PRESSED ? BUTTON_ON : BUTTON_DIM);
    if (eState == BUTTON_PRESSED)
    {
        if (!AnyFunctionButtonEnabled())
            Notice("Enter", kKeypad, iInstance);
        // ENTER acts only alone and only once per number: with another key held, or with a number
        // already entered, the memory operation is skipped.
        if (!AnyMemoryPanelButtonIsPressed() && !m_bResetNumber)
        {
            ProcessMemEnterButton();
            // Marks the number as entered, so the next digit starts afresh and backspace and a
            // repeated ENTER leave it alone.
            m_bResetNumber = true;
            // Recall and store are told apart by the lit RCL and STR lamps, not by the manager's
            // mode.
            const bool bRecall = m_FunctionBtn[1].GetBtnLogicValue() == BUTTON_ON;
            if (bRecall)
            {
                // After a recall every active enable is turned off, and the module lamps are then
                // redrawn to show that.
                if (PresetMgr* pMgr = GetPresetMgr())
                    pMgr->DisableAllActive();
                SetModulesFromActiveMemory();
                ShowDescription(labelRowTwo, m_iLastRecalledReg);
            }
            else if (m_FunctionBtn[0].GetBtnLogicValue() == BUTTON_ON)
                ShowDescription(labelRowOne, m_iLastStoredReg);
        }
        else if (m_FineAdjustBtn.GetBtnPushedState() == BUTTON_PRESSED)
        {
            // FINE ADJ held, then ENTER: the calibration, and the mode as it was.
            InvertFineAdjustButtonAndState();
            StartTouchCalibration();
        }
    }
    pButton->SetBtnPushedState(eState);
    return eERR_OK;
}

tag_eSysErrors MemoryPanel::HandleFineAdjustButtonEvent(eButtonState eState)
{
    if (eState == BUTTON_PRESSED)
    {
        // Holding ENTER and then pressing FINE ADJ starts calibration without toggling fine
        // adjust.
        if (m_EnterBtn.GetBtnPushedState() == BUTTON_PRESSED)
            StartTouchCalibration();
        else
            InvertFineAdjustButtonAndState();
    }
    m_FineAdjustBtn.SetBtnPushedState(eState);
    return eERR_OK;
}

void MemoryPanel::InvertFineAdjustButtonAndState()
{
    SystemVars* pVars = GetSystemVars();
    if (!pVars)
        return;
    // Flips the stored mode; the lamp and the touch-screen notice then follow the new value.
    const bool bMode = !pVars->GetFineAdjustMode();
    pVars->SetFineAdjustMode(bMode);
    Light(EMEM_FINE_ADJ_BTN, 0, bMode ? BUTTON_ON : BUTTON_DIM);
    Notice("", "MISC_FineAdjust", bMode ? 1 : 0);
}

void MemoryPanel::StartTouchCalibration()
{
    if (!m_pProperties)
    {
        ErrorPrintf("MemoryPanel: no property access, touch calibration not started");
        return;
    }
    // Calibration is requested through the controller properties with empty values; without those
    // properties, the request is only logged.
    m_pProperties->SetValue(QString(), QStringLiteral("DG_Touch_Calibrate"), QVariant(QString()));
}

tag_eSysErrors MemoryPanel::HandleMISCKEYPADButtonEvent(eEMEMObj eObj, eButtonState eState, const char* szKey)
{
    BasicButton* pButton = GetButton(eObj, 0);
    if (!pButton || !GetGUIControl())
        return eERR_POINTER_INVALID;
    if (eState == BUTTON_PRESSED)
    {
        // Without a mode the key goes to the touch screen; in recall mode TRIM UP and TRIM DOWN
        // step to the next existing memory; in store mode they only light.
        if (!AnyFunctionButtonEnabled())
            Notice(szKey, kKeypad, 0);
        else if (m_FunctionBtn[1].GetBtnLogicValue() == BUTTON_ON &&
                 (eObj == EMEM_TRIM_DOWN_BTN || eObj == EMEM_TRIM_UP_BTN))
            TrimToNeighbour(eObj == EMEM_TRIM_UP_BTN);
    }
    Light(eObj, 0, eState == BUTTON_PRESSED ? BUTTON_ON : BUTTON_DIM);
    pButton->SetBtnPushedState(eState);
    return eERR_OK;
}

void MemoryPanel::TrimToNeighbour(bool bUp)
{
    Frame* pFrame = GetFrame();
    PresetMgr* pMgr = GetPresetMgr();
    if (!pFrame || !pMgr)
        return;
    int iStart = pMgr->GetActiveMemoryNum();
    if (iStart == 0)
        iStart = m_iLastRecalledReg;
    // Starts next to the active number, or next to the last recalled one when none is active; with
    // both at 0 the search starts at 1. For example, active 5 with TRIM UP first tries 6.
    long long llNumber = iStart == 0 ? 1 : static_cast<long long>(iStart) + (bUp ? 1 : -1);
    // Upward 1 to 1000 (0 is never a recall), downward 1000 to 0; a start
    // outside them begins at the far end of the run.
    const long long llLow = bUp ? 1 : 0;
    // Numbers above kLastRegister wrap to the low end, and numbers below the low end wrap to
    // kLastRegister.
    const auto wrap = [&](long long n) { return n > kLastRegister ? llLow : n < llLow ? kLastRegister : n; };
    llNumber = wrap(llNumber);
    // One try per register in the range, so each register is checked once before giving up, and if
    // none exists nothing changes. For example, going up from kLastRegister wraps to 1.
    const long long llTries = kLastRegister - llLow + 1;
    for (long long t = 0; t < llTries; ++t, llNumber = wrap(llNumber + (bUp ? 1 : -1)))
        if (pMgr->Exist(static_cast<unsigned int>(llNumber)))
        {
            // Selected here and now, as the number notice would: a second
            // TRIM steps on from it, whenever the notice arrives.
            SetLCDRegNumber(static_cast<int>(llNumber), false);
            Notice("Num", kMemAction, static_cast<int>(llNumber));
            return;
        }
}

// --- hold timers ---------------------------------------------------------------------------------------

void MemoryPanel::PressHold(HoldTimer& hold)
{
    GenericMutexLock lock(m_Mutex);
    // A new press is no longer ignored by the timer, and every hold except CLEAR is armed again to
    // act on release.
    hold.bIgnore = false;
    if (&hold != &m_Clear)
        hold.bToggle = true;
    PanelTimer& timer = *hold.pTimer;
    // A press while the timer is still counting doesn't restart it; bRestart makes the next tick
    // count as a restart instead of firing.
    if (timer.isRunning() && !timer.GetDone())
    {
        hold.bRestart = true;
        return;
    }
    // A timer whose last tick has run is only ending: it is joined and
    // started again, or this press would never be measured.
    if (timer.isRunning())
        timer.wait();
    hold.bRestart = false;
    timer.SetDone(false);
    timer.start();
}

bool MemoryPanel::ReleaseHold(HoldTimer& hold)
{
    GenericMutexLock lock(m_Mutex);
    // From release on, a late tick must not fire. The return value tells the caller whether the
    // release should act: for STR, RCL, CUST and STILL that is true unless their hold fired, and
    // for CLEAR it is true only if its hold fired.
    hold.bIgnore = true;
    hold.bRestart = false;
    return hold.bToggle;
}

bool MemoryPanel::HoldFired(HoldTimer& hold, bool bToggleTo)
{
    GenericMutexLock lock(m_Mutex);
    if (hold.bRestart)
    {
        // Pressed again while the timer ran: the hold is measured again.
        hold.bRestart = false;
        hold.pTimer->SetDone(false);
        return false;
    }
    // A tick after release only marks the timer done; a tick while the key is still held fires and
    // sets the toggle that the release will see.
    const bool bFire = !hold.bIgnore;
    if (bFire)
        hold.bToggle = bToggleTo;
    hold.pTimer->SetDone(true);
    return bFire;
}

tag_eSysErrors MemoryPanel::ButtonHeldEvent(ePanelHoldBtnType eType, unsigned char uiBtnInst)
{
    OperatorStep step;
    // The work is done in HoldExpired, under the state lock.
    HoldExpired(eType, uiBtnInst);
    return eERR_OK;
}

void MemoryPanel::HoldExpired(ePanelHoldBtnType eType, unsigned char uiBtnInst)
{
    StateLock lock(m_StateMutex);
    // As in ButtonEvent, a pending mode report is drawn before the hold acts.
    FollowReportedMode();
    switch (eType)
    {
    case MEM_FUNCTION_BUTTON:
        // The release then does nothing more.
        if (HoldFired(m_Function, false))
            if (IGuiControlInterface* pGui = GetGUIControl())
                pGui->ShowMenu(menuScreens[eMEMORY_MENU], QStringList());
        break;
    // Fired holds on CUST and STILL only stop their release from toggling the module.
    case MEM_CUST_BUTTON: HoldFired(m_Custom, false); break;
    case MEM_STILL_BUTTON: HoldFired(m_Still, false); break;
    case MEM_CLEAR_BUTTON:
        // A long CLEAR leaves store or recall mode.
        if (HoldFired(m_Clear, true))
            if (PresetMgr* pMgr = GetPresetMgr())
            {
                pMgr->SetActiveMode(eNone, 0, false);
                FollowReportedMode();
            }
        break;
    default:
        ErrorPrintf("MemoryPanel::ButtonHeldEvent Unknown Type %d, inst %d", static_cast<int>(eType), uiBtnInst);
        break;
    }
}

// --- refresh, notifications, remote recall -------------------------------------------------------------

tag_eSysErrors MemoryPanel::SendInitData(eHWUpdateType eType)
{
    StateLock lock(m_StateMutex);
    // The LCD and lamp refreshes are chosen separately; HW_UPDATE_ALL does both.
    if (eType == HW_UPDATE_ALL || eType == HW_UPDATE_TRANS_LCD)
    {
        m_pLCD->UpdateHardware(labelRowOne);
        m_pLCD->UpdateHardware(labelRowTwo);
    }
    if (eType != HW_UPDATE_ALL && eType != HW_UPDATE_BUTTON_BACKLIGHT)
        return eERR_OK;
    // Every key that GetButton knows is listed, so each lookup below returns a button.
    std::vector<ModuleKey> keys{{EMEM_STR_BTN, 0}, {EMEM_RCL_BTN, 0}};
    keys.insert(keys.end(), std::begin(kModuleKeys), std::end(kModuleKeys));
    for (int d = 0; d < kDigits; ++d)
        keys.push_back({EMEM_NUMBER_BTN, d});
    for (eEMEMObj e : {EMEM_CLR_BTN, EMEM_ENTER_BTN, EMEM_LEFT_ARROW_BTN, EMEM_FINE_ADJ_BTN, EMEM_PERIOD_BTN,
                       EMEM_TRIM_UP_BTN, EMEM_TRIM_DOWN_BTN, EMEM_PLUS_MINUS_BTN})
        keys.push_back({e, 0});
    for (const ModuleKey& k : keys)
    {
        sRGBColor colour;
        GetButton(k.eObj, k.iInstance)->GetBtnCurrentColor(&colour);
        SetPanelButtonColorsSingle(m_iInstanceNum, k.eObj, colour, k.iInstance, 0);
    }
    // Keys with no button here are sent a value-initialized colour.
    for (eEMEMObj e : {EMEM_AUTOTRAN_BTN, EMEM_UNDEFINED_BTN})
        SetPanelButtonColorsSingle(m_iInstanceNum, e, sRGBColor{}, 0, 0);
    return eERR_OK;
}

tag_eSysErrors MemoryPanel::ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    const tag_eSysErrors eResult = HandleNotice(eEvent, szValue);
    // Only failures are logged; the result is returned either way.
    if (eResult < 0)
        ErrorPrintf("MemPanel%d::ObserverUpdate: %s, Event %d, Error %d", m_iInstanceNum, szValue ? szValue : "",
                    static_cast<int>(eEvent), static_cast<int>(eResult));
    return eResult;
}

tag_eSysErrors MemoryPanel::HandleNotice(eFrameListenerEvent eEvent, const char* szValue)
{
    PresetMgr* pMgr = GetPresetMgr();
    if (!pMgr)
        return eERR_POINTER_INVALID;
    switch (eEvent)
    {
    // The cards' and aux mixers' changes reach the manager alone.
    case ME_CARD_STATE:
    case UO_CARD_STATE:
    case NA_CARD_STATE:
    case BUS_AUX_OUTPUT: pMgr->HandleAUXCardStateChange(); return eERR_OK;
    case AUX_OUT_MIXER_TYPE: pMgr->HandleAUXMixerStateChange(); return eERR_OK;
    case MEM_STORE_RECALL_MODE:
    case MEM_STORE_RECALL_NUM:
    case MEM_ENTER_BTN:
    case MEM_MODULE_MODE:
    case CUSTOM_BUTTON_UPDATE: break;
    default: return eERR_OK;
    }
    // The rest change the keypad: on the thread that hands the events over,
    // which need not hold the hardware mutex.
    StateLock lock(m_StateMutex);
    // The lamps show what the manager reported, whatever this notice says.
    FollowReportedMode();
    int v[5] = {};
    // n is the number of fields read, and each event below checks it against what it needs.
    const int n = ReadEventFields(szValue, v, 5);
    tag_eSysErrors eResult = eERR_OK;
    switch (eEvent)
    {
    case MEM_STORE_RECALL_MODE:
        if (n < 1 || v[0] < eNone || v[0] > eRecall)
        {
            eResult = eERR_OUT_OF_RANGE;
            break;
        }
        // A report of the manager's is shown already; a refresh asked for
        // elsewhere (the menu) shows the manager's mode anew, in full.
        if (!pMgr->OwnModeReport(v[0]))
        {
            const PresetMgr::ModeReport report = pMgr->GetReportedMode();
            ShowMode(report.eMode, report.uiReports);
        }
        break;
    case MEM_STORE_RECALL_NUM:
        if (n < 1)
            eResult = eERR_OUT_OF_RANGE;
        // A report of the manager's only tells what it selected; a number
        // asked for elsewhere (the menu) is selected.
        else if (!pMgr->OwnNumberReport(v[0]) && v[0] != pMgr->GetActiveMemoryNum())
            SetLCDRegNumber(v[0], false);
        break;
    // A remote ENTER is replayed as a press and then a release, so the release passes
    // ButtonEvent's press check.
    case MEM_ENTER_BTN: PressAndRelease(EMEM_ENTER_BTN); break;
    case MEM_MODULE_MODE:
        // A module index outside the enum is refused; a valid one relights from the manager's
        // current enables, not from any value in the notice.
        if (n < 1 || v[0] < eMEM_ME1_INDEX || v[0] >= eMEM_FUNCTION_COUNT)
            eResult = eERR_OUT_OF_RANGE;
        else
            SetModuleButtonMode(static_cast<eMemoryFunctions>(v[0]), ModuleOn(static_cast<eMemoryFunctions>(v[0])));
        break;
    // Needs all five fields before the recall handler reads them.
    case CUSTOM_BUTTON_UPDATE: eResult = n < 5 ? eERR_OUT_OF_RANGE : handleCustomButtonMemRecall(v); break;
    default: break;
    }
    return eResult;
}

tag_eSysErrors MemoryPanel::handleCustomButtonMemRecall(const int* v)
{
    // Custom bus, button, map type, map value (the memory), state.
    if (v[2] != ecmt_Memory || v[4] != BUTTON_PRESSED)
        return eERR_OK;
    PresetMgr* pMgr = GetPresetMgr();
    if (!pMgr)
        return eERR_POINTER_INVALID;
    // Recall mode is entered by replaying an RCL key; when the manager is already in recall, that
    // press is skipped because it would leave the mode.
    if (pMgr->GetActiveMode() != eRecall)
        PressAndRelease(EMEM_RCL_BTN);
    // The memory number from the custom button is selected without the new-number check, and ENTER
    // then recalls it.
    SetLCDRegNumber(v[3], true);
    PressAndRelease(EMEM_ENTER_BTN);
    return eERR_OK;
}

tag_eSysErrors MemoryPanel::RemotePresetRecallSetup(unsigned int uiMemoryNum)
{
    PresetMgr* pMgr = GetPresetMgr();
    // With no manager, the memory is reported as empty.
    if (!pMgr)
        return eERR_PRESET_NUM_EMPTY;
    if (uiMemoryNum > static_cast<unsigned int>(kLastRegister))
        return eERR_OUT_OF_RANGE;
    // The mode, the recall and the lamps as one step: no notice handed over
    // on another thread meets it.
    StateLock lock(m_StateMutex);
    FollowReportedMode();
    // A refused number leaves the manager in recall mode with it selected.
    const int iMode = pMgr->SetActiveMode(eRecall, static_cast<int>(uiMemoryNum), true);
    if (iMode < 0)
        return static_cast<tag_eSysErrors>(iMode);
    ClearAllButtonStateAndColor(false);
    m_iLastTempReg = 0;
    Light(EMEM_STR_BTN, 0, BUTTON_DIM);
    Light(EMEM_RCL_BTN, 0, BUTTON_ON);
    // Marks the recall-mode report as shown, so the next FollowReportedMode doesn't redraw over
    // these lamps.
    m_uiShownModeReports = pMgr->GetReportedMode().uiReports;
    // As after a local ENTER, the next digit starts a new number.
    m_bResetNumber = true;
    const tag_eSysErrors eResult = ProcessMemEnterButton();
    if (eResult >= 0)
    {
        // A successful recall returns the manager to no mode, and the rows then show the last
        // stored and last recalled registers; a failed one stays in recall.
        pMgr->SetActiveMode(eNone, 0, false);
        FollowReportedMode();
        UpdateLCDPanel();
    }
    return eResult;
}
