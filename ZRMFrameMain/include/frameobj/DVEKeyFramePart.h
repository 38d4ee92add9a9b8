// What a DVE key frame's border and shadow share: where they stand (card, DVE
// channel and key frame, each reported counted from 1) and their immediate
// reports, sent when the record stores the value: the three numbers, then the
// value (floats as "%f", everything else as an integer), separated by blanks.
#pragma once

#include <type_traits>

#include "frameobj/FrameEntity.h"

namespace frameobj
{
template <class Entity, class Settings>
class KeyFramePart
{
protected:
    KeyFramePart(Settings& settings, UINT8 card, UINT8 channel, UINT8 keyFrame)
        : m_iCardInstance(card), m_uiInputIndex(channel), m_uiKeyFrameIndex(keyFrame), m_pSettings(&settings)
    {
    }

    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        const eSysErrors result = store(*m_pSettings);
        if (result < 0)
            return result;
        auto& subject = static_cast<Entity&>(*this);
        if constexpr (std::is_floating_point_v<V>)
            subject.UpdateObserversF(eEvent, "%d %d %d %f", m_iCardInstance + 1, m_uiInputIndex + 1,
                                     m_uiKeyFrameIndex + 1, static_cast<double>(value));
        else
            subject.UpdateObserversF(eEvent, "%d %d %d %d", m_iCardInstance + 1, m_uiInputIndex + 1,
                                     m_uiKeyFrameIndex + 1, static_cast<int>(value));
        return result;
    }

    INT32 m_iCardInstance;
    UINT8 m_uiInputIndex;
    UINT8 m_uiKeyFrameIndex;
    Settings* m_pSettings;
};
} // namespace frameobj
