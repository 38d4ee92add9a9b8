// A tally definition: its bits, its source, its record and the rules that
// match its source against the panel's bus view.
#include "memories/TallyInfo.h"

#include "elements/PanelQueries.h"
#include "xml/DataStorage.h"

namespace
{
// Bus indexes 0 to 30 map to bits 0 to 30 of the first word, and 31 to 62 map to bits 0 to 31 of
// the ext word; index 40, for example, is ext bit 9. Bit 31 of the first word is never set by
// index.
constexpr int kFirstWordIndexes = 31; // bus indexes 0 to 30
constexpr int kLastBitIndex = 62;

bool HoldsReturn(const CtrlBusElement& element, XPTInput eReturn)
{
    // True only for a frame input whose source is a crosspoint and whose input is the given
    // return.
    return element.eInputType == BT_FRAME_INPUT && element.sFrameInputInfo.eSrcType == SrcType_XPTInput &&
           element.sFrameInputInfo.eInputNum == eReturn;
}

bool HoldsME1Return(const CtrlBusElement& element) { return HoldsReturn(element, XPTInput_FME0_PGM_RTN); }
bool HoldsME2Return(const CtrlBusElement& element) { return HoldsReturn(element, XPTInput_FME1_PGM_RTN); }

// Which nested-bank checks a match armed by the nested bank's own lamps.
struct NestedChecks
{
    bool bME1Preview = false;
    bool bME2Preview = false;
    // Entry k stands for key index KEY_TALLY_FME0_KEY0_CUT_BUS_INFO_INDEX + k; ME2's entries are
    // offset from its own key index in the same way.
    bool bME1Keys[4] = {}; // key entries 2 to 5
    bool bME2Keys[4] = {}; // key entries 6 to 9
};

void ArmME1(const sTallyBusData* sInfo, const sKeyTallyBusData* sKeyInfo, NestedChecks& checks)
{
    // A preview or key check is armed only when its lamp is live, so an unlit nested bus never
    // adds a match.
    checks.bME1Preview = IsTallyLampLive(sInfo[TALLY_FME0_PVW_BUS_INFO_INDEX].m_eLEDValue);
    for (int k = 0; k < 4; ++k)
        checks.bME1Keys[k] = IsTallyLampLive(sKeyInfo[KEY_TALLY_FME0_KEY0_CUT_BUS_INFO_INDEX + k].m_eLEDValue);
}

void ArmME2(const sTallyBusData* sInfo, const sKeyTallyBusData* sKeyInfo, NestedChecks& checks)
{
    checks.bME2Preview = IsTallyLampLive(sInfo[TALLY_FME1_PVW_BUS_INFO_INDEX].m_eLEDValue);
    for (int k = 0; k < 4; ++k)
        checks.bME2Keys[k] = IsTallyLampLive(sKeyInfo[KEY_TALLY_FME1_KEY0_CUT_BUS_INFO_INDEX + k].m_eLEDValue);
}
} // namespace

// A red lamp and an own-programme lamp both count as live.
bool IsTallyLampLive(eLEDValue eValue) { return eValue == BUTTON_RED || eValue == BUTTON_OWN_PGM; }

TallyInfo::TallyInfo(int iInstanceNum) : m_iInstanceNum(iInstanceNum), m_BusInputInfo(iInstanceNum, true)
{
    // The tally starts with an unassigned element until SetTallyInfo or CopyData gives it a
    // source.
    CtrlBusElement unassigned;
    unassigned.InitToUnassigned();
    m_BusInputInfo.SetInputInfo(unassigned);
}

int TallyInfo::SetTallyOutputBits(UINT32 uiBits)
{
    // The whole word is replaced, and the call always returns 0.
    m_uiTallyOutputBits = uiBits;
    return 0;
}

int TallyInfo::SetTallyOutputBitsExt(UINT32 uiBits)
{
    m_uiTallyOutputBitsExt = uiBits;
    return 0;
}

int TallyInfo::AddTallyOutputBits(int iIndex)
{
    // An index below 0 or above 62 is ignored and still returns 0.
    if (iIndex >= 0 && iIndex < kFirstWordIndexes)
        m_uiTallyOutputBits |= 1u << iIndex;
    else if (iIndex >= kFirstWordIndexes && iIndex <= kLastBitIndex)
        m_uiTallyOutputBitsExt |= 1u << (iIndex - kFirstWordIndexes);
    return 0;
}

int TallyInfo::ClearTallyOutputBits(int iIndex)
{
    if (iIndex >= 0 && iIndex < kFirstWordIndexes)
        m_uiTallyOutputBits &= ~(1u << iIndex);
    else if (iIndex >= kFirstWordIndexes && iIndex <= kLastBitIndex)
        m_uiTallyOutputBitsExt &= ~(1u << (iIndex - kFirstWordIndexes));
    return 0;
}

// Returns 0 or 1, and 0 for any index past 62.
int TallyInfo::GetTallyOutputBitsIndex(unsigned uiOutputIndex) const
{
    if (uiOutputIndex < static_cast<unsigned>(kFirstWordIndexes))
        return (m_uiTallyOutputBits >> uiOutputIndex) & 1u;
    if (uiOutputIndex <= static_cast<unsigned>(kLastBitIndex))
        return (m_uiTallyOutputBitsExt >> (uiOutputIndex - kFirstWordIndexes)) & 1u;
    return 0;
}

int TallyInfo::SetTallyColor(UINT32 uiColor)
{
    m_iTallyColor = uiColor;
    return 0;
}

int TallyInfo::SetTallyInfo(const CtrlBusElement& sBusElementInfo, SlotNumber eNum, unsigned uiInput)
{
    // The input is range-checked first; a negative result returns before anything is stored, and
    // otherwise that same result is returned.
    const int iRange = InRangeCrossPointInput(sBusElementInfo.sFrameInputInfo.eInputNum);
    if (iRange < 0)
        return iRange;
    CtrlBusElement element = sBusElementInfo;
    // An over-long label is blanked rather than cut short.
    if (element.GetLabel().size() > CtrlBusElement::kMaxLabel)
        element.SetLabel(""); // the bus-button store keeps no over-long label
    m_BusInputInfo.SetInputInfo(element);
    m_eSlotNumber = eNum;
    m_uiInput = uiInput;
    return iRange;
}

// Only the bus type is reset; slot, input, bits and colour are kept.
void TallyInfo::ClearTallyInfo() { m_BusInputInfo.SetBusInType(BT_ROUTE_NOT_ASSIGNED); }

int TallyInfo::CopyData(const TallyInfo* pSrc)
{
    if (!pSrc)
        return eERR_FAILED;
    // Everything except m_iInstanceNum is copied, so the copy is still saved under its own section
    // number.
    m_BusInputInfo.SetInputInfo(pSrc->GetTallyInput());
    m_BusInputInfo.SetBusInType(pSrc->GetBusInType());
    m_eSlotNumber = pSrc->m_eSlotNumber;
    m_uiInput = pSrc->m_uiInput;
    m_iTallyColor = pSrc->m_iTallyColor;
    m_uiTallyOutputBits = pSrc->m_uiTallyOutputBits;
    m_uiTallyOutputBitsExt = pSrc->m_uiTallyOutputBitsExt;
    return 0;
}

int TallyInfo::SaveData(DataStorage* pDoc) const
{
    if (!pDoc)
        return eERR_FAILED;
    // Sections are one-based: instance 0 is saved as eTallyInfo 1, and LoadData reads back the
    // same number.
    const UINT32 uiNum = static_cast<UINT32>(m_iInstanceNum + 1);
    const int iResult = pDoc->CreateAndSelectSection(eTallyInfo, uiNum, true);
    if (iResult < 0)
        return iResult;
    m_BusInputInfo.SaveData(pDoc);
    pDoc->AddUINT32(eSlot, static_cast<UINT32>(m_eSlotNumber), true);
    pDoc->AddUINT32(eInput, m_uiInput, true);
    pDoc->AddUINT32(eTallyBits, m_uiTallyOutputBits, true);
    pDoc->AddUINT32(eTallyExtBits, m_uiTallyOutputBitsExt, true);
    pDoc->AddUINT32(eTallyColor, m_iTallyColor, true);
    pDoc->UnSelectSection(eTallyInfo, uiNum);
    return iResult;
}

int TallyInfo::LoadData(DataStorage* pDoc)
{
    if (!pDoc)
        return eERR_FAILED;
    const UINT32 uiNum = static_cast<UINT32>(m_iInstanceNum + 1);
    const int iSelect = pDoc->SelectSection(eTallyInfo, uiNum);
    if (iSelect < 0)
        return iSelect;
    m_BusInputInfo.LoadData(pDoc, false);
    UINT32 uiValue = 0;
    // A slot outside the frame's slots would later name a card that is not
    // there: such a value is not taken.
    if (pDoc->GetUINT32(eSlot, &uiValue, true, SlotNum_Invalid, SlotNum_13, 0) >= 0)
        m_eSlotNumber = static_cast<SlotNumber>(uiValue);
    // Each field is read on its own, and a failed read leaves the current value as it was.
    if (pDoc->GetUINT32(eInput, &uiValue, false, 0, 0, 0) >= 0)
        m_uiInput = uiValue;
    if (pDoc->GetUINT32(eTallyBits, &uiValue, false, 0, 0, 0) >= 0)
        m_uiTallyOutputBits = uiValue & 0x7FFFFFFFu; // bit 31 stands for no bus index
    if (pDoc->GetUINT32(eTallyExtBits, &uiValue, false, 0, 0, 0) >= 0)
        m_uiTallyOutputBitsExt = uiValue;
    if (pDoc->GetUINT32(eTallyColor, &uiValue, false, 0, 0, 0) >= 0)
        m_iTallyColor = uiValue;
    pDoc->UnSelectSection(eTallyInfo, uiNum);
    return iSelect;
}

// --- the rules ---------------------------------------------------------------------------------------

eTallyMatchAction TallyInfo::CompareElement(const CtrlBusElement& element) const
{
    // Only crosspoint inputs count: a matte, a test pattern, a bucket or a
    // router input is no camera.
    const CtrlBusElement source = m_BusInputInfo.GetInputInfo();
    // Both sides must be frame crosspoint inputs; equal input numbers give SET, and every other
    // case gives CLEAR, never DONT_CARE.
    if (source.eInputType != BT_FRAME_INPUT || element.eInputType != BT_FRAME_INPUT)
        return TALLY_CLEAR;
    if (source.sFrameInputInfo.eSrcType != SrcType_XPTInput || element.sFrameInputInfo.eSrcType != SrcType_XPTInput)
        return TALLY_CLEAR;
    return element.sFrameInputInfo.eInputNum == source.sFrameInputInfo.eInputNum ? TALLY_SET : TALLY_CLEAR;
}

eTallyMatchAction TallyInfo::CompareData(tag_sTallyBusData sInfo) const
{
    // An element that is off the bus clears without being compared.
    return sInfo.m_bOnBus ? CompareElement(sInfo.m_sBusCurrentElements) : TALLY_CLEAR;
}

eTallyMatchAction TallyInfo::CompareKeyData(tag_sKeyTallyBusData sInfo, eTallyKeyMatchType eType) const
{
    // TALLY_CHECK_IGNORE counts the key as on whatever its flags; TALLY_CHECK_PGM reads
    // m_bOnBusPGM, and every other type reads m_bOnBusPVW.
    const bool bOn = eType == TALLY_CHECK_IGNORE || (eType == TALLY_CHECK_PGM ? sInfo.m_bOnBusPGM : sInfo.m_bOnBusPVW);
    return bOn ? CompareElement(sInfo.m_sBusCurrentElements) : TALLY_CLEAR;
}

eTallyMatchAction TallyInfo::MatchTallyInfo(tag_sTallyBusData* sInfo, tag_sKeyTallyBusData* sKeyInfo,
                                            int iOutBit) const
{
    // An unassigned tally gives DONT_CARE, which differs from the CLEAR given for an out-of-range
    // bit.
    if (!IsAssigned())
        return TALLY_DONT_CARE;
    if (iOutBit < 0 || iOutBit >= TALLY_MAX_OUTPUTS_FOR_EACH_TALLY)
        return TALLY_CLEAR;
    NestedChecks checks;
    // bus refers into the caller's array, so following a return below overwrites that entry's
    // element and on-bus flag in sInfo itself.
    sTallyBusData& bus = sInfo[iOutBit];
    const sTallyBusData& me1 = sInfo[TALLY_FME0_PGM_BUS_INFO_INDEX];
    const sTallyBusData& me2 = sInfo[TALLY_FME1_PGM_BUS_INFO_INDEX];
    // The half bank's programme or preview holding an M/E return, while on
    // air (a faded-to-black programme resolves nothing): two levels at most.
    if ((iOutBit == TALLY_HME0_PGM_BUS_INFO_INDEX || iOutBit == TALLY_HME0_PVW_BUS_INFO_INDEX) &&
        bus.m_eLEDValue == BUTTON_RED)
    {
        // Copies the chosen M/E programme's element and on-bus flag into the half bank entry.
        auto take = [&bus](const sTallyBusData& from) {
            bus.m_sBusCurrentElements = from.m_sBusCurrentElements;
            bus.m_bOnBus = from.m_bOnBus;
        };
        // If the half bank holds the ME1 return and ME1's programme holds the ME2 return, ME2's
        // programme is taken and both banks are armed; if ME1's programme holds anything else,
        // ME1's programme is taken and only ME1 is armed.
        if (HoldsME1Return(bus.m_sBusCurrentElements))
        {
            const bool bTwoLevels = HoldsME2Return(me1.m_sBusCurrentElements);
            take(bTwoLevels ? me2 : me1);
            ArmME1(sInfo, sKeyInfo, checks);
            if (bTwoLevels)
                ArmME2(sInfo, sKeyInfo, checks);
        }
        else if (HoldsME2Return(bus.m_sBusCurrentElements))
        {
            const bool bTwoLevels = HoldsME1Return(me2.m_sBusCurrentElements);
            take(bTwoLevels ? me1 : me2);
            ArmME2(sInfo, sKeyInfo, checks);
            if (bTwoLevels)
                ArmME1(sInfo, sKeyInfo, checks);
        }
    }
    // The direct comparison comes first, and each later check runs only while no match has been
    // found, so the first SET wins.
    eTallyMatchAction r = CompareData(bus);
    // A preview that holds the other bank's return is judged by that bank's programme, not by the
    // preview itself.
    if (r != TALLY_SET && checks.bME1Preview)
        r = HoldsME2Return(sInfo[TALLY_FME0_PVW_BUS_INFO_INDEX].m_sBusCurrentElements)
                ? CompareData(me2)
                : CompareData(sInfo[TALLY_FME0_PVW_BUS_INFO_INDEX]);
    if (r != TALLY_SET && checks.bME2Preview)
        r = HoldsME1Return(sInfo[TALLY_FME1_PVW_BUS_INFO_INDEX].m_sBusCurrentElements)
                ? CompareData(me1)
                : CompareData(sInfo[TALLY_FME1_PVW_BUS_INFO_INDEX]);
    // Keys are compared with TALLY_CHECK_IGNORE: the lamp that armed them stands in for their
    // on-bus flags.
    for (int k = 0; k < 4 && r != TALLY_SET; ++k)
    {
        if (!checks.bME1Keys[k])
            continue;
        const sKeyTallyBusData& key = sKeyInfo[KEY_TALLY_FME0_KEY0_CUT_BUS_INFO_INDEX + k];
        r = HoldsME2Return(key.m_sBusCurrentElements) ? CompareData(me2) : CompareKeyData(key, TALLY_CHECK_IGNORE);
    }
    for (int k = 0; k < 4 && r != TALLY_SET; ++k)
    {
        if (!checks.bME2Keys[k])
            continue;
        const sKeyTallyBusData& key = sKeyInfo[KEY_TALLY_FME1_KEY0_CUT_BUS_INFO_INDEX + k];
        r = HoldsME1Return(key.m_sBusCurrentElements) ? CompareData(me1) : CompareKeyData(key, TALLY_CHECK_IGNORE);
    }
    return r;
}

eTallyMatchAction TallyInfo::MatchKeyTallyInfo(tag_sTallyBusData* sInfo, tag_sKeyTallyBusData* sKeyInfo,
                                               int iOutBit, eTallyKeyMatchType eType) const
{
    if (!IsAssigned())
        return TALLY_DONT_CARE;
    if (iOutBit < 0 || iOutBit >= KEY_TALLY_MAX_OUTPUTS_FOR_EACH_TALLY)
        return TALLY_CLEAR;
    // key also refers into the caller's array, and its element may be overwritten below.
    sKeyTallyBusData& key = sKeyInfo[iOutBit];
    // A key in external mode clears whatever its source is.
    if (key.m_eExtMode == Mode_On)
        return TALLY_CLEAR;
    NestedChecks checks;
    // Only key indexes up to the half bank's key 0 fill follow a return, and only one level, with
    // no two-level check as in MatchTallyInfo.
    if (iOutBit <= KEY_TALLY_HME0_KEY0_FILL_BUS_INFO_INDEX)
    {
        if (HoldsME1Return(key.m_sBusCurrentElements))
        {
            // Only the element is replaced; the key's own on-bus flags still decide the
            // comparison.
            key.m_sBusCurrentElements = sInfo[TALLY_FME0_PGM_BUS_INFO_INDEX].m_sBusCurrentElements;
            ArmME1(sInfo, sKeyInfo, checks);
        }
        else if (HoldsME2Return(key.m_sBusCurrentElements))
        {
            key.m_sBusCurrentElements = sInfo[TALLY_FME1_PGM_BUS_INFO_INDEX].m_sBusCurrentElements;
            ArmME2(sInfo, sKeyInfo, checks);
        }
    }
    eTallyMatchAction r = CompareKeyData(key, eType);
    if (r != TALLY_SET)
    {
        // Here at most one preview is checked, with ME1 first, and a preview that holds a return
        // is compared as it stands.
        if (checks.bME1Preview)
            r = CompareData(sInfo[TALLY_FME0_PVW_BUS_INFO_INDEX]);
        else if (checks.bME2Preview)
            r = CompareData(sInfo[TALLY_FME1_PVW_BUS_INFO_INDEX]);
    }
    for (int k = 0; k < 4 && r != TALLY_SET; ++k)
        if (checks.bME1Keys[k])
            r = CompareKeyData(sKeyInfo[KEY_TALLY_FME0_KEY0_CUT_BUS_INFO_INDEX + k], TALLY_CHECK_IGNORE);
    for (int k = 0; k < 4 && r != TALLY_SET; ++k)
        if (checks.bME2Keys[k])
            r = CompareKeyData(sKeyInfo[KEY_TALLY_FME1_KEY0_CUT_BUS_INFO_INDEX + k], TALLY_CHECK_IGNORE);
    return r;
}
