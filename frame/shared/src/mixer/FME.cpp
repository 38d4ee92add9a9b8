/*
 * Handles one ME entity together with its key array, background and ME children. Text commands are
 * routed by code: ME-level and frame commands go to the ME child, BG and BGSRC to the background,
 * and key commands to the key handler picked by a key index. Transition, key swap and FME query
 * commands are handled here. RunTRN is shared with the HME handler for T-bar moves, and the
 * settings and status records initialise each key with its index and answer XML through their
 * children.
 */
#include "mixer/FME.h"

#include <cassert>
#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

namespace
{
// The T-bar's range on the console.
constexpr int kMaxTRNPosition = 1024;
} // namespace

// A dead option puts the T-bar in its dead state and ignores any position. Otherwise t is required
// in 0..kMaxTRNPosition: for example, -t 512 calls Trans(512). If GetInt rejects the value, the
// result is a parameter error and no transition is made.
eSysErrors RunTRN(Command* pCmd, MECmdIF* pMECmdIF)
{
    if (!pMECmdIF)
        return eERR_NO_IMPLEMENTOR;
    if (pCmd->OptionPresent(std::string("dead")))
        return pMECmdIF->SetTBarDead(true);
    int position = 0;
    if (!pCmd->GetInt('t', position, 0, kMaxTRNPosition))
        return eERR_CMD_PARAM_ERROR;
    return pMECmdIF->Trans(static_cast<UINT16>(position));
}

void FMESettings::Init(UINT8 num)
{
    m_num = num;
    // Each key record receives its array index as its number.
    for (UINT8 i = 0; i < NUM_KEY; ++i)
        m_KeySettings[i].Init(i);
}

eSysErrors FMESettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    return AnsweringChildrenToXML(fds, eType, bRecurse);
}

void FMEStatus::Init(UINT8 num)
{
    m_num = num;
    for (UINT8 i = 0; i < FMESettings::NUM_KEY; ++i)
        m_KeyStatus[i].Init(i);
}

eSysErrors FMEStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    AnsweringChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

// me must be below NUM_FME. Each key handler is built for this ME and its own index, and the
// background and ME handlers are built for this ME.
FMEHandler::FMEHandler(UINT8 me) : m_MENum(me), m_num(me)
{
    assert(me < NUM_FME && "me < MECardHandler::NUM_FME");
    for (UINT8 i = 0; i < NUM_KEY; ++i)
        m_KeyHandler[i] = KeyHandler(me, i);
    m_BGHandler = BGHandler(me);
    m_MEHandler = MEHandler(me);
}

eSysErrors FMEHandler::ProcessCmd(Command* pCmd, FMECmdIF* pCmdIF, FMESetIF* pIF, FMEGetIF* pGIF, FMEXMLIF* pXMLIF,
                                  FMESetStatusIF* pSIF, FMEGetStatusIF* pGSIF, FMEXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "FMEHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    // Children are bound in the order key array, background, ME.
    const auto& [key, bg, me] = Children();
    (void)key;
    switch (pCmd->GetCommand())
    {
    case eCMD_MECARD_CLN:
    case eCMD_MECARD_TRNP:
    case eCMD_MECARD_TRNWEP:
    case eCMD_MECARD_ME:
    case eCMD_FRAME_OUTPUT:
    case eCMD_FRAME_TP:
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_VIDCOL:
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
    case eCMD_MECARD_KEYZ:
        return HandleKEYZ(pCmd, pCmdIF);
    case eCMD_MECARD_KEYC:
    case eCMD_MECARD_KEYL:
    case eCMD_MECARD_KEYSRC:
    case eCMD_MECARD_KEY:
        return ProcessKeyCmd(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MECARD_FME:
        return HandleFME(pCmd, pXMLIF, pSXMLIF);
    default:
        break;
    }
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors FMEHandler::ProcessKeyCmd(Command* pCmd, FMECmdIF* pCmdIF, FMESetIF* pIF, FMEGetIF* pGIF,
                                     FMEXMLIF* pXMLIF, FMESetStatusIF* pSIF, FMEGetStatusIF* pGSIF,
                                     FMEXMLIF* pSXMLIF)
{
    int key = 0;
    // key must lie in 0..NUM_KEY-1, and that index picks the handler within the key child array.
    // An absent or out-of-range key is answered as an unknown command.
    if (!pCmd->GetInt(std::string("key"), key, 0, NUM_KEY - 1))
    {
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
    const eSysErrors e = RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF,
                                  static_cast<std::size_t>(key));
    return e;
}

eSysErrors FMEHandler::HandleFME(Command* pCmd, FMEXMLIF* pXMLIF, FMEXMLIF* pSXMLIF)
{
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    // Anything other than an XML query is a parameter error.
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}

eSysErrors FMEHandler::HandleKEYZ(Command* pCmd, FMECmdIF* pCmdIF)
{
    // The key swap result is both sent as the reply and returned.
    const eSysErrors e = pCmdIF->KeySwap();
    pCmd->SendGenericResponse(e);
    return e;
}

eSysErrors FMEHandler::HandleTRN(Command* pCmd, FMECmdIF* pCmdIF)
{
    if (!pCmdIF)
        return eERR_NO_IMPLEMENTOR;
    return RunTRN(pCmd, pCmdIF->GetMECmdIF());
}

eSysErrors FMEHandler::HandleATRN(Command* pCmd, FMECmdIF* pCmdIF)
{
    if (!pCmdIF)
        return eERR_NO_IMPLEMENTOR;
    int t = 0;
    pCmd->GetInt('t', t, 0, 1, 0);
    return eERR_OK;
}
