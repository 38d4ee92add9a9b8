// The temporary files of safe saves (ReplaceFiles, xml/XMLDataPugi.h) that a
// save left behind when its process ended, or the machine lost its power,
// before their rename.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One such file, held while this object lives: its writer's lock, taken
// over, keeps every other look at the folder off it.
class LeftoverSave
{
public:
    // The file at `path` when no save is writing it (none holds its lock);
    // empty when one is, or it is gone or no regular file.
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
