// The tally manager: definitions, evaluations, the menu's edits and the file.
#include "memories/TallyMgr.h"

#include <cstdio>
#include <vector>

#include "Interface/CtrlMainOps.h"
#include "Interface/FrameValueSink.h"
#include "NonVolatileStorage/NVStoreFile.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Buckets.h"
#include "frameobj/Frame.h"
#include "frameobj/Key.h"
#include "frameobj/MECard.h"
#include "frameobj/Src.h"
#include "source/SrcBuckets.h"
#include "memories/BusTranslator.h"
#include "memories/PresetMgr.h"
#include "memories/ProcessWide.h"
#include "platform/Log.h"
#include "xml/DataStorage.h"
#include "xml/FrameXMLData.h"

namespace
{
// Slot number the menu uses for mixer outputs; SlotOutputText reports any other slot as 0, and
// ConvertDeviceToTallyIndex looks up only this slot in kMixerOutputs.
constexpr int kSlotMixer = 8;

// Changes go to the menu only when a value sink exists; with no sink the notification is dropped
// and nothing is queued for later.
void Notify(const char* szProperty, const std::string& item, int value)
{
    if (IFrameValueSink* pMenu = GetFrameValueSink())
        pMenu->FrameValueChanged(item, szProperty, value);
}

void NotifyText(const char* szProperty, const std::string& item, const std::string& value)
{
    if (IFrameValueSink* pMenu = GetFrameValueSink())
        pMenu->FrameValueChanged(item, szProperty, value);
}

// Builds the "slot output" text that ConvertDeviceToTallyIndex parses, e.g. slot 8 output 3 gives
// "8 3", while slot 5 output 3 gives "0 3".
std::string SlotOutputText(int iSlot, int iOutput)
{
    return std::to_string(iSlot == kSlotMixer ? kSlotMixer : 0) + " " + std::to_string(iOutput);
}

// The default gate lets evaluations request a send only when a frame exists and the frame link's
// socket is open.
bool DefaultSendGate()
{
    FrameComm* pComm = GetFrameComm();
    return GetFrame() != nullptr && pComm && pComm->IsSocketOpen();
}

// Only CLEAR and SET count as results that warrant a send; DONT_CARE never triggers SetupTally.
bool HasResult(eTallyMatchAction e) { return e == TALLY_CLEAR || e == TALLY_SET; }

// The menu's mixer outputs and their bus indexes.
struct MixerOutput
{
    int iOutput;
    int iBusIndex;
};
// Each menu output number maps to one bus index and back: e.g. output 3 gives bus index 1, and
// TranslateTallyOutputIdxToGUITallyOutputString turns bus index 1 back into "8 3".
constexpr MixerOutput kMixerOutputs[] = {{0, 0}, {3, 1}, {6, 2}, {1, 3}, {4, 4}, {7, 5}};
// The panel read fills this many aux entries and as many aux preview entries, and MatchData
// reaches an aux entry's preview partner at b + 30.
constexpr int kAuxOutputs = 30;
} // namespace

// Each definition is built with its own output index. Both match arrays start as DONT_CARE, so the
// first full evaluation starts from "no result" for every output.
TallyMgr::TallyMgr() : m_sendGate(DefaultSendGate)
{
    for (int n = 0; n < kTallyOutputs; ++n)
        m_TallyInfo[static_cast<size_t>(n)] = std::make_unique<TallyInfo>(n);
    m_eMatch.fill(TALLY_DONT_CARE);
    m_eSingleMatch.fill(TALLY_DONT_CARE);
}

TallyMgr::~TallyMgr() = default;

// Only the instance numbered 0 that is asked to load opens the store and reads it; snapshots
// (instance 1) skip the file. m_InitDone is set in both cases and gates every pin update.
TallyMgr* TallyMgr::Initialize(bool bLoadFromFile)
{
    if (m_iInstanceNum == 0 && bLoadFromFile)
    {
        // Unlike the other stores, the tally's missing-file line shows 0.
        auto pFile = std::make_unique<NVStoreFile>(NV_TALLY_DATA, "TallyVars", "Tally file mutex", eERR_OK);
        {
            GenericMutexLock lock(m_Mutex);
            m_szFileName = pFile->GetFileName();
            m_pFile = std::move(pFile);
        }
        Load();
    }
    m_InitDone = true;
    return this;
}

// Without a frame this returns without registering anything. The list holds background preset and
// program sources plus both keys of each full bank, the half bank's sources and DSK, every source
// bucket, and the control handler's bus handler, HME and both MEs. A subject that already has this
// observer is skipped, so a second call adds no duplicates.
void TallyMgr::RegisterObservers()
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return;
    std::vector<FrameSubjectInterface*> subjects;
    MECard* pCard = pFrame->GetMECard();
    for (std::size_t bank = 0; bank < 2; ++bank)
    {
        FME* pBank = pCard->GetFME(bank);
        subjects.push_back(pBank->GetBG()->GetPSTSrc());
        subjects.push_back(pBank->GetBG()->GetPGMSrc());
        subjects.push_back(pBank->GetKey(0));
        subjects.push_back(pBank->GetKey(1));
    }
    HME* pHalf = pCard->GetHME();
    subjects.push_back(pHalf->GetBG()->GetPSTSrc());
    subjects.push_back(pHalf->GetBG()->GetPGMSrc());
    subjects.push_back(pHalf->GetDSK());
    SrcBuckets& buckets = pFrame->GetBuckets()->GetSrcBuckets();
    for (std::size_t b = 0; b < kNumSrcBuckets; ++b)
        subjects.push_back(&buckets.Bucket(static_cast<unsigned char>(b)));
    CtrlHandler* pCtrl = GetCtrlHandler();
    subjects.push_back(pCtrl->GetBusHandler());
    subjects.push_back(pCtrl->GetHME());
    subjects.push_back(pCtrl->GetME(0));
    subjects.push_back(pCtrl->GetME(1));
    for (FrameSubjectInterface* pSubject : subjects)
        if (pSubject && !pSubject->IsObserver(this))
            pSubject->RegisterObserver(this);
}

// The gate decides whether an evaluation may call SetupTally; replacing it affects later
// evaluations only.
void TallyMgr::SetSendGate(std::function<bool()> gate)
{
    GenericMutexLock lock(m_Mutex);
    m_sendGate = std::move(gate);
}

// The gate is copied under the lock and called after it is released, so the gate runs without
// m_Mutex held; an empty gate counts as false.
bool TallyMgr::MayRequestSend() const
{
    std::function<bool()> gate;
    {
        GenericMutexLock lock(m_Mutex);
        gate = m_sendGate;
    }
    return gate && gate();
}

// --- the bus view ----------------------------------------------------------------------------------

int TallyMgr::GetPanelBusInfoIntoCurrentElementsArray(TallyWorkingCopy& copy)
{
    // With no control core the copy is left untouched and POINTER_INVALID is returned. Otherwise
    // the three program and three preview buses, the 30 aux pairs and the key entries are
    // overwritten from the panel, and every bus entry is marked as on its bus.
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    if (!pCore)
        return eERR_POINTER_INVALID;
    sTallyBusData* bus = copy.m_sTallyBusData;
    auto set = [](sTallyBusData& entry, const CtrlBusElement& element, eLEDValue eLamp) {
        entry.m_sBusCurrentElements = element;
        entry.m_eLEDValue = eLamp;
        entry.m_bOnBus = true;
    };
    set(bus[TALLY_HME0_PGM_BUS_INFO_INDEX], pCore->GetHME_PGMBusInfo(0), pCore->GetHME_ProgramBusActiveBtnValue());
    set(bus[TALLY_FME0_PGM_BUS_INFO_INDEX], pCore->GetME_PGMBusInfo(0), pCore->GetME_ProgramBusActiveBtnValue(0));
    set(bus[TALLY_FME1_PGM_BUS_INFO_INDEX], pCore->GetME_PGMBusInfo(1), pCore->GetME_ProgramBusActiveBtnValue(1));
    set(bus[TALLY_HME0_PVW_BUS_INFO_INDEX], pCore->GetHME_PVWBusInfo(0), pCore->GetHME_PreviewBusActiveBtnValue());
    set(bus[TALLY_FME0_PVW_BUS_INFO_INDEX], pCore->GetME_PVWBusInfo(0), pCore->GetME_PreviewBusActiveBtnValue(0));
    set(bus[TALLY_FME1_PVW_BUS_INFO_INDEX], pCore->GetME_PVWBusInfo(1), pCore->GetME_PreviewBusActiveBtnValue(1));
    // Aux program entries always take BUTTON_RED as their lamp, whereas aux preview entries take
    // the panel's live button value.
    for (int a = 0; a < kAuxOutputs; ++a)
    {
        set(bus[TALLY_AUX0_INFO_INDEX + a], pCore->GetAUXOutputInfo(a), BUTTON_RED);
        set(bus[TALLY_AUX0_PVW_INFO_INDEX + a], pCore->GetAUXPreviewOutputInfo(a),
            pCore->GetAUXPreviewActiveBtnValue(a));
    }
    // The half bank's DSK cut and fill entries share one lamp, one preview flag, one program flag
    // and the external DSK mode; full-bank keys always get Mode_Off.
    sKeyTallyBusData* key = copy.m_sKeyTallyBusData;
    const eLEDValue eDSKLamp = pCore->GetHME_KeyBusActiveBtnValue();
    const bool bDSKPvw = pCore->GetHME_DSKOnPVW();
    const bool bDSKPgm = pCore->GetHME_DSKOnPGM();
    const Mode eExt = pCore->GetExtDSKMode();
    auto setKey = [](sKeyTallyBusData& entry, const CtrlBusElement& element, eLEDValue eLamp, bool bPvw, bool bPgm,
                     Mode eMode) {
        entry.m_sBusCurrentElements = element;
        entry.m_eLEDValue = eLamp;
        entry.m_bOnBusPVW = bPvw;
        entry.m_bOnBusPGM = bPgm;
        entry.m_eExtMode = eMode;
    };
    setKey(key[KEY_TALLY_HME0_KEY0_CUT_BUS_INFO_INDEX], pCore->GetHME_DSKAlphaBusInfo(0), eDSKLamp, bDSKPvw, bDSKPgm,
           eExt);
    setKey(key[KEY_TALLY_HME0_KEY0_FILL_BUS_INFO_INDEX], pCore->GetHME_DSKFillBusInfo(0), eDSKLamp, bDSKPvw, bDSKPgm,
           eExt);
    for (int bank = 0; bank < 2; ++bank)
    {
        for (int k = 0; k < 2; ++k)
        {
            // Each full bank takes four key entries: key 0 cut, key 0 fill, key 1 cut, key 1 fill.
            // For example, bank 1 key 1 writes cut at the first full-bank index + 6 and fill at +
            // 7.
            const int iCut = KEY_TALLY_FME0_KEY0_CUT_BUS_INFO_INDEX + bank * 4 + k * 2;
            const eLEDValue eLamp = pCore->GetME_KeyBusActiveBtnValue(bank, k);
            const bool bPvw = pCore->GetFME_KeyOnPVW(bank, k);
            const bool bPgm = pCore->GetFME_KeyOnPGM(bank, k);
            setKey(key[iCut], pCore->GetME_KeyAlphaBusInfo(bank, k), eLamp, bPvw, bPgm, Mode_Off);
            setKey(key[iCut + 1], pCore->GetME_KeyFillBusInfo(bank, k), eLamp, bPvw, bPgm, Mode_Off);
        }
    }
    return eERR_OK;
}

// --- the rules over bus indexes ----------------------------------------------------------------------

eTallyMatchAction TallyMgr::MatchData(const TallyInfo& info, TallyWorkingCopy& copy, int b)
{
    // Works in layers. The bus itself is matched, then an aux or program bus can be raised to SET
    // by its live preview partner, and finally program and preview buses run the key groups of
    // their bank.
    sTallyBusData* bus = copy.m_sTallyBusData;
    sKeyTallyBusData* key = copy.m_sKeyTallyBusData;
    eTallyMatchAction r = info.MatchTallyInfo(bus, key, b);
    if (r == TALLY_DONT_CARE)
        return r;
    // An aux bus becomes SET when its preview entry, 30 indexes on, has a live lamp and also
    // matches.
    if (b >= TALLY_AUX0_INFO_INDEX && b <= TALLY_AUX29_INFO_INDEX && IsTallyLampLive(bus[b + 30].m_eLEDValue) &&
        info.MatchTallyInfo(bus, key, b + 30) == TALLY_SET)
        r = TALLY_SET;
    // A program bus b becomes SET when its preview bus b + 3 has a live lamp and matches. This
    // check runs before the key checks, so it applies even when no key matches.
    if (b <= TALLY_FME1_PGM_BUS_INFO_INDEX && IsTallyLampLive(bus[b + 3].m_eLEDValue) &&
        info.MatchTallyInfo(bus, key, b + 3) == TALLY_SET)
        r = TALLY_SET;
    // Aux and any later indexes have no key entries, so their result is final here.
    if (b > TALLY_FME1_PVW_BUS_INFO_INDEX)
        return r;

    // Every key match of a group is made (they may rewrite the copy), then
    // the group's results are looked at.
    auto group = [&](int iFirst, int iCount, eTallyKeyMatchType eType) {
        bool bSet = false;
        for (int k = iFirst; k < iFirst + iCount; ++k)
            bSet = info.MatchKeyTallyInfo(bus, key, k, eType) == TALLY_SET || bSet;
        return bSet;
    };
    auto live = [&](int k) { return IsTallyLampLive(key[k].m_eLEDValue); };
    const bool bProgram = b <= TALLY_FME1_PGM_BUS_INFO_INDEX;
    // Bank 0 is the half bank, whose group is its two DSK entries. Banks 1 and 2 are the full
    // banks, with four entries each. For example, bus index 2 selects bank 2, whose group starts
    // four entries after the first full-bank key entry.
    const int iBank = bProgram ? b : b - 3;
    const int iFirst = iBank == 0 ? KEY_TALLY_HME0_KEY0_CUT_BUS_INFO_INDEX
                                  : KEY_TALLY_FME0_KEY0_CUT_BUS_INFO_INDEX + (iBank - 1) * 4;
    const int iCount = iBank == 0 ? 2 : 4;
    if (group(iFirst, iCount, bProgram ? TALLY_CHECK_PGM : TALLY_CHECK_PVW))
        return TALLY_SET;
    // A preview bus only checks its keys against preview; the extra check with TALLY_CHECK_IGNORE
    // below is made for program buses only.
    if (!bProgram)
        return r;
    bool bSet = false;
    if (iBank == 0)
    {
        // For the half bank, key entries 0 and 1 are tested directly. If either lamp is live, both
        // are matched ignoring the bank check.
        if (live(0) || live(1))
            bSet = group(0, 2, TALLY_CHECK_IGNORE);
    }
    else
    {
        // Each full-bank key's cut and fill pair is matched only if that key's cut lamp is live,
        // and the second pair's call still runs when the first gave SET.
        if (live(iFirst))
            bSet = group(iFirst, 2, TALLY_CHECK_IGNORE);
        if (live(iFirst + 2))
            bSet = group(iFirst + 2, 2, TALLY_CHECK_IGNORE) || bSet;
    }
    return bSet ? TALLY_SET : r;
}

eTallyMatchAction TallyMgr::Evaluate(const TallyInfo& info, TallyWorkingCopy& copy, eTallyMatchAction eStart)
{
    // Only bus indexes selected by the definition's output bits are matched. The scan stops at the
    // first DONT_CARE or SET, and a CLEAR lets it go on. For example, with indexes 1 and 4
    // selected, CLEAR on 1 and SET on 4 gives SET, but DONT_CARE on 1 gives DONT_CARE without
    // looking at 4. With no scanned index selected, eStart comes back unchanged.
    eTallyMatchAction eAction = eStart;
    for (int b = 0; b < kTallyScannedBusIndexes; ++b)
    {
        if (!info.GetTallyOutputBitsIndex(static_cast<unsigned>(b)))
            continue;
        const eTallyMatchAction r = MatchData(info, copy, b);
        eAction = r;
        if (r == TALLY_DONT_CARE || r == TALLY_SET)
            break;
    }
    return eAction;
}

eTallyMatchAction TallyMgr::EvaluateDiag(const TallyInfo& info, TallyWorkingCopy& copy)
{
    // Unlike Evaluate, every scanned index is matched and only the program-over-preview check is
    // folded in, with no aux or key checks. A DONT_CARE on any index, even one not selected,
    // yields CLEAR, and SET counts only on a selected index. The result is therefore always CLEAR
    // or SET.
    eTallyMatchAction eAction = TALLY_CLEAR;
    sTallyBusData* bus = copy.m_sTallyBusData;
    sKeyTallyBusData* key = copy.m_sKeyTallyBusData;
    for (int b = 0; b < kTallyScannedBusIndexes; ++b)
    {
        eTallyMatchAction r = info.MatchTallyInfo(bus, key, b);
        if (r != TALLY_DONT_CARE && b <= TALLY_FME1_PGM_BUS_INFO_INDEX && IsTallyLampLive(bus[b + 3].m_eLEDValue) &&
            info.MatchTallyInfo(bus, key, b + 3) == TALLY_SET)
            r = TALLY_SET;
        if (r == TALLY_DONT_CARE)
            return TALLY_CLEAR;
        if (!info.GetTallyOutputBitsIndex(static_cast<unsigned>(b)))
            continue;
        if (r == TALLY_SET)
            return TALLY_SET;
        eAction = TALLY_CLEAR;
    }
    return eAction;
}

eTallyMatchAction TallyMgr::MatchData(int iTallyOutIdx, int iOutBits)
{
    // A bad definition index or bus index returns DONT_CARE without touching the working copy.
    if (InRangeTallyIdx(iTallyOutIdx) < 0 || iOutBits < 0 || iOutBits >= kTallyScannedBusIndexes)
        return TALLY_DONT_CARE;
    // Matching runs on copies taken under the lock. The working copy is written back afterwards
    // because key matching may rewrite it.
    const Definitions defs = CopyDefinitions();
    TallyWorkingCopy copy = GetWorkingCopy();
    GetPanelBusInfoIntoCurrentElementsArray(copy);
    const eTallyMatchAction eResult = MatchData(defs[static_cast<size_t>(iTallyOutIdx)], copy, iOutBits);
    KeepWorkingCopy(copy);
    return eResult;
}

TallyWorkingCopy TallyMgr::GetWorkingCopy() const
{
    GenericMutexLock lock(m_Mutex);
    // The whole working copy is returned by value, so callers can refresh and match it without
    // holding m_Mutex.
    return m_WorkingCopy;
}

void TallyMgr::KeepWorkingCopy(const TallyWorkingCopy& copy)
{
    GenericMutexLock lock(m_Mutex);
    m_WorkingCopy = copy;
}

TallyMgr::Definitions TallyMgr::CopyDefinitions() const
{
    // The index sequence expands to one value copy per stored definition, so all kTallyOutputs
    // copies come from a single lock hold and form a consistent set.
    auto make = [this]<size_t... I>(std::index_sequence<I...>) { return Definitions{*m_TallyInfo[I]...}; };
    GenericMutexLock lock(m_Mutex);
    return make(std::make_index_sequence<kTallyOutputs>{});
}

// --- evaluations ------------------------------------------------------------------------------------------

tag_eSysErrors TallyMgr::ObserverUpdate(eFrameListenerEvent eEvent, const char* szText)
{
    // Events only mark that a change arrived; the evaluation itself happens later in
    // UpdateAllTallyPins. Every event returns OK.
    switch (eEvent)
    {
    case SOURCE_ALL:
    {
        // The SOURCE_ALL text must parse as four integers; a null or malformed text marks nothing.
        // It marks only for the half mixer's bank 0 or the mixer's bank 0 or 1, with the fourth
        // value 300 or 301.
        int v[4] = {-1, -1, -1, -1};
        if (szText && std::sscanf(szText, "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]) == 4)
        {
            const bool bBank = (v[0] == HALF_MIXER_PANEL && v[1] == 0) ||
                               (v[0] == MIXER_PANEL && (v[1] == 0 || v[1] == 1));
            if (bBank && (v[3] == 300 || v[3] == 301))
                m_bProcessFinishChunk = true;
        }
        break;
    }
    case KEY_SOURCE_ALL:
    case SOURCE_BUCKET_ALL:
    case KEY_ON_PVW_PGM:
    case MIXER_BG_SRC_XPT:
    case MIXER_BG_SRC_MATTE_YCBCR:
    case MIXER_BG_SRC_TP:
    case MIXER_BG_ARM_STATE:
    case MIXER_BG_ARM_STATE_NO_UPDATE:
    case MIXER_PVW_LED_VALUE:
    case MIXER_KEY_ALPHA_LED_VALUE:
    case MIXER_KEY_FILL_LED_VALUE:
        m_bProcessFinishChunk = true;
        break;
    default:
        break;
    }
    return eERR_OK;
}

int TallyMgr::UpdateAllTallyPins(bool bForceSend)
{
    // A query in progress or an unfinished Initialize skips the evaluation even when forced. A
    // forced call bypasses only the preset and change-flag checks below.
    if (GetQueryStateInProgress() || !m_InitDone.load())
        return eERR_OK;
    if (!bForceSend)
    {
        PresetMgr* pPresets = FindPresetMgr();
        if (pPresets && pPresets->GetProcessDataInProgress())
            return eERR_OK;
        if (!m_bProcessFinishChunk.load())
            return eERR_OK;
    }
    // Cleared before the definitions are read: a change that arrives during
    // the evaluation keeps its flag for the next one.
    m_bProcessFinishChunk = false;
    // Each definition starts from its previous full result, so a definition with no scanned index
    // selected keeps its last value. The working copy is carried across definitions and stored
    // back together with the results.
    const Definitions defs = CopyDefinitions();
    TallyMatchArray previous;
    TallyWorkingCopy copy;
    {
        GenericMutexLock lock(m_Mutex);
        previous = m_eMatch;
        copy = m_WorkingCopy;
    }
    int iResult = eERR_OK;
    TallyMatchArray results{};
    bool bAnyResult = false;
    for (size_t n = 0; n < defs.size(); ++n)
    {
        if (!defs[n].AnyTallyOutputBitsSet())
        {
            // A definition with no output bits is reported as DONT_CARE, so it never counts toward
            // a send.
            results[n] = TALLY_DONT_CARE;
            continue;
        }
        // Refreshed before each definition: a nested bank resolved for one
        // must not hide it from the next.
        iResult = GetPanelBusInfoIntoCurrentElementsArray(copy);
        results[n] = Evaluate(defs[n], copy, previous[n]);
        bAnyResult = bAnyResult || HasResult(results[n]);
    }
    {
        GenericMutexLock lock(m_Mutex);
        m_eMatch = results;
        m_WorkingCopy = copy;
    }
    // A send is requested only if at least one definition gave SET or CLEAR. The returned value is
    // the status of the last panel read, and it stays OK when no definition had output bits.
    if (bAnyResult && !GetQueryStateInProgress() && MayRequestSend())
        SetupTally(true, false);
    return iResult;
}

int TallyMgr::UpdateSingleTallyPin(int iTallyOutIdx)
{
    // Only this definition is evaluated, from a DONT_CARE start; the change flag is neither
    // checked nor cleared, and m_eMatch is left as it was.
    if (!m_InitDone.load())
        return eERR_OK;
    if (InRangeTallyIdx(iTallyOutIdx) < 0)
        return eERR_OUT_OF_RANGE;
    std::unique_ptr<TallyInfo> pInfo = GetTallyInfo(iTallyOutIdx);
    TallyWorkingCopy copy = GetWorkingCopy();
    const int iResult = GetPanelBusInfoIntoCurrentElementsArray(copy);
    TallyMatchArray results;
    results.fill(TALLY_DONT_CARE);
    const size_t n = static_cast<size_t>(iTallyOutIdx);
    // A definition whose outputs were all removed gets CLEAR rather than DONT_CARE, so removing
    // its last output still sends a clear for that pin.
    results[n] = pInfo->AnyTallyOutputBitsSet() ? Evaluate(*pInfo, copy, TALLY_DONT_CARE) : TALLY_CLEAR;
    {
        GenericMutexLock lock(m_Mutex);
        // Every other index is DONT_CARE in the single-result array, so the send set up by
        // SetupTally(true, true) can tell which pin changed.
        m_eSingleMatch = results;
        m_WorkingCopy = copy;
    }
    // Besides the query state, the single send also waits out any asynchronous operation in
    // progress.
    if (HasResult(results[n]) && !GetQueryStateInProgress() && !GetAsyncInProgress() && MayRequestSend())
        SetupTally(true, true);
    return iResult;
}

int TallyMgr::UpdateDiagMenu()
{
    // Without a menu sink nothing is evaluated. When a sink exists, the diagnostic results replace
    // m_eMatch, the same array the full evaluation fills.
    if (!GetFrameValueSink())
        return eERR_OK;
    const Definitions defs = CopyDefinitions();
    TallyWorkingCopy copy = GetWorkingCopy();
    int iResult = eERR_OK;
    TallyMatchArray results{};
    for (size_t n = 0; n < defs.size(); ++n)
    {
        if (!defs[n].AnyTallyOutputBitsSet())
        {
            results[n] = TALLY_CLEAR;
            continue;
        }
        // Refreshed per definition, as in the full evaluation.
        iResult = GetPanelBusInfoIntoCurrentElementsArray(copy);
        results[n] = EvaluateDiag(defs[n], copy);
    }
    {
        GenericMutexLock lock(m_Mutex);
        m_eMatch = results;
        m_WorkingCopy = copy;
    }
    for (size_t n = 0; n < results.size(); ++n)
        NotifyText("DG_TALLY_SetProperty", std::to_string(n + 1), results[n] == TALLY_CLEAR ? "0" : "1");
    return iResult;
}

TallyMatchArray TallyMgr::GetMatchResult() const
{
    GenericMutexLock lock(m_Mutex);
    return m_eMatch;
}

TallyMatchArray TallyMgr::GetSingleMatchResult() const
{
    GenericMutexLock lock(m_Mutex);
    return m_eSingleMatch;
}

// --- the menu's edits ------------------------------------------------------------------------------------

void TallyMgr::UpdateGUISourceInfo(const TallyInfo& info)
{
    // When an input is assigned, the item reads "slot input 1", e.g. slot 3 input 12 gives "3 12
    // 1". The value is the definition's instance number plus 1; an unassigned input sends a clear
    // with an empty item.
    const int iValue = info.GetInstanceNumber() + 1;
    if (info.GetBusInType() != BT_ROUTE_NOT_ASSIGNED && info.GetSlotNumber() != SlotNum_Invalid)
    {
        char szItem[48];
        std::snprintf(szItem, sizeof(szItem), "%d %u 1", static_cast<int>(info.GetSlotNumber()),
                      info.GetInputNumber());
        Notify("Tally_SetInput", szItem, iValue);
    }
    else
        Notify("Tally_ClearInput", "", iValue);
}

int TallyMgr::SetTallyXptInput(int n, int iTallyXpt, ModuleType eModuleType, int iSlot, int iInput, int)
{
    if (InRangeTallyIdx(n) < 0)
        return eERR_OUT_OF_RANGE;
    BusTranslator* pTranslator = GetBusTranslator();
    // Without a translator the call reports OK but stores nothing. The last parameter is ignored.
    if (!pTranslator)
        return eERR_OK;
    std::string name;
    pTranslator->GetXPTLabel(static_cast<XPTInput>(iTallyXpt), name);
    CtrlBusElement element;
    element.InitToXPTInput(name.c_str(), static_cast<XPTInput>(iTallyXpt), eModuleType);
    std::unique_ptr<TallyInfo> pInfo;
    {
        GenericMutexLock lock(m_Mutex);
        m_TallyInfo[static_cast<size_t>(n)]->SetTallyInfo(element, static_cast<SlotNumber>(iSlot),
                                                          static_cast<unsigned>(iInput));
        // The copy is taken inside the same lock as the edit, so the menu shows exactly what was
        // stored, even if another edit follows before UpdateGUISourceInfo runs.
        pInfo = std::make_unique<TallyInfo>(*m_TallyInfo[static_cast<size_t>(n)]);
    }
    const int iResult = UpdateSingleTallyPin(n);
    UpdateGUISourceInfo(*pInfo);
    return iResult;
}

int TallyMgr::ClearTallyXptInput(int n)
{
    if (InRangeTallyIdx(n) < 0)
        return eERR_OUT_OF_RANGE;
    {
        GenericMutexLock lock(m_Mutex);
        m_TallyInfo[static_cast<size_t>(n)]->ClearTallyInfo();
    }
    // The pin goes off at once, before the evaluation's send.
    if (!GetQueryStateInProgress())
    {
        if (FrameLinkIF* pLink = GetFrameServices().GetFrameComm(); pLink && GetFrame())
        {
            // Only this index carries CLEAR; all others are DONT_CARE.
            TallyMatchArray clear;
            clear.fill(TALLY_DONT_CARE);
            clear[static_cast<size_t>(n)] = TALLY_CLEAR;
            pLink->SetTally(clear.data());
        }
    }
    const int iResult = UpdateSingleTallyPin(n);
    Notify("Tally_ClearInput", "TallyClearInput", n + 1);
    return iResult;
}

int TallyMgr::AddTallyOutput(int n, int b, int iSlot, int iOutput)
{
    DebugPrintf("Tally Output %d, Add %d\r\n", n, b);
    // Both indexes are checked before the edit. After it the pin is re-evaluated, and the menu
    // gets the slot and output text with the 1-based definition number.
    if (InRangeTallyBitsIdx(b) < 0 || InRangeTallyIdx(n) < 0)
        return eERR_OUT_OF_RANGE;
    {
        GenericMutexLock lock(m_Mutex);
        m_TallyInfo[static_cast<size_t>(n)]->AddTallyOutputBits(b);
    }
    const int iResult = UpdateSingleTallyPin(n);
    Notify("Tally_SetOutput", SlotOutputText(iSlot, iOutput), n + 1);
    return iResult;
}

int TallyMgr::ClearTallyOutput(int n, int b, int iSlot, int iOutput)
{
    if (InRangeTallyBitsIdx(b) < 0)
        return eERR_OUT_OF_RANGE;
    // The bus index is checked first. An out-of-range definition index skips the edit and
    // re-evaluation but still notifies the menu, and returns OUT_OF_RANGE.
    int iResult = eERR_OUT_OF_RANGE;
    if (InRangeTallyIdx(n) >= 0)
    {
        {
            GenericMutexLock lock(m_Mutex);
            m_TallyInfo[static_cast<size_t>(n)]->ClearTallyOutputBits(b);
        }
        iResult = UpdateSingleTallyPin(n);
    }
    Notify("Tally_ClearOutput", SlotOutputText(iSlot, iOutput), n + 1);
    return iResult;
}

int TallyMgr::SetTallyColor(int n, int iColor)
{
    if (InRangeTallyIdx(n) < 0)
        return eERR_OUT_OF_RANGE;
    {
        GenericMutexLock lock(m_Mutex);
        // A colour change stores the value and tells the menu, without re-evaluating the pin.
        m_TallyInfo[static_cast<size_t>(n)]->SetTallyColor(static_cast<UINT32>(iColor));
    }
    Notify("Tally_SetGroup", std::to_string(n + 1), iColor);
    return eERR_OK;
}

int TallyMgr::TallyInitGUI()
{
    if (!GetFrameValueSink())
        return eERR_POINTER_INVALID;
    // For every definition the menu receives its input, a set or clear for every scanned bus index
    // and its colour group. Indexes with no menu text are sent as "0 0".
    const Definitions defs = CopyDefinitions();
    for (const TallyInfo& info : defs)
    {
        const int iValue = info.GetInstanceNumber() + 1;
        UpdateGUISourceInfo(info);
        for (int b = 0; b < kTallyScannedBusIndexes; ++b)
        {
            std::string text;
            TranslateTallyOutputIdxToGUITallyOutputString(b, text);
            Notify(info.GetTallyOutputBitsIndex(static_cast<unsigned>(b)) ? "Tally_SetOutput" : "Tally_ClearOutput",
                   text, iValue);
        }
        Notify("Tally_SetGroup", std::to_string(iValue), static_cast<int>(info.GetTallyColor()));
    }
    return eERR_OK;
}

int TallyMgr::ValidateTallyInput()
{
    BusTranslator* pTranslator = GetBusTranslator();
    if (!pTranslator)
        return eERR_OK;
    // Only assigned inputs in slots 3 and 4 are checked. An input whose module type differs from
    // the slot's last known module is cleared and the menu refreshed outside the lock; its pin is
    // not re-evaluated here.
    for (int n = 0; n < kTallyOutputs; ++n)
    {
        std::unique_ptr<TallyInfo> pCleared;
        {
            GenericMutexLock lock(m_Mutex);
            TallyInfo& info = *m_TallyInfo[static_cast<size_t>(n)];
            const SlotNumber eSlot = info.GetSlotNumber();
            if (info.GetBusInType() == BT_ROUTE_NOT_ASSIGNED || (eSlot != SlotNum_3 && eSlot != SlotNum_4))
                continue;
            if (pTranslator->GetLastKnownModule(eSlot) == info.GetTallyInput().sFrameInputInfo.eModuleType)
                continue;
            DebugPrintf("Tally %d, Slot %d ModuleType mismatch. Clearing\r\n", n, static_cast<int>(eSlot));
            info.ClearTallyInfo();
            pCleared = std::make_unique<TallyInfo>(info);
        }
        UpdateGUISourceInfo(*pCleared);
    }
    return eERR_OK;
}

// --- reads ---------------------------------------------------------------------------------------------------

std::unique_ptr<TallyInfo> TallyMgr::GetTallyInfo(int n) const
{
    // Returns a copy, so callers can read it without the lock; an out-of-range index gives null
    // and the readers below fall back to 0, SlotNum_Invalid or a default element.
    if (InRangeTallyIdx(n) < 0)
        return nullptr;
    GenericMutexLock lock(m_Mutex);
    return std::make_unique<TallyInfo>(*m_TallyInfo[static_cast<size_t>(n)]);
}

UINT32 TallyMgr::GetTallyColor(int n) const
{
    auto p = GetTallyInfo(n);
    return p ? p->GetTallyColor() : 0;
}

UINT32 TallyMgr::GetInputNumber(int n) const
{
    auto p = GetTallyInfo(n);
    return p ? p->GetInputNumber() : 0;
}

SlotNumber TallyMgr::GetSlotNumber(int n) const
{
    auto p = GetTallyInfo(n);
    return p ? p->GetSlotNumber() : SlotNum_Invalid;
}

CtrlBusElement TallyMgr::GetTallyInput(int n) const
{
    auto p = GetTallyInfo(n);
    return p ? p->GetTallyInput() : CtrlBusElement();
}

// --- memories and the store ------------------------------------------------------------------------------

std::unique_ptr<TallyMemIF> TallyMgr::NewSnapshot() const
{
    // Instance number 1 keeps Initialize from opening the store, so the snapshot starts with fresh
    // definitions, not a copy of this manager's.
    auto p = std::make_unique<TallyMgr>();
    p->m_iInstanceNum = 1;
    p->Initialize(false);
    return p;
}

void TallyMgr::SetAll()
{
    GenericMutexLock lock(m_Mutex);
    // Marks the memory as holding data; LoadData clears this flag before reading and sets it again
    // only after a successful load.
    m_bDataSet = true;
}

void TallyMgr::UnSetAll()
{
    GenericMutexLock lock(m_Mutex);
    m_bDataSet = false;
}

bool TallyMgr::AnythingSet() const
{
    GenericMutexLock lock(m_Mutex);
    return m_bDataSet;
}

int TallyMgr::SaveData(DataStorage* pDoc) const
{
    // A negative status from creating the section stops the save before any definition is written.
    if (!pDoc)
        return eERR_FAILED;
    const Definitions defs = CopyDefinitions();
    const int iResult = pDoc->CreateAndSelectSection(eTallyTag, 0, true);
    if (iResult < 0)
        return iResult;
    for (const TallyInfo& info : defs)
        info.SaveData(pDoc);
    pDoc->UnSelectSection(eTallyTag, 0);
    return iResult;
}

int TallyMgr::LoadData(DataStorage* pDoc, bool)
{
    if (!pDoc)
        return eERR_FAILED;
    {
        GenericMutexLock lock(m_Mutex);
        m_bDataSet = false;
    }
    // If the section cannot be selected, the error is returned and the data-set flag stays false.
    const int iSelect = pDoc->SelectSection(eTallyTag, 0);
    if (iSelect < 0)
        return iSelect;
    // Definitions are parsed into copies without the lock and committed in one lock hold, so
    // readers never see a half-loaded set; no pin is re-evaluated here.
    Definitions defs = CopyDefinitions();
    for (TallyInfo& info : defs)
        info.LoadData(pDoc);
    pDoc->UnSelectSection(eTallyTag, 0);
    GenericMutexLock lock(m_Mutex);
    for (size_t n = 0; n < defs.size(); ++n)
        m_TallyInfo[n]->CopyData(&defs[n]);
    m_bDataSet = true;
    return iSelect;
}

int TallyMgr::CopyData(const TallyMemIF* pSrc)
{
    // Copying from a manager of another type, from null or from itself fails.
    const auto* pOther = dynamic_cast<const TallyMgr*>(pSrc);
    if (!pOther || pOther == this)
        return eERR_FAILED;
    // The source's definitions are copied under its own lock before this manager's lock is taken,
    // so no lock is held on both at once. Each pin is then re-evaluated and the menu refreshed.
    const Definitions defs = pOther->CopyDefinitions();
    {
        GenericMutexLock lock(m_Mutex);
        for (size_t n = 0; n < defs.size(); ++n)
            m_TallyInfo[n]->CopyData(&defs[n]);
    }
    for (int n = 0; n < kTallyOutputs; ++n)
        UpdateSingleTallyPin(n);
    TallyInitGUI();
    return eERR_OK;
}

int TallyMgr::Load()
{
    NVStoreFile* pFile = m_pFile.get();
    if (!pFile)
        return eERR_POINTER_INVALID;
    // The returned status is the store's; the result of LoadData inside the callback is not passed
    // on.
    return pFile->Load([this](FrameXMLData& doc) { LoadData(&doc, false); });
}

int TallyMgr::Save()
{
    NVStoreFile* pFile = m_pFile.get();
    if (!pFile)
        return eERR_FAILED;
    return pFile->Save([this](FrameXMLData& doc) {
        // Any non-negative save status is reported to the store as OK.
        const int iResult = SaveData(&doc);
        return iResult < 0 ? iResult : eERR_OK;
    });
}

int TallyMgr::DeleteNV()
{
    NVStoreFile* pFile = m_pFile.get();
    // With no store open there is nothing to delete, and this reports OK.
    return pFile ? pFile->DeleteNV() : eERR_OK;
}

std::string TallyMgr::GetFileName() const
{
    GenericMutexLock lock(m_Mutex);
    return m_szFileName;
}

// --- menu texts --------------------------------------------------------------------------------------------

int ConvertDeviceToTallyIndex(const std::string& device, int* iTallyIdx)
{
    int iSlot = 0;
    int iOutput = 0;
    // Parses "slot output". Slot 8 is looked up in kMixerOutputs, e.g. "8 3" gives 1. Slot 0 with
    // output 0 to 30 gives output + 5, e.g. "0 7" gives 12. Every failure sets the index to 1 and
    // returns OUT_OF_RANGE.
    if (std::sscanf(device.c_str(), "%d %d", &iSlot, &iOutput) != 2)
    {
        ErrorPrintf("ConvertDeviceToTallyIndex(): unable to sscanf input data\r\n");
        *iTallyIdx = 1;
        return eERR_OUT_OF_RANGE;
    }
    if (iSlot == kSlotMixer)
    {
        for (const MixerOutput& m : kMixerOutputs)
        {
            if (m.iOutput == iOutput)
            {
                *iTallyIdx = m.iBusIndex;
                return eERR_OK;
            }
        }
        ErrorPrintf("ConvertDeviceToTallyIndex: Slot 8, Out %d NOT HANDLED\r\n", iOutput);
    }
    else if (iSlot == 0 && iOutput >= 0 && iOutput <= kAuxOutputs)
    {
        *iTallyIdx = iOutput + 5;
        return eERR_OK;
    }
    else if (iSlot == 0)
        ErrorPrintf("ConvertDeviceToTallyIndex: Slot 0, Out %d NOT HANDLED\r\n", iOutput);
    else
        ErrorPrintf("ConvertDeviceToTallyIndex: Slot number not handled yet: %d\r\n", iSlot);
    *iTallyIdx = 1;
    return eERR_OUT_OF_RANGE;
}

int TranslateTallyOutputIdxToGUITallyOutputString(int b, std::string& rString)
{
    // Inverse of ConvertDeviceToTallyIndex. Mixer bus indexes give "8 output", and aux indexes
    // give "0 (index - 5)". Anything else yields "0 0" and OUT_OF_RANGE.
    for (const MixerOutput& m : kMixerOutputs)
    {
        if (m.iBusIndex == b)
        {
            rString = "8 " + std::to_string(m.iOutput);
            return eERR_OK;
        }
    }
    if (b >= TALLY_AUX0_INFO_INDEX && b <= TALLY_AUX29_INFO_INDEX)
    {
        rString = "0 " + std::to_string(b - 5);
        return eERR_OK;
    }
    rString = "0 0";
    ErrorPrintf("TranslateTallyOutputIdxToGUITallyOutputString called with index not supported %d\r\n", b);
    return eERR_OUT_OF_RANGE;
}

// --- the process-wide manager ---------------------------------------------------------------------------

namespace
{
ProcessWide<TallyMgr>& Instance()
{
    // Allocated once and never deleted, so the holder stays valid even while other statics are
    // being destroyed.
    static auto* const s_pInstance = new ProcessWide<TallyMgr>();
    return *s_pInstance;
}
} // namespace

TallyMgr* GetTallyMgr() { return Instance().Get(); }
TallyMgr* FindTallyMgr() { return Instance().Find(); }
TallyMgr* SetTallyMgr(TallyMgr* p) { return Instance().Install(p); }

void StartTallyMgr()
{
    // The store is loaded before the manager is published to the frame services and the
    // saved-store slot, so both see loaded definitions.
    TallyMgr* pTally = GetTallyMgr();
    pTally->Initialize(true);
    FrameServices& services = GetFrameServices();
    services.SetTallyMgr(pTally);
    services.SetSavedStore(eSavedStore::Tally, pTally);
    // Chunk ends and controller documents evaluate only what a change marked.
    pTally->RegisterObservers();
    SetTallyMemIF(pTally);
}

void RemoveTallyServices()
{
    // Each slot is cleared only if it still points to this manager, so one installed elsewhere is
    // left in place; the manager itself is not destroyed.
    TallyMgr* pTally = FindTallyMgr();
    if (!pTally)
        return;
    FrameServices& services = GetFrameServices();
    if (services.GetTallyMgr() == pTally)
        services.SetTallyMgr(nullptr);
    if (services.GetSavedStore(eSavedStore::Tally) == pTally)
        services.SetSavedStore(eSavedStore::Tally, nullptr);
    if (GetTallyMemIF() == pTally)
        SetTallyMemIF(nullptr);
}
