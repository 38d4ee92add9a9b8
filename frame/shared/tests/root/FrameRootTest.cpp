// The frame root: whole-frame settings and status written and read back,
// the message kinds, the query scopes, the preset adjustment, the root
// commands, the slot routing of console commands and the command table.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "card/SystemCardTestSupport.h"
#include "cmd/MemoryConsole.h"
#include "root/FrameRootFakes.h"

namespace
{

// Wraps the content in the root the handler accepts, a Frame element with Num 0; another name, or
// Num 1, gives eERR_NOT_FOUND.
std::string Frame(const std::string& inner)
{
    return "<Frame Num=\"0\">" + inner + "</Frame>";
}

bool Has(const std::string& text, const std::string& what)
{
    return text.find(what) != std::string::npos;
}

// Settings that differ from fresh ones at the root and in several cards.
void Change(FrameSettings& s)
{
    // Each root value differs from a fresh frame's, which writes DVELnks 0, MELock 0, MEOrder 0
    // and BlackOnInvalidVideo 1.
    s.SetDVELinks(0x15);
    s.SetMELockMode(Mode_On);
    s.SetMEOrderType(eOrderME2ToME1);
    s.SetBlackingMode(Mode_Off);
    // A nested card field, screen 4 of widescreen 2, so the round trip also covers card sections.
    s.m_WidescreenSettings[2].SetScreenAssigned(4, true);
    s.m_VideoFormatSettings.SetFormatByName("1280x720p @59.94");
}

TEST(FrameRoot, WholeSettingsWrittenAndReadBackEqual)
{
    FrameSettings source;
    Change(source);
    const std::string written = Written(source, XML_QUERY_SETTINGS, true);
    // Guards against a round trip that passes trivially: the changed settings must write
    // differently from fresh ones.
    ASSERT_NE(written, Written(*std::make_unique<FrameSettings>(), XML_QUERY_SETTINGS, true));

    FrameHandler handler;
    auto doc = Doc(written.c_str());
    eSysErrors e = eERR_OK;
    FrameXMLData resp(nullptr, &e);
    auto target = std::make_unique<FrameSettings>();
    // With no CmdType, the document is applied to the target settings, and Resp 0 reports success.
    EXPECT_EQ(handler.ProcessXML(nullptr, *doc, resp, target.get(), nullptr, nullptr, nullptr, nullptr), eERR_OK);
    EXPECT_EQ(CheckAnswer(resp), 0);
    // Writing the target gives the same text again, so every changed value, the card ones
    // included, was read.
    EXPECT_EQ(Written(*target, XML_QUERY_SETTINGS, true), written);
    EXPECT_EQ(target->GetDVELinks(), 0x15u);
    // Whole settings are handed over by value.
    auto copy = std::make_unique<FrameSettings>(*target);
    EXPECT_EQ(Written(*copy, XML_QUERY_SETTINGS, true), written);
}

TEST(FrameRoot, WholeStatusWrittenAndReadBackEqual)
{
    auto source = std::make_unique<FrameStatus>();
    source->SetFrameSWVersion("9.1.2");
    source->SetFrameState(Frame_Busy);
    source->SetSlotModuleType(SlotNum_11, Multiviewer_Module);
    source->SetSlotState(SlotNum_11, Slot_Occupied);
    const std::string written = Written(*source, XML_QUERY_STATUS, true);

    FrameHandler handler;
    std::string answer = written;
    // find('>') + 1 points just past the opening Frame tag, so CmdType 4 becomes the first child.
    // That is the kind the message-kind cases show being applied without any save.
    answer.insert(answer.find('>') + 1, "<CmdType>4</CmdType>");
    auto doc = Doc(answer.c_str());
    eSysErrors e = eERR_OK;
    FrameXMLData resp(nullptr, &e);
    auto target = std::make_unique<FrameStatus>();
    // Only the status target is given, and the read fills it: slot 11 and the frame state come
    // back, and writing it again matches exactly.
    handler.ProcessXML(nullptr, *doc, resp, nullptr, target.get(), nullptr, nullptr, nullptr);
    CheckAnswer(resp);
    EXPECT_EQ(target->GetSlotModuleType(SlotNum_11), Multiviewer_Module);
    EXPECT_EQ(target->GetFrameState(), Frame_Busy);
    EXPECT_EQ(Written(*target, XML_QUERY_STATUS, true), written);
}

TEST(FrameRoot, MessageKinds)
{
    struct Case
    {
        const char* cmdType; // null: no "CmdType"
        bool applied;
        std::vector<std::string> chunks;
        std::vector<std::string> actions;
        bool answered; // the root settings in the answer
        int resp;
    };
    const std::vector<std::string> bracket = {"StartChunk", "FinishChunk"};
    // Each message carries a DVELnks value, a Save command and a non-recursive settings query, so
    // each case shows which parts its CmdType acts on. Absent, 0, 2 and 6 apply the value inside
    // one StartChunk/FinishChunk pair and then call SaveLastUISettings; 4 applies without saving;
    // 1 runs only the Save; 3 only answers; 5 does nothing; 7 and 200 are refused.
    const Case cases[] = {
        {nullptr, true, bracket, {"SaveLastUISettings"}, false, 0},
        {"0", true, bracket, {"SaveLastUISettings"}, false, 0},
        // The fake hands the cards no command interface: each card answers that.
        {"1", false, {}, {"SaveSettings (null)"}, false, eERR_NO_IMPLEMENTOR},
        {"2", true, bracket, {"SaveLastUISettings"}, false, 0},
        {"3", false, {}, {}, true, 0},
        {"4", true, bracket, {}, false, 0},
        {"5", false, {}, {}, false, 0},
        {"6", true, bracket, {"SaveLastUISettings"}, false, 0},
        {"7", false, {}, {}, false, eERR_OUT_OF_RANGE},
        {"200", false, {}, {}, false, eERR_OUT_OF_RANGE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cmdType ? c.cmdType : "absent");
        std::string inner = c.cmdType ? std::string("<CmdType>") + c.cmdType + "</CmdType>" : "";
        inner += "<DVELnks>9</DVELnks><Save/><Query>2</Query><Recursive>0</Recursive>";
        auto doc = Doc(Frame(inner).c_str());
        eSysErrors e = eERR_OK;
        FrameXMLData resp(nullptr, &e);
        auto settings = std::make_unique<ChunkLoggingSettings>();
        auto status = std::make_unique<FrameStatus>();
        RecordingFrameCmd cmd;
        FrameHandler handler;
        // The same settings and status objects are both what the message writes into and what a
        // query reads from.
        const eSysErrors result = handler.ProcessXML(nullptr, *doc, resp, settings.get(), status.get(),
                                                     settings.get(), status.get(), &cmd);
        // The handler's return value and the Resp element in the answer must agree.
        EXPECT_EQ(result, c.resp);
        EXPECT_EQ(CheckAnswer(resp), c.resp);
        // A fresh frame holds DVELnks 0, so 9 shows the value was applied.
        EXPECT_EQ(settings->GetDVELinks(), c.applied ? 9u : 0u);
        EXPECT_EQ(settings->calls, c.chunks);
        EXPECT_EQ(cmd.calls, c.actions);
        // StgVrsn in the answer marks that the root settings were written into it.
        EXPECT_EQ(Has(Flat(resp), "<StgVrsn>"), c.answered);
    }
}

TEST(FrameRoot, MissingRootAndMissingInterfaces)
{
    struct Case
    {
        std::string doc;
        bool withInterfaces;
        int resp;
    };
    // A root with another name, or numbered 1, is not found. A CmdType whose needed interface was
    // passed as null gets eERR_NO_IMPLEMENTOR, which is reported in Resp too.
    const Case cases[] = {
        {"<Other Num=\"0\"><CmdType>2</CmdType></Other>", true, eERR_NOT_FOUND},
        {"<Frame Num=\"1\"><CmdType>2</CmdType></Frame>", true, eERR_NOT_FOUND},
        {Frame("<CmdType>4</CmdType>"), false, eERR_NO_IMPLEMENTOR},
        {Frame("<CmdType>3</CmdType><Query>2</Query><Recursive>1</Recursive>"), false, eERR_NO_IMPLEMENTOR},
        {Frame("<CmdType>1</CmdType>"), false, eERR_NO_IMPLEMENTOR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.doc);
        auto doc = Doc(c.doc.c_str());
        eSysErrors e = eERR_OK;
        FrameXMLData resp(nullptr, &e);
        auto settings = std::make_unique<FrameSettings>();
        // Null serves as both the settings target and the settings source; the status and command
        // interfaces are always null here.
        FrameSettings* p = c.withInterfaces ? settings.get() : nullptr;
        FrameHandler handler;
        EXPECT_EQ(handler.ProcessXML(nullptr, *doc, resp, p, nullptr, p, nullptr, nullptr), c.resp);
        EXPECT_EQ(CheckAnswer(resp), c.resp);
    }
}

TEST(FrameRoot, QueryScopes)
{
    struct Case
    {
        std::string query;
        bool rootSettings; // "StgVrsn"
        bool rootStatus;   // "FrameState"
        bool mixer;        // the mixer card's section
        bool multiviewer;  // the multiviewer card's section
    };
    // Query picks what is written (2 settings, 1 status, 3 both), and Recursive 1 adds the card
    // sections. Either element alone, or Query 4, answers nothing.
    const Case cases[] = {
        {"<Query>2</Query><Recursive>0</Recursive>", true, false, false, false},
        {"<Query>2</Query><Recursive>1</Recursive>", true, false, true, true},
        {"<Query>1</Query><Recursive>0</Recursive>", false, true, false, false},
        {"<Query>3</Query><Recursive>0</Recursive>", true, true, false, false},
        {"<Query>2</Query>", false, false, false, false},
        {"<Recursive>1</Recursive>", false, false, false, false},
        {"<Query>4</Query><Recursive>1</Recursive>", false, false, false, false},
        // A card section asking for itself is answered at its own scope.
        {"<Query>2</Query><Recursive>0</Recursive><MVCard Num=\"0\"><Query>2</Query><Recursive>0</Recursive>"
         "</MVCard>",
         true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.query);
        auto doc = Doc(Frame("<CmdType>3</CmdType>" + c.query).c_str());
        eSysErrors e = eERR_OK;
        FrameXMLData resp(nullptr, &e);
        auto settings = std::make_unique<FrameSettings>();
        auto status = std::make_unique<FrameStatus>();
        FrameHandler handler;
        // Only the get interfaces are passed, since a query reads and never writes.
        handler.ProcessXML(nullptr, *doc, resp, nullptr, nullptr, settings.get(), status.get(), nullptr);
        CheckAnswer(resp);
        const std::string text = Flat(resp);
        EXPECT_EQ(Has(text, "<StgVrsn>"), c.rootSettings) << text;
        EXPECT_EQ(Has(text, "<FrameState>"), c.rootStatus) << text;
        EXPECT_EQ(Has(text, "<MECard"), c.mixer) << text;
        EXPECT_EQ(Has(text, "<MVCard"), c.multiviewer) << text;
    }
}

TEST(FrameRoot, PresetChromaAdjustment)
{
    // Keys at several depths: an FME key with a Type, one without, one with Type and ChrMode 1,
    // and a DSK key under HME.
    const std::string keys = "<MECard Num=\"0\"><FME Num=\"0\"><Key Num=\"0\"><Type>1</Type></Key>"
                             "<Key Num=\"1\"><Clip>5</Clip></Key></FME>"
                             "<FME Num=\"1\"><Key Num=\"1\"><Type>0</Type><ChrMode>1</ChrMode></Key></FME>"
                             "<HME Num=\"0\"><DSK Num=\"0\"><Key Num=\"0\"><Type>0</Type></Key></DSK></HME>"
                             "</MECard>";
    struct Case
    {
        const char* version; // null: no "StgVrsn"
        bool adjusted;
    };
    // Versions up to 04.02.02 are adjusted, compared by number, so 4.2.2 equals 04.02.02 and
    // 01.00.00 is older. Not adjusted are 04.02.03, the frame's own 08.05.09, and a missing,
    // non-numeric or two-part version.
    const Case cases[] = {
        {"04.02.02", true}, {"4.2.2", true}, {"01.00.00", true}, {"04.02.03", false},
        {"08.05.09", false}, {nullptr, false}, {"abc", false}, {"4.2", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version ? c.version : "absent");
        std::string version = c.version ? std::string("<StgVrsn>") + c.version + "</StgVrsn>" : "";
        auto doc = Doc(Frame("<CmdType>6</CmdType>" + version + keys).c_str());
        const std::string before = Flat(*doc);
        eSysErrors e = eERR_OK;
        FrameXMLData resp(nullptr, &e);
        FrameHandler handler;
        // Every interface is null: the adjustment needs none and edits the received document
        // itself, which is why before and after are both taken from doc.
        handler.ProcessXML(nullptr, *doc, resp, nullptr, nullptr, nullptr, nullptr, nullptr);
        const std::string after = Flat(*doc);
        if (!c.adjusted)
        {
            EXPECT_EQ(after, before);
            continue;
        }
        // Each key with a "Type" now holds "ChrMode" 0; the key without one does not.
        EXPECT_TRUE(Has(after, "<Key Num=\"0\"><Type>1</Type><ChrMode>0</ChrMode></Key>")) << after;
        EXPECT_TRUE(Has(after, "<Key Num=\"1\"><Clip>5</Clip></Key>")) << after;
        // An existing ChrMode 1 is overwritten with 0 rather than kept.
        EXPECT_TRUE(Has(after, "<Key Num=\"1\"><Type>0</Type><ChrMode>0</ChrMode></Key>")) << after;
        // The DSK key nested under HME is adjusted as well.
        EXPECT_TRUE(Has(after, "<DSK Num=\"0\"><Key Num=\"0\"><Type>0</Type><ChrMode>0</ChrMode>")) << after;
    }
}

TEST(FrameRoot, RootCommands)
{
    struct Case
    {
        std::string inner;
        std::vector<std::string> calls;
    };
    // Save ignores its text and always passes a null file name, and Reset 7 falls back to Reset 0.
    // ResetOut 0 sets the format named for eFrameFormat_480i_5994, while 34 and -1 do nothing.
    // With Reset and Save together, Save runs first, even though Reset comes first in the
    // document.
    const Case cases[] = {
        {"<Save/>", {"SaveSettings (null)"}},
        {"<Save>file</Save>", {"SaveSettings (null)"}},
        {"<ShtDwn/>", {"ShutDown"}},
        {"<Install>pkg</Install>", {"Install pkg"}},
        {"<Reset>1</Reset>", {"Reset 1"}},
        {"<Reset>7</Reset>", {"Reset 0"}},
        {"<ResetOut>0</ResetOut>", {std::string("SetNativeFormat ") + GetFrameFormatName(eFrameFormat_480i_5994)}},
        {"<ResetOut>34</ResetOut>", {}},
        {"<ResetOut>-1</ResetOut>", {}},
        {"<Reset>2</Reset><Save/>", {"SaveSettings (null)", "Reset 2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.inner);
        auto doc = Doc(Frame("<CmdType>1</CmdType>" + c.inner).c_str());
        eSysErrors e = eERR_OK;
        FrameXMLData resp(nullptr, &e);
        RecordingFrameCmd cmd;
        FrameHandler handler;
        // Only the command interface is given, because CmdType 1 runs root commands and touches
        // neither settings nor status.
        handler.ProcessXML(nullptr, *doc, resp, nullptr, nullptr, nullptr, nullptr, &cmd);
        EXPECT_EQ(cmd.calls, c.calls);
    }
}

TEST(FrameRoot, StatusSlotSections)
{
    // Slots 0 and 15 lie outside 1 to 14 and are skipped. Slot 3 carries only a state and slot 9
    // only a module type.
    auto doc = Doc(Frame("<CmdType>4</CmdType><FrameState>7</FrameState>"
                         "<Slot Num=\"0\"><SlotState>2</SlotState><SlotModuleType>5</SlotModuleType></Slot>"
                         "<Slot Num=\"15\"><SlotState>2</SlotState><SlotModuleType>5</SlotModuleType></Slot>"
                         "<Slot Num=\"3\"><SlotState>1</SlotState></Slot>"
                         "<Slot Num=\"9\"><SlotModuleType>6</SlotModuleType></Slot>")
                       .c_str());
    eSysErrors e = eERR_OK;
    FrameXMLData resp(nullptr, &e);
    auto status = std::make_unique<FrameStatus>();
    status->SetFrameState(Frame_Busy);
    auto fresh = std::make_unique<FrameStatus>();
    FrameHandler handler;
    handler.ProcessXML(nullptr, *doc, resp, nullptr, status.get(), nullptr, nullptr, nullptr);
    // Every other slot keeps its fresh values, and slots 3 and 9 change only the one field each
    // carried.
    for (int slot = 1; slot <= 14; ++slot)
    {
        SCOPED_TRACE(slot);
        auto s = static_cast<SlotNumber>(slot);
        EXPECT_EQ(status->GetSlotState(s), slot == 3 ? Slot_Invalid_Card : fresh->GetSlotState(s));
        EXPECT_EQ(status->GetSlotModuleType(s), slot == 9 ? Internal_DVE_Module : fresh->GetSlotModuleType(s));
    }
    // Out of range: the default replaces the state.
    EXPECT_EQ(status->GetFrameState(), Frame_Init);
}

TEST(FrameRoot, FreshRootsAndSlotTable)
{
    FrameSettings settings;
    // A fresh root writes its version first, then its four fields; with recursion off, no card
    // sections appear.
    EXPECT_EQ(Written(settings, XML_QUERY_SETTINGS, false),
              "<Frame Num=\"0\"><StgVrsn>08.05.09</StgVrsn><DVELnks>0</DVELnks>"
              "<BlackOnInvalidVideo>1</BlackOnInvalidVideo><MEOrder>0</MEOrder><MELock>0</MELock></Frame>");
    settings.UnSetAll();
    EXPECT_FALSE(settings.AnythingSet());
    // StgVrsn is written even when nothing is set.
    EXPECT_EQ(Written(settings, XML_QUERY_SETTINGS, false), "<Frame Num=\"0\"><StgVrsn>08.05.09</StgVrsn></Frame>");
    settings.SetAll();
    EXPECT_TRUE(settings.AnythingSet());

    FrameStatus status;
    const std::string written = Written(status, XML_QUERY_STATUS, false);
    // An unset software version is left out, while every slot is written with its state and module
    // type.
    EXPECT_FALSE(Has(written, "SWVrsn"));
    EXPECT_TRUE(Has(written, "<Slot Num=\"14\"><SlotState>2</SlotState><SlotModuleType>32</SlotModuleType>"));
    EXPECT_TRUE(Has(written, "<Slot Num=\"1\"><SlotState>0</SlotState><SlotModuleType>31</SlotModuleType>"));
    // A status record asked for settings writes an empty Frame element, whereas an unset
    // widescreen section wrote nothing at all.
    EXPECT_EQ(Written(status, XML_QUERY_SETTINGS, true), "<Frame Num=\"0\" />");

    struct Case
    {
        int slot;
        eSysErrors result;
    };
    // Slots 0, 15 and -3 (cast into SlotNumber) are refused by both setters, the getter gives
    // Unknown_Module, and the written status stays equal to a fresh one. Slot 5 is accepted and
    // changes it.
    for (const Case& c : {Case{0, eERR_OUT_OF_RANGE}, Case{15, eERR_OUT_OF_RANGE}, Case{-3, eERR_OUT_OF_RANGE},
                          Case{5, eERR_OK}})
    {
        SCOPED_TRACE(c.slot);
        FrameStatus s;
        EXPECT_EQ(s.SetSlotState(static_cast<SlotNumber>(c.slot), Slot_Occupied), c.result);
        EXPECT_EQ(s.SetSlotModuleType(static_cast<SlotNumber>(c.slot), Native_Input_Module), c.result);
        EXPECT_EQ(s.GetSlotModuleType(static_cast<SlotNumber>(c.slot)),
                  c.result == eERR_OK ? Native_Input_Module : Unknown_Module);
        EXPECT_EQ(Written(s, XML_QUERY_STATUS, false) == written, c.result != eERR_OK);
    }
}

TEST(FrameRoot, AccessorsCheckTheirIndex)
{
    auto settings = std::make_unique<FrameSettings>();
    auto status = std::make_unique<FrameStatus>();
    FrameHandler handler;
    struct Case
    {
        const char* what;
        int count;
        std::function<const void*(unsigned char)> get;
    };
    const Case cases[] = {
        {"NICard settings", 4, [&](unsigned char i) { return settings->GetNICardXMLIF(i); }},
        {"UICard set", 6, [&](unsigned char i) { return settings->GetUICardSetIF(i); }},
        {"UOCard get", 3, [&](unsigned char i) { return settings->GetUOCardGetIF(i); }},
        {"DVECard status", 2, [&](unsigned char i) { return status->GetDVECardSetStatusIF(i); }},
        {"NACard status", 3, [&](unsigned char i) { return status->GetNACardGetStatusIF(i); }},
        {"Widescreen status", 3, [&](unsigned char i) { return status->GetWidescreenXMLIF(i); }},
        {"NICard handler", 4, [&](unsigned char i) { return handler.GetNICardHandler(i); }},
        {"UICard handler", 6, [&](unsigned char i) { return handler.GetUICardHandler(i); }},
        {"UOCard handler", 3, [&](unsigned char i) { return handler.GetUOCardHandler(i); }},
        {"DVECard handler", 2, [&](unsigned char i) { return handler.GetDVECardHandler(i); }},
        {"NACard handler", 3, [&](unsigned char i) { return handler.GetNACardHandler(i); }},
        {"Widescreen handler", 3, [&](unsigned char i) { return handler.GetWidescreenHandler(i); }},
    };
    // Each accessor answers non-null below its count and null at the count, one past it, and at
    // 255, the largest unsigned char. Settings, status and handler accessors share the same count
    // for each card kind.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.count; ++i)
            EXPECT_NE(c.get(static_cast<unsigned char>(i)), nullptr) << i;
        for (int i : {c.count, c.count + 1, 255})
            EXPECT_EQ(c.get(static_cast<unsigned char>(i)), nullptr) << i;
    }
}

struct SlotRouting : ::testing::Test
{
    SlotRouting()
    {
        status->SetSlotModuleType(SlotNum_3, Universal_Input_Module);
        status->SetSlotModuleType(SlotNum_4, Native_Input_Module);
        status->SetSlotModuleType(SlotNum_8, Crosspoint_Mixer_Module);
        status->SetSlotModuleType(SlotNum_10, Internal_DVE_Module);
        status->SetSlotModuleType(SlotNum_11, Multiviewer_Module);
        status->SetSlotModuleType(SlotNum_12, Universal_Output_Module);
        status->SetSlotModuleType(SlotNum_13, Aux_Output_Module);
        // Kinds that cannot sit where the frame says they are.
        status->SetSlotModuleType(SlotNum_1, Universal_Input_Module);
        status->SetSlotModuleType(SlotNum_2, Multiviewer_Module);
        status->SetSlotModuleType(SlotNum_9, System_Module);
        status->SetSlotModuleType(SlotNum_7, static_cast<ModuleType>(99));
    }

    eSysErrors Run(const char* line)
    {
        // Parses the line as the FRAME command. The same settings and status objects fill all
        // three settings parameters and all three status parameters.
        CmdLine cmd(line, eCMD_FRAME_FRAME, console.ui.get());
        return handler.ProcessSlotCmd(cmd.cmd.get(), &frameCmd, settings.get(), settings.get(), settings.get(),
                                      status.get(), status.get(), status.get());
    }

    MemoryConsole console;
    std::unique_ptr<FrameSettings> settings = std::make_unique<FrameSettings>();
    std::unique_ptr<FrameStatus> status = std::make_unique<FrameStatus>();
    RecordingFrameCmd frameCmd;
    FrameHandler handler;
};

TEST_F(SlotRouting, EachSlotReachesItsCard)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> card; // the card child asked for; empty: none reached
    };
    // The number after a card name is the index the routing picked for that slot, e.g. slot 3 asks
    // for UICard index 1. Slot 14 is never set here and reaches the system card through its fresh
    // module type.
    const Case cases[] = {
        {"FRAME", {}},
        {"FRAME --slot 0", {}},
        {"FRAME --slot 15", {}},
        {"FRAME --slot x", {}},
        {"FRAME --slot 5", {}},             // nothing reported there
        {"FRAME --slot 1", {}},             // a universal input cannot sit in slot 1
        {"FRAME --slot 2", {}},             // nor a multiviewer in slot 2
        {"FRAME --slot 9", {}},             // nor the system card in slot 9
        {"FRAME --slot 7", {}},             // no such kind
        {"FRAME --slot 14", {"SystemCard"}},
        {"FRAME --slot 3", {"UICard1"}},
        {"FRAME --slot 4", {"NICard3"}},
        {"FRAME --slot 8", {"MECard"}},
        {"FRAME --slot 10", {"DVECard1"}},
        {"FRAME --slot 11", {"MVCard"}},
        {"FRAME --slot 12", {"UOCard1"}},
        {"FRAME --slot 13", {"NACard2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        frameCmd.children.clear();
        // Drains earlier console output, so the reply check sees only this line's output.
        console.Take();
        const eSysErrors result = Run(c.line);
        EXPECT_EQ(frameCmd.children, c.card);
        // Routing never runs a root action on the frame command interface.
        EXPECT_TRUE(frameCmd.calls.empty());
        if (c.card.empty())
        {
            // Every line that reaches no card gets eERR_CMD_NOT_FOUND, plus a console reply
            // holding -e -9000.
            EXPECT_EQ(result, eERR_CMD_NOT_FOUND);
            EXPECT_TRUE(Has(console.Take(), "-e -9000")) << c.line;
        }
        else // the card handler had no command interface: refused without a reply
            EXPECT_EQ(result, eERR_NO_IMPLEMENTOR);
    }
}

// The system card's handler reached through slot 14 does the work and replies.
TEST(FrameSlotCommands, SystemCardReachedThroughItsSlot)
{
    struct WithSystemCard : RecordingFrameCmd
    {
        // Still logs through the base, so the request is recorded, then returns a working system
        // card handler instead of null.
        SystemCardCmdIF* GetSystemCardCmdIF() override
        {
            RecordingFrameCmd::GetSystemCardCmdIF();
            return &card;
        }
        syscard_test::SystemCardCommands card;
    };
    struct Case
    {
        const char* line;
        eSysErrors result;
        const char* reply;
        std::vector<std::string> cardCalls;
    };
    // Slot 14 with --clearlog runs ClearDebugLog and replies +0000, while no option is a parameter
    // error. Slot 13, unset in a fresh status, and a missing slot both find no card, and the card
    // is never called.
    const Case cases[] = {
        {"SYSCARD --slot 14 --clearlog", eERR_OK, "SYSCARD -e +0000", {"ClearDebugLog()"}},
        {"SYSCARD --slot 14", eERR_CMD_PARAM_ERROR, "SYSCARD -e -8999", {}},
        {"SYSCARD --slot 13 --clearlog", eERR_CMD_NOT_FOUND, "SYSCARD -e -9000", {}},
        {"SYSCARD --clearlog", eERR_CMD_NOT_FOUND, "SYSCARD -e -9000", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        MemoryConsole console;
        auto settings = std::make_unique<FrameSettings>();
        auto status = std::make_unique<FrameStatus>();
        WithSystemCard frameCmd;
        FrameHandler handler;
        CmdLine cmd(c.line, eCMD_SYSTEMCARD_SYSCARD, console.ui.get());
        EXPECT_EQ(handler.ProcessSlotCmd(cmd.cmd.get(), &frameCmd, settings.get(), settings.get(), settings.get(),
                                         status.get(), status.get(), status.get()),
                  c.result);
        EXPECT_TRUE(Has(console.Take(), c.reply));
        EXPECT_EQ(frameCmd.card.log, c.cardCalls);
    }
}

TEST(FrameCommandTable, LookUpAndHelp)
{
    FrameHandler handler;
    struct Case
    {
        const char* name;
        INT32 number; // -1: not found
    };
    // Lookup is exact and case-sensitive: lower case, a prefix, the empty name, and unknown or
    // overlong names all fail, leaving number at -1.
    const Case cases[] = {{"KEY", eCMD_MECARD_KEY}, {"KEYC", eCMD_MECARD_KEYC},   {"KEYZ", eCMD_MECARD_KEYZ},
                          {"GPIO", 10},            {"NACARD", 90},               {"STSRC", 89},
                          {"key", -1},             {"KE", -1},                   {"", -1},
                          {"BUCKETS", -1},         {"AVERYLONGCOMMANDNAME", -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        INT32 number = -1;
        EXPECT_EQ(handler.CmdFoundInLUT(c.name, &number), c.number >= 0);
        EXPECT_EQ(number, c.number);
    }

    MemoryConsole console;
    CmdLine cmd("HELP", 0, console.ui.get());
    // DisplayHelp adds to the caller's running line count: starting at 3, it ends at 7.
    INT32 lines = 3;
    EXPECT_EQ(handler.DisplayHelp(cmd.cmd.get(), &lines, true), eERR_OK);
    EXPECT_EQ(lines, 7);
    const std::string help = console.Take();
    EXPECT_TRUE(Has(help, " --- FRAME CMDS ---\r\n"));
    std::istringstream in(help);
    std::string line;
    int rows = 0;
    // Counts rows longer than 12 characters that start with a space but not a dash, which skips
    // the heading, and whose first word the table finds with a number from 0 to 91. The total must
    // equal kCmdRows, so each such row names a registered command.
    while (std::getline(in, line))
    {
        if (line.size() > 12 && line[0] == ' ' && line[1] != '-')
        {
            std::istringstream words(line);
            std::string name;
            words >> name;
            INT32 number = -1;
            rows += handler.CmdFoundInLUT(name.c_str(), &number) && number >= 0 && number <= 91 ? 1 : 0;
        }
    }
    EXPECT_EQ(rows, static_cast<int>(FrameHandler::kCmdRows));
    // The help text ends in an empty line.
    EXPECT_EQ(help.substr(help.size() - 4), "\r\n\r\n");
}

TEST(FrameRoot, ProcessWideHandlerMadeOnce)
{
    // Eight threads ask for the handler at once, and all must get the same non-null pointer.
    std::vector<FrameHandler*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = GetFrameRootHandler(); });
    for (auto& t : threads)
        t.join();
    for (FrameHandler* h : seen)
        EXPECT_EQ(h, seen[0]);
    ASSERT_NE(seen[0], nullptr);
    // A later call registers nothing new in the command manager, GetFrameHandler returns the same
    // object, and frame commands such as STILL are in the shared table.
    const int registered = GetCmdMgr()->GetLUTCount();
    EXPECT_EQ(GetFrameRootHandler(), seen[0]);
    EXPECT_EQ(GetCmdMgr()->GetLUTCount(), registered);
    EXPECT_EQ(GetFrameHandler(), seen[0]);
    INT32 number = -1;
    EXPECT_TRUE(GetCmdMgr()->CmdFoundInLUT("STILL", &number));
    EXPECT_EQ(number, eCMD_FRAME_STILL);
}

TEST(FrameRoot, ToXMLFileSavesSafely)
{
    namespace fs = std::filesystem;
    // A directory named after the process id keeps parallel test runs apart.
    const fs::path dir = fs::temp_directory_path() / ("frameroot." + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "frame.xml";
    {
        std::ofstream old(file);
        old << "old";
    }
    auto settings = std::make_unique<FrameSettings>();
    settings->SetDVELinks(77);
    // The save replaces the old content with every value, written recursively and with no CmdType.
    EXPECT_EQ(settings->ToXMLFile(file.string()), eERR_OK);
    eSysErrors e = eERR_OK;
    FrameXMLData back(file.string(), &e);
    ASSERT_EQ(e, eERR_OK);
    EXPECT_EQ(Flat(back), Written(*settings, XML_QUERY_ALL, true));
    EXPECT_TRUE(Has(Flat(back), "<DVELnks>77</DVELnks>"));
    EXPECT_FALSE(Has(Flat(back), "CmdType"));

    // A save that cannot happen is reported and leaves what was there.
    const fs::path aDirectory = dir / "sub";
    fs::create_directories(aDirectory);
    // Two targets fail with a negative error: a directory, and a file in a missing directory. The
    // directory survives, and the missing one is not created.
    for (const fs::path& target : {aDirectory, dir / "missing" / "frame.xml"})
    {
        SCOPED_TRACE(target.string());
        EXPECT_LT(settings->ToXMLFile(target.string()), eERR_OK);
    }
    EXPECT_TRUE(fs::is_directory(aDirectory));
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A write cut short (the file size limit) keeps the old file whole.
    {
        std::ofstream old(file);
        old << "old";
    }
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored, so going past the 64-byte limit makes the write fail with an error
    // instead of ending the process; the written document is longer than that.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const eSysErrors cut = settings->ToXMLFile(file.string());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_LT(cut, eERR_OK);
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "old");
    // Only frame.xml and sub remain in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2); // no temporary left
    fs::remove_all(dir);
}

} // namespace
