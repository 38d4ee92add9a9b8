/*
 * Dispatches work for the DSK entity. XML commands run the entity's own actions first, then go to
 * the key, input and external fill colour children, and their results are combined. Text commands
 * are routed by command code to the key, the input, the saved input or the fill child, while DSK
 * commands themselves are handled here. The status record writes only its children's answers.
 */
#include "mixer/DSK.h"

#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

eSysErrors DSKStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    AnsweringChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

eSysErrors DSKHandler::ProcessXMLCommand(FrameDataStorage& fds, DSKCmdIF* pIF)
{
    DebugPrint(100, "DSKHandler::ProcessXMLCommand\n");
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, 0);
    if (!section)
        return eERR_OK;
    // Every step runs even when an earlier one fails, and the results are summed into one outcome.
    entity::Result r;
    r += RunActions(fds, pIF);
    r += m_KeyHandler.ProcessXMLCommand(fds, pIF->GetKeyCmdIF());
    r += m_DSKInputHandler.ProcessXMLCommand(fds, pIF->GetDSKInputCmdIF());
    r += m_ExtFillVideoColorHandler.ProcessXMLCommand(fds, pIF->GetExtFillVideoColorCmdIF());
    return r;
}

eSysErrors DSKHandler::ProcessCmd(Command* pCmd, DSKCmdIF* pCmdIF, DSKSetIF* pIF, DSKGetIF* pGIF, DSKXMLIF* pXMLIF,
                                  DSKSetStatusIF* pSIF, DSKGetStatusIF* pGSIF, DSKXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "DSKHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    // Children are bound in the order key, input, saved input, fill, saved fill; no command here
    // is routed to the saved fill child.
    const auto& [key, input, savedInput, fill, savedFill] = Children();
    (void)savedFill;
    switch (pCmd->GetCommand())
    {
    case eCMD_MECARD_KEYC:
    case eCMD_MECARD_KEYL:
    case eCMD_MECARD_KEYSRC:
    case eCMD_MECARD_KEY:
        return RouteCmd(key, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MECARD_DSK:
        return HandleDSK(pCmd, pCmdIF, pIF, pXMLIF, pSXMLIF);
    case eCMD_FRAME_VIDCOL:
        return RouteCmd(fill, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MECARD_DSKINPUT:
        // A saved option sends DSKINPUT to the saved input child instead of the live one.
        if (pCmd->OptionPresent(std::string("saved")))
            return RouteCmd(savedInput, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
        return RouteCmd(input, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        break;
    }
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors DSKHandler::HandleDSK(Command* pCmd, DSKCmdIF* pCmdIF, DSKSetIF* pIF, DSKXMLIF* pXMLIF,
                                 DSKXMLIF* pSXMLIF)
{
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    // The save, recall and reset flags each call the command interface, and the m option then sets
    // the cut fill mode through the settings interface. When m is applied, its result replaces the
    // flags' last result: for example, "-save -m 1" counts two applied options and reports the
    // outcome of SetExtCutFillMode. When no option is applied, the reply is eERR_CMD_PARAM_ERROR.
    entity::OptionsApplied done = entity::ApplyOptions(
        *pCmd, pCmdIF, entity::OnFailure::Continue,
        entity::FlagOption("save", [](DSKCmdIF* p) { return p->Save(); }),
        entity::FlagOption("recall", [](DSKCmdIF* p) { return p->Recall(); }),
        entity::FlagOption("reset", [](DSKCmdIF* p) { return p->Reset(); }));
    const entity::OptionsApplied mode = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Continue, entity::IntOption('m', 0, 1, &DSKSetIF::SetExtCutFillMode));
    if (mode.Any())
    {
        done.applied += mode.applied;
        done.last = mode.last;
    }
    const eSysErrors result = done.Any() ? done.last : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(result);
    return result;
}
