// The numbers of a frame event's payload, as the panel sections read them:
// decimal numbers separated by blanks (or by "|", as the aux outputs' last
// buttons are reported). A section reads them into a fixed array and checks
// the count before it uses a field, so a payload that holds fewer numbers
// than an event needs is ignored, never read past.
#pragma once

#include <vector>

class FrameObserverInterface;
class FrameSubjectInterface;
class GenericMUTEX;

// At most iMax leading numbers of sz into v; how many were read. A number
// outside the int range, or anything that is no number, ends the reading.
int ReadEventFields(const char* sz, int* v, int iMax);

// Registers the observer with every subject not null that does not have it
// yet, holding pMutex (the frame-link mutex, when there is one) meanwhile.
void RegisterWithSubjects(FrameObserverInterface* pObserver, const std::vector<FrameSubjectInterface*>& subjects,
                          GenericMUTEX* pMutex);
