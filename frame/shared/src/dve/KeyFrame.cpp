/*
 * Holds a DVE key frame's settings and status, and dispatches its console commands.
 * KeyFrameSettings fills its fields with defaults when it is built. Init gives its
 * picture-in-picture child a 1920x1080i @59.94 raster, and ToXML writes its fields into an opened
 * section. KeyFrameHandler::ProcessCmd first checks all eight interface pointers. It handles the
 * key-frame command itself and passes each other known command to one of five children, picked by
 * its place in the Children() tuple. HandleKEYFRAME answers a query, or applies the reset flag and
 * then the value options.
 */
#include "dve/KeyFrame.h"

#include <cstdio>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "video/VideoFormatSettings.h"

// ---------------------------------------------------------------------------
// KeyFrameSettings

KeyFrameSettings::KeyFrameSettings()
{
    // The child list builds every video colour with the general ranges.
    m_VideoColorSettings = VideoColorSettings(eVideoColor, eVideoColorType_DVE);
    SetDefaults();
}

void KeyFrameSettings::Init(UINT8 num)
{
    VideoFormatSettings format;
    format.SetFormatByName("1920x1080i @59.94");
    SetInstance(num);
    // The PIP child is always number 0, whatever num is, and gets one format for both input and
    // output. Its input window therefore covers the whole raster, and its output window is fitted
    // into that same raster.
    m_PIPSettings.Init(0, ePIPTag, format);
}

void KeyFrameSettings::SetDefaults()
{
    SetFreezeMode(Mode_Off);
    SetOpacity(kDefaultOpacity);
    SetDVEFlipMode(eDVEFlipMode_None);
    SetStrobeMode(Mode_Off);
    SetStrobeInterval(kDefaultStrobeInterval);
}

eSysErrors KeyFrameSettings::SetStrobeInterval(UINT16 value)
{
    // Stores the value together with its is-set flag. The console path limits the interval to
    // 2..100, but a direct caller can pass any UINT16.
    return StoreField(m_StrobeInterval, m_StrobeIntervalIsSet, value, kTraceName, "SetStrobeInterval");
}

eSysErrors KeyFrameSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, kLabel, m_num);
    // Nothing is written unless the section guard is open and this record answers the query type.
    // Children are written only after the record's own fields.
    if (section && AnswersQuery(eType))
    {
        WriteOwnFields(fds);
        if (bRecurse)
            ChildrenToXML(fds, eType, bRecurse);
    }
    return eERR_OK; // what the writes and the children say is not passed on
}

void KeyFrameSettings::Print() const
{
    const RectSettings& owin = m_PIPSettings.m_OWINRectSettings;
    std::printf("hpos %d\n", owin.m_HPos);
    std::printf("vpos %d\n", owin.m_VPos);
    std::printf("hsize %d\n", static_cast<int>(owin.m_HSize));
    std::printf("vsize %d\n", static_cast<int>(owin.m_VSize));
}

// ---------------------------------------------------------------------------
// KeyFrameStatus

eSysErrors KeyFrameStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, kLabel, m_num);
    // The status record writes no fields of its own: it only passes the query to its children, and
    // only when recursing.
    if (section && AnswersQuery(eType) && bRecurse)
        ChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

void KeyFrameStatus::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    EntityRecord::DebugMode(level, label, showtime);
    // The source status gets the caller's label with "SRC:" appended, so its output can be told
    // apart.
    m_SrcStatus.DebugMode(level, label + "SRC:", showtime);
}

// ---------------------------------------------------------------------------
// KeyFrameHandler

eSysErrors KeyFrameHandler::ProcessCmd(Command* pCmd, KeyFrameCmdIF* pCmdIF, KeyFrameSetIF* pIF,
                                       KeyFrameGetIF* pGIF, KeyFrameXMLIF* pXMLIF, KeyFrameSetStatusIF* pSIF,
                                       KeyFrameGetStatusIF* pGSIF, KeyFrameXMLIF* pSXMLIF)
{
    // If any pointer is missing, the method returns eERR_NO_IMPLEMENTOR and sends no reply on the
    // command.
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "KeyFrameHandler::ProcessCmd\n");
    // The tuple positions used below decide which child receives which command, so reordering the
    // children changes the routing.
    const auto children = Children();
    auto route = [&](const auto& row) {
        return RouteCmd(row, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    };
    switch (pCmd->GetCommand())
    {
    case eCMD_DVECARD_KEYFRAME:
        return HandleKEYFRAME(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_UICARD_PIP:
        return route(std::get<0>(children));
    case eCMD_FRAME_SRC:
        return route(std::get<1>(children));
    case eCMD_FRAME_VIDCOL:
        return route(std::get<2>(children));
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_BORDER:
        return route(std::get<3>(children));
    case eCMD_FRAME_SHADOW:
    case eCMD_FRAME_RECT:
        return route(std::get<4>(children));
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors KeyFrameHandler::HandleKEYFRAME(Command* pCmd, KeyFrameCmdIF* pCmdIF, KeyFrameSetIF* pIF,
                                           KeyFrameGetIF*, KeyFrameXMLIF* pXMLIF, KeyFrameSetStatusIF*,
                                           KeyFrameGetStatusIF*, KeyFrameXMLIF* pSXMLIF)
{
    // A query sends its XML text inside HandleXMLQuery, and the generic OK reply follows it. Any
    // other result, including no query option, falls through to the setters.
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    using entity::FlagOption;
    using entity::FloatOption;
    using entity::IntOption;
    // The reset flag goes to the command interface and runs before any value option. For "reset"
    // with "opacity", the record is reset first and then opacity is set.
    const entity::OptionsApplied reset = entity::ApplyOptions(
        *pCmd, pCmdIF, entity::OnFailure::Continue, FlagOption("reset", [](KeyFrameCmdIF* p) { return p->Reset(); }));
    const entity::OptionsApplied values =
        entity::ApplyOptions(*pCmd, pIF, entity::OnFailure::Continue,
                             FloatOption("opacity", 0.0f, 100.0f, &KeyFrameSetIF::SetOpacity),
                             IntOption("strobemode", Mode_Off, Mode_On, &KeyFrameSetIF::SetStrobeMode),
                             IntOption("strobeint", 2, 100, &KeyFrameSetIF::SetStrobeInterval),
                             IntOption("flip", eDVEFlipMode_None, eDVEFlipMode_HV, &KeyFrameSetIF::SetDVEFlipMode),
                             IntOption("freezemode", Mode_Off, Mode_On, &KeyFrameSetIF::SetFreezeMode));
    // Value options take precedence over reset. With reset and opacity both given, the reply is
    // opacity's result. With reset alone, it is reset's result. With neither, it is
    // eERR_CMD_PARAM_ERROR.
    const eSysErrors result = values.Any()  ? values.last
                              : reset.Any() ? reset.last
                                            : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(result);
    return result;
}
