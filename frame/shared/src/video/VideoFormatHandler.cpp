/*
 * Routes the frame's video-format command (VFS) and the XML settings and command requests to the
 * interfaces that implement them. ProcessCmd requires every interface, then HandleVFS tries an XML
 * query first. If there is none, it picks one whole-format action (load by name, load by number,
 * or reset) or falls back to CustomEdit. CustomEdit applies the timing options to a working
 * VideoFormatContainer built from the getter interface, checking each value against the copy's
 * limits as they stand when that option is read. It writes the copy back through the setter
 * interface only when the overall result is not negative. Each path through HandleVFS ends with
 * exactly one generic response carrying its result.
 */
#include "video/VideoFormatHandler.h"

#include <algorithm>
#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "entity/HandleXMLQuery.h"
#include "video/VideoFormatContainer.h"

namespace
{
using C = VideoFormatContainer;

// A timing option's range: the working copy's limits when it is read.
auto Limits(eSysErrors (C::*limits)(UINT16*, UINT16*) const)
{
    // The limits are read from the working copy at call time, so an option's range reflects the
    // options already applied to the copy earlier in the same command, not the stored format.
    return [limits](C* pCopy, int& min, int& max) {
        UINT16 lo = 0, hi = 0;
        (pCopy->*limits)(&lo, &hi);
        min = lo;
        max = hi;
    };
}

// A front porch's range: from the copy's position limits when it is read and
// the totals before the command. A front porch is never below 0: a lower
// bound below it is raised to 0 (it would wrap to 65535 and down).
auto PorchLimits(eSysErrors (C::*posLimits)(INT32*, INT32*) const, int totalBefore, int activeBefore)
{
    // The totals are captured by value when CustomEdit builds the option list, so a htot or vtot
    // given in the same command does not move the porch range.
    return [=](C* pCopy, int& min, int& max) {
        INT32 posMin = 0, posMax = 0;
        (pCopy->*posLimits)(&posMin, &posMax);
        // Example: total 2200, active 1920, position limits 100..300 gives 280 - 300 = -20, raised
        // to 0, and a maximum of 280 - 100 = 180.
        min = std::max(0, totalBefore - activeBefore - posMax);
        max = totalBefore - activeBefore - posMin;
    };
}
} // namespace

// Fails only when both interfaces are null; if one is given, the request goes to the base handler.
// The base handler's outcome is not passed on, so this otherwise returns eERR_OK.
eSysErrors VideoFormatHandler::ProcessXMLSettings(FrameDataStorage& fds, VideoFormatSetIF* pIF,
                                                  VideoFormatSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    EntityHandler::ProcessXMLSettings(fds, pIF, pStatusIF);
    return eERR_OK;
}

eSysErrors VideoFormatHandler::ProcessXMLCommand(FrameDataStorage& fds, VideoFormatCmdIF* pIF)
{
    // Without a command interface, nothing reaches the base handler.
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    EntityHandler::ProcessXMLCommand(fds, pIF);
    return eERR_OK;
}

eSysErrors VideoFormatHandler::ProcessCmd(Command* pCmd, VideoFormatCmdIF* pCmdIF, VideoFormatSetIF* pSIF,
                                          VideoFormatGetIF* pGIF, VideoFormatXMLIF* pXMLIF,
                                          VideoFormatSetStatusIF* pSSIF, VideoFormatGetStatusIF* pGSIF,
                                          VideoFormatXMLIF* pSXMLIF)
{
    // The command and all eight interfaces must be non-null; otherwise this returns without
    // sending any response.
    if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "VideoFormatHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    // VFS is the only command handled here; any other command gets a CMD_NOT_FOUND response.
    if (pCmd->GetCommand() == eCMD_FRAME_VFS)
        return HandleVFS(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors VideoFormatHandler::HandleVFS(Command* pCmd, VideoFormatCmdIF* pCmdIF, VideoFormatSetIF* pSIF,
                                         VideoFormatGetIF* pGIF, VideoFormatXMLIF* pXMLIF, VideoFormatSetStatusIF*,
                                         VideoFormatGetStatusIF*, VideoFormatXMLIF* pSXMLIF)
{
    // A successful XML query ends the command with an OK response; otherwise the options are
    // examined.
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    eSysErrors result = eERR_CMD_PARAM_ERROR;
    std::string text;
    int number = 0;
    // Only the first of new, enum and reset that is present takes effect, in that order; enum is
    // read bounded to 1..kMaxVidFNumber.
    if (pCmd->GetOptionString(std::string("new"), text))
        result = pCmdIF->SetFormatByName(text.c_str());
    else if (pCmd->GetInt(std::string("enum"), number, 1, kMaxVidFNumber))
        result = pCmdIF->SetFormatByFormatNumber(static_cast<eVidFNumber>(number));
    else if (pCmd->OptionPresent(std::string("reset")))
        result = pCmdIF->SetDefaultsWithSameVFS();
    else
        result = CustomEdit(pCmd, pSIF, pGIF);
    pCmd->SendGenericResponse(result);
    return result;
}

eSysErrors VideoFormatHandler::CustomEdit(Command* pCmd, VideoFormatSetIF* pSIF, VideoFormatGetIF* pGIF)
{
    // A command with no name and no timing option therefore reports a parameter error and commits
    // no timing.
    eSysErrors result = eERR_CMD_PARAM_ERROR;
    std::string name;
    // The name goes straight to the setter interface, before and regardless of the timing checks
    // below.
    if (pCmd->GetOptionString(std::string("name"), name))
        result = pSIF->FormatSetName(name.c_str());

    eSysErrors code = eERR_OK;
    // The copy starts from the current format; a negative construction code aborts before any
    // timing change, though a name given above is already set.
    VideoFormatContainer copy(pGIF, &code);
    if (code < 0)
        return code;

    using entity::IntOption;
    // Options are applied in this order against the copy, so earlier ones can change the limits
    // seen by later ones; Continue is passed so that one rejected option does not end the list.
    const entity::OptionsApplied done = entity::ApplyOptions(
        *pCmd, &copy, entity::OnFailure::Continue,
        IntOption("hsync", Limits(&C::FormatGetHorSyncPixelsMinMax), &C::FormatSetHorSyncPixels),
        IntOption("hact", Limits(&C::FormatGetHorActivePixelsMinMax), &C::FormatSetHorActivePixels),
        IntOption("hfp",
                  PorchLimits(&C::FormatGetHPosMinMax, pGIF->FormatGetHorTotalPixels(),
                              pGIF->FormatGetHorActivePixels()),
                  &C::FormatSetHorFrPorchPixels),
        IntOption("htot", Limits(&C::FormatGetHorTotalPixelsMinMax), &C::FormatSetHorTotalPixels),
        IntOption("vsync", Limits(&C::FormatGetVertSyncLinesMinMax), &C::FormatSetVertSyncLines),
        IntOption("vact", Limits(&C::FormatGetVertActiveLinesMinMax), &C::FormatSetVertActiveLines),
        IntOption("vfp",
                  PorchLimits(&C::FormatGetVPosMinMax, pGIF->FormatGetVertTotalLines(),
                              pGIF->FormatGetVertActiveLines()),
                  &C::FormatSetVertFrPorchLines),
        IntOption("vtot", Limits(&C::FormatGetVertTotalLinesMinMax), &C::FormatSetVertTotalLines));
    // When at least one timing option was given, the recorded last code replaces the default
    // parameter error.
    if (done.Any())
        result = done.last;

    // The commit pushes all nine values from the copy, including the pixel clock that no option
    // sets, not just the edited ones.
    if (result >= 0)
    {
        pSIF->FormatSetHorSyncPixels(copy.FormatGetHorSyncPixels());
        pSIF->FormatSetHorActivePixels(copy.FormatGetHorActivePixels());
        pSIF->FormatSetHorFrPorchPixels(copy.FormatGetHorFrPorchPixels());
        pSIF->FormatSetHorTotalPixels(copy.FormatGetHorTotalPixels());
        pSIF->FormatSetVertSyncLines(copy.FormatGetVertSyncLines());
        pSIF->FormatSetVertActiveLines(copy.FormatGetVertActiveLines());
        pSIF->FormatSetVertFrPorchLines(copy.FormatGetVertFrPorchLines());
        pSIF->FormatSetVertTotalLines(copy.FormatGetVertTotalLines());
        pSIF->FormatSetPixelClock(copy.FormatGetPixelClock());
    }
    return result;
}
