/*
 * Routes a frame bucket command to one of the handler's two child tables: the colour-bucket
 * command to the first child, the source-bucket command to the second. Any other command is
 * answered and returned as eERR_CMD_NOT_FOUND.
 */
#include "source/Buckets.h"

#include <tuple>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"

eSysErrors BucketsHandler::ProcessCmd(Command* pCmd, BucketsCmdIF* pCmdIF, BucketsSetIF* pIF, BucketsGetIF* pGIF,
                                      BucketsXMLIF* pXMLIF, BucketsSetStatusIF* pSIF, BucketsGetStatusIF* pGSIF,
                                      BucketsXMLIF* pSXMLIF)
{
    // Any null argument ends the command with eERR_NO_IMPLEMENTOR and sends no response.
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    // The children in the list's order: the colour table, the source table.
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_CBUCKETS:
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_SRCBUCKETS:
        return RouteCmd(std::get<1>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}
