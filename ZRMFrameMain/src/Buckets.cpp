/*
 * Pairs the color and source buckets so that each chunk start or end reaches both of them, color
 * buckets first.
 */
#include "frameobj/Buckets.h"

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
