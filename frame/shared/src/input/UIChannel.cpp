/*
 * Models one UI channel with DVI, SDI and HD15 input settings plus a saved copy of each, and
 * routes commands to the input that matches a connector. UICHAN lines set the active connector.
 * The other channel-level commands go to the input named by the line's conn option or, failing
 * that, to the active connector's input.
 */
#include "input/UIChannel.h"

#include "cmd/CmdLUT.h"
#include "entity/CmdOptions.h"

// DVI is the default active connector. The live and saved input settings are all initialised with
// the channel's number.
void UIChannelSettings::Init(UINT8 num)
{
    m_num = num;
    SetActiveConnector(eCONN_DVI);
    m_DVIInputSettings.Init(num);
    m_SDIInputSettings.Init(num);
    m_HD15InputSettings.Init(num);
    m_SavedDVIInputSettings.Init(num);
    m_SavedSDIInputSettings.Init(num);
    m_SavedHD15InputSettings.Init(num);
}

eSysErrors UIChannelHandler::ProcessXMLCommand(FrameDataStorage& fds, UIChannelCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLCommand");
    entity::Result r;
    // Only the three live input handlers receive XML commands; the saved handlers do not.
    r += m_DVIInputHandler.ProcessXMLCommand(fds, pIF->GetDVIInputCmdIF());
    r += m_SDIInputHandler.ProcessXMLCommand(fds, pIF->GetSDIInputCmdIF());
    r += m_HD15InputHandler.ProcessXMLCommand(fds, pIF->GetHD15InputCmdIF());
    return r;
}

eSysErrors UIChannelHandler::ProcessCmd(Command* pCmd, UIChannelCmdIF* pCmdIF, UIChannelSetIF* pSIF,
                                        UIChannelGetIF* pGIF, UIChannelXMLIF* pXMLIF, UIChannelSetStatusIF* pSSIF,
                                        UIChannelGetStatusIF* pGSIF, UIChannelXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "UIChannelHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_UICARD_UICHAN:
        return HandleUICHAN(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_UICARD_UINPUT:
    case eCMD_UICARD_PIP:
    case eCMD_UICARD_UICON:
    case eCMD_FRAME_INPUT:
    case eCMD_FRAME_VFS:
    case eCMD_FRAME_VIDCOL:
        // Accepted commands leave this switch so that their connector can be chosen below.
        break;
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
    // "conn" picks a connector for this line only; the active one stays.
    int conn = 0;
    // A conn outside eCONN_SDI to eCONN_DVI, or no conn at all, falls back to the active
    // connector.
    if (!pCmd->GetInt(std::string("conn"), conn, eCONN_SDI, eCONN_DVI))
        conn = pGIF->GetActiveConnector();
    const auto& [dvi, sdi, hd15, savedDvi, savedSdi, savedHd15] = Children();
    switch (conn)
    {
    case eCONN_HD15:
        return RouteCmd(hd15, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCONN_DVI:
        return RouteCmd(dvi, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCONN_SDI:
        return RouteCmd(sdi, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    // This is reached only when the active connector holds a value other than the three
    // connectors.
    default:
        pCmd->SendGenericResponse(eERR_FAILED);
        return eERR_FAILED;
    }
}

eSysErrors UIChannelHandler::HandleUICHAN(Command* pCmd, UIChannelCmdIF*, UIChannelSetIF* pSIF, UIChannelGetIF*,
                                          UIChannelXMLIF* pXMLIF, UIChannelSetStatusIF*, UIChannelGetStatusIF*,
                                          UIChannelXMLIF* pSXMLIF)
{
    return entity::QueryOrOptions(*pCmd, pXMLIF, pSXMLIF, pSIF,
                                  entity::IntOption("conn", eCONN_SDI, eCONN_DVI, &UIChannelSetIF::SetActiveConnector));
}
