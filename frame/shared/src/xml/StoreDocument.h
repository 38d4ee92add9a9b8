// The store's document: one light tree of its own, whatever the document's
// source. Private to the store.
//
// Every element is a Node in one array (the document node first), linked to
// its parent's other children and to the next child of the same name, with
// its name as a number (LabelNames.h) and its instance ("Num") as an integer.
//
//  - A document built through the store lives in the tree alone: a value's
//    text is kept in the document's own text store (one arena per document),
//    and the text is printed straight from the tree into a string sized once,
//    byte for byte as pugixml prints the same elements.
//  - A parsed document stays a pugixml tree, which keeps the texts and prints
//    it; the tree of Nodes is its index, an element's children indexed when
//    a look-up or the cursor first goes among them (the document's own
//    elements at the parse), and every change goes to both.
//
// Look-ups among the cursor's children compare numbers: a 64-bit filter of
// the names present rules most absent names out at once, a search resumes
// where the previous one left off (values are mostly read in the order they
// were written), each section on the way to the cursor keeps where the
// sections of a few names were found (they are read again in the same
// order), and a section found to have many children gets hashed tables of
// its names and (name, instance) pairs.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "LabelNames.h"
#include "platform/Types.h"

namespace xmlstore
{

class Document
{
public:
    using Index = std::uint32_t; // a node; 0, the document node, stands for none among children

    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The content of `text`, or of the file's bytes, parsed with the store's
    // options; false when it does not parse, and the document is then empty
    // (and built).
    bool Parse(const char* text);
    bool ParseBuffer(const std::string& bytes);

    // --- names ----------------------------------------------------------------------------
    // The number of a name given as a string (numbered here when no label has it).
    bool Intern(const char* szName, NameId* pId);
    // The same without numbering it: false when no element can have the name.
    bool FindName(const char* szName, NameId* pId) const;
    NameText Name(NameId id) const
    {
        return id < m_labelCount ? m_labelTexts[id] : m_extraNames[id - m_labelCount];
    }

    // --- cursor ---------------------------------------------------------------------------
    bool AtRoot() const { return m_path.size() == 1; }
    // The cursor is a section of that name and instance.
    bool CursorIs(NameId name, INT32 num) const
    {
        if (AtRoot())
            return false;
        const Node& n = m_nodes[Cursor()];
        return (n.bits & kHasNum) && n.num == num && n.name == name;
    }
    const char* CursorName() const;
    // The first child of the cursor with that name and instance, or 0.
    Index FindSection(NameId name, INT32 num);
    // The cursor moves to its child (whose "Num" has been read: FindSection
    // found it, or it was made), or back to its parent.
    void Enter(Index child)
    {
        EnsureLinked(child);
        // Made in place: a copy of a level made beforehand would be read back
        // before its stores are done.
        Level& level = m_path.emplace_back();
        level.node = child;
        // Sections too are mostly read in the order written: first the first.
        level.hint = m_nodes[child].first;
    }
    void Leave() { m_path.pop_back(); }
    // Appends an element to the cursor's children: with an instance it becomes
    // the cursor, without one the cursor stays. False: no memory.
    bool AppendSection(NameId name, INT32 num, bool bHasNum);
    // Removes the cursor (never the document node) with everything in it; the
    // cursor moves to the parent.
    void RemoveCursor();
    // The cursor has no children of any kind (its own text counts as one).
    bool CursorEmpty() const;

    // --- values ---------------------------------------------------------------------------
    // The first child of the cursor with that name, or 0.
    Index FindFirst(NameId name)
    {
        // Values are mostly read in the order they were written: the child
        // after the one found last is tried first.
        Level& level = m_path.back();
        const Index hint = level.hint;
        if (hint != 0 && m_nodes[hint].name == name && (m_nodes[hint].bits & kFirstOfName))
        {
            level.hint = m_nodes[hint].next;
            return hint;
        }
        return Search(name);
    }
    // The next child of the same name, or 0.
    Index NextSame(Index child) const { return m_nodes[child].nextSame; }
    // The text of a child as the reads see it: its own text, else that of its
    // first child ("" for an element), or nullptr when it has neither.
    const char* TextOf(Index child) const
    {
        const Node& n = m_nodes[child];
        if (!Parsed())
            return (n.bits & kText) ? static_cast<const char*>(n.ptr) : (n.first != 0 ? "" : nullptr);
        const char* own = Dom(child).value();
        return *own != '\0' ? own : ParsedTextWhenEmpty(child);
    }
    // Replaces the text of the child: its own, else its first child's (an
    // element keeps none), else it is given one. False: no memory.
    // bNumber: the text is a number, which the print writes as it is.
    bool SetText(Index child, const char* szText, std::size_t len, bool bNumber = false);
    // Appends a value: an element with one text (bKnownAbsent: the caller
    // found no child of the name). False: no memory.
    bool AppendValue(NameId name, const char* szText, std::size_t len, bool bKnownAbsent, bool bNumber = false);

    // --- text -----------------------------------------------------------------------------
    // The document (bWhole) or the cursor's element, as pugixml's indented
    // form prints it with `indent` per level, after the declaration line when
    // asked.
    void Write(std::string& out, bool bWhole, const char* indent, bool bDeclaration) const;

private:
    // Node::bits.
    static constexpr std::uint32_t kHasNum = 1;      // carries "Num"
    static constexpr std::uint32_t kFirstOfName = 2; // no earlier sibling has its name
    static constexpr std::uint32_t kText = 4;        // built: holds a text (as its first child)
    static constexpr std::uint32_t kLinked = 8;      // its children are indexed, their same-name links, marks and filter made
    static constexpr std::uint32_t kNumUnread = 16;  // parsed: "Num" not read yet (kHasNum and num mean nothing)
    static constexpr std::uint32_t kTableShift = 5;

    // An element, or the document node (index 0).
    struct Node
    {
        NameId name;
        INT32 num; // the instance, when kHasNum
        Index first, last, next, prev; // element children and siblings
        Index nextSame;                // the next sibling of the same name
        std::uint32_t bits;            // flags below kTableShift, a table's number + 1 above
        std::uint64_t filter;          // a bit for each name among the children
        const void* ptr;               // built: its text (kText); parsed: its pugixml element
    };
    // What FindSection learnt of the children of one name: the first of
    // them, and (0 when none) a section among them found last whose earlier
    // namesakes all lack "Num" or carry a lower instance. Both stay true
    // while the children are only appended to; a removal forgets them.
    struct SectionMemo
    {
        Index first;
        Index last;
    };
    static constexpr std::size_t kSectionMemos = 4; // by name, direct-mapped
    // A section on the way down to the cursor, where the next search among
    // its children begins (0: at the first), and what the searches for its
    // sections learnt: a handler reads the settings of its children and then
    // their status, visiting the same sections twice.
    struct Level
    {
        Index node;
        Index hint;
        SectionMemo memo[kSectionMemos];
    };
    static std::size_t MemoSlot(NameId name) { return (name * 0x9E3779B1U) >> 30; }
    // The first section of the instance among `from` and the later children
    // of its name, or 0. *pLower is cleared when a child passed on the way
    // carries a higher instance; *pSteps counts the children visited.
    Index WalkFor(Index from, INT32 num, bool* pLower, std::uint32_t* pSteps);
    struct NameSlot
    {
        Index first; // 0: empty
        Index last;
    };
    struct Table;
    class TextStore;
    template <class Sink>
    void Emit(Sink& sink, Index top, bool bWhole) const;
    std::size_t PrintBound(NameId name, bool bHasNum, INT32 num) const;

    void Clear();
    bool IndexRoot(std::size_t bytes);
    void IndexChildren(Index p);
    NameId InternOther(const char* szName, std::size_t len);
    bool Parsed() const { return m_dom != nullptr; }
    Index Cursor() const { return m_path.back().node; }
    Index& Hint() { return m_path.back().hint; }
    // A parsed node's pugixml element: its bytes are kept (it is one
    // pointer), so that nothing of the library is called to keep it or to
    // get it back.
    pugi::xml_node Dom(Index i) const { return std::bit_cast<pugi::xml_node>(m_nodes[i].ptr); }
    Index Search(NameId name);
    // The child carries "Num" with that instance (read on first use).
    bool IsSection(Index i, INT32 num);
    void ReadNum(Index i);
    const char* ParsedTextWhenEmpty(Index child) const;

    // Links a new node as the last child of p; `first`: the first child of
    // its name already there, or 0.
    void Link(Index p, Index child, Index first);
    // The first child of p with the name (no hint kept), or 0.
    Index FirstNamed(Index p, NameId name);
    Index ScanFor(Index p, NameId name, Index from, std::uint32_t* pScanned) const;
    // Only a parsed element's children can still wait for their index.
    void EnsureLinked(Index p)
    {
        if (!(m_nodes[p].bits & kLinked)) [[unlikely]]
            IndexChildren(p);
    }
    Index NewNode(NameId name, INT32 num, bool bHasNum);
    const char* CopyText(const char* szText, std::size_t len, bool bNumber);

    // Tables of sections with many children.
    std::uint32_t TableOf(Index p) const;
    void BuildTable(Index p);
    void DropTable(Index p);
    NameSlot* TableNameSlot(std::uint32_t t, NameId name);
    Index TableName(std::uint32_t t, NameId name);
    Index TableSection(std::uint32_t t, NameId name, INT32 num) const;
    bool TableAdd(std::uint32_t t, Index child);
    // The parent's last child, `before` the child of its name before it.
    void TableRemoveLast(std::uint32_t t, Index child, Index before);
    void DropTablesUnder(Index p);

    std::vector<Node> m_nodes;
    std::vector<Level> m_path; // the document node .. the cursor
    std::vector<Table> m_tables;
    std::vector<std::uint32_t> m_freeTables;
    std::unique_ptr<TextStore> m_texts;
    // The strings of the labels' names (LabelNames.h), kept at hand: every
    // print and every value made looks names up.
    const NameText* const m_labelTexts = detail::LabelNames().texts;
    const std::uint32_t m_labelCount = LabelNameCount();
    // Names no label has: their strings and numbers.
    std::vector<NameText> m_extraNames;
    std::unordered_map<std::string_view, NameId> m_extraIds;
    std::unique_ptr<pugi::xml_document> m_dom;
    // Built: the most a print may take, indentation aside, and the number of
    // indentation steps it may take (both only grow but for a section
    // removed as soon as it was made).
    std::size_t m_bound = 1;
    std::size_t m_indents = 0;
    // The first child of a name that FindSection last found, while the tree
    // has not changed since (m_changes counts the changes).
    static constexpr Index kNoMemo = ~Index{0};
    struct LastFirst
    {
        std::uint64_t changes = 0;
        Index parent = kNoMemo;
        NameId name = 0;
        Index first = 0;
    };
    LastFirst m_lastFirst;
    std::uint64_t m_changes = 0;
};

} // namespace xmlstore
