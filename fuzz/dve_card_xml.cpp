// Arbitrary bytes as a received frame document, given to the handler of a
// DVE card ("DVECard", with its card block, two channels, their effects and
// key frames) as settings, query and command, with the card's settings and
// status records as implementors; then every channel and key-frame getter
// with every index, the geometry of every move and key frame, a replay, and
// the records written out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "EntityFuzz.h"
#include "dve/DVECard.h"

namespace
{
// The command side down to the key frames' children; nothing acts.
struct NoRectCmd : RectCmdIF
{
};
struct NoColorCmd : ColorCmdIF
{
};
struct NoPIPCmd : PIPCmdIF
{
    RectCmdIF* GetIWINRectCmdIF() override { return &rect; }
    RectCmdIF* GetOWINRectCmdIF() override { return &rect; }
    RectCmdIF* GetUncroppedOWINRectCmdIF() override { return &rect; }
    MaskCmdIF* GetMaskCmdIF() override { return &mask; }
    NoRectCmd rect;
    struct : MaskCmdIF
    {
    } mask;
};
struct NoBorderCmd : BorderCmdIF
{
    ColorCmdIF* GetBorderColorCmdIF() override { return &color; }
    NoColorCmd color;
};
struct NoShadowCmd : ShadowCmdIF
{
    RectCmdIF* GetRectCmdIF() override { return &rect; }
    ColorCmdIF* GetShadowColorCmdIF() override { return &color; }
    NoRectCmd rect;
    NoColorCmd color;
};
struct NoKeyFrameCmd : KeyFrameCmdIF
{
    eSysErrors Reset() override { return eERR_OK; }
    PIPCmdIF* GetPIPCmdIF() override { return &pip; }
    SrcCmdIF* GetSrcCmdIF() override { return &src; }
    VideoColorCmdIF* GetVideoColorCmdIF() override { return &videoColor; }
    BorderCmdIF* GetBorderCmdIF() override { return &border; }
    ShadowCmdIF* GetShadowCmdIF() override { return &shadow; }
    NoPIPCmd pip;
    struct : SrcCmdIF
    {
    } src;
    struct : VideoColorCmdIF
    {
    } videoColor;
    NoBorderCmd border;
    NoShadowCmd shadow;
};
struct NoEffectCmd : DVEEffectCmdIF
{
    eSysErrors AutoTrans() override { return eERR_OK; }
    eSysErrors Trans(UINT16) override { return eERR_OK; }
    eSysErrors Cut() override { return eERR_OK; }
    KeyFrameCmdIF* GetKeyFrameCmdIF(unsigned char n) override { return n < 2 ? &keyFrame : nullptr; }
    NoKeyFrameCmd keyFrame;
};
struct NoChannelCmd : DVEChannelCmdIF
{
    DVEEffectCmdIF* GetDVEEffectCmdIF() override { return &effect; }
    NoEffectCmd effect;
};
struct Commands : DVECardCmdIF
{
    CardCmdIF* GetCardCmdIF() override { return &card; }
    DVEChannelCmdIF* GetDVEChannelCmdIF(unsigned char n) override { return n < 2 ? &channel : nullptr; }
    struct : CardCmdIF
    {
    } card;
    NoChannelCmd channel;
};

// Every move and every key frame's rectangles, whatever the document set
// (an active key frame or a position past their ends included).
void Geometry(DVECardSettings& settings)
{
    volatile UINT32 sum = 0;
    for (DVEChannelSettings& channel : settings.m_DVEChannelSettings)
    {
        DVEEffectSettings& effect = channel.m_DVEEffectSettings;
        RectSettings window;
        effect.GetIntermediateOWIN(window);
        sum = sum + window.m_HSize + effect.GetNextKeyFrame();
        for (KeyFrameSettings& kf : effect.m_KeyFrameSettings)
        {
            RectSettings picture, border, shadow;
            UINT32 edge = 0;
            Mode mode = Mode_Off;
            CalcPIPRect(kf, picture, edge);
            CalcBorderRect(kf, border, edge, mode);
            CalcShadowRect(kf, border, picture, shadow, edge);
            sum = sum + shadow.m_HSize + edge;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DVECardHandler handler(1);
    DVECardSettings settings;
    settings.Init(1);
    DVECardStatus status;
    status.Init(1);
    static Commands cmd;
    entity_fuzz::ApplyDocument(data, size, handler, settings, status, cmd);

    // Whatever was read, an index past the two channels or the two key
    // frames gives no interface, and the numbers stay.
    for (unsigned i = 0; i < 256; ++i)
    {
        const auto n = static_cast<unsigned char>(i);
        const bool inside = i < 2;
        if ((settings.GetDVEChannelGetIF(n) != nullptr) != inside ||
            (status.GetDVEChannelGetStatusIF(n) != nullptr) != inside)
            std::abort();
        DVEEffectSettings& effect = settings.m_DVEChannelSettings[i % 2].m_DVEEffectSettings;
        if ((effect.GetKeyFrameSetIF(n) != nullptr) != inside)
            std::abort();
        if (inside && (settings.m_DVEChannelSettings[i].m_num != i || effect.m_KeyFrameSettings[i].m_num != i))
            std::abort();
    }
    Geometry(settings);
    DVECardSettings copy = settings;
    settings.DiffAndCallIF(&copy, &copy);
    settings.CallIF(&copy);
    entity_fuzz::WriteOut(settings, status);
    return 0;
}
