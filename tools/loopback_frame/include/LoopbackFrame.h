// A frame of our own on loopback, for the tests, the benchmarks and the
// demonstration (a tool, never part of the controller): three listeners
// (main, asynchronous, fast) on one 127.0.0.x address, on ephemeral ports or
// on ports the caller names. It cuts each received "<Frame " ... "</Frame>"
// document and answers it by script: a reply (in one write or cut into
// pieces), silence, a close, or a reply cut off by the connection closing
// (the frame lost mid-reply); it can push status documents on the
// asynchronous connections and answer a query with a whole frame's document.
// With no script left it answers with a short acknowledgement, or, with a
// model of its own (UseModel), as a frame does: the model answers the state
// query, takes settings and pushes what they changed on the asynchronous
// link.
//
// Every push travels one road: a change of the model and the queueing of
// what it pushes are one step, under one lock, whether the frame takes a
// document or changes by itself (Change); the frame's thread writes the
// queue in order, a document's pushes before its answer. So the asynchronous
// link carries the changes in the order the model took them.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Types.h"

class FrameSettings;
class LoopbackFrameModel;

class LoopbackFrame
{
public:
    enum Link
    {
        kMain = 0,
        kAsync = 1,
        kFast = 2,
        kLinkCount = 3,
    };

    struct Answer
    {
        enum Kind
        {
            Reply,
            Silence,
            Close,
            // `text`, then the connection closes. With no text and a model,
            // the first half of what the model answers (the model has taken
            // the document).
            Cut,
        } kind = Reply;
        std::string text;
        size_t piece = 0;      // bytes per write; 0 = one write
        std::string pushAsync; // status pushed on the asynchronous link first
        int delayMs = 0;       // wait before replying
    };
    static Answer Reply(std::string text, size_t piece = 0) { return {Answer::Reply, std::move(text), piece, {}, 0}; }
    static Answer Silence() { return {Answer::Silence, {}, 0, {}, 0}; }
    static Answer Close() { return {Answer::Close, {}, 0, {}, 0}; }
    static Answer Cut(std::string text = {}) { return {Answer::Cut, std::move(text), 0, {}, 0}; }
    // The frame's bare acknowledgement: a short response document.
    static std::string AckText();
    // Cuts the first whole "<Frame " ... "</Frame>" document out of what a
    // connection received (with what came before it); false while none is whole.
    static bool TakeDocument(std::string& buffer, std::string* pDoc);

    // Listens on szAddr (127.0.0.x only). Ports of 0 are ephemeral; a port
    // that cannot be bound throws std::runtime_error.
    explicit LoopbackFrame(const char* szAddr = "127.0.0.1", UINT32 uiMainPort = 0, UINT32 uiAsyncPort = 0,
                           UINT32 uiFastPort = 0);
    ~LoopbackFrame();
    LoopbackFrame(const LoopbackFrame&) = delete;
    LoopbackFrame& operator=(const LoopbackFrame&) = delete;

    // Address with the first octet in the high byte, and a link's port.
    UINT32 Addr() const { return m_uiAddr; }
    UINT32 Port(Link link) const { return m_ports[link]; }

    void Script(Link link, Answer answer);
    // The answer once a link's script is used up (at first: AckText()).
    void SetDefaultAnswer(Link link, Answer answer);
    // Queues a document for the asynchronous connections as it is: a push
    // that a test scripts (a piece of a document, a status of its own).
    void PushAsync(const std::string& text);
    // A change the frame makes by itself, as an operator at another panel
    // would: the model in use (UseModel) changes as `change` says, and what
    // changed is queued for the asynchronous link in the same step. Returns
    // the pushed document; nothing changes and it is empty without a model.
    std::string Change(const std::function<void(FrameSettings&)>& change);
    // The answer to a query ("CmdType" 3) once the script is used up: the
    // settings and status of a whole frame, as the model writes them.
    void SetQueryAnswer(std::string doc);
    // Answers with this model once a link's script is used up (replacing the
    // query answer and the defaults); null returns to them. Not owned; it
    // must outlive its use here.
    void UseModel(LoopbackFrameModel* pModel);

    std::vector<std::string> Received(Link link);
    int OpenConnections(Link link);
    int Accepted(Link link);
    // Polls cond until true or the time is up.
    static bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit);

private:
    struct Conn
    {
        int fd;
        Link link;
        std::string buffer;
    };
    void Run();
    void Handle(Conn& conn, const std::string& doc, std::vector<Conn>& conns);
    // Writes what is queued for the asynchronous connections, in order.
    void WritePushes(std::vector<Conn>& conns);
    static void WriteAll(int fd, const std::string& text, size_t piece);

    UINT32 m_uiAddr = 0;
    int m_listeners[kLinkCount] = {-1, -1, -1};
    UINT32 m_ports[kLinkCount] = {};
    // The road: held from a change of the model to the queueing of its push
    // (taken before the model's lock and m_lock).
    std::mutex m_road;
    std::mutex m_lock;
    std::deque<Answer> m_scripts[kLinkCount];
    Answer m_defaults[kLinkCount] = {Reply(AckText()), Reply(AckText()), Reply(AckText())};
    std::vector<std::string> m_received[kLinkCount];
    std::vector<std::string> m_pushes;
    std::string m_queryAnswer;
    LoopbackFrameModel* m_pModel = nullptr;
    int m_open[kLinkCount] = {};
    int m_accepted[kLinkCount] = {};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
