// The 75 source buckets 0..74 (numbering in source/SrcBucketNumbering.h):
// one source per switchable output side and per mix-effect clean feed. The
// outputs' own sources point into this table. It travels as "SrcBkt" holding
// one "Src" per bucket; every operation is the same operation on each entry
// in index order.
#pragma once

#include <cstddef>

#include "source/BucketTable.h"
#include "source/Src.h"

class SrcBucketsXMLIF : public XMLIF
{
public:
    virtual SrcXMLIF* GetSrcXMLIF(UINT8 uiBucket) = 0;
};

class SrcBucketsSetIF
{
public:
    virtual ~SrcBucketsSetIF() = default;
    virtual SrcSetIF* GetSrcSetIF(UINT8 uiBucket) = 0;
};

class SrcBucketsGetIF
{
public:
    virtual ~SrcBucketsGetIF() = default;
    virtual SrcGetIF* GetSrcGetIF(UINT8 uiBucket) = 0;
};

class SrcBucketsSetStatusIF
{
public:
    virtual ~SrcBucketsSetStatusIF() = default;
    virtual SrcSetStatusIF* GetSrcSetStatusIF(UINT8 uiBucket) = 0;
};

class SrcBucketsGetStatusIF
{
public:
    virtual ~SrcBucketsGetStatusIF() = default;
    virtual SrcGetStatusIF* GetSrcGetStatusIF(UINT8 uiBucket) = 0;
};

class SrcBucketsCmdIF
{
public:
    virtual ~SrcBucketsCmdIF() = default;
    virtual SrcCmdIF* GetSrcCmdIF(UINT8 uiBucket) = 0;
};

inline constexpr std::size_t kNumSrcBuckets = 75;

// The child getters give bucket 0 for an index above 74.
class SrcBucketsSettings
    : public buckets::ContainerSettings<SrcBucketsSettings, SrcBucketsXMLIF, SrcBucketsSetIF, SrcBucketsGetIF>
{
public:
    static constexpr eDataLabel kLabel = eSrcBucketsTag;

    // Every bucket a set matte with the source defaults, except the
    // clean-feed buckets 36..38: router inputs 17, 61 and 41, nothing set.
    SrcBucketsSettings();

    SrcXMLIF* GetSrcXMLIF(UINT8 uiBucket) override { return &Entry(uiBucket); }
    SrcSetIF* GetSrcSetIF(UINT8 uiBucket) override { return &Entry(uiBucket); }
    SrcGetIF* GetSrcGetIF(UINT8 uiBucket) override { return &Entry(uiBucket); }

    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime);
    }

    static auto Children()
    {
        using S = SrcBucketsSettings;
        return std::tuple{
            entity::Child(&S::m_vSrcSettings, &SrcBucketsSetIF::GetSrcSetIF, &SrcBucketsGetIF::GetSrcGetIF, "COL")};
    }

    UINT8 m_num = 0;
    SrcSettings m_vSrcSettings[kNumSrcBuckets];

private:
    SrcSettings& Entry(UINT8 uiBucket) { return m_vSrcSettings[buckets::EntryIndex(uiBucket, kNumSrcBuckets)]; }
};

class SrcBucketsStatus
    : public buckets::ContainerStatus<SrcBucketsStatus, SrcBucketsXMLIF, SrcBucketsSetStatusIF, SrcBucketsGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eSrcBucketsTag;

    SrcBucketsStatus();
    // Stores the number only.
    void Init(UINT8 num) { m_num = num; }

    SrcXMLIF* GetSrcXMLIF(UINT8 uiBucket) override { return &Entry(uiBucket); }
    SrcSetStatusIF* GetSrcSetStatusIF(UINT8 uiBucket) override { return &Entry(uiBucket); }
    SrcGetStatusIF* GetSrcGetStatusIF(UINT8 uiBucket) override { return &Entry(uiBucket); }

    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime);
    }

    static auto Children()
    {
        using S = SrcBucketsStatus;
        return std::tuple{entity::Child(&S::m_vSrcStatus, &SrcBucketsSetStatusIF::GetSrcSetStatusIF,
                                        &SrcBucketsGetStatusIF::GetSrcGetStatusIF, "COL")};
    }

    UINT8 m_num = 0;
    SrcStatus m_vSrcStatus[kNumSrcBuckets];

private:
    SrcStatus& Entry(UINT8 uiBucket) { return m_vSrcStatus[buckets::EntryIndex(uiBucket, kNumSrcBuckets)]; }
};

class SrcBucketsHandler
    : public entity::EntityHandler<SrcBucketsHandler, SrcBucketsSettings, SrcBucketsStatus, SrcBucketsCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eSrcBucketsTag;

    SrcBucketsHandler();

    static auto EntryRow()
    {
        using H = SrcBucketsHandler;
        return entity::HandlerChild(&H::m_vSrcHandler, &SrcBucketsXMLIF::GetSrcXMLIF, &SrcBucketsSetIF::GetSrcSetIF,
                                    &SrcBucketsGetIF::GetSrcGetIF, &SrcBucketsSetStatusIF::GetSrcSetStatusIF,
                                    &SrcBucketsGetStatusIF::GetSrcGetStatusIF, &SrcBucketsCmdIF::GetSrcCmdIF, "CBS:");
    }
    static auto Children() { return std::tuple{EntryRow()}; }

    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        buckets::TableDebugMode(*this, level, label, showtime);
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
    SrcHandler m_vSrcHandler[kNumSrcBuckets];
};
