// The custom button translator: presses by map type, the menu's edits with
// the panel refreshes they cause, and the memory hooks.
#include <gtest/gtest.h>

#include "MemoryTestSupport.h"
#include "memories/CustomTranslator.h"

namespace
{
using namespace memtest;

// The translator is a member built with the fixture, before SetUp installs the process's custom
// map, frame services and sink, which the calls in these tests go through.
class TranslatorFixture : public MemoryFixture
{
protected:
    // The controller documents the frame object handed to the handler tree.
    Strings Documents() { return Calls({"ProcessXML"}); }
    // The document a redraw of one button sends to the controller: the bus as the tag's Num and
    // the button number only.
    static std::string Refresh(int iBus, int iButton)
    {
        return "ProcessXML <ZRMCtrl Num=\"0\"><CustomPanelTag Num=\"" + std::to_string(iBus) +
               "\"><CustomBtnNum>" + std::to_string(iButton) + "</CustomBtnNum></CustomPanelTag></ZRMCtrl>";
    }
    // The document a press or release sends: the button's map type and value, plus a state of 1
    // for a press and 0 for a release.
    static std::string Press(int iBus, int iButton, int iType, int iValue, int iState)
    {
        return "ProcessXML <ZRMCtrl Num=\"0\"><CustomPanelTag Num=\"" + std::to_string(iBus) +
               "\"><CustomBtnNum>" + std::to_string(iButton) + "</CustomBtnNum><CustomEventType>" +
               std::to_string(iType) + "</CustomEventType><CustomEventValue>" + std::to_string(iValue) +
               "</CustomEventValue><CustomBtnState>" + std::to_string(iState) +
               "</CustomBtnState></CustomPanelTag></ZRMCtrl>";
    }

    CustomTranslator translator;
};

TEST_F(TranslatorFixture, APressIsSentOnByItsMapTypeAndRefusedWhenNothingValidIsMapped)
{
    Maps().setCustomButtonData(3, 0, ecmt_Memory, 12);
    Maps().setCustomButtonData(3, 1, ecmt_Trans, eME1Cut);
    Maps().setCustomButtonData(3, 2, ecmt_System, eFreeze);
    // The log is cleared so the button setup above does not count among the documents checked.
    log.Clear();
    EXPECT_EQ(translator.HandleButtonPress(3, 0, BUTTON_PRESSED), eERR_OK);
    // A release of a memory button is passed on as well, with state 0.
    EXPECT_EQ(translator.HandleButtonPress(3, 0, BUTTON_RELEASED), eERR_OK);
    EXPECT_EQ(translator.HandleButtonPress(3, 1, BUTTON_PRESSED), eERR_OK);
    EXPECT_EQ(translator.HandleButtonPress(3, 2, BUTTON_PRESSED), eERR_OK);
    EXPECT_EQ(Documents(), (Strings{Press(3, 0, ecmt_Memory, 12, 1), Press(3, 0, ecmt_Memory, 12, 0),
                                    Press(3, 1, ecmt_Trans, eME1Cut, 1), Press(3, 2, ecmt_System, eFreeze, 1)}));

    log.Clear();
    // Each refusal returns eERR_OUT_OF_RANGE without sending any document.
    EXPECT_EQ(translator.HandleButtonPress(3, 5, BUTTON_PRESSED), eERR_OUT_OF_RANGE) << "not mapped";
    EXPECT_EQ(translator.HandleButtonPress(13, 0, BUTTON_PRESSED), eERR_OUT_OF_RANGE) << "no such bus";
    EXPECT_EQ(translator.HandleButtonPress(3, 40, BUTTON_PRESSED), eERR_OUT_OF_RANGE) << "no such button";
    EXPECT_EQ(Documents(), Strings{});
}

// A map holding what the store would refuse (a file of another version):
// memory 0 and 1001, a still-store button.
TEST_F(TranslatorFixture, APressOfAnInvalidOrUnsupportedMappingSendsNothing)
{
    // Mappings the store refuses: memory 0 and 1001, system 7, transition -1, still-store, macro,
    // external control and an unknown type 9.
    const struct
    {
        CustomMapTypeEnum eType;
        int iValue;
    } cases[] = {{ecmt_Memory, 0}, {ecmt_Memory, 1001}, {ecmt_System, 7}, {ecmt_Trans, -1},
                 {ecmt_StillStore, 1}, {ecmt_Macro, 1}, {ecmt_ExtControl, 1}, {static_cast<CustomMapTypeEnum>(9), 1}};
    for (const auto& c : cases)
    {
        sCustomMapData bus;
        bus.name = kUnnamedCustomBus;
        bus.buttonMap = {{0, c.eType, c.iValue}};
        // setBusData refuses these too; the map's own record is set here.
        const_cast<sCustomMapButtonData*>(Maps().getButton(4, 0))->eButtonType = c.eType;
        const_cast<sCustomMapButtonData*>(Maps().getButton(4, 0))->iButtonValue = c.iValue;
        log.Clear();
        EXPECT_EQ(translator.HandleButtonPress(4, 0, BUTTON_PRESSED), eERR_OUT_OF_RANGE) << c.eType << " " << c.iValue;
        EXPECT_EQ(Documents(), Strings{});
    }
}

TEST_F(TranslatorFixture, SaveAllSavesOnceOnThePressAndTheReleaseDoesNothing)
{
    log.Clear();
    // Bus 0, button 7 holds the default map's save-all. A press calls SaveEMEM once with no
    // document and sets SystemState to 0, and sends no document to the controller.
    EXPECT_EQ(translator.HandleButtonPress(0, 7, BUTTON_PRESSED), eERR_OK);
    EXPECT_EQ(Calls({"SaveEMEM", "ProcessXML"}), Strings{"SaveEMEM null"});
    EXPECT_EQ(sink.m_sent, (std::vector<RecordingSink::Sent>{{"", "SystemState", "0"}}));
    log.Clear();
    EXPECT_EQ(translator.HandleButtonPress(0, 7, BUTTON_RELEASED), eERR_OK);
    EXPECT_EQ(Calls({"SaveEMEM", "ProcessXML"}), Strings{});
}

TEST_F(TranslatorFixture, MappingEditsRedrawTheButtonOnSuccessOnly)
{
    log.Clear();
    // The add and the delete each redraw button 3, so two Refresh documents appear. The refused
    // change redraws nothing and leaves memory 9 mapped.
    EXPECT_EQ(translator.HandleButtonMappingAdd(5, 3, ecmt_Memory, 9), eERR_OK);
    EXPECT_EQ(translator.HandleButtonMappingChange(5, 3, ecmt_Memory, 1001), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Maps().getButtonValue(5, 3), 9);
    EXPECT_EQ(translator.HandleButtonMappingDelete(5, 3, true), eERR_OK);
    EXPECT_EQ(translator.HandleButtonMappingDelete(5, 20, true), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Documents(), (Strings{Refresh(5, 3), Refresh(5, 3)}));
    // Only the delete tells the menu, sending the button as unmapped, "3,6,0". The add sends no
    // menu value.
    EXPECT_EQ(sink.m_sent, (std::vector<RecordingSink::Sent>{{"5", "CB_MapButton", "3,6,0"}}));

    // A whole bus: only the assigned buttons, no menu values.
    Maps().setCustomButtonData(6, 1, ecmt_Trans, 2);
    Maps().setCustomButtonData(6, 4, ecmt_Trans, 3);
    log.Clear();
    sink.m_sent.clear();
    // Deleting a whole bus redraws only the buttons that were assigned (1 and 4) and sends no menu
    // values.
    EXPECT_EQ(translator.HandleButtonMappingDeleteAll(6), eERR_OK);
    EXPECT_EQ(translator.HandleButtonMappingDeleteAll(13), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Documents(), (Strings{Refresh(6, 1), Refresh(6, 4)}));
    EXPECT_TRUE(sink.m_sent.empty());
    EXPECT_FALSE(Maps().isAnyButtonAssignedinBus(6));
}

TEST_F(TranslatorFixture, ARenamedShortNameRedrawsEveryButtonShowingIt)
{
    Maps().setCustomButtonData(3, 2, ecmt_Trans, eME2Cut);
    Maps().setCustomButtonData(9, 0, ecmt_Trans, eME2Cut);
    Maps().setCustomButtonData(9, 1, ecmt_Trans, eME2Trans);
    log.Clear();
    // A renamed short name redraws each button showing that transition on any bus (3/2 and 9/0),
    // but not button 9/1, which holds another transition.
    EXPECT_EQ(translator.HandleShortNameChange(ecmt_Trans, eME2Cut, "CUT 2"), eERR_OK);
    EXPECT_EQ(Documents(), (Strings{Refresh(3, 2), Refresh(9, 0)}));
    std::string label;
    translator.GetLogicalButtonLabel(9, 0, label);
    EXPECT_EQ(label, "CUT 2");
    log.Clear();
    // A description change redraws nothing. Transition 20 is out of range and refused.
    EXPECT_EQ(translator.HandleShortNameDescChange(ecmt_Trans, eME2Cut, "Second bank cut"), eERR_OK);
    EXPECT_EQ(translator.HandleShortNameChange(ecmt_Trans, 20, "X"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Documents(), Strings{});
}

TEST_F(TranslatorFixture, ACopyRedrawsTheWholeDestination)
{
    log.Clear();
    // The copy redraws all 20 buttons of the destination even though the source row has 8. Button
    // 8 stays unassigned, and button 6 still reads as an ME/2 control.
    EXPECT_EQ(translator.CopyCustomMap(CustomBusEnum::beCustom, CustomBusEnum::beCustom2), eERR_OK);
    Strings expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(Refresh(CustomBusEnum::beCustom2, i));
    EXPECT_EQ(Documents(), expected);
    EXPECT_TRUE(translator.isBtnME2Control(CustomBusEnum::beCustom2, 6));
    EXPECT_FALSE(translator.isAssigned(CustomBusEnum::beCustom2, 8)) << "only the 8 of the custom row";
    EXPECT_EQ(translator.CopyCustomMap(CustomBusEnum::beCustom, static_cast<CustomBusEnum::Values>(13)),
              eERR_FAILED);
}

TEST_F(TranslatorFixture, ADeletedMemoryUnmapsItsButtonsOnEveryBus)
{
    Maps().setCustomButtonData(0, 2, ecmt_Memory, 12);
    Maps().setCustomButtonData(1, 19, ecmt_Memory, 12);
    Maps().setCustomButtonData(12, 0, ecmt_Memory, 12);
    Maps().setCustomButtonData(12, 1, ecmt_Memory, 13);
    Maps().setShortNameName(ecmt_Memory, 12, "TWELVE");
    log.Clear();
    sink.m_sent.clear();
    // Buttons on memory 12 are redrawn and sent as unmapped, and the label reverts to " MEM  12".
    // Unlike the map's own location-delete update, no CB_MemoryClear is sent here. The button on
    // memory 13 keeps its value.
    EXPECT_EQ(translator.HandleMemoryLocationDelete(12), eERR_OK);
    EXPECT_EQ(Documents(), (Strings{Refresh(0, 2), Refresh(1, 19), Refresh(12, 0)}));
    EXPECT_EQ(sink.m_sent, (std::vector<RecordingSink::Sent>{{"2,12,1", "CB_ShortName", " MEM  12"},
                                                            {"0", "CB_MapButton", "2,6,0"},
                                                            {"1", "CB_MapButton", "19,6,0"},
                                                            {"12", "CB_MapButton", "0,6,0"}}));
    EXPECT_EQ(Maps().getButtonValue(12, 1), 13);
    EXPECT_EQ(translator.HandleMemoryLocationDelete(0), eERR_OUT_OF_RANGE);
}
} // namespace
