// The logic of a transition area, shared by the full M/E banks'
// (MixEffectTBarPanel, two keys) and the half mixer's (HalfMixerTBarPanel,
// one key: the downstream key, plus fade to black and two USER buttons).
//
// Gestures. The arm buttons (BG and the keys) collect what was pressed in
// stay-on flags until the last of them is released, which decides the new
// arm selection and sends it in one internal batch of the frame link. The
// effect buttons (MIX, WIPE, FX) likewise; a lit effect button pressed alone
// opens tap mode, in which an arm press toggles at once. Holding MIX, WIPE,
// FX or a key for 750 ms (the hold timers) marks it held and opens its menu.
// AUTO and CUT lock each other out while one is down; FTB waits for both.
//
// Lamps. A lamp's logical value is kept in its button; while the bank is
// locked out (the system settings' M/E 1, M/E 2 or PGM lock-out) it is only
// kept, otherwise also sent. SendInitData repaints what was kept.
//
// Threads: presses and T-bar readings come on the panel's event path (the
// hardware mutex, then the owning section's state lock), hold expiries on
// the timers' threads (they take the hardware mutex first), frame events on
// the thread that applies the frame's documents. Every entry point takes the
// area's internal mutex ("... Internal mutex", recursive; the changes raised
// under it reach their observers once it is let go), under which the
// hold timers' flags have their own "... Shortcut mutex"; the T-bar state
// has the tracking's "... TBAR mutex" (frameobj/LockOrder.h). The readers
// used by other sections (the T-bar readings, the keys' DVE arm states,
// GetDSKFXButtonState) take none of them.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "Interface/ButtonTypes.h"
#include "Interface/PanelTypes.h"
#include "Utilities/xstdlib.h"
#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "ctrlpanel/BasicButton.h"
#include "ctrlpanel/LCDScreen.h"
#include "ctrlpanel/PanelTimer.h"
#include "ctrlpanel/TBarTracking.h"
#include "elements/ElementTypes.h"
#include "frameobj/FrameListenerEvent.h"
#include "frameobj/FrameSubject.h"
#include "frameobj/OnTheirWay.h"
#include "mixer/ME.h" // TransType
#include "platform/GenericMutex.h"

class TransitionArea : public FrameObserverInterface, public ITimerPanel
{
public:
    // The area's buttons by what they do.
    enum Role : int
    {
        kBG,
        kKey0,
        kKey1,
        kMix,
        kWipe,
        kFX,
        kCut,
        kAuto,
        kKeyMix0,
        kKeyMix1,
        kKeyCut0,
        kKeyCut1,
        kFTB,
        kUser1,
        kUser2,
        kRoles
    };

    // Sets a DVE effect's arm mode (card, channel, 0 or 1): the main link's
    // "Arm" of the channel's effect, -9989 without it.
    using DVEArmSender = std::function<eSysErrors(int iCard, int iChannel, int iValue)>;
    static DVEArmSender LinkDVEArmSender();

    ~TransitionArea() override;
    TransitionArea(const TransitionArea&) = delete;
    TransitionArea& operator=(const TransitionArea&) = delete;

    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue) override;
    // A hold timer's expiry: takes the hardware mutex; always 0.
    tag_eSysErrors ButtonHeldEvent(ePanelHoldBtnType eType, unsigned char uiBtnInst) override;

    // Under the frame-link mutex: registers with the bank's subjects, the
    // DVE channels, effects and key-frame sources and the controller-side
    // handlers; nothing without the frame model.
    void RegisterObservers();
    // Under the frame-link mutex: the bank starts with only BG armed.
    tag_eSysErrors SetupInitState();
    // Repaints the area's lamps, slider lamps and LCD rows for the kind; 0.
    tag_eSysErrors SendInitData(eHWUpdateType eType);
    // Dark lamps and slider lamps; the logical values stay. The slider
    // update's result, 0 without the panel manager.
    tag_eSysErrors TurnOFFButtons();

    // The key's cut (fill) side runs through a DVE channel, the key is in
    // DVE mode and the channel's effect is armed.
    bool GetKeyCutArmState(int iKey);
    bool GetKeyFillArmState(int iKey);
    // The key's FX trigger is armed (its arm state set, a DVE side in DVE
    // mode with more than one key frame and its effect armed).
    bool IsSpecificFXTrigArmed(INT8 iKey);
    // Sets or clears the FX trigger of one key; true when Mode_On was sent.
    bool HandleFXTrigIndex(INT8 iKey, Mode eMode, eLEDValue eFXValue, bool bIgnoreFXLamp, bool bIgnoreArmState);

    int GetTBarValue() const { return m_TBar.GetTBarValue(); }
    eTBARDirection GetTBarDirection() const { return m_TBar.GetTBarDirection(); }
    eLEDValue GetFXButtonValue() const { return m_eFXValue.load(); }
    INT32 GetInstanceNumber() const { return m_iInstanceNum; }
    // A button's kept lamp value (BUTTON_OFF for a role the area lacks).
    eLEDValue GetLampValue(Role eRole);
    const LCDScreen& GetLCD() const { return *m_pLCD; }

    // Tests: the DVE arm commands go here instead.
    void SetDVEArmSender(DVEArmSender sender) { m_dveArm = std::move(sender); }

protected:
    // ePanel MIXER_PANEL (bank 0 or 1) or HALF_MIXER_PANEL (bank 0).
    TransitionArea(ePanelType ePanel, INT32 iBank, TBarTracking::Sender sender, HoldClock* pClock);
    // Ends and joins the hold timers; the derived area's destructor calls it
    // first, so no expiry runs while the object goes.
    void StopHoldTimers();

    // The handling of each button kind; eState the new state.
    tag_eSysErrors ArmButton(Role eRole, eButtonState eState);
    tag_eSysErrors EffectButton(Role eRole, eButtonState eState);
    tag_eSysErrors FXButton(eButtonState eState);
    tag_eSysErrors AutoButton(eButtonState eState);
    tag_eSysErrors CutButton(eButtonState eState);
    tag_eSysErrors KeyTransButton(int iKey, bool bCut, eButtonState eState);
    tag_eSysErrors FTBButton(eButtonState eState);
    tag_eSysErrors RecordOnly(Role eRole, eButtonState eState);
    tag_eSysErrors DispatchButton(Role eRole, eButtonState eState);
    tag_eSysErrors TBarReading(int iValue, bool bFirst, bool bSyncOnly);
    // The pushed state of a role's button; -9994 without the button.
    tag_eSysErrors PushState(Role eRole, eButtonState* peState);

    TBarTracking& TBar() { return m_TBar; }
    bool Half() const { return m_ePanel == HALF_MIXER_PANEL; }
    int Keys() const { return Half() ? 1 : 2; }

    // "MixEffectTBarPanel Internal mutex" / "HalfMixerTBarPanel Internal
    // mutex", recursive (frameobj/LockOrder.h). It stands below the owning
    // section's state lock, which the observers of the area's own commands
    // take (a hold's DSK event reaches the half mixer, a MIX hold's the
    // banks): so it is always taken through InternalLock, which keeps the
    // changes raised under it until it is released, and no observer runs
    // under it, whatever else the thread holds (a hold expiry holds only
    // the hardware mutex and its turn).
    GenericMUTEX m_InternalMutex;
    using InternalLock = EventHoldingLock<GenericMUTEX>;

private:
    struct Hold
    {
        std::unique_ptr<PanelTimer> timer;
        bool bIgnore = false;
        bool bRestart = false;
        bool bHeld = false;
    };
    // What the mirror says of a key, read under the model lock at once.
    struct DVESide
    {
        bool bAssigned = false;
        bool bChannel = false;
        bool bDVEMode = false;
        int iCard = 0;
        int iChannel = 0;
        int iKeyFrames = 0;
        Mode eArm = Mode_Off;
    };
    struct KeyFacts
    {
        bool bKey = false;
        bool bOnPGM = false;
        bool bDiffers = false;
        DVESide cut;
        DVESide fill;
    };
    KeyFacts ReadKey(int iKey) const;
    static bool SideAllowsFX(const DVESide& s) { return s.bAssigned && s.bDVEMode && s.iKeyFrames > 1; }
    static bool SideArmed(const DVESide& s) { return s.bAssigned && s.bDVEMode && s.eArm != Mode_Off; }
    bool FXAllowed(int iKey) const;
    bool FXAllowedAny() const;
    bool FXArmed(int iKey) const;
    // Either key's FX trigger armed: what lights the FX lamp.
    bool AnyFXArmed() const;
    // The FX lamp's value as the present state makes it, which presses
    // decide on (the lamp itself waits for the DVE and key reports).
    eLEDValue FXLampNow() const { return AnyFXArmed() ? BUTTON_ON : BUTTON_DIM; }
    // Whether the key takes part in the next transition (PST differs from
    // PGM) once this area's arm requests on their way are carried out: the
    // last of them, else the mirror (f read from it).
    bool TakesPart(int iKey, const KeyFacts& f) const;
    bool TakesPart(int iKey) const { return TakesPart(iKey, ReadKey(iKey)); }
    // The key's arm state (and arm mode) as the present state makes them:
    // it takes part, or a DVE side of it is armed.
    bool KeyArmState(int iKey, const KeyFacts& f) const;
    bool KeyArmState(int iKey) const { return KeyArmState(iKey, ReadKey(iKey)); }
    // The bank's background armed, as the mirror holds it now (an arm of
    // this area's is there once sent, one made elsewhere before its
    // report arrives); this area's own where there is no mirror.
    bool BGArmedNow() const;
    // BG armed or a key taking part: the bank has something to transition.
    bool BankTransitions() const;
    bool Locked() const;
    // The bank's transition type as the mirror holds it now (a command of
    // this area's is applied there once sent).
    int MirrorTransType() const;

    BasicButton* Button(Role eRole) const { return m_Buttons[eRole].get(); }
    bool Pushed(Role eRole) const;
    eLEDValue Value(Role eRole) const;
    tag_eSysErrors Record(Role eRole, eButtonState eState);
    // The lamp path: kept, and sent unless locked out.
    tag_eSysErrors SetLamp(Role eRole, eLEDValue eValue, UINT32 uiBlinkMS = 0);
    tag_eSysErrors SetLampIfDiffers(Role eRole, eLEDValue eValue);
    tag_eSysErrors SendColour(Role eRole, sRGBColor colour);
    int ObjectOf(Role eRole, int* piInstance) const;

    // Frame commands. A key arm request is kept among those on their way
    // until its notice has been handed over.
    tag_eSysErrors KeyArm(int iKey, eMode eMode);
    tag_eSysErrors BGArm(eMode eMode);
    tag_eSysErrors SetTransTypeCmd(TransType eType);

    // Refreshes.
    tag_eSysErrors KeyRefresh(int iKey);
    void OnAirRefresh(int iKey, bool bForce);
    void EffectLampRefresh();
    tag_eSysErrors BGLampRefresh();
    tag_eSysErrors TransTypeSetting(int iType);
    void FXLampRefresh();
    void FXLabels();
    tag_eSysErrors KeyNames();
    void FTBLampRefresh();

    // Holds.
    void StartHold(Hold& hold);
    void EndHold(Hold& hold, bool bEffect);
    void HoldExpired(Hold& hold, Role eRole);
    void OpenMenu(int iScreen, const std::string& arg);

    // Frame events.
    tag_eSysErrors HandleEvent(eFrameListenerEvent eEvent, const char* szValue);
    tag_eSysErrors CustomButton(const int* v);
    bool OwnBank(const int* v) const { return v[0] == m_ePanel && v[1] == m_iInstanceNum; }

    const ePanelType m_ePanel;
    const INT32 m_iInstanceNum;
    const BankEnum m_eBankEnum;
    GenericMUTEX* m_MutexPtr = nullptr; // the frame-link mutex, not owned
    // "... Shortcut mutex": the hold timers' flags; above the timers only
    // (frameobj/LockOrder.h).
    GenericMUTEX m_ShortcutMutex;
    TBarTracking m_TBar;
    std::array<std::unique_ptr<BasicButton>, kRoles> m_Buttons;
    std::unique_ptr<LCDScreen> m_pLCD;
    DVEArmSender m_dveArm;

    bool m_bFrameConnected = false;
    bool m_bArmStayOn[3] = {false, false, false}; // BG, key 0, key 1
    bool m_bKeyIgnoreMETrans[2] = {false, false};
    bool m_bMixBtnStayOn = false;
    bool m_bWipeBtnStayOn = false;
    bool m_bFXBtnStayOn[2] = {false, false};
    TransType m_eTransType = TransType_Mix;
    bool m_bATRNInProgress = false;
    bool m_bTransInProgress = false;
    bool m_bKeyLED[2] = {false, false};
    // The background arm the BG lamp shows: set by this area's own command
    // when it is sent, else read from the mirror when a report of a change
    // comes. Presses decide from the mirror (BGArmedNow).
    eMode m_eBGArmMode = OFF;
    // Per key, the arm requests this area sent whose notice (handed to the
    // bank's section before this area, which carries them out) has not been
    // handed over yet.
    OnTheirWay<eMode> m_keyArmsOnTheirWay[2];
    bool m_bFTBMode = false;
    bool m_bDSKIsExt = false;
    Hold m_Wipe, m_Mix, m_FX;
    Hold m_Key[2];
    bool m_bAllowTapInOut = false;
    bool m_bTapInOutPerformed = false;
    Role m_eMixerTapInOut = kFX;
    std::atomic<eLEDValue> m_eFXValue{BUTTON_DIM};
};
