// The walks of the frame root over its card positions: one tag per kind
// (root/FrameChildren.h) that reaches the kind's element of each interface
// and record, and ForEachFrameChild, which calls a function with the tag and
// each instance number of the kinds in the order given.
#pragma once

#include <initializer_list>

#include "root/FrameHandler.h"

namespace frameroot
{

#define FRAME_CHILD_TAG(K, shape, n)                                                                              \
    struct K##Tag                                                                                                 \
    {                                                                                                             \
        static constexpr UINT8 kCount = n;                                                                        \
        static K##XMLIF* XML(FrameXMLIF* p, unsigned char index)                                                  \
        {                                                                                                         \
            (void)index;                                                                                          \
            return p ? p->Get##K##XMLIF(FRAME_ARG_##shape) : nullptr;                                             \
        }                                                                                                         \
        static K##SetIF* Set(FrameSetIF* p, unsigned char index)                                                  \
        {                                                                                                         \
            (void)index;                                                                                          \
            return p ? p->Get##K##SetIF(FRAME_ARG_##shape) : nullptr;                                             \
        }                                                                                                         \
        static K##GetIF* Get(FrameGetIF* p, unsigned char index)                                                  \
        {                                                                                                         \
            (void)index;                                                                                          \
            return p ? p->Get##K##GetIF(FRAME_ARG_##shape) : nullptr;                                             \
        }                                                                                                         \
        static K##SetStatusIF* SetStatus(FrameSetStatusIF* p, unsigned char index)                                \
        {                                                                                                         \
            (void)index;                                                                                          \
            return p ? p->Get##K##SetStatusIF(FRAME_ARG_##shape) : nullptr;                                       \
        }                                                                                                         \
        static K##GetStatusIF* GetStatus(FrameGetStatusIF* p, unsigned char index)                                \
        {                                                                                                         \
            (void)index;                                                                                          \
            return p ? p->Get##K##GetStatusIF(FRAME_ARG_##shape) : nullptr;                                       \
        }                                                                                                         \
        static K##CmdIF* Cmd(FrameCmdIF* p, unsigned char index)                                                  \
        {                                                                                                         \
            (void)index;                                                                                          \
            return p ? p->Get##K##CmdIF(FRAME_ARG_##shape) : nullptr;                                             \
        }                                                                                                         \
        static K##Handler* Handler(FrameHandler& h, unsigned char index)                                          \
        {                                                                                                         \
            (void)index;                                                                                          \
            return h.Get##K##Handler(FRAME_ARG_##shape);                                                          \
        }                                                                                                         \
        static K##Settings* Settings(FrameSettings& s, unsigned char index)                                       \
        {                                                                                                         \
            (void)index;                                                                                          \
            return FRAME_ELEMENT_##shape(s.m_##K##Settings, n);                                                   \
        }                                                                                                         \
        static const K##Settings* Settings(const FrameSettings& s, unsigned char index)                           \
        {                                                                                                         \
            (void)index;                                                                                          \
            return FRAME_ELEMENT_##shape(s.m_##K##Settings, n);                                                   \
        }                                                                                                         \
    };
FRAME_CHILDREN(FRAME_CHILD_TAG)
#undef FRAME_CHILD_TAG

// fn(tag, index) for every instance of each kind, kinds in the order given.
template <class Fn>
void ForEachFrameChild(std::initializer_list<FrameChild> order, Fn&& fn)
{
    for (FrameChild kind : order)
    {
        switch (kind)
        {
#define FRAME_CHILD_CASE(K, shape, n)                                                                             \
    case FrameChild::K:                                                                                           \
        for (unsigned char i = 0; i < (n); ++i)                                                                   \
            fn(K##Tag{}, i);                                                                                      \
        break;
            FRAME_CHILDREN(FRAME_CHILD_CASE)
#undef FRAME_CHILD_CASE
        }
    }
}

} // namespace frameroot
