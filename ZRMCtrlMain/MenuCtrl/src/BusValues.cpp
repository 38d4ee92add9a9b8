// The bus map, the aux outputs' map, names and mixers, the colour
// backgrounds and the downstream key's external mode in the menu.
#include <cstdio>
#include <string>

#include "Interface/CtrlMainOps.h"
#include "MenuDispatch.h"
#include "ctrlmain/TranslateSlots.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "mixer/AuxMixer.h"
#include "root/FrameStatus.h"
#include "ctrlmain/ProcessGlobals.h"
#include "touchscreen/GuiControl.h"

namespace
{
constexpr int kMixerSlot = 8;

// The slot of an aux mixer's card: the mixer card's for module 0, 11 plus
// the card instance for the output cards, the instance itself otherwise.
int SlotOfAuxMixer(int iModule, int iInstance)
{
    switch (iModule)
    {
    case Crosspoint_Mixer_Module: return kMixerSlot;
    case Universal_Output_Module: return GetUOCSlotOffset() + iInstance;
    case Aux_Output_Module: return GetNACSlotOffset() + iInstance;
    default: return iInstance;
    }
}

// A source record of the mirror, copied under the model lock.
SrcSettings CopySource(const SrcSettings& src)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return src;
    auto guard = pFrame->ModelGuard();
    return src;
}
} // namespace

QString MenuCtrlInterface::GetAuxOutListMatchingAuxInfo(ModuleType eModule, SlotNumber eSlot, UINT32 uiSrcOutputIndex)
{
    return menuctrl::AuxOutListMatching(eModule, eSlot, uiSrcOutputIndex);
}

void MenuCtrlInterface::RefreshGUIKeyName(XPTInput eXPT) { menuctrl::RefreshKeyNames(eXPT); }

namespace menuctrl
{

QString AuxOutListMatching(ModuleType eModule, SlotNumber eSlot, UINT32 uiSrcOutputIndex)
{
    QString list;
    BusTranslator* pBus = GetBusTranslator();
    if (!pBus)
        return list;
    const std::array<CtrlAuxOutElement, BusTranslator::kAuxButtons> outputs = pBus->GetAllAuxOutInfo();
    for (int i = 0; i < BusTranslator::kAuxButtons; ++i)
    {
        const CtrlAuxOutElement& output = outputs[static_cast<size_t>(i)];
        // A button no longer assigned keeps its old target: it drives nothing.
        if (!output.IsAssigned() || output.eModuleType != eModule || output.eSlotNum != eSlot ||
            output.uiIndex != uiSrcOutputIndex)
            continue;
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QString::number(i + 1);
    }
    return list;
}

void RefreshKeyNames(XPTInput eXPT)
{
    IGuiControlInterface* pGui = GetGUIControl();
    CtrlMainOpsIF* pCtrl = GetCtrlMainOps();
    BusTranslator* pBus = GetBusTranslator();
    if (!pGui || !pCtrl || !pBus)
        return;
    auto send = [&](const QString& item, const char* szGroup, const CtrlBusElement& element) {
        std::string label;
        if (element.eInputType != BT_FRAME_INPUT || element.sFrameInputInfo.eSrcType != SrcType_XPTInput ||
            element.sFrameInputInfo.eInputNum != eXPT || pBus->GetLogicalButtonLabel(element, label) < 0)
            return;
        pGui->FrameValueChanged(item, QString::fromLatin1(szGroup), QVariant(QString::fromStdString(label)));
    };
    const QString dsk = QStringLiteral("DSK");
    send(dsk, "KY_NameCut", pCtrl->GetHME_DSKAlphaBusInfo(0));
    send(dsk, "KY_NameFill", pCtrl->GetHME_DSKFillBusInfo(0));
    for (int iBank = 0; iBank < 2; ++iBank)
        for (int iKey = 0; iKey < 2; ++iKey)
        {
            const QString item = MEKeyItem(iBank, iKey);
            send(item, "KY_NameCut", pCtrl->GetME_KeyAlphaBusInfo(iBank, iKey));
            send(item, "KY_NameFill", pCtrl->GetME_KeyFillBusInfo(iBank, iKey));
        }
    for (int i = 0; i < BusTranslator::kAuxButtons; ++i)
        send(QString::number(i + 1), "AUX_InName", pCtrl->GetAUXOutputInfo(i));
}

namespace
{

// The event's first number; false when the text does not start with one.
bool FirstNumber(const MenuEvent& e, int* piValue) { return std::sscanf(e.szText, "%d", piValue) == 1; }

// 406 to 409: one button of the bus map or of the linear-key fill map,
// "index|input type|matte source|source type|input|pattern|Y|Cb|Cr|module|label";
// the left table's item is "1", the right's "0". The left table's events
// go on to the remote panels.
tag_eSysErrors SendBusMap(const MenuEvent& e)
{
    if (!e.pBus)
        return eERR_OK;
    const bool bLeft = e.eEvent == BUS_INPUT || e.eEvent == BUS_LINEAR_KEY_INPUT;
    const bool bKeyFill = e.eEvent == BUS_LINEAR_KEY_INPUT || e.eEvent == BUS_LINEAR_KEY_INPUT_RIGHT;
    int iButton = 0;
    int iResult = eERR_OUT_OF_RANGE;
    if (FirstNumber(e, &iButton))
    {
        CtrlBusElement element;
        iResult = bKeyFill ? e.pBus->GetLinearKeyFillInputInfo(iButton, &element, bLeft)
                           : e.pBus->GetInputInfo(iButton, &element, bLeft);
        if (iResult >= 0)
        {
            std::string label;
            e.pBus->GetLogicalButtonLabel(element, label);
            const sFrameInputStruct& s = element.sFrameInputInfo;
            const int fields[] = {iButton,       static_cast<int>(element.eInputType), s.eMatteSrc, s.eSrcType,
                                  s.eInputNum,   s.eTestPatt,  s.m_MatteY,   s.m_MatteCb,
                                  s.m_MatteCr,   s.eModuleType};
            MenuText value(kMenuValueLimit);
            value.Ints(fields, 10, '|').Char('|').Text(label);
            e.SendBounded(QLatin1String(bLeft ? "1" : "0"), bKeyFill ? "BusLinearKeyCut" : "BusMap", value);
        }
    }
    if (bLeft)
        e.Forward();
    return static_cast<tag_eSysErrors>(iResult);
}

// 410: an aux output button's target and the source its card output shows,
// then whether that source is locked.
tag_eSysErrors SendAuxOutMap(const MenuEvent& e)
{
    if (!e.pBus)
        return eERR_OK;
    int iButton = 0;
    int iResult = eERR_OUT_OF_RANGE;
    CtrlAuxOutElement output;
    if (FirstNumber(e, &iButton))
        iResult = e.pBus->GetAuxOutInfo(iButton, &output);
    if (iResult >= 0 && e.pSettings)
    {
        int iBucket = -1;
        Mode eLock = Mode_Off;
        std::string label;
        if (SrcSettings* pSource = e.pBus->GetSrcBucketSettingPointer(iButton, e.pSettings, &iBucket))
        {
            SrcSettings source = CopySource(*pSource);
            eLock = source.GetLocked() ? Mode_On : Mode_Off;
            if (e.pBus->GetLogicalButtonLabel(CtrlBusElement(source), label) < 0)
                label.clear();
        }
        const int fields[] = {iButton + 1, output.eOutType, output.eSlotNum, output.eModuleType, output.uiIndex};
        MenuText value(kMenuValueLimit);
        value.Ints(fields, 5, '|').Char('|').Text(label);
        e.SendBounded(QString(), "AUX_OutMap", value);
        e.Send(Number(iButton + 1), "AUX_OutStatusChange", QVariant(static_cast<int>(eLock)));
    }
    e.Forward();
    return static_cast<tag_eSysErrors>(iResult);
}

// 411: the mapping to clear, "type|slot|module|output" (the aux output is
// not sent).
tag_eSysErrors SendAuxClear(const MenuEvent& e)
{
    int v[5];
    if (e.Ints(v, 5))
        e.Send(QString(), "AUX_ClearAll", QVariant(MenuText().Ints(&v[1], 4, '|').ToQString()));
    return eERR_OK;
}

// 412: a colour background's colour, "Y Cb Cr" (0 0 0 outside 0 to 4 or
// without the frame settings).
tag_eSysErrors SendColorBackground(const MenuEvent& e)
{
    int iIndex = 0;
    if (!e.pBus || !FirstNumber(e, &iIndex))
        return eERR_OK;
    unsigned short uiYCbCr[3] = {0, 0, 0};
    if (iIndex >= 0 && iIndex <= 4)
        e.pBus->GetColorBGInfo(static_cast<unsigned char>(iIndex), &uiYCbCr[0], &uiYCbCr[1], &uiYCbCr[2]);
    const int color[] = {uiYCbCr[0], uiYCbCr[1], uiYCbCr[2]};
    e.Send(Number(iIndex), "ColorBucket", QVariant(ColorText(color)));
    return eERR_OK;
}

// 413: "input|name": the crosspoint input's new name under its card
// address, then every key bus and aux output showing it named again. Always
// passed on to the remote panels.
tag_eSysErrors SendXPTName(const MenuEvent& e)
{
    const SplitParts parts(e.szText, '|');
    int iResult = eERR_OK;
    if (parts.Count() >= 2)
    {
        const XPTInput eXPT = static_cast<XPTInput>(parts.Int(0));
        char szItem[kMenuValueLimit + 1] = "";
        iResult = TranslateXPTToString(eXPT, szItem, sizeof szItem);
        if (iResult >= 0)
        {
            e.Send(QString::fromLatin1(szItem), "Name", QVariant(parts.Text(1)));
            RefreshKeyNames(eXPT);
        }
    }
    e.Forward();
    return static_cast<tag_eSysErrors>(iResult);
}

// 414: "module|slot|output|name|programme": a card output's programme (last
// field 1 or absent) or preview name, item "module slot output+1".
tag_eSysErrors SendAuxOutName(const MenuEvent& e)
{
    AuxOutName aux;
    if (!ReadAuxOutName(e.szText, &aux))
        return eERR_OK;
    const int item[] = {aux.iModule, aux.iSlot, aux.iOutput + 1};
    e.Send(MenuText().Ints(item, 3, ' ').ToQString(), aux.bProgram ? "AUX_OutCardName" : "AUX_OutCardPvwName",
           QVariant(aux.name));
    return eERR_OK;
}

// 415: an aux mixer's type, item "module slot aux+1"; once the frame is past
// its first state the buttons mapped to the output follow the type. Always
// passed on to the remote panels.
tag_eSysErrors SendAuxMixerType(const MenuEvent& e)
{
    int v[4];
    if (e.Ints(v, 4))
    {
        const int iSlot = SlotOfAuxMixer(v[0], v[1]);
        const int item[] = {v[0], iSlot, v[2] + 1};
        e.Send(MenuText().Ints(item, 3, ' ').ToQString(), "AUX_OutMixerType", QVariant(Number(v[3])));
        const bool bInRange = v[2] >= 0 && v[2] <= 255 && v[3] >= eAuxMixer_Standard && v[3] <= eAuxMixer_Not_Used;
        if (e.pBus && e.pStatus && bInRange)
        {
            FrameState eState = Frame_Init;
            if (Frame* pFrame = GetFrame())
            {
                auto guard = pFrame->ModelGuard();
                eState = e.pStatus->GetFrameState();
            }
            else
                eState = e.pStatus->GetFrameState();
            if (eState != Frame_Init)
                e.pBus->syncMappedAux(static_cast<ModuleType>(v[0]), static_cast<SlotNumber>(iSlot),
                                      static_cast<unsigned char>(v[2]), static_cast<eAuxMixerType>(v[3]));
        }
    }
    e.Forward();
    return eERR_OK;
}

// 416 and 419: an aux mixer's transition rate or auto transition, item the
// aux output buttons that drive it.
tag_eSysErrors SendAuxMixerValue(const MenuEvent& e)
{
    int v[4];
    if (!e.Ints(v, 4))
        return eERR_OK;
    const QString item = AuxOutListMatching(
        static_cast<ModuleType>(v[0]), static_cast<SlotNumber>(SlotOfAuxMixer(v[0], v[1])),
        static_cast<UINT32>(v[2]));
    e.Send(item, e.eEvent == AUX_OUT_TRANS_TIME ? "AUX_OutTransRate" : "AUX_OutTransAuto", QVariant(Number(v[3])));
    return eERR_OK;
}

tag_eSysErrors Accept(const MenuEvent&) { return eERR_OK; }

tag_eSysErrors SendExtDSK(const MenuEvent& e)
{
    e.SendText(QString(), "KY_ExtDSK");
    return eERR_OK;
}

constexpr MenuRow kRows[] = {
    {BUS_INPUT, BUS_LINEAR_KEY_INPUT_RIGHT, SendBusMap},
    {BUS_AUX_OUTPUT, BUS_AUX_OUTPUT, SendAuxOutMap},
    {BUS_AUX_OUTPUT_TO_BE_CLEARED, BUS_AUX_OUTPUT_TO_BE_CLEARED, SendAuxClear},
    {BUS_COLOR_BG_INPUT, BUS_COLOR_BG_INPUT, SendColorBackground},
    {BUS_XPT_INPUT_NAME, BUS_XPT_INPUT_NAME, SendXPTName},
    {BUS_AUX_OUT_NAME, BUS_AUX_OUT_NAME, SendAuxOutName},
    {AUX_OUT_MIXER_TYPE, AUX_OUT_MIXER_TYPE, SendAuxMixerType},
    {AUX_OUT_TRANS_TIME, AUX_OUT_TRANS_TIME, SendAuxMixerValue},
    {AUX_OUT_AUTO_TRANS, AUX_OUT_AUTO_TRANS, SendAuxMixerValue},
    {AUX_OUT_CUT, AUX_OUT_CUT, Accept},
    {DSK_EXT_MODE, DSK_EXT_MODE, SendExtDSK},
};

} // namespace

std::span<const MenuRow> BusValueRows() { return kRows; }

} // namespace menuctrl
