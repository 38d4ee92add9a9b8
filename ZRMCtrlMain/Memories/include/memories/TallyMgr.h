// The tally manager: the 24 tally definitions (one per tally pin of the
// frame's system card), their evaluation against the panel's bus view, the
// menu's edits and "Tally.txt". The process-wide manager is reached through
// GetTallyMgr(); each memory's controller part owns a snapshot of its own
// (NewSnapshot), which only loads, saves and is copied from.
//
// Locks: "TallyMgr mutex" is a leaf (frameobj/LockOrder.h) and guards the
// definitions, the working copy of the buses, the published results and the
// file name. An evaluation copies the definitions and the working copy under
// it, refreshes and matches on its copy outside it, and publishes its results
// and the copy under it; nothing is sent and no other lock is taken while it
// is held. The pending flag is atomic.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ctrlmain/GenericMutex.h"
#include "frameobj/FrameServices.h"
#include "frameobj/FrameSubject.h"
#include "memories/MemoryServices.h"
#include "memories/TallyInfo.h"

class NVStoreFile;

using TallyMatchArray = std::array<eTallyMatchAction, kTallyOutputs>;

class TallyMgr : public FrameObserverInterface, public TallyMemIF, public TallyMgrIF, public SavedStoreIF
{
public:
    TallyMgr();
    ~TallyMgr() override;
    TallyMgr(const TallyMgr&) = delete;
    TallyMgr& operator=(const TallyMgr&) = delete;

    // Instance 0 with bLoadFromFile names "Tally.txt" in the store folder and
    // loads it; then evaluations run. This manager.
    TallyMgr* Initialize(bool bLoadFromFile);

    // Registers with the subjects whose changes can change a tally: of each
    // M/E bank the background preset and programme sources and keys 1 and 2,
    // of the half bank its background sources and the downstream key, the 75
    // source buckets, and the controller-side bus, half M/E and M/E handlers
    // (ctrlmain/CtrlHandler.h). Nothing without the frame object; a second
    // call adds nothing.
    void RegisterObservers();

    // --- evaluation ------------------------------------------------------------------------
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override;
    // Full evaluation; asks the main loop to send when a pin has a result.
    // The last refresh's result: 0, or -9989 without the controller core
    // (the evaluation then goes on with the working copy as it was).
    int UpdateAllTallyPins(bool bForceSend) override;
    // One definition; asks the main loop to send that pin alone.
    int UpdateSingleTallyPin(int iTallyOutIdx);
    // The diagnostics page: every definition against the buses, shown in the
    // menu, nothing sent to the frame. 0 without a menu.
    int UpdateDiagMenu();
    // The results the main loop sends (copies, taken whole).
    TallyMatchArray GetMatchResult() const;
    TallyMatchArray GetSingleMatchResult() const;
    bool IsUpdatePending() const { return m_bProcessFinishChunk.load(); }
    void SetUpdatePending() { m_bProcessFinishChunk = true; }

    // The rules of one definition on one watched bus index (0 to 35) after a
    // refresh of the working copy; outside the ranges TALLY_DONT_CARE.
    eTallyMatchAction MatchData(int iTallyOutIdx, int iOutBits);
    // The panel's bus view through the controller core; -9989 without one
    // (the copy is left as it was).
    static int GetPanelBusInfoIntoCurrentElementsArray(TallyWorkingCopy& copy);
    // The scan of one definition's watched indexes 0 to 35 on a refreshed
    // copy (which the nested-bank steps rewrite); eStart stands when none is
    // watched there.
    static eTallyMatchAction Evaluate(const TallyInfo& info, TallyWorkingCopy& copy, eTallyMatchAction eStart);

    // --- the menu's edits ----------------------------------------------------------------------
    int SetTallyXptInput(int iTallyOutputIdx, int iTallyXpt, ModuleType eModuleType, int iSlot, int iInput, int);
    int ClearTallyXptInput(int iTallyOutputIdx);
    int AddTallyOutput(int iTallyOutput, int iTallyArrayIndexToAdd, int iSlot, int iOutput);
    int ClearTallyOutput(int iTallyOutput, int iTallyIndexToClear, int iSlot, int iOutput);
    int SetTallyColor(int iTallyOutput, int iColor);
    int TallyInitGUI();
    int ValidateTallyInput();

    // --- reads ------------------------------------------------------------------------------------
    // A copy of definition n; null outside 0 to 23.
    std::unique_ptr<TallyInfo> GetTallyInfo(int n) const;
    UINT32 GetTallyColor(int n) const;
    UINT32 GetInputNumber(int n) const;
    SlotNumber GetSlotNumber(int n) const;
    CtrlBusElement GetTallyInput(int n) const;
    static int InRangeTallyIdx(int i) { return i >= 0 && i < kTallyOutputs ? eERR_OK : eERR_OUT_OF_RANGE; }
    static int InRangeTallyBitsIdx(int i)
    {
        return i >= 0 && i < TALLY_MAX_OUTPUTS_FOR_EACH_TALLY ? eERR_OK : eERR_OUT_OF_RANGE;
    }

    // --- memories and the store ------------------------------------------------------------------
    std::unique_ptr<TallyMemIF> NewSnapshot() const override;
    void SetAll() override;
    void UnSetAll() override;
    bool AnythingSet() const override;
    int SaveData(DataStorage* pDoc) const override;
    int LoadData(DataStorage* pDoc, bool bRecurse) override;
    // Takes every definition of another manager, then evaluates each pin.
    int CopyData(const TallyMemIF* pSrc) override;
    int VerifyData(DataStorage* pDoc) const { return pDoc ? eERR_OK : eERR_FAILED; }
    // "Tally.txt": a file that does not parse gives -7993 and is moved aside.
    int Load();
    int Save() override;
    int DeleteNV();
    std::string GetFileName() const;

    // Whether a send request may be made now (the frame object exists, the
    // main link is open); tests replace it.
    void SetSendGate(std::function<bool()> gate);

private:
    using Definitions = std::array<TallyInfo, kTallyOutputs>;
    Definitions CopyDefinitions() const;
    TallyWorkingCopy GetWorkingCopy() const;
    void KeepWorkingCopy(const TallyWorkingCopy& copy);
    static eTallyMatchAction MatchData(const TallyInfo& info, TallyWorkingCopy& copy, int b);
    static eTallyMatchAction EvaluateDiag(const TallyInfo& info, TallyWorkingCopy& copy);
    bool MayRequestSend() const;
    static void UpdateGUISourceInfo(const TallyInfo& info);

    int m_iInstanceNum = 0;
    mutable GenericMUTEX m_Mutex{"TallyMgr mutex"};
    std::atomic<bool> m_InitDone{false};
    std::array<std::unique_ptr<TallyInfo>, kTallyOutputs> m_TallyInfo;
    // The buses as the last refresh read them, with the nested-bank steps'
    // rewrites; a refresh without the controller core leaves it as it is.
    TallyWorkingCopy m_WorkingCopy;
    TallyMatchArray m_eMatch{};
    TallyMatchArray m_eSingleMatch{};
    std::string m_szFileName;
    std::unique_ptr<NVStoreFile> m_pFile;
    std::atomic<bool> m_bProcessFinishChunk{false};
    bool m_bDataSet = false;
    std::function<bool()> m_sendGate;
};

// Menu text "slot output" to a bus index; -9994 and index 1 when the text
// names none.
int ConvertDeviceToTallyIndex(const std::string& device, int* iTallyIdx);
// A bus index 0 to 35 to its menu text; "0 0" and -9994 otherwise.
int TranslateTallyOutputIdxToGUITallyOutputString(int TallyOutputIdx, std::string& rString);

// The process-wide manager: the installed one, else one made on the first call.
TallyMgr* GetTallyMgr();
TallyMgr* FindTallyMgr();
TallyMgr* SetTallyMgr(TallyMgr* p);

// Start-up, after the bus translator: the process-wide manager loads
// "Tally.txt" and becomes the frame registry's tally (chunk ends, the links'
// host), the save of everything's tally store and the memories' live tally.
// RemoveTallyServices takes those entries away again.
void StartTallyMgr();
void RemoveTallyServices();
