// The video colour: the limits of each range set, gamma, the XML form both
// ways, the replays, the default colour space by format class, and VIDCOL.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "video/VideoColorFakes.h"
#include "video/VideoFormatSettings.h"

namespace
{

using Calls = std::vector<std::string>;

// The section as a settings query writes it, values in the written order.
std::string VideoColorXML(const char* element, const std::vector<int>& levels, int invert, int space,
                          const char* gamma, int mono)
{
    // Element names in the order the section writes its levels. The i-th entry of levels is
    // written under the i-th name, so levels may hold at most ten values, and a shorter vector
    // writes only the first ones.
    static const char* const kLevels[] = {"Bright", "BrightR", "BrightG", "BrightB", "Contr",
                                          "ContrR", "ContrG",  "ContrB",  "Hue",     "Sat"};
    // The opening tag always carries Num="0", and the closing tag at the end repeats the element
    // name.
    std::string s = std::string("<") + element + " Num=\"0\">\n";
    for (std::size_t i = 0; i < levels.size(); ++i)
        s += std::string("  <") + kLevels[i] + ">" + std::to_string(levels[i]) + "</" + kLevels[i] + ">\n";
    // The switches, colour space, gamma and monochrome follow the levels in this fixed order.
    // Gamma comes in already formatted, because the section writes it with six decimals, as
    // "1.000000".
    s += "  <ColorInvert>" + std::to_string(invert) + "</ColorInvert>\n";
    s += "  <ColorSpace>" + std::to_string(space) + "</ColorSpace>\n";
    s += std::string("  <Gamma>") + gamma + "</Gamma>\n";
    s += "  <Monochrome>" + std::to_string(mono) + "</Monochrome>\n";
    return s + "</" + element + ">\n";
}
// Defaults in kLevels order: 100 for every brightness and contrast, 0 for hue and 100 for
// saturation.
const std::vector<int> kDefaultLevels = {100, 100, 100, 100, 100, 100, 100, 100, 0, 100};

// Writes the record into a fresh empty document and returns its text. An object that writes
// nothing gives "".
std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse = true)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

using Setter = eSysErrors (VideoColorSettings::*)(INT16);
using Getter = INT16 (VideoColorSettings::*)();
// One row per level: its setter and getter as member pointers, so that one loop can drive all ten,
// plus its inclusive bounds for the general, UOC and DVE range sets.
struct Level
{
    const char* name;
    Setter set;
    Getter get;
    int general[2], uoc[2], dve[2]; // bounds, inclusive
};
// General allows 50 to 150 for brightness and contrast, UOC lowers the minimum to 25 and DVE
// widens the range to 0 to 200. Hue is ±90 except ±180 in DVE; saturation is 0 to 125 except 0 to
// 200 in DVE.
const Level kLevels[] = {
    {"brightness", &VideoColorSettings::SetBrightness, &VideoColorSettings::GetBrightness, {50, 150}, {25, 150},
     {0, 200}},
    {"brightness red", &VideoColorSettings::SetBrightnessRed, &VideoColorSettings::GetBrightnessRed, {50, 150},
     {25, 150}, {0, 200}},
    {"brightness green", &VideoColorSettings::SetBrightnessGreen, &VideoColorSettings::GetBrightnessGreen,
     {50, 150}, {25, 150}, {0, 200}},
    {"brightness blue", &VideoColorSettings::SetBrightnessBlue, &VideoColorSettings::GetBrightnessBlue, {50, 150},
     {25, 150}, {0, 200}},
    {"contrast", &VideoColorSettings::SetContrast, &VideoColorSettings::GetContrast, {50, 150}, {25, 150}, {0, 200}},
    {"contrast red", &VideoColorSettings::SetContrastRed, &VideoColorSettings::GetContrastRed, {50, 150}, {25, 150},
     {0, 200}},
    {"contrast green", &VideoColorSettings::SetContrastGreen, &VideoColorSettings::GetContrastGreen, {50, 150},
     {25, 150}, {0, 200}},
    {"contrast blue", &VideoColorSettings::SetContrastBlue, &VideoColorSettings::GetContrastBlue, {50, 150},
     {25, 150}, {0, 200}},
    {"hue", &VideoColorSettings::SetHue, &VideoColorSettings::GetHue, {-90, 90}, {-90, 90}, {-180, 180}},
    {"saturation", &VideoColorSettings::SetSaturation, &VideoColorSettings::GetSaturation, {0, 125}, {0, 125},
     {0, 200}},
};

TEST(VideoColorSettings, EachRangeSetAcceptsItsBoundsAndRefusesPastThem)
{
    // The last entry is none of the three named range sets. The selection below gives it the
    // general bounds, so an unknown type is expected to behave as general.
    const eVideoColorSettingType types[] = {eVideoColorType_General, eVideoColorType_UOC, eVideoColorType_DVE,
                                            static_cast<eVideoColorSettingType>(7)};
    for (eVideoColorSettingType type : types)
        for (const Level& level : kLevels)
        {
            const int* bounds = type == eVideoColorType_UOC   ? level.uoc
                                : type == eVideoColorType_DVE ? level.dve
                                                              : level.general;
            VideoColorSettings color(eVideoColor, type);
            // Read before UnSetAll, so a refused value can be compared with the value the record
            // started with. UnSetAll clears the set marks, so AnythingSet then shows whether a
            // refusal marked anything.
            const INT16 start = (color.*level.get)();
            color.UnSetAll();
            // One step past each bound, e.g. 49 and 151 for general brightness, or 24 and 151
            // under UOC. Each must be refused with eERR_OUT_OF_RANGE, keep the old value and mark
            // nothing.
            for (int refused : {bounds[0] - 1, bounds[1] + 1})
            {
                EXPECT_EQ((color.*level.set)(static_cast<INT16>(refused)), eERR_OUT_OF_RANGE)
                    << level.name << " " << refused << " type " << type;
                EXPECT_EQ((color.*level.get)(), start) << level.name;
                EXPECT_FALSE(color.AnythingSet()) << level.name;
            }
            // The bounds themselves are accepted. The lower one is set first, so the level ends at
            // its maximum.
            for (int accepted : {bounds[0], bounds[1]})
            {
                EXPECT_EQ((color.*level.set)(static_cast<INT16>(accepted)), eERR_OK)
                    << level.name << " " << accepted << " type " << type;
                EXPECT_EQ((color.*level.get)(), accepted) << level.name;
            }
            EXPECT_TRUE(color.AnythingSet()) << level.name;
        }

    // The limits are the object's: a copy keeps them.
    VideoColorSettings dve(eVideoColor, eVideoColorType_DVE);
    // A default-constructed record takes the DVE limits by assignment: minimum brightness 0,
    // maximum hue 180, and -180 accepted, which the general ±90 would refuse.
    VideoColorSettings copy;
    copy = dve;
    EXPECT_EQ(copy.GetMinBrightness(), 0);
    EXPECT_EQ(copy.GetMaxHue(), 180);
    EXPECT_EQ(copy.SetHue(-180), eERR_OK);
}

TEST(VideoColorSettings, GammaAndTheSwitches)
{
    VideoColorSettings color;
    // Gamma accepts 0.3 to 3.0 inclusive. NaN and negative infinity fail the range test as well.
    const std::pair<float, eSysErrors> gammas[] = {
        {0.3f, eERR_OK},
        {3.0f, eERR_OK},
        {0.29f, eERR_OUT_OF_RANGE},
        {3.01f, eERR_OUT_OF_RANGE},
        {std::numeric_limits<float>::quiet_NaN(), eERR_OUT_OF_RANGE},
        {-std::numeric_limits<float>::infinity(), eERR_OUT_OF_RANGE},
    };
    for (const auto& [gamma, expected] : gammas)
    {
        // Reset to 1.5 before each case, so a refused value can be shown to leave the previous
        // gamma in place.
        color.SetGamma(1.5f);
        EXPECT_EQ(color.SetGamma(gamma), expected) << gamma;
        EXPECT_EQ(color.GetGamma(), expected == eERR_OK ? gamma : 1.5f) << gamma;
    }

    // Switches and colour space take any value; the switches read back as a byte.
    EXPECT_EQ(color.SetColorInvert(static_cast<Mode>(5)), eERR_OK);
    EXPECT_EQ(color.GetColorInvert(), 5);
    // 258 does not fit a byte; it reads back as 258 mod 256 = 2.
    EXPECT_EQ(color.SetMonochromeMode(static_cast<Mode>(258)), eERR_OK);
    EXPECT_EQ(color.GetMonochromeMode(), 2);
    EXPECT_EQ(color.SetColorSpace(ColorSpace_Invalid), eERR_OK);
    EXPECT_EQ(color.GetColorSpace(), ColorSpace_Invalid);
}

TEST(VideoColorSettings, XMLFormAndDefaults)
{
    // A saved-colour record writes its section as SvdVidCol. A fresh record has every value set,
    // so the full defaults appear: ColorInvert 0, ColorSpace 1, Gamma 1.000000, Monochrome 0.
    VideoColorSettings color(eSavedVideoColor, eVideoColorType_General);
    const std::string defaults = VideoColorXML("SvdVidCol", kDefaultLevels, 0, 1, "1.000000", 0);
    EXPECT_EQ(ToText(color, XML_QUERY_SETTINGS), defaults);
    // A non-recursive XML_QUERY_ALL writes the same settings. A status or empty query writes
    // nothing, not even an empty element.
    EXPECT_EQ(ToText(color, XML_QUERY_ALL, false), defaults);
    EXPECT_EQ(ToText(color, XML_QUERY_STATUS), "");
    EXPECT_EQ(ToText(color, XML_QUERY_NONE), "");

    // Only set values are written.
    color.UnSetAll();
    EXPECT_EQ(ToText(color, XML_QUERY_SETTINGS), "");
    color.SetHue(-12);
    color.SetGamma(2.5f);
    // Only the two set values appear, in the fixed section order rather than the order they were
    // set.
    EXPECT_EQ(ToText(color, XML_QUERY_SETTINGS),
              "<SvdVidCol Num=\"0\">\n  <Hue>-12</Hue>\n  <Gamma>2.500000</Gamma>\n</SvdVidCol>\n");

    // Defaults come back through the setters, all set.
    color.SetDefaults();
    // SetDefaults marks every value set again, so the full default section returns.
    EXPECT_EQ(ToText(color, XML_QUERY_SETTINGS), defaults);

    // The status never writes anything and replays nothing.
    VideoColorStatus status;
    for (eXMLQueryType type : {XML_QUERY_NONE, XML_QUERY_STATUS, XML_QUERY_SETTINGS, XML_QUERY_ALL})
        EXPECT_EQ(ToText(status, type), "");
    EXPECT_FALSE(status.AnythingSet());
    CallLog log;
    RecordingVideoColor impl(log, "");
    // The status replays nothing: CallIF with a target makes no call and succeeds. A null target,
    // or a null second argument to DiffAndCallIF, gives eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(status.CallIF(&impl), eERR_OK);
    EXPECT_EQ(status.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(status.DiffAndCallIF(&impl, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(log.calls.empty());
}

TEST(VideoColorSettings, DefaultColorSpaceFollowsTheFormatClass)
{
    // Undefined, computer and LED formats default to RGB; every SD and HD class defaults to SMPTE.
    const std::pair<eFormatType, ColorSpace> cases[] = {
        {FORMAT_UNDEFINED, ColorSpace_RGB},  {FORMAT_COMPUTER, ColorSpace_RGB},  {FORMAT_LED, ColorSpace_RGB},
        {FORMAT_SD_LO_RES, ColorSpace_SMPTE}, {FORMAT_SD_HI_RES, ColorSpace_SMPTE}, {FORMAT_HD_LO_RES, ColorSpace_SMPTE},
        {FORMAT_HD_HI_RES, ColorSpace_SMPTE},
    };
    for (const auto& [type, space] : cases)
    {
        EXPECT_EQ(VideoColorSettings::GetDefaultColorSpace(type), space) << type;
        VideoFormatSettings format;
        ASSERT_EQ(format.FormatSetType(type), eERR_OK);
        VideoColorSettings color;
        // Hue 30 is set first to show that SetDefaults with a format also resets the other values,
        // not only the colour space.
        color.SetHue(30);
        color.SetDefaults(format);
        EXPECT_EQ(color.GetColorSpace(), space) << type;
        EXPECT_EQ(color.GetHue(), 0);
    }
}

TEST(VideoColorSettings, CallIFAndDiffAndCallIFOpenNoChunk)
{
    VideoColorSettings color(eVideoColor, eVideoColorType_DVE);
    // Brightness 0 is in range only because this is a DVE record.
    color.SetBrightness(0);
    CallLog log;
    RecordingVideoColor impl(log, "");
    // CallIF replays every value in section order: levels, then invert, colour space, gamma and
    // monochrome. Gamma 1.0 is logged as "1".
    EXPECT_EQ(color.CallIF(&impl), eERR_OK);
    EXPECT_EQ(log.calls,
              (Calls{"SetBrightness(0)", "SetBrightnessRed(100)", "SetBrightnessGreen(100)", "SetBrightnessBlue(100)",
                     "SetContrast(100)", "SetContrastRed(100)", "SetContrastGreen(100)", "SetContrastBlue(100)",
                     "SetHue(0)", "SetSaturation(100)", "SetColorInvert(0)", "SetColorSpace(1)", "SetGamma(1)",
                     "SetMonochromeMode(0)"}));

    // Only what differs; the last failure is the result.
    log.calls.clear();
    // The target holds hue 40, invert on and gamma 2.0; the rest keep their defaults, so
    // saturation is 100.
    RecordingVideoColor other(log, "");
    other.values.SetHue(40);
    other.values.SetColorInvert(Mode_On);
    other.values.SetGamma(2.0f);
    // SetHue is made to fail. SetGamma would fail too, but it is never called.
    log.results = {{"SetHue", eERR_FAILED}, {"SetGamma", eERR_OUT_OF_RANGE}};
    // Unset values are not compared. Hue 0 and invert off differ from the target, while gamma 2.0
    // and saturation 100 match, so only two calls are made. The SetColorInvert success after the
    // failing SetHue does not replace eERR_FAILED.
    color.UnSetAll();
    color.SetHue(0);
    color.SetColorInvert(Mode_Off);
    color.SetGamma(2.0f);
    color.SetSaturation(100);
    EXPECT_EQ(color.DiffAndCallIF(&other, &other), eERR_FAILED);
    EXPECT_EQ(log.calls, (Calls{"SetHue(0)", "SetColorInvert(0)"}));
    EXPECT_EQ(color.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(color.DiffAndCallIF(&other, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(VideoColorHandler, ProcessXMLSettings)
{
    struct Case
    {
        const char* body;
        Calls calls;
    };
    // Values are read in a fixed order whatever order the elements come in. Text that is not a
    // number becomes 0, and ColorSpace 2 is replaced by RGB 0.
    const Case cases[] = {
        // The read order: levels, the switches, colour space, gamma.
        {"<Gamma>2.5</Gamma><ColorSpace>0</ColorSpace><Monochrome>1</Monochrome><ColorInvert>5</ColorInvert>"
         "<Sat>7</Sat><Bright>60</Bright>",
         {"SetBrightness(60)", "SetSaturation(7)", "SetColorInvert(5)", "SetMonochromeMode(1)", "SetColorSpace(0)",
          "SetGamma(2.5)"}},
        // Out of range for the colour space: reported, RGB instead.
        {"<ColorSpace>2</ColorSpace>", {"SetColorSpace(0)"}},
        // Not a number: 0; levels are not checked on the way in, the setter does.
        {"<Hue>abc</Hue><Contr>999</Contr>", {"SetContrast(999)", "SetHue(0)"}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        // The section sits inside an Input section, which is selected before processing.
        const std::string text = std::string("<Input Num=\"0\"><VideoColor Num=\"0\">") + c.body + "</VideoColor></Input>";
        auto doc = Doc(text.c_str());
        ASSERT_EQ(doc->SelectSection(eInput, 0), eERR_OK);
        CallLog log;
        // The contrast setter is made to refuse, yet the handler still returns eERR_OK, so a
        // setter's refusal does not reach the result.
        log.results = {{"SetContrast", eERR_OUT_OF_RANGE}}; // refusals are silent
        RecordingVideoColor impl(log, "");
        EXPECT_EQ(VideoColorHandler().ProcessXMLSettings(*doc, &impl, &impl), eERR_OK) << c.body;
        EXPECT_EQ(log.calls, c.calls) << c.body;
        log.calls.clear();
        // A saved-colour handler finds no SvdVidCol section and calls nothing. A null first
        // interface with a second one present still gives eERR_OK without calls; only both null
        // gives eERR_NO_IMPLEMENTOR.
        EXPECT_EQ(VideoColorHandler(0, eSavedVideoColor).ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
        EXPECT_EQ(VideoColorHandler().ProcessXMLSettings(*doc, nullptr, &impl), eERR_OK);
        EXPECT_EQ(VideoColorHandler().ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
        EXPECT_TRUE(log.calls.empty());
    }

    // Into a record: an out-of-range level keeps its value; the rest is taken.
    auto doc = Doc("<VideoColor Num=\"0\"><Bright>24</Bright><BrightR>25</BrightR><ColorInvert>5</ColorInvert>"
                   "<Gamma>0.29</Gamma></VideoColor>");
    // A UOC record: Bright 24 is below its minimum of 25 and stays 100, BrightR 25 is taken,
    // ColorInvert 5 is stored as given, and Gamma 0.29 is refused, leaving 1.000000.
    VideoColorSettings output(eVideoColor, eVideoColorType_UOC);
    VideoColorStatus status;
    EXPECT_EQ(VideoColorHandler().ProcessXMLSettings(*doc, &output, &status), eERR_OK);
    std::vector<int> levels = kDefaultLevels;
    levels[1] = 25;
    EXPECT_EQ(ToText(output, XML_QUERY_SETTINGS), VideoColorXML("VideoColor", levels, 5, 1, "1.000000", 0));
}

TEST(VideoColorHandler, QueryAndCommands)
{
    VideoColorSettings settings;
    VideoColorStatus status;
    VideoColorHandler handler;
    const std::string own = VideoColorXML("VideoColor", kDefaultLevels, 0, 1, "1.000000", 0);
    // Query 1 answers nothing here, while 2 and 3 both answer with the record's own defaults
    // section.
    const std::pair<const char*, std::string> queries[] = {{"1", ""}, {"2", own}, {"3", own}};
    for (const auto& [query, expected] : queries)
    {
        const std::string text =
            std::string("<VideoColor Num=\"0\"><Query>") + query + "</Query><Recursive>0</Recursive></VideoColor>";
        auto request = Doc(text.c_str());
        auto answer = Doc(nullptr);
        EXPECT_EQ(handler.ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
        EXPECT_EQ(Text(*answer), expected) << query;
    }
    // A request without a VideoColor section answers nothing but succeeds; with both interfaces
    // null it fails instead.
    auto empty = Doc("<Other Num=\"0\"/>");
    auto answer = Doc(nullptr);
    EXPECT_EQ(handler.ProcessXMLQuery(*empty, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), "");
    EXPECT_EQ(handler.ProcessXMLQuery(*empty, *answer, nullptr, nullptr, XML_QUERY_ALL), eERR_NO_IMPLEMENTOR);

    CallLog log;
    RecordingVideoColor impl(log, "");
    auto doc = Doc("<VideoColor Num=\"0\"><Bright>60</Bright></VideoColor>");
    // The command form succeeds with a target but calls no setter. With a null target it returns
    // eERR_FAILED.
    EXPECT_EQ(handler.ProcessXMLCommand(*doc, &impl), eERR_OK);
    EXPECT_EQ(handler.ProcessXMLCommand(*doc, nullptr), eERR_FAILED);
    EXPECT_TRUE(log.calls.empty());
}

TEST(VideoColorHandler, VIDCOL)
{
    struct Case
    {
        eVideoColorSettingType type;
        const char* line;
        Calls calls;
        eSysErrors result;
        std::string sent;
        std::map<std::string, eSysErrors> results = {};
    };
    // The reply follows the result: "+0000" for success, "-8999" for a parameter error, "-9994"
    // for out of range. Setters run in a fixed order, brightness before contrast and saturation
    // before hue, whatever the option order. Channel options need col 0 to 3: 0 sets all three
    // channels, 2 green, 3 blue, and 4 is refused. Any invalid value refuses the whole line before
    // any setter runs.
    const Case cases[] = {
        {eVideoColorType_General, "VIDCOL --ibrt 50 --icnt 150 --isat 125 --ihue -90",
         {"SetBrightness(50)", "SetContrast(150)", "SetSaturation(125)", "SetHue(-90)"}, eERR_OK, "VIDCOL -e +0000"},
        // Bounds come from the target's limits.
        {eVideoColorType_General, "VIDCOL --ibrt 49", {}, eERR_CMD_PARAM_ERROR, "VIDCOL -e -8999"},
        {eVideoColorType_UOC, "VIDCOL --ibrt 25", {"SetBrightness(25)"}, eERR_OK, "VIDCOL -e +0000"},
        {eVideoColorType_UOC, "VIDCOL --ibrt 24", {}, eERR_CMD_PARAM_ERROR, "VIDCOL -e -8999"},
        {eVideoColorType_DVE, "VIDCOL --ihue -180 --isat 200", {"SetSaturation(200)", "SetHue(-180)"}, eERR_OK,
         "VIDCOL -e +0000"},
        // The channel options need "col".
        {eVideoColorType_General, "VIDCOL --icbrt 70", {}, eERR_CMD_PARAM_ERROR, "VIDCOL -e -8999"},
        {eVideoColorType_General, "VIDCOL --icbrt 70 --col 4", {}, eERR_CMD_PARAM_ERROR, "VIDCOL -e -8999"},
        {eVideoColorType_General, "VIDCOL --icbrt 70 --col 0",
         {"SetBrightnessRed(70)", "SetBrightnessGreen(70)", "SetBrightnessBlue(70)"}, eERR_OK, "VIDCOL -e +0000"},
        {eVideoColorType_General, "VIDCOL --iccnt 140 --col 3", {"SetContrastBlue(140)"}, eERR_OK,
         "VIDCOL -e +0000"},
        {eVideoColorType_General, "VIDCOL --col 2 --iccnt 140 --icbrt 60",
         {"SetBrightnessGreen(60)", "SetContrastGreen(140)"}, eERR_OK, "VIDCOL -e +0000"},
        {eVideoColorType_General, "VIDCOL --icinv 1 --icsp 0 --igamma 0.3 --imono 1",
         {"SetColorInvert(1)", "SetColorSpace(0)", "SetGamma(0.3)", "SetMonochromeMode(1)"}, eERR_OK,
         "VIDCOL -e +0000"},
        {eVideoColorType_General, "VIDCOL --icinv 2 --icsp -1 --igamma 3.01 --imono 2", {}, eERR_CMD_PARAM_ERROR,
         "VIDCOL -e -8999"},
        {eVideoColorType_General, "VIDCOL", {}, eERR_CMD_PARAM_ERROR, "VIDCOL -e -8999"},
        // The reply is the last setter's result, a failure before it is not kept.
        {eVideoColorType_General, "VIDCOL --ihue 3 --imono 0", {"SetHue(3)", "SetMonochromeMode(0)"},
         eERR_OUT_OF_RANGE, "VIDCOL -e -9994", {{"SetMonochromeMode", eERR_OUT_OF_RANGE}}},
        {eVideoColorType_General, "VIDCOL --ihue 3 --imono 0", {"SetHue(3)", "SetMonochromeMode(0)"}, eERR_OK,
         "VIDCOL -e +0000", {{"SetHue", eERR_OUT_OF_RANGE}}},
        {eVideoColorType_General, "VIDCOL --qsettings --ibrt 60", {}, eERR_OK,
         "VIDCOL -e +0000" + VideoColorXML("VideoColor", kDefaultLevels, 0, 1, "1.000000", 0)},
    };
    for (const Case& c : cases)
    {
        VideoColorSettings settings;
        VideoColorStatus status;
        CallLog log;
        log.results = c.results;
        RecordingVideoColor impl(log, "");
        // The option bounds are read from the target's values, which carry the case's range set.
        // So brightness 49 fails under general, while 25 passes under UOC.
        impl.values = VideoColorSettings(eVideoColor, c.type);
        MemoryConsole console;
        CmdLine line(c.line, eCMD_FRAME_VIDCOL, console.ui.get());
        EXPECT_EQ(VideoColorHandler().ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
                  c.result)
            << c.line;
        EXPECT_EQ(log.calls, c.calls) << c.line;
        EXPECT_EQ(console.Take(), c.sent) << c.line;
    }

    // Another number, or a missing interface.
    VideoColorSettings settings;
    VideoColorStatus status;
    CallLog log;
    RecordingVideoColor impl(log, "");
    MemoryConsole console;
    // A line with another command number is not handled: eERR_CMD_NOT_FOUND, with a "-9000" reply.
    CmdLine other("RASTER --ibrt 60", eCMD_FRAME_RASTER, console.ui.get());
    EXPECT_EQ(VideoColorHandler().ProcessCmd(other.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
              eERR_CMD_NOT_FOUND);
    EXPECT_EQ(console.Take(), "RASTER -e -9000");
    CmdLine vidcol("VIDCOL --ibrt 60", eCMD_FRAME_VIDCOL, console.ui.get());
    // With the sixth interface null, the handler answers eERR_NO_IMPLEMENTOR, sends no reply and
    // calls no setter.
    EXPECT_EQ(VideoColorHandler().ProcessCmd(vidcol.cmd.get(), &impl, &impl, &impl, &settings, &impl, nullptr, &status),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(console.Take(), "");
    EXPECT_TRUE(log.calls.empty());
}

} // namespace
