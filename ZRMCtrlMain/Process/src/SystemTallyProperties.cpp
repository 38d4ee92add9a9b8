// The system as a whole: "SystemState" saves everything, the "OS_" and
// "RT_" group sets the frame's output format and reference timing,
// "SYS_BackupRestoreProperty" keeps a backup of the frame settings as
// memory 9999 (restored at the next start of the controller),
// "SYS_SoftwareUpdateProperty" restarts the controller or has the frame
// install new software, and the "Tally_" group edits which source lights
// which tally output and in which colour group.
#include <QRegularExpression>

#include <climits>
#include <string>
#include <string_view>

#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/PropertyServices.h"
#include "frameobj/Frame.h"
#include "memories/MemoryStartup.h"
#include "memories/TallyMgr.h"
#include "platform/Log.h"
#include "video/VideoFormatSettings.h"

namespace
{
// The reference settings of the frame's system card, as 32-bit settings.
constexpr NamedLabel kReferenceRows[] = {
    {"RT_OutRefHOffset", eVidRefOutHPhase}, {"RT_OutRefVOffset", eVidRefOutVPhase},
    {"OS_SDIHOffset", eOutHPhase},          {"OS_SDIVOffset", eOutVPhase},
    {"RT_VRef", eModeTag},                  {"OS_VidReferenceType", eVidRefOutTypeTag},
    {"OS_VLock", eVLockModeTag},
};

// The frame installs a file of its own by this name: a plain file name,
// never a path or an option.
bool IsPlainFileName(const QString& name)
{
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    return plain.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

void InstallFrameSoftware(PropertyWrite& write)
{
    const QString name = write.value.toString();
    if (!IsPlainFileName(name))
    {
        ErrorPrintf("Frame::SetValue InstallKDT_9100: \"%s\" is not a file name: refused",
                    name.toUtf8().constData());
        return;
    }
    FrameComm* pMain = write.properties.MainLink();
    if (!pMain)
    {
        DebugPrintf("UpgradeCode: FrameComm is NULL");
        return;
    }
    pMain->UpgradeCode(name.toStdString());
    // Whatever the frame answered: it restarts with the new software.
    CloseAllSockets();
}

// The tally output the menu numbers 1 to 24, from 0 here; the manager
// refuses one out of range (the lowest int stays itself).
int TallyOutputOf(int iMenuNumber) { return iMenuNumber == INT_MIN ? INT_MIN : iMenuNumber - 1; }
int TallyOutputOf(const QVariant& value) { return TallyOutputOf(value.toInt()); }

void SetTallyInput(PropertyWrite& write, TallyMgr& tally)
{
    InputDevice input;
    if (ReadInputParams(write.device, &input) != eERR_OK)
        return;
    int iXPT = -1;
    bool bDSK = false;
    eDataLabel eConnLabel{};
    if (ConvertDeviceToXPT(write.Device(), &iXPT, &bDSK, &eConnLabel, false) != eERR_OK || iXPT < 0)
        return;
    tally.SetTallyXptInput(TallyOutputOf(write.value), iXPT, input.eModule, input.iSlot, input.iInput,
                           static_cast<int>(input.eConn));
}

// "slot busOutput" (exactly two numbers) and its bus index.
bool ReadTallyBus(const QString& device, int* piSlot, int* piOutput, int* piIndex)
{
    int numbers[2] = {};
    if (!ScanNumbers(device, ' ', 2, numbers) || ConvertDeviceToTallyIndex(device.toStdString(), piIndex) < 0)
        return false;
    *piSlot = numbers[0];
    *piOutput = numbers[1];
    return true;
}
} // namespace

void SetSystemStateProperty(PropertyWrite& write)
{
    if (write.value.toInt() != 1)
        return;
    if (Frame* pFrame = GetFrame())
        pFrame->DoSysSaveAll();
    EchoToMenu(write.device, write.name, 0);
}

void SetOutputReferenceProperty(PropertyWrite& write)
{
    FrameComm* pMain = write.properties.MainLink();
    if (!pMain)
        return;
    if (PropertyNamed(write.name, "OS_Format"))
    {
        if (write.device != QLatin1String("0"))
        {
            pMain->SetFrameOutputFormat(static_cast<eFrameFormat>(write.value.toInt()));
            return;
        }
        eSysErrors eErr = eERR_OK;
        const VideoFormatSettings format(write.value.toString().toUtf8().constData(), &eErr);
        if (eErr >= 0)
            pMain->SetFrameOutputFormat(format);
        return;
    }
    if (const NamedLabel* pRow = FindNamedLabel(kReferenceRows, write.name))
        pMain->SetVidRefINT32(XML_SETTING, pRow->eLabel, write.value.toInt());
}

void SetBackupRestoreProperty(PropertyWrite& write)
{
    // "RestoreFrameSettings", "Backup" and "Restore" are taken and do nothing.
    if (write.device == QLatin1String("BackupFrameSettings"))
        BackupFrameSettings();
    else if (write.device == QLatin1String("BackupDone"))
        BackupDone();
}

void SetSoftwareUpdateProperty(PropertyWrite& write)
{
    // "UpdateKDT_9100" is taken and does nothing.
    if (write.device == QLatin1String("InstallKDT_9100"))
        return InstallFrameSoftware(write);
    if (write.device != QLatin1String("UpdateSoftware") || write.value.toInt() != 0)
        return;
    if (PanelPropertiesIF* pPanel = GetPanelProperties())
        pPanel->ResetSystem(eResetType_Soft);
    write.properties.RunShutdown("-r");
}

void SetTallyProperty(PropertyWrite& write)
{
    TallyMgr* pTally = FindTallyMgr();
    if (!pTally)
        return;
    const std::string name = write.name.toStdString();
    int iSlot = 0;
    int iOutput = 0;
    int iIndex = 0;
    if (name == "Tally_SetInput")
        SetTallyInput(write, *pTally);
    else if (name == "Tally_ClearInput")
        pTally->ClearTallyXptInput(TallyOutputOf(write.value));
    else if (name == "Tally_SetOutput" && ReadTallyBus(write.device, &iSlot, &iOutput, &iIndex))
        pTally->AddTallyOutput(TallyOutputOf(write.value), iIndex, iSlot, iOutput);
    else if (name == "Tally_ClearOutput" && ReadTallyBus(write.device, &iSlot, &iOutput, &iIndex))
        pTally->ClearTallyOutput(TallyOutputOf(write.value), iIndex, iSlot, iOutput);
    else if (name == "Tally_SetGroup")
    {
        int iTally = 0;
        if (ScanNumbers(write.device, ' ', 1, &iTally))
            pTally->SetTallyColor(TallyOutputOf(iTally), write.value.toInt());
    }
}
