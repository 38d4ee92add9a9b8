// The options of a family's text command as rows, and the one loop that
// applies them. Included by the families' sources (it needs Command).
//
//   entity::ApplyOptions(*pCmd, pIF, entity::OnFailure::Continue,
//       entity::IntOption("hpos", -32767, 32767, &RectSetIF::SetHPos),
//       entity::IntOption('x', 0, kXPTInputCount - 1, &SrcSetIF::SetXPTInput),
//       entity::FloatOption("left", 0.0f, 100.0f, &MaskSetIF::SetLeft));
//
// An option is named by a word (a long option) or a letter. Its value is read
// as a decimal integer (IntOption) or a number (FloatOption) within min..max;
// an option that is absent, has no value or one outside its range is skipped.
// The setter gets the value converted to its own parameter type (an
// enumeration, a bool as value != 0), or the row names a function of its
// own: IntOption(word, min, max, [](IF* p, int v) { ... }). Where the range
// follows from the target's values as they are when the option is read
// (after the options before it), a function gives it instead of min and max:
// IntOption(word, [](IF* p, int& min, int& max) { ... }, &IF::Set..). An
// option without a value is applied when present: FlagOption(word, [](IF* p) { ... }); a text
// value goes to a setter taking a C string: TextOption(word, &IF::SetName).
#pragma once

#include <cstdio>
#include <string>
#include <vector>
#include <type_traits>

#include "base/SysErrors.h"
#include "cmd/Command.h"
#include "entity/HandleXMLQuery.h"

namespace entity
{

enum class OnFailure
{
    Continue, // every option is tried; the reply is the last setter's result
    Stop,     // the first failing setter ends the options
};

// What the options of one line did.
struct OptionsApplied
{
    int applied = 0;              // setters called
    eSysErrors last = eERR_OK;    // result of the last setter called
    eSysErrors failure = eERR_OK; // result of the last setter that failed, else eERR_OK
    bool Any() const { return applied > 0; }
};

// The range of an option is min..max as given.
struct FixedBounds
{
};

template <class Name, class Value, class Apply, class Bounds = FixedBounds>
struct OptionRow
{
    Name name; // const char* word or char letter
    Value min;
    Value max;
    Apply apply;
    Bounds bounds; // or bounds(pIF, min, max) sets the range when the option is read
};

template <class Name, class Apply>
struct TextRow
{
    Name name; // const char* word or char letter
    Apply apply;
};
template <class Name, class Apply>
struct FlagRow
{
    Name name; // const char* word or char letter
    Apply apply;
};

namespace detail
{
template <class IF, class Apply, class V>
eSysErrors ApplyOption(IF* pIF, const Apply& apply, V v)
{
    if constexpr (std::is_member_function_pointer_v<Apply>)
    {
        return [&]<class C, class P>(eSysErrors (C::*setter)(P)) {
            using Arg = std::remove_cvref_t<P>;
            if constexpr (std::is_same_v<Arg, bool>)
                return (pIF->*setter)(v != 0);
            else
                return (pIF->*setter)(static_cast<Arg>(v));
        }(apply);
    }
    else
        return apply(pIF, v);
}

inline bool ReadOption(const Command& cmd, const char* word, int& v, int mn, int mx)
{
    return cmd.GetInt(std::string(word), v, mn, mx);
}
inline bool ReadOption(const Command& cmd, char letter, int& v, int mn, int mx)
{
    return cmd.GetInt(letter, v, mn, mx);
}
inline bool ReadOption(const Command& cmd, const char* word, float& v, float mn, float mx)
{
    return cmd.GetFloat(std::string(word), v, mn, mx);
}
inline bool ReadOption(const Command& cmd, char letter, float& v, float mn, float mx)
{
    return cmd.GetFloat(letter, v, mn, mx);
}
inline bool FlagPresent(const Command& cmd, const char* word)
{
    return cmd.OptionPresent(std::string(word));
}
inline bool FlagPresent(const Command& cmd, char letter)
{
    return cmd.OptionPresent(letter);
}

inline bool ReadText(const Command& cmd, const char* word, std::string& s)
{
    return cmd.GetOptionString(std::string(word), s);
}
inline bool ReadText(const Command& cmd, char letter, std::string& s)
{
    return cmd.GetOptionString(letter, s);
}
// Applies one row's option when it is present and valid; false when it is not.
template <class IF, class Name, class Value, class Apply, class Bounds>
bool TryOption(const Command& cmd, IF* pIF, const OptionRow<Name, Value, Apply, Bounds>& row, eSysErrors& e)
{
    Value v{};
    Value min = row.min;
    Value max = row.max;
    if constexpr (!std::is_same_v<Bounds, FixedBounds>)
        row.bounds(pIF, min, max);
    if (!ReadOption(cmd, row.name, v, min, max))
        return false;
    e = ApplyOption(pIF, row.apply, v);
    return true;
}
template <class IF, class Name, class Apply>
bool TryOption(const Command& cmd, IF* pIF, const TextRow<Name, Apply>& row, eSysErrors& e)
{
    std::string text;
    if (!ReadText(cmd, row.name, text))
        return false;
    if constexpr (std::is_member_function_pointer_v<Apply>)
        e = (pIF->*row.apply)(text.c_str());
    else
        e = row.apply(pIF, text.c_str());
    return true;
}
template <class IF, class Name, class Apply>
bool TryOption(const Command& cmd, IF* pIF, const FlagRow<Name, Apply>& row, eSysErrors& e)
{
    if (!FlagPresent(cmd, row.name))
        return false;
    e = row.apply(pIF);
    return true;
}
} // namespace detail

template <class Name, class Apply>
constexpr auto IntOption(Name name, int min, int max, Apply apply)
{
    return OptionRow<Name, int, Apply>{name, min, max, apply, {}};
}
template <class Name, class Bounds, class Apply>
constexpr auto IntOption(Name name, Bounds bounds, Apply apply)
{
    return OptionRow<Name, int, Apply, Bounds>{name, 0, 0, apply, bounds};
}
template <class Name, class Apply>
constexpr auto FloatOption(Name name, float min, float max, Apply apply)
{
    return OptionRow<Name, float, Apply>{name, min, max, apply, {}};
}
// An option whose value is a text, handed to the setter as a C string
// (which may be of any length: the setter keeps what fits).
template <class Name, class Apply>
constexpr auto TextOption(Name name, Apply apply)
{
    return TextRow<Name, Apply>{name, apply};
}
template <class Name, class Apply>
constexpr auto FlagOption(Name name, Apply apply)
{
    return FlagRow<Name, Apply>{name, apply};
}

// Applies the rows' options present on the command line, in the rows' order.
template <class IF, class... Rows>
OptionsApplied ApplyOptions(const Command& cmd, IF* pIF, OnFailure onFailure, const Rows&... rows)
{
    // The rows' words are the command's words: "--sat" is the row "sat"
    // alone, even beside "satclip" and "satgain".
    std::vector<std::string> words;
    (
        [&](const auto& row) {
            if constexpr (std::is_convertible_v<decltype(row.name), const char*>)
                words.emplace_back(row.name);
        }(rows),
        ...);
    const Command::OptionWords known(cmd, std::move(words));
    OptionsApplied out;
    bool stopped = false;
    (
        [&](const auto& row) {
            if (stopped || !detail::TryOption(cmd, pIF, row, out.last))
                return;
            ++out.applied;
            if (out.last < 0)
                out.failure = out.last;
            stopped = onFailure == OnFailure::Stop && out.last < 0;
        }(rows),
        ...);
    return out;
}

// The first step of a family's Handle operation: true when a query option
// was answered with the entity's XML (the reply 0 sent); false, with nothing
// sent, when the line asks no query.
inline bool AnsweredXMLQuery(Command& cmd, XMLIF* pXMLIF, XMLIF* pSXMLIF)
{
    if (HandleXMLQuery(&cmd, pXMLIF, pSXMLIF) != eERR_OK)
        return false;
    cmd.SendGenericResponse(eERR_OK);
    return true;
}

// The answer to "?": the command name, then the values formatted as in
// option syntax (at most 127 characters), then, where the command has one,
// the trailer " -e 0".
enum class QueryTrailer
{
    None,
    ErrorCode,
};
template <class... A>
void SendQueryValues(Command& cmd, QueryTrailer trailer, const char* format, A... values)
{
    char line[128];
    std::snprintf(line, sizeof line, format, values...);
    cmd.SendCommandName();
    cmd.SendString(line);
    if (trailer == QueryTrailer::ErrorCode)
        cmd.SendErrorCode(eERR_OK);
}

// The usual body of a family's Handle operation: the query options answer
// with the entity's XML (reply 0); otherwise the rows' options are applied
// and the reply is the last setter's result, or eERR_CMD_PARAM_ERROR when no
// option was usable.
template <class IF, class... Rows>
eSysErrors QueryOrOptions(Command& cmd, XMLIF* pXMLIF, XMLIF* pSXMLIF, IF* pIF, const Rows&... rows)
{
    if (AnsweredXMLQuery(cmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    const OptionsApplied done = ApplyOptions(cmd, pIF, OnFailure::Continue, rows...);
    const eSysErrors result = done.Any() ? done.last : eERR_CMD_PARAM_ERROR;
    cmd.SendGenericResponse(result);
    return result;
}

} // namespace entity
