/*
 * Decides which MV output formats suit a frame's native format, gives the card settings fixed
 * border and marker colours, and routes MV card commands. MVCardHandler dispatches by command id.
 * Output and PIP commands go to the child entry picked by an index option, clock, layout and card
 * commands go to their single child, and MVCARD commands go to HandleMVCARD. HandleMVCARD applies
 * its own options and can pass colour options on to the border or marker child.
 */
#include "mv/MVCard.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "MVOptions.h"

bool IsOutputFormatSupported(eFrameFormat nFormat, eMVFormat oFormat)
{
    // The range test relies on the eMVFormat order: only values from eMVFormat_1280x720p_50 up to,
    // but not including, eMVFormat_Unknown are considered.
    if (oFormat < eMVFormat_1280x720p_50 || oFormat >= eMVFormat_Unknown)
        return false;
    switch (nFormat)
    {
    // 59.94 Hz natives: the 59.94 Hz outputs.
    case eFrameFormat_480i_5994:
    case eFrameFormat_1080i_5994:
    case eFrameFormat_1080p_5994:
    case eFrameFormat_480i_5994_WS:
    case eFrameFormat_Velto_1200p_5994:
    case eFrameFormat_2K_1080_5994:
        return oFormat == eMVFormat_1280x720p_5994 || oFormat == eMVFormat_1366x768p_5994 ||
               oFormat == eMVFormat_1920x1080i_5994 || oFormat == eMVFormat_1920x1080p_5994 ||
               oFormat == eMVFormat_1920x1200p_5994;
    // 50 Hz natives: the 50 Hz outputs.
    case eFrameFormat_576i_50:
    case eFrameFormat_1080i_50:
    case eFrameFormat_1080p_50:
    case eFrameFormat_576i_50_WS:
    case eFrameFormat_Velto_1200p_50:
    case eFrameFormat_2K_1080_50:
        return oFormat == eMVFormat_1280x720p_50 || oFormat == eMVFormat_1366x768p_50 ||
               oFormat == eMVFormat_1920x1080i_50 || oFormat == eMVFormat_1920x1080p_50 ||
               oFormat == eMVFormat_1920x1200p_50;
    // The other progressive natives: every progressive output.
    case eFrameFormat_1080pSF_2997:
    case eFrameFormat_1080pSF_25:
    case eFrameFormat_1080pSF_2398:
    case eFrameFormat_1080pSF_24:
    case eFrameFormat_720p_5994:
    case eFrameFormat_720p_50:
    case eFrameFormat_1080p_2997:
    case eFrameFormat_1080p_25:
    case eFrameFormat_1080p_2398:
    case eFrameFormat_1080p_24:
        // For example, a 1080p_25 native allows 1920x1200p_5994 but not 1920x1080i_50.
        return oFormat != eMVFormat_1920x1080i_50 && oFormat != eMVFormat_1920x1080i_5994;
    default:
        // Natives not listed support no output at all.
        return false;
    }
}

MVCardSettings::MVCardSettings()
{
    // The colours are set after ApplyDefaults, so they replace any colour it stored.
    ApplyDefaults();
    SetRGB(&m_BorderColorSettings, 0, 0, 0);
    SetRGB(&m_WidescreenMarkerColorSettings, 0, 0x8000, 0);
}

eSysErrors MVCardHandler::ProcessCmd(Command* pCmd, MVCardCmdIF* pCmdIF, MVCardSetIF* pIF, MVCardGetIF* pGIF,
                                     MVCardXMLIF* pXMLIF, MVCardSetStatusIF* pSIF, MVCardGetStatusIF* pGSIF,
                                     MVCardXMLIF* pSXMLIF)
{
    // Needs all eight pointers; otherwise eERR_NO_IMPLEMENTOR returns with no response. Children()
    // binds clock, layout, pips, outputs, card, border and marker in that order.
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "MVCardHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const auto& [clock, layout, pips, outputs, card, border, marker] = Children();
    (void)border;
    (void)marker;
    // The child of the table that the word option names, or -9000.
    auto routed = [&](const auto& row, const char* option, int count) {
        int n = 0;
        // If GetInt rejects the option, the command is answered as not found here; otherwise n
        // selects the entry of the row.
        if (!pCmd->GetInt(std::string(option), n, 0, count - 1))
        {
            pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
            return eERR_CMD_NOT_FOUND;
        }
        return RouteCmd(row, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF, static_cast<std::size_t>(n));
    };
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_TP:
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_RASTER:
    case eCMD_FRAME_RASTERCOL:
    case eCMD_MVCARD_MVOUTPUT:
        // Output-level frame commands need output in 0..kOutputs-1.
        return routed(outputs, "output", MVCardSettings::kOutputs);
    case eCMD_FRAME_SRC:
    case eCMD_MVCARD_MVPIP:
        // Source and PIP commands need pip in 0..kWindows-1.
        return routed(pips, "pip", MVCardSettings::kWindows);
    case eCMD_FRAME_CARD:
        return RouteCmd(card, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MVCARD_MVCARD:
        return HandleMVCARD(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MVCARD_MVCLOCK:
        return RouteCmd(clock, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MVCARD_MVLAYOUT:
        return RouteCmd(layout, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors MVCardHandler::HandleMVCARD(Command* pCmd, MVCardCmdIF* pCmdIF, MVCardSetIF* pIF, MVCardGetIF* pGIF,
                                       MVCardXMLIF* pXMLIF, MVCardSetStatusIF* pSIF, MVCardGetStatusIF* pGSIF,
                                       MVCardXMLIF* pSXMLIF)
{
    // An XML query is answered here, and the options are then not applied.
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    using entity::IntOption;
    // format and dvisyncpol are applied before any colour routing, so they take effect even when a
    // colour option hands the command to a child.
    const entity::OptionsApplied done = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Continue,
        IntOption("format", 0, static_cast<int>(eMVFormat_1920x1200p_5994), &MVCardSetIF::SetOutputFormat),
        IntOption("dvisyncpol", 0, static_cast<int>(eSyncPolarity_nHnV), &MVCardSetIF::SetDVISyncPolarity));
    const auto& rows = Children();
    // bordercolor is checked first, so with both colour options present only the border child
    // (index 5) gets the command. The routed child's result is returned and no response is sent
    // here.
    if (pCmd->OptionPresent(std::string("bordercolor")))
        return RouteCmd(std::get<5>(rows), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    if (pCmd->OptionPresent(std::string("markercolor")))
        return RouteCmd(std::get<6>(rows), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    // The reply comes from mv::LastApplied over the single applied group.
    const eSysErrors result = mv::LastApplied({done});
    pCmd->SendGenericResponse(result);
    return result;
}
