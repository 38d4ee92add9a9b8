/*
 * Stores a widescreen's settings and reports each successful change with its number.
 */
#include "frameobj/Widescreen.h"

Widescreen::Widescreen(WidescreenSettings* settings, WidescreenStatus* status, UINT8 num)
    : m_num(num), m_pSettings(settings), m_pStatus(status)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/Widescreen");
}

eSysErrors Widescreen::SetName(::entity::ArgOf<std::string> value)
{
    // "num|name" is reported only when the store succeeds.
    const eSysErrors result = m_pSettings->SetName(value);
    if (result >= 0)
        UpdateObserversF(WS_NAME, "%d|%s", m_num, std::string(value).c_str());
    return result;
}

eSysErrors Widescreen::SetScreenAssigned(UINT8 screen, bool assigned)
{
    const eSysErrors result = m_pSettings->SetScreenAssigned(screen, assigned);
    if (result >= 0)
        UpdateObserversF(WS_SCREEN_ASSIGNED, "%d %d %d %d %d %d %d", m_num, IsAssignedWidescreen(0),
                         IsAssignedWidescreen(1), IsAssignedWidescreen(2), IsAssignedWidescreen(3),
                         IsAssignedWidescreen(4), IsAssignedWidescreen(5));
    return result;
}
