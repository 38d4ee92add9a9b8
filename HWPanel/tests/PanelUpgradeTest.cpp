// The boards' firmware: code and FPGA states against the files, one board's
// load, the entry for callers, the FPGA load, the code state for the menu,
// the progress display and the LCD board's environment after its load.
#include <gtest/gtest.h>

#include <optional>

#include "UpgradeTestSupport.h"

namespace
{
using namespace upgrade_test;
using namespace std::chrono_literals;

// Searches the whole captured text, so a prefix such as "ExternalFPGALoadCall: open" matches
// longer lines too; checking the full line with its trailing newline pins it down.
bool Logged(const LogCapture& log, const std::string& text) { return log.All().find(text) != std::string::npos; }

// All cases run in turn on the same two plugged boards, so each case rebuilds the files and the
// board's checksum and silence itself; a case that skipped this would inherit the previous case's
// state.
TEST_F(UpgradeFixture, CodeStatesCompareTheBoardsChecksumWithItsFile)
{
    MakeUpgradable();
    auto keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD);
    auto lcd = Plug(8, BOARD_TYPE_LCD);
    struct Case
    {
        const char* name;
        eBoardType eType;
        int sumOffset;   // the board's checksum against its file's
        bool files;      // tarqa.bin and tarqaLCD.bin present
        bool silent;     // the board does not answer
        // When false the query is given -1 instead of the board's id.
        bool registered;
        eHWCodeState expected;
    };
    const Case cases[] = {
        {"match", BOARD_TYPE_SM_KEYBOARD, 0, true, false, true, eHW_CODE_MATCH},
        {"mismatch", BOARD_TYPE_SM_KEYBOARD, 1, true, false, true, eHW_CODE_MISMATCH},
        {"file missing", BOARD_TYPE_SM_KEYBOARD, 0, false, false, true, eHW_CODE_FILE_ERROR},
        {"board silent", BOARD_TYPE_SM_KEYBOARD, 0, true, true, true, eHW_CODE_BOARD_NOT_FOUND},
        {"unregistered", BOARD_TYPE_SM_KEYBOARD, 0, true, false, false, eHW_CODE_BOARD_NOT_FOUND},
        // The LCD board's file is its own, patched with its own kind.
        {"LCD board, its own file", BOARD_TYPE_LCD, 0, true, false, true, eHW_CODE_MATCH},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both files go before every case, so "file missing" sees neither and the others see only
        // what WriteFirmware writes.
        std::filesystem::remove(PathOf("tarqa.bin"));
        std::filesystem::remove(PathOf("tarqaLCD.bin"));
        if (c.files)
            WriteFirmware();
        auto& board = c.eType == BOARD_TYPE_LCD ? lcd : keyboard;
        // The board's checksum is the file's plus the offset: 0 gives an equal sum and
        // eHW_CODE_MATCH, 1 gives a sum one above and eHW_CODE_MISMATCH.
        board->SetChecksum(FileSum(c.eType) + c.sumOffset);
        board->SetSilent(c.silent);
        // The id is read at the index the test pairs with each kind: 1 for the LCD board, 0 for
        // the keyboard.
        const int id = panel->GetHW_ZRM_Ptr()->BoardIDs()[c.eType == BOARD_TYPE_LCD ? 1 : 0];
        EXPECT_EQ(panel->NeedToLoadCode(c.registered ? id : -1, c.eType), c.expected);
        // Silence is lifted again so the next case's board answers.
        board->SetSilent(false);
    }
}

// Each case plugs its own keyboard at address 7 and unplugs it at the end, so the fabrication
// value and date stamp of one case never reach the next.
TEST_F(UpgradeFixture, FPGAStateComparesDateStampsUnlessTheKeyboardIsOfFabricationZero)
{
    MakeUpgradable();
    struct Case
    {
        const char* name;
        UINT32 asmFab;
        UINT32 boardStamp;
        std::optional<std::vector<UINT8>> file;
        bool keyboard;
        eHWCodeState expected;
        bool fileOpened; // the "open" complaint shows the file was looked for
    };
    // In the 10-byte case the file's stamp 0x20250301 is cut short, so only 0x2025 survives and it
    // compares equal to the board's 0x20250000.
    const Case cases[] = {
        {"same stamp", 0x21, 0x20250301, FpgaFile(0x20250301), true, eHW_CODE_MATCH, true},
        {"other stamp", 0x21, 0x20240101, FpgaFile(0x20250301), true, eHW_CODE_MISMATCH, true},
        {"file missing", 0x21, 0x20240101, std::nullopt, true, eHW_CODE_FILE_ERROR, true},
        {"FAB 0 never reads the file", 0x20, 0x20240101, std::nullopt, true, eHW_CODE_MATCH, false},
        {"file of 10 bytes: the stamp's last bytes are 0", 0x21, 0x20250000, FpgaFile(0x20250301, 10), true,
         eHW_CODE_MATCH, true},
        {"no keyboard", 0x21, 0, FpgaFile(0), false, eHW_CODE_BOARD_NOT_FOUND, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file is removed before every case, so it exists only where the case supplies one.
        std::filesystem::remove(PathOf(kFPGAFilename));
        if (c.file)
            WriteStoreFile(kFPGAFilename, *c.file);
        std::shared_ptr<EmulatedBoard> keyboard;
        if (c.keyboard)
        {
            keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD, c.asmFab);
            keyboard->SetFpgaDateStamp(c.boardStamp);
        }
        // A new capture for each case, so the checks below see only this case's lines.
        LogCapture log;
        EXPECT_EQ(panel->NeedToLoadFPGA(), c.expected);
        // The open complaint appears exactly in the file-error case: a FAB 0 keyboard and a
        // missing keyboard never look for the file.
        EXPECT_EQ(Logged(log, "ExternalFPGALoadCall: open"), c.expected == eHW_CODE_FILE_ERROR);
        if (c.expected == eHW_CODE_FILE_ERROR)
        {
            EXPECT_TRUE(Logged(log, std::string("ExternalFPGALoadCall: open ") + kFPGAFilename + "\n"))
                << "the file's name, not its path";
        }
        // The date comparison is logged only when the file was opened and read; in the file-error
        // case it was looked for but never compared.
        EXPECT_EQ(Logged(log, "Compare FPGA time"), c.fileOpened && c.expected != eHW_CODE_FILE_ERROR);
        if (c.keyboard)
            Unplug(7);
    }
}

// The keyboard is re-registered before every case, because a load unregisters it and the next case
// needs the id back.
TEST_F(UpgradeFixture, ABoardIsLoadedWhenForcedDifferentOrSilentAndIsUnregisteredMeanwhile)
{
    MakeUpgradable();
    auto keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD);
    const int id = panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    struct Case
    {
        const char* name;
        bool force;
        int sumOffset;
        bool silent;
        bool file;
        bool loaded;
    };
    const Case cases[] = {
        {"match", false, 0, false, true, false},
        {"match, forced", true, 0, false, true, true},
        {"mismatch", false, 1, false, true, true},
        {"board silent", false, 0, true, true, true},
        {"file missing", false, 1, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(PathOf("tarqa.bin"));
        if (c.file)
            WriteFirmware();
        // Clears what the lines hold, so Holds below reflects only this case's load.
        EraseLines();
        panel->SetClassBoardID(BOARD_TYPE_SM_KEYBOARD, id);
        keyboard->SetChecksum(FileSum(BOARD_TYPE_SM_KEYBOARD) + c.sumOffset);
        keyboard->SetSilent(c.silent);
        // What the manager shows while the line is busy.
        std::optional<std::pair<bool, int>> during;
        // Runs at each sleep of the serial clock: it settles the keyboard line and keeps only the
        // first state seen mid-load, which must be the upgrade flag raised and the board
        // unregistered.
        serialClock.onSleep = [&] {
            keyboardLine.Settle();
            if (!during)
                during = {panel->GetSingleCodeUpgradeInProgressFlag(), panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD)};
        };
        // The call returns eERR_OK in every case, even when a missing file means nothing is
        // loaded.
        EXPECT_EQ(panel->UpgradeCode(id, BOARD_TYPE_SM_KEYBOARD, c.force), eERR_OK);
        keyboard->SetSilent(false);
        // Holds is true only when the firmware reached the keyboard's line, which is true only for
        // the forced, mismatch and silent cases.
        EXPECT_EQ(Holds(keyboardLine, BOARD_TYPE_SM_KEYBOARD), c.loaded);
        EXPECT_FALSE(panel->GetSingleCodeUpgradeInProgressFlag());
        // A loaded board waits for the list to announce it again.
        EXPECT_EQ(panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD), c.loaded ? -1 : id);
        if (c.loaded)
        {
            ASSERT_TRUE(during.has_value());
            EXPECT_EQ(*during, std::make_pair(true, -1));
        }
        // The title names the kind in every case, including those that load nothing.
        EXPECT_EQ(panel->GetUpgradeTitleText(), "Control Panel software upgrade: Keyboard");
    }
}

// The cases share state in table order: the keyboard plugged in the fifth case is the one whose
// load fails in the sixth.
TEST_F(UpgradeFixture, LoadsAndTheirLoadInformation)
{
    MakeUpgradable();
    WriteFirmware();
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        eHWBoardType eType;
        tag_eSysErrors result;
        eHWLoadInfo info;
        int keyboardWaits;
    };
    // Declared outside the table so the fifth case's arrange can plug the board and the sixth can
    // reach it.
    std::shared_ptr<EmulatedBoard> keyboard;
    const Case cases[] = {
        {"large keyboard", [] {}, eHW_BOARD_TYPE_LG_KEYBOARD, eERR_OUT_OF_RANGE, eHW_BOARD_LOAD_UNKNOWN, 0},
        {"no such kind", [] {}, eHWBoardType(9), eERR_OUT_OF_RANGE, eHW_BOARD_LOAD_UNKNOWN, 0},
        {"large panel fitted", [this] { bigPanel = true; }, eHW_BOARD_TYPE_SM_KEYBOARD, eERR_OUT_OF_RANGE,
         eHW_BOARD_TYPE_FAIL, 0},
        {"custom board without a keyboard", [this] { Plug(6, BOARD_TYPE_SM_CUSTOM); }, eHW_BOARD_TYPE_SM_CUSTOM,
         eERR_TIMEOUT, eHW_BOARD_TYPE_FAIL, 3},
        {"keyboard up to date, file missing",
         [&] {
             std::filesystem::remove(PathOf("tarqa.bin"));
             keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD);
         },
         eHW_BOARD_TYPE_SM_KEYBOARD, eERR_OK, eHW_BOARD_TYPE_GOOD, 0},
        {"keyboard's load fails",
         [&] {
             // The previous case removed the file, so it is written again; checksum 1 makes the
             // board differ from it, and the refused port makes the load fail.
             WriteFirmware();
             keyboard->SetChecksum(1);
             ports.Refuse(keyboardLine.DevicePath());
         },
         eHW_BOARD_TYPE_SM_KEYBOARD, eERR_INVALID_RESPONSE, eHW_BOARD_TYPE_FAIL, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset each case, so only the "large panel fitted" case sees a large panel.
        bigPanel = false;
        // Cleared each case, so the count of one-second waits belongs to this call alone; the
        // custom board with no keyboard waits three times before timing out.
        upgradeClock.Clear();
        c.arrange();
        // Starts as unknown, so the first two cases show the call leaves it untouched.
        eHWLoadInfo info = eHW_BOARD_LOAD_UNKNOWN;
        EXPECT_EQ(panel->ExternalLoadCall(c.eType, false, &info), c.result);
        EXPECT_EQ(info, c.info);
        EXPECT_EQ(upgradeClock.CountOf(1s), c.keyboardWaits);
    }
}

// The first load fails because the board refuses flash packets; the retry loads the file once the
// refusal is lifted.
TEST_F(UpgradeFixture, AFailedFPGALoadLeavesTheKeyboardRegisteredSoThatARetryLoadsIt)
{
    MakeUpgradable();
    WriteStoreFile(kFPGAFilename, FpgaFile(0x20250301));
    auto keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD, 0x21);
    // An older stamp than the file's 0x20250301, so a load is needed.
    keyboard->SetFpgaDateStamp(0x20240101);
    const int id = panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD);
    keyboard->RefuseFlashPackets(100000);

    // Starts as good, so a fail afterwards shows the call wrote it.
    eHWLoadInfo info = eHW_BOARD_TYPE_GOOD;
    LogCapture log;
    EXPECT_EQ(panel->ExternalFPGALoadCall(false, &info), eERR_INVALID_RESPONSE);
    EXPECT_EQ(info, eHW_BOARD_TYPE_FAIL);
    EXPECT_TRUE(Logged(log, "FPGA Upgrade failed"));
    // The keyboard is still attached: still registered, its lamps still lit.
    EXPECT_EQ(panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD), id);
    tagRGBA white;
    white.ucRed = white.ucGreen = white.ucBlue = white.ucAlpha = 255;
    // A lamp command still succeeds, showing the keyboard stayed attached through the failed load.
    EXPECT_EQ(panel->SetButtonColors(0, AUX_IN_BTN, 0, white, 0), eERR_OK);

    // The retry reaches the keyboard and loads the file.
    keyboard->RefuseFlashPackets(0);
    EXPECT_EQ(panel->ExternalFPGALoadCall(false, &info), eERR_OK);
    EXPECT_EQ(info, eHW_BOARD_TYPE_GOOD);
    const std::vector<UINT8> file = FpgaFile(0x20250301);
    const std::vector<UINT8> flash = keyboard->FlashImage();
    // Only the first file.size() bytes of the flash image are compared; the image may be longer.
    EXPECT_EQ(std::vector<UINT8>(flash.begin(), flash.begin() + long(file.size())), file);
    EXPECT_EQ(panel->GetClassBoardID(BOARD_TYPE_SM_KEYBOARD), id);

    // Without a keyboard there is nothing to load; FAB 0 loads nothing.
    Unplug(7);
    // With the keyboard unplugged even a forced load returns eERR_FAILED and reports fail.
    EXPECT_EQ(panel->ExternalFPGALoadCall(true, &info), eERR_FAILED);
    EXPECT_EQ(info, eHW_BOARD_TYPE_FAIL);
    // A new keyboard at another address with fabrication value 0x20; the log is cleared so the
    // check below sees only this call, which loads nothing and logs no upgrade line.
    keyboard = Plug(9, BOARD_TYPE_SM_KEYBOARD, 0x20);
    log.Clear();
    EXPECT_EQ(panel->ExternalFPGALoadCall(true, &info), eERR_OK);
    EXPECT_EQ(info, eHW_BOARD_TYPE_GOOD);
    EXPECT_FALSE(Logged(log, "FPGA Upgrade"));
}

// The digit before the first bar names the board in the sent values: 1 for the keyboard, 3 for the
// custom board.
TEST_F(UpgradeFixture, CodeStateReachesTheMenu)
{
    MakeUpgradable();
    auto keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD, 0x21);
    auto custom = Plug(6, BOARD_TYPE_SM_CUSTOM);
    WriteStoreFile(kFPGAFilename, FpgaFile(0x20250301));
    struct Case
    {
        const char* name;
        eHWBoardType eType;
        int sumOffset;
        UINT32 boardStamp;
        bool file;
        bool registered;
        std::vector<std::string> sent;
    };
    // The keyboard's match value is 0 when its code matches but its FPGA stamp differs; with its
    // file missing only the OK value is sent; an unregistered board sends OK 0 alone; a large
    // keyboard sends nothing.
    const Case cases[] = {
        {"keyboard matches", eHW_BOARD_TYPE_SM_KEYBOARD, 0, 0x20250301, true, true,
         {"1|PNL_OkProperty|1", "1|PNL_CodeMatchProperty|1"}},
        {"keyboard code matches, FPGA differs", eHW_BOARD_TYPE_SM_KEYBOARD, 0, 0x20240101, true, true,
         {"1|PNL_OkProperty|1", "1|PNL_CodeMatchProperty|0"}},
        {"keyboard, file missing, FPGA matches", eHW_BOARD_TYPE_SM_KEYBOARD, 0, 0x20250301, false, true,
         {"1|PNL_OkProperty|1"}},
        {"custom board differs", eHW_BOARD_TYPE_SM_CUSTOM, 1, 0, true, true,
         {"3|PNL_OkProperty|1", "3|PNL_CodeMatchProperty|0"}},
        {"custom board matches", eHW_BOARD_TYPE_SM_CUSTOM, 0, 0, true, true,
         {"3|PNL_OkProperty|1", "3|PNL_CodeMatchProperty|1"}},
        {"custom board unregistered", eHW_BOARD_TYPE_SM_CUSTOM, 0, 0, true, false, {"3|PNL_OkProperty|0"}},
        {"large keyboard", eHW_BOARD_TYPE_LG_KEYBOARD, 0, 0, true, true, {}},
    };
    // Read before the loop, because the unregistered case sets the id to -1 and later cases must
    // restore it.
    const int customId = panel->GetClassBoardID(BOARD_TYPE_SM_CUSTOM);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(PathOf("tarqa.bin"));
        if (c.file)
            WriteFirmware();
        keyboard->SetChecksum(FileSum(BOARD_TYPE_SM_KEYBOARD) + c.sumOffset);
        keyboard->SetFpgaDateStamp(c.boardStamp);
        // The same offset applies to both boards, so one case makes them match or differ together.
        custom->SetChecksum(FileSum(BOARD_TYPE_SM_CUSTOM) + c.sumOffset);
        panel->SetClassBoardID(BOARD_TYPE_SM_CUSTOM, c.registered ? customId : -1);
        menu.Clear();
        panel->UpdateGUIPanelCodeState(c.eType);
        EXPECT_EQ(menu.Values(), c.sent);
    }
    // Without a menu nothing is asked or sent.
    SetFrameValueSink(nullptr);
    LogCapture log;
    panel->UpdateGUIPanelCodeState(eHW_BOARD_TYPE_SM_KEYBOARD);
    EXPECT_FALSE(Logged(log, "Checksum match"));
}

// One dot for every full five percent: 35 gives seven dots, 10 gives two, 4 gives none; 100 clears
// the message with an empty text and title.
TEST_F(UpgradeFixture, ProgressShowsADotForEveryFivePercent)
{
    MakeUpgradable();
    const std::string plain = "Upgrading Panel software. This may take several minutes.\nPlease wait";
    const std::string lcd = "Upgrading Panel software. This may take several minutes.\n"
                            "DO NOT unplug the LCD Panel USB/power connection\nPlease wait";
    const std::string title = "Control Panel software upgrade";
    struct Case
    {
        const char* name;
        const char* titleSuffix;
        int progress;
        bool global;
        std::vector<Shown> shown;
    };
    const Case cases[] = {
        {"35 %", ": Keyboard", 35, false, {{plain + ".......", title + ": Keyboard", MessageSeverity::InformationNC}}},
        {"4 %", ": Keyboard", 4, false, {{plain, title + ": Keyboard", MessageSeverity::InformationNC}}},
        {"10 % of the LCD board", ": LCD", 10, false, {{lcd + "..", title + ": LCD", MessageSeverity::InformationNC}}},
        {"100 % ends the message", ": Keyboard", 100, false, {{"", "", MessageSeverity::InformationNC}}},
        // A global upgrade shows its own message.
        {"35 % of a global upgrade", ": Keyboard", 35, true, {}},
        {"100 % of a global upgrade", ": Keyboard", 100, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The title is the one a load of that kind sets (without a file
        // nothing is loaded).
        const eBoardType eKind = std::string(c.titleSuffix) == ": LCD" ? BOARD_TYPE_LCD : BOARD_TYPE_SM_KEYBOARD;
        panel->UpgradeCode(-1, eKind, false);
        // Set after UpgradeCode and reset at the end of each case, so only the global cases see
        // the flag.
        panel->SetGlobalUpgradeFlagQuietly(c.global);
        ClearShown();
        panel->DisplayLoadProgress(c.progress);
        EXPECT_EQ(ShownMessages(), c.shown);
        panel->SetGlobalUpgradeFlagQuietly(false);
    }
    // Without a GUI nothing is shown.
    withGui = false;
    ClearShown();
    panel->DisplayLoadProgress(50);
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(UpgradeFixture, TheLCDBoardsEdidIsClearedAndItsEnvironmentSavedOnceItReturns)
{
    MakeUpgradable();
    WriteFirmware();
    auto lcd = Plug(8, BOARD_TYPE_LCD);
    // Checksum 1 makes the board differ from its file, so a load is attempted.
    lcd->SetChecksum(1);
    // The board comes back as a new device once its load is over.
    std::shared_ptr<EmulatedBoard> returned;
    // On the first sleep the board is unplugged and plugged again once, standing for the board
    // coming back after its load; later sleeps do nothing.
    upgradeClock.onSleep = [&] {
        if (returned)
            return;
        Unplug(8);
        returned = Plug(8, BOARD_TYPE_LCD);
    };
    LogCapture log;
    EXPECT_EQ(panel->UpgradeCode(panel->GetClassBoardID(BOARD_TYPE_LCD), BOARD_TYPE_LCD, false), eERR_OK);
    EXPECT_TRUE(Holds(lcdLine, BOARD_TYPE_LCD));
    ASSERT_TRUE(returned);
    // The returned board's EDID status is "0" and its environment is saved exactly once.
    EXPECT_EQ(returned->Environment(ENV_EDIDSTATUS), "0");
    EXPECT_EQ(returned->SystemRecords(PANEL_SAVE_ENVIRONMENT).size(), 1u);
    EXPECT_TRUE(Logged(log, "HWPanel:: Environment saved OK"));

    // A board that does not come back in time: the environment is not saved.
    upgradeClock.onSleep = nullptr;
    upgradeClock.Clear();
    returned->SetChecksum(2);
    log.Clear();
    EXPECT_EQ(panel->UpgradeCode(panel->GetClassBoardID(BOARD_TYPE_LCD), BOARD_TYPE_LCD, false),
              eERR_INVALID_RESPONSE);
    EXPECT_TRUE(Logged(log, "HWPanel::Can't save board environment"));
    EXPECT_EQ(upgradeClock.Total(), std::chrono::microseconds(20s));
}

TEST_F(UpgradeFixture, AllBoardsInTurnAndAFailedKeyboardSkipsTheBoardsBehindIt)
{
    MakeUpgradable();
    WriteFirmware();
    auto keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD);
    auto custom = Plug(6, BOARD_TYPE_SM_CUSTOM);
    auto transition = Plug(5, BOARD_TYPE_SM_TRANSITION);
    auto lcd = Plug(8, BOARD_TYPE_LCD);
    // The three small boards get checksum 1 so each would need a load, while the LCD board matches
    // its file.
    for (auto& board : {keyboard, custom, transition})
        board->SetChecksum(1);
    lcd->SetChecksum(FileSum(BOARD_TYPE_LCD));
    // The refused keyboard line makes its load fail, and the log shows the custom and transition
    // boards were never tried after it.
    ports.Refuse(keyboardLine.DevicePath());
    // Cleared so the serial-port records checked below come only from this run.
    keyboard->ClearRecords();
    LogCapture log;

    EXPECT_EQ(panel->LoadAllBinFiles(false), eERR_INVALID_RESPONSE);
    EXPECT_TRUE(Logged(log, "HWPanel LOADING KEYBOARD"));
    EXPECT_FALSE(Logged(log, "BOARD_TYPE_SM_TRANSITION"));
    EXPECT_FALSE(Logged(log, "BOARD_TYPE_SM_CUSTOM"));
    // The multiplexer was only ever set to the keyboard's own port.
    for (const auto& record : keyboard->SystemRecords(PANEL_SET_SERIAL_PORT))
        EXPECT_EQ(record.at(2), 3);
    // The LCD board, up to date, is checked and its environment saved.
    EXPECT_EQ(lcd->SystemRecords(PANEL_SAVE_ENVIRONMENT).size(), 1u);
    // The first message has the plain text and a title with no board suffix; the last one clears
    // the display.
    const std::vector<Shown> shown = ShownMessages();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), (Shown{"Upgrading Panel software. This may take several minutes.\nPlease wait",
                                    "Control Panel software upgrade", MessageSeverity::InformationNC}));
    EXPECT_EQ(shown.back(), (Shown{"", "", MessageSeverity::InformationNC}));
    EXPECT_EQ(panel->GetUpgradeTitleText(), "Control Panel software upgrade");
    EXPECT_TRUE(Logged(log, "GUI KEYBOARD BOARD CHECKSUM NOT FOUND:BOARD NOT RUNNING."));
}

TEST_F(UpgradeFixture, AGlobalUpgradeShowsOnlyItsOwnMessages)
{
    MakeUpgradable();
    WriteFirmware();
    WriteStoreFile(kFPGAFilename, FpgaFile(0x20240101));
    auto keyboard = Plug(7, BOARD_TYPE_SM_KEYBOARD);
    keyboard->SetChecksum(FileSum(BOARD_TYPE_SM_KEYBOARD));
    bool bGlobalDuringLoads = false;
    // The flag is read at every sleep, so the value kept is the one seen at the last sleep.
    upgradeClock.onSleep = [&] { bGlobalDuringLoads = panel->GetGlobalCodeUpgradeInProgressFlag(); };
    menu.Clear();

    panel->UpgradeAllARMCode(false);

    // The loads (the wait for the LCD board's return among them) ran inside it.
    EXPECT_TRUE(bGlobalDuringLoads);
    EXPECT_FALSE(panel->GetGlobalCodeUpgradeInProgressFlag());
    // Only the verifying message and its clearing are shown, none of the per-board progress.
    EXPECT_EQ(ShownMessages(),
              (std::vector<Shown>{{"Verifying Control Panel software.\nPlease wait", "Verify Control Panel software",
                                   MessageSeverity::InformationNC},
                                  {"", "", MessageSeverity::InformationNC}}));
    // The GUI is not told of this global upgrade.
    EXPECT_TRUE(menu.Values().empty());
}

TEST_F(UpgradeFixture, SmallQueriesOfTheRegisteredBoards)
{
    MakeUpgradable();
    // Preset to 7 so the check below shows the call zeroes it when no board is connected.
    unsigned short sum = 7;
    EXPECT_EQ(panel->GetHWBoardChecksum(eHW_BOARD_TYPE_SM_CUSTOM, &sum), eERR_BOARD_USB_NOT_CONNECTED);
    EXPECT_EQ(sum, 0);
    auto custom = Plug(6, BOARD_TYPE_SM_CUSTOM);
    custom->SetChecksum(0x1234);
    custom->SetFirmwareVersion("2.17");
    EXPECT_EQ(panel->GetHWBoardChecksum(eHW_BOARD_TYPE_SM_CUSTOM, &sum), eERR_OK);
    EXPECT_EQ(sum, 0x1234);
    char version[8] = {};
    EXPECT_EQ(panel->HWGetAppVersion(eHW_BOARD_TYPE_SM_CUSTOM, version, sizeof version), eERR_OK);
    EXPECT_STREQ(version, "2.17");
    custom->SetSilent(true);
    // A silent board makes both queries fail, and so does the LCD board, which is not plugged
    // here.
    EXPECT_EQ(panel->GetHWBoardChecksum(eHW_BOARD_TYPE_SM_CUSTOM, &sum), eERR_FAILED);
    EXPECT_EQ(panel->HWGetAppVersion(eHW_BOARD_TYPE_SM_CUSTOM, version, sizeof version), eERR_FAILED);
    EXPECT_EQ(panel->HWGetAppVersion(eHW_BOARD_TYPE_LCD, version, sizeof version), eERR_FAILED);
    // The global flag reaches the menu.
    menu.Clear();
    // Raising and lowering the flag sends "#1" then "#0" to the menu, in that order.
    panel->SetGlobalCodeUpgradeInProgressFlag(true);
    panel->SetGlobalCodeUpgradeInProgressFlag(false);
    EXPECT_EQ(menu.Values(), (std::vector<std::string>{"SYS_PanelIP|SYS_SoftwareUpdateProperty|#1",
                                                       "SYS_PanelIP|SYS_SoftwareUpdateProperty|#0"}));
}
} // namespace
