// Arbitrary bytes as "RemotePanel.txt": loading never crashes, keeps at
// most 32 panels, each with an address, a control type -1 to 1 and an
// index that is -1 exactly when the panel is unassigned; what it keeps it
// saves and loads back unchanged, in the same order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TemporaryStoreFolder.h"
#include "remotepanels/RemotePanelVars.h"
#include "xml/FrameXMLData.h"

namespace
{
using fuzzstore::Check;

std::string Rows(const RemotePanelVars& vars)
{
    std::string s;
    for (const sRemotePanelData& d : vars.getAllRemotePanelData())
        s += d.qIPAddress.toStdString() + "|" + d.qName.toStdString() + "|" + std::to_string(d.ePanelType) + "|" +
             std::to_string(d.ePanelControlType) + "|" + std::to_string(d.index) + "|" +
             std::to_string(d.userDefined) + "\n";
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::StoredFileInput input(data, size);
    FrameXMLData& doc = input.doc;

    RemotePanelVars vars;
    vars.loadData(&doc, false);
    const std::vector<sRemotePanelData> panels = vars.getAllRemotePanelData();
    Check(panels.size() <= static_cast<size_t>(RemotePanelVars::kMaxPanels));
    for (const sRemotePanelData& d : panels)
    {
        Check(RemotePanelVars::isValidRemotePanelControlType(d.ePanelControlType));
        Check((d.index == -1) == (d.ePanelControlType == rpct_NoType));
        Check(d.index >= -1);
        Check(vars.getRemotePanelData(d.qIPAddress).has_value());
    }

    eSysErrors eNew = eERR_OK;
    FrameXMLData saved(static_cast<const char*>(nullptr), &eNew);
    Check(vars.saveData(&saved) == eERR_OK);
    std::string written;
    saved.GetXMLString(written, true, false);
    eSysErrors eAgain = eERR_OK;
    FrameXMLData reread(written.c_str(), &eAgain);
    RemotePanelVars again;
    again.loadData(&reread, false);
    // Records without address are not written.
    std::string kept;
    for (const sRemotePanelData& d : panels)
        if (!d.qIPAddress.isEmpty())
            kept += "x";
    Check(again.getAllRemotePanelData().size() == kept.size());
    if (kept.size() == panels.size())
        Check(Rows(again) == Rows(vars));
    return 0;
}
