// The controller part of a memory: what a memory keeps of the control panel
// and of the controller's own stores, as opposed to the frame settings. The
// bus buttons and arm states of the half mixer and of both M/E banks, the
// source button and rate of each of the 30 aux outputs, the custom rows and
// lists with the all-transition selection, a snapshot of the bus translator
// and of the tally table, a flag for the user-defined aux lists, and the
// memory's description, lock and key assignment.
//
// Every value has an is-set flag (its kind); only set values are written to
// the controller file ("CtrlMEM") and only set values are applied at recall.
// A store does not copy values in advance: writing with live capture fetches
// each set value from its live owner (the controller core, the stores) at
// that moment and keeps it. The same format is the start-up file
// "CtrlMemStartup.txt".
//
// No lock: the users hold the memory manager's operation lock or the frame's
// save lock (frameobj/LockOrder.h). The snapshots and the live translator and
// tally take their own leaf locks inside their operations.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "NonVolatileStorage/AllTransVars.h"
#include "base/SysErrors.h"
#include "elements/ElementTypes.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "memories/CustomMap.h"
#include "memories/MemoryServices.h"
#include "platform/Types.h"

class BusTranslator;
class FrameDataStorage;
struct BankParts;

// The kinds of the half-mixer part.
enum tag_eHMEMemEnables
{
    HME_MEM_BG_ARM_SETTING = 0,
    HME_MEM_PGM_SRC_SETTING = 1,
    HME_MEM_PVW_SRC_SETTING = 2,
    HME_MEM_DSK_CUT_SRC_SETTING = 3,
    HME_MEM_DSK_FILL_SRC_SETTING = 4,
    HME_MEM_DSK_ARM_SETTING = 5,
    HME_MEM_ALL = 6,
};

// The kinds of an M/E bank's part.
enum tag_eeFMEMemEnables
{
    FME_MEM_BG_ARM_SETTING = 0,
    FME_MEM_PGM_SRC_SETTING = 1,
    FME_MEM_PVW_SRC_SETTING = 2,
    FME_MEM_KEY1_CUT_SRC_SETTING = 3,
    FME_MEM_KEY1_FILL_SRC_SETTING = 4,
    FME_MEM_KEY2_CUT_SRC_SETTING = 5,
    FME_MEM_KEY2_FILL_SRC_SETTING = 6,
    FME_MEM_KEY1_ARM_SETTING = 7,
    FME_MEM_KEY2_ARM_SETTING = 8,
    FME_MEM_ALL = 9,
};

// The kinds of one aux output.
enum tag_eAUXMemEnables
{
    AUX_MEM_SRC_SETTING = 0,
    AUX_MEM_RATE_SETTING = 1,
    AUX_MEM_ALL = 2,
};

// The custom-panel kinds are the sections of a register's custom table,
// tag_ePresetCustEnables (frameobj/CtrlNotifyTypes.h): CUST_ENABLE_ALLTRANS
// marks the all-transition selection, the three row kinds buses 0, 1 and 2,
// CUST_ENABLE_CUSTOM_LISTS buses 3 to 12 together.

constexpr int kMemAuxOutputs = 30;
// A stored button is BUTTON_UNKNOWN or one of the 74 buttons of a bus map.
constexpr bool IsStoredButton(int iButton)
{
    return iButton >= BUTTON_UNKNOWN && iButton <= BUTTON_ASSIGN;
}

// What the half-mixer part and an M/E part share: the kinds of one bank,
// each a value with its is-set flag, the background arm mode and the two bus
// buttons common to both. Part is the bank part itself; the values it adds
// are named in its row table (CtrlMemSettings.cpp).
template <class Part, class Kind>
class CtrlBankMemSettings
{
public:
    void SetAll();
    void UnSetAll();
    void SetEnables(Kind eKind);
    void UnSetEnables(Kind eKind);
    bool AnythingSet(Kind eKind) const;
    bool AnythingSet() const;
    int StartChunk();
    int FinishChunk() { return eERR_OK; }
    // Tells the panel handlers the stored background arm mode (nothing goes
    // to the frame).
    int PreRecallEMEM();
    int PostRecallEMEM() { return eERR_OK; }
    // The bank's section ("HME" or "ME", Num instance) with every set value;
    // with bGetNewData each is fetched live first. Nothing for a value
    // without the controller core.
    int ToXML(FrameDataStorage* pDoc, bool bGetNewData);
    // A present value is taken with its kind set, an absent one clears its
    // kind; a button outside -1..73 clears its kind and is logged. The
    // selection's error, nothing changed, when the section is absent.
    int FromXML(FrameDataStorage* pDoc);

    bool GetBGMode() const { return m_bBGMode; }
    eButtonNumIdxType GetPVWLastButton() const { return m_ePVWButton; }
    eButtonNumIdxType GetPGMLastButton() const { return m_ePGMButton; }
    UINT8 GetInstance() const { return m_uiInstance; }

protected:
    explicit CtrlBankMemSettings(UINT8 uiInstance) : m_uiInstance(uiInstance) {}
    friend struct BankParts;

    UINT8 m_uiInstance;
    bool m_bBGMode = false;
    bool m_BGModeIsSet = false;
    eButtonNumIdxType m_ePVWButton = BUTTON_UNKNOWN;
    bool m_PVWButtonIsSet = false;
    eButtonNumIdxType m_ePGMButton = BUTTON_UNKNOWN;
    bool m_PGMButtonIsSet = false;
};

// The half mixer (instance 0): its DSK's fill and cut buttons and arm.
class CtrlHMEMemSettings : public CtrlBankMemSettings<CtrlHMEMemSettings, tag_eHMEMemEnables>
{
public:
    explicit CtrlHMEMemSettings(UINT8 uiInstance) : CtrlBankMemSettings(uiInstance) {}

    eButtonNumIdxType GetKeyFillLastButton() const { return m_eDSKFillButton; }
    eButtonNumIdxType GetKeyCutLastButton() const { return m_eDSKCutButton; }
    bool GetDSKArmMode() const { return m_bDSKArm; }

private:
    friend struct BankParts;
    eButtonNumIdxType m_eDSKFillButton = BUTTON_UNKNOWN;
    bool m_DSKFillButtonIsSet = false;
    eButtonNumIdxType m_eDSKCutButton = BUTTON_UNKNOWN;
    bool m_DSKCutButtonIsSet = false;
    bool m_bDSKArm = false;
    bool m_bDSKArmIsSet = false;
};

// One full M/E bank (0 or 1): its two keys' fill and cut buttons and arms.
class CtrlMEMemSettings : public CtrlBankMemSettings<CtrlMEMemSettings, tag_eeFMEMemEnables>
{
public:
    explicit CtrlMEMemSettings(UINT8 uiInstance) : CtrlBankMemSettings(uiInstance) {}

    eButtonNumIdxType GetKey1FillLastButton() const { return m_eKey1FillButton; }
    eButtonNumIdxType GetKey1CutLastButton() const { return m_eKey1CutButton; }
    eButtonNumIdxType GetKey2FillLastButton() const { return m_eKey2FillButton; }
    eButtonNumIdxType GetKey2CutLastButton() const { return m_eKey2CutButton; }
    bool GetKey1ArmMode() const { return m_bKey1Arm; }
    bool GetKey2ArmMode() const { return m_bKey2Arm; }

private:
    friend struct BankParts;
    eButtonNumIdxType m_eKey1FillButton = BUTTON_UNKNOWN;
    bool m_Key1FillButtonIsSet = false;
    eButtonNumIdxType m_eKey1CutButton = BUTTON_UNKNOWN;
    bool m_Key1CutButtonIsSet = false;
    eButtonNumIdxType m_eKey2FillButton = BUTTON_UNKNOWN;
    bool m_Key2FillButtonIsSet = false;
    eButtonNumIdxType m_eKey2CutButton = BUTTON_UNKNOWN;
    bool m_Key2CutButtonIsSet = false;
    bool m_bKey1Arm = false;
    bool m_bKey1ArmIsSet = false;
    bool m_bKey2Arm = false;
    bool m_bKey2ArmIsSet = false;
};

// The 30 aux outputs: source button and rate of each.
class CtrlAUXMemSettings
{
public:
    explicit CtrlAUXMemSettings(UINT8 uiInstance);

    void SetAll();
    void UnSetAll();
    // An output above 29 is ignored (false).
    void SetEnables(tag_eAUXMemEnables eKind, int iOutput);
    void UnSetEnables(tag_eAUXMemEnables eKind, int iOutput);
    bool AnythingSet(tag_eAUXMemEnables eKind, int iOutput) const;
    bool AnythingSet() const;
    int StartChunk();
    int FinishChunk() { return eERR_OK; }
    int PreRecallEMEM() { return eERR_OK; }
    int PostRecallEMEM() { return eERR_OK; }
    // "MemAUX" Num instance with a "MemAUXSub" per output that has a kind
    // set; -9989 and nothing written without the controller core.
    int ToXML(FrameDataStorage* pDoc, bool bGetNewData);
    // An output whose "MemAUXSub" is absent keeps its kinds.
    int FromXML(FrameDataStorage* pDoc);

    // Outputs 0 to 29; another output reads BUTTON_UNKNOWN and 0.
    eButtonNumIdxType GetSrcLastButton(int iOutput) const
    {
        return IsOutput(iOutput) ? m_eSrcButton[static_cast<size_t>(iOutput)] : BUTTON_UNKNOWN;
    }
    UINT16 GetRate(int iOutput) const { return IsOutput(iOutput) ? m_uiRate[static_cast<size_t>(iOutput)] : 0; }

private:
    static bool IsOutput(int iOutput) { return iOutput >= 0 && iOutput < kMemAuxOutputs; }
    bool* Flags(tag_eAUXMemEnables eKind);

    UINT8 m_uiInstance;
    std::array<eButtonNumIdxType, kMemAuxOutputs> m_eSrcButton;
    std::array<bool, kMemAuxOutputs> m_SrcButtonIsSet{};
    std::array<UINT16, kMemAuxOutputs> m_uiRate{};
    std::array<bool, kMemAuxOutputs> m_RateIsSet{};
};

// The custom panel: the all-transition selection and the 13 custom buses.
class CtrlCustMemSettings
{
public:
    explicit CtrlCustMemSettings(UINT8 uiInstance);

    // The 13 bus flags (not the all-transition flag).
    void SetAll();
    void UnSetAll();
    void SetEnables(tag_ePresetCustEnables eKind) { SetEnablesTo(eKind, true); }
    void UnSetEnables(tag_ePresetCustEnables eKind) { SetEnablesTo(eKind, false); }
    bool AnythingSet(tag_ePresetCustEnables eKind) const;
    bool AnythingSet() const;
    int StartChunk();
    int FinishChunk() { return eERR_OK; }
    int PreRecallEMEM() { return eERR_OK; }
    // The selection becomes current and the held buses replace the live
    // ones; the custom panel redraws them.
    int PostRecallEMEM();
    // Always from the live stores: the current all-transition selection
    // (kept) and the live buses. -9989 and nothing written without the
    // controller core or the custom-map store.
    int ToXML(FrameDataStorage* pDoc);
    int FromXML(FrameDataStorage* pDoc);

    const tag_sAllTransData& GetAllTransData() const { return m_sAllTransData; }
    const sCustomMapData& GetBusData(int iBus) const { return m_customMaps[iBus]; }

private:
    void SetEnablesTo(tag_ePresetCustEnables eKind, bool bSet);

    UINT8 m_uiInstance;
    tag_sAllTransData m_sAllTransData;
    bool m_sAllTransDataIsSet = false;
    std::array<sCustomMapData, kCustomBuses> m_customMaps;
    std::array<bool, kCustomBuses> m_busDataIsSet{};
    CustomMapShortNames m_sTransShortNameMap;
    CustomMapShortNames m_sSystemShortNameMap;
    CustomMapShortNames m_sMemoryShortNameMap;
};

class CtrlMemSettings
{
public:
    // The four parts and the two snapshots (the translator's with its
    // defaults, never its file; the tally's made by the live tally manager,
    // none without one). The global partners are not owned.
    CtrlMemSettings(BusTranslator* pGlobalBusTranslator, TallyMemIF* pGlobalTallyMgr);
    ~CtrlMemSettings();
    CtrlMemSettings(const CtrlMemSettings&) = delete;
    CtrlMemSettings& operator=(const CtrlMemSettings&) = delete;

    const std::string& getDescription() const { return m_qDescription; }
    void setDescription(const std::string& text) { m_qDescription = text; }
    bool getLock() const { return m_bLock; }
    void setLock(bool bLock) { m_bLock = bLock; }
    int getKeyAssign() const { return m_iKeyAssignNum; }
    void setKeyAssign(int iNum) { m_iKeyAssignNum = iNum; }

    CtrlHMEMemSettings* GetHMESettings() { return m_pHMESettings.get(); }
    // Bank 0 or 1; callers pass no other.
    CtrlMEMemSettings* GetFMESettings(int iBank) { return m_pMESettings[iBank].get(); }
    CtrlAUXMemSettings* GetAUXSettings() { return m_pAUXSettings.get(); }
    CtrlCustMemSettings* GetCustSettings() { return m_pCustSettings.get(); }
    BusTranslator* GetBusTranslator() { return m_pBusTranslator.get(); }
    // The snapshot; null without a live tally manager.
    TallyMemIF* GetTallyMgr() { return m_pTallyMgr.get(); }

    // The snapshot when it holds the button map (*pbUpdated true), else the
    // live translator (*pbUpdated false). The panel sections resolve a
    // recalled memory's buttons through these.
    BusTranslator* GetUsedInputMapBusTranslator(bool* pbUpdated);
    BusTranslator* GetUsedAuxOutMapBusTranslator(bool* pbUpdated);

    void SetHMESettings(tag_eHMEMemEnables eKind, bool bMode);
    // A bank above 1 is ignored (false).
    void SetFMESettings(tag_eeFMEMemEnables eKind, int iBank, bool bMode);
    void SetAUXSettings(tag_eAUXMemEnables eKind, int iOutput, bool bMode);
    void SetCustSettings(tag_ePresetCustEnables eKind, bool bMode);
    bool AnythingSetHME(tag_eHMEMemEnables eKind) const;
    bool AnythingSetFME(tag_eeFMEMemEnables eKind, int iBank) const;
    bool AnythingSetAUX(tag_eAUXMemEnables eKind, int iOutput) const;
    bool AnythingSetCust(tag_ePresetCustEnables eKind) const;
    // Any part, the translator snapshot's four sections, the tally snapshot
    // or the user-defined lists.
    bool AnythingSet() const;
    void SetAll();
    void UnSetAll();
    int StartChunk();
    int FinishChunk() { return eERR_OK; }
    int RecallEMEM() { return eERR_OK; }

    // The first and last steps of a recall (see the source).
    int PreRecallEMEM();
    int PostRecallEMEM();

    // "CtrlMEM" Num 0 at the current section; always 0.
    int ToXML(FrameDataStorage* pDoc, bool bRecurse, bool bGetNewData);
    // 0 also when "CtrlMEM" is absent (nothing changes then).
    int FromXML(FrameDataStorage* pDoc, bool bRecurse);
    // The document as the file's whole text (what SaveFile writes).
    int ToXMLText(std::string& text, bool bGetNewData);
    // Saves safely; the save's error is logged and returned.
    int ToXMLFile(const std::string& path, bool bGetNewData);

    // The memory holds the user-defined aux lists.
    bool userDefinedEnabled = false;

private:
    // BusTranslator::SaveData's section set for the snapshot's marks.
    unsigned int BusSections() const;

    std::unique_ptr<CtrlHMEMemSettings> m_pHMESettings;
    std::array<std::unique_ptr<CtrlMEMemSettings>, 2> m_pMESettings;
    std::unique_ptr<CtrlAUXMemSettings> m_pAUXSettings;
    std::unique_ptr<CtrlCustMemSettings> m_pCustSettings;
    std::unique_ptr<BusTranslator> m_pBusTranslator;
    std::unique_ptr<TallyMemIF> m_pTallyMgr;
    BusTranslator* m_pGlobalBusTranslator;
    TallyMemIF* m_pGlobalTallyMgr;
    std::string m_qDescription;
    bool m_bLock = false;
    int m_iKeyAssignNum = 0;
};
