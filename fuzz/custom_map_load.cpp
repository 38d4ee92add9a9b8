// Arbitrary bytes as "CustomMap.txt" and as a memory file's custom buses
// (which can come from the network): loading never crashes, every button is
// afterwards mapped to something the map can hold (a system function 0 to 6,
// a transition 0 to 19, a memory 1 to 1000) or to nothing, no bus changes
// its number of buttons, and the buttons the map then holds it saves and
// loads back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TemporaryStoreFolder.h"
#include "memories/CustomMap.h"
#include "xml/FrameXMLData.h"

namespace
{
using fuzzstore::Check;

void CheckMap(CustomMap& map)
{
    for (int b = 0; b < kCustomBuses; ++b)
    {
        Check(map.getMaxButtons(b) == (b == 0 ? 8 : 20));
        for (int i = 0; i < map.getMaxButtons(b); ++i)
        {
            const int iType = map.getButtonCustomMapType(b, i);
            Check(iType == ecmt_NoMapType || CustomMap::isValidShortName(iType, map.getButtonValue(b, i)));
            std::string label;
            Check(map.getCustomButtonLabel(static_cast<UINT8>(b), static_cast<UINT8>(i), label) == eERR_OK);
        }
    }
}

std::string Row(CustomMap& map)
{
    std::string s;
    for (int b = 0; b < kCustomBuses; ++b)
    {
        s += "|";
        for (int i = 0; i < map.getMaxButtons(b); ++i)
            s += std::to_string(map.getButtonCustomMapType(b, i)) + ":" + std::to_string(map.getButtonValue(b, i)) + " ";
    }
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::StoredFileInput input(data, size);
    FrameXMLData& doc = input.doc;

    CustomMap map;
    map.loadData(&doc, false);
    CheckMap(map);

    // The same bytes as a memory's custom buses, recalled into the map.
    CustomMapShortNames system, trans, memory;
    if (doc.SelectSection(eCustomMapTag, 0) >= 0)
    {
        for (int b = -1; b <= kCustomBuses; ++b)
        {
            sCustomMapData bus;
            if (map.CtrlMemCustomMapBusFromXML(&doc, bus, system, trans, memory, b) >= 0)
                map.setBusData(static_cast<UINT8>(b), bus, system, trans, memory);
        }
        doc.UnSelectSection(eCustomMapTag, 0);
    }
    CheckMap(map);

    Check(map.save() == eERR_OK);
    CustomMap again;
    Check(Row(again) == Row(map));
    return 0;
}
