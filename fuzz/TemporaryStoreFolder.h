// What the fuzz targets of the stores share: a temporary store folder of
// this process (made at the first input, removed at exit, every log line
// dropped) and a failed expectation that stops the target like a crash.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "NonVolatileStorage/NVMgr.h"
#include "platform/Log.h"

namespace fuzzstore
{
inline std::string& Folder()
{
    static std::string folder;
    return folder;
}

// The folder's path; the first call makes it the store folder.
inline const std::string& UseTemporaryStoreFolder()
{
    static const bool bReady = [] {
        SetLogSink([](const LogLine&) {});
        std::string templ = (std::filesystem::temp_directory_path() / "storefuzzXXXXXX").string();
        if (!::mkdtemp(templ.data()))
            std::abort();
        Folder() = templ;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        SetFilePath(templ);
        return true;
    }();
    (void)bReady;
    return Folder();
}

inline void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}
} // namespace fuzzstore
