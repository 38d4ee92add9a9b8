// Reads options from a command's arguments by the rules of GNU getopt_long,
// with all of its state inside the object, so that any number of threads can
// read options at the same time. Arguments are never reordered or changed.
//
// The rules:
// - argv[0] is the command and is skipped. Arguments that are not options
//   (not beginning with '-', or exactly "-") are passed over, and options
//   after them are still read. "--" ends the options.
// - "-abc" is the letters a, b and c. A letter that takes an argument takes
//   the rest of its word ("-x5"), or else the next word whatever it holds
//   ("-x 5", "-x -5").
// - "--word" is a word option. It takes its argument after "=" ("--word=5")
//   or, if it needs one, from the next word ("--word 5", "--word -5"). The
//   word may be abbreviated to any non-empty beginning that is either exact
//   or a beginning of only one known word (or of several that take the same
//   kind of argument and give the same value); otherwise it is ambiguous.
// - An unknown letter or word, an ambiguous word, a missing argument, or an
//   argument after "=" for a word that takes none is an error: Next() answers
//   kError and goes on with the following option.
#pragma once

#include <cstddef>

class CmdOptionParser
{
public:
    static constexpr int kEnd = -1;
    static constexpr int kError = -2;

    enum ArgKind
    {
        kNoArgument,
        kRequiredArgument,
    };
    struct LongOption
    {
        const char* name;
        ArgKind arg;
        int value; // what Next() answers for it; must not be kEnd or kError
    };

    // shortopts as for getopt: each letter, followed by ':' when it takes an
    // argument. Only the first argc entries are read, and none after a null.
    CmdOptionParser(int argc, char* const* argv, const char* shortopts, const LongOption* longopts = nullptr,
                    size_t numLongopts = 0);

    // The next option: its letter or its LongOption::value, kError, or kEnd
    // when no option is left.
    int Next();
    // The argument of the option just returned, or null when it has none.
    const char* Arg() const { return m_arg; }

private:
    int NextLong(const char* text);
    int NextShort();

    int m_argc;
    char* const* m_argv;
    const char* m_shortopts;
    const LongOption* m_longopts;
    size_t m_numLongopts;
    int m_index = 1;                  // the next word to look at
    const char* m_nextchar = nullptr; // the rest of a letter cluster
    const char* m_arg = nullptr;
};
