#include "frameobj/FrameServices.h"

void FrameServices::Clear()
{
    SetFrameComm(nullptr);
    SetFastFrameComm(nullptr);
    SetHWPanel(nullptr);
    SetBusTranslator(nullptr);
    SetTallyMgr(nullptr);
    SetCtrl(nullptr);
    SetCtrlCore(nullptr);
}

FrameServices& GetFrameServices()
{
    static FrameServices services;
    return services;
}
