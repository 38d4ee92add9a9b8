// The lock order of the controller process, written here once; the comment
// of every lock below points here. A thread that holds a lock of this list
// takes only locks further down it (a lock it already holds it may take
// again where the lock is recursive):
//
//   0. a network server's command lock: "RemoteCtrl command lock" (one
//      remote command of any connection at a time) and the console server's
//      "EnetTCPSrvrUI mutex" (one poll: accepts, reads, the commands it
//      runs); neither is held by a thread that holds the other; under
//      either a command that changes the switcher takes the hardware mutex
//      (a memory recall, ATRN and CUT through the menu's write, a command
//      of the frame's table); under the
//      console's lock a debug command holds "CmdsDebug mutex" (one at a
//      time, ctrlprocess/CmdsDebug.h) while it calls the panel manager and
//      the fast link; its T-bar sweep runs on a thread of its own, without
//      either;
//   1. a board handler's own mutex: the panel manager's callback mutex
//      (HWPanel, the boards' connect and disconnect events) and the mutex of
//      each board kind's input handler;
//   2. the hardware mutex (GetHWMutex);
//   3. the operation locks that serialise a whole manager operation: the
//      diagnostics' ("Diagnostics mutex", re-entrant, taken by the menu's
//      diagnostics pages and held while the diagnostics call the panel
//      manager, the tally and GPIO managers and the link, and while they
//      restore the panel: under it the router's refresh and the tally take
//      the sections' locks below; no section takes it), the
//      panel router's "CtrlMain mutex" (a detected panel's refresh and the
//      router's destruction; under it any section's locks below), the
//      memory keypad's state lock ("MemoryPanel state mutex", recursive,
//      taken by its presses, hold expiries, remote recalls, refreshes and
//      the memory manager's notices; it holds the changes raised under it
//      until it is released, so that no observer runs under it) and under
//      it the memory manager's ("PresetMgr operation lock", re-entrant; it
//      too holds the changes raised under it until it is released, so that
//      the keypad's notices never run under it, and it calls nothing of the
//      keypad), under it a
//      mix-effect bank's memory recall ("MixerEffect Internal mutex"; it,
//      the half mixer's and the aux panel's recall locks hold the changes
//      raised under them until they are released, as the state locks under
//      them do, so that a recall run with no other lock held, the backup's
//      as the main link connects, hands none over under them) and
//      then the bank's state lock ("MixerEffect state mutex", recursive,
//      taken by presses, by the bank's frame events and by its answers to
//      the tally's and the menu's questions; two banks' together
//      only through std::scoped_lock; like the half mixer's, it holds the
//      changes raised under it until it is released, so that no other
//      section's observer runs under it), likewise the half mixer's recall
//      ("HalfMixer Internal mutex") over its state lock ("HalfMixer state
//      mutex", recursive, taken by its presses and frame events), under each
//      section's state lock its transition area's state ("MixEffectTBarPanel
//      Internal mutex", "HalfMixerTBarPanel Internal mutex", recursive: the
//      area's presses, hold expiries, frame events and repaints; it holds
//      the changes raised under it until it is released, so that the
//      observers of its own commands, which take the sections' state locks,
//      never run under it: a hold expiry, which takes it under the hardware
//      mutex and its turn alone, hands its changes over once it has let go
//      of it, still within its step), and the aux
//      panel's memory recall ("AuxPanel Internal mutex") and then its state
//      lock ("AuxPanel state mutex", recursive, taken by its keys, remote
//      routes, getters and frame events; like the banks', it holds the
//      changes raised under it until it is released), "Frame mutex" (the
//      frame object's save of everything)
//      across the link; the panel manager's firmware upgrade, in this order:
//      UpgradeAllARMCode's, ExternalLoadCall's, LoadAllBinFiles' own mutexes,
//      then UpgradeCodeMutex (a whole load of one board), under which the
//      progress display's and TellGUI's own mutexes; the panel manager's
//      preference and test operations, each its own mutex (let go before a
//      preference repaints the panel through the controller core, which it
//      reaches under the hardware mutex, as a board's key does); the serial ports'
//      operation lock (BoardSerialPorts: a whole firmware load or serial
//      test);
//   4. "Global FrameComm mutex", the frame-link lock (GetFrameCommMutex):
//      taken only under the hardware mutex (the main loop's link changes,
//      a network interface's renegotiation) and by the start-up
//      registrations, never under a lock of 3; a link change's state query
//      and backup restore reach the sections under it, as under the
//      hardware mutex, so where both are held it comes before the locks of
//      3;
//   5. a link's command batch mutex, "FrameComm XML mutex", held from a
//      batch's start to its stop by the thread that opened it. The main
//      link's is opened only under the hardware mutex and before any lock
//      of 3 (the menu's batch, the M/E bank manager's both-banks press),
//      never under a section's lock, so where both are held it comes before
//      the locks of 3: the both-banks press holds it across the two banks'
//      presses, which take each bank's state lock in turn, as the delivery
//      of a batch's events to the banks does, and a menu write with the
//      menu's batch open reaches the sections, the keypad, the memory
//      manager and the diagnostics under it. A link's internal batch takes no lock:
//      it belongs to the thread that opened it, which alone writes into it,
//      and no other thread waits for it (a custom button's batch hands the
//      press's notices to the sections inside it, and the transition areas
//      open theirs under their own locks);
//   6. a link's exchange lock, "FrameComm Exchange mutex": one whole exchange
//      (write, reply, the reply applied), and the link's response parser;
//   7. a link's socket mutex, "FrameComm Socket mutex": the socket and its
//      connection number; under it the socket's own "EnetSocket mutex"
//      (ethernet/CEnetSocket.h), under which nothing is taken but the log;
//   8. a link's queue mutex, "FrameComm Queue mutex": the deferred commands;
//   9. a link's apply lock, "FrameComm Apply mutex": the parser that applies
//      a sent or local document to the mirror;
//  10. a link's report lock, "FrameComm Report mutex": the open or closed
//      state told to the rest of the controller, in the order it changed;
//  11. the model lock (Frame::ModelGuard, FrameModelLock, a chunk from
//      StartChunk to FinishChunk), last of all.
//
// The panel side below the hardware mutex: a transition area's T-bar mutex
// ("MixEffectTBarPanel TBAR mutex", "HalfMixerTBarPanel TBAR mutex",
// recursive) and a hold timer's "PanelTimer mutex" are leaves; the aux
// panel's ASSIGN flags ("AuxPanel Shortcut mutex"), the memory keypad's
// hold-timer flags ("MemoryPanel mutex") and a transition area's
// hold flags ("MixEffectTBarPanel Shortcut mutex", "HalfMixerTBarPanel
// Shortcut mutex") come just above their hold timers: under them only a
// timer is started, asked whether it runs, joined once it is ending and told
// whether it is done. The panel
// manager facade's use lock (hwpanel/PanelMgr.h) is held shared by every
// facade call, from any of the threads above with any of locks 1 to 5
// held, and alone only by the manager's deletion; under it come the panel
// output's own mutexes (the slider lamps', the blanket colouring's) and then
// the driver's locks below. The joystick mailbox's mutex is a leaf, and so
// is a bus row's "BusElement lock" (ctrlpanel/BusStateBase.h: what the row
// selects, read whole by any thread).
//
// The USB board driver's locks come after every lock above that their
// holder may hold, and nothing outside the driver is called while one is
// held (events reach the callbacks with none held):
//
//   a. the panel manager's board-kind mutexes (HWPanel, one per board kind:
//      that kind's registered board and its operations);
//   b. the board list's mutex (MasterPanel): the list only, held to find a
//      board, never through a board's operation;
//   c. a board's retry lock (the board list's, per board): all attempts of
//      one retried operation, so a board that does not answer holds up only
//      its own operations;
//   d. a board's flash operation lock (a whole FPGA flash);
//   e. a board's LCD-button lock (its buttons and button group);
//   f. a board's exchange lock, boardMutex (one write, or a query and its
//      reply);
//   leaves: a board's key states, its text queue, its callback, its threads'
//   objects; the board list's callback and its bitmaps and fonts.
//
// The model lock is a leaf: it is held while a document is applied to the
// mirror and while the mirror is read or written directly; nothing is sent,
// awaited or locked while holding it. Control operations read what they need
// under it, release it, then send.
//
// Change events. An event raised while the thread holds the model lock or a
// link's exchange, apply or report lock is kept, in the order raised, and
// handed to the observers once the thread has released the last of them,
// in the order the mirror took the changes, by one thread at a time
// (FrameEventHold, frameobj/FrameSubject.h); so is the work a chunk leaves
// for others (the bus translator's notices, the tally, the state query
// after a state change). The socket and queue mutexes are never held where
// an event is raised. An observer therefore runs with at most locks 1 to 5
// of its caller held (of the thread that hands the events over) and may
// read the mirror and call the frame's control operations, which send and
// wait.
//
// Every step an operator starts takes a turn at handing the events over
// (FrameEventTurn, frameobj/FrameSubject.h): the panel router's button
// events, a hold timer's expiry (ctrlmain/OperatorStep.h), a remote panel's
// press, every menu property write (FrameProperties::SetValue, whatever
// thread writes: the menu's, or the remote-command server's ATRN and CUT), a
// remote command's memory recall (OperatorStep) and a console command of the
// frame's table (the command manager's step runner, an OperatorStep). Each
// waits for it holding no more than locks 0 to 2 (a server's command lock, a
// board handler's mutex and the hardware mutex, which no observer takes),
// outside every hold, and ends it before it lets go of the hardware mutex,
// so the next step, which needs that mutex, begins only once this one's
// notices are handed over. The remote commands that change nothing of the
// switcher (MEMLIST, MEMGET, MEMPUT's store of a file, SYSGET, SYSPUT,
// RANDOMTEST, which only starts the boards' own presses), the console's
// debug commands (a lamp, a board's firmware, the T-bar sweep) and the
// levers (T-bar, joystick, knobs) take none. The thread handing the events
// over without a turn makes way after the event it is handing over, and a
// thread that raises events while another holds the turn never waits for
// it. A turn taken inside a hold or a delivery waits for nothing.
//
// A manager's data mutex ("PresetMgr mutex", "TallyMgr mutex", "GPIOMgr
// mutex", "RemotePanelVars mutex", ...), the remote-command server's list of connections
// ("RemoteCtrl connections"), a list of requests on their way ("OnTheirWay
// lock", frameobj/OnTheirWay.h), a remote panel's heartbeat's master address
// ("HttpHeartBeat master lock"), a store's file lock, the all-transition store's current
// selection ("AllTransVars current mutex", also taken under that store's file lock), the system variables' data lock, the
// idle signal of the menu-update and asynchronous-exchange flags
// (ctrlmain/ProcessGlobals.h), the aux remote panels' standard labels and
// colours ("AuxRemotePanel standard maps", remotepanels/AuxRemotePanel.h), an
// inbox's queue of work handed to its thread (httpremote/ThreadInbox.h: the
// remote-panel translator's and the HTTP server's), the
// queue of change events, the subscriptions' lock (the subjects' observer
// slots and each observer's subjects, frameobj/FrameSubject.h), the log and the registries guard their own data
// only: each is a leaf, nothing else is taken while holding it (the system
// variables' data lock only again by its own calls), and notices and sends go
// out after it is released.
//
// The panel manager's start and stop ("PanelStartup" lock, ctrlprocess/
// PanelStartup.cpp) come before all of the above: under it the manager is
// made or deleted, and the boards found at start-up connect (the callback
// mutex, then the hardware mutex). Leaves besides those named above: the
// panel manager's table of board handlers (taken under the callback mutex
// to hand a board its handler), a hold timer's clock (its sleep and its
// wake-up) and the touch-screen GUI's own lock (ShowMenu, FrameValueChanged:
// a section may call the GUI under its locks; the GUI calls nothing back).
//
// The multiviewer set-up's "MVRSetup Internal mutex" (menuctrl/MVRSetup.h)
// serialises its reads of the windows' and the buses' sources: under it only
// the model lock is taken, for that read; it is released before the panel's
// lamp values are asked and before anything goes to a link.
//
// The user-defined aux lists' "AuxUserDefined mutex" (remotepanels/
// AuxUserDefined.h, recursive) guards the lists only and sits just above the
// bus translator's data mutex: under it only the translator's label and map
// lookups (which take "BusTranslator mutex") are called; the controller
// core, the notices and the colour lookups are reached with it released.
//
// A builder never waits for another thread's batch: the thread that holds a
// batch writes into it, any other thread builds and sends a document of its
// own (FrameComm::WithCommandBatch).
#pragma once
