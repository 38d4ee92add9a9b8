#include "ctrlprocess/PropertyDispatch.h"

#include <QByteArray>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "PropertyHandlers.h"
#include "base/SysErrors.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/HostSeams.h"
#include "platform/GenericMutex.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{
constexpr PropertyRoute kRoutes[] = {
#define PROPERTY_ROUTE(match, literal, group, handler) {ePropertyMatch::match, literal, group, handler},
#include "PropertyRoutes.def"
#undef PROPERTY_ROUTE
};

// Set while a write runs; only reports a write that starts meanwhile.
std::atomic<bool> g_bInSetValue{false};

bool RouteTakes(const PropertyRoute& route, std::string_view name)
{
    return route.match == ePropertyMatch::Exact ? name == route.literal : name.starts_with(route.literal);
}

// The remote-command server's only writes.
bool IsRemoteCommandTriple(const QString& device, const QString& name)
{
    return device == QLatin1String("ALL") &&
           (name == QLatin1String("Trans_Auto") || name == QLatin1String("Trans_Cut"));
}

// The common exit of every write, taken on every path.
class WriteExit
{
public:
    explicit WriteExit(GenericMUTEX& hw) : m_hw(hw) {}
    ~WriteExit()
    {
        g_bInSetValue.store(false);
        SetMenuUpdateInProgress(false);
        m_hw.releaseMutex();
    }
    WriteExit(const WriteExit&) = delete;
    WriteExit& operator=(const WriteExit&) = delete;

private:
    GenericMUTEX& m_hw;
};
} // namespace

namespace
{
// The rows of each first letter, in the table's order: a name is tried only
// against the rows that can take it (every literal has a first letter), so
// the first that takes it is the chain's.
using RowsByLetter = std::array<std::vector<const PropertyRoute*>, 256>;
const RowsByLetter& RowsOfFirstLetter()
{
    static const RowsByLetter rows = [] {
        RowsByLetter byLetter;
        for (const PropertyRoute& route : kRoutes)
            byLetter[static_cast<unsigned char>(route.literal.front())].push_back(&route);
        return byLetter;
    }();
    return rows;
}
static_assert(std::all_of(std::begin(kRoutes), std::end(kRoutes),
                          [](const PropertyRoute& route) { return !route.literal.empty(); }),
              "every route names at least one letter");
} // namespace

const PropertyRoute* FindPropertyRoute(std::string_view name)
{
    if (name.empty())
        return nullptr;
    for (const PropertyRoute* pRoute : RowsOfFirstLetter()[static_cast<unsigned char>(name.front())])
        if (RouteTakes(*pRoute, name))
            return pRoute;
    return nullptr;
}

const PropertyRoute* PropertyRoutesBegin() { return std::begin(kRoutes); }
const PropertyRoute* PropertyRoutesEnd() { return std::end(kRoutes); }

bool GetInSetValue() { return g_bInSetValue.load(); }

// Guarded by the hardware mutex: only writes and the closes (each under it)
// touch it.
struct FrameProperties::MenuBatch
{
    bool bOpen = false;
    // In the link's batch now, by the thread inside the write.
    bool bAttached = false;
    FrameComm* pLink = nullptr;
    UINT32 uiConnection = 0;
    std::unique_ptr<FrameXMLData> pDocument;
    std::chrono::steady_clock::time_point lastWrite{};
    // Made by the thread of the first batch; its event loop runs the checks.
    std::unique_ptr<QTimer> pTimer;
};

// For one write: the open batch's document in the link's batch while the
// handler runs. Declared after the write's exit, so it ends first, still
// under the hardware mutex.
class MenuBatchResume
{
public:
    // Only the controller's own writes join the menu's batch.
    MenuBatchResume(FrameProperties& properties, ePropertyOrigin origin)
        : m_properties(properties), m_bJoins(origin == ePropertyOrigin::Local)
    {
        if (m_bJoins)
            m_properties.ResumeMenuBatch();
    }
    ~MenuBatchResume()
    {
        if (m_bJoins)
            m_properties.SuspendMenuBatch();
    }
    MenuBatchResume(const MenuBatchResume&) = delete;
    MenuBatchResume& operator=(const MenuBatchResume&) = delete;

private:
    FrameProperties& m_properties;
    bool m_bJoins;
};

FrameProperties::FrameProperties(Setup setup) : m_setup(std::move(setup)), m_pBatch(std::make_unique<MenuBatch>()) {}

FrameProperties::~FrameProperties() { CloseMenuBatch(); }

std::chrono::steady_clock::time_point FrameProperties::Now() const
{
    return m_setup.now ? m_setup.now() : std::chrono::steady_clock::now();
}

bool FrameProperties::MenuBatchOpen() const
{
    GenericMutexLock hw(*GetHWMutex());
    return m_pBatch->bOpen;
}

void FrameProperties::OpenMenuBatch()
{
    GenericMutexLock hw(*GetHWMutex());
    MenuBatch& batch = *m_pBatch;
    FrameComm* pLink = MainLink();
    if (batch.bOpen || !pLink)
        return;
    batch.bOpen = true;
    batch.pLink = pLink;
    batch.uiConnection = pLink->GetConnectionNumber();
    batch.lastWrite = Now();
    pLink->AttachNewXML(nullptr);
    batch.bAttached = true;
    if (!batch.pTimer)
    {
        batch.pTimer = std::make_unique<QTimer>();
        QObject::connect(batch.pTimer.get(), &QTimer::timeout, [this] { CloseStaleMenuBatch(); });
    }
    batch.pTimer->start(std::clamp(m_setup.iMenuBatchIdleMs / 4, 10, 250));
}

void FrameProperties::CloseMenuBatch()
{
    GenericMutexLock hw(*GetHWMutex());
    MenuBatch& batch = *m_pBatch;
    if (!batch.bOpen)
        return;
    if (!batch.bAttached)
        batch.pLink->AttachNewXML(std::move(batch.pDocument));
    batch.pDocument.reset();
    batch.bOpen = false;
    batch.bAttached = false;
    // An empty batch sends nothing; one the link cannot send is dropped.
    batch.pLink->StopNewXML();
    if (batch.pTimer && batch.pTimer->thread() == QThread::currentThread())
        batch.pTimer->stop();
}

void FrameProperties::CloseStaleMenuBatch()
{
    GenericMutexLock hw(*GetHWMutex());
    const MenuBatch& batch = *m_pBatch;
    if (!batch.bOpen)
        return;
    const bool bIdle = Now() - batch.lastWrite >= std::chrono::milliseconds(m_setup.iMenuBatchIdleMs);
    const bool bLinkChanged = batch.pLink->GetConnectionNumber() != batch.uiConnection || !batch.pLink->IsSocketOpen();
    if (bIdle || bLinkChanged)
    {
        DebugPrintf("Frame::SetValue: the COMM batch is sent (%s)", bIdle ? "no write for a while" : "link closed");
        CloseMenuBatch();
    }
}

void FrameProperties::ResumeMenuBatch()
{
    MenuBatch& batch = *m_pBatch;
    if (!batch.bOpen || batch.bAttached)
        return;
    batch.pLink->AttachNewXML(std::move(batch.pDocument));
    batch.bAttached = true;
}

void FrameProperties::SuspendMenuBatch()
{
    MenuBatch& batch = *m_pBatch;
    if (!batch.bOpen || !batch.bAttached)
        return;
    batch.pDocument = batch.pLink->DetachNewXML();
    batch.bAttached = false;
    batch.lastWrite = Now();
}

int FrameProperties::SetValue(const QString& device, const QString& property, const QVariant& value)
{
    return SetValue(device, property, value, ePropertyOrigin::Local);
}

int FrameProperties::SetValue(const QString& device, const QString& property, const QVariant& value,
                              ePropertyOrigin origin)
{
    bool bIdle = false;
    if (!g_bInSetValue.compare_exchange_strong(bIdle, true))
    {
        std::fputs("Frame::SetValue see bInSetValue set to true\r\n", stdout);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    GenericMUTEX& hw = *GetHWMutex();
    hw.getMutex();
    WriteExit exit(hw);
    SetMenuUpdateInProgress(true);
    // The write's turn: after the hardware mutex, ended before it (the
    // write's exit is declared first). Taken before the menu's batch is
    // resumed, so what other threads queued meanwhile is handed over outside
    // that batch; ended after it is put aside.
    std::optional<FrameEventTurn> turn(std::in_place);
    CloseStaleMenuBatch();
    MenuBatchResume batch(*this, origin);

    const QByteArray name = property.toUtf8();
    const PropertyRoute* pRoute = FindPropertyRoute(std::string_view(name.constData(), size_t(name.size())));
    if (!pRoute)
    {
        ErrorPrintf("Frame::SetValue %s ignored!", name.constData());
        return eERR_OK;
    }
    if (origin == ePropertyOrigin::RemoteCommand && !IsRemoteCommandTriple(device, property))
    {
        ErrorPrintf("Frame::SetValue %s refused: not one of the remote commands' writes", name.constData());
        return eERR_OK;
    }
    PropertyWrite write{device, property, value, origin, *this, &turn};
    pRoute->handler(write);
    return eERR_OK;
}

int FrameProperties::GetValue(const QString& device, const QString& property, QVariant* pValue)
{
    ReadPropertyValue(device, property, pValue);
    return eERR_OK;
}

FrameComm* FrameProperties::MainLink() const { return m_setup.pMain ? m_setup.pMain : GetFrameComm(); }
FrameComm* FrameProperties::FastLink() const { return m_setup.pFast ? m_setup.pFast : GetFastFrameComm(); }

void FrameProperties::RunShutdown(const char* szOption)
{
    const QStringList args{QString::fromLatin1(szOption), QStringLiteral("now")};
    if (!m_setup.pRunner)
    {
        ErrorPrintf("Frame::SetValue: no program runner for %s %s now", m_setup.shutdownProgram.toUtf8().constData(),
                    szOption);
        return;
    }
    m_setup.pRunner->Run(m_setup.shutdownProgram, args, m_setup.iProgramTimeoutMs);
}
