// Command-side implementors of the aux output, the banks, the downstream key
// and the mixer card: each hands out recording fakes of its children, whose
// logs show where a line ended up. The set, get and status sides of these
// tests are the real records.
#pragma once

#include <array>
#include <string>

#include "mixer/MECard.h"
#include "mixer/MixerFakes.h"

// The input pair: setters, status setters and the two actions logged.
class RecordingDSKInput : public DSKInputSetIF,
                          public DSKInputGetIF,
                          public DSKInputSetStatusIF,
                          public DSKInputGetStatusIF,
                          public DSKInputCmdIF
{
public:
    ENTITY_RECORDING_SETTINGS(DSK_INPUT_SETTINGS_FIELDS)
    ENTITY_RECORDING_STATUS(DSK_INPUT_STATUS_FIELDS)
    eSysErrors Lock() override { return log.Record("Lock", ""); }
    // The mode is logged as a number, for example "Freeze(1)".
    eSysErrors Freeze(Mode mode) override { return log.Record("Freeze", Num(mode)); }

    CallLog log;
    DSKInputSettings values;
    DSKInputStatus status;

private:
    eSysErrors Note(const char* call, const std::string& arg) { return log.Record(call, arg); }
};

class RecordingAUXCmd : public AUXCmdIF
{
public:
    // Both aux sources log into the aux's own log as "pgm." and "pvw.". The output and the aux
    // mixer keep their own logs, so Reached reads the mixer's log directly.
    RecordingAUXCmd() : m_AuxSrc(log, "pgm"), m_PvwSrc(log, "pvw") {}
    SrcCmdIF* GetAuxSrcCmdIF() override { return &m_AuxSrc; }
    SrcCmdIF* GetPvwSrcCmdIF() override { return &m_PvwSrc; }
    OutputCmdIF* GetOutputCmdIF() override { return &m_Output; }
    AuxMixerCmdIF* GetAuxMixerCmdIF() override { return &m_AuxMixer; }

    CallLog log;
    RecordingSrc m_AuxSrc;
    RecordingSrc m_PvwSrc;
    RecordingOutput m_Output;
    RecordingAuxMixer m_AuxMixer;
};

class RecordingFMECmd : public FMECmdIF
{
public:
    eSysErrors KeySwap() override { return log.Record("KeySwap", ""); }
    // Only keys 0 and 1 exist.
    KeyCmdIF* GetKeyCmdIF(unsigned char n) override { return n < 2 ? &m_Key[n] : nullptr; }
    BGCmdIF* GetBGCmdIF() override { return &m_BG; }
    MECmdIF* GetMECmdIF() override { return &m_ME; }

    CallLog log;
    std::array<RecordingKey, 2> m_Key;
    RecordingBG m_BG;
    RecordingME m_ME;
};

class RecordingDSKCmd : public DSKCmdIF
{
public:
    // The two fills log into the DSK's log as "fill." and "svdfill.". Each input keeps its own
    // log, read as "hme.dsk.in" and "hme.dsk.svdin".
    RecordingDSKCmd() : m_Fill(log, "fill"), m_SavedFill(log, "svdfill") {}
    eSysErrors Save() override { return log.Record("Save", ""); }
    eSysErrors Recall() override { return log.Record("Recall", ""); }
    eSysErrors Reset() override { return log.Record("Reset", ""); }
    KeyCmdIF* GetKeyCmdIF() override { return &m_Key; }
    DSKInputCmdIF* GetDSKInputCmdIF() override { return &m_Input; }
    DSKInputCmdIF* GetSavedDSKInputCmdIF() override { return &m_SavedInput; }
    VideoColorCmdIF* GetExtFillVideoColorCmdIF() override { return &m_Fill; }
    VideoColorCmdIF* GetSavedExtFillVideoColorCmdIF() override { return &m_SavedFill; }

    CallLog log;
    RecordingKey m_Key;
    RecordingDSKInput m_Input;
    RecordingDSKInput m_SavedInput;
    RecordingVideoColor m_Fill;
    RecordingVideoColor m_SavedFill;
};

class RecordingHMECmd : public HMECmdIF
{
public:
    DSKCmdIF* GetDSKCmdIF() override { return &m_DSK; }
    FTBCmdIF* GetFTBCmdIF() override { return &m_FTB; }
    BGCmdIF* GetBGCmdIF() override { return &m_BG; }
    MECmdIF* GetMECmdIF() override { return &m_ME; }

    RecordingDSKCmd m_DSK;
    RecordingFTB m_FTB;
    RecordingBG m_BG;
    RecordingME m_ME;
};

// It overrides nothing, so card commands get only what CardCmdIF itself provides.
class NoCardCmd : public CardCmdIF
{
};

class RecordingMECardCmd : public MECardCmdIF
{
public:
    CardCmdIF* GetCardCmdIF() override { return &m_Card; }
    // Six aux outputs and two banks; any higher n gives nullptr.
    AUXCmdIF* GetAUXCmdIF(unsigned char n) override { return n < 6 ? &m_AUX[n] : nullptr; }
    FMECmdIF* GetFMECmdIF(unsigned char n) override { return n < 2 ? &m_FME[n] : nullptr; }
    HMECmdIF* GetHMECmdIF() override { return &m_HME; }

    NoCardCmd m_Card;
    std::array<RecordingAUXCmd, 6> m_AUX;
    std::array<RecordingFMECmd, 2> m_FME;
    RecordingHMECmd m_HME;
};

// One console line through a handler whose set, get and status sides are
// the given records: what it returns and what the console receives.
struct CmdRun
{
    eSysErrors result;
    std::string sent;
};
// The one settings record serves all three settings-side arguments and the status record all three
// status-side ones. Each call gets a fresh console, and everything it received is returned.
template <class Handler, class CmdIF, class Settings, class Status>
CmdRun RunLine(Handler& handler, CmdIF& cmdIF, Settings& settings, Status& status, const char* text, INT32 number)
{
    MemoryConsole console;
    CmdLine line(text, number, console.ui.get());
    const eSysErrors e =
        handler.ProcessCmd(line.cmd.get(), &cmdIF, &settings, &settings, &settings, &status, &status, &status);
    return {e, console.Take()};
}
