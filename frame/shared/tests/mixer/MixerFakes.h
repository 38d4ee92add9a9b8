// Recording implementors of the background's, the aux mixer's, the
// transition block's, fade to black's and the keyer's interfaces: every setter and action goes into one log ("SetArmMode(1)",
// "pgm.SetXPTInput(3)", "Cut"), getters answer from the fakes' records.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "card/FrameModelSeam.h"
#include "cmd/MemoryConsole.h"
#include "geometry/Rect.h"
#include "mixer/AuxMixer.h"
#include "mixer/BG.h"
#include "mixer/FTB.h"
#include "mixer/Key.h"
#include "mixer/ME.h"
#include "output/OutputFakes.h"
#include "source/SourceFakes.h"
#include "video/VideoFormatSettings.h"

class RecordingBG : public BGSetIF, public BGGetIF, public BGSetStatusIF, public BGGetStatusIF, public BGCmdIF
{
public:
    RecordingBG() : m_PSTSrc(log, "pst"), m_PGMSrc(log, "pgm") {}
    // The getters are const: written out rather than made from the list.
    eSysErrors SetArmMode(Mode v) override { return Apply(&BGSettings::SetArmMode, v, "SetArmMode"); }
    eSysErrors SetPVWLastBtn(INT32 v) override { return Apply(&BGSettings::SetPVWLastBtn, v, "SetPVWLastBtn"); }
    eSysErrors SetPGMLastBtn(INT32 v) override { return Apply(&BGSettings::SetPGMLastBtn, v, "SetPGMLastBtn"); }
    INT32 GetPVWLastBtn() const override { return values.GetPVWLastBtn(); }
    INT32 GetPGMLastBtn() const override { return values.GetPGMLastBtn(); }
    Mode GetArmMode() const override { return values.GetArmMode(); }
#define RECORDING_BG_CHILD(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                          \
    F::SetIF* S() override { return &m; }                                                                          \
    F::GetIF* G() override { return &m; }                                                                          \
    F::SetStatusIF* SS() override { return &m; }                                                                   \
    F::GetStatusIF* GS() override { return &m; }                                                                   \
    F::CmdIF* C() override { return &m; }
    BG_CHILDREN(RECORDING_BG_CHILD)
#undef RECORDING_BG_CHILD

    CallLog log;
    BGSettings values;
    RecordingSrc m_PSTSrc;
    RecordingSrc m_PGMSrc;

private:
    template <class V>
    eSysErrors Apply(eSysErrors (BGSettings::*set)(V), V v, const char* name)
    {
        (values.*set)(v);
        return log.Record(name, Num(v));
    }
};

class RecordingAuxMixer : public AuxMixerSetIF,
                          public AuxMixerGetIF,
                          public AuxMixerSetStatusIF,
                          public AuxMixerGetStatusIF,
                          public AuxMixerCmdIF
{
public:
    ENTITY_RECORDING_SETTINGS(AUX_MIXER_SETTINGS_FIELDS)
    ENTITY_RECORDING_STATUS(AUX_MIXER_STATUS_FIELDS)
    eSysErrors AutoTrans() override { return log.Record("AutoTrans", ""); }
    eSysErrors Trans(UINT16 pos) override { return log.Record("Trans", Num(pos)); }
    eSysErrors Cut() override { return log.Record("Cut", ""); }

    CallLog log;
    AuxMixerSettings values;
    AuxMixerStatus status;

private:
    eSysErrors Note(const char* call, const std::string& arg) { return log.Record(call, arg); }
};

// The transition block: its own calls in `log`, the wipe-edge colour's there
// too ("wec.SetY(5)"); each output keeps a log of its own. The command
// interface's SetTBarDead is logged as "Cmd.SetTBarDead".
class RecordingME : public MESetIF, public MEGetIF, public MESetStatusIF, public MEGetStatusIF, public MECmdIF
{
public:
    RecordingME() : m_WipeEdgeColor(log, "wec") {}
    ENTITY_RECORDING_SETTINGS(ME_SETTINGS_FIELDS)
    ENTITY_RECORDING_STATUS(ME_STATUS_FIELDS)
    eSysErrors AutoTrans() override { return log.Record("AutoTrans", ""); }
    eSysErrors Trans(UINT16 pos) override { return log.Record("Trans", Num(pos)); }
    eSysErrors Cut() override { return log.Record("Cut", ""); }
    eSysErrors SetTBarDead(bool bDead) override { return log.Record("Cmd.SetTBarDead", Num(bDead)); }
#define RECORDING_ME_CHILD(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                          \
    F::SetIF* S() override { return &m; }                                                                          \
    F::GetIF* G() override { return &m; }                                                                          \
    F::SetStatusIF* SS() override { return &m; }                                                                   \
    F::GetStatusIF* GS() override { return &m; }                                                                   \
    F::CmdIF* C() override { return &m; }
    ME_CHILDREN(RECORDING_ME_CHILD)
#undef RECORDING_ME_CHILD

    CallLog log;
    MESettings values;
    MEStatus status;
    RecordingColor m_WipeEdgeColor;
    RecordingOutput m_PGMOutput;
    RecordingOutput m_PSTOutput;
    RecordingOutput m_CLNOutput;

private:
    eSysErrors Note(const char* call, const std::string& arg) { return log.Record(call, arg); }
};

class RecordingFTB : public FTBSetIF, public FTBGetIF, public FTBSetStatusIF, public FTBGetStatusIF, public FTBCmdIF
{
public:
    ENTITY_RECORDING_SETTINGS(FTB_SETTINGS_FIELDS)
    ENTITY_RECORDING_STATUS(FTB_STATUS_FIELDS)
    eSysErrors AutoTrans() override { return log.Record("AutoTrans", ""); }

    CallLog log;
    FTBSettings values;
    FTBStatus status;

private:
    eSysErrors Note(const char* call, const std::string& arg) { return log.Record(call, arg); }
};

// The keyer, its sources logged as "alpha." and "fill.".
class RecordingKey : public KeySetIF, public KeyGetIF, public KeySetStatusIF, public KeyGetStatusIF, public KeyCmdIF
{
public:
    RecordingKey() : m_AlphaSrc(log, "alpha"), m_FillSrc(log, "fill")
    {
        values.Init(0);
        status.Init(0);
    }
    ENTITY_RECORDING_SETTINGS(KEY_SETTINGS_FIELDS)
    ENTITY_RECORDING_STATUS(KEY_STATUS_FIELDS)
    void StartChunk() override { log.Record("StartChunk", ""); }
    void EndChunk() override { log.Record("EndChunk", ""); }
    eSysErrors AutoTrans() override { return log.Record("AutoTrans", ""); }
    eSysErrors Cut() override { return log.Record("Cut", ""); }
    eSysErrors SetAutoHueModeCmd(Mode mode) override { return log.Record("SetAutoHueModeCmd", Num(mode)); }
    eSysErrors SetCursorXLocation(UINT16 x) override { return log.Record("SetCursorXLocation", Num(x)); }
    eSysErrors SetCursorYLocation(UINT16 y) override { return log.Record("SetCursorYLocation", Num(y)); }
    eSysErrors SetCursorLocation(UINT16 x, UINT16 y) override
    {
        return log.Record("SetCursorLocation", Num(x) + "," + Num(y));
    }
    eSysErrors ReadColorAndApplyToChromaKeyer() override { return log.Record("ReadColor", ""); }
#define RECORDING_KEY_CHILD(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                         \
    F::SetIF* S() override { return &m; }                                                                          \
    F::GetIF* G() override { return &m; }                                                                          \
    F::SetStatusIF* SS() override { return &m; }                                                                   \
    F::GetStatusIF* GS() override { return &m; }                                                                   \
    F::CmdIF* C() override { return &m; }
    KEY_CHILDREN(RECORDING_KEY_CHILD)
#undef RECORDING_KEY_CHILD

    CallLog log;
    KeySettings values;
    KeyStatus status;
    RecordingSrc m_AlphaSrc;
    RecordingSrc m_FillSrc;

private:
    eSysErrors Note(const char* call, const std::string& arg) { return log.Record(call, arg); }
};

// The frame model as the keyer's cursor bounds read it, installed for the
// fake's lifetime: a 1920 by 1080 format and four DVE channel windows.
class FakeFrameModel : public FrameModelSeam
{
public:
    FakeFrameModel()
    {
        format.FormatSetHorActivePixels(1920);
        format.FormatSetVertActiveLines(1080);
        SetFrameModelSeam(this);
    }
    ~FakeFrameModel() override { SetFrameModelSeam(nullptr); }
    FakeFrameModel(const FakeFrameModel&) = delete;
    FakeFrameModel& operator=(const FakeFrameModel&) = delete;

    VideoFormatSettings* GetVideoFormatSettings() override { return hasFormat ? &format : nullptr; }
    RectGetIF* GetDVEIntermediateOWIN(UINT8 card, UINT8 channel) override
    {
        return card < 2 && channel < 2 ? &owin[card][channel] : nullptr;
    }

    VideoFormatSettings format;
    bool hasFormat = true;
    RectSettings owin[2][2];
};

// A record's XML as a query answer shows it ("" when it writes nothing).
inline std::string XMLText(XMLIF& rec, eXMLQueryType type, bool recurse)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

// One console line for a handler's ProcessCmd: what it returns, the calls it
// makes, what the console receives from it, and the results chosen for calls.
struct CmdCase
{
    const char* line;
    INT32 number;
    eSysErrors result;
    std::vector<std::string> calls;
    std::string sent;
    std::map<std::string, eSysErrors> results = {};
};

// Runs the case with a fresh Impl (a recording fake with a `log`) as every
// interface but the two XML ones, which the given records are.
template <class Impl, class Handler, class Settings, class Status>
void RunCmdCase(Handler handler, Settings& settings, Status& status, const CmdCase& c)
{
    Impl impl;
    impl.log.results = c.results;
    MemoryConsole console;
    CmdLine line(c.line, c.number, console.ui.get());
    EXPECT_EQ(handler.ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status), c.result)
        << c.line;
    EXPECT_EQ(impl.log.calls, c.calls) << c.line;
    EXPECT_EQ(console.Take(), c.sent) << c.line;
}
