// One widescreen wall (0..2): every value is stored and reported at once,
// the wall number first, counted from 0. The screen assignment reports the
// whole wall, screens 0 to 5, read back after the change.
#pragma once

#include <string>
#include <type_traits>

#include "frameobj/FrameEntity.h"
#include "output/Widescreen.h"

// Every value once, with its event (the name and the assignment are written
// by hand: their texts are their own).
#define FRAME_WIDESCREEN_VALUES(X)                                                                                 \
    X(SetType, eWidescreenType, WS_TYPE)                                                                           \
    X(SetHOverlap, INT16, WS_H_OVERLAP)                                                                            \
    X(SetVOverlap, INT16, WS_V_OVERLAP)                                                                            \
    X(SetFeatherMode, Mode, WS_FEATHER_MODE)                                                                       \
    X(SetHGamma, float, WS_H_GAMMA)                                                                                \
    X(SetVGamma, float, WS_V_GAMMA)                                                                                \
    X(SetSourceHPos, INT16, WS_SOURCE_H_POS)                                                                       \
    X(SetSourceVPos, INT16, WS_SOURCE_V_POS)

class Widescreen : public WidescreenSetIF, public WidescreenCmdIF, public WidescreenSetStatusIF,
                   public FrameSubjectInterface
{
public:
    Widescreen(WidescreenSettings* settings, WidescreenStatus* status, UINT8 num);

    // WS_NAME with "wall|name", the name as given.
    eSysErrors SetName(::entity::ArgOf<std::string> value) override;
    FRAME_WIDESCREEN_VALUES(FRAME_IMMEDIATE_SETTER)
    // WS_SCREEN_ASSIGNED with the wall number and all six screens.
    eSysErrors SetScreenAssigned(UINT8 screen, bool assigned) override;
    eSysErrors Reset() override { return eERR_OK; }

    // False for a screen outside 0..5.
    bool IsAssignedWidescreen(UINT8 screen) { return m_pSettings->GetScreenAssigned(screen); }

private:
    // Gammas travel with six decimals, the others as integers.
    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        const eSysErrors result = store(*m_pSettings);
        if (result < 0)
            return result;
        if constexpr (std::is_floating_point_v<V>)
            UpdateObserversF(eEvent, "%d %f", m_num, static_cast<double>(value));
        else
            UpdateObserversF(eEvent, "%d %d", m_num, static_cast<int>(value));
        return result;
    }

    UINT8 m_num;
    WidescreenSettings* m_pSettings;
    [[maybe_unused]] WidescreenStatus* m_pStatus;
};
