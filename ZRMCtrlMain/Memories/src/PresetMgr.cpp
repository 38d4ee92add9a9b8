/*
 * Keeps the table of memory registers, numbered 0 to kLastPresetNumber, and the one active preset
 * that a store or recall works on. Each entry is a shared Preset handle that is read and swapped
 * under m_MutexPtr. Whole operations are serialised by the operation lock, which also holds back
 * raised events until it is released. LoadData fills the table once from a listing of the MEM
 * folder; registers without files are only marked, and Slot builds them on first use. A change to
 * a stored register builds a fresh Preset and publishes it in place of the old one, so a caller
 * still holding the old handle keeps a consistent object. SetActiveMode chooses the active preset,
 * the SetActive* calls edit it, and ProcessDataActive runs it and then refreshes the register or
 * tells the menu.
 */
#include "memories/PresetMgr.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameSubject.h"
#include "memories/CustomTranslator.h"
#include "memories/MemoryServices.h"
#include "memories/ProcessWide.h"
#include "memories/BusTranslator.h"
#include "memories/Preset.h"
#include "NonVolatileStorage/NVMgr.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"
#include "xml/FrameXMLData.h"
#include "xml/RangeRefusals.h"
#include "xml/SafeSave.h"
#include "xml/XMLDataPugi.h"

#include <pugixml.hpp>
#include "touchscreen/GuiControl.h"

#include <dirent.h>

namespace
{
// Bound for the aux loops: when every output is meant, ReportAux walks outputs 0 to kAuxOutputs -
// 1.
constexpr int kAuxOutputs = kMemAuxOutputs;

// Registers run from 0 to kLastPresetNumber inclusive. A negative number cast to unsigned becomes
// huge, so it is refused here too.
bool IsRegister(unsigned int uiMemoryNum)
{
    return uiMemoryNum <= kLastPresetNumber;
}

// Set while the processing thread runs ProcessDataActive.
class InProgress
{
public:
    // The constructor sets the flag and the destructor clears it, so every early return in
    // ProcessDataActive still clears it.
    explicit InProgress(std::atomic<bool>& flag) : m_flag(flag) { m_flag.store(true); }
    ~InProgress() { m_flag.store(false); }
    // Copying is deleted so that only one object clears the flag.
    InProgress(const InProgress&) = delete;
    InProgress& operator=(const InProgress&) = delete;

private:
    // Held by reference, so the flag must outlive this object.
    std::atomic<bool>& m_flag;
};

// The operation lock, which also holds the changes raised under it until it
// is released: the manager's notices reach their observers (the memory
// keypad, whose state lock comes above this one) with it released.
using OperationLock = EventHoldingLock<GenericMUTEX>;
} // namespace

PresetMgr::PresetMgr() = default;

PresetMgr::~PresetMgr()
{
    // Takes the operation lock before the mutex, in the same order as the other methods, so the
    // table is torn down only after any running operation has finished.
    OperationLock operation(m_OperationLock);
    std::lock_guard<std::mutex> guard(m_MutexPtr);
    // Only the table's handles are dropped; a Preset that a caller still holds lives on until that
    // caller's handle goes.
    for (Handle& p : m_pPreset)
        p.reset();
    m_pActivePreset.reset();
}

// --- the table ------------------------------------------------------------------------------------------

PresetMgr::Handle PresetMgr::Slot(unsigned int uiMemoryNum) const
{
    // An out-of-range number yields null, and every query built on Slot turns that into 0, false
    // or an empty string.
    if (!IsRegister(uiMemoryNum))
        return nullptr;
    // The mutex is held across the lazy build, so two callers cannot both build the same register.
    std::lock_guard<std::mutex> guard(m_MutexPtr);
    Handle& p = m_pPreset[uiMemoryNum];
    // A register marked by PublishNoFiles is built here on first use with the NoFiles constructor
    // and the stored folder. Clearing the mark makes later calls return that same object. For
    // example, if the folder listing found no file for register 5, the first Slot(5) builds it and
    // the next Slot(5) returns it.
    if (!p && m_bNoFiles[uiMemoryNum])
    {
        // Without a frame, null settings and status are passed to the Preset.
        Frame* pFrame = Frame::pInstance.load();
        p = std::make_shared<Preset>(Preset::NoFiles{}, static_cast<UINT16>(uiMemoryNum), m_memFolder,
                                     pFrame ? pFrame->GetFrameSettings() : nullptr,
                                     pFrame ? pFrame->GetFrameStatus() : nullptr);
        m_bNoFiles[uiMemoryNum] = false;
    }
    // Returns a copy of the handle, so the preset stays alive even if Publish replaces the entry
    // meanwhile.
    return p;
}

PresetMgr::Handle PresetMgr::Active() const
{
    // The handle is copied under the mutex; callers then use the preset without holding it.
    std::lock_guard<std::mutex> guard(m_MutexPtr);
    return m_pActivePreset;
}

void PresetMgr::Publish(unsigned int uiMemoryNum, Handle pPreset)
{
    Handle pOld;
    {
        std::lock_guard<std::mutex> guard(m_MutexPtr);
        // Swaps in the new register and keeps the old one in pOld until the function ends.
        pOld = std::exchange(m_pPreset[uiMemoryNum], std::move(pPreset));
        // Clears the no-files mark, so Slot never rebuilds over a published register.
        m_bNoFiles[uiMemoryNum] = false;
    }
    // The old register goes with its last handle, outside the mutex.
}

// Drops the register and marks it to be built lazily by Slot, with no file reads now.
void PresetMgr::PublishNoFiles(unsigned int uiMemoryNum)
{
    Handle pOld;
    {
        std::lock_guard<std::mutex> guard(m_MutexPtr);
        pOld = std::exchange(m_pPreset[uiMemoryNum], nullptr);
        m_bNoFiles[uiMemoryNum] = true;
    }
}

PresetMgr::Handle PresetMgr::Build(unsigned int uiMemoryNum, tag_eMemoryStoreRecall eMode,
                                   eSysErrors* pError) const
{
    // The frame may be absent; Preset then gets null settings and status. Errors from the build go
    // to pError.
    Frame* pFrame = Frame::pInstance.load();
    return std::make_shared<Preset>(static_cast<UINT16>(uiMemoryNum), pFrame ? pFrame->GetFrameSettings() : nullptr,
                                    pFrame ? pFrame->GetFrameStatus() : nullptr, eMode, pError);
}

PresetMgr::Handle PresetMgr::BuildSlot(unsigned int uiMemoryNum, eSysErrors* pError) const
{
    // make_shared throws rather than returning null, so p is used without a check.
    Handle p = Build(uiMemoryNum, eRecall, pError);
    // Table entries are built in recall mode and then have ReleaseFramePart called; only the
    // active preset is built without that call.
    p->ReleaseFramePart();
    return p;
}

void PresetMgr::LoadData()
{
    OperationLock operation(m_OperationLock);
    // The same folder path is stored below for Slot's lazy builds and is reused by DeleteNV.
    const std::string memFolder = JoinPath(GetFilePath(), "MEM");
    // Most registers hold no memory: one listing of the folder tells which
    // have a file, and only those are built from their files and told to
    // the menu (a register without files tells it nothing at start-up).
    // Where the folder cannot be made or read, each register looks for
    // itself, as a store does.
    std::vector<bool> withFiles;
    std::string why;
    // If the folder cannot be made or listed, every register is treated as having files, so none
    // is skipped by mistake.
    if (!CreateFolder(memFolder, &why) || !ListRegistersWithFiles(memFolder, withFiles))
        withFiles.assign(kLastPresetNumber + 1, true);
    {
        std::lock_guard<std::mutex> guard(m_MutexPtr);
        // Stored before any PublishNoFiles below, since Slot reads m_memFolder when it builds a
        // marked register.
        m_memFolder = memFolder;
    }
    for (unsigned int n = 0; n <= kLastPresetNumber; ++n)
    {
        if (!withFiles[n])
        {
            PublishNoFiles(n);
            continue;
        }
        eSysErrors eError = eERR_OK;
        // The register is published whatever eError reports; its Exist() then tells whether the
        // load found a memory.
        Publish(n, BuildSlot(n, &eError));
        // Passing false means only registers that exist are sent to the menu.
        UpdateGUI(n, false);
    }
    // What a store cut off by a power failure left beside the memories, once
    // the loads above have completed the stores cut off between their files.
    RemoveLeftoverTemporaries(memFolder, true);
    // The translator gets the same per-register file map that decided which registers were built.
    GetCustomTranslator()->initMemoryLocations(&withFiles);
}

bool PresetMgr::ListRegistersWithFiles(const std::string& memFolder, std::vector<bool>& withFiles)
{
    // Every register starts as having no files; only names that match below set an entry.
    withFiles.assign(kLastPresetNumber + 1, false);
    // readdir: the entries' names alone, without a path built for each.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(memFolder.c_str()), &::closedir);
    if (!folder)
        return false;
    // readdir returns null both at the end and on an error, and sets errno only on an error, so
    // errno is cleared first and checked after the loop.
    errno = 0;
    while (const dirent* pEntry = ::readdir(folder.get()))
    {
        // Exactly a register's "MEMFrame<n>.txt" or "MEMCtrl<n>.txt".
        std::string_view rest(pEntry->d_name);
        if (rest.substr(0, 8) == "MEMFrame")
            rest.remove_prefix(8);
        else if (rest.substr(0, 7) == "MEMCtrl")
            rest.remove_prefix(7);
        else
            continue;
        // Parses the number after the prefix. With no digits, from_chars reports an error and
        // leaves end at the start, and an overflow reports result_out_of_range; either way the
        // name is rejected.
        unsigned int n = 0;
        const auto [end, err] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        const auto digits = static_cast<std::size_t>(end - rest.data());
        // The digit count must equal the plain decimal width of n, which rules out leading zeros.
        // For example, "MEMFrame12.txt" gives n 12 with 2 digits against a width of 2 and is
        // accepted, while "MEMFrame007.txt" gives n 7 with 3 digits against a width of 1 and is
        // skipped.
        const std::size_t canonical = n >= 1000 ? 4 : n >= 100 ? 3 : n >= 10 ? 2 : 1;
        if (err == std::errc() && n <= kLastPresetNumber && rest.substr(digits) == ".txt" && digits == canonical)
            withFiles[n] = true;
    }
    // False only when readdir stopped on an error; the caller then treats every register as having
    // files.
    return errno == 0;
}

// --- mode, number and processing ---------------------------------------------------------------------

int PresetMgr::SetActiveMode(tag_eMemoryStoreRecall eMode, int iMemoryNum, bool bIgnoreNewNumberCheck)
{
    OperationLock operation(m_OperationLock);
    Frame* pFrame = Frame::pInstance.load();
    bool bModeChanged = false;
    bool bNumberChanged = false;
    {
        std::lock_guard<std::mutex> guard(m_MutexPtr);
        // The same mode and number change nothing unless bIgnoreNewNumberCheck is set. A missing
        // frame also returns OK here, before the new mode is recorded.
        if ((eMode == m_eCurrentMode && iMemoryNum == m_iMemoryNum && !bIgnoreNewNumberCheck) || !pFrame)
            return eERR_OK;
        bModeChanged = eMode != m_eCurrentMode;
        m_eCurrentMode = eMode;
        // With bIgnoreNewNumberCheck the number counts as changed, so the number report is sent
        // again.
        bNumberChanged = iMemoryNum != m_iMemoryNum || bIgnoreNewNumberCheck;
        m_iMemoryNum = iMemoryNum;
    }
    // The mode and number are already recorded when this check fails.
    if (!pFrame->GetFrameSettings())
        return eERR_POINTER_INVALID;

    int iResult = eERR_OK;
    // A store may target register 0 to kLastPresetNumber. The new store preset copies its enables
    // from whatever preset was active, so the choices carry over to it.
    if (eMode == eStore && iMemoryNum >= 0 && iMemoryNum <= static_cast<int>(kLastPresetNumber))
    {
        eSysErrors eError = eERR_OK;
        Handle pNew = Build(static_cast<unsigned int>(iMemoryNum), eStore, &eError);
        if (Handle pOld = Active())
        {
            DebugPrintf("PresetMgr::SetActiveMode(): m_pActivePreset != NULL, exists: %d", pOld->Exist() ? 1 : 0);
            pNew->CopyEnables(pOld.get());
        }
        else
        {
            DebugPrintf("PresetMgr::SetActiveMode(): m_pActivePreset == NULL");
        }
        Handle pOld;
        {
            std::lock_guard<std::mutex> guard(m_MutexPtr);
            // The previous active preset goes with pOld after the mutex is released.
            pOld = std::exchange(m_pActivePreset, std::move(pNew));
        }
        iResult = eError;
    }
    else
    {
        Handle pOld;
        {
            std::lock_guard<std::mutex> guard(m_MutexPtr);
            pOld = std::exchange(m_pActivePreset, nullptr);
        }
        // A recall needs register 1 or above and a register that exists. For example, recall 0
        // leaves no active preset and returns OK, while a recall of an empty register returns
        // eERR_NOT_FOUND.
        if (eMode == eRecall && iMemoryNum >= 1 && iMemoryNum <= static_cast<int>(kLastPresetNumber))
        {
            if (Exist(static_cast<unsigned int>(iMemoryNum)))
            {
                eSysErrors eError = eERR_OK;
                Handle pNew = Build(static_cast<unsigned int>(iMemoryNum), eRecall, &eError);
                std::lock_guard<std::mutex> guard(m_MutexPtr);
                m_pActivePreset = std::move(pNew);
                iResult = eError;
            }
            else
            {
                iResult = eERR_NOT_FOUND;
            }
        }
    }

    // Reports go out only on success, the mode report before the number report.
    if (iResult >= 0)
    {
        if (bModeChanged)
            Report(*pFrame, eReport::Mode, eMode);
        if (bNumberChanged)
            Report(*pFrame, eReport::Number, iMemoryNum);
    }
    return iResult;
}

void PresetMgr::Report(Frame& frame, eReport eKind, int iValue)
{
    if (eKind == eReport::Mode)
    {
        // Each mode report increments uiReports, so a reader of GetReportedMode can tell a fresh
        // report even when the mode is the same as before.
        std::lock_guard<std::mutex> guard(m_MutexPtr);
        m_reportedMode = {static_cast<tag_eMemoryStoreRecall>(iValue), m_reportedMode.uiReports + 1};
    }
    // The report is keyed by kind and value; OwnModeReport and OwnNumberReport ask
    // m_reportsOnTheirWay whether a report with that key is on its way.
    m_reportsOnTheirWay.Send({eKind, iValue},
                             [&]
                             {
                                 return eKind == eReport::Mode
                                            ? frame.SetMemoryMode(static_cast<tag_eMemoryStoreRecall>(iValue))
                                            : frame.SetMemoryNumSelected(iValue);
                             });
}

bool PresetMgr::OwnModeReport(int iMode) const
{
    return m_reportsOnTheirWay.OnItsWay({eReport::Mode, iMode});
}

bool PresetMgr::OwnNumberReport(int iNumber) const
{
    return m_reportsOnTheirWay.OnItsWay({eReport::Number, iNumber});
}

PresetMgr::ModeReport PresetMgr::GetReportedMode() const
{
    std::lock_guard<std::mutex> guard(m_MutexPtr);
    return m_reportedMode;
}

tag_eMemoryStoreRecall PresetMgr::GetActiveMode() const
{
    std::lock_guard<std::mutex> guard(m_MutexPtr);
    return m_eCurrentMode;
}

int PresetMgr::GetActiveMemoryNum() const
{
    std::lock_guard<std::mutex> guard(m_MutexPtr);
    return m_iMemoryNum;
}

int PresetMgr::ProcessDataActive()
{
    OperationLock operation(m_OperationLock);
    // m_bProcessDataInProgress stays set until this function returns by any path.
    InProgress busy(m_bProcessDataInProgress);
    Handle pActive = Active();
    if (!pActive)
    {
        DebugPrintf("PresetMgr::ProcessDataActive(): No active preset");
        return eERR_POINTER_INVALID;
    }
    const unsigned int uiNumber = pActive->GetMemoryNum();
    const bool bStore = pActive->getType() == eStore;
    // The lock is read from the table's register, not from the active preset, and refuses only a
    // store; a recall of a locked register still runs.
    if (bStore && getLock(uiNumber))
    {
        if (IGuiControlInterface* pGui = GetGUIControl())
            pGui->ShowMessage("Memory Register locked. Stored failed", "Error: Store failed", MessageSeverity::Error);
        return eERR_NOT_APPLICABLE;
    }
    const int iResult = pActive->ProcessData();
    if (bStore)
    {
        // The register shows what its files hold, whatever the store reports:
        // a store that failed may have put its pair in place (only the last
        // folder sync failed) or half of it (the load completes it).
        RefreshPresetInfoAfterStoreInternal(uiNumber);
    }
    else if (iResult >= 0 && Exist(uiNumber))
    {
        if (MemoryMenuIF* pMenu = GetMemoryMenu())
            pMenu->SendMemoryRecallPerformed(uiNumber);
    }
    return iResult;
}

// --- the active register's choices ---------------------------------------------------------------------

template <class Set>
int PresetMgr::ChangeActive(Set set)
{
    // Runs set on the active preset under the operation lock and gives it the frame pointer, which
    // may be null. Returns eERR_POINTER_INVALID when nothing is active.
    OperationLock operation(m_OperationLock);
    Handle pActive = Active();
    if (!pActive)
        return eERR_POINTER_INVALID;
    return set(*pActive, Frame::pInstance.load());
}

int PresetMgr::SetActiveFMEEnables(tag_ePresetFMEEnables eFME, unsigned int uiInstance, bool bMode)
{
    // The preset takes the choice first; the frame model mirrors it only when the preset accepted
    // it and a frame exists. The setters below follow the same pattern.
    return ChangeActive([&](Preset& active, Frame* pFrame) {
        const int iResult = active.SetFMEEnables(eFME, static_cast<int>(uiInstance), bMode);
        if (iResult >= 0 && pFrame)
            pFrame->SetMemoryFMEModuleEnableMode(eFME, static_cast<unsigned char>(uiInstance), bMode);
        return iResult;
    });
}

int PresetMgr::SetActiveHMEEnables(tag_ePresetHMEEnables eHME, unsigned int uiInstance, bool bMode)
{
    return ChangeActive([&](Preset& active, Frame* pFrame) {
        const int iResult = active.SetHMEEnables(eHME, static_cast<int>(uiInstance), bMode);
        if (iResult >= 0 && pFrame)
            pFrame->SetMemoryHMEModuleEnableMode(eHME, static_cast<unsigned char>(uiInstance), bMode);
        return iResult;
    });
}

int PresetMgr::SetActiveCustEnables(tag_ePresetCustEnables eCust, bool bMode)
{
    return ChangeActive([&](Preset& active, Frame* pFrame) {
        const int iResult = active.SetCustEnables(eCust, bMode);
        if (iResult >= 0 && pFrame)
            pFrame->SetMemoryCustModuleEnableMode(eCust, bMode);
        return iResult;
    });
}

int PresetMgr::SetActiveStillEnables(tag_ePresetStillEnables eStill, bool bMode)
{
    return ChangeActive([&](Preset& active, Frame* pFrame) {
        const int iResult = active.SetStillEnables(eStill, bMode);
        if (iResult >= 0 && pFrame)
            pFrame->SetMemoryStillModuleEnableMode(eStill, bMode);
        return iResult;
    });
}

int PresetMgr::SetActiveSYSEnables(tag_ePresetSYSEnables eSYS, const std::string& qInstance, bool bMode)
{
    // The SYS and DVE setters take their instance as a string and pass it unchanged to both the
    // preset and the frame.
    return ChangeActive([&](Preset& active, Frame* pFrame) {
        const int iResult = active.SetSYSEnables(eSYS, qInstance, bMode);
        if (iResult >= 0 && pFrame)
            pFrame->SetMemorySYSModuleEnableMode(eSYS, qInstance, bMode);
        return iResult;
    });
}

int PresetMgr::SetActiveDVEEnables(tag_ePresetDVEEnables eDVE, const std::string& qInstance, bool bMode)
{
    return ChangeActive([&](Preset& active, Frame* pFrame) {
        const int iResult = active.SetDVEEnables(eDVE, qInstance, bMode);
        if (iResult >= 0 && pFrame)
            pFrame->SetMemoryDVEModuleEnableMode(eDVE, qInstance, bMode);
        return iResult;
    });
}

// Tells the frame model whether the aux enable of one output, or of each of
// the 30 for output 255, is now chosen.
int PresetMgr::ReportAux(bool bSource, unsigned int uiInstance, const Preset& active)
{
    Frame* pFrame = Frame::pInstance.load();
    if (!pFrame)
        return eERR_OK;
    // For example, instance 3 reports output 3 only, while kAllAuxOutputs reports outputs 0 to
    // kAuxOutputs - 1.
    const int iFirst = uiInstance == kAllAuxOutputs ? 0 : static_cast<int>(uiInstance);
    const int iLast = uiInstance == kAllAuxOutputs ? kAuxOutputs - 1 : static_cast<int>(uiInstance);
    for (int n = iFirst; n <= iLast; ++n)
    {
        const auto uiAux = static_cast<unsigned char>(n);
        if (bSource)
            pFrame->SetMemoryAUXSrcModuleEnableMode(uiAux, active.GetAUXSrcEnables(n) == eMEM_FUNC_ENABLED);
        else
            pFrame->SetMemoryAUXRateModuleEnableMode(uiAux, active.GetAUXRateEnables(n) == eMEM_FUNC_ENABLED);
    }
    return eERR_OK;
}

int PresetMgr::SetActiveAUXSrcEnables(unsigned int uiInstance, bool bMode)
{
    return ChangeActive([&](Preset& active, Frame*) {
        const int iResult = active.SetAUXSrcEnables(static_cast<int>(uiInstance), bMode, false, false);
        // An instance that is neither a valid output nor kAllAuxOutputs leaves the frame
        // untouched, even when the preset returns success.
        if (iResult >= 0 && (uiInstance < kAuxOutputs || uiInstance == kAllAuxOutputs))
            ReportAux(true, uiInstance, active);
        return iResult;
    });
}

int PresetMgr::SetActiveAUXRateEnables(unsigned int uiInstance, bool bMode)
{
    return ChangeActive([&](Preset& active, Frame*) {
        const int iResult = active.SetAUXRateEnables(static_cast<int>(uiInstance), bMode, false, false);
        if (iResult >= 0 && (uiInstance < kAuxOutputs || uiInstance == kAllAuxOutputs))
            ReportAux(false, uiInstance, active);
        return iResult;
    });
}

int PresetMgr::EnableAllActive()
{
    // Each setter takes the operation lock on its own, so another operation can run between two of
    // these calls. Their results are ignored and OK is always returned.
    SetActiveFMEEnables(FME_ENABLE_ALL, 0, true);
    SetActiveFMEEnables(FME_ENABLE_ALL, 1, true);
    SetActiveHMEEnables(HME_ENABLE_ALL, 0, true);
    SetActiveAUXSrcEnables(kAllAuxOutputs, true);
    SetActiveAUXRateEnables(kAllAuxOutputs, true);
    SetActiveSYSEnables(SYS_ENABLE_ALL, "255", true);
    SetActiveDVEEnables(DVE_ENABLE_ALL, "255", true);
    SetActiveCustEnables(CUST_ENABLE_ALL, true);
    SetActiveStillEnables(STILL_ENABLE_ALL, true);
    return eERR_OK;
}

int PresetMgr::DisableAllActive()
{
    SetActiveFMEEnables(FME_ENABLE_ALL, 0, false);
    SetActiveFMEEnables(FME_ENABLE_ALL, 1, false);
    SetActiveHMEEnables(HME_ENABLE_ALL, 0, false);
    SetActiveAUXSrcEnables(kAllAuxOutputs, false);
    SetActiveAUXRateEnables(kAllAuxOutputs, false);
    SetActiveSYSEnables(SYS_ENABLE_ALL, "255", false);
    SetActiveDVEEnables(DVE_ENABLE_ALL, "255", false);
    SetActiveCustEnables(CUST_ENABLE_ALL, false);
    SetActiveStillEnables(STILL_ENABLE_ALL, false);
    return eERR_OK;
}

int PresetMgr::HandleAUXCardStateChange()
{
    // The active register's choices change as under ChangeActive: a store
    // or a choice made on another thread must not meet this one.
    OperationLock operation(m_OperationLock);
    Handle pActive = Active();
    // Acts only in store mode with an active preset. A card change reports both source and rate
    // enables.
    if (GetActiveMode() != eStore || !pActive)
        return eERR_OK;
    pActive->HandleAUXCardOrMixerStateChange();
    ReportAux(true, kAllAuxOutputs, *pActive);
    ReportAux(false, kAllAuxOutputs, *pActive);
    return eERR_OK;
}

int PresetMgr::HandleAUXMixerStateChange()
{
    // The active register's choices change as under ChangeActive: a store
    // or a choice made on another thread must not meet this one.
    OperationLock operation(m_OperationLock);
    Handle pActive = Active();
    if (GetActiveMode() != eStore || !pActive)
        return eERR_OK;
    pActive->HandleAUXCardOrMixerStateChange();
    // A mixer change reports only the rate enables.
    ReportAux(false, kAllAuxOutputs, *pActive);
    return eERR_OK;
}

int PresetMgr::SetActiveLock(bool bMode)
{
    return ChangeActive([&](Preset& active, Frame*) {
        // Only the active preset changes, with false as the second argument; setLock on a stored
        // register passes true.
        active.setLock(bMode, false);
        return static_cast<int>(eERR_OK);
    });
}

int PresetMgr::SetActiveDescription(const std::string& qText)
{
    return ChangeActive([&](Preset& active, Frame*) {
        active.setDescription(qText, false);
        return static_cast<int>(eERR_OK);
    });
}

// --- stored registers ------------------------------------------------------------------------------------------

template <class Change>
void PresetMgr::Rewrite(unsigned int uiMemoryNum, Change change)
{
    // Only a register that exists is rewritten. The fresh Preset is built from the files, changed,
    // then published, so holders of the old handle see no change. Callers hold the operation lock.
    Handle pOld = Slot(uiMemoryNum);
    if (!pOld || !pOld->Exist())
        return;
    eSysErrors eError = eERR_OK;
    Handle pNew = BuildSlot(uiMemoryNum, &eError);
    change(*pNew);
    Publish(uiMemoryNum, std::move(pNew));
}

void PresetMgr::setLock(unsigned int uiMemoryNum, bool bMode)
{
    OperationLock operation(m_OperationLock);
    Handle pOld = Slot(uiMemoryNum);
    if (!pOld || !pOld->Exist())
        return;
    Rewrite(uiMemoryNum, [bMode](Preset& p) { p.setLock(bMode, true); });
    Handle pActive = Active();
    // When the active preset is this register's number, it gets the same lock with false, so the
    // next store sees the lock too.
    if (pActive && static_cast<int>(uiMemoryNum) == GetActiveMemoryNum())
        pActive->setLock(bMode, false);
}

void PresetMgr::setDescription(unsigned int uiMemoryNum, const std::string& qText)
{
    OperationLock operation(m_OperationLock);
    Rewrite(uiMemoryNum, [&qText](Preset& p) { p.setDescription(qText, true); });
}

void PresetMgr::setKeyAssign(unsigned int uiMemoryNum, int iFNum)
{
    if (!IsRegister(uiMemoryNum))
        return;
    OperationLock operation(m_OperationLock);
    // A key number belongs to at most one register. For example, if register 4 holds key 2 and key
    // 2 is now given to register 7, register 4 is set to 0 and sent to the menu first, then
    // register 7 gets key 2. A key of 0 or below clears no other register.
    if (iFNum > 0)
        for (unsigned int n = 0; n <= kLastPresetNumber; ++n)
        {
            if (n == uiMemoryNum || getKeyAssign(n) != iFNum)
                continue;
            Rewrite(n, [](Preset& p) { p.setKeyAssign(0, true); });
            UpdateGUI(n, true);
        }
    Rewrite(uiMemoryNum, [iFNum](Preset& p) { p.setKeyAssign(iFNum, true); });
    // Rewrite skips a register that does not exist, but the forced update still sends that
    // register to the menu.
    UpdateGUI(uiMemoryNum, true);
}

int PresetMgr::getKeyAssign(unsigned int uiMemoryNum) const
{
    // Slot may build the register here on first use, so even plain getters can do that work.
    Handle p = Slot(uiMemoryNum);
    return p ? p->getKeyAssign() : 0;
}

bool PresetMgr::getLock(unsigned int uiMemoryNum) const
{
    Handle p = Slot(uiMemoryNum);
    return p && p->getLock();
}

std::string PresetMgr::getDescription(unsigned int uiMemoryNum) const
{
    Handle p = Slot(uiMemoryNum);
    return p ? p->getDescription() : std::string();
}

int PresetMgr::getMemoryWithKeyAssign(int iFNum) const
{
    // Returns the lowest-numbered register with that key, or -1. With iFNum 0, any register whose
    // key reads 0 matches.
    for (unsigned int n = 0; n <= kLastPresetNumber; ++n)
        if (getKeyAssign(n) == iFNum)
            return static_cast<int>(n);
    return -1;
}

std::shared_ptr<const Preset> PresetMgr::GetPreset(unsigned int uiMemoryNum) const
{
    // The same handle as the table's, seen as const.
    return Slot(uiMemoryNum);
}

bool PresetMgr::Exist(unsigned int uiMemoryNum) const
{
    Handle p = Slot(uiMemoryNum);
    return p && p->Exist();
}

bool PresetMgr::ActiveExist() const
{
    Handle p = Active();
    return p && p->Exist();
}

void PresetMgr::UpdateGUI(unsigned int uiMemoryNum, bool bForceSendAll)
{
    MemoryMenuIF* pMenu = GetMemoryMenu();
    Handle p = Slot(uiMemoryNum);
    if (!pMenu || !p)
        return;
    const bool bExists = p->Exist();
    // A register that does not exist is sent only when forced, which is how a delete or a failed
    // store clears it in the menu.
    if (!bExists && !bForceSendAll)
        return;
    // Availability, lock, key and description go first, then each section's enables: FME instances
    // 0 and 1, HME instance 0, then the rest.
    pMenu->SendMemoryAvailLockName(uiMemoryNum, bExists, p->getLock(), p->getKeyAssign(), p->getDescription());
    pMenu->SendMemoryFMEEnables(uiMemoryNum, 0);
    pMenu->SendMemoryFMEEnables(uiMemoryNum, 1);
    pMenu->SendMemoryHMEEnables(uiMemoryNum, 0);
    pMenu->SendMemoryAUXEnables(uiMemoryNum);
    pMenu->SendMemorySYSEnables(uiMemoryNum);
    pMenu->SendMemoryDVEEnables(uiMemoryNum);
    pMenu->SendMemoryCustEnables(uiMemoryNum);
    pMenu->SendMemoryStillEnables(uiMemoryNum);
}

int PresetMgr::RefreshPresetInfoAfterStore(unsigned int uiPresetNum)
{
    OperationLock operation(m_OperationLock);
    // Callers that already hold the operation lock, such as ProcessDataActive and
    // StoreUploadedPart, call the internal version directly.
    return RefreshPresetInfoAfterStoreInternal(uiPresetNum);
}

bool IsMemoryPartDocument(const std::string& text, bool bCtrlPart, std::string* pWhy)
{
    pugi::xml_document doc;
    // pWhy is optional here; on a parse failure it gets pugixml's description.
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed)
    {
        if (pWhy)
            *pWhy = parsed.description();
        return false;
    }
    int iElements = 0;
    // Only element nodes are counted at the top level, so declarations and comments do not count.
    // Exactly one element is allowed: CtrlMEM for the controller part, Frame for the frame part.
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element)
            ++iElements;
    if (iElements != 1 || std::strcmp(doc.document_element().name(), bCtrlPart ? "CtrlMEM" : "Frame") != 0)
    {
        if (pWhy)
            *pWhy = "not one element with the part's root";
        return false;
    }
    return true;
}

// Whether the memory's own reader takes every value of an uploaded part: a
// value it would replace by its default or drop for being out of its range
// refuses the upload. A frame part is read only where the frame's handler
// exists (without it no memory is recalled either).
static bool MemoryPartValuesInRange(const std::string& text, bool bCtrlPart, std::string* pWhy)
{
    // pWhy is written without a null check, so callers must pass a string.
    eSysErrors eParse = eERR_OK;
    FrameXMLData doc(text.c_str(), &eParse);
    if (eParse != eERR_OK)
    {
        *pWhy = "not readable";
        return false;
    }
    // refusals is never handed to the readers; its Count() is read after they run, so it gathers
    // what they refuse while it exists and must be made before them.
    RangeRefusalCount refusals;
    if (bCtrlPart)
    {
        CtrlMemSettings settings(GetBusTranslator(), GetTallyMemIF());
        Preset::ReadCtrlPart(doc, settings);
    }
    else
    {
        FrameSettings settings;
        // The frame settings start fully unset before the part is read into them.
        settings.UnSetAll();
        Preset::ReadFramePart(doc, settings);
    }
    if (refusals.Count() == 0)
        return true;
    *pWhy = std::to_string(refusals.Count()) + " value(s) out of range";
    return false;
}

int PresetMgr::StoreUploadedPart(unsigned int uiMemoryNum, bool bCtrlPart, const std::string& text)
{
    // The range is checked before the operation lock is taken.
    if (uiMemoryNum > kLastPresetNumber)
        return eERR_OUT_OF_RANGE;
    OperationLock operation(m_OperationLock);
    Handle pPreset = Slot(uiMemoryNum);
    if (!pPreset)
        return eERR_NOT_FOUND;
    std::string why;
    // The structure is checked first, then the values; both failures return the same code and are
    // logged with the reason.
    if (!IsMemoryPartDocument(text, bCtrlPart, &why) || !MemoryPartValuesInRange(text, bCtrlPart, &why))
    {
        ErrorPrintf("Memory %u: uploaded %s part refused (%s)", uiMemoryNum, bCtrlPart ? "controller" : "frame",
                    why.c_str());
        return eERR_CLASS_INSTANTIATE_FAILED;
    }
    const std::string path = bCtrlPart ? pPreset->GetCtrlFileName() : pPreset->GetFrameFileName();
    // The uploaded part makes a pair with the memory's other part as stored,
    // whatever store it came from, and is stored as the XML layer writes a
    // part: its stamp where the load reads it, or the upload is refused.
    std::string stored;
    // The stamp comes from the register's other part file; PairedUpload turns the text into the
    // stored form carrying that stamp.
    const char* szOther = bCtrlPart ? pPreset->GetFrameFileName() : pPreset->GetCtrlFileName();
    if (!Preset::PairedUpload(text, Preset::PairStampOf(szOther), &stored))
    {
        ErrorPrintf("Memory %u: uploaded %s part refused (its store stamp would not read back)", uiMemoryNum,
                    bCtrlPart ? "controller" : "frame");
        return eERR_CLASS_INSTANTIATE_FAILED;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!CreateFolder(folder, &why))
    {
        ErrorPrintf("Memory %u: cannot create %s: %s", uiMemoryNum, folder.c_str(), why.c_str());
        return eERR_FAILED;
    }
    // One path and its text, written through ReplaceFiles.
    const bool bWritten = ReplaceFiles({{path, stored}});
    // The register shows what its files hold, whatever the write did.
    RefreshPresetInfoAfterStoreInternal(uiMemoryNum);
    if (!bWritten)
    {
        ErrorPrintf("Memory %u: unable to write %s", uiMemoryNum, path.c_str());
        return eERR_FAILED;
    }
    return eERR_OK;
}

int PresetMgr::RefreshPresetInfoAfterStoreInternal(unsigned int uiPresetNum)
{
    // Builds the register again from its files and publishes it even when the build reports an
    // error. The menu and translator are told only when the build succeeded.
    if (!IsRegister(uiPresetNum))
        return eERR_OUT_OF_RANGE;
    eSysErrors eError = eERR_OK;
    Publish(uiPresetNum, BuildSlot(uiPresetNum, &eError));
    if (eError < 0)
        return eError;
    UpdateGUI(uiPresetNum, true);
    GetCustomTranslator()->HandleMemoryLocationChange(uiPresetNum, true);
    return eERR_OK;
}

void PresetMgr::Delete(unsigned int uiMemoryNum)
{
    OperationLock operation(m_OperationLock);
    Handle pOld = Slot(uiMemoryNum);
    if (!pOld)
        return;
    // Even when removal fails, the register is rebuilt from whatever remains and sent to the menu.
    if (!pOld->Delete())
        ErrorPrintf("Memory %u: its files could not be removed for good", uiMemoryNum);
    eSysErrors eError = eERR_OK;
    Publish(uiMemoryNum, BuildSlot(uiMemoryNum, &eError));
    UpdateGUI(uiMemoryNum, true);
    // The translator hears of the delete once the rebuilt register is published.
    GetCustomTranslator()->HandleMemoryLocationDelete(uiMemoryNum);
}

void PresetMgr::DeleteNV()
{
    OperationLock operation(m_OperationLock);
    // Every memory goes, and whatever a store cut off by a power failure left.
    RemoveLeftoverTemporaries(JoinPath(GetFilePath(), "MEM"), true);
    for (unsigned int n = 0; n <= kLastPresetNumber; ++n)
        Delete(n);
}

// --- section-enable queries -------------------------------------------------------------------------------------

#define PRESET_MGR_DEFINE_QUERIES(name, params, args)                                                              \
    int PresetMgr::Get##name##Enables(unsigned int uiMemoryNum, PRESET_MGR_UNPACK params) const                    \
    {                                                                                                              \
        Handle p = Slot(uiMemoryNum);                                                                              \
        return p ? p->Get##name##Enables args : 0;                                                                 \
    }                                                                                                              \
    bool PresetMgr::Get##name##EnablesEnabledFlag(unsigned int uiMemoryNum, PRESET_MGR_UNPACK params) const        \
    {                                                                                                              \
        Handle p = Slot(uiMemoryNum);                                                                              \
        return p && p->Get##name##EnablesEnabledFlag args;                                                         \
    }                                                                                                              \
    bool PresetMgr::Get##name##EnablesAvailFlag(unsigned int uiMemoryNum, PRESET_MGR_UNPACK params) const          \
    {                                                                                                              \
        Handle p = Slot(uiMemoryNum);                                                                              \
        return p && p->Get##name##EnablesAvailFlag args;                                                           \
    }                                                                                                              \
    bool PresetMgr::GetActive##name##EnablesEnabledFlag params const                                               \
    {                                                                                                              \
        Handle p = Active();                                                                                       \
        return p && p->Get##name##EnablesEnabledFlag args;                                                         \
    }                                                                                                              \
    bool PresetMgr::GetActive##name##EnablesAvailFlag params const                                                 \
    {                                                                                                              \
        Handle p = Active();                                                                                       \
        return p && p->Get##name##EnablesAvailFlag args;                                                           \
    }
// Expands once per section: the section's enables of a register (0 when it is missing), its
// enabled and available flags (false when missing), and the same two flags for the active preset.
PRESET_MGR_ENABLE_TABLES(PRESET_MGR_DEFINE_QUERIES)
#undef PRESET_MGR_DEFINE_QUERIES

// --- the process-wide manager -----------------------------------------------------------------------------------

namespace
{
ProcessWide<PresetMgr>& Instance()
{
    // Allocated on first use and never deleted, so the holder stays valid during static
    // destruction.
    static auto* const s_pInstance = new ProcessWide<PresetMgr>();
    return *s_pInstance;
}
} // namespace

// GetPresetMgr, FindPresetMgr and SetPresetMgr all forward to the one ProcessWide holder.
PresetMgr* GetPresetMgr()
{
    return Instance().Get();
}

PresetMgr* FindPresetMgr()
{
    return Instance().Find();
}

PresetMgr* SetPresetMgr(PresetMgr* p)
{
    return Instance().Install(p);
}
