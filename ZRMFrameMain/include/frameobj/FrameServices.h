// The services of the controller that the frame object calls but that are
// built above it (the frame links, the panel manager, the bus translator, the
// tally manager, the controller-side handler tree). Each is reached through
// one entry of a process-wide registry, as a small interface that holds only
// what the frame calls. An entry may be empty: the frame then skips the step
// that needs the service (or answers eERR_POINTER_INVALID where a forwarder
// has nothing to forward to). The subsystems install their objects at
// start-up; tests install recording fakes.
//
// The entries are atomics: a service may be installed while other threads
// already read the registry. The registry does not own what it holds.
#pragma once

#include <atomic>

#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "platform/Types.h"
#include "frameobj/FrameCommandTypes.h"
#include "elements/FrameInputStruct.h"
#include "frameobj/FrameTypes.h"
#include "root/FrameStatus.h"
#include "xml/DataLabels.h"
#include "xml/FrameDataStorage.h"
#include "xml/ModelEnums.h"

class DataStorage;
class FrameSettings;
class FrameXMLData;
class SrcSettings;
enum eKeyerType : INT32;

// --- control operations ---------------------------------------------------------
// The link builders the frame's control operations forward to unchanged, one
// row each: name, parameters, arguments. The frame's operation of the same
// name takes the same parameters (FrameControl.cpp).
#define FRAME_LINK_CONTROL_FORWARDERS(X)                                                                           \
    X(SetKeyFillLastBtn, (ePanelType ePanel, int iPanelInstance, int iKeyInstance, int iBtn, FrameXMLData* pXMLData), \
      (ePanel, iPanelInstance, iKeyInstance, iBtn, pXMLData))                                                      \
    X(SetKeyAlphaLastBtn,                                                                                          \
      (ePanelType ePanel, int iPanelInstance, int iKeyInstance, int iBtn, FrameXMLData* pXMLData),                 \
      (ePanel, iPanelInstance, iKeyInstance, iBtn, pXMLData))                                                      \
    X(SetPGMLastBtn, (ePanelType ePanel, int iPanelInstance, int iBtn, FrameXMLData* pXMLData),                    \
      (ePanel, iPanelInstance, iBtn, pXMLData))                                                                    \
    X(SetPVWLastBtn, (ePanelType ePanel, int iPanelInstance, int iBtn, FrameXMLData* pXMLData),                    \
      (ePanel, iPanelInstance, iBtn, pXMLData))                                                                    \
    X(SendXMLData, (FrameXMLData * pXMLData, bool bProcessInt, int iTimeout), (pXMLData, bProcessInt, iTimeout))   \
    X(SetMVR_UMD_ActualBGColorSetting,                                                                             \
      (eXMLDataType eXMLType, int iWindow, INT32 iColorType, FrameXMLData* pXMLData),                              \
      (eXMLType, iWindow, iColorType, pXMLData))                                                                   \
    X(SetMVR_UMDTextSetting, (eXMLDataType eXMLType, int iWindow, const char* szText, Mode eCustom,              \
                              FrameXMLData* pXMLData),                                                             \
      (eXMLType, iWindow, szText, eCustom, pXMLData))                                                              \
    X(SetMVR_PIPSrcSetting, (eXMLDataType eXMLType, int iWindow, sFrameInputStruct sFrameInfo, FrameXMLData* pXMLData), \
      (eXMLType, iWindow, sFrameInfo, pXMLData))                                                                   \
    X(SetDVESource, (int iCard, int iChannel, sFrameInputStruct sFrameInfo, int iKeyFrame),                        \
      (iCard, iChannel, sFrameInfo, iKeyFrame))                                                                    \
    X(SetFrameNetmask, (const char* szNetmask), (szNetmask))                                                       \
    X(SetFrameStaticIP, (const char* szAddress), (szAddress))                                                      \
    X(SetMVRCardOutputRaster, (UINT8 uiOutput, bool bRasterOn, bool bAll, FrameXMLData* pXMLData),                 \
      (uiOutput, bRasterOn, bAll, pXMLData))                                                                       \
    X(SetMVRCardOutputTestPattern, (UINT8 uiOutput, UINT16 uiPattern, bool bAll, FrameXMLData* pXMLData),          \
      (uiOutput, uiPattern, bAll, pXMLData))                                                                       \
    X(SetUOCardOutputRaster, (UINT8 uiCard, UINT8 uiOutput, bool bRasterOn, bool bAll, FrameXMLData* pXMLData),    \
      (uiCard, uiOutput, bRasterOn, bAll, pXMLData))                                                               \
    X(SetUOCardOutputTestPattern,                                                                                  \
      (UINT8 uiCard, UINT8 uiOutput, UINT16 uiPattern, bool bAll, FrameXMLData* pXMLData),                         \
      (uiCard, uiOutput, uiPattern, bAll, pXMLData))                                                               \
    X(SetNACardOutputRaster, (UINT8 uiCard, UINT8 uiOutput, bool bRasterOn, bool bAll, FrameXMLData* pXMLData),    \
      (uiCard, uiOutput, bRasterOn, bAll, pXMLData))                                                               \
    X(SetNACardOutputTestPattern,                                                                                  \
      (UINT8 uiCard, UINT8 uiOutput, UINT16 uiPattern, bool bAll, FrameXMLData* pXMLData),                         \
      (uiCard, uiOutput, uiPattern, bAll, pXMLData))                                                               \
    X(SetMECardOutputRaster, (tag_eME_TP eOutput, bool bRasterOn, bool bAll, FrameXMLData* pXMLData),              \
      (eOutput, bRasterOn, bAll, pXMLData))                                                                        \
    X(SetKeyMix, (ePanelType ePanel, int iPanelInstance, int iKeyInstance), (ePanel, iPanelInstance, iKeyInstance)) \
    X(SetKeyCut, (ePanelType ePanel, int iPanelInstance, int iKeyInstance), (ePanel, iPanelInstance, iKeyInstance)) \
    X(SetFTBTransCurve, (ePanelType ePanel, int iPanelInstance, TransCurve eCurve), (ePanel, iPanelInstance, eCurve)) \
    X(SetFTBTransTime, (ePanelType ePanel, int iPanelInstance, UINT16 uiTime), (ePanel, iPanelInstance, uiTime))   \
    X(SetFTBATRN, (ePanelType ePanel, int iPanelInstance), (ePanel, iPanelInstance))                               \
    X(SetGPO, (const bool* pbOutputs), (pbOutputs))                                                                \
    X(SetTally, (const eTallyMatchAction* peActions), (peActions))                                                 \
    X(SetMECleanFeedOutput, (ePanelType ePanel, int iPanelInstance, eCLNOut eOutput),                              \
      (ePanel, iPanelInstance, eOutput))                                                                           \
    X(SetMEWipeSettingINT, (eDataLabel eLabel, ePanelType ePanel, int iPanelInstance, INT32 iValue),               \
      (eLabel, ePanel, iPanelInstance, iValue))                                                                    \
    X(SetMEWipeSettingUINT, (eDataLabel eLabel, ePanelType ePanel, int iPanelInstance, UINT16 uiValue),            \
      (eLabel, ePanel, iPanelInstance, uiValue))                                                                   \
    X(SetMETransCurve, (ePanelType ePanel, int iPanelInstance, TransCurve eCurve), (ePanel, iPanelInstance, eCurve)) \
    X(SetMETransTime, (ePanelType ePanel, int iPanelInstance, UINT16 uiTime), (ePanel, iPanelInstance, uiTime))    \
    X(SetTransType, (ePanelType ePanel, int iPanelInstance, TransType eType), (ePanel, iPanelInstance, eType))      \
    X(SetATRN, (ePanelType ePanel, int iPanelInstance), (ePanel, iPanelInstance))                                  \
    X(SetCUT, (ePanelType ePanel, int iPanelInstance), (ePanel, iPanelInstance))                                   \
    X(SetNICCardLevelBSupport, (SlotNumber eSlot, bool bSupport), (eSlot, bSupport))                               \
    X(SetAuxATRN_CUT, (int iAUXIndex, eDataLabel eLabel, FrameXMLData* pXMLData), (iAUXIndex, eLabel, pXMLData))    \
    X(SetAUXLastBtn, (int iAUXIndex, int iBtn, FrameXMLData* pXMLData), (iAUXIndex, iBtn, pXMLData))               \
    X(SetAUXSource, (ModuleType eModule, SlotNumber eSlot, int iSrcOutputIndex, sFrameInputStruct sFrameInfo),     \
      (eModule, eSlot, iSrcOutputIndex, sFrameInfo))                                                               \
    X(SetExtDSKMode, (UINT16 uiMode), (uiMode))                                                                    \
    X(SetKeyChromaCursorPos, (ePanelType ePanel, int iPanelInstance, int iKeyInstance, UINT16 uiX, UINT16 uiY),    \
      (ePanel, iPanelInstance, iKeyInstance, uiX, uiY))                                                            \
    X(SetKeyChromaColor, (ePanelType ePanel, int iPanelInstance, int iKeyInstance),                                \
      (ePanel, iPanelInstance, iKeyInstance))                                                                      \
    FRAME_LINK_KEY_VALUE_ROW(X, float, SetKeyChromaSat)                                                            \
    FRAME_LINK_KEY_VALUE_ROW(X, float, SetKeyChromaLuma)                                                           \
    FRAME_LINK_KEY_VALUE_ROW(X, float, SetKeyHighlightSuppression)                                                 \
    FRAME_LINK_KEY_VALUE_ROW(X, float, SetKeyShadowSuppression)                                                    \
    FRAME_LINK_KEY_VALUE_ROW(X, float, SetKeySpillSuppression)                                                     \
    FRAME_LINK_KEY_VALUE_ROW(X, float, SetKeySatClip)                                                              \
    FRAME_LINK_KEY_VALUE_ROW(X, float, SetKeyChromaOpacity)                                                        \
    FRAME_LINK_KEY_VALUE_ROW(X, float, SetKeyOpacity)                                                              \
    FRAME_LINK_KEY_VALUE_ROW(X, float, SetKeyGain)                                                                 \
    FRAME_LINK_KEY_VALUE_ROW(X, float, SetKeyClip)                                                                 \
    FRAME_LINK_KEY_VALUE_ROW(X, UINT16, SetKeySatGain)                                                             \
    FRAME_LINK_KEY_VALUE_ROW(X, UINT16, SetKeyChromaClip)                                                          \
    FRAME_LINK_KEY_VALUE_ROW(X, UINT16, SetKeyChromaRamp)                                                          \
    FRAME_LINK_KEY_VALUE_ROW(X, UINT16, SetKeyChromaHue)                                                           \
    FRAME_LINK_KEY_VALUE_ROW(X, UINT16, SetKeyChromaAutoHueMode)                                                   \
    X(SetKeyAlphaAndFillSource,                                                                                    \
      (ePanelType ePanel, int iPanelInstance, int iKeyInstance, sFrameInputStruct sAlpha, sFrameInputStruct sFill), \
      (ePanel, iPanelInstance, iKeyInstance, sAlpha, sFill))                                                       \
    X(SetKeyFillSource, (ePanelType ePanel, int iPanelInstance, int iKeyInstance, sFrameInputStruct sFrameInfo),   \
      (ePanel, iPanelInstance, iKeyInstance, sFrameInfo))                                                          \
    X(SetKeyAlphaSource, (ePanelType ePanel, int iPanelInstance, int iKeyInstance, sFrameInputStruct sFrameInfo),  \
      (ePanel, iPanelInstance, iKeyInstance, sFrameInfo))

// Keyer values of one type: one row per name, value last.
#define FRAME_LINK_KEY_VALUE_ROW(X, type, name)                                                                    \
    X(name, (ePanelType ePanel, int iPanelInstance, int iKeyInstance, type value),                                 \
      (ePanel, iPanelInstance, iKeyInstance, value))

// The link builders that the frame's control operations with rules of their
// own call: name, parameters, arguments.
#define FRAME_LINK_CONTROL_BUILDERS(X)                                                                             \
    X(SetProgramSource, (ePanelType ePanel, int iPanelInstance, sFrameInputStruct sFrameInfo),                     \
      (ePanel, iPanelInstance, sFrameInfo))                                                                        \
    X(SetPreviewSource, (ePanelType ePanel, int iPanelInstance, sFrameInputStruct sFrameInfo, bool bSendToFrame),  \
      (ePanel, iPanelInstance, sFrameInfo, bSendToFrame))                                                          \
    X(SetTBAR, (ePanelType ePanel, int iPanelInstance, INT32 iPosition), (ePanel, iPanelInstance, iPosition))      \
    X(SetMECardOutputTestPatterns, (tag_eME_TP eOutput, UINT16 uiPattern, bool bAll, FrameXMLData* pXMLData),      \
      (eOutput, uiPattern, bAll, pXMLData))                                                                        \
    X(SetKeyPSTMode, (ePanelType ePanel, int iPanelInstance, int iKeyInstance, bool bOn, FrameXMLData* pXMLData),  \
      (ePanel, iPanelInstance, iKeyInstance, bOn, pXMLData))                                                       \
    X(SetDSKInputSettingINT32,                                                                                     \
      (eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eInput, INT32 iValue, bool bProcessInt),                 \
      (eXMLType, eLabel, eInput, iValue, bProcessInt))                                                             \
    X(SetInputSettingINT32, (eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eInput, INT32 iValue, bool bProcessInt), \
      (eXMLType, eLabel, eInput, iValue, bProcessInt))                                                             \
    X(SetInputCardSettingINT32,                                                                                    \
      (eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eInput, INT32 iValue, bool bProcessInt),                 \
      (eXMLType, eLabel, eInput, iValue, bProcessInt))                                                             \
    X(SetDSKInputSettingVOID, (eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eInput, bool bProcessInt),       \
      (eXMLType, eLabel, eInput, bProcessInt))                                                                     \
    X(SetInputSettingVOID, (eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eInput, bool bProcessInt),          \
      (eXMLType, eLabel, eInput, bProcessInt))                                                                     \
    X(SetSourceBucket, (SrcSettings sSrcInfo, bool bSendToFrame, bool bProcessInt, FrameXMLData* pXMLData),        \
      (sSrcInfo, bSendToFrame, bProcessInt, pXMLData))                                                             \
    X(SetMEWipeEdgeColor, (ePanelType ePanel, int iPanelInstance, UINT16 uiY, UINT16 uiCb, UINT16 uiCr),           \
      (ePanel, iPanelInstance, uiY, uiCb, uiCr))                                                                   \
    X(SetKeyFill, (ePanelType ePanel, int iPanelInstance, int iKeyInstance, KeyFillType eFill),                    \
      (ePanel, iPanelInstance, iKeyInstance, eFill))                                                               \
    X(SetKeyType, (ePanelType ePanel, int iPanelInstance, int iKeyInstance, eKeyerType eType),                     \
      (ePanel, iPanelInstance, iKeyInstance, eType))                                                               \
    X(BGArmMode, (ePanelType ePanel, int iPanelInstance, Mode eMode, FrameXMLData* pXMLData),                      \
      (ePanel, iPanelInstance, eMode, pXMLData))                                                                   \
    X(SetAUXSource,                                                                                                \
      (int iAUXIndex, sFrameInputStruct sFrameInfo, bool bRouteToBucket, bool bSendToFrame, bool bProcessInt,      \
       FrameXMLData* pXMLData),                                                                                    \
      (iAUXIndex, sFrameInfo, bRouteToBucket, bSendToFrame, bProcessInt, pXMLData))                                \
    X(SetMELockModeState, (Mode eMode), (eMode))                                                                   \
    X(SetMEOrderMode, (bool bOrder), (bOrder))

// A frame link (the main link on port 9876, the fast link on 9880).
class FrameLinkIF
{
public:
    virtual ~FrameLinkIF() = default;
    // A full state query is running; its reply is applied to the mirror.
    virtual bool GetQueryStateInProgress() = 0;
    // Queries the frame's whole state and applies the reply.
    virtual eSysErrors PerformQueryState(bool bUseMutex) = 0;
    // Tells the touch-screen menu whether the product variant's set-up holds.
    virtual eSysErrors CheckTessaroSetup() = 0;

    // --- control operations: the builders of the same name and arguments.
#define FRAME_LINK_PURE(name, params, args) virtual eSysErrors name params = 0;
    FRAME_LINK_CONTROL_FORWARDERS(FRAME_LINK_PURE)
    FRAME_LINK_CONTROL_BUILDERS(FRAME_LINK_PURE)
#undef FRAME_LINK_PURE
    // --- notifications and memories ---
    // Opens the link's internal batch (holding its internal batch lock);
    // commands given meanwhile join it.
    virtual void StartNewXMLInternal() = 0;
    // Sends the internal batch and releases the lock.
    virtual eSysErrors StopNewXMLInternal(bool bProcessInt, int iTimeout) = 0;
    // Sends a prepared memory document (applied to the mirror once taken
    // when bProcessInt).
    virtual eSysErrors TxEMEM(FrameXMLData* pXMLData, bool bSendToFrame, bool bProcessInt) = 0;
    // Null: asks the frame to save its settings.
    virtual eSysErrors SaveEMEM(const char* szFile) = 0;
};

// The hardware panel manager.
class HWPanelIF
{
public:
    virtual ~HWPanelIF() = default;
    // Sets or clears the system (bIsByUser false) or the user panel lock.
    virtual eSysErrors SetPanelLockMode(int iWhat, bool bLock, bool bIsByUser) = 0;
    // The frame link's socket state changed: connected or lost.
    virtual void FrameConnection(bool bConnected) = 0;
};

// The bus translator: which module sits in each slot.
class BusTranslatorIF
{
public:
    virtual ~BusTranslatorIF() = default;
    virtual eSysErrors SetSlotCardType(SlotNumber slot, ModuleType type, SlotState state) = 0;

    // --- control operations
    // The source bucket of pSettings that feeds aux button iAux, and its
    // number; null when none does.
    virtual SrcSettings* GetSrcBucketSettingPointer(int iAux, FrameSettings* pSettings, int* piBucket) = 0;
    // Where aux button iAux goes: its module, slot, output index and whether
    // it is the output's preview side. Out of range: -9994 with slot 0 and
    // Unknown_Module.
    virtual eSysErrors GetAuxOutInfo(int iAux, ModuleType* peModule, SlotNumber* peSlot, int* piOutput,
                                     bool* pbPreview) = 0;
};

// The tally manager.
class TallyMgrIF
{
public:
    virtual ~TallyMgrIF() = default;
    // Recomputes the tally outputs and sends those that changed; 0, or
    // negative when the panel's bus view could not be read.
    virtual int UpdateAllTallyPins(bool bForce) = 0;
};

// The controller-side handler tree: applies a controller-settings document
// and raises its events.
class CtrlTreeIF
{
public:
    virtual ~CtrlTreeIF() = default;
    virtual eSysErrors ProcessXML(DataStorage* pData) = 0;
    // The same document read by one M/E handler alone (0 or 1).
    virtual eSysErrors ProcessMEXML(int iME, DataStorage* pData) = 0;
};

// The controller's main object: the panel lock-outs.
class CtrlMainIF
{
public:
    virtual ~CtrlMainIF() = default;
    virtual eSysErrors SetMELockedOut(int iME, bool bLocked) = 0;
    virtual eSysErrors SetPGMLockedOut(bool bLocked) = 0;
};

// The stores that the save of everything writes, in the order it writes them.
enum class eSavedStore : int
{
    BusTranslator = 0,
    SystemVars,
    ShotBox,
    Tally,
    CustomMap,
    RemotePanel,
    AllTrans,
    AuxUserDefined,
    Count,
};

// One stored file of the controller.
class SavedStoreIF
{
public:
    virtual ~SavedStoreIF() = default;
    // Writes the store's file; 0 or the negative error.
    virtual int Save() = 0;
};

// The memory manager's part of the save of everything.
class StartupMemoryIF
{
public:
    virtual ~StartupMemoryIF() = default;
    // Writes into pDoc a memory of the current controller state in which only
    // the preview sources of the half bank and of both M/Es are marked.
    virtual eSysErrors BuildStartupMemory(FrameXMLData* pDoc) = 0;
};

// Flushes the file systems after the save of everything.
class FileSyncIF
{
public:
    virtual ~FileSyncIF() = default;
    virtual void Sync() = 0;
};

// --- control operations
// The controller core's questions about keyers and the M/E copy.
class CtrlCoreIF
{
public:
    virtual ~CtrlCoreIF() = default;
    // The source a key input really shows: a DVE channel's return stands for
    // that channel's key frame uiKeyFrame; any other source is itself. Null
    // for a null source or tree.
    virtual SrcSettings* GetActualKeySourcePointerForPreset(SrcSettings* pSrc, UINT8 uiKeyFrame,
                                                            FrameSettings* pSettings) = 0;
    // Whether the key's alpha (cCutOrFill 0) or fill (1) passes through a DVE
    // channel; when it does *pbFound, the card, the channel and the keyer's
    // DVE mode are set, otherwise *pbFound is false and the mode off.
    virtual void IsKeyAssignedToDVE(BankEnum eBank, signed char cKey, signed char cCutOrFill, FrameSettings* pSettings,
                                    bool* pbFound, signed char* pcCard, signed char* pcChannel, Mode* peDVEMode,
                                    bool bConsiderFillType) = 0;
    // Writes M/E 1's transition and keyer settings (key sources left out) as
    // M/E 2's into the document, as a preset that is not sent.
    virtual eSysErrors SyncME1ToME2Settings(FrameSettings* pSettings, FrameXMLData* pXMLData) = 0;
};

class FrameServices
{
public:
    FrameLinkIF* GetFrameComm() const { return m_pFrameComm.load(); }
    FrameLinkIF* GetFastFrameComm() const { return m_pFastFrameComm.load(); }
    HWPanelIF* GetHWPanel() const { return m_pHWPanel.load(); }
    BusTranslatorIF* GetBusTranslator() const { return m_pBusTranslator.load(); }
    TallyMgrIF* GetTallyMgr() const { return m_pTallyMgr.load(); }
    CtrlTreeIF* GetCtrl() const { return m_pCtrl.load(); }
    CtrlCoreIF* GetCtrlCore() const { return m_pCtrlCore.load(); }
    CtrlMainIF* GetCtrlMainMgr() const { return m_pCtrlMain.load(); }
    // Null for a store outside the table.
    SavedStoreIF* GetSavedStore(eSavedStore which) const;
    StartupMemoryIF* GetStartupMemory() const { return m_pStartupMemory.load(); }
    FileSyncIF* GetFileSync() const { return m_pFileSync.load(); }

    // Each installs (null empties) its entry.
    void SetFrameComm(FrameLinkIF* p) { m_pFrameComm = p; }
    void SetFastFrameComm(FrameLinkIF* p) { m_pFastFrameComm = p; }
    void SetHWPanel(HWPanelIF* p) { m_pHWPanel = p; }
    void SetBusTranslator(BusTranslatorIF* p) { m_pBusTranslator = p; }
    void SetTallyMgr(TallyMgrIF* p) { m_pTallyMgr = p; }
    void SetCtrl(CtrlTreeIF* p) { m_pCtrl = p; }
    void SetCtrlCore(CtrlCoreIF* p) { m_pCtrlCore = p; }
    void SetCtrlMainMgr(CtrlMainIF* p) { m_pCtrlMain = p; }
    // A store outside the table is ignored.
    void SetSavedStore(eSavedStore which, SavedStoreIF* p);
    void SetStartupMemory(StartupMemoryIF* p) { m_pStartupMemory = p; }
    void SetFileSync(FileSyncIF* p) { m_pFileSync = p; }
    // Every entry empty.
    void Clear();

private:
    std::atomic<FrameLinkIF*> m_pFrameComm{nullptr};
    std::atomic<FrameLinkIF*> m_pFastFrameComm{nullptr};
    std::atomic<HWPanelIF*> m_pHWPanel{nullptr};
    std::atomic<BusTranslatorIF*> m_pBusTranslator{nullptr};
    std::atomic<TallyMgrIF*> m_pTallyMgr{nullptr};
    std::atomic<CtrlTreeIF*> m_pCtrl{nullptr};
    std::atomic<CtrlCoreIF*> m_pCtrlCore{nullptr};
    std::atomic<CtrlMainIF*> m_pCtrlMain{nullptr};
    std::atomic<SavedStoreIF*> m_pSavedStores[static_cast<int>(eSavedStore::Count)]{};
    std::atomic<StartupMemoryIF*> m_pStartupMemory{nullptr};
    std::atomic<FileSyncIF*> m_pFileSync{nullptr};
};

// The one registry of the process, every entry empty at start.
FrameServices& GetFrameServices();
