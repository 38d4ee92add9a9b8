/*
 * Bounds the widths an analog HD15 input accepts, and holds and applies its settings.
 * GetAnalogHActiveLimit turns the input's vertical line count into a cap on horizontal active
 * pixels. The two min/max helpers apply that cap on top of the ranges that the format and the
 * output window give. HD15InputHandler::CheckCmd builds a working copy of the input's format
 * through the universal input's getters. It runs the owin hsize check for PIP lines or the hact
 * check for VFS lines, and each check sends its own out-of-range response. HandleUICON and
 * ProcessXMLCommand apply save, recall, reset, sample mode, phase and the EDID name.
 */
#include "input/HD15Input.h"

#include <climits>
#include <cstdio>

#include "card/FrameModelSeam.h"
#include "cmd/CmdLUT.h"
#include "entity/CmdOptions.h"
#include "geometry/WindowGeometry.h"
#include "video/VideoFormatContainer.h"

// The thresholds are strict. More than 1550 lines caps at 1572, 1451 to 1550 caps at 1642, 1251 to
// 1450 caps at 1752, and anything else caps at 2072. Example: 1080 lines gives 2072, 1500 gives
// 1642, and exactly 1550 also gives 1642.
UINT16 GetAnalogHActiveLimit(UINT16 vActive)
{
    if (vActive > 1550)
        return 1572;
    if (vActive > 1450)
        return 1642;
    if (vActive > 1250)
        return 1752;
    return 2072;
}

// Null outputs, or a format the container rejects, leave min and max untouched and still return
// eERR_OK, so callers preset them. Otherwise max starts as the format's own maximum, is replaced
// by 1926 for format numbers 2900 to 2902, and is then lowered to the line-count limit. Min keeps
// whatever the container set.
eSysErrors HD15GetHorActivePixelsMinMax(VideoFormatSettings& format, UINT16* min, UINT16* max)
{
    if (!min || !max)
        return eERR_OK;
    eSysErrors e = eERR_OK;
    const VideoFormatContainer container(format, &e);
    if (e < 0)
        return eERR_OK;
    container.FormatGetHorActivePixelsMinMax(min, max);
    const INT32 number = static_cast<INT32>(format.FormatGetVidFNumber());
    // The fixed value is set before the line-count clamp, which can still lower it: with more than
    // 1550 lines the result is 1572.
    if (number >= 2900 && number <= 2902)
        *max = 1926;
    const UINT16 limit = GetAnalogHActiveLimit(container.FormatGetVertActiveLines());
    if (*max > limit)
        *max = limit;
    return eERR_OK;
}

// Null outputs return eERR_OK with nothing written. Example: an input with 1500 lines gives a
// limit of 1642. A 1920-wide output lowers max to 1642, while a 1280-wide output keeps whatever
// GetMinMaxForOWIN set.
eSysErrors HD15GetOWINHSizeMinMax(UINT32 iwinHSize, UINT16 inputVActive, UINT16 outputHActive, UINT32* min,
                                  UINT32* max)
{
    if (!min || !max)
        return eERR_OK;
    GetMinMaxForOWIN(iwinHSize, min, max);
    // Against the output's active width, not the maximum: a narrow output
    // keeps the maximum even above the limit.
    const UINT16 limit = GetAnalogHActiveLimit(inputVActive);
    if (limit < outputHActive)
        *max = limit;
    return eERR_OK;
}

// AdjustForTriLevelSync runs after the universal input's Init, which sets the format by name, so
// the adjustment applies to that default format.
void HD15InputSettings::Init(UINT8 num)
{
    SetSamplePhase(0);
    SetSampleMode(eSampleMode_OneToOne);
    SetDecoderType(eDecoderType_none);
    m_UniversalInputSettings.Init(num);
    m_UniversalInputSettings.m_VideoFormatSettings.AdjustForTriLevelSync();
}

eSysErrors HD15InputSettings::SetSamplePhase(INT32 value)
{
    DebugPrint("HD15InputSettings::SetSamplePhase (%d)\n", value);
    return StoreField(m_SamplePhase, m_SamplePhaseIsSet, value);
}

eSysErrors HD15InputSettings::SetSampleMode(eSampleMode value)
{
    DebugPrint("HD15InputSettings::SetSampleMode (%d)\n", static_cast<int>(value));
    return StoreField(m_SampleMode, m_SampleModeIsSet, value);
}

eSysErrors HD15InputSettings::SetDecoderType(eDecoderType value)
{
    DebugPrint("HD15InputSettings::SetDecoderType (%d)\n", static_cast<int>(value));
    return StoreField(m_DecoderType, m_DecoderTypeIsSet, value);
}

eSysErrors HD15InputSettings::SetEdidName(const char* szName)
{
    DebugPrint("HD15InputSettings::SetEdidName\n");
    // The name counts as set even when szName is null; a null pointer stores an empty name.
    m_EdidNameIsSet = true;
    StoreEdidName(m_EdidName, szName);
    return eERR_OK;
}

eSysErrors HD15InputSettings::GetEdidName(char* szName, std::size_t uiSize)
{
    const eSysErrors e = CopyEdidName(m_EdidName, szName, uiSize);
    // This logs the stored field, so a truncated copy still prints the whole name.
    DebugPrint("HD15InputSettings::GetEdidName (%s)\n", m_EdidName);
    return e;
}

eSysErrors HD15InputHandler::ProcessXMLCommand(FrameDataStorage& fds, HD15InputCmdIF* pIF)
{
    if (!pIF)
        return kMissingCmdIF;
    entity::SelectedSection section(fds, m_label, 0);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLCommand");
    entity::Result r;
    r += RunActions(fds, pIF);
    eSampleMode mode = eSampleMode_OneToOne;
    // The sample mode is forwarded only when the read returns eERR_OK. Actions run before it and
    // child handlers run after it.
    if (fds.GetEnumChecked(eSampleModeTag, &mode, true, eSampleMode_OverSample, eSampleMode_OneToOne,
                           eSampleMode_OneToOne) == eERR_OK)
        r += pIF->SetSampleModeCmd(mode);
    r += ChildrenXMLCommand(fds, pIF);
    return r;
}

eSysErrors HD15InputHandler::CheckOWINWidth(Command* pCmd, const VideoFormatSettings& input, HD15InputGetIF* pGIF)
{
    // The check applies only when a line carries both owin and hsize; any other PIP line passes.
    if (!pCmd->OptionPresent(std::string("owin")) || !pCmd->OptionPresent(std::string("hsize")))
        return eERR_OK;
    UniversalInputGetIF* pUI = pGIF->GetUniversalInputGetIF();
    PIPGetIF* pPIP = pUI ? pUI->GetPIPGetIF() : nullptr;
    RectGetIF* pIWIN = pPIP ? pPIP->GetIWINRectGetIF() : nullptr;
    FrameModelSeam* pFrame = GetFrameModelSeam();
    VideoFormatSettings* pFrameFormat = pFrame ? pFrame->GetVideoFormatSettings() : nullptr;
    // A missing link anywhere from the get interface to the input window, or a missing frame model
    // or frame format, answers eERR_POINTER_INVALID.
    if (!pIWIN || !pFrameFormat)
    {
        pCmd->SendGenericResponse(eERR_POINTER_INVALID);
        return eERR_POINTER_INVALID;
    }
    UINT32 min = 0;
    UINT32 max = 0;
    HD15GetOWINHSizeMinMax(pIWIN->GetHSize(), input.FormatGetVertActiveLines(),
                           pFrameFormat->FormatGetHorActivePixels(), &min, &max);
    // GetInt takes int bounds, so UINT32 limits above INT_MAX are clamped instead of wrapping to
    // negative values.
    const int low = min > INT_MAX ? INT_MAX : static_cast<int>(min);
    const int high = max > INT_MAX ? INT_MAX : static_cast<int>(max);
    int hsize = 0;
    // When the value is in range, no response is sent from here.
    if (pCmd->GetInt(std::string("hsize"), hsize, low, high))
        return eERR_OK;
    pCmd->GetInt(std::string("hsize"), hsize, INT_MIN, INT_MAX); // the value as given, for the message
    std::printf("hsize (%d)is outside range of %d - %d\n", hsize, low, high);
    pCmd->SendGenericResponse(eERR_OUT_OF_RANGE);
    return eERR_OUT_OF_RANGE;
}

eSysErrors HD15InputHandler::CheckHActive(Command* pCmd, VideoFormatSettings& input)
{
    if (!pCmd->OptionPresent(std::string("hact")))
        return eERR_OK;
    UINT16 min = 0;
    UINT16 max = 0;
    // The return value is ignored. With both bounds preset to 0, a rejected format leaves the
    // accepted range at 0 to 0.
    HD15GetHorActivePixelsMinMax(input, &min, &max);
    int hact = 0;
    if (pCmd->GetInt(std::string("hact"), hact, min, max))
        return eERR_OK;
    pCmd->SendGenericResponse(eERR_OUT_OF_RANGE);
    return eERR_OUT_OF_RANGE;
}

eSysErrors HD15InputHandler::CheckCmd(Command* pCmd, HD15InputGetIF* pGIF)
{
    const INT32 number = pCmd->GetCommand();
    // Only PIP and VFS lines are checked; every other command passes with eERR_OK.
    if (number != eCMD_UICARD_PIP && number != eCMD_FRAME_VFS)
        return eERR_OK;
    // A working copy of the input's format, for the width checks.
    UniversalInputGetIF* pUI = pGIF->GetUniversalInputGetIF();
    VideoFormatGetIF* pFormat = pUI ? pUI->GetVideoFormatGetIF() : nullptr;
    vidf* pTiming = pFormat ? pFormat->FormatGetVideoFormatStruct() : nullptr;
    if (!pTiming)
    {
        pCmd->SendGenericResponse(eERR_NO_IMPLEMENTOR);
        return eERR_NO_IMPLEMENTOR;
    }
    eSysErrors e = eERR_OK;
    // The copy is built from the raw timing plus the tri-level-sync flag, so the checks work on a
    // local format rather than the input's own.
    VideoFormatSettings input(*pTiming, &e, pFormat->FormatGetAdjustedForTriLevelSync());
    return number == eCMD_UICARD_PIP ? CheckOWINWidth(pCmd, input, pGIF) : CheckHActive(pCmd, input);
}

// sample accepts eSampleMode_OverSample to eSampleMode_OneToOne, and phase accepts -16 to 15.
// Save, recall, reset and sample go through the command interface; phase and edid go through the
// set interface.
eSysErrors HD15InputHandler::HandleUICON(Command* pCmd, HD15InputCmdIF* pCmdIF, HD15InputSetIF* pSIF,
                                         HD15InputGetIF*, HD15InputXMLIF* pXMLIF, HD15InputSetStatusIF*,
                                         HD15InputGetStatusIF*, HD15InputXMLIF* pSXMLIF)
{
    using entity::FlagOption;
    using P = HD15InputSetIF*;
    // Every option that applies runs, in this order; the last one decides.
    return entity::QueryOrOptions(
        *pCmd, pXMLIF, pSXMLIF, pSIF, FlagOption("save", [pCmdIF](P) { return pCmdIF->Save(); }),
        FlagOption("recall", [pCmdIF](P) { return pCmdIF->Recall(); }),
        FlagOption("reset", [pCmdIF](P) { return pCmdIF->Reset(); }),
        entity::IntOption("sample", eSampleMode_OverSample, eSampleMode_OneToOne,
                          [pCmdIF](P, int v) { return pCmdIF->SetSampleModeCmd(static_cast<eSampleMode>(v)); }),
        entity::IntOption("phase", -16, 15, &HD15InputSetIF::SetSamplePhase),
        entity::TextOption("edid", &HD15InputSetIF::SetEdidName));
}
