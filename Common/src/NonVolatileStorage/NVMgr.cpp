/*
 * Maps each kind of non-volatile data to its file name inside a settable store folder, and reports
 * file paths and sizes. The folder is shared process-wide under s_folderMutex. GetNvFileName joins
 * it with the table's name at each call, so a changed folder takes effect on the next lookup.
 * NVMgr is a single function-local instance; GetAppFilePath separately resolves the program's own
 * folder.
 */
#include "NonVolatileStorage/NVMgr.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include <errno.h>
#include <sys/stat.h>

#include "platform/Log.h"

namespace
{
// One row per data kind; FindRow returns the first row whose kind matches.
const tag_sNVMgrMemoryTableLine kFileTable[] = {
    {NV_SYS_VARS_DATA, "SysVar.txt"},
    {NV_BUS_TRANSLATOR_DATA, "BusTranslator.txt"},
    {NV_TALLY_DATA, "Tally.txt"},
    {NV_SHOTBOX_DATA, "Shotbox.txt"},
    {NV_ALLTRANS_DATA, "AllTrans.txt"},
    {NV_CUSTOM_MAP_DATA, "CustomMap.txt"},
    {NV_REMOTE_PANEL_DATA, "RemotePanel.txt"},
    {NV_USER_DEFINED_LISTS_DATA, "UserDefinedLists.txt"},
};
// Adding or removing a row means changing this count too.
static_assert(std::size(kFileTable) == 8);

const char kDefaultFolder[] = "./";

std::mutex s_folderMutex;
std::string s_stFolder = kDefaultFolder;
std::string s_stAppPath;

const tag_sNVMgrMemoryTableLine* FindRow(tag_eNVDATATypes eType)
{
    for (const tag_sNVMgrMemoryTableLine& row : kFileTable)
        if (row.eNVDataType == eType)
            return &row;
    return nullptr;
}
} // namespace

NVMgr* GetNonVolatileMgr()
{
    static NVMgr s_mgr;
    return &s_mgr;
}

std::string GetFilePath()
{
    std::lock_guard<std::mutex> lock(s_folderMutex);
    return s_stFolder;
}

void SetFilePath(const std::string& stFolder)
{
    std::lock_guard<std::mutex> lock(s_folderMutex);
    // An empty folder falls back to "./".
    s_stFolder = stFolder.empty() ? kDefaultFolder : stFolder;
}

std::string GetRawFilePath()
{
    // Always "/", whatever folder is set.
    return "/";
}

// Example: "data" with "a.txt" gives "data/a.txt", "data/" gives the same, and an empty folder
// gives "a.txt".
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Answers 0 for a null path, a missing or non-regular file, or one that cannot be opened or
// seeked, so 0 does not tell an empty file from an absent one.
INT64 FileSize(const char* path)
{
    if (!path)
        return 0;
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in.good())
        return 0;
    const std::streampos begin = in.tellg();
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    if (!in.good() || end < begin)
        return 0;
    return static_cast<INT64>(end - begin);
}

eSysErrors NVMgr::GetDataFromTable(tag_eNVDATATypes eType, tag_sNVMgrMemoryTableLine* out) const
{
    // With out null this only checks that the kind is in the table.
    const tag_sNVMgrMemoryTableLine* pRow = FindRow(eType);
    if (!pRow)
    {
        ErrorPrintf("NVMgr::GetDataFromTable: Can't find enumerated type '%d' in table.\r\n", static_cast<int>(eType));
        return eERR_FAILED;
    }
    if (out)
        *out = *pRow;
    return eERR_OK;
}

eSysErrors NVMgr::GetNvFileName(tag_eNVDATATypes eType, std::string* out) const
{
    tag_sNVMgrMemoryTableLine row;
    const eSysErrors e = GetDataFromTable(eType, &row);
    // A null out still returns eERR_OK when the kind is known.
    if (e != eERR_OK || !out)
        return e;
    *out = JoinPath(GetFilePath(), row.szFileName);
    return eERR_OK;
}

eSysErrors NVMgr::GetNvFileName(tag_eNVDATATypes eType, char* out, int size) const
{
    if (!out || size <= 0)
        return eERR_POINTER_INVALID;
    std::string stPath;
    const eSysErrors e = GetNvFileName(eType, &stPath);
    if (e != eERR_OK)
        return e;
    // Copies at most size - 1 bytes and always terminates; e.g. size 5 and "./Tally.txt" leave
    // "./Ta" and return eERR_BUFFER_OVERFLOW.
    const size_t room = static_cast<size_t>(size) - 1;
    const size_t n = stPath.size() < room ? stPath.size() : room;
    std::memcpy(out, stPath.data(), n);
    out[n] = '\0';
    return stPath.size() > room ? eERR_BUFFER_OVERFLOW : eERR_OK;
}

eSysErrors NVMgr::GetRawNvFileName(tag_eNVDATATypes eType, std::string* out) const
{
    // The bare table name, without the store folder.
    tag_sNVMgrMemoryTableLine row;
    const eSysErrors e = GetDataFromTable(eType, &row);
    if (e != eERR_OK || !out)
        return e;
    *out = row.szFileName;
    return eERR_OK;
}

INT64 NVMgr::GetNvFileSize(tag_eNVDATATypes eType) const
{
    std::string stPath;
    // Gives -1 for an unknown kind, unlike FileSize's 0 for a missing file.
    if (GetNvFileName(eType, &stPath) != eERR_OK)
        return -1;
    return FileSize(stPath.c_str());
}

const char* NVMgr::GetAppFilePath()
{
    // The folder of the program as it was started, made absolute; "./" when
    // it cannot be resolved (a bare name found through PATH).
    std::string stFolder = kDefaultFolder;
    if (char* real = ::realpath(program_invocation_name, nullptr))
    {
        stFolder = real;
        std::free(real);
        // Cuts after the last slash and keeps it; realpath gives an absolute path, so a slash is
        // present.
        stFolder.erase(stFolder.rfind('/') + 1);
    }
    std::lock_guard<std::mutex> lock(s_folderMutex);
    s_stAppPath = stFolder;
    if (s_stAppPath.empty() || s_stAppPath.back() != '/')
        s_stAppPath += '/';
    // The pointer refers to a static string that the next call replaces.
    return s_stAppPath.c_str();
}
