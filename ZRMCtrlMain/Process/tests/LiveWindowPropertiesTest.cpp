// "UOCW_Window" and "DVEW_Window": the 18 fields of a window, sent on the
// fast link as the link's own window builders send them.
#include <QVariant>

#include "PropertyTestSupport.h"
#include "ctrlmain/FrameComm.h"

namespace
{
// The lists are padded with zeros to 12 integers and 4 masks, so a row names only the fields it
// needs. Integers 0–3 go to the output rectangle, 4–7 to the input rectangle and 8–11 to the
// uncropped output.
sPIPGeometry Geometry(std::initializer_list<INT32> ints, std::initializer_list<float> masks, INT32 iAspect,
                      float fCustom)
{
    std::vector<INT32> v(ints);
    v.resize(12, 0);
    std::vector<float> m(masks);
    m.resize(4, 0.0f);
    sPIPGeometry g;
    g.sOutput = {v[0], v[1], v[2], v[3]};
    g.sInput = {v[4], v[5], v[6], v[7]};
    g.sUncroppedOutput = {v[8], v[9], v[10], v[11]};
    g.fMaskTop = m[0];
    g.fMaskBottom = m[1];
    g.fMaskLeft = m[2];
    g.fMaskRight = m[3];
    g.iAspectRatio = iAspect;
    g.fCustomAspectRatio = fCustom;
    return g;
}
} // namespace

TEST_F(PropertyTest, AWindowOfEighteenFieldsIsSentOnTheFastLinkAsTheBuilderSendsIt)
{
    OpenLinks();
    // Each row gives the property, the device text, the value text, whether anything is sent, and
    // the card, channel and key frame of the expected window. A key frame of -1 marks a UOCW
    // window.
    const struct
    {
        const char* property;
        const char* device;
        const char* value;
        bool bSent;
        int card, channel, keyFrame;
        sPIPGeometry geometry;
    } rows[] = {
        {"UOCW_Window", "3 12 2", "1,2,3,4,5,6,7,8,9,10,11,12,0.5,1.5,2.5,3.5,1778,1.25", true, 1, 1, -1,
         Geometry({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0.5f, 1.5f, 2.5f, 3.5f}, 1778, 1.25f)},
        // Empty fields and fields that are no number read as 0.
        {"UOCW_Window", "3 11 1", ",,x,4,,,,,,,,12,,y,,,1333,", true, 0, 0, -1,
         Geometry({0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 12}, {}, 1333, 0.0f)},
        // More than 18 fields: the first 18.
        {"UOCW_Window", "3 13 2", "1,2,3,4,5,6,7,8,9,10,11,12,0,0,0,0,1000,0,99,98", true, 2, 1, -1,
         Geometry({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}, 1000, 0.0f)},
        {"UOCW_Window", "3 12 2", "1,2,3,4,5,6,7,8,9,10,11,12,0,0,0,0,1000", false, 0, 0, -1, {}},
        {"UOCW_Window", "3 14 1", "1,2,3,4,5,6,7,8,9,10,11,12,0,0,0,0,1000,0", false, 0, 0, -1, {}},
        {"UOCW_Window", "3 12", "1,2,3,4,5,6,7,8,9,10,11,12,0,0,0,0,1000,0", false, 0, 0, -1, {}},
        // The second key frame of channel 1 of the DVE card in slot 10.
        {"DVEW_Window", "6 10 1 2", "10,20,30,40,50,60,70,80,90,100,110,120,1,2,3,4,0,0.75", true, 1, 0, 1,
         Geometry({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, {1, 2, 3, 4}, 0, 0.75f)},
        {"DVEW_Window", "6 9 2 1", "1,2,3", false, 0, 0, 0, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.property) + " " + row.device + " " + row.value);
        Write(row.device, row.property, QString::fromUtf8(row.value));
        ExpectWriteOver();
        const std::vector<std::string> written = NewDocs(LoopbackFrame::kFast);
        // Windows must travel on the fast link only.
        EXPECT_TRUE(NewDocs(LoopbackFrame::kMain).empty()) << "the main link is not used";
        if (!row.bSent)
        {
            EXPECT_TRUE(written.empty());
            continue;
        }
        // The link's own builder is called with the expected geometry, and whatever it sends must
        // match the write's document exactly. Rows with 17 fields, a fourth slot, a missing
        // channel or only three fields send nothing.
        if (row.keyFrame < 0)
            links.fast.UpdateUOCWindow(row.card, row.channel, row.geometry);
        else
            links.fast.UpdateDVEWindow(row.card, row.channel, row.keyFrame, row.geometry);
        EXPECT_EQ(written, NewDocs(LoopbackFrame::kFast));
        // One write gives exactly one fast-link document.
        EXPECT_EQ(written.size(), 1u);
    }
}
