// What the mix-effect bank and the half mixer share: reading an event's
// payload, the subjects both register with, a key side's DVE output, the
// key source send with its DVE substitution, and the debug dumps' fields.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Interface/ButtonTypes.h"
#include "Interface/PanelTypes.h"
#include "Utilities/xstdlib.h" // eMode
#include "base/SysErrors.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/EventFields.h"
#include "frameobj/OnTheirWay.h"
#include "elements/CtrlElements.h"
#include "elements/ElementTypes.h"
#include "frameobj/FrameListenerEvent.h"
#include "frameobj/Key.h" // eKeyerType
#include "platform/GenericMutex.h"

class BGSettings;
class BusTranslator;
class Frame;
class FrameObserverInterface;
class MESettings;
class FrameSubjectInterface;
class KeySettings;

// The types a bank's operations share.
struct BankTypes
{
    enum eBusSrcType : INT32
    {
        PROGRAM_SRC = 0,
        PREVIEW_SRC = 1,
        KEY_ALPHA_SRC = 2,
        KEY_FILL_SRC = 3,
    };
    enum eCustomPanelEventType : INT32
    {
        CUST_BTN_NOT_ASSIGNED = 0,
        CUST_BTN_FREEZE = 1,
        CUST_BTN_UN_FREEZE = 2,
    };
};

// The most numbers an event payload carries (KEY_SOURCE_ALL).
constexpr int kMaxEventFields = 19;

// The payload's leading decimal numbers, at most kMaxEventFields, into v
// (which holds that many); how many were read.
inline int ReadEventFields(const char* sz, int* v) { return ReadEventFields(sz, v, kMaxEventFields); }
// FRAME_CONNECTED's "address flag": the address is skipped (however long),
// the flag read after it. False when the payload holds no flag.
bool ReadConnectedFlag(const char* sz, int* piConnected);

// SOURCE_ALL's source (v[4] type, crosspoint, Y, Cb, Cr, test pattern,
// matte source, v[12] bucket) into the row; false (nothing copied) when the
// row's selection already is that source.
bool TakeSourceReport(const int* v, BusStateBaseVirtual* pBus);
// The row's selection becomes the local black matte a preview row shows
// before it has a button (matte source -1, Y 4096, Cb and Cr 32769).
void ShowLocalBlack(BusStateBaseVirtual* pBus);
// KEY_SOURCE_ALL's alpha (v[3] to v[9], v[17]) and fill (v[10] to v[16],
// v[18]) sources into a key's two rows; false (nothing copied) when both raw
// selections already are those sources. *pbAlphaChanged: the alpha differed.
bool TakeKeySourceReport(const int* v, BusStateBaseVirtual* pAlpha, BusStateBaseVirtual* pFill, bool* pbAlphaChanged);

// KEY_MATTE ("type instance key Y Cb Cr") or, bWithFill, KEY_FILL_AND_MATTE
// ("type instance key fill Y Cb Cr") into a key's stored fill type (only 0 to
// 3) and matte; false (nothing stored) when they are what is stored.
bool TakeKeyMatteReport(const int* v, bool bWithFill, KeyFillType* peFill, UINT16* puiY, UINT16* puiCb,
                        UINT16* puiCr);
// MIXER_BG_SRC_XPT, MIXER_BG_SRC_TP ("type instance value") and
// MIXER_BG_SRC_MATTE_YCBCR ("type instance Y Cb Cr matte-source") into the
// preview row's selection; any other event changes nothing.
void TakeBackgroundReport(eFrameListenerEvent eEvent, const int* v, BusStateBaseVirtual* pPreview);
// The frame's preview a change of the background arm asks for: armed, the
// element of the preview row's lit button (the lit-button or bus-map read's
// error without one); unarmed, the programme row's raw selection.
tag_eSysErrors PreviewOnArmChange(bool bArmed, BusStateBaseVirtual* pPreview, BusStateBaseVirtual* pProgramme,
                                  BusTranslator* pTranslator, CtrlBusElement* pSource);
// A key's preset mode on an arm change: arming a key that is on both or
// neither of programme and preview takes it (or drops it) on the next
// transition; disarming puts the preset back to the programme's (when the
// two differ, or always with bDisarmAlways). False when no command is needed.
bool KeyPSTModeOnArm(bool bArmed, bool bOnPGM, bool bOnPVW, bool bDisarmAlways, bool* pbMode);
// A key's preset mode on an arm change (KeyPSTModeOnArm) decided from the
// key's preview and programme modes as the mirror holds them now (bOnPGM
// and bOnPVW, the section's own, where the mirror holds no such key), not
// from the reports of those modes, which may still be on their way behind
// the arm's: an arm change handed over after the preset command of an
// earlier one sees what that command made.
bool KeyPSTModeOnArmNow(BankEnum eBank, int iKey, bool bArmed, bool bDisarmAlways, bool bOnPGM, bool bOnPVW,
                        bool* pbMode);
// A bank's background arm as the mirror holds it now (ON or OFF): the
// arm command of the transition area is in it the moment it is sent, long
// before its report reaches the bank. eOwn, the section's own, where there
// is no mirror.
eMode BGArmNow(BankEnum eBank, eMode eOwn);
// A bank's key's type (KeyerTypeOf) as the mirror holds it now; eOwn where
// the mirror holds no such key.
eKeyerType KeyTypeNow(BankEnum eBank, int iKey, eKeyerType eOwn);
// The rows (true: the fill row) a section asked the frame object to show
// for one of its keys whose report has not been handed over yet, oldest
// first.
class KeyRowRequests
{
public:
    // Asks for the row, kept on its way until its report has been handed
    // over.
    eSysErrors Ask(Frame& frame, ePanelType ePanel, int iInstance, int iKey, bool bFill);
    // A report of the row arrived: the row to show, the report's own unless
    // a request of the section's is still on its way, then the last of them.
    bool Reported(bool bFill) const;

private:
    OnTheirWay<bool> m_onTheirWay;
};
// The row's lit button when its value is not eNew; false otherwise (and
// without a lit button, whose read error goes to *peRet).
bool LitButtonToRecolour(BusStateBaseVirtual* pBus, eLEDValue eNew, eButtonNumIdxType* peButton,
                         tag_eSysErrors* peRet);
// The small panel's shown page of a row: logical buttons 1 to 10 on the
// first page, 11 to 20 (as the hardware buttons they stand on) on the shift
// page, each handed to send(logical, hardware).
void ForEachShownPageButton(BusStateBaseVirtual* pBus, bool bFirstPage, const std::function<void(int, int)>& send);

// Memory recall. The button of one recalled row: the stored one (which
// becomes the row's last button; BUTTON_UNKNOWN when out of range) when the
// memory stores it, else the row's last button when the memory's bus map
// was updated, else BUTTON_UNKNOWN.
eButtonNumIdxType RecallRowButton(bool bStored, eButtonNumIdxType eStored, bool bMapUpdated,
                                  BusStateBaseVirtual* pRow);
// A button's element in a memory's bus map (its linear-key fill element with
// bLinearFill), black when unassigned.
CtrlBusElement RecalledElement(BusTranslator* pMap, eButtonNumIdxType eButton, bool bLinearFill);
// Programme and preview of a recalled background: a programme element that
// is a frame input becomes the memory's programme and, unarmed, its preset;
// the preview element becomes the preview row's selection unarmed (true
// returned: the row wants a refresh), the memory's preset armed.
bool RecallBackground(BGSettings& bg, bool bArmed, const CtrlBusElement* pProgramme, const CtrlBusElement* pPreview,
                      BusStateBaseVirtual* pPreviewRow);
// A recalled key's fill: its key and fill type (the memory's when it stores
// the fill, else the current ones), the button (the preview's for a preset
// fill of a key that is not linear), the matte (the memory key's for a matte
// fill it stores, into the stored matte). *pElement is the button's element
// (the linear-key fill element for a linear key) read by element(button,
// linear), with the matte for a matte fill. BUTTON_UNKNOWN: nothing to do.
struct KeyFillRecall
{
    KeySettings& key;
    bool bStoresFill;
    eKeyerType eCurrentType;
    KeyFillType eCurrentFill;
    eButtonNumIdxType eStoredButton;
    BusStateBaseVirtual* pFillRow;
    BusStateBaseVirtual* pPreviewRow;
};
eButtonNumIdxType RecallKeyFill(const KeyFillRecall& r, UINT16* puiY, UINT16* puiCb, UINT16* puiCr,
                                const std::function<CtrlBusElement(eButtonNumIdxType, bool)>& element,
                                CtrlBusElement* pElement);
// A recall never changes the bank's outputs' test patterns and raster boxes.
void KeepOutputsOutOfRecall(MESettings& me);

// The element is a frame input of crosspoint eXPT.
bool IsCrosspoint(const CtrlBusElement& e, XPTInput eXPT);
// The crosspoint a DVE channel's output returns on, for a side of a bank's
// key fed through a DVE channel (in Mode_On when bModeOn); false when the
// side is not so fed or the crosspoint cannot be computed.
bool KeySideDVEOutput(BankEnum eBank, int iKey, INT8 iCutOrFill, bool bModeOn, XPTInput* peXPT);
// The side runs through a DVE channel in Mode_On whose effect is armed.
bool KeySideArmedThroughDVE(BankEnum eBank, int iKey, INT8 iCutOrFill);
// The key's type as the panel sections count it: chroma mode on is eKT_Chroma.
eKeyerType KeyerTypeOf(KeySettings& key);
// A bank's key's fill type and keyer type (KeyerTypeOf) as the mirror holds
// them, read together under the model lock; false, with nothing written,
// where the mirror holds no such key.
bool ReadKeyTypes(BankEnum eBank, int iKey, KeyFillType* peFill, eKeyerType* peType);

// A key's alpha (bFill false) or fill source to the frame for a bank's key:
// a side fed through a DVE channel in Mode_On first gives the channel the
// source, and the key then takes the channel's output crosspoint (for the
// fill only when the key is not a luma key outside chroma mode, or its fill
// is not its own alpha); when that crosspoint cannot be computed the key is
// not routed and the channel's result is returned. The fill needs the key's
// settings (0 without them). With bSendLast and a last button the key's
// last button follows. -9989 without the frame model or its link.
tag_eSysErrors SendKeySourceToFrame(BankEnum eBank, ePanelType ePanel, int iInstance, UINT8 uiKey, bool bFill,
                                    sFrameInputStruct source, bool bSendLast, eButtonNumIdxType eLast);
// A bank's programme (bProgram) or preview source: programme always goes to
// the frame, preview only with bSendToFrame (otherwise only the controller
// hears which preview the panel shows); with bSendToFrame and a last button
// the row's last button follows. -9989 without the frame model or its link.
tag_eSysErrors SendBusSourceToFrame(ePanelType ePanel, int iInstance, bool bProgram, sFrameInputStruct source,
                                    bool bSendToFrame, eButtonNumIdxType eLast);
// Alpha and fill of a linear key in one command, both last buttons after it.
tag_eSysErrors SendKeyLinearSourceToFrame(ePanelType ePanel, int iInstance, UINT8 uiKey, sFrameInputStruct alpha,
                                          sFrameInputStruct fill, eButtonNumIdxType eLast);

// What a key's fill rule asks (a key that is not linear): whether to send
// the fill, whether the panel's key row goes back to showing the alpha row,
// the fill as it is and as it should be.
struct KeyFillStep
{
    bool bSend = false;
    bool bShowAlpha = false;
    CtrlBusElement current;
    CtrlBusElement next;
};
// The fill rule: forced to self or by fill type, self (the alpha's raw
// source), preset (a luma key: the preview's source), split (a luma key:
// the fill's DVE output, or back from the alpha's DVE output to the
// alpha's source), matte (pMatteFrom's source in the key's local matte).
KeyFillStep DecideKeyFill(BankEnum eBank, int iKey, KeyFillType eFill, eKeyerType eType, bool bForceFillToSelf,
                          BusStateBaseVirtual* pAlpha, BusStateBaseVirtual* pFill, BusStateBaseVirtual* pPreview,
                          BusStateBaseVirtual* pMatteFrom, UINT16 uiY, UINT16 uiCb, UINT16 uiCr);

// The subjects behind the frame's inputs: the native inputs of cards 0 to 3,
// the universal channels of cards 0 to 5 with their three connectors' inputs.
void AddInputSubjects(Frame* pFrame, std::vector<FrameSubjectInterface*>& subjects);
// Key frames 0 and 1 of DVE cards 0 and 1, channels 0 and 1, with their sources.
void AddDVEKeyFrameSubjects(Frame* pFrame, std::vector<FrameSubjectInterface*>& subjects);
// Under the frame-link mutex (when there is one), registers a section with
// the frame, its inputs, the section's own subjects (bankSubjects) and the
// DVE key frames; nothing without the frame model.
void RegisterBankObserver(FrameObserverInterface* pObserver, GenericMUTEX* pMutex,
                          const std::function<void(Frame*, std::vector<FrameSubjectInterface*>&)>& bankSubjects);

// One number of a dump in a printf format ("%-2d "), a colour as "%02x,%02x,%02x ".
std::string DumpField(const char* szFormat, int iValue);
std::string DumpColour(const sRGBColor& c);
// The colour dump's header line.
inline constexpr const char* kColourDumpHead =
    "Row Bk       1        2        3        4        5        6        7        8        9        10       11       "
    "shift\n";
// A colour dump line: the head, the current colours of buttons 0 to 11 and
// the shift lamp's.
std::string DumpColourLine(const char* szHead, BusStateBaseVirtual* pBus);

// The custom freeze function in force (Event: a section's
// eCustomPanelEventType, 0 none, 1 freeze, 2 unfreeze). A release of the
// event in force clears it, a press makes its event the one in force; while
// a freeze or unfreeze is held, each row's held button freezes (unfreezes)
// the input it selects.
template <class Event>
void TrackCustomFreeze(Event eEvent, eButtonState eState, Event& eInForce, eButtonState& eStateInForce,
                       std::initializer_list<BusStateBaseVirtual*> rows)
{
    if (eState == BUTTON_RELEASED && eEvent == eInForce)
    {
        eInForce = static_cast<Event>(0);
        eStateInForce = BUTTON_RELEASED;
    }
    else if (eState == BUTTON_PRESSED)
    {
        eInForce = eEvent;
        eStateInForce = BUTTON_PRESSED;
    }
    if (eStateInForce == BUTTON_PRESSED && (eInForce == 1 || eInForce == 2))
        for (BusStateBaseVirtual* p : rows)
            HandleBusSourceFreeze(p, eInForce == 1);
}
// CUSTOM_BUTTON_UPDATE ("bus button map-type map-value state", five numbers
// in v): a system function (map type 0) freeze (1) or unfreeze (2) becomes
// the event in force, and its state the state in force.
template <class Event>
void ApplyCustomButtonUpdate(const int* v, Event& eInForce, eButtonState& eStateInForce)
{
    if (v[2] != 0)
        return;
    if (v[3] == 1 || v[3] == 2)
        eInForce = static_cast<Event>(v[3]);
    eStateInForce = v[4] == BUTTON_PRESSED ? BUTTON_PRESSED : BUTTON_RELEASED;
}
