#include "frameobj/OutputAddress.h"

#include <cstdio>

#include "base/ModelTypes.h"
#include "platform/Log.h"

namespace
{
// The mixer card's output number of a picture of a bank row (programme,
// preset, clean), or -1.
int BankOutput(int iFirst, eTestPatternSelParent eTPSel)
{
    switch (eTPSel)
    {
    case eTestPatternSelParent_PGM: return iFirst;
    case eTestPatternSelParent_PST: return iFirst + 1;
    case eTestPatternSelParent_CLN: return iFirst + 2;
    default: return -1;
    }
}

// The slot of instance n of the cards of slots 11 to 13.
int OutputCardSlot(int iPnlInst) { return static_cast<int>(SlotNum_11) + iPnlInst; }
} // namespace

eSysErrors TranslateOutputDataToString(ePanelType ePnlType, int iPnlInst, int iOutIndex,
                                       eTestPatternSelParent eTPSel, char* szString, int iSize)
{
    char szText[100] = {};
    eSysErrors eResult = eERR_OK;
    bool bWrite = true;
    int iMixerOutput = -1;
    switch (ePnlType)
    {
    case HALF_MIXER_PANEL:
        iMixerOutput = BankOutput(0, eTPSel);
        break;
    case MIXER_PANEL:
        if (iPnlInst == 0 || iPnlInst == 1)
            iMixerOutput = BankOutput(3 + 3 * iPnlInst, eTPSel);
        else
            bWrite = false;
        break;
    case AUX_PANEL:
        if (eTPSel >= eTestPatternSelParent_Aux0 && eTPSel <= eTestPatternSelParent_Aux5)
            iMixerOutput = 12 + (eTPSel - eTestPatternSelParent_Aux0);
        break;
    case NAC_PANEL:
        std::snprintf(szText, sizeof szText, "%d,%d,%d", OutputCardSlot(iPnlInst), iOutIndex, Aux_Output_Module);
        break;
    case UOC_PANEL:
        std::snprintf(szText, sizeof szText, "%d,%d,%d", OutputCardSlot(iPnlInst), iOutIndex,
                      Universal_Output_Module);
        break;
    case MVR_PANEL:
        std::snprintf(szText, sizeof szText, "%d,%d,%d", static_cast<int>(SlotNum_11), iOutIndex,
                      Multiviewer_Module);
        break;
    default:
        bWrite = false;
        break;
    }
    const bool bMixer = ePnlType == HALF_MIXER_PANEL || ePnlType == MIXER_PANEL || ePnlType == AUX_PANEL;
    if (!bWrite || (bMixer && iMixerOutput < 0))
        eResult = eERR_OUT_OF_RANGE;
    else if (bMixer)
        std::snprintf(szText, sizeof szText, "8,%d,%d", iMixerOutput, 0);
    if (bWrite && szString && iSize > 0)
        std::snprintf(szString, static_cast<size_t>(iSize), "%s", szText);
    if (eResult < 0)
        DebugPrintf("TranslateOutputDataToString RetVal %d, %d,%d,%d", static_cast<int>(eResult),
                    static_cast<int>(ePnlType), iPnlInst, static_cast<int>(eTPSel));
    return eResult;
}
