// The multiviewer's tally colours and titles: each window's source against
// the banks' buses, the lamp values of the panel, one document for all
// windows.
#include "menuctrl/MVRSetup.h"

#include <atomic>
#include <string>

#include "Interface/CtrlMainOps.h"
#include "MenuDispatch.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/ProcessGlobals.h"
#include "elements/CtrlElements.h"
#include "frameobj/Buckets.h"
#include "frameobj/Frame.h"
#include "frameobj/Key.h"
#include "frameobj/MECard.h"
#include "frameobj/MVCard.h"
#include "frameobj/Src.h"
#include "memories/BusTranslator.h"
#include "menuctrl/MenuCtrlInterface.h"
#include "root/FrameSettings.h"
#include "source/SrcBucketNumbering.h"
#include "source/SrcBuckets.h"
#include "xml/FrameXMLData.h"

namespace
{
// The instance that `GetMVRSetup` hands out, or null. It is atomic so that it can be read and
// swapped without a lock. `SetMVRSetup` returns the pointer it replaced, and the destructor clears
// the slot only while it still points at that object.
std::atomic<MVRSetup*> g_pSetup{nullptr};

// How long `AllWindows` lets `SendXMLData` take when it sends the document it built itself.
constexpr int kSendTimeoutMs = 11000;
// Buckets 0 to 35 are the outputs' own buses; up to 38 the programme side.
constexpr int kLastOutputBusBucket = 35;
// In `ShowsOutput`, a bucket up to this number counts as the programme side of its output, and any
// higher bucket counts as the other side.
constexpr int kLastProgramBucket = 38;
// `ShowsOutput` never matches a bucket above this number to any module, slot or output.
constexpr int kLastBucket = 74;

// `ApplyColor` uses this test for the half bank's preview and key lamps: those lamps take priority
// early only while they are red or dim red.
bool IsRedLamp(eLEDValue e) { return e == BUTTON_RED || e == BUTTON_DIM_RED; }
} // namespace

// Only three lamp states have a colour bucket. Red and dim red share one. Any other lamp value
// yields `eColorType_Invalid` and false, and `Apply` then writes nothing. `peType` may be null
// when only the answer is wanted.
bool TranslateLEDValueToColorBucket(eLEDValue eValue, eColorType* peType)
{
    eColorType eType = eColorType_Invalid;
    switch (eValue)
    {
    case BUTTON_ON: eType = eColorType_Bucket9; break;
    case BUTTON_OWN_PGM: eType = eColorType_Bucket10; break;
    case BUTTON_RED:
    case BUTTON_DIM_RED: eType = eColorType_Bucket8; break;
    default: break;
    }
    if (peType)
        *peType = eType;
    return eType != eColorType_Invalid;
}

// The object is built on the first call and lives until the process exits. This call does not put
// it into `g_pSetup`; `SetMVRSetup` must do that.
MVRSetup* GetMVRSetupObject()
{
    static MVRSetup s_setup;
    return &s_setup;
}

MVRSetup* GetMVRSetup() { return g_pSetup.load(); }
MVRSetup* SetMVRSetup(MVRSetup* pSetup) { return g_pSetup.exchange(pSetup); }

// What one decision needs of the mirror, copied.
struct MVRSetup::Snapshot
{
    // The window's part of a snapshot comes first: the window's source, its type, bucket and
    // crosspoint input, the user's colour and the colour shown, and the title flag. Next come the
    // sixteen buses. The half bank has programme, preview and its key's alpha and fill. Each full
    // bank has programme and preview plus alpha and fill for each of its two keys.
    CtrlBusElement window;
    SrcType eWindowType = SrcType_XPTInput;
    int iWindowBucket = 0;
    XPTInput eWindowXPT = static_cast<XPTInput>(0);
    eColorType eUser = eColorType_Invalid;
    eColorType eShown = eColorType_Invalid;
    bool bCustomTitle = false;

    CtrlBusElement halfProgram, halfPreview, halfKeyAlpha, halfKeyFill;
    bool bHalfKeyOn = false;
    CtrlBusElement program[2], preview[2];
    CtrlBusElement keyAlpha[2][2], keyFill[2][2];
    bool bKeyOn[2][2] = {};
};

// The object owns the internal mutex, and the destructor frees it. `pLamps` may be null; `Lamps()`
// then falls back to the process's control operations each time it is called.
MVRSetup::MVRSetup(CtrlMainOpsIF* pLamps)
    : m_pLamps(pLamps), m_InternalMutexPtr(new GenericMUTEX("MVRSetup Internal mutex"))
{
}

MVRSetup::~MVRSetup()
{
    if (GetMVRSetup() == this)
        SetMVRSetup(nullptr);
    delete m_InternalMutexPtr;
}

CtrlMainOpsIF* MVRSetup::Lamps() const { return m_pLamps ? m_pLamps : GetCtrlMainOps(); }

// The object subscribes to every source bucket, and to each bank's mixer, preset source, programme
// source and keys. The half bank's downstream key and every multiviewer window are added too, as
// are the control and bus handlers. `add` skips null subjects and subjects already observed by
// this object, so a second call adds nothing. Without a frame, nothing is registered.
void MVRSetup::RegisterObservers()
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return;
    GenericMutexLock lock(*m_InternalMutexPtr);
    auto add = [this](FrameSubjectInterface* pSubject) {
        if (pSubject && !pSubject->IsObserver(this))
            pSubject->RegisterObserver(this);
    };
    if (Buckets* pBuckets = pFrame->GetBuckets())
        for (unsigned i = 0; i < kNumSrcBuckets; ++i)
            add(&pBuckets->GetSrcBuckets().Bucket(static_cast<unsigned char>(i)));
    MECard* pMixer = pFrame->GetMECard();
    for (std::size_t b = 0; pMixer && b < 2; ++b)
        if (FME* pBank = pMixer->GetFME(b))
        {
            add(pBank->GetME());
            add(pBank->GetBG() ? pBank->GetBG()->GetPSTSrc() : nullptr);
            add(pBank->GetBG() ? pBank->GetBG()->GetPGMSrc() : nullptr);
            add(pBank->GetKey(0));
            add(pBank->GetKey(1));
        }
    if (HME* pHalf = pMixer ? pMixer->GetHME() : nullptr)
    {
        add(pHalf->GetME());
        add(pHalf->GetBG() ? pHalf->GetBG()->GetPSTSrc() : nullptr);
        add(pHalf->GetBG() ? pHalf->GetBG()->GetPGMSrc() : nullptr);
        add(pHalf->GetDSK() ? pHalf->GetDSK()->GetKey() : nullptr);
    }
    if (MVCard* pMV = pFrame->GetMVCard())
        for (UINT8 w = 0; w < kWindows; ++w)
            add(pMV->GetMVPIP(w));
    const CtrlHandlerSubjects handlers = GetCtrlHandlerSubjects();
    add(handlers.pCtrlHandler);
    add(handlers.pBusHandler);
}

// A preset recall changes nothing here.
void MVRSetup::HandlePresetRecall(FrameSettings*, CtrlMemSettings*) {}

namespace
{
// One window's source, colours and title flag into the snapshot.
template <class Snap>
void ReadWindow(FrameSettings& s, UINT8 uiWindow, Snap* p)
{
    // No range check is made on `uiWindow`; `Read` and `ReadAll` keep it below `kWindows`.
    MVPIPSettings& window = s.m_MVCardSettings.m_MVPIPSettings[uiWindow];
    p->eWindowType = window.m_PIPSrcSettings.GetSrcType();
    p->iWindowBucket = window.m_PIPSrcSettings.GetSrcBucket();
    p->eWindowXPT = window.m_PIPSrcSettings.GetXPTInput();
    p->window = CtrlBusElement(window.m_PIPSrcSettings);
    p->eUser = window.m_UserUMDColorSettings.GetType();
    p->eShown = window.m_UMDColorSettings.GetType();
    p->bCustomTitle = window.GetUMDTextCustom() != Mode_Off;
}

// The 16 buses (a key's DVE return as its channel's source) and whether
// each key is on air.
template <class Snap>
void ReadBuses(FrameSettings& s, Snap* p)
{
    MECardSettings& mixer = s.m_MECardSettings;
    auto key = [&s](SrcSettings& src) { return CtrlBusElement(GetActualKeySource(src, 0, &s)); };
    HMESettings& half = mixer.m_HMESettings;
    p->halfProgram = CtrlBusElement(half.m_BGSettings.m_PGMSrcSettings);
    p->halfPreview = CtrlBusElement(half.m_BGSettings.m_PSTSrcSettings);
    KeySettings& dsk = half.m_DSKSettings.m_KeySettings;
    p->halfKeyAlpha = key(dsk.m_AlphaSrcSettings);
    p->halfKeyFill = key(dsk.m_FillSrcSettings);
    // A key counts as on air when either its preset mode or its programme mode is nonzero.
    p->bHalfKeyOn = dsk.GetPSTMode() != 0 || dsk.GetPGMMode() != 0;
    for (int b = 0; b < 2; ++b)
    {
        FMESettings& bank = mixer.m_FMESettings[static_cast<std::size_t>(b)];
        p->program[b] = CtrlBusElement(bank.m_BGSettings.m_PGMSrcSettings);
        p->preview[b] = CtrlBusElement(bank.m_BGSettings.m_PSTSrcSettings);
        for (int k = 0; k < 2; ++k)
        {
            KeySettings& keyer = bank.m_KeySettings[static_cast<std::size_t>(k)];
            p->keyAlpha[b][k] = key(keyer.m_AlphaSrcSettings);
            p->keyFill[b][k] = key(keyer.m_FillSrcSettings);
            p->bKeyOn[b][k] = keyer.GetPSTMode() != 0 || keyer.GetPGMMode() != 0;
        }
    }
}

// The model lock, when there is a frame.
std::unique_lock<Frame::ModelLock> ModelHold()
{
    Frame* pFrame = GetFrame();
    return pFrame ? pFrame->ModelGuard() : std::unique_lock<Frame::ModelLock>();
}
} // namespace

// False for a window number out of range or null settings, with `*p` untouched. The internal mutex
// is taken before the model lock, so both readers hold them in the same order.
bool MVRSetup::Read(UINT8 uiWindow, FrameSettings* pSettings, Snapshot* p)
{
    if (uiWindow >= kWindows || !pSettings)
        return false;
    GenericMutexLock lock(*m_InternalMutexPtr);
    const auto model = ModelHold();
    ReadWindow(*pSettings, uiWindow, p);
    ReadBuses(*pSettings, p);
    return true;
}

// `pWindows` must hold `kWindows` snapshots. The buses are read once into entry 0. Each later
// entry first copies entry 0 and then has every window field overwritten by `ReadWindow`. So
// window 3 ends up with entry 0's buses and its own source, colours and title flag.
bool MVRSetup::ReadAll(FrameSettings* pSettings, Snapshot* pWindows)
{
    if (!pSettings)
        return false;
    GenericMutexLock lock(*m_InternalMutexPtr);
    const auto model = ModelHold();
    ReadBuses(*pSettings, &pWindows[0]);
    for (UINT8 w = 0; w < kWindows; ++w)
    {
        if (w > 0)
            pWindows[w] = pWindows[0];
        ReadWindow(*pSettings, w, &pWindows[w]);
    }
    return true;
}

// False, with nothing written, when there is no valid colour, when the colour is already the one
// shown, or when there is no frame. `AllWindows` relies on this answer to decide whether to send
// anything.
bool MVRSetup::Apply(UINT8 uiWindow, eColorType eType, eColorType eShown, FrameXMLData* pDoc)
{
    if (eType == eColorType_Invalid || eType == eShown)
        return false;
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return false;
    pFrame->SetMVR_UMD_ActualBGColorSetting(XML_SETTING, uiWindow, eType, pDoc);
    return true;
}

// The order of the tests is the priority. The half bank's programme bus comes first. Next come its
// preview and key, but only while their lamp is red. Then come the full banks' programme buses,
// and any full-bank key whose lamp shows its own programme. The full banks' preview buses follow,
// then the half bank's preview whatever its lamp. After that come on-air keys, half bank first.
// Anything left shows the user's colour.
bool MVRSetup::ApplyColor(UINT8 uiWindow, const Snapshot& s, FrameXMLData* pDoc)
{
    const auto user = [&] { return Apply(uiWindow, s.eUser, s.eShown, pDoc); };
    const auto lamp = [&](eLEDValue eValue) {
        eColorType eType = eColorType_Invalid;
        TranslateLEDValueToColorBucket(eValue, &eType);
        return Apply(uiWindow, eType, s.eShown, pDoc);
    };
    // An output's own bus and the system card's returns show the user's
    // colour whatever the buses select.
    if (s.eWindowType == SrcType_Bucket && s.iWindowBucket >= 0 && s.iWindowBucket <= kLastOutputBusBucket)
        return user();
    if (s.eWindowType == SrcType_XPTInput)
    {
        const XPTInput eXPT = s.eWindowXPT;
        if (eXPT == XPTInput_SLOT14_IN4 || eXPT == XPTInput_SLOT14_IN5 || eXPT == XPTInput_SLOT14_IN6)
            return user();
    }
    CtrlBusElement black;
    black.InitToBlack();
    // Black never counts as a match, so a window showing black, or buses set to black, fall
    // through to the user's colour.
    const auto matches = [&](const CtrlBusElement& bus) { return bus == s.window && bus != black; };
    CtrlMainOpsIF* pLamps = Lamps();
    // Without a lamp interface, no bus can be judged, so the user's colour is kept.
    if (!pLamps)
        return user();
    const bool bHalfKey = matches(s.halfKeyAlpha) || matches(s.halfKeyFill);
    const auto keyMatches = [&](int b, int k) { return matches(s.keyAlpha[b][k]) || matches(s.keyFill[b][k]); };

    if (matches(s.halfProgram))
        return lamp(pLamps->GetHME_ProgramBusActiveBtnValue());
    if (matches(s.halfPreview))
    {
        const eLEDValue e = pLamps->GetHME_PreviewBusActiveBtnValue();
        if (IsRedLamp(e))
            return lamp(e);
    }
    if (bHalfKey)
    {
        const eLEDValue e = pLamps->GetHME_KeyBusActiveBtnValue();
        if (IsRedLamp(e))
            return lamp(e);
    }
    for (int b = 0; b < 2; ++b)
        if (matches(s.program[b]))
            return lamp(pLamps->GetME_ProgramBusActiveBtnValue(b));
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 2; ++k)
        {
            const eLEDValue e = pLamps->GetME_KeyBusActiveBtnValue(b, k);
            if (e == BUTTON_OWN_PGM && keyMatches(b, k))
                return lamp(e);
        }
    for (int b = 0; b < 2; ++b)
        if (matches(s.preview[b]))
            return lamp(pLamps->GetME_PreviewBusActiveBtnValue(b));
    if (matches(s.halfPreview))
        return lamp(pLamps->GetHME_PreviewBusActiveBtnValue());
    if (s.bHalfKeyOn && bHalfKey)
        return lamp(pLamps->GetHME_KeyBusActiveBtnValue());
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 2; ++k)
            if (s.bKeyOn[b][k] && keyMatches(b, k))
                return lamp(pLamps->GetME_KeyBusActiveBtnValue(b, k));
    return user();
}

// True when the window's source, other than black, is on any of the sixteen buses. This holds
// whatever the lamps show and whether or not the keys are on air. False when the snapshot cannot
// be read.
bool MVRSetup::NeedToOverrideUMDTextColor(UINT8 uiWindow, FrameSettings* pSettings)
{
    Snapshot s;
    if (!Read(uiWindow, pSettings, &s))
        return false;
    CtrlBusElement black;
    black.InitToBlack();
    const auto matches = [&](const CtrlBusElement& bus) { return bus == s.window && bus != black; };
    if (matches(s.halfProgram) || matches(s.halfPreview) || matches(s.halfKeyAlpha) || matches(s.halfKeyFill))
        return true;
    for (int b = 0; b < 2; ++b)
    {
        if (matches(s.program[b]) || matches(s.preview[b]))
            return true;
        for (int k = 0; k < 2; ++k)
            if (matches(s.keyAlpha[b][k]) || matches(s.keyFill[b][k]))
                return true;
    }
    return false;
}

void MVRSetup::CheckMVRPIPColor(UINT8 uiWindow, FrameSettings* pSettings, FrameXMLData* pDoc)
{
    Snapshot s;
    if (Read(uiWindow, pSettings, &s))
        ApplyColor(uiWindow, s, pDoc);
}

// When `pDoc` is given, every window writes into the caller's document and nothing is sent here.
// Otherwise a local document is filled, and it is sent only if at least one window changed it and
// a frame exists. `perWindow` is called before `|| bAny`, so no window is skipped once an earlier
// one has answered true.
template <class PerWindow>
void MVRSetup::AllWindows(FrameSettings* pSettings, FrameXMLData* pDoc, PerWindow perWindow)
{
    if (!pSettings)
        return;
    if (pDoc)
    {
        for (UINT8 w = 0; w < kWindows; ++w)
            perWindow(w, pDoc);
        return;
    }
    eSysErrors eError = eERR_OK;
    FrameXMLData doc(nullptr, &eError);
    bool bAny = false;
    for (UINT8 w = 0; w < kWindows; ++w)
        bAny = perWindow(w, &doc) || bAny;
    Frame* pFrame = GetFrame();
    if (bAny && pFrame)
        pFrame->SendXMLData(&doc, true, kSendTimeoutMs);
}

void MVRSetup::CheckAllMVRPIPColor(FrameSettings* pSettings, FrameXMLData* pDoc)
{
    // One state of the mirror for every window: the buses are read once.
    Snapshot windows[kWindows];
    if (!ReadAll(pSettings, windows))
        return;
    AllWindows(pSettings, pDoc,
               [this, &windows](UINT8 w, FrameXMLData* pInto) { return ApplyColor(w, windows[w], pInto); });
}

// `pBus` is only checked for null; the colours do not depend on it.
void MVRSetup::CheckAll(FrameSettings* pSettings, BusTranslator* pBus)
{
    if (pSettings && pBus)
        CheckAllMVRPIPColor(pSettings, nullptr);
}

// A lamp value outside the three that `TranslateLEDValueToColorBucket` knows leaves the window's
// colour as it is.
void MVRSetup::SetUMDActualColor(UINT8 uiWindow, eLEDValue eValue, FrameSettings* pSettings, FrameXMLData* pDoc)
{
    Snapshot s;
    if (!Read(uiWindow, pSettings, &s))
        return;
    eColorType eType = eColorType_Invalid;
    TranslateLEDValueToColorBucket(eValue, &eType);
    Apply(uiWindow, eType, s.eShown, pDoc);
}

void MVRSetup::SetUMDActualFromUserColor(UINT8 uiWindow, FrameSettings* pSettings, FrameXMLData* pDoc)
{
    Snapshot s;
    if (Read(uiWindow, pSettings, &s))
        Apply(uiWindow, s.eUser, s.eShown, pDoc);
}

namespace
{
// The title of a window to the frame, as not the user's own.
bool Retitle(UINT8 uiWindow, const char* szName, FrameXMLData* pDoc)
{
    Frame* pFrame = GetFrame();
    if (!pFrame || !szName)
        return false;
    // `Mode_Off` marks the title as not the user's own, so a later rename of the same source may
    // replace it again.
    pFrame->SetMVR_UMDTextSetting(XML_SETTING, uiWindow, szName, Mode_Off, pDoc);
    return true;
}
} // namespace

void MVRSetup::CheckMVRPIPWithXPT(UINT8 uiWindow, XPTInput eXPT, const char* szName, FrameSettings* pSettings,
                                  FrameXMLData* pDoc)
{
    Snapshot s;
    if (!GetFrame() || !Read(uiWindow, pSettings, &s))
        return;
    // The title follows the crosspoint input's new name only when the window shows that input
    // directly as a frame input and the user has not set a title of their own.
    const sFrameInputStruct& in = s.window.sFrameInputInfo;
    if (s.window.eInputType == BT_FRAME_INPUT && in.eSrcType == SrcType_XPTInput && in.eInputNum == eXPT &&
        !s.bCustomTitle)
        Retitle(uiWindow, szName, pDoc);
}

void MVRSetup::CheckAllMVRPIPWithXPT(XPTInput eXPT, const char* szName, FrameSettings* pSettings, FrameXMLData* pDoc)
{
    AllWindows(pSettings, pDoc, [&](UINT8 w, FrameXMLData* pInto) {
        Snapshot s;
        if (!GetFrame() || !Read(w, pSettings, &s))
            return false;
        const sFrameInputStruct& in = s.window.sFrameInputInfo;
        return s.window.eInputType == BT_FRAME_INPUT && in.eSrcType == SrcType_XPTInput && in.eInputNum == eXPT &&
               !s.bCustomTitle && Retitle(w, szName, pInto);
    });
}

namespace
{
// Whether the window's element is that output on that side.
bool ShowsOutput(const CtrlBusElement& window, ModuleType eModule, SlotNumber eSlot, int iOutput, bool bIsProgram)
{
    const sFrameInputStruct& in = window.sFrameInputInfo;
    // A negative `iOutput` never matches. For example, with the other fields equal, bucket 36
    // matches only a programme-side request and bucket 39 only the other side.
    if (window.eInputType != BT_FRAME_INPUT || in.eSrcType != SrcType_Bucket || in.uiSrcBucket > kLastBucket)
        return false;
    ModuleType eBucketModule = Unknown_Module;
    SlotNumber eBucketSlot = SlotNum_Invalid;
    UINT32 uiOutput = 0;
    TranslateSrcBucketToModuleSlotOutIndex(in.uiSrcBucket, &eBucketModule, &eBucketSlot, &uiOutput);
    const bool bProgram = in.uiSrcBucket <= kLastProgramBucket;
    return eBucketModule == eModule && eBucketSlot == eSlot && iOutput >= 0 &&
           uiOutput == static_cast<UINT32>(iOutput) && bProgram == bIsProgram;
}
} // namespace

void MVRSetup::CheckMVRPIPWithAuxInfo(UINT8 uiWindow, ModuleType eModule, SlotNumber eSlot, int iOutput,
                                      const char* szName, FrameSettings* pSettings, FrameXMLData* pDoc,
                                      bool bIsProgram)
{
    Snapshot s;
    if (!GetFrame() || !Read(uiWindow, pSettings, &s))
        return;
    if (!s.bCustomTitle && ShowsOutput(s.window, eModule, eSlot, iOutput, bIsProgram))
        Retitle(uiWindow, szName, pDoc);
}

void MVRSetup::CheckAllMVRPIPWithAuxInfo(ModuleType eModule, SlotNumber eSlot, int iOutput, const char* szName,
                                         FrameSettings* pSettings, FrameXMLData* pDoc, bool bIsProgram)
{
    AllWindows(pSettings, pDoc, [&](UINT8 w, FrameXMLData* pInto) {
        Snapshot s;
        if (!GetFrame() || !Read(w, pSettings, &s))
            return false;
        return !s.bCustomTitle && ShowsOutput(s.window, eModule, eSlot, iOutput, bIsProgram) &&
               Retitle(w, szName, pInto);
    });
}

tag_eSysErrors MVRSetup::ObserverUpdate(eFrameListenerEvent eEvent, const char* szText)
{
    // Events are dropped while `m_bListening` is off, or when there is no text. Colour updates
    // need both the settings and the bus translator; title updates need only the settings.
    if (!szText || !m_bListening.load())
        return eERR_OK;
    FrameSettings* pSettings = GetFrameSettings();
    const bool bBoth = pSettings && GetBusTranslator();
    switch (eEvent)
    {
    case SOURCE_ALL:
    {
        // The bank that owns the source: a full bank, or the half bank.
        const menuctrl::SplitParts fields(szText, ' ');
        if (!bBoth || fields.Count() < 2)
            break;
        const int iPanel = fields.Int(0);
        // At least two blank-separated fields are needed. A full bank's source always triggers the
        // check. The half bank's source triggers it only when the second field is 0.
        if (iPanel == MIXER_PANEL || (iPanel == HALF_MIXER_PANEL && fields.Int(1) == 0))
            CheckAllMVRPIPColor(pSettings, nullptr);
        break;
    }
    case KEY_SOURCE_ALL:
    case SOURCE_BUCKET_ALL:
    case KEY_ON_PVW_PGM:
    case MIXER_AUTO_TRANS_PROGRESS:
    case MIXER_TRANS_PROGRESS:
        if (bBoth)
            CheckAllMVRPIPColor(pSettings, nullptr);
        break;
    case BUS_XPT_INPUT_NAME:
    {
        const menuctrl::SplitParts fields(szText, '|');
        // The name's bytes live only until the end of this statement, so `szName` may be used only
        // during this call.
        if (pSettings && fields.Count() >= 2)
            CheckAllMVRPIPWithXPT(static_cast<XPTInput>(fields.Int(0)), fields.Text(1).toUtf8().constData(),
                                  pSettings, nullptr);
        break;
    }
    case BUS_AUX_OUT_NAME:
    {
        menuctrl::AuxOutName aux;
        if (!pSettings || !menuctrl::ReadAuxOutName(szText, &aux))
            break;
        CheckAllMVRPIPWithAuxInfo(static_cast<ModuleType>(aux.iModule), static_cast<SlotNumber>(aux.iSlot),
                                  aux.iOutput, aux.name.toUtf8().constData(), pSettings, nullptr, aux.bProgram);
        break;
    }
    case MVR_SOURCE_ALL:
    {
        // The window, taken modulo 256 as the event's number is.
        menuctrl::FieldReader fields(szText);
        int iWindow = 0;
        if (bBoth && fields.Int(&iWindow))
            CheckMVRPIPColor(static_cast<UINT8>(iWindow & 0xFF), pSettings, nullptr);
        break;
    }
    default: break;
    }
    return eERR_OK;
}
