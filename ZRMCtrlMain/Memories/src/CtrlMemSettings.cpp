/*
 * Holds one memory's controller snapshot and moves it between the live control core, the XML
 * document and the live translator, tally and custom maps. The snapshot has "is set" marks and
 * values for the half mixer, two M/E banks, the aux outputs and the custom buses, plus a private
 * bus translator and tally snapshot. The two bank parts share table-driven code: each BankRow
 * names an element, a kind, a value source and member pointers, and BankParts walks those tables
 * to mark, capture, write and read. StartChunk clears the marks, FromXML and ToXML load and save,
 * and a recall runs PreRecallEMEM before PostRecallEMEM, which pushes the snapshot into the live
 * objects.
 */
#include "memories/CtrlMemSettings.h"

#include <algorithm>
#include <type_traits>

#include "Interface/CtrlMainOps.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"
#include "xml/RangeRefusals.h"

// --- the half-mixer and M/E parts ---------------------------------------------------------

// What a bank value is and where its live value comes from.
enum class eBankValue
{
    ArmMode, // background arm mode
    Preview,
    Program,
    KeyFill,
    KeyCut,
    KeyArm,
};

// One value of a bank part: its element, its kind, what it is (with the key
// for key values), and its members. A mode value has no button member and a
// button value no mode member.
template <class Part>
struct BankRow
{
    eDataLabel eLabel;
    // Matched against the enable kind in SetKind and IsSet; no two rows of a table share a kind,
    // so one enable marks one row.
    int iKind;
    eBankValue eWhat;
    // 0 for key 1 and 1 for key 2; passed to the core's key getters.
    int iKey;
    // Exactly one of pMode and pButton is non-null in every row; Write and Read branch on which
    // one it is.
    bool Part::*pMode;
    eButtonNumIdxType Part::*pButton;
    // The row's mark: Write skips the row while it is false, and Read sets it to whether the value
    // was taken.
    bool Part::*pIsSet;
};

// The rows of both bank parts in the order the file holds them, and the
// operations both parts share over them.
struct BankParts
{
    using H = CtrlHMEMemSettings;
    using M = CtrlMEMemSettings;

    // Row 0 must be the background arm mode, since PreRecall takes rows[0] as the arm row.
    static constexpr BankRow<H> kHME[] = {
        {eBGARMData, HME_MEM_BG_ARM_SETTING, eBankValue::ArmMode, 0, &H::m_bBGMode, nullptr, &H::m_BGModeIsSet},
        {ePSTSrc, HME_MEM_PVW_SRC_SETTING, eBankValue::Preview, 0, nullptr, &H::m_ePVWButton, &H::m_PVWButtonIsSet},
        {ePGMSrc, HME_MEM_PGM_SRC_SETTING, eBankValue::Program, 0, nullptr, &H::m_ePGMButton, &H::m_PGMButtonIsSet},
        {eKey1FillSrc, HME_MEM_DSK_FILL_SRC_SETTING, eBankValue::KeyFill, 0, nullptr, &H::m_eDSKFillButton,
         &H::m_DSKFillButtonIsSet},
        {eKey1AlphaSrc, HME_MEM_DSK_CUT_SRC_SETTING, eBankValue::KeyCut, 0, nullptr, &H::m_eDSKCutButton,
         &H::m_DSKCutButtonIsSet},
        {eKey1FXArmTag, HME_MEM_DSK_ARM_SETTING, eBankValue::KeyArm, 0, &H::m_bDSKArm, nullptr, &H::m_bDSKArmIsSet},
    };
    static constexpr BankRow<M> kME[] = {
        {eBGARMData, FME_MEM_BG_ARM_SETTING, eBankValue::ArmMode, 0, &M::m_bBGMode, nullptr, &M::m_BGModeIsSet},
        {ePSTSrc, FME_MEM_PVW_SRC_SETTING, eBankValue::Preview, 0, nullptr, &M::m_ePVWButton, &M::m_PVWButtonIsSet},
        {ePGMSrc, FME_MEM_PGM_SRC_SETTING, eBankValue::Program, 0, nullptr, &M::m_ePGMButton, &M::m_PGMButtonIsSet},
        {eKey1FillSrc, FME_MEM_KEY1_FILL_SRC_SETTING, eBankValue::KeyFill, 0, nullptr, &M::m_eKey1FillButton,
         &M::m_Key1FillButtonIsSet},
        {eKey1AlphaSrc, FME_MEM_KEY1_CUT_SRC_SETTING, eBankValue::KeyCut, 0, nullptr, &M::m_eKey1CutButton,
         &M::m_Key1CutButtonIsSet},
        {eKey2FillSrc, FME_MEM_KEY2_FILL_SRC_SETTING, eBankValue::KeyFill, 1, nullptr, &M::m_eKey2FillButton,
         &M::m_Key2FillButtonIsSet},
        {eKey2AlphaSrc, FME_MEM_KEY2_CUT_SRC_SETTING, eBankValue::KeyCut, 1, nullptr, &M::m_eKey2CutButton,
         &M::m_Key2CutButtonIsSet},
        {eKey1FXArmTag, FME_MEM_KEY1_ARM_SETTING, eBankValue::KeyArm, 0, &M::m_bKey1Arm, nullptr, &M::m_bKey1ArmIsSet},
        {eKey2FXArmTag, FME_MEM_KEY2_ARM_SETTING, eBankValue::KeyArm, 1, &M::m_bKey2Arm, nullptr, &M::m_bKey2ArmIsSet},
    };

    // The overload picks the part's table at compile time; the argument serves only for dispatch.
    static const auto& RowsOf(const H&) { return kHME; }
    static const auto& RowsOf(const M&) { return kME; }
    template <class Part>
    static constexpr eDataLabel SectionOf()
    {
        // Both M/E banks share eMETag and are told apart by the part's instance number.
        return std::is_same_v<Part, H> ? eHME : eMETag;
    }
    template <class Part>
    static constexpr ePanelType PanelOf()
    {
        return std::is_same_v<Part, H> ? HALF_MIXER_PANEL : MIXER_PANEL;
    }

    template <class Part, size_t N>
    static void SetKind(Part& part, const BankRow<Part> (&rows)[N], int iKind, bool bSet)
    {
        // Marks every row of that kind; a kind no row has changes nothing.
        for (const auto& row : rows)
            if (row.iKind == iKind)
                part.*row.pIsSet = bSet;
    }
    template <class Part, size_t N>
    static void SetEvery(Part& part, const BankRow<Part> (&rows)[N], bool bSet)
    {
        for (const auto& row : rows)
            part.*row.pIsSet = bSet;
    }
    template <class Part, size_t N>
    static bool IsSet(const Part& part, const BankRow<Part> (&rows)[N], int iKind)
    {
        // Returns the mark of the first row with that kind, or false when no row has it.
        for (const auto& row : rows)
            if (row.iKind == iKind)
                return part.*row.pIsSet;
        return false;
    }
    template <class Part, size_t N>
    static bool AnySet(const Part& part, const BankRow<Part> (&rows)[N])
    {
        return std::any_of(std::begin(rows), std::end(rows), [&](const auto& row) { return part.*row.pIsSet; });
    }

    // The live value of one row, kept in the part.
    template <class Part>
    static void Capture(Part& part, const BankRow<Part>& row, CtrlMainOpsIF& core, ePanelType ePanel, int iInstance)
    {
        // Mode rows store the core's bool and button rows its last button; key rows pass iKey to
        // pick key 1 or key 2.
        switch (row.eWhat)
        {
        case eBankValue::ArmMode:
            part.*row.pMode = core.GetBGARMMode(ePanel, iInstance);
            break;
        case eBankValue::Preview:
            part.*row.pButton = core.GetPVWLastBtn(ePanel, iInstance);
            break;
        case eBankValue::Program:
            part.*row.pButton = core.GetPGMLastBtn(ePanel, iInstance);
            break;
        case eBankValue::KeyFill:
            part.*row.pButton = core.GetKeyFillLastBtn(ePanel, iInstance, row.iKey);
            break;
        case eBankValue::KeyCut:
            part.*row.pButton = core.GetKeyCutLastBtn(ePanel, iInstance, row.iKey);
            break;
        case eBankValue::KeyArm:
            part.*row.pMode = core.GetKeyFXArmState(ePanel, iInstance, row.iKey);
            break;
        }
    }

    template <class Part, size_t N>
    static int Write(Part& part, const BankRow<Part> (&rows)[N], FrameDataStorage* pDoc, eDataLabel eSection,
                     ePanelType ePanel, bool bGetNewData)
    {
        // The section is created even when no row gets written, e.g. with every row unmarked or no
        // control core, and eERR_OK is returned.
        const UINT32 uiInstance = part.m_uiInstance;
        int iResult = pDoc->CreateAndSelectSection(eSection, uiInstance, true);
        if (iResult < 0)
            return iResult;
        CtrlMainOpsIF* pCore = GetCtrlMainOps();
        for (const auto& row : rows)
        {
            if (!(part.*row.pIsSet) || !pCore)
                continue;
            // With bGetNewData the live value replaces the stored one before it is written, so the
            // part itself is updated too.
            if (bGetNewData)
                Capture(part, row, *pCore, ePanel, uiInstance);
            // Modes go out as 1 or 0 and buttons as their numeric index, both as INT32.
            if (row.pMode)
                pDoc->AddINT32(row.eLabel, part.*row.pMode ? 1 : 0, true);
            else
                pDoc->AddINT32(row.eLabel, part.*row.pButton, true);
        }
        pDoc->UnSelectSection(eSection, uiInstance);
        return eERR_OK;
    }

    template <class Part, size_t N>
    static int Read(Part& part, const BankRow<Part> (&rows)[N], FrameDataStorage* pDoc, eDataLabel eSection)
    {
        const UINT32 uiInstance = part.m_uiInstance;
        // A missing bank section returns its code and leaves all marks as they were.
        const int iSelect = pDoc->SelectSection(eSection, uiInstance);
        if (iSelect < 0)
            return iSelect;
        for (const auto& row : rows)
        {
            INT32 iValue = 0;
            // A missing element clears the row's mark; a present one marks it unless the range
            // check below refuses it.
            bool bTaken = pDoc->GetINT32(row.eLabel, &iValue, false, 0, 0, 0) >= 0;
            // Only button rows are range checked; a refused button is logged, counted by
            // NoteRangeRefusal and unmarked, and the member keeps its old value.
            if (bTaken && row.pButton && !IsStoredButton(iValue))
            {
                ErrorPrintf("CtrlMemSettings: section %d Num %u: button %d out of range, not recalled",
                            static_cast<int>(eSection), uiInstance, static_cast<int>(iValue));
                NoteRangeRefusal();
                bTaken = false;
            }
            part.*row.pIsSet = bTaken;
            if (!bTaken)
                continue;
            // Any non-zero stored value counts as true.
            if (row.pMode)
                part.*row.pMode = iValue != 0;
            else
                part.*row.pButton = static_cast<eButtonNumIdxType>(iValue);
        }
        pDoc->UnSelectSection(eSection, uiInstance);
        return eERR_OK;
    }

    template <class Part, size_t N>
    static int PreRecall(const Part& part, const BankRow<Part> (&rows)[N], ePanelType ePanel)
    {
        // Only the arm mode is applied ahead of recall, without an update; an unmarked arm or no
        // frame does nothing.
        const BankRow<Part>& arm = rows[0]; // the background arm mode
        if (!(part.*arm.pIsSet))
            return eERR_OK;
        if (Frame* pFrame = GetFrame())
            pFrame->BGArmModeNoUpdate(ePanel, part.m_uiInstance, part.*arm.pMode);
        return eERR_OK;
    }
};

// The bank parts' shared operations over their row tables.
#define BANK_PART_SELF static_cast<Part&>(*this)
// The derived Part is recovered by static_cast, so each part must derive from CtrlBankMemSettings
// with itself as Part.
#define BANK_PART_ROWS BankParts::RowsOf(static_cast<const Part&>(*this))

template <class Part, class Kind>
void CtrlBankMemSettings<Part, Kind>::SetAll()
{
    BankParts::SetEvery(BANK_PART_SELF, BANK_PART_ROWS, true);
}
template <class Part, class Kind>
void CtrlBankMemSettings<Part, Kind>::UnSetAll()
{
    BankParts::SetEvery(BANK_PART_SELF, BANK_PART_ROWS, false);
}
template <class Part, class Kind>
void CtrlBankMemSettings<Part, Kind>::SetEnables(Kind eKind)
{
    BankParts::SetKind(BANK_PART_SELF, BANK_PART_ROWS, eKind, true);
}
template <class Part, class Kind>
void CtrlBankMemSettings<Part, Kind>::UnSetEnables(Kind eKind)
{
    BankParts::SetKind(BANK_PART_SELF, BANK_PART_ROWS, eKind, false);
}
template <class Part, class Kind>
bool CtrlBankMemSettings<Part, Kind>::AnythingSet(Kind eKind) const
{
    return BankParts::IsSet(static_cast<const Part&>(*this), BANK_PART_ROWS, eKind);
}
template <class Part, class Kind>
bool CtrlBankMemSettings<Part, Kind>::AnythingSet() const
{
    return BankParts::AnySet(static_cast<const Part&>(*this), BANK_PART_ROWS);
}
template <class Part, class Kind>
int CtrlBankMemSettings<Part, Kind>::StartChunk()
{
    // A fresh chunk starts with every row unmarked, so only the rows FromXML finds get marked.
    UnSetAll();
    return eERR_OK;
}
template <class Part, class Kind>
int CtrlBankMemSettings<Part, Kind>::PreRecallEMEM()
{
    return BankParts::PreRecall(static_cast<const Part&>(*this), BANK_PART_ROWS, BankParts::PanelOf<Part>());
}
template <class Part, class Kind>
int CtrlBankMemSettings<Part, Kind>::ToXML(FrameDataStorage* pDoc, bool bGetNewData)
{
    // A null document gives eERR_POINTER_INVALID and writes nothing.
    return pDoc ? BankParts::Write(BANK_PART_SELF, BANK_PART_ROWS, pDoc, BankParts::SectionOf<Part>(),
                                   BankParts::PanelOf<Part>(), bGetNewData)
                : eERR_POINTER_INVALID;
}
template <class Part, class Kind>
int CtrlBankMemSettings<Part, Kind>::FromXML(FrameDataStorage* pDoc)
{
    return pDoc ? BankParts::Read(BANK_PART_SELF, BANK_PART_ROWS, pDoc, BankParts::SectionOf<Part>())
                : eERR_POINTER_INVALID;
}
#undef BANK_PART_SELF
#undef BANK_PART_ROWS

// Only these two instantiations are emitted, so these member definitions link only for the two
// bank parts.
template class CtrlBankMemSettings<CtrlHMEMemSettings, tag_eHMEMemEnables>;
template class CtrlBankMemSettings<CtrlMEMemSettings, tag_eeFMEMemEnables>;

// --- the aux part -----------------------------------------------------------------------------

CtrlAUXMemSettings::CtrlAUXMemSettings(UINT8 uiInstance) : m_uiInstance(uiInstance)
{
    // Source buttons stay BUTTON_UNKNOWN until they are captured or read.
    m_eSrcButton.fill(BUTTON_UNKNOWN);
}

bool* CtrlAUXMemSettings::Flags(tag_eAUXMemEnables eKind)
{
    // Maps an enable kind to its per-output flag array; any other kind gives nullptr, which the
    // setters treat as a no-op.
    if (eKind == AUX_MEM_SRC_SETTING)
        return m_SrcButtonIsSet.data();
    if (eKind == AUX_MEM_RATE_SETTING)
        return m_RateIsSet.data();
    return nullptr;
}

void CtrlAUXMemSettings::SetAll()
{
    m_SrcButtonIsSet.fill(true);
    m_RateIsSet.fill(true);
}

void CtrlAUXMemSettings::UnSetAll()
{
    m_SrcButtonIsSet.fill(false);
    m_RateIsSet.fill(false);
}

void CtrlAUXMemSettings::SetEnables(tag_eAUXMemEnables eKind, int iOutput)
{
    // Outputs IsOutput rejects are ignored, as in UnSetEnables and AnythingSet.
    if (bool* pFlags = Flags(eKind); pFlags && IsOutput(iOutput))
        pFlags[iOutput] = true;
}

void CtrlAUXMemSettings::UnSetEnables(tag_eAUXMemEnables eKind, int iOutput)
{
    if (bool* pFlags = Flags(eKind); pFlags && IsOutput(iOutput))
        pFlags[iOutput] = false;
}

bool CtrlAUXMemSettings::AnythingSet(tag_eAUXMemEnables eKind, int iOutput) const
{
    if (!IsOutput(iOutput))
        return false;
    if (eKind == AUX_MEM_SRC_SETTING)
        return m_SrcButtonIsSet[iOutput];
    if (eKind == AUX_MEM_RATE_SETTING)
        return m_RateIsSet[iOutput];
    return false;
}

bool CtrlAUXMemSettings::AnythingSet() const
{
    // True when any output carries either mark.
    auto any = [](const auto& flags) { return std::find(flags.begin(), flags.end(), true) != flags.end(); };
    return any(m_SrcButtonIsSet) || any(m_RateIsSet);
}

int CtrlAUXMemSettings::StartChunk()
{
    UnSetAll();
    return eERR_OK;
}

int CtrlAUXMemSettings::ToXML(FrameDataStorage* pDoc, bool bGetNewData)
{
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    if (!pDoc || !pCore)
        return eERR_POINTER_INVALID;
    int iResult = pDoc->CreateAndSelectSection(eMemoryAUXModeData, m_uiInstance, true);
    if (iResult < 0)
        return iResult;
    for (int n = 0; n < kMemAuxOutputs; ++n)
    {
        // Outputs with neither mark get no sub-section at all.
        if (!m_SrcButtonIsSet[n] && !m_RateIsSet[n])
            continue;
        // Both live values are captured even when only one is marked; only the marked ones are
        // written.
        if (bGetNewData)
        {
            m_eSrcButton[n] = pCore->GetAUXLastBtn(n);
            m_uiRate[n] = pCore->GetAUXTransTime(n);
        }
        const UINT32 uiSub = static_cast<UINT32>(n);
        if (pDoc->CreateAndSelectSection(eMemoryAUXSubData, uiSub, true) < 0)
            continue;
        if (m_SrcButtonIsSet[n])
            pDoc->AddINT32(eAuxSrc, m_eSrcButton[n], true);
        if (m_RateIsSet[n])
            pDoc->AddUINT16(eTransTime, m_uiRate[n], true);
        pDoc->UnSelectSection(eMemoryAUXSubData, uiSub);
    }
    pDoc->UnSelectSection(eMemoryAUXModeData, m_uiInstance);
    return eERR_OK;
}

int CtrlAUXMemSettings::FromXML(FrameDataStorage* pDoc)
{
    if (!pDoc)
        return eERR_POINTER_INVALID;
    const int iSelect = pDoc->SelectSection(eMemoryAUXModeData, m_uiInstance);
    if (iSelect < 0)
        return iSelect;
    for (int n = 0; n < kMemAuxOutputs; ++n)
    {
        const UINT32 uiSub = static_cast<UINT32>(n);
        // A missing sub-section leaves that output's marks and values as they were.
        if (pDoc->SelectSection(eMemoryAUXSubData, uiSub) < 0)
            continue;
        INT32 iButton = 0;
        m_SrcButtonIsSet[n] = pDoc->GetINT32(eAuxSrc, &iButton, false, 0, 0, 0) >= 0;
        // As with bank buttons, an out-of-range source is logged, counted and unmarked, keeping
        // the old button.
        if (m_SrcButtonIsSet[n] && !IsStoredButton(iButton))
        {
            ErrorPrintf("CtrlMemSettings: MemAUXSub %d: button %d out of range, not recalled", n,
                        static_cast<int>(iButton));
            NoteRangeRefusal();
            m_SrcButtonIsSet[n] = false;
        }
        if (m_SrcButtonIsSet[n])
            m_eSrcButton[n] = static_cast<eButtonNumIdxType>(iButton);
        UINT16 uiRate = 0;
        // The rate mark follows only whether the element is present; rates have no range check.
        m_RateIsSet[n] = pDoc->GetUINT16(eTransTime, &uiRate, false, 0, 0, 0) >= 0;
        if (m_RateIsSet[n])
            m_uiRate[n] = uiRate;
        pDoc->UnSelectSection(eMemoryAUXSubData, uiSub);
    }
    pDoc->UnSelectSection(eMemoryAUXModeData, m_uiInstance);
    return eERR_OK;
}

// --- the custom part --------------------------------------------------------------------------

namespace
{
// The buses each custom kind marks: [first, last].
struct BusRange
{
    int iFirst;
    int iLast;
};
// Indexed directly by the enable kind, so the order must follow tag_ePresetCustEnables; {1, 0} is
// an empty range the loops skip, and CUST_ENABLE_CUSTOM_LISTS covers buses 3 to 12, ten buses.
constexpr BusRange kCustBuses[] = {
    {1, 0},  // CUST_ENABLE_ALLTRANS: no bus
    {0, 0},  // CUST_ENABLE_CUSTOM_ROW_BTNS
    {1, 1},  // CUST_ENABLE_ME1_ROW_BTNS
    {2, 2},  // CUST_ENABLE_ME2_ROW_BTNS
    {3, 12}, // CUST_ENABLE_CUSTOM_LISTS
};
constexpr bool IsCustKind(int iKind)
{
    // Accepts kinds from CUST_ENABLE_ALLTRANS up to, but not including, CUST_ENABLE_ALL.
    return iKind >= CUST_ENABLE_ALLTRANS && iKind < CUST_ENABLE_ALL;
}
} // namespace

CtrlCustMemSettings::CtrlCustMemSettings(UINT8 uiInstance) : m_uiInstance(uiInstance)
{
    ResetAllTransVars(&m_sAllTransData);
}

// Only bus marks change; SetAll and UnSetAll leave the all-trans mark as it is.
void CtrlCustMemSettings::SetAll() { m_busDataIsSet.fill(true); }
void CtrlCustMemSettings::UnSetAll() { m_busDataIsSet.fill(false); }

void CtrlCustMemSettings::SetEnablesTo(tag_ePresetCustEnables eKind, bool bSet)
{
    if (!IsCustKind(eKind))
        return;
    if (eKind == CUST_ENABLE_ALLTRANS)
        m_sAllTransDataIsSet = bSet;
    // For CUST_ENABLE_ALLTRANS the bus range is empty, so only the all-trans mark changes.
    for (int b = kCustBuses[eKind].iFirst; b <= kCustBuses[eKind].iLast; ++b)
        m_busDataIsSet[b] = bSet;
}

bool CtrlCustMemSettings::AnythingSet(tag_ePresetCustEnables eKind) const
{
    if (!IsCustKind(eKind))
        return false;
    if (eKind == CUST_ENABLE_ALLTRANS)
        return m_sAllTransDataIsSet;
    // True as soon as one bus in the kind's range is marked.
    for (int b = kCustBuses[eKind].iFirst; b <= kCustBuses[eKind].iLast; ++b)
        if (m_busDataIsSet[b])
            return true;
    return false;
}

bool CtrlCustMemSettings::AnythingSet() const
{
    return m_sAllTransDataIsSet || std::find(m_busDataIsSet.begin(), m_busDataIsSet.end(), true) != m_busDataIsSet.end();
}

int CtrlCustMemSettings::StartChunk()
{
    UnSetAll();
    return eERR_OK;
}

int CtrlCustMemSettings::ToXML(FrameDataStorage* pDoc)
{
    CustomMap* pMaps = getCustomMaps();
    AllTransVars* pAllTrans = GetAllTransVars();
    // The document, control core, custom maps and all-trans store are all needed; if any is
    // missing nothing is written.
    if (!pDoc || !GetCtrlMainOps() || !pMaps || !pAllTrans)
        return eERR_POINTER_INVALID;
    int iResult = pDoc->CreateAndSelectSection(eMemoryCUSTModeData, m_uiInstance, true);
    if (iResult < 0)
        return iResult;
    if (m_sAllTransDataIsSet)
    {
        // Marked all-trans values are always taken live; there is no stored-data path here.
        m_sAllTransData = pAllTrans->GetCurrent();
        AllTransVarsToXML(pDoc, &m_sAllTransData, 0);
    }
    if (pDoc->CreateAndSelectSection(eCustomMapTag, 0, true) >= 0)
    {
        // A marked bus with no assigned buttons is not written.
        for (int b = 0; b < kCustomBuses; ++b)
            if (m_busDataIsSet[b] && pMaps->isAnyButtonAssignedinBus(b))
                pMaps->CtrlMemCustomMapBusToXML(pDoc, b);
        pDoc->UnSelectSection(eCustomMapTag, 0);
    }
    pDoc->UnSelectSection(eMemoryCUSTModeData, m_uiInstance);
    return eERR_OK;
}

int CtrlCustMemSettings::FromXML(FrameDataStorage* pDoc)
{
    if (!pDoc)
        return eERR_POINTER_INVALID;
    const int iSelect = pDoc->SelectSection(eMemoryCUSTModeData, m_uiInstance);
    if (iSelect < 0)
        return iSelect;
    // The all-trans mark follows whether its values could be read.
    m_sAllTransDataIsSet = AllTransVarsFromXML(pDoc, &m_sAllTransData, 0) >= 0;
    // Bus marks are cleared first, so without the custom map section or the map object no bus ends
    // up marked.
    m_busDataIsSet.fill(false);
    CustomMap* pMaps = getCustomMaps();
    if (pMaps && pDoc->SelectSection(eCustomMapTag, 0) >= 0)
    {
        for (int b = 0; b < kCustomBuses; ++b)
            m_busDataIsSet[b] = pMaps->CtrlMemCustomMapBusFromXML(pDoc, m_customMaps[b], m_sSystemShortNameMap,
                                                                  m_sTransShortNameMap, m_sMemoryShortNameMap,
                                                                  b) >= 0;
        pDoc->UnSelectSection(eCustomMapTag, 0);
    }
    pDoc->UnSelectSection(eMemoryCUSTModeData, m_uiInstance);
    return eERR_OK;
}

int CtrlCustMemSettings::PostRecallEMEM()
{
    // All-trans values go live first, then each marked bus's map and short names, and only then
    // the panel refreshes below.
    if (m_sAllTransDataIsSet)
        if (AllTransVars* pAllTrans = GetAllTransVars())
            pAllTrans->SetCurrent(m_sAllTransData);
    CustomMap* pMaps = getCustomMaps();
    if (!pMaps)
        return eERR_OK;
    for (int b = 0; b < kCustomBuses; ++b)
        if (m_busDataIsSet[b])
            pMaps->setBusData(static_cast<UINT8>(b), m_customMaps[b], m_sSystemShortNameMap, m_sTransShortNameMap,
                              m_sMemoryShortNameMap);
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_OK;
    // The rows are redrawn whenever replaced; a list only when it holds buttons.
    for (int b = 0; b < kCustomBuses; ++b)
        if (m_busDataIsSet[b] && (b <= CustomBusEnum::beME2Key || !m_customMaps[b].buttonMap.empty()))
            pFrame->SendCustomPanelRefresh(static_cast<CustomBusEnum::Values>(b), -1);
    return eERR_OK;
}

// --- the whole controller part ----------------------------------------------------------------

CtrlMemSettings::CtrlMemSettings(BusTranslator* pGlobalBusTranslator, TallyMemIF* pGlobalTallyMgr)
    : m_pHMESettings(std::make_unique<CtrlHMEMemSettings>(0)),
      m_pMESettings{std::make_unique<CtrlMEMemSettings>(0), std::make_unique<CtrlMEMemSettings>(1)},
      m_pAUXSettings(std::make_unique<CtrlAUXMemSettings>(0)),
      m_pCustSettings(std::make_unique<CtrlCustMemSettings>(0)),
      m_pBusTranslator(std::make_unique<BusTranslator>()),
      m_pTallyMgr(pGlobalTallyMgr ? pGlobalTallyMgr->NewSnapshot() : nullptr),
      m_pGlobalBusTranslator(pGlobalBusTranslator),
      m_pGlobalTallyMgr(pGlobalTallyMgr)
{
    // The private translator gets false as Initialize's second argument, where StartBusTranslator
    // passes true; the tally snapshot exists only when a global tally manager was given.
    m_pBusTranslator->Initialize(0, false);
}

CtrlMemSettings::~CtrlMemSettings() = default;

BusTranslator* CtrlMemSettings::GetUsedInputMapBusTranslator(bool* pbUpdated)
{
    // The snapshot's translator is used only while it holds input maps, otherwise the live one,
    // which may be null; *pbUpdated tells which was chosen.
    const bool bHeld = m_pBusTranslator->AnythingSet(BusTranslator::BUS_INPUT_MAP_ENABLE);
    if (pbUpdated)
        *pbUpdated = bHeld;
    return bHeld ? m_pBusTranslator.get() : m_pGlobalBusTranslator;
}

BusTranslator* CtrlMemSettings::GetUsedAuxOutMapBusTranslator(bool* pbUpdated)
{
    // The same choice, made for the aux output maps.
    const bool bHeld = m_pBusTranslator->AnythingSet(BusTranslator::BUS_AUX_OUT_MAP_ENABLE);
    if (pbUpdated)
        *pbUpdated = bHeld;
    return bHeld ? m_pBusTranslator.get() : m_pGlobalBusTranslator;
}

void CtrlMemSettings::SetHMESettings(tag_eHMEMemEnables eKind, bool bMode)
{
    bMode ? m_pHMESettings->SetEnables(eKind) : m_pHMESettings->UnSetEnables(eKind);
}

void CtrlMemSettings::SetFMESettings(tag_eeFMEMemEnables eKind, int iBank, bool bMode)
{
    // Only banks 0 and 1 exist; any other bank is ignored.
    if (iBank < 0 || iBank > 1)
        return;
    bMode ? m_pMESettings[iBank]->SetEnables(eKind) : m_pMESettings[iBank]->UnSetEnables(eKind);
}

void CtrlMemSettings::SetAUXSettings(tag_eAUXMemEnables eKind, int iOutput, bool bMode)
{
    bMode ? m_pAUXSettings->SetEnables(eKind, iOutput) : m_pAUXSettings->UnSetEnables(eKind, iOutput);
}

void CtrlMemSettings::SetCustSettings(tag_ePresetCustEnables eKind, bool bMode)
{
    bMode ? m_pCustSettings->SetEnables(eKind) : m_pCustSettings->UnSetEnables(eKind);
}

bool CtrlMemSettings::AnythingSetHME(tag_eHMEMemEnables eKind) const { return m_pHMESettings->AnythingSet(eKind); }

bool CtrlMemSettings::AnythingSetFME(tag_eeFMEMemEnables eKind, int iBank) const
{
    // Banks outside 0 and 1 report false without calling a part.
    return iBank >= 0 && iBank <= 1 && m_pMESettings[iBank]->AnythingSet(eKind);
}

bool CtrlMemSettings::AnythingSetAUX(tag_eAUXMemEnables eKind, int iOutput) const
{
    return m_pAUXSettings->AnythingSet(eKind, iOutput);
}

bool CtrlMemSettings::AnythingSetCust(tag_ePresetCustEnables eKind) const
{
    return m_pCustSettings->AnythingSet(eKind);
}

bool CtrlMemSettings::AnythingSet() const
{
    // Any marked part, any marked translator section, any tally entry or the user-list flag makes
    // the memory non-empty.
    return m_pHMESettings->AnythingSet() || m_pMESettings[0]->AnythingSet() || m_pMESettings[1]->AnythingSet() ||
           m_pAUXSettings->AnythingSet() || m_pCustSettings->AnythingSet() ||
           m_pBusTranslator->AnythingSet(BusTranslator::BUS_ALL_ENABLE) || (m_pTallyMgr && m_pTallyMgr->AnythingSet()) ||
           userDefinedEnabled;
}

void CtrlMemSettings::SetAll()
{
    m_pHMESettings->SetAll();
    for (auto& pME : m_pMESettings)
        pME->SetAll();
    m_pAUXSettings->SetAll();
    m_pCustSettings->SetAll();
    // BUS_ALL_ENABLE marks every translator section at once.
    m_pBusTranslator->SetEnables(BusTranslator::BUS_ALL_ENABLE);
    if (m_pTallyMgr)
        m_pTallyMgr->SetAll();
    userDefinedEnabled = true;
}

void CtrlMemSettings::UnSetAll()
{
    m_pHMESettings->UnSetAll();
    for (auto& pME : m_pMESettings)
        pME->UnSetAll();
    m_pAUXSettings->UnSetAll();
    m_pCustSettings->UnSetAll();
    m_pBusTranslator->UnSetEnables(BusTranslator::BUS_ALL_ENABLE);
    if (m_pTallyMgr)
        m_pTallyMgr->UnSetAll();
    userDefinedEnabled = false;
}

int CtrlMemSettings::StartChunk()
{
    UnSetAll();
    return eERR_OK;
}

int CtrlMemSettings::PreRecallEMEM()
{
    // The parts' results are ignored; the call always returns eERR_OK.
    m_pHMESettings->PreRecallEMEM();
    for (auto& pME : m_pMESettings)
        pME->PreRecallEMEM();
    m_pCustSettings->PreRecallEMEM();
    m_pAUXSettings->PreRecallEMEM();
    return eERR_OK;
}

// The recalled snapshots, lists and custom buses become live: the
// translator takes the snapshot's marked sections (announcing each change),
// the tally manager the snapshot's table (and drives every pin), the
// preloaded user lists go live, then the custom part.
int CtrlMemSettings::PostRecallEMEM()
{
    m_pHMESettings->PostRecallEMEM();
    for (auto& pME : m_pMESettings)
        pME->PostRecallEMEM();
    // Passing true announces each change; nothing is copied when the snapshot marks no section.
    if (m_pGlobalBusTranslator && m_pBusTranslator->AnythingSet(BusTranslator::BUS_ALL_ENABLE))
        m_pGlobalBusTranslator->CopyData(m_pBusTranslator.get(), true);
    if (m_pGlobalTallyMgr && m_pTallyMgr && m_pTallyMgr->AnythingSet())
    {
        m_pGlobalTallyMgr->CopyData(m_pTallyMgr.get());
        // Pins are driven only after the whole table has been copied.
        m_pGlobalTallyMgr->UpdateAllTallyPins(true);
    }
    if (userDefinedEnabled)
        if (AuxUserDefinedMemIF* pLists = GetUserDefinedListsMem())
            pLists->LoadFromPreloaded();
    // The custom part runs last, and its result becomes the recall's result.
    return m_pCustSettings->PostRecallEMEM();
}

unsigned int CtrlMemSettings::BusSections() const
{
    unsigned int uiSections = 0;
    // Gathers the section bits the snapshot's translator marks.
    for (auto e : {BusTranslator::BUS_INPUT_NAME_ENABLE, BusTranslator::BUS_INPUT_MAP_ENABLE,
                   BusTranslator::BUS_AUX_OUT_NAME_ENABLE, BusTranslator::BUS_AUX_OUT_MAP_ENABLE})
        if (m_pBusTranslator->AnythingSet(e))
            uiSections |= e;
    // When the gathered bits equal kFour the result becomes BUS_ALL_ENABLE, so SaveData takes its
    // bAll path; any other mix is passed bit by bit.
    constexpr unsigned int kFour = 15;
    return uiSections == kFour ? static_cast<unsigned int>(BusTranslator::BUS_ALL_ENABLE) : uiSections;
}

int CtrlMemSettings::ToXML(FrameDataStorage* pDoc, bool bRecurse, bool bGetNewData)
{
    // A null document or a failed section returns eERR_OK without writing anything.
    if (!pDoc || pDoc->CreateAndSelectSection(eCtrlEMEM, 0, true) < 0)
        return eERR_OK;
    // Lock, description and key assignment are always written; the parts only with bRecurse, and
    // only those with marks.
    pDoc->AddUINT8(eCtrlEMEMLockData, m_bLock ? 1 : 0, true);
    pDoc->AddString(eCtrlEMEMDescriptionData, m_qDescription.c_str(), true);
    pDoc->AddINT32(eCtrlEMEMKeyAssignData, m_iKeyAssignNum, true);
    if (bRecurse)
    {
        if (m_pHMESettings->AnythingSet())
            m_pHMESettings->ToXML(pDoc, bGetNewData);
        for (auto& pME : m_pMESettings)
            if (pME->AnythingSet())
                pME->ToXML(pDoc, bGetNewData);
        if (m_pAUXSettings->AnythingSet())
            m_pAUXSettings->ToXML(pDoc, bGetNewData);
        if (m_pCustSettings->AnythingSet())
            m_pCustSettings->ToXML(pDoc);
    }
    // With live capture the live translator and tally write what the
    // snapshots' marks name.
    BusTranslator* pBus = bGetNewData ? m_pGlobalBusTranslator : m_pBusTranslator.get();
    // The translator is written even without bRecurse; in live mode the global translator writes
    // the sections the snapshot marks.
    if (pBus)
        pBus->SaveData(pDoc, BusSections());
    // Tally data goes out only when the snapshot marks something, even in live mode, where the
    // global manager does the writing.
    if (m_pTallyMgr && m_pTallyMgr->AnythingSet())
    {
        const TallyMemIF* pTally = bGetNewData ? m_pGlobalTallyMgr : m_pTallyMgr.get();
        if (pTally)
            pTally->SaveData(pDoc);
    }
    // User lists are written only during live capture.
    if (userDefinedEnabled && bGetNewData)
        if (AuxUserDefinedMemIF* pLists = GetUserDefinedListsMem())
            pLists->SaveData(pDoc);
    pDoc->UnSelectSection(eCtrlEMEM, 0);
    return eERR_OK;
}

int CtrlMemSettings::FromXML(FrameDataStorage* pDoc, bool bRecurse)
{
    // Without the section nothing changes, and eERR_OK is returned.
    if (!pDoc || pDoc->SelectSection(eCtrlEMEM, 0) < 0)
        return eERR_OK;
    UINT32 uiLock = 0;
    // Each header value is taken only if present; absent ones keep their current value.
    if (pDoc->GetUINT32(eCtrlEMEMLockData, &uiLock, false, 0, 0, 0) >= 0)
        m_bLock = uiLock != 0;
    INT32 iKey = 0;
    if (pDoc->GetINT32(eCtrlEMEMKeyAssignData, &iKey, false, 0, 0, 0) >= 0)
        m_iKeyAssignNum = iKey;
    eSysErrors eDesc = eERR_OK;
    // The description is taken only when text comes back and the error code is non-negative.
    if (const char* szDesc = pDoc->GetString(eCtrlEMEMDescriptionData, &eDesc); szDesc && eDesc >= 0)
        m_qDescription = szDesc;
    if (bRecurse)
    {
        m_pHMESettings->FromXML(pDoc);
        for (auto& pME : m_pMESettings)
            pME->FromXML(pDoc);
        m_pAUXSettings->FromXML(pDoc);
        m_pCustSettings->FromXML(pDoc);
        // The parts' results are ignored; the translator loads into the snapshot's private copy,
        // not the live one.
        m_pBusTranslator->LoadData(pDoc, bRecurse);
        if (m_pTallyMgr)
            m_pTallyMgr->LoadData(pDoc, bRecurse);
        if (AuxUserDefinedMemIF* pLists = GetUserDefinedListsMem())
            if (pLists->LoadData(pDoc, true) >= 0)
                userDefinedEnabled = true;
    }
    pDoc->UnSelectSection(eCtrlEMEM, 0);
    return eERR_OK;
}

int CtrlMemSettings::ToXMLText(std::string& text, bool bGetNewData)
{
    eSysErrors eError = eERR_OK;
    // The document starts empty from a null text; a creation error returns before anything is
    // written.
    FrameXMLData doc(static_cast<const char*>(nullptr), &eError);
    if (eError != eERR_OK)
        return eError;
    // ToXML's code is ignored; the text extraction's result is returned.
    ToXML(&doc, true, bGetNewData);
    return doc.GetFileText(text);
}

int CtrlMemSettings::ToXMLFile(const std::string& path, bool bGetNewData)
{
    eSysErrors eError = eERR_OK;
    FrameXMLData doc(static_cast<const char*>(nullptr), &eError);
    if (eError == eERR_OK)
    {
        ToXML(&doc, true, bGetNewData);
        eError = doc.SaveFile(path.c_str());
    }
    // A failure in creating or saving the document is logged with the path.
    if (eError != eERR_OK)
        ErrorPrintf("CtrlMemSettings::ToXMLFile() unable to write file: %s", path.c_str());
    return eError;
}
