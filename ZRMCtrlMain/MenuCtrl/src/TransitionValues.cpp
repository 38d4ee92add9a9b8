// The banks' transitions, background arm, clean feed, wipes, the fade to
// black, the auto-transition state, the entities' colours and the colour
// buckets.
#include "Interface/PanelTypes.h"
#include "MenuDispatch.h"
#include "card/FrameModelSeam.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "elements/Translations.h"
#include "frameobj/Frame.h"
#include "mixer/MECard.h"
#include "platform/Log.h"

namespace menuctrl
{
namespace
{

constexpr int kItemSize = 175;

// The bank's item: "PGM" for the half bank, "M/E n" for a full one; false
// for another panel type.
bool BankItem(int iPanel, int iBank, QString* pItem)
{
    if (iPanel == HALF_MIXER_PANEL)
        *pItem = QStringLiteral("PGM");
    else if (iPanel == MIXER_PANEL)
        *pItem = MEItem(iBank);
    else
        return false;
    return true;
}

// The fade to black and the auto transitions: the text as it came.
tag_eSysErrors SendTransText(const MenuEvent& e)
{
    if (e.eEvent == MIXER_AUTO_TRANS_PROGRESS_GROUP)
        e.SendText(QStringLiteral("ALL"), "Trans_Auto");
    else
        e.SendText(QStringLiteral("FTB"), e.eEvent == FTB_TRANS_TIME ? "Trans_Rate" : "Trans_Curve");
    return eERR_OK;
}

const char* BankGroup(eFrameListenerEvent eEvent)
{
    switch (eEvent)
    {
    case MIXER_TRANS_CURVE: return "Trans_Curve";
    case MIXER_TRANS_TIME: return "Trans_Rate";
    case MIXER_TRANS_TYPE: return "Trans_Type";
    case MIXER_WIPE_TYPE: return "WP_Type";
    case MIXER_WIPE_EDGE_TYPE: return "WP_EdgeType";
    case MIXER_WIPE_EDGE_WIDTH: return "WP_EdgeWidth";
    case MIXER_WIPE_DIRECTION: return "WP_Direction";
    case MIXER_WIPE_HPOSITION: return "WP_HPosition";
    case MIXER_WIPE_VPOSITION: return "WP_VPosition";
    default: return "WP_AspectRatioType";
    }
}

// Transition and wipe values of a bank: one integer.
tag_eSysErrors SendBankValue(const MenuEvent& e)
{
    int v[3];
    QString item;
    if (e.Ints(v, 3) && BankItem(v[0], v[1], &item))
        e.Send(item, BankGroup(e.eEvent), QVariant(v[2]));
    return eERR_OK;
}

tag_eSysErrors SendCustomAspect(const MenuEvent& e)
{
    int v[2] = {};
    float fRatio = 0;
    FieldReader f(e.szText);
    f.Int(&v[0]);
    f.Int(&v[1]);
    f.Real(&fRatio);
    QString item;
    if (e.Enough(f.Count(), 3) && BankItem(v[0], v[1], &item))
        e.Send(item, "WP_CustomAspectRatio", QVariant(static_cast<double>(fRatio)));
    return eERR_OK;
}

// The arm mode the mirror holds for the background of a bank (the frame link
// applies an arm command to the mirror when it sends it); false where the
// mirror has no such bank.
bool MirrorBGArm(int iPanel, int iBank, int* piArm)
{
    BankEnum eBank = eHME_Bank;
    if (iPanel == MIXER_PANEL && (iBank == 0 || iBank == 1))
        eBank = iBank == 0 ? eME1_Bank : eME2_Bank;
    else if (iPanel != HALF_MIXER_PANEL || iBank != 0)
        return false;
    FrameModelLock model;
    const BGSettings* pBG = GetBGSettingPointer(eBank, GetFrameSettings());
    if (!pBG)
        return false;
    *piArm = static_cast<int>(pBG->GetArmMode());
    return true;
}

// The background arm of a bank. The notice may arrive behind the notice of
// a later arm of the same bank (two threads arming it, one held back): the
// arm the mirror holds now is shown, the notice's only for a bank the mirror
// does not have.
tag_eSysErrors SendBGArm(const MenuEvent& e)
{
    int v[3];
    if (!e.Ints(v, 3))
        return eERR_OK;
    QString item;
    if (v[0] == HALF_MIXER_PANEL)
        item = QStringLiteral("HME");
    else if (v[0] == MIXER_PANEL)
        item = v[1] == 0 ? QStringLiteral("M/E 1") : QStringLiteral("M/E 2");
    else
        return eERR_OK;
    int iArm = v[2];
    MirrorBGArm(v[0], v[1], &iArm);
    e.Send(item, "BG_Arm", QVariant(iArm));
    return eERR_OK;
}

tag_eSysErrors SendCleanFeed(const MenuEvent& e)
{
    int v[3];
    if (!e.Ints(v, 3))
        return eERR_OK;
    if (v[0] == HALF_MIXER_PANEL)
        e.Send(QStringLiteral("2"), "CLN_OutputProperty", QVariant(v[2]));
    else if (v[0] == MIXER_PANEL)
        e.Send(Number(v[1]), "CLN_OutputProperty", QVariant(v[2]));
    return eERR_OK;
}

// One colour an entity raised: who owns it (parent, caller), Y, Cb, Cr, three
// indexes and the colour type.
tag_eSysErrors SendEntityColor(const MenuEvent& e)
{
    int v[9];
    if (!e.Ints(v, 9))
        return eERR_OK;
    const int iParent = v[0], iCaller = v[1];
    const QString color = ColorText(&v[2]);
    switch (iParent)
    {
    case eColorParent_WipeEdge:
        if (iCaller == MECARD_HME)
            e.Send(QStringLiteral("PGM"), "WP_EdgeColor", QVariant(color));
        else if (iCaller == MECARD_FME1)
            e.Send(QStringLiteral("M/E 1"), "WP_EdgeColor", QVariant(color));
        else if (iCaller == MECARD_FME2)
            e.Send(QStringLiteral("M/E 2"), "WP_EdgeColor", QVariant(color));
        break;
    case eColorParent_Border:
    case eColorParent_Shadow:
        if (iCaller == DVECARD)
            e.Send(QString::fromStdString(TranslateDVECardToString(static_cast<UINT16>(v[5]),
                                                                   static_cast<UINT16>(v[6]),
                                                                   static_cast<UINT8>(v[7])))
                       .left(kItemSize),
                   iParent == eColorParent_Border ? "DVEB_BorderColor" : "DVEB_ShadowColor", QVariant(color));
        break;
    case eColorParent_MV:
        switch (iCaller)
        {
        case MVCARD_LAYOUT: e.Send(QString(), "MVRC_Background", QVariant(color)); break;
        case MVCARD_USER: e.Send(Number(v[5] + 1), "MVR_UMDBackground", QVariant(Number(v[8]))); break;
        case MVCARD_BORDER: e.Send(QString(), "MVRC_BorderColor", QVariant(color)); break;
        case MVCARD_MARKER: e.Send(QString(), "MVRC_WSMarker", QVariant(color)); break;
        case MVCARD_CLOCK: e.Send(QString(), "MVRC_ClockBackground", QVariant(color)); break;
        default: break;
        }
        break;
    default:
        DebugPrintf("Disable unneeded broadcast Color for %d %d", iParent, iCaller);
        break;
    }
    return eERR_OK;
}

tag_eSysErrors SendColorBucket(const MenuEvent& e)
{
    int v[4];
    if (e.Ints(v, 4))
        e.Send(Number(v[0]), "ColorBucket", QVariant(ColorText(&v[1])));
    return eERR_OK;
}

constexpr MenuRow kRows[] = {
    {FTB_TRANS_TIME, FTB_TRANS_CURVE, SendTransText},
    {MIXER_AUTO_TRANS_PROGRESS_GROUP, MIXER_AUTO_TRANS_PROGRESS_GROUP, SendTransText},
    {MIXER_TRANS_CURVE, MIXER_TRANS_TYPE, SendBankValue},
    {MIXER_BG_ARM_STATE, MIXER_BG_ARM_STATE, SendBGArm},
    {MIXER_CLN_FEED_OUTPUT, MIXER_CLN_FEED_OUTPUT, SendCleanFeed},
    {MIXER_WIPE_TYPE, MIXER_WIPE_ASPECT_RATIO_TYPE, SendBankValue},
    {MIXER_WIPE_CUSTOM_ASPECT_RATIO, MIXER_WIPE_CUSTOM_ASPECT_RATIO, SendCustomAspect},
    {COLOR_YCBCR, COLOR_YCBCR, SendEntityColor},
    {COLOR_BUCKET_YCBCR, COLOR_BUCKET_YCBCR, SendColorBucket},
};

} // namespace

std::span<const MenuRow> TransitionValueRows() { return kRows; }

} // namespace menuctrl
