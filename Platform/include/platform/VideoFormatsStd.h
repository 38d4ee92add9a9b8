// The table of standard video formats and the video-format services of the
// platform library.
//
// Layering: the model's timing classes (VideoFormatSettings and friends, in
// frame/shared) link this library, so nothing here may name them. The table
// is therefore plain data in a record of its own (StdVideoFormat), and every
// look-up answers with a pointer into the table. The model's format manager
// (VideoFormatsMgr) turns those answers into its result codes and fills its
// own settings objects from the records; it also offers the forms of
// Format_is_NTSC_or_PAL and FormatIsSMPTE that take a VideoFormatSettings.
// Format numbers, classes and connector types travel here as INT32 with the
// values of the model's eVidFNumber, eFormatType and eConnectorType; the
// model checks at compile time that the constants below agree with them.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Types.h"

// One standard timing. Units and meanings are those of the model's timing
// record: frequencies in Hz, the pixel clock in MHz, widths in pixels, heights
// in lines per frame. fVertFreq is the frame rate of a progressive format and
// the field (segment) rate of an interlaced ('I') or segmented-frame ('S') one.
struct StdVideoFormat
{
    INT32 iFormatNumber;
    const char* szName; // 1 to 19 characters
    UINT32 uliHorFreq;
    UINT16 usiHorSyncPixels;
    UINT16 usiHorActivePixels;
    UINT16 usiHorFrPorchPixels;
    UINT16 usiHorTotalPixels;
    float fVertFreq;
    UINT16 usiVertSyncLines;
    UINT16 usiVertActiveLines;
    UINT16 usiVertFrPorchLines;
    UINT16 usiVertTotalLines;
    float fPixelClock;
    char cHSyncPolarity; // 'N' or 'P'
    char cVSyncPolarity;
    float fAspectRatio; // picture width / height
    char cInterlaced;   // 'I', 'P' or 'S'
    INT32 iType;        // format class, one of the k...Res / kComputer / kLed below
    UINT8 uiSets;       // kNative and kEDID bits

    // Format classes (the model's eFormatType values).
    static constexpr INT32 kSdLoRes = 1;
    static constexpr INT32 kSdHiRes = 2;
    static constexpr INT32 kHdLoRes = 4;
    static constexpr INT32 kHdHiRes = 8;
    static constexpr INT32 kComputer = 16;
    static constexpr INT32 kLed = 32;

    // Subsets: valid as the frame's native format; offered in a display EDID.
    static constexpr UINT8 kNative = 1;
    static constexpr UINT8 kEDID = 2;
};

// Connector types (the model's eConnectorType values).
inline constexpr INT32 kStdConnSDI = 1;
inline constexpr INT32 kStdConnHD15 = 2;
inline constexpr INT32 kStdConnDVI = 3;

class VideoFormatsStd
{
public:
    // Result codes of the constructor (the system's eERR_OK and
    // eERR_VIDFMT_FOUND_DUPLICATE_STD_FORMAT_NAME).
    static constexpr INT32 kResultOk = 0;
    static constexpr INT32 kResultDuplicate = -5000;

    // Checks the table: every name 1..19 characters and unique, every number
    // unique. *piResult (when given) is kResultOk or kResultDuplicate; the
    // look-ups work in either case.
    explicit VideoFormatsStd(INT32* piResult);

    static INT32 GetTableSize();
    // Entry i (0 <= i < GetTableSize()) in table order, else nullptr.
    static const StdVideoFormat* GetEntry(INT32 i);

    const StdVideoFormat* FindByNumber(INT32 iFormatNumber) const;
    // Exact, case-sensitive comparison; nullptr for a null name.
    const StdVideoFormat* FindByName(const char* szName) const;

    bool IsFormatNumberInStdFormatTable(INT32 iFormatNumber) const;
    bool IsNameInStdFormatTable(const char* szName) const;
    bool IsValidNativeFormat(const char* szName) const;

    // All names (or the EDID subset) in table order, joined by sep.
    void GetNameList(std::string* pList, const char* sep) const;
    void GetEDIDNameList(std::string* pList, const char* sep) const;
    // The same into a caller's buffer of uiSize bytes. false (and the empty
    // text, when uiSize > 0) when the list and its terminator do not fit.
    bool GetNameList(char* pBuffer, size_t uiSize, const char* sep) const;

    // The format of that active size and scan letter (compared exactly) whose
    // vertical rate is nearest to fRate, within the rate tolerance; nullptr
    // when none.
    const StdVideoFormat* MatchToFormatWithH_V_FRate(UINT16 usiHActive, UINT16 usiVActive, float fRate,
                                                     char cInterlaced) const;
    // The format of that name: first exactly, then ignoring case and blanks.
    const StdVideoFormat* MatchToFormatWithName(const char* szName) const;

    // Recognises a measured signal (totals, line frequency in Hz, scan letter
    // in either case, and the active size when known, else 0) among the
    // formats the connector carries. *pbExact tells whether the fit is exact.
    const StdVideoFormat* BestGuessToFormatTolerance(INT32 iConnector, UINT16 usiHTotal, UINT16 usiVTotal,
                                                     UINT32 uliHFreq, char cInterlaced, bool* pbExact,
                                                     UINT16 usiHActive, UINT16 usiVActive) const;
    // A looser guess: the nearest format by V total and line frequency.
    const StdVideoFormat* BestGuessToFormatDelta(UINT8 uiSource, UINT16 usiHTotal, UINT16 usiVTotal,
                                                 UINT32 uliHFreq, char cInterlaced) const;
};

// Pixel aspect ratio (width / height of one pixel) of a picture of that
// active size and picture aspect ratio. Always finite: 0 when any input is 0,
// negative or not finite, or when the ratio lies beyond float's range.
float CalcPixelAspectRatio(UINT16 usiHActive, UINT16 usiVActive, float fAspectRatio);

// True for the 525- and 625-line interlaced television rasters of 720 active
// samples (NTSC and PAL, 4:3 or anamorphic).
bool Format_is_NTSC_or_PAL(INT8 cInterlaced, UINT16 usiHActive, UINT16 usiVTotal);

// True for the television classes (SD and HD), false for computer, LED and
// undefined ones.
bool FormatIsSMPTE(INT32 iFormatType);
