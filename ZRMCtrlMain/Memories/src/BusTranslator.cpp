// The button maps, the aux-output buttons, their lookups and stores, the
// pointers into a settings tree for an aux target, and card changes.
#include "memories/BusTranslator.h"

#include <atomic>
#include <cstring>
#include <span>
#include <utility>

#include "NonVolatileStorage/NVStoreFile.h"
#include "NonVolatileStorage/SystemVars.h"
#include "card/FrameModelSeam.h"
#include "ctrlmain/TranslateSlots.h"
#include "frameobj/Frame.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "mixer/AuxMixer.h"
#include "source/SrcBuckets.h"
#include "source/SrcBucketNumbering.h"

namespace
{
// Keeps four bus-button maps (left and right, each with a main and a linear key-fill map) and a
// table of aux-output targets, all guarded by one mutex. Start-up fills them with defaults, and
// only instance 0 may then load them from a store file. Lookups and stores check the index first
// and copy entries under the lock; stores can then notify the frame after the lock is released,
// once initialisation has finished. Aux targets that pass the table checks become pointers into
// the settings, status and source-bucket trees. Card reports per slot update the last-known
// module, which can clear stale buttons and rebuild name tables.
constexpr UINT16 kBlackY = 4096;
constexpr UINT16 kBlackCbCr = 32769;

// Valid button indices run from 0 to kBusButtons-1, so negative values are rejected as well as
// values that are too large.
bool InRangeBusButtonNumberIdx(int iButton) { return iButton >= 0 && iButton < BusTranslator::kBusButtons; }
bool InRangeAuxOutNumberIdx(int iAux) { return iAux >= 0 && iAux < BusTranslator::kAuxButtons; }
// Slots 11 through 13 inclusive are the output-card slots, and CardIndex is applied only to slots
// that have passed this check.
bool IsOutputCardSlot(SlotNumber eSlot) { return eSlot >= SlotNum_11 && eSlot <= SlotNum_13; }

// The output of a card that a target names lies inside that card's table
// (the mixer card's aux outputs are found by index alone).
bool TargetInTables(const CtrlAuxOutElement& t)
{
    // Module types other than the three listed have no table here, so they are rejected. For
    // example, a Universal_Output_Module target in slot 12 with uiIndex equal to kUOCChannels
    // fails, because channels run from 0 to kUOCChannels-1.
    switch (t.eModuleType)
    {
    case Crosspoint_Mixer_Module:
        return t.uiIndex < BusTranslator::kMixerAuxOutputs;
    case Universal_Output_Module:
        return IsOutputCardSlot(t.eSlotNum) && t.uiIndex < BusTranslator::kUOCChannels;
    case Aux_Output_Module:
        return IsOutputCardSlot(t.eSlotNum) && t.uiIndex < BusTranslator::kNACOutputs;
    default:
        return false;
    }
}

// Turns an output slot into an index of the per-card arrays by subtracting GetNACSlotOffset().
// Callers pass only slots already checked by IsOutputCardSlot, directly or through TargetInTables.
size_t CardIndex(SlotNumber eSlot) { return static_cast<size_t>(eSlot - GetNACSlotOffset()); }

// The default left main map of each product variant, beyond the returns.
struct DefaultButton
{
    // The button index in the left main map, and the crosspoint input and module type that
    // SetCrosspoint writes into it.
    int iButton;
    XPTInput eXPT;
    ModuleType eModule;
};
// Standard default: buttons 1 to 8 take inputs 0 to 7 of slot 1, in order.
constexpr DefaultButton kStandardLeftMain[] = {
    {1, XPTInput_SLOT1_IN0, Native_Input_Module}, {2, XPTInput_SLOT1_IN1, Native_Input_Module},
    {3, XPTInput_SLOT1_IN2, Native_Input_Module}, {4, XPTInput_SLOT1_IN3, Native_Input_Module},
    {5, XPTInput_SLOT1_IN4, Native_Input_Module}, {6, XPTInput_SLOT1_IN5, Native_Input_Module},
    {7, XPTInput_SLOT1_IN6, Native_Input_Module}, {8, XPTInput_SLOT1_IN7, Native_Input_Module},
};
// Default used when IsTessaro() is true: ten buttons on two inputs each of slots 3 to 7, then
// three on slot 14.
constexpr DefaultButton kTessaroLeftMain[] = {
    {1, XPTInput_SLOT3_IN4, Universal_Input_Module},  {2, XPTInput_SLOT3_IN6, Universal_Input_Module},
    {3, XPTInput_SLOT4_IN4, Universal_Input_Module},  {4, XPTInput_SLOT4_IN6, Universal_Input_Module},
    {5, XPTInput_SLOT5_IN4, Universal_Input_Module},  {6, XPTInput_SLOT5_IN6, Universal_Input_Module},
    {7, XPTInput_SLOT6_IN4, Universal_Input_Module},  {8, XPTInput_SLOT6_IN6, Universal_Input_Module},
    {9, XPTInput_SLOT7_IN4, Universal_Input_Module},  {10, XPTInput_SLOT7_IN6, Universal_Input_Module},
    {11, XPTInput_SLOT14_IN4, System_Module},         {12, XPTInput_SLOT14_IN5, System_Module},
    {13, XPTInput_SLOT14_IN6, System_Module},
};

// Makes an entry a locally generated matte with fixed Y, Cb and Cr values. It is used for
// BUTTON_BLACK in all four maps.
void SetBlack(BusInputInfo& e)
{
    e.SetBusInType(BT_FRAME_INPUT);
    e.SetFrameInType(SrcType_Matte);
    e.SetMatteSrc(Color_UseLocal);
    e.SetFrameInY(kBlackY);
    e.SetFrameInCb(kBlackCbCr);
    e.SetFrameInCr(kBlackCbCr);
}

// Points an entry at a crosspoint input of the given module, as a frame input of crosspoint type.
void SetCrosspoint(BusInputInfo& e, XPTInput eXPT, ModuleType eModule)
{
    e.SetBusInType(BT_FRAME_INPUT);
    e.SetFrameInType(SrcType_XPTInput);
    e.SetFrameInNum(eXPT, eModule);
}

// Builds kBusButtons entries, each constructed with its own index and the side flag. Indexing
// elsewhere relies on each map holding exactly kBusButtons entries.
std::vector<BusInputInfo> MakeMap(bool bIsLeft)
{
    std::vector<BusInputInfo> map;
    map.reserve(BusTranslator::kBusButtons);
    for (int i = 0; i < BusTranslator::kBusButtons; ++i)
        map.emplace_back(i, bIsLeft);
    return map;
}

// The translator set with SetBusTranslator, or null. It is read and swapped atomically by
// GetBusTranslator, SetBusTranslator and the destructor.
std::atomic<BusTranslator*> g_pInstalled{nullptr};
} // namespace

// An unassigned target counts as real. Frame and preview targets must pass the table checks. Any
// other output type is refused.
bool IsRealAuxTarget(const CtrlAuxOutElement& element)
{
    switch (element.eOutType)
    {
    case AUX_SRC_TYPE_NOT_ASSIGNED:
        return true;
    case AUX_SRC_TYPE_FRAME:
    case AUX_SRC_PVW_TYPE_FRAME:
        // A mixer target is accepted only in slot 8; a mixer target that names slot 7 is refused
        // before the tables are consulted.
        if (element.eModuleType == Crosspoint_Mixer_Module && element.eSlotNum != SlotNum_8)
            return false;
        return TargetInTables(element);
    default:
        return false;
    }
}

// --- BusAUXOutInfo -------------------------------------------------------------------------------

BusAUXOutInfo::BusAUXOutInfo(int iInstanceNum) : m_iInstanceNum(iInstanceNum)
{
    // The instance number is kept so InitButtonState can initialise the element again in the same
    // way.
    aInputElements.Init(iInstanceNum);
}

// The setters each overwrite one field and report eERR_OK unconditionally; range checks are done
// by BusTranslator's callers, not here.
int BusAUXOutInfo::SetOutType(eAuxBusOutputType eType)
{
    aInputElements.eOutType = eType;
    return eERR_OK;
}

int BusAUXOutInfo::SetSlotNumber(SlotNumber eSlot)
{
    aInputElements.eSlotNum = eSlot;
    return eERR_OK;
}

int BusAUXOutInfo::SetModuleType(ModuleType eModule)
{
    aInputElements.eModuleType = eModule;
    return eERR_OK;
}

int BusAUXOutInfo::SetIndex(UINT16 uiIndex)
{
    aInputElements.uiIndex = uiIndex;
    return eERR_OK;
}

int BusAUXOutInfo::SetOutputInfo(const CtrlAuxOutElement& element)
{
    aInputElements = element;
    return eERR_OK;
}

void BusAUXOutInfo::InitButtonState()
{
    aInputElements.Init(m_iInstanceNum);
}

// --- BusTranslator: set-up -----------------------------------------------------------------------

BusTranslator::BusTranslator()
    : m_pBusInfo(MakeMap(true)), m_pKeyFillBusInfo(MakeMap(true)), m_pBusInfoRight(MakeMap(false)),
      m_pKeyFillBusInfoRight(MakeMap(false))
{
    // One aux entry per aux button, each constructed with its own index.
    m_pAuxOutBusInfo.reserve(kAuxButtons);
    for (int i = 0; i < kAuxButtons; ++i)
        m_pAuxOutBusInfo.emplace_back(i);
    // Seeds the slot table before any card report arrives, so SetSlotCardType can compare against
    // it.
    ResetLastKnownModules();
}

BusTranslator::~BusTranslator()
{
    // Installed, it stops being the process's translator first.
    BusTranslator* pSelf = this;
    // Clears the installed pointer only if it still points at this object; a different installed
    // translator stays. On failure pSelf receives the current value, which is discarded.
    g_pInstalled.compare_exchange_strong(pSelf, nullptr);
}

int BusTranslator::Initialize(int iInstanceNum, bool bLoadFromFile)
{
    // The instance number is set before ResetData, so the reset already sees it.
    m_iInstanceNum = iInstanceNum;
    // Defaults are written first and without frame updates; Load then overwrites them, and without
    // loading the defaults remain.
    ResetData(false);
    // Only instance 0, and only when asked, opens the store file.
    if (iInstanceNum == 0 && bLoadFromFile)
    {
        auto pFile = std::make_unique<NVStoreFile>(NV_BUS_TRANSLATOR_DATA, "BusTranslatorVars",
                                                   "BusTranslator file mutex");
        {
            // The file and its name are installed under the mutex, and the lock is dropped before
            // Load() runs.
            GenericMutexLock lock(m_Mutex);
            m_szFileName = pFile->GetFileName();
            m_pFile = std::move(pFile);
        }
        Load();
    }
    // m_bInitDone gates every frame notification in the store methods. Stores made before this
    // point, including those during Load, are silent. The return value is always 1.
    m_bInitDone = true;
    return 1;
}

void BusTranslator::ResetData(bool bEmitUpdate)
{
    // Names are rebuilt first and button state last; InitAllButtonState ends by refreshing the
    // input names from the new maps.
    InitInputNameTable();
    InitAllAuxNameTable(bEmitUpdate);
    InitAllButtonState();
}

void BusTranslator::InitAllButtonState()
{
    CtrlBusElement assign;
    // A non-negative result means the system settings hold an assign-button source. It is read,
    // like IsTessaro(), before m_Mutex is taken.
    const bool bAssign = GetSystemVars()->GetAssignButtonInfo(&assign) >= 0;
    const bool bTessaro = IsTessaro();
    {
        GenericMutexLock lock(m_Mutex);
        // Visits the four maps as left main, left key fill, right main, right key fill.
        for (bool bIsLeft : {true, false})
        {
            for (bool bKeyFill : {false, true})
            {
                std::vector<BusInputInfo>& map = bKeyFill ? KeyFillMap(bIsLeft) : MainMap(bIsLeft);
                // Each map gets black, buttons 1 to 60 cleared, the two ME program returns and the
                // main program return. BUTTON_ME1_SHIFT is set only in the main maps.
                SetBlack(map[BUTTON_BLACK]);
                for (int b = BUTTON_1; b <= BUTTON_60; ++b)
                    map[static_cast<size_t>(b)].SetBusInType(BT_ROUTE_NOT_ASSIGNED);
                SetCrosspoint(map[BUTTON_ME1], XPTInput_FME0_PGM_RTN, Crosspoint_Mixer_Module);
                SetCrosspoint(map[BUTTON_ME2], XPTInput_FME1_PGM_RTN, Crosspoint_Mixer_Module);
                if (!bKeyFill)
                    SetCrosspoint(map[BUTTON_ME1_SHIFT], XPTInput_FME0_PGM_RTN, Crosspoint_Mixer_Module);
                SetCrosspoint(map[BUTTON_PRGM], XPTInput_HME_PGM_RTN, Crosspoint_Mixer_Module);
                // The right main map's assign button is left as it is.
                if (bIsLeft || bKeyFill)
                {
                    // The stored assign source wins; without one, the assign button takes the main
                    // mixer's mix return.
                    if (bAssign)
                        map[BUTTON_ASSIGN].SetInputInfo(assign);
                    else
                        SetCrosspoint(map[BUTTON_ASSIGN], XPTInput_HME_MIX_RTN, Crosspoint_Mixer_Module);
                }
            }
        }
        // After the four maps are reset, only the left main map receives the product defaults,
        // overwriting the cleared entries. For example, on the standard product button 3 ends up
        // on slot 1 input 2 as a native input.
        const std::span<const DefaultButton> defaults =
            bTessaro ? std::span<const DefaultButton>(kTessaroLeftMain) : std::span<const DefaultButton>(kStandardLeftMain);
        for (const DefaultButton& d : defaults)
            SetCrosspoint(m_pBusInfo[static_cast<size_t>(d.iButton)], d.eXPT, d.eModule);
    }
    // Called after the lock is released, with false passed.
    RefreshBusInputInfoName(false);
}

int BusTranslator::GetInstanceNumber(int* piInstanceNum) const
{
    // A null out-pointer is reported as eERR_POINTER_INVALID.
    if (!piInstanceNum)
        return eERR_POINTER_INVALID;
    *piInstanceNum = m_iInstanceNum;
    return eERR_OK;
}

// --- section enables ----------------------------------------------------------------------------

void BusTranslator::SetEnablesTo(tag_eBusEnables eEnable, bool bSet)
{
    GenericMutexLock lock(m_Mutex);
    // BUS_ALL_ENABLE sets all four flags, each other known value sets one flag, and an unknown
    // value changes nothing.
    const bool bAll = eEnable == BUS_ALL_ENABLE;
    if (bAll || eEnable == BUS_INPUT_NAME_ENABLE)
        m_bInputNameDataSet = bSet;
    if (bAll || eEnable == BUS_INPUT_MAP_ENABLE)
        m_bMapDataSet = bSet;
    if (bAll || eEnable == BUS_AUX_OUT_NAME_ENABLE)
        m_bAuxOutNameDataSet = bSet;
    if (bAll || eEnable == BUS_AUX_OUT_MAP_ENABLE)
        m_bAuxOutDataSet = bSet;
}

bool BusTranslator::AnythingSet(tag_eBusEnables eEnable) const
{
    // BUS_ALL_ENABLE asks whether any flag is set; an unmatched value falls through to false.
    switch (eEnable)
    {
    case BUS_INPUT_NAME_ENABLE: return m_bInputNameDataSet;
    case BUS_INPUT_MAP_ENABLE: return m_bMapDataSet;
    case BUS_AUX_OUT_NAME_ENABLE: return m_bAuxOutNameDataSet;
    case BUS_AUX_OUT_MAP_ENABLE: return m_bAuxOutDataSet;
    case BUS_ALL_ENABLE: return m_bInputNameDataSet || m_bMapDataSet || m_bAuxOutNameDataSet || m_bAuxOutDataSet;
    }
    return false;
}

// --- lookups ------------------------------------------------------------------------------------------

int BusTranslator::GetEntry(const std::vector<BusInputInfo>& map, int iButton, CtrlBusElement* pElement) const
{
    // A null element is refused untouched. An out-of-range button sets the element to unassigned
    // with a zeroed label, leaves its other fields as they were, and returns eERR_OUT_OF_RANGE.
    if (!pElement)
        return eERR_POINTER_INVALID;
    if (!InRangeBusButtonNumberIdx(iButton))
    {
        pElement->eInputType = BT_ROUTE_NOT_ASSIGNED;
        std::memset(pElement->szLabel, 0, sizeof(pElement->szLabel));
        return eERR_OUT_OF_RANGE;
    }
    GenericMutexLock lock(m_Mutex);
    *pElement = map[static_cast<size_t>(iButton)].GetInputInfo();
    return eERR_OK;
}

int BusTranslator::GetInputInfo(int iButtonNumIdx, CtrlBusElement* pElement, bool bIsLeft) const
{
    return GetEntry(MainMap(bIsLeft), iButtonNumIdx, pElement);
}

int BusTranslator::GetLinearKeyFillInputInfo(int iButtonNumIdx, CtrlBusElement* pElement, bool bIsLeft) const
{
    return GetEntry(KeyFillMap(bIsLeft), iButtonNumIdx, pElement);
}

// Looks only at the left main map. Out of range yields false with eERR_OUT_OF_RANGE, and a null
// pbAssigned is allowed.
int BusTranslator::IsButtonAssigned(int iButtonNumIdx, bool* pbAssigned) const
{
    bool bAssigned = false;
    int iResult = eERR_OUT_OF_RANGE;
    if (InRangeBusButtonNumberIdx(iButtonNumIdx))
    {
        GenericMutexLock lock(m_Mutex);
        bAssigned = m_pBusInfo[static_cast<size_t>(iButtonNumIdx)].IsButtonAssigned();
        iResult = eERR_OK;
    }
    if (pbAssigned)
        *pbAssigned = bAssigned;
    return iResult;
}

int BusTranslator::GetLogicalButtonNum(const CtrlBusElement& element, int* piButtonNumIdx,
                                       unsigned int uiStartButtonIdx) const
{
    // A start index past the last button is logged and refused.
    if (uiStartButtonIdx >= static_cast<unsigned>(kBusButtons))
    {
        ErrorPrintf("BusTranslator::GetLogicalButtonNum: Called %d out of range", static_cast<int>(uiStartButtonIdx));
        return eERR_OUT_OF_RANGE;
    }
    GenericMutexLock lock(m_Mutex);
    // Returns the first match at or after the start, so a caller can find the next button with the
    // same source by restarting from the found index plus one. For example, a match at 4 is
    // followed by a search from 5.
    for (unsigned b = uiStartButtonIdx; b < static_cast<unsigned>(kBusButtons); ++b)
    {
        if (m_pBusInfo[b].Match(element))
        {
            // The index pointer may be null when only the result code matters.
            if (piButtonNumIdx)
                *piButtonNumIdx = static_cast<int>(b);
            return eERR_OK;
        }
    }
    return eERR_NOT_FOUND;
}

int BusTranslator::GetAuxOutInfo(int iAuxButtonNumIdx, CtrlAuxOutElement* pElement) const
{
    if (!pElement)
        return eERR_POINTER_INVALID;
    // Out of range, the slot becomes invalid and the module unknown; the other fields are left
    // untouched.
    if (!InRangeAuxOutNumberIdx(iAuxButtonNumIdx))
    {
        pElement->eSlotNum = SlotNum_Invalid;
        pElement->eModuleType = Unknown_Module;
        return eERR_OUT_OF_RANGE;
    }
    GenericMutexLock lock(m_Mutex);
    *pElement = m_pAuxOutBusInfo[static_cast<size_t>(iAuxButtonNumIdx)].GetOutputInfo();
    return eERR_OK;
}

std::array<CtrlAuxOutElement, BusTranslator::kAuxButtons> BusTranslator::GetAllAuxOutInfo() const
{
    // All entries are copied under one lock, so the snapshot never mixes states from before and
    // after a store.
    std::array<CtrlAuxOutElement, kAuxButtons> all;
    GenericMutexLock lock(m_Mutex);
    for (int i = 0; i < kAuxButtons; ++i)
        all[static_cast<size_t>(i)] = m_pAuxOutBusInfo[static_cast<size_t>(i)].GetOutputInfo();
    return all;
}

bool BusTranslator::IsAuxOutputAssigned(int iAuxButtonNumIdx) const
{
    if (!InRangeAuxOutNumberIdx(iAuxButtonNumIdx))
        return false;
    GenericMutexLock lock(m_Mutex);
    return m_pAuxOutBusInfo[static_cast<size_t>(iAuxButtonNumIdx)].IsButtonAssigned();
}

ModuleType BusTranslator::GetLastKnownModule(SlotNumber eSlot) const
{
    // Slots outside 0 to SlotNum_13 report Unknown_Module without locking.
    if (eSlot < 0 || eSlot > SlotNum_13)
        return Unknown_Module;
    GenericMutexLock lock(m_Mutex);
    return m_eLastKnownInsertedModule[eSlot];
}

void BusTranslator::ResetLastKnownModules()
{
    // IsTessaro() is read before the lock is taken.
    const ModuleType eSlots3And4 = IsTessaro() ? Universal_Input_Module : Native_Input_Module;
    GenericMutexLock lock(m_Mutex);
    // Layout by slot: 3 and 4 depend on the product, 5 to 7 universal input, 8 the mixer, 9 and 10
    // DVE, 11 to 13 aux output and 14 the system card. The other slots, 0 to 2 and any beyond 14,
    // stay native input.
    for (int slot = 0; slot < kSlotEntries; ++slot)
    {
        ModuleType eType = Native_Input_Module;
        if (slot == 3 || slot == 4)
            eType = eSlots3And4;
        else if (slot >= 5 && slot <= 7)
            eType = Universal_Input_Module;
        else if (slot == 8)
            eType = Crosspoint_Mixer_Module;
        else if (slot == 9 || slot == 10)
            eType = Internal_DVE_Module;
        else if (slot >= 11 && slot <= 13)
            eType = Aux_Output_Module;
        else if (slot == 14)
            eType = System_Module;
        m_eLastKnownInsertedModule[slot] = eType;
    }
}

// --- stores ----------------------------------------------------------------------------------------------

int BusTranslator::StoreEntry(std::vector<BusInputInfo>& map, int iButton, const CtrlBusElement& element)
{
    // The caller must have range-checked iButton. The lock covers only the write, and the entry's
    // own result is returned.
    GenericMutexLock lock(m_Mutex);
    return map[static_cast<size_t>(iButton)].SetInputInfo(element);
}

int BusTranslator::SetInputInfo(int iButtonNumIdx, const CtrlBusElement& element, bool bEmitUpdate, bool bIsLeft)
{
    // The range check comes before any side effect, so a bad index touches neither the system
    // settings nor the map.
    if (!InRangeBusButtonNumberIdx(iButtonNumIdx))
    {
        ErrorPrintf("BusTranslator::SetInputInfo: Called %d out of range", iButtonNumIdx);
        return eERR_OUT_OF_RANGE;
    }
    // The assign button's source is kept with the system settings too.
    if (iButtonNumIdx == BUTTON_ASSIGN)
        GetSystemVars()->SetAssignButtonInfo(element);
    // The system copy of the assign source is written before the map entry, and for either side.
    const int iResult = StoreEntry(MainMap(bIsLeft), iButtonNumIdx, element);
    // Notifies only when asked, on success and after initialisation; StoreEntry has already
    // released the lock.
    if (bEmitUpdate && iResult >= 0 && m_bInitDone)
        if (Frame* pFrame = GetFrame())
            pFrame->BusInputChanged(iButtonNumIdx, bIsLeft);
    return iResult;
}

int BusTranslator::SetLinearKeyFillInputInfo(int iButtonNumIdx, const CtrlBusElement& element, bool bEmitUpdate,
                                             bool bIsLeft)
{
    if (!InRangeBusButtonNumberIdx(iButtonNumIdx))
    {
        ErrorPrintf("BusTranslator::SetLinearKeyFillInputInfo: Called %d out of range", iButtonNumIdx);
        return eERR_OUT_OF_RANGE;
    }
    // Unlike SetInputInfo, no system copy is written for the assign button here.
    const int iResult = StoreEntry(KeyFillMap(bIsLeft), iButtonNumIdx, element);
    if (bEmitUpdate && iResult >= 0 && m_bInitDone)
        if (Frame* pFrame = GetFrame())
            pFrame->BusLinearKeyInputChanged(iButtonNumIdx, bIsLeft);
    return iResult;
}

int BusTranslator::SetAuxOutInfo(int iAuxButtonNumIdx, const CtrlAuxOutElement& element, bool bEmitUpdate)
{
    if (!InRangeAuxOutNumberIdx(iAuxButtonNumIdx))
    {
        ErrorPrintf("BusTranslator::SetAuxOutInfo: Called %d out of range", iAuxButtonNumIdx);
        return eERR_OUT_OF_RANGE;
    }
    // The frame is looked up only when an update will be sent, so the old target is remembered
    // only in that case.
    Frame* pFrame = bEmitUpdate && m_bInitDone ? GetFrame() : nullptr;
    bool bClearOld = false;
    CtrlAuxOutElement old;
    int iResult = eERR_OK;
    {
        GenericMutexLock lock(m_Mutex);
        BusAUXOutInfo& entry = m_pAuxOutBusInfo[static_cast<size_t>(iAuxButtonNumIdx)];
        // A different assigned target is being replaced, so it is kept to be cleared. For example,
        // moving aux 2 from mixer output 1 to output 3 sends BusAuxOutputChanged(2) and then
        // BusAuxOutputToBeCleared(2, …, 1).
        if (pFrame && entry.IsButtonAssigned() && !entry.Match(element))
        {
            old = entry.GetOutputInfo();
            bClearOld = true;
        }
        iResult = entry.SetOutputInfo(element);
    }
    // Both notifications run outside the lock: the change first, then the clearing of the old
    // target.
    if (pFrame && iResult >= 0)
    {
        pFrame->BusAuxOutputChanged(iAuxButtonNumIdx);
        if (bClearOld)
            pFrame->BusAuxOutputToBeCleared(iAuxButtonNumIdx, old.eOutType, old.eSlotNum, old.eModuleType,
                                            old.uiIndex);
    }
    return iResult;
}

int BusTranslator::ClearAuxOutInfo(const CtrlAuxOutElement& target, bool bEmitUpdate)
{
    // Each entry that matches the target is reset with InitToUnassigned(false) and stored through
    // SetAuxOutInfo, so clearing takes the usual notification path. The lock scope closes before
    // that call, which locks on its own. The result is always eERR_OK.
    for (int i = 0; i < kAuxButtons; ++i)
    {
        CtrlAuxOutElement entry;
        {
            GenericMutexLock lock(m_Mutex);
            if (!m_pAuxOutBusInfo[static_cast<size_t>(i)].Match(target))
                continue;
            entry = m_pAuxOutBusInfo[static_cast<size_t>(i)].GetOutputInfo();
        }
        DebugPrintf("BusTranslator::ClearAuxOutInfo, Clear Aux Index %d", i);
        entry.InitToUnassigned(false);
        SetAuxOutInfo(i, entry, bEmitUpdate);
    }
    return eERR_OK;
}

void BusTranslator::syncMappedAux(ModuleType eCard, SlotNumber eSlot, unsigned char uiOutIndex,
                                  eAuxMixerType eMixerType)
{
    // Only the standard mixer type unmaps anything; other types return at once.
    if (eMixerType != eAuxMixer_Standard)
        return;
    for (int i = 0; i < kAuxButtons; ++i)
    {
        CtrlAuxOutElement entry;
        {
            GenericMutexLock lock(m_Mutex);
            entry = m_pAuxOutBusInfo[static_cast<size_t>(i)].GetOutputInfo();
        }
        // Clears only assigned preview-frame targets that equal the card, slot and output index
        // exactly. These stores always request updates.
        if (!entry.IsAssigned() || entry.eModuleType != eCard || entry.eSlotNum != eSlot ||
            entry.uiIndex != uiOutIndex || entry.eOutType != AUX_SRC_PVW_TYPE_FRAME)
            continue;
        entry.InitToUnassigned(false);
        SetAuxOutInfo(i, entry, true);
    }
}

int BusTranslator::ClearXPTMapping(XPTInput eXPT)
{
    // An input outside 0 to XPTInput_SLOT11_IN7, or the lack of a frame, leaves every map
    // unchanged and still returns eERR_OK.
    if (eXPT < 0 || eXPT > XPTInput_SLOT11_IN7)
        return eERR_OK;
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_OK;
    // The start and stop calls bracket the batch of notifications sent below.
    pFrame->BusStartStopChanges(true);
    // Button index 0 is not examined. Each button is checked in all four maps.
    for (int b = 1; b < kBusButtons; ++b)
    {
        for (bool bKeyFill : {false, true})
        {
            for (bool bIsLeft : {true, false})
            {
                bool bCleared = false;
                {
                    GenericMutexLock lock(m_Mutex);
                    BusInputInfo& entry = (bKeyFill ? KeyFillMap(bIsLeft) : MainMap(bIsLeft))[static_cast<size_t>(b)];
                    if (entry.GetBusInType() == BT_FRAME_INPUT && entry.GetFrameInType() == SrcType_XPTInput &&
                        entry.GetFrameInNum() == eXPT)
                    {
                        // Only the bus type is reset; the other fields of the entry stay as they
                        // were.
                        entry.SetBusInType(BT_ROUTE_NOT_ASSIGNED);
                        bCleared = true;
                    }
                }
                // Notification happens after the lock is released. Before initialisation, entries
                // are cleared silently.
                if (!bCleared || !m_bInitDone)
                    continue;
                if (bKeyFill)
                    pFrame->BusLinearKeyInputChanged(b, bIsLeft);
                else
                    pFrame->BusInputChanged(b, bIsLeft);
            }
        }
    }
    pFrame->BusStartStopChanges(false);
    return eERR_OK;
}

// --- pointers into a tree ----------------------------------------------------------------------------

bool BusTranslator::AuxTarget(int iAuxButtonNumIdx, CtrlAuxOutElement* pTarget) const
{
    // Out of range returns false and leaves the target untouched. Otherwise the entry is copied
    // even when it then fails the table check, and pTarget must not be null.
    if (!InRangeAuxOutNumberIdx(iAuxButtonNumIdx))
        return false;
    {
        GenericMutexLock lock(m_Mutex);
        *pTarget = m_pAuxOutBusInfo[static_cast<size_t>(iAuxButtonNumIdx)].GetOutputInfo();
    }
    // Passing TargetInTables keeps the card and index used by the pointer getters inside their
    // arrays.
    return TargetInTables(*pTarget);
}

AuxMixerSettings* BusTranslator::GetAuxMixerSettingPointer(int iAuxButtonNumIdx, FrameSettings* pSettings) const
{
    CtrlAuxOutElement t;
    if (!pSettings || !AuxTarget(iAuxButtonNumIdx, &t))
        return nullptr;
    // Mixer outputs are found by index alone, universal outputs by card and channel, and
    // everything else by NAC card and output. The last case is reached only by Aux_Output_Module,
    // because TargetInTables rejects other modules.
    switch (t.eModuleType)
    {
    case Crosspoint_Mixer_Module:
        return &pSettings->m_MECardSettings.m_AUXSettings[t.uiIndex].m_AuxMixerSettings;
    case Universal_Output_Module:
        return &pSettings->m_UOCardSettings[CardIndex(t.eSlotNum)].m_UOChannelSettings[t.uiIndex].m_AuxMixerSettings;
    default:
        return &pSettings->m_NACardSettings[CardIndex(t.eSlotNum)].m_AUXSettings[t.uiIndex].m_AuxMixerSettings;
    }
}

AuxMixerStatus* BusTranslator::GetAuxMixerStatusPointer(int iAuxButtonNumIdx, FrameStatus* pStatus) const
{
    CtrlAuxOutElement t;
    if (!pStatus || !AuxTarget(iAuxButtonNumIdx, &t))
        return nullptr;
    // Status pointers follow the same routing as the settings pointers above.
    switch (t.eModuleType)
    {
    case Crosspoint_Mixer_Module:
        return &pStatus->m_MECardStatus.m_AUXStatus[t.uiIndex].m_AuxMixerStatus;
    case Universal_Output_Module:
        return &pStatus->m_UOCardStatus[CardIndex(t.eSlotNum)].m_UOChannelStatus[t.uiIndex].m_AuxMixerStatus;
    default:
        return &pStatus->m_NACardStatus[CardIndex(t.eSlotNum)].m_AUXStatus[t.uiIndex].m_AuxMixerStatus;
    }
}

SrcSettings* BusTranslator::GetSrcSettingPointer(int iAuxButtonNumIdx, FrameSettings* pSettings) const
{
    CtrlAuxOutElement t;
    if (!pSettings || !AuxTarget(iAuxButtonNumIdx, &t))
        return nullptr;
    // Preview targets yield the preview source settings; the other targets yield the aux or
    // channel source settings.
    const bool bPvw = t.eOutType == AUX_SRC_PVW_TYPE_FRAME;
    switch (t.eModuleType)
    {
    case Crosspoint_Mixer_Module:
    {
        AUXSettings& aux = pSettings->m_MECardSettings.m_AUXSettings[t.uiIndex];
        return bPvw ? &aux.m_PvwSrcSettings : &aux.m_AuxSrcSettings;
    }
    case Universal_Output_Module:
    {
        UOChannelSettings& channel = pSettings->m_UOCardSettings[CardIndex(t.eSlotNum)].m_UOChannelSettings[t.uiIndex];
        return bPvw ? &channel.m_PvwSrcSettings : &channel.m_SrcSettings;
    }
    default:
    {
        AUXSettings& aux = pSettings->m_NACardSettings[CardIndex(t.eSlotNum)].m_AUXSettings[t.uiIndex];
        return bPvw ? &aux.m_PvwSrcSettings : &aux.m_AuxSrcSettings;
    }
    }
}

int BusTranslator::GetSrcBucketIndex(int iAuxButtonNumIdx) const
{
    CtrlAuxOutElement t;
    // Returns -1 without a valid target; otherwise the bucket from the module, slot, output index
    // and the preview flag.
    if (!AuxTarget(iAuxButtonNumIdx, &t))
        return -1;
    return TranslateModuleSlotOutIndexToSrcBucket(t.eModuleType, t.eSlotNum, t.uiIndex,
                                                  t.eOutType == AUX_SRC_PVW_TYPE_FRAME);
}

SrcSettings* BusTranslator::GetSrcBucketSettingPointer(int iAuxButtonNumIdx, FrameSettings* pSettings,
                                                       int* piSrcBucketIndex) const
{
    // The bucket index is written even when it is -1 or out of bounds, so the caller can tell why
    // null came back.
    const int iBucket = GetSrcBucketIndex(iAuxButtonNumIdx);
    if (piSrcBucketIndex)
        *piSrcBucketIndex = iBucket;
    // The bucket must lie below kNumSrcBuckets before the vector is indexed.
    if (!pSettings || iBucket < 0 || static_cast<size_t>(iBucket) >= kNumSrcBuckets)
        return nullptr;
    return &pSettings->m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[static_cast<size_t>(iBucket)];
}

eAuxMixerType BusTranslator::GetNACAuxMixerType(SlotNumber eSlot, unsigned char uiOutIndex) const
{
    FrameSettings* pSettings = GetFrameSettings();
    // Reports eAuxMixer_Not_Used when there are no settings, the slot is not an output slot, or
    // the output index is kNACOutputs or more.
    if (!pSettings || !IsOutputCardSlot(eSlot) || uiOutIndex >= kNACOutputs)
        return eAuxMixer_Not_Used;
    FrameModelLock model; // the links write the mirror under it
    return pSettings->m_NACardSettings[CardIndex(eSlot)].m_AUXSettings[uiOutIndex].m_AuxMixerSettings.GetMixerType();
}

// --- card changes --------------------------------------------------------------------------------------

int BusTranslator::SetSlotCardType(SlotNumber eSlot, ModuleType eType, SlotState eState)
{
    // Input slots 0 to SlotNum_7 accept native, universal-input or unknown cards. Output slots 11
    // to 13 accept universal-output, aux-output, multiviewer or unknown cards. Any other type is
    // logged and ignored with eERR_OK.
    if (eSlot >= 0 && eSlot <= SlotNum_7)
    {
        if (eType != Native_Input_Module && eType != Universal_Input_Module && eType != Unknown_Module)
        {
            SysPrint::Printf(llError, "SetSlotCardType(1): Slot %d Module %d", static_cast<int>(eSlot),
                             static_cast<int>(eType));
            return eERR_OK;
        }
    }
    else if (IsOutputCardSlot(eSlot))
    {
        if (eType != Universal_Output_Module && eType != Aux_Output_Module && eType != Multiviewer_Module &&
            eType != Unknown_Module)
        {
            SysPrint::Printf(llError, "SetSlotCardType(2): Slot %d Module %d", static_cast<int>(eSlot),
                             static_cast<int>(eType));
            return eERR_OK;
        }
    }
    else
    {
        return eERR_OK; // the mixer, the DVE cards and the system card
    }
    // A removed card changes nothing: the last known card stays, and with it
    // the names and the map.
    {
        GenericMutexLock lock(m_Mutex);
        // An unchanged type also stops here, so tables are rebuilt only on a real change. For
        // example, slot 12 reporting Aux_Output_Module again does nothing, while reporting
        // Universal_Output_Module stores it and rebuilds the aux names of slot 12.
        if (eType == m_eLastKnownInsertedModule[eSlot] || eState == Slot_Empty || eType == Unknown_Module)
            return eERR_OK;
        m_eLastKnownInsertedModule[eSlot] = eType;
    }
    // Input slots check the map and rebuild input names, and output slots rebuild aux names. Both
    // run after the lock is released, because the setters they call lock on their own.
    if (eSlot <= SlotNum_7)
    {
        ValidateBusMap(eSlot);
        InitInputNameTable(eSlot);
    }
    else
    {
        InitAuxNameTable(eSlot);
    }
    return eERR_OK;
}

void BusTranslator::ValidateBusMap(SlotNumber eSlot)
{
    // Only slots 3 and 4 are checked; every other slot returns at once.
    if (eSlot != SlotNum_3 && eSlot != SlotNum_4)
        return;
    FrameStatus* pStatus = GetFrameStatus();
    if (!pStatus)
        return;
    // The fitted module type is read from the frame status under the model lock.
    ModuleType eFitted;
    {
        FrameModelLock model; // the links write the mirror under it
        eFitted = pStatus->GetSlotModuleType(eSlot);
    }
    CtrlBusElement unassigned;
    unassigned.InitToUnassigned();
    // Only buttons 1 to 20 are examined.
    for (int b = BUTTON_1; b <= BUTTON_20; ++b)
    {
        // The first crosspoint entry of the button, in this order.
        bool bFound = false;
        bool bIsLeft = true;
        CtrlBusElement examined;
        {
            GenericMutexLock lock(m_Mutex);
            const std::pair<const std::vector<BusInputInfo>*, bool> order[] = {
                {&m_pBusInfo, true}, {&m_pKeyFillBusInfo, true}, {&m_pBusInfoRight, false},
                {&m_pKeyFillBusInfoRight, false}};
            for (const auto& [pMap, bLeft] : order)
            {
                const BusInputInfo& entry = (*pMap)[static_cast<size_t>(b)];
                if (entry.GetBusInType() == BT_FRAME_INPUT && entry.GetFrameInType() == SrcType_XPTInput)
                {
                    examined = entry.GetInputInfo();
                    bIsLeft = bLeft;
                    bFound = true;
                    break;
                }
            }
        }
        if (!bFound)
            continue;
        UINT8 uiSlot = 0;
        // A button is cleared only when its first crosspoint entry lies in this slot and names a
        // module other than the fitted one. For example, with slot 3 fitted with
        // Universal_Input_Module, a left main entry on a slot 3 input marked Native_Input_Module
        // is cleared.
        if (TranslateXPTToSlot(examined.sFrameInputInfo.eInputNum, &uiSlot) < 0 || uiSlot != eSlot ||
            eFitted == examined.sFrameInputInfo.eModuleType)
            continue;
        // Both the main and the key-fill entry of the side where the entry was found become
        // unassigned, with notifications, through the public setters.
        SetInputInfo(b, unassigned, true, bIsLeft);
        SetLinearKeyFillInputInfo(b, unassigned, true, bIsLeft);
    }
}

// --- the process's translator ---------------------------------------------------------------------

BusTranslator* GetBusTranslator()
{
    // An installed translator wins. Otherwise a function-static instance is created on the first
    // call and lives for the rest of the process.
    if (BusTranslator* p = g_pInstalled.load())
        return p;
    static BusTranslator* const s_pOwn = new BusTranslator();
    return s_pOwn;
}

void SetBusTranslator(BusTranslator* pTranslator)
{
    // Only the pointer is stored and the caller keeps ownership. Storing null makes
    // GetBusTranslator fall back to its own instance.
    g_pInstalled.store(pTranslator);
}
