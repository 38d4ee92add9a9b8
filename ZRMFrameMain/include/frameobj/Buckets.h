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

class ColorBuckets : public ColorBucketsSetIF, public ColorBucketsCmdIF, public ColorBucketsSetStatusIF, public Debug
{
public:
    ColorBuckets(ColorBucketsSettings& settings, ColorBucketsStatus& status);

    // An index past the last bucket selects bucket 0.
    ColorSetIF* GetColorSetIF(unsigned char index) override { return &Bucket(index); }
    ColorCmdIF* GetColorCmdIF(unsigned char index) override { return &Bucket(index); }
    ColorSetStatusIF* GetColorSetStatusIF(unsigned char index) override { return &Bucket(index); }
    ColorBucket& Bucket(unsigned char index) { return m_vColor[index < m_vColor.size() ? index : 0]; }

    void StartChunk();
    void EndChunk();

private:
    UINT8 m_num = 0;
    std::vector<ColorBucket> m_vColor;
};

class SrcBuckets : public SrcBucketsSetIF, public SrcBucketsCmdIF, public SrcBucketsSetStatusIF, public Debug
{
public:
    SrcBuckets(SrcBucketsSettings& settings, SrcBucketsStatus& status);

    // An index past the last bucket selects bucket 0.
    SrcSetIF* GetSrcSetIF(unsigned char index) override { return &Bucket(index); }
    SrcCmdIF* GetSrcCmdIF(unsigned char index) override { return &Bucket(index); }
    SrcSetStatusIF* GetSrcSetStatusIF(unsigned char index) override { return &Bucket(index); }
    SrcBucket& Bucket(unsigned char index) { return m_vSrc[index < m_vSrc.size() ? index : 0]; }

    void StartChunk();
    void EndChunk();

private:
    UINT8 m_num = 0;
    std::vector<SrcBucket> m_vSrc;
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
    UINT8 m_num = 0;
    ColorBuckets m_ColorBuckets;
    SrcBuckets m_SrcBuckets;
};
