// The background: defaults, enable groups, XML both ways (program source read
// before preset), a status interface without settings, BG and BGSRC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd/MemoryConsole.h"
#include "mixer/MixerFakes.h"

namespace
{

using Calls = std::vector<std::string>;

// Writes the record into an empty document with the given query type and recursion, then returns
// the document's text.
std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

// The background's own fields at their defaults; arm is on by default, which is written as 1.
const std::string kOwn = "<BG Num=\"0\">\n  <Arm>1</Arm>\n  <PVWBtn>0</PVWBtn>\n  <PGMBtn>0</PGMBtn>\n</BG>\n";

TEST(BGSettings, DefaultsXMLAndEnableGroups)
{
    BGSettings bg;
    EXPECT_EQ(bg.GetArmMode(), Mode_On);
    EXPECT_EQ(ToText(bg, XML_QUERY_SETTINGS, false), kOwn);
    const std::string all = ToText(bg, XML_QUERY_ALL, true);
    EXPECT_NE(all.find("<PSTSrc Num=\"0\">"), std::string::npos);
    // In the recursive output the preset source comes before the program source.
    EXPECT_LT(all.find("<PSTSrc"), all.find("<PGMSrc"));
    EXPECT_EQ(ToText(bg, XML_QUERY_STATUS, true), "");
    BGStatus status;
    // A status record writes nothing and is never set, yet replaying it to an implementor
    // succeeds.
    EXPECT_EQ(ToText(status, XML_QUERY_ALL, true), "");
    EXPECT_FALSE(status.AnythingSet());
    RecordingBG impl;
    EXPECT_EQ(status.CallIF(&impl), eERR_OK);
    EXPECT_EQ(status.CallIF(nullptr), eERR_NO_IMPLEMENTOR);
    // A null second argument to DiffAndCallIF fails the same way as a null implementor.
    EXPECT_EQ(status.DiffAndCallIF(&impl, nullptr), eERR_NO_IMPLEMENTOR);

    // A group marks its button and its whole source, nothing else.
    bg.UnSetAll();
    // The value 3 marks nothing.
    bg.SetEnables(3);
    EXPECT_FALSE(bg.AnythingSet());
    // The preset group marks the preview button and every preset source field, but neither arm nor
    // the program button.
    bg.SetEnables(BGSettings::BG_PST_SRC);
    EXPECT_TRUE(bg.m_iPVWBtnIsSet);
    EXPECT_FALSE(bg.m_ArmModeIsSet);
    EXPECT_FALSE(bg.m_iPGMBtnIsSet);
    EXPECT_TRUE(bg.AnythingSet(BGSettings::BG_PST_SRC));
    EXPECT_FALSE(bg.AnythingSet(BGSettings::BG_PGM_SRC));
    bg.m_PSTSrcSettings.m_XPTInputIsSet = false;
    // UnSetEnables clears the whole group, even after one of its flags was cleared by hand, and
    // enabling the group again sets that flag back.
    bg.UnSetEnables(BGSettings::BG_PST_SRC);
    EXPECT_FALSE(bg.AnythingSet());
    bg.SetEnables(BGSettings::BG_PST_SRC);
    EXPECT_TRUE(bg.m_PSTSrcSettings.m_XPTInputIsSet);

    // Replay: own values, then preset and program sources.
    bg.UnSetAll();
    bg.SetArmMode(Mode_Off);
    bg.m_PGMSrcSettings.SetMatteY(7);
    EXPECT_EQ(bg.CallIF(&impl), eERR_OK);
    // Replay sends the background's own set values first, then each source bracketed by StartChunk
    // and EndChunk, even a source with nothing set; Mode_Off is logged as 0.
    EXPECT_EQ(impl.log.calls, (Calls{"SetArmMode(0)", "pst.StartChunk", "pst.EndChunk", "pgm.StartChunk",
                                     "pgm.SetMatteY(7)", "pgm.EndChunk"}));
}

TEST(BGHandler, ProcessXMLSettings)
{
    // The fields are in reverse order, with Arm 5 and a negative preview button, to show both the
    // handler's own order and its value checks.
    auto doc = Doc("<FME Num=\"0\"><BG Num=\"0\"><PGMBtn>12</PGMBtn><PVWBtn>-3</PVWBtn><Arm>5</Arm>"
                   "<PSTSrc Num=\"0\"><XPTInput>4</XPTInput></PSTSrc><PGMSrc Num=\"0\"><XPTInput>9</XPTInput>"
                   "</PGMSrc></BG></FME>");
    ASSERT_EQ(doc->SelectSection(eFME, 0), eERR_OK);
    RecordingBG impl;
    // Failures are not reported.
    impl.log.results = {{"SetArmMode", eERR_FAILED}, {"pst.SetXPTInput", eERR_FAILED}};
    EXPECT_EQ(BGHandler(1).ProcessXMLSettings(*doc, &impl, &impl), eERR_OK);
    // Arm 5 arrives as 0 and the button -3 passes unchanged; the program source is read before the
    // preset source.
    EXPECT_EQ(impl.log.calls, (Calls{"SetArmMode(0)", "SetPVWLastBtn(-3)", "SetPGMLastBtn(12)", "pgm.SetXPTInput(9)",
                                     "pst.SetXPTInput(4)"}));

    // Into a record.
    BGSettings bg;
    BGStatus status;
    // The same pass can write straight into a settings record instead of a recorder.
    EXPECT_EQ(BGHandler().ProcessXMLSettings(*doc, &bg, &status), eERR_OK);
    EXPECT_EQ(bg.GetArmMode(), Mode_Off);
    EXPECT_EQ(bg.GetPVWLastBtn(), -3);
    EXPECT_EQ(bg.m_PGMSrcSettings.GetXPTInput(), 9);

    // Absent section, no interfaces.
    auto other = Doc("<FME Num=\"0\"/>");
    impl.log.calls.clear();
    // A document with no BG element is not an error and calls nothing.
    EXPECT_EQ(BGHandler().ProcessXMLSettings(*other, &impl, &impl), eERR_OK);
    EXPECT_EQ(BGHandler().ProcessXMLSettings(*doc, nullptr, nullptr), eERR_NO_IMPLEMENTOR);
    EXPECT_TRUE(impl.log.calls.empty());
}

// A status interface whose children answer null, as an implementor that has
// none would: the handler must not go to the sources with it alone.
class BareBGStatus : public BGSetStatusIF, public BGXMLIF
{
public:
    SrcSetStatusIF* GetPSTSrcSetStatusIF() override { return Asked(); }
    SrcSetStatusIF* GetPGMSrcSetStatusIF() override { return Asked(); }
    SrcXMLIF* GetPSTSrcXMLIF() override { return Asked(); }
    SrcXMLIF* GetPGMSrcXMLIF() override { return Asked(); }
    eSysErrors ToXML(FrameDataStorage&, eXMLQueryType, bool) override { return eERR_OK; }
    int asked = 0;

private:
    // Counts every lookup of a child interface; each lookup answers null.
    std::nullptr_t Asked()
    {
        ++asked;
        return nullptr;
    }
};

TEST(BGHandler, StatusInterfaceAloneDoesNotReachTheSources)
{
    auto doc = Doc("<BG Num=\"0\"><Query>3</Query><Recursive>1</Recursive><Arm>0</Arm>"
                   "<PSTSrc Num=\"0\"><XPTInput>4</XPTInput></PSTSrc></BG>");
    BareBGStatus status;
    // Given only the status interface, both settings and queries succeed without a single child
    // lookup.
    EXPECT_EQ(BGHandler().ProcessXMLSettings(*doc, nullptr, &status), eERR_OK);
    auto answer = Doc(nullptr);
    EXPECT_EQ(BGHandler().ProcessXMLQuery(*doc, *answer, nullptr, &status, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(BGHandler().ProcessXMLQuery(*doc, *answer, nullptr, &status, XML_QUERY_ALL), eERR_OK);
    EXPECT_EQ(status.asked, 0);
    // The bare status writes nothing, so both queries leave the answer empty.
    EXPECT_EQ(Text(*answer), "");

    // With both, the query answers the settings and the sources.
    BGSettings bg;
    BGStatus real;
    EXPECT_EQ(BGHandler().ProcessXMLQuery(*doc, *answer, &bg, &real, XML_QUERY_NONE), eERR_OK);
    // Query 3 with recursion answers exactly the recursive ALL text of the settings.
    EXPECT_EQ(Text(*answer), ToText(bg, XML_QUERY_ALL, true));
    auto statusQuery = Doc("<BG Num=\"0\"><Query>1</Query><Recursive>1</Recursive></BG>");
    auto none = Doc(nullptr);
    // Query 1 asks for status only, and the background's status has no fields, so nothing is
    // written.
    EXPECT_EQ(BGHandler().ProcessXMLQuery(*statusQuery, *none, &bg, &real, XML_QUERY_NONE), eERR_OK);
    EXPECT_EQ(Text(*none), "");
}

TEST(BGHandler, BGAndBGSRC)
{
    struct Case
    {
        INT32 number;
        const char* line;
        eSysErrors result;
        Calls calls;
        std::string sent;
    };
    // BGSRC bus 1 reaches the program source and bus 0 the preset source; bus 2, a missing bus, or
    // another command is answered with -9000.
    const Case cases[] = {
        // BG leaves its -8999 to the command framework.
        {eCMD_MECARD_BG, "BG --arm 1", eERR_CMD_PARAM_ERROR, {}, ""},
        {eCMD_MECARD_BG, "BG --qsettings --norecurse", eERR_OK, {}, "BG -e +0000" + kOwn},
        {eCMD_MECARD_BGSRC, "BGSRC --bus 1 -x 3", eERR_OK, {"pgm.SetXPTInput(3)"}, "BGSRC -e +0000"},
        {eCMD_MECARD_BGSRC, "BGSRC --bus 0 -x 3", eERR_OK, {"pst.SetXPTInput(3)"}, "BGSRC -e +0000"},
        {eCMD_MECARD_BGSRC, "BGSRC --bus 2 -x 3", eERR_CMD_NOT_FOUND, {}, "BGSRC -e -9000"},
        {eCMD_MECARD_BGSRC, "BGSRC -x 3", eERR_CMD_NOT_FOUND, {}, "BGSRC -e -9000"},
        {eCMD_MECARD_KEY, "KEY --bus 0", eERR_CMD_NOT_FOUND, {}, "KEY -e -9000"},
    };
    for (const Case& c : cases)
    {
        BGSettings settings;
        BGStatus status;
        RecordingBG impl;
        MemoryConsole console;
        // The command number comes from the case, so one loop exercises BG, BGSRC and a command
        // this handler does not take.
        CmdLine line(c.line, c.number, console.ui.get());
        EXPECT_EQ(BGHandler().ProcessCmd(line.cmd.get(), &impl, &impl, &impl, &settings, &impl, &impl, &status),
                  c.result)
            << c.line;
        EXPECT_EQ(impl.log.calls, c.calls) << c.line;
        EXPECT_EQ(console.Take(), c.sent) << c.line;
    }
}

} // namespace
