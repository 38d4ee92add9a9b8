/*
 * Serves the remote-command port. Each accepted descriptor gets a connection object with its own
 * std::thread, which runs a Qt event loop around a QTcpSocket until its LoopWaker is woken. The
 * server's thread keeps the list of connections under m_connectionsLock and counts live ones,
 * refusing peers past the limit or outside the access settings. A connection takes framed lines
 * through processReadyRead, readAndProcess, processNextLine and processMessage, then runs each
 * command under the server's command lock. A MEMPUT switches the connection into collecting an
 * upload, driven by the same reads and a round timer, until FinishUpload writes the deferred
 * reply.
 */
#include "remotectrl/CEnetRemoteCtrlSvr.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <mutex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "remotectrl/LoopWaker.h"
#include "platform/Log.h"

namespace
{
// The peer of an accepted descriptor (host order); 0 when unknown.
UINT32 PeerOf(qintptr fd)
{
    // getpeername fills an IPv4 address; any other family, or a failed call, gives 0.
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &len) != 0 ||
        peer.sin_family != AF_INET)
        return 0;
    // The address is turned from network to host order with ntohl, the order PeerAllowed and
    // DottedAddress receive.
    return ntohl(peer.sin_addr.s_addr);
}

// Bounds on a whole line, line end included, as processMessage measures it: "CUT\r\n" is 5 bytes,
// the shortest command taken; a line of 21 bytes or more is answered as invalid.
constexpr int kShortestLine = 5;
constexpr int kLongestLine = 20;
constexpr qint64 kLineReadLimit = 1024; // readLine reads at most 1023 bytes
// The socket's read buffer cap while lines are being read, and also processNextLine's peek window,
// so a full buffer with no CR is recognised there.
constexpr qint64 kReadBufferLimit = 1024;
// The larger cap while an upload is collected, so the document arrives in fewer, bigger pieces.
constexpr qint64 kUploadReadBufferLimit = 8192;
} // namespace

// --- the server ---------------------------------------------------------------------------------------

CEnetRemoteCtrlSvr::CEnetRemoteCtrlSvr(unsigned uiPort, QObject* parent, RemoteCtrlSettings settings)
    : QTcpServer(parent), m_settings(std::move(settings))
{
    // A bind address of 0 means every IPv4 interface.
    const QHostAddress address = m_settings.access.uiBindAddr ? QHostAddress(m_settings.access.uiBindAddr)
                                                              : QHostAddress(QHostAddress::AnyIPv4);
    // With port 0 the system picks a port, so serverPort() is logged rather than uiPort.
    if (listen(address, static_cast<quint16>(uiPort)))
    {
        DebugPrintf("Remote TCP Server: %s, Port %d\n", address.toString().toLatin1().constData(),
                    static_cast<int>(serverPort()));
    }
    else
    {
        DebugPrintf("*** EnetRemoteCtrl: remote server not listening %d - closing***", static_cast<int>(uiPort));
        // After a failed listen the server stays closed and accepts nothing.
        close();
    }
}

CEnetRemoteCtrlSvr::~CEnetRemoteCtrlSvr()
{
    DebugPrintf("TCP Remote Ctrl Server destructor called");
    // Set first, so decrementConnectCount ignores the connections ended below and any later
    // incomingConnection refuses.
    m_bShuttingDown = true;
    std::vector<CEnetRemoteCtrlSocket*> connections;
    {
        std::lock_guard<std::mutex> lock(m_connectionsLock);
        // The list is swapped out, so the joins below run without holding m_connectionsLock.
        connections.swap(m_connections);
    }
    for (CEnetRemoteCtrlSocket* pConnection : connections)
    {
        // Each connection is woken, joined, then deleted; its own destructor's quit and wait then
        // find the thread already joined.
        pConnection->quit();
        pConnection->wait();
        delete pConnection;
    }
}

// Stops listening and wakes every connection without joining any; the joins happen in the
// destructor.
void CEnetRemoteCtrlSvr::StartShutdown()
{
    DebugPrintf("Remote Ctrl Server is Starting Shutdown of Connections");
    m_bShuttingDown = true;
    close();
    // The lock keeps the list unchanged while it is walked.
    std::lock_guard<std::mutex> lock(m_connectionsLock);
    for (CEnetRemoteCtrlSocket* pConnection : m_connections)
        pConnection->quit();
}

void CEnetRemoteCtrlSvr::incomingConnection(qintptr iSocketDescriptor)
{
    DebugPrintf("*** incomingConnection - iSocketDescriptor***");
    // Connections that have ended go first, so that their places are free.
    std::vector<CEnetRemoteCtrlSocket*> ended;
    {
        std::lock_guard<std::mutex> lock(m_connectionsLock);
        // Connections reporting isFinished() are taken out under the lock, then joined and deleted
        // outside it.
        for (auto it = m_connections.begin(); it != m_connections.end();)
            if ((*it)->isFinished())
            {
                ended.push_back(*it);
                it = m_connections.erase(it);
            }
            else
                ++it;
    }
    for (CEnetRemoteCtrlSocket* pConnection : ended)
    {
        pConnection->wait();
        delete pConnection;
    }

    // The peer is read before the checks, so a refusal's log line names it.
    const UINT32 uiPeer = PeerOf(iSocketDescriptor);
    const char* szRefused = nullptr;
    // Checked in this order: shutting down, then the connection count (with a limit of 4 and 4
    // live, a fifth is refused), then the access rules.
    if (m_bShuttingDown)
        szRefused = "shutting down";
    else if (m_iConnectCount.load() >= m_settings.iMaxConnections)
        szRefused = "too many connections";
    else if (!PeerAllowed(m_settings.access, uiPeer))
        szRefused = "peer not allowed";
    if (szRefused)
    {
        // Closed at once: the peer sees the connection end instead of
        // waiting on a socket nobody reads.
        SysPrint::Printf(llError, "Remote Control: refused %s (%s)", DottedAddress(uiPeer).c_str(), szRefused);
        ::close(static_cast<int>(iSocketDescriptor));
        return;
    }
    // From here the connection owns the descriptor; its thread wraps it in a QTcpSocket.
    auto* pConnection = new CEnetRemoteCtrlSocket(static_cast<int>(iSocketDescriptor), this);
    {
        std::lock_guard<std::mutex> lock(m_connectionsLock);
        m_connections.push_back(pConnection);
    }
    // Counted before start(), so a connection that fails at once in run() decrements a count that
    // already includes it.
    ++m_iConnectCount;
    pConnection->start();
}

// Sums each connection's m_iBuffered, which its own thread stores after every read pass; the lock
// keeps the list steady during the sum.
long CEnetRemoteCtrlSvr::BufferedBytes()
{
    std::lock_guard<std::mutex> lock(m_connectionsLock);
    long total = 0;
    for (const CEnetRemoteCtrlSocket* pConnection : m_connections)
        total += pConnection->BufferedBytes();
    return total;
}

void CEnetRemoteCtrlSvr::decrementConnectCount(CEnetRemoteCtrlSocket*)
{
    // Ignored during shutdown and never taken below 0.
    if (m_bShuttingDown || m_iConnectCount.load() <= 0)
        return;
    DebugPrintf("*** before decrementConnectCount %d***", m_iConnectCount.load());
    --m_iConnectCount;
}

void CEnetRemoteCtrlSvr::logError(QAbstractSocket::SocketError error, const QString& errString, int iDescriptor)
{
    DebugPrintf("*** logError %s***", errString.toLatin1().constData());
    SysPrint::Printf(llError, "%d %s  socket %d.", static_cast<int>(error), errString.toLatin1().constData(),
                     iDescriptor);
}

// --- a connection -------------------------------------------------------------------------------------

const char* const CEnetRemoteCtrlSocket::m_skoPrompt = "KC>";
// A remote number n is written as this prefix, n and CR LF, e.g. "!ERR_2\r\n".
const char* const CEnetRemoteCtrlSocket::m_skoErrPrefix = "!ERR_";
const char* const CEnetRemoteCtrlSocket::m_skoReturnLF = "\r\n";

// A function-local static, built on the first call.
const QString& CEnetRemoteCtrlSocket::HelpText()
{
    static const QString s_help = QStringLiteral(
        "\n     Available Commands             Description       \r\n"
        "------------------------------------------------------------\r\n\n"
        "ATRN                        Auto Trans all active destinations.\r\n"
        "CUT                         Cut all active destinations.\r\n"
        "PRESET [R] [Preset Number]  Recalls the numbered preset.\r\n"
        "MEMLIST                     Lists memory registers stored in system.\r\n"
        "HELP or ?                   Returns list of available commands with descriptions\r\n");
    return s_help;
}

// One MEMPUT in progress: readAndProcess sets bBytesThisRound whenever bytes arrive, UploadRound
// reads and clears it to count rounds without bytes, and elapsed bounds the whole upload.
struct CEnetRemoteCtrlSocket::Upload
{
    Upload(unsigned uiNumber, bool bCtrl, size_t maxBytes) : uiMemory(uiNumber), data(bCtrl, maxBytes) {}
    unsigned uiMemory;
    MemoryUpload data;
    bool bBytesThisRound = false;
    int iEmptyRounds = 0;
    QElapsedTimer elapsed;
};

// Only stores its arguments; no thread runs until start().
CEnetRemoteCtrlSocket::CEnetRemoteCtrlSocket(int iSocketDescriptor, CEnetRemoteCtrlSvr* pServer)
    : m_pServer(pServer), m_iSocketDescriptor(iSocketDescriptor), m_pWaker(std::make_unique<LoopWaker>())
{
}

CEnetRemoteCtrlSocket::~CEnetRemoteCtrlSocket()
{
    // Joins only when joinable, so deleting a connection the server has already joined does not
    // join again.
    quit();
    wait();
    DebugPrintf("Remote Ctrl Socket destructor called socket %d", m_iSocketDescriptor);
}

void CEnetRemoteCtrlSocket::start()
{
    // The flag is set after run() returns, which is what lets incomingConnection find ended
    // connections.
    m_thread = std::thread([this] {
        run();
        m_bFinished.store(true);
    });
}

void CEnetRemoteCtrlSocket::quit()
{
    // Only wakes the loop; callable from any thread, also before Run starts, which then returns at
    // once.
    m_pWaker->Wake();
}

void CEnetRemoteCtrlSocket::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CEnetRemoteCtrlSocket::run()
{
    // The loop first: it gives this thread the event dispatcher its socket
    // needs.
    QEventLoop loop;
    // Declared after the loop, so it is destroyed before the loop and its dispatcher.
    QTcpSocket socket;
    // On failure no socket owns the descriptor, so it is closed here and the count given back.
    if (!socket.setSocketDescriptor(m_iSocketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite))
    {
        m_pServer->logError(socket.error(), socket.errorString(), m_iSocketDescriptor);
        ::close(m_iSocketDescriptor);
        m_pServer->decrementConnectCount(this);
        return;
    }
    // Points at this stack socket and is cleared before run() returns; every handler checks it for
    // null.
    m_pTcpSocket = &socket;
    // Limits how much the socket buffers from the peer, so processNextLine can see a full buffer
    // with no line end.
    socket.setReadBufferSize(kReadBufferLimit);
    // The socket lives on this thread: its notices run here.
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { processReadyRead(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [this] { peerDisconnect(); });
    // Lines held back while replies were unread run once they have gone
    // (from the event loop, never within a write).
    QObject::connect(
        &socket, &QTcpSocket::bytesWritten, &socket,
        [this] {
            // Queued, so it runs from the event loop; reading resumes only once the unsent replies
            // drop below kReplyBacklogLimit.
            if (m_pTcpSocket && m_pTcpSocket->bytesAvailable() > 0 &&
                m_pTcpSocket->bytesToWrite() < kReplyBacklogLimit)
                processReadyRead();
        },
        Qt::QueuedConnection);
    // Kept for the log lines of commands and uploads.
    m_peer = socket.peerAddress().toString();
    SysPrint::Printf(llSystem, "Connected socket %d to Remote host %s Remote port %d \n", m_iSocketDescriptor,
                     m_peer.toLatin1().constData(), static_cast<int>(socket.peerPort()));
    QTimer uploadTimer;
    // The timer lives on the stack like the socket; the pointer is cleared after the loop.
    m_pUploadTimer = &uploadTimer;
    QObject::connect(&uploadTimer, &QTimer::timeout, &uploadTimer, [this] { UploadRound(); });
    doWritePrompt();
    // Bytes that came with the connection raise no notice of their own.
    if (socket.bytesAvailable() > 0)
        QMetaObject::invokeMethod(&socket, [this] { processReadyRead(); }, Qt::QueuedConnection);

    // Blocks until quit() wakes the loop.
    m_pWaker->Run(loop);

    // Set before the socket is closed, so peerDisconnect and readAndProcess, if called during the
    // close, do nothing.
    m_bShuttingDown = true;
    uploadTimer.stop();
    // An unfinished upload is dropped with no reply.
    m_pUpload.reset();
    if (socket.isOpen())
    {
        socket.disconnectFromHost();
        socket.close();
    }
    m_pTcpSocket = nullptr;
    m_pUploadTimer = nullptr;
    // Zeroed, so the server's sum no longer counts this connection.
    m_iBuffered.store(0);
    m_pServer->decrementConnectCount(this);
}

// Afterwards the bytes held in both directions are stored atomically for BufferedBytes on the
// server's thread.
void CEnetRemoteCtrlSocket::processReadyRead()
{
    readAndProcess();
    m_iBuffered.store(m_pTcpSocket ? static_cast<long>(m_pTcpSocket->bytesAvailable() + m_pTcpSocket->bytesToWrite())
                                   : 0);
}

void CEnetRemoteCtrlSocket::readAndProcess()
{
    // A connection told to end runs no further line, however busy its peer
    // keeps it.
    if (m_bShuttingDown || m_pWaker->Woken() || !m_pTcpSocket)
        return;
    // While an upload is open every byte goes to it, and no line is run.
    if (m_pUpload)
    {
        // Looked at first: what follows the end tag stays for the lines.
        const QByteArray bytes = m_pTcpSocket->peek(m_pTcpSocket->bytesAvailable());
        if (bytes.isEmpty())
            return;
        // Tells UploadRound that this round was not empty.
        m_pUpload->bBytesThisRound = true;
        const MemoryUpload::State eState =
            m_pUpload->data.Feed(bytes.constData(), static_cast<size_t>(bytes.size()));
        // Only the upload's bytes are consumed: a 100-byte piece whose end tag ends at byte 80
        // gives Dropped() 20, so 80 are read and 20 stay for the lines; on TooLarge everything
        // peeked is read.
        const size_t uiAfterEndTag = eState == MemoryUpload::State::Complete ? m_pUpload->data.Dropped() : 0;
        (void)m_pTcpSocket->read(bytes.size() - static_cast<qint64>(uiAfterEndTag));
        if (eState == MemoryUpload::State::Complete)
        {
            int iResult = 0;
            {
                // The store runs under the same command lock as commands, so it never overlaps
                // another connection's command.
                std::lock_guard<FifoLock> command(m_pServer->CommandLock());
                iResult = RemoteCmdMgr::StoreUpload(m_pUpload->uiMemory, m_pUpload->data.CtrlPart(),
                                                    m_pUpload->data.Document());
            }
            FinishUpload(iResult);
        }
        else if (eState == MemoryUpload::State::TooLarge)
        {
            SysPrint::Printf(llError, "MEMPUT from %s: upload larger than %zu bytes refused",
                             m_peer.toLatin1().constData(), m_pServer->Settings().upload.maxBytes);
            FinishUpload(eERR_PRESET_DATA_SIZE);
        }
        return;
    }
    // Stops when a command opens an upload, when unsent replies reach the backlog limit (the
    // bytesWritten handler resumes it), on shutdown, or when no full line is waiting.
    while (!m_bShuttingDown && !m_pWaker->Woken() && !m_pUpload && m_pTcpSocket &&
           m_pTcpSocket->bytesToWrite() < kReplyBacklogLimit && processNextLine())
    {
    }
}

// Returns true when a line was taken, so the caller tries for another.
bool CEnetRemoteCtrlSocket::processNextLine()
{
    if (m_pTcpSocket->canReadLine())
    {
        // Reads through the first LF, or 1023 bytes at most.
        const QByteArray line = m_pTcpSocket->readLine(kLineReadLimit);
        // A line arriving while m_bCmdInProcess is set is read and dropped.
        if (m_bCmdInProcess)
            return true; // discarded
        processMessage(line);
        return true;
    }
    // A line may end in CR alone; one longer than a command is still a line
    // (answered as a bad command), wherever its CR stands in the buffer.
    const QByteArray head = m_pTcpSocket->peek(kReadBufferLimit);
    // E.g. "CUT\r" with no LF: canReadLine is false, cr is 3, and 4 bytes are read as the line.
    const qsizetype cr = head.indexOf('\r');
    if (cr >= 0)
    {
        if (m_bCmdInProcess)
        {
            DebugPrintf(" Comand in process - not processing buffer");
            // Unlike a full line above, this one stays in the buffer.
            return false;
        }
        processMessage(m_pTcpSocket->read(cr + 1));
        return true;
    }
    if (head.size() >= kReadBufferLimit)
    {
        // The read buffer is full and holds no line end: nothing more can
        // be read, so no line can ever be framed. The peer is told and
        // closed, as for too many bytes with no CR.
        handleInvalidCommand(0);
        return false;
    }
    if (!head.isEmpty())
        DebugPrintf("*** can't read line yet, Received %d bytes***", static_cast<int>(head.size()));
    return false;
}

void CEnetRemoteCtrlSocket::processMessage(const QByteArray& line)
{
    // Cleared at the end, or by FinishUpload when the command opened an upload.
    m_bCmdInProcess = true;
    const int iSize = static_cast<int>(line.size());
    // A line cut short by readLine's limit has no line end.
    if (!line.contains('\r') && !line.contains('\n'))
    {
        SysPrint::Printf(llSystem, "No CR: Socket %d received: %s \n", m_iSocketDescriptor, line.constData());
        handleInvalidCommand(iSize);
    }
    else if (line.trimmed() == "?")
    {
        // The help's own short form, under the shortest line.
        doWriteHelpMsg();
        doWritePrompt();
    }
    else if (iSize < kShortestLine || iSize > kLongestLine)
    {
        SysPrint::Printf(llSystem, "Could not parse message Socket %d received: %s \n", m_iSocketDescriptor,
                         line.constData());
        handleInvalidCommand(iSize);
    }
    else
    {
        // Splits on runs of CR and LF; only the first part runs, so "CUT\rATRN\n" taken as one
        // line runs CUT alone.
        static const QRegularExpression s_lineEnds(QStringLiteral("[\r\n][\r\n]*"));
        const QStringList parts = QString::fromLatin1(line).split(s_lineEnds, Qt::SkipEmptyParts);
        if (!parts.isEmpty())
        {
            // Upper-cased here, as the parser expects.
            m_oRemoteCommand = parts.front().toUpper();
            bool bPromptOnly = false;
            if (m_oRemoteCommand.startsWith(QLatin1String(m_skoPrompt)))
            {
                m_oRemoteCommand.remove(QLatin1String(m_skoPrompt));
                // All "KC>" occurrences are removed: "KC>CUT\r\n" leaves "CUT", 3 characters,
                // which is answered as a prompt-only line, not run.
                bPromptOnly = m_oRemoteCommand.size() <= 4;
            }
            if (bPromptOnly)
            {
                // May close the connection (too many bytes behind it): the
                // check below then ends it.
                handleInvalidCommand(static_cast<int>(m_oRemoteCommand.size()));
            }
            else if (m_oRemoteCommand.contains(QLatin1String("HELP")) || m_oRemoteCommand.contains(QLatin1Char('?')))
            {
                doWriteHelpMsg();
                doWritePrompt();
            }
            else
            {
                const QByteArray command = m_oRemoteCommand.toLatin1();
                SysPrint::Printf(llSystem, "Socket %d received: %s from %s\n", m_iSocketDescriptor,
                                 command.constData(), m_peer.toLatin1().constData());
                int iResult = -1;
                {
                    // All connections share the server's FIFO command lock, so commands run one at
                    // a time, in arrival order.
                    std::lock_guard<FifoLock> lock(m_pServer->CommandLock());
                    iResult = m_RemoteParser.ProcessRxBytes(command.toStdString(), this);
                }
                // The parser has already called BeginUpload through this connection;
                // m_bCmdInProcess stays set until FinishUpload.
                if (iResult == RemoteCmdParser::kReplyAfterUpload)
                {
                    // The reply follows the upload; the flag stays set. A
                    // peer gone before the go-ahead sends nothing more: the
                    // upload ends at once, and with it the connection.
                    if (!m_pTcpSocket || m_pTcpSocket->state() != QAbstractSocket::ConnectedState)
                        FinishUpload(eERR_FAILED);
                    return;
                }
                // -1 means no error line; the prompt follows in every case.
                if (iResult >= 0)
                    doWriteErrorMsg(iResult);
                doWritePrompt();
            }
        }
    }
    m_bCmdInProcess = false;
    // A peer gone during the command, or closed by handleInvalidCommand, ends the thread once the
    // reply is written.
    if (m_pTcpSocket && m_pTcpSocket->state() != QAbstractSocket::ConnectedState)
    {
        DebugPrintf("*** Peer Disconnect state in processMessage()- quitting thread **");
        quit();
    }
}

void CEnetRemoteCtrlSocket::handleInvalidCommand(int iBufSize)
{
    // Size 2 is an empty line: only the prompt is sent.
    if (iBufSize == 2)
    {
        doWritePrompt();
        return;
    }
    // 0 comes from a full buffer with no CR, or from a bare "KC>" line; at 20 waiting bytes or
    // more the peer is sent "!ERR_0" and disconnected.
    if (iBufSize == 0)
    {
        if (!m_pTcpSocket || m_pTcpSocket->state() != QAbstractSocket::ConnectedState)
            return;
        const qint64 waiting = m_pTcpSocket->bytesAvailable();
        if (waiting >= kLongestLine)
        {
            SysPrint::Printf(llError, "Closing Remote Control socket %d: too many bytes with no CR: %d bytes",
                             m_iSocketDescriptor, static_cast<int>(waiting));
            DebugPrintf("*** process Message error, disconnecting!  bytes=%d***", static_cast<int>(waiting));
            doWriteErrorMsg(0);
            doWritePrompt();
            m_pTcpSocket->disconnectFromHost();
            if (m_pTcpSocket->state() != QAbstractSocket::UnconnectedState)
                m_pTcpSocket->waitForDisconnected(1000);
        }
        else if (waiting > 0)
        {
            DebugPrintf("*** data but no CR %d ***", static_cast<int>(waiting));
            doWriteErrorMsg(0);
            doWritePrompt();
        }
        return;
    }
    DebugPrintf("*** data we don't know ***");
    doWriteErrorMsg(0);
    doWritePrompt();
}

void CEnetRemoteCtrlSocket::peerDisconnect()
{
    if (m_bShuttingDown || !m_pTcpSocket)
        return;
    DebugPrintf("*** Peer Disconnect called socket %d***", m_iSocketDescriptor);
    // abort() drops unsent output at once.
    m_pTcpSocket->abort();
    // A running command is left to processMessage's closing check; an open upload can get no more
    // bytes, so the thread ends now.
    if (!m_bCmdInProcess || m_pUpload)
    {
        DebugPrintf("*** Peer Disconnect quitting thread **");
        quit();
    }
}

void CEnetRemoteCtrlSocket::doWrite(const QByteArray& text)
{
    // Nothing is written once the socket is not connected, or for empty text.
    if (!m_pTcpSocket || !m_pTcpSocket->isOpen() || m_pTcpSocket->state() != QAbstractSocket::ConnectedState ||
        text.isEmpty())
        return;
    m_pTcpSocket->write(text);
    // Sends the bytes now instead of waiting for the event loop.
    m_pTcpSocket->flush();
}

void CEnetRemoteCtrlSocket::doWritePrompt()
{
    doWrite(QByteArray(m_skoPrompt));
}

void CEnetRemoteCtrlSocket::doWriteErrorMsg(int iErr)
{
    // A negative number means nothing to report.
    if (iErr < 0)
        return;
    doWrite(QByteArray(m_skoErrPrefix) + QByteArray::number(iErr) + m_skoReturnLF);
}

void CEnetRemoteCtrlSocket::doWriteHelpMsg()
{
    doWrite(HelpText().toLatin1() + m_skoReturnLF);
}

bool CEnetRemoteCtrlSocket::IsOpen() const
{
    return m_pTcpSocket && m_pTcpSocket->isOpen();
}

// RemoteCmdOutput's write, used by commands such as MEMGET for their own output.
void CEnetRemoteCtrlSocket::Write(const std::string& bytes)
{
    doWrite(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// Called from ProcessRxBytes on this thread while the loop runs, when m_pTcpSocket and
// m_pUploadTimer are both set.
void CEnetRemoteCtrlSocket::BeginUpload(unsigned uiMemoryNum, bool bCtrlPart)
{
    const MemoryUploadLimits& limits = m_pServer->Settings().upload;
    m_pUpload = std::make_unique<Upload>(uiMemoryNum, bCtrlPart, limits.maxBytes);
    m_pUpload->elapsed.start();
    m_pTcpSocket->setReadBufferSize(kUploadReadBufferLimit);
    // The first round is the go-ahead's own: bytes already here count for it.
    m_pUpload->iEmptyRounds = m_pTcpSocket->bytesAvailable() > 0 ? 0 : 1;
    m_pUploadTimer->start(limits.iRoundMs);
    // Bytes already buffered raise no readyRead, so a pass is queued for them.
    if (m_pTcpSocket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(m_pTcpSocket, [this] { processReadyRead(); }, Qt::QueuedConnection);
}

void CEnetRemoteCtrlSocket::UploadRound()
{
    if (!m_pUpload)
        return;
    const MemoryUploadLimits& limits = m_pServer->Settings().upload;
    // A round with bytes resets the count; the flag is cleared for the next round.
    if (m_pUpload->bBytesThisRound)
        m_pUpload->iEmptyRounds = 0;
    else
        ++m_pUpload->iEmptyRounds;
    m_pUpload->bBytesThisRound = false;
    // Empty rounds are checked before the total time, so an upload that both stalls and runs out
    // of time ends as failed rather than timed out.
    if (m_pUpload->iEmptyRounds >= limits.iEmptyRounds)
    {
        DebugPrintf("MEMPUT: no end tag after %d empty rounds", m_pUpload->iEmptyRounds);
        FinishUpload(eERR_FAILED);
    }
    else if (m_pUpload->elapsed.elapsed() >= limits.iMaxTotalMs)
    {
        SysPrint::Printf(llError, "MEMPUT from %s: upload not complete within %d ms", m_peer.toLatin1().constData(),
                         limits.iMaxTotalMs);
        FinishUpload(eERR_TIMEOUT);
    }
}

void CEnetRemoteCtrlSocket::FinishUpload(int iResult)
{
    m_pUploadTimer->stop();
    m_pUpload.reset();
    // The system result becomes the remote number; when that is negative no error line is written,
    // only the prompt.
    const int iRemote = RemoteCmdParser::ConverteSysErrorCodetoRaveloCode(static_cast<tag_eSysErrors>(iResult));
    if (iRemote >= 0)
        doWriteErrorMsg(iRemote);
    doWritePrompt();
    // Cleared, so the lines that follow are run again.
    m_bCmdInProcess = false;
    // A peer gone during the upload ends the thread.
    if (!m_pTcpSocket || m_pTcpSocket->state() != QAbstractSocket::ConnectedState)
    {
        quit();
        return;
    }
    // Lines that came after the upload, also with its end tag.
    if (m_pTcpSocket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(m_pTcpSocket, [this] { processReadyRead(); }, Qt::QueuedConnection);
}
