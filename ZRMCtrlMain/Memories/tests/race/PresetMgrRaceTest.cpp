// The memory manager read by the remote-command server and the menu while a
// store, an upload, a rename and a delete replace its registers: every read
// sees a whole register, old or new, never a freed one; the processing flag
// is read without waiting. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "StoreFolder.h"
#include "memories/CustomMap.h"
#include "memories/PresetMgr.h"
#include "platform/Log.h"

namespace
{
constexpr int kRounds = 60;
constexpr unsigned int kMemories[] = {3, 4};

class PresetMgrRace : public StoreFolder
{
protected:
    void SetUp() override
    {
        StoreFolder::SetUp();
        std::filesystem::create_directory(m_dir / "MEM");
        for (unsigned int n : kMemories)
            WriteMemory(n, "Show");
        m_pMaps = std::make_unique<CustomMap>();
        SetCustomMaps(m_pMaps.get());
        m_pMgr = std::make_unique<PresetMgr>();
        SetPresetMgr(m_pMgr.get());
        m_pMgr->LoadData();
    }
    void TearDown() override
    {
        SetPresetMgr(nullptr);
        m_pMgr.reset();
        SetCustomMaps(nullptr);
        m_pMaps.reset();
        StoreFolder::TearDown();
    }
    // A memory's two files as a store leaves them (no frame part needed here).
    void WriteMemory(unsigned int n, const std::string& desc) const
    {
        std::ofstream(m_dir / "MEM" / ("MEMCtrl" + std::to_string(n) + ".txt"))
            << "<CtrlMEM Num=\"0\"><Lock>0</Lock><Desc>" << desc << "</Desc><KeyAssign>0</KeyAssign></CtrlMEM>\n";
        std::ofstream(m_dir / "MEM" / ("MEMFrame" + std::to_string(n) + ".txt")) << "<FrameSettings Num=\"0\"/>\n";
    }

    std::unique_ptr<CustomMap> m_pMaps;
    std::unique_ptr<PresetMgr> m_pMgr;
};

TEST_F(PresetMgrRace, QueriesReadWholeRegistersWhileTheTableReplacesThem)
{
    SetLogSink([](const LogLine&) {});
    PresetMgr& mgr = *m_pMgr;
    std::atomic<bool> bDone{false};
    std::atomic<int> iTorn{0};
    std::atomic<long> lReads{0};

    auto reader = [&] {
        while (!bDone.load())
            for (unsigned int n : kMemories)
            {
                // Any of the descriptions the writer gives, or none while deleted.
                const std::string desc = mgr.getDescription(n);
                if (desc != "Show" && desc != "Renamed" && desc != " ")
                    ++iTorn;
                if (std::shared_ptr<const Preset> p = mgr.GetPreset(n))
                {
                    const std::string held = p->getDescription();
                    if (held != "Show" && held != "Renamed" && held != " ")
                        ++iTorn;
                }
                mgr.getLock(n);
                mgr.getKeyAssign(n);
                mgr.GetFMEEnablesEnabledFlag(n, FME_ENABLE_ALL, 0);
                mgr.Exist(n);
                mgr.GetProcessDataInProgress();
                ++lReads;
            }
    };
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back(reader);

    for (int round = 0; round < kRounds; ++round)
    {
        const unsigned int n = kMemories[round % 2];
        mgr.setDescription(n, "Renamed");
        mgr.setLock(n, round % 3 == 0);
        mgr.Delete(n);
        WriteMemory(n, "Show");
        mgr.RefreshPresetInfoAfterStore(n); // a remote upload
        mgr.setKeyAssign(n, 1 + round % 2);
    }
    bDone = true;
    for (std::thread& t : readers)
        t.join();
    SetLogSink({});
    EXPECT_EQ(iTorn.load(), 0);
    EXPECT_GT(lReads.load(), 0);
}
} // namespace
