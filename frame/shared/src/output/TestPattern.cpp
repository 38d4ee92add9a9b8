/*
 * Writes, reads and sets a test pattern record that has a color child. ToXML writes the record's
 * own fields only for a query type it answers, and writes the children too when recursing. The XML
 * settings path reads its own fields and then calls the color handler, both inside one
 * set-interface chunk, so color changes are grouped with the pattern. Commands choose the pattern
 * with 't' or pass color work to the color child.
 */
#include "output/TestPattern.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

eSysErrors TestPatternSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, kLabel, m_num);
    if (!section)
        return section.Error();
    entity::Result r;
    // A query type the record does not answer still opens the section and returns eERR_OK.
    if (AnswersQuery(eType))
    {
        r += WriteOwnFields(fds);
        if (bRecurse)
            r += ChildrenToXML(fds, eType, bRecurse);
    }
    return r;
}

eSysErrors TestPatternHandler::ProcessXMLSettings(FrameDataStorage& fds, TestPatternSetIF* pIF,
                                                  TestPatternSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    entity::Result r;
    if (pIF)
    {
        // StartChunk and EndChunk run only when a set interface is given. The color handler is
        // called either way, with null for any missing interface.
        pIF->StartChunk();
        r += entity::ReadFields(fds, SettingsFields(), pIF);
    }
    r += m_ColorHandler.ProcessXMLSettings(fds, pIF ? pIF->GetColorSetIF() : nullptr,
                                           pStatusIF ? pStatusIF->GetColorSetStatusIF() : nullptr);
    // The chunk is ended after the color handler, so the color settings fall inside the same
    // chunk.
    if (pIF)
        pIF->EndChunk();
    return r;
}

eSysErrors TestPatternHandler::ProcessCmd(Command* pCmd, TestPatternCmdIF* pCmdIF, TestPatternSetIF* pIF,
                                          TestPatternGetIF* pGIF, TestPatternXMLIF* pXMLIF,
                                          TestPatternSetStatusIF* pSIF, TestPatternGetStatusIF* pGSIF,
                                          TestPatternXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "TestPatternHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_TP:
        return HandleTP(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_COLOR:
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors TestPatternHandler::HandleTP(Command* pCmd, TestPatternCmdIF* pCmdIF, TestPatternSetIF* pIF,
                                        TestPatternGetIF* pGIF, TestPatternXMLIF* pXMLIF,
                                        TestPatternSetStatusIF* pSIF, TestPatternGetStatusIF* pGSIF,
                                        TestPatternXMLIF* pSXMLIF)
{
    // A TP line carrying "color" is handed whole to the color child, so a 't' on that line is not
    // applied here.
    if (pCmd->OptionPresent(std::string("color")))
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    // t ranges from TestPattern_Off to TestPattern_Widescreen_HV.
    return entity::QueryOrOptions(
        *pCmd, pXMLIF, pSXMLIF, pIF,
        entity::IntOption('t', TestPattern_Off, TestPattern_Widescreen_HV, &TestPatternSetIF::SetTestPattern));
}
