// The XML texts of the test entity as GetXMLString prints them with
// indentation, for a TestSettings(1, eTestSection) with its defaults.
#pragma once

#include <string>

// Its own values, one level deep.
inline const char* const kOwnSettings = "  <TestUINT8>5</TestUINT8>\n"
                                        "  <TestINT8>-1</TestINT8>\n"
                                        "  <TestINT16>-300</TestINT16>\n"
                                        "  <TestUINT32>4000000000</TestUINT32>\n"
                                        "  <TestINT32>1</TestINT32>\n"
                                        "  <TestFloat>50.00</TestFloat>\n"
                                        "  <TestDouble>0.500000</TestDouble>\n"
                                        "  <TestUINT16>0</TestUINT16>\n";

// The settings of child `num` at the second level; `before` goes first in it.
inline std::string ChildSettings(int num, const char* before = "")
{
    return "  <TestSection2 Num=\"" + std::to_string(num) + "\">\n" + before +
           "    <TestUINT16>7</TestUINT16>\n    <TestString>abc</TestString>\n  </TestSection2>\n";
}

// Both children and the saved copy.
inline std::string AllChildSettings()
{
    return ChildSettings(0) + ChildSettings(1) + ChildSettings(9);
}
