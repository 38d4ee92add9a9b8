// Arbitrary bytes as a received frame document, given to the frame root's
// handler with the whole settings and status tree as implementors and
// writers: any "CmdType", "Query" and "Recursive", slot sections with any
// kind of card, card sections anywhere. The answer must always have exactly
// one root "Frame" whose last element is "Resp"; anything else aborts.
//
// Inputs are held to kMaxInput bytes, and the whole tree is written once more
// only after a document that parsed (after any other the model is as the
// previous input left it): each run then costs about what the document in
// it costs. The seed every_family.xml holds the settings and status of every
// family of a whole frame, one section of each (about 36 KB).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/Log.h"
#include "root/FrameHandler.h"
#include "xml/FrameXMLData.h"

namespace
{
// The root actions do nothing and hand the cards no command interface.
#define ROOT_NO_PARAM_One
#define ROOT_NO_PARAM_Table unsigned char
struct NoFrameCmd : FrameCmdIF
{
    eSysErrors SetNativeFormat(const std::string&) override { return eERR_OK; }
    eSysErrors SaveSettings(const char*) override { return eERR_OK; }
    eSysErrors SaveLastUISettings(UserInterface*, FrameDataStorage&) override { return eERR_OK; }
    eSysErrors Install(std::string) override { return eERR_OK; }
    eSysErrors Reset(eResetType) override { return eERR_OK; }
    eSysErrors ShutDown() override { return eERR_OK; }
    eSysErrors SetFrameDelay(unsigned char, bool) override { return eERR_OK; }
#define ROOT_NO_CMD_CHILD(K, shape, n)                                                                            \
    K##CmdIF* Get##K##CmdIF(ROOT_NO_PARAM_##shape) override { return nullptr; }
    FRAME_CHILDREN(ROOT_NO_CMD_CHILD)
#undef ROOT_NO_CMD_CHILD
};

void CheckAnswer(FrameDataStorage& resp)
{
    std::string text;
    resp.GetXMLString(text, true, false);
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str()))
        std::abort();
    int roots = 0;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        roots += n.type() == pugi::node_element ? 1 : 0;
    pugi::xml_node root = doc.document_element();
    if (roots != 1 || std::string(root.name()) != "Frame" || std::string(root.last_child().name()) != "Resp")
        std::abort();
}

constexpr size_t kMaxInput = 64 * 1024;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    static const bool bQuiet = (SetLogSink([](const LogLine&) {}), true);
    (void)bQuiet;
    static FrameHandler handler;
    static NoFrameCmd cmd;
    // The model lives across inputs, as the live one does across documents.
    static auto settings = std::make_unique<FrameSettings>();
    static auto status = std::make_unique<FrameStatus>();

    const std::string input(reinterpret_cast<const char*>(data), size);
    eSysErrors parsed = eERR_OK;
    FrameXMLData doc(input.c_str(), &parsed);
    eSysErrors e = eERR_OK;
    FrameXMLData resp(nullptr, &e);
    handler.ProcessXML(nullptr, doc, resp, settings.get(), status.get(), settings.get(), status.get(), &cmd);
    CheckAnswer(resp);

    // Once more as a query for everything, so that the whole tree is written.
    if (parsed != eERR_OK)
        return 0;
    FrameXMLData all(nullptr, &e);
    handler.ProcessXMLQuery(doc, all, settings.get(), status.get(), XML_QUERY_ALL);
    std::string text;
    all.GetXMLString(text, true, false);
    return 0;
}
