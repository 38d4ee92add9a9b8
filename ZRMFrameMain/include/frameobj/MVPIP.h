// The multiviewer's window and clock entities. A window reports its on/off
// mode at once and its label (custom mode and title together) and its source
// once per card finish, before its colours; only the user's label colour
// reports, the label colour shown is stored silently. The clock reports its
// format, time-code source and time-code detection at once, and its enable
// and position together once per card finish, before its colour. Both
// report with the multiviewer card's finish (change group CHUNK_MVR_CARD).
#pragma once

#include <string>

#include "base/Debug.h"
#include "frameobj/Color.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/InstantReport.h"
#include "frameobj/Src.h"
#include "mv/MVClock.h"
#include "mv/MVPIP.h"

// The Immediate of a multiviewer entity whose immediate values are stored
// through its Record() and, when the store takes them, reported as "%d" of
// the value given; the caller gets the store's result.
#define FRAME_MV_REPORT_STORED                                                                                     \
    template <class V, class Store>                                                                                \
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)                                       \
    {                                                                                                              \
        return ::frameobj::ReportStored(*this, eEvent, value, store(Record()));                                    \
    }

class MVPIP : public MVPIPSetIF, public MVPIPCmdIF, public MVPIPSetStatusIF, public FrameSubjectInterface, public Debug
{
public:
    MVPIP(unsigned short uiInstance, MVPIPSettings& Settings, MVPIPStatus& Status);

    // MVR_MODE "window mode" when the store takes it.
    FRAME_IMMEDIATE_SETTER(SetPIPEnable, Mode, MVR_MODE)
    // Both deferred to one MVR_UMD_TEXT at the finish when the store takes them.
    eSysErrors SetUMDTextCustom(Mode mode) override;
    eSysErrors SetUMDTitle(::entity::ArgOf<std::string> title) override;

    SrcSetIF* GetPIPSrcSetIF() override { return &m_PIPSrc; }
    ColorSetIF* GetUserUMDColorSetIF() override { return &m_UserUMDColor; }
    ColorSetIF* GetUMDColorSetIF() override { return &m_UMDColor; }
    SrcCmdIF* GetPIPSrcCmdIF() override { return &m_PIPSrc; }
    ColorCmdIF* GetUserUMDColorCmdIF() override { return &m_UserUMDColor; }
    ColorCmdIF* GetUMDColorCmdIF() override { return &m_UMDColor; }
    SrcSetStatusIF* GetPIPSrcSetStatusIF() override { return &m_PIPSrc; }
    ColorSetStatusIF* GetUserUMDColorSetStatusIF() override { return &m_UserUMDColor; }
    ColorSetStatusIF* GetUMDColorSetStatusIF() override { return &m_UMDColor; }

    // The window, its source, its user label colour and its label colour.
    void RegisterAllObserver(FrameObserverInterface* observer);
    INT32 StartChunk();
    // MVR_UMD_TEXT "window|custom|title", MVR_SOURCE_ALL (nine numbers),
    // then the colours; each read at this moment.
    INT32 FinishChunk();
    void SignalChange() { SetPostCheck(true, CHUNK_MVR_CARD); }

    Src& GetPIPSrc() { return m_PIPSrc; }
    Color& GetUserUMDColor() { return m_UserUMDColor; }
    Color& GetUMDColor() { return m_UMDColor; }

private:
    MVPIPSettings& Record() { return *m_pSettings; }
    template <class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, Mode value, Store&& store)
    {
        const eSysErrors result = store(Record());
        if (result >= 0)
            UpdateObserversF(eEvent, "%d %d", m_uiInstance, static_cast<int>(value));
        return result;
    }

    UINT16 m_uiInstance;
    MVPIPSettings* m_pSettings;
    [[maybe_unused]] MVPIPStatus* m_pStatus;
    bool m_bUMDTextCustomSet = false;
    bool m_bUMDStringSet = false;
    Src m_PIPSrc;
    Color m_UserUMDColor;
    Color m_UMDColor;
};

// The clock's values, each once.
#define FRAME_MV_CLOCK_SETTINGS(DEFER, NOW)                                                                        \
    DEFER(Record, SetClockEnable, Mode, m_bSettingsChange)                                                         \
    DEFER(Record, SetClockPosition, UINT8, m_bSettingsChange)                                                      \
    NOW(SetClock24HourMode, Mode, MVR_CLOCK_FORMAT)                                                                \
    NOW(SetClockLTCMode, Mode, MVR_CLOCK_SOURCE)

class MVClock : public MVClockSetIF, public MVClockCmdIF, public MVClockSetStatusIF, public FrameSubjectInterface,
                public Debug
{
public:
    MVClock(MVClockSettings& Settings, MVClockStatus& Status);

    // Enable and position deferred, the other two reported at once; each
    // only when the store takes it.
    FRAME_MV_CLOCK_SETTINGS(FRAME_FLAGGED_SETTER, FRAME_IMMEDIATE_SETTER)
    ColorSetIF* GetClockBGColorSetIF() override { return &m_ClockBGColor; }
    // The running time is the card's: the mirror keeps none.
    eSysErrors SetClockHour(unsigned short) override { return eERR_OK; }
    eSysErrors SetClockMinute(unsigned short) override { return eERR_OK; }
    eSysErrors SetClockSecond(unsigned short) override { return eERR_OK; }
    ColorCmdIF* GetClockBGColorCmdIF() override { return &m_ClockBGColor; }
    // MVR_CLOCK_LTC_DETECTED "%d" when the store takes it.
    eSysErrors SetLTCDetected(UINT8 ltc) override;
    // Stored silently.
    eSysErrors SetClockIsSet(UINT8 set) override;
    ColorSetStatusIF* GetClockBGColorSetStatusIF() override { return &m_ClockBGColor; }

    // The clock and its colour.
    void RegisterAllObserver(FrameObserverInterface* observer);
    void StartChunk() { m_ClockBGColor.CtrlStartChunk(); }
    // MVR_CLOCK_ENABLE_POS "position enable", read at this moment, then the colour.
    void FinishChunk();
    void SignalChange() { SetPostCheck(true, CHUNK_MVR_CARD); }

    Color& GetClockBGColor() { return m_ClockBGColor; }

private:
    MVClockSettings& Record() { return *m_pSettings; }
    FRAME_MV_REPORT_STORED

    MVClockSettings* m_pSettings;
    MVClockStatus* m_pStatus;
    Color m_ClockBGColor;
    bool m_bSettingsChange = false; // spelt with an s, unlike the other entities' m_bSettingChange
};
