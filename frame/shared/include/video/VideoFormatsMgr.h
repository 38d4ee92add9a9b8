// The one object through which the model reaches the platform's table of
// standard video formats (VideoFormatsStd). It owns the table object, turns
// the table's answers (pointers to plain records) into result codes, format
// numbers and filled VideoFormatSettings, and combines the two ways of
// recognising a measured signal into one answer.
#pragma once

#include <cstddef>
#include <string>

#include "base/SysErrors.h"
#include "platform/VideoFormatsStd.h"
#include "video/VideoFormatDefs.h"

class VideoFormatSettings;

class VideoFormatsMgr
{
public:
    explicit VideoFormatsMgr(eSysErrors* eRetVal);
    ~VideoFormatsMgr();
    VideoFormatsMgr(const VideoFormatsMgr&) = delete;
    VideoFormatsMgr& operator=(const VideoFormatsMgr&) = delete;

    // Fill pVid with the standard format; eERR_NOT_FOUND (pVid untouched)
    // when the table lacks it, eERR_POINTER_INVALID for a null pVid.
    eSysErrors GetVideoDataByFormatNumber(eVidFNumber FormatNumber, VideoFormatSettings* pVid);
    eSysErrors GetVideoDataByName(const char* szSearchName, VideoFormatSettings* pVid);

    bool IsNameInStdFormatTable(const char* szSearchName);
    // GetVideoDataByFormatNumber finds the number (it logs nothing).
    bool IsFormatNumberInStdFormatTable(eVidFNumber FormatNumber);
    bool IsValidNativeFormat(const char* szSearchName);
    eSysErrors GetStandardFormatsSize(INT32* iTotalFormats);

    // Names joined by ",". The buffer forms take the buffer's size and answer
    // eERR_BUFFER_OVERFLOW (with the empty text) when the list does not fit.
    eSysErrors GetStdFormatsList(char* cStdNameList, size_t uiSize);
    eSysErrors GetCompleteFormatsList(char* cCompleteNameList, size_t uiSize);
    eSysErrors GetStdFormatsList(std::string* cStdNameList);
    eSysErrors GetEDIDFormatsList(std::string* cNameList);

    // eVidFNumber_UNDEFINED when nothing is found.
    eVidFNumber GetVidFNumberWithName(const char* szName);
    eVidFNumber GetVidFNumberWithH_V_FRate(UINT16 usiHActive, UINT16 usiVActive, float fFrameRate,
                                           char cInterlaced);

    // eERR_OK when found, else eERR_NOT_FOUND.
    eSysErrors MatchToFormatWithName(const char* szName);
    // The scan letter is taken in upper case; the name found goes to
    // *pszName (untouched when none).
    eSysErrors MatchToFormatWithH_V_FRate(UINT16 usiHActive, UINT16 usiVActive, float fFrameRate,
                                          char cInterlaced, std::string* pszName);

    // 1 when a format was found, else eERR_NOT_FOUND.
    INT32 BestGuessToFormatDelta(UINT8 uiSourceType, UINT16 usiHTotalMeas, UINT16 usiVTotalMeas,
                                 UINT32 uliHFreqMeas, char cInterlaced, std::string* pszMatchedName);
    INT32 BestGuessToFormatTolerance(eConnectorType eConn, UINT16 usiHTotalMeas, UINT16 usiVTotalMeas,
                                     UINT32 uliHFreqMeas, char cInterlaced, VideoFormatSettings* pMatchedFormat,
                                     bool* bActualMatch, UINT16 uiHActiveMeas, UINT16 uiVActiveMeas);

    // eERR_VIDSIG_NEW_FORMAT_MATCH (4), eERR_VIDSIG_NEW_FORMAT_BEST_GUESS (5)
    // or eERR_VIDSIG_UNKNOWN (-3000).
    eSysErrors BestGuess(eConnectorType eConn, UINT16 usiHTotalMeas, UINT16 usiVTotalMeas, UINT32 uliHFreqMeas,
                         char cInterlaced, VideoFormatSettings& VFS, UINT16 uiHActive, UINT16 uiVActive);

    static VideoFormatsMgr* pInstance;

private:
    VideoFormatsStd* pVidFmtStd;
};

// The single manager, created on first use and kept until the process ends.
VideoFormatsMgr* GetVideoFormatMgr();

// Fills every record field of pVid (name, timing, class, number) from a
// table entry through pVid's setters; the tri-level flag is left alone.
void FillVideoFormatFromStd(const StdVideoFormat& std, VideoFormatSettings* pVid);

// The platform's format predicates, for a settings object.
bool Format_is_NTSC_or_PAL(VideoFormatSettings& vfs);
bool FormatIsSMPTE(VideoFormatSettings& vfs);
