#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VideoFormatTestSupport.h"
#include "video/VideoFormatSettings.h"
#include "xml/FrameXMLData.h"

using Lines = std::vector<std::string>;

// A name that fills its 20 bytes without a terminator (written through the
// record pointer) is read up to its end by every walk, never past it into
// the line frequency that follows.
TEST(VideoFormatRows, FullNameFieldIsReadToItsEnd)
{
    eSysErrors e;
    VideoFormatSettings s("1920x1080i @50", &e);
    std::memcpy(s.FormatGetVideoFormatStruct()->szName, "TwentyCharactersLong", 20);
    s.UnSetAll();
    s.bNameIsSet = true;

    RecordingSetIF rec;
    EXPECT_EQ(s.CallIF(&rec), eERR_OK);
    EXPECT_EQ(rec.calls, (Lines{"StartChunk", "Name(TwentyCharactersLong)", "EndChunk"}));

    std::string text = "<Frame Num=\"0\"></Frame>";
    FrameXMLData doc(text.c_str(), &e);
    ASSERT_EQ(doc.SelectSection(eFrameSettings, 0), eERR_OK);
    EXPECT_EQ(s.ToXML(doc, XML_QUERY_SETTINGS, false), eERR_OK);
    std::string xml;
    doc.GetXMLString(xml, true, false);
    EXPECT_EQ(xml, "<Frame Num=\"0\">\n<VideoFormat Num=\"0\">\n<Name>TwentyCharactersLong</Name>\n</VideoFormat>\n"
                   "</Frame>\n");

    // Compared with the 19 characters another timing reports, it differs;
    // with its own first 19 characters stored, it is the same.
    VideoFormatSettings other;
    other.FormatSetName("TwentyCharactersLon");
    RecordingSetIF diff;
    EXPECT_EQ(s.DiffAndCallIF(&diff, &other), eERR_OK);
    EXPECT_EQ(diff.calls, (Lines{"StartChunk", "Name(TwentyCharactersLong)", "EndChunk"}));
    s.FormatSetName("TwentyCharactersLon");
    RecordingSetIF same;
    EXPECT_EQ(s.DiffAndCallIF(&same, &other), eERR_OK);
    EXPECT_EQ(same.calls, (Lines{"StartChunk", "EndChunk"}));
}
