/*
 * Holds the frame-wide settings record with its child card records, and writes them to an XML
 * store or a file. The constructor sets defaults through the setters and numbers the child
 * records; each setter logs and passes its value and set flag to Store. ToXML writes only flagged
 * frame fields and then, when recursing, each child in kWriteOrder. SetAll, UnSetAll and
 * AnythingSet apply flag logic across the DVE-links, blacking, ME-order and ME-lock flags and
 * every child record. ToXMLFile builds a fresh document, writes everything into it and saves it.
 */
#include "root/FrameSettings.h"

#include <cctype>

#include "FrameWalk.h"
#include "xml/FrameXMLData.h"

namespace
{
using frameroot::ForEachFrameChild;
using frameroot::NumberEach;
using frameroot::Store;

// The cards in the order the settings write them.
constexpr std::initializer_list<FrameChild> kWriteOrder = {
    FrameChild::SystemCard, FrameChild::MECard,  FrameChild::MVCard,      FrameChild::UICard,
    FrameChild::UOCard,     FrameChild::NICard,  FrameChild::DVECard,     FrameChild::NACard,
    FrameChild::VideoFormat, FrameChild::Buckets, FrameChild::Widescreen, FrameChild::StillStoreMgr,
};

// Empty text counts as blank, so neither an empty version nor one of only spaces is written.
bool IsBlank(const std::string& text)
{
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}
} // namespace

FrameSettings::FrameSettings()
{
    SetCodeVersion(kCodeVersion);
    SetDVELinks(0);
    SetBlackingMode(Mode_On);
    SetMEOrderType(eOrderME1ToME2);
    SetMELockMode(Mode_Off);
    NumberEach(m_UICardSettings);
    NumberEach(m_UOCardSettings);
    NumberEach(m_NICardSettings);
    NumberEach(m_DVECardSettings);
    NumberEach(m_NACardSettings);
    // The single multiviewer record is numbered 0 directly rather than through NumberEach.
    m_MVCardSettings.Init(0);
    m_VideoFormatSettings.SetFormatByName("1920x1080i @59.94");
    NumberEach(m_WidescreenSettings);
}

eSysErrors FrameSettings::SetCodeVersion(std::string version)
{
    DebugPrint("FrameSettings::SetCodeVersion %s\n", version.c_str());
    return Store(m_CodeVersion, m_CodeVersionIsSet, std::move(version));
}

eSysErrors FrameSettings::SetDVELinks(UINT32 links)
{
    DebugPrint("FrameSettings::SetDVELinks %u\n", links);
    return Store(m_DVELinks, m_DVELinksIsSet, links);
}

eSysErrors FrameSettings::SetBlackingMode(Mode mode)
{
    DebugPrint("FrameSettings::SetBlackingMode %d\n", static_cast<int>(mode));
    return Store(m_BlackingMode, m_BlackingModeIsSet, mode);
}

eSysErrors FrameSettings::SetMEOrderType(eMEOrderType order)
{
    DebugPrint("FrameSettings::SetMEOrderType %d\n", static_cast<int>(order));
    return Store(m_MEOrderType, m_MEOrderTypeIsSet, order);
}

eSysErrors FrameSettings::SetMELockMode(Mode mode)
{
    DebugPrint("FrameSettings::SetMELockMode %d\n", static_cast<int>(mode));
    return Store(m_MELockMode, m_MELockModeIsSet, mode);
}

eSysErrors FrameSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    frameroot::RootSection root(fds);
    // If the root cannot be opened, its error is returned and nothing is written.
    if (!root)
        return root.Error();
    entity::Result r;
    // Only settings or all queries write fields and children; any other type returns with just the
    // root.
    if (eType == XML_QUERY_SETTINGS || eType == XML_QUERY_ALL)
    {
        // The version is written only when set and not blank, and its result is not added to r.
        if (m_CodeVersionIsSet && !IsBlank(m_CodeVersion))
            fds.AddString(eSettingVersionTag, m_CodeVersion.c_str(), true);
        if (m_DVELinksIsSet)
            r += fds.AddUINT32(eDVELinksTag, m_DVELinks, true);
        if (m_BlackingModeIsSet)
            r += fds.SetMode(eBlackOnInvalidMode, m_BlackingMode);
        if (m_MEOrderTypeIsSet)
            r += fds.SetMEOrderType(eMEOrderTag, m_MEOrderType);
        if (m_MELockModeIsSet)
            r += fds.SetMode(eMELockTag, m_MELockMode);
        // The children's results are not folded into r.
        if (bRecurse)
            ForEachFrameChild(kWriteOrder, [&](auto tag, unsigned char i) {
                tag.Settings(*this, i)->ToXML(fds, eType, bRecurse);
            });
    }
    return r;
}

namespace
{
template <class Record>
void MarkRecord(Record& record, bool bSet)
{
    if (bSet)
        record.SetAll();
    else
        record.UnSetAll();
}
} // namespace

void FrameSettings::SetAll()
{
    // Only these four flags are raised here; the code version flag is left as it is.
    m_DVELinksIsSet = m_BlackingModeIsSet = m_MEOrderTypeIsSet = m_MELockModeIsSet = true;
    ForEachFrameChild(kWriteOrder, [&](auto tag, unsigned char i) { MarkRecord(*tag.Settings(*this, i), true); });
}

void FrameSettings::UnSetAll()
{
    m_DVELinksIsSet = m_BlackingModeIsSet = m_MEOrderTypeIsSet = m_MELockModeIsSet = false;
    ForEachFrameChild(kWriteOrder, [&](auto tag, unsigned char i) { MarkRecord(*tag.Settings(*this, i), false); });
}

bool FrameSettings::AnythingSet() const
{
    bool any = m_DVELinksIsSet || m_BlackingModeIsSet || m_MEOrderTypeIsSet || m_MELockModeIsSet;
    // Once any is true, the || skips further AnythingSet calls, though the walk itself goes on.
    ForEachFrameChild(kWriteOrder,
                      [&](auto tag, unsigned char i) { any = any || tag.Settings(*this, i)->AnythingSet(); });
    return any;
}

eSysErrors FrameSettings::ToXMLFile(const std::string& fname)
{
    eSysErrors created = eERR_OK;
    FrameXMLData doc(nullptr, &created);
    // Construction reports failure through created, which is checked before the document is used.
    if (created != eERR_OK)
    {
        ErrorPrint("FrameSettings::ToXMLFile failed to create FrameXMLData\n");
        return created;
    }
    // Writes every level as an all query with recursion, then adds the save result to the write
    // result.
    entity::Result r = ToXML(doc, XML_QUERY_ALL, true);
    r += doc.SaveFile(fname.c_str());
    return r;
}
