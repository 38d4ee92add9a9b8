/*
 * Handles the mixer background entity. XML settings and commands are read for the background's own
 * section and passed on to the program and preset source handlers. Status queries are answered
 * here, and text commands are either handled here or sent to one of the two source children by bus
 * number. Each XML path first selects the kLabel section at index 0 and does nothing when the
 * document lacks that section.
 */
#include "mixer/BG.h"

#include <optional>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"

// The status writes only an empty background section; no fields are added to it.
eSysErrors BGStatus::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    entity::OpenSection section(fds, kLabel, 0);
    return eERR_OK;
}

eSysErrors BGHandler::ProcessXMLSettings(FrameDataStorage& fds, BGSetIF* pIF, BGSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, 0);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    // With only a status interface the section is traced but nothing is read; own settings and the
    // child sources are processed only when pIF is given.
    if (!pIF)
        return eERR_OK;
    ReadOwnSettings(fds, pIF);
    // The children receive null status interfaces when pStatusIF is absent, so each child handler
    // decides for itself what a missing side means.
    m_PGMSrcHandler.ProcessXMLSettings(fds, pIF->GetPGMSrcSetIF(),
                                       pStatusIF ? pStatusIF->GetPGMSrcSetStatusIF() : nullptr);
    m_PSTSrcHandler.ProcessXMLSettings(fds, pIF->GetPSTSrcSetIF(),
                                       pStatusIF ? pStatusIF->GetPSTSrcSetStatusIF() : nullptr);
    return eERR_OK;
}

eSysErrors BGHandler::ProcessXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp, BGXMLIF* pXMLIF,
                                      BGXMLIF* pStatusXMLIF, eXMLQueryType eQuery)
{
    // The base handler answers whenever a settings XML interface exists or no status interface
    // does. Only the status-only case is handled below, and it does not descend into the sources.
    if (pXMLIF || !pStatusXMLIF)
        return EntityHandler::ProcessXMLQuery(fds, pfdsResp, pXMLIF, pStatusXMLIF, eQuery);
    // The background's own status answer only.
    std::optional<entity::SelectedSection> request;
    eXMLQueryType eLocal = eQuery;
    eXMLQueryType eChild = eQuery;
    if (eQuery == XML_QUERY_NONE)
    {
        // The optional keeps the request section selected until return, while ReadQueryType reads
        // the local and child query types from inside it.
        request.emplace(fds, kLabel, 0);
        if (!*request)
            return eERR_OK;
        ReadQueryType(fds, XML_QUERY_NONE, &eLocal, &eChild);
    }
    AnswerOwn(pfdsResp, nullptr, pStatusXMLIF, eLocal);
    return eERR_OK;
}

eSysErrors BGHandler::ProcessXMLCommand(FrameDataStorage& fds, BGCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, 0);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLCommand");
    m_PGMSrcHandler.ProcessXMLCommand(fds, pIF->GetPGMSrcCmdIF());
    m_PSTSrcHandler.ProcessXMLCommand(fds, pIF->GetPSTSrcCmdIF());
    return eERR_OK;
}

eSysErrors BGHandler::ProcessCmd(Command* pCmd, BGCmdIF* pCmdIF, BGSetIF* pIF, BGGetIF* pGIF, BGXMLIF* pXMLIF,
                                 BGSetStatusIF* pSIF, BGGetStatusIF* pGSIF, BGXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "BGHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const auto& [pst, pgm] = Children();
    switch (pCmd->GetCommand())
    {
    case eCMD_MECARD_BG:
        return HandleBG(pCmd, pXMLIF, pSXMLIF);
    case eCMD_MECARD_BGSRC: {
        int bus = 0;
        // bus must be 0 or 1: 0 routes to the preset source and 1 to the program source, following
        // the pst, pgm binding order above. A missing or out-of-range bus falls to the not-found
        // reply.
        if (!pCmd->GetInt(std::string("bus"), bus, 0, 1))
            break;
        return bus == 0 ? RouteCmd(pst, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF)
                        : RouteCmd(pgm, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    }
    default:
        break;
    }
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors BGHandler::HandleBG(Command* pCmd, BGXMLIF* pXMLIF, BGXMLIF* pSXMLIF)
{
    // Any failure of the XML query becomes a parameter error; the generic OK reply is sent only on
    // success.
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) != eERR_OK)
        return eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(eERR_OK);
    return eERR_OK;
}
