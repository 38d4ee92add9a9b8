// The frame object's memory recall, its save and the transition button's
// batch through the real main link against the loopback frame (TCP on
// 127.0.0.1, every wait bounded).
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "FrameMemoryCalls.h"
#include "LoopbackFrame.h"
#include "TiedFrame.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "elements/FrameInputStruct.h"
#include "frameobj/FrameTypes.h"
#include "root/FrameSettings.h"

namespace
{
using namespace std::chrono_literals;

// A connected main link of the test's own, in the frame's registry while it
// lives. Only a link that queries on connect reports its connection.
class ConnectedLink
{
public:
    // Registers the link, then opens its socket to the frame's main port. A failed open is
    // recorded as a failure, but the test goes on to its own checks.
    explicit ConnectedLink(LoopbackFrame& frame, bool bQueryOnConnect = false)
        : link(bQueryOnConnect, "FrameComm", eFrameLinkRole::Main)
    {
        InstallFrameLinkEntries(&link, nullptr);
        EXPECT_EQ(link.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    }
    // Closes the socket before the registry entries are removed, which reverses the constructor's
    // order.
    ~ConnectedLink()
    {
        link.CloseSocket();
        RemoveFrameLinkEntries();
    }
    FrameComm link;
};

bool Holds(const std::string& doc, const std::string& part)
{
    return doc.find(part) != std::string::npos;
}

TEST(FrameMemoryLoopback, ALocalRecallReachesTheFrameAndTheMirrorTakesIt)
{
    TiedFrame tied;
    LoopbackFrame frame;
    ConnectedLink main(frame);
    const UINT32 uiBefore = tied.Settings().GetDVELinks();
    // XOR with 0x15 flips bits 0, 2 and 4, so the recalled value always differs from the mirror's.
    // For example, 0 becomes 21 and 21 becomes 0.
    const UINT32 uiLinks = uiBefore ^ 0x15u;

    // One recall sends exactly one document carrying the new value. The tied frame's settings read
    // that value afterwards.
    ASSERT_EQ(RecallDVELinksLocal(uiLinks, false), eERR_OK);
    std::vector<std::string> received = frame.Received(LoopbackFrame::kMain);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(Holds(received[0], "<DVELnks>" + std::to_string(uiLinks) + "</DVELnks>")) << received[0];
    EXPECT_EQ(tied.Settings().GetDVELinks(), uiLinks);

    // The same recall with bSetPresetXMLType adds one more document, and that document has command
    // type 6.
    ASSERT_EQ(RecallDVELinksLocal(uiLinks, true), eERR_OK);
    received = frame.Received(LoopbackFrame::kMain);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(Holds(received[1], "<CmdType>6</CmdType>")) << received[1];
}

TEST(FrameMemoryLoopback, AFrameThatDoesNotAnswerMakesTheRecallFail)
{
    TiedFrame tied;
    LoopbackFrame frame;
    // Every answer on the main port closes the connection, so the recall gets no reply and returns
    // a negative error.
    frame.SetDefaultAnswer(LoopbackFrame::kMain, LoopbackFrame::Close());
    ConnectedLink main(frame);
    EXPECT_LT(RecallDVELinksLocal(7, false), 0);
}

TEST(FrameMemoryLoopback, TheFramesOwnSaveIsTheSaveCommand)
{
    TiedFrame tied;
    LoopbackFrame frame;
    ConnectedLink main(frame);
    ASSERT_EQ(SaveFrameSettings(), eERR_OK);
    const std::vector<std::string> received = frame.Received(LoopbackFrame::kMain);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(Holds(received[0], "<CmdType>1</CmdType>")) << received[0];
    EXPECT_TRUE(Holds(received[0], "<Save")) << received[0];
}

TEST(FrameMemoryLoopback, CommandsTheHandlersIssueOnATransitionButtonGoOutAsOneBatch)
{
    TiedFrame tied;
    LoopbackFrame frame;
    ConnectedLink main(frame);
    sFrameInputStruct source;
    source.eSrcType = SrcType_XPTInput;
    source.eInputNum = static_cast<XPTInput>(3);
    std::vector<eSysErrors> results;
    // This runs inside the handler tree during the press. The third entry records how many
    // documents the frame held at that moment, cast so that all three entries compare as one
    // vector. The expectation reads eERR_OK there as no document yet.
    const auto react = [&]
    {
        results.push_back(main.link.SetProgramSource(MIXER_PANEL, 0, source));
        results.push_back(main.link.SetProgramSource(MIXER_PANEL, 1, source));
        results.push_back(static_cast<eSysErrors>(frame.Received(LoopbackFrame::kMain).size()));
    };
    ASSERT_EQ(PressAllTransButton(react), eERR_OK);
    EXPECT_EQ(results, (std::vector<eSysErrors>{eERR_OK, eERR_OK, eERR_OK})) << "nothing sent inside the batch";
    const std::vector<std::string> received = frame.Received(LoopbackFrame::kMain);
    // After the press returns, both program-source commands reach the frame as one document. Each
    // FME section is numbered by the index passed to SetProgramSource.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(Holds(received[0], "<FME Num=\"0\">")) << received[0];
    EXPECT_TRUE(Holds(received[0], "<FME Num=\"1\">")) << received[0];
}
} // namespace

namespace
{
// Keeps the text of each controller document it is given.
class DocumentTree : public CtrlTreeIF
{
public:
    // The text is built outside the lock, which guards only m_docs. A concurrent Docs call
    // therefore sees only whole entries.
    eSysErrors ProcessXML(DataStorage* pData) override
    {
        std::string text;
        pData->GetXMLString(text, true, false);
        std::lock_guard guard(m_lock);
        m_docs.push_back(text);
        return eERR_OK;
    }
    eSysErrors ProcessMEXML(int, DataStorage*) override { return eERR_OK; }
    // Returns a copy taken under the lock, so the caller reads it without holding the lock.
    std::vector<std::string> Docs()
    {
        std::lock_guard guard(m_lock);
        return m_docs;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_docs;
};

TEST(FrameMemoryLoopback, TheLinksStateReachesTheHandlerTreeAsAControllerDocument)
{
    TiedFrame tied;
    DocumentTree tree;
    // The tree is installed before the link connects and removed only after the inner scope has
    // closed the link. It therefore takes both the connect document and the close document.
    GetFrameServices().SetCtrl(&tree);
    {
        LoopbackFrame frame;
        ConnectedLink main(frame, true);
    }
    GetFrameServices().SetCtrl(nullptr);
    const std::vector<std::string> docs = tree.Docs();
    ASSERT_EQ(docs.size(), 2u);
    // The open comes first with state 1, then the close with state 0.
    const char* const states[] = {"1", "0"};
    for (size_t i = 0; i < docs.size(); ++i)
    {
        EXPECT_TRUE(Holds(docs[i], std::string("<FrameConnected>") + states[i] + "</FrameConnected>")) << docs[i];
        EXPECT_TRUE(Holds(docs[i], "<FrameIP>127.0.0.1</FrameIP>")) << docs[i];
    }
    // DocumentTree raises no event, so the absence of this event shows that the link itself does
    // not raise it.
    EXPECT_FALSE(tied.Saw(FRAME_CONNECTED, "127.0.0.1 1")) << "the handler tree raises it, not the link";
}
} // namespace
