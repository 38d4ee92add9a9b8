// The keyer: defaults and groups, the buttons' values, copies, XML both ways
// and its commands, the old-key migration, KEY, KEYC, KEYL, KEYSRC and the
// chroma cursor's bounds.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "mixer/MixerFakes.h"

namespace
{

using Calls = std::vector<std::string>;

// Without recursion the alpha and fill source records are left out.
std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse = false)
{
    return XMLText(rec, type, recurse);
}

// The key's settings after Init, in write order; the chroma fields follow them.
const std::string kKeyValues =
    "  <Clip>50.000000</Clip>\n  <Gain>1.000000</Gain>\n  <Opacity>100.000000</Opacity>\n  <Type>0</Type>\n"
    "  <FillType>0</FillType>\n  <MatteY>1</MatteY>\n  <MatteCr>1</MatteCr>\n  <MatteCb>1</MatteCb>\n"
    "  <PSTMode>0</PSTMode>\n  <PGMMode>0</PGMMode>\n  <PIPMode>0</PIPMode>\n  <DVEMode>1</DVEMode>\n";
const std::string kChromaValues =
    "  <ChrMode>0</ChrMode>\n  <Hue>0</Hue>\n  <ChrRamp>90</ChrRamp>\n  <ChrClip>10</ChrClip>\n"
    "  <ChrOpacity>100.000000</ChrOpacity>\n  <SatClip>5.000000</SatClip>\n  <SatGain>5</SatGain>\n"
    "  <SpillSupp>0.000000</SpillSupp>\n  <ShadowSupp>0.000000</ShadowSupp>\n  <HilightSupp>0.000000</HilightSupp>\n"
    "  <Luma>37.500000</Luma>\n  <Sat>100.000000</Sat>\n";

TEST(KeySettings, InitButtonsGroupsAndCopy)
{
    // The constructor sets nothing; Init all but the buttons.
    KeySettings key;
    EXPECT_FALSE(key.AnythingSet(KeySettings::KEY_SRC_SETTINGS));
    key.Init(1);
    // Init(1) gives the record number 1; the buttons are not among the fields written.
    EXPECT_EQ(ToText(key, XML_QUERY_SETTINGS), "<Key Num=\"1\">\n" + kKeyValues + kChromaValues + "</Key>\n");
    EXPECT_EQ(ToText(key, XML_QUERY_STATUS), "");

    // SetAll on a record never given buttons writes them as 0, not as
    // whatever the memory held.
    KeySettings bare;
    // Before anything is set the buttons read 0 and their flags are clear.
    EXPECT_EQ(bare.GetAlphaLastBtn(), 0);
    EXPECT_EQ(bare.GetFillLastBtn(), 0);
    EXPECT_FALSE(bare.m_iAlphaBtnIsSet);
    EXPECT_FALSE(bare.m_iFillBtnIsSet);
    bare.SetAll();
    const std::string all = ToText(bare, XML_QUERY_SETTINGS);
    // Both buttons are written one after the other, each as 0.
    EXPECT_NE(all.find("<AlphaBtn>0</AlphaBtn>\n  <FillBtn>0</FillBtn>"), std::string::npos) << all;

    // Groups: the two modes, and the rest; never the sources.
    key.UnSetAll();
    EXPECT_FALSE(key.AnythingSet());
    key.SetEnables(KeySettings::KEY_EFFECT);
    // Even recursive, KEY_EFFECT writes only the two modes and no source record.
    EXPECT_EQ(ToText(key, XML_QUERY_SETTINGS, true),
              "<Key Num=\"1\">\n  <PSTMode>0</PSTMode>\n  <PGMMode>0</PGMMode>\n</Key>\n");
    EXPECT_FALSE(key.AnythingSet(KeySettings::KEY_SRC_SETTINGS));
    key.SetEnables(KeySettings::KEY_SRC_SETTINGS);
    key.UnSetEnables(KeySettings::KEY_EFFECT);
    // After these three calls PGMMode is unset, the fill button flag is set, the alpha source is
    // untouched and AnythingSet(2) is still false.
    key.SetEnables(2);
    EXPECT_FALSE(key.m_PGMModeIsSet);
    EXPECT_TRUE(key.m_iFillBtnIsSet);
    EXPECT_FALSE(key.m_AlphaSrcSettings.AnythingSet());
    EXPECT_FALSE(key.AnythingSet(2));

    // A copy keeps its own number.
    KeySettings one;
    one.Init(1);
    one.SetClip(12.5f);
    KeySettings zero;
    zero.Init(0);
    // The copy takes the clip value while keeping its own number, so its XML still opens as Key 0.
    EXPECT_EQ(zero.SetKeySettings(&one), eERR_OK);
    EXPECT_EQ(zero.m_num, 0);
    EXPECT_EQ(zero.GetClip(), 12.5f);
    EXPECT_EQ(ToText(zero, XML_QUERY_SETTINGS).rfind("<Key Num=\"0\">", 0), 0u);
    // A null source is refused and leaves the values as they were.
    EXPECT_EQ(zero.SetKeySettings(nullptr), eERR_POINTER_INVALID);
    EXPECT_EQ(zero.GetClip(), 12.5f);
}

TEST(KeySettings, Replay)
{
    KeySettings key;
    key.Init(0);
    key.UnSetAll();
    key.SetPGMMode(1);
    key.SetLuma(20.0f);
    key.m_AlphaSrcSettings.SetSrcBucket(4);
    RecordingKey impl;
    impl.log.results = {{"alpha.SetSrcBucket", eERR_OUT_OF_RANGE}, {"SetLuma", eERR_FAILED}};
    // The whole key is wrapped in StartChunk and EndChunk, each source gets its own chunk even
    // when empty, and every call runs; the alpha source's OUT_OF_RANGE is the answer, not
    // SetLuma's FAILED.
    EXPECT_EQ(key.CallIF(&impl), eERR_OUT_OF_RANGE);
    EXPECT_EQ(impl.log.calls, (Calls{"StartChunk", "SetPGMMode(1)", "SetLuma(20)", "alpha.StartChunk",
                                     "alpha.SetSrcBucket(4)", "alpha.EndChunk", "fill.StartChunk", "fill.EndChunk",
                                     "EndChunk"}));

    // Only what differs, and no chunk of the key's own.
    impl.log.calls.clear();
    // Luma is made to differ; PGMMode already matches the fake after the replay, so only SetLuma
    // is called, and the source chunks appear without the key's own.
    impl.values.SetLuma(1.0f);
    impl.log.results = {};
    EXPECT_EQ(key.DiffAndCallIF(&impl, &impl), eERR_OK);
    EXPECT_EQ(impl.log.calls,
              (Calls{"SetLuma(20)", "alpha.StartChunk", "alpha.EndChunk", "fill.StartChunk", "fill.EndChunk"}));
    EXPECT_EQ(key.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(key.DiffAndCallIF(&impl, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(KeyStatus, InitAndReplay)
{
    KeyStatus status;
    status.Init(1);
    // Init sets every status field: the three chroma values at 32768 and the cursor at 960 by 540.
    EXPECT_EQ(ToText(status, XML_QUERY_STATUS),
              "<Key Num=\"1\">\n  <AutoTransIP>0</AutoTransIP>\n  <IgnoreME>0</IgnoreME>\n"
              "  <AutoHueMode>0</AutoHueMode>\n  <ChromaY>32768</ChromaY>\n  <ChromaCr>32768</ChromaCr>\n"
              "  <ChromaCb>32768</ChromaCb>\n  <CursorX>960</CursorX>\n  <CursorY>540</CursorY>\n</Key>\n");
    EXPECT_EQ(ToText(status, XML_QUERY_SETTINGS), "");
    EXPECT_TRUE(status.AnythingSet());
    status.UnSetAll();
    EXPECT_FALSE(status.AnythingSet());
    status.SetCursorY(7);
    status.SetAutoTransInProgress(1);

    RecordingKey impl;
    impl.log.results = {{"SetCursorY", eERR_FAILED}};
    // The calls follow the record's order, not the order the fields were set in, and SetCursorY's
    // failure comes back.
    EXPECT_EQ(status.CallIF(&impl), eERR_FAILED);
    EXPECT_EQ(impl.log.calls, (Calls{"SetAutoTransInProgress(1)", "SetCursorY(7)"}));
    impl.log.calls.clear();
    // Only AutoTransInProgress now differs from the fake, so it alone is replayed.
    impl.status.SetAutoTransInProgress(0);
    impl.log.results = {};
    EXPECT_EQ(status.DiffAndCallIF(&impl, &impl), eERR_OK);
    EXPECT_EQ(impl.log.calls, Calls{"SetAutoTransInProgress(1)"});
    EXPECT_EQ(status.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(KeyHandler, ProcessXMLSettings)
{
    // The calls follow the handler's own order: the settings, then the status fields CursorX and
    // AutoHueMode, then the alpha source. Type 2, DVEMode 4 and AutoHueMode 5 arrive as 0;
    // FillType 3, AlphaBtn -7 and ChrMode 1 pass as given.
    auto doc = Doc("<FME Num=\"0\"><Key Num=\"1\"><Sat>3</Sat><Type>2</Type><FillType>3</FillType>"
                   "<DVEMode>4</DVEMode><ChrMode>1</ChrMode><AlphaBtn>-7</AlphaBtn><CursorX>12</CursorX>"
                   "<AutoHueMode>5</AutoHueMode><AlphaSrc Num=\"0\"><Bkt>3</Bkt></AlphaSrc>"
                   "</Key></FME>");
    ASSERT_EQ(doc->SelectSection(eFME, 0), eERR_OK);
    RecordingKey impl;
    // Other setters' failures are not looked at.
    impl.log.results = {{"SetFillType", eERR_FAILED}, {"SetCursorX", eERR_FAILED}};
    EXPECT_EQ(KeyHandler(0, 1).ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
    EXPECT_EQ(impl.log.calls, (Calls{"SetType(0)", "SetFillType(3)", "SetDVEMode(0)", "SetAlphaLastBtn(-7)",
                                     "SetChromaKeyMode(1)", "SetSaturation(3)", "SetAutoHueMode(0)",
                                     "SetCursorX(12)", "alpha.SetSrcBucket(3)"}));
    struct Case
    {
        std::map<std::string, eSysErrors> results;
        eSysErrors result;
    };
    // Only the DVEMode and ChromaKeyMode results reach the answer; with both failing, FAILED wins;
    // the alpha source's and SetType's failures are dropped.
    const Case cases[] = {
        {{{"SetDVEMode", eERR_OUT_OF_RANGE}}, eERR_OUT_OF_RANGE},
        {{{"SetChromaKeyMode", eERR_FAILED}}, eERR_FAILED},
        {{{"SetDVEMode", eERR_OUT_OF_RANGE}, {"SetChromaKeyMode", eERR_FAILED}}, eERR_FAILED},
        {{{"alpha.SetSrcBucket", eERR_FAILED}, {"SetType", eERR_FAILED}}, eERR_OK},
    };
    for (const Case& c : cases)
    {
        RecordingKey key;
        key.log.results = c.results;
        EXPECT_EQ(KeyHandler(0, 1).ProcessXMLSettings(*doc, &key, nullptr), c.result);
    }
    // Another key's section, or none, is no error.
    EXPECT_EQ(KeyHandler(0, 0).ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
    EXPECT_EQ(KeyHandler(0, 1).ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
}

TEST(KeyHandler, XMLCommandsQueriesAndOldKeys)
{
    // The commands run in the handler's fixed order, not the document's, and the calls after the
    // failing Cut still run while its failure is returned.
    auto doc = Doc("<Key Num=\"0\"><CursorYCmd>9</CursorYCmd><CursorXCmd>8</CursorXCmd><ReadColor/>"
                   "<AutoHueCmd>1</AutoHueCmd><Cut/><AutoTrans/></Key>");
    RecordingKey impl;
    impl.log.results = {{"Cut", eERR_FAILED}};
    EXPECT_EQ(KeyHandler().ProcessXMLCommand(*doc, &impl), eERR_FAILED);
    EXPECT_EQ(impl.log.calls, (Calls{"AutoTrans", "Cut", "SetAutoHueModeCmd(1)", "ReadColor", "SetCursorXLocation(8)",
                                     "SetCursorYLocation(9)"}));
    EXPECT_EQ(KeyHandler().ProcessXMLCommand(*doc, nullptr), eERR_NO_IMPLEMENTOR);

    // A status query; an empty "Key" is dropped.
    KeySettings settings;
    settings.Init(0);
    KeyStatus status;
    // Query 1 with recursion asks for status only.
    auto request = Doc("<FME Num=\"0\"><Key Num=\"0\"><Query>1</Query><Recursive>1</Recursive></Key></FME>");
    ASSERT_EQ(request->SelectSection(eFME, 0), eERR_OK);
    auto empty = Doc(nullptr);
    // A default-built status has nothing set, so no Key element is written at all.
    EXPECT_EQ(KeyHandler().ProcessXMLQuery(*request, *empty, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*empty), "");
    // Setting one field makes the Key element appear with just that field.
    status.SetCursorX(3);
    auto answer = Doc(nullptr);
    EXPECT_EQ(KeyHandler().ProcessXMLQuery(*request, *answer, &settings, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*answer), "<Key Num=\"0\">\n  <CursorX>3</CursorX>\n</Key>\n");
    EXPECT_EQ(KeyHandler().ProcessXMLQuery(*request, *answer, nullptr, nullptr, XML_QUERY_ALL), eERR_NO_IMPLEMENTOR);

    // A key stored before chroma keying loads with it off.
    auto old = Doc("<FME Num=\"0\"><Key Num=\"1\"><Type>1</Type><ChrMode>1</ChrMode></Key>"
                   "<Key Num=\"0\"><ChrMode>1</ChrMode></Key></FME>");
    ASSERT_EQ(old->SelectSection(eFME, 0), eERR_OK);
    EXPECT_EQ(HandleSpecialKeyTypeSettings(*old, 1), eERR_OK);
    EXPECT_EQ(HandleSpecialKeyTypeSettings(*old, 0), eERR_OK);
    EXPECT_LT(HandleSpecialKeyTypeSettings(*old, 2), 0);
    EXPECT_EQ(Text(*old), "<FME Num=\"0\">\n  <Key Num=\"1\">\n    <Type>1</Type>\n    <ChrMode>0</ChrMode>\n"
                          "  </Key>\n  <Key Num=\"0\">\n    <ChrMode>1</ChrMode>\n  </Key>\n</FME>\n");
}

// Both records are initialised so that -? and --qsettings replies are written from the defaults.
void RunKey(const CmdCase& c)
{
    KeySettings settings;
    settings.Init(0);
    KeyStatus status;
    status.Init(0);
    RunCmdCase<RecordingKey>(KeyHandler(), settings, status, c);
}

TEST(KeyHandler, KEYAndKEYL)
{
    // A bare KEY answers OK; KEY -f 2 is skipped without error; the calls follow the handler's
    // order; a bare KEYL fails; KEYL -c 200 is dropped; after SetOpacity's out-of-range no gain or
    // clip call follows, though DSKL makes both when nothing fails; --fill wins over --alpha;
    // KEYSRC without either is not found.
    const CmdCase cases[] = {
        {"KEY -?", eCMD_MECARD_KEY, eERR_OK, {}, "KEY -e +0000KEY -t 0 -f 0 -g 0 -s 0\n -e 0\n"},
        {"KEY -f 2", eCMD_MECARD_KEY, eERR_OK, {}, "KEY -e +0000"},
        {"KEY", eCMD_MECARD_KEY, eERR_OK, {}, "KEY -e +0000"},
        {"KEY --pip 1 --dve 0 -s 1 -g 1 -f 1 -t 1", eCMD_MECARD_KEY, eERR_OK,
         {"SetType(1)", "SetFillType(1)", "SetPGMMode(1)", "SetPSTMode(1)", "SetDVEMode(0)", "SetPIPMode(1)"},
         "KEY -e +0000"},
        // A failure stays the answer; later options still run.
        {"KEY -t 1 -g 1", eCMD_MECARD_KEY, eERR_FAILED, {"SetType(1)", "SetPGMMode(1)"}, "KEY -e -9999",
         {{"SetType", eERR_FAILED}}},
        {"KEYL", eCMD_MECARD_KEYL, eERR_FAILED, {}, "KEYL -e -9999"},
        {"KEYL -o 50 -c 200", eCMD_MECARD_KEYL, eERR_OK, {"SetOpacity(50)"}, "KEYL -e +0000"},
        {"KEYL -o 50 -g 2 -c 3", eCMD_MECARD_KEYL, eERR_OUT_OF_RANGE, {"SetOpacity(50)"}, "KEYL -e -9994",
         {{"SetOpacity", eERR_OUT_OF_RANGE}}},
        {"DSKL -g 2 -c 3", eCMD_MECARD_DSKL, eERR_OK, {"SetGain(2)", "SetClip(3)"}, "DSKL -e +0000"},
        {"KEYL -?", eCMD_MECARD_KEYL, eERR_OK, {}, "KEYL -e +0000KEYL -o 100.00 -g  1.00 -c 50.00\n"},
        {"KEYSRC --fill --alpha -x 3", eCMD_MECARD_KEYSRC, eERR_OK, {"fill.SetXPTInput(3)"}, "KEYSRC -e +0000"},
        {"KEYSRC --alpha -x 4", eCMD_MECARD_KEYSRC, eERR_OK, {"alpha.SetXPTInput(4)"}, "KEYSRC -e +0000"},
        {"KEYSRC -x 4", eCMD_MECARD_KEYSRC, eERR_CMD_NOT_FOUND, {}, "KEYSRC -e -9000"},
        {"KEYZ", eCMD_MECARD_KEYZ, eERR_CMD_NOT_FOUND, {}, "KEYZ -e -9000"},
    };
    for (const CmdCase& c : cases)
        RunKey(c);

    // Any interface missing: no reply, nothing applied.
    KeySettings settings;
    RecordingKey impl;
    MemoryConsole console;
    CmdLine line("KEY -t 1", eCMD_MECARD_KEY, console.ui.get());
    // One null interface slot is enough to refuse the line.
    EXPECT_EQ(KeyHandler().ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, nullptr, &settings),
              eERR_NO_IMPLEMENTOR);
    EXPECT_EQ(console.Take(), "");
    EXPECT_TRUE(impl.log.calls.empty());
}

TEST(KeyHandler, KEYC)
{
    // A frame model is in place so the cursor options have bounds to be checked against.
    FakeFrameModel frame;
    // Hue 400, satgain 0 and 2, automode 2 and luma 100.5 are dropped silently; DSKC keeps the
    // same order; cursorX 1921 is past the bound while cursorY 1080 is kept; after SetHue fails
    // SetLuma still runs; --qsettings --norecurse skips --hue and answers without the sources.
    const CmdCase cases[] = {
        {"KEYC --hue 400 --ramp 90 --satgain 0", eCMD_MECARD_KEYC, eERR_OK, {"SetChromaRamp(90)"}, "KEYC -e +0000"},
        {"KEYC", eCMD_MECARD_KEYC, eERR_OK, {}, "KEYC -e +0000"},
        // Each in its order, whatever the line's.
        {"DSKC --satclip 2 --opacity 3 --clip 180 --ramp 0 --luma 5 --hue 360 --mode 1", eCMD_MECARD_DSKC, eERR_OK,
         {"SetChromaKeyMode(1)", "SetHue(360)", "SetLuma(5)", "SetChromaRamp(0)", "SetChromaClip(180)",
          "SetChromaOpacity(3)", "SetSatClip(2)"},
         "DSKC -e +0000"},
        {"KEYC --satgain 3 --satclip 4", eCMD_MECARD_KEYC, eERR_OK, {"SetSatClip(4)", "SetSatGain(3)"},
         "KEYC -e +0000"},
        {"KEYC --readcolor --cursorY 1080 --cursorX 1921 --automode 1 --hilight 100 --shadow 0.5 --spill 1",
         eCMD_MECARD_KEYC, eERR_OK,
         {"SetSpillSuppression(1)", "SetShadowSuppression(0.5)", "SetHighlightSuppression(100)",
          "SetAutoHueModeCmd(1)", "SetCursorYLocation(1080)", "ReadColor"},
         "KEYC -e +0000"},
        {"KEYC --satgain 100 --automode 2 --luma 100.5", eCMD_MECARD_KEYC, eERR_OK, {"SetSatGain(100)"},
         "KEYC -e +0000"},
        {"KEYC --hue 10 --luma 3", eCMD_MECARD_KEYC, eERR_FAILED, {"SetHue(10)", "SetLuma(3)"}, "KEYC -e -9999",
         {{"SetHue", eERR_FAILED}}},
        {"KEYC --qsettings --norecurse --hue 3", eCMD_MECARD_KEYC, eERR_OK, {},
         "KEYC -e +0000<Key Num=\"0\">\n" + kKeyValues + kChromaValues + "</Key>\n"},
    };
    for (const CmdCase& c : cases)
        RunKey(c);
}

// What GetCursorMinMax answers, and what the cursor options then accept.
TEST(KeyHandler, CursorBounds)
{
    // card and channel pick the output window the fake fills; h, v, hsize and vsize place it, and
    // the last four are the bounds expected back.
    struct Case
    {
        const char* what;
        Mode dve;
        XPTInput alpha;
        UINT8 card, channel; // the window the fake fills
        INT32 h, v;
        UINT32 hsize, vsize;
        int hmin, hmax, vmin, vmax;
    };
    // The bounds are the window's span, for example 100 plus 640 gives 740 and 50 plus 360 gives
    // 410; IN4 and IN6 pick channel 0 and 1, slot 9 and 10 card 0 and 1; DVE off or another input
    // gives the whole picture; -500 plus 360 leaves both vertical ends at 0, and 65000 plus a huge
    // width stops at 65535.
    const Case cases[] = {
        {"slot 9 channel 0", Mode_On, XPTInput_SLOT9_IN4, 0, 0, 100, 50, 640, 360, 100, 740, 50, 410},
        {"slot 9 channel 1", Mode_On, XPTInput_SLOT9_IN6, 0, 1, 1, 2, 3, 4, 1, 4, 2, 6},
        {"slot 10 channel 0", Mode_On, XPTInput_SLOT10_IN4, 1, 0, 5, 6, 7, 8, 5, 12, 6, 14},
        {"slot 10 channel 1", Mode_On, XPTInput_SLOT10_IN6, 1, 1, 9, 9, 1, 1, 9, 10, 9, 10},
        {"DVE off", Mode_Off, XPTInput_SLOT9_IN4, 0, 0, 100, 50, 640, 360, 0, 1920, 0, 1080},
        {"another input", Mode_On, XPTInput_SLOT9_IN5, 0, 0, 100, 50, 640, 360, 0, 1920, 0, 1080},
        {"left of and above the picture", Mode_On, XPTInput_SLOT9_IN4, 0, 0, -100, -500, 640, 360, 0, 540, 0, 0},
        {"past the cursor's range", Mode_On, XPTInput_SLOT9_IN4, 0, 0, 65000, -70000, 4000000000u, 10, 65000, 65535,
         0, 0},
    };
    for (const Case& c : cases)
    {
        FakeFrameModel frame;
        RectSettings& owin = frame.owin[c.card][c.channel];
        owin.SetHPos(c.h);
        owin.SetVPos(c.v);
        owin.SetHSize(c.hsize);
        owin.SetVSize(c.vsize);
        RecordingKey key;
        key.values.SetDVEMode(c.dve);
        key.m_AlphaSrc.values.SetXPTInput(c.alpha);
        // Each bound starts at -1 so that a missed write shows.
        int hmin = -1, hmax = -1, vmin = -1, vmax = -1;
        EXPECT_EQ(GetCursorMinMax(&key, hmin, hmax, vmin, vmax), eERR_OK) << c.what;
        EXPECT_EQ(hmin, c.hmin) << c.what;
        EXPECT_EQ(hmax, c.hmax) << c.what;
        EXPECT_EQ(vmin, c.vmin) << c.what;
        EXPECT_EQ(vmax, c.vmax) << c.what;
    }

    // The cursor options take the bounds, both ends included.
    {
        FakeFrameModel frame;
        RectSettings& owin = frame.owin[0][0];
        owin.SetHPos(100);
        owin.SetVPos(50);
        owin.SetHSize(640);
        owin.SetVSize(360);
        struct Line
        {
            const char* text;
            Calls calls;
        };
        // Both ends are accepted, so 100 and 410 pass, while 99, 411 and 49 just fall outside and
        // are dropped with the answer still OK.
        const Line lines[] = {
            {"KEYC --cursorX 100 --cursorY 410", {"SetCursorXLocation(100)", "SetCursorYLocation(410)"}},
            {"KEYC --cursorX 99 --cursorY 411", {}},
            {"KEYC --cursorX 740 --cursorY 49", {"SetCursorXLocation(740)"}},
        };
        for (const Line& l : lines)
        {
            KeySettings settings;
            KeyStatus status;
            RecordingKey key;
            key.values.SetDVEMode(Mode_On);
            key.m_AlphaSrc.values.SetXPTInput(XPTInput_SLOT9_IN4);
            MemoryConsole console;
            CmdLine line(l.text, eCMD_MECARD_KEYC, console.ui.get());
            EXPECT_EQ(KeyHandler().ProcessCmd(line.cmd.get(), &key, &key, &key, &settings, &key, &key, &status),
                      eERR_OK)
                << l.text;
            EXPECT_EQ(key.log.calls, l.calls) << l.text;
        }
    }

    // No frame model, or none of its format: nothing written, nothing moved.
    RecordingKey key;
    int hmin = -1, hmax = -1, vmin = -1, vmax = -1;
    // With no frame model alive, or no key, the call fails and the -1 bounds stay untouched.
    EXPECT_EQ(GetCursorMinMax(&key, hmin, hmax, vmin, vmax), eERR_POINTER_INVALID);
    EXPECT_EQ(GetCursorMinMax(nullptr, hmin, hmax, vmin, vmax), eERR_POINTER_INVALID);
    EXPECT_EQ(hmin + hmax + vmin + vmax, -4);
    {
        FakeFrameModel frame;
        // A frame model without a format fails the same way, even with DVE off, which would
        // otherwise give the whole picture.
        frame.hasFormat = false;
        key.values.SetDVEMode(Mode_Off);
        EXPECT_EQ(GetCursorMinMax(&key, hmin, hmax, vmin, vmax), eERR_POINTER_INVALID);
        EXPECT_EQ(hmin + hmax + vmin + vmax, -4);
    }
    // Here no frame model exists: --cursorX fails the line while SetHue still runs, and
    // --readcolor needs no bounds, so that line answers OK.
    const CmdCase noFrame[] = {
        {"KEYC --cursorX 0 --hue 5", eCMD_MECARD_KEYC, eERR_POINTER_INVALID, {"SetHue(5)"}, "KEYC -e -9989"},
        {"KEYC --hue 5 --readcolor", eCMD_MECARD_KEYC, eERR_OK, {"SetHue(5)", "ReadColor"}, "KEYC -e +0000"},
    };
    for (const CmdCase& c : noFrame)
        RunKey(c);
}

} // namespace
