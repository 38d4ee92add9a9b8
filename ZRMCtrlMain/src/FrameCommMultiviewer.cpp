// The builders of the multiviewer card: layout, windows with their sources,
// modes, labels and label colours, the background, border and marker
// colours, the clock, and the card's output format and DVI sync.
#include "CommandDocument.h"
#include "ctrlmain/FrameComm.h"
#include "elements/FrameInputStruct.h"
#include "source/Src.h"

namespace
{

// The builders address card 0.
constexpr UINT32 kMVCard = 0;

// Up to two sections below "MVCard"(0).
struct MVPath
{
    // One section below the card: its label and its instance.
    struct Entry
    {
        eDataLabel eLabel;
        UINT32 uiInstance;
    };
    // Only the first iCount entries are opened; the rest are ignored.
    Entry entries[2];
    int iCount;
};

// An empty path writes at the card section itself.
MVPath Path() { return MVPath{{}, 0}; }
// One section below the card, such as a window or a layout.
MVPath Path(eDataLabel eLabel, int iInstance) { return MVPath{{{eLabel, static_cast<UINT32>(iInstance)}}, 1}; }
// Two nested sections, outer first: a window and its colour, for example.
MVPath Path(eDataLabel eOuter, int iOuter, eDataLabel eInner, int iInner)
{
    return MVPath{{{eOuter, static_cast<UINT32>(iOuter)}, {eInner, static_cast<UINT32>(iInner)}}, 2};
}

// A writer that opens "Frame"(0) > "MVCard"(0) > the path, runs values there
// and closes everything it opened.
template <typename Values>
auto AtMVCard(eXMLDataType eXMLType, MVPath mvPath, Values values)
{
    // Captured by copy, as in the mixer's bank writer, so the path and values go with the returned
    // writer.
    return [=](FrameXMLData& doc) -> eSysErrors {
        SectionPath path(doc);
        // The caller's type decides whether the frame section is opened as a setting or a command.
        eSysErrors result = path.OpenFrame(eXMLType);
        if (result >= 0)
            result = path.Open(eMVCard, kMVCard);
        // The loop stops at the first failing open; values then is skipped.
        for (int i = 0; i < mvPath.iCount && result >= 0; ++i)
            result = path.Open(mvPath.entries[i].eLabel, mvPath.entries[i].uiInstance);
        if (result >= 0)
            result = values(doc);
        // Close runs after any failure and unwinds only what was opened; the first error wins.
        const eSysErrors closed = path.Close();
        return result < 0 ? result : closed;
    };
}

// The colour builders: type, then the components.
auto Colour(INT32 iType, UINT16 uiY, UINT16 uiPb, UINT16 uiPr)
{
    // The returned writer adds the type first, then the three components.
    return [=](FrameXMLData& doc) { return AddTypedColor(doc, iType, uiY, uiPb, uiPr); };
}

// The multiviewer always uses the standard command timeout.
sSendFlags Flags(bool bSendToFrame, bool bProcessInt) { return sSendFlags{bSendToFrame, bProcessInt, kCommandTimeoutMS}; }

// The open-and-close helpers work on a document the caller holds and must be used in pairs; a null
// document is refused.
eSysErrors EnterSection(FrameXMLData* pXMLData, eDataLabel eLabel, int iInstance)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    return pXMLData->CreateAndSelectSection(eLabel, static_cast<UINT32>(iInstance), true);
}

// Leaving must name the same label and instance that were entered.
eSysErrors LeaveSection(FrameXMLData* pXMLData, eDataLabel eLabel, int iInstance)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    return pXMLData->UnSelectSection(eLabel, static_cast<UINT32>(iInstance));
}

// A part of a window: "MVPIP"(window) > the part's section.
eSysErrors EnterWindowPart(FrameXMLData* pXMLData, int iWindow, eDataLabel eLabel, int iInstance)
{
    // If the window cannot be entered the part is not tried; if the part fails, the window stays
    // selected.
    const eSysErrors result = EnterSection(pXMLData, eMVPIPTag, iWindow);
    return result < 0 ? result : EnterSection(pXMLData, eLabel, iInstance);
}

eSysErrors LeaveWindowPart(FrameXMLData* pXMLData, int iWindow, eDataLabel eLabel, int iInstance)
{
    // Leaves in the reverse order of entering: the part first, then the window, which is only left
    // when the part was.
    const eSysErrors result = LeaveSection(pXMLData, eLabel, iInstance);
    return result < 0 ? result : LeaveSection(pXMLData, eMVPIPTag, iWindow);
}

} // namespace

// --- section pairs ------------------------------------------------------------------------------

eSysErrors FrameComm::OpenMVRCard(eXMLDataType eXMLType, int iCard, FrameXMLData* pXMLData)
{
    // Starts the caller's document as a frame command of the given type, then enters the card
    // section with the given card number.
    const eSysErrors result = CreateFrameCommand(eXMLType, pXMLData);
    return result < 0 ? result : EnterSection(pXMLData, eMVCard, iCard);
}

eSysErrors FrameComm::CloseMVRCard(int iCard, FrameXMLData* pXMLData)
{
    // A null document ends at once. Otherwise the frame section is left even when leaving the card
    // failed, and the card's error is returned first.
    const eSysErrors card = LeaveSection(pXMLData, eMVCard, iCard);
    if (card == eERR_POINTER_INVALID)
        return card;
    const eSysErrors frame = LeaveSection(pXMLData, eFrameSettings, 0);
    return card < 0 ? card : frame;
}

// Defines an open and a close member for each pair that the list macro supplies, both on the same
// label.
#define FRAME_COMM_DEFINE_MVR_PAIR(open, close, label)                                                             \
    eSysErrors FrameComm::open(int iInstance, FrameXMLData* pXMLData)                                              \
    {                                                                                                              \
        return EnterSection(pXMLData, label, iInstance);                                                           \
    }                                                                                                              \
    eSysErrors FrameComm::close(int iInstance, FrameXMLData* pXMLData)                                             \
    {                                                                                                              \
        return LeaveSection(pXMLData, label, iInstance);                                                           \
    }
// Each entry becomes one open and one close member of FrameComm.
FRAME_MVR_SECTION_PAIRS(FRAME_COMM_DEFINE_MVR_PAIR)
#undef FRAME_COMM_DEFINE_MVR_PAIR

eSysErrors FrameComm::OpenMVR_UserUMDColor(int iWindow, int iInstance, FrameXMLData* pXMLData)
{
    // The user label colour sits inside its window section, so Open and Close handle both levels.
    return EnterWindowPart(pXMLData, iWindow, eUserUMDColorTag, iInstance);
}

eSysErrors FrameComm::CloseMVR_UserUMDColor(int iWindow, int iInstance, FrameXMLData* pXMLData)
{
    return LeaveWindowPart(pXMLData, iWindow, eUserUMDColorTag, iInstance);
}

eSysErrors FrameComm::OpenMVR_UMDColor(int iWindow, int iInstance, FrameXMLData* pXMLData)
{
    // The same nesting for the actual label colour.
    return EnterWindowPart(pXMLData, iWindow, eUMDColorTag, iInstance);
}

eSysErrors FrameComm::CloseMVR_UMDColor(int iWindow, int iInstance, FrameXMLData* pXMLData)
{
    return LeaveWindowPart(pXMLData, iWindow, eUMDColorTag, iInstance);
}

// --- builders ------------------------------------------------------------------------------------

eSysErrors FrameComm::SetMVRLayoutSetting(eXMLDataType eXMLType, int iLayout, UINT8 uiLayoutType)
{
    // The frame rebuilds the layout on the reset; the mirror takes the new
    // type only once the frame has taken it.
    const eSysErrors reset = BuildCommand(eDocChoice::Own, nullptr, Flags(true, false),
                                          AtMVCard(eXMLType, Path(eMVLayoutTag, iLayout), [uiLayoutType](FrameXMLData& doc) {
                                              // The reset carries the new layout type, is sent to
                                              // the frame and is not processed locally.
                                              return doc.AddUINT8(eResetTag, uiLayoutType, true);
                                          }));
    // If the reset fails, the local layout type is never written.
    if (reset < 0)
        return reset;
    // The local change is processed but not sent, and is always a setting whatever type the reset
    // had.
    return BuildCommand(eDocChoice::Own, nullptr, Flags(false, true),
                        AtMVCard(XML_SETTING, Path(eMVLayoutTag, iLayout), [uiLayoutType](FrameXMLData& doc) {
                            return doc.AddUINT8(eMVLayoutTypeTag, uiLayoutType, true);
                        }));
}

eSysErrors FrameComm::SetMVR_PIPModeSetting(eXMLDataType eXMLType, int iWindow, INT32 iMode)
{
    // The window mode is a signed 32-bit value inside the window section.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(eMVPIPTag, iWindow),
                                 [iMode](FrameXMLData& doc) { return doc.AddINT32(eModeTag, iMode, true); }));
}

eSysErrors FrameComm::SetMVR_PIPSrcSetting(eXMLDataType eXMLType, const int* piWindows, int iCount,
                                           sFrameInputStruct sFrameInfo, FrameXMLData* pXMLData)
{
    // A count of zero with a null list is allowed and writes only the card path; a negative count,
    // or a null list with windows, is refused.
    if (iCount < 0 || (iCount > 0 && !piWindows))
        return eERR_POINTER_INVALID;
    if (!IsKnownSrcType(sFrameInfo))
        return eERR_OUT_OF_RANGE;
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        AtMVCard(eXMLType, Path(), [this, piWindows, iCount, &sFrameInfo](FrameXMLData& doc) {
                            // Each window opens its own path from the card level and closes it
                            // before the next. Example: windows 2 and 5 give window 2 > source,
                            // closed, then window 5 > source.
                            for (int i = 0; i < iCount; ++i)
                            {
                                SectionPath window(doc);
                                eSysErrors result = window.Open(eMVPIPTag, static_cast<UINT32>(piWindows[i]));
                                if (result >= 0)
                                    result = window.Open(ePIPSrcTag, 0);
                                if (result >= 0)
                                    result = CreateSrcSettings(&doc, sFrameInfo);
                                const eSysErrors closed = window.Close();
                                // The first failure, in the write or the close, ends the loop and
                                // is returned.
                                if (result < 0 || closed < 0)
                                    return result < 0 ? result : closed;
                            }
                            return eERR_OK;
                        }));
}

eSysErrors FrameComm::SetMVR_PIPSrcSetting(eXMLDataType eXMLType, int iWindow, sFrameInputStruct sFrameInfo,
                                           FrameXMLData* pXMLData)
{
    // The single window is passed as a one-entry list pointing at this call's parameter.
    return SetMVR_PIPSrcSetting(eXMLType, &iWindow, 1, sFrameInfo, pXMLData);
}

eSysErrors FrameComm::SetMVR_PIPSrcSetting(eXMLDataType eXMLType, int iWindow, SrcSettings sSrcInfo)
{
    // Object form: the object writes its own section inside the window, so no source section is
    // opened here.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(eMVPIPTag, iWindow),
                                 [this, &sSrcInfo](FrameXMLData& doc) { return CreateSrcSettings(&doc, sSrcInfo); }));
}

eSysErrors FrameComm::SetMVR_UMDTextSetting(eXMLDataType eXMLType, int iWindow, const char* szText, Mode eCustom,
                                            FrameXMLData* pXMLData)
{
    // A null text builds nothing and reports success.
    if (!szText)
        return eERR_OK;
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        AtMVCard(eXMLType, Path(eMVPIPTag, iWindow), [szText, eCustom](FrameXMLData& doc) {
                            // The custom mode is written before the title; if it fails, no title
                            // is written.
                            eSysErrors result = doc.AddINT32(eUMDCustomModeTag, static_cast<INT32>(eCustom), true);
                            if (result < 0)
                                return result;
                            // An empty label clears the title.
                            return *szText ? doc.AddString(eTitleTag, szText, true) : AddFlag(doc, eTitleTag);
                        }));
}

eSysErrors FrameComm::SetMVR_UMD_ActualBGColorSetting(eXMLDataType eXMLType, int iWindow, INT32 iColorType,
                                                      FrameXMLData* pXMLData)
{
    // The actual label colour type goes inside the window's label colour section, sent only.
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentOnly,
                        AtMVCard(eXMLType, Path(eMVPIPTag, iWindow, eUMDColorTag, 0),
                                 [iColorType](FrameXMLData& doc) { return doc.AddINT32(eTypeTag, iColorType, true); }));
}

eSysErrors FrameComm::SetMVR_UMD_UserBGColorSetting(eXMLDataType eXMLType, int iWindow, INT32 iColorType)
{
    // The user label colour type is both sent and applied locally.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(eMVPIPTag, iWindow, eUserUMDColorTag, 0),
                                 [iColorType](FrameXMLData& doc) { return doc.AddINT32(eTypeTag, iColorType, true); }));
}

eSysErrors FrameComm::SetMVR_BGColorSetting(eXMLDataType eXMLType, int iLayout, UINT16 uiY, UINT16 uiPb, UINT16 uiPr,
                                            INT32 iColorType)
{
    // The layout's background colour sits in its own colour section inside the layout.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(eMVLayoutTag, iLayout, eColorTag, 0), Colour(iColorType, uiY, uiPb, uiPr)));
}

eSysErrors FrameComm::SetMVRBorderColorSetting(eXMLDataType eXMLType, int iInstance, UINT16 uiY, UINT16 uiPb,
                                               UINT16 uiPr, INT32 iColorType)
{
    // Border colours sit directly under the card, one section per instance.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(eBorderColorTag, iInstance), Colour(iColorType, uiY, uiPb, uiPr)));
}

eSysErrors FrameComm::SetMVR_WSMarkerColorSetting(eXMLDataType eXMLType, int iInstance, UINT16 uiY, UINT16 uiPb,
                                                  UINT16 uiPr, INT32 iColorType)
{
    // Marker colours follow the same shape as border colours.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(eMarkerColorTag, iInstance), Colour(iColorType, uiY, uiPb, uiPr)));
}

eSysErrors FrameComm::SetMVRClockValueSetting(eXMLDataType eXMLType, int iClock, INT32 iHour, INT32 iMinute,
                                              INT32 iSecond)
{
    // The clock value is sent only, hours, minutes then seconds; the first failure skips the rest.
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                        AtMVCard(eXMLType, Path(eMVClockTag, iClock), [=](FrameXMLData& doc) {
                            eSysErrors result = doc.AddINT32(eClockHr, iHour, true);
                            if (result >= 0)
                                result = doc.AddINT32(eClockMin, iMinute, true);
                            if (result >= 0)
                                result = doc.AddINT32(eClockSec, iSecond, true);
                            return result;
                        }));
}

eSysErrors FrameComm::SetMVRClockSourceSetting(eXMLDataType eXMLType, int iClock, INT32 iSource)
{
    // The clock source is written as a signed 32-bit value under the clock section.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(eMVClockTag, iClock),
                                 [iSource](FrameXMLData& doc) { return doc.AddINT32(eClockLTCModeTag, iSource, true); }));
}

eSysErrors FrameComm::SetMVRClockBGColorSetting(eXMLDataType eXMLType, int iClock, UINT16 uiY, UINT16 uiPb,
                                                UINT16 uiPr, INT32 iColorType)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(eMVClockTag, iClock, eColorTag, 0), Colour(iColorType, uiY, uiPb, uiPr)));
}

eSysErrors FrameComm::SetMVRClockFormatSetting(eXMLDataType eXMLType, int iClock, INT32 iFormat)
{
    // The format is written as a signed 32-bit value under the clock's 24-hour tag.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(eMVClockTag, iClock),
                                 [iFormat](FrameXMLData& doc) { return doc.AddINT32(eClock24HourModeTag, iFormat, true); }));
}

eSysErrors FrameComm::SetMVRClockEnableAndPosSetting(eXMLDataType eXMLType, int iClock, INT32 iMode, INT32 iPosition)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(eMVClockTag, iClock), [iMode, iPosition](FrameXMLData& doc) {
                            // Enable comes before position; a failed enable skips the position.
                            const eSysErrors result = doc.AddINT32(eClockEnableTag, iMode, true);
                            return result < 0 ? result : doc.AddINT32(eClockPositionTag, iPosition, true);
                        }));
}

eSysErrors FrameComm::SetMVROutputFormatSetting(eXMLDataType eXMLType, INT32 iFormat)
{
    // The output format is written at card level, with no section below it.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(),
                                 [iFormat](FrameXMLData& doc) { return doc.AddINT32(eVideoFormat, iFormat, true); }));
}

eSysErrors FrameComm::SetMVROutputDVISync(eXMLDataType eXMLType, INT32 iMode)
{
    // DVI sync polarity is written at card level too.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtMVCard(eXMLType, Path(),
                                 [iMode](FrameXMLData& doc) { return doc.AddINT32(eDVISyncPolarityTag, iMode, true); }));
}
