// Command-side implementors of the output cards: every child hands out a
// recording fake, and every command lands in one log per channel or aux
// output ("pgm.SetSrcBucket(5)", "vf.SetFormatByName(...)", "Cut"). The set,
// get and status sides of these tests are the real records.
#pragma once

#include <array>
#include <string>

#include "input/UIFakes.h"
#include "mixer/MixerCardFakes.h"
#include "outcard/NACard.h"
#include "output/OutputFakes.h"
#include "outcard/UOCard.h"

class RecordingUOChannelCmd : public UOChannelCmdIF
{
public:
    RecordingUOChannelCmd() : m_Src(log, "pgm"), m_PvwSrc(log, "pvw"), m_VideoFormat(log, "vf") {}
    eSysErrors SetOutputFormat(const std::string& name) override { return log.Record("SetOutputFormat", name); }
    SrcCmdIF* GetSrcCmdIF() override { return &m_Src; }
    SrcCmdIF* GetPvwSrcCmdIF() override { return &m_PvwSrc; }
    PIPCmdIF* GetPIPCmdIF() override { return &m_PIP; }
    OutputCmdIF* GetOutputCmdIF() override { return &m_Output; }
    VideoFormatCmdIF* GetVideoFormatCmdIF() override { return &m_VideoFormat; }
    AuxMixerCmdIF* GetAuxMixerCmdIF() override { return &m_AuxMixer; }

    CallLog log;
    RecordingSrc m_Src;
    RecordingSrc m_PvwSrc;
    UIPIPCommands m_PIP;
    RecordingOutput m_Output;
    RecordingFormatCommands m_VideoFormat;
    RecordingAuxMixer m_AuxMixer;
};

class RecordingUOCardCmd : public UOCardCmdIF
{
public:
    CardCmdIF* GetCardCmdIF() override { return &m_Card; }
    UOChannelCmdIF* GetUOChannelCmdIF(unsigned char n) override { return n < 2 ? &m_Channel[n] : nullptr; }

    struct : CardCmdIF
    {
    } m_Card;
    std::array<RecordingUOChannelCmd, 2> m_Channel;
};

class RecordingNACardCmd : public NACardCmdIF
{
public:
    CardCmdIF* GetCardCmdIF() override { return &m_Card; }
    AUXCmdIF* GetAUXCmdIF(unsigned char n) override { return n < 8 ? &m_AUX[n] : nullptr; }

    struct : CardCmdIF
    {
    } m_Card;
    std::array<RecordingAUXCmd, 8> m_AUX;
};
