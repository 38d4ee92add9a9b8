// The frame object: the single root of the controller's mirror of the frame.
// It owns the settings tree and the status tree and one entity object for
// every card position and frame-level part (the entities only point into the
// trees), and it is the frame-level interface through which the XML handlers
// reach them: FrameSetIF, FrameCmdIF and FrameSetStatusIF, whose getters hand
// out the entity objects. It is a subject of its own (slot, frame state, M/E
// order and lock events), and it answers the model's questions of the model
// families (FrameModelSeam) from its own trees.
//
// One process-wide instance is made by StartFrameMgr and never destroyed.
//
// The model lock. Every change to the mirror and every read of it that must
// see a whole document happens under one lock: a chunk holds it from
// StartChunk to FinishChunk, and console commands and property operations
// take it around their work (ModelGuard; the frame root's console commands
// through FrameModelLock, the frame being the installed model). Chunks nest
// on one thread (a depth; only the outermost bracket starts and finishes the
// groups, and the model is idle only at depth 0); a chunk on another thread
// waits for the one before it. The model lock comes last in the process's
// lock order (frameobj/LockOrder.h): nothing is sent, awaited or locked under
// it. The events a chunk raises reach the observers once it has ended and
// the lock is released, in the order raised, on the thread that applied the
// document; so does the work that leaves the model for other subsystems (the
// slot types for the bus translator, the tally, and after a state change the
// state query and the panel lock).
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/Mutex.h"
#include "card/FrameModelSeam.h"
#include "frameobj/Buckets.h"
#include "elements/FrameInputStruct.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/DVECard.h"
#include "frameobj/FrameServices.h"
#include "frameobj/Key.h"
#include "frameobj/FrameSubject.h"
#include "frameobj/MECard.h"
#include "frameobj/MVCard.h"
#include "frameobj/NACard.h"
#include "frameobj/NICard.h"
#include "frameobj/StillStore.h"
#include "frameobj/SystemCard.h"
#include "frameobj/UICard.h"
#include "frameobj/UOCard.h"
#include "frameobj/UIComm.h"
#include "frameobj/VideoFormat.h"
#include "frameobj/Widescreen.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "source/SrcTypes.h"

class DataStorage;
class FrameXMLData;
enum eLEDValue : int;

enum eFreezeType : INT32;

class Frame : public FrameSetIF,
              public FrameCmdIF,
              public FrameSetStatusIF,
              public FrameSubjectInterface,
              public FrameModelSeam
{
public:
    static constexpr int kNICards = 4;
    static constexpr int kUICards = 6;
    static constexpr int kUOCards = 3;
    static constexpr int kDVECards = 2;
    static constexpr int kNACards = 3;
    static constexpr int kWidescreens = 3;
    static constexpr int kSlots = FrameStatus::kSlots;

    // Builds the trees with their defaults and every entity bound to its part
    // of them; the model idle, no slot flag and no group flag raised.
    Frame();
    ~Frame() override;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // The one frame object (null before StartFrameMgr).
    static std::atomic<Frame*> pInstance;

    // --- accessors (null for an index past the count) -------------------------
    SystemCard* GetSystemCard() { return &m_SystemCard; }
    MECard* GetMECard() { return &m_MECard; }
    NICard* GetNICard(unsigned int i) { return i < kNICards ? m_pNICs[i].get() : nullptr; }
    UICard* GetUICard(unsigned int i) { return i < kUICards ? m_pUICs[i].get() : nullptr; }
    UOCard* GetUOCard(unsigned int i) { return i < kUOCards ? m_pUOCs[i].get() : nullptr; }
    DVECard* GetDVECard(unsigned int i) { return i < kDVECards ? m_pDVECs[i].get() : nullptr; }
    NACard* GetNACard(unsigned char i) { return i < kNACards ? m_pNACs[i].get() : nullptr; }
    MVCard* GetMVCard() { return m_pMVCs.get(); }
    Widescreen* GetWidescreen(unsigned int i) { return i < kWidescreens ? m_pWidescreen[i].get() : nullptr; }
    StillStoreMgr* GetStillStoreMgr() { return m_pStillStoreMgr.get(); }
    VideoFormat* GetVideoFormat() { return &m_FrameVideoFormat; }
    Buckets* GetBuckets() { return &m_Buckets; }
    // The controller-side handler tree (null until the controller installs it).
    CtrlTreeIF* GetCtrl() { return GetFrameServices().GetCtrl(); }
    FrameSettings* GetFrameSettings() { return &m_Settings; }
    FrameStatus* GetFrameStatus() { return &m_Status; }
    // True while no chunk is open (the main link queues its commands else).
    bool GetFrameIdleFlag() const { return m_bIdle.load(); }
    // "Frame mutex": serialises the save of everything (an operation lock of
    // frameobj/LockOrder.h).
    void GetMutex() { m_Mutex.Lock(); }
    void ReleaseMutex() { m_Mutex.UnLock(); }

    // The model lock: recursive; while a thread holds it, the events it
    // raises are kept for the observers until it has let go.
    class ModelLock
    {
    public:
        void lock()
        {
            FrameEventHold::Hold();
            m_mutex.lock();
        }
        void unlock()
        {
            // The changes made under the lock join the queue in the order
            // the mirror took them.
            FrameEventHold::Publish();
            m_mutex.unlock();
            FrameEventHold::Release();
        }

    private:
        std::recursive_mutex m_mutex;
    };
    // The model lock, for console commands and property operations that touch
    // the mirror: around reading or writing it, never around a link call.
    std::unique_lock<ModelLock> ModelGuard() { return std::unique_lock(m_ModelLock); }
    // How many chunks are open on the thread that holds the lock.
    int GetChunkDepth() const { return m_iChunkDepth.load(); }

    // --- interface getters
    // ------------------------------------------------------
#define FRAME_OBJECT_GETTERS(K, shape, n)                                                                            \
    K##SetIF* Get##K##SetIF(FRAME_PARAM_##shape) override                                                            \
    {                                                                                                                \
        return Get##K(FRAME_ARG_##shape);                                                                            \
    }                                                                                                                \
    K##CmdIF* Get##K##CmdIF(FRAME_PARAM_##shape) override                                                            \
    {                                                                                                                \
        return Get##K(FRAME_ARG_##shape);                                                                            \
    }                                                                                                                \
    K##SetStatusIF* Get##K##SetStatusIF(FRAME_PARAM_##shape) override                                                \
    {                                                                                                                \
        return Get##K(FRAME_ARG_##shape);                                                                            \
    }
    FRAME_CHILDREN(FRAME_OBJECT_GETTERS)
#undef FRAME_OBJECT_GETTERS

    // --- FrameSetIF
    // --------------------------------------------------------------- Each
    // returns the store's result; a refused value raises nothing. No event.
    eSysErrors SetCodeVersion(std::string version) override;
    // DVE_LINK_INFO "%d" (the top bit reads as a negative number).
    eSysErrors SetDVELinks(UINT32 uiLinkBitInfo) override;
    // BLACK_LOS "%d".
    eSysErrors SetBlackingMode(Mode mode) override;
    // Deferred: ME_ORDER_TYPE / ME_LOCK_MODE with the stored value when a
    // chunk finishes the frame-top group.
    eSysErrors SetMEOrderType(eMEOrderType eMEType) override;
    eSysErrors SetMELockMode(Mode mode) override;
    // Opens a chunk: takes the model lock (waiting for a chunk of another
    // thread); the outermost one marks the model busy, clears the group flags
    // and starts the entities' chunks. eERR_OK.
    eSysErrors StartChunk() override;
    // Closes a chunk: the outermost one reports the slot changes, finishes
    // the flagged groups and marks the model idle under the lock; once the
    // lock is released it tells the bus translator the slots' types, hands
    // the chunk's events to the observers, refreshes the tally and runs what
    // a state change posted. Without an open chunk it does the same work.
    // eERR_OK.
    eSysErrors FinishChunk() override;

    // --- FrameCmdIF
    // --------------------------------------------------------------- Nothing but
    // what each says; eERR_OK.
    eSysErrors SetNativeFormat(const std::string&) override
    {
        return eERR_OK;
    }
    // Prints the file name.
    eSysErrors SaveSettings(const char* fileName) override;
    eSysErrors SaveLastUISettings(UserInterface*, FrameDataStorage&) override
    {
        return eERR_OK;
    }
    // Prints the file name.
    eSysErrors Install(std::string file) override;
    // Prints "Frame::Reset %d".
    eSysErrors Reset(eResetType type) override;
    eSysErrors ShutDown() override
    {
        return eERR_OK;
    }
    eSysErrors SetFrameDelay(unsigned char, bool) override
    {
        return eERR_OK;
    }

    // --- FrameSetStatusIF
    // ------------------------------------------------------- Stored; the slot's
    // change is reported when the chunk finishes.
    eSysErrors SetSlotModuleType(SlotNumber slot, ModuleType type) override;
    eSysErrors SetSlotState(SlotNumber slot, SlotState state) override;
    // FRAME_SW_VERSION with the text as given; nothing stored.
    eSysErrors SetFrameSWVersion(std::string szVer) override;
    // Stored, FRAME_STATUS "%d"; the panel lock follows the state, and
    // Frame_Ready asks for one full state query, both once the chunk has ended.
    eSysErrors SetFrameState(FrameState eState) override;

    // --- FrameModelSeam
    // -----------------------------------------------------------
    VideoFormatSettings* GetVideoFormatSettings() override
    {
        return &m_Settings.m_VideoFormatSettings;
    }
    RectGetIF* GetDVEIntermediateOWIN(UINT8 card, UINT8 channel) override;
    SystemCardGetStatusIF* GetSystemCardGetStatusIF() override
    {
        return &m_Status.m_SystemCardStatus;
    }
    // The model lock, as the frame root's console commands take it.
    void LockModel() override { m_ModelLock.lock(); }
    void UnlockModel() override { m_ModelLock.unlock(); }

    // --- control operations
    // ----------------------------------------------------------------------
    // The forwarders: the main link's builder of the same name with the same
    // arguments, its result, or eERR_POINTER_INVALID without a link.
#define FRAME_CONTROL_DECLARE(name, params, args) eSysErrors name params;
    FRAME_LINK_CONTROL_FORWARDERS(FRAME_CONTROL_DECLARE)
#undef FRAME_CONTROL_DECLARE
    // The same; without a link it also logs "SetProgramSource FrameComm NULL".
    eSysErrors SetProgramSource(ePanelType ePanel, int iPanelInstance, sFrameInputStruct sFrameInfo);
    // The fast link's SetTBAR.
    eSysErrors SetTBAR(ePanelType ePanel, int iPanelInstance, INT32 iPosition);
    // The link's SetMECardOutputTestPatterns.
    eSysErrors SetMECardOutputTestPattern(tag_eME_TP eOutput, UINT16 uiPattern, bool bAll, FrameXMLData* pXMLData);
    // The link's SetKeyPSTMode with no document.
    eSysErrors SetKeyPSTMode(ePanelType ePanel, int iPanelInstance, int iKeyInstance, bool bOn);
    // To the frame with bSendToFrame; otherwise only the controller handlers
    // hear which source the preview bus shows (PreviewShownSource).
    eSysErrors SetPreviewSource(ePanelType ePanel, int iPanelInstance, sFrameInputStruct sFrameInfo,
                                bool bSendToFrame);
    // One value of a downstream-key input or of a crosspoint input, sent and
    // applied.
    eSysErrors SetDSKInputSetting(eDataLabel eLabel, XPTInput eInput, int iValue);
    eSysErrors SetInputSetting(eDataLabel eLabel, XPTInput eInput, int iValue);
    // The freeze command ("FreezeMode" 0/1, not applied locally), the freeze
    // type (applied; without the flag on the input's card) and the re-lock
    // command ("Lock", not applied), for a downstream-key input with the flag.
    eSysErrors SetFreezeSource(XPTInput eInput, bool bFreeze, bool bDSKInputFlag);
    eSysErrors SetFreezeType(XPTInput eInput, eFreezeType eType, bool bDSKInputFlag);
    eSysErrors SetRefreshSync(XPTInput eInput, bool bDSKInputFlag);
    // One source bucket, sent and applied.
    eSysErrors SetSourceBucket(SrcSettings sSrcInfo);
    // "M/E 1", "M/E 2" or "PGM"; any other device eERR_OUT_OF_RANGE, nothing
    // sent.
    eSysErrors SetMEWipeEdgeColor(const std::string& szDevice, int iY, int iCb, int iCr);
    // The keyer's defaults, one command each; the first failure, else eERR_OK.
    eSysErrors SetKeyPropertiesReset(ePanelType ePanel, int iPanelInstance, int iKeyInstance);
    // The fill type, key type and background arm: sent first; only when the
    // frame took it do the controller handlers hear of it. The link's result,
    // else the handlers'.
    eSysErrors SetKeyFill(ePanelType ePanel, int iPanelInstance, int iKeyInstance, KeyFillType eFill);
    eSysErrors SetKeyType(ePanelType ePanel, int iPanelInstance, int iKeyInstance, eKeyerType eType);
    eSysErrors BGArmMode(ePanelType ePanel, int iPanelInstance, Mode eMode);
    // An aux output's source: nothing (eERR_OK) when the bucket feeding it is
    // locked; after a taken route, the other screens of a universal output's
    // widescreen group follow (AddWSAuxScreensToSRCBCKT).
    eSysErrors SetAUXSource(int iAUXIndex, sFrameInputStruct sFrameInfo, bool bRouteToBucket, bool bSendToFrame,
                            bool bProcessInt, FrameXMLData* pXMLData);
    // The M/E lock; turned on, M/E 1's settings are sent as M/E 2's.
    eSysErrors SetMELockModeState(Mode eMode);
    // The M/E order; first every source of the first M/E that shows the
    // other's programme return is set to black.
    eSysErrors SetMEOrderMode(eMEOrderType eOrder);
    // The source the frame takes as black.
    static sFrameInputStruct BlackSource();
    // Gives a universal output's widescreen group the source of one of its
    // screens (the factory set-up's widescreen work; a seam until it exists).
    std::function<eSysErrors(SlotNumber, int, bool, const sFrameInputStruct&, bool, bool, FrameXMLData*)>
        AddWSAuxScreensToSRCBCKT;
    // The cut and the automatic transition of a list of aux outputs ("1,4":
    // 1-based numbers joined by ","), for the panel's transition buttons;
    // empty until start-up installs the menu's aux work.
    std::function<eSysErrors(const std::string&)> ProcessAuxCut;
    std::function<eSysErrors(const std::string&)> ProcessAuxTrans;
    // --- notifications and memories --------------------------------------------
    // Controller state the panel shows. Each builds a controller document
    // ("ZRMCtrl" 0 holding the sections and values named) and returns what
    // the controller handler tree's ProcessXML makes of it: 0, or negative
    // when the document lacks its top section; -9989 without a handler tree,
    // the creation error when the document cannot be made. Nothing goes to
    // the frame, and the mirror is not touched.
    // "Memory" 0: the enable and the mode of one memory part (INT32).
    eSysErrors SetMemoryStillModuleEnableMode(tag_ePresetStillEnables eEnable, bool bMode);
    eSysErrors SetMemoryCustModuleEnableMode(tag_ePresetCustEnables eEnable, bool bMode);
    eSysErrors SetMemoryAUXRateModuleEnableMode(unsigned char uiAux, bool bMode);
    eSysErrors SetMemoryAUXSrcModuleEnableMode(unsigned char uiAux, bool bMode);
    // Only the half bank 0 has a memory part: another instance builds nothing, 0.
    eSysErrors SetMemoryHMEModuleEnableMode(tag_ePresetHMEEnables eEnable, unsigned char uiInstance, bool bMode);
    // Instance 0 is M/E 1, any other M/E 2.
    eSysErrors SetMemoryFMEModuleEnableMode(tag_ePresetFMEEnables eEnable, unsigned char uiInstance, bool bMode);
    eSysErrors SetMemoryDVEModuleEnableMode(tag_ePresetDVEEnables eEnable, const std::string& misc, bool bMode);
    eSysErrors SetMemorySYSModuleEnableMode(tag_ePresetSYSEnables eEnable, const std::string& misc, bool bMode);
    eSysErrors SetMemoryENTERBtn(int iValue);
    eSysErrors SetMemoryNumSelected(int iMemNum);
    eSysErrors SetMemoryMode(tag_eMemoryStoreRecall eMode);
    // "BusTranslator" 0: the bus map changed.
    eSysErrors BusInputChanged(int iButton, bool bIsLeft);
    eSysErrors BusLinearKeyInputChanged(int iButton, bool bIsLeft);
    eSysErrors BusAuxOutputChanged(int iButton);
    eSysErrors BusAuxOutputToBeCleared(int iButton, eAuxBusOutputType eType, SlotNumber slot, ModuleType module,
                                       int iOutput);
    eSysErrors BusColorBGChanged(int iIndex);
    eSysErrors BusXPTInputNameChanged(XPTInput eInput, const std::string& name);
    eSysErrors BusAuxOutNameChanged(SlotNumber slot, ModuleType module, unsigned char uiOutput,
                                    const std::string& name, bool bIsPGM);
    eSysErrors BusAuxOutPvwNameChanged(SlotNumber slot, ModuleType module, unsigned char uiOutput,
                                       const std::string& name);
    eSysErrors BusStartStopChanges(bool bMode);
    // The bank's section ("HME" for the half bank, else "ME") with the panel
    // instance; key 0 writes the key-1 element, any other key the key-2 one.
    eSysErrors PVWBusLEDValue(ePanelType eType, int iInstance, eLEDValue eValue);
    eSysErrors KeyAlphaBusLEDValue(ePanelType eType, int iInstance, int iKey, eLEDValue eValue);
    eSysErrors KeyFillBusLEDValue(ePanelType eType, int iInstance, int iKey, eLEDValue eValue);
    eSysErrors KeyPVWPGMLEDValue(ePanelType eType, int iInstance, int iKey, bool bMode);
    eSysErrors SetBusShowAlphaFillMode(ePanelType eType, int iInstance, int iKey, bool bMode);
    eSysErrors BGArmModeNoUpdate(ePanelType eType, int iInstance, bool bMode);
    // A full bank gets both keys' arm states, the half bank its DSK's (k1).
    eSysErrors KeyAllArmMode(ePanelType eType, int iInstance, Mode eKey1, Mode eKey2);
    eSysErrors KeyArmMode(int iInstance, int iKey, Mode eMode);
    eSysErrors DSKArmMode(int iInstance, Mode eMode);
    eSysErrors DSKButtonEvent(eButtonState eState);
    eSysErrors SetHMEMapMode(XPTInput eInput, ModuleType module, bool bMode);
    // Which source the preview bus shows: its type, then the crosspoint
    // input, the matte (source and three values) or, for any other type, the
    // test pattern.
    eSysErrors PreviewShownSource(ePanelType eType, int iInstance, sFrameInputStruct sFrameInfo);
    // Directly in the top section.
    eSysErrors SetAUXOutMapMode(SlotNumber slot, ModuleType module, int iOutput, eAuxBusOutputType eType,
                                bool bMode);
    // An empty address adds no "FrameIP".
    eSysErrors FrameConnection(const char* szAddress, bool bConnected);
    // "CustomPanelTag" bus: the button to refresh.
    eSysErrors SendCustomPanelRefresh(CustomBusEnum::Values eBus, int iButton);
    // Every custom bus (13 sections): the map type and value to refresh.
    eSysErrors SendCustomPanelRefresh(CustomMapTypeEnum eType, int iValue);
    // A custom button's press; the all-transition and aux transition codes
    // run inside the main link's internal batch, so the commands the
    // handlers issue go out together: the handlers' failure, else the
    // result of closing the batch (-9999 when they issued nothing).
    eSysErrors SendCustomButton(CustomBusEnum::Values eBus, int iButton, CustomMapTypeEnum eType, int iValue,
                                eButtonState eState);
    // "ME" 0 (for eCustomME1Mode) or 1 (any other label) holding the label's
    // value, read by that M/E handler alone; no "ZRMCtrl" section.
    eSysErrors MECustomModeChanged(eDataLabel eLabel, Mode eValue);
    // The controller main object's lock-outs: -9999 without it; a label
    // other than the three lock-out labels does nothing. 0.
    eSysErrors PanelLockedOut(eDataLabel eLabel, bool bLocked);
    // The common body of the documents above: a fresh controller document,
    // its top section open while write adds to it, then processed.
    eSysErrors ProcessCtrlDocument(const std::function<void(DataStorage&)>& write);

    // Sends the set fields of a settings tree to the frame as one document
    // (with bSetPresetXMLType marked as a memory). With pXMLData the fields
    // are only added to the caller's document, which the caller sends; 0.
    // 0 and nothing sent when nothing is set; -9989 without the main link;
    // the creation error when the document cannot be made; else the send's
    // result.
    eSysErrors RecallEMEMLocal(FrameSettings sFrameData, bool bProcessInt, bool bSetPresetXMLType,
                               FrameXMLData* pXMLData);
    // Tells a bank which memory was loaded ("MemLoad"); another panel kind
    // gets an empty top section.
    eSysErrors RecallEMEMSection(ePanelType eType, int iPanelInstance, short iMemNum);
    // -9989 without the main link; otherwise the link's save.
    eSysErrors SaveEMEM(const char* szFile);
    // Under "Frame mutex": the frame's own save, every stored file of the
    // controller (the variant's set), the start-up memory
    // "CtrlMemStartup.txt" in the store folder through the safe save, then
    // the file-system flush. Every step runs; the result is 0 or the last
    // negative result of them.
    eSysErrors DoSysSaveAll();

    // For tests: whether a slot's change is pending, and the frame-top flags.
    bool SlotChangePending(SlotNumber slot) const;
    bool FrameTopPending() const
    {
        return m_bMEOrderSet || m_bMELockSet;
    }

private:
    // A controller document (ProcessCtrlDocument) with the bank's section and,
    // when iKey is not negative, its "Key" section holding what write adds;
    // eERR_OK and nothing built without a handler tree.
    eSysErrors ProcessBankDocument(ePanelType ePanel, int iPanelInstance, int iKey,
                                   const std::function<void(DataStorage&)>& write);
    // The keyer of a bank (the half bank's downstream key whatever the key);
    // null for another panel, bank or key.
    KeySettings* KeySettingsOf(ePanelType ePanel, int iPanelInstance, int iKeyInstance);

    // The work of the outermost FinishChunk, under the lock. FinishSlots
    // reports the changed slots, each after the bus translator's notice of
    // it; the notices are work of the chunk, run once the thread holds no
    // lock (never inside a link's exchange).
    void FinishSlots();
    void FinishGroups();
    void FinishFrameTop();
    // What SetFrameState posted, run with the lock released.
    void RunPostedStateWork();

    Mutex m_Mutex{"Frame mutex", false};
    FrameSettings m_Settings;
    FrameStatus m_Status;
    SystemCard m_SystemCard;
    MECard m_MECard;
    std::array<std::unique_ptr<NICard>, kNICards> m_pNICs;
    std::array<std::unique_ptr<UICard>, kUICards> m_pUICs;
    std::array<std::unique_ptr<UOCard>, kUOCards> m_pUOCs;
    std::array<std::unique_ptr<DVECard>, kDVECards> m_pDVECs;
    std::array<std::unique_ptr<NACard>, kNACards> m_pNACs;
    std::unique_ptr<MVCard> m_pMVCs;
    VideoFormat m_FrameVideoFormat;
    Buckets m_Buckets;
    std::array<std::unique_ptr<Widescreen>, kWidescreens> m_pWidescreen;
    std::unique_ptr<StillStoreMgr> m_pStillStoreMgr;

    std::atomic<bool> m_bIdle{true};
    std::array<bool, kSlots + 1> m_bSlotStatusChanged{};
    std::array<bool, kSlots + 1> m_bSlotModuleTypeChanged{};
    bool m_bMEOrderSet = false;
    bool m_bMELockSet = false;

    ModelLock m_ModelLock;
    std::atomic<int> m_iChunkDepth{0};

    // Posted by SetFrameState, taken once the outermost chunk has ended.
    struct PostedStateWork
    {
        bool bPending = false;
        FrameState eState = Frame_Init;
        bool bQuery = false;
    };
    std::mutex m_PostedLock;
    PostedStateWork m_Posted;

    // The intermediate output windows handed out to the model families.
    RectSettings m_DVEOWIN[kDVECards][2];
};

// Makes the frame object on the first call (also when several threads ask at
// once), installs it as the frame model and as the consoles' frame, and
// returns it.
Frame* StartFrameMgr();
// Leaves the frame object in place: threads stopped later may still use it.
void StopFrameMgr();
// Each null, with a warning, before StartFrameMgr.
Frame* GetFrame();
FrameSettings* GetFrameSettings();
FrameStatus* GetFrameStatus();
StillStoreMgr* GetStillStoreMgr();
