// A source: what feeds a bus, a key, a window or an output. By its type it is
// a router input, a matte colour (its own Y/Cr/Cb or colour bucket 0..3), a
// test pattern, or a source bucket (whose own source then applies). The
// values the type does not select stay stored and travel all the same.
//
// Reusable: each owner gives its sources a number and a label, and the label
// names the element ("Src" in the bucket table, "PvwSrc", "AuxSource",
// "PSTSrc", "PGMSrc", "AlphaSrc", "FillSrc", "DVESrc", "PIPSrc", "CapSrc").
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "source/SrcTypes.h"

// Every value of a source, once, in three lists: the interfaces name them
// type first (SRC_TYPE_FIELD, SRC_INPUT_FIELDS, SRC_MATTE_FIELDS); the records
// apply, default and write them bucket and router input first
// (SRC_SETTINGS_FIELDS). No setter checks a range: ranges are checked where
// XML and text are read. "Bkt" is stored as read, even above 74: whoever
// follows it into the bucket table checks it there. The bucket and router
// input setters print their own trace; the matte source and the lock have
// none.
#define SRC_TYPE_FIELD(X)                                                                                         \
    X(Plain, eSrcTypeTag, SrcType, m_SrcType, SetSrcType, GetSrcType, SrcType_Matte,                              \
      Range(0, 3, static_cast<INT32>(SrcType_XPTInput)))
#define SRC_INPUT_FIELDS(X)                                                                                       \
    X(OwnSetter, eSrcBucketTag, UINT8, m_SrcBucket, SetSrcBucket, GetSrcBucket, 0, Unchecked)                     \
    X(OwnSetter, eXPTInput, XPTInput, m_XPTInput, SetXPTInput, GetXPTInput, XPTInput_SLOT1_IN0,                   \
      Range(0, kXPTInputCount - 1, static_cast<INT32>(XPTInput_SLOT1_IN0)))
#define SRC_MATTE_FIELDS(X)                                                                                       \
    X(Plain, eTestPatternTag, eTestPattern, m_TestPattern, SetTestPattern, GetTestPattern, TestPattern_HGrayRamp, \
      Range(0, kTestPatternCount - 1, static_cast<INT32>(TestPattern_Off)))                                      \
    X(Plain, eMatteY, UINT16, m_MatteY, SetMatteY, GetMatteY, kMatteY, Unchecked)                                 \
    X(Plain, eMatteCr, UINT16, m_MatteCr, SetMatteCr, GetMatteCr, kMatteChroma, Unchecked)                        \
    X(Plain, eMatteCb, UINT16, m_MatteCb, SetMatteCb, GetMatteCb, kMatteChroma, Unchecked)                        \
    X(Quiet, eMatteSrcTag, MatteColorSrc, m_ColorBucketPointer, SetMatteSrc, GetMatteSrc, Color_UseLocal,     \
      Range(-1, 3, static_cast<INT32>(Color_UseBucket0)))                                                         \
    X(Quiet, eLockTag, bool, m_Locked, SetLocked, GetLocked, false, Unchecked, WireAs<UINT16>{})
#define SRC_SETTINGS_FIELDS(X) SRC_INPUT_FIELDS(X) SRC_TYPE_FIELD(X) SRC_MATTE_FIELDS(X)

class SrcXMLIF : public XMLIF
{
};

class SrcSetIF
{
public:
    virtual ~SrcSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    SRC_TYPE_FIELD(ENTITY_SET_IF)
    SRC_INPUT_FIELDS(ENTITY_SET_IF)
    SRC_MATTE_FIELDS(ENTITY_SET_IF)
};

class SrcGetIF
{
public:
    virtual ~SrcGetIF() = default;
    SRC_TYPE_FIELD(ENTITY_GET_IF)
    SRC_INPUT_FIELDS(ENTITY_GET_IF)
    SRC_MATTE_FIELDS(ENTITY_GET_IF)
};

class SrcSetStatusIF
{
public:
    virtual ~SrcSetStatusIF() = default;
};

class SrcGetStatusIF
{
public:
    virtual ~SrcGetStatusIF() = default;
};

class SrcCmdIF
{
public:
    virtual ~SrcCmdIF() = default;
};

class SrcSettings;
class SrcStatus;
class SrcHandler;
using SrcFamily = entity::Family<SrcXMLIF, SrcSetIF, SrcGetIF, SrcSetStatusIF, SrcGetStatusIF, SrcCmdIF, SrcSettings,
                                 SrcStatus, SrcHandler>;

class SrcSettings : public entity::EntitySettings<SrcSettings, SrcXMLIF, SrcSetIF, SrcGetIF>
{
public:
    static constexpr UINT8 kMaxSrcBucket = 74;
    static constexpr UINT16 kMatteY = 0x1000;
    static constexpr UINT16 kMatteChroma = 0x8001; // not the colour class's 0x8000

    // Instance 0; the owner gives the label with Init.
    SrcSettings() { ApplyDefaults(); }
    // A capture source ("CapSrc") defaults to router input 57
    // (XPTInput_FME0_PST_RTN) of type crosspoint.
    SrcSettings(UINT8 num, eDataLabel label);

    // Stores number and label only: values and flags stay as they are.
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }
    eSysErrors SetDataLabel(eDataLabel label)
    {
        m_label = label;
        return eERR_OK;
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eSrcTag;

    ENTITY_FIELDS(SrcSettings, SRC_SETTINGS_FIELDS)
};

// A source has no status values.
class SrcStatus : public entity::EntityStatus<SrcStatus, SrcXMLIF, SrcSetStatusIF, SrcGetStatusIF>
{
public:
    SrcStatus(UINT8 num = 0, eDataLabel label = eSrcTag) : m_num(num), m_label(label) {}
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }
    eSysErrors SetDataLabel(eDataLabel label)
    {
        m_label = label;
        return eERR_OK;
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eSrcTag;
};

class SrcHandler : public entity::EntityHandler<SrcHandler, SrcSettings, SrcStatus, SrcCmdIF>
{
public:
    static constexpr const char* kName = "SrcHandler";
    // The type is read after the matte components, unlike CallIF.
    static constexpr eDataLabel kReadOrder[] = {eSrcBucketTag, eXPTInput, eTestPatternTag, eMatteY,    eMatteCr,
                                                eMatteCb,      eSrcTypeTag, eMatteSrcTag,  eLockTag};

    SrcHandler(UINT8 num = 0, eDataLabel label = eSrcTag) : m_num(num), m_label(label) {}

    // AUXOUT, BGSRC, KEYSRC, SRCBUCKETS, SRC and STSRC reach a source through
    // its owner and all go to HandleSRC; any other number is -9000 without a
    // reply.
    eSysErrors ProcessCmd(Command* pCmd, SrcCmdIF* pCmdIF, SrcSetIF* pIF, SrcGetIF* pGIF, SrcXMLIF* pXMLIF,
                          SrcSetStatusIF* pSIF, SrcGetStatusIF* pGSIF, SrcXMLIF* pSXMLIF);
    eSysErrors HandleSRC(Command* pCmd, SrcCmdIF* pCmdIF, SrcSetIF* pIF, SrcGetIF* pGIF, SrcXMLIF* pXMLIF,
                         SrcSetStatusIF* pSIF, SrcGetStatusIF* pGSIF, SrcXMLIF* pSXMLIF);

    UINT8 m_num;
    eDataLabel m_label;
};
