/*
 * Handles the HME entity, which holds ME, FTB, DSK and background children. Its settings add one
 * optional transition position to the XML output, and its status writes only its children's
 * answers. Text commands are routed by code: ME-level commands go to the ME child, background
 * commands to BG, key and DSK commands to the DSK child, FTB commands to FTB, and VIDCOL goes to
 * ME or DSK depending on its options. T-bar moves reuse RunTRN.
 */
#include "mixer/HME.h"

#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "mixer/FME.h"

eSysErrors HMESettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, kLabel, 0);
    if (!section)
        return section.Error();
    // A query this record doesn't answer returns success without writing any fields or children.
    if (!AnswersQuery(eType))
        return eERR_OK;
    entity::Result r;
    // The transition position is written only after it has been set, so an unset record leaves the
    // tag out.
    if (m_TransPosIsSet)
        r += fds.AddUINT16(eTransPosTag, m_TransPos, true);
    if (bRecurse)
        r += ChildrenToXML(fds, eType, bRecurse);
    return r;
}

// SetAll, UnSetAll and AnythingSet each handle m_TransPosIsSet on top of the base record's flags,
// so any new local field needs the same treatment in all three.
void HMESettings::SetAll()
{
    m_TransPosIsSet = true;
    EntityRecord::SetAll();
}

void HMESettings::UnSetAll()
{
    m_TransPosIsSet = false;
    EntityRecord::UnSetAll();
}

bool HMESettings::AnythingSet() const
{
    return m_TransPosIsSet || EntityRecord::AnythingSet();
}

eSysErrors HMEStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    AnsweringChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

HMEHandler::HMEHandler()
{
    // Both the ME and background handlers take their number from m_MENum.
    m_MEHandler = MEHandler(m_MENum);
    m_BGHandler = BGHandler(m_MENum);
}

eSysErrors HMEHandler::ProcessCmd(Command* pCmd, HMECmdIF* pCmdIF, HMESetIF* pIF, HMEGetIF* pGIF, HMEXMLIF* pXMLIF,
                                  HMESetStatusIF* pSIF, HMEGetStatusIF* pGSIF, HMEXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "HMEHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const auto& [me, ftb, dsk, bg] = Children();
    switch (pCmd->GetCommand())
    {
    case eCMD_MECARD_CLN:
    case eCMD_MECARD_TRNP:
    case eCMD_MECARD_TRNWEP:
    case eCMD_MECARD_ME:
    case eCMD_FRAME_OUTPUT:
    case eCMD_FRAME_TP:
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_RASTER:
    case eCMD_FRAME_RASTERCOL:
        return RouteCmd(me, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MECARD_ATRN:
        return HandleATRN(pCmd, pCmdIF);
    case eCMD_MECARD_TRN:
        return HandleTRN(pCmd, pCmdIF);
    case eCMD_MECARD_BGSRC:
    case eCMD_MECARD_BG:
        return RouteCmd(bg, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MECARD_KEYC:
    case eCMD_MECARD_KEYL:
    case eCMD_MECARD_KEYSRC:
    // Key commands go to the DSK child here, not to a key array as in the FME handler.
    case eCMD_MECARD_DSK:
    case eCMD_MECARD_KEY:
    case eCMD_MECARD_DSKINPUT:
        return RouteCmd(dsk, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MECARD_FTB:
    case eCMD_MECARD_FTBATRN:
        return RouteCmd(ftb, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MECARD_HME:
        return HandleHME(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_VIDCOL:
        return HandleVIDCOL(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        break;
    }
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors HMEHandler::HandleTRN(Command* pCmd, HMECmdIF* pCmdIF)
{
    if (!pCmdIF)
        return eERR_NO_IMPLEMENTOR;
    return RunTRN(pCmd, pCmdIF->GetMECmdIF());
}

eSysErrors HMEHandler::HandleATRN(Command*, HMECmdIF* pCmdIF)
{
    return pCmdIF ? eERR_OK : eERR_NO_IMPLEMENTOR;
}

eSysErrors HMEHandler::HandleHME(Command* pCmd, HMECmdIF*, HMESetIF*, HMEGetIF*, HMEXMLIF* pXMLIF, HMESetStatusIF*,
                                 HMEGetStatusIF*, HMEXMLIF* pSXMLIF)
{
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    // Anything other than an XML query is a parameter error.
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}

eSysErrors HMEHandler::HandleVIDCOL(Command* pCmd, HMECmdIF* pCmdIF, HMESetIF* pIF, HMEGetIF* pGIF,
                                    HMEXMLIF* pXMLIF, HMESetStatusIF* pSIF, HMEGetStatusIF* pGSIF,
                                    HMEXMLIF* pSXMLIF)
{
    const auto& [me, ftb, dsk, bg] = Children();
    (void)ftb;
    (void)bg;
    // output is checked before dsk, so a command carrying both goes to the ME child; a command
    // with neither gives a parameter error.
    if (pCmd->OptionPresent(std::string("output")))
        return RouteCmd(me, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    if (pCmd->OptionPresent(std::string("dsk")))
        return RouteCmd(dsk, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}
