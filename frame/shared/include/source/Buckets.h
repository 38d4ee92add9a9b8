// The frame's two shared tables: the colour buckets and the source buckets,
// carried as "Bkts" (number 0) holding "ClrBkts" and then "SrcBkt". Every
// operation visits the colour table first; where both give a code, the
// source table's failure wins over the colour table's.
#pragma once

#include "source/ColorBuckets.h"
#include "source/SrcBuckets.h"

class BucketsXMLIF : public XMLIF
{
public:
    virtual ColorBucketsXMLIF* GetColorBucketsXMLIF() = 0;
    virtual SrcBucketsXMLIF* GetSrcBucketsXMLIF() = 0;
};

class BucketsSetIF
{
public:
    virtual ~BucketsSetIF() = default;
    virtual ColorBucketsSetIF* GetColorBucketsSetIF() = 0;
    virtual SrcBucketsSetIF* GetSrcBucketsSetIF() = 0;
};

class BucketsGetIF
{
public:
    virtual ~BucketsGetIF() = default;
    virtual ColorBucketsGetIF* GetColorBucketsGetIF() = 0;
    virtual SrcBucketsGetIF* GetSrcBucketsGetIF() = 0;
};

class BucketsSetStatusIF
{
public:
    virtual ~BucketsSetStatusIF() = default;
    virtual ColorBucketsSetStatusIF* GetColorBucketsSetStatusIF() = 0;
    virtual SrcBucketsSetStatusIF* GetSrcBucketsSetStatusIF() = 0;
};

class BucketsGetStatusIF
{
public:
    virtual ~BucketsGetStatusIF() = default;
    virtual ColorBucketsGetStatusIF* GetColorBucketsGetStatusIF() = 0;
    virtual SrcBucketsGetStatusIF* GetSrcBucketsGetStatusIF() = 0;
};

class BucketsCmdIF
{
public:
    virtual ~BucketsCmdIF() = default;
    virtual ColorBucketsCmdIF* GetColorBucketsCmdIF() = 0;
    virtual SrcBucketsCmdIF* GetSrcBucketsCmdIF() = 0;
};

class BucketsSettings
    : public buckets::ContainerSettings<BucketsSettings, BucketsXMLIF, BucketsSetIF, BucketsGetIF>
{
public:
    static constexpr eDataLabel kLabel = eBucketsTag;

    ColorBucketsXMLIF* GetColorBucketsXMLIF() override { return &m_ColorBucketsSettings; }
    SrcBucketsXMLIF* GetSrcBucketsXMLIF() override { return &m_SrcBucketsSettings; }
    ColorBucketsSetIF* GetColorBucketsSetIF() override { return &m_ColorBucketsSettings; }
    SrcBucketsSetIF* GetSrcBucketsSetIF() override { return &m_SrcBucketsSettings; }
    ColorBucketsGetIF* GetColorBucketsGetIF() override { return &m_ColorBucketsSettings; }
    SrcBucketsGetIF* GetSrcBucketsGetIF() override { return &m_SrcBucketsSettings; }

    static auto Children()
    {
        using S = BucketsSettings;
        using namespace entity;
        return std::tuple{
            Child(&S::m_ColorBucketsSettings, &BucketsSetIF::GetColorBucketsSetIF,
                  &BucketsGetIF::GetColorBucketsGetIF, "COL"),
            Child(&S::m_SrcBucketsSettings, &BucketsSetIF::GetSrcBucketsSetIF, &BucketsGetIF::GetSrcBucketsGetIF,
                  "SRC"),
        };
    }

    UINT8 m_num = 0;
    ColorBucketsSettings m_ColorBucketsSettings;
    SrcBucketsSettings m_SrcBucketsSettings;
};

class BucketsStatus
    : public buckets::ContainerStatus<BucketsStatus, BucketsXMLIF, BucketsSetStatusIF, BucketsGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eBucketsTag;

    ColorBucketsXMLIF* GetColorBucketsXMLIF() override { return &m_ColorBucketsStatus; }
    SrcBucketsXMLIF* GetSrcBucketsXMLIF() override { return &m_SrcBucketsStatus; }
    ColorBucketsSetStatusIF* GetColorBucketsSetStatusIF() override { return &m_ColorBucketsStatus; }
    SrcBucketsSetStatusIF* GetSrcBucketsSetStatusIF() override { return &m_SrcBucketsStatus; }
    ColorBucketsGetStatusIF* GetColorBucketsGetStatusIF() override { return &m_ColorBucketsStatus; }
    SrcBucketsGetStatusIF* GetSrcBucketsGetStatusIF() override { return &m_SrcBucketsStatus; }

    static auto Children()
    {
        using S = BucketsStatus;
        using namespace entity;
        return std::tuple{
            Child(&S::m_ColorBucketsStatus, &BucketsSetStatusIF::GetColorBucketsSetStatusIF,
                  &BucketsGetStatusIF::GetColorBucketsGetStatusIF, "COL"),
            Child(&S::m_SrcBucketsStatus, &BucketsSetStatusIF::GetSrcBucketsSetStatusIF,
                  &BucketsGetStatusIF::GetSrcBucketsGetStatusIF, "SRC"),
        };
    }

    UINT8 m_num = 0;
    ColorBucketsStatus m_ColorBucketsStatus;
    SrcBucketsStatus m_SrcBucketsStatus;
};

class BucketsHandler : public entity::EntityHandler<BucketsHandler, BucketsSettings, BucketsStatus, BucketsCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eBucketsTag;

    static auto ColorRow()
    {
        using H = BucketsHandler;
        return entity::HandlerChild(&H::m_ColorBucketsHandler, &BucketsXMLIF::GetColorBucketsXMLIF,
                                    &BucketsSetIF::GetColorBucketsSetIF, &BucketsGetIF::GetColorBucketsGetIF,
                                    &BucketsSetStatusIF::GetColorBucketsSetStatusIF,
                                    &BucketsGetStatusIF::GetColorBucketsGetStatusIF,
                                    &BucketsCmdIF::GetColorBucketsCmdIF, "COL");
    }
    static auto SrcRow()
    {
        using H = BucketsHandler;
        return entity::HandlerChild(&H::m_SrcBucketsHandler, &BucketsXMLIF::GetSrcBucketsXMLIF,
                                    &BucketsSetIF::GetSrcBucketsSetIF, &BucketsGetIF::GetSrcBucketsGetIF,
                                    &BucketsSetStatusIF::GetSrcBucketsSetStatusIF,
                                    &BucketsGetStatusIF::GetSrcBucketsGetStatusIF, &BucketsCmdIF::GetSrcBucketsCmdIF,
                                    "SRC");
    }
    static auto Children() { return std::tuple{ColorRow(), SrcRow()}; }

    // CBUCKETS (69) to the colour table, SRCBUCKETS (70) to the source table;
    // any other number (BUCKETS, 68, included: no such command exists) is
    // answered -9000.
    eSysErrors ProcessCmd(Command* pCmd, BucketsCmdIF* pCmdIF, BucketsSetIF* pIF, BucketsGetIF* pGIF,
                          BucketsXMLIF* pXMLIF, BucketsSetStatusIF* pSIF, BucketsGetStatusIF* pGSIF,
                          BucketsXMLIF* pSXMLIF);

    UINT8 m_num = 0;
    ColorBucketsHandler m_ColorBucketsHandler;
    SrcBucketsHandler m_SrcBucketsHandler;
};
