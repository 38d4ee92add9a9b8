// The entity family pattern: include this header to write a family.
//
// For an entity E the family is six interfaces, two records and a handler.
// The interfaces are written out by hand, pure virtual, in the order of the
// entity's tables: EXMLIF (base XMLIF, plus one child getter per child),
// ESetIF (StartChunk/EndChunk where the entity has them, child getters,
// setters), EGetIF, ESetStatusIF, EGetStatusIF and ECmdIF (base
// ConfigFileCmdIF for Save/Recall/Reset entities). The records and the handler
// derive from the bases below and name every value and child exactly once, in
// a row; the shared code walks the rows for CallIF, DiffAndCallIF, ToXML,
// SetAll, UnSetAll, AnythingSet, the enable groups, DebugMode and the
// handler's ProcessXMLSettings, ProcessXMLQuery and ProcessXMLCommand.
//
// A rectangle (its text command aside):
//
//   class RectSettings : public entity::EntitySettings<RectSettings, RectXMLIF, RectSetIF, RectGetIF>
//   {
//   public:
//       RectSettings(UINT8 num, eDataLabel label) : m_label(label) { SetDefaults(); }
//       void Init(UINT8 num, eDataLabel label) { m_num = num; m_label = label; SetDefaults(); }
//       void SetDefaults() { ApplyDefaults(); }   // every row's default, through the setters
//
//       eSysErrors SetHPos(INT32 pos) override { return StoreField(m_HPos, m_HPosIsSet, pos, "RectSettings::SetHPos"); }
//       INT32 GetHPos() override { return m_HPos; }
//       ...                                        // VPos, HSize, VSize alike
//
//       static auto Fields()                       // one row per value, in setter order
//       {
//           using S = RectSettings;
//           using namespace entity;
//           return std::tuple{
//               Field(eHPos, &S::m_HPos, &S::m_HPosIsSet, &RectSetIF::SetHPos, &RectGetIF::GetHPos, 0, Unchecked),
//               ... };
//       }
//
//       UINT8 m_num = 0;                           // the section: m_num and m_label,
//       eDataLabel m_label = eRectTag;             // or a constant kLabel for a fixed one
//       INT32 m_HPos = 0;
//       bool m_HPosIsSet = false;
//       ...
//   };
//   class RectStatus : public entity::EntityStatus<RectStatus, RectXMLIF, RectSetStatusIF, RectGetStatusIF> { ... };
//   class RectHandler : public entity::EntityHandler<RectHandler, RectSettings, RectStatus, RectCmdIF>
//   {   // ProcessXMLSettings/Query/Command come from the base; ProcessCmd and HandleRECT are the family's
//   public:
//       RectHandler(UINT8 num, eDataLabel label) : m_num(num), m_label(label) {}
//       UINT8 m_num;
//       eDataLabel m_label;
//   };
//
// Rows (entity/EntityRows.h):
//   Field(element, &value, &isSet, &SetIF::Set.., &GetIF::Get.., default | NoDefault,
//         Unchecked | Range(min, max, readDefault), [WireAs<T>{}, WriteAs<T>{}, Precision{w, d},
//         Group{n}, KeepSpaces{}])                   enumerations travel as INT32; a bool needs WireAs
//   Child(&member, &SetIF::Get..SetIF, &GetIF::Get..GetIF, "SUFFIX", [Group{n}])     in static Children()
//   HandlerChild(&member, &XMLIF::Get..XMLIF, &SetIF::.., &GetIF::.., &SetStatusIF::.., &GetStatusIF::..,
//                &CmdIF::.. | nullptr, "SUFFIX")                                      in the handler's Children()
//   Action(element, &CmdIF::Action), ConfigFileActions()                              in the handler's Actions()
// A child (record or handler) may be an array (its getters then take the index) and a handler child may be
// held by pointer or unique_ptr.
//
// Quirks stay in the family's file: override the operation and write it from the steps the bases offer —
// SelectedSection / OpenSection (entity/Sections.h), ReadField / ReadFields (also in an order of labels),
// WriteFields, WriteOwnFields, ChildrenToXML, AnswerOwn, ChildrenXMLSettings / Query / Command, RunActions,
// RouteCmd, and Result for the combining rule. A setter with its own range or trace is written out and
// ends in StoreField. The text command's Handle operation is always the family's own: HandleXMLQuery
// first, then "?" and the options (the shape is in tests/entity/TestEntity.cpp).
#pragma once

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/EntityFields.h"
#include "entity/EntityHandler.h"
#include "entity/EntityRecord.h"
#include "entity/EntityRows.h"
#include "entity/HandleXMLQuery.h"
#include "entity/Sections.h"
#include "entity/XMLIF.h"
