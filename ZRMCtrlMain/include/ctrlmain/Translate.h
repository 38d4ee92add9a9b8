// Translations between the frame's crosspoint inputs and the banks, slots
// and cards that carry them. Pure functions of their arguments and, where a
// translation depends on what is fitted, of the mirrored frame model.
#pragma once

#include <string>

#include "base/ModelTypes.h"
#include "xml/ModelEnums.h"

// The crosspoint input that carries a bank's clean-feed output and the name
// the panels show for it ("CLN", "CLN1", "CLN2"; empty for other banks).
// Outputs no crosspoint carries give XPTInput_TEST_IN. Null outputs are
// skipped.
void TranslateMEToXPT(eME eMEType, eCLNOut eOutput, XPTInput* eXPT, std::string* qName);
