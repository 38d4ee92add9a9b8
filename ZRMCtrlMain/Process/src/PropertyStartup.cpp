/*
 * Wires the property layer to the running frame. The constructor registers the stored-file
 * deleters, installs the frame's aux and wall callbacks over the main link, makes a per-frame wall
 * mirror model the current control model, and fills the panel and diagnostics slots only when they
 * are empty. The destructor undoes each registration only while its slot still holds this object's
 * entry, so a later start-up's registrations survive. The entries sit behind a unique_ptr so that
 * their addresses stay fixed while they are registered.
 */
#include "ctrlprocess/PropertyStartup.h"

#include <atomic>
#include <map>
#include <mutex>

#include "NonVolatileStorage/AllTransVars.h"
#include "ctrlmain/CtrlFrameModel.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "ctrlprocess/FactorySetup.h"
#include "ctrlpanel/Diagnostics.h"
#include "ctrlpanel/UpgradeHWPanelSW.h"
#include "ctrlprocess/OutputChannels.h"
#include "ctrlprocess/PropertyServices.h"
#include "frameobj/Frame.h"
#include "hwpanel/HWPanel.h"
#include "memories/BusTranslator.h"
#include "memories/PresetMgr.h"
#include "memories/ShotBoxVars.h"

namespace
{
class BusTranslatorFile : public StoredFileIF
{
public:
    // Forwards to the bus translator's stored file and passes its result back unchanged.
    int DeleteNV() override { return GetBusTranslator()->DeleteNV(); }
};

// The 1001 memories' files, through the memory manager that start-up made;
// none made yet: nothing of it to delete.
class MemoryFiles : public StoredFileIF
{
public:
    // The manager is looked up on each call, so one made after this registration is still found;
    // its own result is not passed on, so eERR_OK only means a manager existed.
    int DeleteNV() override
    {
        PresetMgr* pMgr = FindPresetMgr();
        if (!pMgr)
            return eERR_POINTER_INVALID;
        pMgr->DeleteNV();
        return eERR_OK;
    }
};

class ShotBoxFile : public StoredFileIF
{
public:
    // Forwards to the shot-box variables and returns their result.
    int DeleteNV() override { return GetShotBoxVars()->DeleteNV(); }
};

class AllTransFile : public StoredFileIF
{
public:
    int DeleteNV() override
    {
        AllTransVars* pVars = GetAllTransVars();
        // With no transition variables the answer is eERR_POINTER_INVALID instead of a call.
        return pVars ? pVars->DeleteNV() : eERR_POINTER_INVALID;
    }
};

// The menu's panel preferences, resets and locks reach the panel manager of
// the moment; with none (not started, or stopped) a call does nothing and
// answers that the manager is missing.
class PanelManagerProperties : public PanelPropertiesIF
{
public:
    int SetKeyboardButtonLCDBrightness(int i, bool bSave, bool bSend) override
    {
        return Call([&](HWPanel& p) { return p.SetKeyboardButtonLCDBrightness(i, bSave, bSend); });
    }
    int SetPanelButtonsBrightness(int i, bool bSave, bool bSend) override
    {
        return Call([&](HWPanel& p) { return p.SetPanelButtonsBrightness(i, bSave, bSend); });
    }
    int SetTouchScreenBacklight(int i, bool bSave) override
    {
        return Call([&](HWPanel& p) { return p.SetTouchScreenBacklight(i, bSave); });
    }
    int SetTransAndCustomLCDBrightness(int i, bool bSave) override
    {
        return Call([&](HWPanel& p) { return p.SetTransAndCustomLCDBrightness(i, bSave); });
    }
    int SetTransAndCustomLCDContrast(int i, bool bSave) override
    {
        return Call([&](HWPanel& p) { return p.SetTransAndCustomLCDContrast(i, bSave); });
    }
    int SetCustomME1Mode(unsigned char ui, bool bSave) override
    {
        return Call([&](HWPanel& p) { return p.SetCustomME1Mode(ui, bSave); });
    }
    int SetCustomME2Mode(unsigned char ui, bool bSave) override
    {
        return Call([&](HWPanel& p) { return p.SetCustomME2Mode(ui, bSave); });
    }
    void SetME1LockedOut(bool b, bool bSave) override { Do([&](HWPanel& p) { p.SetME1LockedOut(b, bSave); }); }
    void SetME2LockedOut(bool b, bool bSave) override { Do([&](HWPanel& p) { p.SetME2LockedOut(b, bSave); }); }
    void SetPGMLockedOut(bool b, bool bSave) override { Do([&](HWPanel& p) { p.SetPGMLockedOut(b, bSave); }); }
    void SetShiftLatching(bool b, bool bSave) override { Do([&](HWPanel& p) { p.SetShiftLatching(b, bSave); }); }
    void SetMemAutoLock(bool b, bool bSave) override { Do([&](HWPanel& p) { p.SetMemAutoLock(b, bSave); }); }
    int UpdateGUI_UserPrefs() override
    {
        return Call([](HWPanel& p) { return p.UpdateGUI_UserPrefs(); });
    }
    int ResetSystem(eResetType eReset) override
    {
        return Call([&](HWPanel& p) { return p.ResetSystem(eReset); });
    }
    // iWhat, bLock and bIsByUser go to the panel manager unchanged; the reader of
    // "HWUserPanelLock" asks for item 0 with user locks only.
    int SetPanelLockMode(int iWhat, bool bLock, bool bIsByUser) override
    {
        return Call([&](HWPanel& p) { return p.SetPanelLockMode(iWhat, bLock, bIsByUser); });
    }
    int GetPanelLockMode(int iWhat, bool bUserLockOnly) override
    {
        return Call([&](HWPanel& p) { return p.GetPanelLockMode(iWhat, bUserLockOnly); });
    }
    int TurnOffTouchScreenBacklight() override
    {
        return Call([](HWPanel& p) { return p.TurnOffTouchScreenBacklight(); });
    }
    void FrameConnection(bool b) override { Do([&](HWPanel& p) { p.FrameConnection(b); }); }
    int SetHardwareTestMode(int iMode) override
    {
        return Call([&](HWPanel& p) { return p.SetHardwareTestMode(iMode); });
    }

private:
    // Fetches the panel manager on every call instead of keeping it, so a manager started or
    // stopped after registration is followed; the manager's result is widened to int.
    template <class F> static int Call(F f)
    {
        HWPanel* p = GetHWPanel();
        return p ? static_cast<int>(f(*p)) : static_cast<int>(eERR_POINTER_INVALID);
    }
    // For calls without a result: with no manager the call is skipped and nothing reports it.
    template <class F> static void Do(F f)
    {
        if (HWPanel* p = GetHWPanel())
            f(*p);
    }
};

// The diagnostics pages reach the process's diagnostics object and its one
// panel upgrade thread.
class ProcessDiagnostics : public DiagnosticsPropertiesIF
{
public:
    // Each call goes straight to the diagnostics object that GetDiagnostics returns, and its
    // result is handed back unchanged.
    int SetHardwareTestMode(int t, int v) override { return GetDiagnostics()->SetHardwareTestMode(t, v); }
    int SendEnablesToGui() override { return GetDiagnostics()->SendEnablesToGui(); }
    int DiagTBarJoyStickMenuActive(bool b) override { return GetDiagnostics()->DiagTBarJoyStickMenuActive(b); }
    int DiagTBarJoyStickTests(int t, int v) override { return GetDiagnostics()->DiagTBarJoyStickTests(t, v); }
    int JoyStickRecenter() override { return GetDiagnostics()->JoyStickRecenter(); }
    int SetTBarTopBottom(int t, int v) override { return GetDiagnostics()->SetTBarTopBottom(t, v); }
    int TallyEnterExitMenu(int v) override { return GetDiagnostics()->TallyEnterExitMenu(v); }
    int SetDiagTally(int n, int v, bool bAll) override { return GetDiagnostics()->SetDiagTally(n, v, bAll); }
    int GPIOEnterExitMenu(int v) override { return GetDiagnostics()->GPIOEnterExitMenu(v); }
    int SetDiagGPO(int n, int v) override { return GetDiagnostics()->SetDiagGPO(n, v); }
    // Panel firmware updates go to the one upgrade thread, not to the diagnostics object.
    void UpdateSW(eHWBoardType eType) override { GetPanelUpgradeThread().UpdateSW(eType); }
};

// The link's view of the mirror, with an aux transition of one screen of a
// widescreen wall repeated on the wall's other screens, and the factory
// set-up's check. A link thread may still be inside it after it is removed,
// so one per frame is kept for the rest of the process; the link it sends on
// is the one of the latest start-up.
class WallMirrorModel : public MirrorFrameModel
{
public:
    // pFrame must not be null: the base is built from its settings and status, and the frame is
    // kept for the wall set-up calls.
    explicit WallMirrorModel(Frame* pFrame)
        : MirrorFrameModel(pFrame->GetFrameSettings(), pFrame->GetFrameStatus()), m_pFrame(pFrame)
    {
    }
    // Atomic because a link thread may read the link while a new start-up repoints it.
    void SetMainLink(FrameComm* pMain) { m_pMain.store(pMain); }
    void AddWSAuxScreensToATRN_CUT(SlotNumber eSlot, int iIndex, eDataLabel eLabel, FrameXMLData* pXMLData) override
    {
        // Each call builds a fresh set-up over the link and frame of that moment, so a link
        // changed by SetMainLink applies to the next call.
        TessaroSetup(m_pMain.load(), m_pFrame).AddWSAuxScreensToATRN_CUT(eSlot, iIndex, eLabel, pXMLData);
    }
    bool IsValidTessaroSetup() override { return TessaroSetup(m_pMain.load(), m_pFrame).IsValidTessaroSetup(); }

private:
    Frame* m_pFrame;
    std::atomic<FrameComm*> m_pMain{nullptr};
};

// Creates one model per frame on its first request, under the mutex, and never frees it, so a link
// thread still inside an old model keeps a live object. A second start-up for the same frame gets
// the same model and only repoints its link.
WallMirrorModel* WallModelOf(Frame* pFrame)
{
    static std::mutex lock;
    static std::map<Frame*, std::unique_ptr<WallMirrorModel>> models;
    std::lock_guard guard(lock);
    std::unique_ptr<WallMirrorModel>& pModel = models[pFrame];
    if (!pModel)
        pModel = std::make_unique<WallMirrorModel>(pFrame);
    return pModel.get();
}
} // namespace

// One start-up's registered objects; the two model pointers are not owned: the wall model lives in
// WallModelOf's map and the previous model is only restored.
struct PropertyStartup::Entries
{
    BusTranslatorFile busTranslator;
    ShotBoxFile shotBoxes;
    AllTransFile allTrans;
    MemoryFiles memories;
    PanelManagerProperties panel;
    ProcessDiagnostics diagnostics;
    WallMirrorModel* pModel = nullptr;
    CtrlFrameModel* pPreviousModel = nullptr;
};

// Order: the stored files first, then the frame's callbacks and the model swap when there is a
// frame, then panel and diagnostics only if no one has set them, and last the frame properties,
// which always replace the current ones.
PropertyStartup::PropertyStartup(Frame* pFrame, FrameProperties::Setup setup)
    : m_pFrame(pFrame), m_properties(setup), m_pEntries(std::make_unique<Entries>())
{
    SetStoredFile(eStoredFile::ShotBox, &m_pEntries->shotBoxes);
    SetStoredFile(eStoredFile::BusTranslator, &m_pEntries->busTranslator);
    SetStoredFile(eStoredFile::AllTrans, &m_pEntries->allTrans);
    SetStoredFile(eStoredFile::Memories, &m_pEntries->memories);
    if (m_pFrame)
    {
        // The callbacks below capture this link by value, so they keep sending on the link of this
        // start-up even if another one is set later.
        FrameComm* pMain = m_properties.MainLink();
        // Each call makes a new wall set-up and converts its result to eSysErrors; the frame
        // pointer is captured too, so the callback must be cleared before the frame goes away, as
        // the destructor does.
        m_pFrame->AddWSAuxScreensToSRCBCKT = [pMain, pFrame](SlotNumber eSlot, int iOutput, bool bPreview,
                                                             const sFrameInputStruct& sFrameInfo, bool bSendToFrame,
                                                             bool bProcessInt, FrameXMLData* pXMLData) {
            return static_cast<eSysErrors>(TessaroSetup(pMain, pFrame).AddWSAuxScreensToSRCBCKT(
                eSlot, iOutput, bPreview, sFrameInfo, bSendToFrame, bProcessInt, pXMLData));
        };
        m_pFrame->ProcessAuxCut = [pMain](const std::string& outputs) {
            // The frame passes its outputs as a standard string; they are converted to QString for
            // the aux cut, and the same is done for the aux transition below.
            return static_cast<eSysErrors>(::ProcessAuxCut(pMain, QString::fromStdString(outputs)));
        };
        m_pFrame->ProcessAuxTrans = [pMain](const std::string& outputs) {
            return static_cast<eSysErrors>(::ProcessAuxTrans(pMain, QString::fromStdString(outputs)));
        };
        m_pEntries->pModel = WallModelOf(m_pFrame);
        m_pEntries->pModel->SetMainLink(pMain);
        // The model current before this start-up is saved so the destructor can restore it.
        m_pEntries->pPreviousModel = GetCtrlFrameModel();
        SetCtrlFrameModel(m_pEntries->pModel);
    }
    // A panel properties object set earlier, by another start-up or elsewhere, is kept, and this
    // one is then never registered.
    if (!GetPanelProperties())
        SetPanelProperties(&m_pEntries->panel);
    if (!GetDiagnosticsProperties())
        SetDiagnosticsProperties(&m_pEntries->diagnostics);
    SetFrameProperties(&m_properties);
}

PropertyStartup::~PropertyStartup()
{
    // Each global is cleared only while it still points at this object's entry; one replaced by a
    // later start-up is left alone.
    if (GetFrameProperties() == &m_properties)
        SetFrameProperties(nullptr);
    if (GetPanelProperties() == &m_pEntries->panel)
        SetPanelProperties(nullptr);
    if (GetDiagnosticsProperties() == &m_pEntries->diagnostics)
        SetDiagnosticsProperties(nullptr);
    // The earlier model comes back only if this start-up's model is still current; the wall model
    // itself stays alive in WallModelOf's map.
    if (m_pEntries->pModel && GetCtrlFrameModel() == m_pEntries->pModel)
        SetCtrlFrameModel(m_pEntries->pPreviousModel);
    if (m_pFrame)
    {
        // The frame's callbacks are cleared unconditionally, even if a later start-up for the same
        // frame installed its own.
        m_pFrame->AddWSAuxScreensToSRCBCKT = nullptr;
        m_pFrame->ProcessAuxCut = nullptr;
        m_pFrame->ProcessAuxTrans = nullptr;
    }
    // A stored-file slot is emptied only if it still holds this start-up's deleter.
    if (GetStoredFile(eStoredFile::ShotBox) == &m_pEntries->shotBoxes)
        SetStoredFile(eStoredFile::ShotBox, nullptr);
    if (GetStoredFile(eStoredFile::BusTranslator) == &m_pEntries->busTranslator)
        SetStoredFile(eStoredFile::BusTranslator, nullptr);
    if (GetStoredFile(eStoredFile::AllTrans) == &m_pEntries->allTrans)
        SetStoredFile(eStoredFile::AllTrans, nullptr);
    if (GetStoredFile(eStoredFile::Memories) == &m_pEntries->memories)
        SetStoredFile(eStoredFile::Memories, nullptr);
}
