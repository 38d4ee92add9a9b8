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
#include "source/SrcTypes.h"

class SrcXMLIF : public XMLIF
{
};

class SrcSetIF
{
public:
    virtual ~SrcSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    virtual eSysErrors SetSrcType(SrcType eType) = 0;
    virtual eSysErrors SetSrcBucket(UINT8 uiBucket) = 0;
    virtual eSysErrors SetXPTInput(XPTInput eInput) = 0;
    virtual eSysErrors SetTestPattern(eTestPattern ePattern) = 0;
    virtual eSysErrors SetMatteY(UINT16 uiY) = 0;
    virtual eSysErrors SetMatteCr(UINT16 uiCr) = 0;
    virtual eSysErrors SetMatteCb(UINT16 uiCb) = 0;
    virtual eSysErrors SetMatteSrc(MatteColorSrc eSrc) = 0;
    virtual eSysErrors SetLocked(bool bLocked) = 0;
};

class SrcGetIF
{
public:
    virtual ~SrcGetIF() = default;
    virtual SrcType GetSrcType() = 0;
    virtual UINT8 GetSrcBucket() = 0;
    virtual XPTInput GetXPTInput() = 0;
    virtual eTestPattern GetTestPattern() = 0;
    virtual UINT16 GetMatteY() = 0;
    virtual UINT16 GetMatteCr() = 0;
    virtual UINT16 GetMatteCb() = 0;
    virtual MatteColorSrc GetMatteSrc() = 0;
    virtual bool GetLocked() = 0;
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

    // No setter checks a range: ranges are checked where XML and text are read.
    eSysErrors SetSrcBucket(UINT8 uiBucket) override;
    eSysErrors SetXPTInput(XPTInput eInput) override;
    eSysErrors SetSrcType(SrcType eType) override
    {
        return StoreField(m_SrcType, m_SrcTypeIsSet, eType, "SrcSettings::SetSrcType");
    }
    eSysErrors SetTestPattern(eTestPattern ePattern) override
    {
        return StoreField(m_TestPattern, m_TestPatternIsSet, ePattern, "SrcSettings::SetTestPattern");
    }
    eSysErrors SetMatteY(UINT16 uiY) override { return StoreField(m_MatteY, m_MatteYIsSet, uiY, "SrcSettings::SetMatteY"); }
    eSysErrors SetMatteCr(UINT16 uiCr) override
    {
        return StoreField(m_MatteCr, m_MatteCrIsSet, uiCr, "SrcSettings::SetMatteCr");
    }
    eSysErrors SetMatteCb(UINT16 uiCb) override
    {
        return StoreField(m_MatteCb, m_MatteCbIsSet, uiCb, "SrcSettings::SetMatteCb");
    }
    eSysErrors SetMatteSrc(MatteColorSrc eSrc) override
    {
        return StoreField(m_ColorBucketPointer, m_ColorBucketPointerIsSet, eSrc);
    }
    eSysErrors SetLocked(bool bLocked) override { return StoreField(m_Locked, m_LockedIsSet, bLocked); }

    UINT8 GetSrcBucket() override { return m_SrcBucket; }
    SrcType GetSrcType() override { return m_SrcType; }
    XPTInput GetXPTInput() override { return m_XPTInput; }
    eTestPattern GetTestPattern() override { return m_TestPattern; }
    UINT16 GetMatteY() override { return m_MatteY; }
    UINT16 GetMatteCr() override { return m_MatteCr; }
    UINT16 GetMatteCb() override { return m_MatteCb; }
    MatteColorSrc GetMatteSrc() override { return m_ColorBucketPointer; }
    bool GetLocked() override { return m_Locked; }

    // In the order of CallIF, the defaults and the written document. "Bkt" is
    // stored as read, even above 74: whoever follows it into the bucket table
    // checks it there.
    static auto Fields()
    {
        using S = SrcSettings;
        using namespace entity;
        return std::tuple{
            Field(eSrcBucketTag, &S::m_SrcBucket, &S::m_SrcBucketIsSet, &SrcSetIF::SetSrcBucket,
                  &SrcGetIF::GetSrcBucket, 0, Unchecked),
            Field(eXPTInput, &S::m_XPTInput, &S::m_XPTInputIsSet, &SrcSetIF::SetXPTInput, &SrcGetIF::GetXPTInput,
                  XPTInput_SLOT1_IN0, Range{0, kXPTInputCount - 1, static_cast<INT32>(XPTInput_SLOT1_IN0)}),
            Field(eSrcTypeTag, &S::m_SrcType, &S::m_SrcTypeIsSet, &SrcSetIF::SetSrcType, &SrcGetIF::GetSrcType,
                  SrcType_Matte, Range{0, 3, static_cast<INT32>(SrcType_XPTInput)}),
            Field(eTestPatternTag, &S::m_TestPattern, &S::m_TestPatternIsSet, &SrcSetIF::SetTestPattern,
                  &SrcGetIF::GetTestPattern, TestPattern_HGrayRamp,
                  Range{0, kTestPatternCount - 1, static_cast<INT32>(TestPattern_Off)}),
            Field(eMatteY, &S::m_MatteY, &S::m_MatteYIsSet, &SrcSetIF::SetMatteY, &SrcGetIF::GetMatteY, kMatteY,
                  Unchecked),
            Field(eMatteCr, &S::m_MatteCr, &S::m_MatteCrIsSet, &SrcSetIF::SetMatteCr, &SrcGetIF::GetMatteCr,
                  kMatteChroma, Unchecked),
            Field(eMatteCb, &S::m_MatteCb, &S::m_MatteCbIsSet, &SrcSetIF::SetMatteCb, &SrcGetIF::GetMatteCb,
                  kMatteChroma, Unchecked),
            Field(eMatteSrcTag, &S::m_ColorBucketPointer, &S::m_ColorBucketPointerIsSet, &SrcSetIF::SetMatteSrc,
                  &SrcGetIF::GetMatteSrc, Color_UseLocal, Range{-1, 3, static_cast<INT32>(Color_UseBucket0)}),
            Field(eLockTag, &S::m_Locked, &S::m_LockedIsSet, &SrcSetIF::SetLocked, &SrcGetIF::GetLocked, false,
                  Unchecked, WireAs<UINT16>{}),
        };
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eSrcTag;
    SrcType m_SrcType = SrcType_Matte;
    bool m_SrcTypeIsSet = false;
    UINT8 m_SrcBucket = 0;
    bool m_SrcBucketIsSet = false;
    XPTInput m_XPTInput = XPTInput_SLOT1_IN0;
    bool m_XPTInputIsSet = false;
    eTestPattern m_TestPattern = TestPattern_HGrayRamp;
    bool m_TestPatternIsSet = false;
    UINT16 m_MatteY = kMatteY;
    bool m_MatteYIsSet = false;
    UINT16 m_MatteCr = kMatteChroma;
    bool m_MatteCrIsSet = false;
    UINT16 m_MatteCb = kMatteChroma;
    bool m_MatteCbIsSet = false;
    MatteColorSrc m_ColorBucketPointer = Color_UseLocal;
    bool m_ColorBucketPointerIsSet = false;
    bool m_Locked = false;
    bool m_LockedIsSet = false;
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

    SrcHandler(UINT8 num = 0, eDataLabel label = eSrcTag) : m_num(num), m_label(label) {}

    // The type is applied after the matte components here, unlike CallIF.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, SrcSetIF* pIF, SrcSetStatusIF* pStatusIF);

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
