// A store folder of this benchmark run, made at the first call and removed at
// exit (its name kept where nothing is destroyed before the exit handler
// runs); it becomes the store folder of the process.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "NonVolatileStorage/NVMgr.h"

namespace bench
{
inline const char* TemporaryStoreFolder(const char* szPrefix)
{
    static char s_folder[4096];
    static const bool bReady = [szPrefix] {
        std::string templ = (std::filesystem::temp_directory_path() / (std::string(szPrefix) + "XXXXXX")).string();
        if (templ.size() >= sizeof(s_folder) || !::mkdtemp(templ.data()))
            std::abort();
        std::strcpy(s_folder, templ.c_str());
        SetFilePath(templ);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(s_folder, ec);
        });
        return true;
    }();
    (void)bReady;
    return s_folder;
}
} // namespace bench
