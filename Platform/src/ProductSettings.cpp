/*
 * Keeps process-wide product flags in atomics that any thread can read; ScopedProductSettings sets
 * them for its lifetime and restores the earlier values in its destructor.
 */
#include "platform/ProductSettings.h"

#include <atomic>

namespace
{
std::atomic<bool> g_bTessaro{false};
std::atomic<int> g_iKDTHWType{eKDTHWType_Small};
} // namespace

bool IsTessaro()
{
    return g_bTessaro.load();
}

void SetTessaro(bool bTessaro)
{
    g_bTessaro = bTessaro;
}

int getKDTHWType()
{
    return g_iKDTHWType.load();
}

void SetKDTHWType(int iType)
{
    // Any value other than eKDTHWType_Large is stored as eKDTHWType_Small.
    g_iKDTHWType = iType == eKDTHWType_Large ? eKDTHWType_Large : eKDTHWType_Small;
}

ScopedProductSettings::ScopedProductSettings(bool bTessaro, int iKDTHWType)
    : m_bTessaro(IsTessaro()), m_iKDTHWType(getKDTHWType())
{
    SetTessaro(bTessaro);
    SetKDTHWType(iKDTHWType);
}

ScopedProductSettings::~ScopedProductSettings()
{
    SetTessaro(m_bTessaro);
    SetKDTHWType(m_iKDTHWType);
}
