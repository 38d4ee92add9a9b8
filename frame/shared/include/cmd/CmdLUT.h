// Command tables of the text consoles: the command numbers, the row of a
// table, and the interface through which the command manager asks a table
// to find, run and list its commands.
//
// A table is an object deriving CmdLUTBase that owns a constant array of
// tag_sCmdLUT rows and registers itself with GetCmdMgr()->RegisterLUT(this,
// first, last) for the command numbers it serves. FindCmdInLUT and
// ListCmdLUT below do the searching and the help listing for it.
#pragma once

#include <cstddef>

#include "base/SysErrors.h"
#include "cmd/FrameInterfaceDecls.h"
#include "platform/Types.h"

class Command;

// The command numbers. 0..91 are frame commands, 92..149 frame debug
// commands, 5000..5008 controller commands; the *_START and *_END names mark
// the ranges and groups of the numbering.
enum tag_eCmdNumber
{
    eCMD_FRAME_START = 0,
    eCMD_DVECARD_DVECARD = 1,
    eCMD_DVECARD_DVECHAN = 2,
    eCMD_DVECARD_DVEEFFECT = 3,
    eCMD_DVECARD_KEYFRAME = 4,
    eCMD_UICARD_UICARD = 5,
    eCMD_UICARD_UICHAN = 6,
    eCMD_UICARD_UINPUT = 7,
    eCMD_UICARD_PIP = 8,
    eCMD_UICARD_UICON = 9,
    eCMD_SYSTEMCARD_GPIO = 10,
    eCMD_SYSTEMCARD_TALLY = 11,
    eCMD_SYSTEMCARD_ENET = 12,
    eCMD_SYSTEMCARD_SYNCGEN = 13,
    eCMD_SYSTEMCARD_VIDREF = 14,
    eCMD_SYSTEMCARD_SYSCARD = 15,
    eCMD_NICARD_NICARD = 16,
    eCMD_NICARD_NINPUT = 17,
    eCMD_NICARD_CROP = 18,
    eCMD_FRAME_INPUT = 19,
    eCMD_FRAME_VFS = 20,
    eCMD_ICARD_IS = 21,
    eCMD_ICARD_IA = 22,
    eCMD_ICARD_IV = 23,
    eCMD_MECARD_CLN = 24,
    eCMD_MECARD_ATRN = 25,
    eCMD_MECARD_TRN = 26,
    eCMD_MECARD_TRNP = 27,
    eCMD_MECARD_TRNWEP = 28,
    eCMD_MECARD_AUXOUT = 29,
    eCMD_MECARD_BGSTART = 30,
    eCMD_MECARD_BGSRC = 31,
    eCMD_MECARD_BGEND = 32,
    eCMD_MECARD_FMESTART = 33,
    eCMD_MECARD_KEYZ = 34,
    eCMD_MECARD_KEYSTART = 35,
    eCMD_MECARD_KEYC = 36,
    eCMD_MECARD_KEYL = 37,
    eCMD_MECARD_KEYSRC = 38,
    eCMD_MECARD_KEYEND = 39,
    eCMD_MECARD_FMEEND = 40,
    eCMD_MECARD_HMESTART = 41,
    eCMD_MECARD_DSKSTART = 42,
    eCMD_MECARD_DSK = 43,
    eCMD_MECARD_DSKC = 44,
    eCMD_MECARD_DSKL = 45,
    eCMD_MECARD_DSKSRC = 46,
    eCMD_MECARD_DSKEND = 47,
    eCMD_MECARD_FTB = 48,
    eCMD_MECARD_FTBATRN = 49,
    eCMD_MECARD_FTBEND = 50,
    eCMD_MECARD_HMEEND = 51,
    eCMD_MECARD_ME = 52,
    eCMD_MECARD_BG = 53,
    eCMD_MECARD_KEY = 54,
    eCMD_MECARD_MECARD = 55,
    eCMD_MECARD_HME = 56,
    eCMD_MECARD_FME = 57,
    eCMD_FRAME_OUTPUT = 58,
    eCMD_FRAME_TP = 59,
    eCMD_FRAME_COLOR = 60,
    eCMD_FRAME_VIDCOL = 61,
    eCMD_FRAME_FRAME = 62,
    eCMD_FRAME_CARD = 63,
    eCMD_FRAME_VFSTDLIST = 64,
    eCMD_FRAME_NFRMT = 65,
    eCMD_FRAME_RASTER = 66,
    eCMD_FRAME_RASTERCOL = 67,
    eCMD_FRAME_BUCKETS = 68,
    eCMD_FRAME_CBUCKETS = 69,
    eCMD_FRAME_SRCBUCKETS = 70,
    eCMD_FRAME_BLKMODE = 71,
    eCMD_FRAME_SRC = 72,
    eCMD_FRAME_BORDER = 73,
    eCMD_FRAME_SHADOW = 74,
    eCMD_FRAME_RECT = 75,
    eCMD_MVCARD_MVCARD = 76,
    eCMD_MVCARD_MVPIP = 77,
    eCMD_MVCARD_MVOUTPUT = 78,
    eCMD_MVCARD_MVCLOCK = 79,
    eCMD_MVCARD_MVLAYOUT = 80,
    eCMD_UOCARD_UOCARD = 81,
    eCMD_UOCARD_UOCHAN = 82,
    eCMD_MECARD_DSKINPUT = 83,
    eCMD_FRAME_AUXME = 84,
    eCMD_FRAME_WIDESCREEN = 85,
    eCMD_FRAME_STMGR = 86,
    eCMD_FRAME_STILL = 87,
    eCMD_FRAME_STBUF = 88,
    eCMD_FRAME_STSRC = 89,
    eCMD_NACARD_NACARD = 90,
    eCMD_FRAME_END = 91,
    eCMD_FRAME_DEBUG_START = 92,
    eCMD_FRAME_DEBUG_HELP = 93,
    eCMD_FRAME_DEBUG_TEST = 94,
    eCMD_FRAME_DEBUG_IFCONFIG = 95,
    eCMD_FRAME_DEBUG_DT = 96,
    eCMD_FRAME_DEBUG_DBG = 97,
    eCMD_FRAME_DEBUG_FRR = 98,
    eCMD_FRAME_DEBUG_FRW = 99,
    eCMD_FRAME_DEBUG_FPGALD = 100,
    eCMD_FRAME_DEBUG_LDMP = 101,
    eCMD_FRAME_DEBUG_LFEN = 102,
    eCMD_FRAME_DEBUG_LINT = 103,
    eCMD_FRAME_DEBUG_LCLR = 104,
    eCMD_FRAME_DEBUG_REV = 105,
    eCMD_FRAME_DEBUG_DIAG = 106,
    eCMD_FRAME_DEBUG_FPGADIAG = 107,
    eCMD_FRAME_DEBUG_SRC = 108,
    eCMD_FRAME_DEBUG_MUX = 109,
    eCMD_FRAME_DEBUG_OUT = 110,
    eCMD_FRAME_DEBUG_XPT = 111,
    eCMD_FRAME_DEBUG_TP = 112,
    eCMD_FRAME_DEBUG_SAVE = 113,
    eCMD_FRAME_DEBUG_RECALL = 114,
    eCMD_FRAME_DEBUG_PCITEST = 115,
    eCMD_FRAME_DEBUG_SYNCMEAS = 116,
    eCMD_FRAME_DEBUG_DBGHANDLER = 117,
    eCMD_FRAME_DEBUG_DBGSETTINGS = 118,
    eCMD_FRAME_DEBUG_DBGSTATUS = 119,
    eCMD_FRAME_DEBUG_DBGIMP = 120,
    eCMD_FRAME_DEBUG_DBGVSYNC = 121,
    eCMD_FRAME_DEBUG_DBGSPIBUF = 122,
    eCMD_FRAME_DEBUG_IR = 123,
    eCMD_FRAME_DEBUG_IW = 124,
    eCMD_FRAME_DEBUG_ITIMING = 125,
    eCMD_FRAME_DEBUG_IACQ = 126,
    eCMD_FRAME_DEBUG_DBGACQ = 127,
    eCMD_FRAME_DEBUG_VXP = 128,
    eCMD_FRAME_DEBUG_I2CDIAG = 129,
    eCMD_FRAME_DEBUG_VXPLD = 130,
    eCMD_FRAME_DEBUG_RGBCAL = 131,
    eCMD_FRAME_DEBUG_YUVCAL = 132,
    eCMD_FRAME_DEBUG_PRIORITY = 133,
    eCMD_FRAME_DEBUG_DUMPMTX = 134,
    eCMD_FRAME_DEBUG_DUMPPIPLOG = 135,
    eCMD_FRAME_DEBUG_EDID = 136,
    eCMD_FRAME_DEBUG_DBGDVE = 137,
    eCMD_FRAME_DEBUG_STRESSTEST = 138,
    eCMD_FRAME_DEBUG_ROUTEDVES = 139,
    eCMD_FRAME_DEBUG_SI570 = 140,
    eCMD_FRAME_DEBUG_TRIMDAC = 141,
    eCMD_FRAME_DEBUG_REGLD = 142,
    eCMD_FRAME_DEBUG_DBGMV = 143,
    eCMD_FRAME_DEBUG_DBGUOC = 144,
    eCMD_FRAME_DEBUG_DUMPSCLR = 145,
    eCMD_FRAME_DEBUG_UOCOFFSET = 146,
    eCMD_FRAME_DEBUG_ENCAL = 147,
    eCMD_FRAME_DEBUG_FLASHTEST = 148,
    eCMD_FRAME_DEBUG_END = 149,
    eCMD_CONTROLLER_START = 5000,
    eCMD_CTRL_DEBUG_START = 5001,
    eCMD_CTRL_DEBUG_FRIHELP = 5002,
    eCMD_CTRL_DIAG_ACTION = 5003,
    eCMD_CTRL_DIAG_DUMP = 5004,
    eCMD_CTRL_LOAD_BOARD_APP = 5005,
    eCMD_CTRL_LED_TEST = 5006,
    eCMD_CTRL_ATRN_TEST = 5007,
    eCMD_CTRL_DEBUG_END = 5008,
    eCMD_CONTROLLER_END = 8000,};

// Number of names in tag_eCmdNumber, kept for the table test.
inline constexpr int kCmdNumberMemberCount = 160;

// One row of a command table. Tables are constant arrays of these.
struct tag_sCmdLUT
{
    char cmdIDStr[17];   // command name, upper case, NUL-terminated
    char cmdDescStr[81]; // one-line help text
    UINT32 uiCommandNum; // a tag_eCmdNumber value
    bool bPublic;        // listed in the public help
};

// A command table as the command manager sees it.
class CmdLUTBase
{
public:
    virtual ~CmdLUTBase() = default;

    // Carries out one command. The table answers through pCmd; whatever it
    // returns, the manager sends it as the status line unless the table has
    // already answered.
    virtual eSysErrors ProcessSlotCmd(Command* pCmd, FrameCmdIF* pCmdIF, FrameSetIF* pSetIF, FrameGetIF* pGetIF,
                                      FrameXMLIF* pXMLIF, FrameSetStatusIF* pSetStatusIF,
                                      FrameGetStatusIF* pGetStatusIF, FrameXMLIF* pStatusXMLIF) = 0;
    // Exact, case-sensitive search by name; on a match *pIdx is the row's
    // command number.
    virtual bool CmdFoundInLUT(const char* cmdIDStr, INT32* pIdx) = 0;
    // Lists the table's rows for help. iScreenLine is the line counter shared
    // by all tables of one listing. A negative result ends the listing.
    virtual eSysErrors DisplayHelp(Command* pCmd, INT32* iScreenLine, bool bPublicOnly) = 0;
    // Whether the table's row of the command number is public. A network
    // console runs only public commands unless its server allows the others;
    // a table that does not say counts as holding none.
    virtual bool IsPublicCmd(UINT32 uiCommandNum)
    {
        (void)uiCommandNum;
        return false;
    }
    // Whether the command may change the switcher (write the mirror): the
    // manager then runs it as an operator's step, through the step runner
    // the process installed (CmdMgr::SetStepRunner). A table that does not
    // say changes nothing.
    virtual bool ChangesTheSwitcher(UINT32 uiCommandNum)
    {
        (void)uiCommandNum;
        return false;
    }
};

// CmdFoundInLUT over an array of rows.
bool FindCmdInLUT(const tag_sCmdLUT* rows, size_t count, const char* cmdIDStr, INT32* pIdx);
// IsPublicCmd over an array of rows: false for a number no row holds.
bool IsPublicInLUT(const tag_sCmdLUT* rows, size_t count, UINT32 uiCommandNum);

// Rows a paged listing shows between two "Press a key" prompts.
inline constexpr INT32 kHelpLinesPerPage = 20;
// The wait for that key: steps of 50 ms; on a network console at most
// 1200 + 1 steps (about a minute), elsewhere without limit.
inline constexpr UINT32 kHelpKeyWaitMs = 50;
inline constexpr UINT32 kHelpKeyWaitLimit = 1200;

// DisplayHelp over an array of rows: the title (when not null), then each row
// (public ones only when asked) as " %-10s %-40s\r\n", then "\r\n".
// A paged listing counts its rows in *iScreenLine; after the 20th it sends
// "\r\nPress a key to continue...." and waits for one byte from the console:
// escape ends the listing with "\r\n" and eERR_CANCEL, any other byte repeats
// the help header and restarts the count. On a network console the wait is
// bounded; when no key comes the listing ends with "\r\n" and eERR_TIMEOUT
// (a failed read ends it the same way with the read's error).
eSysErrors ListCmdLUT(Command* pCmd, const tag_sCmdLUT* rows, size_t count, INT32* iScreenLine, bool bPublicOnly,
                      bool bPaged, const char* title = nullptr);
