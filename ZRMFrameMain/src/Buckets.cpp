#include "frameobj/Buckets.h"

ColorBuckets::ColorBuckets(ColorBucketsSettings& settings, ColorBucketsStatus& status)
{
    m_vColor.reserve(kNumColorBuckets);
    for (std::size_t i = 0; i < kNumColorBuckets; ++i)
        m_vColor.emplace_back(settings.m_vColorSettings[i], status.m_vColorStatus[i], static_cast<UINT8>(i));
}

void ColorBuckets::StartChunk()
{
    for (ColorBucket& bucket : m_vColor)
        bucket.CtrlStartChunk();
}

void ColorBuckets::EndChunk()
{
    for (ColorBucket& bucket : m_vColor)
        bucket.CtrlEndChunk();
}

SrcBuckets::SrcBuckets(SrcBucketsSettings& settings, SrcBucketsStatus& status)
{
    m_vSrc.reserve(kNumSrcBuckets);
    for (std::size_t i = 0; i < kNumSrcBuckets; ++i)
        m_vSrc.emplace_back(settings.m_vSrcSettings[i], status.m_vSrcStatus[i], static_cast<UINT8>(i));
}

void SrcBuckets::StartChunk()
{
    for (SrcBucket& bucket : m_vSrc)
        bucket.CtrlStartChunk();
}

void SrcBuckets::EndChunk()
{
    for (SrcBucket& bucket : m_vSrc)
        bucket.CtrlEndChunk();
}

Buckets::Buckets(BucketsSettings& settings, BucketsStatus& status)
    : m_ColorBuckets(settings.m_ColorBucketsSettings, status.m_ColorBucketsStatus),
      m_SrcBuckets(settings.m_SrcBucketsSettings, status.m_SrcBucketsStatus)
{
}

void Buckets::StartChunk()
{
    m_ColorBuckets.StartChunk();
    m_SrcBuckets.StartChunk();
}

void Buckets::EndChunk()
{
    m_ColorBuckets.EndChunk();
    m_SrcBuckets.EndChunk();
}
