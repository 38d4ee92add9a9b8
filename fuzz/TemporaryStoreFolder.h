// What the fuzz targets of the stores share: a temporary store folder of
// this process (made at the first input, removed at exit, every log line
// dropped) and a failed expectation that stops the target like a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "NonVolatileStorage/NVMgr.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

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

// An input read as a stored file: its text and its document, with the
// temporary store folder in force.
struct StoredFileInput
{
    StoredFileInput(const uint8_t* data, size_t size)
        : folder(UseTemporaryStoreFolder()), text(reinterpret_cast<const char*>(data), size), doc(text.c_str(), &eParse)
    {
    }
    const std::string& folder;
    const std::string text;
    eSysErrors eParse = eERR_OK;
    FrameXMLData doc;
};

inline void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}
} // namespace fuzzstore
