// The universal inputs' "INC_" settings and windows and their "INT_"
// timing edits.
#include <QVariant>

#include <string>
#include <vector>

#include "MirrorPropertyTest.h"
#include "root/FrameSettings.h"
#include "video/VideoFormatSettings.h"

namespace
{
using Values = std::vector<std::string>;

// Universal input card 0 (slot 2), channel 0, DVI connector.
constexpr const char* kDVI = "2 2 1 3";

// Fixture for universal input writes. It reads what went over the fast link and can preset the DVI
// input's format in the mirror.
class UniversalInputPropertyTest : public MirrorModelPropertyTest
{
protected:
    // All values of the new documents on the fast link, in the order they arrived. An empty result
    // means nothing went over that link.
    std::vector<std::string> FastValues()
    {
        std::vector<std::string> all;
        for (const std::string& doc : NewDocs(LoopbackFrame::kFast))
            for (const std::string& value : ValuesOf(doc))
                all.push_back(value);
        return all;
    }
    // Sets card 0, channel 0's DVI input to a named format in the mirror, so a timing edit starts
    // from known values.
    static void SetDVIFormat(const char* szName)
    {
        eSysErrors eErr = eERR_OK;
        const VideoFormatSettings format(szName, &eErr);
        // A failed ASSERT here returns only from this helper. The calling test goes on.
        ASSERT_GE(eErr, 0);
        EditMirror([&](FrameSettings& s) {
            s.m_UICardSettings[0].m_UIChannelSettings[0].m_DVIInputSettings.m_UniversalInputSettings
                .m_VideoFormatSettings = format;
        });
    }
};

// Builds n comma-separated fields 1 to n, adding ".5" from the 13th field on, except the 17th.
// Window(3) is "1,2,3". Window(18) ends "12,13.5,14.5,15.5,16.5,17,18.5".
std::string Window(int iCount)
{
    std::string text;
    for (int i = 0; i < iCount; ++i)
        text += (i ? "," : "") + std::to_string(i + 1) + (i >= 12 && i != 16 ? ".5" : "");
    return text;
}
} // namespace

TEST_F(UniversalInputPropertyTest, CardSettingsReachTheirInputsSection)
{
    // The device is four numbers. "2 2 1 3" reaches UICard0/UIChannel0/DVIConn0, and "2 3 2 1"
    // reaches UICard1/UIChannel1/SDIConn0. The rows that send nothing are an unknown format name,
    // connector 4, a "3 11 1 3" device, an unknown name, and a three-field NIC window.
    ExpectSends({
        {kDVI, "INC_Format", QVariant(QString("no such format")), {}},
        {"2 2 1 4", "INC_Sharpness", 3, {}},
        {"2 2 1 3", "INC_Sharpness", 3, {"CmdType=2", "UICard0/UIChannel0/DVIConn0/UniversalInput0/Sharp=3"}},
        {"2 3 2 1", "INC_DeInterlace", 1, {"CmdType=2", "UICard1/UIChannel1/SDIConn0/UniversalInput0/DIntclr=1"}},
        {kDVI, "INC_AutoAcq", 1, {"CmdType=2", "UICard0/UIChannel0/DVIConn0/UniversalInput0/AutoAcq=1"}},
        {kDVI, "INC_PulldownComp", 1, {"CmdType=2", "UICard0/UIChannel0/DVIConn0/UniversalInput0/PullDown=1"}},
        {kDVI, "INC_MotionThreshold", 7, {"CmdType=2", "UICard0/UIChannel0/DVIConn0/UniversalInput0/Motion=7"}},
        {kDVI, "INC_FLicker", 2, {"CmdType=2", "UICard0/UIChannel0/DVIConn0/UniversalInput0/Flick=2"}},
        {"3 11 1 3", "INC_ErrorReporting", 1, {}},
        {kDVI, "INC_Unknown", 1, {}},
        {kDVI, "INC_NIC_Window", QVariant(QString("10,20,300")), {}},
    });
    // The last device number 2 selects the HD15 connector.
    Write("2 2 1 2", "INC_SamplingPhase", 9);
    Values sent = SentValues();
    EXPECT_TRUE(Holds(sent, "UICard0/UIChannel0/HD15Conn0/SamplePhs=9")) << ::testing::PrintToString(sent);
    Write("2 2 1 2", "INC_One2OneSampling", 1);
    sent = SentValues();
    EXPECT_TRUE(Holds(sent, "UICard0/UIChannel0/HD15Conn0/SampleMode=1")) << ::testing::PrintToString(sent);
    Write(kDVI, "INC_EDIDFormat", QVariant(QString("1024x768 @59.94")));
    sent = SentValues();
    EXPECT_TRUE(Holds(sent, "UICard0/UIChannel0/DVIConn0/Name=1024x768 @59.94")) << ::testing::PrintToString(sent);
    Write(kDVI, "INC_Format", QVariant(QString("1024x768 @59.94")));
    sent = SentValues();
    // The format's name goes out exactly once, inside the input's VideoFormat0 section.
    EXPECT_EQ(CountStarting(sent, "UICard0/UIChannel0/DVIConn0/UniversalInput0/VideoFormat0/Name=1024x768"), 1)
        << ::testing::PrintToString(sent);
    Write("1 1 1 1", "INC_ErrorReporting", 1);
    sent = SentValues();
    EXPECT_EQ(CountStarting(sent, "NICard0"), 1) << ::testing::PrintToString(sent);
    // Device "1 1 1 1" reaches NICard0, and the error-reporting value is its last value.
    EXPECT_TRUE(sent.back().ends_with("ErrRprt=1")) << ::testing::PrintToString(sent);
    ExpectWriteOver();
}

TEST_F(UniversalInputPropertyTest, WindowListsNeedAllTheirFields)
{
    // Four window fields give five values on the main link: CmdType, then the fields in the order
    // written.
    Write("1 1 1 1", "INC_NIC_Window", QVariant(QString("10,20,300,200")));
    const Values sent = SentValues();
    EXPECT_EQ(sent.size(), 5u) << ::testing::PrintToString(sent);
    EXPECT_TRUE(FastValues().empty());
    EXPECT_TRUE(sent.size() >= 5 && sent[1].ends_with("=10") && sent[2].ends_with("=20") &&
                sent[3].ends_with("=300") && sent[4].ends_with("=200"))
        << ::testing::PrintToString(sent);

    // Eleven fields are too few, so nothing goes out.
    Write(kDVI, "INC_UIC_Window", QVariant(QString::fromStdString(Window(11))));
    EXPECT_TRUE(FastValues().empty());
    // Eighteen fields go over the fast link. Field 1 becomes the outer window's HPos, field 5 the
    // inner window's HPos, and field 17 the PIP aspect ratio.
    Write(kDVI, "INC_UIC_Window", QVariant(QString::fromStdString(Window(18))));
    const Values fast = FastValues();
    EXPECT_TRUE(SentValues().empty()) << "the window goes over the fast link";
    EXPECT_TRUE(Holds(fast, "UICard0/UIChannel0/DVIConn0/UniversalInput0/PIP0/OWIN0/HPos=1")) << ::testing::PrintToString(fast);
    EXPECT_TRUE(Holds(fast, "UICard0/UIChannel0/DVIConn0/UniversalInput0/PIP0/IWIN0/HPos=5")) << ::testing::PrintToString(fast);
    EXPECT_TRUE(Holds(fast, "UICard0/UIChannel0/DVIConn0/UniversalInput0/PIP0/PipAR=17")) << ::testing::PrintToString(fast);
    ExpectWriteOver();
}

TEST_F(UniversalInputPropertyTest, ATimingEditSendsTheWholeRecomputedFormatOfThatConnector)
{
    // The edit is applied to this known format, and the whole recomputed format is sent.
    SetDVIFormat("1024x768 @59.94");
    Write(kDVI, "INT_InputHActive", 1000);
    const Values sent = SentValues();
    EXPECT_TRUE(Holds(sent, "UICard0/UIChannel0/DVIConn0/UniversalInput0/VideoFormat0/HActive=1000"))
        << ::testing::PrintToString(sent);
    EXPECT_GT(CountStarting(sent, "UICard0/UIChannel0/DVIConn0/UniversalInput0/VideoFormat0/"), 5)
        << "the whole format: " << ::testing::PrintToString(sent);
    // The edit sends the format's values but no Reset leaf.
    EXPECT_EQ(CountStarting(sent, "UICard0/UIChannel0/DVIConn0/UniversalInput0/VideoFormat0/Reset"), 0);

    // Out of range, not a universal input, a timing the inputs do not have.
    ExpectSends({
        {"2 8 1 3", "INT_InputHActive", 1000, {}},
        {"2 1 1 3", "INT_InputHActive", 1000, {}},
        {"2 2 3 3", "INT_InputHActive", 1000, {}},
        {"2 2 1 4", "INT_InputHActive", 1000, {}},
        {"1 2 1 3", "INT_InputHActive", 1000, {}},
        {kDVI, "INT_InputVSync", 10, {}},
        {kDVI, "INT_InputVTotal", 10, {}},
        {kDVI, "INT_", 10, {}},
    });
}
