// The named recursive lock lives with the platform's services, below the
// socket transport that also takes one; this header keeps the controller's
// includes as they are.
#pragma once

#include "platform/GenericMutex.h"
