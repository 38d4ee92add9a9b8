#include "xml/XMLDataPugi.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NumberText.h"
#include "StoreDocument.h"
#include "platform/Log.h"
#include "xml/LeftoverSaves.h"
#include "xml/RangeRefusals.h"

namespace
{
const char kConstructionFailed[] = "XMLDataPugi(char*): Creating new XMLDataPugi class.\r\n";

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

// Reads a stored file and parses it into `doc`. Only regular files are
// read: a directory or a device would make the library's own file reading
// misjudge the size.
bool LoadRegularFile(xmlstore::Document& doc, const char* szName)
{
    int fd = ::open(szName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    std::string data;
    bool bOk = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (bOk)
    {
        data.reserve(static_cast<size_t>(st.st_size));
        bOk = ReadRest(fd, data);
    }
    ::close(fd);
    return bOk && doc.ParseBuffer(data);
}

bool WriteAll(int fd, const std::string& data)
{
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0)
    {
        ssize_t n = ::write(fd, p, left);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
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

// The folder of a path, open for its sync; closed with the object.
struct FolderOf
{
    explicit FolderOf(const std::string& path)
    {
        fd = ::open(FolderPathOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~FolderOf()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FolderOf(const FolderOf&) = delete;
    FolderOf& operator=(const FolderOf&) = delete;
    int fd = -1;
};

// The names a save gives its temporary files: "<target>.tmp<pid>.<n>" for a
// file saved on its own, "<target>.tmpset<pid>.<n>" for one of several files
// saved together. The number only keeps the names of processes apart: after
// a restart the same numbers come again, so whether a save is still writing
// a file is told by the lock its writer holds on it (flock: the kernel
// drops it when the writer's process ends, and no lock outlives a boot).
constexpr char kTemporary[] = ".tmp";
constexpr char kTogether[] = "set";

bool IsSameFile(int fd, const std::string& path)
{
    struct stat held;
    struct stat named;
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Takes the lock of a temporary file this process has just made under that
// name: false when someone looking for left-behind files holds it, or took
// it and removed the file, in the moment between. (A file system without
// locks saves as it did before them, unlocked.)
bool HoldOwnTemporary(int fd, const std::string& path)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    return IsSameFile(fd, path);
}

// One file being replaced: its target (a link's target for a link), the
// temporary file beside it, held open and locked until it is renamed or
// removed.
struct StagedFile
{
    std::string target;
    std::string tmp;
    int fd = -1;
    bool bWritten = false;

    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile()
    {
        if (bWritten)
            ::unlink(tmp.c_str());
        if (fd >= 0)
            ::close(fd);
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
    if (FolderOf(staged.target).fd < 0)
        return false;

    static std::atomic<unsigned> s_uiCounter{0};
    for (int attempt = 0; attempt < 100 && staged.fd < 0; ++attempt)
    {
        staged.tmp = staged.target + kTemporary + (bTogether ? kTogether : "") + std::to_string(::getpid()) + "." +
                     std::to_string(s_uiCounter++);
        const int fd = ::open(staged.tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
        if (fd < 0)
            continue;
        if (HoldOwnTemporary(fd, staged.tmp))
            staged.fd = fd;
        else
            ::close(fd); // whoever holds it removes it
    }
    if (staged.fd < 0)
        return false;
    staged.bWritten = true;
    bool bOk = WriteAll(staged.fd, data);
    if (bOk && bHaveOld)
        (void)::fchmod(staged.fd, st.st_mode & 07777);
    return bOk && ::fsync(staged.fd) == 0;
}

// Syncs the folder of each file once.
bool SyncFolders(const std::vector<std::string>& paths)
{
    bool bOk = true;
    std::vector<std::string> synced;
    for (const std::string& path : paths)
    {
        std::string folder = FolderPathOf(path);
        if (std::find(synced.begin(), synced.end(), folder) != synced.end())
            continue;
        bOk = ::fsync(FolderOf(path).fd) == 0 && bOk;
        synced.push_back(std::move(folder));
    }
    return bOk;
}
} // namespace

// Every file is written and synced as a temporary file first; only when all
// are written are they renamed over their targets, in order, and the folders
// synced. A failure before the renames leaves every target as it was. The
// new content is in place once renamed, but a failed folder sync may lose it.
// Files saved together have their temporary files on the disk before the
// first rename: a power failure between two renames leaves the rest of the
// new files there, for their owner to complete the save with.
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
        bOk = SyncFolders(targets);
    for (size_t i = 0; i < staged.size() && bOk; ++i)
    {
        bOk = ::rename(staged[i].tmp.c_str(), staged[i].target.c_str()) == 0;
        if (bOk)
            staged[i].bWritten = false;
    }
    // What was not renamed is removed, and every lock let go.
    staged.clear();
    return bOk && SyncFolders(targets);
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
} // namespace

std::optional<LeftoverSave> LeftoverSave::Take(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    // Locked: a save is writing it. Not the same file once locked: its save
    // has just put it in place, and the name may already be another's.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || !IsSameFile(fd, path))
    {
        ::close(fd);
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
            ::close(m_fd);
        m_path = std::move(other.m_path);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

LeftoverSave::~LeftoverSave()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LeftoverSave::Read(std::string* pText) const
{
    pText->clear();
    return ::lseek(m_fd, 0, SEEK_SET) == 0 && ReadRest(m_fd, *pText);
}

bool LeftoverSave::CompleteAs(const std::string& target)
{
    if (::rename(m_path.c_str(), target.c_str()) != 0)
        return false;
    return ::fsync(FolderOf(target).fd) == 0;
}

bool LeftoverSave::Remove()
{
    return ::unlink(m_path.c_str()) == 0;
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

std::vector<LeftoverSave> LeftoverSavesOf(const std::string& path)
{
    const std::filesystem::path target(path);
    const std::string name = target.filename().string();
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::vector<LeftoverSave> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    std::string leftOf;
    bool bTogether = false;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    {
        if (!IsTemporaryName(it->path().filename().string(), &leftOf, &bTogether) || leftOf != name)
            continue;
        if (std::optional<LeftoverSave> left = LeftoverSave::Take(it->path().string()))
            found.push_back(std::move(*left));
    }
    return found;
}

namespace
{
bool ReplaceFile(const std::string& path, const std::string& data)
{
    return ReplaceFiles({{path, data}});
}
} // namespace

using xmlstore::Document;
using xmlstore::LabelName;
using xmlstore::NameId;

XMLDataPugi::XMLDataPugi(const char* pInStream, eSysErrors* pError) : m_pDoc(new Document)
{
    Constructed(pInStream == nullptr || m_pDoc->Parse(pInStream), pError);
}

XMLDataPugi::XMLDataPugi(const char* pInStream, eSysErrors* pError, Unlogged) : m_pDoc(new Document)
{
    Constructed(pInStream == nullptr || m_pDoc->Parse(pInStream), pError, false);
}

XMLDataPugi::XMLDataPugi(const std::string& stFileName, eSysErrors* pError) : m_pDoc(new Document)
{
    Constructed(LoadRegularFile(*m_pDoc, stFileName.c_str()), pError);
}

// A document that did not parse is left empty and usable.
void XMLDataPugi::Constructed(bool bParsed, eSysErrors* pError, bool bLogFailure)
{
    if (pError)
        *pError = bParsed ? eERR_OK : eERR_CLASS_INSTANTIATE_FAILED;
    if (!bParsed && bLogFailure)
        ErrorPrintf("%s", kConstructionFailed);
}

XMLDataPugi::~XMLDataPugi() = default;

const char* XMLDataPugi::GetTag(eDataLabel eLabel)
{
    return ::GetTag(eLabel);
}

// --- sections --------------------------------------------------------------------

eSysErrors XMLDataPugi::CreateAndSelectSection(eDataLabel eLabel, UINT32 uiClassInstance, bool bUseExisting)
{
    const eSysErrors eResult = SelectSection(eLabel, uiClassInstance);
    switch (eResult)
    {
    case eERR_DATA_ALREADY_SELECTED:
        return eERR_DUPLICATE_NESTED_ENTRY;
    case eERR_OK:
        if (bUseExisting)
            return eERR_OK;
        m_pDoc->Leave();
        return eERR_ENTRY_ALREADY_EXISTS;
    case eERR_NOT_FOUND:
        return CreateSection(LabelName(eLabel), uiClassInstance, true);
    default:
        return eResult;
    }
}

eSysErrors XMLDataPugi::CreateNewSection(const char* szName, UINT32 uiClassInstance, bool bUseClassInstance)
{
    if (!szName)
        return eERR_POINTER_INVALID;
    NameId name;
    if (!m_pDoc->Intern(szName, &name))
        return eERR_MEM_ALLOC_FAILED;
    return CreateSection(name, uiClassInstance, bUseClassInstance);
}

// "%d" of the instance; the instance read back from the text is the one
// written.
eSysErrors XMLDataPugi::CreateSection(std::uint32_t uiName, UINT32 uiClassInstance, bool bUseClassInstance)
{
    return m_pDoc->AppendSection(uiName, static_cast<INT32>(uiClassInstance), bUseClassInstance)
               ? eERR_OK
               : eERR_MEM_ALLOC_FAILED;
}

eSysErrors XMLDataPugi::SelectSection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    const NameId name = LabelName(eLabel);
    const INT32 iInstance = static_cast<INT32>(uiClassInstance);
    if (m_pDoc->CursorIs(name, iInstance))
        return eERR_DATA_ALREADY_SELECTED;
    const Document::Index section = m_pDoc->FindSection(name, iInstance);
    if (section == 0)
        return eERR_NOT_FOUND;
    m_pDoc->Enter(section);
    return eERR_OK;
}

eSysErrors XMLDataPugi::UnSelectSection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    if (m_pDoc->AtRoot())
        return eERR_OUT_OF_RANGE;
    if (m_pDoc->CursorIs(LabelName(eLabel), static_cast<INT32>(uiClassInstance)))
    {
        m_pDoc->Leave();
        return eERR_OK;
    }
    return UnSelectSection(GetTag(eLabel), uiClassInstance);
}

// A name the caller does not give matches no section.
eSysErrors XMLDataPugi::UnSelectSection(const char* szName, UINT32 uiClassInstance)
{
    NameId name;
    if (szName && m_pDoc->FindName(szName, &name) && m_pDoc->CursorIs(name, static_cast<INT32>(uiClassInstance)))
    {
        m_pDoc->Leave();
        return eERR_OK;
    }
    ErrorPrintf("UnSelectSection %s mismatch SelectSection %s.\n\r", szName ? szName : "", m_pDoc->CursorName());
    return eERR_SECTIONNAME_MISMATCH;
}

eSysErrors XMLDataPugi::DeleteCurrentSection()
{
    if (m_pDoc->AtRoot())
    {
        ErrorPrintf("DeleteCurrentSection already on top\n\r");
        return eERR_OUT_OF_RANGE;
    }
    m_pDoc->RemoveCursor();
    return eERR_OK;
}

// --- writes ----------------------------------------------------------------------

eSysErrors XMLDataPugi::AddValue(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    if (!szValue)
        return eERR_POINTER_INVALID;
    return AddValue(LabelName(eLabel), szValue, std::strlen(szValue), bUpdate);
}

eSysErrors XMLDataPugi::AddValue(std::uint32_t uiName, const char* szValue, size_t len, bool bUpdate, bool bNumber)
{
    const Document::Index value = m_pDoc->FindFirst(uiName);
    bool bOk;
    if (value != 0)
    {
        if (!bUpdate)
            return eERR_ENTRY_ALREADY_EXISTS;
        bOk = m_pDoc->SetText(value, szValue, len, bNumber);
    }
    else
    {
        bOk = m_pDoc->AppendValue(uiName, szValue, len, true, bNumber);
    }
    return bOk ? eERR_OK : eERR_MEM_ALLOC_FAILED;
}

// Integers in decimal, as "%hu", "%hi", "%u" and "%i" write them.
template <typename T>
eSysErrors XMLDataPugi::AddInteger(eDataLabel eLabel, T value, bool bUpdate)
{
    char text[24];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return AddValue(LabelName(eLabel), text, static_cast<size_t>(r.ptr - text), bUpdate, true);
}

// "%<width>.<precision>f". to_chars with a precision writes what printf
// writes; non-finite values, and texts too long for the buffer, are left to
// printf.
eSysErrors XMLDataPugi::AddFixed(eDataLabel eLabel, double dValue, int iWidth, int iPrecision, bool bUpdate)
{
    if (std::isfinite(dValue))
    {
        char text[400];
        constexpr size_t kDigits = 96; // room for the number; the rest pads it
        // Most values are floats widened (levels, ratios): a float's own
        // exact print is far cheaper than a double's.
        size_t len = 0;
        if (std::fabs(dValue) <= static_cast<double>(FLT_MAX) &&
            static_cast<double>(static_cast<float>(dValue)) == dValue)
            len = xmlstore::FormatFixed(static_cast<float>(dValue), iPrecision, text);
        std::to_chars_result r{text + len, std::errc()};
        if (len == 0)
            r = std::to_chars(text, text + kDigits, dValue, std::chars_format::fixed, iPrecision);
        if (r.ec == std::errc())
        {
            len = static_cast<size_t>(r.ptr - text);
            const size_t width = static_cast<size_t>(iWidth);
            if (width > len && width <= sizeof text)
            {
                std::memmove(text + (width - len), text, len);
                std::memset(text, ' ', width - len);
                len = width;
            }
            return AddValue(LabelName(eLabel), text, len, bUpdate, true);
        }
    }
    return FormatAndAdd(eLabel, bUpdate, "%*.*f", iWidth, iPrecision, dValue);
}

eSysErrors XMLDataPugi::FormatAndAdd(eDataLabel eLabel, bool bUpdate, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    char text[70];
    const int n = std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    eSysErrors eResult;
    if (n >= 0 && static_cast<size_t>(n) >= sizeof text)
    {
        std::string full(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(full.data(), full.size(), fmt, again);
        full.resize(static_cast<size_t>(n));
        eResult = AddValue(LabelName(eLabel), full.c_str(), full.size(), bUpdate);
    }
    else
    {
        eResult = AddValue(LabelName(eLabel), n < 0 ? "" : text, n < 0 ? 0 : static_cast<size_t>(n), bUpdate);
    }
    va_end(again);
    return eResult;
}

eSysErrors XMLDataPugi::AddUINT8(eDataLabel eLabel, UINT8 uiValue, bool bUpdate)
{
    return AddInteger(eLabel, static_cast<unsigned short>(uiValue), bUpdate);
}

eSysErrors XMLDataPugi::AddINT8(eDataLabel eLabel, INT8 uiValue, bool bUpdate)
{
    return AddInteger(eLabel, static_cast<short>(uiValue), bUpdate);
}

eSysErrors XMLDataPugi::AddUINT16(eDataLabel eLabel, UINT16 uiValue, bool bUpdate)
{
    return AddInteger(eLabel, static_cast<unsigned short>(uiValue), bUpdate);
}

eSysErrors XMLDataPugi::AddINT16(eDataLabel eLabel, INT16 uiValue, bool bUpdate)
{
    return AddInteger(eLabel, static_cast<short>(uiValue), bUpdate);
}

eSysErrors XMLDataPugi::AddUINT32(eDataLabel eLabel, UINT32 uiValue, bool bUpdate)
{
    return AddInteger(eLabel, static_cast<unsigned>(uiValue), bUpdate);
}

eSysErrors XMLDataPugi::AddINT32(eDataLabel eLabel, INT32 uiValue, bool bUpdate)
{
    return AddInteger(eLabel, static_cast<int>(uiValue), bUpdate);
}

// "%<full>.<remainder>f" when both are given, else "%f".
eSysErrors XMLDataPugi::AddFloat(eDataLabel eLabel, float fValue, UINT8 uiFullPrecision,
                                 UINT8 uiRemainderPrecision, bool bUpdate)
{
    const bool bShaped = uiFullPrecision != 0 && uiRemainderPrecision != 0;
    const int iWidth = bShaped ? uiFullPrecision : 0;
    const int iPrecision = bShaped ? uiRemainderPrecision : 6;
    char text[64];
    const size_t len = xmlstore::FormatFixed(fValue, iPrecision, text);
    if (len != 0 && static_cast<size_t>(iWidth) <= len)
        return AddValue(LabelName(eLabel), text, len, bUpdate, true);
    return AddFixed(eLabel, static_cast<double>(fValue), iWidth, iPrecision, bUpdate);
}

eSysErrors XMLDataPugi::AddDouble(eDataLabel eLabel, double dValue, bool bUpdate)
{
    return AddFixed(eLabel, dValue, 0, 6, bUpdate);
}

eSysErrors XMLDataPugi::AddString(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    if (!szValue)
        return eERR_OK;
    while (*szValue == ' ')
        ++szValue;
    if (*szValue == '\0')
        return eERR_OK;
    return AddValue(LabelName(eLabel), szValue, std::strlen(szValue), bUpdate);
}

eSysErrors XMLDataPugi::AddStringAllowSpaces(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    if (!szValue || *szValue == '\0')
        return eERR_OK;
    const char* szText = szValue;
    while (*szText == ' ')
        ++szText;
    if (*szText == '\0')
        szText = szValue;
    return AddValue(LabelName(eLabel), szText, std::strlen(szText), bUpdate);
}

eSysErrors XMLDataPugi::AddSectionAndValue(const char* szTag, const char* szValue)
{
    if (!szTag || !szValue)
        return eERR_POINTER_INVALID;
    NameId name;
    if (!m_pDoc->Intern(szTag, &name))
        return eERR_MEM_ALLOC_FAILED;
    return m_pDoc->AppendValue(name, szValue, std::strlen(szValue), false) ? eERR_OK : eERR_MEM_ALLOC_FAILED;
}

// --- reads -----------------------------------------------------------------------

const char* XMLDataPugi::GetValue(eDataLabel eLabel)
{
    const Document::Index first = m_pDoc->FindFirst(LabelName(eLabel));
    if (first == 0)
        return nullptr;
    // Nearly every value is there once, with its text.
    if (m_pDoc->NextSame(first) == 0)
    {
        if (const char* szText = m_pDoc->TextOf(first))
            return szText;
    }
    return GetValueFrom(eLabel, first);
}

const char* XMLDataPugi::GetValueFrom(eDataLabel eLabel, std::uint32_t first)
{
    const char* szLast = nullptr;
    UINT32 uiNoValueCount = 0;
    for (Document::Index i = first; i != 0; i = m_pDoc->NextSame(i))
    {
        if (const char* szText = m_pDoc->TextOf(i))
            szLast = szText;
        else
            ++uiNoValueCount;
    }
    for (UINT32 i = 0; i < uiNoValueCount; ++i)
        DebugPrintf("GetValue(): Tag t%d <%s> has no value.\n\r", static_cast<int>(eLabel), GetTag(eLabel));
    return szLast;
}

const char* XMLDataPugi::GetValueAllowSpaces(eDataLabel eLabel)
{
    Document::Index last = m_pDoc->FindFirst(LabelName(eLabel));
    if (last == 0)
        return nullptr;
    while (m_pDoc->NextSame(last) != 0)
        last = m_pDoc->NextSame(last);
    const char* szText = m_pDoc->TextOf(last);
    return szText ? szText : " ";
}

template <typename T>
eSysErrors XMLDataPugi::GetInteger(const char* szOpName, eDataLabel eLabel, T* pValue, bool bCheckRange, T Min,
                                   T Max, T Default, int iBase, bool bUnsigned)
{
    if (!pValue)
        return eERR_POINTER_INVALID;
    const char* szText = GetValue(eLabel);
    if (!szText)
        return eERR_NOT_FOUND;
    // Two's complement cut of the saturated reading.
    const unsigned long long raw = bUnsigned ? xmlstore::ReadUnsigned(szText, iBase)
                                             : static_cast<unsigned long long>(xmlstore::ReadSigned(szText, iBase));
    const T value = static_cast<T>(raw);
    *pValue = value;
    if (bCheckRange && (value < Min || value > Max))
    {
        if constexpr (std::is_same_v<T, INT32>)
            ErrorPrintf("Error! %s. Tag %s Value %s out of range %d. Set to %d. Min %d, Max %d", szOpName,
                        GetTag(eLabel), szText, value, Default, Min, Max);
        else
            ErrorPrintf("Error! %s. Value %s out of range %d. Set to %d", szOpName, szText,
                        static_cast<int>(value), static_cast<int>(Default));
        *pValue = Default;
        NoteRangeRefusal();
    }
    return eERR_OK;
}

template <typename T>
eSysErrors XMLDataPugi::GetFloating(const char* szOpName, eDataLabel eLabel, T* pValue, bool bCheckRange, T Min,
                                    T Max, T Default, bool bReportAsError)
{
    if (!pValue)
        return eERR_POINTER_INVALID;
    const char* szText = GetValue(eLabel);
    if (!szText)
        return eERR_NOT_FOUND;
    const T value = xmlstore::ReadFloating<T>(szText);
    *pValue = value;
    // "nan" is inside no range: it is replaced like any other stray value.
    if (bCheckRange && (std::isnan(value) || value < Min || value > Max))
    {
        const char* fmt = "Error! %s. Value %s out of range %f. Set to %f";
        if (bReportAsError)
            ErrorPrintf(fmt, szOpName, szText, static_cast<double>(value), static_cast<double>(Default));
        else
            DebugPrintf(fmt, szOpName, szText, static_cast<double>(value), static_cast<double>(Default));
        *pValue = Default;
        NoteRangeRefusal();
    }
    return eERR_OK;
}

eSysErrors XMLDataPugi::GetUINT8(eDataLabel eLabel, UINT8* pValue, bool bCheckRange, UINT8 Min, UINT8 Max,
                                 UINT8 Default)
{
    return GetInteger<UINT8>("GetUINT8", eLabel, pValue, bCheckRange, Min, Max, Default, 10, false);
}

eSysErrors XMLDataPugi::GetINT8(eDataLabel eLabel, INT8* pValue, bool bCheckRange, INT8 Min, INT8 Max,
                                INT8 Default)
{
    return GetInteger<INT8>("GetINT8", eLabel, pValue, bCheckRange, Min, Max, Default, 10, false);
}

eSysErrors XMLDataPugi::GetUINT16(eDataLabel eLabel, UINT16* pValue, bool bCheckRange, UINT16 Min, UINT16 Max,
                                  UINT16 Default)
{
    return GetInteger<UINT16>("GetUINT16", eLabel, pValue, bCheckRange, Min, Max, Default, 10, false);
}

eSysErrors XMLDataPugi::GetINT16(eDataLabel eLabel, INT16* pValue, bool bCheckRange, INT16 Min, INT16 Max,
                                 INT16 Default)
{
    return GetInteger<INT16>("GetINT16", eLabel, pValue, bCheckRange, Min, Max, Default, 10, false);
}

eSysErrors XMLDataPugi::GetUINT32(eDataLabel eLabel, UINT32* pValue, bool bCheckRange, UINT32 Min, UINT32 Max,
                                  UINT32 Default)
{
    return GetInteger<UINT32>("GetUINT32", eLabel, pValue, bCheckRange, Min, Max, Default, 10, true);
}

eSysErrors XMLDataPugi::GetUINT32HEX(eDataLabel eLabel, UINT32* pValue, bool bCheckRange, UINT32 Min,
                                     UINT32 Max, UINT32 Default)
{
    return GetInteger<UINT32>("GetUINT32HEX", eLabel, pValue, bCheckRange, Min, Max, Default, 16, true);
}

eSysErrors XMLDataPugi::GetINT32(eDataLabel eLabel, INT32* pValue, bool bCheckRange, INT32 Min, INT32 Max,
                                 INT32 Default)
{
    return GetInteger<INT32>("GetINT32", eLabel, pValue, bCheckRange, Min, Max, Default, 10, false);
}

eSysErrors XMLDataPugi::GetFloat(eDataLabel eLabel, float* pValue, bool bCheckRange, float Min, float Max,
                                 float Default)
{
    return GetFloating<float>("GetFloat", eLabel, pValue, bCheckRange, Min, Max, Default, false);
}

eSysErrors XMLDataPugi::GetDouble(eDataLabel eLabel, double* pValue, bool bCheckRange, double Min, double Max,
                                  double Default)
{
    return GetFloating<double>("GetDouble", eLabel, pValue, bCheckRange, Min, Max, Default, true);
}

const char* XMLDataPugi::GetString(eDataLabel eLabel, eSysErrors* pError)
{
    const char* szText = GetValue(eLabel);
    if (pError)
        *pError = szText ? eERR_OK : eERR_NOT_FOUND;
    return szText;
}

const char* XMLDataPugi::GetStringAllowSpaces(eDataLabel eLabel, eSysErrors* pError)
{
    const char* szText = GetValueAllowSpaces(eLabel);
    if (pError)
        *pError = szText ? eERR_OK : eERR_NOT_FOUND;
    return szText;
}

// --- queries and whole-document operations -----------------------------------------

bool XMLDataPugi::Exist(eDataLabel eLabel)
{
    return m_pDoc->FindFirst(LabelName(eLabel)) != 0;
}

bool XMLDataPugi::IsCurrentSectionEmpty()
{
    return m_pDoc->CursorEmpty();
}

eSysErrors XMLDataPugi::Print()
{
    std::string text;
    m_pDoc->Write(text, true, "\t", false);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return eERR_OK;
}

eSysErrors XMLDataPugi::GetXMLString(std::string& str, bool bFullTree, bool indent)
{
    m_pDoc->Write(str, bFullTree, indent ? "  " : "", false);
    return eERR_OK;
}

eSysErrors XMLDataPugi::LoadFile(const char* szName)
{
    if (!szName)
        return eERR_FAILED;
    std::unique_ptr<Document> loaded(new Document);
    if (!LoadRegularFile(*loaded, szName))
        return eERR_FAILED;
    m_pDoc = std::move(loaded);
    return eERR_OK;
}

eSysErrors XMLDataPugi::GetFileText(std::string& text)
{
    // The declaration line, then the document without indentation; no BOM.
    text.clear();
    m_pDoc->Write(text, true, "", true);
    return eERR_OK;
}

eSysErrors XMLDataPugi::SaveFile(const char* szName)
{
    if (!szName || *szName == '\0')
        return eERR_FAILED;
    std::string text;
    GetFileText(text);
    return ReplaceFile(szName, text) ? eERR_OK : eERR_FAILED;
}
