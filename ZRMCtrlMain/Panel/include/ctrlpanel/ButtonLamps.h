// The lamp and label helpers of the panel sections: colours of three-colour
// and single-colour lamps, one wrapper per button kind around the panel's
// SetButtonColors, the colour of an input button's LCD from the state of the
// frame input behind it, and the input and custom-bus names on the two text
// rows of each LCD (also the LCD colour for the remote panels).
//
// LCDs. The small panel has 10 LCDs over its source buttons, each with a top
// and a bottom row: logical buttons 1 to 10 on the top row of LCD (b - 1),
// 11 to 20 on the bottom row of LCD (b - 11), so buttons b and b + 10 share
// an LCD and its background. The large panel ("KDT-330") has 32, button b on
// LCD (b - 1). Button numbers -1000 and -1001 mean every button.
//
// The panel is reached through GetPanelMgrInterface(); without one the
// wrappers and RefreshOneButtonLCDColor do nothing and answer 0, the other
// operations -9989. No locks are taken here; callers are the panel sections
// on the thread of a button or frame event.
#pragma once

#include <string>

#include "Interface/ButtonTypes.h"
#include "Interface/IPanelMgr.h"
#include "Interface/PanelTypes.h"
#include "base/SysErrors.h"
#include "elements/CtrlElements.h"
#include "platform/Types.h"

class BasicButton;

// A remote panel's backlight.
enum eBacklightColors : INT32
{
    blc_green = 0,
    blc_red = 1,
    blc_amber = 2,
    blc_off = 3,
    blc_nochange = 4,
};

// The buttons that mean "every button" to the LCD refreshes.
constexpr int kAllLCDButtons = -1000;
constexpr int kAllLCDButtonsToo = -1001;

// --- colours -------------------------------------------------------------------------------------
// The largest of the three components: a single-colour lamp's brightness.
UINT8 TranslateRGBColorToSingleColor(sRGBColor colour);
// Alpha 0 and the three components.
void ChangeRGBColorToRGBAColor(sRGBColor colour, tagRGBA* pRGBA);
// Alpha 255 and the colour.
tagRGBA RGBAFromRGB(sRGBColor colour);

// --- lamps -----------------------------------------------------------------------------------------
// SetButtonColors(iObjInstance, eObj, iInstance, colour, blink), where the
// first number is the section's instance (the bank) and the last the
// button's index within its object: the RGB forms send alpha 255 and the
// colour, the single forms the brightness in ucAlpha (red, green, blue 0).
// The memory panel and aux kinds send no blink.
tag_eSysErrors SetPanelButtonColorsRGB(int iObjInstance, eMixerObj eObj, sRGBColor colour, int iInstance);
tag_eSysErrors SetPanelButtonColorsRGB(int iObjInstance, eHalfMixerObj eObj, sRGBColor colour, int iInstance);
tag_eSysErrors SetPanelButtonColorsRGB(int iObjInstance, eAUXObj eObj, sRGBColor colour, int iInstance);
tag_eSysErrors SetPanelButtonColorsSingle(int iObjInstance, eCustomObj eObj, sRGBColor colour, int iInstance);
tag_eSysErrors SetPanelButtonColorsSingle(int iObjInstance, eMixerObj eObj, sRGBColor colour, int iInstance,
                                          UINT32 msBlinkTime);
tag_eSysErrors SetPanelButtonColorsSingle(int iObjInstance, eHalfMixerObj eObj, sRGBColor colour, int iInstance,
                                          UINT32 msBlinkTime);
tag_eSysErrors SetPanelButtonColorsSingle(int iObjInstance, eEMEMObj eObj, sRGBColor colour, int iInstance,
                                          UINT32 msBlinkTime);
tag_eSysErrors SetPanelButtonColorsSingle(int iObjInstance, eAUXObj eObj, sRGBColor colour, int iInstance,
                                          UINT32 msBlinkTime);
// Sends the button's colour for eLEDNew to index iObjInst of eObj on bank
// iInstanceNum (SetPanelButtonColorsSingle(iInstanceNum, eObj, colour,
// iObjInst)), then stores eLEDNew in the button;
// the panel's answer. A lamp value outside the six sends the button's off
// colour and is not stored. -9989 for a null button, nothing sent.
tag_eSysErrors SetButtonColorSingleAndPanel(BasicButton* pButton, int iInstanceNum, eMixerObj eObj, int iObjInst,
                                            eLEDValue eLEDNew, UINT32 msBlinkTime);
tag_eSysErrors SetButtonColorSingleAndPanel(BasicButton* pButton, int iInstanceNum, eHalfMixerObj eObj,
                                            int iObjInst, eLEDValue eLEDNew, UINT32 msBlinkTime);
tag_eSysErrors SetButtonColorSingleAndPanel(BasicButton* pButton, int iInstanceNum, eEMEMObj eObj, int iObjInst,
                                            eLEDValue eLEDNew, UINT32 msBlinkTime);

// --- panel size ------------------------------------------------------------------------------------
// The large panel ("KDT-330") is fitted.
bool IsThisABigController();
// 32 on the large panel (logged as not handled correctly), else 10.
int GetNumLCDButtons();
// The button sharing an LCD with iBtn (iBtn -/+ GetNumLCDButtons()); false
// for a button outside 1 to twice that number.
bool GetTheOtherButtonIdx(int iBtn, int* pOtherBtn);
// "Warning! <name> not handled correctly for KDT-330" at debug level.
void LogLargePanelWarning(const char* szFunction);

// --- LCD colours -----------------------------------------------------------------------------------
// Green, red or left green by the frame input behind the element: red when
// its card reports errors and the input has no sync, no native format match
// or the slot holds another card. -9989 without the element or the mirror,
// -9998 for an element that is no crosspoint, -9994 for a crosspoint no
// input card carries.
tag_eSysErrors GetButtonLCDColorFromBusMap(const CtrlBusElement* pElement, tagRGBA* pColour);
// The LCD of button b: red when it, its linear-key fill or the button
// sharing its LCD (with its fill) shows red; otherwise yellow on the second
// M/E bank, green elsewhere. -9989 without a bus map.
tag_eSysErrors GetButtonLCDColorFromBtnIdx(ePanelType ePanel, int iInstanceNum, int iBtn, tagRGBA* pColour);

// --- LCD refreshes (the colour arguments are not used: each LCD's is computed) ------------------
tag_eSysErrors RefreshOneButtonLCDColor(ePanelType ePanel, int iInstanceNum, int iButton, tagRGBA colour,
                                        bool bUpdateImmediately);
tag_eSysErrors RefreshOneButtonLCDFontLineColor(ePanelType ePanel, int iInstanceNum, int iButton, int iFontSize,
                                                bool bAddLine, tagRGBA colour, bool bUpdateImmediately);
// The input's label on the button's row, four blanks for an unassigned one.
tag_eSysErrors RefreshOneButtonLCDName(ePanelType ePanel, int iInstanceNum, int iButton, bool bUpdateImmediately);
tag_eSysErrors RefreshAllMixerLCDWithInputInfo(ePanelType ePanel, int iInstanceNum, tagRGBA sLCDColor);

// A custom-bus label as the two 4-character rows of one LCD: an empty label
// is eight blanks, a shorter one is padded to 8, a longer one cut to 8. 0.
tag_eSysErrors GetPaddedTopAndBottomLCDStrings(const std::string& label, std::string& top, std::string& bottom);
tag_eSysErrors RefreshOneButtonLCDCustomBusName(ePanelType ePanel, int iInstanceNum, int iButton, bool bUnused);
tag_eSysErrors RefreshAllMixerLCDWithCustomBusInfo(ePanelType ePanel, int iInstanceNum, tagRGBA sLCDColor,
                                                   eLEDValue eShiftVal);

// --- remote panels ---------------------------------------------------------------------------------
// blc_red when the button's LCD colour rule gives red, else blc_green.
tag_eSysErrors GetRemotePanelButtonLCDColorFromBtnIdx(int iBtn, eBacklightColors* peColour);
// blc_amber when aux output iAux (1 to 30) is routed to button iBtn's
// element and is assigned to an available card; otherwise as above.
tag_eSysErrors GetRemotePanelButtonLCDColorFromBtnIndxAndAuxOut(int iAux, int iBtn, eBacklightColors* peColour);
