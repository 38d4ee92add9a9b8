// An implementor of the test entity's interfaces (what a frame entity object
// is to a real family): it records every setter, chunk and action call as one
// line of text, answers the getters from its own records, and returns a chosen
// code from chosen calls.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "entity/TestEntity.h"

struct CallLog
{
    std::vector<std::string> calls;
    std::map<std::string, eSysErrors> results; // by call name, e.g. "child0.SetText"

    eSysErrors Record(const std::string& name, const std::string& arg)
    {
        calls.push_back(arg.empty() ? name : name + "(" + arg + ")");
        auto it = results.find(name);
        return it == results.end() ? eERR_OK : it->second;
    }
};

// Integers (enumerations and bools included) in decimal, floating values in
// the shortest "%g" form.
template <class T>
std::string Num(T v)
{
    if constexpr (std::is_floating_point_v<T>)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    else
        return std::to_string(static_cast<long long>(v));
}

class RecordingChild : public TestChildSetIF,
                       public TestChildGetIF,
                       public TestChildSetStatusIF,
                       public TestChildGetStatusIF,
                       public TestChildCmdIF
{
public:
    RecordingChild(CallLog& log, std::string name, UINT8 num)
        : values(num), status(num), m_log(log), m_name(std::move(name))
    {
    }

    eSysErrors SetUINT16(UINT16 v) override { return Note("SetUINT16", Num(v), values.SetUINT16(v)); }
    eSysErrors SetText(const std::string& v) override { return Note("SetText", v, values.SetText(v)); }
    UINT16 GetUINT16() override { return values.GetUINT16(); }
    std::string GetText() override { return values.GetText(); }
    eSysErrors SetLevel(INT32 v) override { return Note("SetLevel", Num(v), status.SetLevel(v)); }
    INT32 GetLevel() override { return status.GetLevel(); }
    eSysErrors Pulse() override { return m_log.Record(m_name + ".Pulse", ""); }

    TestChildSettings values;
    TestChildStatus status;

private:
    eSysErrors Note(const char* setter, const std::string& arg, eSysErrors)
    {
        return m_log.Record(m_name + "." + setter, arg);
    }
    CallLog& m_log;
    std::string m_name;
};

class Recorder : public TestSetIF, public TestGetIF, public TestSetStatusIF, public TestGetStatusIF, public TestCmdIF
{
public:
    Recorder() : values(1, eTestSection), status(1, eTestSection) {}

    void StartChunk() override { log.Record("StartChunk", ""); }
    void EndChunk() override { log.Record("EndChunk", ""); }
    TestChildSetIF* GetChildSetIF(unsigned char n) override { return &children[n]; }
    TestChildSetIF* GetSavedChildSetIF() override { return &saved; }
    eSysErrors SetSmall(UINT8 v) override { return Note("SetSmall", Num(v), values.SetSmall(v)); }
    eSysErrors SetSigned(INT8 v) override { return Note("SetSigned", Num(v), values.SetSigned(v)); }
    eSysErrors SetShort(INT16 v) override { return Note("SetShort", Num(v), values.SetShort(v)); }
    eSysErrors SetBig(UINT32 v) override { return Note("SetBig", Num(v), values.SetBig(v)); }
    eSysErrors SetMode(Mode v) override { return Note("SetMode", Num(v), values.SetMode(v)); }
    eSysErrors SetGain(float v) override { return Note("SetGain", Num(v), values.SetGain(v)); }
    eSysErrors SetRatio(double v) override { return Note("SetRatio", Num(v), values.SetRatio(v)); }
    eSysErrors SetFlag(bool v) override { return Note("SetFlag", Num(v), values.SetFlag(v)); }

    TestChildGetIF* GetChildGetIF(unsigned char n) override { return &children[n]; }
    TestChildGetIF* GetSavedChildGetIF() override { return &saved; }
    UINT8 GetSmall() override { return values.GetSmall(); }
    INT8 GetSigned() override { return values.GetSigned(); }
    INT16 GetShort() override { return values.GetShort(); }
    UINT32 GetBig() override { return values.GetBig(); }
    Mode GetMode() override { return values.GetMode(); }
    float GetGain() override { return values.GetGain(); }
    double GetRatio() override { return values.GetRatio(); }
    bool GetFlag() const override { return values.GetFlag(); }

    TestChildSetStatusIF* GetChildSetStatusIF(unsigned char n) override { return &children[n]; }
    TestChildSetStatusIF* GetSavedChildSetStatusIF() override { return &saved; }
    eSysErrors SetName(const char* v) override { return Note("SetName", v, status.SetName(v)); }
    TestChildGetStatusIF* GetChildGetStatusIF(unsigned char n) override { return &children[n]; }
    TestChildGetStatusIF* GetSavedChildGetStatusIF() override { return &saved; }
    const char* GetName() override { return status.GetName(); }

    eSysErrors Save() override { return log.Record("Save", ""); }
    eSysErrors Recall() override { return log.Record("Recall", ""); }
    eSysErrors Reset() override { return log.Record("Reset", ""); }
    TestChildCmdIF* GetChildCmdIF(unsigned char n) override { return &children[n]; }
    eSysErrors Cut() override { return log.Record("Cut", ""); }

    CallLog log;
    TestSettings values;
    TestStatus status;
    RecordingChild children[2] = {RecordingChild(log, "child0", 0), RecordingChild(log, "child1", 1)};
    RecordingChild saved{log, "saved", 9};

private:
    eSysErrors Note(const char* setter, const std::string& arg, eSysErrors) { return log.Record(setter, arg); }
};
