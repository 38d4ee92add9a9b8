/*
 * Turns an output's panel, instance, index and test-pattern selector into a "slot,output,module"
 * text and copies it into a caller's buffer. Mixer, half mixer and aux outputs come from a fixed
 * table under mixer slot 8. The card outputs compute their slot from kFirstOutputSlot. The public
 * function returns eERR_OK only for a formed text that fits, and it logs every failure.
 */
#include "frameobj/OutputAddress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/ModelTypes.h"
#include "platform/Log.h"

namespace
{
constexpr int kMixerSlot = 8;
// The aux, universal output and multiviewer cards start at slot 11.
constexpr int kFirstOutputSlot = 11;
constexpr size_t kTextBuffer = 100;

// One row of the output texts: the panel, its instance (-1: any) and the
// selectors it takes, each with its text's first two numbers.
struct MixerTextRow
{
    ePanelType ePanel;
    int iInstance;
    eTestPatternSelParent eSel;
    int iOutput;
};
// Half mixer and aux rows match any instance, while full mixer rows need instance 0 or 1.
constexpr MixerTextRow kMixerTexts[] = {
    {HALF_MIXER_PANEL, -1, eTestPatternSelParent_PGM, 0}, {HALF_MIXER_PANEL, -1, eTestPatternSelParent_PST, 1},
    {HALF_MIXER_PANEL, -1, eTestPatternSelParent_CLN, 2}, {MIXER_PANEL, 0, eTestPatternSelParent_PGM, 3},
    {MIXER_PANEL, 0, eTestPatternSelParent_PST, 4},       {MIXER_PANEL, 0, eTestPatternSelParent_CLN, 5},
    {MIXER_PANEL, 1, eTestPatternSelParent_PGM, 6},       {MIXER_PANEL, 1, eTestPatternSelParent_PST, 7},
    {MIXER_PANEL, 1, eTestPatternSelParent_CLN, 8},       {AUX_PANEL, -1, eTestPatternSelParent_Aux0, 12},
    {AUX_PANEL, -1, eTestPatternSelParent_Aux1, 13},      {AUX_PANEL, -1, eTestPatternSelParent_Aux2, 14},
    {AUX_PANEL, -1, eTestPatternSelParent_Aux3, 15},      {AUX_PANEL, -1, eTestPatternSelParent_Aux4, 16},
    {AUX_PANEL, -1, eTestPatternSelParent_Aux5, 17},
};

// What an output's text is: formed, empty (a selector its panel does not
// take) or not given (a panel, or M/E, it does not know).
enum class eOutputText
{
    Formed,
    Empty,
    None,
};

eOutputText FormOutputText(ePanelType ePanel, int iInstance, int iOutIndex, eTestPatternSelParent eSel,
                           std::string* pText)
{
    char szText[kTextBuffer] = {};
    switch (ePanel)
    {
    case MIXER_PANEL:
        // Any other M/E number yields None before the table is searched.
        if (iInstance != 0 && iInstance != 1)
            return eOutputText::None;
        [[fallthrough]];
    case HALF_MIXER_PANEL:
    case AUX_PANEL:
        for (const MixerTextRow& row : kMixerTexts)
            if (row.ePanel == ePanel && (row.iInstance < 0 || row.iInstance == iInstance) && row.eSel == eSel)
            {
                // For example, MIXER_PANEL with instance 1 and eTestPatternSelParent_PST gives
                // "8,7,m", where m is Crosspoint_Mixer_Module as a number. The output index
                // argument is ignored on this path.
                std::snprintf(szText, sizeof szText, "%d,%d,%d", kMixerSlot, row.iOutput, Crosspoint_Mixer_Module);
                *pText = szText;
                return eOutputText::Formed;
            }
        pText->clear();
        return eOutputText::Empty;
    case NAC_PANEL:
        // The slot is 11 plus the instance, so instance 2 with index 3 gives "13,3,m". Widening to
        // long long keeps the sum from overflowing int.
        std::snprintf(szText, sizeof szText, "%lld,%d,%d", kFirstOutputSlot + static_cast<long long>(iInstance),
                      iOutIndex, Aux_Output_Module);
        break;
    case UOC_PANEL:
        std::snprintf(szText, sizeof szText, "%lld,%d,%d", kFirstOutputSlot + static_cast<long long>(iInstance),
                      iOutIndex, Universal_Output_Module);
        break;
    case MVR_PANEL:
        // The multiviewer always uses slot 11 and ignores its instance.
        std::snprintf(szText, sizeof szText, "%d,%d,%d", kFirstOutputSlot, iOutIndex, Multiviewer_Module);
        break;
    default:
        return eOutputText::None;
    }
    *pText = szText;
    return eOutputText::Formed;
}
} // namespace

eSysErrors TranslateOutputDataToString(ePanelType ePnlType, int iPnlInst, int iOutIndex,
                                       eTestPatternSelParent eTPSel, char* szString, int iSize)
{
    std::string text;
    const eOutputText eFormed = FormOutputText(ePnlType, iPnlInst, iOutIndex, eTPSel, &text);
    // Empty and None both return eERR_OUT_OF_RANGE, but Empty still writes an empty string into
    // the buffer, while None leaves the buffer untouched.
    eSysErrors iResult = eFormed == eOutputText::Formed ? eERR_OK : eERR_OUT_OF_RANGE;
    if (!szString || iSize <= 0)
        iResult = eERR_OUT_OF_RANGE;
    else if (eFormed != eOutputText::None)
    {
        // Always terminated; a text cut to fit is an error.
        const size_t uiCopied = std::min(text.size(), static_cast<size_t>(iSize) - 1);
        std::memcpy(szString, text.data(), uiCopied);
        szString[uiCopied] = '\0';
        if (uiCopied < text.size())
            iResult = eERR_OUT_OF_RANGE;
    }
    if (iResult < 0)
        ErrorPrintf("TranslateOutputDataToString RetVal %d, %d,%d,%d", iResult, ePnlType, iPnlInst, eTPSel);
    return iResult;
}
