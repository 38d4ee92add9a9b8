// What the remote-command tests share: a memory manager over a temporary
// store folder holding memory 5 ("Opening", unlocked) and memory 7
// ("Close", locked); recording services of the controller above the
// memories; a recording output of the commands.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "MemoryTestSupport.h"
#include "memories/PresetMgr.h"
#include "remotectrl/RemoteCmdParser.h"

namespace remotetest
{
using namespace memtest;

// Records each call to the controller's services as text. The mutex is needed because server
// threads add calls while the test thread reads them. Recall and random test both report 0.
class RecordingServices : public RemoteCmdServicesIF
{
public:
    int RecallMemory(unsigned uiMemoryNum) override { return Add("recall " + std::to_string(uiMemoryNum), 0); }
    void TransitionAll(bool bAuto) override { Add(bAuto ? "auto" : "cut", 0); }
    int RandomTest(int iMode) override { return Add("random " + std::to_string(iMode), 0); }
    // Returns a copy, so callers can slice it while more calls arrive.
    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    int Add(std::string call, int iResult)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
        return iResult;
    }
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// Collects what a command writes. bOpen lets a test stand in for a closed connection, and upload
// keeps the last memory number followed by C or F for the part.
class RecordingOutput : public RemoteCmdOutput
{
public:
    bool IsOpen() const override { return bOpen; }
    void Write(const std::string& bytes) override { written += bytes; }
    void BeginUpload(unsigned uiMemoryNum, bool bCtrlPart) override
    {
        upload = std::to_string(uiMemoryNum) + (bCtrlPart ? " C" : " F");
    }
    bool bOpen = true;
    std::string written;
    std::string upload;
};

class RemoteMemories : public MemoryFixture
{
protected:
    // The manager is installed before the memories are stored and loaded after both files exist,
    // so its registers reflect them. Memory 7 is locked only once it is loaded.
    void SetUp() override
    {
        MemoryFixture::SetUp();
        m_pMgr = std::make_unique<PresetMgr>();
        SetPresetMgr(m_pMgr.get());
        StoreMemory(5, "Opening");
        StoreMemory(7, "Close");
        m_pMgr->LoadData();
        m_pMgr->setLock(7, true);
        SetRemoteCmdServices(&services);
    }
    // The global pointers are cleared before the manager they point to is destroyed.
    void TearDown() override
    {
        SetRemoteCmdServices(nullptr);
        SetPresetMgr(nullptr);
        m_pMgr.reset();
        MemoryFixture::TearDown();
    }
    // A failed store fails the test but ends only this helper, not the caller.
    void StoreMemory(UINT16 uiNumber, const std::string& desc)
    {
        auto p = Make(uiNumber, eStore);
        p->setDescription(desc, false);
        p->SetFMEEnables(FME_ENABLE_ALL, 0, true);
        ASSERT_EQ(p->ProcessData(), eERR_OK);
    }
    PresetMgr& Mgr() { return *m_pMgr; }
    std::filesystem::path Mem(const std::string& name) const { return m_dir / "MEM" / name; }

    RecordingServices services;
    std::unique_ptr<PresetMgr> m_pMgr;
};
} // namespace remotetest
