/*
 * Caches the children of each visited parent node: each child's name length and hash, plus its
 * Num, read only when first needed. With this cache the store can find a child by name, or by name
 * and instance, without walking the DOM. ChildTable scans short lists behind a 256-bit name
 * filter. Past kLargeChildren it adds two linear-probed hash tables: one maps each name to its
 * first and last child, with per-child prev/next links, and one maps each (name, Num) pair to its
 * first child. ChildIndex recycles eight small tables, least recently used first, and keeps large
 * ones in a map keyed by node address. It also tracks the cursor and the sections entered; DOM
 * changes must be reported through Appended and Removing.
 */
#include "ChildIndex.h"

#include <cstring>

#include "NumberText.h"

namespace xmlstore
{

namespace
{
constexpr std::size_t kMinSlots = 32;

std::uint32_t SectionHash(std::uint32_t nameHash, INT32 num)
{
    // Folds the instance into the name's hash and then scrambles the result, so sections of one
    // name with different Num values spread over the slots.
    std::uint32_t h = nameHash ^ (static_cast<std::uint32_t>(num) * 0x9e3779b1U);
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    return h;
}

// Returns the smallest power of two that is at least kMinSlots and at least twice count, which
// keeps each table at most half full. Count 10 gives 32; count 40 gives 128, because 32 and 64 are
// both below 80.
std::size_t SlotsFor(std::size_t count)
{
    std::size_t n = kMinSlots;
    while (n < count * 2)
        n *= 2;
    return n;
}

// The home slot of an entry at j may move into the hole at `hole` unless it
// lies cyclically inside (hole, j].
bool StaysPut(std::size_t hole, std::size_t j, std::size_t home)
{
    // Example with 8 slots: hole 6, j 1 after wrapping. Home 7 lies in (6, 1], so the entry stays;
    // home 3 does not, so the entry moves to slot 6.
    return hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
}
} // namespace

bool ReadInstance(pugi::xml_node node, INT32* pInstance)
{
    // The first attribute is "Num" on every section the store writes.
    pugi::xml_attribute num = node.first_attribute();
    if (num)
    {
        const char* name = num.name();
        if (!(name[0] == 'N' && name[1] == 'u' && name[2] == 'm' && name[3] == '\0'))
            num = node.attribute("Num");
    }
    if (!num)
        return false;
    *pInstance = static_cast<INT32>(static_cast<unsigned long long>(ReadSigned(num.value(), 10)));
    return true;
}

// --- ChildTable ----------------------------------------------------------------------

void ChildTable::Reset(pugi::xml_node_struct* key)
{
    m_key = key;
    m_children.clear();
    m_large = false;
    m_unique = true;
    m_seen[0] = m_seen[1] = m_seen[2] = m_seen[3] = 0;
    m_hint = 0;
    m_links.clear();
    m_names.clear();
    m_nameCount = 0;
    m_sections.clear();
    m_sectionCount = 0;
}

void ChildTable::TakeChildren(ChildTable& from)
{
    // m_seen and m_unique are not rebuilt from the copied children, so this table answers
    // correctly only once MakeLarge has run, as PromoteIfLarge does straight after.
    Reset(from.m_key);
    // Copied: the small table keeps its room for the next parent.
    m_children.assign(from.m_children.begin(), from.m_children.end());
    from.Reset(nullptr);
}

void ChildTable::CheckUnique(const Child& c)
{
    // The bit of the name was set: look whether an earlier child has it.
    const NameKey k{c.name, c.len, c.hash};
    // The last entry is c itself, since NoteName runs after the push. A set bit may belong to
    // another name with the same low 8 hash bits, so only a full compare makes the table
    // non-unique, and it stays so until Reset.
    for (std::size_t i = 0; i + 1 < m_children.size(); ++i)
    {
        if (SameName(m_children[i], k))
        {
            m_unique = false;
            return;
        }
    }
}

void ChildTable::MakeLarge()
{
    if (m_large)
        return;
    m_large = true;
    m_links.clear();
    // Both tables are sized for every child up front (33 children give 128 slots). Children are
    // then indexed in order, so each name's chain and each section's first child follow document
    // order.
    m_names.assign(SlotsFor(m_children.size()), NameSlot{-1, -1});
    m_sections.assign(SlotsFor(m_children.size()), -1);
    for (std::size_t i = 0; i < m_children.size(); ++i)
        Index(static_cast<std::int32_t>(i));
}

std::size_t ChildTable::NameSlotOf(const NameKey& k) const
{
    // Index grows the table before it passes half full, so an empty slot always exists and the
    // probe ends either at the name's slot or at the empty slot where the name would go; first < 0
    // tells them apart.
    const std::size_t mask = m_names.size() - 1;
    std::size_t s = k.hash & mask;
    while (m_names[s].first >= 0 && !SameName(At(m_names[s].first), k))
        s = (s + 1) & mask;
    return s;
}

std::size_t ChildTable::SectionSlotOf(const NameKey& k, INT32 num) const
{
    const std::size_t mask = m_sections.size() - 1;
    std::size_t s = SectionHash(k.hash, num) & mask;
    while (m_sections[s] >= 0)
    {
        const Child& c = At(m_sections[s]);
        if (c.num == num && SameName(c, k))
            break;
        s = (s + 1) & mask;
    }
    return s;
}

void ChildTable::GrowNames()
{
    std::vector<NameSlot> old(SlotsFor(m_nameCount + 1), NameSlot{-1, -1});
    old.swap(m_names);
    const std::size_t mask = m_names.size() - 1;
    for (const NameSlot& slot : old)
    {
        if (slot.first < 0)
            continue;
        std::size_t s = At(slot.first).hash & mask;
        while (m_names[s].first >= 0)
            s = (s + 1) & mask;
        m_names[s] = slot;
    }
}

void ChildTable::GrowSections()
{
    std::vector<std::int32_t> old(SlotsFor(m_sectionCount + 1), -1);
    old.swap(m_sections);
    const std::size_t mask = m_sections.size() - 1;
    for (std::int32_t i : old)
    {
        if (i < 0)
            continue;
        std::size_t s = SectionHash(At(i).hash, At(i).num) & mask;
        while (m_sections[s] >= 0)
            s = (s + 1) & mask;
        m_sections[s] = i;
    }
}

void ChildTable::Index(std::int32_t i)
{
    Child& c = m_children[static_cast<std::size_t>(i)];
    const NameKey k{c.name, c.len, c.hash};
    // m_links is indexed like m_children, so each child must be indexed exactly once and in order,
    // with i equal to the size of m_links before this push.
    m_links.push_back(Link{-1, -1});
    if ((m_nameCount + 1) * 2 > m_names.size())
        GrowNames();
    NameSlot& slot = m_names[NameSlotOf(k)];
    if (slot.first < 0)
    {
        slot = {i, i};
        ++m_nameCount;
    }
    else
    {
        // A repeated name is appended to the tail of its chain. For example, children 3 and 9 with
        // the same name give slot {3, 9}, links[3].next = 9 and links[9].prev = 3.
        m_links[static_cast<std::size_t>(slot.last)].next = i;
        m_links[static_cast<std::size_t>(i)].prev = slot.last;
        slot.last = i;
    }
    if (!HasNum(c))
        return;
    if ((m_sectionCount + 1) * 2 > m_sections.size())
        GrowSections();
    std::int32_t& first = m_sections[SectionSlotOf(k, c.num)];
    if (first < 0)
    {
        first = i;
        ++m_sectionCount;
    }
}

// Backward-shift deletion keeps every probe sequence unbroken.
void ChildTable::EraseNameSlot(std::size_t s)
{
    const std::size_t mask = m_names.size() - 1;
    std::size_t hole = s;
    // Walks the run of filled slots after the hole. Any entry whose home is not in (hole, j] can
    // still be reached from the hole, so it moves there and its old slot becomes the new hole.
    for (std::size_t j = (s + 1) & mask; m_names[j].first >= 0; j = (j + 1) & mask)
    {
        if (!StaysPut(hole, j, At(m_names[j].first).hash & mask))
        {
            m_names[hole] = m_names[j];
            hole = j;
        }
    }
    m_names[hole] = NameSlot{-1, -1};
    --m_nameCount;
}

void ChildTable::EraseSectionSlot(std::size_t s)
{
    const std::size_t mask = m_sections.size() - 1;
    std::size_t hole = s;
    for (std::size_t j = (s + 1) & mask; m_sections[j] >= 0; j = (j + 1) & mask)
    {
        const Child& c = At(m_sections[j]);
        if (!StaysPut(hole, j, SectionHash(c.hash, c.num) & mask))
        {
            m_sections[hole] = m_sections[j];
            hole = j;
        }
    }
    m_sections[hole] = -1;
    --m_sectionCount;
}

void ChildTable::PopLast()
{
    if (m_children.empty())
        return;
    if (m_large)
    {
        const std::int32_t i = static_cast<std::int32_t>(m_children.size() - 1);
        const Child& c = m_children.back();
        const NameKey k{c.name, c.len, c.hash};
        const std::size_t s = NameSlotOf(k);
        // The popped child is the tail of its name's chain. If it is also the head, the chain
        // holds only it and the slot is erased; otherwise the previous child of that name becomes
        // the tail.
        if (m_names[s].first == i)
            EraseNameSlot(s);
        else
        {
            const std::int32_t prev = m_links.back().prev;
            m_names[s].last = prev;
            m_links[static_cast<std::size_t>(prev)].next = -1;
        }
        // Indexing reads the Num of every child, so Read marks exactly the children that went
        // through the section insert. The slot points to i only if no earlier child has the same
        // pair.
        if (c.numState == Child::Num::Read)
        {
            const std::size_t t = SectionSlotOf(k, c.num);
            if (m_sections[t] == i)
                EraseSectionSlot(t);
        }
        m_links.pop_back();
    }
    // A small table that was unique stays so; the name's bit stays set, which
    // costs at most a search.
    m_children.pop_back();
}

std::int32_t ChildTable::First(const NameKey& k) const
{
    if (m_large)
        return m_names[NameSlotOf(k)].first;
    if (Unseen(k))
        return -1;
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        if (SameName(m_children[i], k))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t ChildTable::Section(const NameKey& k, INT32 num)
{
    if (m_large)
        return m_sections[SectionSlotOf(k, num)];
    if (Unseen(k))
        return -1;
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        Child& c = m_children[i];
        if (SameName(c, k) && HasNum(c) && c.num == num)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// --- ChildIndex ----------------------------------------------------------------------

ChildTable* ChildIndex::Find(pugi::xml_node_struct* key)
{
    if (m_last && m_last->Key() == key)
        return m_last;
    for (std::size_t i = 0; i < kSmallTables; ++i)
    {
        if (m_small[i].Key() == key)
        {
            m_used[i] = ++m_clock;
            return m_last = &m_small[i];
        }
    }
    // A clear bit proves there is no large table for this key. A set bit may belong to another key
    // or to a dropped table, so the map still decides.
    if ((m_largeKeys & KeyBit(key)) == 0)
        return nullptr;
    auto it = m_large.find(key);
    if (it != m_large.end())
        return m_last = it->second.get();
    return nullptr;
}

// The least recently used small table.
ChildTable& ChildIndex::SmallSlot()
{
    std::size_t oldest = 0;
    for (std::size_t i = 1; i < kSmallTables; ++i)
    {
        if (m_used[i] < m_used[oldest])
            oldest = i;
    }
    m_used[oldest] = ++m_clock;
    if (m_last == &m_small[oldest])
        m_last = nullptr;
    return m_small[oldest];
}

ChildTable& ChildIndex::PromoteIfLarge(ChildTable& t)
{
    if (t.Large() || t.Size() <= ChildTable::kLargeChildren)
        return t;
    m_largeKeys |= KeyBit(t.Key());
    // operator[] either creates the entry or replaces an existing table under the same key.
    std::unique_ptr<ChildTable>& slot = m_large[t.Key()];
    slot = std::make_unique<ChildTable>();
    slot->TakeChildren(t);
    slot->MakeLarge();
    return *(m_last = slot.get());
}

ChildTable& ChildIndex::Lookup(pugi::xml_node parent, pugi::xml_node_struct* key)
{
    if (ChildTable* t = Find(key))
        return *t;
    ChildTable& t = SmallSlot();
    t.Reset(key);
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    {
        // The store's documents hold elements and text only, and text has no
        // name: a named child is an element.
        const char* name = child.name();
        // Skips unnamed children that are not elements, such as text; an element with an empty
        // name is still listed, and Num stays Unread so building reads no attributes.
        if (*name == '\0' && child.type() != pugi::node_element)
            continue;
        std::uint32_t len;
        const std::uint32_t hash = HashName(name, &len);
        t.Push(child, name, len, hash, 0, Child::Num::Unread);
    }
    m_last = &t;
    // Callers must use the returned reference: past kLargeChildren it is the new large table, and
    // t has been emptied.
    return PromoteIfLarge(t);
}

void ChildIndex::SetCursor(pugi::xml_node node)
{
    m_cursor = node;
    m_cursorKey = node.internal_object();
}

void ChildIndex::Enter(const Child& c)
{
    // If the last step is not the cursor, the cursor moved through SetCursor, so the old path no
    // longer leads to it and is dropped.
    if (!m_path.empty() && m_path.back().key != m_cursorKey)
        m_path.clear();
    SetCursor(c.node);
    m_path.push_back(Step{c, m_cursorKey});
    HasNum(m_path.back().child);
}

void ChildIndex::Leave(pugi::xml_node parent)
{
    if (!m_path.empty() && m_path.back().key == m_cursorKey)
        m_path.pop_back();
    SetCursor(parent);
}

const Child& ChildIndex::Cursor()
{
    if (m_path.empty() || m_path.back().key != m_cursorKey)
    {
        m_path.clear();
        Child c{m_cursor, "", 0, 0, 0, Child::Num::None};
        if (m_cursor.type() == pugi::node_element)
        {
            c = Describe(m_cursor);
            HasNum(c);
        }
        m_path.push_back(Step{c, m_cursorKey});
    }
    // The reference points into m_path, so any later Enter, Leave, Clear or rebuild invalidates
    // it.
    return m_path.back().child;
}

void ChildIndex::EnterFresh(const Child& c)
{
    Enter(c);
    // No table can be kept for a new element: a removed element's tables go
    // with it, so none is left for an address the DOM hands out again.
    ChildTable& t = SmallSlot();
    // The new element starts with an empty table under its own key, so Current needs no DOM walk
    // and later Appended calls fill the table.
    t.Reset(m_cursorKey);
    m_last = &t;
}

void ChildIndex::Appended(const Child& c)
{
    if (ChildTable* t = Find(m_cursorKey))
    {
        t->Push(c);
        PromoteIfLarge(*t);
    }
}

void ChildIndex::Drop(pugi::xml_node_struct* key)
{
    if (m_last && m_last->Key() == key)
        m_last = nullptr;
    for (ChildTable& t : m_small)
    {
        if (t.Key() == key)
            t.Reset(nullptr);
    }
    if (m_largeKeys & KeyBit(key))
        m_large.erase(key);
}

void ChildIndex::Removing(pugi::xml_node parent)
{
    const pugi::xml_node victim = m_cursor;
    // The tables of a victim's descendants would outlive their nodes (and
    // could be taken for new nodes at the same addresses): with any
    // descendants, everything is dropped.
    if (victim.first_child())
    {
        // first_child counts text too, so a victim that holds only text also clears every table.
        Clear();
        SetCursor(parent);
        return;
    }
    Drop(m_cursorKey);
    Leave(parent);
    if (ChildTable* t = Find(m_cursorKey))
    {
        // Only removing the last child can be mirrored by PopLast. Removing any other child shifts
        // the positions after it, so the parent's table is dropped and rebuilt on its next use.
        if (t->Size() > 0 && t->At(static_cast<std::int32_t>(t->Size() - 1)).node == victim)
            t->PopLast();
        else
            Drop(t->Key());
    }
}

void ChildIndex::Clear()
{
    for (ChildTable& t : m_small)
        t.Reset(nullptr);
    m_large.clear();
    m_largeKeys = 0;
    m_last = nullptr;
    m_path.clear();
}

} // namespace xmlstore
