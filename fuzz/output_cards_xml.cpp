// Arbitrary bytes as a received frame document, given to the handlers of a
// universal output card ("UOCard", two channels) and of a native aux output
// card ("NACard", eight aux outputs) as settings, query and command, with the
// cards' settings and status records as implementors; then every indexed
// child getter with every index, a replay and the records written out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AuxFuzz.h"
#include "EntityFuzz.h"
#include "ScalerFuzz.h"
#include "outcard/NACard.h"
#include "outcard/UOCard.h"

namespace
{
using aux_fuzz::NoAUXCmd;
using aux_fuzz::NoAuxMixerCmd;
using aux_fuzz::NoOutputCmd;
using aux_fuzz::NoSrcCmd;

struct NoChannelCmd : UOChannelCmdIF
{
    eSysErrors SetOutputFormat(const std::string&) override { return eERR_OK; }
    SrcCmdIF* GetSrcCmdIF() override { return &src; }
    SrcCmdIF* GetPvwSrcCmdIF() override { return &src; }
    PIPCmdIF* GetPIPCmdIF() override { return &pip; }
    OutputCmdIF* GetOutputCmdIF() override { return &output; }
    VideoFormatCmdIF* GetVideoFormatCmdIF() override { return &format; }
    AuxMixerCmdIF* GetAuxMixerCmdIF() override { return &mixer; }
    NoSrcCmd src;
    scaler_fuzz::NoPIPCmd pip;
    NoOutputCmd output;
    scaler_fuzz::NoVideoFormatCmd format;
    NoAuxMixerCmd mixer;
};
struct UOCommands : UOCardCmdIF
{
    CardCmdIF* GetCardCmdIF() override { return &card; }
    UOChannelCmdIF* GetUOChannelCmdIF(unsigned char n) override
    {
        return n < UOCardHandler::NUM_OUTPUTS ? &channel : nullptr;
    }
    struct : CardCmdIF
    {
    } card;
    NoChannelCmd channel;
};
struct NACommands : NACardCmdIF
{
    CardCmdIF* GetCardCmdIF() override { return &card; }
    AUXCmdIF* GetAUXCmdIF(unsigned char n) override { return n < NACardHandler::NUM_AUX ? &aux : nullptr; }
    struct : CardCmdIF
    {
    } card;
    NoAUXCmd aux;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static UOCardHandler uoHandler(1);
    UOCardSettings uo;
    uo.Init(1);
    UOCardStatus uoStatus;
    uoStatus.Init(1);
    static UOCommands uoCmd;
    entity_fuzz::ApplyDocument(data, size, uoHandler, uo, uoStatus, uoCmd);

    static NACardHandler naHandler(1);
    NACardSettings na;
    na.Init(1);
    NACardStatus naStatus;
    naStatus.Init(1);
    static NACommands naCmd;
    entity_fuzz::ApplyDocument(data, size, naHandler, na, naStatus, naCmd);

    // Whatever was read, an index past a table gives no interface, and the
    // numbers stay.
    for (unsigned i = 0; i < 256; ++i)
    {
        const auto n = static_cast<unsigned char>(i);
        const bool channel = i < UOCardHandler::NUM_OUTPUTS;
        const bool aux = i < NACardHandler::NUM_AUX;
        if ((uo.GetUOChannelGetIF(n) != nullptr) != channel ||
            (uoStatus.GetUOChannelSetStatusIF(n) != nullptr) != channel || (na.GetAUXSetIF(n) != nullptr) != aux ||
            (naStatus.GetAUXGetStatusIF(n) != nullptr) != aux)
            std::abort();
        if (channel && (uo.m_UOChannelSettings[i].m_num != i || uoStatus.m_UOChannelStatus[i].m_num != i))
            std::abort();
        if (aux && (na.m_AUXSettings[i].m_num != i || naStatus.m_AUXStatus[i].m_num != i))
            std::abort();
    }
    UOCardSettings uoCopy = uo;
    uo.DiffAndCallIF(&uoCopy, &uoCopy);
    uo.CallIF(&uoCopy);
    NACardSettings naCopy = na;
    na.DiffAndCallIF(&naCopy, &naCopy);
    na.CallIF(&naCopy);
    entity_fuzz::WriteOut(uo, uoStatus);
    entity_fuzz::WriteOut(na, naStatus);
    return 0;
}
