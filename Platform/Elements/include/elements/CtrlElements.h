// The two element types the panels, the bus map, the memories and the menu
// pass around as plain values: what a bus button selects (CtrlBusElement) and
// what an aux-output button targets (CtrlAuxOutElement).
#pragma once

#include <string>

#include "base/ModelTypes.h"
#include "elements/ElementTypes.h"
#include "elements/FrameInputStruct.h"
#include "platform/Types.h"
#include "source/SrcTypes.h"

#include "source/Src.h"

class CtrlBusElement
{
public:
    static constexpr size_t kMaxLabel = 8;
    // The black matte: local colour, video black.
    static constexpr UINT16 kBlackY = 0x1000;
    static constexpr UINT16 kBlackChroma = 0x8000;

    // Not assigned, empty label.
    CtrlBusElement() { InitToUnassigned(); }
    // A frame input holding that source (no label).
    explicit CtrlBusElement(SrcSettings src) { InitToSrcSettings(src); }

    // The black source: a frame input, a local matte of video black,
    // labelled "Black".
    void InitToBlack();
    // Nothing assigned; every field back to its default.
    void InitToUnassigned();
    // A frame input of that crosspoint, chosen on that kind of card.
    void InitToXPTInput(const char* szLabel, XPTInput eInput, ModuleType eModule);
    void InitToTestPattern(const char* szLabel, eTestPattern ePattern);
    void InitToMatte(const char* szLabel, MatteColorSrc eSrc, UINT16 uiY, UINT16 uiCb, UINT16 uiCr);
    // A frame input of the source bucket (no label).
    void InitToSrcBucket(UINT8 uiBucket);
    // A frame input of that source's type and values (no label).
    void InitToSrcSettings(SrcSettings src);

    // Make the source a matte, or a source bucket; the label and input type
    // stay.
    void SetMatte(MatteColorSrc eSrc, UINT16 uiY, UINT16 uiCb, UINT16 uiCr);
    void SetSrcBucket(UINT8 uiBucket);
    // Keeps at most 8 characters (a null label is empty). False when the
    // label was cut.
    bool SetLabel(const char* szLabel);
    std::string GetLabel() const { return szLabel; }

    bool IsAssigned() const { return eInputType != BT_ROUTE_NOT_ASSIGNED; }
    // One debug line naming the element.
    void DebugPrint() const;
    // "frame input xpt 12 (module 1) 'CAM 1'" and the like.
    std::string Describe() const;

    // The same source: the same input type and, for an assigned element, the
    // same source of the same kind (the label, the lock and the card kind it
    // was chosen on do not count). Two unassigned elements are equal; black
    // equals only a local matte of the same black.
    bool operator==(const CtrlBusElement& other) const;
    bool operator!=(const CtrlBusElement& other) const { return !(*this == other); }

    char szLabel[kMaxLabel + 1];
    eBusInputSrcType eInputType;
    sFrameInputStruct sFrameInputInfo;
};

class CtrlAuxOutElement
{
public:
    // Not assigned.
    CtrlAuxOutElement() = default;

    // The default target of aux-output button iIndex: buttons 0 to 5 the
    // mixer card's aux outputs 0 to 5, buttons 6 to 29 the eight outputs of
    // the aux output cards in slots 11, 12 and 13, in turn; each its
    // programme side. Any other number: not assigned.
    void Init(int iIndex);
    // bClearAll: every field back to the default; otherwise only the type
    // becomes not assigned and the target stays (so the output it was
    // assigned to can still be released).
    void InitToUnassigned(bool bClearAll);
    void InitUsingModuleSlotOutIndex(ModuleType eModule, SlotNumber eSlot, UINT16 uiIndex, eAuxBusOutputType eType);

    bool IsAssigned() const { return eOutType != AUX_SRC_TYPE_NOT_ASSIGNED; }
    bool IsPVW() const { return eOutType == AUX_SRC_PVW_TYPE_FRAME; }
    // Assigned and targeting that output of that card (either side).
    bool MatchUsingModuleSlotOutIndex(ModuleType eModule, SlotNumber eSlot, UINT16 uiIndex) const;

    // The same target and side; two unassigned elements are equal. The name
    // does not count.
    bool operator==(const CtrlAuxOutElement& other) const;
    bool operator!=(const CtrlAuxOutElement& other) const { return !(*this == other); }

    eAuxBusOutputType eOutType = AUX_SRC_TYPE_NOT_ASSIGNED;
    std::string qInputSrcName;
    SlotNumber eSlotNum = SlotNum_Invalid;
    ModuleType eModuleType = Unknown_Module;
    UINT16 uiIndex = 0;
};
