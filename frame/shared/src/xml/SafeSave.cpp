#include "xml/SafeSave.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// --- the file-system calls ----------------------------------------------------------------------

int SafeSaveFileCalls::Open(const char* szPath, int iFlags, mode_t mode)
{
    return ::open(szPath, iFlags, mode);
}
ssize_t SafeSaveFileCalls::Write(int fd, const void* pData, size_t uiSize)
{
    return ::write(fd, pData, uiSize);
}
int SafeSaveFileCalls::Fsync(int fd)
{
    return ::fsync(fd);
}
int SafeSaveFileCalls::Rename(const char* szFrom, const char* szTo)
{
    return ::rename(szFrom, szTo);
}
int SafeSaveFileCalls::Unlink(const char* szPath)
{
    return ::unlink(szPath);
}
int SafeSaveFileCalls::Mkdir(const char* szPath, mode_t mode)
{
    return ::mkdir(szPath, mode);
}
int SafeSaveFileCalls::Flock(int fd, int iOperation)
{
    return ::flock(fd, iOperation);
}
int SafeSaveFileCalls::Close(int fd)
{
    return ::close(fd);
}

namespace
{
SafeSaveFileCalls g_libraryCalls;
std::atomic<SafeSaveFileCalls*> g_pCalls{&g_libraryCalls};

SafeSaveFileCalls& Fs()
{
    return *g_pCalls.load(std::memory_order_acquire);
}
} // namespace

SafeSaveFileCalls* SetSafeSaveFileCalls(SafeSaveFileCalls* pCalls)
{
    SafeSaveFileCalls* pBefore = g_pCalls.exchange(pCalls ? pCalls : &g_libraryCalls, std::memory_order_acq_rel);
    return pBefore == &g_libraryCalls ? nullptr : pBefore;
}

namespace
{
// Reads the rest of an open file into `data`; false on a read error.
bool ReadRest(int fd, std::string& data)
{
    char chunk[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        data.append(chunk, static_cast<size_t>(n));
    }
}

bool WriteAll(int fd, const std::string& data)
{
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0)
    {
        const ssize_t n = Fs().Write(fd, p, left);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
        {
            errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The folder a path names its file in.
std::string FolderPathOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// A folder open for its sync; closed with the object.
struct OpenFolder
{
    explicit OpenFolder(const std::string& folder) { fd = Fs().Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); }
    ~OpenFolder()
    {
        if (fd >= 0)
            Fs().Close(fd);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int fd = -1;
};

bool SyncFolder(const std::string& folder)
{
    OpenFolder open(folder);
    return open.fd >= 0 && Fs().Fsync(open.fd) == 0;
}

// Syncs the folder of each file once.
bool SyncFoldersOf(const std::vector<std::string>& paths)
{
    bool bOk = true;
    std::vector<std::string> synced;
    for (const std::string& path : paths)
    {
        std::string folder = FolderPathOf(path);
        if (std::find(synced.begin(), synced.end(), folder) != synced.end())
            continue;
        bOk = SyncFolder(folder) && bOk;
        synced.push_back(std::move(folder));
    }
    return bOk;
}

constexpr char kTemporary[] = ".tmp";
constexpr char kTogether[] = "set";

// The temporary files this process's saves are writing, by file name (the
// process number and the count in the name keep them apart). A name is
// listed before its file is made and until it is renamed or removed, so a
// look at a folder that finds the file finds the name here too; on a file
// system without locks this is what tells a save in flight from a left-over
// file.
class SavesInFlight
{
public:
    static std::string NameOf(const std::string& path)
    {
        const std::string::size_type slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    bool Add(const std::string& tmp)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names.insert(NameOf(tmp)).second;
    }
    void Drop(const std::string& tmp)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_names.erase(NameOf(tmp));
    }
    bool Has(const std::string& tmp)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names.count(NameOf(tmp)) > 0;
    }

private:
    std::mutex m_mutex;
    std::set<std::string> m_names;
};

SavesInFlight& InFlight()
{
    static auto* const s_pSaves = new SavesInFlight;
    return *s_pSaves;
}

bool IsSameFile(int fd, const std::string& path)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Takes the lock of a temporary file this process has just made under that
// name: false when someone looking for left-behind files holds it, or took
// it and removed the file, in the moment between. (Where locks cannot be
// taken at all, the save goes on unlocked: its name is listed in flight.)
bool HoldOwnTemporary(int fd, const std::string& path)
{
    if (Fs().Flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    return IsSameFile(fd, path);
}

// One file being replaced: its target (a link's target for a link), the
// temporary file beside it, held open and locked until it is renamed,
// removed or kept for the owner's load.
struct StagedFile
{
    std::string target;
    std::string tmp;
    int fd = -1;
    bool bListed = false;  // in this process's saves in flight
    bool bWritten = false; // the temporary file exists under its name

    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile() { Release(true); }

    // Lets go of the file: removed when bRemove, else left as it is.
    void Release(bool bRemove)
    {
        if (bWritten && bRemove)
            Fs().Unlink(tmp.c_str());
        bWritten = false;
        if (fd >= 0)
            Fs().Close(fd);
        fd = -1;
        if (bListed)
            InFlight().Drop(tmp);
        bListed = false;
    }
};

// Writes `data` into a new temporary file beside the target, synced, and
// keeps it locked. False (nothing left behind) when the target is no
// regular file, its folder cannot be opened for the sync, or the write
// fails.
bool Stage(const std::string& path, const std::string& data, bool bTogether, StagedFile& staged)
{
    staged.target = path;
    struct stat st;
    // A link keeps pointing at the stored file; the file behind it is replaced.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    {
        if (char* real = ::realpath(path.c_str(), nullptr))
        {
            staged.target = real;
            std::free(real);
        }
    }
    const bool bHaveOld = ::stat(staged.target.c_str(), &st) == 0;
    if (bHaveOld && !S_ISREG(st.st_mode))
        return false;
    // The rename is only safe once the folder is synced too: a folder that
    // cannot be opened for that refuses the save before anything is written.
    if (OpenFolder(FolderPathOf(staged.target)).fd < 0)
        return false;

    static std::atomic<unsigned> s_uiCounter{0};
    for (int attempt = 0; attempt < 100 && staged.fd < 0; ++attempt)
    {
        staged.tmp = staged.target + kTemporary + (bTogether ? kTogether : "") + std::to_string(::getpid()) + "." +
                     std::to_string(s_uiCounter++);
        if (!InFlight().Add(staged.tmp))
            continue;
        staged.bListed = true;
        const int fd = Fs().Open(staged.tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 && HoldOwnTemporary(fd, staged.tmp))
        {
            staged.fd = fd;
            break;
        }
        const int iError = errno;
        if (fd >= 0)
            Fs().Close(fd); // whoever holds it removes it
        InFlight().Drop(staged.tmp);
        staged.bListed = false;
        if (fd < 0 && iError != EEXIST)
            return false;
    }
    if (staged.fd < 0)
        return false;
    staged.bWritten = true;
    bool bOk = WriteAll(staged.fd, data);
    if (bOk && bHaveOld)
        (void)::fchmod(staged.fd, st.st_mode & 07777);
    return bOk && Fs().Fsync(staged.fd) == 0;
}
} // namespace

// Every file is written and synced as a temporary file first; only when all
// are written are they renamed over their targets, in order, and the folders
// synced. Files saved together have their temporary files on the disk
// before the first rename: a power failure or a failed rename between two
// renames leaves the rest of the new files there, for their owner to
// complete the save with.
bool ReplaceFiles(const std::vector<FileReplacement>& files)
{
    const bool bTogether = files.size() > 1;
    std::vector<StagedFile> staged(files.size());
    std::vector<std::string> targets;
    bool bOk = true;
    for (size_t i = 0; i < files.size() && bOk; ++i)
    {
        bOk = Stage(files[i].path, files[i].data, bTogether, staged[i]);
        targets.push_back(staged[i].target);
    }
    if (bOk && bTogether)
        bOk = SyncFoldersOf(targets);
    size_t uiRenamed = 0;
    for (; uiRenamed < staged.size() && bOk; ++uiRenamed)
    {
        bOk = Fs().Rename(staged[uiRenamed].tmp.c_str(), staged[uiRenamed].target.c_str()) == 0;
        if (bOk)
            staged[uiRenamed].bWritten = false;
        else
            break;
    }
    if (bOk)
    {
        staged.clear();
        return SyncFoldersOf(targets);
    }
    if (uiRenamed == 0)
    {
        // Nothing is in place: every target is as it was.
        staged.clear();
        return false;
    }
    // Some files are in place, the others' only copies are their temporary
    // files: they stay, unlocked and no longer in flight, and the folders
    // are synced so that what is in place and what waits are on the disk.
    for (StagedFile& file : staged)
        file.Release(false);
    (void)SyncFoldersOf(targets);
    return false;
}

bool RemoveFiles(const std::vector<std::string>& paths)
{
    bool bOk = true;
    for (const std::string& path : paths)
        if (Fs().Unlink(path.c_str()) != 0 && errno != ENOENT)
            bOk = false;
    return SyncFoldersOf(paths) && bOk;
}

bool CreateFolder(const std::string& path, std::string* pWhy)
{
    if (Fs().Mkdir(path.c_str(), 0777) == 0)
    {
        if (SyncFolder(FolderPathOf(path)))
            return true;
        if (pWhy)
            *pWhy = std::string("its parent folder could not be synced: ") + std::strerror(errno);
        return false;
    }
    const int iError = errno;
    struct stat st;
    if (iError == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    if (pWhy)
        *pWhy = iError == EEXIST ? std::string("it exists and is no folder") : std::strerror(iError);
    return false;
}

eStoredFileRead ReadStoredFile(const std::string& path, std::string* pText, size_t uiTailBytes)
{
    pText->clear();
    // Not blocking: a FIFO under the name would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? eStoredFileRead::Missing : eStoredFileRead::Failed;
    struct stat st;
    eStoredFileRead eResult = eStoredFileRead::Read;
    if (::fstat(fd, &st) != 0)
        eResult = eStoredFileRead::Failed;
    else if (!S_ISREG(st.st_mode))
        eResult = eStoredFileRead::NotRegular;
    else
    {
        const auto size = static_cast<size_t>(st.st_size);
        if (uiTailBytes < size && ::lseek(fd, static_cast<off_t>(size - uiTailBytes), SEEK_SET) < 0)
            eResult = eStoredFileRead::Failed;
        else
        {
            pText->reserve(std::min(size, uiTailBytes));
            if (!ReadRest(fd, *pText))
                eResult = eStoredFileRead::Failed;
        }
    }
    ::close(fd);
    return eResult;
}

namespace
{
// A name a save gives its temporary files (above): its target's file name
// in *pTarget, and whether it is one of several files saved together.
bool IsTemporaryName(const std::string& name, std::string* pTarget, bool* pbTogether)
{
    const size_t dot = name.rfind('.');
    const size_t tmp = dot == std::string::npos || dot == 0 ? std::string::npos : name.rfind(kTemporary, dot - 1);
    if (tmp == std::string::npos || tmp == 0)
        return false;
    const char* pidBegin = name.data() + tmp + std::strlen(kTemporary);
    const char* pidEnd = name.data() + dot;
    const bool bTogether = std::string_view(pidBegin, static_cast<size_t>(pidEnd - pidBegin)).substr(0, 3) == kTogether;
    if (bTogether)
        pidBegin += std::strlen(kTogether);
    long lPid = 0;
    unsigned long ulCounter = 0;
    const auto pidParse = std::from_chars(pidBegin, pidEnd, lPid);
    const auto counterParse = std::from_chars(name.data() + dot + 1, name.data() + name.size(), ulCounter);
    if (pidParse.ec != std::errc() || pidParse.ptr != pidEnd || pidBegin == pidEnd || lPid <= 0 ||
        counterParse.ec != std::errc() || counterParse.ptr != name.data() + name.size() || dot + 1 == name.size())
        return false;
    *pTarget = name.substr(0, tmp);
    *pbTogether = bTogether;
    return true;
}

// Opens a left file so that its lock can be taken: read-write, which some
// file systems (NFS) need for an exclusive lock; read-only where that is
// all the file allows.
int OpenToTake(const std::string& path)
{
    const int iFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = Fs().Open(path.c_str(), O_RDWR | iFlags, 0);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = Fs().Open(path.c_str(), O_RDONLY | iFlags, 0);
    return fd;
}
} // namespace

std::optional<LeftoverSave> LeftoverSave::Take(const std::string& path)
{
    const int fd = OpenToTake(path);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    bool bLeft = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (bLeft && Fs().Flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Held by a save (of this or another process). Any other failure
        // means the file system takes no locks: then only this process's
        // own saves are told apart, below.
        bLeft = errno != EWOULDBLOCK;
    }
    // A save of this process writing it; or not the same file any more: its
    // save has just put it in place, and the name may already be another's.
    if (!bLeft || InFlight().Has(path) || !IsSameFile(fd, path))
    {
        Fs().Close(fd);
        return std::nullopt;
    }
    return LeftoverSave(path, fd);
}

LeftoverSave::LeftoverSave(LeftoverSave&& other) noexcept : m_path(std::move(other.m_path)), m_fd(other.m_fd)
{
    other.m_fd = -1;
}

LeftoverSave& LeftoverSave::operator=(LeftoverSave&& other) noexcept
{
    if (this != &other)
    {
        if (m_fd >= 0)
            Fs().Close(m_fd);
        m_path = std::move(other.m_path);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

LeftoverSave::~LeftoverSave()
{
    if (m_fd >= 0)
        Fs().Close(m_fd);
}

bool LeftoverSave::Read(std::string* pText) const
{
    pText->clear();
    return ::lseek(m_fd, 0, SEEK_SET) == 0 && ReadRest(m_fd, *pText);
}

bool LeftoverSave::CompleteAs(const std::string& target)
{
    if (Fs().Rename(m_path.c_str(), target.c_str()) != 0)
        return false;
    return SyncFolder(FolderPathOf(target));
}

bool LeftoverSave::Remove()
{
    return Fs().Unlink(m_path.c_str()) == 0;
}

int RemoveLeftoverTemporaries(const std::string& folder, bool bWithTogether)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec);
    int iRemoved = 0;
    std::string target;
    bool bTogether = false;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    {
        if (!IsTemporaryName(it->path().filename().string(), &target, &bTogether) || (bTogether && !bWithTogether))
            continue;
        if (std::optional<LeftoverSave> left = LeftoverSave::Take(it->path().string()))
            iRemoved += left->Remove() ? 1 : 0;
    }
    return iRemoved;
}

namespace
{
// Calls `found` with each temporary file of a save of `path` in its folder,
// in the order the folder lists them, until it returns false.
template <typename Found>
void ForEachTemporaryOf(const std::string& path, Found found)
{
    const std::filesystem::path target(path);
    const std::string name = target.filename().string();
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    std::string leftOf;
    bool bTogether = false;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (IsTemporaryName(it->path().filename().string(), &leftOf, &bTogether) && leftOf == name &&
            !found(it->path().string()))
            return;
}
} // namespace

std::vector<LeftoverSave> LeftoverSavesOf(const std::string& path)
{
    std::vector<LeftoverSave> found;
    ForEachTemporaryOf(path, [&found](const std::string& tmp) {
        if (std::optional<LeftoverSave> left = LeftoverSave::Take(tmp))
            found.push_back(std::move(*left));
        return true;
    });
    return found;
}

bool HasTemporaryFilesOf(const std::string& path)
{
    bool bAny = false;
    ForEachTemporaryOf(path, [&bAny](const std::string&) {
        bAny = true;
        return false;
    });
    return bAny;
}
