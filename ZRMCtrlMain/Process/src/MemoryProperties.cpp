// The memory page: store and recall go through the memory panel (mode,
// number and ENTER, as on the panel's keypad); the section choices, deletes,
// locks, descriptions and function keys go to the memory manager. Nothing is
// taken while the manager is storing or recalling a memory.
#include <QStringList>

#include <string>

#include "PropertyHandlers.h"
#include "ctrlprocess/PropertyServices.h"
#include "frameobj/Frame.h"
#include "memories/CustomTranslator.h"
#include "memories/PresetMgr.h"
#include "platform/Log.h"

namespace
{
// "MEM_Action": the device names the action and the value is one number. For Mode it is the mode,
// for Num the memory number, for Delete the memory, for Enter the key state, and for KeyPress the
// key. Mode is given to both the manager and the panel, so the two stay in step.
void HandleMemoryAction(PropertyWrite& write, PresetMgr& presets, Frame& frame)
{
    const int iValue = write.value.toInt();
    const std::string action = write.device.toStdString();
    if (action == "Mode")
    {
        const auto eMode = static_cast<tag_eMemoryStoreRecall>(iValue);
        presets.SetActiveMode(eMode, 0, false);
        frame.SetMemoryMode(eMode);
    }
    else if (action == "Num")
    {
        // A number reaches the panel only while a store or recall mode is active. With eNone it is
        // logged and dropped, so choosing a number before a mode does nothing.
        const tag_eMemoryStoreRecall eMode = presets.GetActiveMode();
        DebugPrintf("MEM %d selected (%d %d)", iValue, eMode, presets.GetProcessDataInProgress());
        if (eMode != eNone)
            frame.SetMemoryNumSelected(iValue);
        else
            DebugPrintf("Ignored");
    }
    else if (action == "Delete")
        presets.Delete(static_cast<unsigned int>(iValue));
    else if (action == "Enter")
        frame.SetMemoryENTERBtn(iValue);
    else if (action == "KeyPress")
    {
        // Looks up the memory assigned to the key. Only a positive memory number starts a remote
        // recall, and nothing happens when the bus panel is absent.
        const int iMemory = presets.getMemoryWithKeyAssign(iValue);
        BusPanelPropertiesIF* pPanel = GetBusPanelProperties();
        if (iMemory > 0 && pPanel)
            pPanel->SetForRemoteMemoryRecall(iMemory);
    }
}

// The module numbers that a "MEM_Active" device carries. ME1 and ME2 are 0 and 1, and those values
// are passed on as the full bank index.
enum eMemoryModule
{
    eModuleME1 = 0,
    eModuleME2,
    eModuleHalfBank,
    eModuleSystem,
    eModuleCustom,
    eModuleStills,
    eModuleAux,
    eModuleDVE,
};

// "MEM_Active": the device is the module, the value ",sub,mode[,instance]"
// (mode 2 enables, anything else disables; the instance "0" when absent).
void HandleMemorySections(PropertyWrite& write, PresetMgr& presets)
{
    int iModule = -1;
    const QStringList fields = write.value.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
    // A device that is not a decimal, or a value with fewer than three fields, is ignored.
    // Example: ",3,2" splits into "", "3" and "2": sub 3, mode 2, so enabled, with instance "0".
    if (!ScanDecimal(write.device, &iModule) || fields.size() < 3)
        return;
    const int iSub = fields[1].toInt();
    const bool bOn = fields[2].toInt() == 2;
    const std::string instance = fields.size() >= 4 ? fields[3].toStdString() : std::string("0");
    switch (iModule)
    {
    case eModuleME1:
    case eModuleME2:
        presets.SetActiveFMEEnables(static_cast<tag_ePresetFMEEnables>(iSub), unsigned(iModule), bOn);
        break;
    case eModuleHalfBank:
        presets.SetActiveHMEEnables(static_cast<tag_ePresetHMEEnables>(iSub), 0, bOn);
        break;
    case eModuleSystem:
        presets.SetActiveSYSEnables(static_cast<tag_ePresetSYSEnables>(iSub), instance, bOn);
        break;
    case eModuleCustom:
        presets.SetActiveCustEnables(static_cast<tag_ePresetCustEnables>(iSub), bOn);
        break;
    case eModuleStills:
        presets.SetActiveStillEnables(static_cast<tag_ePresetStillEnables>(iSub), bOn);
        break;
    case eModuleAux:
    {
        // The aux output as a byte (255: all of them); the instance 0 the
        // source, 1 the rate, anything else both.
        const auto uiAux = static_cast<UINT8>(iSub);
        // The instance text is read with toInt, so text that is not a number counts as 0. Example:
        // "1" sets the rate alone, "0" the source alone, "2" both.
        const int iWhich = QString::fromStdString(instance).toInt();
        if (iWhich != 1)
            presets.SetActiveAUXSrcEnables(uiAux, bOn);
        if (iWhich != 0)
            presets.SetActiveAUXRateEnables(uiAux, bOn);
        break;
    }
    case eModuleDVE:
        presets.SetActiveDVEEnables(static_cast<tag_ePresetDVEEnables>(iSub), instance, bOn);
        break;
    default:
        break;
    }
}

// "MEM_Info": the device names the field, the value "number,text".
void HandleMemoryInfo(PropertyWrite& write, PresetMgr& presets, Frame& frame)
{
    const QStringList fields = write.value.toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
    // Only field 1 is used as the text, so a description that contains a comma keeps just the part
    // before it.
    if (fields.size() < 2)
        return;
    const auto uiNumber = static_cast<unsigned int>(fields[0].toInt());
    const std::string field = write.device.toStdString();
    if (field == "Lock")
        presets.setLock(uiNumber, fields[1].toInt() != 0);
    else if (field == "KeyAssign")
        presets.setKeyAssign(uiNumber, fields[1].toInt());
    else if (field == "Description")
    {
        const std::string text = fields[1].toStdString();
        const tag_eMemoryStoreRecall eMode = presets.GetActiveMode();
        // While a store is in progress, the text becomes the description of the memory being
        // stored and the number is not used.
        if (eMode == eStore)
        {
            presets.SetActiveDescription(text);
            return;
        }
        // Outside a store, the numbered memory's description is changed, the panel is given the
        // mode again, and the custom translator is told that this location changed.
        presets.setDescription(uiNumber, text);
        frame.SetMemoryMode(eMode);
        if (CustomTranslator* pCustom = GetCustomTranslator())
            pCustom->HandleMemoryLocationChange(uiNumber, false);
    }
}
} // namespace

// Entry point for the memory properties. It does nothing when the manager or frame is missing or
// the manager is busy, and names other than the three below are ignored.
void SetMemoryProperty(PropertyWrite& write)
{
    PresetMgr* pPresets = FindPresetMgr();
    Frame* pFrame = GetFrame();
    if (!pPresets || pPresets->GetProcessDataInProgress() || !pFrame)
        return;
    const std::string name = write.name.toStdString();
    if (name == "MEM_Action")
        HandleMemoryAction(write, *pPresets, *pFrame);
    else if (name == "MEM_Active")
        HandleMemorySections(write, *pPresets);
    else if (name == "MEM_Info")
        HandleMemoryInfo(write, *pPresets, *pFrame);
}
