// Arbitrary bytes as a received frame document, given to the handler of the
// mixer card ("MECard", with its card block, six aux outputs, two full banks
// and the half bank with its downstream key) as settings, query and command,
// with the card's settings and status records as implementors; then every
// indexed child getter with every index, a replay and the records written
// out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "AuxFuzz.h"
#include "EntityFuzz.h"
#include "mixer/MECard.h"

namespace
{
// The command side down to the leaves; nothing acts.
using aux_fuzz::NoAUXCmd;
using aux_fuzz::NoColorCmd;
using aux_fuzz::NoOutputCmd;
using aux_fuzz::NoSrcCmd;
using aux_fuzz::NoVideoColorCmd;
// Key commands that do nothing and report success. The alpha and fill source getters both return
// the same src member.
struct NoKeyCmd : KeyCmdIF
{
    SrcCmdIF* GetAlphaSrcCmdIF() override { return &src; }
    SrcCmdIF* GetFillSrcCmdIF() override { return &src; }
    eSysErrors AutoTrans() override { return eERR_OK; }
    eSysErrors Cut() override { return eERR_OK; }
    eSysErrors SetAutoHueModeCmd(Mode) override { return eERR_OK; }
    eSysErrors SetCursorXLocation(UINT16) override { return eERR_OK; }
    eSysErrors SetCursorYLocation(UINT16) override { return eERR_OK; }
    eSysErrors SetCursorLocation(UINT16, UINT16) override { return eERR_OK; }
    eSysErrors ReadColorAndApplyToChromaKeyer() override { return eERR_OK; }
    NoSrcCmd src;
};
// Preset and program sources share one source stub.
struct NoBGCmd : BGCmdIF
{
    SrcCmdIF* GetPSTSrcCmdIF() override { return &src; }
    SrcCmdIF* GetPGMSrcCmdIF() override { return &src; }
    NoSrcCmd src;
};
// Transitions succeed without effect. All three output getters hand back the one output member.
struct NoMECmd : MECmdIF
{
    eSysErrors AutoTrans() override { return eERR_OK; }
    eSysErrors Trans(UINT16) override { return eERR_OK; }
    eSysErrors Cut() override { return eERR_OK; }
    eSysErrors SetTBarDead(bool) override { return eERR_OK; }
    ColorCmdIF* GetWipeEdgeColorCmdIF() override { return &color; }
    OutputCmdIF* GetPGMOutputCmdIF() override { return &output; }
    OutputCmdIF* GetPSTOutputCmdIF() override { return &output; }
    OutputCmdIF* GetCLNOutputCmdIF() override { return &output; }
    NoColorCmd color;
    NoOutputCmd output;
};
// Answers the key interface only for indices 0 and 1, the same stub for both, and null above, so
// out-of-range key lookups reach the code under test as null.
struct NoFMECmd : FMECmdIF
{
    eSysErrors KeySwap() override { return eERR_OK; }
    KeyCmdIF* GetKeyCmdIF(unsigned char n) override { return n < 2 ? &key : nullptr; }
    BGCmdIF* GetBGCmdIF() override { return &bg; }
    MECmdIF* GetMECmdIF() override { return &me; }
    NoKeyCmd key;
    NoBGCmd bg;
    NoMECmd me;
};
struct NoDSKInputCmd : DSKInputCmdIF
{
    eSysErrors Lock() override { return eERR_OK; }
    eSysErrors Freeze(Mode) override { return eERR_OK; }
};
// The live and saved DSK inputs share one stub, and so do the live and saved external fill
// colours.
struct NoDSKCmd : DSKCmdIF
{
    eSysErrors Save() override { return eERR_OK; }
    eSysErrors Recall() override { return eERR_OK; }
    eSysErrors Reset() override { return eERR_OK; }
    KeyCmdIF* GetKeyCmdIF() override { return &key; }
    DSKInputCmdIF* GetDSKInputCmdIF() override { return &input; }
    DSKInputCmdIF* GetSavedDSKInputCmdIF() override { return &input; }
    VideoColorCmdIF* GetExtFillVideoColorCmdIF() override { return &videoColor; }
    VideoColorCmdIF* GetSavedExtFillVideoColorCmdIF() override { return &videoColor; }
    NoKeyCmd key;
    NoDSKInputCmd input;
    NoVideoColorCmd videoColor;
};
struct NoFTBCmd : FTBCmdIF
{
    eSysErrors AutoTrans() override { return eERR_OK; }
};
// The half bank's DSK, fade-to-black, background and mix-effect commands, each a stub.
struct NoHMECmd : HMECmdIF
{
    DSKCmdIF* GetDSKCmdIF() override { return &dsk; }
    FTBCmdIF* GetFTBCmdIF() override { return &ftb; }
    BGCmdIF* GetBGCmdIF() override { return &bg; }
    MECmdIF* GetMECmdIF() override { return &me; }
    NoDSKCmd dsk;
    NoFTBCmd ftb;
    NoBGCmd bg;
    NoMECmd me;
};
// Root of the command tree. Aux indices 0 to 5 share one aux stub, full banks 0 and 1 share one
// bank stub, and higher indices get null.
struct Commands : MECardCmdIF
{
    CardCmdIF* GetCardCmdIF() override { return &card; }
    AUXCmdIF* GetAUXCmdIF(unsigned char n) override { return n < 6 ? &aux : nullptr; }
    FMECmdIF* GetFMECmdIF(unsigned char n) override { return n < 2 ? &fme : nullptr; }
    HMECmdIF* GetHMECmdIF() override { return &hme; }
    // Derives CardCmdIF with no overrides of its own.
    struct : CardCmdIF
    {
    } card;
    NoAUXCmd aux;
    NoFMECmd fme;
    NoHMECmd hme;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The handler and commands persist across inputs. The settings and status records are rebuilt
    // for each input.
    static MECardHandler handler;
    MECardSettings settings;
    MECardStatus status;
    static Commands cmd;
    entity_fuzz::ApplyDocument(data, size, handler, settings, status, cmd);

    // Whatever was read, an index past a table gives no interface, and the
    // numbers stay.
    for (unsigned i = 0; i < 256; ++i)
    {
        // Runs every value an unsigned char index can take, so each getter is probed past its
        // table's end.
        const auto n = static_cast<unsigned char>(i);
        // Each getter must return an interface exactly for indices below its table size. i % 2
        // alternates between the two full banks' key getters.
        if ((settings.GetAUXGetIF(n) != nullptr) != (i < MECardHandler::NUM_AUX) ||
            (status.GetAUXGetStatusIF(n) != nullptr) != (i < MECardHandler::NUM_AUX) ||
            (settings.GetFMESetIF(n) != nullptr) != (i < MECardHandler::NUM_FME) ||
            (settings.m_FMESettings[i % 2].GetKeyGetIF(n) != nullptr) != (i < FMEHandler::NUM_KEY))
            std::abort();
        // Each aux and full-bank entry must still carry its own array position as m_num after the
        // document was applied.
        if (i < MECardHandler::NUM_AUX && settings.m_AUXSettings[i].m_num != i)
            std::abort();
        if (i < MECardHandler::NUM_FME && settings.m_FMESettings[i].m_num != i)
            std::abort();
    }
    // Each record is diffed against an unchanged copy of itself, then the settings are replayed
    // onto the copy, so the diff and replay paths run on whatever state the document left.
    MECardSettings copy = settings;
    settings.DiffAndCallIF(&copy, &copy);
    settings.CallIF(&copy);
    MECardStatus statusCopy = status;
    status.DiffAndCallIF(&statusCopy, &statusCopy);
    // Serialises both records once more after the replay.
    entity_fuzz::WriteOut(settings, status);
    return 0;
}
