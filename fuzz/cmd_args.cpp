// Console lines of arbitrary bytes through the argument splitter, every
// option reader, and the command manager. Invariants: no crash or
// out-of-range access, at most 15 arguments all inside the line, and exactly
// one status line for every line the manager answers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/CmdMgr.h"
#include "cmd/UserInterface.h"

namespace
{
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

class Capture : public EnetSocketBase
{
public:
    eSysErrors RxData(char*, UINT32, INT32* count) override
    {
        *count = 0;
        return eERR_OK;
    }
    eSysErrors TxData(const void* data, UINT32 size) override
    {
        sent.append(static_cast<const char*>(data), size);
        return eERR_OK;
    }
    eSysErrors TxData(const std::string& data) override { return TxData(data.data(), data.size()); }
    UINT32 GetSocketHandle() override { return 1; }
    UINT32 GetIPAddr() override { return 0x7F000001; }
    UINT32 GetPort() override { return 5110; }
    std::string sent;
};

EnetSocketBase* MakeCapture(UINT32, UINT32, UINT32, int, eSysErrors* status)
{
    *status = eERR_OK;
    return new Capture;
}

// Reads every kind of option the handlers read; answers through the
// command only at the end, so the whole reply is the status line.
class Table : public CmdLUTBase
{
public:
    eSysErrors ProcessSlotCmd(Command* c, FrameCmdIF*, FrameSetIF*, FrameGetIF*, FrameXMLIF*, FrameSetStatusIF*,
                              FrameGetStatusIF*, FrameXMLIF*) override
    {
        ++calls;
        return ReadAll(*c) ? eERR_OK : eERR_CMD_PARAM_ERROR;
    }
    bool CmdFoundInLUT(const char* name, INT32* idx) override { return FindCmdInLUT(kRows, 2, name, idx); }
    // Every command reaches the readers, also on the network console used here.
    bool IsPublicCmd(UINT32) override { return true; }
    eSysErrors DisplayHelp(Command* c, INT32* line, bool pub) override
    {
        return ListCmdLUT(c, kRows, 2, line, pub, true);
    }

    // Every reader, with letters and words taken from the arguments as well
    // as fixed ones; true when any reader found its option.
    static bool ReadAll(const Command& c)
    {
        int found = 0;
        std::string s;
        int i = 0;
        unsigned u = 0;
        float f = 0;
        std::string letters = "xyo?:-";
        std::vector<std::string> words = {"hpos", "h", "help", "list", "?", "", "slot"};
        for (int a = 1; a < c.GetArgc(); ++a)
        {
            const char* w = c.GetArgv()[a];
            if (w[0] == '-' && w[1])
                letters += w[1];
            while (*w == '-')
                ++w;
            words.push_back(std::string(w).substr(0, std::string(w).find('=')));
        }
        for (char l : letters)
        {
            found += c.GetOptionString(l, s) + c.OptionPresent(l) + c.GetInt(l, i) + c.GetHex(l, i) + c.GetHex(l, u);
            found += c.GetFloat(l, f) + c.GetInt(l, i, -32767, 32767) + c.GetHex(l, i, 0, 255) +
                     c.GetFloat(l, f, -1.0f, 1.0f);
            c.GetInt(l, i, 0, 10, 5);
            c.GetHex(l, i, 0, 10, 5);
            c.GetFloat(l, f, 0, 1, 0.5f);
        }
        for (const std::string& w : words)
            found += c.GetOptionString(w, s) + c.OptionPresent(w) + c.GetInt(w, i, -32767, 32767) + c.GetHex(w, u) +
                     c.GetFloat(w, f, 0, 100);
        found += c.IsHelpRequest() + c.IsListRequest() + c.IsQuery();
        return found > 0;
    }

    int calls = 0;
    static const tag_sCmdLUT kRows[2];
};
const tag_sCmdLUT Table::kRows[2] = {{"RECT", "Rectangle", 75, true}, {"SRC", "Source", 72, false}};

bool EndsWithStatus(const std::string& s)
{
    // "-e " and a sign with at least four digits.
    size_t pos = s.rfind("-e ");
    if (pos == std::string::npos || pos + 8 > s.size())
        return false;
    if (s[pos + 3] != '+' && s[pos + 3] != '-')
        return false;
    for (size_t k = pos + 4; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9')
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> line(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    line.push_back('\0');
    std::vector<char> copy = line;

    char* argv[kMaxCmdArgs + 1];
    int argc = -1;
    getArgs(line.data(), &argc, argv);
    Check(argc >= 0 && argc <= kMaxCmdArgs && argv[argc] == nullptr);
    for (int i = 0; i < argc; ++i)
    {
        Check(argv[i] >= line.data() && argv[i] < line.data() + line.size());
        Check(std::memchr(argv[i], '\0', line.data() + line.size() - argv[i]) != nullptr);
    }
    Command cmd(0, argc, argv, nullptr, nullptr);
    Table::ReadAll(cmd);

    static Table table;
    static CmdMgr* mgr = [] {
        auto* m = new CmdMgr;
        m->RegisterLUT(&table, 0, 91);
        return m;
    }();
    UserInterface::SetSocketDriverFactory(&MakeCapture);
    UserInterface ui(INTERFACE_ETHERNET_TCP_SERVER_1, 1, 0x7F000001, 0, nullptr, nullptr);
    auto* out = static_cast<Capture*>(ui.GetUIDriver());
    const int callsBefore = table.calls;
    mgr->ProcessSingleCmd(&ui, copy.data(), static_cast<INT32>(size));
    Check(table.calls - callsBefore <= 1);
    // The table sends nothing itself: the reply is one status line, after the
    // echoed name when the name was unknown.
    Check(EndsWithStatus(out->sent));
    return 0;
}
