// One bus-button entry: what the button selects, with its number and side.
// The bus translator's maps are made of them, and its record in a stored file
// is shared by every store that keeps a bus button (the translator, the
// system settings' assign button, tally): the section "BusButton" (left side)
// or "BusButtonRight" with Num = the button's number, or a section the caller
// names with Num 0, holding "Label" (when not blank), "InType" and "FrameSrc"
// Num 0 with "SrcType", "XPTInput", "SlotModuleType", "TestPattern",
// "MatteSrc", "MatteY", "MatteCb", "MatteCr" and "Bkt". The lock flag is not
// stored.
//
// No lock of its own: its owner serialises the access.
#pragma once

#include <string>

#include "elements/CtrlElements.h"
#include "xml/DataLabels.h"

class DataStorage;

class BusInputInfo
{
public:
    // Holds black.
    BusInputInfo(int iInstanceNum, bool bIsLeft);

    int GetInstanceNumber() const { return m_iInstanceNum; }
    bool IsLeft() const { return m_bIsLeft; }

    // Plain accessors on the element's fields: the setters store what they
    // are given and answer 0.
    eBusInputSrcType GetBusInType() const { return m_Element.eInputType; }
    int SetBusInType(eBusInputSrcType eType);
    SrcType GetFrameInType() const { return m_Element.sFrameInputInfo.eSrcType; }
    int SetFrameInType(SrcType eType);
    XPTInput GetFrameInNum() const { return m_Element.sFrameInputInfo.eInputNum; }
    // The crosspoint input and the kind of card it was chosen on, together.
    int SetFrameInNum(XPTInput eInput, ModuleType eModule);
    ModuleType GetModuleType() const { return m_Element.sFrameInputInfo.eModuleType; }
    eTestPattern GetFrameInTP() const { return m_Element.sFrameInputInfo.eTestPatt; }
    int SetFrameInTP(eTestPattern ePattern);
    MatteColorSrc GetMatteSrc() const { return m_Element.sFrameInputInfo.eMatteSrc; }
    int SetMatteSrc(MatteColorSrc eSrc);
    UINT16 GetFrameInY() const { return m_Element.sFrameInputInfo.m_MatteY; }
    UINT16 GetFrameInCb() const { return m_Element.sFrameInputInfo.m_MatteCb; }
    UINT16 GetFrameInCr() const { return m_Element.sFrameInputInfo.m_MatteCr; }
    int SetFrameInY(UINT16 uiY);
    int SetFrameInCb(UINT16 uiCb);
    int SetFrameInCr(UINT16 uiCr);
    UINT8 GetFrameSrcBucket() const { return m_Element.sFrameInputInfo.uiSrcBucket; }
    int SetFrameSrcBucket(UINT8 uiBucket);
    std::string GetLabel() const;
    // Keeps the first 8 characters.
    int SetLabel(const std::string& label);

    CtrlBusElement GetInputInfo() const { return m_Element; }
    // The checked store: a crosspoint input that fails the range check gives
    // the check's result, a label longer than 8 characters -9994; then
    // nothing is stored.
    eSysErrors SetInputInfo(const CtrlBusElement& element);
    bool IsButtonAssigned() const { return m_Element.IsAssigned(); }
    // Same source (label, lock flag and card kind aside).
    bool Match(const CtrlBusElement& element) const { return m_Element == element; }
    // 0 for the three input types, else -9994.
    static int InRangeBusInputSrcType(eBusInputSrcType eType);
    // Back to black.
    void InitButtonState() { m_Element.InitToBlack(); }

    // The record; -9999 for a null store, else the result of creating its section.
    int SaveData(DataStorage* doc, bool bSpecifyTag = false, eDataLabel eUserLabel = eBusButtonData) const;
    // Reads the record through the checked store: an absent section gives its
    // error; a "FrameSrc" that lacks one of its values other than "Bkt", or a
    // refused element, leaves the entry as it was, label and input type
    // included. bRecurse has no effect.
    int LoadData(DataStorage* doc, bool bRecurse, bool bSpecifyTag = false, eDataLabel eUserLabel = eBusButtonData);
    int VerifyData(DataStorage* doc) const;

private:
    eDataLabel RecordLabel(bool bSpecifyTag, eDataLabel eUserLabel) const;
    UINT32 RecordNumber(bool bSpecifyTag) const;

    int m_iInstanceNum;
    bool m_bIsLeft;
    CtrlBusElement m_Element;
};

// The nine values of a "FrameSrc" section, in the files' order.
void WriteFrameSource(DataStorage& doc, const sFrameInputStruct& source);
// Reads them into *pSource all together: false, nothing written, when one
// but "Bkt" is missing, or "Bkt" too with bBucketRequired.
bool ReadFrameSource(DataStorage& doc, sFrameInputStruct* pSource, bool bBucketRequired);
