/*
 * Reads and sets the raster box mode. The XML path reads this box's own settings only when a set
 * interface is given. The only command handled is the raster command, which is either an XML query
 * or an 'm' option from Mode_Off to Mode_On.
 */
#include "output/RasterBox.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

eSysErrors RasterBoxHandler::ProcessXMLSettings(FrameDataStorage& fds, RasterBoxSetIF* pIF,
                                                RasterBoxSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    // A missing section is reported as eERR_NOT_FOUND, whereas the other handlers shown return
    // eERR_OK.
    if (!section)
        return eERR_NOT_FOUND;
    Trace("ProcessXMLSettings");
    // With only a status interface, nothing is read.
    return pIF ? ReadOwnSettings(fds, pIF) : eERR_OK;
}

eSysErrors RasterBoxHandler::ProcessCmd(Command* pCmd, RasterBoxCmdIF* pCmdIF, RasterBoxSetIF* pIF,
                                        RasterBoxGetIF* pGIF, RasterBoxXMLIF* pXMLIF, RasterBoxSetStatusIF* pSIF,
                                        RasterBoxGetStatusIF* pGSIF, RasterBoxXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "RasterBoxHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    if (pCmd->GetCommand() == eCMD_FRAME_RASTER)
        return HandleRASTER(pCmd, pIF, pXMLIF, pSXMLIF);
    // The raster-color command is not served here and gets eERR_CMD_NOT_FOUND.
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors RasterBoxHandler::HandleRASTER(Command* pCmd, RasterBoxSetIF* pIF, RasterBoxXMLIF* pXMLIF,
                                          RasterBoxXMLIF* pSXMLIF)
{
    return entity::QueryOrOptions(*pCmd, pXMLIF, pSXMLIF, pIF,
                                  entity::IntOption('m', Mode_Off, Mode_On, &RasterBoxSetIF::SetRasterBoxMode));
}
