// The entity family pattern. GUIDE TO BE WRITTEN
#pragma once

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/EntityHandler.h"
#include "entity/EntityRecord.h"
#include "entity/EntityRows.h"
#include "entity/HandleXMLQuery.h"
#include "entity/Sections.h"
#include "entity/XMLIF.h"
