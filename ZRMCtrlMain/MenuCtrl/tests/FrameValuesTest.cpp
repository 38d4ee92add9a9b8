// The frame-wide values: frame connection and network, version, slot and card
// states, hardware, status, video and EDID formats, blacking, M/E order and
// lock, and the controller's own network interfaces.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "video/VideoFormatSettings.h"

namespace
{
using menutest::EventCase;
using menutest::MenuFixture;

using FrameValues = MenuFixture;

TEST_F(FrameValues, EventTable)
{
    // Slot, M/E, universal output and NAC card states (events 5, 8, 10 and 13) also go out as a
    // "fwd" line, while the other states reach only the menu. Network values are sent with 2
    // before the value. Event 18 takes only a number, so an empty or word text sends nothing. In
    // the EDID cases a first part of 1 raises the second by one (3 to 4), a non-number first part
    // leaves it (3 stays 3), and only the fifth part is the name.
    const EventCase cases[] = {
        {0, "192.168.0.4 1", {"ALL|FrameConnection|s:192.168.0.4 1"}},
        {1, "255.255.255.0", {"Netmask|Enet|s:2 255.255.255.0"}},
        {2, "00:11:22:33:44:55", {"MAC|Enet|s:2 00:11:22:33:44:55"}},
        {3, "1", {"DHCP_Mode|Enet|s:2 1"}},
        {4, "V2.3 build 7", {"Frame|Ver|s:V2.3 build 7"}},
        {5, "3 1 2", {"|ST_Slot|s:3 1 2", "fwd 5 3 1 2"}},
        {6, "0 1 2 3", {"|ST_NICCard|s:0 1 2 3"}},
        {7, "1 1 2 3", {"|ST_UICCard|s:1 1 2 3"}},
        {8, "0 1 1 0", {"|ST_MECard|s:0 1 1 0", "fwd 8 0 1 1 0"}},
        {10, "2 1 1 0", {"|ST_UOCCard|s:2 1 1 0", "fwd 10 2 1 1 0"}},
        {11, "1 1 1 0", {"|ST_DVECard|s:1 1 1 0"}},
        {12, "0 1 1 0", {"|ST_MVRCard|s:0 1 1 0"}},
        {13, "2 1 1 0", {"|ST_NACCard|s:2 1 1 0", "fwd 13 2 1 1 0"}},
        {14, "1", {"FRM_SysCardStatus|FRM_HwStateProperty|s:1"}},
        {15, "3", {"FRM_SysCodeState|FRM_HwStateProperty|s:3"}},
        {18, "1", {"5|USR_SetPrefProperty|i:1"}},
        {18, "", {}},
        {18, "on", {}},
        {19, "4", {"|FrameStatus|s:4"}},
        {20, "1", {"FRM_FanTrayStatus|FRM_HwStateProperty|s:1"}},
        {22, "0", {"FRM_SysCardCFStatus|FRM_HwStateProperty|s:0"}},
        {23, "1", {"FRM_SysCardDDRStatus|FRM_HwStateProperty|s:1"}},
        {1101, "1", {"|MISC_MEOrder|s:1"}},
        {1102, "0", {"|MISC_MELock|s:0"}},
        // EDID: five parts, the first four an input address.
        {17, "1|3|2|3|1280x1024 @60", {"2 4 2 3|INC_EDIDFormat|s:1280x1024 @60"}},
        {17, "1|1|2|2|", {"2 2 2 2|INC_EDIDFormat|s:"}},
        {17, "1|3|2|3|A|B", {"2 4 2 3|INC_EDIDFormat|s:A"}},
        {17, "x|3|2|3|N", {"1 3 2 3|INC_EDIDFormat|s:N"}},
        {17, "1|3|2|3", {}},
        {17, "", {}},
    };
    ExpectEvents(cases);
}

// The format text of "1920x1080i @59.94", as the menu writes it.
constexpr const char kFormat1080i[] =
    "1920x1080i @59.94,33716,44,1920,88,2200,59.939999,10,1080,4,1125,74.175827,80,80,1.777778,73,4,2901";

TEST_F(FrameValues, VideoFormatsOfTheFrameTheUniversalInputsAndOutputs)
{
    // Sets a format by name. A failed ASSERT returns from this lambda only, so the test goes on to
    // the next call.
    auto set = [](VideoFormat* pFormat, const char* szName) {
        ASSERT_NE(pFormat, nullptr);
        ASSERT_NE(pFormat->GetSettings(), nullptr);
        ASSERT_EQ(pFormat->GetSettings()->SetFormatByName(szName), eERR_OK);
    };
    set(m_pFrame->GetVideoFormat(), "1920x1080i @59.94");
    // Only UI card 0, channel 1 and universal output card 2, channel 1 get a format, so only cases
    // that address them expect a line. The others name a card, channel or connector without one,
    // or a value out of range.
    UIChannel* pChannel = m_pFrame->GetUICard(0)->GetUIChannel(1);
    set(pChannel->GetDVIInput()->GetUniversalInput()->GetVideoFormat(), "1920x1080i @59.94");
    set(m_pFrame->GetUOCard(2)->GetUOChannel(1)->GetVideoFormat(), "1920x1080i @59.94");

    struct Case
    {
        const char* szText;
        const char* szItemGroup; // null: nothing sent
    };
    const Case cases[] = {
        {"0 9 9 9 9", "|OS_Format|"}, // the frame's format whatever the rest says
        {"1 2 0 1 3", "2 2 2 3|INC_Format|"},
        {"1 1 0 0 1", nullptr}, // a native input card
        {"1 2 0 1 4", nullptr}, // no such connector
        {"1 2 6 0 1", nullptr}, // no such card
        {"1 2 0 2 1", nullptr}, // no such channel
        {"1 2 -1 0 1", nullptr},
        {"2 3 2 1 0", "3 13 2|UOC_Format|"},
        {"2 3 3 0 0", nullptr},
        {"2 2 0 0 0", nullptr},
        {"2 3 0 -1 0", nullptr},
        {"3 3 0 0 0", nullptr},
        {"0 0 0 0", nullptr}, // short
    };
    for (const Case& c : cases)
    {
        // Names the case's text in any failure inside the loop.
        SCOPED_TRACE(c.szText);
        EXPECT_EQ(Raise(VIDEO_FORMAT, c.szText), eERR_OK);
        const std::vector<std::string> sent = log.Take();
        if (!c.szItemGroup)
        {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        // Stops the test on a wrong count, so sent[0] is never read from an empty vector.
        ASSERT_EQ(sent.size(), 1u);
        // The format is sent as text: the group, "s:" and the whole format description, so every
        // case that sends a line expects kFormat1080i.
        EXPECT_EQ(sent[0], std::string(c.szItemGroup) + "s:" + kFormat1080i);
    }
}

// Names longer than any fixed buffer of the menu reach it whole.
TEST_F(FrameValues, LongNamesAreSentWhole)
{
    const std::string name(500, 'N');
    EXPECT_EQ(Raise(EDID_VIDEO_FORMAT, ("1|3|2|3|" + name).c_str()), eERR_OK);
    EXPECT_EQ(Raise(FRAME_SW_VERSION, name.c_str()), eERR_OK);
    EXPECT_EQ(Raise(FRAME_MAC_ADDR, name.c_str()), eERR_OK);
    // Lines come in the order of the raises, and the MAC line keeps the 2 before the name.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"2 4 2 3|INC_EDIDFormat|s:" + name, "Frame|Ver|s:" + name,
                                                    "MAC|Enet|s:2 " + name}));
}

TEST_F(FrameValues, WithoutTheFrameNoFormatIsSent)
{
    // With noFrame the frame is gone, so even kind 0, which otherwise answers whatever follows,
    // sends nothing, while the event still returns eERR_OK.
    menutest::FrameSwap noFrame;
    EXPECT_EQ(Raise(VIDEO_FORMAT, "0 0 0 0 0"), eERR_OK);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(FrameValues, NetworkInterfaceSenders)
{
    // The interface index leads the value in each line, as NIC1 gives "1" and NIC0 "0". A status
    // of true is sent as 1, and so is DHCP_CLIENT.
    EXPECT_EQ(menu.SendNICStatus(NIC1, true), eERR_OK);
    EXPECT_EQ(menu.SendNICStatus(NIC0, false), eERR_OK);
    EXPECT_EQ(menu.SendNICMAC(NIC0, "00:11:22:33:44:55"), eERR_OK);
    EXPECT_EQ(menu.SendNICNetmask(NIC1, "255.255.0.0"), eERR_OK);
    EXPECT_EQ(menu.SendNICActiveIPAddr(NIC0, "127.0.0.5"), eERR_OK);
    EXPECT_EQ(menu.SendNICDHCPMode(NIC1, DHCP_CLIENT), eERR_OK);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"Status|Enet|s:1 1", "Status|Enet|s:0 0",
                                                    "MAC|Enet|s:0 00:11:22:33:44:55", "Netmask|Enet|s:1 255.255.0.0",
                                                    "IP_Actual|Enet|s:0 127.0.0.5", "DHCP_Mode|Enet|s:1 1"}));
    // Once the GUI is removed, every sender returns eERR_POINTER_INVALID and logs nothing.
    RemoveGui();
    EXPECT_EQ(menu.SendNICStatus(NIC1, true), eERR_POINTER_INVALID);
    EXPECT_EQ(menu.SendNICMAC(NIC1, "x"), eERR_POINTER_INVALID);
    EXPECT_EQ(menu.SendNICNetmask(NIC1, "x"), eERR_POINTER_INVALID);
    EXPECT_EQ(menu.SendNICActiveIPAddr(NIC1, "x"), eERR_POINTER_INVALID);
    EXPECT_EQ(menu.SendNICDHCPMode(NIC1, DHCP_OFF), eERR_POINTER_INVALID);
    EXPECT_TRUE(log.Take().empty());
}

} // namespace
