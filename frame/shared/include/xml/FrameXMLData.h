// The store of a frame message: an XML document (XMLDataPugi) to which every
// general operation is forwarded unchanged, plus the message header, dotted
// IP addresses and the enumerations of the model (written as INT32).
#pragma once

#include <string>

#include "xml/FrameDataStorage.h"
#include "xml/XMLDataPugi.h"

// Holds its XMLDataPugi by value and forwards each DataStorage call to it. The enumeration setters
// and getters inherited from FrameDataStorage reach the document only through the forwarded
// AddINT32 and GetINT32, so they share its cursor and its error codes.
class FrameXMLData : public FrameDataStorage
{
public:
    // As the XMLDataPugi constructors: null text -> empty document; a text or
    // file that does not parse -> empty document and -7993.
    FrameXMLData(const char* pInStream, eSysErrors* pError);
    // Builds the document through XMLDataPugi's constructor that takes the Unlogged tag; the text
    // and *pError follow the same rules as the constructor above.
    FrameXMLData(const char* pInStream, eSysErrors* pError, XMLDataPugi::Unlogged unlogged)
        : m_XMLData(pInStream, pError, unlogged)
    {
    }
    FrameXMLData(const std::string& stFileName, eSysErrors* pError);
    ~FrameXMLData() override = default;

    // Copying is deleted, so one object holds each parsed message; code that shares it passes a
    // reference, as ReadQueryType does with FrameDataStorage&.
    FrameXMLData(const FrameXMLData&) = delete;
    FrameXMLData& operator=(const FrameXMLData&) = delete;

    // --- DataStorage, forwarded ---------------------------------------------------
    eSysErrors CreateAndSelectSection(eDataLabel eLabel, UINT32 uiClassInstance, bool bUseExisting) override;
    eSysErrors CreateNewSection(const char* szName, UINT32 uiClassInstance, bool bUseClassInstance) override;
    eSysErrors SelectSection(eDataLabel eLabel, UINT32 uiClassInstance) override;
    eSysErrors UnSelectSection(eDataLabel eLabel, UINT32 uiClassInstance) override;
    eSysErrors UnSelectSection(const char* szName, UINT32 uiClassInstance) override;
    eSysErrors DeleteCurrentSection() override;

    // bUpdate passes straight through: false on a label already in the current section answers
    // -2000.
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

    // An out-of-range value is replaced by Default yet answers eERR_OK, so the code alone does not
    // tell a stored value from a substituted one.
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
    // Not part of FrameDataStorage, so only code holding a FrameXMLData itself can reach it.
    eSysErrors GetFileText(std::string& text) { return m_XMLData.GetFileText(text); }

    // --- message header and addresses ------------------------------------------------
    eSysErrors SetXMLType(eXMLDataType eType) override;
    eSysErrors GetXMLType(eXMLDataType* eType) override;
    // Reads the pair SetQueryType writes. After SetQueryType(XML_QUERY_SETTINGS, false) it gives 2
    // and false, and ReadQueryType with XML_QUERY_NONE then does not let the child query follow
    // the local one.
    eSysErrors GetQueryType(eXMLQueryType* eType, bool* bRecursive) override;
    // Writes "Query" then, when that worked, "Recursive" (UINT8, replacing).
    eSysErrors SetQueryType(eXMLQueryType eType, bool bRecursive);
    void DeleteEmptySection(eDataLabel eLabel, UINT32 uiClassInstance) override;
    eSysErrors SetIPAddr(eDataLabel eLabel, UINT32 uiIPAddr) override;
    eSysErrors GetIPAddr(eDataLabel eLabel, UINT32* uiIPAddr) override;

private:
    // The single document and its one section cursor: a section selected by any caller stays
    // current for every later read and write through this object until it is unselected.
    XMLDataPugi m_XMLData;
};
