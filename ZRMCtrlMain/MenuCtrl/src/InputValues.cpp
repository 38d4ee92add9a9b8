// The inputs' processing values: freeze, synchronisers, error reporting, sync
// status, active connector, level B, auto acquire, sharpness, flicker,
// pull-down, motion, de-interlacer, analog sampling and the windows of the
// inputs, DVE channels and universal output channels.
#include "Interface/CtrlMainOps.h"
#include "MenuDispatch.h"
#include "ctrlmain/TranslateSlots.h"
#include "elements/Translations.h"

namespace menuctrl
{
namespace
{

// Items are texts of at most this many characters.
constexpr int kItemSize = 175;

const char* GroupOf(eFrameListenerEvent eEvent)
{
    switch (eEvent)
    {
    case FREEZE_INPUT: return "ING_FreezeMode";
    case FREEZE_TYPE: return "ING_FreezeType";
    case INPUT_ERROR_REPORTING: return "INC_ErrorReporting";
    case FRAME_SYNC_MODE: return "ING_FrameSyncMode";
    case HW_FRAME_SYNC_MODE: return "ING_HwFrameSyncMode";
    case ACTIVE_CONNECTOR: return "ING_ActiveConn";
    case AUTO_ACQUIRE: return "INC_AutoAcq";
    case FRAME_INPUT_SYNC_STATUS: return "INC_SyncStatus";
    case FRAME_INPUT_SHARPNESS: return "INC_Sharpness";
    case FRAME_INPUT_FLICKER: return "INC_FLicker";
    case FRAME_INPUT_PULLDOWN_DETECTION: return "INC_PulldownComp";
    case FRAME_INPUT_MOTION_THRESHOLD: return "INC_MotionThreshold";
    case FRAME_INPUT_DEINTERLACER_TYPE: return "INC_DeInterlace";
    case FRAME_INPUT_ANALOG_SAMPLE_MODE: return "INC_One2OneSampling";
    case FRAME_INPUT_ANALOG_SAMPLE_PHASE: return "INC_SamplingPhase";
    default: return "";
    }
}

// The address of the menu-kind events: 0 the mixer card's downstream-key
// inputs (as given), 1 a native input, 2 a universal input (the card counted
// from 1 plus its slot offset). False for any other kind.
bool MenuKindAddress(const int v[4], QString* pItem)
{
    int iSlot = 0;
    switch (v[0])
    {
    case 0: iSlot = v[1]; break;
    case 1: iSlot = v[1] + GetNICSlotOffset(); break;
    case 2: iSlot = v[1] + GetUICSlotOffset(); break;
    default: return false;
    }
    const int item[] = {v[0], iSlot, v[2], v[3]};
    *pItem = MenuText().Ints(item, 4, ' ').ToQString();
    return true;
}

QString TranslatedAddress(const int v[4])
{
    char szItem[kItemSize];
    TranslateInputTypeParentToString(static_cast<eInputTypeParent>(v[0]), static_cast<UINT16>(v[1]),
                                     static_cast<UINT16>(v[2]), static_cast<tag_eConnectorType>(v[3]), szItem,
                                     kItemSize);
    return QString::fromLatin1(szItem);
}

// Events 100 to 104 and 108.
tag_eSysErrors SendMenuKindValue(const MenuEvent& e)
{
    int v[5];
    if (!e.Ints(v, 5))
        return eERR_OK;
    QString item;
    if (!MenuKindAddress(v, &item))
    {
        DebugPrintf("MenuCtrlInterface: event %d names input kind %d: nothing sent", static_cast<int>(e.eEvent),
                    v[0]);
        return eERR_OK;
    }
    e.Send(item, GroupOf(e.eEvent), QVariant(v[4]));
    if (e.eEvent == INPUT_ERROR_REPORTING)
        e.pCtrl->UpdateInputLCDColor();
    else if (e.eEvent == FRAME_INPUT_SYNC_STATUS)
        e.Forward();
    return eERR_OK;
}

// Events 105, 107 and 109 to 115.
tag_eSysErrors SendTranslatedValue(const MenuEvent& e)
{
    int v[5];
    if (!e.Ints(v, 5))
        return eERR_OK;
    e.Send(TranslatedAddress(v), GroupOf(e.eEvent), QVariant(v[4]));
    if (e.eEvent == ACTIVE_CONNECTOR)
        e.Forward();
    return eERR_OK;
}

tag_eSysErrors SendLevelB(const MenuEvent& e)
{
    int v[2];
    if (e.Ints(v, 2))
        e.Send(MenuText().Int(1).Char(' ').Int(v[0]).ToQString(), "CARD_LevelBMode", QVariant(v[1]));
    return eERR_OK;
}

tag_eSysErrors SendNICWindow(const MenuEvent& e)
{
    int v[8];
    if (e.Ints(v, 8))
        e.Send(TranslatedAddress(v), "INC_NIC_Window",
               QVariant(MenuText().Ints(&v[4], 4, ',').ToQString()));
    return eERR_OK;
}

// The eighteen numbers of a window: output, input and uncropped output
// windows (four integers each), the mask (four reals), the aspect-ratio type
// and the custom aspect ratio.
struct Window
{
    int w[12] = {};
    float mask[4] = {};
    int iAspect = 0;
    float fCustom = 0;

    QString Text() const
    {
        MenuText t;
        t.Ints(w, 12, ',');
        for (float f : mask)
            t.Char(',').Real(f);
        t.Char(',').Int(iAspect).Char(',').Real(fCustom);
        return t.ToQString();
    }
};

// The window after iLead leading integers: true when all were read.
bool ScanWindow(const MenuEvent& e, int* piLead, int iLead, Window* pWindow)
{
    FieldReader f(e.szText);
    for (int i = 0; i < iLead; ++i)
        piLead[i] = 0;
    for (int i = 0; i < iLead; ++i)
        f.Int(&piLead[i]);
    Window& w = *pWindow;
    for (int& v : w.w)
        f.Int(&v);
    for (float& v : w.mask)
        f.Real(&v);
    f.Int(&w.iAspect);
    f.Real(&w.fCustom);
    return e.Enough(f.Count(), iLead + 18);
}

tag_eSysErrors SendWindow(const MenuEvent& e)
{
    int lead[5];
    Window window;
    const int iLead = e.eEvent == FRAME_INPUT_UIC_RECT ? 4 : 5;
    if (!ScanWindow(e, lead, iLead, &window))
        return eERR_OK;
    switch (e.eEvent)
    {
    case FRAME_INPUT_UIC_RECT:
        e.Send(TranslatedAddress(lead), "INC_UIC_Window", QVariant(window.Text()));
        break;
    case FRAME_INPUT_DVE_RECT:
        e.Send(QString::fromStdString(TranslateDVECardToString(static_cast<UINT16>(lead[1]),
                                                               static_cast<UINT16>(lead[2]),
                                                               static_cast<UINT8>(lead[4])))
                   .left(kItemSize),
               "DVEW_Window", QVariant(window.Text()));
        break;
    default:
        e.Send(QString::fromStdString(
                   TranslateUOCCardToString(static_cast<UINT16>(lead[1]), static_cast<UINT16>(lead[2])))
                   .left(kItemSize),
               "UOCW_Window", QVariant(window.Text()));
        break;
    }
    return eERR_OK;
}

constexpr MenuRow kRows[] = {
    {FREEZE_INPUT, HW_FRAME_SYNC_MODE, SendMenuKindValue},
    {ACTIVE_CONNECTOR, ACTIVE_CONNECTOR, SendTranslatedValue},
    {LEVEL_B_SUPPORT, LEVEL_B_SUPPORT, SendLevelB},
    {AUTO_ACQUIRE, AUTO_ACQUIRE, SendTranslatedValue},
    {FRAME_INPUT_SYNC_STATUS, FRAME_INPUT_SYNC_STATUS, SendMenuKindValue},
    {FRAME_INPUT_SHARPNESS, FRAME_INPUT_ANALOG_SAMPLE_PHASE, SendTranslatedValue},
    {FRAME_INPUT_NIC_RECT, FRAME_INPUT_NIC_RECT, SendNICWindow},
    {FRAME_INPUT_UIC_RECT, FRAME_INPUT_UOC_RECT, SendWindow},
};

} // namespace

std::span<const MenuRow> InputValueRows() { return kRows; }

} // namespace menuctrl
