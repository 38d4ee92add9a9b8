// The reply rule of the multiviewer's own commands: the result of the last
// option applied, whichever interface it went to, or -9000
// (eERR_CMD_NOT_FOUND) when none was usable.
#pragma once

#include <initializer_list>

#include "entity/CmdOptions.h"

namespace mv
{
inline eSysErrors LastApplied(std::initializer_list<entity::OptionsApplied> groups)
{
    eSysErrors result = eERR_CMD_NOT_FOUND;
    for (const entity::OptionsApplied& done : groups)
        if (done.Any())
            result = done.last;
    return result;
}
} // namespace mv
