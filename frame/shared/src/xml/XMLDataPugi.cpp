#include "xml/XMLDataPugi.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"

namespace
{
// Comments, processing instructions and the declaration are skipped, CDATA is
// kept, references are decoded and white-space-only text is dropped, so an
// element with children has no text children.
constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_wnorm_attribute;

const char kConstructionFailed[] = "XMLDataPugi(char*): Creating new XMLDataPugi class.\r\n";

// Decimal text as the integer reads see it: leading blanks and a sign, digits
// up to the first other character. Overlong digit strings saturate (strtoll),
// then the caller cuts the result to its width.
long long ReadSigned(const char* szText, int iBase)
{
    return std::strtoll(szText, nullptr, iBase);
}

unsigned long long ReadUnsigned(const char* szText, int iBase)
{
    return std::strtoull(szText, nullptr, iBase);
}

// The instance of a section: "Num" read as a signed 32-bit integer. An element
// without it has none and never matches a label and instance.
bool ReadInstance(pugi::xml_node node, INT32* pInstance)
{
    pugi::xml_attribute num = node.attribute("Num");
    if (!num)
        return false;
    *pInstance = static_cast<INT32>(static_cast<unsigned long long>(ReadSigned(num.value(), 10)));
    return true;
}

bool IsSection(pugi::xml_node node, const char* szName, INT32 iInstance)
{
    INT32 iNum = 0;
    return node.type() == pugi::node_element && std::strcmp(node.name(), szName) == 0 &&
           ReadInstance(node, &iNum) && iNum == iInstance;
}

// Reads a stored file into `doc`. Only regular files are read: a directory
// or a device would make the library's own file reading misjudge the size.
bool LoadRegularFile(pugi::xml_document& doc, const char* szName)
{
    int fd = ::open(szName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    std::string data;
    bool bOk = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (bOk)
    {
        data.reserve(static_cast<size_t>(st.st_size));
        char chunk[65536];
        for (;;)
        {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                bOk = n == 0;
                break;
            }
            data.append(chunk, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return bOk && doc.load_buffer(data.data(), data.size(), kParseOptions);
}

class StringWriter : public pugi::xml_writer
{
public:
    explicit StringWriter(std::string& out) : m_out(out) {}
    void write(const void* data, size_t size) override { m_out.append(static_cast<const char*>(data), size); }

private:
    std::string& m_out;
};

bool WriteAll(int fd, const std::string& data)
{
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0)
    {
        ssize_t n = ::write(fd, p, left);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

void SyncDirectoryOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Replaces the file at `path` by `data` so that a reader sees either the old
// or the new content, never a part: a temporary file beside it is written,
// synced and renamed over it. On failure the old file is left as it was.
bool ReplaceFile(const std::string& path, const std::string& data)
{
    std::string target = path;
    struct stat st;
    // A link keeps pointing at the stored file; the file behind it is replaced.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    {
        if (char* real = ::realpath(path.c_str(), nullptr))
        {
            target = real;
            std::free(real);
        }
    }
    const bool bHaveOld = ::stat(target.c_str(), &st) == 0;
    if (bHaveOld && !S_ISREG(st.st_mode))
        return false;

    static std::atomic<unsigned> s_uiCounter{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        tmp = target + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(s_uiCounter++);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool bOk = WriteAll(fd, data);
    if (bOk && bHaveOld)
        (void)::fchmod(fd, st.st_mode & 07777);
    bOk = bOk && ::fsync(fd) == 0;
    bOk = ::close(fd) == 0 && bOk;
    bOk = bOk && ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!bOk)
    {
        ::unlink(tmp.c_str());
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}
} // namespace

// What the reads of one name under the cursor need: the last occurrence with a
// child, the last occurrence at all, and how many occurrences have no child.
struct XMLDataPugi::Occurrences
{
    pugi::xml_node lastWithChild;
    pugi::xml_node lastAny;
    UINT32 uiNoValueCount = 0;
};

// Lookups among the children of the cursor without walking the DOM on every
// read. The children of the section in use are kept as a flat list (one walk
// when the cursor arrives, then cheap scans); an element with many children
// gets a table by name and instance instead, kept for as long as the document
// keeps its shape, so that reading every value of a large section, or
// selecting every section of a large message, stays linear. Only names, order
// and instances are kept; whether an element has text is looked up when read.
// Appends made through the store update both; every other structural change
// drops them.
class XMLDataPugi::ChildIndex
{
public:
    struct Child
    {
        std::string_view name;
        pugi::xml_node node;
        bool bHasNum;
        INT32 iNum;
    };
    struct NameEntry
    {
        std::vector<pugi::xml_node> all;                    // in document order
        std::unordered_map<INT32, pugi::xml_node> sections; // first element of each instance
    };
    using Names = std::unordered_map<std::string_view, NameEntry>;

    // Exactly one of the two is set.
    struct View
    {
        const Names* names;
        const std::vector<Child>* children;
    };

    View For(pugi::xml_node parent)
    {
        pugi::xml_node_struct* key = parent.internal_object();
        if (key == m_pSmall)
            return {nullptr, &m_children};
        auto it = m_large.find(key);
        if (it != m_large.end())
            return {&it->second, nullptr};
        m_children.clear();
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        {
            if (child.type() == pugi::node_element)
                m_children.push_back(Describe(child));
        }
        m_pSmall = key;
        if (Names* names = PromoteIfLarge())
            return {names, nullptr};
        return {nullptr, &m_children};
    }

    void Appended(pugi::xml_node parent, pugi::xml_node child)
    {
        pugi::xml_node_struct* key = parent.internal_object();
        if (key == m_pSmall)
        {
            m_children.push_back(Describe(child));
            PromoteIfLarge();
            return;
        }
        auto it = m_large.find(key);
        if (it != m_large.end())
            Add(it->second, Describe(child));
    }

    void Clear()
    {
        m_pSmall = nullptr;
        m_large.clear();
    }

private:
    static constexpr size_t kLargeChildren = 16;

    static Child Describe(pugi::xml_node node)
    {
        Child c{std::string_view(node.name()), node, false, 0};
        c.bHasNum = ReadInstance(node, &c.iNum);
        return c;
    }

    static void Add(Names& names, const Child& c)
    {
        NameEntry& e = names[c.name];
        e.all.push_back(c.node);
        if (c.bHasNum)
            e.sections.emplace(c.iNum, c.node);
    }

    // Moves the flat list of the small element into a table once it grows.
    Names* PromoteIfLarge()
    {
        if (m_children.size() <= kLargeChildren)
            return nullptr;
        Names& names = m_large[m_pSmall];
        for (const Child& c : m_children)
            Add(names, c);
        m_pSmall = nullptr;
        m_children.clear();
        return &names;
    }

    pugi::xml_node_struct* m_pSmall = nullptr; // whose children m_children lists
    std::vector<Child> m_children;
    std::unordered_map<pugi::xml_node_struct*, Names> m_large;
};

XMLDataPugi::XMLDataPugi(const char* pInStream, eSysErrors* pError) : szDataString{}, m_pIndex(new ChildIndex)
{
    Constructed(pInStream == nullptr || XmlDoc.load_string(pInStream, kParseOptions), pError);
}

XMLDataPugi::XMLDataPugi(const std::string& stFileName, eSysErrors* pError)
    : szDataString{}, m_pIndex(new ChildIndex)
{
    Constructed(LoadRegularFile(XmlDoc, stFileName.c_str()), pError);
}

// A document that did not parse is left empty and usable.
void XMLDataPugi::Constructed(bool bParsed, eSysErrors* pError)
{
    if (pError)
        *pError = bParsed ? eERR_OK : eERR_CLASS_INSTANTIATE_FAILED;
    if (!bParsed)
    {
        XmlDoc.reset();
        ErrorPrintf("%s", kConstructionFailed);
    }
    CurrentNode = XmlDoc;
}

XMLDataPugi::~XMLDataPugi() = default;

const char* XMLDataPugi::GetTag(eDataLabel eLabel)
{
    return ::GetTag(eLabel);
}

// --- lookups under the cursor ----------------------------------------------------

pugi::xml_node XMLDataPugi::FindFirstChild(const char* szName)
{
    const std::string_view name(szName);
    ChildIndex::View view = m_pIndex->For(CurrentNode);
    if (view.names)
    {
        auto it = view.names->find(name);
        return it == view.names->end() ? pugi::xml_node() : it->second.all.front();
    }
    for (const ChildIndex::Child& c : *view.children)
    {
        if (c.name == name)
            return c.node;
    }
    return pugi::xml_node();
}

pugi::xml_node XMLDataPugi::FindSection(const char* szName, INT32 iInstance)
{
    const std::string_view name(szName);
    ChildIndex::View view = m_pIndex->For(CurrentNode);
    if (view.names)
    {
        auto it = view.names->find(name);
        if (it == view.names->end())
            return pugi::xml_node();
        auto sec = it->second.sections.find(iInstance);
        return sec == it->second.sections.end() ? pugi::xml_node() : sec->second;
    }
    for (const ChildIndex::Child& c : *view.children)
    {
        if (c.bHasNum && c.iNum == iInstance && c.name == name)
            return c.node;
    }
    return pugi::xml_node();
}

XMLDataPugi::Occurrences XMLDataPugi::FindOccurrences(const char* szName)
{
    const std::string_view name(szName);
    ChildIndex::View view = m_pIndex->For(CurrentNode);
    Occurrences occ;
    auto count = [&occ](pugi::xml_node node) {
        if (node.first_child())
            occ.lastWithChild = node;
        else
            ++occ.uiNoValueCount;
        occ.lastAny = node;
    };
    if (view.names)
    {
        auto it = view.names->find(name);
        if (it != view.names->end())
        {
            for (pugi::xml_node node : it->second.all)
                count(node);
        }
        return occ;
    }
    for (const ChildIndex::Child& c : *view.children)
    {
        if (c.name == name)
            count(c.node);
    }
    return occ;
}

// --- sections --------------------------------------------------------------------

eSysErrors XMLDataPugi::CreateAndSelectSection(eDataLabel eLabel, UINT32 uiClassInstance, bool bUseExisting)
{
    pugi::xml_node before = CurrentNode;
    eSysErrors eResult = SelectSection(eLabel, uiClassInstance);
    switch (eResult)
    {
    case eERR_DATA_ALREADY_SELECTED:
        return eERR_DUPLICATE_NESTED_ENTRY;
    case eERR_OK:
        if (bUseExisting)
            return eERR_OK;
        CurrentNode = before;
        return eERR_ENTRY_ALREADY_EXISTS;
    case eERR_NOT_FOUND:
        return CreateNewSection(GetTag(eLabel), uiClassInstance, true);
    default:
        return eResult;
    }
}

eSysErrors XMLDataPugi::CreateNewSection(const char* szName, UINT32 uiClassInstance, bool bUseClassInstance)
{
    if (!szName)
        return eERR_POINTER_INVALID;
    pugi::xml_node section = CurrentNode.append_child(szName);
    if (!section)
        return eERR_MEM_ALLOC_FAILED;
    if (bUseClassInstance)
    {
        std::snprintf(szDataString, sizeof szDataString, "%d", static_cast<INT32>(uiClassInstance));
        section.append_attribute("Num").set_value(szDataString);
    }
    m_pIndex->Appended(CurrentNode, section);
    if (bUseClassInstance)
        CurrentNode = section;
    return eERR_OK;
}

eSysErrors XMLDataPugi::SelectSection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    const char* szName = GetTag(eLabel);
    const INT32 iInstance = static_cast<INT32>(uiClassInstance);
    if (IsSection(CurrentNode, szName, iInstance))
        return eERR_DATA_ALREADY_SELECTED;
    pugi::xml_node section = FindSection(szName, iInstance);
    if (!section)
        return eERR_NOT_FOUND;
    CurrentNode = section;
    return eERR_OK;
}

eSysErrors XMLDataPugi::UnSelectSection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    if (CurrentNode == XmlDoc)
        return eERR_OUT_OF_RANGE;
    return UnSelectSection(GetTag(eLabel), uiClassInstance);
}

eSysErrors XMLDataPugi::UnSelectSection(const char* szName, UINT32 uiClassInstance)
{
    if (szName && IsSection(CurrentNode, szName, static_cast<INT32>(uiClassInstance)))
    {
        CurrentNode = CurrentNode.parent();
        return eERR_OK;
    }
    ErrorPrintf("UnSelectSection %s mismatch SelectSection %s.\n\r", szName ? szName : "", CurrentNode.name());
    return eERR_SECTIONNAME_MISMATCH;
}

eSysErrors XMLDataPugi::DeleteCurrentSection()
{
    if (CurrentNode == XmlDoc)
    {
        ErrorPrintf("DeleteCurrentSection already on top\n\r");
        return eERR_OUT_OF_RANGE;
    }
    pugi::xml_node victim = CurrentNode;
    CurrentNode = victim.parent();
    m_pIndex->Clear();
    CurrentNode.remove_child(victim);
    return eERR_OK;
}

// --- writes ----------------------------------------------------------------------

eSysErrors XMLDataPugi::AddValue(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    const char* szName = GetTag(eLabel);
    pugi::xml_node value = FindFirstChild(szName);
    if (value)
    {
        if (!bUpdate)
            return eERR_ENTRY_ALREADY_EXISTS;
        if (pugi::xml_node text = value.first_child())
            text.set_value(szValue);
        else // only a parsed document holds a value without text; give it one
            value.append_child(pugi::node_pcdata).set_value(szValue);
        return eERR_OK;
    }
    return AppendValue(szName, szValue);
}

eSysErrors XMLDataPugi::AppendValue(const char* szName, const char* szValue)
{
    pugi::xml_node value = CurrentNode.append_child(szName);
    if (!value)
        return eERR_MEM_ALLOC_FAILED;
    const bool bText = value.append_child(pugi::node_pcdata).set_value(szValue);
    m_pIndex->Appended(CurrentNode, value);
    return bText ? eERR_OK : eERR_MEM_ALLOC_FAILED;
}

// Numbers are formatted into szDataString; a floating value whose fixed-point
// text is longer (huge magnitudes or widths) is written in full.
eSysErrors XMLDataPugi::FormatAndAdd(eDataLabel eLabel, bool bUpdate, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(szDataString, sizeof szDataString, fmt, ap);
    va_end(ap);
    eSysErrors eResult;
    if (n >= 0 && static_cast<size_t>(n) >= sizeof szDataString)
    {
        std::string full(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(full.data(), full.size(), fmt, again);
        full.resize(static_cast<size_t>(n));
        eResult = AddValue(eLabel, full.c_str(), bUpdate);
    }
    else
    {
        eResult = AddValue(eLabel, n < 0 ? "" : szDataString, bUpdate);
    }
    va_end(again);
    return eResult;
}

eSysErrors XMLDataPugi::AddUINT8(eDataLabel eLabel, UINT8 uiValue, bool bUpdate)
{
    return FormatAndAdd(eLabel, bUpdate, "%hu", static_cast<unsigned short>(uiValue));
}

eSysErrors XMLDataPugi::AddINT8(eDataLabel eLabel, INT8 uiValue, bool bUpdate)
{
    return FormatAndAdd(eLabel, bUpdate, "%hi", static_cast<short>(uiValue));
}

eSysErrors XMLDataPugi::AddUINT16(eDataLabel eLabel, UINT16 uiValue, bool bUpdate)
{
    return FormatAndAdd(eLabel, bUpdate, "%hu", static_cast<unsigned short>(uiValue));
}

eSysErrors XMLDataPugi::AddINT16(eDataLabel eLabel, INT16 uiValue, bool bUpdate)
{
    return FormatAndAdd(eLabel, bUpdate, "%hi", static_cast<short>(uiValue));
}

eSysErrors XMLDataPugi::AddUINT32(eDataLabel eLabel, UINT32 uiValue, bool bUpdate)
{
    return FormatAndAdd(eLabel, bUpdate, "%u", static_cast<unsigned>(uiValue));
}

eSysErrors XMLDataPugi::AddINT32(eDataLabel eLabel, INT32 uiValue, bool bUpdate)
{
    return FormatAndAdd(eLabel, bUpdate, "%i", static_cast<int>(uiValue));
}

eSysErrors XMLDataPugi::AddFloat(eDataLabel eLabel, float fValue, UINT8 uiFullPrecision,
                                 UINT8 uiRemainderPrecision, bool bUpdate)
{
    if (uiFullPrecision != 0 && uiRemainderPrecision != 0)
    {
        char szFormat[16];
        std::snprintf(szFormat, sizeof szFormat, "%%%d.%df", uiFullPrecision, uiRemainderPrecision);
        return FormatAndAdd(eLabel, bUpdate, szFormat, static_cast<double>(fValue));
    }
    return FormatAndAdd(eLabel, bUpdate, "%f", static_cast<double>(fValue));
}

eSysErrors XMLDataPugi::AddDouble(eDataLabel eLabel, double dValue, bool bUpdate)
{
    return FormatAndAdd(eLabel, bUpdate, "%f", dValue);
}

eSysErrors XMLDataPugi::AddString(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    if (!szValue)
        return eERR_OK;
    while (*szValue == ' ')
        ++szValue;
    if (*szValue == '\0')
        return eERR_OK;
    return AddValue(eLabel, szValue, bUpdate);
}

eSysErrors XMLDataPugi::AddStringAllowSpaces(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    if (!szValue || *szValue == '\0')
        return eERR_OK;
    const char* szText = szValue;
    while (*szText == ' ')
        ++szText;
    return AddValue(eLabel, *szText == '\0' ? szValue : szText, bUpdate);
}

eSysErrors XMLDataPugi::AddSectionAndValue(const char* szTag, const char* szValue)
{
    if (!szTag || !szValue)
        return eERR_POINTER_INVALID;
    return AppendValue(szTag, szValue);
}

// --- reads -----------------------------------------------------------------------

const char* XMLDataPugi::GetValue(eDataLabel eLabel)
{
    const char* szName = GetTag(eLabel);
    Occurrences occ = FindOccurrences(szName);
    for (UINT32 i = 0; i < occ.uiNoValueCount; ++i)
        DebugPrintf("GetValue(): Tag t%d <%s> has no value.\n\r", static_cast<int>(eLabel), szName);
    return occ.lastWithChild ? occ.lastWithChild.first_child().value() : nullptr;
}

const char* XMLDataPugi::GetValueAllowSpaces(eDataLabel eLabel)
{
    Occurrences occ = FindOccurrences(GetTag(eLabel));
    if (!occ.lastAny)
        return nullptr;
    pugi::xml_node text = occ.lastAny.first_child();
    return text ? text.value() : " ";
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
    const unsigned long long raw =
        bUnsigned ? ReadUnsigned(szText, iBase) : static_cast<unsigned long long>(ReadSigned(szText, iBase));
    const T value = static_cast<T>(raw);
    *pValue = value;
    if (bCheckRange && (value < Min || value > Max))
    {
        if constexpr (std::is_same_v<T, INT32>)
            ErrorPrintf("Error! %s. Tag %s Value %s out of range %d. Set to %d. Min %d, Max %d", szOpName,
                        GetTag(eLabel), szText, value, Default, Min, Max);
        else
            ErrorPrintf("Error! %s. Value %s out of range %d. Set to %d", szOpName, szText,
                        static_cast<int>(value), static_cast<int>(Default));
        *pValue = Default;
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
    T value;
    if constexpr (std::is_same_v<T, float>)
        value = std::strtof(szText, nullptr);
    else
        value = std::strtod(szText, nullptr);
    *pValue = value;
    // "nan" is inside no range: it is replaced like any other stray value.
    if (bCheckRange && (std::isnan(value) || value < Min || value > Max))
    {
        const char* fmt = "Error! %s. Value %s out of range %f. Set to %f";
        if (bReportAsError)
            ErrorPrintf(fmt, szOpName, szText, static_cast<double>(value), static_cast<double>(Default));
        else
            DebugPrintf(fmt, szOpName, szText, static_cast<double>(value), static_cast<double>(Default));
        *pValue = Default;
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
    return GetInteger<UINT32>("GetUINT32", eLabel, pValue, bCheckRange, Min, Max, Default, 10, true);
}

eSysErrors XMLDataPugi::GetUINT32HEX(eDataLabel eLabel, UINT32* pValue, bool bCheckRange, UINT32 Min,
                                     UINT32 Max, UINT32 Default)
{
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
    return static_cast<bool>(FindFirstChild(GetTag(eLabel)));
}

bool XMLDataPugi::IsCurrentSectionEmpty()
{
    return !CurrentNode.first_child();
}

eSysErrors XMLDataPugi::Print()
{
    pugi::xml_writer_file out(stdout);
    XmlDoc.print(out, "\t", pugi::format_indent);
    std::fflush(stdout);
    return eERR_OK;
}

eSysErrors XMLDataPugi::GetXMLString(std::string& str, bool bFullTree, bool indent)
{
    str.clear();
    StringWriter out(str);
    pugi::xml_node top = bFullTree ? pugi::xml_node(XmlDoc) : CurrentNode;
    top.print(out, indent ? "  " : "", pugi::format_indent | pugi::format_no_declaration);
    return eERR_OK;
}

eSysErrors XMLDataPugi::LoadFile(const char* szName)
{
    if (!szName)
        return eERR_FAILED;
    pugi::xml_document loaded;
    if (!LoadRegularFile(loaded, szName))
        return eERR_FAILED;
    m_pIndex->Clear();
    XmlDoc = std::move(loaded);
    CurrentNode = XmlDoc;
    return eERR_OK;
}

eSysErrors XMLDataPugi::SaveFile(const char* szName)
{
    if (!szName || *szName == '\0')
        return eERR_FAILED;
    // The declaration line, then the document without indentation; no BOM.
    std::string text;
    StringWriter out(text);
    XmlDoc.save(out, "", pugi::format_indent, pugi::encoding_utf8);
    return ReplaceFile(szName, text) ? eERR_OK : eERR_FAILED;
}
