// Arbitrary bytes as a received frame document, given to the multiviewer
// card's handler ("MVCard" with its layout, clock, 16 windows, 2 outputs, card
// base and colours) as settings, query and command, with settings and status
// records as implementors; then every window and output index asked for and
// the records written out again.
#include <cstddef>
#include <cstdint>

#include "mv/MVCard.h"
#include "EntityFuzz.h"

namespace
{
struct Commands : MVCardCmdIF
{
    struct Layout : MVLayoutCmdIF
    {
        eSysErrors ResetMVLayoutType(eMVLayoutType) override { return eERR_OK; }
        ColorCmdIF* GetBGColorCmdIF() override { return &color; }
        ColorCmdIF color;
    } layout;
    struct Clock : MVClockCmdIF
    {
        eSysErrors SetClockHour(unsigned short) override { return eERR_OK; }
        eSysErrors SetClockMinute(unsigned short) override { return eERR_FAILED; }
        eSysErrors SetClockSecond(unsigned short) override { return eERR_OK; }
        ColorCmdIF* GetClockBGColorCmdIF() override { return &color; }
        ColorCmdIF color;
    } clock;
    struct PIP : MVPIPCmdIF
    {
        SrcCmdIF* GetPIPSrcCmdIF() override { return &src; }
        ColorCmdIF* GetUserUMDColorCmdIF() override { return &color; }
        ColorCmdIF* GetUMDColorCmdIF() override { return &color; }
        SrcCmdIF src;
        ColorCmdIF color;
    } pip;
    struct Output : MVOutputCmdIF
    {
        struct : TestPatternCmdIF
        {
            ColorCmdIF* GetColorCmdIF() override { return &color; }
            ColorCmdIF color;
        } testPattern;
        TestPatternCmdIF* GetTestPatternCmdIF() override { return &testPattern; }
        RasterBoxCmdIF* GetRasterBoxCmdIF() override { return &rasterBox; }
        RasterBoxCmdIF rasterBox;
    } output;
    CardCmdIF card;
    ColorCmdIF color;

    MVLayoutCmdIF* GetMVLayoutCmdIF() override { return &layout; }
    MVPIPCmdIF* GetMVPIPCmdIF(unsigned char n) override { return n < 16 ? &pip : nullptr; }
    MVOutputCmdIF* GetMVOutputCmdIF(unsigned char n) override { return n < 2 ? &output : nullptr; }
    MVClockCmdIF* GetMVClockCmdIF() override { return &clock; }
    CardCmdIF* GetCardCmdIF() override { return &card; }
    ColorCmdIF* GetBorderColorCmdIF() override { return &color; }
    ColorCmdIF* GetWidescreenMarkerColorCmdIF() override { return &color; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MVCardHandler handler;
    MVCardSettings settings;
    MVCardStatus status;
    static Commands cmd;
    entity_fuzz::ApplyDocument(data, size, handler, settings, status, cmd);

    // Whatever was read, an index past the tables reaches nothing.
    volatile UINT32 reached = 0;
    for (unsigned i = 0; i < 256; ++i)
        reached = reached + (settings.GetMVPIPGetIF(static_cast<UINT8>(i)) != nullptr) +
                  (status.GetMVOutputGetStatusIF(static_cast<UINT8>(i)) != nullptr);
    entity_fuzz::WriteOut(settings, status);
    return 0;
}
