// The model of every remote custom panel: a network button panel assigned to
// one of the 13 custom buses. Positions 1 to 10 show the logical buttons of
// the page shown (the first page logical buttons 0 to 9, the second page
// 10 and up), position 11 is "Shift" on a bus of more than 10 buttons and
// position 12 shows the bus's list name. A press of a position becomes a
// press and a release of its logical button in the custom-bus translator
// (memories/CustomTranslator.h); the frame's custom events keep the labels
// and backlights right.
//
// The per-panel state (bus, valid, shift page, the labels and colours last
// prepared) lives in the panel's registry record and is changed through
// the registry (RemotePanelVars::updateRemotePanelData). The model takes no
// lock of its own; everything it asks of a panel goes out through the
// signals of RemotePanelBase. The registry is the one installed at each
// call (FindRemotePanelVars): without one the model does nothing.
#pragma once

#include <QString>

#include <string>

#include "base/SysErrors.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/FrameListenerEvent.h"
#include "remotepanels/RemotePanelBase.h"

class CustomTranslator;

class CustomRemotePanel : public RemotePanelBase
{
    Q_OBJECT
public:
    // The panel's positions.
    static constexpr int kPagePositions = 10;
    static constexpr int kShiftPosition = 11;
    static constexpr int kNamePosition = 12;

    explicit CustomRemotePanel(QObject* parent = nullptr);
    ~CustomRemotePanel() override;

    // The logical buttons of the page the record shows: start included, end
    // excluded (0 to min(count, 10), or 10 to count on the shift page).
    // Both -1 without translator or record.
    void calculatePanelButtonRange(CustomTranslator* translator, const sRemotePanelData* record, int& start,
                                   int& end) const;
    // The label cut or padded to 8 characters, shown as " 1234  5678       "
    // (18 characters).
    QString prepareLabel(const QString& label) const;
    // Its 8-bit characters taken one by one.
    QString prepareLabel(const std::string& label) const;
    // Prepares every position of the panel and sends them all.
    void refreshTextAndColors(QString qIPAddress);
    // Position 12 of every panel on the bus shows the new name, and the
    // touch screen hears the panel's working name.
    void handleCustomListNameChange(CustomBusEnum::Values bus, const QString& name);
    // CUSTOM_PANEL_REFRESH ("bus button") and CUSTOM_BUTTON_UPDATE ("bus
    // button map-type map-value state"); every other event is ignored. 0, or
    // -9999 without the custom-bus translator where one is needed.
    tag_eSysErrors ProcessObserverUpdate(eFrameListenerEvent eEvent, const char* szValue);

public Q_SLOTS:
    // The panel now shows bus iBus (from 0; outside 0 to 12 it is not valid
    // and is cleared in green), first page, this controller its master.
    void handleAssigment(QString qIPAddress, int iBus);
    // The registry records the status; a panel back online is assigned
    // again to its bus.
    void doRemotePanelStatusChange(QString qIPAddress, bool bIsOnline);
    // A press of position 1 to 12; any other number is refused.
    void doButtonPress(QString qIPAddress, int iButton);

private:
    // The text (prepared, also the empty one of a button mapped to nothing)
    // and colour of one logical button; false when its label cannot be had.
    bool ButtonLook(CustomTranslator& translator, int iBus, int iButton, bool bME2Control, QString& label,
                    QString& color) const;
    tag_eSysErrors ProcessPanelRefresh(const char* szValue);
    tag_eSysErrors ProcessButtonUpdate(const char* szValue);
};
