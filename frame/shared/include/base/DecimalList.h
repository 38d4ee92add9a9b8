// Numbers in decimal, as "%d" writes them, with one separator between:
// the texts of addresses and fields that the whole frame's state brings by
// the thousand, written without printf.
#pragma once

#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <string_view>

class DecimalList
{
public:
    static constexpr std::size_t kMaxNumbers = 16;

    // Numbers beyond kMaxNumbers are left out.
    explicit DecimalList(std::initializer_list<int> numbers, char separator = ' ')
    {
        char* at = m_text;
        std::size_t count = 0;
        for (const int n : numbers)
        {
            if (count++ == kMaxNumbers)
                break;
            if (at != m_text)
                *at++ = separator;
            at = std::to_chars(at, m_text + sizeof m_text, n).ptr;
        }
        m_length = static_cast<std::size_t>(at - m_text);
    }

    std::string_view Text() const { return {m_text, m_length}; }

    // Into a buffer of `size` bytes, cut to fit and always ended, as
    // snprintf writes it; nothing for a size of 0.
    void CopyTo(char* buffer, std::size_t size) const
    {
        if (size == 0)
            return;
        const std::size_t n = m_length < size - 1 ? m_length : size - 1;
        Text().copy(buffer, n);
        buffer[n] = '\0';
    }

private:
    // A separator and "-2147483648" for each number.
    char m_text[kMaxNumbers * 12];
    std::size_t m_length = 0;
};
