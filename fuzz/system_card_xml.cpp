// Arbitrary bytes as a received frame document, given to the system card's
// handler ("SystemCard" with Enet, Tally, VidRef and GPIO) as settings,
// query and command, with settings and status records as implementors; then
// every power supply index and the records written out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "card/SystemCard.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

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

void Process(FrameXMLData& doc, SystemCardHandler& handler, SystemCardSettings& settings, SystemCardStatus& status)
{
    static Commands cmd;
    handler.ProcessXMLSettings(doc, &settings, &status);
    handler.ProcessXMLSettings(doc, nullptr, &status);
    eSysErrors e = eERR_OK;
    FrameXMLData answer(nullptr, &e);
    handler.ProcessXMLQuery(doc, answer, &settings, &status, XML_QUERY_NONE);
    handler.ProcessXMLQuery(doc, answer, nullptr, &status, XML_QUERY_ALL);
    handler.ProcessXMLCommand(doc, &cmd);
    std::string text;
    answer.GetXMLString(text, true, false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool bQuiet = (SetLogSink([](const LogLine&) {}), true);
    (void)bQuiet;

    const std::string input(reinterpret_cast<const char*>(data), size);
    eSysErrors e = eERR_OK;
    FrameXMLData doc(input.c_str(), &e);
    SystemCardHandler handler;
    SystemCardSettings settings;
    SystemCardStatus status;

    Process(doc, handler, settings, status);
    if (doc.SelectSection(eFrameSettings, 0) == eERR_OK)
    {
        Process(doc, handler, settings, status);
        doc.UnSelectSection(eFrameSettings, 0);
    }

    // Whatever was read, every index reaches a power supply.
    volatile UINT32 sum = 0;
    for (unsigned i = 0; i < 256; ++i)
        sum = sum + status.GetPowerSupplyGetStatusIF(static_cast<UINT8>(i))->GetACState();
    FrameXMLData out(nullptr, &e);
    settings.ToXML(out, XML_QUERY_ALL, true);
    status.ToXML(out, XML_QUERY_ALL, true);
    std::string text;
    out.GetXMLString(text, true, true);
    return 0;
}
