// The frame object's control operations over the real main link against the
// loopback frame: a forwarder sends exactly what the link's own builder
// sends, and a keyer's fill reaches the controller handlers and the mirror
// only when the frame took it. Real TCP on 127.0.0.1, every wait bounded.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FrameControlCalls.h"
#include "LoopbackFrame.h"
#include "TiedFrame.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "xml/DataStorage.h"

namespace
{
// Registers the main link's entries for the test's lifetime. The link member is built before the
// constructor body runs and is destroyed after the destructor body, so entries are only ever
// installed on a built link and are removed before it goes.
struct RegisteredMain
{
    RegisteredMain() { InstallFrameLinkEntries(&link, nullptr); }
    ~RegisteredMain() { RemoveFrameLinkEntries(); }
    FrameComm link{false, "FrameComm", eFrameLinkRole::Main};
};

class RecordingCtrl : public CtrlTreeIF
{
public:
    // Becomes the controller of the frame services and clears that on destruction, so handler
    // output reaches this object only while it lives.
    RecordingCtrl() { GetFrameServices().SetCtrl(this); }
    ~RecordingCtrl() override { GetFrameServices().SetCtrl(nullptr); }
    // Keeps each delivered document as text, so the test can look for the expected fill in the
    // last one.
    eSysErrors ProcessXML(DataStorage* pData) override
    {
        std::string text;
        pData->GetXMLString(text, true, false);
        docs.push_back(text);
        return eERR_OK;
    }
    eSysErrors ProcessMEXML(int, DataStorage*) override { return eERR_FAILED; }
    std::vector<std::string> docs;
};

TEST(FrameControlLoopback, ForwardersSendWhatTheLinksBuilderSends)
{
    TiedFrame tied;
    LoopbackFrame frame;
    RegisteredMain main;
    ASSERT_EQ(main.link.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    sFrameInputStruct source;
    source.eSrcType = SrcType_XPTInput;
    source.eInputNum = XPTInput_SLOT3_IN5;
    FrameComm& link = main.link;
    // The link's own builders under the samples' names. The wipe edge colour's "M/E 2" appears
    // here as index 1, and the freeze source as a DSK input setting under the freeze mode tag.
    const std::map<std::string, std::function<eSysErrors()>> direct = {
        {"SetKeyMix", [&] { return link.SetKeyMix(MIXER_PANEL, 1, 0); }},
        {"SetProgramSource", [&] { return link.SetProgramSource(MIXER_PANEL, 0, source); }},
        {"SetKeyClip", [&] { return link.SetKeyClip(HALF_MIXER_PANEL, 0, 0, 42.5f); }},
        {"SetMETransTime", [&] { return link.SetMETransTime(MIXER_PANEL, 1, 45); }},
        {"SetMEWipeEdgeColor", [&] { return link.SetMEWipeEdgeColor(MIXER_PANEL, 1, 16, 128, 240); }},
        {"SetFreezeSource",
         [&] { return link.SetDSKInputSettingINT32(XML_COMMAND, eFreezeModeTag, XPTInput_SLOT3_IN5, 1, false); }},
    };
    for (const FrameControlCall& sample : FrameForwarderSamples())
    {
        ASSERT_EQ(direct.count(sample.name), 1u) << sample.name;
        // Each pass must add exactly two messages, one from the forwarder and one from the direct
        // call, and the two must be equal strings.
        const size_t before = frame.Received(LoopbackFrame::kMain).size();
        EXPECT_EQ(sample.call(), eERR_OK) << sample.name;
        EXPECT_EQ(direct.at(sample.name)(), eERR_OK) << sample.name;
        const std::vector<std::string> received = frame.Received(LoopbackFrame::kMain);
        ASSERT_EQ(received.size(), before + 2) << sample.name;
        EXPECT_EQ(received[before], received[before + 1]) << sample.name;
    }
    main.link.CloseSocket();
}

TEST(FrameControlLoopback, KeyFillReachesHandlersAndMirrorOnlyWhenTheFrameTookIt)
{
    TiedFrame tied;
    LoopbackFrame frame;
    RegisteredMain main;
    RecordingCtrl ctrl;
    const int kSplit = 2;
    const int kMatte = 3;
    ASSERT_EQ(main.link.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    const int before = FrameME1KeyFill(1);
    // Picks a fill unlike the current one so that a change shows: 2 unless the key already holds
    // 2, otherwise 3.
    const int wanted = before == kSplit ? kMatte : kSplit;

    // The frame closes the connection instead of answering, so the set fails and neither the
    // handlers nor the model may change.
    frame.Script(LoopbackFrame::kMain, LoopbackFrame::Close());
    EXPECT_LT(FrameSetME1KeyFill(1, wanted), 0);
    EXPECT_TRUE(ctrl.docs.empty()) << "a fill the frame never took is not shown";
    EXPECT_EQ(FrameME1KeyFill(1), before);

    // The closed connection is opened again before the same set, which must now succeed.
    ASSERT_EQ(main.link.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    EXPECT_EQ(FrameSetME1KeyFill(1, wanted), eERR_OK);
    EXPECT_EQ(FrameME1KeyFill(1), wanted);
    ASSERT_FALSE(ctrl.docs.empty());
    EXPECT_NE(ctrl.docs.back().find("<FillType>" + std::to_string(wanted) + "</FillType>"), std::string::npos)
        << ctrl.docs.back();
    main.link.CloseSocket();
}
} // namespace
