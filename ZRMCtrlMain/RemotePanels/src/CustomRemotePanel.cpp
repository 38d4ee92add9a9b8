/*
 * Drives remote panels assigned to a custom bus. It lays the bus's logical buttons out over one or
 * two pages of panel positions and builds each position's label and backlight color from the
 * CustomTranslator. It stores them in the panel's record in RemotePanelVars and emits them as
 * requests for the HTTP server. handleAssigment resets the record and forces the panel over, then
 * refreshTextAndColors redraws the visible page. doButtonPress flips the page on the shift
 * position, or turns a position into a press and release of a logical button. Frame events arrive
 * through ProcessObserverUpdate and redraw one button, one bus, or the ME2-controlled buttons.
 */
#include "remotepanels/CustomRemotePanel.h"

#include <algorithm>

#include "Interface/PanelTypes.h"
#include "NonVolatileStorage/SystemVars.h"
#include "ctrlpanel/EventFields.h"
#include "memories/CustomMap.h"
#include "memories/CustomTranslator.h"
#include "platform/Log.h"

namespace
{
// The backlight color names sent to the panel server: amber marks a shifted page or an
// ME2-controlled button, off a position with nothing behind it.
const QString kGreen = QStringLiteral("green");
const QString kAmber = QStringLiteral("amber");
const QString kOff = QStringLiteral("off");

CustomBusEnum::Values Bus(int iBus)
{
    return static_cast<CustomBusEnum::Values>(iBus);
}

// The logical button exists on the bus: only then may its number reach the
// translator, whose calls take it as one byte.
bool HasButton(CustomTranslator& translator, int iBus, int iButton)
{
    return CustomBusEnum::isValidBus(iBus) && iButton >= 0 && iButton < translator.getNumberOfButtons(Bus(iBus));
}
} // namespace

CustomRemotePanel::CustomRemotePanel(QObject* parent) : RemotePanelBase(parent) {}

CustomRemotePanel::~CustomRemotePanel() = default;

// Gives the half-open range [start, end) of logical buttons the panel's current page shows, or -1,
// -1 when translator or record is missing. The first page shows buttons from 0 up to
// kPagePositions or the bus's count, whichever is smaller; the shifted page shows kPagePositions
// up to the count. For a bus of kPagePositions + 3 buttons the second page covers kPagePositions
// to kPagePositions + 2. An unknown bus counts 0 buttons, so its range is empty.
void CustomRemotePanel::calculatePanelButtonRange(CustomTranslator* translator, const sRemotePanelData* record,
                                                  int& start, int& end) const
{
    start = -1;
    end = -1;
    if (!translator || !record)
        return;
    const int n = CustomBusEnum::isValidBus(record->index) ? translator->getNumberOfButtons(Bus(record->index)) : 0;
    if (record->bHasShift && record->bIsShifted)
    {
        start = kPagePositions;
        // max keeps end at least start, so the shifted page of a bus with no more than
        // kPagePositions buttons is an empty range rather than a reversed one.
        end = std::max(n, start);
    }
    else
    {
        start = 0;
        end = std::min(n, kPagePositions);
    }
}

// Fits any label into the panel's two-line field: it is padded or cut to eight characters and
// split four and four. "CAM1LIVEX" becomes "CAM1LIVE" and then " CAM1  LIVE       "; an empty
// label gives the same layout of spaces only.
QString CustomRemotePanel::prepareLabel(const QString& label) const
{
    const QString eight = label.leftJustified(8, QLatin1Char(' '), true);
    return QStringLiteral(" %1  %2       ").arg(eight.left(4), eight.mid(4, 4));
}

QString CustomRemotePanel::prepareLabel(const std::string& label) const
{
    // The bytes are taken as Latin-1 with the string's own length.
    return prepareLabel(QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size())));
}

// Callers must keep iBus and iButton within one byte (see HasButton). An assigned button is amber
// when bME2Control is set and the translator marks it ME2 control, green otherwise; an unassigned
// one is off with the prepared empty label. Returns false only when the label lookup fails,
// leaving label untouched but color already set.
bool CustomRemotePanel::ButtonLook(CustomTranslator& translator, int iBus, int iButton, bool bME2Control,
                                   QString& label, QString& color) const
{
    const auto uiBus = static_cast<unsigned char>(iBus);
    const auto uiButton = static_cast<unsigned char>(iButton);
    std::string text;
    if (translator.isAssigned(uiBus, uiButton))
    {
        color = bME2Control && translator.isBtnME2Control(uiBus, uiButton) ? kAmber : kGreen;
        if (translator.GetLogicalButtonLabel(uiBus, uiButton, text) < 0)
            return false;
    }
    else
    {
        color = kOff;
    }
    label = prepareLabel(text);
    return true;
}

void CustomRemotePanel::refreshTextAndColors(QString qIPAddress)
{
    RemotePanelVars* pVars = FindRemotePanelVars();
    if (!pVars)
        return;
    const std::optional<sRemotePanelData> record = pVars->getRemotePanelData(qIPAddress);
    if (!record)
        return;
    if (!record->bIsValid)
    {
        Q_EMIT clearAllButtonText(qIPAddress, kGreen);
        return;
    }
    CustomTranslator* pTranslator = GetCustomTranslator();
    if (!pTranslator)
        return;
    int start = -1;
    int end = -1;
    calculatePanelButtonRange(pTranslator, &*record, start, end);
    const bool bME2Control = isME2CtrlOn();
    // Working copies of the stored maps: positions this refresh does not touch keep their stored
    // label and color.
    IntStringMap labels = record->m_oButtonLabels;
    IntStringMap colors = record->m_oBacklightColors;
    for (int b = start; b < end; ++b)
    {
        // Panel positions are 1-based within the page: the first button of the range, b == start,
        // lands on position 1.
        const int p = b - start + 1;
        // The whole layout shows a button mapped to nothing without text;
        // the refresh of that one button sends its empty label prepared.
        if (!pTranslator->isAssigned(static_cast<unsigned char>(record->index), static_cast<unsigned char>(b)))
        {
            labels[p] = QString();
            colors[p] = kOff;
            continue;
        }
        QString label;
        QString color;
        // When the label lookup fails the position keeps its stored label but still takes the
        // color ButtonLook chose.
        if (ButtonLook(*pTranslator, record->index, b, bME2Control, label, color))
            labels[p] = label;
        colors[p] = color;
    }
    // The positions past the last logical button go dark (a press there does
    // nothing). Below a short bus their labels keep what they held; on the
    // second page they show nothing, not the first page's texts.
    for (int p = end - start + 1; p <= kPagePositions; ++p)
    {
        if (record->bHasShift)
            labels[p] = QString();
        colors[p] = kOff;
    }
    if (record->bHasShift)
    {
        labels[kShiftPosition] = QStringLiteral("Shift");
        colors[kShiftPosition] = record->bIsShifted ? kAmber : kGreen;
    }
    else
    {
        colors[kShiftPosition] = kOff;
    }
    // The name position shows the bus's custom map name, framed like a button label.
    labels[kNamePosition] = prepareLabel(pTranslator->getCustomMapName(Bus(record->index)));
    colors[kNamePosition] = kGreen;
    pVars->updateRemotePanelData(qIPAddress, [&](sRemotePanelData& d) {
        d.m_oButtonLabels = labels;
        d.m_oBacklightColors = colors;
    });
    // The whole page, shift and name positions included, goes out in one request.
    Q_EMIT requestSetAllButtons(qIPAddress, labels, colors);
}

// Assigns the panel to iBus and redraws it. A bus with more than kPagePositions buttons gets a
// shift key, the page returns to the first, and the stored maps are emptied so the refresh starts
// from nothing. An invalid bus leaves an unassigned record and blanks the panel's text.
void CustomRemotePanel::handleAssigment(QString qIPAddress, int iBus)
{
    RemotePanelVars* pVars = FindRemotePanelVars();
    CustomTranslator* pTranslator = GetCustomTranslator();
    // An address the registry does not hold is ignored; no record is created here.
    if (!pVars || !pTranslator || !pVars->getRemotePanelData(qIPAddress))
        return;
    const bool bValid = CustomBusEnum::isValidBus(iBus);
    const bool bHasShift = bValid && pTranslator->getNumberOfButtons(Bus(iBus)) > kPagePositions;
    pVars->updateRemotePanelData(qIPAddress, [&](sRemotePanelData& d) {
        // A bus that does not exist is kept as none: the record is written
        // to the registry's file.
        d.index = static_cast<INT16>(bValid ? iBus : -1);
        d.ePanelControlType = rpct_Custom;
        d.bIsValid = bValid;
        d.bHasShift = bHasShift;
        d.bIsShifted = false;
        d.m_oButtonLabels.clear();
        d.m_oBacklightColors.clear();
    });
    if (!bValid)
    {
        Q_EMIT clearAllButtonText(qIPAddress, kGreen);
        return;
    }
    // Forced: the server takes the panel over whoever its master is.
    Q_EMIT requestInitializePanel(qIPAddress, IntStringMap(), IntStringMap(), true);
    refreshTextAndColors(qIPAddress);
}

// Marks every record of the address online or offline; on coming online the panel is assigned
// again to its stored bus. getIndex gives -1 for an unknown or duplicated address, which
// handleAssigment treats as no bus.
void CustomRemotePanel::doRemotePanelStatusChange(QString qIPAddress, bool bIsOnline)
{
    RemotePanelVars* pVars = FindRemotePanelVars();
    if (!pVars)
        return;
    pVars->doStatusChange(qIPAddress, bIsOnline);
    if (bIsOnline)
        handleAssigment(qIPAddress, pVars->getIndex(qIPAddress));
}

// Turns a press of panel position iButton (1 to kNamePosition) into a press and release of a
// logical button of the panel's bus. On the shifted page positions count on from kPagePositions:
// position 2 there is number kPagePositions + 2, logical button kPagePositions + 1.
void CustomRemotePanel::doButtonPress(QString qIPAddress, int iButton)
{
    if (iButton < 1 || iButton > kNamePosition)
    {
        DebugPrintf("CustomRemotePanel: button %d of %s refused", iButton, qIPAddress.toLatin1().constData());
        return;
    }
    RemotePanelVars* pVars = FindRemotePanelVars();
    if (!pVars)
        return;
    const std::optional<sRemotePanelData> record = pVars->getRemotePanelData(qIPAddress);
    if (!record || !record->bIsValid || record->ePanelControlType != rpct_Custom ||
        !CustomBusEnum::isValidBus(record->index))
        return;
    // The shift position flips the page: the shift backlight is sent at once, then the whole page
    // is redrawn for the new range.
    if (iButton == kShiftPosition && record->bHasShift)
    {
        bool bShifted = false;
        pVars->updateRemotePanelData(qIPAddress, [&](sRemotePanelData& d) {
            d.toggleShift();
            bShifted = d.bIsShifted;
        });
        Q_EMIT requestSetBacklight(qIPAddress, kShiftPosition, bShifted ? kAmber : kGreen);
        refreshTextAndColors(qIPAddress);
        return;
    }
    const int number = iButton + (record->bIsShifted ? kPagePositions : 0);
    CustomTranslator* pTranslator = GetCustomTranslator();
    if (!pTranslator || !HasButton(*pTranslator, record->index, number - 1))
        return;
    const auto uiBus = static_cast<unsigned char>(record->index);
    const auto uiButton = static_cast<unsigned char>(number - 1);
    // Press and release are sent back to back, as one tap.
    pTranslator->HandleButtonPress(uiBus, uiButton, BUTTON_PRESSED);
    pTranslator->HandleButtonPress(uiBus, uiButton, BUTTON_RELEASED);
}

// Puts the new map name on the name position of every custom panel showing that bus, both in the
// stored record and on the panel, and tells the touch screen each panel's working name changed.
void CustomRemotePanel::handleCustomListNameChange(CustomBusEnum::Values bus, const QString& name)
{
    RemotePanelVars* pVars = FindRemotePanelVars();
    if (!pVars)
        return;
    QList<QString> addresses;
    pVars->getRemotePanels(rpct_Custom, bus, addresses);
    const QString label = prepareLabel(name);
    for (const QString& ip : addresses)
    {
        pVars->updateRemotePanelData(ip, [&](sRemotePanelData& d) {
            d.m_oButtonLabels[kNamePosition] = label;
            d.m_oBacklightColors[kNamePosition] = kGreen;
        });
        Q_EMIT requestSetButtonLabel(ip, kNamePosition, label, kGreen);
        notifyGuiWorkingNameChange(ip, name);
    }
}

// Frame events other than these two are accepted and ignored.
tag_eSysErrors CustomRemotePanel::ProcessObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    switch (eEvent)
    {
    case CUSTOM_PANEL_REFRESH: return ProcessPanelRefresh(szValue);
    case CUSTOM_BUTTON_UPDATE: return ProcessButtonUpdate(szValue);
    default: return eERR_OK;
    }
}

// The event's value carries two fields, bus and button. A negative button redraws every custom
// panel on that bus; otherwise only that logical button is redrawn, on each panel whose current
// page shows it. Missing fields or no matching panel end the call with eERR_OK; only a missing
// translator reports eERR_FAILED.
tag_eSysErrors CustomRemotePanel::ProcessPanelRefresh(const char* szValue)
{
    int v[2] = {0, 0};
    RemotePanelVars* pVars = FindRemotePanelVars();
    if (ReadEventFields(szValue, v, 2) < 2 || !pVars)
        return eERR_OK;
    const int iBus = v[0];
    const int iButton = v[1];
    DebugPrintf("*** got CUSTOM_PANEL_REFRESH event: bus=%d button=%d", iBus, iButton);
    QList<QString> addresses;
    pVars->getRemotePanels(rpct_Custom, iBus, addresses);
    if (addresses.isEmpty())
        return eERR_OK;
    if (iButton < 0)
    {
        for (const QString& ip : addresses)
            refreshTextAndColors(ip);
        return eERR_OK;
    }
    CustomTranslator* pTranslator = GetCustomTranslator();
    if (!pTranslator)
        return eERR_FAILED;
    // A button the bus does not have is refused, not looked up.
    if (!HasButton(*pTranslator, iBus, iButton))
        return eERR_OK;
    QString label;
    QString color;
    // One look is built for all panels, since it depends only on bus and button.
    if (!ButtonLook(*pTranslator, iBus, iButton, isME2CtrlOn(), label, color))
        return eERR_OK;
    for (const QString& ip : addresses)
    {
        const std::optional<sRemotePanelData> record = pVars->getRemotePanelData(ip);
        if (!record)
            continue;
        const int position = record->bIsShifted ? iButton - 9 : iButton + 1;
        // Positions outside 1..kPagePositions belong to the page the panel is not showing and are
        // not sent.
        if (position >= 1 && position <= kPagePositions)
            Q_EMIT requestSetButtonLabel(ip, position, label, color);
    }
    return eERR_OK;
}

// Reacts only to a press of the system ME2 control button, checked in the third, fourth and fifth
// of five event fields. Each assigned custom panel then has the ME2-controlled buttons of its
// visible page relabelled, amber while ME2 control is on and green otherwise; its other buttons
// are left as they are.
tag_eSysErrors CustomRemotePanel::ProcessButtonUpdate(const char* szValue)
{
    int v[5] = {0, 0, 0, 0, 0};
    if (ReadEventFields(szValue, v, 5) < 5 || v[4] != BUTTON_PRESSED || v[2] != ecmt_System || v[3] != eME2Control)
        return eERR_OK;
    RemotePanelVars* pVars = FindRemotePanelVars();
    if (!pVars)
        return eERR_OK;
    QList<QString> addresses;
    pVars->getAllAssignedRemotePanels(rpct_Custom, addresses);
    CustomTranslator* pTranslator = GetCustomTranslator();
    if (!pTranslator)
        return eERR_FAILED;
    const QString color = isME2CtrlOn() ? kAmber : kGreen;
    for (const QString& ip : addresses)
    {
        const std::optional<sRemotePanelData> record = pVars->getRemotePanelData(ip);
        if (!record || !CustomBusEnum::isValidBus(record->index))
            continue;
        int start = -1;
        int end = -1;
        calculatePanelButtonRange(pTranslator, &*record, start, end);
        const auto uiBus = static_cast<unsigned char>(record->index);
        for (int b = start; b < end; ++b)
        {
            const auto uiButton = static_cast<unsigned char>(b);
            if (!pTranslator->isBtnME2Control(uiBus, uiButton))
                continue;
            std::string label;
            pTranslator->GetLogicalButtonLabel(uiBus, uiButton, label);
            // b - start + 1 gives the same 1-based page position as refreshTextAndColors.
            Q_EMIT requestSetButtonLabel(ip, b - start + 1, prepareLabel(label), color);
        }
    }
    return eERR_OK;
}
