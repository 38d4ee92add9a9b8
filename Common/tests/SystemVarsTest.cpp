/*
 * Tests the system-variables store: its defaults when no file exists, how it reads SysVar.txt
 * field by field, what each setter accepts, clamps or refuses, the lamp colour tables, saving and
 * reloading, the assign-button section, and what happens when a file is bad or a write is cut
 * short. File tests run in the StoreFolder fixture, so each SystemVars built there reads and
 * writes a fresh temporary folder. A store loads in its constructor and reports the outcome
 * through the optional error pointer. Expected data start from Defaults(), a per-row lambda
 * changes only the fields that should differ, and the whole struct is compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "NonVolatileStorage/SystemVars.h"
#include "RecordingSink.h"
#include "StoreFolder.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{
// Packs four octets with the most significant first: Addr(192, 168, 0, 4) is 0xC0A80004.
constexpr UINT32 Addr(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// What the store writes for its defaults, byte for byte.
const char kDefaultFile[] = "<?xml version=\"1.0\"?>\n"
                            "<SysVars Num=\"0\">\n"
                            "<NIC Num=\"0\">\n"
                            "<DHCP>0</DHCP>\n"
                            "<IP>192.168.0.5</IP>\n"
                            "<Netmask>255.255.255.0</Netmask>\n"
                            "<Gateway>0.0.0.0</Gateway>\n"
                            "</NIC>\n"
                            "<NIC Num=\"1\">\n"
                            "<DHCP>1</DHCP>\n"
                            "<IP>192.168.0.6</IP>\n"
                            "<Netmask>255.255.255.0</Netmask>\n"
                            "<Gateway>0.0.0.0</Gateway>\n"
                            "</NIC>\n"
                            "<FrameIP>192.168.0.4</FrameIP>\n"
                            "<FramePort>9876</FramePort>\n"
                            "<FrameASyncPort>9877</FrameASyncPort>\n"
                            "<ME_TBAR Num=\"0\">\n"
                            "<TBarJoyEnable>1</TBarJoyEnable>\n"
                            "</ME_TBAR>\n"
                            "<ME_TBAR Num=\"1\">\n"
                            "<TBarJoyEnable>1</TBarJoyEnable>\n"
                            "</ME_TBAR>\n"
                            "<HME_TBAR Num=\"0\">\n"
                            "<TBarJoyEnable>1</TBarJoyEnable>\n"
                            "</HME_TBAR>\n"
                            "<TBarJoyEnable>1</TBarJoyEnable>\n"
                            "<Fine>0</Fine>\n"
                            "<DSKCut>0</DSKCut>\n"
                            "<DSKFill>0</DSKFill>\n"
                            "<AUXMultiSelectMode>0</AUXMultiSelectMode>\n"
                            "<StillsAutoAdvanceMode>1</StillsAutoAdvanceMode>\n"
                            "<ME2Panel>0</ME2Panel>\n"
                            "<UserPreference Num=\"0\">\n"
                            "<PanelSleep>10</PanelSleep>\n"
                            "<PanelTimeOut>10</PanelTimeOut>\n"
                            "<BtnLEDBrtness>4</BtnLEDBrtness>\n"
                            "<PanelBtnBrtness>10</PanelBtnBrtness>\n"
                            "<TouchScreenBrtness>10</TouchScreenBrtness>\n"
                            "<TextDisplayBrtness>10</TextDisplayBrtness>\n"
                            "<TextDisplayContrast>10</TextDisplayContrast>\n"
                            "<CustomME1Mode>0</CustomME1Mode>\n"
                            "<CustomME2Mode>0</CustomME2Mode>\n"
                            "<ME1LockedOut>0</ME1LockedOut>\n"
                            "<ME2LockedOut>0</ME2LockedOut>\n"
                            "<PGMLockedOut>0</PGMLockedOut>\n"
                            "<ShiftButtonsLatching>1</ShiftButtonsLatching>\n"
                            "<MemoryAutoLock>0</MemoryAutoLock>\n"
                            "<MemoryStoreAllOn>1</MemoryStoreAllOn>\n"
                            "</UserPreference>\n"
                            "<AUXAssign Num=\"0\">\n"
                            "<BusButton Num=\"0\">\n"
                            "<InType>1</InType>\n"
                            "<FrameSrc Num=\"0\">\n"
                            "<SrcType>0</SrcType>\n"
                            "<XPTInput>17</XPTInput>\n"
                            "<SlotModuleType>0</SlotModuleType>\n"
                            "<TestPattern>0</TestPattern>\n"
                            "<MatteSrc>-1</MatteSrc>\n"
                            "<MatteY>0</MatteY>\n"
                            "<MatteCb>0</MatteCb>\n"
                            "<MatteCr>0</MatteCr>\n"
                            "<Bkt>0</Bkt>\n"
                            "</FrameSrc>\n"
                            "</BusButton>\n"
                            "</AUXAssign>\n"
                            "<ColorL Num=\"0\">\n<Y>4096</Y>\n<Cb>32768</Cb>\n<Cr>32768</Cr>\n</ColorL>\n"
                            "<ColorL Num=\"1\">\n<Y>4096</Y>\n<Cb>32768</Cb>\n<Cr>32768</Cr>\n</ColorL>\n"
                            "<ColorL Num=\"2\">\n<Y>4096</Y>\n<Cb>32768</Cb>\n<Cr>32768</Cr>\n</ColorL>\n"
                            "<ColorL Num=\"3\">\n<Y>4096</Y>\n<Cb>32768</Cb>\n<Cr>32768</Cr>\n</ColorL>\n"
                            "<ColorL Num=\"4\">\n<Y>4096</Y>\n<Cb>32768</Cb>\n<Cr>32768</Cr>\n</ColorL>\n"
                            "<ColorL Num=\"5\">\n<Y>4096</Y>\n<Cb>32768</Cb>\n<Cr>32768</Cr>\n</ColorL>\n"
                            "</SysVars>\n";

// Compares every field through the struct's own operator==. Callers wrap it in EXPECT_TRUE, so a
// failure names the row, not the field that differs.
bool SameData(const tag_sSysVarData& a, const tag_sSysVarData& b)
{
    return a == b;
}

// The defaults as a fresh store without a file has them.
tag_sSysVarData Defaults()
{
    // With no file present the store loads nothing, so GetData gives the built-in defaults; if the
    // current folder already holds SysVar.txt, its values are read instead.
    SystemVars s;
    return s.GetData();
}

class SystemVarsFile : public StoreFolder
{
protected:
    // The file a store built in this fixture's folder uses: that folder joined with SysVar.txt.
    std::filesystem::path File() const { return PathOf("SysVar.txt"); }
};

TEST_F(SystemVarsFile, DefaultsWithoutAFile)
{
    LogCapture log;
    int err = 0;
    SystemVars s(&err);
    EXPECT_EQ(err, eERR_NOT_FOUND);
    EXPECT_EQ(log.Texts(LogChannel::Error).at(0), "Reading SystemVars from NV (-9999)\r\n");
    EXPECT_EQ(s.GetFileName(), File().string());

    EXPECT_EQ(s.GetFrameIPAddr(), Addr(192, 168, 0, 4));
    EXPECT_EQ(s.GetFramePort(), 9876u);
    EXPECT_EQ(s.GetFrameAsyncPort(), 9877u);
    EXPECT_EQ(s.GetNICDHCPMode(NIC0), DHCP_OFF);
    EXPECT_EQ(s.GetNICDHCPMode(NIC1), DHCP_CLIENT);
    EXPECT_EQ(s.GetNICStaticIPAddr(NIC0), Addr(192, 168, 0, 5));
    EXPECT_EQ(s.GetNICStaticIPAddr(NIC1), Addr(192, 168, 0, 6));
    EXPECT_EQ(s.GetNICNetmask(NIC1), Addr(255, 255, 255, 0));
    EXPECT_EQ(s.GetNICGateway(NIC0), 0u);
    for (eDiagTestHW hw : {eJOYSTICK, eTBAR_ME1, eTBAR_ME2, eTBAR_PGM})
        EXPECT_TRUE(s.GetTbarsAndJoystickEnabled(hw)) << hw;
    // eHW_NONE is none of the enabled parts, so it reads as off.
    EXPECT_FALSE(s.GetTbarsAndJoystickEnabled(eHW_NONE));
    EXPECT_EQ(s.GetBtnLEDBrightness(), 4);
    EXPECT_EQ(s.GetPanelSleep(), 10);
    EXPECT_TRUE(s.GetShiftLatching());
    EXPECT_TRUE(s.GetMemStoreAllOn());
    EXPECT_FALSE(s.GetMemAutoLock());
    EXPECT_TRUE(s.GetStillsAutoAdvanceMode());
    EXPECT_TRUE(s.GetMasterME2CtrlMode());
    EXPECT_FALSE(s.GetME2CtrlPanelMode());
    EXPECT_EQ(s.GetColorLearnY(5), 4096);
    EXPECT_EQ(s.GetColorLearnCb(0), 32768);
    // Loading a missing file must not create one; the defaults reach disk only through a save.
    EXPECT_FALSE(std::filesystem::exists(File())); // loading never writes

    // VerifyData, SaveData and LoadData all refuse a null document. An empty document built with
    // no file passes verification, but loading from it reports not-found, as a missing file does.
    EXPECT_EQ(s.VerifyData(nullptr), eERR_FAILED);
    eSysErrors e = eERR_OK;
    FrameXMLData doc(nullptr, &e);
    EXPECT_EQ(s.VerifyData(&doc), eERR_OK);
    EXPECT_EQ(s.SaveData(nullptr), eERR_FAILED);
    EXPECT_EQ(s.LoadData(nullptr, false), eERR_FAILED);
    EXPECT_EQ(s.LoadData(&doc, false), eERR_NOT_FOUND);
}

// For each file state, checks the constructor's code and the data after loading. A missing or
// empty file gives not-found and the defaults. Text that does not parse as XML is moved to
// SysVar.txt.bad and reported as an instantiate failure. Well-formed XML without a SysVars element
// numbered 0 is accepted, with every field left at its default. A partial file changes only the
// fields it names.
TEST_F(SystemVarsFile, FileStates)
{
    struct Row
    {
        const char* what;
        const char* content; // nullptr: no file
        int result;
        bool bSetAside;
        std::function<void(tag_sSysVarData&)> expect; // changes from the defaults
    };
    const Row rows[] = {
        {"missing", nullptr, eERR_NOT_FOUND, false, {}},
        {"empty", "", eERR_NOT_FOUND, false, {}},
        {"not XML", "SysVars FramePort=9000", eERR_CLASS_INSTANTIATE_FAILED, true, {}},
        {"cut short", "<SysVars Num=\"0\"><FramePort>9000</FramePort><NIC Num=\"0\"><IP>1.2.3.4", eERR_CLASS_INSTANTIATE_FAILED, true, {}},
        {"top element missing", "<Other Num=\"0\"><FramePort>9000</FramePort></Other>", eERR_OK, false, {}},
        {"top element of another instance", "<SysVars Num=\"1\"><FramePort>9000</FramePort></SysVars>", eERR_OK, false, {}},
        {"partial", "<SysVars Num=\"0\"><FramePort>9000</FramePort></SysVars>", eERR_OK, false,
         [](tag_sSysVarData& d) { d.uiFramePort = 9000; }},
        {"valid", kDefaultFile, eERR_OK, false, {}},
    };
    const tag_sSysVarData defaults = Defaults();
    for (const Row& r : rows)
    {
        // Both files are removed first, so one row's leftovers, above all a .bad file, cannot
        // decide the next row's result.
        std::filesystem::remove(File());
        std::filesystem::remove(PathOf("SysVar.txt.bad"));
        if (r.content)
            Write(File(), r.content);
        LogCapture log;
        // Seeded with a value no row expects, so a constructor that never writes the code fails
        // the check.
        int err = 12345;
        SystemVars s(&err);
        EXPECT_EQ(err, r.result) << r.what;
        tag_sSysVarData expected = defaults;
        if (r.expect)
            r.expect(expected);
        EXPECT_TRUE(SameData(s.GetData(), expected)) << r.what;
        EXPECT_EQ(std::filesystem::exists(PathOf("SysVar.txt.bad")), r.bSetAside) << r.what;
        // The set-aside copy keeps the exact bad bytes, the original name is gone, and the log
        // gives the reason.
        if (r.bSetAside)
        {
            EXPECT_FALSE(std::filesystem::exists(File())) << r.what;
            EXPECT_EQ(Read(PathOf("SysVar.txt.bad")), r.content) << r.what;
            EXPECT_NE(log.All().find("is not well-formed XML"), std::string::npos) << r.what;
            // The next save writes a new file and leaves the bad one alone.
            EXPECT_EQ(s.Save(), eERR_OK) << r.what;
            EXPECT_EQ(Read(File()), kDefaultFile) << r.what;
            EXPECT_EQ(Read(PathOf("SysVar.txt.bad")), r.content) << r.what;
        }
    }
}

// Each row wraps a fragment in the top element and checks which fields change. Values go through
// the setters' limits. An out-of-range or non-numeric port, an address with a part above 255 or
// only three parts, DHCP 2 or 257, and a colour entry that lacks Cr or is numbered 6 all leave the
// defaults. Brightness 7 falls back to 4, ME2LockedOut 5 becomes 1, and Fine 5 becomes true.
TEST_F(SystemVarsFile, FieldsReadThroughTheirSetters)
{
    struct Row
    {
        const char* what;
        const char* body; // inside <SysVars Num="0">
        std::function<void(tag_sSysVarData&)> expect;
    };
    const Row rows[] = {
        {"frame port", "<FramePort>9000</FramePort>", [](tag_sSysVarData& d) { d.uiFramePort = 9000; }},
        {"ports out of range are dropped", "<FramePort>70000</FramePort><FrameASyncPort>0</FrameASyncPort>", {}},
        {"port not a number", "<FramePort>abc</FramePort>", {}},
        {"frame address", "<FrameIP>10.1.2.3</FrameIP>", [](tag_sSysVarData& d) { d.uiFrameIPAddr = Addr(10, 1, 2, 3); }},
        {"frame address with a part above 255", "<FrameIP>192.168.0.300</FrameIP>", {}},
        {"address of three parts", "<NIC Num=\"0\"><IP>192.168.1</IP></NIC>", {}},
        {"interface address", "<NIC Num=\"1\"><IP>10.0.0.9</IP><Gateway>10.0.0.1</Gateway></NIC>",
         [](tag_sSysVarData& d) {
             d.uiNIC1_StaticIPAddr = Addr(10, 0, 0, 9);
             d.uiNIC1_Gateway = Addr(10, 0, 0, 1);
         }},
        {"interface of another number", "<NIC Num=\"2\"><IP>10.0.0.9</IP></NIC>", {}},
        {"DHCP 2 is refused", "<NIC Num=\"0\"><DHCP>2</DHCP></NIC>", {}},
        {"DHCP 257 is not cut to 1", "<NIC Num=\"0\"><DHCP>257</DHCP></NIC>", {}},
        {"DHCP 0", "<NIC Num=\"1\"><DHCP>0</DHCP></NIC>", [](tag_sSysVarData& d) { d.eNIC1_DHCPMode = DHCP_OFF; }},
        {"brightness 7 becomes 4", "<UserPreference Num=\"0\"><BtnLEDBrtness>7</BtnLEDBrtness></UserPreference>", {}},
        {"brightness 2", "<UserPreference Num=\"0\"><BtnLEDBrtness>2</BtnLEDBrtness></UserPreference>",
         [](tag_sSysVarData& d) { d.iBtnLEDBrightness = 2; }},
        {"panel values and preferences",
         "<UserPreference Num=\"0\"><PanelSleep>3</PanelSleep><TextDisplayContrast>-2</TextDisplayContrast>"
         "<CustomME2Mode>2</CustomME2Mode><ME2LockedOut>5</ME2LockedOut><ShiftButtonsLatching>0</ShiftButtonsLatching>"
         "</UserPreference>",
         [](tag_sSysVarData& d) {
             d.iPanelSleep = 3;
             // Negative display values pass unchanged, as touch-screen brightness -7 does in
             // SaveAndReload.
             d.iTextDisplayContrast = -2;
             d.uiCustomME2Enable = 2;
             // The 5 read from the file is stored as 1, so the locked-out field holds a truth
             // value, not the number read.
             d.uiME2LockedOut = 1;
             d.uiShiftLatching = 0;
         }},
        {"modes", "<Fine>5</Fine><StillsAutoAdvanceMode>0</StillsAutoAdvanceMode><ME2Panel>1</ME2Panel>",
         [](tag_sSysVarData& d) {
             d.m_bFineAdjustMode = true;
             d.m_bStillsAutoAdvanceMode = false;
             d.m_bME2CtrlPanelMode = true;
         }},
        {"T-bars and joystick",
         "<ME_TBAR Num=\"1\"><TBarJoyEnable>0</TBarJoyEnable></ME_TBAR>"
         "<HME_TBAR Num=\"0\"><TBarJoyEnable>0</TBarJoyEnable></HME_TBAR><TBarJoyEnable>0</TBarJoyEnable>",
         [](tag_sSysVarData& d) {
             // Index 1 of the mixer table comes from the ME_TBAR element numbered 1. The bare
             // TBarJoyEnable outside any T-bar element sets the joystick flag.
             d.iMixerTBarEnabled[1] = 0;
             d.iHalfMixerTBarEnabled[0] = 0;
             d.iJoyStickEnabled = 0;
         }},
        {"partial colour entry", "<ColorL Num=\"3\"><Y>100</Y><Cb>200</Cb></ColorL>", {}},
        {"whole colour entry", "<ColorL Num=\"3\"><Y>100</Y><Cb>200</Cb><Cr>300</Cr></ColorL>",
         [](tag_sSysVarData& d) { d.sColorLearn[3] = {100, 200, 300}; }},
        {"colour entry beyond the six", "<ColorL Num=\"6\"><Y>100</Y><Cb>200</Cb><Cr>300</Cr></ColorL>", {}},
    };
    const tag_sSysVarData defaults = Defaults();
    for (const Row& r : rows)
    {
        // Each row writes a complete file over the previous one, so rows never carry values into
        // each other.
        Write(File(), std::string("<SysVars Num=\"0\">") + r.body + "</SysVars>");
        LogCapture quiet;
        int err = 1;
        SystemVars s(&err);
        // A refused field still leaves the load a success: a bad value is dropped, and the file is
        // not treated as bad.
        EXPECT_EQ(err, eERR_OK) << r.what;
        tag_sSysVarData expected = defaults;
        if (r.expect)
            r.expect(expected);
        EXPECT_TRUE(SameData(s.GetData(), expected)) << r.what;
    }
}

// Setters report out-of-range for an interface number outside the two or a DHCP mode beyond
// client. Other limits do not reject: getters treat any interface number other than 0 as interface
// 1, a T-bar part of -1 is accepted and ignored, and LED brightness above the top falls back to 4
// while a negative value is kept.
TEST_F(SystemVarsFile, SettersAndTheirLimits)
{
    SystemVars s;
    EXPECT_EQ(s.SetNICDHCPMode(NIC1, DHCP_OFF), eERR_OK);
    EXPECT_EQ(s.GetNICDHCPMode(NIC1), DHCP_OFF);
    EXPECT_EQ(s.SetNICDHCPMode(NIC_TOTAL, DHCP_OFF), eERR_OUT_OF_RANGE);
    EXPECT_EQ(s.SetNICDHCPMode(NIC0, static_cast<tag_eDHCPMode>(2)), eERR_OUT_OF_RANGE);
    EXPECT_EQ(s.SetNICStaticIPAddr(static_cast<eNICNum>(-1), 1), eERR_OUT_OF_RANGE);
    EXPECT_EQ(s.SetNICGateway(NIC1, Addr(10, 0, 0, 1)), eERR_OK);
    EXPECT_EQ(s.GetNICGateway(static_cast<eNICNum>(7)), Addr(10, 0, 0, 1)); // any number but 0 is interface 1

    EXPECT_EQ(s.SetNICStaticIPAddr(NIC1, Addr(1, 2, 3, 4)), eERR_OK);
    // Resetting interface 1 restores its DHCP mode, address and netmask defaults, but the gateway
    // set above stays at 10.0.0.1.
    EXPECT_EQ(s.ResetNICSetting(NIC1), eERR_OK);
    EXPECT_EQ(s.GetNICDHCPMode(NIC1), DHCP_CLIENT);
    EXPECT_EQ(s.GetNICStaticIPAddr(NIC1), Addr(192, 168, 0, 6));
    EXPECT_EQ(s.GetNICNetmask(NIC1), Addr(255, 255, 255, 0));
    EXPECT_EQ(s.GetNICGateway(NIC1), Addr(10, 0, 0, 1));

    EXPECT_EQ(s.SetTbarsAndJoystickEnabled(eHW_NONE, 0), eERR_OUT_OF_RANGE);
    const tag_sSysVarData before = s.GetData();
    EXPECT_EQ(s.SetTbarsAndJoystickEnabled(static_cast<eDiagTestHW>(-1), 0), eERR_OK);
    EXPECT_TRUE(SameData(s.GetData(), before));
    EXPECT_EQ(s.SetTbarsAndJoystickEnabled(eTBAR_ME2, 0), eERR_OK);
    EXPECT_FALSE(s.GetTbarsAndJoystickEnabled(eTBAR_ME2));
    EXPECT_TRUE(s.GetTbarsAndJoystickEnabled(eTBAR_ME1));

    EXPECT_EQ(s.SetBtnLEDBrightness(9), eERR_OK);
    EXPECT_EQ(s.GetBtnLEDBrightness(), 4);
    EXPECT_EQ(s.SetBtnLEDBrightness(-3), eERR_OK);
    EXPECT_EQ(s.GetBtnLEDBrightness(), -3);

    // Colour-learn slots run from 0 to 5. Slot 6 is refused, and reads outside that range, up to
    // 255, give 0 instead of failing.
    EXPECT_EQ(s.SetColorLearn(6, 1, 2, 3), eERR_OUT_OF_RANGE);
    EXPECT_EQ(s.GetColorLearnY(6), 0);
    EXPECT_EQ(s.GetColorLearnCr(255), 0);
    EXPECT_EQ(s.SetColorLearn(5, 1, 2, 3), eERR_OK);
    EXPECT_EQ(s.GetColorLearnCr(5), 3);

    // Only ME2's flag is set, yet index 5 reads as locked while index 0 does not, so index 5 is
    // answered from the ME2 flag.
    s.SetME2LockedOut(true);
    EXPECT_FALSE(s.GetMELockedOut(0));
    EXPECT_TRUE(s.GetMELockedOut(5));
}

// Rows give the expected red, green and blue for each scheme and lamp value. The outputs start at
// 99, so an output left untouched is caught. An unknown scheme such as 7 or -1 yields 0, 0, 0;
// lamp value 6 yields the scheme's off colour, which for white at the defaults is 0, 0, 0.
TEST_F(SystemVarsFile, LampColours)
{
    struct Row
    {
        int scheme;
        int value;
        UINT8 r, g, b;
    };
    const Row rows[] = {
        {BUTTON_WHITE_COLOR, BUTTON_ON, 133, 195, 143},     {BUTTON_WHITE_COLOR, BUTTON_DIM, 8, 5, 0},
        {BUTTON_GREEN_COLOR, BUTTON_ON, 0, 195, 0},         {BUTTON_ALL_AMBER_COLOR, BUTTON_ON, 176, 51, 0},
        {BUTTON_ALL_GREEN_COLOR, BUTTON_DIM, 0, 3, 0},      {BUTTON_ALL_PURPLE_COLOR, BUTTON_DIM, 3, 0, 2},
        {BUTTON_ALL_PURPLE_COLOR, BUTTON_ON, 132, 0, 88},   {BUTTON_ALL_WHITE_COLOR, BUTTON_ON, 63, 195, 143},
        {BUTTON_ALL_WHITE_COLOR, BUTTON_DIM, 5, 13, 3},     {BUTTON_ALL_AQUA_COLOR, BUTTON_ON, 5, 195, 30},
        {BUTTON_ALL_AQUA_COLOR, BUTTON_DIM, 1, 4, 1},       {BUTTON_ALL_AQUA_COLOR, BUTTON_OWN_PGM, 176, 51, 0},
        {BUTTON_GREEN_COLOR, BUTTON_RED, 195, 0, 0},        {BUTTON_GREEN_COLOR, BUTTON_DIM_RED, 100, 0, 0},
        {BUTTON_ALL_AMBER_COLOR, BUTTON_OFF, 0, 0, 0},      {7, BUTTON_ON, 0, 0, 0},
        {-1, BUTTON_ON, 0, 0, 0},                           {BUTTON_WHITE_COLOR, 6, 0, 0, 0},
    };
    SystemVars s;
    for (const Row& row : rows)
    {
        UINT8 r = 99, g = 99, b = 99;
        s.GetSysLEDColorValue(static_cast<eButtonColorScheme>(row.scheme), static_cast<eLEDValue>(row.value), &r, &g,
                              &b);
        EXPECT_EQ(r, row.r) << row.scheme << "/" << row.value;
        EXPECT_EQ(g, row.g) << row.scheme << "/" << row.value;
        EXPECT_EQ(b, row.b) << row.scheme << "/" << row.value;
        // Only the lamp value is checked, so GetSysSchemeColors is also called for schemes 7 and
        // -1 and must return zeros in those slots.
        if (row.value >= 0 && row.value < kLEDValueCount)
        {
            // The whole scheme at once gives the same levels.
            const tag_sSchemeColors scheme = s.GetSysSchemeColors(static_cast<eButtonColorScheme>(row.scheme));
            EXPECT_EQ((std::vector<int>{scheme.uiRed[row.value], scheme.uiGreen[row.value], scheme.uiBlue[row.value]}),
                      (std::vector<int>{row.r, row.g, row.b}))
                << row.scheme << "/" << row.value;
        }
    }
    const tag_sSysVarData before = s.GetData();
    // Setting with an unknown scheme or lamp value changes nothing in the stored data.
    s.SetSysLEDColorValue(static_cast<eButtonColorScheme>(7), BUTTON_ON, 1, 2, 3);
    s.SetSysLEDColorValue(BUTTON_WHITE_COLOR, static_cast<eLEDValue>(6), 1, 2, 3);
    EXPECT_TRUE(SameData(s.GetData(), before));
    s.SetSysLEDColorValue(BUTTON_GREEN_COLOR, BUTTON_DIM, 1, 2, 3);
    UINT8 r = 0, g = 0, b = 0;
    s.GetSysLEDColorValue(BUTTON_GREEN_COLOR, BUTTON_DIM, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
    // A lamp value outside the six gives the scheme's off colour.
    s.SetSysLEDColorValue(BUTTON_GREEN_COLOR, BUTTON_OFF, 4, 5, 6);
    for (int value : {6, -1, 1000})
    {
        r = g = b = 0;
        s.GetSysLEDColorValue(BUTTON_GREEN_COLOR, static_cast<eLEDValue>(value), &r, &g, &b);
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{4, 5, 6})) << value;
    }
}

// The first store saves the defaults byte for byte, changes fields from every section and saves
// again. Its scope ends before the second store is built, so the second one sees only what reached
// the file.
TEST_F(SystemVarsFile, SaveAndReload)
{
    {
        SystemVars s;
        EXPECT_EQ(s.Save(), eERR_OK);
        EXPECT_EQ(Read(File()), kDefaultFile);

        s.SetNICDHCPMode(NIC0, DHCP_CLIENT);
        s.SetNICStaticIPAddr(NIC0, Addr(10, 0, 0, 5));
        s.SetNICNetmask(NIC1, Addr(255, 255, 0, 0));
        s.SetFrameIPAddr(Addr(127, 0, 0, 1));
        s.SetFramePort(19876);
        s.SetFrameAsyncPort(19877);
        s.SetTbarsAndJoystickEnabled(eTBAR_PGM, 0);
        s.SetDSKFillMode(true);
        s.SetAUXMultiSelectMode(true);
        s.SetPanelTimeout(30);
        s.SetTouchScreenBrightness(-7);
        s.SetCustomME1Enable(3);
        s.SetPGMLockedOut(true);
        s.SetMemAutoLock(true);
        s.SetColorLearn(2, 1000, 2000, 65535);
        EXPECT_EQ(s.Save(), eERR_OK);
    }
    SystemVars s;
    EXPECT_EQ(s.GetNICDHCPMode(NIC0), DHCP_CLIENT);
    EXPECT_EQ(s.GetNICStaticIPAddr(NIC0), Addr(10, 0, 0, 5));
    EXPECT_EQ(s.GetNICNetmask(NIC1), Addr(255, 255, 0, 0));
    EXPECT_EQ(s.GetFrameIPAddr(), Addr(127, 0, 0, 1));
    EXPECT_EQ(s.GetFramePort(), 19876u);
    EXPECT_EQ(s.GetFrameAsyncPort(), 19877u);
    EXPECT_FALSE(s.GetTbarsAndJoystickEnabled(eTBAR_PGM));
    EXPECT_TRUE(s.GetDSKFillMode());
    EXPECT_TRUE(s.GetAUXMultiSelectMode());
    EXPECT_EQ(s.GetPanelTimeout(), 30);
    EXPECT_EQ(s.GetTouchScreenBrightness(), -7);
    EXPECT_EQ(s.GetCustomME1Enable(), 3);
    EXPECT_TRUE(s.GetPGMLockedOut());
    EXPECT_TRUE(s.GetMemAutoLock());
    EXPECT_EQ(s.GetColorLearnY(2), 1000);
    EXPECT_EQ(s.GetColorLearnCr(2), 65535);
    EXPECT_EQ(Entries(), std::vector<std::string>{"SysVar.txt"}); // no temporary file left
}

// A store keeps the file it was made with: after the store folder changes
// it sizes and parses that same file, whatever the new folder holds.
TEST_F(SystemVarsFile, LoadReadsItsOwnFileAfterTheFolderChanges)
{
    SystemVars s;
    s.SetFramePort(19876);
    ASSERT_EQ(s.Save(), eERR_OK);
    const std::filesystem::path other = m_dir / "other";
    std::filesystem::create_directory(other);
    SetFilePath(other.string());
    // This change is made in memory only, so reading 19876 back proves Load re-read the original
    // file.
    s.SetFramePort(1);
    EXPECT_EQ(s.Load(), eERR_OK) << "its file is there, the new folder has none";
    EXPECT_EQ(s.GetFramePort(), 19876u);

    // A file only in the new folder is not this store's.
    Write(other / "SysVar.txt", Read(File()));
    // With its own file gone, Load reports not-found even though a copy sits in the current
    // folder.
    std::filesystem::remove(File());
    EXPECT_EQ(s.Load(), eERR_NOT_FOUND);
    SetFilePath(m_dir.string());
}

// The assign button as a comparable text: input type, source type, crosspoint,
// module, test pattern, matte source and levels, bucket, label.
std::string Describe(const CtrlBusElement& e)
{
    const sFrameInputStruct& s = e.sFrameInputInfo;
    // Fields are joined by spaces, with the matte levels written as Y/Cb/Cr. The label is read up
    // to its first zero byte or the end of its array, so a label with no terminator still prints
    // without overrunning.
    return std::to_string(e.eInputType) + " " + std::to_string(s.eSrcType) + " " + std::to_string(s.eInputNum) + " " +
           std::to_string(s.eModuleType) + " " + std::to_string(s.eTestPatt) + " " + std::to_string(s.eMatteSrc) +
           " " + std::to_string(s.m_MatteY) + "/" + std::to_string(s.m_MatteCb) + "/" + std::to_string(s.m_MatteCr) +
           " " + std::to_string(s.uiSrcBucket) + " '" + std::string(e.szLabel, strnlen(e.szLabel, sizeof e.szLabel)) +
           "'";
}

// If the getter does not succeed, the EXPECT_EQ fails the test; the description is still returned,
// so each check compares one string.
std::string AssignButton(const SystemVars& s)
{
    CtrlBusElement e;
    EXPECT_EQ(s.GetAssignButtonInfo(&e), eERR_OK);
    return Describe(e);
}

// Read position by position as Describe lays them out: crosspoint 17, matte source -1, levels
// 0/0/0, bucket 0 and an empty label.
constexpr const char* kDefaultAssign = "1 0 17 0 0 -1 0/0/0 0 ''";

// Set takes only a whole, valid element and keeps the stored one when it refuses. Crosspoint 72 is
// out of range, and a label that fills all nine bytes with no terminator is refused.
TEST_F(SystemVarsFile, AssignButtonDefaultsToTheHalfMixersReturnAndTakesOnlyAValidElement)
{
    SystemVars s;
    EXPECT_EQ(AssignButton(s), kDefaultAssign);
    EXPECT_EQ(s.GetAssignButtonInfo(nullptr), eERR_POINTER_INVALID);

    CtrlBusElement matte;
    matte.InitToUnassigned();
    matte.eInputType = BT_FRAME_INPUT;
    matte.sFrameInputInfo.eSrcType = SrcType_Matte;
    matte.sFrameInputInfo.eMatteSrc = Color_UseBucket2;
    matte.sFrameInputInfo.m_MatteY = 100;
    std::strcpy(matte.szLabel, "MATTE 3");
    EXPECT_EQ(s.SetAssignButtonInfo(matte), eERR_OK);
    // The matte element keeps crosspoint 71 from InitToUnassigned, Color_UseBucket2 prints as 2,
    // and only the Y level was set.
    EXPECT_EQ(AssignButton(s), "1 1 71 0 0 2 100/0/0 0 'MATTE 3'");

    CtrlBusElement badInput = matte;
    badInput.sFrameInputInfo.eInputNum = static_cast<XPTInput>(72);
    EXPECT_EQ(s.SetAssignButtonInfo(badInput), eERR_OUT_OF_RANGE);
    CtrlBusElement longLabel = matte;
    std::memcpy(longLabel.szLabel, "NINE CHAR", sizeof longLabel.szLabel); // no end within the nine bytes
    EXPECT_EQ(s.SetAssignButtonInfo(longLabel), eERR_OUT_OF_RANGE);
    EXPECT_EQ(AssignButton(s), "1 1 71 0 0 2 100/0/0 0 'MATTE 3'");

    // Everything but the network goes back to the defaults, the assign button too.
    EXPECT_EQ(s.ResetAndSaveIP(), eERR_OK);
    EXPECT_EQ(AssignButton(s), kDefaultAssign);
}

TEST_F(SystemVarsFile, AssignButtonSurvivesASaveAndIsReadOnlyWhenWhole)
{
    {
        SystemVars s;
        CtrlBusElement bucket;
        bucket.InitToXPTInput("CAM 2", XPTInput_SLOT2_IN1, Universal_Input_Module);
        bucket.sFrameInputInfo.eSrcType = SrcType_Bucket;
        bucket.sFrameInputInfo.uiSrcBucket = 40;
        ASSERT_EQ(s.SetAssignButtonInfo(bucket), eERR_OK);
        ASSERT_EQ(s.Save(), eERR_OK);
    }
    // The bucket source prints as source type 3 here; the crosspoint and module are spelled
    // through their enum values, so the expected text follows them.
    const std::string saved = "1 3 " + std::to_string(XPTInput_SLOT2_IN1) + " " +
                              std::to_string(Universal_Input_Module) + " 0 -1 0/0/0 40 'CAM 2'";
    {
        SystemVars s;
        EXPECT_EQ(AssignButton(s), saved);
        // Another save keeps the section the file had.
        ASSERT_EQ(s.Save(), eERR_OK);
        EXPECT_NE(Read(File()).find("<Label>CAM 2</Label>"), std::string::npos);
        SystemVars again;
        EXPECT_EQ(AssignButton(again), saved);
    }

    // Wraps a label element and a FrameSrc body in SysVars, AUXAssign 0 and BusButton 0, with
    // input type 2.
    auto record = [](const std::string& label, const std::string& source) {
        return "<SysVars Num=\"0\"><AUXAssign Num=\"0\"><BusButton Num=\"0\">" + label +
               "<InType>2</InType><FrameSrc Num=\"0\">" + source + "</FrameSrc></BusButton></AUXAssign></SysVars>";
    };
    const std::string whole = "<SrcType>2</SrcType><XPTInput>5</XPTInput><SlotModuleType>1</SlotModuleType>"
                              "<TestPattern>13</TestPattern><MatteY>1</MatteY><MatteCb>2</MatteCb>"
                              "<MatteCr>3</MatteCr><MatteSrc>-1</MatteSrc>";
    struct Row
    {
        const char* what;
        std::string file;
        std::string expected;
    };
    // A section is taken only when whole: a missing matte source, a missing source, a
    // nine-character label, crosspoint 72 or a button other than 0 leave the default. A missing
    // bucket or label only leaves that part at 0 or empty, and the two leading spaces of "  TP"
    // are kept.
    const Row rows[] = {
        {"whole", record("<Label>  TP</Label>", whole + "<Bkt>7</Bkt>"), "2 2 5 1 13 -1 1/2/3 7 '  TP'"},
        {"no bucket", record("", whole), "2 2 5 1 13 -1 1/2/3 0 ''"},
        {"no matte source", record("<Label>TP</Label>", whole.substr(0, whole.find("<MatteSrc>"))),
         kDefaultAssign},
        {"no source", "<SysVars Num=\"0\"><AUXAssign Num=\"0\"><BusButton Num=\"0\"><InType>2</InType>"
                      "</BusButton></AUXAssign></SysVars>",
         kDefaultAssign},
        {"nine-character label", record("<Label>NINE CHAR</Label>", whole), kDefaultAssign},
        {"crosspoint past the router",
         record("", "<SrcType>0</SrcType><XPTInput>72</XPTInput><SlotModuleType>0</SlotModuleType>"
                    "<TestPattern>0</TestPattern><MatteY>0</MatteY><MatteCb>0</MatteCb><MatteCr>0</MatteCr>"
                    "<MatteSrc>-1</MatteSrc>"),
         kDefaultAssign},
        {"another button number", "<SysVars Num=\"0\"><AUXAssign Num=\"0\"><BusButton Num=\"1\"><FrameSrc Num=\"0\">" +
                                      whole + "</FrameSrc></BusButton></AUXAssign></SysVars>",
         kDefaultAssign},
        {"no section", "<SysVars Num=\"0\"><FramePort>9000</FramePort></SysVars>", kDefaultAssign},
    };
    for (const Row& r : rows)
    {
        Write(File(), r.file);
        LogCapture quiet;
        SystemVars s;
        EXPECT_EQ(AssignButton(s), r.expected) << r.what;
        // The rest of the file is read all the same.
        EXPECT_EQ(s.GetFramePort(), r.file.find("9000") != std::string::npos ? 9000u : 9876u) << r.what;
    }
}

// ResetAndSaveIP keeps both interfaces' settings, the frame address and both ports, returns every
// other field to its default and saves, so a fresh store reads the same data.
TEST_F(SystemVarsFile, ResetAndSaveIPKeepsTheNetwork)
{
    SystemVars s;
    s.SetNICStaticIPAddr(NIC0, Addr(10, 0, 0, 5));
    s.SetNICDHCPMode(NIC1, DHCP_OFF);
    s.SetFrameIPAddr(Addr(10, 0, 0, 4));
    s.SetFramePort(1234);
    s.SetFrameAsyncPort(1235);
    s.SetPanelSleep(77);
    s.SetShiftLatching(false);
    s.SetColorLearn(0, 1, 2, 3);
    s.SetSysLEDColorValue(BUTTON_WHITE_COLOR, BUTTON_ON, 1, 1, 1);
    s.SetMasterME2CtrlMode(false);
    EXPECT_EQ(s.ResetAndSaveIP(), eERR_OK);

    tag_sSysVarData expected = Defaults();
    expected.uiNIC0_StaticIPAddr = Addr(10, 0, 0, 5);
    expected.eNIC1_DHCPMode = DHCP_OFF;
    expected.uiFrameIPAddr = Addr(10, 0, 0, 4);
    expected.uiFramePort = 1234;
    expected.uiFrameAsyncPort = 1235;
    EXPECT_TRUE(SameData(s.GetData(), expected));
    SystemVars reloaded;
    EXPECT_TRUE(SameData(reloaded.GetData(), expected));
}

// A 64-byte size limit makes the write fail partway through. The previous file must remain byte
// for byte, with no partial file beside it. ResetAndSaveIP keeps the port, so a fresh store
// reading 1111 proves the later save was written.
TEST_F(SystemVarsFile, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    SystemVars s;
    ASSERT_EQ(s.Save(), eERR_OK);
    s.SetFramePort(1111);
    {
        FileSizeLimit limit(64); // the write stops part of the way through
        EXPECT_EQ(s.Save(), eERR_FAILED);
    }
    EXPECT_EQ(Read(File()), kDefaultFile);
    EXPECT_EQ(Entries(), std::vector<std::string>{"SysVar.txt"});
    EXPECT_EQ(s.ResetAndSaveIP(), eERR_OK); // and the next save works
    EXPECT_EQ(SystemVars().GetFramePort(), 1111u);
}

// When the bad file cannot be renamed aside, Save refuses to write over it. Once the blocking
// folder is removed, the next Save leaves the bad bytes in SysVar.txt.bad and the defaults in
// SysVar.txt.
TEST_F(SystemVarsFile, ABadFileThatCannotBeMovedAsideIsNeverOverwritten)
{
    Write(File(), "not xml at all");
    // A non-empty folder in the way makes the rename fail, also for root.
    std::filesystem::create_directories(PathOf("SysVar.txt.bad") / "x");
    LogCapture log;
    int err = 0;
    SystemVars s(&err);
    EXPECT_EQ(err, eERR_CLASS_INSTANTIATE_FAILED);
    EXPECT_NE(log.All().find("cannot move"), std::string::npos);
    EXPECT_EQ(s.Save(), eERR_FAILED);
    EXPECT_EQ(Read(File()), "not xml at all");

    std::filesystem::remove_all(PathOf("SysVar.txt.bad"));
    EXPECT_EQ(s.Save(), eERR_OK);
    EXPECT_EQ(Read(PathOf("SysVar.txt.bad")), "not xml at all");
    EXPECT_EQ(Read(File()), kDefaultFile);
}

// DeleteNV removes only the file and also succeeds when it is already gone. The following Load
// reports not-found without resetting memory, so the port stays 4321.
TEST_F(SystemVarsFile, DeleteKeepsTheSettingsInMemory)
{
    SystemVars s;
    s.SetFramePort(4321);
    ASSERT_EQ(s.Save(), eERR_OK);
    EXPECT_EQ(s.DeleteNV(), eERR_OK);
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(s.DeleteNV(), eERR_OK); // a missing file is no error
    LogCapture quiet;
    EXPECT_EQ(s.Load(), eERR_NOT_FOUND);
    EXPECT_EQ(s.GetFramePort(), 4321u);
}

// Each of the six colour-learn slots goes to the menu as one entry named by its 1-based number,
// with Y, Cb and Cr joined by spaces; slot 1, set to 10, 20, 30, appears as item "2". The sink
// registers itself only while it lives, so the earlier call records nothing.
TEST_F(SystemVarsFile, ColourLearnToTheMenu)
{
    SystemVars s;
    s.SetColorLearn(1, 10, 20, 30);
    s.SendInitDataToGUI(); // no menu: nothing happens
    RecordingSink menu;
    s.SendInitDataToGUI();
    using Sent = RecordingSink::Sent;
    const std::vector<Sent> expected = {
        {"1", "ColorLearn", "4096 32768 32768"}, {"2", "ColorLearn", "10 20 30"},
        {"3", "ColorLearn", "4096 32768 32768"}, {"4", "ColorLearn", "4096 32768 32768"},
        {"5", "ColorLearn", "4096 32768 32768"}, {"6", "ColorLearn", "4096 32768 32768"},
    };
    EXPECT_EQ(menu.m_sent, expected);
}

// The file is written before the first call, so the shared store GetSystemVars returns reads 9000,
// and a second call returns the same pointer. isME2CtrlOn is on when both modes are set and off
// when either one alone is cleared. The last two lines restore both modes for later users of the
// shared store.
TEST_F(SystemVarsFile, ProcessWideStore)
{
    Write(File(), "<SysVars Num=\"0\"><FramePort>9000</FramePort></SysVars>");
    SystemVars* p = GetSystemVars();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetSystemVars(), p);
    EXPECT_EQ(p->GetFramePort(), 9000u);
    p->SetME2CtrlPanelMode(false);
    EXPECT_FALSE(isME2CtrlOn());
    p->SetME2CtrlPanelMode(true);
    EXPECT_TRUE(isME2CtrlOn());
    p->SetMasterME2CtrlMode(false);
    EXPECT_FALSE(isME2CtrlOn());
    p->SetMasterME2CtrlMode(true);
    p->SetME2CtrlPanelMode(false);
}
} // namespace
