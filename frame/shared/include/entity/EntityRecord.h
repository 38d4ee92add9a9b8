// The shared half of every settings and status record: the operations that
// walk the family's Fields() and Children() rows (CallIF, DiffAndCallIF,
// ToXML, SetAll, UnSetAll, AnythingSet, the enable groups, DebugMode) and the
// helpers its setters and constructors use. See entity/Entity.h.
#pragma once

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>

#include "base/Debug.h"
#include "entity/EntityRows.h"
#include "entity/Sections.h"
#include "entity/XMLIF.h"

namespace entity
{

enum class Side
{
    Settings, // answers XML_QUERY_SETTINGS and XML_QUERY_ALL
    Status,   // answers XML_QUERY_STATUS and XML_QUERY_ALL
};

// Base of ESettings (Side::Settings, with EXMLIF, ESetIF, EGetIF) and of
// EStatus (Side::Status, with EXMLIF, ESetStatusIF, EGetStatusIF); the bases
// keep the order EXMLIF, set, get, Debug.
//
// D provides:
//   - its section: public members m_num (UINT8) and m_label (eDataLabel), or
//     a constant kLabel (then the instance is m_num when D has one, else 0);
//   - static Fields(): a std::tuple of Field(...) rows in setter order;
//   - optionally static Children(): a std::tuple of Child(...) rows;
//   - optionally kReplayInChunk = false: CallIF and DiffAndCallIF call no
//     StartChunk / EndChunk although the set interface has them.
template <class D, Side kSide, class XMLIFT, class SetIFT, class GetIFT>
class EntityRecord : public XMLIFT, public SetIFT, public GetIFT, public Debug
{
public:
    using XMLIFType = XMLIFT;
    using SetIFType = SetIFT;
    using GetIFType = GetIFT;

    // Applies every set field, in row order, then each child's CallIF with
    // the child interface, between StartChunk and EndChunk where the
    // interface has them.
    eSysErrors CallIF(SetIFT* pIF)
    {
        if (!pIF)
            return eERR_NO_IMPLEMENTOR;
        StartChunkOf(pIF);
        Result r;
        ForEachRow(FieldsOf(), [&](const auto& row) {
            if (Self().*row.isSet)
                r += detail::CallSetter(pIF, row.setter, row.Of(Self()));
        });
        detail::ForEachChild(ChildrenOf(), Self(), [&](const auto& row, auto& child, std::size_t i) {
            r += child.CallIF(detail::CallGetter(pIF, row.setIF, i));
        });
        EndChunkOf(pIF);
        return r;
    }

    // As CallIF, but a set field is applied only when pGIF reports another
    // value.
    eSysErrors DiffAndCallIF(SetIFT* pIF, GetIFT* pGIF)
    {
        if (!pIF || !pGIF)
            return eERR_NO_IMPLEMENTOR;
        StartChunkOf(pIF);
        Result r;
        ForEachRow(FieldsOf(), [&](const auto& row) {
            using T = typename std::decay_t<decltype(row)>::Value;
            if (Self().*row.isSet && !detail::SameValue(row.Of(Self()), detail::Reported<T>(pGIF, row.getter)))
                r += detail::CallSetter(pIF, row.setter, row.Of(Self()));
        });
        detail::ForEachChild(ChildrenOf(), Self(), [&](const auto& row, auto& child, std::size_t i) {
            r += child.DiffAndCallIF(detail::CallGetter(pIF, row.setIF, i), detail::CallGetter(pGIF, row.getIF, i));
        });
        EndChunkOf(pIF);
        return r;
    }

    // Opens the section; writes the set fields when the query type is one
    // this side answers; with bRecurse each child's ToXML; deletes the
    // section when it stayed empty.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override
    {
        OpenSection section(fds, SectionLabel(), SectionNum());
        if (!section)
            return section.Error();
        Result r;
        if (AnswersQuery(eType))
            r += WriteOwnFields(fds);
        if (bRecurse)
            r += ChildrenToXML(fds, eType, bRecurse);
        return r;
    }

    void SetAll() { MarkAll(true); }
    void UnSetAll() { MarkAll(false); }
    bool AnythingSet() const
    {
        bool any = false;
        ForEachRow(FieldsOf(), [&](const auto& row) { any = any || Self().*row.isSet; });
        detail::ForEachChild(ChildrenOf(), Self(), [&](const auto&, const auto& child, std::size_t) {
            any = any || child.AnythingSet();
        });
        return any;
    }

    // Enable groups: the fields and whole children of one Group{n}; an
    // unknown group does nothing and tests false.
    void SetEnables(int group) { MarkGroup(group, true); }
    void UnSetEnables(int group) { MarkGroup(group, false); }
    bool AnythingSet(int group) const
    {
        bool any = false;
        ForEachRow(FieldsOf(), [&](const auto& row) {
            any = any || (row.group.Is(group) && Self().*row.isSet);
        });
        detail::ForEachChild(ChildrenOf(), Self(), [&](const auto& row, const auto& child, std::size_t) {
            any = any || (row.group.Is(group) && child.AnythingSet());
        });
        return any;
    }

    // CallIF between the target's StartChunk and EndChunk, for a record whose
    // DiffAndCallIF has no bracket (kReplayInChunk = false); where the target
    // has NeedToSetIF and answers false, nothing is replayed (eERR_OK).
    eSysErrors BracketedCallIF(SetIFT* pIF)
    {
        if (!pIF)
            return eERR_NO_IMPLEMENTOR;
        if constexpr (requires { pIF->NeedToSetIF(); })
        {
            if (!pIF->NeedToSetIF())
                return eERR_OK;
        }
        pIF->StartChunk();
        const eSysErrors e = CallIF(pIF);
        pIF->EndChunk();
        return e;
    }
    // Own debug state, and each child the same level and time stamps with the
    // label extended by the child's short name (and index, in an array).
    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        Debug::DebugMode(level, label, showtime);
        detail::ChildrenDebugMode(ChildrenOf(), Self(), level, label, showtime);
    }

protected:
    EntityRecord() = default;
    EntityRecord(const EntityRecord&) = default;
    EntityRecord& operator=(const EntityRecord&) = default;
    ~EntityRecord() override = default;

    // The body of a plain setter: the level-1 trace "<setterName>(<value>)\n"
    // (a float in "%f", or in the width and decimals of D::kTraceFloat, a
    // Precision, where the record has one),
    // the flag, the value, eERR_OK.
    template <class T, class U>
    eSysErrors StoreField(T& value, bool& isSet, const U& v, const char* setterName)
    {
        TraceSetter(setterName, v);
        isSet = true;
        value = detail::Convert<T>(v);
        return eERR_OK;
    }
    // The same, the trace naming the record and the setter apart
    // ("<record>::<setter>(<value>)\n").
    template <class T, class U>
    eSysErrors StoreField(T& value, bool& isSet, const U& v, const char* recordName, const char* setterName)
    {
        if (GetDebugLevel() >= 1)
            TraceSetter((std::string(recordName) + "::" + setterName).c_str(), v);
        isSet = true;
        value = detail::Convert<T>(v);
        return eERR_OK;
    }
    // The same without a trace, for setters that print their own.
    template <class T, class U>
    eSysErrors StoreField(T& value, bool& isSet, const U& v)
    {
        isSet = true;
        value = detail::Convert<T>(v);
        return eERR_OK;
    }

    // Calls the virtual setter of every row that has a default with it, in
    // row order, so each default counts as set.
    void ApplyDefaults()
    {
        SetIFT* pSelf = &Self();
        ForEachRow(FieldsOf(), [&](const auto& row) {
            using T = typename std::decay_t<decltype(row)>::Value;
            if (row.hasDefault)
                detail::CallSetter(pSelf, row.setter, detail::Convert<detail::Held<T>>(row.def));
        });
    }

    static bool AnswersQuery(eXMLQueryType eType)
    {
        if (eType == XML_QUERY_ALL)
            return true;
        return eType == (kSide == Side::Settings ? XML_QUERY_SETTINGS : XML_QUERY_STATUS);
    }

    // The set fields, in row order, into the current section.
    eSysErrors WriteOwnFields(FrameDataStorage& fds) const { return WriteFields(fds, FieldsOf(), Self()); }

    // The section of a record that writes nothing of its own: opened, the
    // children written only for a query type this side answers and only
    // with bRecurse, deleted when it stayed empty. The children's combined
    // result.
    eSysErrors AnsweringChildrenToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
    {
        OpenSection section(fds, SectionLabel(), SectionNum());
        if (!section)
            return section.Error();
        if (!AnswersQuery(eType) || !bRecurse)
            return eERR_OK;
        return ChildrenToXML(fds, eType, bRecurse);
    }
    // Each child's ToXML, in row order.
    eSysErrors ChildrenToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
    {
        Result r;
        detail::ForEachChild(ChildrenOf(), Self(), [&](const auto&, auto& child, std::size_t) {
            r += child.ToXML(fds, eType, bRecurse);
        });
        return r;
    }

    eDataLabel SectionLabel() const { return detail::SectionLabelOf(Self()); }
    UINT32 SectionNum() const { return detail::SectionNumOf(Self()); }

private:
    D& Self() { return static_cast<D&>(*this); }
    const D& Self() const { return static_cast<const D&>(*this); }

    static auto FieldsOf() { return detail::FieldsOf<D>(); }
    static auto ChildrenOf() { return detail::ChildrenOf<D>(); }

    static constexpr bool ReplaysInChunk()
    {
        if constexpr (requires { D::kReplayInChunk; })
            return D::kReplayInChunk;
        else
            return true;
    }
    static void StartChunkOf(SetIFT* pIF)
    {
        if constexpr (ReplaysInChunk() && requires { pIF->StartChunk(); })
            pIF->StartChunk();
    }
    static void EndChunkOf(SetIFT* pIF)
    {
        if constexpr (ReplaysInChunk() && requires { pIF->EndChunk(); })
            pIF->EndChunk();
    }

    void MarkAll(bool bSet)
    {
        ForEachRow(FieldsOf(), [&](const auto& row) { Self().*row.isSet = bSet; });
        detail::ForEachChild(ChildrenOf(), Self(),
                             [&](const auto&, auto& child, std::size_t) { MarkChild(child, bSet); });
    }
    void MarkGroup(int group, bool bSet)
    {
        ForEachRow(FieldsOf(), [&](const auto& row) {
            if (row.group.Is(group))
                Self().*row.isSet = bSet;
        });
        detail::ForEachChild(ChildrenOf(), Self(), [&](const auto& row, auto& child, std::size_t) {
            if (row.group.Is(group))
                MarkChild(child, bSet);
        });
    }
    template <class C>
    static void MarkChild(C& child, bool bSet)
    {
        if (!bSet)
            child.UnSetAll();
        else if constexpr (requires { child.SetAll(); })
            child.SetAll();
    }

    template <class U>
    void TraceSetter(const char* name, const U& v) const
    {
        if constexpr (std::is_floating_point_v<U> && requires { D::kTraceFloat; })
            DebugPrint("%s(%*.*f)\n", name, D::kTraceFloat.full, D::kTraceFloat.remainder, static_cast<double>(v));
        else if constexpr (std::is_floating_point_v<U>)
            DebugPrint("%s(%f)\n", name, static_cast<double>(v));
        else if constexpr (detail::kIsString<U>)
            DebugPrint("%s(%s)\n", name, v.c_str());
        else if constexpr (std::is_convertible_v<U, const char*>)
            DebugPrint("%s(%s)\n", name, v ? static_cast<const char*>(v) : "");
        else
            DebugPrint("%s(%d)\n", name, static_cast<int>(v));
    }
};

template <class D, class XMLIFT, class SetIFT, class GetIFT>
using EntitySettings = EntityRecord<D, Side::Settings, XMLIFT, SetIFT, GetIFT>;

template <class D, class XMLIFT, class SetStatusIFT, class GetStatusIFT>
using EntityStatus = EntityRecord<D, Side::Status, XMLIFT, SetStatusIFT, GetStatusIFT>;

} // namespace entity
