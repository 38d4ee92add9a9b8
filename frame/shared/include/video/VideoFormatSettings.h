// One video timing with an is-set flag per field, and the (field-less)
// status of a video format; both walk the rows of VIDEO_FORMAT_SETTINGS_FIELDS
// (video/VideoFormatIF.h). A video format is always instance 0 of its
// parent's section "VideoFormat".
#pragma once

#include <string>

#include "entity/EntityFields.h"
#include "entity/EntityRecord.h"
#include "video/VideoFormatIF.h"

class VideoFormatSettings
    : public entity::EntitySettings<VideoFormatSettings, VideoFormatXMLIF, VideoFormatSetIF, VideoFormatGetIF>
{
public:
    static constexpr eDataLabel kLabel = eVideoFormat;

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

    // --- VideoFormatSetIF and VideoFormatGetIF, beyond the list ------------
    void StartChunk() override {}
    void EndChunk() override {}
    // Stores at most the first 19 characters; a null name stores "".
    eSysErrors FormatSetName(const char* szName) override;
    eSysErrors FormatSetAdjustedForTriLevelSync(bool bAdjusted) override;
    bool IsEmpty() const override;
    vidf* FormatGetVideoFormatStruct() override { return &sVidFormat; }
    eSysErrors FormatGetName(char* szName, size_t uiSize) const override;
    float FormatGetPixelAspectRatio() const override;
    // Vertical rate x V total / 1000.
    float FormatGetHRate() const override;
    bool FormatGetAdjustedForTriLevelSync() const override { return bAdjustedForTriLevelSync; }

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

    // The empty record, through the setters: every flag set.
    void InitData();
    eSysErrors PrintData() const;

    vidf sVidFormat;

    // The values' setters, getters, rows and is-set flags (bNameIsSet,
    // bHFreqSet, bHorSyncIsSet, ...). FormatSetType refuses a class above 32
    // (signed) with eERR_VIDFMT_TYPE.
    ENTITY_FIELDS_CONST_GETTERS(VideoFormatSettings, VIDEO_FORMAT_SETTINGS_FIELDS)

    // The horizontal front porch has been shortened for tri-level sync. Not
    // an is-set flag: outside SetAll, the XML form and the interface calls.
    bool bAdjustedForTriLevelSync = false;
};

// A video format has no status values: its status writes nothing and leaves
// no empty "VideoFormat" section behind.
class VideoFormatStatus : public entity::EntityStatus<VideoFormatStatus, VideoFormatXMLIF, VideoFormatSetStatusIF,
                                                      VideoFormatGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eVideoFormat;
};
