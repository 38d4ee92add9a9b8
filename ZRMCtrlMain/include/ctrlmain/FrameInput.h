// The source record now lives with the frame objects, which pass it on.
#pragma once

#include "frameobj/FrameInput.h"
