// The frame object's memories: a prepared settings tree sent to the frame as
// one document, the banks told which memory was loaded, the frame's own save,
// and the save of everything the controller stores.
#include <string>

#include "NonVolatileStorage/NVMgr.h"
#include "frameobj/Frame.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "xml/FrameXMLData.h"

namespace
{
// The startup memory file name; it is joined to the controller's file path when the save writes
// it.
constexpr const char* kStartupMemoryFile = "CtrlMemStartup.txt";

// Keeps the last negative result.
void Keep(eSysErrors& eResult, int iStep)
{
    // Only negative steps count, so a later failure replaces an earlier one and zero or positive
    // results change nothing; e.g. steps -3, 0, -5 end as -5.
    if (iStep < 0)
        eResult = static_cast<eSysErrors>(iStep);
}
} // namespace

// With pXMLData given, only fills it with the set parts of sFrameData; without it, builds its own
// document and sends it over the frame link as one EMEM transfer.
eSysErrors Frame::RecallEMEMLocal(FrameSettings sFrameData, bool bProcessInt, bool bSetPresetXMLType,
                                  FrameXMLData* pXMLData)
{
    eSysErrors eError = eERR_OK;
    // The own document is built even when pXMLData is given, so its construction error returns
    // first.
    FrameXMLData own(static_cast<const char*>(nullptr), &eError);
    if (eError != eERR_OK)
        return eError;
    FrameLinkIF* pLink = GetFrameServices().GetFrameComm();
    // A missing frame link fails the call even when the caller only wants the XML filled.
    if (!pLink)
        return eERR_POINTER_INVALID;
    if (!sFrameData.AnythingSet())
        return eERR_OK;
    FrameXMLData* pTarget = pXMLData ? pXMLData : &own;
    const eSysErrors eWrite = sFrameData.ToXML(*pTarget, XML_QUERY_SETTINGS, true);
    if (eWrite < eERR_OK)
        return eWrite;
    // The preset type is set only if the settings section opens; a failed open is not reported.
    if (bSetPresetXMLType && pTarget->CreateAndSelectSection(eFrameSettings, 0, true) >= eERR_OK)
    {
        pTarget->SetXMLType(XML_PRESET);
        pTarget->UnSelectSection(eFrameSettings, 0);
    }
    if (pXMLData)
        return eERR_OK;
    return pLink->TxEMEM(pTarget, true, bProcessInt);
}

eSysErrors Frame::RecallEMEMSection(ePanelType eType, int iPanelInstance, short iMemNum)
{
    // Other panel kinds write nothing, but the empty controller document is still processed.
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            if (eType != HALF_MIXER_PANEL && eType != MIXER_PANEL)
                return;
            // The half bank is always written as instance 0; e.g. HALF_MIXER_PANEL with
            // iPanelInstance 2 writes HME 0.
            const UINT32 uiInstance = eType == HALF_MIXER_PANEL ? 0 : static_cast<UINT32>(iPanelInstance);
            const eDataLabel eBank = eType == HALF_MIXER_PANEL ? eHME : eMETag;
            if (doc.CreateAndSelectSection(eBank, uiInstance, true) < eERR_OK)
                return;
            doc.AddINT16(eMemRecallData, iMemNum, true);
            doc.UnSelectSection(eBank, uiInstance);
        });
}

eSysErrors Frame::SaveEMEM(const char* szFile)
{
    FrameLinkIF* pLink = GetFrameServices().GetFrameComm();
    if (!pLink)
        return eERR_POINTER_INVALID;
    return pLink->SaveEMEM(szFile);
}

eSysErrors Frame::DoSysSaveAll()
{
    // The mutex is held for the whole save, and no step returns early, so ReleaseMutex is always
    // reached.
    GetMutex();
    FrameServices& services = GetFrameServices();
    eSysErrors eResult = eERR_OK;
    // The frame's own save runs first; a failure is kept, but the stores are still saved.
    Keep(eResult, SaveEMEM(nullptr));

    // The product variant keeps no shot boxes, tally map, custom map or
    // remote panels of its own.
    const bool bVariant = IsTessaro();
    for (int i = 0; i < static_cast<int>(eSavedStore::Count); ++i)
    {
        const auto which = static_cast<eSavedStore>(i);
        const bool bVariantSkips = which == eSavedStore::ShotBox || which == eSavedStore::Tally ||
                                   which == eSavedStore::CustomMap || which == eSavedStore::RemotePanel;
        if (bVariant && bVariantSkips)
            continue;
        if (SavedStoreIF* pStore = services.GetSavedStore(which))
            Keep(eResult, pStore->Save());
    }

    // The memory the controller starts with: the current preview sources.
    if (StartupMemoryIF* pMemory = services.GetStartupMemory())
    {
        eSysErrors eError = eERR_OK;
        FrameXMLData doc(static_cast<const char*>(nullptr), &eError);
        // Each step runs only if the one before succeeded.
        if (eError == eERR_OK)
            eError = pMemory->BuildStartupMemory(&doc);
        if (eError == eERR_OK)
        {
            const std::string path = JoinPath(GetFilePath(), kStartupMemoryFile);
            eError = doc.SaveFile(path.c_str());
            if (eError != eERR_OK)
                ErrorPrintf("CtrlMemSettings::ToXMLFile() unable to write file: %s\n", path.c_str());
        }
        Keep(eResult, eError);
    }

    // The file sync runs after all writes, whether or not they succeeded.
    if (FileSyncIF* pSync = services.GetFileSync())
        pSync->Sync();
    ReleaseMutex();
    return eResult;
}
