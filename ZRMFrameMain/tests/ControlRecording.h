// Recording fakes of the link builders and the bus-translator and controller
// core questions that the frame's control operations use. Each call is
// written as "Name arg arg ..." to the fake's log; a builder answers the
// result set for its name (eERR_OK unless set).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>

#include "frameobj/FrameServices.h"
#include "frameobj/Key.h"
#include "source/Src.h"

namespace frameobj::testing
{
inline std::string Describe(const sFrameInputStruct& s)
{
    std::ostringstream out;
    out << "{" << s.eSrcType << "/" << int(s.uiSrcBucket) << "/" << s.eInputNum << "/" << s.eTestPatt << "/"
        << s.eMatteSrc << "/" << s.m_MatteY << "/" << s.m_MatteCb << "/" << s.m_MatteCr << "/" << s.m_Locked << "/"
        << s.eModuleType << "}";
    return out.str();
}
inline std::string Describe(SrcSettings s)
{
    return "{src " + std::to_string(s.GetSrcType()) + "/" + std::to_string(s.GetXPTInput()) + "}";
}
inline std::string Describe(const char* sz) { return sz ? "'" + std::string(sz) + "'" : "null"; }
inline std::string Describe(const void* p)
{
    if (!p)
        return "null";
    std::ostringstream out;
    out << "p" << std::hex << reinterpret_cast<std::uintptr_t>(p);
    return out.str();
}
inline std::string Describe(float f)
{
    std::ostringstream out;
    out << f;
    return out.str();
}
template <typename T, typename = std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>>
std::string Describe(T value)
{
    return std::to_string(static_cast<long long>(value));
}

// One call as its log line.
template <typename... A>
std::string CallText(const char* szName, const A&... args)
{
    std::string text = szName;
    ((text += " " + Describe(args)), ...);
    return text;
}

// Every control operation of a link, recorded into Log (a CallLog).
template <typename Base, typename Log>
class RecordingControlOps : public Base
{
public:
    explicit RecordingControlOps(Log& log) : m_ctrlLog(log) {}

#define FRAME_TEST_RECORD(name, params, args)                                                                      \
    eSysErrors name params override { return Record(#name, RECORD_ARGS args); }
#define RECORD_ARGS(...) __VA_ARGS__
    FRAME_LINK_CONTROL_FORWARDERS(FRAME_TEST_RECORD)
    FRAME_LINK_CONTROL_BUILDERS(FRAME_TEST_RECORD)
#undef RECORD_ARGS
#undef FRAME_TEST_RECORD

    // What a builder answers, by name.
    std::map<std::string, eSysErrors> results;

private:
    template <typename... A>
    eSysErrors Record(const char* szName, const A&... args)
    {
        m_ctrlLog.Add(CallText(szName, args...));
        auto it = results.find(szName);
        return it == results.end() ? eERR_OK : it->second;
    }
    Log& m_ctrlLog;
};

// The bus translator's aux questions, answered from what a test sets.
template <typename Base>
class AuxAnswers : public Base
{
public:
    SrcSettings* GetSrcBucketSettingPointer(int iAux, FrameSettings*, int* piBucket) override
    {
        if (onLookup)
            onLookup();
        if (iAux != auxWithBucket || !pBucket)
            return nullptr;
        *piBucket = iBucket;
        return pBucket;
    }
    eSysErrors GetAuxOutInfo(int iAux, ModuleType* peModule, SlotNumber* peSlot, int* piOutput,
                             bool* pbPreview) override
    {
        if (iAux != auxWithBucket)
        {
            *peModule = Unknown_Module;
            *peSlot = SlotNumber{};
            return eERR_OUT_OF_RANGE;
        }
        *peModule = eModule;
        *peSlot = eSlot;
        *piOutput = iOutput;
        *pbPreview = bPreview;
        return eERR_OK;
    }

    int auxWithBucket = -1;
    std::function<void()> onLookup; // runs inside the bucket lookup
    SrcSettings* pBucket = nullptr;
    int iBucket = 0;
    ModuleType eModule = Unknown_Module;
    SlotNumber eSlot{};
    int iOutput = 0;
    bool bPreview = false;
};
} // namespace frameobj::testing
