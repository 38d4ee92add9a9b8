// The two interfaces every entity family builds on: XMLIF, the base of every
// EXMLIF (a record that can write itself into a frame document), and
// ConfigFileCmdIF, the base of the command interfaces of the entities whose
// settings can be saved, recalled and reset as a whole.
#pragma once

#include "base/SysErrors.h"
#include "xml/FrameDataStorage.h"

class XMLIF
{
public:
    virtual ~XMLIF() = default;
    virtual eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) = 0;
};

class ConfigFileCmdIF
{
public:
    virtual ~ConfigFileCmdIF() = default;
    virtual eSysErrors Save() = 0;
    virtual eSysErrors Recall() = 0;
    virtual eSysErrors Reset() = 0;
};
