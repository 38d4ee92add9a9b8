/*
 * Drives the button lamps and button LCDs of the control panels. Lamp colours go to the panel
 * manager either as full RGBA or as a single brightness value. An input button's LCD background
 * comes from the bus translator, which gives the button's input elements; each element leads to a
 * frame slot and input whose sync and error-reporting state picks green or red, with yellow for a
 * second mixer instance. Label refreshes write input names or custom-bus names into the LCD rows.
 * Small panels have 10 LCDs with two rows of buttons (1 to 20), large panels 32 LCDs with one row,
 * and several refreshes log a warning on large panels.
 */
#include "ctrlpanel/ButtonLamps.h"

#include <algorithm>

#include "Interface/CtrlMainOps.h"
#include "card/FrameModelSeam.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlpanel/BasicButton.h"
#include "elements/Translations.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/CustomTranslator.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"

namespace
{
// Colours in the tagRGBA layout with the first field 255, as RGBAFromRGB builds them; kGreen is
// the LCD background every lookup starts from.
constexpr tagRGBA kGreen{255, 0, 255, 0};
constexpr tagRGBA kRed{255, 255, 0, 0};
constexpr tagRGBA kYellow{255, 255, 255, 0};
constexpr tagRGBA kBlack{255, 0, 0, 0};
// A small panel maps buttons 1-10 to row one and 11-20 to row two of its 10 LCDs; a large panel
// maps buttons 1-32 one-to-one to row one of its 32 LCDs.
constexpr int kSmallLCDs = 10;
constexpr int kLargeLCDs = 32;
// Four spaces, shown for a button with no assigned input.
const char kBlankLabel[] = "    ";

// Single-value form: the brightness goes in the first field and the other three are zero.
tagRGBA SingleColour(sRGBColor colour)
{
    return tagRGBA{TranslateRGBColorToSingleColor(colour), 0, 0, 0};
}

// Sends a lamp colour for any panel object type. With no panel manager the colour is dropped and
// eERR_OK is returned, so callers cannot tell a missing manager from success.
template <typename Obj>
tag_eSysErrors SendColour(int iObjInstance, Obj eObj, int iInstance, tagRGBA colour, UINT32 msBlinkTime)
{
    IPanelMgr* pPanel = GetPanelMgrInterface();
    if (!pPanel)
        return eERR_OK;
    return pPanel->SetButtonColors(iObjInstance, eObj, iInstance, colour, msBlinkTime);
}

// The button's colour for the lamp value; an unknown value gives its off colour.
sRGBColor LampColour(const BasicButton& button, eLEDValue eValue)
{
    sRGBColor colour;
    if (button.GetBtnColorForValue(eValue, &colour) != eERR_OK)
        button.GetBtnColorForValue(BUTTON_OFF, &colour);
    return colour;
}

// Lights the button in the colour it defines for eLEDNew, then stores eLEDNew as its logic value.
// The value is stored even when sending the colour fails, and the send's result is returned.
template <typename Obj>
tag_eSysErrors LightAndStore(BasicButton* pButton, int iInstanceNum, Obj eObj, int iObjInst, eLEDValue eLEDNew,
                             UINT32 msBlinkTime)
{
    if (!pButton)
        return eERR_POINTER_INVALID;
    const tag_eSysErrors eResult =
        SetPanelButtonColorsSingle(iInstanceNum, eObj, LampColour(*pButton, eLEDNew), iObjInst, msBlinkTime);
    pButton->SetBtnLogicValue(eLEDNew);
    return eResult;
}

// The LCD (0-based) and row of a logical button on the panel fitted; false
// for a button no LCD shows.
bool ButtonLCD(int iButton, int* piLCD, eButtonLCDRow* peRow)
{
    // On a large panel each LCD has one button: button 32 gives LCD 31, row one, and 33 gives
    // false.
    if (IsThisABigController())
    {
        if (iButton < 1 || iButton > kLargeLCDs)
            return false;
        *piLCD = iButton - 1;
        *peRow = buttonRowOne;
        return true;
    }
    if (iButton >= 1 && iButton <= kSmallLCDs)
    {
        *piLCD = iButton - 1;
        *peRow = buttonRowOne;
        return true;
    }
    // Second row of a small panel: button 13 gives LCD 13 - 10 - 1 = 2, row two; button 21 falls
    // through to false.
    if (iButton > kSmallLCDs && iButton <= 2 * kSmallLCDs)
    {
        *piLCD = iButton - kSmallLCDs - 1;
        *peRow = buttonRowTwo;
        return true;
    }
    return false;
}

// ForEachLCDButton treats either of these two values as a request for every button.
bool MeansEveryButton(int iButton)
{
    return iButton == kAllLCDButtons || iButton == kAllLCDButtonsToo;
}

// The buttons whose LCD colours a refresh of iButton sets: every LCD's
// (first-row) button for "every button", else the one button.
template <typename F>
void ForEachLCDButton(int iButton, F&& f)
{
    const int iLCDs = IsThisABigController() ? kLargeLCDs : kSmallLCDs;
    // The callback's second argument is true only for a single button; RefreshLCDColours uses it
    // to decide whether to set the font. The every-button path visits only buttons 1 to iLCDs, so
    // a small panel's second-row buttons are skipped; their shared LCD still turns red through the
    // first-row button's partner check.
    if (MeansEveryButton(iButton))
    {
        for (int b = 1; b <= iLCDs; ++b)
            f(b, false);
        return;
    }
    f(iButton, true);
}

// Any nonzero red channel counts as red.
bool HasRed(const tagRGBA& colour) { return colour.ucRed != 0; }

// The colours of the button, its fill and the button sharing its LCD (with
// its fill): true when any of them is red. False without a bus map.
bool AnyInputOfLCDRed(BusTranslator& translator, int iBtn)
{
    // Checks one button: first its main input, then its linear key fill. If the main input lookup
    // fails, the fill is not checked.
    const auto colourOf = [&translator](int iButton, bool* pbRed)
    {
        CtrlBusElement element;
        tagRGBA colour = kBlack;
        if (translator.GetInputInfo(iButton, &element, true) != eERR_OK)
            return;
        GetButtonLCDColorFromBusMap(&element, &colour);
        *pbRed = *pbRed || HasRed(colour);
        colour = kBlack;
        if (translator.GetLinearKeyFillInputInfo(iButton, &element, true) != eERR_OK)
            return;
        GetButtonLCDColorFromBusMap(&element, &colour);
        *pbRed = *pbRed || HasRed(colour);
    };
    bool bRed = false;
    colourOf(iBtn, &bRed);
    int iOther = 0;
    // The partner shares the LCD: on a small panel buttons 3 and 13 check each other, so a red
    // input on either row turns the shared LCD red.
    if (GetTheOtherButtonIdx(iBtn, &iOther))
        colourOf(iOther, &bRed);
    return bRed;
}

// Font settings that RefreshLCDColours applies only on a single-button refresh.
struct LCDFont
{
    bool bAddLine;
    int iFontSize;
};

// The background of the LCD of one button (and, with a font, its font and
// divider), or of every LCD; then, when asked, the pictures.
void RefreshLCDColours(IPanelMgr& panel, const char* szCaller, ePanelType ePanel, int iInstanceNum, int iButton,
                       const LCDFont* pFont, bool bUpdateImmediately)
{
    // On a large panel the warning is logged on every call, before any LCD is touched.
    if (IsThisABigController())
        LogLargePanelWarning(szCaller);
    ForEachLCDButton(iButton,
                     [&](int b, bool bSingle)
                     {
                         int iLCD = 0;
                         eButtonLCDRow eRow = buttonRowOne;
                         if (!ButtonLCD(b, &iLCD, &eRow))
                             return;
                         tagRGBA colour = kGreen;
                         // The colour is worked out from the button number. A second-row button on
                         // a small panel therefore sets the background of the LCD it shares with
                         // the first-row button.
                         GetButtonLCDColorFromBtnIdx(ePanel, iInstanceNum, b, &colour);
                         panel.SetLCDTextBackgroundColor(iInstanceNum, ePanel, iLCD, colour);
                         if (bSingle && pFont)
                             panel.SetLCDTextFontAndDivider(iInstanceNum, ePanel, iLCD, pFont->bAddLine,
                                                            pFont->iFontSize);
                     });
    // The hardware is updated only when asked; batch refreshes pass false and update once at the
    // end.
    if (bUpdateImmediately)
        panel.UpdateAllButtonLCDs(iInstanceNum, ePanel);
}

// Instance 0 uses beME1Key, 1 uses beME2Key, and any other instance uses beCustom.
CustomBusEnum::Values CustomBusOfInstance(int iInstanceNum)
{
    if (iInstanceNum == 0)
        return CustomBusEnum::beME1Key;
    if (iInstanceNum == 1)
        return CustomBusEnum::beME2Key;
    return CustomBusEnum::beCustom;
}
} // namespace

// --- colours -------------------------------------------------------------------------------------

UINT8 TranslateRGBColorToSingleColor(sRGBColor colour)
{
    // The largest channel gives the brightness, e.g. {10, 200, 50} gives 200.
    return std::max({colour.ucRed, colour.ucGreen, colour.ucBlue});
}

void ChangeRGBColorToRGBAColor(sRGBColor colour, tagRGBA* pRGBA)
{
    // A null pointer is ignored. Unlike RGBAFromRGB, the first field here is 0 rather than 255.
    if (pRGBA)
        *pRGBA = tagRGBA{0, colour.ucRed, colour.ucGreen, colour.ucBlue};
}

tagRGBA RGBAFromRGB(sRGBColor colour)
{
    return tagRGBA{255, colour.ucRed, colour.ucGreen, colour.ucBlue};
}

// --- lamps -----------------------------------------------------------------------------------------

tag_eSysErrors SetPanelButtonColorsRGB(int iObjInstance, eMixerObj eObj, sRGBColor colour, int iInstance)
{
    // The RGB overloads send the full colour with the first field 255 and no blink.
    return SendColour(iObjInstance, eObj, iInstance, RGBAFromRGB(colour), 0);
}
tag_eSysErrors SetPanelButtonColorsRGB(int iObjInstance, eHalfMixerObj eObj, sRGBColor colour, int iInstance)
{
    return SendColour(iObjInstance, eObj, iInstance, RGBAFromRGB(colour), 0);
}
tag_eSysErrors SetPanelButtonColorsRGB(int iObjInstance, eAUXObj eObj, sRGBColor colour, int iInstance)
{
    return SendColour(iObjInstance, eObj, iInstance, RGBAFromRGB(colour), 0);
}
// The custom overload has no blink argument and always lights steady.
tag_eSysErrors SetPanelButtonColorsSingle(int iObjInstance, eCustomObj eObj, sRGBColor colour, int iInstance)
{
    return SendColour(iObjInstance, eObj, iInstance, SingleColour(colour), 0);
}
tag_eSysErrors SetPanelButtonColorsSingle(int iObjInstance, eMixerObj eObj, sRGBColor colour, int iInstance,
                                          UINT32 msBlinkTime)
{
    return SendColour(iObjInstance, eObj, iInstance, SingleColour(colour), msBlinkTime);
}
tag_eSysErrors SetPanelButtonColorsSingle(int iObjInstance, eHalfMixerObj eObj, sRGBColor colour, int iInstance,
                                          UINT32 msBlinkTime)
{
    return SendColour(iObjInstance, eObj, iInstance, SingleColour(colour), msBlinkTime);
}
// The EMEM and aux overloads accept a blink time but send 0, so those lamps never blink.
tag_eSysErrors SetPanelButtonColorsSingle(int iObjInstance, eEMEMObj eObj, sRGBColor colour, int iInstance, UINT32)
{
    return SendColour(iObjInstance, eObj, iInstance, SingleColour(colour), 0);
}
tag_eSysErrors SetPanelButtonColorsSingle(int iObjInstance, eAUXObj eObj, sRGBColor colour, int iInstance, UINT32)
{
    return SendColour(iObjInstance, eObj, iInstance, SingleColour(colour), 0);
}

tag_eSysErrors SetButtonColorSingleAndPanel(BasicButton* pButton, int iInstanceNum, eMixerObj eObj, int iObjInst,
                                            eLEDValue eLEDNew, UINT32 msBlinkTime)
{
    return LightAndStore(pButton, iInstanceNum, eObj, iObjInst, eLEDNew, msBlinkTime);
}
tag_eSysErrors SetButtonColorSingleAndPanel(BasicButton* pButton, int iInstanceNum, eHalfMixerObj eObj,
                                            int iObjInst, eLEDValue eLEDNew, UINT32 msBlinkTime)
{
    return LightAndStore(pButton, iInstanceNum, eObj, iObjInst, eLEDNew, msBlinkTime);
}
tag_eSysErrors SetButtonColorSingleAndPanel(BasicButton* pButton, int iInstanceNum, eEMEMObj eObj, int iObjInst,
                                            eLEDValue eLEDNew, UINT32)
{
    // As in the EMEM colour overload, the blink time is dropped and the lamp is lit steady.
    return LightAndStore(pButton, iInstanceNum, eObj, iObjInst, eLEDNew, 0);
}

// --- panel size ------------------------------------------------------------------------------------

bool IsThisABigController()
{
    // Every LCD count and mapping here branches on this hardware-type check, which is made again
    // on each use.
    return getKDTHWType() == eKDTHWType_Large;
}

void LogLargePanelWarning(const char* szFunction)
{
    DebugPrintf("Warning! %s not handled correctly for KDT-330", szFunction);
}

int GetNumLCDButtons()
{
    // Returns 32 on a large panel, logging the warning each time, and 10 otherwise.
    if (IsThisABigController())
    {
        LogLargePanelWarning("GetNumLCDButtons");
        return kLargeLCDs;
    }
    return kSmallLCDs;
}

bool GetTheOtherButtonIdx(int iBtn, int* pOtherBtn)
{
    const int n = GetNumLCDButtons();
    // Buttons pair across the two halves of 1..2n. With n = 10, button 3 gives 13 and 13 gives 3;
    // 0, 21 or a null output give false. On a large panel n is 32, so the pairs span 1..64.
    if (iBtn <= 0 || iBtn > 2 * n || !pOtherBtn)
        return false;
    *pOtherBtn = iBtn > n ? iBtn - n : iBtn + n;
    return true;
}

// --- LCD colours -----------------------------------------------------------------------------------

tag_eSysErrors GetButtonLCDColorFromBusMap(const CtrlBusElement* pElement, tagRGBA* pColour)
{
    if (!pColour)
        return eERR_POINTER_INVALID;
    *pColour = kGreen;
    FrameSettings* pSettings = GetFrameSettings();
    FrameStatus* pStatus = GetFrameStatus();
    if (!pElement || !pSettings || !pStatus)
        return eERR_POINTER_INVALID;
    // Only frame crosspoint inputs have a status to show; any other element is not applicable and
    // stays green.
    if (pElement->eInputType != BT_FRAME_INPUT || pElement->sFrameInputInfo.eSrcType != SrcType_XPTInput)
        return eERR_NOT_APPLICABLE;
    const ModuleType eModule = pElement->sFrameInputInfo.eModuleType;
    UINT8 uiSlot = 0;
    UINT8 uiInput = 0;
    TranslateXPTToSlotInputGUI(pElement->sFrameInputInfo.eInputNum, &uiSlot, &uiInput, eModule);
    // Slot and input come back 1-based; 0 in either means the crosspoint did not translate.
    if (uiSlot == 0 || uiInput == 0)
        return eERR_OUT_OF_RANGE;

    FrameModelLock model; // the links write the mirror under it
    const SlotNumber eSlot = static_cast<SlotNumber>(uiSlot);
    // Card mismatch means the slot is empty or holds a different module type than the input names.
    // Native inputs count it whenever reporting is not off; universal inputs count it only with
    // reporting on.
    const bool bCardMismatch =
        pStatus->GetSlotState(eSlot) == Slot_Empty || pStatus->GetSlotModuleType(eSlot) != eModule;
    if (eModule == Native_Input_Module)
    {
        // Card index is the slot minus the native cards' slot offset minus 1. The card and input
        // indexes are both checked against the settings vectors before use.
        const size_t uiCard = static_cast<size_t>(uiSlot - GetNICSlotOffset() - 1);
        const size_t uiIndex = static_cast<size_t>(uiInput - 1);
        if (uiCard >= pSettings->m_NICardSettings.size() ||
            uiIndex >= pSettings->m_NICardSettings[uiCard].m_NativeInputSettings.size())
            return eERR_OUT_OF_RANGE;
        // With error reporting off, the native input is shown green whatever its state.
        if (pSettings->m_NICardSettings[uiCard].m_NativeInputSettings[uiIndex].m_InputSettings
                .GetErrorReportingMode() == Mode_Off)
            return eERR_OK;
        InputStatus& input = pStatus->m_NICardStatus[uiCard].m_NativeInputStatus[uiIndex].m_InputStatus;
        // Red when sync is lost, the native format does not match, or the card does not match.
        if (!input.GetSyncDetected() || !input.GetNativeFormatMatch() || bCardMismatch)
            *pColour = kRed;
        return eERR_OK;
    }
    if (eModule == Universal_Input_Module)
    {
        // Same card indexing, using the universal-input slot offset; uiChannel selects one of that
        // card's channels.
        const size_t uiCard = static_cast<size_t>(uiSlot - GetUICSlotOffset() - 1);
        const size_t uiChannel = static_cast<size_t>(uiInput - 1);
        if (uiCard >= pSettings->m_UICardSettings.size() ||
            uiChannel >= pSettings->m_UICardSettings[uiCard].m_UIChannelSettings.size())
            return eERR_OUT_OF_RANGE;
        UIChannelSettings& settings = pSettings->m_UICardSettings[uiCard].m_UIChannelSettings[uiChannel];
        UIChannelStatus& status = pStatus->m_UICardStatus[uiCard].m_UIChannelStatus[uiChannel];
        bool bReporting = false;
        bool bSyncLost = false;
        // Only the active connector's settings and status count. Any other connector leaves
        // reporting off, so the LCD stays green.
        switch (settings.GetActiveConnector())
        {
        case eCONN_SDI:
            bReporting = settings.m_SDIInputSettings.m_UniversalInputSettings.m_InputSettings
                             .GetErrorReportingMode() == Mode_On;
            bSyncLost = !status.m_SDIInputStatus.m_UniversalInputStatus.m_InputStatus.GetSyncDetected();
            break;
        case eCONN_HD15:
            bReporting = settings.m_HD15InputSettings.m_UniversalInputSettings.m_InputSettings
                             .GetErrorReportingMode() == Mode_On;
            bSyncLost = !status.m_HD15InputStatus.m_UniversalInputStatus.m_InputStatus.GetSyncDetected();
            break;
        case eCONN_DVI:
            bReporting = settings.m_DVIInputSettings.m_UniversalInputSettings.m_InputSettings
                             .GetErrorReportingMode() == Mode_On;
            bSyncLost = !status.m_DVIInputStatus.m_UniversalInputStatus.m_InputStatus.GetSyncDetected();
            break;
        default:
            break;
        }
        // Unlike native inputs, no format match is checked, and red needs reporting to be on.
        if (bReporting && (bSyncLost || bCardMismatch))
            *pColour = kRed;
        return eERR_OK;
    }
    // Any other module type is out of range; green is left in place.
    return eERR_OUT_OF_RANGE;
}

tag_eSysErrors GetButtonLCDColorFromBtnIdx(ePanelType ePanel, int iInstanceNum, int iBtn, tagRGBA* pColour)
{
    if (!pColour)
        return eERR_POINTER_INVALID;
    *pColour = kGreen;
    BusTranslator* pTranslator = GetBusTranslator();
    if (!pTranslator)
        return eERR_POINTER_INVALID;
    // Red from any input of the LCD wins. Otherwise a mixer panel with an instance other than 0
    // shows yellow, and anything else stays green. Without a translator the result is green with
    // eERR_POINTER_INVALID.
    if (AnyInputOfLCDRed(*pTranslator, iBtn))
        *pColour = kRed;
    else if (ePanel == MIXER_PANEL && iInstanceNum != 0)
        *pColour = kYellow;
    return eERR_OK;
}

// --- LCD refreshes ---------------------------------------------------------------------------------

tag_eSysErrors RefreshOneButtonLCDColor(ePanelType ePanel, int iInstanceNum, int iButton, tagRGBA,
                                        bool bUpdateImmediately)
{
    // The colour argument is unused; the background comes from the bus map. Without a panel
    // manager this returns eERR_OK, whereas the font variant returns eERR_POINTER_INVALID.
    IPanelMgr* pPanel = GetPanelMgrInterface();
    if (!pPanel)
        return eERR_OK;
    RefreshLCDColours(*pPanel, "RefreshOneButtonLCDColor", ePanel, iInstanceNum, iButton, nullptr,
                      bUpdateImmediately);
    return eERR_OK;
}

tag_eSysErrors RefreshOneButtonLCDFontLineColor(ePanelType ePanel, int iInstanceNum, int iButton, int iFontSize,
                                                bool bAddLine, tagRGBA, bool bUpdateImmediately)
{
    IPanelMgr* pPanel = GetPanelMgrInterface();
    if (!pPanel)
        return eERR_POINTER_INVALID;
    // Font and divider are applied only when iButton names one button; the every-button values set
    // backgrounds only.
    const LCDFont font{bAddLine, iFontSize};
    RefreshLCDColours(*pPanel, "RefreshOneButtonLCDFontLineColor", ePanel, iInstanceNum, iButton, &font,
                      bUpdateImmediately);
    return eERR_OK;
}

tag_eSysErrors RefreshOneButtonLCDName(ePanelType ePanel, int iInstanceNum, int iButton, bool bUpdateImmediately)
{
    BusTranslator* pTranslator = GetBusTranslator();
    IPanelMgr* pPanel = GetPanelMgrInterface();
    if (!pTranslator || !pPanel)
        return eERR_POINTER_INVALID;
    if (IsThisABigController())
        LogLargePanelWarning("RefreshOneButtonLCDName");
    bool bAssigned = false;
    // A button counts as known only when the query succeeds and reports it assigned; otherwise the
    // four-space label is written.
    const bool bKnown = pTranslator->IsButtonAssigned(iButton, &bAssigned) == eERR_OK && bAssigned;
    CtrlBusElement element;
    const tag_eSysErrors eResult = static_cast<tag_eSysErrors>(pTranslator->GetInputInfo(iButton, &element, true));
    // A failed input lookup returns before anything is written, so the LCD row keeps its old text.
    if (eResult != eERR_OK)
        return eResult;
    std::string label = kBlankLabel;
    if (bKnown)
        pTranslator->GetLogicalButtonLabel(element, label);
    int iLCD = 0;
    eButtonLCDRow eRow = buttonRowOne;
    // A button that no LCD shows is skipped silently and still returns the lookup result.
    if (ButtonLCD(iButton, &iLCD, &eRow))
        pPanel->SetLCDText(iInstanceNum, ePanel, iLCD, eRow, label.c_str(), bUpdateImmediately);
    return eResult;
}

tag_eSysErrors RefreshAllMixerLCDWithInputInfo(ePanelType ePanel, int iInstanceNum, tagRGBA sLCDColor)
{
    IPanelMgr* pPanel = GetPanelMgrInterface();
    if (!pPanel)
        return eERR_POINTER_INVALID;
    tag_eSysErrors eResult = eERR_OK;
    if (IsThisABigController())
    {
        LogLargePanelWarning("RefreshAllMixerLCDWithInputInfo");
        for (int b = 1; b <= kLargeLCDs; ++b)
        {
            // Each LCD button gets its background plus font size 1 with the divider, then its
            // name. The colour argument reaches the callee unused. eResult ends as the last name
            // refresh's result, so an earlier failure is overwritten.
            RefreshOneButtonLCDFontLineColor(ePanel, iInstanceNum, b, 1, true, sLCDColor, false);
            eResult = RefreshOneButtonLCDName(ePanel, iInstanceNum, b, false);
        }
    }
    else
    {
        for (int b = 1; b <= kSmallLCDs; ++b)
        {
            RefreshOneButtonLCDFontLineColor(ePanel, iInstanceNum, b, 1, true, sLCDColor, false);
            eResult = RefreshOneButtonLCDName(ePanel, iInstanceNum, b, false);
        }
        // Second-row buttons of a small panel get only names; their shared background was already
        // set from the first-row button.
        for (int b = kSmallLCDs + 1; b <= 2 * kSmallLCDs; ++b)
            eResult = RefreshOneButtonLCDName(ePanel, iInstanceNum, b, false);
    }
    // One hardware update at the end, since every call in the loops passes false.
    pPanel->UpdateAllButtonLCDs(iInstanceNum, ePanel);
    return eResult;
}

tag_eSysErrors GetPaddedTopAndBottomLCDStrings(const std::string& label, std::string& top, std::string& bottom)
{
    // Takes the label's first eight characters, padded with spaces, and splits them in two.
    // "CAMERA1" gives "CAME" and "RA1 "; "ABCDEFGHIJ" gives "ABCD" and "EFGH"; an empty label
    // gives two rows of four spaces.
    constexpr size_t kHalf = 4;
    std::string text = label.substr(0, 2 * kHalf);
    text.resize(2 * kHalf, ' ');
    top = text.substr(0, kHalf);
    bottom = text.substr(kHalf);
    return eERR_OK;
}

tag_eSysErrors RefreshOneButtonLCDCustomBusName(ePanelType ePanel, int iInstanceNum, int iButton, bool)
{
    CustomTranslator* pCustom = GetCustomTranslator();
    IPanelMgr* pPanel = GetPanelMgrInterface();
    if (!pCustom || !pPanel)
        return eERR_POINTER_INVALID;
    // Only mixer panels show custom-bus names. On a large panel only the warning is logged,
    // nothing is written and eERR_OK is returned.
    if (ePanel != MIXER_PANEL)
        return eERR_NOT_APPLICABLE;
    if (IsThisABigController())
    {
        LogLargePanelWarning("RefreshOneButtonLCDCustomBusName");
        return eERR_OK;
    }
    int iLCD = 0;
    eButtonLCDRow eRow = buttonRowOne;
    if (!ButtonLCD(iButton, &iLCD, &eRow))
        return eERR_OK;
    // The bus follows the mixer instance and the index is the 0-based button. On a small panel,
    // buttons 11 to 20 therefore use indexes 10 to 19 while writing the same LCDs as buttons 1 to
    // 10.
    const auto uiBus = static_cast<unsigned char>(CustomBusOfInstance(iInstanceNum));
    const auto uiIndex = static_cast<unsigned char>(iButton - 1);
    std::string label;
    tag_eSysErrors eResult = eERR_OK;
    // An unassigned index leaves the label empty, which gives blank rows. A failed label fetch
    // becomes the result, but the rows are still written.
    if (pCustom->isAssigned(uiBus, uiIndex))
        eResult = static_cast<tag_eSysErrors>(pCustom->GetLogicalButtonLabel(uiBus, uiIndex, label));
    std::string top;
    std::string bottom;
    GetPaddedTopAndBottomLCDStrings(label, top, bottom);
    // The name fills both rows of the LCD whatever row ButtonLCD gave. Row one is written without
    // an update and row two with one, so the LCD redraws once with both rows.
    pPanel->SetLCDText(iInstanceNum, ePanel, iLCD, buttonRowOne, top.c_str(), false);
    pPanel->SetLCDText(iInstanceNum, ePanel, iLCD, buttonRowTwo, bottom.c_str(), true);
    return eResult;
}

tag_eSysErrors RefreshAllMixerLCDWithCustomBusInfo(ePanelType ePanel, int iInstanceNum, tagRGBA sLCDColor,
                                                   eLEDValue eShiftVal)
{
    if (IsThisABigController())
    {
        LogLargePanelWarning("RefreshAllMixerLCDWithCustomBusInfo");
        return eERR_OK;
    }
    if (IPanelMgr* pPanel = GetPanelMgrInterface())
        for (int iLCD = 0; iLCD < kSmallLCDs; ++iLCD)
        {
            // Every LCD gets the given background and font size 1 without a divider. Without a
            // panel manager this step is skipped, and each name refresh below then returns
            // eERR_POINTER_INVALID.
            pPanel->SetLCDTextBackgroundColor(iInstanceNum, ePanel, iLCD, sLCDColor);
            pPanel->SetLCDTextFontAndDivider(iInstanceNum, ePanel, iLCD, false, 1);
        }
    // With shift BUTTON_ON, iFirst is 11 and buttons 11..20 are shown; otherwise 1..10. The result
    // is the last button's.
    const int iFirst = eShiftVal == BUTTON_ON ? kSmallLCDs + 1 : 1;
    tag_eSysErrors eResult = eERR_OK;
    for (int b = iFirst; b < iFirst + kSmallLCDs; ++b)
        eResult = RefreshOneButtonLCDCustomBusName(ePanel, iInstanceNum, b, false);
    return eResult;
}

// --- remote panels ---------------------------------------------------------------------------------

tag_eSysErrors GetRemotePanelButtonLCDColorFromBtnIdx(int iBtn, eBacklightColors* peColour)
{
    BusTranslator* pTranslator = GetBusTranslator();
    if (!pTranslator)
        return eERR_POINTER_INVALID;
    // Remote panels show only red or green, from the same red check as the LCDs; a null output
    // still returns eERR_OK.
    if (peColour)
        *peColour = AnyInputOfLCDRed(*pTranslator, iBtn) ? blc_red : blc_green;
    return eERR_OK;
}

tag_eSysErrors GetRemotePanelButtonLCDColorFromBtnIndxAndAuxOut(int iAux, int iBtn, eBacklightColors* peColour)
{
    BusTranslator* pTranslator = GetBusTranslator();
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    if (!pTranslator || !pCore)
        return eERR_POINTER_INVALID;
    CtrlBusElement button;
    const tag_eSysErrors eResult = static_cast<tag_eSysErrors>(pTranslator->GetInputInfo(iBtn, &button, true));
    CtrlAuxOutElement target;
    // The aux number comes from a remote panel: outputs 1 to 30 only.
    const bool bAuxKnown = iAux >= 1 && iAux <= BusTranslator::kAuxButtons;
    if (eResult == eERR_OK && bAuxKnown && pTranslator->GetAuxOutInfo(iAux, &target) == eERR_OK)
    {
        // GetAUXOutputInfo takes a 0-based output, hence iAux - 1. Amber means this aux output
        // currently carries exactly this button's input, its target is assigned and the target's
        // card is available.
        const CtrlBusElement routed = pCore->GetAUXOutputInfo(iAux - 1);
        if (routed == button && target.IsAssigned() && CardAvailable(target))
        {
            if (peColour)
                *peColour = blc_amber;
            return eResult;
        }
    }
    // Otherwise red or green as for any remote button. The value returned is the button lookup's
    // result, not the colour lookup's.
    GetRemotePanelButtonLCDColorFromBtnIdx(iBtn, peColour);
    return eResult;
}
