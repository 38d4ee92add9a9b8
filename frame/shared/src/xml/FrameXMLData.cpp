/*
 * Wraps the XML store m_XMLData behind the DataStorage calls and adds helpers for the message
 * header and for addresses stored as text. Each DataStorage method passes its arguments to
 * m_XMLData and returns the store's result unchanged, so selection, cursor and error state all
 * belong to the store. The helpers build on those forwards. The XML type and the query type are
 * written as UINT8 values with bUpdate true, read with bCheckRange false, and then checked here
 * against their enum limits. Addresses go through FormatDottedQuad on write and ParseDottedQuad on
 * read.
 */
#include "xml/FrameXMLData.h"

#include "base/IPAddr.h"

// Both constructors pass the error out-parameter to m_XMLData as it is; nothing is checked here.
FrameXMLData::FrameXMLData(const char* pInStream, eSysErrors* pError) : m_XMLData(pInStream, pError) {}

FrameXMLData::FrameXMLData(const std::string& stFileName, eSysErrors* pError) : m_XMLData(stFileName, pError) {}

// --- DataStorage, forwarded -------------------------------------------------------------

eSysErrors FrameXMLData::CreateAndSelectSection(eDataLabel eLabel, UINT32 uiClassInstance, bool bUseExisting)
{
    // From here through SaveFile each method only forwards, so every flag and error code means
    // whatever the store makes of it.
    return m_XMLData.CreateAndSelectSection(eLabel, uiClassInstance, bUseExisting);
}

eSysErrors FrameXMLData::CreateNewSection(const char* szName, UINT32 uiClassInstance, bool bUseClassInstance)
{
    return m_XMLData.CreateNewSection(szName, uiClassInstance, bUseClassInstance);
}

eSysErrors FrameXMLData::SelectSection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    return m_XMLData.SelectSection(eLabel, uiClassInstance);
}

eSysErrors FrameXMLData::UnSelectSection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    return m_XMLData.UnSelectSection(eLabel, uiClassInstance);
}

eSysErrors FrameXMLData::UnSelectSection(const char* szName, UINT32 uiClassInstance)
{
    return m_XMLData.UnSelectSection(szName, uiClassInstance);
}

eSysErrors FrameXMLData::DeleteCurrentSection()
{
    return m_XMLData.DeleteCurrentSection();
}

eSysErrors FrameXMLData::AddUINT8(eDataLabel eLabel, UINT8 uiValue, bool bUpdate)
{
    return m_XMLData.AddUINT8(eLabel, uiValue, bUpdate);
}

eSysErrors FrameXMLData::AddINT8(eDataLabel eLabel, INT8 uiValue, bool bUpdate)
{
    return m_XMLData.AddINT8(eLabel, uiValue, bUpdate);
}

eSysErrors FrameXMLData::AddUINT16(eDataLabel eLabel, UINT16 uiValue, bool bUpdate)
{
    return m_XMLData.AddUINT16(eLabel, uiValue, bUpdate);
}

eSysErrors FrameXMLData::AddINT16(eDataLabel eLabel, INT16 uiValue, bool bUpdate)
{
    return m_XMLData.AddINT16(eLabel, uiValue, bUpdate);
}

eSysErrors FrameXMLData::AddUINT32(eDataLabel eLabel, UINT32 uiValue, bool bUpdate)
{
    return m_XMLData.AddUINT32(eLabel, uiValue, bUpdate);
}

eSysErrors FrameXMLData::AddINT32(eDataLabel eLabel, INT32 uiValue, bool bUpdate)
{
    return m_XMLData.AddINT32(eLabel, uiValue, bUpdate);
}

eSysErrors FrameXMLData::AddFloat(eDataLabel eLabel, float fValue, UINT8 uiFullPrecision, UINT8 uiRemainderPrecision,
                                  bool bUpdate)
{
    return m_XMLData.AddFloat(eLabel, fValue, uiFullPrecision, uiRemainderPrecision, bUpdate);
}

eSysErrors FrameXMLData::AddDouble(eDataLabel eLabel, double dValue, bool bUpdate)
{
    return m_XMLData.AddDouble(eLabel, dValue, bUpdate);
}

eSysErrors FrameXMLData::AddString(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    return m_XMLData.AddString(eLabel, szValue, bUpdate);
}

eSysErrors FrameXMLData::AddStringAllowSpaces(eDataLabel eLabel, const char* szValue, bool bUpdate)
{
    return m_XMLData.AddStringAllowSpaces(eLabel, szValue, bUpdate);
}

eSysErrors FrameXMLData::AddSectionAndValue(const char* szTag, const char* szValue)
{
    return m_XMLData.AddSectionAndValue(szTag, szValue);
}

eSysErrors FrameXMLData::GetUINT8(eDataLabel eLabel, UINT8* pValue, bool bCheckRange, UINT8 Min, UINT8 Max,
                                  UINT8 Default)
{
    return m_XMLData.GetUINT8(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetINT8(eDataLabel eLabel, INT8* pValue, bool bCheckRange, INT8 Min, INT8 Max, INT8 Default)
{
    return m_XMLData.GetINT8(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetUINT16(eDataLabel eLabel, UINT16* pValue, bool bCheckRange, UINT16 Min, UINT16 Max,
                                   UINT16 Default)
{
    return m_XMLData.GetUINT16(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetINT16(eDataLabel eLabel, INT16* pValue, bool bCheckRange, INT16 Min, INT16 Max,
                                  INT16 Default)
{
    return m_XMLData.GetINT16(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetUINT32(eDataLabel eLabel, UINT32* pValue, bool bCheckRange, UINT32 Min, UINT32 Max,
                                   UINT32 Default)
{
    return m_XMLData.GetUINT32(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetUINT32HEX(eDataLabel eLabel, UINT32* pValue, bool bCheckRange, UINT32 Min, UINT32 Max,
                                      UINT32 Default)
{
    return m_XMLData.GetUINT32HEX(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetINT32(eDataLabel eLabel, INT32* pValue, bool bCheckRange, INT32 Min, INT32 Max,
                                  INT32 Default)
{
    return m_XMLData.GetINT32(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetFloat(eDataLabel eLabel, float* pValue, bool bCheckRange, float Min, float Max,
                                  float Default)
{
    return m_XMLData.GetFloat(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetDouble(eDataLabel eLabel, double* pValue, bool bCheckRange, double Min, double Max,
                                   double Default)
{
    return m_XMLData.GetDouble(eLabel, pValue, bCheckRange, Min, Max, Default);
}

const char* FrameXMLData::GetString(eDataLabel eLabel, eSysErrors* pError)
{
    // The returned pointer comes from the store; this wrapper keeps no copy of the text.
    return m_XMLData.GetString(eLabel, pError);
}

const char* FrameXMLData::GetStringAllowSpaces(eDataLabel eLabel, eSysErrors* pError)
{
    return m_XMLData.GetStringAllowSpaces(eLabel, pError);
}

bool FrameXMLData::Exist(eDataLabel eLabel)
{
    return m_XMLData.Exist(eLabel);
}

bool FrameXMLData::IsCurrentSectionEmpty()
{
    return m_XMLData.IsCurrentSectionEmpty();
}

eSysErrors FrameXMLData::Print()
{
    return m_XMLData.Print();
}

eSysErrors FrameXMLData::GetXMLString(std::string& str, bool bFullTree, bool indent)
{
    return m_XMLData.GetXMLString(str, bFullTree, indent);
}

eSysErrors FrameXMLData::LoadFile(const char* szName)
{
    return m_XMLData.LoadFile(szName);
}

eSysErrors FrameXMLData::SaveFile(const char* szName)
{
    return m_XMLData.SaveFile(szName);
}

// --- message header and addresses ----------------------------------------------------------

eSysErrors FrameXMLData::SetXMLType(eXMLDataType eType)
{
    // Written as a UINT8 under eFrameXMLType. GetXMLType reads the same label at the same width,
    // so changing one means changing the other.
    return AddUINT8(eFrameXMLType, static_cast<UINT8>(eType), true);
}

eSysErrors FrameXMLData::GetXMLType(eXMLDataType* eType)
{
    if (!eType)
        return eERR_POINTER_INVALID;
    UINT8 uiType = 0;
    eSysErrors eResult = GetUINT8(eFrameXMLType, &uiType, false, 0, 0, 0);
    // A failed read sets *eType to XML_NOT_USED and passes on the store's error.
    if (eResult != eERR_OK)
    {
        *eType = XML_NOT_USED;
        return eResult;
    }
    // A stored value above XML_PRESET returns eERR_OUT_OF_RANGE and, unlike a failed read, leaves
    // *eType untouched. XML_PRESET itself is accepted; XML_PRESET + 1 is rejected.
    if (uiType > XML_PRESET)
        return eERR_OUT_OF_RANGE;
    *eType = static_cast<eXMLDataType>(uiType);
    return eERR_OK;
}

eSysErrors FrameXMLData::GetQueryType(eXMLQueryType* eType, bool* bRecursive)
{
    if (!eType || !bRecursive)
        return eERR_POINTER_INVALID;
    UINT8 uiQuery = 0;
    UINT8 uiRecursive = 0;
    eSysErrors eResult = GetUINT8(eQueryType, &uiQuery, false, 0, 0, 0);
    // Each read failure returns at once and leaves both outputs untouched.
    if (eResult != eERR_OK)
        return eResult;
    eResult = GetUINT8(eQueryRecursive, &uiRecursive, false, 0, 0, 0);
    if (eResult != eERR_OK)
        return eResult;
    // Both values are checked before either output is written, so the outputs change together or
    // not at all. Only 0 and 1 pass as the recursion flag; 2 is out of range.
    if (uiQuery > XML_QUERY_ALL || uiRecursive > 1)
        return eERR_OUT_OF_RANGE;
    *eType = static_cast<eXMLQueryType>(uiQuery);
    *bRecursive = uiRecursive != 0;
    return eERR_OK;
}

eSysErrors FrameXMLData::SetQueryType(eXMLQueryType eType, bool bRecursive)
{
    // The type is written first. If that write fails the flag is never written; if the flag's
    // write fails, the new type stays stored.
    eSysErrors eResult = AddUINT8(eQueryType, static_cast<UINT8>(eType), true);
    if (eResult != eERR_OK)
        return eResult;
    // Stored as 1 or 0, the only values GetQueryType accepts.
    return AddUINT8(eQueryRecursive, bRecursive ? 1 : 0, true);
}

void FrameXMLData::DeleteEmptySection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    eSysErrors eResult = SelectSection(eLabel, uiClassInstance);
    // eERR_DATA_ALREADY_SELECTED counts as success, so a section the caller already has selected
    // is also checked; any other error leaves everything as it was.
    if (eResult != eERR_OK && eResult != eERR_DATA_ALREADY_SELECTED)
        return;
    // An empty section is deleted whether or not this call selected it. Otherwise the section is
    // unselected only if this call selected it, so the caller's own selection stays. Errors from
    // the delete and the unselect are dropped, since the method returns nothing.
    if (IsCurrentSectionEmpty())
        DeleteCurrentSection();
    else if (eResult == eERR_OK)
        UnSelectSection(eLabel, uiClassInstance);
}

eSysErrors FrameXMLData::SetIPAddr(eDataLabel eLabel, UINT32 uiIPAddr)
{
    // FormatDottedQuad writes into this fixed 16-byte stack buffer, which is then stored as a
    // string value with bUpdate true.
    char szAddr[16];
    FormatDottedQuad(uiIPAddr, szAddr);
    return AddString(eLabel, szAddr, true);
}

eSysErrors FrameXMLData::GetIPAddr(eDataLabel eLabel, UINT32* uiIPAddr)
{
    if (!uiIPAddr)
        return eERR_POINTER_INVALID;
    eSysErrors eResult = eERR_OK;
    const char* szText = GetString(eLabel, &eResult);
    // A null text is returned as eERR_NOT_FOUND, whatever error GetString reported.
    if (!szText)
        return eERR_NOT_FOUND;
    // Text that ParseDottedQuad rejects also returns eERR_NOT_FOUND, with *uiIPAddr set to 0.
    if (!ParseDottedQuad(szText, uiIPAddr))
    {
        *uiIPAddr = 0;
        return eERR_NOT_FOUND;
    }
    return eERR_OK;
}
