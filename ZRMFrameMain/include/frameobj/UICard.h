// A universal input card: its card state and two channels; each channel has
// an active connector and three connectors (DVI, SDI, HD15), live and saved;
// each connector has a universal input (auto acquire, scaler and deinterlacer
// settings) with its input stage. Every value reports at once with the kind
// "InputSel" first (always 1 here; the input stage's own events say 2); the
// saved connectors store and never report, and no chunk visits them.
//
// A universal input's window (PIP) is an entity: at the end of a chunk that
// wrote any of it, it reports the whole window (FRAME_INPUT_UIC_RECT). Its
// format is a video-format entity of its own, reported when a format section
// changed it.
#pragma once

#include <array>
#include <memory>

#include "frameobj/Card.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/Input.h"
#include "frameobj/PIP.h"
#include "frameobj/VideoFormat.h"
#include "input/UICard.h"

// Each entry names a setter, its value type and the event it reports; the class below expands the
// list with FRAME_IMMEDIATE_SETTER, so each of the six values is stored in the universal input
// record and reported through Immediate.
#define FRAME_UNIVERSAL_INPUT_VALUES(X)                                                                            \
    X(SetAutoAcquireMode, Mode, AUTO_ACQUIRE)                                                                      \
    X(SetSharpness, INT16, FRAME_INPUT_SHARPNESS)                                                                  \
    X(SetFlickerFilter, INT16, FRAME_INPUT_FLICKER)                                                                \
    X(SetPullDownDetection, Mode, FRAME_INPUT_PULLDOWN_DETECTION)                                                  \
    X(SetMotionThreshold, INT16, FRAME_INPUT_MOTION_THRESHOLD)                                                     \
    X(SetDeinterlacerType, eDeinterlacerType, FRAME_INPUT_DEINTERLACER_TYPE)

// One connector's universal input. The six scaler and deinterlacer values report as soon as they
// are stored, the window reports only at the end of a chunk, and the video format reports from its
// own sections.
class UniversalInput : public UniversalInputSetIF, public UniversalInputCmdIF, public UniversalInputSetStatusIF,
                       public FrameSubjectInterface
{
public:
    UniversalInput(INT32 cardInstance, InputSel sel, UINT8 num, eConnectorType conn,
                   UniversalInputSettings* settings, UniversalInputStatus* status, bool broadcast);
    ~UniversalInput() override = default;
    // Copies are refused: each object owns its input, window and format children and is the one
    // that reports for its record.
    UniversalInput(const UniversalInput&) = delete;
    UniversalInput& operator=(const UniversalInput&) = delete;

    // For example, SetSharpness(-3) stores -3 and, when the store succeeds and the input
    // broadcasts, reports FRAME_INPUT_SHARPNESS with the value -3.
    FRAME_UNIVERSAL_INPUT_VALUES(FRAME_IMMEDIATE_SETTER)
    InputSetIF* GetInputSetIF() override { return m_pInput.get(); }
    PIPSetIF* GetPIPSetIF() override { return m_pPIP.get(); }
    VideoFormatSetIF* GetVideoFormatSetIF() override { return &m_VideoFormat; }
    InputCmdIF* GetInputCmdIF() override { return m_pInput.get(); }
    PIPCmdIF* GetPIPCmdIF() override { return m_pPIP.get(); }
    VideoFormatCmdIF* GetVideoFormatCmdIF() override { return &m_VideoFormat; }
    InputSetStatusIF* GetInputSetStatusIF() override { return m_pInput.get(); }
    PIPSetStatusIF* GetPIPSetStatusIF() override { return m_pPIP.get(); }
    VideoFormatSetStatusIF* GetVideoFormatSetStatusIF() override { return &m_VideoFormat; }

    // The window's: StartChunk clears what it had set, FinishChunk reports it.
    INT32 StartChunk() { return m_pPIP->StartChunk(); }
    // The window's result. A chunk that only changed the six values adds no event here, because
    // those were already reported when they were stored.
    INT32 FinishChunk() { return m_pPIP->FinishChunk(); }
    Input* GetInput() { return m_pInput.get(); }
    PIP* GetPIP() { return m_pPIP.get(); }
    VideoFormat* GetVideoFormat() { return &m_VideoFormat; }

private:
    // The value is stored first and reported only when the store's result is not negative and the
    // input broadcasts. The value is cast to int, so enum and INT16 values go out as plain
    // integers. The store's result is returned in every case, so a refused value returns its error
    // and reports nothing.
    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        const eSysErrors result = store(*m_pSettings);
        if (result >= 0 && m_bBroadcast)
            frameobj::ReportInputValue(*this, eEvent, m_InputSel, m_iCardInstance, m_uiNum, m_eConn,
                                       static_cast<int>(value));
        return result;
    }

    // Along with the selector, connector number and connector kind, this card number is part of
    // each report's address; it is not used for anything else.
    INT32 m_iCardInstance;
    UINT8 m_uiNum;
    eConnectorType m_eConn;
    // The kind that opens every report, such as InputSel_UIC_Input for a universal input card's
    // channel.
    InputSel m_InputSel;
    // When false, values are stored silently: neither this input's reports nor its window's
    // chunk-end event are sent.
    bool m_bBroadcast;
    std::unique_ptr<Input> m_pInput;
    std::unique_ptr<PIP> m_pPIP;
    VideoFormat m_VideoFormat;
    UniversalInputSettings* m_pSettings;
    [[maybe_unused]] UniversalInputStatus* m_pStatus;
};

// What the three connectors share: the universal input child, its
// interfaces, and the configuration commands (kept by the frame: they do
// nothing here).
template <class SetIF, class CmdIF, class SetStatusIF, class Settings, class Status, eConnectorType kConn>
class UniversalConnector : public SetIF, public CmdIF, public SetStatusIF, public FrameSubjectInterface
{
public:
    // Both instances are narrowed to UINT8, so only 0..255 survive the cast. The same narrowed
    // numbers go to the child and to this connector's own reports.
    UniversalConnector(INT32 cardInstance, InputSel sel, INT32 inputInstance, Settings* settings, Status* status,
                       bool broadcast)
        : m_uiCardnum(static_cast<UINT8>(cardInstance)), m_uiInputNum(static_cast<UINT8>(inputInstance)),
          m_InputSel(sel), m_bBroadcast(broadcast), m_pSettings(settings), m_pStatus(status)
    {
        // Both pointers are checked before the child is built, because building it takes the
        // addresses of records embedded in settings and status.
        frameobj::RequirePointer(settings, "m_pSettings", "ZRMFrameMain/UniversalConnector");
        frameobj::RequirePointer(status, "m_pStatus", "ZRMFrameMain/UniversalConnector");
        // The child gets the same card, selector, channel number, connector kind and broadcast
        // flag as this connector. Its reports therefore carry the same address as the connector's
        // own.
        m_UniversalInput =
            std::make_unique<UniversalInput>(m_uiCardnum, m_InputSel, m_uiInputNum, kConn,
                                             &settings->m_UniversalInputSettings,
                                             &status->m_UniversalInputStatus, broadcast);
    }

    UniversalInputSetIF* GetUniversalInputSetIF() override { return m_UniversalInput.get(); }
    // The configuration commands succeed without touching the record or the observers.
    eSysErrors Save() override { return eERR_OK; }
    eSysErrors Recall() override { return eERR_OK; }
    eSysErrors Reset() override { return eERR_OK; }
    UniversalInputCmdIF* GetUniversalInputCmdIF() override { return m_UniversalInput.get(); }
    UniversalInputSetStatusIF* GetUniversalInputSetStatusIF() override { return m_UniversalInput.get(); }

    UniversalInput* GetUniversalInput() { return m_UniversalInput.get(); }

protected:
    // "kind card channel connector value", at once, when stored and broadcasting.
    eSysErrors Reported(eFrameListenerEvent eEvent, int value, eSysErrors result)
    {
        // When the store fails or the connector does not broadcast, the result is passed on
        // unchanged and no event is sent.
        if (result >= 0 && m_bBroadcast)
            frameobj::ReportInputValue(*this, eEvent, m_InputSel, m_uiCardnum, m_uiInputNum, kConn, value);
        return result;
    }
    // EDID_VIDEO_FORMAT with "kind|card|channel|connector|name", the name as given.
    eSysErrors EdidReported(const char* szName, eSysErrors result)
    {
        // Only a universal input card's connectors report their EDID name. Card and channel go out
        // one-based here: card 0, channel 1 appear as 1 and 2. A null name is sent as empty text
        // after the last bar.
        if (result >= 0 && m_bBroadcast && m_InputSel == InputSel_UIC_Input)
            this->UpdateObserversF(EDID_VIDEO_FORMAT, "%d|%d|%d|%d|%s", m_InputSel, m_uiCardnum + 1,
                                   m_uiInputNum + 1, kConn, szName != nullptr ? szName : "");
        return result;
    }

    UINT8 m_uiCardnum;
    UINT8 m_uiInputNum;
    InputSel m_InputSel;
    bool m_bBroadcast;
    std::unique_ptr<UniversalInput> m_UniversalInput;
    Settings* m_pSettings;
    [[maybe_unused]] Status* m_pStatus;
};

// A DVI connector adds an EDID name, which is reported, and a cable equalization, which is stored
// silently.
class DVIInput : public UniversalConnector<DVIInputSetIF, DVIInputCmdIF, DVIInputSetStatusIF, DVIInputSettings,
                                           DVIInputStatus, eCONN_DVI>
{
public:
    using UniversalConnector::UniversalConnector;
    eSysErrors SetEdidName(const char* szName) override
    {
        return EdidReported(szName, m_pSettings->SetEdidName(szName));
    }
    // Silent: the store's result, with no event.
    eSysErrors SetCableEqualization(UINT8 value) override { return m_pSettings->SetCableEqualization(value); }
    // Both forward to the universal input and from there to its window. StartChunk clears the
    // window's is-set flags so that FinishChunk sees only this chunk's writes.
    INT32 StartChunk() { return m_UniversalInput->StartChunk(); }
    INT32 FinishChunk() { return m_UniversalInput->FinishChunk(); }
};

// An SDI connector has no values of its own; only its universal input and that input's window take
// part in chunks.
class SDIInput : public UniversalConnector<SDIInputSetIF, SDIInputCmdIF, SDIInputSetStatusIF, SDIInputSettings,
                                           SDIInputStatus, eCONN_SDI>
{
public:
    using UniversalConnector::UniversalConnector;
    INT32 StartChunk() { return m_UniversalInput->StartChunk(); }
    INT32 FinishChunk() { return m_UniversalInput->FinishChunk(); }
};

// An HD15 connector adds analog sampling and a decoder type. Phase and mode report at once;
// decoder type is stored silently.
class HD15Input : public UniversalConnector<HD15InputSetIF, HD15InputCmdIF, HD15InputSetStatusIF,
                                            HD15InputSettings, HD15InputStatus, eCONN_HD15>
{
public:
    using UniversalConnector::UniversalConnector;
    eSysErrors SetSamplePhase(INT32 value) override
    {
        // The sample phase is reported as an int, with the same address as the universal input's
        // values.
        return Reported(FRAME_INPUT_ANALOG_SAMPLE_PHASE, value, m_pSettings->SetSamplePhase(value));
    }
    eSysErrors SetSampleMode(eSampleMode value) override
    {
        return Reported(FRAME_INPUT_ANALOG_SAMPLE_MODE, value, m_pSettings->SetSampleMode(value));
    }
    // The command takes the same path as the setting, so it also stores and reports
    // FRAME_INPUT_ANALOG_SAMPLE_MODE.
    eSysErrors SetSampleModeCmd(eSampleMode value) override { return SetSampleMode(value); }
    // Stored silently; the store's result.
    eSysErrors SetDecoderType(eDecoderType value) override { return m_pSettings->SetDecoderType(value); }
    eSysErrors SetEdidName(const char* szName) override
    {
        return EdidReported(szName, m_pSettings->SetEdidName(szName));
    }
    // The interface's StartChunk and EndChunk are its own (empty).
    INT32 CtrlStartChunk() { return m_UniversalInput->StartChunk(); }
    // Named apart from the interface's own empty chunk calls, so the channel reaches the window
    // through these.
    INT32 CtrlFinishChunk() { return m_UniversalInput->FinishChunk(); }
};

// One channel of the card: the active connector, three live connectors and three saved ones, all
// built from the channel's records.
class UIChannel : public UIChannelSetIF, public UIChannelCmdIF, public UIChannelSetStatusIF,
                  public FrameSubjectInterface
{
public:
    UIChannel(INT32 card, UIChannelSettings* settings, UIChannelStatus* status, UINT8 channel);
    ~UIChannel() override = default;
    UIChannel(const UIChannel&) = delete;
    UIChannel& operator=(const UIChannel&) = delete;

    // The live connectors, DVI, SDI, HD15.
    void StartChunk() override;
    DVIInputSetIF* GetDVIInputSetIF() override { return m_pDVIInput.get(); }
    SDIInputSetIF* GetSDIInputSetIF() override { return m_pSDIInput.get(); }
    HD15InputSetIF* GetHD15InputSetIF() override { return m_pHD15Input.get(); }
    // The saved connectors are full connectors with their own records, but StartChunk visits only
    // the live ones, so their windows are never cleared or reported by a chunk.
    DVIInputSetIF* GetSavedDVIInputSetIF() override { return m_pSavedDVIInput.get(); }
    SDIInputSetIF* GetSavedSDIInputSetIF() override { return m_pSavedSDIInput.get(); }
    HD15InputSetIF* GetSavedHD15InputSetIF() override { return m_pSavedHD15Input.get(); }
    // ACTIVE_CONNECTOR at once: "1 card channel conn conn".
    eSysErrors SetActiveConnector(tag_eConnectorType value) override;

    DVIInputCmdIF* GetDVIInputCmdIF() override { return m_pDVIInput.get(); }
    SDIInputCmdIF* GetSDIInputCmdIF() override { return m_pSDIInput.get(); }
    HD15InputCmdIF* GetHD15InputCmdIF() override { return m_pHD15Input.get(); }
    DVIInputCmdIF* GetSavedDVIInputCmdIF() override { return m_pSavedDVIInput.get(); }
    SDIInputCmdIF* GetSavedSDIInputCmdIF() override { return m_pSavedSDIInput.get(); }
    HD15InputCmdIF* GetSavedHD15InputCmdIF() override { return m_pSavedHD15Input.get(); }

    DVIInputSetStatusIF* GetDVIInputSetStatusIF() override { return m_pDVIInput.get(); }
    SDIInputSetStatusIF* GetSDIInputSetStatusIF() override { return m_pSDIInput.get(); }
    HD15InputSetStatusIF* GetHD15InputSetStatusIF() override { return m_pHD15Input.get(); }
    DVIInputSetStatusIF* GetSavedDVIInputSetStatusIF() override { return m_pSavedDVIInput.get(); }
    SDIInputSetStatusIF* GetSavedSDIInputSetStatusIF() override { return m_pSavedSDIInput.get(); }
    HD15InputSetStatusIF* GetSavedHD15InputSetStatusIF() override { return m_pSavedHD15Input.get(); }

    // The HD15 connector's result.
    INT32 FinishChunk();
    DVIInput* GetDVIInput() { return m_pDVIInput.get(); }
    SDIInput* GetSDIInput() { return m_pSDIInput.get(); }
    HD15Input* GetHD15Input() { return m_pHD15Input.get(); }
    // Of the saved connectors, only the DVI one has a concrete-type getter; the others are reached
    // only through their interfaces.
    DVIInput* GetSavedDVIInput() { return m_pSavedDVIInput.get(); }

private:
    // Card and channel numbers passed on to the connectors and used in the ACTIVE_CONNECTOR
    // report.
    UINT8 m_uiCard;
    UINT8 m_uiInput;
    UIChannelSettings* m_pSettings;
    [[maybe_unused]] UIChannelStatus* m_pStatus;
    // Live connectors: these take part in chunks.
    std::unique_ptr<DVIInput> m_pDVIInput;
    std::unique_ptr<SDIInput> m_pSDIInput;
    std::unique_ptr<HD15Input> m_pHD15Input;
    // Saved connectors: stored, never reported.
    std::unique_ptr<DVIInput> m_pSavedDVIInput;
    std::unique_ptr<SDIInput> m_pSavedSDIInput;
    std::unique_ptr<HD15Input> m_pSavedHD15Input;
};

// The card owns the card-state entity and the two channels; StartChunk and FinishChunk pass each
// chunk down to the channels.
class UICard : public UICardSetIF, public UICardCmdIF, public UICardSetStatusIF, public FrameSubjectInterface
{
public:
    // Without settings or status the card says so and has neither a card
    // state nor channels.
    UICard(INT32 cardInstance, UICardSettings* settings, UICardStatus* status);
    ~UICard() override = default;
    UICard(const UICard&) = delete;
    UICard& operator=(const UICard&) = delete;

    void StartChunk() override;
    CardSetIF* GetCardSetIF() override { return m_pCard.get(); }
    // The channel getters answer null for a number other than 0 or 1.
    UIChannelSetIF* GetUIChannelSetIF(unsigned char n) override { return GetUIChannel(n); }
    CardCmdIF* GetCardCmdIF() override { return m_pCard.get(); }
    UIChannelCmdIF* GetUIChannelCmdIF(unsigned char n) override { return GetUIChannel(n); }
    CardSetStatusIF* GetCardSetStatusIF() override { return m_pCard.get(); }
    UIChannelSetStatusIF* GetUIChannelSetStatusIF(unsigned char n) override { return GetUIChannel(n); }

    // UIC_CARD_STATE when the state changed, then the channels.
    void FinishChunk();
    void CardRegisterObserver(FrameObserverInterface* pObserver);
    // Any n at or past UICardChannels gives null, and so does a slot the constructor left empty
    // when settings or status were missing. Callers must check before use.
    UIChannel* GetUIChannel(UINT8 n) { return n < m_pUIChannel.size() ? m_pUIChannel[n].get() : nullptr; }

private:
    // Fixed at UICardChannels slots; the slots stay null on a card built without its records.
    std::array<std::unique_ptr<UIChannel>, UICardChannels> m_pUIChannel;
    [[maybe_unused]] UICardSettings* m_pSettings;
    [[maybe_unused]] UICardStatus* m_pStatus;
    [[maybe_unused]] INT32 m_iCardInstance;
    // Null on a card built without settings or status, so the card getters then return null.
    std::unique_ptr<Card> m_pCard;
};
