// Writers of the frame-level, DVE and output builders: a fixed path of
// sections below "Frame"(0), opened from the top of a document (each reused
// when present), a body run in the innermost one and everything closed again,
// so the next writer starts at the top. A failure anywhere abandons the
// builder's document (BuildCommand sends nothing).
#pragma once

#include <initializer_list>
#include <vector>

#include "CommandDocument.h"
#include "ctrlmain/FrameCommandTypes.h"

struct sSection
{
    eDataLabel eLabel;
    UINT32 uiInstance;
};
using SectionList = std::vector<sSection>;

// Opens "Frame"(0) with the CmdType and each section of the list.
inline eSysErrors OpenSections(SectionPath& path, eXMLDataType eXMLType, const SectionList& sections)
{
    eSysErrors result = path.OpenFrame(eXMLType);
    for (auto it = sections.begin(); result >= 0 && it != sections.end(); ++it)
        result = path.Open(it->eLabel, it->uiInstance);
    return result;
}

// A writer for BuildCommand: the sections, then body(doc) in the innermost.
template <typename Body>
auto AtSections(eXMLDataType eXMLType, SectionList sections, Body body)
{
    return [eXMLType, sections = std::move(sections), body](FrameXMLData& doc) -> eSysErrors {
        SectionPath path(doc);
        eSysErrors result = OpenSections(path, eXMLType, sections);
        if (result >= 0)
            result = body(doc);
        const eSysErrors closed = path.Close();
        return result < 0 ? result : closed;
    };
}

// The section pairs of the link: open enters "Frame"(0) with the CmdType and
// the list, close leaves them innermost first and ends above "Frame"(0).
eSysErrors OpenSectionPair(FrameXMLData* pXMLData, eXMLDataType eXMLType, const SectionList& sections);
eSysErrors CloseSectionPair(FrameXMLData* pXMLData, const SectionList& sections);

// Values written in the order given, stopping at the first failure.
eSysErrors AddColorYCbCr(FrameXMLData& doc, UINT16 uiY, UINT16 uiCb, UINT16 uiCr);
eSysErrors AddRect(FrameXMLData& doc, INT32 iHPos, INT32 iVPos, INT32 iHSize, INT32 iVSize);
// "PIP"(0) with the input, output and uncropped output windows, the mask and
// the aspect ratio, in the order the frame reads them.
eSysErrors AddPIPGeometry(FrameXMLData& doc, const sPIPGeometry& sGeometry);

// Key frame -1 stands for both key frames, 0 then 1; any other number for itself.
struct sKeyFrameRange
{
    int iFirst;
    int iLast;
};
inline sKeyFrameRange KeyFrameRange(int iKeyFrame)
{
    return iKeyFrame == -1 ? sKeyFrameRange{0, 1} : sKeyFrameRange{iKeyFrame, iKeyFrame};
}
