// Which outputs take part in an all-transition: the 30 aux outputs, the two
// full mix-effect banks and the half mix-effect bank. A current selection,
// which the panel sections consult, and eleven stored selections (slots 0 to
// 10) kept in "AllTrans.txt".
//
// The store's lock ("AllTransVars mutex") guards Load, Save, DeleteNV, the
// three item setters and SetCurrent; the current selection has a leaf lock
// of its own, so that it may be read from any thread.
#pragma once

#include <mutex>
#include <string>

#include "NonVolatileStorage/NVStoreFile.h"
#include "platform/Types.h"

class DataStorage;
class FrameDataStorage;

constexpr int kAllTransAuxCount = 30;
constexpr int kAllTransFMECount = 2;
constexpr int kAllTransSlotCount = 11;

// One selection.
typedef struct tag_sAllTransData
{
    bool bAuxChecked[kAllTransAuxCount];
    bool bFMEChecked[kAllTransFMECount];
    bool bHMEChecked;
    bool operator==(const tag_sAllTransData&) const = default;
} tag_sAllTransData;

// Deselects every member; -9989 for null.
int ResetAllTransVars(tag_sAllTransData* pData);
// Writes the selection as "AllTrans" Num = iIndex inside the current section;
// -9989 for a null pointer.
int AllTransVarsToXML(FrameDataStorage* doc, tag_sAllTransData* pData, int iIndex);
// Reads "AllTrans" Num = iIndex from the current section: each member whose
// "Trans" is present is set (non-zero: taking part), the others keep their
// value. -9989 for a null pointer, -9999 when that selection is absent.
int AllTransVarsFromXML(FrameDataStorage* doc, tag_sAllTransData* pData, int iIndex);
// The members as the menu shows them: aux outputs 0 to 29, then M/E 1 as 100,
// M/E 2 as 101 and the half M/E as 102, joined by ",".
std::string AllTransSelectionText(const tag_sAllTransData& data);

class AllTransVars
{
public:
    // Defaults, then "AllTrans.txt" from the store folder, then slot 0 as
    // the current selection. The load's result goes to *pError.
    explicit AllTransVars(int* pError = nullptr);

    AllTransVars(const AllTransVars&) = delete;
    AllTransVars& operator=(const AllTransVars&) = delete;

    tag_sAllTransData GetCurrent() const;
    // Stores the selection into slot 0, then recalls slot 0 into the current
    // selection and the menu. The file is not written.
    int SetCurrent(tag_sAllTransData sData);
    int ClearCurrent();

    // false outside 0 to 29 (aux) and 0 to 1 (M/E).
    bool GetAuxChecked(int iAux) const;
    bool GetFMEChecked(int iME) const;
    bool GetHMEChecked() const { return GetCurrent().bHMEChecked; }
    // An index out of range changes nothing; 0.
    int setAuxChecked(int iAux, bool bChecked);
    int SetFMEChecked(int iME, bool bChecked);
    int SetHMEChecked(bool bChecked);

    // Slots 0 to 10, else -9994. SaveAllTrans copies the current selection
    // into the slot and returns the save's result.
    int SaveAllTrans(int iSlot);
    int RecallAllTrans(int iSlot, bool bUpdateGUI);
    // The slot back to the default: no aux output, both M/Es and the half M/E.
    int ResetAllTrans(int iSlot, bool bUpdateGUI);
    tag_sAllTransData GetSlot(int iSlot) const;

    void InitData();
    void SendCurrentToGUI() const { UpdateGUI(0); }
    // Sends the current selection's text as the item of "Trans_AllTrans_Sel"
    // with the value "1", when iDataIndex is 10 or less.
    void UpdateGUI(int iDataIndex) const;

    int Save();
    int Load();
    int DeleteNV();

    int SaveData(FrameDataStorage* doc);
    int LoadData(FrameDataStorage* doc, bool bRecurse);
    int VerifyData(DataStorage* doc);

    const std::string& GetFileName() const { return m_file.GetFileName(); }

private:
    static bool IsSlot(int iSlot) { return iSlot >= 0 && iSlot < kAllTransSlotCount; }

    tag_sAllTransData m_sSettings[kAllTransSlotCount];
    // The current selection is read by the panel sections on the threads
    // that hand the frame's events over while the menu or a memory recall
    // changes it: "AllTransVars current mutex", a leaf (frameobj/LockOrder.h).
    mutable std::mutex m_currentLock;
    tag_sAllTransData m_sCurrentSettings;
    NVStoreFile m_file;
};

// The process-wide store, created and loaded on the first call; while a
// test stands another in for it (StandInAllTransVars), that one, or none.
AllTransVars* GetAllTransVars();
// For tests: GetAllTransVars answers p (null: no store at all) until the
// stand-in is ended.
void StandInAllTransVars(AllTransVars* p);
void EndAllTransVarsStandIn();
