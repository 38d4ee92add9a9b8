/*
 * Tests the non-volatile file manager returned by GetNonVolatileMgr. It checks which data kinds
 * map to a file name, how the store folder set by SetFilePath is joined to that name, how the
 * C-buffer form of GetNvFileName bounds and terminates what it writes, and how file sizes are
 * reported. Each check is driven by a table of rows. The folder setting is process-wide state, so
 * tests that change it restore the default with SetFilePath("") or through the StoreFolder
 * fixture's TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "NonVolatileStorage/NVMgr.h"
#include "StoreFolder.h"
#include "platform/Log.h"

namespace
{
using NVMgrFiles = StoreFolder;

// A kind with no file name must fail both name getters without touching the output strings, report
// a size of -1, and log an error naming the kind's integer value. A kind with a file succeeds
// without logging, and its full name is the default folder "./" followed by the raw name.
TEST(NVMgr, FileTable)
{
    struct Row
    {
        tag_eNVDATATypes kind;
        const char* name; // nullptr: no file
    };
    const Row rows[] = {
        {NV_DATA_INI_FILE, nullptr},
        {NV_BOOT_PARAMS, nullptr},
        {NV_SER_MAC_PARAMS, nullptr},
        {NV_SYS_VARS_DATA, "SysVar.txt"},
        {NV_BUS_TRANSLATOR_DATA, "BusTranslator.txt"},
        {NV_TALLY_DATA, "Tally.txt"},
        {NV_SHOTBOX_DATA, "Shotbox.txt"},
        {NV_ALLTRANS_DATA, "AllTrans.txt"},
        {NV_CUSTOM_MAP_DATA, "CustomMap.txt"},
        {NV_REMOTE_PANEL_DATA, "RemotePanel.txt"},
        {NV_USER_DEFINED_LISTS_DATA, "UserDefinedLists.txt"},
        {NV_NVRAM_FULL_DATA, nullptr},
        {NV_COMPACT_FLASH_FULL_DATA, nullptr},
        {NV_SPANSION_FLASH_FULL_DATA, nullptr},
        {NV_UNKNOWN, nullptr},
        {static_cast<tag_eNVDATATypes>(-1), nullptr},
    };
    NVMgr* mgr = GetNonVolatileMgr();
    ASSERT_NE(mgr, nullptr);
    for (const Row& r : rows)
    {
        // A fresh capture for each row means the error read at index 0 comes from this row's own
        // calls, not from an earlier row.
        LogCapture log;
        std::string raw = "unchanged";
        std::string full = "unchanged";
        const eSysErrors expected = r.name ? eERR_OK : eERR_FAILED;
        EXPECT_EQ(mgr->GetRawNvFileName(r.kind, &raw), expected) << r.kind;
        EXPECT_EQ(mgr->GetNvFileName(r.kind, &full), expected) << r.kind;
        if (r.name)
        {
            EXPECT_EQ(raw, r.name);
            EXPECT_EQ(full, std::string("./") + r.name);
            EXPECT_EQ(log.All(), "");
        }
        else
        {
            EXPECT_EQ(raw, "unchanged");
            EXPECT_EQ(full, "unchanged");
            EXPECT_EQ(mgr->GetNvFileSize(r.kind), -1);
            // The kind is cast to int, so the row built from -1 expects the text -1 between the
            // quotes.
            const std::string message = "NVMgr::GetDataFromTable: Can't find enumerated type '" +
                                        std::to_string(static_cast<int>(r.kind)) + "' in table.\r\n";
            EXPECT_EQ(log.Texts(LogChannel::Error).at(0), message);
        }
    }
}

// An empty folder falls back to "./", and a trailing slash is never doubled: "/var/store" and
// "/var/store/" both give "/var/store/SysVar.txt".
TEST(NVMgr, FolderJoinedWithOneSlash)
{
    struct Row
    {
        const char* folder;
        const char* path;
    };
    const Row rows[] = {
        {"", "./SysVar.txt"}, // the default
        {"./", "./SysVar.txt"},
        {"/var/store", "/var/store/SysVar.txt"},
        {"/var/store/", "/var/store/SysVar.txt"},
        {"rel", "rel/SysVar.txt"},
    };
    for (const Row& r : rows)
    {
        SetFilePath(r.folder);
        std::string path;
        EXPECT_EQ(GetNonVolatileMgr()->GetNvFileName(NV_SYS_VARS_DATA, &path), eERR_OK);
        EXPECT_EQ(path, r.path) << r.folder;
    }
    // Restores the process-wide default for later tests. For the default, the raw path is "/"
    // while the joined form is "./".
    SetFilePath("");
    EXPECT_EQ(GetFilePath(), "./");
    EXPECT_EQ(GetRawFilePath(), "/");
}

// With size n the call writes at most n bytes, including the terminator. A size of 13 fits the 12
// characters plus the end; 12 keeps 11 characters and reports overflow; 1 leaves only the
// terminator. A size of zero or below is refused as an invalid pointer, and nothing is written.
TEST(NVMgr, PathIntoABufferIsAlwaysTerminated)
{
    // "./SysVar.txt" is 12 characters.
    struct Row
    {
        int size;
        eSysErrors code;
        const char* text;
    };
    const Row rows[] = {
        {64, eERR_OK, "./SysVar.txt"},
        {13, eERR_OK, "./SysVar.txt"},
        {12, eERR_BUFFER_OVERFLOW, "./SysVar.tx"},
        {1, eERR_BUFFER_OVERFLOW, ""},
        {0, eERR_POINTER_INVALID, nullptr},
        {-5, eERR_POINTER_INVALID, nullptr},
    };
    for (const Row& r : rows)
    {
        char buf[80];
        // Filling the buffer with 'x' makes any byte written past the allowed size show up in the
        // loop below.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(GetNonVolatileMgr()->GetNvFileName(NV_SYS_VARS_DATA, buf, r.size), r.code) << r.size;
        if (r.text)
        {
            EXPECT_STREQ(buf, r.text) << r.size;
        }
        // Nothing beyond the given size is touched.
        const size_t from = r.size > 0 ? static_cast<size_t>(r.size) : 0;
        for (size_t i = from; i < sizeof buf; ++i)
            ASSERT_EQ(buf[i], 'x') << r.size << " at " << i;
    }
    // An unknown kind fails without a usable name, and a null buffer is refused even when the size
    // is valid.
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetNonVolatileMgr()->GetNvFileName(NV_UNKNOWN, buf, 4), eERR_FAILED);
    EXPECT_EQ(GetNonVolatileMgr()->GetNvFileName(NV_SYS_VARS_DATA, nullptr, 4), eERR_POINTER_INVALID);
}

// FileSize reports 0, not an error, for a missing path, a directory and a null path, so 0 alone
// does not tell an empty file from an absent one. GetNvFileSize looks in the fixture's folder: the
// four-byte AllTrans.txt written there gives 4, and the absent SysVar.txt gives 0, unlike the -1
// returned for a kind with no file.
TEST_F(NVMgrFiles, FileSize)
{
    Write(PathOf("five"), "12345");
    Write(PathOf("empty"), "");
    std::filesystem::create_directory(PathOf("dir"));
    struct Row
    {
        std::string path;
        INT64 size;
    };
    for (const Row& r : {Row{PathOf("five"), 5}, Row{PathOf("empty"), 0}, Row{PathOf("missing"), 0},
                         Row{PathOf("dir"), 0}})
        EXPECT_EQ(FileSize(r.path.c_str()), r.size) << r.path;
    EXPECT_EQ(FileSize(nullptr), 0);

    Write(PathOf("AllTrans.txt"), "<a/>");
    EXPECT_EQ(GetNonVolatileMgr()->GetNvFileSize(NV_ALLTRANS_DATA), 4);
    EXPECT_EQ(GetNonVolatileMgr()->GetNvFileSize(NV_SYS_VARS_DATA), 0);
}

// The application path must end in a slash and name a directory that exists.
TEST(NVMgr, AppFilePathIsAFolder)
{
    const std::string path = GetNonVolatileMgr()->GetAppFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
}
} // namespace
