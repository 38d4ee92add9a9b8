// The universal output channel: HD15 sync defaults from the output format,
// the native-rate reset, enable groups, SetAll against UnSetAll, the two
// readings of XML and text, and the routing of its text commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/CmdLUT.h"
#include "cmd/MemoryConsole.h"
#include "outcard/UOFakes.h"
#include "video/VideoFormatsMgr.h"

namespace
{

using Calls = std::vector<std::string>;

bool Has(const std::string& text, const std::string& part)
{
    // True when part occurs anywhere in text.
    return text.find(part) != std::string::npos;
}

// The one reply line of a command carries its result.
void ExpectReply(const std::string& sent, eSysErrors result, const char* line)
{
    char reply[16];
    // Prints the result with a forced sign, zero-padded to five characters, so a result of 0 is
    // matched as " -e +0000".
    std::snprintf(reply, sizeof reply, " -e %+05d", static_cast<int>(result));
    EXPECT_TRUE(Has(sent, reply)) << line << ": " << sent;
}

TEST(UOChannel, InitGivesDefaults)
{
    UOChannelSettings ch;
    ch.Init(1);
    EXPECT_EQ(ch.m_num, 1);
    // A fresh channel uses a computer format. That is why the HD15 checks below expect five wires
    // and standard sync-on-green.
    EXPECT_STREQ(ch.m_VideoFormatSettings.FormatGetName(), "1024x768 @59.94");
    EXPECT_EQ(ch.GetHClockOffset(), 0);
    EXPECT_EQ(ch.GetVClockOffset(), 0);
    EXPECT_EQ(ch.GetSharpness(), 0);
    EXPECT_EQ(ch.GetFlickerFilter(), 12);
    EXPECT_EQ(ch.GetMotionThreshold(), 15);
    EXPECT_EQ(ch.GetDeinterlacerType(), eDeinterlacerType_MotionAdapt);
    EXPECT_EQ(ch.GetDVISyncPolarity(), eSyncPolarity_pHpV);
    EXPECT_EQ(ch.GetPVWLastBtn(), 0);
    EXPECT_EQ(ch.GetPGMLastBtn(), 0);
    // A computer format: five wires, standard sync-on-green, the format's
    // own polarity.
    EXPECT_FALSE(FormatIsSMPTE(ch.m_VideoFormatSettings));
    EXPECT_EQ(ch.GetHD15SyncType(), eHD15SyncType_5Wire);
    EXPECT_EQ(ch.GetHD15SOGType(), eSOG_standard);
    // HD15 polarity is derived from the format's own horizontal and vertical polarity characters
    // instead of being a fixed value.
    EXPECT_EQ(ch.GetHD15SyncPolarity(), GetSyncPolarityType(ch.m_VideoFormatSettings.FormatGetHSyncPolarity(),
                                                            ch.m_VideoFormatSettings.FormatGetVSyncPolarity()));

    const std::string text = XMLText(ch, XML_QUERY_SETTINGS, false);
    std::size_t at = 0;
    // Each element must appear after the one before it, because every search starts at the
    // previous match. HD15Pol is matched without a value because its value depends on the format.
    for (const char* element : {"<HOffset>0<", "<VOffset>0<", "<Sharp>0<", "<Flick>12<", "<Motion>15<", "<Deint>0<",
                                "<SyncType>4<", "<HD15Pol>", "<HD15SOG>0<", "<DVIPol>0<", "<PVWBtn>0<", "<PGMBtn>0<"})
    {
        // Searching from the previous match, not from one past it, still keeps the order, because
        // no two elements share the same opening tag.
        const std::size_t next = text.find(element, at);
        ASSERT_NE(next, std::string::npos) << element << "\n" << text;
        at = next;
    }
    // A status query writes nothing of the settings.
    EXPECT_EQ(XMLText(ch, XML_QUERY_STATUS, true), "");
}

TEST(UOChannel, SyncDefaultsFollowTheOutputFormat)
{
    struct Case
    {
        eFormatType type;
        bool smpte;
        eHD15SyncType sync;
        eSOGType sog;
    };
    // SMPTE formats get three wires, with tri-level sync-on-green for SD high-res and HD. Computer
    // and LED formats get five wires and standard sync-on-green.
    const Case cases[] = {
        {FORMAT_COMPUTER, false, eHD15SyncType_5Wire, eSOG_standard},
        {FORMAT_SD_LO_RES, true, eHD15SyncType_3Wire, eSOG_standard},
        {FORMAT_SD_HI_RES, true, eHD15SyncType_3Wire, eSOG_trilevel},
        {FORMAT_HD_HI_RES, true, eHD15SyncType_3Wire, eSOG_trilevel},
        {FORMAT_LED, false, eHD15SyncType_5Wire, eSOG_standard},
    };
    for (const Case& c : cases)
    {
        UOChannelSettings ch;
        ch.Init(0);
        ch.m_VideoFormatSettings.FormatSetType(c.type);
        ASSERT_EQ(FormatIsSMPTE(ch.m_VideoFormatSettings), c.smpte) << c.type;
        // One wire and tri-level are preset first, so every case shows SetDefaults overwriting
        // both values.
        ch.SetHD15SyncType(eHD15SyncType_1Wire);
        ch.SetHD15SOGType(eSOG_trilevel);
        VideoFormatSettings in;
        ch.SetDefaults(in, ch.m_VideoFormatSettings);
        EXPECT_EQ(ch.GetHD15SyncType(), c.sync) << c.type;
        EXPECT_EQ(ch.GetHD15SOGType(), c.sog) << c.type;
        // SetDefaults is expected to change only the sync values, never the format type.
        EXPECT_EQ(ch.m_VideoFormatSettings.FormatGetType(), c.type) << "the format stays";
    }
}

TEST(UOChannel, PolarityCharacters)
{
    struct Case
    {
        INT8 h;
        INT8 v;
        eSyncPolarity result;
    };
    // Only uppercase 'P' and 'N' pairs map directly. Lowercase letters, a zero character, or 'X'
    // fall back to eSyncPolarity_pHpV, even if the other character is valid.
    const Case cases[] = {{'P', 'P', eSyncPolarity_pHpV}, {'P', 'N', eSyncPolarity_pHnV},
                          {'N', 'P', eSyncPolarity_nHpV}, {'N', 'N', eSyncPolarity_nHnV},
                          {'p', 'n', eSyncPolarity_pHpV}, {'N', 0, eSyncPolarity_pHpV},
                          {'X', 'N', eSyncPolarity_pHpV}};
    for (const Case& c : cases)
        EXPECT_EQ(GetSyncPolarityType(c.h, c.v), c.result) << c.h << c.v;

    // Through the defaults: horizontal 'N', vertical 'P'.
    UOChannelSettings ch;
    ch.Init(0);
    ch.m_VideoFormatSettings.FormatSetHSyncPolarity('N');
    ch.m_VideoFormatSettings.FormatSetVSyncPolarity('P');
    VideoFormatSettings in;
    // Horizontal 'N' with vertical 'P' gives eSyncPolarity_nHpV.
    ch.SetDefaults(in, ch.m_VideoFormatSettings);
    EXPECT_EQ(ch.GetHD15SyncPolarity(), eSyncPolarity_nHpV);
}

TEST(UOChannel, NativeRateResetPicksTheOutputFormat)
{
    struct Case
    {
        float rate;
        const char* name;
    };
    // 25 and 50 pick the @50 format. 59.94, 24, 30 and even 50.01 pick the @59.94 format.
    const Case cases[] = {{25.0f, "1024x768 @50"},    {50.0f, "1024x768 @50"},    {59.94f, "1024x768 @59.94"},
                          {24.0f, "1024x768 @59.94"}, {30.0f, "1024x768 @59.94"}, {50.01f, "1024x768 @59.94"}};
    for (const Case& c : cases)
    {
        UOChannelSettings ch;
        ch.Init(0);
        // The channel is first moved to @50, so the cases that expect @59.94 show a real change
        // back.
        ResetUOCNativeFormatSettings(50.0f, &ch); // from another format
        ch.SetHD15SyncType(eHD15SyncType_2Wire);
        ResetUOCNativeFormatSettings(c.rate, &ch);
        EXPECT_STREQ(ch.m_VideoFormatSettings.FormatGetName(), c.name) << c.rate;
        // The reset swaps only the format; a two-wire sync type set beforehand survives it.
        EXPECT_EQ(ch.GetHD15SyncType(), eHD15SyncType_2Wire) << "the sync values are not recomputed";
    }
    // Called with a null channel, the reset must return without touching anything.
    ResetUOCNativeFormatSettings(50.0f, nullptr);
}

TEST(UOChannel, EnableGroups)
{
    UOChannelSettings ch;
    ch.Init(0);
    ch.m_SrcSettings.SetSrcBucket(3);
    ch.m_PvwSrcSettings.SetSrcBucket(4);

    // The mixer-effect group holds transition curve and not transition time, the mixer type or the
    // clock offset.
    ch.UnSetEnables(UOChannelSettings::UOC_CHNL_MIXER_EFFECT);
    EXPECT_FALSE(ch.m_AuxMixerSettings.m_TransCurveIsSet);
    EXPECT_TRUE(ch.m_AuxMixerSettings.m_TransTimeIsSet);
    EXPECT_TRUE(ch.m_AuxMixerSettings.m_AuxMixerTypeIsSet);
    EXPECT_TRUE(ch.m_HClockOffsetIsSet);
    EXPECT_FALSE(ch.AnythingSet(UOChannelSettings::UOC_CHNL_MIXER_EFFECT));
    EXPECT_TRUE(ch.AnythingSet(UOChannelSettings::UOC_CHNL_MIXER_RATE));

    // The output group covers the offsets, the buttons, DVI polarity, the PIP, output and format
    // children, and the mixer type, but not transition time.
    ch.UnSetEnables(UOChannelSettings::UOC_CHNL_OUTPUT);
    EXPECT_FALSE(ch.m_HClockOffsetIsSet || ch.m_iPGMBtnIsSet || ch.m_DVISyncPolarityIsSet);
    EXPECT_FALSE(ch.m_PIPSettings.AnythingSet());
    EXPECT_FALSE(ch.m_OutputSettings.AnythingSet());
    EXPECT_FALSE(ch.m_VideoFormatSettings.AnythingSet());
    EXPECT_FALSE(ch.m_AuxMixerSettings.m_AuxMixerTypeIsSet);
    EXPECT_TRUE(ch.m_AuxMixerSettings.m_TransTimeIsSet);
    EXPECT_FALSE(ch.AnythingSet(UOChannelSettings::UOC_CHNL_OUTPUT));
    // No group touches the sources.
    EXPECT_TRUE(ch.m_SrcSettings.m_SrcBucketIsSet);
    EXPECT_TRUE(ch.m_PvwSrcSettings.m_SrcBucketIsSet);

    ch.UnSetEnables(UOChannelSettings::UOC_CHNL_MIXER_RATE);
    EXPECT_FALSE(ch.m_AuxMixerSettings.m_TransTimeIsSet);
    EXPECT_FALSE(ch.AnythingSet(UOChannelSettings::UOC_CHNL_MIXER_RATE));
    // Raising mixer rate brings back transition time only; transition curve stays clear because it
    // belongs to the mixer-effect group.
    ch.SetEnables(UOChannelSettings::UOC_CHNL_MIXER_RATE);
    EXPECT_TRUE(ch.m_AuxMixerSettings.m_TransTimeIsSet);
    EXPECT_FALSE(ch.m_AuxMixerSettings.m_TransCurveIsSet);
    ch.SetEnables(UOChannelSettings::UOC_CHNL_OUTPUT);
    EXPECT_TRUE(ch.m_SharpnessIsSet && ch.m_AuxMixerSettings.m_AuxMixerTypeIsSet);
    EXPECT_TRUE(ch.m_PIPSettings.AnythingSet());

    // An unknown group does nothing and tests false.
    UOChannelSettings before = ch;
    // Groups 3 and -1 are unknown, so these calls must leave every flag alone. The check compares
    // the full settings text before and after.
    ch.UnSetEnables(3);
    ch.SetEnables(-1);
    EXPECT_FALSE(ch.AnythingSet(3));
    EXPECT_EQ(XMLText(ch, XML_QUERY_SETTINGS, true), XMLText(before, XML_QUERY_SETTINGS, true));
}

TEST(UOChannel, SetAllWithoutRecursionAgainstUnSetAll)
{
    UOChannelSettings ch;
    ch.Init(0);
    ch.UnSetAll();
    EXPECT_FALSE(ch.AnythingSet());
    EXPECT_FALSE(ch.m_SrcSettings.AnythingSet() || ch.m_AuxMixerSettings.AnythingSet());

    // Without recursion, SetAll raises only the channel's own flags and leaves the sources, the
    // PIP and the aux mixer clear.
    ch.SetAll(false);
    EXPECT_TRUE(ch.m_HClockOffsetIsSet && ch.m_HD15SOGTypeIsSet && ch.m_iPVWBtnIsSet && ch.m_iPGMBtnIsSet);
    EXPECT_FALSE(ch.m_SrcSettings.AnythingSet());
    EXPECT_FALSE(ch.m_PIPSettings.AnythingSet());
    EXPECT_FALSE(ch.m_AuxMixerSettings.AnythingSet());

    ch.SetAll(true);
    EXPECT_TRUE(ch.m_SrcSettings.m_SrcBucketIsSet);
    EXPECT_TRUE(ch.m_AuxMixerSettings.m_TransCurveIsSet);
}

TEST(UOChannel, DocumentsTakeUncheckedValuesAndForceEnumerations)
{
    struct Case
    {
        const char* element;
        const char* value;
        int stored;
        int (*get)(UOChannelSettings&);
    };
    // Plain numbers are stored unchecked, for example sharpness 50, offset -20000 and button 77.
    // Enumeration values outside their range are forced to 0, while an in-range value, such as
    // HD15 polarity 2, is kept.
    const Case cases[] = {
        {"SyncType", "9", 9, [](UOChannelSettings& c) { return static_cast<int>(c.GetHD15SyncType()); }},
        {"HD15Pol", "7", 0, [](UOChannelSettings& c) { return static_cast<int>(c.GetHD15SyncPolarity()); }},
        {"HD15Pol", "2", 2, [](UOChannelSettings& c) { return static_cast<int>(c.GetHD15SyncPolarity()); }},
        {"DVIPol", "-1", 0, [](UOChannelSettings& c) { return static_cast<int>(c.GetDVISyncPolarity()); }},
        {"HD15SOG", "2", 0, [](UOChannelSettings& c) { return static_cast<int>(c.GetHD15SOGType()); }},
        {"Deint", "5", 0, [](UOChannelSettings& c) { return static_cast<int>(c.GetDeinterlacerType()); }},
        {"Sharp", "50", 50, [](UOChannelSettings& c) { return static_cast<int>(c.GetSharpness()); }},
        {"HOffset", "-20000", -20000, [](UOChannelSettings& c) { return static_cast<int>(c.GetHClockOffset()); }},
        {"PGMBtn", "77", 77, [](UOChannelSettings& c) { return static_cast<int>(c.GetPGMLastBtn()); }},
    };
    for (const Case& c : cases)
    {
        UOChannelSettings ch;
        ch.Init(1);
        // Each value preset here is non-zero, so a value forced to 0 by the document shows up as a
        // change.
        ch.SetHD15SyncPolarity(eSyncPolarity_nHnV);
        ch.SetDVISyncPolarity(eSyncPolarity_nHnV);
        ch.SetHD15SOGType(eSOG_trilevel);
        ch.SetDeinterlacerType(eDeinterlacerType_FieldtoFrame);
        const std::string xml = std::string("<UOChannel Num=\"1\"><") + c.element + ">" + c.value + "</" +
                                c.element + "></UOChannel>";
        EXPECT_EQ(UOChannelHandler(1).ProcessXMLSettings(*Doc(xml.c_str()), &ch, nullptr), eERR_OK) << xml;
        EXPECT_EQ(c.get(ch), c.stored) << xml;
    }
    // Another channel's section changes nothing.
    UOChannelSettings ch;
    ch.Init(0);
    // A section numbered 1 read by channel 0's handler is skipped, still answers eERR_OK, and
    // leaves sharpness at 0.
    EXPECT_EQ(UOChannelHandler(0).ProcessXMLSettings(*Doc("<UOChannel Num=\"1\"><Sharp>3</Sharp></UOChannel>"), &ch,
                                                     nullptr),
              eERR_OK);
    EXPECT_EQ(ch.GetSharpness(), 0);
    // With null settings, the handler returns eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(UOChannelHandler(0).ProcessXMLSettings(*Doc("<UOChannel Num=\"0\"/>"), nullptr, nullptr),
              eERR_NO_IMPLEMENTOR);
}

// A set interface whose setters all answer `result`: only the scaler and
// sync values count towards the document's result, not the buttons.
class RefusingChannel : public entity::Recording<UOChannelSettings>
{
public:
    // Each child's set and get interface is handed out from values, so only the channel's own
    // setters answer with result.
    ENTITY_RECORDING_SETTINGS(UO_CHANNEL_SETTINGS_FIELDS)
#define REFUSING_CHANNEL_CHILD(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                      \
    F::SetIF* S() override { return values.S(); }                                                                 \
    F::GetIF* G() override { return values.G(); }
    UO_CHANNEL_CHILDREN(REFUSING_CHANNEL_CHILD)
#undef REFUSING_CHANNEL_CHILD
};

TEST(UOChannel, ButtonResultsAreNotLookedAt)
{
    struct Case
    {
        const char* body;
        eSysErrors result;
    };
    // Both button setters are refused and the document still answers eERR_OK. A refused flicker
    // value makes the answer eERR_OUT_OF_RANGE.
    const Case cases[] = {{"<PVWBtn>4</PVWBtn><PGMBtn>5</PGMBtn>", eERR_OK},
                          {"<Flick>4</Flick><PGMBtn>5</PGMBtn>", eERR_OUT_OF_RANGE}};
    for (const Case& c : cases)
    {
        RefusingChannel ch;
        ch.result = eERR_OUT_OF_RANGE;
        const std::string xml = std::string("<UOChannel Num=\"0\">") + c.body + "</UOChannel>";
        EXPECT_EQ(UOChannelHandler(0).ProcessXMLSettings(*Doc(xml.c_str()), &ch, nullptr), c.result) << c.body;
        // Two recorded calls in both cases show that a refusal does not stop the remaining setters
        // from being called.
        EXPECT_EQ(ch.calls.size(), 2u) << c.body;
    }
}

TEST(UOChannel, StatusQueryWithoutRecursion)
{
    UOChannelSettings settings;
    settings.Init(1);
    UOChannelStatus status;
    status.Init(1);
    EXPECT_EQ(XMLText(status, XML_QUERY_ALL, false), "");
    auto request = Doc("<UOChannel Num=\"1\"><Query>1</Query><Recursive>0</Recursive></UOChannel>");
    auto answer = Doc(nullptr);
    // Query 1 with Recursive 0 and XML_QUERY_NONE writes nothing into the answer.
    EXPECT_EQ(UOChannelHandler(1).ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), "");

    auto all = Doc(nullptr);
    // With XML_QUERY_SETTINGS passed in, the answer holds the channel's settings and its aux mixer
    // section, even though the request said Recursive 0.
    EXPECT_EQ(UOChannelHandler(1).ProcessXMLQuery(*request, *all, &settings, &status, XML_QUERY_SETTINGS), eERR_OK);
    EXPECT_TRUE(Has(Text(*all), "<Flick>12</Flick>"));
    EXPECT_TRUE(Has(Text(*all), "<AuxMixer Num=\"0\">"));
}

struct ChannelFixture
{
    ChannelFixture()
    {
        settings.Init(0);
        status.Init(0);
    }
    eSysErrors Run(const char* text, INT32 number)
    {
        // A new console is made for every run, and sent keeps only that run's text.
        MemoryConsole console;
        CmdLine line(text, number, console.ui.get());
        const eSysErrors e = UOChannelHandler(0).ProcessCmd(line.cmd.get(), &cmds, &settings, &settings, &settings,
                                                            &status, &status, &status);
        sent = console.Take();
        return e;
    }
    UOChannelSettings settings;
    UOChannelStatus status;
    RecordingUOChannelCmd cmds;
    std::string sent;
};

TEST(UOChannel, UOCHANOptions)
{
    struct Case
    {
        const char* line;
        eSysErrors result;
        int sharp;
        int flicker;
    };
    // "--sharp 20" refuses the whole line and changes nothing. A non-numeric sharpness is skipped
    // while the flicker value is taken. "--sharp -10" is taken, but flicker 21 is dropped and the
    // answer is still eERR_OK.
    const Case cases[] = {
        {"UOCHAN --sharp 5", eERR_OK, 5, 12},
        {"UOCHAN --sharp 20", eERR_CMD_NOT_FOUND, 0, 12},
        {"UOCHAN", eERR_CMD_NOT_FOUND, 0, 12},
        {"UOCHAN --sharp x --flicker 20", eERR_OK, 0, 20},
        {"UOCHAN --sharp -10 --flicker 21", eERR_OK, -10, 12},
    };
    for (const Case& c : cases)
    {
        ChannelFixture f;
        EXPECT_EQ(f.Run(c.line, eCMD_UOCARD_UOCHAN), c.result) << c.line;
        EXPECT_EQ(f.settings.GetSharpness(), c.sharp) << c.line;
        EXPECT_EQ(f.settings.GetFlickerFilter(), c.flicker) << c.line;
        ExpectReply(f.sent, c.result, c.line);
    }
    ChannelFixture f;
    // Sync type 4 reads as five wires, HD15 polarity 3 as nHnV, SOG 1 as tri-level and DVI
    // polarity 2 as nHpV.
    EXPECT_EQ(f.Run("UOCHAN --synctype 4 --hd15syncpol 3 --hd15sog 1 --dvisyncpol 2", eCMD_UOCARD_UOCHAN), eERR_OK);
    // Deinterlacer 1 reads as field-to-frame, and offsets of -10000 and 10000 and a motion
    // threshold of 0 are all taken.
    EXPECT_EQ(f.Run("UOCHAN --deint 1 --hoffset -10000 --voffset 10000 --motion 0", eCMD_UOCARD_UOCHAN), eERR_OK);
    EXPECT_EQ(f.settings.GetHD15SyncType(), eHD15SyncType_5Wire);
    EXPECT_EQ(f.settings.GetHD15SyncPolarity(), eSyncPolarity_nHnV);
    EXPECT_EQ(f.settings.GetHD15SOGType(), eSOG_trilevel);
    EXPECT_EQ(f.settings.GetDVISyncPolarity(), eSyncPolarity_nHpV);
    EXPECT_EQ(f.settings.GetDeinterlacerType(), eDeinterlacerType_FieldtoFrame);
    EXPECT_EQ(f.settings.GetHClockOffset(), -10000);
    EXPECT_EQ(f.settings.GetVClockOffset(), 10000);
    EXPECT_EQ(f.settings.GetMotionThreshold(), 0);
    EXPECT_EQ(f.Run("UOCHAN --qsettings --norecurse", eCMD_UOCARD_UOCHAN), eERR_OK);
    EXPECT_TRUE(Has(f.sent, "<HD15SOG>1</HD15SOG>")) << f.sent;
}

// "bus" 1 or none: the program source; 0: the preview source; anything else
// is refused and no source changes.
TEST(UOChannel, SRCBus)
{
    struct Case
    {
        const char* line;
        eSysErrors result;
        int pgm;
        int pvw;
    };
    const Case cases[] = {
        {"SRC --srcbucket 5", eERR_OK, 5, 0},
        {"SRC --bus 1 --srcbucket 5", eERR_OK, 5, 0},
        {"SRC --bus 0 --srcbucket 5", eERR_OK, 0, 5},
        {"SRC --bus 2 --srcbucket 5", eERR_CMD_PARAM_ERROR, 0, 0},
        {"SRC --bus -1 --srcbucket 5", eERR_CMD_PARAM_ERROR, 0, 0},
        {"SRC --bus x --srcbucket 5", eERR_CMD_PARAM_ERROR, 0, 0},
    };
    for (const Case& c : cases)
    {
        ChannelFixture f;
        // Both sources are set to bucket 0 first, so any bucket 5 in the results can only come
        // from the line being run.
        f.settings.m_SrcSettings.SetSrcBucket(0);
        f.settings.m_PvwSrcSettings.SetSrcBucket(0);
        EXPECT_EQ(f.Run(c.line, eCMD_FRAME_SRC), c.result) << c.line;
        EXPECT_EQ(f.settings.m_SrcSettings.GetSrcBucket(), c.pgm) << c.line;
        EXPECT_EQ(f.settings.m_PvwSrcSettings.GetSrcBucket(), c.pvw) << c.line;
        ExpectReply(f.sent, c.result, c.line);
    }
}

TEST(UOChannel, CommandRouting)
{
    struct Case
    {
        const char* line;
        INT32 number;
        eSysErrors result;
        Calls calls;
    };
    // AUXME and VFS answer eERR_OK without recording anything in the channel's own log. MECARD and
    // UOCARD are not channel commands and answer eERR_CMD_NOT_FOUND.
    const Case cases[] = {
        {"AUXME --cut", eCMD_FRAME_AUXME, eERR_OK, {}},
        {"VFS --name 1280x720p @60", eCMD_FRAME_VFS, eERR_OK, {}},
        {"MECARD", eCMD_MECARD_MECARD, eERR_CMD_NOT_FOUND, {}},
        {"UOCARD", eCMD_UOCARD_UOCARD, eERR_CMD_NOT_FOUND, {}},
    };
    for (const Case& c : cases)
    {
        ChannelFixture f;
        EXPECT_EQ(f.Run(c.line, c.number), c.result) << c.line;
        EXPECT_EQ(f.cmds.log.calls, c.calls) << c.line;
    }
    ChannelFixture f;
    EXPECT_EQ(f.Run("AUXME --cut", eCMD_FRAME_AUXME), eERR_OK);
    // The Cut lands in the aux mixer's own log, which is kept apart from the channel's log.
    EXPECT_EQ(f.cmds.m_AuxMixer.log.calls, Calls{"Cut"});
    EXPECT_EQ(f.Run("OUTPUT --qsettings", eCMD_FRAME_OUTPUT), eERR_OK);
    EXPECT_TRUE(Has(f.sent, "<Output Num=\"0\">")) << f.sent;
    EXPECT_EQ(f.Run("PIP --qsettings --norecurse", eCMD_UICARD_PIP), eERR_OK);
    EXPECT_TRUE(Has(f.sent, "<PIP Num=\"0\">")) << f.sent;
    // A null command returns eERR_NO_IMPLEMENTOR.
    EXPECT_EQ(UOChannelHandler(0).ProcessCmd(nullptr, &f.cmds, &f.settings, &f.settings, &f.settings, &f.status,
                                             &f.status, &f.status),
              eERR_NO_IMPLEMENTOR);
}

} // namespace
