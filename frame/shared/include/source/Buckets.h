// The frame's two shared tables: the colour buckets and the source buckets,
// carried as "Bkts" (number 0) holding "ClrBkts" and then "SrcBkt". Every
// operation visits the colour table first; where both give a code, the
// source table's failure wins over the colour table's.
#pragma once

#include "source/ColorBuckets.h"
#include "source/SrcBuckets.h"

// The two tables, once, in the order every operation visits them.
#define BUCKETS_CHILDREN(C)                                                                                       \
    C(One, ColorBucketsFamily, m_ColorBuckets, 0, eColorBucketsTag, GetColorBucketsXMLIF, GetColorBucketsSetIF,  \
      GetColorBucketsGetIF, GetColorBucketsSetStatusIF, GetColorBucketsGetStatusIF, GetColorBucketsCmdIF, "COL") \
    C(One, SrcBucketsFamily, m_SrcBuckets, 0, eSrcBucketsTag, GetSrcBucketsXMLIF, GetSrcBucketsSetIF,            \
      GetSrcBucketsGetIF, GetSrcBucketsSetStatusIF, GetSrcBucketsGetStatusIF, GetSrcBucketsCmdIF, "SRC")

class BucketsXMLIF : public XMLIF
{
public:
    BUCKETS_CHILDREN(ENTITY_CHILD_XML_IF)
};

class BucketsSetIF
{
public:
    virtual ~BucketsSetIF() = default;
    BUCKETS_CHILDREN(ENTITY_CHILD_SET_IF)
};

class BucketsGetIF
{
public:
    virtual ~BucketsGetIF() = default;
    BUCKETS_CHILDREN(ENTITY_CHILD_GET_IF)
};

class BucketsSetStatusIF
{
public:
    virtual ~BucketsSetStatusIF() = default;
    BUCKETS_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class BucketsGetStatusIF
{
public:
    virtual ~BucketsGetStatusIF() = default;
    BUCKETS_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class BucketsCmdIF
{
public:
    virtual ~BucketsCmdIF() = default;
    BUCKETS_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class BucketsSettings
    : public buckets::ContainerSettings<BucketsSettings, BucketsXMLIF, BucketsSetIF, BucketsGetIF>
{
public:
    static constexpr eDataLabel kLabel = eBucketsTag;

    UINT8 m_num = 0;

    ENTITY_SETTINGS_CHILDREN(BucketsSettings, BUCKETS_CHILDREN)
};

class BucketsStatus
    : public buckets::ContainerStatus<BucketsStatus, BucketsXMLIF, BucketsSetStatusIF, BucketsGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eBucketsTag;

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(BucketsStatus, BUCKETS_CHILDREN)
};

class BucketsHandler : public entity::EntityHandler<BucketsHandler, BucketsSettings, BucketsStatus, BucketsCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eBucketsTag;

    // CBUCKETS (69) to the colour table, SRCBUCKETS (70) to the source table;
    // any other number (BUCKETS, 68, included: no such command exists) is
    // answered -9000.
    eSysErrors ProcessCmd(Command* pCmd, BucketsCmdIF* pCmdIF, BucketsSetIF* pIF, BucketsGetIF* pGIF,
                          BucketsXMLIF* pXMLIF, BucketsSetStatusIF* pSIF, BucketsGetStatusIF* pGSIF,
                          BucketsXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(BucketsHandler, BUCKETS_CHILDREN)
};
