// The model of every remote aux panel: a network button panel assigned to one
// aux output, whose buttons 1 to 10 pick the output's source (positions 1 to
// 10, or 11 to 20 with SHIFT), button 11 is SHIFT and button 12 AUTO TRANS.
// A panel either shows the standard bus map (its record's userDefined -1:
// position p is bus button p) or one of the four user-defined lists
// (userDefined 0 to 3: position p is the list's button p-1).
//
// The model decides what each panel shows (labels, backlight colours, the
// current source lit amber, SHIFT and AUTO TRANS), turns presses into source
// changes and aux transitions, and follows the frame's events. It talks to
// the panels only through RemotePanelBase's requests. Each panel's state is
// its record in the registry (RemotePanelVars); the model changes a record
// only through the registry's updateRemotePanelData, one field set at a time,
// so threads that change different fields of a record lose nothing.
//
// Threads: presses and online reports come from the remote-panel translator's
// thread (presses under the hardware mutex: RunRemotePanelPress), assignments
// and mode changes from the menu's, frame events from the thread that applies
// them, list notices from the menu's edits. The standard labels and colours,
// shared by every standard panel, are guarded by "AuxRemotePanel standard
// maps", a leaf (frameobj/LockOrder.h): the maps leave it as copies.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <utility>

#include "base/SysErrors.h"
#include "frameobj/FrameListenerEvent.h"
#include "remotepanels/AuxUserDefined.h"
#include "remotepanels/RemotePanelBase.h"
#include "remotepanels/RemotePanelVars.h"

class AuxRemotePanel : public RemotePanelBase, public UserDefinedMappingListenerIF
{
    Q_OBJECT
public:
    static constexpr int kSourceButtons = 10;
    static constexpr int kPositions = 20;
    static constexpr int kShiftButton = 11;
    static constexpr int kAutoTransButton = 12;
    static constexpr int kAuxOutputs = 30;

    // Takes the registry and the user-defined lists in force now.
    explicit AuxRemotePanel(QObject* parent = nullptr);
    ~AuxRemotePanel() override;

    // The standard labels and colours of buttons 1 to 10 rebuilt from the
    // bus map; empty without the bus translator.
    void initializeStandardButtons();
    // One frame event; 0, or a negative result (logged) for a payload that
    // does not parse or a bucket that is no aux source.
    tag_eSysErrors ProcessObserverUpdate(eFrameListenerEvent eEvent, const char* szValue);
    // The panel assigned to aux output 0 to 29; -1 (or a number outside
    // 0 to 29) to none. Initialised with force.
    void handleAuxAssigment(QString qIPAddress, int iAuxIndex);
    // The panel's mode: -1 standard, 0 to 3 a user-defined list; any other
    // value, an unknown panel or one that is no aux panel: nothing.
    void handleUserDefinedChange(QString qIPAddress, int userDefinedIndex);
    // A list's button (0 to 19) or the whole list (-1) changed.
    void handleUserDefinedMappingChanged(int userDefIndex, int iButton) override;
    // Card states changed: every panel whose aux output's card came or went
    // is revalidated and initialised again.
    void handleAuxStateChange();

    // Copies of the standard maps (labels and colours of buttons 1 to 10).
    std::pair<IntStringMap, IntStringMap> standardButtons() const;

public Q_SLOTS:
    void doRemotePanelStatusChange(QString qIPAddress, bool bIsOnline);
    // A press of button 1 to 12 of a panel the registry knows as an aux
    // panel; anything else is refused.
    void doButtonPress(QString qIPAddress, int iButton);

protected:
    void initializePanel(QString qIPAddress, bool force);
    bool getAuxState(int iAuxIndex);
    void lightShift(sRemotePanelData& rpData);
    void lightCurrentButton(sRemotePanelData& rpData);
    void revertCurrentButton(sRemotePanelData& rpData);
    void lightAutoTrans(const sRemotePanelData& rpData);
    tag_eSysErrors ProcessBusInput(const char* szValue);
    tag_eSysErrors ProcessBucketAll(const char* szValue);
    tag_eSysErrors ProcessXptInputName(const char* szValue);
    void dispatchStandardButtonPress(int auxIndex, int iButton);

private:
    // Runs change on the panel's record in the registry, then rpData becomes
    // the record as it is now; false when the registry no longer has it.
    bool Change(sRemotePanelData& rpData, const std::function<void(sRemotePanelData&)>& change);
    // The selection moves to the position: the old one reverted, SHIFT turned
    // to its page when needed and bTurnPage, the new one lit when shown.
    void MoveSelection(sRemotePanelData& rpData, int iPosition, bool bTurnPage);
    // The standard position (1 to 20) the controller core reports lit for
    // the aux output; -1 for none or without the core.
    static int StandardSelection(int iAuxIndex);
    void RefreshStandardColors();
    tag_eSysErrors ProcessAuxOutput(const char* szValue);
    tag_eSysErrors ProcessMixerType(const char* szValue);
    void SetAutoTrans(const QString& ip, int iAuxIndex);
    QList<QString> AuxPanels() const;
    QList<QString> PanelsOn(int iAuxIndex) const;

    RemotePanelVars* m_pRemotePanelVars;
    AuxUserDefined* m_auxUserDefined;
    // "AuxRemotePanel standard maps"; see frameobj/LockOrder.h.
    mutable std::mutex m_mapsLock;
    IntStringMap m_buttonLabels;
    IntStringMap m_backlightColors;
};
