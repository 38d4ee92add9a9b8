// Arbitrary bytes as a received frame document, given to the handler of a
// universal input card ("UICard") as settings, query and command, with the
// card's settings and status records as implementors; then every channel
// getter with every index, every EDID name read back through a buffer of its
// size, and the records written out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input/UICard.h"
#include "platform/Log.h"
#include "EntityFuzz.h"
#include "ScalerFuzz.h"
#include "InputFuzz.h"

namespace
{
// Commands reach only the live connectors; they change nothing here.
using input_fuzz::NoInputCmd;
struct NoUniversalInputCmd : UniversalInputCmdIF
{
    InputCmdIF* GetInputCmdIF() override { return &input; }
    PIPCmdIF* GetPIPCmdIF() override { return &pip; }
    VideoFormatCmdIF* GetVideoFormatCmdIF() override { return &format; }
    NoInputCmd input;
    scaler_fuzz::NoPIPCmd pip;
    scaler_fuzz::NoVideoFormatCmd format;
};
struct NoConnectorCmd : DVIInputCmdIF, SDIInputCmdIF, HD15InputCmdIF
{
    eSysErrors Save() override { return eERR_OK; }
    eSysErrors Recall() override { return eERR_OK; }
    eSysErrors Reset() override { return eERR_OK; }
    eSysErrors SetSampleModeCmd(eSampleMode) override { return eERR_OK; }
    UniversalInputCmdIF* GetUniversalInputCmdIF() override { return &ui; }
    NoUniversalInputCmd ui;
};
struct NoChannelCmd : UIChannelCmdIF
{
    DVIInputCmdIF* GetDVIInputCmdIF() override { return &connector; }
    SDIInputCmdIF* GetSDIInputCmdIF() override { return &connector; }
    HD15InputCmdIF* GetHD15InputCmdIF() override { return &connector; }
    DVIInputCmdIF* GetSavedDVIInputCmdIF() override { std::abort(); }
    SDIInputCmdIF* GetSavedSDIInputCmdIF() override { std::abort(); }
    HD15InputCmdIF* GetSavedHD15InputCmdIF() override { std::abort(); }
    NoConnectorCmd connector;
};
struct Commands : UICardCmdIF
{
    CardCmdIF* GetCardCmdIF() override { return &card; }
    UIChannelCmdIF* GetUIChannelCmdIF(unsigned char n) override { return n < UICardChannels ? &channel : nullptr; }
    struct : CardCmdIF
    {
    } card;
    NoChannelCmd channel;
};

// A stored name always fits its field with its terminator.
template <class GetIF>
void CheckName(GetIF& rec)
{
    char name[20];
    std::memset(name, 'x', sizeof name);
    rec.GetEdidName(name, sizeof name);
    if (std::memchr(name, '\0', sizeof name) == nullptr)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UICardHandler handler(3);
    UICardSettings settings;
    settings.Init(3);
    UICardStatus status;
    status.Init(3);
    static Commands cmd;
    entity_fuzz::ApplyDocument(data, size, handler, settings, status, cmd);

    // Whatever was read, an index past the channels gives no interface and
    // every channel keeps its number.
    for (unsigned i = 0; i < 256; ++i)
    {
        const UINT8 n = static_cast<UINT8>(i);
        const bool inside = i < UICardChannels;
        if ((settings.GetUIChannelGetIF(n) != nullptr) != inside ||
            (status.GetUIChannelGetStatusIF(n) != nullptr) != inside)
            std::abort();
        if (inside && (settings.m_UIChannelSettings[i].m_num != i || status.m_UIChannelStatus[i].m_num != i))
            std::abort();
    }
    for (UIChannelSettings& ch : settings.m_UIChannelSettings)
    {
        CheckName(ch.m_DVIInputSettings);
        CheckName(ch.m_SavedDVIInputSettings);
        CheckName(ch.m_HD15InputSettings);
        CheckName(ch.m_SavedHD15InputSettings);
    }
    entity_fuzz::WriteOut(settings, status);
    return 0;
}
