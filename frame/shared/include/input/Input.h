// The block every video input carries, whatever card it sits on: strobe,
// frame synchroniser and error reporting settings with a colour corrector,
// and the state of the incoming signal (sync, lock to the frame, native
// format match, minimum delay, the frame-sync mode the hardware runs,
// freeze). Always embedded by an input as the section "Input", instance 0,
// with its "VideoColor" inside.
//
// "Lock" and "FreezeMode" mean two things: in a settings or status document
// they are status values; in a command document they are the refresh-sync
// and freeze commands.
#pragma once

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "video/VideoColor.h"
#include "xml/DataLabels.h"

class Command;

enum FrameSyncMode : INT32
{
    FrameSyncMode_On = 0,
    FrameSyncMode_Off = 1,
    FrameSyncMode_Auto = 2,
};

// The settings values in the order they are replayed, written and read; the
// interfaces list error reporting last, so the list is cut there. The strobe
// interval is kept in 32 bits but set through 16 (XML "StrobeInt" is read
// unchecked and cut to its low 16 bits), so its setter and getter are the
// family's own.
#define INPUT_ERROR_FIELD(X)                                                                                      \
    X(Plain, eErrorReportingModeTag, Mode, m_ErrorReportingMode, SetErrorReportingMode, GetErrorReportingMode,    \
      NoDefault, Range(0, 1, 0))
#define INPUT_STROBE_MODE_FIELD(X)                                                                                \
    X(Plain, eStrobeModeTag, Mode, m_StrobeMode, SetStrobeMode, GetStrobeMode, NoDefault, Range(0, 1, 0))
#define INPUT_STROBE_INTERVAL_FIELD(X)                                                                            \
    X(Apart, eStrobeIntervalTag, UINT32, m_StrobeInterval, SetStrobeInterval, GetStrobeInterval, NoDefault,       \
      Unchecked)
#define INPUT_FRAME_SYNC_FIELD(X)                                                                                 \
    X(Plain, eFrameSyncModeTag, FrameSyncMode, m_FrameSyncMode, SetFrameSyncMode, GetFrameSyncMode, NoDefault,    \
      Range(0, 2, 0))
#define INPUT_SETTINGS_FIELDS(X)                                                                                  \
    INPUT_ERROR_FIELD(X)                                                                                           \
    INPUT_STROBE_MODE_FIELD(X)                                                                                     \
    INPUT_STROBE_INTERVAL_FIELD(X)                                                                                 \
    INPUT_FRAME_SYNC_FIELD(X)

// The status values in field order (replayed, written and read so); the
// interfaces put minimum delay before the native format match. None traces.
#define INPUT_STATUS_SYNC_LOCK_FIELDS(X)                                                                          \
    X(Quiet, eSyncDetectedTag, UINT8, m_SyncDetected, SetSyncDetected, GetSyncDetected, NoDefault, Unchecked) \
    X(Quiet, eLockTag, UINT8, m_LockedToFrame, SetLockedToFrame, GetLockedToFrame, NoDefault, Unchecked)
#define INPUT_STATUS_NATIVE_FIELD(X)                                                                              \
    X(Quiet, eNativeFormatMatchTag, UINT8, m_NativeFormatMatch, SetNativeFormatMatch, GetNativeFormatMatch,   \
      NoDefault, Unchecked)
#define INPUT_STATUS_MIN_DELAY_FIELD(X)                                                                           \
    X(Quiet, eMinDelayCapableTag, UINT8, m_MinDelayCapable, SetMinDelayCapable, GetMinDelayCapable,           \
      NoDefault, Unchecked)
#define INPUT_STATUS_MODE_FIELDS(X)                                                                               \
    X(Quiet, eHWFrameSyncModeTag, FrameSyncMode, m_FrameSyncMode, SetHwFrameSyncMode, GetHwFrameSyncMode,     \
      NoDefault, Range(0, 2, 0))                                                                                  \
    X(Quiet, eFreezeModeTag, Mode, m_FreezeMode, SetFreezeMode, GetFreezeMode, NoDefault, Range(0, 1, 0))
#define INPUT_STATUS_FIELDS(X)                                                                                    \
    INPUT_STATUS_SYNC_LOCK_FIELDS(X)                                                                               \
    INPUT_STATUS_NATIVE_FIELD(X)                                                                                   \
    INPUT_STATUS_MIN_DELAY_FIELD(X)                                                                                \
    INPUT_STATUS_MODE_FIELDS(X)

// The one child, once.
#define INPUT_CHILDREN(C)                                                                                         \
    C(One, VideoColorFamily, m_VideoColor, 0, eVideoColor, GetVideoColorXMLIF, GetVideoColorSetIF,                \
      GetVideoColorGetIF, GetVideoColorSetStatusIF, GetVideoColorGetStatusIF, GetVideoColorCmdIF, "VIDCOL")

class InputXMLIF : public XMLIF
{
public:
    INPUT_CHILDREN(ENTITY_CHILD_XML_IF)
};

class InputSetIF
{
public:
    virtual ~InputSetIF() = default;
    INPUT_STROBE_MODE_FIELD(ENTITY_SET_IF)
    virtual eSysErrors SetStrobeInterval(UINT16 value) = 0;
    INPUT_FRAME_SYNC_FIELD(ENTITY_SET_IF)
    INPUT_ERROR_FIELD(ENTITY_SET_IF)
    INPUT_CHILDREN(ENTITY_CHILD_SET_IF)
};

class InputGetIF
{
public:
    virtual ~InputGetIF() = default;
    INPUT_STROBE_MODE_FIELD(ENTITY_GET_IF)
    virtual UINT32 GetStrobeInterval() = 0;
    INPUT_FRAME_SYNC_FIELD(ENTITY_GET_IF)
    INPUT_ERROR_FIELD(ENTITY_GET_IF)
    INPUT_CHILDREN(ENTITY_CHILD_GET_IF)
};

class InputSetStatusIF
{
public:
    virtual ~InputSetStatusIF() = default;
    // Around the status values of one document; the implementor evaluates
    // the input's sync state in EndChunk.
    virtual void StartChunk() = 0;
    virtual void EndChunk() = 0;
    INPUT_STATUS_SYNC_LOCK_FIELDS(ENTITY_SET_IF)
    INPUT_STATUS_MIN_DELAY_FIELD(ENTITY_SET_IF)
    INPUT_STATUS_NATIVE_FIELD(ENTITY_SET_IF)
    INPUT_STATUS_MODE_FIELDS(ENTITY_SET_IF)
    INPUT_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class InputGetStatusIF
{
public:
    virtual ~InputGetStatusIF() = default;
    INPUT_STATUS_SYNC_LOCK_FIELDS(ENTITY_GET_IF)
    INPUT_STATUS_MIN_DELAY_FIELD(ENTITY_GET_IF)
    INPUT_STATUS_NATIVE_FIELD(ENTITY_GET_IF)
    INPUT_STATUS_MODE_FIELDS(ENTITY_GET_IF)
    INPUT_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

// The input actions of a frame document, shared by the inputs and the
// downstream key's input pair: inside the selected section, "Lock" calls
// Lock(), then "FreezeMode" (0..1, anything else Mode_Off) calls Freeze.
// CmdIF has Lock() and Freeze(Mode). The last fault, else eERR_OK.
template <class CmdIF>
eSysErrors RunLockAndFreeze(FrameDataStorage& fds, CmdIF* pIF)
{
    entity::Result r;
    if (fds.Exist(eLockTag))
        r += pIF->Lock();
    if (fds.Exist(eFreezeModeTag))
    {
        Mode mode = Mode_Off;
        fds.GetEnumChecked(eFreezeModeTag, &mode, true, Mode_Off, Mode_On, Mode_Off);
        r += pIF->Freeze(mode);
    }
    return r;
}

class InputCmdIF
{
public:
    virtual ~InputCmdIF() = default;
    // Refresh the input's sync.
    virtual eSysErrors Lock() = 0;
    virtual eSysErrors Freeze(Mode mode) = 0;
    INPUT_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class InputSettings;
class InputStatus;
class InputHandler;
using InputFamily = entity::Family<InputXMLIF, InputSetIF, InputGetIF, InputSetStatusIF, InputGetStatusIF,
                                   InputCmdIF, InputSettings, InputStatus, InputHandler>;

class InputSettings : public entity::EntitySettings<InputSettings, InputXMLIF, InputSetIF, InputGetIF>
{
public:
    static constexpr eDataLabel kLabel = eInput;

    // Strobe off, interval 2, frame sync automatic, error reporting on, all
    // set through the setters; the colour takes the general range set.
    InputSettings();
    explicit InputSettings(UINT8 num) : InputSettings() { m_num = num; }
    // Stores the number only.
    void Init(UINT8 num) { m_num = num; }

    // The setters trace "InputSettings::<setter>(<value>)" and store the
    // value unchecked.
    eSysErrors SetStrobeInterval(UINT16 value) override;
    UINT32 GetStrobeInterval() override { return m_StrobeInterval; }

    UINT8 m_num = 0;

    ENTITY_FIELDS(InputSettings, INPUT_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(InputSettings, INPUT_CHILDREN)
};

class InputStatus : public entity::EntityStatus<InputStatus, InputXMLIF, InputSetStatusIF, InputGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eInput;
    // A replay calls no StartChunk / EndChunk.
    static constexpr bool kReplayInChunk = false;

    InputStatus() { SetDefaults(); }
    explicit InputStatus(UINT8 num) : InputStatus() { m_num = num; }
    void Init(UINT8 num) { m_num = num; }
    // Every status value 0 through the setters (the hardware frame sync is
    // then FrameSyncMode_On, not the settings' automatic mode).
    void SetDefaults();

    void StartChunk() override {}
    void EndChunk() override {}

    UINT8 m_num = 0;

    ENTITY_FIELDS(InputStatus, INPUT_STATUS_FIELDS)
    ENTITY_STATUS_CHILDREN(InputStatus, INPUT_CHILDREN)
};

class InputHandler : public entity::EntityHandler<InputHandler, InputSettings, InputStatus, InputCmdIF>
{
public:
    static constexpr eDataLabel kLabel = eInput;
    static constexpr const char* kName = "InputHandler";

    InputHandler() = default;
    explicit InputHandler(UINT8 num) : m_num(num) {}

    // The settings values present (out of range: the default), then the
    // status values between StartChunk and EndChunk of the status interface,
    // then the colour. The setters' results are not looked at: the result is
    // the colour's (eERR_NO_IMPLEMENTOR from it when both interfaces are
    // missing and the section is there).
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, InputSetIF* pIF, InputSetStatusIF* pStatusIF);
    // "Lock" (whatever its value) refreshes the sync, "FreezeMode" freezes;
    // then the colour's commands.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, InputCmdIF* pIF);
    // INPUT goes to HandleINPUT, VIDCOL to the colour; any other number is
    // answered with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, InputCmdIF* pCmdIF, InputSetIF* pIF, InputGetIF* pGIF, InputXMLIF* pXMLIF,
                          InputSetStatusIF* pSIF, InputGetStatusIF* pGSIF, InputXMLIF* pSXMLIF);
    eSysErrors HandleINPUT(Command* pCmd, InputCmdIF* pCmdIF, InputSetIF* pIF, InputGetIF* pGIF,
                           InputXMLIF* pXMLIF, InputSetStatusIF* pSIF, InputGetStatusIF* pGSIF,
                           InputXMLIF* pSXMLIF);

    UINT8 m_num = 0;

    ENTITY_HANDLER_CHILDREN(InputHandler, INPUT_CHILDREN)
};
