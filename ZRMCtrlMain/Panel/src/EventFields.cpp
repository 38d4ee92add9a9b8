#include "ctrlpanel/EventFields.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "frameobj/FrameSubject.h"
#include "platform/GenericMutex.h"

int ReadEventFields(const char* sz, int* v, int iMax)
{
    int n = 0;
    if (!sz || !v)
        return 0;
    const char* p = sz;
    while (n < iMax)
    {
        if (n > 0 && *p == '|')
            ++p;
        char* pEnd = nullptr;
        errno = 0;
        const long l = std::strtol(p, &pEnd, 10);
        if (pEnd == p || errno == ERANGE || l < INT_MIN || l > INT_MAX)
            break;
        v[n++] = static_cast<int>(l);
        p = pEnd;
    }
    return n;
}

void RegisterWithSubjects(FrameObserverInterface* pObserver, const std::vector<FrameSubjectInterface*>& subjects,
                          GenericMUTEX* pMutex)
{
    if (pMutex)
        pMutex->getMutex();
    for (FrameSubjectInterface* pSubject : subjects)
        if (pSubject && !pSubject->IsObserver(pObserver))
            pSubject->RegisterObserver(pObserver);
    if (pMutex)
        pMutex->releaseMutex();
}
