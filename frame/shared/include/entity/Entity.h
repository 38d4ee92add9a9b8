// The entity family pattern: include this header to write a family.
//
// For an entity E the family is six interfaces, two records and a handler:
// EXMLIF (base XMLIF, plus one child getter per child), ESetIF (StartChunk /
// EndChunk where the entity has them, child getters, setters), EGetIF,
// ESetStatusIF, EGetStatusIF and ECmdIF (base ConfigFileCmdIF for
// Save/Recall/Reset entities); ESettings and EStatus; EHandler.
//
// Each value and each child is named once, in a list (entity/EntityFields.h
// has the columns); the interfaces, the records, the handler and the tests'
// recording fakes expand the lists. The shared walks over the rows give
// CallIF, DiffAndCallIF, ToXML, SetAll, UnSetAll, AnythingSet, the enable
// groups, DebugMode and the handler's ProcessXMLSettings, ProcessXMLQuery and
// ProcessXMLCommand. A rectangle, whole but for its text command:
//
//   #define RECT_SETTINGS_FIELDS(X)   (each row ends in a backslash)
//       X(Plain, eHPos, INT32, m_HPos, SetHPos, GetHPos, 0, Unchecked)
//       X(Plain, eVPos, INT32, m_VPos, SetVPos, GetVPos, 0, Unchecked)
//       X(Plain, eHSize, UINT32, m_HSize, SetHSize, GetHSize, 0u, Unchecked)
//       X(Plain, eVSize, UINT32, m_VSize, SetVSize, GetVSize, 0u, Unchecked)
//
//   class RectSetIF { public: virtual ~RectSetIF() = default; RECT_SETTINGS_FIELDS(ENTITY_SET_IF) };
//   class RectGetIF { public: virtual ~RectGetIF() = default; RECT_SETTINGS_FIELDS(ENTITY_GET_IF) };
//   ...                                          // XMLIF, status and command interfaces alike
//   struct RectFamily { using XMLIF = RectXMLIF; ...; using Handler = RectHandler; };  // for owners' child lists
//
//   class RectSettings : public entity::EntitySettings<RectSettings, RectXMLIF, RectSetIF, RectGetIF>
//   {
//   public:
//       RectSettings(UINT8 num, eDataLabel label) : m_num(num), m_label(label) { ApplyDefaults(); }
//       UINT8 m_num = 0;                         // the section: m_num and m_label,
//       eDataLabel m_label = eRectTag;           // or a constant kLabel for a fixed one
//       ENTITY_FIELDS(RectSettings, RECT_SETTINGS_FIELDS)
//   };
//   class RectStatus : public entity::EntityStatus<RectStatus, RectXMLIF, RectSetStatusIF, RectGetStatusIF> {...};
//   class RectHandler : public entity::EntityHandler<RectHandler, RectSettings, RectStatus, RectCmdIF>
//   {
//   public:
//       static constexpr bool kReportAbsent = true;   // a read variant, as a trait
//       ...                                           // ProcessCmd and HandleRECT are the family's
//   };
//
// The handler's read variants are traits (entity/EntityHandler.h): kReportAbsent, kReadInChunk, kReadOrder[],
// kIgnoreSetterResults, kKeepResults; a handler that answers a missing command interface otherwise than
// eERR_NO_IMPLEMENTOR gives kMissingCmdIF. A record whose CallIF and DiffAndCallIF open no chunk gives
// kReplayInChunk = false.
// A record whose float setters trace in a width of their own gives kTraceFloat (a Precision).
//
// A card: an array of children and a child handler held by pointer. The mixer, input and output cards
// read like this (the names here are only an example):
//
//   #define XCARD_CHILDREN(C)
//       C(One, CardFamily, m_Card, 0, eCardTag, GetCardXMLIF, GetCardSetIF, GetCardGetIF,
//         GetCardSetStatusIF, GetCardGetStatusIF, GetCardCmdIF, "CARD")
//       C(Table, XInputFamily, m_vInput, 8, eInputTag, GetInputXMLIF, GetInputSetIF, GetInputGetIF,
//         GetInputSetStatusIF, GetInputGetStatusIF, GetInputCmdIF, "IN")
//       C(Held, XSaveFamily, m_Save, 0, eSaveTag, GetSaveXMLIF, GetSaveSetIF, GetSaveGetIF,
//         GetSaveSetStatusIF, GetSaveGetStatusIF, GetSaveCmdIF, "SAVE")
//
//   class XCardSetIF
//   {
//   public:
//       virtual ~XCardSetIF() = default;
//       XCARD_CHILDREN(ENTITY_CHILD_SET_IF)       // GetCardSetIF(), GetInputSetIF(unsigned char n), ...
//       XCARD_SETTINGS_FIELDS(ENTITY_SET_IF)
//   };
//   class XCardSettings : public entity::EntitySettings<...>
//   {
//       ...
//       ENTITY_FIELDS(XCardSettings, XCARD_SETTINGS_FIELDS)
//       ENTITY_SETTINGS_CHILDREN(XCardSettings, XCARD_CHILDREN)  // m_CardSettings, m_vInputSettings[8], ...
//   };
//   class XCardHandler : public entity::EntityHandler<...>
//   {
//   public:
//       // m_CardHandler, m_vInputHandler[8], and std::unique_ptr<XSaveHandler> m_SaveHandler, which the card
//       // makes once it knows its model; until then the walks pass it by.
//       ENTITY_HANDLER_CHILDREN(XCardHandler, XCARD_CHILDREN)
//       // "ch" n routes a console line to input n; RouteCmd refuses an index past the table.
//       eSysErrors ProcessCmd(...) { ... return RouteCmd(std::get<1>(Children()), pCmd, ..., n); }
//   };
//
// Hand-written rows (entity/EntityRows.h), for what a list cannot say:
//   Field(element, &value | In(&record, &member), &isSet, &SetIF::Set.., &GetIF::Get.., default | NoDefault,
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
// RouteCmd, and Result for the combining rule. A setter with its own range or trace is marked OwnSetter in
// the list, written out, and ends in StoreField. The text command's Handle operation is always the
// family's own: HandleXMLQuery first, then "?" and the options as rows applied by entity::ApplyOptions,
// or entity::QueryOrOptions where the command has nothing more (entity/CmdOptions.h, included by the family's source; the shape is in tests/entity/TestEntity.cpp).
#pragma once

#include "entity/EntityFields.h"
#include "entity/EntityHandler.h"
#include "entity/EntityRecord.h"
#include "entity/EntityRows.h"
#include "entity/HandleXMLQuery.h"
#include "entity/Sections.h"
#include "entity/XMLIF.h"
