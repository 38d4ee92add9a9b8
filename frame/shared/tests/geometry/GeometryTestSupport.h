// Shared pieces of the geometry tests: documents as text, one console line
// run through a handler, and recorders that log the setters they receive.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmd/CmdMgr.h"
#include "cmd/Command.h"
#include "cmd/MemoryConsole.h"
#include "geometry/Mask.h"
#include "geometry/Rect.h"
#include "xml/FrameXMLData.h"

namespace geometry_test
{
inline std::string Xml(FrameXMLData& doc)
{
    std::string s;
    doc.GetXMLString(s, true, false);
    return s;
}

// The four numbers of a window as "hpos,vpos hsizexvsize".
inline std::string Window(RectGetIF& r)
{
    return std::to_string(r.GetHPos()) + "," + std::to_string(r.GetVPos()) + " " + std::to_string(r.GetHSize()) +
           "x" + std::to_string(r.GetVSize());
}

// An empty document with the cursor at its root.
struct EmptyDoc
{
    EmptyDoc() : doc(nullptr, &error) {}
    std::string Text() { return Xml(doc); }
    eSysErrors error = eERR_FAILED;
    FrameXMLData doc;
};

// A received document; the cursor stands on its top section when select is
// given (as it does when an owner hands the document on).
struct ReceivedDoc
{
    ReceivedDoc(const std::string& text, eDataLabel select, UINT32 num) : doc(text.c_str(), &error)
    {
        EXPECT_EQ(error, eERR_OK) << text;
        EXPECT_EQ(doc.SelectSection(select, num), eERR_OK) << text;
    }
    explicit ReceivedDoc(const std::string& text) : doc(text.c_str(), &error) { EXPECT_EQ(error, eERR_OK) << text; }
    eSysErrors error = eERR_FAILED;
    FrameXMLData doc;
};

// One console line as a Command with the given number; Reply() is what the
// console received.
struct Line
{
    Line(INT32 number, const char* line) : text(line, line + std::strlen(line) + 1)
    {
        getArgs(text.data(), &argc, argv);
        eSysErrors status = eERR_FAILED;
        cmd = std::make_unique<Command>(number, argc, argv, console.ui.get(), &status);
    }
    std::string Reply() { return console.Take(); }

    std::vector<char> text;
    char* argv[kMaxCmdArgs + 1] = {};
    int argc = 0;
    MemoryConsole console;
    std::unique_ptr<Command> cmd;
};

// Log every setter call as "Name(value)"; the getters answer `values`.
class RectRecorder : public entity::Recording<RectSettings>
{
    ENTITY_RECORDING_SETTINGS(RECT_SETTINGS_FIELDS)
};
class MaskRecorder : public entity::Recording<MaskSettings>
{
    ENTITY_RECORDING_SETTINGS(MASK_SETTINGS_FIELDS)
};

// Command interfaces of objects that have no commands.
struct NoRectCommands : RectCmdIF
{
};
struct NoMaskCommands : MaskCmdIF
{
};
} // namespace geometry_test
