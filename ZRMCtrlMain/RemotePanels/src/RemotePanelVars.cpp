/*
 * Keeps the registry of remote panels, keyed by IP address in a map that can hold several records
 * per address, together with the replies of the current discovery round. Records are read from the
 * non-volatile file at construction and written back by save. Discovery replies collect in a
 * second map until setDiscoveryMode(false, true) reconciles them into the records. One mutex,
 * m_Mutex, guards both maps and the discovery flag, and heartbeat requests and touch-screen
 * notices are sent from copies after it is released. A single process-wide instance is reached
 * through getRemotePanelVars, SetRemotePanelVars and FindRemotePanelVars.
 */
#include "remotepanels/RemotePanelVars.h"

#include <QMetaObject>
#include <QNetworkProxy>
#include <QThread>
#include <QUdpSocket>

#include <atomic>
#include <cstring>

#include "ethernet/DiscoveryReply.h"
#include "memories/ProcessWide.h"
#include "platform/Log.h"
#include "platform/SleepClock.h"
#include "touchscreen/GuiControl.h"
#include "xml/FrameDataStorage.h"
#include "xml/FrameXMLData.h"

namespace
{
// Read and written atomically, so one thread can set it while another reads it; while it is null,
// isLocalIp and confirmRemoteNames give up.
std::atomic<OwnInterfaceIF*> g_pOwnInterface{nullptr};

// The device word of a remote aux panel's discovery reply.
constexpr char kAuxPanelDevice[] = "KDT-AuxPanel";
// The start of a discovery reply's first piece.
constexpr char kHostNameKey[] = "hostname=";

IGuiControlInterface* Gui()
{
    return TouchScreenWindow::instance();
}

QByteArray Latin1(const QString& s)
{
    return s.toLatin1();
}

// The text between the first and a second "=" of a discovery piece; empty
// when the piece holds no "=".
QString ValueOfPiece(const QString& piece)
{
    // For example "name=desk" gives "desk" and "a=b=c" gives "b".
    const QStringList parts = piece.split(QLatin1Char('='));
    return parts.size() > 1 ? parts.at(1) : QString();
}

// A record's index as the file keeps it: 1-based, -1 for none.
INT16 StoredIndex(INT16 index)
{
    // For example 0 is stored as 1, 4 as 5, and -1 stays -1; ReadPanels takes one off again.
    return index >= 0 ? static_cast<INT16>(index + 1) : index;
}
} // namespace

OwnInterfaceIF* GetOwnInterface() { return g_pOwnInterface.load(); }
void SetOwnInterface(OwnInterfaceIF* pOwn) { g_pOwnInterface.store(pOwn); }

// When isSelectedVisible reports false, the page is flipped with toggleShift and true tells the
// caller it changed.
bool sRemotePanelData::correctShift()
{
    if (isSelectedVisible())
        return false;
    toggleShift();
    return true;
}

// --- lifetime -----------------------------------------------------------------------------------------------

RemotePanelVars::RemotePanelVars(tag_eSysErrors* peRetVal) : RemotePanelVars(peRetVal, Settings{}) {}

// Loads the file into the map. Loaded records put the registry into discovery mode, the mode
// startHeartBeatForXMLData needs, and the touch screen is told discovery started. A missing file
// is created at once from the still empty map, and peRetVal then gets the save's result instead of
// the load's.
RemotePanelVars::RemotePanelVars(tag_eSysErrors* peRetVal, Settings settings)
    : m_settings(std::move(settings)),
      m_file(NV_REMOTE_PANEL_DATA, "RemotePanelVars", "RemotePanelVars file mutex")
{
    int iResult = load();
    bool bLoaded = false;
    {
        GenericMutexLock lock(m_Mutex);
        bLoaded = !m_oPanelMap.isEmpty();
        if (bLoaded)
            m_bDiscoveryMode = true;
    }
    // The stored panels wait for the HTTP server to confirm them.
    if (bLoaded)
        notifyGUIDiscoveryState("start");
    if (iResult == eERR_NOT_FOUND)
        iResult = save();
    if (peRetVal)
        *peRetVal = static_cast<tag_eSysErrors>(iResult);
}

// The lock is a member: it is never destroyed while held.
RemotePanelVars::~RemotePanelVars() = default;

// Resets the record to its defaults but keeps its shift flag, then sets the panel type and the
// given control type.
void RemotePanelVars::clearData(sRemotePanelData* pData, RemotePanelControlType eType)
{
    const bool bHasShift = pData->bHasShift;
    *pData = sRemotePanelData{};
    pData->ePanelType = rpt_QLN_450;
    pData->ePanelControlType = eType;
    pData->bHasShift = bHasShift;
}

// --- the file -----------------------------------------------------------------------------------------------

int RemotePanelVars::load()
{
    PanelMap loaded;
    bool bRead = false;
    // bRead is set only if Load calls the reader, so other failures leave the current records in
    // place.
    const int iResult = m_file.Load([&](FrameXMLData& doc) {
        loaded = ReadPanels(doc);
        bRead = true;
    });
    // A file that did not parse leaves no records (it was moved aside).
    if (bRead || iResult == eERR_CLASS_INSTANTIATE_FAILED)
    {
        GenericMutexLock lock(m_Mutex);
        m_oPanelMap = loaded;
    }
    return iResult;
}

// Writes a snapshot taken under the lock; the file itself is written without holding it.
int RemotePanelVars::save()
{
    PanelMap panels;
    {
        GenericMutexLock lock(m_Mutex);
        panels = m_oPanelMap;
    }
    return m_file.Save([&](FrameXMLData& doc) {
        WritePanels(doc, panels);
        return static_cast<int>(eERR_OK);
    });
}

int RemotePanelVars::deleteNV()
{
    return m_file.DeleteNV();
}

// Replaces the records with those in the caller's storage; a null storage leaves them as they are.
int RemotePanelVars::loadData(FrameDataStorage* fds, bool /*bRecurse*/)
{
    if (!fds)
        return eERR_FAILED;
    PanelMap loaded = ReadPanels(*fds);
    GenericMutexLock lock(m_Mutex);
    m_oPanelMap = loaded;
    return eERR_OK;
}

int RemotePanelVars::saveData(FrameDataStorage* fds)
{
    if (!fds)
        return eERR_FAILED;
    PanelMap panels;
    {
        GenericMutexLock lock(m_Mutex);
        panels = m_oPanelMap;
    }
    WritePanels(*fds, panels);
    return eERR_OK;
}

// Reads up to kMaxPanels numbered entries and stops at the first missing one. An entry is kept
// only with an address, a type and a control type isValidRemotePanelControlType accepts, plus an
// assignment unless the control type is rpct_NoType. The stored assignment is 1-based: 3 reads as
// 2, and anything below -1 as -1. An assignment of -1 turns the record into rpct_NoType with index
// -1.
RemotePanelVars::PanelMap RemotePanelVars::ReadPanels(FrameDataStorage& fds)
{
    PanelMap panels;
    if (fds.SelectSection(eRemotePanelVarsTag, 0) < 0)
        return panels;
    for (UINT32 uiNum = 0; uiNum < static_cast<UINT32>(kMaxPanels); ++uiNum)
    {
        if (fds.SelectSection(eRemotePanelVarTag, uiNum) < 0)
            break;
        // Read at the width it is written with (signed 16 bits), so that a
        // saved record reads back as it was read.
        INT16 type = rpt_Unknown;
        INT32 iControl = rpct_NoType;
        INT16 index = -1;
        INT16 userDefined = -1;
        eSysErrors eName = eERR_OK;
        eSysErrors eAddress = eERR_OK;
        const char* szAddress = fds.GetString(eRemotePanelIPAddressTag, &eAddress);
        // Leading blanks are never written: an address read with them would
        // be saved as another address. One of blanks only is no address.
        const QString address = szAddress ? QString::fromLatin1(szAddress).trimmed() : QString();
        // An entry without name element was written for an empty name.
        const char* szName = fds.GetStringAllowSpaces(eRemotePanelNameTag, &eName);
        const QString name = szName ? QString::fromLatin1(szName).trimmed() : QString();
        bool bAccepted = !address.isEmpty() && fds.GetINT16(eRemotePanelTypeTag, &type, false, 0, 0, 0) == eERR_OK &&
                         fds.GetINT32(eRemotePanelControlTypeTag, &iControl, false, 0, 0, 0) == eERR_OK &&
                         isValidRemotePanelControlType(iControl);
        if (bAccepted && iControl != rpct_NoType)
        {
            bAccepted = fds.GetINT16(eAuxAssignmentTag, &index, false, 0, 0, 0) == eERR_OK;
            if (index > 0)
                --index;
            // Below -1 means none as well.
            if (index < -1)
                index = -1;
            if (index == -1)
                iControl = rpct_NoType;
        }
        if (bAccepted)
        {
            // Its result is not checked, so a missing element does not reject the entry.
            fds.GetINT16(eAuxUserDefinedIndexTag, &userDefined, false, 0, 0, 0);
            sRemotePanelData record;
            clearData(&record, static_cast<RemotePanelControlType>(iControl));
            record.ePanelType = static_cast<RemotePanelType>(type);
            record.qIPAddress = address;
            record.qName = name;
            record.index = iControl == rpct_NoType ? static_cast<INT16>(-1) : index;
            record.userDefined = userDefined;
            // After the records of the address read before: the file holds
            // them in map order, and reading it back keeps that order.
            panels.insert(panels.upperBound(address), address, record);
        }
        fds.UnSelectSection(eRemotePanelVarTag, uiNum);
    }
    fds.UnSelectSection(eRemotePanelVarsTag, 0);
    return panels;
}

// Stores only the fields written here; online state, heartbeat, labels, colors and nic are not
// saved. Entries are numbered from 0 without gaps, since records without an address are skipped
// before a number is used.
void RemotePanelVars::WritePanels(FrameDataStorage& fds, const PanelMap& panels)
{
    fds.CreateAndSelectSection(eRemotePanelVarsTag, 0, true);
    UINT32 uiNum = 0;
    for (const sRemotePanelData& record : panels)
    {
        if (record.qIPAddress.isEmpty())
            continue;
        fds.CreateAndSelectSection(eRemotePanelVarTag, uiNum, true);
        fds.AddINT16(eRemotePanelTypeTag, static_cast<INT16>(record.ePanelType), true);
        fds.AddString(eRemotePanelIPAddressTag, Latin1(record.qIPAddress).constData(), true);
        // The name element is always written, also for an empty name, so
        // that the entry is read back.
        const QByteArray name = Latin1(record.qName.trimmed());
        if (name.isEmpty())
            fds.AddSectionAndValue(GetTag(eRemotePanelNameTag), "");
        else
            fds.AddString(eRemotePanelNameTag, name.constData(), true);
        fds.AddINT16(eRemotePanelControlTypeTag, static_cast<INT16>(record.ePanelControlType), true);
        // The index goes out 1-based, as ReadPanels expects.
        fds.AddINT16(eAuxAssignmentTag, StoredIndex(record.index), true);
        fds.AddINT16(eAuxUserDefinedIndexTag, record.userDefined, true);
        fds.UnSelectSection(eRemotePanelVarTag, uiNum);
        ++uiNum;
    }
    fds.UnSelectSection(eRemotePanelVarsTag, 0);
}

// --- queries ------------------------------------------------------------------------------------------------

std::optional<sRemotePanelData> RemotePanelVars::getRemotePanelData(const QString& ip) const
{
    // Returns a copy, so the caller reads it after the lock is released; with several records for
    // one address it is the one find reaches first.
    GenericMutexLock lock(m_Mutex);
    const auto it = m_oPanelMap.constFind(ip);
    if (it == m_oPanelMap.constEnd())
        return std::nullopt;
    return *it;
}

std::vector<sRemotePanelData> RemotePanelVars::getAllRemotePanelData() const
{
    GenericMutexLock lock(m_Mutex);
    // Copied in map order, sorted by address.
    return std::vector<sRemotePanelData>(m_oPanelMap.cbegin(), m_oPanelMap.cend());
}

int RemotePanelVars::getPanelControlType(const QString& ip) const
{
    GenericMutexLock lock(m_Mutex);
    const auto it = m_oPanelMap.constFind(ip);
    return it == m_oPanelMap.constEnd() ? static_cast<int>(rpct_NoType) : static_cast<int>(it->ePanelControlType);
}

bool RemotePanelVars::isAuxType(const QString& ip) const
{
    return getPanelControlType(ip) == rpct_Aux;
}

bool RemotePanelVars::isCustomType(const QString& ip) const
{
    return getPanelControlType(ip) == rpct_Custom;
}

// Appends to the list as given, one entry per matching record with an assignment (index not -1),
// so an address with two such records appears twice.
void RemotePanelVars::getAllAssignedRemotePanels(RemotePanelControlType eType, QList<QString>& addresses) const
{
    GenericMutexLock lock(m_Mutex);
    for (const sRemotePanelData& record : m_oPanelMap)
        if (record.ePanelControlType == eType && record.index != -1)
            addresses.append(record.qIPAddress);
}

// Appends one entry per record with this control type and index.
void RemotePanelVars::getRemotePanels(RemotePanelControlType eType, int iIndex, QList<QString>& addresses) const
{
    GenericMutexLock lock(m_Mutex);
    for (const sRemotePanelData& record : m_oPanelMap)
        if (record.ePanelControlType == eType && record.index == iIndex)
            addresses.append(record.qIPAddress);
}

// Gives the index of the address's single record; -1 when the address is unknown or holds several
// records, the latter logged after the lock is released.
int RemotePanelVars::getIndex(const QString& ip) const
{
    qsizetype count = 0;
    int iIndex = -1;
    {
        GenericMutexLock lock(m_Mutex);
        count = m_oPanelMap.count(ip);
        if (count == 1)
            iIndex = m_oPanelMap.constFind(ip)->index;
    }
    if (count > 1)
        DebugPrintf("RemotePanelVars::getIndex() found more then one entry for %s returning -1.",
                    Latin1(ip).constData());
    return iIndex;
}

bool RemotePanelVars::isDiscoveryMode() const
{
    GenericMutexLock lock(m_Mutex);
    return m_bDiscoveryMode;
}

// True only when interface 0 has an IPv4 address whose text equals ip and the interface is up.
bool RemotePanelVars::isLocalIp(const QString& ip)
{
    OwnInterfaceIF* pOwn = GetOwnInterface();
    if (!pOwn)
        return false;
    const QHostAddress address = pOwn->Interface0Address();
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    return address.toString() == ip && pOwn->Interface0Up();
}

// --- changes ------------------------------------------------------------------------------------------------

bool RemotePanelVars::updateRemotePanelData(const QString& ip, const std::function<void(sRemotePanelData&)>& change)
{
    // change runs with the lock held, on the first record of the address only; for an unknown
    // address it is not called and false is returned.
    GenericMutexLock lock(m_Mutex);
    const auto it = m_oPanelMap.find(ip);
    if (it == m_oPanelMap.end())
        return false;
    change(*it);
    // The key stays the record's address.
    it->qIPAddress = ip;
    return true;
}

void RemotePanelVars::setHttpRemoteSrv(RemotePanelServerIF* pServer)
{
    {
        GenericMutexLock lock(m_Mutex);
        m_pHttpRemoteSrv = pServer;
    }
    // The server is kept for MasteredHere and the heartbeat requests are linked to it.
    if (pServer)
    {
        // Linked once however often the server is handed over.
        connect(this, &RemotePanelVars::requestStartHeartBeat, pServer, &RemotePanelServerIF::doStartHeartBeat,
                Qt::UniqueConnection);
        connect(this, &RemotePanelVars::requestStopHeartBeat, pServer, &RemotePanelServerIF::doStopHeartBeat,
                Qt::UniqueConnection);
    }
}

// Updates every record of the address, then tells the touch screen once per record from copies
// taken under the lock.
void RemotePanelVars::doStatusChange(const QString& ip, bool bOnline)
{
    std::vector<sRemotePanelData> changed;
    {
        GenericMutexLock lock(m_Mutex);
        for (auto it = m_oPanelMap.find(ip); it != m_oPanelMap.end() && it.key() == ip; ++it)
        {
            it->bIsOnline = bOnline;
            changed.push_back(*it);
        }
    }
    for (const sRemotePanelData& record : changed)
        notifyGUIPanelStatus(record);
}

// Takes one discovery reply. data is split on '|' and needs more than three pieces; the first
// gives the name and the second the address, each the text after '='. For "name=desk|ip=x|a|b" the
// name is "desk" and the address "x". The first reply while not in discovery mode starts a new
// round: earlier replies are dropped and the mode is switched on. Several replies from one address
// are all kept.
void RemotePanelVars::setDiscoveryData(const QString& device, const QString& data, int nic)
{
    DebugPrintf("***************RemotePanelVars.setDiscoveryData() qDevice: %s, qData: %s", Latin1(device).constData(),
                Latin1(data).constData());
    const QStringList parts = data.split(QLatin1Char('|'));
    sDiscoveryData found;
    found.ePanelType = device.contains(QLatin1String(kAuxPanelDevice)) ? rpt_QLN_450 : rpt_Unknown;
    found.ePanelControlType = rpct_NoType;
    found.nic = nic;
    const bool bUsable = !data.isEmpty() && parts.size() > 3;
    if (bUsable)
    {
        found.qIPAddress = ValueOfPiece(parts.at(1));
        found.qName = ValueOfPiece(parts.at(0));
    }
    GenericMutexLock lock(m_Mutex);
    if (!m_bDiscoveryMode)
    {
        m_oDiscoveryMap.clear();
        m_bDiscoveryMode = true;
    }
    // A reply without an address names no panel.
    if (bUsable && !found.qIPAddress.isEmpty())
        m_oDiscoveryMap.insert(found.qIPAddress, found);
}

// Switching on only sets the flag. Switching off optionally reconciles the replies into the
// records first, since clearDiscoveryData then drops them, and tells the touch screen discovery
// finished.
void RemotePanelVars::setDiscoveryMode(bool bMode, bool bReconcile)
{
    {
        GenericMutexLock lock(m_Mutex);
        m_bDiscoveryMode = bMode;
    }
    if (bMode)
        return;
    if (bReconcile)
        reconcileDiscoveredPanels();
    notifyGUIDiscoveryState("finished");
    clearDiscoveryData();
}

void RemotePanelVars::clearDiscoveryData()
{
    GenericMutexLock lock(m_Mutex);
    m_oDiscoveryMap.clear();
}

// Called with the lock held. Removes every record of ip and queues one heartbeat stop when any of
// them had a heartbeat started; pActions must not be null.
void RemotePanelVars::deletePanels(const QString& ip, std::vector<Action>* pActions)
{
    bool bStarted = false;
    for (auto it = m_oPanelMap.constFind(ip); it != m_oPanelMap.constEnd() && it.key() == ip; ++it)
        bStarted = bStarted || it->bHeartBeatStarted;
    if (bStarted)
        pActions->push_back({Action::StopHeartBeat, ip});
    const qsizetype removed = m_oPanelMap.remove(ip);
    DebugPrintf("deleting panel: %s, number deleted: %d", Latin1(ip).constData(), static_cast<int>(removed));
}

// Merges the round's replies into the records. An address heard once with exactly one record keeps
// it and takes the heard name. Any other heard address loses its records and gets one new record
// per reply, online with a heartbeat when heard once, offline when heard more often. Stored
// addresses not heard are removed. With A and B stored and A heard once, C twice: A is renamed, C
// gets two offline records, B is deleted.
void RemotePanelVars::reconcileDiscoveredPanels()
{
    std::vector<Action> actions;
    std::vector<sRemotePanelData> found;
    {
        GenericMutexLock lock(m_Mutex);
        // Nothing stored and nothing heard: nothing to change or report.
        if (m_oPanelMap.isEmpty() && m_oDiscoveryMap.isEmpty())
            return;
        QList<QString> stored = m_oPanelMap.keys();
        for (const QString& ip : m_oDiscoveryMap.uniqueKeys())
        {
            const QList<sDiscoveryData> heard = m_oDiscoveryMap.values(ip);
            const qsizetype records = m_oPanelMap.count(ip);
            if (heard.size() == 1 && records == 1)
            {
                m_oPanelMap.find(ip)->qName = heard.first().qName;
            }
            else
            {
                // Heard once: a panel of its own, online; heard more than
                // once: the address is shared and none of them is trusted.
                const bool bOnline = heard.size() == 1;
                if (records > 0)
                    deletePanels(ip, &actions);
                if (bOnline)
                    actions.push_back({Action::StartHeartBeat, ip});
                // Inserted oldest first, so the records keep the order heard.
                for (auto it = heard.crbegin(); it != heard.crend(); ++it)
                {
                    sRemotePanelData record;
                    clearData(&record, it->ePanelControlType);
                    record.qIPAddress = it->qIPAddress;
                    record.qName = it->qName;
                    record.nic = it->nic;
                    record.bIsOnline = bOnline;
                    record.bHeartBeatStarted = bOnline;
                    m_oPanelMap.insert(ip, record);
                }
            }
            stored.removeAll(ip);
        }
        // The stored panels that did not answer.
        for (const QString& ip : stored)
            if (m_oPanelMap.contains(ip))
                deletePanels(ip, &actions);
        // Every record, changed or not, is reported to the touch screen once the lock is released.
        found.assign(m_oPanelMap.cbegin(), m_oPanelMap.cend());
    }
    Perform(actions);
    for (const sRemotePanelData& record : found)
        notifyGUIPanelDiscovered(record);
}

// Runs only in discovery mode and with interface 0 up on a concrete address. It sends a one-byte
// "?" to each stored address, waits m_settings.confirmWait, then reads the replies that arrived. A
// reply whose first piece starts with hostname= sets the name of the record at the sender's
// address and resets its nic to 0; other replies are skipped.
void RemotePanelVars::confirmRemoteNames()
{
    OwnInterfaceIF* pOwn = GetOwnInterface();
    QList<QString> addresses;
    {
        GenericMutexLock lock(m_Mutex);
        if (!m_bDiscoveryMode || !pOwn)
            return;
        addresses = m_oPanelMap.keys();
    }
    const QHostAddress local = pOwn->Interface0Address();
    if (local.isNull() || local == QHostAddress(QHostAddress::AnyIPv4) || local == QHostAddress(QHostAddress::Any) ||
        !pOwn->Interface0Up())
        return;

    QUdpSocket socket;
    // The panels are on the local network; no proxy look-up.
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.bind(local, m_settings.discovery.uiLocalPort);
    for (const QString& ip : addresses)
        socket.writeDatagram("?", 1, QHostAddress(ip), m_settings.discovery.uiRequestPort);

    // m_settings.pClock, when set, replaces the system clock for the wait.
    SleepClock& clock = m_settings.pClock ? *m_settings.pClock : SystemSleepClock();
    clock.Sleep(m_settings.confirmWait);

    while (socket.hasPendingDatagrams())
    {
        // Sized to the pending datagram; a negative size is clamped, giving an empty buffer.
        QByteArray datagram(static_cast<qsizetype>(std::max<qint64>(socket.pendingDatagramSize(), 0)), '\0');
        QHostAddress sender;
        if (socket.readDatagram(datagram.data(), datagram.size(), &sender) < 0)
            break;
        const DiscoveryReply reply = ParseDiscoveryReply(datagram.constData(), static_cast<size_t>(datagram.size()));
        if (reply.pieces.size() < kMinDiscoveryPieces || reply.pieces[0].rfind(kHostNameKey, 0) != 0)
            continue;
        bool bIPv4 = false;
        // An IPv4 sender given in IPv6-mapped form is turned into plain IPv4, so its text matches
        // the stored keys; other senders are skipped.
        const QHostAddress from(sender.toIPv4Address(&bIPv4));
        if (!bIPv4)
            continue;
        const QString name = QString::fromLatin1(reply.pieces[0].substr(std::strlen(kHostNameKey)));
        GenericMutexLock lock(m_Mutex);
        const auto it = m_oPanelMap.find(from.toString());
        if (it != m_oPanelMap.end())
        {
            it->qName = name;
            it->nic = 0;
        }
    }
    socket.close();
}

// Starts the heartbeat of every loaded record, only in the discovery mode the constructor sets
// when records were loaded. Names are confirmed first; each record is then marked started,
// reported, and its heartbeat requested. Discovery mode is left without reconciling.
void RemotePanelVars::startHeartBeatForXMLData()
{
    bool bMode = false;
    bool bRecords = false;
    {
        GenericMutexLock lock(m_Mutex);
        bMode = m_bDiscoveryMode;
        bRecords = !m_oPanelMap.isEmpty();
    }
    if (!bMode)
    {
        if (bRecords)
            DebugPrintf("RemotePanelVars::startHeartBeatForXMLData() ERROR we've got remote panels, but we aren't in "
                        "the right discovery mode");
        return;
    }
    confirmRemoteNames();
    std::vector<sRemotePanelData> records;
    {
        GenericMutexLock lock(m_Mutex);
        for (sRemotePanelData& record : m_oPanelMap)
            record.bHeartBeatStarted = true;
        records.assign(m_oPanelMap.cbegin(), m_oPanelMap.cend());
    }
    for (const sRemotePanelData& record : records)
    {
        notifyGUIPanelDiscovered(record);
        Q_EMIT requestStartHeartBeat(record.qIPAddress);
    }
    setDiscoveryMode(false, false);
}

void RemotePanelVars::changedMasterIp(QString panel_ip, QString master_ip)
{
    DebugPrintf("RemotePanelVars::changedMasterIp() change is good! master: %s", Latin1(master_ip).constData());
    IGuiControlInterface* pGui = Gui();
    if (!pGui)
        return;
    // An empty master, or one of this controller's addresses, means this controller drives the
    // panel. With no touch screen nothing is changed; an unknown panel is neither changed nor
    // reported.
    const bool bThisController = master_ip.isEmpty() || isLocalIp(master_ip);
    {
        GenericMutexLock lock(m_Mutex);
        const auto it = m_oPanelMap.find(panel_ip);
        if (it == m_oPanelMap.end())
            return;
        // Another controller drives the panel now; its assignment is kept.
        if (!bThisController)
            it->ePanelControlType = rpct_NoType;
    }
    pGui->RemotePanelMasterIpChanged(panel_ip, master_ip, bThisController);
}

// Emits the queued heartbeat requests in their order; callers run it after releasing the lock.
void RemotePanelVars::Perform(const std::vector<Action>& actions)
{
    for (const Action& action : actions)
    {
        if (action.eKind == Action::StartHeartBeat)
            Q_EMIT requestStartHeartBeat(action.ip);
        else
            Q_EMIT requestStopHeartBeat(action.ip);
    }
}

// --- the touch screen -------------------------------------------------------------------------------------

void RemotePanelVars::notifyGUIDiscoveryState(const char* szState)
{
    // Sent without an address, as a state of the whole discovery.
    const QString group = QStringLiteral("REMOTE_PanelDiscovery");
    DebugPrintf("RemotePanelVars::notifyGUIDiscoveryState %s, %s, %s", "", Latin1(group).constData(), szState);
    if (IGuiControlInterface* pGui = Gui())
        pGui->FrameValueChanged(QString(), group, QString::fromLatin1(szState));
}

void RemotePanelVars::notifyGUIHttpRemoteSrvStarted()
{
    const QString group = QStringLiteral("REMOTE_PanelHTTPServerStated");
    DebugPrintf("RemotePanelVars::notifyGUIHttpRemoteSrvStarted %s, %s, %s", "", Latin1(group).constData(), "");
    if (IGuiControlInterface* pGui = Gui())
        pGui->FrameValueChanged(QString(), group, QString());
}

void RemotePanelVars::notifyGUIPanelStatus(const sRemotePanelData& data)
{
    IGuiControlInterface* pGui = Gui();
    if (!pGui || data.qIPAddress.isEmpty())
        return;
    pGui->FrameValueChanged(data.qIPAddress, QStringLiteral("REMOTE_PanelStatus"),
                            data.bIsOnline ? QStringLiteral("1") : QStringLiteral("0"));
}

// True when the server names no master for ip, or a master at this controller's own address.
bool RemotePanelVars::MasteredHere(const QString& ip)
{
    RemotePanelServerIF* pServer = nullptr;
    {
        GenericMutexLock lock(m_Mutex);
        pServer = m_pHttpRemoteSrv;
    }
    // Before the HTTP server runs no heartbeat has named another master.
    if (!pServer)
        return true;
    const QString master = pServer->getMasterIp(ip);
    return master.isEmpty() || isLocalIp(master);
}

void RemotePanelVars::notifyGUIPanelDiscovered(const sRemotePanelData& data)
{
    IGuiControlInterface* pGui = Gui();
    if (!pGui || data.qIPAddress.isEmpty())
        return;
    // Name, control type, index, user-defined index, online and mastered-here, joined by commas:
    // an online panel named desk at index 0, user-defined -1, driven here, reads
    // "desk,<type>,0,-1,1,1".
    const QString value = data.qName + QLatin1Char(',') + QString::number(data.ePanelControlType) +
                          QLatin1Char(',') + QString::number(data.index) + QLatin1Char(',') +
                          QString::number(data.userDefined) + QLatin1Char(',') +
                          QString::number(data.bIsOnline ? 1 : 0) + QLatin1Char(',') +
                          QString::number(MasteredHere(data.qIPAddress) ? 1 : 0);
    pGui->FrameValueChanged(data.qIPAddress, QStringLiteral("REMOTE_PanelDiscovered"), value);
}

void RemotePanelVars::dumpRemotePanels() const
{
    DebugPrintf("    Existing remote panels ....");
    for (const sRemotePanelData& record : getAllRemotePanelData())
        DebugPrintf("      Address: %s, Name: %s, Index: %d, Online %d", Latin1(record.qIPAddress).constData(),
                    Latin1(record.qName).constData(), static_cast<int>(record.index), record.bIsOnline ? 1 : 0);
}

void RemotePanelVars::dumpDiscoveredPanels() const
{
    DiscoveryMap heard;
    {
        GenericMutexLock lock(m_Mutex);
        // Logged from a copy, so the lock is not held while logging.
        heard = m_oDiscoveryMap;
    }
    DebugPrintf("    Discovered remote panels ....");
    for (const sDiscoveryData& panel : heard)
        DebugPrintf("      Address: %s, Name: %s", Latin1(panel.qIPAddress).constData(),
                    Latin1(panel.qName).constData());
}

// --- the process-wide registry ------------------------------------------------------------------------------

namespace
{
ProcessWide<RemotePanelVars>& Instance()
{
    // Created once and never deleted, so it outlives the destructors of other static objects.
    static auto* const s_pInstance = new ProcessWide<RemotePanelVars>();
    return *s_pInstance;
}
} // namespace

RemotePanelVars* getRemotePanelVars()
{
    // When Find gives none, Get supplies the registry, which is then also handed to
    // SetDiscoveryRegistry.
    RemotePanelVars* pFound = Instance().Find();
    if (pFound)
        return pFound;
    RemotePanelVars* pMade = Instance().Get();
    SetDiscoveryRegistry(pMade);
    return pMade;
}

RemotePanelVars* SetRemotePanelVars(RemotePanelVars* pRegistry)
{
    // The registry goes to SetDiscoveryRegistry before Install; the result is what Install
    // returns.
    SetDiscoveryRegistry(pRegistry);
    return Instance().Install(pRegistry);
}

RemotePanelVars* FindRemotePanelVars()
{
    // Does not call Get, so callers must handle null.
    return Instance().Find();
}

void RemotePanelServerIF::RunOnServerThread(std::function<void()> work)
{
    // Runs work at once when called on the server object's thread, otherwise queues it to that
    // thread's event loop, where it runs later.
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}
