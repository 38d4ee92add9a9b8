// What the receive framer needs of the frame root's handler: the processing
// of one received frame document into its answer. The frame root model's
// handler implements it and installs itself with SetFrameHandler when it is
// built; until then GetFrameHandler() is null and the framer skips received
// documents. Tests install a recording handler.
#pragma once

#include "base/SysErrors.h"
#include "cmd/FrameInterfaceDecls.h"
#include "xml/FrameDataStorage.h"

class UserInterface;

class FrameXMLHandlerIF
{
public:
    virtual ~FrameXMLHandlerIF() = default;
    // fds is the received document, pfdsResp an empty document for the answer.
    virtual eSysErrors ProcessXML(UserInterface* pUserIntr, FrameDataStorage& fds, FrameDataStorage& pfdsResp,
                                  FrameSetIF* pSetIF, FrameSetStatusIF* pSetStatusIF, FrameXMLIF* pXMLIF,
                                  FrameXMLIF* pStatusXMLIF, FrameCmdIF* pCmdIF) = 0;
};

// The process-wide frame root handler, or null before it exists.
FrameXMLHandlerIF* GetFrameHandler();
// Installs (or, with nullptr, removes) it; returns the previous one.
FrameXMLHandlerIF* SetFrameHandler(FrameXMLHandlerIF* pHandler);
