// The validating editor of one video timing: a short-lived working copy whose
// setters refuse values outside the limits that the rest of the timing
// allows, keep the raster's position (sync plus back porch) when a total or
// an active size changes, and recompute the pixel clock and line frequency
// whenever a total, the vertical rate or the scan changes.
#pragma once

#include "base/Debug.h"
#include "video/VideoFormatIF.h"
#include "video/VideoFormatSettings.h"

class VideoFormatContainer : public VideoFormatSetIF, public VideoFormatGetIF, public VideoFormatXMLIF, public Debug
{
public:
    static constexpr UINT16 kMaxTotal = 4095;
    static constexpr float kMinVertFreq = 20.0f;
    static constexpr float kMaxVertFreq = 140.0f;
    static constexpr float kMinAspectRatio = 0.0f;
    static constexpr float kMaxAspectRatio = 1000.0f;

    VideoFormatContainer();
    // Each of these keeps the timing it was given, valid or not, and reports
    // the validation (CheckMinMaxAll) through eRetVal; the name form reports
    // the look-up only. The raw record's form keeps an aspect ratio only if
    // FormatSetAspectRatio would accept it, else 0 (unknown).
    VideoFormatContainer(VideoFormatGetIF* pGetIF, eSysErrors* eRetVal);
    VideoFormatContainer(VideoFormatSettings sSetting, eSysErrors* eRetVal);
    VideoFormatContainer(vidf sVideo, eSysErrors* eRetVal);
    VideoFormatContainer(const char* szVidName, eSysErrors* eRetVal);

    // --- VideoFormatSetIF --------------------------------------------------
    // The setters of the sizes, the rate, the polarities, the aspect ratio
    // and the scan check their values; the others store them as given.
    void StartChunk() override {}
    void EndChunk() override {}
    eSysErrors FormatSetHorFreq(UINT32 uliHorFreq) override { return m_VFSettings.FormatSetHorFreq(uliHorFreq); }
    eSysErrors FormatSetName(const char* szName) override { return m_VFSettings.FormatSetName(szName); }
    eSysErrors FormatSetHorSyncPixels(UINT16 usiHorSyncPixels) override;
    eSysErrors FormatSetHorActivePixels(UINT16 usiHorActivePixels) override;
    eSysErrors FormatSetHorFrPorchPixels(UINT16 v) override { return m_VFSettings.FormatSetHorFrPorchPixels(v); }
    eSysErrors FormatSetHorTotalPixels(UINT16 usiHorTotalPixels) override;
    eSysErrors FormatSetVertFreq(float fVertFreq) override;
    eSysErrors FormatSetVertSyncLines(UINT16 usiVertSyncLines) override;
    eSysErrors FormatSetVertActiveLines(UINT16 usiVertActiveLines) override;
    eSysErrors FormatSetVertFrPorchLines(UINT16 v) override { return m_VFSettings.FormatSetVertFrPorchLines(v); }
    eSysErrors FormatSetVertTotalLines(UINT16 usiVertTotalLines) override;
    eSysErrors FormatSetHSyncPolarity(INT8 cHSyncPolarity) override;
    eSysErrors FormatSetVSyncPolarity(INT8 cVSyncPolarity) override;
    eSysErrors FormatSetAspectRatio(float fAspectRatio) override;
    eSysErrors FormatSetInterlaced(INT8 cInterlaced) override;
    eSysErrors FormatSetPixelClock(float v) override { return m_VFSettings.FormatSetPixelClock(v); }
    eSysErrors FormatSetType(eFormatType eType) override { return m_VFSettings.FormatSetType(eType); }
    eSysErrors FormatSetVidFNumber(eVidFNumber n) override { return m_VFSettings.FormatSetVidFNumber(n); }
    eSysErrors FormatSetAdjustedForTriLevelSync(bool b) override
    {
        return m_VFSettings.FormatSetAdjustedForTriLevelSync(b);
    }

    eSysErrors FormatSetHorPositionPixels(INT32 iHPosition);
    eSysErrors FormatSetVertPositionLines(INT32 iVPosition);

    // --- VideoFormatGetIF: the working copy's ------------------------------
#define VIDEO_FORMAT_CONTAINER_GET(kind, label, T, m, Set, Get, ...)                                             \
    ::entity::RetOf<T> Get() const override { return m_VFSettings.Get(); }
    VIDEO_FORMAT_VALUE_FIELDS(VIDEO_FORMAT_CONTAINER_GET)
#undef VIDEO_FORMAT_CONTAINER_GET
    bool IsEmpty() const override { return m_VFSettings.IsEmpty(); }
    vidf* FormatGetVideoFormatStruct() override { return m_VFSettings.FormatGetVideoFormatStruct(); }
    eSysErrors FormatGetName(char* szName, size_t uiSize) const override
    {
        return m_VFSettings.FormatGetName(szName, uiSize);
    }
    float FormatGetPixelAspectRatio() const override { return m_VFSettings.FormatGetPixelAspectRatio(); }
    float FormatGetHRate() const override { return m_VFSettings.FormatGetHRate(); }
    bool FormatGetAdjustedForTriLevelSync() const override { return m_VFSettings.FormatGetAdjustedForTriLevelSync(); }

    const char* FormatGetName() const { return m_VFSettings.FormatGetName(); }
    VideoFormatSettings& GetVideoFormatSettings() { return m_VFSettings; }
    INT32 FormatGetHorPositionPixels() const;
    INT32 FormatGetVertPositionLines() const;

    // --- limits (inclusive) ------------------------------------------------
    static eSysErrors GetActiveMinMax(UINT16 usiActive, UINT16 usiFP, UINT16* usiMin, UINT16* usiMax);
    static eSysErrors GetTotalMinMax(UINT16 usiActive, UINT16 usiPos, UINT16* usiMin, UINT16* usiMax);
    static eSysErrors GetSyncMinMax(UINT16 usiTotal, UINT16 usiActive, UINT16 usiFP, UINT16* usiMin, UINT16* usiMax);
    static eSysErrors GetPosMinMax(UINT16 usiTotal, UINT16 usiActive, UINT16 usiSync, INT32* iMin, INT32* iMax);
    eSysErrors FormatGetHorActivePixelsMinMax(UINT16* usiMin, UINT16* usiMax) const;
    eSysErrors FormatGetVertActiveLinesMinMax(UINT16* usiMin, UINT16* usiMax) const;
    eSysErrors FormatGetHorTotalPixelsMinMax(UINT16* usiMin, UINT16* usiMax) const;
    eSysErrors FormatGetVertTotalLinesMinMax(UINT16* usiMin, UINT16* usiMax) const;
    // Upper bound from a pixel-clock limit in MHz. A vanishing divisor (rate
    // or the other total 0) sets no clock bound: the maximum is then 65535
    // for a positive limit and 0 otherwise.
    eSysErrors FormatGetHorTotalPixelsMinMax(UINT16* usiMin, UINT16* usiMax, float fMaxFreq) const;
    eSysErrors FormatGetVertTotalLinesMinMax(UINT16* usiMin, UINT16* usiMax, float fMaxFreq) const;
    eSysErrors FormatGetHorSyncPixelsMinMax(UINT16* usiMin, UINT16* usiMax) const;
    eSysErrors FormatGetVertSyncLinesMinMax(UINT16* usiMin, UINT16* usiMax) const;
    eSysErrors FormatGetHPosMinMax(INT32* iMin, INT32* iMax) const;
    eSysErrors FormatGetVPosMinMax(INT32* iMin, INT32* iMax) const;
    eSysErrors FormatGetVertFreqMinMax(float* fMin, float* fMax) const;
    eSysErrors FormatGetHSyncPolarityMinMax(INT8* cMin, INT8* cMax) const;
    eSysErrors FormatGetVSyncPolarityMinMax(INT8* cMin, INT8* cMax) const;
    eSysErrors FormatGetAspectRatioMinMax(float* fMin, float* fMax) const;
    eSysErrors FormatGetInterlacedMinMax(INT8* cMin, INT8* cMax) const;
    eSysErrors FormatGetNameMinMax(INT32* iMin, INT32* iMax) const
    {
        return m_VFSettings.FormatGetNameMinMax(iMin, iMax);
    }

    // --- derived values ----------------------------------------------------
    static INT32 CalcPos(INT32 iHTotal, INT32 iHActive, INT32 iHFrontPorch);
    // MHz from the totals and the vertical rate (halved for 'I' and 'S').
    static float CalcPClkFromHtotVtotVFreq(INT8 cInterlaced, UINT16 usiHTotal, UINT16 usiVTotal, float fVertFreq);
    // Hz; 0 for H total 0; NaN, negative or huge clocks are clamped.
    static UINT32 CalcHorizontalFreq(UINT16 usiHTotal, float fPixelClock);
    void CalcPixelClk();

    // --- validation and conversion -------------------------------------------
    eSysErrors CheckMinMaxAll();
    eSysErrors CheckClkFrequencies();
    eSysErrors FormatConvertToProgressive();
    eSysErrors TestFormatClass();
    bool IsSDFormat();
    bool IsInterlacedOrPsF() const;
    bool IsInterlaced() const;

    // --- settings pass-through ------------------------------------------------
    void InitData();
    eSysErrors FormatSetAllData(VideoFormatSettings* pFormat) { return m_VFSettings.FormatSetAllData(pFormat); }
    eSysErrors SetFormatByName(const char* szVidName) { return m_VFSettings.SetFormatByName(szVidName); }
    eSysErrors CallIF(VideoFormatSetIF* pSIF) { return m_VFSettings.CallIF(pSIF); }
    eSysErrors DiffAndCallIF(VideoFormatSetIF* pSIF, VideoFormatGetIF* pGIF)
    {
        return m_VFSettings.DiffAndCallIF(pSIF, pGIF);
    }
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override
    {
        return m_VFSettings.ToXML(fds, eType, bRecurse);
    }
    bool AnythingSet() const { return m_VFSettings.AnythingSet(); }
    void SetAll() { m_VFSettings.SetAll(); }
    void UnSetAll() { m_VFSettings.UnSetAll(); }
    eSysErrors PrintData() const { return m_VFSettings.PrintData(); }

private:
    struct Axis;
    static const Axis kHorizontal;
    static const Axis kVertical;
    INT32 Position(const Axis& a) const;
    eSysErrors SetSync(const Axis& a, UINT16 v, const char* fmt, eSysErrors code);
    eSysErrors SetActive(const Axis& a, UINT16 v, const char* fmt, eSysErrors code);
    eSysErrors SetTotal(const Axis& a, UINT16 v, const char* fmt, eSysErrors code);
    eSysErrors SetPosition(const Axis& a, INT32 v, const char* fmt, eSysErrors code);
    bool HTotalInLimits() const;
    bool VTotalInLimits() const;

    VideoFormatSettings m_VFSettings;
};
