#include "remotepanels/RemotePanelBase.h"

#include <QMetaType>

#include "platform/Log.h"
#include "touchscreen/GuiControl.h"

RemotePanelBase::RemotePanelBase(QObject* parent) : QObject(parent) {}

RemotePanelBase::~RemotePanelBase() = default;

void RemotePanelBase::connectToHttpServer(RemotePanelServerIF* pServer)
{
    if (!pServer)
        return;
    // Queued into the server's thread, the maps travel by their type's name.
    // Each request is linked once however often this runs.
    qRegisterMetaType<IntStringMap>("IntStringMap");
    connect(this, &RemotePanelBase::requestInitializePanel, pServer, &RemotePanelServerIF::doInitializePanel,
            Qt::UniqueConnection);
    connect(this, &RemotePanelBase::requestSetAllButtons, pServer, &RemotePanelServerIF::doSetAllButtonLabels,
            Qt::UniqueConnection);
    connect(this, &RemotePanelBase::requestSetButtonLabel, pServer, &RemotePanelServerIF::doSetButtonLabel,
            Qt::UniqueConnection);
    connect(this, &RemotePanelBase::requestSetBacklight, pServer, &RemotePanelServerIF::doSetBacklight,
            Qt::UniqueConnection);
    connect(this, &RemotePanelBase::clearAllButtonText, pServer, &RemotePanelServerIF::doClearAllButtonText,
            Qt::UniqueConnection);
    connect(this, &RemotePanelBase::requestForceMasterIp, pServer, &RemotePanelServerIF::forceMasterIp,
            Qt::UniqueConnection);
}

void RemotePanelBase::forceMasterIp(const QString& ip)
{
    Q_EMIT requestForceMasterIp(ip);
}

void RemotePanelBase::notifyGuiWorkingNameChange(const QString& address, const QString& newName)
{
    IGuiControlInterface* pGui = TouchScreenWindow::instance();
    if (!pGui)
        return;
    pGui->FrameValueChanged(address, QStringLiteral("REMOTE_PanelWorkingName"), newName);
    DebugPrintf("notifyGUINameChange: %s %s", address.toLatin1().constData(), newName.toLatin1().constData());
}
