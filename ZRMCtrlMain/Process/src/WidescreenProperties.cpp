// The widescreen walls' properties: "WS_" deletes a wall and sets its type,
// screens, overlaps, feathering, gammas and source position (the device is
// the wall, 0 to 2); "WSS_" and "WSC_" set the scaler values, format and
// colour of a list of screens at once, in one document. A screen is a
// universal output channel (0 to 5: slot 11 channel 0 to slot 13 channel 1).
#include <QByteArray>
#include <QDebug>

#include <array>
#include <optional>
#include <string_view>

#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlprocess/FactorySetup.h"
#include "ctrlprocess/OutputChannels.h"
#include "ctrlprocess/WidescreenWalls.h"
#include "elements/CtrlElements.h"
#include "elements/Translations.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"
#include "touchscreen/GuiControl.h"
#include "video/VideoFormatSettings.h"
#include "xml/FrameXMLData.h"

namespace
{
// The frame answers a document of several screens within this time.
constexpr int kGroupTimeoutMs = 11000;
// eUOScreen_None is used as the screen count: it is the size of the assigned flags and the upper
// bound of the screen loops.
constexpr int kScreens = eUOScreen_None;

// A screen's channel: card (slot less 11) and channel; false for a screen
// without a known slot.
struct ScreenChannel
{
    SlotNumber eSlot = SlotNum_Invalid;
    int iCard = 0;
    int iChannel = 0;
};

// A failed translation (negative result) or a slot of 0 gives nullopt. Otherwise the card is the
// slot less GetUOCSlotOffset().
std::optional<ScreenChannel> ChannelOfScreen(int iScreen)
{
    ScreenChannel channel;
    if (TranslateWideScreenChannelEnumToUOCardChannel(static_cast<eUOScreen>(iScreen), &channel.eSlot,
                                                      &channel.iChannel) < 0 ||
        channel.eSlot == 0)
        return std::nullopt;
    channel.iCard = channel.eSlot - GetUOCSlotOffset();
    return channel;
}

// The channels of a list of screens separated by "," (empty items skipped),
// those with a known slot, in list order.
std::vector<ScreenChannel> ChannelsOfList(const QString& list)
{
    std::vector<ScreenChannel> channels;
    // QString::toInt gives 0 for an item that is not a number, so such an item is read as screen
    // 0.
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (std::optional<ScreenChannel> channel = ChannelOfScreen(item.toInt()))
            channels.push_back(*channel);
    return channels;
}


void Echo(PropertyWrite& write)
{
    if (IGuiControlInterface* pGui = GetGUIControl())
        pGui->FrameValueChanged(write.device, write.name, write.value);
}

// The channel's defaults are applied, and their result ignored, even when pMain is null. *piResult
// is written only from ResetUOCFormat, and so only with a link and a pointer.
void ResetChannel(FrameComm* pMain, const ScreenChannel& channel, int* piResult = nullptr)
{
    SetUOCChanelToDefaults(channel.iCard, channel.iChannel);
    if (!pMain)
        return;
    const int iResult = pMain->ResetUOCFormat(channel.iCard, channel.iChannel, true);
    if (piResult)
        *piResult = iResult;
}

// Clears the program and preview aux assignments of the wall's first screen. It then finds the
// screens of the wall that holds that screen, sends the wall reset when a link exists, sets each
// screen's defaults, and echoes the write. With no first screen or no bus translator, only the
// reset and the echo happen.
void DeleteWall(PropertyWrite& write, int iWall, FrameComm* pMain)
{
    const WidescreenWalls walls;
    const eUOScreen eFirst = walls.FirstScreen(iWall);
    std::vector<int> screens;
    BusTranslator* pBus = GetBusTranslator();
    if (eFirst != eUOScreen_None && pBus)
    {
        if (std::optional<ScreenChannel> channel = ChannelOfScreen(eFirst))
            for (eAuxBusOutputType eSide : {AUX_SRC_TYPE_FRAME, AUX_SRC_PVW_TYPE_FRAME})
            {
                CtrlAuxOutElement output;
                output.InitToUnassigned(true);
                output.eOutType = eSide;
                output.eSlotNum = channel->eSlot;
                output.eModuleType = Universal_Output_Module;
                output.uiIndex = static_cast<UINT16>(channel->iChannel);
                pBus->ClearAuxOutInfo(output, true);
            }
        screens = walls.Screens(walls.WallOfScreen(eFirst));
    }
    if (pMain)
        pMain->SetWSResetCMD(static_cast<UINT8>(iWall));
    for (int iScreen : screens)
        if (std::optional<ScreenChannel> channel = ChannelOfScreen(iScreen))
            SetUOCChanelToDefaults(channel->iCard, channel->iChannel);
    Echo(write);
}

void AssignScreens(PropertyWrite& write, int iWall, FrameComm* pMain)
{
    Frame* pFrame = GetFrame();
    Widescreen* pWall = pFrame ? pFrame->GetWidescreen(unsigned(iWall)) : nullptr;
    // An empty item names no screen (it is not screen 0).
    const QStringList list = write.value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The copy is passed because SetWSScreenSettingDefaults sorts the list in place. The defaults
    // run before the wall and link checks, so they run even without them.
    QStringList sorted = list;
    if (!sorted.isEmpty() && sorted.first().toInt() != eUOScreen_None)
        SetWSScreenSettingDefaults(pMain, iWall, sorted, nullptr);
    if (!pWall || !pMain)
        return;
    std::array<UINT8, kScreens> assigned{};
    // Items out of range are ignored, and a repeated screen just sets its flag again. For example,
    // "3,1" sets the flags of screens 1 and 3. The mixer type then goes to screen 1 and then
    // screen 3, and SetWSAssignedOutputs gets 0,1,0,1,0,0.
    for (const QString& item : list)
    {
        const int iScreen = item.toInt();
        if (iScreen >= 0 && iScreen < kScreens)
            assigned[size_t(iScreen)] = 1;
    }
    for (int iScreen = 0; iScreen < kScreens; ++iScreen)
        if (assigned[size_t(iScreen)])
            if (std::optional<ScreenChannel> channel = ChannelOfScreen(iScreen))
                pMain->SetAuxOutMixerType(eAuxMixerTypeTag, Universal_Output_Module, channel->iCard,
                                          channel->iChannel, eAuxMixer_Mixer);
    pMain->SetWSAssignedOutputs(static_cast<UINT8>(iWall), assigned[0], assigned[1], assigned[2], assigned[3],
                                assigned[4], assigned[5]);
}

using WallValue = void (*)(FrameComm&, UINT8 uiWall, const QVariant& value);
struct WallRow
{
    std::string_view name;
    WallValue operation;
};
// Each row narrows the value with static_cast to the width its FrameComm call takes; the gammas go
// as doubles.
constexpr WallRow kWallRows[] = {
    {"WS_TYPE", [](FrameComm& l, UINT8 w, const QVariant& v) { l.SetWSType(w, static_cast<UINT8>(v.toInt())); }},
    {"WS_H_OVERLAP",
     [](FrameComm& l, UINT8 w, const QVariant& v) { l.SetWSOverlap(eHOverlap, w, static_cast<INT16>(v.toInt())); }},
    {"WS_V_OVERLAP",
     [](FrameComm& l, UINT8 w, const QVariant& v) { l.SetWSOverlap(eVOverlap, w, static_cast<INT16>(v.toInt())); }},
    {"WS_FEATHER", [](FrameComm& l, UINT8 w, const QVariant& v) { l.SetWSFeatherMode(w, static_cast<Mode>(v.toInt())); }},
    {"WS_H_GAMMA", [](FrameComm& l, UINT8 w, const QVariant& v) { l.SetWSGamma(eHGammaTag, w, v.toDouble()); }},
    {"WS_V_GAMMA", [](FrameComm& l, UINT8 w, const QVariant& v) { l.SetWSGamma(eVGammaTag, w, v.toDouble()); }},
    {"WS_SOURCE_H_POS",
     [](FrameComm& l, UINT8 w, const QVariant& v) { l.SetWSSourcePos(eSourceHPos, w, static_cast<INT16>(v.toInt())); }},
    {"WS_SOURCE_V_POS",
     [](FrameComm& l, UINT8 w, const QVariant& v) { l.SetWSSourcePos(eSourceVPos, w, static_cast<INT16>(v.toInt())); }},
};

// One document over every listed screen, sent once.
template <class Add> void SendForScreens(FrameComm& link, const std::vector<ScreenChannel>& channels, Add add)
{
    eSysErrors eErr = eERR_OK;
    // One document collects every add, and it is sent once with the group timeout. An empty
    // channel list still sends it.
    FrameXMLData doc(nullptr, &eErr);
    for (const ScreenChannel& channel : channels)
        add(channel, &doc);
    link.SendXMLData(&doc, true, kGroupTimeoutMs);
}

// A format name that doesn't parse sends nothing. Otherwise two documents go out, first setting
// every listed screen's format and then resetting each screen's format.
void SetScreensFormat(FrameComm& link, const std::vector<ScreenChannel>& channels, const QVariant& value)
{
    eSysErrors eErr = eERR_OK;
    const VideoFormatSettings format(value.toString().toUtf8().constData(), &eErr);
    if (eErr < 0)
        return;
    SendForScreens(link, channels, [&](const ScreenChannel& c, FrameXMLData* pDoc) {
        link.SetUOCFormatGrouped(c.iCard, c.iChannel, format, pDoc);
    });
    SendForScreens(link, channels, [&](const ScreenChannel& c, FrameXMLData* pDoc) {
        link.ResetUOCFormatGrouped(c.iCard, c.iChannel, pDoc);
    });
}

void ResetScreens(FrameComm& link, const QString& list)
{
    const QStringList items = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (items.isEmpty())
        return;
    // The wall is found from the first listed screen only. Wall defaults are sent only if that
    // screen belongs to a wall, and every listed screen is then reset with its own sends.
    const int iWall = WidescreenWalls().WallOfScreen(items.first().toInt());
    if (WidescreenWalls::IsWall(iWall))
        link.SetWSValuesToDefault(static_cast<UINT8>(iWall));
    for (const ScreenChannel& channel : ChannelsOfList(list))
        ResetChannel(&link, channel);
}
} // namespace

// The listed screens are sorted in the caller's list. The case is chosen by the wall's current
// screen count against the count it needs. With none assigned, each listed screen is reset, and
// the result is the last reset's. With fewer than needed, the first listed screen's settings are
// copied to the others. With exactly as many, old screens are paired with new ones in order. With
// more, nothing is done.
int SetWSScreenSettingDefaults(FrameComm* pMain, int iWall, QStringList& screens, FrameXMLData* /*pXMLData*/)
{
    if (screens.isEmpty() || screens.first().toInt() == eUOScreen_None || !WidescreenWalls::IsWall(iWall))
        return eERR_OK;
    sortWSSreenList(screens);
    const WidescreenWalls walls;
    const int iAssigned = int(walls.Screens(iWall).size());
    const int iNeeded = walls.ScreensNeeded(iWall);
    int iResult = eERR_OK;
    if (iAssigned == 0)
    {
        for (const QString& screen : screens)
            if (std::optional<ScreenChannel> channel = ChannelOfScreen(screen.toInt()))
                ResetChannel(pMain, *channel, &iResult);
    }
    else if (iAssigned < iNeeded)
    {
        const std::optional<ScreenChannel> model = ChannelOfScreen(screens.first().toInt());
        if (model && screens.size() > 1)
            for (qsizetype i = 1; i < screens.size(); ++i)
                if (std::optional<ScreenChannel> channel = ChannelOfScreen(screens[i].toInt()))
                    CopySettingsFromUOCChanelToUOCChannel(model->iCard, model->iChannel, channel->iCard,
                                                          channel->iChannel);
    }
    else if (iAssigned == iNeeded)
    {
        // For example, a wall that now holds screens 0 and 1 and needs two, given "2,3", copies 0
        // to 2 and 1 to 3. Extra old screens stop at the end of the new list.
        qsizetype next = 0;
        for (int iOld : walls.Screens(iWall))
        {
            qDebug() << " old assigned screen " << iOld;
            if (next >= screens.size())
                break;
            const int iNew = screens[next++].toInt();
            const std::optional<ScreenChannel> from = ChannelOfScreen(iOld);
            const std::optional<ScreenChannel> to = ChannelOfScreen(iNew);
            if (iNew != eUOScreen_None && from && to)
                CopySettingsFromUOCChanelToUOCChannel(from->iCard, from->iChannel, to->iCard, to->iChannel);
        }
    }
    return iResult;
}

void SetWidescreenProperty(PropertyWrite& write)
{
    int iWall = -1;
    if (!ScanDecimal(write.device, &iWall) || !WidescreenWalls::IsWall(iWall))
    {
        ErrorPrintf("Frame::SetValue %s: wall '%s' is none of 0 to 2, nothing sent", write.name.toUtf8().constData(),
                    write.device.toUtf8().constData());
        return;
    }
    // Deleting and assigning go ahead without a main link, since their helpers check it
    // themselves. Every other wall value needs the link.
    FrameComm* pMain = write.properties.MainLink();
    if (write.name == QLatin1String("WS_Delete"))
        return DeleteWall(write, iWall, pMain);
    if (write.name == QLatin1String("WS_ASSIGN_OUTPUTS"))
        return AssignScreens(write, iWall, pMain);
    if (!pMain)
        return;
    // The first row whose name matches is applied. An unknown name sends nothing.
    for (const WallRow& row : kWallRows)
        if (PropertyNamed(write.name, row.name))
            return row.operation(*pMain, static_cast<UINT8>(iWall), write.value);
}

void SetWidescreenScreenProperty(PropertyWrite& write)
{
    FrameComm* pMain = write.properties.MainLink();
    if (!pMain)
        return;
    // The channels come from the device's screen list. "WSS_ResetScreen" reads that list again,
    // because it also needs the first screen's wall.
    const std::vector<ScreenChannel> channels = ChannelsOfList(write.device);
    if (write.name == QLatin1String("WSS_Format"))
        return SetScreensFormat(*pMain, channels, write.value);
    if (write.name == QLatin1String("WSS_ResetScreen"))
        return ResetScreens(*pMain, write.device);
    // bScreens true leaves the offsets out. A name with no row sends no document.
    if (const std::optional<eDataLabel> eLabel = ChannelValueLabel(write.name, "WSS_", true))
        SendForScreens(*pMain, channels, [&](const ScreenChannel& c, FrameXMLData* pDoc) {
            pMain->SetUOCChannelINT32(XML_SETTING, *eLabel, c.iCard, c.iChannel, write.value.toInt(), pDoc);
        });
}

void SetWidescreenColorProperty(PropertyWrite& write)
{
    FrameComm* pMain = write.properties.MainLink();
    if (!pMain)
        return;
    // The document is sent even when the name matches no colour row, in which case nothing was
    // added to it.
    SendForScreens(*pMain, ChannelsOfList(write.device), [&](const ScreenChannel& c, FrameXMLData* pDoc) {
        SetOutputColor(*pMain, write.name, "WSC_", write.value, Universal_Output_Module, c.iCard, c.iChannel, pDoc);
    });
}
