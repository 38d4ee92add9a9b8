#include "LoopbackFrameModel.h"

#include "LoopbackFrame.h"
#include "root/FrameHandler.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "xml/FrameXMLData.h"

#include <pugixml.hpp>

#include <vector>

namespace
{

std::string DocumentText(FrameXMLData& doc)
{
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}

// The message kind of a document; XML_NOT_USED when it has none or does not
// parse.
eXMLDataType KindOf(FrameXMLData& doc)
{
    eXMLDataType kind = XML_NOT_USED;
    if (doc.SelectSection(eFrameSettings, 0) < 0)
        return kind;
    doc.GetXMLType(&kind);
    doc.UnSelectSection(eFrameSettings, 0);
    return kind;
}

// The backgrounds a command document cuts or auto-transitions: "Cut" or
// "AutoTrans" in an "ME" of an M/E bank ("FME" 0 or 1) or of the half bank
// ("HME"); -1 stands for the half bank.
std::vector<int> TransitionedBanks(const std::string& text)
{
    std::vector<int> banks;
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size()))
        return banks;
    const auto transitions = [](const pugi::xml_node& bank) {
        for (const pugi::xml_node& me : bank.children("ME"))
            if (me.child("Cut") || me.child("AutoTrans"))
                return true;
        return false;
    };
    for (const pugi::xml_node& card : doc.child("Frame").children("MECard"))
    {
        for (const pugi::xml_node& bank : card.children("FME"))
        {
            const int iNum = bank.attribute("Num").as_int(-1);
            if ((iNum == 0 || iNum == 1) && transitions(bank))
                banks.push_back(iNum);
        }
        for (const pugi::xml_node& bank : card.children("HME"))
            if (transitions(bank))
                banks.push_back(-1);
    }
    return banks;
}

// The tally outputs a command sets and clears ("SystemCard" 0, "Tally" 0,
// "Set" and "Clear" with a bit for each output); false when it names none.
bool TallyChange(const std::string& text, UINT32* puiSet, UINT32* puiClear)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size()))
        return false;
    const pugi::xml_node tally = doc.child("Frame").child("SystemCard").child("Tally");
    if (!tally)
        return false;
    *puiSet = tally.child("Set").text().as_uint(0);
    *puiClear = tally.child("Clear").text().as_uint(0);
    return true;
}

// A transition's end: the programme source takes the preview's and the
// preview the programme's, each keeping its own place and marked set.
void SwapBackground(SrcSettings& pgm, SrcSettings& pst)
{
    const SrcSettings oldPgm = pgm;
    pgm = pst;
    pgm.Init(oldPgm.m_num, ePGMSrc);
    pgm.SetAll();
    const UINT8 pstNum = pst.m_num;
    pst = oldPgm;
    pst.Init(pstNum, ePSTSrc);
    pst.SetAll();
}

} // namespace

LoopbackFrameModel::LoopbackFrameModel()
    : m_pSettings(std::make_unique<FrameSettings>()), m_pStatus(std::make_unique<FrameStatus>()),
      m_pHandler(std::make_unique<FrameHandler>())
{
    const std::pair<SlotNumber, ModuleType> cards[] = {
        {SlotNum_1, Native_Input_Module},
        {SlotNum_8, Crosspoint_Mixer_Module},
        {SlotNum_11, Multiviewer_Module},
        {SlotNum_14, System_Module},
    };
    for (const auto& [slot, type] : cards)
    {
        m_pStatus->SetSlotModuleType(slot, type);
        m_pStatus->SetSlotState(slot, Slot_Occupied);
    }
    m_pStatus->SetFrameSWVersion("loopback");
    m_pStatus->SetFrameState(Frame_Ready);
}

LoopbackFrameModel::~LoopbackFrameModel() = default;

std::string LoopbackFrameModel::WholeFrameDocument(FrameSettings& settings, FrameStatus& status)
{
    eSysErrors err = eERR_OK;
    FrameXMLData doc(nullptr, &err);
    doc.CreateAndSelectSection(eFrameSettings, 0, true);
    doc.SetXMLType(XML_RESPONSE);
    settings.ToXML(doc, XML_QUERY_ALL, true);
    status.ToXML(doc, XML_QUERY_ALL, true);
    doc.UnSelectSection(eFrameSettings, 0);
    return DocumentText(doc);
}

std::string LoopbackFrameModel::EveryValueDocument(const FrameSettings& settings, const FrameStatus& status)
{
    auto s = std::make_unique<FrameSettings>(settings);
    auto t = std::make_unique<FrameStatus>(status);
    s->SetAll();
    return WholeFrameDocument(*s, *t);
}

std::string LoopbackFrameModel::StateDocument() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return EveryValueDocument(*m_pSettings, *m_pStatus);
}

void LoopbackFrameModel::TakeStateOf(const LoopbackFrameModel& other)
{
    if (&other == this)
        return;
    std::scoped_lock lock(m_lock, other.m_lock);
    m_pSettings = std::make_unique<FrameSettings>(*other.m_pSettings);
    m_pStatus = std::make_unique<FrameStatus>(*other.m_pStatus);
}

std::string LoopbackFrameModel::Answer(const std::string& text, std::string* pPush)
{
    if (pPush)
        pPush->clear();
    eSysErrors err = eERR_OK;
    FrameXMLData doc(text.c_str(), &err);
    if (err < 0)
        return LoopbackFrame::AckText();

    std::lock_guard<std::mutex> lock(m_lock);
    switch (KindOf(doc))
    {
    case XML_QUERY:
    {
        // The frame answers exactly the part asked for (the whole frame, a
        // keyer, a bank's sources), as the root handler writes it.
        FrameXMLData answer(nullptr, &err);
        m_pHandler->ProcessXML(nullptr, doc, answer, m_pSettings.get(), m_pStatus.get(), m_pSettings.get(),
                               m_pStatus.get(), nullptr);
        return DocumentText(answer);
    }
    case XML_COMMAND:
    {
        UINT32 uiSet = 0;
        UINT32 uiClear = 0;
        if (TallyChange(text, &uiSet, &uiClear))
            m_uiTally = (m_uiTally & ~uiClear) | uiSet;
        // A cut or an auto transition ends at once: the banks' programme and
        // preview sources change places, reported on the asynchronous link.
        const std::vector<int> banks = TransitionedBanks(text);
        if (banks.empty())
            return LoopbackFrame::AckText();
        const std::string push = ChangeLocked([&](FrameSettings& s) {
            for (int iBank : banks)
            {
                BGSettings& bg = iBank < 0 ? s.m_MECardSettings.m_HMESettings.m_BGSettings
                                           : s.m_MECardSettings.m_FMESettings[iBank].m_BGSettings;
                SwapBackground(bg.m_PGMSrcSettings, bg.m_PSTSrcSettings);
            }
        });
        if (pPush)
            *pPush = push;
        return LoopbackFrame::AckText();
    }
    case XML_SETTING:
    case XML_PRESET:
        // Taken, and reported as the frame's own status change.
        ++m_iTaken;
        if (pPush)
            *pPush = ApplyLocked(text);
        else
            ApplyLocked(text);
        return LoopbackFrame::AckText();
    default:
        return LoopbackFrame::AckText();
    }
}

std::string LoopbackFrameModel::ApplyLocked(const std::string& text)
{
    eSysErrors err = eERR_OK;
    FrameXMLData doc(text.c_str(), &err);
    FrameXMLData answer(nullptr, &err);
    m_pHandler->ProcessXML(nullptr, doc, answer, m_pSettings.get(), m_pStatus.get(), m_pSettings.get(),
                           m_pStatus.get(), nullptr);
    // What the frame pushes is the document it took, as one setting.
    FrameXMLData push(text.c_str(), &err);
    if (push.SelectSection(eFrameSettings, 0) >= 0)
    {
        push.SetXMLType(XML_SETTING);
        push.UnSelectSection(eFrameSettings, 0);
    }
    return DocumentText(push);
}

std::string LoopbackFrameModel::Change(const std::function<void(FrameSettings&)>& change)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return ChangeLocked(change);
}

std::string LoopbackFrameModel::ChangeLocked(const std::function<void(FrameSettings&)>& change)
{
    auto delta = std::make_unique<FrameSettings>(*m_pSettings);
    delta->UnSetAll();
    change(*delta);

    eSysErrors err = eERR_OK;
    FrameXMLData doc(nullptr, &err);
    doc.CreateAndSelectSection(eFrameSettings, 0, true);
    doc.SetXMLType(XML_SETTING);
    delta->ToXML(doc, XML_QUERY_ALL, true);
    doc.UnSelectSection(eFrameSettings, 0);
    return ApplyLocked(DocumentText(doc));
}

void LoopbackFrameModel::Read(const std::function<void(FrameSettings&, FrameStatus&)>& read) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    read(*m_pSettings, *m_pStatus);
}

UINT32 LoopbackFrameModel::TallyOutputs() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_uiTally;
}

int LoopbackFrameModel::TakenCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_iTaken;
}
