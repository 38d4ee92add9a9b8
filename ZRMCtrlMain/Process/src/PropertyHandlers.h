// The handlers of the routes in PropertyRoutes.def, one declaration per
// handler (the groups' own files define them).
#pragma once

#include <optional>
#include <string_view>

#include "base/ModelTypes.h"
#include "ctrlprocess/PropertyDispatch.h"
#include "xml/DataLabels.h"

class FrameXMLData;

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

// Reads a text as exactly one decimal number, as "%d" would (leading blanks,
// a sign, digits; what follows is ignored): false, *piValue untouched, when
// it does not start with one.
bool ScanDecimal(const QString& text, int* piValue);
