/*
 * Holds one bus button's source as a CtrlBusElement, with a setter for each field, and saves and
 * loads it as a section of a DataStorage document. The section is named by side and instance
 * number, or by a label the caller gives with instance 0. It nests an eBusFrameSrc section written
 * by WriteFrameSource and read back by ReadFrameSource. Loading builds a fresh element and stores
 * it through SetInputInfo only when every check passes, so a bad record leaves the current source
 * in place.
 */
#include "NonVolatileStorage/BusInputInfo.h"

#include <cstring>
#include <string>

#include "elements/PanelQueries.h"
#include "xml/DataStorage.h"

BusInputInfo::BusInputInfo(int iInstanceNum, bool bIsLeft) : m_iInstanceNum(iInstanceNum), m_bIsLeft(bIsLeft)
{
    // Starts as the black test pattern; instance number and side choose the record's section name
    // and number.
    m_Element.InitToBlack();
}

int BusInputInfo::SetBusInType(eBusInputSrcType eType)
{
    // The field setters store any value unchecked and always return eERR_OK;
    // InRangeBusInputSrcType is a separate check.
    m_Element.eInputType = eType;
    return eERR_OK;
}

int BusInputInfo::SetFrameInType(SrcType eType)
{
    m_Element.sFrameInputInfo.eSrcType = eType;
    return eERR_OK;
}

int BusInputInfo::SetFrameInNum(XPTInput eInput, ModuleType eModule)
{
    m_Element.sFrameInputInfo.eInputNum = eInput;
    m_Element.sFrameInputInfo.eModuleType = eModule;
    return eERR_OK;
}

int BusInputInfo::SetFrameInTP(eTestPattern ePattern)
{
    m_Element.sFrameInputInfo.eTestPatt = ePattern;
    return eERR_OK;
}

int BusInputInfo::SetMatteSrc(MatteColorSrc eSrc)
{
    m_Element.sFrameInputInfo.eMatteSrc = eSrc;
    return eERR_OK;
}

int BusInputInfo::SetFrameInY(UINT16 uiY)
{
    m_Element.sFrameInputInfo.m_MatteY = uiY;
    return eERR_OK;
}

int BusInputInfo::SetFrameInCb(UINT16 uiCb)
{
    m_Element.sFrameInputInfo.m_MatteCb = uiCb;
    return eERR_OK;
}

int BusInputInfo::SetFrameInCr(UINT16 uiCr)
{
    m_Element.sFrameInputInfo.m_MatteCr = uiCr;
    return eERR_OK;
}

int BusInputInfo::SetFrameSrcBucket(UINT8 uiBucket)
{
    m_Element.sFrameInputInfo.uiSrcBucket = uiBucket;
    return eERR_OK;
}

std::string BusInputInfo::GetLabel() const
{
    // strnlen stops at the buffer's end, so a label with no terminator is taken in full without
    // reading past it.
    return std::string(m_Element.szLabel, strnlen(m_Element.szLabel, sizeof m_Element.szLabel));
}

int BusInputInfo::SetLabel(const std::string& label)
{
    m_Element.SetLabel(label.c_str());
    return eERR_OK;
}

eSysErrors BusInputInfo::SetInputInfo(const CtrlBusElement& element)
{
    // The input number is checked first, and its error comes back before the label is looked at.
    const eSysErrors range = InRangeCrossPointInput(element.sFrameInputInfo.eInputNum);
    if (range < 0)
        return range;
    // A label fills at most 8 of the 9 characters; one without its end is refused.
    if (!std::memchr(element.szLabel, '\0', sizeof element.szLabel))
        return eERR_OUT_OF_RANGE;
    // The whole element, label included, replaces the current one only when both checks pass.
    m_Element = element;
    return range;
}

int BusInputInfo::InRangeBusInputSrcType(eBusInputSrcType eType)
{
    // Inclusive range from BT_ROUTE_NOT_ASSIGNED to BT_ROUTER_INPUT.
    return eType >= BT_ROUTE_NOT_ASSIGNED && eType <= BT_ROUTER_INPUT ? eERR_OK : eERR_OUT_OF_RANGE;
}

eDataLabel BusInputInfo::RecordLabel(bool bSpecifyTag, eDataLabel eUserLabel) const
{
    if (bSpecifyTag)
        return eUserLabel;
    // A caller's tag always pairs with instance 0 in RecordNumber; otherwise the left or right
    // label pairs with the instance number.
    return m_bIsLeft ? eBusButtonData : eBusButtonRightData;
}

UINT32 BusInputInfo::RecordNumber(bool bSpecifyTag) const
{
    return bSpecifyTag ? 0 : static_cast<UINT32>(m_iInstanceNum);
}

int BusInputInfo::SaveData(DataStorage* doc, bool bSpecifyTag, eDataLabel eUserLabel) const
{
    if (!doc)
        return eERR_FAILED;
    const eDataLabel eRecord = RecordLabel(bSpecifyTag, eUserLabel);
    const UINT32 uiNum = RecordNumber(bSpecifyTag);
    // Only the outer section's creation can fail the save; the value additions after it are not
    // checked.
    const eSysErrors result = doc->CreateAndSelectSection(eRecord, uiNum, true);
    if (result != eERR_OK)
        return result;
    const CtrlBusElement& e = m_Element;
    // The store drops the leading blanks and writes nothing for a blank label.
    doc->AddString(eBusLabelData, GetLabel().c_str(), true);
    doc->AddUINT16(eBusInTypeData, static_cast<UINT16>(e.eInputType), true);
    // The frame source goes in a nested section; if that cannot be made, the record is closed
    // without it.
    if (doc->CreateAndSelectSection(eBusFrameSrc, 0, true) == eERR_OK)
    {
        WriteFrameSource(*doc, e.sFrameInputInfo);
        doc->UnSelectSection(eBusFrameSrc, 0);
    }
    doc->UnSelectSection(eRecord, uiNum);
    return result;
}

void WriteFrameSource(DataStorage& doc, const sFrameInputStruct& s)
{
    // Each field has a fixed width: module type 32 bits, matte source signed 16, bucket 8, the
    // rest unsigned 16; ReadFrameSource reads the same widths.
    doc.AddUINT16(eSrcTypeTag, static_cast<UINT16>(s.eSrcType), true);
    doc.AddUINT16(eXPTInput, static_cast<UINT16>(s.eInputNum), true);
    doc.AddUINT32(eSlotModuleType, static_cast<UINT32>(s.eModuleType), true);
    doc.AddUINT16(eTestPatternTag, static_cast<UINT16>(s.eTestPatt), true);
    doc.AddINT16(eMatteSrcData, static_cast<INT16>(s.eMatteSrc), true);
    doc.AddUINT16(eMatteY, s.m_MatteY, true);
    doc.AddUINT16(eMatteCb, s.m_MatteCb, true);
    doc.AddUINT16(eMatteCr, s.m_MatteCr, true);
    doc.AddUINT8(eSrcBucketTag, s.uiSrcBucket, true);
}

bool ReadFrameSource(DataStorage& doc, sFrameInputStruct* pSource, bool bBucketRequired)
{
    UINT16 uiType = 0;
    UINT16 uiInput = 0;
    UINT32 uiModule = 0;
    UINT16 uiPattern = 0;
    INT16 iMatteSrc = 0;
    UINT16 uiY = 0;
    UINT16 uiCb = 0;
    UINT16 uiCr = 0;
    UINT8 uiBucket = 0;
    // Stops at the first missing element; the bucket is read on its own, so records without it can
    // still load when it is not required.
    const bool bComplete = doc.GetUINT16(eSrcTypeTag, &uiType, false, 0, 0, 0) == eERR_OK &&
                           doc.GetUINT16(eXPTInput, &uiInput, false, 0, 0, 0) == eERR_OK &&
                           doc.GetUINT32(eSlotModuleType, &uiModule, false, 0, 0, 0) == eERR_OK &&
                           doc.GetUINT16(eTestPatternTag, &uiPattern, false, 0, 0, 0) == eERR_OK &&
                           doc.GetUINT16(eMatteY, &uiY, false, 0, 0, 0) == eERR_OK &&
                           doc.GetUINT16(eMatteCb, &uiCb, false, 0, 0, 0) == eERR_OK &&
                           doc.GetUINT16(eMatteCr, &uiCr, false, 0, 0, 0) == eERR_OK &&
                           doc.GetINT16(eMatteSrcData, &iMatteSrc, false, 0, 0, 0) == eERR_OK;
    const bool bHasBucket = doc.GetUINT8(eSrcBucketTag, &uiBucket, false, 0, 0, 0) == eERR_OK;
    // Nothing in *pSource changes unless all eight fields are present, plus the bucket when
    // bBucketRequired is set.
    if (!bComplete || (bBucketRequired && !bHasBucket))
        return false;
    pSource->eSrcType = static_cast<SrcType>(uiType);
    pSource->eInputNum = static_cast<XPTInput>(uiInput);
    pSource->eModuleType = static_cast<ModuleType>(uiModule);
    pSource->eTestPatt = static_cast<eTestPattern>(uiPattern);
    pSource->eMatteSrc = static_cast<MatteColorSrc>(iMatteSrc);
    pSource->m_MatteY = uiY;
    pSource->m_MatteCb = uiCb;
    pSource->m_MatteCr = uiCr;
    // Without a bucket the target keeps its earlier bucket value.
    if (bHasBucket)
        pSource->uiSrcBucket = uiBucket;
    return true;
}

int BusInputInfo::LoadData(DataStorage* doc, bool /*bRecurse*/, bool bSpecifyTag, eDataLabel eUserLabel)
{
    if (!doc)
        return eERR_FAILED;
    const eDataLabel eRecord = RecordLabel(bSpecifyTag, eUserLabel);
    const UINT32 uiNum = RecordNumber(bSpecifyTag);
    eSysErrors result = doc->SelectSection(eRecord, uiNum);
    if (result != eERR_OK)
        return result;
    CtrlBusElement element;
    eSysErrors labelError = eERR_OK;
    const char* szLabel = doc->GetString(eBusLabelData, &labelError);
    // A null string counts as an empty label.
    const size_t uiLabelLen = szLabel ? std::strlen(szLabel) : 0;
    // A label longer than kMaxLabel marks the result, which later stops the element from being
    // stored, yet the rest of the record is still read.
    if (uiLabelLen > CtrlBusElement::kMaxLabel)
        result = eERR_OUT_OF_RANGE;
    else
        element.SetLabel(szLabel);
    UINT16 uiInType = 0;
    // A missing input type keeps the element's initial one.
    if (doc->GetUINT16(eBusInTypeData, &uiInType, false, 0, 0, 0) == eERR_OK)
        element.eInputType = static_cast<eBusInputSrcType>(uiInType);
    if (doc->SelectSection(eBusFrameSrc, 0) == eERR_OK)
    {
        // The bucket is optional here.
        const bool bComplete = ReadFrameSource(*doc, &element.sFrameInputInfo, false);
        doc->UnSelectSection(eBusFrameSrc, 0);
        // An incomplete frame source replaces any earlier label error with eERR_NOT_FOUND;
        // otherwise the element is stored only if nothing has failed so far, and SetInputInfo's
        // own checks decide.
        if (!bComplete)
            result = eERR_NOT_FOUND;
        else if (result == eERR_OK)
            result = SetInputInfo(element);
    }
    else
    {
        // Without the frame-source section nothing is stored.
        result = eERR_NOT_FOUND;
    }
    doc->UnSelectSection(eRecord, uiNum);
    return result;
}

int BusInputInfo::VerifyData(DataStorage* doc) const
{
    // Checks only that a document was given.
    return doc ? eERR_OK : eERR_FAILED;
}
