/*
 * Parses argv options in the manner of getopt. Next returns each option's short character or long
 * value, kError for unknown or malformed options, and kEnd at the end of the words or after "--".
 * Words that are not options are passed over rather than ending the parse. An option's argument is
 * left in m_arg. m_nextchar carries the position inside a cluster such as "-ab" from one call to
 * the next.
 */
#include "cmd/CmdOptionParser.h"

#include <cstring>

CmdOptionParser::CmdOptionParser(int argc, char* const* argv, const char* shortopts, const LongOption* longopts,
                                 size_t numLongopts)
    : m_argc(0), m_argv(argv), m_shortopts(shortopts ? shortopts : ""), m_longopts(longopts),
      m_numLongopts(longopts ? numLongopts : 0)
{
    // Stop at the first null entry so that a short argv never reads past it.
    while (argv && m_argc < argc && argv[m_argc])
        ++m_argc;
}

int CmdOptionParser::Next()
{
    m_arg = nullptr;
    // If a cluster such as "-ab" is not used up yet, its next letter is returned.
    if (m_nextchar && *m_nextchar)
        return NextShort();
    m_nextchar = nullptr;
    for (;;)
    {
        if (m_index >= m_argc)
            return kEnd;
        const char* word = m_argv[m_index];
        // "-" alone and words without a dash are skipped, so options may follow other words.
        if (word[0] != '-' || word[1] == '\0')
        {
            ++m_index; // not an option: passed over
            continue;
        }
        if (word[1] == '-')
        {
            if (word[2] == '\0')
            {
                m_index = m_argc; // "--": the end of the options
                return kEnd;
            }
            ++m_index;
            return NextLong(word + 2);
        }
        m_nextchar = word + 1;
        return NextShort();
    }
}

int CmdOptionParser::NextLong(const char* text)
{
    const char* eq = std::strchr(text, '=');
    size_t len = eq ? static_cast<size_t>(eq - text) : std::strlen(text);
    if (len == 0)
        return kError;
    const LongOption* found = nullptr;
    bool ambiguous = false;
    // The name given may be a prefix. With "mode" and "modex", "mod" is ambiguous, while "mode"
    // matches exactly and wins.
    for (size_t i = 0; i < m_numLongopts; ++i)
    {
        const LongOption& o = m_longopts[i];
        if (!o.name || std::strncmp(o.name, text, len) != 0)
            continue;
        if (std::strlen(o.name) == len)
        {
            found = &o; // an exact match wins over any abbreviation
            ambiguous = false;
            break;
        }
        // Prefix matches that share the argument kind and value count as one option.
        if (!found)
            found = &o;
        else if (found->arg != o.arg || found->value != o.value)
            ambiguous = true;
    }
    if (!found || ambiguous)
        return kError;
    // For "--name=value", the argument is the text after '='. "--name=" gives an empty argument,
    // and an option that takes no argument rejects '='.
    if (eq)
    {
        if (found->arg == kNoArgument)
            return kError;
        m_arg = eq + 1;
    }
    else if (found->arg == kRequiredArgument)
    {
        // A required argument is taken from the next word, even one that starts with a dash.
        if (m_index >= m_argc)
            return kError;
        m_arg = m_argv[m_index++];
    }
    return found->value;
}

int CmdOptionParser::NextShort()
{
    // Once the cluster's last letter is taken, m_index moves to the next word.
    char c = *m_nextchar++;
    bool lastInWord = *m_nextchar == '\0';
    if (lastInWord)
    {
        ++m_index;
        m_nextchar = nullptr;
    }
    // ':' only marks an argument in shortopts and is never an option. For example, with "ab:", 'b'
    // takes an argument and 'a' does not.
    const char* entry = c == ':' ? nullptr : std::strchr(m_shortopts, c);
    if (!entry)
        return kError;
    // The cast keeps characters above 127 from turning negative.
    if (entry[1] != ':')
        return static_cast<unsigned char>(c);
    // In "-x5", the rest of the word is the argument; in "-x 5", the next word is.
    if (!lastInWord)
    {
        m_arg = m_nextchar; // attached: "-x5"
        m_nextchar = nullptr;
        ++m_index;
    }
    else
    {
        if (m_index >= m_argc)
            return kError;
        m_arg = m_argv[m_index++];
    }
    return static_cast<unsigned char>(c);
}
