/*
 * Gathers the card-level, AUX, HME and FME records of an ME card and routes card commands to them.
 * The settings and status constructors number every AUX and FME entry. Each AUX starts with both
 * of its sources set to buckets of the mixer module's outputs. CallIF pushes the records to the
 * matching interfaces, while DiffAndCallIF first compares each record through a getter interface.
 * MECardHandler dispatches text commands by id, picking the HME or an FME child from the me
 * option, an AUX child from o, or the card child directly.
 */
#include "mixer/MECard.h"

#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "source/SrcBucketNumbering.h"
#include "source/SrcTypes.h"

MECardSettings::MECardSettings()
{
    // AUX n gets the buckets of mixer module output n in slot 8. The last argument false gives the
    // bucket for m_AuxSrcSettings and true gives the one for m_PvwSrcSettings; both are stored as
    // UINT8 buckets.
    for (UINT8 n = 0; n < MECardHandler::NUM_AUX; ++n)
    {
        AUXSettings& aux = m_AUXSettings[n];
        aux.Init(n);
        const INT32 pgm = TranslateModuleSlotOutIndexToSrcBucket(Crosspoint_Mixer_Module, SlotNum_8, n, false);
        const INT32 pvw = TranslateModuleSlotOutIndexToSrcBucket(Crosspoint_Mixer_Module, SlotNum_8, n, true);
        aux.m_AuxSrcSettings.SetSrcType(SrcType_Bucket);
        aux.m_AuxSrcSettings.SetSrcBucket(static_cast<UINT8>(pgm));
        aux.m_PvwSrcSettings.SetSrcType(SrcType_Bucket);
        aux.m_PvwSrcSettings.SetSrcBucket(static_cast<UINT8>(pvw));
    }
    for (UINT8 n = 0; n < MECardHandler::NUM_FME; ++n)
        m_FMESettings[n].Init(n);
}

// The children's result is not checked, and eERR_OK is always returned.
eSysErrors MECardSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(100, "MECardSettings::ToXML\n");
    AnsweringChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

eSysErrors MECardSettings::CallIF(MECardSetIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    // StartChunk and EndChunk bracket all children, which are pushed in the order card, AUX, HME,
    // FME. The children's return values are ignored.
    pIF->StartChunk();
    m_CardSettings.CallIF(pIF->GetCardSetIF());
    for (UINT8 n = 0; n < MECardHandler::NUM_AUX; ++n)
        m_AUXSettings[n].CallIF(pIF->GetAUXSetIF(n));
    m_HMESettings.CallIF(pIF->GetHMESetIF());
    for (UINT8 n = 0; n < MECardHandler::NUM_FME; ++n)
        m_FMESettings[n].CallIF(pIF->GetFMESetIF(n));
    pIF->EndChunk();
    return eERR_OK;
}

// No chunk brackets these calls, unlike CallIF. Children are diffed in the same order as CallIF
// pushes them.
eSysErrors MECardSettings::DiffAndCallIF(MECardSetIF* pIF, MECardGetIF* pGIF)
{
    if (!pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    entity::Result r;
    r += m_CardSettings.DiffAndCallIF(pIF->GetCardSetIF(), pGIF->GetCardGetIF());
    for (UINT8 n = 0; n < MECardHandler::NUM_AUX; ++n)
        r += m_AUXSettings[n].DiffAndCallIF(pIF->GetAUXSetIF(n), pGIF->GetAUXGetIF(n));
    m_HMESettings.DiffAndCallIF(pIF->GetHMESetIF(), pGIF->GetHMEGetIF());
    for (UINT8 n = 0; n < MECardHandler::NUM_FME; ++n)
        m_FMESettings[n].DiffAndCallIF(pIF->GetFMESetIF(n), pGIF->GetFMEGetIF(n));
    return r;
}

// Status entries are numbered like the settings, with FME first and then AUX.
MECardStatus::MECardStatus()
{
    for (UINT8 n = 0; n < MECardHandler::NUM_FME; ++n)
        m_FMEStatus[n].Init(n);
    for (UINT8 n = 0; n < MECardHandler::NUM_AUX; ++n)
        m_AUXStatus[n].Init(n);
}

eSysErrors MECardStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    AnsweringChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

// Status is pushed in the order card, HME, FME, AUX with no chunk, and eERR_OK returns whatever
// the children report.
eSysErrors MECardStatus::CallIF(MECardSetStatusIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    m_CardStatus.CallIF(pIF->GetCardSetStatusIF());
    m_HMEStatus.CallIF(pIF->GetHMESetStatusIF());
    for (UINT8 n = 0; n < MECardHandler::NUM_FME; ++n)
        m_FMEStatus[n].CallIF(pIF->GetFMESetStatusIF(n));
    for (UINT8 n = 0; n < MECardHandler::NUM_AUX; ++n)
        m_AUXStatus[n].CallIF(pIF->GetAUXSetStatusIF(n));
    return eERR_OK;
}

// Diffs in the same order as CallIF and returns eERR_OK once both interfaces are given.
eSysErrors MECardStatus::DiffAndCallIF(MECardSetStatusIF* pIF, MECardGetStatusIF* pGIF)
{
    if (!pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    m_CardStatus.DiffAndCallIF(pIF->GetCardSetStatusIF(), pGIF->GetCardGetStatusIF());
    m_HMEStatus.DiffAndCallIF(pIF->GetHMESetStatusIF(), pGIF->GetHMEGetStatusIF());
    for (UINT8 n = 0; n < MECardHandler::NUM_FME; ++n)
        m_FMEStatus[n].DiffAndCallIF(pIF->GetFMESetStatusIF(n), pGIF->GetFMEGetStatusIF(n));
    for (UINT8 n = 0; n < MECardHandler::NUM_AUX; ++n)
        m_AUXStatus[n].DiffAndCallIF(pIF->GetAUXSetStatusIF(n), pGIF->GetAUXGetStatusIF(n));
    return eERR_OK;
}

// Returns eERR_NO_IMPLEMENTOR with no response unless all eight pointers are present. Children()
// binds card, aux, hme and fme in that order.
eSysErrors MECardHandler::ProcessCmd(Command* pCmd, MECardCmdIF* pCmdIF, MECardSetIF* pIF, MECardGetIF* pGIF,
                                     MECardXMLIF* pXMLIF, MECardSetStatusIF* pSIF, MECardGetStatusIF* pGSIF,
                                     MECardXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "MECardHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const auto& [card, aux, hme, fme] = Children();
    (void)fme;
    switch (pCmd->GetCommand())
    {
    case eCMD_MECARD_CLN:
    case eCMD_MECARD_TRN:
    case eCMD_MECARD_BGSRC:
    case eCMD_MECARD_KEYZ:
    case eCMD_MECARD_KEYC:
    case eCMD_MECARD_KEYL:
    case eCMD_MECARD_KEYSRC:
    case eCMD_MECARD_ME:
    case eCMD_MECARD_BG:
    case eCMD_MECARD_KEY:
    case eCMD_MECARD_FME:
    case eCMD_FRAME_OUTPUT:
    case eCMD_FRAME_TP:
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_VIDCOL:
    case eCMD_FRAME_RASTER:
    case eCMD_FRAME_RASTERCOL:
        // These ids can target either the HME or an FME, so the me option decides; see
        // ProcessMECmd.
        return ProcessMECmd(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MECARD_DSK:
    case eCMD_MECARD_FTB:
    case eCMD_MECARD_HME:
    case eCMD_MECARD_DSKINPUT:
        // These ids go straight to the HME without reading me.
        return RouteCmd(hme, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MECARD_AUXOUT:
    case eCMD_FRAME_AUXME: {
        int o = 0;
        // o must name an AUX in 0..NUM_AUX-1. Otherwise a parameter error is sent, not a not-found
        // error.
        if (!pCmd->GetInt('o', o, 0, NUM_AUX - 1))
        {
            pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
            return eERR_CMD_PARAM_ERROR;
        }
        return RouteCmd(aux, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF, static_cast<std::size_t>(o));
    }
    case eCMD_MECARD_MECARD:
        return HandleMECARD(pCmd, pXMLIF, pSXMLIF);
    case eCMD_FRAME_CARD:
        return RouteCmd(card, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        break;
    }
    // Ids not listed fall out of the switch and are answered as not found.
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors MECardHandler::ProcessMECmd(Command* pCmd, MECardCmdIF* pCmdIF, MECardSetIF* pIF, MECardGetIF* pGIF,
                                       MECardXMLIF* pXMLIF, MECardSetStatusIF* pSIF, MECardGetStatusIF* pGSIF,
                                       MECardXMLIF* pSXMLIF)
{
    const auto& [card, aux, hme, fme] = Children();
    (void)card;
    (void)aux;
    int me = 0;
    // me ranges over 0..NUM_FME: 0 picks the HME and k picks FME entry k-1, so me=1 reaches the
    // first FME. If GetInt fails, the command is answered as not found.
    if (!pCmd->GetInt(std::string("me"), me, 0, NUM_FME))
    {
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
    if (me == 0)
        return RouteCmd(hme, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    return RouteCmd(fme, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF, static_cast<std::size_t>(me - 1));
}

eSysErrors MECardHandler::HandleMECARD(Command* pCmd, XMLIF* pXMLIF, XMLIF* pSXMLIF)
{
    // Any failure of the XML query is reported as a parameter error, and the response is sent here
    // in every case.
    const eSysErrors e = HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK ? eERR_OK : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(e);
    return e;
}
