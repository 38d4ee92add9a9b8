// The handlers of the routes in PropertyRoutes.def, one declaration per
// handler (the groups' own files define them).
#pragma once

#include "ctrlprocess/PropertyDispatch.h"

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

// The menu's property reads; pValue may be null (nothing is replied then).
void ReadPropertyValue(const QString& device, const QString& name, QVariant* pValue);

// Reads a text as exactly one decimal number, as "%d" would (leading blanks,
// a sign, digits; what follows is ignored): false, *piValue untouched, when
// it does not start with one.
bool ScanDecimal(const QString& text, int* piValue);
