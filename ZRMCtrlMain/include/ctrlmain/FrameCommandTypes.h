// The command values now live with the frame objects, which pass them on.
#pragma once

#include "frameobj/FrameCommandTypes.h"
