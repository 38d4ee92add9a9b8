// What the menu's event handlers share: the event with the objects the
// dispatcher fetched for it, the rows of the dispatch table, and the reading
// of event texts. Each group of events keeps its rows in a file of its own;
// the dispatcher joins them into one table (MenuCtrlInterface.cpp).
#pragma once

#include <QString>
#include <QVariant>

#include <span>
#include <string_view>

#include "menuctrl/MenuCtrlInterface.h"

class BusTranslator;
class CtrlMainOpsIF;
class FrameSettings;
class FrameStatus;
class IGuiControlInterface;

namespace menuctrl
{

class MenuText;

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
    // A bounded text value (UTF-8); a cut one is sent cut and logged.
    void SendBounded(const QString& item, const char* szGroup, const MenuText& text) const;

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
std::span<const MenuRow> ColorValueRows();
std::span<const MenuRow> DVEValueRows();
std::span<const MenuRow> OutputChannelValueRows();
std::span<const MenuRow> KeyValueRows();
std::span<const MenuRow> TransitionValueRows();
std::span<const MenuRow> MemoryValueRows();
std::span<const MenuRow> BusValueRows();
std::span<const MenuRow> MultiviewerValueRows();

// Every row of the table, in the order the groups are joined.
std::span<const std::span<const MenuRow>> MenuTableGroups();

// A text of numbers built in place, as "%d" and "%f" write them whatever the
// process's locale; what does not fit its limit (512 characters unless
// given) is left out and the text knows it was cut. A text is cut before a
// number that does not fit whole and never inside a UTF-8 sequence.
class MenuText
{
public:
    static constexpr std::size_t kCapacity = 512;
    MenuText() = default;
    // At most uiLimit characters (at most kCapacity).
    explicit MenuText(std::size_t uiLimit) : m_uiLimit(uiLimit < kCapacity ? uiLimit : kCapacity) {}
    MenuText& Int(int iValue);
    // Fixed notation with that many decimals ("%f": six).
    MenuText& Real(double dValue, int iDecimals = 6);
    MenuText& Char(char c);
    MenuText& Text(std::string_view text);
    // Numbers with a separator between them.
    MenuText& Ints(const int* piValues, int n, char cSeparator);
    QString ToQString() const { return QString::fromLatin1(m_sz, static_cast<qsizetype>(m_uiLength)); }
    // The text with names in it, read as UTF-8.
    QString ToUtf8() const { return QString::fromUtf8(m_sz, static_cast<qsizetype>(m_uiLength)); }
    std::string_view View() const { return {m_sz, m_uiLength}; }
    // Whether anything was left out.
    bool Cut() const { return m_bCut; }

private:
    char m_sz[kCapacity];
    std::size_t m_uiLength = 0;
    std::size_t m_uiLimit = kCapacity;
    bool m_bCut = false;
};

// The menu's text buffers hold 175 characters with their terminator: the
// values with names are bounded to the 174 characters before it.
inline constexpr std::size_t kMenuValueLimit = 174;

// The parts of a text split at a separator, empty parts kept; at most
// kMaxParts (later ones are not kept, the count stops there).
class SplitParts
{
public:
    static constexpr int kMaxParts = 12;
    SplitParts(const char* szText, char cSeparator);
    int Count() const { return m_iCount; }
    // A part as a base-10 integer, or as a real; 0 when it is not one.
    int Int(int i) const;
    double Real(int i) const;
    QString Text(int i) const;

private:
    std::string_view m_part[kMaxParts];
    int m_iCount = 0;
};

// An aux output's name notice (BUS_AUX_OUT_NAME), "module|slot|output|name|flag":
// the flag 1 names the programme side, 0 the preview side. The flag is the
// last field, so a name may hold '|'; a notice without a flag names the
// programme side. False without the three numbers and the name's separator.
struct AuxOutName
{
    int iModule = 0;
    int iSlot = 0;
    int iOutput = 0;
    QString name;
    bool bProgram = true;
};
bool ReadAuxOutName(const char* szText, AuxOutName* pName);

// What the members GetAuxOutListMatchingAuxInfo and RefreshGUIKeyName do,
// for the handlers.
QString AuxOutListMatching(ModuleType eModule, SlotNumber eSlot, UINT32 uiSrcOutputIndex);
void RefreshKeyNames(XPTInput eXPT);

// Texts of the menu: "%d" of a number, "M/E %d" and "M/E %d, Key %d" with
// their numbers counted from 1.
QString Number(int iValue);
QString MEItem(int iME);
QString MEKeyItem(int iME, int iKey);
// A colour, Y, Cb and Cr, as the text "%d %d %d".
QString ColorText(const int* pYCbCr);

} // namespace menuctrl
