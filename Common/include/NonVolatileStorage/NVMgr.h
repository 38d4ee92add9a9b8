// The table of the controller's stored files and the rule that turns a kind
// of stored item into its path. Every store lives in one folder, the store
// folder, which start-up (and every test) may set before the first store is
// created; the default is the working directory.
#pragma once

#include <string>

#include "base/SysErrors.h"
#include "platform/Types.h"

// The kind of a stored item.
typedef enum tag_eNVDATATypes : INT32
{
    NV_DATA_INI_FILE = 0,
    NV_BOOT_PARAMS = 1,
    NV_SER_MAC_PARAMS = 2,
    NV_SYS_VARS_DATA = 3,
    NV_BUS_TRANSLATOR_DATA = 4,
    NV_TALLY_DATA = 5,
    NV_SHOTBOX_DATA = 6,
    NV_ALLTRANS_DATA = 7,
    NV_CUSTOM_MAP_DATA = 8,
    NV_REMOTE_PANEL_DATA = 9,
    NV_USER_DEFINED_LISTS_DATA = 10,
    NV_NVRAM_FULL_DATA = 11,
    NV_COMPACT_FLASH_FULL_DATA = 12,
    NV_SPANSION_FLASH_FULL_DATA = 13,
    NV_UNKNOWN = 14,
} tag_eNVDATATypes;

// One row of the file table: a kind and its file name without folder.
typedef struct tag_sNVMgrMemoryTableLine
{
    tag_eNVDATATypes eNVDataType;
    char szFileName[200];
} tag_sNVMgrMemoryTableLine;

class NVMgr
{
public:
    // Copies the kind's row into *out; -9999 (logged) for a kind without a file.
    eSysErrors GetDataFromTable(tag_eNVDATATypes eType, tag_sNVMgrMemoryTableLine* out) const;
    // The store folder joined with the kind's file name ("./SysVar.txt" by
    // default). -9999 with *out unchanged for a kind without a file.
    eSysErrors GetNvFileName(tag_eNVDATATypes eType, std::string* out) const;
    // The same into a buffer of `size` bytes, always terminated. A path that
    // does not fit is cut and gives eERR_BUFFER_OVERFLOW; size <= 0 or a null
    // buffer gives eERR_POINTER_INVALID.
    eSysErrors GetNvFileName(tag_eNVDATATypes eType, char* out, int size) const;
    // The bare file name from the table.
    eSysErrors GetRawNvFileName(tag_eNVDATATypes eType, std::string* out) const;
    // The size of the kind's file as FileSize gives it; -1 for a kind without a file.
    INT64 GetNvFileSize(tag_eNVDATATypes eType) const;
    // The folder of the running program followed by "/"; valid until the next call.
    const char* GetAppFilePath();
};

// The process-wide instance; never null.
NVMgr* GetNonVolatileMgr();

// The store folder: "./" until SetFilePath names another. An empty name
// restores the default. Set it before the first store is created.
std::string GetFilePath();
void SetFilePath(const std::string& stFolder);
std::string GetRawFilePath();

// `folder` and `name` joined with exactly one "/" between them.
std::string JoinPath(const std::string& folder, const std::string& name);

// Size in bytes of a regular file; 0 when it is missing, empty, unreadable or
// not a regular file.
INT64 FileSize(const char* path);
