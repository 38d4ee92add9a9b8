// The touch-screen menu's property writes: a (device, property, value)
// triple reaches the handler of the first route of PropertyRoutes.def that
// takes the property's name, under the hardware mutex and with the
// menu-update flag set, and always leaves both free and clear.
//
// The routes are the one place a property name is routed. A route is exact
// (the whole name, case-sensitively) or a prefix; the first that takes the
// name wins, so an earlier route shadows a later prefix ("UOCW_Window" is
// exact before the prefix "UOC"). A group whose handlers are not built yet
// has its rows with PropertyGroupNotBuilt; building the group replaces that
// handler in its rows.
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

#include <string>
#include <string_view>
#include <vector>

#include "ctrlprocess/FrameController.h"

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

// The handler of a group not built yet: logs the property once per write.
void PropertyGroupNotBuilt(PropertyWrite& write);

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
    };
    explicit FrameProperties(Setup setup);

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

private:
    Setup m_setup;
};
