// The six interfaces of a video timing. The setter interface puts the line
// frequency before the name and the polarities, aspect ratio and scan before
// the pixel clock; the getter interface puts the name first and the pixel
// clock before the polarities. Implementors rely on these slot orders.
#pragma once

#include <cstddef>

#include "base/SysErrors.h"
#include "entity/XMLIF.h"
#include "platform/Types.h"
#include "video/VideoFormatDefs.h"
#include "xml/FrameDataStorage.h"

class VideoFormatSetIF
{
public:
    virtual ~VideoFormatSetIF() = default;
    virtual void StartChunk() = 0;
    virtual void EndChunk() = 0;
    virtual eSysErrors FormatSetHorFreq(UINT32 uliHorFreq) = 0;
    virtual eSysErrors FormatSetName(const char* szName) = 0;
    virtual eSysErrors FormatSetHorSyncPixels(UINT16 usiHorSyncPixels) = 0;
    virtual eSysErrors FormatSetHorActivePixels(UINT16 usiHorActivePixels) = 0;
    virtual eSysErrors FormatSetHorFrPorchPixels(UINT16 usiHorFrPorchPixels) = 0;
    virtual eSysErrors FormatSetHorTotalPixels(UINT16 usiHorTotalPixels) = 0;
    virtual eSysErrors FormatSetVertFreq(float fVertFreq) = 0;
    virtual eSysErrors FormatSetVertSyncLines(UINT16 usiVertSyncLines) = 0;
    virtual eSysErrors FormatSetVertActiveLines(UINT16 usiVertActiveLines) = 0;
    virtual eSysErrors FormatSetVertFrPorchLines(UINT16 usiVertFrPorchLines) = 0;
    virtual eSysErrors FormatSetVertTotalLines(UINT16 usiVertTotalLines) = 0;
    virtual eSysErrors FormatSetHSyncPolarity(INT8 cHSyncPolarity) = 0;
    virtual eSysErrors FormatSetVSyncPolarity(INT8 cVSyncPolarity) = 0;
    virtual eSysErrors FormatSetAspectRatio(float fAspectRatio) = 0;
    virtual eSysErrors FormatSetInterlaced(INT8 cInterlaced) = 0;
    virtual eSysErrors FormatSetPixelClock(float fPixelClock) = 0;
    virtual eSysErrors FormatSetType(eFormatType eType) = 0;
    virtual eSysErrors FormatSetVidFNumber(eVidFNumber eFormatNumber) = 0;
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
    virtual UINT32 FormatGetHorFreq() const = 0;
    virtual UINT16 FormatGetHorSyncPixels() const = 0;
    virtual UINT16 FormatGetHorActivePixels() const = 0;
    virtual UINT16 FormatGetHorFrPorchPixels() const = 0;
    virtual UINT16 FormatGetHorTotalPixels() const = 0;
    virtual float FormatGetVertFreq() const = 0;
    virtual UINT16 FormatGetVertSyncLines() const = 0;
    virtual UINT16 FormatGetVertActiveLines() const = 0;
    virtual UINT16 FormatGetVertFrPorchLines() const = 0;
    virtual UINT16 FormatGetVertTotalLines() const = 0;
    virtual float FormatGetPixelClock() const = 0;
    virtual INT8 FormatGetHSyncPolarity() const = 0;
    virtual INT8 FormatGetVSyncPolarity() const = 0;
    virtual float FormatGetAspectRatio() const = 0;
    virtual float FormatGetPixelAspectRatio() const = 0;
    virtual INT8 FormatGetInterlaced() const = 0;
    virtual eFormatType FormatGetType() const = 0;
    virtual eVidFNumber FormatGetVidFNumber() const = 0;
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
