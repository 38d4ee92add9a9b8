// Arbitrary bytes as a memory's controller file (which can arrive over the
// network): reading never crashes, every button it takes lies in -1..73 (a
// recall hands them to 74-entry maps), and what it took it writes out again
// and reads back to the same kinds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Interface/CtrlMainOps.h"
#include "TemporaryStoreFolder.h"
#include "memories/BusTranslator.h"
#include "memories/CtrlMemSettings.h"
#include "xml/FrameXMLData.h"

namespace
{
using fuzzstore::Check;

// A controller core is there (a part writes its values only then); nothing
// is fetched from it without live capture.
class NoCore : public CtrlMainOpsIF
{
public:
    void HandlePresetRecall(FrameSettings*, CtrlMemSettings*) override { std::abort(); }
    bool GetBGARMMode(ePanelType, int) override { std::abort(); }
    eButtonNumIdxType GetPVWLastBtn(ePanelType, int) override { std::abort(); }
    eButtonNumIdxType GetPGMLastBtn(ePanelType, int) override { std::abort(); }
    eButtonNumIdxType GetKeyFillLastBtn(ePanelType, int, int) override { std::abort(); }
    eButtonNumIdxType GetKeyCutLastBtn(ePanelType, int, int) override { std::abort(); }
    bool GetKeyFXArmState(ePanelType, int, int) override { std::abort(); }
    eButtonNumIdxType GetAUXLastBtn(int) override { std::abort(); }
    UINT16 GetAUXTransTime(int) override { std::abort(); }
};

void CheckButtons(CtrlMemSettings& s)
{
    CtrlHMEMemSettings& hme = *s.GetHMESettings();
    for (int k = HME_MEM_BG_ARM_SETTING; k < HME_MEM_ALL; ++k)
        if (hme.AnythingSet(static_cast<tag_eHMEMemEnables>(k)))
            Check(IsStoredButton(hme.GetPVWLastButton()) && IsStoredButton(hme.GetPGMLastButton()) &&
                  IsStoredButton(hme.GetKeyFillLastButton()) && IsStoredButton(hme.GetKeyCutLastButton()));
    for (int b = 0; b < 2; ++b)
    {
        CtrlMEMemSettings& me = *s.GetFMESettings(b);
        Check(IsStoredButton(me.GetPVWLastButton()) && IsStoredButton(me.GetPGMLastButton()) &&
              IsStoredButton(me.GetKey1FillLastButton()) && IsStoredButton(me.GetKey1CutLastButton()) &&
              IsStoredButton(me.GetKey2FillLastButton()) && IsStoredButton(me.GetKey2CutLastButton()));
    }
    for (int n = 0; n < kMemAuxOutputs; ++n)
        Check(IsStoredButton(s.GetAUXSettings()->GetSrcLastButton(n)));
}

// Every kind as one text.
std::string Kinds(CtrlMemSettings& s)
{
    std::string k;
    for (int e = 0; e < HME_MEM_ALL; ++e)
        k += s.AnythingSetHME(static_cast<tag_eHMEMemEnables>(e)) ? '1' : '0';
    for (int b = 0; b < 2; ++b)
        for (int e = 0; e < FME_MEM_ALL; ++e)
            k += s.AnythingSetFME(static_cast<tag_eeFMEMemEnables>(e), b) ? '1' : '0';
    for (int n = 0; n < kMemAuxOutputs; ++n)
        for (int e = 0; e < AUX_MEM_ALL; ++e)
            k += s.AnythingSetAUX(static_cast<tag_eAUXMemEnables>(e), n) ? '1' : '0';
    return k;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::UseTemporaryStoreFolder();
    static BusTranslator global;
    static NoCore core;
    static const bool bReady = (global.Initialize(0, false), SetCtrlMainOps(&core), true);
    (void)bReady;

    const std::string text(reinterpret_cast<const char*>(data), size);
    eSysErrors eParse = eERR_OK;
    FrameXMLData doc(text.c_str(), &eParse);
    CtrlMemSettings s(&global, nullptr);
    Check(s.FromXML(&doc, true) == eERR_OK);
    CheckButtons(s);

    // Without live capture it writes what it holds; read back, the same.
    std::string again;
    Check(s.ToXMLText(again, false) == eERR_OK);
    FrameXMLData reread(again.c_str(), &eParse);
    Check(eParse == eERR_OK);
    CtrlMemSettings back(&global, nullptr);
    back.FromXML(&reread, true);
    Check(Kinds(back) == Kinds(s));
    Check(back.getLock() == s.getLock() && back.getKeyAssign() == s.getKeyAssign());
    return 0;
}
