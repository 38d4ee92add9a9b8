// The video reference and output sync, the multiviewer (layout, format,
// windows, titles, sources and clock), the widescreen walls and the still
// store in the menu. Every field an event sends is counted first: a text
// too short for it sends nothing.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "MenuDispatch.h"
#include "ctrlmain/CtrlUtilities.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "source/SrcBucketNumbering.h"

namespace menuctrl
{
namespace
{

// An event and the group of its value.
struct GroupRow
{
    int iEvent;
    const char* szGroup;
};

// The events whose value is their text as it came, item empty.
constexpr GroupRow kTextRows[] = {
    {REF_OUT_VIDEO_REF, "RT_VRef"},
    {REF_OUT_VLOCK, "OS_VLock"},
    {REF_OUT_SDI_H_OFFSET, "OS_SDIHOffset"},
    {REF_OUT_SDI_V_OFFSET, "OS_SDIVOffset"},
    {REF_OUT_REF_H_OFFSET, "RT_OutRefHOffset"},
    {REF_OUT_REF_V_OFFSET, "RT_OutRefVOffset"},
    {REF_OUT_REF_SYNC_STATUS, "RT_VSync"},
    {REF_OUT_REF_FORMAT, "RT_VFormat"},
    {REF_OUT_SYNC_LOCK_STATUS, "OS_OutSyncLock"},
    {REF_OUT_REF_TYPE, "OS_VidReferenceType"},
    {MVR_LAYOUT, "MVR_Layout"},
    {MVR_OUTPUT, "MVR_OutputFormat"},
    {MVR_OUT_DVI_SYNC, "MVR_DVISync"},
    {MVR_CLOCK_FORMAT, "MVRT_ClockTimeMode"},
    {MVR_CLOCK_SOURCE, "MVRT_ClockSource"},
    {MVR_CLOCK_LTC_DETECTED, "MVRT_LTCClockSignal"},
};

// The walls' "wall value" events and the still store's "number|number".
constexpr GroupRow kWallRows[] = {
    {WS_TYPE, "WS_TYPE"},
    {WS_H_OVERLAP, "WS_H_OVERLAP"},
    {WS_V_OVERLAP, "WS_V_OVERLAP"},
    {WS_FEATHER_MODE, "WS_FEATHER"},
    {WS_SOURCE_H_POS, "WS_SOURCE_H_POS"},
    {WS_SOURCE_V_POS, "WS_SOURCE_V_POS"},
};
constexpr GroupRow kStillRows[] = {
    {STL_MGR_STATE, "STL_MgrStillsState"}, {STL_STORE_STATE, "STL_StoreState"},
    {STL_BUFFER_SRC, "STL_RecallSrcs"},    {STL_BUFFER_MODE, "STL_RecallMode"},
    {STL_STORE_FMT_VALID, "STL_StoreFmtValid"},
};

template <std::size_t N>
const char* GroupOf(const GroupRow (&rows)[N], int iEvent)
{
    for (const GroupRow& row : rows)
        if (row.iEvent == iEvent)
            return row.szGroup;
    return nullptr;
}

tag_eSysErrors SendTextAsItCame(const MenuEvent& e)
{
    if (const char* szGroup = GroupOf(kTextRows, e.eEvent))
        e.SendText(QString(), szGroup);
    return eERR_OK;
}

// A bank output of the mixer card as a window source: its output number.
bool BankOutput(eME eBank, int* piOutput)
{
    switch (eBank)
    {
    case eME_HME: *piOutput = 2; return true;
    case eME_FME0: *piOutput = 5; return true;
    case eME_FME1: *piOutput = 8; return true;
    default: return false;
    }
}

void LogInvalidModule(ModuleType eModule, SlotNumber eSlot)
{
    ErrorPrintf("Invalid ModuleType (%d) and Slot Number (%d)!\r\n", static_cast<int>(eModule),
                static_cast<int>(eSlot));
}

// The multiviewer's source text of a source bucket: "2 module slot output+1
// 1 programme" for a card output, "1 0 8 output 1" for a bank's programme
// output; empty (and logged) for a bucket that is neither.
std::string BucketSourceText(int iBucket)
{
    if (!IsSrcBucketIdxValid(iBucket))
    {
        ErrorPrintf("SrcBucketIdx is invalid (%d)!\r\n", iBucket);
        return {};
    }
    const UINT8 uiBucket = static_cast<UINT8>(iBucket);
    ModuleType eModule = Unknown_Module;
    SlotNumber eSlot = SlotNum_Invalid;
    UINT32 uiOutput = 0;
    TranslateSrcBucketToModuleSlotOutIndex(uiBucket, &eModule, &eSlot, &uiOutput);
    if (eModule == Unknown_Module || eSlot == 0)
    {
        LogInvalidModule(eModule, eSlot);
        return {};
    }
    eME eBank = eME_None;
    TranslateSrcBucketToMEType(uiBucket, &eBank);
    if (eSlot != 8 || eBank == eME_None)
    {
        const int fields[] = {2, eModule, eSlot, static_cast<int>(uiOutput) + 1, 1, IsAuxProgramBucket(uiBucket) ? 1 : 0};
        return std::string(MenuText().Ints(fields, 6, ' ').View());
    }
    int iOutput = 0;
    if (!BankOutput(eBank, &iOutput))
    {
        LogInvalidModule(eModule, eSlot);
        return {};
    }
    const int fields[] = {1, 0, 8, iOutput, 1};
    return std::string(MenuText().Ints(fields, 5, ' ').View());
}

// 552: "window type input Y Cb Cr pattern matte bucket".
void SendWindowSource(const MenuEvent& e, const SplitParts& blank, const QString& window)
{
    if (!e.Enough(blank.Count(), 9))
        return;
    std::string text;
    if (blank.Int(1) != SrcType_Bucket)
    {
        char szText[200] = "";
        TranslateXPTToMVRStringWithModuleType(static_cast<XPTInput>(blank.Int(2)), szText, sizeof szText);
        text = szText;
    }
    else
        text = BucketSourceText(blank.Int(8));
    if (!text.empty())
        e.Send(window, "MVR_Source", QVariant(QString::fromLatin1(text.c_str())));
}

// 550 to 560 but 556: the window (from 1) is the first field of the text,
// split at blanks or, for the title, at bars.
tag_eSysErrors SendMultiviewer(const MenuEvent& e)
{
    const SplitParts blank(e.szText, ' ');
    const SplitParts bar(e.szText, '|');
    const QString barNumber = bar.Count() >= 2 ? Number(bar.Int(0) + 1) : QStringLiteral("0");
    const QString blankNumber = blank.Count() >= 1 ? Number(blank.Int(0) + 1) : QStringLiteral("0");
    switch (e.eEvent)
    {
    case MVR_MODE:
        if (e.Enough(blank.Count(), 2))
            e.Send(blankNumber, "MVR_EnableMode", QVariant(blank.Text(1)));
        break;
    case MVR_SOURCE_ALL: SendWindowSource(e, blank, blankNumber); break;
    case MVR_UMD_TEXT:
        if (e.Enough(bar.Count(), 3))
            e.Send(barNumber, "MVR_UMDText", QVariant(bar.Text(2)));
        break;
    case MVR_CLOCK_ENABLE_POS:
        if (e.Enough(blank.Count(), 2))
            e.Send(blankNumber, "MVR_ClockMode", QVariant(blank.Text(1)));
        break;
    default: SendTextAsItCame(e); break;
    }
    return eERR_OK;
}

// 650: "wall|name".
tag_eSysErrors SendWallName(const MenuEvent& e)
{
    const SplitParts bar(e.szText, '|');
    if (bar.Count() >= 2)
        e.Send(Number(bar.Int(0)), "WS_SET_NAME", QVariant(bar.Text(1)));
    return eERR_OK;
}

// 651, 653 to 655, 658, 659: "wall value".
tag_eSysErrors SendWallValue(const MenuEvent& e)
{
    const char* szGroup = GroupOf(kWallRows, e.eEvent);
    if (!szGroup)
        return eERR_OK;
    int v[2];
    if (e.Ints(v, 2))
        e.Send(Number(v[0]), szGroup, QVariant(Number(v[1])));
    return eERR_OK;
}

// 652: "wall flag0 ... flag5": the screens assigned, "1,2".
tag_eSysErrors SendWallScreens(const MenuEvent& e)
{
    int v[7];
    if (!e.Ints(v, 7))
        return eERR_OK;
    MenuText list;
    bool bFirst = true;
    for (int iScreen = 0; iScreen < 6; ++iScreen)
    {
        if (v[1 + iScreen] == 0)
            continue;
        if (!bFirst)
            list.Char(',');
        list.Int(iScreen);
        bFirst = false;
    }
    e.Send(Number(v[0]), "WS_ASSIGN_OUTPUTS", QVariant(list.ToQString()));
    return eERR_OK;
}

// 656, 657: "wall gamma", the gamma with six decimals.
tag_eSysErrors SendWallGamma(const MenuEvent& e)
{
    FieldReader fields(e.szText);
    int iWall = 0;
    float fGamma = 0;
    if (!fields.Int(&iWall) || !fields.Real(&fGamma))
    {
        e.LogShort(fields.Count(), 2);
        return eERR_OK;
    }
    e.Send(Number(iWall), e.eEvent == WS_H_GAMMA ? "WS_H_GAMMA" : "WS_V_GAMMA",
           QVariant(MenuText().Real(fGamma).ToQString()));
    return eERR_OK;
}

// 700, 701, 703 to 705: "number|number".
tag_eSysErrors SendStillPair(const MenuEvent& e)
{
    const char* szGroup = GroupOf(kStillRows, e.eEvent);
    if (!szGroup)
        return eERR_OK;
    int iFirst = 0;
    int iSecond = 0;
    if (std::sscanf(e.szText, "%d|%d", &iFirst, &iSecond) == 2)
        e.Send(Number(iFirst), szGroup, QVariant(Number(iSecond)));
    return eERR_OK;
}

// 702: "still|name", empty parts dropped: a still without a name sends the
// empty text.
tag_eSysErrors SendStillName(const MenuEvent& e)
{
    std::vector<std::string_view> parts;
    std::string_view rest(e.szText);
    while (!rest.empty() && parts.size() < 2)
    {
        const std::size_t at = rest.find('|');
        if (at != 0)
            parts.push_back(rest.substr(0, at));
        if (at == std::string_view::npos)
            break;
        rest.remove_prefix(at + 1);
    }
    if (parts.empty())
        return eERR_OK;
    int iStill = 0;
    if (std::sscanf(std::string(parts[0]).c_str(), "%d", &iStill) != 1)
        iStill = 0;
    const QString name = parts.size() > 1 ? QString::fromUtf8(parts[1].data(), static_cast<qsizetype>(parts[1].size()))
                                          : QString();
    e.Send(Number(iStill), "STL_StoreName", QVariant(name));
    return eERR_OK;
}

constexpr MenuRow kRows[] = {
    {REF_OUT_VIDEO_REF, REF_OUT_REF_TYPE, SendTextAsItCame},
    {MVR_LAYOUT, MVR_UMD_TEXT, SendMultiviewer},
    {MVR_CLOCK_ENABLE_POS, MVR_CLOCK_LTC_DETECTED, SendMultiviewer},
    {WS_NAME, WS_NAME, SendWallName},
    {WS_TYPE, WS_TYPE, SendWallValue},
    {WS_SCREEN_ASSIGNED, WS_SCREEN_ASSIGNED, SendWallScreens},
    {WS_H_OVERLAP, WS_FEATHER_MODE, SendWallValue},
    {WS_H_GAMMA, WS_V_GAMMA, SendWallGamma},
    {WS_SOURCE_H_POS, WS_SOURCE_V_POS, SendWallValue},
    {STL_MGR_STATE, STL_STORE_STATE, SendStillPair},
    {STL_STORE_NAME, STL_STORE_NAME, SendStillName},
    {STL_BUFFER_SRC, STL_STORE_FMT_VALID, SendStillPair},
};

} // namespace

std::span<const MenuRow> MultiviewerValueRows() { return kRows; }

} // namespace menuctrl
