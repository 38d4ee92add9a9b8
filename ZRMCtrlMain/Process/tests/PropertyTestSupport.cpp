#include "PropertyTestSupport.h"

#include <pugixml.hpp>

#include <regex>

#include "CtrlServiceFakes.h"
#include "frameobj/FrameServices.h"

#include "ctrlmain/FrameLinkWiring.h"
#include "frameobj/Frame.h"
#include "root/FrameSettings.h"

#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameSubject.h"
#include "platform/GenericMutex.h"

namespace
{
// Joins two booleans as "1"/"0" with a space between them: Flags(true, false) gives "1 0", the
// tail of most recorded lines.
std::string Flags(bool a, bool b) { return std::string(a ? "1" : "0") + " " + (b ? "1" : "0"); }
} // namespace

// From here on, the panel manager and router lookups both answer this recorder, so each write the
// test makes is logged.
RecordingPanelProperties::RecordingPanelProperties()
{
    SetPanelProperties(this);
    SetPanelRouterProperties(this);
}

// Both globals are cleared so neither keeps pointing at this object once it is destroyed.
RecordingPanelProperties::~RecordingPanelProperties()
{
    SetPanelProperties(nullptr);
    SetPanelRouterProperties(nullptr);
}

// Each level setter logs its name, its level and both flags, then answers 0. For example,
// SetPanelButtonsBrightness(3, true, true) records "SetPanelButtonsBrightness 3 1 1".
#define RECORD_LEVEL(name)                                                                                         \
    int RecordingPanelProperties::name(int i, bool s, bool r)                                                      \
    {                                                                                                              \
        Record(#name " " + std::to_string(i) + " " + Flags(s, r));                                                 \
        return 0;                                                                                                  \
    }
// In the saved-value macro below, the third argument is the expression printed, so the unsigned
// char modes print as numbers through int(v).
RECORD_LEVEL(SetKeyboardButtonLCDBrightness)
RECORD_LEVEL(SetPanelButtonsBrightness)
#undef RECORD_LEVEL
#define RECORD_SAVED(name, type, shown)                                                                           \
    int RecordingPanelProperties::name(type v, bool s)                                                             \
    {                                                                                                              \
        Record(#name " " + std::to_string(shown) + (s ? " 1" : " 0"));                                             \
        return 0;                                                                                                  \
    }
RECORD_SAVED(SetTouchScreenBacklight, int, v)
RECORD_SAVED(SetTransAndCustomLCDBrightness, int, v)
RECORD_SAVED(SetTransAndCustomLCDContrast, int, v)
RECORD_SAVED(SetCustomME1Mode, unsigned char, int(v))
RECORD_SAVED(SetCustomME2Mode, unsigned char, int(v))
#undef RECORD_SAVED
#define RECORD_SWITCH(name)                                                                                        \
    void RecordingPanelProperties::name(bool v, bool s) { Record(#name " " + Flags(v, s)); }
RECORD_SWITCH(SetME1LockedOut)
RECORD_SWITCH(SetME2LockedOut)
RECORD_SWITCH(SetPGMLockedOut)
RECORD_SWITCH(SetShiftLatching)
RECORD_SWITCH(SetMemAutoLock)
#undef RECORD_SWITCH

int RecordingPanelProperties::UpdateGUI_UserPrefs()
{
    Record("UpdateGUI_UserPrefs");
    return 0;
}

int RecordingPanelProperties::ResetSystem(eResetType e)
{
    // The reset kind is recorded as its number, and then onReset runs, so a test can act while the
    // write that asked for the reset is still under way.
    Record("ResetSystem " + std::to_string(e));
    if (onReset)
        onReset();
    return 0;
}

int RecordingPanelProperties::SetPanelLockMode(int w, bool l, bool u)
{
    Record("SetPanelLockMode " + std::to_string(w) + " " + Flags(l, u));
    return 0;
}

// Answers iUserLockMode whatever w and u are, and logs the read like any other call.
int RecordingPanelProperties::GetPanelLockMode(int w, bool u)
{
    Record("GetPanelLockMode " + std::to_string(w) + (u ? " 1" : " 0"));
    return iUserLockMode;
}

int RecordingPanelProperties::TurnOffTouchScreenBacklight()
{
    Record("TurnOffTouchScreenBacklight");
    return 0;
}

int RecordingPanelProperties::SetHardwareTestMode(int iMode)
{
    Record("SetHardwareTestMode " + std::to_string(iMode));
    return 0;
}

void RecordingPanelProperties::FrameConnection(bool b) { Record(std::string("FrameConnection ") + (b ? "1" : "0")); }
// This is the router's one-argument overload, logged with a "router " prefix so that its calls and
// the panel's SetShiftLatching can be told apart in one log.
void RecordingPanelProperties::SetShiftLatching(bool b) { Record(std::string("router SetShiftLatching ") + (b ? "1" : "0")); }

namespace
{
// Runs in PropertyTest's member initializer, so it relies on links and runner being declared
// before properties and therefore already built.
FrameProperties::Setup MakeSetup(TestLinks& links, RecordingRunner& runner)
{
    FrameProperties::Setup setup;
    setup.pMain = &links.main;
    setup.pFast = &links.fast;
    setup.pRunner = &runner;
    return setup;
}
} // namespace

PropertyTest::PropertyTest() : properties(MakeSetup(links, runner))
{
    CreateFrameCommMutex();
}

// Stops the links before resetting the process-wide state.
PropertyTest::~PropertyTest()
{
    links.Stop();
    ResetProcessState();
}

// A failing ASSERT here returns only from this helper. The two NewDocs calls throw away whatever
// the frame received while the links connected, so later calls see only what the test caused.
void PropertyTest::OpenLinks()
{
    ASSERT_EQ(links.main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    ASSERT_EQ(links.fast.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kFast)), eERR_OK);
    NewDocs(LoopbackFrame::kMain);
    NewDocs(LoopbackFrame::kFast);
}

// m_seen counts the documents already returned for each link. With 5 received and 3 seen, the last
// 2 are returned and m_seen becomes 5. The min keeps the start inside the list if the frame's list
// got shorter.
std::vector<std::string> PropertyTest::NewDocs(LoopbackFrame::Link link)
{
    std::vector<std::string> all = frame.Received(link);
    std::vector<std::string> fresh(all.begin() + long(std::min(m_seen[link], all.size())), all.end());
    m_seen[link] = all.size();
    return fresh;
}

// The C strings are read as UTF-8, and the origin defaults to Local as declared.
void PropertyTest::Write(const char* szDevice, const char* szProperty, const QVariant& value, ePropertyOrigin origin)
{
    properties.SetValue(QString::fromUtf8(szDevice), QString::fromUtf8(szProperty), value, origin);
}

// Uses EXPECT rather than ASSERT, so all four conditions are reported even when an earlier one
// fails.
void PropertyTest::ExpectWriteOver()
{
    EXPECT_FALSE(GetHWMutex()->HeldByCaller()) << "the hardware mutex is still held";
    EXPECT_EQ(FrameEventHold::Depth(), 0) << "the model lock or a link's lock is still held";
    EXPECT_FALSE(GetInSetValue());
    EXPECT_FALSE(GetMenuUpdateInProgress());
}

// Counts texts, not occurrences: a text that holds the part twice adds 1.
int CountHolding(const std::vector<std::string>& texts, const std::string& part)
{
    int n = 0;
    for (const std::string& text : texts)
        n += text.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// The copy is made in an inner scope, so the model guard is released before the links open and the
// link entries are installed.
MirrorPropertyTest::MirrorPropertyTest()
{
    {
        auto model = GetFrame()->ModelGuard();
        m_saved = std::make_unique<FrameSettings>(*GetFrame()->GetFrameSettings());
    }
    OpenLinks();
    InstallFrameLinkEntries(&links.main, &links.fast);
}

// The link entries go first, then the saved settings are written back under the model lock.
MirrorPropertyTest::~MirrorPropertyTest()
{
    RemoveFrameLinkEntries();
    auto model = GetFrame()->ModelGuard();
    *GetFrame()->GetFrameSettings() = *m_saved;
}

// The edit runs on the live settings while the model guard is held for the whole call.
void MirrorPropertyTest::EditMirror(const std::function<void(FrameSettings&)>& edit)
{
    auto model = GetFrame()->ModelGuard();
    edit(*GetFrame()->GetFrameSettings());
}

void MirrorPropertyTest::SetLock(Mode eMode)
{
    EditMirror([eMode](FrameSettings& fs) { fs.SetMELockMode(eMode); });
}

std::vector<std::string> MirrorPropertyTest::LeafDocs()
{
    std::vector<std::string> docs;
    for (const std::string& doc : NewDocs(LoopbackFrame::kMain))
        docs.push_back(LeavesOf(doc));
    return docs;
}

// The XPath selects every element that has no child elements. For each one, the loop walks up the
// parents, putting each name with its Num attribute (empty when absent) in front, and stops at
// Frame or MECard. <Frame><Still Num="3"><Arm>0</Arm></Still></Frame> gives "Still3/Arm=0". Paths
// starting with CmdType are skipped, and a document that fails to parse gives "unreadable".
std::string LeavesOf(const std::string& doc)
{
    pugi::xml_document xml;
    if (!xml.load_string(doc.c_str()))
        return "unreadable";
    std::string found;
    for (pugi::xpath_node node : xml.select_nodes("//*[not(*)]"))
    {
        std::string path;
        for (pugi::xml_node n = node.node(); n && std::string(n.name()) != "MECard" && std::string(n.name()) != "Frame";
             n = n.parent())
            path = std::string(n.name()) + n.attribute("Num").as_string() + (path.empty() ? "" : "/") + path;
        if (path.rfind("CmdType", 0) == 0)
            continue;
        found += (found.empty() ? "" : "; ") + path + "=" + node.node().text().as_string();
    }
    return found;
}

// Both sides are padded with "; " and ";", so only whole entries match: Holds("A=1; B=12", "B=1")
// is false.
bool Holds(const std::string& leaves, const std::string& leaf)
{
    return ("; " + leaves + ";").find("; " + leaf + ";") != std::string::npos;
}

// log is declared before tree because tree keeps a reference to it, and members are constructed in
// declaration order.
struct RecordedCtrlDocuments::Tree
{
    frameobj::testing::CallLog log;
    frameobj::testing::RecordingCtrlTree tree{log};
    CtrlTreeIF* pPrevious = nullptr;
};

// The current tree is kept before the recording one is installed, and the destructor puts it back.
RecordedCtrlDocuments::RecordedCtrlDocuments() : m_pTree(std::make_unique<Tree>())
{
    m_pTree->pPrevious = GetFrameServices().GetCtrl();
    GetFrameServices().SetCtrl(&m_pTree->tree);
}

RecordedCtrlDocuments::~RecordedCtrlDocuments() { GetFrameServices().SetCtrl(m_pTree->pPrevious); }

// The element name goes into the pattern as given, and the capture runs up to the next '<'.
// "<V>3</V>" gives "3". An element whose content starts with a child gives "", and an element with
// attributes does not match.
std::vector<std::string> RecordedCtrlDocuments::Values(const std::string& element)
{
    const std::regex value("<" + element + ">([^<]*)<");
    std::vector<std::string> found;
    for (const std::string& call : m_pTree->log.Calls())
        for (auto it = std::sregex_iterator(call.begin(), call.end(), value); it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1].str());
    return found;
}

// Empties the log, so Values sees only calls made after this.
void RecordedCtrlDocuments::Clear() { m_pTree->log.Clear(); }
