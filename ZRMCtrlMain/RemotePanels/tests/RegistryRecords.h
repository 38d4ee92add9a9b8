// Puts records into a registry the way its file does (the registry's only
// way in besides discovery): the records are written in the given order as
// one "RemotePanelVars" section and loaded; the first within an address is
// the one inserted last.
#pragma once

#include <vector>

#include "remotepanels/RemotePanelVars.h"
#include "xml/FrameXMLData.h"

inline void LoadRecords(RemotePanelVars& vars, const std::vector<sRemotePanelData>& records)
{
    eSysErrors eError = eERR_OK;
    FrameXMLData doc(nullptr, &eError);
    doc.CreateAndSelectSection(eRemotePanelVarsTag, 0, true);
    for (size_t i = 0; i < records.size(); ++i)
    {
        const sRemotePanelData& r = records[i];
        doc.CreateAndSelectSection(eRemotePanelVarTag, static_cast<UINT32>(i), true);
        doc.AddINT16(eRemotePanelTypeTag, static_cast<INT16>(r.ePanelType), true);
        doc.AddString(eRemotePanelIPAddressTag, r.qIPAddress.toLatin1().constData(), true);
        doc.AddString(eRemotePanelNameTag, r.qName.toLatin1().constData(), true);
        doc.AddINT16(eRemotePanelControlTypeTag, static_cast<INT16>(r.ePanelControlType), true);
        doc.AddINT16(eAuxAssignmentTag, static_cast<INT16>(r.index >= 0 ? r.index + 1 : r.index), true);
        doc.UnSelectSection(eRemotePanelVarTag, static_cast<UINT32>(i));
    }
    doc.UnSelectSection(eRemotePanelVarsTag, 0);
    vars.loadData(&doc, false);
}
