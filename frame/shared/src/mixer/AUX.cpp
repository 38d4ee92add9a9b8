/*
 * Holds an AUX output's source, preview source and output settings and status, and routes its text
 * commands. Output-level frame commands go to the output child, and AUXME lines go to the mixer
 * child. AUXOUT lines are answered as queries or routed by their out and bus options.
 */
#include "mixer/AUX.h"

#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

void AUXSettings::Init(UINT8 num)
{
    m_num = num;
    // Each part is initialised as number 0 with its own tag, whatever the AUX number is.
    m_AuxSrcSettings.Init(0, eAuxSrc);
    m_PvwSrcSettings.Init(0, ePvwSrcTag);
    m_OutputSettings.Init(0, eAUXOutputTag);
}

void AUXStatus::Init(UINT8 num)
{
    m_num = num;
    m_AuxSrcStatus.Init(0, eAuxSrc);
    m_PvwSrcStatus.Init(0, ePvwSrcTag);
    m_OutputStatus.Init(0, eAUXOutputTag);
}

eSysErrors AUXHandler::ProcessCmd(Command* pCmd, AUXCmdIF* pCmdIF, AUXSetIF* pIF, AUXGetIF* pGIF, AUXXMLIF* pXMLIF,
                                  AUXSetStatusIF* pSIF, AUXGetStatusIF* pGSIF, AUXXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "AUXHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const auto& [auxSrc, pvwSrc, output, mixer] = Children();
    (void)auxSrc;
    (void)pvwSrc;
    switch (pCmd->GetCommand())
    {
    case eCMD_MECARD_AUXOUT:
        return HandleAUXOUT(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_OUTPUT:
    case eCMD_FRAME_TP:
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_VIDCOL:
    case eCMD_FRAME_RASTER:
    case eCMD_FRAME_RASTERCOL:
        return RouteCmd(output, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_AUXME:
        return RouteCmd(mixer, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        break;
    }
    // Every unmatched command ends here.
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors AUXHandler::HandleAUXOUT(Command* pCmd, AUXCmdIF* pCmdIF, AUXSetIF* pIF, AUXGetIF* pGIF,
                                    AUXXMLIF* pXMLIF, AUXSetStatusIF* pSIF, AUXGetStatusIF* pGSIF,
                                    AUXXMLIF* pSXMLIF)
{
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    const auto& [auxSrc, pvwSrc, output, mixer] = Children();
    (void)mixer;
    // out takes precedence: a line with out goes to the output whatever its bus value.
    if (pCmd->OptionPresent(std::string("out")))
        return RouteCmd(output, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    int bus = 1;
    // bus defaults to 1, and a missing or out-of-range bus also selects 1. Example: bus 0 routes
    // to the preview source, and bus 5 routes to the aux source.
    if (!pCmd->GetInt(std::string("bus"), bus, 0, 1))
        bus = 1;
    return bus == 0 ? RouteCmd(pvwSrc, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF)
                    : RouteCmd(auxSrc, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
}
