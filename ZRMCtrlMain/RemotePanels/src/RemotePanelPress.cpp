#include "remotepanels/RemotePanelPress.h"

#include "ctrlmain/GenericMutex.h"
#include "ctrlmain/ProcessGlobals.h"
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
    if (press)
        press();
    return bIdle;
}
