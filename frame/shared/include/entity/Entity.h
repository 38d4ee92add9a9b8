// The entity family pattern. GUIDE TO BE WRITTEN
#pragma once

#include "entity/EntityHandler.h"
#include "entity/EntityRecord.h"
#include "entity/EntityRows.h"
#include "entity/Sections.h"
#include "entity/XMLIF.h"
