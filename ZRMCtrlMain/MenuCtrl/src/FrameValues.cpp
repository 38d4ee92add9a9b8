// The frame-wide values of the menu: the frame connection and network, the
// software version, slot and card states, the system card's hardware, the
// frame status, video and EDID formats, the blacking preference and the
// mix-effect order and lock; and the controller's own network interfaces.
#include "MenuDispatch.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlmain/TranslateSlots.h"
#include "frameobj/Frame.h"
#include "touchscreen/GuiControl.h"
#include "video/VideoFormatSettings.h"

namespace menuctrl
{
namespace
{

// The events whose text is the value as it came.
struct TextValue
{
    int iEvent;
    const char* szItem;
    // Several rows share the group FRM_HwStateProperty and differ only by item. The empty item is
    // sent as an empty string.
    const char* szGroup;
    // Also pass the event on with Forward after sending.
    bool bForward;
};
// Every row that matches the event is sent, not just the first. Events in the kRows ranges that
// have no row here send nothing.
constexpr TextValue kTextValues[] = {
    {FRAME_CONNECTED, "ALL", "FrameConnection", false},
    {FRAME_SW_VERSION, "Frame", "Ver", false},
    {SLOT_STATUS_AND_TYPE, "", "ST_Slot", true},
    {NIC_CARD_STATE, "", "ST_NICCard", false},
    {UIC_CARD_STATE, "", "ST_UICCard", false},
    {ME_CARD_STATE, "", "ST_MECard", true},
    {UO_CARD_STATE, "", "ST_UOCCard", true},
    {DVE_CARD_STATE, "", "ST_DVECard", false},
    {MV_CARD_STATE, "", "ST_MVRCard", false},
    {NA_CARD_STATE, "", "ST_NACCard", true},
    {SYS_CARD_STATE, "FRM_SysCardStatus", "FRM_HwStateProperty", false},
    {SYS_CARD_CODE_STATE, "FRM_SysCodeState", "FRM_HwStateProperty", false},
    {FRAME_STATUS, "", "FrameStatus", false},
    {FAN_TRAY_STATE, "FRM_FanTrayStatus", "FRM_HwStateProperty", false},
    {SYS_COMPACT_FLASH_STATE, "FRM_SysCardCFStatus", "FRM_HwStateProperty", false},
    {SYS_DDR_MEMORY_STATE, "FRM_SysCardDDRStatus", "FRM_HwStateProperty", false},
    {ME_ORDER_TYPE, "", "MISC_MEOrder", false},
    {ME_LOCK_MODE, "", "MISC_MELock", false},
};

// The event text goes out unchanged as the value. Only the slot status and the ME, UO and NA card
// states are forwarded.
tag_eSysErrors SendTextValue(const MenuEvent& e)
{
    for (const TextValue& row : kTextValues)
        if (row.iEvent == e.eEvent)
        {
            e.SendText(QString::fromLatin1(row.szItem), row.szGroup);
            if (row.bForward)
                e.Forward();
        }
    return eERR_OK;
}

// The frame's own network interface, shown as interface 2 of group "Enet".
tag_eSysErrors SendFrameEnet(const MenuEvent& e)
{
    // Only FRAME_NETMASK and FRAME_MAC_ADDR are named; any other event in the range is shown as
    // DHCP_Mode. The value is prefixed "2 ", so text "1" becomes "2 1".
    const char* szItem = e.eEvent == FRAME_NETMASK ? "Netmask" : e.eEvent == FRAME_MAC_ADDR ? "MAC" : "DHCP_Mode";
    e.Send(QString::fromLatin1(szItem), "Enet", QVariant(QStringLiteral("2 ") + QString::fromUtf8(e.szText)));
    return eERR_OK;
}

tag_eSysErrors SendBlackLOS(const MenuEvent& e)
{
    // The first integer is sent as preference 5 of USR_SetPrefProperty. Without it, nothing is
    // sent.
    int iMode = 0;
    if (e.Ints(&iMode, 1))
        e.Send(QStringLiteral("5"), "USR_SetPrefProperty", QVariant(iMode));
    return eERR_OK;
}

// "name,hfreq,..." of a video timing, read under the model lock.
QString FormatText(VideoFormatSettings& f)
{
    // Eighteen comma-separated fields in a fixed order: name, horizontal frequency, sync, active,
    // front porch and total, vertical frequency, the four line counts, pixel clock, both sync
    // polarities, aspect ratio, interlace, type and number. The caller holds the model lock.
    MenuText t;
    t.Text(f.FormatGetName()).Char(',');
    const int lineFields[] = {static_cast<int>(f.FormatGetHorFreq()), f.FormatGetHorSyncPixels(),
                              f.FormatGetHorActivePixels(), f.FormatGetHorFrPorchPixels(),
                              f.FormatGetHorTotalPixels()};
    t.Ints(lineFields, 5, ',').Char(',').Real(f.FormatGetVertFreq()).Char(',');
    const int frameFields[] = {f.FormatGetVertSyncLines(), f.FormatGetVertActiveLines(),
                               f.FormatGetVertFrPorchLines(), f.FormatGetVertTotalLines()};
    t.Ints(frameFields, 4, ',').Char(',').Real(f.FormatGetPixelClock()).Char(',');
    t.Int(f.FormatGetHSyncPolarity()).Char(',').Int(f.FormatGetVSyncPolarity()).Char(',');
    t.Real(f.FormatGetAspectRatio()).Char(',');
    t.Int(f.FormatGetInterlaced()).Char(',').Int(static_cast<int>(f.FormatGetType())).Char(',');
    t.Int(static_cast<int>(f.FormatGetVidFNumber()));
    return t.ToQString();
}

// The format entity an event 16 names, with the item and group it is shown
// under; null when the menu shows no such format.
VideoFormat* FormatOf(Frame& frame, const int v[5], QString* pItem, const char** pszGroup)
{
    // The event integers are kind, module, card, channel and connector. For the frame format, the
    // item is left as the caller passed it, which is empty in SendVideoFormat.
    const int iKind = v[0], iModule = v[1], iCard = v[2], iChannel = v[3], iConn = v[4];
    if (iKind == Frame_Format)
    {
        *pszGroup = "OS_Format";
        return frame.GetVideoFormat();
    }
    if (iKind == Input_Format && iModule == Universal_Input_Module)
    {
        // The card must be below the frame's count and the channel 0 or 1; otherwise no format is
        // found and nothing is sent.
        if (iCard < 0 || iCard >= Frame::kUICards || iChannel < 0 || iChannel > 1)
            return nullptr;
        UICard* pCard = frame.GetUICard(static_cast<unsigned>(iCard));
        UIChannel* pChannel = pCard ? pCard->GetUIChannel(static_cast<UINT8>(iChannel)) : nullptr;
        if (!pChannel)
            return nullptr;
        UniversalInput* pInput = nullptr;
        // Only SDI, HD15 and DVI connectors are looked up; any other connector, or one the channel
        // lacks, returns null.
        if (iConn == eCONN_SDI && pChannel->GetSDIInput())
            pInput = pChannel->GetSDIInput()->GetUniversalInput();
        else if (iConn == eCONN_HD15 && pChannel->GetHD15Input())
            pInput = pChannel->GetHD15Input()->GetUniversalInput();
        else if (iConn == eCONN_DVI && pChannel->GetDVIInput())
            pInput = pChannel->GetDVIInput()->GetUniversalInput();
        if (!pInput)
            return nullptr;
        // Card and channel are counted from 1. For example, card 0, channel 1 gives "2 <UIC offset
        // + 1> 2 <connector>".
        const int item[] = {2, GetUICSlotOffset() + iCard + 1, iChannel + 1, iConn};
        *pItem = MenuText().Ints(item, 4, ' ').ToQString();
        *pszGroup = "INC_Format";
        return pInput->GetVideoFormat();
    }
    if (iKind == Output_Format && iModule == Universal_Output_Module)
    {
        if (iCard < 0 || iCard >= Frame::kUOCards || iChannel < 0 || iChannel > 1)
            return nullptr;
        UOCard* pCard = frame.GetUOCard(static_cast<unsigned>(iCard));
        UOChannel* pChannel = pCard ? pCard->GetUOChannel(static_cast<UINT32>(iChannel)) : nullptr;
        if (!pChannel)
            return nullptr;
        // Unlike inputs, the output slot is the UOC offset plus the card without adding 1; only
        // the channel is counted from 1.
        const int item[] = {3, GetUOCSlotOffset() + iCard, iChannel + 1};
        *pItem = MenuText().Ints(item, 3, ' ').ToQString();
        *pszGroup = "UOC_Format";
        return pChannel->GetVideoFormat();
    }
    return nullptr;
}

// Needs the frame and five integers. The format entity is located before the lock is taken, and
// the lock covers only reading the settings.
tag_eSysErrors SendVideoFormat(const MenuEvent& e)
{
    int v[5];
    if (!e.pFrame || !e.Ints(v, 5))
        return eERR_OK;
    QString item;
    const char* szGroup = nullptr;
    VideoFormat* pFormat = FormatOf(*e.pFrame, v, &item, &szGroup);
    if (!pFormat)
        return eERR_OK;
    QString text;
    {
        auto guard = e.pFrame->ModelGuard();
        VideoFormatSettings* pSettings = pFormat->GetSettings();
        // Returning here releases the lock through the guard's destructor.
        if (!pSettings)
            return eERR_OK;
        text = FormatText(*pSettings);
    }
    // Sent after the guard's scope ends, so the GUI call runs without the model lock.
    e.Send(item, szGroup, QVariant(text));
    // Only a frame format change then tells the still store manager, and only after the value has
    // been sent.
    if (v[0] == Frame_Format)
        if (StillStoreMgr* pStills = e.pFrame->GetStillStoreMgr())
            pStills->updateStillsForNativeFormatChange();
    return eERR_OK;
}

// Five '|' parts: four that translate into the input address, then the format text sent unchanged.
tag_eSysErrors SendEdidFormat(const MenuEvent& e)
{
    const SplitParts parts(e.szText, '|');
    if (!e.Enough(parts.Count(), 5))
        return eERR_OK;
    char szItem[175];
    TranslateInputTypeParentToString(static_cast<eInputTypeParent>(parts.Int(0)), static_cast<UINT16>(parts.Int(1)),
                                     static_cast<UINT16>(parts.Int(2)), static_cast<tag_eConnectorType>(parts.Int(3)),
                                     szItem, sizeof szItem);
    e.Send(QString::fromLatin1(szItem), "INC_EDIDFormat", QVariant(parts.Text(4)));
    return eERR_OK;
}

// Events in these ranges reach handlers that pick their own case. SendTextValue drops any event it
// has no row for.
constexpr MenuRow kRows[] = {
    {FRAME_CONNECTED, FRAME_CONNECTED, SendTextValue},
    {FRAME_NETMASK, FRAME_DHCP_MODE, SendFrameEnet},
    {FRAME_SW_VERSION, ME_CARD_STATE, SendTextValue},
    {UO_CARD_STATE, SYS_CARD_CODE_STATE, SendTextValue},
    {VIDEO_FORMAT, VIDEO_FORMAT, SendVideoFormat},
    {EDID_VIDEO_FORMAT, EDID_VIDEO_FORMAT, SendEdidFormat},
    {BLACK_LOS, BLACK_LOS, SendBlackLOS},
    {FRAME_STATUS, FAN_TRAY_STATE, SendTextValue},
    {SYS_COMPACT_FLASH_STATE, SYS_DDR_MEMORY_STATE, SendTextValue},
    {ME_ORDER_TYPE, ME_LOCK_MODE, SendTextValue},
};

// One triple of group "Enet" on the GUI of the moment.
tag_eSysErrors SendEnet(const char* szItem, const QString& value)
{
    // Uses the global GUI rather than an event, so the interface methods below can call it
    // directly. It returns eERR_POINTER_INVALID when there is none.
    IGuiControlInterface* pGui = GetGUIControl();
    if (!pGui)
        return eERR_POINTER_INVALID;
    pGui->FrameValueChanged(QString::fromLatin1(szItem), QStringLiteral("Enet"), QVariant(value));
    return eERR_OK;
}

// The interface number and the text, space separated. For example, NIC 1 running becomes "1 1".
QString NicText(eNICNum eNIC, const QString& text) { return QString::number(eNIC) + QLatin1Char(' ') + text; }

} // namespace

std::span<const MenuRow> FrameValueRows() { return kRows; }

} // namespace menuctrl

tag_eSysErrors MenuCtrlInterface::SendNICMAC(eNICNum eNIC, const QString& address)
{
    return menuctrl::SendEnet("MAC", menuctrl::NicText(eNIC, address));
}

tag_eSysErrors MenuCtrlInterface::SendNICNetmask(eNICNum eNIC, const QString& netmask)
{
    return menuctrl::SendEnet("Netmask", menuctrl::NicText(eNIC, netmask));
}

tag_eSysErrors MenuCtrlInterface::SendNICActiveIPAddr(eNICNum eNIC, const QString& address)
{
    return menuctrl::SendEnet("IP_Actual", menuctrl::NicText(eNIC, address));
}

tag_eSysErrors MenuCtrlInterface::SendNICStatus(eNICNum eNIC, bool bRunning)
{
    // Running state is sent as 1 or 0 after the interface number.
    return menuctrl::SendEnet("Status", menuctrl::NicText(eNIC, QString::number(bRunning ? 1 : 0)));
}

tag_eSysErrors MenuCtrlInterface::SendNICDHCPMode(eNICNum eNIC, tag_eDHCPMode eMode)
{
    return menuctrl::SendEnet("DHCP_Mode", menuctrl::NicText(eNIC, QString::number(eMode)));
}
