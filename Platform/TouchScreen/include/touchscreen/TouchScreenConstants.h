// The constants the touch-screen menu and the controller share: the menu's
// colour palette, the display names of the output video formats and of the
// test patterns, and the fixed head of the requests posted to a remote panel.
// All are compile-time constants; the controller's own operations do not read
// them.
#pragma once

#include "base/ModelTypes.h"
#include "platform/Types.h"
#include "source/SrcTypes.h"

// A colour as red, green, blue and alpha, 0 to 255 each.
struct TouchColor
{
    UINT8 red;
    UINT8 green;
    UINT8 blue;
    UINT8 alpha;
    constexpr bool operator==(const TouchColor&) const = default;
};

namespace Colors
{
inline constexpr TouchColor empty{0, 0, 0, 0};
inline constexpr TouchColor yellow{255, 255, 0, 255};
inline constexpr TouchColor black{0, 0, 0, 255};
inline constexpr TouchColor white{255, 255, 255, 255};
inline constexpr TouchColor warningRed{253, 0, 0, 255};
inline constexpr TouchColor red{153, 0, 0, 255};
inline constexpr TouchColor darkRed{128, 0, 0, 255};
inline constexpr TouchColor brightRed{255, 0, 0, 255};
inline constexpr TouchColor plum{153, 51, 102, 255};
inline constexpr TouchColor orange{204, 102, 0, 255};
inline constexpr TouchColor amber{255, 185, 0, 255};
inline constexpr TouchColor blue{0, 0, 128, 255};
inline constexpr TouchColor lightBlue{0, 143, 197, 255};
inline constexpr TouchColor darkBlue{0, 0, 128, 255};
inline constexpr TouchColor green{0, 255, 0, 255};
inline constexpr TouchColor midGreen{0, 154, 0, 255};
inline constexpr TouchColor gray{77, 77, 77, 255};
inline constexpr TouchColor darkGray{51, 51, 51, 255};
inline constexpr TouchColor midGray{128, 128, 128, 255};
inline constexpr TouchColor lightGray{192, 192, 192, 255};
inline constexpr TouchColor lightestGray{220, 220, 220, 255};
inline constexpr TouchColor brownButton{153, 102, 51, 255};
inline constexpr TouchColor blueButton{51, 102, 204, 255};
inline constexpr TouchColor skyBlueButton{153, 204, 255, 255};

// Colours by role.
inline constexpr TouchColor learnButton = orange;
inline constexpr TouchColor userButton = brownButton;
inline constexpr TouchColor subMenuButtonColor = brownButton;
inline constexpr TouchColor functionButtonColor = blueButton;
inline constexpr TouchColor mutualExclusiveButtonColor = skyBlueButton;
inline constexpr TouchColor disabledButton{90, 90, 90, 255};
inline constexpr TouchColor disabledText = lightGray;
inline constexpr TouchColor dataTableRowLabel = lightGray;
inline constexpr TouchColor dataTableRowCell = midGray;
inline constexpr TouchColor selectedTableRow{255, 255, 153, 255};
inline constexpr TouchColor subTitleYellow{255, 255, 204, 255};
inline constexpr TouchColor uocTitle = amber;
inline constexpr TouchColor koStandardAuxOutputColor = lightGray;
inline constexpr TouchColor koAuxPreviewOutputColor = green;
inline constexpr TouchColor koMixerAuxProgramOutputColor = amber;
inline constexpr TouchColor koNonMixerAuxProgramOutputColor = plum;

namespace KeyBoard
{
inline constexpr TouchColor grayButton = darkGray;
inline constexpr TouchColor functionButtonColor = blueButton;
inline constexpr TouchColor subMenuButtonColor = brownButton;
} // namespace KeyBoard

namespace Keypad
{
inline constexpr TouchColor close = brownButton;
inline constexpr TouchColor digit = darkGray;
inline constexpr TouchColor action = blueButton;
inline constexpr TouchColor dot = brownButton;
inline constexpr TouchColor edit = blueButton;
inline constexpr TouchColor pad = lightestGray;
inline constexpr TouchColor title = lightGray;
} // namespace Keypad

namespace InputSelectPopUp
{
inline constexpr TouchColor close = brownButton;
inline constexpr TouchColor digit = skyBlueButton;
inline constexpr TouchColor action = blueButton;
} // namespace InputSelectPopUp
} // namespace Colors

// The kinds of video reference an output format can lock to.
enum FormatRefType : INT32
{
    eBlackBurstOnly = 0,
    eTriLevelOnly = 1,
    eBothRefTypes = 2,
};

typedef struct tag_sOutputFormatData
{
    const char* qFormatName; // the name shown
    eFrameFormat eFormat;
    FormatRefType eFormatRefMode;
} sOutputFormatData;

// The output formats the menu offers, in display order; the last row (an
// empty name, eFrameFormat_Unknown) ends the table.
inline constexpr sOutputFormatData m_sOutputFormatData[] = {
    {"NTSC (480i)", eFrameFormat_480i_5994, eBlackBurstOnly},
    {"NTSC Anamorphic", eFrameFormat_480i_5994_WS, eBlackBurstOnly},
    {"PAL (576i)", eFrameFormat_576i_50, eBlackBurstOnly},
    {"PAL Anamorphic", eFrameFormat_576i_50_WS, eBlackBurstOnly},
    {"1280x720p @50", eFrameFormat_720p_50, eBothRefTypes},
    {"1280x720p @59.94", eFrameFormat_720p_5994, eBothRefTypes},
    {"1920x1080i @50", eFrameFormat_1080i_50, eBothRefTypes},
    {"1920x1080i @59.94", eFrameFormat_1080i_5994, eBothRefTypes},
    {"1920x1080p @23.98", eFrameFormat_1080p_2398, eTriLevelOnly},
    {"1920x1080p @24", eFrameFormat_1080p_24, eTriLevelOnly},
    {"1920x1080p @25", eFrameFormat_1080p_25, eBothRefTypes},
    {"1920x1080p @29.97", eFrameFormat_1080p_2997, eBothRefTypes},
    {"1920x1080p @50", eFrameFormat_1080p_50, eBothRefTypes},
    {"1920x1080p @59.94", eFrameFormat_1080p_5994, eBothRefTypes},
    {"1920x1080sF@23.98", eFrameFormat_1080pSF_2398, eTriLevelOnly},
    {"1920x1080sF@24", eFrameFormat_1080pSF_24, eTriLevelOnly},
    {"1920x1080sF@25", eFrameFormat_1080pSF_25, eBothRefTypes},
    {"1920x1080sF@29.97", eFrameFormat_1080pSF_2997, eBothRefTypes},
    {"VeltoLink @50", eFrameFormat_Velto_1200p_50, eBothRefTypes},
    {"VeltoLink @59.94", eFrameFormat_Velto_1200p_5994, eBothRefTypes},
    {"SMPTE 2K @50", eFrameFormat_2K_1080_50, eBothRefTypes},
    {"SMPTE 2K @59.94", eFrameFormat_2K_1080_5994, eBothRefTypes},
    {"", eFrameFormat_Unknown, eBothRefTypes},
};

typedef struct tag_sTestPatternData
{
    const char* qText; // the name shown
    eTestPattern ePattern;
} sTestPatternData;

// The test patterns the menu offers, in display order.
inline constexpr sTestPatternData m_sTestPatternData[] = {
    {"H Ramp", TestPattern_HGrayRamp},
    {"V Ramp", TestPattern_VGrayRamp},
    {"100% Color Bars", TestPattern_100PColorBars},
    {"75% Color Bars", TestPattern_75PColorBars},
    {"16 x 16 Grid", TestPattern_16x16Grid},
    {"32 x 32 Grid", TestPattern_32x32Grid},
    {"Burst", TestPattern_Burst},
    {"50% Gray", TestPattern_50PGrayOrMatte},
    {"Gray Steps 1", TestPattern_HorGraySteps},
    {"Gray Steps 2", TestPattern_VertGraySteps},
    {"White", TestPattern_White},
    {"Black", TestPattern_Black},
    {"SMPTE Bars", TestPattern_SmpteBars},
};

// The fixed head of every request the remote-panel client posts; the
// client's own header fields and the body follow it.
inline constexpr char kRemotePanelRequestHead[] = "POST /rpc HTTP/1.1\r\n"
                                                  "Accept: */*\r\n"
                                                  "Content-Type: application/x-www-form-urlencoded\r\n"
                                                  "Cache-Control: no-cache\r\n"
                                                  "User-Agent: Tavo Software HTTP Retriever 1.0\r\n";
