// The lines of a document as the frame writes it (an element a line), so
// that two frames' documents can be compared line for line.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> DocumentLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}
