/*
 * Builds a snapshot of which output screens are assigned to each widescreen wall and how many
 * screens each wall's configured type calls for, then answers lookups from that snapshot. The
 * constructor reads the frame once, under its model guard. Every query only reads the stored
 * vectors, so later changes to the frame are not seen until a new object is built. A wall index
 * outside the range gives an empty or zero answer rather than failing.
 */
#include "ctrlprocess/WidescreenWalls.h"

#include "frameobj/Frame.h"
#include "frameobj/Widescreen.h"
#include "output/Widescreen.h"
#include "root/FrameSettings.h"

namespace
{
// Screen count implied by a wall type, columns times rows: 3_2 gives 3 x 2 = 6, 1_2 gives 2; any
// other type gives 0.
int ScreensOfType(eWidescreenType eType)
{
    switch (eType)
    {
    case eWidescreenType_2_1: return 2;
    case eWidescreenType_3_1: return 3;
    case eWidescreenType_1_2: return 2;
    case eWidescreenType_2_2: return 4;
    case eWidescreenType_3_2: return 6;
    default: return 0;
    }
}
} // namespace

WidescreenWalls::WidescreenWalls(Frame* pFrame)
{
    // Falls back to the process's frame; with neither, every wall stays empty with its default
    // count.
    if (!pFrame)
        pFrame = GetFrame();
    if (!pFrame)
        return;
    // The guard is held for the whole loop, so the assignments and the settings of all walls come
    // from one consistent state.
    auto model = pFrame->ModelGuard();
    FrameSettings* pSettings = pFrame->GetFrameSettings();
    for (int iWall = 0; iWall < kWalls; ++iWall)
    {
        Widescreen* pWall = pFrame->GetWidescreen(unsigned(iWall));
        if (!pWall)
            continue;
        // Screens are tested in ascending order, so each list is sorted and its front is the
        // lowest assigned screen.
        for (int iScreen = 0; iScreen < eUOScreen_None; ++iScreen)
            if (pWall->IsAssignedWidescreen(UINT8(iScreen)))
                m_walls[size_t(iWall)].screens.push_back(iScreen);
        // Without frame settings the screens are still listed but the needed count keeps its
        // default.
        if (pSettings)
            m_walls[size_t(iWall)].iNeeded = ScreensOfType(pSettings->m_WidescreenSettings[size_t(iWall)].GetType());
    }
}

// Walls are searched in order, so a screen assigned to two walls reports the lower one; -1 when no
// wall has it.
int WidescreenWalls::WallOfScreen(int iScreen) const
{
    for (int iWall = 0; iWall < kWalls; ++iWall)
        for (int iHas : m_walls[size_t(iWall)].screens)
            if (iHas == iScreen)
                return iWall;
    return -1;
}

eUOScreen WidescreenWalls::FirstScreen(int iWall) const
{
    if (!IsWall(iWall) || m_walls[size_t(iWall)].screens.empty())
        return eUOScreen_None;
    return static_cast<eUOScreen>(m_walls[size_t(iWall)].screens.front());
}

std::vector<int> WidescreenWalls::Screens(int iWall) const
{
    // Returns the wall's list by value, or an empty list for an unknown wall.
    return IsWall(iWall) ? m_walls[size_t(iWall)].screens : std::vector<int>();
}

QStringList WidescreenWalls::ScreenList(int iWall) const
{
    QStringList list;
    // Each screen number becomes a decimal string, so a wall with screens 0 and 1 gives "0", "1".
    for (int iScreen : Screens(iWall))
        list << QString::number(iScreen);
    return list;
}

int WidescreenWalls::ScreensNeeded(int iWall) const { return IsWall(iWall) ? m_walls[size_t(iWall)].iNeeded : 0; }
