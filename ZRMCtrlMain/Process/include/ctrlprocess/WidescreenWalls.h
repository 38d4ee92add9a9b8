// The frame's three widescreen walls as the mirror holds them, read once
// under the model lock: which screens (universal output channels 0 to 5)
// each wall joins, its type and how many screens that type needs. A screen
// belongs to the first wall that has it.
#pragma once

#include <QStringList>

#include <array>
#include <vector>

#include "base/ModelTypes.h"

class Frame;

class WidescreenWalls
{
public:
    static constexpr int kWalls = 3;

    // The process's frame when none is given; no walls without a frame.
    explicit WidescreenWalls(Frame* pFrame = nullptr);

    static bool IsWall(int iWall) { return iWall >= 0 && iWall < kWalls; }
    // -1 for a screen in no wall (or no screen).
    int WallOfScreen(int iScreen) const;
    // The wall's lowest screen; eUOScreen_None for an empty wall or no wall.
    eUOScreen FirstScreen(int iWall) const;
    // Ascending; empty for no wall.
    std::vector<int> Screens(int iWall) const;
    QStringList ScreenList(int iWall) const;
    // How many screens the wall's type joins (0 for none or no wall).
    int ScreensNeeded(int iWall) const;

private:
    struct Wall
    {
        std::vector<int> screens;
        int iNeeded = 0;
    };
    std::array<Wall, kWalls> m_walls;
};
