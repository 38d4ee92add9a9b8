// Power cut during saves: a child process saves the system settings
// ("SysVar.txt") and two memories (each a controller and a frame file) in a
// loop, a new generation each time, and is killed with SIGKILL at a random
// moment; this repeats a few hundred times. After every kill each stored file
// is whole and holds the generation before or the one being saved, every
// load succeeds, and the two files of a memory, once it is loaded, hold one
// generation; a file cut on the disk by other means is reported corrupt,
// set aside as it was, and never written over.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <map>
#include <set>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pugixml.hpp>

#include "MemoryTestSupport.h"
#include "NonVolatileStorage/SystemVars.h"
#include "memories/PresetMgr.h"

namespace
{
using namespace memtest;

constexpr int kLanes = 4;
constexpr int kRounds = 55; // 220 kills
constexpr UINT16 kMemories[] = {1, 2};

class PowerCutSoak : public MemoryFixture
{
protected:
    // One generation of everything: the system settings with the generation
    // as the frame port, then each memory with it as its name ("G<n>") and
    // as M/E 1's transition time. Gives the first failure's result.
    int SaveGeneration(SystemVars& sys, unsigned int uiGen)
    {
        sys.SetFramePort(uiGen);
        int iResult = sys.Save();
        Live().m_MECardSettings.m_FMESettings[0].m_MESettings.SetTransTime(static_cast<UINT16>(uiGen));
        for (UINT16 n : kMemories)
        {
            if (iResult != eERR_OK)
                break;
            auto p = Make(n, eStore);
            p->setDescription("G" + std::to_string(uiGen), false);
            p->SetFMEEnables(FME_ENABLE_RATE, 0, true);
            iResult = p->ProcessData();
        }
        return iResult;
    }

    // The child: loads the settings (reporting the load's result), then
    // saves generations from uiFirst on until it is killed. Each line on fd
    // is written whole: "L <result>", "S <gen>" before a generation,
    // "D <gen>" once it is saved, "E <gen> <result>" on a failed save.
    [[noreturn]] void Child(int fd, unsigned int uiFirst)
    {
        auto say = [fd](const std::string& line) {
            const std::string text = line + "\n";
            if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                ::_exit(4);
        };
        int iLoad = 0;
        SystemVars sys(&iLoad);
        say("L " + std::to_string(iLoad));
        for (unsigned int g = uiFirst;; ++g)
        {
            say("S " + std::to_string(g));
            const int iResult = SaveGeneration(sys, g);
            if (iResult != eERR_OK)
            {
                say("E " + std::to_string(g) + " " + std::to_string(iResult));
                ::_exit(3);
            }
            say("D " + std::to_string(g));
        }
    }

    struct Run
    {
        int iLoad = 1;
        bool bLoaded = false;
        long lastStarted = -1;
        long lastDone = -1;
        std::string error;
    };

    static Run Parse(const std::string& text)
    {
        Run run;
        size_t at = 0;
        while (at < text.size())
        {
            const size_t end = text.find('\n', at);
            if (end == std::string::npos)
                break; // a line cut by the kill
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            if (line.rfind("L ", 0) == 0)
            {
                run.bLoaded = true;
                run.iLoad = std::stoi(line.substr(2));
            }
            else if (line.rfind("S ", 0) == 0)
                run.lastStarted = std::stol(line.substr(2));
            else if (line.rfind("D ", 0) == 0)
                run.lastDone = std::stol(line.substr(2));
            else
                run.error = line;
        }
        return run;
    }

    static std::string ReadAll(int fd)
    {
        std::string text;
        char buf[4096];
        for (;;)
        {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                text.append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
        return text;
    }

    // Reads one line (up to '\n') from fd; false at the end.
    static bool ReadLine(int fd, std::string& line)
    {
        line.clear();
        char c = 0;
        for (;;)
        {
            const ssize_t n = ::read(fd, &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            if (c == '\n')
                return true;
            line += c;
        }
    }

    // One child's store folder, what each of its files holds (-1 when
    // missing) and the newest generation a child there began.
    struct Lane
    {
        std::filesystem::path dir;
        std::map<std::string, long> held;
        long lLastStarted = 1;
        pid_t pid = -1;
        int fd = -1;
        std::string first;
        Run run;
    };

    // The temporary files of saves cut off by a kill left in a folder.
    static size_t Leftovers(const std::filesystem::path& folder)
    {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            n += e.path().filename().string().find(".tmp") != std::string::npos;
        return n;
    }

    struct Figures
    {
        int iKills = 0, iKillsInSave = 0, iGenerationsSaved = 0, iPairsCut = 0, iMixedPairs = 0;
        size_t uLeftovers = 0;
    };

    // Loads every file of the lane's folder (the store folder in force) and
    // checks each holds what it held before the child, or the last
    // generation the child saved whole, or the one it was saving when it was
    // killed.
    void CheckLane(Lane& lane, Figures& fig)
    {
        const Run& run = lane.run;
        auto check = [&](const std::string& file, long lHeld) {
            // Every file starts at generation 1 (a port of 0 would not load).
            const long lBefore = lane.held.emplace(file, 1).first->second;
            std::set<long> allowed{run.lastDone >= 0 ? run.lastDone : lBefore};
            if (run.lastStarted > run.lastDone)
                allowed.insert(run.lastStarted);
            EXPECT_TRUE(allowed.count(lHeld)) << lane.dir << " " << file << " holds generation " << lHeld
                                              << " (held " << lBefore << " before; the child began "
                                              << run.lastStarted << ", finished " << run.lastDone << ", loaded "
                                              << run.iLoad << ")";
            lane.held[file] = lHeld;
        };
        fig.iKillsInSave += run.lastStarted > run.lastDone;
        fig.iGenerationsSaved += run.lastDone >= 0 ? static_cast<int>(run.lastDone - lane.lLastStarted) : 0;
        lane.lLastStarted = std::max(lane.lLastStarted, run.lastStarted);

        // A load of a store removes what the kill left beside it.
        fig.uLeftovers += Leftovers(lane.dir);
        int iLoad = 1;
        SystemVars sys(&iLoad);
        EXPECT_EQ(Leftovers(lane.dir), 0u);
        if (iLoad == eERR_NOT_FOUND)
            check("SysVar.txt", -1);
        else
        {
            ASSERT_EQ(iLoad, eERR_OK);
            check("SysVar.txt", sys.GetFramePort());
        }
        auto frameGeneration = [&](UINT16 n) {
            pugi::xml_document frame;
            const auto path = lane.dir / "MEM" / ("MEMFrame" + std::to_string(n) + ".txt");
            EXPECT_TRUE(frame.load_file(path.c_str())) << "memory " << n;
            return std::stol("0" + std::string(frame.select_node("//FME[@Num='0']/ME/TransTime").node().child_value()));
        };
        for (UINT16 n : kMemories)
        {
            // The pair as the kill left it on the disk.
            pugi::xml_document ctrl;
            const auto ctrlPath = lane.dir / "MEM" / ("MEMCtrl" + std::to_string(n) + ".txt");
            ASSERT_TRUE(ctrl.load_file(ctrlPath.c_str())) << "memory " << n;
            fig.iPairsCut += "G" + std::to_string(frameGeneration(n)) != ctrl.child("CtrlMEM").child_value("Desc");

            eSysErrors eLoad = eERR_FAILED;
            auto p = Make(n, eRecall, &eLoad);
            ASSERT_EQ(eLoad, eERR_OK) << "memory " << n;
            const std::string name = p->getDescription();
            ASSERT_EQ(name.rfind('G', 0), 0u) << name;
            const long lCtrl = std::stol(name.substr(1));
            const long lFrame = frameGeneration(n);
            check("MEMCtrl" + std::to_string(n), lCtrl);
            check("MEMFrame" + std::to_string(n), lFrame);
            // The pair is renamed one file after the other: a kill between
            // the two renames leaves one of each generation, which the load
            // must have made whole.
            fig.iMixedPairs += lCtrl != lFrame;
        }
    }
};

TEST_F(PowerCutSoak, EveryFileIsTheOldOrTheNewOneAfterEachKillAndEveryLoadSucceeds)
{
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    // Children run side by side, each in a store folder of its own.
    std::vector<Lane> lanes(kLanes);
    Clock::duration tSave{};
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        lanes[i].dir = m_dir / ("lane" + std::to_string(i));
        std::filesystem::create_directories(lanes[i].dir);
        SetFilePath(lanes[i].dir.string());
        SystemVars sys;
        ASSERT_EQ(SaveGeneration(sys, 1), eERR_OK);
        // One generation's time in this process (the second, the first
        // builds what is built once): the kills fall anywhere in two.
        const auto tStart = Clock::now();
        ASSERT_EQ(SaveGeneration(sys, 1), eERR_OK);
        tSave = Clock::now() - tStart;
    }
    const long lSaveUs = std::chrono::duration_cast<std::chrono::microseconds>(tSave).count();
    std::mt19937 rng(104);
    std::uniform_int_distribution<long> delay(0, std::max<long>(300, 2 * lSaveUs));
    Figures fig;
    Clock::duration tChecks{}, tStarts{};
    const int kPlantAt = kRounds / 2;
    std::string planted;

    for (int r = 0; r < kRounds; ++r)
    {
        SCOPED_TRACE("round " + std::to_string(r));
        if (r == kPlantAt)
        {
            // A file cut by something else than our save: the next load
            // reports it and sets it aside untouched.
            const auto path = lanes[0].dir / "SysVar.txt";
            const std::string whole = Read(path);
            planted = whole.substr(0, whole.size() / 2);
            Write(path, planted);
            lanes[0].held["SysVar.txt"] = -1;
        }
        const auto tFork = Clock::now();
        for (Lane& lane : lanes)
        {
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            SetFilePath(lane.dir.string());
            std::fflush(nullptr);
            lane.pid = ::fork();
            ASSERT_GE(lane.pid, 0);
            if (lane.pid == 0)
            {
                ::close(fds[0]);
                Child(fds[1], static_cast<unsigned int>(lane.lLastStarted) + 1);
            }
            ::close(fds[1]);
            lane.fd = fds[0];
        }
        // Each child is killed its own random time after it has loaded.
        std::vector<std::pair<Clock::time_point, Lane*>> kills;
        for (Lane& lane : lanes)
        {
            EXPECT_TRUE(ReadLine(lane.fd, lane.first)) << "the child died before loading";
            kills.emplace_back(Clock::now() + std::chrono::microseconds(delay(rng)), &lane);
        }
        tStarts += Clock::now() - tFork;
        std::sort(kills.begin(), kills.end());
        for (auto& [when, pLane] : kills)
        {
            std::this_thread::sleep_until(when);
            ::kill(pLane->pid, SIGKILL);
        }
        for (Lane& lane : lanes)
        {
            int status = 0;
            ASSERT_EQ(::waitpid(lane.pid, &status, 0), lane.pid);
            lane.run = Parse(lane.first + "\n" + ReadAll(lane.fd));
            ::close(lane.fd);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the child ended by itself: " << lane.run.error;
            ASSERT_TRUE(lane.run.error.empty()) << lane.run.error;
            ASSERT_TRUE(lane.run.bLoaded);
            ++fig.iKills;
        }
        if (r == kPlantAt)
        {
            EXPECT_EQ(lanes[0].run.iLoad, eERR_CLASS_INSTANTIATE_FAILED);
            EXPECT_EQ(Read(lanes[0].dir / "SysVar.txt.bad"), planted);
        }
        const auto tCheck = Clock::now();
        for (size_t i = 0; i < lanes.size(); ++i)
        {
            // The child's own load: whole, or missing when a kill came
            // before the first save after the cut file was set aside.
            // (find, not [], which would record a generation 0 not yet seen.)
            const auto sysVar = lanes[i].held.find("SysVar.txt");
            const bool bMissing = sysVar != lanes[i].held.end() && sysVar->second == -1;
            if (!(r == kPlantAt && i == 0))
                EXPECT_EQ(lanes[i].run.iLoad, bMissing ? eERR_NOT_FOUND : eERR_OK);
            SetFilePath(lanes[i].dir.string());
            CheckLane(lanes[i], fig);
        }
        tChecks += Clock::now() - tCheck;
        if (HasFailure())
            return;
    }
    // The memory manager's load removes what the kills left beside the memories.
    size_t uMemLeftovers = 0;
    for (Lane& lane : lanes)
    {
        SetFilePath(lane.dir.string());
        uMemLeftovers += Leftovers(lane.dir / "MEM");
        PresetMgr mgr;
        mgr.LoadData();
        EXPECT_EQ(Leftovers(lane.dir / "MEM"), 0u);
        EXPECT_TRUE(mgr.Exist(kMemories[0]));
    }
    auto ms = [](Clock::duration d) {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    std::printf("[ figures  ] %d kills (%d inside a save), %d generations saved whole, %d memory pairs cut between "
                "their two renames and %d loaded mixed, "
                "the cut file reported and set aside, %zu temporary files left beside the settings and %zu beside the "
                "memories (all removed by the next load); one generation "
                "%ld us; %ld ms in all (%ld ms loading and checking, %ld ms starting children)\n",
                fig.iKills, fig.iKillsInSave, fig.iGenerationsSaved, fig.iPairsCut, fig.iMixedPairs, fig.uLeftovers,
                uMemLeftovers,
                lSaveUs,
                ms(Clock::now() - t0), ms(tChecks), ms(tStarts));
    EXPECT_GT(fig.iKillsInSave, fig.iKills / 3) << "the kills should mostly fall inside a save";
    EXPECT_EQ(fig.iMixedPairs, 0) << "memories loaded with a controller part and a frame part of different stores";
}
} // namespace
