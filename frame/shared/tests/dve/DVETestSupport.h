// Shared pieces of the DVE model tests: command interfaces of the border,
// shadow and key frame whose children have no commands of their own, and a
// recorders of the border's, the shadow's and the key frame's setters.
#pragma once

#include <string>
#include <vector>

#include "dve/Border.h"
#include "dve/DVECard.h"
#include "dve/DVEEffect.h"
#include "dve/KeyFrame.h"
#include "dve/Shadow.h"
#include "geometry/GeometryTestSupport.h"

namespace dve_test
{
struct NoColorCommands : ColorCmdIF
{
};

struct BorderCommands : BorderCmdIF
{
    ColorCmdIF* GetBorderColorCmdIF() override { return &color; }
    NoColorCommands color;
};

struct ShadowCommands : ShadowCmdIF
{
    RectCmdIF* GetRectCmdIF() override { return &rect; }
    ColorCmdIF* GetShadowColorCmdIF() override { return &color; }
    geometry_test::NoRectCommands rect;
    NoColorCommands color;
};

// A key frame's commands: Reset is counted and answers `resetResult`.
struct KeyFrameCommands : KeyFrameCmdIF
{
    struct PIPCommands : PIPCmdIF
    {
        RectCmdIF* GetIWINRectCmdIF() override { return &rect; }
        RectCmdIF* GetOWINRectCmdIF() override { return &rect; }
        RectCmdIF* GetUncroppedOWINRectCmdIF() override { return &rect; }
        MaskCmdIF* GetMaskCmdIF() override { return &mask; }
        geometry_test::NoRectCommands rect;
        geometry_test::NoMaskCommands mask;
    };
    struct NoSrcCommands : SrcCmdIF
    {
    };
    struct NoVideoColorCommands : VideoColorCmdIF
    {
    };

    eSysErrors Reset() override { return ++resets, resetResult; }
    PIPCmdIF* GetPIPCmdIF() override { return &pip; }
    SrcCmdIF* GetSrcCmdIF() override { return &src; }
    VideoColorCmdIF* GetVideoColorCmdIF() override { return &videoColor; }
    BorderCmdIF* GetBorderCmdIF() override { return &border; }
    ShadowCmdIF* GetShadowCmdIF() override { return &shadow; }

    int resets = 0;
    eSysErrors resetResult = eERR_OK;
    PIPCommands pip;
    NoSrcCommands src;
    NoVideoColorCommands videoColor;
    BorderCommands border;
    ShadowCommands shadow;
};

// The calls of a recorder, each followed by a blank.
inline std::string Joined(const std::vector<std::string>& calls)
{
    std::string all;
    for (const std::string& c : calls)
        all += c + " ";
    return all;
}

// Every border setter logged as "Setter(value)"; the colour is a plain
// record the getters hand out.
class BorderRecorder : public entity::Recording<BorderSettings>
{
public:
    ColorSetIF* GetBorderColorSetIF() override { return &values.m_BorderColorSettings; }
    ColorGetIF* GetBorderColorGetIF() override { return &values.m_BorderColorSettings; }
    std::string Calls() const { return Joined(calls); }
    ENTITY_RECORDING_SETTINGS(BORDER_SETTINGS_FIELDS)
};

// Every shadow setter logged; the children are plain records.
class ShadowRecorder : public entity::Recording<ShadowSettings>
{
public:
    RectSetIF* GetRectSetIF() override { return &values.m_RectSettings; }
    RectGetIF* GetRectGetIF() override { return &values.m_RectSettings; }
    ColorSetIF* GetShadowColorSetIF() override { return &values.m_ShadowColorSettings; }
    ColorGetIF* GetShadowColorGetIF() override { return &values.m_ShadowColorSettings; }
    std::string Calls() const { return Joined(calls); }
    ENTITY_RECORDING_SETTINGS(SHADOW_SETTINGS_FIELDS)
};
// Every key frame setter logged; the children are plain records.
class KeyFrameRecorder : public entity::Recording<KeyFrameSettings>
{
public:
    eSysErrors SetStrobeInterval(UINT16 value) override
    {
        values.SetStrobeInterval(value);
        return Note("SetStrobeInterval", std::to_string(value));
    }
    UINT32 GetStrobeInterval() override { return values.GetStrobeInterval(); }
    PIPSetIF* GetPIPSetIF() override { return &values.m_PIPSettings; }
    PIPGetIF* GetPIPGetIF() override { return &values.m_PIPSettings; }
    SrcSetIF* GetSrcSetIF() override { return &values.m_SrcSettings; }
    SrcGetIF* GetSrcGetIF() override { return &values.m_SrcSettings; }
    VideoColorSetIF* GetVideoColorSetIF() override { return &values.m_VideoColorSettings; }
    VideoColorGetIF* GetVideoColorGetIF() override { return &values.m_VideoColorSettings; }
    BorderSetIF* GetBorderSetIF() override { return &values.m_BorderSettings; }
    BorderGetIF* GetBorderGetIF() override { return &values.m_BorderSettings; }
    ShadowSetIF* GetShadowSetIF() override { return &values.m_ShadowSettings; }
    ShadowGetIF* GetShadowGetIF() override { return &values.m_ShadowSettings; }
    std::string Calls() const { return Joined(calls); }
    ENTITY_RECORDING_SETTINGS(KEYFRAME_LOOK_FIELDS)
    ENTITY_RECORDING_SETTINGS(KEYFRAME_FREEZE_FIELD)
};

// An effect's commands, logged in `calls` as "Trans(pos)", "AutoTrans()",
// "Cut()" (each answering `result`); the key frames count their resets.
struct DVEEffectCommands : DVEEffectCmdIF
{
    eSysErrors AutoTrans() override { return Note("AutoTrans()"); }
    eSysErrors Trans(UINT16 pos) override { return Note("Trans(" + std::to_string(pos) + ")"); }
    eSysErrors Cut() override { return Note("Cut()"); }
    KeyFrameCmdIF* GetKeyFrameCmdIF(unsigned char n) override { return n < 2 ? &keyFrames[n] : nullptr; }
    eSysErrors Note(const std::string& call)
    {
        calls.push_back(call);
        return result;
    }
    std::string Calls() const { return Joined(calls); }

    eSysErrors result = eERR_OK;
    std::vector<std::string> calls;
    KeyFrameCommands keyFrames[2];
};

struct DVEChannelCommands : DVEChannelCmdIF
{
    DVEEffectCmdIF* GetDVEEffectCmdIF() override { return &effect; }
    DVEEffectCommands effect;
};

struct DVECardCommands : DVECardCmdIF
{
    CardCmdIF* GetCardCmdIF() override { return &card; }
    DVEChannelCmdIF* GetDVEChannelCmdIF(unsigned char n) override { return n < 2 ? &channels[n] : nullptr; }
    struct NoCardCommands : CardCmdIF
    {
    };
    NoCardCommands card;
    DVEChannelCommands channels[2];
};

// Every effect setter logged; the key frames are plain records.
class DVEEffectRecorder : public entity::Recording<DVEEffectSettings>
{
public:
    KeyFrameSetIF* GetKeyFrameSetIF(unsigned char n) override { return values.GetKeyFrameSetIF(n); }
    KeyFrameGetIF* GetKeyFrameGetIF(unsigned char n) override { return values.GetKeyFrameGetIF(n); }
    std::string Calls() const { return Joined(calls); }
    ENTITY_RECORDING_SETTINGS(DVEEFFECT_SETTINGS_FIELDS)
};

// Every channel setter logged; the effect is a plain record.
class DVEChannelRecorder : public entity::Recording<DVEChannelSettings>
{
public:
    DVEEffectSetIF* GetDVEEffectSetIF() override { return &values.m_DVEEffectSettings; }
    DVEEffectGetIF* GetDVEEffectGetIF() override { return &values.m_DVEEffectSettings; }
    std::string Calls() const { return Joined(calls); }
    ENTITY_RECORDING_SETTINGS(DVECHANNEL_SETTINGS_FIELDS)
};

// The whole settings, status and command side of one DVE card, as a frame
// keeps them.
struct DVECardModel
{
    explicit DVECardModel(UINT8 num) : handler(num)
    {
        settings.Init(num);
        status.Init(num);
    }
    eSysErrors Run(Command* pCmd)
    {
        return handler.ProcessCmd(pCmd, &commands, &settings, &settings, &settings, &status, &status, &status);
    }
    DVECardSettings settings;
    DVECardStatus status;
    DVECardCommands commands;
    DVECardHandler handler;
};
} // namespace dve_test
