// What the multiviewer's records and handlers share: a record writes its own
// values and its children only for the query types its side answers (a
// settings record asked for status leaves nothing, not even its colours), and
// a handler gives each child both of its interfaces in one call.
#pragma once

#include <cstddef>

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

// Each child handler of H, in its Children() order, with its set and
// set-status interfaces (null where the owner's is null); the last failure.
template <class H, class SetIF, class SetStatusIF>
eSysErrors ChildrenXMLSettings(H& handler, FrameDataStorage& fds, SetIF* pIF, SetStatusIF* pStatusIF)
{
    entity::Result r;
    entity::detail::ForEachChild(H::Children(), handler, [&](const auto& row, auto& child, std::size_t i) {
        r += child.ProcessXMLSettings(fds, entity::detail::ChildOf(pIF, row.setIF, i),
                                      entity::detail::ChildOf(pStatusIF, row.setStatusIF, i));
    });
    return r;
}

} // namespace mv
