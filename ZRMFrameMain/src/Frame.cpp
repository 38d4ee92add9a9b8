/*
 * Frame is the process-wide model of the frame. It builds the cards, buckets and still store over
 * its settings and status trees and brackets model changes in chunks. At the outermost chunk
 * finish it reports changed slots and runs the finish work of the groups flagged during the chunk.
 * Chunks nest on a depth counter while the model lock is held. Translator notices, the tally
 * refresh and posted frame-state work are deferred through FrameEventHold. StartFrameMgr creates
 * the single instance and installs it as the model seam and the consoles' accessors.
 */
#include "frameobj/Frame.h"

#include <cstdio>

#include "card/Slots.h"
#include "cmd/UserInterface.h"
#include "frameobj/ChunkSignal.h"
#include "platform/Log.h"

// pInstance is atomic so the accessors and getters can read it without g_startLock. Only
// StartFrameMgr sets it.
std::atomic<Frame*> Frame::pInstance{nullptr};

Frame::Frame()
    : m_SystemCard(m_Settings.m_SystemCardSettings, m_Status.m_SystemCardStatus),
      m_MECard(m_Settings.m_MECardSettings, m_Status.m_MECardStatus),
      m_Buckets(m_Settings.m_BucketsSettings, m_Status.m_BucketsStatus),
      m_pStillStoreMgr(
          std::make_unique<StillStoreMgr>(m_Settings.m_StillStoreMgrSettings, m_Status.m_StillStoreMgrStatus))
{
    // The frame starts with every group flag cleared.
    InitPostCheckVars();
    m_FrameVideoFormat.Init(&m_Settings.m_VideoFormatSettings, Frame_Format, System_Module, 0, 0, eCONN_SDI, true);
    for (int i = 0; i < kUICards; ++i)
        m_pUICs[i] = std::make_unique<UICard>(i, &m_Settings.m_UICardSettings[i], &m_Status.m_UICardStatus[i]);
    for (int i = 0; i < kUOCards; ++i)
        m_pUOCs[i] = std::make_unique<UOCard>(i, &m_Settings.m_UOCardSettings[i], &m_Status.m_UOCardStatus[i]);
    for (int i = 0; i < kNICards; ++i)
        m_pNICs[i] = std::make_unique<NICard>(i, &m_Settings.m_NICardSettings[i], &m_Status.m_NICardStatus[i]);
    for (int i = 0; i < kDVECards; ++i)
        m_pDVECs[i] = std::make_unique<DVECard>(i, &m_Settings.m_DVECardSettings[i], &m_Status.m_DVECardStatus[i]);
    for (int i = 0; i < kNACards; ++i)
    {
        // NA cards are indexed from zero, and each one gets the slot that the slot table assigns
        // to that aux-output index.
        const SlotNumber slot = GetSlotNumber(static_cast<short>(i), Aux_Output_Module);
        m_pNACs[i] = std::make_unique<NACard>(static_cast<UINT8>(i), slot, m_Settings.m_NACardSettings[i],
                                              m_Status.m_NACardStatus[i]);
    }
    m_pMVCs = std::make_unique<MVCard>(m_Settings.m_MVCardSettings, m_Status.m_MVCardStatus);
    for (int i = 0; i < kWidescreens; ++i)
        m_pWidescreen[i] = std::make_unique<Widescreen>(&m_Settings.m_WidescreenSettings[i],
                                                        &m_Status.m_WidescreenStatus[i], static_cast<UINT8>(i));
}

Frame::~Frame()
{
    // The cards first, in the order they are listed, then the embedded parts.
    for (auto& p : m_pUICs)
        p.reset();
    for (auto& p : m_pUOCs)
        p.reset();
    for (auto& p : m_pNICs)
        p.reset();
    for (auto& p : m_pDVECs)
        p.reset();
    for (auto& p : m_pNACs)
        p.reset();
    m_pMVCs.reset();
    for (auto& p : m_pWidescreen)
        p.reset();
    m_pStillStoreMgr.reset();
}

bool Frame::SlotChangePending(SlotNumber slot) const
{
    // The flag arrays are indexed directly by slot number, 1 to kSlots. Slot 0 and anything above
    // kSlots report no change.
    if (slot < 1 || slot > kSlots)
        return false;
    return m_bSlotStatusChanged[slot] || m_bSlotModuleTypeChanged[slot];
}

// --- frame-level setters
// -------------------------------------------------------

eSysErrors Frame::SetCodeVersion(std::string version)
{
    return m_Settings.SetCodeVersion(std::move(version));
}

eSysErrors Frame::SetDVELinks(UINT32 uiLinkBitInfo)
{
    // Observers hear the new link bits only after a successful (non-negative) store.
    const eSysErrors result = m_Settings.SetDVELinks(uiLinkBitInfo);
    if (result >= 0)
        UpdateObservers(DVE_LINK_INFO, uiLinkBitInfo);
    return result;
}

eSysErrors Frame::SetBlackingMode(Mode mode)
{
    const eSysErrors result = m_Settings.SetBlackingMode(mode);
    if (result >= 0)
        UpdateObserversF(BLACK_LOS, "%d", static_cast<int>(mode));
    return result;
}

eSysErrors Frame::SetMEOrderType(eMEOrderType eMEType)
{
    const eSysErrors result = m_Settings.SetMEOrderType(eMEType);
    if (result >= 0)
    {
        // Nothing is reported here. This flag, together with the frame-top group, makes
        // FinishFrameTop report the new order at chunk finish.
        m_bMEOrderSet = true;
        SetPostCheck(true, CHUNK_FRAME_TOP);
    }
    return result;
}

eSysErrors Frame::SetMELockMode(Mode mode)
{
    const eSysErrors result = m_Settings.SetMELockMode(mode);
    if (result >= 0)
    {
        m_bMELockSet = true;
        SetPostCheck(true, CHUNK_FRAME_TOP);
    }
    return result;
}

eSysErrors Frame::SetSlotModuleType(SlotNumber slot, ModuleType type)
{
    const eSysErrors result = m_Status.SetSlotModuleType(slot, type);
    // A slot that the status store accepted but that lies outside 1 to kSlots still sets no flag.
    if (result >= 0 && slot >= 1 && slot <= kSlots)
        m_bSlotModuleTypeChanged[slot] = true;
    return result;
}

eSysErrors Frame::SetSlotState(SlotNumber slot, SlotState state)
{
    const eSysErrors result = m_Status.SetSlotState(slot, state);
    if (result >= 0 && slot >= 1 && slot <= kSlots)
        m_bSlotStatusChanged[slot] = true;
    return result;
}

eSysErrors Frame::SetFrameSWVersion(std::string szVer)
{
    // The version is reported without being stored, and success is always returned.
    UpdateObservers(FRAME_SW_VERSION, szVer);
    return eERR_OK;
}

eSysErrors Frame::SetFrameState(FrameState eState)
{
    const eSysErrors result = m_Status.SetFrameState(eState);
    if (result < 0)
        return result;
    {
        // A query already running is not asked for again; a state reported
        // twice in one chunk posts its work once, for the last state.
        FrameLinkIF* pLink = GetFrameServices().GetFrameComm();
        std::lock_guard guard(m_PostedLock);
        m_Posted.bPending = true;
        m_Posted.eState = eState;
        // Whether to query is decided against the link's state at the time of this call, and
        // checked again when the work runs.
        m_Posted.bQuery = eState == Frame_Ready && pLink && !pLink->GetQueryStateInProgress();
    }
    UpdateObserversF(FRAME_STATUS, "%d", static_cast<int>(eState));
    // Outside a chunk the work runs as soon as this thread holds no lock.
    if (m_iChunkDepth.load() == 0)
        FrameEventHold::RunAfterRelease([this] { RunPostedStateWork(); });
    return result;
}

void Frame::RunPostedStateWork()
{
    // The work is copied and cleared under m_PostedLock, then run without the lock. A
    // SetFrameState during the run therefore posts fresh work for a later run.
    PostedStateWork work;
    {
        std::lock_guard guard(m_PostedLock);
        work = m_Posted;
        m_Posted = PostedStateWork{};
    }
    // Both callers can find nothing posted, for example a chunk finish with no state change.
    if (!work.bPending)
        return;
    FrameServices& services = GetFrameServices();
    FrameLinkIF* pLink = services.GetFrameComm();
    if (work.bQuery && pLink && !pLink->GetQueryStateInProgress())
    {
        DebugPrintf("Frame::SetFrameState: QUERYSTATE!!!!\n");
        pLink->PerformQueryState(false);
    }
    if (HWPanelIF* pPanel = services.GetHWPanel())
    {
        if (work.eState == Frame_Ready)
        {
            // Ready unlocks panel lock mode 0, and any other state locks it.
            pPanel->SetPanelLockMode(0, false, false);
            if (work.bQuery && pLink && !pLink->GetQueryStateInProgress())
                pLink->CheckTessaroSetup();
        }
        else
            pPanel->SetPanelLockMode(0, true, false);
    }
}

// --- chunks
// ------------------------------------------------------------------------

eSysErrors Frame::StartChunk()
{
    // Each call locks once, and a matching FinishChunk unlocks once, so nested brackets on one
    // thread hold the lock several times.
    m_ModelLock.lock();
    // Only the outermost bracket (depth 0 to 1) resets state and starts the parts. A nested call
    // returns with its lock still held.
    if (m_iChunkDepth.fetch_add(1) > 0)
        return eERR_OK;
    m_bIdle = false;
    // Group flags are cleared at each outermost start, so FinishGroups sees only the groups raised
    // inside this chunk.
    InitPostCheckVars();
    m_MECard.StartChunk();
    for (auto& card : m_pUICs)
        card->StartChunk();
    for (auto& card : m_pNICs)
        card->StartChunk();
    for (auto& card : m_pDVECs)
        card->StartChunk();
    m_pMVCs->StartChunk();
    for (auto& card : m_pUOCs)
        card->StartChunk();
    m_Buckets.StartChunk();
    return eERR_OK;
}

eSysErrors Frame::FinishChunk()
{
    // This thread's own hold outlasts the lock: the translator's notices,
    // the observers and the tally come once the thread holds no lock.
    FrameEventHold::Hold();
    {
        std::unique_lock lock(m_ModelLock);
        const int depth = m_iChunkDepth.load();
        // Example: after two StartChunk calls the depth is 2. The inner finish sets it to 1 and
        // unlocks twice, once for the guard's own lock and once for that StartChunk's lock, which
        // leaves the outer hold in place.
        if (depth > 1)
        {
            // An inner bracket: the outermost one finishes.
            m_iChunkDepth = depth - 1;
            m_ModelLock.unlock();
            lock.unlock();
            FrameEventHold::Release();
            return eERR_OK;
        }
        // Slots are reported before the groups' finish work.
        FinishSlots();
        FinishGroups();
        // A depth of 0 here means a finish with no start. The finish work still runs, but the
        // depth is left unchanged, and only the guard's lock is released.
        if (depth == 1)
        {
            m_iChunkDepth = 0;
            m_bIdle = true;
            m_ModelLock.unlock(); // StartChunk's hold
        }
    }
    // The tally refresh and the posted state work are queued under the thread's hold, so they run
    // after Release, outside the model lock.
    FrameEventHold::RunAfterRelease(
        [this]
        {
            if (TallyMgrIF* pTally = GetFrameServices().GetTallyMgr())
                pTally->UpdateAllTallyPins(false);
            RunPostedStateWork();
        });
    FrameEventHold::Release();
    return eERR_OK;
}

void Frame::FinishSlots()
{
    // Each flagged slot is reported once with its current state and type, and then both of its
    // flags are cleared.
    for (int slot = 1; slot <= kSlots; ++slot)
    {
        if (!m_bSlotStatusChanged[slot] && !m_bSlotModuleTypeChanged[slot])
            continue;
        const SlotNumber number = static_cast<SlotNumber>(slot);
        const ModuleType type = m_Status.GetSlotModuleType(number);
        const SlotState state = m_Status.GetSlotState(number);
        // The translator learns the slot's type before the observers hear
        // of it.
        FrameEventHold::RunAfterRelease([number, type, state] {
            if (BusTranslatorIF* pTranslator = GetFrameServices().GetBusTranslator())
                pTranslator->SetSlotCardType(number, type, state);
        });
        UpdateObserversF(SLOT_STATUS_AND_TYPE, "%d %d %d", slot, static_cast<int>(state), static_cast<int>(type));
        m_bSlotStatusChanged[slot] = false;
        m_bSlotModuleTypeChanged[slot] = false;
    }
}

void Frame::FinishFrameTop()
{
    if (m_bMEOrderSet)
    {
        UpdateObserversF(ME_ORDER_TYPE, "%d", static_cast<int>(m_Settings.GetMEOrderType()));
        m_bMEOrderSet = false;
    }
    if (m_bMELockSet)
    {
        UpdateObserversF(ME_LOCK_MODE, "%d", static_cast<int>(m_Settings.GetMELockMode()));
        m_bMELockSet = false;
    }
}

void Frame::FinishGroups()
{
    // The general flag finishes every group, including the UI, NI and UO cards, which have no flag
    // of their own. The return keeps the parts from finishing twice.
    if (GetPostCheck(CHUNK_UNSPECIFIED))
    {
        FinishFrameTop();
        m_Buckets.EndChunk();
        m_MECard.FinishChunk();
        for (auto& card : m_pUICs)
            card->FinishChunk();
        for (auto& card : m_pNICs)
            card->FinishChunk();
        for (auto& card : m_pDVECs)
            card->FinishChunk();
        m_pMVCs->EndChunk();
        for (auto& card : m_pUOCs)
            card->FinishChunk();
        for (auto& card : m_pNACs)
            card->FinishChunk();
        m_pStillStoreMgr->FinishChunk();
        return;
    }
    // Otherwise each flagged group finishes on its own, in this fixed order. UI, NI and UO cards
    // finish only on the general path.
    if (GetPostCheck(CHUNK_FRAME_TOP))
        FinishFrameTop();
    if (GetPostCheck(CHUNK_BUCKETS))
        m_Buckets.EndChunk();
    if (GetPostCheck(CHUNK_ME_CARD))
        m_MECard.FinishChunk();
    if (GetPostCheck(CHUNK_DVE_CARD))
        for (auto& card : m_pDVECs)
            card->FinishChunk();
    if (GetPostCheck(CHUNK_MVR_CARD))
        m_pMVCs->EndChunk();
    if (GetPostCheck(CHUNK_NAC_CARD))
        for (auto& card : m_pNACs)
            card->FinishChunk();
    if (GetPostCheck(CHUNK_STILLS))
        m_pStillStoreMgr->FinishChunk();
}

// --- operations that only print
// ----------------------------------------------------

eSysErrors Frame::SaveSettings(const char* fileName)
{
    // Only the name is printed; a null name prints nothing.
    std::printf("%s", fileName ? fileName : "");
    return eERR_OK;
}

eSysErrors Frame::Install(std::string file)
{
    std::printf("%s", file.c_str());
    return eERR_OK;
}

eSysErrors Frame::Reset(eResetType type)
{
    std::printf("Frame::Reset %d", static_cast<int>(type));
    return eERR_OK;
}

// --- the model seam
// ------------------------------------------------------------------

RectGetIF* Frame::GetDVEIntermediateOWIN(UINT8 card, UINT8 channel)
{
    // Each DVE card has two channels, and out-of-range indices give null.
    if (card >= kDVECards || channel >= 2)
        return nullptr;
    // The window is filled into a buffer the frame owns for each card and channel. The pointer
    // stays valid, but the next call for the same pair overwrites its contents.
    RectSettings& owin = m_DVEOWIN[card][channel];
    m_Settings.m_DVECardSettings[card].m_DVEChannelSettings[channel].m_DVEEffectSettings.GetIntermediateOWIN(owin);
    return &owin;
}

// --- the process-wide frame
// ------------------------------------------------------------

namespace
{
std::mutex g_startLock;

// Where the consoles find the frame's interfaces: the frame object for the
// setting, status and command sides, its trees for reading and writing XML.
void InstallConsoleAccessors()
{
    // Each getter loads pInstance on every call, so it reaches the frame only after StartFrameMgr
    // has stored it.
    FrameInterfaceAccessors a;
    a.pfnSetIF = []() -> FrameSetIF* { return Frame::pInstance.load(); };
    a.pfnSetStatusIF = []() -> FrameSetStatusIF* { return Frame::pInstance.load(); };
    a.pfnCmdIF = []() -> FrameCmdIF* { return Frame::pInstance.load(); };
    a.pfnXMLIF = []() -> FrameXMLIF* { return Frame::pInstance.load()->GetFrameSettings(); };
    a.pfnGetIF = []() -> FrameGetIF* { return Frame::pInstance.load()->GetFrameSettings(); };
    a.pfnXMLStatusIF = []() -> FrameXMLIF* { return Frame::pInstance.load()->GetFrameStatus(); };
    a.pfnGetStatusIF = []() -> FrameGetStatusIF* { return Frame::pInstance.load()->GetFrameStatus(); };
    UserInterface::SetFrameAccessors(a);
}

Frame* FrameOrWarn(const char* warning)
{
    // Until StartFrameMgr has run, this logs the warning and returns null.
    Frame* pFrame = Frame::pInstance.load();
    if (!pFrame)
        DebugPrintf("%s", warning);
    return pFrame;
}
} // namespace

Frame* StartFrameMgr()
{
    // The mutex makes concurrent first calls build a single frame. Later calls return the existing
    // frame.
    std::lock_guard guard(g_startLock);
    Frame* pFrame = Frame::pInstance.load();
    if (!pFrame)
    {
        pFrame = new Frame; // a throw leaves no instance
        Frame::pInstance = pFrame;
        // The seam and the accessors are installed after pInstance is set, so the accessor lambdas
        // already find the frame.
        SetFrameModelSeam(pFrame);
        InstallConsoleAccessors();
    }
    return pFrame;
}

// Stopping does nothing: the instance is neither deleted nor cleared.
void StopFrameMgr() {}

Frame* GetFrame()
{
    return FrameOrWarn("Warning! GetFrame() return NULL\r\n");
}

FrameSettings* GetFrameSettings()
{
    Frame* pFrame = FrameOrWarn("Warning! GetFrameSettings() return NULL\r\n");
    return pFrame ? pFrame->GetFrameSettings() : nullptr;
}

FrameStatus* GetFrameStatus()
{
    Frame* pFrame = FrameOrWarn("Warning! GetFrameStatus() return NULL\r\n");
    return pFrame ? pFrame->GetFrameStatus() : nullptr;
}

StillStoreMgr* GetStillStoreMgr()
{
    Frame* pFrame = FrameOrWarn("Warning! GetStillStoreMgr() return NULL\r\n");
    return pFrame ? pFrame->GetStillStoreMgr() : nullptr;
}
