// What the two remote-panel models (the aux and the custom remote panel)
// share: the requests with which a model asks the HTTP remote-panel server
// to drive a panel's buttons, each naming the panel by its address text,
// and the working-name notice to the touch screen. Until
// connectToHttpServer has run the requests reach nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

#include "remotepanels/RemotePanelVars.h"

class RemotePanelBase : public QObject
{
    Q_OBJECT
public:
    explicit RemotePanelBase(QObject* parent = nullptr);
    ~RemotePanelBase() override;

    // Links every request to the server's slot of the same arguments, once
    // however often this runs; across threads they are handed to the
    // server's thread (RemotePanelServerIF::RunOnServerThread).
    void connectToHttpServer(RemotePanelServerIF* pServer);
    void forceMasterIp(const QString& ip);
    // The touch screen's "REMOTE_PanelWorkingName" of the panel; nothing
    // without a touch screen.
    void notifyGuiWorkingNameChange(const QString& address, const QString& newName);

Q_SIGNALS:
    // Take over the panel and show these labels and colours.
    void requestInitializePanel(QString qIPAddress, const IntStringMap& oButtonLabels,
                                const IntStringMap& oButtonColors, bool force);
    void requestSetAllButtons(QString qIPAddress, const IntStringMap& oButtonLabels,
                              const IntStringMap& oButtonColors);
    void requestSetButtonLabel(QString qIPAddress, int iButton, QString oText, QString oColor);
    void requestSetBacklight(QString qIPAddress, int iButton, QString oColor);
    // Every label emptied, every backlight in one colour.
    void clearAllButtonText(QString qIPAddress, QString oColor);
    void requestForceMasterIp(QString qIPAddress);

private:
    // The servers linked so far (gone ones read null).
    std::vector<QPointer<RemotePanelServerIF>> m_linkedServers;
};
