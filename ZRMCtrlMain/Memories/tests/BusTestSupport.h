// What the bus translator's tests share: a temporary store folder, the
// process's frame object with a recording controller handler tree (which
// writes each bus notice as one short line), its mirror installed for the
// crosspoint translations, and the product variant restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "StoreFolder.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"

namespace bustest
{
// "Name=value" for a value, "Name#Num(children)" for a section.
inline std::string Flatten(pugi::xml_node node)
{
    std::string text;
    for (pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element)
            continue;
        if (!text.empty())
            text += ' ';
        text += child.name();
        if (pugi::xml_attribute num = child.attribute("Num"))
            text += std::string("#") + num.value() + "(" + Flatten(child) + ")";
        else
            text += std::string("=") + child.text().get();
    }
    return text;
}

// The controller handler tree: each document's "BusTranslator" section as
// one line.
class RecordingTree : public CtrlTreeIF
{
public:
    eSysErrors ProcessXML(DataStorage* pData) override
    {
        std::string xml;
        pData->GetXMLString(xml, true, false);
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        std::lock_guard guard(m_lock);
        m_lines.push_back(Flatten(doc.child("ZRMCtrl").child("BusTranslator")));
        return eERR_OK;
    }
    eSysErrors ProcessMEXML(int, DataStorage*) override { return eERR_OK; }
    std::vector<std::string> Take()
    {
        std::lock_guard guard(m_lock);
        return std::exchange(m_lines, {});
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

class BusFixture : public StoreFolder
{
protected:
    void SetUp() override
    {
        StoreFolder::SetUp();
        m_pFrame = StartFrameMgr();
        m_pModel = std::make_unique<MirrorFrameModel>(m_pFrame->GetFrameSettings(), m_pFrame->GetFrameStatus());
        SetCtrlFrameModel(m_pModel.get());
        GetFrameServices().SetCtrl(&m_tree);
        for (int slot = 1; slot <= FrameStatus::kSlots; ++slot)
            m_savedSlots[slot] = Status().GetSlotModuleType(static_cast<SlotNumber>(slot));
    }
    void TearDown() override
    {
        for (int slot = 1; slot <= FrameStatus::kSlots; ++slot)
            Status().SetSlotModuleType(static_cast<SlotNumber>(slot), m_savedSlots[slot]);
        GetFrameServices().SetCtrl(nullptr);
        SetCtrlFrameModel(nullptr);
        StoreFolder::TearDown();
    }

    // A translator initialised in the store folder (its file, if any, loaded).
    static std::unique_ptr<BusTranslator> Make(bool bLoadFromFile = true)
    {
        auto p = std::make_unique<BusTranslator>();
        p->Initialize(0, bLoadFromFile);
        return p;
    }

    std::vector<std::string> Notices() { return m_tree.Take(); }
    FrameStatus& Status() { return *m_pFrame->GetFrameStatus(); }
    FrameSettings& Settings() { return *m_pFrame->GetFrameSettings(); }

    Frame* m_pFrame = nullptr;
    RecordingTree m_tree;
    ScopedProductSettings m_product{false, 0};

private:
    std::unique_ptr<MirrorFrameModel> m_pModel;
    ModuleType m_savedSlots[FrameStatus::kSlots + 1]{};
};

// The frame object taken away for a scope (as before start-up).
class NoFrame
{
public:
    NoFrame() : m_pFrame(Frame::pInstance.exchange(nullptr)) {}
    ~NoFrame() { Frame::pInstance = m_pFrame; }
    NoFrame(const NoFrame&) = delete;
    NoFrame& operator=(const NoFrame&) = delete;

private:
    Frame* m_pFrame;
};

// Elements as the tests write them.
inline CtrlBusElement Crosspoint(XPTInput eXPT, ModuleType eModule, const char* szLabel = "")
{
    CtrlBusElement e;
    e.InitToXPTInput(szLabel, eXPT, eModule);
    return e;
}

inline CtrlAuxOutElement AuxTarget(eAuxBusOutputType eType, SlotNumber eSlot, ModuleType eModule, UINT16 uiIndex)
{
    CtrlAuxOutElement t;
    t.InitUsingModuleSlotOutIndex(eModule, eSlot, uiIndex, eType);
    return t;
}

// Crosspoint, module and input type of an entry, as "x19 m1 in1".
inline std::string Describe(const CtrlBusElement& e)
{
    const sFrameInputStruct& s = e.sFrameInputInfo;
    if (e.eInputType == BT_FRAME_INPUT && s.eSrcType == SrcType_Matte)
        return "black? y" + std::to_string(s.m_MatteY) + " cb" + std::to_string(s.m_MatteCb) + " cr" +
               std::to_string(s.m_MatteCr) + " src" + std::to_string(s.eMatteSrc);
    return "x" + std::to_string(s.eInputNum) + " m" + std::to_string(s.eModuleType) + " in" +
           std::to_string(e.eInputType) + " t" + std::to_string(s.eSrcType);
}
} // namespace bustest
