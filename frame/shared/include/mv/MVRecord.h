// What the multiviewer's records and handlers share: a record writes its own
// values and its children only for the query types its side answers (a
// settings record asked for status leaves nothing, not even its colours), and
// a handler gives each child both of its interfaces in one call.
#pragma once

#include "entity/Entity.h"

namespace mv
{

template <class D, entity::Side kSide, class XMLIFT, class SetIFT, class GetIFT>
class AnsweringRecord : public entity::EntityRecord<D, kSide, XMLIFT, SetIFT, GetIFT>
{
public:
    // For the answered types: the set values, then with bRecurse each
    // child's ToXML; the section is dropped when it stays empty.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override
    {
        entity::OpenSection section(fds, this->SectionLabel(), this->SectionNum());
        if (!section)
            return section.Error();
        if (!this->AnswersQuery(eType))
            return eERR_OK;
        entity::Result r = this->WriteOwnFields(fds);
        if (bRecurse)
            r += this->ChildrenToXML(fds, eType, bRecurse);
        return r;
    }
};

template <class D, class XMLIFT, class SetIFT, class GetIFT>
using Settings = AnsweringRecord<D, entity::Side::Settings, XMLIFT, SetIFT, GetIFT>;
template <class D, class XMLIFT, class SetStatusIFT, class GetStatusIFT>
using Status = AnsweringRecord<D, entity::Side::Status, XMLIFT, SetStatusIFT, GetStatusIFT>;

// The multiviewer's handlers read a section in one pass: the settings values
// present (with the set interface), the status values present (with the
// set-status interface), then each child with both of its interfaces (null
// where the owner's is null); the last failure of the setters and children.
template <class D, class SettingsT, class StatusT, class CmdIFT>
class Handler : public entity::EntityHandler<D, SettingsT, StatusT, CmdIFT>
{
    using Base = entity::EntityHandler<D, SettingsT, StatusT, CmdIFT>;

public:
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, typename Base::SetIFType* pIF,
                                  typename Base::SetStatusIFType* pStatusIF)
    {
        if (!pIF && !pStatusIF)
            return eERR_NO_IMPLEMENTOR;
        entity::SelectedSection section(fds, this->SectionLabel(), this->SectionNum());
        if (!section)
            return eERR_OK;
        this->Trace("ProcessXMLSettings");
        entity::Result r;
        if (pIF)
            r += entity::ReadFields(fds, Base::SettingsFields(), pIF);
        if (pStatusIF)
            r += entity::ReadFields(fds, Base::StatusFields(), pStatusIF);
        r += this->ChildrenXMLSettings(fds, pIF, pStatusIF);
        return r;
    }
};

} // namespace mv
