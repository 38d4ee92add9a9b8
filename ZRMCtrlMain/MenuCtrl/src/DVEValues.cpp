// The DVE channels' values: name, crosspoint, effect, key frames, border,
// shadow and the link bits.
#include "MenuDispatch.h"
#include "elements/Translations.h"
#include "menuctrl/MenuNames.h"

namespace menuctrl
{
namespace
{

// Maximum length a translated DVE item is cut to.
constexpr int kItemSize = 175;

// How a row's value is built from the split parts; "part 3" is index 2 of SplitParts.
enum class DVEValue
{
    Text3,       // part 3 as received
    Text4,       // part 4 as received
    Real4Text,   // part 4 as a real, two decimals, as text
    Ints3And4,   // "%d %d" of parts 3 and 4
    Real4,       // part 4 as a double
    Ints4To7,    // "%d %d %d %d" of parts 4 to 7
};

// cSeparator splits the event text. When bKeyFrame is false, the item is built with key frame 1.
struct DVERow
{
    int iEvent;
    char cSeparator;
    bool bKeyFrame; // part 3 is the key frame
    const char* szGroup;
    DVEValue eValue;
};
// Searched linearly by event in SendDVEValue. An event without a row sends nothing, and if two
// rows shared an event, the later row would win because the loop does not stop.
constexpr DVERow kDVERows[] = {
    {DVE_CHNL_NAME, '|', false, "DVE_Name", DVEValue::Text3},
    {DVE_XPT_ASSIGNED, '|', false, "DVE_Assign", DVEValue::Text3},
    {DVE_ACTIVE_KEYFRAME, ' ', false, "DVEE_SetKeyframe", DVEValue::Text3},
    {DVE_TRANS_CURVE, ' ', false, "DVEE_Motion", DVEValue::Text3},
    {DVE_NUM_KEYFRAME, ' ', false, "DVEE_ChangeKeyframeTotal", DVEValue::Text3},
    {DVE_ARM_MODE, ' ', false, "DVEE_Arm", DVEValue::Text3},
    {DVE_MOTION_THRESH, '|', false, "DVEKF_AdvMotionThreshold", DVEValue::Text3},
    {DVE_DEINT_TYPE, '|', false, "DVEKF_AdvDeinterlace", DVEValue::Text3},
    {DVE_FREEZE_MODE, '|', true, "DVEKF_AdvHVFrzMode", DVEValue::Text4},
    {DVE_RUN_FREEZE_MODE, ' ', false, "DVEE_RunFrzMode", DVEValue::Text3},
    {DVE_STROBE_MODE, '|', true, "DVEKF_AdvHVStbMode", DVEValue::Text4},
    {DVE_STROBE_INTERVAL, '|', true, "DVEKF_AdvHVStbRate", DVEValue::Text4},
    {DVE_HV_FLIP, '|', true, "DVEKF_AdvHVFlip", DVEValue::Text4},
    {DVE_OPACITY, '|', true, "DVEKF_Opacity", DVEValue::Real4Text},
    {DVE_TBAR_AND_IGNORE_ME_TRANS, ' ', false, "DVEE_TBar_IgnoreME", DVEValue::Ints3And4},
    {DVE_SHARPNESS, '|', false, "DVEKF_AdvSharpness", DVEValue::Text3},
    {DVE_FLICKER, '|', false, "DVEKF_AdvFLicker", DVEValue::Text3},
    {BORDER_WIDTH, ' ', true, "DVEB_BorderWidth", DVEValue::Real4},
    {BORDER_TYPE, ' ', true, "DVEB_BorderMode", DVEValue::Text4},
    {BORDER_UNIT, ' ', true, "DVEB_BorderUnits", DVEValue::Text4},
    {SHADOW_WIDTH, ' ', true, "DVEB_ShadowEdgeWidth", DVEValue::Text4},
    {SHADOW_MODE, ' ', true, "DVEB_ShadowMode", DVEValue::Text4},
    {SHADOW_OPACITY, ' ', true, "DVEB_ShadowOpacity", DVEValue::Real4},
    {SHADOW_RECT, ' ', true, "DVEB_ShadowWindow", DVEValue::Ints4To7},
};

// How many parts a value needs.
int PartsNeeded(DVEValue eValue)
{
    // The fewest parts a value reads, which guards every index ValueOf touches. For example,
    // SHADOW_RECT reads indices 3 to 6, so it needs 7 parts.
    switch (eValue)
    {
    case DVEValue::Text3: return 3;
    case DVEValue::Ints4To7: return 7;
    default: return 4;
    }
}

QVariant ValueOf(const SplitParts& p, DVEValue eValue)
{
    switch (eValue)
    {
    case DVEValue::Text3: return QVariant(p.Text(2));
    case DVEValue::Text4: return QVariant(p.Text(3));
    case DVEValue::Real4Text: return QVariant(QString::number(p.Real(3), 'f', 2));
    // For example, parts "a b 50 1" give the value "50 1".
    case DVEValue::Ints3And4: return QVariant(MenuText().Int(p.Int(2)).Char(' ').Int(p.Int(3)).ToQString());
    case DVEValue::Real4: return QVariant(p.Real(3));
    case DVEValue::Ints4To7:
    {
        const int window[] = {p.Int(3), p.Int(4), p.Int(5), p.Int(6)};
        return QVariant(MenuText().Ints(window, 4, ' ').ToQString());
    }
    }
    // Reached only for a value outside the enum, and then sends an empty variant.
    return {};
}

// The first integer of the text is sent whole as the link bits, with an empty item.
tag_eSysErrors SendLinkInfo(const MenuEvent& e)
{
    int iBits = 0;
    if (e.Ints(&iBits, 1))
        e.Send(QString(), "DVEL_LinkInfo", QVariant(iBits));
    return eERR_OK;
}

tag_eSysErrors SendDVEValue(const MenuEvent& e)
{
    const DVERow* pRow = nullptr;
    for (const DVERow& row : kDVERows)
        if (row.iEvent == e.eEvent)
            pRow = &row;
    if (!pRow)
        return eERR_OK;
    // The separator is the row's own, so the same text format reads differently per event, using
    // '|' or ' '.
    const SplitParts p(e.szText, pRow->cSeparator);
    if (!e.Enough(p.Count(), PartsNeeded(pRow->eValue)))
        return eERR_OK;
    // The third part is read as the key frame only on rows that carry one; otherwise 1 is used.
    const UINT8 uiKeyFrame = pRow->bKeyFrame ? static_cast<UINT8>(p.Int(2)) : 1;
    const QString item =
        QString::fromStdString(TranslateDVECardToString(static_cast<UINT16>(p.Int(0)), static_cast<UINT16>(p.Int(1)),
                                                        uiKeyFrame))
            .left(kItemSize);
    e.Send(item, pRow->szGroup, ValueOf(p, pRow->eValue));
    // After a crosspoint assignment, the key names of the HME and of FME bank 0, keys 0 and 1, are
    // also sent again.
    if (e.eEvent == DVE_XPT_ASSIGNED)
    {
        UpdateGUI_HMEKeyName();
        UpdateGUI_FMEKeyName(0, 0);
        UpdateGUI_FMEKeyName(0, 1);
    }
    return eERR_OK;
}

// Both ranges go to SendDVEValue, which drops any event in them that has no kDVERows row.
constexpr MenuRow kRows[] = {
    {DVE_LINK_INFO, DVE_LINK_INFO, SendLinkInfo},
    {DVE_CHNL_NAME, DVE_TRANS_CURVE, SendDVEValue},
    {DVE_NUM_KEYFRAME, SHADOW_RECT, SendDVEValue},
};

} // namespace

std::span<const MenuRow> DVEValueRows() { return kRows; }

} // namespace menuctrl
