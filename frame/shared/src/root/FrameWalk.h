// The walks of the frame root over its card positions: one tag per kind
// (root/FrameChildren.h) that reaches the kind's element of each interface
// and record, and ForEachFrameChild, which calls a function with the tag and
// each instance number of the kinds in the order given.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>

#include "root/FrameHandler.h"

namespace frameroot
{

// Defines KTag for one kind K: kKind and kCount record the kind and its instance count n, and each
// static accessor reaches the kind's element of one interface or record for a given instance.
// FRAME_ARG_##shape builds the argument for the root's Get...IF or Get...Handler call, and
// FRAME_ELEMENT_##shape picks the element of m_KSettings; both expand with index in scope, and the
// void cast keeps shapes that ignore it free of unused-parameter warnings. The interface accessors
// return null for a null root, while Handler and Settings take references and do no check.
#define FRAME_CHILD_TAG(K, shape, n)                                                                              \
    struct K##Tag                                                                                                 \
    {                                                                                                             \
        static constexpr FrameChild kKind = FrameChild::K;                                                        \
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
// Expands the tag macro once per kind that FRAME_CHILDREN lists, giving a distinct tag type per
// kind; the macro is undefined right after so its name stays free.
FRAME_CHILDREN(FRAME_CHILD_TAG)
#undef FRAME_CHILD_TAG

// fn(tag, index) for every instance of each kind, kinds in the order given.
template <class Fn>
void ForEachFrameChild(std::initializer_list<FrameChild> order, Fn&& fn)
{
    // Kinds are visited in the order of the list: a kind listed twice is walked twice, and a kind
    // left out is not walked at all.
    for (FrameChild kind : order)
    {
        // The switch has no default, so a FrameChild value without a case does nothing.
        switch (kind)
        {
// For kind K, calls fn with a fresh KTag and each index 0 to n - 1; the tag types differ per kind,
// so fn must accept any tag, as a generic lambda does.
#define FRAME_CHILD_CASE(K, shape, n)                                                                             \
    case FrameChild::K:                                                                                           \
        for (unsigned char i = 0; i < (n); ++i)                                                                   \
            fn(K##Tag{}, i);                                                                                      \
        break;
            // The cases come from the same list that defined the tags, so every tag kind has
            // exactly one case.
            FRAME_CHILDREN(FRAME_CHILD_CASE)
#undef FRAME_CHILD_CASE
        }
    }
}

// Numbers each record of an array with its index (Init).
template <class Array>
void NumberEach(Array& records)
{
    // Record k receives k as a UINT8, so an array of three records is numbered 0, 1, 2.
    for (size_t k = 0; k < records.size(); ++k)
        records[k].Init(static_cast<UINT8>(k));
}

// Element `index` of an array of handlers (held by value or by pointer), or
// null past its end.
template <class Array>
auto* ElementOf(Array& elements, unsigned char index)
{
    // Elements with a get() member, such as smart pointers, yield the raw pointer they hold, and
    // plain elements yield their own address. An index at or past size(), for example 4 for four
    // elements, yields null.
    if constexpr (requires { elements[0].get(); })
        return index < elements.size() ? elements[index].get() : nullptr;
    else
        return index < elements.size() ? &elements[index] : nullptr;
}

// Stores a value and marks it set.
template <class T, class V>
eSysErrors Store(T& field, bool& isSet, V&& value)
{
    // The value is forwarded, so an rvalue such as a moved string is moved into the field. Store
    // checks nothing and always returns eERR_OK, leaving range checks to the caller.
    field = std::forward<V>(value);
    // The flag is only ever raised here; readers such as FrameStatus::ToXML write a field only
    // when its flag is set.
    isSet = true;
    return eERR_OK;
}

// The root section "Frame" 0 of a document being written: created or
// reused, and left at the end unless the cursor already stood on it.
class RootSection
{
public:
    // Creating and selecting happen in the member initializer, so the outcome is known before the
    // body runs and is kept in m_e.
    explicit RootSection(FrameDataStorage& fds) : m_fds(fds), m_e(fds.CreateAndSelectSection(eFrameSettings, 0, true))
    {
    }
    ~RootSection()
    {
        // Unselects only on eERR_OK, when this guard selected the section itself. On
        // eERR_DUPLICATE_NESTED_ENTRY the cursor already stood there and is left for its owner,
        // and on any other error nothing was selected.
        if (m_e == eERR_OK)
            m_fds.UnSelectSection(eFrameSettings, 0);
    }
    // Copying is deleted because two guards would each unselect the same section.
    RootSection(const RootSection&) = delete;
    RootSection& operator=(const RootSection&) = delete;

    // The cursor stands on the section.
    explicit operator bool() const { return m_e == eERR_OK || m_e == eERR_DUPLICATE_NESTED_ENTRY; }
    // This is the code from CreateAndSelectSection, and ToXML returns it when the guard tests
    // false.
    eSysErrors Error() const { return m_e; }

private:
    // A reference, so the document must outlive the guard.
    FrameDataStorage& m_fds;
    eSysErrors m_e;
};

} // namespace frameroot
