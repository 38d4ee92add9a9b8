/*
 * Links a remote panel controller's request signals to the HTTP server. connectToHttpServer ties
 * each request to the matching server method, run on the server's thread. The helpers either emit
 * those requests or tell the touch screen about a panel. Requests emitted while no server is
 * linked reach no server.
 */
#include "remotepanels/RemotePanelBase.h"


#include "platform/Log.h"
#include "touchscreen/GuiControl.h"

RemotePanelBase::RemotePanelBase(QObject* parent) : QObject(parent) {}

RemotePanelBase::~RemotePanelBase() = default;

// Links this controller's requests to pServer. Servers already destroyed are dropped from
// m_linkedServers first, so a new server that happens to reuse a destroyed one's address is linked
// again.
void RemotePanelBase::connectToHttpServer(RemotePanelServerIF* pServer)
{
    if (!pServer)
        return;
    // Each request is linked once however often this runs.
    std::erase_if(m_linkedServers, [](const QPointer<RemotePanelServerIF>& p) { return p.isNull(); });
    for (const QPointer<RemotePanelServerIF>& p : m_linkedServers)
        if (p.data() == pServer)
            return;
    // Remembered through a QPointer, which turns null when the server is destroyed.
    m_linkedServers.emplace_back(pServer);
    // Each request is handed to the server's thread as it is emitted (not
    // through Qt's queued calls, whose hand-over the thread checker cannot
    // see); the links go with the server.
    connect(
        this, &RemotePanelBase::requestInitializePanel, pServer,
        [pServer](QString ip, const IntStringMap& labels, const IntStringMap& colors, bool bForce) {
            // The arguments are copied into the inner function, since it may run later on the
            // server's thread.
            pServer->RunOnServerThread(
                [pServer, ip, labels, colors, bForce] { pServer->doInitializePanel(ip, labels, colors, bForce); });
        },
        Qt::DirectConnection);
    connect(
        this, &RemotePanelBase::requestSetAllButtons, pServer,
        [pServer](QString ip, const IntStringMap& labels, const IntStringMap& colors) {
            pServer->RunOnServerThread([pServer, ip, labels, colors] { pServer->doSetAllButtonLabels(ip, labels, colors); });
        },
        Qt::DirectConnection);
    connect(
        this, &RemotePanelBase::requestSetButtonLabel, pServer,
        [pServer](QString ip, int iButton, QString text, QString color) {
            pServer->RunOnServerThread(
                [pServer, ip, iButton, text, color] { pServer->doSetButtonLabel(ip, iButton, text, color); });
        },
        Qt::DirectConnection);
    connect(
        this, &RemotePanelBase::requestSetBacklight, pServer,
        [pServer](QString ip, int iButton, QString color) {
            pServer->RunOnServerThread([pServer, ip, iButton, color] { pServer->doSetBacklight(ip, iButton, color); });
        },
        Qt::DirectConnection);
    connect(
        this, &RemotePanelBase::clearAllButtonText, pServer,
        [pServer](QString ip, QString color) {
            pServer->RunOnServerThread([pServer, ip, color] { pServer->doClearAllButtonText(ip, color); });
        },
        Qt::DirectConnection);
    connect(
        this, &RemotePanelBase::requestForceMasterIp, pServer,
        [pServer](QString ip) { pServer->RunOnServerThread([pServer, ip] { pServer->forceMasterIp(ip); }); },
        Qt::DirectConnection);
}

// Only emits the request; with no server linked it has no effect.
void RemotePanelBase::forceMasterIp(const QString& ip)
{
    Q_EMIT requestForceMasterIp(ip);
}

void RemotePanelBase::notifyGuiWorkingNameChange(const QString& address, const QString& newName)
{
    // Without a touch-screen window the notice is dropped.
    IGuiControlInterface* pGui = TouchScreenWindow::instance();
    if (!pGui)
        return;
    pGui->FrameValueChanged(address, QStringLiteral("REMOTE_PanelWorkingName"), newName);
    DebugPrintf("notifyGUINameChange: %s %s", address.toLatin1().constData(), newName.toLatin1().constData());
}
