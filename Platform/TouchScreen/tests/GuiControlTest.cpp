/*
 * Checks the touch-screen GUI controls through their shared interface. A TouchScreenGUI claims the
 * window singleton while it lives. The recording control keeps each call as a text line, along
 * with the last message, menu and frame values. The logging control turns the same calls into log
 * lines, which LogCapture reads back. Several cases run the UTF-8 and C-string entry points beside
 * the QString call with the texts converted, and require identical lines. The last cases check the
 * menu-name table and drive GuiValueForwarder, which reaches whichever GUI holds the window at
 * each call.
 */
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/GuiValueForwarder.h"
#include "touchscreen/LoggingGuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
// Its calls do nothing; only its address matters, as the value the controls must hand back from
// GetFrameControlInterface.
class NullController : public IControllerInterface
{
public:
    void SetValue(const QString&, const QString&, const QVariant&) override {}
    void GetValue(const QString&, const QString&, QVariant*) override {}
};

// Each TouchScreenGUI takes the window when constructed. Destroying the GUI that holds it empties
// the window, while destroying an earlier GUI leaves a later holder in place.
TEST(TouchScreenWindowTest, TheWindowHoldsTheGUIWhileItLives)
{
    EXPECT_EQ(TouchScreenWindow::instance(), nullptr);
    {
        TouchScreenGUI gui;
        ASSERT_NE(TouchScreenWindow::instance(), nullptr);
        EXPECT_EQ(TouchScreenWindow::instance(), gui.GetControl());
        // A GUI built without a control gets a LoggingGuiControl.
        EXPECT_NE(dynamic_cast<LoggingGuiControl*>(TouchScreenWindow::instance()), nullptr)
            << "the process's GUI logs";
        {
            TouchScreenGUI replacement(std::make_unique<RecordingGuiControl>());
            EXPECT_EQ(TouchScreenWindow::instance(), replacement.GetControl());
        }
        // The replacement took the window and gave it up; the first GUI does
        // not come back by itself.
        EXPECT_EQ(TouchScreenWindow::instance(), nullptr);
    }
    EXPECT_EQ(TouchScreenWindow::instance(), nullptr);

    auto first = std::make_unique<TouchScreenGUI>(std::make_unique<RecordingGuiControl>());
    TouchScreenGUI second(std::make_unique<RecordingGuiControl>());
    first.reset(); // an earlier GUI going away leaves the later one in place
    EXPECT_EQ(TouchScreenWindow::instance(), second.GetControl());
}

// Each interface call must leave one line, in call order, with texts quoted and numbers,
// severities and booleans bare (true as 1). The accessors must then show the latest state: values
// keyed by item and group, the last menu and the last message.
TEST(RecordingGuiControlTest, RecordsEachRequestAndTheStateItLeaves)
{
    RecordingGuiControl gui;
    NullController controller;
    IGuiControlInterface& ui = gui;

    ui.ShowMessage("System initializing. Please wait....", "Initializing", MessageSeverity::InformationNC);
    ui.FrameValueChanged("", "Init_State", QVariant("0"));
    ui.SetFrameControlInterface(&controller);
    // The entry of menuScreens is printed as its name text, "Aux Assign" here.
    ui.ShowMenu(menuScreens[eAUX_ASSIGN_MENU], QStringList{"Assign"});
    ui.ShowMessage(std::string("Attempt connection. Please wait...."), std::string("Initializing"),
                   MessageSeverity::InformationNCProg);
    ui.FrameValueChanged("3", "AUX_Source", QVariant(12));
    ui.KnobEvent(2, -5);
    ui.JoystickEvent(1, 2, 3);
    ui.PGMLockedOut(true);
    ui.UDListNameChanged(1, "Studio");
    ui.UDListMappingChanged(1, -1);
    ui.RemotePanelMasterIpChanged("Panel 1", "127.0.0.2", false);
    ui.CreateFileFinderObject();

    const std::vector<std::string> expected = {
        R"(ShowMessage 6 "Initializing" "System initializing. Please wait....")",
        R"(FrameValueChanged "" "Init_State" "0")",
        "SetFrameControlInterface set",
        R"(ShowMenu "Aux Assign" ["Assign"])",
        R"(ShowMessage 7 "Initializing" "Attempt connection. Please wait....")",
        R"(FrameValueChanged "3" "AUX_Source" 12)", // an integer, bare
        "KnobEvent 2 -5",
        "JoystickEvent 1 2 3",
        "PGMLockedOut 1",
        R"(UDListNameChanged 1 "Studio")",
        "UDListMappingChanged 1 -1",
        R"(RemotePanelMasterIpChanged "Panel 1" "127.0.0.2" 0)",
        "CreateFileFinderObject",
    };
    EXPECT_EQ(gui.Calls(), expected);
    // Calls(name) keeps only the lines of that request, so the two ShowMessage lines here.
    EXPECT_EQ(gui.Calls("ShowMessage").size(), 2u);
    EXPECT_EQ(gui.GetFrameControlInterface(), &controller);
    EXPECT_EQ(gui.Value("", "Init_State"), "0");
    EXPECT_EQ(gui.Value("3", "AUX_Source"), "12");
    EXPECT_EQ(gui.Value("3", "Other"), std::nullopt);
    ASSERT_TRUE(gui.LastMenu());
    EXPECT_EQ(*gui.LastMenu(), (RecordingGuiControl::Menu{"Aux Assign", {"Assign"}}));
    // The later message replaced the first.
    ASSERT_TRUE(gui.ShownMessage());
    EXPECT_EQ(*gui.ShownMessage(), (RecordingGuiControl::Message{"Attempt connection. Please wait....",
                                                                 "Initializing",
                                                                 MessageSeverity::InformationNCProg}));

    // Clear drops the recorded lines, the shown message and the last menu.
    gui.Clear();
    EXPECT_TRUE(gui.Calls().empty());
    EXPECT_FALSE(gui.ShownMessage());
    EXPECT_FALSE(gui.LastMenu());
}

// A message whose text and title are both empty, or both null, removes the shown one. Either one
// empty alone still shows the new message with its severity.
TEST(RecordingGuiControlTest, EmptyTextAndTitleRemoveTheMessage)
{
    struct Case
    {
        const char* text;
        const char* title;
        bool shown;
    };
    const Case cases[] = {
        {"", "", false},
        {nullptr, nullptr, false},
        {"", "Error: Store failed", true},
        {"Memory Register locked. Stored failed", "", true},
    };
    for (const Case& c : cases)
    {
        RecordingGuiControl gui;
        gui.ShowMessage("Initializing Memory register(s). Please wait....", "Initializing",
                        MessageSeverity::InformationNCProg);
        gui.ShowMessage(c.text, c.title, MessageSeverity::Error);
        EXPECT_EQ(gui.ShownMessage().has_value(), c.shown) << (c.text ? c.text : "null") << "/"
                                                           << (c.title ? c.title : "null");
        if (c.shown)
        {
            EXPECT_EQ(gui.ShownMessage()->eKind, MessageSeverity::Error);
        }
    }
}

// Four threads each post 200 values under their own item. All 800 lines must be kept, and each
// item's last value must be its thread's final i, 199.
TEST(RecordingGuiControlTest, RequestsFromManyThreadsAreAllKept)
{
    RecordingGuiControl gui;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&gui, t] {
            for (int i = 0; i < 200; ++i)
                gui.FrameValueChanged(QString::number(t), "Count", QVariant(i));
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(gui.Calls().size(), 800u);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(gui.Value(std::to_string(t), "Count"), "199");
}

// Messages log at llSystem, or llError for the Error severity, as "[title] text". An empty message
// logs "message removed". Values and menus log at llDebug. The six expected lines match the six
// requests, so SetFrameControlInterface logs a line, while the getter, called before Lines(), logs
// none.
TEST(LoggingGuiControlTest, MessagesGoToTheSystemLogAndValuesToDebug)
{
    LoggingGuiControl gui;
    NullController controller;
    LogCapture log;
    gui.ShowMessage("System initializing. Please wait....", "Initializing", MessageSeverity::InformationNC);
    gui.ShowMessage("Panel software update failed.", "Control Panel software upgrade", MessageSeverity::Error);
    gui.ShowMessage("", "", MessageSeverity::InformationNC);
    gui.FrameValueChanged("", "Init_State", QVariant("1"));
    gui.ShowMenu(menuScreens[eMEMORY_MENU], QStringList{});
    gui.SetFrameControlInterface(&controller);
    EXPECT_EQ(gui.GetFrameControlInterface(), &controller);

    const std::vector<LogLine> lines = log.Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].level, llSystem);
    EXPECT_EQ(lines[0].text, "Touch screen: [Initializing] System initializing. Please wait....");
    EXPECT_EQ(lines[1].level, llError);
    EXPECT_EQ(lines[2].text, "Touch screen: message removed");
    EXPECT_EQ(lines[3].level, llDebug);
    EXPECT_EQ(lines[3].text, R"(Touch screen: "" Init_State = "1")");
    EXPECT_EQ(lines[4].text, R"(Touch screen: menu "Memory" [])");
}

// Each value must appear in quotes as its text form on the System channel at llDebug. This covers
// the lowest int, a bool as true, a double, bytes, a null string as empty, non-ASCII characters
// and a 700-character text.
TEST(LoggingGuiControlTest, AValueIsLoggedWholeWhateverItsTypeCharactersOrLength)
{
    const std::string longText(700, 'x');
    const struct
    {
        QString item;
        QString group;
        QVariant value;
        std::string line;
    } cases[] = {
        {"3", "AUX_Source", QVariant(12), R"(Touch screen: "3" AUX_Source = "12")"},
        {"3", "AUX_Source", QVariant(-2147483647 - 1), R"(Touch screen: "3" AUX_Source = "-2147483648")"},
        {"4", "Flag", QVariant(true), R"(Touch screen: "4" Flag = "true")"},
        {"5", "Level", QVariant(2.5), R"(Touch screen: "5" Level = "2.5")"},
        {"6", "Bytes", QVariant(QByteArray("ab")), R"(Touch screen: "6" Bytes = "ab")"},
        {"1,2", "CB_ShortName", QVariant(QString()), R"(Touch screen: "1,2" CB_ShortName = "")"},
        {QString::fromUtf8("M\u00e9moire"), "Name", QVariant(QString::fromUtf8("Caf\u00e9 \u00fc")),
         "Touch screen: \"M\u00e9moire\" Name = \"Caf\u00e9 \u00fc\""},
        {"0", "CB_DescButton", QVariant(QString::fromStdString(longText)),
         "Touch screen: \"0\" CB_DescButton = \"" + longText + "\""},
        // A text ends at a NUL, as a C string does, and a quoted one loses
        // its closing quote there.
        {QString("a") + QChar(0) + "b", QString("Na") + QChar(0) + "me",
         QVariant(QString::fromUtf8("\u00e9") + QChar(0) + "x"), "Touch screen: \"a Na = \"\u00e9"},
    };
    // One control serves every case, and each case opens its own capture so that it sees only its
    // own line.
    LoggingGuiControl gui;
    for (const auto& c : cases)
    {
        LogCapture log;
        gui.FrameValueChanged(c.item, c.group, c.value);
        const std::vector<LogLine> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].channel, LogChannel::System);
        EXPECT_EQ(lines[0].level, llDebug);
        EXPECT_EQ(lines[0].text, c.line);
    }
}

// The one line a call logs (a test failure when it logs another number).
template <class Call>
LogLine OneLine(Call call)
{
    // The capture lives only for the call, so lines logged before or after it are not counted.
    LogCapture log;
    call();
    const std::vector<LogLine> lines = log.Lines();
    EXPECT_EQ(lines.size(), 1u);
    // Returning an empty LogLine when nothing was logged lets the caller's checks run on after the
    // count failure.
    return lines.empty() ? LogLine{} : lines.front();
}

// The stores' values arrive as UTF-8: each line must be the one the same
// texts give through the QString call, and reach the log whole.
TEST(LoggingGuiControlTest, AUtf8ValueIsLoggedAsTheSameTextsConvertedWouldBe)
{
    using namespace std::string_literals;
    const std::string longText(700, 'y');
    const struct
    {
        std::string item, group, value;
    } cases[] = {
        {"2,17", "CB_DescButton", "Memory 17"},
        {"", "Init_State", ""},
        {"0", "CB_DescButton", longText},
        {"M\u00e9moire", "Name", "Caf\u00e9 \u00fc"},                    // UTF-8 beyond ASCII
        {"a\xff", "Name", "\xc3"},                                     // not UTF-8: U+FFFD
        {"a\0b"s, "Na\0me"s, "x\0y"s},                                // each text ends at a NUL
        {"a\0\xe9"s, "Name", "\xe9\0x"s},
    };
    LoggingGuiControl gui;
    for (const auto& c : cases)
    {
        // Both paths run on the same control, and the QString call's line is the reference.
        // Invalid bytes and embedded NULs must therefore be handled exactly as
        // QString::fromStdString plus that call handle them.
        const LogLine line = OneLine([&] { gui.FrameTextValueChanged(c.item, c.group, c.value); });
        const LogLine converted = OneLine([&] {
            gui.FrameValueChanged(QString::fromStdString(c.item), QString::fromStdString(c.group),
                                  QVariant(QString::fromStdString(c.value)));
        });
        EXPECT_EQ(line.text, converted.text) << c.item;
        EXPECT_EQ(line.level, llDebug);
        EXPECT_EQ(line.channel, LogChannel::System);
    }
    // A fixed expected line as well, so the two paths cannot merely agree on a wrong text.
    LogCapture log;
    gui.FrameTextValueChanged("2,17", "CB_DescButton", "Memory 17");
    EXPECT_EQ(log.Texts(LogChannel::System),
              (std::vector<std::string>{R"(Touch screen: "2,17" CB_DescButton = "Memory 17")"}));
}

// The menu names its groups by C strings: each line must be the one the
// group converted from Latin-1 gives, and a GUI of its own sees the call
// with the group converted.
TEST(LoggingGuiControlTest, AValueOfAGroupNamedByACStringIsLoggedAsTheGroupConvertedWouldBe)
{
    // Covers a null and an empty szGroup, and a non-ASCII byte that the reference call reads as
    // Latin-1 through QString::fromLatin1.
    const struct
    {
        QString item;
        const char* szGroup;
        QVariant value;
    } cases[] = {
        {"1 2 3 0", "INV_Brightness", QVariant(-12)},
        {"", "Init_State", QVariant(QString("1"))},
        {QString::fromUtf8("M\u00e9moire"), "Name", QVariant(QString::fromUtf8("Caf\u00e9"))},
        {"7", "Caf\xe9", QVariant(3)}, // a Latin-1 byte
        {"8", nullptr, QVariant(QString())},
        {"9", "", QVariant(2.25)},
        {QString("a") + QChar(0) + "b", "Group", QVariant(QString("x") + QChar(0) + "y")},
    };
    LoggingGuiControl gui;
    for (const auto& c : cases)
    {
        const LogLine line = OneLine([&] { gui.FrameGroupValueChanged(c.item, c.szGroup, c.value); });
        const LogLine converted =
            OneLine([&] { gui.FrameValueChanged(c.item, QString::fromLatin1(c.szGroup), c.value); });
        EXPECT_EQ(line.text, converted.text) << (c.szGroup ? c.szGroup : "(null)");
        EXPECT_EQ(line.level, llDebug);
        EXPECT_EQ(line.channel, LogChannel::System);
    }
    LogCapture log;
    gui.FrameGroupValueChanged("1 2 3 0", "INV_Brightness", QVariant(-12));
    EXPECT_EQ(log.Texts(LogChannel::System),
              (std::vector<std::string>{R"(Touch screen: "1 2 3 0" INV_Brightness = "-12")"}));

    // The recording control records FrameGroupValueChanged under the FrameValueChanged name, with
    // the group converted from Latin-1, so the byte returns as é in the expected UTF-8 text.
    RecordingGuiControl recording;
    recording.FrameGroupValueChanged("3", "USR_SetPrefProperty", QVariant(7));
    recording.FrameGroupValueChanged("4", "Caf\xe9", QVariant(QString("v")));
    EXPECT_EQ(recording.Calls(), (std::vector<std::string>{R"(FrameValueChanged "3" "USR_SetPrefProperty" 7)",
                                                           "FrameValueChanged \"4\" \"Caf\u00e9\" \"v\""}));
}

// Every entry must be a non-empty, distinct name, and there must be kMenuScreenCount (51) of them.
// The enum values below pin where fixed menus sit, with eSCREENS_MENU last.
TEST(MenuScreensTest, FiftyOneDistinctNamesWithTheFixedEntriesInPlace)
{
    std::set<std::string> names;
    for (const char* name : menuScreens)
    {
        ASSERT_NE(name, nullptr);
        EXPECT_STRNE(name, "");
        names.insert(name);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kMenuScreenCount));
    EXPECT_EQ(kMenuScreenCount, 51);
    EXPECT_EQ(eTRANSITION_MENU, 0);
    EXPECT_EQ(eWIPE_MENU, 1);
    EXPECT_EQ(eKEY_MENU, 2);
    EXPECT_EQ(eMEMORY_MENU, 6);
    EXPECT_EQ(eAUX_ASSIGN_MENU, 32);
    EXPECT_EQ(eSCREENS_MENU, kMenuScreenCount - 1);
}
} // namespace

namespace
{
// Before any TouchScreenGUI exists the forwarder's call reaches nothing. Once one holds the
// window, calls reach its control, text values arriving quoted and the int sent through
// IFrameValueSink arriving bare.
TEST(GuiValueForwarderTest, ValuesReachTheGUIOfTheMoment)
{
    GuiValueForwarder forwarder;
    forwarder.FrameValueChanged("1", "TQ2Config", "1"); // no GUI: nothing happens
    auto recording = std::make_unique<RecordingGuiControl>();
    // The raw pointer stays valid because window owns the control until the end of the test.
    RecordingGuiControl* gui = recording.get();
    TouchScreenGUI window(std::move(recording));
    forwarder.FrameValueChanged("1", "TQ2Config", "0");
    forwarder.FrameValueChanged("", "Init_State", "1");
    // An integer stays an integer.
    IFrameValueSink& sink = forwarder;
    sink.FrameValueChanged("3", "USR_SetPrefProperty", 7);
    EXPECT_EQ(gui->Calls(), (std::vector<std::string>{R"(FrameValueChanged "1" "TQ2Config" "0")",
                                                      R"(FrameValueChanged "" "Init_State" "1")",
                                                      R"(FrameValueChanged "3" "USR_SetPrefProperty" 7)"}));
}
} // namespace
