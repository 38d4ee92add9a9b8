#include "xml/XMLDataPugi.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChildIndex.h"
#include "NumberText.h"
#include "platform/Log.h"
#include "xml/PugiStringWriter.h"

namespace
{
// Comments, processing instructions and the declaration are skipped, CDATA is
// kept, references are decoded and white-space-only text is dropped, so an
// element with children has no text children. The text that opens an element
// is kept in the element itself (its own text, where an element written here
// has a text child): one node less per value, and the same document for every
// operation (see TextOf).
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                   pugi::parse_wnorm_attribute | pugi::parse_embed_pcdata;

const char kConstructionFailed[] = "XMLDataPugi(char*): Creating new XMLDataPugi class.\r\n";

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

// The folder of a path, open for its sync; closed with the object.
struct FolderOf
{
    explicit FolderOf(const std::string& path)
    {
        std::string::size_type slash = path.rfind('/');
        std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
        fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~FolderOf()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FolderOf(const FolderOf&) = delete;
    FolderOf& operator=(const FolderOf&) = delete;
    int fd = -1;
};

// Replaces the file at `path` by `data` so that a reader sees either the old
// or the new content, never a part: a temporary file beside it is written,
// synced and renamed over it, and the folder is synced. On failure the old
// file is left as it was, but for a failed sync of the folder: the new
// content is then in place and may not survive a power loss.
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
    // The rename is only safe once the folder is synced too: a folder that
    // cannot be opened for that refuses the save before anything is written.
    const FolderOf folder(target);
    if (folder.fd < 0)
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
    // The new content is in place, but a failed folder sync may lose it.
    return ::fsync(folder.fd) == 0;
}
} // namespace

using xmlstore::Child;
using xmlstore::ChildTable;
using xmlstore::NameKey;

namespace
{
// The name keys of the labels, the last for an unknown label ("").
[[gnu::noinline]] const NameKey* MakeLabelKeys()
{
    static NameKey keys[kDataLabelCount + 1];
    for (int i = 0; i < kDataLabelCount; ++i)
        keys[i] = xmlstore::MakeKey(::GetTag(static_cast<eDataLabel>(i)));
    keys[kDataLabelCount] = xmlstore::MakeKey("");
    return keys;
}

inline const NameKey& LabelKey(eDataLabel eLabel)
{
    static const NameKey* const keys = MakeLabelKeys();
    const unsigned i = static_cast<unsigned>(eLabel);
    return keys[i < static_cast<unsigned>(kDataLabelCount) ? i : kDataLabelCount];
}

// The element holds its own text (only a parsed one can, even an empty one).
bool HasOwnText(pugi::xml_node element, bool bParsed)
{
    return *element.value() != '\0' || (bParsed && element.text().data() == element);
}

// The text of a value as the reads see it: its own text, else the value of
// its first child ("" for an element), or nullptr when it has neither. Its own
// text is what the first child would be had the text not been kept in the
// element.
const char* TextOf(pugi::xml_node value, bool bParsed)
{
    const char* own = value.value();
    if (*own != '\0' || (bParsed && value.text().data() == value))
        return own;
    pugi::xml_node first = value.first_child();
    if (!first)
        return nullptr;
    // An element's value is its own text, which the first child (the element
    // itself) does not have.
    return first.type() == pugi::node_element ? "" : first.value();
}

// An element just appended under the key's name, without attributes.
Child Appended(pugi::xml_node element, const NameKey& key)
{
    const char* name = element.name();
    // The element's name is a copy of the key's; only a failed copy leaves it
    // empty.
    if (*name == '\0' && key.len != 0)
        return xmlstore::Describe(element);
    return Child{element, name, key.len, key.hash, 0, Child::Num::None};
}
} // namespace

XMLDataPugi::XMLDataPugi(const char* pInStream, eSysErrors* pError)
    : m_pIndex(new xmlstore::ChildIndex), m_bParsed(pInStream != nullptr)
{
    Constructed(pInStream == nullptr || XmlDoc.load_string(pInStream, kParseOptions), pError);
}

XMLDataPugi::XMLDataPugi(const std::string& stFileName, eSysErrors* pError)
    : m_pIndex(new xmlstore::ChildIndex), m_bParsed(true)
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
    m_pIndex->Clear();
    m_pIndex->SetCursor(CurrentNode);
}

XMLDataPugi::~XMLDataPugi() = default;

const char* XMLDataPugi::GetTag(eDataLabel eLabel)
{
    return ::GetTag(eLabel);
}

// --- sections --------------------------------------------------------------------

bool XMLDataPugi::CursorIs(const NameKey& key, INT32 iInstance)
{
    const Child& self = m_pIndex->Cursor();
    return self.numState == Child::Num::Read && self.num == iInstance && xmlstore::SameName(self, key);
}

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
        m_pIndex->Leave(before);
        return eERR_ENTRY_ALREADY_EXISTS;
    case eERR_NOT_FOUND:
        return CreateSection(LabelKey(eLabel), uiClassInstance, true);
    default:
        return eResult;
    }
}

eSysErrors XMLDataPugi::CreateNewSection(const char* szName, UINT32 uiClassInstance, bool bUseClassInstance)
{
    if (!szName)
        return eERR_POINTER_INVALID;
    return CreateSection(xmlstore::MakeKey(szName), uiClassInstance, bUseClassInstance);
}

eSysErrors XMLDataPugi::CreateSection(const NameKey& key, UINT32 uiClassInstance, bool bUseClassInstance)
{
    pugi::xml_node section = CurrentNode.append_child(key.name);
    if (!section)
        return eERR_MEM_ALLOC_FAILED;
    Child c = Appended(section, key);
    if (bUseClassInstance)
    {
        // "%d"; the instance read back from the text is the one written.
        const INT32 iInstance = static_cast<INT32>(uiClassInstance);
        char text[16];
        const std::to_chars_result r = std::to_chars(text, text + sizeof text, iInstance);
        pugi::xml_attribute num = section.append_attribute("Num");
        c.numState = num ? Child::Num::Read : Child::Num::None;
        c.num = num.set_value(text, static_cast<size_t>(r.ptr - text)) ? iInstance : 0;
    }
    m_pIndex->Appended(c);
    if (bUseClassInstance)
    {
        CurrentNode = section;
        m_pIndex->EnterFresh(c);
    }
    return eERR_OK;
}

eSysErrors XMLDataPugi::SelectSection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    const NameKey& key = LabelKey(eLabel);
    const INT32 iInstance = static_cast<INT32>(uiClassInstance);
    if (CursorIs(key, iInstance))
        return eERR_DATA_ALREADY_SELECTED;
    ChildTable& children = m_pIndex->Current();
    const std::int32_t i = children.Section(key, iInstance);
    if (i < 0)
        return eERR_NOT_FOUND;
    const Child& c = children.At(i);
    CurrentNode = c.node;
    m_pIndex->Enter(c);
    return eERR_OK;
}

eSysErrors XMLDataPugi::UnSelectSection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    if (CurrentNode == XmlDoc)
        return eERR_OUT_OF_RANGE;
    return UnSelect(LabelKey(eLabel), uiClassInstance, true);
}

eSysErrors XMLDataPugi::UnSelectSection(const char* szName, UINT32 uiClassInstance)
{
    return UnSelect(xmlstore::MakeKey(szName), uiClassInstance, szName != nullptr);
}

eSysErrors XMLDataPugi::UnSelect(const NameKey& key, UINT32 uiClassInstance, bool bNamed)
{
    if (bNamed && CursorIs(key, static_cast<INT32>(uiClassInstance)))
    {
        CurrentNode = CurrentNode.parent();
        m_pIndex->Leave(CurrentNode);
        return eERR_OK;
    }
    ErrorPrintf("UnSelectSection %s mismatch SelectSection %s.\n\r", key.name, CurrentNode.name());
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
    m_pIndex->Removing(CurrentNode);
    CurrentNode.remove_child(victim);
    return eERR_OK;
}

// --- writes ----------------------------------------------------------------------

eSysErrors XMLDataPugi::AddValue(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    if (!szValue)
        return eERR_POINTER_INVALID;
    return AddValue(LabelKey(eLabel), szValue, std::strlen(szValue), bUpdate);
}

eSysErrors XMLDataPugi::AddValue(const NameKey& key, const char* szValue, size_t len, bool bUpdate)
{
    const ChildTable& children = m_pIndex->Current();
    const std::int32_t i = children.First(key);
    if (i >= 0)
    {
        if (!bUpdate)
            return eERR_ENTRY_ALREADY_EXISTS;
        pugi::xml_node value(children.At(i).node);
        if (HasOwnText(value, m_bParsed))
            value.text().set(szValue, len);
        else if (pugi::xml_node text = value.first_child())
            text.set_value(szValue, len);
        else // only a parsed document holds a value without text; give it one
            value.append_child(pugi::node_pcdata).set_value(szValue, len);
        return eERR_OK;
    }
    return AppendValue(key, szValue, len);
}

eSysErrors XMLDataPugi::AppendValue(const NameKey& key, const char* szValue, size_t len)
{
    pugi::xml_node value = CurrentNode.append_child(key.name);
    if (!value)
        return eERR_MEM_ALLOC_FAILED;
    const bool bText = value.append_child(pugi::node_pcdata).set_value(szValue, len);
    m_pIndex->Appended(Appended(value, key));
    return bText ? eERR_OK : eERR_MEM_ALLOC_FAILED;
}

// Integers in decimal, as "%hu", "%hi", "%u" and "%i" write them.
template <typename T>
eSysErrors XMLDataPugi::AddInteger(eDataLabel eLabel, T value, bool bUpdate)
{
    char text[24];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return AddValue(LabelKey(eLabel), text, static_cast<size_t>(r.ptr - text), bUpdate);
}

// "%<width>.<precision>f". to_chars with a precision writes what printf
// writes; non-finite values, and texts too long for the buffer, are left to
// printf.
eSysErrors XMLDataPugi::AddFixed(eDataLabel eLabel, double dValue, int iWidth, int iPrecision, bool bUpdate)
{
    if (std::isfinite(dValue))
    {
        char text[400];
        constexpr size_t kDigits = 96; // room for the number; the rest pads it
        const std::to_chars_result r =
            std::to_chars(text, text + kDigits, dValue, std::chars_format::fixed, iPrecision);
        if (r.ec == std::errc())
        {
            size_t len = static_cast<size_t>(r.ptr - text);
            const size_t width = static_cast<size_t>(iWidth);
            if (width > len && width <= sizeof text)
            {
                std::memmove(text + (width - len), text, len);
                std::memset(text, ' ', width - len);
                len = width;
            }
            return AddValue(LabelKey(eLabel), text, len, bUpdate);
        }
    }
    return FormatAndAdd(eLabel, bUpdate, "%*.*f", iWidth, iPrecision, dValue);
}

eSysErrors XMLDataPugi::FormatAndAdd(eDataLabel eLabel, bool bUpdate, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list again;
    va_copy(again, ap);
    char text[70];
    const int n = std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    eSysErrors eResult;
    if (n >= 0 && static_cast<size_t>(n) >= sizeof text)
    {
        std::string full(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(full.data(), full.size(), fmt, again);
        full.resize(static_cast<size_t>(n));
        eResult = AddValue(LabelKey(eLabel), full.c_str(), full.size(), bUpdate);
    }
    else
    {
        eResult = AddValue(LabelKey(eLabel), n < 0 ? "" : text, n < 0 ? 0 : static_cast<size_t>(n), bUpdate);
    }
    va_end(again);
    return eResult;
}

eSysErrors XMLDataPugi::AddUINT8(eDataLabel eLabel, UINT8 uiValue, bool bUpdate)
{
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
    const bool bShaped = uiFullPrecision != 0 && uiRemainderPrecision != 0;
    const int iWidth = bShaped ? uiFullPrecision : 0;
    const int iPrecision = bShaped ? uiRemainderPrecision : 6;
    char text[64];
    const size_t len = xmlstore::FormatFixed(fValue, iPrecision, text);
    if (len != 0 && static_cast<size_t>(iWidth) <= len)
        return AddValue(LabelKey(eLabel), text, len, bUpdate);
    return AddFixed(eLabel, static_cast<double>(fValue), iWidth, iPrecision, bUpdate);
}

eSysErrors XMLDataPugi::AddDouble(eDataLabel eLabel, double dValue, bool bUpdate)
{
    return AddFixed(eLabel, dValue, 0, 6, bUpdate);
}

eSysErrors XMLDataPugi::AddString(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    if (!szValue)
        return eERR_OK;
    while (*szValue == ' ')
        ++szValue;
    if (*szValue == '\0')
        return eERR_OK;
    return AddValue(LabelKey(eLabel), szValue, std::strlen(szValue), bUpdate);
}

eSysErrors XMLDataPugi::AddStringAllowSpaces(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    if (!szValue || *szValue == '\0')
        return eERR_OK;
    const char* szText = szValue;
    while (*szText == ' ')
        ++szText;
    if (*szText == '\0')
        szText = szValue;
    return AddValue(LabelKey(eLabel), szText, std::strlen(szText), bUpdate);
}

eSysErrors XMLDataPugi::AddSectionAndValue(const char* szTag, const char* szValue)
{
    if (!szTag || !szValue)
        return eERR_POINTER_INVALID;
    return AppendValue(xmlstore::MakeKey(szTag), szValue, std::strlen(szValue));
}

// --- reads -----------------------------------------------------------------------

const char* XMLDataPugi::GetValue(eDataLabel eLabel)
{
    const NameKey& key = LabelKey(eLabel);
    const char* szLast = nullptr;
    UINT32 uiNoValueCount = 0;
    m_pIndex->Current().ForEachNamed(key, [&](const Child& c) {
        if (const char* szText = TextOf(c.node, m_bParsed))
            szLast = szText;
        else
            ++uiNoValueCount;
    });
    for (UINT32 i = 0; i < uiNoValueCount; ++i)
        DebugPrintf("GetValue(): Tag t%d <%s> has no value.\n\r", static_cast<int>(eLabel), key.name);
    return szLast;
}

const char* XMLDataPugi::GetValueAllowSpaces(eDataLabel eLabel)
{
    pugi::xml_node last;
    m_pIndex->Current().ForEachNamed(LabelKey(eLabel), [&](const Child& c) { last = c.node; });
    if (!last)
        return nullptr;
    const char* szText = TextOf(last, m_bParsed);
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
    const T value = xmlstore::ReadFloating<T>(szText);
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
    return m_pIndex->Current().First(LabelKey(eLabel)) >= 0;
}

bool XMLDataPugi::IsCurrentSectionEmpty()
{
    return !CurrentNode.first_child() && !HasOwnText(CurrentNode, m_bParsed);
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
    PugiStringWriter out(str);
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
    m_bParsed = true;
    XmlDoc = std::move(loaded);
    CurrentNode = XmlDoc;
    m_pIndex->SetCursor(CurrentNode);
    return eERR_OK;
}

eSysErrors XMLDataPugi::SaveFile(const char* szName)
{
    if (!szName || *szName == '\0')
        return eERR_FAILED;
    // The declaration line, then the document without indentation; no BOM.
    std::string text;
    PugiStringWriter out(text);
    XmlDoc.save(out, "", pugi::format_indent, pugi::encoding_utf8);
    return ReplaceFile(szName, text) ? eERR_OK : eERR_FAILED;
}
