// Shared pieces of the DVE model tests: command interfaces of the border,
// shadow and key frame whose children have no commands of their own, and a
// recorders of the border's and the shadow's setters.
#pragma once

#include <string>
#include <vector>

#include "dve/Border.h"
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
} // namespace dve_test
