// The T-bar's road into the model: a small document that moves the half
// bank's transition ("MECard/HME/ME/TransPos"), parsed into the store and
// applied through the mixer card's handler to the card's records, against
// pugixml parsing the same bytes (load_buffer) in the same run. The "ratio"
// counter is the handler path's time over pugixml's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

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
    double handlerSeconds = 0;
    double pugiSeconds = 0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        {
            eSysErrors e = eERR_OK;
            FrameXMLData doc(bytes.c_str(), &e);
            if (doc.SelectSection(eFrameSettings, 0) == eERR_OK)
                benchmark::DoNotOptimize(handler.ProcessXMLSettings(doc, &settings, &status));
        }
        auto t1 = std::chrono::steady_clock::now();
        {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
        }
        auto t2 = std::chrono::steady_clock::now();
        handlerSeconds += std::chrono::duration<double>(t1 - t0).count();
        pugiSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    if (settings.m_HMESettings.m_MESettings.GetTransPos() != 2048)
        state.SkipWithError("the position did not arrive");
    state.counters["handler_ns"] = benchmark::Counter(handlerSeconds * 1e9 / static_cast<double>(state.iterations()));
    state.counters["pugixml_ns"] = benchmark::Counter(pugiSeconds * 1e9 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(pugiSeconds > 0 ? handlerSeconds / pugiSeconds : 0);
}
BENCHMARK(TBarThroughMECardHandler);
} // namespace
