// The store of a frame message: an XML document (XMLDataPugi) to which every
// general operation is forwarded unchanged, plus the message header, dotted
// IP addresses and the enumerations of the model (written as INT32).
#pragma once

#include <string>

#include "xml/FrameDataStorage.h"
#include "xml/XMLDataPugi.h"

class FrameXMLData : public FrameDataStorage
{
public:
    // As the XMLDataPugi constructors: null text -> empty document; a text or
    // file that does not parse -> empty document and -7993.
    FrameXMLData(const char* pInStream, eSysErrors* pError);
    FrameXMLData(const std::string& stFileName, eSysErrors* pError);
    ~FrameXMLData() override = default;

    FrameXMLData(const FrameXMLData&) = delete;
    FrameXMLData& operator=(const FrameXMLData&) = delete;

    // --- DataStorage, forwarded ---------------------------------------------------
    eSysErrors CreateAndSelectSection(eDataLabel eLabel, UINT32 uiClassInstance, bool bUseExisting) override;
    eSysErrors CreateNewSection(const char* szName, UINT32 uiClassInstance, bool bUseClassInstance) override;
    eSysErrors SelectSection(eDataLabel eLabel, UINT32 uiClassInstance) override;
    eSysErrors UnSelectSection(eDataLabel eLabel, UINT32 uiClassInstance) override;
    eSysErrors UnSelectSection(const char* szName, UINT32 uiClassInstance) override;
    eSysErrors DeleteCurrentSection() override;

    eSysErrors AddUINT8(eDataLabel eLabel, UINT8 uiValue, bool bUpdate) override;
    eSysErrors AddINT8(eDataLabel eLabel, INT8 uiValue, bool bUpdate) override;
    eSysErrors AddUINT16(eDataLabel eLabel, UINT16 uiValue, bool bUpdate) override;
    eSysErrors AddINT16(eDataLabel eLabel, INT16 uiValue, bool bUpdate) override;
    eSysErrors AddUINT32(eDataLabel eLabel, UINT32 uiValue, bool bUpdate) override;
    eSysErrors AddINT32(eDataLabel eLabel, INT32 uiValue, bool bUpdate) override;
    eSysErrors AddFloat(eDataLabel eLabel, float fValue, UINT8 uiFullPrecision, UINT8 uiRemainderPrecision,
                        bool bUpdate) override;
    eSysErrors AddDouble(eDataLabel eLabel, double dValue, bool bUpdate) override;
    eSysErrors AddString(eDataLabel eLabel, const char* szValue, bool bUpdate) override;
    eSysErrors AddStringAllowSpaces(eDataLabel eLabel, const char* szValue, bool bUpdate) override;
    eSysErrors AddSectionAndValue(const char* szTag, const char* szValue) override;

    eSysErrors GetUINT8(eDataLabel eLabel, UINT8* pValue, bool bCheckRange, UINT8 Min, UINT8 Max,
                        UINT8 Default) override;
    eSysErrors GetINT8(eDataLabel eLabel, INT8* pValue, bool bCheckRange, INT8 Min, INT8 Max, INT8 Default) override;
    eSysErrors GetUINT16(eDataLabel eLabel, UINT16* pValue, bool bCheckRange, UINT16 Min, UINT16 Max,
                         UINT16 Default) override;
    eSysErrors GetINT16(eDataLabel eLabel, INT16* pValue, bool bCheckRange, INT16 Min, INT16 Max,
                        INT16 Default) override;
    eSysErrors GetUINT32(eDataLabel eLabel, UINT32* pValue, bool bCheckRange, UINT32 Min, UINT32 Max,
                         UINT32 Default) override;
    eSysErrors GetUINT32HEX(eDataLabel eLabel, UINT32* pValue, bool bCheckRange, UINT32 Min, UINT32 Max,
                            UINT32 Default) override;
    eSysErrors GetINT32(eDataLabel eLabel, INT32* pValue, bool bCheckRange, INT32 Min, INT32 Max,
                        INT32 Default) override;
    eSysErrors GetFloat(eDataLabel eLabel, float* pValue, bool bCheckRange, float Min, float Max,
                        float Default) override;
    eSysErrors GetDouble(eDataLabel eLabel, double* pValue, bool bCheckRange, double Min, double Max,
                         double Default) override;
    const char* GetString(eDataLabel eLabel, eSysErrors* pError) override;
    const char* GetStringAllowSpaces(eDataLabel eLabel, eSysErrors* pError) override;

    bool Exist(eDataLabel eLabel) override;
    bool IsCurrentSectionEmpty() override;
    eSysErrors Print() override;
    eSysErrors GetXMLString(std::string& str, bool bFullTree, bool indent) override;
    eSysErrors LoadFile(const char* szName) override;
    eSysErrors SaveFile(const char* szName) override;

    // --- message header and addresses ------------------------------------------------
    eSysErrors SetXMLType(eXMLDataType eType) override;
    eSysErrors GetXMLType(eXMLDataType* eType) override;
    eSysErrors GetQueryType(eXMLQueryType* eType, bool* bRecursive) override;
    // Writes "Query" then, when that worked, "Recursive" (UINT8, replacing).
    eSysErrors SetQueryType(eXMLQueryType eType, bool bRecursive);
    void DeleteEmptySection(eDataLabel eLabel, UINT32 uiClassInstance) override;
    eSysErrors SetIPAddr(eDataLabel eLabel, UINT32 uiIPAddr) override;
    eSysErrors GetIPAddr(eDataLabel eLabel, UINT32* uiIPAddr) override;

    // --- enumerations ------------------------------------------------------------------
    eSysErrors SetKeyType(eDataLabel eLabel, KeyType eValue) override;
    eSysErrors SetWipeEdgeType(eDataLabel eLabel, WipeEdgeType eValue) override;
    eSysErrors SetTransType(eDataLabel eLabel, TransType eValue) override;
    eSysErrors SetWipeType(eDataLabel eLabel, WipeType eValue) override;
    eSysErrors SetKeySourceMode(eDataLabel eLabel, KeySourceMode eValue) override;
    eSysErrors SetXPTInput(eDataLabel eLabel, XPTInput eValue) override;
    eSysErrors SetXPTOutput(eDataLabel eLabel, XPTOutput eValue) override;
    eSysErrors SetKeyFillType(eDataLabel eLabel, KeyFillType eValue) override;
    eSysErrors SetTransCurve(eDataLabel eLabel, TransCurve eValue) override;
    eSysErrors SetColorSpace(eDataLabel eLabel, ColorSpace eValue) override;
    eSysErrors SetKeyEdgeType(eDataLabel eLabel, KeyEdgeType eValue) override;
    eSysErrors SetSrcType(eDataLabel eLabel, SrcType eValue) override;
    eSysErrors SetMatteColorSrc(eDataLabel eLabel, MatteColorSrc eValue) override;
    eSysErrors SetSampleMode(eDataLabel eLabel, eSampleMode eValue) override;
    eSysErrors SetDecoderType(eDataLabel eLabel, eDecoderType eValue) override;
    eSysErrors SetCLNOut(eDataLabel eLabel, eCLNOut eValue) override;
    eSysErrors SetTestPattern(eDataLabel eLabel, eTestPattern eValue) override;
    eSysErrors SetFrameFormat(eDataLabel eLabel, eFrameFormat eValue) override;
    eSysErrors SetMVFormat(eDataLabel eLabel, eMVFormat eValue) override;
    eSysErrors SetVidRefOutType(eDataLabel eLabel, VidRefOutType eValue) override;
    eSysErrors SetCardState(eDataLabel eLabel, CardState eValue) override;
    eSysErrors SetSlotState(eDataLabel eLabel, SlotState eValue) override;
    eSysErrors SetCodeState(eDataLabel eLabel, CodeState eValue) override;
    eSysErrors SetFrameState(eDataLabel eLabel, FrameState eValue) override;
    eSysErrors SetRearCardState(eDataLabel eLabel, RearCardState eValue) override;
    eSysErrors SetSlotModuleType(eDataLabel eLabel, ModuleType eValue) override;
    eSysErrors SetMode(eDataLabel eLabel, Mode eValue) override;
    eSysErrors SetFrameSyncMode(eDataLabel eLabel, FrameSyncMode eValue) override;
    eSysErrors SetSyncStatus(eDataLabel eLabel, SyncStatus eValue) override;
    eSysErrors SetActiveConnector(eDataLabel eLabel, tag_eConnectorType eValue) override;
    eSysErrors SetVideoFormatType(eDataLabel eLabel, eFormatType eValue) override;
    eSysErrors SetVideoFormatEnum(eDataLabel eLabel, eVidFNumber eValue) override;
    eSysErrors SetDeinterlacerType(eDataLabel eLabel, eDeinterlacerType eValue) override;
    eSysErrors SetWipeDirection(eDataLabel eLabel, WipeDirection eValue) override;
    eSysErrors SetResetType(eDataLabel eLabel, eResetType eValue) override;
    eSysErrors SetDVEFlipMode(eDataLabel eLabel, eDVEFlipMode eValue) override;
    eSysErrors SetBorderType(eDataLabel eLabel, eBorderType eValue) override;
    eSysErrors SetUnitType(eDataLabel eLabel, eUnitType eValue) override;
    eSysErrors SetMVLayoutType(eDataLabel eLabel, eMVLayoutType eValue) override;
    eSysErrors SetSyncPolarity(eDataLabel eLabel, eSyncPolarity eValue) override;
    eSysErrors SetHD15SyncType(eDataLabel eLabel, eHD15SyncType eValue) override;
    eSysErrors SetHD15SOGType(eDataLabel eLabel, eSOGType eValue) override;
    eSysErrors SetMEOrderType(eDataLabel eLabel, eMEOrderType eValue) override;
    eSysErrors SetAuxMixerType(eDataLabel eLabel, eAuxMixerType eValue) override;
    eSysErrors SetWidescreenType(eDataLabel eLabel, eWidescreenType eValue) override;
    eSysErrors SetUOScreen(eDataLabel eLabel, eUOScreen eValue) override;
    eSysErrors GetKeyType(eDataLabel eLabel, KeyType* pValue, bool bCheckRange, KeyType Min, KeyType Max,
                          KeyType Default) override;
    eSysErrors GetWipeEdgeType(eDataLabel eLabel, WipeEdgeType* pValue, bool bCheckRange, WipeEdgeType Min,
                               WipeEdgeType Max, WipeEdgeType Default) override;
    eSysErrors GetTransType(eDataLabel eLabel, TransType* pValue, bool bCheckRange, TransType Min, TransType Max,
                            TransType Default) override;
    eSysErrors GetWipeType(eDataLabel eLabel, WipeType* pValue, bool bCheckRange, WipeType Min, WipeType Max,
                           WipeType Default) override;
    eSysErrors GetKeySourceMode(eDataLabel eLabel, KeySourceMode* pValue, bool bCheckRange, KeySourceMode Min,
                                KeySourceMode Max, KeySourceMode Default) override;
    eSysErrors GetXPTInput(eDataLabel eLabel, XPTInput* pValue, bool bCheckRange, XPTInput Min, XPTInput Max,
                           XPTInput Default) override;
    eSysErrors GetXPTOutput(eDataLabel eLabel, XPTOutput* pValue, bool bCheckRange, XPTOutput Min, XPTOutput Max,
                            XPTOutput Default) override;
    eSysErrors GetKeyFillType(eDataLabel eLabel, KeyFillType* pValue, bool bCheckRange, KeyFillType Min,
                              KeyFillType Max, KeyFillType Default) override;
    eSysErrors GetTransCurve(eDataLabel eLabel, TransCurve* pValue, bool bCheckRange, TransCurve Min, TransCurve Max,
                             TransCurve Default) override;
    eSysErrors GetColorSpace(eDataLabel eLabel, ColorSpace* pValue, bool bCheckRange, ColorSpace Min, ColorSpace Max,
                             ColorSpace Default) override;
    eSysErrors GetKeyEdgeType(eDataLabel eLabel, KeyEdgeType* pValue, bool bCheckRange, KeyEdgeType Min,
                              KeyEdgeType Max, KeyEdgeType Default) override;
    eSysErrors GetSrcType(eDataLabel eLabel, SrcType* pValue, bool bCheckRange, SrcType Min, SrcType Max,
                          SrcType Default) override;
    eSysErrors GetMatteColorSrc(eDataLabel eLabel, MatteColorSrc* pValue, bool bCheckRange, MatteColorSrc Min,
                                MatteColorSrc Max, MatteColorSrc Default) override;
    eSysErrors GetSampleMode(eDataLabel eLabel, eSampleMode* pValue, bool bCheckRange, eSampleMode Min, eSampleMode Max,
                             eSampleMode Default) override;
    eSysErrors GetDecoderType(eDataLabel eLabel, eDecoderType* pValue, bool bCheckRange, eDecoderType Min,
                              eDecoderType Max, eDecoderType Default) override;
    eSysErrors GetTestPattern(eDataLabel eLabel, eTestPattern* pValue, bool bCheckRange, eTestPattern Min,
                              eTestPattern Max, eTestPattern Default) override;
    eSysErrors GetFrameFormat(eDataLabel eLabel, eFrameFormat* pValue, bool bCheckRange, eFrameFormat Min,
                              eFrameFormat Max, eFrameFormat Default) override;
    eSysErrors GetMVFormat(eDataLabel eLabel, eMVFormat* pValue, bool bCheckRange, eMVFormat Min, eMVFormat Max,
                           eMVFormat Default) override;
    eSysErrors GetVidRefOutType(eDataLabel eLabel, VidRefOutType* pValue, bool bCheckRange, VidRefOutType Min,
                                VidRefOutType Max, VidRefOutType Default) override;
    eSysErrors GetMode(eDataLabel eLabel, Mode* pValue, bool bCheckRange, Mode Min, Mode Max, Mode Default) override;
    eSysErrors GetFrameSyncMode(eDataLabel eLabel, FrameSyncMode* pValue, bool bCheckRange, FrameSyncMode Min,
                                FrameSyncMode Max, FrameSyncMode Default) override;
    eSysErrors GetSyncStatus(eDataLabel eLabel, SyncStatus* pValue, bool bCheckRange, SyncStatus Min, SyncStatus Max,
                             SyncStatus Default) override;
    eSysErrors GetFrameState(eDataLabel eLabel, FrameState* pValue, bool bCheckRange, FrameState Min, FrameState Max,
                             FrameState Default) override;
    eSysErrors GetActiveConnector(eDataLabel eLabel, tag_eConnectorType* pValue, bool bCheckRange,
                                  tag_eConnectorType Min, tag_eConnectorType Max, tag_eConnectorType Default) override;
    eSysErrors GetVideoFormatType(eDataLabel eLabel, eFormatType* pValue, bool bCheckRange, eFormatType Min,
                                  eFormatType Max, eFormatType Default) override;
    eSysErrors GetVideoFormatEnum(eDataLabel eLabel, eVidFNumber* pValue, bool bCheckRange, eVidFNumber Min,
                                  eVidFNumber Max, eVidFNumber Default) override;
    eSysErrors GetDeinterlacerType(eDataLabel eLabel, eDeinterlacerType* pValue, bool bCheckRange,
                                   eDeinterlacerType Min, eDeinterlacerType Max, eDeinterlacerType Default) override;
    eSysErrors GetWipeDirection(eDataLabel eLabel, WipeDirection* pValue, bool bCheckRange, WipeDirection Min,
                                WipeDirection Max, WipeDirection Default) override;
    eSysErrors GetCLNOut(eDataLabel eLabel, eCLNOut* pValue, bool bCheckRange, eCLNOut Min, eCLNOut Max,
                         eCLNOut Default) override;
    eSysErrors GetResetType(eDataLabel eLabel, eResetType* pValue, bool bCheckRange, eResetType Min, eResetType Max,
                            eResetType Default) override;
    eSysErrors GetDVEFlipMode(eDataLabel eLabel, eDVEFlipMode* pValue, bool bCheckRange, eDVEFlipMode Min,
                              eDVEFlipMode Max, eDVEFlipMode Default) override;
    eSysErrors GetBorderType(eDataLabel eLabel, eBorderType* pValue, bool bCheckRange, eBorderType Min, eBorderType Max,
                             eBorderType Default) override;
    eSysErrors GetUnitType(eDataLabel eLabel, eUnitType* pValue, bool bCheckRange, eUnitType Min, eUnitType Max,
                           eUnitType Default) override;
    eSysErrors GetMVLayoutType(eDataLabel eLabel, eMVLayoutType* pValue, bool bCheckRange, eMVLayoutType Min,
                               eMVLayoutType Max, eMVLayoutType Default) override;
    eSysErrors GetSyncPolarity(eDataLabel eLabel, eSyncPolarity* pValue, bool bCheckRange, eSyncPolarity Min,
                               eSyncPolarity Max, eSyncPolarity Default) override;
    eSysErrors GetHD15SyncType(eDataLabel eLabel, eHD15SyncType* pValue, bool bCheckRange, eHD15SyncType Min,
                               eHD15SyncType Max, eHD15SyncType Default) override;
    eSysErrors GetHD15SOGType(eDataLabel eLabel, eSOGType* pValue, bool bCheckRange, eSOGType Min, eSOGType Max,
                              eSOGType Default) override;
    eSysErrors GetMEOrderType(eDataLabel eLabel, eMEOrderType* pValue, bool bCheckRange, eMEOrderType Min,
                              eMEOrderType Max, eMEOrderType Default) override;
    eSysErrors GetAuxMixerType(eDataLabel eLabel, eAuxMixerType* pValue, bool bCheckRange, eAuxMixerType Min,
                               eAuxMixerType Max, eAuxMixerType Default) override;
    eSysErrors GetWidescreenType(eDataLabel eLabel, eWidescreenType* pValue, bool bCheckRange, eWidescreenType Min,
                                 eWidescreenType Max, eWidescreenType Default) override;
    eSysErrors GetUOScreen(eDataLabel eLabel, eUOScreen* pValue, bool bCheckRange, eUOScreen Min, eUOScreen Max,
                           eUOScreen Default) override;

private:
    // The range-checked INT32 read behind every enumeration getter.
    template <typename E>
    eSysErrors GetEnumChecked(eDataLabel eLabel, E* pValue, bool bCheckRange, E Min, E Max, E Default);

    XMLDataPugi m_XMLData;
};
