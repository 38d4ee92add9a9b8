// Helpers shared by the video-format tests.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "video/VideoFormatIF.h"
#include "video/VideoFormatsMgr.h"

// Records every call as text, in order; one setter may be made to fail.
class RecordingSetIF : public VideoFormatSetIF
{
public:
    // Each entry is one call as text, such as "HorTotal(2200)" or a bare "StartChunk"; tests
    // compare the whole vector, so both order and count matter.
    std::vector<std::string> calls;
    // Empty by default, so Rec never matches it and every setter answers eERR_OK; StartChunk and
    // EndChunk bypass Rec and can never fail.
    std::string failing; // name of the setter that answers `failCode`
    eSysErrors failCode = eERR_OK;

    void StartChunk() override { calls.push_back("StartChunk"); }
    void EndChunk() override { calls.push_back("EndChunk"); }
    eSysErrors FormatSetHorFreq(UINT32 v) override { return Rec("HorFreq", std::to_string(v)); }
    // A null name is recorded as "(null)" instead of building a std::string from a null pointer.
    eSysErrors FormatSetName(const char* v) override { return Rec("Name", v ? v : "(null)"); }
    eSysErrors FormatSetHorSyncPixels(UINT16 v) override { return Rec("HorSync", std::to_string(v)); }
    eSysErrors FormatSetHorActivePixels(UINT16 v) override { return Rec("HorActive", std::to_string(v)); }
    eSysErrors FormatSetHorFrPorchPixels(UINT16 v) override { return Rec("HorFrPorch", std::to_string(v)); }
    eSysErrors FormatSetHorTotalPixels(UINT16 v) override { return Rec("HorTotal", std::to_string(v)); }
    eSysErrors FormatSetVertFreq(float v) override { return Rec("VertFreq", F(v)); }
    eSysErrors FormatSetVertSyncLines(UINT16 v) override { return Rec("VertSync", std::to_string(v)); }
    eSysErrors FormatSetVertActiveLines(UINT16 v) override { return Rec("VertActive", std::to_string(v)); }
    eSysErrors FormatSetVertFrPorchLines(UINT16 v) override { return Rec("VertFrPorch", std::to_string(v)); }
    eSysErrors FormatSetVertTotalLines(UINT16 v) override { return Rec("VertTotal", std::to_string(v)); }
    // Polarity and scan arrive as character values and are recorded as that single character, so
    // 'N' shows as "HSyncPolarity(N)".
    eSysErrors FormatSetHSyncPolarity(INT8 v) override { return Rec("HSyncPolarity", std::string(1, char(v))); }
    eSysErrors FormatSetVSyncPolarity(INT8 v) override { return Rec("VSyncPolarity", std::string(1, char(v))); }
    eSysErrors FormatSetAspectRatio(float v) override { return Rec("AspectRatio", F(v)); }
    eSysErrors FormatSetInterlaced(INT8 v) override { return Rec("Interlaced", std::string(1, char(v))); }
    eSysErrors FormatSetPixelClock(float v) override { return Rec("PixelClock", F(v)); }
    eSysErrors FormatSetType(eFormatType v) override { return Rec("Type", std::to_string(v)); }
    eSysErrors FormatSetVidFNumber(eVidFNumber v) override { return Rec("VidFNumber", std::to_string(v)); }
    eSysErrors FormatSetAdjustedForTriLevelSync(bool v) override { return Rec("TriLevel", v ? "1" : "0"); }

private:
    // "%g" keeps at most six significant digits and drops trailing zeros: 74.25f prints "74.25",
    // 61.875f prints "61.875" and 16/9 prints "1.77778".
    static std::string F(float v)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    // The call is recorded before the answer is chosen, so a failing setter still appears in
    // calls.
    eSysErrors Rec(const char* what, const std::string& value)
    {
        calls.push_back(std::string(what) + "(" + value + ")");
        return failing == what ? failCode : eERR_OK;
    }
};

// A record with every field given; the name is copied with its terminator.
inline vidf MakeVidf(const char* name, UINT32 hFreq, UINT16 hSync, UINT16 hActive, UINT16 hFP, UINT16 hTotal,
                     float vFreq, UINT16 vSync, UINT16 vActive, UINT16 vFP, UINT16 vTotal, float clock, char scan)
{
    // Value-initialising zeroes the whole record, so fields not set below and the unused tail of
    // the name are zero.
    vidf v{};
    // At most size-1 bytes are copied into the zeroed array, so the last byte stays a terminator;
    // a longer name is cut but still terminated.
    std::strncpy(v.szName, name, sizeof v.szName - 1);
    v.uliHorFreq = hFreq;
    v.usiHorSyncPixels = hSync;
    v.usiHorActivePixels = hActive;
    v.usiHorFrPorchPixels = hFP;
    v.usiHorTotalPixels = hTotal;
    v.fVertFreq = vFreq;
    v.usiVertSyncLines = vSync;
    v.usiVertActiveLines = vActive;
    v.usiVertFrPorchLines = vFP;
    v.usiVertTotalLines = vTotal;
    v.fPixelClock = clock;
    // Polarities, aspect ratio, type and format number are fixed here; callers vary only the
    // timing, the clock and the scan.
    v.cHSyncPolarity = 'P';
    v.cVSyncPolarity = 'P';
    v.fAspectRatio = 16.0f / 9.0f;
    v.cInterlaced = static_cast<INT8>(scan);
    v.eType = FORMAT_HD_LO_RES;
    v.eFormatNumber = eVidFNumber_CUSTOM;
    return v;
}

// The manager prints its creation line once; tests that compare the log
// create it first.
inline void EnsureVideoFormatMgr()
{
    // The returned pointer is discarded; the call is made only so that the manager exists.
    GetVideoFormatMgr();
}
