/*
 * Gives the picture-in-picture settings, status and handler one shared debug labelling, and
 * handles the PIP command. HandleXMLQuery runs first. If no query is answered, the iwin, owin or
 * both option picks which window child, index 0 or 1, receives the command. A command without any
 * of the three options gets eERR_CMD_PARAM_ERROR.
 */
#include "geometry/PIP.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"

namespace
{
// The debug mode of a PIP record or handler: only the two windows that the
// console addresses get labels of their own.
template <class Window>
void SetDebugModes(Debug& self, Window& iwin, Window& owin, UINT16 level, const std::string& label, bool showtime)
{
    // The qualified call bypasses virtual dispatch. Without it, the call could reach the record's
    // own DebugMode, which calls this helper again.
    self.Debug::DebugMode(level, label, showtime);
    // The window names are appended with no separator, so the label "PIP" becomes "PIPIWIN".
    iwin.DebugMode(level, label + "IWIN", showtime);
    owin.DebugMode(level, label + "OWIN", showtime);
}
} // namespace

// ---------------------------------------------------------------------------
// PIPSettings

void PIPSettings::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    SetDebugModes(*this, m_IWINRectSettings, m_OWINRectSettings, level, label, showtime);
}

// ---------------------------------------------------------------------------
// PIPStatus

void PIPStatus::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    SetDebugModes(*this, m_IWINRectStatus, m_OWINRectStatus, level, label, showtime);
}

// ---------------------------------------------------------------------------
// PIPHandler

void PIPHandler::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    SetDebugModes(*this, m_IWINRectHandler, m_OWINRectHandler, level, label, showtime);
}

eSysErrors PIPHandler::ProcessCmd(Command* pCmd, PIPCmdIF* pCmdIF, PIPSetIF* pIF, PIPGetIF* pGIF,
                                  PIPXMLIF* pXMLIF, PIPSetStatusIF* pSIF, PIPGetStatusIF* pGSIF, PIPXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    // Unlike the other commands, a different command returns here without sending any reply.
    if (pCmd->GetCommand() != eCMD_UICARD_PIP)
        return eERR_CMD_NOT_FOUND;
    return HandlePIP(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
}

eSysErrors PIPHandler::HandlePIP(Command* pCmd, PIPCmdIF* pCmdIF, PIPSetIF* pIF, PIPGetIF* pGIF, PIPXMLIF* pXMLIF,
                                 PIPSetStatusIF* pSIF, PIPGetStatusIF* pGSIF, PIPXMLIF* pSXMLIF)
{
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    const auto iwin = std::get<0>(Children());
    const auto owin = std::get<1>(Children());
    // Only one option is used, checked in the order iwin, owin, both. A command that names iwin
    // and owin together reaches only the input window.
    if (pCmd->OptionPresent("iwin"))
        return RouteCmd(iwin, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    if (pCmd->OptionPresent("owin"))
        return RouteCmd(owin, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    if (pCmd->OptionPresent("both"))
    {
        // One reply per line: the input window's goes out, the output
        // window's result is the command's.
        RouteCmd(iwin, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
        return RouteCmd(owin, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    }
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}
