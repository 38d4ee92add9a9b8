// The labels of the sources selected on the banks, keys and aux outputs, and
// the source events that refresh them.
#include "menuctrl/MenuNames.h"

#include <atomic>

#include "Interface/CtrlMainOps.h"
#include "Interface/PanelTypes.h"
#include "MenuDispatch.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "source/SrcBucketNumbering.h"
#include "touchscreen/GuiControl.h"

namespace
{
// Set and read from any thread through SetStillSourceNamer and GetStillSourceNamer. It starts
// null, and while it is null the still-capture event sends nothing.
std::atomic<StillSourceNameIF*> g_pStillNamer{nullptr};

// What every name function needs.
struct NameSinks
{
    // The three pointers are read when each NameSinks is constructed, so every name refresh takes
    // them fresh rather than keeping them from an earlier call.
    IGuiControlInterface* pGui = GetGUIControl();
    BusTranslator* pBus = GetBusTranslator();
    CtrlMainOpsIF* pCtrl = GetCtrlMainOps();
    // Complete must hold before any pointer is used; SendPair returns without sending anything
    // when any of the three is null.
    bool Complete() const { return pGui && pBus && pCtrl; }
};

// The label of a bus element, when the bus translator gives one.
void SendLabel(const NameSinks& s, const QString& item, const char* szGroup, const CtrlBusElement& element)
{
    std::string label;
    // A negative result from GetLogicalButtonLabel means no label, and that group is then skipped.
    // The two groups of a pair are sent or skipped independently of each other.
    if (s.pBus->GetLogicalButtonLabel(element, label) >= 0)
        s.pGui->FrameValueChanged(item, QString::fromLatin1(szGroup), QVariant(QString::fromStdString(label)));
}

// Two buses of one item, e.g. a bank's programme and preview.
template <class First, class Second>
void SendPair(const QString& item, const char* szFirst, First first, const char* szSecond, Second second)
{
    const NameSinks s;
    if (!s.Complete())
        return;
    // The first bus's label is always sent before the second's, so the menu sees programme before
    // preview and cut before fill.
    SendLabel(s, item, szFirst, first(*s.pCtrl));
    SendLabel(s, item, szSecond, second(*s.pCtrl));
}

} // namespace

void UpdateGUI_HMEName()
{
    // The half bank is always asked for its bus 0 and reported under the fixed item "HME".
    SendPair(
        QStringLiteral("HME"), "BG_NamePGM", [](CtrlMainOpsIF& c) { return c.GetHME_PGMBusInfo(0); }, "BG_NamePVW",
        [](CtrlMainOpsIF& c) { return c.GetHME_PVWBusInfo(0); });
}

void UpdateGUI_FMEName(signed char iME)
{
    // Both lambdas capture the bank index by value, and the item comes from MEItem for that same
    // index.
    SendPair(
        menuctrl::MEItem(iME), "BG_NamePGM", [iME](CtrlMainOpsIF& c) { return c.GetME_PGMBusInfo(iME); },
        "BG_NamePVW", [iME](CtrlMainOpsIF& c) { return c.GetME_PVWBusInfo(iME); });
}

void UpdateGUI_HMEKeyName()
{
    SendPair(
        QStringLiteral("DSK"), "KY_NameCut", [](CtrlMainOpsIF& c) { return c.GetHME_DSKAlphaBusInfo(0); },
        "KY_NameFill", [](CtrlMainOpsIF& c) { return c.GetHME_DSKFillBusInfo(0); });
}

void UpdateGUI_FMEKeyName(signed char iME, signed char iKey)
{
    SendPair(
        menuctrl::MEKeyItem(iME, iKey), "KY_NameCut",
        [iME, iKey](CtrlMainOpsIF& c) { return c.GetME_KeyAlphaBusInfo(iME, iKey); }, "KY_NameFill",
        [iME, iKey](CtrlMainOpsIF& c) { return c.GetME_KeyFillBusInfo(iME, iKey); });
}

void UpdateGUI_AUXName(ModuleType eModule, SlotNumber eSlot, int iOutIndex, bool bIsPVW)
{
    // Unlike SendPair, this also needs the frame settings, to reach each matching button's source
    // bucket.
    IGuiControlInterface* pGui = GetGUIControl();
    BusTranslator* pBus = GetBusTranslator();
    FrameSettings* pSettings = GetFrameSettings();
    if (!pGui || !pBus || !pSettings)
        return;
    CtrlAuxOutElement target;
    // The target is reset to unassigned and then given the module, slot, output and side. bIsPVW
    // picks the preview side, so a button on the other side of the same output does not match.
    target.InitToUnassigned(true);
    target.InitUsingModuleSlotOutIndex(eModule, eSlot, static_cast<UINT16>(iOutIndex),
                                       bIsPVW ? AUX_SRC_PVW_TYPE_FRAME : AUX_SRC_TYPE_FRAME);
    Frame* pFrame = GetFrame();
    // Every assigned button equal to the target is reported, so one output may send names and lock
    // states under several items.
    const std::array<CtrlAuxOutElement, BusTranslator::kAuxButtons> outputs = pBus->GetAllAuxOutInfo();
    for (int iButton = 0; iButton < BusTranslator::kAuxButtons; ++iButton)
    {
        const CtrlAuxOutElement& output = outputs[static_cast<size_t>(iButton)];
        if (!output.IsAssigned() || output != target)
            continue;
        int iBucket = -1;
        // A matching button whose source bucket settings cannot be found is skipped.
        SrcSettings* pSrc = pBus->GetSrcBucketSettingPointer(iButton, pSettings, &iBucket);
        if (!pSrc)
            continue;
        SrcSettings source;
        // With a frame, the settings are copied under its model guard, so the label and lock come
        // from one copy taken while guarded. Without a frame, the copy is taken unguarded.
        if (pFrame)
        {
            auto guard = pFrame->ModelGuard();
            source = *pSrc;
        }
        else
            source = *pSrc;
        // Items count buttons from 1, so button 2 is item "3".
        const QString item = QString::number(iButton + 1);
        std::string label;
        if (pBus->GetLogicalButtonLabel(CtrlBusElement(source), label) >= 0)
            pGui->FrameValueChanged(item, QStringLiteral("AUX_InName"), QVariant(QString::fromStdString(label)));
        // The lock state is sent as 1 or 0 even when no label was found for the source.
        pGui->FrameValueChanged(item, QStringLiteral("AUX_OutStatusChange"), QVariant(source.GetLocked() ? 1 : 0));
    }
}

StillSourceNameIF* GetStillSourceNamer() { return g_pStillNamer.load(); }
void SetStillSourceNamer(StillSourceNameIF* pNamer) { g_pStillNamer.store(pNamer); }

namespace menuctrl
{
namespace
{

tag_eSysErrors SendStillCaptureName(const MenuEvent& e)
{
    int v[9];
    // Nothing is sent unless the integer fields are read and the event carries a frame.
    if (!e.Ints(v, 9, 8) || !e.pFrame)
        return eERR_OK;
    StillSourceNameIF* pNamer = GetStillSourceNamer();
    if (!pNamer)
        return eERR_OK;
    std::string name;
    // Fields 0, 1, 5, 6 and 7 go to the namer. An empty result sends nothing, and neither does a
    // missing GUI.
    pNamer->GetStillSourceName(v[0], v[1], v[5], v[6], v[7], name);
    IGuiControlInterface* pGui = GetGUIControl();
    if (pGui && !name.empty())
        pGui->FrameValueChanged(QString(), QStringLiteral("STL_CaptureSrcName"),
                                QVariant(QString::fromStdString(name)));
    return eERR_OK;
}

tag_eSysErrors SendSourceNames(const MenuEvent& e)
{
    int v[12];
    if (!e.Ints(v, 12))
        return eERR_OK;
    // Field 0 is the panel type; any other panel type refreshes nothing.
    switch (v[0])
    {
    case DVE_PANEL:
        // For a DVE panel, key names are refreshed only when field 11 is 0. Both the half bank's
        // key and the full-bank key at fields 1 and 2 are refreshed.
        if (v[11] == 0)
        {
            UpdateGUI_HMEKeyName();
            UpdateGUI_FMEKeyName(static_cast<signed char>(v[1]), static_cast<signed char>(v[2]));
        }
        break;
    case MIXER_PANEL:
        // For a mixer panel, the programme and preview names of the bank in field 1 are refreshed.
        UpdateGUI_FMEName(static_cast<signed char>(v[1]));
        break;
    case HALF_MIXER_PANEL:
        UpdateGUI_HMEName();
        break;
    default:
        break;
    }
    return eERR_OK;
}

tag_eSysErrors SendKeySourceNames(const MenuEvent& e)
{
    int v[3];
    // The event must carry a bus translator and three integers: panel, bank and key.
    if (!e.pBus || !e.Ints(v, 3))
        return eERR_OK;
    if (v[0] == HALF_MIXER_PANEL)
        UpdateGUI_HMEKeyName();
    else if (v[0] == MIXER_PANEL)
        UpdateGUI_FMEKeyName(static_cast<signed char>(v[1]), static_cast<signed char>(v[2]));
    return eERR_OK;
}

tag_eSysErrors SendBucketNames(const MenuEvent& e)
{
    int v[9];
    if (e.Ints(v, 9))
    {
        // Field 0 is the source bucket, narrowed to 8 bits before translation.
        const UINT8 uiBucket = static_cast<UINT8>(v[0]);
        ModuleType eModule = Unknown_Module;
        SlotNumber eSlot = SlotNum_Invalid;
        UINT32 uiOutput = 0;
        TranslateSrcBucketToModuleSlotOutIndex(uiBucket, &eModule, &eSlot, &uiOutput);
        // A bucket that translates to no module refreshes no aux name; the bucket's preview flag
        // picks the side.
        if (eModule != Unknown_Module)
            UpdateGUI_AUXName(eModule, eSlot, static_cast<int>(uiOutput), IsAuxPreviewBucket(uiBucket));
    }
    // The event is forwarded whether or not nine integers were read.
    e.Forward();
    return eERR_OK;
}

constexpr MenuRow kRows[] = {
    {SOURCE_STILL_CAPTURE, SOURCE_STILL_CAPTURE, SendStillCaptureName},
    {SOURCE_ALL, SOURCE_ALL, SendSourceNames},
    {KEY_SOURCE_ALL, KEY_SOURCE_ALL, SendKeySourceNames},
    {SOURCE_BUCKET_ALL, SOURCE_BUCKET_ALL, SendBucketNames},
};

} // namespace

std::span<const MenuRow> NameValueRows() { return kRows; }

} // namespace menuctrl
