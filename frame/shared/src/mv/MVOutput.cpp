/*
 * Routes multiviewer output commands. Test-pattern and color commands go to the test-pattern
 * child, and raster and raster-color commands go to the raster-box child. The output's own command
 * only answers XML queries, as it has no options to set. Any other command is answered with
 * eERR_CMD_NOT_FOUND.
 */
#include "mv/MVOutput.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

eSysErrors MVOutputHandler::ProcessCmd(Command* pCmd, MVOutputCmdIF* pCmdIF, MVOutputSetIF* pIF, MVOutputGetIF* pGIF,
                                       MVOutputXMLIF* pXMLIF, MVOutputSetStatusIF* pSIF,
                                       MVOutputGetStatusIF* pGSIF, MVOutputXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "MVOutputHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    // The bindings are taken from Children() in order, so their order must match the child list of
    // this handler.
    const auto& [testPattern, rasterBox] = Children();
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_TP:
    case eCMD_FRAME_COLOR:
        return RouteCmd(testPattern, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_RASTER:
    case eCMD_FRAME_RASTERCOL:
        return RouteCmd(rasterBox, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MVCARD_MVOUTPUT:
        return HandleMVOUTPUT(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors MVOutputHandler::HandleMVOUTPUT(Command* pCmd, MVOutputCmdIF*, MVOutputSetIF*, MVOutputGetIF*,
                                           MVOutputXMLIF* pXMLIF, MVOutputSetStatusIF*, MVOutputGetStatusIF*,
                                           MVOutputXMLIF* pSXMLIF)
{
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    // A line that is not an XML query gets eERR_CMD_NOT_FOUND.
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}
