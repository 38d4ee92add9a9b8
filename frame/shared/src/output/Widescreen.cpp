/*
 * Holds one widescreen record's settings, each paired with a flag that says whether it was set,
 * and moves them between the XML store and the setter and getter interfaces. ToXML writes the set
 * fields row by row, CallIF pushes each set field into a setter interface, and DiffAndCallIF
 * pushes only those that differ from what a getter reports. The handler's ProcessXMLSettings reads
 * a section back into a setter interface. The per-screen assignment flags are not rows of the
 * field table, so each of these four walks emits them right after the row labelled eWSTypeTag.
 * SetAll, UnSetAll and AnythingSet extend the base record's flags with those per-screen flags.
 */
#include "output/Widescreen.h"

namespace
{
// Indexed by screen number, in step with m_bScreenAssigned and m_bScreenAssignedIsSet.
constexpr eDataLabel kScreenTags[WidescreenSettings::NUM_SCREENS] = {eScreen0Tag, eScreen1Tag, eScreen2Tag,
                                                                     eScreen3Tag, eScreen4Tag, eScreen5Tag};
} // namespace

void WidescreenSettings::Init(UINT8 num)
{
    // m_num is the instance number ToXML uses to open this record's numbered section.
    m_num = num;
    SetDefaults();
}

void WidescreenSettings::SetDefaults()
{
    SetName("Untitled");
    SetType(eWidescreenType_None);
    for (UINT8 i = 0; i < NUM_SCREENS; ++i)
        SetScreenAssigned(i, false);
    SetHOverlap(0);
    SetVOverlap(0);
    SetFeatherMode(Mode_Off);
    SetHGamma(2.0f);
    SetVGamma(2.0f);
    SetSourceHPos(0);
    SetSourceVPos(0);
}

eSysErrors WidescreenSettings::SetName(const char* value)
{
    // A null pointer becomes an empty name, since building a std::string from null is undefined.
    return StoreField(m_Name, m_NameIsSet, std::string(value ? value : ""));
}
eSysErrors WidescreenSettings::SetScreenAssigned(UINT8 screen, bool assigned)
{
    // A screen past the table is refused before any array is indexed.
    if (screen >= NUM_SCREENS)
        return eERR_OUT_OF_RANGE;
    return StoreField(m_bScreenAssigned[screen], m_bScreenAssignedIsSet[screen], assigned);
}
bool WidescreenSettings::GetScreenAssigned(UINT8 screen)
{
    // An out-of-range screen reads as unassigned instead of indexing past the array.
    return screen < NUM_SCREENS && m_bScreenAssigned[screen];
}
eSysErrors WidescreenSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool)
{
    DebugPrint(100, "WidescreenSettings::ToXML\n");
    entity::OpenSection section(fds, kLabel, m_num);
    // If the section cannot be opened, its error is returned and no field is written.
    if (!section)
        return section.Error();
    if (!AnswersQuery(eType))
        return eERR_OK;
    entity::Result r;
    entity::ForEachRow(Fields(), [&](const auto& row) {
        r += entity::WriteField(fds, row, *this);
        // Screen flags follow the type field. For example, with flags set only for screens 0 and
        // 2, the type is followed by exactly two screen tags.
        if (row.label != eWSTypeTag)
            return;
        for (UINT8 i = 0; i < NUM_SCREENS; ++i)
            if (m_bScreenAssignedIsSet[i])
                r += fds.AddUINT8(kScreenTags[i], m_bScreenAssigned[i] ? 1 : 0, true);
    });
    return r;
}

eSysErrors WidescreenSettings::CallIF(WidescreenSetIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    entity::Result r;
    entity::ForEachRow(Fields(), [&](const auto& row) {
        // Only set fields reach the interface, but the screen loop still runs after the type row
        // even when the type itself is unset.
        if (this->*row.isSet)
            r += entity::detail::CallSetter(pIF, row.setter, row.Of(*this));
        if (row.label != eWSTypeTag)
            return;
        for (UINT8 i = 0; i < NUM_SCREENS; ++i)
            if (m_bScreenAssignedIsSet[i])
                r += pIF->SetScreenAssigned(i, m_bScreenAssigned[i]);
    });
    return r;
}

eSysErrors WidescreenSettings::DiffAndCallIF(WidescreenSetIF* pIF, WidescreenGetIF* pGIF)
{
    if (!pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    entity::Result r;
    entity::ForEachRow(Fields(), [&](const auto& row) {
        using T = typename std::decay_t<decltype(row)>::Value;
        // A set field is sent only when it differs from the reported value. For example, an HGamma
        // of 2.0 here and 2.0 reported makes no call.
        if (this->*row.isSet &&
            !entity::detail::SameValue(row.Of(*this), entity::detail::Reported<T>(pGIF, row.getter)))
            r += entity::detail::CallSetter(pIF, row.setter, row.Of(*this));
        if (row.label != eWSTypeTag)
            return;
        for (UINT8 i = 0; i < NUM_SCREENS; ++i)
            if (m_bScreenAssignedIsSet[i] && pGIF->GetScreenAssigned(i) != m_bScreenAssigned[i])
                r += pIF->SetScreenAssigned(i, m_bScreenAssigned[i]);
    });
    return r;
}

void WidescreenSettings::SetAll()
{
    EntityRecord::SetAll();
    // The screen flags live outside the base record, so they are flipped here as well.
    m_bScreenAssignedIsSet.fill(true);
}

void WidescreenSettings::UnSetAll()
{
    EntityRecord::UnSetAll();
    m_bScreenAssignedIsSet.fill(false);
}

bool WidescreenSettings::AnythingSet() const
{
    // The screen flags are checked first; the base fields decide only when no screen flag is set.
    for (bool isSet : m_bScreenAssignedIsSet)
        if (isSet)
            return true;
    return EntityRecord::AnythingSet();
}

eSysErrors WidescreenStatus::ToXML(FrameDataStorage& fds, eXMLQueryType, bool)
{
    DebugPrint(100, "WidescreenStatus::ToXML\n");
    entity::OpenSection section(fds, kLabel, m_num);
    return eERR_OK;
}

eSysErrors WidescreenHandler::ProcessXMLSettings(FrameDataStorage& fds, WidescreenSetIF* pIF,
                                                 WidescreenSetStatusIF* pStatusIF)
{
    // Only the lack of both interfaces is an error; a missing section counts as success.
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    // A status interface on its own leads to no reads here.
    if (!pIF)
        return eERR_OK;
    entity::ForEachRow(WidescreenSettings::Fields(), [&](const auto& row) {
        entity::ReadField(fds, row, pIF);
        if (row.label != eWSTypeTag)
            return;
        for (UINT8 i = 0; i < WidescreenSettings::NUM_SCREENS; ++i)
        {
            UINT8 value = 0;
            // Each screen tag is optional: a missing tag leaves that screen untouched, and any
            // nonzero value counts as assigned.
            if (fds.GetUINT8(kScreenTags[i], &value, false, 0, 0, 0) == eERR_OK)
                pIF->SetScreenAssigned(i, value != 0);
        }
    });
    return eERR_OK;
}
