#include "video/VideoFormatHandler.h"

#include <algorithm>
#include <optional>
#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/HandleXMLQuery.h"
#include "entity/Sections.h"
#include "platform/Log.h"
#include "video/VideoFormatContainer.h"

namespace
{
constexpr UINT32 kInstance = 0;
constexpr int kMinFormatNumber = 1;
constexpr int kMaxFormatNumber = 4700;

// A word option given with a decimal integer within lo..hi.
bool ReadOption(Command* pCmd, const char* name, int lo, int hi, int& value)
{
    return pCmd->GetInt(std::string(name), value, lo, hi);
}
} // namespace

eSysErrors VideoFormatHandler::ProcessXMLSettings(FrameDataStorage& fds, VideoFormatSetIF* pIF,
                                                  VideoFormatSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, eVideoFormat, kInstance);
    if (!section)
        return eERR_OK;
    DebugPrint(100, "VideoFormatHandler::ProcessXMLSettings\n");
    if (pIF)
    {
        pIF->StartChunk();
        eSysErrors err = eERR_OK;
        if (const char* name = fds.GetString(eVideoFormatName, &err); name && err == eERR_OK)
            pIF->FormatSetName(name);
        UINT32 u32 = 0;
        if (fds.GetUINT32(eVideoFormatHFreq, &u32, false, 0, 0, 0) == eERR_OK)
            pIF->FormatSetHorFreq(u32);
        struct U16Field
        {
            eDataLabel label;
            eSysErrors (VideoFormatSetIF::*set)(UINT16);
        };
        const auto readU16 = [&](const U16Field& f) {
            UINT16 v = 0;
            if (fds.GetUINT16(f.label, &v, false, 0, 0, 0) == eERR_OK)
                (pIF->*f.set)(v);
        };
        const auto readFloat = [&](eDataLabel label, eSysErrors (VideoFormatSetIF::*set)(float)) {
            float v = 0.0f;
            if (fds.GetFloat(label, &v, false, 0.0f, 0.0f, 0.0f) == eERR_OK)
                (pIF->*set)(v);
        };
        const auto readPolarity = [&](eDataLabel label, eSysErrors (VideoFormatSetIF::*set)(INT8)) {
            UINT8 v = 0;
            if (fds.GetUINT8(label, &v, false, 0, 0, 0) == eERR_OK)
                (pIF->*set)(static_cast<INT8>(v));
        };
        readU16({eVideoFormatHSync, &VideoFormatSetIF::FormatSetHorSyncPixels});
        readU16({eVideoFormatHActive, &VideoFormatSetIF::FormatSetHorActivePixels});
        readU16({eVideoFormatHFP, &VideoFormatSetIF::FormatSetHorFrPorchPixels});
        readU16({eVideoFormatHTotal, &VideoFormatSetIF::FormatSetHorTotalPixels});
        readFloat(eVideoFormatVFreq, &VideoFormatSetIF::FormatSetVertFreq);
        readU16({eVideoFormatVSync, &VideoFormatSetIF::FormatSetVertSyncLines});
        readU16({eVideoFormatVActive, &VideoFormatSetIF::FormatSetVertActiveLines});
        readU16({eVideoFormatVFP, &VideoFormatSetIF::FormatSetVertFrPorchLines});
        readU16({eVideoFormatVTotal, &VideoFormatSetIF::FormatSetVertTotalLines});
        readPolarity(eVideoFormatHSyncPolarity, &VideoFormatSetIF::FormatSetHSyncPolarity);
        readPolarity(eVideoFormatVSyncPolarity, &VideoFormatSetIF::FormatSetVSyncPolarity);
        readFloat(eVideoFormatAspectRatio, &VideoFormatSetIF::FormatSetAspectRatio);
        INT8 scan = 0;
        if (fds.GetINT8(eVideoFormatInterlaced, &scan, false, 0, 0, 0) == eERR_OK)
            pIF->FormatSetInterlaced(scan);
        readFloat(eVideoFormatPixelClk, &VideoFormatSetIF::FormatSetPixelClock);
        eFormatType type = FORMAT_UNDEFINED;
        if (fds.GetVideoFormatType(eVideoFormatType, &type, true, FORMAT_UNDEFINED, FORMAT_LED, FORMAT_COMPUTER) ==
            eERR_OK)
            pIF->FormatSetType(type);
        eVidFNumber number = eVidFNumber_INVALID;
        if (fds.GetVideoFormatEnum(eVideoFormatEnum, &number, true, eVidFNumber_INVALID,
                                   static_cast<eVidFNumber>(kMaxFormatNumber), eVidFNumber_INVALID) == eERR_OK)
            pIF->FormatSetVidFNumber(number);
        pIF->EndChunk();
    }
    return eERR_OK;
}

eSysErrors VideoFormatHandler::ProcessXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp,
                                               VideoFormatXMLIF* pXMLIF, VideoFormatXMLIF* pStatusXMLIF,
                                               eXMLQueryType eQuery)
{
    if (!pXMLIF && !pStatusXMLIF)
        return eERR_NO_IMPLEMENTOR;
    eXMLQueryType local = eQuery;
    eXMLQueryType child = eQuery;
    std::optional<entity::SelectedSection> request;
    if (eQuery == XML_QUERY_NONE)
    {
        request.emplace(fds, eVideoFormat, kInstance);
        if (!*request)
            return eERR_OK;
        ReadQueryType(fds, XML_QUERY_NONE, &local, &child);
    }
    DebugPrint(100, "VideoFormatHandler::ProcessXMLQuery\n");
    // The writers open the answer's section themselves; it is closed here
    // (deleted when nothing was written).
    if ((local == XML_QUERY_STATUS || local == XML_QUERY_ALL) && pStatusXMLIF)
        pStatusXMLIF->ToXML(pfdsResp, local, false);
    if ((local == XML_QUERY_SETTINGS || local == XML_QUERY_ALL) && pXMLIF)
        pXMLIF->ToXML(pfdsResp, local, false);
    entity::OpenSection answer(pfdsResp, eVideoFormat, kInstance);
    return eERR_OK;
}

eSysErrors VideoFormatHandler::ProcessXMLCommand(FrameDataStorage& fds, VideoFormatCmdIF* pIF)
{
    DebugPrint(100, "VideoFormatHandler::ProcessXMLCommand\n");
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, eVideoFormat, kInstance);
    if (section && fds.Exist(eResetTag))
        pIF->SetDefaultsWithSameVFS();
    return eERR_OK;
}

eSysErrors VideoFormatHandler::ProcessCmd(Command* pCmd, VideoFormatCmdIF* pCmdIF, VideoFormatSetIF* pSIF,
                                          VideoFormatGetIF* pGIF, VideoFormatXMLIF* pXMLIF,
                                          VideoFormatSetStatusIF* pSSIF, VideoFormatGetStatusIF* pGSIF,
                                          VideoFormatXMLIF* pSXMLIF)
{
    if (!pCmd || !pCmdIF || !pSIF || !pGIF || !pXMLIF || !pSSIF || !pGSIF || !pSXMLIF)
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "VideoFormatHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    if (pCmd->GetCommand() == eCMD_FRAME_VFS)
        return HandleVFS(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors VideoFormatHandler::HandleVFS(Command* pCmd, VideoFormatCmdIF* pCmdIF, VideoFormatSetIF* pSIF,
                                         VideoFormatGetIF* pGIF, VideoFormatXMLIF* pXMLIF, VideoFormatSetStatusIF*,
                                         VideoFormatGetStatusIF*, VideoFormatXMLIF* pSXMLIF)
{
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    eSysErrors result = eERR_CMD_PARAM_ERROR;
    std::string text;
    int number = 0;
    if (pCmd->GetOptionString(std::string("new"), text))
        result = pCmdIF->SetFormatByName(text.c_str());
    else if (ReadOption(pCmd, "enum", kMinFormatNumber, kMaxFormatNumber, number))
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
    eSysErrors result = eERR_CMD_PARAM_ERROR;
    std::string name;
    if (pCmd->GetOptionString(std::string("name"), name))
        result = pSIF->FormatSetName(name.c_str());

    eSysErrors code = eERR_OK;
    VideoFormatContainer copy(pGIF, &code);
    if (code < 0)
        return code;

    using C = VideoFormatContainer;
    using Limits = eSysErrors (C::*)(UINT16*, UINT16*) const;
    using Set = eSysErrors (C::*)(UINT16);
    // The options of one direction, in the order they are taken.
    struct AxisOptions
    {
        const char* sync;
        const char* active;
        const char* porch;
        const char* total;
        Limits syncLimits, activeLimits, totalLimits;
        eSysErrors (C::*posLimits)(INT32*, INT32*) const;
        Set setSync, setActive, setPorch, setTotal;
        int totalBefore, activeBefore; // as the timing was before this command
    };
    const AxisOptions axes[] = {
        {"hsync", "hact", "hfp", "htot", &C::FormatGetHorSyncPixelsMinMax, &C::FormatGetHorActivePixelsMinMax,
         &C::FormatGetHorTotalPixelsMinMax, &C::FormatGetHPosMinMax, &C::FormatSetHorSyncPixels,
         &C::FormatSetHorActivePixels, &C::FormatSetHorFrPorchPixels, &C::FormatSetHorTotalPixels,
         pGIF->FormatGetHorTotalPixels(), pGIF->FormatGetHorActivePixels()},
        {"vsync", "vact", "vfp", "vtot", &C::FormatGetVertSyncLinesMinMax, &C::FormatGetVertActiveLinesMinMax,
         &C::FormatGetVertTotalLinesMinMax, &C::FormatGetVPosMinMax, &C::FormatSetVertSyncLines,
         &C::FormatSetVertActiveLines, &C::FormatSetVertFrPorchLines, &C::FormatSetVertTotalLines,
         pGIF->FormatGetVertTotalLines(), pGIF->FormatGetVertActiveLines()},
    };
    const auto apply = [&](const char* option, int lo, int hi, Set set) {
        int v = 0;
        if (ReadOption(pCmd, option, lo, hi, v))
            result = (copy.*set)(static_cast<UINT16>(v));
    };
    const auto applyLimited = [&](const char* option, Limits limits, Set set) {
        UINT16 lo = 0, hi = 0;
        (copy.*limits)(&lo, &hi);
        apply(option, lo, hi, set);
    };
    for (const AxisOptions& a : axes)
    {
        applyLimited(a.sync, a.syncLimits, a.setSync);
        applyLimited(a.active, a.activeLimits, a.setActive);
        // The front porch's range follows from the copy's position limits and
        // the totals before the command. A front porch is never below 0: a
        // lower bound below it is raised to 0 (it would wrap to 65535 and
        // down).
        INT32 posMin = 0, posMax = 0;
        (copy.*a.posLimits)(&posMin, &posMax);
        apply(a.porch, std::max(0, a.totalBefore - a.activeBefore - posMax), a.totalBefore - a.activeBefore - posMin,
              a.setPorch);
        applyLimited(a.total, a.totalLimits, a.setTotal);
    }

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
