/*
 * Holds a shadow's settings and status and handles its commands. SetDefaults sets the edge width,
 * mode, opacity, shadow colour and rectangle in one pass. ShadowHandler::ProcessCmd first checks
 * all eight pointers. It handles the shadow command itself and hands colour commands to its first
 * child and rectangle commands to its second. HandleSHADOW answers a query or applies three
 * range-checked options.
 */
#include "dve/Shadow.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

// ---------------------------------------------------------------------------
// ShadowSettings

void ShadowSettings::SetDefaults()
{
    SetShadowEdgeWidth(kDefaultEdgeWidth);
    SetShadowMode(Mode_Off);
    SetShadowOpacity(kDefaultOpacity);
    // The colour and the rectangle are defaulted here too, so a single SetDefaults call restores
    // the whole shadow, including its position and a square size.
    m_ShadowColorSettings.SetDefaults();
    m_RectSettings.SetHPos(kDefaultHPos);
    m_RectSettings.SetVPos(kDefaultVPos);
    m_RectSettings.SetHSize(kDefaultSize);
    m_RectSettings.SetVSize(kDefaultSize);
}

eSysErrors ShadowSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(100, "ShadowSettings::ToXML\n");
    return EntityRecord::ToXML(fds, eType, bRecurse);
}

// ---------------------------------------------------------------------------
// ShadowStatus

eSysErrors ShadowStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(100, "ShadowStatus::ToXML\n");
    return EntityRecord::ToXML(fds, eType, bRecurse);
}

// ---------------------------------------------------------------------------
// ShadowHandler

void ShadowHandler::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    Debug::DebugMode(level, label, showtime);
    // The colour handler is labelled "BDR:" and the rectangle handler "RCT", each appended to the
    // caller's label.
    m_ShadowColorHandler.DebugMode(level, label + "BDR:", showtime);
    m_RectHandler.DebugMode(level, label + "RCT", showtime);
}

eSysErrors ShadowHandler::ProcessCmd(Command* pCmd, ShadowCmdIF* pCmdIF, ShadowSetIF* pIF, ShadowGetIF* pGIF,
                                     ShadowXMLIF* pXMLIF, ShadowSetStatusIF* pSIF, ShadowGetStatusIF* pGSIF,
                                     ShadowXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "ShadowHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    // Commands outside these three cases are answered with eERR_CMD_NOT_FOUND.
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_SHADOW:
        return HandleSHADOW(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_COLOR:
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_RECT:
        return RouteCmd(std::get<1>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors ShadowHandler::HandleSHADOW(Command* pCmd, ShadowCmdIF*, ShadowSetIF* pIF, ShadowGetIF*,
                                       ShadowXMLIF* pXMLIF, ShadowSetStatusIF*, ShadowGetStatusIF*,
                                       ShadowXMLIF* pSXMLIF)
{
    using entity::FloatOption;
    using entity::IntOption;
    // Edge width is accepted in 0..1000, mode from Mode_Off to Mode_On, and opacity in 0..100.
    return entity::QueryOrOptions(*pCmd, pXMLIF, pSXMLIF, pIF,
                                  IntOption("edge", 0, 1000, &ShadowSetIF::SetShadowEdgeWidth),
                                  IntOption("mode", Mode_Off, Mode_On, &ShadowSetIF::SetShadowMode),
                                  FloatOption("opacity", 0.0f, 100.0f, &ShadowSetIF::SetShadowOpacity));
}
