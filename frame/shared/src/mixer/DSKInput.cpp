/*
 * Handles a DSK input entity identified by m_label and m_num. XML settings go through the generic
 * entity handler, and XML commands run the lock and freeze actions. The DSKINPUT text command
 * either answers an XML query or sets the freeze and frame sync options, then replies with the
 * combined result.
 */
#include "mixer/DSKInput.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

// Copies every field from the other record but keeps this record's own label.
void DSKInputSettings::Copy(const DSKInputSettings& other)
{
    const eDataLabel label = m_label;
    *this = other;
    m_label = label;
}

eSysErrors DSKInputHandler::ProcessXMLSettings(FrameDataStorage& fds, DSKInputSetIF* pIF,
                                               DSKInputSetStatusIF* pStatusIF)
{
    // With neither interface there is nothing to read, and success is reported rather than
    // eERR_NO_IMPLEMENTOR.
    if (!pIF && !pStatusIF)
        return eERR_OK;
    return EntityHandler::ProcessXMLSettings(fds, pIF, pStatusIF);
}

eSysErrors DSKInputHandler::ProcessXMLCommand(FrameDataStorage& fds, DSKInputCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, m_label, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLCommand");
    return RunLockAndFreeze(fds, pIF);
}

eSysErrors DSKInputHandler::ProcessCmd(Command* pCmd, DSKInputCmdIF* pCmdIF, DSKInputSetIF* pIF, DSKInputGetIF*,
                                       DSKInputXMLIF* pXMLIF, DSKInputSetStatusIF*, DSKInputGetStatusIF*,
                                       DSKInputXMLIF* pSXMLIF)
{
    // Only the command is required here; HandleDSKINPUT checks each interface before using it.
    if (!pCmd)
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "DSKInputHandler::ProcessCmd\n");
    if (pCmd->GetCommand() == eCMD_MECARD_DSKINPUT)
        return HandleDSKINPUT(pCmd, pCmdIF, pIF, pXMLIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors DSKInputHandler::HandleDSKINPUT(Command* pCmd, DSKInputCmdIF* pCmdIF, DSKInputSetIF* pIF,
                                           DSKInputXMLIF* pXMLIF, DSKInputXMLIF* pSXMLIF)
{
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    entity::OptionsApplied done;
    // Freeze needs the command interface, and the other two options need the settings interface; a
    // missing interface simply skips its options. If any settings option is applied its last
    // result is reported, otherwise freeze's result is; when nothing is applied the reply is
    // eERR_CMD_PARAM_ERROR.
    if (pCmdIF)
        done = entity::ApplyOptions(*pCmd, pCmdIF, entity::OnFailure::Continue,
                                    entity::IntOption("freezemode", 0, 1, &DSKInputCmdIF::Freeze));
    if (pIF)
    {
        const entity::OptionsApplied set =
            entity::ApplyOptions(*pCmd, pIF, entity::OnFailure::Continue,
                                 entity::IntOption("framesync", 0, 2, &DSKInputSetIF::SetFrameSyncMode),
                                 entity::IntOption("freezetype", 0, 2, &DSKInputSetIF::SetFreezeType));
        if (set.Any())
        {
            done.applied += set.applied;
            done.last = set.last;
        }
    }
    const eSysErrors result = done.Any() ? done.last : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(result);
    return result;
}
