// Recording implementors of the test pattern's, raster box's and output's
// interfaces for the tests of the output stage and of its owners: every call
// goes into one shared log under the fake's name ("tp.SetTestPattern(3)",
// "tp.color.SetY(5)", "EndChunk(output)"), getters answer from the fakes'
// records.
#pragma once

#include <string>

#include "output/Output.h"
#include "source/SourceFakes.h"
#include "video/VideoColorFakes.h"

// Builds the log key for a child: an empty name gives the child alone. For example, Prefixed("tp",
// "color") gives "tp.color", and Prefixed("", "color") gives "color", so a test pattern named ""
// logs its colour as "color.SetY".
inline std::string Prefixed(const std::string& name, const char* child)
{
    return name.empty() ? child : name + "." + child;
}

// The colour child writes into the same log as its parent, so the pattern's calls and its colour's
// calls land in one ordered sequence.
class RecordingTestPattern : public LoggedRecording<TestPatternSettings, TestPatternSetIF, TestPatternGetIF,
                                                    TestPatternSetStatusIF, TestPatternGetStatusIF, TestPatternCmdIF>
{
public:
    RecordingTestPattern(CallLog& log, const std::string& name)
        : LoggedRecording(log, name), color(log, Prefixed(name, "color"))
    {
    }
    ENTITY_RECORDING_SETTINGS(TEST_PATTERN_SETTINGS_FIELDS)
    ColorSetIF* GetColorSetIF() override { return &color; }
    ColorGetIF* GetColorGetIF() override { return &color; }
    ColorSetStatusIF* GetColorSetStatusIF() override { return &color; }
    ColorGetStatusIF* GetColorGetStatusIF() override { return &color; }
    ColorCmdIF* GetColorCmdIF() override { return &color; }

    RecordingColor color;
};

// Implements all five raster box interfaces itself, holding a log reference and a name rather than
// deriving from LoggedRecording.
class RecordingRasterBox : public RasterBoxSetIF,
                           public RasterBoxGetIF,
                           public RasterBoxSetStatusIF,
                           public RasterBoxGetStatusIF,
                           public RasterBoxCmdIF
{
public:
    RecordingRasterBox(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ENTITY_RECORDING_SETTINGS(RASTER_BOX_SETTINGS_FIELDS)

    RasterBoxSettings values;

private:
    // Records each call under the prefixed key (for example "rb.SetRasterBoxMode") and returns the
    // log's answer, so a test can script a failure through log.results keyed the same way.
    eSysErrors Note(const char* call, const std::string& arg) { return m_log.Record(Prefixed(m_name, call), arg); }
    CallLog& m_log;
    std::string m_name;
};

class RecordingOutput : public OutputSetIF,
                        public OutputGetIF,
                        public OutputSetStatusIF,
                        public OutputGetStatusIF,
                        public OutputCmdIF
{
public:
    // All three children share this object's log. That log is declared before them, so it already
    // exists when they take their reference to it.
    RecordingOutput() : m_VideoColor(log, "vc"), m_TestPattern(log, "tp"), m_RasterBox(log, "rb")
    {
        // The colour fake answers getters with the output variant of the video colour settings,
        // not with a default-constructed record.
        vc.values = VideoColorSettings(eVideoColor, eVideoColorType_UOC);
    }

    // A replay that ends with a record logs "EndChunk(output)"; a null pointer logs
    // "EndChunk(null)".
    void EndChunk(OutputSettings* pSettings) override { log.Record("EndChunk", pSettings ? "output" : "null"); }
// For each child listed by OUTPUT_CHILDREN, defines the five getters, each returning the member m;
// the remaining parameters are unused here.
#define RECORDING_OUTPUT_CHILD(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                      \
    F::SetIF* S() override { return &m; }                                                                          \
    F::GetIF* G() override { return &m; }                                                                          \
    F::SetStatusIF* SS() override { return &m; }                                                                   \
    F::GetStatusIF* GS() override { return &m; }                                                                   \
    F::CmdIF* C() override { return &m; }
    OUTPUT_CHILDREN(RECORDING_OUTPUT_CHILD)
#undef RECORDING_OUTPUT_CHILD

    CallLog log;
    // The aliases below must follow these members, because references are bound in declaration
    // order.
    RecordingVideoColor m_VideoColor;
    RecordingTestPattern m_TestPattern;
    RecordingRasterBox m_RasterBox;
    RecordingVideoColor& vc = m_VideoColor;
    RecordingTestPattern& tp = m_TestPattern;
    RecordingRasterBox& rb = m_RasterBox;
};
