// What the menu's event handlers share: the event with the objects the
// dispatcher fetched for it, the rows of the dispatch table, and the reading
// of event texts. Each group of events keeps its rows in a file of its own;
// the dispatcher joins them into one table (MenuCtrlInterface.cpp).
#pragma once

#include <QString>
#include <QVariant>

#include <span>

#include "menuctrl/MenuCtrlInterface.h"

class BusTranslator;
class CtrlMainOpsIF;
class FrameSettings;
class FrameStatus;
class IGuiControlInterface;

namespace menuctrl
{

// One event and what the dispatcher fetched for it, in its order. The GUI
// and the controller core are never null here; the others may be.
struct MenuEvent
{
    eFrameListenerEvent eEvent;
    const char* szText;
    IGuiControlInterface* pGui;
    BusTranslator* pBus;
    CtrlMainOpsIF* pCtrl;
    Frame* pFrame;
    FrameSettings* pSettings;
    FrameStatus* pStatus;
    RemotePanelTranslatorIF* pRemote;

    void Send(const QString& item, const char* szGroup, const QVariant& value) const;
    // The event text itself, as a text value.
    void SendText(const QString& item, const char* szGroup) const;
    // To the remote panels, unchanged, when their translator exists.
    void Forward() const;

    // Up to n integers of the text into piValues, which are zeroed first.
    // False, with a debug line naming the event, when fewer than iNeeded
    // (all n by default) were read.
    bool Ints(int* piValues, int n, int iNeeded = -1) const;
    // False, logged, when fewer than iWanted fields were read.
    bool Enough(int iRead, int iWanted) const;
    void LogShort(int iRead, int iWanted) const;
};

// Reads the blank-separated numbers of an event text in order: each field
// whole, an integer ("%d": optional sign, digits, within int) or a real
// (fixed or exponent notation, as "%f" writes it, whatever the process's
// locale). A field that is not the number asked for ends the reading: it
// and every later one count as missing.
class FieldReader
{
public:
    explicit FieldReader(const char* szText) : m_p(szText) {}
    bool Int(int* piValue);
    bool Real(float* pfValue);
    // How many fields were read.
    int Count() const { return m_iCount; }

private:
    // The next field, or false at the end or after a failed field.
    bool Next(const char** pBegin, const char** pEnd);
    template <class T>
    bool Number(T* pValue);

    const char* m_p;
    int m_iCount = 0;
    bool m_bFailed = false;
};

using MenuHandler = tag_eSysErrors (*)(const MenuEvent&);

// The events iFirst to iLast (inclusive) go to the handler.
struct MenuRow
{
    int iFirst;
    int iLast;
    MenuHandler pHandler;
};

// The rows of each group of events.
std::span<const MenuRow> FrameValueRows();
std::span<const MenuRow> NameValueRows();
std::span<const MenuRow> InputValueRows();

// Every row of the table, in the order the groups are joined.
std::span<const std::span<const MenuRow>> MenuTableGroups();

// Texts of the menu: "%d" of a number, "M/E %d" and "M/E %d, Key %d" with
// their numbers counted from 1.
QString Number(int iValue);
QString MEItem(int iME);
QString MEKeyItem(int iME, int iKey);

} // namespace menuctrl
