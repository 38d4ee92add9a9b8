/*
 * Drives the remote aux panels: network button panels that each follow one aux output and show
 * either the standard list of bus inputs or one of the user-defined lists, two positions sharing
 * each physical button across the two pages. The standard labels and colours are shared by every
 * panel and kept in maps guarded by m_mapsLock, while a user list's labels and colours live in
 * each panel's registry record. Menu and status calls end in initializePanel, which redraws a
 * whole panel; presses go to the core or the user lists; frame events redraw single buttons and
 * move the lit selection. Records are read as copies and changed through Change, which keeps the
 * copy equal to the registry's record.
 */
#include "remotepanels/AuxRemotePanel.h"

#include <QDebug>

#include <list>
#include <map>
#include <string>

#include "Interface/CtrlMainOps.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlpanel/ButtonLamps.h"
#include "ctrlpanel/EventFields.h"
#include "elements/PanelQueries.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "source/SrcBucketNumbering.h"

namespace
{
const QString kGreen = QStringLiteral("green");
const QString kAmber = QStringLiteral("amber");
const QString kRed = QStringLiteral("red");
const QString kOff = QStringLiteral("off");
// The padded texts of the shift and auto-trans buttons; they are sent exactly as written.
const QString kShiftLabel = QStringLiteral("    SHIFT    ");
const QString kAutoTransLabel = QStringLiteral("  AUTO TRANS         ");
// The mixer card's slot; the buckets from here on are aux outputs' preview sides.
constexpr int kMixerSlot = SlotNum_8;
// ProcessBucketAll reads buckets below this as program sides (AUX_SRC_TYPE_FRAME) and the rest as
// preview sides.
constexpr int kFirstPreviewBucket = 39;
// At most this many numbers are read from an event's value.
constexpr int kMaxFields = 9;

// The physical button (1 to 10) that shows a position (1 to 20).
int ButtonOf(int iPosition) { return iPosition > AuxRemotePanel::kSourceButtons ? iPosition - 10 : iPosition; }
// Positions run from 1 to kPositions; 0 and -1 are never positions, so a cleared selection fails
// this test.
bool IsPosition(int iPosition) { return iPosition >= 1 && iPosition <= AuxRemotePanel::kPositions; }
bool IsAuxOutput(int iAux) { return iAux >= 0 && iAux < AuxRemotePanel::kAuxOutputs; }
bool IsUserList(int iList) { return iList >= 0 && iList < AuxUserDefined::kLists; }

// Any colour outside the three named ones is shown as green.
QString ColourName(eBacklightColors eColour)
{
    switch (eColour)
    {
    case blc_red: return kRed;
    case blc_amber: return kAmber;
    case blc_off: return kOff;
    case blc_green:
    default: return kGreen;
    }
}

// The aux output's target when it can be read and is assigned.
bool AssignedTarget(const BusTranslator& bus, int iAux, CtrlAuxOutElement* pTarget)
{
    // The target is checked for assignment only when it could be read; on false the caller must
    // not use *pTarget.
    return bus.GetAuxOutInfo(iAux, pTarget) == eERR_OK && pTarget->IsAssigned();
}
} // namespace

// The registry current at construction is kept for the object's life; a registry installed later
// is not followed.
AuxRemotePanel::AuxRemotePanel(QObject* parent)
    : RemotePanelBase(parent), m_pRemotePanelVars(getRemotePanelVars()), m_auxUserDefined(getAuxUserDefined())
{
}

AuxRemotePanel::~AuxRemotePanel() = default;

// Returns copies taken under the lock, so callers use the maps without holding it.
std::pair<IntStringMap, IntStringMap> AuxRemotePanel::standardButtons() const
{
    std::lock_guard<std::mutex> lock(m_mapsLock);
    return {m_buttonLabels, m_backlightColors};
}

QList<QString> AuxRemotePanel::AuxPanels() const
{
    QList<QString> addresses;
    // Every aux panel with an index other than -1, whichever list it shows.
    m_pRemotePanelVars->getAllAssignedRemotePanels(rpct_Aux, addresses);
    return addresses;
}

QList<QString> AuxRemotePanel::PanelsOn(int iAuxIndex) const
{
    QList<QString> addresses;
    m_pRemotePanelVars->getRemotePanels(rpct_Aux, iAuxIndex, addresses);
    return addresses;
}

bool AuxRemotePanel::Change(sRemotePanelData& rpData, const std::function<void(sRemotePanelData&)>& change)
{
    // The change runs on the registry's own record and the result is copied back into rpData, so
    // later reads of rpData see it; for an unknown address rpData stays as it was and false comes
    // back.
    return m_pRemotePanelVars->updateRemotePanelData(rpData.qIPAddress, [&](sRemotePanelData& live) {
        change(live);
        rpData = live;
    });
}

// --- standard buttons ----------------------------------------------------------------------------------------

void AuxRemotePanel::initializeStandardButtons()
{
    // The maps are built without the lock and swapped in under it; without a bus translator both
    // become empty. Button k pairs bus inputs k and k + kSourceButtons, one for each page.
    IntStringMap labels;
    IntStringMap colors;
    if (const BusTranslator* pBus = GetBusTranslator())
        for (int k = 1; k <= kSourceButtons; ++k)
        {
            // A bus button that does not exist reads as unassigned: four blanks.
            CtrlBusElement low;
            CtrlBusElement high;
            pBus->GetInputInfo(k, &low, true);
            pBus->GetInputInfo(k + kSourceButtons, &high, true);
            labels[k] = AuxUserDefined::PairLabel(*pBus, low, high);
            eBacklightColors eColour = blc_green;
            // The colour stays green when the lookup leaves it unset.
            GetRemotePanelButtonLCDColorFromBtnIdx(k, &eColour);
            colors[k] = ColourName(eColour);
        }
    std::lock_guard<std::mutex> lock(m_mapsLock);
    m_buttonLabels = labels;
    m_backlightColors = colors;
}

int AuxRemotePanel::StandardSelection(int iAuxIndex)
{
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    int iButton = -1;
    // -1 without the core, when the query fails, or when it names no position.
    if (!pCore || pCore->GetSelectedRemotePanelButtonFromAuxOut(iAuxIndex, &iButton) < 0 || !IsPosition(iButton))
        return -1;
    return iButton;
}

// --- lighting ------------------------------------------------------------------------------------------------------

void AuxRemotePanel::lightShift(sRemotePanelData& rpData)
{
    // Amber while the shift page is shown, green on the first page.
    Q_EMIT requestSetButtonLabel(rpData.qIPAddress, kShiftButton, kShiftLabel, rpData.bIsShifted ? kAmber : kGreen);
}

void AuxRemotePanel::lightCurrentButton(sRemotePanelData& rpData)
{
    // Only a real selection on the page shown is lit; position 13, for example, lights button 3
    // only on the shift page.
    if (IsPosition(rpData.iSelectedButton) && rpData.isSelectedVisible())
        Q_EMIT requestSetBacklight(rpData.qIPAddress, ButtonOf(rpData.iSelectedButton), kAmber);
}

void AuxRemotePanel::revertCurrentButton(sRemotePanelData& rpData)
{
    if (!IsPosition(rpData.iSelectedButton))
        return;
    // The unlit colour comes from the shared standard map for the standard list and from the
    // record's own colours for a user list.
    const int b = ButtonOf(rpData.iSelectedButton);
    const QString colour =
        rpData.userDefined == -1 ? standardButtons().second.value(b) : rpData.m_oBacklightColors.value(b);
    Q_EMIT requestSetBacklight(rpData.qIPAddress, b, colour);
}

void AuxRemotePanel::SetAutoTrans(const QString& ip, int iAuxIndex)
{
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    if (!pCore)
        return;
    // A mixer output gets a red "AUTO TRANS" label; any other output gets a blank button with its
    // backlight off.
    if (pCore->isAuxMixer(iAuxIndex))
        Q_EMIT requestSetButtonLabel(ip, kAutoTransButton, kAutoTransLabel, kRed);
    else
        Q_EMIT requestSetButtonLabel(ip, kAutoTransButton, QString(), kOff);
}

void AuxRemotePanel::lightAutoTrans(const sRemotePanelData& rpData) { SetAutoTrans(rpData.qIPAddress, rpData.index); }

void AuxRemotePanel::MoveSelection(sRemotePanelData& rpData, int iPosition, bool bTurnPage)
{
    // The revert must come before the change, because it reads the old iSelectedButton from
    // rpData.
    revertCurrentButton(rpData);
    bool bTurned = false;
    Change(rpData, [&](sRemotePanelData& live) {
        live.iSelectedButton = iPosition;
        // The page turns only when asked and the new position is real. For example, with selection
        // 3 on the first page and a move to 14, button 3 is reverted, correctShift turns to the
        // shift page, shift goes amber and button 4 goes amber.
        bTurned = bTurnPage && IsPosition(iPosition) && live.correctShift();
    });
    if (bTurned)
        lightShift(rpData);
    lightCurrentButton(rpData);
}

// --- panels --------------------------------------------------------------------------------------------------------

void AuxRemotePanel::initializePanel(QString qIPAddress, bool force)
{
    // An unknown address gets nothing sent.
    std::optional<sRemotePanelData> record = m_pRemotePanelVars->getRemotePanelData(qIPAddress);
    if (!record)
        return;
    sRemotePanelData& rp = *record;
    // A panel with no output is only cleared in green and nothing else is drawn.
    if (rp.index < 0)
    {
        Q_EMIT clearAllButtonText(qIPAddress, kGreen);
        return;
    }
    // An invalid assignment is cleared in amber, but its labels are still drawn below.
    if (!rp.bIsValid)
        Q_EMIT clearAllButtonText(qIPAddress, kAmber);
    int iCurrent = -1;
    if (rp.userDefined == -1)
    {
        // Without the core the panel keeps the amber clear, if any, and nothing else.
        if (!GetCtrlMainOps())
            return;
        iCurrent = StandardSelection(rp.index);
        const auto [labels, colors] = standardButtons();
        Q_EMIT requestInitializePanel(qIPAddress, labels, colors, force);
    }
    else if (IsUserList(rp.userDefined))
    {
        IntStringMap labels;
        IntStringMap colors;
        m_auxUserDefined->fillLabelsAndColors(rp.userDefined, labels, colors);
        // The user list's position of the output's current source becomes the lit selection.
        iCurrent = m_auxUserDefined->getSrcIndex(rp.index, rp.userDefined);
        DebugPrintf("LIT SCR BUTTON FOR USER DEFINE IS %d", iCurrent);
        // The record keeps the list's labels and colours so that revertCurrentButton and later
        // redraws can use them.
        Change(rp, [&](sRemotePanelData& live) {
            live.m_oButtonLabels = labels;
            live.m_oBacklightColors = colors;
        });
        Q_EMIT requestInitializePanel(qIPAddress, labels, colors, force);
    }
    else
        qDebug() << "invalid userDefined value in remote panel data";
    // For an unknown userDefined value iCurrent is still -1, so the selection is cleared. The page
    // turns only for a real position.
    Change(rp, [&](sRemotePanelData& live) {
        live.iSelectedButton = iCurrent;
        if (IsPosition(iCurrent))
            live.correctShift();
    });
    // The lighting is sent after the initialize request so it is drawn over the labels just set.
    lightCurrentButton(rp);
    lightShift(rp);
    lightAutoTrans(rp);
}

bool AuxRemotePanel::getAuxState(int iAuxIndex)
{
    const BusTranslator* pBus = GetBusTranslator();
    CtrlAuxOutElement target;
    // False for -1, without a bus translator, for an unassigned output, or when the target's card
    // is not available.
    return pBus && IsAuxOutput(iAuxIndex) && AssignedTarget(*pBus, iAuxIndex, &target) && CardAvailable(target);
}

void AuxRemotePanel::handleAuxAssigment(QString qIPAddress, int iAuxIndex)
{
    // The menu's number: anything but an aux output means none.
    const int iIndex = IsAuxOutput(iAuxIndex) ? iAuxIndex : -1;
    // Validity is worked out before the registry change, because the change may call nothing while
    // the registry's lock is held.
    const bool bValid = getAuxState(iIndex);
    const bool bKnown = m_pRemotePanelVars->updateRemotePanelData(qIPAddress, [&](sRemotePanelData& live) {
        live.ePanelControlType = rpct_Aux;
        live.index = static_cast<INT16>(iIndex);
        live.bIsValid = bValid;
    });
    if (bKnown)
        initializePanel(qIPAddress, true);
}

void AuxRemotePanel::handleUserDefinedChange(QString qIPAddress, int userDefinedIndex)
{
    // -1 returns the panel to the standard list; any other value outside the lists is ignored.
    if (userDefinedIndex < -1 || userDefinedIndex >= AuxUserDefined::kLists)
        return;
    bool bAux = false;
    m_pRemotePanelVars->updateRemotePanelData(qIPAddress, [&](sRemotePanelData& live) {
        bAux = live.ePanelControlType == rpct_Aux;
        if (bAux)
            live.userDefined = static_cast<INT16>(userDefinedIndex);
    });
    // A panel that is not an aux panel keeps its record unchanged and is not redrawn.
    if (bAux)
        initializePanel(qIPAddress, false);
}

void AuxRemotePanel::doRemotePanelStatusChange(QString qIPAddress, bool bIsOnline)
{
    // The registry records the status first, so initializePanel reads the panel as online. An
    // offline panel gets nothing sent.
    m_pRemotePanelVars->doStatusChange(qIPAddress, bIsOnline);
    if (bIsOnline)
        initializePanel(qIPAddress, false);
}

void AuxRemotePanel::handleAuxStateChange()
{
    const BusTranslator* pBus = GetBusTranslator();
    if (!pBus)
        return;
    // Outputs without an assigned target are skipped, so their panels keep their validity.
    for (int a = 0; a < kAuxOutputs; ++a)
    {
        CtrlAuxOutElement target;
        if (!AssignedTarget(*pBus, a, &target))
            continue;
        const bool bState = CardAvailable(target);
        for (const QString& ip : PanelsOn(a))
        {
            bool bChanged = false;
            m_pRemotePanelVars->updateRemotePanelData(ip, [&](sRemotePanelData& live) {
                bChanged = live.bIsValid != bState;
                live.bIsValid = bState;
            });
            // Only panels whose validity actually changed are redrawn.
            if (bChanged)
                initializePanel(ip, false);
        }
    }
}

// --- presses -------------------------------------------------------------------------------------------------------

void AuxRemotePanel::doButtonPress(QString qIPAddress, int iButton)
{
    // Only a panel the registry knows as an aux panel is heard, and only
    // with a button it has: the number comes from the network.
    std::optional<sRemotePanelData> record = m_pRemotePanelVars->getRemotePanelData(qIPAddress);
    if (!record || record->ePanelControlType != rpct_Aux)
    {
        ErrorPrintf("AuxRemotePanel: press from %s, no aux panel, ignored", qIPAddress.toLatin1().constData());
        return;
    }
    if (iButton < 1 || iButton > kAutoTransButton)
    {
        ErrorPrintf("AuxRemotePanel: button %d from %s refused", iButton, qIPAddress.toLatin1().constData());
        return;
    }
    sRemotePanelData& rp = *record;
    // A panel with no output or an invalid assignment ignores the press without logging it.
    if (!IsAuxOutput(rp.index) || !rp.bIsValid)
        return;
    if (iButton == kShiftButton)
    {
        // The lit button is reverted only if it is on the page being left. Because Change copies
        // the toggle back into rp, the second test reads the new page. For example, selection 13
        // on the first page is not reverted; after the toggle it lights button 3.
        if (rp.isSelectedVisible())
            revertCurrentButton(rp);
        Change(rp, [](sRemotePanelData& live) { live.toggleShift(); });
        lightShift(rp);
        if (rp.isSelectedVisible())
            lightCurrentButton(rp);
        return;
    }
    if (iButton == kAutoTransButton)
    {
        CtrlMainOpsIF* pCore = GetCtrlMainOps();
        Frame* pFrame = pCore && pCore->isAuxMixer(rp.index) ? GetFrame() : nullptr;
        if (pFrame && pFrame->ProcessAuxTrans)
            pFrame->ProcessAuxTrans(std::to_string(rp.index + 1));
        return;
    }
    // On the shift page button 4 stands for position 14.
    const int iPosition = rp.bIsShifted ? iButton + kSourceButtons : iButton;
    if (rp.userDefined == -1)
    {
        // The pressed position is stored before the dispatch, so ProcessBucketAll can recognise
        // the output's report of this panel's own press.
        Change(rp, [&](sRemotePanelData& live) { live.iPressedPosition = iPosition; });
        dispatchStandardButtonPress(rp.index, iPosition);
    }
    else if (IsUserList(rp.userDefined))
    {
        Change(rp, [&](sRemotePanelData& live) {
            // lastButtonPressed lets ProcessBucketAll prefer this position when the source appears
            // more than once in the list.
            live.lastButtonPressed = iPosition;
            live.iPressedPosition = iPosition;
        });
        m_auxUserDefined->dispatchButtonPress(rp.index, rp.userDefined, iPosition);
    }
}

void AuxRemotePanel::dispatchStandardButtonPress(int auxIndex, int iButton)
{
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    // The output, the position and the core are each checked before anything is sent to the core.
    if (!IsAuxOutput(auxIndex) || !IsPosition(iButton) || !pCore)
        return;
    pCore->SendRemoteAuxInputButtonPush(auxIndex, iButton);
}

// --- list notices --------------------------------------------------------------------------------------------------

void AuxRemotePanel::handleUserDefinedMappingChanged(int userDefIndex, int iButton)
{
    // iButton counts from 0, and -1 means the whole list changed; each aux panel on that list is
    // then redrawn in full.
    if (!IsUserList(userDefIndex) || iButton < -1 || iButton >= kPositions)
        return;
    QString label;
    QString colour;
    // For example, iButton 12 is position 13, shown on button 3.
    const int iPosition = iButton + 1;
    const int b = ButtonOf(iPosition);
    // The label and colour are read once and used for every panel on the list.
    if (iButton != -1)
        m_auxUserDefined->getLabelAndColor(userDefIndex, iButton, label, colour);
    for (const QString& ip : AuxPanels())
    {
        std::optional<sRemotePanelData> record = m_pRemotePanelVars->getRemotePanelData(ip);
        if (!record || record->userDefined != userDefIndex)
            continue;
        if (iButton == -1)
        {
            initializePanel(ip, false);
            continue;
        }
        sRemotePanelData& rp = *record;
        Change(rp, [&](sRemotePanelData& live) {
            // The record's maps are updated first, so a later revert uses the new colour.
            live.m_oBacklightColors[b] = colour;
            live.m_oButtonLabels[b] = label;
        });
        const bool bMatches = m_auxUserDefined->matchesSrc(rp.index, userDefIndex, iButton);
        const int iCurrent = rp.iSelectedButton;
        // The changed button now holds the output's source and nothing is lit, so it becomes the
        // selection, the page turns to it and it is lit amber.
        if (bMatches && iCurrent == -1)
        {
            bool bTurned = false;
            Change(rp, [&](sRemotePanelData& live) {
                live.iSelectedButton = iPosition;
                bTurned = live.correctShift();
            });
            if (bTurned)
                lightShift(rp);
            Q_EMIT requestSetButtonLabel(ip, b, label, kAmber);
        }
        else if (bMatches || iCurrent != iPosition)
        {
            // Amber is kept when the lit selection uses the same physical button; positions 3 and
            // 13, or 10 and 20, share a button by their value modulo 10.
            const bool bSameButton = IsPosition(iCurrent) && iCurrent % 10 == iPosition % 10;
            Q_EMIT requestSetButtonLabel(ip, b, label, bSameButton ? kAmber : colour);
        }
        else
        {
            // The lit position no longer shows the output's source.
            Q_EMIT requestSetButtonLabel(ip, b, label, colour);
            // The source is searched for again in the list. If no position holds it, the selection
            // keeps whatever value the search returned and nothing is lit.
            const int iFound = m_auxUserDefined->getSrcIndex(rp.index, userDefIndex);
            bool bTurned = false;
            Change(rp, [&](sRemotePanelData& live) {
                live.iSelectedButton = iFound;
                bTurned = IsPosition(iFound) && live.correctShift();
            });
            if (IsPosition(iFound))
            {
                if (bTurned)
                    lightShift(rp);
                lightCurrentButton(rp);
            }
        }
    }
}

// --- frame events ----------------------------------------------------------------------------------------------------

tag_eSysErrors AuxRemotePanel::ProcessObserverUpdate(eFrameListenerEvent eEvent, const char* szValue)
{
    tag_eSysErrors eRet = eERR_OK;
    switch (eEvent)
    {
    // Slot, connector and sync changes can only alter the standard colours.
    case SLOT_STATUS_AND_TYPE:
    case ACTIVE_CONNECTOR:
    case FRAME_INPUT_SYNC_STATUS: RefreshStandardColors(); break;
    // A card state change can change which assignments are valid.
    case ME_CARD_STATE:
    case UO_CARD_STATE:
    case NA_CARD_STATE: handleAuxStateChange(); break;
    case SOURCE_BUCKET_ALL: eRet = ProcessBucketAll(szValue); break;
    case BUS_INPUT: eRet = ProcessBusInput(szValue); break;
    case BUS_AUX_OUTPUT: eRet = ProcessAuxOutput(szValue); break;
    case BUS_XPT_INPUT_NAME: eRet = ProcessXptInputName(szValue); break;
    case AUX_OUT_MIXER_TYPE: eRet = ProcessMixerType(szValue); break;
    default: break;
    }
    // Errors are logged here and returned to the caller.
    if (eRet < 0)
        ErrorPrintf("AuxRemotePanel::ObserverUpdate: Event %d, Error %d", static_cast<int>(eEvent),
                    static_cast<int>(eRet));
    return eRet;
}

void AuxRemotePanel::RefreshStandardColors()
{
    // Only buttons whose standard colour changed are sent, and each goes to every aux panel.
    const IntStringMap before = standardButtons().second;
    initializeStandardButtons();
    const IntStringMap after = standardButtons().second;
    const QList<QString> panels = AuxPanels();
    for (int k = 1; k <= kSourceButtons; ++k)
    {
        if (before.value(k) == after.value(k))
            continue;
        for (const QString& ip : panels)
            Q_EMIT requestSetBacklight(ip, k, after.value(k));
    }
}

tag_eSysErrors AuxRemotePanel::ProcessBusInput(const char* szValue)
{
    int v[kMaxFields] = {};
    // The first field is the bus input's position; failure only when no number can be read.
    if (ReadEventFields(szValue, v, kMaxFields) < 1)
        return eERR_FAILED;
    const int n = v[0];
    // The standard maps are rebuilt even when the number is not a position; that case still
    // returns success.
    initializeStandardButtons();
    if (!IsPosition(n))
        return eERR_OK;
    const int b = ButtonOf(n);
    const auto [labels, colors] = standardButtons();
    for (const QString& ip : AuxPanels())
    {
        std::optional<sRemotePanelData> record = m_pRemotePanelVars->getRemotePanelData(ip);
        // Only panels on the standard list show bus inputs.
        if (!record || record->userDefined != -1)
            continue;
        const bool bLit = record->iSelectedButton == n && record->isSelectedVisible();
        Q_EMIT requestSetButtonLabel(ip, b, labels.value(b), bLit ? kAmber : colors.value(b));
    }
    return eERR_OK;
}

tag_eSysErrors AuxRemotePanel::ProcessBucketAll(const char* szValue)
{
    int v[kMaxFields] = {};
    const BusTranslator* pBus = GetBusTranslator();
    // The first field must be a bucket in the aux-source range; without a bus translator this also
    // fails.
    if (ReadEventFields(szValue, v, kMaxFields) < 1 || !pBus || !InRangeAuxSourceBucket(v[0]))
        return eERR_FAILED;
    const int iBucket = v[0];
    ModuleType eModule = Unknown_Module;
    SlotNumber eSlot = SlotNum_Invalid;
    UINT32 uiOut = 0;
    TranslateSrcBucketToModuleSlotOutIndex(static_cast<UINT8>(iBucket), &eModule, &eSlot, &uiOut);
    CtrlAuxOutElement changed;
    changed.InitToUnassigned(true);
    changed.InitUsingModuleSlotOutIndex(eModule, eSlot, static_cast<UINT16>(uiOut),
                                        iBucket < kFirstPreviewBucket ? AUX_SRC_TYPE_FRAME : AUX_SRC_PVW_TYPE_FRAME);
    // A bucket that builds no assigned element matches no output, so it is reported as a failure.
    if (!changed.IsAssigned())
        return eERR_FAILED;
    // Without the core nothing is redrawn, but the event is not treated as an error.
    if (!GetCtrlMainOps())
        return eERR_OK;
    for (int a = 0; a < kAuxOutputs; ++a)
    {
        CtrlAuxOutElement target;
        if (!AssignedTarget(*pBus, a, &target) || target != changed)
            continue;
        for (const QString& ip : PanelsOn(a))
        {
            std::optional<sRemotePanelData> record = m_pRemotePanelVars->getRemotePanelData(ip);
            if (!record)
                continue;
            sRemotePanelData& rp = *record;
            int iPosition = -1;
            if (rp.userDefined == -1)
                iPosition = StandardSelection(a);
            else if (IsUserList(rp.userDefined))
                iPosition = IsPosition(rp.lastButtonPressed) &&
                                    m_auxUserDefined->matchesSrc(rp.index, rp.userDefined, rp.lastButtonPressed - 1)
                                ? rp.lastButtonPressed
                                : m_auxUserDefined->getSrcIndex(rp.index, rp.userDefined);
            else
                continue;
            // The output shows what this panel pressed: the report of its own
            // press, however late, leaves the page as the operator has it.
            // Another source forgets the press.
            const bool bOwnPress = IsPosition(iPosition) && iPosition == rp.iPressedPosition;
            // For example, a panel presses button 4 on the first page and the operator then turns
            // to the shift page; the report of 4 moves the selection without turning back, so
            // button 4 stays dark on the shift page.
            if (!bOwnPress && rp.iPressedPosition != -1)
                Change(rp, [](sRemotePanelData& live) { live.iPressedPosition = -1; });
            if (iPosition != rp.iSelectedButton)
                MoveSelection(rp, iPosition, !bOwnPress);
        }
    }
    return eERR_OK;
}

tag_eSysErrors AuxRemotePanel::ProcessXptInputName(const char* szValue)
{
    // "input|name": the name is everything after the bar, blanks included.
    const std::string text = szValue ? szValue : "";
    // Without a bar, or without an input number before it, the event fails.
    const size_t bar = text.find('|');
    int v[1] = {};
    if (bar == std::string::npos || ReadEventFields(text.substr(0, bar).c_str(), v, 1) < 1)
        return eERR_FAILED;
    const std::string name = text.substr(bar + 1);
    if (name.empty())
        return eERR_FAILED;
    std::map<int, std::list<int>> changed;
    // The lists fill changed, keyed by user list, with the positions whose label the new name
    // alters.
    m_auxUserDefined->XPTInputNameChanged(v[0], name, changed);
    for (const QString& ip : AuxPanels())
    {
        std::optional<sRemotePanelData> record = m_pRemotePanelVars->getRemotePanelData(ip);
        if (!record || !IsUserList(record->userDefined))
            continue;
        const auto it = changed.find(record->userDefined);
        if (it == changed.end() || it->second.empty())
            continue;
        sRemotePanelData& rp = *record;
        IntStringMap labels;
        IntStringMap colors;
        // The record receives the whole refreshed set, but only the listed positions are sent;
        // panels on the standard list are not touched here.
        m_auxUserDefined->fillLabelsAndColors(rp.userDefined, labels, colors);
        Change(rp, [&](sRemotePanelData& live) {
            live.m_oButtonLabels = labels;
            live.m_oBacklightColors = colors;
        });
        for (int p : it->second)
        {
            const int b = ButtonOf(p);
            // A listed position is drawn on its physical button, amber when it is the lit
            // selection on the page shown.
            const bool bLit = p == rp.iSelectedButton && rp.isSelectedVisible();
            Q_EMIT requestSetButtonLabel(ip, b, labels.value(b), bLit ? kAmber : colors.value(b));
        }
    }
    return eERR_OK;
}

tag_eSysErrors AuxRemotePanel::ProcessAuxOutput(const char* szValue)
{
    int v[kMaxFields] = {};
    if (ReadEventFields(szValue, v, kMaxFields) < 1)
        return eERR_FAILED;
    const BusTranslator* pBus = GetBusTranslator();
    CtrlAuxOutElement target;
    // Only an output that reads as unassigned is acted on; an unreadable or still-assigned output
    // leaves its panels alone.
    if (!pBus || !IsAuxOutput(v[0]) || pBus->GetAuxOutInfo(v[0], &target) != eERR_OK || target.IsAssigned())
        return eERR_OK;
    // handleAuxAssigment with -1 gives each panel no output and clears it in green; the address
    // list is a copy, so those changes do not disturb the loop.
    for (const QString& ip : PanelsOn(v[0]))
        handleAuxAssigment(ip, -1);
    return eERR_OK;
}

tag_eSysErrors AuxRemotePanel::ProcessMixerType(const char* szValue)
{
    int v[kMaxFields] = {};
    // Three fields: the module, the card index and the output.
    if (ReadEventFields(szValue, v, kMaxFields) < 3)
        return eERR_FAILED;
    const BusTranslator* pBus = GetBusTranslator();
    if (!pBus || v[2] < 0 || v[2] > 0xFFFF)
        return eERR_OK;
    // A card index or slot beyond the frame's slots matches no output.
    if (v[1] < 0 || v[1] > SlotNum_14)
        return eERR_OK;
    int iSlot = v[1];
    // The mixer module is always at kMixerSlot; universal-output and aux-output cards are offset
    // into the frame's slots, and any other module uses the card index as its slot.
    if (v[0] == Crosspoint_Mixer_Module)
        iSlot = kMixerSlot;
    else if (v[0] == Universal_Output_Module)
        iSlot = v[1] + GetUOCSlotOffset();
    else if (v[0] == Aux_Output_Module)
        iSlot = v[1] + GetNACSlotOffset();
    for (int a = 0; a < kAuxOutputs; ++a)
    {
        CtrlAuxOutElement target;
        if (!AssignedTarget(*pBus, a, &target) ||
            !target.MatchUsingModuleSlotOutIndex(static_cast<ModuleType>(v[0]), static_cast<SlotNumber>(iSlot),
                                                 static_cast<UINT16>(v[2])))
            continue;
        if (!GetCtrlMainOps())
            continue;
        // Only the auto-trans button of panels on matching outputs is redrawn.
        for (const QString& ip : PanelsOn(a))
            SetAutoTrans(ip, a);
    }
    return eERR_OK;
}
