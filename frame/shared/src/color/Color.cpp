/*
 * Serves the color commands. ProcessCmd checks that every interface pointer is given, then routes
 * the listed command ids to HandleCOLOR. HandleCOLOR answers XML queries and '?' queries with the
 * current Y, Cr and Cb, and otherwise applies options. Named presets are set either as RGB,
 * converted in place to YCrCb, or directly as Y with neutral chroma. The letter options -y, -r and
 * -b then set single components over them.
 */
#include "color/Color.h"


#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "platform/ColorConvert.h"

eSysErrors ColorSettings::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    DebugPrint(100, "ColorSettings::ToXML\n");
    entity::OpenSection section(fds, m_label, m_num);
    // When the section cannot be opened, its error is returned before any field is written.
    if (!section)
        return section.Error();
    return WriteOwnFields(fds);
}

eSysErrors ColorStatus::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    DebugPrint(100, "ColorStatus::ToXML\n");
    entity::OpenSection section(fds, m_label, m_num);
    return eERR_OK;
}

eSysErrors ColorHandler::ProcessCmd(Command* pCmd, ColorCmdIF* pCmdIF, ColorSetIF* pIF, ColorGetIF* pGIF,
                                    ColorXMLIF* pXMLIF, ColorSetStatusIF* pSIF, ColorGetStatusIF* pGSIF,
                                    ColorXMLIF* pSXMLIF)
{
    // If any of the eight pointers is missing, the command is refused before it is dispatched.
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "ColorHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_TP:
    case eCMD_FRAME_RASTERCOL:
    case eCMD_FRAME_CBUCKETS:
    case eCMD_MVCARD_MVCARD:
    case eCMD_MVCARD_MVPIP:
    case eCMD_MVCARD_MVCLOCK:
    case eCMD_MVCARD_MVLAYOUT:
        return HandleCOLOR(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        return eERR_CMD_NOT_FOUND;
    }
}

namespace
{
constexpr UINT16 kWhiteY = 0xEAFF;
constexpr UINT16 kBlackY = 0x1000;
constexpr UINT16 kNeutral = ColorSettings::kNeutral;

eSysErrors SetYCrCb(ColorSetIF* pIF, UINT16 y, UINT16 cr, UINT16 cb)
{
    // Each setter is called in turn, whatever the earlier ones returned, and the results are
    // accumulated.
    entity::Result r;
    r += pIF->SetY(y);
    r += pIF->SetCr(cr);
    r += pIF->SetCb(cb);
    return r;
}

} // namespace

eSysErrors SetRGB(ColorSetIF* pIF, UINT16 r, UINT16 g, UINT16 b)
{
    // In place: R, G, B in; Cr, Y, Cb out.
    RGB2CrYCb_16bit(&r, &g, &b);
    // After the conversion, g holds Y, r holds Cr and b holds Cb, so g is passed as the Y
    // argument.
    return SetYCrCb(pIF, g, r, b);
}

eSysErrors ColorHandler::HandleCOLOR(Command* pCmd, ColorCmdIF*, ColorSetIF* pIF, ColorGetIF* pGIF,
                                     ColorXMLIF* pXMLIF, ColorSetStatusIF*, ColorGetStatusIF*, ColorXMLIF* pSXMLIF)
{
    if (!pCmd || !pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    if (pCmd->IsQuery())
    {
        entity::SendQueryValues(*pCmd, entity::QueryTrailer::ErrorCode, " -y %d -r %d -b %d\n", pGIF->GetY(),
                                pGIF->GetCr(), pGIF->GetCb());
        return eERR_OK;
    }

    // The type and the presets, in this order (of several presets on one line
    // the last here wins); every one is tried and a failure among them is
    // kept.
    using entity::FlagOption;
    using entity::IntOption;
    using P = ColorSetIF*;
    const entity::OptionsApplied earlier = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Continue,
        IntOption("type", eColorType_Invalid, eColorType_Bucket10, &ColorSetIF::SetType),
        FlagOption("red", [](P p) { return SetRGB(p, 0x8000, 0, 0); }),
        FlagOption("green", [](P p) { return SetRGB(p, 0, 0x8000, 0); }),
        FlagOption("blue", [](P p) { return SetRGB(p, 0, 0, 0x8000); }),
        FlagOption("purple", [](P p) { return SetRGB(p, 0x8000, 0, 0x8000); }),
        FlagOption("yellow", [](P p) { return SetRGB(p, 0xF000, 0xF000, 0); }),
        FlagOption("white", [](P p) { return SetYCrCb(p, kWhiteY, kNeutral, kNeutral); }),
        FlagOption("black", [](P p) { return SetYCrCb(p, kBlackY, kNeutral, kNeutral); }));

    // The letters come last and override the presets; the last one applied
    // is the reply, and a failing one ends them.
    const entity::OptionsApplied letters = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Stop, IntOption('y', 0, 65535, &ColorSetIF::SetY),
        IntOption('r', 0, 65535, &ColorSetIF::SetCr), IntOption('b', 0, 65535, &ColorSetIF::SetCb));
    // For "-red -y 4096", the reply is SetY's result. Only when no letter option was given does
    // the presets' kept failure become the reply.
    const eSysErrors result = letters.Any() ? letters.last : earlier.failure;
    // The generic response is sent once, even when the result is a failure.
    pCmd->SendGenericResponse(result);
    return result;
}
