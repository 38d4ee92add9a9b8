/*
 * Folds the frame's reports into the panel's bus rows, decides preview and key preset state when
 * arm changes, recalls stored memories into rows and frame settings, sends row selections to the
 * frame, and dumps lamp colours. Reports arrive as int arrays whose field positions each helper
 * fixes, and a report changes a row only when it differs from what the row holds. Every read of
 * the frame settings mirror happens under a FrameModelLock. Sends to the frame use the values read
 * before them and do not hold that lock while sending.
 */
#include "ctrlpanel/BankHelpers.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "card/FrameModelSeam.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/TranslateSlots.h"
#include "dve/DVEChannel.h"
#include "frameobj/DVECard.h"
#include "frameobj/DVEChannel.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "frameobj/KeyFrame.h"
#include "frameobj/NICard.h"
#include "frameobj/UICard.h"
#include "memories/BusTranslator.h"
#include "mixer/BG.h"
#include "mixer/ME.h"

// Skips leading spaces and then the first word, and reads the remaining fields; the first of them
// is the flag. A null string reads as empty, so it returns false and leaves *piConnected
// untouched.
bool ReadConnectedFlag(const char* sz, int* piConnected)
{
    const char* p = sz ? sz : "";
    while (*p == ' ')
        ++p;
    p += std::strcspn(p, " ");
    int flag[kMaxEventFields] = {};
    if (ReadEventFields(p, flag) < 1)
        return false;
    *piConnected = flag[0];
    return true;
}

// Field layout: v[4] type, v[5] crosspoint, v[6..8] Y/Cb/Cr, v[9] test pattern, v[10] matte
// source, v[12] bucket. Returns false when the row already holds the report; otherwise it copies
// every field and returns true.
bool TakeSourceReport(const int* v, BusStateBaseVirtual* pBus)
{
    const SrcType eType = static_cast<SrcType>(v[4]);
    const XPTInput eXPT = static_cast<XPTInput>(v[5]);
    const eTestPattern ePattern = static_cast<eTestPattern>(v[9]);
    const MatteColorSrc eMatte = static_cast<MatteColorSrc>(v[10]);
    const UINT8 uiBucket = static_cast<UINT8>(v[12]);
    if (MatchWithCurrentBusData(pBus, eType, eXPT, v[6], v[7], v[8], ePattern, eMatte, uiBucket))
        return false;
    CopyAllDataToBusStateBase(pBus, eType, eXPT, static_cast<UINT16>(v[6]), static_cast<UINT16>(v[7]),
                              static_cast<UINT16>(v[8]), ePattern, eMatte, uiBucket);
    return true;
}

// Makes the row a matte with matte source -1 and the fixed Y, Cb and Cr values given below. It
// sends nothing to the frame.
void ShowLocalBlack(BusStateBaseVirtual* pBus)
{
    pBus->SetSrcType(SrcType_Matte);
    pBus->SetMatteSrc(static_cast<MatteColorSrc>(-1));
    UpdateBusSourceMatte(SOURCE_MATTE_Y, pBus, 4096);
    UpdateBusSourceMatte(SOURCE_MATTE_CB, pBus, 32769);
    UpdateBusSourceMatte(SOURCE_MATTE_CR, pBus, 32769);
}

namespace
{
// A source's seven numbers (type, crosspoint, Y, Cb, Cr, test pattern, matte
// source) and its bucket.
bool RawMatches(BusStateBaseVirtual* pBus, const int* s, int iBucket)
{
    // Uses the raw comparison, where TakeSourceReport uses MatchWithCurrentBusData.
    return MatchWithCurrentRawBusData(pBus, static_cast<SrcType>(s[0]), static_cast<XPTInput>(s[1]), s[2], s[3], s[4],
                                      static_cast<eTestPattern>(s[5]), static_cast<MatteColorSrc>(s[6]),
                                      static_cast<UINT8>(iBucket));
}
// Takes the same layout as RawMatches and writes every field in one call.
void CopySource(BusStateBaseVirtual* pBus, const int* s, int iBucket)
{
    CopyAllDataToBusStateBase(pBus, static_cast<SrcType>(s[0]), static_cast<XPTInput>(s[1]),
                              static_cast<UINT16>(s[2]), static_cast<UINT16>(s[3]), static_cast<UINT16>(s[4]),
                              static_cast<eTestPattern>(s[5]), static_cast<MatteColorSrc>(s[6]),
                              static_cast<UINT8>(iBucket));
}
} // namespace

// The alpha source is at v[3..9] with bucket v[17], and the fill source is at v[10..16] with
// bucket v[18]. *pbAlphaChanged is set before the early return, so callers always get it. If
// either side differs, both rows are rewritten.
bool TakeKeySourceReport(const int* v, BusStateBaseVirtual* pAlpha, BusStateBaseVirtual* pFill, bool* pbAlphaChanged)
{
    const bool bAlphaMatch = RawMatches(pAlpha, &v[3], v[17]);
    const bool bFillMatch = RawMatches(pFill, &v[10], v[18]);
    *pbAlphaChanged = !bAlphaMatch;
    if (bAlphaMatch && bFillMatch)
        return false;
    CopySource(pAlpha, &v[3], v[17]);
    CopySource(pFill, &v[10], v[18]);
    return true;
}

// With a fill, v[3] is the fill type and v[4..6] is Y/Cb/Cr; without one, Y/Cb/Cr is at v[3..5]. A
// fill type outside Self..Matte still counts as a change, so the function returns true, but
// *peFill keeps its old value.
bool TakeKeyMatteReport(const int* v, bool bWithFill, KeyFillType* peFill, UINT16* puiY, UINT16* puiCb,
                        UINT16* puiCr)
{
    const int* m = &v[bWithFill ? 4 : 3];
    const bool bFillChanged = bWithFill && v[3] != *peFill;
    if (!bFillChanged && m[0] == *puiY && m[1] == *puiCb && m[2] == *puiCr)
        return false;
    if (bWithFill && v[3] >= KeyFillType_Self && v[3] <= KeyFillType_Matte)
        *peFill = static_cast<KeyFillType>(v[3]);
    *puiY = static_cast<UINT16>(m[0]);
    *puiCb = static_cast<UINT16>(m[1]);
    *puiCr = static_cast<UINT16>(m[2]);
    return true;
}

// Only the preview row is touched. For a crosspoint or test pattern the value is in v[2]; for a
// matte, v[2..4] is Y/Cb/Cr and v[5] is the matte source. Any other event is ignored.
void TakeBackgroundReport(eFrameListenerEvent eEvent, const int* v, BusStateBaseVirtual* pPreview)
{
    switch (eEvent)
    {
    case MIXER_BG_SRC_XPT:
        pPreview->SetSrcType(SrcType_XPTInput);
        pPreview->SetSrcXPTInput(static_cast<XPTInput>(v[2]));
        break;
    case MIXER_BG_SRC_TP:
        pPreview->SetSrcType(SrcType_TestPattern);
        pPreview->SetSrcTestPattern(static_cast<eTestPattern>(v[2]));
        break;
    case MIXER_BG_SRC_MATTE_YCBCR:
        pPreview->SetSrcType(SrcType_Matte);
        pPreview->SetMatteSrc(static_cast<MatteColorSrc>(v[5]));
        pPreview->SetSrcMatteY(static_cast<UINT16>(v[2]));
        pPreview->SetSrcMatteCb(static_cast<UINT16>(v[3]));
        pPreview->SetSrcMatteCr(static_cast<UINT16>(v[4]));
        break;
    default: break;
    }
}

// When disarmed, the preview takes the programme row's raw source. When armed, it takes what the
// translator maps for the preview's first on or red button. An error from that button lookup is
// returned before the translator is checked for null.
tag_eSysErrors PreviewOnArmChange(bool bArmed, BusStateBaseVirtual* pPreview, BusStateBaseVirtual* pProgramme,
                                  BusTranslator* pTranslator, CtrlBusElement* pSource)
{
    if (!bArmed)
    {
        *pSource = pProgramme->GetRawSrcInfo();
        return eERR_OK;
    }
    eButtonNumIdxType eButton = BUTTON_UNKNOWN;
    eLEDValue eLit = BUTTON_OFF;
    const tag_eSysErrors eRet = pPreview->GetFirstOnOrRedLogicButton(&eButton, &eLit);
    if (eRet != eERR_OK)
        return eRet;
    if (!pTranslator)
        return eERR_POINTER_INVALID;
    return static_cast<tag_eSysErrors>(pTranslator->GetInputInfo(eButton, pSource, true));
}

// Armed, with the key on both PGM and PVW or on neither: mode = !bOnPGM (on both gives false).
// Disarmed, with them differing or bDisarmAlways set: mode = bOnPGM. Returns false, with *pbMode
// untouched, when neither case holds.
bool KeyPSTModeOnArm(bool bArmed, bool bOnPGM, bool bOnPVW, bool bDisarmAlways, bool* pbMode)
{
    if (bArmed && bOnPGM == bOnPVW)
        *pbMode = !bOnPGM;
    else if (!bArmed && (bOnPGM != bOnPVW || bDisarmAlways))
        *pbMode = bOnPGM;
    else
        return false;
    return true;
}

// The mirror's PGM and PST modes replace the caller's values. The caller's values are kept only
// when there are no frame settings or no settings for this key.
bool KeyPSTModeOnArmNow(BankEnum eBank, int iKey, bool bArmed, bool bDisarmAlways, bool bOnPGM, bool bOnPVW,
                        bool* pbMode)
{
    if (FrameSettings* pFS = GetFrameSettings())
    {
        FrameModelLock model; // the links write the mirror under it
        if (KeySettings* pKey = GetKeySettingPointer(eBank, static_cast<INT8>(iKey), pFS))
        {
            bOnPGM = pKey->GetPGMMode() != 0;
            bOnPVW = pKey->GetPSTMode() != 0;
        }
    }
    return KeyPSTModeOnArm(bArmed, bOnPGM, bOnPVW, bDisarmAlways, pbMode);
}

// Any arm mode other than Mode_Off counts as ON. eOwn is returned when the mirror has no
// background settings for the bank.
eMode BGArmNow(BankEnum eBank, eMode eOwn)
{
    FrameModelLock model; // the links write the mirror under it
    const BGSettings* pBG = GetBGSettingPointer(eBank, GetFrameSettings());
    if (!pBG)
        return eOwn;
    return pBG->GetArmMode() != Mode_Off ? ON : OFF;
}

// The fill type read alongside is discarded. eOwn is returned when the key cannot be read.
eKeyerType KeyTypeNow(BankEnum eBank, int iKey, eKeyerType eOwn)
{
    KeyFillType eFill = KeyFillType_Split;
    eKeyerType eType = eOwn;
    return ReadKeyTypes(eBank, iKey, &eFill, &eType) ? eType : eOwn;
}

eSysErrors KeyRowRequests::Ask(Frame& frame, ePanelType ePanel, int iInstance, int iKey, bool bFill)
{
    // Hands bFill and the frame request to m_onTheirWay.Send and returns what Send returns.
    return m_onTheirWay.Send(bFill, [&] { return frame.SetBusShowAlphaFillMode(ePanel, iInstance, iKey, bFill); });
}

bool KeyRowRequests::Reported(bool bFill) const
{
    // When m_onTheirWay.Last() has no value, the caller's bFill is returned.
    return m_onTheirWay.Last().value_or(bFill);
}

// *peRet holds the lookup's result. The function returns true only when the lookup succeeded and
// the lit value differs from eNew, that is, when the button needs new colour.
bool LitButtonToRecolour(BusStateBaseVirtual* pBus, eLEDValue eNew, eButtonNumIdxType* peButton,
                         tag_eSysErrors* peRet)
{
    eLEDValue eValue = BUTTON_OFF;
    *peRet = pBus->GetFirstOnOrRedLogicButton(peButton, &eValue);
    return *peRet == eERR_OK && eValue != eNew;
}

// The first page sends each logical button as its own hardware index. The second page maps each
// button through FilterLogicalToHwBtn and skips those that do not map. Example: start 1, offset 10
// gives buttons 1..10, then 11..20.
void ForEachShownPageButton(BusStateBaseVirtual* pBus, bool bFirstPage, const std::function<void(int, int)>& send)
{
    const int iStart = pBus->GetShiftStartBusButton();
    const int iOffset = pBus->GetShiftOffset();
    if (bFirstPage)
    {
        for (int b = iStart; b <= iOffset; ++b)
            send(b, b);
        return;
    }
    for (int b = iStart + iOffset; b <= 2 * iOffset; ++b)
    {
        eButtonNumIdxType eHW = BUTTON_UNKNOWN;
        if (pBus->FilterLogicalToHwBtn(static_cast<eButtonNumIdxType>(b), &eHW) == eERR_OK)
            send(b, eHW);
    }
}

eButtonNumIdxType RecallRowButton(bool bStored, eButtonNumIdxType eStored, bool bMapUpdated,
                                  BusStateBaseVirtual* pRow)
{
    // A stored button that is out of range yields BUTTON_UNKNOWN and leaves the row's last button
    // unchanged.
    if (bStored)
    {
        if (pRow->InRangeBusButtonNumberIdx(eStored) != eERR_OK)
            return BUTTON_UNKNOWN;
        pRow->SetLastButtonSrc(eStored);
        return eStored;
    }
    // Without a stored button, the row's last button is kept only when the map was updated.
    return bMapUpdated ? pRow->GetLastButtonSrc() : BUTTON_UNKNOWN;
}

CtrlBusElement RecalledElement(BusTranslator* pMap, eButtonNumIdxType eButton, bool bLinearFill)
{
    CtrlBusElement e;
    // Return codes of the lookups are ignored. An element left unassigned afterwards becomes
    // black.
    if (bLinearFill)
        pMap->GetLinearKeyFillInputInfo(eButton, &e, true);
    else
        pMap->GetInputInfo(eButton, &e, true);
    if (!e.IsAssigned())
        e.InitToBlack();
    return e;
}

bool RecallBackground(BGSettings& bg, bool bArmed, const CtrlBusElement* pProgramme, const CtrlBusElement* pPreview,
                      BusStateBaseVirtual* pPreviewRow)
{
    // The programme source is copied only when it is a frame input. When disarmed it goes into
    // both PGM and PST settings.
    if (pProgramme && pProgramme->eInputType == BT_FRAME_INPUT)
    {
        CopyTranslatorFrame(*pProgramme, &bg.m_PGMSrcSettings);
        if (!bArmed)
            CopyTranslatorFrame(*pProgramme, &bg.m_PSTSrcSettings);
    }
    if (!pPreview)
        return false;
    // Returns true only in this case: disarmed with a preview element, which is set straight on
    // the preview row. When armed, a frame-input preview goes into the PST settings instead and
    // false is returned.
    if (!bArmed)
    {
        pPreviewRow->SetSrcInfo(*pPreview);
        return true;
    }
    if (pPreview->eInputType == BT_FRAME_INPUT)
        CopyTranslatorFrame(*pPreview, &bg.m_PSTSrcSettings);
    return false;
}

eButtonNumIdxType RecallKeyFill(const KeyFillRecall& r, UINT16* puiY, UINT16* puiCb, UINT16* puiCr,
                                const std::function<CtrlBusElement(eButtonNumIdxType, bool)>& element,
                                CtrlBusElement* pElement)
{
    // With a stored fill, type, fill and button come from the stored key; otherwise they come from
    // the current values and the fill row's last button.
    const eKeyerType eType = r.bStoresFill ? KeyerTypeOf(r.key) : r.eCurrentType;
    KeyFillType eFill = r.bStoresFill ? r.key.GetFillType() : r.eCurrentFill;
    eButtonNumIdxType eButton = r.bStoresFill ? r.eStoredButton : r.pFillRow->GetLastButtonSrc();
    // A linear key always uses Split. A PST fill takes the preview row's last button.
    if (eType == eKT_Linear)
        eFill = KeyFillType_Split;
    else if (eFill == KeyFillType_PST)
        eButton = r.pPreviewRow->GetLastButtonSrc();
    // The matte colour is taken from the key only for a stored, non-linear matte fill; otherwise
    // the caller's Y/Cb/Cr stay.
    if (r.bStoresFill && eType != eKT_Linear && eFill == KeyFillType_Matte)
    {
        *puiY = r.key.GetMatteY();
        *puiCb = r.key.GetMatteCb();
        *puiCr = r.key.GetMatteCr();
    }
    // Returns here with *pElement untouched, though the matte outputs may already have been
    // written.
    if (eButton == BUTTON_UNKNOWN || r.pFillRow->InRangeBusButtonNumberIdx(eButton) != eERR_OK)
        return BUTTON_UNKNOWN;
    r.pFillRow->SetLastButtonSrc(eButton);
    *pElement = element(eButton, eType == eKT_Linear);
    if (eFill == KeyFillType_Matte)
        pElement->SetMatte(static_cast<MatteColorSrc>(-1), *puiY, *puiCb, *puiCr);
    return eButton;
}

void KeepOutputsOutOfRecall(MESettings& me)
{
    // Unsets the test pattern and raster box settings of the PGM, PST and CLN outputs in me.
    for (OutputSettings* pOut : {&me.GetPGMOutputSettings(), &me.GetPSTOutputSettings(), &me.GetCLNOutputSettings()})
    {
        pOut->GetTestPatternSettings().UnSetAll();
        pOut->m_RasterBoxSettings.UnSetAll();
    }
}

bool IsCrosspoint(const CtrlBusElement& e, XPTInput eXPT)
{
    // True only for a frame input whose source is that crosspoint.
    return e.eInputType == BT_FRAME_INPUT && e.sFrameInputInfo.eSrcType == SrcType_XPTInput &&
           e.sFrameInputInfo.eInputNum == eXPT;
}

namespace
{
// What IsKeyAssignedToDVE reports for one side of a key. The defaults read as not assigned.
struct DVEFeed
{
    bool bAssigned = false;
    INT8 iDVE = 0;
    INT8 iChannel = 0;
    Mode eMode = Mode_Off;
};

// Reads the key and the DVE channels of the mirror (pFS) under the model lock.
DVEFeed FeedOf(BankEnum eBank, int iKey, INT8 iCutOrFill, FrameSettings* pFS)
{
    DVEFeed f;
    FrameModelLock model; // the links write the mirror under it
    IsKeyAssignedToDVE(eBank, static_cast<INT8>(iKey), iCutOrFill, pFS, &f.bAssigned, &f.iDVE, &f.iChannel, &f.eMode,
                       false);
    return f;
}

bool OutputOf(const DVEFeed& f, XPTInput* peXPT)
{
    int iXPT = 0;
    bool bDSK = false;
    // The slot is the DVE index plus the DVE slot offset, and the channel is 1-based. Example: DVE
    // 1, channel 0 gives slot offset+1, channel 1. On failure *peXPT is untouched, and the DSK
    // flag is discarded.
    if (TranslateSlotToXPTInput(static_cast<SlotNumber>(f.iDVE + GetDVESlotOffset()), f.iChannel + 1,
                                Internal_DVE_Module, &iXPT, &bDSK) != eERR_OK)
        return false;
    *peXPT = static_cast<XPTInput>(iXPT);
    return true;
}
} // namespace

// Yields the crosspoint carrying the DVE output for this key side. When bModeOn is set, the DVE
// must also be on.
bool KeySideDVEOutput(BankEnum eBank, int iKey, INT8 iCutOrFill, bool bModeOn, XPTInput* peXPT)
{
    const DVEFeed f = FeedOf(eBank, iKey, iCutOrFill, GetFrameSettings());
    if (!f.bAssigned || (bModeOn && f.eMode != Mode_On))
        return false;
    return OutputOf(f, peXPT);
}

bool KeySideArmedThroughDVE(BankEnum eBank, int iKey, INT8 iCutOrFill)
{
    FrameSettings* pFS = GetFrameSettings();
    // Only keys 0 and 1 are checked; any other key gives false.
    if (!pFS || iKey < 0 || iKey > 1)
        return false;
    FrameModelLock model; // the links write the mirror under it
    const DVEFeed f = FeedOf(eBank, iKey, iCutOrFill, pFS);
    if (!f.bAssigned || f.eMode != Mode_On)
        return false;
    DVEChannelSettings* pChannel =
        GetDVEChnlSettingPointer(static_cast<UINT8>(f.iDVE), static_cast<UINT8>(f.iChannel), pFS);
    // True only when the DVE is on for this key side and its channel's effect is armed.
    return pChannel && pChannel->m_DVEEffectSettings.GetArmMode() == Mode_On;
}

eKeyerType KeyerTypeOf(KeySettings& key)
{
    // Chroma key mode wins. Otherwise the key type is cast straight to eKeyerType, so the two
    // enums must keep the same values.
    return key.GetChromaKeyMode() == Mode_On ? eKT_Chroma : static_cast<eKeyerType>(key.GetType());
}

// Outputs are untouched when it returns false.
bool ReadKeyTypes(BankEnum eBank, int iKey, KeyFillType* peFill, eKeyerType* peType)
{
    FrameSettings* pFS = GetFrameSettings();
    if (!pFS)
        return false;
    FrameModelLock model; // the links write the mirror under it
    KeySettings* pKey = GetKeySettingPointer(eBank, static_cast<INT8>(iKey), pFS);
    if (!pKey)
        return false;
    *peFill = pKey->GetFillType();
    *peType = KeyerTypeOf(*pKey);
    return true;
}

tag_eSysErrors SendKeySourceToFrame(BankEnum eBank, ePanelType ePanel, int iInstance, UINT8 uiKey, bool bFill,
                                    sFrameInputStruct source, bool bSendLast, eButtonNumIdxType eLast)
{
    Frame* pFrame = GetFrame();
    if (!pFrame || !GetFrameServices().GetFrameComm())
        return eERR_POINTER_INVALID;
    FrameSettings* pFS = GetFrameSettings();
    DVEFeed f;
    // The alpha side always substitutes. Because of that, pKey, which may be null for alpha, is
    // never read on that side.
    bool bSubstitute = !bFill;
    {
        // What the sends below need of the mirror, read before any is sent.
        FrameModelLock model; // the links write the mirror under it
        KeySettings* pKey = GetKeySettingPointer(eBank, static_cast<INT8>(uiKey), pFS);
        // A fill with no key settings sends nothing and reports success.
        if (bFill && !pKey)
            return eERR_OK;
        f = FeedOf(eBank, uiKey, bFill ? 1 : 0, pFS);
        // The fill substitutes when the key is neither luma nor chroma, or when its fill is not
        // Self.
        bSubstitute = bSubstitute ||
                      (pKey->GetType() != KeyType_Luma && pKey->GetChromaKeyMode() != Mode_On) ||
                      pKey->GetFillType() != KeyFillType_Self;
    }
    tag_eSysErrors eRet = eERR_OK;
    // A side routed through an active DVE sends the source to the DVE channel. When substituting,
    // the key then gets the DVE output crosspoint instead of the source. If that crosspoint cannot
    // be found, the DVE send's result is returned and the key is not sent.
    if (f.bAssigned && f.eMode == Mode_On)
    {
        eRet = pFrame->SetDVESource(f.iDVE, f.iChannel, source, -1);
        if (bSubstitute)
        {
            XPTInput eXPT = XPTInput_TEST_IN;
            if (!OutputOf(f, &eXPT))
                return eRet;
            source.eSrcType = SrcType_XPTInput;
            source.eInputNum = eXPT;
        }
    }
    // The last button is sent only when asked for, only when known, and only after the source send
    // succeeded.
    const bool bLast = bSendLast && eLast != BUTTON_UNKNOWN;
    if (!bFill)
    {
        eRet = pFrame->SetKeyAlphaSource(ePanel, iInstance, uiKey, source);
        if (eRet == eERR_OK && bLast)
            pFrame->SetKeyAlphaLastBtn(ePanel, iInstance, uiKey, eLast, nullptr);
        return eRet;
    }
    eRet = pFrame->SetKeyFillSource(ePanel, iInstance, uiKey, source);
    if (eRet == eERR_OK && bLast)
        pFrame->SetKeyFillLastBtn(ePanel, iInstance, uiKey, eLast, nullptr);
    return eRet;
}

tag_eSysErrors SendBusSourceToFrame(ePanelType ePanel, int iInstance, bool bProgram, sFrameInputStruct source,
                                    bool bSendToFrame, eButtonNumIdxType eLast)
{
    Frame* pFrame = GetFrame();
    if (!pFrame || !GetFrameServices().GetFrameComm())
        return eERR_POINTER_INVALID;
    // bSendToFrame gates the last button on both rows and is also passed to SetPreviewSource. The
    // programme source is always sent.
    const bool bLast = bSendToFrame && eLast != BUTTON_UNKNOWN;
    if (bProgram)
    {
        const tag_eSysErrors eRet = pFrame->SetProgramSource(ePanel, iInstance, source);
        if (eRet == eERR_OK && bLast)
            pFrame->SetPGMLastBtn(ePanel, iInstance, eLast, nullptr);
        return eRet;
    }
    const tag_eSysErrors eRet = pFrame->SetPreviewSource(ePanel, iInstance, source, bSendToFrame);
    if (eRet == eERR_OK && bLast)
        pFrame->SetPVWLastBtn(ePanel, iInstance, eLast, nullptr);
    return eRet;
}

tag_eSysErrors SendKeyLinearSourceToFrame(ePanelType ePanel, int iInstance, UINT8 uiKey, sFrameInputStruct alpha,
                                          sFrameInputStruct fill, eButtonNumIdxType eLast)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    // Both sides are sent in one request. On success, the same last button is recorded for alpha
    // and fill.
    const tag_eSysErrors eRet = pFrame->SetKeyAlphaAndFillSource(ePanel, iInstance, uiKey, alpha, fill);
    if (eRet == eERR_OK && eLast != BUTTON_UNKNOWN)
    {
        pFrame->SetKeyAlphaLastBtn(ePanel, iInstance, uiKey, eLast, nullptr);
        pFrame->SetKeyFillLastBtn(ePanel, iInstance, uiKey, eLast, nullptr);
    }
    return eRet;
}

KeyFillStep DecideKeyFill(BankEnum eBank, int iKey, KeyFillType eFill, eKeyerType eType, bool bForceFillToSelf,
                          BusStateBaseVirtual* pAlpha, BusStateBaseVirtual* pFill, BusStateBaseVirtual* pPreview,
                          BusStateBaseVirtual* pMatteFrom, UINT16 uiY, UINT16 uiCb, UINT16 uiCr)
{
    // Cases that set nothing below keep the fill's displayed source as current and leave next and
    // bSend as KeyFillStep starts them.
    KeyFillStep step;
    step.current = pFill->GetSrcInfo();
    if (bForceFillToSelf)
    {
        // Forcing to self sends the alpha's displayed source as the fill, without showing alpha.
        step.current = pFill->GetRawSrcInfo();
        step.next = pAlpha->GetSrcInfo();
        step.bSend = true;
        return step;
    }
    switch (eFill)
    {
    case KeyFillType_Self:
        step.current = pFill->GetRawSrcInfo();
        step.next = pAlpha->GetRawSrcInfo();
        step.bSend = step.bShowAlpha = true;
        break;
    case KeyFillType_PST:
        // A PST fill acts only for a luma key, which takes the preview's source.
        if (eType == eKT_Luma)
        {
            step.next = pPreview->GetSrcInfo();
            step.bSend = step.bShowAlpha = true;
        }
        break;
    case KeyFillType_Split:
    {
        if (eType != eKT_Luma)
            break;
        XPTInput eXPT = XPTInput_TEST_IN;
        // Fill side through an active DVE: the fill's own source is sent unless the raw fill
        // already is the DVE output. Otherwise, if the alpha side feeds a DVE in any mode and the
        // fill is that DVE's output, the alpha's source is sent to replace it.
        if (KeySideDVEOutput(eBank, iKey, 1, true, &eXPT))
        {
            step.current = pFill->GetRawSrcInfo();
            if (!IsCrosspoint(step.current, eXPT))
            {
                step.next = pFill->GetSrcInfo();
                step.bSend = true;
            }
        }
        else if (KeySideDVEOutput(eBank, iKey, 0, false, &eXPT))
        {
            step.current = pFill->GetRawSrcInfo();
            if (IsCrosspoint(step.current, eXPT))
            {
                step.next = pAlpha->GetSrcInfo();
                step.bSend = true;
            }
        }
        break;
    }
    case KeyFillType_Matte:
        // The matte takes pMatteFrom's source with the given colour and matte source -1.
        step.next = pMatteFrom->GetSrcInfo();
        step.next.SetMatte(static_cast<MatteColorSrc>(-1), uiY, uiCb, uiCr);
        step.bSend = step.bShowAlpha = true;
        break;
    default: break;
    }
    return step;
}

void AddInputSubjects(Frame* pFrame, std::vector<FrameSubjectInterface*>& subjects)
{
    // Covers 4 native cards of 8 inputs each, then 6 universal cards of 2 channels. Each channel
    // adds itself plus its DVI, SDI and HD15 inputs. Cards and entries that are absent are
    // skipped.
    for (unsigned int c = 0; c < 4; ++c)
        if (NICard* pNative = pFrame->GetNICard(c))
            for (UINT8 i = 0; i < 8; ++i)
                if (NativeInput* pInput = pNative->GetNativeInput(i))
                    subjects.push_back(pInput->GetInput());
    for (unsigned int c = 0; c < 6; ++c)
        if (UICard* pUniversal = pFrame->GetUICard(c))
            for (UINT8 ch = 0; ch < 2; ++ch)
                if (UIChannel* pChannel = pUniversal->GetUIChannel(ch))
                {
                    subjects.push_back(pChannel);
                    subjects.push_back(pChannel->GetDVIInput()->GetUniversalInput()->GetInput());
                    subjects.push_back(pChannel->GetSDIInput()->GetUniversalInput()->GetInput());
                    subjects.push_back(pChannel->GetHD15Input()->GetUniversalInput()->GetInput());
                }
}

void AddDVEKeyFrameSubjects(Frame* pFrame, std::vector<FrameSubjectInterface*>& subjects)
{
    // Covers 2 DVE cards, 2 channels each and 2 key frames per effect. Each key frame is added
    // together with its source.
    for (unsigned int d = 0; d < 2; ++d)
        if (DVECard* pDVE = pFrame->GetDVECard(d))
            for (UINT32 ch = 0; ch < 2; ++ch)
                if (DVEChannel* pChannel = pDVE->GetDVEChannel(ch))
                    for (UINT32 k = 0; k < 2; ++k)
                        if (KeyFrame* pKeyFrame = pChannel->GetDVEEffect()->GetKeyFrame(k))
                        {
                            subjects.push_back(pKeyFrame);
                            subjects.push_back(pKeyFrame->GetSrc());
                        }
}

// Order: the frame, its inputs, the bank's own subjects from the callback, then the DVE key
// frames. Collecting and registering happen under pMutex when one is given. With no frame, nothing
// is registered.
void RegisterBankObserver(FrameObserverInterface* pObserver, GenericMUTEX* pMutex,
                          const std::function<void(Frame*, std::vector<FrameSubjectInterface*>&)>& bankSubjects)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return;
    std::vector<FrameSubjectInterface*> subjects{pFrame};
    if (pMutex)
        pMutex->getMutex();
    AddInputSubjects(pFrame, subjects);
    bankSubjects(pFrame, subjects);
    AddDVEKeyFrameSubjects(pFrame, subjects);
    RegisterWithSubjects(pObserver, subjects, nullptr);
    if (pMutex)
        pMutex->releaseMutex();
}

std::string DumpField(const char* szFormat, int iValue)
{
    char sz[16];
    // szFormat must take one int. Output past 15 characters is cut off by snprintf.
    std::snprintf(sz, sizeof(sz), szFormat, iValue);
    return sz;
}

std::string DumpColourLine(const char* szHead, BusStateBaseVirtual* pBus)
{
    std::string line = szHead;
    sRGBColor c{};
    // Buttons 0..11 come first, then the shift LED. Each colour is cleared before its read, so a
    // failed read shows as 00,00,00.
    for (int b = 0; b <= 11; ++b)
    {
        c = {};
        pBus->GetBtnCurrentColor(static_cast<eButtonNumIdxType>(b), &c);
        line += DumpColour(c);
    }
    c = {};
    pBus->GetShiftLEDColor(&c);
    return line + DumpColour(c) + "\n";
}

std::string DumpColour(const sRGBColor& c)
{
    char sz[16];
    // Two hex digits per channel and a trailing space. Example: red 255, green 0, blue 16 gives
    // "ff,00,10 ".
    std::snprintf(sz, sizeof(sz), "%02x,%02x,%02x ", c.ucRed, c.ucGreen, c.ucBlue);
    return sz;
}
