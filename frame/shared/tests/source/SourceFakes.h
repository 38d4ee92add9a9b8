// Implementors of the source, colour and bucket interfaces for the tests
// (what the frame entity objects are to these families): every setter and
// chunk call is recorded as one line of text, the getters answer from a
// record of the family, and chosen calls return chosen codes. Also a console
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

class RecordingSrc : public SrcSetIF, public SrcGetIF, public SrcSetStatusIF, public SrcGetStatusIF, public SrcCmdIF
{
public:
    RecordingSrc(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void StartChunk() override { Note("StartChunk", ""); }
    void EndChunk() override { Note("EndChunk", ""); }
    eSysErrors SetSrcType(SrcType v) override { return Note("SetSrcType", Num(v), values.SetSrcType(v)); }
    eSysErrors SetSrcBucket(UINT8 v) override { return Note("SetSrcBucket", Num(v), values.SetSrcBucket(v)); }
    eSysErrors SetXPTInput(XPTInput v) override { return Note("SetXPTInput", Num(v), values.SetXPTInput(v)); }
    eSysErrors SetTestPattern(eTestPattern v) override
    {
        return Note("SetTestPattern", Num(v), values.SetTestPattern(v));
    }
    eSysErrors SetMatteY(UINT16 v) override { return Note("SetMatteY", Num(v), values.SetMatteY(v)); }
    eSysErrors SetMatteCr(UINT16 v) override { return Note("SetMatteCr", Num(v), values.SetMatteCr(v)); }
    eSysErrors SetMatteCb(UINT16 v) override { return Note("SetMatteCb", Num(v), values.SetMatteCb(v)); }
    eSysErrors SetMatteSrc(MatteColorSrc v) override { return Note("SetMatteSrc", Num(v), values.SetMatteSrc(v)); }
    eSysErrors SetLocked(bool v) override { return Note("SetLocked", Num(v), values.SetLocked(v)); }

    SrcType GetSrcType() override { return values.GetSrcType(); }
    UINT8 GetSrcBucket() override { return values.GetSrcBucket(); }
    XPTInput GetXPTInput() override { return values.GetXPTInput(); }
    eTestPattern GetTestPattern() override { return values.GetTestPattern(); }
    UINT16 GetMatteY() override { return values.GetMatteY(); }
    UINT16 GetMatteCr() override { return values.GetMatteCr(); }
    UINT16 GetMatteCb() override { return values.GetMatteCb(); }
    MatteColorSrc GetMatteSrc() override { return values.GetMatteSrc(); }
    bool GetLocked() override { return values.GetLocked(); }

    SrcSettings values;

private:
    eSysErrors Note(const char* call, const std::string& arg, eSysErrors = eERR_OK)
    {
        return m_log.Record(m_name.empty() ? std::string(call) : m_name + "." + call, arg);
    }
    CallLog& m_log;
    std::string m_name;
};

class RecordingColor : public ColorSetIF,
                       public ColorGetIF,
                       public ColorSetStatusIF,
                       public ColorGetStatusIF,
                       public ColorCmdIF
{
public:
    RecordingColor(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void StartChunk() override { Note("StartChunk", ""); }
    void EndChunk() override { Note("EndChunk", ""); }
    eSysErrors SetType(eColorType v) override { return Note("SetType", Num(v), values.SetType(v)); }
    eSysErrors SetY(UINT16 v) override { return Note("SetY", Num(v), values.SetY(v)); }
    eSysErrors SetCr(UINT16 v) override { return Note("SetCr", Num(v), values.SetCr(v)); }
    eSysErrors SetCb(UINT16 v) override { return Note("SetCb", Num(v), values.SetCb(v)); }
    eColorType GetType() override { return values.GetType(); }
    UINT16 GetY() override { return values.GetY(); }
    UINT16 GetCr() override { return values.GetCr(); }
    UINT16 GetCb() override { return values.GetCb(); }

    ColorSettings values;

private:
    eSysErrors Note(const char* call, const std::string& arg, eSysErrors = eERR_OK)
    {
        return m_log.Record(m_name.empty() ? std::string(call) : m_name + "." + call, arg);
    }
    CallLog& m_log;
    std::string m_name;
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
