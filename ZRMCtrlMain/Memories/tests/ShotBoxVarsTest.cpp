// The shot boxes: a first start, store, rename, delete and a restart over
// "Shotbox.txt" (a key frame taken from key frame 1 and an empty name kept),
// the menu's "DVES_ShotGetInfo" values, an apply as one document on the main
// link, the refused ranges, a failed save and the files an older controller
// wrote.
#include <gtest/gtest.h>

#include <memory>

#include <pugixml.hpp>

#include "MemoryTestSupport.h"
#include "dve/DVECard.h"
#include "memories/ShotBoxVars.h"

using namespace memtest;
using Sent = RecordingSink::Sent;

namespace
{
// One ShotBoxVars lives at a time; it is released before the base fixture's TearDown runs.
class ShotBoxFixture : public MemoryFixture
{
protected:
    void TearDown() override
    {
        m_pStore.reset();
        MemoryFixture::TearDown();
    }
    // A store as a new start of the controller makes it, over the test's folder.
    ShotBoxVars& Restart(int* pError = nullptr)
    {
        // The old store is destroyed before the new one is built, so each start reads the folder
        // fresh.
        m_pStore.reset();
        m_pStore = std::make_unique<ShotBoxVars>(pError);
        return *m_pStore;
    }
    // Builds the store on first use.
    ShotBoxVars& Store() { return m_pStore ? *m_pStore : Restart(); }
    KeyFrameSettings& LiveKeyFrame(int iCard, int iChannel, int iKeyFrame)
    {
        return Live()
            .m_DVECardSettings[iCard]
            .m_DVEChannelSettings[iChannel]
            .m_DVEEffectSettings.m_KeyFrameSettings[iKeyFrame];
    }
    // Loads Shotbox.txt and picks shot box iIndex under the ShotboxVars element numbered 0.
    pugi::xml_node ShotboxNode(pugi::xml_document& doc, int iIndex)
    {
        EXPECT_TRUE(doc.load_file(PathOf("Shotbox.txt").c_str()));
        return doc.select_node(("//ShotboxVars[@Num='0']/Shotbox[@Num='" + std::to_string(iIndex) + "']").c_str())
            .node();
    }
    // Takes and clears the recorded sends, so each check sees only the sends since the last call.
    std::vector<Sent> Sends() { return std::exchange(sink.m_sent, {}); }
    Strings Documents() { return Calls({"TxEMEM"}); }

    std::unique_ptr<ShotBoxVars> m_pStore;
};

TEST_F(ShotBoxFixture, AFirstStartHasOnlyFreeShotBoxesWithTheirNumberedNamesAndReportsNone)
{
    int iError = 0;
    ShotBoxVars& store = Restart(&iError);
    // With no file, the first start reports eERR_NOT_FOUND.
    EXPECT_EQ(iError, eERR_NOT_FOUND);
    for (int i = 0; i < ShotBoxVars::kShotBoxes; ++i)
    {
        ASSERT_NE(store.GetShotBox(i), nullptr);
        EXPECT_FALSE(store.GetShotBox(i)->bUsed);
        EXPECT_EQ(store.GetShotBox(i)->qName, "SHOT-" + std::to_string(i + 1));
    }
    // Indexes 128 and -1 give no shot box.
    EXPECT_EQ(store.GetShotBox(128), nullptr);
    EXPECT_EQ(store.GetShotBox(-1), nullptr);
    store.SendInitDataToGUI();
    EXPECT_TRUE(Sends().empty());
    EXPECT_FALSE(std::filesystem::exists(PathOf("Shotbox.txt"))) << "nothing written before a change";
}

// Stored from key frame 1 with its own values, renamed, and read back by the
// next start: the file holds key frame 0 without its source, and the values
// come back whole.
TEST_F(ShotBoxFixture, AStoredAndRenamedShotBoxIsReportedWrittenAndReadBackWholeAfterARestart)
{
    // Key frame 1 of card 1, channel 0, with values that differ from the ones set before the
    // restart.
    KeyFrameSettings& live = LiveKeyFrame(1, 0, 1);
    live.SetOpacity(40.0f);
    live.SetDVEFlipMode(eDVEFlipMode_HV);
    live.SetStrobeInterval(7);
    live.m_BorderSettings.SetBorderWidth(5.0f);
    live.m_SrcSettings.SetAll();

    EXPECT_EQ(Store().StoreShotbox(5, 1, 0, 1), eERR_OK);
    // The menu hears the 1-based number, 6 for index 5, with "used|name".
    EXPECT_EQ(Sends(), (std::vector<Sent>{{"6", "DVES_ShotGetInfo", "1|SHOT-6"}}));
    EXPECT_EQ(Store().SetShotboxName(5, "  Wide left"), eERR_OK);
    // The menu gets the name as given, leading spaces included; the file holds it trimmed.
    EXPECT_EQ(Sends(), (std::vector<Sent>{{"6", "DVES_ShotGetInfo", "1|  Wide left"}}));

    pugi::xml_document doc;
    pugi::xml_node box = ShotboxNode(doc, 5);
    ASSERT_TRUE(box);
    EXPECT_STREQ(box.child_value("Used"), "1");
    EXPECT_STREQ(box.child_value("Name"), "Wide left");
    EXPECT_TRUE(box.find_child_by_attribute("KyFrm", "Num", "0"));
    EXPECT_FALSE(box.find_child_by_attribute("KyFrm", "Num", "1"));
    EXPECT_FALSE(box.select_node(".//DVESrc")) << "a shot box holds no source";
    EXPECT_STREQ(ShotboxNode(doc, 6).child_value("Used"), "0");
    EXPECT_FALSE(ShotboxNode(doc, 6).child("KyFrm"));

    // The live values change, so the restart's values can only come from the file.
    live.SetOpacity(100.0f);
    live.SetDVEFlipMode(eDVEFlipMode_None);
    live.SetStrobeInterval(2);
    live.m_BorderSettings.SetBorderWidth(2.0f);
    ShotBoxVars& again = Restart();
    const auto* pBox = again.GetShotBox(5);
    ASSERT_NE(pBox, nullptr);
    EXPECT_TRUE(pBox->bUsed);
    EXPECT_EQ(pBox->qName, "Wide left");
    auto kf = pBox->sKFData;
    EXPECT_FLOAT_EQ(kf.GetOpacity(), 40.0f);
    EXPECT_EQ(kf.GetDVEFlipMode(), eDVEFlipMode_HV);
    EXPECT_EQ(kf.GetStrobeInterval(), 7u);
    EXPECT_FLOAT_EQ(kf.m_BorderSettings.GetBorderWidth(), 5.0f);
    again.SendInitDataToGUI();
    EXPECT_EQ(Sends(), (std::vector<Sent>{{"6", "DVES_ShotGetInfo", "1|Wide left"}}));
}

TEST_F(ShotBoxFixture, AUsedShotBoxWithAnEmptyNameStaysUsedAfterARestart)
{
    ASSERT_EQ(Store().StoreShotbox(0, 0, 0, 0), eERR_OK);
    ASSERT_EQ(Store().SetShotboxName(0, ""), eERR_OK);
    // A blank name on free shot box 1 stays blank after the restart, and the box stays free.
    ASSERT_EQ(Store().SetShotboxName(1, "   "), eERR_OK);
    pugi::xml_document doc;
    EXPECT_TRUE(ShotboxNode(doc, 0).child("Name"));
    const auto* pBox = Restart().GetShotBox(0);
    EXPECT_TRUE(pBox->bUsed);
    EXPECT_EQ(pBox->qName, "");
    EXPECT_FALSE(Store().GetShotBox(1)->bUsed);
    EXPECT_EQ(Store().GetShotBox(1)->qName, "");
}

TEST_F(ShotBoxFixture, ADeletedShotBoxIsFreeWithItsNumberedNameAndNoKeyFrameInTheFile)
{
    ASSERT_EQ(Store().StoreShotbox(5, 1, 0, 0), eERR_OK);
    ASSERT_EQ(Store().SetShotboxName(5, "Close"), eERR_OK);
    Sends();
    EXPECT_EQ(Store().DeleteShotbox(5), eERR_OK);
    // A delete reports the box free with its numbered name restored.
    EXPECT_EQ(Sends(), (std::vector<Sent>{{"6", "DVES_ShotGetInfo", "0|SHOT-6"}}));
    pugi::xml_document doc;
    pugi::xml_node box = ShotboxNode(doc, 5);
    EXPECT_STREQ(box.child_value("Used"), "0");
    EXPECT_STREQ(box.child_value("Name"), "SHOT-6");
    EXPECT_FALSE(box.child("KyFrm"));
    EXPECT_FALSE(Restart().GetShotBox(5)->bUsed);
}

// Applied: only that key frame, numbered as the target, without its source,
// in one document on the main link. A free shot box sends nothing.
TEST_F(ShotBoxFixture, AnAppliedShotBoxSendsOnlyItsKeyFrameAsTheTargetAndAFreeOneSendsNothing)
{
    // Applying free shot box 3 sends no document.
    EXPECT_EQ(Store().CopyShotbox(3, 0, 1, 1), eERR_OK);
    EXPECT_TRUE(Documents().empty());

    LiveKeyFrame(1, 1, 0).SetOpacity(25.0f);
    ASSERT_EQ(Store().StoreShotbox(3, 1, 1, 0), eERR_OK);
    log.Clear();
    EXPECT_EQ(Store().CopyShotbox(3, 0, 1, 1), eERR_OK);
    const Strings docs = Documents();
    ASSERT_EQ(docs.size(), 1u);
    pugi::xml_document sent;
    // Parsing starts at the first '<' of the recorded call.
    ASSERT_TRUE(sent.load_string(docs[0].substr(docs[0].find('<')).c_str()));
    pugi::xml_node kf = sent.select_node("//DVECard[@Num='0']/DVEChnl[@Num='1']/DVEEfct/KyFrm[@Num='1']").node();
    ASSERT_TRUE(kf) << docs[0];
    EXPECT_STREQ(kf.child_value("Opacity"), "25.000000");
    EXPECT_FALSE(kf.child("DVESrc"));
    // Only one key frame and one channel are sent.
    EXPECT_EQ(sent.select_nodes("//KyFrm").size(), 1u);
    EXPECT_EQ(sent.select_nodes("//DVEChnl").size(), 1u);
}

TEST_F(ShotBoxFixture, AnIndexCardChannelOrKeyFrameOutOfRangeIsRefusedWithoutEffect)
{
    const struct
    {
        short iIndex;
        UINT8 uiCard, uiChannel, uiKeyFrame;
    } rows[] = {{128, 0, 0, 0}, {-1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 2}, {0, 255, 0, 0}};
    for (const auto& row : rows)
    {
        // Packs the row into one traced number: index 0 with card 2 gives 200.
        SCOPED_TRACE(row.iIndex * 1000 + row.uiCard * 100 + row.uiChannel * 10 + row.uiKeyFrame);
        EXPECT_EQ(Store().StoreShotbox(row.iIndex, row.uiCard, row.uiChannel, row.uiKeyFrame), eERR_OUT_OF_RANGE);
        EXPECT_EQ(Store().CopyShotbox(row.iIndex, row.uiCard, row.uiChannel, row.uiKeyFrame), eERR_OUT_OF_RANGE);
    }
    EXPECT_EQ(Store().SetShotboxName(128, "x"), eERR_OUT_OF_RANGE);
    EXPECT_EQ(Store().DeleteShotbox(-1), eERR_OUT_OF_RANGE);
    // An out-of-range index makes UpdateGUI send nothing.
    Store().UpdateGUI(128, true);
    EXPECT_FALSE(Store().GetShotBox(0)->bUsed);
    EXPECT_TRUE(Sends().empty());
    EXPECT_TRUE(Documents().empty());
    EXPECT_FALSE(std::filesystem::exists(PathOf("Shotbox.txt")));
}

// A save that cannot write is the result of the change; the menu still hears
// of the change, which stays in memory.
TEST_F(ShotBoxFixture, ASaveThatFailsIsTheResultOfStoreRenameAndDelete)
{
    Store();
    {
        // A 16-byte limit makes every save fail, and each change returns a negative result.
        FileSizeLimit limit(16);
        EXPECT_LT(Store().StoreShotbox(2, 0, 0, 0), 0);
        EXPECT_LT(Store().SetShotboxName(2, "Kept"), 0);
        EXPECT_LT(Store().DeleteShotbox(2), 0);
    }
    // The menu still gets one send for each of the three changes.
    EXPECT_EQ(Sends().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Shotbox.txt")));
    // With the limit lifted, the next rename writes the file.
    EXPECT_EQ(Store().SetShotboxName(2, "Written"), eERR_OK);
}

TEST_F(ShotBoxFixture, AFileReadsEachShotBoxByWhatItsSectionHolds)
{
    Write(PathOf("Shotbox.txt"),
          "<ShotboxVars Num=\"0\">"
          // An older controller's key frame stored from key frame 1.
          "<Shotbox Num=\"0\"><Used>1</Used><Name>Old</Name><KyFrm Num=\"1\"><Opacity>30.000000</Opacity>"
          "</KyFrm></Shotbox>"
          // Without "Used", or without "Name": free, the name kept.
          "<Shotbox Num=\"1\"><Name>NoUsed</Name></Shotbox>"
          "<Shotbox Num=\"2\"><Used>1</Used></Shotbox>"
          "<Shotbox Num=\"3\"><Used>0</Used><Name>Free</Name></Shotbox>"
          "<Shotbox Num=\"200\"><Used>1</Used><Name>Beyond</Name></Shotbox>"
          "</ShotboxVars>");
    // Starts at -1 so the check sees that the constructor wrote eERR_OK.
    int iError = -1;
    ShotBoxVars& store = Restart(&iError);
    EXPECT_EQ(iError, eERR_OK);
    EXPECT_TRUE(store.GetShotBox(0)->bUsed);
    EXPECT_EQ(store.GetShotBox(0)->qName, "Old");
    auto kf = store.GetShotBox(0)->sKFData;
    EXPECT_FLOAT_EQ(kf.GetOpacity(), 30.0f);
    // The key frame read from an older file's key frame 1 is numbered 0 in memory.
    EXPECT_EQ(kf.m_num, 0);
    EXPECT_FALSE(store.GetShotBox(1)->bUsed);
    EXPECT_EQ(store.GetShotBox(1)->qName, "SHOT-2");
    EXPECT_FALSE(store.GetShotBox(2)->bUsed);
    EXPECT_EQ(store.GetShotBox(2)->qName, "SHOT-3");
    EXPECT_FALSE(store.GetShotBox(3)->bUsed);
    EXPECT_EQ(store.GetShotBox(3)->qName, "Free");

    // Written again, the old key frame becomes key frame 0.
    ASSERT_EQ(store.Save(), eERR_OK);
    pugi::xml_document doc;
    EXPECT_TRUE(ShotboxNode(doc, 0).find_child_by_attribute("KyFrm", "Num", "0"));
    auto reread = Restart().GetShotBox(0)->sKFData;
    EXPECT_FLOAT_EQ(reread.GetOpacity(), 30.0f);
}

TEST_F(ShotBoxFixture, DeleteNVRemovesTheFileAndKeepsTheShotBoxesInMemory)
{
    ASSERT_EQ(Store().StoreShotbox(9, 0, 0, 0), eERR_OK);
    // DeleteNV removes the file and leaves the in-memory shot boxes as they were.
    EXPECT_EQ(Store().DeleteNV(), eERR_OK);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Shotbox.txt")));
    EXPECT_TRUE(Store().GetShotBox(9)->bUsed);
    EXPECT_EQ(Store().DeleteNV(), eERR_OK) << "a missing file is no error";
    // LoadData and VerifyData given null both answer eERR_FAILED.
    EXPECT_EQ(Store().LoadData(nullptr, false), eERR_FAILED);
    EXPECT_EQ(Store().VerifyData(nullptr), eERR_FAILED);
}
} // namespace
