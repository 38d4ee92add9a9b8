/*
 * Tests saving a FrameXMLData settings tree to disk and loading it back. Fill builds the tree,
 * SaveFile must write exactly kSaved, and the text is read back either through the constructor
 * that takes a path or through LoadFile, then compared via GetXMLString. The failure cases check
 * three things: a failed save returns eERR_FAILED, keeps the old file's bytes and leaves no stray
 * directory entry; a failed load either sets the constructor's error code or returns eERR_FAILED
 * with the document untouched. The directory m_dir and the helpers Write, Read and Entries come
 * from FilesFolderTest.
 */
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
#include "xml/FilesFolderTest.h"
#include "xml/XMLDataPugi.h"

namespace fs = std::filesystem;

namespace
{
// StoreFiles adds nothing to FilesFolderTest; it only gives these tests their own fixture name.
class StoreFiles : public FilesFolderTest
{
};

// A settings document as the model writes it.
void Fill(FrameXMLData& doc)
{
    // The Frame is created and selected first so the type and the Rect land inside it. The Rect is
    // unselected at the end, which leaves the cursor on the Frame, where the later SelectSection
    // calls expect it.
    ASSERT_EQ(doc.CreateAndSelectSection(eFrameSettings, 0, true), eERR_OK);
    ASSERT_EQ(doc.SetXMLType(XML_SETTING), eERR_OK);
    ASSERT_EQ(doc.CreateAndSelectSection(eRectTag, 1, true), eERR_OK);
    ASSERT_EQ(doc.AddINT32(eHPos, -100, true), eERR_OK);
    // The name holds <, & and quotes; kSaved shows that < and & are escaped in element text while
    // the quotes are written as they are.
    ASSERT_EQ(doc.AddString(eNameTag, "a<b & \"c\"", true), eERR_OK);
    ASSERT_EQ(doc.UnSelectSection(eRectTag, 1), eERR_OK);
}

// These are the exact bytes SaveFile must produce for Fill's tree; SetXMLType(XML_SETTING) shows
// up as CmdType 2.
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
    // The old content is longer than nothing, so a save that left a tail of it behind would fail
    // the Read comparison.
    Write(file, "old content that is longer than nothing");

    ASSERT_EQ(doc.SaveFile(file.c_str()), eERR_OK);
    EXPECT_EQ(Read(file), kSaved);
    // A single entry means the save leaves no temporary or backup file next to the target.
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.xml"});

    // The system reads stored files by building a document from the name.
    FrameXMLData back(file.string(), &e);
    ASSERT_EQ(e, eERR_OK);
    std::string original, reread;
    // Both trees are printed the same way, so the comparison checks content rather than any
    // formatting choice.
    doc.GetXMLString(original, true, false);
    back.GetXMLString(reread, true, false);
    EXPECT_EQ(reread, original);
    ASSERT_EQ(back.SelectSection(eFrameSettings, 0), eERR_OK);
    ASSERT_EQ(back.SelectSection(eRectTag, 1), eERR_OK);
    EXPECT_STREQ(back.GetString(eNameTag, &e), "a<b & \"c\"");

    // LoadFile replaces the content and puts the cursor at the root.
    FrameXMLData other("<Other Num=\"3\"/>", &e);
    // The select fails before the load, which shows that other starts with different content.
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

    // prepare arranges one failure and returns the path to save to. bRun skips the permission rows
    // when running as root, because root ignores those bits and the save would succeed.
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
             // With no write bits on m_dir, no file can be created or renamed inside it.
             fs::permissions(m_dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
             return file.string();
         },
         !bRoot},
        {"directory cannot be opened to sync the rename",
         [&] {
             // Write and search bits stay, but without read bits the directory itself cannot be
             // opened, so only the final directory sync can fail.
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
             // getrlimit fills lim, keeping the hard limit; then the soft limit is set to 16
             // bytes. kSaved is longer than 16 bytes, so the write stops partway. SIGXFSZ is
             // ignored so the write returns an error instead of killing the test.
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
        // The old content is written fresh for each row, which the 16-byte limit would block if it
        // were still set.
        Write(file, old);
        // The limit is saved before prepare and restored right after the save; old is about 48
        // bytes, so Read and the next row's Write need the limit lifted.
        struct rlimit saved;
        ::getrlimit(RLIMIT_FSIZE, &saved);
        const std::string target = r.prepare();
        const eSysErrors result = doc.SaveFile(target.c_str());
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // This puts back the owner bits that the permission rows removed, so the checks and the
        // next row can use m_dir; the other rows are unaffected.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);

        EXPECT_EQ(result, eERR_FAILED) << r.what;
        EXPECT_EQ(Read(file), old) << r.what;
        // dir.xml is allowed because the second row creates it and it is never removed.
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
    // The link target is relative, so it resolves against m_dir, the directory holding the link.
    fs::create_symlink("real.xml", m_dir / "link.xml");
    ASSERT_EQ(doc.SaveFile((m_dir / "link.xml").c_str()), eERR_OK);
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.xml"));
    EXPECT_EQ(Read(m_dir / "real.xml"), kSaved);
}

TEST_F(StoreFiles, LoadFailures)
{
    // The file stops inside an open Rect, so parsing it fails.
    Write(m_dir / "broken.xml", "<Frame Num=\"0\"><Rect>");
    struct Row
    {
        const char* name;
    };
    // The three rows are a file that does not exist, malformed XML, and "." (m_dir itself, a
    // directory).
    const Row rows[] = {{"absent.xml"}, {"broken.xml"}, {"."}};
    for (const Row& r : rows)
    {
        const std::string path = (m_dir / r.name).string();
        eSysErrors e = eERR_OK;
        {
            // The capture is scoped to this block, so it sees only what the failing constructor
            // logs: exactly one error line. The document it leaves prints as empty text.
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
        // Unlike the constructor, a failed LoadFile logs nothing at all.
        LogCapture log;
        EXPECT_EQ(doc.LoadFile(path.c_str()), eERR_FAILED) << r.name;
        EXPECT_EQ(log.All(), "") << r.name;
        doc.GetXMLString(after, true, false);
        EXPECT_EQ(after, before) << r.name;
        // Rect 1 can only be selected from the Frame, so success here shows the cursor did not
        // move.
        EXPECT_EQ(doc.SelectSection(eRectTag, 1), eERR_OK) << r.name; // cursor still on Frame
    }
}
