// The hub of the remote panels: owns the aux and the custom remote-panel
// models and routes to them the frame events the menu passes on, the touch
// screen's assignments, the user-defined lists' and custom lists' changes,
// and the HTTP server's button presses and status reports. When the HTTP
// server listens it links the server to the models and the registry and
// starts the stored panels.
//
// Start-up makes it and installs it behind the seams of its callers
// (Install): the menu's remote-panel translator (menuctrl), the user-defined
// lists' mapping listener and the custom lists' name listener (remotepanels,
// memories) and the HTTP server's listener; Withdraw takes it out again
// before it goes. The aux model keeps the registry installed when the
// translator is made, so it is made after the registry.
//
// Threads: every piece of model work runs on the thread that owns the
// translator (the one that made it; it must run an event loop), so a panel's
// record is never changed by two threads at once: a call from another thread
// (frame events, the menu's setter, the server's reports) is handed there in
// the order it came, with its text copied, through an inbox of its own
// (httpremote/ThreadInbox.h). A button press runs through RunRemotePanelPress: it waits,
// holding nothing, for a menu update or an asynchronous frame-link exchange
// to end (at most pressWait), then runs the model under the hardware mutex
// with the hardware-update flag set.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/FrameListenerEvent.h"
#include "httpremote/CHttpRemoteSvr.h"
#include "memories/MemoryServices.h"
#include "menuctrl/MenuCtrlInterface.h"
#include "remotepanels/AuxUserDefined.h"
#include "remotepanels/RemotePanelPress.h"

class AuxRemotePanel;
class CustomRemotePanel;
class ThreadInbox;

class RemotePanelTranslator : public QObject,
                              public RemotePanelTranslatorIF,
                              public UserDefinedMappingListenerIF,
                              public RemotePanelCustomIF,
                              public HttpRemoteSvrListenerIF
{
    Q_OBJECT
public:
    struct Settings
    {
        // How long a press waits for a menu update or an asynchronous
        // exchange to end before it goes on regardless.
        std::chrono::milliseconds pressWait{kRemotePanelPressWait};
    };

    RemotePanelTranslator();
    explicit RemotePanelTranslator(Settings settings);
    ~RemotePanelTranslator() override;
    RemotePanelTranslator(const RemotePanelTranslator&) = delete;
    RemotePanelTranslator& operator=(const RemotePanelTranslator&) = delete;

    // Behind every seam of its callers, and out again (each only where it is
    // still the one installed).
    void Install();
    void Withdraw();

    // Called by the HTTP server once it listens, on the server's thread.
    void setHttpRemoteSrv(CHttpRemoteSvr* pServer) override;
    CHttpRemoteSvr* HttpRemoteSrv() const { return m_pHttpRemoteSrv.load(); }

    // The fifteen events the menu passes on, to the aux and then the custom
    // model.
    void ProcessObserverUpdate(eFrameListenerEvent eEvent, const char* szValue) override;
    // eType rpct_Custom: custom bus iIndex-1; rpct_Aux: aux output iIndex-1
    // (0 none; an output that does not exist is refused); rpct_NoType
    // unassigns the panel, its labels emptied and its backlights green. Any
    // other type is refused.
    void handleRemotePanelAssigment(const QString& ip, RemotePanelControlType eType, int iIndex) override;
    // An aux panel's list (-1 the standard one, 0 to 3).
    void handleUserDefinedChange(const QString& ip, int userDefinedIndex) override;
    void handleUserDefinedMappingChanged(int userDefIndex, int iButton) override;
    void handleCustomListNameChange(int iBus, const std::string& name) override;
    void handleCustomListNameChange(CustomBusEnum::Values bus, const QString& name);
    // Card states changed: the aux panels are revalidated.
    void handleAuxStateChange();

    AuxRemotePanel* auxModel() const { return m_auxRemotePanels; }
    CustomRemotePanel* customModel() const { return m_customRemotePanels; }

public Q_SLOTS:
    void doRemotePanelStatusChange(QString qIPAddress, bool bIsOnline);
    // A press of panel button 1 to 12 (any other number is refused) from a
    // panel the registry holds as an aux or a custom panel.
    void doButtonPress(QString qIPAddress, int iButton);

private:
    // Runs work on the translator's thread: at once there, else through the
    // translator's inbox (no Qt event crosses threads: Qt's own hand-over is
    // unseen by the race checker, and so would be the call event it makes).
    void OnOwnThread(std::function<void()> work);

    Settings m_settings;
    std::atomic<CHttpRemoteSvr*> m_pHttpRemoteSrv{nullptr};
    AuxRemotePanel* m_auxRemotePanels;
    CustomRemotePanel* m_customRemotePanels;
    // Made on the translator's thread, with it.
    std::unique_ptr<ThreadInbox> m_pInbox;
};
