/*
 * Runs three background loops and one NIC configuration routine. The loops restart the LCD touch
 * panel, light the T-bar LEDs and report NIC state to the menu. Each thread owns a StopSignal:
 * stop() requests it, and the destructor calls stop() and then waits, so deleting a thread joins
 * it. Every pause goes through a WorkerClock that returns early once stop is requested. Each run()
 * repeats a single-pass method until the pass reports that stop was requested or the system is
 * shutting down. Shared process state is read only through the global getters.
 */
#include "ctrlprocess/WorkerThreads.h"

#include <QStringList>

#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/PanelManager.h"
#include "hwpanel/HWPanel.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/HostSeams.h"
#include "ctrlprocess/ProcessServices.h"
#include "frameobj/Frame.h"
#include "platform/Log.h"
#include "platform/TimeDelay.h"

namespace
{
// Every loop ends once stop is requested or the system begins shutting down.
bool Running(const StopSignal& done)
{
    return !done.IsRequested() && !CSystemUtil::IsSystemShuttingDown();
}

// Both NIC0 and NIC1 must report a non-empty MAC address before anything is touched.
bool BothInterfacesExist(BNicManager& nics)
{
    return !nics.getMacAddress(NIC1).isEmpty() && !nics.getMacAddress(NIC0).isEmpty();
}
} // namespace

QHostAddress HostAddressOf(UINT32 uiAddr)
{
    // QHostAddress takes the 32-bit value as an IPv4 address in host byte order.
    return QHostAddress(static_cast<quint32>(uiAddr));
}

// --- LCDThread ------------------------------------------------------------------------------

LCDThread::LCDThread(UINT8 uiMode, Setup setup, bool bStart)
    : m_uiMode(uiMode), m_setup(std::move(setup)),
      m_clock(m_setup.pClock ? *m_setup.pClock : SystemWorkerClock())
{
    // Without bStart the thread is never started, and RunPass can be called directly.
    if (bStart)
        start(QThread::LowPriority);
}

LCDThread::~LCDThread()
{
    // Stopping before waiting makes run() leave at its next pause instead of after a full sleep.
    stop();
    wait();
}

void LCDThread::stop()
{
    m_done.Request();
}

// One step of the touch panel restart machine. A connect or disconnect event adds one owed restart
// and sets the step counter to 1. Each later pass advances it: step 2 runs the script with "stop",
// and step 9 runs it with "start", about seven 50 ms passes later. After the start one owed
// restart is paid, and the cycle begins again at 1 while any remain. Two events before step 9
// therefore give two stop/start cycles.
bool LCDThread::RunPass()
{
    if (!Running(m_done))
        return false;
    if (PanelHardwareIF* pPanel = GetHWPanel())
    {
        if (pPanel->GetGlobalCodeUpgradeInProgressFlag())
        {
            // The upgrade owns the panel: the restart under way is abandoned,
            // the restarts still owed are kept.
            m_clock.Sleep(1000, m_done);
            m_uiTouchLoop = 0;
            // This path skips the 50 ms pause at the end of the pass.
            return Running(m_done);
        }
        if (TakeLCDPanelConnected())
        {
            ++m_uiTouchOccurence;
            m_uiTouchLoop = 1;
        }
        else if (TakeLCDPanelDisconnected())
        {
            ++m_uiTouchOccurence;
            m_uiTouchLoop = 1;
            // After a disconnect the machine pauses 13 s before counting steps, so the stop script
            // runs only after that wait.
            m_clock.Sleep(13000, m_done);
        }
        else if (m_uiTouchLoop != 0)
        {
            const UINT16 step = ++m_uiTouchLoop;
            if (step == 2 && m_setup.pRunner)
                m_setup.pRunner->Run(m_setup.script, {QStringLiteral("stop")}, m_setup.iTimeoutMs);
            if (step == 9)
            {
                if (m_setup.pRunner)
                    m_setup.pRunner->Run(m_setup.script, {QStringLiteral("start")}, m_setup.iTimeoutMs);
                if (m_uiTouchOccurence > 0)
                    --m_uiTouchOccurence;
                // Restarts owed from events that arrived during this cycle keep the machine going
                // from step 1.
                m_uiTouchLoop = m_uiTouchOccurence > 0 ? 1 : 0;
            }
        }
    }
    else
    {
        // No panel: give up on the seventh such pass.
        if (m_uiTimeout > 5)
            m_done.Request();
        // The count is tested before it is raised and is reset only in run(), so a panel that
        // appears later does not clear earlier misses.
        ++m_uiTimeout;
        m_clock.Sleep(1000, m_done);
    }
    // Every pass that reaches this point pauses 50 ms, which sets the spacing between steps.
    m_clock.Sleep(50, m_done);
    return Running(m_done);
}

void LCDThread::run()
{
    // Starts each run with a fresh count of passes without a panel.
    m_uiTimeout = 0;
    while (RunPass())
    {
    }
    DebugPrintf("LCDThread::run() is exiting.");
}

// --- LEDTaskThread --------------------------------------------------------------------------

LEDTaskThread::LEDTaskThread(WorkerClock* pClock, bool bStart) : m_clock(pClock ? *pClock : SystemWorkerClock())
{
    if (bStart)
        start(QThread::NormalPriority);
}

LEDTaskThread::~LEDTaskThread()
{
    stop();
    wait();
}

void LEDTaskThread::stop()
{
    m_done.Request();
}

// Returns false, lighting nothing, when the lamps, the direction source or the frame is missing,
// or while a state query, code upgrade or menu update is in progress.
bool LEDTaskThread::UpdateOnce()
{
    PanelLampsIF* pLamps = GetPanelMgr();
    TBarDirectionIF* pRouter = GetTBarDirectionSource();
    Frame* pFrame = pLamps && pRouter ? GetFrame() : nullptr;
    if (!pFrame || GetQueryStateInProgress() || pLamps->GetGlobalCodeUpgradeInProgressFlag() ||
        GetMenuUpdateInProgress())
        return false;

    // The positions are read under the model lock (the main loop applies the
    // frame's status meanwhile); the lamps are lit after it is released.
    UINT16 uiHalf = 0;
    // One position for each of the two full mixer banks, besides the half mixer's.
    UINT16 uiBank[2] = {};
    {
        auto guard = pFrame->ModelGuard();
        FrameSettings* pSettings = pFrame->GetFrameSettings();
        uiHalf = pSettings->m_MECardSettings.m_HMESettings.m_MESettings.GetTransPos();
        for (int bank = 0; bank < 2; ++bank)
            uiBank[bank] = pSettings->m_MECardSettings.m_FMESettings[bank].m_MESettings.GetTransPos();
    }
    const SystemVars* pVars = GetSystemVars();
    // A locked-out bank keeps its LEDs as they are, while the other banks are still updated.
    if (!pVars->GetPGMLockedOut())
        pLamps->UpdateTBarSliderLEDs(HALF_MIXER_PANEL, 0, uiHalf, pRouter->GetTBarDirection(HALF_MIXER_PANEL, 0),
                                     false);
    for (int bank = 0; bank < 2; ++bank)
        if (!pVars->GetMELockedOut(bank))
            pLamps->UpdateTBarSliderLEDs(MIXER_PANEL, bank, uiBank[bank],
                                         pRouter->GetTBarDirection(MIXER_PANEL, bank), false);
    return true;
}

void LEDTaskThread::run()
{
    while (Running(m_done))
    {
        // The result is ignored: a skipped update is simply tried again after the period.
        UpdateOnce();
        m_clock.Sleep(kPeriodMs, m_done);
    }
    DebugPrintf("LEDTaskThread::run() is exiting.");
}

// --- EnetNICLoop ----------------------------------------------------------------------------

EnetNICLoop::EnetNICLoop(UINT8 uiMode, WorkerClock* pClock)
    : m_uiMode(uiMode), m_clock(pClock ? *pClock : SystemWorkerClock())
{
}

EnetNICLoop::~EnetNICLoop()
{
    stop();
    wait();
}

void EnetNICLoop::stop()
{
    m_done.Request();
}

// Seeds the cached running state of both NICs and reports it, so that Visit later sends only
// changes. Returns false, ending the thread, when an interface or the menu interface is missing.
bool EnetNICLoop::Prepare()
{
    BNicManager& nics = *GetBNicManager();
    MenuCtrlInterfaceIF* pMenu = GetMenuCtrlInterface();
    if (!BothInterfacesExist(nics) || !pMenu)
        return false;
    for (eNICNum eNIC : {NIC0, NIC1})
    {
        m_bIsRunning[eNIC] = nics.isRunning(eNIC);
        pMenu->SendNICStatus(eNIC, m_bIsRunning[eNIC]);
    }
    return true;
}

bool EnetNICLoop::RunPass()
{
    if (!Running(m_done))
        return false;
    // During a state query no NIC is visited, and polling resumes 50 ms later.
    if (GetQueryStateInProgress())
    {
        m_clock.Sleep(50, m_done);
        return Running(m_done);
    }
    eNICNum eNIC = NIC0;
    switch (m_uiMode)
    {
    case 1:
        eNIC = NIC0;
        break;
    case 2:
        eNIC = NIC1;
        break;
    // Mode 0 alternates: select 0 visits NIC0, select 1 visits NIC1, and select 2 pauses 2 s and
    // starts over. A full cycle is about 2 x (250 + 50) ms plus the 2 s pause.
    case 0:
        if (m_uiNICSelect == 2)
        {
            m_uiNICSelect = 0;
            m_clock.Sleep(2000, m_done);
            return Running(m_done);
        }
        eNIC = m_uiNICSelect == 0 ? NIC0 : NIC1;
        ++m_uiNICSelect;
        m_clock.Sleep(250, m_done);
        break;
    default:
        // Any mode other than 0, 1 or 2 ends the loop at once.
        return false;
    }
    Visit(eNIC);
    m_clock.Sleep(50, m_done);
    return Running(m_done);
}

// Compares each NIC attribute with its cached copy and sends it to the menu only when it differs,
// updating the cache first.
void EnetNICLoop::Visit(eNICNum eNIC)
{
    BNicManager& nics = *GetBNicManager();
    MenuCtrlInterfaceIF* pMenu = GetMenuCtrlInterface();
    if (!pMenu)
        return;
    const QHostAddress address = nics.getActiveNicAddress(eNIC, QAbstractSocket::IPv4Protocol);
    if (address != m_qIPAddr[eNIC])
    {
        m_qIPAddr[eNIC] = address;
        pMenu->SendNICActiveIPAddr(eNIC, address.toString());
        m_bIPAddrUpdated[eNIC] = false;
    }
    const QHostAddress netmask = nics.getActiveNicNetmask(eNIC, QAbstractSocket::IPv4Protocol);
    if (netmask != m_qNetmaskAddr[eNIC])
    {
        m_qNetmaskAddr[eNIC] = netmask;
        pMenu->SendNICNetmask(eNIC, netmask.toString());
    }
    const bool bStatic = nics.isStatic(eNIC);
    // The updated flag forces the DHCP mode to be resent even when the static setting has not
    // changed.
    if (m_bDHCPModeUpdated[eNIC] || m_bStatic[eNIC] != bStatic)
    {
        m_bStatic[eNIC] = bStatic;
        pMenu->SendNICDHCPMode(eNIC, bStatic ? DHCP_OFF : DHCP_CLIENT);
        m_bDHCPModeUpdated[eNIC] = false;
    }
    bool bRunning = nics.isRunning(eNIC);
    if (bRunning != m_bIsRunning[eNIC])
    {
        if (bRunning && !m_bIsRunning[eNIC] && m_bStatic[eNIC])
        {
            // The link of a static interface just came up: renegotiate once,
            // with the main loop told to leave the links alone meanwhile, in
            // the process's lock order.
            SetAutoNegotiationInProgress(true);
            GenericMUTEX* pHW = GetHWMutex();
            GenericMUTEX* pFrameComm = GetFrameCommMutex();
            // The hardware mutex is taken before the frame-comm mutex and released after it. The
            // frame-comm mutex is used only when it exists.
            pHW->getMutex();
            if (pFrameComm)
                pFrameComm->getMutex();
            nics.restartAutoNegotiation(eNIC);
            if (pFrameComm)
                pFrameComm->releaseMutex();
            pHW->releaseMutex();
            SetAutoNegotiationInProgress(false);
            m_bRestartAutoNegotiationDone[eNIC] = true;
            // The link state is read again after renegotiation, so the status sent is the one that
            // followed it.
            bRunning = nics.isRunning(eNIC);
        }
        m_bIsRunning[eNIC] = bRunning;
        pMenu->SendNICStatus(eNIC, bRunning);
    }
}

void EnetNICLoop::run()
{
    // If preparation fails, the thread exits without polling at all.
    if (Prepare())
    {
        while (RunPass())
        {
        }
    }
    DebugPrintf("EnetNICLoop::run() is exiting.");
}

// --- SetupNIC -------------------------------------------------------------------------------

void SetupNIC(eNICNum eNIC, bool bUpdate)
{
    BNicManager& nics = *GetBNicManager();
    if (!BothInterfacesExist(nics))
        return;
    const SystemVars* pVars = GetSystemVars();
    DebugPrintf("*****NIC %d being configured", static_cast<int>(eNIC));
    // The interface is taken down and given 150 ms before it is reconfigured.
    nics.down(eNIC);
    TimeDelay_ms(150);
    // A DHCP mode other than off or client leaves the interface's mode unchanged.
    switch (pVars->GetNICDHCPMode(eNIC))
    {
    case DHCP_OFF:
        nics.setModeStatic(eNIC);
        break;
    case DHCP_CLIENT:
        nics.setModeDHCP(eNIC);
        break;
    default:
        break;
    }
    // The static address, netmask and gateway are written whatever the mode.
    nics.setStaticNicAddress(eNIC, HostAddressOf(pVars->GetNICStaticIPAddr(eNIC)));
    nics.setStaticNicNetmask(eNIC, HostAddressOf(pVars->GetNICNetmask(eNIC)));
    nics.setStaticNicDefaultGateway(eNIC, HostAddressOf(pVars->GetNICGateway(eNIC)));
    // Without bUpdate the interface is left down after configuration.
    if (bUpdate)
        nics.up(eNIC);
}
