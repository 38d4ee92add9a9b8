// A memory register: its files, its section tables and the choices made in
// them, its description, lock and key assignment (processing is in
// PresetProcess.cpp).
#include "memories/Preset.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include <pugixml.hpp>

#include "NonVolatileStorage/NVMgr.h"
#include "comm/FrameXMLHandler.h"
#include "ctrlmain/CtrlUtilities.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/MemoryServices.h"
#include "mixer/AuxMixer.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"
#include "xml/FrameXMLData.h"
#include "xml/SafeSave.h"
#include "xml/XMLDataPugi.h"

namespace
{
using Table = tag_sMemoryFunctionInfo;

// How a setter treats the entries' instance texts.
enum class eText
{
    Keep,
    Store, // the system and DVE tables
    Clear, // the custom and still tables
};

bool Holds(const Table& entry, tag_eMemFuncState eAtLeast)
{
    return eAtLeast == eMEM_FUNC_AVAIL ? entry.eEnable != eMEM_FUNC_OFF : entry.eEnable == eMEM_FUNC_ENABLED;
}

// A table's last entry is its ALL entry; it stores nothing.
template <size_t N>
int RawState(const std::array<Table, N>& table, int e)
{
    return e >= 0 && e < static_cast<int>(N) - 1 ? table[e].eEnable : 0;
}

template <size_t N>
bool Flag(const std::array<Table, N>& table, int e, tag_eMemFuncState eAtLeast)
{
    const int iAll = static_cast<int>(N) - 1;
    if (e >= 0 && e < iAll)
        return Holds(table[e], eAtLeast);
    if (e == iAll)
        return std::any_of(table.begin(), table.end() - 1, [&](const Table& t) { return Holds(t, eAtLeast); });
    return false;
}

// An OFF entry stays OFF: an unavailable section cannot be chosen.
void Choose(Table& entry, bool bMode)
{
    if (entry.eEnable != eMEM_FUNC_OFF)
        entry.eEnable = bMode ? eMEM_FUNC_ENABLED : eMEM_FUNC_AVAIL;
}

template <size_t N>
int ChooseSection(std::array<Table, N>& table, int e, bool bMode, eText eRule, const std::string& text = {})
{
    const int iAll = static_cast<int>(N) - 1;
    if (e < 0)
        return eERR_OK;
    if (e > iAll)
        return eERR_OUT_OF_RANGE;
    auto apply = [&](Table& entry, bool bOnlyAvailable) {
        if (eRule != eText::Keep && (!bOnlyAvailable || entry.eEnable != eMEM_FUNC_OFF))
            entry.qString = eRule == eText::Store ? text : std::string();
        Choose(entry, bMode);
    };
    if (e < iAll)
        apply(table[e], false);
    else
        for (int i = 0; i < iAll; ++i)
            apply(table[i], true);
    return eERR_OK;
}

template <size_t N>
std::string Text(const std::array<Table, N>& table, int e)
{
    return e >= 0 && e < static_cast<int>(N) ? table[e].qString : std::string();
}

// The aux tables: outputs 0 to 29, 255 for all of them.
constexpr int kAuxOutputs = kMemAuxOutputs;
bool IsAuxOutput(int iOutput)
{
    return iOutput >= 0 && iOutput < kAuxOutputs;
}

template <size_t N>
int AuxRawState(const std::array<Table, N>& table, int iOutput)
{
    return IsAuxOutput(iOutput) ? table[iOutput].eEnable : 0;
}

template <size_t N>
bool AuxFlag(const std::array<Table, N>& table, int iOutput, tag_eMemFuncState eAtLeast)
{
    if (IsAuxOutput(iOutput))
        return Holds(table[iOutput], eAtLeast);
    if (iOutput == kAllAuxOutputs)
        return std::any_of(table.begin(), table.begin() + kAuxOutputs,
                           [&](const Table& t) { return Holds(t, eAtLeast); });
    return false;
}

// The aux-output element of an output, from the process-wide translator.
bool AuxElement(int iOutput, CtrlAuxOutElement* pElement)
{
    BusTranslator* pBus = GetBusTranslator();
    return pBus && pBus->GetAuxOutInfo(iOutput, pElement) >= 0;
}

bool AuxCardAvailable(int iOutput)
{
    CtrlAuxOutElement element;
    return AuxElement(iOutput, &element) && CardAvailable(element);
}

// An entry that no card or mixer state turns OFF: the operator's own choice
// when he overrode it, else the all-outputs choice (none: unchanged).
void ApplyChoice(Table& entry, bool bOverride, bool bUserMode, Preset::tag_ePresetEnableType eAll)
{
    if (bOverride)
        entry.eEnable = bUserMode ? eMEM_FUNC_ENABLED : eMEM_FUNC_AVAIL;
    else if (eAll == Preset::ENABLE_OFF)
        entry.eEnable = eMEM_FUNC_AVAIL;
    else if (eAll == Preset::ENABLE_ON)
        entry.eEnable = eMEM_FUNC_ENABLED;
}
} // namespace

// --- construction and files -------------------------------------------------------------------

Preset::Preset(UINT16 uiNumber, FrameSettings* pCurrentSettings, FrameStatus* pCurrentStatus,
               tag_eMemoryStoreRecall eType, eSysErrors* pError, bool bSpecial)
    : m_pCurrentSettings(pCurrentSettings),
      m_pCurrentStatus(pCurrentStatus),
      m_uiPresetNumber(uiNumber),
      m_eType(eType)
{
    InitData(false);
    const std::string folder = GetFilePath();
    const std::string memFolder = JoinPath(folder, "MEM");
    const std::string& where = bSpecial ? folder : memFolder;
    m_szFrameText = FrameFileName(where, uiNumber);
    m_szCtrlText = CtrlFileName(where, uiNumber);
    // Made once, on the disk before anything is stored in it; the other
    // registers find it there.
    std::string why;
    if (!CreateFolder(memFolder, &why))
        ErrorPrintf("Preset: cannot create %s: %s", memFolder.c_str(), why.c_str());

    int iResult = eERR_OUT_OF_RANGE;
    if (eType == eStore)
        iResult = setStoreMode();
    else if (eType == eRecall)
        iResult = setRecallMode();
    if (pError)
        *pError = static_cast<eSysErrors>(iResult);
}

Preset::Preset(NoFiles, UINT16 uiNumber, const std::string& memFolder, FrameSettings* pCurrentSettings,
               FrameStatus* pCurrentStatus)
    : m_pCurrentSettings(pCurrentSettings),
      m_pCurrentStatus(pCurrentStatus),
      m_szFrameText(FrameFileName(memFolder, uiNumber)),
      m_szCtrlText(CtrlFileName(memFolder, uiNumber)),
      m_uiPresetNumber(uiNumber),
      m_eType(eRecall),
      m_bModeSet(true)
{
    InitData(false);
}

Preset::~Preset() = default;

namespace
{
// JoinPath(folder, part + n + ".txt"), put together in one string: the
// memory manager's load names two thousand of them.
std::string RegisterFile(const std::string& folder, std::string_view part, UINT16 uiNumber)
{
    char digits[8];
    char* end = std::to_chars(digits, digits + sizeof digits, uiNumber).ptr;
    std::string path;
    path.reserve(folder.size() + 1 + part.size() + sizeof digits + 4);
    path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += part;
    path.append(digits, static_cast<std::size_t>(end - digits));
    path += ".txt";
    return path;
}
} // namespace

std::string Preset::FrameFileName(const std::string& folder, UINT16 uiNumber)
{
    return RegisterFile(folder, "MEMFrame", uiNumber);
}

std::string Preset::CtrlFileName(const std::string& folder, UINT16 uiNumber)
{
    return RegisterFile(folder, "MEMCtrl", uiNumber);
}

namespace
{
// A regular file (a link to one) with something in it; looked at without
// opening it: a FIFO would wait for a writer.
bool IsStoredFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}
} // namespace

bool Preset::Exist() const
{
    return IsStoredFile(m_szFrameText) && IsStoredFile(m_szCtrlText);
}

// Whichever part is there goes, also a lone one: a half memory left behind
// would pair with a later upload of the other part.
bool Preset::Delete()
{
    return RemoveFiles({m_szCtrlText, m_szFrameText});
}

void Preset::InitData(bool bSetAvailTrue)
{
    const tag_eMemFuncState eState = bSetAvailTrue ? eMEM_FUNC_AVAIL : eMEM_FUNC_OFF;
    auto init = [eState](auto& table) {
        for (size_t i = 0; i + 1 < table.size(); ++i)
            table[i].eEnable = eState;
    };
    for (auto& bank : m_sFMEEnables)
        init(bank);
    init(m_sHMEEnables);
    init(m_sSYSEnables);
    init(m_sDVEEnables);
    init(m_sCustEnables);
    init(m_sStillEnables);
    for (int n = 0; n < kAuxOutputs; ++n)
    {
        m_sAUXSrcEnables[n].eEnable = m_sAUXRateEnables[n].eEnable = eMEM_FUNC_OFF;
        m_bAUXSrcUserOverride[n] = m_bAUXRateUserOverride[n] = false;
        m_bAUXSrcUserMode[n] = m_bAUXRateUserMode[n] = true;
    }
}

int Preset::setStoreMode()
{
    if (m_bModeSet)
        return eERR_FAILED;
    m_bModeSet = true;
    m_pEMEMSettings.reset();
    m_pCtrlMemSettings.reset();
    InitData(true);
    SetDefaultName();
    return eERR_OK;
}

int Preset::setRecallMode()
{
    if (m_bModeSet)
        return eERR_FAILED;
    m_bModeSet = true;
    // Before anything looks at the pair: a store cut off between its two
    // files may have left a register with one file only.
    std::string refusal;
    const bool bOneStore = CompleteCutStore(&refusal);
    if (!Exist())
        return eERR_PRESET_NUM_EMPTY;

    eSysErrors eError = eERR_OK;
    FrameXMLData ctrlDoc(m_szCtrlText, &eError);
    if (eError != eERR_OK)
        return eError;
    FrameXMLData frameDoc(m_szFrameText, &eError);
    if (eError == eERR_OK && !bOneStore)
    {
        ErrorPrintf("Memory %u: %s; not loaded", static_cast<unsigned>(m_uiPresetNumber), refusal.c_str());
        return eERR_CLASS_INSTANTIATE_FAILED;
    }

    if (!m_pCtrlMemSettings)
        m_pCtrlMemSettings = std::make_unique<CtrlMemSettings>(GetBusTranslator(), GetTallyMemIF());
    ReadCtrlPart(ctrlDoc, *m_pCtrlMemSettings);

    if (!m_pEMEMSettings)
    {
        // A copy of one default record: building a record looks up every
        // video format by name, most of a recall's time otherwise.
        static const FrameSettings s_default;
        m_pEMEMSettings = std::make_unique<FrameSettings>(s_default);
    }
    m_pEMEMSettings->UnSetAll();
    if (eError == eERR_OK)
        ReadFramePart(frameDoc, *m_pEMEMSettings);
    DeriveLoadedEnables();
    return eError;
}

namespace
{
std::string StampText(const std::string& stamp)
{
    return stamp.empty() ? std::string("without a store stamp") : "of store \"" + stamp + "\"";
}
} // namespace

// Both parts carry their store's stamp; parts written before the stamps
// carry none, and pair with each other. A store renames the controller
// file first and the frame file second, each from a temporary file written
// and synced before the first rename: a cut between the two leaves the new
// controller part beside the old frame part (or beside none, at the first
// store into the register), and the new frame part in its temporary file.
// The store is completed with it. The other way round is looked for too: a
// folder may keep the two renames in another order through a power failure.
// Any other pair of a stamped part and another part is of two stores.
bool Preset::CompleteCutStore(std::string* pRefusal)
{
    eStoredFileRead eCtrl = eStoredFileRead::Missing;
    eStoredFileRead eFrame = eStoredFileRead::Missing;
    const std::string ctrlStamp = PairStampOf(m_szCtrlText, &eCtrl);
    const std::string frameStamp = PairStampOf(m_szFrameText, &eFrame);
    ReportNotRegularFiles(eCtrl, eFrame);
    if (ctrlStamp == frameStamp)
        return true;
    if (CompleteFromLeftover(m_szFrameText, ctrlStamp) || CompleteFromLeftover(m_szCtrlText, frameStamp))
        return true;
    // A stamped part alone, with no save of the other part under way or
    // left, is what a delete cut off between its two removals left: the
    // delete is finished (it would pair with a later upload of the other
    // part). A part uploaded alone carries no stamp and stays.
    const bool bCtrlAlone = !ctrlStamp.empty() && eFrame == eStoredFileRead::Missing;
    const bool bFrameAlone = !frameStamp.empty() && eCtrl == eStoredFileRead::Missing;
    const std::string& alone = bCtrlAlone ? m_szCtrlText : m_szFrameText;
    const std::string& other = bCtrlAlone ? m_szFrameText : m_szCtrlText;
    if ((bCtrlAlone || bFrameAlone) && !HasTemporaryFilesOf(other))
    {
        const bool bRemoved = RemoveFiles({alone});
        ErrorPrintf("Memory %u: %s is the rest of a delete cut off (%s is gone)%s",
                    static_cast<unsigned>(m_uiPresetNumber), alone.c_str(), other.c_str(),
                    bRemoved ? "; removed" : "; could not be removed");
        return true;
    }
    *pRefusal = "the controller part (" + StampText(ctrlStamp) + ") and the frame part (" + StampText(frameStamp) +
                ") are of different stores";
    return false;
}

bool Preset::CompleteFromLeftover(const std::string& path, const std::string& stamp)
{
    if (stamp.empty())
        return false;
    for (LeftoverSave& left : LeftoverSavesOf(path))
    {
        // A file cut off while it was written does not end with its stamp.
        std::string text;
        if (!left.Read(&text) || PairStampOfText(text) != stamp)
            continue;
        if (!left.CompleteAs(path))
        {
            ErrorPrintf("Memory %u: a store cut off between its two files could not be completed from %s",
                        static_cast<unsigned>(m_uiPresetNumber), left.Path().c_str());
            return false;
        }
        ErrorPrintf("Memory %u: a store cut off between its two files completed from %s",
                    static_cast<unsigned>(m_uiPresetNumber), left.Path().c_str());
        return true;
    }
    return false;
}

// Read as no file (ReadStoredFile); said once per load.
void Preset::ReportNotRegularFiles(eStoredFileRead eCtrl, eStoredFileRead eFrame) const
{
    std::string names;
    int iCount = 0;
    for (const auto& [pPath, eRead] : {std::pair{&m_szCtrlText, eCtrl}, std::pair{&m_szFrameText, eFrame}})
    {
        if (eRead != eStoredFileRead::NotRegular)
            continue;
        // Named from the data folder, as "MEM/MEMCtrl5.txt".
        const std::string data = GetFilePath();
        const bool bInData = !data.empty() && pPath->size() > data.size() && pPath->compare(0, data.size(), data) == 0;
        std::string name = bInData ? pPath->substr(data.size()) : *pPath;
        if (!name.empty() && name.front() == '/')
            name.erase(0, 1);
        names += (iCount++ > 0 ? " and " : "") + name;
    }
    if (iCount > 0)
        ErrorPrintf("Memory %u: %s %s; not read", static_cast<unsigned>(m_uiPresetNumber), names.c_str(),
                    iCount > 1 ? "are no regular files" : "is no regular file");
}

void Preset::RemoveLeftovers() const
{
    for (const std::string* pPath : {&m_szCtrlText, &m_szFrameText})
        for (LeftoverSave& left : LeftoverSavesOf(*pPath))
            left.Remove();
}

std::string Preset::NewPairStamp()
{
    // Unique per store: the time, the process (a store may be cut off and
    // the next one made by another process) and a count within it.
    static std::atomic<std::uint64_t> s_uiCount{0};
    const auto uiNs = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    char text[64];
    std::snprintf(text, sizeof text, "%016llx-%08x-%08x", static_cast<unsigned long long>(uiNs),
                  static_cast<unsigned>(::getpid()), static_cast<unsigned>(s_uiCount.fetch_add(1) & 0xffffffffU));
    return text;
}

namespace
{
constexpr char kPairStampElement[] = "MemPair";
// The last bytes of a part file: the stamp, the root's end tag and line ends.
constexpr size_t kStampTail = 512;

eDataLabel PartRoot(bool bCtrlPart)
{
    return bCtrlPart ? eCtrlEMEM : eFrameSettings;
}

// The stamp is the root's last child: it is found at the end of the text,
// before the root's end tag, without parsing the part; "" for none.
std::string FindPairStamp(std::string_view text)
{
    auto skipSpaceBack = [&text](size_t end) {
        while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
            --end;
        return end;
    };
    static constexpr std::string_view kOpen = "<MemPair>";
    static constexpr std::string_view kClose = "</MemPair>";
    const size_t end = skipSpaceBack(text.size());
    const size_t rootEnd = end > 0 && text[end - 1] == '>' ? text.rfind("</", end - 1) : std::string_view::npos;
    if (rootEnd == std::string_view::npos)
        return {};
    const size_t close = skipSpaceBack(rootEnd);
    if (close < kClose.size() || text.substr(close - kClose.size(), kClose.size()) != kClose)
        return {};
    const size_t valueEnd = close - kClose.size();
    const size_t open = text.rfind(kOpen, valueEnd);
    if (open == std::string_view::npos)
        return {};
    const std::string_view value = text.substr(open + kOpen.size(), valueEnd - open - kOpen.size());
    if (value.find('<') != std::string_view::npos)
        return {};
    return std::string(value);
}
} // namespace

std::string Preset::PairStampIn(std::string_view text)
{
    return FindPairStamp(text);
}

std::string Preset::PairStampOfText(std::string_view text)
{
    return PairStampIn(text.substr(text.size() - std::min(text.size(), kStampTail)));
}

std::string Preset::PairStampOf(const std::string& path, eStoredFileRead* pRead)
{
    // Without waiting: what is no regular file is read as no file.
    std::string tail;
    const eStoredFileRead eRead = ReadStoredFile(path, &tail, kStampTail);
    if (pRead)
        *pRead = eRead;
    return eRead == eStoredFileRead::Read ? PairStampOfText(tail) : std::string();
}

bool Preset::SetPairStamp(FrameDataStorage& doc, bool bCtrlPart, const std::string& stamp)
{
    if (doc.SelectSection(PartRoot(bCtrlPart), 0) < 0)
        return false;
    const bool bOk = doc.AddSectionAndValue(kPairStampElement, stamp.c_str()) == eERR_OK;
    doc.UnSelectSection(PartRoot(bCtrlPart), 0);
    return bOk;
}

bool Preset::PairedUpload(const std::string& text, const std::string& stamp, std::string* pPaired)
{
    // pugixml drops what the XML layer drops (comments, white space between
    // elements); the stamp becomes the root's last child and no other.
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size()))
        return false;
    pugi::xml_node root = doc.document_element();
    if (!root)
        return false;
    while (pugi::xml_node old = root.child(kPairStampElement))
        root.remove_child(old);
    if (!stamp.empty())
        root.append_child(kPairStampElement).text().set(stamp.c_str());
    std::ostringstream raw;
    doc.save(raw, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    // Printed by the XML layer, as every stored part is.
    eSysErrors eParse = eERR_OK;
    FrameXMLData stored(raw.str().c_str(), &eParse);
    if (eParse != eERR_OK || stored.GetFileText(*pPaired) != eERR_OK)
        return false;
    // The load reads the stamp from the file's tail: what it would not find
    // there is not stored.
    return PairStampOfText(*pPaired) == stamp;
}

void Preset::ReadCtrlPart(FrameDataStorage& doc, CtrlMemSettings& settings)
{
    settings.FromXML(&doc, true);
}

bool Preset::ReadFramePart(FrameDataStorage& doc, FrameSettings& settings)
{
    FrameXMLHandlerIF* pHandler = GetFrameHandler();
    if (!pHandler)
        return false;
    if (doc.CreateAndSelectSection(eFrameSettings, 0, true) >= 0)
    {
        doc.SetXMLType(XML_PRESET);
        doc.UnSelectSection(eFrameSettings, 0);
    }
    eSysErrors eResponse = eERR_OK;
    FrameXMLData response(static_cast<const char*>(nullptr), &eResponse);
    // Whatever the handler applied is the memory.
    pHandler->ProcessXML(nullptr, doc, response, &settings, nullptr, &settings, nullptr, nullptr);
    return true;
}

void Preset::SetDefaultName()
{
    if (!m_pCtrlMemSettings)
        return;
    std::string name = "Reg-" + std::to_string(m_uiPresetNumber);
    // The description of the memory already stored under this number.
    if (Exist())
    {
        eSysErrors eError = eERR_OK;
        FrameXMLData doc(m_szCtrlText, &eError);
        if (eError == eERR_OK && doc.SelectSection(eCtrlEMEM, 0) >= 0)
        {
            const char* szDesc = doc.GetString(eCtrlEMEMDescriptionData, &eError);
            name = szDesc && eError >= 0 ? szDesc : "";
        }
    }
    m_pCtrlMemSettings->setDescription(name);
}

// --- description, lock and key assignment ---------------------------------------------------------

std::string Preset::getDescription() const
{
    if (m_pCtrlMemSettings)
        return m_pCtrlMemSettings->getDescription();
    if (m_eType == eStore)
        return m_qStoreLabel;
    return " ";
}

void Preset::setDescription(const std::string& text, bool bUpdateMenuAndSave)
{
    if (m_eType == eStore)
    {
        m_qStoreLabel = text;
        m_bDefaultName = false;
        if (m_pCtrlMemSettings)
            m_pCtrlMemSettings->setDescription(text);
        return;
    }
    if (!m_pCtrlMemSettings)
        return;
    m_pCtrlMemSettings->setDescription(text);
    if (bUpdateMenuAndSave)
    {
        RewriteCtrlValue(eCtrlEMEMDescriptionData);
        if (MemoryMenuIF* pMenu = GetMemoryMenu())
            pMenu->SendMemoryNameFlag(m_uiPresetNumber, text.c_str());
    }
    m_bDefaultName = false;
}

bool Preset::getLock() const
{
    return m_pCtrlMemSettings && m_pCtrlMemSettings->getLock();
}

void Preset::setLock(bool bMode, bool bUpdateMenuAndSave)
{
    if (!m_pCtrlMemSettings)
        return;
    m_pCtrlMemSettings->setLock(bMode);
    if (!bUpdateMenuAndSave)
        return;
    RewriteCtrlValue(eCtrlEMEMLockData);
    if (MemoryMenuIF* pMenu = GetMemoryMenu())
        pMenu->SendMemoryAvailLockName(m_uiPresetNumber, Exist(), getLock(), getKeyAssign(), getDescription());
}

int Preset::getKeyAssign() const
{
    return m_pCtrlMemSettings ? m_pCtrlMemSettings->getKeyAssign() : 0;
}

void Preset::setKeyAssign(int iFNum, bool bUpdateMenuAndSave)
{
    if (!m_pCtrlMemSettings)
        return;
    m_pCtrlMemSettings->setKeyAssign(iFNum);
    if (!bUpdateMenuAndSave)
        return;
    RewriteCtrlValue(eCtrlEMEMKeyAssignData);
    if (MemoryMenuIF* pMenu = GetMemoryMenu())
        pMenu->SendMemoryAvailLockName(m_uiPresetNumber, Exist(), getLock(), getKeyAssign(), getDescription());
}

// The stored document keeps everything the register does not hold in full
// (the custom buses, the user-defined lists, anything a newer version wrote):
// only the one value is replaced, and the file is saved safely.
void Preset::RewriteCtrlValue(eDataLabel eLabel)
{
    eSysErrors eError = eERR_OK;
    FrameXMLData doc(m_szCtrlText, &eError);
    if (eError != eERR_OK || doc.SelectSection(eCtrlEMEM, 0) < 0)
    {
        ErrorPrintf("Preset %u: %s unreadable, not rewritten", static_cast<unsigned>(m_uiPresetNumber),
                    m_szCtrlText.c_str());
        return;
    }
    switch (eLabel)
    {
    case eCtrlEMEMLockData:
        doc.AddUINT8(eLabel, m_pCtrlMemSettings->getLock() ? 1 : 0, true);
        break;
    case eCtrlEMEMKeyAssignData:
        doc.AddINT32(eLabel, m_pCtrlMemSettings->getKeyAssign(), true);
        break;
    default:
    {
        // A blank description is stored as an empty "Desc", which reads back
        // as no description.
        const std::string& desc = m_pCtrlMemSettings->getDescription();
        const bool bBlank = desc.find_first_not_of(' ') == std::string::npos;
        if (bBlank)
            doc.AddStringAllowSpaces(eLabel, "", true);
        else
            doc.AddString(eLabel, desc.c_str(), true);
        break;
    }
    }
    doc.UnSelectSection(eCtrlEMEM, 0);
    // A value the file did not have goes after the stamp: the stamp is put
    // back last, where the pair's check reads it.
    std::string text;
    doc.GetFileText(text);
    std::string paired;
    if (!PairedUpload(text, PairStampOf(m_szCtrlText), &paired))
    {
        ErrorPrintf("Preset %u: %s would not keep its store stamp, not rewritten",
                    static_cast<unsigned>(m_uiPresetNumber), m_szCtrlText.c_str());
        return;
    }
    if (!ReplaceFiles({{m_szCtrlText, paired}}))
        ErrorPrintf("CtrlMemSettings::ToXMLFile() unable to write file: %s", m_szCtrlText.c_str());
}

// --- section enables --------------------------------------------------------------------------------

int Preset::GetFMEEnables(int e, int iBank) const
{
    return iBank >= 0 && iBank <= 1 ? RawState(m_sFMEEnables[iBank], e) : 0;
}
bool Preset::GetFMEEnablesAvailFlag(int e, int iBank) const
{
    return iBank >= 0 && iBank <= 1 && Flag(m_sFMEEnables[iBank], e, eMEM_FUNC_AVAIL);
}
bool Preset::GetFMEEnablesEnabledFlag(int e, int iBank) const
{
    return iBank >= 0 && iBank <= 1 && Flag(m_sFMEEnables[iBank], e, eMEM_FUNC_ENABLED);
}
int Preset::SetFMEEnables(int e, int iBank, bool bMode)
{
    if (iBank < 0 || iBank > 1)
        return eERR_OUT_OF_RANGE;
    return ChooseSection(m_sFMEEnables[iBank], e, bMode, eText::Keep);
}

int Preset::GetHMEEnables(int e, int iInstance) const { return iInstance == 0 ? RawState(m_sHMEEnables, e) : 0; }
bool Preset::GetHMEEnablesAvailFlag(int e, int iInstance) const
{
    return iInstance == 0 && Flag(m_sHMEEnables, e, eMEM_FUNC_AVAIL);
}
bool Preset::GetHMEEnablesEnabledFlag(int e, int iInstance) const
{
    return iInstance == 0 && Flag(m_sHMEEnables, e, eMEM_FUNC_ENABLED);
}
int Preset::SetHMEEnables(int e, int iInstance, bool bMode)
{
    return iInstance == 0 ? ChooseSection(m_sHMEEnables, e, bMode, eText::Keep) : eERR_OUT_OF_RANGE;
}

int Preset::GetSYSEnables(int e) const { return RawState(m_sSYSEnables, e); }
bool Preset::GetSYSEnablesAvailFlag(int e) const { return Flag(m_sSYSEnables, e, eMEM_FUNC_AVAIL); }
bool Preset::GetSYSEnablesEnabledFlag(int e) const { return Flag(m_sSYSEnables, e, eMEM_FUNC_ENABLED); }
int Preset::SetSYSEnables(int e, const std::string& text, bool bMode)
{
    return ChooseSection(m_sSYSEnables, e, bMode, eText::Store, text);
}
std::string Preset::GetSYSEnablesString(int e) const { return Text(m_sSYSEnables, e); }

int Preset::GetDVEEnables(int e) const { return RawState(m_sDVEEnables, e); }
bool Preset::GetDVEEnablesAvailFlag(int e) const { return Flag(m_sDVEEnables, e, eMEM_FUNC_AVAIL); }
bool Preset::GetDVEEnablesEnabledFlag(int e) const { return Flag(m_sDVEEnables, e, eMEM_FUNC_ENABLED); }
int Preset::SetDVEEnables(int e, const std::string& text, bool bMode)
{
    return ChooseSection(m_sDVEEnables, e, bMode, eText::Store, text);
}
std::string Preset::GetDVEEnablesString(int e) const { return Text(m_sDVEEnables, e); }

int Preset::GetCustEnables(int e) const { return RawState(m_sCustEnables, e); }
bool Preset::GetCustEnablesAvailFlag(int e) const { return Flag(m_sCustEnables, e, eMEM_FUNC_AVAIL); }
bool Preset::GetCustEnablesEnabledFlag(int e) const { return Flag(m_sCustEnables, e, eMEM_FUNC_ENABLED); }
int Preset::SetCustEnables(int e, bool bMode) { return ChooseSection(m_sCustEnables, e, bMode, eText::Clear); }

int Preset::GetStillEnables(int e) const { return RawState(m_sStillEnables, e); }
bool Preset::GetStillEnablesAvailFlag(int e) const { return Flag(m_sStillEnables, e, eMEM_FUNC_AVAIL); }
bool Preset::GetStillEnablesEnabledFlag(int e) const { return Flag(m_sStillEnables, e, eMEM_FUNC_ENABLED); }
int Preset::SetStillEnables(int e, bool bMode) { return ChooseSection(m_sStillEnables, e, bMode, eText::Clear); }
std::string Preset::GetStillEnablesString(int e) const { return Text(m_sStillEnables, e); }

// --- aux sections -------------------------------------------------------------------------------------

int Preset::GetAUXSrcEnables(int iOutput) const { return AuxRawState(m_sAUXSrcEnables, iOutput); }
bool Preset::GetAUXSrcEnablesAvailFlag(int iOutput) const { return AuxFlag(m_sAUXSrcEnables, iOutput, eMEM_FUNC_AVAIL); }
bool Preset::GetAUXSrcEnablesEnabledFlag(int iOutput) const
{
    return AuxFlag(m_sAUXSrcEnables, iOutput, eMEM_FUNC_ENABLED);
}
int Preset::GetAUXRateEnables(int iOutput) const { return AuxRawState(m_sAUXRateEnables, iOutput); }
bool Preset::GetAUXRateEnablesAvailFlag(int iOutput) const
{
    return AuxFlag(m_sAUXRateEnables, iOutput, eMEM_FUNC_AVAIL);
}
bool Preset::GetAUXRateEnablesEnabledFlag(int iOutput) const
{
    return AuxFlag(m_sAUXRateEnables, iOutput, eMEM_FUNC_ENABLED);
}

int Preset::SetAUXSrcEnables(int iOutput, bool bMode, bool bInternalCopy, bool bHandleAuxOrMixerChange)
{
    return SetAUXEnables(m_sAUXSrcEnables, m_bAUXSrcUserOverride, m_bAUXSrcUserMode, m_eAUXSrcEnableType, iOutput,
                         bMode, bInternalCopy, bHandleAuxOrMixerChange);
}

int Preset::SetAUXRateEnables(int iOutput, bool bMode, bool bInternalCopy, bool bHandleAuxOrMixerChange)
{
    return SetAUXEnables(m_sAUXRateEnables, m_bAUXRateUserOverride, m_bAUXRateUserMode, m_eAUXRateEnableType,
                         iOutput, bMode, bInternalCopy, bHandleAuxOrMixerChange);
}

int Preset::SetAUXEnables(std::array<Table, kAuxEntries>& table, std::array<bool, kAuxEntries>& override,
                          std::array<bool, kAuxEntries>& userMode, tag_ePresetEnableType& eAllType, int iOutput,
                          bool bMode, bool bInternalCopy, bool bHandleAuxOrMixerChange)
{
    if (iOutput < 0)
        return eERR_OK;
    if (!IsAuxOutput(iOutput) && iOutput != kAllAuxOutputs)
        return eERR_OUT_OF_RANGE;
    if (bHandleAuxOrMixerChange)
        HandleAUXCardOrMixerStateChange();
    if (iOutput == kAllAuxOutputs)
    {
        eAllType = bMode ? ENABLE_ON : ENABLE_OFF;
        for (int n = 0; n < kAuxOutputs; ++n)
        {
            if (table[n].eEnable == eMEM_FUNC_OFF)
                continue;
            if (m_eType == eStore && !AuxCardAvailable(n))
                table[n].eEnable = eMEM_FUNC_OFF;
            else
                Choose(table[n], bMode);
            override[n] = false;
            userMode[n] = true;
        }
    }
    else if (table[iOutput].eEnable != eMEM_FUNC_OFF)
    {
        Choose(table[iOutput], bMode);
        if (!bInternalCopy)
        {
            override[iOutput] = true;
            userMode[iOutput] = bMode;
        }
        if (!AuxFlag(table, kAllAuxOutputs, eMEM_FUNC_ENABLED))
            eAllType = ENABLE_NA;
    }
    if (bHandleAuxOrMixerChange)
        HandleAUXCardOrMixerStateChange();
    return eERR_OK;
}

int Preset::HandleAUXCardOrMixerStateChange()
{
    BusTranslator* pBus = GetBusTranslator();
    if (m_eType != eStore || !pBus)
        return eERR_OK;
    Frame* pFrame = Frame::pInstance.load();
    for (int n = 0; n < kAuxOutputs; ++n)
    {
        Table& src = m_sAUXSrcEnables[n];
        if (!pBus->IsAuxOutputAssigned(n) || !AuxCardAvailable(n))
            src.eEnable = eMEM_FUNC_OFF;
        else
            ApplyChoice(src, m_bAUXSrcUserOverride[n], m_bAUXSrcUserMode[n], m_eAUXSrcEnableType);

        // Only a mixing output offers a rate.
        AuxMixerSettings* pMixer = pBus->GetAuxMixerSettingPointer(n, m_pCurrentSettings);
        CtrlAuxOutElement element;
        if (!pMixer || pBus->GetAuxOutInfo(n, &element) < 0)
            continue;
        eAuxMixerType eMixer;
        {
            // The live settings are the mirror: read under the model lock.
            std::unique_lock<Frame::ModelLock> guard;
            if (pFrame && m_pCurrentSettings == pFrame->GetFrameSettings())
                guard = pFrame->ModelGuard();
            eMixer = pMixer->GetMixerType();
        }
        const bool bMixing = eMixer == eAuxMixer_Mixer || eMixer == eAuxMixer_Mixer_Pgm;
        Table& rate = m_sAUXRateEnables[n];
        if (!pBus->IsAuxOutputAssigned(n) || !bMixing || element.IsPVW() || !CardAvailable(element))
            rate.eEnable = eMEM_FUNC_OFF;
        else
            ApplyChoice(rate, m_bAUXRateUserOverride[n], m_bAUXRateUserMode[n], m_eAUXRateEnableType);
    }
    return eERR_OK;
}

int Preset::CopyEnables(Preset* pExisting)
{
    if (!pExisting)
        return eERR_POINTER_INVALID;
    if (!pExisting->isDefaultName())
        setDescription(pExisting->getDescription(), false);
    for (int bank = 0; bank < 2; ++bank)
        for (int e = 0; e < FME_ENABLE_ALL; ++e)
            SetFMEEnables(e, bank, pExisting->GetFMEEnablesEnabledFlag(e, bank));
    for (int e = 0; e < HME_ENABLE_ALL; ++e)
        SetHMEEnables(e, 0, pExisting->GetHMEEnablesEnabledFlag(e, 0));
    for (int e = 0; e < SYS_ENABLE_ALL; ++e)
        SetSYSEnables(e, pExisting->GetSYSEnablesString(e), pExisting->GetSYSEnablesEnabledFlag(e));
    for (int n = 0; n < kAuxOutputs; ++n)
    {
        m_bAUXSrcUserOverride[n] = pExisting->GetAUXSrcOverride(n);
        m_bAUXSrcUserMode[n] = pExisting->GetAUXSrcUserMode(n);
        SetAUXSrcEnables(n, pExisting->GetAUXSrcEnablesEnabledFlag(n), true, false);
        m_bAUXRateUserOverride[n] = pExisting->GetAUXRateOverride(n);
        m_bAUXRateUserMode[n] = pExisting->GetAUXRateUserMode(n);
        SetAUXRateEnables(n, pExisting->GetAUXRateEnablesEnabledFlag(n), true, false);
    }
    m_eAUXSrcEnableType = pExisting->GetAUXSrcAllEnable();
    m_eAUXRateEnableType = pExisting->GetAUXRateAllEnable();
    HandleAUXCardOrMixerStateChange();
    for (int e = 0; e < DVE_ENABLE_ALL; ++e)
        SetDVEEnables(e, pExisting->GetDVEEnablesString(e), pExisting->GetDVEEnablesEnabledFlag(e));
    for (int e = 0; e < CUST_ENABLE_ALL; ++e)
        SetCustEnables(e, pExisting->GetCustEnablesEnabledFlag(e));
    for (int e = 0; e < STILL_ENABLE_ALL; ++e)
        SetStillEnables(e, pExisting->GetStillEnablesEnabledFlag(e));
    return eERR_OK;
}
