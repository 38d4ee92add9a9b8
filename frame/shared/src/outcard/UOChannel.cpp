/*
 * Defines one output channel: its default processing and sync values, its XML and enable-group
 * handling, and the routing of its commands. Init derives defaults from a 1080i 59.94 input and a
 * 1024x768 59.94 output, taking sync type, polarity and sync-on-green from the output format.
 * Enable groups that have an aux-mixer counterpart are mirrored into the aux mixer record, so set,
 * unset and the is-set test agree. Commands go by type to the PIP, format, output, program or
 * preview source, or mixer child. The channel's own command sets up to ten ranged processing
 * options.
 */
#include "outcard/UOChannel.h"

#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "video/VideoFormatsMgr.h"

eSyncPolarity GetSyncPolarityType(INT8 hPolarity, INT8 vPolarity)
{
    // Only 'P' and 'N' count; any other character is neither.
    const bool hP = hPolarity == 'P';
    const bool hN = hPolarity == 'N';
    const bool vP = vPolarity == 'P';
    const bool vN = vPolarity == 'N';
    // Example: 'P','N' gives pHnV, while 'X','N' matches no pair and falls through to pHpV.
    if (hP && vN)
        return eSyncPolarity_pHnV;
    if (hN && vP)
        return eSyncPolarity_nHpV;
    if (hN && vN)
        return eSyncPolarity_nHnV;
    return eSyncPolarity_pHpV;
}

eHD15SyncType GetSyncTypeDefault(VideoFormatSettings& vfs)
{
    // SMPTE formats default to 3-wire sync, and all others to 5-wire.
    return FormatIsSMPTE(vfs) ? eHD15SyncType_3Wire : eHD15SyncType_5Wire;
}

eSOGType GetSOGType(VideoFormatSettings& vfs)
{
    if (!FormatIsSMPTE(vfs))
        return eSOG_standard;
    // Only SMPTE formats other than FORMAT_SD_LO_RES get tri-level sync-on-green.
    return vfs.FormatGetType() == FORMAT_SD_LO_RES ? eSOG_standard : eSOG_trilevel;
}

void ResetUOCNativeFormatSettings(float frameRate, UOChannelSettings* pSettings)
{
    if (!pSettings)
        return;
    // The float compare is exact: only 25 and 50 select the @50 format, and every other rate
    // selects @59.94.
    const bool fifty = frameRate == 25.0f || frameRate == 50.0f;
    pSettings->m_VideoFormatSettings.SetFormatByName(fifty ? "1024x768 @50" : "1024x768 @59.94");
}

void UOChannelSettings::Init(UINT8 num)
{
    m_num = num;
    eSysErrors e = eERR_OK;
    // The input format is local and only used for the PIP defaults; its error code is not checked.
    VideoFormatSettings in("1920x1080i @59.94", &e);
    // The output format is set first, because SetDefaults reads its sync values.
    m_VideoFormatSettings.SetFormatByName("1024x768 @59.94");
    SetDefaults(in, m_VideoFormatSettings);
}

void UOChannelSettings::SetDefaults(VideoFormatSettings& in, VideoFormatSettings& out)
{
    SetHClockOffset(0);
    SetVClockOffset(0);
    SetSharpness(0);
    SetFlickerFilter(12);
    SetMotionThreshold(15);
    SetDeinterlacerType(eDeinterlacerType_MotionAdapt);
    SetHD15SyncType(GetSyncTypeDefault(out));
    SetHD15SyncPolarity(GetSyncPolarityType(out.FormatGetHSyncPolarity(), out.FormatGetVSyncPolarity()));
    SetHD15SOGType(GetSOGType(out));
    SetDVISyncPolarity(eSyncPolarity_pHpV);
    // The PIP defaults get both formats before the output format is copied in.
    m_PIPSettings.SetDefaults(in, out);
    // The copy is skipped when out already is this channel's format, as it is in Init.
    if (&out != &m_VideoFormatSettings)
        m_VideoFormatSettings = out;
    m_OutputSettings.SetDefaults();
    m_AuxMixerSettings.SetDefaults();
}

eSysErrors UOChannelSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, SectionLabel(), SectionNum());
    if (!section)
        return section.Error();
    // When the query type is not answered, the section is still opened, but no fields are written.
    if (!AnswersQuery(eType))
        return eERR_OK;
    WriteOwnFields(fds);
    if (bRecurse)
        ChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

void UOChannelSettings::SetAll(bool bRecurse)
{
    if (bRecurse)
    {
        // A recursive SetAll goes to the base. Otherwise, only this record's own is-set flags are
        // raised and the children are untouched.
        Base::SetAll();
        return;
    }
    entity::ForEachRow(Fields(), [&](const auto& row) { this->*row.isSet = true; });
}

namespace
{
// The aux mixer's group that stands for a channel group; -1 for none.
int AuxMixerGroupOf(int group)
{
    switch (group)
    {
    case UOChannelSettings::UOC_CHNL_OUTPUT:
        return AuxMixerSettings::AUX_MIXER_OTHER;
    case UOChannelSettings::UOC_CHNL_MIXER_EFFECT:
        return AuxMixerSettings::AUX_MIXER_EFFECT;
    case UOChannelSettings::UOC_CHNL_MIXER_RATE:
        return AuxMixerSettings::AUX_MIXER_RATE;
    default:
        return -1;
    }
}
} // namespace

void UOChannelSettings::SetEnables(int group)
{
    Base::SetEnables(group);
    // Mirrors the group into the aux mixer, so a later AnythingSet on the same group sees the
    // mixer's flags too.
    if (const int mix = AuxMixerGroupOf(group); mix >= 0)
        m_AuxMixerSettings.SetEnables(mix);
}

void UOChannelSettings::UnSetEnables(int group)
{
    Base::UnSetEnables(group);
    if (const int mix = AuxMixerGroupOf(group); mix >= 0)
        m_AuxMixerSettings.UnSetEnables(mix);
}

bool UOChannelSettings::AnythingSet(int group) const
{
    const int mix = AuxMixerGroupOf(group);
    // A group counts as set when either the channel or its mixer counterpart has anything set.
    return Base::AnythingSet(group) || (mix >= 0 && m_AuxMixerSettings.AnythingSet(mix));
}

eSysErrors UOChannelHandler::ProcessXMLSettings(FrameDataStorage& fds, UOChannelSetIF* pIF,
                                                UOChannelSetStatusIF* pSIF)
{
    if (!pIF && !pSIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    entity::Result r;
    if (pIF)
    {
        // Every field is read, but errors from the two last-button tags are not added to r.
        entity::ForEachRow(SettingsFields(), [&](const auto& row) {
            const eSysErrors e = entity::ReadField(fds, row, pIF).set;
            // The panel's last buttons are remembered, never refused.
            if (row.label != ePVWLastButtonTag && row.label != ePGMLastButtonTag)
                r += e;
        });
    }
    // Children are processed even when pIF is null, and their results are merged into r.
    r += ChildrenXMLSettings(fds, pIF, pSIF);
    return r;
}

eSysErrors UOChannelHandler::ProcessCmd(Command* pCmd, UOChannelCmdIF* pCmdIF, UOChannelSetIF* pSIF,
                                        UOChannelGetIF* pGIF, UOChannelXMLIF* pXMLIF, UOChannelSetStatusIF* pSSIF,
                                        UOChannelGetStatusIF* pGSIF, UOChannelXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "UOChannelHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const auto& [src, pvwSrc, pip, output, format, mixer] = Children();
    switch (pCmd->GetCommand())
    {
    case eCMD_UICARD_PIP:
        return RouteCmd(pip, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_VFS:
        return RouteCmd(format, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_OUTPUT:
    case eCMD_FRAME_TP:
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_VIDCOL:
    case eCMD_FRAME_RASTER:
    case eCMD_FRAME_RASTERCOL:
        return RouteCmd(output, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_SRC: {
        // Without "bus" the program source is meant; a "bus" that is neither
        // 0 nor 1 is refused rather than taken for the on-air source.
        const std::string bus("bus");
        int n = 1;
        // Example: with no bus or with bus=1, the line goes to src; with bus=0, it goes to pvwSrc;
        // bus=2 is refused with a parameter error.
        if (pCmd->OptionPresent(bus) && !pCmd->GetInt(bus, n, 0, 1))
        {
            pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
            return eERR_CMD_PARAM_ERROR;
        }
        if (n == 0)
            return RouteCmd(pvwSrc, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
        return RouteCmd(src, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    }
    case eCMD_UOCARD_UOCHAN:
        return HandleUOCHAN(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_AUXME:
        return RouteCmd(mixer, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors UOChannelHandler::HandleUOCHAN(Command* pCmd, UOChannelCmdIF*, UOChannelSetIF* pSIF, UOChannelGetIF*,
                                          UOChannelXMLIF* pXMLIF, UOChannelSetStatusIF*, UOChannelGetStatusIF*,
                                          UOChannelXMLIF* pSXMLIF)
{
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    using entity::IntOption;
    using S = UOChannelSetIF;
    // Continue lets later options still apply after one fails, and done.last then becomes the
    // reply.
    const entity::OptionsApplied done = entity::ApplyOptions(
        *pCmd, pSIF, entity::OnFailure::Continue, IntOption("hoffset", -10000, 10000, &S::SetHClockOffset),
        IntOption("voffset", -10000, 10000, &S::SetVClockOffset), IntOption("sharp", -10, 10, &S::SetSharpness),
        IntOption("flicker", 0, 20, &S::SetFlickerFilter), IntOption("motion", 0, 15, &S::SetMotionThreshold),
        IntOption("deint", 0, 1, &S::SetDeinterlacerType), IntOption("synctype", 0, 4, &S::SetHD15SyncType),
        IntOption("hd15syncpol", 0, 3, &S::SetHD15SyncPolarity), IntOption("hd15sog", 0, 1, &S::SetHD15SOGType),
        IntOption("dvisyncpol", 0, 3, &S::SetDVISyncPolarity));
    // Nothing usable on the line is answered as an unknown command.
    const eSysErrors result = done.Any() ? done.last : eERR_CMD_NOT_FOUND;
    pCmd->SendGenericResponse(result);
    return result;
}
