// One TCP connection to the frame. The controller keeps three: the main link
// (commands, settings, queries, keepalive, the deferred queue), the
// asynchronous link (status the frame sends by itself) and the fast link
// (T-bar position and live window updates, answered by a bare
// acknowledgement). Rules that belong to one link are keyed to its role, so
// every address and port is a setting.
//
// Threads. A link has no thread of its own: whoever calls it does the work
// (the main loop opens, polls and reopens it; panels, the menu and servers
// send through it). Its locks take their place in the process's lock order,
// frameobj/LockOrder.h. One exchange at a time: the exchange lock covers a
// command's write, its reply and the reply applied, and it owns the response
// parser. Each connection the link makes gets the next number; an exchange
// reads, flushes and closes only the connection it wrote to, so a reopen is
// never undone by an exchange begun before it, which ends with -5998 at its
// next read. A change an exchange applies reaches the observers after the
// exchange has released the link.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "ctrlmain/FrameCommBuilders.h"
#include "ctrlmain/FrameCommandTypes.h"
#include "ethernet/CEnetSocket.h"
#include "ctrlmain/GenericMutex.h"
#include "frameobj/FrameServices.h"
#include "frameobj/UIComm.h"
#include "ctrlmain/InputConfig.h"
#include "platform/Types.h"

class CmdParser;
class ParsedDocument;
class KeyFrameSettings;
class VideoFormatSettings;
enum eRecallMode : INT32;
class FrameXMLData;
class UserInterface;

enum class eFrameLinkRole
{
    Main,
    Async,
    Fast,
};

// Default address and ports of a frame.
constexpr UINT32 kDefaultFrameIPAddr = 0xC0A80004; // 192.168.0.4
constexpr UINT32 kDefaultFramePort = 9876;
constexpr UINT32 kDefaultFrameAsyncPort = 9877;
constexpr UINT32 kDefaultFrameFastPort = 9880;

// Where the three links connect. The address and the main and asynchronous
// ports come from the system variables; the fast port is kept here.
struct FrameLinkEndpoints
{
    UINT32 uiIPAddr = kDefaultFrameIPAddr;
    UINT32 uiPort = kDefaultFramePort;
    UINT32 uiAsyncPort = kDefaultFrameAsyncPort;
    UINT32 uiFastPort = kDefaultFrameFastPort;
};
FrameLinkEndpoints GetFrameLinkEndpoints();
void SetFrameFastPort(UINT32 uiPort);

// One receive channel (frameobj/UIComm.h): a parser that hands complete
// documents to the frame model, its buffer and its console object, owned by
// the link that built it.

// One deferred command.
struct CommRecord
{
    std::string m_TxQueue;             // the message, ended by "\r\n"
    bool m_bMustProcessResponse = false; // parse even a short reply
    bool m_bProcessInt = false;        // apply the sent document after success
    int m_iTimeOut = 0;                // response time-out, ms
};

// The deferred-command queue of one link: one queue of records, each
// appended, taken and emptied under the link's queue lock.
typedef struct tag_sCommQueue
{
    std::deque<CommRecord> m_Records;
} sCommQueue;

// Makes a link's socket, connected at once when it can be (EnetSocket's
// client constructor); tests hand the link an in-memory one.
using FrameLinkSocketFactory =
    std::function<std::unique_ptr<EnetSocket>(UINT32 uiIPAddr, UINT32 uiPort, const std::string& name)>;
// The link's own socket to the frame: asynchronous sending, the frame
// link's read limit, named after the link.
std::unique_ptr<EnetSocket> MakeFrameLinkSocket(UINT32 uiIPAddr, UINT32 uiPort, const std::string& name);

// A link is itself the frame's registry entry for it (FrameLinkIF).
class FrameComm : public FrameLinkIF
{
public:
    static constexpr int kParserSize = 642000;
    static constexpr int kRxBufferSize = 160500;
    // A reply chunk of at most this many bytes on the main link, outside the
    // full state query, may be a bare acknowledgement.
    static constexpr int kBareAckMaxBytes = 54;
    // Response time-outs in a row that close the link.
    static constexpr int kConsecutiveTimeoutLimit = 1;

    FrameComm(bool bQueryOnConnect, const char* name, eFrameLinkRole eRole);
    ~FrameComm() override;
    FrameComm(const FrameComm&) = delete;
    FrameComm& operator=(const FrameComm&) = delete;

    // --- connection ----------------------------------------------------------------
    eSysErrors InitData(UINT32 uiIPAddr, UINT32 uiPort);
    eSysErrors OpenNewSocket(UINT32 uiIPAddr, UINT32 uiPort);
    eSysErrors OpenSocket(bool bForce);
    eSysErrors CloseSocket();
    void ResetSocketAndCounters();
    void SetSocketOpenState(bool bOpen, bool bBroadcastChange);
    bool IsSocketOpen();
    eSysErrors TxData(const char* sBuffString, UINT32 iBuffSize);
    eSysErrors RxData(char* sBuffString, UINT32 iBuffSize, int* iNumRxBytes, UINT32 uiTimeoutMS);
    void StartShutdown();
    void Shutdown();
    bool GetIdleFlag() const { return m_bIdle.load(); }
    void ResetConnectionCheckCount() { m_uiCheckConnectionCount.store(0); }

    // --- commands --------------------------------------------------------------------
    eSysErrors ProcessData(FrameXMLData* pXMLData, bool bSendToFrame, bool bProcessInt, int iTimeout,
                           bool bMustProcessResponse);
    eSysErrors TxDataGetResponse(const char* sBuffString, UINT32 iBuffSize, int iTimeoutMS, bool bProcessInt,
                                 bool bMustProcessResponse);
    eSysErrors GetResponse(UINT32 uiTimeoutMS, bool bMustProcessResponse);
    eSysErrors SendXMLData(FrameXMLData* pXMLData, bool bProcessInt, int iTimeout) override;
    // Sends the deferred commands in order, each with its own flags and
    // time-out; stops at the first failure (which closes the link and so
    // empties the queue). The result of the last send, or 0.
    eSysErrors SendDeferredCommands();

    void StartNewXML();
    eSysErrors StopNewXML();
    // A command batch that its owner carries across calls without holding
    // the batch mutex between them: AttachNewXML opens a batch as
    // StartNewXML does, with that document (null: a new one);
    // DetachNewXML ends the calling thread's batch without sending it and
    // hands its document back (null when the thread has none open, or when
    // a nested stop already sent it).
    void AttachNewXML(std::unique_ptr<FrameXMLData> pBatch);
    std::unique_ptr<FrameXMLData> DetachNewXML();
    // The internal batch: opened and closed by one thread, which alone
    // writes into it; another thread neither waits for it nor sees it, and
    // opens one of its own. Nested, an inner stop sends what the batch
    // holds; the outer stop then sends nothing.
    void StartNewXMLInternal() override;
    eSysErrors StopNewXMLInternal(bool bProcessInt, int iTimeout) override;
    // Runs fn with the command batch the calling thread has open, or with
    // null: a batch belongs to the thread that opened it, another thread
    // never waits for it and builds a document of its own. A batch being
    // sent is not handed out.
    void WithCommandBatch(const std::function<void(FrameXMLData*)>& fn);
    void WithInternalBatch(const std::function<void(FrameXMLData*)>& fn);
    static bool InStopNewXML();
    static bool InStopNewXMLInternal();

    // --- command documents ------------------------------------------------------------------
    // Every control operation becomes one small document: "Frame"(0) with
    // "CmdType" first, then the target's sections, each reused when present.
    // A builder writes into the document its row chooses (eDocChoice) and
    // sends only a document of its own; a builder that fails writes nothing
    // into a shared document and sends nothing of its own.
    enum eFrameBusType
    {
        FRAME_BUS_PREVIEW = 0,
        FRAME_BUS_PROGRAM = 1,
        FRAME_BUS_KEY_ALPHA = 2,
        FRAME_BUS_KEY_FILL = 3,
        FRAME_BUS_AUX = 4,
    };

    // Selects or creates "Frame"(0) and sets its "CmdType"; leaves "Frame"(0)
    // selected. -9989 for a null document.
    eSysErrors CreateFrameCommand(eXMLDataType eXMLType, FrameXMLData* pXMLData);
    // Writes a source's values into the current section: "SrcType", then the
    // fields of that type. -9994 for an unknown type ("SrcType" is written).
    eSysErrors CreateSrcSettings(FrameXMLData* pXMLData, sFrameInputStruct sFrameInfo);
    // Writes the source object's own section with every value it has set.
    eSysErrors CreateSrcSettings(FrameXMLData* pXMLData, SrcSettings sSrcInfo);

    // "Frame"(0) > "MECard"(0) > the bank section ("HME", "FME" or "Aux");
    // -9994 for any other panel type, nothing written. In a query every
    // section gets "Query" 0 and "Recursive" 1. Close leaves all three.
    eSysErrors OpenMixerSettings(eXMLDataType eXMLType, ePanelType ePanel, int iPanelInstance,
                                 FrameXMLData* pXMLData);
    eSysErrors CloseMixerSettings(ePanelType ePanel, int iPanelInstance, FrameXMLData* pXMLData);
    // "ME"(0) below the bank section.
    eSysErrors OpenMixerMESettings(eXMLDataType eXMLType, ePanelType ePanel, int iPanelInstance,
                                   FrameXMLData* pXMLData);
    eSysErrors CloseMixerMESettings(ePanelType ePanel, int iPanelInstance, FrameXMLData* pXMLData);
    // "Key"(k) of a full bank; "DSK"(0) > "Key"(0) of the half mixer.
    eSysErrors OpenMixerKeySettings(eXMLDataType eXMLType, ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                    FrameXMLData* pXMLData);
    eSysErrors CloseMixerKeySettings(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                     FrameXMLData* pXMLData);

    // Runs write on the document the choice names and, when that is the
    // builder's own, sends it with the flags. An open batch is written only
    // under its lock. A failed write returns its error and sends nothing.
    eSysErrors BuildCommand(eDocChoice eChoice, FrameXMLData* pCaller, const sSendFlags& flags,
                            const CommandWriter& write);

    // Sources of a bank: the key section > "AlphaSrc"/"FillSrc"(0), "BG"(0) >
    // "PSTSrc"/"PGMSrc"(0), or the aux panel's "AuxSource"(0) ("PvwSrc"(0)
    // for an aux preview bucket). Caller's document; setting.
    eSysErrors HandleSetSourceMECard(ePanelType ePanel, int iPanelInstance, int iOutInstance,
                                     sFrameInputStruct sFrameInfo, eFrameBusType eBus, bool bSendToFrame,
                                     bool bProcessInt, FrameXMLData* pXMLData);
    eSysErrors HandleSetSourceMECard(ePanelType ePanel, int iPanelInstance, int iOutInstance, SrcSettings sSrcInfo,
                                     eFrameBusType eBus, bool bSendToFrame, bool bProcessInt,
                                     FrameXMLData* pXMLData);
    eSysErrors SetProgramSource(ePanelType ePanel, int iPanelInstance, sFrameInputStruct sFrameInfo) override;
    eSysErrors SetPreviewSource(ePanelType ePanel, int iPanelInstance, sFrameInputStruct sFrameInfo,
                                bool bSendToFrame) override;
    eSysErrors SetKeyAlphaSource(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                 sFrameInputStruct sFrameInfo) override;
    eSysErrors SetKeyFillSource(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                sFrameInputStruct sFrameInfo) override;
    eSysErrors SetKeyAlphaSource(ePanelType ePanel, int iPanelInstance, int iKeyInstance, SrcSettings sSrcInfo);
    eSysErrors SetKeyFillSource(ePanelType ePanel, int iPanelInstance, int iKeyInstance, SrcSettings sSrcInfo);
    eSysErrors HandleSetKeySourceMECard(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                        sFrameInputStruct sAlpha, sFrameInputStruct sFill, bool bSendToFrame,
                                        bool bProcessInt, FrameXMLData* pXMLData);
    eSysErrors SetKeyAlphaAndFillSource(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                        sFrameInputStruct sAlpha, sFrameInputStruct sFill) override;

    // Last buttons (-1: none, nothing done) and the background arm.
    eSysErrors SetPGMLastBtn(ePanelType ePanel, int iPanelInstance, int iBtn, FrameXMLData* pXMLData) override;
    eSysErrors SetPVWLastBtn(ePanelType ePanel, int iPanelInstance, int iBtn, FrameXMLData* pXMLData) override;
    eSysErrors SetKeyAlphaLastBtn(ePanelType ePanel, int iPanelInstance, int iKeyInstance, int iBtn,
                                  FrameXMLData* pXMLData) override;
    eSysErrors SetKeyFillLastBtn(ePanelType ePanel, int iPanelInstance, int iKeyInstance, int iBtn,
                                 FrameXMLData* pXMLData) override;
    eSysErrors BGArmMode(ePanelType ePanel, int iPanelInstance, Mode eMode, FrameXMLData* pXMLData) override;

    // Transitions, T-bar, cut and fade to black.
    eSysErrors SetTransType(ePanelType ePanel, int iPanelInstance, TransType eType) override;
    eSysErrors SetMETransCurve(ePanelType ePanel, int iPanelInstance, TransCurve eCurve) override;
    eSysErrors SetMETransTime(ePanelType ePanel, int iPanelInstance, UINT16 uiTime) override;
    eSysErrors SetMEWipeSettingINT(eDataLabel eLabel, ePanelType ePanel, int iPanelInstance, INT32 iValue) override;
    eSysErrors SetMEWipeSettingUINT(eDataLabel eLabel, ePanelType ePanel, int iPanelInstance, UINT16 uiValue) override;
    eSysErrors SetMEWipeEdgeColor(ePanelType ePanel, int iPanelInstance, UINT16 uiY, UINT16 uiCb, UINT16 uiCr) override;
    eSysErrors SetMEWipeCustomAspectRatio(ePanelType ePanel, int iPanelInstance, float fRatio);
    eSysErrors SetTBAR(ePanelType ePanel, int iPanelInstance, INT32 iPosition) override;
    eSysErrors SetATRN(ePanelType ePanel, int iPanelInstance) override;
    eSysErrors SetCUT(ePanelType ePanel, int iPanelInstance) override;
    eSysErrors SetFTBATRN(ePanelType ePanel, int iPanelInstance) override;
    eSysErrors SetFTBTransCurve(ePanelType ePanel, int iPanelInstance, TransCurve eCurve) override;
    eSysErrors SetFTBTransTime(ePanelType ePanel, int iPanelInstance, UINT16 uiTime) override;

    // Keyer settings and commands.
    eSysErrors SetKeySettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, ePanelType ePanel, int iPanelInstance,
                                  int iKeyInstance, INT32 iValue);
    eSysErrors SetKeyType(ePanelType ePanel, int iPanelInstance, int iKeyInstance, eKeyerType eType) override;
    eSysErrors SetKeyFill(ePanelType ePanel, int iPanelInstance, int iKeyInstance, KeyFillType eFill) override;
    eSysErrors SetKeyFillMatte(ePanelType ePanel, int iPanelInstance, int iKeyInstance, UINT16 uiY, UINT16 uiCb,
                               UINT16 uiCr);
    eSysErrors SetKeyPSTMode(ePanelType ePanel, int iPanelInstance, int iKeyInstance, bool bOn,
                             FrameXMLData* pXMLData) override;
#define FRAME_COMM_DECLARE_KEY_DOUBLE(name, label, choice)                                                         \
    eSysErrors name(ePanelType ePanel, int iPanelInstance, int iKeyInstance, float fValue) override;
    FRAME_KEY_DOUBLE_BUILDERS(FRAME_COMM_DECLARE_KEY_DOUBLE)
#undef FRAME_COMM_DECLARE_KEY_DOUBLE
#define FRAME_COMM_DECLARE_KEY_UINT16(name, label, choice)                                                         \
    eSysErrors name(ePanelType ePanel, int iPanelInstance, int iKeyInstance, UINT16 uiValue) override;
    FRAME_KEY_UINT16_BUILDERS(FRAME_COMM_DECLARE_KEY_UINT16)
#undef FRAME_COMM_DECLARE_KEY_UINT16
    eSysErrors SetKeyChromaCursorPos(ePanelType ePanel, int iPanelInstance, int iKeyInstance, UINT16 uiX,
                                     UINT16 uiY) override;
    eSysErrors SetKeyChromaColor(ePanelType ePanel, int iPanelInstance, int iKeyInstance) override;
    eSysErrors SetKeyChromaAutoHueMode(ePanelType ePanel, int iPanelInstance, int iKeyInstance, UINT16 uiMode) override;
    eSysErrors SetKeyCut(ePanelType ePanel, int iPanelInstance, int iKeyInstance) override;
    eSysErrors SetKeyMix(ePanelType ePanel, int iPanelInstance, int iKeyInstance) override;

    // Downstream key, clean feed and whole-mixer settings.
    eSysErrors SetExtDSKMode(UINT16 uiMode) override;
    eSysErrors SetDSKInputSettingVOID(eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eInput, bool bProcessInt) override;
    eSysErrors SetDSKInputSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eInput, INT32 iValue,
                                       bool bProcessInt) override;
    eSysErrors SetMECleanFeedOutput(ePanelType ePanel, int iPanelInstance, eCLNOut eOutput) override;
    eSysErrors SetMELockModeState(Mode eMode) override;
    eSysErrors SetMEOrderMode(bool bOrder) override;
    eSysErrors SetKeySwap(UINT8 uiME);

    // A source bucket ("Bkts"(0) > "SrcBkt"(0) > "Src"(b)); buckets above 74
    // give -9994 and write nothing. Caller's document, else its own.
    eSysErrors SetSourceBucket(UINT8 uiBucket, sFrameInputStruct sFrameInfo, bool bSendToFrame, bool bProcessInt,
                               FrameXMLData* pXMLData);

    // --- multiviewer ------------------------------------------------------------------------
    // Section pairs: open enters the section at the cursor, close leaves it;
    // -9989 for a null document. The card pair also enters and leaves
    // "Frame"(0) with the CmdType.
    eSysErrors OpenMVRCard(eXMLDataType eXMLType, int iCard, FrameXMLData* pXMLData);
    eSysErrors CloseMVRCard(int iCard, FrameXMLData* pXMLData);
#define FRAME_COMM_DECLARE_MVR_PAIR(open, close, label)                                                            \
    eSysErrors open(int iInstance, FrameXMLData* pXMLData);                                                        \
    eSysErrors close(int iInstance, FrameXMLData* pXMLData);
    FRAME_MVR_SECTION_PAIRS(FRAME_COMM_DECLARE_MVR_PAIR)
#undef FRAME_COMM_DECLARE_MVR_PAIR
    eSysErrors OpenMVR_UserUMDColor(int iWindow, int iInstance, FrameXMLData* pXMLData);
    eSysErrors CloseMVR_UserUMDColor(int iWindow, int iInstance, FrameXMLData* pXMLData);
    eSysErrors OpenMVR_UMDColor(int iWindow, int iInstance, FrameXMLData* pXMLData);
    eSysErrors CloseMVR_UMDColor(int iWindow, int iInstance, FrameXMLData* pXMLData);

    // Builders of multiviewer card 0. The layout resets the layout on the
    // frame and, only when the frame took the reset, applies the layout type
    // to the mirror; the result is the reset's error or the application's.
    eSysErrors SetMVRLayoutSetting(eXMLDataType eXMLType, int iLayout, UINT8 uiLayoutType);
    eSysErrors SetMVR_PIPModeSetting(eXMLDataType eXMLType, int iWindow, INT32 iMode);
    eSysErrors SetMVR_PIPSrcSetting(eXMLDataType eXMLType, const int* piWindows, int iCount,
                                    sFrameInputStruct sFrameInfo, FrameXMLData* pXMLData);
    eSysErrors SetMVR_PIPSrcSetting(eXMLDataType eXMLType, int iWindow, sFrameInputStruct sFrameInfo,
                                    FrameXMLData* pXMLData) override;
    eSysErrors SetMVR_PIPSrcSetting(eXMLDataType eXMLType, int iWindow, SrcSettings sSrcInfo);
    // A null text writes and sends nothing; an empty text sends "Title" as a flag.
    eSysErrors SetMVR_UMDTextSetting(eXMLDataType eXMLType, int iWindow, const char* szText, Mode eCustom,
                                     FrameXMLData* pXMLData) override;
    eSysErrors SetMVR_UMD_ActualBGColorSetting(eXMLDataType eXMLType, int iWindow, INT32 iColorType,
                                               FrameXMLData* pXMLData) override;
    eSysErrors SetMVR_UMD_UserBGColorSetting(eXMLDataType eXMLType, int iWindow, INT32 iColorType);
    eSysErrors SetMVR_BGColorSetting(eXMLDataType eXMLType, int iLayout, UINT16 uiY, UINT16 uiPb, UINT16 uiPr,
                                     INT32 iColorType);
    eSysErrors SetMVRBorderColorSetting(eXMLDataType eXMLType, int iInstance, UINT16 uiY, UINT16 uiPb, UINT16 uiPr,
                                        INT32 iColorType);
    eSysErrors SetMVR_WSMarkerColorSetting(eXMLDataType eXMLType, int iInstance, UINT16 uiY, UINT16 uiPb,
                                           UINT16 uiPr, INT32 iColorType);
    eSysErrors SetMVRClockValueSetting(eXMLDataType eXMLType, int iClock, INT32 iHour, INT32 iMinute,
                                       INT32 iSecond);
    eSysErrors SetMVRClockSourceSetting(eXMLDataType eXMLType, int iClock, INT32 iSource);
    eSysErrors SetMVRClockBGColorSetting(eXMLDataType eXMLType, int iClock, UINT16 uiY, UINT16 uiPb, UINT16 uiPr,
                                         INT32 iColorType);
    eSysErrors SetMVRClockFormatSetting(eXMLDataType eXMLType, int iClock, INT32 iFormat);
    eSysErrors SetMVRClockEnableAndPosSetting(eXMLDataType eXMLType, int iClock, INT32 iMode, INT32 iPosition);
    eSysErrors SetMVROutputFormatSetting(eXMLDataType eXMLType, INT32 iFormat);
    eSysErrors SetMVROutputDVISync(eXMLDataType eXMLType, INT32 iMode);

    // --- aux outputs and universal output channels -------------------------------------------
    // An aux output is a mixer aux bus ("MECard"(0) > "Aux"(n)), an output of
    // an aux output card ("NACard"(card) > "Aux"(n)) or a channel of a
    // universal output card ("UOCard"(card) > "UOChannel"(n)); the card is
    // its slot less 11. Section pairs: -9989 for a null document.
    eSysErrors OpenUOCChnlSetting(eXMLDataType eXMLType, int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData);
    eSysErrors CloseUOCChnlSetting(int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData);
    eSysErrors OpenUOCColorSetting(eXMLDataType eXMLType, int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData);
    eSysErrors CloseUOCColorSetting(int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData);
    eSysErrors OpenUOCSrcSetting(int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData);
    eSysErrors CloseUOCSrcSetting(int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData);
    eSysErrors OpenNACAUXSetting(eXMLDataType eXMLType, int iNACIndex, int iSrcIndex, FrameXMLData* pXMLData);
    eSysErrors CloseNACAUXSetting(int iNACIndex, int iSrcIndex, FrameXMLData* pXMLData);
    eSysErrors OpenNACSrcSetting(int iNACIndex, int iSrcIndex, FrameXMLData* pXMLData);
    eSysErrors CloseNACSrcSetting(int iNACIndex, int iSrcIndex, FrameXMLData* pXMLData);

    // Sources of an output card's output, in a document of their own.
    eSysErrors HandleSetSourceUOC(int iCardIndex, int iChnlIndex, sFrameInputStruct sFrameInfo, bool bSendToFrame,
                                  bool bProcessInt);
    eSysErrors HandleSetSourceUOC(int iCardIndex, int iChnlIndex, SrcSettings sSrcInfo, bool bSendToFrame,
                                  bool bProcessInt);
    eSysErrors HandleSetSourceNAC(int iCardIndex, int iOutIndex, sFrameInputStruct sFrameInfo, bool bSendToFrame,
                                  bool bProcessInt);
    eSysErrors HandleSetSourceNAC(int iCardIndex, int iOutIndex, SrcSettings sSrcInfo, bool bSendToFrame,
                                  bool bProcessInt);
    // Routes a source to an output; -9989 without the bus translator, -9990
    // for a module type without aux outputs.
    eSysErrors SetAUXSource(ModuleType eModule, SlotNumber eSlot, int iSrcOutputIndex, sFrameInputStruct sFrameInfo) override;
    // Routes a source to an aux number: to the source bucket that stands for
    // the output (into the caller's document when one is given), or to the
    // output itself, always sent and applied at once.
    eSysErrors SetAUXSource(int iAUXIndex, sFrameInputStruct sFrameInfo, bool bRouteToBucket, bool bSendToFrame,
                            bool bProcessInt, FrameXMLData* pXMLData) override;

    // Transitions, rate and mixer type of an output given by module type; an
    // unsupported module type writes and sends nothing and gives 0.
    eSysErrors SetAuxATRN_CUT(ModuleType eModule, int iCardIndex, int iOutIndex, eDataLabel eLabel, bool bSendToFrame,
                              bool bProcessInt, FrameXMLData* pXMLData);
    eSysErrors SetAuxOutTransRate(ModuleType eModule, int iCardIndex, int iOutIndex, UINT16 uiRate,
                                  bool bSendToFrame, bool bProcessInt, FrameXMLData* pXMLData);
    eSysErrors SetAuxOutMixerType(eDataLabel eLabel, ModuleType eModule, int iCardIndex, int iOutIndex,
                                  eAuxMixerType eValue);
    // By aux number: -9989 without the bus translator, -9990 for an aux
    // number that names no aux output. A button of -1 does nothing.
    eSysErrors SetAuxATRN_CUT(int iAUXIndex, eDataLabel eLabel, FrameXMLData* pXMLData) override;
    eSysErrors SetAUXLastBtn(int iAUXIndex, int iBtn, FrameXMLData* pXMLData) override;
    // Locks the source bucket that feeds an aux output: -9999 without the
    // bus translator, -9994 when no bucket feeds it; nothing sent then.
    eSysErrors SetAuxDestSrcLockMode(int iAuxIndex, Mode eMode);

    // Values, colour, gamma and video format of a universal output channel;
    // other module types write and send nothing and give 0.
    eSysErrors SetUOCChannelINT32(eXMLDataType eXMLType, eDataLabel eLabel, int iCardIndex, int iChnlIndex,
                                  INT32 iValue, FrameXMLData* pXMLData);
    eSysErrors SetOutVideoColor(eDataLabel eLabel, ModuleType eModule, int iCardIndex, int iChnlIndex, INT32 iValue,
                                FrameXMLData* pXMLData);
    eSysErrors SetOutVideoGamma(eDataLabel eLabel, ModuleType eModule, int iCardIndex, int iChnlIndex, double dValue,
                                FrameXMLData* pXMLData);
    eSysErrors SetUOCFormatGrouped(int iCardIndex, int iChnlIndex, const VideoFormatSettings& format,
                                   FrameXMLData* pXMLData);
    eSysErrors ResetUOCFormatGrouped(int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData);
    // With bSendReset the format goes out unapplied and the reset follows
    // (its result is returned); otherwise the format is applied.
    eSysErrors SetUOCFormat(int iCardIndex, int iChnlIndex, const VideoFormatSettings& format, bool bSendReset);
    // The reset, and after it (when asked) a query that reads the channel's
    // whole state back into the mirror.
    eSysErrors ResetUOCFormat(int iCardIndex, int iChnlIndex, bool bSendQuery);

    // --- inputs ---------------------------------------------------------------------------------------
    // The sections of an input: native "NICard"(c) > "NativeInput"(n) >
    // "Input"(0); universal "UICard"(c) > "UIChannel"(n) > the connector >
    // "UniversalInput"(0) > "Input"(0); the mixer "MECard"(0) > "HME"(0) >
    // "Input"(0). A refused translation is returned and nothing is opened.
    eSysErrors OpenInputSetting(eXMLDataType eXMLType, XPTInput eXPT, FrameXMLData* pXMLData);
    eSysErrors CloseInputSetting(XPTInput eXPT, FrameXMLData* pXMLData);
    eSysErrors OpenInputSetting(eXMLDataType eXMLType, ModuleType eModule, int iSlot, int iInput,
                                tag_eConnectorType eConn, FrameXMLData* pXMLData);
    eSysErrors CloseInputSetting(ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConn,
                                 FrameXMLData* pXMLData);
    eSysErrors OpenUniversalInputSetting(int iUICIndex, int iChnlIndex, eDataLabel eConnLabel, FrameXMLData* pXMLData,
                                         eXMLDataType eXMLType);
    eSysErrors CloseUniversalInputSetting(int iUICIndex, int iChnlIndex, eDataLabel eConnLabel,
                                          FrameXMLData* pXMLData);

    // Input builders: each sends a document of its own and never joins a
    // batch. A refused translation, a section that cannot be written or an
    // unknown value abandons the document and returns the error.
    eSysErrors SetInputSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eXPT, INT32 iValue,
                                    bool bProcessInt) override;
    eSysErrors SetInputSettingVOID(eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eXPT, bool bProcessInt) override;
    // An empty or blank text sends the sections without a value.
    eSysErrors SetInputSettingString(eDataLabel eLabel, XPTInput eXPT, const char* szText, bool bProcessInt);
    eSysErrors SetInputCardSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eXPT, INT32 iValue,
                                        bool bProcessInt) override;
    eSysErrors SetUICSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, ModuleType eModule, int iSlot, int iInput,
                                  tag_eConnectorType eConn, INT32 iValue);
    eSysErrors SetUICSettingString(eXMLDataType eXMLType, eDataLabel eLabel, ModuleType eModule, int iSlot,
                                   int iInput, tag_eConnectorType eConn, const char* szText);
    // The value goes out as a signed 16-bit number (its low 16 bits).
    eSysErrors SetUniversalInputSetting(eDataLabel eLabel, int iUICIndex, int iChnlIndex, eDataLabel eConnLabel,
                                        INT32 iValue);
    eSysErrors SetNICCardLevelBSupport(SlotNumber eSlot, bool bSupport) override;
    eSysErrors SetActiveConnector(ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConn);
    eSysErrors SetInputVideoColor(eDataLabel eLabel, ModuleType eModule, int iSlot, int iInput,
                                  tag_eConnectorType eConn, INT32 iValue);
    eSysErrors SetVideoGamma(eDataLabel eLabel, ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConn,
                             double dValue);
    // The format, applied unless bSendReset; with bSendReset the format's
    // reset follows. The result of the last document sent.
    eSysErrors SetUICFormat(int iUICIndex, int iChnlIndex, eDataLabel eConnLabel, const VideoFormatSettings& format,
                            bool bSendReset);
    // Save, recall or factory reset of an input; the factory reset, once
    // taken, is followed a second later by a query of the input's values.
    eSysErrors SetInputConfig(SaveRestoreEnum eAction, ModuleType eModule, int iSlot, int iInput,
                              tag_eConnectorType eConn);

    // --- DVE ---------------------------------------------------------------------------------
    // "Frame"(0) > "DVECard"(card) > "DVEChnl"(channel) > "DVEEfct"(0) >
    // "KyFrm"(keyframe) > "Brdr"(0) or "Shdw"(0). Each pair opens from the
    // top of the document; close leaves every section and ends above
    // "Frame"(0). -9989 for a null document.
    eSysErrors OpenDVEChnlSetting(int iCard, int iChannel, FrameXMLData* pXMLData, eXMLDataType eXMLType);
    eSysErrors CloseDVEChnlSetting(int iCard, int iChannel, FrameXMLData* pXMLData);
    eSysErrors OpenDVEEffectSetting(int iCard, int iChannel, FrameXMLData* pXMLData, eXMLDataType eXMLType);
    eSysErrors CloseDVEEffectSetting(int iCard, int iChannel, FrameXMLData* pXMLData);
    eSysErrors OpenDVEKeyFrameSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData,
                                      eXMLDataType eXMLType);
    eSysErrors CloseDVEKeyFrameSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData);
    eSysErrors OpenDVEKFBorderSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData,
                                      eXMLDataType eXMLType);
    eSysErrors CloseDVEKFBorderSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData);
    eSysErrors OpenDVEKFShadowSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData,
                                      eXMLDataType eXMLType);
    eSysErrors CloseDVEKFShadowSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData);

    // DVE builders. A key frame of -1 writes both key frames, 0 then 1, into
    // one document.
    eSysErrors SetDVEChnlSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                      INT32 iValue);
    eSysErrors SetDVEChnlName(int iCard, int iChannel, const char* szName);
    eSysErrors SetDVEModeAndARM(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel, INT32 iValue);
    eSysErrors SetDVEEffectSection(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel);
    eSysErrors SetDVEEffectSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                        INT32 iValue, FrameXMLData* pXMLData);
    eSysErrors SetDVEKeyFrameSetting(int iCard, int iChannel, int iKeyFrame, KeyFrameSettings sKeyFrame);
    eSysErrors SetDVEKeyFrameSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                          int iKeyFrame, INT32 iValue);
    eSysErrors SetDVEKeyFrameSettingDouble(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                           int iKeyFrame, double dValue);
    eSysErrors SetKeyFrameReset(int iCard, int iChannel, int iKeyFrame);
    eSysErrors SetDVEColorSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                       int iKeyFrame, INT32 iValue);
    eSysErrors SetDVEColorSettingDouble(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                        int iKeyFrame, double dValue);
    eSysErrors SetDVEBorderSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                        int iKeyFrame, INT32 iValue);
    eSysErrors SetDVEBorderSettingDouble(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                         int iKeyFrame, double dValue);
    eSysErrors SetDVEBorderColorSetting(eXMLDataType eXMLType, int iCard, int iChannel, int iKeyFrame, UINT16 uiY,
                                        UINT16 uiCb, UINT16 uiCr);
    eSysErrors SetDVEShadowSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                        int iKeyFrame, INT32 iValue);
    eSysErrors SetDVEShadowSettingDouble(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                         int iKeyFrame, double dValue);
    eSysErrors SetDVEShadowColorSetting(eXMLDataType eXMLType, int iCard, int iChannel, int iKeyFrame, UINT16 uiY,
                                        UINT16 uiCb, UINT16 uiCr);
    eSysErrors SetDVEShadowRect(eXMLDataType eXMLType, int iCard, int iChannel, int iKeyFrame, INT32 iHPos,
                                INT32 iVPos, INT32 iHSize, INT32 iVSize);
    eSysErrors SetDVESource(int iCard, int iChannel, sFrameInputStruct sFrameInfo, int iKeyFrame) override;
    eSysErrors SetDVESource(int iCard, int iChannel, SrcSettings sSrcInfo, int iKeyFrame);

    // --- frame level, buckets, widescreen, still store ---------------------------------------
    eSysErrors OpenWidescreenSettings(eXMLDataType eXMLType, UINT8 uiWall, FrameXMLData* pXMLData);
    eSysErrors CloseWidescreenSettings(UINT8 uiWall, FrameXMLData* pXMLData);
    eSysErrors OpenStillSettings(eXMLDataType eXMLType, eDataLabel eLabel, UINT8 uiInstance,
                                 FrameXMLData* pXMLData);
    eSysErrors CloseStillSettings(eDataLabel eLabel, UINT8 uiInstance, FrameXMLData* pXMLData);

    eSysErrors SetFrameOutputFormat(eFrameFormat eFormat);
    eSysErrors SetFrameOutputFormat(VideoFormatSettings sFormat);
    eSysErrors SetVidRefINT32(eXMLDataType eXMLType, eDataLabel eLabel, INT32 iValue);
    // Addresses and masks are four dotted parts of 0 to 255, a mask's ones
    // contiguous from the top; anything else gives -9994 and sends nothing.
    eSysErrors SetFrameStaticIP(const char* szAddress) override;
    eSysErrors SetFrameNetmask(const char* szNetmask) override;
    eSysErrors SetFrameStaticIPAndNetMask(const char* szAddress, const char* szNetmask);
    eSysErrors ApplyFrameStaticIPAndNetMask();
    // Eight outputs: true sets, false clears. Null: -9989.
    eSysErrors SetGPO(const bool* pbOutputs) override;
    // Twenty-four tally outputs. Null: -9989.
    eSysErrors SetTally(const eTallyMatchAction* peActions) override;
    eSysErrors ClearFrameLog();
    eSysErrors SetReset(UINT8 uiResetType);
    eSysErrors SetLinkInfo(UINT32 uiLinks);
    eSysErrors SetBlackLOS(Mode eMode);
    eSysErrors SetSourceBucket(SrcSettings sSrcInfo, bool bSendToFrame, bool bProcessInt, FrameXMLData* pXMLData) override;
    eSysErrors SetColorBGInfo(UINT8 uiBucket, UINT16 uiY, UINT16 uiCb, UINT16 uiCr);

    // Widescreen wall n; type 0 also resets the wall.
    eSysErrors SetWSType(UINT8 uiWall, UINT8 uiType);
    eSysErrors SetWSSourcePos(eDataLabel eLabel, UINT8 uiWall, INT16 iPosition);
    eSysErrors SetWSOverlap(eDataLabel eLabel, UINT8 uiWall, INT16 iOverlap);
    eSysErrors SetWSGamma(eDataLabel eLabel, UINT8 uiWall, double dGamma);
    eSysErrors SetWSFeatherMode(UINT8 uiWall, Mode eMode);
    eSysErrors SetWSAssignedOutputs(UINT8 uiWall, UINT8 uiScreen0, UINT8 uiScreen1, UINT8 uiScreen2,
                                    UINT8 uiScreen3, UINT8 uiScreen4, UINT8 uiScreen5);
    eSysErrors SetWSResetCMD(UINT8 uiWall);
    eSysErrors SetWSValuesToDefault(UINT8 uiWall);

    // Still store ("StillMgr"(0)). A capture with a name renames the store
    // once the frame took the capture.
    eSysErrors SetStillCaptureSource(sFrameInputStruct sFrameInfo, bool bUnused, bool bSendToFrame,
                                     bool bProcessInt);
    eSysErrors SetStillStoreDelete(UINT8 uiKind, UINT8 uiStore);
    eSysErrors SetStillBufferRecallMode(UINT8 uiBuffer, eRecallMode eMode);
    eSysErrors SetStillBufferSource(UINT8 uiBuffer, UINT16 uiSource);
    eSysErrors SetStillStoreName(UINT8 uiStore, const char* szName);
    eSysErrors SetStillStoreCapture(UINT8 uiStore, const char* szName);

    // --- output rasters, test patterns and live geometry ------------------------------------
    // One output, or every output of its kind with bAll, into the caller's
    // document (0, nothing sent) or one of the builder's own.
    eSysErrors SetMVRCardOutputRaster(UINT8 uiOutput, bool bRasterOn, bool bAll, FrameXMLData* pXMLData) override;
    eSysErrors SetMVRCardOutputTestPattern(UINT8 uiOutput, UINT16 uiPattern, bool bAll, FrameXMLData* pXMLData) override;
    eSysErrors SetUOCardOutputRaster(UINT8 uiCard, UINT8 uiOutput, bool bRasterOn, bool bAll,
                                     FrameXMLData* pXMLData) override;
    eSysErrors SetUOCardOutputTestPattern(UINT8 uiCard, UINT8 uiOutput, UINT16 uiPattern, bool bAll,
                                          FrameXMLData* pXMLData) override;
    eSysErrors SetNACardOutputRaster(UINT8 uiCard, UINT8 uiOutput, bool bRasterOn, bool bAll,
                                     FrameXMLData* pXMLData) override;
    eSysErrors SetNACardOutputTestPattern(UINT8 uiCard, UINT8 uiOutput, UINT16 uiPattern, bool bAll,
                                          FrameXMLData* pXMLData) override;
    eSysErrors SetMECardOutputRaster(tag_eME_TP eOutput, bool bRasterOn, bool bAll, FrameXMLData* pXMLData) override;
    eSysErrors SetMECardOutputTestPatterns(tag_eME_TP eOutput, UINT16 uiPattern, bool bAll,
                                           FrameXMLData* pXMLData) override;
    // The bank, instance and output element of one mixer output; values
    // outside 0 to 14 are logged and invalid.
    void OutputTPLoop(int iOutput, ePanelType* pePanel, int* piInstance, eDataLabel* peOutput, bool* pbValid,
                      bool* pbAux);
    // Live picture-in-picture geometry: the open command batch, else its own.
    eSysErrors UpdateUOCWindow(int iCard, int iChannel, const sPIPGeometry& sGeometry);
    eSysErrors UpdateDVEWindow(int iCard, int iChannel, int iKeyFrame, const sPIPGeometry& sGeometry);
    // An input's live mask: the connector section and "UniversalInput"(0)
    // below the translated channel, then the window; and a native input's
    // live crop rectangle. A refused translation is returned, nothing sent.
    eSysErrors UpdateUICMask(ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConn,
                             const sPIPGeometry& sGeometry);
    eSysErrors UpdateNICMask(ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConn, INT32 iHPos,
                             INT32 iVPos, INT32 iHSize, INT32 iVSize);

    // --- state query, keepalive and periodic service -----------------------------------------------
    // The full state query: commands for the main link wait in the queue
    // while it runs, and the whole reply is applied to the mirror. Marks the
    // initial query done whatever the result; the exchange's result.
    eSysErrors QueryState();
    // QueryState under the frame-link lock (when bLockMutex and the lock
    // exists).
    eSysErrors PerformQueryState(bool bLockMutex) override;
    // Whether the process's full state query is running.
    bool GetQueryStateInProgress() override;
    // Sends a query document directly (no queue, no idle check) or applies
    // it locally. Null: -9989; an empty document is discarded with 0.
    eSysErrors ProcessQueryData(FrameXMLData* pXMLData, bool bSendToFrame, bool bProcessInt, int iTimeout);
    // Asks for one key (or with -1 every key: two on a full bank, one on the
    // half mixer) and the background's two sources of a bank; the reply is
    // parsed into the mirror, the query itself is not applied. A key past
    // the bank's or a panel type without a bank: -9994, nothing sent.
    eSysErrors QueryKeyState(ePanelType ePanel, int iPanelInstance, int iKeyInstance, eXMLQueryType eQueryType,
                             bool bRecursive);
    // One pass of the main loop's service: the keepalive after more than
    // kKeepaliveIdlePasses idle passes, the deferred commands, and once the
    // frame reports its multiviewer clock unset, the clock from the local
    // time. The result of the pass's last exchange, 0 when none.
    eSysErrors ProcessUI();
    // Tells the touch-screen menu whether the product variant's set-up holds
    // (main link of that variant only). Always 0.
    eSysErrors CheckTessaroSetup() override;
    // A stored memory's document, sent or applied with the usual checks.
    eSysErrors TxEMEM(FrameXMLData* pXMLData, bool bSendToFrame, bool bProcessInt) override;
    // Asks the frame to save everything ("Save"). A file name is not
    // something the frame takes: -9998, nothing sent.
    eSysErrors SaveEMEM(const char* szFile) override;
    // Starts a code upgrade ("Install" with the file name, leading blanks
    // removed; none for an empty name). The reply is polled once: without an
    // immediate reply -9995, the link left open.
    eSysErrors UpgradeCode(std::string szFileName);

    static constexpr UINT32 kKeepaliveIdlePasses = 350;
    static constexpr UINT32 kClockCheckPass = 20;
    static constexpr int kKeepaliveTimeoutMS = 2000;
    // The local time of day for the multiviewer clock; false when the clock
    // cannot be read. Tests install their own (null restores the system's).
    using LocalTimeSource = std::function<bool(int* piHour, int* piMinute, int* piSecond)>;
    static void SetLocalTimeSource(LocalTimeSource source);

    // --- seams and state for the rest of the controller and for tests -------------------
    void SetSocketFactory(FrameLinkSocketFactory factory);
    // The number of the link's latest connection (1 for the first; 0 before
    // any). An exchange keeps to the connection it wrote to.
    UINT32 GetConnectionNumber() const { return m_uiConnection.load(); }
    const std::string& GetName() const { return m_name; }
    eFrameLinkRole GetRole() const { return m_eRole; }
    UINT32 GetFrameIPAddr() const { return m_uiFrameIPAddr.load(); }
    UINT32 GetFramePort() const { return m_uiFramePort.load(); }
    bool GetInitDone() const { return m_bInitDone.load(); }
    bool GetReportedOpenState() const { return m_bSocketOpenState.load(); }
    UINT32 GetCheckConnectionCount() const { return m_uiCheckConnectionCount.load(); }
    void IncCheckConnectionCount() { ++m_uiCheckConnectionCount; }
    size_t GetQueuedCount();
    const std::string& GetKeepaliveText() const { return m_szASyncString; }
    bool GetRestoreCalledOnce() const { return m_bRestoreCalledOnce; }

private:
    // Any connection: CloseConnection closes whatever is open now.
    static constexpr UINT32 kCurrentConnection = 0;

    bool IsStopped() const { return m_bStopAllComm.load(); }
    bool ReplyIsAcknowledgement(const char* pChunk, int iCount, bool bMustProcessResponse);
    bool ResponseParserHoldsBytes() const;
    eSysErrors FeedResponse(char* pChunk, int iCount, bool* pbComplete);
    // The reply on one connection; the exchange lock is held. A time-out
    // clears the response parser unless bKeepOnTimeout: a poll of the
    // asynchronous link keeps the start of a document whose rest is still
    // on its way, for the next poll.
    eSysErrors ReadReply(UINT32 uiConnection, UINT32 uiTimeoutMS, bool bMustProcessResponse,
                         bool bKeepOnTimeout = false);
    // One read of one connection: -5998 once another connection replaced it.
    eSysErrors ReadConnection(UINT32 uiConnection, char* pBuffer, UINT32 uiSize, int* piCount);
    // Closes one connection (none when a reopen replaced it), empties the
    // queue and reports the state; the socket's close result.
    eSysErrors CloseConnection(UINT32 uiConnection);
    // The socket mutex is held: a new connection is open.
    void NoteNewConnection();
    // Tells the rest of the controller whether the link is open now.
    void ReportConnectionState();
    void StoreReportedState(bool bOpen, bool bBroadcastChange);
    // Hands the text to the regular parser as the frame's own bytes would
    // be; pParsed, when given, holds its document parsed already.
    eSysErrors ApplyLocally(std::string_view text, ParsedDocument* pParsed = nullptr);
    void EmptyQueue();
    void RestoreBackupOnce();
    eSysErrors SendTakenBatch(std::unique_ptr<FrameXMLData> pBatch, bool bProcessInt, int iTimeout);

    std::atomic<UINT32> m_uiFrameIPAddr{0};
    std::atomic<UINT32> m_uiFramePort{0};
    std::atomic<UINT32> m_uiCheckConnectionCount{0};
    sUIComm sRegularComm;
    sUIComm sResponseComm;
    std::unique_ptr<EnetSocket> m_pSocket;
    // The latest connection's number and whether it is open; changed under
    // the socket mutex.
    std::atomic<UINT32> m_uiConnection{0};
    std::atomic<bool> m_bConnectionOpen{false};
    // The connection whose bytes the response parser holds (exchange lock).
    UINT32 m_uiParserConnection = 0;
    // The state last reported (changed under the report lock).
    std::atomic<bool> m_bSocketOpenState{false};
    std::atomic<bool> m_bForceSendOfSocketChange{false};
    bool m_bQueryOnConnect;
    std::atomic<bool> m_bInitDone{false};
    std::atomic<bool> m_bIdle{true};
    std::atomic<bool> m_bShowTimeoutMessage{false};
    std::atomic<bool> m_bStopAllComm{true};
    std::unique_ptr<FrameXMLData> m_pASyncTestXMLData;
    std::string m_szASyncString;
    // The link's locks, in frameobj/LockOrder.h's order: the command batch, the
    // exchange (one whole exchange and a direct read of a reply; the
    // response parser), the socket (m_pSocket and the connection number),
    // the queue, the apply lock (the regular parser) and the report lock.
    GenericMUTEX m_MutexXML;
    GenericMUTEX m_ExchangeMutex;
    GenericMUTEX m_SocketMutex;
    GenericMUTEX m_MutexQueue;
    GenericMUTEX m_ApplyMutex;
    GenericMUTEX m_ReportMutex;
    std::string m_name;
    sCommQueue m_sCommQueue;
    std::atomic<int> m_iConsecutiveRespTimeouts{0};
    bool m_bRestoreCalledOnce = false;
    bool m_bRestoreSuccess = false;
    FrameXMLData* m_pXMLData = nullptr;

    eFrameLinkRole m_eRole;
    FrameLinkSocketFactory m_socketFactory;
    // The fast link's reply so far (it is checked, never parsed).
    std::string m_sFastReply;
    // The last bytes of the main link's reply so far, where its result stands.
    std::string m_sReplyEnd;
};

// Whether a reply chunk opens a frame document that it does not complete:
// it holds "<Frame " without a later "</Frame>", or it ends with the first
// bytes of "<Frame ".
bool StartsIncompleteFrameDocument(const char* pChunk, size_t uiCount);
// Whether the chunk holds nothing but line ends, blanks and tabs.
bool IsOnlyWhiteSpace(const char* pChunk, int iCount);
// The result a reply carries for the command it answers, read from its first
// document: the frame's negative "Resp" (the root's last element), or -9999
// when the document holds the error report element "ErrorR"; otherwise 0 (a
// bare acknowledgement, or a "Resp" of 0 or more). A refused command is not
// applied to the mirror.
eSysErrors ReplyResult(std::string_view reply);
