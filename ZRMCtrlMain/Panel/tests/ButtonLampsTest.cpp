// The lamp and LCD label helpers against a recording panel: lamp colours per
// button kind, the LCD colour rule from the frame input behind a button, LCD
// numbering on the small and the large panel, names and custom-bus names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Interface/CtrlMainOps.h"
#include "PanelLogicSupport.h"
#include "RecordingCtrlMainOps.h"
#include "ctrlpanel/BasicButton.h"
#include "ctrlpanel/ButtonLamps.h"
#include "memories/CustomTranslator.h"
#include "platform/Log.h"
#include "card/Card.h"
#include "platform/ProductSettings.h"

namespace
{
using paneltest::Colour;
using paneltest::PanelFixture;
using Lines = std::vector<std::string>;

// Colour strings read alpha/red/green/blue, as Colour prints them. kGreen is opaque 0,255,0.
const std::string kGreen = "255/0/255/0";
const std::string kRed = "255/255/0/0";
const std::string kYellow = "255/255/255/0";

TEST(LampColours, SingleColourLampsTakeTheBrightestComponent)
{
    // The single-colour value is the largest component: {10, 200, 200} gives 200, and all zero
    // gives 0.
    EXPECT_EQ(TranslateRGBColorToSingleColor(sRGBColor{10, 200, 200}), 200);
    EXPECT_EQ(TranslateRGBColorToSingleColor(sRGBColor{0, 0, 0}), 0);
    tagRGBA rgba{7, 7, 7, 7};
    // The conversion copies red, green and blue and sets alpha to 0, replacing every 7.
    ChangeRGBColorToRGBAColor(sRGBColor{1, 2, 3}, &rgba);
    EXPECT_EQ(Colour(rgba), "0/1/2/3");
}

// A colour word is opaque black unless told otherwise: three values are
// red, green and blue, four are alpha first; alpha is the word's first byte.
TEST(LampColours, ColourWordsAreOpaqueUnlessGivenAnAlpha)
{
    EXPECT_EQ(Colour(tagRGBA{}), "255/0/0/0");
    EXPECT_EQ(Colour(tagRGBA{10, 20, 30}), "255/10/20/30");
    EXPECT_EQ(Colour(tagRGBA{0, 10, 20, 30}), "0/10/20/30");
    // The byte copy shows the memory order matches the initialiser, with alpha at byte 0.
    constexpr tagRGBA kWord{1, 10, 20, 30};
    unsigned char bytes[sizeof kWord] = {};
    std::memcpy(bytes, &kWord, sizeof kWord);
    EXPECT_EQ(std::vector<int>(bytes, bytes + sizeof bytes), (std::vector<int>{1, 10, 20, 30}));
}

TEST(LampColours, WithoutAPanelNothingIsSentAndTheAnswerIs0)
{
    // With no panel manager, the lamp setters and the single LCD colour refresh still report
    // eERR_OK. The font-line, name and all-LCD refreshes report eERR_POINTER_INVALID.
    ASSERT_EQ(GetPanelMgrInterface(), nullptr);
    EXPECT_EQ(SetPanelButtonColorsRGB(0, static_cast<eMixerObj>(1), sRGBColor{1, 2, 3}, 4), eERR_OK);
    EXPECT_EQ(SetPanelButtonColorsSingle(0, static_cast<eCustomObj>(1), sRGBColor{1, 2, 3}, 4), eERR_OK);
    EXPECT_EQ(RefreshOneButtonLCDColor(MIXER_PANEL, 0, 3, tagRGBA{}, true), eERR_OK);
    EXPECT_EQ(RefreshOneButtonLCDFontLineColor(MIXER_PANEL, 0, 3, 1, true, tagRGBA{}, true), eERR_POINTER_INVALID);
    EXPECT_EQ(RefreshOneButtonLCDName(MIXER_PANEL, 0, 3, true), eERR_POINTER_INVALID);
    EXPECT_EQ(RefreshAllMixerLCDWithInputInfo(MIXER_PANEL, 0, tagRGBA{}), eERR_POINTER_INVALID);
}

using Lamps = PanelFixture;

TEST_F(Lamps, EachButtonKindReachesItsPanelCall)
{
    const sRGBColor c{10, 200, 30};
    // The recording panel's preset answer comes back unchanged from the RGB lamp call.
    panel.answer = eERR_FAILED;
    EXPECT_EQ(SetPanelButtonColorsRGB(1, static_cast<eMixerObj>(2), c, 3), eERR_FAILED);
    panel.answer = eERR_OK;
    SetPanelButtonColorsRGB(1, static_cast<eHalfMixerObj>(2), c, 3);
    SetPanelButtonColorsRGB(1, static_cast<eAUXObj>(2), c, 3);
    SetPanelButtonColorsSingle(1, static_cast<eCustomObj>(2), c, 3);
    SetPanelButtonColorsSingle(1, static_cast<eMixerObj>(2), c, 3, 250);
    SetPanelButtonColorsSingle(1, static_cast<eHalfMixerObj>(2), c, 3, 250);
    SetPanelButtonColorsSingle(1, static_cast<eEMEMObj>(2), c, 3, 250);
    SetPanelButtonColorsSingle(1, static_cast<eAUXObj>(2), c, 3, 250);
    // RGB calls send the colour with full alpha. Single-colour calls put the brightest component
    // (200) in the alpha position and zero elsewhere. The trailing 250 reaches the panel only for
    // mixer and half-mixer objects; custom, EMEM and aux calls get 0.
    EXPECT_EQ(panel.Take(), (Lines{
                                "Colours me 1 2 3 255/10/200/30 0",
                                "Colours hme 1 2 3 255/10/200/30 0",
                                "Colours aux 1 2 3 255/10/200/30 0",
                                "Colours custom 1 2 3 200/0/0/0 0",
                                "Colours me 1 2 3 200/0/0/0 250",
                                "Colours hme 1 2 3 200/0/0/0 250",
                                "Colours emem 1 2 3 200/0/0/0 0",
                                "Colours aux 1 2 3 200/0/0/0 0",
                            }));
}

TEST_F(Lamps, AButtonIsLitWithItsColourAndKeepsTheNewValue)
{
    BasicButton button(5, BUTTON_DIM, BUTTON_WHITE_COLOR);
    button.SetBtnColorForValue(BUTTON_ON, sRGBColor{40, 90, 20});
    button.SetBtnColorForValue(BUTTON_OFF, sRGBColor{3, 1, 0});
    // The ON colour {40, 90, 20} is sent as its brightest component, 90, and the button keeps ON.
    // The 500 reaches the panel only on the mixer call.
    EXPECT_EQ(SetButtonColorSingleAndPanel(&button, 1, static_cast<eMixerObj>(4), 0, BUTTON_ON, 500), eERR_OK);
    EXPECT_EQ(button.GetBtnLogicValue(), BUTTON_ON);
    EXPECT_EQ(SetButtonColorSingleAndPanel(&button, 1, static_cast<eEMEMObj>(4), 0, BUTTON_ON, 500), eERR_OK);
    // A lamp value outside the six lights the off colour and is not kept.
    EXPECT_EQ(SetButtonColorSingleAndPanel(&button, 1, static_cast<eHalfMixerObj>(4), 0, static_cast<eLEDValue>(9),
                                           0),
              eERR_OK);
    EXPECT_EQ(button.GetBtnLogicValue(), BUTTON_ON);
    // A null button is refused before anything is sent.
    EXPECT_EQ(SetButtonColorSingleAndPanel(nullptr, 1, static_cast<eMixerObj>(4), 0, BUTTON_ON, 0),
              eERR_POINTER_INVALID);
    // Bank 1, index 0 of object 4.
    EXPECT_EQ(panel.Take(), (Lines{"Colours me 1 4 0 90/0/0/0 500", "Colours emem 1 4 0 90/0/0/0 0",
                                   "Colours hme 1 4 0 3/0/0/0 0"}));
}

TEST_F(Lamps, TheButtonSharingAnLCD)
{
    struct Case
    {
        int iKDT;
        int iButton;
        bool bFound;
        int iOther;
    };
    // On the small panel, buttons 1 to 10 share an LCD with 11 to 20 (3 with 13, 20 with 10). On
    // the large panel the offset is 32 (3 with 35, 40 with 8). Buttons without a partner return
    // false and leave the output untouched.
    const Case cases[] = {{eKDTHWType_Small, 3, true, 13},  {eKDTHWType_Small, 13, true, 3},
                          {eKDTHWType_Small, 20, true, 10}, {eKDTHWType_Small, 21, false, -7},
                          {eKDTHWType_Small, 0, false, -7}, {eKDTHWType_Large, 3, true, 35},
                          {eKDTHWType_Large, 40, true, 8},  {eKDTHWType_Large, 65, false, -7}};
    for (const Case& c : cases)
    {
        ScopedProductSettings product(false, c.iKDT);
        int iOther = -7;
        EXPECT_EQ(GetTheOtherButtonIdx(c.iButton, &iOther), c.bFound) << c.iKDT << " " << c.iButton;
        EXPECT_EQ(iOther, c.iOther) << c.iKDT << " " << c.iButton;
        EXPECT_EQ(GetNumLCDButtons(), c.iKDT == eKDTHWType_Large ? 32 : 10);
    }
}

// The colour rule: a native input (slot 1, input 1) on button 1 and a
// universal input channel (slot 2, channel 1) on button 2.
TEST_F(Lamps, TheLCDColourFollowsTheInputBehindTheButton)
{
    Map(1, XPTInput_SLOT1_IN0, Native_Input_Module);
    Map(2, XPTInput_SLOT2_IN4, Universal_Input_Module);
    struct Case
    {
        const char* szWhat;
        int iButton;
        Mode eReporting;
        UINT8 uiSync;
        UINT8 uiNative;
        bool bCardThere;
        tag_eConnectorType eConn;
        int iBank;
        std::string colour;
    };
    // With reporting on, green needs the card present and sync. A native input also needs a format
    // match, which a universal input does not. Any miss is red in either bank. With reporting off,
    // bank 0 shows green and bank 1 yellow, and an unassigned button stays green.
    const Case cases[] = {
        {"native fine", 1, Mode_On, 1, 1, true, eCONN_SDI, 0, kGreen},
        {"native no sync", 1, Mode_On, 0, 1, true, eCONN_SDI, 0, kRed},
        {"native no sync, bank 2", 1, Mode_On, 0, 1, true, eCONN_SDI, 1, kRed},
        {"native wrong format", 1, Mode_On, 1, 0, true, eCONN_SDI, 0, kRed},
        {"native card gone", 1, Mode_On, 1, 1, false, eCONN_SDI, 0, kRed},
        {"native not reporting", 1, Mode_Off, 0, 0, false, eCONN_SDI, 0, kGreen},
        {"native not reporting, bank 2", 1, Mode_Off, 0, 0, false, eCONN_SDI, 1, kYellow},
        {"universal SDI no sync", 2, Mode_On, 0, 1, true, eCONN_SDI, 0, kRed},
        {"universal DVI no sync", 2, Mode_On, 0, 1, true, eCONN_DVI, 0, kRed},
        {"universal fine", 2, Mode_On, 1, 0, true, eCONN_HD15, 0, kGreen},
        {"universal card gone", 2, Mode_On, 1, 1, false, eCONN_SDI, 0, kRed},
        {"universal not reporting", 2, Mode_Off, 0, 1, false, eCONN_SDI, 0, kGreen},
        // Button 11 shares button 1's LCD.
        {"shared LCD", 11, Mode_On, 0, 1, true, eCONN_SDI, 0, kRed},
        {"unassigned", 5, Mode_On, 0, 0, false, eCONN_SDI, 0, kGreen},
    };
    for (const Case& c : cases)
    {
        // A case takes the card away by emptying slot 1, or by making slot 2 report a native
        // module so it no longer holds a universal card.
        Status().SetSlotState(SlotNum_1, c.bCardThere ? Slot_Occupied : Slot_Empty);
        Status().SetSlotModuleType(SlotNum_1, Native_Input_Module);
        Status().SetSlotState(SlotNum_2, Slot_Occupied);
        Status().SetSlotModuleType(SlotNum_2, c.bCardThere ? Universal_Input_Module : Native_Input_Module);
        Settings().m_NICardSettings[0].m_NativeInputSettings[0].m_InputSettings.SetErrorReportingMode(c.eReporting);
        InputStatus& native = Status().m_NICardStatus[0].m_NativeInputStatus[0].m_InputStatus;
        native.SetSyncDetected(c.uiSync);
        native.SetNativeFormatMatch(c.uiNative);
        UIChannelSettings& channel = Settings().m_UICardSettings[0].m_UIChannelSettings[0];
        channel.SetActiveConnector(c.eConn);
        // Reporting mode and sync are written for all three connectors. The result then turns only
        // on the card, the sync and the native format match, whichever connector is active.
        for (auto* pInput : {&channel.m_SDIInputSettings.m_UniversalInputSettings.m_InputSettings,
                             &channel.m_HD15InputSettings.m_UniversalInputSettings.m_InputSettings,
                             &channel.m_DVIInputSettings.m_UniversalInputSettings.m_InputSettings})
            pInput->SetErrorReportingMode(c.eReporting);
        UIChannelStatus& uiStatus = Status().m_UICardStatus[0].m_UIChannelStatus[0];
        for (auto* pInput : {&uiStatus.m_SDIInputStatus.m_UniversalInputStatus.m_InputStatus,
                             &uiStatus.m_HD15InputStatus.m_UniversalInputStatus.m_InputStatus,
                             &uiStatus.m_DVIInputStatus.m_UniversalInputStatus.m_InputStatus})
            pInput->SetSyncDetected(c.uiSync);

        tagRGBA colour{};
        EXPECT_EQ(GetButtonLCDColorFromBtnIdx(MIXER_PANEL, c.iBank, c.iButton, &colour), eERR_OK);
        EXPECT_EQ(Colour(colour), c.colour) << c.szWhat;
        eBacklightColors eRemote = blc_off;
        EXPECT_EQ(GetRemotePanelButtonLCDColorFromBtnIdx(c.iButton, &eRemote), eERR_OK);
        // The remote panel sees red exactly where the LCD is red, and green otherwise, including
        // where the LCD is yellow.
        EXPECT_EQ(eRemote, c.colour == kRed ? blc_red : blc_green) << c.szWhat;
    }
    // Elements the rule does not judge stay green.
    CtrlBusElement matte;
    matte.InitToMatte("M", Color_UseLocal, 1, 2, 3);
    tagRGBA colour{};
    // A matte returns eERR_NOT_APPLICABLE but still writes green. A programme return is out of
    // range, and a null element is refused.
    EXPECT_EQ(GetButtonLCDColorFromBusMap(&matte, &colour), eERR_NOT_APPLICABLE);
    EXPECT_EQ(Colour(colour), kGreen);
    const CtrlBusElement ret = bustest::Crosspoint(XPTInput_FME0_PGM_RTN, Crosspoint_Mixer_Module);
    EXPECT_EQ(GetButtonLCDColorFromBusMap(&ret, &colour), eERR_OUT_OF_RANGE);
    EXPECT_EQ(GetButtonLCDColorFromBusMap(nullptr, &colour), eERR_POINTER_INVALID);
}

TEST_F(Lamps, NamesGoToTheirLCDRow)
{
    Map(15, XPTInput_SLOT1_IN3, Native_Input_Module, true, "CAM4");
    translator->SetXPTLabel(XPTInput_SLOT1_IN3, "CAM4", false);
    std::string label;
    CtrlBusElement e;
    translator->GetInputInfo(15, &e, true);
    // The expected text is taken from the translator itself, so the test does not depend on how
    // labels are formed.
    translator->GetLogicalButtonLabel(e, label);

    EXPECT_EQ(RefreshOneButtonLCDName(MIXER_PANEL, 1, 15, true), eERR_OK);
    EXPECT_EQ(RefreshOneButtonLCDName(MIXER_PANEL, 1, 3, false), eERR_OK);
    EXPECT_EQ(RefreshOneButtonLCDName(MIXER_PANEL, 1, 25, false), eERR_OK); // no LCD shows it
    EXPECT_EQ(RefreshOneButtonLCDName(MIXER_PANEL, 1, 99, false), eERR_OUT_OF_RANGE);
    // On the small panel, button 15 writes its label to LCD 4's second row and button 3 writes
    // blanks to LCD 2's first row. Button 25 sends nothing, and 99 is out of range.
    EXPECT_EQ(panel.Take(), (Lines{"Text 1 1 lcd4 row1 '" + label + "' 1", "Text 1 1 lcd2 row0 '    ' 0"}));

    ScopedProductSettings large(false, eKDTHWType_Large);
    LogCapture log;
    EXPECT_EQ(RefreshOneButtonLCDName(MIXER_PANEL, 0, 25, false), eERR_OK);
    // On the large panel, button 25 maps to LCD 24 and logs the large-panel warning once.
    EXPECT_EQ(panel.Take(), (Lines{"Text 0 1 lcd24 row0 '    ' 0"}));
    EXPECT_EQ(log.Texts(LogChannel::Debug),
              (Lines{"Warning! RefreshOneButtonLCDName not handled correctly for KDT-330"}));
}

TEST_F(Lamps, ColourRefreshesSetEachLCDOnceAndUpdateAtTheEnd)
{
    EXPECT_EQ(RefreshOneButtonLCDColor(MIXER_PANEL, 0, 13, tagRGBA{}, true), eERR_OK);
    EXPECT_EQ(RefreshOneButtonLCDFontLineColor(MIXER_PANEL, 1, 4, 2, true, tagRGBA{}, false), eERR_OK);
    // Button 13 shares LCD 2, and the trailing true adds one Update. The backgrounds come from the
    // input colour rule for each bank, not from the passed tagRGBA{}: green in bank 0 and yellow
    // in bank 1.
    EXPECT_EQ(panel.Take(), (Lines{"Back 0 1 lcd2 " + kGreen, "Update 0 1", "Back 1 1 lcd3 " + kYellow,
                                   "Font 1 1 lcd3 1 2"}));
    // kAllLCDButtons sets all 10 backgrounds, with no font line and no Update.
    EXPECT_EQ(RefreshOneButtonLCDFontLineColor(MIXER_PANEL, 0, kAllLCDButtons, 2, true, tagRGBA{}, false), eERR_OK);
    Lines expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back("Back 0 1 lcd" + std::to_string(i) + " " + kGreen);
    EXPECT_EQ(panel.Take(), expected);

    // The full refresh writes two text rows on each of the 10 LCDs (20 lines) and sends a single
    // Update at the end.
    EXPECT_EQ(RefreshAllMixerLCDWithInputInfo(MIXER_PANEL, 0, tagRGBA{}), eERR_OK);
    const Lines all = panel.Take();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), "Update 0 1");
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& l) { return l.rfind("Text", 0) == 0; }),
              20);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Update 0 1"), 1);
}

TEST(LCDStrings, ALabelBecomesTwoRowsOfFour)
{
    struct Case
    {
        std::string label;
        std::string top;
        std::string bottom;
    };
    // A label is split into two 4-character rows, padded with spaces. Anything past 8 characters
    // is dropped, so "CAMERA1" gives "CAME" and "RA1 ".
    const Case cases[] = {{"", "    ", "    "},         {"CAM", "CAM ", "    "},      {"CAM1", "CAM1", "    "},
                          {"CAMERA1", "CAME", "RA1 "}, {"CAMERA12", "CAME", "RA12"}, {"CAMERA123", "CAME", "RA12"},
                          {std::string(300, 'x'), "xxxx", "xxxx"}};
    for (const Case& c : cases)
    {
        std::string top = "old";
        std::string bottom = "old";
        EXPECT_EQ(GetPaddedTopAndBottomLCDStrings(c.label, top, bottom), eERR_OK);
        EXPECT_EQ(top, c.top) << c.label;
        EXPECT_EQ(bottom, c.bottom) << c.label;
    }
}

TEST_F(Lamps, CustomBusNamesOfTheShownPage)
{
    CustomTranslator* pCustom = GetCustomTranslator();
    // Rebuilds the expected rows. An unassigned entry yields an empty label, so both rows are
    // blank.
    const auto label = [pCustom](int iBus, int iIndex)
    {
        std::string text;
        if (pCustom->isAssigned(static_cast<unsigned char>(iBus), static_cast<unsigned char>(iIndex)))
            pCustom->GetLogicalButtonLabel(static_cast<unsigned char>(iBus), static_cast<unsigned char>(iIndex), text);
        std::string top;
        std::string bottom;
        GetPaddedTopAndBottomLCDStrings(text, top, bottom);
        return std::pair{top, bottom};
    };
    // For bank 1, each LCD first gets the given background and font line "0 1". Names then come
    // from buttons 11 to 20 of the M/E 2 key custom bus (entry button-1) and are written to LCDs 0
    // to 9.
    EXPECT_EQ(RefreshAllMixerLCDWithCustomBusInfo(MIXER_PANEL, 1, tagRGBA{255, 1, 2, 3}, BUTTON_ON), eERR_OK);
    Lines expected;
    for (int i = 0; i < 10; ++i)
    {
        expected.push_back("Back 1 1 lcd" + std::to_string(i) + " 255/1/2/3");
        expected.push_back("Font 1 1 lcd" + std::to_string(i) + " 0 1");
    }
    for (int b = 11; b <= 20; ++b)
    {
        const auto [top, bottom] = label(CustomBusEnum::beME2Key, b - 1);
        expected.push_back("Text 1 1 lcd" + std::to_string(b - 11) + " row0 '" + top + "' 0");
        expected.push_back("Text 1 1 lcd" + std::to_string(b - 11) + " row1 '" + bottom + "' 1");
    }
    EXPECT_EQ(panel.Take(), expected);
    // Aux rows have no custom bus names, so nothing is sent.
    EXPECT_EQ(RefreshOneButtonLCDCustomBusName(AUX_PANEL, 0, 1, false), eERR_NOT_APPLICABLE);
    EXPECT_TRUE(panel.Take().empty());
}

TEST_F(Lamps, EveryLargePanelPathSaysSoWithItsName)
{
    ScopedProductSettings large(false, eKDTHWType_Large);
    const struct
    {
        const char* szName;
        std::function<void()> call;
    } cases[] = {
        {"RefreshOneButtonLCDColor", [] { RefreshOneButtonLCDColor(MIXER_PANEL, 0, 1, tagRGBA{}, false); }},
        {"RefreshOneButtonLCDFontLineColor",
         [] { RefreshOneButtonLCDFontLineColor(MIXER_PANEL, 0, 1, 1, false, tagRGBA{}, false); }},
        {"RefreshOneButtonLCDName", [] { RefreshOneButtonLCDName(MIXER_PANEL, 0, 1, false); }},
        {"RefreshAllMixerLCDWithInputInfo", [] { RefreshAllMixerLCDWithInputInfo(MIXER_PANEL, 0, tagRGBA{}); }},
        {"RefreshOneButtonLCDCustomBusName", [] { RefreshOneButtonLCDCustomBusName(MIXER_PANEL, 0, 1, false); }},
        {"RefreshAllMixerLCDWithCustomBusInfo",
         [] { RefreshAllMixerLCDWithCustomBusInfo(MIXER_PANEL, 0, tagRGBA{}, BUTTON_DIM); }},
        {"GetNumLCDButtons", [] { GetNumLCDButtons(); }},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        c.call();
        c.call();
        const Lines lines = log.Texts(LogChannel::Debug);
        const std::string warning = std::string("Warning! ") + c.szName + " not handled correctly for KDT-330";
        // Each call logs its own warning once, so two calls give two lines.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), warning), 2) << c.szName;
    }
}

TEST_F(Lamps, ARemotePanelSeesAmberWhereItsAuxOutputShowsTheButton)
{
    Map(3, XPTInput_SLOT1_IN2);
    // Aux output 2 (aux button 2: the mixer card's aux output 2) shows button 3's input.
    struct AuxCore : RecordingCtrlMainOps
    {
        // The callback discards what is recorded; only the aux lookups are counted.
        AuxCore() : RecordingCtrlMainOps([](std::string) {}) {}
        // Core output 1, which is aux 2, shows button 3's input. Every other output reports an
        // empty element.
        CtrlBusElement GetAUXOutputInfo(int iAux) override
        {
            asked.push_back(iAux);
            return iAux == 1 ? bustest::Crosspoint(XPTInput_SLOT1_IN2, Native_Input_Module) : CtrlBusElement();
        }
        std::vector<int> asked;
    } core;
    CtrlMainOpsIF* pPrevious = SetCtrlMainOps(&core);
    // The input itself shows no fault (its card reports none).
    Settings().m_NICardSettings[0].m_NativeInputSettings[2].m_InputSettings.SetErrorReportingMode(Mode_Off);
    CtrlAuxOutElement target;
    ASSERT_EQ(translator->GetAuxOutInfo(2, &target), eERR_OK);
    ASSERT_EQ(target.eModuleType, Crosspoint_Mixer_Module);
    struct Case
    {
        int iAux;
        CardState eMixerCard;
        eBacklightColors eColour;
    };
    // Amber needs the aux output to show the button's input and the mixer card to be ready.
    // Otherwise the remote colour is green.
    const Case cases[] = {{2, Card_Ready, blc_amber}, {2, Card_NotInstall, blc_green}, {3, Card_Ready, blc_green}};
    for (const Case& c : cases)
    {
        Status().m_MECardStatus.m_CardStatus.SetCardState(c.eMixerCard);
        eBacklightColors eColour = blc_off;
        EXPECT_EQ(GetRemotePanelButtonLCDColorFromBtnIndxAndAuxOut(c.iAux, 3, &eColour), eERR_OK);
        EXPECT_EQ(eColour, c.eColour) << c.iAux << " " << c.eMixerCard;
    }
    eBacklightColors eColour = blc_off;
    // Aux numbers from the wire outside 1 to 30 are not looked up: the core
    // is asked only for its outputs 0 to 29.
    core.asked.clear();
    for (int iAux : {0, -5, 31, 1000})
    {
        eColour = blc_off;
        EXPECT_EQ(GetRemotePanelButtonLCDColorFromBtnIndxAndAuxOut(iAux, 3, &eColour), eERR_OK);
        EXPECT_EQ(eColour, blc_green);
    }
    // None of the out-of-range aux numbers reached the core.
    EXPECT_TRUE(core.asked.empty());
    // Restores the previous ops so later tests do not see this core.
    SetCtrlMainOps(pPrevious);
}
} // namespace
