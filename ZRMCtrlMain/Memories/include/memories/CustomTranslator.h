// The custom button translator: turns a press of a custom button into an
// event for the panel sections (through the frame object's controller-side
// custom document), applies the menu's edits of the map and of the short
// names with the panel refreshes they need, and keeps the map's memory
// buttons in step with the memory registers. No state of its own besides
// the map it works on; no lock (the map's callers are serialised, see
// memories/CustomMap.h).
#pragma once

#include <string>
#include <vector>

#include "frameobj/CtrlNotifyTypes.h"
#include "memories/CustomMap.h"

class CustomTranslator
{
public:
    // The map worked on; null: the process-wide store (getCustomMaps), looked
    // up at each call.
    explicit CustomTranslator(CustomMap* pMap = nullptr) : m_pCustomMap(pMap) {}
    virtual ~CustomTranslator() = default;

    // 0, or -9994 when the press is not handled (an invalid bus, a button
    // mapped to nothing valid or to an unsupported type). A save-all button
    // saves on the press only; every other press and release is sent on.
    // The press and the queries below are virtual so that the remote custom
    // panels' tests can give a bus any number of buttons.
    virtual int HandleButtonPress(unsigned char uiBus, unsigned char uiBtn, eButtonState eBtnState);

    // The map's result; on success the button is redrawn.
    int HandleButtonMappingChange(unsigned char uiBus, unsigned char uiBtn, unsigned int uiMapType,
                                  unsigned int uiValue);
    int HandleButtonMappingAdd(unsigned char uiBus, unsigned char uiBtn, unsigned int uiMapType, unsigned int uiValue);
    // -9994 for an unknown bus and button.
    int HandleButtonMappingDelete(unsigned char uiBus, unsigned char uiBtn, bool bNotifyGUI);
    // -9994 for an invalid bus; unmaps every assigned button of it, 0.
    int HandleButtonMappingDeleteAll(unsigned int uiBus);
    // A renamed short name redraws every button showing it.
    int HandleShortNameChange(unsigned int uiMapType, unsigned int uiValue, const std::string& sLabel);
    int HandleShortNameDescChange(unsigned int uiMapType, unsigned int uiValue, const std::string& sLabel);
    int setCustomMapName(CustomBusEnum::Values iBus, const std::string& name);
    // The map's copy; -9999 without the frame object (the copy stays made),
    // else on success every button of the destination is redrawn.
    int CopyCustomMap(CustomBusEnum::Values eOriginBus, CustomBusEnum::Values eDestinationBus);
    // Redraws every button of every bus mapped to this type and value.
    void sendCustomPanelRefresh(CustomMapTypeEnum eMapType, unsigned int uiValue);

    virtual std::string getCustomMapName(CustomBusEnum::Values iBus);
    virtual int getNumberOfButtons(CustomBusEnum::Values iBus);
    virtual int GetLogicalButtonLabel(unsigned char uiBus, unsigned char uiBtn, std::string& label);
    virtual bool isAssigned(unsigned char uiBus, unsigned char uiBtn);
    virtual bool isBtnME2Control(unsigned char uiBus, unsigned char uiBtn);
    bool isBtnDSKFxTrigger(unsigned char uiBus, unsigned char uiBtn);

    // The memory hooks: after the memories are loaded, after one was stored
    // or renamed, after one was deleted.
    // pWithFiles: the registers that have a file (the others hold no memory
    // and are not asked); null: every register is asked.
    void initMemoryLocations(const std::vector<bool>* pWithFiles = nullptr);
    int HandleMemoryLocationChange(unsigned int uiMemoryIndex, bool bFlag);
    int HandleMemoryLocationDelete(unsigned int uiMemoryIndex);

private:
    CustomMap& Map() const { return m_pCustomMap ? *m_pCustomMap : *getCustomMaps(); }

    CustomMap* m_pCustomMap;
};

// The process-wide translator: the installed one, else one over the
// process-wide store, created on first use and never deleted.
CustomTranslator* GetCustomTranslator();
// Installs a translator (null: the process-wide one again); the previous one.
CustomTranslator* SetCustomTranslator(CustomTranslator* pTranslator);
