// Safe saves of stored files and what a cut one leaves behind.
//
// A save writes each new file beside its target as a temporary file, syncs
// it, and only then renames it over the target and syncs the folder, so a
// target is always its old content or its new one, whatever stops the save.
// The temporary files are named "<target>.tmp<pid>.<n>" for a file saved on
// its own and "<target>.tmpset<pid>.<n>" for one of several files saved
// together. A save holds its temporary file locked (flock) while it writes
// it; what no save of this process is writing and no process holds locked
// is what a save left behind when its process ended or the power failed.
// On a file system without working locks only this process's own saves are
// told apart: the controller owns its data folder, and no other process
// saves into it.
//
// Every call these saves make of the file system goes through one table
// (SafeSaveFileCalls, below), which a test may stand in for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// One file of a safe save and its whole new content.
struct FileReplacement
{
    std::string path;
    std::string data;
};

// Replaces the files together: each is written beside its target as a
// temporary file and synced, and held locked while its save runs; only when
// every one is written are they renamed over their targets, in the given
// order, and their folders synced. Several files' temporary files are on the
// disk before the first rename. False when any step fails. A failure before
// the first rename leaves every target as it was (a link's target is
// replaced, the link stays). Once a file is in its place, the temporary
// files of the others are the only copies of the new save: when a later
// rename fails they stay, unlocked, for the owner's load to complete the
// save with (LeftoverSavesOf).
bool ReplaceFiles(const std::vector<FileReplacement>& files);

// Removes whichever of the files exist and syncs their folders: true when
// none is left and the removals are on the disk.
bool RemoveFiles(const std::vector<std::string>& paths);

// Creates a folder; an existing folder is no error. A new folder is on the
// disk before this returns (its parent is synced). False with the reason in
// *pWhy when it cannot be made.
bool CreateFolder(const std::string& path, std::string* pWhy = nullptr);

// Reading a stored file without waiting on it: a name that is no regular
// file (a FIFO, a folder, a device, a link to one) is not opened for reading.
enum class eStoredFileRead
{
    Read,       // the file, or its last bytes, are in the text
    Missing,    // no such file
    NotRegular, // something else under the name
    Failed      // a read error
};
// The whole file, or at most its last uiTailBytes.
eStoredFileRead ReadStoredFile(const std::string& path, std::string* pText, size_t uiTailBytes = static_cast<size_t>(-1));

// Removes the temporary files that safe saves in the folder left behind
// (above); those of saves still running stay. Those of files saved together
// stay too unless bWithTogether: their owner completes a save cut off
// between its renames with them first (LeftoverSavesOf). Returns how many
// were removed.
int RemoveLeftoverTemporaries(const std::string& folder, bool bWithTogether = false);

// One temporary file a save left behind, held while this object lives: its
// writer's lock, taken over, keeps every other look at the folder off it.
class LeftoverSave
{
public:
    // The file at `path` when no save is writing it; empty when one is, or
    // it is gone or no regular file.
    static std::optional<LeftoverSave> Take(const std::string& path);

    LeftoverSave(LeftoverSave&& other) noexcept;
    LeftoverSave& operator=(LeftoverSave&& other) noexcept;
    LeftoverSave(const LeftoverSave&) = delete;
    LeftoverSave& operator=(const LeftoverSave&) = delete;
    ~LeftoverSave();

    const std::string& Path() const { return m_path; }
    // Its whole content. It may have been cut off while it was written: the
    // caller checks what it holds before it uses it.
    bool Read(std::string* pText) const;
    // Puts it in the place of `target`: the rename its save did not reach,
    // then the folder synced. False when either fails.
    bool CompleteAs(const std::string& target);
    bool Remove();

private:
    LeftoverSave(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}

    std::string m_path;
    int m_fd = -1;
};

// The left-behind temporary files of saves of `path`, of a file saved alone
// and of files saved together alike, in the order the folder lists them.
std::vector<LeftoverSave> LeftoverSavesOf(const std::string& path);
// Whether any temporary file of a save of `path` is in its folder: one a
// save is writing or one a save left.
bool HasTemporaryFilesOf(const std::string& path);

// The file-system calls of the saves above. Each member does what the C
// library's call of that name does (the default does exactly that); a test
// derives from it to inject a failure or to record what reaches the disk.
class SafeSaveFileCalls
{
public:
    virtual ~SafeSaveFileCalls() = default;
    virtual int Open(const char* szPath, int iFlags, mode_t mode);
    virtual ssize_t Write(int fd, const void* pData, size_t uiSize);
    virtual int Fsync(int fd);
    virtual int Rename(const char* szFrom, const char* szTo);
    virtual int Unlink(const char* szPath);
    virtual int Mkdir(const char* szPath, mode_t mode);
    virtual int Flock(int fd, int iOperation);
    virtual int Close(int fd);
};
// Makes `pCalls` the table every safe save uses (null: the C library's);
// returns the one before. Not for use while a save runs.
SafeSaveFileCalls* SetSafeSaveFileCalls(SafeSaveFileCalls* pCalls);
