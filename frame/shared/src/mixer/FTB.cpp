/*
 * Handles the FTB entity. Its settings and status records write their own fields without
 * recursing. XML settings fill the status and settings interfaces from field tables. Text commands
 * either set or report the transition time and curve, or start an auto transition.
 */
#include "mixer/FTB.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

eSysErrors FTBSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool)
{
    DebugPrint(100, "FTBSettings::ToXML\n");
    // Recursion is always turned off here, whatever the caller passed.
    EntityRecord::ToXML(fds, eType, false);
    return eERR_OK;
}

eSysErrors FTBStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool)
{
    DebugPrint(100, "FTBStatus::ToXML\n");
    EntityRecord::ToXML(fds, eType, false);
    return eERR_OK;
}

eSysErrors FTBHandler::ProcessXMLSettings(FrameDataStorage& fds, FTBSetIF* pIF, FTBSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, 0);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    // Status fields are read first and their result is discarded; the return value comes only from
    // the settings read.
    if (pStatusIF)
        entity::ReadFields(fds, StatusFields(), pStatusIF);
    if (!pIF)
        return eERR_OK;
    return entity::ReadFields(fds, SettingsFields(), pIF);
}

eSysErrors FTBHandler::ProcessCmd(Command* pCmd, FTBCmdIF* pCmdIF, FTBSetIF* pIF, FTBGetIF* pGIF, FTBXMLIF* pXMLIF,
                                  FTBSetStatusIF* pSIF, FTBGetStatusIF* pGSIF, FTBXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "FTBHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_MECARD_FTB:
        return HandleFTB(pCmd, pIF, pGIF, pXMLIF, pSXMLIF);
    case eCMD_MECARD_FTBATRN:
        return HandleFTBATRN(pCmd, pCmdIF);
    default:
        // Any other command returns eERR_OK without sending a reply.
        return eERR_OK;
    }
}

eSysErrors FTBHandler::HandleFTB(Command* pCmd, FTBSetIF* pIF, FTBGetIF* pGIF, FTBXMLIF* pXMLIF, FTBXMLIF* pSXMLIF)
{
    if (!pCmd || !pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    // After the XML query check, a plain query reports only the transition time.
    if (pCmd->IsQuery())
    {
        // The curve is not reported.
        entity::SendQueryValues(*pCmd, entity::QueryTrailer::None, " -t %d\n", static_cast<int>(pGIF->GetTransTime()));
        return eERR_OK;
    }
    // t takes 0..999 and c takes the TransCurve range, and either may be given alone. The last
    // applied option's result is returned, or eERR_CMD_PARAM_ERROR when none is applied; no
    // generic reply is sent from here.
    const entity::OptionsApplied done =
        entity::ApplyOptions(*pCmd, pIF, entity::OnFailure::Continue,
                             entity::IntOption('t', 0, 999, &FTBSetIF::SetTransTime),
                             entity::IntOption('c', TransCurve_MIN, TransCurve_MAX, &FTBSetIF::SetTransCurve));
    return done.Any() ? done.last : eERR_CMD_PARAM_ERROR;
}

eSysErrors FTBHandler::HandleFTBATRN(Command*, FTBCmdIF* pCmdIF)
{
    return pCmdIF ? pCmdIF->AutoTrans() : eERR_NO_IMPLEMENTOR;
}
