// The shape of a frame entity object: include this header to write one.
//
// An entity object stands beside one record of the mirrored model (settings
// and/or status that the frame object owns; the entity only points at them).
// It implements the record's set-side interfaces, so the XML handlers store
// through it, and it is a FrameSubjectInterface, so each stored change is
// announced to the observers. An entity names each value once, in a row that
// says how the value is reported:
//
//   Deferred  store; on success raise the entity's change flag and call its
//             SignalChange (which raises the post-check flag of its change
//             group); the entity's FinishChunk reports what changed, reading
//             the values back, once per chunk with the last value.
//   Immediate store; on success (and when broadcasting) report at once with
//             the value as given. The entity's Immediate() says how.
//   Silent    store and return.
//
// A store that refuses a value returns its negative result at once: nothing is
// flagged and nothing is reported. Every setter returns the store's result.
//
// A colour, whole but for its report:
//
//   class Color : public ColorSetIF, ..., public FrameSubjectInterface
//   {
//   public:
//       COLOR_SETTINGS_FIELDS(FRAME_DEFERRED_SETTER)    // the model's rows, all deferred
//       void SignalChange() { frameobj::Signal(m_bSettingChange, CHUNK_ME_CARD); }
//       void CtrlFinishChunk()
//       {
//           if (frameobj::TakeChange(m_bSettingChange))
//               UpdateObserversF(COLOR_YCBCR, "%d %d %d", ..., Record().GetY(), ...);
//       }
//   private:
//       ColorSettings& Record() { return *m_pSettings; }
//       eSysErrors StoreAndSignal(eSysErrors r) { return frameobj::Defer(*this, r); }
//       bool m_bSettingChange = false;
//   };
//
// Entities with an identity at the head of every event text (panel, bank,
// key...) and values in more than one record write their rows with the
// record's accessor: FRAME_IDENTIFIED_SETTER(Rec, Set, T, event, format,
// identity...) reports at once with the value as given;
// FRAME_FLAGGED_SETTER(Rec, Set, T, flag) defers with a flag of the value's own.
//
// Where an entity reports only some of a record's values, or reports them
// immediately, it writes its own rows: FRAME_SETTER(Deferred | Silent, Set, T)
// or FRAME_IMMEDIATE_SETTER(Set, T, event). The entity supplies Record() (the
// record stored through), StoreAndSignal(result) for deferred rows and
// Immediate(event, value, store) for immediate ones; quirks (a value changed
// before it is stored, a payload of its own) are written by hand next to them.
//
// Entities take no lock: the frame object holds its model lock from
// StartChunk to FinishChunk and around every console command on the model.
#pragma once

#include <type_traits>

#include "base/SysErrors.h"
#include "entity/EntityFields.h"
#include "frameobj/ChunkSignal.h"
#include "frameobj/FrameSubject.h"

namespace frameobj
{
// A constructor's check of a pointer its owner must give: a null one is a
// programming error of the owner and ends the process, naming the member.
void RequirePointer(const void* p, const char* member, const char* where);

// The same check in a constructor's member list: the pointer, once checked.
template <class T>
T* Required(T* p, const char* member, const char* where)
{
    RequirePointer(p, member, where);
    return p;
}

// Marks an entity changed and raises its group.
inline void Signal(bool& changeMarker, eChunkSignalType group)
{
    changeMarker = true;
    SetPostCheck(true, group);
}

// The deferred step: a refused value marks nothing.
template <class Entity>
eSysErrors Defer(Entity& entity, eSysErrors result)
{
    if (result < 0)
        return result;
    entity.SignalChange();
    return result;
}

// The deferred step with a flag of its own for the value or value group.
template <class Entity>
eSysErrors Defer(Entity& entity, eSysErrors result, bool& valueChanged)
{
    if (result < 0)
        return result;
    valueChanged = true;
    entity.SignalChange();
    return result;
}

// A value as a printf argument: floats widened, enums and small integers as int.
template <class T>
auto Shown(T value)
{
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<double>(value);
    else
        return static_cast<int>(value);
}

// The finish step: true once for a raised flag, which it clears.
inline bool TakeChange(bool& changed)
{
    const bool was = changed;
    changed = false;
    return was;
}
} // namespace frameobj

// One setter row of an entity's own list.
#define FRAME_SETTER(way, Set, T) FRAME_DETAIL_SETTER_##way(Set, T)
#define FRAME_DETAIL_SETTER_Deferred(Set, T)                                                                       \
    eSysErrors Set(::entity::ArgOf<T> value) override { return StoreAndSignal(Record().Set(value)); }
#define FRAME_DETAIL_SETTER_Silent(Set, T)                                                                         \
    eSysErrors Set(::entity::ArgOf<T> value) override { return Record().Set(value); }
#define FRAME_IMMEDIATE_SETTER(Set, T, event)                                                                      \
    eSysErrors Set(::entity::ArgOf<T> value) override                                                              \
    {                                                                                                              \
        return Immediate(event, value, [&](auto& record) { return record.Set(value); });                          \
    }

// The model's value rows (entity/EntityFields.h columns) taken whole.
#define FRAME_DEFERRED_SETTER(kind, label, T, m, Set, Get, ...) FRAME_SETTER(Deferred, Set, T)
#define FRAME_SILENT_SETTER(kind, label, T, m, Set, Get, ...) FRAME_SETTER(Silent, Set, T)

// Rows naming the record they store through (see the guide above).
#define FRAME_IDENTIFIED_SETTER(rec, Set, T, event, format, ...)                                                   \
    eSysErrors Set(::entity::ArgOf<T> value) override                                                              \
    {                                                                                                              \
        const eSysErrors result = rec().Set(value);                                                                \
        if (result >= 0)                                                                                           \
            UpdateObserversF(event, format, __VA_ARGS__, ::frameobj::Shown(value));                                \
        return result;                                                                                             \
    }
#define FRAME_FLAGGED_SETTER(rec, Set, T, flag)                                                                    \
    eSysErrors Set(::entity::ArgOf<T> value) override { return ::frameobj::Defer(*this, rec().Set(value), flag); }
