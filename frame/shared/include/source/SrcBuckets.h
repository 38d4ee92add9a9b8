// The 75 source buckets 0..74 (numbering in source/SrcBucketNumbering.h):
// one source per switchable output side and per mix-effect clean feed. The
// outputs' own sources point into this table. It travels as "SrcBkt" holding
// one "Src" per bucket; every operation is the same operation on each entry
// in index order.
#pragma once

#include <cstddef>

#include "source/BucketTable.h"
#include "source/Src.h"

inline constexpr std::size_t kNumSrcBuckets = 75;

// The table's one child: a source per bucket, "Src" 0..74; an index above 74
// gives bucket 0.
#define SRC_BUCKETS_CHILDREN(C)                                                                                   \
    C(TableOrFirst, SrcFamily, m_vSrc, kNumSrcBuckets, eSrcTag, GetSrcXMLIF, GetSrcSetIF, GetSrcGetIF,            \
      GetSrcSetStatusIF, GetSrcGetStatusIF, GetSrcCmdIF, "COL")

class SrcBucketsXMLIF : public XMLIF
{
public:
    SRC_BUCKETS_CHILDREN(ENTITY_CHILD_XML_IF)
};

class SrcBucketsSetIF
{
public:
    virtual ~SrcBucketsSetIF() = default;
    SRC_BUCKETS_CHILDREN(ENTITY_CHILD_SET_IF)
};

class SrcBucketsGetIF
{
public:
    virtual ~SrcBucketsGetIF() = default;
    SRC_BUCKETS_CHILDREN(ENTITY_CHILD_GET_IF)
};

class SrcBucketsSetStatusIF
{
public:
    virtual ~SrcBucketsSetStatusIF() = default;
    SRC_BUCKETS_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class SrcBucketsGetStatusIF
{
public:
    virtual ~SrcBucketsGetStatusIF() = default;
    SRC_BUCKETS_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class SrcBucketsCmdIF
{
public:
    virtual ~SrcBucketsCmdIF() = default;
    SRC_BUCKETS_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class SrcBucketsSettings;
class SrcBucketsStatus;
class SrcBucketsHandler;
using SrcBucketsFamily = entity::Family<SrcBucketsXMLIF, SrcBucketsSetIF, SrcBucketsGetIF, SrcBucketsSetStatusIF,
                                        SrcBucketsGetStatusIF, SrcBucketsCmdIF, SrcBucketsSettings, SrcBucketsStatus,
                                        SrcBucketsHandler>;

class SrcBucketsSettings
    : public buckets::ContainerSettings<SrcBucketsSettings, SrcBucketsXMLIF, SrcBucketsSetIF, SrcBucketsGetIF>
{
public:
    static constexpr eDataLabel kLabel = eSrcBucketsTag;

    // Every bucket a set matte with the source defaults, except the
    // clean-feed buckets 36..38: router inputs 17, 61 and 41, nothing set.
    explicit SrcBucketsSettings(UINT8 num = 0);

    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime);
    }

    UINT8 m_num = 0;

    ENTITY_SETTINGS_CHILDREN(SrcBucketsSettings, SRC_BUCKETS_CHILDREN)
};

class SrcBucketsStatus
    : public buckets::ContainerStatus<SrcBucketsStatus, SrcBucketsXMLIF, SrcBucketsSetStatusIF, SrcBucketsGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eSrcBucketsTag;

    explicit SrcBucketsStatus(UINT8 num = 0) : m_num(num) {}
    // Stores the number only.
    void Init(UINT8 num) { m_num = num; }

    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime);
    }

    UINT8 m_num = 0;

    ENTITY_STATUS_CHILDREN(SrcBucketsStatus, SRC_BUCKETS_CHILDREN)
};

class SrcBucketsHandler
    : public entity::EntityHandler<SrcBucketsHandler, SrcBucketsSettings, SrcBucketsStatus, SrcBucketsCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eSrcBucketsTag;

    explicit SrcBucketsHandler(UINT8 num = 0) : m_num(num) {}

    // The entries trace under "CBS:", not the records' "COL".
    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime, "CBS:");
    }

    // SRCBUCKETS (70) goes to HandleSRCBUCKETS; any other number is answered
    // -9000.
    eSysErrors ProcessCmd(Command* pCmd, SrcBucketsCmdIF* pCmdIF, SrcBucketsSetIF* pIF, SrcBucketsGetIF* pGIF,
                          SrcBucketsXMLIF* pXMLIF, SrcBucketsSetStatusIF* pSIF, SrcBucketsGetStatusIF* pGSIF,
                          SrcBucketsXMLIF* pSXMLIF);
    // "bucket" 0..74 first hands the line to that bucket's source (its query
    // options included); otherwise the query options answer for the whole
    // table; otherwise -8999.
    eSysErrors HandleSRCBUCKETS(Command* pCmd, SrcBucketsCmdIF* pCmdIF, SrcBucketsSetIF* pIF, SrcBucketsGetIF* pGIF,
                                SrcBucketsXMLIF* pXMLIF, SrcBucketsSetStatusIF* pSIF, SrcBucketsGetStatusIF* pGSIF,
                                SrcBucketsXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(SrcBucketsHandler, SRC_BUCKETS_CHILDREN)
};
