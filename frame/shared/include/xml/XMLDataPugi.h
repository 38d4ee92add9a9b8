// The store as an XML document in memory, with the cursor on one element. A
// section is an element named by its label carrying the attribute "Num" (the
// instance, "%d"); a value is an element whose only child is its text.
//
// A document built here is kept in a light tree of the store's own and
// printed straight from it, byte for byte as pugixml prints the same
// elements; a parsed document (pugixml parses it) keeps its pugixml tree, and
// the store's tree is its index, an element's children indexed when a
// look-up first goes among them. Either way names are compared as numbers (src/xml/StoreDocument.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <vector>

#include "xml/DataStorage.h"

namespace xmlstore
{
class Document;
} // namespace xmlstore

class XMLDataPugi : public DataStorage
{
public:
    // A null text gives an empty document; otherwise the text is parsed. On a
    // parse failure the document is left empty (and usable) and *pError is
    // eERR_CLASS_INSTANTIATE_FAILED. The cursor starts at the document node.
    XMLDataPugi(const char* pInStream, eSysErrors* pError);
    // The same without logging a failure: for a text parsed ahead of time
    // that is parsed again, and reported, where the failure matters.
    struct Unlogged
    {
    };
    XMLDataPugi(const char* pInStream, eSysErrors* pError, Unlogged);
    // The same for the content of a file.
    XMLDataPugi(const std::string& stFileName, eSysErrors* pError);
    ~XMLDataPugi() override;

    XMLDataPugi(const XMLDataPugi&) = delete;
    XMLDataPugi& operator=(const XMLDataPugi&) = delete;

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
    // The text SaveFile writes: the declaration, then the whole document.
    eSysErrors GetFileText(std::string& text);

    // The common step of every typed write: replaces the text of the first
    // element of the label under the cursor (bUpdate) or appends a new one.
    // A null text is refused (eERR_POINTER_INVALID).
    eSysErrors AddValue(eDataLabel eLabel, const char* szValue, bool bUpdate);
    // The common step of every typed read: the text of the label's last
    // occurrence that has text (a child, or its own), or nullptr. Each
    // occurrence without one is reported.
    const char* GetValue(eDataLabel eLabel);
    // As GetValue, but the last occurrence counts, one without text as " ".
    const char* GetValueAllowSpaces(eDataLabel eLabel);

    static const char* GetTag(eDataLabel eLabel);

private:
    void Constructed(bool bParsed, eSysErrors* pError, bool bLogFailure = true);

    // GetValue over the occurrences from the first (a node of the document).
    [[gnu::noinline]] const char* GetValueFrom(eDataLabel eLabel, std::uint32_t first);

    // Names are the numbers of xmlstore::NameId.
    eSysErrors CreateSection(std::uint32_t uiName, UINT32 uiClassInstance, bool bUseClassInstance);
    // bNumber: the text is a number written here (no character to escape).
    eSysErrors AddValue(std::uint32_t uiName, const char* szValue, std::size_t len, bool bUpdate,
                        bool bNumber = false);
    template <typename T>
    eSysErrors AddInteger(eDataLabel eLabel, T value, bool bUpdate);
    eSysErrors AddFixed(eDataLabel eLabel, double dValue, int iWidth, int iPrecision, bool bUpdate);
    eSysErrors FormatAndAdd(eDataLabel eLabel, bool bUpdate, const char* fmt, ...);

    template <typename T>
    eSysErrors GetInteger(const char* szOpName, eDataLabel eLabel, T* pValue, bool bCheckRange, T Min, T Max,
                          T Default, int iBase, bool bUnsigned);
    template <typename T>
    eSysErrors GetFloating(const char* szOpName, eDataLabel eLabel, T* pValue, bool bCheckRange, T Min, T Max,
                           T Default, bool bReportAsError);

    std::unique_ptr<xmlstore::Document> m_pDoc;
};
