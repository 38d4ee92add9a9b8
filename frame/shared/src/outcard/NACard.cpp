/*
 * Builds, pushes and routes the settings and status of a card with NUM_AUX aux outputs. At Init,
 * each aux's program and preview sources are bound to the aux-output module's buckets for this
 * card index. CallIF pushes the card record and then each aux inside one chunk; if anything was
 * set, it asks the interface to handle shared sources. Status follows the same card-then-aux order
 * and has a diff variant that checks against a get interface. Commands carrying "o" go to that
 * aux, card commands go to the card child, and the card's own command only answers XML queries.
 */
#include "outcard/NACard.h"

#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "outcard/OutputBuckets.h"

NACardSettings::NACardSettings()
{
    // The constructor only numbers the aux records; Init must still be called with the card index
    // to give them source buckets.
    for (UINT8 n = 0; n < NACardHandler::NUM_AUX; ++n)
        m_AUXSettings[n].Init(n);
}

void NACardSettings::Init(UINT8 index)
{
    m_num = index;
    for (UINT8 n = 0; n < NACardHandler::NUM_AUX; ++n)
    {
        AUXSettings& aux = m_AUXSettings[n];
        // The result of GiveBuckets is dropped. An aux with no bucket keeps its earlier sources,
        // and the error is only logged.
        output_buckets::GiveBuckets(*this, Aux_Output_Module, index, n, aux.m_AuxSrcSettings, aux.m_PvwSrcSettings);
    }
}

eSysErrors NACardSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(100, "NACardSettings::ToXML\n");
    // Returns eERR_OK whatever the children do.
    AnsweringChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

eSysErrors NACardSettings::CallIF(NACardSetIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    // When the interface needs no set call, nothing is pushed and no chunk is opened.
    if (!pIF->NeedToSetIF())
        return eERR_OK;
    pIF->StartChunk();
    const eSysErrors card = m_CardSettings.CallIF(pIF->GetCardSetIF());
    // Aux results are ignored; only a negative card result is returned.
    for (UINT8 n = 0; n < NACardHandler::NUM_AUX; ++n)
        m_AUXSettings[n].CallIF(pIF->GetAUXSetIF(n));
    // HandleShareSources runs inside the chunk, after every aux has been pushed.
    if (AnythingSet())
        pIF->HandleShareSources();
    pIF->EndChunk();
    return card < 0 ? card : eERR_OK;
}

void NACardStatus::Init(UINT8 index)
{
    m_num = index;
    for (UINT8 n = 0; n < NACardHandler::NUM_AUX; ++n)
        m_AUXStatus[n].Init(n);
}

eSysErrors NACardStatus::CallIF(NACardSetStatusIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    // As with settings, aux status results are dropped and only a negative card result is passed
    // on.
    const eSysErrors card = m_CardStatus.CallIF(pIF->GetCardSetStatusIF());
    for (UINT8 n = 0; n < NACardHandler::NUM_AUX; ++n)
        m_AUXStatus[n].CallIF(pIF->GetAUXSetStatusIF(n));
    return card < 0 ? card : eERR_OK;
}

eSysErrors NACardStatus::DiffAndCallIF(NACardSetStatusIF* pIF, NACardGetStatusIF* pGIF)
{
    if (!pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    const eSysErrors card = m_CardStatus.DiffAndCallIF(pIF->GetCardSetStatusIF(), pGIF->GetCardGetStatusIF());
    for (UINT8 n = 0; n < NACardHandler::NUM_AUX; ++n)
        m_AUXStatus[n].DiffAndCallIF(pIF->GetAUXSetStatusIF(n), pGIF->GetAUXGetStatusIF(n));
    return card < 0 ? card : eERR_OK;
}

eSysErrors NACardHandler::ProcessCmd(Command* pCmd, NACardCmdIF* pCmdIF, NACardSetIF* pSIF, NACardGetIF* pGIF,
                                     NACardXMLIF* pXMLIF, NACardSetStatusIF* pSSIF, NACardGetStatusIF* pGSIF,
                                     NACardXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "NACardHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const auto& [card, aux] = Children();
    switch (pCmd->GetCommand())
    {
    case eCMD_MECARD_AUXOUT:
    case eCMD_FRAME_OUTPUT:
    case eCMD_FRAME_TP:
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_VIDCOL:
    case eCMD_FRAME_RASTER:
    case eCMD_FRAME_RASTERCOL:
    case eCMD_FRAME_AUXME: {
        int o = 0;
        // o must be 0 to NUM_AUX - 1. A missing or out-of-range o breaks out to the parameter
        // error below.
        if (!pCmd->GetInt('o', o, 0, NUM_AUX - 1))
            break;
        // Example: o=2 routes the line to the third aux child.
        return RouteCmd(aux, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF, static_cast<std::size_t>(o));
    }
    case eCMD_FRAME_CARD:
        return RouteCmd(card, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_NACARD_NACARD:
        return ProcessNACARD(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    default:
        break;
    }
    // A bad "o" and a command this card does not serve alike.
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}

eSysErrors NACardHandler::ProcessNACARD(Command* pCmd, NACardCmdIF*, NACardSetIF*, NACardGetIF*, NACardXMLIF* pXMLIF,
                                        NACardSetStatusIF*, NACardGetStatusIF*, NACardXMLIF* pSXMLIF)
{
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}
