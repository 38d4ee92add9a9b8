// A pugixml writer that appends what it is given to a string.
#pragma once

#include <cstddef>
#include <string>

#include <pugixml.hpp>

class PugiStringWriter : public pugi::xml_writer
{
public:
    explicit PugiStringWriter(std::string& out) : m_out(out) {}
    void write(const void* data, std::size_t size) override { m_out.append(static_cast<const char*>(data), size); }

private:
    std::string& m_out;
};
