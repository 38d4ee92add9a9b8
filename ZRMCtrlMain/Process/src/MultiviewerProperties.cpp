// The multiviewer's "MVR_" / "MVRT_" properties (layout, clock, DVI sync,
// window titles, sources, modes and title colours, output format) and its
// "MVRC_" colours. Each write becomes commands on multiviewer card 0; the
// mirror follows from the frame's answers. Choosing a window's source also
// titles the window after the source, as an automatic title (custom mode
// off) that a later choice may replace.
#include <QByteArray>
#include <QDebug>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "Interface/CtrlMainOps.h"
#include "MenuSources.h"
#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/Translate.h"
#include "ctrlmain/TranslateSlots.h"
#include "elements/CtrlElements.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "menuctrl/MVRSetup.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"
#include "source/SrcBucketNumbering.h"

namespace
{
// Windows are numbered from 1 in the device and sent to the card counted from 0.
constexpr int kWindows = 16;
// The clock sits on one of the window positions of the layout.
constexpr int kClockPositions = kWindows;

bool InRange(int iNumber, int iLast) { return iNumber >= 1 && iNumber <= iLast; }

// Returns empty when the text is not a decimal, so callers can tell a missing number from 0.
std::optional<int> ReadNumber(const QString& text)
{
    int iValue = 0;
    if (!ScanDecimal(text, &iValue))
        return std::nullopt;
    return iValue;
}

QByteArray TextOf(const QVariant& value) { return value.toString().toUtf8(); }

// The automatic title of a bank return shown in a window.
struct ReturnTitle
{
    XPTInput eXPT;
    const char* szTitle;
};
// Used as the automatic title, in place of the bus label, when the window's crosspoint is a bank's
// programme or preview return.
constexpr ReturnTitle kReturnTitles[] = {
    {XPTInput_HME_PGM_RTN, "PROGRAM"},   {XPTInput_FME0_PGM_RTN, "M/E1 PGM"}, {XPTInput_FME1_PGM_RTN, "M/E2 PGM"},
    {XPTInput_HME_PST_RTN, "PREVIEW"},   {XPTInput_FME0_PST_RTN, "M/E1 PVW"}, {XPTInput_FME1_PST_RTN, "M/E2 PVW"},
};

// Titles for the clean-feed buckets. Any other bucket gives null, and Title then sends nothing.
const char* CleanFeedTitle(int iBucket)
{
    switch (iBucket)
    {
    case 36: return "CLNFEED";
    case 37: return "M/E1 CLN";
    case 38: return "M/E2 CLN";
    default: return nullptr;
    }
}

// The window's source text: kind, module type, slot, number (from 1), a
// fifth and a sixth number.
struct WindowSourceText
{
    // The number of fields sscanf read, at most six; each step checks that its fields were read.
    // Empty text makes sscanf return EOF, which SetWindowSource rejects.
    int iCount = 0;
    int iKind = 0;
    int iModule = 0;
    int iSlot = 0;
    int iNumber = 0;
    int iFifth = 0;
    int iSixth = 0;
};

enum eWindowSourceKind : int
{
    eWindowInput = 0,
    eWindowOutput,
    eWindowAux,
};

// What the window shows now, from the mirror.
struct WindowNow
{
    // -1 in either field means the mirror gave no bucket or crosspoint for the window.
    int iBucket = -1;
    int iXPT = -1;
};

// Reads the mirror while holding the model guard; the window is counted from 0. The bucket is
// taken only when the window's source type is a bucket, while the crosspoint is always read.
WindowNow ReadWindowNow(int iWindow)
{
    WindowNow now;
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return now;
    auto model = pFrame->ModelGuard();
    FrameSettings* pSettings = pFrame->GetFrameSettings();
    if (!pSettings)
        return now;
    SrcSettings& src = pSettings->m_MVCardSettings.m_MVPIPSettings[size_t(iWindow)].m_PIPSrcSettings;
    if (src.GetSrcType() == SrcType_Bucket)
        now.iBucket = src.GetSrcBucket();
    now.iXPT = src.GetXPTInput();
    return now;
}

// The bank's current clean-feed choice, when the mirror holds the settings.
std::optional<eCLNOut> CleanFeedChoice(eME eBank)
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return std::nullopt;
    auto model = pFrame->ModelGuard();
    FrameSettings* pSettings = pFrame->GetFrameSettings();
    if (!pSettings)
        return std::nullopt;
    MECardSettings& card = pSettings->m_MECardSettings;
    switch (eBank)
    {
    case eME_HME: return card.m_HMESettings.m_MESettings.GetCLNOut();
    case eME_FME0: return card.m_FMESettings[0].m_MESettings.GetCLNOut();
    case eME_FME1: return card.m_FMESettings[1].m_MESettings.GetCLNOut();
    default: return std::nullopt;
    }
}

// Gives an empty label when there is no bus translator or the crosspoint is negative.
std::string CrosspointLabel(int iXPT)
{
    std::string label;
    if (BusTranslator* pBus = GetBusTranslator(); pBus && iXPT >= 0)
        pBus->GetXPTLabel(static_cast<XPTInput>(iXPT), label);
    return label;
}

// Handles one MVR_Source write. Run finds the source for the kind (input, output or aux), then
// picks the send step that decides on a title and sends the window's source. It keeps a reference
// to the name, so it must not outlive the write.
class WindowSourceWrite
{
public:
    WindowSourceWrite(FrameComm& link, const QString& name, int iWindow, const WindowSourceText& text)
        : m_link(link), m_name(name), m_iWindow(iWindow), m_text(text)
    {
        // The module stays unknown until a find step fills in the element.
        m_element.sFrameInputInfo.eModuleType = Unknown_Module;
    }

    void Run()
    {
        const auto eModule = static_cast<ModuleType>(m_text.iModule);
        const auto eSlot = static_cast<SlotNumber>(m_text.iSlot);
        // The number counts from 1, so output 3 becomes index 2. FollowCleanFeed or FindAuxOutput
        // may replace this bucket.
        m_iNewBucket = TranslateModuleSlotOutIndexToSrcBucket(eModule, eSlot, UINT32(m_text.iNumber - 1), false);
        // Read before anything is sent, so the send steps compare against the window's previous
        // source.
        const WindowNow now = ReadWindowNow(m_iWindow - 1);
        // Clean feed applies only to an output write for the mixer card's outputs 2, 5 or 8.
        m_bCleanFeed = m_text.iKind == eWindowOutput && eModule == Crosspoint_Mixer_Module &&
                       CleanFeedBankOfOutput(m_text.iNumber) != eME_None;
        switch (m_text.iKind)
        {
        case eWindowInput: FindInput(); break;
        case eWindowOutput: FindOutput(); break;
        case eWindowAux:
            // For aux, a false result ends the write. For the other kinds, the m_bHasSource check
            // below decides.
            if (!FindAuxOutput())
                return;
            break;
        default:
            ErrorPrintf("Frame-SetValue: %s: invalid module type: %d\r\n", m_name.toUtf8().constData(), m_text.iKind);
            return;
        }
        // Nothing is sent when no source was found.
        if (!m_bHasSource)
            return;
        if (m_text.iKind == eWindowAux)
            SendAuxOutput(now);
        else if (m_bCleanFeed)
            SendCleanFeed(now);
        else
            SendCrosspoint(now);
    }

private:
    void FindInput()
    {
        // Needs kind, module, slot, number and the fifth field.
        if (m_text.iCount < 5)
            return;
        char szDevice[64];
        // The four numbers are joined into one space-separated device text for the two conversions
        // below.
        std::snprintf(szDevice, sizeof szDevice, "%d %d %d %d", m_text.iModule, m_text.iSlot, m_text.iNumber,
                      m_text.iFifth);
        ModuleType eModule = Unknown_Module;
        int iSlot = 0;
        int iInput = 0;
        tag_eConnectorType eConn{};
        int iXPT = -1;
        bool bDSKInput = false;
        eDataLabel eConnLabel{};
        // Both conversions must succeed. A negative crosspoint or a DSK input gives no source.
        if (ConvertDeviceToParams(szDevice, &eModule, &iSlot, &iInput, &eConn) < 0 ||
            ConvertDeviceToXPT(szDevice, &iXPT, &bDSKInput, &eConnLabel, true) < 0 || iXPT < 0 || bDSKInput)
            return;
        m_element.InitToXPTInput(CrosspointLabel(iXPT).c_str(), static_cast<XPTInput>(iXPT), eModule);
        m_bHasSource = true;
    }

    void FindOutput()
    {
        if (m_text.iCount < 5)
            return;
        const auto eModule = static_cast<ModuleType>(m_text.iModule);
        const auto eSlot = static_cast<SlotNumber>(m_text.iSlot);
        if (m_bCleanFeed)
        {
            const eME eBank = CleanFeedBankOfOutput(m_text.iNumber);
            if (const std::optional<eCLNOut> choice = CleanFeedChoice(eBank))
            {
                FollowCleanFeed(eBank, *choice, eModule, eSlot);
                return;
            }
            m_bCleanFeed = false; // without the mirror: an ordinary output
        }
        int iXPT = -1;
        // For an ordinary output the element keeps Unknown_Module as its module.
        if (TranslateSlotOutputToXPTInput(eSlot, m_text.iNumber, eModule, &iXPT) < 0 || iXPT < 0)
            return;
        m_element.InitToXPTInput(CrosspointLabel(iXPT).c_str(), static_cast<XPTInput>(iXPT), Unknown_Module);
        m_bHasSource = true;
    }

    // The clean-feed bucket follows the bank's clean feed; the window shows
    // that bucket.
    void FollowCleanFeed(eME eBank, eCLNOut eChoice, ModuleType eModule, SlotNumber eSlot)
    {
        // Points the bank's clean-feed bucket at the crosspoint of the bank's current clean-feed
        // choice, then points the window at that bucket. XPTInput_TEST_IN left in place means the
        // choice was not translated.
        const INT32 iBucket = TranslateMETypeToSrcBucket(eBank);
        XPTInput eFeed = XPTInput_TEST_IN;
        std::string feedName;
        TranslateMEToXPT(eBank, eChoice, &eFeed, &feedName);
        if (iBucket < 0 || eFeed == XPTInput_TEST_IN)
            return;
        sFrameInputStruct feed;
        feed.eSrcType = SrcType_XPTInput;
        feed.eInputNum = eFeed;
        feed.eModuleType = Crosspoint_Mixer_Module;
        // The bucket is set even when the slot translation below fails. In that case the window's
        // source is not sent.
        m_link.SetSourceBucket(static_cast<UINT8>(iBucket), feed, true, false, nullptr);
        m_iNewBucket = iBucket;
        int iXPT = -1;
        if (TranslateSlotOutputToXPTInput(eSlot, m_text.iNumber, eModule, &iXPT) < 0 || iXPT < 0)
            return;
        m_element.InitToSrcBucket(static_cast<UINT8>(iBucket));
        // The label comes from the output's own crosspoint, even though the source is the bucket.
        m_element.SetLabel(CrosspointLabel(iXPT).c_str());
        m_element.sFrameInputInfo.eModuleType = Crosspoint_Mixer_Module;
        m_bHasSource = true;
    }

    // False when the write ends here.
    bool FindAuxOutput()
    {
        // With fewer than four numbers the write returns true but has no source, so nothing is
        // sent.
        if (m_text.iCount < 4)
            return true;
        Frame* pFrame = GetFrame();
        if (!pFrame)
            return false;
        const auto eModule = static_cast<ModuleType>(m_text.iModule);
        const auto eSlot = static_cast<SlotNumber>(m_text.iSlot);
        // With all six numbers, a sixth number of 1 means programme and any other value means not
        // programme, and the bucket is worked out again for that choice. With fewer, m_bProgram
        // stays true.
        if (m_text.iCount == 6)
        {
            m_bProgram = m_text.iSixth == 1;
            m_iNewBucket = TranslateModuleSlotOutIndexToSrcBucket(eModule, eSlot, UINT32(m_text.iNumber - 1),
                                                                  !m_bProgram);
        }
        bool bFound = false;
        {
            // The guard sits in its own scope, so the model is released before anything is sent.
            auto model = pFrame->ModelGuard();
            FrameSettings* pSettings = pFrame->GetFrameSettings();
            if (!pSettings)
            {
                ErrorPrintf("Frame:eMVR_AuxOutputs: GetFrameSettings() return NULL");
                return false;
            }
            bFound = TranslateModuleSlotOutToSrc(eModule, eSlot, m_text.iNumber - 1, &m_record, pSettings, m_bProgram);
        }
        if (!bFound)
        {
            ErrorPrintf("Failed to translate MVR Source to Output Src\r\n");
            return true;
        }
        m_record.Init(0, ePIPSrcTag);
        m_bHasSource = true;
        return true;
    }

    // Sends an automatic title (Mode_Off) for the window counted from 0. A null title sends
    // nothing.
    void Title(const char* szTitle)
    {
        if (szTitle)
            m_link.SetMVR_UMDTextSetting(XML_SETTING, m_iWindow - 1, szTitle, Mode_Off, nullptr);
    }

    void SendWindowSource()
    {
        m_link.SetMVR_PIPSrcSetting(XML_SETTING, m_iWindow - 1, m_element.sFrameInputInfo, nullptr);
    }

    void SendCrosspoint(const WindowNow& now)
    {
        const sFrameInputStruct& input = m_element.sFrameInputInfo;
        // A title is sent only when the source changes, that is when the window shows a bucket now
        // or a different crosspoint. Choosing the same crosspoint again sends only the source and
        // keeps the current title.
        if (IsSrcBucketIdxValid(now.iBucket) || now.iXPT != input.eInputNum)
        {
            std::string title;
            bool bTitled = false;
            // A programme or preview return takes its title from kReturnTitles ahead of the bus
            // label.
            if (m_element.eInputType == BT_FRAME_INPUT && input.eSrcType == SrcType_XPTInput)
                for (const ReturnTitle& row : kReturnTitles)
                    if (row.eXPT == input.eInputNum)
                    {
                        title = row.szTitle;
                        bTitled = true;
                    }
            BusTranslator* pBus = GetBusTranslator();
            // Falls back to the bus label. If neither gives a title, only the source is sent.
            if (!bTitled && pBus && pBus->GetLogicalButtonLabel(m_element, title) >= 0)
            {
                bTitled = true;
                qDebug("%d %d %s", int(input.eInputNum), m_text.iKind, title.c_str());
            }
            if (bTitled)
                Title(title.c_str());
        }
        SendWindowSource();
    }

    void SendCleanFeed(const WindowNow& now)
    {
        // A title is sent unless the window already shows this clean-feed bucket.
        if (!IsSrcBucketIdxValid(now.iBucket) || now.iBucket != m_iNewBucket)
            Title(CleanFeedTitle(m_iNewBucket));
        SendWindowSource();
    }

    void SendAuxOutput(const WindowNow& now)
    {
        // The title is changed only when the bucket differs from the one shown and is not
        // negative. The label is found by mapping the bucket back to its module, slot and output.
        if ((!IsSrcBucketIdxValid(now.iBucket) || now.iBucket != m_iNewBucket) && m_iNewBucket >= 0)
        {
            ModuleType eModule = Unknown_Module;
            SlotNumber eSlot = SlotNum_Invalid;
            UINT32 uiOutput = 0;
            TranslateSrcBucketToModuleSlotOutIndex(static_cast<UINT8>(m_iNewBucket), &eModule, &eSlot, &uiOutput);
            std::string title;
            BusTranslator* pBus = GetBusTranslator();
            if (eModule != Unknown_Module && eSlot != 0 && pBus &&
                pBus->GetAuxCardLabel(eSlot, eModule, static_cast<unsigned char>(uiOutput), title, m_bProgram) >= 0)
                Title(title.c_str());
        }
        // The aux path sends the translated settings record instead of the element.
        m_link.SetMVR_PIPSrcSetting(XML_SETTING, m_iWindow - 1, m_record);
    }

    FrameComm& m_link;
    const QString& m_name;
    int m_iWindow;
    WindowSourceText m_text;
    CtrlBusElement m_element;
    SrcSettings m_record;
    bool m_bProgram = true;
    bool m_bHasSource = false;
    bool m_bCleanFeed = false;
    INT32 m_iNewBucket = -1;
};

void SetWindowSource(FrameComm& link, const QString& name, int iWindow, const QVariant& value)
{
    WindowSourceText text;
    const QByteArray bytes = TextOf(value);
    // Reads up to six numbers; iCount tells the find steps how many were present.
    text.iCount = std::sscanf(bytes.constData(), "%d %d %d %d %d %d", &text.iKind, &text.iModule, &text.iSlot,
                              &text.iNumber, &text.iFifth, &text.iSixth);
    // A window outside 1 to 16, or text with no number, sends nothing.
    if (text.iCount < 1 || !InRange(iWindow, kWindows))
        return;
    WindowSourceWrite(link, name, iWindow, text).Run();
}

// The window is counted from 1; the colour type is sent first as the user's choice.
void SetTitleBackground(FrameComm& link, int iWindow, int iColorType)
{
    link.SetMVR_UMD_UserBGColorSetting(XML_SETTING, iWindow - 1, iColorType);
    // The shown colour follows at once unless tally holds it (before the
    // multiviewer set-up exists, only the user's choice is sent).
    MVRSetup* pSetup = GetMVRSetup();
    if (!pSetup)
        return;
    Frame* pFrame = GetFrame();
    // When the frame is missing, a null settings pointer is passed to the override check.
    if (!pSetup->NeedToOverrideUMDTextColor(static_cast<UINT8>(iWindow - 1),
                                            pFrame ? pFrame->GetFrameSettings() : nullptr))
        link.SetMVR_UMD_ActualBGColorSetting(XML_SETTING, iWindow - 1, iColorType, nullptr);
}

// The rows that need only their value, a number.
using ValueOperation = void (*)(FrameComm&, int);
struct ValueRow
{
    std::string_view name;
    ValueOperation operation;
};
// Each row runs only when the value is a number. The layout is sent as a command and cast to a
// byte, while the others are sent as settings.
constexpr ValueRow kValueRows[] = {
    {"MVR_Layout", [](FrameComm& l, int v) { l.SetMVRLayoutSetting(XML_COMMAND, 0, static_cast<UINT8>(v)); }},
    {"MVRT_ClockTimeMode", [](FrameComm& l, int v) { l.SetMVRClockFormatSetting(XML_SETTING, 0, v); }},
    {"MVRT_ClockSource", [](FrameComm& l, int v) { l.SetMVRClockSourceSetting(XML_SETTING, 0, v); }},
    {"MVR_DVISync", [](FrameComm& l, int v) { l.SetMVROutputDVISync(XML_SETTING, v); }},
};

// The rows whose device is a window or clock position (1 to its last) and
// whose value is a number; a position outside the range sends nothing.
using PositionOperation = void (*)(FrameComm&, int iPosition, int iValue);
struct PositionRow
{
    std::string_view name;
    int iLast;
    PositionOperation operation;
};
// The position counts from 1 and is sent counted from 0. Background writes go through
// SetTitleBackground, which also handles the shown colour.
constexpr PositionRow kPositionRows[] = {
    {"MVR_EnableMode", kWindows,
     [](FrameComm& l, int w, int v) { l.SetMVR_PIPModeSetting(XML_SETTING, w - 1, v); }},
    {"MVR_UMDBackground", kWindows, [](FrameComm& l, int w, int v) { SetTitleBackground(l, w, v); }},
    {"MVR_ClockMode", kClockPositions,
     [](FrameComm& l, int p, int v) { l.SetMVRClockEnableAndPosSetting(XML_SETTING, 0, v, p - 1); }},
};

using ColorOperation = eSysErrors (FrameComm::*)(eXMLDataType, int, UINT16, UINT16, UINT16, INT32);
struct ColorRow
{
    std::string_view name;
    ColorOperation operation;
};
// Every operation here shares one member-function signature, so the rows can be called the same
// way. Each colour is sent as a local colour type.
constexpr ColorRow kColorRows[] = {
    {"MVRC_Background", &FrameComm::SetMVR_BGColorSetting},
    {"MVRC_ClockBackground", &FrameComm::SetMVRClockBGColorSetting},
    {"MVRC_BorderColor", &FrameComm::SetMVRBorderColorSetting},
    {"MVRC_WSMarker", &FrameComm::SetMVR_WSMarkerColorSetting},
};

} // namespace

// The value rows and MVRT_ClockSet need no device. Every later name needs the device to be a
// decimal, and names matching no branch are ignored.
void SetMultiviewerProperty(PropertyWrite& write)
{
    const std::optional<int> device = ReadNumber(write.device);
    FrameComm* pLink = write.properties.MainLink();
    if (!pLink)
        return;
    FrameComm& link = *pLink;
    const std::optional<int> value = ReadNumber(write.value.toString());
    for (const ValueRow& row : kValueRows)
        if (PropertyNamed(write.name, row.name))
        {
            if (value)
                row.operation(link, *value);
            return;
        }
    if (write.name == QLatin1String("MVRT_ClockSet"))
    {
        int iHours = 0;
        int iMinutes = 0;
        int iSeconds = 0;
        // Needs exactly "h:m:s" with three numbers, which are sent as they are; any other text
        // sends nothing.
        if (std::sscanf(TextOf(write.value).constData(), "%d:%d:%d", &iHours, &iMinutes, &iSeconds) == 3)
            link.SetMVRClockValueSetting(XML_COMMAND, 0, iHours, iMinutes, iSeconds);
        return;
    }
    if (!device)
        return;
    if (write.name == QLatin1String("MVR_UMDText"))
    {
        // The user's own title is sent with Mode_On, while a source choice sends its automatic
        // title with Mode_Off.
        if (InRange(*device, kWindows))
            link.SetMVR_UMDTextSetting(XML_SETTING, *device - 1, TextOf(write.value).constData(), Mode_On, nullptr);
        return;
    }
    if (write.name == QLatin1String("MVR_Source"))
    {
        // The window range is checked inside SetWindowSource.
        SetWindowSource(link, write.name, *device, write.value);
        return;
    }
    if (write.name == QLatin1String("MVR_OutputFormat"))
    {
        // The device is not used here, but it must still be a decimal because the device check
        // comes first.
        if (value)
            link.SetMVROutputFormatSetting(XML_SETTING, *value);
        return;
    }
    for (const PositionRow& row : kPositionRows)
        if (PropertyNamed(write.name, row.name))
        {
            // A value that is not a number sends nothing and logs nothing. A number with a
            // position outside the row's range is logged.
            if (value && InRange(*device, row.iLast))
                row.operation(link, *device, *value);
            else if (value)
                ErrorPrintf("Frame::SetValue %s: position %d outside 1 to %d, nothing sent",
                            write.name.toUtf8().constData(), *device, row.iLast);
            return;
        }
}

// The value is "Y Pb Pr" as three numbers, each cast to UINT16. The device is not used, and
// unknown names are ignored.
void SetMultiviewerColorProperty(PropertyWrite& write)
{
    int iY = 0;
    int iPb = 0;
    int iPr = 0;
    FrameComm* pLink = write.properties.MainLink();
    if (!pLink || std::sscanf(TextOf(write.value).constData(), "%d %d %d", &iY, &iPb, &iPr) != 3)
        return;
    for (const ColorRow& row : kColorRows)
        if (PropertyNamed(write.name, row.name))
        {
            (pLink->*row.operation)(XML_SETTING, 0, static_cast<UINT16>(iY), static_cast<UINT16>(iPb),
                                    static_cast<UINT16>(iPr), eColorType_Local);
            return;
        }
}
