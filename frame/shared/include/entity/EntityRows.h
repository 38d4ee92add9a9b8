// The rows in which an entity family describes itself once, and the walks over
// them that the records and handlers share.
//
//   Field(...)         one value of a record: element, value and is-set members,
//                      setter, getter, default, XML read range, options
//   Child(...)         one child record (or a fixed array of them) with the
//                      getters of its set and get interfaces
//   HandlerChild(...)  one child handler with the getters of the six interfaces
//   Action(...)        one XML command element and the action it calls
//
// See entity/Entity.h for how a family uses them.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/SysErrors.h"
#include "entity/XMLIF.h"
#include "xml/FrameDataStorage.h"

namespace entity
{

// The combining rule of every operation of several steps: eERR_OK when no
// step failed, else the code of the last step that failed. Positive codes are
// successes and are not kept.
class Result
{
public:
    Result() = default;
    Result(eSysErrors e) { *this += e; }
    Result& operator+=(eSysErrors e)
    {
        if (e < 0)
            m_e = e;
        return *this;
    }
    operator eSysErrors() const { return m_e; }

private:
    eSysErrors m_e = eERR_OK;
};

// ---------------------------------------------------------------------------
// Field options

// How the value is read from XML: Unchecked, or Range(min, max, default): a
// value outside min..max is replaced by the default (the store reports it).
struct UncheckedRead
{
};
inline constexpr UncheckedRead Unchecked{};

template <class V>
struct Range
{
    // A constructor rather than an aggregate: clang 14 (the fuzz build) has
    // no parenthesised aggregate initialisation.
    constexpr Range(V mn, V mx, V d) : min(mn), max(mx), def(d) {}
    V min;
    V max;
    V def;
};
template <class V>
Range(V, V, V) -> Range<V>;

// The field has no default of its own (it is not touched by ApplyDefaults).
struct NoDefaultValue
{
};
inline constexpr NoDefaultValue NoDefault{};

// The value travels in XML as W, both ways (a bool as UINT16, for example).
template <class W>
struct WireAs
{
};
// The value is written as W but read as its own type.
template <class W>
struct WriteAs
{
};
// Floats written with AddFloat's width and decimals; without it "%f".
struct Precision
{
    UINT8 full;
    UINT8 remainder;
};
// The enable group the field (or child) belongs to.
struct Group
{
    int id;
};

// The group a row belongs to, if any: a row given no Group{n} belongs to
// none and is matched by no group number at all.
struct GroupOf
{
    bool given = false;
    int id = 0;
    constexpr bool Is(int group) const { return given && id == group; }
};

// A value kept inside a nested record of the entity (a timing record, for
// example): In(&Entity::m_record, &Record::member).
template <class R, class Inner, class T>
struct NestedValue
{
    Inner R::*outer;
    T Inner::*inner;
};
template <class R, class Inner, class T>
constexpr NestedValue<R, Inner, T> In(Inner R::*outer, T Inner::*inner)
{
    return {outer, inner};
}
// A text value that keeps its blanks (AddStringAllowSpaces /
// GetStringAllowSpaces).
struct KeepSpaces
{
};

// ---------------------------------------------------------------------------
// How each type travels in a frame document

namespace detail
{
template <class T>
inline constexpr bool kIsString = std::is_same_v<T, std::string>;
// A text kept in a fixed char array (a plain record shared with C code): read
// and written as text, compared and copied up to its first NUL or its end.
template <class T>
inline constexpr bool kIsCharArray = false;
template <std::size_t N>
inline constexpr bool kIsCharArray<char[N]> = true;
// The type a value is carried in between the store and the setters.
template <class T>
using Held = std::conditional_t<kIsCharArray<T>, std::string, T>;

template <class W>
struct Wire;

#define ENTITY_WIRE(W, ADD, GET)                                                                                  \
    template <>                                                                                                    \
    struct Wire<W>                                                                                                 \
    {                                                                                                              \
        static eSysErrors Write(FrameDataStorage& f, eDataLabel l, W v, Precision, bool)                           \
        {                                                                                                          \
            return f.ADD(l, v, true);                                                                              \
        }                                                                                                          \
        static eSysErrors Read(FrameDataStorage& f, eDataLabel l, W* p, bool check, W mn, W mx, W def, bool)       \
        {                                                                                                          \
            return f.GET(l, p, check, mn, mx, def);                                                                \
        }                                                                                                          \
    };
ENTITY_WIRE(UINT8, AddUINT8, GetUINT8)
ENTITY_WIRE(INT8, AddINT8, GetINT8)
ENTITY_WIRE(UINT16, AddUINT16, GetUINT16)
ENTITY_WIRE(INT16, AddINT16, GetINT16)
ENTITY_WIRE(UINT32, AddUINT32, GetUINT32)
ENTITY_WIRE(INT32, AddINT32, GetINT32)
ENTITY_WIRE(double, AddDouble, GetDouble)
#undef ENTITY_WIRE

template <>
struct Wire<float>
{
    static eSysErrors Write(FrameDataStorage& f, eDataLabel l, float v, Precision p, bool)
    {
        return f.AddFloat(l, v, p.full, p.remainder, true);
    }
    static eSysErrors Read(FrameDataStorage& f, eDataLabel l, float* p, bool check, float mn, float mx, float def,
                           bool)
    {
        return f.GetFloat(l, p, check, mn, mx, def);
    }
};

template <>
struct Wire<std::string>
{
    static eSysErrors Write(FrameDataStorage& f, eDataLabel l, const std::string& v, Precision, bool keepSpaces)
    {
        return keepSpaces ? f.AddStringAllowSpaces(l, v.c_str(), true) : f.AddString(l, v.c_str(), true);
    }
    static eSysErrors Read(FrameDataStorage& f, eDataLabel l, std::string* p, bool, int, int, int, bool keepSpaces)
    {
        eSysErrors e = eERR_OK;
        const char* s = keepSpaces ? f.GetStringAllowSpaces(l, &e) : f.GetString(l, &e);
        if (!s)
            return e == eERR_OK ? eERR_NOT_FOUND : e;
        *p = s;
        return eERR_OK;
    }
};

// The XML type of a value type: enumerations travel as INT32 (what every
// enumeration setter and getter of the store does); a bool has no natural
// form and must be given one with WireAs.
template <class T>
struct NaturalWire
{
    using type = T;
};
template <class T>
    requires std::is_enum_v<T>
struct NaturalWire<T>
{
    using type = INT32;
};
template <>
struct NaturalWire<bool>
{
    using type = void;
};
template <std::size_t N>
struct NaturalWire<char[N]>
{
    using type = std::string;
};

// The type range bounds are kept in (strings have none).
template <class W>
using RangeValue = std::conditional_t<kIsString<W>, int, W>;
// The type a default is written in (a text default is a literal).
template <class T>
using DefaultValue = std::conditional_t<kIsString<T> || kIsCharArray<T>, const char*, T>;

template <class To, class From>
To Convert(const From& v)
{
    if constexpr (std::is_same_v<To, From>)
        return v;
    else if constexpr (std::is_same_v<To, bool>)
        return v != From{};
    else if constexpr (kIsString<To> && kIsCharArray<From>)
        return To(v, strnlen(v, sizeof v));
    else if constexpr (kIsString<To> && std::is_pointer_v<std::decay_t<From>>)
        return To(v ? v : "");
    else
        return static_cast<To>(v);
}

// Picks X out of the first Tag<X> among Opts, else Default.
template <class Default, template <class> class Tag, class... Opts>
struct PickType
{
    using type = Default;
};
template <class Default, template <class> class Tag, class X, class... Rest>
struct PickType<Default, Tag, Tag<X>, Rest...>
{
    using type = X;
};
template <class Default, template <class> class Tag, class Other, class... Rest>
struct PickType<Default, Tag, Other, Rest...> : PickType<Default, Tag, Rest...>
{
};

// Calls a setter with a stored value, converting a text for a setter that
// takes a C string.
template <class Obj, class S, class P, class T>
eSysErrors CallSetter(Obj* pObj, eSysErrors (S::*setter)(P), const T& v)
{
    using Arg = std::remove_cvref_t<P>;
    if constexpr (kIsString<T> && std::is_same_v<Arg, const char*>)
        return (pObj->*setter)(v.c_str());
    else if constexpr (kIsCharArray<T>)
        return (pObj->*setter)(Convert<std::string>(v).c_str()); // terminated even when the array is full
    else
        return (pObj->*setter)(static_cast<Arg>(v));
}

template <class T, class U>
bool SameValue(const T& stored, const U& reported)
{
    if constexpr (kIsString<T> || kIsCharArray<T>)
        return Convert<std::string>(stored) == Convert<std::string>(reported);
    else
        return stored == static_cast<T>(reported); // floating values compared exactly
}

// What a get interface reports for a value of type T: its getter's answer,
// or for a text in a char array whose getter copies it into the caller's
// buffer (Get(char* buffer, size_t size)), that text.
template <class T, class IF, class Getter>
auto Reported(IF* pIF, Getter getter)
{
    if constexpr (std::is_invocable_v<Getter, IF*>)
        return (pIF->*getter)();
    else
    {
        static_assert(kIsCharArray<T>, "a getter taking arguments must fill a text buffer");
        char buffer[sizeof(T)] = {};
        (pIF->*getter)(buffer, sizeof buffer);
        return Convert<std::string>(buffer);
    }
}

// Getter or child getter of an interface, with or without an index; a row
// that names no getter (nullptr) gives nullptr.
template <class IF, class Getter>
auto CallGetter(IF* pIF, Getter getter, std::size_t index)
{
    if constexpr (std::is_null_pointer_v<Getter>)
    {
        (void)pIF;
        (void)index;
        return nullptr;
    }
    else if constexpr (std::is_invocable_v<Getter, IF*>)
    {
        (void)index;
        return (pIF->*getter)();
    }
    else
        return (pIF->*getter)(static_cast<unsigned char>(index));
}

// The same, but null when the interface itself is missing.
template <class IF, class Getter>
auto ChildOf(IF* pIF, Getter getter, std::size_t index)
{
    using Out = decltype(CallGetter(pIF, getter, index));
    if (!pIF)
        return Out{};
    return CallGetter(pIF, getter, index);
}

// A child held by value, by pointer or by unique_ptr, alone or in an array:
// visits each element with its index.
template <class M>
inline constexpr bool kIsStdArray = false;
template <class T, std::size_t N>
inline constexpr bool kIsStdArray<std::array<T, N>> = true;

// A child member that is a table of children (a C array or a std::array).
template <class M>
inline constexpr bool kIsTable = std::is_array_v<M> || kIsStdArray<std::remove_cv_t<M>>;

// Number of elements of a table of children.
template <class M>
constexpr std::size_t TableSize()
{
    if constexpr (std::is_array_v<M>)
        return std::extent_v<M>;
    else
        return std::tuple_size_v<std::remove_cv_t<M>>;
}

template <class M, class Fn>
void ForEachElement(M& member, Fn&& fn)
{
    if constexpr (kIsTable<M>)
    {
        for (std::size_t i = 0; i < TableSize<M>(); ++i)
            fn(member[i], i);
    }
    else
        fn(member, std::size_t{0});
}

// A child held by pointer that is not made yet is passed by.
template <class T>
bool IsHeld(const T& x)
{
    if constexpr (std::is_pointer_v<T>)
        return x != nullptr;
    else if constexpr (requires { x.get(); })
        return x.get() != nullptr;
    else
        return true;
}

template <class T>
auto& Deref(T& x)
{
    if constexpr (std::is_pointer_v<T>)
        return *x;
    else if constexpr (requires { x.get(); *x; })
        return *x;
    else
        return x;
}

} // namespace detail

// Calls fn with each row of a tuple of rows, in order.
template <class Tuple, class Fn>
void ForEachRow(const Tuple& rows, Fn&& fn)
{
    std::apply([&](const auto&... row) { (fn(row), ...); }, rows);
}

namespace detail
{
// The rows a class gives through its static Fields(), Children() or
// Actions(), or none.
template <class D>
auto FieldsOf()
{
    if constexpr (requires { D::Fields(); })
        return D::Fields();
    else
        return std::tuple<>{};
}
template <class D>
auto ChildrenOf()
{
    if constexpr (requires { D::Children(); })
        return D::Children();
    else
        return std::tuple<>{};
}
template <class D>
auto ActionsOf()
{
    if constexpr (requires { D::Actions(); })
        return D::Actions();
    else
        return std::tuple<>{};
}

// The section of a record or handler: kLabel or m_label, and m_num or 0.
template <class D>
eDataLabel SectionLabelOf(const D& d)
{
    if constexpr (requires { D::kLabel; })
        return D::kLabel;
    else
        return d.m_label;
}
template <class D>
UINT32 SectionNumOf(const D& d)
{
    if constexpr (requires { d.m_num; })
        return d.m_num;
    else
        return 0;
}

// Calls fn(row, child, index) for every child of d that its child rows name
// (each element of an array, the object behind a pointer).
template <class Rows, class D, class Fn>
void ForEachChild(const Rows& rows, D& d, Fn&& fn)
{
    ForEachRow(rows, [&](const auto& row) {
        ForEachElement(d.*row.member, [&](auto& child, std::size_t i) {
            if (IsHeld(child))
                fn(row, Deref(child), i);
        });
    });
}

// Each child gets the level and time stamps, and the label extended by its
// row's short name (and its index, in an array).
template <class Rows, class D>
void ChildrenDebugMode(const Rows& rows, D& d, UINT16 level, const std::string& label, bool showtime)
{
    ForEachChild(rows, d, [&](const auto& row, auto& child, std::size_t i) {
        std::string childLabel = label + row.debugSuffix;
        if constexpr (kIsTable<std::remove_reference_t<decltype(d.*row.member)>>)
            childLabel += std::to_string(i);
        child.DebugMode(level, childLabel, showtime);
    });
}
} // namespace detail

// ---------------------------------------------------------------------------
// Field rows

template <class R, class T, class S, class P, class G, class W, class WW, class Path = T R::*>
struct FieldRow
{
    using Record = R;
    using Value = T;
    using SetIF = S;
    using ReadWire = W;
    using WriteWire = WW;

    // The value in a record: a member, or a member of a nested record.
    T& Of(R& rec) const
    {
        if constexpr (std::is_member_object_pointer_v<Path>)
            return rec.*value;
        else
            return (rec.*value.outer).*value.inner;
    }
    const T& Of(const R& rec) const
    {
        if constexpr (std::is_member_object_pointer_v<Path>)
            return rec.*value;
        else
            return (rec.*value.outer).*value.inner;
    }

    eDataLabel label;
    Path value;
    bool R::*isSet;
    eSysErrors (S::*setter)(P);
    G getter;
    bool hasDefault;
    detail::DefaultValue<T> def;
    bool checkRange;
    detail::RangeValue<W> min;
    detail::RangeValue<W> max;
    detail::RangeValue<W> readDefault;
    Precision precision;
    GroupOf group;
    bool keepSpaces;
};

namespace detail
{
template <class R, class T, class Path, class S, class P, class G, class D, class Rg, class... Opts>
constexpr auto MakeField(eDataLabel label, Path value, bool R::*isSet, eSysErrors (S::*setter)(P), G getter, D def,
                         Rg range, Opts... opts)
{
    using W = typename PickType<typename NaturalWire<T>::type, WireAs, Opts...>::type;
    using WW = typename PickType<W, WriteAs, Opts...>::type;
    static_assert(!std::is_void_v<W>, "a bool field needs WireAs<...>{} to say how it travels in XML");

    FieldRow<R, T, S, P, G, W, WW, Path> row{};
    row.label = label;
    row.value = value;
    row.isSet = isSet;
    row.setter = setter;
    row.getter = getter;
    if constexpr (!std::is_same_v<D, NoDefaultValue>)
    {
        row.hasDefault = true;
        if constexpr (kIsString<T> || kIsCharArray<T>)
            row.def = def;
        else
            row.def = static_cast<T>(def);
    }
    if constexpr (!std::is_same_v<Rg, UncheckedRead>)
    {
        static_assert(!kIsString<W>, "a text value has no range");
        row.checkRange = true;
        row.min = static_cast<W>(range.min);
        row.max = static_cast<W>(range.max);
        row.readDefault = static_cast<W>(range.def);
    }
    (
        [&](const auto& opt) {
            using O = std::decay_t<decltype(opt)>;
            if constexpr (std::is_same_v<O, Precision>)
                row.precision = opt;
            else if constexpr (std::is_same_v<O, Group>)
                row.group = GroupOf{true, opt.id};
            else if constexpr (std::is_same_v<O, KeepSpaces>)
                row.keepSpaces = true;
        }(opts),
        ...);
    return row;
}
} // namespace detail

// One value of a record, its columns in the order of an entity table:
//   element label, value member (or In(&record, &member) for a value of a
//   nested record), is-set member, setter, getter,
//   default (or NoDefault), XML read (Unchecked or Range(min, max, default)),
//   then any of WireAs<W>{}, WriteAs<W>{}, Precision{w, d}, Group{n},
//   KeepSpaces{}.
// A text may be kept in a char array (char[N]); its setter takes a C string
// and its getter may copy it into the caller's buffer: Get(char*, size_t).
template <class R, class T, class S, class P, class G, class D, class Rg, class... Opts>
constexpr auto Field(eDataLabel label, T R::*value, bool R::*isSet, eSysErrors (S::*setter)(P), G getter, D def,
                     Rg range, Opts... opts)
{
    return detail::MakeField<R, T>(label, value, isSet, setter, getter, def, range, opts...);
}
template <class R, class Inner, class T, class S, class P, class G, class D, class Rg, class... Opts>
constexpr auto Field(eDataLabel label, NestedValue<R, Inner, T> value, bool R::*isSet, eSysErrors (S::*setter)(P),
                     G getter, D def, Rg range, Opts... opts)
{
    return detail::MakeField<R, T>(label, value, isSet, setter, getter, def, range, opts...);
}

// Outcome of reading one field and applying it.
struct FieldRead
{
    eSysErrors read; // eERR_NOT_FOUND when the element is absent
    eSysErrors set;  // the setter's result; eERR_OK when it was not called
};

// Reads one field from the current section (range-checked as its row says)
// and, when the read succeeded, calls its setter on pIF.
template <class Row, class IF>
FieldRead ReadField(FrameDataStorage& fds, const Row& row, IF* pIF)
{
    using W = typename Row::ReadWire;
    W w{};
    eSysErrors e = detail::Wire<W>::Read(fds, row.label, &w, row.checkRange, row.min, row.max, row.readDefault,
                                         row.keepSpaces);
    if (e != eERR_OK)
        return {e, eERR_OK};
    return {eERR_OK, detail::CallSetter(pIF, row.setter, detail::Convert<detail::Held<typename Row::Value>>(w))};
}

// Reads every field of the rows in order and applies what is present; an
// absent element is skipped. Returns the combined result of the setters.
template <class Rows, class IF>
eSysErrors ReadFields(FrameDataStorage& fds, const Rows& rows, IF* pIF)
{
    Result r;
    ForEachRow(rows, [&](const auto& row) { r += ReadField(fds, row, pIF).set; });
    return r;
}

// The same in an order of its own, given by element labels. A label that
// names no row is a fault of the family: nothing is read for it and the
// result is eERR_NOT_FOUND.
template <class Rows, class IF, class Order>
eSysErrors ReadFields(FrameDataStorage& fds, const Rows& rows, IF* pIF, const Order& order)
{
    Result r;
    for (eDataLabel label : order)
    {
        bool found = false;
        ForEachRow(rows, [&](const auto& row) {
            if (!found && row.label == label)
            {
                found = true;
                r += ReadField(fds, row, pIF).set;
            }
        });
        if (!found)
            r += eERR_NOT_FOUND;
    }
    return r;
}
template <class Rows, class IF>
eSysErrors ReadFields(FrameDataStorage& fds, const Rows& rows, IF* pIF, std::initializer_list<eDataLabel> order)
{
    return ReadFields<Rows, IF, std::initializer_list<eDataLabel>>(fds, rows, pIF, order);
}

// Writes one set field into the current section, replacing an existing value.
template <class Row, class Rec>
eSysErrors WriteField(FrameDataStorage& fds, const Row& row, const Rec& rec)
{
    if (!(rec.*row.isSet))
        return eERR_OK;
    using WW = typename Row::WriteWire;
    return detail::Wire<WW>::Write(fds, row.label, detail::Convert<WW>(row.Of(rec)), row.precision,
                                   row.keepSpaces);
}

template <class Rows, class Rec>
eSysErrors WriteFields(FrameDataStorage& fds, const Rows& rows, const Rec& rec)
{
    Result r;
    ForEachRow(rows, [&](const auto& row) { r += WriteField(fds, row, rec); });
    return r;
}

// ---------------------------------------------------------------------------
// Child rows of a record

template <class R, class C, class SG, class GG>
struct ChildRow
{
    C R::*member;
    SG setIF; // child getter of the record's set (or set-status) interface
    GG getIF; // child getter of its get (or get-status) interface
    const char* debugSuffix;
    GroupOf group;
};

// A child record held by value (or a fixed array of them), with the child
// getters of the parent's set and get interfaces and the short name added to
// the debug label; optionally Group{n}.
template <class R, class C, class SG, class GG, class... Opts>
constexpr auto Child(C R::*member, SG setIF, GG getIF, const char* debugSuffix, Opts... opts)
{
    ChildRow<R, C, SG, GG> row{member, setIF, getIF, debugSuffix, {}};
    (
        [&](const auto& opt) {
            if constexpr (std::is_same_v<std::decay_t<decltype(opt)>, Group>)
                row.group = GroupOf{true, opt.id};
        }(opts),
        ...);
    return row;
}

// ---------------------------------------------------------------------------
// Child rows of a handler

template <class H, class C, class XG, class SG, class GG, class SSG, class GSG, class CG>
struct HandlerChildRow
{
    C H::*member; // the child handler: by value, pointer or unique_ptr, or an array of them
    XG xmlIF;
    SG setIF;
    GG getIF;
    SSG setStatusIF;
    GSG getStatusIF;
    CG cmdIF;
    const char* debugSuffix;
};

// A child handler with the child getters of the six interfaces, in the order
// XML, set, get, set-status, get-status, command; a getter the interface does
// not have is nullptr (the child is then not reached that way).
template <class H, class C, class XG, class SG, class GG, class SSG, class GSG, class CG>
constexpr auto HandlerChild(C H::*member, XG xmlIF, SG setIF, GG getIF, SSG setStatusIF, GSG getStatusIF,
                            CG cmdIF, const char* debugSuffix)
{
    return HandlerChildRow<H, C, XG, SG, GG, SSG, GSG, CG>{member,      xmlIF,       setIF, getIF,
                                                           setStatusIF, getStatusIF, cmdIF, debugSuffix};
}

// ---------------------------------------------------------------------------
// XML command actions

template <class C>
struct ActionRow
{
    eDataLabel label;
    eSysErrors (C::*action)();
};

// An action called when its element is present in the entity's section.
template <class C>
constexpr auto Action(eDataLabel label, eSysErrors (C::*action)())
{
    return ActionRow<C>{label, action};
}

// "Save", "Recall" and "Reset", in this order, for the command interfaces
// built on ConfigFileCmdIF.
constexpr auto ConfigFileActions()
{
    return std::tuple{Action(eSave, &ConfigFileCmdIF::Save), Action(eRecallTag, &ConfigFileCmdIF::Recall),
                      Action(eResetTag, &ConfigFileCmdIF::Reset)};
}

} // namespace entity
