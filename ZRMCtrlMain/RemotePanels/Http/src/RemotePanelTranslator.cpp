/*
 * Connects the HTTP remote server and the program's global panel hooks to the aux and custom panel
 * models, and runs all model work on the translator's own thread. Install registers the translator
 * in four global listener slots, and Withdraw clears only the slots that still point to it.
 * setHttpRemoteSrv wires the server's signals in both directions. Calls arriving from other
 * threads are wrapped in closures and passed through OnOwnThread, which runs them at once on the
 * translator's thread and otherwise posts them to the ThreadInbox. FromMenuIndex turns menu
 * indices into bus or aux numbers.
 */
#include "httpremote/RemotePanelTranslator.h"

#include <QMetaType>
#include <QThread>

#include <limits>
#include <utility>

#include "httpremote/ThreadInbox.h"
#include "platform/Log.h"
#include "remotepanels/AuxRemotePanel.h"
#include "remotepanels/CustomRemotePanel.h"
#include "remotepanels/RemotePanelPress.h"
#include "remotepanels/RemotePanelVars.h"

namespace
{
// These bound the button numbers a panel may report; doButtonPress refuses any number outside this
// range.
constexpr int kFirstButton = 1;
constexpr int kLastButton = 12;
constexpr int kAuxOutputs = AuxUserDefined::kAuxOutputs;

// The menu's index counted from 1 as a bus or aux output counted from 0; -1
// for 0, and for anything outside 1 to iCount the value iOutside.
int FromMenuIndex(int iIndex, int iCount, int iOutside)
{
    // Examples: index 3 of 8 gives 2, index 0 gives -1, and index 9 of 8 gives iOutside.
    if (iIndex == 0)
        return -1;
    return iIndex >= 1 && iIndex <= iCount ? iIndex - 1 : iOutside;
}
} // namespace

RemotePanelTranslator::RemotePanelTranslator() : RemotePanelTranslator(Settings{}) {}

RemotePanelTranslator::RemotePanelTranslator(Settings settings)
    : m_settings(settings), m_auxRemotePanels(new AuxRemotePanel(this)),
      m_customRemotePanels(new CustomRemotePanel(this)), m_pInbox(std::make_unique<ThreadInbox>())
{
}

RemotePanelTranslator::~RemotePanelTranslator()
{
    // Clears the global slots so nothing calls into the destroyed translator.
    Withdraw();
}

void RemotePanelTranslator::Install()
{
    SetRemotePanelTranslator(this);
    SetUserDefinedMappingListener(this);
    SetRemotePanelCustom(this);
    SetHttpRemoteSvrListener(this);
}

void RemotePanelTranslator::Withdraw()
{
    // Each slot is cleared only if it still holds this translator, so a newer translator installed
    // later stays in place.
    if (GetHttpRemoteSvrListener() == this)
        SetHttpRemoteSvrListener(nullptr);
    if (getRemotePanelTranslator() == this)
        SetRemotePanelTranslator(nullptr);
    if (GetUserDefinedMappingListener() == this)
        SetUserDefinedMappingListener(nullptr);
    if (GetRemotePanelCustom() == this)
        SetRemotePanelCustom(nullptr);
}

void RemotePanelTranslator::OnOwnThread(std::function<void()> work)
{
    // On the translator's thread, the work runs before OnOwnThread returns; from anywhere else it
    // runs later. That is why the closures capture copies rather than references.
    if (QThread::currentThread() == thread())
    {
        work();
        return;
    }
    m_pInbox->Post(std::move(work));
}

void RemotePanelTranslator::setHttpRemoteSrv(CHttpRemoteSvr* pServer)
{
    // A null server is ignored. The server's own removal is handled by the destroyed link below.
    if (!pServer)
        return;
    RemotePanelVars* pVars = FindRemotePanelVars();
    // 1. The server, also the registry's (its heartbeat requests). When the
    // server goes, neither keeps it.
    m_pHttpRemoteSrv.store(pServer);
    if (pVars)
        pVars->setHttpRemoteSrv(pServer);
    // The connection is direct so the pointers are cleared during the server's destruction, not
    // after it.
    connect(
        pServer, &QObject::destroyed, this,
        [this, pServer] {
            CHttpRemoteSvr* pExpected = pServer;
            // The pointer is cleared only if it still holds this server, so a server set after
            // this one is not lost.
            m_pHttpRemoteSrv.compare_exchange_strong(pExpected, nullptr);
            if (RemotePanelVars* pRegistry = FindRemotePanelVars())
                pRegistry->setHttpRemoteSrv(nullptr);
        },
        Qt::DirectConnection);
    // 2. The maps travel through queued links by their type's name.
    qRegisterMetaType<IntStringMap>("IntStringMap");
    // 3. The server's reports reach this thread. The presses and status
    // changes come through this translator's own queue (OnOwnThread), whose
    // hand-over the thread checker sees, as the frame's events do.
    connect(
        pServer, &CHttpRemoteSvr::sendRemotePanelStatusChange, this,
        [this](QString ip, bool bOnline) { OnOwnThread([this, ip, bOnline] { doRemotePanelStatusChange(ip, bOnline); }); },
        Qt::DirectConnection);
    // UniqueConnection keeps a repeated call with the same server from delivering each master
    // change twice.
    if (pVars)
        connect(pServer, &CHttpRemoteSvr::sendRemotePanelMasterIpChange, pVars, &RemotePanelVars::changedMasterIp,
                Qt::UniqueConnection);
    // Like the status link, this lambda runs on the server's thread and only posts the press
    // onward, with ip and iButton copied into the closure.
    connect(
        pServer, &CHttpRemoteSvr::buttonPressReceived, this,
        [this](QString ip, int iButton) { OnOwnThread([this, ip, iButton] { doButtonPress(ip, iButton); }); },
        Qt::DirectConnection);
    // 4. The models' requests reach the server.
    m_auxRemotePanels->connectToHttpServer(pServer);
    m_customRemotePanels->connectToHttpServer(pServer);
    // 5. The aux model's standard buttons, on the models' thread.
    OnOwnThread([this] { m_auxRemotePanels->initializeStandardButtons(); });
    // 6., 7. The stored panels confirmed and started, the touch screen told.
    if (pVars)
    {
        // Stored panels are started only when a registry exists. Without one, the server is still
        // kept but no stored panel starts.
        pVars->startHeartBeatForXMLData();
        pVars->notifyGUIHttpRemoteSrvStarted();
    }
}

void RemotePanelTranslator::ProcessObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    if (!szValue)
        return;
    // The text is copied because the closure may run after the caller's pointer is gone.
    OnOwnThread([this, eEvent, text = std::string(szValue)] {
        m_auxRemotePanels->ProcessObserverUpdate(eEvent, text.c_str());
        m_customRemotePanels->ProcessObserverUpdate(eEvent, text.c_str());
    });
}

void RemotePanelTranslator::handleRemotePanelAssigment(const QString& ip, RemotePanelControlType eType, int iIndex)
{
    switch (eType)
    {
    case rpct_Custom:
    {
        // A bus that does not exist leaves the panel assigned to none,
        // cleared: the model's rule.
        const int iBus = FromMenuIndex(iIndex, CustomBusEnum::kCount, -1);
        // Both steps run in one closure, so nothing else reaches the model between them.
        OnOwnThread([this, ip, iBus] {
            m_customRemotePanels->forceMasterIp(ip);
            m_customRemotePanels->handleAssigment(ip, iBus);
        });
        return;
    }
    case rpct_Aux:
    {
        // Out-of-range indices map to kAuxOutputs so the check below refuses them, while 0 passes
        // through as -1.
        const int iAux = FromMenuIndex(iIndex, kAuxOutputs, kAuxOutputs);
        if (iAux >= kAuxOutputs)
        {
            DebugPrintf("RemotePanelTranslator: aux output %d of %s refused.", iIndex, ip.toLatin1().constData());
            return;
        }
        OnOwnThread([this, ip, iAux] {
            m_auxRemotePanels->forceMasterIp(ip);
            m_auxRemotePanels->handleAuxAssigment(ip, iAux);
        });
        return;
    }
    case rpct_NoType:
    {
        // The index is kept as given where a record can hold it.
        const bool bFits = iIndex >= -1 && iIndex <= std::numeric_limits<INT16>::max();
        // Example: 40000 exceeds the INT16 maximum of 32767 and is stored as -1, as is any index
        // below -1.
        const auto index = static_cast<INT16>(bFits ? iIndex : -1);
        OnOwnThread([this, ip, index] {
            RemotePanelVars* pVars = FindRemotePanelVars();
            // If there is no registry or the update reports failure, no clear is sent.
            if (!pVars || !pVars->updateRemotePanelData(ip, [index](sRemotePanelData& d) {
                    d.ePanelControlType = rpct_NoType;
                    d.index = index;
                }))
                return;
            // Through the models' link, queued into the server's thread;
            // before the server runs it reaches nothing.
            Q_EMIT m_customRemotePanels->clearAllButtonText(ip, QStringLiteral("green"));
        });
        return;
    }
    default: DebugPrintf("RemotePanelTranslator: Invalid Remote Panel Type."); return;
    }
}

void RemotePanelTranslator::handleUserDefinedChange(const QString& ip, int userDefinedIndex)
{
    OnOwnThread([this, ip, userDefinedIndex] {
        RemotePanelVars* pVars = FindRemotePanelVars();
        // Only aux panels follow user-defined changes. The type is checked on the translator's
        // thread, against the registry as it is at that time.
        if (pVars && pVars->isAuxType(ip))
            m_auxRemotePanels->handleUserDefinedChange(ip, userDefinedIndex);
    });
}

void RemotePanelTranslator::handleUserDefinedMappingChanged(int userDefIndex, int iButton)
{
    OnOwnThread([this, userDefIndex, iButton] {
        m_auxRemotePanels->handleUserDefinedMappingChanged(userDefIndex, iButton);
    });
}

void RemotePanelTranslator::handleCustomListNameChange(int iBus, const std::string& name)
{
    // Numbers that are not a valid bus are dropped without a message.
    if (CustomBusEnum::isValidBus(iBus))
        handleCustomListNameChange(static_cast<CustomBusEnum::Values>(iBus), QString::fromStdString(name));
}

void RemotePanelTranslator::handleCustomListNameChange(CustomBusEnum::Values bus, const QString& name)
{
    OnOwnThread([this, bus, name] { m_customRemotePanels->handleCustomListNameChange(bus, name); });
}

void RemotePanelTranslator::handleAuxStateChange()
{
    OnOwnThread([this] { m_auxRemotePanels->handleAuxStateChange(); });
}

void RemotePanelTranslator::doButtonPress(QString qIPAddress, int iButton)
{
    // A call from another thread is posted to the translator's thread and repeated there.
    if (QThread::currentThread() != thread())
    {
        OnOwnThread([this, qIPAddress, iButton] { doButtonPress(qIPAddress, iButton); });
        return;
    }
    if (iButton < kFirstButton || iButton > kLastButton)
    {
        DebugPrintf("RemotePanelTranslator: button %d of %s refused.", iButton, qIPAddress.toLatin1().constData());
        return;
    }
    RemotePanelVars* pVars = FindRemotePanelVars();
    // Presses from panels that are neither aux nor custom are ignored.
    if (!pVars || (!pVars->isAuxType(qIPAddress) && !pVars->isCustomType(qIPAddress)))
        return;
    // The press runs through RunRemotePanelPress with the configured pressWait.
    RunRemotePanelPress(
        [&] {
            // Asked again: the panel may have been assigned anew meanwhile.
            if (pVars->isAuxType(qIPAddress))
                m_auxRemotePanels->doButtonPress(qIPAddress, iButton);
            else if (pVars->isCustomType(qIPAddress))
                m_customRemotePanels->doButtonPress(qIPAddress, iButton);
        },
        m_settings.pressWait);
}

void RemotePanelTranslator::doRemotePanelStatusChange(QString qIPAddress, bool bIsOnline)
{
    if (QThread::currentThread() != thread())
    {
        OnOwnThread([this, qIPAddress, bIsOnline] { doRemotePanelStatusChange(qIPAddress, bIsOnline); });
        return;
    }
    RemotePanelVars* pVars = FindRemotePanelVars();
    if (!pVars)
        return;
    // Only a panel coming online goes to a model. A panel going offline, or one of neither type,
    // is handled by the registry alone.
    if (bIsOnline && pVars->isAuxType(qIPAddress))
        m_auxRemotePanels->doRemotePanelStatusChange(qIPAddress, true);
    else if (bIsOnline && pVars->isCustomType(qIPAddress))
        m_customRemotePanels->doRemotePanelStatusChange(qIPAddress, true);
    else
        pVars->doStatusChange(qIPAddress, bIsOnline);
}
