/*
 * Holds a channel's output record, whose video color record uses the UOC color type, and routes
 * output commands. CallIF and DiffAndCallIF push the record through the base, then end the
 * interface's chunk with this record and return the base result. The output's own command can only
 * answer an XML query. Test-pattern, color, video-color and raster commands go to their children.
 */
#include "output/Output.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"

OutputSettings::OutputSettings(UINT8, eDataLabel label) : m_label(label)
{
    m_VideoColorSettings = VideoColorSettings(eVideoColor, eVideoColorType_UOC);
}

eSysErrors OutputSettings::CallIF(OutputSetIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    const eSysErrors e = EntityRecord::CallIF(pIF);
    // EndChunk runs even when the base push fails.
    pIF->EndChunk(this);
    return e;
}

eSysErrors OutputSettings::DiffAndCallIF(OutputSetIF* pIF, OutputGetIF* pGIF)
{
    if (!pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    const eSysErrors e = EntityRecord::DiffAndCallIF(pIF, pGIF);
    // As in CallIF, the chunk is ended whatever the diff push returned.
    pIF->EndChunk(this);
    return e;
}

eSysErrors OutputHandler::ProcessCmd(Command* pCmd, OutputCmdIF* pCmdIF, OutputSetIF* pIF, OutputGetIF* pGIF,
                                     OutputXMLIF* pXMLIF, OutputSetStatusIF* pSIF, OutputGetStatusIF* pGSIF,
                                     OutputXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "OutputHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const auto& [videoColor, testPattern, rasterBox] = Children();
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_OUTPUT:
        return HandleOUTPUT(pCmd, pXMLIF, pSXMLIF);
    case eCMD_FRAME_TP:
    case eCMD_FRAME_COLOR:
        return RouteCmd(testPattern, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_VIDCOL:
        return RouteCmd(videoColor, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_RASTER:
    case eCMD_FRAME_RASTERCOL:
        return RouteCmd(rasterBox, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors OutputHandler::HandleOUTPUT(Command* pCmd, OutputXMLIF* pXMLIF, OutputXMLIF* pSXMLIF)
{
    // Any query failure is reported as a parameter error, and a reply is always sent here.
    const eSysErrors result = HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK ? eERR_OK : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(result);
    return result;
}
