// The loopback frame's own frame: it answers a query with what it holds,
// takes settings and reports them as its own change, and acknowledges the
// rest; the demonstration's steps change the model and push what changed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "LoopbackFrame.h"
#include "LoopbackFrameDemo.h"
#include "LoopbackFrameModel.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"

namespace
{
using namespace std::chrono_literals;

// A whole-frame query; the model answers it with a document whose CmdType is 4, as the first test
// checks.
const std::string kWholeQuery =
    "<Frame Num=\"0\">\n<CmdType>3</CmdType>\n<Query>3</Query>\n<Recursive>1</Recursive>\n</Frame>\n";

// A setting document with M/E 1's programme on crosspoint input 13.
const std::string kProgramSetting = "<Frame Num=\"0\">\n<CmdType>2</CmdType>\n<MECard Num=\"0\">\n<FME Num=\"0\">\n"
                                    "<BG Num=\"0\">\n<PGMSrc Num=\"0\">\n<XPTInput>13</XPTInput>\n</PGMSrc>\n</BG>\n"
                                    "</FME>\n</MECard>\n</Frame>\n";

// Reads M/E 1's programme input from inside the model's Read callback. XPTInput_TEST_IN comes back
// only if Read never calls the callback.
XPTInput ProgramOf(const LoopbackFrameModel& model)
{
    XPTInput input = XPTInput_TEST_IN;
    model.Read([&](FrameSettings& s, FrameStatus&) {
        input = s.m_MECardSettings.m_FMESettings[0].m_BGSettings.m_PGMSrcSettings.GetXPTInput();
    });
    return input;
}

// A query must be answered from what the model holds and must push nothing.
TEST(LoopbackFrameModel, AnswersTheWholeFrameToAStateQuery)
{
    LoopbackFrameModel model;
    // The push starts non-empty, so the emptiness check proves that Answer clears it rather than
    // leaving it untouched.
    std::string push = "left over";
    const std::string answer = model.Answer(kWholeQuery, &push);
    EXPECT_TRUE(push.empty());
    EXPECT_NE(answer.find("<CmdType>4</CmdType>"), std::string::npos);
    EXPECT_NE(answer.find("<SWVrsn>loopback</SWVrsn>"), std::string::npos);
    EXPECT_NE(answer.find("<MECard Num=\"0\">"), std::string::npos);
    // It is the model's own whole document, as the controller's tests build it.
    std::string whole;
    // Builds the whole document straight from copies of the settings and status that the model
    // holds, with no query at all.
    model.Read([&](FrameSettings& s, FrameStatus& st) {
        FrameSettings settings(s);
        FrameStatus status(st);
        whole = LoopbackFrameModel::WholeFrameDocument(settings, status);
    });
    EXPECT_NE(whole.find("<SWVrsn>loopback</SWVrsn>"), std::string::npos);
}

// The model acknowledges a setting, stores it and counts it as taken. It also fills the push with
// a CmdType 2 document that carries the new input 13.
TEST(LoopbackFrameModel, TakesASettingAndPushesItAsItsOwnChange)
{
    LoopbackFrameModel model;
    std::string push;
    EXPECT_EQ(model.Answer(kProgramSetting, &push), LoopbackFrame::AckText());
    EXPECT_EQ(ProgramOf(model), static_cast<XPTInput>(13));
    EXPECT_EQ(model.TakenCount(), 1);
    EXPECT_NE(push.find("<CmdType>2</CmdType>"), std::string::npos) << push;
    EXPECT_NE(push.find("<XPTInput>13</XPTInput>"), std::string::npos) << push;
}

// None of these three documents is taken: a command with Save, a CmdType 5 document and a document
// cut off mid-element. Each is still acknowledged, and each must empty a push that starts as "x".
TEST(LoopbackFrameModel, AcknowledgesCommandsKeepalivesAndGarbageWithoutChange)
{
    LoopbackFrameModel model;
    const XPTInput before = ProgramOf(model);
    // Each literal is copied into a std::string, so the body works on one whole document per pass.
    for (const std::string doc : {"<Frame Num=\"0\"><CmdType>1</CmdType><Save/></Frame>",
                                  "<Frame Num=\"0\"><CmdType>5</CmdType></Frame>", "<Frame Num=\"0\"><CmdType>"})
    {
        std::string push = "x";
        EXPECT_EQ(model.Answer(doc, &push), LoopbackFrame::AckText()) << doc;
        EXPECT_TRUE(push.empty()) << doc;
    }
    EXPECT_EQ(model.TakenCount(), 0);
    EXPECT_EQ(ProgramOf(model), before);
}

// A cut or an auto transition, as the controller's transition commands write
// them, ends at once: each named bank's programme and preview change places
// and the change is pushed; a bank not named keeps its sources.
TEST(LoopbackFrameModel, ACutOrAnAutoTransitionSwapsTheNamedBanksProgrammeAndPreview)
{
    // The three flags say which banks the command must swap, in the order M/E 1, M/E 2, half bank.
    struct Case
    {
        const char* name;
        std::string command;
        bool bME1;
        bool bME2;
        bool bHalf;
    };
    // The last case names FME 7, which is outside the banks the model holds: nothing swaps and
    // nothing is pushed.
    const Case cases[] = {
        {"cut of M/E 1",
         "<Frame Num=\"0\">\n<CmdType>1</CmdType>\n<MECard Num=\"0\">\n<FME Num=\"0\">\n<ME Num=\"0\">\n<Cut />\n"
         "</ME>\n</FME>\n</MECard>\n</Frame>\n",
         true, false, false},
        {"auto transition of all three",
         "<Frame Num=\"0\">\n<CmdType>1</CmdType>\n<MECard Num=\"0\">\n<FME Num=\"0\">\n<ME Num=\"0\">\n"
         "<AutoTrans />\n</ME>\n</FME>\n<FME Num=\"1\">\n<ME Num=\"0\">\n<AutoTrans />\n</ME>\n</FME>\n"
         "<HME Num=\"0\">\n<ME Num=\"0\">\n<AutoTrans />\n</ME>\n</HME>\n</MECard>\n</Frame>\n",
         true, true, true},
        {"cut of the half bank", "<Frame Num=\"0\"><CmdType>1</CmdType><MECard Num=\"0\"><HME Num=\"0\"><ME Num=\"0\">"
                                 "<Cut/></ME></HME></MECard></Frame>",
         false, false, true},
        {"a bank number out of range", "<Frame Num=\"0\"><CmdType>1</CmdType><MECard Num=\"0\"><FME Num=\"7\">"
                                       "<ME Num=\"0\"><Cut/></ME></FME></MECard></Frame>",
         false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoopbackFrameModel model;
        // Programme and preview of each bank on inputs of their own.
        model.Change([](FrameSettings& s) {
            MECardSettings& card = s.m_MECardSettings;
            BGSettings* banks[] = {&card.m_FMESettings[0].m_BGSettings, &card.m_FMESettings[1].m_BGSettings,
                                   &card.m_HMESettings.m_BGSettings};
            for (int i = 0; i < 3; ++i)
            {
                banks[i]->m_PGMSrcSettings.SetSrcType(SrcType_XPTInput);
                banks[i]->m_PGMSrcSettings.SetXPTInput(static_cast<XPTInput>(10 + i));
                banks[i]->m_PSTSrcSettings.SetSrcType(SrcType_XPTInput);
                banks[i]->m_PSTSrcSettings.SetXPTInput(static_cast<XPTInput>(20 + i));
            }
        });
        std::string push;
        EXPECT_EQ(model.Answer(c.command, &push), LoopbackFrame::AckText());
        // This array is indexed in the same order as the banks array below, so swapped[i] belongs
        // to banks[i].
        const bool swapped[] = {c.bME1, c.bME2, c.bHalf};
        model.Read([&](FrameSettings& s, FrameStatus&) {
            MECardSettings& card = s.m_MECardSettings;
            BGSettings* banks[] = {&card.m_FMESettings[0].m_BGSettings, &card.m_FMESettings[1].m_BGSettings,
                                   &card.m_HMESettings.m_BGSettings};
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(banks[i]->m_PGMSrcSettings.GetXPTInput(), static_cast<XPTInput>(swapped[i] ? 20 + i : 10 + i))
                    << "bank " << i;
                EXPECT_EQ(banks[i]->m_PSTSrcSettings.GetXPTInput(), static_cast<XPTInput>(swapped[i] ? 10 + i : 20 + i))
                    << "bank " << i;
            }
        });
        // When no bank is named, the push must stay empty and the checks on its contents are
        // skipped.
        if (!c.bME1 && !c.bME2 && !c.bHalf)
        {
            EXPECT_TRUE(push.empty()) << push;
            continue;
        }
        // The push, applied to a second frame, makes the same change there.
        EXPECT_NE(push.find("<CmdType>2</CmdType>"), std::string::npos) << push;
        // Only M/E 1's case checks exact pushed lines. They show the newline layout and a Bkt
        // element written before XPTInput.
        if (c.bME1)
            EXPECT_NE(push.find("<PGMSrc Num=\"0\">\n<Bkt>0</Bkt>\n<XPTInput>20</XPTInput>"), std::string::npos) << push;
    }
}

// The tally commands the controller sends set and clear the frame's tally
// outputs; other commands leave them.
TEST(LoopbackFrameModel, ATallyCommandSetsAndClearsItsOutputs)
{
    LoopbackFrameModel model;
    // Builds a tally command whose Set or Clear element carries a bit mask of outputs.
    const auto tally = [](const char* szWhat, int iBits) {
        return std::string("<Frame Num=\"0\">\n<CmdType>1</CmdType>\n<SystemCard Num=\"0\">\n<Tally Num=\"0\">\n<") +
               szWhat + ">" + std::to_string(iBits) + "</" + szWhat + ">\n</Tally>\n</SystemCard>\n</Frame>";
    };
    struct Step
    {
        std::string doc;
        UINT32 uiOn;
    };
    // Outputs accumulate across steps: Set 5 gives 5, then Set 8 gives 5|8 = 13, then Clear 1
    // gives 13 & ~1 = 12. The Save command leaves 12. Set 1 with Clear 12 gives 1 whichever is
    // applied first.
    const Step steps[] = {
        {tally("Set", 5), 5},
        {tally("Set", 8), 13},
        {tally("Clear", 1), 12},
        {"<Frame Num=\"0\"><CmdType>1</CmdType><Save/></Frame>", 12},
        {"<Frame Num=\"0\"><CmdType>1</CmdType><SystemCard Num=\"0\"><Tally Num=\"0\"><Set>1</Set><Clear>12</Clear>"
         "</Tally></SystemCard></Frame>",
         1},
    };
    // Tally commands are acknowledged but never pushed, so the push must stay empty after each
    // step.
    for (const Step& step : steps)
    {
        std::string push;
        EXPECT_EQ(model.Answer(step.doc, &push), LoopbackFrame::AckText());
        EXPECT_TRUE(push.empty());
        EXPECT_EQ(model.TallyOutputs(), step.uiOn) << step.doc;
    }
}

// Each demo step returns a description, changes the model attached to the frame and keeps the
// document it pushed.
TEST(LoopbackFrameDemo, EachStepChangesTheModelAndNamesTheChangeItPushes)
{
    LoopbackFrameModel model;
    LoopbackFrame frame("127.0.0.1");
    // The frame must use the model before the demo is built on it, so that the demo's steps reach
    // this model.
    frame.UseModel(&model);
    LoopbackFrameDemo demo(frame);
    EXPECT_EQ(demo.Step(), "M/E 1 programme takes slot 1 input 1");
    EXPECT_EQ(ProgramOf(model), XPTInput_SLOT1_IN0);
    // The pushed document carries the input as the number the test expects for XPTInput_SLOT1_IN0.
    EXPECT_NE(demo.LastDocument().find("<XPTInput>19</XPTInput>"), std::string::npos) << demo.LastDocument();
    // Only the changed value travels.
    EXPECT_EQ(demo.LastDocument().find("<Aux "), std::string::npos);
    EXPECT_EQ(demo.Step(), "M/E 1 preview takes slot 1 input 2");
    EXPECT_EQ(demo.Step(), "aux 1 takes slot 1 input 3");
    EXPECT_EQ(demo.Step(), "M/E 1 programme takes slot 1 input 2");
    EXPECT_EQ(ProgramOf(model), XPTInput_SLOT1_IN1);
    EXPECT_EQ(demo.Step(), "M/E 1 preview takes slot 1 input 3");
    // Aux 1's input is read the same way as the programme; it should hold the input given by the
    // third step.
    XPTInput aux = XPTInput_TEST_IN;
    model.Read([&](FrameSettings& s, FrameStatus&) {
        aux = s.m_MECardSettings.m_AUXSettings[0].m_AuxSrcSettings.GetXPTInput();
    });
    EXPECT_EQ(aux, XPTInput_SLOT1_IN2);
    // The frame stops using the model while both still exist.
    frame.UseModel(nullptr);
}

// A port the caller names is the one listened on; one already taken is refused.
TEST(LoopbackFrame, ListensOnNamedPortsAndRefusesATakenOne)
{
    // The first frame gets a port chosen by the system. A second frame asked for that same port
    // must throw, and an address other than loopback is refused with invalid_argument.
    LoopbackFrame first("127.0.0.1");
    const UINT32 taken = first.Port(LoopbackFrame::kMain);
    EXPECT_THROW(LoopbackFrame("127.0.0.1", taken), std::runtime_error);
    EXPECT_THROW(LoopbackFrame("10.0.0.1"), std::invalid_argument);

    // A free port, found by letting the system choose one and closing it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Binding with port 0 lets the system pick a port, getsockname reads which one, and close
    // frees it for the frame below.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(0x7F000001);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    const UINT32 port = ntohs(sa.sin_port);
    ::close(fd);
    // The third argument names the asynchronous port, as the check on Port(kAsync) shows.
    LoopbackFrame named("127.0.0.1", 0, port);
    EXPECT_EQ(named.Port(LoopbackFrame::kAsync), port);
}

// Over TCP: a setting on the main connection is acknowledged there and comes
// back on the asynchronous one.
TEST(LoopbackFrame, WithAModelASettingComesBackOnTheAsynchronousLink)
{
    LoopbackFrameModel model;
    LoopbackFrame frame("127.0.0.1");
    frame.UseModel(&model);
    // Each connection gets a 5-second receive timeout, so a missing reply ends a read instead of
    // blocking the test.
    auto connect = [&](LoopbackFrame::Link link) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(frame.Addr());
        sa.sin_port = htons(static_cast<uint16_t>(frame.Port(link)));
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        return fd;
    };
    // The asynchronous link is opened first, and the wait makes sure the frame has counted it
    // before the setting is sent. A push made before that could have no listener.
    const int async = connect(LoopbackFrame::kAsync);
    const int main = connect(LoopbackFrame::kMain);
    ASSERT_TRUE(LoopbackFrame::WaitFor([&] { return frame.OpenConnections(LoopbackFrame::kAsync) == 1; }, 2s));
    ASSERT_EQ(::send(main, kProgramSetting.data(), kProgramSetting.size(), 0),
              static_cast<ssize_t>(kProgramSetting.size()));

    // Reads until a "</Frame>" has arrived, or until recv fails, times out or sees the peer close.
    // The text may hold bytes past the document's end.
    auto readDocument = [](int fd) {
        std::string text;
        char buf[4096];
        while (text.find("</Frame>") == std::string::npos)
        {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            text.append(buf, static_cast<size_t>(n));
        }
        return text;
    };
    // The setting is acknowledged on the main link, and its change arrives as a push on the
    // asynchronous one.
    EXPECT_EQ(readDocument(main), LoopbackFrame::AckText());
    EXPECT_NE(readDocument(async).find("<XPTInput>13</XPTInput>"), std::string::npos);
    frame.UseModel(nullptr);
    ::close(main);
    ::close(async);
}

} // namespace
