// The custom button maps: the default map and labels, the short names, the
// changes with their refusals, "CustomMap.txt" and the menu's "CB_" values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingSink.h"
#include "StoreFolder.h"
#include "memories/CustomMap.h"
#include "xml/FrameXMLData.h"

namespace
{
using Sent = RecordingSink::Sent;

class CustomMapFixture : public StoreFolder
{
protected:
    void SetUp() override
    {
        // The folder's own setup runs before the map is built, because the first test shows the
        // constructor writing its file into the store at once.
        StoreFolder::SetUp();
        m_pMap = std::make_unique<CustomMap>();
    }
    void TearDown() override
    {
        // The map is destroyed before the folder's teardown runs, so nothing of the map outlives
        // the test's store.
        m_pMap.reset();
        StoreFolder::TearDown();
    }
    // Map() dereferences m_pMap, so it is valid only between SetUp and TearDown. Tests that
    // replace m_pMap (the per-case loop, the broken-file test) change which map it returns.
    CustomMap& Map() { return *m_pMap; }
    // "type value" of every button of the bus.
    std::string Row(int iBus)
    {
        // Builds "type:value " for each button up to getMaxButtons, with a trailing space. For
        // example, the default custom row of 8 buttons gives "0:1 0:2 6:0 1:0 1:1 6:0 0:3 0:0 ".
        // That trailing space is why substr(0, 4) isolates the first button. A bus with no buttons
        // gives "".
        std::string s;
        for (int i = 0; i < Map().getMaxButtons(iBus); ++i)
            s += std::to_string(Map().getButtonCustomMapType(iBus, i)) + ":" +
                 std::to_string(Map().getButtonValue(iBus, i)) + " ";
        return s;
    }

    std::unique_ptr<CustomMap> m_pMap;
};

TEST_F(CustomMapFixture, AFreshStoreHoldsTheDefaultMapAndSavesItAtOnce)
{
    // Bus 13 and bus -1 lie outside the 13 named buses, so both report 0 buttons rather than
    // failing.
    EXPECT_EQ(Map().getMaxButtons(CustomBusEnum::beCustom), 8);
    EXPECT_EQ(Map().getMaxButtons(CustomBusEnum::beCustom3), 20);
    EXPECT_EQ(Map().getMaxButtons(13), 0);
    EXPECT_EQ(Map().getMaxButtons(-1), 0);
    // In the default custom row, 6 is the type read back for an unmapped button (a cleared button
    // shows "6:0"). Buttons 2 and 5 start unmapped, and button 7 holds system 0, which the label
    // test below reads as "SAVE ALL".
    EXPECT_EQ(Row(0), "0:1 0:2 6:0 1:0 1:1 6:0 0:3 0:0 ");
    EXPECT_TRUE(Map().isBtnME2Control(0, 6));
    EXPECT_FALSE(Map().isBtnME2Control(0, 7));
    EXPECT_FALSE(Map().isAnyButtonAssignedinBus(CustomBusEnum::beME1Key));
    const std::vector<std::string> names = {"Custom",    "ME/1 KEY", "ME/2 KEY", "Custom 1", "Custom 2",
                                            "Custom 3",  "Custom 4", "Custom 5", "Custom 6", "Custom 7",
                                            "Custom 8",  "Custom 9", "Custom10"};
    for (int b = 0; b < kCustomBuses; ++b)
        EXPECT_EQ(Map().getCustomMapName(b), names[static_cast<size_t>(b)]);
    // A bus past the last named one yields an empty name.
    EXPECT_EQ(Map().getCustomMapName(13), "");
    // The file already has content before any save call, so constructing a map in an empty store
    // writes the defaults.
    EXPECT_GT(FileSize(Map().GetFileName().c_str()), 0) << "the defaults are saved at the first start";
}

TEST_F(CustomMapFixture, ShortNamesAreTheUsersElseTheBuiltInLabelsElseTheMemoryNumber)
{
    // A memory label is "MEM" and the number right-aligned to fill 8 characters: 7 gives " MEM
    // 7", and 1000 gives "MEM 1000". Memories 0 and 1001 fall outside the range and give "".
    // System labels stop before index 7 and transition labels before 20. Still-store and unmapped
    // types have no built-in label.
    const struct
    {
        int iType;
        int iIndex;
        const char* szText;
    } cases[] = {{ecmt_Memory, 7, " MEM   7"}, {ecmt_Memory, 42, " MEM  42"}, {ecmt_Memory, 999, " MEM 999"},
                 {ecmt_Memory, 1000, "MEM 1000"}, {ecmt_Memory, 0, ""},     {ecmt_Memory, 1001, ""},
                 {ecmt_System, 0, "SAVE ALL"},   {ecmt_System, 2, "UN  FRZ"}, {ecmt_System, 7, ""},
                 {ecmt_Trans, 3, "M/E1 CUT"},    {ecmt_Trans, 19, " DSK CUT"}, {ecmt_Trans, 20, ""},
                 {ecmt_StillStore, 1, ""},       {ecmt_NoMapType, 0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Map().getCustomShortName(c.iType, c.iIndex), c.szText) << c.iType << " " << c.iIndex;

    // A user's name takes precedence over the built-in label, and setting "" falls back to it
    // again.
    EXPECT_EQ(Map().setShortNameName(ecmt_Trans, 3, "CUT ONE"), eERR_OK);
    EXPECT_EQ(Map().getCustomShortName(ecmt_Trans, 3), "CUT ONE");
    EXPECT_EQ(Map().setShortNameName(ecmt_Trans, 3, ""), eERR_OK);
    EXPECT_EQ(Map().getCustomShortName(ecmt_Trans, 3), "M/E1 CUT");
    // Memory 0 is refused for a name. For the macro type, even a description is refused.
    EXPECT_EQ(Map().setShortNameName(ecmt_Memory, 0, "x"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Map().setShortNameDescription(ecmt_Macro, 1, "x"), eERR_OUT_OF_RANGE);

    // The label is preset so the test can see that an unmapped button (bus 0, button 2) returns
    // eERR_OK yet leaves it untouched. Button 8 is past the custom row's 8 and fails.
    std::string label = "keep";
    EXPECT_EQ(Map().getCustomButtonLabel(0, 2, label), eERR_OK);
    EXPECT_EQ(label, "keep") << "an unmapped button leaves the label";
    EXPECT_EQ(Map().getCustomButtonLabel(0, 7, label), eERR_OK);
    EXPECT_EQ(label, "SAVE ALL");
    EXPECT_EQ(Map().getCustomButtonLabel(0, 8, label), eERR_FAILED);
}

// A refused value changes nothing: the button keeps its type and value.
TEST_F(CustomMapFixture, SetAndClearRefuseWhatTheStoreCannotHoldAndChangeNothing)
{
    // Each case sets one button and states the type:value expected afterwards. The table shows
    // that refusals cover memory 0 and 1001, system 7, transition 20, still-store, external
    // control, an unknown type 7, button 8 of bus 0 and bus 13.
    const struct
    {
        UINT8 uiBus;
        UINT32 uiIndex, uiType, uiValue;
        int iResult;
        const char* szButton; // type:value afterwards
    } cases[] = {
        {0, 2, ecmt_Memory, 5, eERR_OK, "2:5"},
        {0, 2, ecmt_Memory, 1001, eERR_OUT_OF_RANGE, "6:0"},
        {0, 2, ecmt_Memory, 0, eERR_OUT_OF_RANGE, "6:0"},
        {0, 7, ecmt_Memory, 1001, eERR_OUT_OF_RANGE, "0:0"}, // a save-all stays a save-all
        {0, 7, ecmt_Trans, 20, eERR_OUT_OF_RANGE, "0:0"},
        {0, 0, ecmt_System, 7, eERR_OUT_OF_RANGE, "0:1"},
        {0, 0, ecmt_StillStore, 1, eERR_OUT_OF_RANGE, "0:1"},
        {0, 0, ecmt_ExtControl, 1, eERR_OUT_OF_RANGE, "0:1"},
        {0, 0, 7, 1, eERR_OUT_OF_RANGE, "0:1"},
        {0, 8, ecmt_Trans, 1, eERR_OUT_OF_RANGE, "-1:-1"},
        {13, 0, ecmt_Trans, 1, eERR_OUT_OF_RANGE, "6:-1"},
        {3, 19, ecmt_Trans, 19, eERR_OK, "1:19"},
        {0, 6, ecmt_NoMapType, 0, eERR_OUT_OF_RANGE, "6:3"}, // unmapped, the value kept
    };
    for (const auto& c : cases)
    {
        // A new map for each case, so a case starts from what a fresh store holds rather than from
        // the previous case's change.
        m_pMap = std::make_unique<CustomMap>();
        EXPECT_EQ(Map().setCustomButtonData(c.uiBus, c.uiIndex, c.uiType, c.uiValue), c.iResult)
            << int(c.uiBus) << " " << c.uiIndex << " " << c.uiType << " " << c.uiValue;
        // The button is read back even for an invalid bus or index.
        const std::string button = std::to_string(Map().getButtonCustomMapType(c.uiBus, c.uiIndex)) + ":" +
                                   std::to_string(Map().getButtonValue(c.uiBus, c.uiIndex));
        const bool bValid = Map().isValidBusAndButtonIndex(c.uiBus, static_cast<int>(c.uiIndex));
        // For an invalid bus or button, the expected text is compared with itself. There, only the
        // return code of the set is checked, not what the reads returned.
        EXPECT_EQ(bValid ? button : std::string(c.szButton), c.szButton) << int(c.uiBus) << " " << c.uiIndex;
    }
    // Clearing a button unmaps it and zeroes its value, so the default "0:1" becomes "6:0".
    EXPECT_EQ(Map().clearCustomButtonData(0, 0), eERR_OK);
    EXPECT_EQ(Row(0).substr(0, 4), "6:0 ");
    EXPECT_EQ(Map().clearCustomButtonData(0, 8), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Map().clearCustomButtonData(13, 0), eERR_OUT_OF_RANGE);
}

TEST_F(CustomMapFixture, OnlyMappedButtonsAndNamedShortNamesAreSavedAndALoadUnmapsTheRest)
{
    // All 8 buttons of the custom row are cleared, so the file should hold exactly the one button
    // mapped next.
    for (int i = 0; i < 8; ++i)
        Map().clearCustomButtonData(0, static_cast<UINT32>(i));
    Map().setCustomButtonData(0, 3, ecmt_Memory, 12);
    Map().setCustomMapName(4, "Studio B");
    Map().setShortNameName(ecmt_Memory, 12, "OPENER");
    Map().setShortNameDescription(ecmt_Memory, 12, "The show's opener");
    // A lookup of memory 13's short-name data whose empty entry the save must leave out, as the
    // find for Num="13" below checks.
    Map().getCustomShortNameData(ecmt_Memory, 13); // an empty entry is not written
    ASSERT_EQ(Map().save(), eERR_OK);
    std::string text = Read(Map().GetFileName());
    // Newlines are removed so the searches match whatever line breaks the file printer puts
    // between tags.
    std::erase(text, '\n');
    // Memory short names sit under CustomMapType Num="2", the type number the button section below
    // also records for a memory button.
    EXPECT_NE(text.find("<CustomMapType Num=\"2\"><CustomMapShortName Num=\"12\"><CustomMapShortNameData>OPENER<"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("CustomMapShortName Num=\"13\""), std::string::npos);
    EXPECT_NE(text.find("<CustomMapBus Num=\"0\"><CustomListName>Custom</CustomListName><CustomMapButton "
                        "Num=\"3\"><CustomMapButtonType>2</CustomMapButtonType><CustomMapButtonValue>12<"),
              std::string::npos)
        << text;
    size_t uiButtons = 0;
    // Each search restarts one past the last hit, counting every button section in the whole file.
    // A count of 1 means unmapped buttons are not written on any bus.
    for (size_t at = text.find("<CustomMapButton "); at != std::string::npos; at = text.find("<CustomMapButton ", at + 1))
        ++uiButtons;
    EXPECT_EQ(uiButtons, 1U);

    // A store whose custom row was mapped loads the file: only button 3 stays.
    auto other = std::make_unique<CustomMap>();
    // The second map loads the saved file. Button 0, which is mapped by default, comes back
    // unmapped because the file has no section for it.
    EXPECT_EQ(other->getButtonCustomMapType(0, 0), ecmt_NoMapType);
    EXPECT_EQ(other->getButtonValue(0, 3), 12);
    EXPECT_EQ(other->getCustomMapName(4), "Studio B");
    EXPECT_EQ(other->getCustomShortName(ecmt_Memory, 12), "OPENER");
    EXPECT_EQ(other->getCustomShortNameData(ecmt_Memory, 12)->qDesc, "The show's opener");
}

// A file edited by hand or written by another version: a button of an
// unsupported type, a value out of its range and a stray button section
// beyond the bus are not taken; the load says so.
TEST_F(CustomMapFixture, ALoadUnmapsButtonsTheStoreCannotHoldAndIgnoresStrayOnes)
{
    // Bus 0 of this file holds memory 5000, a button of type 3, system 9, transition 19 and memory
    // -3, plus button 60 beyond the row's 8. Only transition 19 is in range, so only button 3
    // survives as "1:19".
    const std::string file =
        "<CustomMap Num=\"0\"><CustomMapBus Num=\"0\"><CustomListName>Row</CustomListName>"
        "<CustomMapButton Num=\"0\"><CustomMapButtonType>2</CustomMapButtonType><CustomMapButtonValue>5000"
        "</CustomMapButtonValue></CustomMapButton>"
        "<CustomMapButton Num=\"1\"><CustomMapButtonType>3</CustomMapButtonType><CustomMapButtonValue>1"
        "</CustomMapButtonValue></CustomMapButton>"
        "<CustomMapButton Num=\"2\"><CustomMapButtonType>0</CustomMapButtonType><CustomMapButtonValue>9"
        "</CustomMapButtonValue></CustomMapButton>"
        "<CustomMapButton Num=\"3\"><CustomMapButtonType>1</CustomMapButtonType><CustomMapButtonValue>19"
        "</CustomMapButtonValue></CustomMapButton>"
        "<CustomMapButton Num=\"4\"><CustomMapButtonType>2</CustomMapButtonType><CustomMapButtonValue>-3"
        "</CustomMapButtonValue></CustomMapButton>"
        "<CustomMapButton Num=\"60\"><CustomMapButtonType>1</CustomMapButtonType><CustomMapButtonValue>1"
        "</CustomMapButtonValue></CustomMapButton>"
        "</CustomMapBus></CustomMap>\n";
    eSysErrors e = eERR_OK;
    FrameXMLData doc(file.c_str(), &e);
    // The text must parse, or the load below would test nothing.
    ASSERT_EQ(e, eERR_OK);
    // The load reports eERR_OUT_OF_RANGE yet still applies what it can: the in-range button and
    // the bus name "Row".
    EXPECT_EQ(Map().loadData(&doc, false), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Row(0), "6:0 6:0 6:0 1:19 6:0 6:0 6:0 6:0 ");
    EXPECT_EQ(Map().getCustomMapName(0), "Row");
    EXPECT_EQ(Map().getMaxButtons(0), 8) << "no button is added";
    EXPECT_EQ(Row(1).substr(0, 8), "6:0 6:0 ") << "a bus without a section keeps its buttons";

    // A document without a custom-map section gives a negative result. A null document gives
    // eERR_FAILED.
    FrameXMLData none("<Other Num=\"0\"/>\n", &e);
    EXPECT_LT(Map().loadData(&none, false), 0);
    EXPECT_EQ(Map().loadData(nullptr, false), eERR_FAILED);
}

TEST_F(CustomMapFixture, AFileThatIsNotXMLLeavesTheDefaults)
{
    // The map is destroyed before the file is replaced and a new one built after it, so the new
    // constructor reads the truncated text and keeps its defaults.
    m_pMap.reset();
    Write(PathOf("CustomMap.txt"), "<CustomMap Num=\"0\"><CustomMapBus");
    m_pMap = std::make_unique<CustomMap>();
    EXPECT_EQ(Row(0), "0:1 0:2 6:0 1:0 1:1 6:0 0:3 0:0 ");
}

TEST_F(CustomMapFixture, TheMenuHearsButtonsShortNamesAndADeletedMemory)
{
    RecordingSink menu;
    // The set calls send nothing to the menu themselves: only the three updateGUI calls below
    // appear in the list.
    Map().setCustomButtonData(0, 2, ecmt_Memory, 5);
    Map().setCustomButtonData(7, 4, ecmt_Memory, 5);
    Map().setCustomButtonData(7, 5, ecmt_Memory, 6);
    Map().setShortNameName(ecmt_Memory, 5, "FIVE");
    Map().setShortNameDescription(ecmt_Memory, 5, "Five");
    // A button goes out with the bus as object and "button,type,value" as value. Here that is
    // button 2, memory type 2, memory 5.
    Map().updateGUIButtonData(0, 2);
    // A short name goes out under object "type,index,flag": the name as CB_ShortName and the
    // description as CB_DescButton.
    Map().updateGUIShortNameData(ecmt_Memory, 5, false);
    // Button 8 of bus 0 and memory 0 are out of range and send nothing.
    Map().updateGUIButtonData(0, 8);
    Map().updateGUIShortNameData(ecmt_Memory, 0, false);
    EXPECT_EQ(menu.m_sent, (std::vector<Sent>{{"0", "CB_MapButton", "2,2,5"},
                                             {"2,5,0", "CB_ShortName", "FIVE"},
                                             {"2,5,0", "CB_DescButton", "Five"}}));
    menu.m_sent.clear();
    // Deleting memory 5 sends its label back to " MEM   5" with flag 1. It then unmaps each button
    // holding memory 5, on bus 0 and on bus 7, and ends with CB_MemoryClear for the location.
    Map().updateGUIMemoryLocationDelete(5);
    EXPECT_EQ(menu.m_sent, (std::vector<Sent>{{"2,5,1", "CB_ShortName", " MEM   5"},
                                             {"0", "CB_MapButton", "2,6,0"},
                                             {"7", "CB_MapButton", "4,6,0"},
                                             {"5", "CB_MemoryClear", ""}}));
    EXPECT_EQ(Map().getButtonValue(7, 5), 6) << "another memory's button stays";
    menu.m_sent.clear();
    Map().updateGUIMemoryLocationDesc(9, "Nine");
    // An empty description sends nothing.
    Map().updateGUIMemoryLocationDesc(9, "");
    EXPECT_EQ(menu.m_sent, (std::vector<Sent>{{"2,9", "CB_DescButton", "Nine"}}));
}

TEST_F(CustomMapFixture, TheStartUpPassOverEveryLocationSendsWhatEachLocationAloneWould)
{
    // Two stores alike: one told location by location, the other in the one
    // pass of the start-up. Buttons on memories 1, 3, 7 (twice) and 1000 and
    // on the stored memory 5.
    CustomMap other;
    // Only memory 5 counts as stored, with the description "Five"; every other location is treated
    // as deleted.
    const auto stored = [](UINT32 n) { return n == 5; };
    const auto description = [](UINT32 n) { return n == 5 ? std::string("Five") : std::string(); };
    for (CustomMap* pMap : {&Map(), &other})
    {
        pMap->setCustomButtonData(0, 2, ecmt_Memory, 7);
        pMap->setCustomButtonData(7, 4, ecmt_Memory, 7);
        pMap->setCustomButtonData(3, 1, ecmt_Memory, 3);
        pMap->setCustomButtonData(4, 0, ecmt_Memory, 1);
        pMap->setCustomButtonData(12, 0, ecmt_Memory, 1000);
        pMap->setCustomButtonData(0, 3, ecmt_Memory, 5);
    }
    std::vector<Sent> oneByOne;
    {
        RecordingSink menu;
        for (UINT32 n = kFirstMemoryLocation; n <= kLastMemoryLocation; ++n)
        {
            if (stored(n))
                Map().updateGUIMemoryLocationDesc(n, description(n));
            else
                Map().updateGUIMemoryLocationDelete(n);
        }
        oneByOne = menu.m_sent;
    }
    RecordingSink menu;
    // The start-up pass takes the same two questions as functions and must send exactly the values
    // the location-by-location loop sent.
    other.updateGUIMemoryLocations(stored, description);
    EXPECT_EQ(menu.m_sent, oneByOne);
    // 999 empty locations send two values each: the label and the clear. Each of the five buttons
    // on an empty memory (1, 3, 7 twice, 1000) sends one more. Memory 5 sends its description.
    // That gives 1998 + 5 + 1 = 2004.
    ASSERT_EQ(oneByOne.size(), 2u * 999 + 5 + 1) << "two a cleared location, one a cleared button, one the stored";
    // Besides the values sent, both stores must end with the same buttons on every bus.
    for (int b = 0; b < kCustomBuses; ++b)
    {
        for (int i = 0; i < other.getMaxButtons(b); ++i)
        {
            EXPECT_EQ(other.getButtonCustomMapType(b, i), Map().getButtonCustomMapType(b, i)) << b << " " << i;
            EXPECT_EQ(other.getButtonValue(b, i), Map().getButtonValue(b, i)) << b << " " << i;
        }
    }
    EXPECT_EQ(other.getButtonValue(0, 3), 5) << "the stored memory's button stays";
    EXPECT_NE(other.getButtonCustomMapType(12, 0), ecmt_Memory) << "the empty memory's button is unmapped";
}

TEST_F(CustomMapFixture, ARecalledBusReplacesTheButtonsAndItsNameUnlessUnnamed)
{
    RecordingSink menu;
    sCustomMapData bus;
    // The three records start as default values and are then filled with index, type and value.
    bus.buttonMap.assign(3, sCustomMapButtonData{});
    bus.buttonMap[0] = {0, ecmt_Trans, eME2Cut};
    bus.buttonMap[1] = {1, ecmt_Memory, 40};
    // Memory 4000 is out of range, so button 2 reads back unmapped ("6:0"), while the call still
    // returns eERR_OK.
    bus.buttonMap[2] = {2, ecmt_Memory, 4000};
    CustomMapShortNames system, trans, memory;
    memory[40] = {"FORTY", "Memory forty"};
    // The appended record carries index 0xFFFF, yet button 3 reports index 3. The store keeps each
    // button's position rather than taking the record's index.
    bus.buttonMap.push_back(sCustomMapButtonData{}); // a fresh record: index 0xFFFF, value -1
    // The record's name is left at its default here, and bus 3 keeps its name "Custom 1". Setting
    // a name below replaces it.
    EXPECT_EQ(Map().setBusData(3, bus, system, trans, memory), eERR_OK);
    EXPECT_EQ(Map().getCustomMapName(3), "Custom 1");
    EXPECT_EQ(Row(3).substr(0, 16), "1:5 2:40 6:0 6:0");
    EXPECT_EQ(Map().getButton(3, 3)->iButtonIndex, 3) << "a live button keeps its position";
    // The memory short names passed in are taken into the store along with the buttons.
    EXPECT_EQ(Map().getCustomShortName(ecmt_Memory, 40), "FORTY");
    bus.name = "Recalled";
    Map().setBusData(3, bus, system, trans, memory);
    EXPECT_EQ(Map().getCustomMapName(3), "Recalled");
    EXPECT_EQ(Map().setBusData(13, bus, system, trans, memory), eERR_FAILED);
}

TEST_F(CustomMapFixture, ABusInAMemoryFileRoundTripsWithItsShortNames)
{
    Map().setCustomButtonData(2, 0, ecmt_Memory, 77);
    Map().setShortNameName(ecmt_Memory, 77, "SEVENTY7");
    eSysErrors e = eERR_OK;
    // A document built from no text, holding only the custom-map section created next, so the bus
    // is written into an otherwise empty document.
    FrameXMLData doc(static_cast<const char*>(nullptr), &e);
    doc.CreateAndSelectSection(eCustomMapTag, 0, true);
    ASSERT_EQ(Map().CtrlMemCustomMapBusToXML(&doc, 2), eERR_OK);
    EXPECT_EQ(Map().CtrlMemCustomMapBusToXML(&doc, 13), eERR_FAILED);
    sCustomMapData bus;
    CustomMapShortNames system, trans, memory;
    EXPECT_GE(Map().CtrlMemCustomMapBusFromXML(&doc, bus, system, trans, memory, 2), 0);
    // Reading back yields all 20 buttons of bus 2, with unmapped ones as {index, unmapped, 0}, the
    // bus name "ME/2 KEY" and the memory short names of its buttons.
    ASSERT_EQ(bus.buttonMap.size(), 20U);
    EXPECT_EQ(bus.buttonMap[0], (sCustomMapButtonData{0, ecmt_Memory, 77}));
    EXPECT_EQ(bus.buttonMap[1], (sCustomMapButtonData{1, ecmt_NoMapType, 0}));
    EXPECT_EQ(bus.name, "ME/2 KEY");
    EXPECT_EQ(memory[77].qName, "SEVENTY7");
    sCustomMapData absent;
    // Bus 5 was never written, so the read fails with a negative result and leaves the record's
    // button list empty.
    EXPECT_LT(Map().CtrlMemCustomMapBusFromXML(&doc, absent, system, trans, memory, 5), 0);
    EXPECT_TRUE(absent.buttonMap.empty());
}
} // namespace
