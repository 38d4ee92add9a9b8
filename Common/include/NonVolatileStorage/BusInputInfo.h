// One bus-button entry: what the button selects, with its number and side.
// Its record in a stored file is shared by every store that keeps a bus
// button: the section "BusButton" (left side) or "BusButtonRight" with Num =
// the button's number, or a section the caller names with Num 0, holding
// "Label" (when not blank), "InType" and "FrameSrc" Num 0 with "SrcType",
// "XPTInput", "SlotModuleType", "TestPattern", "MatteSrc", "MatteY",
// "MatteCb", "MatteCr" and "Bkt". The lock flag is not stored.
//
// No lock of its own: its owner serialises the access.
#pragma once

#include "Interface/CtrlBusElement.h"
#include "xml/DataLabels.h"

class DataStorage;

class BusInputInfo
{
public:
    // Holds black.
    BusInputInfo(int iInstanceNum, bool bIsLeft);

    int GetInstanceNumber() const { return m_iInstanceNum; }
    bool IsLeft() const { return m_bIsLeft; }
    CtrlBusElement GetInputInfo() const { return m_Element; }
    // The checked store: a crosspoint input that fails the range check gives
    // the check's result, a label longer than 8 characters -9994; then
    // nothing is stored.
    eSysErrors SetInputInfo(const CtrlBusElement& element);
    // Back to black.
    void InitButtonState() { m_Element.InitToBlack(); }

    // The record; -9999 for a null store, else the result of creating its section.
    int SaveData(DataStorage* doc, bool bSpecifyTag, eDataLabel eUserLabel) const;
    // Reads the record through the checked store: an absent section gives its
    // error; a "FrameSrc" that lacks one of its values other than "Bkt", or a
    // refused element, leaves the entry as it was, label and input type
    // included. bRecurse has no effect.
    int LoadData(DataStorage* doc, bool bRecurse, bool bSpecifyTag, eDataLabel eUserLabel);
    int VerifyData(DataStorage* doc) const;

private:
    eDataLabel RecordLabel(bool bSpecifyTag, eDataLabel eUserLabel) const;
    UINT32 RecordNumber(bool bSpecifyTag) const;

    int m_iInstanceNum;
    bool m_bIsLeft;
    CtrlBusElement m_Element;
};
