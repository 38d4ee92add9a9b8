/*
 * Stores the tally state word and writes it as XML under the record's label and number. It also
 * applies XML and console commands that set and clear tally bits. A console query reads the state
 * from the frame model's system card rather than from the interfaces it is given.
 */
#include "card/Tally.h"

#include <cstdio>

#include "card/FrameModelAccess.h"
#include "card/SystemCard.h"
#include "cmd/CmdLUT.h"
#include "cmd/Command.h"

// ---------------------------------------------------------------------------
// TallyStatus

eSysErrors TallyStatus::SetState(UINT32 value)
{
    DebugPrint("TallyStatus::SetState\n");
    return StoreField(m_State, m_StateIsSet, value);
}

eSysErrors TallyStatus::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    entity::OpenSection section(fds, m_label, m_num);
    if (!section)
        return section.Error();
    return WriteOwnFields(fds);
}

// ---------------------------------------------------------------------------
// TallyHandler

eSysErrors TallyHandler::ProcessXMLCommand(FrameDataStorage& fds, TallyCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    // The section is keyed by this handler's own label and number.
    entity::SelectedSection section(fds, m_label, m_num);
    if (!section)
        return eERR_NOT_FOUND;
    // Both tags are expected. A missing one makes the result eERR_NOT_FOUND, but the other tag, if
    // present, is still applied; for example, Set alone calls Set and still returns
    // eERR_NOT_FOUND.
    eSysErrors result = eERR_OK;
    UINT32 mask = 0;
    if (fds.GetUINT32(eSetTag, &mask, false, 0, 0, 0) == eERR_OK)
        pIF->Set(mask);
    else
        result = eERR_NOT_FOUND;
    if (fds.GetUINT32(eClearTag, &mask, false, 0, 0, 0) == eERR_OK)
        pIF->Clear(mask);
    else
        result = eERR_NOT_FOUND;
    return result;
}

eSysErrors TallyHandler::ProcessCmd(Command* pCmd, TallySetIF* pIF, TallyGetIF* pGIF, TallyCmdIF* pCmdIF)
{
    if (!entity::AllGiven(pCmd, pIF, pGIF, pCmdIF))
        return eERR_NO_IMPLEMENTOR;
    if (pCmd->GetCommand() != eCMD_SYSTEMCARD_TALLY)
        return eERR_CMD_NOT_FOUND;
    return HandleTALLY(pCmd, pIF, pGIF, pCmdIF);
}

eSysErrors TallyHandler::HandleTALLY(Command* pCmd, TallySetIF*, TallyGetIF*, TallyCmdIF* pCmdIF)
{
    if (pCmd->IsQuery())
    {
        // The word the frame reported, from the frame model itself.
        SystemCardGetStatusIF* pCard = GetFrameSystemCardGetStatusIF();
        // If either the card or its tally view is missing, the reply is eERR_POINTER_INVALID.
        TallyGetStatusIF* pTally = pCard ? pCard->GetTallyGetStatusIF() : nullptr;
        if (!pTally)
        {
            pCmd->SendGenericResponse(eERR_POINTER_INVALID);
            return eERR_POINTER_INVALID;
        }
        char line[32];
        // For example, state 5 is sent as " -t 5" after the command name. Any UINT32 in decimal
        // fits in the 32 bytes.
        std::snprintf(line, sizeof line, " -t %u\n", static_cast<unsigned>(pTally->GetState()));
        pCmd->SendCommandName();
        pCmd->SendString(line);
        return eERR_OK;
    }
    entity::Result result;
    unsigned int mask = 0;
    // Set is applied before Clear, so bits named in both masks have Clear applied to them last.
    if (pCmd->GetHex('s', mask))
        result += pCmdIF->Set(mask);
    if (pCmd->GetHex('c', mask))
        result += pCmdIF->Clear(mask);
    pCmd->SendGenericResponse(result);
    return result;
}
