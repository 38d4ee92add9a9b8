// The bus translator: what every bus button of the panel selects (four maps
// of 74 buttons, BusInputInfo: the main map and the linear-key fill map, each
// with a left and a right copy) and what each of the 30 aux-output buttons targets, the
// names of the crosspoint inputs and of the aux outputs, the labels of any
// bus element, and the stored file "BusTranslator.txt".
//
// One process-wide instance (GetBusTranslator) serves the panels, the menu,
// the memories, tally, the remote panels and the frame link; every memory's
// controller settings own one more, their snapshot of the translator.
//
// Locking. "BusTranslator mutex" guards the tables and is a leaf of the
// process's lock order: every lookup and every write holds it only around
// its access to the tables, and nothing else is taken while it is held (but
// the log, a leaf of its own, for a record a load refuses). The
// change notices (controller documents handed to the frame object's handler
// tree), the system settings, the frame's mirror and the file are reached
// with it released. A card change therefore records the new card under the
// mutex and then re-validates the map and resets the names through the
// ordinary stores, each of which notifies after its own release.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "ctrlmain/GenericMutex.h"
#include "Interface/ButtonTypes.h"
#include "NonVolatileStorage/BusInputInfo.h"
#include "elements/CtrlElements.h"
#include "elements/PanelQueries.h"
#include "platform/Types.h"
#include "source/SrcTypes.h"
#include "xml/DataLabels.h"
#include "xml/ModelEnums.h"

class AuxMixerSettings;
class AuxMixerStatus;
class DataStorage;
class FrameSettings;
class FrameStatus;
class NVStoreFile;
class SrcSettings;

// The program-side and preview-side names of one aux output.
struct sAuxOutputNames
{
    std::string qAuxOutputName;
    std::string qAuxOutputPVWName;
};

// One aux-output button: the output it targets.
class BusAUXOutInfo
{
public:
    // Holds the default target of the button number.
    explicit BusAUXOutInfo(int iInstanceNum);

    eAuxBusOutputType GetOutType() const { return aInputElements.eOutType; }
    int SetOutType(eAuxBusOutputType eType);
    SlotNumber GetSlotNumber() const { return aInputElements.eSlotNum; }
    int SetSlotNumber(SlotNumber eSlot);
    ModuleType GetModuleType() const { return aInputElements.eModuleType; }
    int SetModuleType(ModuleType eModule);
    UINT16 GetIndex() const { return aInputElements.uiIndex; }
    int SetIndex(UINT16 uiIndex);
    CtrlAuxOutElement GetOutputInfo() const { return aInputElements; }
    int SetOutputInfo(const CtrlAuxOutElement& element);
    bool IsButtonAssigned() const { return aInputElements.IsAssigned(); }
    bool IsButtonPVW() const { return aInputElements.IsPVW(); }
    bool Match(const CtrlAuxOutElement& element) const { return aInputElements == element; }
    void InitButtonState();
    int GetInstanceNumber() const { return m_iInstanceNum; }

    // The record "AUXMap" with Num = the button.
    int SaveData(DataStorage* pDoc) const;
    // Reads the record; the entry takes it only when it names an output the
    // frame has (or no output), else it keeps its target and the record is
    // logged (-9994). -9999 for null, the selection's error when absent.
    int LoadData(DataStorage* pDoc, bool bRecurse);
    int VerifyData(DataStorage* pDoc) const;

private:
    int m_iInstanceNum;
    CtrlAuxOutElement aInputElements;
};

// Whether an aux target names an output the frame has: not assigned, or a
// program or preview side of mixer aux output 0 to 5 (slot 8), of aux output
// card output 0 to 7 or of universal output channel 0 to 1 (slots 11 to 13).
bool IsRealAuxTarget(const CtrlAuxOutElement& element);

class BusTranslator
{
public:
    // The sections of the translator, as a memory's snapshot marks them.
    enum tag_eBusEnables : int
    {
        BUS_INPUT_NAME_ENABLE = 1,
        BUS_INPUT_MAP_ENABLE = 2,
        BUS_AUX_OUT_NAME_ENABLE = 4,
        BUS_AUX_OUT_MAP_ENABLE = 8,
        BUS_ALL_ENABLE = 16,
    };

    static constexpr int kBusButtons = 74;
    static constexpr int kAuxButtons = 30;
    static constexpr int kMixerAuxOutputs = 6;
    static constexpr int kOutputCards = 3; // slots 11 to 13
    static constexpr int kNACOutputs = 8;
    static constexpr int kUOCChannels = 2;
    static constexpr int kXPTNames = 72;
    static constexpr int kSlotEntries = 15; // indexed by slot number

    // Every entry black, every aux button at its default target; the maps'
    // defaults and the names come with Initialize.
    BusTranslator();
    ~BusTranslator();
    BusTranslator(const BusTranslator&) = delete;
    BusTranslator& operator=(const BusTranslator&) = delete;

    // --- set-up --------------------------------------------------------------------------
    // The defaults (ResetData without notices); instance 0 with bLoadFromFile
    // also names "BusTranslator.txt" in the store folder and loads it. From
    // then on stores asked to notify do. 1.
    int Initialize(int iInstanceNum, bool bLoadFromFile);
    // Default names and last known cards, default aux names (notified with
    // bEmitUpdate), default button maps. Aux buttons keep their targets.
    void ResetData(bool bEmitUpdate);
    // The default button maps of the product variant.
    void InitAllButtonState();
    int GetInstanceNumber(int* piInstanceNum) const;

    // --- section enables ------------------------------------------------------------------
    void SetEnables(tag_eBusEnables eEnable) { SetEnablesTo(eEnable, true); }
    void UnSetEnables(tag_eBusEnables eEnable) { SetEnablesTo(eEnable, false); }
    bool AnythingSet(tag_eBusEnables eEnable) const;

    // --- lookups -------------------------------------------------------------------------------
    // A button outside 0 to 73 gives the caller an unassigned element with an
    // empty label and -9994.
    int GetInputInfo(int iButtonNumIdx, CtrlBusElement* pElement, bool bIsLeft = true) const;
    int GetLinearKeyFillInputInfo(int iButtonNumIdx, CtrlBusElement* pElement, bool bIsLeft = true) const;
    int IsButtonAssigned(int iButtonNumIdx, bool* pbAssigned) const;
    // The first button from uiStartButtonIdx whose left main entry selects
    // the element's source: 0; -9993 (output untouched) when none does;
    // -9994 (logged) for a start above 73.
    int GetLogicalButtonNum(const CtrlBusElement& element, int* piButtonNumIdx, unsigned int uiStartButtonIdx = 0) const;
    // Outside 0 to 29: slot invalid, Unknown_Module and -9994.
    int GetAuxOutInfo(int iAuxButtonNumIdx, CtrlAuxOutElement* pElement) const;
    // The targets of the 30 aux buttons, as GetAuxOutInfo gives each, read
    // under one hold of the lock.
    std::array<CtrlAuxOutElement, kAuxButtons> GetAllAuxOutInfo() const;
    bool IsAuxOutputAssigned(int iAuxButtonNumIdx) const;
    // Unknown_Module above slot 13.
    ModuleType GetLastKnownModule(SlotNumber eSlot) const;

    // --- stores ----------------------------------------------------------------------------------
    // The checked store into the main or linear-key fill map (the assign
    // button also goes to the system settings first). After the release,
    // with bEmitUpdate once initialised, a taken store is announced.
    int SetInputInfo(int iButtonNumIdx, const CtrlBusElement& element, bool bEmitUpdate, bool bIsLeft = true);
    int SetLinearKeyFillInputInfo(int iButtonNumIdx, const CtrlBusElement& element, bool bEmitUpdate,
                                  bool bIsLeft = true);
    // A re-assigned button announces the change and then the old target, so
    // the old output can be released.
    int SetAuxOutInfo(int iAuxButtonNumIdx, const CtrlAuxOutElement& element, bool bEmitUpdate);
    // Un-assigns every aux button that targets this output. 0.
    int ClearAuxOutInfo(const CtrlAuxOutElement& target, bool bEmitUpdate);
    // An output whose aux mixer became standard drops its preview-side buttons.
    void syncMappedAux(ModuleType eCard, SlotNumber eSlot, unsigned char uiOutIndex, eAuxMixerType eMixerType);
    // Un-assigns the crosspoint input in all four maps (buttons 1 to 73),
    // between the start and end notices of a batch. Nothing above 70 or
    // without the frame object. 0.
    int ClearXPTMapping(XPTInput eXPT);

    // --- pointers into a settings or status tree for an aux button's target -------------------
    // Null out of range, for a null tree, or for a target that is no output
    // of the tree.
    AuxMixerSettings* GetAuxMixerSettingPointer(int iAuxButtonNumIdx, FrameSettings* pSettings) const;
    AuxMixerStatus* GetAuxMixerStatusPointer(int iAuxButtonNumIdx, FrameStatus* pStatus) const;
    SrcSettings* GetSrcSettingPointer(int iAuxButtonNumIdx, FrameSettings* pSettings) const;
    // The source bucket that feeds the target; -1 when none does.
    int GetSrcBucketIndex(int iAuxButtonNumIdx) const;
    // That bucket's record in the tree; its number (negative for none) to
    // *piSrcBucketIndex.
    SrcSettings* GetSrcBucketSettingPointer(int iAuxButtonNumIdx, FrameSettings* pSettings,
                                            int* piSrcBucketIndex) const;
    // The mixer type of an aux output card's output in the live settings;
    // eAuxMixer_Not_Used without them or outside the cards.
    eAuxMixerType GetNACAuxMixerType(SlotNumber eSlot, unsigned char uiOutIndex) const;

    // --- card changes --------------------------------------------------------------------------
    // From the frame object for each slot whose card or state changed.
    int SetSlotCardType(SlotNumber eSlot, ModuleType eType, SlotState eState);
    // Slots 3 and 4: buttons 1 to 20 whose crosspoint entry lies in the slot
    // but was chosen on another card than the frame reports are un-assigned
    // (in the main and key fill maps of that side), with notices.
    void ValidateBusMap(SlotNumber eSlot);

    // --- crosspoint names --------------------------------------------------------------------
    // Last known cards back to the defaults, every name to its default; no notices.
    void InitInputNameTable();
    // The slot's crosspoints to the defaults of its last known card, with notices.
    void InitInputNameTable(SlotNumber eSlot);
    // 0 to 70; otherwise the text stays as it was.
    void GetXPTLabel(XPTInput eXPT, std::string& text) const;
    // 0 to 70, and only a different name: stored, then the panels redraw and
    // the name is announced (bEmitUpdate). 0.
    int SetXPTLabel(XPTInput eXPT, const std::string& name, bool bEmitUpdate);
    int SetXPTLabel(XPTInput eXPT, const char* szName, bool bEmitUpdate);
    // With bTriggerUpdate: the input-changed notice of every left main button
    // 1 to 20 that selects a crosspoint.
    void RefreshBusInputInfoName(bool bTriggerUpdate);
    // Every button 0 to 20 and every crosspoint name announced. 0.
    int TriggerUpdate();

    // --- aux-output names ------------------------------------------------------------------------
    // Outside the tables the text becomes empty (getters) or nothing happens (setters).
    void GetMEAuxLabel(unsigned char uiOutIndex, std::string& text, bool bIsPGMlabel) const;
    void GetUOCLabel(unsigned char uiCardIndex, unsigned char uiOutIndex, std::string& text, bool bIsPGMlabel) const;
    void GetNACLabel(unsigned char uiCardIndex, unsigned char uiOutIndex, std::string& text, bool bIsPGMlabel) const;
    void SetMEAuxLabel(unsigned char uiOutIndex, const std::string& text, bool bEmitUpdate, bool bIsPGM);
    void SetUOCLabel(unsigned char uiCardIndex, unsigned char uiOutIndex, const std::string& text, bool bEmitUpdate,
                     bool bIsPGM);
    void SetNACLabel(unsigned char uiCardIndex, unsigned char uiOutIndex, const std::string& text, bool bEmitUpdate,
                     bool bIsPGM);
    // By card type (slot 11 to 13 for the output cards); -9993, text kept,
    // for another type.
    int GetAuxCardLabel(SlotNumber eSlot, ModuleType eType, unsigned char uiOutIndex, std::string& text,
                        bool bIsPgm) const;
    void InitMEAuxNameTable(unsigned char uiOutIndex, bool bEmitUpdate);
    void InitUOCNameTable(unsigned char uiCardIndex, unsigned char uiOutIndex, bool bEmitUpdate);
    void InitNACNameTable(unsigned char uiCardIndex, unsigned char uiOutIndex, bool bEmitUpdate);
    void InitAllAuxNameTable(bool bEmitUpdate);
    // The default names of every output of the slot that an aux button targets.
    void InitAuxNameTable(SlotNumber eSlot);

    // --- labels ----------------------------------------------------------------------------------
    // Not a frame input: four blanks and -9993; an unknown source type -9993
    // with the label kept.
    int GetLogicalButtonLabel(const CtrlBusElement& element, std::string& label) const;
    // Writes the element's label (8 characters at most); a source bucket's
    // element keeps its own.
    int UpdateLogicalButtonLabel(CtrlBusElement& element) const;
    static void GetTPLabel(eTestPattern ePattern, std::string& label);
    static void GetSrcBucketLabel(unsigned short uiBucket, std::string& label);
    static void GetColorBGLabel(unsigned char uiColorBGIndex, std::string& label);
    void GetColorBGLabel(MatteColorSrc eSrc, unsigned short uiY, unsigned short uiCb, unsigned short uiCr,
                         std::string& label) const;
    // Colour background 0 to 4 of the live settings; -9994 above 4, -9989
    // without settings.
    int GetColorBGInfo(unsigned char uiColorBGIndex, unsigned short* puiY, unsigned short* puiCb,
                       unsigned short* puiCr) const;

    // --- the document and the file ------------------------------------------------------------
    // Writes the sections named by the bit set of tag_eBusEnables (16: all).
    int SaveData(DataStorage* pDoc, unsigned int uiSections) const;
    // Reads whatever the document holds and marks the sections it found.
    int LoadData(DataStorage* pDoc, bool bRecurse);
    // The file of Initialize, written safely; -9999 without one.
    int Save();
    // -9993 for a missing or empty file, -7993 for one that does not parse
    // (logged and moved aside); the defaults stand then. -9989 without a file.
    int Load();
    int DeleteNV();
    std::string GetFileName() const;
    // Applies a snapshot's marked sections; only differences are stored and
    // announced. -9989 for null, else 0.
    int CopyData(const BusTranslator* pSrcBusTranslator, bool bEmitUpdate);
    int VerifyData(DataStorage* pDoc) const;

private:
    // The named section, or all four for BUS_ALL_ENABLE; any other value nothing.
    void SetEnablesTo(tag_eBusEnables eEnable, bool bSet);
    std::vector<BusInputInfo>& MainMap(bool bIsLeft) { return bIsLeft ? m_pBusInfo : m_pBusInfoRight; }
    const std::vector<BusInputInfo>& MainMap(bool bIsLeft) const { return bIsLeft ? m_pBusInfo : m_pBusInfoRight; }
    std::vector<BusInputInfo>& KeyFillMap(bool bIsLeft) { return bIsLeft ? m_pKeyFillBusInfo : m_pKeyFillBusInfoRight; }
    const std::vector<BusInputInfo>& KeyFillMap(bool bIsLeft) const
    {
        return bIsLeft ? m_pKeyFillBusInfo : m_pKeyFillBusInfoRight;
    }
    int GetEntry(const std::vector<BusInputInfo>& map, int iButton, CtrlBusElement* pElement) const;
    int StoreEntry(std::vector<BusInputInfo>& map, int iButton, const CtrlBusElement& element);
    void ResetLastKnownModules();
    // The entry's aux target in range, copied under the mutex.
    bool AuxTarget(int iAuxButtonNumIdx, CtrlAuxOutElement* pTarget) const;
    sAuxOutputNames* AuxNames(ModuleType eType, int iCard, int iOut);
    const sAuxOutputNames* AuxNames(ModuleType eType, int iCard, int iOut) const;
    void GetAuxName(ModuleType eType, int iCard, int iOut, std::string& text, bool bIsPGM) const;
    void SetAuxName(ModuleType eType, int iCard, int iOut, const std::string& text, bool bEmitUpdate, bool bIsPGM);
    // The default program-side, then preview-side name of one output.
    void InitAuxNames(ModuleType eType, int iCard, int iOut, bool bEmitUpdate);
    void SaveAuxNames(DataStorage* pDoc) const;
    void LoadAuxNames(DataStorage* pDoc);

    int m_iInstanceNum = 0;
    mutable GenericMUTEX m_Mutex{"BusTranslator mutex"};
    std::vector<BusInputInfo> m_pBusInfo;
    std::vector<BusInputInfo> m_pKeyFillBusInfo;
    std::vector<BusInputInfo> m_pBusInfoRight;
    std::vector<BusInputInfo> m_pKeyFillBusInfoRight;
    std::vector<BusAUXOutInfo> m_pAuxOutBusInfo;
    sAuxOutputNames m_sNACLabel[kOutputCards][kNACOutputs];
    sAuxOutputNames m_sUOCLabel[kOutputCards][kUOCChannels];
    sAuxOutputNames m_sMEAuxLabel[kMixerAuxOutputs];
    std::string m_sXPTInputName[kXPTNames];
    ModuleType m_eLastKnownInsertedModule[kSlotEntries];
    std::string m_szFileName;
    std::unique_ptr<NVStoreFile> m_pFile;
    std::atomic<bool> m_bInitDone{false};
    std::atomic<bool> m_bMapDataSet{false};
    std::atomic<bool> m_bInputNameDataSet{false};
    std::atomic<bool> m_bAuxOutDataSet{false};
    std::atomic<bool> m_bAuxOutNameDataSet{false};
};

// The process-wide translator: the one start-up installed, else the
// process's own (made on first use, never destroyed before exit).
BusTranslator* GetBusTranslator();
// Installs a translator (tests, start-up); null goes back to the process's own.
void SetBusTranslator(BusTranslator* pTranslator);

// The default name of a crosspoint input for the card type of its slot.
void GetDefaultXPTLabel(ModuleType eModule, XPTInput eXPT, std::string& name);
// "slot input connector" of a card input, bounded by the caller's size; the
// translation's (negative) result for any other crosspoint, text untouched.
int TranslateXPTToString(XPTInput eXPT, char* szText, int iSize);
// The multiviewer's five numbers for a card input, a system card input 4 to
// 6 or a mix-effect return; the mapping's error otherwise, nothing written.
int TranslateXPTToMVRStringWithModuleType(XPTInput eXPT, char* szText, int iSize);
