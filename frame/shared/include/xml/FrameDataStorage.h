// The store of a frame message: the general store plus the message header,
// dotted IP addresses and one setter and getter per enumeration of the model.
// Enumerations travel as INT32 text.
#pragma once

#include <type_traits>

#include "xml/DataStorage.h"
#include "xml/ModelEnums.h"

// The kind of a message ("CmdType").
typedef enum eXMLDataType
{
    // These numbers are what SetXMLType writes to "CmdType" and GetXMLType reads back, so
    // renumbering a member changes the meaning of every stored or received message. GetXMLType
    // also answers XML_NOT_USED when "CmdType" is absent.
    XML_NOT_USED = 0,
    XML_COMMAND = 1,
    XML_SETTING = 2,
    XML_QUERY = 3,
    XML_RESPONSE = 4,
    XML_KEEPALIVE = 5,
    XML_PRESET = 6,
    // GetXMLType refuses any value above 6 with -9994, so a kind numbered 7 or more would be
    // refused there, as this bound is.
    XML_DATA_TYPE_MAX = 7, // a bound, never sent
} eXMLDataType;

// What a query asks for ("Query").
typedef enum eXMLQueryType
{
    // ReadQueryType copies any other value to both the local and the child query without reading
    // the document, so only this value lets the section's own "Query" and "Recursive" decide.
    XML_QUERY_NONE = 0, // passed to ReadQueryType: take the type from the document
    XML_QUERY_STATUS = 1,
    XML_QUERY_SETTINGS = 2,
    // GetQueryType treats a stored "Query" outside this enumeration as out of range and leaves
    // both outputs alone, so whatever the caller placed in them beforehand stands.
    XML_QUERY_ALL = 3,
} eXMLQueryType;

// Abstract: the header, address and DataStorage operations are pure, while the enumeration methods
// and templates are built on the pure AddINT32 and GetINT32. An implementation of those two
// therefore gives the store every enumeration.
class FrameDataStorage : public DataStorage
{
public:
    // Writes "CmdType" (UINT8) into the current section, replacing it.
    virtual eSysErrors SetXMLType(eXMLDataType eType) = 0;
    // Absent: XML_NOT_USED and the read's error; above 6: -9994, untouched.
    // Every reader of this interface answers a null output with -9989.
    virtual eSysErrors GetXMLType(eXMLDataType* eType) = 0;
    // Reads "Query" and "Recursive"; absent or out of range leaves both alone.
    virtual eSysErrors GetQueryType(eXMLQueryType* eType, bool* bRecursive) = 0;
    // Deletes the section when it is empty, otherwise leaves it unselected
    // (or selected, when the cursor already stood on it).
    virtual void DeleteEmptySection(eDataLabel eLabel, UINT32 uiClassInstance) = 0;
    // Dotted decimal, first octet from the top byte, replacing.
    virtual eSysErrors SetIPAddr(eDataLabel eLabel, UINT32 uiIPAddr) = 0;

    // The enumeration setters and getters have one meaning for every store:
    // the value as INT32 text (replacing), and the range-checked INT32 read.
    // They are written once, over AddINT32 and GetINT32.

    virtual eSysErrors SetKeyType(eDataLabel eLabel, KeyType eValue);
    // Each setter writes static_cast<INT32>(eValue) with bUpdate true, as SetEnum does, so a
    // second call for the same label in the same section replaces the first where a bare AddINT32
    // with false would answer -2000. They are virtual but not pure, and FrameXMLData overrides
    // none of them.
    virtual eSysErrors SetWipeEdgeType(eDataLabel eLabel, WipeEdgeType eValue);
    virtual eSysErrors SetTransType(eDataLabel eLabel, TransType eValue);
    virtual eSysErrors SetWipeType(eDataLabel eLabel, WipeType eValue);
    virtual eSysErrors SetKeySourceMode(eDataLabel eLabel, KeySourceMode eValue);
    virtual eSysErrors SetXPTInput(eDataLabel eLabel, XPTInput eValue);
    virtual eSysErrors SetXPTOutput(eDataLabel eLabel, XPTOutput eValue);
    virtual eSysErrors SetKeyFillType(eDataLabel eLabel, KeyFillType eValue);
    virtual eSysErrors SetTransCurve(eDataLabel eLabel, TransCurve eValue);
    virtual eSysErrors SetColorSpace(eDataLabel eLabel, ColorSpace eValue);
    virtual eSysErrors SetKeyEdgeType(eDataLabel eLabel, KeyEdgeType eValue);
    virtual eSysErrors SetSrcType(eDataLabel eLabel, SrcType eValue);
    virtual eSysErrors SetMatteColorSrc(eDataLabel eLabel, MatteColorSrc eValue);
    virtual eSysErrors SetSampleMode(eDataLabel eLabel, eSampleMode eValue);
    virtual eSysErrors SetDecoderType(eDataLabel eLabel, eDecoderType eValue);
    virtual eSysErrors SetCLNOut(eDataLabel eLabel, eCLNOut eValue);
    virtual eSysErrors SetTestPattern(eDataLabel eLabel, eTestPattern eValue);
    virtual eSysErrors SetFrameFormat(eDataLabel eLabel, eFrameFormat eValue);
    virtual eSysErrors SetMVFormat(eDataLabel eLabel, eMVFormat eValue);
    virtual eSysErrors SetVidRefOutType(eDataLabel eLabel, VidRefOutType eValue);
    // CardState, SlotState, CodeState, RearCardState and ModuleType have setters in this list but
    // no named getter below; reading one goes through GetEnum or GetEnumChecked.
    virtual eSysErrors SetCardState(eDataLabel eLabel, CardState eValue);
    virtual eSysErrors SetSlotState(eDataLabel eLabel, SlotState eValue);
    virtual eSysErrors SetCodeState(eDataLabel eLabel, CodeState eValue);
    virtual eSysErrors SetFrameState(eDataLabel eLabel, FrameState eValue);
    virtual eSysErrors SetRearCardState(eDataLabel eLabel, RearCardState eValue);
    virtual eSysErrors SetSlotModuleType(eDataLabel eLabel, ModuleType eValue);
    virtual eSysErrors SetMode(eDataLabel eLabel, Mode eValue);
    virtual eSysErrors SetFrameSyncMode(eDataLabel eLabel, FrameSyncMode eValue);
    virtual eSysErrors SetSyncStatus(eDataLabel eLabel, SyncStatus eValue);
    virtual eSysErrors SetActiveConnector(eDataLabel eLabel, tag_eConnectorType eValue);
    virtual eSysErrors SetVideoFormatType(eDataLabel eLabel, eFormatType eValue);
    virtual eSysErrors SetVideoFormatEnum(eDataLabel eLabel, eVidFNumber eValue);
    virtual eSysErrors SetDeinterlacerType(eDataLabel eLabel, eDeinterlacerType eValue);
    virtual eSysErrors SetWipeDirection(eDataLabel eLabel, WipeDirection eValue);
    virtual eSysErrors SetResetType(eDataLabel eLabel, eResetType eValue);
    virtual eSysErrors SetDVEFlipMode(eDataLabel eLabel, eDVEFlipMode eValue);
    virtual eSysErrors SetBorderType(eDataLabel eLabel, eBorderType eValue);
    virtual eSysErrors SetUnitType(eDataLabel eLabel, eUnitType eValue);
    virtual eSysErrors SetMVLayoutType(eDataLabel eLabel, eMVLayoutType eValue);
    virtual eSysErrors SetSyncPolarity(eDataLabel eLabel, eSyncPolarity eValue);
    virtual eSysErrors SetHD15SyncType(eDataLabel eLabel, eHD15SyncType eValue);
    virtual eSysErrors SetHD15SOGType(eDataLabel eLabel, eSOGType eValue);
    virtual eSysErrors SetMEOrderType(eDataLabel eLabel, eMEOrderType eValue);
    virtual eSysErrors SetAuxMixerType(eDataLabel eLabel, eAuxMixerType eValue);
    virtual eSysErrors SetWidescreenType(eDataLabel eLabel, eWidescreenType eValue);
    virtual eSysErrors SetUOScreen(eDataLabel eLabel, eUOScreen eValue);

    // Absent: -9993, untouched; malformed: 0 and -9993; null output: -9989.
    virtual eSysErrors GetIPAddr(eDataLabel eLabel, UINT32* uiIPAddr) = 0;

    // Each getter is GetEnumChecked for its type: Min and Max are compared as INT32, so the range
    // follows the enumerators' numbers, not their order of declaration. Example: with Min 0, Max
    // 3, Default 1 and stored text "7", the value is reported and replaced, *pValue becomes the
    // enumerator numbered 1 and the answer is eERR_OK. With the label absent the answer is -9993
    // and *pValue keeps its old value.
    virtual eSysErrors GetKeyType(eDataLabel eLabel, KeyType* pValue, bool bCheckRange, KeyType Min, KeyType Max, KeyType Default);
    virtual eSysErrors GetWipeEdgeType(eDataLabel eLabel, WipeEdgeType* pValue, bool bCheckRange, WipeEdgeType Min, WipeEdgeType Max, WipeEdgeType Default);
    virtual eSysErrors GetTransType(eDataLabel eLabel, TransType* pValue, bool bCheckRange, TransType Min, TransType Max, TransType Default);
    virtual eSysErrors GetWipeType(eDataLabel eLabel, WipeType* pValue, bool bCheckRange, WipeType Min, WipeType Max, WipeType Default);
    virtual eSysErrors GetKeySourceMode(eDataLabel eLabel, KeySourceMode* pValue, bool bCheckRange, KeySourceMode Min, KeySourceMode Max, KeySourceMode Default);
    virtual eSysErrors GetXPTInput(eDataLabel eLabel, XPTInput* pValue, bool bCheckRange, XPTInput Min, XPTInput Max, XPTInput Default);
    virtual eSysErrors GetXPTOutput(eDataLabel eLabel, XPTOutput* pValue, bool bCheckRange, XPTOutput Min, XPTOutput Max, XPTOutput Default);
    virtual eSysErrors GetKeyFillType(eDataLabel eLabel, KeyFillType* pValue, bool bCheckRange, KeyFillType Min, KeyFillType Max, KeyFillType Default);
    virtual eSysErrors GetTransCurve(eDataLabel eLabel, TransCurve* pValue, bool bCheckRange, TransCurve Min, TransCurve Max, TransCurve Default);
    virtual eSysErrors GetColorSpace(eDataLabel eLabel, ColorSpace* pValue, bool bCheckRange, ColorSpace Min, ColorSpace Max, ColorSpace Default);
    virtual eSysErrors GetKeyEdgeType(eDataLabel eLabel, KeyEdgeType* pValue, bool bCheckRange, KeyEdgeType Min, KeyEdgeType Max, KeyEdgeType Default);
    virtual eSysErrors GetSrcType(eDataLabel eLabel, SrcType* pValue, bool bCheckRange, SrcType Min, SrcType Max, SrcType Default);
    virtual eSysErrors GetMatteColorSrc(eDataLabel eLabel, MatteColorSrc* pValue, bool bCheckRange, MatteColorSrc Min, MatteColorSrc Max, MatteColorSrc Default);
    virtual eSysErrors GetSampleMode(eDataLabel eLabel, eSampleMode* pValue, bool bCheckRange, eSampleMode Min, eSampleMode Max, eSampleMode Default);
    virtual eSysErrors GetDecoderType(eDataLabel eLabel, eDecoderType* pValue, bool bCheckRange, eDecoderType Min, eDecoderType Max, eDecoderType Default);
    virtual eSysErrors GetTestPattern(eDataLabel eLabel, eTestPattern* pValue, bool bCheckRange, eTestPattern Min, eTestPattern Max, eTestPattern Default);
    virtual eSysErrors GetFrameFormat(eDataLabel eLabel, eFrameFormat* pValue, bool bCheckRange, eFrameFormat Min, eFrameFormat Max, eFrameFormat Default);
    virtual eSysErrors GetMVFormat(eDataLabel eLabel, eMVFormat* pValue, bool bCheckRange, eMVFormat Min, eMVFormat Max, eMVFormat Default);
    virtual eSysErrors GetVidRefOutType(eDataLabel eLabel, VidRefOutType* pValue, bool bCheckRange, VidRefOutType Min, VidRefOutType Max, VidRefOutType Default);
    virtual eSysErrors GetMode(eDataLabel eLabel, Mode* pValue, bool bCheckRange, Mode Min, Mode Max, Mode Default);
    virtual eSysErrors GetFrameSyncMode(eDataLabel eLabel, FrameSyncMode* pValue, bool bCheckRange, FrameSyncMode Min, FrameSyncMode Max, FrameSyncMode Default);
    virtual eSysErrors GetSyncStatus(eDataLabel eLabel, SyncStatus* pValue, bool bCheckRange, SyncStatus Min, SyncStatus Max, SyncStatus Default);
    virtual eSysErrors GetFrameState(eDataLabel eLabel, FrameState* pValue, bool bCheckRange, FrameState Min, FrameState Max, FrameState Default);
    virtual eSysErrors GetActiveConnector(eDataLabel eLabel, tag_eConnectorType* pValue, bool bCheckRange, tag_eConnectorType Min, tag_eConnectorType Max, tag_eConnectorType Default);
    virtual eSysErrors GetVideoFormatType(eDataLabel eLabel, eFormatType* pValue, bool bCheckRange, eFormatType Min, eFormatType Max, eFormatType Default);
    virtual eSysErrors GetVideoFormatEnum(eDataLabel eLabel, eVidFNumber* pValue, bool bCheckRange, eVidFNumber Min, eVidFNumber Max, eVidFNumber Default);
    virtual eSysErrors GetDeinterlacerType(eDataLabel eLabel, eDeinterlacerType* pValue, bool bCheckRange, eDeinterlacerType Min, eDeinterlacerType Max, eDeinterlacerType Default);
    virtual eSysErrors GetWipeDirection(eDataLabel eLabel, WipeDirection* pValue, bool bCheckRange, WipeDirection Min, WipeDirection Max, WipeDirection Default);
    virtual eSysErrors GetCLNOut(eDataLabel eLabel, eCLNOut* pValue, bool bCheckRange, eCLNOut Min, eCLNOut Max, eCLNOut Default);
    virtual eSysErrors GetResetType(eDataLabel eLabel, eResetType* pValue, bool bCheckRange, eResetType Min, eResetType Max, eResetType Default);
    virtual eSysErrors GetDVEFlipMode(eDataLabel eLabel, eDVEFlipMode* pValue, bool bCheckRange, eDVEFlipMode Min, eDVEFlipMode Max, eDVEFlipMode Default);
    virtual eSysErrors GetBorderType(eDataLabel eLabel, eBorderType* pValue, bool bCheckRange, eBorderType Min, eBorderType Max, eBorderType Default);
    virtual eSysErrors GetUnitType(eDataLabel eLabel, eUnitType* pValue, bool bCheckRange, eUnitType Min, eUnitType Max, eUnitType Default);
    virtual eSysErrors GetMVLayoutType(eDataLabel eLabel, eMVLayoutType* pValue, bool bCheckRange, eMVLayoutType Min, eMVLayoutType Max, eMVLayoutType Default);
    virtual eSysErrors GetSyncPolarity(eDataLabel eLabel, eSyncPolarity* pValue, bool bCheckRange, eSyncPolarity Min, eSyncPolarity Max, eSyncPolarity Default);
    virtual eSysErrors GetHD15SyncType(eDataLabel eLabel, eHD15SyncType* pValue, bool bCheckRange, eHD15SyncType Min, eHD15SyncType Max, eHD15SyncType Default);
    virtual eSysErrors GetHD15SOGType(eDataLabel eLabel, eSOGType* pValue, bool bCheckRange, eSOGType Min, eSOGType Max, eSOGType Default);
    virtual eSysErrors GetMEOrderType(eDataLabel eLabel, eMEOrderType* pValue, bool bCheckRange, eMEOrderType Min, eMEOrderType Max, eMEOrderType Default);
    virtual eSysErrors GetAuxMixerType(eDataLabel eLabel, eAuxMixerType* pValue, bool bCheckRange, eAuxMixerType Min, eAuxMixerType Max, eAuxMixerType Default);
    virtual eSysErrors GetWidescreenType(eDataLabel eLabel, eWidescreenType* pValue, bool bCheckRange, eWidescreenType Min, eWidescreenType Max, eWidescreenType Default);
    virtual eSysErrors GetUOScreen(eDataLabel eLabel, eUOScreen* pValue, bool bCheckRange, eUOScreen Min, eUOScreen Max, eUOScreen Default);

    // The range-checked INT32 read behind every enumeration getter.
    template <typename E>
    eSysErrors GetEnumChecked(eDataLabel eLabel, E* pValue, bool bCheckRange, E Min, E Max, E Default)
    {
        // Confines the template to enumerations; the INT32 casts below are what carry an
        // enumerator to and from its text.
        static_assert(std::is_enum_v<E>);
        // A null output ends the read before the store is asked for anything.
        if (!pValue)
            return eERR_POINTER_INVALID;
        // i starts from the caller's value, and *pValue is written back only on eERR_OK, so an
        // absent label (-9993) leaves it unchanged.
        INT32 i = static_cast<INT32>(*pValue);
        // The bounds and Default are cast the same way, so the range check inside GetINT32 is a
        // plain signed comparison of the enumerators' numbers.
        eSysErrors e = GetINT32(eLabel, &i, bCheckRange, static_cast<INT32>(Min), static_cast<INT32>(Max),
                                static_cast<INT32>(Default));
        // eERR_OK also covers an out-of-range value that GetINT32 has replaced by Default, so
        // *pValue then receives Default, not the stored number.
        if (e == eERR_OK)
            *pValue = static_cast<E>(i);
        // The store's own code is passed up unchanged, for example -9993 for an absent label.
        return e;
    }

    // Any further enumeration: an INT32 read without range check.
    template <typename E>
    eSysErrors GetEnum(eDataLabel eLabel, E* pValue)
    {
        // With bCheckRange false the three E{} (the zero enumerator) bounds go unused, so any
        // stored integer is cast to E whether or not an enumerator has that number. An absent
        // label still answers -9993 and leaves *pValue unchanged.
        return GetEnumChecked(eLabel, pValue, false, E{}, E{}, E{});
    }

    // Any further enumeration: an INT32 write replacing an existing value.
    template <typename E>
    eSysErrors SetEnum(eDataLabel eLabel, E eValue)
    {
        // As in GetEnumChecked, a type that is not an enumeration is refused at compile time, so
        // integers and bools go through the typed Add methods.
        static_assert(std::is_enum_v<E>);
        // bUpdate true replaces a value already under eLabel in the current section, so repeated
        // sets never meet -2000. For example, SetEnum(eLabel, XML_QUERY_ALL) stores the text "3".
        return AddINT32(eLabel, static_cast<INT32>(eValue), true);
    }
};

// Start of every handler's query processing: with XML_QUERY_NONE the current
// section's own header decides (the child type follows only when
// "Recursive" is 1); any other eQuery is passed to both outputs.
void ReadQueryType(FrameDataStorage& fds, eXMLQueryType eQuery, eXMLQueryType* eLocalQuery,
                   eXMLQueryType* eChildQuery);
