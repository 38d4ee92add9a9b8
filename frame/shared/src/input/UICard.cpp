/*
 * Holds a card of UICardChannels channels and routes text commands to them. ChannelOf reads a
 * channel number from the command's options. UICARD lines only answer queries, and card lines go
 * to the first child. Every channel-level command goes to the channel child that ChannelOf picks,
 * and a line without a valid channel answers eERR_CMD_PARAM_ERROR.
 */
#include "input/UICard.h"

#include <algorithm>
#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/CmdOptionParser.h"
#include "entity/CmdOptions.h"

namespace
{
// The channel a line names: "ch" when it holds a number of a channel, else
// "channel". Both words are read in one pass, so "--ch" is "ch" (an exact
// word wins over an abbreviation of "channel"), and each word counts at its
// first occurrence.
bool ChannelOf(const Command& cmd, int& channel)
{
    enum
    {
        kCh = 1,
        kChannel = 2,
    };
    const CmdOptionParser::LongOption words[] = {{"ch", CmdOptionParser::kRequiredArgument, kCh},
                                                 {"channel", CmdOptionParser::kRequiredArgument, kChannel}};
    // The argument count is capped at kMaxOptionArgs. The empty short-option string means only the
    // two long words are recognised.
    CmdOptionParser parser(std::min(cmd.GetArgc(), Command::kMaxOptionArgs), cmd.GetArgv(), "", words, 2);
    // The array has 3 slots so that kCh (1) and kChannel (2) index it directly; slot 0 stays
    // unused.
    const char* given[3] = {};
    for (int r = parser.Next(); r != CmdOptionParser::kEnd; r = parser.Next())
    {
        if ((r == kCh || r == kChannel) && !given[r])
            given[r] = parser.Arg();
    }
    // ch is tried before channel, and an unusable ch falls back to channel. Example: "--ch x
    // --channel 1" yields 1, and "--ch 1 --channel 0" also yields 1.
    for (int word : {kCh, kChannel})
    {
        int n = -1;
        // Parsing is decimal only, and negative numbers or numbers at or above UICardChannels are
        // rejected.
        if (given[word] && from_string(n, std::string(given[word]), std::dec) && n >= 0 &&
            n < static_cast<int>(UICardChannels))
        {
            channel = n;
            return true;
        }
    }
    return false;
}
} // namespace

void UICardSettings::Init(UINT8 num)
{
    m_num = num;
    for (std::size_t i = 0; i < UICardChannels; ++i)
        m_UIChannelSettings[i].Init(static_cast<UINT8>(i));
}

void UICardStatus::Init(UINT8 num)
{
    m_num = num;
    for (std::size_t i = 0; i < UICardChannels; ++i)
        m_UIChannelStatus[i].Init(static_cast<UINT8>(i));
}

eSysErrors UICardHandler::ProcessCmd(Command* pCmd, UICardCmdIF* pCmdIF, UICardSetIF* pSIF, UICardGetIF* pGIF,
                                     UICardXMLIF* pXMLIF, UICardSetStatusIF* pSSIF, UICardGetStatusIF* pGSIF,
                                     UICardXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(10, "UICardHandler::ProcessCmd\n");
    switch (pCmd->GetCommand())
    {
    case eCMD_UICARD_UICARD:
        return HandleUICARD(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_UICARD_UICHAN:
    case eCMD_UICARD_UINPUT:
    case eCMD_UICARD_PIP:
    case eCMD_UICARD_UICON:
    case eCMD_FRAME_INPUT:
    case eCMD_FRAME_VFS:
    case eCMD_FRAME_VIDCOL:
        // The channel number decides which channel handler receives these; see HandleUICHAN.
        return HandleUICHAN(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_CARD:
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors UICardHandler::HandleUICARD(Command* pCmd, UICardCmdIF*, UICardSetIF*, UICardGetIF*, UICardXMLIF* pXMLIF,
                                       UICardSetStatusIF*, UICardGetStatusIF*, UICardXMLIF* pSXMLIF)
{
    // A query is answered by AnsweredXMLQuery; any other UICARD line is a parameter error.
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    // The card has nothing to set.
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}

eSysErrors UICardHandler::HandleUICHAN(Command* pCmd, UICardCmdIF* pCmdIF, UICardSetIF* pSIF, UICardGetIF* pGIF,
                                       UICardXMLIF* pXMLIF, UICardSetStatusIF* pSSIF, UICardGetStatusIF* pGSIF,
                                       UICardXMLIF* pSXMLIF)
{
    int ch = 0;
    if (!ChannelOf(*pCmd, ch))
    {
        pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
        return eERR_CMD_PARAM_ERROR;
    }
    return RouteCmd(std::get<1>(Children()), pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF,
                    static_cast<std::size_t>(ch));
}
