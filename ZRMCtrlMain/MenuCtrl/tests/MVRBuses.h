// The 16 bus sources the multiviewer set-up compares with each window, in
// its order: the half bank's programme, preview, key alpha and fill, then
// for each full bank its programme, preview and its keys' alpha and fill.
#pragma once

#include <vector>

#include "root/FrameSettings.h"

namespace mvrtest
{
inline std::vector<SrcSettings*> TallyBuses(FrameSettings& s)
{
    MECardSettings& m = s.m_MECardSettings;
    std::vector<SrcSettings*> buses = {&m.m_HMESettings.m_BGSettings.m_PGMSrcSettings,
                                       &m.m_HMESettings.m_BGSettings.m_PSTSrcSettings,
                                       &m.m_HMESettings.m_DSKSettings.m_KeySettings.m_AlphaSrcSettings,
                                       &m.m_HMESettings.m_DSKSettings.m_KeySettings.m_FillSrcSettings};
    for (auto& bank : m.m_FMESettings)
    {
        buses.push_back(&bank.m_BGSettings.m_PGMSrcSettings);
        buses.push_back(&bank.m_BGSettings.m_PSTSrcSettings);
        for (auto& key : bank.m_KeySettings)
        {
            buses.push_back(&key.m_AlphaSrcSettings);
            buses.push_back(&key.m_FillSrcSettings);
        }
    }
    return buses;
}
} // namespace mvrtest
