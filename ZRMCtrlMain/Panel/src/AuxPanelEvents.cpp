// The aux section's frame events: registration, the event table, the bus-map
// change of an input button, the outputs kept on their own source buckets,
// and the memory recall into the aux outputs (widescreen walls included).
//
// Payloads are decimal numbers read by ReadEventFields into a fixed array;
// an event whose payload holds fewer numbers than it needs is logged and
// ignored, and every output, button, card, slot and type read from it is
// range-checked before it selects or indexes anything.
#include <cstring>

#include "NonVolatileStorage/AllTransVars.h"
#include "ctrlmain/CtrlHandler.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlpanel/AuxPanel.h"
#include "ctrlpanel/BusMatching.h"
#include "ctrlpanel/EventFields.h"
#include "elements/PanelQueries.h"
#include "elements/Translations.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/CtrlMemSettings.h"
#include "platform/Log.h"
#include "source/SrcBucketNumbering.h"
#include "source/SrcBuckets.h"

namespace
{
// The most numbers ReadEventFields may fill; SOURCE_ALL reads all fifteen (v[0] through v[14]), so
// the array must hold at least that many.
constexpr int kMaxFields = 15;
constexpr int kMixerSlot = 8;       // the mix-effect card's slot
constexpr int kOutputCards = 3;     // aux output and universal output cards
// Source buckets below 39 belong to the program side of an output and buckets from 39 up to the
// preview side; HandleSourceAll and HandleSourceBucketAll both pick the side by comparing with
// this value.
constexpr int kFirstPreviewBucket = 39;

// The slot of a card kind and index as the aux events name them; -1 for a
// kind or index that names no output card.
int SlotOf(int iModule, int iCard)
{
    // The mixer has one slot, so for it the card index is not checked. For the other two kinds the
    // slot is the kind's offset plus the index: Universal_Output_Module with card 2 gives
    // GetUOCSlotOffset() + 2, while card 3 gives -1.
    if (iModule == Crosspoint_Mixer_Module)
        return kMixerSlot;
    if (iCard < 0 || iCard >= kOutputCards)
        return -1;
    if (iModule == Universal_Output_Module)
        return GetUOCSlotOffset() + iCard;
    if (iModule == Aux_Output_Module)
        return GetNACSlotOffset() + iCard;
    return -1;
}

// The outputs a card kind has.
int OutputsOf(ModuleType eModule)
{
    switch (eModule)
    {
    case Crosspoint_Mixer_Module: return BusTranslator::kMixerAuxOutputs;
    case Aux_Output_Module: return BusTranslator::kNACOutputs;
    case Universal_Output_Module: return BusTranslator::kUOCChannels;
    // Any other kind has 0 outputs, so every check of the form "output < OutputsOf(kind)" rejects
    // it.
    default: return 0;
    }
}

// Gives the bucket entry of a settings block, or nullptr for null settings or an index outside [0,
// kNumSrcBuckets); a failed bucket translation (-1) therefore yields nullptr rather than an index.
SrcSettings* Bucket(FrameSettings* pSettings, INT32 iBucket)
{
    if (!pSettings || iBucket < 0 || static_cast<size_t>(iBucket) >= kNumSrcBuckets)
        return nullptr;
    return &pSettings->m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[static_cast<size_t>(iBucket)];
}
} // namespace

void AuxPanel::RegisterObservers()
{
    // Without a frame nothing is registered.
    if (Frame* pFrame = GetFrame())
        RegisterObservers(*pFrame, GetCtrlHandler());
}

void AuxPanel::RegisterObservers(Frame& frame, CtrlHandler* pCtrl)
{
    // Collects every frame object whose events this panel handles, then registers with all of them
    // under one mutex.
    Frame* pFrame = &frame;
    std::vector<FrameSubjectInterface*> subjects;
    // Each aux output adds three subjects (the output, its source and its aux mixer); a null
    // output adds none.
    const auto auxOutput = [&](AUX* pAux)
    {
        if (!pAux)
            return;
        subjects.push_back(pAux);
        subjects.push_back(pAux->GetSrc());
        subjects.push_back(pAux->GetAuxMixer());
    };
    // The mixer card's subject comes first, followed by its aux outputs; NA and UO cards that are
    // absent are skipped.
    MECard* pMixer = pFrame->GetMECard();
    subjects.push_back(pMixer->GetCard());
    for (size_t o = 0; o < BusTranslator::kMixerAuxOutputs; ++o)
        auxOutput(pMixer->GetAUX(o));
    if (pCtrl)
        subjects.push_back(pCtrl->GetBusHandler());
    for (unsigned char c = 0; c < Frame::kNACards; ++c)
        if (NACard* pCard = pFrame->GetNACard(c))
        {
            subjects.push_back(pCard->GetCard());
            for (size_t o = 0; o < NACard::kAux; ++o)
                auxOutput(pCard->GetAUX(o));
        }
    for (unsigned int c = 0; c < Frame::kUOCards; ++c)
        if (UOCard* pCard = pFrame->GetUOCard(c))
        {
            subjects.push_back(pCard->GetCard());
            for (UINT32 ch = 0; ch < BusTranslator::kUOCChannels; ++ch)
                if (UOChannel* pChannel = pCard->GetUOChannel(ch))
                {
                    subjects.push_back(pChannel);
                    subjects.push_back(pChannel->GetSrc());
                    subjects.push_back(pChannel->GetAuxMixer());
                }
        }
    // Every source bucket is observed, because HandleSourceBucketAll reacts to changes on any of
    // them.
    if (Buckets* pBuckets = pFrame->GetBuckets())
        for (size_t i = 0; i < kNumSrcBuckets; ++i)
            subjects.push_back(&pBuckets->GetSrcBuckets().Bucket(static_cast<unsigned char>(i)));
    if (pCtrl)
    {
        subjects.push_back(pCtrl);
        subjects.push_back(pCtrl->GetCustomHandler());
    }
    // The panel's own mutex is used when one is set; otherwise the frame's communication mutex is
    // used.
    RegisterWithSubjects(this, subjects, m_MutexPtr ? m_MutexPtr : GetFrameCommMutex());
}

tag_eSysErrors AuxPanel::ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    // The state lock is held for the whole dispatch. Fields the payload leaves out stay 0, and n
    // counts only the numbers actually read.
    StateLock state(m_StateMutex);
    int v[kMaxFields] = {};
    const int n = ReadEventFields(szValue, v, kMaxFields);
    // The payload must hold at least iNeed numbers.
    const auto need = [&](int iNeed)
    {
        if (n >= iNeed)
            return true;
        DebugPrintf("AuxPanel %d: event %d with %d of %d fields ignored\n", m_iInstanceNum, eEvent, n, iNeed);
        return false;
    };
    tag_eSysErrors eRet = eERR_OK;
    switch (eEvent)
    {
    // A card coming or going changes which outputs are valid. Every output key's state is
    // therefore rebuilt and resent first, and then the input row of the first selected output is
    // relit.
    case ME_CARD_STATE:
    case UO_CARD_STATE:
    case NA_CARD_STATE:
        SetupAllOutputState();
        RefreshOutputBus();
        eRet = UpdateInputBus(static_cast<short>(GetFirstValidSelectedAuxDestIndex()));
        // UpdateInputBus reports eERR_NOT_APPLICABLE when no output is selected (index -1); in
        // that case there is nothing to relight, so it is not an error.
        if (eRet == eERR_NOT_APPLICABLE)
            eRet = eERR_OK;
        break;
    // Each count is one more than the highest field index the handler reads, e.g.
    // HandleSourceBucketAll reads v[0]..v[8] and so needs 9.
    case SOURCE_ALL: eRet = need(15) ? HandleSourceAll(v) : eERR_OK; break;
    case SOURCE_BUCKET_ALL: eRet = need(9) ? HandleSourceBucketAll(v) : eERR_OK; break;
    case MAP_AUX_BUS_EVENT: eRet = need(5) ? HandleMapEvent(v) : eERR_OK; break;
    case CUSTOM_BUTTON_UPDATE: eRet = need(5) ? HandleTransitionButton(v) : eERR_OK; break;
    case BUS_INPUT: eRet = need(1) ? HandleBusInputEvent(v[0]) : eERR_OK; break;
    case BUS_AUX_OUTPUT: eRet = need(1) ? HandleBusAuxOutput(v[0]) : eERR_OK; break;
    case AUX_OUT_MIXER_TYPE: eRet = need(4) ? HandleMixerType(v) : eERR_OK; break;
    case AUX_PVW_LAST_BTN:
    case AUX_PGM_LAST_BTN: eRet = need(4) ? HandleLastButton(v, eEvent == AUX_PVW_LAST_BTN) : eERR_OK; break;
    // These events are accepted and ignored.
    case AUX_OUT_TRANS_TIME:
    case AUX_OUT_AUTO_TRANS: break;
    case MASTER_ME2_CTRL: DebugPrintf("AuxPanel, need to deal with MASTER_ME2_CTRL %s", szValue ? szValue : ""); break;
    default: break;
    }
    // Only negative results are logged; a positive result is still returned unchanged.
    if (eRet < 0)
        ErrorPrintf("AuxPanel%d::ObserverUpdate: Event %d, Error %d", m_iInstanceNum, eEvent, eRet);
    return eRet;
}

// v[0] is the panel kind, v[1] the card index, v[2] the output, v[4] the current source type,
// v[12] the bucket it reports and v[14] the preview flag. The output is forced onto its own source
// bucket.
tag_eSysErrors AuxPanel::HandleSourceAll(const int* v)
{
    ModuleType eModule = Unknown_Module;
    int iSlot = -1;
    switch (v[0])
    {
    case AUX_PANEL:
        eModule = Crosspoint_Mixer_Module;
        break;
    case NAC_PANEL: eModule = Aux_Output_Module; break;
    case UOC_PANEL: eModule = Universal_Output_Module; break;
    // An unknown panel kind fails outright, whereas a missing translator or frame below is quietly
    // accepted.
    default: return eERR_FAILED;
    }
    iSlot = SlotOf(eModule, v[1]);
    if (iSlot < 0 || v[2] < 0 || v[2] >= OutputsOf(eModule))
        return eERR_OUT_OF_RANGE;
    Frame* pFrame = GetFrame();
    if (!GetBusTranslator() || !pFrame)
        return eERR_OK;
    const SlotNumber eSlot = static_cast<SlotNumber>(iSlot);
    const UINT32 uiOutput = static_cast<UINT32>(v[2]);
    const int iType = v[4];
    const int iReported = v[12];
    const bool bPreview = v[14] != 0;
    // An output already on a bucket of its own side is left alone.
    if (iType == SrcType_Bucket && iReported >= 0 && iReported <= static_cast<int>(kNumSrcBuckets) &&
        (bPreview ? iReported >= kFirstPreviewBucket : iReported < kFirstPreviewBucket))
        return eERR_OK;
    const INT32 iBucket = TranslateModuleSlotOutIndexToSrcBucket(eModule, eSlot, uiOutput, bPreview);
    DebugPrintf("Force Module %d, Slot %d, Out %d IsPVW %d to src bucket. (%d %d). Bucket%d", eModule, iSlot,
                v[2], bPreview, iType, iReported, iBucket);
    if (iBucket < 0 || iBucket > static_cast<INT32>(kNumSrcBuckets))
    {
        DebugPrintf("iSrcBucketIndex out of bounds %d", iBucket);
        return eERR_OK;
    }
    // The bucket first takes what the output shows now (its own side's source).
    SrcSettings source;
    bool bRead = false;
    {
        FrameModelLock model; // the links write the mirror under it
        bRead = TranslateModuleSlotOutToSrc(eModule, eSlot, v[2], &source, GetFrameSettings(), !bPreview);
    }
    // A source that is itself a bucket is not copied into the bucket. Otherwise the copy is
    // renumbered as bucket iBucket before it is written.
    if (bRead && source.GetSrcType() != SrcType_Bucket)
    {
        source.Init(static_cast<UINT8>(iBucket), eSrcTag);
        pFrame->SetSourceBucket(source);
    }
    else if (bRead)
        DebugPrintf("Step A skipped");
    // The bucket is filled before the output is routed to it, so once routed the output still
    // shows the source it showed before.
    CtrlBusElement element;
    element.InitToBlack();
    element.SetSrcBucket(static_cast<UINT8>(iBucket));
    return static_cast<tag_eSysErrors>(
        pFrame->SetAUXSource(eModule, eSlot, v[2], element.sFrameInputInfo));
}

// v[0] is the bucket that changed, v[1] its type (XPTInput through Bucket), v[2] the input,
// v[3..5] the matte Y/Cb/Cr, v[6] the test pattern, v[7] the matte source and v[8] the bucket
// number, all in the order CopyAllDataToBusStateBase takes.
tag_eSysErrors AuxPanel::HandleSourceBucketAll(const int* v)
{
    BusTranslator* pTranslator = GetBusTranslator();
    if (!pTranslator || !InRangeAuxSourceBucket(v[0]) || v[1] < SrcType_XPTInput || v[1] > SrcType_Bucket)
        return eERR_OK;
    ModuleType eModule = Unknown_Module;
    SlotNumber eSlot{};
    UINT32 uiOutput = 0;
    // The bucket is mapped back to the output it feeds. Its number selects the side, e.g. bucket
    // 40 yields a preview target and bucket 3 a program one.
    TranslateSrcBucketToModuleSlotOutIndex(static_cast<UINT8>(v[0]), &eModule, &eSlot, &uiOutput);
    CtrlAuxOutElement target;
    target.InitUsingModuleSlotOutIndex(eModule, eSlot, static_cast<UINT16>(uiOutput),
                                       v[0] < kFirstPreviewBucket ? AUX_SRC_TYPE_FRAME : AUX_SRC_PVW_TYPE_FRAME);
    const SrcType eType = static_cast<SrcType>(v[1]);
    const XPTInput eInput = static_cast<XPTInput>(v[2]);
    const eTestPattern ePattern = static_cast<eTestPattern>(v[6]);
    const MatteColorSrc eMatte = static_cast<MatteColorSrc>(v[7]);
    const UINT8 uiBucket = static_cast<UINT8>(v[8]);
    tag_eSysErrors eRet = eERR_OK;
    // Each output key mapped to that same output and side copies the bucket into its input row.
    // Rows that already match are skipped so they are not relit. The result is that of the last
    // relight.
    for (int o = 0; o < kOutputs; ++o)
    {
        CtrlAuxOutElement element;
        if (pTranslator->GetAuxOutInfo(o, &element) != eERR_OK || !(element == target))
            continue;
        BusStateBase* pRow = GetInputRow(o);
        if (MatchWithCurrentBusData(pRow, eType, eInput, v[3], v[4], v[5], ePattern, eMatte, uiBucket))
            continue;
        CopyAllDataToBusStateBase(pRow, eType, eInput, static_cast<UINT16>(v[3]), static_cast<UINT16>(v[4]),
                                  static_cast<UINT16>(v[5]), ePattern, eMatte, uiBucket);
        eRet = UpdateInputBus(static_cast<short>(o));
    }
    return eRet;
}

tag_eSysErrors AuxPanel::HandleMapEvent(const int* v)
{
    // A field-4 value of 0 leaves map mode if the panel is in it; otherwise it does nothing.
    if (v[4] == 0)
        return m_eCurrentAuxInputBusMode == SHOW_MAP_MODE ? ChangeBusMapMode(SHOW_AUX_BUS_MODE) : eERR_OK;
    // The target must name an output of a card kind that has aux outputs.
    const int iSlot = v[0], iModule = v[1], iOutput = v[2], iType = v[3];
    if (iType < AUX_SRC_TYPE_NOT_ASSIGNED || iType > AUX_SRC_PVW_TYPE_FRAME || iSlot < 0 ||
        iSlot >= BusTranslator::kSlotEntries || iOutput < 0 || iOutput >= OutputsOf(static_cast<ModuleType>(iModule)))
        return eERR_OUT_OF_RANGE;
    // The target is stored before the mode change, so the map display built by ChangeBusMapMode
    // sees the new slot, module, output and type.
    m_eMapSlotNum = static_cast<SlotNumber>(iSlot);
    m_eMapModule = static_cast<ModuleType>(iModule);
    m_uiMapOutIndex = iOutput;
    m_eMapOutType = static_cast<eAuxBusOutputType>(iType);
    return ChangeBusMapMode(SHOW_MAP_MODE);
}

tag_eSysErrors AuxPanel::HandleTransitionButton(const int* v)
{
    // Only a press of a transition-class button is handled; releases and other classes are
    // ignored.
    if (v[4] != BUTTON_PRESSED || v[2] != ecmt_Trans)
        return eERR_OK;
    Frame* pFrame = GetFrame();
    AllTransVars* pAllTrans = GetAllTransVars();
    if (!pFrame || !pAllTrans)
        return eERR_OK;
    tag_eSysErrors eRet = eERR_OK;
    switch (v[3])
    {
    case eAllTrans:
    case eAllCut:
        // All-trans and all-cut act on each output checked in AllTransVars; only the last call's
        // result is returned.
        for (int o = 0; o < kOutputs; ++o)
            if (pAllTrans->GetAuxChecked(o))
                eRet = static_cast<tag_eSysErrors>(
                    pFrame->SetAuxATRN_CUT(o, v[3] == eAllTrans ? eAutoTrans : eCutTrans, nullptr));
        return eRet;
    case eAuxTrans:
    case eAuxCut:
    {
        // Aux-trans and aux-cut pass the selected mixer aux numbers as one string to the frame's
        // callable. An empty selection, or a callable that is not set, does nothing.
        const QString outputs = getSelectedMixerAuxNumbers();
        const auto& run = v[3] == eAuxTrans ? pFrame->ProcessAuxTrans : pFrame->ProcessAuxCut;
        if (outputs.isEmpty() || !run)
            return eERR_OK;
        return static_cast<tag_eSysErrors>(run(outputs.toStdString()));
    }
    default: return eERR_OK;
    }
}

// Handles an output key event. The input row of an unassigned output is simply relit; an assigned
// output first takes its bucket's current source into its row, if that differs.
tag_eSysErrors AuxPanel::HandleBusAuxOutput(int iOutput)
{
    if (InRangeAuxOutputButtonIdx(iOutput) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    BusTranslator* pTranslator = GetBusTranslator();
    FrameSettings* pSettings = GetFrameSettings();
    CtrlAuxOutElement element;
    if (pTranslator && pTranslator->GetAuxOutInfo(iOutput, &element) == eERR_OK)
    {
        BusStateBase* pRow = GetInputRow(iOutput);
        if (!element.IsAssigned())
            UpdateInputBus(static_cast<short>(iOutput));
        else if (SrcSettings* pBucket = pTranslator->GetSrcBucketSettingPointer(iOutput, pSettings, nullptr))
        {
            SrcSettings source;
            {
                FrameModelLock model; // the links write the mirror under it
                // The bucket is copied under the model lock, and the comparison and relight use
                // the copy outside it.
                source = *pBucket;
            }
            if (!MatchWithCurrentBusData(pRow, source.GetSrcType(), source.GetXPTInput(), source.GetMatteY(),
                                         source.GetMatteCb(), source.GetMatteCr(), source.GetTestPattern(),
                                         source.GetMatteSrc(), source.GetSrcBucket()))
            {
                CopyAllDataToBusStateBase(pRow, source.GetSrcType(), source.GetXPTInput(), source.GetMatteY(),
                                          source.GetMatteCb(), source.GetMatteCr(), source.GetTestPattern(),
                                          source.GetMatteSrc(), source.GetSrcBucket());
                UpdateInputBus(static_cast<short>(iOutput));
            }
        }
    }
    // The key's own state and the output row are always rebuilt, whatever happened above. The
    // return value is the output row refresh's result.
    SetupSingleOutputState(static_cast<UINT8>(iOutput));
    return RefreshOutputBus();
}

// v[0] is the module, v[1] the card and v[2] the output, which must fit the UINT16 it is cast to
// (0 to 0xFFFF).
tag_eSysErrors AuxPanel::HandleMixerType(const int* v)
{
    BusTranslator* pTranslator = GetBusTranslator();
    const int iSlot = SlotOf(v[0], v[1]);
    if (!pTranslator || iSlot < 0 || v[2] < 0 || v[2] > 0xFFFF)
        return eERR_OK;
    bool bAny = false;
    // Each output key mapped to that module, slot and output gets its colour scheme rebuilt. The
    // output row is resent only if at least one key matched.
    for (int o = 0; o < kOutputs; ++o)
    {
        CtrlAuxOutElement element;
        if (pTranslator->GetAuxOutInfo(o, &element) == eERR_OK &&
            element.MatchUsingModuleSlotOutIndex(static_cast<ModuleType>(v[0]), static_cast<SlotNumber>(iSlot),
                                                 static_cast<UINT16>(v[2])))
        {
            SetupSingleOutputState(static_cast<UINT8>(o));
            bAny = true;
        }
    }
    return bAny ? RefreshOutputBus() : eERR_OK;
}

// In this event v[0] is the card and v[1] the module, the reverse of AUX_OUT_MIXER_TYPE; v[2] is
// the output and v[3] the button.
tag_eSysErrors AuxPanel::HandleLastButton(const int* v, bool bPreview)
{
    BusTranslator* pTranslator = GetBusTranslator();
    const int iButton = v[3];
    if (!pTranslator || iButton == BUTTON_UNKNOWN)
        return eERR_OK;
    const int iSlot = SlotOf(v[1], v[0]);
    if (iSlot < 0 || v[2] < 0 || v[2] >= OutputsOf(static_cast<ModuleType>(v[1])) ||
        InRangeAuxInputButtonIdx(iButton) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    CtrlAuxOutElement target;
    // The target starts unassigned; if the module, slot and output do not make it assigned, the
    // event changes nothing.
    target.InitToUnassigned(true);
    target.InitUsingModuleSlotOutIndex(static_cast<ModuleType>(v[1]), static_cast<SlotNumber>(iSlot),
                                       static_cast<UINT16>(v[2]), bPreview ? AUX_SRC_PVW_TYPE_FRAME : AUX_SRC_TYPE_FRAME);
    if (!target.IsAssigned())
        return eERR_OK;
    const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(iButton);
    tag_eSysErrors eRet = eERR_OK;
    // Each output key mapped to the target whose row NeedToUpdateLastButton accepts takes the
    // button as its last source and is relit.
    for (int o = 0; o < kOutputs; ++o)
    {
        CtrlAuxOutElement element;
        BusStateBase* pRow = GetInputRow(o);
        if (pTranslator->GetAuxOutInfo(o, &element) != eERR_OK || !(element == target) ||
            !NeedToUpdateLastButton(pTranslator, eButton, pRow, true))
            continue;
        pRow->SetLastButtonSrc(eButton);
        eRet = UpdateInputBus(static_cast<short>(o));
    }
    return eRet;
}

tag_eSysErrors AuxPanel::HandleBusInputEvent(INT32 iButton)
{
    StateLock state(m_StateMutex);
    BusTranslator* pTranslator = GetBusTranslator();
    if (!pTranslator)
        return eERR_OK;
    if (InRangeAuxInputButtonIdx(iButton) != eERR_OK)
        return eERR_OUT_OF_RANGE;
    const eButtonNumIdxType eButton = static_cast<eButtonNumIdxType>(iButton);
    CtrlBusElement source;
    // Reads the source the pressed button maps to, with the same final argument UpdateInputBus
    // passes when it compares rows with buttons.
    tag_eSysErrors eRet = static_cast<tag_eSysErrors>(pTranslator->GetInputInfo(iButton, &source, true));
    if (eRet != eERR_OK)
    {
        ErrorPrintf("AuxPanel::HandleBusInputEvent(), GetInputInfo %d", eRet);
        return eRet;
    }
    const int iCurrent = GetFirstValidSelectedAuxDestIndex();
    // Each valid output reacts in one of three ways: rows whose last button is this one follow it,
    // rows already showing its source relight, and the rest turn the button off.
    for (int o = 0; o < kOutputs; ++o)
    {
        if (!OutputValid(o))
            continue;
        BusStateBase* pRow = GetInputRow(o);
        if (pRow->GetLastButtonSrc() == eButton)
        {
            // The output follows the button to its new source.
            CtrlBusElement element = source;
            // An unassigned button counts as black.
            if (!element.IsAssigned())
                element.InitToBlack();
            if (element != pRow->GetSrcInfo())
            {
                // Only a frame input can be routed; any other input type leaves the row as it is.
                if (element.eInputType != BT_FRAME_INPUT)
                    continue;
                eRet = SendRouteToFrame(static_cast<eButtonNumIdxType>(o), element.sFrameInputInfo, BUTTON_UNKNOWN,
                                        true, true, nullptr);
                if (eRet < 0)
                    ErrorPrintf("AUX:SendRouteToFrame %d", eRet);
                continue;
            }
            // Same source: the row is relit only when the button shows dim or off, so an already
            // lit button is not resent.
            eLEDValue eValue = BUTTON_OFF;
            pRow->GetBtnLogicValue(eButton, &eValue);
            if (eValue == BUTTON_DIM || eValue == BUTTON_OFF)
                eRet = UpdateInputBus(static_cast<short>(o));
            continue;
        }
        if (source == pRow->GetSrcInfo())
        {
            eRet = UpdateInputBus(static_cast<short>(o));
            if (eRet < 0)
                ErrorPrintf("AUX:UpdateInputBus %d", eRet);
        }
        else
        {
            // Only the row the input keys show reaches the panel.
            eRet = SetInputButtonToOffState(AUX_IN_BTN, pRow, eButton, o == iCurrent);
            if (eRet < 0)
                ErrorPrintf("AUX:SetInputButtonToOffState %d, Button %d", eRet, iButton);
        }
    }
    return eRet;
}

void AuxPanel::HandlePresetRecall(FrameSettings* pMemSettings, CtrlMemSettings* pCtrlMemSettings)
{
    // The recall holds its changes until its own lock is let go too, so that no
    // observer runs under it (a backup restored as the link connects holds no
    // other lock that would).
    EventHoldingLock<GenericMUTEX> internal(m_InternalMutex);
    StateLock state(m_StateMutex);
    if (!pMemSettings || !pCtrlMemSettings)
        return;
    // For each assigned aux output in the memory's aux map, this resolves the last input button,
    // writes that button's source into the output's bucket in the recalled settings, points the
    // output at the bucket, and applies the stored transition rate.
    bool bOwnInputMap = false;
    bool bOwnAuxMap = false;
    BusTranslator* pInputMap = pCtrlMemSettings->GetUsedInputMapBusTranslator(&bOwnInputMap);
    BusTranslator* pAuxMap = pCtrlMemSettings->GetUsedAuxOutMapBusTranslator(&bOwnAuxMap);
    CtrlAUXMemSettings* pAux = pCtrlMemSettings->GetAUXSettings();
    if (!pInputMap || !pAuxMap || !pAux)
        return;
    FrameSettings* pLive = GetFrameSettings();
    Frame* pFrame = GetFrame();
    for (int o = 0; o < kOutputs; ++o)
    {
        if (!pAuxMap->IsAuxOutputAssigned(o))
            continue;
        BusStateBase* pRow = GetInputRow(o);
        eButtonNumIdxType eLast = BUTTON_UNKNOWN;
        // The last button comes from the memory when it stores a source for this output. If not,
        // and the memory uses its own input map, the row's present last button is used; otherwise
        // none is chosen.
        if (pCtrlMemSettings->AnythingSetAUX(AUX_MEM_SRC_SETTING, o))
        {
            eLast = pAux->GetSrcLastButton(o);
            pRow->SetLastButtonSrc(eLast);
        }
        else if (bOwnInputMap)
            eLast = pRow->GetLastButtonSrc();
        // Only a last button in the input-key range brings a source; otherwise only the rate below
        // is applied.
        if (InRangeAuxInputButtonIdx(eLast) == eERR_OK)
        {
            CtrlBusElement element;
            pInputMap->GetInputInfo(eLast, &element, true);
            if (!element.IsAssigned())
                element.InitToBlack();
            if (element.eInputType == BT_FRAME_INPUT)
            {
                int iBucket = -1;
                // The output's bucket and source live in the recalled settings (pMemSettings), not
                // in the live frame settings.
                SrcSettings* pBucket = pAuxMap->GetSrcBucketSettingPointer(o, pMemSettings, &iBucket);
                DebugPrintf("AuxPanel::HandlePresetRecall: For AUX %d, bucket %d", o, iBucket);
                if (pBucket && iBucket >= 0)
                {
                    CopyTranslatorFrame(element, pBucket);
                    SrcSettings* pSource = pAuxMap->GetSrcSettingPointer(o, pMemSettings);
                    if (pSource)
                    {
                        pSource->SetSrcType(SrcType_Bucket);
                        pSource->SetSrcBucket(static_cast<UINT8>(iBucket));
                    }
                    // A universal output in a widescreen wall: the wall's other
                    // screens take the same source.
                    CtrlAuxOutElement output;
                    pAuxMap->GetAuxOutInfo(o, &output);
                    const eUOScreen eScreen =
                        output.IsAssigned() && output.eModuleType == Universal_Output_Module
                            ? TranslateUOCardChannelToWideScreenChannelEnum(output.eSlotNum, output.uiIndex)
                            : eUOScreen_None;
                    // The wall layout is read from the live settings, but the other screens'
                    // buckets written are those in the recalled settings.
                    if (eScreen != eUOScreen_None && pLive)
                    {
                        for (size_t w = 0; w < pLive->m_WidescreenSettings.size(); ++w)
                        {
                            bool bUsed = false;
                            // The wall's screen flags are copied under the model lock so the
                            // translations below run without it.
                            std::array<bool, eUOScreen_None> screens{};
                            {
                                FrameModelLock model; // the links write the mirror under it
                                WidescreenSettings& wall = pLive->m_WidescreenSettings[w];
                                bUsed = wall.GetType() != eWidescreenType_None && wall.GetScreenAssigned(eScreen);
                                for (int s = 0; s < eUOScreen_None; ++s)
                                    screens[static_cast<size_t>(s)] = wall.GetScreenAssigned(static_cast<UINT8>(s));
                            }
                            if (!bUsed)
                                continue;
                            for (int s = 0; s < eUOScreen_None; ++s)
                            {
                                SlotNumber eSlot{};
                                int iChannel = 0;
                                // Skipped are the output's own screen, unassigned screens and
                                // screens with no card channel; Bucket() further drops any
                                // translation outside the bucket range.
                                if (s == eScreen || !screens[static_cast<size_t>(s)] ||
                                    TranslateWideScreenChannelEnumToUOCardChannel(static_cast<eUOScreen>(s), &eSlot,
                                                                                  &iChannel) != eERR_OK)
                                    continue;
                                if (SrcSettings* pOther = Bucket(
                                        pMemSettings, TranslateModuleSlotOutIndexToSrcBucket(
                                                          Universal_Output_Module, eSlot,
                                                          static_cast<UINT32>(iChannel), output.IsPVW())))
                                    CopyTranslatorFrame(element, pOther);
                            }
                        }
                        // The group is named by the output's own channel: the
                        // operation sends to every screen of the group but the
                        // one it is given.
                        if (pFrame && pFrame->AddWSAuxScreensToSRCBCKT && pSource)
                        {
                            sFrameInputStruct source{};
                            CopyTranslatorFrame(*pSource, &source);
                            pFrame->AddWSAuxScreensToSRCBCKT(output.eSlotNum, output.uiIndex, output.IsPVW(), source,
                                                             true, false, nullptr);
                        }
                    }
                }
            }
        }
        // The stored rate is applied whenever the memory holds one, even when no source was
        // recalled.
        if (pCtrlMemSettings->AnythingSetAUX(AUX_MEM_RATE_SETTING, o))
            if (AuxMixerSettings* pMixer = pAuxMap->GetAuxMixerSettingPointer(o, pMemSettings))
                pMixer->SetTransTime(pAux->GetRate(o));
    }
}
