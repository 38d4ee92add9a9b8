/*
 * Forwards custom-panel button presses and edits of button mappings and short names to the shared
 * CustomMap from Map(), then asks the frame to refresh the panel buttons involved. The frame is
 * loaded from Frame::pInstance on each call, and each frame call is skipped when none is
 * installed; CopyCustomMap instead returns eERR_FAILED. A press checks the button's map type and
 * value before sending them to the frame, and the system save-all value is handled here instead.
 * GetCustomTranslator returns a process-wide translator unless SetCustomTranslator has installed
 * another one.
 */
#include "memories/CustomTranslator.h"

#include <atomic>

#include "Interface/FrameValueSink.h"
#include "frameobj/Frame.h"
#include "memories/MemoryServices.h"
#include "memories/PresetMgr.h"
#include "platform/Log.h"

namespace
{
// The installed translator; null makes GetCustomTranslator fall back to its own static one. Being
// atomic, install and lookup need no lock.
std::atomic<CustomTranslator*> g_pInstalled{nullptr};

// A plain cast with no range check of its own.
CustomBusEnum::Values Bus(int iBus)
{
    return static_cast<CustomBusEnum::Values>(iBus);
}
} // namespace

int CustomTranslator::HandleButtonPress(unsigned char uiBus, unsigned char uiBtn, eButtonState eBtnState)
{
    // An invalid bus is rejected before the map is read.
    if (!CustomBusEnum::isValidBus(uiBus))
        return eERR_OUT_OF_RANGE;
    CustomMap& map = Map();
    const CustomMapTypeEnum eType = map.getButtonCustomMapType(uiBus, uiBtn);
    const int iValue = map.getButtonValue(uiBus, uiBtn);
    // Loaded once per press; with no frame, send() still reports eERR_OK.
    Frame* pFrame = Frame::pInstance.load();
    auto send = [&]() -> int {
        return pFrame ? pFrame->SendCustomButton(Bus(uiBus), uiBtn, eType, iValue, eBtnState) : eERR_OK;
    };
    switch (eType)
    {
    case ecmt_System:
        if (!CustomMap::isValidShortName(ecmt_System, iValue))
            return eERR_OUT_OF_RANGE;
        // Only save-all is handled here; any other valid system value goes to the frame like the
        // other types.
        if (iValue != eSaveAll)
            return send();
        // The save runs on press only, not on release, and the menu then gets SystemState "0"; a
        // release, or no frame, still returns eERR_OK.
        if (eBtnState == BUTTON_PRESSED && pFrame)
        {
            pFrame->DoSysSaveAll();
            if (IFrameValueSink* pMenu = GetFrameValueSink())
                pMenu->FrameValueChanged("", "SystemState", "0");
        }
        return eERR_OK;
    case ecmt_Trans:
        return CustomMap::isValidShortName(ecmt_Trans, iValue) ? send() : eERR_OUT_OF_RANGE;
    case ecmt_Memory:
        return CustomMap::isValidMemoryLocation(iValue) ? send() : eERR_OUT_OF_RANGE;
    // These types are rejected with an out-of-range result and logged with their number.
    case ecmt_StillStore:
    case ecmt_Macro:
    case ecmt_ExtControl:
    case ecmt_NoMapType:
        DebugPrintf(" CustomTranslator::HandleButtonPress unsupported type: %d ", eType);
        return eERR_OUT_OF_RANGE;
    default:
        DebugPrintf(" CustomTranslator::HandleButtonPress unknown type: %d ", eType);
        return eERR_OUT_OF_RANGE;
    }
}

int CustomTranslator::HandleButtonMappingChange(unsigned char uiBus, unsigned char uiBtn, unsigned int uiMapType,
                                                unsigned int uiValue)
{
    // The map checks and stores the mapping; only a non-negative result refreshes that one button.
    const int iResult = Map().setCustomButtonData(uiBus, uiBtn, uiMapType, uiValue);
    if (iResult >= 0)
        if (Frame* pFrame = Frame::pInstance.load())
            pFrame->SendCustomPanelRefresh(Bus(uiBus), uiBtn);
    return iResult;
}

int CustomTranslator::HandleButtonMappingAdd(unsigned char uiBus, unsigned char uiBtn, unsigned int uiMapType,
                                             unsigned int uiValue)
{
    return HandleButtonMappingChange(uiBus, uiBtn, uiMapType, uiValue);
}

int CustomTranslator::HandleButtonMappingDelete(unsigned char uiBus, unsigned char uiBtn, bool bNotifyGUI)
{
    CustomMap& map = Map();
    if (!map.isValidBusAndButtonIndex(uiBus, uiBtn))
        return eERR_OUT_OF_RANGE;
    const int iResult = map.clearCustomButtonData(uiBus, uiBtn);
    if (iResult < 0)
        return iResult;
    // The GUI update is optional so that bulk deletes can skip it (DeleteAll passes false); the
    // frame refresh happens either way.
    if (bNotifyGUI)
        map.updateGUIButtonData(uiBus, uiBtn);
    if (Frame* pFrame = Frame::pInstance.load())
        pFrame->SendCustomPanelRefresh(Bus(uiBus), uiBtn);
    return iResult;
}

int CustomTranslator::HandleButtonMappingDeleteAll(unsigned int uiBus)
{
    if (!CustomBusEnum::isValidBus(static_cast<int>(uiBus)))
        return eERR_OUT_OF_RANGE;
    CustomMap& map = Map();
    const int iBus = static_cast<int>(uiBus);
    // Only buttons that hold a mapping are deleted; a failed delete does not stop the loop, and
    // the result is always eERR_OK.
    for (int i = 0; i < map.getMaxButtons(iBus); ++i)
        if (map.getButtonCustomMapType(iBus, i) != ecmt_NoMapType)
            HandleButtonMappingDelete(static_cast<unsigned char>(uiBus), static_cast<unsigned char>(i), false);
    return eERR_OK;
}

int CustomTranslator::HandleShortNameChange(unsigned int uiMapType, unsigned int uiValue, const std::string& sLabel)
{
    const int iResult = Map().setShortNameName(uiMapType, uiValue, sLabel);
    if (iResult >= 0)
        sendCustomPanelRefresh(static_cast<CustomMapTypeEnum>(uiMapType), uiValue);
    return iResult;
}

int CustomTranslator::HandleShortNameDescChange(unsigned int uiMapType, unsigned int uiValue,
                                                const std::string& sLabel)
{
    // A description change triggers no panel refresh.
    return Map().setShortNameDescription(uiMapType, uiValue, sLabel);
}

int CustomTranslator::setCustomMapName(CustomBusEnum::Values iBus, const std::string& name)
{
    const int iResult = Map().setCustomMapName(iBus, name);
    if (iResult >= 0)
        if (RemotePanelCustomIF* pRemote = GetRemotePanelCustom())
            pRemote->handleCustomListNameChange(iBus, name);
    return iResult;
}

int CustomTranslator::CopyCustomMap(CustomBusEnum::Values eOriginBus, CustomBusEnum::Values eDestinationBus)
{
    CustomMap& map = Map();
    // The copy is made before the frame is looked up; with no frame, eERR_FAILED comes back after
    // the map has already been copied.
    const int iResult = map.CopyCustomMap(eOriginBus, eDestinationBus);
    Frame* pFrame = Frame::pInstance.load();
    if (!pFrame)
        return eERR_FAILED;
    if (iResult >= 0)
        for (int i = 0; i < map.getMaxButtons(eDestinationBus); ++i)
            pFrame->SendCustomPanelRefresh(eDestinationBus, i);
    return iResult;
}

void CustomTranslator::sendCustomPanelRefresh(CustomMapTypeEnum eMapType, unsigned int uiValue)
{
    Frame* pFrame = Frame::pInstance.load();
    if (!pFrame)
        return;
    CustomMap& map = Map();
    // Every button on every bus is checked; only a button whose type and value both match is
    // refreshed. Renaming memory 3 refreshes each button mapped to ecmt_Memory with value 3.
    for (int b = 0; b < kCustomBuses; ++b)
        for (int i = 0; i < map.getMaxButtons(b); ++i)
            if (map.getButtonCustomMapType(b, i) == eMapType &&
                map.getButtonValue(b, i) == static_cast<int>(uiValue))
                pFrame->SendCustomPanelRefresh(Bus(b), i);
}

std::string CustomTranslator::getCustomMapName(CustomBusEnum::Values iBus)
{
    return Map().getCustomMapName(iBus);
}

int CustomTranslator::getNumberOfButtons(CustomBusEnum::Values iBus)
{
    return Map().getMaxButtons(iBus);
}

int CustomTranslator::GetLogicalButtonLabel(unsigned char uiBus, unsigned char uiBtn, std::string& label)
{
    return Map().getCustomButtonLabel(uiBus, uiBtn, label);
}

bool CustomTranslator::isAssigned(unsigned char uiBus, unsigned char uiBtn)
{
    return Map().isButtonAssigned(uiBus, uiBtn);
}

bool CustomTranslator::isBtnME2Control(unsigned char uiBus, unsigned char uiBtn)
{
    return Map().isBtnME2Control(uiBus, uiBtn);
}

bool CustomTranslator::isBtnDSKFxTrigger(unsigned char uiBus, unsigned char uiBtn)
{
    return Map().isBtnDSKFxTrigger(uiBus, uiBtn);
}

// Location n is shown when its preset exists and, if a pWithFiles list is given and reaches n, its
// entry is true; a null list or an index past its end filters nothing. Without a PresetMgr nothing
// is updated.
void CustomTranslator::initMemoryLocations(const std::vector<bool>* pWithFiles)
{
    PresetMgr* pPresets = FindPresetMgr();
    if (!pPresets)
        return;
    Map().updateGUIMemoryLocations(
        [pPresets, pWithFiles](UINT32 n) {
            return (!pWithFiles || n >= pWithFiles->size() || (*pWithFiles)[n]) && pPresets->Exist(n);
        },
                                   [pPresets](UINT32 n) { return pPresets->getDescription(n); });
}

int CustomTranslator::HandleMemoryLocationChange(unsigned int uiMemoryIndex, bool /*bFlag*/)
{
    // bFlag is ignored; only the GUI description of that location is refreshed.
    Map().updateGUIMemoryLocationDesc(uiMemoryIndex);
    return eERR_OK;
}

int CustomTranslator::HandleMemoryLocationDelete(unsigned int uiMemoryIndex)
{
    CustomMap& map = Map();
    const int iMemory = static_cast<int>(uiMemoryIndex);
    if (!CustomMap::isValidMemoryLocation(iMemory))
        return eERR_OUT_OF_RANGE;
    // The memory's short name and description are cleared and shown first, then every button
    // mapped to that memory is deleted with GUI notification.
    map.setShortNameName(ecmt_Memory, uiMemoryIndex, "");
    map.setShortNameDescription(ecmt_Memory, uiMemoryIndex, "");
    map.updateGUIShortNameData(ecmt_Memory, iMemory, true);
    for (int b = 0; b < kCustomBuses; ++b)
        for (int i = 0; i < map.getMaxButtons(b); ++i)
            if (map.getButtonCustomMapType(b, i) == ecmt_Memory && map.getButtonValue(b, i) == iMemory)
                HandleButtonMappingDelete(static_cast<unsigned char>(b), static_cast<unsigned char>(i), true);
    return eERR_OK;
}

CustomTranslator* GetCustomTranslator()
{
    // Built on first call and used whenever nothing is installed.
    static CustomTranslator s_processWide;
    CustomTranslator* p = g_pInstalled.load();
    return p ? p : &s_processWide;
}

CustomTranslator* SetCustomTranslator(CustomTranslator* pTranslator)
{
    // Returns the previously installed translator; passing null restores the fallback. The caller
    // keeps ownership.
    return g_pInstalled.exchange(pTranslator);
}
