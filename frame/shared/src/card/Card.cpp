#include "card/Card.h"

#include "cmd/Command.h"

// ---------------------------------------------------------------------------
// CardStatus: the silent setters

eSysErrors CardStatus::SetCodeState(CodeState value)
{
    return StoreField(m_CodeState, m_CodeStateIsSet, value);
}

eSysErrors CardStatus::SetHWCardID(UINT8 value)
{
    return StoreField(m_HWCardID, m_HWCardIDIsSet, value);
}

eSysErrors CardStatus::SetHWCardFab(UINT8 value)
{
    return StoreField(m_HWCardFab, m_HWCardFabIsSet, value);
}

eSysErrors CardStatus::SetHWCardAssembly(UINT8 value)
{
    return StoreField(m_HWCardAssembly, m_HWCardAssemblyIsSet, value);
}

eSysErrors CardStatus::SetHWRearCardID(UINT8 value)
{
    return StoreField(m_HWRearCardID, m_HWRearCardIDIsSet, value);
}

// ---------------------------------------------------------------------------
// CardHandler

eSysErrors CardHandler::ProcessCmd(Command* pCmd, CardCmdIF* pCmdIF, CardSetIF* pIF, CardGetIF* pGIF,
                                   CardXMLIF* pXMLIF, CardSetStatusIF* pSIF, CardGetStatusIF* pGSIF,
                                   CardXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "CardHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const eSysErrors result = HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK ? eERR_OK : eERR_CMD_NOT_FOUND;
    pCmd->SendGenericResponse(result);
    return result;
}
