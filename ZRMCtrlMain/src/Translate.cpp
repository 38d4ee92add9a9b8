/*
 * Maps a mixer bank and a clean-feed output to the crosspoint that returns that output, along with
 * the bank's clean-feed name, using one table row per bank.
 */
#include "ctrlmain/Translate.h"

#include "mixer/ME.h"
#include "source/SrcTypes.h"

namespace
{

// The crosspoint of one clean-feed output per bank; XPTInput_TEST_IN where
// the frame has no return for that output.
struct CleanFeedReturns
{
    eME eBank;
    const char* szName;
    XPTInput eBGMix;
    XPTInput eKey0Mix;
    XPTInput eKey1Mix;
    XPTInput eFTBMix;
};

constexpr CleanFeedReturns kCleanFeedReturns[] = {
    {eME_HME, "CLN", XPTInput_HME_MIX_RTN, XPTInput_TEST_IN, XPTInput_TEST_IN, XPTInput_HME_PGM_RTN},
    {eME_FME0, "CLN1", XPTInput_FME0_BGMIX_RTN, XPTInput_FME0_KEY1_RTN, XPTInput_FME0_PGM_RTN, XPTInput_TEST_IN},
    {eME_FME1, "CLN2", XPTInput_FME1_BGMIX_RTN, XPTInput_FME1_KEY1_RTN, XPTInput_FME1_PGM_RTN, XPTInput_TEST_IN},
};

} // namespace

// An unknown bank gives XPTInput_TEST_IN and an empty name; an unknown output gives
// XPTInput_TEST_IN with the bank's name. For example, eME_FME0 with eCLNOut_Key1Mix gives
// XPTInput_FME0_PGM_RTN and "CLN1". Either out pointer may be null.
void TranslateMEToXPT(eME eMEType, eCLNOut eOutput, XPTInput* eXPT, std::string* qName)
{
    XPTInput xpt = XPTInput_TEST_IN;
    const char* name = "";
    for (const CleanFeedReturns& row : kCleanFeedReturns)
    {
        if (row.eBank != eMEType)
            continue;
        name = row.szName;
        switch (eOutput)
        {
        case eCLNOut_BGMix:
            xpt = row.eBGMix;
            break;
        case eCLNOut_Key0Mix:
            xpt = row.eKey0Mix;
            break;
        case eCLNOut_Key1Mix:
            xpt = row.eKey1Mix;
            break;
        case eCLNOut_FTBMix:
            xpt = row.eFTBMix;
            break;
        default:
            break;
        }
    }
    if (eXPT)
        *eXPT = xpt;
    if (qName)
        *qName = name;
}
