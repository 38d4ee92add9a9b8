// The memory manager: the owner of the 1001 memory registers (0 to 1000),
// one per number for queries, and of the active register of the store or
// recall the operator is preparing (the memory panel and the touch-screen
// menu choose its sections before ENTER processes it). It reports mode,
// number and section choices to the controller's memory notifications
// through the frame object, the registers to the touch-screen menu, and
// appearing and disappearing memories to the custom button translator.
//
// Locks (frameobj/LockOrder.h):
//  - the operation lock, re-entrant, serialises the operations that change
//    registers (marked "operation" below) across the frame link. It stands
//    with the operation locks, below the memory keypad's state lock: its
//    callers hold at most the hardware mutex and that lock, and nothing
//    holding the model lock or a link's lock takes it. The notifications
//    raised under it are held until it is released, so their observers
//    (which call back into the manager) never run under it.
//  - "PresetMgr mutex" guards only the register table, the active register,
//    the mode and the number: a leaf, held for a copy of a handle.
// The registers are shared: a query takes a handle and reads it without any
// lock while a store, a delete or an upload replaces the register in the
// table; a register in the table is never changed in place (a change of its
// lock, key or description rewrites its file and puts a fresh register in
// its place). The active register is changed only under the operation lock
// by the memory panel and the menu, which the hardware mutex serialises.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/SysErrors.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/OnTheirWay.h"
#include "memories/Preset.h"
#include "platform/GenericMutex.h"

class Frame;

constexpr int kPresetRegisters = 1001;
constexpr unsigned int kLastPresetNumber = 1000;

// The section-enable queries, one row per table: its name, its parameters
// after the register number and their names (forwarded to Preset).
#define PRESET_MGR_ENABLE_TABLES(X)                                                                                \
    X(FME, (int eFME, unsigned int uiInstance), (eFME, static_cast<int>(uiInstance)))                             \
    X(HME, (int eHME, unsigned int uiInstance), (eHME, static_cast<int>(uiInstance)))                             \
    X(SYS, (int eSYS), (eSYS))                                                                                     \
    X(DVE, (int eDVE), (eDVE))                                                                                     \
    X(Cust, (int eCust), (eCust))                                                                                  \
    X(Still, (int eStill), (eStill))                                                                               \
    X(AUXSrc, (unsigned int uiInstance), (static_cast<int>(uiInstance)))                                           \
    X(AUXRate, (unsigned int uiInstance), (static_cast<int>(uiInstance)))

#define PRESET_MGR_UNPACK(...) __VA_ARGS__

class PresetMgr
{
public:
    PresetMgr();
    ~PresetMgr();
    PresetMgr(const PresetMgr&) = delete;
    PresetMgr& operator=(const PresetMgr&) = delete;

    // Operation: builds the 1001 registers from the store folder, tells the
    // menu of each, then lets the custom buttons rebuild their memory labels.
    void LoadData();

    // Operation: changes mode and number (store 0 to 1000 builds a new store
    // register that keeps the choices made so far; recall 1 to 1000 loads an
    // existing memory, -9993 for a missing one); reports a changed mode, then
    // a changed number, unless the result is negative. The mode and number
    // stay changed either way.
    int SetActiveMode(tag_eMemoryStoreRecall eMode, int iMemoryNum, bool bIgnoreNewNumberCheck);
    tag_eMemoryStoreRecall GetActiveMode() const;
    int GetActiveMemoryNum() const;

    // The reports on their way. A mode or number notice reaches the memory
    // keypad through the process's queue, possibly long after the change and
    // after later ones; the keypad shows what the manager reported from the
    // state here, when it next acts, and knows a notice that only reports a
    // change from one that asks for a change (the menu's number, a refresh).
    struct ModeReport
    {
        tag_eMemoryStoreRecall eMode = eNone; // the mode last reported
        unsigned int uiReports = 0;           // how many mode changes were reported in all
    };
    ModeReport GetReportedMode() const;
    // Whether a notice of that mode (number) is one of this manager's own
    // reports still on its way: each report is kept from before its notice
    // is raised until that notice has been handed to every observer.
    bool OwnModeReport(int iMode) const;
    bool OwnNumberReport(int iNumber) const;

    // Operation: stores or recalls the active register; -9989 without one,
    // -9998 (and the message) for a store into a locked register. After a
    // store, failed or not, the register is rebuilt from its files.
    int ProcessDataActive();
    // Whether ProcessDataActive runs now, on any thread; never waits.
    bool GetProcessDataInProgress() const { return m_bProcessDataInProgress.load(); }

    // Operation: a section choice of the active register, reported on
    // success; -9989 without an active register.
    int SetActiveFMEEnables(tag_ePresetFMEEnables eFME, unsigned int uiInstance, bool bMode);
    int SetActiveHMEEnables(tag_ePresetHMEEnables eHME, unsigned int uiInstance, bool bMode);
    int SetActiveCustEnables(tag_ePresetCustEnables eCust, bool bMode);
    int SetActiveStillEnables(tag_ePresetStillEnables eStill, bool bMode);
    int SetActiveSYSEnables(tag_ePresetSYSEnables eSYS, const std::string& qInstance, bool bMode);
    int SetActiveDVEEnables(tag_ePresetDVEEnables eDVE, const std::string& qInstance, bool bMode);
    // Aux output 0 to 29, or 255 for all 30.
    int SetActiveAUXSrcEnables(unsigned int uiInstance, bool bMode);
    int SetActiveAUXRateEnables(unsigned int uiInstance, bool bMode);
    // Every section on, resp. off, through the setters above; 0.
    int EnableAllActive();
    int DisableAllActive();
    // Store mode: the aux choices follow the aux cards and mixers now present.
    int HandleAUXCardStateChange();
    int HandleAUXMixerStateChange();

    // Operation: the active register's lock or description, not saved.
    int SetActiveLock(bool bMode);
    int SetActiveDescription(const std::string& qText);
    // Operation: the stored register's lock, description or key assignment,
    // saved; a key above 0 is taken from every other register holding it.
    void setLock(unsigned int uiMemoryNum, bool bMode);
    void setDescription(unsigned int uiMemoryNum, const std::string& qText);
    void setKeyAssign(unsigned int uiMemoryNum, int iFNum);
    // 0, false, empty above 1000.
    int getKeyAssign(unsigned int uiMemoryNum) const;
    bool getLock(unsigned int uiMemoryNum) const;
    std::string getDescription(unsigned int uiMemoryNum) const;
    // The lowest number whose key assignment is iFNum, else -1.
    int getMemoryWithKeyAssign(int iFNum) const;
    // A shared handle on the register (null above 1000 or before LoadData);
    // it stays valid while the table moves on.
    std::shared_ptr<const Preset> GetPreset(unsigned int uiMemoryNum) const;
    bool Exist(unsigned int uiMemoryNum) const;
    bool ActiveExist() const;

    // The register's state to the menu, when it exists or bForceSendAll.
    void UpdateGUI(unsigned int uiMemoryNum, bool bForceSendAll);
    // The register of that number rebuilt from its files (after a store, or
    // a remote upload): operation, resp. for a caller holding it already.
    int RefreshPresetInfoAfterStore(unsigned int uiPresetNum);
    // Operation: one file of a memory replaced by an uploaded document (the
    // controller part, root "CtrlMEM", or the frame part, root "Frame"),
    // then the register rebuilt. The text must be one well-formed document
    // with that root and no other top-level element; it replaces the file
    // through the safe save, so the old file stays whole on any failure. It
    // makes a pair with the other part as stored and is stored as the XML
    // layer writes a part, not byte for byte (Preset::PairedUpload).
    // -9994 above 1000, -9993 without a register, -7993 for a document
    // refused (also one whose stamp would not read back), -9999 when the
    // file cannot be written (the register is rebuilt from its files all
    // the same).
    int StoreUploadedPart(unsigned int uiMemoryNum, bool bCtrlPart, const std::string& text);
    int RefreshPresetInfoAfterStoreInternal(unsigned int uiPresetNum);
    // Operation: removes whichever of the memory's files exist, on the disk,
    // and empties its register (a failure is logged).
    void Delete(unsigned int uiMemoryNum);
    void DeleteNV();

    // Section enables of a register (0 or false above 1000) and of the active
    // register (false without one).
#define PRESET_MGR_DECLARE_QUERIES(name, params, args)                                                             \
    int Get##name##Enables(unsigned int uiMemoryNum, PRESET_MGR_UNPACK params) const;                              \
    bool Get##name##EnablesEnabledFlag(unsigned int uiMemoryNum, PRESET_MGR_UNPACK params) const;                  \
    bool Get##name##EnablesAvailFlag(unsigned int uiMemoryNum, PRESET_MGR_UNPACK params) const;                    \
    bool GetActive##name##EnablesEnabledFlag params const;                                                         \
    bool GetActive##name##EnablesAvailFlag params const;
    PRESET_MGR_ENABLE_TABLES(PRESET_MGR_DECLARE_QUERIES)
#undef PRESET_MGR_DECLARE_QUERIES

private:
    using Handle = std::shared_ptr<Preset>;
    Handle Slot(unsigned int uiMemoryNum) const;
    Handle Active() const;
    void Publish(unsigned int uiMemoryNum, Handle pPreset);
    // Empties the slot for a register without files, built on first use.
    void PublishNoFiles(unsigned int uiMemoryNum);
    // A fresh register of that number.
    Handle Build(unsigned int uiMemoryNum, tag_eMemoryStoreRecall eMode, eSysErrors* pError) const;
    // A recall register for the table (queries only: no frame part).
    Handle BuildSlot(unsigned int uiMemoryNum, eSysErrors* pError) const;
    // withFiles[n]: register n has a file of either part in the folder, from
    // one listing; false when the folder could not be read whole.
    static bool ListRegistersWithFiles(const std::string& memFolder, std::vector<bool>& withFiles);
    // Rewrites one stored value of register n by a fresh register that then
    // takes its place; change(register) makes and saves the change.
    template <class Change>
    void Rewrite(unsigned int uiMemoryNum, Change change);
    template <class Set>
    int ChangeActive(Set set);
    int ReportAux(bool bSource, unsigned int uiInstance, const Preset& active);
    enum class eReport
    {
        Mode,
        Number,
    };
    // Raises the report's notice, kept on its way meanwhile.
    void Report(Frame& frame, eReport eKind, int iValue);

    mutable GenericMUTEX m_OperationLock{"PresetMgr operation lock"};
    mutable std::mutex m_MutexPtr; // "PresetMgr mutex"
    // A register the load found no file of is built on its first use
    // (m_bNoFiles): most of the 1001 hold no memory and are never asked.
    mutable std::array<Handle, kPresetRegisters + 1> m_pPreset;
    mutable std::bitset<kPresetRegisters + 1> m_bNoFiles;
    std::string m_memFolder; // the "MEM" folder of the last load
    Handle m_pActivePreset;
    tag_eMemoryStoreRecall m_eCurrentMode = eNone;
    int m_iMemoryNum = 0;
    // The reports whose notices are on their way (guarded by itself).
    OnTheirWay<std::pair<eReport, int>> m_reportsOnTheirWay;
    // Under "PresetMgr mutex": the last mode reported.
    ModeReport m_reportedMode;
    std::atomic<bool> m_bProcessDataInProgress{false};
};

// Whether a text is one well-formed document whose only element at the top
// is the memory part's root ("CtrlMEM" for the controller part, "Frame" for
// the frame part); *pWhy (if given) says why not.
bool IsMemoryPartDocument(const std::string& text, bool bCtrlPart, std::string* pWhy = nullptr);

// The process-wide manager: the installed one, else one created on the
// first call.
PresetMgr* GetPresetMgr();
// The installed or created manager without creating one (null before).
PresetMgr* FindPresetMgr();
// Installs a manager (null: the next GetPresetMgr creates one); the previous.
PresetMgr* SetPresetMgr(PresetMgr* pPresets);
