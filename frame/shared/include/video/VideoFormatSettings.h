// One video timing with an is-set flag per field, and the (field-less)
// status of a video format. A video format is always instance 0 of its
// parent's section "VideoFormat".
#pragma once

#include <string>

#include "base/Debug.h"
#include "video/VideoFormatIF.h"

class VideoFormatSettings : public VideoFormatSetIF,
                            public VideoFormatGetIF,
                            public VideoFormatXMLIF,
                            public Debug
{
public:
    // The empty record ("Empty"), every flag set.
    VideoFormatSettings();
    // The record as given, standard or not. A name whose length is outside
    // 1..19 (20 characters without terminator included; those keep their
    // first 19) gives eERR_VIDFMT_NAME_SIZE; the record stays either way.
    VideoFormatSettings(vidf sVideo, eSysErrors* eRetVal, bool bAdjustedForTriLevel);
    // The standard format of that number, else the empty record and the
    // look-up's code.
    VideoFormatSettings(eVidFNumber FormatNumber, eSysErrors* eRetVal);
    // The standard format of that name, else the empty record and the code.
    VideoFormatSettings(const char* szVidName, eSysErrors* eRetVal);

    VideoFormatSettings(const VideoFormatSettings&) = default;
    VideoFormatSettings& operator=(const VideoFormatSettings&) = default;
    ~VideoFormatSettings() override = default;

    // --- VideoFormatSetIF --------------------------------------------------
    void StartChunk() override {}
    void EndChunk() override {}
    eSysErrors FormatSetHorFreq(UINT32 uliHorFreq) override;
    // Stores at most the first 19 characters; a null name stores "".
    eSysErrors FormatSetName(const char* szName) override;
    eSysErrors FormatSetHorSyncPixels(UINT16 usiHorSyncPixels) override;
    eSysErrors FormatSetHorActivePixels(UINT16 usiHorActivePixels) override;
    eSysErrors FormatSetHorFrPorchPixels(UINT16 usiHorFrPorchPixels) override;
    eSysErrors FormatSetHorTotalPixels(UINT16 usiHorTotalPixels) override;
    eSysErrors FormatSetVertFreq(float fVertFreq) override;
    eSysErrors FormatSetVertSyncLines(UINT16 usiVertSyncLines) override;
    eSysErrors FormatSetVertActiveLines(UINT16 usiVertActiveLines) override;
    eSysErrors FormatSetVertFrPorchLines(UINT16 usiVertFrPorchLines) override;
    eSysErrors FormatSetVertTotalLines(UINT16 usiVertTotalLines) override;
    eSysErrors FormatSetHSyncPolarity(INT8 cHSyncPolarity) override;
    eSysErrors FormatSetVSyncPolarity(INT8 cVSyncPolarity) override;
    eSysErrors FormatSetAspectRatio(float fAspectRatio) override;
    eSysErrors FormatSetInterlaced(INT8 cInterlaced) override;
    eSysErrors FormatSetPixelClock(float fPixelClock) override;
    // Refuses a class above 32 (signed) with eERR_VIDFMT_TYPE.
    eSysErrors FormatSetType(eFormatType eType) override;
    eSysErrors FormatSetVidFNumber(eVidFNumber eFormatNumber) override;
    eSysErrors FormatSetAdjustedForTriLevelSync(bool bAdjusted) override;

    // --- VideoFormatGetIF --------------------------------------------------
    bool IsEmpty() const override;
    vidf* FormatGetVideoFormatStruct() override { return &sVidFormat; }
    eSysErrors FormatGetName(char* szName, size_t uiSize) const override;
    UINT32 FormatGetHorFreq() const override { return sVidFormat.uliHorFreq; }
    UINT16 FormatGetHorSyncPixels() const override { return sVidFormat.usiHorSyncPixels; }
    UINT16 FormatGetHorActivePixels() const override { return sVidFormat.usiHorActivePixels; }
    UINT16 FormatGetHorFrPorchPixels() const override { return sVidFormat.usiHorFrPorchPixels; }
    UINT16 FormatGetHorTotalPixels() const override { return sVidFormat.usiHorTotalPixels; }
    float FormatGetVertFreq() const override { return sVidFormat.fVertFreq; }
    UINT16 FormatGetVertSyncLines() const override { return sVidFormat.usiVertSyncLines; }
    UINT16 FormatGetVertActiveLines() const override { return sVidFormat.usiVertActiveLines; }
    UINT16 FormatGetVertFrPorchLines() const override { return sVidFormat.usiVertFrPorchLines; }
    UINT16 FormatGetVertTotalLines() const override { return sVidFormat.usiVertTotalLines; }
    float FormatGetPixelClock() const override { return sVidFormat.fPixelClock; }
    INT8 FormatGetHSyncPolarity() const override { return sVidFormat.cHSyncPolarity; }
    INT8 FormatGetVSyncPolarity() const override { return sVidFormat.cVSyncPolarity; }
    float FormatGetAspectRatio() const override { return sVidFormat.fAspectRatio; }
    float FormatGetPixelAspectRatio() const override;
    INT8 FormatGetInterlaced() const override { return sVidFormat.cInterlaced; }
    eFormatType FormatGetType() const override { return sVidFormat.eType; }
    eVidFNumber FormatGetVidFNumber() const override { return sVidFormat.eFormatNumber; }
    // Vertical rate x V total / 1000.
    float FormatGetHRate() const override;
    bool FormatGetAdjustedForTriLevelSync() const override { return bAdjustedForTriLevelSync; }

    // --- VideoFormatXMLIF --------------------------------------------------
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    // --- own operations ----------------------------------------------------
    const char* FormatGetName() const { return sVidFormat.szName; }
    std::string FormatGetNameString(std::string& str) const;
    eSysErrors FormatGetNameMinMax(INT32* iMin, INT32* iMax) const;
    const vidf* FormatGetVideoFormatStruct() const { return &sVidFormat; }

    // Copies a whole timing from any getter interface; eERR_POINTER_INVALID
    // for null.
    eSysErrors FormatSetAllData(VideoFormatGetIF* pFormat);
    eSysErrors SetFormatByName(const char* szVidName);
    eSysErrors SetFormatByFormatNumber(eVidFNumber FormatNumber);
    eSysErrors InitVidFNumber();
    eSysErrors AdjustForTriLevelSync();
    eSysErrors SetToMaxSampleClock(UINT32 iMaxHTotal, UINT32 iMaxSampleClock);
    eSysErrors ReduceToMaxSampleClock(UINT32 iMaxHTotal, UINT32 iMaxSampleClock);

    void InitData();
    eSysErrors PrintData() const;

    void SetAll();
    void UnSetAll();
    bool AnythingSet() const;

    eSysErrors CallIF(VideoFormatSetIF* pSIF);
    eSysErrors DiffAndCallIF(VideoFormatSetIF* pSIF, VideoFormatGetIF* pGIF);

private:
    void SetAllFlags(bool bValue);

public:
    vidf sVidFormat;

    bool bNameIsSet;
    bool bHFreqSet;
    bool bHorSyncIsSet;
    bool bHorActiveIsSet;
    bool bHorFrPorchIsSet;
    bool bHorTotalIsSet;
    bool bVertFreqIsSet;
    bool bVertSyncIsSet;
    bool bVertActiveIsSet;
    bool bVertFrPorchIsSet;
    bool bVertTotalIsSet;
    bool bHSyncPolarityIsSet;
    bool bVSyncPolarityIsSet;
    bool bAspectRatioIsSet;
    bool bInterlacedIsSet;
    bool bPixelClkIsSet;
    bool bTypeIsSet;
    bool bFormatNumberIsSet;

    // The horizontal front porch has been shortened for tri-level sync. Not
    // an is-set flag: outside SetAll, the XML form and the interface calls.
    bool bAdjustedForTriLevelSync;
};

class VideoFormatStatus : public VideoFormatSetStatusIF,
                          public VideoFormatGetStatusIF,
                          public VideoFormatXMLIF,
                          public Debug
{
public:
    eSysErrors CallIF(VideoFormatSetStatusIF* pSIF);
    eSysErrors DiffAndCallIF(VideoFormatSetStatusIF* pSIF, VideoFormatGetStatusIF* pGIF);
    void UnSetAll() {}
    bool AnythingSet() const { return false; }
    // Writes nothing; leaves no empty "VideoFormat" section behind.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;
};
