// The six interfaces of a video timing. The setter interface puts the line
// frequency before the name and the polarities, aspect ratio and scan before
// the pixel clock; the getter interface puts the name first and the pixel
// clock before the polarities. Implementors rely on these slot orders.
#pragma once

#include <cstddef>

#include "base/SysErrors.h"
#include "entity/EntityFields.h"
#include "entity/XMLIF.h"
#include "platform/Types.h"
#include "video/VideoFormatDefs.h"
#include "xml/FrameDataStorage.h"

// Every value of a timing, once, in the order the records apply and write
// them. Each is kept in the settings' timing record sVidFormat with a flag of
// its own. The list is cut where the interfaces place operations of their own
// between its values. The name is copied into the caller's buffer and set
// with its own truncation; the class refuses numbers above 32. Polarities are
// read as unsigned character codes and written signed.
#define VIDEO_FORMAT_NAME_FIELD(X)                                                                                \
    X(Apart, eVideoFormatName, char[20], (sVidFormat, szName, bNameIsSet), FormatSetName, FormatGetName, "Empty", \
      Unchecked)
#define VIDEO_FORMAT_LINE_FIELD(X)                                                                                \
    X(Plain, eVideoFormatHFreq, UINT32, (sVidFormat, uliHorFreq, bHFreqSet), FormatSetHorFreq, FormatGetHorFreq,  \
      0u, Unchecked)
#define VIDEO_FORMAT_RASTER_FIELDS(X)                                                                             \
    X(Plain, eVideoFormatHSync, UINT16, (sVidFormat, usiHorSyncPixels, bHorSyncIsSet), FormatSetHorSyncPixels,    \
      FormatGetHorSyncPixels, 1, Unchecked)                                                                        \
    X(Plain, eVideoFormatHActive, UINT16, (sVidFormat, usiHorActivePixels, bHorActiveIsSet),                      \
      FormatSetHorActivePixels, FormatGetHorActivePixels, 0, Unchecked)                                            \
    X(Plain, eVideoFormatHFP, UINT16, (sVidFormat, usiHorFrPorchPixels, bHorFrPorchIsSet),                        \
      FormatSetHorFrPorchPixels, FormatGetHorFrPorchPixels, 0, Unchecked)                                          \
    X(Plain, eVideoFormatHTotal, UINT16, (sVidFormat, usiHorTotalPixels, bHorTotalIsSet), FormatSetHorTotalPixels, \
      FormatGetHorTotalPixels, 1, Unchecked)                                                                       \
    X(Plain, eVideoFormatVFreq, float, (sVidFormat, fVertFreq, bVertFreqIsSet), FormatSetVertFreq,                \
      FormatGetVertFreq, 20.0f, Unchecked)                                                                         \
    X(Plain, eVideoFormatVSync, UINT16, (sVidFormat, usiVertSyncLines, bVertSyncIsSet), FormatSetVertSyncLines,   \
      FormatGetVertSyncLines, 1, Unchecked)                                                                        \
    X(Plain, eVideoFormatVActive, UINT16, (sVidFormat, usiVertActiveLines, bVertActiveIsSet),                     \
      FormatSetVertActiveLines, FormatGetVertActiveLines, 0, Unchecked)                                            \
    X(Plain, eVideoFormatVFP, UINT16, (sVidFormat, usiVertFrPorchLines, bVertFrPorchIsSet),                       \
      FormatSetVertFrPorchLines, FormatGetVertFrPorchLines, 0, Unchecked)                                          \
    X(Plain, eVideoFormatVTotal, UINT16, (sVidFormat, usiVertTotalLines, bVertTotalIsSet),                        \
      FormatSetVertTotalLines, FormatGetVertTotalLines, 1, Unchecked)
#define VIDEO_FORMAT_SHAPE_FIELDS(X)                                                                              \
    X(Plain, eVideoFormatHSyncPolarity, INT8, (sVidFormat, cHSyncPolarity, bHSyncPolarityIsSet),                  \
      FormatSetHSyncPolarity, FormatGetHSyncPolarity, 'P', Unchecked, WireAs<UINT8>{}, WriteAs<INT8>{})           \
    X(Plain, eVideoFormatVSyncPolarity, INT8, (sVidFormat, cVSyncPolarity, bVSyncPolarityIsSet),                  \
      FormatSetVSyncPolarity, FormatGetVSyncPolarity, 'P', Unchecked, WireAs<UINT8>{}, WriteAs<INT8>{})           \
    X(Plain, eVideoFormatAspectRatio, float, (sVidFormat, fAspectRatio, bAspectRatioIsSet), FormatSetAspectRatio, \
      FormatGetAspectRatio, 0.0f, Unchecked)
#define VIDEO_FORMAT_SCAN_FIELD(X)                                                                                \
    X(Plain, eVideoFormatInterlaced, INT8, (sVidFormat, cInterlaced, bInterlacedIsSet), FormatSetInterlaced,      \
      FormatGetInterlaced, 'P', Unchecked)
#define VIDEO_FORMAT_CLOCK_FIELD(X)                                                                               \
    X(Plain, eVideoFormatPixelClk, float, (sVidFormat, fPixelClock, bPixelClkIsSet), FormatSetPixelClock,         \
      FormatGetPixelClock, 0.0f, Unchecked)
#define VIDEO_FORMAT_CLASS_FIELDS(X)                                                                              \
    X(OwnSetter, eVideoFormatType, eFormatType, (sVidFormat, eType, bTypeIsSet), FormatSetType, FormatGetType,    \
      FORMAT_UNDEFINED, Range(FORMAT_UNDEFINED, FORMAT_LED, FORMAT_COMPUTER))                                      \
    X(Plain, eVideoFormatEnum, eVidFNumber, (sVidFormat, eFormatNumber, bFormatNumberIsSet), FormatSetVidFNumber, \
      FormatGetVidFNumber, eVidFNumber_INVALID, Range(eVidFNumber_INVALID, kMaxVidFNumber, eVidFNumber_INVALID))
// The values with a getter of the common shape.
#define VIDEO_FORMAT_VALUE_FIELDS(X)                                                                              \
    VIDEO_FORMAT_LINE_FIELD(X)                                                                                     \
    VIDEO_FORMAT_RASTER_FIELDS(X)                                                                                  \
    VIDEO_FORMAT_SHAPE_FIELDS(X)                                                                                   \
    VIDEO_FORMAT_SCAN_FIELD(X)                                                                                     \
    VIDEO_FORMAT_CLOCK_FIELD(X)                                                                                    \
    VIDEO_FORMAT_CLASS_FIELDS(X)
#define VIDEO_FORMAT_SETTINGS_FIELDS(X)                                                                           \
    VIDEO_FORMAT_NAME_FIELD(X)                                                                                     \
    VIDEO_FORMAT_VALUE_FIELDS(X)

class VideoFormatSetIF
{
public:
    virtual ~VideoFormatSetIF() = default;
    virtual void StartChunk() = 0;
    virtual void EndChunk() = 0;
    VIDEO_FORMAT_LINE_FIELD(ENTITY_SET_IF)
    virtual eSysErrors FormatSetName(const char* szName) = 0;
    VIDEO_FORMAT_RASTER_FIELDS(ENTITY_SET_IF)
    VIDEO_FORMAT_SHAPE_FIELDS(ENTITY_SET_IF)
    VIDEO_FORMAT_SCAN_FIELD(ENTITY_SET_IF)
    VIDEO_FORMAT_CLOCK_FIELD(ENTITY_SET_IF)
    VIDEO_FORMAT_CLASS_FIELDS(ENTITY_SET_IF)
    virtual eSysErrors FormatSetAdjustedForTriLevelSync(bool bAdjusted) = 0;
};

class VideoFormatGetIF
{
public:
    virtual ~VideoFormatGetIF() = default;
    virtual bool IsEmpty() const = 0;
    virtual vidf* FormatGetVideoFormatStruct() = 0;
    // Copies the name and its terminator into a buffer of uiSize bytes:
    // eERR_POINTER_INVALID for no buffer, eERR_BUFFER_OVERFLOW (and the name
    // cut to fit) when it is too small. 20 bytes always hold a name.
    virtual eSysErrors FormatGetName(char* szName, size_t uiSize) const = 0;
    VIDEO_FORMAT_LINE_FIELD(ENTITY_GET_IF_CONST)
    VIDEO_FORMAT_RASTER_FIELDS(ENTITY_GET_IF_CONST)
    VIDEO_FORMAT_CLOCK_FIELD(ENTITY_GET_IF_CONST)
    VIDEO_FORMAT_SHAPE_FIELDS(ENTITY_GET_IF_CONST)
    virtual float FormatGetPixelAspectRatio() const = 0;
    VIDEO_FORMAT_SCAN_FIELD(ENTITY_GET_IF_CONST)
    VIDEO_FORMAT_CLASS_FIELDS(ENTITY_GET_IF_CONST)
    virtual float FormatGetHRate() const = 0;
    virtual bool FormatGetAdjustedForTriLevelSync() const = 0;
};

// ToXML of XMLIF; a video format has no children.
class VideoFormatXMLIF : public XMLIF
{
};

// The actions behind "Reset" and the VFS options "new", "enum" and "reset".
class VideoFormatCmdIF
{
public:
    virtual ~VideoFormatCmdIF() = default;
    virtual eSysErrors SetDefaultsWithSameVFS() = 0;
    virtual eSysErrors SetFormatByName(const char* szVidName) = 0;
    virtual eSysErrors SetFormatByFormatNumber(eVidFNumber eFormatNumber) = 0;
};

class VideoFormatSetStatusIF
{
public:
    virtual ~VideoFormatSetStatusIF() = default;
};

class VideoFormatGetStatusIF
{
public:
    virtual ~VideoFormatGetStatusIF() = default;
};
