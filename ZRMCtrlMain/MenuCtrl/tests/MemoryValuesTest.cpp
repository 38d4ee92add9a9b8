// The memories in the menu: the memory manager's refresh of a memory through
// the menu's senders (enables, availability, lock, key and description), the
// information senders, and the memory panel's mode events.
#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <thread>

#include "MemoryTestSupport.h"
#include "MenuTestSupport.h"
#include "memories/PresetMgr.h"
#include "menuctrl/MenuCtrlInterface.h"

namespace
{
using menutest::EventCase;
using menutest::MenuFixture;

// The numbers of a value "12,2,2,1".
std::vector<int> Numbers(const std::string& line)
{
    const QString value = QString::fromStdString(line.substr(line.find("|s:") + 3));
    std::vector<int> out;
    for (const QString& part : value.split(QLatin1Char(',')))
        out.push_back(part.toInt());
    return out;
}

// The menu's senders against a real memory manager over the test's store
// folder, installed as the memories' menu.
class MemoryValues : public memtest::MemoryFixture
{
protected:
    void SetUp() override
    {
        MemoryFixture::SetUp();
        m_pGui = std::make_unique<TouchScreenGUI>(std::make_unique<menutest::ValueHookGui>(
            [this](const QString& item, const QString& group, const QVariant& value) {
                values.Add(item.toStdString() + "|" + group.toStdString() + "|" + menutest::ValueText(value));
            }));
        m_pMgr = std::make_unique<PresetMgr>();
        SetPresetMgr(m_pMgr.get());
        SetMemoryMenu(&menu);
    }
    void TearDown() override
    {
        SetMemoryMenu(nullptr);
        SetPresetMgr(nullptr);
        m_pMgr.reset();
        m_pGui.reset();
        MemoryFixture::TearDown();
    }

    menutest::EventLog values;
    MenuCtrlInterface menu;
    std::unique_ptr<PresetMgr> m_pMgr;
    std::unique_ptr<TouchScreenGUI> m_pGui;
};

TEST_F(MemoryValues, AStoredMemoryIsRefreshedWholeInTheMenusOrder)
{
    {
        auto p = Make(12, eStore);
        p->setDescription("Opening, wide", false);
        p->SetSYSEnables(SYS_ENABLE_INPUT_MAP, "", true);
        p->SetSYSEnables(SYS_ENABLE_TALLY, "", true);
        ASSERT_EQ(p->ProcessData(), eERR_OK);
    }
    values.Clear();
    m_pMgr->LoadData();
    const std::vector<std::string> lines = values.Take();
    std::vector<std::string> heads;
    for (const std::string& line : lines)
        heads.push_back(line.substr(0, line.find("|s:")));
    EXPECT_EQ(heads, (std::vector<std::string>{"All|MEM_Info", "0|MEM_Module", "1|MEM_Module", "2|MEM_Module",
                                               "6|MEM_Module", "3|MEM_Module", "7|MEM_Module", "4|MEM_Module",
                                               "5|MEM_Module"}));
    ASSERT_EQ(lines.size(), 9U);
    EXPECT_EQ(lines[0], "All|MEM_Info|s:12,1,0,0,Opening, wide") << "the name goes as it is, commas included";
    const size_t expectedCounts[] = {0, 7, 7, 6, 60, 9, 4, 5, 3};
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const std::vector<int> numbers = Numbers(lines[i]);
        EXPECT_EQ(numbers.size(), expectedCounts[i] + 1) << lines[i];
        EXPECT_EQ(numbers.front(), 12) << lines[i];
    }
    const std::vector<int> sys = Numbers(lines[5]);
    EXPECT_EQ(sys[1], eMEM_FUNC_ENABLED) << "input map";
    EXPECT_EQ(sys[2], eMEM_FUNC_ENABLED) << "tally";
}

TEST_F(MemoryValues, EnablesOfAMissingMemoryOrANumberPastTheLastAreZero)
{
    EXPECT_EQ(menu.SendMemoryStillEnables(1001), eERR_OK);
    EXPECT_EQ(menu.SendMemoryFMEEnables(5, 0), eERR_OK);
    EXPECT_EQ(menu.SendMemoryFMEEnables(5, 1), eERR_OK);
    EXPECT_EQ(menu.SendMemoryFMEEnables(5, 7), eERR_OK);
    EXPECT_EQ(menu.SendMemoryHMEEnables(1001, 0), eERR_OK);
    EXPECT_EQ(menu.SendMemoryDVEEnables(1001), eERR_OK);
    EXPECT_EQ(menu.SendMemoryCustEnables(1001), eERR_OK);
    EXPECT_EQ(values.Take(), (std::vector<std::string>{
                                 "5|MEM_Module|s:1001,0,0,0",
                                 "0|MEM_Module|s:5,0,0,0,0,0,0,0",
                                 "1|MEM_Module|s:5,0,0,0,0,0,0,0",
                                 "1|MEM_Module|s:5,0,0,0,0,0,0,0",
                                 "2|MEM_Module|s:1001,0,0,0,0,0,0",
                                 "7|MEM_Module|s:1001,0,0,0,0",
                                 "4|MEM_Module|s:1001,0,0,0,0,0",
                             }));
    EXPECT_EQ(menu.SendMemoryAUXEnables(1001), eERR_OK);
    std::string aux = "6|MEM_Module|s:1001";
    for (int i = 0; i < 60; ++i)
        aux += ",0";
    EXPECT_EQ(values.Take(), std::vector<std::string>{aux});
}

TEST_F(MemoryValues, InformationSenders)
{
    EXPECT_EQ(menu.SendMemoryAvailLockName(7, true, false, 3, "Opening"), eERR_OK);
    EXPECT_EQ(menu.SendMemoryNameFlag(9, "Wide, slow"), eERR_OK);
    EXPECT_EQ(menu.SendMemoryNameFlag(9, nullptr), eERR_POINTER_INVALID);
    EXPECT_EQ(menu.SendMemoryRecallPerformed(0), eERR_OK);
    EXPECT_EQ(menu.SendMemoryLockFlag(4, true), eERR_OK);
    EXPECT_EQ(menu.SendMemoryAvailFlag(4, false), eERR_OK);
    EXPECT_EQ(values.Take(), (std::vector<std::string>{"All|MEM_Info|s:7,1,0,3,Opening",
                                                       "Description|MEM_Info|s:9,Wide, slow", "Recall|MEM_Info|s:0",
                                                       "Lock|MEM_Info|s:4,1", "Avail|MEM_Info|s:4,0"}));
}

TEST_F(MemoryValues, NothingIsSentWithoutTheGui)
{
    m_pGui.reset();
    EXPECT_EQ(menu.SendMemorySYSEnables(3), eERR_POINTER_INVALID);
    EXPECT_EQ(menu.SendMemoryAvailLockName(3, true, true, 0, "x"), eERR_POINTER_INVALID);
    EXPECT_EQ(menu.SendMemoryRecallPerformed(3), eERR_POINTER_INVALID);
    EXPECT_EQ(menu.SendMemoryLockFlag(3, true), eERR_POINTER_INVALID);
    EXPECT_TRUE(values.Take().empty());
}

// The memory manager's mode notices reach the menu through the process's
// queue: a notice raised while its thread holds the changes it raises (the
// manager's operation lock does) joins the queue when the hold ends, behind
// the notice of a later mode set by another thread meanwhile. The touch
// screen ends on the manager's mode however its notices are ordered.
TEST_F(MemoryValues, TheModeShownIsTheManagersWhateverOrderItsNoticesArriveIn)
{
    FrameSubjectInterface handler;
    handler.RegisterObserver(&menu);
    auto setMode = [&](tag_eMemoryStoreRecall eMode) {
        m_pMgr->SetActiveMode(eMode, 0, false);
        handler.UpdateObserversF(MEM_STORE_RECALL_MODE, "%d", static_cast<int>(eMode));
    };
    const std::string kStoreShown = "Mode|MEM_Action|s:" + std::to_string(eStore);
    const std::string kNoneShown = "Mode|MEM_Action|s:" + std::to_string(eNone);

    // In order, at once: each notice shows its mode.
    setMode(eStore);
    EXPECT_EQ(values.Take(), std::vector<std::string>{kStoreShown});
    setMode(eNone);
    EXPECT_EQ(values.Take(), std::vector<std::string>{kNoneShown});

    // Store, held by its thread; meanwhile another thread leaves the mode
    // and its notice is handed over first.
    {
        FrameEventHold hold;
        setMode(eStore);
        std::thread([&] { setMode(eNone); }).join();
        EXPECT_EQ(values.Take(), std::vector<std::string>{kNoneShown});
    }
    ASSERT_EQ(m_pMgr->GetActiveMode(), eNone);
    EXPECT_EQ(values.Take(), std::vector<std::string>{kNoneShown}) << "the late store notice shows the mode left";
}

// The same for the sections of the memory being stored: the notice of a
// section switched on, held back by its thread, arrives after the notice of
// another thread switching the same section off. The touch screen ends on
// the manager's choice, for an entry, an ALL entry, the instance text of the
// system and DVE tables and the aux tables' form.
TEST_F(MemoryValues, TheSectionModeShownIsTheManagersWhateverOrderItsNoticesArriveIn)
{
    FrameSubjectInterface handler;
    handler.RegisterObserver(&menu);
    ASSERT_EQ(m_pMgr->SetActiveMode(eStore, 5, false), eERR_OK);
    // Aux output 4 mixes, so that its source and its rate can be chosen.
    {
        auto guard = m_pFrame->ModelGuard();
        AuxMixerSettings* pMixer = Bus().GetAuxMixerSettingPointer(4, &Live());
        ASSERT_NE(pMixer, nullptr);
        pMixer->SetMixerType(eAuxMixer_Mixer);
    }
    m_pMgr->SetActiveAUXSrcEnables(kAllAuxOutputs, false);
    m_pMgr->SetActiveAUXRateEnables(kAllAuxOutputs, false);
    m_pMgr->HandleAUXCardStateChange();
    ASSERT_TRUE(m_pMgr->GetActiveAUXSrcEnablesAvailFlag(4));
    ASSERT_TRUE(m_pMgr->GetActiveAUXRateEnablesAvailFlag(4));
    struct Section
    {
        const char* szNotice; // the notice as the memory notifications raise it, %d the mode
        std::function<int(bool)> set;
        const char* szShown; // the value shown, %d the mode
    };
    PresetMgr& mgr = *m_pMgr;
    const Section sections[] = {
        {"1 3 %d", [&](bool b) { return mgr.SetActiveFMEEnables(FME_ENABLE_KEY2, 1, b); }, "1|MEM_Active|s:3,%d"},
        {"2 6 %d", [&](bool b) { return mgr.SetActiveHMEEnables(HME_ENABLE_ALL, 0, b); }, "2|MEM_Active|s:6,%d"},
        {"3 1 %d 2", [&](bool b) { return mgr.SetActiveSYSEnables(SYS_ENABLE_TALLY, "2", b); },
         "3|MEM_Active|s:1,%d,2"},
        {"7 4 %d 255", [&](bool b) { return mgr.SetActiveDVEEnables(DVE_ENABLE_ALL, "255", b); },
         "7|MEM_Active|s:4,%d,255"},
        {"4 2 %d", [&](bool b) { return mgr.SetActiveCustEnables(CUST_ENABLE_ME1_ROW_BTNS, b); }, "4|MEM_Active|s:2,%d"},
        {"5 3 %d", [&](bool b) { return mgr.SetActiveStillEnables(STILL_ENABLE_ALL, b); }, "5|MEM_Active|s:3,%d"},
        {"6 4 %d 0", [&](bool b) { return mgr.SetActiveAUXSrcEnables(4, b); }, "6|MEM_Active|s:4,%d,0"},
        {"6 4 %d 1", [&](bool b) { return mgr.SetActiveAUXRateEnables(4, b); }, "6|MEM_Active|s:4,%d,1"},
    };
    auto format = [](const char* szFormat, bool b) {
        char sz[64];
        std::snprintf(sz, sizeof sz, szFormat, b ? 1 : 0);
        return std::string(sz);
    };
    for (const Section& section : sections)
    {
        SCOPED_TRACE(section.szNotice);
        auto toggle = [&](bool b) {
            ASSERT_EQ(section.set(b), eERR_OK);
            handler.UpdateObserversF(MEM_MODULE_MODE, section.szNotice, b ? 1 : 0);
        };
        const std::vector<std::string> kOn{format(section.szShown, true)};
        const std::vector<std::string> kOff{format(section.szShown, false)};

        // In order, at once: each notice shows its mode.
        toggle(true);
        EXPECT_EQ(values.Take(), kOn);
        toggle(false);
        EXPECT_EQ(values.Take(), kOff);

        // On, held by its thread; meanwhile another thread switches the
        // section off and its notice is handed over first.
        {
            FrameEventHold hold;
            toggle(true);
            std::thread([&] { toggle(false); }).join();
            EXPECT_EQ(values.Take(), kOff);
        }
        EXPECT_EQ(values.Take(), kOff) << "the late notice shows the section off";
    }

    // An entry none of whose sections can be chosen (an aux output without
    // its card), or without an active register: the notice's mode.
    handler.UpdateObserversF(MEM_MODULE_MODE, "6 20 1 0");
    EXPECT_EQ(values.Take(), std::vector<std::string>{"6|MEM_Active|s:20,1,0"});
    ASSERT_EQ(m_pMgr->SetActiveMode(eNone, 0, false), eERR_OK);
    handler.UpdateObserversF(MEM_MODULE_MODE, "5 1 1");
    EXPECT_EQ(values.Take(), std::vector<std::string>{"5|MEM_Active|s:1,1"});
}

using MemoryEvents = MenuFixture;

TEST_F(MemoryEvents, ModeAndModuleModes)
{
    const EventCase cases[] = {
        {401, "2", {"Mode|MEM_Action|s:2"}},
        {401, "", {}},
        {404, "6 4 2 1", {"6|MEM_Active|s:4,2,1"}},
        {404, "3 1 2 ", {"3|MEM_Active|s:1,2,"}},
        {404, "7 0 1 2 3", {"7|MEM_Active|s:0,1,2,3"}},
        {404, "3 1  2", {"3|MEM_Active|s:1,,2"}},
        {404, "0 1", {}},
        {404, "", {}},
        {400, "5", {}},
        {402, "5", {}},
        {403, "5", {}},
    };
    ExpectEvents(cases);
}

// The fault this mends: the value was joined into a 175-character buffer
// whatever the length of the trailing text. It is sent cut to 174
// characters, and the cut is logged.
TEST_F(MemoryEvents, ALongModuleTextIsCutAndTheCutLogged)
{
    frameobj::testing::CapturedLog captured;
    const std::string text = "3 1 2 " + std::string(400, 'x');
    EXPECT_EQ(Raise(404, text.c_str()), eERR_OK);
    const std::vector<std::string> lines = log.Take();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0], "3|MEM_Active|s:1,2," + std::string(174 - 4, 'x'));
    bool bLogged = false;
    for (const std::string& line : captured.Lines())
        bLogged = bLogged || line.find("MEM_Active value cut to 174 characters") != std::string::npos;
    EXPECT_TRUE(bLogged);
    // The item too.
    const std::string longItem = std::string(300, '6') + " 1 2";
    EXPECT_EQ(Raise(404, longItem.c_str()), eERR_OK);
    EXPECT_EQ(log.Take(), std::vector<std::string>{std::string(174, '6') + "|MEM_Active|s:1,2"});
}

} // namespace
