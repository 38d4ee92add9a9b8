// The main link tied to the frame object against the loopback frame: the
// state query on connect fills the frame's mirror with the frame's whole
// document and the frame's observers see its events; commands made while
// the query runs wait and go out in order afterwards. Real TCP on
// 127.0.0.1, every wait bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "LinkTestSupport.h"
#include "LoopbackFrame.h"
#include "LoopbackFrameModel.h"
#include "ctrlmain/CtrlFrameModel.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameServices.h"
#include "TiedFrame.h"
#include "ctrlmain/TranslateSlots.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "xml/FrameXMLData.h"

namespace
{
using namespace std::chrono_literals;

// A main link of the test's own, in the frame's registry while it lives.
struct RegisteredLink
{
    explicit RegisteredLink(bool bQueryOnConnect) : link(bQueryOnConnect, "FrameComm", eFrameLinkRole::Main)
    {
        InstallFrameLinkEntries(&link, nullptr);
    }
    ~RegisteredLink() { RemoveFrameLinkEntries(); }
    FrameComm link;
};

// A tree's own document (settings or status), for comparing two trees.
template <typename Tree>
std::string TreeText(Tree& tree)
{
    eSysErrors err = eERR_OK;
    FrameXMLData doc(nullptr, &err);
    tree.ToXML(doc, XML_QUERY_ALL, true);
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}

// Every value of a settings tree, whether its is-set flag is up or not: a
// copy with every value marked set, as a backup of the whole frame reads the
// mirror. The mirror's window rectangles and masks (a picture-in-picture's
// "IWIN", "OWIN", "UncroppedOWIN" and "PipMask", a shadow's "Rect") keep their
// values but not their flags: their entities use those flags to tell what a
// chunk wrote and clear them when the chunk finishes.
std::string AllValues(const FrameSettings& tree)
{
    auto copy = std::make_unique<FrameSettings>(tree);
    copy->SetAll();
    return TreeText(*copy);
}

// Sections (with the parent they sit in; empty for any) that a mirror
// document leaves out after a chunk, for the reason above.
using SectionList = std::vector<std::pair<std::string, std::string>>;
const SectionList kChangeMarks = {
    {"IWIN", "PIP"}, {"OWIN", "PIP"}, {"UncroppedOWIN", "PIP"}, {"PipMask", "PIP"}, {"Rect", "Shdw"},
};

// The document without the listed sections, printed raw.
std::string Without(const std::string& text, const SectionList& sections)
{
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str()));
    std::vector<pugi::xml_node> drop;
    for (const pugi::xpath_node& x : doc.select_nodes("//*"))
    {
        const pugi::xml_node node = x.node();
        for (const auto& [name, parent] : sections)
            if (name == node.name() && (parent.empty() || parent == node.parent().name()))
                drop.push_back(node);
    }
    for (pugi::xml_node node : drop)
        node.parent().remove_child(node);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// A frame that differs from the defaults in every part the test reads.
struct SourceFrame
{
    SourceFrame() : settings(std::make_unique<FrameSettings>()), status(std::make_unique<FrameStatus>())
    {
        settings->SetMEOrderType(eOrderME2ToME1);
        settings->SetBlackingMode(Mode_Off);
        settings->m_MECardSettings.m_AUXSettings[2].m_AuxSrcSettings.SetSrcType(SrcType_XPTInput);
        settings->m_MECardSettings.m_AUXSettings[2].m_AuxSrcSettings.SetXPTInput(XPTInput_SLOT3_IN6);
        settings->m_UICardSettings[1].m_UIChannelSettings[1].SetActiveConnector(eCONN_DVI);
        status->SetFrameState(Frame_Ready);
        status->SetFrameSWVersion("9.1.2");
        status->SetSlotModuleType(SlotNum_3, Universal_Input_Module);
        status->SetSlotState(SlotNum_3, Slot_Occupied);
        status->m_MVCardStatus.m_CardStatus.SetCardState(Card_Ready);
        // Windows and masks in each kind of owner, and a shadow rectangle.
        FillWindow(settings->m_UICardSettings[1].m_UIChannelSettings[1].m_DVIInputSettings.m_UniversalInputSettings
                       .m_PIPSettings,
                   10);
        FillWindow(settings->m_UOCardSettings[2].m_UOChannelSettings[1].m_PIPSettings, 40);
        KeyFrameSettings& keyFrame =
            settings->m_DVECardSettings[1].m_DVEChannelSettings[0].m_DVEEffectSettings.m_KeyFrameSettings[1];
        FillWindow(keyFrame.m_PIPSettings, 70);
        RectSettings& shadow = keyFrame.m_ShadowSettings.m_RectSettings;
        shadow.SetHPos(-5);
        shadow.SetVPos(6);
        shadow.SetHSize(7);
        shadow.SetVSize(8);
    }

    // Every rectangle and the mask of a window get values of their own,
    // counted up from base.
    static void FillWindow(PIPSettings& pip, INT32 base)
    {
        for (RectSettings* r : {&pip.m_IWINRectSettings, &pip.m_OWINRectSettings, &pip.m_UncroppedOWINRectSettings})
        {
            r->SetHPos(-base);
            r->SetVPos(base + 1);
            r->SetHSize(static_cast<UINT32>(base + 2));
            r->SetVSize(static_cast<UINT32>(base + 3));
            base += 10;
        }
        pip.m_MaskSettings.SetLeft(static_cast<float>(base) + 0.25f);
        pip.m_MaskSettings.SetRight(static_cast<float>(base) + 0.5f);
        pip.m_MaskSettings.SetTop(static_cast<float>(base) + 0.75f);
        pip.m_MaskSettings.SetBottom(static_cast<float>(base) + 1.0f);
    }
    std::unique_ptr<FrameSettings> settings;
    std::unique_ptr<FrameStatus> status;
};

// The panel manager's registry entry: the link states it hears of.
class LinkStatePanel : public HWPanelIF
{
public:
    LinkStatePanel() { GetFrameServices().SetHWPanel(this); }
    ~LinkStatePanel() override { GetFrameServices().SetHWPanel(nullptr); }
    eSysErrors SetPanelLockMode(int, bool, bool) override { return eERR_OK; }
    void FrameConnection(bool bConnected) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.push_back(bConnected);
    }
    std::vector<bool> States()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_states;
    }

private:
    std::mutex m_mutex;
    std::vector<bool> m_states;
};

// The controller-side handler as start-up installs it, for a test's life.
class InstalledCtrlHandler
{
public:
    InstalledCtrlHandler() { InstallCtrlHandler(); }
    ~InstalledCtrlHandler() { RemoveCtrlHandler(); }
    InstalledCtrlHandler(const InstalledCtrlHandler&) = delete;
    InstalledCtrlHandler& operator=(const InstalledCtrlHandler&) = delete;
};

TEST(FrameMirrorLoopback, ConnectQueriesTheWholeFrameIntoTheMirror)
{
    TiedFrame tied;
    InstalledCtrlHandler handler;
    LinkStatePanel panel;
    SourceFrame source;
    LoopbackFrame frame;
    frame.SetQueryAnswer(LoopbackFrameModel::WholeFrameDocument(*source.settings, *source.status));

    RegisteredLink registered(true);
    FrameComm& main = registered.link;
    EXPECT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);

    const std::vector<std::string> received = frame.Received(LoopbackFrame::kMain);
    ASSERT_FALSE(received.empty());
    EXPECT_NE(received[0].find("<CmdType>3</CmdType>"), std::string::npos) << received[0];
    EXPECT_TRUE(IsInitialQueryStateDone());
    EXPECT_FALSE(GetQueryStateInProgress());

    // The mirror holds every value of the frame's whole document, windows,
    // masks and shadow rectangles included, and marks set what the document
    // carried apart from the window parts.
    EXPECT_EQ(AllValues(tied.Settings()), AllValues(*source.settings));
    EXPECT_EQ(Without(TreeText(tied.Settings()), kChangeMarks), Without(TreeText(*source.settings), kChangeMarks));
    // The frame's software version is announced, not kept.
    EXPECT_EQ(Without(TreeText(tied.Status()), {}), Without(TreeText(*source.status), {{"SWVrsn", ""}}));
    // And the translations read it: slot 3 now holds a universal card whose
    // second channel uses DVI.
    tag_eConnectorType conn = eCONN_SDI;
    EXPECT_EQ(GetActiveConnectorFromXPT(XPTInput_SLOT3_IN6, &conn), eERR_OK);
    EXPECT_EQ(conn, eCONN_DVI);

    // The controller-side handler announced the connection; the frame's
    // observers saw the frame's state.
    EXPECT_TRUE(tied.Saw(FRAME_CONNECTED, "127.0.0.1 1"));
    EXPECT_TRUE(tied.Saw(FRAME_STATUS, "1"));
    EXPECT_TRUE(tied.Saw(FRAME_SW_VERSION, "9.1.2"));
    EXPECT_EQ(main.CloseSocket(), eERR_OK);
    EXPECT_TRUE(tied.Saw(FRAME_CONNECTED, "127.0.0.1 0"));
    // The panel heard the link open, then close.
    const std::vector<bool> states = panel.States();
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.front());
    EXPECT_FALSE(states.back());
}

namespace
{
// The tally manager's calls, in order, as their force flags.
class RecordingTally : public TallyMgrIF
{
public:
    RecordingTally() : m_previous(GetFrameServices().GetTallyMgr()) { GetFrameServices().SetTallyMgr(this); }
    ~RecordingTally() override { GetFrameServices().SetTallyMgr(m_previous); }
    int UpdateAllTallyPins(bool bForce) override
    {
        forced.push_back(bForce);
        return 0;
    }
    std::vector<bool> forced;

private:
    TallyMgrIF* m_previous;
};
} // namespace

// Without a backup memory to restore, the first open drives every tally pin
// again, changed or not; a reopen does the same.
TEST(FrameMirrorLoopback, OpenWithoutABackupDrivesEveryTallyPin)
{
    TiedFrame tied;
    LoopbackFrame frame;
    RecordingTally tally;
    RegisteredLink registered(true);
    FrameComm& main = registered.link;
    for (int open = 0; open < 2; ++open)
    {
        SCOPED_TRACE(open);
        tally.forced.clear();
        ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
        ASSERT_FALSE(tally.forced.empty());
        EXPECT_TRUE(tally.forced.back());
        EXPECT_EQ(std::count(tally.forced.begin(), tally.forced.end(), true), 1);
        EXPECT_EQ(main.CloseSocket(), eERR_OK);
    }
}

TEST(FrameMirrorLoopback, CommandsMadeDuringTheQueryGoOutInOrderAfterIt)
{
    TiedFrame tied;
    SourceFrame source;
    LoopbackFrame frame;
    // The whole frame arrives after a pause long enough for the commands.
    LoopbackFrame::Answer slow =
        LoopbackFrame::Reply(LoopbackFrameModel::WholeFrameDocument(*source.settings, *source.status));
    slow.delayMs = 200;
    frame.Script(LoopbackFrame::kMain, slow);

    RegisteredLink registered(false);
    FrameComm& main = registered.link;
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);

    std::thread panel([&] {
        ASSERT_TRUE(LoopbackFrame::WaitFor([] { return GetQueryStateInProgress(); }, 2s));
        for (int v = 1; v <= 3; ++v)
            EXPECT_EQ(main.SendXMLData(Setting(v).get(), false, 1000), eERR_OK);
    });
    EXPECT_EQ(main.PerformQueryState(true), eERR_OK);
    panel.join();
    EXPECT_EQ(main.GetQueuedCount(), 3u);
    EXPECT_EQ(frame.Received(LoopbackFrame::kMain).size(), 1u);

    // The next pass of the service sends them, in the order they were made.
    EXPECT_EQ(main.ProcessUI(), eERR_OK);
    EXPECT_EQ(main.GetQueuedCount(), 0u);
    const std::vector<std::string> received = frame.Received(LoopbackFrame::kMain);
    ASSERT_EQ(received.size(), 4u);
    EXPECT_NE(received[0].find("<Query>3</Query>"), std::string::npos);
    for (int v = 1; v <= 3; ++v)
        EXPECT_NE(received[static_cast<size_t>(v)].find("<TestUINT8>" + std::to_string(v) + "</TestUINT8>"),
                  std::string::npos)
            << received[static_cast<size_t>(v)];
    EXPECT_TRUE(tied.Saw(FRAME_STATUS, "1"));
    main.CloseSocket();
}

// A link thread that fetched the host or the model just before the ties
// are removed may still use them: they stay alive, and tying the same frame
// again brings the same ones back.
TEST(FrameLinkTies, HostAndModelOutliveTheirRemoval)
{
    FrameLinkHost* pHost = nullptr;
    CtrlFrameModel* pModel = nullptr;
    {
        TiedFrame tied;
        pHost = GetFrameLinkHost();
        pModel = GetCtrlFrameModel();
    }
    ASSERT_NE(pHost, nullptr);
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(GetFrameLinkHost(), nullptr);
    EXPECT_TRUE(pHost->GetFrameIdleFlag());
    TiedFrame again;
    EXPECT_EQ(pModel->GetFrameStatus(), &again.Status());
    EXPECT_EQ(GetFrameLinkHost(), pHost);
    EXPECT_EQ(GetCtrlFrameModel(), pModel);
}
} // namespace
