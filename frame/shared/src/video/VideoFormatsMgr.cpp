/*
 * Manages the standard video format table (VideoFormatsStd) through one process-wide instance,
 * turning the table's lookups into eSysErrors codes. Matched table entries are copied into
 * VideoFormatSettings by FillVideoFormatFromStd. GetVideoFormatMgr creates the manager on its
 * first call and keeps it for the life of the process. The static asserts pin the platform's
 * constants to the model's enums, so the casts between them keep their meaning. BestGuess tries a
 * tolerance match first, then a delta match, and maps the outcome to signal-status codes.
 */
#include "video/VideoFormatsMgr.h"

#include <cctype>

#include "platform/Log.h"
#include "video/VideoFormatSettings.h"

// The platform's constants must be the model's values.
static_assert(StdVideoFormat::kSdLoRes == FORMAT_SD_LO_RES && StdVideoFormat::kSdHiRes == FORMAT_SD_HI_RES &&
              StdVideoFormat::kHdLoRes == FORMAT_HD_LO_RES && StdVideoFormat::kHdHiRes == FORMAT_HD_HI_RES &&
              StdVideoFormat::kComputer == FORMAT_COMPUTER && StdVideoFormat::kLed == FORMAT_LED);
static_assert(kStdConnSDI == eCONN_SDI && kStdConnHD15 == eCONN_HD15 && kStdConnDVI == eCONN_DVI);
static_assert(VideoFormatsStd::kResultOk == eERR_OK &&
              VideoFormatsStd::kResultDuplicate == eERR_VIDFMT_FOUND_DUPLICATE_STD_FORMAT_NAME);

// Set once, by the initializer inside GetVideoFormatMgr.
VideoFormatsMgr* VideoFormatsMgr::pInstance = nullptr;

namespace
{
// A positive success value for the guess functions, kept apart from the negative error codes they
// can also return; BestGuess compares against it.
constexpr INT32 kGuessFound = 1;
} // namespace

// Every field goes through its setter, so the setters' checks apply, such as name truncation and
// the type's upper bound; their return codes are not examined.
void FillVideoFormatFromStd(const StdVideoFormat& s, VideoFormatSettings* pVid)
{
    pVid->FormatSetName(s.szName);
    pVid->FormatSetHorFreq(s.uliHorFreq);
    pVid->FormatSetHorSyncPixels(s.usiHorSyncPixels);
    pVid->FormatSetHorActivePixels(s.usiHorActivePixels);
    pVid->FormatSetHorFrPorchPixels(s.usiHorFrPorchPixels);
    pVid->FormatSetHorTotalPixels(s.usiHorTotalPixels);
    pVid->FormatSetVertFreq(s.fVertFreq);
    pVid->FormatSetVertSyncLines(s.usiVertSyncLines);
    pVid->FormatSetVertActiveLines(s.usiVertActiveLines);
    pVid->FormatSetVertFrPorchLines(s.usiVertFrPorchLines);
    pVid->FormatSetVertTotalLines(s.usiVertTotalLines);
    pVid->FormatSetHSyncPolarity(static_cast<INT8>(s.cHSyncPolarity));
    pVid->FormatSetVSyncPolarity(static_cast<INT8>(s.cVSyncPolarity));
    pVid->FormatSetAspectRatio(s.fAspectRatio);
    pVid->FormatSetInterlaced(static_cast<INT8>(s.cInterlaced));
    pVid->FormatSetPixelClock(s.fPixelClock);
    pVid->FormatSetType(static_cast<eFormatType>(s.iType));
    pVid->FormatSetVidFNumber(static_cast<eVidFNumber>(s.iFormatNumber));
}

bool Format_is_NTSC_or_PAL(VideoFormatSettings& vfs)
{
    // Passes the scan flag, active width and total lines to the value-based overload.
    return Format_is_NTSC_or_PAL(vfs.FormatGetInterlaced(), vfs.FormatGetHorActivePixels(),
                                 vfs.FormatGetVertTotalLines());
}

bool FormatIsSMPTE(VideoFormatSettings& vfs)
{
    return FormatIsSMPTE(static_cast<INT32>(vfs.FormatGetType()));
}

VideoFormatsMgr* GetVideoFormatMgr()
{
    // Never destroyed: objects with static storage may still look formats up
    // while the process ends.
    static VideoFormatsMgr* const mgr = [] {
        // The lambda runs on the first call only; C++11 makes this initialization happen once even
        // under concurrent first calls.
        eSysErrors code;
        VideoFormatsMgr::pInstance = new VideoFormatsMgr(&code);
        return VideoFormatsMgr::pInstance;
    }();
    return mgr;
}

VideoFormatsMgr::VideoFormatsMgr(eSysErrors* eRetVal)
{
    INT32 code = VideoFormatsStd::kResultOk;
    // A negative table code becomes the constructor's error; the static assert above keeps the
    // table's OK and duplicate-name codes equal to the model's.
    pVidFmtStd = new VideoFormatsStd(&code);
    eSysErrors e = eERR_OK;
    if (code < 0)
    {
        e = static_cast<eSysErrors>(code);
        ErrorPrintf("FormatsMgr: VideoFormatsStd creation.\r\n");
    }
    else
        DebugPrintf("FormatsMgr: VideoFormatsStd created.\r\n");
    if (eRetVal)
        *eRetVal = e;
}

VideoFormatsMgr::~VideoFormatsMgr()
{
    // The manager owns the table it created.
    delete pVidFmtStd;
}

eSysErrors VideoFormatsMgr::GetVideoDataByFormatNumber(eVidFNumber FormatNumber, VideoFormatSettings* pVid)
{
    // A missing format is reported as NOT_FOUND before pVid is checked, so a null pVid with an
    // unknown number still gives NOT_FOUND.
    const StdVideoFormat* s = pVidFmtStd->FindByNumber(FormatNumber);
    if (!s)
    {
        ErrorPrintf("Format %d not found in table\n", static_cast<int>(FormatNumber));
        return eERR_NOT_FOUND;
    }
    if (!pVid)
        return eERR_POINTER_INVALID;
    FillVideoFormatFromStd(*s, pVid);
    return eERR_OK;
}

eSysErrors VideoFormatsMgr::GetVideoDataByName(const char* szSearchName, VideoFormatSettings* pVid)
{
    // Same order as the number lookup: not-found is checked before the pointer.
    const StdVideoFormat* s = pVidFmtStd->FindByName(szSearchName);
    if (!s)
    {
        ErrorPrintf("Name %s not found in table\n", szSearchName ? szSearchName : "");
        return eERR_NOT_FOUND;
    }
    if (!pVid)
        return eERR_POINTER_INVALID;
    FillVideoFormatFromStd(*s, pVid);
    return eERR_OK;
}

bool VideoFormatsMgr::IsNameInStdFormatTable(const char* szSearchName)
{
    return pVidFmtStd->IsNameInStdFormatTable(szSearchName);
}

bool VideoFormatsMgr::IsFormatNumberInStdFormatTable(eVidFNumber FormatNumber)
{
    return pVidFmtStd->IsFormatNumberInStdFormatTable(FormatNumber);
}

bool VideoFormatsMgr::IsValidNativeFormat(const char* szSearchName)
{
    return pVidFmtStd->IsValidNativeFormat(szSearchName);
}

eSysErrors VideoFormatsMgr::GetStandardFormatsSize(INT32* iTotalFormats)
{
    if (!iTotalFormats)
        return eERR_POINTER_INVALID;
    *iTotalFormats = VideoFormatsStd::GetTableSize();
    return eERR_OK;
}

eSysErrors VideoFormatsMgr::GetStdFormatsList(char* cStdNameList, size_t uiSize)
{
    if (!cStdNameList || uiSize == 0)
        return eERR_POINTER_INVALID;
    // Names are comma-separated; a false from the table is reported as a buffer overflow.
    return pVidFmtStd->GetNameList(cStdNameList, uiSize, ",") ? eERR_OK : eERR_BUFFER_OVERFLOW;
}

eSysErrors VideoFormatsMgr::GetCompleteFormatsList(char* cCompleteNameList, size_t uiSize)
{
    // The complete list currently holds just the standard names.
    eSysErrors e = GetStdFormatsList(cCompleteNameList, uiSize);
    if (e < 0)
    {
        ErrorPrintf("Get Std Format list.\r\n");
        return e;
    }
    return eERR_OK;
}

eSysErrors VideoFormatsMgr::GetStdFormatsList(std::string* cStdNameList)
{
    if (!cStdNameList)
        return eERR_POINTER_INVALID;
    // After the null check, this string form always returns eERR_OK.
    pVidFmtStd->GetNameList(cStdNameList, ",");
    return eERR_OK;
}

eSysErrors VideoFormatsMgr::GetEDIDFormatsList(std::string* cNameList)
{
    if (!cNameList)
        return eERR_POINTER_INVALID;
    pVidFmtStd->GetEDIDNameList(cNameList, ",");
    return eERR_OK;
}

eVidFNumber VideoFormatsMgr::GetVidFNumberWithName(const char* szName)
{
    const StdVideoFormat* s = pVidFmtStd->FindByName(szName);
    // An unknown name maps to eVidFNumber_UNDEFINED rather than an error code.
    return s ? static_cast<eVidFNumber>(s->iFormatNumber) : eVidFNumber_UNDEFINED;
}

eVidFNumber VideoFormatsMgr::GetVidFNumberWithH_V_FRate(UINT16 usiHActive, UINT16 usiVActive, float fFrameRate,
                                                        char cInterlaced)
{
    const StdVideoFormat* s = pVidFmtStd->MatchToFormatWithH_V_FRate(usiHActive, usiVActive, fFrameRate, cInterlaced);
    return s ? static_cast<eVidFNumber>(s->iFormatNumber) : eVidFNumber_UNDEFINED;
}

eSysErrors VideoFormatsMgr::MatchToFormatWithName(const char* szName)
{
    return pVidFmtStd->MatchToFormatWithName(szName) ? eERR_OK : eERR_NOT_FOUND;
}

eSysErrors VideoFormatsMgr::MatchToFormatWithH_V_FRate(UINT16 usiHActive, UINT16 usiVActive, float fFrameRate,
                                                       char cInterlaced, std::string* pszName)
{
    // The scan character is upper-cased here before matching, unlike in
    // GetVidFNumberWithH_V_FRate.
    const char scan = static_cast<char>(std::toupper(static_cast<unsigned char>(cInterlaced)));
    const StdVideoFormat* s = pVidFmtStd->MatchToFormatWithH_V_FRate(usiHActive, usiVActive, fFrameRate, scan);
    if (!s)
        return eERR_NOT_FOUND;
    if (pszName)
        *pszName = s->szName;
    return eERR_OK;
}

INT32 VideoFormatsMgr::BestGuessToFormatDelta(UINT8 uiSourceType, UINT16 usiHTotalMeas, UINT16 usiVTotalMeas,
                                              UINT32 uliHFreqMeas, char cInterlaced, std::string* pszMatchedName)
{
    const StdVideoFormat* s =
        pVidFmtStd->BestGuessToFormatDelta(uiSourceType, usiHTotalMeas, usiVTotalMeas, uliHFreqMeas, cInterlaced);
    if (!s)
        return eERR_NOT_FOUND;
    if (pszMatchedName)
        *pszMatchedName = s->szName;
    // Returns kGuessFound, or a negative eERR_NOT_FOUND through the same INT32.
    return kGuessFound;
}

INT32 VideoFormatsMgr::BestGuessToFormatTolerance(eConnectorType eConn, UINT16 usiHTotalMeas, UINT16 usiVTotalMeas,
                                                  UINT32 uliHFreqMeas, char cInterlaced,
                                                  VideoFormatSettings* pMatchedFormat, bool* bActualMatch,
                                                  UINT16 uiHActiveMeas, UINT16 uiVActiveMeas)
{
    // The exact flag is written back even when no format matched.
    bool exact = false;
    const StdVideoFormat* s = pVidFmtStd->BestGuessToFormatTolerance(
        eConn, usiHTotalMeas, usiVTotalMeas, uliHFreqMeas, cInterlaced, &exact, uiHActiveMeas, uiVActiveMeas);
    if (bActualMatch)
        *bActualMatch = exact;
    if (!s)
        return eERR_NOT_FOUND;
    if (pMatchedFormat)
        FillVideoFormatFromStd(*s, pMatchedFormat);
    return kGuessFound;
}

eSysErrors VideoFormatsMgr::BestGuess(eConnectorType eConn, UINT16 usiHTotalMeas, UINT16 usiVTotalMeas,
                                      UINT32 uliHFreqMeas, char cInterlaced, VideoFormatSettings& VFS,
                                      UINT16 uiHActive, UINT16 uiVActive)
{
    // Goes through the singleton, not this object.
    VideoFormatsMgr* mgr = GetVideoFormatMgr();
    bool bActualMatch = false;
    INT32 r = mgr->BestGuessToFormatTolerance(eConn, usiHTotalMeas, usiVTotalMeas, uliHFreqMeas, cInterlaced, &VFS,
                                              &bActualMatch, uiHActive, uiVActive);
    // A tolerance match fills VFS directly and reports an exact match or a best guess.
    if (r == kGuessFound)
        return bActualMatch ? eERR_VIDSIG_NEW_FORMAT_MATCH : eERR_VIDSIG_NEW_FORMAT_BEST_GUESS;
    std::string name;
    // The connector type is passed on as the delta search's source type.
    r = mgr->BestGuessToFormatDelta(static_cast<UINT8>(eConn), usiHTotalMeas, usiVTotalMeas, uliHFreqMeas,
                                    cInterlaced, &name);
    if (r == kGuessFound)
    {
        // The delta search yields only a name, which is then loaded into VFS; that lookup's result
        // is not checked.
        mgr->GetVideoDataByName(name.c_str(), &VFS);
        return eERR_VIDSIG_NEW_FORMAT_BEST_GUESS;
    }
    return eERR_VIDSIG_UNKNOWN;
}
