/*
 * Wraps one command line (argc/argv) with typed lookups of its options, and sends the command's
 * reply through a UserInterface. Each lookup builds a fresh CmdOptionParser over at most
 * kMaxOptionArgs arguments, so every call rescans the line from its start. Letter options go
 * through FindLetter and named words through FindWord, and the getters convert the found text with
 * from_string in decimal or hex, optionally bounded or with a default. The reply senders share
 * m_bErrorCodeSent: whichever sends first writes the error-code line, and later ones skip it.
 * OptionWords installs, for its own scope, the known words that FindWord treats as competing
 * options.
 */
#include "cmd/Command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "cmd/CmdOptionParser.h"
#include "cmd/UserInterface.h"

namespace
{
// The argument of the first occurrence of a letter option (flag: arg stays
// null). False when the letter is not given in a readable form.
bool FindLetter(int argc, char** argv, char option, bool takesArg, const char** arg)
{
    if (option == '\0' || option == ':')
        return false;
    // For example, 'n' with an argument gives "n:", and as a flag it gives "n" followed by two
    // NULs.
    const char shortopts[3] = {option, takesArg ? ':' : '\0', '\0'};
    CmdOptionParser parser(std::min(argc, Command::kMaxOptionArgs), argv, shortopts);
    for (int r = parser.Next(); r != CmdOptionParser::kEnd; r = parser.Next())
    {
        // The letter is compared as unsigned char, so a char with its high bit set still matches
        // the parser's non-negative result.
        if (r == static_cast<unsigned char>(option))
        {
            *arg = parser.Arg();
            // Only the first occurrence counts, and later repeats are never examined.
            return true;
        }
    }
    return false;
}

// The word's option on the line. Among known words, every other word is an
// option of its own (its argument, if any, is then passed over as a
// non-option), so that an exact word wins and an abbreviation of several
// words matches none.
bool FindWord(int argc, char** argv, const std::string& word, bool takesArg, const char** arg,
              const std::vector<std::string>& known)
{
    std::vector<CmdOptionParser::LongOption> longopts;
    // The sought word gets id 1 and every other known word gets id 2, so a hit on another word is
    // simply passed over by the loop below.
    longopts.push_back(
        {word.c_str(), takesArg ? CmdOptionParser::kRequiredArgument : CmdOptionParser::kNoArgument, 1});
    for (const std::string& other : known)
    {
        if (other != word)
            longopts.push_back({other.c_str(), CmdOptionParser::kNoArgument, 2});
    }
    // The option string is empty, so only long words are recognised here.
    CmdOptionParser parser(std::min(argc, Command::kMaxOptionArgs), argv, "", longopts.data(), longopts.size());
    for (int r = parser.Next(); r != CmdOptionParser::kEnd; r = parser.Next())
    {
        if (r == 1)
        {
            *arg = parser.Arg();
            return true;
        }
    }
    return false;
}

template <class T>
bool Convert(bool found, const std::string& text, T& val, std::ios_base& (*base)(std::ios_base&))
{
    // Parsing into a temporary leaves val untouched when the option is absent or unparsable.
    T tmp{};
    if (!found || !from_string(tmp, text, base))
        return false;
    val = tmp;
    return true;
}

template <class T>
bool ConvertBounded(bool found, const std::string& text, T& val, T min, T max,
                    std::ios_base& (*base)(std::ios_base&))
{
    T tmp{};
    // An out-of-range value also leaves val unchanged: with min 0 and max 10, "12" returns false.
    if (!Convert(found, text, tmp, base) || !(tmp >= min && tmp <= max))
        return false;
    val = tmp;
    return true;
}
} // namespace

// The current word list is moved into m_previous and the new one is installed on a const Command,
// and the destructor moves it back. Nested OptionWords must therefore end in reverse order of
// creation.
Command::OptionWords::OptionWords(const Command& cmd, std::vector<std::string> words)
    : m_cmd(cmd), m_previous(std::move(cmd.m_optionWords))
{
    cmd.m_optionWords = std::move(words);
}

Command::OptionWords::~OptionWords()
{
    m_cmd.m_optionWords = std::move(m_previous);
}

Command::Command(INT32 cmdID, int argc, char** argv, UserInterface* pUserInterface, eSysErrors* eStatus)
    : m_argc(argv && argc > 0 ? argc : 0), m_argv(argv), m_eCmd(cmdID), m_pUserInterface(pUserInterface)
{
    if (eStatus)
        *eStatus = eERR_OK;
}

const char* Command::GetCommandStr() const
{
    return m_argc > 0 && m_argv[0] ? m_argv[0] : "";
}

bool Command::GetOptionString(char option, std::string& s) const
{
    const char* arg = nullptr;
    if (!FindLetter(m_argc, m_argv, option, true, &arg))
        return false;
    s = arg;
    return true;
}

bool Command::OptionPresent(char option) const
{
    const char* arg = nullptr;
    return FindLetter(m_argc, m_argv, option, false, &arg);
}

bool Command::GetString(char option, std::string& s) const
{
    return GetOptionString(option, s);
}

bool Command::GetInt(char option, int& val) const
{
    std::string s;
    return Convert(GetOptionString(option, s), s, val, std::dec);
}

bool Command::GetHex(char option, int& val) const
{
    std::string s;
    return Convert(GetOptionString(option, s), s, val, std::hex);
}

bool Command::GetHex(char option, unsigned int& val) const
{
    std::string s;
    return Convert(GetOptionString(option, s), s, val, std::hex);
}

bool Command::GetFloat(char option, float& val) const
{
    std::string s;
    return Convert(GetOptionString(option, s), s, val, std::dec);
}

bool Command::GetInt(char option, int& val, int min, int max) const
{
    std::string s;
    return ConvertBounded(GetOptionString(option, s), s, val, min, max, std::dec);
}

bool Command::GetHex(char option, int& val, int min, int max) const
{
    std::string s;
    return ConvertBounded(GetOptionString(option, s), s, val, min, max, std::hex);
}

bool Command::GetFloat(char option, float& val, float min, float max) const
{
    std::string s;
    return ConvertBounded(GetOptionString(option, s), s, val, min, max, std::dec);
}

// The defaulted getters always return true: val is def when the option is absent, unparsable or
// out of range, so "-n 20" with bounds 0..10 and default 5 gives 5.
bool Command::GetInt(char option, int& val, int min, int max, int def) const
{
    if (!GetInt(option, val, min, max))
        val = def;
    return true;
}

bool Command::GetHex(char option, int& val, int min, int max, int def) const
{
    if (!GetHex(option, val, min, max))
        val = def;
    return true;
}

bool Command::GetFloat(char option, float& val, float min, float max, float def) const
{
    if (!GetFloat(option, val, min, max))
        val = def;
    return true;
}

bool Command::GetOptionString(const std::string& option, std::string& s) const
{
    const char* arg = nullptr;
    // Word lookups pass m_optionWords as competitors, so an abbreviation shared by several known
    // words matches nothing.
    if (!FindWord(m_argc, m_argv, option, true, &arg, m_optionWords))
        return false;
    s = arg;
    return true;
}

bool Command::OptionPresent(const std::string& option) const
{
    const char* arg = nullptr;
    return FindWord(m_argc, m_argv, option, false, &arg, m_optionWords);
}

bool Command::GetInt(const std::string& option, int& val, int min, int max) const
{
    std::string s;
    return ConvertBounded(GetOptionString(option, s), s, val, min, max, std::dec);
}

bool Command::GetHex(const std::string& option, unsigned int& val) const
{
    std::string s;
    return Convert(GetOptionString(option, s), s, val, std::hex);
}

bool Command::GetFloat(const std::string& option, float& val, float min, float max) const
{
    std::string s;
    return ConvertBounded(GetOptionString(option, s), s, val, min, max, std::dec);
}

bool Command::IsHelpRequest() const
{
    return OptionPresent(std::string("help"));
}

bool Command::IsListRequest() const
{
    return OptionPresent(std::string("list"));
}

bool Command::IsQuery() const
{
    // A query is accepted both as the letter '?' and as the long word "?".
    return OptionPresent('?') || OptionPresent(std::string("?"));
}

bool Command::AddErrorCodeToResponse(eSysErrors eCode)
{
    // The flag is set before sending, so a failed send is not retried and later callers still
    // treat the line as sent. False means there is no interface or TxData returned a negative
    // status.
    if (m_bErrorCodeSent)
        return true;
    m_bErrorCodeSent = true;
    std::string line;
    CreateErrorCode(line, GetCommandStr(), eCode);
    return m_pUserInterface && m_pUserInterface->TxData(line) >= eERR_OK;
}

eSysErrors Command::SendGenericResponse(eSysErrors e)
{
    return AddErrorCodeToResponse(e) ? eERR_OK : eERR_FAILED;
}

eSysErrors Command::SendData(const char* data, size_t size)
{
    if (!m_pUserInterface)
        return eERR_FAILED;
    return m_pUserInterface->TxData(data, static_cast<UINT32>(size));
}

eSysErrors Command::SendBinary(const char* pBinaryData, UINT16 uiByteDataSize)
{
    // The error-code line must precede the payload, and its own result is ignored here.
    AddErrorCodeToResponse(eERR_OK);
    // A null pointer sends zero bytes, which UserInterface::TxData reports as eERR_OK.
    return SendData(pBinaryData, pBinaryData ? uiByteDataSize : 0);
}

eSysErrors Command::SendString(const std::string& s)
{
    AddErrorCodeToResponse(eERR_OK);
    return m_pUserInterface ? m_pUserInterface->TxData(s) : eERR_FAILED;
}

eSysErrors Command::SendCommandName()
{
    AddErrorCodeToResponse(eERR_OK);
    const char* name = GetCommandStr();
    return SendData(name, std::strlen(name));
}

eSysErrors Command::SendErrorCode(eSysErrors e)
{
    char text[32];
    // For example, e = -3 gives " -e -3\n", 7 bytes, and n is the length actually written.
    int n = std::snprintf(text, sizeof text, " -e %d\n", static_cast<int>(e));
    return SendBinary(text, static_cast<UINT16>(n));
}

eSysErrors Command::SendFile(const std::string& file)
{
    std::ifstream in(file);
    if (!in)
    {
        // SendString first emits the eERR_OK code line if none was sent yet, so the reply reads as
        // success while this returns eERR_FAILED.
        SendString("File not found (" + file + ")\n");
        return eERR_FAILED;
    }
    AddErrorCodeToResponse(eERR_OK);
    std::string line;
    // getline strips the '\n', which is added back, so the last line gains a newline even when the
    // file lacked one.
    while (std::getline(in, line))
    {
        line += '\n';
        eSysErrors r = SendData(line.data(), line.size());
        if (r < eERR_OK)
            return r; // the connection is gone; the rest would be lost too
    }
    return eERR_OK;
}

void Command::PrintArgs(int argc, char** argv)
{
    for (int i = 0; argv && i < argc; ++i)
        std::printf(" argv[%d](%s)", i, argv[i] ? argv[i] : "");
    std::printf("\n");
}

eSysErrors CreateErrorCode(std::string& rString, const char* szLastCommand, eSysErrors eCode)
{
    char code[16];
    // The sign is always shown and the number is zero-padded to width 5: 0 gives "-e +0000" and
    // -12 gives "-e -0012".
    std::snprintf(code, sizeof code, "-e %+05d", static_cast<int>(eCode));
    size_t len = szLastCommand ? std::strlen(szLastCommand) : 0;
    // The name is prefixed only when it has 1 to 29 characters, so "color" gives "color -e +0000".
    // An empty or longer name yields the code alone.
    if (len > 0 && len < 30)
        rString = std::string(szLastCommand) + " " + code;
    else
        rString = code;
    return eERR_OK;
}
