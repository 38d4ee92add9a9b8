// The remote-command server: automation systems and terminals drive the
// switcher over TCP with short text lines (port 3000). Every accepted
// connection gets a CEnetRemoteCtrlSocket, a thread of its own that owns
// the connection's socket: it reads, frames and answers lines, and collects
// MEMPUT uploads, all on that thread. Commands of all connections run one
// at a time under the server's command lock; an upload in progress holds
// no lock, so a slow upload stalls no other client.
//
// The line protocol: the prompt "KC>" on connect and after each answer;
// lines of 5 to 20 bytes ending in CR or LF, upper-cased; "!ERR_<n>" CR LF
// for a command's error; HELP or "?" answer the help text. A connection has
// no idle time-out.
//
// At most 10 connections are served; a connection over the limit, from a
// peer not allowed, or arriving during shutdown is closed at once.
//
// A connection whose peer leaves its replies unread (more than
// kReplyBacklogLimit bytes waiting to be sent) runs no further line until
// they go: its lines wait in the system, and the peer's sending stops.
//
// Locks (frameobj/LockOrder.h): "RemoteCtrl command lock" is taken before
// the hardware mutex and is granted in the order asked for, so that a
// connection that sends command after command keeps no other waiting
// longer than one command of each; "RemoteCtrl connections" is a leaf over
// the list of connections.
#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QThread>
#include <QEventLoop>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ethernet/ServerAccess.h"
#include "remotectrl/MemoryUpload.h"
#include "remotectrl/RemoteCmdParser.h"

class QTcpSocket;
class QTimer;
class CEnetRemoteCtrlSocket;
class LoopWaker;

// A lock granted in the order it was asked for (a ticket lock).
class FifoLock
{
public:
    void lock()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        const unsigned long ticket = m_ulNext++;
        m_turn.wait(guard, [&] { return m_ulServing == ticket; });
    }
    void unlock()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            ++m_ulServing;
        }
        m_turn.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_turn;
    unsigned long m_ulNext = 0;
    unsigned long m_ulServing = 0;
};

struct RemoteCtrlSettings
{
    ServerAccessSettings access;
    int iMaxConnections = 10;
    MemoryUploadLimits upload;
};

class CEnetRemoteCtrlSvr : public QTcpServer
{
public:
    static constexpr unsigned kDefaultPort = 3000;

    // Listens at uiPort (0: a port the system chooses) on the settings' bind
    // address; a failure is logged and the server then serves nothing.
    CEnetRemoteCtrlSvr(unsigned uiPort, QObject* parent, RemoteCtrlSettings settings = {});
    // Ends and joins every connection.
    ~CEnetRemoteCtrlSvr() override;

    // Stops listening, serves no new connection and ends every connection
    // (their threads finish on their own). Called on the server's thread.
    void StartShutdown();
    void decrementConnectCount(CEnetRemoteCtrlSocket* pConnection);
    void logError(QAbstractSocket::SocketError error, const QString& errString, int iDescriptor);

    // The connections now running.
    int ConnectCount() const { return m_iConnectCount.load(); }
    // The bytes the connections hold now: read but not yet run, and replies
    // not yet sent.
    long BufferedBytes();
    unsigned ListeningPort() const { return serverPort(); }
    FifoLock& CommandLock() { return m_commandLock; }
    const RemoteCtrlSettings& Settings() const { return m_settings; }

protected:
    void incomingConnection(qintptr iSocketDescriptor) override;

private:
    RemoteCtrlSettings m_settings;
    std::atomic<int> m_iConnectCount{0};
    std::atomic<bool> m_bShuttingDown{false};
    // "RemoteCtrl command lock": one command of any connection at a time.
    FifoLock m_commandLock;
    // "RemoteCtrl connections"
    std::mutex m_connectionsLock;
    std::vector<CEnetRemoteCtrlSocket*> m_connections;
};

// A connection's thread is a std::thread running an event loop of its own
// (so that its end is a join the thread checker sees).
class CEnetRemoteCtrlSocket : private RemoteCmdOutput
{
public:
    static const char* const m_skoPrompt;    // "KC>"
    static const char* const m_skoErrPrefix; // "!ERR_"
    static const char* const m_skoReturnLF;  // "\r\n"
    // Reply bytes left unsent above which no further line is run.
    static constexpr qint64 kReplyBacklogLimit = 64 * 1024;
    // The help text, seven lines.
    static const QString& HelpText();

    CEnetRemoteCtrlSocket(int iSocketDescriptor, CEnetRemoteCtrlSvr* pServer);
    // Ends and joins the thread.
    ~CEnetRemoteCtrlSocket() override;

    int Descriptor() const { return m_iSocketDescriptor; }
    void start();
    // Ends the connection's event loop (from any thread).
    void quit();
    bool isFinished() const { return m_bFinished.load(); }
    // The bytes its socket held, unread and unsent, when it last read.
    long BufferedBytes() const { return m_iBuffered.load(); }
    // Joins the thread.
    void wait();

private:
    void run();
    void processReadyRead();
    void readAndProcess();
    // Returns false when nothing complete was waiting.
    bool processNextLine();
    void processMessage(const QByteArray& line);
    void handleInvalidCommand(int iBufSize);
    void peerDisconnect();
    void doWrite(const QByteArray& text);
    void doWritePrompt();
    void doWriteErrorMsg(int iErr);
    void doWriteHelpMsg();

    // RemoteCmdOutput
    bool IsOpen() const override;
    void Write(const std::string& bytes) override;
    void BeginUpload(unsigned uiMemoryNum, bool bCtrlPart) override;

    void UploadRound();
    void FinishUpload(int iResult);

    CEnetRemoteCtrlSvr* m_pServer;
    bool m_bCmdInProcess = false;
    int m_iSocketDescriptor;
    QTcpSocket* m_pTcpSocket = nullptr;
    RemoteCmdParser m_RemoteParser;
    QString m_oRemoteCommand;
    QString m_peer;
    bool m_bShuttingDown = false;

    // The MEMPUT being collected.
    struct Upload;
    std::unique_ptr<Upload> m_pUpload;
    QTimer* m_pUploadTimer = nullptr;

    std::thread m_thread;
    std::atomic<bool> m_bFinished{false};
    std::atomic<long> m_iBuffered{0};
    std::unique_ptr<LoopWaker> m_pWaker;
};
