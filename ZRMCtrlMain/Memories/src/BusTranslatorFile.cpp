// The translator as a document: the records of a bus button and of an aux
// button, the translator's element with its sections, "BusTranslator.txt",
// and the copy of a memory's snapshot into the live translator.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "NonVolatileStorage/NVStoreFile.h"
#include "ctrlmain/CtrlUtilities.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "xml/DataStorage.h"
#include "xml/FrameXMLData.h"

namespace
{
// The crosspoints whose names are not stored: the returns of the mix-effect
// banks and the half mixer, and the system card's inputs 4 to 6.
constexpr int kUnnamedXPTs[] = {5, 7, 17, 29, 35, 37, 41, 45, 51, 53, 55, 57, 61, 69};
// SaveData and LoadData walk crosspoints 0 to 70 and skip the kUnnamedXPTs entries; CopyData walks
// all 71.
constexpr int kStoredXPTNames = 71; // 0 to 70
// Each slot gets its own eBusLastKnownInsertedModule section numbered by slot, on save and on
// load.
constexpr int kStoredSlots = 14;    // last known cards 0 to 13
// Both map loops index buttons 0 to BUTTON_20 on the left and right vectors, so each vector must
// hold at least this many entries.
constexpr int kMapButtonsStored = BUTTON_20 + 1; // buttons 0 to 20

bool IsStoredName(int iXPT)
{
    // Linear search over the fourteen listed crosspoints: 5 gives false because it is listed, 6
    // gives true.
    return std::find(std::begin(kUnnamedXPTs), std::end(kUnnamedXPTs), iXPT) == std::end(kUnnamedXPTs);
}

// Keeps the first error of a sequence of writes.
void KeepError(int& iResult, int iStep)
{
    // Only the first negative step sticks: after steps returning 0, -3, -7 the result is -3, and
    // later successes never clear it.
    if (iResult >= 0 && iStep < 0)
        iResult = iStep;
}

// A text value into one side of a name record, when present.
void TakeName(DataStorage* pDoc, eDataLabel eLabel, std::string* pName)
{
    eSysErrors eError = eERR_OK;
    // Only a non-null text replaces the name; when the value is absent the previous name stays as
    // it was.
    if (const char* szText = pDoc->GetString(eLabel, &eError))
        *pName = szText;
}
} // namespace

// --- records ------------------------------------------------------------------------------------

int BusAUXOutInfo::SaveData(DataStorage* pDoc) const
{
    if (!pDoc)
        return eERR_FAILED;
    const UINT32 uiNum = static_cast<UINT32>(m_iInstanceNum);
    // On failure nothing is written and no unselect is attempted; the creation's code is returned.
    int iResult = pDoc->CreateAndSelectSection(eBusAUXMap, uiNum, true);
    if (iResult < 0)
        return iResult;
    // All four writes run even after one fails; the result is the first negative code, otherwise
    // the section creation's non-negative result.
    KeepError(iResult, pDoc->AddUINT16(eTypeTag, static_cast<UINT16>(aInputElements.eOutType), true));
    KeepError(iResult, pDoc->AddUINT16(eSlot, static_cast<UINT16>(aInputElements.eSlotNum), true));
    KeepError(iResult, pDoc->AddUINT32(eSlotModuleType, static_cast<UINT32>(aInputElements.eModuleType), true));
    KeepError(iResult, pDoc->AddUINT16(eConnectorTag, aInputElements.uiIndex, true));
    pDoc->UnSelectSection(eBusAUXMap, uiNum);
    return iResult;
}

int BusAUXOutInfo::LoadData(DataStorage* pDoc, bool /*bRecurse*/)
{
    if (!pDoc)
        return eERR_FAILED;
    const UINT32 uiNum = static_cast<UINT32>(m_iInstanceNum);
    // A missing section returns its negative code and leaves the button's target untouched.
    const int iSelect = pDoc->SelectSection(eBusAUXMap, uiNum);
    if (iSelect < 0)
        return iSelect;
    // Working on a copy means values absent from the section keep the button's current ones, and
    // nothing changes if the check below refuses.
    CtrlAuxOutElement target = aInputElements;
    UINT16 uiValue = 0;
    UINT32 uiModule = 0;
    // One UINT16 buffer serves three fields; each is cast only after its own read succeeded.
    if (pDoc->GetUINT16(eTypeTag, &uiValue, false, 0, 0, 0) >= 0)
        target.eOutType = static_cast<eAuxBusOutputType>(uiValue);
    if (pDoc->GetUINT16(eSlot, &uiValue, false, 0, 0, 0) >= 0)
        target.eSlotNum = static_cast<SlotNumber>(uiValue);
    if (pDoc->GetUINT32(eSlotModuleType, &uiModule, false, 0, 0, 0) >= 0)
        target.eModuleType = static_cast<ModuleType>(uiModule);
    if (pDoc->GetUINT16(eConnectorTag, &uiValue, false, 0, 0, 0) >= 0)
        target.uiIndex = uiValue;
    // Unselected before the range check, so the refusal path below does not leave the section
    // selected.
    pDoc->UnSelectSection(eBusAUXMap, uiNum);
    // Later the target indexes the cards' tables: only an output the frame
    // has (or none) is taken.
    if (!IsRealAuxTarget(target))
    {
        ErrorPrintf("BusAUXOutInfo::LoadData: aux %d: type %d, slot %d, module %d, output %d is no output of the "
                    "frame; the button keeps its target\r\n",
                    m_iInstanceNum, static_cast<int>(target.eOutType), static_cast<int>(target.eSlotNum),
                    static_cast<int>(target.eModuleType), static_cast<int>(target.uiIndex));
        // The whole record is refused, valid fields included; BusTranslator::LoadData does not
        // look at this code, so the button just keeps its old target.
        return eERR_OUT_OF_RANGE;
    }
    aInputElements = target;
    return eERR_OK;
}

// Only the pointer is checked; the document's content is not inspected.
int BusAUXOutInfo::VerifyData(DataStorage* pDoc) const
{
    return pDoc ? eERR_OK : eERR_FAILED;
}

// --- the translator's element --------------------------------------------------------------------

void BusTranslator::SaveAuxNames(DataStorage* pDoc) const
{
    // Each output becomes an eOutputTag section numbered by output index, holding its name and its
    // preview name.
    auto writeOutput = [pDoc](UINT32 uiOut, const sAuxOutputNames& names) {
        pDoc->CreateAndSelectSection(eOutputTag, uiOut, true);
        pDoc->AddString(eBusTranslatorNameStringData, names.qAuxOutputName.c_str(), true);
        pDoc->AddString(eBusTranslatorPvwNameStringData, names.qAuxOutputPVWName.c_str(), true);
        pDoc->UnSelectSection(eOutputTag, uiOut);
    };
    // Mixer aux outputs are filed as SlotNum_8, then a Crosspoint_Mixer_Module section, then one
    // section per output; LoadAuxNames reads the same nesting.
    pDoc->CreateAndSelectSection(eSlot, SlotNum_8, true);
    pDoc->CreateAndSelectSection(eSlotModuleType, Crosspoint_Mixer_Module, true);
    for (UINT32 out = 0; out < kMixerAuxOutputs; ++out)
        writeOutput(out, m_sMEAuxLabel[out]);
    pDoc->UnSelectSection(eSlotModuleType, Crosspoint_Mixer_Module);
    pDoc->UnSelectSection(eSlot, SlotNum_8);
    // Output card k goes under slot SlotNum_11 + k, and both card types' names are written for
    // every card, e.g. card 2 gets an Aux_Output_Module and a Universal_Output_Module section
    // whatever card is fitted.
    for (UINT32 card = 0; card < kOutputCards; ++card)
    {
        const UINT32 uiSlot = SlotNum_11 + card;
        pDoc->CreateAndSelectSection(eSlot, uiSlot, true);
        pDoc->CreateAndSelectSection(eSlotModuleType, Aux_Output_Module, true);
        for (UINT32 out = 0; out < kNACOutputs; ++out)
            writeOutput(out, m_sNACLabel[card][out]);
        pDoc->UnSelectSection(eSlotModuleType, Aux_Output_Module);
        pDoc->CreateAndSelectSection(eSlotModuleType, Universal_Output_Module, true);
        for (UINT32 channel = 0; channel < kUOCChannels; ++channel)
            writeOutput(channel, m_sUOCLabel[card][channel]);
        pDoc->UnSelectSection(eSlotModuleType, Universal_Output_Module);
        pDoc->UnSelectSection(eSlot, uiSlot);
    }
}

int BusTranslator::SaveData(DataStorage* pDoc, unsigned int uiSections) const
{
    if (!pDoc)
        return eERR_FAILED;
    // BUS_ALL_ENABLE overrides the separate bits: with it, has() answers true for every section.
    const bool bAll = (uiSections & BUS_ALL_ENABLE) != 0;
    auto has = [&](tag_eBusEnables e) { return bAll || (uiSections & e) != 0; };

    // Held across all sections, so no other holder of m_Mutex changes the tables while they are
    // written.
    GenericMutexLock lock(m_Mutex);
    // Everything sits inside one eBusTranslator section numbered 0; if that cannot be created its
    // code is returned and nothing is written.
    int iResult = pDoc->CreateAndSelectSection(eBusTranslator, 0, true);
    if (iResult >= 0)
    {
        if (has(BUS_INPUT_MAP_ENABLE))
        {
            // Both sides of every stored button save themselves, then the ME1 and ME1-shift left
            // entries are saved again through the three-argument overload with eMEMap and
            // eMESHIFTMap.
            auto writeMaps = [&](const std::vector<BusInputInfo>& left, const std::vector<BusInputInfo>& right) {
                for (size_t b = 0; b < kMapButtonsStored; ++b)
                {
                    left[b].SaveData(pDoc);
                    right[b].SaveData(pDoc);
                }
                left[BUTTON_ME1].SaveData(pDoc, true, eMEMap);
                left[BUTTON_ME1_SHIFT].SaveData(pDoc, true, eMESHIFTMap);
            };
            // Ordinary bus maps go directly in the translator section, the key fill maps inside
            // eBusKeyCutSrc.
            writeMaps(m_pBusInfo, m_pBusInfoRight);
            // Each later section creation overwrites iResult, so the returned code is that of the
            // last section attempted, not the first failure.
            iResult = pDoc->CreateAndSelectSection(eBusKeyCutSrc, 0, true);
            if (iResult >= 0)
            {
                writeMaps(m_pKeyFillBusInfo, m_pKeyFillBusInfoRight);
                pDoc->UnSelectSection(eBusKeyCutSrc, 0);
            }
        }
        if (has(BUS_AUX_OUT_MAP_ENABLE))
        {
            iResult = pDoc->CreateAndSelectSection(eBusAUX, 0, true);
            if (iResult >= 0)
            {
                // Every aux button is written, changed or not.
                for (const BusAUXOutInfo& entry : m_pAuxOutBusInfo)
                    entry.SaveData(pDoc);
                pDoc->UnSelectSection(eBusAUX, 0);
            }
        }
        if (has(BUS_AUX_OUT_NAME_ENABLE))
            SaveAuxNames(pDoc);
        if (has(BUS_INPUT_NAME_ENABLE))
        {
            // With fourteen of the 71 crosspoints skipped, 57 name sections are written, each
            // numbered by crosspoint.
            for (UINT32 x = 0; x < kStoredXPTNames; ++x)
            {
                if (!IsStoredName(static_cast<int>(x)))
                    continue;
                pDoc->CreateAndSelectSection(eBusTranslatorXPTNameIndexData, x, true);
                pDoc->AddString(eBusTranslatorNameStringData, m_sXPTInputName[x].c_str(), true);
                pDoc->UnSelectSection(eBusTranslatorXPTNameIndexData, x);
            }
        }
        // Last known cards are written whatever uiSections asks for.
        for (UINT32 slot = 0; slot < kStoredSlots; ++slot)
        {
            pDoc->CreateAndSelectSection(eBusLastKnownInsertedModule, slot, true);
            pDoc->AddUINT32(eSlotModuleType, static_cast<UINT32>(m_eLastKnownInsertedModule[slot]), true);
            pDoc->UnSelectSection(eBusLastKnownInsertedModule, slot);
        }
        pDoc->UnSelectSection(eBusTranslator, 0);
    }
    return iResult;
}

void BusTranslator::LoadAuxNames(DataStorage* pDoc)
{
    // The outputs of one card type inside the current "Slot".
    auto readOutputs = [&](ModuleType eType, int iCard, int iOutputs) {
        // A missing card type section skips all its outputs; a missing output section skips only
        // that output.
        if (pDoc->SelectSection(eSlotModuleType, static_cast<UINT32>(eType)) < 0)
            return;
        for (int out = 0; out < iOutputs; ++out)
        {
            if (pDoc->SelectSection(eOutputTag, static_cast<UINT32>(out)) < 0)
                continue;
            // Raised as soon as one output section exists, even if it holds neither name.
            m_bAuxOutNameDataSet = true;
            // The mixer is always looked up as card 0.
            sAuxOutputNames* pNames = AuxNames(eType, iCard, out);
            TakeName(pDoc, eBusTranslatorNameStringData, &pNames->qAuxOutputName);
            TakeName(pDoc, eBusTranslatorPvwNameStringData, &pNames->qAuxOutputPVWName);
            pDoc->UnSelectSection(eOutputTag, static_cast<UINT32>(out));
        }
        pDoc->UnSelectSection(eSlotModuleType, static_cast<UINT32>(eType));
    };
    if (pDoc->SelectSection(eSlot, SlotNum_8) >= 0)
    {
        readOutputs(Crosspoint_Mixer_Module, 0, kMixerAuxOutputs);
        pDoc->UnSelectSection(eSlot, SlotNum_8);
    }
    for (int card = 0; card < kOutputCards; ++card)
    {
        const UINT32 uiSlot = static_cast<UINT32>(SlotNum_11 + card);
        if (pDoc->SelectSection(eSlot, uiSlot) < 0)
            continue;
        // Both card types are tried in each output slot; whichever sections the file holds are
        // taken.
        readOutputs(Aux_Output_Module, card, kNACOutputs);
        readOutputs(Universal_Output_Module, card, kUOCChannels);
        pDoc->UnSelectSection(eSlot, uiSlot);
    }
}

int BusTranslator::LoadData(DataStorage* pDoc, bool bRecurse)
{
    if (!pDoc)
        return eERR_FAILED;
    // Held until the end, whatever path the reading takes.
    GenericMutexLock lock(m_Mutex);
    // The four flags report only what this document holds; names and last known cards keep their
    // old content where the document is silent.
    m_bMapDataSet = m_bInputNameDataSet = m_bAuxOutDataSet = m_bAuxOutNameDataSet = false;
    // Without the translator section nothing is read, the flags stay false and that negative code
    // is returned.
    int iResult = pDoc->SelectSection(eBusTranslator, 0);
    if (iResult >= 0)
    {
        auto readMaps = [&](std::vector<BusInputInfo>& left, std::vector<BusInputInfo>& right) {
            for (size_t b = 0; b < kMapButtonsStored; ++b)
            {
                left[b].LoadData(pDoc, bRecurse);
                right[b].LoadData(pDoc, bRecurse);
            }
            left[BUTTON_ME1].LoadData(pDoc, bRecurse, true, eMEMap);
            left[BUTTON_ME1_SHIFT].LoadData(pDoc, bRecurse, true, eMESHIFTMap);
        };
        // Ordinary maps are read whether or not eBusKeyCutSrc exists, but m_bMapDataSet is raised
        // only when that key section is present.
        readMaps(m_pBusInfo, m_pBusInfoRight);
        if (pDoc->SelectSection(eBusKeyCutSrc, 0) >= 0)
        {
            m_bMapDataSet = true;
            readMaps(m_pKeyFillBusInfo, m_pKeyFillBusInfoRight);
            pDoc->UnSelectSection(eBusKeyCutSrc, 0);
        }
        if (pDoc->SelectSection(eBusAUX, 0) >= 0)
        {
            m_bAuxOutDataSet = true;
            // A refused entry (eERR_OUT_OF_RANGE) is not passed on; that button keeps its target.
            for (BusAUXOutInfo& entry : m_pAuxOutBusInfo)
                entry.LoadData(pDoc, bRecurse);
            pDoc->UnSelectSection(eBusAUX, 0);
        }
        LoadAuxNames(pDoc);
        for (UINT32 x = 0; x < kStoredXPTNames; ++x)
        {
            // Unnamed crosspoints are never looked up; a stored section for any other marks input
            // names as set even when its text is absent.
            if (!IsStoredName(static_cast<int>(x)) || pDoc->SelectSection(eBusTranslatorXPTNameIndexData, x) < 0)
                continue;
            m_bInputNameDataSet = true;
            TakeName(pDoc, eBusTranslatorNameStringData, &m_sXPTInputName[x]);
            pDoc->UnSelectSection(eBusTranslatorXPTNameIndexData, x);
        }
        for (UINT32 slot = 0; slot < kStoredSlots; ++slot)
        {
            if (pDoc->SelectSection(eBusLastKnownInsertedModule, slot) < 0)
                continue;
            UINT32 uiType = 0;
            if (pDoc->GetUINT32(eSlotModuleType, &uiType, false, 0, 0, 0) >= 0)
            {
                // A type IsKnownModule rejects is logged and dropped, so the slot keeps its
                // previous card type.
                if (IsKnownModule(static_cast<int>(uiType)))
                    m_eLastKnownInsertedModule[slot] = static_cast<ModuleType>(uiType);
                else
                    ErrorPrintf("BusTranslator::LoadData: slot %u: card type %u unknown; the last known card stays\r\n",
                                slot, uiType);
            }
            pDoc->UnSelectSection(eBusLastKnownInsertedModule, slot);
        }
        pDoc->UnSelectSection(eBusTranslator, 0);
    }
    // The result is the translator section's selection, not the outcome of the individual reads.
    return iResult;
}

int BusTranslator::VerifyData(DataStorage* pDoc) const
{
    // Like BusAUXOutInfo::VerifyData, only the pointer is checked.
    return pDoc ? eERR_OK : eERR_FAILED;
}

// --- the file ------------------------------------------------------------------------------------------

int BusTranslator::Save()
{
    NVStoreFile* pFile = m_pFile.get();
    // Without an attached file object nothing is saved and eERR_FAILED is returned.
    if (!pFile)
        return eERR_FAILED;
    // The file object supplies the document; every section is saved, and any non-negative result
    // reaches the file as eERR_OK.
    return pFile->Save([this](FrameXMLData& doc) {
        const int iResult = SaveData(&doc, BUS_ALL_ENABLE);
        return iResult < 0 ? iResult : eERR_OK;
    });
}

int BusTranslator::Load()
{
    NVStoreFile* pFile = m_pFile.get();
    // A missing file gives eERR_POINTER_INVALID here, unlike Save's eERR_FAILED.
    if (!pFile)
        return eERR_POINTER_INVALID;
    // The callback returns nothing, so LoadData's result never reaches the file's return code.
    return pFile->Load([this](FrameXMLData& doc) { LoadData(&doc, false); });
}

int BusTranslator::DeleteNV()
{
    NVStoreFile* pFile = m_pFile.get();
    // With no file object there is nothing to delete, and eERR_OK is returned.
    return pFile ? pFile->DeleteNV() : eERR_OK;
}

std::string BusTranslator::GetFileName() const
{
    GenericMutexLock lock(m_Mutex);
    // Returned by value while m_Mutex is held.
    return m_szFileName;
}

// --- a snapshot into this translator ------------------------------------------------------------

int BusTranslator::CopyData(const BusTranslator* pSrc, bool bEmitUpdate)
{
    if (!pSrc)
        return eERR_POINTER_INVALID;
    // Each section is copied only when the snapshot marks it; unmarked sections of this translator
    // stay as they are.
    if (pSrc->AnythingSet(BUS_INPUT_MAP_ENABLE))
    {
        // For every stored button the ordinary and key fill buses are each compared on both sides,
        // kMapButtonsStored × 2 × 2 comparisons in all.
        for (int b = 0; b < kMapButtonsStored; ++b)
        {
            for (bool bKeyFill : {false, true})
            {
                for (bool bIsLeft : {true, false})
                {
                    CtrlBusElement theirs;
                    CtrlBusElement ours;
                    if (bKeyFill)
                    {
                        pSrc->GetLinearKeyFillInputInfo(b, &theirs, bIsLeft);
                        GetLinearKeyFillInputInfo(b, &ours, bIsLeft);
                    }
                    else
                    {
                        pSrc->GetInputInfo(b, &theirs, bIsLeft);
                        GetInputInfo(b, &ours, bIsLeft);
                    }
                    // The card a button was chosen on counts too: a stale
                    // card type would survive the recall.
                    const bool bSameLabel =
                        std::strncmp(theirs.szLabel, ours.szLabel, sizeof(theirs.szLabel)) == 0;
                    const bool bSameCard = theirs.sFrameInputInfo.eModuleType == ours.sFrameInputInfo.eModuleType;
                    // Only a difference leads to a set, so unchanged buttons raise no update even
                    // when bEmitUpdate is true.
                    if (theirs == ours && bSameLabel && bSameCard)
                        continue;
                    if (bKeyFill)
                        SetLinearKeyFillInputInfo(b, theirs, bEmitUpdate, bIsLeft);
                    else
                        SetInputInfo(b, theirs, bEmitUpdate, bIsLeft);
                }
            }
        }
    }
    if (pSrc->AnythingSet(BUS_INPUT_NAME_ENABLE))
    {
        // All 71 crosspoints are copied, including those whose names the file never stores.
        for (int x = 0; x < kStoredXPTNames; ++x)
        {
            std::string name;
            pSrc->GetXPTLabel(static_cast<XPTInput>(x), name);
            SetXPTLabel(static_cast<XPTInput>(x), name, bEmitUpdate);
        }
    }
    if (pSrc->AnythingSet(BUS_AUX_OUT_MAP_ENABLE))
    {
        for (int a = 0; a < kAuxButtons; ++a)
        {
            CtrlAuxOutElement theirs;
            CtrlAuxOutElement ours;
            pSrc->GetAuxOutInfo(a, &theirs);
            GetAuxOutInfo(a, &ours);
            // CtrlAuxOutElement's operator== decides; equal targets are left alone.
            if (!(theirs == ours))
                SetAuxOutInfo(a, theirs, bEmitUpdate);
        }
    }
    if (pSrc->AnythingSet(BUS_AUX_OUT_NAME_ENABLE))
    {
        std::string name;
        // Unlike the maps, labels are set without comparison: program and preview for each NAC
        // output, then each UOC channel, then each mixer aux output.
        for (unsigned char card = 0; card < kOutputCards; ++card)
        {
            for (unsigned char out = 0; out < kNACOutputs; ++out)
            {
                for (bool bPGM : {true, false})
                {
                    pSrc->GetNACLabel(card, out, name, bPGM);
                    SetNACLabel(card, out, name, bEmitUpdate, bPGM);
                }
            }
        }
        for (unsigned char card = 0; card < kOutputCards; ++card)
        {
            for (unsigned char channel = 0; channel < kUOCChannels; ++channel)
            {
                for (bool bPGM : {true, false})
                {
                    pSrc->GetUOCLabel(card, channel, name, bPGM);
                    SetUOCLabel(card, channel, name, bEmitUpdate, bPGM);
                }
            }
        }
        for (unsigned char out = 0; out < kMixerAuxOutputs; ++out)
        {
            for (bool bPGM : {true, false})
            {
                pSrc->GetMEAuxLabel(out, name, bPGM);
                SetMEAuxLabel(out, name, bEmitUpdate, bPGM);
            }
        }
    }
    // Always eERR_OK; the setters' results are not collected.
    return eERR_OK;
}
