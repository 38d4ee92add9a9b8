/*
 * Builds an output's children (a video colour, a test pattern and a raster box) with selectors
 * derived from the kind of output. SelectorsOf maps the output kind to the matching video-colour
 * and test-pattern selectors. The constructor requires both record pointers before it builds
 * anything.
 */
#include "frameobj/Output.h"

namespace
{
constexpr const char* kWhere = "ZRMFrameMain/Output";

struct ChildSelectors
{
    eInputTypeParent videoColor;
    eTestPatternSelParent picture;
};

// False for an output kind without children.
bool SelectorsOf(eOutputSelParent eSel, ChildSelectors& out)
{
    switch (eSel)
    {
    case eOutputSelParent_PGM: out = {eInputTypeParent_PGM, eTestPatternSelParent_PGM}; return true;
    case eOutputSelParent_PST: out = {eInputTypeParent_PST, eTestPatternSelParent_PST}; return true;
    case eOutputSelParent_CLN: out = {eInputTypeParent_CLN, eTestPatternSelParent_CLN}; return true;
    case eOutputSelParent_Aux0:
    case eOutputSelParent_Aux1:
    case eOutputSelParent_Aux2:
    case eOutputSelParent_Aux3:
    case eOutputSelParent_Aux4:
    case eOutputSelParent_Aux5:
    {
        const int aux = eSel - eOutputSelParent_Aux0;
        out = {static_cast<eInputTypeParent>(eInputTypeParent_Aux0 + aux),
               static_cast<eTestPatternSelParent>(eTestPatternSelParent_Aux0 + aux)};
        return true;
    }
    case eOutputSelParent_NAC: out = {eInputTypeParent_NAC, eTestPatternSelParent_NAC}; return true;
    case eOutputSelParent_MVR: out = {eInputTypeParent_MVR, eTestPatternSelParent_MVR}; return true;
    case eOutputSelParent_UOC: out = {eInputTypeParent_UOC, eTestPatternSelParent_UOC}; return true;
    default: return false;
    }
}
} // namespace

Output::Output(OutputSettings* pSettings, OutputStatus* pStatus, eOutputSelParent eSel, ePanelType eType,
               UINT8 uiCardIndex, UINT8 uiOutIndex)
    : m_uiCardIndex(uiCardIndex), m_uiOutIndex(uiOutIndex), m_pSettings(pSettings), m_pStatus(pStatus)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", kWhere);
    frameobj::RequirePointer(m_pStatus, "m_pStatus", kWhere);
    ChildSelectors sel{};
    if (!SelectorsOf(eSel, sel))
    {
        // An unknown kind only logs, which leaves the output with no video colour, test pattern or
        // raster box.
        DebugPrintf("Output constructor: unhandled eOutputSel type %d", static_cast<int>(eSel));
        return;
    }
    // Only a universal output channel adjusts the colour of its own picture.
    VideoColorSettings* videoColor = eSel == eOutputSelParent_UOC ? &m_pSettings->m_VideoColorSettings : nullptr;
    // The video colour takes the input-type selector, while the test pattern and raster box both
    // use the picture selector over their settings and status slices.
    m_pVideoColor = std::make_unique<VideoColor>(m_uiCardIndex, sel.videoColor, m_uiOutIndex, 1, true, videoColor);
    m_pTestPattern = std::make_unique<TestPattern>(&m_pSettings->m_TestPatternSettings,
                                                   &m_pStatus->m_TestPatternStatus, eType, m_uiCardIndex,
                                                   m_uiOutIndex, sel.picture);
    m_pRasterBox = std::make_unique<RasterBox>(&m_pSettings->m_RasterBoxSettings, &m_pStatus->m_RasterBoxStatus,
                                               m_uiCardIndex, m_uiOutIndex, eType, sel.picture);
}
