/*
 * Writes GPIO settings and status as XML, reads GPIO status fields back from XML, and turns XML
 * and console commands into set and clear calls on GPO bits. Each status setter stores its value
 * through StoreField, which also marks the field as set. Each ToXML writes into a section labelled
 * kLabel with index 0. The handler methods return eERR_NO_IMPLEMENTOR when they have no interface
 * to act on. The scope guards `SelectedSection` and `OpenSection` hold a section only for the
 * length of one call.
 */
#include "card/GPIO.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"

// ---------------------------------------------------------------------------
// GPIOSettings

eSysErrors GPIOSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(1000, "GPIOSettings::ToXML\n");
    return EntityRecord::ToXML(fds, eType, bRecurse);
}

// ---------------------------------------------------------------------------
// GPIOStatus

eSysErrors GPIOStatus::SetGPOState(UINT32 value)
{
    DebugPrint(1, "GPIOStatus::SetGPOState\n");
    return StoreField(m_GPOState, m_GPOStateIsSet, value);
}

eSysErrors GPIOStatus::SetGPIState(UINT32 value)
{
    DebugPrint(1, "GPIOStatus::SetGPIState\n");
    return StoreField(m_GPIState, m_GPIStateIsSet, value);
}

eSysErrors GPIOStatus::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    DebugPrint(100, "GPIOStatus::ToXML\n");
    entity::OpenSection section(fds, kLabel, 0);
    if (!section)
        return section.Error();
    return WriteOwnFields(fds);
}

// ---------------------------------------------------------------------------
// GPIOHandler

eSysErrors GPIOHandler::ProcessXMLSettings(FrameDataStorage& fds, GPIOSetIF* pIF, GPIOSetStatusIF* pStatusIF)
{
    // Either interface is enough to proceed, but only the status interface is read here; pIF is
    // used only in this check.
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, 0);
    // A settings document without a GPIO section is not an error here, whereas ProcessXMLCommand
    // answers eERR_NOT_FOUND in the same case.
    if (!section)
        return eERR_OK;
    DebugPrint(1000, "GPIOHandler::ProcessXMLSettings\n");
    if (pStatusIF)
        entity::ReadFields(fds, StatusFields(), pStatusIF);
    return eERR_OK;
}

eSysErrors GPIOHandler::ProcessXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp, XMLIF* pXMLIF,
                                        XMLIF* pStatusXMLIF, eXMLQueryType eQuery)
{
    if (!pXMLIF && !pStatusXMLIF)
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(1000, "GPIOHandler::ProcessXMLQuery\n");
    return EntityHandler::ProcessXMLQuery(fds, pfdsResp, pXMLIF, pStatusXMLIF, eQuery);
}

eSysErrors GPIOHandler::ProcessXMLCommand(FrameDataStorage& fds, GPIOCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, 0);
    if (!section)
        return eERR_NOT_FOUND;
    DebugPrint(1000, "GPIOHandler::ProcessXMLSettings\n");
    // The Set and Clear tags are each optional and independent. Set is applied before Clear, so a
    // bit named in both masks has ClearGPO applied to it last.
    UINT32 mask = 0;
    if (fds.GetUINT32(eSetTag, &mask, false, 0, 0, 0) == eERR_OK)
        pIF->SetGPO(mask);
    if (fds.GetUINT32(eClearTag, &mask, false, 0, 0, 0) == eERR_OK)
        pIF->ClearGPO(mask);
    return eERR_OK;
}

eSysErrors GPIOHandler::ProcessCmd(Command* pCmd, GPIOSetIF* pIF, GPIOGetIF* pGIF, GPIOCmdIF* pCmdIF)
{
    // Nothing runs unless entity::AllGiven accepts the command and all three interfaces, even
    // though only pCmdIF is used further on.
    if (!entity::AllGiven(pCmd, pIF, pGIF, pCmdIF))
        return eERR_NO_IMPLEMENTOR;
    if (pCmd->GetCommand() != eCMD_SYSTEMCARD_GPIO)
        return eERR_CMD_NOT_FOUND;
    return HandleGPIO(pCmd, pIF, pGIF, pCmdIF);
}

eSysErrors GPIOHandler::HandleGPIO(Command* pCmd, GPIOSetIF*, GPIOGetIF*, GPIOCmdIF* pCmdIF)
{
    entity::Result result;
    // A query changes nothing; it only gets the generic response carrying the untouched result.
    if (!pCmd->IsQuery())
    {
        unsigned int mask = 0;
        // Each option is read as hex; for example, 5 given with 's' asks SetGPO for bits 0 and 2.
        if (pCmd->GetHex('s', mask))
            result += pCmdIF->SetGPO(mask);
        if (pCmd->GetHex('c', mask))
            result += pCmdIF->ClearGPO(mask);
    }
    pCmd->SendGenericResponse(result);
    return result;
}
