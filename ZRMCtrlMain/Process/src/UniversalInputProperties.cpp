// The universal input cards: "INC_" chooses an input's format (or the one
// its EDID offers), sampling, scaler options, error reporting and the live
// windows of the native and universal inputs; "INT_" fine-tunes a
// computer-graphics input's timing, edited on a copy of the format the
// mirror holds for that input and sent whole. The universal input's window
// goes over the fast link, everything else over the main one.
#include <QStringList>

#include <iterator>
#include <string_view>

#include "NonVolatileStorage/SystemVars.h"
#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "frameobj/Frame.h"
#include "root/FrameSettings.h"
#include "video/VideoFormatContainer.h"
#include "video/VideoFormatSettings.h"

namespace
{
// The scaler values of a universal input, sent to its connector's section.
constexpr NamedLabel kScalerRows[] = {
    {"INC_AutoAcq", eUICAutoAcquireData}, {"INC_Sharpness", eSharpness},
    {"INC_PulldownComp", ePullDownDetection}, {"INC_MotionThreshold", eMotionThreshold},
    {"INC_FLicker", eFlicker},               {"INC_DeInterlace", eDeinterlacer},
};

constexpr int kNICWindowFields = 4;

// A universal input as card 0-5, channel 0-1 and its connector's section.
struct UICInput
{
    int iCard = 0;
    int iChannel = 0;
    eDataLabel eConnLabel{};
};

bool ReadUniversalInput(const QString& device, UICInput* pInput)
{
    return ConvertDeviceToUICNumber(device.toStdString(), &pInput->iCard, &pInput->iChannel, &pInput->eConnLabel) ==
           eERR_OK;
}

// The standard format of that name; false (logged by the format) for none.
bool ReadFormat(const QVariant& value, VideoFormatSettings* pFormat)
{
    eSysErrors eErr = eERR_OK;
    VideoFormatSettings format(value.toString().toUtf8().constData(), &eErr);
    if (eErr < 0)
        return false;
    *pFormat = format;
    return true;
}

void SetErrorReporting(PropertyWrite& write, FrameComm& link, ModuleType eModule)
{
    if ((eModule != Native_Input_Module && eModule != Universal_Input_Module) || !GetSystemVars())
        return;
    InputDevice input;
    if (ReadInputDevice(write.device, &input) != eERR_OK)
        return;
    link.SetInputSettingINT32(XML_SETTING, eErrorReportingModeTag, static_cast<XPTInput>(input.iXPT),
                              write.value.toInt() != 0 ? 1 : 0, true);
}

void SetNICWindow(PropertyWrite& write, FrameComm& link, const InputDevice& input)
{
    const QStringList fields = write.value.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() < kNICWindowFields)
        return;
    link.UpdateNICMask(input.eModule, input.iSlot, input.iInput, input.eConn, fields[0].toInt(), fields[1].toInt(),
                       fields[2].toInt(), fields[3].toInt());
}

// The format the mirror holds for the connector of that input, copied in
// one hold of the model lock; false for another connector or none held.
bool CopyInputTiming(const UICInput& where, tag_eConnectorType eConn, vidf* pTiming)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return false;
    auto model = pFrame->ModelGuard();
    FrameSettings* pSettings = pFrame->GetFrameSettings();
    if (!pSettings || where.iCard < 0 || size_t(where.iCard) >= std::size(pSettings->m_UICardSettings))
        return false;
    UICardSettings& card = pSettings->m_UICardSettings[size_t(where.iCard)];
    if (where.iChannel < 0 || size_t(where.iChannel) >= std::size(card.m_UIChannelSettings))
        return false;
    UIChannelSettings& channel = card.m_UIChannelSettings[size_t(where.iChannel)];
    VideoFormatSettings* pFormat = nullptr;
    switch (eConn)
    {
    case eCONN_SDI: pFormat = &channel.m_SDIInputSettings.m_UniversalInputSettings.m_VideoFormatSettings; break;
    case eCONN_HD15: pFormat = &channel.m_HD15InputSettings.m_UniversalInputSettings.m_VideoFormatSettings; break;
    case eCONN_DVI: pFormat = &channel.m_DVIInputSettings.m_UniversalInputSettings.m_VideoFormatSettings; break;
    default: return false;
    }
    const vidf* pTimingHeld = pFormat->FormatGetVideoFormatStruct();
    if (!pTimingHeld)
        return false;
    *pTiming = *pTimingHeld;
    return true;
}
} // namespace

void SetInputCardProperty(PropertyWrite& write)
{
    InputDevice input;
    if (ReadInputParams(write.device, &input) != eERR_OK)
        return;
    if (PropertyNamed(write.name, "INC_UIC_Window"))
    {
        FrameComm* pFast = write.properties.FastLink();
        sPIPGeometry geometry;
        if (pFast && ReadWindowGeometry(write.value, &geometry))
            pFast->UpdateUICMask(input.eModule, input.iSlot, input.iInput, input.eConn, geometry);
        return;
    }
    FrameComm* pMain = write.properties.MainLink();
    if (!pMain)
        return;
    const int iValue = write.value.toInt();
    const std::string name = write.name.toStdString();
    UICInput where;
    VideoFormatSettings format;
    if (name == "INC_Format")
    {
        if (ReadFormat(write.value, &format) && ReadUniversalInput(write.device, &where))
            pMain->SetUICFormat(where.iCard, where.iChannel, where.eConnLabel, format, true);
    }
    else if (name == "INC_EDIDFormat")
    {
        if (ReadFormat(write.value, &format))
            pMain->SetUICSettingString(XML_SETTING, eVideoFormatName, input.eModule, input.iSlot, input.iInput,
                                       input.eConn, write.value.toString().toUtf8().constData());
    }
    else if (name == "INC_One2OneSampling")
        pMain->SetUICSettingINT32(XML_COMMAND, eSampleModeTag, input.eModule, input.iSlot, input.iInput, input.eConn,
                                  iValue);
    else if (name == "INC_SamplingPhase")
        pMain->SetUICSettingINT32(XML_SETTING, eSamplePhaseTag, input.eModule, input.iSlot, input.iInput, input.eConn,
                                  iValue);
    else if (name == "INC_ErrorReporting")
        SetErrorReporting(write, *pMain, input.eModule);
    else if (name == "INC_NIC_Window")
        SetNICWindow(write, *pMain, input);
    else if (const NamedLabel* pRow = FindNamedLabel(kScalerRows, write.name))
    {
        if (ReadUniversalInput(write.device, &where))
            pMain->SetUniversalInputSetting(pRow->eLabel, where.iCard, where.iChannel, where.eConnLabel, iValue);
    }
}

void SetInputTimingProperty(PropertyWrite& write)
{
    InputDevice input;
    UICInput where;
    FrameComm* pMain = write.properties.MainLink();
    if (!pMain || !GetFrame() || ReadInputParams(write.device, &input) != eERR_OK ||
        input.eModule != Universal_Input_Module || !ReadUniversalInput(write.device, &where))
        return;
    const TimingSetter setter = TimingEditOf(write.name, "INT_Input", true);
    vidf timing{};
    if (!setter || !CopyInputTiming(where, input.eConn, &timing))
        return;
    eSysErrors eErr = eERR_OK;
    VideoFormatContainer format(timing, &eErr);
    if (setter(format, write.value.toInt()) >= 0)
        pMain->SetUICFormat(where.iCard, where.iChannel, where.eConnLabel, format.GetVideoFormatSettings(), false);
}
