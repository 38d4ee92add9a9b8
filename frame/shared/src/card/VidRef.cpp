/*
 * Video reference settings and status records are keyed by the label and number given to Init. A
 * handler reads them from XML, and a console command applies option values. The phase limits for
 * those options come from the frame's current video format, which is read on each command.
 */
#include "card/VidRef.h"

#include "card/FrameModelAccess.h"
#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "video/VideoFormatIF.h"

// ---------------------------------------------------------------------------
// VidRefSettings

void VidRefSettings::Init(UINT8 num, eDataLabel label)
{
    m_num = num;
    m_label = label;
    // Init stores the label and number first, so the record is keyed before its defaults are set.
    SetDefaults();
}

eSysErrors VidRefSettings::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    entity::OpenSection section(fds, m_label, m_num);
    if (!section)
        return section.Error();
    return WriteOwnFields(fds);
}

// ---------------------------------------------------------------------------
// VidRefStatus

void VidRefStatus::Init(UINT8 num, eDataLabel label)
{
    m_num = num;
    m_label = label;
    ApplyDefaults();
}

eSysErrors VidRefStatus::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    entity::OpenSection section(fds, m_label, m_num);
    // If the section cannot be opened, nothing is written, and the result is eERR_OK in every
    // case.
    if (section)
        WriteOwnFields(fds);
    return eERR_OK;
}

// ---------------------------------------------------------------------------
// VidRefHandler

eSysErrors VidRefHandler::ProcessXMLSettings(FrameDataStorage& fds, VidRefSetIF* pIF, VidRefSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, m_label, m_num);
    if (!section)
        return eERR_OK;
    entity::Result result;
    if (pIF)
        result += ReadOwn(fds, SettingsFields(), pIF);
    if (pStatusIF)
    {
        // Only sync status, frame format and lock status are read from XML status, in that order.
        // The outer loop over labels sets the order, not the order of the table.
        for (eDataLabel label : {eSyncStatusTag, eFrameFormatTag, eLockStatusTag})
        {
            entity::ForEachRow(StatusFields(), [&](const auto& row) {
                if (row.label == label)
                    result += entity::ReadField(fds, row, pStatusIF).read;
            });
        }
    }
    return result;
}

eSysErrors VidRefHandler::ProcessCmd(Command* pCmd, VidRefCmdIF* pCmdIF, VidRefSetIF* pIF, VidRefGetIF* pGIF,
                                     VidRefXMLIF* pXMLIF, VidRefSetStatusIF* pSIF, VidRefGetStatusIF* pGSIF,
                                     VidRefXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "VidRefHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    if (pCmd->GetCommand() != eCMD_SYSTEMCARD_VIDREF)
    {
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
    return HandleVIDREF(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
}

eSysErrors VidRefHandler::HandleVIDREF(Command* pCmd, VidRefCmdIF*, VidRefSetIF* pIF, VidRefGetIF*,
                                       VidRefXMLIF* pXMLIF, VidRefSetStatusIF*, VidRefGetStatusIF*,
                                       VidRefXMLIF* pSXMLIF)
{
    // An answered XML query ends the command before any option is looked at.
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    // The phases are bounded by the frame's format as it is now.
    const VideoFormatGetIF* pFormat = GetFrameVideoFormatGetIF();
    if (!pFormat)
    {
        pCmd->SendGenericResponse(eERR_POINTER_INVALID);
        return eERR_POINTER_INVALID;
    }
    // Phase limits are half the totals, rounded down. For example, 2200 total pixels gives h =
    // 1100, so hoffset must lie in -1100..1100, and 1125 lines gives v = 562.
    const int h = pFormat->FormatGetHorTotalPixels() / 2;
    const int v = pFormat->FormatGetVertTotalLines() / 2;

    using entity::IntOption;
    // With OnFailure::Continue, later options are still applied after one fails. The reply and the
    // return value are both done.last.
    const entity::OptionsApplied done =
        entity::ApplyOptions(*pCmd, pIF, entity::OnFailure::Continue,
                             IntOption("mode", Mode_Off, Mode_On, &VidRefSetIF::SetLockToInRef),
                             IntOption("vlockmode", Mode_Off, Mode_On, &VidRefSetIF::SetVLockMode),
                             IntOption("refhoffset", -h, h, &VidRefSetIF::SetRefOutHPhase),
                             IntOption("refvoffset", -v, v, &VidRefSetIF::SetRefOutVPhase),
                             IntOption("type", VidRefOutType_BlackBurst, VidRefOutType_TriLevel,
                                       &VidRefSetIF::SetRefOutType),
                             IntOption("hoffset", -h, h, &VidRefSetIF::SetOutHPhase),
                             IntOption("voffset", -v, v, &VidRefSetIF::SetOutVPhase));
    pCmd->SendGenericResponse(done.last);
    return done.last;
}
