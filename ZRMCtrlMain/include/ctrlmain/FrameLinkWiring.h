// Ties the frame links to the frame object: the links' host answers from the
// frame (idle flag, connection events, the state query, the still store's
// load, the tally), the translations read the frame's mirrored trees, the
// receive path applies documents through the frame root handler (into the
// frame, whose interfaces the frame object installs itself), and the
// frame's service registry reaches the main and fast links.
// The frame object knows nothing of the links; only this file knows both.
#pragma once

#include "base/SysErrors.h"

class Frame;
class FrameComm;

// Installs every tie for this frame, the process's frame object of
// StartFrameMgr (received documents reach that one), replacing earlier
// ties. Null: -9989 and nothing installed.
eSysErrors ConnectFrameLinks(Frame* pFrame);
// Removes every tie ConnectFrameLinks made. The host and model objects stay
// alive (a link thread may still be inside them) and serve the next
// ConnectFrameLinks of the same frame.
void DisconnectFrameLinks();

// The frame's registry entries for the main and fast links (installed and
// removed with the ties above).
void InstallFrameLinkEntries(FrameComm* pMain, FrameComm* pFast);
void RemoveFrameLinkEntries();
// The full state query of a link, for the host (the frame object's header
// and the link's cannot share a translation unit).
eSysErrors RunFullStateQuery(FrameComm& link);
