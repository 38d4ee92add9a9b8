// The controller's system-wide preferences, kept in "SysVar.txt": the two
// network interfaces, the frame's address and ports, T-bar and joystick
// enables, the lamp colours of every colour scheme, panel values, lock-outs,
// operating modes, six learned colours and the bus button that the aux
// panel's assign key stands for. Addresses are held as 32-bit numbers with the
// first dotted byte in the most significant byte; here they are data only.
//
// Getters and setters of single values take no lock; the assign button, a
// whole record, is read and written under a lock of its own that guards
// nothing else; Load, Save and DeleteNV run under the store's lock
// ("SystemVars mutex").
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Interface/ButtonTypes.h"
#include "elements/CtrlElements.h"
#include "NonVolatileStorage/NVStoreFile.h"
#include "NonVolatileStorage/Saveable.h"
#include "platform/Types.h"

class BusInputInfo;
class DataStorage;

enum eNICNum : INT32
{
    NIC0 = 0,
    NIC1 = 1,
    NIC_TOTAL = 2,
};

typedef enum tag_eDHCPMode : INT32
{
    DHCP_OFF = 0, // static address
    DHCP_CLIENT = 1,
} tag_eDHCPMode;

enum eDiagTestHW : INT32
{
    eJOYSTICK = 0,
    eTBAR_ME1 = 1,
    eTBAR_ME2 = 2,
    eTBAR_PGM = 3,
    eHW_NONE = 4,
};

// The lamp levels of one colour scheme, indexed by eLEDValue.
struct tag_sSchemeColors
{
    UINT8 uiRed[kLEDValueCount];
    UINT8 uiGreen[kLEDValueCount];
    UINT8 uiBlue[kLEDValueCount];
    bool operator==(const tag_sSchemeColors&) const = default;
};

struct tag_sColorLearn
{
    UINT16 uiY;
    UINT16 uiCb;
    UINT16 uiCr;
    bool operator==(const tag_sColorLearn&) const = default;
};
constexpr int kColorLearnCount = 6;

typedef struct tag_sSysVarData
{
    tag_eDHCPMode eNIC0_DHCPMode;
    UINT32 uiNIC0_StaticIPAddr;
    UINT32 uiNIC0_Netmask;
    UINT32 uiNIC0_Gateway;
    tag_eDHCPMode eNIC1_DHCPMode;
    UINT32 uiNIC1_StaticIPAddr;
    UINT32 uiNIC1_Netmask;
    UINT32 uiNIC1_Gateway;
    UINT32 uiFrameIPAddr;
    UINT32 uiFramePort;
    UINT32 uiFrameAsyncPort;
    // The T-bar limits are kept with their defaults; nothing reads or stores them.
    INT32 iMixerTBARMin[2];
    INT32 iMixerTBARMax[2];
    INT32 iMixerTBarEnabled[2];
    INT32 iHalfMixerTBARMin[1];
    INT32 iHalfMixerTBARMax[1];
    INT32 iHalfMixerTBarEnabled[1];
    INT32 iJoyStickEnabled;
    // Not stored: they always start from the built-in table.
    tag_sSchemeColors sSchemeColors[kButtonColorSchemeCount];
    bool m_bFineAdjustMode;
    bool m_bME2CtrlPanelMode;
    bool m_bMasterME2CtrlMode; // not stored
    bool m_bDSKCutMode;
    bool m_bDSKFillMode;
    bool m_bAUXMultiSelectMode;
    bool m_bStillsAutoAdvanceMode;
    INT32 iPanelSleep;
    INT32 iPanelTimeout;
    INT32 iBtnLEDBrightness; // 0 to 4
    INT32 iPanelBtnBrightness;
    INT32 iTouchScreenBrightness;
    INT32 iTextDisplayBrightness;
    INT32 iTextDisplayContrast;
    UINT8 uiCustomME1Enable;
    UINT8 uiCustomME2Enable;
    UINT8 uiME1LockedOut;
    UINT8 uiME2LockedOut;
    UINT8 uiPGMLockedOut;
    UINT8 uiShiftLatching;
    UINT8 uiMemAutoLock;
    UINT8 uiMemStoreAllOn;
    tag_sColorLearn sColorLearn[kColorLearnCount];
    bool operator==(const tag_sSysVarData&) const = default;
} tag_sSysVarData;

class SystemVars : public Saveable
{
public:
    // Sets the defaults and loads "SysVar.txt" from the store folder; the
    // load's result goes to *pError.
    explicit SystemVars(int* pError = nullptr);
    ~SystemVars() override;

    SystemVars(const SystemVars&) = delete;
    SystemVars& operator=(const SystemVars&) = delete;

    // --- network -----------------------------------------------------------------
    // NIC 0 reads interface 0, any other number interface 1.
    tag_eDHCPMode GetNICDHCPMode(eNICNum eNIC) const;
    // -9994 unless the interface is 0 or 1 and the mode 0 or 1.
    int SetNICDHCPMode(eNICNum eNIC, tag_eDHCPMode eMode);
    UINT32 GetNICStaticIPAddr(eNICNum eNIC) const;
    int SetNICStaticIPAddr(eNICNum eNIC, UINT32 uiAddr);
    UINT32 GetNICNetmask(eNICNum eNIC) const;
    int SetNICNetmask(eNICNum eNIC, UINT32 uiAddr);
    UINT32 GetNICGateway(eNICNum eNIC) const;
    int SetNICGateway(eNICNum eNIC, UINT32 uiAddr);
    // Interface 0: static, 192.168.0.5/24; any other: DHCP client, 192.168.0.6/24.
    // The gateway stays.
    int ResetNICSetting(eNICNum eNIC);
    UINT32 GetFrameIPAddr() const { auto lock = DataLock(); return m_sData.uiFrameIPAddr; }
    int SetFrameIPAddr(UINT32 uiAddr);
    UINT32 GetFramePort() const { auto lock = DataLock(); return m_sData.uiFramePort; }
    int SetFramePort(UINT32 uiPort);
    UINT32 GetFrameAsyncPort() const { auto lock = DataLock(); return m_sData.uiFrameAsyncPort; }
    int SetFrameAsyncPort(UINT32 uiPort);

    // --- T-bars and joystick -------------------------------------------------------
    bool GetTbarsAndJoystickEnabled(eDiagTestHW eHW) const;
    // -9994 above eTBAR_PGM; a negative index stores nothing and gives 0.
    int SetTbarsAndJoystickEnabled(eDiagTestHW eHW, unsigned uiEnabled);

    // --- panel values ------------------------------------------------------------------
    int GetPanelSleep() const { auto lock = DataLock(); return m_sData.iPanelSleep; }
    int SetPanelSleep(int i);
    int GetPanelTimeout() const { auto lock = DataLock(); return m_sData.iPanelTimeout; }
    int SetPanelTimeout(int i);
    int GetBtnLEDBrightness() const { auto lock = DataLock(); return m_sData.iBtnLEDBrightness; }
    // Values above 4 are stored as 4.
    int SetBtnLEDBrightness(int i);
    int GetPanelBtnBrightness() const { auto lock = DataLock(); return m_sData.iPanelBtnBrightness; }
    int SetPanelBtnBrightness(int i);
    int GetTouchScreenBrightness() const { auto lock = DataLock(); return m_sData.iTouchScreenBrightness; }
    int SetTouchScreenBrightness(int i);
    int GetTextDisplayBrightness() const { auto lock = DataLock(); return m_sData.iTextDisplayBrightness; }
    int SetTextDisplayBrightness(int i);
    int GetTextDisplayContrast() const { auto lock = DataLock(); return m_sData.iTextDisplayContrast; }
    int SetTextDisplayContrast(int i);
    UINT8 GetCustomME1Enable() const { auto lock = DataLock(); return m_sData.uiCustomME1Enable; }
    int SetCustomME1Enable(UINT8 ui);
    UINT8 GetCustomME2Enable() const { auto lock = DataLock(); return m_sData.uiCustomME2Enable; }
    int SetCustomME2Enable(UINT8 ui);

    // --- lamp colours -----------------------------------------------------------------
    // A scheme above 6 (or a value outside eLEDValue) gives 0, 0, 0.
    void GetSysLEDColorValue(eButtonColorScheme eScheme, eLEDValue eValue, UINT8* r, UINT8* g, UINT8* b) const;
    // The six levels of a scheme at once (all 0 for a scheme above 6).
    tag_sSchemeColors GetSysSchemeColors(eButtonColorScheme eScheme) const;
    // A scheme or value out of range changes nothing.
    void SetSysLEDColorValue(eButtonColorScheme eScheme, eLEDValue eValue, UINT8 r, UINT8 g, UINT8 b);

    // --- modes -----------------------------------------------------------------------------
    bool GetFineAdjustMode() const { auto lock = DataLock(); return m_sData.m_bFineAdjustMode; }
    void SetFineAdjustMode(bool b) { auto lock = DataLock(); m_sData.m_bFineAdjustMode = b; }
    bool GetME2CtrlPanelMode() const { auto lock = DataLock(); return m_sData.m_bME2CtrlPanelMode; }
    void SetME2CtrlPanelMode(bool b) { auto lock = DataLock(); m_sData.m_bME2CtrlPanelMode = b; }
    bool GetMasterME2CtrlMode() const { auto lock = DataLock(); return m_sData.m_bMasterME2CtrlMode; }
    void SetMasterME2CtrlMode(bool b) { auto lock = DataLock(); m_sData.m_bMasterME2CtrlMode = b; }
    bool GetDSKCutMode() const { auto lock = DataLock(); return m_sData.m_bDSKCutMode; }
    void SetDSKCutMode(bool b) { auto lock = DataLock(); m_sData.m_bDSKCutMode = b; }
    bool GetDSKFillMode() const { auto lock = DataLock(); return m_sData.m_bDSKFillMode; }
    void SetDSKFillMode(bool b) { auto lock = DataLock(); m_sData.m_bDSKFillMode = b; }
    bool GetAUXMultiSelectMode() const { auto lock = DataLock(); return m_sData.m_bAUXMultiSelectMode; }
    void SetAUXMultiSelectMode(bool b) { auto lock = DataLock(); m_sData.m_bAUXMultiSelectMode = b; }
    bool GetStillsAutoAdvanceMode() const { auto lock = DataLock(); return m_sData.m_bStillsAutoAdvanceMode; }
    void SetStillsAutoAdvanceMode(bool b) { auto lock = DataLock(); m_sData.m_bStillsAutoAdvanceMode = b; }

    bool GetME1LockedOut() const { auto lock = DataLock(); return m_sData.uiME1LockedOut != 0; }
    void SetME1LockedOut(bool b) { auto lock = DataLock(); m_sData.uiME1LockedOut = b ? 1 : 0; }
    bool GetME2LockedOut() const { auto lock = DataLock(); return m_sData.uiME2LockedOut != 0; }
    void SetME2LockedOut(bool b) { auto lock = DataLock(); m_sData.uiME2LockedOut = b ? 1 : 0; }
    bool GetPGMLockedOut() const { auto lock = DataLock(); return m_sData.uiPGMLockedOut != 0; }
    void SetPGMLockedOut(bool b) { auto lock = DataLock(); m_sData.uiPGMLockedOut = b ? 1 : 0; }
    bool GetShiftLatching() const { auto lock = DataLock(); return m_sData.uiShiftLatching != 0; }
    void SetShiftLatching(bool b) { auto lock = DataLock(); m_sData.uiShiftLatching = b ? 1 : 0; }
    bool GetMemAutoLock() const { auto lock = DataLock(); return m_sData.uiMemAutoLock != 0; }
    void SetMemAutoLock(bool b) { auto lock = DataLock(); m_sData.uiMemAutoLock = b ? 1 : 0; }
    bool GetMemStoreAllOn() const { auto lock = DataLock(); return m_sData.uiMemStoreAllOn != 0; }
    void SetMemStoreAllOn(bool b) { auto lock = DataLock(); m_sData.uiMemStoreAllOn = b ? 1 : 0; }
    // 0 gives M/E 1's lock-out, any other value M/E 2's.
    bool GetMELockedOut(int meindex) const;

    // --- learned colours -------------------------------------------------------------
    // Entry i of 0 to 5; 0 for any other i.
    UINT16 GetColorLearnY(UINT8 i) const;
    UINT16 GetColorLearnCb(UINT8 i) const;
    UINT16 GetColorLearnCr(UINT8 i) const;
    // -9994 above 5.
    int SetColorLearn(UINT8 i, UINT16 Y, UINT16 Cb, UINT16 Cr);
    // Sends the six entries to the menu as item "1" to "6", property
    // "ColorLearn", value "Y Cb Cr".
    void SendInitDataToGUI() const;

    // --- the assign button -----------------------------------------------------------
    // Copies the assign button's element out; -9989 for a null pointer.
    int GetAssignButtonInfo(CtrlBusElement* pOut) const;
    // Stores the element through the bus button's checked store and answers
    // its result (a refused element changes nothing).
    int SetAssignButtonInfo(const CtrlBusElement& element);

    // --- store ---------------------------------------------------------------------------
    // Defaults; the network fields only with bInitIPandDHCP.
    void InitData(bool bInitIPandDHCP);
    int Save();
    int Load();
    int DeleteNV();
    // Everything but the network settings back to the defaults, then saved;
    // returns the save's result.
    int ResetAndSaveIP();

    int SaveData(DataStorage* doc) override;
    int LoadData(DataStorage* doc, bool bRecurse) override;
    int VerifyData(DataStorage* doc) override;

    const std::string& GetFileName() const { return m_file.GetFileName(); }
    // A copy of every value, read together.
    tag_sSysVarData GetData() const { auto lock = DataLock(); return m_sData; }

private:
    // The store's values are read and written by the main loop, the menu,
    // the panel threads and a load or save at once: every access holds the
    // data lock, a leaf of the process's lock order (frameobj/LockOrder.h)
    // that the store's own calls may take again; nothing is sent while it
    // is held.
    std::unique_lock<std::recursive_mutex> DataLock() const { return std::unique_lock(m_DataLock); }

    mutable std::recursive_mutex m_DataLock;
    tag_sSysVarData m_sData;
    // Crosspoint input 17 (the half mixer's return) of the mixer by default.
    std::unique_ptr<BusInputInfo> m_pAssignBtn;
    mutable std::mutex m_AssignLock; // a leaf: taken for the assign button alone
    NVStoreFile m_file;
};

// The process-wide store, created and loaded on the first call; never null.
SystemVars* GetSystemVars();
// The store exists and both the master switch and the M/E 2 control mode are on.
bool isME2CtrlOn();
