/*
 * Gives a border's settings their defaults, writes border settings and status to XML through the
 * shared record code, and dispatches console commands for one border. BorderHandler::ProcessCmd
 * first checks that every interface pointer is given. It then handles the border command itself or
 * forwards the color command to the first entry of its children; any other command gets a
 * not-found response. The border command either answers an XML query or applies up to three
 * range-bounded options to the settings interface.
 */
#include "dve/Border.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

// ---------------------------------------------------------------------------
// BorderSettings

void BorderSettings::SetDefaults()
{
    // The color's Y is set last, after the color's own SetDefaults, so the value that stays is
    // kDefaultColorY.
    ApplyDefaults();
    m_BorderColorSettings.SetDefaults();
    m_BorderColorSettings.SetY(kDefaultColorY);
}

eSysErrors BorderSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(100, "BorderSettings::ToXML\n");
    return EntityRecord::ToXML(fds, eType, bRecurse);
}

// ---------------------------------------------------------------------------
// BorderStatus

eSysErrors BorderStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(100, "BorderStatus::ToXML\n");
    return EntityRecord::ToXML(fds, eType, bRecurse);
}

// ---------------------------------------------------------------------------
// BorderHandler

void BorderHandler::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    Debug::DebugMode(level, label, showtime);
    m_BorderColorHandler.DebugMode(level, label + "BDR:", showtime);
}

eSysErrors BorderHandler::ProcessCmd(Command* pCmd, BorderCmdIF* pCmdIF, BorderSetIF* pIF, BorderGetIF* pGIF,
                                     BorderXMLIF* pXMLIF, BorderSetStatusIF* pSIF, BorderGetStatusIF* pGSIF,
                                     BorderXMLIF* pSXMLIF)
{
    // When any pointer, the command included, is null, this returns at once and sends no response.
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "BorderHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_BORDER:
        return HandleBORDER(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_COLOR:
        // Color commands go to the first child row with the same interfaces, unchanged.
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors BorderHandler::HandleBORDER(Command* pCmd, BorderCmdIF*, BorderSetIF* pIF, BorderGetIF*,
                                       BorderXMLIF* pXMLIF, BorderSetStatusIF*, BorderGetStatusIF*,
                                       BorderXMLIF* pSXMLIF)
{
    using entity::FloatOption;
    using entity::IntOption;
    // Either answers an XML query through the settings or status XML interface, or applies the
    // options. The bounds are inclusive: btype spans eBorderType_Off to eBorderType_HaloOut, and
    // bwidth 0 to 2048, which the geometry code reads as pixels or as a percentage of the window
    // width, depending on utype.
    return entity::QueryOrOptions(
        *pCmd, pXMLIF, pSXMLIF, pIF,
        IntOption("utype", eUnitType_Pixel, eUnitType_Percentage, &BorderSetIF::SetBorderUnitType),
        IntOption("btype", eBorderType_Off, eBorderType_HaloOut, &BorderSetIF::SetBorderType),
        FloatOption("bwidth", 0.0f, 2048.0f, &BorderSetIF::SetBorderWidth));
}
