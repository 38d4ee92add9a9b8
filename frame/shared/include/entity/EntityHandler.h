// The shared half of every entity handler: ProcessXMLSettings,
// ProcessXMLQuery and ProcessXMLCommand as the pattern tells them, walking the
// records' Fields() rows and the handler's Children() and Actions() rows, and
// the pieces a family's own ProcessCmd uses. See entity/Entity.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "base/Debug.h"
#include "entity/EntityRows.h"
#include "entity/Sections.h"
#include "entity/XMLIF.h"

class Command;

namespace entity
{

// Every one of the given pointers is set (the first step of ProcessCmd).
template <class... P>
bool AllGiven(P*... p)
{
    return ((p != nullptr) && ...);
}

// Base of EHandler. SettingsT and StatusT are the family's records (built on
// EntitySettings / EntityStatus); CmdIFT is ECmdIF.
//
// D provides:
//   - its section: public members m_num and m_label, or a constant kLabel
//     (instance m_num when D has one, else 0);
//   - optionally static Children(): a std::tuple of HandlerChild(...) rows;
//   - optionally static Actions(): a std::tuple of Action(...) rows (the XML
//     commands of the entity);
//   - optionally kName ("RectHandler"): then the XML operations print
//     "<kName>::ProcessXMLSettings\n" (and so on) at level 100.
template <class D, class SettingsT, class StatusT, class CmdIFT>
class EntityHandler : public Debug
{
public:
    using XMLIFType = typename SettingsT::XMLIFType;
    using SetIFType = typename SettingsT::SetIFType;
    using GetIFType = typename SettingsT::GetIFType;
    using SetStatusIFType = typename StatusT::SetIFType;
    using GetStatusIFType = typename StatusT::GetIFType;
    using CmdIFType = CmdIFT;
    static_assert(std::is_same_v<XMLIFType, typename StatusT::XMLIFType>,
                  "settings and status share one XML interface");

    // Selects the section (absent: eERR_OK, nothing done); with pIF reads the
    // settings fields, calls the setters of those present and then lets each
    // child handler read its settings; with pStatusIF the same afterwards for
    // the status fields and the children's status. Returns the combined
    // result of the setters and children.
    //
    // The family's read variants are traits of D, read here:
    //   static constexpr bool kReportAbsent = true;  an own value missing from
    //       the section makes the result eERR_NOT_FOUND (the others are still
    //       applied) and the setters' results are not kept;
    //   static constexpr bool kReadInChunk = true;   the settings values are
    //       applied between pIF->StartChunk() and pIF->EndChunk();
    //   static constexpr bool kIgnoreSetterResults = true;  the values present
    //       are applied but the setters' results are not kept (the own values
    //       add nothing to the result, the children still do);
    //   static constexpr eDataLabel kReadOrder[] = {...};  the settings values
    //       are read in this order of elements rather than the rows' order;
    //   static constexpr bool kKeepResults = false;  a refused value is
    //       silent: the result is eERR_OK once the section was found.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, SetIFType* pIF, SetStatusIFType* pStatusIF)
    {
        if (!pIF && !pStatusIF)
            return eERR_NO_IMPLEMENTOR;
        SelectedSection section(fds, SectionLabel(), SectionNum());
        if (!section)
            return eERR_OK;
        Trace("ProcessXMLSettings");
        Result r;
        if (pIF)
        {
            r += ReadOwnSettings(fds, pIF);
            r += ChildrenXMLSettings(fds, pIF, nullptr);
        }
        if (pStatusIF)
        {
            r += ReadOwn(fds, StatusFields(), pStatusIF);
            r += ChildrenXMLSettings(fds, nullptr, pStatusIF);
        }
        if constexpr (requires { D::kKeepResults; })
        {
            if constexpr (!D::kKeepResults)
                return eERR_OK;
        }
        return r;
    }

    // With XML_QUERY_NONE the section of the request says what is asked
    // ("Query", "Recursive"); otherwise eQuery is asked of this entity and of
    // its children. Writes the status, the settings or both (in that order)
    // without recursion into the answer, then lets each child handler answer
    // inside this entity's answer section. Returns the children's combined
    // result.
    eSysErrors ProcessXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp, XMLIFType* pXMLIF,
                               XMLIFType* pStatusXMLIF, eXMLQueryType eQuery)
    {
        if (!pXMLIF && !pStatusXMLIF)
            return eERR_NO_IMPLEMENTOR;
        std::optional<SelectedSection> request;
        eXMLQueryType eLocal = eQuery;
        eXMLQueryType eChild = eQuery;
        if (eQuery == XML_QUERY_NONE)
        {
            request.emplace(fds, SectionLabel(), SectionNum());
            if (!*request)
                return eERR_OK;
            ReadQueryType(fds, XML_QUERY_NONE, &eLocal, &eChild);
        }
        Trace("ProcessXMLQuery");
        AnswerOwn(pfdsResp, pXMLIF, pStatusXMLIF, eLocal);
        OpenSection answer(pfdsResp, SectionLabel(), SectionNum());
        if (!answer)
            return answer.Error();
        return ChildrenXMLQuery(fds, pfdsResp, pXMLIF, pStatusXMLIF, eChild);
    }

    // Selects the section (absent: eERR_OK); calls the action of every
    // Actions() row whose element is present, then each child handler with
    // the child command interface.
    // A missing interface is eERR_NO_IMPLEMENTOR, or D::kMissingCmdIF where
    // the family answers it otherwise.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, CmdIFType* pIF)
    {
        if (!pIF)
        {
            if constexpr (requires { D::kMissingCmdIF; })
                return D::kMissingCmdIF;
            else
                return eERR_NO_IMPLEMENTOR;
        }
        SelectedSection section(fds, SectionLabel(), SectionNum());
        if (!section)
            return eERR_OK;
        Trace("ProcessXMLCommand");
        Result r;
        r += RunActions(fds, pIF);
        r += ChildrenXMLCommand(fds, pIF);
        return r;
    }

    void DebugMode(UINT16 level, const std::string& label, bool showtime)
    {
        Debug::DebugMode(level, label, showtime);
        detail::ChildrenDebugMode(ChildrenOf(), Self(), level, label, showtime);
    }

protected:
    EntityHandler() = default;
    EntityHandler(const EntityHandler&) = default;
    EntityHandler& operator=(const EntityHandler&) = default;
    ~EntityHandler() override = default;

    // The steps of the operations above, for families that change
    // their order or their rules.

    // Writes this entity's own answer for one query type (status, settings,
    // or status then settings), without recursion; the writers' results are
    // not kept.
    static void AnswerOwn(FrameDataStorage& pfdsResp, XMLIFType* pXMLIF, XMLIFType* pStatusXMLIF,
                          eXMLQueryType eLocal)
    {
        if ((eLocal == XML_QUERY_STATUS || eLocal == XML_QUERY_ALL) && pStatusXMLIF)
            pStatusXMLIF->ToXML(pfdsResp, eLocal, false);
        if ((eLocal == XML_QUERY_SETTINGS || eLocal == XML_QUERY_ALL) && pXMLIF)
            pXMLIF->ToXML(pfdsResp, eLocal, false);
    }

    static auto SettingsFields() { return detail::FieldsOf<SettingsT>(); }

    // The own settings values of the section, as the traits say.
    eSysErrors ReadOwnSettings(FrameDataStorage& fds, SetIFType* pIF)
    {
        constexpr bool kChunk = [] {
            if constexpr (requires { D::kReadInChunk; })
                return D::kReadInChunk;
            else
                return false;
        }();
        if constexpr (kChunk)
            pIF->StartChunk();
        eSysErrors e;
        if constexpr (requires { D::kReadOrder; })
            e = ReadFields(fds, SettingsFields(), pIF, D::kReadOrder);
        else
            e = ReadOwn(fds, SettingsFields(), pIF);
        if constexpr (kChunk)
            pIF->EndChunk();
        return e;
    }

    // Every value of the rows present in the section, applied in row order;
    // with kReportAbsent the result is that of the reads, else that of the
    // setters.
    template <class Rows, class IF>
    static eSysErrors ReadOwn(FrameDataStorage& fds, const Rows& rows, IF* pIF)
    {
        if constexpr (ReportsAbsent())
        {
            Result r;
            ForEachRow(rows, [&](const auto& row) { r += ReadField(fds, row, pIF).read; });
            return r;
        }
        else if constexpr (IgnoresSetterResults())
        {
            ReadFields(fds, rows, pIF);
            return eERR_OK;
        }
        else
            return ReadFields(fds, rows, pIF);
    }
    static constexpr bool IgnoresSetterResults()
    {
        if constexpr (requires { D::kIgnoreSetterResults; })
            return D::kIgnoreSetterResults;
        else
            return false;
    }
    static constexpr bool ReportsAbsent()
    {
        if constexpr (requires { D::kReportAbsent; })
            return D::kReportAbsent;
        else
            return false;
    }
    static auto StatusFields() { return detail::FieldsOf<StatusT>(); }

    // Each child handler with its child interfaces of the given sides; a child
    // whose row has no getter for any given side is not reached.
    eSysErrors ChildrenXMLSettings(FrameDataStorage& fds, SetIFType* pIF, SetStatusIFType* pStatusIF)
    {
        Result r;
        detail::ForEachChild(ChildrenOf(), Self(), [&](const auto& row, auto& child, std::size_t i) {
            constexpr bool kSettings = !std::is_null_pointer_v<decltype(row.setIF)>;
            constexpr bool kStatus = !std::is_null_pointer_v<decltype(row.setStatusIF)>;
            if constexpr (kSettings || kStatus)
            {
                if ((kSettings && pIF) || (kStatus && pStatusIF))
                    r += child.ProcessXMLSettings(fds, detail::ChildOf(pIF, row.setIF, i),
                                                  detail::ChildOf(pStatusIF, row.setStatusIF, i));
            }
        });
        return r;
    }

    eSysErrors ChildrenXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp, XMLIFType* pXMLIF,
                                XMLIFType* pStatusXMLIF, eXMLQueryType eChild)
    {
        Result r;
        detail::ForEachChild(ChildrenOf(), Self(), [&](const auto& row, auto& child, std::size_t i) {
            if constexpr (!std::is_null_pointer_v<decltype(row.xmlIF)>)
                r += child.ProcessXMLQuery(fds, pfdsResp, detail::ChildOf(pXMLIF, row.xmlIF, i),
                                           detail::ChildOf(pStatusXMLIF, row.xmlIF, i), eChild);
        });
        return r;
    }

    eSysErrors ChildrenXMLCommand(FrameDataStorage& fds, CmdIFType* pIF)
    {
        Result r;
        detail::ForEachChild(ChildrenOf(), Self(), [&](const auto& row, auto& child, std::size_t i) {
            if constexpr (!std::is_null_pointer_v<decltype(row.cmdIF)>)
                r += child.ProcessXMLCommand(fds, detail::CallGetter(pIF, row.cmdIF, i));
        });
        return r;
    }

    eSysErrors RunActions(FrameDataStorage& fds, CmdIFType* pIF)
    {
        Result r;
        ForEachRow(ActionsOf(), [&](const auto& row) {
            if (fds.Exist(row.label))
                r += (pIF->*row.action)();
        });
        return r;
    }

    // Hands a text command to a child handler (element `index` of an array)
    // with the child interfaces taken from the eight the handler was given;
    // the caller has checked that they are all set.
    template <class Row>
    eSysErrors RouteCmd(const Row& row, Command* pCmd, CmdIFType* pCmdIF, SetIFType* pIF, GetIFType* pGIF,
                        XMLIFType* pXMLIF, SetStatusIFType* pSIF, GetStatusIFType* pGSIF, XMLIFType* pSXMLIF,
                        std::size_t index = 0)
    {
        auto& member = Self().*row.member;
        using M = std::remove_reference_t<decltype(member)>;
        auto* element = [&]() {
            if constexpr (detail::kIsTable<M>)
                return index < detail::TableSize<M>() ? &member[index] : nullptr;
            else
                return index == 0 ? &member : nullptr;
        }();
        if (!element)
            return eERR_OUT_OF_RANGE;
        if (!detail::IsHeld(*element))
            return eERR_NO_IMPLEMENTOR;
        return detail::Deref(*element).ProcessCmd(
            pCmd, detail::CallGetter(pCmdIF, row.cmdIF, index), detail::CallGetter(pIF, row.setIF, index),
            detail::CallGetter(pGIF, row.getIF, index), detail::CallGetter(pXMLIF, row.xmlIF, index),
            detail::CallGetter(pSIF, row.setStatusIF, index), detail::CallGetter(pGSIF, row.getStatusIF, index),
            detail::CallGetter(pSXMLIF, row.xmlIF, index));
    }

    eDataLabel SectionLabel() const { return detail::SectionLabelOf(Self()); }
    UINT32 SectionNum() const { return detail::SectionNumOf(Self()); }

    void Trace(const char* op) const
    {
        // The level is tested here: the call costs more than the test on
        // every section a document reaches.
        if constexpr (requires { D::kName; })
        {
            if (GetDebugLevel() >= 100)
                DebugPrint(100, "%s::%s\n", D::kName, op);
        }
        else
            (void)op;
    }

private:
    D& Self() { return static_cast<D&>(*this); }
    const D& Self() const { return static_cast<const D&>(*this); }

    static auto ChildrenOf() { return detail::ChildrenOf<D>(); }
    static auto ActionsOf() { return detail::ActionsOf<D>(); }
};

} // namespace entity
