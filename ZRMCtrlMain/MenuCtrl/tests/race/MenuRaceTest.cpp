// The menu's handlers read the mirror while another thread changes it: every
// text sent is one whole state of the mirror, never a mix of two.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MenuTestSupport.h"
#include "menuctrl/MenuNames.h"
#include "video/VideoFormatSettings.h"

namespace
{
using menutest::MenuFixture;

using MenuRace = MenuFixture;

TEST_F(MenuRace, FormatTextsAreReadWholeWhileTheMirrorChanges)
{
    // This is the format the VIDEO_FORMAT payload below reports, so changing it changes the text
    // sent.
    VideoFormat* pFormat =
        m_pFrame->GetUICard(0)->GetUIChannel(1)->GetDVIInput()->GetUniversalInput()->GetVideoFormat();
    ASSERT_NE(pFormat->GetSettings(), nullptr);
    const char* names[] = {"1920x1080i @59.94", "1280x720p @60"};
    std::string texts[2];
    for (int i = 0; i < 2; ++i)
    {
        {
            // The format is set under the model lock, the same lock the writer thread takes later.
            auto guard = m_pFrame->ModelGuard();
            ASSERT_EQ(pFormat->GetSettings()->SetFormatByName(names[i]), eERR_OK);
        }
        // The text each of the two formats yields becomes a reference for the threaded run.
        ASSERT_EQ(Raise(VIDEO_FORMAT, "1 2 0 1 3"), eERR_OK);
        const std::vector<std::string> sent = log.Take();
        ASSERT_EQ(sent.size(), 1u);
        texts[i] = sent[0];
    }
    // If the two references matched, the check at the end could not detect a text read half from
    // each format.
    ASSERT_NE(texts[0], texts[1]);

    std::atomic<bool> done{false};
    // The writer flips between the two formats under the model lock while this thread raises 300
    // events.
    std::thread writer([&] {
        for (int n = 0; !done.load(); ++n)
        {
            auto guard = m_pFrame->ModelGuard();
            pFormat->GetSettings()->SetFormatByName(names[n % 2]);
        }
    });
    for (int n = 0; n < 300; ++n)
        Raise(VIDEO_FORMAT, "1 2 0 1 3");
    done = true;
    writer.join();
    // A text read while the format changed would match neither reference.
    for (const std::string& text : log.Take())
        EXPECT_TRUE(text == texts[0] || text == texts[1]) << text;
}

// The aux names copy the bucket's source under the model lock.
TEST_F(MenuRace, AuxNamesReadTheirSourceWholeWhileTheMirrorChanges)
{
    int iBucket = -1;
    SrcSettings* pSrc = m_pBus->GetSrcBucketSettingPointer(2, m_pFrame->GetFrameSettings(), &iBucket);
    ASSERT_NE(pSrc, nullptr);
    // The source is put back at the end so that later tests see it unchanged.
    const SrcSettings saved = *pSrc;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int n = 0; !done.load(); ++n)
        {
            auto guard = m_pFrame->ModelGuard();
            pSrc->SetSrcType(SrcType_TestPattern);
            pSrc->SetTestPattern(n % 2 ? TestPattern_Black : TestPattern_75PColorBars);
            pSrc->SetLocked(n % 2 == 1);
        }
    });
    for (int n = 0; n < 300; ++n)
        UpdateGUI_AUXName(Crosspoint_Mixer_Module, SlotNum_8, 2, false);
    done = true;
    writer.join();
    const std::string black = "3|AUX_InName|s:" + menutest::PatternLabel(TestPattern_Black);
    const std::vector<std::string> sent = log.Take();
    // Each call sends the name and then the status, so the texts come in pairs.
    ASSERT_EQ(sent.size() % 2, 0u);
    for (size_t i = 0; i + 1 < sent.size(); i += 2)
    {
        // A black source was locked; bars were not.
        if (sent[i] == black)
            EXPECT_EQ(sent[i + 1], "3|AUX_OutStatusChange|i:1");
        else
            EXPECT_EQ(sent[i + 1], "3|AUX_OutStatusChange|i:0") << sent[i];
    }
    *pSrc = saved;
}

} // namespace
