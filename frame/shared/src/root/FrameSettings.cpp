#include "root/FrameSettings.h"

#include <cctype>

#include "FrameWalk.h"
#include "xml/FrameXMLData.h"

namespace
{
using frameroot::ForEachFrameChild;

// The cards in the order the settings write them.
constexpr std::initializer_list<FrameChild> kWriteOrder = {
    FrameChild::SystemCard, FrameChild::MECard,  FrameChild::MVCard,      FrameChild::UICard,
    FrameChild::UOCard,     FrameChild::NICard,  FrameChild::DVECard,     FrameChild::NACard,
    FrameChild::VideoFormat, FrameChild::Buckets, FrameChild::Widescreen, FrameChild::StillStoreMgr,
};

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
    for (UINT8 k = 0; k < m_UICardSettings.size(); ++k)
        m_UICardSettings[k].Init(k);
    for (UINT8 k = 0; k < m_UOCardSettings.size(); ++k)
        m_UOCardSettings[k].Init(k);
    for (UINT8 k = 0; k < m_NICardSettings.size(); ++k)
        m_NICardSettings[k].Init(k);
    for (UINT8 k = 0; k < m_DVECardSettings.size(); ++k)
        m_DVECardSettings[k].Init(k);
    for (UINT8 k = 0; k < m_NACardSettings.size(); ++k)
        m_NACardSettings[k].Init(k);
    m_MVCardSettings.Init(0);
    m_VideoFormatSettings.SetFormatByName("1920x1080i @59.94");
    for (UINT8 k = 0; k < m_WidescreenSettings.size(); ++k)
        m_WidescreenSettings[k].Init(k);
}

eSysErrors FrameSettings::SetCodeVersion(std::string version)
{
    DebugPrint("FrameSettings::SetCodeVersion %s\n", version.c_str());
    m_CodeVersion = std::move(version);
    m_CodeVersionIsSet = true;
    return eERR_OK;
}

eSysErrors FrameSettings::SetDVELinks(UINT32 links)
{
    DebugPrint("FrameSettings::SetDVELinks %u\n", links);
    m_DVELinks = links;
    m_DVELinksIsSet = true;
    return eERR_OK;
}

eSysErrors FrameSettings::SetBlackingMode(Mode mode)
{
    DebugPrint("FrameSettings::SetBlackingMode %d\n", static_cast<int>(mode));
    m_BlackingMode = mode;
    m_BlackingModeIsSet = true;
    return eERR_OK;
}

eSysErrors FrameSettings::SetMEOrderType(eMEOrderType order)
{
    DebugPrint("FrameSettings::SetMEOrderType %d\n", static_cast<int>(order));
    m_MEOrderType = order;
    m_MEOrderTypeIsSet = true;
    return eERR_OK;
}

eSysErrors FrameSettings::SetMELockMode(Mode mode)
{
    DebugPrint("FrameSettings::SetMELockMode %d\n", static_cast<int>(mode));
    m_MELockMode = mode;
    m_MELockModeIsSet = true;
    return eERR_OK;
}

eSysErrors FrameSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    eSysErrors selected = fds.CreateAndSelectSection(eFrameSettings, 0, true);
    if (selected != eERR_OK && selected != eERR_DUPLICATE_NESTED_ENTRY)
        return selected;
    entity::Result r;
    if (eType == XML_QUERY_SETTINGS || eType == XML_QUERY_ALL)
    {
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
        if (bRecurse)
            ForEachFrameChild(kWriteOrder, [&](auto tag, unsigned char i) {
                tag.Settings(*this, i)->ToXML(fds, eType, bRecurse);
            });
    }
    if (selected == eERR_OK)
        fds.UnSelectSection(eFrameSettings, 0);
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
    ForEachFrameChild(kWriteOrder,
                      [&](auto tag, unsigned char i) { any = any || tag.Settings(*this, i)->AnythingSet(); });
    return any;
}

eSysErrors FrameSettings::ToXMLFile(const std::string& fname)
{
    eSysErrors created = eERR_OK;
    FrameXMLData doc(nullptr, &created);
    if (created != eERR_OK)
    {
        ErrorPrint("FrameSettings::ToXMLFile failed to create FrameXMLData\n");
        return created;
    }
    entity::Result r = ToXML(doc, XML_QUERY_ALL, true);
    r += doc.SaveFile(fname.c_str());
    return r;
}
