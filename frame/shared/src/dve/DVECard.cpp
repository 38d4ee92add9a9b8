/*
 * Models a DVE card of two channels as three parallel trees of settings, status and command
 * handlers, each with a card-level part and one child per channel. Settings and status write
 * themselves to XML under a section numbered with the card. Settings reach an implementor either
 * wholesale inside a chunk or by diffing each child against a getter. The handler reads XML
 * settings within its selected section and dispatches console commands. The card command answers
 * XML queries; channel, effect and key-frame commands go to the channel picked by a ch or channel
 * option; frame card commands go to the card-level child.
 */
#include "dve/DVECard.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

namespace
{
// Sets the length of every per-channel array here and the inclusive channel index range 0..1.
constexpr std::size_t kChannels = 2;

std::string ChannelLabel(const std::string& label, std::size_t i)
{
    // For example, label "DVE:" with i = 1 gives "DVE:CH1:".
    return label + "CH" + std::to_string(i) + ":";
}
} // namespace

// ---------------------------------------------------------------------------
// DVECardSettings

void DVECardSettings::Init(UINT8 num)
{
    // Each channel gets both its index and the card number; the channel uses the pair to choose
    // its name.
    m_num = num;
    for (std::size_t i = 0; i < kChannels; ++i)
        m_DVEChannelSettings[i].Init(static_cast<UINT8>(i), num);
}

eSysErrors DVECardSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    // Children are written only when the section opens, this record answers the query type, and
    // recursion is on. Otherwise nothing more is written, and eERR_OK is still returned.
    entity::OpenSection section(fds, kLabel, m_num);
    if (section && AnswersQuery(eType) && bRecurse)
        ChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

eSysErrors DVECardSettings::CallIF(DVECardSetIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "DVECardSettings::CallIF\n");
    // When the implementor reports that nothing needs setting, no setter is called and the result
    // is still eERR_OK.
    if (!pIF->NeedToSetIF())
        return eERR_OK;
    // The card and channel calls are bracketed by StartChunk and EndChunk so they reach the
    // implementor as one group; the children's results are not kept.
    pIF->StartChunk();
    m_CardSettings.CallIF(pIF->GetCardSetIF());
    for (std::size_t i = 0; i < kChannels; ++i)
        m_DVEChannelSettings[i].CallIF(pIF->GetDVEChannelSetIF(static_cast<unsigned char>(i)));
    pIF->EndChunk();
    return eERR_OK;
}

eSysErrors DVECardSettings::DiffAndCallIF(DVECardSetIF* pIF, DVECardGetIF* pGIF)
{
    if (!pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    // No chunk is opened here. Each child compares its values with the getter's and calls the
    // setter itself, and the child results are discarded.
    m_CardSettings.DiffAndCallIF(pIF->GetCardSetIF(), pGIF->GetCardGetIF());
    for (std::size_t i = 0; i < kChannels; ++i)
    {
        const auto n = static_cast<unsigned char>(i);
        m_DVEChannelSettings[i].DiffAndCallIF(pIF->GetDVEChannelSetIF(n), pGIF->GetDVEChannelGetIF(n));
    }
    return eERR_OK;
}

void DVECardSettings::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    // The card's own debug output never shows time; showtime is passed only to the children.
    Debug::DebugMode(level, label, false);
    m_CardSettings.DebugMode(level, label + "CARD:", showtime);
    for (std::size_t i = 0; i < kChannels; ++i)
        m_DVEChannelSettings[i].DebugMode(level, ChannelLabel(label, i), showtime);
}

// ---------------------------------------------------------------------------
// DVECardStatus

void DVECardStatus::Init(UINT8 num)
{
    m_num = num;
    for (std::size_t i = 0; i < kChannels; ++i)
        m_DVEChannelStatus[i].Init(static_cast<UINT8>(i));
}

eSysErrors DVECardStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, kLabel, m_num);
    if (section && AnswersQuery(eType) && bRecurse)
        ChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

void DVECardStatus::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    Debug::DebugMode(level, label, false);
    m_CardStatus.DebugMode(level, label + "CARD:", showtime);
    for (std::size_t i = 0; i < kChannels; ++i)
        m_DVEChannelStatus[i].DebugMode(level, ChannelLabel(label, i), showtime);
}

// ---------------------------------------------------------------------------
// DVECardHandler

DVECardHandler::DVECardHandler(UINT8 num) : m_num(num)
{
    // Channels get only their index here; the card number stays in m_num.
    for (std::size_t i = 0; i < kChannels; ++i)
        m_DVEChannelHandler[i].Init(static_cast<UINT8>(i));
}

eSysErrors DVECardHandler::ProcessXMLSettings(FrameDataStorage& fds, DVECardSetIF* pIF,
                                              DVECardSetStatusIF* pStatusIF)
{
    // Either interface alone is enough to proceed; only both missing is an error.
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    // When the XML is not positioned on this card's labelled, numbered section, nothing is read
    // and the call counts as success.
    if (!section)
        return eERR_OK;
    return ChildrenXMLSettings(fds, pIF, pStatusIF);
}

void DVECardHandler::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    Debug::DebugMode(level, label, false);
    m_CardHandler.DebugMode(level, label + "CARD:", showtime);
    for (std::size_t i = 0; i < kChannels; ++i)
        m_DVEChannelHandler[i].DebugMode(level, ChannelLabel(label, i), showtime);
}

eSysErrors DVECardHandler::ProcessCmd(Command* pCmd, DVECardCmdIF* pCmdIF, DVECardSetIF* pSIF, DVECardGetIF* pGIF,
                                      DVECardXMLIF* pXMLIF, DVECardSetStatusIF* pSSIF, DVECardGetStatusIF* pGSIF,
                                      DVECardXMLIF* pSXMLIF)
{
    DebugPrint(100, "DVECardHandler::ProcessCmd\n");
    // A null pointer returns without sending a response.
    if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    const INT32 number = pCmd->GetCommand();
    if (number == eCMD_DVECARD_DVECARD)
        return HandleDVECARD(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    // Effect and key-frame commands also go through a channel, because each channel owns one
    // effect.
    if (number == eCMD_DVECARD_DVECHAN || number == eCMD_DVECARD_DVEEFFECT || IsKeyFrameCmd(number))
        return ProcessChannelCmd(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    // eCMD_FRAME_CARD is not one of IsKeyFrameCmd's cases, so it reaches this test instead of the
    // channel route.
    if (number == eCMD_FRAME_CARD)
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors DVECardHandler::HandleDVECARD(Command* pCmd, DVECardCmdIF*, DVECardSetIF*, DVECardGetIF*,
                                         DVECardXMLIF* pXMLIF, DVECardSetStatusIF*, DVECardGetStatusIF*,
                                         DVECardXMLIF* pSXMLIF)
{
    // Any failure of the query, whatever its code, is reported as a parameter error, and a
    // response is sent in both cases.
    const eSysErrors result =
        HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK ? eERR_OK : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(result);
    return result;
}

eSysErrors DVECardHandler::ProcessChannelCmd(Command* pCmd, DVECardCmdIF* pCmdIF, DVECardSetIF* pSIF,
                                             DVECardGetIF* pGIF, DVECardXMLIF* pXMLIF, DVECardSetStatusIF* pSSIF,
                                             DVECardGetStatusIF* pGSIF, DVECardXMLIF* pSXMLIF)
{
    // GetInt gets the inclusive bounds 0 and last, which is 1 for two channels.
    const int last = static_cast<int>(kChannels) - 1;
    int ch = 0;
    // ch is tried first and channel only if ch yields nothing; the index found picks the element
    // in the second child row.
    if (pCmd->GetInt(std::string("ch"), ch, 0, last) || pCmd->GetInt(std::string("channel"), ch, 0, last))
        return RouteCmd(std::get<1>(Children()), pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF,
                        static_cast<std::size_t>(ch));
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}
