// What the frame's bucket containers (the colour-bucket table, the
// source-bucket table and the container of both) share beyond the entity
// pattern. The tables' child getters give entry 0 for an index past the end
// (an index from outside may come from a message or a console): their lists
// say TableOrFirst.
#pragma once

#include <cstddef>
#include <string>

#include "entity/Entity.h"
#include "entity/EntityFields.h"

namespace buckets
{

// DebugMode of a table (settings, status or handler): its own debug state,
// then every entry the same level and time stamps under the table's label
// followed by the entry row's short name (or the given one), without the
// entry's index.
template <class D>
void TableDebugMode(D& table, UINT16 level, const std::string& label, bool showtime, const char* suffix = nullptr)
{
    static_cast<Debug&>(table).DebugMode(level, label, showtime);
    entity::detail::ForEachChild(entity::detail::ChildrenOf<D>(), table,
                                 [&](const auto& row, auto& entry, std::size_t) {
                                     entry.DebugMode(level, label + (suffix ? suffix : row.debugSuffix), showtime);
                                 });
}

// A record without values of its own whose element holds only its children:
// ToXML writes them only when recursion is asked and the query type is one
// that its side answers (settings or all; status or all).
template <class D, entity::Side kSide, class XMLIFT, class SetIFT, class GetIFT>
class ContainerRecord : public entity::EntityRecord<D, kSide, XMLIFT, SetIFT, GetIFT>
{
    using Base = entity::EntityRecord<D, kSide, XMLIFT, SetIFT, GetIFT>;

public:
    eSysErrors ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse) override
    {
        entity::OpenSection section(fds, this->SectionLabel(), this->SectionNum());
        if (!section)
            return section.Error();
        if (!bRecurse || !Base::AnswersQuery(eType))
            return eERR_OK;
        return this->ChildrenToXML(fds, eType, bRecurse);
    }

protected:
    ContainerRecord() = default;
    ContainerRecord(const ContainerRecord&) = default;
    ContainerRecord& operator=(const ContainerRecord&) = default;
    ~ContainerRecord() override = default;
};

template <class D, class XMLIFT, class SetIFT, class GetIFT>
using ContainerSettings = ContainerRecord<D, entity::Side::Settings, XMLIFT, SetIFT, GetIFT>;
template <class D, class XMLIFT, class SetStatusIFT, class GetStatusIFT>
using ContainerStatus = ContainerRecord<D, entity::Side::Status, XMLIFT, SetStatusIFT, GetStatusIFT>;

} // namespace buckets
