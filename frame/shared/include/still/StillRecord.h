// What the still store's records and handlers share: a still's status and a
// buffer's settings write every set value whatever they are asked for (query
// type and recursion alike), since the frame wants them in every answer that
// reaches their section; the manager's and a still's handler read their
// section in an order of their own within the pattern's frame.
#pragma once

#include "entity/Entity.h"

namespace still
{

template <class D, entity::Side kSide, class XMLIFT, class SetIFT, class GetIFT>
class WritingRecord : public entity::EntityRecord<D, kSide, XMLIFT, SetIFT, GetIFT>
{
public:
    // The set values, in row order; the section is dropped when it stays empty.
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType, bool) override
    {
        entity::OpenSection section(fds, this->SectionLabel(), this->SectionNum());
        if (!section)
            return section.Error();
        return this->WriteOwnFields(fds);
    }
};

// ProcessXMLSettings as the pattern frames it (both interfaces missing:
// eERR_NO_IMPLEMENTOR; the section absent: eERR_OK, nothing done), the
// reading itself D's ReadSection(fds, pIF, pStatusIF) on the selected section.
template <class D, class SettingsT, class StatusT, class CmdIFT>
class SectionHandler : public entity::EntityHandler<D, SettingsT, StatusT, CmdIFT>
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
        return static_cast<D&>(*this).ReadSection(fds, pIF, pStatusIF);
    }
};

} // namespace still
