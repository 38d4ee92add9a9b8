// The clean feeds, a card's level-B support and the video inputs: each input
// write needs all four numbers of its device ("module slot input
// connector"); a downstream-key input takes its own section where the
// frame has one.
#include <QVariant>

#include "PropertyTestSupport.h"
#include "ctrlmain/CtrlUtilities.h"
#include "memories/BusTranslator.h"
#include "root/FrameSettings.h"

namespace
{
class InputPropertyTest : public MirrorPropertyTest
{
protected:
    InputPropertyTest()
    {
        bus.Initialize(0, false);
        SetBusTranslator(&bus);
    }
    ~InputPropertyTest() override { SetBusTranslator(nullptr); }

    BusTranslator bus;
};

constexpr const char* kSlot1In3 = "1 1 3 1";
XPTInput Slot1In3()
{
    int iInput = -1;
    bool bDSK = false;
    eDataLabel eLabel{};
    EXPECT_EQ(ConvertDeviceToXPT(kSlot1In3, &iInput, &bDSK, &eLabel, true), eERR_OK);
    return static_cast<XPTInput>(iInput);
}

// The mixer card's downstream-key input 1.
constexpr const char* kDSKIn1 = "0 8 1 1";
} // namespace

// Every input write with a device of three numbers, an unknown connector or
// no number at all sends nothing; with all four it sends its element.
TEST_F(InputPropertyTest, InputWritesNeedAllFourNumbersOfTheirDevice)
{
    const struct
    {
        const char* property;
        QVariant value;
        const char* leaf; // in the one document sent with kSlot1In3
    } rows[] = {
        {"ING_FreezeMode", 1, "FreezeMode=1"},
        {"ING_FreezeType", 2, "FreezeType=2"},
        {"ING_FrameSyncMode", 1, "FrameSyncMode=1"},
        {"ING_HwFrameSyncMode", 1, "HWFrmSyncMd=1"},
        {"ING_RefreshSyncMode", QVariant(), "Lock="},
        {"ING_ActiveConn", 2, "NativeInput2/ActiveConn=2"},
        {"INV_Brightness", "12", "Bright=12"},
        {"INV_Gamma", 2.2, "Gamma=2.200000"},
        {"INV_Hue", "4.7", "Hue=0"},
        {"InSaveRestore", 0, "Save="},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.property);
        for (const char* bad : {"1 1 3", "1 1 3 4", "", "1 1 9 1"})
        {
            CapturedLog log;
            Write(bad, row.property, row.value);
            EXPECT_TRUE(LeafDocs().empty()) << "device \"" << bad << "\"";
        }
        Write(kSlot1In3, row.property, row.value);
        ExpectWriteOver();
        const std::vector<std::string> docs = LeafDocs();
        ASSERT_EQ(docs.size(), 1u) << ::testing::PrintToString(docs);
        EXPECT_NE(docs[0].find(row.leaf), std::string::npos) << row.leaf << " in " << docs[0];
    }
    CapturedLog log;
    Write("1 1 3 4", "ING_FreezeMode", 1);
    EXPECT_TRUE(log.Contains("ConvertDeviceToXPT Connector 4 is not allowed"));
}

// The frame-synchroniser mode of a downstream-key input goes to that input's
// own section, the hardware one to the crosspoint input's.
TEST_F(InputPropertyTest, ADownstreamKeyInputTakesItsOwnFrameSyncSection)
{
    Write(kDSKIn1, "ING_FrameSyncMode", 1);
    std::vector<std::string> docs = LeafDocs();
    ASSERT_EQ(docs.size(), 1u) << ::testing::PrintToString(docs);
    EXPECT_NE(docs[0].find("DSKInpt0/FrameSyncMode=1"), std::string::npos) << docs[0];
    Write(kDSKIn1, "ING_HwFrameSyncMode", 1);
    for (const std::string& doc : LeafDocs())
        EXPECT_EQ(doc.find("DSKInpt"), std::string::npos) << doc;
    // An input of a card takes the same value in its own section.
    Write(kSlot1In3, "ING_FrameSyncMode", 1);
    docs = LeafDocs();
    ASSERT_EQ(docs.size(), 1u) << ::testing::PrintToString(docs);
    EXPECT_EQ(docs[0].find("DSKInpt"), std::string::npos) << docs[0];
}

TEST_F(InputPropertyTest, AnInputsLabelIsItsFirstEightCharacters)
{
    const struct
    {
        const char* value;
        const char* label;
    } rows[] = {{"CAMERA-TWELVE", "CAMERA-T"}, {"VTR", "VTR"}, {"", ""}};
    for (const auto& row : rows)
    {
        Write(kSlot1In3, "Name", row.value);
        std::string label;
        bus.GetXPTLabel(Slot1In3(), label);
        EXPECT_EQ(label, row.label);
    }
    Write("1 1 3", "Name", "SHORT");
    std::string label;
    bus.GetXPTLabel(Slot1In3(), label);
    EXPECT_EQ(label, "");
}

TEST_F(InputPropertyTest, TheAssignButtonTakesOnlyAnMEReturnAndTheCleanFeedFollowsTheLock)
{
    Write("", "CLN_AssignProperty", 45);
    CtrlBusElement element;
    bus.GetInputInfo(BUTTON_ASSIGN, &element, true);
    EXPECT_EQ(element.sFrameInputInfo.eInputNum, XPTInput_FME1_KEY1_RTN);
    Write("", "CLN_AssignProperty", 53);
    bus.GetInputInfo(BUTTON_ASSIGN, &element, true);
    EXPECT_EQ(element.sFrameInputInfo.eInputNum, XPTInput_FME1_KEY1_RTN);

    const struct
    {
        Mode eLock;
        const char* device;
        std::vector<std::string> banks; // in the one document
    } rows[] = {
        {Mode_On, "1", {"FME0/", "FME1/"}},
        {Mode_Off, "1", {"FME1/"}},
        {Mode_On, "2", {"HME0/"}},
        {Mode_On, "3", {}},
        {Mode_On, "-1", {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.device);
        SetLock(row.eLock);
        Write(row.device, "CLN_OutputProperty", 3u);
        const std::vector<std::string> docs = LeafDocs();
        ASSERT_EQ(docs.size(), row.banks.empty() ? 0u : 1u) << ::testing::PrintToString(docs);
        for (const std::string& bank : row.banks)
            EXPECT_NE(docs[0].find(bank), std::string::npos) << bank << " in " << docs[0];
        if (row.banks.size() == 1)
        {
            EXPECT_EQ(docs[0].find(row.banks[0] == "FME1/" ? "FME0/" : "FME"), std::string::npos) << docs[0];
        }
    }
}

// "module slot": a text with one number names no slot.
TEST_F(InputPropertyTest, LevelBSupportNeedsTheModuleAndTheSlot)
{
    Write("1 3", "CARD_LevelBMode", 1);
    std::vector<std::string> docs = LeafDocs();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_NE(docs[0].find("NICard"), std::string::npos) << docs[0];
    Write("3", "CARD_LevelBMode", 1);
    Write("", "CARD_LevelBMode", 1);
    EXPECT_TRUE(LeafDocs().empty());
}
