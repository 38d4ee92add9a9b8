#include "NonVolatileStorage/AllTransVars.h"

#include <atomic>

#include "Interface/FrameValueSink.h"
#include "xml/FrameXMLData.h"

namespace
{
// The default of a slot: no aux output, both M/Es and the half M/E.
tag_sAllTransData DefaultSelection()
{
    // Value-initialised, so every aux flag starts false before the M/E flags are set.
    tag_sAllTransData s{};
    for (bool& b : s.bFMEChecked)
        b = true;
    s.bHMEChecked = true;
    return s;
}

// In the selection text an M/E is shown as 100 plus its index and the half M/E as 102, after the
// plain aux indices.
constexpr int kFirstMENumber = 100;
constexpr int kHMENumber = 102;

// One member as a section with its "Trans" flag.
void WriteMember(FrameDataStorage& doc, eDataLabel eLabel, UINT32 uiInstance, bool bChecked)
{
    doc.CreateAndSelectSection(eLabel, uiInstance, true);
    doc.AddUINT32(eTrans, bChecked ? 1 : 0, true);
    doc.UnSelectSection(eLabel, uiInstance);
}

void ReadMember(FrameDataStorage& doc, eDataLabel eLabel, UINT32 uiInstance, bool* pbChecked)
{
    // A missing member section, or one without a readable Trans value, leaves the flag as it was;
    // any nonzero value counts as checked.
    if (doc.SelectSection(eLabel, uiInstance) != eERR_OK)
        return;
    UINT32 uiValue = 0;
    if (doc.GetUINT32(eTrans, &uiValue, false, 0, 0, 0) == eERR_OK)
        *pbChecked = uiValue != 0;
    doc.UnSelectSection(eLabel, uiInstance);
}
} // namespace

int ResetAllTransVars(tag_sAllTransData* pData)
{
    // Clears every flag, aux, M/E and half M/E alike, unlike DefaultSelection, which checks the
    // M/Es.
    if (!pData)
        return eERR_POINTER_INVALID;
    *pData = tag_sAllTransData{};
    return eERR_OK;
}

int AllTransVarsToXML(FrameDataStorage* doc, tag_sAllTransData* pData, int iIndex)
{
    if (!doc || !pData)
        return eERR_POINTER_INVALID;
    // The slot index becomes the instance number of the eAllTransVarsData section; a negative
    // index wraps to a large unsigned value.
    const UINT32 uiIndex = static_cast<UINT32>(iIndex);
    doc->CreateAndSelectSection(eAllTransVarsData, uiIndex, true);
    // Members go out in the order aux, M/E, half M/E, each as its own section numbered by its
    // index; the half M/E is always instance 0.
    for (int i = 0; i < kAllTransAuxCount; ++i)
        WriteMember(*doc, eAUX, static_cast<UINT32>(i), pData->bAuxChecked[i]);
    for (int i = 0; i < kAllTransFMECount; ++i)
        WriteMember(*doc, eFME, static_cast<UINT32>(i), pData->bFMEChecked[i]);
    WriteMember(*doc, eHME, 0, pData->bHMEChecked);
    doc->UnSelectSection(eAllTransVarsData, uiIndex);
    return eERR_OK;
}

int AllTransVarsFromXML(FrameDataStorage* doc, tag_sAllTransData* pData, int iIndex)
{
    if (!doc || !pData)
        return eERR_POINTER_INVALID;
    const UINT32 uiIndex = static_cast<UINT32>(iIndex);
    // Without the slot's section nothing in pData changes and eERR_FAILED is returned; the member
    // reads below never fail the call.
    if (doc->SelectSection(eAllTransVarsData, uiIndex) != eERR_OK)
        return eERR_FAILED;
    for (int i = 0; i < kAllTransAuxCount; ++i)
        ReadMember(*doc, eAUX, static_cast<UINT32>(i), &pData->bAuxChecked[i]);
    for (int i = 0; i < kAllTransFMECount; ++i)
        ReadMember(*doc, eFME, static_cast<UINT32>(i), &pData->bFMEChecked[i]);
    ReadMember(*doc, eHME, 0, &pData->bHMEChecked);
    doc->UnSelectSection(eAllTransVarsData, uiIndex);
    return eERR_OK;
}

std::string AllTransSelectionText(const tag_sAllTransData& data)
{
    // Example: aux 2 and the first M/E checked, half M/E not, gives "2,100"; nothing checked gives
    // an empty string.
    std::string text;
    auto append = [&text](int iNumber) {
        // A comma goes before every number but the first.
        if (!text.empty())
            text += ',';
        text += std::to_string(iNumber);
    };
    for (int i = 0; i < kAllTransAuxCount; ++i)
        if (data.bAuxChecked[i])
            append(i);
    for (int i = 0; i < kAllTransFMECount; ++i)
        if (data.bFMEChecked[i])
            append(kFirstMENumber + i);
    if (data.bHMEChecked)
        append(kHMENumber);
    return text;
}

AllTransVars::AllTransVars(int* pError)
    : m_sSettings{}, m_sCurrentSettings{}, m_file(NV_ALLTRANS_DATA, "AllTransVars", "AllTransVars mutex")
{
    // Order matters: defaults first, then Load overwrites what the file holds, then slot 0 becomes
    // the current selection without a GUI update; pError gets Load's result, so a missing file
    // still leaves a usable store.
    InitData();
    const int iResult = Load();
    RecallAllTrans(0, false);
    if (pError)
        *pError = iResult;
}

int AllTransVars::SetCurrent(tag_sAllTransData sData)
{
    // The selection is stored into slot 0, not straight into the current one, and then recalled
    // with a GUI update; the file mutex is held around both, with m_currentLock taken inside it.
    Mutex& mutex = m_file.GetMutex();
    if (mutex.Lock() != eERR_OK)
        return eERR_MUTEX_GET;
    m_sSettings[0] = sData;
    const int iResult = RecallAllTrans(0, true);
    if (mutex.UnLock() != eERR_OK)
        return eERR_MUTEX_RELEASE;
    return iResult;
}

int AllTransVars::ClearCurrent()
{
    // Clears the current selection only; the slots keep their flags.
    std::lock_guard<std::mutex> lock(m_currentLock);
    return ResetAllTransVars(&m_sCurrentSettings);
}

tag_sAllTransData AllTransVars::GetCurrent() const
{
    std::lock_guard<std::mutex> lock(m_currentLock);
    // Returned as a copy, so the caller never holds m_currentLock.
    return m_sCurrentSettings;
}

bool AllTransVars::GetAuxChecked(int iAux) const
{
    // An index outside the aux range answers false; GetCurrent copies the whole selection to read
    // a single flag.
    return iAux >= 0 && iAux < kAllTransAuxCount && GetCurrent().bAuxChecked[iAux];
}

bool AllTransVars::GetFMEChecked(int iME) const
{
    return iME >= 0 && iME < kAllTransFMECount && GetCurrent().bFMEChecked[iME];
}

int AllTransVars::setAuxChecked(int iAux, bool bChecked)
{
    Mutex& mutex = m_file.GetMutex();
    if (mutex.Lock() != eERR_OK)
        return eERR_MUTEX_GET;
    // An out-of-range index changes nothing yet still returns eERR_OK once the mutex is released.
    if (iAux >= 0 && iAux < kAllTransAuxCount)
    {
        // Locks nest as file mutex, then m_currentLock, the same order SetCurrent uses.
        std::lock_guard<std::mutex> lock(m_currentLock);
        m_sCurrentSettings.bAuxChecked[iAux] = bChecked;
    }
    return mutex.UnLock() == eERR_OK ? eERR_OK : eERR_MUTEX_RELEASE;
}

int AllTransVars::SetFMEChecked(int iME, bool bChecked)
{
    Mutex& mutex = m_file.GetMutex();
    if (mutex.Lock() != eERR_OK)
        return eERR_MUTEX_GET;
    if (iME >= 0 && iME < kAllTransFMECount)
    {
        std::lock_guard<std::mutex> lock(m_currentLock);
        m_sCurrentSettings.bFMEChecked[iME] = bChecked;
    }
    return mutex.UnLock() == eERR_OK ? eERR_OK : eERR_MUTEX_RELEASE;
}

int AllTransVars::SetHMEChecked(bool bChecked)
{
    Mutex& mutex = m_file.GetMutex();
    if (mutex.Lock() != eERR_OK)
        return eERR_MUTEX_GET;
    {
        std::lock_guard<std::mutex> lock(m_currentLock);
        m_sCurrentSettings.bHMEChecked = bChecked;
    }
    return mutex.UnLock() == eERR_OK ? eERR_OK : eERR_MUTEX_RELEASE;
}

int AllTransVars::SaveAllTrans(int iSlot)
{
    if (!IsSlot(iSlot))
        return eERR_OUT_OF_RANGE;
    // Copies the current selection into the slot, then rewrites the whole file with every slot.
    m_sSettings[iSlot] = GetCurrent();
    return Save();
}

int AllTransVars::RecallAllTrans(int iSlot, bool bUpdateGUI)
{
    if (!IsSlot(iSlot))
        return eERR_OUT_OF_RANGE;
    {
        std::lock_guard<std::mutex> lock(m_currentLock);
        // Replaces the current selection wholesale with the slot's.
        m_sCurrentSettings = m_sSettings[iSlot];
    }
    if (bUpdateGUI)
        UpdateGUI(iSlot);
    return eERR_OK;
}

int AllTransVars::ResetAllTrans(int iSlot, bool bUpdateGUI)
{
    if (!IsSlot(iSlot))
        return eERR_OUT_OF_RANGE;
    // Only the slot goes back to the default; the current selection stays, and the GUI update
    // below sends the current selection, not this slot.
    m_sSettings[iSlot] = DefaultSelection();
    if (bUpdateGUI)
        UpdateGUI(iSlot);
    return eERR_OK;
}

tag_sAllTransData AllTransVars::GetSlot(int iSlot) const
{
    // An invalid slot gives an all-false selection.
    return IsSlot(iSlot) ? m_sSettings[iSlot] : tag_sAllTransData{};
}

void AllTransVars::InitData()
{
    // Every slot and the current selection start as DefaultSelection, with no GUI update sent.
    for (int i = 0; i < kAllTransSlotCount; ++i)
        ResetAllTrans(i, false);
    std::lock_guard<std::mutex> lock(m_currentLock);
    m_sCurrentSettings = DefaultSelection();
}

void AllTransVars::UpdateGUI(int iDataIndex) const
{
    IFrameValueSink* pGui = GetFrameValueSink();
    // Nothing is sent without a sink or for an index above 10; the index only gates the update,
    // and the text is always the current selection under the name "Trans_AllTrans_Sel".
    if (!pGui || iDataIndex > 10)
        return;
    pGui->FrameValueChanged(AllTransSelectionText(GetCurrent()), "Trans_AllTrans_Sel", "1");
}

int AllTransVars::Save()
{
    // NVStoreFile::Save takes the store mutex and writes the file only when SaveData returns
    // eERR_OK.
    return m_file.Save([this](FrameXMLData& doc) { return SaveData(&doc); });
}

int AllTransVars::Load()
{
    // LoadData's own result is dropped; the outcome reported is the file's: missing, unparsable or
    // read.
    return m_file.Load([this](FrameXMLData& doc) { LoadData(&doc, false); });
}

int AllTransVars::DeleteNV()
{
    return m_file.DeleteNV();
}

int AllTransVars::SaveData(FrameDataStorage* doc)
{
    if (!doc)
        return eERR_FAILED;
    const eSysErrors eTop = doc->CreateAndSelectSection(eAllTransVars, 0, true);
    if (eTop != eERR_OK)
        return eTop;
    // Each slot goes into its own indexed section; a failing slot does not stop the rest.
    for (int i = 0; i < kAllTransSlotCount; ++i)
        AllTransVarsToXML(doc, &m_sSettings[i], i);
    doc->UnSelectSection(eAllTransVars, 0);
    return eERR_OK;
}

int AllTransVars::LoadData(FrameDataStorage* doc, bool /*bRecurse*/)
{
    if (!doc)
        return eERR_FAILED;
    // Without the top section every slot keeps its current contents; a missing slot section
    // affects that slot alone.
    const eSysErrors eTop = doc->SelectSection(eAllTransVars, 0);
    if (eTop != eERR_OK)
        return eTop;
    for (int i = 0; i < kAllTransSlotCount; ++i)
        AllTransVarsFromXML(doc, &m_sSettings[i], i);
    doc->UnSelectSection(eAllTransVars, 0);
    return eERR_OK;
}

int AllTransVars::VerifyData(DataStorage* doc)
{
    // Checks only that a document was given.
    return doc ? eERR_OK : eERR_FAILED;
}

namespace
{
// A test's stand-in: while bActive, the store GetAllTransVars answers
// (null: none). Atomics, so the accessor takes no lock.
std::atomic<bool> g_bStandInActive{false};
std::atomic<AllTransVars*> g_pStandIn{nullptr};
} // namespace

AllTransVars* GetAllTransVars()
{
    if (g_bStandInActive.load())
        return g_pStandIn.load();
    // Built on first use by a thread-safe static initialiser and never deleted.
    static AllTransVars* const s_pStore = new AllTransVars();
    return s_pStore;
}

void StandInAllTransVars(AllTransVars* p)
{
    // The pointer is stored before the flag, so a reader that sees the flag active also sees the
    // new pointer.
    g_pStandIn.store(p);
    g_bStandInActive.store(true);
}

void EndAllTransVarsStandIn()
{
    g_bStandInActive.store(false);
    g_pStandIn.store(nullptr);
}
