/*
 * Tests UserInterface over the MemoryDriver: which connection kinds get a socket driver from the
 * installed factory and with what arguments, how sends and reads pass through, how many reads
 * WaitForChar makes before giving up, and how the last command text is stored. FakeSleep swaps the
 * delay hook for a counter for one scope so waits cost no time.
 */
#include <gtest/gtest.h>

#include "cmd/MemoryConsole.h"
#include "cmd/UserInterface.h"
#include "platform/Log.h"
#include "platform/TimeDelay.h"

namespace
{
int g_delays = 0;
// Length of the most recent delay, to check WaitForChar sleeps the interval it is given.
UINT16 g_lastDelay = 0;
void CountDelay(UINT16 ms)
{
    ++g_delays;
    g_lastDelay = ms;
}

// Resets the count and installs CountDelay; the destructor restores the hook saved here, even when
// a test installs another one in between.
struct FakeSleep
{
    FakeSleep()
    {
        g_delays = 0;
        previous = SetTimeDelayHook(&CountDelay);
    }
    ~FakeSleep() { SetTimeDelayHook(previous); }
    TimeDelayHook previous;
};
} // namespace

TEST(UserInterface, OpeningEachKindOfConnection)
{
    UserInterface::SetSocketDriverFactory(&MemoryDriver::Make);
    struct Row
    {
        eUserInterfaceType type;
        eSysErrors status;
        bool driver;
        const char* error;
    };
    const Row rows[] = {
        {INTERFACE_UNKNOWN, eERR_OK, false, ""},
        {INTERFACE_ETHERNET_TCP_SERVER_1, eERR_OK, true, ""},
        {INTERFACE_ETHERNET_TCP_SERVER_2, eERR_OK, true, ""},
        {INTERFACE_ETHERNET_TCP_CLIENT, eERR_OK, true, ""},
        {INTERFACE_ETHERNET_UDP_SERVER, eERR_UI_OPEN_FAILED, false, "*** UserInterface 4 not impl yet ***\r\n"},
        {INTERFACE_ETHERNET_UDP_CLIENT, eERR_UI_OPEN_FAILED, false, "*** UserInterface 5 not impl yet ***\r\n"},
        {INTERFACE_SERIAL_DIAGNOSTIC, eERR_UI_OPEN_FAILED, false, "*** UserInterface 6 not impl yet ***\r\n"},
    };
    for (const Row& r : rows)
    {
        LogCapture cap;
        // Seeded with an unrelated code so each row shows the constructor wrote the status.
        eSysErrors status = eERR_CMD_LOCKED;
        UserInterface ui(r.type, 12, 0x7F000002, 1, nullptr, &status);
        SCOPED_TRACE(r.type);
        EXPECT_EQ(status, r.status);
        EXPECT_EQ(cap.All(), r.error);
        EXPECT_EQ(ui.GetUIType(), r.type);
        EXPECT_STREQ(ui.GetLastCommand(), "");
        auto* drv = dynamic_cast<MemoryDriver*>(ui.GetUIDriver());
        EXPECT_EQ(drv != nullptr, r.driver);
        if (drv)
        {
            EXPECT_EQ(drv->handle, 12u);
            EXPECT_EQ(drv->ip, 0x7F000002u);
            EXPECT_EQ(drv->asyncTx, 1u);
            // The driver gets the caller's handle, address and async flag, and a read buffer size
            // of 321000.
            EXPECT_EQ(drv->readBufferSize, 321000);
        }
        UINT32 ip = 0, port = 0, handle = 0;
        // Without a driver the socket queries fail with eERR_FAILED on a network kind and
        // eERR_NOT_APPLICABLE otherwise.
        eSysErrors expectSocket =
            r.driver ? eERR_OK : (ui.IsNetworkConnection() ? eERR_FAILED : eERR_NOT_APPLICABLE);
        EXPECT_EQ(ui.GetIPAddrAndPort(&ip, &port), expectSocket);
        EXPECT_EQ(ui.GetSocketHandle(&handle), expectSocket);
        if (r.driver)
        {
            EXPECT_EQ(ip, 0x7F000002u);
            EXPECT_EQ(port, 5110u);
            EXPECT_EQ(handle, 12u);
        }
        // Only the serial kind accepts these, even though it failed to open.
        eSysErrors serial = r.type == INTERFACE_SERIAL_DIAGNOSTIC ? eERR_OK : eERR_NOT_APPLICABLE;
        EXPECT_EQ(ui.SetTranslationMode(true), serial);
        EXPECT_EQ(ui.SetSoftwareFlowControlMode(true), serial);
    }

    // Without a socket driver factory the network kinds cannot be opened.
    UserInterface::SetSocketDriverFactory(nullptr);
    eSysErrors status = eERR_OK;
    UserInterface none(INTERFACE_ETHERNET_TCP_SERVER_1, 1, 2, 3, nullptr, &status);
    EXPECT_EQ(status, eERR_UI_OPEN_FAILED);
    EXPECT_EQ(none.GetUIDriver(), nullptr);
}

TEST(UserInterface, SendingAndReceiving)
{
    MemoryConsole c;
    EXPECT_EQ(c.ui->TxData("abc", 0), eERR_OK);
    // The size counts bytes sent, so "abc" with 2 sends "ab", and a string with an embedded NUL
    // goes out whole.
    EXPECT_EQ(c.ui->TxData("abc", 2), eERR_OK);
    EXPECT_EQ(c.ui->TxData(std::string("\0z", 2)), eERR_OK);
    EXPECT_EQ(c.Take(), std::string("ab\0z", 4));

    c.Type("hello");
    char buf[8] = "xxxxxxx";
    INT32 n = -1;
    // A size of 4 leaves room for the terminator: 3 characters are read and "lo" stays queued.
    EXPECT_EQ(c.ui->RxString(buf, 4, &n), eERR_OK);
    EXPECT_EQ(n, 3);
    EXPECT_STREQ(buf, "hel");
    EXPECT_EQ(c.ui->RxString(buf, 1, &n), eERR_BUFFER_OVERFLOW);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(c.ui->RxData(buf, sizeof buf - 1, &n), eERR_OK);
    EXPECT_EQ(std::string(buf, n), "lo");

    UserInterface bare(INTERFACE_UNKNOWN, 0, 0, 0, nullptr, nullptr);
    // With no driver an empty send still succeeds, but any real send or read fails, and the read
    // count is cleared.
    EXPECT_EQ(bare.TxData("a", 0), eERR_OK);
    EXPECT_EQ(bare.TxData("a", 1), eERR_FAILED);
    EXPECT_EQ(bare.TxData(std::string("a")), eERR_FAILED);
    n = 5;
    EXPECT_EQ(bare.RxData(buf, sizeof buf, &n), eERR_FAILED);
    EXPECT_EQ(n, 0);
    char key = 0;
    EXPECT_EQ(bare.WaitForChar(&key, 50, 0), eERR_FAILED);
}

TEST(UserInterface, WaitForCharTriesOneMoreThanItsLimit)
{
    struct Row
    {
        UINT32 limit;
        int keyAfterTries; // 0: no key comes
        eSysErrors rxFailure;
        eSysErrors result;
        int delays;
    };
    // A limit of N gives N+1 tries, each after one delay: with a limit of 3 and the key arriving
    // during the 4th delay, the last try reads it; a read failure ends the wait after one delay.
    const Row rows[] = {
        {3, 0, eERR_OK, eERR_TIMEOUT, 4},
        {0, 0, eERR_UI_DETECT_DISCONNECT, eERR_UI_DETECT_DISCONNECT, 1},
        {3, 4, eERR_OK, eERR_OK, 4},
        {1, 0, eERR_OK, eERR_TIMEOUT, 2},
        {0, 1, eERR_OK, eERR_OK, 1},
    };
    for (const Row& r : rows)
    {
        MemoryConsole c;
        FakeSleep sleep;
        // Statics let the lambda stay captureless, so it converts to a plain hook function
        // pointer.
        static MemoryConsole* s_console;
        static int s_keyAfter;
        s_console = &c;
        s_keyAfter = r.keyAfterTries;
        // The key arrives while the console sleeps before the given try.
        SetTimeDelayHook([](UINT16 ms) {
            CountDelay(ms);
            if (g_delays == s_keyAfter)
                s_console->Type("k");
        });
        c.driver->rxResult = r.rxFailure;
        char key = 0;
        EXPECT_EQ(c.ui->WaitForChar(&key, 50, r.limit), r.result);
        EXPECT_EQ(g_delays, r.delays);
        EXPECT_EQ(g_lastDelay, 50);
        EXPECT_EQ(key, r.result == eERR_OK ? 'k' : 0);
    }
}

TEST(UserInterface, LastCommandText)
{
    struct Row
    {
        const char* text;
        UINT8 size;
        eSysErrors result;
        const char* stored;
        INT8 storedSize;
        bool numeric;
    };
    // Sizes count the terminator: size 5 stores "RECT" from "RECTANGLE". A size of 32 is refused
    // and keeps the old text; a size of 0 keeps the text but records size 0.
    const Row rows[] = {
        {"RECT", 5, eERR_OK, "RECT", 5, false},
        {"RECTANGLE", 5, eERR_OK, "RECT", 5, false},
        {"75", 3, eERR_OK, "75", 3, true},
        {"rect", 5, eERR_OK, "rect", 5, true},
        {"AB", 31, eERR_OK, "AB", 31, false},
        {"AB", 32, eERR_BUFFER_OVERFLOW, "OLD", 4, false},
        {"AB", 0, eERR_OK, "OLD", 0, false},
    };
    for (const Row& r : rows)
    {
        UserInterface ui(INTERFACE_UNKNOWN, 0, 0, 0, nullptr, nullptr);
        ASSERT_EQ(ui.SetLastCommand("OLD", 4), eERR_OK);
        EXPECT_EQ(ui.SetLastCommand(r.text, r.size), r.result);
        EXPECT_STREQ(ui.GetLastCommand(), r.stored);
        EXPECT_EQ(ui.GetLastCommandSize(), r.storedSize);
        EXPECT_EQ(ui.GetLastCommandNumeric(), r.numeric);
    }
}
