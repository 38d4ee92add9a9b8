// Shared pieces of the system card tests: the command interfaces of the
// system card and its children, logging every call into one list, and a
// frame model the tests install for TALLY and VIDREF.
#pragma once

#include <string>
#include <vector>

#include "card/FrameModelAccess.h"
#include "card/SystemCard.h"
#include "geometry/GeometryTestSupport.h"
#include "video/VideoFormatSettings.h"

namespace syscard_test
{
using CallLog = std::vector<std::string>;

inline std::string Joined(const CallLog& calls)
{
    std::string all;
    for (const std::string& c : calls)
        all += c + " ";
    return all;
}

struct EnetCommands : EnetCmdIF
{
    explicit EnetCommands(CallLog& l) : log(l) {}
    eSysErrors Reset() override { return log.push_back("Reset()"), result; }
    CallLog& log;
    eSysErrors result = eERR_OK;
};

struct TallyCommands : TallyCmdIF
{
    explicit TallyCommands(CallLog& l) : log(l) {}
    eSysErrors Set(UINT32 m) override { return log.push_back("Set(" + std::to_string(m) + ")"), result; }
    eSysErrors Clear(UINT32 m) override { return log.push_back("Clear(" + std::to_string(m) + ")"), result; }
    CallLog& log;
    eSysErrors result = eERR_OK;
};

struct GPIOCommands : GPIOCmdIF
{
    explicit GPIOCommands(CallLog& l) : log(l) {}
    eSysErrors SetGPO(UINT32 m) override { return log.push_back("SetGPO(" + std::to_string(m) + ")"), result; }
    eSysErrors ClearGPO(UINT32 m) override { return log.push_back("ClearGPO(" + std::to_string(m) + ")"), result; }
    CallLog& log;
    eSysErrors result = eERR_OK;
};

struct NoVidRefCommands : VidRefCmdIF
{
};

struct SystemCardCommands : SystemCardCmdIF
{
    eSysErrors ClearDebugLog() override { return log.push_back("ClearDebugLog()"), clearResult; }
    EnetCmdIF* GetEnetCmdIF() override { return &enet; }
    TallyCmdIF* GetTallyCmdIF() override { return &tally; }
    VidRefCmdIF* GetVidRefCmdIF() override { return &vidRef; }
    GPIOCmdIF* GetGPIOCmdIF() override { return &gpio; }

    CallLog log;
    eSysErrors clearResult = eERR_OK;
    EnetCommands enet{log};
    TallyCommands tally{log};
    NoVidRefCommands vidRef;
    GPIOCommands gpio{log};
};

// The frame model as the system card's commands see it, installed for the
// life of the object: a root status's system card and a video format.
struct InstalledFrameModel
{
    static inline SystemCardStatus* s_pStatus = nullptr;
    static inline VideoFormatSettings* s_pFormat = nullptr;

    InstalledFrameModel(SystemCardStatus* pStatus, VideoFormatSettings* pFormat)
    {
        s_pStatus = pStatus;
        s_pFormat = pFormat;
        FrameModelAccessors accessors;
        accessors.pfnSystemCardGetStatusIF = []() -> SystemCardGetStatusIF* { return s_pStatus; };
        accessors.pfnVideoFormatGetIF = []() -> VideoFormatGetIF* { return s_pFormat; };
        previous = SetFrameModelAccessors(accessors);
    }
    ~InstalledFrameModel()
    {
        SetFrameModelAccessors(previous);
        s_pStatus = nullptr;
        s_pFormat = nullptr;
    }
    FrameModelAccessors previous;
};
} // namespace syscard_test
