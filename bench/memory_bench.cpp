// A memory register on its two roads: a store (the chosen sections marked,
// both documents built with the live values, the pair written safely) against
// pugixml building the same two documents and saving them plainly; and a
// recall up to the document handed to the frame link (both files parsed, the
// frame part applied through the frame handler, the sections marked, the
// memory document built) against pugixml parsing the same two files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <pugixml.hpp>

#include "AgainstParse.h"
#include "FrameTestSupport.h"
#include "IdleCore.h"
#include "Interface/CtrlMainOps.h"
#include "NonVolatileStorage/NVMgr.h"
#include "QuietLog.h"
#include "TemporaryFolder.h"
#include "Summary.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/Preset.h"
#include "root/FrameHandler.h"

namespace
{
const char* Folder() { return bench::TemporaryStoreFolder("membench"); }


// The frame link: the memory document is taken and dropped.
class TakingLink : public frameobj::testing::RecordingLink
{
public:
    TakingLink() : RecordingLink(m_log) {}
    eSysErrors TxEMEM(FrameXMLData* pXMLData, bool, bool) override
    {
        benchmark::DoNotOptimize(pXMLData);
        return eERR_OK;
    }

private:
    frameobj::testing::CallLog m_log;
};

// The process of the run: the frame object, its handler, the core and the
// link installed once.
Frame& Setup()
{
    static Frame* const p = [] {
        Folder();
        Frame* pFrame = StartFrameMgr();
        SetFrameHandler(GetFrameRootHandler());
        static bench::IdleCore core;
        SetCtrlMainOps(&core);
        static TakingLink link;
        GetFrameServices().SetFrameComm(&link);
        GetBusTranslator()->Initialize(0, false);
        return pFrame;
    }();
    return *p;
}

// The sections an operator typically stores: both M/E banks, the half mixer,
// every aux output, the button map.
void Choose(Preset& p)
{
    p.SetFMEEnables(FME_ENABLE_ALL, 0, true);
    p.SetFMEEnables(FME_ENABLE_ALL, 1, true);
    p.SetHMEEnables(HME_ENABLE_ALL, 0, true);
    p.SetAUXSrcEnables(255, true, false, true);
    p.SetSYSEnables(SYS_ENABLE_INPUT_MAP, "", true);
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Memory 1 stored once.
void StoreOnce()
{
    static const bool bStored = [] {
        Frame& frame = Setup();
        eSysErrors e = eERR_OK;
        Preset p(1, frame.GetFrameSettings(), frame.GetFrameStatus(), eStore, &e);
        Choose(p);
        if (p.ProcessData() != eERR_OK)
            std::abort();
        return true;
    }();
    (void)bStored;
}

void BM_StoreAgainstPugixmlBuild(benchmark::State& state)
{
    StoreOnce();
    Frame& frame = Setup();
    eSysErrors e = eERR_OK;
    Preset p(2, frame.GetFrameSettings(), frame.GetFrameStatus(), eStore, &e);
    Choose(p);
    const std::string folder = Folder();
    pugi::xml_document ctrl;
    pugi::xml_document frameDoc;
    ctrl.load_file((folder + "/MEM/MEMCtrl1.txt").c_str());
    frameDoc.load_file((folder + "/MEM/MEMFrame1.txt").c_str());
    const std::string plainCtrl = folder + "/plainCtrl.txt";
    const std::string plainFrame = folder + "/plainFrame.txt";
    TimeAgainst(
        state, "store", [&] { benchmark::DoNotOptimize(p.ProcessData()); },
        [&] {
            pugi::xml_document c;
            pugi::xml_document f;
            c.append_copy(ctrl.document_element());
            f.append_copy(frameDoc.document_element());
            benchmark::DoNotOptimize(c.save_file(plainCtrl.c_str()));
            benchmark::DoNotOptimize(f.save_file(plainFrame.c_str()));
        });
}
BENCHMARK(BM_StoreAgainstPugixmlBuild)->Unit(benchmark::kMicrosecond);
[[maybe_unused]] const bool kStoreSummary = bench::Compare(
    {"store a memory (both files, safely)", "pugixml building and saving the same two documents",
     {"BM_StoreAgainstPugixmlBuild", "store_ns"}, {"BM_StoreAgainstPugixmlBuild", "pugixml_ns"}, "ratio"});

void BM_RecallAgainstPugixmlParse(benchmark::State& state)
{
    StoreOnce();
    Frame& frame = Setup();
    const std::string folder = Folder();
    const std::string ctrlBytes = Bytes(folder + "/MEM/MEMCtrl1.txt");
    const std::string frameBytes = Bytes(folder + "/MEM/MEMFrame1.txt");
    TimeAgainst(
        state, "recall",
        [&] {
            eSysErrors e = eERR_OK;
            Preset p(1, frame.GetFrameSettings(), frame.GetFrameStatus(), eRecall, &e);
            benchmark::DoNotOptimize(p.ProcessData());
        },
        [&] {
            pugi::xml_document c;
            pugi::xml_document f;
            benchmark::DoNotOptimize(c.load_buffer(ctrlBytes.data(), ctrlBytes.size()));
            benchmark::DoNotOptimize(f.load_buffer(frameBytes.data(), frameBytes.size()));
        });
}
BENCHMARK(BM_RecallAgainstPugixmlParse)->Unit(benchmark::kMicrosecond);
[[maybe_unused]] const bool kRecallSummary = bench::Compare(
    {"recall a memory up to the link's document", "pugixml parsing the same two files",
     {"BM_RecallAgainstPugixmlParse", "recall_ns"}, {"BM_RecallAgainstPugixmlParse", "pugixml_ns"}, "ratio"});
} // namespace
