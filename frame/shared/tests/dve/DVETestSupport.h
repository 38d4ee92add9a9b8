// Shared pieces of the DVE model tests: command interfaces of the border,
// shadow and key frame whose children have no commands of their own, and a
// recorder of the border's setters.
#pragma once

#include <string>
#include <vector>

#include "dve/Border.h"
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

// Every border setter logged as "Setter(value)"; the colour is a plain
// record the getters hand out.
class BorderRecorder : public entity::Recording<BorderSettings>
{
public:
    ColorSetIF* GetBorderColorSetIF() override { return &values.m_BorderColorSettings; }
    ColorGetIF* GetBorderColorGetIF() override { return &values.m_BorderColorSettings; }
    std::string Calls() const
    {
        std::string all;
        for (const std::string& c : calls)
            all += c + " ";
        return all;
    }
    ENTITY_RECORDING_SETTINGS(BORDER_SETTINGS_FIELDS)
};
} // namespace dve_test
