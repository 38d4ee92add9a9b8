// The memory page: mode, number and ENTER reach the memory panel as on its
// keypad; the section choices of the memory being stored, its description,
// and the stored memories' locks and function keys go to the memory
// manager; nothing is taken without a manager.
#include <QVariant>

#include <memory>

#include "PropertyTestSupport.h"
#include "memories/PresetMgr.h"

namespace
{
class RecordingRecalls : public BusPanelPropertiesIF, public CallLog
{
public:
    RecordingRecalls() { SetBusPanelProperties(this); }
    ~RecordingRecalls() override { SetBusPanelProperties(nullptr); }
    void RoutePGM(ePanelType, int, eButtonNumIdxType, bool) override {}
    void RoutePVW(ePanelType, int, eButtonNumIdxType, bool) override {}
    CtrlBusElement GetME_PGMBusInfo(int) override { return {}; }
    CtrlBusElement GetHME_PGMBusInfo(int) override { return {}; }
    void UpdateInputLCDColor() override {}
    int SetForRemoteMemoryRecall(int m) override
    {
        Record("recall " + std::to_string(m));
        return eERR_OK;
    }
};

class MemoryPropertyTest : public MirrorPropertyTest
{
protected:
    MemoryPropertyTest() : m_pPrevious(SetPresetMgr(&presets)) {}
    ~MemoryPropertyTest() override { SetPresetMgr(m_pPrevious); }

    PresetMgr presets;
    RecordedCtrlDocuments ctrl;
    RecordingRecalls recalls;

private:
    PresetMgr* m_pPrevious;
};
} // namespace

TEST_F(MemoryPropertyTest, ModeNumberAndEnterReachTheMemoryPanelAndANumberNeedsAMode)
{
    CapturedLog log;
    Write("Num", "MEM_Action", 5);
    EXPECT_TRUE(log.Contains("MEM 5 selected (0 0)")) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("Ignored"));
    EXPECT_TRUE(ctrl.Values("MemNum").empty());

    Write("Mode", "MEM_Action", int(eStore));
    EXPECT_EQ(presets.GetActiveMode(), eStore);
    EXPECT_EQ(ctrl.Values("MemMode").back(), std::to_string(eStore));
    Write("Num", "MEM_Action", 5);
    Write("Enter", "MEM_Action", 5);
    ExpectWriteOver();
    EXPECT_EQ(ctrl.Values("MemNum"), std::vector<std::string>{"5"});
    EXPECT_FALSE(ctrl.Values("MemENTER").empty());
}

// Module, sub-function, mode 2 = on, instance ("0" when absent): the aux
// module's instance 0 is the source, 1 the rate, anything else both (source
// first); 255 stands for all 30 aux outputs. Each choice the memory takes is
// reported to the memory panel ("MemAUX" the source's, "MemAUXRate" the
// rate's).
TEST_F(MemoryPropertyTest, SectionChoicesGoToTheMemoryBeingStored)
{
    presets.LoadData();
    Write("Mode", "MEM_Action", int(eStore));
    std::vector<std::string> all;
    for (int i = 0; i < 30; ++i)
        all.push_back(std::to_string(i));
    const struct
    {
        const char* device;
        const char* value;
        std::vector<std::string> subs;
        size_t uiSources;
        size_t uiRates;
    } rows[] = {
        {"6", "0,255,2,1", all, 0, 30},
        {"6", "0,3,2", {"3"}, 1, 0},
        {"6", "0,3,0,7", {"3", "3"}, 1, 1},
        {"6", "0,3", {}, 0, 0},
        {"8", "0,3,2", {}, 0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " " + row.value);
        ctrl.Clear();
        Write(row.device, "MEM_Active", row.value);
        EXPECT_EQ(ctrl.Values("MemAUXSub"), row.subs);
        EXPECT_EQ(ctrl.Values("MemAUX").size(), row.uiSources);
        EXPECT_EQ(ctrl.Values("MemAUXRate").size(), row.uiRates);
    }

    Write("1", "MEM_Active", ",2,2");
    EXPECT_TRUE(presets.GetActiveFMEEnablesEnabledFlag(FME_ENABLE_KEY1, 1));
    EXPECT_FALSE(presets.GetActiveFMEEnablesEnabledFlag(FME_ENABLE_KEY1, 0));
    Write("2", "MEM_Active", ",2,1");
    EXPECT_FALSE(presets.GetActiveHMEEnablesEnabledFlag(HME_ENABLE_DSK, 0));
    Write("2", "MEM_Active", ",2,2");
    EXPECT_TRUE(presets.GetActiveHMEEnablesEnabledFlag(HME_ENABLE_DSK, 0));
    Write("0", "MEM_Active", ",2");
    EXPECT_FALSE(presets.GetActiveFMEEnablesEnabledFlag(FME_ENABLE_KEY1, 0));
}

// In store mode the description is the active memory's (the number is not
// used, the panel is not told again); otherwise it is the numbered memory's
// and the panel hears the mode again.
TEST_F(MemoryPropertyTest, InStoreModeTheDescriptionGoesToTheMemoryBeingStored)
{
    Write("Mode", "MEM_Action", int(eStore));
    ctrl.Clear();
    Write("Description", "MEM_Info", "999,Opening shot");
    EXPECT_TRUE(ctrl.Values("MemMode").empty());
    Write("Mode", "MEM_Action", int(eNone));
    ctrl.Clear();
    Write("Description", "MEM_Info", "5,Opening shot");
    EXPECT_EQ(ctrl.Values("MemMode"), std::vector<std::string>{std::to_string(eNone)});
    ctrl.Clear();
    Write("Description", "MEM_Info", "5");
    EXPECT_TRUE(ctrl.Values("MemMode").empty());
}

TEST_F(MemoryPropertyTest, AFunctionKeyRecallsOnlyAMemoryAboveZeroAndNothingPassesWithoutAManager)
{
    Write("KeyPress", "MEM_Action", 4);
    EXPECT_TRUE(recalls.Calls().empty());

    SetPresetMgr(nullptr);
    Write("Mode", "MEM_Action", int(eStore));
    EXPECT_EQ(presets.GetActiveMode(), eNone);
    EXPECT_TRUE(ctrl.Values("MemMode").empty());
    SetPresetMgr(&presets);
}
