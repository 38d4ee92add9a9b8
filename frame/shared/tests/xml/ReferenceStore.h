// The store's rules written out plainly on a pugixml tree, as the store kept
// its documents before it had a writer and look-ups of its own: every search
// walks the children, every value is an element with a text child, pugixml
// prints. The differential tests run the same operations on both and compare
// every result, every read and every printed byte.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "base/SysErrors.h"
#include "platform/Log.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"
#include "xml/PugiStringWriter.h"

// Pairs a pugixml document with a cursor node: section calls move the cursor, value calls act on
// its direct children, and the print calls render the whole document or the cursor's subtree.
class ReferenceStore
{
public:
    // The parse options of the store.
    static constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                              pugi::parse_wnorm_attribute | pugi::parse_embed_pcdata;

    // Cursor on an empty document; m_parsed stays false, so only non-empty node values count as
    // own text.
    ReferenceStore() : m_cur(m_doc) {}
    // A text that does not parse leaves an empty document.
    explicit ReferenceStore(const char* text) : m_parsed(true)
    {
        // reset drops whatever a failed parse built, so the cursor starts on an empty tree.
        if (!m_doc.load_string(text, kParseOptions))
            m_doc.reset();
        m_cur = m_doc;
    }

    eSysErrors CreateAndSelectSection(eDataLabel eLabel, UINT32 uiNum, bool bUseExisting)
    {
        // Kept so that a section found but not to be reused leaves the cursor where it was.
        pugi::xml_node before = m_cur;
        const eSysErrors e = SelectSection(eLabel, uiNum);
        // The cursor is already on this very section, so creating it again would nest it inside
        // itself.
        if (e == eERR_DATA_ALREADY_SELECTED)
            return eERR_DUPLICATE_NESTED_ENTRY;
        if (e == eERR_OK)
        {
            if (bUseExisting)
                return eERR_OK;
            m_cur = before;
            return eERR_ENTRY_ALREADY_EXISTS;
        }
        // Not found: the new section is appended under the cursor, and the cursor moves into it.
        return CreateNewSection(::GetTag(eLabel), uiNum, true);
    }
    eSysErrors CreateNewSection(const char* szName, UINT32 uiNum, bool bUseNum)
    {
        pugi::xml_node s = m_cur.append_child(szName);
        // Without a number the element gets no Num and the cursor stays put.
        if (bUseNum)
        {
            // Written through INT32, so uiNum 0xFFFFFFFF prints as -1, the same form IsSection
            // parses back.
            s.append_attribute("Num").set_value(std::to_string(static_cast<INT32>(uiNum)).c_str());
            m_cur = s;
        }
        return eERR_OK;
    }
    eSysErrors SelectSection(eDataLabel eLabel, UINT32 uiNum)
    {
        const char* tag = ::GetTag(eLabel);
        // The cursor itself is checked before its children.
        if (IsSection(m_cur, tag, uiNum))
            return eERR_DATA_ALREADY_SELECTED;
        // Only direct children are searched, and the first match wins.
        for (pugi::xml_node c = m_cur.first_child(); c; c = c.next_sibling())
        {
            if (c.type() == pugi::node_element && IsSection(c, tag, uiNum))
            {
                m_cur = c;
                return eERR_OK;
            }
        }
        return eERR_NOT_FOUND;
    }
    eSysErrors UnSelectSection(eDataLabel eLabel, UINT32 uiNum)
    {
        // At the document root there is no section to leave.
        if (m_cur == m_doc)
            return eERR_OUT_OF_RANGE;
        return UnSelectSection(::GetTag(eLabel), uiNum);
    }
    eSysErrors UnSelectSection(const char* szName, UINT32 uiNum)
    {
        // Only the section the cursor is on can be left; any other name logs an error and the
        // cursor stays.
        if (szName && IsSection(m_cur, szName, uiNum))
        {
            m_cur = m_cur.parent();
            return eERR_OK;
        }
        ErrorPrintf("UnSelectSection %s mismatch SelectSection %s.\n\r", szName ? szName : "", m_cur.name());
        return eERR_SECTIONNAME_MISMATCH;
    }
    eSysErrors DeleteCurrentSection()
    {
        if (m_cur == m_doc)
        {
            ErrorPrintf("DeleteCurrentSection already on top\n\r");
            return eERR_OUT_OF_RANGE;
        }
        // The cursor moves to the parent before removal, so it never refers to a removed node.
        pugi::xml_node victim = m_cur;
        m_cur = victim.parent();
        m_cur.remove_child(victim);
        return eERR_OK;
    }

    // The common step of every write.
    eSysErrors AddValue(const char* szName, const char* szText, bool bUpdate)
    {
        for (pugi::xml_node c = m_cur.first_child(); c; c = c.next_sibling())
        {
            if (c.type() != pugi::node_element || std::strcmp(c.name(), szName) != 0)
                continue;
            // Only the first matching element is looked at: without bUpdate it refuses, with
            // bUpdate it alone is changed and later duplicates stay.
            if (!bUpdate)
                return eERR_ENTRY_ALREADY_EXISTS;
            if (HasOwnText(c))
                c.text().set(szText);
            else if (pugi::xml_node t = c.first_child())
                t.set_value(szText);
            else
                c.append_child(pugi::node_pcdata).set_value(szText);
            return eERR_OK;
        }
        // No element of that name: the value is appended after the cursor's other children.
        return AddSectionAndValue(szName, szText);
    }
    eSysErrors AddSectionAndValue(const char* szName, const char* szText)
    {
        // The text goes into a PCDATA child, not into the element's own value.
        m_cur.append_child(szName).append_child(pugi::node_pcdata).set_value(szText);
        return eERR_OK;
    }

    // The text the reads see: of the last occurrence with text, each one
    // without counted in *pNoText.
    const char* GetValue(const char* szName, int* pNoText) const
    {
        // A later occurrence with text replaces an earlier one; pNoText must not be null and is
        // only ever incremented, never reset.
        const char* last = nullptr;
        for (pugi::xml_node c = m_cur.first_child(); c; c = c.next_sibling())
        {
            if (c.type() != pugi::node_element || std::strcmp(c.name(), szName) != 0)
                continue;
            if (const char* t = TextOf(c))
                last = t;
            else
                ++*pNoText;
        }
        return last;
    }
    const char* GetValueAllowSpaces(const char* szName) const
    {
        pugi::xml_node last;
        for (pugi::xml_node c = m_cur.first_child(); c; c = c.next_sibling())
        {
            if (c.type() == pugi::node_element && std::strcmp(c.name(), szName) == 0)
                last = c;
        }
        if (!last)
            return nullptr;
        const char* t = TextOf(last);
        // An element present without text reads as a single space, so a caller can tell it apart
        // from an absent one, which gives nullptr.
        return t ? t : " ";
    }
    bool Exist(const char* szName) const
    {
        for (pugi::xml_node c = m_cur.first_child(); c; c = c.next_sibling())
        {
            if (c.type() == pugi::node_element && std::strcmp(c.name(), szName) == 0)
                return true;
        }
        return false;
    }
    // Empty means no child node of any kind and no text held by the node itself.
    bool IsCurrentSectionEmpty() const { return !m_cur.first_child() && !HasOwnText(m_cur); }

    std::string Text(bool bFullTree, bool indent) const
    {
        std::string s;
        PugiStringWriter out(s);
        pugi::xml_node top = bFullTree ? pugi::xml_node(m_doc) : m_cur;
        // With format_indent and an empty indent string, each node still goes on its own line,
        // just unindented.
        top.print(out, indent ? "  " : "", pugi::format_indent | pugi::format_no_declaration);
        return s;
    }
    std::string Printed() const
    {
        std::string s;
        PugiStringWriter out(s);
        m_doc.print(out, "\t", pugi::format_indent);
        return s;
    }
    std::string Saved() const
    {
        std::string s;
        PugiStringWriter out(s);
        // Unlike print, save writes an XML declaration first, since format_no_declaration is not
        // set here.
        m_doc.save(out, "", pugi::format_indent, pugi::encoding_utf8);
        return s;
    }

private:
    static bool IsSection(pugi::xml_node n, const char* szName, UINT32 uiNum)
    {
        if (n.type() != pugi::node_element || std::strcmp(n.name(), szName) != 0)
            return false;
        pugi::xml_attribute num = n.attribute("Num");
        // Both sides pass through INT32, so "-1" matches uiNum 0xFFFFFFFF; text without digits
        // reads as 0 and matches section 0.
        return num && static_cast<INT32>(std::strtoll(num.value(), nullptr, 10)) == static_cast<INT32>(uiNum);
    }
    bool HasOwnText(pugi::xml_node n) const
    {
        // Own text is a non-empty value, or, in a parsed document, a node whose text() resolves to
        // the node itself.
        return *n.value() != '\0' || (m_parsed && n.text().data() == n);
    }
    const char* TextOf(pugi::xml_node n) const
    {
        if (HasOwnText(n))
            return n.value();
        pugi::xml_node first = n.first_child();
        if (!first)
            return nullptr;
        // An element as first child reads as empty text rather than as absent.
        return first.type() == pugi::node_element ? "" : first.value();
    }

    pugi::xml_document m_doc;
    pugi::xml_node m_cur;
    bool m_parsed = false;
};
