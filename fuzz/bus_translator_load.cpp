// Arbitrary bytes as the bus translator's document (a "BusTranslator.txt" or
// a memory's snapshot, which can come from the network): loading never
// crashes, leaves the translator's mutex free, and leaves every bus button
// on a crosspoint of the router with a label that fits and every aux button
// on an output the frame has (or on none). What it then holds it writes out
// again without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "TemporaryStoreFolder.h"
#include "memories/BusTranslator.h"
#include "root/FrameSettings.h"
#include "xml/FrameXMLData.h"

namespace
{
using fuzzstore::Check;

void CheckEntry(const CtrlBusElement& e)
{
    Check(InRangeCrossPointInput(e.sFrameInputInfo.eInputNum) >= 0);
    Check(std::memchr(e.szLabel, '\0', sizeof(e.szLabel)) != nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::StoredFileInput input(data, size);
    FrameXMLData& doc = input.doc;

    BusTranslator t;
    t.Initialize(0, false);
    t.LoadData(&doc, false);

    // Another thread takes the mutex at once (a hold left behind hangs here).
    std::thread other([&] { t.SetEnables(BusTranslator::BUS_INPUT_NAME_ENABLE); });
    other.join();

    for (int b = 0; b < BusTranslator::kBusButtons; ++b)
    {
        for (bool bIsLeft : {true, false})
        {
            CtrlBusElement e;
            Check(t.GetInputInfo(b, &e, bIsLeft) == eERR_OK);
            CheckEntry(e);
            Check(t.GetLinearKeyFillInputInfo(b, &e, bIsLeft) == eERR_OK);
            CheckEntry(e);
            std::string label;
            t.GetLogicalButtonLabel(e, label);
        }
    }
    FrameSettings settings;
    for (int a = 0; a < BusTranslator::kAuxButtons; ++a)
    {
        CtrlAuxOutElement target;
        Check(t.GetAuxOutInfo(a, &target) == eERR_OK);
        Check(IsRealAuxTarget(target));
        int iBucket = 0;
        t.GetSrcBucketSettingPointer(a, &settings, &iBucket);
        t.GetSrcSettingPointer(a, &settings);
        t.GetAuxMixerSettingPointer(a, &settings);
    }
    for (int slot = 0; slot <= 14; ++slot)
        t.GetLastKnownModule(static_cast<SlotNumber>(slot));

    eSysErrors eCreate = eERR_OK;
    FrameXMLData out(static_cast<const char*>(nullptr), &eCreate);
    Check(t.SaveData(&out, BusTranslator::BUS_ALL_ENABLE) >= 0);
    BusTranslator again;
    again.Initialize(0, false);
    again.CopyData(&t, false);
    return 0;
}
