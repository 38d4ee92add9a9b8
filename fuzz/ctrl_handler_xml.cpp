// Arbitrary bytes as a controller-side document through the handlers: no
// crash, every payload shorter than the events' 512-byte buffer, and every
// name payload starts with its numbers; an aux output's name is followed by
// its flag.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ctrlmain/CtrlHandler.h"
#include "xml/FrameXMLData.h"

namespace
{
void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

class Checker : public FrameObserverInterface
{
public:
    tag_eSysErrors ObserverUpdate(eFrameListenerEvent eEvent, const char* szText) override
    {
        Check(szText != nullptr);
        const size_t uiLength = std::strlen(szText);
        Check(uiLength < FrameSubjectInterface::kTextBufferSize);
        // "n|text" and "n|n|n|text|f": the fields before the name are numbers,
        // and the aux output's flag (0 or 1) follows the name.
        const int iNumbers = eEvent == BUS_XPT_INPUT_NAME ? 1 : eEvent == BUS_AUX_OUT_NAME ? 3 : 0;
        const char* p = szText;
        for (int i = 0; i < iNumbers; ++i)
        {
            char* pEnd = nullptr;
            std::strtol(p, &pEnd, 10);
            Check(pEnd != p && *pEnd == '|');
            p = pEnd + 1;
        }
        size_t uiName = std::strlen(p);
        if (eEvent == BUS_AUX_OUT_NAME)
        {
            Check(uiName >= 2 && p[uiName - 2] == '|' && (p[uiName - 1] == '0' || p[uiName - 1] == '1'));
            uiName -= 2;
        }
        Check(uiName <= static_cast<size_t>(kMaxPayloadName) || iNumbers == 0);
        return eERR_OK;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CtrlHandler handler;
    static Checker checker;
    static const bool bRegistered = [] {
        for (FrameSubjectInterface* p : {static_cast<FrameSubjectInterface*>(&handler),
                                         static_cast<FrameSubjectInterface*>(handler.GetHME()),
                                         static_cast<FrameSubjectInterface*>(handler.GetME(0)),
                                         static_cast<FrameSubjectInterface*>(handler.GetME(1)),
                                         static_cast<FrameSubjectInterface*>(handler.GetBusHandler()),
                                         static_cast<FrameSubjectInterface*>(handler.GetCustomHandler()),
                                         static_cast<FrameSubjectInterface*>(handler.GetMemoryHandler())})
            p->RegisterObserver(&checker);
        return true;
    }();
    (void)bRegistered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    eSysErrors eParse = eERR_OK;
    FrameXMLData doc(text.c_str(), &eParse);
    handler.ProcessXML(&doc);
    handler.ProcessMEXML(static_cast<int>(size % 3), &doc);
    return 0;
}
