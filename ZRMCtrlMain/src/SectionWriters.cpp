/*
 * Writes sections and values into a FrameXMLData document; each helper stops at the first failure
 * and passes that code on. The Open and Close pair enters "Frame"(0) plus a list of sections and
 * then leaves them. AddPIPGeometry uses SectionPath, so every section it opens is closed even
 * after a failed write.
 */
#include "SectionWriters.h"

eSysErrors OpenSectionPair(FrameXMLData* pXMLData, eXMLDataType eXMLType, const SectionList& sections)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    // The CmdType is set while "Frame"(0) is selected, before the list is opened; on a failure,
    // the sections opened so far stay selected.
    eSysErrors result = pXMLData->CreateAndSelectSection(eFrameSettings, 0, true);
    if (result >= 0)
        result = pXMLData->SetXMLType(eXMLType);
    for (auto it = sections.begin(); result >= 0 && it != sections.end(); ++it)
        result = pXMLData->CreateAndSelectSection(it->eLabel, it->uiInstance, true);
    return result;
}

eSysErrors CloseSectionPair(FrameXMLData* pXMLData, const SectionList& sections)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    eSysErrors first = eERR_OK;
    // Every section is left even after a failure, innermost first. The first failing code is
    // returned; if none failed, the result of leaving "Frame"(0) is returned.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it)
    {
        const eSysErrors result = pXMLData->UnSelectSection(it->eLabel, it->uiInstance);
        if (result < 0 && first == eERR_OK)
            first = result;
    }
    const eSysErrors frame = pXMLData->UnSelectSection(eFrameSettings, 0);
    return first < 0 ? first : frame;
}

eSysErrors AddColorYCbCr(FrameXMLData& doc, UINT16 uiY, UINT16 uiCb, UINT16 uiCr)
{
    eSysErrors result = doc.AddUINT16(eYTag, uiY, true);
    if (result >= 0)
        result = doc.AddUINT16(eCbTag, uiCb, true);
    if (result >= 0)
        result = doc.AddUINT16(eCrTag, uiCr, true);
    return result;
}

eSysErrors AddRect(FrameXMLData& doc, INT32 iHPos, INT32 iVPos, INT32 iHSize, INT32 iVSize)
{
    eSysErrors result = doc.AddINT32(eHPos, iHPos, true);
    if (result >= 0)
        result = doc.AddINT32(eVPos, iVPos, true);
    if (result >= 0)
        result = doc.AddINT32(eHSize, iHSize, true);
    if (result >= 0)
        result = doc.AddINT32(eVSize, iVSize, true);
    return result;
}

eSysErrors AddPIPGeometry(FrameXMLData& doc, const sPIPGeometry& g)
{
    // The window table holds references into g, so each rectangle is read straight from the
    // geometry.
    const struct
    {
        eDataLabel eLabel;
        const sPIPWindow& sWindow;
    } windows[] = {{eIWINRectTag, g.sInput}, {eOWINRectTag, g.sOutput}, {eUncroppedOWINRectTag, g.sUncroppedOutput}};
    SectionPath pip(doc);
    eSysErrors result = pip.Open(ePIPTag, 0);
    for (const auto& w : windows)
    {
        if (result < 0)
            break;
        SectionPath path(doc);
        result = path.Open(w.eLabel, 0);
        if (result >= 0)
            result = AddRect(doc, w.sWindow.iHPos, w.sWindow.iVPos, w.sWindow.iHSize, w.sWindow.iVSize);
        // Each window's path is closed whether or not its rectangle was written; a failure to
        // close counts only when nothing failed before it.
        const eSysErrors closed = path.Close();
        if (result >= 0)
            result = closed;
    }
    if (result >= 0)
    {
        SectionPath path(doc);
        result = path.Open(eMaskTag, 0);
        if (result >= 0)
            result = doc.AddFloat(eMaskTopTag, g.fMaskTop, 0, 0, true);
        if (result >= 0)
            result = doc.AddFloat(eMaskBottomTag, g.fMaskBottom, 0, 0, true);
        if (result >= 0)
            result = doc.AddFloat(eMaskLeftTag, g.fMaskLeft, 0, 0, true);
        if (result >= 0)
            result = doc.AddFloat(eMaskRightTag, g.fMaskRight, 0, 0, true);
        const eSysErrors closed = path.Close();
        if (result >= 0)
            result = closed;
    }
    if (result >= 0)
        result = doc.AddINT32(ePipAspectRatioTag, g.iAspectRatio, true);
    if (result >= 0)
        result = doc.AddFloat(ePipCustomARTag, g.fCustomAspectRatio, 0, 0, true);
    // The PIP section is closed on every path, and its code is returned only when the body
    // succeeded.
    const eSysErrors closed = pip.Close();
    return result < 0 ? result : closed;
}
