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
#include "xml/FrameXMLData.h"

namespace
{
// Commands reach only the live inputs; they change nothing here.
struct NoInputCmd : InputCmdIF
{
    eSysErrors Lock() override { return eERR_OK; }
    eSysErrors Freeze(Mode) override { return eERR_OK; }
    VideoColorCmdIF* GetVideoColorCmdIF() override { return &color; }
    struct : VideoColorCmdIF
    {
    } color;
};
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
struct NoCmd : NICardCmdIF
{
    CardCmdIF* GetCardCmdIF() override { return &card; }
    NativeInputCmdIF* GetNativeInputCmdIF(unsigned char n) override { return n < NICardInputs ? &input : nullptr; }
    NativeInputCmdIF* GetSavedNativeInputCmdIF(unsigned char) override { std::abort(); }
    struct : CardCmdIF
    {
    } card;
    NoNativeInputCmd input;
};

void Process(FrameXMLData& doc, NICardHandler& handler, NICardSettings& settings, NICardStatus& status)
{
    static NoCmd cmd;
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
    NICardHandler handler(1);
    NICardSettings settings;
    settings.Init(1);
    NICardStatus status;
    status.Init(1);

    Process(doc, handler, settings, status);
    if (doc.SelectSection(eFrameSettings, 0) == eERR_OK)
    {
        Process(doc, handler, settings, status);
        doc.UnSelectSection(eFrameSettings, 0);
    }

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
    FrameXMLData out(nullptr, &e);
    settings.ToXML(out, XML_QUERY_ALL, true);
    status.ToXML(out, XML_QUERY_ALL, true);
    std::string text;
    out.GetXMLString(text, true, false);
    return 0;
}
