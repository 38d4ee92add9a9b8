// The query step of every entity text command: the word options "qstatus",
// "qsettings" and "qall" (with "norecurse" to stay at the top level) are
// answered with the entity's XML text.
#pragma once

#include "base/SysErrors.h"
#include "entity/XMLIF.h"

class Command;

// With "qstatus" or "qall" the status writer pSXMLIF writes itself with
// XML_QUERY_STATUS, then with "qsettings" or "qall" the settings writer
// pXMLIF with XML_QUERY_SETTINGS, both into one new document and recursively
// unless "norecurse" is given; the indented text is sent with SendString (so
// the status line with +0000 precedes it) and eERR_OK is returned. Without a
// query option nothing is sent and the result is eERR_NOT_FOUND: the caller
// goes on with its own options. A document that cannot be made: the error
// "HandleXMLQuery Failed to create FrameXMLData\n" and eERR_FAILED.
eSysErrors HandleXMLQuery(Command* pCmd, XMLIF* pXMLIF, XMLIF* pSXMLIF);
