// What the link's aux, output and input builders read beyond their
// arguments: the controller's mirror of the frame (which card each slot
// holds, the active connector of a universal input, the widescreen groups of
// the universal outputs) and the bus translator's aux output table.
// The controller installs its implementations; tests install fakes. With
// nothing installed the getters answer null and every caller copes.
#pragma once

#include "base/ModelTypes.h"
#include "elements/CtrlElements.h"
#include "platform/Types.h"
#include "video/VideoFormatDefs.h"
#include "xml/DataLabels.h"

class FrameSettings;
class FrameStatus;
class FrameXMLData;

class CtrlFrameModel
{
public:
    virtual ~CtrlFrameModel() = default;
    // The module type the frame status reports for a slot (1..14);
    // Unknown_Module for an empty or unknown slot.
    virtual ModuleType GetSlotModuleType(UINT8 uiSlot) = 0;
    // The active connector of a universal input card's channel (0-based
    // card and channel); false where the settings hold no such channel.
    virtual bool GetUIChannelActiveConnector(int iCard, int iChannel, tag_eConnectorType* peConn) = 0;
    // The mirrored settings and status trees themselves; null where the
    // model has none (then the translations that read cards say so).
    virtual FrameSettings* GetFrameSettings() { return nullptr; }
    virtual FrameStatus* GetFrameStatus() { return nullptr; }
    // Adds the aux command of a universal output channel for the other
    // screens of its widescreen group to the document.
    virtual void AddWSAuxScreensToATRN_CUT(SlotNumber eSlot, int iIndex, eDataLabel eLabel, FrameXMLData* pXMLData)
    {
        (void)eSlot;
        (void)iIndex;
        (void)eLabel;
        (void)pXMLData;
    }
    // Whether the factory set-up of the aux-mixer variant still holds (the
    // links' host answers the menu with it).
    virtual bool IsValidTessaroSetup() { return false; }
};

class CtrlBusTranslator
{
public:
    virtual ~CtrlBusTranslator() = default;
    virtual CtrlAuxOutElement GetAuxOutInfo(int iAuxIndex) = 0;
    // The source bucket that feeds an aux output; -1 when there is none.
    virtual INT32 GetSrcBucketSettingPointer(int iAuxIndex) = 0;
};

// The installed objects or null; the caller of a setter keeps the object.
CtrlFrameModel* GetCtrlFrameModel();
void SetCtrlFrameModel(CtrlFrameModel* pModel);
CtrlBusTranslator* GetCtrlBusTranslator();
void SetCtrlBusTranslator(CtrlBusTranslator* pTranslator);
