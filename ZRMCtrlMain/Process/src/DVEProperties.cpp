// The DVE pages of the menu: two DVE cards (slots 9 and 10) of two channels,
// each channel one effect of up to two key frames. The device text addresses
// card, channel and key frame ("6 9 1 2": module, slot, channel, key frame);
// the shot boxes' device is the shot box's number and their value carries
// the DVE address. Everything goes to the frame on the main link as a
// setting (the frame's acknowledgement puts it into the mirror) unless it is
// a command; the mirror is only read, in one hold of the model lock.
#include <QByteArray>

#include <memory>
#include <string>
#include <string_view>

#include "PropertyHandlers.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlprocess/PropertyServices.h"
#include "elements/Translations.h"
#include "frameobj/Frame.h"
#include "memories/ShotBoxVars.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"

namespace
{
struct DVEAddress
{
    int iCard = 0;
    int iChannel = 0;
    int iKeyFrame = 0;
};

bool DecodeDVEAddress(const QString& text, DVEAddress* pAddress)
{
    return ConvertDeviceToDVEIndex(text.toStdString(), &pAddress->iCard, &pAddress->iChannel,
                                   &pAddress->iKeyFrame) == eERR_OK;
}

// The group's link and the device's DVE address; false when either is
// missing, and the group does nothing.
bool LinkAndAddress(PropertyWrite& write, FrameComm** ppMain, DVEAddress* pAddress)
{
    *ppMain = write.properties.MainLink();
    return *ppMain && DecodeDVEAddress(write.device, pAddress);
}

// One key-frame or channel value: its builder and element; the value is read
// as an integer or, for a double builder, as a double.
using KeyFrameInt32 = eSysErrors (FrameComm::*)(eXMLDataType, eDataLabel, int, int, int, INT32);
using KeyFrameDouble = eSysErrors (FrameComm::*)(eXMLDataType, eDataLabel, int, int, int, double);
using ChannelInt32 = eSysErrors (FrameComm::*)(eXMLDataType, eDataLabel, int, int, INT32);

struct ValueRow
{
    std::string_view name;
    eDataLabel eLabel;
    KeyFrameInt32 keyFrameInt32 = nullptr;
    KeyFrameDouble keyFrameDouble = nullptr;
    ChannelInt32 channelInt32 = nullptr;
};

constexpr KeyFrameInt32 kColorInt = &FrameComm::SetDVEColorSettingINT32;
constexpr ValueRow kColorRows[] = {
    {"DVEV_Colorspace", eColorSpace, kColorInt},
    {"DVEV_Brightness", eBrightness, kColorInt},
    {"DVEV_Contrast", eContrast, kColorInt},
    {"DVEV_RedBright", eBrightnessRed, kColorInt},
    {"DVEV_GreenBright", eBrightnessGreen, kColorInt},
    {"DVEV_BlueBright", eBrightnessBlue, kColorInt},
    {"DVEV_RedContrast", eContrastRed, kColorInt},
    {"DVEV_GreenContrast", eContrastGreen, kColorInt},
    {"DVEV_BlueContrast", eContrastBlue, kColorInt},
    {"DVEV_Hue", eHue, kColorInt},
    {"DVEV_Saturation", eSaturation, kColorInt},
    {"DVEV_Gamma", eGamma, nullptr, &FrameComm::SetDVEColorSettingDouble},
    {"DVEV_InvertMode", eColorInvert, kColorInt},
    {"DVEV_MonoMode", eMonochrome, kColorInt},
};

constexpr ValueRow kBorderRows[] = {
    {"DVEB_BorderMode", eBorderTypeTag, &FrameComm::SetDVEBorderSettingINT32},
    {"DVEB_BorderUnits", eUnitTypeTag, &FrameComm::SetDVEBorderSettingINT32},
    {"DVEB_BorderWidth", eBorderWidthTag, nullptr, &FrameComm::SetDVEBorderSettingDouble},
    {"DVEB_ShadowMode", eModeTag, &FrameComm::SetDVEShadowSettingINT32},
    {"DVEB_ShadowOpacity", eOpacity, nullptr, &FrameComm::SetDVEShadowSettingDouble},
    {"DVEB_ShadowEdgeWidth", eWidthTag, &FrameComm::SetDVEShadowSettingINT32},
};

constexpr KeyFrameInt32 kKeyFrameInt = &FrameComm::SetDVEKeyFrameSettingINT32;
constexpr ChannelInt32 kChannelInt = &FrameComm::SetDVEChnlSettingINT32;
constexpr ValueRow kKeyFrameRows[] = {
    {"DVEKF_AdvHVFlip", eDVEFlipModeTag, kKeyFrameInt},
    {"DVEKF_AdvHVFrzMode", eFreezeModeTag, kKeyFrameInt},
    {"DVEKF_AdvHVStbMode", eStrobeModeTag, kKeyFrameInt},
    {"DVEKF_AdvDeinterlace", eDeinterlacer, nullptr, nullptr, kChannelInt},
    {"DVEKF_AdvMotionThreshold", eMotionThreshold, nullptr, nullptr, kChannelInt},
    {"DVEKF_AdvHVStbRate", eStrobeIntervalTag, kKeyFrameInt},
    {"DVEKF_Opacity", eOpacity, nullptr, &FrameComm::SetDVEKeyFrameSettingDouble},
    {"DVEKF_AdvSharpness", eSharpness, nullptr, nullptr, kChannelInt},
    {"DVEKF_AdvFLicker", eFlicker, nullptr, nullptr, kChannelInt},
};

// The row of the name sent with the value; false when no row has the name.
template <size_t N>
bool SendValueRow(const ValueRow (&rows)[N], PropertyWrite& write, FrameComm& link, const DVEAddress& a)
{
    const std::string name = write.name.toStdString();
    for (const ValueRow& row : rows)
    {
        if (name != row.name)
            continue;
        if (row.keyFrameInt32)
            (link.*row.keyFrameInt32)(XML_SETTING, row.eLabel, a.iCard, a.iChannel, a.iKeyFrame, write.value.toInt());
        else if (row.keyFrameDouble)
            (link.*row.keyFrameDouble)(XML_SETTING, row.eLabel, a.iCard, a.iChannel, a.iKeyFrame,
                                       write.value.toDouble());
        else
            (link.*row.channelInt32)(XML_SETTING, row.eLabel, a.iCard, a.iChannel, write.value.toInt());
        return true;
    }
    return false;
}

void SendEffectValue(FrameComm& link, eDataLabel eLabel, const DVEAddress& a, INT32 iValue)
{
    link.SetDVEEffectSettingINT32(XML_SETTING, eLabel, a.iCard, a.iChannel, iValue, nullptr);
}

// What "DVEE_ChangeKeyframeTotal" reads of one channel, in one hold.
struct ChannelState
{
    UINT8 uiCount = 0;
    Mode eArm = Mode_Off;
    KeyFrameSettings keyFrames[2];
};

bool ReadChannelState(const DVEAddress& a, ChannelState* pState)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return false;
    auto model = pFrame->ModelGuard();
    DVEChannelSettings* pChannel = GetDVEChnlSettingPointer(UINT8(a.iCard), UINT8(a.iChannel),
                                                            pFrame->GetFrameSettings());
    if (!pChannel)
        return false;
    DVEEffectSettings& effect = pChannel->m_DVEEffectSettings;
    pState->uiCount = effect.GetNumKeyFrames();
    pState->eArm = effect.GetArmMode();
    pState->keyFrames[0] = effect.m_KeyFrameSettings[0];
    pState->keyFrames[1] = effect.m_KeyFrameSettings[1];
    return true;
}

// The number of key frames of a channel, 0 to 2. Going down while the menu
// shows key frame 1, key frame 2 moves into key frame 1; going up, key frame
// 1 is copied into key frame 2. The copies go to the frame whole, and reach
// the mirror with the frame's acknowledgement.
void ChangeKeyFrameTotal(PropertyWrite& write, FrameComm& link, const DVEAddress& a)
{
    const int iValue = write.value.toInt();
    if (iValue < 0 || iValue > 2)
    {
        ErrorPrintf("DVE_EFFECT_CHANGE_KEYFRAME_TOTAL sent by GUI %d", iValue);
        return;
    }
    const auto uiCount = static_cast<UINT8>(iValue);
    ChannelState state;
    if (!ReadChannelState(a, &state))
        return;
    if (uiCount == state.uiCount)
    {
        DebugPrintf("Ignore KF total change message %d, %d", uiCount, state.uiCount);
        return;
    }
    SendEffectValue(link, eNumKeyFramesTag, a, uiCount);
    auto sendCopy = [&](int iFrom, int iTo) {
        KeyFrameSettings copy = state.keyFrames[iFrom];
        copy.SetAll();
        copy.SetInstance(UINT8(iTo));
        link.SetDVEKeyFrameSetting(a.iCard, a.iChannel, iTo, copy);
    };
    if (uiCount < state.uiCount && a.iKeyFrame == 0)
        sendCopy(1, 0);
    if (uiCount > state.uiCount)
        sendCopy(0, 1);
    if (uiCount <= 1)
    {
        SendEffectValue(link, eActiveKeyFrameTag, a, 0);
        if (state.eArm == Mode_On)
            SendEffectValue(link, eArmModeTag, a, 0);
    }
}

constexpr int kChannelsAssignable = 4;

// "DVE_Assign": the channel feeds a crosspoint output (71, none: the channel
// is disarmed first). Another channel on the same output gets the arm mode
// both share; the key behind the output (the new one, or the old one when
// the channel is taken off) is routed through or around the channel.
void AssignChannel(PropertyWrite& write, FrameComm& link, const DVEAddress& a)
{
    Frame* pFrame = GetFrame();
    std::unique_ptr<FrameSettings> pMirror = pFrame ? CopyOfMirror(*pFrame) : nullptr;
    if (!pMirror)
        return;
    DVEChannelSettings* pChannel = GetDVEChnlSettingPointer(UINT8(a.iCard), UINT8(a.iChannel), pMirror.get());
    if (!pChannel)
        return;
    const int iOutput = write.value.toInt();
    const Mode eArm = pChannel->m_DVEEffectSettings.GetArmMode();
    Mode eRouteMode = Mode_Off;
    XPTOutput eOldOutput = XPTOutput_TEST_OUT;
    BankEnum eBank = eME1_Bank;
    INT8 iKey = 0;
    INT8 iSide = 0;
    if (iOutput == XPTOutput_TEST_OUT)
    {
        if (eArm == Mode_On)
            SendEffectValue(link, eArmModeTag, a, 0);
        eOldOutput = pChannel->GetXPTOutput();
    }
    else
    {
        for (int i = 0; i < kChannelsAssignable; ++i)
        {
            const DVEAddress other{i / 2, i % 2, 0};
            if (other.iCard == a.iCard && other.iChannel == a.iChannel)
                continue;
            DVEChannelSettings* pOther =
                GetDVEChnlSettingPointer(UINT8(other.iCard), UINT8(other.iChannel), pMirror.get());
            if (pOther->GetXPTOutput() != iOutput)
                continue;
            if (pOther->m_DVEEffectSettings.GetArmMode() == eArm)
                SendEffectValue(link, eArmModeTag, other, eArm);
            break;
        }
        if (TranslateXPTOutputToBankKeyInfo(static_cast<XPTOutput>(iOutput), &eBank, &iKey, &iSide) == eERR_OK)
            if (KeySettings* pKey = GetKeySettingPointer(eBank, iKey, pMirror.get()))
                eRouteMode = pKey->GetDVEMode();
    }
    link.SetDVEChnlSettingINT32(XML_SETTING, eXPTOutputTag, a.iCard, a.iChannel, iOutput);
    // The mirror as the frame's answer left it.
    pMirror = CopyOfMirror(*pFrame);
    if (!pMirror)
        return;
    const XPTOutput eRouted = iOutput == XPTOutput_TEST_OUT
                                  ? eOldOutput
                                  : GetDVEChnlSettingPointer(UINT8(a.iCard), UINT8(a.iChannel), pMirror.get())
                                        ->GetXPTOutput();
    if (TranslateXPTOutputToBankKeyInfo(eRouted, &eBank, &iKey, &iSide) == eERR_OK)
        RouteKeyAndDVE(&link, a.iCard, a.iChannel, eRouteMode, eBank, iKey, iSide, pMirror.get());
}
} // namespace

void SetDVEChannelProperty(PropertyWrite& write)
{
    FrameComm* pMain = nullptr;
    DVEAddress a;
    if (!LinkAndAddress(write, &pMain, &a))
        return;
    if (write.name == QLatin1String("DVE_Assign"))
        AssignChannel(write, *pMain, a);
    else if (write.name == QLatin1String("DVE_Name"))
        pMain->SetDVEChnlName(a.iCard, a.iChannel, write.value.toString().toUtf8().constData());
}

void SetDVEColorProperty(PropertyWrite& write)
{
    FrameComm* pMain = nullptr;
    DVEAddress a;
    if (LinkAndAddress(write, &pMain, &a))
        SendValueRow(kColorRows, write, *pMain, a);
}

void SetDVEEffectProperty(PropertyWrite& write)
{
    FrameComm* pMain = nullptr;
    DVEAddress a;
    if (!LinkAndAddress(write, &pMain, &a))
        return;
    const QString& name = write.name;
    if (name == QLatin1String("DVEE_ChangeKeyframeTotal"))
        ChangeKeyFrameTotal(write, *pMain, a);
    else if (name == QLatin1String("DVEE_ClearKeyframe"))
        pMain->SetKeyFrameReset(a.iCard, a.iChannel, a.iKeyFrame);
    else if (name == QLatin1String("DVEE_SetKeyframe"))
        SendEffectValue(*pMain, eActiveKeyFrameTag, a, write.value.toInt() - 1);
    else if (name == QLatin1String("DVEE_Motion"))
        SendEffectValue(*pMain, eTransCurve, a, write.value.toInt());
    else if (name == QLatin1String("DVEE_ATRN"))
        pMain->SetDVEEffectSection(XML_COMMAND, eAutoTrans, a.iCard, a.iChannel);
    else if (name == QLatin1String("DVEE_RunFrzMode"))
        SendEffectValue(*pMain, eFreezeModeTag, a, write.value.toInt());
}

void SetDVEBorderProperty(PropertyWrite& write)
{
    FrameComm* pMain = nullptr;
    DVEAddress a;
    if (!LinkAndAddress(write, &pMain, &a) || SendValueRow(kBorderRows, write, *pMain, a))
        return;
    // The colours and the shadow's rectangle need every number; a shorter
    // text sends nothing.
    int n[4] = {};
    const QString text = write.value.toString();
    auto u16 = [](int i) { return static_cast<UINT16>(i); };
    if (write.name == QLatin1String("DVEB_BorderColor") && ScanNumbers(text, ' ', 3, n))
        pMain->SetDVEBorderColorSetting(XML_SETTING, a.iCard, a.iChannel, a.iKeyFrame, u16(n[0]), u16(n[1]),
                                        u16(n[2]));
    else if (write.name == QLatin1String("DVEB_ShadowColor") && ScanNumbers(text, ' ', 3, n))
        pMain->SetDVEShadowColorSetting(XML_SETTING, a.iCard, a.iChannel, a.iKeyFrame, u16(n[0]), u16(n[1]),
                                        u16(n[2]));
    else if (write.name == QLatin1String("DVEB_ShadowWindow") && ScanNumbers(text, ',', 4, n))
        pMain->SetDVEShadowRect(XML_SETTING, a.iCard, a.iChannel, a.iKeyFrame, n[0], n[1], n[2], n[3]);
}

void SetDVEKeyFrameProperty(PropertyWrite& write)
{
    FrameComm* pMain = nullptr;
    DVEAddress a;
    if (LinkAndAddress(write, &pMain, &a))
        SendValueRow(kKeyFrameRows, write, *pMain, a);
}

// The device is the shot box's number from 1; storing and applying take the
// DVE key frame from the value's text, renaming takes the value as the name.
void SetDVEShotBoxProperty(PropertyWrite& write)
{
    ShotBoxVars* pStore = GetShotBoxVars();
    int iNumber = 0;
    if (!write.properties.MainLink() || !pStore || !ScanDecimal(write.device, &iNumber))
        return;
    // Outside 1-128 the store refuses it; kept from wrapping into range.
    const auto iIndex = static_cast<short>(iNumber < 1 || iNumber > 32767 ? -1 : iNumber - 1);
    const QString& name = write.name;
    if (name == QLatin1String("DVES_ShotSetName"))
        pStore->SetShotboxName(iIndex, write.value.toString().toStdString());
    else if (name == QLatin1String("DVES_ShotDelete"))
        pStore->DeleteShotbox(iIndex);
    else if (name == QLatin1String("DVES_ShotSetKF") || name == QLatin1String("DVES_ShotApply"))
    {
        DVEAddress a;
        if (!DecodeDVEAddress(write.value.toString(), &a))
            return;
        const auto uiCard = UINT8(a.iCard);
        const auto uiChannel = UINT8(a.iChannel);
        const auto uiKeyFrame = UINT8(a.iKeyFrame);
        if (name == QLatin1String("DVES_ShotSetKF"))
            pStore->StoreShotbox(iIndex, uiCard, uiChannel, uiKeyFrame);
        else
            pStore->CopyShotbox(iIndex, uiCard, uiChannel, uiKeyFrame);
    }
}
