// The loopback frame's own frame: the settings and status of a whole frame,
// kept with the data model the controller mirrors into. It answers as a frame
// does: a query with the part of the frame it asks for, a settings document
// by taking it and reporting the change on the asynchronous link, a cut or an
// auto transition of a bank by swapping its programme and preview sources at
// once (reported the same way), a tally command by setting and clearing its
// tally outputs, anything else with a bare acknowledgement. Its changes of its own (Change) are what
// an operator at another panel would make. Thread-safe: one lock around the
// trees.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Types.h"

class FrameHandler;
class FrameSettings;
class FrameStatus;

class LoopbackFrameModel
{
public:
    // A frame with a mixer card in slot 8, a native input card in slot 1, a
    // multiviewer in slot 11 and the system card in slot 14, ready, reporting
    // the software version "loopback".
    LoopbackFrameModel();
    ~LoopbackFrameModel();
    LoopbackFrameModel(const LoopbackFrameModel&) = delete;
    LoopbackFrameModel& operator=(const LoopbackFrameModel&) = delete;

    // The answer to one received document. *pPush receives what the frame
    // then pushes on its asynchronous connections (empty when nothing).
    std::string Answer(const std::string& doc, std::string* pPush);

    // Changes the settings as `change` does to a copy on which nothing is
    // marked set, takes the changed values and returns them as a settings
    // document (what a frame pushes on its asynchronous link).
    std::string Change(const std::function<void(FrameSettings&)>& change);

    // Reads the trees under the model's lock (the model's getters are not const).
    void Read(const std::function<void(FrameSettings&, FrameStatus&)>& read) const;

    // The settings and status of a whole frame as one response document.
    static std::string WholeFrameDocument(FrameSettings& settings, FrameStatus& status);
    // The same with every value written, marked set or not: two frames hold
    // the same when these are equal, line for line.
    static std::string EveryValueDocument(const FrameSettings& settings, const FrameStatus& status);
    // This frame's EveryValueDocument.
    std::string StateDocument() const;
    // This frame now holds what `other` holds.
    void TakeStateOf(const LoopbackFrameModel& other);

    // Documents received and taken so far (settings and presets).
    int TakenCount() const;
    // The tally outputs on: bit n for output n + 1.
    UINT32 TallyOutputs() const;

private:
    std::string ApplyLocked(const std::string& doc);
    std::string ChangeLocked(const std::function<void(FrameSettings&)>& change);

    mutable std::mutex m_lock;
    std::unique_ptr<FrameSettings> m_pSettings;
    std::unique_ptr<FrameStatus> m_pStatus;
    std::unique_ptr<FrameHandler> m_pHandler;
    int m_iTaken = 0;
    UINT32 m_uiTally = 0;
};
