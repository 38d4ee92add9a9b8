/*
 * Builds one universal output channel on the channel's records: program and preview sources,
 * picture-in-picture, output, aux mixer and output format. The aux mixer is given both sources and
 * their records.
 */
#include "frameobj/UOChannel.h"

UOChannel::UOChannel(INT32 card, UOChannelSettings& settings, UOChannelStatus& status, UINT8 channel)
    : m_num(channel), m_iCardInstance(card), m_pSettings(&settings), m_pStatus(&status),
      m_Src(UOC_PANEL, eSrcTag, static_cast<UINT8>(card), channel, 0, &settings.m_SrcSettings, &status.m_SrcStatus,
            eCHUNK_PROCESS_FINISH_CHUNK, false),
      m_PvwSrc(UOC_PANEL, eSrcTag, static_cast<UINT8>(card), channel, 0, &settings.m_PvwSrcSettings,
               &status.m_PvwSrcStatus, eCHUNK_PROCESS_FINISH_CHUNK, true),
      m_PIP(card, PIPSelParent_UOC_Input, channel, 0, eCONN_SDI, &settings.m_PIPSettings, true),
      m_Output(&settings.m_OutputSettings, &status.m_OutputStatus, eOutputSelParent_UOC, UOC_PANEL,
               static_cast<UINT8>(card), channel),
      m_AuxMixer(&settings.m_AuxMixerSettings, &status.m_AuxMixerStatus, Universal_Output_Module, card, channel,
                 &m_Src, &m_PvwSrc, &settings.m_SrcSettings, &settings.m_PvwSrcSettings, &status.m_SrcStatus,
                 &status.m_PvwSrcStatus)
{
    m_VideoFormat.Init(&settings.m_VideoFormatSettings, Output_Format, Universal_Output_Module,
                       static_cast<UINT32>(card), channel, eCONN_SDI, true);
}

void UOChannel::StartChunk()
{
    m_Src.StartChunk();
    m_PIP.StartChunk();
}

void UOChannel::FinishChunk()
{
    // The preview source is finished here though StartChunk does not start it, and the last
    // buttons are reported after both sources.
    m_Src.FinishChunk();
    m_PvwSrc.FinishChunk();
    m_PIP.FinishChunk();
    frameobj::ReportLastButtons(*this, m_bPVWLastBtn, m_bPGMLastBtn, m_iCardInstance, Universal_Output_Module, m_num,
                                Record());
}
