// A frame mirror and an aux output table for the builders' tests, installed
// for the life of the object.
#pragma once

#include <map>
#include <utility>

#include "ctrlmain/CtrlFrameModel.h"
#include "xml/FrameXMLData.h"

// Registers itself as the process-wide frame model on construction and clears that registration on
// destruction. Copying is deleted, so only this one object undoes its own registration.
class FakeFrameModel : public CtrlFrameModel
{
public:
    FakeFrameModel() { SetCtrlFrameModel(this); }
    ~FakeFrameModel() override { SetCtrlFrameModel(nullptr); }
    FakeFrameModel(const FakeFrameModel&) = delete;
    FakeFrameModel& operator=(const FakeFrameModel&) = delete;

    // Returns the module type of a slot listed in the map. A slot that is not listed gives
    // Unknown_Module.
    ModuleType GetSlotModuleType(UINT8 uiSlot) override
    {
        const auto it = slots.find(uiSlot);
        return it == slots.end() ? Unknown_Module : it->second;
    }
    // On a miss the function returns false and leaves *peConn unchanged. Callers must check the
    // result before they read it.
    bool GetUIChannelActiveConnector(int iCard, int iChannel, tag_eConnectorType* peConn) override
    {
        const auto it = connectors.find({iCard, iChannel});
        if (it == connectors.end())
            return false;
        *peConn = it->second;
        return true;
    }
    // Marks the document as the widescreen group's part.
    void AddWSAuxScreensToATRN_CUT(SlotNumber eSlot, int iIndex, eDataLabel eLabel, FrameXMLData* pXMLData) override
    {
        // Records only the call count and the last arguments. The document itself is not modified.
        ++wsCalls;
        lastWS = {eSlot, iIndex};
        lastWSLabel = eLabel;
        (void)pXMLData;
    }

    std::map<UINT8, ModuleType> slots;
    std::map<std::pair<int, int>, tag_eConnectorType> connectors;
    int wsCalls = 0;
    // (-1, -1) means no widescreen call has happened yet.
    std::pair<int, int> lastWS{-1, -1};
    eDataLabel lastWSLabel = eFrameSettings;
};

// Installs itself as the global bus translator for its lifetime, following the same pattern as
// FakeFrameModel.
class FakeBusTranslator : public CtrlBusTranslator
{
public:
    FakeBusTranslator() { SetCtrlBusTranslator(this); }
    ~FakeBusTranslator() override { SetCtrlBusTranslator(nullptr); }
    FakeBusTranslator(const FakeBusTranslator&) = delete;
    FakeBusTranslator& operator=(const FakeBusTranslator&) = delete;

    // An aux index not in the map yields a default-constructed element.
    CtrlAuxOutElement GetAuxOutInfo(int iAuxIndex) override
    {
        const auto it = auxes.find(iAuxIndex);
        return it == auxes.end() ? CtrlAuxOutElement{} : it->second;
    }
    // An aux index not in the map yields -1.
    INT32 GetSrcBucketSettingPointer(int iAuxIndex) override
    {
        const auto it = buckets.find(iAuxIndex);
        return it == buckets.end() ? -1 : it->second;
    }

    std::map<int, CtrlAuxOutElement> auxes;
    std::map<int, INT32> buckets;
};
