/*
 * Checks that SystemCard and its Enet, GPIO, tally, video-reference and power-supply children
 * store values in the settings and status records the card was built over. It also checks that
 * they report to a RecordingObserver only the listed events, in call order. Expectations read
 * those records directly after writing through the card's interfaces, so a setter's storage and
 * its report are checked separately. Where RaisedGroups is checked, InitPostCheckVars runs first,
 * before the writes. A last test applies the same pattern to a Widescreen built over pointers to
 * its own records.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/SystemCard.h"
#include "frameobj/Widescreen.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// Members are initialised in declaration order, so settings and status exist before card takes
// references to them; declaring card first would hand it records not yet constructed.
class SystemCardTest : public ::testing::Test
{
protected:
    SystemCardSettings settings;
    SystemCardStatus status;
    SystemCard card{settings, status};
    RecordingObserver observer;
};

TEST_F(SystemCardTest, EventTableStoresAlwaysReportsSome)
{
    card.RegisterObserver(&observer);
    // Called before the setters, ahead of the RaisedGroups check that follows them.
    InitPostCheckVars();
    SystemCardSetStatusIF& s = card;
    s.SetCardState(Card_Ready);
    s.SetRearCardState(RearCard_Mismatch);
    s.SetCodeState(Code_Mismatch);
    s.SetHWCardID(7);
    s.SetHWCardFab(8);
    s.SetHWCardAssembly(9);
    s.SetHWRearCardID(10);
    s.SetPowerState(1);
    s.SetFanAlert(1);
    s.SetFanTrayPresent(1);
    s.SetCompactFlashPresent(0);
    s.SetDDRMemoryPresent(1);
    // Twelve setters run but only five report: rear-card state, the hardware IDs, power state and
    // fan alert add no event, and a zero for compact flash is still reported as "0".
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{SYS_CARD_STATE, "2"},
                                                       {SYS_CARD_CODE_STATE, "1"},
                                                       {FAN_TRAY_STATE, "1"},
                                                       {SYS_COMPACT_FLASH_STATE, "0"},
                                                       {SYS_DDR_MEMORY_STATE, "1"}}));
    EXPECT_TRUE(RaisedGroups().empty()); // no chunk part
    // The unreported values still reach the status record, so a query answers them even though no
    // observer heard them.
    EXPECT_EQ(status.GetCardState(), Card_Ready);
    EXPECT_EQ(status.GetRearCardState(), RearCard_Mismatch);
    EXPECT_EQ(status.GetHWRearCardID(), 10);
    EXPECT_EQ(status.GetFanAlert(), 1);
    EXPECT_EQ(status.GetDDRMemoryPresent(), 1);
}

TEST_F(SystemCardTest, ChildrenAndPowerSuppliesNullOutsideTwo)
{
    // Each child getter returns the same object as its entity accessor, seen through the
    // interface, so writes by either path land in one place.
    EXPECT_EQ(card.GetVidRefSetIF(), static_cast<VidRefSetIF*>(&card.GetVidRef()));
    EXPECT_EQ(card.GetGPIOSetStatusIF(), static_cast<GPIOSetStatusIF*>(&card.GetGPIO()));
    EXPECT_EQ(card.GetEnetCmdIF(), static_cast<EnetCmdIF*>(&card.GetEnet()));
    EXPECT_EQ(card.ClearDebugLog(), eERR_OK);
    ASSERT_NE(card.GetPowerSupplySetStatusIF(1), nullptr);
    // A write through power supply 1 reaches status.m_PowerSupplyStatus[1], the same index.
    card.GetPowerSupplySetStatusIF(1)->SetFanFail(1);
    EXPECT_EQ(status.m_PowerSupplyStatus[1].GetFanFail(), 1);
    // Indices 2, 3 and 255 give null, so callers must test the pointer before use, as the
    // ASSERT_NE above does.
    for (UINT8 n : {2, 3, 255})
        EXPECT_EQ(card.GetPowerSupplySetStatusIF(n), nullptr) << int(n);
}

TEST_F(SystemCardTest, EnetRelaysExactlyStoresNothing)
{
    Enet& enet = card.GetEnet();
    // The observer is registered on the Enet child itself; the card's own registration is not used
    // here.
    enet.RegisterObserver(&observer);
    EnetSetIF& set = enet;
    EnetSetStatusIF& st = enet;
    // The netmask is reported whether set through EnetSetIF or EnetSetStatusIF.
    EXPECT_EQ(set.SetNetMask("255.255.255.0"), eERR_OK);
    EXPECT_EQ(st.SetMACAddress("00:11:22:33:44:55"), eERR_OK);
    EXPECT_EQ(set.SetDHCPMode(Mode_On), eERR_OK);
    EXPECT_EQ(set.SetIPAddress("127.0.0.2"), eERR_OK);
    EXPECT_EQ(st.SetGateway("127.0.0.1"), eERR_OK);
    EXPECT_EQ(enet.Reset(), eERR_OK);
    EXPECT_EQ(st.SetNetMask("%s%n"), eERR_OK); // a text is never a format
    // IP address, gateway and Reset return eERR_OK yet add no event, so only netmask, MAC and DHCP
    // mode appear, Mode_On as "1".
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{FRAME_NETMASK, "255.255.255.0"},
                                                       {FRAME_MAC_ADDR, "00:11:22:33:44:55"},
                                                       {FRAME_DHCP_MODE, "1"},
                                                       {FRAME_NETMASK, "%s%n"}}));
}

// Reported states reach the mirror, so a status query answers what the frame said.
TEST_F(SystemCardTest, GpioAndTallyStoreReportedStates)
{
    GPIO& gpio = card.GetGPIO();
    gpio.RegisterObserver(&observer);
    EXPECT_EQ(card.GetGPIOSetStatusIF()->SetGPOState(5), eERR_OK);
    EXPECT_EQ(card.GetGPIOSetStatusIF()->SetGPIState(2), eERR_OK);
    EXPECT_EQ(card.GetGPIOSetStatusIF()->SetGPIState(2), eERR_OK); // again: reported again
    // The input state is reported as a signed 32-bit number: 0x80000001 minus 2^32 gives
    // -2147483647, while the status record keeps the unsigned 0x80000001u.
    EXPECT_EQ(card.GetGPIOSetStatusIF()->SetGPIState(0x80000001u), eERR_OK);
    // SetGPO and ClearGPO commands add no event and leave the stored output state at 5.
    EXPECT_EQ(card.GetGPIOCmdIF()->SetGPO(1), eERR_OK);
    EXPECT_EQ(card.GetGPIOCmdIF()->ClearGPO(1), eERR_OK);
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{GPIOSTATE_OUTPUT, "5"},
                                                       {GPIOSTATE_INPUT, "2"},
                                                       {GPIOSTATE_INPUT, "2"},
                                                       {GPIOSTATE_INPUT, "-2147483647"}}));
    EXPECT_EQ(status.m_GPIOStatus.GetGPOState(), 5u);
    EXPECT_EQ(status.m_GPIOStatus.GetGPIState(), 0x80000001u);

    EXPECT_EQ(card.GetTallyCmdIF()->Set(5), eERR_OK);
    EXPECT_EQ(card.GetTallyCmdIF()->Clear(5), eERR_OK);
    EXPECT_EQ(status.m_TallyStatus.GetState(), 0u); // commands change nothing
    // Only the status setter changes the tally state.
    EXPECT_EQ(card.GetTallySetStatusIF()->SetState(0x30u), eERR_OK);
    EXPECT_EQ(status.m_TallyStatus.GetState(), 0x30u);
}

TEST_F(SystemCardTest, VidRefStoresAndReportsEveryCallInOrder)
{
    VidRef& ref = card.GetVidRef();
    ref.RegisterObserver(&observer);
    VidRefSetIF& s = ref;
    // The handler's reading order.
    s.SetRefOutHPhase(12);
    s.SetRefOutVPhase(-3);
    s.SetRefOutType(VidRefOutType_BlackBurst);
    s.SetLockToInRef(Mode_Off);
    s.SetVLockMode(Mode_On);
    s.SetOutHPhase(-100);
    s.SetOutVPhase(4);
    s.SetLockToInRef(Mode_Off); // the same value again
    VidRefSetStatusIF& st = ref;
    // These status setters use the separate VidRefSetStatusIF view and land in
    // status.m_VidRefStatus; the setters above land in settings.m_VidRefSettings.
    st.SetInRefStatus(static_cast<SyncStatus>(2));
    st.SetInRefFormat(static_cast<eFrameFormat>(3));
    st.SetOutSyncLocked(true);
    // Every call, including the repeated SetLockToInRef, yields one event in call order; true from
    // SetOutSyncLocked is reported as "1".
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{REF_OUT_REF_H_OFFSET, "12"},
                                                       {REF_OUT_REF_V_OFFSET, "-3"},
                                                       {REF_OUT_REF_TYPE, "0"},
                                                       {REF_OUT_VIDEO_REF, "0"},
                                                       {REF_OUT_VLOCK, "1"},
                                                       {REF_OUT_SDI_H_OFFSET, "-100"},
                                                       {REF_OUT_SDI_V_OFFSET, "4"},
                                                       {REF_OUT_VIDEO_REF, "0"},
                                                       {REF_OUT_REF_SYNC_STATUS, "2"},
                                                       {REF_OUT_REF_FORMAT, "3"},
                                                       {REF_OUT_SYNC_LOCK_STATUS, "1"}}));
    EXPECT_EQ(settings.m_VidRefSettings.GetOutHPhase(), -100);
    EXPECT_EQ(settings.m_VidRefSettings.GetRefOutType(), VidRefOutType_BlackBurst);
    EXPECT_TRUE(status.m_VidRefStatus.GetOutSyncLocked());
    EXPECT_EQ(static_cast<int>(status.m_VidRefStatus.GetInRefFormat()), 3);
}

// Widescreen takes pointers to its records and a number, 1 here, which leads every event text
// below.
TEST(WidescreenEntity, EveryValueItsTextRefusedScreenSilent)
{
    WidescreenSettings settings;
    WidescreenStatus status;
    Widescreen wall(&settings, &status, 1);
    RecordingObserver observer;
    wall.RegisterObserver(&observer);
    InitPostCheckVars();
    wall.SetScreenAssigned(0, true);
    wall.SetScreenAssigned(1, true);
    // Clear drops the events from assigning screens 0 and 1, so only the report for screen 2 is
    // expected.
    observer.Clear();
    EXPECT_EQ(wall.SetScreenAssigned(2, true), eERR_OK);
    // Screen 6 is refused and adds no event; the one WS_SCREEN_ASSIGNED text is the number 1
    // followed by six flags, with screens 0 to 2 set.
    EXPECT_EQ(wall.SetScreenAssigned(6, true), eERR_OUT_OF_RANGE);
    // The name follows "1|" verbatim, so a '|' inside it is passed through unchanged.
    wall.SetName("Untitled|x");
    wall.SetType(eWidescreenType_2_1);
    wall.SetHOverlap(-20);
    wall.SetVOverlap(30);
    wall.SetFeatherMode(Mode_On);
    // Gamma floats are formatted with six decimals, 2.0f giving "2.000000".
    wall.SetHGamma(2.0f);
    wall.SetVGamma(1.5f);
    wall.SetSourceHPos(-1);
    wall.SetSourceVPos(2);
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{WS_SCREEN_ASSIGNED, "1 1 1 1 0 0 0"},
                                                       {WS_NAME, "1|Untitled|x"},
                                                       {WS_TYPE, "1 1"},
                                                       {WS_H_OVERLAP, "1 -20"},
                                                       {WS_V_OVERLAP, "1 30"},
                                                       {WS_FEATHER_MODE, "1 1"},
                                                       {WS_H_GAMMA, "1 2.000000"},
                                                       {WS_V_GAMMA, "1 1.500000"},
                                                       {WS_SOURCE_H_POS, "1 -1"},
                                                       {WS_SOURCE_V_POS, "1 2"}}));
    EXPECT_TRUE(RaisedGroups().empty());
    EXPECT_TRUE(wall.IsAssignedWidescreen(2));
    // An unknown widescreen number such as 200 answers false.
    EXPECT_FALSE(wall.IsAssignedWidescreen(200));
    EXPECT_EQ(settings.GetHOverlap(), -20);
    EXPECT_EQ(wall.Reset(), eERR_OK);
}
} // namespace
