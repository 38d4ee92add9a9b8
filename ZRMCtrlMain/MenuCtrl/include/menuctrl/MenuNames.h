// The button labels of the sources selected on the mix-effect banks, the keys
// and the aux outputs, as the menu shows them next to each. Each sends its
// triples to the GUI of the moment and sends nothing when the GUI, the bus
// translator, the controller core (or, for the aux outputs, the frame
// settings) is missing; a label the bus translator cannot give suppresses
// only its own triple.
#pragma once

#include <string>

#include "base/ModelTypes.h"

// "HME": "BG_NamePGM" and "BG_NamePVW".
void UpdateGUI_HMEName();
// "M/E n": "BG_NamePGM" and "BG_NamePVW" of bank iME (0 or 1).
void UpdateGUI_FMEName(signed char iME);
// "DSK": "KY_NameCut" and "KY_NameFill".
void UpdateGUI_HMEKeyName();
// "M/E n, Key k": "KY_NameCut" and "KY_NameFill".
void UpdateGUI_FMEKeyName(signed char iME, signed char iKey);
// For every aux-output button (in order) that targets that side of that card
// output: "AUX_InName" with its source's label, when given, then
// "AUX_OutStatusChange" with 1 when the source is locked, else 0; the item is
// the button's number counted from 1.
void UpdateGUI_AUXName(ModuleType eModule, SlotNumber eSlot, int iOutIndex, bool bIsPVW);

// The label the menu shows for the still store's capture source; installed
// by the frame's still-store properties. 0, or negative with name untouched.
class StillSourceNameIF
{
public:
    virtual ~StillSourceNameIF() = default;
    virtual int GetStillSourceName(int iSrcType, int iXPTInput, int iTestPattern, int iMatteSrc, int iSrcBucket,
                                   std::string& name) = 0;
};
// Null until installed: the capture source's name is then not sent.
StillSourceNameIF* GetStillSourceNamer();
void SetStillSourceNamer(StillSourceNameIF* pNamer);
