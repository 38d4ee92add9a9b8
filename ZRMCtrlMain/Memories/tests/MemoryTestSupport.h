// What the memories' tests share: a temporary store folder; the process's
// frame object with its live settings and status restored afterwards and its
// mirror installed; recording fakes of the frame link, the controller
// handler tree, the file flush, the controller core, the tally manager, the
// user-defined lists and the menu, all writing to one call log; a bus
// translator, a custom-map store and shot boxes of the test's own as the
// process's.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "BusTestSupport.h"
#include "CtrlServiceFakes.h"
#include "Interface/FrameValueSink.h"
#include "RecordingCtrlMainOps.h"
#include "RecordingSink.h"
#include "StoreFolder.h"
#include "ctrlmain/CtrlFrameModel.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/CtrlMemSettings.h"
#include "memories/CustomMap.h"
#include "memories/MemoryServices.h"
#include "memories/Preset.h"
#include "memories/ShotBoxVars.h"
#include "platform/ProductSettings.h"
#include "root/FrameHandler.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "xml/FrameXMLData.h"
#include "xml/SafeSave.h"

namespace memtest
{
using frameobj::testing::CallLog;
using frameobj::testing::CapturedLog;
using frameobj::testing::DocumentText;
using frameobj::testing::RecordingCtrlTree;
using frameobj::testing::RecordingLink;
using frameobj::testing::RecordingSync;
using Strings = std::vector<std::string>;

// A tally table of one number; the live one and its snapshots log by name.
class FakeTally : public TallyMemIF
{
public:
    FakeTally(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    std::unique_ptr<TallyMemIF> NewSnapshot() const override
    {
        return std::make_unique<FakeTally>(m_log, "snapshot");
    }
    void SetAll() override { bSet = true; }
    void UnSetAll() override { bSet = false; }
    bool AnythingSet() const override { return bSet; }
    int SaveData(DataStorage* pDoc) const override
    {
        m_log.Add("Tally SaveData " + m_name);
        pDoc->CreateAndSelectSection(eTallyTag, 0, true);
        pDoc->AddINT32(eTallyInfo, iValue, true);
        pDoc->UnSelectSection(eTallyTag, 0);
        return eERR_OK;
    }
    int LoadData(DataStorage* pDoc, bool) override
    {
        if (pDoc->SelectSection(eTallyTag, 0) < 0)
            return eERR_NOT_FOUND;
        INT32 i = 0;
        pDoc->GetINT32(eTallyInfo, &i, false, 0, 0, 0);
        iValue = i;
        bSet = true;
        pDoc->UnSelectSection(eTallyTag, 0);
        return eERR_OK;
    }
    int CopyData(const TallyMemIF* pSrc) override
    {
        iValue = static_cast<const FakeTally*>(pSrc)->iValue;
        m_log.Add("Tally CopyData " + std::to_string(iValue));
        return eERR_OK;
    }
    int UpdateAllTallyPins(bool bForce) override
    {
        m_log.Add("UpdateAllTallyPins " + std::to_string(bForce));
        return 0;
    }

    bool bSet = false;
    int iValue = 0;

private:
    CallLog& m_log;
    std::string m_name;
};

class FakeUserLists : public AuxUserDefinedMemIF
{
public:
    explicit FakeUserLists(CallLog& log) : m_log(log) {}
    int SaveData(DataStorage* pDoc) override
    {
        pDoc->CreateAndSelectSection(eUserDefinedLists, 0, true);
        pDoc->AddINT32(eMemoryNumData, 7, true);
        pDoc->UnSelectSection(eUserDefinedLists, 0);
        return eERR_OK;
    }
    int LoadData(DataStorage* pDoc, bool bPreLoad) override
    {
        if (pDoc->SelectSection(eUserDefinedLists, 0) < 0)
            return eERR_FAILED;
        pDoc->UnSelectSection(eUserDefinedLists, 0);
        m_log.Add("UserLists LoadData " + std::to_string(bPreLoad));
        return eERR_OK;
    }
    void LoadFromPreloaded() override { m_log.Add("UserLists LoadFromPreloaded"); }

private:
    CallLog& m_log;
};

class FakeMenu : public MemoryMenuIF
{
public:
    explicit FakeMenu(CallLog& log) : m_log(log) {}
    int SendMemoryNameFlag(unsigned int uiMemory, const char* szName) override
    {
        m_log.Add("SendMemoryNameFlag " + std::to_string(uiMemory) + " " + szName);
        return eERR_OK;
    }
    int SendMemoryAvailLockName(unsigned int uiMemory, bool bAvail, bool bLocked, int iKey,
                                const std::string& name) override
    {
        m_log.Add("SendMemoryAvailLockName " + std::to_string(uiMemory) + " " + std::to_string(bAvail) + " " +
                  std::to_string(bLocked) + " " + std::to_string(iKey) + " " + name);
        return eERR_OK;
    }
    int SendMemoryFMEEnables(unsigned int uiMemory, int iBank) override
    {
        return Add("SendMemoryFMEEnables", uiMemory, iBank);
    }
    int SendMemoryHMEEnables(unsigned int uiMemory, int iInstance) override
    {
        return Add("SendMemoryHMEEnables", uiMemory, iInstance);
    }
    int SendMemoryAUXEnables(unsigned int uiMemory) override { return Add("SendMemoryAUXEnables", uiMemory); }
    int SendMemorySYSEnables(unsigned int uiMemory) override { return Add("SendMemorySYSEnables", uiMemory); }
    int SendMemoryDVEEnables(unsigned int uiMemory) override { return Add("SendMemoryDVEEnables", uiMemory); }
    int SendMemoryCustEnables(unsigned int uiMemory) override { return Add("SendMemoryCustEnables", uiMemory); }
    int SendMemoryStillEnables(unsigned int uiMemory) override { return Add("SendMemoryStillEnables", uiMemory); }
    int SendMemoryRecallPerformed(unsigned int uiMemory) override
    {
        return Add("SendMemoryRecallPerformed", uiMemory);
    }

private:
    int Add(const char* szWhat, unsigned int uiMemory, int iOther = -1)
    {
        m_log.Add(std::string(szWhat) + " " + std::to_string(uiMemory) +
                  (iOther >= 0 ? " " + std::to_string(iOther) : std::string()));
        return eERR_OK;
    }

    CallLog& m_log;
};

class MemoryFixture : public StoreFolder
{
protected:
    void SetUp() override
    {
        StoreFolder::SetUp();
        m_pFrame = StartFrameMgr();
        m_savedSettings = std::make_unique<FrameSettings>(*m_pFrame->GetFrameSettings());
        m_savedStatus = std::make_unique<FrameStatus>(*m_pFrame->GetFrameStatus());
        m_pModel = std::make_unique<MirrorFrameModel>(m_pFrame->GetFrameSettings(), m_pFrame->GetFrameStatus());
        SetCtrlFrameModel(m_pModel.get());
        m_pPreviousHandler = SetFrameHandler(GetFrameRootHandler());
        FrameServices& services = GetFrameServices();
        services.SetFrameComm(&link);
        services.SetCtrl(&tree);
        services.SetFileSync(&sync);
        SetCtrlMainOps(&ops);
        SetTallyMemIF(&tally);
        m_pMaps = std::make_unique<CustomMap>();
        SetCustomMaps(m_pMaps.get());
        m_pShotBoxes = std::make_unique<ShotBoxVars>();
        SetShotBoxVars(m_pShotBoxes.get());
        SetUserDefinedListsMem(&lists);
        SetMemoryMenu(&menu);
        m_pBus = std::make_unique<BusTranslator>();
        m_pBus->Initialize(0, false);
        SetBusTranslator(m_pBus.get());
        Status().m_MECardStatus.m_CardStatus.SetCardState(Card_Ready);
    }
    void TearDown() override
    {
        SetBusTranslator(nullptr);
        SetMemoryMenu(nullptr);
        SetUserDefinedListsMem(nullptr);
        SetCustomMaps(nullptr);
        m_pMaps.reset();
        SetShotBoxVars(nullptr);
        m_pShotBoxes.reset();
        SetTallyMemIF(nullptr);
        SetCtrlMainOps(nullptr);
        GetFrameServices().Clear();
        SetCtrlFrameModel(nullptr);
        SetFrameHandler(m_pPreviousHandler);
        *m_pFrame->GetFrameSettings() = *m_savedSettings;
        *m_pFrame->GetFrameStatus() = *m_savedStatus;
        StoreFolder::TearDown();
    }

    FrameSettings& Live() { return *m_pFrame->GetFrameSettings(); }
    FrameStatus& Status() { return *m_pFrame->GetFrameStatus(); }
    BusTranslator& Bus() { return *m_pBus; }
    // The custom-map store of the test's folder, installed as the process's.
    CustomMap& Maps() { return *m_pMaps; }

    // A register of this number over the live frame.
    std::unique_ptr<Preset> Make(UINT16 uiNumber, tag_eMemoryStoreRecall eMode, eSysErrors* pError = nullptr,
                                 bool bSpecial = false)
    {
        eSysErrors e = eERR_OK;
        auto p = std::make_unique<Preset>(uiNumber, m_pFrame->GetFrameSettings(), m_pFrame->GetFrameStatus(), eMode,
                                          pError ? pError : &e, bSpecial);
        return p;
    }

    // A memory stored with its M/E 1 section and this description (the
    // memory manager learns of it at its next LoadData).
    void Store(UINT16 uiNumber, const std::string& description)
    {
        auto p = Make(uiNumber, eStore);
        p->setDescription(description, false);
        p->SetFMEEnables(FME_ENABLE_ALL, 0, true);
        ASSERT_EQ(p->ProcessData(), eERR_OK);
    }

    // The log's lines that start with one of the prefixes, in order.
    Strings Calls(std::initializer_list<const char*> prefixes)
    {
        Strings out;
        for (const std::string& call : log.Calls())
            for (const char* p : prefixes)
                if (call.rfind(p, 0) == 0)
                {
                    out.push_back(call);
                    break;
                }
        return out;
    }

    CallLog log;
    RecordingLink link{log};
    RecordingCtrlTree tree{log};
    RecordingSync sync{log};
    RecordingCtrlMainOps ops{[this](std::string s) { log.Add(std::move(s)); }};
    FakeTally tally{log, "live"};
    FakeUserLists lists{log};
    FakeMenu menu{log};
    RecordingSink sink;
    Frame* m_pFrame = nullptr;

private:
    std::unique_ptr<FrameSettings> m_savedSettings;
    std::unique_ptr<FrameStatus> m_savedStatus;
    std::unique_ptr<MirrorFrameModel> m_pModel;
    std::unique_ptr<BusTranslator> m_pBus;
    std::unique_ptr<CustomMap> m_pMaps;
    std::unique_ptr<ShotBoxVars> m_pShotBoxes;
    FrameXMLHandlerIF* m_pPreviousHandler = nullptr;
};

using bustest::Flatten;

// The translator writes the card it last knew in each slot whatever parts
// it holds; these tests leave those records out.
inline std::string WithoutLastModules(std::string flat)
{
    static const std::regex kLastModule("LastModule#[0-9]+\\(SlotModuleType=[0-9]+\\) ?");
    return std::regex_replace(flat, kLastModule, "");
}

// A memory part's text as a store made before the pairs were stamped
// writes it; the stamp a part's text carries ("" for none); its text with
// another stamp in place of its own.
inline std::string WithoutPairStamp(const std::string& text)
{
    static const std::regex kStamp("<MemPair>[^<]*</MemPair>\n?");
    return std::regex_replace(text, kStamp, "");
}
inline std::string PairStampIn(const std::string& text)
{
    static const std::regex kStamp("<MemPair>([^<]*)</MemPair>");
    std::smatch m;
    return std::regex_search(text, m, kStamp) ? m[1].str() : std::string();
}
inline std::string WithPairStamp(const std::string& text, const std::string& stamp)
{
    static const std::regex kStamp("<MemPair>[^<]*</MemPair>");
    return std::regex_replace(text, kStamp, "<MemPair>" + stamp + "</MemPair>");
}
// A part's text without a stamp as a memory keeps it beside a part with
// one: that stamp on a line of its own before the root's end tag.
inline std::string WithPairStampAdded(const std::string& text, const std::string& stamp)
{
    std::string stamped = text;
    stamped.insert(stamped.rfind("</"), "<MemPair>" + stamp + "</MemPair>\n");
    return stamped;
}

// A part's text as the XML layer stores a part (its writer, not the
// memory's own pairing): the stamp, unless "", put before the root's end
// tag, and the whole document printed as every stored document is.
inline std::string AsStoredFile(const std::string& text, const std::string& stamp)
{
    eSysErrors eParse = eERR_OK;
    FrameXMLData doc((stamp.empty() ? text : WithPairStampAdded(text, stamp)).c_str(), &eParse);
    EXPECT_EQ(eParse, eERR_OK) << text;
    std::string stored;
    doc.GetFileText(stored);
    return stored;
}

// The safe saves' file-system calls while it lives, recorded in order as
// "mkdir <path>", "unlink <path>", "rename <from> <to>" and "fsync <path>"
// (the path the descriptor was opened with: a file's or a folder's). A
// call for which `fail` returns true fails with EIO and does nothing.
class RecordingFileCalls : public SafeSaveFileCalls
{
public:
    RecordingFileCalls() : m_pPrevious(SetSafeSaveFileCalls(this)) {}
    ~RecordingFileCalls() override { SetSafeSaveFileCalls(m_pPrevious); }
    RecordingFileCalls(const RecordingFileCalls&) = delete;
    RecordingFileCalls& operator=(const RecordingFileCalls&) = delete;

    int Open(const char* szPath, int iFlags, mode_t mode) override
    {
        const int fd = SafeSaveFileCalls::Open(szPath, iFlags, mode);
        if (fd >= 0)
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_opened[fd] = szPath;
        }
        return fd;
    }
    int Close(int fd) override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_opened.erase(fd);
        }
        return SafeSaveFileCalls::Close(fd);
    }
    int Fsync(int fd) override
    {
        std::string path;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            path = m_opened.count(fd) ? m_opened[fd] : "?";
        }
        return Recorded("fsync " + path) ? SafeSaveFileCalls::Fsync(fd) : -1;
    }
    int Rename(const char* szFrom, const char* szTo) override
    {
        return Recorded(std::string("rename ") + szFrom + " " + szTo) ? SafeSaveFileCalls::Rename(szFrom, szTo) : -1;
    }
    int Unlink(const char* szPath) override
    {
        return Recorded(std::string("unlink ") + szPath) ? SafeSaveFileCalls::Unlink(szPath) : -1;
    }
    int Mkdir(const char* szPath, mode_t mode) override
    {
        return Recorded(std::string("mkdir ") + szPath) ? SafeSaveFileCalls::Mkdir(szPath, mode) : -1;
    }

    std::vector<std::string> Calls() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_calls;
    }
    // The recorded calls that start with one of the prefixes, in order.
    std::vector<std::string> Calls(std::initializer_list<std::string> prefixes) const
    {
        std::vector<std::string> out;
        for (const std::string& call : Calls())
            for (const std::string& prefix : prefixes)
                if (call.rfind(prefix, 0) == 0)
                {
                    out.push_back(call);
                    break;
                }
        return out;
    }
    // The place of the last call equal to `call` among those recorded; -1
    // for none.
    int LastIndexOf(const std::string& call) const
    {
        const std::vector<std::string> calls = Calls();
        for (size_t i = calls.size(); i-- > 0;)
            if (calls[i] == call)
                return static_cast<int>(i);
        return -1;
    }

    std::function<bool(const std::string& call)> fail;

private:
    // False, with errno set, for a call made to fail.
    bool Recorded(const std::string& call)
    {
        std::function<bool(const std::string&)> failing;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_calls.push_back(call);
            failing = fail;
        }
        if (failing && failing(call))
        {
            errno = EIO;
            return false;
        }
        return true;
    }

    SafeSaveFileCalls* m_pPrevious;
    mutable std::mutex m_mutex;
    std::map<int, std::string> m_opened;
    std::vector<std::string> m_calls;
};

inline std::string FlattenText(const std::string& xml)
{
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    return WithoutLastModules(Flatten(doc));
}

inline std::string FlattenFile(const std::filesystem::path& path)
{
    pugi::xml_document doc;
    doc.load_file(path.c_str());
    return WithoutLastModules(Flatten(doc));
}
} // namespace memtest
