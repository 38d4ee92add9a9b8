// "DSK_EnableProperty" switches the controller's use of the downstream
// key's external cut and fill inputs (kept in the system variables, saved
// with the next save of everything); the "REMOTE_" writes start a discovery
// of the network remote panels, assign a discovered panel and give an aux
// panel a user-defined list. Each is echoed to the menu; nothing goes to
// the frame.
#include "NonVolatileStorage/SystemVars.h"
#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/ProcessGlobals.h"
#include "menuctrl/MenuCtrlInterface.h"

namespace
{
// The list number a value that is no number gives.
constexpr int kDefaultUserDefList = 90;
} // namespace

void SetDSKEnableProperty(PropertyWrite& write)
{
    SystemVars* pVars = GetSystemVars();
    ModuleType eModule = Unknown_Module;
    int iSlot = 0;
    int iInput = 0;
    // As the read of the same name: the connector is not asked for.
    if (!pVars || ConvertDeviceToParams(write.Device(), &eModule, &iSlot, &iInput, nullptr) < 0)
        return;
    const bool bOn = write.value.toInt() != 0;
    if (iInput == kDSKCutInput)
        pVars->SetDSKCutMode(bOn);
    else if (iInput == kDSKFillInput)
        pVars->SetDSKFillMode(bOn);
    else
        return;
    EchoToMenu(write.device, write.name, write.value);
}

void SetRemotePanelDiscoveryProperty(PropertyWrite& write)
{
    if (write.value.toString() != QLatin1String("start"))
        return;
    EchoToMenu(write.device, write.name, write.value);
    SetRemotePanelDiscoverMode(true);
}

void SetRemotePanelAssignedProperty(PropertyWrite& write)
{
    RemotePanelTranslatorIF* pRemote = getRemotePanelTranslator();
    if (!pRemote)
        return;
    // "type index"; a number that is not there stays -1 (unassigned).
    // A number too big for an int reads as none.
    int values[2] = {-1, -1};
    const QString text = write.value.toString();
    if (!ScanNumbers(text, ' ', 2, values))
        ScanNumbers(text, ' ', 1, values);
    pRemote->handleRemotePanelAssigment(write.device, static_cast<RemotePanelControlType>(values[0]), values[1]);
    EchoToMenu(write.device, write.name, write.value);
}

void SetRemotePanelUserDefProperty(PropertyWrite& write)
{
    RemotePanelTranslatorIF* pRemote = getRemotePanelTranslator();
    if (!pRemote)
        return;
    bool bOk = false;
    int iList = write.value.toInt(&bOk);
    if (!bOk)
        iList = kDefaultUserDefList;
    pRemote->handleUserDefinedChange(write.device, iList);
    EchoToMenu(write.device, write.name, write.value);
}
