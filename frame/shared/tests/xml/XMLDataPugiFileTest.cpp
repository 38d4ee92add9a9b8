#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/Log.h"
#include "xml/FrameXMLData.h"
#include "xml/LeftoverSaves.h"
#include "xml/XMLDataPugi.h"

namespace fs = std::filesystem;

namespace
{
class StoreFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "storefilesXXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        m_dir = templ;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }

    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void Write(const fs::path& p, const std::string& text)
    {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

// A settings document as the model writes it.
void Fill(FrameXMLData& doc)
{
    ASSERT_EQ(doc.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
    ASSERT_EQ(doc.SetXMLType(XML_SETTING), eERR_OK);
    ASSERT_EQ(doc.CreateAndSelectSection(eRectTag, 1, true), eERR_OK);
    ASSERT_EQ(doc.AddINT32(eHPos, -100, true), eERR_OK);
    ASSERT_EQ(doc.AddString(eNameTag, "a<b & \"c\"", true), eERR_OK);
    ASSERT_EQ(doc.UnSelectSection(eRectTag, 1), eERR_OK);
}

const char kSaved[] = "<?xml version=\"1.0\"?>\n"
                      "<Frame Num=\"0\">\n"
                      "<CmdType>2</CmdType>\n"
                      "<Rect Num=\"1\">\n"
                      "<HPos>-100</HPos>\n"
                      "<Name>a&lt;b &amp; \"c\"</Name>\n"
                      "</Rect>\n"
                      "</Frame>\n";
} // namespace

TEST_F(StoreFiles, SaveThenLoadRoundTrips)
{
    eSysErrors e = eERR_FAILED;
    FrameXMLData doc(nullptr, &e);
    Fill(doc);
    const fs::path file = m_dir / "settings.xml";
    Write(file, "old content that is longer than nothing");

    ASSERT_EQ(doc.SaveFile(file.c_str()), eERR_OK);
    EXPECT_EQ(Read(file), kSaved);
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.xml"});

    // The system reads stored files by building a document from the name.
    FrameXMLData back(file.string(), &e);
    ASSERT_EQ(e, eERR_OK);
    std::string original, reread;
    doc.GetXMLString(original, true, false);
    back.GetXMLString(reread, true, false);
    EXPECT_EQ(reread, original);
    ASSERT_EQ(back.SelectSection(eFrameSettings, 0), eERR_OK);
    ASSERT_EQ(back.SelectSection(eRectTag, 1), eERR_OK);
    EXPECT_STREQ(back.GetString(eNameTag, &e), "a<b & \"c\"");

    // LoadFile replaces the content and puts the cursor at the root.
    FrameXMLData other("<Other Num=\"3\"/>", &e);
    ASSERT_EQ(other.SelectSection(eTestSection, 0), eERR_NOT_FOUND);
    ASSERT_EQ(other.LoadFile(file.c_str()), eERR_OK);
    std::string loaded;
    other.GetXMLString(loaded, false, false);
    EXPECT_EQ(loaded, original);
    EXPECT_EQ(other.SelectSection(eFrameSettings, 0), eERR_OK);

    // A file that begins with a byte-order mark is read as well.
    Write(m_dir / "bom.xml", "\xEF\xBB\xBF" + std::string(kSaved));
    FrameXMLData withBom((m_dir / "bom.xml").string(), &e);
    EXPECT_EQ(e, eERR_OK);
    std::string bomText;
    withBom.GetXMLString(bomText, true, false);
    EXPECT_EQ(bomText, original);
}

TEST_F(StoreFiles, FailedSaveKeepsTheOldFile)
{
    eSysErrors e = eERR_FAILED;
    FrameXMLData doc(nullptr, &e);
    Fill(doc);
    const fs::path file = m_dir / "settings.xml";
    const std::string old = "<?xml version=\"1.0\"?>\n<Frame Num=\"0\">\n</Frame>\n";

    struct Row
    {
        const char* what;
        std::function<std::string()> prepare; // returns the path to save to
        bool bRun;
    };
    const bool bRoot = ::geteuid() == 0;
    const std::vector<Row> rows = {
        {"directory missing", [&] { return (m_dir / "missing" / "settings.xml").string(); }, true},
        {"path is a directory",
         [&] {
             fs::create_directory(m_dir / "dir.xml");
             return (m_dir / "dir.xml").string();
         },
         true},
        {"directory not writable",
         [&] {
             fs::permissions(m_dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
             return file.string();
         },
         !bRoot},
        {"directory cannot be opened to sync the rename",
         [&] {
             fs::permissions(m_dir, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                             fs::perm_options::remove);
             return file.string();
         },
         !bRoot},
        {"write cut short",
         [&] {
             // The file-size limit fails the write after some bytes, also
             // for root.
             std::signal(SIGXFSZ, SIG_IGN);
             struct rlimit lim = {16, RLIM_INFINITY};
             ::getrlimit(RLIMIT_FSIZE, &lim);
             lim.rlim_cur = 16;
             ::setrlimit(RLIMIT_FSIZE, &lim);
             return file.string();
         },
         true},
    };
    for (const Row& r : rows)
    {
        if (!r.bRun)
            continue;
        Write(file, old);
        struct rlimit saved;
        ::getrlimit(RLIMIT_FSIZE, &saved);
        const std::string target = r.prepare();
        const eSysErrors result = doc.SaveFile(target.c_str());
        ::setrlimit(RLIMIT_FSIZE, &saved);
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);

        EXPECT_EQ(result, eERR_FAILED) << r.what;
        EXPECT_EQ(Read(file), old) << r.what;
        for (const std::string& name : Entries())
            EXPECT_TRUE(name == "settings.xml" || name == "dir.xml") << r.what << ": left " << name;
    }
    std::signal(SIGXFSZ, SIG_DFL);

    // After the failures a save works and replaces the old content.
    EXPECT_EQ(doc.SaveFile(file.c_str()), eERR_OK);
    EXPECT_EQ(Read(file), kSaved);
}

TEST_F(StoreFiles, SaveThroughALinkReplacesTheFileBehindIt)
{
    eSysErrors e = eERR_FAILED;
    FrameXMLData doc(nullptr, &e);
    Fill(doc);
    Write(m_dir / "real.xml", "old");
    fs::create_symlink("real.xml", m_dir / "link.xml");
    ASSERT_EQ(doc.SaveFile((m_dir / "link.xml").c_str()), eERR_OK);
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.xml"));
    EXPECT_EQ(Read(m_dir / "real.xml"), kSaved);
}

TEST_F(StoreFiles, LoadFailures)
{
    Write(m_dir / "broken.xml", "<Frame Num=\"0\"><Rect>");
    struct Row
    {
        const char* name;
    };
    const Row rows[] = {{"absent.xml"}, {"broken.xml"}, {"."}};
    for (const Row& r : rows)
    {
        const std::string path = (m_dir / r.name).string();
        eSysErrors e = eERR_OK;
        {
            LogCapture log;
            FrameXMLData fromFile(path, &e);
            EXPECT_EQ(e, eERR_CLASS_INSTANTIATE_FAILED) << r.name;
            EXPECT_EQ(log.Texts(LogChannel::Error),
                      std::vector<std::string>{"XMLDataPugi(char*): Creating new XMLDataPugi class.\r\n"})
                << r.name;
            std::string text;
            fromFile.GetXMLString(text, true, false);
            EXPECT_EQ(text, "") << r.name;
        }

        // A failed load reports and leaves the document as it was.
        FrameXMLData doc(nullptr, &e);
        Fill(doc);
        std::string before, after;
        doc.GetXMLString(before, true, false);
        LogCapture log;
        EXPECT_EQ(doc.LoadFile(path.c_str()), eERR_FAILED) << r.name;
        EXPECT_EQ(log.All(), "") << r.name;
        doc.GetXMLString(after, true, false);
        EXPECT_EQ(after, before) << r.name;
        EXPECT_EQ(doc.SelectSection(eRectTag, 1), eERR_OK) << r.name; // cursor still on Frame
    }
}

namespace
{
// What a save left behind when its process ended, or the machine lost its
// power, is removed whatever process has its number now: after a restart
// the numbers come again, this process's own among them. A save still
// writing holds its file locked and keeps it; files saved together keep
// theirs for their owner, who completes a cut-off save with them, unless
// it asks for them; every other name stays.
TEST_F(StoreFiles, LeftoverTemporariesThatNoSaveHoldsAreRemovedWhateverTheirProcessNumber)
{
    const std::string me = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const std::vector<std::string> others = {"SysVar.txt",          "SysVar.txt.tmp" + me, "SysVar.txt.tmp" + me + ".",
                                             "SysVar.txt.tmp" + me + ".x", "notes.tmp.txt", ".tmp" + me + ".1",
                                             "SysVar.txt.tmpset.1"};
    const std::vector<std::string> alone = {"SysVar.txt.tmp" + me + ".3", "SysVar.txt.tmp1.0",
                                            "SysVar.txt.tmp" + parent + ".7", "MEMCtrl5.txt.tmp" + me + ".17"};
    const std::vector<std::string> together = {"SysVar.txt.tmpset" + me + ".4", "MEMFrame5.txt.tmpset1.2"};
    const std::string busy = "SysVar.txt.tmp" + me + ".5";
    for (const auto* pNames : {&others, &alone, &together})
        for (const std::string& name : *pNames)
            Write(m_dir / name, "x");
    Write(m_dir / busy, "x");
    fs::create_directory(m_dir / ("Folder.tmp" + me + ".2"));
    // The save writing `busy` holds it as every save holds its file.
    const int fdBusy = ::open((m_dir / busy).c_str(), O_RDONLY);
    ASSERT_GE(fdBusy, 0);
    ASSERT_EQ(::flock(fdBusy, LOCK_EX), 0);
    auto othersAnd = [&](std::vector<std::string> names) {
        names.insert(names.end(), others.begin(), others.end());
        names.push_back("Folder.tmp" + me + ".2");
        std::sort(names.begin(), names.end());
        return names;
    };

    {
        // Those of one file, as a load that completes a save cut off looks
        // for them; held, no sweep takes them.
        std::vector<LeftoverSave> held = LeftoverSavesOf((m_dir / "SysVar.txt").string());
        std::vector<std::string> names;
        for (const LeftoverSave& left : held)
            names.push_back(fs::path(left.Path()).filename().string());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = {"SysVar.txt.tmp" + parent + ".7", "SysVar.txt.tmp" + me + ".3",
                                             "SysVar.txt.tmp1.0", "SysVar.txt.tmpset" + me + ".4"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
        EXPECT_FALSE(LeftoverSave::Take((m_dir / busy).string()).has_value());
        std::string text;
        ASSERT_FALSE(held.empty());
        EXPECT_TRUE(held[0].Read(&text));
        EXPECT_EQ(text, "x");
        // Only the other file's two.
        EXPECT_EQ(RemoveLeftoverTemporaries(m_dir.string(), true), 2);
    }
    const std::vector<std::string> stillTogether = {"SysVar.txt.tmpset" + me + ".4"};
    EXPECT_EQ(Entries(), othersAnd({busy, "SysVar.txt.tmp" + parent + ".7", "SysVar.txt.tmp" + me + ".3",
                                    "SysVar.txt.tmp1.0", stillTogether[0]}));
    EXPECT_EQ(RemoveLeftoverTemporaries(m_dir.string()), 3);
    EXPECT_EQ(Entries(), othersAnd({busy, stillTogether[0]}));
    EXPECT_EQ(RemoveLeftoverTemporaries(m_dir.string(), true), 1);
    EXPECT_EQ(Entries(), othersAnd({busy}));
    ::close(fdBusy);
    EXPECT_EQ(RemoveLeftoverTemporaries(m_dir.string()), 1) << "its save has ended";
    EXPECT_EQ(Entries(), othersAnd({}));
    EXPECT_EQ(RemoveLeftoverTemporaries((m_dir / "missing").string()), 0);
}

// A left-behind file put in its target's place: the target's content is
// the file's, the file is gone; a file gone meanwhile is not taken.
TEST_F(StoreFiles, ALeftoverSaveCompletesItsTarget)
{
    const std::string me = std::to_string(::getpid());
    Write(m_dir / "MEMFrame3.txt", "old");
    Write(m_dir / ("MEMFrame3.txt.tmpset" + me + ".9"), "new");
    std::vector<LeftoverSave> held = LeftoverSavesOf((m_dir / "MEMFrame3.txt").string());
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(held[0].CompleteAs((m_dir / "MEMFrame3.txt").string()));
    EXPECT_EQ(Read(m_dir / "MEMFrame3.txt"), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"MEMFrame3.txt"});
    EXPECT_FALSE(LeftoverSave::Take((m_dir / ("MEMFrame3.txt.tmpset" + me + ".9")).string()).has_value());
}
} // namespace
