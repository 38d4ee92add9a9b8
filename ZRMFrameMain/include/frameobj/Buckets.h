// The bucket collections: 11 colour buckets and 75 source buckets. The
// containers are no subjects; each bucket reports its own change at the
// collection's chunk end, in ascending bucket order, colours first. The
// buckets are built once and never move, so observers register on them.
#pragma once

#include <vector>

#include "frameobj/Color.h"
#include "frameobj/Src.h"
#include "source/Buckets.h"
#include "source/ColorBuckets.h"
#include "source/SrcBuckets.h"

namespace frameobj
{
// One collection's buckets, built once over the collection's settings and
// status tables and never moved. An index past the last selects bucket 0.
template <class BucketT>
class BucketRow
{
public:
    template <class SettingsTable, class StatusTable>
    BucketRow(SettingsTable& settings, StatusTable& status)
    {
        m_buckets.reserve(settings.size());
        for (std::size_t i = 0; i < settings.size() && i < status.size(); ++i)
            m_buckets.emplace_back(settings[i], status[i], static_cast<UINT8>(i));
    }

    BucketT& operator[](unsigned char index) { return m_buckets[index < m_buckets.size() ? index : 0]; }
    std::size_t size() const { return m_buckets.size(); }
    // Every bucket in ascending order.
    void StartChunk()
    {
        for (BucketT& bucket : m_buckets)
            bucket.CtrlStartChunk();
    }
    void EndChunk()
    {
        for (BucketT& bucket : m_buckets)
            bucket.CtrlEndChunk();
    }

private:
    std::vector<BucketT> m_buckets;
};
} // namespace frameobj

class ColorBuckets : public ColorBucketsSetIF, public ColorBucketsCmdIF, public ColorBucketsSetStatusIF, public Debug
{
public:
    ColorBuckets(ColorBucketsSettings& settings, ColorBucketsStatus& status)
        : m_vColor(settings.m_vColorSettings, status.m_vColorStatus)
    {
    }

    // An index past the last bucket selects bucket 0.
    ColorSetIF* GetColorSetIF(unsigned char index) override { return &Bucket(index); }
    ColorCmdIF* GetColorCmdIF(unsigned char index) override { return &Bucket(index); }
    ColorSetStatusIF* GetColorSetStatusIF(unsigned char index) override { return &Bucket(index); }
    ColorBucket& Bucket(unsigned char index) { return m_vColor[index]; }

    void StartChunk() { m_vColor.StartChunk(); }
    void EndChunk() { m_vColor.EndChunk(); }

private:
    [[maybe_unused]] UINT8 m_num = 0;
    frameobj::BucketRow<ColorBucket> m_vColor;
};

class SrcBuckets : public SrcBucketsSetIF, public SrcBucketsCmdIF, public SrcBucketsSetStatusIF, public Debug
{
public:
    SrcBuckets(SrcBucketsSettings& settings, SrcBucketsStatus& status)
        : m_vSrc(settings.m_vSrcSettings, status.m_vSrcStatus)
    {
    }

    // An index past the last bucket selects bucket 0.
    SrcSetIF* GetSrcSetIF(unsigned char index) override { return &Bucket(index); }
    SrcCmdIF* GetSrcCmdIF(unsigned char index) override { return &Bucket(index); }
    SrcSetStatusIF* GetSrcSetStatusIF(unsigned char index) override { return &Bucket(index); }
    SrcBucket& Bucket(unsigned char index) { return m_vSrc[index]; }

    void StartChunk() { m_vSrc.StartChunk(); }
    void EndChunk() { m_vSrc.EndChunk(); }

private:
    [[maybe_unused]] UINT8 m_num = 0;
    frameobj::BucketRow<SrcBucket> m_vSrc;
};

class Buckets : public BucketsSetIF, public BucketsCmdIF, public BucketsSetStatusIF, public Debug
{
public:
    Buckets(BucketsSettings& settings, BucketsStatus& status);

    ColorBucketsSetIF* GetColorBucketsSetIF() override { return &m_ColorBuckets; }
    SrcBucketsSetIF* GetSrcBucketsSetIF() override { return &m_SrcBuckets; }
    ColorBucketsCmdIF* GetColorBucketsCmdIF() override { return &m_ColorBuckets; }
    SrcBucketsCmdIF* GetSrcBucketsCmdIF() override { return &m_SrcBuckets; }
    ColorBucketsSetStatusIF* GetColorBucketsSetStatusIF() override { return &m_ColorBuckets; }
    SrcBucketsSetStatusIF* GetSrcBucketsSetStatusIF() override { return &m_SrcBuckets; }

    ColorBuckets& GetColorBuckets() { return m_ColorBuckets; }
    SrcBuckets& GetSrcBuckets() { return m_SrcBuckets; }

    // Colours, then sources.
    void StartChunk();
    void EndChunk();

private:
    [[maybe_unused]] UINT8 m_num = 0;
    ColorBuckets m_ColorBuckets;
    SrcBuckets m_SrcBuckets;
};
