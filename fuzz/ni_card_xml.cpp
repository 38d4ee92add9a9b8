// Arbitrary bytes as a received frame document, given to the handler of a
// native input card ("NICard") as settings, query and command, with the
// card's settings and status records as implementors; then every input
// getter with every index and the records written out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "input/NICard.h"
#include "platform/Log.h"
#include "EntityFuzz.h"
#include "InputFuzz.h"

namespace
{
// Commands reach only the live inputs; they change nothing here.
using input_fuzz::NoInputCmd;
struct NoNativeInputCmd : NativeInputCmdIF
{
    eSysErrors Save() override { return eERR_OK; }
    eSysErrors Recall() override { return eERR_OK; }
    eSysErrors Reset() override { return eERR_OK; }
    InputCmdIF* GetInputCmdIF() override { return &input; }
    CropCmdIF* GetCropCmdIF() override { return &crop; }
    NoInputCmd input;
    struct : CropCmdIF
    {
        RectCmdIF* GetRectCmdIF() override { return &rect; }
        struct : RectCmdIF
        {
        } rect;
    } crop;
};
struct Commands : NICardCmdIF
{
    CardCmdIF* GetCardCmdIF() override { return &card; }
    NativeInputCmdIF* GetNativeInputCmdIF(unsigned char n) override { return n < NICardInputs ? &input : nullptr; }
    NativeInputCmdIF* GetSavedNativeInputCmdIF(unsigned char) override { std::abort(); }
    struct : CardCmdIF
    {
    } card;
    NoNativeInputCmd input;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NICardHandler handler(1);
    NICardSettings settings;
    settings.Init(1);
    NICardStatus status;
    status.Init(1);
    static Commands cmd;
    entity_fuzz::ApplyDocument(data, size, handler, settings, status, cmd);

    // Whatever was read, an index past the inputs gives no interface and
    // every input keeps its number.
    for (unsigned i = 0; i < 256; ++i)
    {
        const UINT8 n = static_cast<UINT8>(i);
        const bool inside = i < NICardInputs;
        if ((settings.GetNativeInputGetIF(n) != nullptr) != inside ||
            (settings.GetSavedNativeInputGetIF(n) != nullptr) != inside ||
            (status.GetNativeInputGetStatusIF(n) != nullptr) != inside)
            std::abort();
        if (inside && (settings.m_NativeInputSettings[i].m_num != i || status.m_SavedNativeInputStatus[i].m_num != i))
            std::abort();
    }
    entity_fuzz::WriteOut(settings, status);
    return 0;
}
