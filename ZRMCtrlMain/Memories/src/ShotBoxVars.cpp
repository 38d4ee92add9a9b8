/*
 * Keeps a fixed set of kShotBoxes shot boxes, each with a name, a used flag and a copy of one DVE
 * key frame. StoreShotbox copies a key frame out of the live frame settings, and CopyShotbox
 * writes a stored one into a snapshot of those settings and recalls it. Store, rename and delete
 * each rewrite the whole set through m_file, with SaveData and LoadData as the XML writer and
 * reader, then push that one box to the GUI sink. One process-wide instance is reached through
 * GetShotBoxVars and replaced through SetShotBoxVars.
 */
#include "memories/ShotBoxVars.h"

#include <memory>

#include "Interface/FrameValueSink.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "dve/DVEChannel.h"
#include "frameobj/Frame.h"
#include "memories/ProcessWide.h"
#include "root/FrameSettings.h"
#include "xml/DataLabels.h"
#include "xml/FrameXMLData.h"

namespace
{
// Card, channel and key frame must each be 0 or 1; they pick the DVE channel and index
// m_KeyFrameSettings in Store and Copy, so larger values are refused before any lookup.
bool IsDVEUnit(UINT8 uiCard, UINT8 uiChannel, UINT8 uiKeyFrame)
{
    return uiCard <= 1 && uiChannel <= 1 && uiKeyFrame <= 1;
}

std::string WithoutLeadingBlanks(const std::string& name)
{
    // Only spaces are stripped, not tabs: "  CAM" becomes "CAM", and an empty or all-blank name
    // becomes an empty string.
    const size_t first = name.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : name.substr(first);
}

// The key frame section of a shot box: Num 0, or Num 1 where an older
// controller wrote a key frame stored from key frame 1; -1 for none.
int StoredKeyFrameNumber(FrameDataStorage& doc)
{
    for (UINT32 uiNum = 0; uiNum <= 1; ++uiNum)
        if (doc.SelectSection(eKeyFrameTag, uiNum) == eERR_OK)
        {
            // The section is unselected at once, so the document's selection is as it was before
            // the probe.
            doc.UnSelectSection(eKeyFrameTag, uiNum);
            return static_cast<int>(uiNum);
        }
    return -1;
}
} // namespace

ShotBoxVars::ShotBoxVars(int* pError) : m_file(NV_SHOTBOX_DATA, "ShotBoxVars", "ShotBoxVars mutex")
{
    // Default names are set before loading, so any box that the file does not cover keeps
    // "SHOT-n".
    InitData();
    // The object is built even when loading fails; the failure reaches the caller only through
    // pError, when that is given.
    const int iResult = Load();
    if (pError)
        *pError = iResult;
}

std::string ShotBoxVars::DefaultName(int iIndex)
{
    // Names are one-based: index 0 gives "SHOT-1".
    return "SHOT-" + std::to_string(iIndex + 1);
}

void ShotBoxVars::InitData()
{
    for (int i = 0; i < kShotBoxes; ++i)
        m_sSettings[static_cast<size_t>(i)].qName = DefaultName(i);
}

const ShotBoxVars::tag_sShotBoxData* ShotBoxVars::GetShotBox(int iIndex) const
{
    return IsIndex(iIndex) ? &m_sSettings[static_cast<size_t>(iIndex)] : nullptr;
}

int ShotBoxVars::StoreShotbox(short iIndex, UINT8 uiCard, UINT8 uiChannel, UINT8 uiKeyFrame)
{
    // Both checks run before the frame is touched, so bad arguments leave the box as it was.
    if (!IsIndex(iIndex) || !IsDVEUnit(uiCard, uiChannel, uiKeyFrame))
        return eERR_OUT_OF_RANGE;
    Frame* pFrame = Frame::pInstance.load();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    tag_sShotBoxData& box = m_sSettings[static_cast<size_t>(iIndex)];
    {
        // The model guard is held only while the key frame is copied, and it is released before
        // Save and the GUI update; a null channel returns with the box unchanged.
        auto model = pFrame->ModelGuard();
        DVEChannelSettings* pChannel = GetDVEChnlSettingPointer(uiCard, uiChannel, pFrame->GetFrameSettings());
        if (!pChannel)
            return eERR_POINTER_INVALID;
        box.sKFData = pChannel->m_DVEEffectSettings.m_KeyFrameSettings[uiKeyFrame];
    }
    // Kept as key frame 0 whichever it came from: the file holds one key
    // frame per shot box and reads back the number it writes.
    box.sKFData.SetInstance(0);
    // The source part is unset here, just as it is in SaveData, LoadData and CopyShotbox.
    box.sKFData.m_SrcSettings.UnSetAll();
    box.bUsed = true;
    // Every box is saved, not just this one, and the GUI is updated even when the save fails; the
    // save result is what is returned.
    const int iResult = Save();
    UpdateGUI(iIndex, true);
    return iResult;
}

int ShotBoxVars::SetShotboxName(short iIndex, const std::string& name)
{
    if (!IsIndex(iIndex))
        return eERR_OUT_OF_RANGE;
    // The name is kept exactly as given; leading blanks are dropped only when it is written, so "
    // A" stays "  A" in memory until the next load.
    m_sSettings[static_cast<size_t>(iIndex)].qName = name;
    const int iResult = Save();
    UpdateGUI(iIndex, true);
    return iResult;
}

int ShotBoxVars::DeleteShotbox(short iIndex)
{
    if (!IsIndex(iIndex))
        return eERR_OUT_OF_RANGE;
    tag_sShotBoxData& box = m_sSettings[static_cast<size_t>(iIndex)];
    // The key frame data is left in place: clearing the flag is enough, because SaveData writes no
    // key frame for a free box.
    box.bUsed = false;
    box.qName = DefaultName(iIndex);
    const int iResult = Save();
    UpdateGUI(iIndex, true);
    return iResult;
}

int ShotBoxVars::CopyShotbox(short iIndex, UINT8 uiCard, UINT8 uiChannel, UINT8 uiKeyFrame)
{
    if (!IsIndex(iIndex) || !IsDVEUnit(uiCard, uiChannel, uiKeyFrame))
        return eERR_OUT_OF_RANGE;
    const tag_sShotBoxData& box = m_sSettings[static_cast<size_t>(iIndex)];
    // Recalling a free box does nothing and reports success.
    if (!box.bUsed)
        return eERR_OK;
    Frame* pFrame = Frame::pInstance.load();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    std::unique_ptr<FrameSettings> pCopy;
    {
        auto model = pFrame->ModelGuard();
        // The whole frame settings are copied under the guard, so the recall works on a snapshot
        // and the model lock is not held while it runs.
        pCopy = std::make_unique<FrameSettings>(*pFrame->GetFrameSettings());
    }
    // Every set mark on the copy is cleared, and then only the target key frame is marked with
    // SetAll, so that key frame alone carries set marks.
    pCopy->UnSetAll();
    DVEChannelSettings* pChannel = GetDVEChnlSettingPointer(uiCard, uiChannel, pCopy.get());
    if (!pChannel)
        return eERR_POINTER_INVALID;
    KeyFrameSettings& target = pChannel->m_DVEEffectSettings.m_KeyFrameSettings[uiKeyFrame];
    target = box.sKFData;
    // The box is stored as instance 0 and is renumbered here to the target slot, so recalling into
    // key frame 1 sets instance 1.
    target.SetInstance(uiKeyFrame);
    target.SetAll();
    target.m_SrcSettings.UnSetAll();
    return pFrame->RecallEMEMLocal(std::move(*pCopy), true, false, nullptr);
}

void ShotBoxVars::UpdateGUI(int iIndex, bool bForceSendAll) const
{
    IFrameValueSink* pGui = GetFrameValueSink();
    if (!pGui || !IsIndex(iIndex))
        return;
    const tag_sShotBoxData& box = m_sSettings[static_cast<size_t>(iIndex)];
    // Free boxes are skipped unless forced: SendInitDataToGUI sends only used boxes, while each
    // change forces a send so that a freed box goes out as "0|SHOT-n".
    if (!box.bUsed && !bForceSendAll)
        return;
    // For example, index 2 in use and named "WIDE" is sent with the key "3" and the value
    // "1|WIDE".
    pGui->FrameValueChanged(std::to_string(iIndex + 1), "DVES_ShotGetInfo",
                            std::string(box.bUsed ? "1" : "0") + "|" + box.qName);
}

void ShotBoxVars::SendInitDataToGUI() const
{
    for (int i = 0; i < kShotBoxes; ++i)
        UpdateGUI(i, false);
}

int ShotBoxVars::Save()
{
    return m_file.Save([this](FrameXMLData& doc) { return SaveData(&doc); });
}

int ShotBoxVars::Load()
{
    // The lambda drops LoadData's result, so the value returned comes from m_file.Load alone.
    return m_file.Load([this](FrameXMLData& doc) { LoadData(&doc, false); });
}

int ShotBoxVars::DeleteNV()
{
    return m_file.DeleteNV();
}

int ShotBoxVars::SaveData(FrameDataStorage* pDoc)
{
    if (!pDoc)
        return eERR_FAILED;
    // A single top section holds one child section for each box, numbered by its zero-based index.
    const eSysErrors eTop = pDoc->CreateAndSelectSection(eShotboxVars, 0, true);
    if (eTop != eERR_OK)
        return eTop;
    for (int i = 0; i < kShotBoxes; ++i)
    {
        tag_sShotBoxData& box = m_sSettings[static_cast<size_t>(i)];
        const auto uiIndex = static_cast<UINT32>(i);
        pDoc->CreateAndSelectSection(eShotboxVarsData, uiIndex, true);
        pDoc->AddUINT32(eShotboxUsedData, box.bUsed ? 1 : 0, true);
        // Written even when empty: a shot box without "Name" reads as free.
        const std::string name = WithoutLeadingBlanks(box.qName);
        if (name.empty())
            pDoc->AddSectionAndValue(GetTag(eShotboxNameData), "");
        else
            pDoc->AddStringAllowSpaces(eShotboxNameData, name.c_str(), true);
        // The key frame is written only for used boxes, and from a local copy, so SetAll does not
        // change the box kept in memory.
        if (box.bUsed)
        {
            KeyFrameSettings keyFrame = box.sKFData;
            keyFrame.SetInstance(0);
            keyFrame.SetAll();
            keyFrame.m_SrcSettings.UnSetAll();
            keyFrame.ToXML(*pDoc, XML_QUERY_ALL, true);
        }
        pDoc->UnSelectSection(eShotboxVarsData, uiIndex);
    }
    pDoc->UnSelectSection(eShotboxVars, 0);
    return eERR_OK;
}

int ShotBoxVars::LoadData(FrameDataStorage* pDoc, bool /*bRecurse*/)
{
    if (!pDoc)
        return eERR_FAILED;
    // Without the top section nothing is read, and every box keeps its current values.
    const eSysErrors eTop = pDoc->SelectSection(eShotboxVars, 0);
    if (eTop != eERR_OK)
        return eTop;
    for (int i = 0; i < kShotBoxes; ++i)
    {
        const auto uiIndex = static_cast<UINT32>(i);
        // A box with no entry is skipped and keeps its previous values.
        if (pDoc->SelectSection(eShotboxVarsData, uiIndex) != eERR_OK)
            continue;
        tag_sShotBoxData& box = m_sSettings[static_cast<size_t>(i)];
        eSysErrors eName = eERR_OK;
        const char* szName = pDoc->GetStringAllowSpaces(eShotboxNameData, &eName);
        UINT32 uiUsed = 0;
        const eSysErrors eUsed = pDoc->GetUINT32(eShotboxUsedData, &uiUsed, false, 0, 0, 0);
        // An unreadable name or used flag marks the box free but leaves its name unchanged.
        if (eName != eERR_OK || !szName || eUsed != eERR_OK)
            box.bUsed = false;
        else
        {
            box.bUsed = uiUsed != 0;
            if (box.bUsed)
            {
                const int iNum = StoredKeyFrameNumber(*pDoc);
                // The handler is given the number the entry was stored under, or 0 when no key
                // frame section is found; if parsing fails, the box reads as free.
                KeyFrameHandler handler(static_cast<UINT8>(iNum < 0 ? 0 : iNum));
                if (handler.ProcessXMLSettings(*pDoc, &box.sKFData, nullptr) < 0)
                    box.bUsed = false;
                box.sKFData.SetInstance(0);
                box.sKFData.m_SrcSettings.UnSetAll();
            }
            // As written: without leading blanks (an empty "Name" reads as one).
            box.qName = WithoutLeadingBlanks(szName);
        }
        pDoc->UnSelectSection(eShotboxVarsData, uiIndex);
    }
    pDoc->UnSelectSection(eShotboxVars, 0);
    return eERR_OK;
}

int ShotBoxVars::VerifyData(DataStorage* pDoc)
{
    // Only a non-null document is checked.
    return pDoc ? eERR_OK : eERR_FAILED;
}

// --- the process-wide store ---------------------------------------------------------------------------------

namespace
{
ProcessWide<ShotBoxVars>& Instance()
{
    // The object is created once and never deleted, so it is still valid during static destruction
    // at exit.
    static auto* const s_pInstance = new ProcessWide<ShotBoxVars>();
    return *s_pInstance;
}
} // namespace

ShotBoxVars* GetShotBoxVars()
{
    return Instance().Get();
}

ShotBoxVars* SetShotBoxVars(ShotBoxVars* pStore)
{
    return Instance().Install(pStore);
}
