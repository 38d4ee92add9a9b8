/*
 * Answers a card command through its XML query alone. When every interface is given,
 * HandleXMLQuery's eERR_OK is sent and returned as eERR_OK, and any other result as
 * eERR_CMD_NOT_FOUND.
 */
#include "card/Card.h"

#include "cmd/Command.h"

// ---------------------------------------------------------------------------
// CardStatus: the silent setters

// ---------------------------------------------------------------------------
// CardHandler

eSysErrors CardHandler::ProcessCmd(Command* pCmd, CardCmdIF* pCmdIF, CardSetIF* pIF, CardGetIF* pGIF,
                                   CardXMLIF* pXMLIF, CardSetStatusIF* pSIF, CardGetStatusIF* pGSIF,
                                   CardXMLIF* pSXMLIF)
{
    // When any pointer is missing, the call returns without sending a response to the command.
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "CardHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const eSysErrors result = HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK ? eERR_OK : eERR_CMD_NOT_FOUND;
    pCmd->SendGenericResponse(result);
    return result;
}
