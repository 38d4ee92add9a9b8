/*
 * Builds the startup memory document, handles the backup memory register used around a backup
 * restore, and installs both into the frame services. BackupMemory implements the backup hooks:
 * Open loads the register in recall mode and keeps it, Recall restores from it, Delete removes its
 * files and Release drops it. BackupFrameSettings stores the current frame into that register and
 * BackupDone deletes it. InstallMemoryServices registers everything, and RemoveMemoryServices
 * unregisters it in the reverse order.
 */
#include "memories/MemoryStartup.h"

#include <memory>

#include "ctrlmain/BackupMemoryHooks.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/CtrlMemSettings.h"
#include "memories/CustomMap.h"
#include "memories/Preset.h"
#include "memories/PresetMgr.h"
#include "memories/ShotBoxVars.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

eSysErrors StartupMemory::BuildStartupMemory(FrameXMLData* pDoc)
{
    if (!pDoc)
        return eERR_POINTER_INVALID;
    // Starts with every setting unset, then sets only the HME preview-source setting and the FME
    // one for instances 0 and 1.
    CtrlMemSettings settings(GetBusTranslator(), GetTallyMemIF());
    settings.UnSetAll();
    settings.SetHMESettings(HME_MEM_PVW_SRC_SETTING, true);
    settings.SetFMESettings(FME_MEM_PVW_SRC_SETTING, 0, true);
    settings.SetFMESettings(FME_MEM_PVW_SRC_SETTING, 1, true);
    settings.ToXML(pDoc, true, true);
    return eERR_OK;
}

namespace
{
// The recall-mode backup register, built by Open and dropped by Release.
class BackupMemory : public BackupMemoryHooks
{
public:
    eBackupMemory OpenBackupMemory() override
    {
        Frame* pFrame = Frame::pInstance.load();
        if (!pFrame)
            return eBackupMemory::CannotCreate;
        eSysErrors eError = eERR_OK;
        // bSpecial keeps the register's files in the data folder itself instead of its MEM
        // subfolder.
        m_pBackup = std::make_unique<Preset>(kBackupMemoryNumber, pFrame->GetFrameSettings(),
                                             pFrame->GetFrameStatus(), eRecall, &eError, true);
        // The load has completed a backup cut off between its two files;
        // what else its saves left is of no use.
        m_pBackup->RemoveLeftovers();
        // eERR_PRESET_NUM_EMPTY means nothing is stored and is not logged; any other error is.
        // Either way the register is dropped and reported absent.
        if (eError == eERR_OK)
            return eBackupMemory::Present;
        if (eError != eERR_PRESET_NUM_EMPTY)
            ErrorPrintf("Backup memory unreadable (%d)", static_cast<int>(eError));
        m_pBackup.reset();
        return eBackupMemory::Absent;
    }
    eSysErrors RecallBackupMemory() override
    {
        // With no open register the result is eERR_PRESET_NUM_EMPTY.
        return m_pBackup ? static_cast<eSysErrors>(m_pBackup->ProcessDataBackupRestore()) : eERR_PRESET_NUM_EMPTY;
    }
    eSysErrors DeleteBackupMemory() override
    {
        if (!m_pBackup)
            return eERR_PRESET_NUM_EMPTY;
        // On the disk before the restore counts as done: a backup that came
        // back would be restored again over what was done since.
        if (!m_pBackup->Delete())
        {
            ErrorPrintf("Backup memory: restored, but its files could not be removed for good");
            return eERR_FAILED;
        }
        return eERR_OK;
    }
    void ReleaseBackupMemory() override { m_pBackup.reset(); }
    bool HasMemoryManager() override { return FindPresetMgr() != nullptr; }
    bool GetMemoryProcessingInProgress() override
    {
        PresetMgr* pPresets = FindPresetMgr();
        return pPresets && pPresets->GetProcessDataInProgress();
    }

private:
    std::unique_ptr<Preset> m_pBackup;
};

StartupMemory g_startupMemory;
BackupMemory g_backupMemory;
} // namespace

int BackupFrameSettings()
{
    Frame* pFrame = Frame::pInstance.load();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    // The system save runs first; the register is then stored from the live frame settings and
    // status.
    pFrame->DoSysSaveAll();
    eSysErrors eError = eERR_OK;
    Preset backup(kBackupMemoryNumber, pFrame->GetFrameSettings(), pFrame->GetFrameStatus(), eStore, &eError, true);
    backup.setDescription("Internal use only (Backup Restore Preset)", false);
    return backup.ProcessDataBackupRestore();
}

int BackupDone()
{
    Frame* pFrame = Frame::pInstance.load();
    eSysErrors eError = eERR_OK;
    // A missing frame is allowed here: the register is only opened to reach its files.
    Preset backup(kBackupMemoryNumber, pFrame ? pFrame->GetFrameSettings() : nullptr,
                  pFrame ? pFrame->GetFrameStatus() : nullptr, eRecall, &eError, true);
    // Leftovers are removed even when the delete fails; only the delete decides the result.
    const bool bRemoved = backup.Delete();
    backup.RemoveLeftovers();
    if (!bRemoved)
    {
        ErrorPrintf("Backup memory: its files could not be removed for good");
        return eERR_FAILED;
    }
    return eERR_OK;
}

void InstallMemoryServices()
{
    // RemoveMemoryServices clears these in the reverse order.
    GetFrameServices().SetStartupMemory(&g_startupMemory);
    GetFrameServices().SetSavedStore(eSavedStore::CustomMap, getCustomMaps());
    GetFrameServices().SetSavedStore(eSavedStore::ShotBox, GetShotBoxVars());
    SetBackupMemoryHooks(&g_backupMemory);
}

void RemoveMemoryServices()
{
    SetBackupMemoryHooks(nullptr);
    GetFrameServices().SetSavedStore(eSavedStore::ShotBox, nullptr);
    GetFrameServices().SetSavedStore(eSavedStore::CustomMap, nullptr);
    GetFrameServices().SetStartupMemory(nullptr);
}
