// Arbitrary bytes as "Tally.txt" or a memory's tally part, and as the menu's
// "slot output" text: loading never crashes, leaves no watched bit that
// stands for no bus index and saves and loads back unchanged; the text
// converts to a bus index 0 to 35 or is refused with index 1.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TemporaryStoreFolder.h"
#include "memories/TallyMgr.h"
#include "xml/FrameXMLData.h"

namespace
{
using fuzzstore::Check;

std::string Row(const TallyMgr& mgr)
{
    std::string s;
    for (int n = 0; n < kTallyOutputs; ++n)
    {
        auto p = mgr.GetTallyInfo(n);
        s += std::to_string(p->GetBusInType()) + ":" + std::to_string(p->GetTallyXPT()) + ":" +
             std::to_string(p->GetTallyOutputBits()) + ":" + std::to_string(p->GetTallyOutputBitsExt()) + ":" +
             std::to_string(p->GetTallyColor()) + ":" + std::to_string(p->GetSlotNumber()) + ":" +
             std::to_string(p->GetInputNumber()) + " ";
    }
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::StoredFileInput input(data, size);
    FrameXMLData& doc = input.doc;
    const std::string& text = input.text;

    TallyMgr mgr;
    mgr.SetSendGate([] { return false; });
    mgr.LoadData(&doc, false);
    for (int n = 0; n < kTallyOutputs; ++n)
    {
        auto p = mgr.GetTallyInfo(n);
        Check((p->GetTallyOutputBits() & 0x80000000u) == 0);
        Check(p->GetSlotNumber() >= SlotNum_Invalid && p->GetSlotNumber() <= SlotNum_13);
    }
    eSysErrors eNew = eERR_OK;
    FrameXMLData saved(static_cast<const char*>(nullptr), &eNew);
    Check(mgr.SaveData(&saved) >= 0);
    TallyMgr again;
    again.LoadData(&saved, false);
    Check(Row(again) == Row(mgr));

    int iIndex = -1;
    const int iResult = ConvertDeviceToTallyIndex(text, &iIndex);
    Check(iResult == 0 ? iIndex >= 0 && iIndex < kTallyScannedBusIndexes : iIndex == 1);
    return 0;
}
