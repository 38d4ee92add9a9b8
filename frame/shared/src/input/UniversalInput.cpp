/*
 * Holds a universal input's settings and routes its text commands among an input child, a PIP
 * child and a format child. UINPUT lines are applied here as options within narrow ranges. PIP
 * lines go to the PIP child, INPUT and VIDCOL lines to the input child, and VFS lines to the
 * format child.
 */
#include "input/UniversalInput.h"

#include "cmd/CmdLUT.h"
#include "entity/CmdOptions.h"

// The number is ignored. Defaults are applied before the format is set to 1280x720p @60, and the
// input and PIP are always initialised as number 0.
void UniversalInputSettings::Init(UINT8)
{
    ApplyDefaults();
    m_VideoFormatSettings.SetFormatByName("1280x720p @60");
    m_InputSettings.Init(0);
    m_PIPSettings.Init(0, ePIPTag);
}

eSysErrors UniversalInputHandler::ProcessCmd(Command* pCmd, UniversalInputCmdIF* pCmdIF, UniversalInputSetIF* pSIF,
                                             UniversalInputGetIF* pGIF, UniversalInputXMLIF* pXMLIF,
                                             UniversalInputSetStatusIF* pSSIF, UniversalInputGetStatusIF* pGSIF,
                                             UniversalInputXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "UniversalInputHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const auto& [input, pip, format] = Children();
    switch (pCmd->GetCommand())
    {
    case eCMD_UICARD_UINPUT:
        return HandleUINPUT(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_UICARD_PIP:
        return RouteCmd(pip, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_INPUT:
    case eCMD_FRAME_VIDCOL:
        return RouteCmd(input, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_VFS:
        return RouteCmd(format, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

// Example: sharp accepts -10 to 10, so sharp -10 is passed to SetSharpness while sharp 11 lies
// outside the accepted range.
eSysErrors UniversalInputHandler::HandleUINPUT(Command* pCmd, UniversalInputCmdIF*, UniversalInputSetIF* pSIF,
                                               UniversalInputGetIF*, UniversalInputXMLIF* pXMLIF,
                                               UniversalInputSetStatusIF*, UniversalInputGetStatusIF*,
                                               UniversalInputXMLIF* pSXMLIF)
{
    using entity::IntOption;
    using S = UniversalInputSetIF;
    // The text ranges are narrower than what a document may carry.
    return entity::QueryOrOptions(*pCmd, pXMLIF, pSXMLIF, pSIF, IntOption("acq", 0, 1, &S::SetAutoAcquireMode),
                                  IntOption("sharp", -10, 10, &S::SetSharpness),
                                  IntOption("flicker", 0, 20, &S::SetFlickerFilter),
                                  IntOption("pulldown", 0, 1, &S::SetPullDownDetection),
                                  IntOption("motion", 0, 15, &S::SetMotionThreshold),
                                  IntOption("deint", 0, 1, &S::SetDeinterlacerType));
}
