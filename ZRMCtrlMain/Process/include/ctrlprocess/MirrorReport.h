// The process's change log of the frame's mirror: one system-level line for
// the frame connecting and disconnecting, its state and cards, and each
// change of the sources an engineer watches first (the programme and preview
// of both M/Es and of the half M/E, the six aux outputs), as the mirror takes
// them. It observes the frame's subjects; it never changes anything.
#pragma once

class Frame;

// Registers the log's observers on the frame's subjects, once per process
// (the frame keeps its observers for good). Later calls do nothing.
void StartMirrorReport(Frame* pFrame);
