// The lists in which a family names each value and each child once.
//
// A family writes one list of its values per record (settings, status) and one
// list of its children, as macros that call their argument once per row:
//
//   #define RECT_SETTINGS_FIELDS(X)   (each row ends in a backslash)
//       X(Plain, eHPos, INT32, m_HPos, SetHPos, GetHPos, 0, Unchecked)
//       X(Plain, eVPos, INT32, m_VPos, SetVPos, GetVPos, 0, Unchecked)
//
//   value row:  X(kind, element, type, member, setter, getter, default, XML read, options...)
//     kind      Plain      setter and getter come from the row (the setter traces
//                          "<Record>::<setter>(<value>)" at level 1, sets the flag
//                          and stores the value);
//               Quiet      as Plain, but the setter prints no trace;
//               OwnSetter  the setter is declared here and written by the family
//                          (its own range, trace or quirk), ending in StoreField;
//               Own        setter and getter are both the family's;
//               Apart      setter and getter have shapes of their own (a getter
//                          that fills the caller's buffer, say): the family
//                          declares and writes both, in the interfaces too;
//                          the list gives the row and the flag only;
//     type      the member's type; a std::string member is set from and read as
//               a const char*; a text in a char array (char[N]) is Apart;
//     member    the value's member; its is-set flag is the member's name with
//               "IsSet" added; or (record, member, flag) for a value kept in
//               a nested record of the family (record.member), with its is-set
//               flag named: the list declares the flag, the family the record;
//     the rest  as the columns of entity::Field (EntityRows.h).
//
//   #define PIP_CHILDREN(C)
//       C(One, RectFamily, m_IWINRect, 0, eIWINRectTag, GetIWINRectXMLIF, GetIWINRectSetIF,
//         GetIWINRectGetIF, GetIWINRectSetStatusIF, GetIWINRectGetStatusIF, GetIWINRectCmdIF, "IWIN")
//
//   child row:  C(kind, family, member, n, element, XML getter, set getter, get getter,
//                 set-status getter, get-status getter, command getter, debug suffix, options...)
//     kind      One    a single child, instance n;
//               Table  n children numbered 0..n-1, the getters taking the index
//                      (an index past the end gives nullptr);
//               TableOrFirst  as Table, but an index past the end gives child 0;
//               Held   as One in the records, but the handler holds its child
//                      handler by std::unique_ptr, made by the family when it
//                      can be (until then the walks pass it by);
//     family    the child family's types, an entity::Family<...> (XMLIF, SetIF,
//               GetIF, SetStatusIF, GetStatusIF, CmdIF, Settings, Status, Handler);
//     member    the child's name in the records and the handler: the settings
//               record holds member + "Settings", the status record member +
//               "Status", the handler member + "Handler";
//     options   Group{n} (the child's enable group, in both records).
//
// The lists are expanded where each piece is needed, so that the names stay
// searchable as written:
//   in the interfaces       LIST(ENTITY_SET_IF), LIST(ENTITY_GET_IF) (or ENTITY_GET_IF_CONST),
//                           CHILDREN(ENTITY_CHILD_XML_IF), CHILDREN(ENTITY_CHILD_SET_IF),
//                           CHILDREN(ENTITY_CHILD_GET_IF), CHILDREN(ENTITY_CHILD_SET_STATUS_IF),
//                           CHILDREN(ENTITY_CHILD_GET_STATUS_IF), CHILDREN(ENTITY_CHILD_CMD_IF);
//                           where an interface places operations of its own between
//                           values, the list is split and each part expanded where
//                           its operations belong (the record expands them all);
//   in a record             ENTITY_FIELDS(Record, LIST) (or ENTITY_FIELDS_CONST_GETTERS):
//                           setters, getters, static Fields() and the members;
//                           ENTITY_SETTINGS_CHILDREN(CHILDREN) / ENTITY_STATUS_CHILDREN(CHILDREN):
//                           the child members, their getters and static Children();
//   in the handler          ENTITY_HANDLER_CHILDREN(CHILDREN): the child handlers and
//                           static Children();
//   in a test               ENTITY_RECORDING_SETTINGS(LIST) inside an entity::Recording<Settings>
//                           (or ENTITY_RECORDING_STATUS): every setter logged as
//                           "Setter(value)" and applied to a copy whose values the getters answer.
// A list with Apart rows makes no recording fake.
// Each expansion leaves the class in public access.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "entity/EntityRows.h"

namespace entity
{

// How a member of type T is set and read through the interfaces.
template <class T>
struct Access
{
    using Arg = T;
    using Ret = T;
    static Ret Out(const T& v) { return v; }
};
// A text is set from a C string and read as a copy: a caller may keep it past
// the model lock, and never holds a pointer into the record.
template <>
struct Access<std::string>
{
    using Arg = const char*;
    using Ret = std::string;
    static std::string Out(const std::string& v) { return v; }
};
template <class T>
using ArgOf = typename Access<T>::Arg;
template <class T>
using RetOf = typename Access<T>::Ret;
template <class T>
RetOf<T> Out(const T& v)
{
    return Access<T>::Out(v);
}

// The types of a family, as an owner's child list names them:
//   using RectFamily = entity::Family<RectXMLIF, RectSetIF, RectGetIF, RectSetStatusIF, RectGetStatusIF,
//                                     RectCmdIF, RectSettings, RectStatus, RectHandler>;
// (the records and the handler may still be only declared).
template <class XMLIFT, class SetIFT, class GetIFT, class SetStatusIFT, class GetStatusIFT, class CmdIFT,
          class SettingsT, class StatusT, class HandlerT>
struct Family
{
    using XMLIF = XMLIFT;
    using SetIF = SetIFT;
    using GetIF = GetIFT;
    using SetStatusIF = SetStatusIFT;
    using GetStatusIF = GetStatusIFT;
    using CmdIF = CmdIFT;
    using Settings = SettingsT;
    using Status = StatusT;
    using Handler = HandlerT;
};

// A child numbered num under label; a family with a fixed label (kLabel)
// takes the number alone; a family whose section is always instance 0 takes
// the label alone, or nothing when its label is fixed too.
template <class T>
T MakeChild(std::size_t num, eDataLabel label)
{
    if constexpr (std::is_constructible_v<T, UINT8, eDataLabel>)
        return T(static_cast<UINT8>(num), label);
    else if constexpr (std::is_constructible_v<T, UINT8>)
        return T(static_cast<UINT8>(num));
    else if constexpr (std::is_constructible_v<T, eDataLabel>)
        return T(label);
    else
        return T();
}

// A table of n children, element i built as MakeChild<T>(i, label).
template <class T, std::size_t N, std::size_t... I>
std::array<T, N> NumberedTable(eDataLabel label, std::index_sequence<I...>)
{
    return {MakeChild<T>(I, label)...};
}
template <class T, std::size_t N>
std::array<T, N> Numbered(eDataLabel label)
{
    return NumberedTable<T, N>(label, std::make_index_sequence<N>{});
}

// Element i of a table of children, or nullptr past its end.
template <class IF, class T, std::size_t N>
IF* TableEntry(std::array<T, N>& table, unsigned char i)
{
    return i < N ? &table[i] : nullptr;
}
// Element i of a table of children, or element 0 past its end.
template <class IF, class T, std::size_t N>
IF* TableEntryOrFirst(std::array<T, N>& table, unsigned char i)
{
    static_assert(N > 0, "a table of children has at least one");
    return &table[i < N ? i : 0];
}

} // namespace entity

// ---------------------------------------------------------------------------
// Values: the member column, a plain member m or (record, member, flag)

#define ENTITY_DETAIL_CAT(a, b) ENTITY_DETAIL_CAT_I(a, b)
#define ENTITY_DETAIL_CAT_I(a, b) a##b
#define ENTITY_DETAIL_SECOND(a, b, ...) b
#define ENTITY_DETAIL_PAREN_PROBE(...) ~, 1
#define ENTITY_DETAIL_NESTED_I(...) ENTITY_DETAIL_SECOND(__VA_ARGS__)
// 1 when m is (record, member, flag), else 0.
#define ENTITY_DETAIL_NESTED(m) ENTITY_DETAIL_NESTED_I(ENTITY_DETAIL_PAREN_PROBE m, 0, ~)
#define ENTITY_DETAIL_BY_MEMBER(what, m) ENTITY_DETAIL_CAT(what, ENTITY_DETAIL_NESTED(m))

#define ENTITY_DETAIL_NESTED_VALUE(rec, m, flag) rec.m
#define ENTITY_DETAIL_NESTED_FLAG(rec, m, flag) flag
#define ENTITY_DETAIL_NESTED_PATH(rec, m, flag) In(&S::rec, &decltype(S::rec)::m)

// The value, its is-set flag, its path in a row (inside Fields(), where S is
// the record) and the members the list declares.
#define ENTITY_DETAIL_VALUE(m) ENTITY_DETAIL_BY_MEMBER(ENTITY_DETAIL_VALUE_, m)(m)
#define ENTITY_DETAIL_VALUE_0(m) m
#define ENTITY_DETAIL_VALUE_1(m) ENTITY_DETAIL_NESTED_VALUE m
#define ENTITY_DETAIL_FLAG(m) ENTITY_DETAIL_BY_MEMBER(ENTITY_DETAIL_FLAG_, m)(m)
#define ENTITY_DETAIL_FLAG_0(m) m##IsSet
#define ENTITY_DETAIL_FLAG_1(m) ENTITY_DETAIL_NESTED_FLAG m
#define ENTITY_DETAIL_PATH(m) ENTITY_DETAIL_BY_MEMBER(ENTITY_DETAIL_PATH_, m)(m)
#define ENTITY_DETAIL_PATH_0(m) &S::m
#define ENTITY_DETAIL_PATH_1(m) ENTITY_DETAIL_NESTED_PATH m
#define ENTITY_DETAIL_MEMBERS_0(T, m)                                                                             \
    T m{};                                                                                                         \
    bool m##IsSet = false;
#define ENTITY_DETAIL_MEMBERS_1(T, m) bool ENTITY_DETAIL_NESTED_FLAG m = false;

// ---------------------------------------------------------------------------
// Values: the interfaces

#define ENTITY_SET_IF(kind, label, T, m, Set, Get, ...) virtual eSysErrors Set(::entity::ArgOf<T> value) = 0;
#define ENTITY_GET_IF(kind, label, T, m, Set, Get, ...) virtual ::entity::RetOf<T> Get() = 0;
#define ENTITY_GET_IF_CONST(kind, label, T, m, Set, Get, ...) virtual ::entity::RetOf<T> Get() const = 0;

// ---------------------------------------------------------------------------
// Values: the records

#define ENTITY_DETAIL_SETTER(kind, label, T, m, Set, Get, ...) ENTITY_DETAIL_SETTER_##kind(T, m, Set)
#define ENTITY_DETAIL_SETTER_Plain(T, m, Set)                                                                     \
    eSysErrors Set(::entity::ArgOf<T> value) override                                                             \
    {                                                                                                              \
        return StoreField(ENTITY_DETAIL_VALUE(m), ENTITY_DETAIL_FLAG(m), value, kTraceName, #Set);                \
    }
#define ENTITY_DETAIL_SETTER_Quiet(T, m, Set)                                                                     \
    eSysErrors Set(::entity::ArgOf<T> value) override                                                             \
    {                                                                                                              \
        return StoreField(ENTITY_DETAIL_VALUE(m), ENTITY_DETAIL_FLAG(m), value);                                  \
    }
#define ENTITY_DETAIL_SETTER_OwnSetter(T, m, Set) eSysErrors Set(::entity::ArgOf<T> value) override;
#define ENTITY_DETAIL_SETTER_Own(T, m, Set) eSysErrors Set(::entity::ArgOf<T> value) override;
#define ENTITY_DETAIL_SETTER_Apart(T, m, Set)

#define ENTITY_DETAIL_GETTER(kind, label, T, m, Set, Get, ...) ENTITY_DETAIL_GETTER_##kind(T, m, Get, )
#define ENTITY_DETAIL_CGETTER(kind, label, T, m, Set, Get, ...) ENTITY_DETAIL_GETTER_##kind(T, m, Get, const)
#define ENTITY_DETAIL_GETTER_Plain(T, m, Get, Q)                                                                  \
    ::entity::RetOf<T> Get() Q override { return ::entity::Out(ENTITY_DETAIL_VALUE(m)); }
#define ENTITY_DETAIL_GETTER_Quiet(T, m, Get, Q) ENTITY_DETAIL_GETTER_Plain(T, m, Get, Q)
#define ENTITY_DETAIL_GETTER_OwnSetter(T, m, Get, Q) ENTITY_DETAIL_GETTER_Plain(T, m, Get, Q)
#define ENTITY_DETAIL_GETTER_Own(T, m, Get, Q) ::entity::RetOf<T> Get() Q override;
#define ENTITY_DETAIL_GETTER_Apart(T, m, Get, Q)

#define ENTITY_DETAIL_ROW(kind, label, T, m, Set, Get, def, read, ...)                                            \
    Field(label, ENTITY_DETAIL_PATH(m), &S::ENTITY_DETAIL_FLAG(m), &S::SetIFType::Set, &S::GetIFType::Get, def,  \
          read __VA_OPT__(, ) __VA_ARGS__),
#define ENTITY_DETAIL_MEMBER(kind, label, T, m, ...) ENTITY_DETAIL_BY_MEMBER(ENTITY_DETAIL_MEMBERS_, m)(T, m)

#define ENTITY_DETAIL_FIELDS(Class, LIST, GETTER)                                                                  \
public:                                                                                                            \
    static constexpr const char* kTraceName = #Class;                                                             \
    LIST(ENTITY_DETAIL_SETTER)                                                                                     \
    LIST(GETTER)                                                                                                   \
    static const auto& Fields()                                                                                    \
    {                                                                                                              \
        using S = Class;                                                                                           \
        using namespace ::entity;                                                                                  \
        static constexpr auto kRows = std::tuple{LIST(ENTITY_DETAIL_ROW)};                                         \
        return kRows;                                                                                              \
    }                                                                                                              \
    LIST(ENTITY_DETAIL_MEMBER)

#define ENTITY_FIELDS(Class, LIST) ENTITY_DETAIL_FIELDS(Class, LIST, ENTITY_DETAIL_GETTER)
#define ENTITY_FIELDS_CONST_GETTERS(Class, LIST) ENTITY_DETAIL_FIELDS(Class, LIST, ENTITY_DETAIL_CGETTER)

// ---------------------------------------------------------------------------
// Children: the interfaces

#define ENTITY_DETAIL_CHILD_DECL_One(IF, Get) virtual IF* Get() = 0;
#define ENTITY_DETAIL_CHILD_DECL_Table(IF, Get) virtual IF* Get(unsigned char n) = 0;
#define ENTITY_DETAIL_CHILD_DECL_Held(IF, Get) ENTITY_DETAIL_CHILD_DECL_One(IF, Get)
#define ENTITY_DETAIL_CHILD_DECL_TableOrFirst(IF, Get) ENTITY_DETAIL_CHILD_DECL_Table(IF, Get)
#define ENTITY_CHILD_XML_IF(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                        \
    ENTITY_DETAIL_CHILD_DECL_##kind(F::XMLIF, X)
#define ENTITY_CHILD_SET_IF(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                        \
    ENTITY_DETAIL_CHILD_DECL_##kind(F::SetIF, S)
#define ENTITY_CHILD_GET_IF(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                        \
    ENTITY_DETAIL_CHILD_DECL_##kind(F::GetIF, G)
#define ENTITY_CHILD_SET_STATUS_IF(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                 \
    ENTITY_DETAIL_CHILD_DECL_##kind(F::SetStatusIF, SS)
#define ENTITY_CHILD_GET_STATUS_IF(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                 \
    ENTITY_DETAIL_CHILD_DECL_##kind(F::GetStatusIF, GS)
#define ENTITY_CHILD_CMD_IF(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                        \
    ENTITY_DETAIL_CHILD_DECL_##kind(F::CmdIF, C)

// ---------------------------------------------------------------------------
// Children: the records and the handler

#define ENTITY_DETAIL_CHILD_MEMBER_One(T, m, n, label) T m = ::entity::MakeChild<T>(n, label);
#define ENTITY_DETAIL_CHILD_MEMBER_Table(T, m, n, label) std::array<T, n> m = ::entity::Numbered<T, n>(label);
#define ENTITY_DETAIL_CHILD_MEMBER_Held(T, m, n, label) ENTITY_DETAIL_CHILD_MEMBER_One(T, m, n, label)
#define ENTITY_DETAIL_HANDLER_MEMBER_One(T, m, n, label) ENTITY_DETAIL_CHILD_MEMBER_One(T, m, n, label)
#define ENTITY_DETAIL_HANDLER_MEMBER_Table(T, m, n, label) ENTITY_DETAIL_CHILD_MEMBER_Table(T, m, n, label)
#define ENTITY_DETAIL_HANDLER_MEMBER_Held(T, m, n, label) std::unique_ptr<T> m;
#define ENTITY_DETAIL_CHILD_MEMBER_TableOrFirst(T, m, n, label) ENTITY_DETAIL_CHILD_MEMBER_Table(T, m, n, label)
#define ENTITY_DETAIL_HANDLER_MEMBER_TableOrFirst(T, m, n, label) ENTITY_DETAIL_CHILD_MEMBER_Table(T, m, n, label)
#define ENTITY_DETAIL_CHILD_GET_One(IF, Get, m) IF* Get() override { return &m; }
#define ENTITY_DETAIL_CHILD_GET_Held(IF, Get, m) ENTITY_DETAIL_CHILD_GET_One(IF, Get, m)
#define ENTITY_DETAIL_CHILD_GET_Table(IF, Get, m)                                                                 \
    IF* Get(unsigned char n) override { return ::entity::TableEntry<IF>(m, n); }
#define ENTITY_DETAIL_CHILD_GET_TableOrFirst(IF, Get, m)                                                          \
    IF* Get(unsigned char n) override { return ::entity::TableEntryOrFirst<IF>(m, n); }

#define ENTITY_DETAIL_SETTINGS_CHILD(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                               \
    ENTITY_DETAIL_CHILD_MEMBER_##kind(F::Settings, m##Settings, n, label)                                        \
    ENTITY_DETAIL_CHILD_GET_##kind(F::XMLIF, X, m##Settings)                                                      \
    ENTITY_DETAIL_CHILD_GET_##kind(F::SetIF, S, m##Settings)                                                      \
    ENTITY_DETAIL_CHILD_GET_##kind(F::GetIF, G, m##Settings)
#define ENTITY_DETAIL_SETTINGS_CHILD_ROW(kind, F, m, n, label, X, S, G, SS, GS, C, suffix, ...)                   \
    Child(&R::m##Settings, &R::SetIFType::S, &R::GetIFType::G, suffix __VA_OPT__(, ) __VA_ARGS__),

#define ENTITY_DETAIL_STATUS_CHILD(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                 \
    ENTITY_DETAIL_CHILD_MEMBER_##kind(F::Status, m##Status, n, label)                                            \
    ENTITY_DETAIL_CHILD_GET_##kind(F::XMLIF, X, m##Status)                                                        \
    ENTITY_DETAIL_CHILD_GET_##kind(F::SetStatusIF, SS, m##Status)                                                 \
    ENTITY_DETAIL_CHILD_GET_##kind(F::GetStatusIF, GS, m##Status)
#define ENTITY_DETAIL_STATUS_CHILD_ROW(kind, F, m, n, label, X, S, G, SS, GS, C, suffix, ...)                     \
    Child(&R::m##Status, &R::SetIFType::SS, &R::GetIFType::GS, suffix __VA_OPT__(, ) __VA_ARGS__),

#define ENTITY_DETAIL_HANDLER_CHILD(kind, F, m, n, label, X, S, G, SS, GS, C, ...)                                \
    ENTITY_DETAIL_HANDLER_MEMBER_##kind(F::Handler, m##Handler, n, label)
#define ENTITY_DETAIL_HANDLER_CHILD_ROW(kind, F, m, n, label, X, S, G, SS, GS, C, suffix, ...)                    \
    HandlerChild(&R::m##Handler, &R::XMLIFType::X, &R::SetIFType::S, &R::GetIFType::G,                          \
                 &R::SetStatusIFType::SS, &R::GetStatusIFType::GS, &R::CmdIFType::C, suffix),

#define ENTITY_DETAIL_CHILDREN(Class, CHILDREN, MEMBER, ROW)                                                       \
public:                                                                                                            \
    CHILDREN(MEMBER)                                                                                               \
    static const auto& Children()                                                                                  \
    {                                                                                                              \
        using R = Class;                                                                                           \
        using namespace ::entity;                                                                                  \
        static constexpr auto kRows = std::tuple{CHILDREN(ROW)};                                                   \
        return kRows;                                                                                              \
    }
#define ENTITY_SETTINGS_CHILDREN(Class, CHILDREN)                                                                  \
    ENTITY_DETAIL_CHILDREN(Class, CHILDREN, ENTITY_DETAIL_SETTINGS_CHILD, ENTITY_DETAIL_SETTINGS_CHILD_ROW)
#define ENTITY_STATUS_CHILDREN(Class, CHILDREN)                                                                    \
    ENTITY_DETAIL_CHILDREN(Class, CHILDREN, ENTITY_DETAIL_STATUS_CHILD, ENTITY_DETAIL_STATUS_CHILD_ROW)
#define ENTITY_HANDLER_CHILDREN(Class, CHILDREN)                                                                   \
    ENTITY_DETAIL_CHILDREN(Class, CHILDREN, ENTITY_DETAIL_HANDLER_CHILD, ENTITY_DETAIL_HANDLER_CHILD_ROW)

// ---------------------------------------------------------------------------
// Recording fakes for tests

namespace entity
{
// A value as a recorded call shows it: integers (enumerations and bools
// included) in decimal, floating values in the shortest "%g" form, text as
// it is.
template <class V>
std::string CallText(const V& v)
{
    if constexpr (std::is_convertible_v<V, const char*>)
        return v ? v : "";
    else if constexpr (std::is_floating_point_v<V>)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    else
        return std::to_string(static_cast<long long>(v));
}

// A recording fake of a record's set and get interfaces: every setter call
// is logged as "Setter(value)" in `calls` and applied to `values`, whose
// getters answer; every setter returns `result`.
//
//   class RectRecorder : public entity::Recording<RectSettings>
//   {
//       ENTITY_RECORDING_SETTINGS(RECT_SETTINGS_FIELDS)
//   };
//
// A fake of its own gives the expansions a `values` (settings) or `status`
// (status) record and a Note(const char* setter, const std::string& arg)
// that logs the call and returns the setter's result.
template <class Record>
class Recording : public Record::SetIFType, public Record::GetIFType
{
public:
    template <class... A>
    explicit Recording(A&&... args) : values(std::forward<A>(args)...)
    {
    }

    Record values;
    eSysErrors result = eERR_OK;
    std::vector<std::string> calls;

protected:
    eSysErrors Note(const char* setter, const std::string& arg)
    {
        calls.push_back(std::string(setter) + "(" + arg + ")");
        return result;
    }
};
} // namespace entity

#define ENTITY_DETAIL_RECORDING(rec, kind, label, T, m, Set, Get, ...)                                             \
    eSysErrors Set(::entity::ArgOf<T> value) override                                                             \
    {                                                                                                              \
        rec.Set(value);                                                                                            \
        return Note(#Set, ::entity::CallText(value));                                                              \
    }                                                                                                              \
    ::entity::RetOf<T> Get() override { return rec.Get(); }
#define ENTITY_DETAIL_RECORDING_VALUES(...) ENTITY_DETAIL_RECORDING(values, __VA_ARGS__)
#define ENTITY_DETAIL_RECORDING_STATUS(...) ENTITY_DETAIL_RECORDING(status, __VA_ARGS__)
#define ENTITY_RECORDING_SETTINGS(LIST)                                                                            \
public:                                                                                                            \
    LIST(ENTITY_DETAIL_RECORDING_VALUES)
#define ENTITY_RECORDING_STATUS(LIST)                                                                              \
public:                                                                                                            \
    LIST(ENTITY_DETAIL_RECORDING_STATUS)
