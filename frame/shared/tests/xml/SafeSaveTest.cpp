// The safe saves of stored files: what a failure in the middle of a save
// leaves, what a cut save left and who may take it, on file systems with
// and without working locks; deletes, new folders and reads that do not
// wait on what is no file.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xml/SafeSave.h"
#include "xml/FilesFolderTest.h"

namespace fs = std::filesystem;

namespace
{
class SafeSaves : public FilesFolderTest
{
protected:
    void TearDown() override
    {
        SetSafeSaveFileCalls(nullptr);
        FilesFolderTest::TearDown();
    }
};

// The file-system calls as the C library makes them, each one noted
// ("Open <name>", "Fsync <name>", "Rename <from> <to>", ... with names
// relative to nothing but their last part), with a hook before each that
// may fail it.
class NotedCalls : public SafeSaveFileCalls
{
public:
    // Returns 0 to let the call go on, or an errno to fail it with.
    std::function<int(const std::string& call, const std::string& name)> fail;
    std::vector<std::string> calls;

    int Open(const char* szPath, int iFlags, mode_t mode) override
    {
        if (int e = Before("Open", szPath))
            return Failed(e);
        const int fd = SafeSaveFileCalls::Open(szPath, iFlags, mode);
        if (fd >= 0)
            m_open[fd] = {Name(szPath), (iFlags & O_ACCMODE) != O_RDONLY};
        return fd;
    }
    ssize_t Write(int fd, const void* pData, size_t uiSize) override
    {
        if (int e = Before("Write", m_open[fd].name))
            return Failed(e);
        return SafeSaveFileCalls::Write(fd, pData, uiSize);
    }
    int Fsync(int fd) override
    {
        if (int e = Before("Fsync", m_open[fd].name))
            return Failed(e);
        return SafeSaveFileCalls::Fsync(fd);
    }
    int Rename(const char* szFrom, const char* szTo) override
    {
        if (int e = Before("Rename", Name(szFrom) + " " + Name(szTo)))
            return Failed(e);
        return SafeSaveFileCalls::Rename(szFrom, szTo);
    }
    int Unlink(const char* szPath) override
    {
        if (int e = Before("Unlink", szPath))
            return Failed(e);
        return SafeSaveFileCalls::Unlink(szPath);
    }
    int Mkdir(const char* szPath, mode_t mode) override
    {
        if (int e = Before("Mkdir", szPath))
            return Failed(e);
        return SafeSaveFileCalls::Mkdir(szPath, mode);
    }
    int Flock(int fd, int iOperation) override
    {
        if (int e = Before("Flock", m_open[fd].name))
            return Failed(e);
        // As on NFS: an exclusive lock needs a file open for writing.
        if (bLockNeedsWrite && (iOperation & LOCK_EX) && !m_open[fd].bWrite)
            return Failed(EBADF);
        return SafeSaveFileCalls::Flock(fd, iOperation);
    }
    int Close(int fd) override
    {
        m_open.erase(fd);
        return SafeSaveFileCalls::Close(fd);
    }

    bool bLockNeedsWrite = false;

private:
    struct OpenFile
    {
        std::string name;
        bool bWrite = false;
    };
    static std::string Name(const std::string& path) { return fs::path(path).filename().string(); }
    int Before(const char* szCall, const std::string& what)
    {
        const std::string name = std::string(szCall) == "Rename" ? what : Name(what);
        calls.push_back(std::string(szCall) + " " + name);
        return fail ? fail(szCall, name) : 0;
    }
    static int Failed(int e)
    {
        errno = e;
        return -1;
    }
    std::map<int, OpenFile> m_open;
};

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// What a save left behind when its process ended, or the machine lost its
// power, is removed whatever process has its number now: after a restart
// the numbers come again, this process's own among them. A save still
// writing holds its file locked and keeps it; files saved together keep
// theirs for their owner, who completes a cut-off save with them, unless
// it asks for them; every other name stays.
TEST_F(SafeSaves, LeftoverTemporariesThatNoSaveHoldsAreRemovedWhateverTheirProcessNumber)
{
    const std::string me = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const std::vector<std::string> others = {"SysVar.txt",          "SysVar.txt.tmp" + me, "SysVar.txt.tmp" + me + ".",
                                             "SysVar.txt.tmp" + me + ".x", "notes.tmp.txt", ".tmp" + me + ".1",
                                             "SysVar.txt.tmpset.1"};
    const std::vector<std::string> alone = {"SysVar.txt.tmp" + me + ".3", "SysVar.txt.tmp1.0",
                                            "SysVar.txt.tmp" + parent + ".7", "MEMCtrl5.txt.tmp" + me + ".17"};
    const std::vector<std::string> together = {"SysVar.txt.tmpset" + me + ".4", "MEMFrame5.txt.tmpset1.2"};
    const std::string busy = "SysVar.txt.tmp" + me + ".5";
    for (const auto* pNames : {&others, &alone, &together})
        for (const std::string& name : *pNames)
            Write(m_dir / name, "x");
    Write(m_dir / busy, "x");
    fs::create_directory(m_dir / ("Folder.tmp" + me + ".2"));
    // The save writing `busy` holds it as every save holds its file.
    const int fdBusy = ::open((m_dir / busy).c_str(), O_RDONLY);
    ASSERT_GE(fdBusy, 0);
    ASSERT_EQ(::flock(fdBusy, LOCK_EX), 0);
    auto othersAnd = [&](std::vector<std::string> names) {
        names.insert(names.end(), others.begin(), others.end());
        names.push_back("Folder.tmp" + me + ".2");
        std::sort(names.begin(), names.end());
        return names;
    };

    {
        // Those of one file, as a load that completes a save cut off looks
        // for them; held, no sweep takes them.
        std::vector<LeftoverSave> held = LeftoverSavesOf((m_dir / "SysVar.txt").string());
        std::vector<std::string> names;
        for (const LeftoverSave& left : held)
            names.push_back(fs::path(left.Path()).filename().string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = {"SysVar.txt.tmp" + parent + ".7", "SysVar.txt.tmp" + me + ".3",
                                             "SysVar.txt.tmp1.0", "SysVar.txt.tmpset" + me + ".4"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_FALSE(LeftoverSave::Take((m_dir / busy).string()).has_value());
        std::string text;
        ASSERT_FALSE(held.empty());
        EXPECT_TRUE(held[0].Read(&text));
        EXPECT_EQ(text, "x");
        // Only the other file's two.
        EXPECT_EQ(RemoveLeftoverTemporaries(m_dir.string(), true), 2);
    }
    const std::vector<std::string> stillTogether = {"SysVar.txt.tmpset" + me + ".4"};
    EXPECT_EQ(Entries(), othersAnd({busy, "SysVar.txt.tmp" + parent + ".7", "SysVar.txt.tmp" + me + ".3",
                                    "SysVar.txt.tmp1.0", stillTogether[0]}));
    EXPECT_EQ(RemoveLeftoverTemporaries(m_dir.string()), 3);
    EXPECT_EQ(Entries(), othersAnd({busy, stillTogether[0]}));
    EXPECT_EQ(RemoveLeftoverTemporaries(m_dir.string(), true), 1);
    EXPECT_EQ(Entries(), othersAnd({busy}));
    ::close(fdBusy);
    EXPECT_EQ(RemoveLeftoverTemporaries(m_dir.string()), 1) << "its save has ended";
    EXPECT_EQ(Entries(), othersAnd({}));
    EXPECT_EQ(RemoveLeftoverTemporaries((m_dir / "missing").string()), 0);
}

// A left-behind file put in its target's place: the target's content is
// the file's, the file is gone; a file gone meanwhile is not taken.
TEST_F(SafeSaves, ALeftoverSaveCompletesItsTarget)
{
    const std::string me = std::to_string(::getpid());
    Write(m_dir / "MEMFrame3.txt", "old");
    Write(m_dir / ("MEMFrame3.txt.tmpset" + me + ".9"), "new");
    std::vector<LeftoverSave> held = LeftoverSavesOf((m_dir / "MEMFrame3.txt").string());
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(held[0].CompleteAs((m_dir / "MEMFrame3.txt").string()));
    EXPECT_EQ(Read(m_dir / "MEMFrame3.txt"), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"MEMFrame3.txt"});
    EXPECT_FALSE(LeftoverSave::Take((m_dir / ("MEMFrame3.txt.tmpset" + me + ".9")).string()).has_value());
}

// Once the first file of a save together is in its place, the others'
// temporary files are the only copies of the new save: a later rename that
// fails leaves them, unlocked, for the owner to complete the save with. A
// failure of the first rename leaves every target as it was and nothing
// beside it.
TEST_F(SafeSaves, AFailedRenameAfterTheFirstLeavesTheRestOfTheSaveForItsOwner)
{
    struct Row
    {
        const char* failedRenameTo;
        const char* ctrlAfter;
        const char* frameAfter;
        bool bFrameLeft;
    };
    const Row rows[] = {{"MEMCtrl4.txt", "old ctrl", "old frame", false},
                        {"MEMFrame4.txt", "new ctrl", "old frame", true}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string("the rename to ") + r.failedRenameTo + " fails");
        Write(m_dir / "MEMCtrl4.txt", "old ctrl");
        Write(m_dir / "MEMFrame4.txt", "old frame");
        NotedCalls calls;
        calls.fail = [&r](const std::string& call, const std::string& name) {
            return call == "Rename" && name.size() > std::strlen(r.failedRenameTo) &&
                           name.compare(name.size() - std::strlen(r.failedRenameTo), std::string::npos,
                                        r.failedRenameTo) == 0
                       ? EIO
                       : 0;
        };
        SetSafeSaveFileCalls(&calls);
        EXPECT_FALSE(ReplaceFiles(
            {{(m_dir / "MEMCtrl4.txt").string(), "new ctrl"}, {(m_dir / "MEMFrame4.txt").string(), "new frame"}}));
        SetSafeSaveFileCalls(nullptr);
        EXPECT_EQ(Read(m_dir / "MEMCtrl4.txt"), r.ctrlAfter);
        EXPECT_EQ(Read(m_dir / "MEMFrame4.txt"), r.frameAfter);

        std::vector<LeftoverSave> left = LeftoverSavesOf((m_dir / "MEMFrame4.txt").string());
        ASSERT_EQ(left.size(), r.bFrameLeft ? 1u : 0u) << "beside the frame file";
        EXPECT_TRUE(LeftoverSavesOf((m_dir / "MEMCtrl4.txt").string()).empty());
        if (r.bFrameLeft)
        {
            // What is in place and what waits were synced after the failure.
            EXPECT_EQ(calls.calls.back(), "Fsync " + m_dir.filename().string());
            EXPECT_TRUE(left[0].CompleteAs((m_dir / "MEMFrame4.txt").string()));
            EXPECT_EQ(Read(m_dir / "MEMFrame4.txt"), "new frame");
        }
        EXPECT_EQ(Entries(), (std::vector<std::string>{"MEMCtrl4.txt", "MEMFrame4.txt"}));
    }
}

// Where the file system takes no locks (or, as NFS, takes an exclusive one
// only on a file open for writing), a left file is still found and taken,
// and a save of this process in flight is still never taken from it.
TEST_F(SafeSaves, LeftFilesAreTakenAndSavesInFlightKeptWhateverTheLocksOfTheFileSystem)
{
    struct Row
    {
        const char* what;
        int iLockError; // every lock fails with it; 0: locks work
        bool bLockNeedsWrite;
    };
    const Row rows[] = {{"locks work", 0, false},
                        {"no locks (ENOLCK)", ENOLCK, false},
                        {"no locks (EOPNOTSUPP)", EOPNOTSUPP, false},
                        {"exclusive locks need write access", 0, true}};
    const std::string me = std::to_string(::getpid());
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        Write(m_dir / "MEMCtrl2.txt", "old ctrl");
        Write(m_dir / "MEMFrame2.txt", "old frame");
        // Left by a save cut between its renames, and by a single save.
        Write(m_dir / ("MEMFrame2.txt.tmpset" + me + ".900"), "cut frame");
        Write(m_dir / ("SysVar.txt.tmp" + me + ".901"), "cut settings");
        // A left file that only its owner may read.
        ::chmod((m_dir / ("SysVar.txt.tmp" + me + ".901")).c_str(), 0400);

        NotedCalls calls;
        calls.bLockNeedsWrite = r.bLockNeedsWrite;
        std::vector<std::string> takenMidSave;
        int iSweptMidSave = -1;
        calls.fail = [&](const std::string& call, const std::string& name) {
            if (call == "Flock" && r.iLockError)
                return r.iLockError;
            // In the middle of a save, after its temporary files are written:
            // another look at the folder leaves them alone.
            if (call == "Rename" && iSweptMidSave < 0 && StartsWith(name, "MEMCtrl3.txt.tmpset"))
            {
                for (const LeftoverSave& left : LeftoverSavesOf((m_dir / "MEMFrame3.txt").string()))
                    takenMidSave.push_back(left.Path());
                iSweptMidSave = RemoveLeftoverTemporaries(m_dir.string(), true);
            }
            return 0;
        };
        SetSafeSaveFileCalls(&calls);

        // Where locks work, a save of another process holds its file: it
        // is not taken.
        const fs::path held = m_dir / ("MEMFrame5.txt.tmpset" + me + ".902");
        int fdHeld = -1;
        if (!r.iLockError)
        {
            Write(held, "being written");
            fdHeld = ::open(held.c_str(), O_RDWR);
            ASSERT_EQ(::flock(fdHeld, LOCK_EX), 0);
        }

        std::vector<LeftoverSave> left = LeftoverSavesOf((m_dir / "MEMFrame2.txt").string());
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left[0].CompleteAs((m_dir / "MEMFrame2.txt").string()));
        EXPECT_EQ(RemoveLeftoverTemporaries(m_dir.string()), 1) << "the single save's file";
        if (fdHeld >= 0)
        {
            EXPECT_FALSE(LeftoverSave::Take(held.string()).has_value());
            EXPECT_EQ(RemoveLeftoverTemporaries(m_dir.string(), true), 0);
            EXPECT_TRUE(fs::exists(held));
            ::close(fdHeld);
            fs::remove(held);
        }

        EXPECT_TRUE(ReplaceFiles(
            {{(m_dir / "MEMCtrl3.txt").string(), "new ctrl"}, {(m_dir / "MEMFrame3.txt").string(), "new frame"}}));
        SetSafeSaveFileCalls(nullptr);
        EXPECT_TRUE(takenMidSave.empty());
        EXPECT_EQ(iSweptMidSave, 0);
        EXPECT_EQ(Read(m_dir / "MEMFrame2.txt"), "cut frame");
        EXPECT_EQ(Read(m_dir / "MEMCtrl3.txt"), "new ctrl");
        EXPECT_EQ(Read(m_dir / "MEMFrame3.txt"), "new frame");
        EXPECT_EQ(Entries(),
                  (std::vector<std::string>{"MEMCtrl2.txt", "MEMCtrl3.txt", "MEMFrame2.txt", "MEMFrame3.txt"}));
        for (const std::string& name : Entries())
            fs::remove(m_dir / name);
    }
}

// A delete is on the disk when it returns: the folder is synced after the
// last removal; whichever files exist go. A new folder's parent is synced;
// an existing one is left as it is.
TEST_F(SafeSaves, DeletesAndNewFoldersAreOnTheDiskWhenDone)
{
    const std::string folder = m_dir.filename().string();
    Write(m_dir / "MEMCtrl1.txt", "ctrl");
    Write(m_dir / "MEMFrame1.txt", "frame");
    Write(m_dir / "MEMCtrl2.txt", "a lone part");
    NotedCalls calls;
    SetSafeSaveFileCalls(&calls);
    EXPECT_TRUE(RemoveFiles({(m_dir / "MEMFrame1.txt").string(), (m_dir / "MEMCtrl1.txt").string()}));
    EXPECT_TRUE(RemoveFiles({(m_dir / "MEMFrame2.txt").string(), (m_dir / "MEMCtrl2.txt").string()}));
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"Unlink MEMFrame1.txt", "Unlink MEMCtrl1.txt", "Open " + folder,
                                                     "Fsync " + folder, "Unlink MEMFrame2.txt", "Unlink MEMCtrl2.txt",
                                                     "Open " + folder, "Fsync " + folder}));
    EXPECT_TRUE(Entries().empty());

    calls.calls.clear();
    std::string why;
    EXPECT_TRUE(CreateFolder((m_dir / "MEM").string(), &why)) << why;
    EXPECT_TRUE(CreateFolder((m_dir / "MEM").string(), &why)) << why;
    EXPECT_EQ(calls.calls,
              (std::vector<std::string>{"Mkdir MEM", "Open " + folder, "Fsync " + folder, "Mkdir MEM"}));
    Write(m_dir / "MEMX", "a file in the way");
    EXPECT_FALSE(CreateFolder((m_dir / "MEMX").string(), &why));
    EXPECT_EQ(why, "it exists and is no folder");

    // A sync that fails is no delete done.
    Write(m_dir / "MEMCtrl3.txt", "ctrl");
    calls.fail = [](const std::string& call, const std::string&) { return call == "Fsync" ? EIO : 0; };
    EXPECT_FALSE(RemoveFiles({(m_dir / "MEMCtrl3.txt").string()}));
    EXPECT_FALSE(CreateFolder((m_dir / "MEM2").string(), &why));
}

// A stored file is read without waiting on a FIFO under its name; what is
// no regular file is told apart from a missing one.
TEST_F(SafeSaves, AStoredFileIsReadWithoutWaitingOnWhatIsNoFile)
{
    Write(m_dir / "file.txt", "0123456789");
    ASSERT_EQ(::mkfifo((m_dir / "fifo.txt").c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder.txt");
    fs::create_symlink("fifo.txt", m_dir / "link.txt");
    struct Row
    {
        const char* name;
        size_t uiTail;
        eStoredFileRead eResult;
        const char* text;
    };
    const Row rows[] = {{"file.txt", static_cast<size_t>(-1), eStoredFileRead::Read, "0123456789"},
                        {"file.txt", 4, eStoredFileRead::Read, "6789"},
                        {"file.txt", 20, eStoredFileRead::Read, "0123456789"},
                        {"fifo.txt", 4, eStoredFileRead::NotRegular, ""},
                        {"link.txt", 4, eStoredFileRead::NotRegular, ""},
                        {"folder.txt", 4, eStoredFileRead::NotRegular, ""},
                        {"missing.txt", 4, eStoredFileRead::Missing, ""}};
    for (const Row& r : rows)
    {
        std::string text = "before";
        EXPECT_EQ(ReadStoredFile((m_dir / r.name).string(), &text, r.uiTail), r.eResult) << r.name;
        EXPECT_EQ(text, r.text) << r.name;
    }
}
} // namespace
