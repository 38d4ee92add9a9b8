// A memory register: one of the stored memories 0 to 1000, or the backup of
// the whole system, 9999. A memory is two files: the frame part (a frame
// settings record in which only the stored groups are marked set) and the
// controller part (CtrlMemSettings). Ordinary registers live in
// "MEM/MEMFrame<n>.txt" and "MEM/MEMCtrl<n>.txt" of the store folder, the
// backup in "MEMFrame9999.txt" and "MEMCtrl9999.txt" of the store folder
// itself. A memory exists when both files are regular files and not empty.
//
// Which parts of the switcher a register stores or recalls is chosen per
// section: each section table entry says whether the section is available
// (the system has it, or the stored memory holds it) and whether the operator
// chose it. A register works in one mode, fixed at construction: a store
// register copies the chosen sections of the live state into its two files;
// a recall register loads both files, offers exactly the sections the memory
// holds, and applies the chosen ones to the frame and the panel.
//
// No lock: the memory manager calls its registers under its operation lock;
// the backup registers are private objects of their caller
// (frameobj/LockOrder.h).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "base/SysErrors.h"
#include "memories/CtrlMemSettings.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"
#include "xml/SafeSave.h"

class FrameDataStorage;
class FrameSettings;
class FrameStatus;

// The mode (tag_eMemoryStoreRecall) and the section enumerations
// (tag_ePresetFMEEnables, tag_ePresetHMEEnables, tag_ePresetSYSEnables,
// tag_ePresetDVEEnables, tag_ePresetCustEnables, tag_ePresetStillEnables) are
// the memory panel's, in frameobj/CtrlNotifyTypes.h. The system section
// SYS_ENABLE_INPUT's text says which inputs: "255" for all, or card type,
// card and input as three decimal numbers separated by one blank.

// The state of one section entry.
enum tag_eMemFuncState
{
    eMEM_FUNC_OFF = 0,     // not available
    eMEM_FUNC_AVAIL = 1,   // available, not chosen
    eMEM_FUNC_ENABLED = 2, // available and chosen
};

struct tag_sMemoryFunctionInfo
{
    tag_eMemFuncState eEnable = eMEM_FUNC_OFF;
    // The section's instance text (system and DVE tables).
    std::string qString;
};

constexpr UINT16 kBackupMemoryNumber = 9999;
// The aux tables: entries 0 to 29 are outputs; this output number means all.
constexpr int kAllAuxOutputs = 255;

class Preset
{
public:
    // The last all-outputs choice of an aux table.
    enum tag_ePresetEnableType
    {
        ENABLE_NA = 0,  // none in force
        ENABLE_OFF = 1, // all outputs available, not chosen
        ENABLE_ON = 2,  // all outputs chosen
    };

    // The register of memory uiNumber over the live settings and status (not
    // owned). bSpecial: the backup register, its files directly in the store
    // folder. The mode's set-up result goes to *pError: 0, the error of
    // setStoreMode or setRecallMode, or -9994 for another mode.
    Preset(UINT16 uiNumber, FrameSettings* pCurrentSettings, FrameStatus* pCurrentStatus,
           tag_eMemoryStoreRecall eType, eSysErrors* pError, bool bSpecial = false);
    // The recall register of ordinary memory uiNumber whose caller made sure
    // its folder exists and found neither of its files in it: the register
    // the constructor above builds then (no memory, eERR_PRESET_NUM_EMPTY),
    // built without a look at the files. memFolder is the "MEM" folder.
    struct NoFiles
    {
    };
    Preset(NoFiles, UINT16 uiNumber, const std::string& memFolder, FrameSettings* pCurrentSettings,
           FrameStatus* pCurrentStatus);
    // "MEMFrame<n>.txt" and "MEMCtrl<n>.txt" in the folder.
    static std::string FrameFileName(const std::string& folder, UINT16 uiNumber);
    static std::string CtrlFileName(const std::string& folder, UINT16 uiNumber);
    ~Preset();
    Preset(const Preset&) = delete;
    Preset& operator=(const Preset&) = delete;

    UINT16 GetMemoryNum() const { return m_uiPresetNumber; }
    const char* GetFrameFileName() const { return m_szFrameText.c_str(); }
    const char* GetCtrlFileName() const { return m_szCtrlText.c_str(); }
    tag_eMemoryStoreRecall getType() const { return m_eType; }
    // Both files are regular files and not empty.
    bool Exist() const;
    // Removes whichever of the two files exist and syncs their folder: true
    // when neither is left and the removal is on the disk.
    bool Delete();
    bool isDefaultName() const { return m_bDefaultName; }

    // The parts (null before a store or for a missing memory).
    FrameSettings* GetFrameSettings() { return m_pEMEMSettings.get(); }
    // A recall register kept only to answer queries (the memory manager's
    // table) drops its frame part once its sections are derived: a recall
    // builds a register of its own.
    void ReleaseFramePart() { m_pEMEMSettings.reset(); }
    CtrlMemSettings* GetCtrlMemSettings() { return m_pCtrlMemSettings.get(); }

    // --- description, lock and key assignment -------------------------------------------
    // The controller part's description; else in store mode the store label;
    // else " ".
    std::string getDescription() const;
    // With bUpdateMenuAndSave (recall mode) the stored controller file is
    // rewritten with only its "Desc", "Lock" or "KeyAssign" changed, and the
    // menu is told.
    void setDescription(const std::string& text, bool bUpdateMenuAndSave);
    bool getLock() const;
    void setLock(bool bMode, bool bUpdateMenuAndSave);
    int getKeyAssign() const;
    void setKeyAssign(int iFNum, bool bUpdateMenuAndSave);

    // --- section enables --------------------------------------------------------------------
    // Raw: the entry's state (0 for ALL and outside the table). Avail and
    // Enabled: the entry is not OFF, resp. ENABLED; for ALL (aux: 255) any
    // member is. Set: chooses (bMode) or unchooses an entry that is not OFF,
    // or every such member for ALL; -9994 past ALL, for a bank above 1, an
    // instance other than 0 or an aux output above 29 other than 255; a
    // negative index changes nothing.
    int GetFMEEnables(int e, int iBank) const;
    bool GetFMEEnablesAvailFlag(int e, int iBank) const;
    bool GetFMEEnablesEnabledFlag(int e, int iBank) const;
    int SetFMEEnables(int e, int iBank, bool bMode);
    int GetHMEEnables(int e, int iInstance) const;
    bool GetHMEEnablesAvailFlag(int e, int iInstance) const;
    bool GetHMEEnablesEnabledFlag(int e, int iInstance) const;
    int SetHMEEnables(int e, int iInstance, bool bMode);
    // The system and DVE setters store the text in the entry (in every
    // member that is not OFF for ALL), even in an OFF entry.
    int GetSYSEnables(int e) const;
    bool GetSYSEnablesAvailFlag(int e) const;
    bool GetSYSEnablesEnabledFlag(int e) const;
    int SetSYSEnables(int e, const std::string& text, bool bMode);
    std::string GetSYSEnablesString(int e) const;
    int GetDVEEnables(int e) const;
    bool GetDVEEnablesAvailFlag(int e) const;
    bool GetDVEEnablesEnabledFlag(int e) const;
    int SetDVEEnables(int e, const std::string& text, bool bMode);
    std::string GetDVEEnablesString(int e) const;
    // The custom and still setters empty the entry's text.
    int GetCustEnables(int e) const;
    bool GetCustEnablesAvailFlag(int e) const;
    bool GetCustEnablesEnabledFlag(int e) const;
    int SetCustEnables(int e, bool bMode);
    int GetStillEnables(int e) const;
    bool GetStillEnablesAvailFlag(int e) const;
    bool GetStillEnablesEnabledFlag(int e) const;
    int SetStillEnables(int e, bool bMode);
    std::string GetStillEnablesString(int e) const;

    // Aux outputs 0 to 29 (255: all). Choosing all sets the all-enable type
    // and, in store mode, turns OFF an output whose card is not available;
    // choosing one records the operator's override unless bInternalCopy.
    // bHandleAuxOrMixerChange recomputes the entries before and after.
    int GetAUXSrcEnables(int iOutput) const;
    bool GetAUXSrcEnablesAvailFlag(int iOutput) const;
    bool GetAUXSrcEnablesEnabledFlag(int iOutput) const;
    int SetAUXSrcEnables(int iOutput, bool bMode, bool bInternalCopy, bool bHandleAuxOrMixerChange);
    int GetAUXRateEnables(int iOutput) const;
    bool GetAUXRateEnablesAvailFlag(int iOutput) const;
    bool GetAUXRateEnablesEnabledFlag(int iOutput) const;
    int SetAUXRateEnables(int iOutput, bool bMode, bool bInternalCopy, bool bHandleAuxOrMixerChange);
    // Outputs 0 to 29; another output reads false and changes nothing (the
    // menu's numbers reach these).
    bool GetAUXSrcOverride(int iOutput) const { return Read(m_bAUXSrcUserOverride, iOutput); }
    void SetAUXSrcOverride(int iOutput, bool bFlag) { Write(m_bAUXSrcUserOverride, iOutput, bFlag); }
    bool GetAUXSrcUserMode(int iOutput) const { return Read(m_bAUXSrcUserMode, iOutput); }
    void SetAUXSrcUserMode(int iOutput, bool bFlag) { Write(m_bAUXSrcUserMode, iOutput, bFlag); }
    tag_ePresetEnableType GetAUXSrcAllEnable() const { return m_eAUXSrcEnableType; }
    void SetAUXSrcAllEnable(tag_ePresetEnableType eType) { m_eAUXSrcEnableType = eType; }
    bool GetAUXRateOverride(int iOutput) const { return Read(m_bAUXRateUserOverride, iOutput); }
    void SetAUXRateOverride(int iOutput, bool bFlag) { Write(m_bAUXRateUserOverride, iOutput, bFlag); }
    bool GetAUXRateUserMode(int iOutput) const { return Read(m_bAUXRateUserMode, iOutput); }
    void SetAUXRateUserMode(int iOutput, bool bFlag) { Write(m_bAUXRateUserMode, iOutput, bFlag); }
    tag_ePresetEnableType GetAUXRateAllEnable() const { return m_eAUXRateEnableType; }
    void SetAUXRateAllEnable(tag_ePresetEnableType eType) { m_eAUXRateEnableType = eType; }

    // Store mode: the aux entries from the aux cards' presence and the aux
    // mixers' types (a rate only for a mixing output). 0.
    int HandleAUXCardOrMixerStateChange();
    // Takes over another register's choices (a new store register replacing
    // the previous one); -9989 for none.
    int CopyEnables(Preset* pExisting);
    // Every non-aux entry AVAIL (bSetAvailTrue) or OFF; every aux entry OFF,
    // not overridden, user mode chosen. Texts stay.
    void InitData(bool bSetAvailTrue);
    // -9999 once the mode is set up.
    int setStoreMode();
    // -3993 for a missing memory; the controller file's parse error; the
    // frame file's parse error (the controller part loaded, the frame part
    // empty); -7993 for a pair of two different stores that no cut-off
    // store explains (logged; no parts). A store cut off between its two
    // files is completed first (logged), also where it left one file only.
    // A part that is no regular file (a FIFO, a folder) is read as no file,
    // never opened to wait on, and logged.
    int setRecallMode();
    // Removes what saves of the register's two files left behind (the
    // backup's, which no folder sweep removes); run after a recall-mode
    // load, which completes a cut-off store with them first.
    void RemoveLeftovers() const;
    // The memory's reader of its two parts, which a recall runs and an
    // uploaded part is checked with: a controller part's document into the
    // settings (every section), a frame part's document through the frame's
    // handler into the record (false when there is no handler).
    static void ReadCtrlPart(FrameDataStorage& doc, CtrlMemSettings& settings);
    static bool ReadFramePart(FrameDataStorage& doc, FrameSettings& settings);
    // The description of the memory stored under this number, else "Reg-<n>".
    void SetDefaultName();

    // Both files of a memory carry the stamp of the store that wrote them
    // ("MemPair", the last child of the part's root), so that a pair of two
    // different stores is found when it is loaded; parts written before the
    // stamps have none and pair with each other, a stamped part with none
    // but its own store's. The stamp is read from a part's last 512 bytes.
    // PairStampOf: a part file's stamp ("" for none, or for what is no
    // regular file; *pRead, when asked, says what was found); PairStampOfText: a whole part's text's, read as from
    // its file; PairStampIn: the stamp at the end of a text. SetPairStamp:
    // false when the document has no part's root. PairedUpload: in
    // *pPaired a part's text (an upload, a rewritten part) as the XML layer
    // stores it, paired with a stored part of that stamp: the stamp put as
    // its root's last child in place of any it had, none for ""; false when
    // the text is no document or the stamp would not read back from it.
    static std::string PairStampOf(const std::string& path, eStoredFileRead* pRead = nullptr);
    static std::string PairStampOfText(std::string_view text);
    static std::string PairStampIn(std::string_view text);
    static bool SetPairStamp(FrameDataStorage& doc, bool bCtrlPart, const std::string& stamp);
    static bool PairedUpload(const std::string& text, const std::string& stamp, std::string* pPaired);

    // --- processing ---------------------------------------------------------------------------
    // Store or recall by the mode and the choices.
    int ProcessData();
    // Store or recall the whole-system backup.
    int ProcessDataBackupRestore();
    // The last step of both: store writes the pair of files, recall runs the
    // recall sequence.
    int ProcessDataCommon(bool bSetPresetXMLType, bool bAdjustFromOldCode, bool bNotifyMEOfPresetRecall);
    // The frame part of a backup written by an older version, adjusted.
    void AdjustFromOlderCode(FrameDataStorage* pDocument);

private:
    using Table = tag_sMemoryFunctionInfo;
    static constexpr int kAuxEntries = 31;
    static bool Read(const std::array<bool, kAuxEntries>& flags, int iOutput)
    {
        return iOutput >= 0 && iOutput < kMemAuxOutputs && flags[static_cast<size_t>(iOutput)];
    }
    static void Write(std::array<bool, kAuxEntries>& flags, int iOutput, bool bFlag)
    {
        if (iOutput >= 0 && iOutput < kMemAuxOutputs)
            flags[static_cast<size_t>(iOutput)] = bFlag;
    }

    int SetAUXEnables(std::array<Table, kAuxEntries>& table, std::array<bool, kAuxEntries>& override,
                      std::array<bool, kAuxEntries>& userMode, tag_ePresetEnableType& eAllType, int iOutput,
                      bool bMode, bool bInternalCopy, bool bHandleAuxOrMixerChange);
    // Rewrites the stored controller file with one value changed.
    void RewriteCtrlValue(eDataLabel eLabel);
    // Logs the parts whose names hold no regular file, in one line.
    void ReportNotRegularFiles(eStoredFileRead eCtrl, eStoredFileRead eFrame) const;
    // True when the two files are of one store, after completing a store
    // cut off between them (or finishing a delete cut off between its two
    // removals); otherwise *pRefusal says why not.
    bool CompleteCutStore(std::string* pRefusal);
    // The file at path put in place from a temporary file of the store of
    // that stamp; false when there is none ("" has none).
    bool CompleteFromLeftover(const std::string& path, const std::string& stamp);
    static std::string NewPairStamp();
    void DeriveLoadedEnables();
    void MarkSections();
    int Store();
    int Recall(bool bSetPresetXMLType, bool bAdjustFromOldCode, bool bNotifyMEOfPresetRecall);
    void ReportDVELastMemory(const std::string& text);
    // A copy of the live settings, read under the model lock.
    std::unique_ptr<FrameSettings> CopyLiveSettings() const;

    std::unique_ptr<FrameSettings> m_pEMEMSettings;
    std::unique_ptr<CtrlMemSettings> m_pCtrlMemSettings;
    FrameSettings* m_pCurrentSettings;
    FrameStatus* m_pCurrentStatus;
    std::string m_szFrameText;
    std::string m_szCtrlText;
    UINT16 m_uiPresetNumber;
    tag_eMemoryStoreRecall m_eType;
    bool m_bModeSet = false;
    bool m_bDefaultName = true;
    std::string m_qStoreLabel;
    std::array<std::array<Table, FME_ENABLE_ALL + 1>, 2> m_sFMEEnables;
    std::array<Table, HME_ENABLE_ALL + 1> m_sHMEEnables;
    std::array<Table, SYS_ENABLE_ALL + 1> m_sSYSEnables;
    std::array<Table, kAuxEntries> m_sAUXSrcEnables;
    std::array<Table, kAuxEntries> m_sAUXRateEnables;
    std::array<Table, DVE_ENABLE_ALL + 1> m_sDVEEnables;
    std::array<Table, CUST_ENABLE_ALL + 1> m_sCustEnables;
    std::array<Table, STILL_ENABLE_ALL + 1> m_sStillEnables;
    std::array<bool, kAuxEntries> m_bAUXSrcUserOverride{};
    std::array<bool, kAuxEntries> m_bAUXSrcUserMode{};
    tag_ePresetEnableType m_eAUXSrcEnableType = ENABLE_NA;
    std::array<bool, kAuxEntries> m_bAUXRateUserOverride{};
    std::array<bool, kAuxEntries> m_bAUXRateUserMode{};
    tag_ePresetEnableType m_eAUXRateEnableType = ENABLE_NA;
};

// The INPUT section's text split into card type, card and input (-1 when
// absent): which native inputs and universal input channels it selects.
struct sInputSelection
{
    explicit sInputSelection(const std::string& text);
    bool NativeInput(int iCard, int iInput) const;
    bool UniversalChannel(int iCard, int iChannel) const;
    int iCardType = -1;
    int iCardIndex = -1;
    int iInputIndex = -1;
};
