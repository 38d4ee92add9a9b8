#include "ctrlpanel/EventFields.h"

#include <charconv>
#include <cstring>

#include "frameobj/FrameSubject.h"
#include "platform/GenericMutex.h"

namespace
{
// What strtol skips before a number in the "C" locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

int ReadEventFields(const char* sz, int* v, int iMax)
{
    int n = 0;
    if (!sz || !v)
        return 0;
    // Read as strtol in base 10 reads (blanks, one sign, digits), without
    // its locale and errno: the frame's whole state brings thousands.
    const char* p = sz;
    const char* const pEnd = sz + std::strlen(sz);
    while (n < iMax)
    {
        if (n > 0 && *p == '|')
            ++p;
        while (IsBlank(*p))
            ++p;
        // from_chars takes a minus sign but not a plus.
        if (*p == '+' && p[1] >= '0' && p[1] <= '9')
            ++p;
        int i = 0;
        const std::from_chars_result r = std::from_chars(p, pEnd, i);
        if (r.ec != std::errc())
            break;
        v[n++] = i;
        p = r.ptr;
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
