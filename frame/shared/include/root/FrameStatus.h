// The root of the status half of the frame model: what the frame reports of
// itself (software version, state, the card kind and state of each of its 14
// slots) and, by value, the status of every card position
// (root/FrameChildren.h). Its section is "Frame" instance 0, as the root
// settings'.
#pragma once

#include <array>
#include <string>

#include "base/Debug.h"
#include "base/ModelTypes.h"
#include "base/Mutex.h"
#include "base/SysErrors.h"
#include "root/FrameSettings.h"

enum FrameState : INT32
{
    Frame_Init = 0,
    Frame_Ready = 1,
    Frame_Busy = 2,
};

enum SlotState : INT32
{
    Slot_Empty = 0,
    Slot_Invalid_Card = 1,
    Slot_Occupied = 2,
};

class FrameSetStatusIF
{
public:
    virtual ~FrameSetStatusIF() = default;
    virtual eSysErrors SetSlotModuleType(SlotNumber slot, ModuleType type) = 0;
    virtual eSysErrors SetSlotState(SlotNumber slot, SlotState state) = 0;
    virtual eSysErrors SetFrameSWVersion(std::string version) = 0;
    virtual eSysErrors SetFrameState(FrameState state) = 0;
    FRAME_CHILDREN(FRAME_CHILD_SET_STATUS_IF)
};

class FrameGetStatusIF
{
public:
    virtual ~FrameGetStatusIF() = default;
    virtual ModuleType GetSlotModuleType(SlotNumber slot) = 0;
    virtual SlotState GetSlotState(SlotNumber slot) = 0;
    virtual std::string GetFrameSWVersion() = 0;
    virtual FrameState GetFrameState() = 0;
    FRAME_CHILDREN(FRAME_CHILD_GET_STATUS_IF)
};

class FrameStatus : public FrameXMLIF, public FrameSetStatusIF, public FrameGetStatusIF, public Debug, public Mutex
{
public:
    static constexpr int kSlots = 14;

    // Frame_Init; slots 1..13 empty with Unknown_Module, slot 14 occupied by
    // the system card (all set); no version; the cards numbered.
    FrameStatus();
    FrameStatus(const FrameStatus&) = default;
    FrameStatus& operator=(const FrameStatus&) = default;
    ~FrameStatus() override = default;

    // Creates or reuses "Frame" 0; for status and all queries "SWVrsn",
    // "FrameState" and a "Slot" section (1..14) per slot with a set flag,
    // then with bRecurse the cards (video format, buckets, system, mixer,
    // multiviewer, universal inputs, universal outputs, native inputs, DVE,
    // aux outputs, widescreens, still store). Leaves "Frame" unless the
    // cursor already stood on it. eERR_OK.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override;

    // A slot outside 1..14: eERR_OUT_OF_RANGE and nothing changes.
    eSysErrors SetSlotModuleType(SlotNumber slot, ModuleType type) override;
    eSysErrors SetSlotState(SlotNumber slot, SlotState state) override;
    eSysErrors SetFrameSWVersion(std::string version) override;
    eSysErrors SetFrameState(FrameState state) override;

    // A slot outside 1..14: Unknown_Module and Slot_Empty.
    ModuleType GetSlotModuleType(SlotNumber slot) override;
    SlotState GetSlotState(SlotNumber slot) override;
    std::string GetFrameSWVersion() override { return m_FrameSWVersion; }
    FrameState GetFrameState() override { return m_FrameState; }

#define FRAME_STATUS_CHILD(K, shape, n)                                                                           \
    K##XMLIF* Get##K##XMLIF(FRAME_PARAM_##shape) override { return FRAME_ELEMENT_##shape(m_##K##Status, n); }     \
    K##SetStatusIF* Get##K##SetStatusIF(FRAME_PARAM_##shape) override                                             \
    {                                                                                                             \
        return FRAME_ELEMENT_##shape(m_##K##Status, n);                                                           \
    }                                                                                                             \
    K##GetStatusIF* Get##K##GetStatusIF(FRAME_PARAM_##shape) override                                             \
    {                                                                                                             \
        return FRAME_ELEMENT_##shape(m_##K##Status, n);                                                           \
    }
    FRAME_CHILDREN(FRAME_STATUS_CHILD)
#undef FRAME_STATUS_CHILD

    std::string m_FrameSWVersion;
    bool m_FrameSWVersionIsSet = false;
    FrameState m_FrameState = Frame_Init;
    bool m_FrameStateIsSet = false;
    std::array<ModuleType, kSlots> m_SlotModuleType{};
    std::array<bool, kSlots> m_SlotModuleTypeIsSet{};
    std::array<SlotState, kSlots> m_SlotState{};
    std::array<bool, kSlots> m_SlotStateIsSet{};

#define FRAME_STATUS_MEMBER(K, shape, n) FRAME_MEMBER_##shape(K##Status, m_##K##Status, n)
    FRAME_CHILDREN(FRAME_STATUS_MEMBER)
#undef FRAME_STATUS_MEMBER
};
