// The panel manager: the process-wide owner of the board list. It learns
// from the list which boards come and go, registers each under its kind,
// tunes and lights it, and tells the controller core which logical panel
// sections now have hardware. It carries the panel-wide state that the input
// and output paths consult (board ids, panel locks, T-bar and joystick
// enables, first-T-bar flags, slider-lamp memory, frame-connection state,
// upgrade flags) and the operator's panel preferences.
//
// Threads. Connect and disconnect events arrive on the list's monitor
// thread; the board handlers, the main loop and the menu read the shared
// state from theirs. Every field that more than one thread touches is an
// atomic; the manager is published once. Its locks (the callback's own
// mutex, the board-kind mutexes, each preference operation's own mutex)
// have their place in the process's lock order, frameobj/LockOrder.h.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Interface/ICtrlMainInterface.h"
#include "Interface/IPanelMgr.h"
#include "Interface/MessageSeverity.h"
#include "Interface/PanelTypes.h"
#include "bpanel/MasterPanel.h"
#include "bpanel/PanelEvent.h"
#include "frameobj/FrameServices.h"
#include "Interface/PanelHardware.h"
#include "hwpanel/BoardSerialPorts.h"
#include "hwpanel/PanelMaps.h"
#include "platform/SleepClock.h"

#include "xml/ModelEnums.h"

class SystemVars;

// What the manager needs of the process around it. Each hook may be empty:
// an empty hook reads as "no" (no reset running, a small panel, no settings
// store) or does nothing.
struct HWPanelHooks
{
    std::function<bool()> resetInProgress;       // a system reset is running: ignore boards
    std::function<void(bool)> lcdPanelConnected; // tell the main loop the LCD board came or went
    std::function<bool()> isBigController;       // the large panel ("KDT-330") is fitted
    std::function<SystemVars*()> systemVars;     // the settings store; null: none
    // Blanks one panel section's lamps on one board (colour 0, state on):
    // the panel output installs it.
    std::function<void(ePanelType, eBoardType)> blankLamps;
    // Runs a board handler's call to the controller core holding the
    // hardware mutex with the hardware-update flag set; empty: the call runs
    // as it is.
    std::function<void(const std::function<void()>&)> hardwareCall;
    // The touch-screen menu is updating; the frame link's asynchronous
    // processing is running. A key press waits while either is.
    std::function<bool()> menuUpdateInProgress;
    std::function<bool()> asyncInProgress;
    // Shows a message in the touch-screen GUI; false (nothing shown) while
    // there is no GUI. Empty: no GUI.
    std::function<bool(const std::string& text, const std::string& title, MessageSeverity eKind)> showMessage;
};

struct HWPanelConfig
{
    MasterPanelSettings board; // where and how often the list looks for boards
    HWPanelHooks hooks;
    // The boards' serial ports (the adapters' devices, the "/sys" root) and
    // the host behind them; null: the machine's.
    SerialPortSettings serial;
    IUsbDeviceTree* usbTree = nullptr;
    SerialPortHost* serialPorts = nullptr;
    SleepClock* serialClock = nullptr;
    // The board handlers' pauses (the wait before a key press, the knob
    // spacing); null: the real one.
    SleepClock* eventClock = nullptr;
    // The firmware upgrade's pauses (the waits for the keyboard and for the
    // LCD board's return); null: the real one.
    SleepClock* upgradeClock = nullptr;
};

// What a firmware load did, for its caller.
typedef enum eHWLoadInfo : INT32
{
    eHW_BOARD_TYPE_GOOD = 0,
    eHW_BOARD_TYPE_FAIL = 1,
    eHW_BOARD_BIN_FILE_NOT_FOUND = 2,
    eHW_BOARD_LOAD_UNKNOWN = 3,
} eHWLoadInfo;

// Whether a board's code (or the keyboard's FPGA configuration) matches its
// file.
typedef enum eHWCodeState : INT32
{
    eHW_CODE_MATCH = 0,
    eHW_CODE_MISMATCH = -1,
    eHW_CODE_FILE_ERROR = -2,       // the file cannot be read
    eHW_CODE_BOARD_NOT_FOUND = -3,  // the board does not answer or is not registered
} eHWCodeState;

// The firmware file of a board kind, in the store folder: "tarqaLCD.bin"
// for the LCD board, "tarqa.bin" for every other kind.
const char* GetTarqaFilename(eBoardType eType);
// The keyboard's FPGA configuration, in the store folder.
inline constexpr const char kFPGAFilename[] = "kb_fpga.bit";

// Level conversions of the preferences: from the menu's steps to the levels
// the boards take.
namespace panel_levels
{
// LCD-button step: 0 to 4 (above 4 is 4, below 0 is 0).
int LCDButtonStep(int iStep);
// Panel button (lamp) brightness: the step limited to 0..10, × 255 / 10.
UINT8 PanelButtonLevel(int iStep);
// Touch-screen backlight: 255 from step 10; else (step − 1) × 25 + 10, at
// most 255, at least 5.
UINT32 BacklightLevel(int iStep);
// Text-display brightness: step × 25 + 10, at most 255, at least 5.
UINT32 TextBrightnessLevel(int iStep);
// Text-display contrast: step × 5 + 50, at most 100; 50 or below is 0 (off).
UINT32 TextContrastLevel(int iStep);
} // namespace panel_levels

// The manager is the controller core's panel hardware object and, until the
// panel manager facade takes it over, its lamp and label manager.
class HWPanel : public HWPanelIF, public PanelHardwareIF, public PanelLampsIF
{
public:
    // Creates the board list (its enumeration starts there) and applies the
    // stored preferences without saving them.
    explicit HWPanel(HWPanelConfig config = {});
    // Deletes the board list, which stops its monitor and releases the boards.
    ~HWPanel() override;
    HWPanel(const HWPanel&) = delete;
    HWPanel& operator=(const HWPanel&) = delete;

    // --- wiring
    // Installs the controller core. The list's connect events are dropped
    // while there is none, and the list announces a board only once: the
    // boards it holds when the first core arrives (those present at
    // start-up) are connected then, as if just found.
    void SetCtrlMainObject(ICtrlMainInterface* pMain);
    ICtrlMainInterface* GetCtrlMainObject() const { return m_pMain.load(); }
    MasterPanel* GetHW_ZRM_Ptr() const { return zrm.get(); }
    // The board list's serial ports, joined to the list.
    BoardSerialPorts& GetSerialPorts() { return *m_pSerialPorts; }
    // The handler a board of that kind gets when it connects (the panel
    // input installs them); without one the board's events reach the
    // manager's callback, which only logs them.
    void SetBoardEventHandler(eBoardType eType, PanelEventCallback handler);
    // The list's connect and disconnect events (and events of boards with
    // no handler of their own).
    void HandleBoardEvent(PanelEvent_t* pEvent);

    // --- the boards
    tag_eSysErrors SetClassBoardID(eBoardType eType, int iID);
    int GetClassBoardID(eBoardType eType) const;
    // True when the small keyboard, transition, custom and LCD boards are all
    // registered; counts the connect time-out up by one.
    bool AllConnected(int iUnused);
    void ResetConnectTimeout() override { m_iConnectTimeout.store(0); }
    void IncrementConnectTimeout() override { m_iConnectTimeout.fetch_add(1); }
    int GetConnectTimeout() const override { return m_iConnectTimeout.load(); }

    // --- the logical maps
    static const char* HWPanelTypeToString(eHWBoardType eType) { return ::HWPanelTypeToString(eType); }
    tag_eSysErrors MapSmallKeyBoard(int iButton, ePanelType* ePnlType, int* iBtnEnum, int* iBtnInstance);
    tag_eSysErrors MapSmallTranBoard(int iButton, ePanelType* ePnlType, int* iBtnEnum, int* iBtnInstance);
    // Whether the registered small transition board is of fabrication
    // revision 0 (asked under its board-kind mutex); false without one.
    bool SmallTransitionIsFabZero();
    // The lamp of an M/E object on the small transition board, or -1. Only
    // KEY 1's lamp moves with the board's fabrication revision, so only it
    // asks the board.
    int METransitionLamp(eMixerObj eObj, int iIndex);

    // --- flags
    int GetHardwareTestMode() const { return m_iHW_TestMode.load(); }
    bool GetHardwarePanelTestActive() const { return m_bHardwarePanelTestActive.load(); }
    void SetHardwarePanelTestActive(bool b) { m_bHardwarePanelTestActive.store(b); }
    bool GetJoyStickEnabled() const { return m_bJoyStickEnabled.load(); }
    bool GetDiagTbarMenuOpen() const { return m_bDiagTbarMenuOpen.load(); }
    bool GetGlobalCodeUpgradeInProgressFlag() const override { return m_bGlobalCodeUpgradeInProgress.load(); }
    bool GetSingleCodeUpgradeInProgressFlag() const override { return m_bSingleCodeUpgradeInProgress.load(); }
    // MIXER_PANEL banks 0 and 1, HALF_MIXER_PANEL: that T-bar's enable;
    // anything else true.
    bool GetTBarEnabled(ePanelType ePanel, int iBank) const;
    bool GetFirstFMETBarFlag() const { return m_bFirstME_TBar.load(); }
    void SetFirstFMETBarFlag(bool b) { m_bFirstME_TBar.store(b); }
    bool GetFirstHMETBarFlag() const { return m_bFirstHME_TBar.load(); }
    void SetFirstHMETBarFlag(bool b) { m_bFirstHME_TBar.store(b); }
    int GetFrameConnection() const { return m_iFrameConnection.load(); }
    // The slider-lamp memory: 0 off, 1 on, -1 undetermined.
    signed char GetHMeTbarSliderLED(int iLamp) const;
    signed char GetMeTbarSliderLED(int iBank, int iLamp) const;
    void SetHMeTbarSliderLED(int iLamp, signed char state);
    void SetMeTbarSliderLED(int iBank, int iLamp, signed char state);
    // Every slider lamp undetermined.
    void ClearTBARLEDState();

    // --- the boards' firmware (PanelUpgrade.cpp). Microcontroller code goes
    // over the serial line, the keyboard's FPGA configuration over USB; one
    // load at a time (UpgradeCodeMutex). A board is unregistered while it is
    // programmed. Results: -9989 no driver.
    // The keyboard's multiplexer port of a kind: 3 keyboard, 1 custom, 2
    // transition, 0 the LCD board (its own port), -1 any other kind.
    static int GetBoardSerialPortNum(eBoardType eType);
    // Sets the global-upgrade flag (panel input is dropped while it is set)
    // and tells the GUI ("SYS_SoftwareUpdateProperty" 1 or 0).
    void SetGlobalCodeUpgradeInProgressFlag(bool bMode);
    // The 16-bit sum of the kind's file as a board running it reports its
    // checksum: 0, or -6982 when the file does not open (the output kept).
    tag_eSysErrors GenerateBinFileChecksum(eBoardType eType, unsigned short* puiCheckSum);
    eHWCodeState NeedToLoadCode(int iBoardID, eBoardType eType);
    // The keyboard's FPGA date stamp against the file's (bytes 8 to 11, big
    // endian); a keyboard of fabrication revision 0 always matches.
    eHWCodeState NeedToLoadFPGA();
    // Loads the board's code when forced, when it differs from the file or
    // when the board does not answer: 0 (also when nothing was loaded),
    // -9995 no keyboard for the multiplexer, -9996 the load failed or the
    // LCD board's environment was not saved after it.
    tag_eSysErrors UpgradeCode(int iBoardID, eBoardType eType, bool bForceUpdate);
    // Loads the keyboard's FPGA configuration when forced or when its date
    // differs: 0, -9999 no keyboard, -9996 the load failed.
    tag_eSysErrors ExternalFPGALoadCall(bool bForceUpload, eHWLoadInfo* peLoadInfo);
    // Keyboard, transition, custom and LCD board in turn (a failed keyboard
    // skips the two behind its multiplexer): the last failure, else 0.
    tag_eSysErrors LoadAllBinFiles(bool bForceUpdate);
    // One kind, or all (0): -9994 with the large panel or another kind.
    tag_eSysErrors ExternalLoadCall(eHWBoardType eHWBrdType, bool bForceUpload, eHWLoadInfo* peLoadInfo);
    // Every board and the FPGA as one global upgrade.
    void UpgradeAllARMCode(bool bForceUpload);
    // The registered board's reported checksum: -6978 no such board, -9999
    // no answer (the output is 0 then).
    tag_eSysErrors GetHWBoardChecksum(eHWBoardType eBrdType, unsigned short* puiChkSum);
    // The registered board's firmware version into the caller's buffer:
    // -9999 no such board or no answer.
    tag_eSysErrors HWGetAppVersion(eHWBoardType eBrdType, char* sBuffString, unsigned iBuffSize);
    // Logs the keyboard's checksum against its file's.
    tag_eSysErrors TellGUI();
    // Tells the GUI whether a kind's board answers ("PNL_OkProperty") and
    // whether its code matches ("PNL_CodeMatchProperty"): kinds 1, 3, 5, 7.
    void UpdateGUIPanelCodeState(eHWBoardType eType) override;
    // The load's progress in the GUI: one dot per full 5 %; 100 ends the
    // message. Nothing while a global upgrade shows its own.
    void DisplayLoadProgress(int iProgress);
    std::string GetUpgradeTitleText() const;

    // --- the boards' tests (PanelDiagnostics.cpp); -9989 no driver.
    // 1: every key press toggles its own lamp; 0: normal (every slider lamp
    // undetermined again).
    tag_eSysErrors SetHardwareTestMode(int iTestMode);
    tag_eSysErrors SetDiagTbarMenuOpen(bool bMenuMode);
    // The enables are stored in the settings store too. SetTBarEnabled:
    // MIXER_PANEL banks 0 and 1 and HALF_MIXER_PANEL; another M/E bank -9994.
    tag_eSysErrors SetJoyStickEnabled(bool bTestMode);
    tag_eSysErrors SetTBarEnabled(ePanelType ePanel, int iInstance, bool bTestMode);
    // The small transition board's T-bar takes its present position as its
    // top (true) or bottom end: -5992 no board, -9996 refused.
    tag_eSysErrors SetBoardTBarBottomOrTop(INT32 iInstance, bool bBottomOrTop);
    tag_eSysErrors SaveBPanelTransitionBoardValuesToFlash();
    tag_eSysErrors SetBoardJoystickRecenter();
    // 512 each unless read: -6984 no transition board, -9999 no answer.
    tag_eSysErrors GetJoyStickPosition(int* iX, int* iY, int* iZ);
    // 0 every pixel of the text displays and LCD buttons off, 1 on.
    tag_eSysErrors SetAllTextandButtonDisplays(int iTestMode);
    // 1 full brightness, 2 dark.
    tag_eSysErrors SetAllTextandButtonDisplaysBrightness(int iTestMode);
    // Non-zero starts, zero stops the random test on every board: 0, -9999
    // when the board list failed, -9989 without a board list.
    tag_eSysErrors randomTest(int startstop);
    // -6984 no board of that kind, -9999 no answer; both outputs 0 then.
    tag_eSysErrors GetFab_Assembly(eHWBoardType eBrdType, unsigned short* iAssembly, unsigned short* iFab);
    // The board kind's self-test report on the diagnostic log.
    tag_eSysErrors HWDiagCommand(eHWBoardType eBrdType, INT32 iParam1);

    // --- the boards' input (PanelInput.cpp). Each board kind's handler, run
    // on that board's threads under the handler's own mutex; the manager
    // gives them to the boards as they register.
    void EventSmallKeyBoard(PanelEvent_t* pEvent);
    void EventCustomPanel(PanelEvent_t* pEvent);
    void EventSmallTransitionBoard(PanelEvent_t* pEvent);
    void EventLCDPanel(PanelEvent_t* pEvent);
    // Main loop: sends the latest joystick position waiting in the mailbox
    // (true), or nothing (false).
    bool HandleJoystick() override;
    // The firmware upgrade's progress: 1, 10, 35, 50, 75, 90, 95 and 100 are
    // logged and shown.
    void ProgressCallback(int iPercent);
    // Sets the global-upgrade flag without telling the GUI.
    void SetGlobalUpgradeFlagQuietly(bool b) { m_bGlobalCodeUpgradeInProgress.store(b); }
    // The longest a key press waits for the menu and the frame link.
    static constexpr std::chrono::milliseconds kKeyPressWait{2000};

    // --- the panel output (PanelOutput.cpp): logical lamps, colours and
    // labels to the boards. Results: -9989 no driver, -6984 board not
    // registered, -9994 no such lamp, -9999 a board request failed.
    tag_eSysErrors SetButtonColors(int iBank, eMixerObj eObj, int iIndex, tagRGBA colour, unsigned int uiBlinkTime);
    tag_eSysErrors SetButtonColors(int iBank, eHalfMixerObj eObj, int iIndex, tagRGBA colour,
                                   unsigned int uiBlinkTime);
    tag_eSysErrors SetButtonColors(int iBank, eAUXObj eObj, int iIndex, tagRGBA colour, unsigned int uiBlinkTime);
    tag_eSysErrors SetButtonColors(int iBank, eEMEMObj eObj, int iIndex, tagRGBA colour, unsigned int uiBlinkTime);
    tag_eSysErrors SetButtonColors(int iBank, eCustomObj eObj, int iIndex, tagRGBA colour, unsigned int uiBlinkTime);
    tag_eSysErrors SetLEDState(int iBank, eMixerObj eObj, int iIndex, bool bOn);
    tag_eSysErrors SetLEDState(int iBank, eHalfMixerObj eObj, int iIndex, bool bOn);
    tag_eSysErrors SetLCDText(int iBank, ePanelType ePanel, int iDisplay, eLabelLCDRow eRow, unsigned char uiColumn,
                              const char* szText);
    tag_eSysErrors SetLCDText(int iBank, ePanelType ePanel, int iButton, eButtonLCDRow eRow, const char* szText,
                              bool bUpdate);
    tag_eSysErrors SetLCDTextBackgroundColor(int iBank, ePanelType ePanel, int iButton, tagRGBA colour,
                                             bool bIgnoreUserBrightness);
    tag_eSysErrors SetLCDTextFontAndDivider(int iBank, ePanelType ePanel, int iButton, bool bDivider, int iFont);
    tag_eSysErrors UpdateAllButtonLCDs(int iBank, ePanelType ePanel);
    int UpdateTBarSliderLEDs(ePanelType ePanel, int iInstance, int iPosition, eTBARDirection eDirection,
                             bool bClear) override;
    tag_eSysErrors SetColors(ePanelType ePanel, colorRGBA colour, int iMask, bool bOn);

    // --- board operations
    // The T-bar's current position; 0 when none can be read.
    tag_eSysErrors GetTBarPosition(eHWTBar eTBar, int* piPosition);
    bool LEDControl(int iBoardID, int iLamp, unsigned char uiBrightness);
    // The frame link's socket state: connected lifts the system panel lock,
    // lost blanks the lamps and sets it. A repeated state does nothing.
    void FrameConnection(bool bConnected) override;

    // --- stored-only preferences
    void SetME1LockedOut(bool bValue, bool bSaveInSysVars);
    void SetME2LockedOut(bool bValue, bool bSaveInSysVars);
    void SetPGMLockedOut(bool bValue, bool bSaveInSysVars);
    void SetShiftLatching(bool bValue, bool bSaveInSysVars);
    void SetMemAutoLock(bool bValue, bool bSaveInSysVars);
    tag_eSysErrors SetCustomME1Mode(unsigned char uiValue, bool bSaveInSysVars);
    tag_eSysErrors SetCustomME2Mode(unsigned char uiValue, bool bSaveInSysVars);
    tag_eSysErrors SetSleep(int iSleep, bool bSaveInSysVars);
    tag_eSysErrors SetTimeoutFunction(int iTimeout, bool bSaveInSysVars);

    // --- brightness and contrast
    tag_eSysErrors SetKeyboardButtonLCDBrightness(int iBrightness, bool bSaveInSysVars, bool bCallSendInitData);
    tag_eSysErrors SetPanelButtonsBrightness(int iBrightness, bool bSaveInSysVars, bool bCallSendInitData);
    tag_eSysErrors SetTouchScreenBacklight(int iBrightness, bool bSaveInSysVars);
    tag_eSysErrors TurnOffTouchScreenBacklight();
    tag_eSysErrors SetTransAndCustomLCDBrightness(int iBrightness, bool bSaveInSysVars);
    tag_eSysErrors SetTransAndCustomLCDContrast(int iContrast, bool bSaveInSysVars);
    void SetAllCustomLCDBrightness(unsigned long ulBrightness);
    void SetAllTransitionLCDBrightness(unsigned long ulBrightness);
    void SetCustomLCDBrightness(int iInstance, unsigned long ulBrightness);
    void SetTransitionLCDBrightness(int iInstance, unsigned long ulBrightness);
    int GetUserGraphicLCDBrightness() const { return m_iGUI_UserGraphicLCDBrightness.load(); }
    float GetUserGraphicLCDRatio() const { return m_fGUI_UserGraphicLCDRatio.load(); }
    int GetLCDBrightness() const { return m_iLCDBrightness.load(); }

    // --- the menu's report, the panel lock
    tag_eSysErrors UpdateGUI_UserPrefs();
    eSysErrors SetPanelLockMode(int iUnused, bool bLock, bool bIsByUser) override;
    int GetPanelLockMode(int iWhatToLock, bool bUserLockOnly);

    // --- T-bar and joystick tuning of a board by id
    tag_eSysErrors SetTBarSensitivity(int iBoardID, int iConversionBits, int iTbarAverage, bool bLargeCtrl);
    tag_eSysErrors SetTBarHysterisis(int iID, eHWTBar eTBarIdx, int iHysterisis);
    tag_eSysErrors SetJoystickSensitivity(int iBoardID, int iAverageX, int iAverageY, int iAverageZ);
    tag_eSysErrors SetJoystickHysterisis(int iID, int iJoystickIdx, int iHysterisis);

    // --- a system reset's notice on the panel
    tag_eSysErrors ResetSystem(eResetType eResetValue);

private:
    SystemVars* Store() const;
    bool BigController() const;
    void OnConnect(int iID);
    void ConnectOnce(int iID); // with m_callbackMutex held
    void OnDisconnect(PanelEvent_t* pEvent);
    void ConnectSmallKeyboard(int iID);
    void ConnectSmallCustom(int iID);
    void ConnectSmallTransition(int iID, bool bFabZero);
    void ConnectLargeTransition(int iID);
    void ConnectLCD(int iID);
    void GiveHandler(eBoardType eType, int iID);
    void SetGlobalLampBrightness(int iID);
    void SendFirstTBar(eHWTBar eTBar, ePanelType ePanel, std::atomic<bool>& bFirst);
    bool TextDisplaySet(int iID, int iDisplay, eTextDisplayCommand eCommand, UINT32 uiLevel);
    // Input.
    bool InputGate() const;
    SleepClock& EventClock() const;
    void HardwareCall(const std::function<void()>& call);
    tag_eSysErrors ControllerCall(const std::function<tag_eSysErrors(ICtrlMainInterface&)>& call);
    void WaitBeforeKeyPress();
    bool PanelLocked();
    void HandleDiagTbarMovements(PanelEvent_t* pEvent);
    void HandleProductionButtonPressTest(PanelEvent_t* pEvent);
    void TBarMoved(PanelTBarEvent_t* pEvent);
    // Output.
    // Whether a request for that M/E bank reaches the panel's M/E controls
    // (the second bank is shown there while both second-M/E settings are
    // on); a lamp request for bank 1 reaches them only so.
    bool MEBankShown(int iBank, bool bLamp) const;
    bool BigPanelRefuses(const char* szOperation, const char* szLine) const;
    tag_eSysErrors HandleUpdateTBarSliderLEDs(ePanelType ePanel, int iInstance, int iPosition,
                                              eTBARDirection eDirection, bool bClear);
    bool SelectGroup(int iID, ePanelType ePanel);
    tag_eSysErrors LampRequest(eBoardType eBoard, int iLamp, eLEDState eState, const colorRGBA* pColour,
                               unsigned int uiBlinkTime, bool* pbStateFailed);
    // The lamp on, or blinking, then its colour, under the board kind's
    // mutex: false when the colour was refused, else *pResult is eERR_FAILED
    // when only the on/blink record was.
    bool LightLamp(eBoardType eBoard, int iID, int iLamp, const colorRGBA& colour, unsigned int uiBlinkTime,
                   const char* szBank, tag_eSysErrors* pResult);
    // The lamp at full brightness, then on or off, under the board kind's
    // mutex: false when the on/off record failed.
    bool SwitchLamp(eBoardType eBoard, int iID, int iLamp, bool bOn);
    std::atomic<int>* BoardIDMember(eBoardType eType);
    const std::atomic<int>* BoardIDMember(eBoardType eType) const;
    // Upgrade.
    SleepClock& UpgradeClock() const;
    bool ShowMessage(const std::string& text, const std::string& title, MessageSeverity eKind) const;
    void SetUpgradeTitleText(const std::string& text);
    // The LCD board registered again after its load, waited for a while.
    int AwaitLCDBoard();
    tag_eSysErrors SaveBoardEnvironment(eBoardType eType, int iID);
    // Tests.
    tag_eSysErrors TransitionBoardCommand(const std::function<bool(int iID)>& command, const char* szGood,
                                          const std::function<void(int iID)>& logFailure);

    class SerialRouting;

    HWPanelConfig m_config;
    std::array<std::mutex, 8> m_HWPanel; // per board kind, indexed by eBoardType
    std::unique_ptr<MasterPanel> zrm;
    std::unique_ptr<IUsbDeviceTree> m_pOwnUsbTree; // the machine's, when none was given
    std::unique_ptr<SerialRouting> m_pSerialRouting;
    std::unique_ptr<BoardSerialPorts> m_pSerialPorts;
    std::atomic<ICtrlMainInterface*> m_pMain{nullptr};
    std::atomic<int> m_iGUI_UserGraphicLCDBrightness{4};
    std::atomic<float> m_fGUI_UserGraphicLCDRatio{1.0f};
    std::atomic<int> m_iLCDBrightness{255};
    std::atomic<int> m_iHW_TestMode{0};
    std::atomic<bool> m_bHardwarePanelTestActive{false};
    std::atomic<int> m_iPanelLockMode{0};
    std::atomic<int> m_iFrameConnection{-1};
    std::atomic<int> m_iUserPanelLockMode{0};
    std::atomic<int> m_iSmlKeyBoardID{-1};
    std::atomic<int> m_iSmlCustomBoardID{-1};
    std::atomic<int> m_iSmlTransBoardID{-1};
    std::atomic<int> m_iLCD_BoardID{-1};
    std::atomic<bool> m_bFirstME_TBar{true};
    std::atomic<bool> m_bFirstHME_TBar{true};
    std::atomic<int> m_iBigLKeyBoardID{-1};
    std::atomic<int> m_iBigMKeyBoardID{-1};
    std::atomic<int> m_iBigRKeyBoardID{-1};
    std::atomic<int> m_iBigLCustomBoardID{-1};
    std::atomic<int> m_iBigMCustomBoardID{-1};
    std::atomic<int> m_iBigRCustomBoardID{-1};
    std::atomic<int> m_iBigTransBoardID{-1};
    std::array<std::atomic<signed char>, kTBarSliderLamps> m_bHMeTbarSliderLED{};
    std::array<std::array<std::atomic<signed char>, kTBarSliderLamps>, 2> m_bMeTbarSliderLED{};
    std::atomic<bool> m_bJoyStickEnabled{true};
    std::atomic<bool> m_bHMeTbarEnabled{true};
    std::array<std::atomic<bool>, 2> m_bMeTbarEnabled{};
    std::atomic<bool> m_bDiagTbarMenuOpen{false};
    std::atomic<bool> m_bGlobalCodeUpgradeInProgress{false};
    std::atomic<bool> m_bSingleCodeUpgradeInProgress{false};
    mutable std::mutex m_titleMutex; // leaf
    std::string m_qUpgradeTitleText{"Control Panel software upgrade"}; // guarded by m_titleMutex
    std::atomic<int> m_iConnectTimeout{0};

    // The joystick mailbox: the latest position and whether it waits; a leaf
    // lock, so one event never pairs one reading's X with another's Y.
    struct JoystickMailbox
    {
        int x = 0, y = 0, z = 0;
        bool moved = false;
    };
    std::mutex m_joystickMutex;
    JoystickMailbox m_joystick;
    // Each board kind's input handler's own mutex (frameobj/LockOrder.h, 1).
    std::mutex m_evtSmallKeyboard, m_evtCustom, m_evtTransition, m_evtLCD;
    // The slider lamps' and the blanket colouring's own mutexes, taken
    // before a board-kind mutex.
    std::mutex m_sliderMutex, m_colorsMutex;

    std::mutex m_callbackMutex;
    std::mutex m_handlersMutex; // leaf
    std::array<PanelEventCallback, 9> m_handlers;
    // Each preference operation's own mutex.
    struct OperationMutexes
    {
        std::mutex stored, lcdButton, panelButtons, backlight, backlightOff, textBrightness, contrast, report,
            lockSet, lockGet, tbarSens, tbarHyst, joySens, joyHyst, reset;
        // The upgrade's and the tests' own mutexes.
        std::mutex upgradeAll, externalLoad, loadAll, progress, tellGui, checksum, appVersion;
        std::mutex testMode, diagMenu, joyEnable, tbarEnable, tbarEnd, saveFlash, recenter, brightnessTest,
            fabAssembly, diagCommand;
    } m_op;
};

// The process-wide manager, the one accessor of the panel manager: the one
// installed (SetHWPanel), else one created on first use from the
// configuration installed before (the machine's bus and GetSystemVars by
// default); null after DeleteHWPanel, with an error line each time, until a
// configuration or a manager is installed again.
HWPanel* GetHWPanel();
// Installs a manager the caller keeps (start-up, tests); null removes it.
void SetHWPanel(HWPanel* pPanel);
// Deletes the manager GetHWPanel created (its boards stopped first) and
// removes an installed one.
void DeleteHWPanel();
// The configuration the next first use of GetHWPanel takes.
void SetHWPanelConfig(HWPanelConfig config);
// The list's callback of the process-wide manager.
void myCallBack(PanelEvent_t* pEvent);
// The last T-bar values seen, -1 when none: two M/E banks and the half mixer.
void InitLastTBarValues();
int GetLastFMeTBarValue(int iBank);
int GetLastHMeTBarValue();
void SetLastFMeTBarValue(int iBank, int iValue);
void SetLastHMeTBarValue(int iValue);
// Held for the whole of each firmware load, microcontroller or FPGA, so that
// one board is programmed at a time (frameobj/LockOrder.h).
std::mutex& UpgradeCodeMutex();
