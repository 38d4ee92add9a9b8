// The boards' firmware: whether a board's code and the keyboard's FPGA
// configuration match the files in the store folder, the loads themselves,
// their progress and results in the touch-screen GUI, and each kind's code
// state for the menu.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "Interface/FrameValueSink.h"
#include "NonVolatileStorage/NVMgr.h"
#include "hwpanel/HWPanel.h"
#include "hwpanel/SerialISP.h"
#include "platform/Log.h"

namespace
{
constexpr char kUpgradeTitle[] = "Control Panel software upgrade";
constexpr char kUpgradingText[] = "Upgrading Panel software. This may take several minutes.\nPlease wait";
constexpr char kUpgradingLCDText[] = "Upgrading Panel software. This may take several minutes.\n"
                                     "DO NOT unplug the LCD Panel USB/power connection\nPlease wait";
// Before a transition or custom load, the code waits up to three one-second pauses for the
// keyboard.
constexpr std::chrono::milliseconds kKeyboardWait{1000};
constexpr int kKeyboardWaits = 3;
// The LCD board restarts after its load; the driver already slept 5 s and
// the board list finds a returned board within a pass (3 s) and its two
// settling pauses, so a few passes' time is enough.
constexpr std::chrono::milliseconds kLCDReturnPoll{100};
// The wait lasts at most 200 polls of 100 ms each, which is 20 seconds.
constexpr int kLCDReturnPolls = 200;

// The manager whose load runs now: the serial loader's progress function is
// a plain function. Set and cleared under UpgradeCodeMutex.
std::atomic<HWPanel*> s_pLoadingPanel{nullptr};
// Forwards the loader's percentage to the manager whose load is running, and does nothing when
// none is set.
void LoadProgress(int iPercent)
{
    if (HWPanel* p = s_pLoadingPanel.load())
        p->ProgressCallback(iPercent);
}

// Other kinds give null, which leaves the upgrade title unchanged.
const char* TitleSuffix(eBoardType eType)
{
    switch (eType)
    {
    case BOARD_TYPE_SM_KEYBOARD: return ": Keyboard";
    case BOARD_TYPE_SM_CUSTOM: return ": Custom";
    case BOARD_TYPE_SM_TRANSITION: return ": Transition";
    case BOARD_TYPE_LCD: return ": LCD";
    default: return nullptr;
    }
}

std::string StoreFile(const char* szName) { return JoinPath(GetFilePath(), szName); }

// The kinds a caller may load one at a time.
bool LoadableKind(eHWBoardType eType)
{
    // Only these four values are cast directly to eBoardType by the callers.
    return eType == eHW_BOARD_TYPE_SM_KEYBOARD || eType == eHW_BOARD_TYPE_SM_CUSTOM ||
           eType == eHW_BOARD_TYPE_SM_TRANSITION || eType == eHW_BOARD_TYPE_LCD;
}
} // namespace

// The LCD board has its own image, and the three small boards share one file. genXsumFromFile
// receives the kind along with the file.
const char* GetTarqaFilename(eBoardType eType) { return eType == BOARD_TYPE_LCD ? "tarqaLCD.bin" : "tarqa.bin"; }

// Returns the loader's serial port for each board kind, or -1 for any other kind.
int HWPanel::GetBoardSerialPortNum(eBoardType eType)
{
    switch (eType)
    {
    case BOARD_TYPE_SM_KEYBOARD: return 3;
    case BOARD_TYPE_SM_CUSTOM: return 1;
    case BOARD_TYPE_SM_TRANSITION: return 2;
    case BOARD_TYPE_LCD: return 0;
    default: return -1;
    }
}

// Uses the configured clock when there is one, so the waits here can be replaced, and the system
// clock otherwise.
SleepClock& HWPanel::UpgradeClock() const
{
    return m_config.upgradeClock ? *m_config.upgradeClock : SystemSleepClock();
}

// Returns false when no message hook is set.
bool HWPanel::ShowMessage(const std::string& text, const std::string& title, MessageSeverity eKind) const
{
    return m_config.hooks.showMessage && m_config.hooks.showMessage(text, title, eKind);
}

// The title is shared between UpgradeCode, which sets it, and DisplayLoadProgress, which reads it,
// so both go through m_titleMutex.
std::string HWPanel::GetUpgradeTitleText() const
{
    std::lock_guard<std::mutex> lock(m_titleMutex);
    return m_qUpgradeTitleText;
}

void HWPanel::SetUpgradeTitleText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_titleMutex);
    m_qUpgradeTitleText = text;
}

void HWPanel::SetGlobalCodeUpgradeInProgressFlag(bool bMode)
{
    // Stores the flag first, then reports it to the GUI as 1 or 0.
    m_bGlobalCodeUpgradeInProgress.store(bMode);
    if (IFrameValueSink* pGui = GetFrameValueSink())
        pGui->FrameValueChanged("SYS_PanelIP", "SYS_SoftwareUpdateProperty", bMode ? 1 : 0);
}

tag_eSysErrors HWPanel::GenerateBinFileChecksum(eBoardType eType, unsigned short* puiCheckSum)
{
    const int fd = ::open(StoreFile(GetTarqaFilename(eType)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        DebugPrintf("Can't open tarqa.bin\n");
        return eERR_HW_FILE_NOT_FOUND;
    }
    // A negative value means the file could not be summed. A good sum is kept as its low 16 bits.
    const int sum = isp::genXsumFromFile(fd, eType);
    ::close(fd);
    if (sum < 0)
    {
        // A file that cannot be read to its end has no checksum to compare.
        DebugPrintf("Can't open tarqa.bin\n");
        return eERR_HW_FILE_NOT_FOUND;
    }
    DebugPrintf("Generated xsum from tarqa.bin = 0x%04X boardtype = %s", unsigned(sum), PanelTypeToString(eType));
    *puiCheckSum = static_cast<unsigned short>(sum);
    return eERR_OK;
}

// With no device access it reports a match, so nothing gets loaded. The file is checked before the
// board, so a missing file gives eHW_CODE_FILE_ERROR even when the board is absent.
eHWCodeState HWPanel::NeedToLoadCode(int iBoardID, eBoardType eType)
{
    if (!zrm)
        return eHW_CODE_MATCH;
    unsigned short fileSum = 0;
    if (GenerateBinFileChecksum(eType, &fileSum) != eERR_OK)
    {
        DebugPrintf("NeedToLoadCode: generating host file checksum. Cannot load");
        return eHW_CODE_FILE_ERROR;
    }
    UINT16 boardSum = 0;
    if (iBoardID <= 0 || !zrm->GetFirmwareChecksum(iBoardID, &boardSum))
    {
        DebugPrintf("\tERROR, %s CHECKSUM N/A, board ID %d.", PanelTypeToString(eType), iBoardID);
        return eHW_CODE_BOARD_NOT_FOUND;
    }
    if (boardSum == fileSum)
    {
        DebugPrintf("\tChecksum match %s, board ID %d.", PanelTypeToString(eType), iBoardID);
        return eHW_CODE_MATCH;
    }
    DebugPrintf("\tERROR CHECKSUM MISMATCH %s, board ID %d.", PanelTypeToString(eType), iBoardID);
    return eHW_CODE_MISMATCH;
}

eHWCodeState HWPanel::NeedToLoadFPGA()
{
    if (!zrm)
        return eHW_CODE_MATCH;
    const int id = GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    if (id <= 0)
        return eHW_CODE_BOARD_NOT_FOUND;
    UINT32 asmFab = 0;
    if (zrm->DeviceControl(id, PANEL_GET_ASM_FAB, &asmFab))
    {
        // For example, 0x23 prints ASM 2 and FAB 3. A FAB nibble of 0 is reported as a match and
        // the stamps are not compared.
        DebugPrintf("\tASM: %ld  FAB: %ld", long((asmFab >> 4) & 0x0F), long(asmFab & 0x0F));
        if ((asmFab & 0x0F) == 0)
            return eHW_CODE_MATCH;
    }
    UINT32 boardStamp = 0;
    // If this read fails, boardStamp stays 0 for the comparison.
    zrm->GetFPGADateStamp(id, &boardStamp);
    const std::string file = StoreFile(kFPGAFilename);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        DebugPrintf("ExternalFPGALoadCall: open %s\n", kFPGAFilename);
        return eHW_CODE_FILE_ERROR;
    }
    unsigned char header[16] = {};
    // A short read leaves the rest of the header zero.
    if (::read(fd, header, sizeof header) < 0)
    {
        DebugPrintf("ExternalFPGALoadCall: Reading %s header\n", file.c_str());
        ::close(fd);
        return eHW_CODE_FILE_ERROR;
    }
    ::close(fd);
    // Bytes 8 to 11 are read big-endian. For example, 0x12 0x34 0x56 0x78 gives 0x12345678.
    const UINT32 fileStamp = UINT32(header[8]) << 24 | UINT32(header[9]) << 16 | UINT32(header[10]) << 8 | header[11];
    DebugPrintf("Compare FPGA time: %lx, %lx", (unsigned long)boardStamp, (unsigned long)fileStamp);
    return boardStamp == fileStamp ? eHW_CODE_MATCH : eHW_CODE_MISMATCH;
}

// Polls until the list registers an LCD board again. It returns the board ID, or a value of 0 or
// below after the 20 s limit.
int HWPanel::AwaitLCDBoard()
{
    for (int poll = 0; poll < kLCDReturnPolls && GetClassBoardID(BOARD_TYPE_LCD) <= 0; ++poll)
        UpgradeClock().Sleep(kLCDReturnPoll);
    return GetClassBoardID(BOARD_TYPE_LCD);
}

// A missing board and a refused save both give eERR_INVALID_RESPONSE.
tag_eSysErrors HWPanel::SaveBoardEnvironment(eBoardType eType, int iID)
{
    if (iID > 0)
    {
        std::lock_guard<std::mutex> lock(m_HWPanel[size_t(eType)]);
        if (zrm->DeviceControl(iID, PANEL_SAVE_ENVIRONMENT, nullptr))
        {
            DebugPrintf("HWPanel:: Environment saved OK");
            return eERR_OK;
        }
    }
    DebugPrintf("HWPanel::Can't save board environment");
    return eERR_INVALID_RESPONSE;
}

// Transition and custom loads need the keyboard first. The title is set before the load lock is
// taken. A board is loaded when forced, on a checksum mismatch, or when its checksum cannot be
// read. A file error or a match skips the load.
tag_eSysErrors HWPanel::UpgradeCode(int iBoardID, eBoardType eType, bool bForceUpdate)
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    if (eType == BOARD_TYPE_SM_TRANSITION || eType == BOARD_TYPE_SM_CUSTOM)
    {
        for (int wait = 0; wait < kKeyboardWaits && !zrm->KeyboardPresent(); ++wait)
        {
            UpgradeClock().Sleep(kKeyboardWait);
            DebugPrintf("UpgradeCode: Waiting for Keyboard MUX");
        }
        if (!zrm->KeyboardPresent())
        {
            DebugPrintf("UpgradeCode: LOADING %d--Keyboard Not Present", int(eType));
            return eERR_TIMEOUT;
        }
    }
    if (const char* szSuffix = TitleSuffix(eType))
        SetUpgradeTitleText(std::string(kUpgradeTitle) + szSuffix);

    // s_pLoadingPanel is set and cleared only while this lock is held.
    std::lock_guard<std::mutex> load(UpgradeCodeMutex());
    m_bSingleCodeUpgradeInProgress = true;
    tag_eSysErrors result = eERR_OK;
    bool bLoaded = false;
    const eHWCodeState eState = NeedToLoadCode(iBoardID, eType);
    if (bForceUpdate || eState == eHW_CODE_MISMATCH || eState == eHW_CODE_BOARD_NOT_FOUND)
    {
        // Nothing else addresses the board while it is programmed; it comes
        // back registered through the list's connect event once it restarts.
        SetClassBoardID(eType, -1);
        const std::string file = StoreFile(GetTarqaFilename(eType));
        s_pLoadingPanel = this;
        const bool bGood = m_pSerialPorts->DeviceUpgradeFirmware(GetBoardSerialPortNum(eType), eType, file.c_str(),
                                                                 &LoadProgress);
        s_pLoadingPanel = nullptr;
        bLoaded = true;
        if (bGood)
            DebugPrintf("\t%s Upgrade good", PanelTypeToString(eType));
        else
        {
            DebugPrintf("\t%s Upgrade failed", PanelTypeToString(eType));
            result = eERR_INVALID_RESPONSE;
        }
    }
    m_bSingleCodeUpgradeInProgress = false;
    // For the LCD, the EDID status and environment save also run when no load happened. The result
    // then becomes the save's result.
    if (result >= 0 && eType == BOARD_TYPE_LCD)
    {
        // After a load, the code waits for the restarted board to register again.
        const int id = bLoaded ? AwaitLCDBoard() : GetClassBoardID(BOARD_TYPE_LCD);
        if (id > 0)
        {
            std::lock_guard<std::mutex> lock(m_HWPanel[BOARD_TYPE_LCD]);
            zrm->SetEdidStatus(id, 0);
        }
        result = SaveBoardEnvironment(BOARD_TYPE_LCD, id);
    }
    return result;
}

// Skips the load for FAB 0, as NeedToLoadFPGA does. Only a mismatch forces a load; a file error or
// a missing board does not. Without a forced load the call returns eERR_OK.
tag_eSysErrors HWPanel::ExternalFPGALoadCall(bool bForceUpload, eHWLoadInfo* peLoadInfo)
{
    *peLoadInfo = eHW_BOARD_TYPE_GOOD;
    if (!zrm)
        return eERR_POINTER_INVALID;
    const int id = GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    if (id <= 0)
    {
        *peLoadInfo = eHW_BOARD_TYPE_FAIL;
        return eERR_FAILED;
    }
    UINT32 asmFab = 0;
    if (zrm->DeviceControl(id, PANEL_GET_ASM_FAB, &asmFab))
    {
        DebugPrintf("\tASM: %ld  FAB: %ld", long((asmFab >> 4) & 0x0F), long(asmFab & 0x0F));
        if ((asmFab & 0x0F) == 0)
            return eERR_OK;
    }
    if (NeedToLoadFPGA() == eHW_CODE_MISMATCH)
        bForceUpload = true;
    std::lock_guard<std::mutex> load(UpgradeCodeMutex());
    if (!bForceUpload)
        return eERR_OK;
    const int keyboard = GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    SetClassBoardID(BOARD_TYPE_SM_KEYBOARD, -1);
    const bool bGood = keyboard > 0 && zrm->DeviceUpgradeFPGA(keyboard, StoreFile(kFPGAFilename).c_str(), false);
    // The keyboard does not restart after an FPGA load, so the list never
    // announces it again: it is registered again here, whether the load
    // worked or not, unless it went or another keyboard took its place.
    if (keyboard > 0 && zrm->GetType(keyboard) == BOARD_TYPE_SM_KEYBOARD)
    {
        int expected = -1;
        // The old ID is put back only if no keyboard registered during the load.
        m_iSmlKeyBoardID.compare_exchange_strong(expected, keyboard);
    }
    if (bGood)
    {
        DebugPrintf("FPGA Upgrade good");
        return eERR_OK;
    }
    DebugPrintf("FPGA Upgrade failed");
    *peLoadInfo = eHW_BOARD_TYPE_FAIL;
    return eERR_INVALID_RESPONSE;
}

// Loads the keyboard first. Transition and custom follow only if the keyboard result is not
// negative, since both wait for the keyboard. The LCD is always attempted. last keeps the most
// recent failure.
tag_eSysErrors HWPanel::LoadAllBinFiles(bool bForceUpdate)
{
    std::lock_guard<std::mutex> lock(m_op.loadAll);
    // The message is shown, and cleared at the end, only outside a global upgrade, which shows its
    // own message.
    if (!GetGlobalCodeUpgradeInProgressFlag())
        ShowMessage(kUpgradingText, kUpgradeTitle, MessageSeverity::InformationNC);
    tag_eSysErrors last = eERR_OK;
    auto load = [&](eBoardType eType, const char* szLog) {
        const tag_eSysErrors e = UpgradeCode(GetClassBoardID(eType), eType, bForceUpdate);
        if (e < 0)
        {
            DebugPrintf("%s", szLog);
            last = e;
        }
        return e;
    };
    if (load(BOARD_TYPE_SM_KEYBOARD, "HWPanel LOADING KEYBOARD") >= 0)
    {
        load(BOARD_TYPE_SM_TRANSITION, "HWPanel LOADING BOARD_TYPE_SM_TRANSITION");
        load(BOARD_TYPE_SM_CUSTOM, "HWPanel LOADING BOARD_TYPE_SM_CUSTOM");
    }
    load(BOARD_TYPE_LCD, "HWPanel LOADING BOARD_TYPE_LCD");
    SetUpgradeTitleText(kUpgradeTitle);
    TellGUI();
    if (!GetGlobalCodeUpgradeInProgressFlag())
        ShowMessage("", "", MessageSeverity::InformationNC);
    return last;
}

tag_eSysErrors HWPanel::ExternalLoadCall(eHWBoardType eHWBrdType, bool bForceUpload, eHWLoadInfo* peLoadInfo)
{
    std::lock_guard<std::mutex> lock(m_op.externalLoad);
    *peLoadInfo = eHW_BOARD_TYPE_FAIL;
    if (BigController())
    {
        DebugPrintf("Warning! %s not handled correctly for KDT-330", "ExternalLoadCall");
        DebugPrintf("HWPanel::ExternalLoadCall() for big controller not yet built");
        return eERR_OUT_OF_RANGE;
    }
    tag_eSysErrors result;
    if (eHWBrdType == eHW_BOARD_TYPE_ALL)
        result = LoadAllBinFiles(bForceUpload);
    else if (LoadableKind(eHWBrdType))
    {
        const eBoardType eType = static_cast<eBoardType>(eHWBrdType);
        result = UpgradeCode(GetClassBoardID(eType), eType, bForceUpload);
    }
    else
    {
        *peLoadInfo = eHW_BOARD_LOAD_UNKNOWN;
        return eERR_OUT_OF_RANGE;
    }
    // Negative results other than a missing file leave eHW_BOARD_TYPE_FAIL.
    if (result >= 0)
        *peLoadInfo = eHW_BOARD_TYPE_GOOD;
    else if (result == eERR_HW_FILE_NOT_FOUND)
        *peLoadInfo = eHW_BOARD_BIN_FILE_NOT_FOUND;
    return result;
}

// Sets the global flag quietly, so LoadAllBinFiles and DisplayLoadProgress keep their messages out
// of the way. The board code loads first and the keyboard FPGA after it. Results are not returned.
void HWPanel::UpgradeAllARMCode(bool bForceUpload)
{
    std::lock_guard<std::mutex> lock(m_op.upgradeAll);
    SetGlobalUpgradeFlagQuietly(true);
    ShowMessage("Verifying Control Panel software.\nPlease wait", "Verify Control Panel software",
                MessageSeverity::InformationNC);
    eHWLoadInfo eLoadInfo = eHW_BOARD_TYPE_GOOD;
    ExternalLoadCall(eHW_BOARD_TYPE_ALL, bForceUpload, &eLoadInfo);
    ExternalFPGALoadCall(bForceUpload, &eLoadInfo);
    ShowMessage("", "", MessageSeverity::InformationNC);
    SetGlobalUpgradeFlagQuietly(false);
}

void HWPanel::DisplayLoadProgress(int iProgress)
{
    std::lock_guard<std::mutex> lock(m_op.progress);
    const std::string title = GetUpgradeTitleText();
    std::string text = title.find("LCD") != std::string::npos ? kUpgradingLCDText : kUpgradingText;
    // Adds one dot per full 5 percent. For example, 37 gives 7 dots.
    for (int left = iProgress; left > 4; left -= 5)
        text += '.';
    // A global upgrade shows its own message for the whole run.
    if (GetGlobalCodeUpgradeInProgressFlag())
        return;
    // At 100 percent the message is cleared with an empty text and title.
    ShowMessage(iProgress != 100 ? text : "", iProgress != 100 ? title : "", MessageSeverity::InformationNC);
}

// The GUI item is the kind's number. PNL_OkProperty is 0 only when the board was not found.
// PNL_CodeMatchProperty becomes 0 on a code or FPGA mismatch and 1 on a code match. Other states
// leave it unchanged.
void HWPanel::UpdateGUIPanelCodeState(eHWBoardType eType)
{
    IFrameValueSink* pGui = GetFrameValueSink();
    if (!pGui || !LoadableKind(eType))
        return;
    const eBoardType eKind = static_cast<eBoardType>(eType);
    const eHWCodeState arm = NeedToLoadCode(GetClassBoardID(eKind), eKind);
    const eHWCodeState fpga = eKind == BOARD_TYPE_SM_KEYBOARD ? NeedToLoadFPGA() : eHW_CODE_MATCH;
    const std::string item = std::to_string(int(eType));
    pGui->FrameValueChanged(item, "PNL_OkProperty", arm == eHW_CODE_BOARD_NOT_FOUND ? "0" : "1");
    if (arm == eHW_CODE_MISMATCH || fpga == eHW_CODE_MISMATCH)
        pGui->FrameValueChanged(item, "PNL_CodeMatchProperty", "0");
    else if (arm == eHW_CODE_MATCH)
        pGui->FrameValueChanged(item, "PNL_CodeMatchProperty", "1");
}

// Only logs the keyboard's checksum against its file. It returns the file error when the image is
// missing, and otherwise eERR_OK whether or not the board answers.
tag_eSysErrors HWPanel::TellGUI()
{
    if (!zrm)
        return eERR_POINTER_INVALID;
    std::lock_guard<std::mutex> lock(m_op.tellGui);
    unsigned short fileSum = 0;
    const char* szFile = GetTarqaFilename(BOARD_TYPE_SM_KEYBOARD);
    const tag_eSysErrors e = GenerateBinFileChecksum(BOARD_TYPE_SM_KEYBOARD, &fileSum);
    if (e != eERR_OK)
    {
        DebugPrintf("HWPanel::TellGUI() can't find '%s'", szFile);
        return e;
    }
    const char* szKind = PanelTypeToString(BOARD_TYPE_SM_KEYBOARD);
    const int id = GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    UINT16 boardSum = 0;
    if (id > 0 && zrm->GetFirmwareChecksum(id, &boardSum))
    {
        DebugPrintf("GUI %s checksum 0x%X: %s checksum 0x%X", szKind, unsigned(boardSum), szFile, unsigned(fileSum));
        DebugPrintf(boardSum == fileSum ? "GUI CHECKSUMS MATCH %s" : "GUI CHECKSUM MISMATCH %s", szKind);
    }
    else
        DebugPrintf("GUI %s CHECKSUM NOT FOUND:BOARD NOT RUNNING.", szKind);
    return eERR_OK;
}

// The output is zeroed before any check, so a caller sees 0 on every failure.
tag_eSysErrors HWPanel::GetHWBoardChecksum(eHWBoardType eBrdType, unsigned short* puiChkSum)
{
    std::lock_guard<std::mutex> lock(m_op.checksum);
    *puiChkSum = 0;
    if (!zrm)
        return eERR_POINTER_INVALID;
    const int id = GetClassBoardID(static_cast<eBoardType>(eBrdType));
    if (id <= 0)
        return eERR_BOARD_USB_NOT_CONNECTED;
    UINT16 sum = 0;
    if (!zrm->GetFirmwareChecksum(id, &sum))
        return eERR_FAILED;
    *puiChkSum = sum;
    return eERR_OK;
}

tag_eSysErrors HWPanel::HWGetAppVersion(eHWBoardType eBrdType, char* sBuffString, unsigned iBuffSize)
{
    std::lock_guard<std::mutex> lock(m_op.appVersion);
    if (!zrm)
        return eERR_POINTER_INVALID;
    const int id = GetClassBoardID(static_cast<eBoardType>(eBrdType));
    // The size is limited to the int range, so the cast to int stays positive.
    if (id <= 0 || sBuffString == nullptr || iBuffSize == 0 || iBuffSize > 0x7FFFFFFFu ||
        !zrm->GetFirmwareVersion(id, sBuffString, int(iBuffSize)))
        return eERR_FAILED;
    return eERR_OK;
}
