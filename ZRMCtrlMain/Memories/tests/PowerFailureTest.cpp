// Power failures in simulation. A kill leaves the page cache with every
// write its process made; a power failure keeps only what was synced. The
// file-system calls of each operation below are recorded through the safe
// saves' table of calls, and for every point the power may fail at (before
// the first call, after each one) the folders a disk may then hold are
// built from the folder as it was before the operation:
//   - a file's data is there as far as an fsync of that file made it
//     durable; data not synced is found empty, or cut to its first half;
//   - a change of names (a file made, renamed, removed, a folder made) is
//     there once a sync of its folder came after it; each later one may be
//     kept or lost, in any combination (a seeded sample where there are
//     many); a kept rename whose source is not there does nothing.
// The controller then starts over each such folder, in its real order, and
// every memory the operation touched must be its whole old pair or its
// whole new pair (only the new one once the operation has returned), its
// new pair wherever that was whole on the disk, as the memory manager and
// the backup hooks tell too; a store completed or refused is in the log.
// A self-check takes each sync of a store out in turn: the checker must
// then find a state that breaks the memory, so it sees every sync.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <fcntl.h>

#include <pugixml.hpp>

#include "MemoryTestSupport.h"
#include "StartUpSupport.h"
#include "memories/MemoryStartup.h"
#include "memories/PresetMgr.h"
#include "xml/SafeSave.h"

namespace
{
using namespace memtest;
namespace fs = std::filesystem;

// A file's bytes, or nothing for a missing file.
using Content = std::optional<std::string>;

// A folder tree, by paths relative to its root ("/" between names).
struct Tree
{
    std::set<std::string> folders; // without the root
    std::map<std::string, std::string> files;
    bool operator==(const Tree&) const = default;
};

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Tree ReadTree(const fs::path& root)
{
    Tree tree;
    for (const auto& e : fs::recursive_directory_iterator(root))
    {
        const std::string rel = fs::relative(e.path(), root).generic_string();
        if (e.is_directory())
            tree.folders.insert(rel);
        else if (e.is_regular_file())
            tree.files[rel] = ReadBytes(e.path());
    }
    return tree;
}

void WriteTree(const Tree& tree, const fs::path& root)
{
    fs::create_directories(root);
    for (const std::string& folder : tree.folders) // a parent sorts before its children
        fs::create_directories(root / folder);
    for (const auto& [name, data] : tree.files)
    {
        std::ofstream out(root / name, std::ios::binary);
        out << data;
    }
}

Content FileIn(const Tree& tree, const std::string& name)
{
    const auto it = tree.files.find(name);
    return it == tree.files.end() ? Content() : Content(it->second);
}

std::string ParentOf(const std::string& name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::string Shown(const std::string& name)
{
    return name.empty() ? std::string("the data folder") : name;
}

// --- the test's own reading of a memory part -------------------------------------------------------

// The stamps of the parts read so far (an operation's parts are read over
// and over), forgotten with each operation.
std::unordered_map<std::string, std::string>& KnownStamps()
{
    static std::unordered_map<std::string, std::string> s_known;
    return s_known;
}

// A whole part is one XML document whose root's last child is the store's
// stamp; "" for anything else (missing, empty, cut short, unstamped).
std::string StampOf(const Content& part)
{
    std::unordered_map<std::string, std::string>& known = KnownStamps();
    if (!part || part->empty())
        return {};
    if (const auto it = known.find(*part); it != known.end())
        return it->second;
    pugi::xml_document doc;
    std::string stamp;
    if (doc.load_buffer(part->data(), part->size()))
    {
        const pugi::xml_node last = doc.document_element().last_child();
        if (std::string(last.name()) == "MemPair")
            stamp = last.child_value();
    }
    return known.emplace(*part, stamp).first->second;
}

// A controller part's description.
std::string DescriptionOf(const Content& ctrl)
{
    pugi::xml_document doc;
    if (!ctrl || !doc.load_buffer(ctrl->data(), ctrl->size()))
        return {};
    return doc.child("CtrlMEM").child_value("Desc");
}

// --- recording the calls -------------------------------------------------------------------------------

struct FileCall
{
    enum class eKind
    {
        Open,
        Write,
        Fsync,
        Rename,
        Unlink,
        Mkdir,
        Close
    };
    eKind eWhat;
    std::string path; // relative to the data folder
    std::string to;   // a rename's target
    int iFlags = 0;
    int fd = -1; // the one used, or the one an open gave
    long lResult = 0;
    std::string data; // what a write wrote
};

// Makes each call and notes it, with its path relative to the data folder.
class DiskCallRecorder : public SafeSaveFileCalls
{
public:
    explicit DiskCallRecorder(const fs::path& root) : m_root(root.lexically_normal()) {}

    int Open(const char* szPath, int iFlags, mode_t mode) override
    {
        const int fd = SafeSaveFileCalls::Open(szPath, iFlags, mode);
        Add({FileCall::eKind::Open, Rel(szPath), {}, iFlags, fd, fd, {}});
        return fd;
    }
    ssize_t Write(int fd, const void* pData, size_t uiSize) override
    {
        const ssize_t n = SafeSaveFileCalls::Write(fd, pData, uiSize);
        FileCall call{FileCall::eKind::Write, {}, {}, 0, fd, n, {}};
        if (n > 0)
            call.data.assign(static_cast<const char*>(pData), static_cast<size_t>(n));
        Add(std::move(call));
        return n;
    }
    int Fsync(int fd) override
    {
        const int iResult = SafeSaveFileCalls::Fsync(fd);
        Add({FileCall::eKind::Fsync, {}, {}, 0, fd, iResult, {}});
        return iResult;
    }
    int Rename(const char* szFrom, const char* szTo) override
    {
        const int iResult = SafeSaveFileCalls::Rename(szFrom, szTo);
        Add({FileCall::eKind::Rename, Rel(szFrom), Rel(szTo), 0, -1, iResult, {}});
        return iResult;
    }
    int Unlink(const char* szPath) override
    {
        const int iResult = SafeSaveFileCalls::Unlink(szPath);
        Add({FileCall::eKind::Unlink, Rel(szPath), {}, 0, -1, iResult, {}});
        return iResult;
    }
    int Mkdir(const char* szPath, mode_t mode) override
    {
        const int iResult = SafeSaveFileCalls::Mkdir(szPath, mode);
        Add({FileCall::eKind::Mkdir, Rel(szPath), {}, 0, -1, iResult, {}});
        return iResult;
    }
    int Close(int fd) override
    {
        const int iResult = SafeSaveFileCalls::Close(fd);
        Add({FileCall::eKind::Close, {}, {}, 0, fd, iResult, {}});
        return iResult;
    }

    std::vector<FileCall> calls;
    std::vector<std::string> outside; // paths outside the data folder

private:
    void Add(FileCall call) { calls.push_back(std::move(call)); }
    std::string Rel(const char* szPath)
    {
        const fs::path rel = fs::path(szPath).lexically_normal().lexically_relative(m_root);
        if (rel.empty() || *rel.begin() == "..")
        {
            outside.push_back(szPath);
            return std::string("<outside>") + szPath;
        }
        return rel == "." ? std::string() : rel.generic_string();
    }

    fs::path m_root;
};

// --- the disk ---------------------------------------------------------------------------------------------

// The disk as the recorded calls leave it: names of files and folders, each
// file name pointing at a file (an inode) whose data grows with the writes.
class DiskModel
{
public:
    enum class eData
    {
        Synced, // every file's data was synced
        Empty,  // data not synced is not there
        Half    // data not synced is there up to its first half
    };
    static const char* DataName(eData e)
    {
        if (e == eData::Synced)
            return "all data synced";
        return e == eData::Empty ? "unsynced data lost" : "unsynced data cut to half";
    }

    DiskModel(const Tree& before, const std::vector<FileCall>& calls) : m_folders0(before.folders)
    {
        for (const auto& [name, data] : before.files)
            m_names0[name] = NewInode(data);
        std::map<std::string, int> names = m_names0; // as the calls go
        struct Fd
        {
            bool bFolder = false;
            int iInode = -1;
            std::string name;
        };
        std::map<int, Fd> fds;
        auto nameOf = [&fds](int fd) {
            const auto it = fds.find(fd);
            return it == fds.end() ? "fd " + std::to_string(fd) : Shown(it->second.name);
        };
        for (size_t i = 0; i < calls.size(); ++i)
        {
            const FileCall& c = calls[i];
            std::string text;
            switch (c.eWhat)
            {
            case FileCall::eKind::Open:
                if (c.lResult < 0)
                    text = "failed Open " + Shown(c.path);
                else if (c.iFlags & O_DIRECTORY)
                {
                    fds[c.fd] = {true, -1, c.path};
                    text = "Open folder " + Shown(c.path);
                }
                else if (const auto it = names.find(c.path); it != names.end())
                {
                    fds[c.fd] = {false, it->second, c.path};
                    text = "Open " + c.path;
                }
                else if (c.iFlags & O_CREAT)
                {
                    const int iInode = NewInode({}, false);
                    names[c.path] = iInode;
                    fds[c.fd] = {false, iInode, c.path};
                    m_changes.push_back({NameChange::eKind::Create, i, c.path, {}, iInode});
                    text = "Create " + c.path;
                }
                else
                {
                    // Made without the safe saves: no call of them tells it.
                    fds[c.fd] = {false, -1, c.path};
                    text = "Open " + c.path + " (made outside the safe saves)";
                }
                break;
            case FileCall::eKind::Write:
                if (const auto it = fds.find(c.fd); it != fds.end() && it->second.iInode >= 0)
                {
                    Inode& inode = m_inodes[static_cast<size_t>(it->second.iInode)];
                    inode.data += c.data;
                    inode.lengths.emplace_back(i, inode.data.size());
                }
                text = "Write " + std::to_string(c.data.size()) + " bytes to " + nameOf(c.fd);
                break;
            case FileCall::eKind::Fsync:
            {
                const auto it = fds.find(c.fd);
                Sync sync{i, m_uiFsyncs++, c.lResult == 0, false, {}, -1, 0};
                if (it != fds.end() && it->second.bFolder)
                {
                    sync.bFolder = true;
                    sync.folder = it->second.name;
                    text = "Fsync folder " + Shown(sync.folder);
                }
                else if (it != fds.end() && it->second.iInode >= 0)
                {
                    sync.iInode = it->second.iInode;
                    sync.uiLength = m_inodes[static_cast<size_t>(sync.iInode)].data.size();
                    text = "Fsync " + it->second.name;
                }
                else
                    text = "Fsync " + nameOf(c.fd);
                m_syncs.push_back(sync);
                m_syncTexts.push_back(text);
                break;
            }
            case FileCall::eKind::Rename:
                text = "Rename " + c.path + "\u2192" + c.to;
                if (c.lResult == 0)
                {
                    m_changes.push_back({NameChange::eKind::Rename, i, c.path, c.to, -1});
                    if (const auto it = names.find(c.path); it != names.end())
                    {
                        names[c.to] = it->second;
                        names.erase(c.path);
                    }
                }
                else
                    text = "failed " + text;
                break;
            case FileCall::eKind::Unlink:
                text = "Unlink " + c.path;
                if (c.lResult == 0)
                {
                    m_changes.push_back({NameChange::eKind::Unlink, i, c.path, {}, -1});
                    names.erase(c.path);
                }
                else
                    text = "failed " + text;
                break;
            case FileCall::eKind::Mkdir:
                text = "Mkdir " + c.path;
                if (c.lResult == 0)
                    m_changes.push_back({NameChange::eKind::Mkdir, i, c.path, {}, -1});
                else
                    text = "failed " + text;
                break;
            case FileCall::eKind::Close:
                text = "Close " + nameOf(c.fd);
                fds.erase(c.fd);
                break;
            }
            m_callTexts.push_back(text);
        }
    }

    size_t Calls() const { return m_callTexts.size(); }
    size_t Fsyncs() const { return m_uiFsyncs; }
    // The syncs from the making of the first of the files' temporary files
    // on: those of their save.
    std::vector<size_t> SyncsOfTheSaveOf(const std::vector<std::string>& names) const
    {
        size_t uiFirst = Calls();
        for (const NameChange& change : m_changes)
            for (const std::string& name : names)
                if (change.eWhat == NameChange::eKind::Create && change.path.rfind(name + ".tmp", 0) == 0)
                    uiFirst = std::min(uiFirst, change.uiCall);
        std::vector<size_t> syncs;
        for (const Sync& sync : m_syncs)
            if (sync.uiCall > uiFirst)
                syncs.push_back(sync.uiOrdinal);
        return syncs;
    }

    // Where the power fails: before call uiCut (all calls when uiCut == Calls()).
    std::string CutText(size_t uiCut) const
    {
        if (uiCut == 0)
            return "before the first call";
        return "after " + m_callTexts[uiCut - 1] + " (call " + std::to_string(uiCut) + " of " +
               std::to_string(Calls()) + ")";
    }

    // The uiFsync-th sync, told by what it made durable.
    std::string SyncText(size_t uiFsync) const
    {
        const Sync& sync = m_syncs[uiFsync];
        if (!sync.bFolder)
            return "the sync of " + m_syncTexts[uiFsync].substr(6) + "'s data";
        std::string before;
        std::string after;
        for (const NameChange& change : m_changes)
        {
            if (!InFolder(change, sync.folder))
                continue;
            if (change.uiCall < sync.uiCall)
                before = ChangeText(change);
            else if (after.empty())
                after = ChangeText(change);
        }
        std::string text = "the sync of folder " + Shown(sync.folder);
        if (!before.empty())
            text += " after " + before;
        if (!after.empty())
            text += ", before " + after;
        return text;
    }

    // The name changes made before the cut and not synced by it: these
    // may each be kept or lost.
    std::vector<size_t> Pending(size_t uiCut, std::optional<size_t> dropped) const
    {
        std::vector<size_t> pending;
        for (size_t c = 0; c < m_changes.size(); ++c)
            if (m_changes[c].uiCall < uiCut && !Durable(m_changes[c], uiCut, dropped))
                pending.push_back(c);
        return pending;
    }

    std::string ChangesText(const std::vector<size_t>& pending, const std::vector<bool>& keep) const
    {
        std::string kept;
        std::string lost;
        for (size_t j = 0; j < pending.size(); ++j)
        {
            std::string& list = keep[j] ? kept : lost;
            list += (list.empty() ? "" : ", ") + ChangeText(m_changes[pending[j]]);
        }
        if (pending.empty())
            return "every change of names synced";
        return "kept [" + kept + "], lost [" + lost + "]";
    }

    // The names on the disk, each pointing at its file.
    struct Names
    {
        std::set<std::string> folders;
        std::map<std::string, int> files;
    };
    Names BuildNames(size_t uiCut, const std::vector<size_t>& pending, const std::vector<bool>& keep) const
    {
        Names names{m_folders0, m_names0};
        auto folderThere = [&names](const std::string& name) {
            const std::string parent = ParentOf(name);
            return parent.empty() || names.folders.count(parent) > 0;
        };
        for (size_t c = 0; c < m_changes.size() && m_changes[c].uiCall < uiCut; ++c)
        {
            const auto at = std::find(pending.begin(), pending.end(), c);
            if (at != pending.end() && !keep[static_cast<size_t>(at - pending.begin())])
                continue;
            const NameChange& change = m_changes[c];
            switch (change.eWhat)
            {
            case NameChange::eKind::Create:
                if (folderThere(change.path))
                    names.files[change.path] = change.iInode;
                break;
            case NameChange::eKind::Rename:
                if (const auto it = names.files.find(change.path); it != names.files.end() && folderThere(change.to))
                {
                    const int iInode = it->second;
                    names.files.erase(it);
                    names.files[change.to] = iInode;
                }
                break;
            case NameChange::eKind::Unlink:
                names.files.erase(change.path);
                break;
            case NameChange::eKind::Mkdir:
                if (folderThere(change.path))
                    names.folders.insert(change.path);
                break;
            }
        }
        return names;
    }

    // Whether a file the names point at has data not synced at the cut.
    bool HasUnsyncedData(const Names& names, size_t uiCut, std::optional<size_t> dropped) const
    {
        for (const auto& [name, iInode] : names.files)
            if (Written(iInode, uiCut) > DurableLength(iInode, uiCut, dropped))
                return true;
        return false;
    }

    Tree Build(const Names& names, size_t uiCut, std::optional<size_t> dropped, eData eVariant) const
    {
        Tree tree;
        tree.folders = names.folders;
        for (const auto& [name, iInode] : names.files)
        {
            const std::string& data = m_inodes[static_cast<size_t>(iInode)].data;
            size_t uiLength = Written(iInode, uiCut);
            const size_t uiDurable = DurableLength(iInode, uiCut, dropped);
            if (eVariant == eData::Empty)
                uiLength = uiDurable;
            else if (eVariant == eData::Half)
                uiLength = uiDurable + (uiLength - uiDurable) / 2;
            tree.files[name] = data.substr(0, uiLength);
        }
        return tree;
    }

private:
    struct Inode
    {
        std::string data;                                // all it was given
        size_t uiInitial = 0;                            // on the disk before the operation
        std::vector<std::pair<size_t, size_t>> lengths; // (call, length after it)
    };
    struct NameChange
    {
        enum class eKind
        {
            Create,
            Rename,
            Unlink,
            Mkdir
        };
        eKind eWhat;
        size_t uiCall;
        std::string path;
        std::string to;
        int iInode;
    };
    struct Sync
    {
        size_t uiCall;
        size_t uiOrdinal;
        bool bOk;
        bool bFolder;
        std::string folder;
        int iInode;
        size_t uiLength;
    };

    int NewInode(const std::string& data, bool bOnDisk = true)
    {
        m_inodes.push_back({data, bOnDisk ? data.size() : 0, {}});
        return static_cast<int>(m_inodes.size() - 1);
    }

    static std::string ChangeText(const NameChange& change)
    {
        switch (change.eWhat)
        {
        case NameChange::eKind::Create:
            return "Create " + change.path;
        case NameChange::eKind::Rename:
            return "Rename " + change.path + "\u2192" + change.to;
        case NameChange::eKind::Unlink:
            return "Unlink " + change.path;
        case NameChange::eKind::Mkdir:
            return "Mkdir " + change.path;
        }
        return {};
    }

    static bool InFolder(const NameChange& change, const std::string& folder)
    {
        return ParentOf(change.path) == folder ||
               (change.eWhat == NameChange::eKind::Rename && ParentOf(change.to) == folder);
    }

    bool FolderSynced(const std::string& folder, size_t uiAfter, size_t uiCut, std::optional<size_t> dropped) const
    {
        for (const Sync& sync : m_syncs)
            if (sync.bOk && sync.bFolder && sync.folder == folder && sync.uiCall > uiAfter && sync.uiCall < uiCut &&
                sync.uiOrdinal != dropped)
                return true;
        return false;
    }

    bool Durable(const NameChange& change, size_t uiCut, std::optional<size_t> dropped) const
    {
        const bool bFrom = FolderSynced(ParentOf(change.path), change.uiCall, uiCut, dropped);
        if (change.eWhat != NameChange::eKind::Rename)
            return bFrom;
        return bFrom && FolderSynced(ParentOf(change.to), change.uiCall, uiCut, dropped);
    }

    size_t Written(int iInode, size_t uiCut) const
    {
        const Inode& inode = m_inodes[static_cast<size_t>(iInode)];
        size_t uiLength = inode.uiInitial;
        for (const auto& [uiCall, uiAfter] : inode.lengths)
            if (uiCall < uiCut)
                uiLength = uiAfter;
        return uiLength;
    }

    size_t DurableLength(int iInode, size_t uiCut, std::optional<size_t> dropped) const
    {
        size_t uiLength = m_inodes[static_cast<size_t>(iInode)].uiInitial;
        for (const Sync& sync : m_syncs)
            if (sync.bOk && !sync.bFolder && sync.iInode == iInode && sync.uiCall < uiCut && sync.uiOrdinal != dropped)
                uiLength = std::max(uiLength, sync.uiLength);
        return uiLength;
    }

    std::set<std::string> m_folders0;
    std::map<std::string, int> m_names0;
    std::vector<Inode> m_inodes;
    std::vector<NameChange> m_changes;
    std::vector<Sync> m_syncs;
    std::vector<std::string> m_syncTexts;
    std::vector<std::string> m_callTexts;
    size_t m_uiFsyncs = 0;
};

// --- the registers ---------------------------------------------------------------------------------------

struct Register
{
    UINT16 uiNumber;
    std::string ctrl;
    std::string frame;
    bool bBackup;
};

Register RegisterOf(UINT16 uiNumber)
{
    if (uiNumber == kBackupMemoryNumber)
        return {uiNumber, "MEMCtrl9999.txt", "MEMFrame9999.txt", true};
    const std::string n = std::to_string(uiNumber);
    return {uiNumber, "MEM/MEMCtrl" + n + ".txt", "MEM/MEMFrame" + n + ".txt", false};
}

std::string NameOf(const Register& reg)
{
    return reg.bBackup ? std::string("the backup memory") : "memory " + std::to_string(reg.uiNumber);
}

struct Pair
{
    Content ctrl;
    Content frame;
    bool operator==(const Pair&) const = default;
    bool Nothing() const { return !ctrl && !frame; }
    // Both parts there, of one store.
    bool Whole() const { return ctrl && frame && !StampOf(ctrl).empty() && StampOf(ctrl) == StampOf(frame); }
};

Pair PairIn(const Tree& tree, const Register& reg)
{
    return {FileIn(tree, reg.ctrl), FileIn(tree, reg.frame)};
}

// The temporary files of saves of `name` in the tree.
std::vector<std::string> TemporariesOf(const Tree& tree, const std::string& name)
{
    std::vector<std::string> found;
    const std::string prefix = name + ".tmp";
    for (auto it = tree.files.lower_bound(prefix); it != tree.files.end() && it->first.rfind(prefix, 0) == 0; ++it)
        found.push_back(it->second);
    return found;
}

// Whether the pair is whole on a disk: both its parts in their places, or
// one in its place beside a part of another store (or none) and the other
// in a temporary file of its save, whole.
bool WholeOnDisk(const Tree& tree, const Register& reg, const Pair& pair)
{
    if (!pair.ctrl || !pair.frame)
        return false;
    const Pair there = PairIn(tree, reg);
    if (there == pair)
        return true;
    if (StampOf(there.ctrl) == StampOf(there.frame))
        return false;
    auto inTemporary = [&tree](const std::string& name, const std::string& part) {
        const auto temporaries = TemporariesOf(tree, name);
        return std::find(temporaries.begin(), temporaries.end(), part) != temporaries.end();
    };
    return (there.ctrl == pair.ctrl && inTemporary(reg.frame, *pair.frame)) ||
           (there.frame == pair.frame && inTemporary(reg.ctrl, *pair.ctrl));
}

std::string FileText(const Content& part, const Content& oldFile, const Content& newFile)
{
    if (!part)
        return "missing";
    std::string text;
    if (part == newFile)
        text = "the new part";
    else if (part == oldFile)
        text = "the old part";
    else if (part->empty())
        return "empty";
    else
        text = std::to_string(part->size()) + " bytes";
    const std::string stamp = StampOf(part);
    return text + (stamp.empty() ? std::string(", not a whole stamped part") : " of store " + stamp);
}

std::string PairText(const Register& reg, const Pair& pair, const Pair& oldPair, const Pair& newPair)
{
    return reg.ctrl + " " + FileText(pair.ctrl, oldPair.ctrl, newPair.ctrl) + ", " + reg.frame + " " +
           FileText(pair.frame, oldPair.frame, newPair.frame);
}

// --- the operations ---------------------------------------------------------------------------------------

class PowerFailure;

struct Operation
{
    const char* szName;
    std::vector<UINT16> registers; // those it changes
    std::function<void(PowerFailure&)> setUp;
    std::function<bool(PowerFailure&)> run; // true when it succeeded
    bool bStore = false;                    // a store of a pair: its syncs are checked one by one
};

// What the controller found and left when it started over one folder.
struct Restarted
{
    int iSettingsLoad = 0;
    eBackupMemory eBackup = eBackupMemory::CannotCreate;
    std::map<UINT16, bool> exist;
    std::map<UINT16, std::string> description;
    Tree after;
    std::vector<std::string> log;
};

struct Figures
{
    int iOperations = 0;
    long lCuts = 0;
    long lStates = 0;
    long lStartUps = 0;
    long lCompletions = 0;
    long lRefusals = 0;
    std::chrono::steady_clock::duration tStartUps{};
};

class PowerFailure : public MemoryFixture
{
public:
    // A memory stored from the live frame with this description, and M/E
    // 1's transition time, so old and new parts differ in content too.
    bool StoreMemory(UINT16 uiNumber, const std::string& description, UINT16 uiTransTime)
    {
        Live().m_MECardSettings.m_FMESettings[0].m_MESettings.SetTransTime(uiTransTime);
        auto p = Make(uiNumber, eStore);
        p->setDescription(description, false);
        p->SetFMEEnables(FME_ENABLE_ALL, 0, true);
        return p->ProcessData() == eERR_OK;
    }
    bool StoreBackup(UINT16 uiTransTime)
    {
        Live().m_MECardSettings.m_FMESettings[0].m_MESettings.SetTransTime(uiTransTime);
        return BackupFrameSettings() == eERR_OK;
    }
    // The memory manager as the main loop has it: loaded.
    PresetMgr& Manager()
    {
        if (!m_pMgr)
        {
            m_pMgr = std::make_unique<PresetMgr>();
            m_pMgr->LoadData();
        }
        return *m_pMgr;
    }
    std::string LiveFile(const char* szName) const { return ReadBytes(m_live / szName); }

    std::string upload; // a part to upload

protected:
    void SetUp() override
    {
        MemoryFixture::SetUp();
        InstallMemoryServices();
    }
    void TearDown() override
    {
        SetSafeSaveFileCalls(nullptr);
        m_pMgr.reset();
        RemoveMemoryServices();
        SetCustomMaps(nullptr);
        SetShotBoxVars(nullptr);
        m_pDataMaps.reset();
        m_pDataShotBoxes.reset();
        MemoryFixture::TearDown();
    }

    static const std::vector<Operation>& Operations()
    {
        static const std::vector<Operation> s_operations = {
            {"a store over a memory",
             {3},
             [](PowerFailure& t) { ASSERT_TRUE(t.StoreMemory(3, "Old", 10) && t.StoreMemory(5, "Beside", 11)); },
             [](PowerFailure& t) { return t.StoreMemory(3, "New", 20); },
             true},
            {"a first store into an empty register",
             {7},
             [](PowerFailure& t) { ASSERT_TRUE(t.StoreMemory(5, "Beside", 11)); },
             [](PowerFailure& t) { return t.StoreMemory(7, "New", 20); }},
            {"a first store into a data folder without memories",
             {3},
             [](PowerFailure&) {},
             [](PowerFailure& t) { return t.StoreMemory(3, "New", 20); }},
            {"an upload of a controller part over a memory",
             {3},
             [](PowerFailure& t) {
                 ASSERT_TRUE(t.StoreMemory(3, "Old", 10) && t.StoreMemory(5, "Uploaded", 30));
                 t.upload = t.LiveFile("MEM/MEMCtrl5.txt");
                 t.Manager();
             },
             [](PowerFailure& t) { return t.Manager().StoreUploadedPart(3, true, t.upload) == eERR_OK; }},
            {"an upload of a frame part over a memory",
             {3},
             [](PowerFailure& t) {
                 ASSERT_TRUE(t.StoreMemory(3, "Old", 10) && t.StoreMemory(5, "Uploaded", 30));
                 t.upload = t.LiveFile("MEM/MEMFrame5.txt");
                 t.Manager();
             },
             [](PowerFailure& t) { return t.Manager().StoreUploadedPart(3, false, t.upload) == eERR_OK; }},
            {"a delete of a memory",
             {3},
             [](PowerFailure& t) {
                 ASSERT_TRUE(t.StoreMemory(3, "Old", 10) && t.StoreMemory(5, "Beside", 11));
                 t.Manager();
             },
             [](PowerFailure& t) {
                 t.Manager().Delete(3);
                 return !t.Manager().Exist(3);
             }},
            {"the backup's store over a backup",
             {kBackupMemoryNumber},
             [](PowerFailure& t) { ASSERT_TRUE(t.StoreBackup(10)); },
             [](PowerFailure& t) { return t.StoreBackup(20); },
             true},
            {"the backup's deletion after its restore",
             {kBackupMemoryNumber},
             [](PowerFailure& t) { ASSERT_TRUE(t.StoreBackup(10)); },
             [](PowerFailure&) { return BackupDone() == eERR_OK; }},
        };
        return s_operations;
    }

    // One operation run over a folder of its own, its calls recorded.
    struct Recorded
    {
        const Operation* pOperation = nullptr;
        Tree before;
        Tree after;
        std::vector<FileCall> calls;
        std::vector<std::string> outside;
        bool bSucceeded = false;
    };
    Recorded Record(const Operation& op)
    {
        Recorded rec;
        rec.pOperation = &op;
        m_live = m_dir / ("live" + std::to_string(++m_iLive));
        fs::create_directories(m_live);
        SetFilePath(m_live.string());
        // The custom map and the shot boxes the backup's store saves first
        // are kept in the data folder too.
        auto pMaps = std::make_unique<CustomMap>();
        auto pShotBoxes = std::make_unique<ShotBoxVars>();
        SetCustomMaps(pMaps.get());
        SetShotBoxVars(pShotBoxes.get());
        InstallMemoryServices();
        m_pDataMaps = std::move(pMaps);
        m_pDataShotBoxes = std::move(pShotBoxes);
        op.setUp(*this);
        rec.before = ReadTree(m_live);
        DiskCallRecorder recorder(m_live);
        SafeSaveFileCalls* pBefore = SetSafeSaveFileCalls(&recorder);
        rec.bSucceeded = op.run(*this);
        SetSafeSaveFileCalls(pBefore);
        m_pMgr.reset();
        rec.after = ReadTree(m_live);
        rec.calls = std::move(recorder.calls);
        rec.outside = std::move(recorder.outside);
        m_startUps.clear();
        m_contentIds.clear();
        KnownStamps().clear();
        return rec;
    }

    // Every state a power failure may leave, the controller started over
    // each; the faults found, none when it held. With bFirst, stops at the first.
    std::vector<std::string> Simulate(const Recorded& rec, std::optional<size_t> dropped, bool bFirst, Figures* pFig)
    {
        const Operation& op = *rec.pOperation;
        const DiskModel disk(rec.before, rec.calls);
        std::vector<std::string> faults;
        if (pFig)
            ++pFig->iOperations;
        for (size_t uiCut = 0; uiCut <= disk.Calls(); ++uiCut)
        {
            if (pFig)
                ++pFig->lCuts;
            const bool bReturned = uiCut == disk.Calls();
            const std::vector<size_t> pending = disk.Pending(uiCut, dropped);
            std::vector<std::vector<bool>> choices;
            if (pending.size() <= 6)
            {
                for (unsigned m = 0; m < (1U << pending.size()); ++m)
                {
                    std::vector<bool> keep(pending.size());
                    for (size_t j = 0; j < pending.size(); ++j)
                        keep[j] = (m >> j) & 1U;
                    choices.push_back(std::move(keep));
                }
            }
            else
            {
                std::mt19937 rng(static_cast<unsigned>(48 + uiCut));
                choices.emplace_back(pending.size(), false);
                choices.emplace_back(pending.size(), true);
                while (choices.size() < 48)
                {
                    std::vector<bool> keep(pending.size());
                    for (size_t j = 0; j < pending.size(); ++j)
                        keep[j] = (rng() & 1U) != 0;
                    choices.push_back(std::move(keep));
                }
            }
            for (const std::vector<bool>& keep : choices)
            {
                const DiskModel::Names names = disk.BuildNames(uiCut, pending, keep);
                std::vector<DiskModel::eData> variants{DiskModel::eData::Synced};
                if (disk.HasUnsyncedData(names, uiCut, dropped))
                    variants = {DiskModel::eData::Empty, DiskModel::eData::Half};
                for (DiskModel::eData eVariant : variants)
                {
                    const Tree state = disk.Build(names, uiCut, dropped, eVariant);
                    if (pFig)
                        ++pFig->lStates;
                    const std::string where = std::string(op.szName) + ": power cut " + disk.CutText(uiCut) + "; " +
                                              disk.ChangesText(pending, keep) + "; " + DiskModel::DataName(eVariant) +
                                              ": ";
                    const size_t uiBefore = faults.size();
                    if (bReturned && !(state == rec.after))
                        faults.push_back(where + "the operation had returned, but the disk does not hold what it " +
                                         "wrote (" + Difference(state, rec.after) + ")");
                    Check(rec, state, bReturned, StartOver(state, op.registers, pFig), where, faults, pFig);
                    if (bFirst && faults.size() > uiBefore)
                        return faults;
                }
            }
        }
        return faults;
    }

private:
    // How a tree differs from the one expected (the first few names).
    static std::string Difference(const Tree& found, const Tree& expected)
    {
        std::vector<std::string> out;
        for (const auto& [name, data] : expected.files)
        {
            const Content there = FileIn(found, name);
            if (!there)
                out.push_back(name + " missing");
            else if (*there != data)
                out.push_back(name + " holds " + std::to_string(there->size()) + " other bytes than the " +
                              std::to_string(data.size()) + " written");
        }
        for (const auto& [name, data] : found.files)
            if (!expected.files.count(name))
                out.push_back(name + " still there");
        for (const std::string& folder : expected.folders)
            if (!found.folders.count(folder))
                out.push_back("folder " + folder + " missing");
        std::string text;
        for (size_t i = 0; i < out.size() && i < 4; ++i)
            text += (i ? "; " : "") + out[i];
        return out.size() > 4 ? text + "; ..." : text;
    }

    // Starts the controller over a fresh data folder holding the state (once
    // for each state: those of other cuts and choices are the same often).
    const Restarted& StartOver(const Tree& state, const std::vector<UINT16>& registers, Figures* pFig)
    {
        std::string key;
        for (const std::string& folder : state.folders)
            key += folder + "/\n";
        for (const auto& [name, data] : state.files)
            key += name + "=" + std::to_string(m_contentIds.emplace(data, m_contentIds.size()).first->second) + "\n";
        if (const auto it = m_startUps.find(key); it != m_startUps.end())
            return it->second;

        const auto t0 = std::chrono::steady_clock::now();
        const fs::path dir = m_dir / ("state" + std::to_string(m_startUps.size()));
        WriteTree(state, dir);
        SetFilePath(dir.string());
        Restarted r;
        {
            CapturedLog captured;
            StartUp start;
            r.iSettingsLoad = start.iSettingsLoad;
            r.eBackup = start.eBackup;
            for (UINT16 n : registers)
                if (n != kBackupMemoryNumber)
                {
                    r.exist[n] = start.mgr.Exist(n);
                    r.description[n] = start.mgr.getDescription(n);
                }
            r.log = captured.Lines();
        }
        r.after = ReadTree(dir);
        SetFilePath(m_live.string());
        std::error_code ec;
        fs::remove_all(dir, ec);
        log.Clear(); // the fakes' calls of every start-up
        if (pFig)
        {
            ++pFig->lStartUps;
            pFig->tStartUps += std::chrono::steady_clock::now() - t0;
        }
        return m_startUps.emplace(std::move(key), std::move(r)).first->second;
    }

    static bool Logged(const Restarted& r, UINT16 uiNumber, const char* szWhat)
    {
        const std::string who = "Memory " + std::to_string(uiNumber) + ":";
        return std::any_of(r.log.begin(), r.log.end(), [&](const std::string& line) {
            return line.find(who) != std::string::npos && line.find(szWhat) != std::string::npos;
        });
    }

    // The checks of one state, after the controller started over it.
    static void Check(const Recorded& rec, const Tree& state, bool bReturned, const Restarted& r,
                      const std::string& where, std::vector<std::string>& faults, Figures* pFig)
    {
        auto fault = [&](const std::string& what) { faults.push_back(where + what); };
        if (r.iSettingsLoad != eERR_OK && r.iSettingsLoad != eERR_NOT_FOUND)
            fault("the settings did not load (" + std::to_string(r.iSettingsLoad) + ")");
        for (const auto& [name, data] : r.after.files)
            if (name.find(".tmp") != std::string::npos)
                fault("the start-up left " + name);

        for (UINT16 n : rec.pOperation->registers)
        {
            const Register reg = RegisterOf(n);
            const Pair oldPair = PairIn(rec.before, reg);
            const Pair newPair = PairIn(rec.after, reg);
            const Pair built = PairIn(state, reg);
            const Pair found = PairIn(r.after, reg);
            const bool bOld = found == oldPair;
            const bool bNew = found == newPair;
            const std::string foundText = " (on the disk: " + PairText(reg, built, oldPair, newPair) + ")";
            if (bReturned && !bNew)
                fault("the operation had returned, but " + NameOf(reg) + " is not its new pair after the start-up: " +
                      PairText(reg, found, oldPair, newPair) + foundText);
            else if (!bOld && !bNew)
                fault(NameOf(reg) + " is neither its whole old pair nor its whole new pair after the start-up: " +
                      PairText(reg, found, oldPair, newPair) + foundText);
            else if (!bNew && WholeOnDisk(state, reg, newPair))
                fault(NameOf(reg) + "'s new pair was whole on the disk, but the start-up left " +
                      PairText(reg, found, oldPair, newPair) + foundText);

            // What the controller tells of it.
            const bool bWhole = found.Whole();
            if (reg.bBackup)
            {
                if ((r.eBackup == eBackupMemory::Present) != bWhole)
                    fault(std::string("the backup memory is ") + (bWhole ? "whole" : "not whole") +
                          " on the disk, but opening it found it " +
                          (r.eBackup == eBackupMemory::Present ? "present" : "absent"));
            }
            else
            {
                const bool bBoth = found.ctrl && found.frame && !found.ctrl->empty() && !found.frame->empty();
                if (r.exist.at(n) != bBoth)
                    fault(NameOf(reg) + (bBoth ? " has both files" : " lacks a file") + ", but the manager " +
                          (r.exist.at(n) ? "has" : "has no") + " memory there");
                else if (bWhole && (bOld || bNew) && r.description.at(n) != DescriptionOf(found.ctrl))
                    fault(NameOf(reg) + "'s description in the manager is \"" + r.description.at(n) +
                          "\", its files' is \"" + DescriptionOf(found.ctrl) + "\"");
            }

            // A store cut between its parts, completed or refused, is logged.
            const bool bBuiltOfTwoStores = !built.Nothing() && StampOf(built.ctrl) != StampOf(built.frame);
            if (bBuiltOfTwoStores && bWhole)
            {
                if (!Logged(r, n, "completed from"))
                    fault(NameOf(reg) + " was made whole from " + PairText(reg, built, oldPair, newPair) +
                          ", but no completion is logged");
                else if (pFig)
                    ++pFig->lCompletions;
            }
            const std::string foundCtrlStamp = StampOf(found.ctrl);
            const std::string foundFrameStamp = StampOf(found.frame);
            if (!foundCtrlStamp.empty() && !foundFrameStamp.empty() && foundCtrlStamp != foundFrameStamp)
            {
                if (!Logged(r, n, "not loaded"))
                    fault(NameOf(reg) + " stays mixed (" + PairText(reg, found, oldPair, newPair) +
                          "), but no refusal is logged");
                else if (pFig)
                    ++pFig->lRefusals;
            }
        }
    }

    std::unique_ptr<PresetMgr> m_pMgr;
    std::unique_ptr<CustomMap> m_pDataMaps;
    std::unique_ptr<ShotBoxVars> m_pDataShotBoxes;
    fs::path m_live;
    int m_iLive = 0;
    std::map<std::string, Restarted> m_startUps;
    std::map<std::string, size_t> m_contentIds;
};

std::string Ms(std::chrono::steady_clock::duration d)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
}

TEST_F(PowerFailure, EveryMemoryIsItsWholeOldOrNewPairWhereverThePowerFails)
{
    const auto t0 = std::chrono::steady_clock::now();
    Figures fig;
    for (const Operation& op : Operations())
    {
        SCOPED_TRACE(op.szName);
        const Recorded rec = Record(op);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(rec.bSucceeded) << op.szName << " failed";
        EXPECT_TRUE(rec.outside.empty()) << op.szName << " touched " << rec.outside.front();
        // Old and new must be told apart.
        for (UINT16 n : op.registers)
            EXPECT_FALSE(PairIn(rec.before, RegisterOf(n)) == PairIn(rec.after, RegisterOf(n))) << op.szName;
        const std::vector<std::string> faults = Simulate(rec, std::nullopt, false, &fig);
        for (size_t i = 0; i < faults.size() && i < 5; ++i)
            ADD_FAILURE() << faults[i];
        if (faults.size() > 5)
            ADD_FAILURE() << op.szName << ": " << faults.size() - 5 << " more faulty states";
    }
    std::printf("[ figures  ] %d operations, %ld power cuts, %ld states built, %ld start-ups over them (%s each on "
                "average), %ld stores completed and %ld refused in the log; %s in all\n",
                fig.iOperations, fig.lCuts, fig.lStates, fig.lStartUps,
                Ms(fig.lStartUps ? fig.tStartUps / fig.lStartUps : fig.tStartUps).c_str(), fig.lCompletions,
                fig.lRefusals, Ms(std::chrono::steady_clock::now() - t0).c_str());
    EXPECT_GT(fig.lCompletions, 0) << "no store was cut between its two files";
}

// The checker is only as good as what it would catch: with any one sync of
// a store (a memory's, the backup's) taken out, some power cut must leave a
// memory broken.
TEST_F(PowerFailure, TakingOutAnySyncOfAStoreLeavesAStateTheCheckerRefuses)
{
    for (const Operation& op : Operations())
    {
        if (!op.bStore)
            continue;
        const Operation* pOp = &op;
        SCOPED_TRACE(pOp->szName);
        const Recorded rec = Record(*pOp);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(rec.bSucceeded);
        ASSERT_TRUE(Simulate(rec, std::nullopt, true, nullptr).empty()) << "faulty with every sync";
        const DiskModel disk(rec.before, rec.calls);
        const Register reg = RegisterOf(pOp->registers.front());
        const std::vector<size_t> syncs = disk.SyncsOfTheSaveOf({reg.ctrl, reg.frame});
        ASSERT_EQ(syncs.size(), 4u) << "a store syncs its two files, and their folder before and after the renames";
        for (size_t k : syncs)
        {
            const std::vector<std::string> faults = Simulate(rec, k, true, nullptr);
            EXPECT_FALSE(faults.empty()) << pOp->szName << ": without " << disk.SyncText(k)
                                         << " no power cut breaks a memory";
            if (!faults.empty())
                std::printf("[ self-chk ] without %s: %s\n", disk.SyncText(k).c_str(), faults.front().c_str());
        }
    }
}
} // namespace
