// Element names as numbers, so that the store compares names as integers.
// Private to the store.
//
// Every distinct element string of the label table has a number below
// LabelNameCount(); labels that share a string share its number, and the
// empty name (that of a label outside the table) has one too. A document
// numbers any other name it meets from LabelNameCount() on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "xml/DataLabels.h"

namespace xmlstore
{

using NameId = std::uint32_t;

struct NameText
{
    const char* text;
    std::uint32_t len;
};

namespace detail
{
struct LabelNameTable
{
    const NameId* ofLabel; // kDataLabelCount + 1 entries, the last for a label outside the table
    const NameText* texts; // by number
    const std::uint32_t* slots; // open addressing over the strings: number + 1, 0 empty
    std::uint32_t mask;
    std::uint32_t count;
};
const LabelNameTable& BuildLabelNames();
inline const LabelNameTable& LabelNames()
{
    static const LabelNameTable& table = BuildLabelNames();
    return table;
}
} // namespace detail

// The hash of a name, as the table of names uses it: of its length and its
// first and last four bytes (names are short; the table compares the whole).
inline std::uint32_t HashName(const char* text, std::size_t len)
{
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
    if (len >= 4)
    {
        std::memcpy(&head, text, 4);
        std::memcpy(&tail, text + len - 4, 4);
    }
    else
    {
        for (std::size_t i = 0; i < len; ++i)
            head = head << 8 | static_cast<unsigned char>(text[i]);
    }
    std::uint32_t h = head * 0x9E3779B1U ^ (tail + static_cast<std::uint32_t>(len)) * 0x85EBCA77U;
    h ^= h >> 15;
    h *= 0x2C1B3C6DU;
    h ^= h >> 12;
    return h;
}

// The same for a terminated name, giving its length too.
inline std::uint32_t HashName(const char* text, std::uint32_t* pLen)
{
    const std::size_t len = std::strlen(text);
    *pLen = static_cast<std::uint32_t>(len);
    return HashName(text, len);
}

inline std::uint32_t LabelNameCount()
{
    return detail::LabelNames().count;
}

// The number of a label's element string.
inline NameId LabelName(eDataLabel eLabel)
{
    const unsigned i = static_cast<unsigned>(eLabel);
    return detail::LabelNames().ofLabel[i < static_cast<unsigned>(kDataLabelCount) ? i : kDataLabelCount];
}

inline NameText LabelNameText(NameId id)
{
    return detail::LabelNames().texts[id];
}

// The number of the string if it is a label's element string.
inline bool FindLabelName(const char* text, std::size_t len, std::uint32_t hash, NameId* pId)
{
    const detail::LabelNameTable& t = detail::LabelNames();
    for (std::uint32_t s = hash & t.mask; t.slots[s] != 0; s = (s + 1) & t.mask)
    {
        const NameText& name = t.texts[t.slots[s] - 1];
        if (name.len != len)
            continue;
        // Names are short: compared here rather than by a call.
        std::size_t i = 0;
        while (i < len && name.text[i] == text[i])
            ++i;
        if (i == len)
        {
            *pId = t.slots[s] - 1;
            return true;
        }
    }
    return false;
}

} // namespace xmlstore
