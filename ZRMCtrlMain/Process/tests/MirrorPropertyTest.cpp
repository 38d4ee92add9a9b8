/*
 * Checks property writes by what reaches the main frame: each sent XML document is flattened into
 * "path=text" lines that tests compare or search. The fixture installs bus translator services and
 * a mirror frame model built over the frame's own settings and status. It first copies the frame
 * status under the model guard, and its destructor restores that copy and the previous model, so
 * status edits made by one test do not reach the next.
 */
#include "MirrorPropertyTest.h"

#include <algorithm>

#include <pugixml.hpp>

#include "ctrlmain/FrameLinkWiring.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslatorServices.h"

namespace
{
// Recurses through element children only; a node without element children adds one line. For
// example, <Aux Num="3"><Src>7</Src></Aux> yields "Aux3/Src=7", because a missing Num attribute
// adds nothing to the name.
void AddValues(pugi::xml_node node, const std::string& path, std::vector<std::string>* pValues)
{
    bool bHasElement = false;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element)
        {
            bHasElement = true;
            const std::string name = std::string(child.name()) + child.attribute("Num").as_string();
            AddValues(child, path.empty() ? name : path + "/" + name, pValues);
        }
    if (!bHasElement)
        pValues->push_back(path + "=" + node.text().as_string());
}
} // namespace

std::vector<std::string> ValuesOf(const std::string& doc)
{
    pugi::xml_document xml;
    // A document that fails to parse becomes the single line "unreadable", so any comparison
    // against expected values fails.
    if (!xml.load_string(doc.c_str()))
        return {"unreadable"};
    std::vector<std::string> values;
    // The document's top element carries the command type; its sections follow.
    for (pugi::xml_node top : xml.children())
        for (pugi::xml_node section : top.children())
            if (section.type() == pugi::node_element)
                AddValues(section, std::string(section.name()) + section.attribute("Num").as_string(), &values);
    return values;
}

bool Holds(const std::vector<std::string>& values, const std::string& line)
{
    return std::find(values.begin(), values.end(), line) != values.end();
}

int CountStarting(const std::vector<std::string>& values, const std::string& prefix)
{
    // rfind(prefix, 0) == 0 is true only when the value starts with prefix.
    return int(std::count_if(values.begin(), values.end(),
                             [&](const std::string& value) { return value.rfind(prefix, 0) == 0; }));
}

MirrorModelPropertyTest::MirrorModelPropertyTest()
{
    bus.Initialize(0, false);
    InstallBusTranslatorServices(&bus);
    Frame* pFrame = GetFrame();
    {
        auto model = pFrame->ModelGuard();
        // The copy is taken while the model guard is held, the same way the destructor writes it
        // back.
        m_savedStatus = std::make_unique<FrameStatus>(*pFrame->GetFrameStatus());
    }
    m_model = std::make_unique<MirrorFrameModel>(pFrame->GetFrameSettings(), pFrame->GetFrameStatus());
    // The previous model is kept so the destructor can put it back before the services are
    // removed.
    m_pPreviousModel = GetCtrlFrameModel();
    SetCtrlFrameModel(m_model.get());
}

MirrorModelPropertyTest::~MirrorModelPropertyTest()
{
    SetCtrlFrameModel(m_pPreviousModel);
    InstallBusTranslatorServices(nullptr);
    Frame* pFrame = GetFrame();
    auto model = pFrame->ModelGuard();
    *pFrame->GetFrameStatus() = *m_savedStatus;
}

void MirrorModelPropertyTest::EditStatus(const std::function<void(FrameStatus&)>& edit)
{
    auto model = GetFrame()->ModelGuard();
    edit(*GetFrame()->GetFrameStatus());
}

void MirrorModelPropertyTest::MakeReady(ModuleType eModule, int iSlot)
{
    EditStatus([&](FrameStatus& status) {
        // Slots from 11 map to card slot - 11 (slot 13 gives card 2); lower slots use card 0.
        const size_t uiCard = size_t(iSlot >= 11 ? iSlot - 11 : 0);
        switch (eModule)
        {
        case Aux_Output_Module: status.m_NACardStatus[uiCard].m_CardStatus.SetCardState(Card_Ready); break;
        case Universal_Output_Module: status.m_UOCardStatus[uiCard].m_CardStatus.SetCardState(Card_Ready); break;
        case Multiviewer_Module: status.m_MVCardStatus.m_CardStatus.SetCardState(Card_Ready); break;
        // Every other module type marks the ME card ready.
        default: status.m_MECardStatus.m_CardStatus.SetCardState(Card_Ready); break;
        }
    });
}

std::vector<std::vector<std::string>> MirrorModelPropertyTest::Sent()
{
    std::vector<std::vector<std::string>> docs;
    for (const std::string& doc : NewDocs(LoopbackFrame::kMain))
        docs.push_back(ValuesOf(doc));
    return docs;
}

std::vector<std::string> MirrorModelPropertyTest::SentValues()
{
    std::vector<std::string> all;
    // Lines from all documents are joined in send order, so expected values must follow that order
    // too.
    for (const std::vector<std::string>& doc : Sent())
        all.insert(all.end(), doc.begin(), doc.end());
    return all;
}

void MirrorModelPropertyTest::ExpectSends(const std::vector<WriteCase>& cases)
{
    for (const WriteCase& c : cases)
    {
        Write(c.device, c.property, c.value);
        EXPECT_EQ(SentValues(), c.sent) << c.property << " '" << c.device << "' " << c.value.toString().toStdString();
        ExpectWriteOver();
    }
}
