#include "xml/FrameXMLData.h"

#include <cctype>
#include <cstdio>

namespace
{
// Four dot-separated decimal octets, each 0..255, and nothing after them.
// Leading white space is allowed as in every numeric read.
bool ParseDottedQuad(const char* szText, UINT32* puiAddr)
{
    const char* p = szText;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    UINT32 uiAddr = 0;
    for (int octet = 0; octet < 4; ++octet)
    {
        if (octet > 0 && *p++ != '.')
            return false;
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
        unsigned uiValue = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)))
        {
            uiValue = uiValue * 10 + static_cast<unsigned>(*p++ - '0');
            if (uiValue > 255)
                return false;
        }
        uiAddr = (uiAddr << 8) | uiValue;
    }
    if (*p != '\0')
        return false;
    *puiAddr = uiAddr;
    return true;
}
} // namespace

FrameXMLData::FrameXMLData(const char* pInStream, eSysErrors* pError) : m_XMLData(pInStream, pError) {}

FrameXMLData::FrameXMLData(const std::string& stFileName, eSysErrors* pError) : m_XMLData(stFileName, pError) {}

// --- DataStorage, forwarded -------------------------------------------------------------

eSysErrors FrameXMLData::CreateAndSelectSection(eDataLabel eLabel, UINT32 uiClassInstance, bool bUseExisting)
{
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
    return AddUINT8(eFrameXMLType, static_cast<UINT8>(eType), true);
}

eSysErrors FrameXMLData::GetXMLType(eXMLDataType* eType)
{
    UINT8 uiType = 0;
    eSysErrors eResult = GetUINT8(eFrameXMLType, &uiType, false, 0, 0, 0);
    if (eResult != eERR_OK)
    {
        *eType = XML_NOT_USED;
        return eResult;
    }
    if (uiType > XML_PRESET)
        return eERR_OUT_OF_RANGE;
    *eType = static_cast<eXMLDataType>(uiType);
    return eERR_OK;
}

eSysErrors FrameXMLData::GetQueryType(eXMLQueryType* eType, bool* bRecursive)
{
    UINT8 uiQuery = 0;
    UINT8 uiRecursive = 0;
    eSysErrors eResult = GetUINT8(eQueryType, &uiQuery, false, 0, 0, 0);
    if (eResult != eERR_OK)
        return eResult;
    eResult = GetUINT8(eQueryRecursive, &uiRecursive, false, 0, 0, 0);
    if (eResult != eERR_OK)
        return eResult;
    if (uiQuery > XML_QUERY_ALL || uiRecursive > 1)
        return eERR_OUT_OF_RANGE;
    *eType = static_cast<eXMLQueryType>(uiQuery);
    *bRecursive = uiRecursive != 0;
    return eERR_OK;
}

eSysErrors FrameXMLData::SetQueryType(eXMLQueryType eType, bool bRecursive)
{
    eSysErrors eResult = AddUINT8(eQueryType, static_cast<UINT8>(eType), true);
    if (eResult != eERR_OK)
        return eResult;
    return AddUINT8(eQueryRecursive, bRecursive ? 1 : 0, true);
}

void FrameXMLData::DeleteEmptySection(eDataLabel eLabel, UINT32 uiClassInstance)
{
    eSysErrors eResult = SelectSection(eLabel, uiClassInstance);
    if (eResult != eERR_OK && eResult != eERR_DATA_ALREADY_SELECTED)
        return;
    if (IsCurrentSectionEmpty())
        DeleteCurrentSection();
    else if (eResult == eERR_OK)
        UnSelectSection(eLabel, uiClassInstance);
}

eSysErrors FrameXMLData::SetIPAddr(eDataLabel eLabel, UINT32 uiIPAddr)
{
    char szAddr[16];
    std::snprintf(szAddr, sizeof szAddr, "%d.%d.%d.%d", static_cast<int>((uiIPAddr >> 24) & 0xFF),
                  static_cast<int>((uiIPAddr >> 16) & 0xFF), static_cast<int>((uiIPAddr >> 8) & 0xFF),
                  static_cast<int>(uiIPAddr & 0xFF));
    return AddString(eLabel, szAddr, true);
}

eSysErrors FrameXMLData::GetIPAddr(eDataLabel eLabel, UINT32* uiIPAddr)
{
    eSysErrors eResult = eERR_OK;
    const char* szText = GetString(eLabel, &eResult);
    if (!szText)
        return eERR_NOT_FOUND;
    if (!ParseDottedQuad(szText, uiIPAddr))
    {
        *uiIPAddr = 0;
        return eERR_NOT_FOUND;
    }
    return eERR_OK;
}

// --- enumerations ------------------------------------------------------------------------

template <typename E>
eSysErrors FrameXMLData::GetEnumChecked(eDataLabel eLabel, E* pValue, bool bCheckRange, E Min, E Max, E Default)
{
    INT32 iValue = static_cast<INT32>(*pValue);
    eSysErrors eResult = GetINT32(eLabel, &iValue, bCheckRange, static_cast<INT32>(Min), static_cast<INT32>(Max),
                                  static_cast<INT32>(Default));
    if (eResult == eERR_OK)
        *pValue = static_cast<E>(iValue);
    return eResult;
}

eSysErrors FrameXMLData::SetKeyType(eDataLabel eLabel, KeyType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetWipeEdgeType(eDataLabel eLabel, WipeEdgeType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetTransType(eDataLabel eLabel, TransType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetWipeType(eDataLabel eLabel, WipeType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetKeySourceMode(eDataLabel eLabel, KeySourceMode eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetXPTInput(eDataLabel eLabel, XPTInput eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetXPTOutput(eDataLabel eLabel, XPTOutput eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetKeyFillType(eDataLabel eLabel, KeyFillType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetTransCurve(eDataLabel eLabel, TransCurve eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetColorSpace(eDataLabel eLabel, ColorSpace eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetKeyEdgeType(eDataLabel eLabel, KeyEdgeType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetSrcType(eDataLabel eLabel, SrcType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetMatteColorSrc(eDataLabel eLabel, MatteColorSrc eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetSampleMode(eDataLabel eLabel, eSampleMode eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetDecoderType(eDataLabel eLabel, eDecoderType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetCLNOut(eDataLabel eLabel, eCLNOut eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetTestPattern(eDataLabel eLabel, eTestPattern eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetFrameFormat(eDataLabel eLabel, eFrameFormat eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetMVFormat(eDataLabel eLabel, eMVFormat eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetVidRefOutType(eDataLabel eLabel, VidRefOutType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetCardState(eDataLabel eLabel, CardState eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetSlotState(eDataLabel eLabel, SlotState eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetCodeState(eDataLabel eLabel, CodeState eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetFrameState(eDataLabel eLabel, FrameState eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetRearCardState(eDataLabel eLabel, RearCardState eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetSlotModuleType(eDataLabel eLabel, ModuleType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetMode(eDataLabel eLabel, Mode eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetFrameSyncMode(eDataLabel eLabel, FrameSyncMode eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetSyncStatus(eDataLabel eLabel, SyncStatus eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetActiveConnector(eDataLabel eLabel, tag_eConnectorType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetVideoFormatType(eDataLabel eLabel, eFormatType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetVideoFormatEnum(eDataLabel eLabel, eVidFNumber eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetDeinterlacerType(eDataLabel eLabel, eDeinterlacerType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetWipeDirection(eDataLabel eLabel, WipeDirection eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetResetType(eDataLabel eLabel, eResetType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetDVEFlipMode(eDataLabel eLabel, eDVEFlipMode eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetBorderType(eDataLabel eLabel, eBorderType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetUnitType(eDataLabel eLabel, eUnitType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetMVLayoutType(eDataLabel eLabel, eMVLayoutType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetSyncPolarity(eDataLabel eLabel, eSyncPolarity eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetHD15SyncType(eDataLabel eLabel, eHD15SyncType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetHD15SOGType(eDataLabel eLabel, eSOGType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetMEOrderType(eDataLabel eLabel, eMEOrderType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetAuxMixerType(eDataLabel eLabel, eAuxMixerType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetWidescreenType(eDataLabel eLabel, eWidescreenType eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::SetUOScreen(eDataLabel eLabel, eUOScreen eValue)
{
    return SetEnum(eLabel, eValue);
}

eSysErrors FrameXMLData::GetKeyType(eDataLabel eLabel, KeyType* pValue, bool bCheckRange, KeyType Min, KeyType Max,
                                    KeyType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetWipeEdgeType(eDataLabel eLabel, WipeEdgeType* pValue, bool bCheckRange, WipeEdgeType Min,
                                         WipeEdgeType Max, WipeEdgeType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetTransType(eDataLabel eLabel, TransType* pValue, bool bCheckRange, TransType Min,
                                      TransType Max, TransType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetWipeType(eDataLabel eLabel, WipeType* pValue, bool bCheckRange, WipeType Min, WipeType Max,
                                     WipeType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetKeySourceMode(eDataLabel eLabel, KeySourceMode* pValue, bool bCheckRange, KeySourceMode Min,
                                          KeySourceMode Max, KeySourceMode Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetXPTInput(eDataLabel eLabel, XPTInput* pValue, bool bCheckRange, XPTInput Min, XPTInput Max,
                                     XPTInput Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetXPTOutput(eDataLabel eLabel, XPTOutput* pValue, bool bCheckRange, XPTOutput Min,
                                      XPTOutput Max, XPTOutput Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetKeyFillType(eDataLabel eLabel, KeyFillType* pValue, bool bCheckRange, KeyFillType Min,
                                        KeyFillType Max, KeyFillType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetTransCurve(eDataLabel eLabel, TransCurve* pValue, bool bCheckRange, TransCurve Min,
                                       TransCurve Max, TransCurve Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetColorSpace(eDataLabel eLabel, ColorSpace* pValue, bool bCheckRange, ColorSpace Min,
                                       ColorSpace Max, ColorSpace Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetKeyEdgeType(eDataLabel eLabel, KeyEdgeType* pValue, bool bCheckRange, KeyEdgeType Min,
                                        KeyEdgeType Max, KeyEdgeType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetSrcType(eDataLabel eLabel, SrcType* pValue, bool bCheckRange, SrcType Min, SrcType Max,
                                    SrcType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetMatteColorSrc(eDataLabel eLabel, MatteColorSrc* pValue, bool bCheckRange, MatteColorSrc Min,
                                          MatteColorSrc Max, MatteColorSrc Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetSampleMode(eDataLabel eLabel, eSampleMode* pValue, bool bCheckRange, eSampleMode Min,
                                       eSampleMode Max, eSampleMode Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetDecoderType(eDataLabel eLabel, eDecoderType* pValue, bool bCheckRange, eDecoderType Min,
                                        eDecoderType Max, eDecoderType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetTestPattern(eDataLabel eLabel, eTestPattern* pValue, bool bCheckRange, eTestPattern Min,
                                        eTestPattern Max, eTestPattern Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetFrameFormat(eDataLabel eLabel, eFrameFormat* pValue, bool bCheckRange, eFrameFormat Min,
                                        eFrameFormat Max, eFrameFormat Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetMVFormat(eDataLabel eLabel, eMVFormat* pValue, bool bCheckRange, eMVFormat Min,
                                     eMVFormat Max, eMVFormat Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetVidRefOutType(eDataLabel eLabel, VidRefOutType* pValue, bool bCheckRange, VidRefOutType Min,
                                          VidRefOutType Max, VidRefOutType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetMode(eDataLabel eLabel, Mode* pValue, bool bCheckRange, Mode Min, Mode Max, Mode Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetFrameSyncMode(eDataLabel eLabel, FrameSyncMode* pValue, bool bCheckRange, FrameSyncMode Min,
                                          FrameSyncMode Max, FrameSyncMode Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetSyncStatus(eDataLabel eLabel, SyncStatus* pValue, bool bCheckRange, SyncStatus Min,
                                       SyncStatus Max, SyncStatus Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetFrameState(eDataLabel eLabel, FrameState* pValue, bool bCheckRange, FrameState Min,
                                       FrameState Max, FrameState Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetActiveConnector(eDataLabel eLabel, tag_eConnectorType* pValue, bool bCheckRange,
                                            tag_eConnectorType Min, tag_eConnectorType Max, tag_eConnectorType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetVideoFormatType(eDataLabel eLabel, eFormatType* pValue, bool bCheckRange, eFormatType Min,
                                            eFormatType Max, eFormatType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetVideoFormatEnum(eDataLabel eLabel, eVidFNumber* pValue, bool bCheckRange, eVidFNumber Min,
                                            eVidFNumber Max, eVidFNumber Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetDeinterlacerType(eDataLabel eLabel, eDeinterlacerType* pValue, bool bCheckRange,
                                             eDeinterlacerType Min, eDeinterlacerType Max, eDeinterlacerType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetWipeDirection(eDataLabel eLabel, WipeDirection* pValue, bool bCheckRange, WipeDirection Min,
                                          WipeDirection Max, WipeDirection Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetCLNOut(eDataLabel eLabel, eCLNOut* pValue, bool bCheckRange, eCLNOut Min, eCLNOut Max,
                                   eCLNOut Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetResetType(eDataLabel eLabel, eResetType* pValue, bool bCheckRange, eResetType Min,
                                      eResetType Max, eResetType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetDVEFlipMode(eDataLabel eLabel, eDVEFlipMode* pValue, bool bCheckRange, eDVEFlipMode Min,
                                        eDVEFlipMode Max, eDVEFlipMode Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetBorderType(eDataLabel eLabel, eBorderType* pValue, bool bCheckRange, eBorderType Min,
                                       eBorderType Max, eBorderType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetUnitType(eDataLabel eLabel, eUnitType* pValue, bool bCheckRange, eUnitType Min,
                                     eUnitType Max, eUnitType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetMVLayoutType(eDataLabel eLabel, eMVLayoutType* pValue, bool bCheckRange, eMVLayoutType Min,
                                         eMVLayoutType Max, eMVLayoutType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetSyncPolarity(eDataLabel eLabel, eSyncPolarity* pValue, bool bCheckRange, eSyncPolarity Min,
                                         eSyncPolarity Max, eSyncPolarity Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetHD15SyncType(eDataLabel eLabel, eHD15SyncType* pValue, bool bCheckRange, eHD15SyncType Min,
                                         eHD15SyncType Max, eHD15SyncType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetHD15SOGType(eDataLabel eLabel, eSOGType* pValue, bool bCheckRange, eSOGType Min,
                                        eSOGType Max, eSOGType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetMEOrderType(eDataLabel eLabel, eMEOrderType* pValue, bool bCheckRange, eMEOrderType Min,
                                        eMEOrderType Max, eMEOrderType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetAuxMixerType(eDataLabel eLabel, eAuxMixerType* pValue, bool bCheckRange, eAuxMixerType Min,
                                         eAuxMixerType Max, eAuxMixerType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetWidescreenType(eDataLabel eLabel, eWidescreenType* pValue, bool bCheckRange,
                                           eWidescreenType Min, eWidescreenType Max, eWidescreenType Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}

eSysErrors FrameXMLData::GetUOScreen(eDataLabel eLabel, eUOScreen* pValue, bool bCheckRange, eUOScreen Min,
                                     eUOScreen Max, eUOScreen Default)
{
    return GetEnumChecked(eLabel, pValue, bCheckRange, Min, Max, Default);
}
