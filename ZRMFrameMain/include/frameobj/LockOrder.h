// The lock order of the controller process, written here once; the comment
// of every lock below points here. A thread that holds a lock of this list
// takes only locks further down it (a lock it already holds it may take
// again where the lock is recursive):
//
//   1. the hardware mutex (GetHWMutex);
//   2. the operation locks that serialise a whole manager operation across
//      the link: the memory manager's ("PresetMgr operation lock",
//      re-entrant), the diagnostics', "Frame mutex" (the frame object's save
//      of everything);
//   3. "Global FrameComm mutex", the frame-link lock (GetFrameCommMutex);
//   4. a link's batch mutex, "FrameComm XML mutex" or "FrameComm XML Internal
//      mutex", held from a batch's start to its stop by the thread that
//      opened it;
//   5. a link's exchange lock, "FrameComm Exchange mutex": one whole exchange
//      (write, reply, the reply applied), and the link's response parser;
//   6. a link's socket mutex, "FrameComm Socket mutex": the socket and its
//      connection number; under it the socket's own "EnetSocket mutex"
//      (ethernet/CEnetSocket.h), under which nothing is taken but the log;
//   7. a link's queue mutex, "FrameComm Queue mutex": the deferred commands;
//   8. a link's apply lock, "FrameComm Apply mutex": the parser that applies
//      a sent or local document to the mirror;
//   9. a link's report lock, "FrameComm Report mutex": the open or closed
//      state told to the rest of the controller, in the order it changed;
//  10. the model lock (Frame::ModelGuard, FrameModelLock, a chunk from
//      StartChunk to FinishChunk), last of all.
//
// The model lock is a leaf: it is held while a document is applied to the
// mirror and while the mirror is read or written directly; nothing is sent,
// awaited or locked while holding it. Control operations read what they need
// under it, release it, then send.
//
// Change events. An event raised while the thread holds the model lock or a
// link's exchange, apply or report lock is kept, in the order raised, and
// handed to the observers on that thread once it has released the last of
// them (FrameEventHold, frameobj/FrameSubject.h); so is the work a chunk
// leaves for others (the tally, the state query after a state change). The
// socket and queue mutexes are never held where an event is raised. An
// observer therefore runs with at most locks 1 to 4 of its caller held and
// may read the mirror and call the frame's control operations, which send
// and wait.
//
// A manager's data mutex ("PresetMgr mutex", "TallyMgr mutex", "GPIOMgr mutex", ...), a
// store's file lock, the log and the registries guard their own data only:
// each is a leaf, nothing else is taken while holding it, and notices and
// sends go out after it is released.
//
// A builder never waits for another thread's batch: the thread that holds a
// batch writes into it, any other thread builds and sends a document of its
// own (FrameComm::WithCommandBatch).
#pragma once
