// What the multiviewer tests share: a record written out as text, a console
// line, and an implementor of the card's command interfaces that records
// every call ("layout.Reset(3)", "clock.Hour(14)") into one log.
#pragma once

#include <string>
#include <vector>

#include "cmd/CmdLUT.h"
#include "cmd/MemoryConsole.h"
#include "mv/MVCard.h"
#include "source/SourceFakes.h"

// Builds an empty document, lets the record write itself into it for the given query type, and
// returns the document as text. The recurse flag is passed through to ToXML unchanged.
inline std::string ToText(XMLIF& rec, eXMLQueryType type, bool recurse = true)
{
    auto doc = Doc(nullptr);
    rec.ToXML(*doc, type, recurse);
    return Text(*doc);
}

// Only the layout and the clock record calls, and both write into the shared log. The PIPs,
// outputs, card and colour members are plain interface objects that record nothing. The border and
// widescreen-marker colour getters both hand out the same `color` object.
struct MVCommands : MVCardCmdIF
{
    struct Layout : MVLayoutCmdIF
    {
        explicit Layout(CallLog& log) : log(log) {}
        // The command's result is whatever the log's Record returns for this call, so a test can
        // check both the recorded text and the returned code.
        eSysErrors ResetMVLayoutType(eMVLayoutType type) override { return log.Record("layout.Reset", Num(type)); }
        ColorCmdIF* GetBGColorCmdIF() override { return &color; }
        CallLog& log;
        ColorCmdIF color;
    };
    struct Clock : MVClockCmdIF
    {
        explicit Clock(CallLog& log) : log(log) {}
        eSysErrors SetClockHour(unsigned short v) override { return log.Record("clock.Hour", Num(v)); }
        eSysErrors SetClockMinute(unsigned short v) override { return log.Record("clock.Minute", Num(v)); }
        eSysErrors SetClockSecond(unsigned short v) override { return log.Record("clock.Second", Num(v)); }
        ColorCmdIF* GetClockBGColorCmdIF() override { return &color; }
        CallLog& log;
        ColorCmdIF color;
    };
    struct PIP : MVPIPCmdIF
    {
        SrcCmdIF* GetPIPSrcCmdIF() override { return &src; }
        ColorCmdIF* GetUserUMDColorCmdIF() override { return &color; }
        ColorCmdIF* GetUMDColorCmdIF() override { return &color; }
        SrcCmdIF src;
        ColorCmdIF color;
    };
    struct Output : MVOutputCmdIF
    {
        struct TP : TestPatternCmdIF
        {
            ColorCmdIF* GetColorCmdIF() override { return &color; }
            ColorCmdIF color;
        } testPattern;
        TestPatternCmdIF* GetTestPatternCmdIF() override { return &testPattern; }
        RasterBoxCmdIF* GetRasterBoxCmdIF() override { return &rasterBox; }
        RasterBoxCmdIF rasterBox;
    };

    MVLayoutCmdIF* GetMVLayoutCmdIF() override { return &layout; }
    // PIP numbers 0 to 15 map onto the table and 16 or more answer null. A handler that asks past
    // the table therefore gets nullptr instead of reading outside the array.
    MVPIPCmdIF* GetMVPIPCmdIF(unsigned char n) override { return n < 16 ? &pip[n] : nullptr; }
    // Output 0 and output 1 are the only ones that exist; any higher number answers null.
    MVOutputCmdIF* GetMVOutputCmdIF(unsigned char n) override { return n < 2 ? &output[n] : nullptr; }
    MVClockCmdIF* GetMVClockCmdIF() override { return &clock; }
    CardCmdIF* GetCardCmdIF() override { return &card; }
    ColorCmdIF* GetBorderColorCmdIF() override { return &color; }
    ColorCmdIF* GetWidescreenMarkerColorCmdIF() override { return &color; }

    // The log is declared before the layout and the clock, so it is constructed before the two
    // members that keep a reference to it.
    CallLog log;
    Layout layout{log};
    Clock clock{log};
    PIP pip[16];
    Output output[2];
    CardCmdIF card;
    ColorCmdIF color;
};

// A fresh card, its status and handler, and a console line run through the
// handler with the records as implementors.
struct MVCardBench
{
    MVCardSettings settings;
    MVCardStatus status;
    MVCardHandler handler;
    MVCommands cmd;
    MemoryConsole console;

    // Builds a command line from the text and the command number, with replies going to the
    // console. The same settings object fills all three settings slots and the status fills all
    // three status slots, so anything the handler writes through one slot is seen through the
    // others.
    eSysErrors Run(const char* line, INT32 number)
    {
        CmdLine c(line, number, console.ui.get());
        return handler.ProcessCmd(c.cmd.get(), &cmd, &settings, &settings, &settings, &status, &status, &status);
    }
};
