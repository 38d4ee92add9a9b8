// One text command line, as a handler sees it: its number, its arguments,
// the option readers, and the replies.
//
// Replies: every line gets exactly one status line, "<name> -e %+05d" (the
// first argument as typed and upper-cased, e.g. "RECT -e +0000", "75 -e
// -9000"), or "-e %+05d" alone when the name is empty or 30 characters or
// longer. It is sent by whichever comes first: SendGenericResponse, the first
// data a handler sends (which is then preceded by "-e +0000"), or the
// manager after the handler returned. Data follows the status line directly.
//
// Options: letter options are "-x value", "-xvalue" or a flag "-x"; word
// options are "--word value", "--word=value" or a flag "--word", and may be
// abbreviated to any beginning of the word ("--hp 5" reads as hpos 5). Each
// reader knows only its own option, so "--h 5" is taken by every word reader
// whose word begins with h. Readers never fail loudly: an absent, malformed
// or out-of-range option gives false, unknown options are ignored, and a
// value is stored only when the read succeeds. Every read runs its own
// parser (CmdOptionParser) over the arguments, so commands on different
// connections read options at the same time safely; the arguments are not
// changed.
#pragma once

#include <ios>
#include <sstream>
#include <string>
#include <vector>

#include "base/SysErrors.h"
#include "platform/Types.h"

class UserInterface;

class CommandIF
{
public:
    virtual ~CommandIF() = default;
    virtual eSysErrors SendBinary(const char* pBinaryData, UINT16 uiByteDataSize) = 0;
};

class Command : public CommandIF
{
public:
    // Options are read from at most this many arguments, the name included.
    static constexpr int kMaxOptionArgs = 16;

    // argv is not copied: it must outlive the Command. *eStatus = eERR_OK.
    Command(INT32 cmdID, int argc, char** argv, UserInterface* pUserInterface, eSysErrors* eStatus);
    ~Command() override = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    INT32 GetCommand() const { return m_eCmd; }
    // The first argument ("" when there is none).
    const char* GetCommandStr() const;
    UserInterface* GetUI() const { return m_pUserInterface; }
    int GetArgc() const { return m_argc; }
    char** GetArgv() const { return m_argv; }

    // Letter options.
    bool GetOptionString(char option, std::string& s) const;
    bool OptionPresent(char option) const;
    bool GetString(char option, std::string& s) const;
    bool GetInt(char option, int& val) const;
    bool GetHex(char option, int& val) const;
    bool GetHex(char option, unsigned int& val) const;
    bool GetFloat(char option, float& val) const;
    // Also false outside min..max (inclusive).
    bool GetInt(char option, int& val, int min, int max) const;
    bool GetHex(char option, int& val, int min, int max) const;
    bool GetFloat(char option, float& val, float min, float max) const;
    // Store def whenever the bounded read fails; always true.
    bool GetInt(char option, int& val, int min, int max, int def) const;
    bool GetHex(char option, int& val, int min, int max, int def) const;
    bool GetFloat(char option, float& val, float min, float max, float def) const;

    // Word options. Each word is looked for alone, and any beginning of it
    // given on the line matches it, unless the command's words are known
    // (OptionWords below).
    bool GetOptionString(const std::string& option, std::string& s) const;
    bool OptionPresent(const std::string& option) const;
    bool GetInt(const std::string& option, int& val, int min, int max) const;
    bool GetHex(const std::string& option, unsigned int& val) const;
    bool GetFloat(const std::string& option, float& val, float min, float max) const;

    // "--help" given.
    bool IsHelpRequest() const;
    // "--list" given.
    bool IsListRequest() const;
    // "-?" or "--?" given.
    bool IsQuery() const;

    // Sends the status line with eCode unless it was sent already; true when
    // sending worked or nothing was to be sent.
    bool AddErrorCodeToResponse(eSysErrors eCode);
    // The status line; eERR_OK, or eERR_FAILED when sending failed.
    eSysErrors SendGenericResponse(eSysErrors e);
    // Data after a success status line (sent first if none was). Result: the
    // connection's result for the data.
    eSysErrors SendBinary(const char* pBinaryData, UINT16 uiByteDataSize) override;
    eSysErrors SendString(const std::string& s);
    // The first argument as data.
    eSysErrors SendCommandName();
    // The trailer " -e %d\n" as data.
    eSysErrors SendErrorCode(eSysErrors e);
    // The text file line by line, each line followed by "\n"; eERR_OK. A file
    // that does not open: "File not found (<name>)\n" and eERR_FAILED.
    eSysErrors SendFile(const std::string& file);
    // " argv[%d](%s)" per argument and a line feed, on standard output.
    static void PrintArgs(int argc, char** argv);

    // While it lives, the words of the command's long options are known: a
    // word on the line is then matched among them as getopt_long matches,
    // an exact word winning and an abbreviation counting only when it begins
    // one word alone ("--sat" is "sat", not also "satclip" and "satgain").
    class OptionWords
    {
    public:
        OptionWords(const Command& cmd, std::vector<std::string> words);
        ~OptionWords();
        OptionWords(const OptionWords&) = delete;
        OptionWords& operator=(const OptionWords&) = delete;

    private:
        const Command& m_cmd;
        std::vector<std::string> m_previous;
    };

private:
    eSysErrors SendData(const char* data, size_t size);

    // The known words, while an OptionWords lives (a look-up context, not
    // part of the command's value).
    mutable std::vector<std::string> m_optionWords;

    int m_argc;
    char** m_argv;
    INT32 m_eCmd;
    UserInterface* m_pUserInterface;
    bool m_bErrorCodeSent = false;
};

// rString = "<name> -e %+05d" when the name is not empty and shorter than 30
// characters, else "-e %+05d". eERR_OK.
eSysErrors CreateErrorCode(std::string& rString, const char* szLastCommand, eSysErrors eCode);

// Reads t from s in the base that f sets (std::dec or std::hex); true when
// the read did not fail. Text after the number is ignored.
template <class T>
bool from_string(T& t, const std::string& s, std::ios_base& (*f)(std::ios_base&))
{
    std::istringstream iss(s);
    return !(iss >> f >> t).fail();
}
