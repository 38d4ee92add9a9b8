// A temporary store folder for one test: every store created while it lives
// reads and writes there, and it is removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>

#include "NonVolatileStorage/NVMgr.h"
// The temporary folder of the stored files' tests of the foundation.
#include "../../frame/shared/tests/xml/FilesFolderTest.h"

class StoreFolder : public FilesFolderTest
{
protected:
    void SetUp() override
    {
        FilesFolderTest::SetUp();
        SetFilePath(m_dir.string());
    }
    void TearDown() override
    {
        SetFilePath("");
        FilesFolderTest::TearDown();
    }

    std::filesystem::path PathOf(const char* szName) const { return m_dir / szName; }
};

// While it lives, a write beyond `bytes` bytes fails (for root too) instead
// of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        struct rlimit lim = m_saved;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    struct rlimit m_saved;
};
