#include "StoreDocument.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>

#include "NumberText.h"
#include "xml/PugiStringWriter.h"

namespace xmlstore
{

namespace
{
// Comments, processing instructions and the declaration are skipped, CDATA is
// kept, references are decoded and white-space-only text is dropped, so an
// element with children has no text children. The text that opens an element
// is kept in the element itself (its own text, where an element written here
// has a text child): one node less per value.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                   pugi::parse_wnorm_attribute | pugi::parse_embed_pcdata;

// A search among the children that visits more than this many of them makes
// the section's tables.
constexpr std::uint32_t kLargeScan = 32;

std::uint64_t FilterBit(NameId name)
{
    return std::uint64_t{1} << ((name * 0x9E3779B1U) >> 26);
}

std::uint32_t Mix(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

std::uint32_t SectionHash(NameId name, INT32 num)
{
    return Mix(name * 0x9E3779B1U ^ static_cast<std::uint32_t>(num));
}

std::size_t SlotsFor(std::size_t count)
{
    std::size_t n = 32;
    while (n < count * 2)
        n *= 2;
    return n;
}

// An entry whose home is `home` may move into the hole unless its home lies
// cyclically inside (hole, j].
bool StaysPut(std::size_t hole, std::size_t j, std::size_t home)
{
    return hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
}

// What pugixml's print adds for a byte of text: "&amp;", "&lt;", "&gt;" and
// "&#NN;" for the control characters but tab, line feed and return.
constexpr auto kEscapeExtra = [] {
    std::array<std::uint8_t, 256> extra{};
    for (unsigned c = 1; c < 32; ++c)
        extra[c] = (c == '\t' || c == '\n' || c == '\r') ? 0 : 4;
    extra['&'] = 4;
    extra['<'] = 3;
    extra['>'] = 3;
    return extra;
}();

// The instance of a section: "Num" read as a signed 32-bit integer (decimal,
// leading blanks and a sign allowed, overlong digit strings saturated and then
// cut to 32 bits). An element without it has none.
bool ReadInstance(pugi::xml_node node, INT32* pInstance)
{
    // An attribute is one pointer, null for none: tested without a call.
    static_assert(sizeof(pugi::xml_attribute) == sizeof(const void*) &&
                  std::is_trivially_copyable_v<pugi::xml_attribute>);
    // A section carries "Num" alone: the first attribute is tried before
    // the attributes are searched by name.
    pugi::xml_attribute num = node.first_attribute();
    if (std::bit_cast<const void*>(num) == nullptr)
        return false;
    const char* name = num.name();
    if (!(name[0] == 'N' && name[1] == 'u' && name[2] == 'm' && name[3] == '\0'))
    {
        num = node.attribute("Num");
        if (std::bit_cast<const void*>(num) == nullptr)
            return false;
    }
    *pInstance = static_cast<INT32>(static_cast<unsigned long long>(ReadSigned(num.value(), 10)));
    return true;
}

// The element holds its own text (only a parsed one can, even an empty one).
bool HasOwnText(pugi::xml_node element)
{
    return *element.value() != '\0' || element.text().data() == element;
}

// Copies a few bytes without a call: names and numbers are short.
inline char* CopyShort(char* to, const char* from, std::size_t n)
{
    if (n >= 8)
    {
        if (n > 16)
        {
            std::memcpy(to, from, n);
            return to + n;
        }
        __builtin_memcpy(to, from, 8);
        __builtin_memcpy(to + n - 8, from + n - 8, 8);
    }
    else if (n >= 4)
    {
        __builtin_memcpy(to, from, 4);
        __builtin_memcpy(to + n - 4, from + n - 4, 4);
    }
    else
    {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
    return to + n;
}

// The first and the last word of n bytes (one to two words) are the same
// in a and b: all n bytes are.
template <class Word>
bool SameEnds(const char* a, const char* b, std::size_t n)
{
    Word x[2], y[2];
    __builtin_memcpy(&x[0], a, sizeof(Word));
    __builtin_memcpy(&y[0], b, sizeof(Word));
    __builtin_memcpy(&x[1], a + n - sizeof(Word), sizeof(Word));
    __builtin_memcpy(&y[1], b + n - sizeof(Word), sizeof(Word));
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

// The first n bytes of a and b are the same; both hold n bytes at least.
// Compared without a call: names are short.
inline bool SameBytes(const char* a, const char* b, std::size_t n)
{
    if (n > 16)
        return std::memcmp(a, b, n) == 0;
    if (n >= 8)
        return SameEnds<std::uint64_t>(a, b, n);
    if (n >= 4)
        return SameEnds<std::uint32_t>(a, b, n);
    for (std::size_t i = 0; i < n; ++i)
    {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Writes the text into a string sized beforehand (Document::m_bound). The
// printer makes room for each tag before it writes it (Room); should the
// room ever run short, the string grows.
struct WritingSink
{
    std::string& out;
    std::string_view indent;
    char* at = out.data();
    char* end = out.data() + out.size();

    void Room(std::size_t n)
    {
        if (static_cast<std::size_t>(end - at) >= n) [[likely]]
            return;
        const std::size_t used = static_cast<std::size_t>(at - out.data());
        out.resize(std::max(2 * out.size(), used + n));
        at = out.data() + used;
        end = out.data() + out.size();
    }
    // The rest write into room made before.
    void Put(char c) { *at++ = c; }
    void Put(const char* s, std::size_t n) { at = CopyShort(at, s, n); }
    void Number(INT32 n) { at = std::to_chars(at, at + 11, n).ptr; } // "%d": 11 characters at most
    void Indent(unsigned depth)
    {
        if (indent.empty()) // the texts sent and stored
            return;
        for (unsigned i = 0; i < depth; ++i)
            Put(indent.data(), indent.size());
    }
    void Text(const char* text, std::uint32_t len, std::uint32_t printed)
    {
        if (printed == len)
        {
            Put(text, len);
            return;
        }
        for (std::uint32_t i = 0; i < len; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            switch (c)
            {
            case '&':
                Put("&amp;", 5);
                break;
            case '<':
                Put("&lt;", 4);
                break;
            case '>':
                Put("&gt;", 4);
                break;
            default:
                if (c < 32 && c != '\t' && c != '\n' && c != '\r')
                {
                    const char ref[5] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10),
                                         ';'};
                    Put(ref, 5);
                }
                else
                {
                    Put(static_cast<char>(c));
                }
                break;
            }
        }
    }
    std::size_t Written() const { return static_cast<std::size_t>(at - out.data()); }
};

// The elements a print has opened and not closed yet: as deep as the frame's
// documents go without an allocation.
class OpenElements
{
public:
    OpenElements() = default;
    OpenElements(const OpenElements&) = delete;
    OpenElements& operator=(const OpenElements&) = delete;

    void push_back(std::uint32_t i)
    {
        if (m_size == m_capacity) [[unlikely]]
            Grow();
        m_data[m_size++] = i;
    }
    std::uint32_t back() const { return m_data[m_size - 1]; }
    void pop_back() { --m_size; }
    bool empty() const { return m_size == 0; }

private:
    [[gnu::noinline]] void Grow()
    {
        std::vector<std::uint32_t> more(m_data, m_data + m_size);
        more.resize(2 * m_capacity);
        m_more.swap(more);
        m_data = m_more.data();
        m_capacity = m_more.size();
    }

    std::uint32_t m_inline[32];
    std::vector<std::uint32_t> m_more;
    std::uint32_t* m_data = m_inline;
    std::size_t m_capacity = 32;
    std::size_t m_size = 0;
};

// Grows a vector as push_back would, so that the push that follows cannot
// fail: the tree is changed only after everything that can fail.
template <class T>
void RoomForOneMore(std::vector<T>& v, std::size_t growth = 2)
{
    if (v.size() == v.capacity())
        v.reserve(v.capacity() * growth + 16);
}

// The nodes of a document being built grow fourfold: a whole frame's
// document has tens of thousands, and each growth copies them all.
constexpr std::size_t kNodeGrowth = 4;

// The lengths kept before a built value's text.
struct TextHeader
{
    std::uint32_t len;
    std::uint32_t printed;
};

TextHeader HeaderOf(const void* text)
{
    TextHeader h;
    std::memcpy(&h, static_cast<const char*>(text) - sizeof h, sizeof h);
    return h;
}

// The children of a section in one pass: the generation of the pass and the
// last child of each name seen in it.
struct LinkScratch
{
    std::vector<std::uint64_t> last; // generation << 32 | child
    std::uint32_t generation = 0;
};
thread_local LinkScratch t_link;

// By label name, guesses only (Document::IndexChildren): the label name of
// the first child an element of the name had last (first half), and the
// label name that last followed a child of the name (second half).
thread_local std::vector<NameId> t_nextName;

// The name (of that length) is the label's string.
bool SameName(const NameText& label, const char* name, std::size_t len)
{
    return label.len == len && SameBytes(label.text, name, len);
}

// A pugixml node kept in a Node's pointer (Document::Dom).
static_assert(sizeof(pugi::xml_node) == sizeof(const void*) && std::is_trivially_copyable_v<pugi::xml_node>);
const void* Stored(pugi::xml_node node)
{
    return std::bit_cast<const void*>(node);
}
// A null node is none: tested without a call.
bool IsNode(pugi::xml_node node)
{
    return Stored(node) != nullptr;
}
} // namespace

// Hashed look-ups of one section: the first and last child of each name, and
// the first of each (name, instance).
struct Document::Table
{
    std::vector<NameSlot> names;
    std::vector<Index> sections;
    std::size_t nameCount = 0;
    std::size_t sectionCount = 0;
};

// The texts and names of one document, in blocks that never move.
class Document::TextStore
{
public:
    char* Allocate(std::size_t n)
    {
        if (n > m_left)
        {
            const std::size_t size = std::max(n, m_next);
            m_blocks.emplace_back(new char[size]);
            m_at = m_blocks.back().get();
            m_left = size;
            m_next = std::min<std::size_t>(m_next * 2, 64 * 1024);
        }
        char* p = m_at;
        m_at += n;
        m_left -= n;
        return p;
    }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_at = nullptr;
    std::size_t m_left = 0;
    std::size_t m_next = 512;
};

Document::Document()
{
    Clear();
}

Document::~Document() = default;

// What a built node may add to a print at most, indentation aside: its name
// twice (":anonymous" for none), its instance, its tags and the line ends
// around them; its text is added where it is set.
std::size_t Document::PrintBound(NameId name, bool bHasNum, INT32 num) const
{
    const std::size_t len = Name(name).len;
    std::size_t bound = 2 * (len != 0 ? len : 10) + 8;
    if (bHasNum)
    {
        // ' Num="' and '"' around the digits and the sign.
        std::uint32_t u = num < 0 ? 0U - static_cast<std::uint32_t>(num) : static_cast<std::uint32_t>(num);
        std::size_t digits = 1;
        while (u >= 10)
        {
            u /= 10;
            ++digits;
        }
        bound += 7 + digits + (num < 0 ? 1 : 0);
    }
    return bound;
}

void Document::Clear()
{
    m_lastFirst = LastFirst{};
    m_bound = 1;
    m_indents = 0;
    m_nodes.clear();
    m_nodes.reserve(32);
    m_nodes.push_back(Node{LabelName(static_cast<eDataLabel>(kDataLabelCount)), 0, 0, 0, 0, 0, 0, kLinked, 0,
                           nullptr});
    m_path.assign(1, Level{0, 0, {}});
    m_tables.clear();
    m_freeTables.clear();
    m_texts.reset();
    m_extraNames.clear();
    m_extraIds.clear();
    m_dom.reset();
}

bool Document::Parse(const char* text)
{
    // As load_string: the text's own encoding, no detection.
    const std::size_t len = std::strlen(text);
    auto dom = std::make_unique<pugi::xml_document>();
    const bool ok = static_cast<bool>(dom->load_buffer(text, len, kParseOptions, pugi::encoding_utf8));
    Clear();
    if (!ok)
        return false;
    m_dom = std::move(dom);
    return IndexRoot(len);
}

bool Document::ParseBuffer(const std::string& bytes)
{
    auto dom = std::make_unique<pugi::xml_document>();
    const bool ok = static_cast<bool>(dom->load_buffer(bytes.data(), bytes.size(), kParseOptions));
    Clear();
    if (!ok)
        return false;
    m_dom = std::move(dom);
    return IndexRoot(bytes.size());
}

// The document's own elements are indexed now; those of every other
// element when a look-up or the cursor first goes among them (most of a
// reply is read, but a command's or a query's document mostly is not).
bool Document::IndexRoot(std::size_t bytes)
{
    try
    {
        m_nodes[0].ptr = Stored(*m_dom);
        m_nodes[0].bits &= ~kLinked;
        // Nearly every element of the frame's documents takes 20 to 25 bytes.
        m_nodes.reserve(bytes / 20 + 8);
        IndexChildren(0);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        Clear();
        return false;
    }
}

// A node for each element among the children of a parsed element, in order,
// with its name's number, linked to the other children of its name; the
// element's filter of names. The text children have no node. Should memory
// run out, the nodes made are dropped and the element stays as it was.
void Document::IndexChildren(Index p)
{
    const std::size_t before = m_nodes.size();
    try
    {
        const std::uint32_t labels = m_labelCount;
        if (t_nextName.size() != 2 * std::size_t{labels})
            t_nextName.assign(2 * std::size_t{labels}, 0);
        NameId* const firstOf = t_nextName.data();
        NameId* const next = firstOf + labels;
        LinkScratch& s = t_link;
        if (++s.generation == 0)
        {
            std::fill(s.last.begin(), s.last.end(), 0);
            s.generation = 1;
        }
        if (s.last.size() < labels + m_extraNames.size())
            s.last.resize(labels + m_extraNames.size(), 0);
        const std::uint64_t tag = std::uint64_t{s.generation} << 32;
        // The documents repeat their sequences of names: the name that
        // followed the previous one last time is tried first.
        NameId* guess = firstOf + (m_nodes[p].name < labels ? m_nodes[p].name : 0);
        std::uint64_t filter = 0;
        std::uint64_t* lastOf = s.last.data(); // by name: tag | the last child of the name so far
        // The children take the indices from `before` on, one after the other.
        Index i = static_cast<Index>(before);
        for (pugi::xml_node child = Dom(p).first_child(); IsNode(child); child = child.next_sibling())
        {
            const char* name = child.name();
            if (*name == '\0')
                continue;
            NameId id = *guess;
            const std::size_t len = std::strlen(name);
            if (!SameName(m_labelTexts[id], name, len)) [[unlikely]]
            {
                if (!FindLabelName(name, len, HashName(name, len), &id))
                {
                    id = InternOther(name, len);
                    if (id >= s.last.size())
                        s.last.resize(id + 1, 0);
                    lastOf = s.last.data();
                }
                if (id < labels)
                    *guess = id;
            }
            if (id < labels)
                guess = next + id;
            // "Num" is read when a section is looked for (most elements are
            // values), and the children when the element is first entered.
            std::uint32_t bits = kNumUnread;
            const std::uint64_t last = lastOf[id];
            if ((last & ~std::uint64_t{0xffffffff}) == tag)
                m_nodes[static_cast<Index>(last)].nextSame = i;
            else
                bits |= kFirstOfName;
            lastOf[id] = tag | i;
            filter |= FilterBit(id);
            m_nodes.push_back(Node{id, 0, 0, 0, i + 1, i == before ? 0 : i - 1, 0, bits, 0, Stored(child)});
            ++i;
        }
        Node& n = m_nodes[p];
        if (i != before)
        {
            m_nodes[i - 1].next = 0;
            n.first = static_cast<Index>(before);
            n.last = i - 1;
        }
        n.filter = filter;
        n.bits |= kLinked;
    }
    catch (const std::bad_alloc&)
    {
        // The nodes made link only to each other.
        m_nodes.resize(before);
        throw;
    }
}

// --- names -------------------------------------------------------------------------------

NameId Document::InternOther(const char* szName, std::size_t len)
{
    const auto it = m_extraIds.find(std::string_view(szName, len));
    if (it != m_extraIds.end())
        return it->second;
    if (!m_texts)
        m_texts = std::make_unique<TextStore>();
    char* copy = m_texts->Allocate(len + 1);
    std::memcpy(copy, szName, len);
    copy[len] = '\0';
    const NameId id = LabelNameCount() + static_cast<NameId>(m_extraNames.size());
    m_extraNames.push_back(NameText{copy, static_cast<std::uint32_t>(len)});
    m_extraIds.emplace(std::string_view(copy, len), id);
    return id;
}

bool Document::Intern(const char* szName, NameId* pId)
{
    std::uint32_t len;
    const std::uint32_t hash = HashName(szName, &len);
    if (FindLabelName(szName, len, hash, pId))
        return true;
    try
    {
        *pId = InternOther(szName, len);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool Document::FindName(const char* szName, NameId* pId) const
{
    std::uint32_t len;
    const std::uint32_t hash = HashName(szName, &len);
    if (FindLabelName(szName, len, hash, pId))
        return true;
    const auto it = m_extraIds.find(std::string_view(szName, len));
    if (it == m_extraIds.end())
        return false;
    *pId = it->second;
    return true;
}

// --- cursor ------------------------------------------------------------------------------

const char* Document::CursorName() const
{
    return AtRoot() ? "" : Name(m_nodes[Cursor()].name).text;
}

// The first child of p of the name after `from` (from the first when 0),
// then from the first up to `from`.
Document::Index Document::ScanFor(Index p, NameId name, Index from, std::uint32_t* pScanned) const
{
    std::uint32_t scanned = 0;
    Index found = 0;
    for (Index i = from != 0 ? from : m_nodes[p].first; i != 0; i = m_nodes[i].next)
    {
        ++scanned;
        if (m_nodes[i].name == name)
        {
            found = i;
            break;
        }
    }
    if (found == 0 && from != 0)
    {
        for (Index i = m_nodes[p].first; i != from; i = m_nodes[i].next)
        {
            ++scanned;
            if (m_nodes[i].name == name)
            {
                found = i;
                break;
            }
        }
    }
    *pScanned = scanned;
    return found;
}

Document::Index Document::FirstNamed(Index p, NameId name)
{
    EnsureLinked(p);
    if (!(m_nodes[p].filter & FilterBit(name)))
        return 0;
    if (const std::uint32_t t = TableOf(p))
        return TableName(t, name);
    std::uint32_t scanned;
    const Index found = ScanFor(p, name, 0, &scanned);
    if (scanned > kLargeScan)
        BuildTable(p);
    return found;
}

Document::Index Document::Search(NameId name)
{
    const Index p = Cursor();
    EnsureLinked(p);
    if (!(m_nodes[p].filter & FilterBit(name)))
        return 0;
    if (const std::uint32_t t = TableOf(p))
        return TableName(t, name);
    Index& hint = Hint();
    std::uint32_t scanned;
    Index found = ScanFor(p, name, hint, &scanned);
    if (found == 0)
    {
        if (scanned > kLargeScan)
            BuildTable(p);
        return 0;
    }
    hint = m_nodes[found].next;
    if (!(m_nodes[found].bits & kFirstOfName))
        found = ScanFor(p, name, 0, &scanned);
    if (scanned > kLargeScan)
        BuildTable(p);
    return found;
}

Document::Index Document::FindSection(NameId name, INT32 num)
{
    Level& level = m_path.back();
    const Index p = level.node;
    SectionMemo& memo = level.memo[MemoSlot(name)];
    // The child after the one found last, when it is the first of its name.
    if (const Index hint = level.hint; hint != 0)
    {
        const Node& h = m_nodes[hint];
        if (h.name == name && (h.bits & kFirstOfName) && IsSection(hint, num))
        {
            level.hint = h.next;
            memo = SectionMemo{hint, hint};
            return hint;
        }
    }
    EnsureLinked(p);
    if (!(m_nodes[p].filter & FilterBit(name)))
        return 0;
    Index found = 0;
    // Where a walk along the children of the name begins: every one before
    // it lacks "Num" or carries a lower instance.
    Index from = 0;
    const bool bKnown = memo.first != 0 && m_nodes[memo.first].name == name;
    if (bKnown)
    {
        from = memo.first;
        if (memo.last != 0)
        {
            // Instances are mostly read in ascending order: the next one
            // after the last found is tried first.
            const Node& last = m_nodes[memo.last];
            if (last.num == num)
                found = memo.last;
            else if (last.num < num)
                from = last.nextSame;
        }
    }
    if (found == 0)
    {
        const std::uint32_t t = TableOf(p);
        if (t != 0 && !(bKnown && from != 0 && IsSection(from, num)))
        {
            found = TableSection(t, name, num);
        }
        else
        {
            if (!bKnown)
            {
                from = FindFirst(name);
                memo = SectionMemo{from, 0};
            }
            m_lastFirst = LastFirst{m_changes, p, name, memo.first};
            bool bLower = true;
            std::uint32_t steps = 0;
            found = WalkFor(from, num, &bLower, &steps);
            if (found != 0 && bLower)
                memo.last = found;
            if (steps > kLargeScan && TableOf(p) == 0)
                BuildTable(p);
        }
    }
    if (found != 0)
        level.hint = m_nodes[found].next;
    return found;
}

Document::Index Document::WalkFor(Index from, INT32 num, bool* pLower, std::uint32_t* pSteps)
{
    for (Index i = from; i != 0; i = m_nodes[i].nextSame)
    {
        ++*pSteps;
        if (IsSection(i, num))
            return i;
        if ((m_nodes[i].bits & kHasNum) && m_nodes[i].num > num)
            *pLower = false;
    }
    return 0;
}

void Document::ReadNum(Index i)
{
    Node& n = m_nodes[i];
    n.bits &= ~kNumUnread;
    if (ReadInstance(Dom(i), &n.num))
        n.bits |= kHasNum;
}

bool Document::IsSection(Index i, INT32 num)
{
    if (m_nodes[i].bits & kNumUnread)
        ReadNum(i);
    return (m_nodes[i].bits & kHasNum) && m_nodes[i].num == num;
}

Document::Index Document::NewNode(NameId name, INT32 num, bool bHasNum)
{
    const Index i = static_cast<Index>(m_nodes.size());
    m_nodes.push_back(Node{name, num, 0, 0, 0, 0, 0, (bHasNum ? kHasNum : 0) | kLinked, 0, nullptr});
    return i;
}

void Document::Link(Index p, Index child, Index first)
{
    ++m_changes;
    Node& c = m_nodes[child];
    Node& parent = m_nodes[p];
    c.prev = parent.last;
    c.next = 0;
    if (parent.last != 0)
        m_nodes[parent.last].next = child;
    else
        parent.first = child;
    parent.last = child;
    parent.filter |= FilterBit(c.name);
    const std::uint32_t t = TableOf(p);
    std::uint32_t steps = 0;
    if (first == 0)
    {
        c.bits |= kFirstOfName;
    }
    else
    {
        // The last child of the name: kept by the tables, else found along
        // the same-name links.
        Index i = t != 0 ? TableNameSlot(t, c.name)->last : first;
        for (; m_nodes[i].nextSame != 0; i = m_nodes[i].nextSame)
            ++steps;
        m_nodes[i].nextSame = child;
    }
    if (t != 0)
    {
        if (!TableAdd(t, child))
            DropTable(p); // searched child by child instead
    }
    else if (steps > kLargeScan)
    {
        BuildTable(p);
    }
}

bool Document::AppendSection(NameId name, INT32 num, bool bHasNum)
{
    const Index p = Cursor();
    try
    {
        // A writer looks for the section before it makes it: the first child
        // of the name was found then.
        const LastFirst& last = m_lastFirst;
        const Index first = last.changes == m_changes && last.parent == p && last.name == name && last.parent != kNoMemo
                                ? last.first
                                : FirstNamed(p, name);
        RoomForOneMore(m_nodes, kNodeGrowth);
        RoomForOneMore(m_path);
        const void* dom = nullptr;
        if (Parsed())
        {
            pugi::xml_node element = Dom(p).append_child(Name(name).text);
            if (!element)
                return false;
            if (bHasNum)
            {
                // "%d"; the instance read back from the text is the one written.
                char text[16];
                const std::to_chars_result r = std::to_chars(text, text + sizeof text, num);
                pugi::xml_attribute attr = element.append_attribute("Num");
                bHasNum = static_cast<bool>(attr);
                if (!attr.set_value(text, static_cast<std::size_t>(r.ptr - text)))
                    num = 0;
            }
            dom = Stored(element);
        }
        const Index i = NewNode(name, num, bHasNum);
        m_nodes[i].ptr = dom;
        Link(p, i, first);
        m_bound += PrintBound(name, bHasNum, num);
        m_indents += 2 * (m_path.size() - 1);
        if (bHasNum)
            Enter(i);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool Document::CursorEmpty() const
{
    const Node& n = m_nodes[Cursor()];
    if (!Parsed())
        return !(n.bits & kText) && n.first == 0;
    pugi::xml_node dom = Dom(Cursor());
    return !dom.first_child() && !HasOwnText(dom);
}

void Document::RemoveCursor()
{
    ++m_changes;
    const Index x = Cursor();
    Level& up = m_path[m_path.size() - 2];
    const Index p = up.node;
    EnsureLinked(p);
    // What the searches among the parent's children learnt may name it.
    std::fill(std::begin(up.memo), std::end(up.memo), SectionMemo{0, 0});
    const Node victim = m_nodes[x];
    Node& parent = m_nodes[p];

    // The children of the name stay linked.
    Index before = 0; // the child of the name before it
    if (victim.bits & kFirstOfName)
    {
        if (victim.nextSame != 0)
            m_nodes[victim.nextSame].bits |= kFirstOfName;
    }
    else
    {
        before = FirstNamed(p, victim.name);
        while (m_nodes[before].nextSame != x)
            before = m_nodes[before].nextSame;
        m_nodes[before].nextSame = victim.nextSame;
    }
    // The last child leaves its parent's tables as they were before it came;
    // any other invalidates them.
    if (const std::uint32_t t = TableOf(p))
    {
        if (parent.last == x)
            TableRemoveLast(t, x, before);
        else
            DropTable(p);
    }
    if (victim.prev != 0)
        m_nodes[victim.prev].next = victim.next;
    else
        parent.first = victim.next;
    if (victim.next != 0)
        m_nodes[victim.next].prev = victim.prev;
    else
        parent.last = victim.prev;
    if (up.hint == x)
        up.hint = victim.next;

    if (Parsed())
        Dom(p).remove_child(Dom(x));
    if (victim.first != 0)
        DropTablesUnder(x);
    m_path.pop_back();
    // What a writer does with a section it opened and left empty: the node is
    // the last one made, and its place is given back.
    if (x + 1 == m_nodes.size() && victim.first == 0)
    {
        m_nodes.pop_back();
        if (!Parsed())
        {
            m_bound -= PrintBound(victim.name, (victim.bits & kHasNum) != 0, victim.num);
            m_indents -= 2 * (m_path.size() - 1);
        }
    }
}

// --- values ------------------------------------------------------------------------------

// A parsed element whose own text is empty: its own text is what the first
// child would be had the text not been kept in the element.
const char* Document::ParsedTextWhenEmpty(Index child) const
{
    pugi::xml_node value = Dom(child);
    const char* own = value.value();
    pugi::xml_node first = value.first_child();
    if (first && first.type() == pugi::node_element)
        return ""; // its own empty text or the element's: "" either way
    if (value.text().data() == value)
        return own;
    return first ? first.value() : nullptr;
}

// A value's text in the document's text store, after its lengths as given
// and as printed (TextHeader).
const char* Document::CopyText(const char* szText, std::size_t len, bool bNumber)
{
    if (!m_texts)
        m_texts = std::make_unique<TextStore>();
    if (len > 0xffffffffU / 5) // its printed length must fit the header
        throw std::bad_alloc();
    char* block = m_texts->Allocate(sizeof(TextHeader) + len + 1);
    char* copy = block + sizeof(TextHeader);
    CopyShort(copy, szText, len);
    copy[len] = '\0';
    // A number's characters (digits, sign, point, blanks) are never escaped.
    std::size_t printed = len;
    for (std::size_t i = 0; i < len && !bNumber; ++i)
        printed += kEscapeExtra[static_cast<unsigned char>(szText[i])];
    const TextHeader h{static_cast<std::uint32_t>(len), static_cast<std::uint32_t>(printed)};
    std::memcpy(block, &h, sizeof h);
    return copy;
}

bool Document::SetText(Index child, const char* szText, std::size_t len, bool bNumber)
{
    try
    {
        if (!Parsed())
        {
            Node& n = m_nodes[child];
            // The same text again (a header rewritten by every command of a
            // batch) is kept as it is.
            if ((n.bits & kText) && HeaderOf(n.ptr).len == len && std::memcmp(n.ptr, szText, len) == 0)
                return true;
            // An element's first child is an element, which keeps no text.
            if ((n.bits & kText) || n.first == 0)
            {
                n.ptr = CopyText(szText, len, bNumber);
                n.bits |= kText;
                m_bound += HeaderOf(n.ptr).printed;
            }
            return true;
        }
        pugi::xml_node value = Dom(child);
        if (HasOwnText(value))
            value.text().set(szText, len);
        else if (pugi::xml_node first = value.first_child())
            first.set_value(szText, len);
        else // only a parsed document holds a value without text; give it one
            value.append_child(pugi::node_pcdata).set_value(szText, len);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool Document::AppendValue(NameId name, const char* szText, std::size_t len, bool bKnownAbsent, bool bNumber)
{
    const Index p = Cursor();
    try
    {
        const Index first = bKnownAbsent ? 0 : FirstNamed(p, name);
        RoomForOneMore(m_nodes, kNodeGrowth);
        const void* ptr;
        bool bText = true;
        if (Parsed())
        {
            pugi::xml_node element = Dom(p).append_child(Name(name).text);
            if (!element)
                return false;
            bText = element.append_child(pugi::node_pcdata).set_value(szText, len);
            ptr = Stored(element);
        }
        else
        {
            ptr = CopyText(szText, len, bNumber);
        }
        const Index i = NewNode(name, 0, false);
        Node& n = m_nodes[i];
        n.ptr = ptr;
        if (!Parsed())
        {
            n.bits |= kText;
            m_bound += PrintBound(name, false, 0) + HeaderOf(ptr).printed;
            m_indents += 2 * (m_path.size() - 1);
        }
        Link(p, i, first);
        return bText;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

// --- tables ------------------------------------------------------------------------------

std::uint32_t Document::TableOf(Index p) const
{
    return m_nodes[p].bits >> kTableShift;
}

void Document::BuildTable(Index p)
{
    try
    {
        std::size_t count = 0;
        for (Index i = m_nodes[p].first; i != 0; i = m_nodes[i].next)
            ++count;
        std::uint32_t t;
        if (!m_freeTables.empty())
        {
            t = m_freeTables.back();
            m_freeTables.pop_back();
        }
        else
        {
            m_tables.emplace_back();
            t = static_cast<std::uint32_t>(m_tables.size());
        }
        Table& table = m_tables[t - 1];
        table.names.assign(SlotsFor(count), NameSlot{0, 0});
        table.sections.assign(SlotsFor(count), 0);
        table.nameCount = table.sectionCount = 0;
        m_nodes[p].bits = (m_nodes[p].bits & ((1U << kTableShift) - 1)) | (t << kTableShift);
        for (Index i = m_nodes[p].first; i != 0; i = m_nodes[i].next)
        {
            if (!TableAdd(t, i))
                throw std::bad_alloc();
        }
    }
    catch (const std::bad_alloc&)
    {
        DropTable(p); // searched child by child instead
    }
}

void Document::DropTable(Index p)
{
    const std::uint32_t t = TableOf(p);
    if (t == 0)
        return;
    m_nodes[p].bits &= (1U << kTableShift) - 1;
    Table& table = m_tables[t - 1];
    std::vector<NameSlot>().swap(table.names);
    std::vector<Index>().swap(table.sections);
    m_freeTables.push_back(t);
}

void Document::DropTablesUnder(Index top)
{
    std::vector<Index> todo{top};
    while (!todo.empty())
    {
        const Index n = todo.back();
        todo.pop_back();
        DropTable(n);
        for (Index i = m_nodes[n].first; i != 0; i = m_nodes[i].next)
        {
            if (m_nodes[i].first != 0)
                todo.push_back(i);
        }
    }
}

Document::NameSlot* Document::TableNameSlot(std::uint32_t t, NameId name)
{
    Table& table = m_tables[t - 1];
    const std::size_t mask = table.names.size() - 1;
    for (std::size_t s = Mix(name) & mask; table.names[s].first != 0; s = (s + 1) & mask)
    {
        if (m_nodes[table.names[s].first].name == name)
            return &table.names[s];
    }
    return nullptr;
}

Document::Index Document::TableName(std::uint32_t t, NameId name)
{
    const NameSlot* slot = TableNameSlot(t, name);
    return slot ? slot->first : 0;
}

Document::Index Document::TableSection(std::uint32_t t, NameId name, INT32 num) const
{
    const Table& table = m_tables[t - 1];
    const std::size_t mask = table.sections.size() - 1;
    for (std::size_t s = SectionHash(name, num) & mask; table.sections[s] != 0; s = (s + 1) & mask)
    {
        const Node& n = m_nodes[table.sections[s]];
        if (n.name == name && n.num == num)
            return table.sections[s];
    }
    return 0;
}

// Rehashes the entries of `slots` into a table for one more than `count`.
template <class Slot, class Key, class Hash>
void Rehash(std::vector<Slot>& slots, std::size_t count, Key key, Hash hash)
{
    std::vector<Slot> old(SlotsFor(count + 1), Slot{});
    old.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& entry : old)
    {
        if (key(entry) == 0)
            continue;
        std::size_t s = hash(entry) & mask;
        while (key(slots[s]) != 0)
            s = (s + 1) & mask;
        slots[s] = entry;
    }
}

bool Document::TableAdd(std::uint32_t t, Index child)
{
    if (m_nodes[child].bits & kNumUnread)
        ReadNum(child);
    Table& table = m_tables[t - 1];
    const Node& c = m_nodes[child];
    try
    {
        if ((table.nameCount + 1) * 2 > table.names.size())
            Rehash(
                table.names, table.nameCount, [](const NameSlot& e) { return e.first; },
                [this](const NameSlot& e) { return Mix(m_nodes[e.first].name); });
        std::size_t mask = table.names.size() - 1;
        std::size_t s = Mix(c.name) & mask;
        while (table.names[s].first != 0 && m_nodes[table.names[s].first].name != c.name)
            s = (s + 1) & mask;
        if (table.names[s].first == 0)
        {
            table.names[s] = NameSlot{child, child};
            ++table.nameCount;
        }
        else
        {
            table.names[s].last = child; // children are added in order
        }
        if (!(c.bits & kHasNum))
            return true;
        if ((table.sectionCount + 1) * 2 > table.sections.size())
            Rehash(
                table.sections, table.sectionCount, [](Index e) { return e; },
                [this](Index e) { return SectionHash(m_nodes[e].name, m_nodes[e].num); });
        mask = table.sections.size() - 1;
        s = SectionHash(c.name, c.num) & mask;
        while (table.sections[s] != 0 &&
               !(m_nodes[table.sections[s]].name == c.name && m_nodes[table.sections[s]].num == c.num))
            s = (s + 1) & mask;
        if (table.sections[s] == 0)
        {
            table.sections[s] = child;
            ++table.sectionCount;
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

// Removes the entry at `at` by backward shift, which keeps every probe
// sequence unbroken.
template <class Slot, class Key, class Hash>
void EraseSlot(std::vector<Slot>& slots, std::size_t at, Key key, Hash hash)
{
    const std::size_t mask = slots.size() - 1;
    std::size_t hole = at;
    for (std::size_t j = (at + 1) & mask; key(slots[j]) != 0; j = (j + 1) & mask)
    {
        if (!StaysPut(hole, j, hash(slots[j]) & mask))
        {
            slots[hole] = slots[j];
            hole = j;
        }
    }
    slots[hole] = Slot{};
}

void Document::TableRemoveLast(std::uint32_t t, Index child, Index before)
{
    if (m_nodes[child].bits & kNumUnread)
        ReadNum(child);
    Table& table = m_tables[t - 1];
    const Node& c = m_nodes[child];
    std::size_t mask = table.names.size() - 1;
    std::size_t s = Mix(c.name) & mask;
    while (table.names[s].first != 0 && m_nodes[table.names[s].first].name != c.name)
        s = (s + 1) & mask;
    if (table.names[s].first == child)
    {
        EraseSlot(
            table.names, s, [](const NameSlot& e) { return e.first; },
            [this](const NameSlot& e) { return Mix(m_nodes[e.first].name); });
        --table.nameCount;
    }
    else if (table.names[s].first != 0)
    {
        table.names[s].last = before;
    }
    if (!(c.bits & kHasNum))
        return;
    mask = table.sections.size() - 1;
    s = SectionHash(c.name, c.num) & mask;
    while (table.sections[s] != 0 && table.sections[s] != child &&
           !(m_nodes[table.sections[s]].name == c.name && m_nodes[table.sections[s]].num == c.num))
        s = (s + 1) & mask;
    if (table.sections[s] == child)
    {
        EraseSlot(
            table.sections, s, [](Index e) { return e; },
            [this](Index e) { return SectionHash(m_nodes[e].name, m_nodes[e].num); });
        --table.sectionCount;
    }
}

// --- text --------------------------------------------------------------------------------

// pugixml's indented print of the same elements: each element starts on a
// new line, indented by its depth, unless it follows a text; a text follows
// its start tag directly and the end tag follows it directly; an element
// without text or children closes itself with " />".
template <class Sink>
void Document::Emit(Sink& sink, Index top, bool bWhole) const
{
    constexpr unsigned kNewline = 1;
    constexpr unsigned kIndent = 2;
    constexpr std::size_t kNumRoom = 18; // ' Num="' and '"' around 11 characters
    const std::size_t step = sink.indent.size();
    unsigned flags = kIndent;
    unsigned depth = 0;
    const Index root = bWhole ? 0 : top;
    Index node = bWhole ? m_nodes[0].first : top;
    OpenElements open;
    auto putName = [&sink](const NameText& name) {
        if (name.len != 0)
            sink.Put(name.text, name.len);
        else
            sink.Put(":anonymous", 10);
    };
    while (node != 0)
    {
        const Node& n = m_nodes[node];
        const NameText name = Name(n.name);
        const std::uint32_t printed = (n.bits & kText) ? HeaderOf(n.ptr).printed : 0;
        // A value (a text and no children, most elements) is closed at once.
        const bool bValue = (n.bits & kText) && n.first == 0;
        sink.Room(2 + step * depth + 10 + name.len + kNumRoom + 3 + printed + (bValue ? 13 + name.len : 0));
        if (flags & kNewline)
            sink.Put('\n');
        if (flags & kIndent)
            sink.Indent(depth);
        flags = kNewline | kIndent;
        sink.Put('<');
        putName(name);
        if (n.bits & kHasNum)
        {
            sink.Put(" Num=\"", 6);
            sink.Number(n.num);
            sink.Put('"');
        }
        bool bClose = false;
        if (bValue)
        {
            sink.Put('>');
            sink.Text(static_cast<const char*>(n.ptr), HeaderOf(n.ptr).len, printed);
            sink.Put("</", 2);
            putName(name);
            sink.Put('>');
        }
        else if ((n.bits & kText) || n.first != 0)
        {
            sink.Put('>');
            open.push_back(node);
            ++depth;
            if (n.bits & kText)
            {
                sink.Text(static_cast<const char*>(n.ptr), HeaderOf(n.ptr).len, printed);
                flags = 0;
            }
            if (n.first != 0)
            {
                node = n.first;
                continue;
            }
            bClose = true;
        }
        else
        {
            sink.Put(" />", 3);
        }
        // On to the next element: a sibling, else close the open ones.
        for (;;)
        {
            if (!bClose)
            {
                if (node == root)
                {
                    node = 0;
                    break;
                }
                if (m_nodes[node].next != 0)
                {
                    node = m_nodes[node].next;
                    break;
                }
                if (open.empty())
                {
                    node = 0;
                    break;
                }
            }
            bClose = false;
            node = open.back();
            open.pop_back();
            --depth;
            const NameText closing = Name(m_nodes[node].name);
            sink.Room(2 + step * depth + 3 + 10 + closing.len);
            if (flags & kNewline)
                sink.Put('\n');
            if (flags & kIndent)
                sink.Indent(depth);
            sink.Put("</", 2);
            putName(closing);
            sink.Put('>');
            flags = kNewline | kIndent;
        }
    }
    sink.Room(1);
    if (flags & kNewline)
        sink.Put('\n');
}

void Document::Write(std::string& out, bool bWhole, const char* indent, bool bDeclaration) const
{
    const Index top = bWhole ? 0 : Cursor();
    if (Parsed())
    {
        out.clear();
        PugiStringWriter writer(out);
        if (bDeclaration)
            m_dom->save(writer, indent, pugi::format_indent, pugi::encoding_utf8);
        else
            Dom(top).print(writer, indent, pugi::format_indent | pugi::format_no_declaration);
        return;
    }
    static constexpr std::string_view kDeclaration = "<?xml version=\"1.0\"?>\n";
    const std::string_view step(indent);
    // Sized once, by a bound no print of this document passes. The text is
    // written from the start over what the string holds: only the room it
    // did not have yet is filled first (a string printed into again and
    // again is not filled at all).
    const std::size_t room = kDeclaration.size() + m_bound + m_indents * step.size();
    if (out.size() < room)
        out.resize(room);
    WritingSink write{out, step};
    if (bDeclaration)
    {
        write.Room(kDeclaration.size());
        write.Put(kDeclaration.data(), kDeclaration.size());
    }
    Emit(write, top, top == 0);
    out.resize(write.Written());
}

} // namespace xmlstore
