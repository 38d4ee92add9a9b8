// The T-bar's road into the model: a small document that moves the half
// bank's transition ("MECard/HME/ME/TransPos"), parsed into the store and
// applied through the mixer card's handler to the card's records, against
// pugixml parsing the same bytes (load_buffer) in the same run. The "ratio"
// counter is the handler path's time over pugixml's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "AgainstParse.h"
#include "QuietLog.h"
#include "Summary.h"

#include "mixer/MECard.h"
#include "xml/FrameXMLData.h"

namespace
{
std::string TBarDocument(int position)
{
    return "<Frame Num=\"0\"><CmdType>0</CmdType><MECard Num=\"0\"><HME Num=\"0\"><ME Num=\"0\"><TransPos>" +
           std::to_string(position) + "</TransPos></ME></HME></MECard></Frame>";
}

void TBarThroughMECardHandler(benchmark::State& state)
{
    MECardHandler handler;
    MECardSettings settings;
    MECardStatus status;
    const std::string bytes = TBarDocument(2048);
    TimeAgainstParse(state, bytes, "handler", [&] {
        eSysErrors e = eERR_OK;
        FrameXMLData doc(bytes.c_str(), &e);
        if (doc.SelectSection(eFrameSettings, 0) == eERR_OK)
            benchmark::DoNotOptimize(handler.ProcessXMLSettings(doc, &settings, &status));
    });
    if (settings.m_HMESettings.m_MESettings.GetTransPos() != 2048)
        state.SkipWithError("the position did not arrive");
}
BENCHMARK(TBarThroughMECardHandler);
[[maybe_unused]] const bool kTBarSummary =
    bench::Compare({"apply a T-bar move through the mixer card's handler", "pugixml's parse",
                    {"TBarThroughMECardHandler", "handler_ns"}, {"TBarThroughMECardHandler", "pugixml_ns"}, "ratio"});
} // namespace
