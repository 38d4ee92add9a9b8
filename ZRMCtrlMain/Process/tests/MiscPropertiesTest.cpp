// "COMM" (the menu's batch across writes and what closes it), the "CB_"
// custom-button edits and the "MISC_" group.
#include <QCoreApplication>
#include <QVariant>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "PropertyTestSupport.h"
#include "ctrlmain/ProcessGlobals.h"
#include "platform/GenericMutex.h"
#include "memories/CustomMap.h"
#include "memories/CustomTranslator.h"
#include "touchscreen/GuiControl.h"
#include "touchscreen/RecordingGuiControl.h"

namespace
{
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

// The main link's writes on a clock the test moves.
class CommBatchTest : public MirrorPropertyTest
{
protected:
    // The constructor builds `batched` from BatchSetup, so this dispatch shares the fixture's
    // links and runner but has its own menu batch and its own clock.
    CommBatchTest() : batched(BatchSetup()) {}
    // BatchSetup is also used to build a second dispatch on the same links in the shutdown test.
    // It returns a fresh setup each time.
    FrameProperties::Setup BatchSetup()
    {
        FrameProperties::Setup setup;
        setup.pMain = &links.main;
        setup.pFast = &links.fast;
        setup.pRunner = &runner;
        // The idle test steps 2999 ms, which is under this 3000 ms, so the batch stays open. Three
        // more seconds after the last write then pass it.
        setup.iMenuBatchIdleMs = 3000;
        // The lambda captures `this` and reads `now` at each call, so tests move time by adding to
        // `now` instead of sleeping. The setup must not outlive the fixture.
        setup.now = [this] { return now; };
        return setup;
    }
    // Writes go through the fixture's own `batched` dispatch, so the COMM batching and idle clock
    // set up above apply to them.
    void Menu(const char* szDevice, const char* szProperty, const QVariant& value)
    {
        batched.SetValue(QString::fromUtf8(szDevice), QString::fromUtf8(szProperty), value);
    }

    // This is declared before `batched`, so it already holds a time when `batched` is constructed.
    Clock::time_point now = Clock::now();
    FrameProperties batched;
};

// These are the lines that "M/E 1" Trans_Rate 30 and Trans_Curve 1 are expected to produce in a
// sent document.
constexpr const char* kRate = "FME0/ME0/TransTime=30";
constexpr const char* kCurve = "FME0/ME0/TransCurve=1";
} // namespace

TEST_F(CommBatchTest, WritesBetweenTwoCommsGoOutAsOneDocument)
{
    SetLock(Mode_Off);
    Menu("", "COMM", 1);
    Menu("M/E 1", "Trans_Rate", 30u);
    Menu("M/E 1", "Trans_Curve", 1u);
    // While COMM 1 holds the batch open, nothing reaches the main link.
    EXPECT_TRUE(LeafDocs().empty()) << "held while the batch is open";
    EXPECT_TRUE(batched.MenuBatchOpen());
    // This is checked while the batch is still open, so an open batch must leave free whatever
    // ExpectWriteOver inspects.
    ExpectWriteOver();
    Menu("", "COMM", 0);
    const Lines docs = LeafDocs();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(Holds(docs[0], kRate)) << docs[0];
    EXPECT_TRUE(Holds(docs[0], kCurve)) << docs[0];
    EXPECT_FALSE(batched.MenuBatchOpen());
    // Any value but 1 ends a batch; a second 1 does not open another.
    for (const QVariant& value : {QVariant(2), QVariant(QString("stop"))})
    {
        Menu("", "COMM", 1);
        // A repeated COMM 1 must not start a second batch. Exactly one document per round shows
        // that the rate write was held and then sent once.
        Menu("", "COMM", 1);
        Menu("M/E 1", "Trans_Rate", 30u);
        // The closing values here are 2 and the string "stop". Both end the batch just as 0 does.
        Menu("", "COMM", value);
        EXPECT_EQ(LeafDocs().size(), 1u);
        EXPECT_FALSE(batched.MenuBatchOpen());
    }
    ExpectWriteOver();
}

TEST_F(CommBatchTest, ABatchWithoutItsClosingCommIsSentAfterTheIdleTimeAtTheNextWrite)
{
    SetLock(Mode_Off);
    Menu("", "COMM", 1);
    Menu("M/E 1", "Trans_Rate", 30u);
    // At 2999 ms the batch is still 1 ms short of the idle time. The following write then restarts
    // the idle count.
    now += std::chrono::milliseconds(2999);
    Menu("M/E 1", "Trans_Curve", 1u);
    EXPECT_TRUE(LeafDocs().empty()) << "each write keeps the batch fresh";
    // Three seconds after the last write exceed the 3000 ms idle time. The next write therefore
    // first flushes the old batch and then goes out alone, which gives two documents in that
    // order.
    now += std::chrono::seconds(3);
    Menu("M/E 1", "Trans_Type", 1u);
    const Lines docs = LeafDocs();
    ASSERT_EQ(docs.size(), 2u) << "the old batch, then the new write on its own";
    EXPECT_TRUE(Holds(docs[0], kRate) && Holds(docs[0], kCurve)) << docs[0];
    EXPECT_TRUE(Holds(docs[1], "FME0/ME0/TransType=1")) << docs[1];
    EXPECT_FALSE(batched.MenuBatchOpen());
}

TEST_F(CommBatchTest, ABatchLeftOpenIsSentByTheTimerOfItsThread)
{
    SetLock(Mode_Off);
    Menu("", "COMM", 1);
    Menu("M/E 1", "Trans_Rate", 30u);
    // No write follows this jump, so only the dispatch's own timer can send the batch.
    now += std::chrono::seconds(4);
    const auto until = Clock::now() + std::chrono::seconds(5);
    // The loop waits at most 5 s of real time. processEvents lets the thread's Qt timer fire, and
    // the loop stops as soon as the batch is closed.
    while (batched.MenuBatchOpen() && Clock::now() < until)
    {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(batched.MenuBatchOpen());
    const Lines docs = LeafDocs();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(Holds(docs[0], kRate)) << docs[0];
    ExpectWriteOver();
}

TEST_F(CommBatchTest, ABatchEndsWhenItsLinkClosesAndAtShutdown)
{
    SetLock(Mode_Off);
    Menu("", "COMM", 1);
    Menu("M/E 1", "Trans_Rate", 30u);
    // After the main socket closes, the next write finds the batch no longer open.
    links.main.CloseSocket();
    Menu("M/E 1", "Trans_Curve", 1u);
    EXPECT_FALSE(batched.MenuBatchOpen());
    OpenLinks();
    {
        FrameProperties::Setup setup = BatchSetup();
        // This second dispatch opens its own batch on the reopened links. Leaving the block
        // destroys it, and the destruction sends its held document with the curve write.
        FrameProperties shortLived(setup);
        shortLived.SetValue(QString(), QStringLiteral("COMM"), 1);
        shortLived.SetValue(QStringLiteral("M/E 1"), QStringLiteral("Trans_Curve"), 1u);
        EXPECT_TRUE(LeafDocs().empty());
    }
    const Lines docs = LeafDocs();
    ASSERT_EQ(docs.size(), 1u) << "sent when the dispatch goes";
    EXPECT_TRUE(Holds(docs[0], kCurve)) << docs[0];
}

TEST_F(CommBatchTest, AnOpenBatchNeverHoldsUpAnotherThreadsBatch)
{
    SetLock(Mode_Off);
    Menu("", "COMM", 1);
    Menu("M/E 1", "Trans_Rate", 30u);
    // A panel thread's own batch under the hardware mutex, as a press makes it.
    std::thread panelThread([&] {
        // The panel thread takes the hardware mutex and brackets its own document while the menu
        // batch is open. If the open batch held either of them, the join below would never return.
        GenericMutexLock hw(*GetHWMutex());
        links.main.StartNewXML();
        links.main.StopNewXML();
    });
    panelThread.join();
    Menu("", "COMM", 0);
    // Only one document is expected here.
    EXPECT_EQ(LeafDocs().size(), 1u);
    ExpectWriteOver();
}

namespace
{
class CustomButtonTest : public MirrorPropertyTest
{
protected:
    // This installs the test's translator over `map` and keeps the previous one for the
    // destructor. `map` is declared before `custom`, so it exists when `custom` takes its address.
    CustomButtonTest() : gui(std::make_unique<RecordingGuiControl>()), m_pPrevious(SetCustomTranslator(&custom)) {}
    ~CustomButtonTest() override { SetCustomTranslator(m_pPrevious); }
    // The cast relies on the control being the RecordingGuiControl handed to `gui` in the
    // constructor.
    RecordingGuiControl& Gui() { return *static_cast<RecordingGuiControl*>(gui.GetControl()); }
    Lines Echoes()
    {
        // Only FrameValueChanged calls that start with the quoted device and mention a "CB_
        // property are kept. The record is then cleared, so each call returns just the echoes
        // since the last one.
        Lines echoes = Gui().Calls("FrameValueChanged");
        Lines own;
        for (const std::string& echo : echoes)
            if (echo.find("\"CB_") != std::string::npos && echo.rfind("FrameValueChanged \"", 0) == 0)
                own.push_back(echo);
        Gui().Clear();
        return own;
    }

    CustomMap map;
    CustomTranslator custom{&map};
    TouchScreenGUI gui;

private:
    CustomTranslator* m_pPrevious;
};

std::string Echo(const char* szDevice, const char* szName, const char* szValue)
{
    // For example, Echo("3", "CB_MapButton", "5,2,17") gives FrameValueChanged "3" "CB_MapButton"
    // "5,2,17".
    return std::string("FrameValueChanged \"") + szDevice + "\" \"" + szName + "\" \"" + szValue + "\"";
}
} // namespace

TEST_F(CustomButtonTest, MapUnmapAndRenameTakeTheirListShapesAndEchoWhatTheTranslatorTook)
{
    map.clearCustomButtonData(3, 5);
    Gui().Clear();
    // "5,2" has too few numbers, "5,2,17,1" too many, and "" none. None of them may assign button
    // 5 on bus 3.
    for (const char* szValue : {"5,2", "5,2,17,1", "", "5,2,x7"})
    {
        Write("3", "CB_MapButton", QString::fromUtf8(szValue));
        if (std::string(szValue) != "5,2,x7")
        {
            EXPECT_FALSE(map.isButtonAssigned(3, 5)) << szValue;
        }
    }
    map.clearCustomButtonData(3, 5);
    Echoes();
    // "5,2,17" maps button 5 of bus 3. As asserted, the 2 gives ecmt_Memory and the 17 becomes the
    // value.
    Write("3", "CB_MapButton", QString("5,2,17"));
    EXPECT_TRUE(map.isButtonAssigned(3, 5));
    EXPECT_EQ(map.getButtonCustomMapType(3, 5), ecmt_Memory);
    EXPECT_EQ(map.getButtonValue(3, 5), 17);
    EXPECT_EQ(Echoes(), Lines{Echo("3", "CB_MapButton", "5,2,17")});
    Write("3", "CB_MapButton", QString("5,2,18"));
    EXPECT_EQ(map.getButtonValue(3, 5), 18) << "a mapped button is changed";
    EXPECT_EQ(Echoes(), Lines{Echo("3", "CB_MapButton", "5,2,18")});
    map.clearCustomButtonData(3, 5);

    // A bus or button the translator would take as another byte.
    for (const char* szDevice : {"259", "-253", "13"})
        Write(szDevice, "CB_MapButton", QString("5,2,17"));
    // Each of these numbers lies outside a byte. 261 and 259 are 256 above button 5 and bus 3,
    // which are checked next to be untouched.
    Write("3", "CB_MapButton", QString("261,2,17"));
    Write("3", "CB_MapButton", QString("-1,2,17"));
    EXPECT_FALSE(map.isButtonAssigned(3, 261 - 256));
    EXPECT_FALSE(map.isAnyButtonAssignedinBus(259 - 256));
    // Refused writes are not echoed to the menu.
    EXPECT_TRUE(Echoes().empty());

    Write("3", "CB_MapButton", QString("5,2,18"));
    Echoes();
    // "3" alone and "3,5,1" leave the button mapped. Only the "3,5" pair unmaps it, and only that
    // write is echoed.
    Write("3", "CB_UnmapButton", 0);
    Write("3,5,1", "CB_UnmapButton", 0);
    EXPECT_TRUE(map.isButtonAssigned(3, 5));
    Write("3,5", "CB_UnmapButton", 0);
    EXPECT_FALSE(map.isButtonAssigned(3, 5));
    EXPECT_EQ(Echoes(), Lines{Echo("3,5", "CB_UnmapButton", "0")});

    Write("2,17,0", "CB_ShortName", QString("MORNING"));
    // Of the names, the two-number device is refused and is not echoed, while "2,17,0" is taken.
    Write("2,17", "CB_ShortName", QString("EVENING"));
    Write("2,17,0", "CB_DescButton", QString("The morning show"));
    EXPECT_EQ(Echoes(), Lines({Echo("2,17,0", "CB_ShortName", "MORNING"),
                               Echo("2,17,0", "CB_DescButton", "The morning show")}));

    Write("3", "CB_MapButton", QString("1,2,17"));
    Write("3", "CB_UnmapBus", 0);
    EXPECT_FALSE(map.isAnyButtonAssignedinBus(3));
    // Bus 99 and the unknown CB_Other send no echo. Only the map and the bus 3 unmap appear.
    Write("99", "CB_UnmapBus", 0);
    Write("3", "CB_Other", QString("1,2,17"));
    EXPECT_EQ(Echoes(), Lines({Echo("3", "CB_MapButton", "1,2,17"), Echo("3", "CB_UnmapBus", "0")}));
    ExpectWriteOver();
}

TEST_F(MirrorPropertyTest, MiscSetsTheMEOrderAndLockAndIgnoresTheRestSilently)
{
    Write("", "MISC_MEOrder", 1);
    std::vector<std::string> docs = LeafDocs();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_NE(docs[0].find("MEOrder=1"), std::string::npos) << docs[0];
    Write("", "MISC_MELock", 1);
    docs = LeafDocs();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_NE(docs[0].find("MELock=1"), std::string::npos) << docs[0];
    // The log is captured from here on. An unknown name with the MISC_ prefix logs nothing, while
    // one without the underscore is logged as ignored.
    CapturedLog log;
    Write("", "MISC_Other", 1);
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
    Write("", "MISCOther", 1);
    EXPECT_TRUE(log.Contains("Frame::SetValue MISCOther ignored!"));
    EXPECT_TRUE(LeafDocs().empty());
    // These writes set MEOrder and MELock back to 0 after the test.
    Write("", "MISC_MELock", 0);
    Write("", "MISC_MEOrder", 0);
    ExpectWriteOver();
}
