// Arbitrary bytes as a received frame document, given to the system card's
// handler ("SystemCard" with Enet, Tally, VidRef and GPIO) as settings,
// query and command, with settings and status records as implementors; then
// every power supply index and the records written out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "card/SystemCard.h"
#include "platform/Log.h"
#include "EntityFuzz.h"

namespace
{
struct Commands : SystemCardCmdIF
{
    eSysErrors ClearDebugLog() override { return eERR_OK; }
    EnetCmdIF* GetEnetCmdIF() override { return &enet; }
    TallyCmdIF* GetTallyCmdIF() override { return &tally; }
    VidRefCmdIF* GetVidRefCmdIF() override { return &vidRef; }
    GPIOCmdIF* GetGPIOCmdIF() override { return &gpio; }
    struct : EnetCmdIF
    {
        eSysErrors Reset() override { return eERR_OK; }
    } enet;
    struct : TallyCmdIF
    {
        eSysErrors Set(UINT32) override { return eERR_OK; }
        eSysErrors Clear(UINT32) override { return eERR_FAILED; }
    } tally;
    struct : VidRefCmdIF
    {
    } vidRef;
    struct : GPIOCmdIF
    {
        eSysErrors SetGPO(UINT32) override { return eERR_OK; }
        eSysErrors ClearGPO(UINT32) override { return eERR_OK; }
    } gpio;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SystemCardHandler handler;
    SystemCardSettings settings;
    SystemCardStatus status;
    static Commands cmd;
    entity_fuzz::ApplyDocument(data, size, handler, settings, status, cmd);

    // Whatever was read, every index reaches a power supply.
    volatile UINT32 sum = 0;
    for (unsigned i = 0; i < 256; ++i)
        sum = sum + status.GetPowerSupplyGetStatusIF(static_cast<UINT8>(i))->GetACState();
    entity_fuzz::WriteOut(settings, status);
    return 0;
}
