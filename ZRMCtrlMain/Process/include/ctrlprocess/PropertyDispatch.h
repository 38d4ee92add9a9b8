// The touch-screen menu's property writes: a (device, property, value)
// triple reaches the handler of the first route of PropertyRoutes.def that
// takes the property's name, under the hardware mutex and with the
// menu-update flag set, and always leaves both free and clear.
//
// The routes are the one place a property name is routed. A route is exact
// (the whole name, case-sensitively) or a prefix; the first that takes the
// name wins, so an earlier route shadows a later prefix ("UOCW_Window" is
// exact before the prefix "UOC"). A name that a group's prefix takes but
// none of its members is ignored by the group without a message; only a
// name that no route takes is logged as ignored.
//
// A write is an operator's step: once it holds the hardware mutex it takes
// a turn at handing the change notices over (frameobj/FrameSubject.h,
// "Turns"), which ends before the mutex is let go, so what its notices ask
// of other sections (an all-bank AUTO or CUT carried out by each bank) is
// done on the write's thread before it returns, whatever thread the menu,
// the remote command or the panel writes from, and however busy another
// thread is with handing notices over.
//
// Locks (frameobj/LockOrder.h): the hardware mutex for the whole write; a
// handler takes the model lock only around its own reads and writes of the
// mirror, never across a frame-link exchange. The links wait at most one
// response time-out each per write: the first time-out closes the link, and
// the main loop cannot reopen it while the write holds the hardware mutex,
// so every later command of the write answers at once.
#pragma once

#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ctrlprocess/FrameController.h"
#include "frameobj/FrameSubject.h"

class FrameComm;
class ProcessRunner;

// Where a write comes from. The remote-command server may write only its two
// fixed triples ("ALL", "Trans_Auto" / "Trans_Cut"); everything else is the
// controller's own (the menu, the panels).
enum class ePropertyOrigin
{
    Local,
    RemoteCommand,
};

enum class ePropertyMatch
{
    Exact,
    Prefix,
};

class FrameProperties;

// One write as a handler sees it.
struct PropertyWrite
{
    const QString& device;
    const QString& name;
    const QVariant& value;
    ePropertyOrigin origin;
    FrameProperties& properties;
    // The write's turn (null: none); a handler that lets the hardware mutex
    // go for a while ends it first and takes it anew after.
    std::optional<FrameEventTurn>* pTurn = nullptr;

    std::string Device() const { return device.toStdString(); }
};

using PropertyHandler = void (*)(PropertyWrite& write);

struct PropertyRoute
{
    ePropertyMatch match;
    std::string_view literal;
    // The group the route belongs to, as its handlers' file names it.
    const char* szGroup;
    PropertyHandler handler;
};

// The route that takes a name (UTF-8), or null.
const PropertyRoute* FindPropertyRoute(std::string_view name);
// Every route in the order tried.
const PropertyRoute* PropertyRoutesBegin();
const PropertyRoute* PropertyRoutesEnd();

// Every property name a read answers (the groups' members included).
std::vector<std::string> ReadablePropertyNames();

// While a write is between taking the hardware mutex and its exit.
bool GetInSetValue();

class FrameProperties : public FramePropertiesIF
{
public:
    struct Setup
    {
        // The links the writes use; null: the process's.
        FrameComm* pMain = nullptr;
        FrameComm* pFast = nullptr;
        // Runs "shutdown"; null: nothing is run (logged).
        ProcessRunner* pRunner = nullptr;
        // The host's shutdown program, absolute.
        QString shutdownProgram = QStringLiteral("/sbin/shutdown");
        int iProgramTimeoutMs = 30000;
        // The touch screen's calibration program, absolute; empty: none is
        // run (logged). It waits for the operator's touches, so it has a
        // longer limit of its own.
        QString touchCalibrationProgram = {};
        int iTouchCalibrationTimeoutMs = 120000;
        // A "COMM" batch that has seen no write for this long is sent.
        int iMenuBatchIdleMs = 3000;
        // The batch's clock; empty: the steady clock.
        std::function<std::chrono::steady_clock::time_point()> now = {};
    };
    explicit FrameProperties(Setup setup);
    // Sends a "COMM" batch still open.
    ~FrameProperties() override;
    FrameProperties(const FrameProperties&) = delete;
    FrameProperties& operator=(const FrameProperties&) = delete;

    // A write from the controller itself (the menu, the panels).
    int SetValue(const QString& device, const QString& property, const QVariant& value) override;
    // A read of the menu: fills *pValue with the reply, or has a component
    // push its values to the menu; always 0. Takes no mutex.
    int GetValue(const QString& device, const QString& property, QVariant* pValue) override;
    // A write of the given origin; always 0 (the caller learns nothing).
    int SetValue(const QString& device, const QString& property, const QVariant& value, ePropertyOrigin origin);

    FrameComm* MainLink() const;
    FrameComm* FastLink() const;
    // Runs "<shutdown program> <option> now" and waits for it (at most the
    // time limit); logged without a runner.
    void RunShutdown(const char* szOption);
    const Setup& GetSetup() const { return m_setup; }

    // "COMM": the menu's batch of frame commands on the main link, spanning
    // writes: every command the writes in between put into a batch goes
    // out as one document when it closes. Between writes the document is
    // kept here, not in the link, so the link's batch mutex is held only
    // inside a write (under the hardware mutex, frameobj/LockOrder.h) and
    // never blocks another thread's batch. A batch is sent by "COMM" with
    // any value but 1, and also when the link closes or reconnects, when
    // no write came for iMenuBatchIdleMs (checked at the next write and by
    // a timer of the thread that opened it), and at shutdown. Opening an
    // open batch does nothing. OpenMenuBatch belongs inside a write (the
    // "COMM" handler's); the others may be called from anywhere.
    void OpenMenuBatch();
    void CloseMenuBatch();
    bool MenuBatchOpen() const;
    // Sends the batch when it has been idle too long or its link closed.
    void CloseStaleMenuBatch();

private:
    friend class MenuBatchResume;
    struct MenuBatch;
    std::chrono::steady_clock::time_point Now() const;
    // A write's start and end with a batch open: the document goes into the
    // link's batch and back out.
    void ResumeMenuBatch();
    void SuspendMenuBatch();

    Setup m_setup;
    std::unique_ptr<MenuBatch> m_pBatch;
};
