// One of the multiviewer's two outputs, "MVOutput" numbered 0 and 1 inside the
// card's section: a container of a test pattern and a raster box (each
// instance 0, told apart by the enclosing output). No values of its own; it
// routes TP, COLOR, RASTER and RASTERCOL to its children and answers MVOUTPUT
// queries. Sections: "TestPattern" and "RasterBox".
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "mv/MVRecord.h"
#include "output/RasterBox.h"
#include "output/TestPattern.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

#define MV_OUTPUT_CHILDREN(C)                                                                                     \
    C(One, TestPatternFamily, m_TestPattern, 0, eTestPatternTag, GetTestPatternXMLIF, GetTestPatternSetIF,        \
      GetTestPatternGetIF, GetTestPatternSetStatusIF, GetTestPatternGetStatusIF, GetTestPatternCmdIF, "TP")       \
    C(One, RasterBoxFamily, m_RasterBox, 0, eRasterBoxTag, GetRasterBoxXMLIF, GetRasterBoxSetIF,                  \
      GetRasterBoxGetIF, GetRasterBoxSetStatusIF, GetRasterBoxGetStatusIF, GetRasterBoxCmdIF, "RASTER")

class MVOutputXMLIF : public XMLIF
{
public:
    MV_OUTPUT_CHILDREN(ENTITY_CHILD_XML_IF)
};

class MVOutputGetIF
{
public:
    virtual ~MVOutputGetIF() = default;
    MV_OUTPUT_CHILDREN(ENTITY_CHILD_GET_IF)
};

class MVOutputSetIF
{
public:
    virtual ~MVOutputSetIF() = default;
    MV_OUTPUT_CHILDREN(ENTITY_CHILD_SET_IF)
};

class MVOutputCmdIF
{
public:
    virtual ~MVOutputCmdIF() = default;
    MV_OUTPUT_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class MVOutputSetStatusIF
{
public:
    virtual ~MVOutputSetStatusIF() = default;
    MV_OUTPUT_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class MVOutputGetStatusIF
{
public:
    virtual ~MVOutputGetStatusIF() = default;
    MV_OUTPUT_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class MVOutputSettings;
class MVOutputStatus;
class MVOutputHandler;
using MVOutputFamily = entity::Family<MVOutputXMLIF, MVOutputSetIF, MVOutputGetIF, MVOutputSetStatusIF,
                                      MVOutputGetStatusIF, MVOutputCmdIF, MVOutputSettings, MVOutputStatus,
                                      MVOutputHandler>;

class MVOutputSettings : public mv::Settings<MVOutputSettings, MVOutputXMLIF, MVOutputSetIF, MVOutputGetIF>
{
public:
    static constexpr eDataLabel kLabel = eMVOutputTag;

    explicit MVOutputSettings(UINT8 num = 0) : m_num(num) {}
    void Init(UINT8 num) { m_num = num; }

    UINT8 m_num = 0;

    ENTITY_SETTINGS_CHILDREN(MVOutputSettings, MV_OUTPUT_CHILDREN)
};

class MVOutputStatus : public mv::Status<MVOutputStatus, MVOutputXMLIF, MVOutputSetStatusIF, MVOutputGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eMVOutputTag;

    explicit MVOutputStatus(UINT8 num = 0) : m_num(num) {}
    void Init(UINT8 num) { m_num = num; }

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(MVOutputStatus, MV_OUTPUT_CHILDREN)
};

class MVOutputHandler : public mv::Handler<MVOutputHandler, MVOutputSettings, MVOutputStatus, MVOutputCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eMVOutputTag;
    static constexpr const char* kName = "MVOutputHandler";
    // ProcessXMLQuery is the pattern's: the own answer (status, then settings), then the children.
    // ProcessXMLCommand is the pattern's: no command elements of their own, the children's.

    // ProcessXMLSettings (mv::Handler): the test pattern, then the raster box; the last failure.

    explicit MVOutputHandler(UINT8 num = 0) : m_num(num) {}
    void Init(UINT8 num) { m_num = num; }


    // TP and COLOR to the test pattern, RASTER and RASTERCOL to the raster
    // box, MVOUTPUT to HandleMVOUTPUT; any other number is answered -9000. A
    // missing pointer: eERR_NO_IMPLEMENTOR without a reply.
    eSysErrors ProcessCmd(Command* pCmd, MVOutputCmdIF* pCmdIF, MVOutputSetIF* pIF, MVOutputGetIF* pGIF,
                          MVOutputXMLIF* pXMLIF, MVOutputSetStatusIF* pSIF, MVOutputGetStatusIF* pGSIF,
                          MVOutputXMLIF* pSXMLIF);
    // Only the query options: 0 after a query, else -9000.
    eSysErrors HandleMVOUTPUT(Command* pCmd, MVOutputCmdIF* pCmdIF, MVOutputSetIF* pIF, MVOutputGetIF* pGIF,
                              MVOutputXMLIF* pXMLIF, MVOutputSetStatusIF* pSIF, MVOutputGetStatusIF* pGSIF,
                              MVOutputXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(MVOutputHandler, MV_OUTPUT_CHILDREN)
};
