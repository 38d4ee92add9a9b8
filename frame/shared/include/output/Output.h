// A video output of the frame: its video colour (output range set), test
// pattern and raster box under one section whose element the owner names
// ("PGMOutput", "PSTOutput", "CLNOutput", "AUXOutput", "Output"), always
// instance 0. No values of its own; it routes XML and the output commands
// (OUTPUT, TP, COLOR, VIDCOL, RASTER, RASTERCOL) to its children.
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "output/RasterBox.h"
#include "output/TestPattern.h"
#include "platform/Types.h"
#include "video/VideoColor.h"
#include "xml/DataLabels.h"

class Command;
class OutputSettings;

// The three children, once, in the order of every walk.
#define OUTPUT_CHILDREN(C)                                                                                        \
    C(One, VideoColorFamily, m_VideoColor, 0, eVideoColor, GetVideoColorXMLIF, GetVideoColorSetIF,                \
      GetVideoColorGetIF, GetVideoColorSetStatusIF, GetVideoColorGetStatusIF, GetVideoColorCmdIF, "VIDCOL")       \
    C(One, TestPatternFamily, m_TestPattern, 0, eTestPatternTag, GetTestPatternXMLIF, GetTestPatternSetIF,        \
      GetTestPatternGetIF, GetTestPatternSetStatusIF, GetTestPatternGetStatusIF, GetTestPatternCmdIF, "TP")       \
    C(One, RasterBoxFamily, m_RasterBox, 0, eRasterBoxTag, GetRasterBoxXMLIF, GetRasterBoxSetIF,                  \
      GetRasterBoxGetIF, GetRasterBoxSetStatusIF, GetRasterBoxGetStatusIF, GetRasterBoxCmdIF, "RASTER")

class OutputXMLIF : public XMLIF
{
public:
    OUTPUT_CHILDREN(ENTITY_CHILD_XML_IF)
};

class OutputSetIF
{
public:
    virtual ~OutputSetIF() = default;
    // After a replay of the whole output, with the replayed record.
    virtual void EndChunk(OutputSettings* pSettings) { (void)pSettings; }
    OUTPUT_CHILDREN(ENTITY_CHILD_SET_IF)
};

class OutputGetIF
{
public:
    virtual ~OutputGetIF() = default;
    OUTPUT_CHILDREN(ENTITY_CHILD_GET_IF)
};

class OutputCmdIF
{
public:
    virtual ~OutputCmdIF() = default;
    OUTPUT_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class OutputSetStatusIF
{
public:
    virtual ~OutputSetStatusIF() = default;
    OUTPUT_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class OutputGetStatusIF
{
public:
    virtual ~OutputGetStatusIF() = default;
    OUTPUT_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class OutputStatus;
class OutputHandler;
using OutputFamily = entity::Family<OutputXMLIF, OutputSetIF, OutputGetIF, OutputSetStatusIF, OutputGetStatusIF,
                                    OutputCmdIF, OutputSettings, OutputStatus, OutputHandler>;

class OutputSettings : public entity::EntitySettings<OutputSettings, OutputXMLIF, OutputSetIF, OutputGetIF>
{
public:
    // The number is not used: an output is instance 0. Every child value at
    // its default and set; the video colour takes the output range set.
    OutputSettings(UINT8 num = 0, eDataLabel label = eOutputTag);
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }
    // The video colour's defaults; test pattern and raster box keep theirs.
    void SetDefaults() { m_VideoColorSettings.SetDefaults(); }
    TestPatternSettings& GetTestPatternSettings() { return m_TestPatternSettings; }

    // The children's replays, then EndChunk(this) on the interface.
    eSysErrors CallIF(OutputSetIF* pIF);
    eSysErrors DiffAndCallIF(OutputSetIF* pIF, OutputGetIF* pGIF);

    UINT8 m_num = 0;
    eDataLabel m_label = eOutputTag;

    ENTITY_SETTINGS_CHILDREN(OutputSettings, OUTPUT_CHILDREN)
};

class OutputStatus : public entity::EntityStatus<OutputStatus, OutputXMLIF, OutputSetStatusIF, OutputGetStatusIF>
{
public:
    OutputStatus(UINT8 num = 0, eDataLabel label = eOutputTag) : m_num(num), m_label(label) {}
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eOutputTag;

    ENTITY_STATUS_CHILDREN(OutputStatus, OUTPUT_CHILDREN)
};

class OutputHandler : public entity::EntityHandler<OutputHandler, OutputSettings, OutputStatus, OutputCmdIF>
{
public:
    static constexpr const char* kName = "OutputHandler";

    OutputHandler(UINT8 num = 0, eDataLabel label = eOutputTag) : m_num(num), m_label(label) {}

    // OUTPUT is the output's own; TP and COLOR go to the test pattern, VIDCOL
    // to the video colour, RASTER and RASTERCOL to the raster box; any other
    // number is answered with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, OutputCmdIF* pCmdIF, OutputSetIF* pIF, OutputGetIF* pGIF,
                          OutputXMLIF* pXMLIF, OutputSetStatusIF* pSIF, OutputGetStatusIF* pGSIF,
                          OutputXMLIF* pSXMLIF);
    // Only the query options: eERR_OK after a query, else eERR_CMD_PARAM_ERROR.
    eSysErrors HandleOUTPUT(Command* pCmd, OutputXMLIF* pXMLIF, OutputXMLIF* pSXMLIF);

    UINT8 m_num = 0;
    eDataLabel m_label = eOutputTag;

    ENTITY_HANDLER_CHILDREN(OutputHandler, OUTPUT_CHILDREN)
};
