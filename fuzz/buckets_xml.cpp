// Arbitrary bytes as a received frame document, given to the handler of the
// frame's buckets ("Bkts") and to the handlers of both DVE cards ("DVECard"
// with their channels, effects and key frames) as settings, query and
// command, with settings and status records as implementors; then every child
// getter with every index, the geometry of every DVE move and key frame, and
// the records written out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dve/DVECard.h"
#include "platform/Log.h"
#include "source/Buckets.h"
#include "xml/FrameXMLData.h"

namespace
{
// The command side of the tables: no entity has XML actions, so empty
// interfaces are enough.
struct NoColorCmd : ColorBucketsCmdIF
{
    ColorCmdIF* GetColorCmdIF(UINT8) override { return &color; }
    struct : ColorCmdIF
    {
    } color;
};
struct NoSrcCmd : SrcBucketsCmdIF
{
    SrcCmdIF* GetSrcCmdIF(UINT8) override { return &src; }
    struct : SrcCmdIF
    {
    } src;
};
struct NoCmd : BucketsCmdIF
{
    ColorBucketsCmdIF* GetColorBucketsCmdIF() override { return &colors; }
    SrcBucketsCmdIF* GetSrcBucketsCmdIF() override { return &srcs; }
    NoColorCmd colors;
    NoSrcCmd srcs;
};

// The DVE card's command side down to the key frames' children, none of
// which acts.
struct NoRectCmd : RectCmdIF
{
};
struct NoMaskCmd : MaskCmdIF
{
};
struct NoColorCmdIF : ColorCmdIF
{
};
struct NoPIPCmd : PIPCmdIF
{
    RectCmdIF* GetIWINRectCmdIF() override { return &rect; }
    RectCmdIF* GetOWINRectCmdIF() override { return &rect; }
    RectCmdIF* GetUncroppedOWINRectCmdIF() override { return &rect; }
    MaskCmdIF* GetMaskCmdIF() override { return &mask; }
    NoRectCmd rect;
    NoMaskCmd mask;
};
struct NoBorderCmd : BorderCmdIF
{
    ColorCmdIF* GetBorderColorCmdIF() override { return &color; }
    NoColorCmdIF color;
};
struct NoShadowCmd : ShadowCmdIF
{
    RectCmdIF* GetRectCmdIF() override { return &rect; }
    ColorCmdIF* GetShadowColorCmdIF() override { return &color; }
    NoRectCmd rect;
    NoColorCmdIF color;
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
    KeyFrameCmdIF* GetKeyFrameCmdIF(unsigned char n) override { return n < 2 ? &keyFrames[n] : nullptr; }
    NoKeyFrameCmd keyFrames[2];
};
struct NoChannelCmd : DVEChannelCmdIF
{
    DVEEffectCmdIF* GetDVEEffectCmdIF() override { return &effect; }
    NoEffectCmd effect;
};
struct NoDVECardCmd : DVECardCmdIF
{
    CardCmdIF* GetCardCmdIF() override { return &card; }
    DVEChannelCmdIF* GetDVEChannelCmdIF(unsigned char n) override { return n < 2 ? &channels[n] : nullptr; }
    struct : CardCmdIF
    {
    } card;
    NoChannelCmd channels[2];
};

// One DVE card as the frame keeps it.
struct DVECardTree
{
    explicit DVECardTree(UINT8 num) : handler(num)
    {
        settings.Init(num);
        status.Init(num);
    }
    DVECardSettings settings;
    DVECardStatus status;
    DVECardHandler handler;
};

void ProcessDVE(FrameXMLData& doc, DVECardTree& tree)
{
    static NoDVECardCmd cmd;
    tree.handler.ProcessXMLSettings(doc, &tree.settings, &tree.status);
    tree.handler.ProcessXMLSettings(doc, nullptr, &tree.status);
    eSysErrors e = eERR_OK;
    FrameXMLData answer(nullptr, &e);
    tree.handler.ProcessXMLQuery(doc, answer, &tree.settings, &tree.status, XML_QUERY_NONE);
    tree.handler.ProcessXMLQuery(doc, answer, &tree.settings, nullptr, XML_QUERY_ALL);
    tree.handler.ProcessXMLCommand(doc, &cmd);
    std::string text;
    answer.GetXMLString(text, true, false);
}

// Whatever the document said, every getter index and every move and key
// frame stays inside the model.
UINT32 WalkDVE(DVECardTree& tree)
{
    UINT32 sum = 0;
    for (unsigned i = 0; i < 256; ++i)
    {
        const auto n = static_cast<unsigned char>(i);
        DVEChannelGetIF* channel = tree.settings.GetDVEChannelGetIF(n);
        if (!channel)
            continue;
        sum += static_cast<UINT32>(channel->GetXPTOutput());
        DVEEffectGetIF* effect = channel->GetDVEEffectGetIF();
        for (unsigned k = 0; k < 256; ++k)
            if (KeyFrameGetIF* kf = effect->GetKeyFrameGetIF(static_cast<unsigned char>(k)))
                sum += kf->GetStrobeInterval();
    }
    for (DVEChannelSettings& channel : tree.settings.m_DVEChannelSettings)
    {
        DVEEffectSettings& effect = channel.m_DVEEffectSettings;
        RectSettings window;
        effect.GetIntermediateOWIN(window);
        sum += window.m_HSize + effect.GetNextKeyFrame();
        for (KeyFrameSettings& kf : effect.m_KeyFrameSettings)
        {
            RectSettings picture, border, shadow;
            UINT32 edge = 0;
            Mode mode = Mode_Off;
            CalcPIPRect(kf, picture, edge);
            CalcBorderRect(kf, border, edge, mode);
            CalcShadowRect(kf, border, picture, shadow, edge);
            sum += shadow.m_HSize + edge;
        }
    }
    return sum;
}

void Process(FrameXMLData& doc, BucketsHandler& handler, BucketsSettings& settings, BucketsStatus& status)
{
    static NoCmd cmd;
    handler.ProcessXMLSettings(doc, &settings, &status);
    handler.ProcessXMLSettings(doc, &settings, nullptr);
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
    BucketsHandler handler;
    BucketsSettings settings;
    BucketsStatus status;

    DVECardTree dve[2] = {DVECardTree(0), DVECardTree(1)};

    Process(doc, handler, settings, status);
    if (doc.SelectSection(eFrameSettings, 0) == eERR_OK)
    {
        Process(doc, handler, settings, status);
        for (DVECardTree& tree : dve)
            ProcessDVE(doc, tree);
        doc.UnSelectSection(eFrameSettings, 0);
    }

    // Whatever was read, every index reaches an entry of its table.
    volatile UINT32 sum = 0;
    for (unsigned i = 0; i < 256; ++i)
    {
        const UINT8 n = static_cast<UINT8>(i);
        SrcGetIF* src = settings.GetSrcBucketsGetIF()->GetSrcGetIF(n);
        sum = sum + src->GetSrcBucket() + src->GetXPTInput();
        ColorGetIF* color = settings.GetColorBucketsGetIF()->GetColorGetIF(n);
        sum = sum + color->GetY() + static_cast<UINT32>(color->GetType());
        status.GetSrcBucketsGetStatusIF()->GetSrcGetStatusIF(n);
        status.GetColorBucketsGetStatusIF()->GetColorGetStatusIF(n);
    }
    for (DVECardTree& tree : dve)
        sum = sum + WalkDVE(tree);
    FrameXMLData out(nullptr, &e);
    settings.ToXML(out, XML_QUERY_ALL, true);
    status.ToXML(out, XML_QUERY_ALL, true);
    for (DVECardTree& tree : dve)
    {
        tree.settings.ToXML(out, XML_QUERY_ALL, true);
        tree.status.ToXML(out, XML_QUERY_ALL, true);
        DVECardSettings copy = tree.settings;
        tree.settings.DiffAndCallIF(&copy, &copy);
        tree.settings.CallIF(&copy);
    }
    BucketsSettings copy;
    copy.UnSetAll();
    settings.DiffAndCallIF(&copy, &copy);
    std::string text;
    out.GetXMLString(text, true, true);
    return 0;
}
