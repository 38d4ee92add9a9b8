#include "dve/Border.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

// ---------------------------------------------------------------------------
// BorderSettings

void BorderSettings::SetDefaults()
{
    ApplyDefaults();
    m_BorderColorSettings.SetDefaults();
    m_BorderColorSettings.SetY(kDefaultColorY);
}

eSysErrors BorderSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(100, "BorderSettings::ToXML\n");
    entity::OpenSection section(fds, kLabel, 0);
    if (!section)
        return section.Error();
    if (AnswersQuery(eType))
        WriteOwnFields(fds); // what the writes say is not kept
    return bRecurse ? ChildrenToXML(fds, eType, bRecurse) : eERR_OK;
}

// ---------------------------------------------------------------------------
// BorderStatus

eSysErrors BorderStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(100, "BorderStatus::ToXML\n");
    return EntityRecord::ToXML(fds, eType, bRecurse);
}

// ---------------------------------------------------------------------------
// BorderHandler

void BorderHandler::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    Debug::DebugMode(level, label, showtime);
    m_BorderColorHandler.DebugMode(level, label + "BDR:", showtime);
}

eSysErrors BorderHandler::ProcessXMLCommand(FrameDataStorage& fds, BorderCmdIF* pIF)
{
    DebugPrint(100, "BorderHandler::ProcessXMLCommand\n");
    if (!pIF)
        return eERR_FAILED;
    entity::SelectedSection section(fds, kLabel, 0);
    if (!section)
        return eERR_OK;
    return ChildrenXMLCommand(fds, pIF);
}

eSysErrors BorderHandler::ProcessCmd(Command* pCmd, BorderCmdIF* pCmdIF, BorderSetIF* pIF, BorderGetIF* pGIF,
                                     BorderXMLIF* pXMLIF, BorderSetStatusIF* pSIF, BorderGetStatusIF* pGSIF,
                                     BorderXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "BorderHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_BORDER:
        return HandleBORDER(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_COLOR:
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors BorderHandler::HandleBORDER(Command* pCmd, BorderCmdIF*, BorderSetIF* pIF, BorderGetIF*,
                                       BorderXMLIF* pXMLIF, BorderSetStatusIF*, BorderGetStatusIF*,
                                       BorderXMLIF* pSXMLIF)
{
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    using entity::FloatOption;
    using entity::IntOption;
    const entity::OptionsApplied done = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Continue,
        IntOption("utype", eUnitType_Pixel, eUnitType_Percentage, &BorderSetIF::SetBorderUnitType),
        IntOption("btype", eBorderType_Off, eBorderType_HaloOut, &BorderSetIF::SetBorderType),
        FloatOption("bwidth", 0.0f, 2048.0f, &BorderSetIF::SetBorderWidth));
    const eSysErrors result = done.Any() ? done.last : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(result);
    return result;
}
