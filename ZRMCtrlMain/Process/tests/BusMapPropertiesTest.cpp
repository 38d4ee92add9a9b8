// The backgrounds and the bus map: arming, routing a mapped button and the
// program-to-preview copy through the panel router; colour backgrounds; the
// eight map writes with their map-entry value and device checks; clearing
// and the half bank's map mode.
#include <QVariant>

#include "PropertyTestSupport.h"
#include "ctrlmain/CtrlUtilities.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "root/FrameSettings.h"

namespace
{
// Panel double that installs itself as the process's bus panel properties for its lifetime and
// records each call as one line. Route lines read "name panel index button hw", with hw written as
// 1 or 0. The PGM bus queries return fixed crosspoint inputs: one for a mixer bank and one for the
// half bank. Documents copied to preview can therefore be checked for those exact inputs.
class RecordingBusPanel : public BusPanelPropertiesIF, public CallLog
{
public:
    RecordingBusPanel() { SetBusPanelProperties(this); }
    ~RecordingBusPanel() override { SetBusPanelProperties(nullptr); }
    void RoutePGM(ePanelType p, int i, eButtonNumIdxType b, bool hw) override { Route("RoutePGM", p, i, b, hw); }
    void RoutePVW(ePanelType p, int i, eButtonNumIdxType b, bool hw) override { Route("RoutePVW", p, i, b, hw); }
    CtrlBusElement GetME_PGMBusInfo(int i) override { return Bus("ME", i, XPTInput_SLOT2_IN1); }
    CtrlBusElement GetHME_PGMBusInfo(int i) override { return Bus("HME", i, XPTInput_SLOT9_IN4); }
    void UpdateInputLCDColor() override { Record("UpdateInputLCDColor"); }
    int SetForRemoteMemoryRecall(int m) override
    {
        Record("SetForRemoteMemoryRecall " + std::to_string(m));
        return eERR_OK;
    }

private:
    void Route(const char* szName, ePanelType p, int i, eButtonNumIdxType b, bool hw)
    {
        Record(std::string(szName) + " " + std::to_string(p) + " " + std::to_string(i) + " " + std::to_string(b) +
               (hw ? " 1" : " 0"));
    }
    CtrlBusElement Bus(const char* szWhich, int i, XPTInput eInput)
    {
        Record(std::string("PGMBus ") + szWhich + " " + std::to_string(i));
        CtrlBusElement element;
        element.InitToXPTInput("", eInput, Crosspoint_Mixer_Module);
        return element;
    }
};

// Installs an initialised bus translator for the duration of each test and removes it again in the
// destructor.
class BusMapPropertyTest : public MirrorPropertyTest
{
protected:
    BusMapPropertyTest()
    {
        bus.Initialize(0, false);
        SetBusTranslator(&bus);
    }
    ~BusMapPropertyTest() override { SetBusTranslator(nullptr); }
    // A map entry as "label type/input/pattern/matte", "-" when unassigned.
    std::string Entry(int iButton, bool bLeft, bool bLinearKeyFill = false)
    {
        CtrlBusElement element;
        // The linear key fill map is a separate table from the ordinary input map, with its own
        // left and right sides.
        if (bLinearKeyFill)
            bus.GetLinearKeyFillInputInfo(iButton, &element, bLeft);
        else
            bus.GetInputInfo(iButton, &element, bLeft);
        if (element.eInputType == BT_ROUTE_NOT_ASSIGNED)
            return "-";
        const sFrameInputStruct& s = element.sFrameInputInfo;
        return std::string(element.szLabel) + " " + std::to_string(s.eSrcType) + "/" + std::to_string(s.eInputNum) +
               "/" + std::to_string(s.eTestPatt) + "/" + std::to_string(s.eMatteSrc);
    }

    BusTranslator bus;
    RecordingBusPanel panel;
};

// Slot 1 (a native input card) input 3 over SDI.
constexpr const char* kSlot1In3 = "1 1 3 1";

int InputOf(const char* szDevice)
{
    // Stays -1 if the conversion does not set it; a failed conversion also fails the test.
    int iInput = -1;
    bool bDSK = false;
    eDataLabel eLabel{};
    EXPECT_EQ(ConvertDeviceToXPT(szDevice, &iInput, &bDSK, &eLabel, true), eERR_OK);
    return iInput;
}
} // namespace

TEST_F(BusMapPropertyTest, TheBackgroundIsArmedRoutedAndCopiedToPreviewForItsBank)
{
    const struct
    {
        const char* device;
        const char* property;
        QVariant value;
        std::vector<std::string> calls;
        std::vector<std::string> docs;
    } rows[] = {
        {"PGM M/E 2", "BG_OutMappedSrcAssign", "5", {"RoutePGM 1 1 5 0"}, {}},
        {"HME", "BG_OutMappedSrcAssign", " 12x", {"RoutePVW 0 0 12 0"}, {}},
        {"M/E 1", "BG_OutMappedSrcAssign", "x5", {}, {}},
        {"M/E 3", "BG_OutMappedSrcAssign", "5", {}, {}},
        {"M/E 2", "BG_OutMatchPGM", QVariant(), {"PGMBus ME 1"}, {"FME1/BG0/PSTSrc0/XPTInput=" + std::to_string(int(XPTInput_SLOT2_IN1))}},
        {"HME", "BG_OutMatchPGM", QVariant(), {"PGMBus HME 0"}, {"HME0/BG0/PSTSrc0/XPTInput=" + std::to_string(int(XPTInput_SLOT9_IN4))}},
        {"M/E 1", "BG_Nope", 1, {}, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " " + row.property);
        Write(row.device, row.property, row.value);
        ExpectWriteOver();
        EXPECT_EQ(panel.Calls(), row.calls);
        // Each row starts with an empty call log.
        panel.Clear();
        const std::vector<std::string> docs = LeafDocs();
        ASSERT_EQ(docs.size(), row.docs.size()) << ::testing::PrintToString(docs);
        for (size_t i = 0; i < docs.size(); ++i)
            EXPECT_NE(docs[i].find(row.docs[i]), std::string::npos) << row.docs[i] << " in " << docs[i];
    }
    // Arming the background of M/E 2 sends exactly one document, for bank FME1.
    Write("M/E 2", "BG_Arm", true);
    const std::vector<std::string> docs = LeafDocs();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_NE(docs[0].find("FME1/"), std::string::npos) << docs[0];
}

// The bucket is 0-10 and the colour needs all three numbers.
TEST_F(BusMapPropertyTest, AColourBackgroundNeedsABucketInRangeAndEveryNumber)
{
    const struct
    {
        const char* device;
        const char* value;
        bool bSent;
    } rows[] = {
        {"0", "940 512 512", true}, {"10", "64 512 512", true}, {"11", "64 512 512", false},
        {"-1", "64 512 512", false}, {"266", "64 512 512", false}, {"3", "64 512", false},
        {"3", "", false},           {"x", "64 512 512", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " \"" + row.value + "\"");
        Write(row.device, "ColorBucket", row.value);
        const std::vector<std::string> docs = LeafDocs();
        ASSERT_EQ(docs.size(), row.bSent ? 1u : 0u) << ::testing::PrintToString(docs);
        if (row.bSent)
        {
            // The bucket number from the device appears in the document path as Color<n>.
            EXPECT_NE(docs[0].find("ClrBkts0/Color" + std::string(row.device) + "/Y="), std::string::npos) << docs[0];
        }
    }
}

// The value "button,side" (empty parts dropped; side 0 the right map); the
// device by the property's kind, each checked; a refused device or value
// writes nothing.
TEST_F(BusMapPropertyTest, EachMapWriteStoresItsKindOfElementOnTheChosenSide)
{
    const int iSlot1In3 = InputOf(kSlot1In3);
    auto label = [&](int iInput) {
        std::string text;
        bus.GetXPTLabel(static_cast<XPTInput>(iInput), text);
        return text;
    };
    auto pattern = [](int iPattern) {
        std::string text;
        BusTranslator::GetTPLabel(static_cast<eTestPattern>(iPattern), text);
        return text;
    };
    auto colour = [](int iIndex) {
        std::string text;
        BusTranslator::GetColorBGLabel(static_cast<unsigned char>(iIndex), text);
        return text;
    };
    const std::string input = std::to_string(SrcType_XPTInput);
    // An input entry reads: its crosspoint label, the crosspoint source type, the input, pattern 0
    // and matte -1.
    const std::string slot1In3 = label(iSlot1In3) + " " + input + "/" + std::to_string(iSlot1In3) + "/0/-1";
    const struct
    {
        const char* property;
        const char* device;
        const char* value;
        int iButton;
        bool bLeft;
        bool bLinear;
        std::string entry;
    } rows[] = {
        {"AssignIBusMap", kSlot1In3, "12,0", 12, false, false, slot1In3},
        {"AssignIBusMap", kSlot1In3, "13,1", 13, true, false, slot1In3},
        {"AssignILBusMap", kSlot1In3, ",14,,7", 14, true, true, slot1In3},
        {"AssignIBusMap", kSlot1In3, "15", 15, true, false, "-"},
        {"AssignIBusMap", kSlot1In3, "15,1,1", 15, true, false, "-"},
        {"AssignIBusMap", "1 1 3", "15,1", 15, true, false, "-"},
        {"AssignIBusMap", "1 1 3 4", "15,1", 15, true, false, "-"},
        {"AssignTPBusMap", "16", "16,1", 16, true, false, pattern(16) + " 2/71/16/-1"},
        {"AssignLTPBusMap", "1", "17,0", 17, false, true, pattern(1) + " 2/71/1/-1"},
        {"AssignTPBusMap", "0", "18,1", 18, true, false, "-"},
        {"AssignTPBusMap", "17", "18,1", 18, true, false, "-"},
        // The matte source counts from 1, the label from 0 (stored maps
        // hold these numbers).
        {"AssignCBGBusMap", "1", "19,1", 19, true, false, colour(0) + " 1/71/0/1"},
        {"AssignLCBGBusMap", "11", "20,1", 20, true, true, colour(10) + " 1/71/0/11"},
        {"AssignCBGBusMap", "0", "21,1", 21, true, false, "-"},
        {"AssignCBGBusMap", "12", "21,1", 21, true, false, "-"},
        {"AssignIMEReturnBusMap", "53", "22,1", 22, true, false, label(53) + " " + input + "/53/0/-1"},
        {"AssignIMEReturnBusMap", "71", "23,1", 23, true, false, "-"},
        {"AssignIMEReturnBusMap", "-3", "23,1", 23, true, false, "-"},
        {"AssignNope", "53", "23,1", 23, true, false, "-"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.property) + " " + row.device + " \"" + row.value + "\"");
        Write(row.device, row.property, row.value);
        ExpectWriteOver();
        EXPECT_EQ(Entry(row.iButton, row.bLeft, row.bLinear), row.entry);
        // Checking the other side as well shows that each write touches only the side it names.
        EXPECT_EQ(Entry(row.iButton, !row.bLeft, row.bLinear), "-");
    }
}

TEST_F(BusMapPropertyTest, AnMEReturnWithoutALabelIsLoggedAndNotMapped)
{
    // Empties the label of the FME1 PGM return before mapping.
    ASSERT_EQ(bus.SetXPTLabel(XPTInput_FME1_PGM_RTN, "", false), 0);
    CapturedLog log;
    // The mapping is refused with a log line, and the button stays unassigned.
    Write("29", "AssignLMEReturnBusMap", "24,1");
    EXPECT_TRUE(log.Contains("AssignLMEReturnBusMap return empty label")) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(Entry(24, true, true), "-");
}

// A cleared entry becomes unassigned; the value 1 alone is the left map.
TEST_F(BusMapPropertyTest, ClearingTakesTheButtonOffTheChosenMapOrTheInputOffEveryButton)
{
    // Buttons 30 and 31 are mapped on both sides of both the input map and the linear key fill
    // map.
    for (int iButton : {30, 31})
        for (bool bLeft : {true, false})
        {
            Write(kSlot1In3, "AssignIBusMap", (std::to_string(iButton) + (bLeft ? ",1" : ",0")).c_str());
            Write(kSlot1In3, "AssignILBusMap", (std::to_string(iButton) + (bLeft ? ",1" : ",0")).c_str());
        }
    // The value 2 is not 1, so only the right side of button 30 is cleared.
    Write("30", "BusClearIMap", 2);
    EXPECT_EQ(Entry(30, false), "-");
    EXPECT_NE(Entry(30, true), "-");
    Write("30", "BusClearILMap", 1);
    EXPECT_EQ(Entry(30, true, true), "-");
    EXPECT_NE(Entry(30, false, true), "-");
    // A device of only three numbers names no input, so nothing is cleared.
    Write("1 1 3", "BusClearAllIMap", QVariant());
    EXPECT_NE(Entry(31, true), "-") << "three numbers name no input";
    // A full device clears that input from both sides of every button that held it.
    Write(kSlot1In3, "BusClearAllIMap", QVariant());
    EXPECT_EQ(Entry(31, true), "-");
    EXPECT_EQ(Entry(31, false), "-");
}

TEST_F(BusMapPropertyTest, TheHalfBankEntersMapModeForTheDevicesInputAndLeavesIt)
{
    RecordedCtrlDocuments ctrl;
    Write(kSlot1In3, "MapButton", QVariant());
    Write("1 1 3 7", "MapButton", QVariant());
    Write("", "CancelMapButton", QVariant());
    // Only two events arrive, 1 and then 0, so the device whose last number is 7 enters no map
    // mode.
    const std::vector<std::string> modes = ctrl.Values("MapHMEBusEventType");
    ASSERT_EQ(modes.size(), 2u) << ::testing::PrintToString(modes);
    EXPECT_EQ(modes[0], "1");
    EXPECT_EQ(modes[1], "0");
}
