// Two arbitrary files as a stored memory (the controller file, then after the
// first NUL byte the frame file; memory files can arrive over the network): a
// recall register built over them never crashes, every button it holds lies
// in -1..73, every section it offers is chosen and held by a set group of its
// parts, and its processing (no frame object: marks, then the post-recall
// step) never crashes either.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "TemporaryStoreFolder.h"
#include "comm/FrameXMLHandler.h"
#include "memories/BusTranslator.h"
#include "memories/Preset.h"
#include "root/FrameHandler.h"
#include "root/FrameSettings.h"

namespace
{
using fuzzstore::Check;

void WriteFile(const std::string& path, const char* p, size_t n)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(p, static_cast<std::streamsize>(n));
}

// An offered section is chosen, never merely available.
template <class Get>
void CheckOffered(int iCount, Get get)
{
    for (int e = 0; e < iCount; ++e)
        Check(get(e) == eMEM_FUNC_OFF || get(e) == eMEM_FUNC_ENABLED);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = fuzzstore::UseTemporaryStoreFolder();
    static const bool bReady = [] {
        SetFrameHandler(GetFrameRootHandler());
        GetBusTranslator()->Initialize(0, false);
        return true;
    }();
    (void)bReady;

    const char* p = reinterpret_cast<const char*>(data);
    size_t ctrlSize = 0;
    while (ctrlSize < size && p[ctrlSize] != '\0')
        ++ctrlSize;
    std::filesystem::create_directory(folder + "/MEM");
    WriteFile(folder + "/MEM/MEMCtrl1.txt", p, ctrlSize);
    const size_t frameStart = ctrlSize < size ? ctrlSize + 1 : size;
    WriteFile(folder + "/MEM/MEMFrame1.txt", p + frameStart, size - frameStart);

    FrameSettings live;
    eSysErrors eError = eERR_OK;
    Preset reg(1, &live, nullptr, eRecall, &eError);
    CtrlMemSettings* pCtrl = reg.GetCtrlMemSettings();
    FrameSettings* pFrame = reg.GetFrameSettings();
    if (!pCtrl)
    {
        Check(eError < 0);
        Check(reg.ProcessData() == eERR_PRESET_NUM_EMPTY);
        return 0;
    }
    for (int n = 0; n < kMemAuxOutputs; ++n)
        Check(IsStoredButton(pCtrl->GetAUXSettings()->GetSrcLastButton(n)));
    for (int b = 0; b < 2; ++b)
        Check(IsStoredButton(pCtrl->GetFMESettings(b)->GetPGMLastButton()) &&
              IsStoredButton(pCtrl->GetFMESettings(b)->GetKey2CutLastButton()));
    Check(IsStoredButton(pCtrl->GetHMESettings()->GetKeyFillLastButton()));

    CheckOffered(FME_ENABLE_ALL, [&](int e) { return reg.GetFMEEnables(e, 0); });
    CheckOffered(FME_ENABLE_ALL, [&](int e) { return reg.GetFMEEnables(e, 1); });
    CheckOffered(HME_ENABLE_ALL, [&](int e) { return reg.GetHMEEnables(e, 0); });
    CheckOffered(SYS_ENABLE_ALL, [&](int e) { return reg.GetSYSEnables(e); });
    CheckOffered(kMemAuxOutputs, [&](int n) { return reg.GetAUXSrcEnables(n); });
    CheckOffered(DVE_ENABLE_ALL, [&](int e) { return reg.GetDVEEnables(e); });
    CheckOffered(CUST_ENABLE_ALL, [&](int e) { return reg.GetCustEnables(e); });
    CheckOffered(STILL_ENABLE_ALL, [&](int e) { return reg.GetStillEnables(e); });
    // Offered only where a set group holds it.
    for (int b = 0; b < 2; ++b)
    {
        Check(!reg.GetFMEEnablesEnabledFlag(FME_ENABLE_PGM, b) || pCtrl->AnythingSetFME(FME_MEM_PGM_SRC_SETTING, b));
        Check(!reg.GetFMEEnablesEnabledFlag(FME_ENABLE_RATE, b) ||
              pFrame->m_MECardSettings.m_FMESettings[b].m_MESettings.AnythingSet(MESettings::ME_RATE));
    }
    Check(!reg.GetSYSEnablesEnabledFlag(SYS_ENABLE_MVR) || pFrame->m_MVCardSettings.AnythingSet());
    Check(reg.GetSYSEnables(SYS_ENABLE_COLOR_BG) == eMEM_FUNC_OFF);
    for (int n = 0; n < kMemAuxOutputs; ++n)
        Check(!reg.GetAUXRateEnablesEnabledFlag(n) || pCtrl->AnythingSetAUX(AUX_MEM_RATE_SETTING, n));

    reg.ProcessData();
    return 0;
}
