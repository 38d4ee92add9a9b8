// The controller's one way out to the control panel: the panel sections and
// the controller utilities light lamps and write labels through it, never
// through the panel manager or the board driver. The slot order is fixed.
// Every operation returns a tag_eSysErrors value; the panel manager facade
// (hwpanel/PanelMgr.h) answers 0 for every request and panel failures show
// only in the log.
#pragma once

#include <cstddef>
#include <type_traits>

#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "platform/Types.h"

// One colour word: ucAlpha in the lowest byte, then red, green, blue. On a
// single-colour lamp ucAlpha is the brightness (0 to 255). Opaque black by
// default; three values are red, green and blue (opaque), four are alpha,
// red, green and blue.
struct tagRGBA
{
    constexpr tagRGBA() = default;
    constexpr tagRGBA(UINT8 red, UINT8 green, UINT8 blue) : ucRed(red), ucGreen(green), ucBlue(blue) {}
    constexpr tagRGBA(UINT8 alpha, UINT8 red, UINT8 green, UINT8 blue)
        : ucAlpha(alpha), ucRed(red), ucGreen(green), ucBlue(blue)
    {
    }

    UINT8 ucAlpha = 255;
    UINT8 ucRed = 0;
    UINT8 ucGreen = 0;
    UINT8 ucBlue = 0;
};
static_assert(sizeof(tagRGBA) == 4);
static_assert(offsetof(tagRGBA, ucAlpha) == 0 && offsetof(tagRGBA, ucRed) == 1 && offsetof(tagRGBA, ucGreen) == 2 &&
              offsetof(tagRGBA, ucBlue) == 3);
static_assert(std::is_trivially_copyable_v<tagRGBA> && std::is_standard_layout_v<tagRGBA>);

class IPanelMgr
{
public:
    virtual ~IPanelMgr() = default;
    virtual tag_eSysErrors SendInitData(eHWUpdateType eType) = 0;
    virtual tag_eSysErrors SetButtonColors(int iBank, eAUXObj eObj, int iIndex, tagRGBA colour,
                                           unsigned int uiBlinkTime) = 0;
    virtual tag_eSysErrors SetButtonColors(int iBank, eCustomObj eObj, int iIndex, tagRGBA colour,
                                           unsigned int uiBlinkTime) = 0;
    virtual tag_eSysErrors SetButtonColors(int iBank, eEMEMObj eObj, int iIndex, tagRGBA colour,
                                           unsigned int uiBlinkTime) = 0;
    virtual tag_eSysErrors SetButtonColors(int iBank, eHalfMixerObj eObj, int iIndex, tagRGBA colour,
                                           unsigned int uiBlinkTime) = 0;
    virtual tag_eSysErrors SetButtonColors(int iBank, eMixerObj eObj, int iIndex, tagRGBA colour,
                                           unsigned int uiBlinkTime) = 0;
    virtual tag_eSysErrors SetLEDState(int iBank, eHalfMixerObj eObj, int iIndex, bool bOn) = 0;
    virtual tag_eSysErrors SetLEDState(int iBank, eMixerObj eObj, int iIndex, bool bOn) = 0;
    // An LCD button's row; with bUpdate the button's picture is sent.
    virtual tag_eSysErrors SetLCDText(int iBank, ePanelType ePanel, int iButton, eButtonLCDRow eRow,
                                      const char* szText, bool bUpdate) = 0;
    // A text display's row, from column 0, respectively from the column.
    virtual tag_eSysErrors SetLCDText(int iBank, ePanelType ePanel, int iDisplay, eLabelLCDRow eRow,
                                      const char* szText) = 0;
    virtual tag_eSysErrors SetLCDText(int iBank, ePanelType ePanel, int iDisplay, eLabelLCDRow eRow,
                                      unsigned char uiColumn, const char* szText) = 0;
    // iButton 0 or more: that LCD button; -1000 and -1001: the group's row 0
    // and row 1.
    virtual tag_eSysErrors SetLCDTextBackgroundColor(int iBank, ePanelType ePanel, int iButton, tagRGBA colour) = 0;
    virtual tag_eSysErrors SetLCDTextFontAndDivider(int iBank, ePanelType ePanel, int iButton, bool bDivider,
                                                    int iFont) = 0;
    // Beyond the fixed slots: sends the pictures of a group's LCD buttons
    // after a batch of updates made without bUpdate.
    virtual tag_eSysErrors UpdateAllButtonLCDs(int iBank, ePanelType ePanel) = 0;
};

// The panel sections' way out to the panel: the panel manager facade that
// start-up publishes (hwpanel/PanelMgr.h), a recording one in tests; null
// before start-up and after shutdown, when the sections skip the panel.
IPanelMgr* GetPanelMgrInterface();
// Installs (null removes) the interface; returns the previous one.
IPanelMgr* SetPanelMgrInterface(IPanelMgr* pPanelMgr);
