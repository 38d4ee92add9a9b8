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

// Logs every setter call as "Name(value)" and reports fixed values.
class RectRecorder : public RectSetIF, public RectGetIF
{
public:
    eSysErrors SetHPos(INT32 v) override { return Log("SetHPos", v); }
    eSysErrors SetVPos(INT32 v) override { return Log("SetVPos", v); }
    eSysErrors SetHSize(UINT32 v) override { return Log("SetHSize", v); }
    eSysErrors SetVSize(UINT32 v) override { return Log("SetVSize", v); }
    INT32 GetHPos() override { return hpos; }
    INT32 GetVPos() override { return vpos; }
    UINT32 GetHSize() override { return hsize; }
    UINT32 GetVSize() override { return vsize; }

    INT32 hpos = 0, vpos = 0;
    UINT32 hsize = 0, vsize = 0;
    eSysErrors result = eERR_OK;
    std::vector<std::string> calls;

private:
    eSysErrors Log(const char* name, long long v)
    {
        calls.push_back(std::string(name) + "(" + std::to_string(v) + ")");
        return result;
    }
};

// Command interfaces of objects that have no commands.
struct NoRectCommands : RectCmdIF
{
};
struct NoMaskCommands : MaskCmdIF
{
};
} // namespace geometry_test
