/*
 * Holds the process-wide system settings and moves them to and from one XML store file: network
 * addresses and ports, T-bar and joystick enables, operating modes, panel values, lamp colours per
 * scheme, learned colours and an assign button's bus source. Setters and getters take DataLock
 * around m_sData, while the assign button's BusInputInfo has its own m_AssignLock. The constructor
 * fills defaults with InitData and then lets Load overwrite whatever the file holds. LoadData
 * walks the sections SaveData writes, applying each value only when it is present and passes the
 * setter's checks. GetSystemVars builds one instance on first use and publishes it for
 * isME2CtrlOn.
 */
#include "NonVolatileStorage/SystemVars.h"

#include <algorithm>
#include <iterator>

#include <atomic>
#include <cstdio>
#include <string>

#include "Interface/FrameValueSink.h"
#include "NonVolatileStorage/BusInputInfo.h"
#include "Utilities/xstdlib.h"
#include "xml/FrameXMLData.h"

namespace
{
// Packs four octets with the first in the top byte; e.g. kAddr(192, 168, 0, 5) is 0xC0A80005.
constexpr UINT32 kAddr(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// The default lamp levels, by scheme; each row lists red, green, blue for
// OFF, DIM, ON, OWN_PGM, RED and DIM_RED.
struct DefaultScheme
{
    // One row per lamp value, indexed by the eLEDValue number, holding red, green and blue.
    UINT8 rgb[kLEDValueCount][3];
};
// Rows are indexed by scheme number in InitData; should kButtonColorSchemeCount exceed seven, the
// extra rows are zero-initialised.
constexpr DefaultScheme kDefaultColors[kButtonColorSchemeCount] = {
    {{{0, 0, 0}, {8, 5, 0}, {133, 195, 143}, {176, 51, 0}, {195, 0, 0}, {100, 0, 0}}}, // white
    {{{0, 0, 0}, {8, 5, 0}, {0, 195, 0}, {176, 51, 0}, {195, 0, 0}, {100, 0, 0}}},     // green
    {{{0, 0, 0}, {8, 5, 0}, {176, 51, 0}, {176, 51, 0}, {195, 0, 0}, {100, 0, 0}}},    // all amber
    {{{0, 0, 0}, {0, 3, 0}, {0, 195, 0}, {176, 51, 0}, {195, 0, 0}, {100, 0, 0}}},     // all green
    {{{0, 0, 0}, {3, 0, 2}, {132, 0, 88}, {176, 51, 0}, {195, 0, 0}, {100, 0, 0}}},    // all purple
    {{{0, 0, 0}, {5, 13, 3}, {63, 195, 143}, {176, 51, 0}, {195, 0, 0}, {100, 0, 0}}}, // all white
    {{{0, 0, 0}, {1, 4, 1}, {5, 195, 30}, {176, 51, 0}, {195, 0, 0}, {100, 0, 0}}},    // all aqua
};

// The frame's command and asynchronous ports, set by InitData when it resets the network settings.
constexpr UINT32 kDefaultFramePort = 9876;
constexpr UINT32 kDefaultFrameAsyncPort = 9877;

// A port is 1 to 65535; anything else in a file is dropped.
bool IsPort(UINT32 uiPort)
{
    return uiPort >= 1 && uiPort <= 65535;
}

// The panel values of "UserPreference", in file order, with their setters.
struct PanelValueRow
{
    // Each row ties a file element to the field SaveData writes and to the setter LoadData calls,
    // so reading goes through the setter's limits (SetBtnLEDBrightness caps at 4) while writing
    // copies the field as it is.
    eDataLabel eLabel;
    INT32 tag_sSysVarData::*pField;
    int (SystemVars::*pSetter)(int);
};
const PanelValueRow kPanelValues[] = {
    {ePanelSleep, &tag_sSysVarData::iPanelSleep, &SystemVars::SetPanelSleep},
    {ePanelTimeOut, &tag_sSysVarData::iPanelTimeout, &SystemVars::SetPanelTimeout},
    {eBtnLEDBrtness, &tag_sSysVarData::iBtnLEDBrightness, &SystemVars::SetBtnLEDBrightness},
    {ePanelBtnBrtness, &tag_sSysVarData::iPanelBtnBrightness, &SystemVars::SetPanelBtnBrightness},
    {eTouchScreenBrtness, &tag_sSysVarData::iTouchScreenBrightness, &SystemVars::SetTouchScreenBrightness},
    {eTextDisplayBrtness, &tag_sSysVarData::iTextDisplayBrightness, &SystemVars::SetTextDisplayBrightness},
    {eTextDisplayContrast, &tag_sSysVarData::iTextDisplayContrast, &SystemVars::SetTextDisplayContrast},
};

// The 0/1 values of "UserPreference" after the custom-row modes, in file order.
struct FlagRow
{
    eDataLabel eLabel;
    // Written as INT8, read back as UINT8 and folded to 0 or 1.
    UINT8 tag_sSysVarData::*pField;
};
const FlagRow kPreferenceFlags[] = {
    {eME1LockedOut, &tag_sSysVarData::uiME1LockedOut},
    {eME2LockedOut, &tag_sSysVarData::uiME2LockedOut},
    {ePGMLockedOut, &tag_sSysVarData::uiPGMLockedOut},
    {eShiftButtonsLatching, &tag_sSysVarData::uiShiftLatching},
    {eMemoryAutoLock, &tag_sSysVarData::uiMemAutoLock},
    {eMemoryStoreAllOn, &tag_sSysVarData::uiMemStoreAllOn},
};

// The operating modes of "SysVars", in file order.
struct ModeRow
{
    eDataLabel eLabel;
    // Stored in the file as INT32 1 or 0; any nonzero value reads back as true.
    bool tag_sSysVarData::*pField;
};
const ModeRow kModes[] = {
    {eFineAdjustData, &tag_sSysVarData::m_bFineAdjustMode},
    {eDSKCutModeData, &tag_sSysVarData::m_bDSKCutMode},
    {eDSKFillModeData, &tag_sSysVarData::m_bDSKFillMode},
    {eAUXMultiSelectMode, &tag_sSysVarData::m_bAUXMultiSelectMode},
    {eStillsAutoAdvanceMode, &tag_sSysVarData::m_bStillsAutoAdvanceMode},
    {eME2PanelCtrlData, &tag_sSysVarData::m_bME2CtrlPanelMode},
};

eSysErrors AddAddress(DataStorage& doc, eDataLabel eLabel, UINT32 uiAddr)
{
    char szAddr[16];
    ConvertToIPAddrStr(uiAddr, szAddr);
    return doc.AddString(eLabel, szAddr, true);
}

// The address when the element is present and is four dotted parts of 0 to 255.
bool ReadAddress(DataStorage& doc, eDataLabel eLabel, UINT32* puiAddr)
{
    eSysErrors e = eERR_OK;
    const char* szText = doc.GetString(eLabel, &e);
    UINT32 uiAddr = 0;
    // A missing element or text that does not convert leaves *puiAddr untouched, so the caller
    // keeps its current value.
    if (!szText || ConvertToIPAddrUINT32(szText, &uiAddr) != eERR_OK)
        return false;
    *puiAddr = uiAddr;
    return true;
}

// A read takes interface 0 for NIC0 and interface 1 for any other number; a
// write accepts NIC0 and NIC1 only.
template <typename T>
T ForNIC(eNICNum eNIC, const T& nic0, const T& nic1)
{
    return eNIC == NIC0 ? nic0 : nic1;
}

template <typename T>
int SetForNIC(eNICNum eNIC, T& nic0, T& nic1, T value)
{
    if (eNIC != NIC0 && eNIC != NIC1)
        return eERR_OUT_OF_RANGE;
    (eNIC == NIC0 ? nic0 : nic1) = value;
    return eERR_OK;
}

// Set only when GetSystemVars first builds the store, so isME2CtrlOn can read it without creating
// one.
std::atomic<SystemVars*> s_pSystemVars{nullptr};
} // namespace

SystemVars::SystemVars(int* pError)
    : m_sData{}, m_pAssignBtn(std::make_unique<BusInputInfo>(0, true)),
      m_file(NV_SYS_VARS_DATA, "SystemVars", "SystemVars mutex")
{
    // The assign button is a left bus record with instance 0; defaults are filled before Load so
    // anything the file lacks or rejects keeps its default, and Load's result goes to pError.
    InitData(true);
    const int iResult = Load();
    if (pError)
        *pError = iResult;
}

// Defined here, where BusInputInfo.h is included; it releases the assign button's BusInputInfo.
SystemVars::~SystemVars() = default;

// --- network -----------------------------------------------------------------------

tag_eDHCPMode SystemVars::GetNICDHCPMode(eNICNum eNIC) const
{
    // DataLock is taken again by members called while it is held (InitData calls ResetNICSetting
    // and SetSysLEDColorValue, SaveData calls the NIC getters, LoadData calls the setters), so it
    // has to let the same thread lock it twice.
    auto lock = DataLock();
    return ForNIC(eNIC, m_sData.eNIC0_DHCPMode, m_sData.eNIC1_DHCPMode);
}

int SystemVars::SetNICDHCPMode(eNICNum eNIC, tag_eDHCPMode eMode)
{
    auto lock = DataLock();
    // The mode is checked before the interface: only DHCP_OFF and DHCP_CLIENT are accepted.
    if (eMode != DHCP_OFF && eMode != DHCP_CLIENT)
        return eERR_OUT_OF_RANGE;
    return SetForNIC(eNIC, m_sData.eNIC0_DHCPMode, m_sData.eNIC1_DHCPMode, eMode);
}

UINT32 SystemVars::GetNICStaticIPAddr(eNICNum eNIC) const
{
    auto lock = DataLock();
    return ForNIC(eNIC, m_sData.uiNIC0_StaticIPAddr, m_sData.uiNIC1_StaticIPAddr);
}

int SystemVars::SetNICStaticIPAddr(eNICNum eNIC, UINT32 uiAddr)
{
    auto lock = DataLock();
    return SetForNIC(eNIC, m_sData.uiNIC0_StaticIPAddr, m_sData.uiNIC1_StaticIPAddr, uiAddr);
}

UINT32 SystemVars::GetNICNetmask(eNICNum eNIC) const
{
    auto lock = DataLock();
    return ForNIC(eNIC, m_sData.uiNIC0_Netmask, m_sData.uiNIC1_Netmask);
}

int SystemVars::SetNICNetmask(eNICNum eNIC, UINT32 uiAddr)
{
    auto lock = DataLock();
    return SetForNIC(eNIC, m_sData.uiNIC0_Netmask, m_sData.uiNIC1_Netmask, uiAddr);
}

UINT32 SystemVars::GetNICGateway(eNICNum eNIC) const
{
    auto lock = DataLock();
    return ForNIC(eNIC, m_sData.uiNIC0_Gateway, m_sData.uiNIC1_Gateway);
}

int SystemVars::SetNICGateway(eNICNum eNIC, UINT32 uiAddr)
{
    auto lock = DataLock();
    return SetForNIC(eNIC, m_sData.uiNIC0_Gateway, m_sData.uiNIC1_Gateway, uiAddr);
}

int SystemVars::ResetNICSetting(eNICNum eNIC)
{
    auto lock = DataLock();
    // Any interface other than NIC0 resets NIC1's settings; gateways are left alone, NIC0 goes
    // static and NIC1 goes to DHCP client.
    if (eNIC == NIC0)
    {
        m_sData.eNIC0_DHCPMode = DHCP_OFF;
        m_sData.uiNIC0_StaticIPAddr = kAddr(192, 168, 0, 5);
        m_sData.uiNIC0_Netmask = kAddr(255, 255, 255, 0);
    }
    else
    {
        m_sData.eNIC1_DHCPMode = DHCP_CLIENT;
        m_sData.uiNIC1_StaticIPAddr = kAddr(192, 168, 0, 6);
        m_sData.uiNIC1_Netmask = kAddr(255, 255, 255, 0);
    }
    // Always returns eERR_OK, whatever the interface number.
    return eERR_OK;
}

int SystemVars::SetFrameIPAddr(UINT32 uiAddr)
{
    auto lock = DataLock();
    // The frame setters store any value; LoadData applies IsPort before calling the port ones.
    m_sData.uiFrameIPAddr = uiAddr;
    return eERR_OK;
}

int SystemVars::SetFramePort(UINT32 uiPort)
{
    auto lock = DataLock();
    m_sData.uiFramePort = uiPort;
    return eERR_OK;
}

int SystemVars::SetFrameAsyncPort(UINT32 uiPort)
{
    auto lock = DataLock();
    m_sData.uiFrameAsyncPort = uiPort;
    return eERR_OK;
}

// --- T-bars and joystick --------------------------------------------------------------

bool SystemVars::GetTbarsAndJoystickEnabled(eDiagTestHW eHW) const
{
    auto lock = DataLock();
    // Hardware outside the four listed reads as disabled; any nonzero stored value reads as
    // enabled.
    switch (eHW)
    {
    case eJOYSTICK:
        return m_sData.iJoyStickEnabled != 0;
    case eTBAR_ME1:
        return m_sData.iMixerTBarEnabled[0] != 0;
    case eTBAR_ME2:
        return m_sData.iMixerTBarEnabled[1] != 0;
    case eTBAR_PGM:
        return m_sData.iHalfMixerTBarEnabled[0] != 0;
    default:
        return false;
    }
}

int SystemVars::SetTbarsAndJoystickEnabled(eDiagTestHW eHW, unsigned uiEnabled)
{
    auto lock = DataLock();
    const int iHW = static_cast<int>(eHW);
    // Numbers above eTBAR_PGM are refused; the value is stored as given, so 2 is kept as 2 and
    // still reads as enabled.
    if (iHW > eTBAR_PGM)
        return eERR_OUT_OF_RANGE;
    const INT32 iValue = static_cast<INT32>(uiEnabled);
    switch (iHW)
    {
    case eJOYSTICK:
        m_sData.iJoyStickEnabled = iValue;
        break;
    case eTBAR_ME1:
        m_sData.iMixerTBarEnabled[0] = iValue;
        break;
    case eTBAR_ME2:
        m_sData.iMixerTBarEnabled[1] = iValue;
        break;
    case eTBAR_PGM:
        m_sData.iHalfMixerTBarEnabled[0] = iValue;
        break;
    default: // negative: nothing to store
        break;
    }
    return eERR_OK;
}

// --- panel values ----------------------------------------------------------------------

int SystemVars::SetPanelSleep(int i)
{
    auto lock = DataLock();
    m_sData.iPanelSleep = i;
    return eERR_OK;
}

int SystemVars::SetPanelTimeout(int i)
{
    auto lock = DataLock();
    m_sData.iPanelTimeout = i;
    return eERR_OK;
}

int SystemVars::SetBtnLEDBrightness(int i)
{
    auto lock = DataLock();
    // Brightness is capped at 4 from above only; a negative value is stored unchanged.
    m_sData.iBtnLEDBrightness = i > 4 ? 4 : i;
    return eERR_OK;
}

int SystemVars::SetPanelBtnBrightness(int i)
{
    auto lock = DataLock();
    m_sData.iPanelBtnBrightness = i;
    return eERR_OK;
}

int SystemVars::SetTouchScreenBrightness(int i)
{
    auto lock = DataLock();
    m_sData.iTouchScreenBrightness = i;
    return eERR_OK;
}

int SystemVars::SetTextDisplayBrightness(int i)
{
    auto lock = DataLock();
    m_sData.iTextDisplayBrightness = i;
    return eERR_OK;
}

int SystemVars::SetTextDisplayContrast(int i)
{
    auto lock = DataLock();
    m_sData.iTextDisplayContrast = i;
    return eERR_OK;
}

int SystemVars::SetCustomME1Enable(UINT8 ui)
{
    auto lock = DataLock();
    m_sData.uiCustomME1Enable = ui;
    return eERR_OK;
}

int SystemVars::SetCustomME2Enable(UINT8 ui)
{
    auto lock = DataLock();
    m_sData.uiCustomME2Enable = ui;
    return eERR_OK;
}

// --- lamp colours ------------------------------------------------------------------------

void SystemVars::GetSysLEDColorValue(eButtonColorScheme eScheme, eLEDValue eValue, UINT8* r, UINT8* g,
                                     UINT8* b) const
{
    // GetSysSchemeColors locks and copies the whole scheme, so this method takes no lock of its
    // own.
    const tag_sSchemeColors colors = GetSysSchemeColors(eScheme);
    // A lamp value outside the six shows the scheme's off colour.
    const int iValue = eValue >= 0 && eValue < kLEDValueCount ? static_cast<int>(eValue) : BUTTON_OFF;
    if (r)
        *r = colors.uiRed[iValue];
    if (g)
        *g = colors.uiGreen[iValue];
    if (b)
        *b = colors.uiBlue[iValue];
}

tag_sSchemeColors SystemVars::GetSysSchemeColors(eButtonColorScheme eScheme) const
{
    const int iScheme = static_cast<int>(eScheme);
    // A scheme outside the table gives all-zero colours without taking the lock.
    if (iScheme < 0 || iScheme >= kButtonColorSchemeCount)
        return tag_sSchemeColors{};
    auto lock = DataLock();
    return m_sData.sSchemeColors[iScheme];
}

void SystemVars::SetSysLEDColorValue(eButtonColorScheme eScheme, eLEDValue eValue, UINT8 r, UINT8 g, UINT8 b)
{
    auto lock = DataLock();
    const int iScheme = static_cast<int>(eScheme);
    const int iValue = static_cast<int>(eValue);
    // An out-of-range scheme or lamp value is ignored without reporting an error.
    if (iScheme < 0 || iScheme >= kButtonColorSchemeCount || iValue < 0 || iValue >= kLEDValueCount)
        return;
    tag_sSchemeColors& colors = m_sData.sSchemeColors[iScheme];
    colors.uiRed[iValue] = r;
    colors.uiGreen[iValue] = g;
    colors.uiBlue[iValue] = b;
}

bool SystemVars::GetMELockedOut(int meindex) const
{
    auto lock = DataLock();
    // Index 0 means ME1; every other index, negative ones included, means ME2.
    return meindex == 0 ? GetME1LockedOut() : GetME2LockedOut();
}

// --- learned colours -----------------------------------------------------------------------

UINT16 SystemVars::GetColorLearnY(UINT8 i) const
{
    auto lock = DataLock();
    // An index at or past kColorLearnCount reads 0.
    return i < kColorLearnCount ? m_sData.sColorLearn[i].uiY : 0;
}

UINT16 SystemVars::GetColorLearnCb(UINT8 i) const
{
    auto lock = DataLock();
    return i < kColorLearnCount ? m_sData.sColorLearn[i].uiCb : 0;
}

UINT16 SystemVars::GetColorLearnCr(UINT8 i) const
{
    auto lock = DataLock();
    return i < kColorLearnCount ? m_sData.sColorLearn[i].uiCr : 0;
}

int SystemVars::SetColorLearn(UINT8 i, UINT16 Y, UINT16 Cb, UINT16 Cr)
{
    auto lock = DataLock();
    // Only the setter reports an out-of-range index, as eERR_OUT_OF_RANGE.
    if (i >= kColorLearnCount)
        return eERR_OUT_OF_RANGE;
    m_sData.sColorLearn[i] = {Y, Cb, Cr};
    return eERR_OK;
}

void SystemVars::SendInitDataToGUI() const
{
    IFrameValueSink* pGui = GetFrameValueSink();
    if (!pGui)
        return;
    // Copies the learned colours under the lock and sends them after releasing it, so the sink
    // runs without DataLock held.
    tag_sColorLearn learned[kColorLearnCount];
    {
        auto lock = DataLock();
        std::copy(std::begin(m_sData.sColorLearn), std::end(m_sData.sColorLearn), learned);
    }
    for (int i = 0; i < kColorLearnCount; ++i)
    {
        const tag_sColorLearn& c = learned[i];
        char szValue[24];
        std::snprintf(szValue, sizeof szValue, "%d %d %d", c.uiY, c.uiCb, c.uiCr);
        // Each entry goes out 1-based with its three values as text; the defaults give "1" and
        // "4096 32768 32768".
        pGui->FrameValueChanged(std::to_string(i + 1), "ColorLearn", szValue);
    }
}

// --- the assign button ------------------------------------------------------------------

int SystemVars::GetAssignButtonInfo(CtrlBusElement* pOut) const
{
    // The assign button has its own m_AssignLock, separate from DataLock.
    if (!pOut || !m_pAssignBtn)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_AssignLock);
    *pOut = m_pAssignBtn->GetInputInfo();
    return eERR_OK;
}

int SystemVars::SetAssignButtonInfo(const CtrlBusElement& element)
{
    if (!m_pAssignBtn)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_AssignLock);
    // An element that SetInputInfo refuses (bad input number or unterminated label) leaves the
    // previous one in place, and its error is returned.
    return m_pAssignBtn->SetInputInfo(element);
}

// --- store ---------------------------------------------------------------------------------

void SystemVars::InitData(bool bInitIPandDHCP)
{
    auto lock = DataLock();
    // With bInitIPandDHCP false, the interface settings, frame address and ports keep their values
    // and everything else goes back to default.
    if (bInitIPandDHCP)
    {
        ResetNICSetting(NIC0);
        ResetNICSetting(NIC1);
        m_sData.uiNIC0_Gateway = 0;
        m_sData.uiNIC1_Gateway = 0;
        m_sData.uiFrameIPAddr = kAddr(192, 168, 0, 4);
        m_sData.uiFramePort = kDefaultFramePort;
        m_sData.uiFrameAsyncPort = kDefaultFrameAsyncPort;
    }
    for (int me = 0; me < 2; ++me)
    {
        // Both mixer T-bars and the half mixer default to a range of 8 to 1008, enabled.
        m_sData.iMixerTBARMin[me] = 8;
        m_sData.iMixerTBARMax[me] = 1008;
        m_sData.iMixerTBarEnabled[me] = 1;
    }
    m_sData.iHalfMixerTBARMin[0] = 8;
    m_sData.iHalfMixerTBARMax[0] = 1008;
    m_sData.iHalfMixerTBarEnabled[0] = 1;
    m_sData.iJoyStickEnabled = 1;
    // Colours go through SetSysLEDColorValue, which takes DataLock again while it is already held.
    for (int s = 0; s < kButtonColorSchemeCount; ++s)
        for (int v = 0; v < kLEDValueCount; ++v)
        {
            const UINT8* rgb = kDefaultColors[s].rgb[v];
            SetSysLEDColorValue(static_cast<eButtonColorScheme>(s), static_cast<eLEDValue>(v), rgb[0], rgb[1], rgb[2]);
        }
    m_sData.m_bFineAdjustMode = false;
    m_sData.m_bME2CtrlPanelMode = false;
    // m_bMasterME2CtrlMode is not among kModes, so the file neither stores nor restores it.
    m_sData.m_bMasterME2CtrlMode = true;
    m_sData.m_bDSKCutMode = false;
    m_sData.m_bDSKFillMode = false;
    m_sData.m_bAUXMultiSelectMode = false;
    m_sData.m_bStillsAutoAdvanceMode = true;
    m_sData.iPanelSleep = 10;
    m_sData.iPanelTimeout = 10;
    m_sData.iBtnLEDBrightness = 4;
    m_sData.iPanelBtnBrightness = 10;
    m_sData.iTouchScreenBrightness = 10;
    m_sData.iTextDisplayBrightness = 10;
    m_sData.iTextDisplayContrast = 10;
    m_sData.uiCustomME1Enable = 0;
    m_sData.uiCustomME2Enable = 0;
    m_sData.uiME1LockedOut = 0;
    m_sData.uiME2LockedOut = 0;
    m_sData.uiPGMLockedOut = 0;
    m_sData.uiShiftLatching = 1;
    m_sData.uiMemAutoLock = 0;
    m_sData.uiMemStoreAllOn = 1;
    for (tag_sColorLearn& c : m_sData.sColorLearn)
        c = {4096, 32768, 32768};
    if (m_pAssignBtn)
    {
        CtrlBusElement element;
        // The assign button defaults to the mixer module's HME mix return with an empty label.
        element.InitToXPTInput(nullptr, XPTInput_HME_MIX_RTN, Crosspoint_Mixer_Module);
        // m_AssignLock is taken inside DataLock here; SaveData and LoadData nest them in the same
        // order.
        std::lock_guard<std::mutex> lock(m_AssignLock);
        m_pAssignBtn->SetInputInfo(element);
    }
}

int SystemVars::Save()
{
    return m_file.Save([this](FrameXMLData& doc) { return SaveData(&doc); });
}

int SystemVars::Load()
{
    return m_file.Load([this](FrameXMLData& doc) { LoadData(&doc, false); });
}

int SystemVars::DeleteNV()
{
    return m_file.DeleteNV();
}

int SystemVars::ResetAndSaveIP()
{
    // Network settings are kept: InitData(false) resets everything else, then the whole set is
    // written.
    InitData(false);
    return Save();
}

int SystemVars::VerifyData(DataStorage* doc)
{
    return doc ? eERR_OK : eERR_FAILED;
}

int SystemVars::SaveData(DataStorage* doc)
{
    // DataLock is held for the whole write, so the file shows one consistent set.
    auto lock = DataLock();
    if (!doc)
        return eERR_FAILED;
    const eSysErrors eTop = doc->CreateAndSelectSection(eSystemVars, 0, true);
    if (eTop != eERR_OK)
        return eTop;

    // One eNIC section per interface, numbered by interface; the NIC getters lock DataLock again.
    for (UINT32 nic = 0; nic < NIC_TOTAL; ++nic)
    {
        const eNICNum eNicNum = static_cast<eNICNum>(nic);
        doc->CreateAndSelectSection(eNIC, nic, true);
        doc->AddUINT8(eDHCPModeData, static_cast<UINT8>(GetNICDHCPMode(eNicNum)), true);
        AddAddress(*doc, eIPAddrData, GetNICStaticIPAddr(eNicNum));
        AddAddress(*doc, eNetmaskData, GetNICNetmask(eNicNum));
        AddAddress(*doc, eGatewayData, GetNICGateway(eNicNum));
        doc->UnSelectSection(eNIC, nic);
    }
    // The frame address and both ports sit at the top level of the section, not inside a NIC
    // section.
    AddAddress(*doc, eFrameIPData, m_sData.uiFrameIPAddr);
    doc->AddUINT32(eFramePortData, m_sData.uiFramePort, true);
    doc->AddUINT32(eFrameASyncPortData, m_sData.uiFrameAsyncPort, true);

    for (UINT32 me = 0; me < 2; ++me)
    {
        doc->CreateAndSelectSection(eMixerTBar, me, true);
        doc->AddUINT32(eTBarJoystickEnable, static_cast<UINT32>(m_sData.iMixerTBarEnabled[me]), true);
        doc->UnSelectSection(eMixerTBar, me);
    }
    doc->CreateAndSelectSection(eHalfMixerTBar, 0, true);
    doc->AddUINT32(eTBarJoystickEnable, static_cast<UINT32>(m_sData.iHalfMixerTBarEnabled[0]), true);
    doc->UnSelectSection(eHalfMixerTBar, 0);
    // The joystick flag uses the same label as the T-bar sections but sits at the top level, which
    // is how LoadData tells it apart.
    doc->AddUINT32(eTBarJoystickEnable, static_cast<UINT32>(m_sData.iJoyStickEnabled), true);

    // Modes are written as 1 or 0 in kModes order.
    for (const ModeRow& row : kModes)
        doc->AddINT32(row.eLabel, m_sData.*row.pField ? 1 : 0, true);

    // This section's creation result is what SaveData returns; the value additions themselves go
    // unchecked.
    const eSysErrors ePreference = doc->CreateAndSelectSection(eUserPreference, 0, true);
    for (const PanelValueRow& row : kPanelValues)
        doc->AddINT32(row.eLabel, m_sData.*row.pField, true);
    // The custom-row modes are cast to INT8 for the file.
    doc->AddINT8(eCustomME1Mode, static_cast<INT8>(m_sData.uiCustomME1Enable), true);
    doc->AddINT8(eCustomME2Mode, static_cast<INT8>(m_sData.uiCustomME2Enable), true);
    for (const FlagRow& row : kPreferenceFlags)
        doc->AddINT8(row.eLabel, static_cast<INT8>(m_sData.*row.pField), true);
    doc->UnSelectSection(eUserPreference, 0);

    // The assign button is written as an eBusButtonData record with instance 0 inside
    // eAUXAssignData.
    if (m_pAssignBtn && doc->CreateAndSelectSection(eAUXAssignData, 0, true) == eERR_OK)
    {
        {
            std::lock_guard<std::mutex> lock(m_AssignLock);
            m_pAssignBtn->SaveData(doc, false, eBusButtonData);
        }
        doc->UnSelectSection(eAUXAssignData, 0);
    }

    // Each learned colour is its own eLearnColor section, numbered by index, holding Y, Cb and Cr.
    for (UINT32 i = 0; i < kColorLearnCount; ++i)
    {
        doc->CreateAndSelectSection(eLearnColor, i, true);
        doc->AddUINT16(eYTag, m_sData.sColorLearn[i].uiY, true);
        doc->AddUINT16(eCbTag, m_sData.sColorLearn[i].uiCb, true);
        doc->AddUINT16(eCrTag, m_sData.sColorLearn[i].uiCr, true);
        doc->UnSelectSection(eLearnColor, i);
    }
    doc->UnSelectSection(eSystemVars, 0);
    return ePreference;
}

int SystemVars::LoadData(DataStorage* doc, bool bRecurse)
{
    // Each value is applied only when its element is found and passes its check, so anything
    // missing or invalid keeps the value set before, normally the default.
    auto lock = DataLock();
    if (!doc)
        return eERR_FAILED;
    const eSysErrors eTop = doc->SelectSection(eSystemVars, 0);
    if (eTop != eERR_OK)
        return eTop;

    for (UINT32 nic = 0; nic < NIC_TOTAL; ++nic)
    {
        // A missing NIC section leaves that interface unchanged.
        if (doc->SelectSection(eNIC, nic) != eERR_OK)
            continue;
        const eNICNum eNicNum = static_cast<eNICNum>(nic);
        // Read wide so that 257 is not cut to a valid mode of 1.
        UINT32 uiMode = 0;
        // SetNICDHCPMode then also refuses any value other than DHCP_OFF or DHCP_CLIENT.
        if (doc->GetUINT32(eDHCPModeData, &uiMode, false, 0, 0, 0) == eERR_OK && uiMode <= DHCP_CLIENT)
            SetNICDHCPMode(eNicNum, static_cast<tag_eDHCPMode>(uiMode));
        UINT32 uiAddr = 0;
        if (ReadAddress(*doc, eIPAddrData, &uiAddr))
            SetNICStaticIPAddr(eNicNum, uiAddr);
        if (ReadAddress(*doc, eNetmaskData, &uiAddr))
            SetNICNetmask(eNicNum, uiAddr);
        if (ReadAddress(*doc, eGatewayData, &uiAddr))
            SetNICGateway(eNicNum, uiAddr);
        doc->UnSelectSection(eNIC, nic);
    }
    UINT32 uiValue = 0;
    if (ReadAddress(*doc, eFrameIPData, &uiValue))
        SetFrameIPAddr(uiValue);
    // Ports outside 1 to 65535, e.g. 0 or 70000, are skipped.
    if (doc->GetUINT32(eFramePortData, &uiValue, false, 0, 0, 0) == eERR_OK && IsPort(uiValue))
        SetFramePort(uiValue);
    if (doc->GetUINT32(eFrameASyncPortData, &uiValue, false, 0, 0, 0) == eERR_OK && IsPort(uiValue))
        SetFrameAsyncPort(uiValue);

    // Section instances 0 and 1 map to the two mixer T-bars.
    const eDiagTestHW kMixerTBars[2] = {eTBAR_ME1, eTBAR_ME2};
    for (UINT32 me = 0; me < 2; ++me)
    {
        if (doc->SelectSection(eMixerTBar, me) != eERR_OK)
            continue;
        if (doc->GetUINT32(eTBarJoystickEnable, &uiValue, false, 0, 0, 0) == eERR_OK)
            SetTbarsAndJoystickEnabled(kMixerTBars[me], uiValue);
        doc->UnSelectSection(eMixerTBar, me);
    }
    if (doc->SelectSection(eHalfMixerTBar, 0) == eERR_OK)
    {
        if (doc->GetUINT32(eTBarJoystickEnable, &uiValue, false, 0, 0, 0) == eERR_OK)
            SetTbarsAndJoystickEnabled(eTBAR_PGM, uiValue);
        doc->UnSelectSection(eHalfMixerTBar, 0);
    }
    // Read after leaving the T-bar sections, so this finds the top-level joystick flag.
    if (doc->GetUINT32(eTBarJoystickEnable, &uiValue, false, 0, 0, 0) == eERR_OK)
        SetTbarsAndJoystickEnabled(eJOYSTICK, uiValue);

    for (const ModeRow& row : kModes)
    {
        INT32 iMode = 0;
        // Any nonzero INT32 turns the mode on.
        if (doc->GetINT32(row.eLabel, &iMode, false, 0, 0, 0) == eERR_OK)
            m_sData.*row.pField = iMode != 0;
    }

    if (doc->SelectSection(eUserPreference, 0) == eERR_OK)
    {
        for (const PanelValueRow& row : kPanelValues)
        {
            INT32 iPanel = 0;
            // Goes through the row's setter, so its limits apply as they would on a user change.
            if (doc->GetINT32(row.eLabel, &iPanel, false, 0, 0, 0) == eERR_OK)
                (this->*row.pSetter)(iPanel);
        }
        UINT8 uiByte = 0;
        if (doc->GetUINT8(eCustomME1Mode, &uiByte, false, 0, 0, 0) == eERR_OK)
            SetCustomME1Enable(uiByte);
        if (doc->GetUINT8(eCustomME2Mode, &uiByte, false, 0, 0, 0) == eERR_OK)
            SetCustomME2Enable(uiByte);
        // Any nonzero byte is stored as 1.
        for (const FlagRow& row : kPreferenceFlags)
            if (doc->GetUINT8(row.eLabel, &uiByte, false, 0, 0, 0) == eERR_OK)
                m_sData.*row.pField = uiByte != 0 ? 1 : 0;
        doc->UnSelectSection(eUserPreference, 0);
    }

    if (m_pAssignBtn && doc->SelectSection(eAUXAssignData, 0) == eERR_OK)
    {
        {
            std::lock_guard<std::mutex> lock(m_AssignLock);
            // BusInputInfo::LoadData's result is dropped; a record it refuses leaves the default
            // assign button in place.
            m_pAssignBtn->LoadData(doc, bRecurse, false, eBusButtonData);
        }
        doc->UnSelectSection(eAUXAssignData, 0);
    }

    for (UINT32 i = 0; i < kColorLearnCount; ++i)
    {
        if (doc->SelectSection(eLearnColor, i) != eERR_OK)
            continue;
        UINT16 Y = 0;
        UINT16 Cb = 0;
        UINT16 Cr = 0;
        // All three components must be present, or the entry keeps its value.
        if (doc->GetUINT16(eYTag, &Y, false, 0, 0, 0) == eERR_OK && doc->GetUINT16(eCbTag, &Cb, false, 0, 0, 0) == eERR_OK &&
            doc->GetUINT16(eCrTag, &Cr, false, 0, 0, 0) == eERR_OK)
            SetColorLearn(static_cast<UINT8>(i), Y, Cb, Cr);
        doc->UnSelectSection(eLearnColor, i);
    }
    doc->UnSelectSection(eSystemVars, 0);
    // Returns eERR_OK once the top section is found, however many parts were missing.
    return eERR_OK;
}

// --- process-wide store --------------------------------------------------------------------

SystemVars* GetSystemVars()
{
    // Built once, on the first call, by a thread-safe static initialiser and never deleted; the
    // same pointer is published to s_pSystemVars.
    static SystemVars* const s_pStore = [] {
        SystemVars* p = new SystemVars();
        s_pSystemVars.store(p);
        return p;
    }();
    return s_pStore;
}

bool isME2CtrlOn()
{
    const SystemVars* p = s_pSystemVars.load();
    // False until GetSystemVars has built the store, and this never creates it; both the master
    // and the panel ME2 modes must be on.
    return p && p->GetMasterME2CtrlMode() && p->GetME2CtrlPanelMode();
}
