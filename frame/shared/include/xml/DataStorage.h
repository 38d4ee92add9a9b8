// The section-and-value store through which every model class reads and
// writes its values. A tree of labelled sections (label + instance number)
// holding labelled text values, with one cursor: the current section.
// Values are added to and read from the current section's direct children.
#pragma once

#include <string>

#include "base/SysErrors.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class DataStorage
{
public:
    virtual ~DataStorage() = default;

    // --- sections ---------------------------------------------------------
    // Selects the section, creating it when absent. -1998 when the cursor
    // already is that section; -2000 when it exists and !bUseExisting.
    virtual eSysErrors CreateAndSelectSection(eDataLabel eLabel, UINT32 uiClassInstance, bool bUseExisting) = 0;
    // Appends a section named szName; with an instance it becomes current,
    // without one it is a flag section and the cursor does not move.
    virtual eSysErrors CreateNewSection(const char* szName, UINT32 uiClassInstance, bool bUseClassInstance) = 0;
    // -1999 when the cursor is that section; -9993 when no child matches.
    virtual eSysErrors SelectSection(eDataLabel eLabel, UINT32 uiClassInstance) = 0;
    // -9994 at the root; -2499 (reported) when the cursor is another section.
    virtual eSysErrors UnSelectSection(eDataLabel eLabel, UINT32 uiClassInstance) = 0;
    virtual eSysErrors UnSelectSection(const char* szName, UINT32 uiClassInstance) = 0;
    // Removes the current section and moves to its parent; -9994 at the root.
    virtual eSysErrors DeleteCurrentSection() = 0;

    // --- writes (bUpdate: replace an existing value, else -2000) ------------
    virtual eSysErrors AddUINT8(eDataLabel eLabel, UINT8 uiValue, bool bUpdate) = 0;
    virtual eSysErrors AddINT8(eDataLabel eLabel, INT8 uiValue, bool bUpdate) = 0;
    virtual eSysErrors AddUINT16(eDataLabel eLabel, UINT16 uiValue, bool bUpdate) = 0;
    virtual eSysErrors AddINT16(eDataLabel eLabel, INT16 uiValue, bool bUpdate) = 0;
    virtual eSysErrors AddUINT32(eDataLabel eLabel, UINT32 uiValue, bool bUpdate) = 0;
    virtual eSysErrors AddINT32(eDataLabel eLabel, INT32 uiValue, bool bUpdate) = 0;
    virtual eSysErrors AddFloat(eDataLabel eLabel, float fValue, UINT8 uiFullPrecision, UINT8 uiRemainderPrecision,
                                bool bUpdate) = 0;
    virtual eSysErrors AddDouble(eDataLabel eLabel, double dValue, bool bUpdate) = 0;
    virtual eSysErrors AddString(eDataLabel eLabel, const char* szValue, bool bUpdate) = 0;
    virtual eSysErrors AddStringAllowSpaces(eDataLabel eLabel, const char* szValue, bool bUpdate) = 0;
    // Always appends a new value named szTag; the cursor does not move.
    virtual eSysErrors AddSectionAndValue(const char* szTag, const char* szValue) = 0;

    // --- range-checked reads -------------------------------------------------
    // Absent: -9993 and *pValue untouched. Present: converted and stored; when
    // bCheckRange and outside Min..Max, reported and replaced by Default, and
    // still eERR_OK.
    virtual eSysErrors GetUINT8(eDataLabel eLabel, UINT8* pValue, bool bCheckRange, UINT8 Min, UINT8 Max,
                                UINT8 Default) = 0;
    virtual eSysErrors GetINT8(eDataLabel eLabel, INT8* pValue, bool bCheckRange, INT8 Min, INT8 Max,
                               INT8 Default) = 0;
    virtual eSysErrors GetUINT16(eDataLabel eLabel, UINT16* pValue, bool bCheckRange, UINT16 Min, UINT16 Max,
                                 UINT16 Default) = 0;
    virtual eSysErrors GetINT16(eDataLabel eLabel, INT16* pValue, bool bCheckRange, INT16 Min, INT16 Max,
                                INT16 Default) = 0;
    virtual eSysErrors GetUINT32(eDataLabel eLabel, UINT32* pValue, bool bCheckRange, UINT32 Min, UINT32 Max,
                                 UINT32 Default) = 0;
    virtual eSysErrors GetUINT32HEX(eDataLabel eLabel, UINT32* pValue, bool bCheckRange, UINT32 Min, UINT32 Max,
                                    UINT32 Default) = 0;
    virtual eSysErrors GetINT32(eDataLabel eLabel, INT32* pValue, bool bCheckRange, INT32 Min, INT32 Max,
                                INT32 Default) = 0;
    virtual eSysErrors GetFloat(eDataLabel eLabel, float* pValue, bool bCheckRange, float Min, float Max,
                                float Default) = 0;
    virtual eSysErrors GetDouble(eDataLabel eLabel, double* pValue, bool bCheckRange, double Min, double Max,
                                 double Default) = 0;
    // Text of the label's last occurrence (owned by the store), or nullptr
    // with *pError = -9993.
    virtual const char* GetString(eDataLabel eLabel, eSysErrors* pError) = 0;
    virtual const char* GetStringAllowSpaces(eDataLabel eLabel, eSysErrors* pError) = 0;

    // --- queries and whole-document operations ---------------------------------
    virtual bool Exist(eDataLabel eLabel) = 0;
    virtual bool IsCurrentSectionEmpty() = 0;
    virtual eSysErrors Print() = 0;
    virtual eSysErrors GetXMLString(std::string& str, bool bFullTree, bool indent) = 0;
    virtual eSysErrors LoadFile(const char* szName) = 0;
    virtual eSysErrors SaveFile(const char* szName) = 0;
};
