// The registry of the remote panels this controller knows: network button
// panels, each assigned to an aux output or a custom bus, one record per
// panel keyed by its IPv4 address text. The registry keeps them in
// "RemotePanel.txt" of the store folder, collects the panels a UDP discovery
// run hears and reconciles them with the stored ones when the run ends,
// asks the HTTP remote-panel server to start and stop each panel's
// heartbeat (requestStartHeartBeat, requestStopHeartBeat), learns from it
// which panels are online and which controller masters them, and tells the
// touch screen ("REMOTE_Panel..." values).
//
// Threads: discovery (the main loop), the HTTP server's thread, the thread
// of the registry object (changedMasterIp), the menu, the panel models and
// the save of everything all reach it. "RemotePanelVars mutex" guards both
// maps and the discovery mode; it is a leaf (frameobj/LockOrder.h): records
// leave it as copies, a change of a record runs under it and calls nothing,
// and notices and signals go out after it is released. The file has a lock
// of its own, the store's file lock, never held together with it.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "Interface/RemotePanelTypes.h"
#include "NonVolatileStorage/NVStoreFile.h"
#include "ethernet/EnetUDPSrvr.h"
#include "frameobj/FrameServices.h"
#include "platform/GenericMutex.h"
#include "platform/Types.h"

class FrameDataStorage;
class SleepClock;


// Physical button number (1..12) to a text: the label or the backlight
// colour word last prepared for it.
using IntStringMap = QMap<int, QString>;

// One panel.
struct sRemotePanelData
{
    RemotePanelType ePanelType = rpt_QLN_450;
    QString qIPAddress; // dotted IPv4 text; the record's key
    QString qName;      // the panel's host name
    RemotePanelControlType ePanelControlType = rpct_NoType;
    INT16 index = -1;       // the aux output or custom bus, from 0; -1 none
    INT16 userDefined = -1; // an aux panel's user-defined list; -1 the standard list
    bool bIsOnline = false;
    bool bHeartBeatStarted = false;
    bool bHasShift = false;  // a custom panel whose bus has more than 10 buttons
    bool bIsShifted = false; // the shift page is shown
    bool bIsValid = false;   // the assignment is usable (the panel models say)
    int iSelectedButton = -1; // an aux panel's lit selection, 1..20
    int nic = 0;              // the interface through which it was found
    int lastButtonPressed = -1;
    // The position an aux panel pressed itself last, until its output shows
    // another: the report of that press does not turn the page, which the
    // operator may have turned since.
    int iPressedPosition = -1;
    IntStringMap m_oButtonLabels;
    IntStringMap m_oBacklightColors; // "green", "red", "amber", "off"

    void toggleShift() { bIsShifted = !bIsShifted; }
    // Whether the page shown holds the logical button (the shift page
    // buttons 11 and up).
    bool isVisible(int iButton) const { return bIsShifted ? iButton > 10 : iButton <= 10; }
    bool isSelectedVisible() const { return isVisible(iSelectedButton); }
    // Turns to the page of the selected button; true when it turned.
    bool correctShift();
};

// One panel heard in a discovery run.
struct sDiscoveryData
{
    RemotePanelType ePanelType = rpt_Unknown;
    RemotePanelControlType ePanelControlType = rpct_NoType;
    QString qIPAddress;
    QString qName;
    int nic = 0;
};

// What the registry and the panel models need of the HTTP remote-panel
// server: the master a panel's heartbeat reports, the slots that start and
// stop a panel's heartbeat (setHttpRemoteSrv links the registry's requests
// to them) and those that drive a panel's buttons (the models' requests,
// RemotePanelBase::connectToHttpServer). Across threads the requests are
// queued into the server's thread. Buttons are numbered 1 to 12, colours
// are "green", "red", "amber" and "off".
class RemotePanelServerIF : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The panel's master controller as its heartbeat last reported it;
    // empty when none is known.
    virtual QString getMasterIp(const QString& panelIp) = 0;
    // Runs work on the server's thread, after the work handed over before
    // it (the panel models' requests come this way, from any thread): at
    // once on that thread, else queued into its event loop. A server whose
    // thread runs an inbox the thread checker sees hands it over there.
    virtual void RunOnServerThread(std::function<void()> work);

public Q_SLOTS:
    virtual void doStartHeartBeat(QString qIPAddress) = 0;
    virtual void doStopHeartBeat(QString qIPAddress) = 0;
    virtual void doInitializePanel(QString qIPAddress, IntStringMap oButtonLabels, IntStringMap oButtonColors,
                                   bool bForce) = 0;
    virtual void doSetAllButtonLabels(QString qIPAddress, IntStringMap oButtonLabels, IntStringMap oButtonColors) = 0;
    virtual void doSetButtonLabel(QString qIPAddress, int iButton, QString oText, QString oColor) = 0;
    virtual void doSetBacklight(QString qIPAddress, int iButton, QString oColor) = 0;
    virtual void doClearAllButtonText(QString qIPAddress, QString oColor) = 0;
    // Makes this controller the panel's master.
    virtual void forceMasterIp(QString qIPAddress) = 0;
};

// The controller's own interface 0 as the registry asks after it: in the
// process the network-interface manager's, in tests a fake.
class OwnInterfaceIF
{
public:
    virtual ~OwnInterfaceIF() = default;
    // The active IPv4 address; null when it has none.
    virtual QHostAddress Interface0Address() = 0;
    virtual bool Interface0Up() = 0;
};
// Null while none is installed: the registry then knows no own address.
OwnInterfaceIF* GetOwnInterface();
void SetOwnInterface(OwnInterfaceIF* pOwn);

class RemotePanelVars : public QObject, public RemotePanelVarsIF, public SavedStoreIF
{
    Q_OBJECT
public:
    struct Settings
    {
        // confirmRemoteNames asks the stored panels from interface 0's
        // address at uiLocalPort, each at its own address and
        // uiRequestPort (the other fields are not used here).
        DiscoverySettings discovery;
        // How long the panels have to answer.
        std::chrono::milliseconds confirmWait{2300};
        // Null: the system's sleep.
        SleepClock* pClock = nullptr;
    };

    // Loads "RemotePanel.txt" from the store folder; *peRetVal (when given)
    // gets load()'s result, or save()'s when there was no file (an empty
    // registry is then written). Loaded panels wait for confirmation: the
    // registry is in discovery mode and the touch screen was told "start".
    explicit RemotePanelVars(tag_eSysErrors* peRetVal = nullptr);
    RemotePanelVars(tag_eSysErrors* peRetVal, Settings settings);
    ~RemotePanelVars() override;
    RemotePanelVars(const RemotePanelVars&) = delete;
    RemotePanelVars& operator=(const RemotePanelVars&) = delete;

    static constexpr int kMaxPanels = 32;
    static int getMaxPanel(RemotePanelType) { return kMaxPanels; }
    static bool isValidRemotePanelControlType(int iType) { return iType >= rpct_NoType && iType <= rpct_Custom; }

    // --- the file ----------------------------------------------------------------------
    // 0 (whatever the file held); -9993 no or an empty file; -7993 a file
    // that is not well-formed: logged, moved aside to "RemotePanel.txt.bad"
    // and no records; -7999/-7998 the file lock.
    int load();
    // Writes every record with an address through the safe save.
    int save();
    int Save() override { return save(); }
    // Removes the file (a missing one is no error); the records stay.
    int deleteNV();
    // -9999 without store; otherwise the records become the store's (at most
    // 32 entries; a refused entry is skipped).
    int loadData(FrameDataStorage* fds, bool bRecurse);
    // -9999 without store; else 0.
    int saveData(FrameDataStorage* fds);
    const std::string& GetFileName() const { return m_file.GetFileName(); }

    // --- queries: copies ------------------------------------------------------------------
    // The entry of the address (the one inserted last); none when unknown.
    std::optional<sRemotePanelData> getRemotePanelData(const QString& ip) const;
    // Every record in map order (ascending address, within one address the
    // last inserted first).
    std::vector<sRemotePanelData> getAllRemotePanelData() const;
    bool isAuxType(const QString& ip) const;
    bool isCustomType(const QString& ip) const;
    // Appends, in map order, the address of every record of that control
    // type and an index other than -1.
    void getAllAssignedRemotePanels(RemotePanelControlType eType, QList<QString>& addresses) const;
    // Appends the address of every record of that control type and index.
    void getRemotePanels(RemotePanelControlType eType, int iIndex, QList<QString>& addresses) const;
    // The index of the address's record when it has exactly one; else -1.
    int getIndex(const QString& ip) const;
    bool isDiscoveryMode() const;
    // Whether ip is interface 0's active address while it is up.
    static bool isLocalIp(const QString& ip);

    // --- changes ----------------------------------------------------------------------------
    // Runs change on the address's entry under the registry's lock (change
    // only changes the record: it calls and locks nothing); false when the
    // address is unknown.
    bool updateRemotePanelData(const QString& ip, const std::function<void(sRemotePanelData&)>& change);
    // The HTTP server once it runs; its heartbeat slots get the requests.
    void setHttpRemoteSrv(RemotePanelServerIF* pServer);
    // Every record of the address gets the state, and the touch screen is told.
    void doStatusChange(const QString& ip, bool bOnline);
    // A remote aux panel's discovery reply: its pieces joined by "|".
    void setDiscoveryData(const QString& device, const QString& data, int nic) override;
    // Opening a run (true) or ending one: reconciles, says "finished" and
    // empties what was heard.
    void setDiscoveryMode(bool bMode) override { setDiscoveryMode(bMode, true); }
    void setDiscoveryMode(bool bMode, bool bReconcile);
    void clearDiscoveryData() override;
    // The stored panels, once the HTTP server runs: their names confirmed,
    // shown, their heartbeats started, and the discovery mode ended.
    void startHeartBeatForXMLData();
    void notifyGUIHttpRemoteSrvStarted();

    // Debug listings.
    void dumpRemotePanels() const;
    void dumpDiscoveredPanels() const;

public Q_SLOTS:
    // The HTTP server relays a heartbeat's master: a panel mastered by
    // another controller is no longer driven by this one.
    void changedMasterIp(QString panel_ip, QString master_ip);

Q_SIGNALS:
    void requestStartHeartBeat(QString qNewPanelAddress);
    void requestStopHeartBeat(QString qIPAddress);

private:
    using PanelMap = QMultiMap<QString, sRemotePanelData>;
    using DiscoveryMap = QMultiMap<QString, sDiscoveryData>;
    // What a change leaves to do once the lock is released, in order.
    struct Action
    {
        enum Kind
        {
            StartHeartBeat,
            StopHeartBeat,
        } eKind;
        QString ip;
    };

    static void clearData(sRemotePanelData* pData, RemotePanelControlType eType);
    static PanelMap ReadPanels(FrameDataStorage& fds);
    static void WritePanels(FrameDataStorage& fds, const PanelMap& panels);
    // Removes every record of the address (lock held); a stop request
    // when any had its heartbeat started.
    void deletePanels(const QString& ip, std::vector<Action>* pActions);
    int getPanelControlType(const QString& ip) const;
    void reconcileDiscoveredPanels();
    void confirmRemoteNames();
    void Perform(const std::vector<Action>& actions);
    void notifyGUIDiscoveryState(const char* szState);
    void notifyGUIPanelStatus(const sRemotePanelData& data);
    void notifyGUIPanelDiscovered(const sRemotePanelData& data);
    // The master flag of the panel-found value.
    bool MasteredHere(const QString& ip);

    Settings m_settings;
    NVStoreFile m_file;
    // "RemotePanelVars mutex"; see frameobj/LockOrder.h.
    mutable GenericMUTEX m_Mutex{"RemotePanelVars mutex"};
    PanelMap m_oPanelMap;
    DiscoveryMap m_oDiscoveryMap;
    bool m_bDiscoveryMode = false;
    RemotePanelServerIF* m_pHttpRemoteSrv = nullptr;
};

// The process's registry: the one installed, else one made (from the store
// folder) on the first call, kept until the process ends. Installing one
// also makes it the registry discovery reports to.
RemotePanelVars* getRemotePanelVars();
// Null: the next call makes one. The previous one.
RemotePanelVars* SetRemotePanelVars(RemotePanelVars* pRegistry);
// Without making one.
RemotePanelVars* FindRemotePanelVars();
