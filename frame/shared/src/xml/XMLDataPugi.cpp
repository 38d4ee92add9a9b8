/*
 * Implements the labelled data store on one xmlstore::Document. The constructors parse text or a
 * stored file. The section calls move the document's cursor down into a child section and back up,
 * so every successful select or create-and-select must later be matched by an unselect or a
 * delete. Writes format numbers and strings into text and then either replace the first child of
 * the label's name under the cursor or append a new one. Reads find that name among the cursor's
 * children, take the last text present, and parse numbers with optional range checks. The
 * whole-document calls print the tree to stdout, to a string or to a file.
 */
#include "xml/XMLDataPugi.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "NumberText.h"
#include "StoreDocument.h"
#include "platform/Log.h"
#include "xml/RangeRefusals.h"
#include "xml/SafeSave.h"

namespace
{
// Logged once for each constructor whose content does not parse, unless the caller asked for no
// log.
const char kConstructionFailed[] = "XMLDataPugi(char*): Creating new XMLDataPugi class.\r\n";

// Reads a stored file and parses it into `doc`. Only regular files are
// read: a FIFO would wait for a writer, and a directory or a device would
// make the library's own file reading misjudge the size.
bool LoadRegularFile(xmlstore::Document& doc, const char* szName)
{
    // Parsing is attempted only when the read reports Read; when the read fails, the document is
    // left as it was.
    std::string data;
    return ReadStoredFile(szName, &data) == eStoredFileRead::Read && doc.ParseBuffer(data);
}

bool ReplaceFile(const std::string& path, const std::string& data)
{
    // A single path and its text, passed to ReplaceFiles as a one-entry list.
    return ReplaceFiles({{path, data}});
}
} // namespace

using xmlstore::Document;
using xmlstore::LabelName;
using xmlstore::NameId;

// A null stream is not parsed at all: the store starts empty and this counts as success.
XMLDataPugi::XMLDataPugi(const char* pInStream, eSysErrors* pError) : m_pDoc(new Document)
{
    Constructed(pInStream == nullptr || m_pDoc->Parse(pInStream), pError);
}

// Same as the first constructor, but a parse failure is reported only through pError and is not
// logged.
XMLDataPugi::XMLDataPugi(const char* pInStream, eSysErrors* pError, Unlogged) : m_pDoc(new Document)
{
    Constructed(pInStream == nullptr || m_pDoc->Parse(pInStream), pError, false);
}

XMLDataPugi::XMLDataPugi(const std::string& stFileName, eSysErrors* pError) : m_pDoc(new Document)
{
    Constructed(LoadRegularFile(*m_pDoc, stFileName.c_str()), pError);
}

// A document that did not parse is left empty and usable.
void XMLDataPugi::Constructed(bool bParsed, eSysErrors* pError, bool bLogFailure)
{
    // pError is optional; the object is usable either way.
    if (pError)
        *pError = bParsed ? eERR_OK : eERR_CLASS_INSTANTIATE_FAILED;
    if (!bParsed && bLogFailure)
        ErrorPrintf("%s", kConstructionFailed);
}

XMLDataPugi::~XMLDataPugi() = default;

const char* XMLDataPugi::GetTag(eDataLabel eLabel)
{
    return ::GetTag(eLabel);
}

// --- sections --------------------------------------------------------------------

eSysErrors XMLDataPugi::CreateAndSelectSection(eDataLabel eLabel, UINT32 uiClassInstance, bool bUseExisting)
{
    // Each result of SelectSection is mapped. Already selected means the cursor itself is that
    // section. OK means the section was found and entered. Not found leads to an append, which
    // makes the new section the cursor.
    const eSysErrors eResult = SelectSection(eLabel, uiClassInstance);
    switch (eResult)
    {
    case eERR_DATA_ALREADY_SELECTED:
        return eERR_DUPLICATE_NESTED_ENTRY;
    case eERR_OK:
        if (bUseExisting)
            return eERR_OK;
        // Without bUseExisting, the select is undone so the cursor is back where the caller left
        // it before the existing section is reported.
        m_pDoc->Leave();
        return eERR_ENTRY_ALREADY_EXISTS;
    case eERR_NOT_FOUND:
        // For example, label X with instance 2 absent: an X carrying Num 2 is appended and becomes
        // the cursor.
        return CreateSection(LabelName(eLabel), uiClassInstance, true);
    default:
        return eResult;
    }
}

eSysErrors XMLDataPugi::CreateNewSection(const char* szName, UINT32 uiClassInstance, bool bUseClassInstance)
{
    if (!szName)
        return eERR_POINTER_INVALID;
    NameId name;
    // Names no label has are numbered here, so a false result can only mean the numbering found no
    // memory.
    if (!m_pDoc->Intern(szName, &name))
        return eERR_MEM_ALLOC_FAILED;
    return CreateSection(name, uiClassInstance, bUseClassInstance);
}

// "%d" of the instance; the instance read back from the text is the one
// written.
eSysErrors XMLDataPugi::CreateSection(std::uint32_t uiName, UINT32 uiClassInstance, bool bUseClassInstance)
{
    // The instance is stored as INT32, so 4294967295 is kept as -1. With bUseClassInstance false,
    // the element carries no Num and the cursor stays where it is.
    return m_pDoc->AppendSection(uiName, static_cast<INT32>(uiClassInstance), bUseClassInstance)
               ? eERR_OK
               : eERR_MEM_ALLOC_FAILED;
}

eSysErrors XMLDataPugi::SelectSection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    const NameId name = LabelName(eLabel);
    const INT32 iInstance = static_cast<INT32>(uiClassInstance);
    // The cursor is checked before its children, so selecting the current section again does not
    // enter a nested namesake.
    if (m_pDoc->CursorIs(name, iInstance))
        return eERR_DATA_ALREADY_SELECTED;
    // Only the cursor's direct children are searched.
    const Document::Index section = m_pDoc->FindSection(name, iInstance);
    if (section == 0)
        return eERR_NOT_FOUND;
    // This pushes one level onto the cursor path; UnSelectSection or DeleteCurrentSection pops it.
    m_pDoc->Enter(section);
    return eERR_OK;
}

eSysErrors XMLDataPugi::UnSelectSection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    // At the document node there is no section to leave.
    if (m_pDoc->AtRoot())
        return eERR_OUT_OF_RANGE;
    // Fast path by label number. Otherwise the same check is made through the label's string,
    // which also logs the mismatch.
    if (m_pDoc->CursorIs(LabelName(eLabel), static_cast<INT32>(uiClassInstance)))
    {
        m_pDoc->Leave();
        return eERR_OK;
    }
    return UnSelectSection(GetTag(eLabel), uiClassInstance);
}

// A name the caller does not give matches no section.
eSysErrors XMLDataPugi::UnSelectSection(const char* szName, UINT32 uiClassInstance)
{
    NameId name;
    // FindName fails when no element can have the name; the cursor then cannot match, and no new
    // number is made for the string.
    if (szName && m_pDoc->FindName(szName, &name) && m_pDoc->CursorIs(name, static_cast<INT32>(uiClassInstance)))
    {
        m_pDoc->Leave();
        return eERR_OK;
    }
    // The cursor is unchanged on a mismatch.
    ErrorPrintf("UnSelectSection %s mismatch SelectSection %s.\n\r", szName ? szName : "", m_pDoc->CursorName());
    return eERR_SECTIONNAME_MISMATCH;
}

eSysErrors XMLDataPugi::DeleteCurrentSection()
{
    if (m_pDoc->AtRoot())
    {
        ErrorPrintf("DeleteCurrentSection already on top\n\r");
        return eERR_OUT_OF_RANGE;
    }
    // The section and everything inside it go away, and the cursor ends on the parent.
    m_pDoc->RemoveCursor();
    return eERR_OK;
}

// --- writes ----------------------------------------------------------------------

eSysErrors XMLDataPugi::AddValue(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    // Unlike AddString, a null text is an error here.
    if (!szValue)
        return eERR_POINTER_INVALID;
    return AddValue(LabelName(eLabel), szValue, std::strlen(szValue), bUpdate);
}

eSysErrors XMLDataPugi::AddValue(std::uint32_t uiName, const char* szValue, size_t len, bool bUpdate, bool bNumber)
{
    // Only the first child of the name is ever replaced; later namesakes keep their texts.
    const Document::Index value = m_pDoc->FindFirst(uiName);
    bool bOk;
    if (value != 0)
    {
        // Without bUpdate an existing value is left untouched.
        if (!bUpdate)
            return eERR_ENTRY_ALREADY_EXISTS;
        bOk = m_pDoc->SetText(value, szValue, len, bNumber);
    }
    else
    {
        // true because FindFirst has just found no child of the name.
        bOk = m_pDoc->AppendValue(uiName, szValue, len, true, bNumber);
    }
    return bOk ? eERR_OK : eERR_MEM_ALLOC_FAILED;
}

// Integers in decimal, as "%hu", "%hi", "%u" and "%i" write them.
template <typename T>
eSysErrors XMLDataPugi::AddInteger(eDataLabel eLabel, T value, bool bUpdate)
{
    // 24 bytes hold any 64-bit decimal with its sign, so the conversion cannot run out of room and
    // its error code is not checked.
    char text[24];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return AddValue(LabelName(eLabel), text, static_cast<size_t>(r.ptr - text), bUpdate, true);
}

// "%<width>.<precision>f". to_chars with a precision writes what printf
// writes; non-finite values, and texts too long for the buffer, are left to
// printf.
eSysErrors XMLDataPugi::AddFixed(eDataLabel eLabel, double dValue, int iWidth, int iPrecision, bool bUpdate)
{
    // NaN and infinities go to printf, which writes them in its own spelling.
    if (std::isfinite(dValue))
    {
        char text[400];
        constexpr size_t kDigits = 96; // room for the number; the rest pads it
        // Most values are floats widened (levels, ratios): a float's own
        // exact print is far cheaper than a double's.
        size_t len = 0;
        // The float path is taken only when the double is exactly a float. 0.5 qualifies; the
        // double 0.1 differs from float 0.1 and goes through the double path.
        if (std::fabs(dValue) <= static_cast<double>(FLT_MAX) &&
            static_cast<double>(static_cast<float>(dValue)) == dValue)
            len = xmlstore::FormatFixed(static_cast<float>(dValue), iPrecision, text);
        // Starts as a success ending after the float's text, so both paths share the padding code
        // below. A zero length from the float formatter falls through to the double path.
        std::to_chars_result r{text + len, std::errc()};
        if (len == 0)
            r = std::to_chars(text, text + kDigits, dValue, std::chars_format::fixed, iPrecision);
        if (r.ec == std::errc())
        {
            len = static_cast<size_t>(r.ptr - text);
            const size_t width = static_cast<size_t>(iWidth);
            // Right-justification as printf's width does it: "3.14" with width 7 becomes "
            // 3.14". Widths beyond the buffer are left unpadded here.
            if (width > len && width <= sizeof text)
            {
                std::memmove(text + (width - len), text, len);
                std::memset(text, ' ', width - len);
                len = width;
            }
            return AddValue(LabelName(eLabel), text, len, bUpdate, true);
        }
    }
    return FormatAndAdd(eLabel, bUpdate, "%*.*f", iWidth, iPrecision, dValue);
}

eSysErrors XMLDataPugi::FormatAndAdd(eDataLabel eLabel, bool bUpdate, const char* fmt, ...)
{
    // The first vsnprintf consumes ap, so a copy is kept for the second pass when the text is too
    // long.
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    char text[70];
    const int n = std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    eSysErrors eResult;
    // vsnprintf returns the full length even when it truncates. The text is formatted again into n
    // + 1 bytes for the terminator, which is then cut off.
    if (n >= 0 && static_cast<size_t>(n) >= sizeof text)
    {
        std::string full(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(full.data(), full.size(), fmt, again);
        full.resize(static_cast<size_t>(n));
        eResult = AddValue(LabelName(eLabel), full.c_str(), full.size(), bUpdate);
    }
    else
    {
        // A formatting error stores an empty text.
        eResult = AddValue(LabelName(eLabel), n < 0 ? "" : text, n < 0 ? 0 : static_cast<size_t>(n), bUpdate);
    }
    va_end(again);
    return eResult;
}

eSysErrors XMLDataPugi::AddUINT8(eDataLabel eLabel, UINT8 uiValue, bool bUpdate)
{
    // The widths match "%hu" and "%hi" as in the comment above AddInteger; to_chars then writes
    // the value's digits.
    return AddInteger(eLabel, static_cast<unsigned short>(uiValue), bUpdate);
}

eSysErrors XMLDataPugi::AddINT8(eDataLabel eLabel, INT8 uiValue, bool bUpdate)
{
    return AddInteger(eLabel, static_cast<short>(uiValue), bUpdate);
}

eSysErrors XMLDataPugi::AddUINT16(eDataLabel eLabel, UINT16 uiValue, bool bUpdate)
{
    return AddInteger(eLabel, static_cast<unsigned short>(uiValue), bUpdate);
}

eSysErrors XMLDataPugi::AddINT16(eDataLabel eLabel, INT16 uiValue, bool bUpdate)
{
    return AddInteger(eLabel, static_cast<short>(uiValue), bUpdate);
}

eSysErrors XMLDataPugi::AddUINT32(eDataLabel eLabel, UINT32 uiValue, bool bUpdate)
{
    return AddInteger(eLabel, static_cast<unsigned>(uiValue), bUpdate);
}

eSysErrors XMLDataPugi::AddINT32(eDataLabel eLabel, INT32 uiValue, bool bUpdate)
{
    return AddInteger(eLabel, static_cast<int>(uiValue), bUpdate);
}

// "%<full>.<remainder>f" when both are given, else "%f".
eSysErrors XMLDataPugi::AddFloat(eDataLabel eLabel, float fValue, UINT8 uiFullPrecision,
                                 UINT8 uiRemainderPrecision, bool bUpdate)
{
    // For example, full 8 and remainder 2 give "%8.2f"; a zero in either gives width 0 and
    // precision 6.
    const bool bShaped = uiFullPrecision != 0 && uiRemainderPrecision != 0;
    const int iWidth = bShaped ? uiFullPrecision : 0;
    const int iPrecision = bShaped ? uiRemainderPrecision : 6;
    char text[64];
    const size_t len = xmlstore::FormatFixed(fValue, iPrecision, text);
    // No padding is needed when the width does not exceed the text. For 1.5f with width 8, "1.50"
    // is only 4 long, so AddFixed pads it to "    1.50".
    if (len != 0 && static_cast<size_t>(iWidth) <= len)
        return AddValue(LabelName(eLabel), text, len, bUpdate, true);
    return AddFixed(eLabel, static_cast<double>(fValue), iWidth, iPrecision, bUpdate);
}

eSysErrors XMLDataPugi::AddDouble(eDataLabel eLabel, double dValue, bool bUpdate)
{
    // Width 0 and precision 6 make this the same as "%f".
    return AddFixed(eLabel, dValue, 0, 6, bUpdate);
}

eSysErrors XMLDataPugi::AddString(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    if (!szValue)
        return eERR_OK;
    // Leading spaces are dropped. An empty or all-space text writes nothing and returns OK, so any
    // existing value stays.
    while (*szValue == ' ')
        ++szValue;
    if (*szValue == '\0')
        return eERR_OK;
    return AddValue(LabelName(eLabel), szValue, std::strlen(szValue), bUpdate);
}

eSysErrors XMLDataPugi::AddStringAllowSpaces(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    if (!szValue || *szValue == '\0')
        return eERR_OK;
    const char* szText = szValue;
    while (*szText == ' ')
        ++szText;
    // Leading spaces are dropped unless the text is only spaces: "  ab" is stored as "ab", and "
    // " is stored as "   ".
    if (*szText == '\0')
        szText = szValue;
    return AddValue(LabelName(eLabel), szText, std::strlen(szText), bUpdate);
}

eSysErrors XMLDataPugi::AddSectionAndValue(const char* szTag, const char* szValue)
{
    if (!szTag || !szValue)
        return eERR_POINTER_INVALID;
    NameId name;
    if (!m_pDoc->Intern(szTag, &name))
        return eERR_MEM_ALLOC_FAILED;
    // false: the caller has not looked for a namesake, and the value is appended whether or not
    // one exists.
    return m_pDoc->AppendValue(name, szValue, std::strlen(szValue), false) ? eERR_OK : eERR_MEM_ALLOC_FAILED;
}

// --- reads -----------------------------------------------------------------------

const char* XMLDataPugi::GetValue(eDataLabel eLabel)
{
    const Document::Index first = m_pDoc->FindFirst(LabelName(eLabel));
    if (first == 0)
        return nullptr;
    // Nearly every value is there once, with its text.
    if (m_pDoc->NextSame(first) == 0)
    {
        // TextOf gives "" for an element with children, and nullptr only when there is neither
        // text nor children.
        if (const char* szText = m_pDoc->TextOf(first))
            return szText;
    }
    // Several namesakes, or one without text: the scan below decides.
    return GetValueFrom(eLabel, first);
}

const char* XMLDataPugi::GetValueFrom(eDataLabel eLabel, std::uint32_t first)
{
    const char* szLast = nullptr;
    UINT32 uiNoValueCount = 0;
    // The last text wins. For <A>1</A><A/><A>3</A> this returns "3" and logs one line for the
    // textless <A/>.
    for (Document::Index i = first; i != 0; i = m_pDoc->NextSame(i))
    {
        if (const char* szText = m_pDoc->TextOf(i))
            szLast = szText;
        else
            ++uiNoValueCount;
    }
    for (UINT32 i = 0; i < uiNoValueCount; ++i)
        DebugPrintf("GetValue(): Tag t%d <%s> has no value.\n\r", static_cast<int>(eLabel), GetTag(eLabel));
    return szLast;
}

const char* XMLDataPugi::GetValueAllowSpaces(eDataLabel eLabel)
{
    Document::Index last = m_pDoc->FindFirst(LabelName(eLabel));
    if (last == 0)
        return nullptr;
    // Only the last namesake is used, even when it has no text; it then reads as a single space,
    // never as a missing value.
    while (m_pDoc->NextSame(last) != 0)
        last = m_pDoc->NextSame(last);
    const char* szText = m_pDoc->TextOf(last);
    return szText ? szText : " ";
}

template <typename T>
eSysErrors XMLDataPugi::GetInteger(const char* szOpName, eDataLabel eLabel, T* pValue, bool bCheckRange, T Min,
                                   T Max, T Default, int iBase, bool bUnsigned)
{
    if (!pValue)
        return eERR_POINTER_INVALID;
    const char* szText = GetValue(eLabel);
    if (!szText)
        return eERR_NOT_FOUND;
    // Two's complement cut of the saturated reading.
    const unsigned long long raw = bUnsigned ? xmlstore::ReadUnsigned(szText, iBase)
                                             : static_cast<unsigned long long>(xmlstore::ReadSigned(szText, iBase));
    const T value = static_cast<T>(raw);
    *pValue = value;
    // An out-of-range value is replaced by Default, logged and recorded through NoteRangeRefusal,
    // but the call still returns OK.
    if (bCheckRange && (value < Min || value > Max))
    {
        // Only INT32 reports the tag and the limits.
        if constexpr (std::is_same_v<T, INT32>)
            ErrorPrintf("Error! %s. Tag %s Value %s out of range %d. Set to %d. Min %d, Max %d", szOpName,
                        GetTag(eLabel), szText, value, Default, Min, Max);
        else
            ErrorPrintf("Error! %s. Value %s out of range %d. Set to %d", szOpName, szText,
                        static_cast<int>(value), static_cast<int>(Default));
        *pValue = Default;
        NoteRangeRefusal();
    }
    return eERR_OK;
}

template <typename T>
eSysErrors XMLDataPugi::GetFloating(const char* szOpName, eDataLabel eLabel, T* pValue, bool bCheckRange, T Min,
                                    T Max, T Default, bool bReportAsError)
{
    if (!pValue)
        return eERR_POINTER_INVALID;
    const char* szText = GetValue(eLabel);
    if (!szText)
        return eERR_NOT_FOUND;
    const T value = xmlstore::ReadFloating<T>(szText);
    *pValue = value;
    // "nan" is inside no range: it is replaced like any other stray value.
    if (bCheckRange && (std::isnan(value) || value < Min || value > Max))
    {
        const char* fmt = "Error! %s. Value %s out of range %f. Set to %f";
        // The callers below log double refusals as errors and float refusals only as debug output.
        if (bReportAsError)
            ErrorPrintf(fmt, szOpName, szText, static_cast<double>(value), static_cast<double>(Default));
        else
            DebugPrintf(fmt, szOpName, szText, static_cast<double>(value), static_cast<double>(Default));
        *pValue = Default;
        NoteRangeRefusal();
    }
    return eERR_OK;
}

eSysErrors XMLDataPugi::GetUINT8(eDataLabel eLabel, UINT8* pValue, bool bCheckRange, UINT8 Min, UINT8 Max,
                                 UINT8 Default)
{
    return GetInteger<UINT8>("GetUINT8", eLabel, pValue, bCheckRange, Min, Max, Default, 10, false);
}

eSysErrors XMLDataPugi::GetINT8(eDataLabel eLabel, INT8* pValue, bool bCheckRange, INT8 Min, INT8 Max,
                                INT8 Default)
{
    return GetInteger<INT8>("GetINT8", eLabel, pValue, bCheckRange, Min, Max, Default, 10, false);
}

eSysErrors XMLDataPugi::GetUINT16(eDataLabel eLabel, UINT16* pValue, bool bCheckRange, UINT16 Min, UINT16 Max,
                                  UINT16 Default)
{
    return GetInteger<UINT16>("GetUINT16", eLabel, pValue, bCheckRange, Min, Max, Default, 10, false);
}

eSysErrors XMLDataPugi::GetINT16(eDataLabel eLabel, INT16* pValue, bool bCheckRange, INT16 Min, INT16 Max,
                                 INT16 Default)
{
    return GetInteger<INT16>("GetINT16", eLabel, pValue, bCheckRange, Min, Max, Default, 10, false);
}

eSysErrors XMLDataPugi::GetUINT32(eDataLabel eLabel, UINT32* pValue, bool bCheckRange, UINT32 Min, UINT32 Max,
                                  UINT32 Default)
{
    // Only the UINT32 reads use the unsigned reading; the narrower types go through the signed one
    // and are then cut.
    return GetInteger<UINT32>("GetUINT32", eLabel, pValue, bCheckRange, Min, Max, Default, 10, true);
}

eSysErrors XMLDataPugi::GetUINT32HEX(eDataLabel eLabel, UINT32* pValue, bool bCheckRange, UINT32 Min,
                                     UINT32 Max, UINT32 Default)
{
    // Base 16 for the hex form.
    return GetInteger<UINT32>("GetUINT32HEX", eLabel, pValue, bCheckRange, Min, Max, Default, 16, true);
}

eSysErrors XMLDataPugi::GetINT32(eDataLabel eLabel, INT32* pValue, bool bCheckRange, INT32 Min, INT32 Max,
                                 INT32 Default)
{
    return GetInteger<INT32>("GetINT32", eLabel, pValue, bCheckRange, Min, Max, Default, 10, false);
}

eSysErrors XMLDataPugi::GetFloat(eDataLabel eLabel, float* pValue, bool bCheckRange, float Min, float Max,
                                 float Default)
{
    return GetFloating<float>("GetFloat", eLabel, pValue, bCheckRange, Min, Max, Default, false);
}

eSysErrors XMLDataPugi::GetDouble(eDataLabel eLabel, double* pValue, bool bCheckRange, double Min, double Max,
                                  double Default)
{
    return GetFloating<double>("GetDouble", eLabel, pValue, bCheckRange, Min, Max, Default, true);
}

const char* XMLDataPugi::GetString(eDataLabel eLabel, eSysErrors* pError)
{
    const char* szText = GetValue(eLabel);
    // pError is optional; a null return means the label is absent.
    if (pError)
        *pError = szText ? eERR_OK : eERR_NOT_FOUND;
    return szText;
}

const char* XMLDataPugi::GetStringAllowSpaces(eDataLabel eLabel, eSysErrors* pError)
{
    const char* szText = GetValueAllowSpaces(eLabel);
    if (pError)
        *pError = szText ? eERR_OK : eERR_NOT_FOUND;
    return szText;
}

// --- queries and whole-document operations -----------------------------------------

bool XMLDataPugi::Exist(eDataLabel eLabel)
{
    // This goes through FindFirst, so a hit also moves the cursor level's search hint past the
    // found child.
    return m_pDoc->FindFirst(LabelName(eLabel)) != 0;
}

bool XMLDataPugi::IsCurrentSectionEmpty()
{
    // The cursor's own text counts as content.
    return m_pDoc->CursorEmpty();
}

eSysErrors XMLDataPugi::Print()
{
    std::string text;
    // The whole document, indented with tabs, with no declaration.
    m_pDoc->Write(text, true, "\t", false);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return eERR_OK;
}

eSysErrors XMLDataPugi::GetXMLString(std::string& str, bool bFullTree, bool indent)
{
    // Two spaces per level, or no indentation at all.
    m_pDoc->Write(str, bFullTree, indent ? "  " : "", false);
    return eERR_OK;
}

eSysErrors XMLDataPugi::LoadFile(const char* szName)
{
    if (!szName)
        return eERR_FAILED;
    // The file is parsed into a fresh document, so on failure the current one and its cursor are
    // kept.
    std::unique_ptr<Document> loaded(new Document);
    if (!LoadRegularFile(*loaded, szName))
        return eERR_FAILED;
    // On success the old document, with its cursor path, is discarded.
    m_pDoc = std::move(loaded);
    return eERR_OK;
}

eSysErrors XMLDataPugi::GetFileText(std::string& text)
{
    // The declaration line, then the document without indentation; no BOM.
    text.clear();
    m_pDoc->Write(text, true, "", true);
    return eERR_OK;
}

eSysErrors XMLDataPugi::SaveFile(const char* szName)
{
    // An empty name is refused before any file work.
    if (!szName || *szName == '\0')
        return eERR_FAILED;
    std::string text;
    // GetFileText always returns OK, so its result is not checked.
    GetFileText(text);
    return ReplaceFile(szName, text) ? eERR_OK : eERR_FAILED;
}
