#include "remotepanels/RemotePanelPress.h"

#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/FrameSubject.h"
#include "platform/Log.h"

bool RunRemotePanelPress(const std::function<void()>& press, std::chrono::milliseconds wait)
{
    const bool bIdle = WaitMenuAndAsyncIdle(wait);
    if (!bIdle)
        DebugPrintf("Timeout reached\r\n");
    GenericMutexLock lock(*GetHWMutex());
    struct HWUpdateFlag
    {
        HWUpdateFlag() { SetHWUpdateInProgress(true); }
        ~HWUpdateFlag() { SetHWUpdateInProgress(false); }
    } flag;
    // The press is a key's step: what it asks of other sections through
    // their notices is carried out before the next press.
    FrameEventTurn turn;
    if (press)
        press();
    return bIdle;
}
