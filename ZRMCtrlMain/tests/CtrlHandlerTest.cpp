// The controller-side handlers: "ZRMCtrl" documents in, the events each
// subject raises out (subject, event number, payload), and the tally refresh
// after every document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ctrlmain/CtrlHandler.h"
#include "frameobj/FrameServices.h"
#include "xml/FrameXMLData.h"

namespace
{
using Events = std::vector<std::string>;

// Records each notification as one line in a shared list: the subject label, the event number and
// the payload text, joined by single spaces. A test can then compare a whole document's events as
// plain strings such as "hme 312 0 0 1".
class Recorder : public FrameObserverInterface
{
public:
    // Only the label pointer is kept, and the list is held by reference. Both must outlive the
    // recorder; the fixture passes string literals and its own `events` member.
    Recorder(const char* szSubject, Events& events) : m_szSubject(szSubject), m_events(events) {}
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        m_events.push_back(std::string(m_szSubject) + " " + std::to_string(eEvent) + " " + szText);
        return eERR_OK;
    }

private:
    const char* m_szSubject;
    Events& m_events;
};

// Counts the refreshes and notes how many events had arrived at the last one.
class CountingTally : public TallyMgrIF
{
public:
    // Holds the same list the recorders fill, so each refresh can note how many events arrived
    // before it.
    explicit CountingTally(const Events& events) : m_events(events) {}
    int UpdateAllTallyPins(bool bForce) override
    {
        ++calls;
        // Once any refresh asks for force, this stays true until the fixture is rebuilt, so one
        // final check covers every document in a test.
        forced = forced || bForce;
        // Overwritten on each refresh, so it reflects only the most recent refresh.
        eventsBefore = m_events.size();
        return 0;
    }
    int calls = 0;
    bool forced = false;
    size_t eventsBefore = 0;

private:
    const Events& m_events;
};

class Handlers : public testing::Test
{
protected:
    void SetUp() override
    {
        // The services hold a process-wide tally pointer. It is saved here and put back in
        // TearDown, so no later test keeps a pointer into this destroyed fixture.
        m_pPreviousTally = GetFrameServices().GetTallyMgr();
        GetFrameServices().SetTallyMgr(&tally);
        // Each subject gets its own labelled recorder: `GetME(0)` reports as "me1" and `GetME(1)`
        // as "me2". The label in an expected event therefore shows which subject raised it.
        handler.RegisterObserver(&top);
        handler.GetHME()->RegisterObserver(&hme);
        handler.GetME(0)->RegisterObserver(&me1);
        handler.GetME(1)->RegisterObserver(&me2);
        handler.GetBusHandler()->RegisterObserver(&bus);
        handler.GetCustomHandler()->RegisterObserver(&custom);
        handler.GetMemoryHandler()->RegisterObserver(&memory);
    }
    void TearDown() override { GetFrameServices().SetTallyMgr(m_pPreviousTally); }

    // The events of one document (its text one top element, as the frame
    // writes it).
    Events Run(const std::string& body, eSysErrors* peResult = nullptr)
    {
        // Cleared first so the returned list holds only this document's events. The tally's
        // reference to the list sees the same reset.
        events.clear();
        eSysErrors eParse = eERR_OK;
        FrameXMLData doc(body.c_str(), &eParse);
        // A parse failure is reported with the text, but the handler still runs on whatever was
        // parsed.
        EXPECT_EQ(eParse, eERR_OK) << body;
        const eSysErrors eResult = handler.ProcessXML(&doc);
        if (peResult)
            *peResult = eResult;
        return events;
    }

    CtrlHandler handler;
    Events events;
    // Members are built in declaration order, so `events` already exists when the tally and the
    // recorders bind their references to it.
    CountingTally tally{events};
    Recorder top{"top", events}, hme{"hme", events}, me1{"me1", events}, me2{"me2", events}, bus{"bus", events},
        custom{"custom", events}, memory{"memory", events};

private:
    TallyMgrIF* m_pPreviousTally = nullptr;
};

// Wraps a body in the "ZRMCtrl" section, instance 0, which the handler treats as the top of a
// controller document.
std::string Ctrl(const std::string& inside) { return "<ZRMCtrl Num=\"0\">" + inside + "</ZRMCtrl>"; }

TEST_F(Handlers, EachDocumentRaisesItsEventsAndRefreshesTheTally)
{
    struct Case
    {
        const char* szWhat;
        std::string body;
        Events expected;
    };
    // Each row pairs one document with its events in the order raised; an empty list means the
    // document must raise nothing. The aux map payload follows the field order Slot,
    // SlotModuleType, Output, OutputType, MapHMEBusEventType, giving "11 4 3 2 1". Dropping the
    // last field raises no event. The bus row shows events follow the handler's order rather than
    // the text's: the name-type event (413) comes before the per-slot events, and its Slot 9 entry
    // raises nothing.
    const Case cases[] = {
        {"connected", Ctrl("<FrameConnected>1</FrameConnected><FrameIP>127.0.0.7</FrameIP>"),
         {"top 0 127.0.0.7 1"}},
        {"connected without an address", Ctrl("<FrameConnected>1</FrameConnected>"), {}},
        {"aux map event", Ctrl("<Slot>11</Slot><SlotModuleType>4</SlotModuleType><Output>3</Output>"
                               "<OutputType>2</OutputType><MapHMEBusEventType>1</MapHMEBusEventType>"),
         {"top 159 11 4 3 2 1"}},
        {"aux map event incomplete",
         Ctrl("<Slot>11</Slot><SlotModuleType>4</SlotModuleType><Output>3</Output><OutputType>2</OutputType>"), {}},
        {"half bank matte incomplete", Ctrl("<HME Num=\"0\"><BGSrcType>1</BGSrcType><BGSrcMatteY>5</BGSrcMatteY></HME>"),
         {}},
        {"half bank test pattern", Ctrl("<HME Num=\"0\"><BGSrcType>2</BGSrcType><BGSrcTP>5</BGSrcTP></HME>"),
         {"hme 311 0 0 5"}},
        {"half bank matte", Ctrl("<HME Num=\"0\"><BGSrcType>1</BGSrcType><MatteSrc>-1</MatteSrc><BGSrcMatteY>5</BGSrcMatteY>"
                                 "<BGSrcMatteCb>6</BGSrcMatteCb><BGSrcMatteCr>7</BGSrcMatteCr></HME>"),
         {"hme 310 0 0 5 6 7 -1"}},
        {"half bank crosspoint and lamps",
         Ctrl("<HME Num=\"0\"><MemLoad>-3</MemLoad><BGARM>1</BGARM><BGSrcType>0</BGSrcType><BGSrcXPT>12</BGSrcXPT>"
              "<DSKARM>1</DSKARM><DSKButton>0</DSKButton><PVWLED>2</PVWLED><Key1ALED>4</Key1ALED>"
              "<Key2ALED>4</Key2ALED><Key1BusType>1</Key1BusType><Key2BusType>1</Key2BusType><Key1ARM>1</Key1ARM>"
              "<MapHMEXPT>9</MapHMEXPT><SlotModuleType>1</SlotModuleType><MapHMEBusEventType>0</MapHMEBusEventType>"
              "<Key Num=\"0\"><Type>2</Type><KeyForceFill>1</KeyForceFill></Key><Key Num=\"1\"><Type>3</Type></Key>"
              "</HME>"),
         {"hme 400 0 0 -3", "hme 312 0 0 1", "hme 309 0 0 12", "hme 151 0 1", "hme 157 0 0", "hme 318 0 0 2",
          "hme 319 0 0 0 4", "hme 319 0 0 1 4", "hme 347 0 0 0 1", "hme 158 9 1 0", "hme 325 0 0 0 2",
          "hme 326 0 0 0 1"}},
        {"bank 2 key 2 bus type", Ctrl("<ME Num=\"1\"><Key2BusType>1</Key2BusType></ME>"), {"me2 347 1 1 1 1"}},
        {"bank 1 key 1 fill type", Ctrl("<ME Num=\"0\"><Key Num=\"1\"><FillType>2</FillType></Key></ME>"),
         {"me1 349 1 0 1 2"}},
        {"bank arms and custom mode",
         Ctrl("<ME Num=\"0\"><CustomME1Mode>1</CustomME1Mode><Key1ARM>1</Key1ARM><Key2ARM>0</Key2ARM>"
              "<DSKARM>1</DSKARM><BGARMNoUpdate>1</BGARMNoUpdate></ME>"),
         {"me1 317 1 0 1", "me1 313 1 0 1", "me1 145 0 1", "me1 146 0 0"}},
        {"custom refresh", Ctrl("<CustomPanelTag Num=\"4\"><CustomBtnNum>3</CustomBtnNum>"
                                "<CustomEventType>1</CustomEventType></CustomPanelTag>"),
         {"custom 345 4 3"}},
        {"custom button and function",
         Ctrl("<CustomPanelTag Num=\"1\"><CustomBtnNum>4</CustomBtnNum><CustomEventType>0</CustomEventType>"
              "<CustomEventValue>3</CustomEventValue><CustomBtnState>1</CustomBtnState></CustomPanelTag>"
              "<CustomPanelTag Num=\"12\"><CustomEventType>2</CustomEventType><CustomEventValue>7</CustomEventValue>"
              "</CustomPanelTag><CustomPanelTag Num=\"13\"><CustomBtnNum>3</CustomBtnNum></CustomPanelTag>"),
         {"custom 344 1 4 0 3 1", "custom 346 12 2 7"}},
        {"memory",
         Ctrl("<Memory Num=\"0\"><MemMode>1</MemMode><MemNum>17</MemNum><MemENTER>1</MemENTER><MemME1>1</MemME1>"
              "<MemME1Sub>2</MemME1Sub><MemSYS>1</MemSYS><MemSYSSub>3</MemSYSSub><MemDVE>0</MemDVE>"
              "<MemDVESub>1</MemDVESub><MemDVESubMisc>1 2 1</MemDVESubMisc><MemAUX>1</MemAUX><MemAUXSub>9</MemAUXSub>"
              "<MemAUXRate>0</MemAUXRate></Memory>"),
         {"memory 401 1", "memory 402 17", "memory 403 1", "memory 404 0 2 1", "memory 404 7 1 0 1 2 1",
          "memory 404 6 9 1 0", "memory 404 6 9 0 1"}},
        {"bus indexes and names",
         Ctrl("<BusTranslator Num=\"0\"><BusXPTInIndex>5</BusXPTInIndex><BusAuxOutIndex>2</BusAuxOutIndex>"
              "<BusAuxOutClearIndex Num=\"3\"><AUXOutput>1</AUXOutput><Slot>12</Slot><SlotModuleType>4</SlotModuleType>"
              "<Output>6</Output></BusAuxOutClearIndex><BusColorBGIndex>1</BusColorBGIndex>"
              "<BusNameType>7</BusNameType><BusName>CAM 7</BusName>"
              "<Slot Num=\"12\"><SlotModuleType Num=\"3\"><Output Num=\"1\"><BusPvwName>PV|1</BusPvwName></Output>"
              "</SlotModuleType></Slot><Slot Num=\"9\"><SlotModuleType Num=\"3\"><Output Num=\"1\">"
              "<BusPvwName>X</BusPvwName></Output></SlotModuleType></Slot>"
              "<Slot Num=\"8\"><SlotModuleType Num=\"0\"><Output Num=\"5\"><BusName>AUX6</BusName></Output>"
              "</SlotModuleType></Slot><BusUpdate>1</BusUpdate></BusTranslator>"),
         {"bus 406 5", "bus 410 2", "bus 411 3 1 12 4 6", "bus 412 1", "bus 413 7|CAM 7", "bus 414 0|8|5|AUX6|1",
          "bus 414 3|12|1|PV|1|0"}},
        {"bus batch marker only", Ctrl("<BusTranslator Num=\"0\"><BusUpdate>1</BusUpdate></BusTranslator>"), {}},
    };
    for (const Case& c : cases)
    {
        // Reset per row so every document, including those that raise no events, must trigger
        // exactly one refresh.
        tally.calls = 0;
        // Preset to a failure value so the result checked must have come from the handler.
        eSysErrors eResult = eERR_FAILED;
        EXPECT_EQ(Run(c.body, &eResult), c.expected) << c.szWhat;
        EXPECT_EQ(eResult, eERR_OK) << c.szWhat;
        EXPECT_EQ(tally.calls, 1) << c.szWhat;
    }
    // No document in the table asks for a forced refresh.
    EXPECT_FALSE(tally.forced);
}

TEST_F(Handlers, ADocumentWithoutTheSectionRaisesNothingButStillRefreshesTheTally)
{
    eSysErrors eResult = eERR_OK;
    // The top element here is "HME", not "ZRMCtrl". The handler answers `eERR_NOT_FOUND` and
    // raises nothing, yet still refreshes the tally once.
    EXPECT_TRUE(Run("<HME Num=\"0\"><BGARM>1</BGARM></HME>", &eResult).empty());
    EXPECT_EQ(eResult, eERR_NOT_FOUND);
    EXPECT_EQ(tally.calls, 1);
    // With no tally manager installed, processing still runs and raises its single event; TearDown
    // restores the saved manager afterwards.
    GetFrameServices().SetTallyMgr(nullptr);
    EXPECT_TRUE(Run(Ctrl("<FrameConnected>0</FrameConnected><FrameIP>a</FrameIP>")).size() == 1);
    EXPECT_EQ(handler.ProcessXML(nullptr), eERR_POINTER_INVALID);
}

// A long name never pushes the fields around it out of the payload: the name
// is cut.
TEST_F(Handlers, ALongNameIsCutAndTheFieldsAroundItKept)
{
    // 2000 characters is far past `kMaxPayloadName`, so both name events must cut the name. The
    // fields on either side of the name stay whole: the type before it, and slot, output and the
    // trailing 1 after it.
    const std::string name(2000, 'N');
    const Events got = Run(Ctrl("<BusTranslator Num=\"0\"><Slot Num=\"13\"><SlotModuleType Num=\"4\"><Output Num=\"7\">"
                                "<BusName>" + name + "</BusName></Output></SlotModuleType></Slot>"
                                "<BusNameType>70</BusNameType><BusName>" + name + "</BusName></BusTranslator>"));
    ASSERT_EQ(got.size(), 2u);
    // Payload is type "|" name, even though the Slot section comes first in the text.
    EXPECT_EQ(got[0], "bus 413 70|" + name.substr(0, kMaxPayloadName));
    EXPECT_EQ(got[1], "bus 414 4|13|7|" + name.substr(0, kMaxPayloadName) + "|1");
}

// A thread that holds the events back (a lock of the frame's order) gets the
// tally refresh after them, so that the evaluation sees what they marked.
TEST_F(Handlers, UnderAHoldTheTallyRefreshFollowsTheHeldEvents)
{
    {
        // While the hold lives, the document's event is kept back and no refresh happens. When the
        // hold leaves scope the event is delivered, then the tally refreshes. `eventsBefore` being
        // 1 proves that order.
        FrameEventHold hold;
        EXPECT_TRUE(Run(Ctrl("<HME Num=\"0\"><BGARM>1</BGARM></HME>")).empty());
        EXPECT_EQ(tally.calls, 0);
    }
    EXPECT_EQ(events, (Events{"hme 312 0 0 1"}));
    EXPECT_EQ(tally.calls, 1);
    EXPECT_EQ(tally.eventsBefore, 1u);
}

TEST_F(Handlers, ACustomModeDocumentReachesOneBankAlone)
{
    eSysErrors eParse = eERR_OK;
    // The document's top is "ME" instance 1 and is passed straight to the bank entry point. Index
    // 1 reaches the "me2" subject, index 2 is out of range, and this direct path never refreshes
    // the tally.
    FrameXMLData doc("<ME Num=\"1\"><CustomME2Mode>1</CustomME2Mode></ME>", &eParse);
    ASSERT_EQ(eParse, eERR_OK);
    EXPECT_EQ(handler.ProcessMEXML(1, &doc), eERR_OK);
    EXPECT_EQ(events, (Events{"me2 317 1 1 1"}));
    EXPECT_EQ(handler.ProcessMEXML(2, &doc), eERR_OUT_OF_RANGE);
    EXPECT_EQ(tally.calls, 0);

    // The menu handler accepts a "ZRMCtrl" top, even an empty one, and refuses a document whose
    // top is "ME".
    MenuHandler menu;
    FrameXMLData ctrl("<ZRMCtrl Num=\"0\"/>", &eParse);
    EXPECT_EQ(menu.ProcessXML(&ctrl), eERR_OK);
    EXPECT_EQ(menu.ProcessXML(&doc), eERR_NOT_FOUND);
}

TEST(CtrlHandlerInstall, TheProcessHandlerBecomesTheFramesHandlerTree)
{
    // The previous tree is saved because removal leaves the services' entry null, not restored;
    // the test puts it back itself.
    CtrlTreeIF* pPrevious = GetFrameServices().GetCtrl();
    InstallCtrlHandler();
    EXPECT_EQ(GetFrameServices().GetCtrl(), static_cast<CtrlTreeIF*>(GetCtrlHandler()));
    RemoveCtrlHandler();
    EXPECT_EQ(GetFrameServices().GetCtrl(), nullptr);
    GetFrameServices().SetCtrl(pPrevious);
}
} // namespace
