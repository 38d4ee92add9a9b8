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

// One log serves the Recorder and all its children, so calls from parent and children interleave
// in the order they were made.
struct CallLog
{
    std::vector<std::string> calls;
    std::map<std::string, eSysErrors> results; // by call name, e.g. "child0.SetText"

    // Logs "name(arg)", or the bare name when arg is empty, and answers the code preset for that
    // name, else eERR_OK. For example, with results["child0.SetText"] = eERR_FAILED, a record of
    // child0.SetText with "x" logs "child0.SetText(x)" and returns eERR_FAILED.
    eSysErrors Record(const std::string& name, const std::string& arg)
    {
        calls.push_back(arg.empty() ? name : name + "(" + arg + ")");
        auto it = results.find(name);
        return it == results.end() ? eERR_OK : it->second;
    }
};

// A value as the recorded calls show it (see entity::CallText).
template <class T>
std::string Num(T v)
{
    return entity::CallText(v);
}

class RecordingChild : public TestChildSetIF,
                       public TestChildGetIF,
                       public TestChildSetStatusIF,
                       public TestChildGetStatusIF,
                       public TestChildCmdIF
{
public:
    // The log is held by reference, so it must outlive the child; values and status take the
    // child's number.
    RecordingChild(CallLog& log, std::string name, UINT8 num)
        : values(num), status(num), m_log(log), m_name(std::move(name))
    {
    }

    // The recording macros write the setters through Note and answer the getters from values and
    // status.
    ENTITY_RECORDING_SETTINGS(TEST_CHILD_SETTINGS_FIELDS)
    ENTITY_RECORDING_STATUS(TEST_CHILD_STATUS_FIELDS)
    eSysErrors Pulse() override { return m_log.Record(m_name + ".Pulse", ""); }

    TestChildSettings values;
    TestChildStatus status;

private:
    // Prefixes the child's name, so child 0's SetUINT16 is logged and looked up in results as
    // "child0.SetUINT16".
    eSysErrors Note(const char* setter, const std::string& arg) { return m_log.Record(m_name + "." + setter, arg); }
    CallLog& m_log;
    std::string m_name;
};

class Recorder : public TestSetIF, public TestGetIF, public TestSetStatusIF, public TestGetStatusIF, public TestCmdIF
{
public:
    // Number 1 and label eTestSection, the instance TestTexts' expected XML is written for.
    Recorder() : values(1, eTestSection), status(1, eTestSection) {}

    void StartChunk() override { log.Record("StartChunk", ""); }
    void EndChunk() override { log.Record("EndChunk", ""); }
    TestChildSetIF* GetChildSetIF(unsigned char n) override { return &children[n]; }
    TestChildSetIF* GetSavedChildSetIF() override { return &saved; }
    TestChildGetIF* GetChildGetIF(unsigned char n) override { return &children[n]; }
    TestChildGetIF* GetSavedChildGetIF() override { return &saved; }
    TestChildSetStatusIF* GetChildSetStatusIF(unsigned char n) override { return &children[n]; }
    TestChildSetStatusIF* GetSavedChildSetStatusIF() override { return &saved; }
    TestChildGetStatusIF* GetChildGetStatusIF(unsigned char n) override { return &children[n]; }
    TestChildGetStatusIF* GetSavedChildGetStatusIF() override { return &saved; }

    ENTITY_RECORDING_SETTINGS(TEST_SETTINGS_FIELDS)
    ENTITY_RECORDING_STATUS(TEST_STATUS_FIELDS)

    eSysErrors Save() override { return log.Record("Save", ""); }
    eSysErrors Recall() override { return log.Record("Recall", ""); }
    eSysErrors Reset() override { return log.Record("Reset", ""); }
    TestChildCmdIF* GetChildCmdIF(unsigned char n) override { return &children[n]; }
    eSysErrors Cut() override { return log.Record("Cut", ""); }

    CallLog log;
    TestSettings values;
    TestStatus status;
    // log is declared before the children, so it is built before they take a reference to it;
    // declaring it below them would hand them an unbuilt log.
    RecordingChild children[2] = {RecordingChild(log, "child0", 0), RecordingChild(log, "child1", 1)};
    // Numbered 9 like TestSettings::m_SavedChild, and logs under "saved".
    RecordingChild saved{log, "saved", 9};

private:
    // The parent logs setter names bare, e.g. "SetSmall", unlike the prefixed child names.
    eSysErrors Note(const char* setter, const std::string& arg) { return log.Record(setter, arg); }
};
