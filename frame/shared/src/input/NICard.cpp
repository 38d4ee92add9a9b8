/*
 * Models a card of NICardInputs native inputs and routes XML and text commands to them. Its status
 * keeps each input's live status beside a saved copy. ProcessXMLSettings reads the card's own
 * fields and then its children's. ProcessXMLCommand runs the card command handler, then each
 * native input in index order. Text lines split three ways: NICARD options for the card, card
 * commands for the first child, and per-input commands that need a valid ch option.
 */
#include "input/NICard.h"

#include "cmd/CmdLUT.h"
#include "entity/CmdOptions.h"

void NICardSettings::Init(UINT8 num)
{
    m_num = num;
    SetSDILevelSupportMode(0);
}

// Each index gets a live status and a saved status, labelled eNativeInput and eSavedNativeInput
// and numbered by that index.
void NICardStatus::Init(UINT8 num)
{
    m_num = num;
    for (std::size_t i = 0; i < NICardInputs; ++i)
    {
        m_NativeInputStatus[i].Init(static_cast<UINT8>(i), eNativeInput);
        m_SavedNativeInputStatus[i].Init(static_cast<UINT8>(i), eSavedNativeInput);
    }
}

eSysErrors NICardHandler::ProcessXMLSettings(FrameDataStorage& fds, NICardSetIF* pIF, NICardSetStatusIF* pStatusIF)
{
    // At least one interface is needed. With only the status interface, the card's own fields are
    // skipped but the children still run.
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    entity::Result r;
    if (pIF)
        r += ReadOwn(fds, SettingsFields(), pIF);
    r += ChildrenXMLSettings(fds, pIF, pStatusIF);
    return r;
}

eSysErrors NICardHandler::ProcessXMLCommand(FrameDataStorage& fds, NICardCmdIF* pIF)
{
    if (!pIF)
        return kMissingCmdIF;
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLCommand");
    entity::Result r;
    r += m_CardHandler.ProcessXMLCommand(fds, pIF->GetCardCmdIF());
    // Each native input gets the command interface for its own index, and every result is added
    // into r.
    for (std::size_t i = 0; i < NICardInputs; ++i)
        r += m_NativeInputHandler[i].ProcessXMLCommand(fds, pIF->GetNativeInputCmdIF(static_cast<UINT8>(i)));
    return r;
}

eSysErrors NICardHandler::ProcessCmd(Command* pCmd, NICardCmdIF* pCmdIF, NICardSetIF* pIF, NICardGetIF* pGIF,
                                     NICardXMLIF* pXMLIF, NICardSetStatusIF* pSIF, NICardGetStatusIF* pGSIF,
                                     NICardXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "NICardHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_NICARD_NICARD:
        return HandleNICARD(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_NICARD_NINPUT:
    case eCMD_NICARD_CROP:
    case eCMD_FRAME_INPUT:
    case eCMD_FRAME_VFS:
    case eCMD_FRAME_VIDCOL:
        // These commands name one native input, which ProcessNICmd chooses by ch.
        return ProcessNICmd(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_CARD:
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors NICardHandler::ProcessNICmd(Command* pCmd, NICardCmdIF* pCmdIF, NICardSetIF* pIF, NICardGetIF* pGIF,
                                       NICardXMLIF* pXMLIF, NICardSetStatusIF* pSIF, NICardGetStatusIF* pGSIF,
                                       NICardXMLIF* pSXMLIF)
{
    int ch = 0;
    // ch is required: a missing or out-of-range value answers eERR_CMD_PARAM_ERROR instead of
    // defaulting to input 0. Example: if NICardInputs were 2, ch 2 would fail and ch 1 would route
    // to the second input.
    if (!pCmd->GetInt(std::string("ch"), ch, 0, static_cast<int>(NICardInputs) - 1))
    {
        pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
        return eERR_CMD_PARAM_ERROR;
    }
    return RouteCmd(std::get<1>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF,
                    static_cast<std::size_t>(ch));
}

eSysErrors NICardHandler::HandleNICARD(Command* pCmd, NICardCmdIF*, NICardSetIF* pIF, NICardGetIF*,
                                       NICardXMLIF* pXMLIF, NICardSetStatusIF*, NICardGetStatusIF*,
                                       NICardXMLIF* pSXMLIF)
{
    // A handled query answers OK here itself, before any option is looked at.
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    // Unlike the inputs, a line without a usable option is a command not found.
    const entity::OptionsApplied done = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Continue,
        entity::IntOption("levelb", 0, 1, &NICardSetIF::SetSDILevelSupportMode));
    // Example: levelb 1 returns whatever SetSDILevelSupportMode returns. A line with no levelb
    // option applies nothing and gives eERR_CMD_NOT_FOUND.
    const eSysErrors result = done.Any() ? done.last : eERR_CMD_NOT_FOUND;
    pCmd->SendGenericResponse(result);
    return result;
}
