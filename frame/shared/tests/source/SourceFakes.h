// Implementors of the source, colour and bucket interfaces for the tests
// (what the frame entity objects are to these families): every setter and
// chunk call is recorded as one line of text, the getters answer from a
// record of the family, and chosen calls return chosen codes; the source and
// colour recorders are made from their families' lists. Also a console
// line made into a Command, and small document helpers.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "cmd/CmdMgr.h"
#include "entity/TestRecorder.h" // CallLog, Num
#include "source/Buckets.h"
#include "xml/FrameXMLData.h"

// One console line made into a Command.
struct CmdLine
{
    CmdLine(const char* text, INT32 number, UserInterface* ui)
    {
        std::strncpy(buf, text, sizeof buf - 1);
        getArgs(buf, &argc, argv);
        eSysErrors status = eERR_FAILED;
        cmd = std::make_unique<Command>(number, argc, argv, ui, &status);
    }
    char buf[256] = {};
    char* argv[kMaxCmdArgs + 1] = {};
    int argc = 0;
    std::unique_ptr<Command> cmd;
};

inline std::unique_ptr<FrameXMLData> Doc(const char* text)
{
    eSysErrors e = eERR_OK;
    auto doc = std::make_unique<FrameXMLData>(text, &e);
    EXPECT_EQ(e, eERR_OK) << text;
    return doc;
}

// The whole document, indented as a query answer is sent.
inline std::string Text(FrameDataStorage& doc)
{
    std::string s;
    doc.GetXMLString(s, true, true);
    return s;
}

// A family's interfaces with a recording of its set and get ones made from its
// list: every call goes into a shared log under the fake's name
// ("name.SetY(5)", or "SetY(5)" without a name), which answers the result
// chosen for that call; the getters answer from `values`.
template <class Record, class... Interfaces>
class LoggedRecording : public Interfaces...
{
public:
    LoggedRecording(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void StartChunk() override { Note("StartChunk", ""); }
    void EndChunk() override { Note("EndChunk", ""); }

    Record values;

protected:
    eSysErrors Note(const char* call, const std::string& arg)
    {
        return m_log.Record(m_name.empty() ? std::string(call) : m_name + "." + call, arg);
    }

private:
    CallLog& m_log;
    std::string m_name;
};

class RecordingSrc
    : public LoggedRecording<SrcSettings, SrcSetIF, SrcGetIF, SrcSetStatusIF, SrcGetStatusIF, SrcCmdIF>
{
public:
    using LoggedRecording::LoggedRecording;
    ENTITY_RECORDING_SETTINGS(SRC_SETTINGS_FIELDS)
};

class RecordingColor
    : public LoggedRecording<ColorSettings, ColorSetIF, ColorGetIF, ColorSetStatusIF, ColorGetStatusIF, ColorCmdIF>
{
public:
    using LoggedRecording::LoggedRecording;
    ENTITY_RECORDING_SETTINGS(COLOR_SETTINGS_FIELDS)
};

// The two tables and their container, each entry a recorder named "c<i>" or
// "s<i>" in one shared log.
class RecordingColorBuckets : public ColorBucketsSetIF,
                              public ColorBucketsGetIF,
                              public ColorBucketsSetStatusIF,
                              public ColorBucketsGetStatusIF,
                              public ColorBucketsCmdIF
{
public:
    explicit RecordingColorBuckets(CallLog& log)
    {
        for (std::size_t i = 0; i < kNumColorBuckets; ++i)
            entries[i] = std::make_unique<RecordingColor>(log, "c" + std::to_string(i));
    }
    ColorSetIF* GetColorSetIF(UINT8 n) override { return entries.at(n).get(); }
    ColorGetIF* GetColorGetIF(UINT8 n) override { return entries.at(n).get(); }
    ColorSetStatusIF* GetColorSetStatusIF(UINT8 n) override { return entries.at(n).get(); }
    ColorGetStatusIF* GetColorGetStatusIF(UINT8 n) override { return entries.at(n).get(); }
    ColorCmdIF* GetColorCmdIF(UINT8 n) override { return entries.at(n).get(); }

    std::array<std::unique_ptr<RecordingColor>, kNumColorBuckets> entries;
};

class RecordingSrcBuckets : public SrcBucketsSetIF,
                            public SrcBucketsGetIF,
                            public SrcBucketsSetStatusIF,
                            public SrcBucketsGetStatusIF,
                            public SrcBucketsCmdIF
{
public:
    explicit RecordingSrcBuckets(CallLog& log)
    {
        for (std::size_t i = 0; i < kNumSrcBuckets; ++i)
            entries[i] = std::make_unique<RecordingSrc>(log, "s" + std::to_string(i));
    }
    SrcSetIF* GetSrcSetIF(UINT8 n) override { return entries.at(n).get(); }
    SrcGetIF* GetSrcGetIF(UINT8 n) override { return entries.at(n).get(); }
    SrcSetStatusIF* GetSrcSetStatusIF(UINT8 n) override { return entries.at(n).get(); }
    SrcGetStatusIF* GetSrcGetStatusIF(UINT8 n) override { return entries.at(n).get(); }
    SrcCmdIF* GetSrcCmdIF(UINT8 n) override { return entries.at(n).get(); }

    std::array<std::unique_ptr<RecordingSrc>, kNumSrcBuckets> entries;
};

class RecordingBuckets : public BucketsSetIF,
                         public BucketsGetIF,
                         public BucketsSetStatusIF,
                         public BucketsGetStatusIF,
                         public BucketsCmdIF
{
public:
    RecordingBuckets() : colors(log), srcs(log) {}

    ColorBucketsSetIF* GetColorBucketsSetIF() override { return &colors; }
    SrcBucketsSetIF* GetSrcBucketsSetIF() override { return &srcs; }
    ColorBucketsGetIF* GetColorBucketsGetIF() override { return &colors; }
    SrcBucketsGetIF* GetSrcBucketsGetIF() override { return &srcs; }
    ColorBucketsSetStatusIF* GetColorBucketsSetStatusIF() override { return &colors; }
    SrcBucketsSetStatusIF* GetSrcBucketsSetStatusIF() override { return &srcs; }
    ColorBucketsGetStatusIF* GetColorBucketsGetStatusIF() override { return &colors; }
    SrcBucketsGetStatusIF* GetSrcBucketsGetStatusIF() override { return &srcs; }
    ColorBucketsCmdIF* GetColorBucketsCmdIF() override { return &colors; }
    SrcBucketsCmdIF* GetSrcBucketsCmdIF() override { return &srcs; }

    CallLog log;
    RecordingColorBuckets colors;
    RecordingSrcBuckets srcs;
};
