// The handlers of the routes in PropertyRoutes.def, one declaration per
// handler (the groups' own files define them).
#pragma once

#include <memory>

#include "ctrlprocess/PropertyDispatch.h"
#include "elements/ElementTypes.h"
#include "base/ModelTypes.h"

class Frame;
class FrameComm;
class FrameSettings;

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

// Reads a text as exactly one decimal number, as "%d" would (leading blanks,
// a sign, digits; what follows is ignored): false, *piValue untouched, when
// it does not start with one.
bool ScanDecimal(const QString& text, int* piValue);
