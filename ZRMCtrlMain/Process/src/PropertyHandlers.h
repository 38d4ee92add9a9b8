// The handlers of the routes in PropertyRoutes.def, one declaration per
// handler (the groups' own files define them).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Interface/PanelTypes.h"
#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "ctrlprocess/PropertyDispatch.h"
#include "elements/ElementTypes.h"
#include "frameobj/FrameCommandTypes.h"
#include "xml/DataLabels.h"
#include "xml/ModelEnums.h"

class Frame;
class FrameComm;
class FrameSettings;
class FrameXMLData;
class VideoFormatContainer;

// Live windows of a universal output channel and of a DVE key frame.
void SetUOCWindowProperty(PropertyWrite& write);
void SetDVEWindowProperty(PropertyWrite& write);

// Resets, shutdown and the user preferences.
void SetResetTQ2Property(PropertyWrite& write);
void SetSystemResetProperty(PropertyWrite& write);
void SetShutdownProperty(PropertyWrite& write);
void SetUserPrefProperty(PropertyWrite& write);
void RestoreUserPrefDefaults(PropertyWrite& write);

// The keyers' "KY_" properties.
void SetKeyProperty(PropertyWrite& write);

// The still store's "STL_" properties.
void SetStillProperty(PropertyWrite& write);
// The outputs' test patterns and raster boxes ("TP_").
void SetTestPatternProperty(PropertyWrite& write);
// The multiviewer: "MVR_" and "MVRT_" (layout, clock, windows, format), and
// the "MVRC_" colours.
void SetMultiviewerProperty(PropertyWrite& write);
void SetMultiviewerColorProperty(PropertyWrite& write);

// The universal output channels: "UOCT_" timings, "UOC" scaler, format,
// copy and reset, "OCC_" colour, and the frame's log.
void SetUOCTimingProperty(PropertyWrite& write);
void SetUOCProperty(PropertyWrite& write);
void SetOutputColorProperty(PropertyWrite& write);
void ClearFrameLogProperty(PropertyWrite& write);
// A timing edit of a format named after the prefix ("UOCT_HPos",
// "INT_InputHPos"); null for another name. The inputs (bInput) have no sync
// widths and no vertical total.
using TimingSetter = eSysErrors (*)(VideoFormatContainer&, int);
TimingSetter TimingEditOf(const QString& name, std::string_view prefix, bool bInput);
// The label of a channel's scaler or sync value named after the prefix
// ("UOC_Sharpness", "WSS_Sharpness"); the offsets only for one channel
// (bScreens false).
std::optional<eDataLabel> ChannelValueLabel(const QString& name, std::string_view prefix, bool bScreens);
// A colour correction named after the prefix ("OCC_Hue", "WSC_Hue"; the
// brightness's name ends in a colon), into the document or sent at once;
// another name does nothing.
void SetOutputColor(FrameComm& link, const QString& name, std::string_view prefix, const QVariant& value,
                    ModuleType eModule, int iCard, int iChannel, FrameXMLData* pXMLData);
// The aux outputs ("AUX_").
void SetAuxProperty(PropertyWrite& write);
// The widescreen walls ("WS_") and their screens' settings and colour.
void SetWidescreenProperty(PropertyWrite& write);
void SetWidescreenScreenProperty(PropertyWrite& write);
void SetWidescreenColorProperty(PropertyWrite& write);

// The menu's property reads; pValue may be null (nothing is replied then).
void ReadPropertyValue(const QString& device, const QString& name, QVariant* pValue);

// Whether the property's name is the literal (case-sensitively).
inline bool PropertyNamed(const QString& name, std::string_view literal)
{
    return name == QLatin1String(literal.data(), qsizetype(literal.size()));
}

// A property that sends one value under its element.
struct NamedLabel
{
    std::string_view name;
    eDataLabel eLabel;
};
// The row of that name, or null.
template <size_t N> const NamedLabel* FindNamedLabel(const NamedLabel (&rows)[N], const QString& name)
{
    for (const NamedLabel& row : rows)
        if (PropertyNamed(name, row.name))
            return &row;
    return nullptr;
}


// The DVE cards: channel assignment and name ("DVE_"), key-frame video
// colour ("DVEV_"), effect ("DVEE_"), border and shadow ("DVEB_"), key-frame
// and channel picture options ("DVEKF_") and the shot boxes ("DVES_").
void SetDVEChannelProperty(PropertyWrite& write);
void SetDVEColorProperty(PropertyWrite& write);
void SetDVEEffectProperty(PropertyWrite& write);
void SetDVEBorderProperty(PropertyWrite& write);
void SetDVEKeyFrameProperty(PropertyWrite& write);
void SetDVEShotBoxProperty(PropertyWrite& write);

// A copy of the mirror taken in one hold of the model lock; null without it.
std::unique_ptr<FrameSettings> CopyOfMirror(Frame& frame);
// One side of a key through a DVE channel (on: the channel takes the source
// behind the key, the key the channel's return) or around it (off: the key
// takes the source behind the channel back). Reads pSettings only.
void RouteKeyAndDVE(FrameComm* pLink, int iDVEIndex, int iDVEChannelIndex, Mode eMode, BankEnum eBank,
                    signed char iKeyIndex, signed char iCutOrFill, FrameSettings* pSettings);

// The backgrounds, colour backgrounds and the bus map.
void SetBackgroundProperty(PropertyWrite& write);
void SetColorBucketProperty(PropertyWrite& write);
void SetBusMapProperty(PropertyWrite& write);
void SetBusClearProperty(PropertyWrite& write);
void SetMapButtonProperty(PropertyWrite& write);
void SetCancelMapButtonProperty(PropertyWrite& write);

// Transitions ("Trans_") and wipes ("WP_").
void SetTransitionProperty(PropertyWrite& write);
void SetWipeProperty(PropertyWrite& write);

// Clean feeds, a card's level-B support and the video inputs.
void SetCleanFeedAssignProperty(PropertyWrite& write);
void SetCleanFeedOutputProperty(PropertyWrite& write);
void SetCardLevelBProperty(PropertyWrite& write);
void SetInputProperty(PropertyWrite& write);
void SetActiveConnectorProperty(PropertyWrite& write);
void SetInputVideoColorProperty(PropertyWrite& write);
void SetInputSaveRestoreProperty(PropertyWrite& write);

// The memories ("MEM_").
void SetMemoryProperty(PropertyWrite& write);

// The downstream key's external inputs ("DSK_EnableProperty") and the
// network remote panels ("REMOTE_").
void SetDSKEnableProperty(PropertyWrite& write);
void SetRemotePanelDiscoveryProperty(PropertyWrite& write);
void SetRemotePanelAssignedProperty(PropertyWrite& write);
void SetRemotePanelUserDefProperty(PropertyWrite& write);
// The downstream key's cut and fill inputs as a device's input number.
constexpr int kDSKCutInput = 1;
constexpr int kDSKFillInput = 2;

// The controller's and the frame's network ("Enet"), the frame's address
// ("FrameConnection") and its discovery ("Discover").
void SetEnetProperty(PropertyWrite& write);
void SetFrameConnectionProperty(PropertyWrite& write);
void SetDiscoverProperty(PropertyWrite& write);

// The system: save of everything, output format and reference ("OS_",
// "RT_"), the backup memory, the software update and the tallies.
void SetSystemStateProperty(PropertyWrite& write);
void SetOutputReferenceProperty(PropertyWrite& write);
void SetBackupRestoreProperty(PropertyWrite& write);
void SetSoftwareUpdateProperty(PropertyWrite& write);
void SetTallyProperty(PropertyWrite& write);

// The universal inputs' card settings ("INC_") and timings ("INT_").
void SetInputCardProperty(PropertyWrite& write);
void SetInputTimingProperty(PropertyWrite& write);

// The diagnostics pages ("DG_"), the panel's test and locks, its firmware,
// the learned colours and the DVE link word.
void SetDiagnosticsProperty(PropertyWrite& write);
void SetPanelTestProperty(PropertyWrite& write);
void SetPanelLockProperty(PropertyWrite& write);
void SetPanelCodeMatchProperty(PropertyWrite& write);
void SetColorLearnProperty(PropertyWrite& write);
void SetDVELinkInfoProperty(PropertyWrite& write);

// "COMM", the custom buttons ("CB_") and "MISC_".
void SetCommBatchProperty(PropertyWrite& write);
void SetCustomButtonProperty(PropertyWrite& write);
void SetMiscProperty(PropertyWrite& write);
// The custom-button edits of the menu: each to the custom translator, the
// write echoed to the menu when it took it.
void HandleCustomButtonPropertySetValues(const QString& device, const QString& propertyName, const QString& value);

// --- shared by the groups -----------------------------------------------------------------
// The write back to the menu, when it exists, so that its pages refresh.
void EchoToMenu(const QString& device, const QString& name, const QVariant& value);
// A live window as the menu sends it: 18 comma-separated fields (12
// integers, four real mask edges, the aspect-ratio kind and the custom
// ratio; a field that is no number reads as 0). False for fewer fields.
bool ReadWindowGeometry(const QVariant& value, sPIPGeometry* pGeometry);
// Reads a text as exactly one decimal number, as "%d" would (leading blanks,
// a sign, digits; what follows is ignored): false, *piValue untouched, when
// it does not start with one.
bool ScanDecimal(const QString& text, int* piValue);
// Exactly iCount (1-4) decimal numbers, each after the separator (a blank
// stands for any white space, as in a "%d %d" pattern; another separator
// must follow the number at once). False, nothing written, for fewer numbers
// or a number that does not fit an int.
bool ScanNumbers(const QString& value, char separator, int iCount, int* piValues);

// Whether the frame settings' M/E lock is on (false without a frame).
bool MELockOn();
// Banks as the menu's writes number them: 0 M/E 1, 1 M/E 2, 2 the half bank.
constexpr int kHalfBank = 2;
using BankOperation = std::function<void(ePanelType ePanel, int iInstance)>;
// The bank rule: an M/E bank with the M/E lock on is both M/E banks, M/E 1
// first, in one batch on the main link; otherwise the bank itself; nothing
// for a bank outside 0-2.
void ApplyToBanks(PropertyWrite& write, int iBank, const BankOperation& operation);

// A video input as the menu names it, "module slot input connector".
struct InputDevice
{
    ModuleType eModule = Unknown_Module;
    int iSlot = 0;
    int iInput = 0;
    tag_eConnectorType eConn{};
    // The crosspoint (or the downstream-key input, with bDSK) and the
    // connector's section; only from ReadInputDevice.
    int iXPT = -1;
    bool bDSK = false;
    eDataLabel eConnLabel{};
};
// Module, slot, input and connector: all four numbers, in range; -8999 for
// fewer, -9994 for one out of range, *pInput untouched then.
eSysErrors ReadInputParams(const QString& device, InputDevice* pInput);
// The same, translated to the input's crosspoint with the connector checked.
eSysErrors ReadInputDevice(const QString& device, InputDevice* pInput);
