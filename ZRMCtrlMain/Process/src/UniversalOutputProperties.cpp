// The universal output channels' properties: "UOCT_" edits one timing value
// of a channel's output format, "UOC" sets the format, the scaler and sync
// values, copies or resets a channel, "OCC_" corrects a channel's colour,
// and "FrameClearLog" clears the frame's log. The device names the channel
// as "module slot output" (output from 1).
#include <QByteArray>

#include <optional>
#include <string_view>

#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlprocess/OutputChannels.h"
#include "frameobj/Frame.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"
#include "source/SrcBucketNumbering.h"
#include "video/VideoFormatContainer.h"
#include "video/VideoFormatSettings.h"

namespace
{
// Card and channel bounds that IsChannel checks: cards 0 to 2 and channels 0 to 1, so six channels
// in all.
constexpr int kCards = 3;
constexpr int kChannels = 2;
// Upper bound on the bucket indices CopyBucket accepts; an index at or above it skips the copy.
constexpr int kTableBuckets = 75;

// A channel as ReadChannel gives it: the module, the card counted from the first universal output
// slot, and the channel counted from 0.
struct ChannelAddress
{
    ModuleType eModule = Unknown_Module;
    int iCard = 0;
    int iChannel = 0;
};

// ConvertOutputDeviceToParams fails with a negative result. On success the card is the slot less
// GetUOCSlotOffset() and the channel is the output less one, so output 1 is channel 0. Nothing
// here checks the range; callers that need it use IsChannel.
bool ReadChannel(const QString& device, ChannelAddress* pAddress)
{
    int iSlot = 0;
    int iOutput = 0;
    if (ConvertOutputDeviceToParams(device.toStdString(), &pAddress->eModule, &iSlot, &iOutput) < 0)
        return false;
    pAddress->iCard = iSlot - GetUOCSlotOffset();
    pAddress->iChannel = iOutput - 1;
    return true;
}

bool IsChannel(int iCard, int iChannel) { return iCard >= 0 && iCard < kCards && iChannel >= 0 && iChannel < kChannels; }


// The mirror's settings, copied whole with nothing marked; false without a
// mirror.
bool CopyOfMirror(FrameSettings* pCopy)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return false;
    // The guard stays held until the function returns, so the copy is taken in one hold of the
    // model lock. UnSetAll then clears every mark, so only what a caller marks afterwards is sent.
    auto model = pFrame->ModelGuard();
    FrameSettings* pSettings = pFrame->GetFrameSettings();
    if (!pSettings)
        return false;
    *pCopy = *pSettings;
    pCopy->UnSetAll();
    return true;
}

// Indexes without bounds checks; every caller here checks the card and channel with IsChannel
// before reaching this.
UOChannelSettings& ChannelOf(FrameSettings& settings, int iCard, int iChannel)
{
    return settings.m_UOCardSettings[size_t(iCard)].m_UOChannelSettings[size_t(iChannel)];
}

// The inverse of ReadChannel's slot arithmetic: the card plus GetUOCSlotOffset() gives the slot
// again. bPreview picks the channel's preview bucket over its program bucket. A negative result is
// rejected later by CopyBucket.
INT32 ChannelBucket(int iCard, int iChannel, bool bPreview)
{
    return TranslateModuleSlotOutIndexToSrcBucket(Universal_Output_Module,
                                                  static_cast<SlotNumber>(iCard + GetUOCSlotOffset()),
                                                  static_cast<UINT32>(iChannel), bPreview);
}

// The target bucket takes the source bucket's contents, marked to be sent.
void CopyBucket(FrameSettings& copy, INT32 iFrom, INT32 iTo)
{
    if (iFrom < 0 || iTo < 0 || iFrom >= kTableBuckets || iTo >= kTableBuckets)
        return;
    auto& buckets = copy.m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings;
    buckets[size_t(iTo)] = buckets[size_t(iFrom)];
    // Init gives the copied bucket the target's own index and tag, so it doesn't claim to be the
    // source bucket. SetAll then marks all of it for sending.
    buckets[size_t(iTo)].Init(static_cast<UINT8>(iTo), eSrcTag);
    buckets[size_t(iTo)].SetAll();
}

// Takes the settings by value and moves them into the local recall. The result is eERR_OK even
// when there is no frame.
int SendCopy(FrameSettings copy)
{
    Frame* pFrame = GetFrame();
    if (pFrame)
        pFrame->RecallEMEMLocal(std::move(copy), true, false, nullptr);
    return eERR_OK;
}

// The timing edits by the name after the group's prefix; the universal
// inputs' ("INT_Input") have no sync widths and no vertical total.
struct TimingRow
{
    std::string_view suffix;
    TimingSetter setter;
    bool bInputToo;
};
constexpr TimingRow kTimingRows[] = {
    {"HPos", [](VideoFormatContainer& f, int v) { return f.FormatSetHorPositionPixels(INT32(v)); }, true},
    {"HActive", [](VideoFormatContainer& f, int v) { return f.FormatSetHorActivePixels(UINT16(v)); }, true},
    {"HSync", [](VideoFormatContainer& f, int v) { return f.FormatSetHorSyncPixels(UINT16(v)); }, false},
    {"HTotal", [](VideoFormatContainer& f, int v) { return f.FormatSetHorTotalPixels(UINT16(v)); }, true},
    {"VPos", [](VideoFormatContainer& f, int v) { return f.FormatSetVertPositionLines(INT32(v)); }, true},
    {"VActive", [](VideoFormatContainer& f, int v) { return f.FormatSetVertActiveLines(UINT16(v)); }, true},
    {"VSync", [](VideoFormatContainer& f, int v) { return f.FormatSetVertSyncLines(UINT16(v)); }, false},
    {"VTotal", [](VideoFormatContainer& f, int v) { return f.FormatSetVertTotalLines(UINT16(v)); }, false},
};

// The scaler and sync values of a channel, by the name after the group's
// prefix; the offsets are set only for one channel at a time.
struct ChannelValueRow
{
    std::string_view suffix;
    eDataLabel eLabel;
    // bScreensToo false limits a row to single-channel writes. Only HOffset and SDIVOffset are
    // limited, so "WSS_" can't set them.
    bool bScreensToo;
};
constexpr ChannelValueRow kChannelValueRows[] = {
    {"DeInterlace", eDeinterlacerTypeTag, true}, {"MotionThreshold", eMotionThreshold, true},
    {"Sharpness", eSharpness, true},             {"FLicker", eFlicker, true},
    {"HOffset", eHOffsetTag, false},             {"SDIVOffset", eVOffsetTag, false},
    {"HD15SyncType", eHD15SyncTypeTag, true},    {"HD15SyncPolarity", eHD15SyncPolarityTag, true},
    {"DVISyncPolarity", eDVISyncPolarityTag, true},
};

// The colour corrections, by the name after the group's prefix; the
// brightness's name ends in a colon.
struct ColorRow
{
    std::string_view suffix;
    eDataLabel eLabel;
};
constexpr ColorRow kColorRows[] = {
    {"Brightness:", eBrightness},        {"Contrast", eContrast},         {"RedBrightness", eBrightnessRed},
    {"GreenBrightness", eBrightnessGreen}, {"BlueBrightness", eBrightnessBlue}, {"RedContrast", eContrastRed},
    {"GreenContrast", eContrastGreen},   {"BlueContrast", eContrastBlue}, {"Hue", eHue},
    {"Saturation", eSaturation},         {"Gamma", eGamma},
};

// Whether the name is the prefix followed by the suffix.
bool IsNamed(const QString& name, std::string_view prefix, std::string_view suffix)
{
    // The exact length together with the prefix and suffix tests means the name must be their
    // concatenation. For example, "UOCT_HPos" is 9 characters, which equals 5 plus 4, and matches.
    // "UOCT_XHPos" fails the length test.
    const QByteArray bytes = name.toUtf8();
    const std::string_view whole(bytes.constData(), size_t(bytes.size()));
    return whole.size() == prefix.size() + suffix.size() && whole.starts_with(prefix) && whole.ends_with(suffix);
}
} // namespace

TimingSetter TimingEditOf(const QString& name, std::string_view prefix, bool bInput)
{
    // The first matching row wins. A name with no row, or a row excluded for inputs, gives
    // nullptr.
    for (const TimingRow& row : kTimingRows)
        if (IsNamed(name, prefix, row.suffix) && (row.bInputToo || !bInput))
            return row.setter;
    return nullptr;
}

std::optional<eDataLabel> ChannelValueLabel(const QString& name, std::string_view prefix, bool bScreens)
{
    for (const ChannelValueRow& row : kChannelValueRows)
        if (IsNamed(name, prefix, row.suffix) && (row.bScreensToo || !bScreens))
            return row.eLabel;
    return std::nullopt;
}

void SetOutputColor(FrameComm& link, const QString& name, std::string_view prefix, const QVariant& value,
                    ModuleType eModule, int iCard, int iChannel, FrameXMLData* pXMLData)
{
    for (const ColorRow& row : kColorRows)
        if (IsNamed(name, prefix, row.suffix))
        {
            // Gamma is the only value sent as a double through its own call; every other row goes
            // as an integer. A name with no row sends nothing.
            if (row.eLabel == eGamma)
                link.SetOutVideoGamma(eGamma, eModule, iCard, iChannel, value.toDouble(), pXMLData);
            else
                link.SetOutVideoColor(row.eLabel, eModule, iCard, iChannel, value.toInt(), pXMLData);
            return;
        }
}

// A card or channel out of range returns eERR_OUT_OF_RANGE. No mirror returns eERR_OK with nothing
// sent. Otherwise the channel is re-initialised in a copy, its native format is reset from the
// frame format's vertical frequency, and the copy is recalled.
int SetUOCChanelToDefaults(int iCard, int iChannel)
{
    FrameSettings copy;
    if (!IsChannel(iCard, iChannel))
        return eERR_OUT_OF_RANGE;
    // A missing mirror still reports success, so "UOC_ResetSettings" goes on to reset the format.
    if (!CopyOfMirror(&copy))
        return eERR_OK;
    UOChannelSettings& channel = ChannelOf(copy, iCard, iChannel);
    channel.Init(static_cast<UINT8>(iChannel));
    ResetUOCNativeFormatSettings(copy.m_VideoFormatSettings.FormatGetVertFreq(), &channel);
    channel.SetAll(false);
    return SendCopy(std::move(copy));
}

// Both channels are range-checked first. In the mirror's copy the target takes the source channel
// whole and keeps its own instance number. Everything is marked except the program and preview
// source selections. Those two go instead through the bucket copies, program first and then
// preview.
int CopySettingsFromUOCChanelToUOCChannel(int iFromCard, int iFromChannel, int iToCard, int iToChannel)
{
    if (!IsChannel(iFromCard, iFromChannel) || !IsChannel(iToCard, iToChannel))
        return eERR_OUT_OF_RANGE;
    FrameSettings copy;
    if (!CopyOfMirror(&copy))
        return eERR_OK;
    UOChannelSettings& target = ChannelOf(copy, iToCard, iToChannel);
    target = ChannelOf(copy, iFromCard, iFromChannel);
    target.SetInstance(static_cast<UINT8>(iToChannel));
    target.SetAll(true);
    target.m_SrcSettings.UnSetAll();
    target.m_PvwSrcSettings.UnSetAll();
    for (bool bPreview : {false, true})
        CopyBucket(copy, ChannelBucket(iFromCard, iFromChannel, bPreview), ChannelBucket(iToCard, iToChannel, bPreview));
    return SendCopy(std::move(copy));
}

void SetUOCTimingProperty(PropertyWrite& write)
{
    ChannelAddress channel;
    FrameComm* pMain = write.properties.MainLink();
    Frame* pFrame = GetFrame();
    if (!ReadChannel(write.device, &channel) || !pMain || !pFrame || !IsChannel(channel.iCard, channel.iChannel))
        return;
    const TimingSetter setter = TimingEditOf(write.name, "UOCT_", false);
    if (!setter)
        return;
    vidf timing{};
    {
        // The scope limits the lock to reading the timing. The container is built and the frame is
        // written after the lock is released.
        auto model = pFrame->ModelGuard();
        FrameSettings* pSettings = pFrame->GetFrameSettings();
        if (!pSettings)
            return;
        // Copies the timing struct by value, so the edit below never changes the mirror itself.
        timing = *ChannelOf(*pSettings, channel.iCard, channel.iChannel).m_VideoFormatSettings.FormatGetVideoFormatStruct();
    }
    eSysErrors eErr = eERR_OK;
    VideoFormatContainer format(timing, &eErr);
    // The row's setter casts the value to its own width. Only a non-negative result sends the
    // edited format.
    if (setter(format, write.value.toInt()) >= 0)
        pMain->SetUOCFormat(channel.iCard, channel.iChannel, format.GetVideoFormatSettings(), false);
}

void SetUOCProperty(PropertyWrite& write)
{
    ChannelAddress channel;
    FrameComm* pMain = write.properties.MainLink();
    if (!ReadChannel(write.device, &channel) || channel.eModule != Universal_Output_Module || !pMain)
        return;
    // The scaler and sync values are tried first, offsets included, since bScreens is false here.
    if (const std::optional<eDataLabel> eLabel = ChannelValueLabel(write.name, "UOC_", false))
    {
        pMain->SetUOCChannelINT32(XML_SETTING, *eLabel, channel.iCard, channel.iChannel, write.value.toInt(), nullptr);
        return;
    }
    if (write.name == QLatin1String("UOC_Format"))
    {
        eSysErrors eErr = eERR_OK;
        const VideoFormatSettings format(write.value.toString().toUtf8().constData(), &eErr);
        if (eErr >= 0)
            pMain->SetUOCFormat(channel.iCard, channel.iChannel, format, true);
    }
    else if (write.name == QLatin1String("UOC_CopySettings"))
    {
        // The value names the target channel in the same "module slot output" form as the device.
        // Its module is not checked, and CopySettingsFromUOCChanelToUOCChannel rejects
        // out-of-range cards.
        ChannelAddress target;
        if (ReadChannel(write.value.toString(), &target))
            CopySettingsFromUOCChanelToUOCChannel(channel.iCard, channel.iChannel, target.iCard, target.iChannel);
    }
    else if (write.name == QLatin1String("UOC_ResetSettings"))
    {
        // The format is reset only when the defaults report eERR_OK. That also happens when there
        // is no mirror.
        if (SetUOCChanelToDefaults(channel.iCard, channel.iChannel) == eERR_OK)
            pMain->ResetUOCFormat(channel.iCard, channel.iChannel, true);
    }
}

void SetOutputColorProperty(PropertyWrite& write)
{
    ChannelAddress channel;
    FrameComm* pMain = write.properties.MainLink();
    if (!ReadChannel(write.device, &channel) || !pMain)
        return;
    // The module parsed from the device is passed on as it is; no module is checked here.
    SetOutputColor(*pMain, write.name, "OCC_", write.value, channel.eModule, channel.iCard, channel.iChannel, nullptr);
}

void ClearFrameLogProperty(PropertyWrite& write)
{
    if (FrameComm* pMain = write.properties.MainLink())
        pMain->ClearFrameLog();
}
