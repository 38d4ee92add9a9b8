// Recording implementors of the background's and the aux mixer's
// interfaces: every setter and action goes into one log ("SetArmMode(1)",
// "pgm.SetXPTInput(3)", "Cut"), getters answer from the fakes' records.
#pragma once

#include <string>

#include "mixer/AuxMixer.h"
#include "mixer/BG.h"
#include "source/SourceFakes.h"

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
