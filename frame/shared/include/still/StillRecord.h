// What the still store's records share: a still's status and a buffer's
// settings write every set value whatever they are asked for (query type and
// recursion alike), since the frame wants them in every answer that reaches
// their section.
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

} // namespace still
