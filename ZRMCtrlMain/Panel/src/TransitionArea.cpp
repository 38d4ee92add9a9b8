// The transition area's buttons, lamps, gestures, FX trigger and holds.
#include "ctrlpanel/TransitionArea.h"

#include <QStringList>

#include <cstdio>

#include "Interface/CtrlMainOps.h"
#include "Interface/IPanelMgr.h"
#include "NonVolatileStorage/SystemVars.h"
#include "card/FrameModelSeam.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/OperatorStep.h"
#include "ctrlmain/PanelManager.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlpanel/BankHelpers.h"
#include "ctrlpanel/ButtonLamps.h"
#include "dve/DVEChannel.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "frameobj/LinkInternalBatch.h"
#include "Interface/PanelHardware.h"
#include "memories/BusTranslator.h"
#include "memories/CustomMap.h"
#include "mixer/Key.h"
#include "mixer/MECard.h"
#include "platform/Log.h"
#include "touchscreen/GuiControl.h"

namespace
{
// The blink period of the FTB lamp while fade-to-black mode is on.
constexpr UINT32 kFTBBlinkMS = 500;
constexpr int kBatchTimeoutMS = 11000;

// A half-mixer panel uses row 1 and any other panel uses row 0. Only the first letter of szWhat
// counts: 'S' picks the shortcut name and anything else picks the internal one.
const char* MutexName(ePanelType ePanel, const char* szWhat)
{
    static const char* const kNames[2][2] = {
        {"MixEffectTBarPanel Shortcut mutex", "MixEffectTBarPanel Internal mutex"},
        {"HalfMixerTBarPanel Shortcut mutex", "HalfMixerTBarPanel Internal mutex"}};
    return kNames[ePanel == HALF_MIXER_PANEL ? 1 : 0][szWhat[0] == 'S' ? 0 : 1];
}

BankEnum BankOfArea(ePanelType ePanel, INT32 iBank)
{
    if (ePanel == HALF_MIXER_PANEL)
        return eHME_Bank;
    // Any bank other than 1 counts as M/E 1.
    return iBank == 1 ? eME2_Bank : eME1_Bank;
}

// The frame link's internal batch around several commands: opened only with
// a link, closed (sent, applied to the mirror on success) when it goes.
class InternalBatch : public LinkInternalBatch
{
public:
    InternalBatch() : LinkInternalBatch(GetFrameServices().GetFrameComm(), true, kBatchTimeoutMS) {}
};

// Only ON maps to Mode_On. Every other eMode value is off.
Mode ModeOf(eMode e) { return e == ON ? Mode_On : Mode_Off; }
} // namespace

TransitionArea::DVEArmSender TransitionArea::LinkDVEArmSender()
{
    return [](int iCard, int iChannel, int iValue) -> eSysErrors {
        // A link that is missing, or is not a FrameComm, gives eERR_POINTER_INVALID and arms
        // nothing.
        auto* pMain = dynamic_cast<FrameComm*>(GetFrameServices().GetFrameComm());
        if (!pMain)
            return eERR_POINTER_INVALID;
        return pMain->SetDVEEffectSettingINT32(XML_SETTING, eArmModeTag, iCard, iChannel, iValue, nullptr);
    };
}

TransitionArea::TransitionArea(ePanelType ePanel, INT32 iBank, TBarTracking::Sender sender, HoldClock* pClock)
    : m_InternalMutex(MutexName(ePanel, "Internal")), m_ePanel(ePanel),
      m_iInstanceNum(ePanel == HALF_MIXER_PANEL ? 0 : (iBank == 1 ? 1 : 0)),
      m_eBankEnum(BankOfArea(ePanel, iBank)), m_ShortcutMutex(MutexName(ePanel, "Shortcut")),
      m_TBar(ePanel, m_iInstanceNum, std::move(sender)), m_dveArm(LinkDVEArmSender())
{
    m_MutexPtr = GetFrameCommMutex();
    const bool bHalf = Half();
    // Buttons exist only for the roles this panel has, chosen by Role's enum order. The half mixer
    // has roles up to kAuto except kKey1, and kFTB onward. A full panel has every role before
    // kFTB. A role without a button makes Button() return null, which the handlers treat as
    // absent.
    for (int r = 0; r < kRoles; ++r)
    {
        const Role eRole = static_cast<Role>(r);
        const bool bUsed = bHalf ? (eRole <= kAuto && eRole != kKey1) || eRole >= kFTB
                                 : eRole < kFTB;
        if (!bUsed)
            continue;
        int iInstance = 0;
        ObjectOf(eRole, &iInstance);
        // All half-mixer buttons use instance 0. Full-panel buttons take the role's instance from
        // ObjectOf.
        m_Buttons[r] = std::make_unique<BasicButton>(bHalf ? 0 : iInstance, BUTTON_DIM, BUTTON_WHITE_COLOR);
    }
    tag_eSysErrors eLCD = eERR_OK;
    m_pLCD = std::make_unique<LCDScreen>(m_iInstanceNum, ePanel, 0, &eLCD);
    const auto uiBank = static_cast<UINT8>(m_iInstanceNum);
    // Each timer reports back to this area's ButtonHeldEvent with its hold type and button
    // instance. The key timers carry the key index and use DSK_BUTTON on the half mixer.
    m_Wipe.timer = std::make_unique<PanelTimer>(kTransitionHoldMS, ePanel, uiBank, WIPE_BUTTON, 0, this, pClock);
    m_Mix.timer = std::make_unique<PanelTimer>(kTransitionHoldMS, ePanel, uiBank, MIX_BUTTON, 0, this, pClock);
    for (int k = 0; k < Keys(); ++k)
        m_Key[k].timer = std::make_unique<PanelTimer>(kTransitionHoldMS, ePanel, uiBank,
                                                      bHalf ? DSK_BUTTON : KEY_BUTTON, static_cast<UINT8>(k),
                                                      this, pClock);
    m_FX.timer = std::make_unique<PanelTimer>(kTransitionHoldMS, ePanel, uiBank, FX_BUTTON, 0, this, pClock);
}

TransitionArea::~TransitionArea()
{
    // No change reaches it once it starts to go.
    WithdrawFromSubjects();
    // The hold timers are stopped only after the withdrawal, before any member they use is
    // destroyed.
    StopHoldTimers();
}

void TransitionArea::StopHoldTimers()
{
    // An expiry takes the hardware mutex and this area's state: each timer
    // is woken and joined before anything it uses goes.
    for (Hold* p : {&m_Wipe, &m_Mix, &m_Key[0], &m_Key[1], &m_FX})
        if (p->timer)
            p->timer->Stop();
}

// --- what the mirror says --------------------------------------------------------------------------

TransitionArea::KeyFacts TransitionArea::ReadKey(int iKey) const
{
    // Every field stays at its default when the key is out of range or the settings are missing.
    // The whole read happens under the model lock, so the facts come from one state of the mirror.
    KeyFacts f;
    if (iKey < 0 || iKey >= Keys())
        return f;
    FrameModelLock model; // the links write the mirror under it
    FrameSettings* pFS = GetFrameSettings();
    if (!pFS)
        return f;
    if (KeySettings* pKey = GetKeySettingPointer(m_eBankEnum, static_cast<INT8>(iKey), pFS))
    {
        f.bKey = true;
        f.bOnPGM = pKey->GetPGMMode() != 0;
        // bDiffers means the key's PST mode differs from its PGM mode.
        f.bDiffers = pKey->GetPSTMode() != pKey->GetPGMMode();
    }
    // Side 0 is the cut and side 1 is the fill.
    for (INT8 side = 0; side < 2; ++side)
    {
        DVESide& s = side == 0 ? f.cut : f.fill;
        INT8 iCard = 0, iChannel = 0;
        Mode eMode = Mode_Off;
        IsKeyAssignedToDVE(m_eBankEnum, static_cast<INT8>(iKey), side, pFS, &s.bAssigned, &iCard, &iChannel, &eMode,
                           false);
        s.bDVEMode = eMode == Mode_On;
        s.iCard = iCard;
        s.iChannel = iChannel;
        // An unassigned side keeps whatever card, channel and mode the query returned, but no
        // channel facts.
        if (!s.bAssigned)
            continue;
        if (DVEChannelSettings* pChannel =
                GetDVEChnlSettingPointer(static_cast<UINT8>(iCard), static_cast<UINT8>(iChannel), pFS))
        {
            s.bChannel = true;
            s.iKeyFrames = pChannel->m_DVEEffectSettings.GetNumKeyFrames();
            s.eArm = pChannel->m_DVEEffectSettings.GetArmMode();
        }
    }
    return f;
}

bool TransitionArea::FXAllowed(int iKey) const
{
    const KeyFacts f = ReadKey(iKey);
    return SideAllowsFX(f.cut) || SideAllowsFX(f.fill);
}

bool TransitionArea::FXAllowedAny() const
{
    for (int k = 0; k < Keys(); ++k)
        if (FXAllowed(k))
            return true;
    return false;
}

bool TransitionArea::FXArmed(int iKey) const
{
    if (iKey < 0 || iKey >= Keys())
        return false;
    const KeyFacts f = ReadKey(iKey);
    // Needs the key to take part or a side to be armed, and then an FX-capable side whose DVE arm
    // mode is on in the mirror.
    if (!KeyArmState(iKey, f))
        return false;
    return (SideAllowsFX(f.cut) && f.cut.eArm == Mode_On) || (SideAllowsFX(f.fill) && f.fill.eArm == Mode_On);
}

bool TransitionArea::TakesPart(int iKey, const KeyFacts& f) const
{
    // When an arm request is on its way, its last mode decides, ahead of the mirror. After
    // KeyArm(0, OFF), key 0 no longer takes part even while the mirror still shows its PST and PGM
    // differing.
    if (iKey >= 0 && iKey < Keys())
        if (const std::optional<eMode> last = m_keyArmsOnTheirWay[iKey].Last())
            return *last == ON;
    return f.bDiffers;
}

bool TransitionArea::BGArmedNow() const
{
    return BGArmNow(m_eBankEnum, m_eBGArmMode) == ON;
}

bool TransitionArea::KeyArmState(int iKey, const KeyFacts& f) const
{
    return TakesPart(iKey, f) || SideArmed(f.cut) || SideArmed(f.fill);
}

bool TransitionArea::BankTransitions() const
{
    // Stops at the first key taking part once background arm is off.
    bool bAny = BGArmedNow();
    for (int k = 0; k < Keys() && !bAny; ++k)
        bAny = TakesPart(k);
    return bAny;
}

bool TransitionArea::AnyFXArmed() const
{
    for (int k = 0; k < Keys(); ++k)
        if (FXArmed(k))
            return true;
    return false;
}

int TransitionArea::MirrorTransType() const
{
    FrameModelLock model;
    FrameSettings* pFS = GetFrameSettings();
    // Without settings, the type last cached here is used.
    if (!pFS)
        return m_eTransType;
    MESettings& me = Half() ? pFS->m_MECardSettings.m_HMESettings.m_MESettings
                            : pFS->m_MECardSettings.m_FMESettings[m_iInstanceNum].m_MESettings;
    return me.GetTransType();
}

bool TransitionArea::GetKeyCutArmState(int iKey) { return SideArmed(ReadKey(iKey).cut); }
bool TransitionArea::GetKeyFillArmState(int iKey) { return SideArmed(ReadKey(iKey).fill); }

bool TransitionArea::IsSpecificFXTrigArmed(INT8 iKey)
{
    // Takes the internal lock for a caller outside the area's own handlers.
    InternalLock internal(m_InternalMutex);
    return FXArmed(iKey);
}

bool TransitionArea::Locked() const
{
    const SystemVars* pVars = GetSystemVars();
    if (!pVars)
        return false;
    // The half mixer follows the PGM lock-out, and a full panel follows its own M/E's lock-out.
    if (Half())
        return pVars->GetPGMLockedOut();
    return m_iInstanceNum == 0 ? pVars->GetME1LockedOut() : pVars->GetME2LockedOut();
}

// --- buttons and lamps -------------------------------------------------------------------------------

int TransitionArea::ObjectOf(Role eRole, int* piInstance) const
{
    *piInstance = 0;
    // Sets the instance to 0 and then to 1 for the second of a pair. The result is -1 for roles
    // this panel does not have, such as kKey1 on the half mixer or kFTB on a full panel.
    if (Half())
    {
        switch (eRole)
        {
        case kBG: return HME_TRANS_BG_BTN;
        case kKey0: return HME_TRANS_DSK_BTN;
        case kMix: return HME_TRANS_MIX_BTN;
        case kWipe: return HME_TRANS_WIPE_BTN;
        case kFX: return HME_TRANS_FX_BTN;
        case kCut: return HME_TRANS_CUT_BTN;
        case kAuto: return HME_TRANS_ATRAN_BTN;
        case kFTB: return HME_TRANS_FTB_BTN;
        case kUser1: return HME_TRANS_USER_BTN;
        case kUser2: *piInstance = 1; return HME_TRANS_USER_BTN;
        default: return -1;
        }
    }
    switch (eRole)
    {
    case kBG: return ME_TRANS_BG_BTN;
    case kKey0: return ME_TRANS_KEY_BTN;
    case kKey1: *piInstance = 1; return ME_TRANS_KEY_BTN;
    case kMix: return ME_TRANS_MIX_BTN;
    case kWipe: return ME_TRANS_WIPE_BTN;
    case kFX: return ME_TRANS_FX_BTN;
    case kCut: return ME_TRANS_CUT_BTN;
    case kAuto: return ME_TRANS_ATRAN_BTN;
    case kKeyMix0: return ME_TRANS_KEY_MIX_BTN;
    case kKeyMix1: *piInstance = 1; return ME_TRANS_KEY_MIX_BTN;
    case kKeyCut0: return ME_TRANS_KEY_CUT_BTN;
    case kKeyCut1: *piInstance = 1; return ME_TRANS_KEY_CUT_BTN;
    default: return -1;
    }
}

bool TransitionArea::Pushed(Role eRole) const
{
    const BasicButton* p = Button(eRole);
    // A role without a button never counts as pushed, and its value below reads BUTTON_OFF.
    return p && p->GetBtnPushedState() == BUTTON_PRESSED;
}

eLEDValue TransitionArea::Value(Role eRole) const
{
    const BasicButton* p = Button(eRole);
    return p ? p->GetBtnLogicValue() : BUTTON_OFF;
}

eLEDValue TransitionArea::GetLampValue(Role eRole)
{
    InternalLock internal(m_InternalMutex);
    return Value(eRole);
}


tag_eSysErrors TransitionArea::Record(Role eRole, eButtonState eState)
{
    BasicButton* p = Button(eRole);
    return p ? p->SetBtnPushedState(eState) : eERR_OUT_OF_RANGE;
}

tag_eSysErrors TransitionArea::SetLamp(Role eRole, eLEDValue eValue, UINT32 uiBlinkMS)
{
    BasicButton* p = Button(eRole);
    if (!p)
        return eERR_POINTER_INVALID;
    // The FX value is cached before the lock-out check, so it also follows changes made while
    // locked.
    if (eRole == kFX)
        m_eFXValue = eValue;
    // While locked, only the button's logic value changes and the panel is sent nothing. A later
    // full refresh can light the stored value.
    if (Locked())
        return p->SetBtnLogicValue(eValue);
    int iInstance = 0;
    const int iObj = ObjectOf(eRole, &iInstance);
    if (Half())
        return SetButtonColorSingleAndPanel(p, 0, static_cast<eHalfMixerObj>(iObj), iInstance, eValue, uiBlinkMS);
    return SetButtonColorSingleAndPanel(p, m_iInstanceNum, static_cast<eMixerObj>(iObj), iInstance, eValue,
                                        uiBlinkMS);
}

tag_eSysErrors TransitionArea::SetLampIfDiffers(Role eRole, eLEDValue eValue)
{
    // Compares with the stored logic value, so an unchanged lamp is not sent again.
    return Value(eRole) == eValue ? eERR_OK : SetLamp(eRole, eValue);
}

tag_eSysErrors TransitionArea::SendColour(Role eRole, sRGBColor colour)
{
    int iInstance = 0;
    const int iObj = ObjectOf(eRole, &iInstance);
    if (Half())
        return SetPanelButtonColorsSingle(0, static_cast<eHalfMixerObj>(iObj), colour, iInstance, 0);
    return SetPanelButtonColorsSingle(m_iInstanceNum, static_cast<eMixerObj>(iObj), colour, iInstance, 0);
}

tag_eSysErrors TransitionArea::PushState(Role eRole, eButtonState* peState)
{
    InternalLock internal(m_InternalMutex);
    const BasicButton* p = Button(eRole);
    if (!p)
        return eERR_OUT_OF_RANGE;
    *peState = p->GetBtnPushedState();
    return eERR_OK;
}

// --- frame commands ----------------------------------------------------------------------------------

tag_eSysErrors TransitionArea::KeyArm(int iKey, eMode eMode)
{
    // Send is given the requested mode together with the command that carries it, so TakesPart
    // sees the request before the frame reports it. The half mixer arms its downstream key 0
    // whatever iKey is.
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    if (iKey < 0 || iKey >= Keys())
        return eERR_OUT_OF_RANGE;
    return m_keyArmsOnTheirWay[iKey].Send(eMode,
                                          [&]
                                          {
                                              return static_cast<tag_eSysErrors>(
                                                  Half() ? pFrame->DSKArmMode(0, ModeOf(eMode))
                                                         : pFrame->KeyArmMode(m_iInstanceNum, iKey, ModeOf(eMode)));
                                          });
}

tag_eSysErrors TransitionArea::BGArm(eMode eMode)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    const auto eRet = static_cast<tag_eSysErrors>(pFrame->BGArmMode(m_ePanel, m_iInstanceNum, ModeOf(eMode)));
    if (eRet < 0)
        return eRet;
    // The next press decides on what was sent now, however late its report
    // comes; the lamps show it at once, as the report would.
    m_eBGArmMode = eMode;
    BGLampRefresh();
    // Background arm changes what BankTransitions answers, so the selected type's lamp is set
    // again.
    TransTypeSetting(m_eTransType);
    return eRet;
}

tag_eSysErrors TransitionArea::SetTransTypeCmd(TransType eType)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    // The lamps change only when the frame accepts the type.
    const auto eRet = static_cast<tag_eSysErrors>(pFrame->SetTransType(m_ePanel, m_iInstanceNum, eType));
    if (eRet >= 0)
        TransTypeSetting(eType);
    return eRet;
}

bool TransitionArea::HandleFXTrigIndex(INT8 iKey, Mode eMode, eLEDValue eFXValue, bool bIgnoreFXLamp,
                                       bool bIgnoreArmState)
{
    InternalLock internal(m_InternalMutex);
    // Reads the facts once, under the internal lock. The lock is already held when the button
    // handlers call this.
    if (iKey < 0 || iKey >= Keys() || !GetFrameServices().GetFrameComm() || !m_dveArm)
        return false;
    const KeyFacts f = ReadKey(iKey);
    // bIgnoreArmState lets a key that neither takes part nor has an armed side still get its
    // triggers set.
    if (!KeyArmState(iKey, f) && !bIgnoreArmState)
        return false;
    bool bOn = false;
    // Only sides with an assignment, a channel and a key are touched. A side that cannot run FX,
    // or whose FX lamp is off without bIgnoreFXLamp, is always armed off. The result is true only
    // if some side was sent Mode_On. A Mode_Off request that succeeds on both sides returns false.
    for (const DVESide* pSide : {&f.cut, &f.fill})
    {
        if (!pSide->bAssigned || !pSide->bChannel || !f.bKey)
            continue;
        const bool bCut = pSide == &f.cut;
        if (SideAllowsFX(*pSide) && (eFXValue == BUTTON_ON || bIgnoreFXLamp))
        {
            m_dveArm(pSide->iCard, pSide->iChannel, eMode);
            bOn = bOn || eMode == Mode_On;
            if (bCut)
                DebugPrintf("Cut Set %d(1)", eMode);
        }
        else
        {
            m_dveArm(pSide->iCard, pSide->iChannel, Mode_Off);
            if (bCut)
                DebugPrintf("Cut Set Off(2)");
        }
    }
    return bOn;
}

// --- refreshes ---------------------------------------------------------------------------------------

tag_eSysErrors TransitionArea::KeyRefresh(int iKey)
{
    // The lamp shows the key taking part or a DVE arm, depending on which effect buttons are held.
    // If Mix is held and FX is pressed but not held, nothing changes. If FX alone is held, only
    // the DVE arms count.
    if (iKey < 0 || iKey >= Keys())
        return eERR_OUT_OF_RANGE;
    const KeyFacts f = ReadKey(iKey);
    const bool bCutArm = SideArmed(f.cut);
    const bool bFillArm = SideArmed(f.fill);
    const bool bMixOrWipeHeld = m_Mix.bHeld || m_Wipe.bHeld;
    bool bCheckPVW = true, bCheckDVE = true;
    if (bMixOrWipeHeld && !m_FX.bHeld)
    {
        if (Pushed(kFX))
            return eERR_OK;
        bCheckDVE = false;
    }
    else if (m_FX.bHeld && !bMixOrWipeHeld)
    {
        if (Pushed(kMix) || Pushed(kWipe))
            return eERR_OK;
        bCheckPVW = false;
    }
    // For example, with no holds, a key with differing PST and PGM lights its lamp, and a key with
    // neither a difference nor an armed side is dimmed.
    const bool bLit = (bCheckPVW && f.bDiffers) || (bCheckDVE && (bCutArm || bFillArm));
    const tag_eSysErrors eRet = SetLampIfDiffers(iKey == 0 ? kKey0 : kKey1, bLit ? BUTTON_ON : BUTTON_DIM);
    // The on-air LED is refreshed even when the arm lamp is left unchanged.
    OnAirRefresh(iKey, false);
    return eRet;
}

void TransitionArea::OnAirRefresh(int iKey, bool bForce)
{
    if (iKey < 0 || iKey >= Keys())
        return;
    const KeyFacts f = ReadKey(iKey);
    IPanelMgr* pPanel = GetPanelMgrInterface();
    Frame* pFrame = GetFrame();
    if (!pPanel || !pFrame)
        return;
    bool bValue = f.bOnPGM;
    // During an auto or manual transition, an off-air key that follows the M/E transition shows
    // whether it would change, instead of its PGM state.
    if (!f.bOnPGM && !m_bKeyIgnoreMETrans[iKey] && (m_bATRNInProgress || m_bTransInProgress))
        bValue = f.bDiffers;
    // bForce resends the LED even when the value is unchanged.
    const bool bChanged = bValue != m_bKeyLED[iKey] || bForce;
    if (bChanged)
    {
        m_bKeyLED[iKey] = bValue;
        if (Half())
            pPanel->SetLEDState(0, HME_TRANS_DSK_LED, 0, bValue);
        else
            pPanel->SetLEDState(m_iInstanceNum, iKey == 0 ? ME_TRANS_KEY1_LED : ME_TRANS_KEY2_LED, 0, bValue);
    }
    // The half mixer tells the controller only of a change.
    if (!Half() || bChanged)
        pFrame->KeyPVWPGMLEDValue(m_ePanel, m_iInstanceNum, iKey, m_bKeyLED[iKey]);
}

tag_eSysErrors TransitionArea::BGLampRefresh()
{
    // Background arm lights the lamp unless FX is held with neither Mix nor Wipe.
    const bool bFXOnly = m_FX.bHeld && !m_Mix.bHeld && !m_Wipe.bHeld;
    return SetLamp(kBG, m_eBGArmMode == ON && !bFXOnly ? BUTTON_ON : BUTTON_DIM);
}

void TransitionArea::EffectLampRefresh()
{
    // Button handlers call this while they already hold the internal mutex on the same thread, so
    // that mutex has to allow re-entry.
    InternalLock internal(m_InternalMutex);
    BGLampRefresh();
    for (int k = 0; k < Keys(); ++k)
        KeyRefresh(k);
    FXLabels();
}

tag_eSysErrors TransitionArea::TransTypeSetting(int iType)
{
    // Any type other than Mix or Wipe is refused, and the cached type and lamps stay as they were.
    if (iType != TransType_Mix && iType != TransType_Wipe)
        return eERR_OUT_OF_RANGE;
    m_eTransType = static_cast<TransType>(iType);
    const Role eSelected = m_eTransType == TransType_Mix ? kMix : kWipe;
    // The selected type is lit only when the bank has something to transition. The other type is
    // always dimmed.
    const bool bLit = BankTransitions();
    SetLamp(eSelected, bLit ? BUTTON_ON : BUTTON_DIM);
    SetLamp(eSelected == kMix ? kWipe : kMix, BUTTON_DIM);
    FXLabels();
    return eERR_OK;
}

void TransitionArea::FXLampRefresh()
{
    Frame* pFrame = GetFrame();
    // The half mixer needs the frame for the custom refresh below, so without it the lamp is left
    // alone.
    if (Half() && !pFrame)
        return;
    const eLEDValue eValue = FXLampNow();
    if (Value(kFX) == eValue)
        return;
    SetLamp(kFX, eValue);
    // Custom buttons mapped to the downstream key's FX trigger show this lamp.
    if (Half())
        pFrame->SendCustomPanelRefresh(ecmt_System, static_cast<int>(eDSKFXTrigger));
}

void TransitionArea::FXLabels()
{
    static const char* const kTitles[2] = {"KEY1", "KEY2"};
    for (int k = 0; k < Keys(); ++k)
    {
        const eLCDColumn eColumn = k == 0 ? LCD_COLUMN2 : LCD_COLUMN3;
        if (FXArmed(k))
        {
            // The mark is a blank when the key would not change, and otherwise M or W after the
            // cached type.
            const char* szMark = !ReadKey(k).bDiffers ? " " : (m_eTransType == TransType_Mix ? "M" : "W");
            const std::string text = std::string(szMark) + '\xD6' + "FX";
            m_pLCD->SetText(labelRowOne, eColumn, text, true);
        }
        else
            m_pLCD->SetText(labelRowOne, eColumn, Half() ? "DSK" : kTitles[k], true);
    }
}

tag_eSysErrors TransitionArea::KeyNames()
{
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    BusTranslator* pTranslator = GetBusTranslator();
    if (!pCore || !pTranslator)
        return eERR_POINTER_INVALID;
    tag_eSysErrors eRet = eERR_OK;
    for (int k = 0; k < Keys(); ++k)
    {
        // The label comes from the key's alpha bus. A label the translator cannot give leaves that
        // column as it was.
        const CtrlBusElement element =
            Half() ? pCore->GetHME_DSKAlphaBusInfo(0) : pCore->GetME_KeyAlphaBusInfo(m_iInstanceNum, k);
        std::string label;
        if (pTranslator->GetLogicalButtonLabel(element, label) < 0)
            continue;
        if (Half() && m_bDSKIsExt)
            label = "EXT";
        // Only the last write's result is returned, so an earlier failure is not reported.
        eRet = m_pLCD->SetText(labelRowTwo, k == 0 ? LCD_COLUMN2 : LCD_COLUMN3, label, true);
    }
    return eRet;
}

void TransitionArea::FTBLampRefresh()
{
    // The lamp blinks at 500 ms while FTB mode is on and is steady dim otherwise.
    SetLamp(kFTB, m_bFTBMode ? BUTTON_ON : BUTTON_DIM, m_bFTBMode ? kFTBBlinkMS : 0);
}

// --- buttons -----------------------------------------------------------------------------------------

tag_eSysErrors TransitionArea::DispatchButton(Role eRole, eButtonState eState)
{
    InternalLock internal(m_InternalMutex);
    // Before the frame connects, presses are dropped without even being recorded, so no push state
    // builds up.
    if (!m_bFrameConnected)
        return eERR_OK;
    switch (eRole)
    {
    case kBG:
    case kKey0:
    case kKey1: return ArmButton(eRole, eState);
    case kMix:
    case kWipe: return EffectButton(eRole, eState);
    case kFX: return FXButton(eState);
    case kAuto: return AutoButton(eState);
    case kCut: return CutButton(eState);
    case kKeyMix0:
    case kKeyMix1: return KeyTransButton(eRole == kKeyMix0 ? 0 : 1, false, eState);
    case kKeyCut0:
    case kKeyCut1: return KeyTransButton(eRole == kKeyCut0 ? 0 : 1, true, eState);
    case kFTB: return FTBButton(eState);
    case kUser1:
    case kUser2: return RecordOnly(eRole, eState);
    default: return eERR_OUT_OF_RANGE;
    }
}

tag_eSysErrors TransitionArea::RecordOnly(Role eRole, eButtonState eState) { return Record(eRole, eState); }

tag_eSysErrors TransitionArea::ArmButton(Role eRole, eButtonState eState)
{
    if (!Button(eRole))
        return eERR_NOT_FOUND;
    // iStay indexes m_bArmStayOn: 0 for background, 1 and 2 for keys 0 and 1.
    const int iKey = eRole == kKey0 ? 0 : (eRole == kKey1 ? 1 : -1);
    const int iStay = eRole == kBG ? 0 : iKey + 1;
    Frame* pFrame = GetFrame();
    if (eState == BUTTON_PRESSED)
    {
        if (!pFrame)
            return Record(eRole, eState);
        // Tap mode lasts while the Mix, Wipe or FX button that allowed it stays pressed. Each arm
        // press then toggles at once instead of building a selection.
        if (m_bAllowTapInOut && Pushed(m_eMixerTapInOut))
        {
            // Tap mode: the press acts at once and is not recorded.
            if (iKey < 0)
            {
                // With FX as the tap button, a background press does nothing and is not marked as
                // a tap.
                if (m_eMixerTapInOut != kFX)
                {
                    BGArm(BGArmedNow() ? OFF : ON);
                    m_bTapInOutPerformed = true;
                }
                return eERR_OK;
            }
            const eLEDValue eFX = FXLampNow();
            // With Mix or Wipe held, the key's arm toggles. With FX held, an FX-armed key is
            // disarmed, an allowed key is armed when the FX lamp is on, and a key is armed anyway
            // while the FX hold is running.
            if (m_eMixerTapInOut != kFX)
                KeyArm(iKey, TakesPart(iKey) ? OFF : ON);
            else if (FXArmed(iKey))
                HandleFXTrigIndex(static_cast<INT8>(iKey), Mode_Off, eFX, true, true);
            else if (FXAllowed(iKey) && eFX == BUTTON_ON)
                HandleFXTrigIndex(static_cast<INT8>(iKey), Mode_On, eFX, false, true);
            else if (m_FX.bHeld)
                HandleFXTrigIndex(static_cast<INT8>(iKey), Mode_On, BUTTON_ON, false, true);
            m_bTapInOutPerformed = true;
            return eERR_OK;
        }
        // A normal press marks this button for the selection that the release of the last arm
        // button builds.
        m_bArmStayOn[iStay] = true;
        // Only a key that already has an arm state starts a hold, which can open the key menu.
        if (iKey >= 0 && KeyArmState(iKey))
            StartHold(m_Key[iKey]);
        Record(eRole, eState);
        return eERR_OK;
    }

    // The FX lamp as the present state lights it (a trigger this area armed
    // is in the mirror at once; the lamp waits for its report).
    const eLEDValue eFX = FXLampNow();
    bool bOtherPushed = false;
    for (Role r : {kBG, kKey0, kKey1})
        bOtherPushed = bOtherPushed || (r != eRole && Pushed(r));
    // The selection is built only when the last of the BG and key buttons is released, from every
    // button marked while they were down.
    if (!bOtherPushed)
    {
        const bool bg = m_bArmStayOn[0];
        bool fx[2] = {false, false};
        bool arm[2] = {false, false};
        const bool bBankTransitions = BankTransitions();
        for (int k = 0; k < Keys(); ++k)
        {
            if (m_bArmStayOn[k + 1])
            {
                // A marked key gets its FX trigger when FX is allowed and lit, and it is armed
                // when the bank already has something to transition.
                fx[k] = FXAllowed(k) && eFX == BUTTON_ON;
                arm[k] = bBankTransitions;
            }
            else if (Half())
                DebugPrintf("ButtonEventARM, DSK Off");
        }
        if (!Half())
            DebugPrintf("ButtonEventARM, KeyIndex 1 = %d, %d", fx[1], arm[1]);
        const bool bAny = bg || fx[0] || fx[1] || arm[0] || arm[1];
        // For example, key 0 pressed alone, with no FX and nothing armed, gives bAny false. Then
        // arm[0] becomes true, so key 0 is armed while background and key 1 are turned off.
        if (!bAny)
        {
            // Nothing in the bank transitions: a key pressed alone arms itself.
            arm[0] = m_bArmStayOn[1];
            if (!arm[0] && !Half())
                arm[1] = m_bArmStayOn[2];
        }
        if (bAny || arm[0] || arm[1])
        {
            // Every command below goes out in one internal batch. Arms on are sent before arms
            // off, and FX triggers on before FX triggers off.
            InternalBatch batch;
            for (int k = 0; k < Keys(); ++k)
                if (arm[k])
                    KeyArm(k, ON);
            if (bg)
                BGArm(ON);
            for (int k = 0; k < Keys(); ++k)
                if (!arm[k])
                    KeyArm(k, OFF);
            if (!bg)
                BGArm(OFF);
            for (int k = 0; k < Keys(); ++k)
                if (fx[k])
                    HandleFXTrigIndex(static_cast<INT8>(k), Mode_On, eFX, false, true);
            for (int k = 0; k < Keys(); ++k)
                if (!fx[k])
                    HandleFXTrigIndex(static_cast<INT8>(k), Mode_Off, eFX, true, true);
        }
        // All marks are cleared once the selection is sent or found empty, ready for the next
        // press.
        m_bArmStayOn[0] = m_bArmStayOn[1] = m_bArmStayOn[2] = false;
    }
    if (iKey >= 0 && pFrame)
    {
        {
            GenericMutexLock shortcut(m_ShortcutMutex);
            // The key's hold is cancelled, so an expiry still on its way does nothing.
            m_Key[iKey].bIgnore = true;
            m_Key[iKey].bRestart = false;
        }
        if (Half())
            pFrame->DSKButtonEvent(BUTTON_RELEASED);
    }
    Record(eRole, eState);
    return eERR_OK;
}

tag_eSysErrors TransitionArea::EffectButton(Role eRole, eButtonState eState)
{
    if (eRole != kMix && eRole != kWipe)
        return eERR_OUT_OF_RANGE;
    if (!Button(eRole) || !GetFrame())
        return eERR_POINTER_INVALID;
    // Only a release counts as one on the half mixer; any other state does nothing.
    if (Half() && eState != BUTTON_PRESSED && eState != BUTTON_RELEASED)
        return eERR_OK;
    // The Mix hold or the Wipe hold, matching the button.
    Hold& hold = eRole == kMix ? m_Mix : m_Wipe;
    bool bOtherPushed = false;
    for (Role r : {kMix, kWipe, kFX})
        bOtherPushed = bOtherPushed || (r != eRole && Pushed(r));
    // Lit as the present state lights it: the type selected in the mirror
    // (where a command of this area's went at once) and something to
    // transition (with the key arm requests on their way); the lamp itself
    // waits for the reports.
    const bool bLit = MirrorTransType() == (eRole == kMix ? TransType_Mix : TransType_Wipe) &&
                      BankTransitions();
    if (eState == BUTTON_PRESSED)
    {
        // A press while another effect button is down, or while this type is not lit, ends tap
        // mode. The first lit press allows taps and names this button as their source.
        if (bOtherPushed || !bLit)
        {
            m_bAllowTapInOut = false;
            m_bTapInOutPerformed = false;
        }
        else if (!m_bAllowTapInOut)
        {
            m_bAllowTapInOut = true;
            m_eMixerTapInOut = eRole;
            m_bTapInOutPerformed = false;
        }
        m_bMixBtnStayOn = eRole == kMix;
        m_bWipeBtnStayOn = eRole == kWipe;
        Record(eRole, eState);
        // Only a lit type starts a hold, which can open its menu.
        if (bLit)
            StartHold(hold);
        return eERR_OK;
    }

    if (!bOtherPushed)
    {
        // A release after taps does nothing more. Otherwise an unlit type is selected first.
        if (!m_bTapInOutPerformed)
        {
            if (!bLit)
                SetTransTypeCmd(eRole == kMix ? TransType_Mix : TransType_Wipe);
            const eLEDValue eFX = FXLampNow();
            const bool bNoneHeld = !m_Mix.bHeld && !m_Wipe.bHeld;
            bool bArm[2] = {false, false};
            for (int k = 0; k < Keys(); ++k)
                bArm[k] = bNoneHeld && FXArmed(k) && !TakesPart(k);
            if (bArm[0] || bArm[1] || bNoneHeld)
            {
                InternalBatch batch;
                for (int k = 0; k < Keys(); ++k)
                    if (bArm[k])
                        KeyArm(k, ON);
                // With no hold, each key's trigger follows the FX stay-on flag. A key without the
                // flag is armed off even if it has no arm state.
                for (int k = 0; k < Keys() && bNoneHeld; ++k)
                    HandleFXTrigIndex(static_cast<INT8>(k), m_bFXBtnStayOn[k] ? Mode_On : Mode_Off, eFX, true,
                                      !m_bFXBtnStayOn[k]);
            }
        }
        m_bMixBtnStayOn = m_bWipeBtnStayOn = false;
        m_bFXBtnStayOn[0] = m_bFXBtnStayOn[1] = false;
    }
    // bEffect true also clears bHeld, so the lamps drawn next no longer count this hold.
    EndHold(hold, true);
    EffectLampRefresh();
    Record(eRole, BUTTON_RELEASED);
    // Tap mode ends only when its own button is released.
    if (m_bAllowTapInOut && m_eMixerTapInOut == eRole)
        m_bAllowTapInOut = false;
    return eERR_OK;
}

tag_eSysErrors TransitionArea::FXButton(eButtonState eState)
{
    if (!Button(kFX) || !GetFrame())
        return eERR_POINTER_INVALID;
    bool bOtherPushed = Pushed(kMix) || Pushed(kWipe);
    if (eState == BUTTON_PRESSED)
    {
        // A press when no key allows FX is only recorded, with no tap or hold.
        if (FXAllowedAny())
        {
            const bool bLit = FXLampNow() == BUTTON_ON;
            if (bOtherPushed || !bLit)
            {
                m_bAllowTapInOut = false;
                m_bTapInOutPerformed = false;
            }
            else if (!m_bAllowTapInOut)
            {
                m_bAllowTapInOut = true;
                m_eMixerTapInOut = kFX;
                m_bTapInOutPerformed = false;
            }
            if (!Half())
                DebugPrintf("ButtenEventFXTrig: Allow FX TRIG");
            // Both stay-on flags mark that FX was pressed, for a Mix or Wipe release that comes
            // while FX is down.
            m_bFXBtnStayOn[0] = m_bFXBtnStayOn[1] = true;
            if (bLit)
                StartHold(m_FX);
        }
        else if (!Half())
            DebugPrintf("ButtenEventFXTrig: AllowFXTrig() return false");
        return Record(kFX, eState);
    }

    if (!bOtherPushed)
    {
        if (FXAllowedAny())
        {
            const eLEDValue eFX = FXLampNow();
            InternalBatch batch;
            bool bAny = false;
            // A plain release, with no tap and no hold, turns every key's trigger on where
            // allowed. The FX lamp is ignored, but the arm state is respected.
            if (!m_bTapInOutPerformed && !m_FX.bHeld)
                for (int k = 0; k < Keys(); ++k)
                    bAny = HandleFXTrigIndex(static_cast<INT8>(k), Mode_On, eFX, true, false) || bAny;
            if (!m_bTapInOutPerformed)
            {
                // A Mix or Wipe pressed during FX selects its type, with Wipe winning when both
                // are set. Without a hold, keys that have an arm state but do not take part are
                // armed too.
                if (m_bMixBtnStayOn || m_bWipeBtnStayOn)
                {
                    SetTransTypeCmd(m_bWipeBtnStayOn ? TransType_Wipe : TransType_Mix);
                    if (!m_FX.bHeld)
                        for (int k = 0; k < Keys(); ++k)
                            if (KeyArmState(k) && !TakesPart(k))
                                KeyArm(k, ON);
                }
                else if (bAny && !m_FX.bHeld)
                {
                    DebugPrintf("Need to disarm ALL BG / Keyers");
                    BGArm(OFF);
                    for (int k = 0; k < Keys(); ++k)
                        KeyArm(k, OFF);
                }
            }
        }
        m_bMixBtnStayOn = m_bWipeBtnStayOn = false;
        m_bFXBtnStayOn[0] = m_bFXBtnStayOn[1] = false;
    }
    EndHold(m_FX, true);
    const tag_eSysErrors eRet = Record(kFX, eState);
    EffectLampRefresh();
    if (m_bAllowTapInOut && m_eMixerTapInOut == kFX)
        m_bAllowTapInOut = false;
    return eRet;
}

tag_eSysErrors TransitionArea::AutoButton(eButtonState eState)
{
    // A repeat of the button's present state is ignored, so a press is acted on once.
    if (!Button(kAuto) || Button(kAuto)->GetBtnPushedState() == eState)
        return eERR_OK;
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    if (eState != BUTTON_PRESSED)
    {
        Record(kAuto, eState);
        return eERR_OK;
    }
    // A press while CUT is down is neither sent nor recorded.
    if (Pushed(kCut))
        return eERR_OK;
    const tag_eSysErrors eRet = static_cast<tag_eSysErrors>(pFrame->SetATRN(m_ePanel, m_iInstanceNum));
    // A refused auto transition is not recorded, so the next press is tried again.
    if (eRet < 0)
        return eRet;
    // The half mixer lights AUTO at once; the frame's status puts it out.
    if (Half())
        SetLamp(kAuto, BUTTON_ON);
    Record(kAuto, eState);
    return eRet;
}

tag_eSysErrors TransitionArea::CutButton(eButtonState eState)
{
    if (!Button(kCut) || Button(kCut)->GetBtnPushedState() == eState)
        return eERR_OK;
    Frame* pFrame = GetFrame();
    // Without a frame the press is dropped, and eERR_OK is returned, not a pointer error.
    if (!pFrame)
        return eERR_OK;
    if (eState != BUTTON_PRESSED)
    {
        SetLamp(kCut, BUTTON_DIM);
        Record(kCut, eState);
        return eERR_OK;
    }
    tag_eSysErrors eRet = eERR_OK;
    // A press while AUTO is down is recorded, but no cut is sent.
    if (!Pushed(kAuto))
    {
        eRet = static_cast<tag_eSysErrors>(pFrame->SetCUT(m_ePanel, m_iInstanceNum));
        if (eRet >= 0)
            SetLamp(kCut, BUTTON_ON);
    }
    Record(kCut, eState);
    return eRet;
}

tag_eSysErrors TransitionArea::KeyTransButton(int iKey, bool bCut, eButtonState eState)
{
    Frame* pFrame = GetFrame();
    if (Half())
    {
        // The downstream key's MIX and CUT come only from custom buttons.
        if (!pFrame)
            return eERR_POINTER_INVALID;
        if (eState != BUTTON_PRESSED)
            return eERR_OK;
        // The key index is ignored, and releases send nothing.
        return static_cast<tag_eSysErrors>(bCut ? pFrame->SetKeyCut(HALF_MIXER_PANEL, 0, 0)
                                                : pFrame->SetKeyMix(HALF_MIXER_PANEL, 0, 0));
    }
    const Role eRole = bCut ? (iKey == 0 ? kKeyCut0 : kKeyCut1) : (iKey == 0 ? kKeyMix0 : kKeyMix1);
    if (!Button(eRole) || !pFrame)
        return eERR_POINTER_INVALID;
    if (eState != BUTTON_PRESSED)
    {
        // Only the key CUT lamp is lit on press and dimmed on release. The key MIX lamp is not
        // touched here.
        if (bCut)
            SetLamp(eRole, BUTTON_DIM);
        Record(eRole, eState);
        return eERR_OK;
    }
    const tag_eSysErrors eRet = static_cast<tag_eSysErrors>(bCut ? pFrame->SetKeyCut(m_ePanel, m_iInstanceNum, iKey)
                                                                 : pFrame->SetKeyMix(m_ePanel, m_iInstanceNum, iKey));
    if (eRet < 0)
        return eRet;
    if (bCut)
        SetLamp(eRole, BUTTON_ON);
    Record(eRole, eState);
    return eRet;
}

tag_eSysErrors TransitionArea::FTBButton(eButtonState eState)
{
    if (!Button(kFTB) || Button(kFTB)->GetBtnPushedState() == eState)
        return eERR_OK;
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    if (eState != BUTTON_PRESSED)
    {
        Record(kFTB, eState);
        return eERR_OK;
    }
    // A press while AUTO or CUT is down is neither sent nor recorded.
    if (Pushed(kAuto) || Pushed(kCut))
        return eERR_OK;
    // The fade-to-black request always names the half-mixer panel, instance 0, whatever panel this
    // area is on.
    const tag_eSysErrors eRet = static_cast<tag_eSysErrors>(pFrame->SetFTBATRN(HALF_MIXER_PANEL, 0));
    if (eRet < 0)
        return eRet;
    SetLamp(kFTB, BUTTON_ON, kFTBBlinkMS);
    Record(kFTB, eState);
    return eRet;
}

tag_eSysErrors TransitionArea::TBarReading(int iValue, bool bFirst, bool bSyncOnly)
{
    // The tracking keeps its own state (atomics and the T-bar mutex).
    return m_TBar.TBarEvent(iValue, bFirst, bSyncOnly);
}

// --- holds -------------------------------------------------------------------------------------------

void TransitionArea::StartHold(Hold& hold)
{
    // A running timer whose expiry has not run is only flagged to restart. HoldExpired then grants
    // one more period, so the hold is measured from this press.
    GenericMutexLock shortcut(m_ShortcutMutex);
    hold.bIgnore = false;
    if (hold.timer->isRunning() && !hold.timer->GetDone())
    {
        hold.bRestart = true;
        return;
    }
    // A timer whose last expiry has run is only ending: it is joined and
    // started again, or this press would never be measured.
    if (hold.timer->isRunning())
        hold.timer->wait();
    hold.bRestart = false;
    hold.timer->SetDone(false);
    hold.timer->start();
}

void TransitionArea::EndHold(Hold& hold, bool bEffect)
{
    GenericMutexLock shortcut(m_ShortcutMutex);
    // bIgnore turns a pending expiry into a no-op.
    hold.bIgnore = true;
    hold.bRestart = false;
    // The timer's done flag is left as it is: an expiry that ran the hold
    // has set it, and its thread may not have looked at it yet; clearing it
    // here would send that thread to sleep for another period, and the
    // next press would find a running timer and only restart it. A press
    // clears the flag when it starts a timer.
    if (!bEffect)
        return;
    // Only an effect release clears bHeld. ArmButton cancels a key hold without calling this.
    hold.bHeld = false;
}

void TransitionArea::OpenMenu(int iScreen, const std::string& arg)
{
    IGuiControlInterface* pGui = GetGUIControl();
    if (!pGui)
        return;
    QStringList args;
    // An empty argument opens the menu with no arguments.
    if (!arg.empty())
        args << QString::fromStdString(arg);
    pGui->ShowMenu(menuScreens[iScreen], args);
}

void TransitionArea::HoldExpired(Hold& hold, Role eRole)
{
    // Runs on the timer's thread, through ButtonHeldEvent, while the internal mutex is held.
    bool bAct = false;
    {
        GenericMutexLock shortcut(m_ShortcutMutex);
        if (hold.bRestart)
        {
            // Pressed again while the timer ran: one more period.
            hold.bRestart = false;
            // Clearing done makes the timer's loop sleep one more period and then call back again.
            hold.timer->SetDone(false);
            return;
        }
        bAct = !hold.bIgnore;
        // Key holds never set bHeld, so they do not change the lamp rules for Mix, Wipe and FX.
        if (bAct && eRole != kKey0 && eRole != kKey1)
            hold.bHeld = true;
    }
    if (bAct)
    {
        switch (eRole)
        {
        case kMix:
        case kWipe:
            // Keys with an FX trigger armed keep it at the effect button's release.
            for (int k = 0; k < Keys(); ++k)
                if (FXArmed(k))
                    m_bFXBtnStayOn[k] = true;
            if (eRole == kMix)
                OpenMenu(eTRANSITION_MENU, "");
            else
                OpenMenu(eWIPE_MENU, Half() ? "PGM" : (m_iInstanceNum == 0 ? "M/E 1" : "M/E 2"));
            break;
        case kKey0:
        case kKey1:
        {
            // The release then keeps the selection there is now.
            m_bArmStayOn[0] = BGArmedNow();
            for (int k = 0; k < Keys(); ++k)
                m_bArmStayOn[k + 1] = KeyArmState(k);
            if (Half())
            {
                if (Frame* pFrame = GetFrame())
                    pFrame->DSKButtonEvent(BUTTON_PRESSED);
                OpenMenu(eKEY_MENU, "DSK");
            }
            else
            {
                char sz[32];
                // For example, M/E 2 with the second key gives "M/E 2, Key 2", which fits in 32
                // bytes.
                std::snprintf(sz, sizeof(sz), "M/E %d, Key %d", m_iInstanceNum + 1, eRole == kKey0 ? 1 : 2);
                OpenMenu(eKEY_MENU, sz);
            }
            break;
        }
        default: break;
        }
    }
    // Key holds leave the lamps alone.
    if (eRole != kKey0 && eRole != kKey1)
        EffectLampRefresh();
    GenericMutexLock shortcut(m_ShortcutMutex);
    // Setting done makes the timer's loop end after this expiry. A new press starts it again.
    hold.timer->SetDone(true);
}

tag_eSysErrors TransitionArea::ButtonHeldEvent(ePanelHoldBtnType eType, unsigned char uiBtnInst)
{
    OperatorStep step;
    {
        InternalLock internal(m_InternalMutex);
        // Each expiry runs under the same internal mutex as the button handlers, so it cannot
        // interleave with a press or release.
        switch (eType)
        {
        case MIX_BUTTON: HoldExpired(m_Mix, kMix); break;
        case WIPE_BUTTON: HoldExpired(m_Wipe, kWipe); break;
        case FX_BUTTON: HoldExpired(m_FX, kFX); break;
        case KEY_BUTTON:
            // A key hold is taken only on a full panel, for key 0 or 1, and only if that key has a
            // timer.
            if (!Half() && uiBtnInst <= 1 && m_Key[uiBtnInst].timer)
                HoldExpired(m_Key[uiBtnInst], uiBtnInst == 0 ? kKey0 : kKey1);
            break;
        // A DSK hold counts only on the half mixer. On a full panel it falls through and is
        // dropped, like any other type.
        case DSK_BUTTON:
            if (Half())
            {
                HoldExpired(m_Key[0], kKey0);
                break;
            }
            [[fallthrough]];
        default:
            if (Half())
                DebugPrintf("HalfMixerTBarPanel::ButtonHeldEvent %d %d", eType, uiBtnInst);
            break;
        }
    }
    return eERR_OK;
}
