// Power cut during saves: a child process saves the system settings
// ("SysVar.txt"), two memories (each a controller and a frame file), a third
// memory deleted and stored anew (the first store into an empty register)
// and the backup memory 9999 in a loop, a new generation each time, and is
// killed with SIGKILL at a random moment; this repeats a few hundred times.
// After every kill the controller restarts as after a power failure: the
// process numbers come again, so the number in the name of every file the
// kill left is made one in use (this process's, as when the new controller
// gets the old one's number, or a running process's). Then everything loads
// in the order the controller starts: the settings, the memories, the
// backup. Each stored file is whole and holds the generation before or the
// one being saved, every load succeeds, the two files of a memory, once it
// is loaded, hold one generation, and a memory whose whole pair, or whose
// new part in a store's temporary file, was on the disk is never lost; a
// file cut on the disk by other means is reported corrupt, set aside as it
// was, and never written over.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <map>
#include <set>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pugixml.hpp>

#include "MemoryTestSupport.h"
#include "StartUpSupport.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ctrlmain/BackupMemoryHooks.h"
#include "memories/MemoryStartup.h"
#include "memories/PresetMgr.h"

namespace
{
// A child may be killed right after one of its renames, at the point a
// power failure between the two renames of a pair leaves the disk, which a
// kill at a random moment rarely hits: the child counts the renames of its
// process (this program's rename stands in for the C library's, which it
// calls) and kills itself right after the chosen one.
std::atomic<int> g_iRenames{0};
std::atomic<int> g_iKillAfterRename{0}; // 0: never
} // namespace

extern "C" int rename(const char* szFrom, const char* szTo)
{
    using Rename = int (*)(const char*, const char*);
    static const auto s_real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    const int iResult = s_real(szFrom, szTo);
    const int iCount = ++g_iRenames;
    if (iCount == g_iKillAfterRename.load())
        ::kill(::getpid(), SIGKILL);
    return iResult;
}

namespace
{
using namespace memtest;

constexpr int kLanes = 4;
constexpr int kRounds = 55; // 220 kills
constexpr UINT16 kMemories[] = {1, 2};
// Deleted and stored anew each generation.
constexpr UINT16 kFirstStoreMemory = 3;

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
        auto store = [&](UINT16 n) {
            if (iResult != eERR_OK)
                return;
            auto p = Make(n, eStore);
            p->setDescription("G" + std::to_string(uiGen), false);
            p->SetFMEEnables(FME_ENABLE_RATE, 0, true);
            iResult = p->ProcessData();
        };
        for (UINT16 n : kMemories)
            store(n);
        if (iResult == eERR_OK)
            Make(kFirstStoreMemory, eRecall)->Delete();
        store(kFirstStoreMemory);
        if (iResult == eERR_OK)
        {
            auto backup = Make(kBackupMemoryNumber, eStore, nullptr, true);
            backup->setDescription("G" + std::to_string(uiGen), false);
            iResult = backup->ProcessDataBackupRestore();
        }
        return iResult;
    }

    // The child: loads the settings (reporting the load's result), then
    // saves generations from uiFirst on until it is killed, by the parent
    // or right after its iKillAfterRename-th rename. Each line on fd
    // is written whole: "L <result>", "S <gen>" before a generation,
    // "D <gen>" once it is saved, "E <gen> <result>" on a failed save.
    [[noreturn]] void Child(int fd, unsigned int uiFirst, int iKillAfterRename)
    {
        auto say = [fd](const std::string& line) {
            const std::string text = line + "\n";
            if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                ::_exit(4);
        };
        int iLoad = 0;
        SystemVars sys(&iLoad);
        say("L " + std::to_string(iLoad));
        g_iRenames = 0;
        g_iKillAfterRename = iKillAfterRename;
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
        int iKillAfterRename = 0;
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

    // After a restart the killed child's number is handed out again: the
    // files it left are given a number in use. How many were renamed.
    static int GiveLeftoversANumberInUse(const std::filesystem::path& folder, pid_t dead, pid_t live)
    {
        int n = 0;
        for (const char* szKind : {".tmp", ".tmpset"})
        {
            const std::string from = szKind + std::to_string(dead) + ".";
            const std::string to = szKind + std::to_string(live) + ".";
            for (const auto& e : std::filesystem::directory_iterator(folder))
            {
                std::string name = e.path().filename().string();
                const size_t at = name.find(from);
                if (at == std::string::npos)
                    continue;
                name.replace(at, from.size(), to);
                std::filesystem::rename(e.path(), folder / name);
                ++n;
            }
        }
        return n;
    }

    // A pair as the kill left it on the disk: whether a load can find it
    // whole, its two files of one store, or the one left alone beside the
    // other part of its store in a temporary file; and whether it was cut
    // between its renames.
    struct PairOnDisk
    {
        bool bWhole = false;
        bool bCut = false;
    };
    static PairOnDisk Inspect(const std::string& ctrlPath, const std::string& framePath)
    {
        auto stampsOfLeftovers = [](const std::string& path) {
            std::set<std::string> stamps;
            const std::filesystem::path target(path);
            for (const auto& e : std::filesystem::directory_iterator(target.parent_path()))
                if (e.path().filename().string().rfind(target.filename().string() + ".tmp", 0) == 0)
                    stamps.insert(PairStampIn(Read(e.path())));
            return stamps;
        };
        auto nonEmpty = [](const std::string& path) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(path, ec);
            return !ec && size > 0;
        };
        const bool bCtrl = nonEmpty(ctrlPath);
        const bool bFrame = nonEmpty(framePath);
        const std::string ctrlStamp = bCtrl ? Preset::PairStampOf(ctrlPath) : std::string();
        const std::string frameStamp = bFrame ? Preset::PairStampOf(framePath) : std::string();
        PairOnDisk pair;
        if (ctrlStamp == frameStamp)
        {
            pair.bWhole = bCtrl && bFrame;
            return pair;
        }
        pair.bCut = true;
        pair.bWhole = (!ctrlStamp.empty() && stampsOfLeftovers(framePath).count(ctrlStamp)) ||
                      (!frameStamp.empty() && stampsOfLeftovers(ctrlPath).count(frameStamp));
        return pair;
    }

    struct Figures
    {
        int iKills = 0, iKillsAfterARename = 0, iKillsInSave = 0, iGenerationsSaved = 0, iPairsCut = 0, iFirstStoresCut = 0,
            iBackupsCut = 0, iMixedPairs = 0, iLost = 0, iRenamed = 0;
        size_t uLeftovers = 0;
    };

    // The generation a memory's frame file holds (M/E 1's transition time).
    static long FrameGeneration(const std::filesystem::path& path)
    {
        pugi::xml_document frame;
        EXPECT_TRUE(frame.load_file(path.c_str())) << path;
        return std::stol("0" + std::string(frame.select_node("//FME[@Num='0']/ME/TransTime").node().child_value()));
    }
    // The generation a controller file holds (its name, "G<n>").
    static long CtrlGeneration(const std::filesystem::path& path)
    {
        pugi::xml_document ctrl;
        EXPECT_TRUE(ctrl.load_file(path.c_str())) << path;
        const std::string name = ctrl.child("CtrlMEM").child_value("Desc");
        EXPECT_EQ(name.rfind('G', 0), 0u) << path << ": " << name;
        return std::stol("0" + name.substr(std::min<size_t>(1, name.size())));
    }

    // Restarts over the lane's folder (the store folder in force) as the
    // controller starts: the settings, the memories, then the backup. Checks
    // each file holds what it held before the child, or the last generation
    // the child saved whole, or the one it was saving when it was killed
    // (a memory deleted and stored anew may also be gone then), each loaded
    // memory holds one generation, and none whole on the disk is lost.
    void CheckLane(Lane& lane, Figures& fig)
    {
        const Run& run = lane.run;
        const bool bInSave = run.lastStarted > run.lastDone;
        auto check = [&](const std::string& file, long lHeld, bool bMayBeGone = false) {
            // Every file starts at generation 1 (a port of 0 would not load).
            const long lBefore = lane.held.emplace(file, 1).first->second;
            std::set<long> allowed{run.lastDone >= 0 ? run.lastDone : lBefore};
            if (bInSave)
                allowed.insert(run.lastStarted);
            if (bInSave && bMayBeGone)
                allowed.insert(-1);
            EXPECT_TRUE(allowed.count(lHeld)) << lane.dir << " " << file << " holds generation " << lHeld
                                              << " (held " << lBefore << " before; the child began "
                                              << run.lastStarted << ", finished " << run.lastDone << ", loaded "
                                              << run.iLoad << ")";
            lane.held[file] = lHeld;
        };
        fig.iKillsInSave += bInSave;
        fig.iGenerationsSaved += run.lastDone >= 0 ? static_cast<int>(run.lastDone - lane.lLastStarted) : 0;
        lane.lLastStarted = std::max(lane.lLastStarted, run.lastStarted);

        const std::filesystem::path mem = lane.dir / "MEM";
        struct Memory
        {
            UINT16 n;
            std::filesystem::path ctrl, frame;
            PairOnDisk onDisk;
        };
        std::vector<Memory> memories;
        for (UINT16 n : {kMemories[0], kMemories[1], kFirstStoreMemory})
            memories.push_back({n, mem / ("MEMCtrl" + std::to_string(n) + ".txt"),
                                mem / ("MEMFrame" + std::to_string(n) + ".txt"), {}});
        for (Memory& m : memories)
        {
            m.onDisk = Inspect(m.ctrl.string(), m.frame.string());
            // Cut between its renames, its new part waiting in a temporary
            // file (a cut delete leaves a part alone, with nothing waiting).
            const bool bStoreCut = m.onDisk.bCut && m.onDisk.bWhole;
            fig.iPairsCut += bStoreCut;
            fig.iFirstStoresCut += bStoreCut && !std::filesystem::exists(m.frame);
        }
        const PairOnDisk backupOnDisk = Inspect((lane.dir / "MEMCtrl9999.txt").string(),
                                                (lane.dir / "MEMFrame9999.txt").string());
        fig.iBackupsCut += backupOnDisk.bCut && backupOnDisk.bWhole;
        fig.uLeftovers += Leftovers(lane.dir) + Leftovers(mem);

        // The settings first, as the bus translator and the tally load
        // before anything else: a load of a store removes what the kill left
        // beside it, and nothing of the memories. Then the memories, as the
        // main loop builds them, and the backup, when the frame link comes up.
        StartUp start;
        if (start.iSettingsLoad == eERR_NOT_FOUND)
            check("SysVar.txt", -1);
        else
        {
            ASSERT_EQ(start.iSettingsLoad, eERR_OK);
            check("SysVar.txt", start.sys.GetFramePort());
        }
        const PresetMgr& mgr = start.mgr;
        for (const Memory& m : memories)
        {
            SCOPED_TRACE("memory " + std::to_string(m.n));
            const bool bFirstStore = m.n == kFirstStoreMemory;
            if (!mgr.Exist(m.n))
            {
                EXPECT_FALSE(m.onDisk.bWhole) << "lost: it was whole on the disk";
                fig.iLost += m.onDisk.bWhole;
                ASSERT_TRUE(bFirstStore) << "only the memory deleted and stored anew may be gone";
                check("MEMCtrl" + std::to_string(m.n), -1, true);
                check("MEMFrame" + std::to_string(m.n), -1, true);
                continue;
            }
            // The manager's register, as loaded: a refused pair has no
            // description.
            const long lCtrl = CtrlGeneration(m.ctrl);
            const long lFrame = FrameGeneration(m.frame);
            const bool bLoaded = mgr.getDescription(m.n) == "G" + std::to_string(lCtrl);
            EXPECT_TRUE(bLoaded) << "the register holds \"" << mgr.getDescription(m.n) << "\"";
            fig.iLost += m.onDisk.bWhole && !bLoaded;
            check("MEMCtrl" + std::to_string(m.n), lCtrl, bFirstStore);
            check("MEMFrame" + std::to_string(m.n), lFrame, bFirstStore);
            // The pair is renamed one file after the other: a kill between
            // the two renames leaves one of each generation, which the load
            // must have made whole.
            fig.iMixedPairs += lCtrl != lFrame;
        }

        // The backup.
        const eBackupMemory eBackup = start.eBackup;
        EXPECT_EQ(eBackup, eBackupMemory::Present);
        if (eBackup == eBackupMemory::Present)
        {
            const long lCtrl = CtrlGeneration(lane.dir / "MEMCtrl9999.txt");
            const long lFrame = FrameGeneration(lane.dir / "MEMFrame9999.txt");
            check("MEMCtrl9999", lCtrl);
            check("MEMFrame9999", lFrame);
            fig.iMixedPairs += lCtrl != lFrame;
        }
        else
            fig.iLost += backupOnDisk.bWhole;

        EXPECT_EQ(Leftovers(lane.dir), 0u) << "the start-up leaves nothing of the kill beside the settings";
        EXPECT_EQ(Leftovers(mem), 0u) << "the start-up leaves nothing of the kill beside the memories";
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
        g_iRenames = 0;
        ASSERT_EQ(SaveGeneration(sys, 1), eERR_OK);
        tSave = Clock::now() - tStart;
    }
    // The renames of one generation: the settings and the four pairs.
    const int iRenamesPerGeneration = g_iRenames.load();
    ASSERT_EQ(iRenamesPerGeneration, 9);
    const long lSaveUs = std::chrono::duration_cast<std::chrono::microseconds>(tSave).count();
    InstallMemoryServices();
    std::mt19937 rng(104);
    std::uniform_int_distribution<long> delay(0, std::max<long>(300, 2 * lSaveUs));
    std::uniform_int_distribution<int> afterRename(1, 2 * iRenamesPerGeneration);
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
        for (size_t i = 0; i < lanes.size(); ++i)
        {
            Lane& lane = lanes[i];
            // Half the children are killed right after a rename of theirs.
            lane.iKillAfterRename = (r + i) % 2 == 0 ? afterRename(rng) : 0;
            fig.iKillsAfterARename += lane.iKillAfterRename > 0;
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            SetFilePath(lane.dir.string());
            std::fflush(nullptr);
            lane.pid = ::fork();
            ASSERT_GE(lane.pid, 0);
            if (lane.pid == 0)
            {
                ::close(fds[0]);
                Child(fds[1], static_cast<unsigned int>(lane.lLastStarted) + 1, lane.iKillAfterRename);
            }
            ::close(fds[1]);
            lane.fd = fds[0];
        }
        // The others are killed each its own random time after it has loaded.
        std::vector<std::pair<Clock::time_point, Lane*>> kills;
        for (Lane& lane : lanes)
        {
            EXPECT_TRUE(ReadLine(lane.fd, lane.first)) << "the child died before loading";
            if (lane.iKillAfterRename == 0)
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
        // The restart after the power failure hands the killed child's
        // number out again: to this process (the new controller) in one
        // round, to another running process in the next.
        const pid_t live = r / 2 % 2 == 0 ? ::getpid() : ::getppid();
        for (Lane& lane : lanes)
            fig.iRenamed += GiveLeftoversANumberInUse(lane.dir, lane.pid, live) +
                            GiveLeftoversANumberInUse(lane.dir / "MEM", lane.pid, live);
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
    RemoveMemoryServices();
    auto ms = [](Clock::duration d) {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    std::printf("[ figures  ] %d kills (%d right after a rename, %d inside a save), %d generations saved whole; cut between their two "
                "renames and completed: %d memory pairs (%d of them first stores) and %d backups; %d loaded mixed, "
                "%d lost; the cut file reported and set aside; %zu temporary files left by the kills (%d of them "
                "under a number in use at the restart), all removed by the start-up; one generation %ld us; %ld ms "
                "in all (%ld ms loading and checking, %ld ms starting children)\n",
                fig.iKills, fig.iKillsAfterARename, fig.iKillsInSave, fig.iGenerationsSaved, fig.iPairsCut, fig.iFirstStoresCut,
                fig.iBackupsCut, fig.iMixedPairs, fig.iLost, fig.uLeftovers, fig.iRenamed, lSaveUs,
                ms(Clock::now() - t0), ms(tChecks), ms(tStarts));
    EXPECT_GT(fig.iKillsInSave, fig.iKills / 3) << "the kills should mostly fall inside a save";
    EXPECT_EQ(fig.iMixedPairs, 0) << "memories loaded with a controller part and a frame part of different stores";
    EXPECT_EQ(fig.iLost, 0) << "memories whole on the disk, or completable, that the start-up did not load";
    EXPECT_GT(fig.iFirstStoresCut, 0) << "no first store was cut between its renames";
    EXPECT_GT(fig.iBackupsCut, 0) << "no backup was cut between its renames";
}
} // namespace
