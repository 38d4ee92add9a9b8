// The store's lookups among the element children of a section, without
// walking the DOM for every read or write. Private to the store.
//
// A ChildTable lists the element children of one parent in document order
// with what the lookups compare: the name (with its length and hash) and the
// instance ("Num"), read when a lookup first needs it. Whether a value has
// text is never kept: it is looked up in the DOM when read.
//
// A small table is searched from start to end; when no two of its children
// share a name (the usual case), a name's first child is its only one and the
// search starts where the previous one ended, since values are mostly read in
// the order in which they were written. A table of more than kLargeChildren
// children also hashes its names and its (name, instance) pairs, so that
// reading every value of a wide section, or selecting every section of a large
// message, stays linear.
//
// The ChildIndex keeps the tables of the last few small parents visited and
// of every large one. Appends made through the store update the table of
// their parent; removing the last child (what a writer does with a section it
// opened and left empty) updates it too; any other removal drops the tables it
// may touch.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "platform/Types.h"

namespace xmlstore
{

// The hash of a name, and its length.
inline std::uint32_t HashName(const char* szName, std::uint32_t* pLen)
{
    std::uint32_t h = 5381;
    std::uint32_t len = 0;
    for (; szName[len]; ++len)
        h = h * 33 + static_cast<unsigned char>(szName[len]);
    *pLen = len;
    // So that the low bits (the slot of a large table) depend on every byte.
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    return h;
}

// An element name as the lookups compare it.
struct NameKey
{
    const char* name;
    std::uint32_t len;
    std::uint32_t hash;
};

// Length and hash of a name (a null name counts as "").
inline NameKey MakeKey(const char* szName)
{
    if (!szName)
        szName = "";
    NameKey k{szName, 0, 0};
    k.hash = HashName(szName, &k.len);
    return k;
}

// One element child of a section.
struct Child
{
    enum class Num : std::uint8_t
    {
        Unread,
        None, // the element has no "Num"
        Read, // num holds it
    };
    Child() = default;
    Child(pugi::xml_node n, const char* nm, std::uint32_t l, std::uint32_t h, INT32 i, Num state)
        : node(n), name(nm), len(l), hash(h), num(i), numState(state)
    {
    }

    pugi::xml_node node;
    const char* name = ""; // the element's own name string
    std::uint32_t len = 0;
    std::uint32_t hash = 0;
    INT32 num = 0;
    Num numState = Num::Unread;
};

inline bool SameName(const Child& c, const NameKey& k)
{
    if (c.hash != k.hash || c.len != k.len)
        return false;
    for (std::uint32_t i = 0; i < k.len; ++i)
    {
        if (c.name[i] != k.name[i])
            return false;
    }
    return true;
}

// The instance of a section: "Num" read as a signed 32-bit integer (decimal,
// leading blanks and a sign allowed, overlong digit strings saturated and then
// cut to 32 bits). An element without it has none.
bool ReadInstance(pugi::xml_node node, INT32* pInstance);

// Whether the child carries "Num", reading it on first use.
inline bool HasNum(Child& c)
{
    if (c.numState == Child::Num::Unread)
        c.numState = ReadInstance(c.node, &c.num) ? Child::Num::Read : Child::Num::None;
    return c.numState == Child::Num::Read;
}

// What the lookups need of an element.
inline Child Describe(pugi::xml_node node)
{
    const NameKey k = MakeKey(node.name());
    return Child{node, k.name, k.len, k.hash, 0, Child::Num::Unread};
}

class ChildTable
{
public:
    static constexpr std::size_t kLargeChildren = 32;

    // Empty, listing the children of `key`.
    void Reset(pugi::xml_node_struct* key);
    pugi::xml_node_struct* Key() const { return m_key; }

    std::size_t Size() const { return m_children.size(); }
    const Child& At(std::int32_t i) const { return m_children[static_cast<std::size_t>(i)]; }
    Child& At(std::int32_t i) { return m_children[static_cast<std::size_t>(i)]; }
    bool Large() const { return m_large; }

    void Push(const Child& c) { Push(c.node, c.name, c.len, c.hash, c.num, c.numState); }
    void Push(pugi::xml_node node, const char* name, std::uint32_t len, std::uint32_t hash, INT32 num,
              Child::Num numState)
    {
        // Filled in place: a copy of a Child just assembled on the stack stalls
        // on its own stores.
        m_children.emplace_back(node, name, len, hash, num, numState);
        if (m_large)
            Index(static_cast<std::int32_t>(m_children.size() - 1));
        else
            NoteName(m_children.back());
    }
    // Forgets the last child.
    void PopLast();
    // Hashes the names and sections from now on.
    void MakeLarge();
    // Takes over the children of another table (which is left empty).
    void TakeChildren(ChildTable& from);

    // The first child of the name, or -1.
    std::int32_t First(const NameKey& k) const;
    // The first child of the name carrying the instance, or -1.
    std::int32_t Section(const NameKey& k, INT32 num);
    // Calls fn(child) for each child of the name, in document order.
    template <class Fn>
    void ForEachNamed(const NameKey& k, Fn&& fn)
    {
        if (m_large)
        {
            for (std::int32_t i = First(k); i >= 0; i = m_links[static_cast<std::size_t>(i)].next)
                fn(At(i));
            return;
        }
        if (Unseen(k))
            return;
        if (m_unique)
        {
            if (std::int32_t i = FindFromHint(k); i >= 0)
                fn(At(i));
            return;
        }
        for (const Child& c : m_children)
        {
            if (SameName(c, k))
                fn(c);
        }
    }

private:
    // Large tables: the children of the same name before and after.
    struct Link
    {
        std::int32_t prev;
        std::int32_t next;
    };
    struct NameSlot
    {
        std::int32_t first; // -1: empty
        std::int32_t last;
    };

    void NoteName(const Child& c)
    {
        std::uint64_t& word = m_seen[(c.hash >> 6) & 3];
        const std::uint64_t bit = std::uint64_t{1} << (c.hash & 63);
        if ((word & bit) && m_unique)
            CheckUnique(c);
        word |= bit;
    }
    // Small tables: no child can have the name (one may, when true).
    bool Unseen(const NameKey& k) const
    {
        return (m_seen[(k.hash >> 6) & 3] & (std::uint64_t{1} << (k.hash & 63))) == 0;
    }
    void CheckUnique(const Child& c);
    std::int32_t FindFromHint(const NameKey& k)
    {
        const std::size_t n = m_children.size();
        for (std::size_t i = m_hint; i < n; ++i)
        {
            if (SameName(m_children[i], k))
                return Found(i);
        }
        for (std::size_t i = 0; i < m_hint && i < n; ++i)
        {
            if (SameName(m_children[i], k))
                return Found(i);
        }
        return -1;
    }
    std::int32_t Found(std::size_t i)
    {
        m_hint = i + 1;
        return static_cast<std::int32_t>(i);
    }

    void Index(std::int32_t i);
    std::size_t NameSlotOf(const NameKey& k) const;
    std::size_t SectionSlotOf(const NameKey& k, INT32 num) const;
    void GrowNames();
    void GrowSections();
    void EraseNameSlot(std::size_t s);
    void EraseSectionSlot(std::size_t s);

    pugi::xml_node_struct* m_key = nullptr;
    std::vector<Child> m_children;
    bool m_large = false;
    // Small tables: no two children share a name, so that the first child of
    // a name is its only one.
    bool m_unique = true;
    std::uint64_t m_seen[4] = {}; // bit (hash & 255) of each name listed (or once listed)
    std::size_t m_hint = 0;       // where the next search of a unique table starts
    // Large tables.
    std::vector<Link> m_links;
    std::vector<NameSlot> m_names; // open addressing, a power of two
    std::size_t m_nameCount = 0;
    std::vector<std::int32_t> m_sections; // first child of each (name, instance); -1: empty
    std::size_t m_sectionCount = 0;
};

// The tables, and the store's cursor as the lookups know it. Every move of
// the cursor goes through Enter, Leave or SetCursor.
class ChildIndex
{
public:
    // The cursor is now `node` (an element or the document), reached some
    // other way than Enter and Leave.
    void SetCursor(pugi::xml_node node);
    // The cursor moves to its child c.
    void Enter(const Child& c);
    // The cursor moves to its parent.
    void Leave(pugi::xml_node parent);

    // The table of the cursor's children, built from the DOM when none is
    // kept.
    ChildTable& Current()
    {
        if (m_last && m_last->Key() == m_cursorKey)
            return *m_last;
        return Lookup(m_cursor, m_cursorKey);
    }
    // What the lookups know of the cursor itself, with its instance read;
    // the document is never a section. The path of sections entered is
    // kept, so that going back up needs no reading.
    const Child& Cursor();

    // The cursor is an element just created (it has no children).
    void EnterFresh(const Child& c);
    // c was appended to the cursor's children.
    void Appended(const Child& c);
    // The cursor is about to be removed; the cursor moves to its parent.
    void Removing(pugi::xml_node parent);
    void Clear();

private:
    static constexpr std::size_t kSmallTables = 8;

    struct Step
    {
        Child child;
        pugi::xml_node_struct* key;
    };

    ChildTable& Lookup(pugi::xml_node parent, pugi::xml_node_struct* key);
    ChildTable* Find(pugi::xml_node_struct* key);
    ChildTable& SmallSlot();
    ChildTable& PromoteIfLarge(ChildTable& t);
    void Drop(pugi::xml_node_struct* key);

    ChildTable m_small[kSmallTables];
    unsigned m_used[kSmallTables] = {};
    unsigned m_clock = 0;
    std::unordered_map<pugi::xml_node_struct*, std::unique_ptr<ChildTable>> m_large;
    // A bit per key of m_large (set, never cleared until Clear): most parents
    // are found absent without a look into the map.
    std::uint64_t m_largeKeys = 0;
    static std::uint64_t KeyBit(pugi::xml_node_struct* key)
    {
        return std::uint64_t{1} << ((reinterpret_cast<std::uintptr_t>(key) >> 5) & 63);
    }
    ChildTable* m_last = nullptr; // the table Find returned last
    pugi::xml_node m_cursor;
    pugi::xml_node_struct* m_cursorKey = nullptr;
    std::vector<Step> m_path; // the sections entered, the cursor last
};

} // namespace xmlstore
