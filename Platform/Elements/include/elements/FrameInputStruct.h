// The source record lives with the controller's shared interfaces, where the
// stored bus buttons keep it too.
#pragma once

#include "Interface/FrameInput.h"
