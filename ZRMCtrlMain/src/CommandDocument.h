// Writing the sections of a command document: a path of sections opened
// from the top of the document (each reused when present) and closed again
// in reverse order, whatever happened in between, so a document is always
// left with its cursor at the top. Shared by every builder of the link.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "base/SysErrors.h"
#include "ctrlmain/FrameCommBuilders.h"
#include "xml/FrameXMLData.h"

class SrcSettings;

class SectionPath
{
public:
    explicit SectionPath(FrameXMLData& doc) : m_doc(doc) {}
    ~SectionPath() { Close(); }
    SectionPath(const SectionPath&) = delete;
    SectionPath& operator=(const SectionPath&) = delete;

    // "Frame"(0) with its "CmdType"; a query marks every section it opens.
    eSysErrors OpenFrame(eXMLDataType eXMLType);
    eSysErrors Open(eDataLabel eLabel, UINT32 uiInstance);
    // "Frame"(0) > "MECard"(0) > the bank section.
    eSysErrors OpenBank(eXMLDataType eXMLType, ePanelType ePanel, int iPanelInstance);
    // The key section of an open bank: "Key"(k), or "DSK"(0) > "Key"(0) on
    // the half mixer.
    eSysErrors OpenKey(ePanelType ePanel, int iKeyInstance);
    // Leaves every open section, innermost first; the first failure.
    eSysErrors Close();

    FrameXMLData& Doc() { return m_doc; }

private:
    struct Entry
    {
        eDataLabel eLabel;
        UINT32 uiInstance;
    };
    static constexpr size_t kMaxDepth = 12;

    FrameXMLData& m_doc;
    std::array<Entry, kMaxDepth> m_open{};
    size_t m_depth = 0;
    bool m_bQuery = false;
};

// Enters one section at the cursor (reused when present), runs values there
// and leaves it again; the first failure.
template <typename Values>
eSysErrors InSection(FrameXMLData& doc, eDataLabel eLabel, UINT32 uiInstance, Values&& values)
{
    eSysErrors result = doc.CreateAndSelectSection(eLabel, uiInstance, true);
    if (result < 0)
        return result;
    result = values();
    const eSysErrors left = doc.UnSelectSection(eLabel, uiInstance);
    return result < 0 ? result : left;
}

// The bank section of a panel type: "HME", "FME" or "Aux"; -9994 otherwise.
eSysErrors BankSectionLabel(ePanelType ePanel, eDataLabel* peLabel);
// A flag element (no "Num", no content) at the cursor, once.
eSysErrors AddFlag(FrameXMLData& doc, eDataLabel eLabel);
// Whether CreateSrcSettings knows the source's type (and a bucket source
// names one of the 75 buckets).
bool IsKnownSrcType(const sFrameInputStruct& sFrameInfo);

// The printed text of a document a caller hands to the link. False, with the
// result in *pResult, when there is nothing to send: a null document (-9989)
// or one whose current section is empty (logged as "FrameComm::<caller>,
// detect empty XML string. discard", 0).
bool CallerDocumentText(FrameXMLData* pXMLData, const char* szCaller, std::string* pText, eSysErrors* pResult);
// The same for a source object: a bucket source names one of the buckets.
bool IsKnownSrcObject(SrcSettings& src);
// The colour form of the multiviewer and wipe edges: "Type", "Y", "Cb", "Cr".
eSysErrors AddTypedColor(FrameXMLData& doc, INT32 iType, UINT16 uiY, UINT16 uiCb, UINT16 uiCr);

// One section of a fixed path below "Frame"(0).
struct SectionStep
{
    eDataLabel eLabel;
    UINT32 uiInstance;
};
constexpr size_t kMaxSectionSteps = 8;
struct SectionSteps
{
    std::array<SectionStep, kMaxSectionSteps> steps{};
    size_t count = 0;

    SectionSteps& Add(eDataLabel eLabel, UINT32 uiInstance)
    {
        if (count < kMaxSectionSteps)
            steps[count++] = SectionStep{eLabel, uiInstance};
        return *this;
    }
};

// Opens "Frame"(0) with the CmdType and the steps (reusing each section
// present) and leaves them open: the cursor stands in the last step.
eSysErrors OpenSectionSteps(FrameXMLData& doc, eXMLDataType eXMLType, const SectionSteps& path);
// Leaves the steps innermost first and then "Frame"(0); the first failure.
eSysErrors CloseSectionSteps(FrameXMLData& doc, const SectionSteps& path);

// A writer that opens "Frame"(0) with the CmdType and the steps, runs values
// in the last step and closes everything it opened, whatever happened. It
// is handed to BuildCommand within the same expression (the command writer
// only views it).
template <typename Values>
auto AtSections(eXMLDataType eXMLType, const SectionSteps& steps, Values values)
{
    return [=](FrameXMLData& doc) -> eSysErrors {
        SectionPath path(doc);
        eSysErrors result = path.OpenFrame(eXMLType);
        for (size_t i = 0; result >= 0 && i < steps.count; ++i)
            result = path.Open(steps.steps[i].eLabel, steps.steps[i].uiInstance);
        if (result >= 0)
            result = values(doc);
        const eSysErrors closed = path.Close();
        return result < 0 ? result : closed;
    };
}
