/*
 * Routes frame events to menu handlers through a table indexed by event number. It also registers
 * the menu as observer on the frame's subjects, and supplies the text reading and writing the
 * handlers share. ObserverUpdate gathers the GUI, controller and frame objects into a MenuEvent
 * and looks up the handler in a table built once from MenuTableGroups. RegisterMenuSubjects walks
 * the frame in 18 numbered steps through a Registrar, which counts each registration and can log
 * it. Installed menu and remote-panel pointers are atomics; the controller-side handler subjects
 * are copied in and out under their own mutex.
 */
#include "menuctrl/MenuCtrlInterface.h"

#include <array>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "Interface/CtrlMainOps.h"
#include "MenuDispatch.h"
#include "base/DecimalList.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlmain/TranslateSlots.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "touchscreen/GuiControl.h"

namespace
{
// When set, it takes the place of the built-in object returned by GetMenuCtrlObject; null means
// the built-in one is used.
std::atomic<MenuCtrlInterfaceIF*> g_pInstalledMenu{nullptr};
std::atomic<RemotePanelTranslatorIF*> g_pRemotePanels{nullptr};
// Guards g_handlers; readers get a copy, so no caller keeps a reference into the shared value.
std::mutex g_handlerLock;
CtrlHandlerSubjects g_handlers;

// The highest event number the menu answers.
constexpr int kLastMenuEvent = 1102;

// The handler of every event number, built once from the groups' rows.
class DispatchTable
{
public:
    // Groups and rows are applied in order, so where ranges overlap the later row wins. A row {5,
    // 7, h} fills slots 5, 6 and 7. A row {1100, 1200, h} fills only 1100 to 1102. A row {-3, 2,
    // h} fills only 0 to 2.
    DispatchTable()
    {
        for (std::span<const menuctrl::MenuRow> rows : menuctrl::MenuTableGroups())
            for (const menuctrl::MenuRow& row : rows)
                for (int i = row.iFirst; i <= row.iLast && i <= kLastMenuEvent; ++i)
                    if (i >= 0)
                        m_handlers[static_cast<size_t>(i)] = row.pHandler;
    }
    // Out-of-range numbers and numbers no row covered both give nullptr, which ObserverUpdate
    // treats as an event with nothing to do.
    menuctrl::MenuHandler Find(int iEvent) const
    {
        return iEvent >= 0 && iEvent <= kLastMenuEvent ? m_handlers[static_cast<size_t>(iEvent)] : nullptr;
    }

private:
    // The braces value-initialise every slot to nullptr, so uncovered events find no handler.
    std::array<menuctrl::MenuHandler, kLastMenuEvent + 1> m_handlers{};
};

// A function-local static, built on the first event and initialised once even when threads race to
// it.
const DispatchTable& Table()
{
    static const DispatchTable s_table;
    return s_table;
}

// The registrations of one call of RegisterMenuSubjects.
class Registrar
{
public:
    Registrar(FrameObserverInterface* pObserver, std::vector<MenuRegistration>* pLog)
        : m_pObserver(pObserver), m_pLog(pLog)
    {
    }
    // A null subject is skipped and not counted. dynamic_cast to const void* logs the most-derived
    // object's address, so one object reached through different base pointers gives equal log
    // entries.
    void Subject(int iStep, FrameSubjectInterface* pSubject)
    {
        if (!pSubject)
            return;
        pSubject->RegisterObserver(m_pObserver);
        Count(iStep, dynamic_cast<const void*>(pSubject));
    }
    // A card's card-state subject, or another registration the card makes.
    template <class CardT, class Call>
    void Through(int iStep, CardT* pCard, Call call)
    {
        // Like Subject, a null card is skipped and not counted; the logged target is the card
        // pointer as passed.
        if (!pCard)
            return;
        call(*pCard, m_pObserver);
        Count(iStep, pCard);
    }
    int Calls() const { return m_iCalls; }

private:
    // Every counted registration is logged with its step number, in the order made, when a log was
    // given.
    void Count(int iStep, const void* pTarget)
    {
        ++m_iCalls;
        if (m_pLog)
            m_pLog->push_back({iStep, pTarget});
    }

    FrameObserverInterface* m_pObserver;
    std::vector<MenuRegistration>* m_pLog;
    int m_iCalls = 0;
};

template <class CardT>
void CardStateOf(Registrar& r, int iStep, CardT* pCard)
{
    // Uses the card's own CardRegisterObserver rather than RegisterObserver; the registration
    // counts under the caller's step.
    r.Through(iStep, pCard, [](CardT& card, FrameObserverInterface* p) { card.CardRegisterObserver(p); });
}

// A mix-effect's wipe edge colour, then its three outputs' test patterns and
// then their raster boxes.
void MEOutputs(Registrar& r, int iStep, ME* pME)
{
    if (!pME)
        return;
    r.Subject(iStep, pME->GetWipeEdgeColor());
    // Registration order is the wipe colour, then the three test patterns, then the three raster
    // boxes; a null output contributes nothing to either loop.
    Output* outputs[] = {pME->GetPGMOutput(), pME->GetPSTOutput(), pME->GetCLNOutput()};
    for (Output* pOutput : outputs)
        r.Subject(iStep, pOutput ? pOutput->GetTestPattern() : nullptr);
    for (Output* pOutput : outputs)
        r.Subject(iStep, pOutput ? pOutput->GetRasterBox() : nullptr);
}

// Registers the key itself before its alpha and fill source subjects; a null key registers
// nothing.
void KeyOf(Registrar& r, int iStep, ::Key* pKey)
{
    if (!pKey)
        return;
    r.Subject(iStep, pKey);
    r.Subject(iStep, pKey->GetAlphaSrcSubject());
    r.Subject(iStep, pKey->GetFillSrcSubject());
}

// An aux output: its source, its output's test pattern and raster box, its
// aux mixer.
void AuxOutput(Registrar& r, int iStep, AUX* pAux)
{
    if (!pAux)
        return;
    r.Subject(iStep, pAux->GetSrc());
    Output* pOutput = pAux->GetOutput();
    r.Subject(iStep, pOutput ? pOutput->GetTestPattern() : nullptr);
    r.Subject(iStep, pOutput ? pOutput->GetRasterBox() : nullptr);
    r.Subject(iStep, pAux->GetAuxMixer());
}

// A universal input followed by its window, its input, that input's video
// colour and its video format.
void UniversalInputOf(Registrar& r, int iStep, UniversalInput* pInput)
{
    if (!pInput)
        return;
    r.Subject(iStep, pInput);
    r.Subject(iStep, pInput->GetPIP());
    r.Subject(iStep, pInput->GetInput());
    r.Subject(iStep, pInput->GetInput() ? pInput->GetInput()->GetVideoColor() : nullptr);
    r.Subject(iStep, pInput->GetVideoFormat());
}

} // namespace

// --- accessors ---------------------------------------------------------------------------------

MenuCtrlInterface* GetMenuCtrlObject()
{
    // Created on first call and kept until the process ends; the returned pointer stays valid for
    // that whole time.
    static MenuCtrlInterface pMenuCtrl;
    return &pMenuCtrl;
}

MenuCtrlInterfaceIF* GetMenuCtrlInterface()
{
    // An installed menu always wins over the built-in object.
    if (MenuCtrlInterfaceIF* p = g_pInstalledMenu.load())
        return p;
    return GetMenuCtrlObject();
}

// Storing nullptr restores the built-in object for later GetMenuCtrlInterface calls.
void SetMenuCtrlInterface(MenuCtrlInterfaceIF* pMenu) { g_pInstalledMenu.store(pMenu); }

// May return null; MenuEvent::Forward checks before using it.
RemotePanelTranslatorIF* getRemotePanelTranslator() { return g_pRemotePanels.load(); }
void SetRemotePanelTranslator(RemotePanelTranslatorIF* pTranslator) { g_pRemotePanels.store(pTranslator); }

CtrlHandlerSubjects GetCtrlHandlerSubjects()
{
    std::lock_guard<std::mutex> lock(g_handlerLock);
    return g_handlers;
}

void SetCtrlHandlerSubjects(const CtrlHandlerSubjects& subjects)
{
    std::lock_guard<std::mutex> lock(g_handlerLock);
    g_handlers = subjects;
}

// --- the object --------------------------------------------------------------------------------

MenuCtrlInterface::MenuCtrlInterface() : m_MutexPtr(new GenericMUTEX("MenuCtrlInterface mutex")) {}

MenuCtrlInterface::~MenuCtrlInterface()
{
    m_MutexPtr->getMutex();
    m_MutexPtr->releaseMutex();
    delete m_MutexPtr;
}

void MenuCtrlInterface::RegisterObservers()
{
    Frame* pFrame = GetFrame();
    // Without a frame, nothing is registered and the mutex is not taken.
    if (!pFrame)
        return;
    // The object's mutex is held for the whole walk. The handler subjects are copied under
    // g_handlerLock inside it, so the two locks are always taken in this order here.
    GenericMutexLock lock(*m_MutexPtr);
    RegisterMenuSubjects(*pFrame, GetCtrlHandlerSubjects(), this);
}

// Returns how many registrations were made. Null subjects and cards are skipped, so the count
// varies with what the frame holds. pLog may be null.
int RegisterMenuSubjects(Frame& frame, const CtrlHandlerSubjects& handlers, FrameObserverInterface* pObserver,
                         std::vector<MenuRegistration>* pLog)
{
    Registrar r(pObserver, pLog);
    // 1, 2: the mixer card and its card state, the system card.
    MECard* pMixer = frame.GetMECard();
    r.Subject(1, pMixer);
    CardStateOf(r, 1, pMixer);
    r.Subject(2, frame.GetSystemCard());
    // 3: the colour buckets.
    Buckets* pBuckets = frame.GetBuckets();
    // Eleven colour buckets, indices 0 through 10; none when the frame has no buckets.
    for (unsigned char i = 0; pBuckets && i <= 10; ++i)
        r.Subject(3, &pBuckets->GetColorBuckets().Bucket(i));
    // 4: the half mix-effect bank.
    if (HME* pHME = pMixer ? pMixer->GetHME() : nullptr)
    {
        r.Subject(4, pHME->GetFTB());
        r.Subject(4, pHME->GetME());
        r.Subject(4, pHME->GetBG() ? pHME->GetBG()->GetPSTSrc() : nullptr);
        r.Subject(4, pHME->GetBG() ? pHME->GetBG()->GetPGMSrc() : nullptr);
        if (DSK* pDSK = pHME->GetDSK())
        {
            r.Subject(4, pDSK);
            KeyOf(r, 4, pDSK->GetKey());
            r.Subject(4, pDSK->GetVideoColor());
            r.Subject(4, pDSK->GetDSKInput());
        }
        MEOutputs(r, 4, pHME->GetME());
    }
    // 5: the full mix-effect banks.
    for (std::size_t m = 0; pMixer && m < 2; ++m)
    {
        FME* pFME = pMixer->GetFME(m);
        if (!pFME)
            continue;
        r.Subject(5, pFME->GetME());
        r.Subject(5, pFME->GetBG() ? pFME->GetBG()->GetPSTSrc() : nullptr);
        r.Subject(5, pFME->GetBG() ? pFME->GetBG()->GetPGMSrc() : nullptr);
        KeyOf(r, 5, pFME->GetKey(0));
        KeyOf(r, 5, pFME->GetKey(1));
        MEOutputs(r, 5, pFME->GetME());
    }
    // 6: the native input cards.
    for (unsigned c = 0; c < Frame::kNICards; ++c)
    {
        NICard* pCard = frame.GetNICard(c);
        r.Subject(6, pCard);
        CardStateOf(r, 6, pCard);
        // Eight native inputs per card, each with its input, that input's video colour and its
        // crop.
        for (UINT8 i = 0; pCard && i < 8; ++i)
        {
            NativeInput* pInput = pCard->GetNativeInput(i);
            if (!pInput)
                continue;
            r.Subject(6, pInput);
            r.Subject(6, pInput->GetInput());
            r.Subject(6, pInput->GetInput() ? pInput->GetInput()->GetVideoColor() : nullptr);
            r.Subject(6, pInput->GetCrop());
        }
    }
    // 7: the universal input cards.
    for (unsigned c = 0; c < Frame::kUICards; ++c)
    {
        UICard* pCard = frame.GetUICard(c);
        r.Subject(7, pCard);
        CardStateOf(r, 7, pCard);
        // Two channels per card. Each channel can contribute up to three universal inputs: DVI,
        // SDI and HD15.
        for (UINT8 ch = 0; pCard && ch < 2; ++ch)
        {
            UIChannel* pChannel = pCard->GetUIChannel(ch);
            if (!pChannel)
                continue;
            r.Subject(7, pChannel);
            r.Subject(7, pChannel->GetDVIInput());
            UniversalInputOf(r, 7, pChannel->GetDVIInput() ? pChannel->GetDVIInput()->GetUniversalInput() : nullptr);
            UniversalInputOf(r, 7, pChannel->GetSDIInput() ? pChannel->GetSDIInput()->GetUniversalInput() : nullptr);
            r.Subject(7, pChannel->GetHD15Input());
            UniversalInputOf(r, 7,
                             pChannel->GetHD15Input() ? pChannel->GetHD15Input()->GetUniversalInput() : nullptr);
        }
    }
    // 8: the mixer card's aux outputs.
    for (std::size_t a = 0; pMixer && a < 6; ++a)
        AuxOutput(r, 8, pMixer->GetAUX(a));
    // 9: the DVE cards.
    for (unsigned c = 0; c < Frame::kDVECards; ++c)
    {
        DVECard* pCard = frame.GetDVECard(c);
        CardStateOf(r, 9, pCard);
        for (UINT32 ch = 0; pCard && ch < 2; ++ch)
        {
            DVEChannel* pChannel = pCard->GetDVEChannel(ch);
            if (!pChannel)
                continue;
            r.Subject(9, pChannel);
            DVEEffect* pEffect = pChannel->GetDVEEffect();
            r.Subject(9, pEffect);
            for (UINT32 k = 0; pEffect && k < 2; ++k)
            {
                KeyFrame* pKF = pEffect->GetKeyFrame(k);
                if (!pKF)
                    continue;
                r.Subject(9, pKF);
                r.Subject(9, pKF->GetVideoColor());
                r.Subject(9, pKF->GetPIP());
                r.Subject(9, pKF->GetSrc());
                r.Subject(9, pKF->GetBorder());
                r.Subject(9, pKF->GetBorder()->GetColor());
                r.Subject(9, pKF->GetShadow());
                r.Subject(9, pKF->GetShadow()->GetColor());
            }
        }
    }
    // 10: the aux output cards.
    for (unsigned char c = 0; c < Frame::kNACards; ++c)
    {
        NACard* pCard = frame.GetNACard(c);
        if (!pCard)
            continue;
        r.Subject(10, pCard->GetCard());
        // Each aux output card holds NACard::kAux aux outputs, each walked like the mixer card's.
        for (std::size_t o = 0; o < NACard::kAux; ++o)
            AuxOutput(r, 10, pCard->GetAUX(o));
    }
    // 11: the multiviewer with all its children.
    r.Through(11, frame.GetMVCard(), [](MVCard& card, FrameObserverInterface* p) { card.RegisterAllObserver(p); });
    // 12: the universal output cards.
    for (unsigned c = 0; c < Frame::kUOCards; ++c)
    {
        UOCard* pCard = frame.GetUOCard(c);
        r.Subject(12, pCard);
        CardStateOf(r, 12, pCard);
        for (UINT32 ch = 0; pCard && ch < 2; ++ch)
        {
            UOChannel* pChannel = pCard->GetUOChannel(ch);
            if (!pChannel)
                continue;
            r.Subject(12, pChannel);
            r.Subject(12, pChannel->GetVideoFormat());
            r.Subject(12, pChannel->GetSrc());
            r.Subject(12, pChannel->GetPIP());
            Output* pOutput = pChannel->GetOutput();
            r.Subject(12, pOutput->GetTestPattern());
            r.Subject(12, pOutput->GetRasterBox());
            r.Subject(12, pOutput->GetVideoColorSet());
            r.Subject(12, pChannel->GetAuxMixer());
        }
    }
    // 13: the source buckets.
    for (unsigned char i = 0; pBuckets && i < 75; ++i)
        r.Subject(13, &pBuckets->GetSrcBuckets().Bucket(i));
    // 14: the frame root and its output video format.
    r.Subject(14, &frame);
    // The frame object itself is registered before its output video format.
    r.Subject(14, frame.GetVideoFormat());
    // 15: the controller-side handlers.
    r.Subject(15, handlers.pCtrlHandler);
    // The seven handler subjects come from the copy taken at the call, in this fixed order; unset
    // ones are skipped.
    r.Subject(15, handlers.pBusHandler);
    r.Subject(15, handlers.pMemHandler);
    r.Subject(15, handlers.pHMEHandler);
    r.Subject(15, handlers.pCustomHandler);
    r.Subject(15, handlers.pMEHandler[0]);
    r.Subject(15, handlers.pMEHandler[1]);
    // 16: the system card's network and video reference.
    if (SystemCard* pSystem = frame.GetSystemCard())
    {
        r.Subject(16, &pSystem->GetEnet());
        r.Subject(16, &pSystem->GetVidRef());
    }
    // 17: the widescreen walls.
    for (unsigned w = 0; w < Frame::kWidescreens; ++w)
        r.Subject(17, frame.GetWidescreen(w));
    // 18: the still store.
    if (StillStoreMgr* pStills = frame.GetStillStoreMgr())
    {
        r.Subject(18, pStills);
        r.Subject(18, &pStills->GetCaptureSrc());
        // All 100 still stores and then the 3 still buffers, after the manager and its capture
        // source.
        for (unsigned char s = 0; s < 100; ++s)
            r.Subject(18, &pStills->GetStillStore(s));
        for (unsigned char b = 0; b < 3; ++b)
            r.Subject(18, &pStills->GetStillBuffer(b));
    }
    // The total of counted registrations across all 18 steps.
    return r.Calls();
}

// The event's objects are fetched afresh for each event, so handlers see the current ones. A
// missing text, GUI or controller core fails before any lookup. An event with no handler succeeds
// silently.
tag_eSysErrors MenuCtrlInterface::ObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    if (!szValue)
        return eERR_POINTER_INVALID;
    const menuctrl::MenuEvent event{eEvent,          szValue,         GetGUIControl(),
                                    GetBusTranslator(), GetCtrlMainOps(), GetFrame(),
                                    GetFrameSettings(), GetFrameStatus(), getRemotePanelTranslator()};
    if (!event.pGui || !event.pCtrl)
        return eERR_POINTER_INVALID;
    // Enum values beyond kLastMenuEvent or below zero find no handler.
    const menuctrl::MenuHandler pHandler = Table().Find(static_cast<int>(eEvent));
    if (!pHandler)
        return eERR_OK;
    const tag_eSysErrors eResult = pHandler(event);
    // Only negative results are logged as errors, with the event number and its text; the result
    // is returned unchanged either way.
    if (eResult < 0)
        ErrorPrintf("MenuCtrlInterface::ObserverUpdate: Event %d|%s, Error %d", static_cast<int>(eEvent), szValue,
                    static_cast<int>(eResult));
    return eResult;
}

// --- the input address text --------------------------------------------------------------------

void TranslateInputTypeParentToString(eInputTypeParent eParent, UINT16 uiCard, UINT16 uiInput,
                                      tag_eConnectorType eConn, char* szString, int iSize)
{
    // A null buffer or a size below 1 writes nothing. In every other case the first number tags
    // the kind of parent: 1 native input, 2 universal input, 3 universal output, 0 anything else.
    if (!szString || iSize < 1)
        return;
    const size_t uiSize = static_cast<size_t>(iSize);
    switch (eParent)
    {
    case eInputTypeParent_NIC_Input:
        // The card is shifted by the slot offset. With an offset of 4, card 1, input 2 and
        // connector 5, the numbers are 1, 5, 2, 5.
        DecimalList({1, static_cast<INT16>(GetNICSlotOffset() + uiCard), uiInput, static_cast<int>(eConn)})
            .CopyTo(szString, uiSize);
        break;
    case eInputTypeParent_UIC_Input:
        DecimalList({2, static_cast<INT16>(GetUICSlotOffset() + uiCard), uiInput, static_cast<int>(eConn)})
            .CopyTo(szString, uiSize);
        break;
    case eInputTypeParent_UOC:
        // A universal output gives no connector number, only three numbers.
        DecimalList({3, uiCard, uiInput}).CopyTo(szString, uiSize);
        break;
    default:
        DecimalList({0, uiCard, uiInput, static_cast<int>(eConn)}).CopyTo(szString, uiSize);
        break;
    }
}

// --- what the handlers share -------------------------------------------------------------------

namespace menuctrl
{

void MenuEvent::Send(const QString& item, const char* szGroup, const QVariant& value) const
{
    // pGui is never null here, because ObserverUpdate returns before dispatch when it is.
    pGui->FrameGroupValueChanged(item, szGroup, value);
}

void MenuEvent::SendText(const QString& item, const char* szGroup) const
{
    // The raw event text is taken as UTF-8.
    Send(item, szGroup, QVariant(QString::fromUtf8(szText)));
}

void MenuEvent::Forward() const
{
    if (pRemote)
        pRemote->ProcessObserverUpdate(eEvent, szText);
}

void MenuEvent::SendBounded(const QString& item, const char* szGroup, const MenuText& text) const
{
    // The log gives the length that was kept, in bytes of UTF-8.
    if (text.Cut())
        ErrorPrintf("MenuCtrlInterface: event %d, %s value cut to %d characters", static_cast<int>(eEvent), szGroup,
                    static_cast<int>(text.View().size()));
    Send(item, szGroup, QVariant(text.ToUtf8()));
}

void MenuEvent::LogShort(int iRead, int iWanted) const
{
    DebugPrintf("MenuCtrlInterface: event %d needs %d values, read %d: nothing sent", static_cast<int>(eEvent),
                iWanted, iRead);
}

bool MenuEvent::Ints(int* piValues, int n, int iNeeded) const
{
    // Values are zeroed first, so unread ones read as 0. With the text "3 7 x 9" and n = 4,
    // reading stops at "x": values are {3, 7, 0, 0} and the count is 2. With the default iNeeded
    // this returns false and logs "needs 4 values, read 2". With iNeeded = 2 it returns true.
    for (int i = 0; i < n; ++i)
        piValues[i] = 0;
    FieldReader fields(szText);
    // The empty body is deliberate; the condition both bounds and performs the reading.
    for (int i = 0; i < n && fields.Int(&piValues[i]); ++i)
    {
    }
    return Enough(fields.Count(), iNeeded < 0 ? n : iNeeded);
}

bool MenuEvent::Enough(int iRead, int iWanted) const
{
    // Only a shortfall is logged; reading more than wanted is fine.
    if (iRead >= iWanted)
        return true;
    LogShort(iRead, iWanted);
    return false;
}

bool FieldReader::Next(const char** pBegin, const char** pEnd)
{
    // Once a field has failed, or when the text is null, no further fields are returned. The
    // separators are space, tab, LF and CR only.
    if (m_bFailed || !m_p)
        return false;
    while (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')
        ++m_p;
    if (*m_p == '\0')
        return false;
    *pBegin = m_p;
    while (*m_p != '\0' && *m_p != ' ' && *m_p != '\t' && *m_p != '\n' && *m_p != '\r')
        ++m_p;
    *pEnd = m_p;
    return true;
}

namespace
{
// A whole text as one number: an optional sign, and nothing after it.
template <class T>
bool ParseWhole(std::string_view p, T* pValue)
{
    const char* pBegin = p.data();
    const char* const pEnd = p.data() + p.size();
    // from_chars rejects a leading '+', so one '+' is skipped unless a '-' follows. "+5" reads 5,
    // while "+-5" and a lone "+" are rejected.
    if (p.size() > 1 && p[0] == '+' && p[1] != '-')
        ++pBegin;
    T value{};
    const std::from_chars_result r = std::from_chars(pBegin, pEnd, value);
    // Partial parses such as "12ab" and values out of the type's range are rejected, and *pValue
    // is left untouched. Reals use the general format, which accepts fixed and exponent notation
    // but not hex, independent of locale.
    if (r.ec != std::errc() || r.ptr != pEnd)
        return false;
    *pValue = value;
    return true;
}
} // namespace

template <class T>
bool FieldReader::Number(T* pValue)
{
    const char* pBegin = nullptr;
    const char* pEnd = nullptr;
    if (!Next(&pBegin, &pEnd))
        return false;
    if (!ParseWhole(std::string_view(pBegin, static_cast<std::size_t>(pEnd - pBegin)), pValue))
    {
        // Marking failure ends the whole reading; the count covers only the fields that parsed.
        m_bFailed = true;
        return false;
    }
    ++m_iCount;
    return true;
}

bool FieldReader::Int(int* piValue) { return Number(piValue); }
bool FieldReader::Real(float* pfValue) { return Number(pfValue); }

MenuText& MenuText::Int(int iValue)
{
    // The number either fits whole before the limit or is left out, because the length only moves
    // on success. No terminator is written; View and the QString conversions use the length.
    const std::to_chars_result r = std::to_chars(m_sz + m_uiLength, m_sz + m_uiLimit, iValue);
    if (r.ec == std::errc())
        m_uiLength = static_cast<std::size_t>(r.ptr - m_sz);
    else
        m_bCut = true;
    return *this;
}

MenuText& MenuText::Real(double dValue, int iDecimals)
{
    // Fixed notation with iDecimals places: 1.5 with the default 6 writes "1.500000".
    const std::to_chars_result r =
        std::to_chars(m_sz + m_uiLength, m_sz + m_uiLimit, dValue, std::chars_format::fixed, iDecimals);
    if (r.ec == std::errc())
        m_uiLength = static_cast<std::size_t>(r.ptr - m_sz);
    else
        m_bCut = true;
    return *this;
}

MenuText& MenuText::Char(char c)
{
    // A character past the limit is dropped and marks the text as cut.
    if (m_uiLength < m_uiLimit)
        m_sz[m_uiLength++] = c;
    else
        m_bCut = true;
    return *this;
}

MenuText& MenuText::Text(std::string_view text)
{
    // The length never exceeds the limit, so this subtraction cannot wrap. Example: with 3 bytes
    // of room and the text "ab" followed by a two-byte character, text[3] is a continuation byte.
    // n backs off to 2 and only "ab" is copied.
    std::size_t n = std::min(text.size(), m_uiLimit - m_uiLength);
    if (n < text.size())
    {
        m_bCut = true;
        // Not inside a UTF-8 sequence: back to the start of the character.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(m_sz + m_uiLength, text.data(), n);
    m_uiLength += n;
    return *this;
}

MenuText& MenuText::Ints(const int* piValues, int n, char cSeparator)
{
    // The separator goes only between numbers: {16, 128, 128} with ' ' gives "16 128 128".
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
            Char(cSeparator);
        Int(piValues[i]);
    }
    return *this;
}

SplitParts::SplitParts(const char* szText, char cSeparator)
{
    // The parts are views into szText, which must outlive this object. "a||b" split at '|' gives
    // "a", "", "b" with count 3. An empty or null text gives one empty part. Once kMaxParts are
    // stored, the remainder is dropped.
    std::string_view rest(szText ? szText : "");
    while (m_iCount < kMaxParts)
    {
        const std::size_t at = rest.find(cSeparator);
        m_part[m_iCount++] = rest.substr(0, at);
        if (at == std::string_view::npos)
            break;
        rest.remove_prefix(at + 1);
    }
}

// i must be below kMaxParts. Parts past Count are empty views and read as 0, as does any part that
// is not a whole integer.
int SplitParts::Int(int i) const
{
    int iValue = 0;
    ParseWhole(m_part[i], &iValue);
    return iValue;
}

double SplitParts::Real(int i) const
{
    double dValue = 0;
    ParseWhole(m_part[i], &dValue);
    return dValue;
}
QString SplitParts::Text(int i) const
{
    return QString::fromUtf8(m_part[i].data(), static_cast<qsizetype>(m_part[i].size()));
}

// The three numbers are each taken up to a '|'; a missing separator returns false, possibly after
// some fields were already set. "1|2|3|Cam|A|0" gives module 1, slot 2, output 3, name "Cam|A" and
// the preview side. "1|2|3|Cam" gives the name "Cam" on the programme side.
bool ReadAuxOutName(const char* szText, AuxOutName* pName)
{
    std::string_view rest(szText ? szText : "");
    int* const pFields[] = {&pName->iModule, &pName->iSlot, &pName->iOutput};
    for (int* pField : pFields)
    {
        const std::size_t at = rest.find('|');
        if (at == std::string_view::npos)
            return false;
        *pField = 0;
        ParseWhole(rest.substr(0, at), pField);
        rest.remove_prefix(at + 1);
    }
    pName->bProgram = true;
    const std::size_t flag = rest.rfind('|');
    if (flag != std::string_view::npos)
    {
        int iFlag = 0;
        ParseWhole(rest.substr(flag + 1), &iFlag);
        // Only a flag of exactly 1 means the programme side; any other value, including an
        // unparsable one, means preview.
        pName->bProgram = iFlag == 1;
        rest = rest.substr(0, flag);
    }
    pName->name = QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));
    return true;
}

QString Number(int iValue) { return QString::number(iValue); }
// M/E numbers count from 0 in code and from 1 in the text: MEItem(0) gives "M/E 1".
QString MEItem(int iME) { return QStringLiteral("M/E %1").arg(iME + 1); }
// Reads exactly three integers from pYCbCr, space-separated.
QString ColorText(const int* pYCbCr) { return MenuText().Ints(pYCbCr, 3, ' ').ToQString(); }
QString MEKeyItem(int iME, int iKey) { return QStringLiteral("M/E %1, Key %2").arg(iME + 1).arg(iKey + 1); }

namespace
{
// The custom panels' events: only the remote panels hear of them.
tag_eSysErrors ForwardOnly(const MenuEvent& e)
{
    // Nothing reaches the GUI for these events; without a remote-panel translator they are dropped
    // and still succeed.
    e.Forward();
    return eERR_OK;
}
// One row covering the custom-panel events from CUSTOM_BUTTON_UPDATE through
// CUSTOM_PANEL_FUNCTION.
constexpr MenuRow kForwardedRows[] = {
    {CUSTOM_BUTTON_UPDATE, CUSTOM_PANEL_FUNCTION, ForwardOnly},
};
} // namespace

std::span<const std::span<const MenuRow>> MenuTableGroups()
{
    // Order matters, because DispatchTable lets later rows overwrite earlier ones. Any group that
    // also covers the custom-panel events takes precedence over kForwardedRows.
    static const std::span<const MenuRow> s_groups[] = {
        kForwardedRows,   FrameValueRows(), NameValueRows(),          InputValueRows(),     ColorValueRows(),
        DVEValueRows(),   OutputChannelValueRows(), KeyValueRows(), TransitionValueRows(), MemoryValueRows(),
        BusValueRows(),   MultiviewerValueRows()};
    return s_groups;
}

} // namespace menuctrl
