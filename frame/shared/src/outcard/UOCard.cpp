/*
 * Holds and routes a card with NUM_OUTPUTS channels. The constructor numbers the channels, and
 * Init binds each channel's program and preview sources to the universal output module's buckets
 * for this card index. Enable groups are passed to every channel, and the card counts as set in a
 * group when any channel is. Commands naming a channel through "ch" go to that channel, card
 * commands go to the card child, and the card's own command only answers XML queries.
 */
#include "outcard/UOCard.h"

#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "outcard/OutputBuckets.h"

UOCardSettings::UOCardSettings()
{
    for (UINT8 n = 0; n < UOCardHandler::NUM_OUTPUTS; ++n)
        m_UOChannelSettings[n].Init(n);
}

void UOCardSettings::Init(UINT8 index)
{
    m_num = index;
    for (UINT8 n = 0; n < UOCardHandler::NUM_OUTPUTS; ++n)
    {
        UOChannelSettings& ch = m_UOChannelSettings[n];
        // The result of GiveBuckets is dropped, so a channel with no bucket keeps its earlier
        // sources.
        output_buckets::GiveBuckets(*this, Universal_Output_Module, index, n, ch.m_SrcSettings, ch.m_PvwSrcSettings);
    }
}

void UOCardSettings::SetEnables(int group)
{
    for (UOChannelSettings& ch : m_UOChannelSettings)
        ch.SetEnables(group);
}

void UOCardSettings::UnSetEnables(int group)
{
    for (UOChannelSettings& ch : m_UOChannelSettings)
        ch.UnSetEnables(group);
}

bool UOCardSettings::AnythingSet(int group) const
{
    // Returns true at the first channel set in the group, and false when no channel is.
    for (const UOChannelSettings& ch : m_UOChannelSettings)
    {
        if (ch.AnythingSet(group))
            return true;
    }
    return false;
}

UOCardStatus::UOCardStatus()
{
    // Defaults are applied to the card status before the channels are numbered.
    ApplyDefaults();
    for (UINT8 n = 0; n < UOCardHandler::NUM_OUTPUTS; ++n)
        m_UOChannelStatus[n].Init(n);
}

eSysErrors UOCardHandler::ProcessCmd(Command* pCmd, UOCardCmdIF* pCmdIF, UOCardSetIF* pSIF, UOCardGetIF* pGIF,
                                     UOCardXMLIF* pXMLIF, UOCardSetStatusIF* pSSIF, UOCardGetStatusIF* pGSIF,
                                     UOCardXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "UOCardHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const auto& [card, channel] = Children();
    switch (pCmd->GetCommand())
    {
    case eCMD_UICARD_PIP:
    case eCMD_FRAME_VFS:
    case eCMD_FRAME_OUTPUT:
    case eCMD_FRAME_TP:
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_VIDCOL:
    case eCMD_FRAME_RASTER:
    case eCMD_FRAME_RASTERCOL:
    case eCMD_FRAME_SRC:
    case eCMD_UOCARD_UOCHAN:
    case eCMD_FRAME_AUXME: {
        int ch = 0;
        // ch must be 0 to NUM_OUTPUTS - 1. A missing or out-of-range ch is answered with
        // eERR_CMD_NOT_FOUND, not with a parameter error.
        if (!pCmd->GetInt(std::string("ch"), ch, 0, NUM_OUTPUTS - 1))
        {
            pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
            return eERR_CMD_NOT_FOUND;
        }
        // The channel then picks its own child from the same command.
        return RouteCmd(channel, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF,
                        static_cast<std::size_t>(ch));
    }
    case eCMD_FRAME_CARD:
        return RouteCmd(card, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    case eCMD_UOCARD_UOCARD:
        return HandleUOCARD(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors UOCardHandler::HandleUOCARD(Command* pCmd, UOCardCmdIF*, UOCardSetIF*, UOCardGetIF*, UOCardXMLIF* pXMLIF,
                                       UOCardSetStatusIF*, UOCardGetStatusIF*, UOCardXMLIF* pSXMLIF)
{
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    // The card has nothing to set.
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}
