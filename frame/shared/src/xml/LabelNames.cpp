/*
 * Builds, on first use, the table that numbers each distinct element string of the label table
 * through an open-addressed hash set; BuildLabelNames hands out views into one function-local
 * static that lives for the rest of the program.
 */
#include "LabelNames.h"

#include <cstring>
#include <vector>

namespace xmlstore
{

namespace
{
struct Built
{
    std::vector<NameId> ofLabel;
    std::vector<NameText> texts;
    std::vector<std::uint32_t> slots;
    detail::LabelNameTable table;

    Built()
    {
        std::uint32_t size = 1;
        // The smallest power of two at least twice the string count keeps the table under half
        // full, so every probe ends at an empty slot; 10 labels give 22, so size 32.
        while (size < 2 * (kDataLabelCount + 1))
            size *= 2;
        slots.assign(size, 0);
        const std::uint32_t mask = size - 1;
        auto number = [&](const char* text) {
            const std::size_t len = std::strlen(text);
            const std::uint32_t hash = HashName(text, len);
            std::uint32_t s = hash & mask;
            // Linear probing: a slot holds number + 1, so 0 marks empty, and an equal string
            // returns its existing number.
            for (; slots[s] != 0; s = (s + 1) & mask)
            {
                const NameText& t = texts[slots[s] - 1];
                if (t.len == len && std::memcmp(t.text, text, len) == 0)
                    return slots[s] - 1;
            }
            texts.push_back(NameText{text, static_cast<std::uint32_t>(len)});
            slots[s] = static_cast<std::uint32_t>(texts.size());
            return static_cast<NameId>(texts.size() - 1);
        };
        for (int i = 0; i < kDataLabelCount; ++i)
            ofLabel.push_back(number(::GetTag(static_cast<eDataLabel>(i))));
        // The last entry, for a label outside the table, numbers the empty name.
        ofLabel.push_back(number(""));
        table = detail::LabelNameTable{ofLabel.data(), texts.data(), slots.data(), mask,
                                       static_cast<std::uint32_t>(texts.size())};
    }
};
} // namespace

const detail::LabelNameTable& detail::BuildLabelNames()
{
    static const Built built;
    return built.table;
}

} // namespace xmlstore
