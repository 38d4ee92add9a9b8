// The sources the menu's writes name by numbers: a card's input, a mixer
// output, a test pattern, a colour background. Each fills the fields of its
// kind in a source that starts unassigned, and answers false for numbers
// that name no source (crosspoints 0 to 70, patterns 1 to 16, colour
// backgrounds 0 to 3).
#pragma once

#include "base/ModelTypes.h"
#include "elements/FrameInputStruct.h"

// An unassigned bus element's source.
sFrameInputStruct UnassignedSource();
// The bank whose clean feed (mix return) the mixer card's output 2, 5 or 8
// carries; eME_None for another output.
eME CleanFeedBankOfOutput(int iOutput);
bool IsSourceCrosspoint(int iXPT);

// Input (1-based) of the card in a slot; the mixer card's key inputs are
// no crosspoint.
bool InputSource(int iModule, int iSlot, int iInput, sFrameInputStruct* pSource);
// The crosspoint that carries a card's output.
bool OutputSource(int iModule, int iSlot, int iOutput, sFrameInputStruct* pSource);
// A source bucket (0 or more).
bool BucketSource(int iModule, INT32 iBucket, sFrameInputStruct* pSource);
bool TestPatternSource(int iPattern, sFrameInputStruct* pSource);
bool MatteSource(int iColorBackground, sFrameInputStruct* pSource);
