#include "input/SDIInput.h"

#include "cmd/CmdLUT.h"
#include "entity/CmdOptions.h"

eSysErrors SDIInputHandler::ProcessXMLSettings(FrameDataStorage& fds, SDIInputSetIF* pIF,
                                               SDIInputSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, m_label, 0);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    return ChildrenXMLSettings(fds, pIF, pStatusIF);
}

eSysErrors SDIInputHandler::ProcessCmd(Command* pCmd, SDIInputCmdIF* pCmdIF, SDIInputSetIF* pSIF,
                                       SDIInputGetIF* pGIF, SDIInputXMLIF* pXMLIF, SDIInputSetStatusIF* pSSIF,
                                       SDIInputGetStatusIF* pGSIF, SDIInputXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "SDIInputHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_UICARD_UICON:
        return HandleUICON(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_UICARD_UINPUT:
    case eCMD_UICARD_PIP:
    case eCMD_FRAME_INPUT:
    case eCMD_FRAME_VFS:
    case eCMD_FRAME_VIDCOL:
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors SDIInputHandler::HandleUICON(Command* pCmd, SDIInputCmdIF* pCmdIF, SDIInputSetIF* pSIF, SDIInputGetIF*,
                                        SDIInputXMLIF* pXMLIF, SDIInputSetStatusIF*, SDIInputGetStatusIF*,
                                        SDIInputXMLIF* pSXMLIF)
{
    using entity::FlagOption;
    using P = SDIInputSetIF*;
    return entity::QueryOrOptions(*pCmd, pXMLIF, pSXMLIF, pSIF,
                                  FlagOption("save", [pCmdIF](P) { return pCmdIF->Save(); }),
                                  FlagOption("recall", [pCmdIF](P) { return pCmdIF->Recall(); }),
                                  FlagOption("reset", [pCmdIF](P) { return pCmdIF->Reset(); }));
}
