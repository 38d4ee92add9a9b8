// The panel manager: creation and publication, the boards' connect and
// disconnect, the board registry, the T-bar position, the frame link's state.
#include "hwpanel/HWPanel.h"

#include <cstring>

#include "Interface/FrameValueSink.h"
#include "NonVolatileStorage/SystemVars.h"
#include "platform/Log.h"

namespace
{
// The manager of the process: created once under the creation mutex and
// published through the atomic, which later readers load without a lock.
std::mutex HWPanel_GlobalMutex;
// Holds either the manager created by GetHWPanel (also held in s_pOwned) or one installed through
// SetHWPanel, which this file does not own.
std::atomic<HWPanel*> s_pHWPanel{nullptr};
std::unique_ptr<HWPanel> s_pOwned; // the one created on first use; guarded by HWPanel_GlobalMutex
// Once set by DeleteHWPanel, GetHWPanel returns null instead of creating a new manager, until
// SetHWPanel or SetHWPanelConfig clears the flag.
bool s_bDeleted = false;           // guarded by HWPanel_GlobalMutex
// The configuration is copied into the manager when it is created, so a later SetHWPanelConfig
// only affects a manager created after that.
HWPanelConfig& PendingConfig()
{
    // The machine's bus and the process's settings store, unless start-up
    // installs another configuration. Guarded by HWPanel_GlobalMutex.
    static HWPanelConfig config = [] {
        HWPanelConfig c;
        c.hooks.systemVars = &GetSystemVars;
        return c;
    }();
    return config;
}

// −1 means no position is known. The values are atomic, so any thread may read or write them
// without a lock.
std::atomic<int> m_iFMeTbarValue[2]{-1, -1};
std::atomic<int> m_iHMeTbarValue{-1};

// An empty hook counts as false, so an unset resetInProgress or isBigController is taken as "no".
bool Call(const std::function<bool()>& hook) { return hook && hook(); }
} // namespace

// The unlocked load serves every call after creation. The second check under the mutex makes sure
// two first callers create only one manager.
HWPanel* GetHWPanel()
{
    if (HWPanel* p = s_pHWPanel.load(std::memory_order_acquire))
        return p;
    std::lock_guard<std::mutex> lock(HWPanel_GlobalMutex);
    if (HWPanel* p = s_pHWPanel.load(std::memory_order_acquire))
        return p;
    if (s_bDeleted)
    {
        DebugPrintf("ERROR: GetHWPanel() called during shutdown after the HWPanel has been deleted.");
        return nullptr;
    }
    s_pOwned = std::make_unique<HWPanel>(PendingConfig());
    s_pHWPanel.store(s_pOwned.get(), std::memory_order_release);
    return s_pOwned.get();
}

// A manager created on first use is released here, unless it is the one being installed. It is
// destroyed after the mutex is unlocked, so its destructor, which stops and joins the boards'
// threads, never runs while HWPanel_GlobalMutex is held.
void SetHWPanel(HWPanel* pPanel)
{
    std::unique_ptr<HWPanel> created;
    {
        std::lock_guard<std::mutex> lock(HWPanel_GlobalMutex);
        s_bDeleted = false;
        s_pHWPanel.store(pPanel, std::memory_order_release);
        if (s_pOwned.get() != pPanel)
            created = std::move(s_pOwned);
    }
    created.reset(); // one created on first use goes
}

// An installed manager is only unpublished, not destroyed. The message is logged only when a
// pointer was actually published.
void DeleteHWPanel()
{
    std::unique_ptr<HWPanel> created;
    bool bHadOne = false;
    {
        std::lock_guard<std::mutex> lock(HWPanel_GlobalMutex);
        s_bDeleted = true;
        bHadOne = s_pHWPanel.exchange(nullptr) != nullptr;
        created = std::move(s_pOwned);
    }
    if (bHadOne)
        DebugPrintf("Delete HWPanel");
    created.reset();
}

// Clearing the deleted flag lets the next GetHWPanel create a manager from this configuration.
void SetHWPanelConfig(HWPanelConfig config)
{
    std::lock_guard<std::mutex> lock(HWPanel_GlobalMutex);
    PendingConfig() = std::move(config);
    s_bDeleted = false;
}

// Takes no lock; when no manager is published the event is dropped.
void myCallBack(PanelEvent_t* pEvent)
{
    if (HWPanel* p = s_pHWPanel.load(std::memory_order_acquire))
        p->HandleBoardEvent(pEvent);
}

void InitLastTBarValues()
{
    m_iFMeTbarValue[0] = -1;
    m_iFMeTbarValue[1] = -1;
    m_iHMeTbarValue = -1;
}
// Any bank other than 0 or 1 reads as −1, and SetLastFMeTBarValue ignores it.
int GetLastFMeTBarValue(int iBank) { return iBank == 0 || iBank == 1 ? m_iFMeTbarValue[iBank].load() : -1; }
int GetLastHMeTBarValue() { return m_iHMeTbarValue.load(); }
void SetLastFMeTBarValue(int iBank, int iValue)
{
    if (iBank == 0 || iBank == 1)
        m_iFMeTbarValue[iBank] = iValue;
}
void SetLastHMeTBarValue(int iValue) { m_iHMeTbarValue = iValue; }

// Built on first call as a function-local static; every caller gets the same mutex.
std::mutex& UpgradeCodeMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The serial ports' view of the board list.
class HWPanel::SerialRouting : public SerialRoutingBoards
{
public:
    explicit SerialRouting(MasterPanel& list) : m_list(list) {}
    // Returns the first board, in BoardIDs order, of either keyboard size. Returns 0 when there is
    // none, which SetMux treats as not found.
    int FirstKeyboardId() override
    {
        for (int id : m_list.BoardIDs())
        {
            const eBoardType type = m_list.GetType(id);
            if (type == BOARD_TYPE_SM_KEYBOARD || type == BOARD_TYPE_LG_KEYBOARD)
                return id;
        }
        return 0;
    }
    bool SetSerialPort(int id, UINT8 port) override { return m_list.DeviceControl(id, PANEL_SET_SERIAL_PORT, &port); }
    // Routes back into the board list's own test with multiplexer port 0.
    bool BoardTest(int id, eBoardTest test) override { return m_list.boardTest(0, id, test); }
    void ForceEnumerate() override { m_list.ForceEnumerate(); }

private:
    MasterPanel& m_list;
};

HWPanel::HWPanel(HWPanelConfig config) : m_config(std::move(config))
{
    // The T-bars start enabled; stored settings below override this when a store exists.
    for (auto& bank : m_bMeTbarEnabled)
        bank = true;
    ClearTBARLEDState();
    InitLastTBarValues();
    // The input handlers of the small panel's boards; the large boards' keys
    // are not handled.
    m_handlers[size_t(BOARD_TYPE_SM_KEYBOARD)] = [this](PanelEvent_t* e) { EventSmallKeyBoard(e); };
    m_handlers[size_t(BOARD_TYPE_SM_CUSTOM)] = [this](PanelEvent_t* e) { EventCustomPanel(e); };
    m_handlers[size_t(BOARD_TYPE_SM_TRANSITION)] = [this](PanelEvent_t* e) { EventSmallTransitionBoard(e); };
    m_handlers[size_t(BOARD_TYPE_LCD)] = [this](PanelEvent_t* e) { EventLCDPanel(e); };
    // A lost frame link blanks the sections' lamps through the panel output.
    if (!m_config.hooks.blankLamps)
        m_config.hooks.blankLamps = [this](ePanelType ePanel, eBoardType eBoard) {
            SetColors(ePanel, colorRGBA{0, 0, 0, 0}, eBoard == BOARD_TYPE_SM_TRANSITION ? 2 : 1, true);
        };
    // The list calls HandleBoardEvent on this instance directly, not through myCallBack, so its
    // events reach this manager even when another one is published.
    zrm = std::make_unique<MasterPanel>([this](PanelEvent_t* e) { HandleBoardEvent(e); }, m_config.board);
    IUsbDeviceTree* pTree = m_config.usbTree;
    if (!pTree)
    {
        // The owned tree is kept in a member so the reference handed to BoardSerialPorts stays
        // valid.
        m_pOwnUsbTree = MakeLibusbDeviceTree();
        pTree = m_pOwnUsbTree.get();
    }
    m_pSerialRouting = std::make_unique<SerialRouting>(*zrm);
    m_pSerialPorts = std::make_unique<BoardSerialPorts>(*m_pSerialRouting, *pTree, m_config.serial,
                                                        m_config.serialPorts, m_config.serialClock);

    // Without a store, the defaults set above remain and no stored levels are sent to the boards.
    if (SystemVars* pStore = Store())
    {
        m_bJoyStickEnabled = pStore->GetTbarsAndJoystickEnabled(eJOYSTICK);
        m_bMeTbarEnabled[0] = pStore->GetTbarsAndJoystickEnabled(eTBAR_ME1);
        m_bMeTbarEnabled[1] = pStore->GetTbarsAndJoystickEnabled(eTBAR_ME2);
        m_bHMeTbarEnabled = pStore->GetTbarsAndJoystickEnabled(eTBAR_PGM);
        SetSleep(pStore->GetPanelSleep(), false);
        SetTimeoutFunction(pStore->GetPanelTimeout(), false);
        SetKeyboardButtonLCDBrightness(pStore->GetBtnLEDBrightness(), false, false);
        SetPanelButtonsBrightness(pStore->GetPanelBtnBrightness(), false, false);
        SetTransAndCustomLCDBrightness(pStore->GetTextDisplayBrightness(), false);
        SetTransAndCustomLCDContrast(pStore->GetTextDisplayContrast(), false);
        SetCustomME1Mode(pStore->GetCustomME1Enable(), true);
        SetCustomME2Mode(pStore->GetCustomME2Enable(), true);
    }
}

HWPanel::~HWPanel()
{
    // The boards' and the monitor's threads read zrm in their events: they
    // are stopped and joined first, and only then is the list let go.
    if (zrm)
        zrm->Stop();
    zrm.reset();
}

// Returns null when no hook is configured. Callers then skip stored settings.
SystemVars* HWPanel::Store() const
{
    return m_config.hooks.systemVars ? m_config.hooks.systemVars() : nullptr;
}

bool HWPanel::BigController() const { return Call(m_config.hooks.isBigController); }

void HWPanel::SetCtrlMainObject(ICtrlMainInterface* pMain)
{
    // The pointer is swapped before the checks, so it is always stored. Connecting the listed
    // boards happens only when a non-null core replaces a null one while no reset is running.
    if (m_pMain.exchange(pMain) != nullptr || pMain == nullptr || !zrm || Call(m_config.hooks.resetInProgress))
        return;
    for (int iID : zrm->BoardIDs())
    {
        // Taken per board, as HandleBoardEvent takes it, so this walk never interleaves with a
        // connect or disconnect event.
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        ConnectOnce(iID);
    }
}

// Example: the keyboard with id 3 was already registered by its connect event, so the walk finding
// 3 skips it. Types without a registration slot (large custom, large transition, unknown) give −1
// and are connected each time.
void HWPanel::ConnectOnce(int iID)
{
    // A board connected when the controller core arrived may still be
    // announced by the list's walk that found it: once is enough.
    if (GetClassBoardID(zrm->GetType(iID)) != iID)
        OnConnect(iID);
}

void HWPanel::SetBoardEventHandler(eBoardType eType, PanelEventCallback handler)
{
    // Types outside the table are ignored. GiveHandler copies the handler at connect time, so a
    // new handler only reaches boards connected afterwards.
    if (eType < 0 || eType >= int(m_handlers.size()))
        return;
    std::lock_guard<std::mutex> lock(m_handlersMutex);
    m_handlers[size_t(eType)] = std::move(handler);
}

// Returns null for any type without a registration slot, such as unknown. Callers treat that as
// not registrable.
std::atomic<int>* HWPanel::BoardIDMember(eBoardType eType)
{
    switch (eType)
    {
    case BOARD_TYPE_SM_KEYBOARD: return &m_iSmlKeyBoardID;
    case BOARD_TYPE_LG_KEYBOARD: return &m_iBigLKeyBoardID;
    case BOARD_TYPE_SM_CUSTOM: return &m_iSmlCustomBoardID;
    case BOARD_TYPE_LG_CUSTOM: return &m_iBigLCustomBoardID;
    case BOARD_TYPE_SM_TRANSITION: return &m_iSmlTransBoardID;
    case BOARD_TYPE_LG_TRANSITION: return &m_iBigTransBoardID;
    case BOARD_TYPE_LCD: return &m_iLCD_BoardID;
    default: return nullptr;
    }
}

const std::atomic<int>* HWPanel::BoardIDMember(eBoardType eType) const
{
    return const_cast<HWPanel*>(this)->BoardIDMember(eType);
}

// −1 clears the registration. For the small transition board, both first-T-bar flags are raised
// when it registers and lowered when it unregisters, so the first position sent after a connect is
// marked as first.
tag_eSysErrors HWPanel::SetClassBoardID(eBoardType eType, int iID)
{
    std::atomic<int>* pMember = BoardIDMember(eType);
    if (pMember == nullptr)
    {
        DebugPrintf("HWPanel::SetClassBoardID: Board type %d unknown", int(eType));
        return eERR_OUT_OF_RANGE;
    }
    pMember->store(iID);
    if (eType == BOARD_TYPE_SM_TRANSITION)
    {
        m_bFirstME_TBar = iID != -1;
        m_bFirstHME_TBar = iID != -1;
    }
    return eERR_OK;
}

int HWPanel::GetClassBoardID(eBoardType eType) const
{
    const std::atomic<int>* pMember = BoardIDMember(eType);
    return pMember ? pMember->load() : -1;
}

// Each call advances the connect timeout. The result is true only when all four small boards hold
// positive ids. The argument is ignored.
bool HWPanel::AllConnected(int)
{
    IncrementConnectTimeout();
    return m_iSmlKeyBoardID > 0 && m_iSmlTransBoardID > 0 && m_iSmlCustomBoardID > 0 && m_iLCD_BoardID > 0;
}

tag_eSysErrors HWPanel::MapSmallKeyBoard(int iButton, ePanelType* ePnlType, int* iBtnEnum, int* iBtnInstance)
{
    const tag_eSysErrors e = MapSmallKeyboardKey(iButton, ePnlType, iBtnEnum, iBtnInstance);
    if (e != eERR_OK)
        DebugPrintf("HWPanel::MapSmallKeyBoard button %d", iButton);
    return e;
}

// Returns false when no transition board is registered or the list is gone. The query runs under
// the transition board's own mutex, the one that guards its T-bar reads.
bool HWPanel::SmallTransitionIsFabZero()
{
    const int id = m_iSmlTransBoardID.load();
    if (id <= 0 || !zrm)
        return false;
    UINT32 asmFab = 0;
    std::lock_guard<std::mutex> lock(m_HWPanel[BOARD_TYPE_SM_TRANSITION]);
    const bool answered = zrm->DeviceControl(id, PANEL_GET_ASM_FAB, &asmFab);
    return IsFabRevisionZero(answered, asmFab);
}

int HWPanel::METransitionLamp(eMixerObj eObj, int iIndex)
{
    // The revision is queried only for ME_TRANS_KEY1_LED; short-circuiting skips the board call
    // for every other lamp.
    return SmallTransitionLamp(eObj, iIndex, eObj == ME_TRANS_KEY1_LED && SmallTransitionIsFabZero());
}

tag_eSysErrors HWPanel::MapSmallTranBoard(int iButton, ePanelType* ePnlType, int* iBtnEnum, int* iBtnInstance)
{
    *ePnlType = EMEM_PANEL;
    *iBtnEnum = 1;
    *iBtnInstance = 0;
    // The outputs are preset so that every early return leaves EMEM_PANEL, 1 and 0.
    if (!zrm)
        return eERR_POINTER_INVALID;
    bool bFabZero = false;
    if (IsKeypadKey(iButton))
    {
        // A keypad key with no transition board returns success with the preset outputs. Only
        // keypad keys pay for the revision query.
        if (m_iSmlTransBoardID.load() <= 0)
            return eERR_OK;
        bFabZero = SmallTransitionIsFabZero();
    }
    switch (MapSmallTransitionKey(iButton, bFabZero, ePnlType, iBtnEnum, iBtnInstance))
    {
    case TranKeyResult::Mapped: return eERR_OK;
    case TranKeyResult::UnmappedHME: DebugPrintf("HWPanel::MapSmallTranBoard HME button %d", iButton); break;
    case TranKeyResult::Unmapped: DebugPrintf("HWPanel::MapSmallTranBoard button %d", iButton); break;
    }
    return eERR_OUT_OF_RANGE;
}

bool HWPanel::GetTBarEnabled(ePanelType ePanel, int iBank) const
{
    // A mixer bank outside 0..1, and every panel other than mixer and half mixer, count as
    // enabled.
    if (ePanel == MIXER_PANEL && (iBank == 0 || iBank == 1))
        return m_bMeTbarEnabled[size_t(iBank)].load();
    if (ePanel == HALF_MIXER_PANEL)
        return m_bHMeTbarEnabled.load();
    return true;
}

signed char HWPanel::GetHMeTbarSliderLED(int iLamp) const
{
    // Out-of-range lamps read −1, the same value ClearTBARLEDState stores for an unknown state.
    return iLamp >= 0 && iLamp < kTBarSliderLamps ? m_bHMeTbarSliderLED[size_t(iLamp)].load() : -1;
}
signed char HWPanel::GetMeTbarSliderLED(int iBank, int iLamp) const
{
    if (iBank < 0 || iBank > 1 || iLamp < 0 || iLamp >= kTBarSliderLamps)
        return -1;
    return m_bMeTbarSliderLED[size_t(iBank)][size_t(iLamp)].load();
}
void HWPanel::SetHMeTbarSliderLED(int iLamp, signed char state)
{
    if (iLamp >= 0 && iLamp < kTBarSliderLamps)
        m_bHMeTbarSliderLED[size_t(iLamp)] = state;
}
void HWPanel::SetMeTbarSliderLED(int iBank, int iLamp, signed char state)
{
    if (iBank >= 0 && iBank <= 1 && iLamp >= 0 && iLamp < kTBarSliderLamps)
        m_bMeTbarSliderLED[size_t(iBank)][size_t(iLamp)] = state;
}

void HWPanel::ClearTBARLEDState()
{
    for (auto& lamp : m_bHMeTbarSliderLED)
        lamp = -1;
    for (auto& bank : m_bMeTbarSliderLED)
        for (auto& lamp : bank)
            lamp = -1;
}

tag_eSysErrors HWPanel::GetTBarPosition(eHWTBar eTBar, int* piPosition)
{
    *piPosition = 0;
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (BigController())
    {
        DebugPrintf("Warning! %s not handled correctly for KDT-330", "GetTBarPosition");
        DebugPrintf("HWPanel::GetTBarPosition for big controller not yet built");
        return eERR_NOT_SUPPORTED;
    }
    const int id = m_iSmlTransBoardID.load();
    if (id <= 0)
        return eERR_NOT_DETECTED;
    int position = 0;
    bool ok;
    {
        // Uses the same per-board mutex as the revision query, so T-bar and revision requests to
        // the transition board never overlap.
        std::lock_guard<std::mutex> lock(m_HWPanel[BOARD_TYPE_SM_TRANSITION]);
        ok = zrm->TBarCtrl(id, int(eTBar), TBAR_GET_CURRENT_POSITION, &position);
    }
    if (!ok)
    {
        DebugPrintf("HWPanel::GetTBarPosition call Failed");
        return eERR_FAILED;
    }
    *piPosition = position;
    return eERR_OK;
}

bool HWPanel::LEDControl(int iBoardID, int iLamp, unsigned char uiBrightness)
{
    return zrm && zrm->LEDControl(iBoardID, iLamp, UINT8(uiBrightness));
}

void HWPanel::FrameConnection(bool bConnected)
{
    const int state = bConnected ? 1 : 0;
    // Only a change of state acts; a repeated report of the same state returns here.
    if (m_iFrameConnection.exchange(state) == state)
        return;
    if (bConnected)
    {
        SetPanelLockMode(0, false, false);
        return;
    }
    // The five section and board pairs are blanked before the panel is locked.
    if (m_config.hooks.blankLamps)
    {
        m_config.hooks.blankLamps(AUX_PANEL, BOARD_TYPE_SM_KEYBOARD);
        m_config.hooks.blankLamps(MIXER_PANEL, BOARD_TYPE_SM_KEYBOARD);
        m_config.hooks.blankLamps(MIXER_PANEL, BOARD_TYPE_SM_TRANSITION);
        m_config.hooks.blankLamps(HALF_MIXER_PANEL, BOARD_TYPE_SM_KEYBOARD);
        m_config.hooks.blankLamps(HALF_MIXER_PANEL, BOARD_TYPE_SM_TRANSITION);
    }
    SetPanelLockMode(0, true, false);
}

// ---------------------------------------------------------------- board events

void HWPanel::HandleBoardEvent(PanelEvent_t* pEvent)
{
    if (pEvent == nullptr)
    {
        DebugPrintf("MyCallBack POINTER NULL\n");
        return;
    }
    // Events arriving before the controller core is set, or during a reset, are dropped rather
    // than queued. SetCtrlMainObject's walk later connects boards that were missed.
    if (m_pMain.load() == nullptr || Call(m_config.hooks.resetInProgress))
        return;
    if (!zrm)
    {
        DebugPrintf("\r\nMyCallBack: GetHW_ZRM_PTR IS NULL\n");
        return;
    }
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    switch (pEvent->t)
    {
    // Goes through ConnectOnce, so a board already connected by SetCtrlMainObject's walk is not
    // connected twice.
    case BOARD_CONNECT_EVENT: ConnectOnce(pEvent->id); break;
    case BOARD_DISCONNECT_EVENT: OnDisconnect(pEvent); break;
    case TBAR_MOVED_EVENT:
        DebugPrintf("----My T-BAR = %d", static_cast<PanelTBarEvent_t*>(pEvent)->position);
        break;
    case JOYSTICK_MOVED_EVENT: {
        // The cast relies on the event kind t matching the struct that was actually sent.
        const int* xyz = static_cast<PanelJoystickEvent_t*>(pEvent)->position;
        DebugPrintf("----My Joystick(%d,%d,%d)", xyz[0], xyz[1], xyz[2]);
        break;
    }
    case BUTTON_DOWN_EVENT:
    case BUTTON_UP_EVENT:
        DebugPrintf(pEvent->t == BUTTON_DOWN_EVENT ? "\t----My Button-down on board %s, button #%d, array %d"
                                                   : "\t----My Button-up on board %s, button #%d, array %d",
                    zrm->getSerialNumber(pEvent->id).c_str(), static_cast<PanelButtonEvent_t*>(pEvent)->button,
                    int(pEvent->t));
        break;
    default: DebugPrintf("----My Event not handled in %s", "myCallBack"); break;
    }
}

void HWPanel::OnConnect(int iID)
{
    // Each connecting board restarts the timeout that AllConnected advances.
    ResetConnectTimeout();
    const eBoardType eType = zrm->GetType(iID);
    DebugPrintf("CONNECT EVENT:PanelType %d %s ID: %d, %s", int(eType), PanelTypeToString(eType), iID,
                zrm->getName(iID).c_str());
    char version[256] = {};
    if (zrm->GetFirmwareVersion(iID, version, sizeof version))
        DebugPrintf(" My Serial: %s, Ver: %s", zrm->getSerialNumber(iID).c_str(), version);

    UINT32 asmFab = 0;
    const bool asmFabRead = zrm->DeviceControl(iID, PANEL_GET_ASM_FAB, &asmFab);
    // A checksum that cannot be read is logged as 0x1 with the BAD wording.
    UINT16 checksum = 1;
    const bool good = zrm->GetFirmwareChecksum(iID, &checksum);
    if (!good)
        checksum = 1;
    // The high nibble of the low byte is the assembly revision, the low nibble the fab revision.
    // Example: 0x23 gives ASM 2 and FAB 3.
    const long asmRev = long((asmFab >> 4) & 0x0F);
    const long fabRev = long(asmFab & 0x0F);
    if (asmFabRead)
        DebugPrintf(good ? " My CHECKSUM GOOD=0x%X. ASM: %ld  FAB: %ld" : " My CHECKSUM BAD=0x%X. ASM: %ld  FAB: %ld",
                    unsigned(checksum), asmRev, fabRev);
    else
        DebugPrintf(good ? " My CHECKSUM GOOD=0x%X" : " My CHECKSUM BAD=0x%X", unsigned(checksum));

    // The large keyboard is only registered. The large transition board is only tuned, never
    // registered. The large custom and unknown kinds get nothing.
    switch (eType)
    {
    case BOARD_TYPE_SM_KEYBOARD: ConnectSmallKeyboard(iID); break;
    case BOARD_TYPE_SM_CUSTOM: ConnectSmallCustom(iID); break;
    case BOARD_TYPE_SM_TRANSITION: {
        // The revision is asked again: the tuning depends on it.
        UINT32 value = 0;
        const bool answered = zrm->DeviceControl(iID, PANEL_GET_ASM_FAB, &value);
        ConnectSmallTransition(iID, IsFabRevisionZero(answered, value));
        break;
    }
    case BOARD_TYPE_LG_KEYBOARD: SetClassBoardID(eType, iID); break;
    case BOARD_TYPE_LG_TRANSITION: ConnectLargeTransition(iID); break;
    case BOARD_TYPE_LG_CUSTOM:
    case BOARD_TYPE_UNKNOWN: break;
    case BOARD_TYPE_LCD: ConnectLCD(iID); break;
    default: DebugPrintf("myCallBack() Unknown Hardware Panel TYPE %d", int(eType)); break;
    }
}

// The handler is copied under m_handlersMutex and registered after the lock is released; an empty
// handler is not registered. eType must index m_handlers, which the connect paths' fixed types
// ensure.
void HWPanel::GiveHandler(eBoardType eType, int iID)
{
    PanelEventCallback handler;
    {
        std::lock_guard<std::mutex> lock(m_handlersMutex);
        handler = m_handlers[size_t(eType)];
    }
    if (handler)
        zrm->RegisterCallback(iID, std::move(handler));
}

// Without a store no level is sent. Otherwise the stored button brightness is converted with
// PanelButtonLevel.
void HWPanel::SetGlobalLampBrightness(int iID)
{
    SystemVars* pStore = Store();
    if (pStore == nullptr)
        return;
    LEDControl(iID, -1, panel_levels::PanelButtonLevel(pStore->GetPanelBtnBrightness()));
}

void HWPanel::ConnectSmallKeyboard(int iID)
{
    if (SetClassBoardID(BOARD_TYPE_SM_KEYBOARD, iID) != eERR_OK)
        return;
    GiveHandler(BOARD_TYPE_SM_KEYBOARD, iID);
    // The keyboard announces three sections; only the last DetectPanel result is checked and
    // logged.
    const tag_eSysErrors e = ControllerCall(
        [](ICtrlMainInterface& main)
        {
            main.DetectPanel(HALF_MIXER_PANEL, SMALL_PANEL, eBUS_PANEL, true, 0);
            main.DetectPanel(MIXER_PANEL, SMALL_PANEL, eBUS_PANEL, true, 0);
            return main.DetectPanel(AUX_PANEL, SMALL_PANEL, eBUS_PANEL, true, 0);
        });
    if (e != eERR_OK)
        DebugPrintf("MyCallBack() Sending DetectPanel() SmallKeyboard failed ret = %d.", int(e));
    SetGlobalLampBrightness(iID);
}

void HWPanel::ConnectSmallCustom(int iID)
{
    if (SetClassBoardID(BOARD_TYPE_SM_CUSTOM, iID) != eERR_OK)
        return;
    GiveHandler(BOARD_TYPE_SM_CUSTOM, iID);
    if (SystemVars* pStore = Store())
    {
        SetTransAndCustomLCDBrightness(pStore->GetTextDisplayBrightness(), false);
        SetTransAndCustomLCDContrast(pStore->GetTextDisplayContrast(), false);
    }
    const tag_eSysErrors e = ControllerCall(
        [](ICtrlMainInterface& main) { return main.DetectPanel(CUSTOM_PANEL, SMALL_PANEL, eALL_PANEL, true, 0); });
    if (e != eERR_OK)
        DebugPrintf("MyCallBack() Sending DetectPanel() CustomPnl failed ret = %d.", int(e));
    SetGlobalLampBrightness(iID);
}

// When the position cannot be read, nothing is sent and the flag stays raised, so a later send is
// still marked first. After a send the flag drops whatever the controller answered.
void HWPanel::SendFirstTBar(eHWTBar eTBar, ePanelType ePanel, std::atomic<bool>& bFirst)
{
    int position = 0;
    if (GetTBarPosition(eTBar, &position) != eERR_OK)
        return;
    ControllerCall([&](ICtrlMainInterface& main) { return main.TBarEvent(ePanel, 0, position, bFirst.load()); });
    bFirst = false;
}

void HWPanel::ConnectSmallTransition(int iID, bool bFabZero)
{
    // Tuning is sent before the board is registered, so the registration and the first T-bar
    // events follow a tuned board.
    if (bFabZero)
    {
        SetTBarHysterisis(iID, eHW_TBAR_FME0, 0);
        SetTBarHysterisis(iID, eHW_TBAR_HME, 0);
        SetJoystickHysterisis(iID, 0, 7);
        SetTBarSensitivity(iID, 5, 3, false);
        SetJoystickSensitivity(iID, 6, 6, 100);
    }
    else
    {
        SetTBarHysterisis(iID, eHW_TBAR_FME0, 0);
        SetTBarHysterisis(iID, eHW_TBAR_HME, 0);
        SetJoystickHysterisis(iID, 0, 0);
        SetTBarSensitivity(iID, 10, 7, false);
        SetJoystickSensitivity(iID, 6, 6, 6);
    }
    // Registering raises both first-T-bar flags, so the two sends below are both marked first.
    if (SetClassBoardID(BOARD_TYPE_SM_TRANSITION, iID) != eERR_OK)
        return;
    GiveHandler(BOARD_TYPE_SM_TRANSITION, iID);
    SendFirstTBar(eHW_TBAR_FME0, MIXER_PANEL, m_bFirstME_TBar);
    SendFirstTBar(eHW_TBAR_HME, HALF_MIXER_PANEL, m_bFirstHME_TBar);
    if (SystemVars* pStore = Store())
    {
        SetTransAndCustomLCDBrightness(pStore->GetTextDisplayBrightness(), false);
        SetTransAndCustomLCDContrast(pStore->GetTextDisplayContrast(), false);
    }
    const tag_eSysErrors e = ControllerCall(
        [](ICtrlMainInterface& main)
        {
            main.DetectPanel(HALF_MIXER_PANEL, SMALL_PANEL, eTRANSTION_PANEL, true, 0);
            main.DetectPanel(MIXER_PANEL, SMALL_PANEL, eTRANSTION_PANEL, true, 0);
            return main.DetectPanel(EMEM_PANEL, SMALL_PANEL, eTRANSTION_PANEL, true, 0);
        });
    if (e != eERR_OK)
        DebugPrintf("MyCallBack() Sending DetectPanel() SmallTrans failed ret = %d.", int(e));
    SetGlobalLampBrightness(iID);
}

void HWPanel::ConnectLargeTransition(int iID)
{
    // The large transition board is tuned only: it is not registered and gets no handler, so
    // ConnectOnce connects it again on every walk.
    SetTBarSensitivity(iID, 10, 7, true);
    SetJoystickSensitivity(iID, 6, 6, 6);
    SetTBarHysterisis(iID, eHW_TBAR_FME0, 0);
    SetTBarHysterisis(iID, eHW_TBAR_HME, 0);
    SetTBarHysterisis(iID, eHW_TBAR_FME1, 0);
}

void HWPanel::ConnectLCD(int iID)
{
    if (SetClassBoardID(BOARD_TYPE_LCD, iID) != eERR_OK)
        return;
    GiveHandler(BOARD_TYPE_LCD, iID);
    const tag_eSysErrors e = ControllerCall(
        [](ICtrlMainInterface& main) { return main.DetectPanel(LCD_PANEL, SMALL_PANEL, eALL_PANEL, true, 0); });
    if (e != eERR_OK)
        DebugPrintf("MyCallBack() Sending DetectPanel() LCD board failed ret = %d.", int(e));
    if (SystemVars* pStore = Store())
        SetTouchScreenBacklight(pStore->GetTouchScreenBrightness(), false);
    // The hook is told true even when announcing the panel to the controller failed.
    if (m_config.hooks.lcdPanelConnected)
        m_config.hooks.lcdPanelConnected(true);
}

void HWPanel::OnDisconnect(PanelEvent_t* pEvent)
{
    DebugPrintf("\n\tGOT DISCONNECT EVENT");
    // A board already removed from the list reads as unknown, so the type carried by the event is
    // used instead.
    eBoardType eType = zrm->GetType(pEvent->id);
    if (eType == BOARD_TYPE_UNKNOWN)
        eType = pEvent->boardType; // already off the list
    // Unregisters the kind only when this board is the registered one; a
    // board that replaced it keeps its id.
    auto unregister = [&](const char* szSame) {
        std::atomic<int>* pMember = BoardIDMember(eType);
        int expected = pEvent->id;
        // The compare-exchange clears the slot only if it still holds this board's id. A board
        // that replaced it, or a slot already cleared, is left alone and no update follows.
        if (pMember == nullptr || !pMember->compare_exchange_strong(expected, -1))
            return false;
        if (szSame)
            DebugPrintf("%s", szSame);
        // Repeats the clear through SetClassBoardID so the first-T-bar flags are lowered as well.
        if (eType == BOARD_TYPE_SM_TRANSITION)
            SetClassBoardID(BOARD_TYPE_SM_TRANSITION, -1);
        return true;
    };
    bool bUnregistered = false;
    switch (eType)
    {
    case BOARD_TYPE_SM_KEYBOARD:
        DebugPrintf("DISCONNECTED KEY PANEL");
        bUnregistered = unregister("Keyboard Board IDs were the SAME");
        break;
    case BOARD_TYPE_SM_CUSTOM:
        DebugPrintf("Disconnecting Custom Panel");
        bUnregistered = unregister("Custom Board IDs were the SAME");
        break;
    case BOARD_TYPE_SM_TRANSITION:
        DebugPrintf("DISCONNECTED SM TRANSITION PANEL");
        bUnregistered = unregister("Transition panel IDs are the same");
        if (bUnregistered)
            DebugPrintf("Transition panel ID discontinued");
        // The last T-bar values are reset on every transition disconnect, registered or not.
        InitLastTBarValues();
        break;
    case BOARD_TYPE_LCD:
        DebugPrintf("DISCONNECTED LCD PANEL");
        bUnregistered = unregister(nullptr);
        // The hook is told false even when this LCD was not the registered one.
        if (m_config.hooks.lcdPanelConnected)
            m_config.hooks.lcdPanelConnected(false);
        break;
    case BOARD_TYPE_LG_KEYBOARD:
    case BOARD_TYPE_LG_CUSTOM:
    // The large types are unregistered without checking the result, then log through the default
    // case and return without a frame update.
    case BOARD_TYPE_LG_TRANSITION: unregister(nullptr); [[fallthrough]];
    default: DebugPrintf("myCallBack() Unknown Hardware Panel TYPE %d", int(eType)); return;
    }
    if (!bUnregistered)
        return;
    // Reached only when a registered board was removed; both properties are keyed by the board
    // type's number.
    if (IFrameValueSink* pGui = GetFrameValueSink())
    {
        const std::string item = std::to_string(int(eType));
        pGui->FrameValueChanged(item, "PNL_CodeMatchProperty", "1");
        pGui->FrameValueChanged(item, "PNL_OkProperty", "0");
    }
}
