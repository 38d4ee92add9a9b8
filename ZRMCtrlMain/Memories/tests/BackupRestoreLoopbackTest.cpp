// The backup memory restored by the real main link against the loopback frame
// (TCP on 127.0.0.1, every wait bounded): once the link has connected and
// queried the frame, the backup's one document goes to the frame and its
// files are deleted; a restore that fails keeps them for the next connection.
#include <gtest/gtest.h>

#include "LoopbackFrame.h"
#include "MemoryTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "memories/MemoryStartup.h"

using namespace memtest;

namespace
{
class BackupRestoreLoopback : public MemoryFixture
{
protected:
    void SetUp() override
    {
        MemoryFixture::SetUp();
        ASSERT_EQ(ConnectFrameLinks(m_pFrame), eERR_OK);
        InstallMemoryServices();
        auto backup = Make(kBackupMemoryNumber, eStore, nullptr, true);
        ASSERT_EQ(backup->ProcessDataBackupRestore(), eERR_OK);
    }
    void TearDown() override
    {
        RemoveMemoryServices();
        RemoveFrameLinkEntries();
        DisconnectFrameLinks();
        MemoryFixture::TearDown();
    }
    bool BackupKept() const
    {
        return std::filesystem::exists(PathOf("MEMFrame9999.txt")) &&
               std::filesystem::exists(PathOf("MEMCtrl9999.txt"));
    }
    // The documents the frame received that carry the backup's settings.
    static int BackupDocuments(LoopbackFrame& frame)
    {
        int n = 0;
        for (const std::string& doc : frame.Received(LoopbackFrame::kMain))
            if (doc.find("<MVCard") != std::string::npos && doc.find("<CmdType>4</CmdType>") == std::string::npos)
                ++n;
        return n;
    }
};

TEST_F(BackupRestoreLoopback, TheLinkRestoresTheBackupOnceAndDeletesIt)
{
    LoopbackFrame frame;
    FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
    InstallFrameLinkEntries(&main, nullptr);
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    EXPECT_TRUE(main.GetRestoreCalledOnce());
    EXPECT_FALSE(BackupKept());
    EXPECT_EQ(BackupDocuments(frame), 1);
    EXPECT_EQ(Calls({"HandlePresetRecall"}), Strings{"HandlePresetRecall"});
    main.CloseSocket();
}

TEST_F(BackupRestoreLoopback, ARestoreThatFailsKeepsTheBackupForTheNextConnection)
{
    // Without the controller core the recall fails (-9989).
    SetCtrlMainOps(nullptr);
    LoopbackFrame frame;
    FrameComm main(true, "FrameComm", eFrameLinkRole::Main);
    InstallFrameLinkEntries(&main, nullptr);
    ASSERT_EQ(main.OpenNewSocket(frame.Addr(), frame.Port(LoopbackFrame::kMain)), eERR_OK);
    EXPECT_FALSE(main.GetRestoreCalledOnce());
    EXPECT_TRUE(BackupKept());

    SetCtrlMainOps(&ops);
    main.CloseSocket();
    ASSERT_EQ(main.OpenSocket(false), eERR_OK);
    EXPECT_TRUE(main.GetRestoreCalledOnce());
    EXPECT_FALSE(BackupKept());
    main.CloseSocket();
}
} // namespace
