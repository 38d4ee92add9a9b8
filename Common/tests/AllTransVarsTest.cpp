/*
 * Tests the AllTransVars selection store. Its constructor loads AllTrans.txt from the StoreFolder
 * fixture's folder, and it keeps several numbered slots, with slot 0 also being the current
 * selection. The tests cover defaults, the exact XML text of each slot, malformed and partial
 * files, index and slot limits, failed saves, and the items the store sends to the menu, as
 * recorded by RecordingSink. LogCapture gathers log output for the checks on error messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "NonVolatileStorage/AllTransVars.h"
#include "RecordingSink.h"
#include "StoreFolder.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{
// Both FME members and the HME member are on and every Aux is off, which is what a store built
// with no file holds in each slot.
tag_sAllTransData DefaultSelection()
{
    tag_sAllTransData s{};
    s.bFMEChecked[0] = s.bFMEChecked[1] = s.bHMEChecked = true;
    return s;
}

// One slot as the store writes it.
std::string SlotText(int slot, const tag_sAllTransData& d)
{
    // Writes Aux members, then FME, then HME, each with a Num index and a Trans of 1 or 0, one tag
    // per line. The text is compared byte for byte with the saved file and with GetXMLString
    // output.
    std::string t = "<AllTrans Num=\"" + std::to_string(slot) + "\">\n";
    for (int i = 0; i < kAllTransAuxCount; ++i)
        t += "<Aux Num=\"" + std::to_string(i) + "\">\n<Trans>" + (d.bAuxChecked[i] ? "1" : "0") + "</Trans>\n</Aux>\n";
    for (int i = 0; i < kAllTransFMECount; ++i)
        t += "<FME Num=\"" + std::to_string(i) + "\">\n<Trans>" + (d.bFMEChecked[i] ? "1" : "0") + "</Trans>\n</FME>\n";
    t += std::string("<HME Num=\"0\">\n<Trans>") + (d.bHMEChecked ? "1" : "0") + "</Trans>\n</HME>\n";
    return t + "</AllTrans>\n";
}

class AllTransFile : public StoreFolder
{
protected:
    // Every test in this fixture reads and writes this one file inside the fixture's folder.
    std::filesystem::path File() const { return PathOf("AllTrans.txt"); }
};

TEST_F(AllTransFile, DefaultsWithoutAFile)
{
    LogCapture log;
    int err = 0;
    AllTransVars s(&err);
    EXPECT_EQ(err, eERR_NOT_FOUND);
    // The first error-channel line reports the failed read, including the numeric code shown.
    EXPECT_EQ(log.Texts(LogChannel::Error).at(0), "Reading AllTransVars from NV (-9999)\r\n");
    EXPECT_TRUE(s.GetFMEChecked(0));
    EXPECT_TRUE(s.GetFMEChecked(1));
    EXPECT_TRUE(s.GetHMEChecked());
    for (int i = 0; i < kAllTransAuxCount; ++i)
        EXPECT_FALSE(s.GetAuxChecked(i)) << i;
    for (int slot = 0; slot < kAllTransSlotCount; ++slot)
        EXPECT_EQ(s.GetSlot(slot), DefaultSelection()) << slot;
}

TEST_F(AllTransFile, FileStates)
{
    tag_sAllTransData slot2 = DefaultSelection();
    slot2.bAuxChecked[5] = true;
    struct Row
    {
        const char* what;
        const char* content; // nullptr: no file
        int result;
        // Whether a malformed file is moved aside to AllTrans.txt.bad.
        bool bSetAside;
        tag_sAllTransData slot0; // also the current selection
        tag_sAllTransData slot2;
    };
    tag_sAllTransData onlyHME{};
    onlyHME.bHMEChecked = true;
    onlyHME.bFMEChecked[1] = true;
    const tag_sAllTransData d = DefaultSelection();
    // Slots are read only under an AllTransVars root, so a bare AllTrans element keeps the
    // defaults. Members absent from the file keep their defaults, which is why partial slot 0 only
    // turns FME 0 off. Slot 11, Aux 30 and FME 2 are ignored.
    const Row rows[] = {
        {"missing", nullptr, eERR_NOT_FOUND, false, d, d},
        {"empty", "", eERR_NOT_FOUND, false, d, d},
        {"not XML", "<AllTransVars Num=\"0\"><AllTrans", eERR_CLASS_INSTANTIATE_FAILED, true, d, d},
        {"top element missing", "<AllTrans Num=\"2\"><Aux Num=\"5\"><Trans>1</Trans></Aux></AllTrans>", eERR_OK,
         false, d, d},
        {"partial",
         "<AllTransVars Num=\"0\"><AllTrans Num=\"2\"><Aux Num=\"5\"><Trans>1</Trans></Aux></AllTrans>"
         "<AllTrans Num=\"0\"><FME Num=\"0\"><Trans>0</Trans></FME></AllTrans></AllTransVars>",
         eERR_OK, false, onlyHME, slot2},
        {"slot and member numbers out of range",
         "<AllTransVars Num=\"0\"><AllTrans Num=\"11\"><Aux Num=\"5\"><Trans>1</Trans></Aux></AllTrans>"
         "<AllTrans Num=\"0\"><Aux Num=\"30\"><Trans>1</Trans></Aux><FME Num=\"2\"><Trans>0</Trans></FME>"
         "</AllTrans></AllTransVars>",
         eERR_OK, false, d, d},
    };
    for (const Row& r : rows)
    {
        // Clearing both files keeps the .bad file from the not-XML row from affecting the
        // existence check in later rows.
        std::filesystem::remove(File());
        std::filesystem::remove(PathOf("AllTrans.txt.bad"));
        if (r.content)
            Write(File(), r.content);
        LogCapture log;
        int err = 1;
        AllTransVars s(&err);
        EXPECT_EQ(err, r.result) << r.what;
        EXPECT_EQ(s.GetSlot(0), r.slot0) << r.what;
        EXPECT_EQ(s.GetCurrent(), r.slot0) << r.what;
        EXPECT_EQ(s.GetSlot(2), r.slot2) << r.what;
        // No row names these slots, and 10 is the highest valid slot, so they must stay default.
        for (int slot : {1, 3, 10})
            EXPECT_EQ(s.GetSlot(slot), d) << r.what << " slot " << slot;
        EXPECT_EQ(std::filesystem::exists(PathOf("AllTrans.txt.bad")), r.bSetAside) << r.what;
        if (r.bSetAside)
        {
            // After a set-aside, Save still succeeds, and the .bad file keeps the original bytes
            // untouched.
            EXPECT_NE(log.All().find("is not well-formed XML"), std::string::npos);
            EXPECT_EQ(s.Save(), eERR_OK);
            EXPECT_EQ(Read(PathOf("AllTrans.txt.bad")), r.content);
        }
    }
}

// Menu text lists Aux members by index, FME members as 100 plus the index, and HME as 102, joined
// by commas; an empty selection sends an empty string. SendCurrentToGUI and UpdateGUI(10) each
// send the same item.
TEST_F(AllTransFile, SelectionTextForTheMenu)
{
    struct Row
    {
        std::function<void(AllTransVars&)> select;
        const char* text;
    };
    const Row rows[] = {
        {[](AllTransVars&) {}, "100,101,102"},
        {[](AllTransVars& s) {
             s.ClearCurrent();
             s.setAuxChecked(3, true);
             s.setAuxChecked(17, true);
             s.SetFMEChecked(1, true);
         },
         "3,17,101"},
        {[](AllTransVars& s) { s.ClearCurrent(); }, ""},
        {[](AllTransVars& s) {
             s.ClearCurrent();
             s.setAuxChecked(0, true);
             s.setAuxChecked(29, true);
             s.SetHMEChecked(true);
         },
         "0,29,102"},
    };
    for (const Row& r : rows)
    {
        AllTransVars s;
        r.select(s);
        RecordingSink menu;
        s.SendCurrentToGUI();
        s.UpdateGUI(10);
        s.UpdateGUI(11); // beyond the slots: nothing sent
        const RecordingSink::Sent sent{r.text, "Trans_AllTrans_Sel", "1"};
        EXPECT_EQ(menu.m_sent, (std::vector<RecordingSink::Sent>{sent, sent})) << r.text;
    }
}

// Out-of-range member indices read false, and setters return eERR_OK without changing anything.
// Slots -1, 11 and 1000 return eERR_OUT_OF_RANGE and write no file.
TEST_F(AllTransFile, IndexAndSlotLimits)
{
    AllTransVars s;
    const tag_sAllTransData before = s.GetCurrent();
    EXPECT_FALSE(s.GetAuxChecked(30));
    EXPECT_FALSE(s.GetAuxChecked(-1));
    EXPECT_FALSE(s.GetFMEChecked(2));
    EXPECT_FALSE(s.GetFMEChecked(-1));
    EXPECT_EQ(s.setAuxChecked(30, true), eERR_OK);
    EXPECT_EQ(s.setAuxChecked(-1, true), eERR_OK);
    EXPECT_EQ(s.SetFMEChecked(2, false), eERR_OK);
    EXPECT_EQ(s.GetCurrent(), before);

    for (int slot : {-1, 11, 1000})
    {
        EXPECT_EQ(s.SaveAllTrans(slot), eERR_OUT_OF_RANGE) << slot;
        EXPECT_EQ(s.RecallAllTrans(slot, true), eERR_OUT_OF_RANGE) << slot;
        EXPECT_EQ(s.ResetAllTrans(slot, true), eERR_OUT_OF_RANGE) << slot;
    }
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(s.GetCurrent(), before);
}

TEST_F(AllTransFile, SaveRestartRecall)
{
    tag_sAllTransData chosen{};
    chosen.bAuxChecked[3] = chosen.bAuxChecked[17] = chosen.bFMEChecked[1] = true;
    {
        AllTransVars s;
        s.ClearCurrent();
        s.setAuxChecked(3, true);
        s.setAuxChecked(17, true);
        s.SetFMEChecked(1, true);
        EXPECT_EQ(s.SaveAllTrans(4), eERR_OK);
    }
    // The saved file holds an XML declaration and then every slot, and only slot 4 differs from
    // the defaults.
    std::string expected = "<?xml version=\"1.0\"?>\n<AllTransVars Num=\"0\">\n";
    for (int slot = 0; slot < kAllTransSlotCount; ++slot)
        expected += SlotText(slot, slot == 4 ? chosen : DefaultSelection());
    expected += "</AllTransVars>\n";
    EXPECT_EQ(Read(File()), expected);

    AllTransVars s;
    EXPECT_EQ(s.GetCurrent(), DefaultSelection()); // slot 0
    RecordingSink menu;
    // Recalling with false updates the current selection but sends nothing to the menu.
    EXPECT_EQ(s.RecallAllTrans(4, false), eERR_OK);
    EXPECT_TRUE(menu.m_sent.empty());
    EXPECT_EQ(s.GetCurrent(), chosen);
    EXPECT_EQ(s.ResetAllTrans(4, true), eERR_OK);
    EXPECT_EQ(s.GetSlot(4), DefaultSelection());
    EXPECT_EQ(s.GetCurrent(), chosen); // resetting a slot leaves the current selection
    // Resetting with true sends the current selection, 3,17,101, and not the reset slot.
    ASSERT_EQ(menu.m_sent.size(), 1u);
    EXPECT_EQ(menu.m_sent[0].item, "3,17,101");
}

TEST_F(AllTransFile, SaveReturnsTheSaveResult)
{
    AllTransVars s;
    ASSERT_EQ(s.SaveAllTrans(0), eERR_OK);
    const std::string old = Read(File());
    s.setAuxChecked(9, true);
    {
        // With writes capped at 100 bytes, both save paths fail, the old file survives intact, and
        // no other file is left in the folder.
        FileSizeLimit limit(100);
        EXPECT_EQ(s.SaveAllTrans(1), eERR_FAILED);
        EXPECT_EQ(s.Save(), eERR_FAILED);
    }
    EXPECT_EQ(Read(File()), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"AllTrans.txt"});
}

TEST_F(AllTransFile, SetCurrentDoesNotWriteTheFile)
{
    AllTransVars s;
    tag_sAllTransData x{};
    x.bAuxChecked[7] = true;
    RecordingSink menu;
    // SetCurrent changes slot 0 and sends one menu item, but it does not create the file.
    EXPECT_EQ(s.SetCurrent(x), eERR_OK);
    EXPECT_EQ(s.GetCurrent(), x);
    EXPECT_EQ(s.GetSlot(0), x);
    EXPECT_EQ(menu.m_sent, (std::vector<RecordingSink::Sent>{{"7", "Trans_AllTrans_Sel", "1"}}));
    EXPECT_FALSE(std::filesystem::exists(File()));

    EXPECT_EQ(s.Save(), eERR_OK);
    EXPECT_EQ(s.DeleteNV(), eERR_OK);
    LogCapture quiet;
    // Once the file is deleted, Load reports not found and leaves the in-memory slot 0 as it was.
    EXPECT_EQ(s.Load(), eERR_NOT_FOUND);
    EXPECT_EQ(s.GetSlot(0), x);
}

TEST(AllTransXML, OneSelection)
{
    eSysErrors e = eERR_OK;
    tag_sAllTransData d{};
    d.bHMEChecked = true;
    d.bAuxChecked[6] = true;
    FrameXMLData top("<AllTrans Num=\"2\"><Aux Num=\"5\"><Trans>1</Trans></Aux>"
                     "<FME Num=\"1\"><Trans>7</Trans></FME></AllTrans>",
                     &e);
    // Reading asks for slot 3 but the element is numbered 2, so it fails.
    EXPECT_EQ(AllTransVarsFromXML(&top, &d, 3), eERR_FAILED);
    EXPECT_EQ(AllTransVarsFromXML(&top, &d, 2), eERR_OK);
    tag_sAllTransData expected{};
    expected.bHMEChecked = true;
    expected.bAuxChecked[6] = true;
    expected.bAuxChecked[5] = true;
    expected.bFMEChecked[1] = true;
    // Listed members are overwritten, a Trans of 7 reads as on, and members not listed, such as
    // HME and Aux 6, keep their earlier values.
    EXPECT_EQ(d, expected);

    EXPECT_EQ(AllTransVarsFromXML(nullptr, &d, 2), eERR_POINTER_INVALID);
    EXPECT_EQ(AllTransVarsFromXML(&top, nullptr, 2), eERR_POINTER_INVALID);
    EXPECT_EQ(AllTransVarsToXML(nullptr, &d, 0), eERR_POINTER_INVALID);
    EXPECT_EQ(ResetAllTransVars(nullptr), eERR_POINTER_INVALID);
    EXPECT_EQ(ResetAllTransVars(&d), eERR_OK);
    EXPECT_EQ(d, tag_sAllTransData{});

    // Written and read back through a document, as a memory stores it.
    FrameXMLData out(nullptr, &e);
    // Slot 9 written into an empty document must read back equal and match SlotText exactly.
    EXPECT_EQ(AllTransVarsToXML(&out, &expected, 9), eERR_OK);
    std::string text;
    out.GetXMLString(text, true, false);
    EXPECT_EQ(text, SlotText(9, expected));
    tag_sAllTransData back{};
    EXPECT_EQ(AllTransVarsFromXML(&out, &back, 9), eERR_OK);
    EXPECT_EQ(back, expected);
}

TEST_F(AllTransFile, ProcessWideStore)
{
    Write(File(), "<AllTransVars Num=\"0\"><AllTrans Num=\"0\"><Aux Num=\"1\"><Trans>1</Trans></Aux></AllTrans>"
                  "</AllTransVars>");
    AllTransVars* p = GetAllTransVars();
    ASSERT_NE(p, nullptr);
    // Every call returns the same instance, which was loaded from the file written just before the
    // first call.
    EXPECT_EQ(GetAllTransVars(), p);
    EXPECT_TRUE(p->GetAuxChecked(1));
}
} // namespace
