// Recording implementors of the input families' interfaces (what the frame
// entity objects are to them): every call goes into one shared log under the
// fake's name ("in.SetStrobeMode(1)", "in3.Save", "card.StartChunk"), the
// getters answer from the fakes' own records.
#pragma once

#include <array>
#include <string>

#include "input/NICard.h"
#include "source/SourceFakes.h"
#include "video/VideoColorFakes.h"

// Builds the dotted log name: Named("in5", "in") is "in5.in" and Named("in", "vc") is "in.vc". An
// empty name gives the child alone.
inline std::string Named(const std::string& name, const char* child)
{
    return name.empty() ? child : name + "." + child;
}

// One object serves all five input interfaces and records every call under its name.
class RecordingInput : public InputSetIF,
                       public InputGetIF,
                       public InputSetStatusIF,
                       public InputGetStatusIF,
                       public InputCmdIF
{
public:
    // vc is declared before m_name, so it reads name before name is moved into m_name; reordering
    // those members would hand vc an emptied name.
    RecordingInput(CallLog& log, std::string name) : vc(log, Named(name, "vc")), m_log(log), m_name(std::move(name))
    {
    }
    ENTITY_RECORDING_SETTINGS(INPUT_ERROR_FIELD)
    ENTITY_RECORDING_SETTINGS(INPUT_STROBE_MODE_FIELD)
    ENTITY_RECORDING_SETTINGS(INPUT_FRAME_SYNC_FIELD)
    ENTITY_RECORDING_STATUS(INPUT_STATUS_FIELDS)
    eSysErrors SetStrobeInterval(UINT16 v) override
    {
        // The value is kept in values so that GetStrobeInterval reads it back; the method returns
        // whatever the log's Record gives for this call name.
        values.SetStrobeInterval(v);
        return Note("SetStrobeInterval", Num(v));
    }
    UINT32 GetStrobeInterval() override { return values.GetStrobeInterval(); }
    // The chunk markers return nothing, so any result configured for them in the log is dropped.
    void StartChunk() override { Note("StartChunk", ""); }
    void EndChunk() override { Note("EndChunk", ""); }
    eSysErrors Lock() override { return Note("Lock", ""); }
    eSysErrors Freeze(Mode mode) override { return Note("Freeze", Num(mode)); }
    // All five colour interfaces are the same recorder, so colour calls log as "<name>.vc.<call>".
    VideoColorSetIF* GetVideoColorSetIF() override { return &vc; }
    VideoColorGetIF* GetVideoColorGetIF() override { return &vc; }
    VideoColorSetStatusIF* GetVideoColorSetStatusIF() override { return &vc; }
    VideoColorGetStatusIF* GetVideoColorGetStatusIF() override { return &vc; }
    VideoColorCmdIF* GetVideoColorCmdIF() override { return &vc; }

    // These fields are public so tests can preset the values that DiffAndCallIF compares against.
    InputSettings values;
    InputStatus status;
    RecordingVideoColor vc;

private:
    eSysErrors Note(const char* call, const std::string& arg) { return m_log.Record(Named(m_name, call), arg); }
    CallLog& m_log;
    std::string m_name;
};

// A crop command interface whose rectangle commands come from an empty RectCmdIF subclass that
// overrides nothing.
struct NoCropCommands : CropCmdIF
{
    RectCmdIF* GetRectCmdIF() override { return &rect; }
    struct : RectCmdIF
    {
    } rect;
};

// Records one native input: its own Save, Recall, Reset and settings under its name, and the
// embedded input under "<name>.in".
class RecordingNativeInput : public NativeInputSetIF,
                             public NativeInputGetIF,
                             public NativeInputSetStatusIF,
                             public NativeInputGetStatusIF,
                             public NativeInputCmdIF
{
public:
    // input is declared before m_name, so it is built from name before the move.
    RecordingNativeInput(CallLog& log, std::string name)
        : input(log, Named(name, "in")), m_log(log), m_name(std::move(name))
    {
    }
    ENTITY_RECORDING_SETTINGS(NATIVE_INPUT_SETTINGS_FIELDS)
    eSysErrors Save() override { return Note("Save", ""); }
    eSysErrors Recall() override { return Note("Recall", ""); }
    eSysErrors Reset() override { return Note("Reset", ""); }
    InputSetIF* GetInputSetIF() override { return &input; }
    InputGetIF* GetInputGetIF() override { return &input; }
    InputSetStatusIF* GetInputSetStatusIF() override { return &input; }
    InputGetStatusIF* GetInputGetStatusIF() override { return &input; }
    InputCmdIF* GetInputCmdIF() override { return &input; }
    // The crop settings and status are held by value and take no log.
    CropSetIF* GetCropSetIF() override { return &crop; }
    CropGetIF* GetCropGetIF() override { return &crop; }
    CropSetStatusIF* GetCropSetStatusIF() override { return &cropStatus; }
    CropGetStatusIF* GetCropGetStatusIF() override { return &cropStatus; }
    CropCmdIF* GetCropCmdIF() override { return &cropCommands; }

    NativeInputSettings values;
    RecordingInput input;
    CropSettings crop;
    CropStatus cropStatus;
    NoCropCommands cropCommands;

private:
    eSysErrors Note(const char* call, const std::string& arg) { return m_log.Record(Named(m_name, call), arg); }
    CallLog& m_log;
    std::string m_name;
};

struct NoCardCommands : CardCmdIF
{
};

// Live inputs log as "in0".."in7", saved ones as "svd0".."svd7".
class RecordingNICard : public NICardSetIF,
                        public NICardGetIF,
                        public NICardSetStatusIF,
                        public NICardGetStatusIF,
                        public NICardCmdIF
{
public:
    // Make reads log, which is declared before live and saved and is therefore constructed before
    // either array is initialised.
    RecordingNICard()
        : live(Make("in")), saved(Make("svd"))
    {
    }
    ENTITY_RECORDING_SETTINGS(NICARD_SETTINGS_FIELDS)
    bool NeedToSetIF() override { return needed; }
    // Card-level calls log under the bare call name, e.g. "StartChunk" or
    // "SetSDILevelSupportMode(1)".
    void StartChunk() override { log.Record("StartChunk", ""); }
    void EndChunk() override { log.Record("EndChunk", ""); }

    CardSetIF* GetCardSetIF() override { return &card; }
    CardGetIF* GetCardGetIF() override { return &card; }
    CardSetStatusIF* GetCardSetStatusIF() override { return &cardStatus; }
    CardGetStatusIF* GetCardGetStatusIF() override { return &cardStatus; }
    CardCmdIF* GetCardCmdIF() override { return &cardCommands; }
// Each generated getter returns the n-th entry of live or saved, or nullptr once n reaches
// NICardInputs.
#define RECORDING_NICARD_INPUT(Table, Get, IF)                                                                    \
    IF* Get(unsigned char n) override { return n < Table.size() ? &Table[n] : nullptr; }
    RECORDING_NICARD_INPUT(live, GetNativeInputSetIF, NativeInputSetIF)
    RECORDING_NICARD_INPUT(live, GetNativeInputGetIF, NativeInputGetIF)
    RECORDING_NICARD_INPUT(live, GetNativeInputSetStatusIF, NativeInputSetStatusIF)
    RECORDING_NICARD_INPUT(live, GetNativeInputGetStatusIF, NativeInputGetStatusIF)
    RECORDING_NICARD_INPUT(live, GetNativeInputCmdIF, NativeInputCmdIF)
    RECORDING_NICARD_INPUT(saved, GetSavedNativeInputSetIF, NativeInputSetIF)
    RECORDING_NICARD_INPUT(saved, GetSavedNativeInputGetIF, NativeInputGetIF)
    RECORDING_NICARD_INPUT(saved, GetSavedNativeInputSetStatusIF, NativeInputSetStatusIF)
    RECORDING_NICARD_INPUT(saved, GetSavedNativeInputGetStatusIF, NativeInputGetStatusIF)
    RECORDING_NICARD_INPUT(saved, GetSavedNativeInputCmdIF, NativeInputCmdIF)
#undef RECORDING_NICARD_INPUT

    CallLog log;
    // The replay test sets this to false and then expects no calls at all, not even the chunk.
    bool needed = true;
    NICardSettings values;
    CardSettings card;
    CardStatus cardStatus;
    NoCardCommands cardCommands;
    std::array<RecordingNativeInput, NICardInputs> live;
    std::array<RecordingNativeInput, NICardInputs> saved;

private:
    // Lists exactly eight inputs. RecordingNativeInput has no default constructor, so this list
    // must change together with NICardInputs or it will not compile.
    std::array<RecordingNativeInput, NICardInputs> Make(const std::string& prefix)
    {
        auto one = [&](std::size_t i) { return RecordingNativeInput(log, prefix + std::to_string(i)); };
        return {one(0), one(1), one(2), one(3), one(4), one(5), one(6), one(7)};
    }
    // Unlike the named recorders, this logs under the bare call name.
    eSysErrors Note(const char* call, const std::string& arg) { return log.Record(call, arg); }
};
