// Fakes for the frame link's tests: a recording frame handler (the mirror),
// a recording host (the frame model, panels and tally), and an in-memory
// socket whose reads follow a script.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/FrameXMLHandler.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkHost.h"
#include "ethernet/CEnetSocket.h"
#include "xml/FrameXMLData.h"

// Keeps the text of every document applied to the mirror.
class RecordingMirror : public FrameXMLHandlerIF
{
public:
    RecordingMirror() { m_previous = SetFrameHandler(this); }
    ~RecordingMirror() override { SetFrameHandler(m_previous); }

    eSysErrors ProcessXML(UserInterface*, FrameDataStorage& fds, FrameDataStorage&, FrameSetIF*, FrameSetStatusIF*,
                          FrameXMLIF*, FrameXMLIF*, FrameCmdIF*) override
    {
        std::string text;
        fds.GetXMLString(text, true, false);
        std::lock_guard<std::mutex> lock(m_lock);
        m_docs.push_back(text);
        return eERR_OK;
    }

    std::vector<std::string> Docs()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_docs;
    }
    bool Saw(const std::string& needle)
    {
        for (const std::string& d : Docs())
            if (d.find(needle) != std::string::npos)
                return true;
        return false;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_docs;
    FrameXMLHandlerIF* m_previous;
};

// Records every call the links make to the rest of the controller.
class RecordingHost : public FrameLinkHost
{
public:
    RecordingHost() { m_previous = SetFrameLinkHost(this); }
    ~RecordingHost() override { SetFrameLinkHost(m_previous); }

    bool GetFrameIdleFlag() override { return idle; }
    void FrameConnection(const char* szFrameAddr, bool bOpen) override
    {
        Record(std::string(bOpen ? "open " : "close ") + szFrameAddr);
    }
    eSysErrors QueryState(FrameComm&) override
    {
        Record("query");
        return queryResult;
    }
    bool GetLoadAllInProgress() override { return loadAll; }
    eBackupMemory OpenBackupMemory() override
    {
        Record("backup open");
        return backup;
    }
    eSysErrors RecallBackupMemory() override
    {
        Record("backup recall");
        return recallResult;
    }
    eSysErrors DeleteBackupMemory() override
    {
        Record("backup delete");
        return eERR_OK;
    }
    void ReleaseBackupMemory() override { Record("backup release"); }
    eSysErrors DoSysSaveAll() override
    {
        Record("save all");
        return saveResult;
    }
    void UpdateAllTallyPins() override { Record("tally"); }
    bool IsValidTessaroSetup() override { return tessaroSetup; }

    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.clear();
    }

    std::atomic<bool> idle{true};
    std::atomic<bool> loadAll{false};
    eSysErrors queryResult = eERR_OK;
    eBackupMemory backup = eBackupMemory::Absent;
    eSysErrors saveResult = eERR_OK;
    eSysErrors recallResult = eERR_OK;
    std::atomic<bool> tessaroSetup{false};

private:
    void Record(std::string s)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(std::move(s));
    }
    std::mutex m_lock;
    std::vector<std::string> m_calls;
    FrameLinkHost* m_previous;
};

// The far end of an in-memory socket: what the link wrote, and the chunks
// its reads return in order (an empty chunk is a poll without data; with
// none left every read finds no data).
struct FakeWire
{
    std::mutex lock;
    std::vector<std::string> writes;
    std::deque<std::string> reads;
    bool openFails = false;
    bool open = false;
    int opens = 0;
    int reads_done = 0;
    int flushes = 0;
    eSysErrors writeResult = eERR_OK; // what a write reports
    bool closeOnWrite = false;        // the write succeeds but the peer is gone
    bool closeOnRead = false;         // the read finds the peer gone
};

// An in-memory socket: it "connects" as it is made, as the real one does.
class FakeLinkSocket : public EnetSocket
{
public:
    explicit FakeLinkSocket(std::shared_ptr<FakeWire> wire) : EnetSocket(Unconnected{}, 0, 0), m_wire(std::move(wire))
    {
        Open();
    }
    eSysErrors Open() override
    {
        std::lock_guard<std::mutex> lock(m_wire->lock);
        ++m_wire->opens;
        if (m_wire->openFails)
            return eERR_UI_OPEN_FAILED;
        m_wire->open = true;
        return eERR_OK;
    }
    bool IsSocketOpen() override
    {
        std::lock_guard<std::mutex> lock(m_wire->lock);
        return m_wire->open;
    }
    eSysErrors Close() override
    {
        std::lock_guard<std::mutex> lock(m_wire->lock);
        m_wire->open = false;
        return eERR_OK;
    }
    eSysErrors TxData(const void* p, UINT32 n) override
    {
        std::lock_guard<std::mutex> lock(m_wire->lock);
        m_wire->writes.emplace_back(static_cast<const char*>(p), n);
        if (m_wire->closeOnWrite)
            m_wire->open = false;
        return m_wire->writeResult;
    }
    eSysErrors TxData(const std::string& s) override { return TxData(s.data(), static_cast<UINT32>(s.size())); }
    eSysErrors RxData(char* p, UINT32 max, INT32* count) override
    {
        std::lock_guard<std::mutex> lock(m_wire->lock);
        *count = 0;
        ++m_wire->reads_done;
        if (m_wire->closeOnRead)
        {
            m_wire->open = false;
            return eERR_UI_DETECT_DISCONNECT;
        }
        if (m_wire->reads.empty())
            return eERR_OK;
        std::string& front = m_wire->reads.front();
        const size_t n = std::min<size_t>(max, front.size());
        std::copy(front.data(), front.data() + n, p);
        *count = static_cast<int>(n);
        if (n == front.size())
            m_wire->reads.pop_front();
        else
            front.erase(0, n);
        return eERR_OK;
    }
    void Flush() override
    {
        std::lock_guard<std::mutex> lock(m_wire->lock);
        ++m_wire->flushes;
    }

private:
    std::shared_ptr<FakeWire> m_wire;
};

// A link of the given role over a fresh in-memory socket, opened.
struct FakeLink
{
    explicit FakeLink(eFrameLinkRole role, bool bOpen = true)
        : wire(std::make_shared<FakeWire>()),
          link(role == eFrameLinkRole::Main, role == eFrameLinkRole::Main ? "FrameComm" : "OtherFrameComm", role)
    {
        std::shared_ptr<FakeWire> w = wire;
        link.SetSocketFactory([w](UINT32, UINT32, const std::string&) { return std::make_unique<FakeLinkSocket>(w); });
        if (bOpen)
            link.OpenNewSocket(0x7F000001, 9876);
    }
    std::vector<std::string> Writes()
    {
        std::lock_guard<std::mutex> lock(wire->lock);
        return wire->writes;
    }
    void Script(std::initializer_list<std::string> chunks)
    {
        std::lock_guard<std::mutex> lock(wire->lock);
        for (const std::string& c : chunks)
            wire->reads.push_back(c);
    }
    std::shared_ptr<FakeWire> wire;
    FrameComm link;
};

// A frame document of the given body, as the frame writes it.
inline std::string FrameDoc(const std::string& body)
{
    return "<Frame Num=\"0\">\n" + body + "</Frame>\n";
}

// A setting document: root "Frame" with the setting type and one value.
inline std::unique_ptr<FrameXMLData> Setting(int value)
{
    eSysErrors err = eERR_OK;
    auto doc = std::make_unique<FrameXMLData>(nullptr, &err);
    doc->CreateAndSelectSection(eFrameSettings, 0, true);
    doc->SetXMLType(XML_SETTING);
    doc->AddUINT8(eTestUINT8, static_cast<UINT8>(value), true);
    return doc;
}
