// The external input pair of the downstream key (the cut input carries the
// key, the fill input the picture keyed in): one frame-sync mode and one
// freeze type for both, and for each input whether a signal is there, locked
// to the frame, in the frame's native format and able to run at minimum
// delay, plus the frame-sync mode the hardware uses and whether the pictures
// are frozen. Actions: Lock and Freeze. The downstream key holds it live
// ("DSKInpt") and as a saved copy ("SvdDSKInpt"), both instance 0. Serves
// DSKINPUT.
#pragma once

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "input/Input.h"
#include "input/NativeInput.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

// Both setters trace; a frame-sync mode outside 0..2 in XML is read as
// FrameSyncMode_On, the freeze type is taken as it comes.
#define DSK_INPUT_SETTINGS_FIELDS(X)                                                                              \
    X(Plain, eFrameSyncModeTag, FrameSyncMode, m_FrameSyncMode, SetFrameSyncMode, GetFrameSyncMode,               \
      FrameSyncMode_Auto, Range(0, 2, static_cast<INT32>(FrameSyncMode_On)))                                     \
    X(Plain, eFreezeTypeTag, eFreezeType, m_FreezeType, SetFreezeType, GetFreezeType, eFreezeType_Both, Unchecked)

// The status values in member order (replayed, written and read so); the
// interfaces put each input's minimum delay before its native format match,
// so the list is cut there. No setter traces.
#define DSK_INPUT_STATUS_CUT_SYNC(X)                                                                              \
    X(Quiet, eDSKCutSyncDetectedTag, UINT8, m_CutSyncDetected, SetCutSyncDetected, GetCutSyncDetected, 0,     \
      Unchecked)                                                                                                   \
    X(Quiet, eDSKCutLockTag, UINT8, m_CutLockedToFrame, SetCutLockedToFrame, GetCutLockedToFrame, 0, Unchecked)
#define DSK_INPUT_STATUS_CUT_NATIVE(X)                                                                            \
    X(Quiet, eDSKCutNativeFormatMatchTag, UINT8, m_CutNativeFormatMatch, SetCutNativeFormatMatch,             \
      GetCutNativeFormatMatch, 0, Unchecked)
#define DSK_INPUT_STATUS_CUT_MIN_DELAY(X)                                                                         \
    X(Quiet, eDSKCutMinDelayCapableTag, UINT8, m_CutMinDelayCapable, SetCutMinDelayCapable,                   \
      GetCutMinDelayCapable, 0, Unchecked)
#define DSK_INPUT_STATUS_FILL_SYNC(X)                                                                             \
    X(Quiet, eDSKFillSyncDetectedTag, UINT8, m_FillSyncDetected, SetFillSyncDetected, GetFillSyncDetected, 0, \
      Unchecked)                                                                                                   \
    X(Quiet, eDSKFillLockTag, UINT8, m_FillLockedToFrame, SetFillLockedToFrame, GetFillLockedToFrame, 0,      \
      Unchecked)
#define DSK_INPUT_STATUS_FILL_NATIVE(X)                                                                           \
    X(Quiet, eDSKFillNativeFormatMatchTag, UINT8, m_FillNativeFormatMatch, SetFillNativeFormatMatch,          \
      GetFillNativeFormatMatch, 0, Unchecked)
#define DSK_INPUT_STATUS_FILL_MIN_DELAY(X)                                                                        \
    X(Quiet, eDSKFillMinDelayCapableTag, UINT8, m_FillMinDelayCapable, SetFillMinDelayCapable,                \
      GetFillMinDelayCapable, 0, Unchecked)
#define DSK_INPUT_STATUS_MODES(X)                                                                                 \
    X(Quiet, eHWFrameSyncModeTag, FrameSyncMode, m_FrameSyncMode, SetHwFrameSyncMode, GetHwFrameSyncMode,     \
      FrameSyncMode_On, Range(0, 2, static_cast<INT32>(FrameSyncMode_On)))                                       \
    X(Quiet, eFreezeModeTag, Mode, m_FreezeMode, SetFreezeMode, GetFreezeMode, Mode_Off,                      \
      Range(0, 1, static_cast<INT32>(Mode_Off)))
#define DSK_INPUT_STATUS_FIELDS(X)                                                                                \
    DSK_INPUT_STATUS_CUT_SYNC(X)                                                                                   \
    DSK_INPUT_STATUS_CUT_NATIVE(X)                                                                                 \
    DSK_INPUT_STATUS_CUT_MIN_DELAY(X)                                                                              \
    DSK_INPUT_STATUS_FILL_SYNC(X)                                                                                  \
    DSK_INPUT_STATUS_FILL_NATIVE(X)                                                                                \
    DSK_INPUT_STATUS_FILL_MIN_DELAY(X)                                                                             \
    DSK_INPUT_STATUS_MODES(X)
// The interfaces' order.
#define DSK_INPUT_STATUS_IF(X, WHICH)                                                                             \
    DSK_INPUT_STATUS_CUT_SYNC(WHICH)                                                                               \
    DSK_INPUT_STATUS_CUT_MIN_DELAY(WHICH)                                                                          \
    DSK_INPUT_STATUS_CUT_NATIVE(WHICH)                                                                             \
    DSK_INPUT_STATUS_FILL_SYNC(WHICH)                                                                              \
    DSK_INPUT_STATUS_FILL_MIN_DELAY(WHICH)                                                                         \
    DSK_INPUT_STATUS_FILL_NATIVE(WHICH)                                                                            \
    DSK_INPUT_STATUS_MODES(WHICH)

class DSKInputXMLIF : public XMLIF
{
};

class DSKInputSetIF
{
public:
    virtual ~DSKInputSetIF() = default;
    DSK_INPUT_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class DSKInputGetIF
{
public:
    virtual ~DSKInputGetIF() = default;
    DSK_INPUT_SETTINGS_FIELDS(ENTITY_GET_IF)
};

class DSKInputSetStatusIF
{
public:
    virtual ~DSKInputSetStatusIF() = default;
    DSK_INPUT_STATUS_IF(X, ENTITY_SET_IF)
};

class DSKInputGetStatusIF
{
public:
    virtual ~DSKInputGetStatusIF() = default;
    DSK_INPUT_STATUS_IF(X, ENTITY_GET_IF)
};

// Implemented by the downstream key's entity object.
class DSKInputCmdIF
{
public:
    virtual ~DSKInputCmdIF() = default;
    // Locks the inputs' synchronisation afresh.
    virtual eSysErrors Lock() = 0;
    // Freezes (Mode_On) or releases the pictures.
    virtual eSysErrors Freeze(Mode mode) = 0;
};

class DSKInputSettings;
class DSKInputStatus;
class DSKInputHandler;
using DSKInputFamily = entity::Family<DSKInputXMLIF, DSKInputSetIF, DSKInputGetIF, DSKInputSetStatusIF,
                                      DSKInputGetStatusIF, DSKInputCmdIF, DSKInputSettings, DSKInputStatus,
                                      DSKInputHandler>;

class DSKInputSettings : public entity::EntitySettings<DSKInputSettings, DSKInputXMLIF, DSKInputSetIF, DSKInputGetIF>
{
public:
    DSKInputSettings(UINT8 num = 0, eDataLabel label = eDSKInputTag) : m_num(num), m_label(label) { SetDefaults(); }
    // Automatic frame sync, both fields frozen; both set.
    void SetDefaults() { ApplyDefaults(); }
    // Values, flags and number of other; the label stays this object's.
    void Copy(const DSKInputSettings& other);

    UINT8 m_num = 0;
    eDataLabel m_label = eDSKInputTag;
    ENTITY_FIELDS(DSKInputSettings, DSK_INPUT_SETTINGS_FIELDS)
};

class DSKInputStatus : public entity::EntityStatus<DSKInputStatus, DSKInputXMLIF, DSKInputSetStatusIF,
                                                   DSKInputGetStatusIF>
{
public:
    DSKInputStatus(UINT8 num = 0, eDataLabel label = eDSKInputTag) : m_num(num), m_label(label) { SetDefaults(); }
    // Every flag 0, the hardware on frame sync, not frozen; all set.
    void SetDefaults() { ApplyDefaults(); }
    // The status is only ever cleared.
    void SetAll() = delete;

    UINT8 m_num = 0;
    eDataLabel m_label = eDSKInputTag;
    ENTITY_FIELDS(DSKInputStatus, DSK_INPUT_STATUS_FIELDS)
};

class DSKInputHandler : public entity::EntityHandler<DSKInputHandler, DSKInputSettings, DSKInputStatus, DSKInputCmdIF>
{
public:
    static constexpr const char* kName = "DSKInputHandler";
    // Once the section is found the result is eERR_OK, whatever the setters say.
    static constexpr bool kKeepResults = false;

    DSKInputHandler(UINT8 num = 0, eDataLabel label = eDSKInputTag) : m_num(num), m_label(label) {}

    // As the pattern, but two missing interfaces are no error: nothing is read.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, DSKInputSetIF* pIF, DSKInputSetStatusIF* pStatusIF);
    // "Lock" calls Lock(); "FreezeMode" (0..1, else Mode_Off) calls Freeze.
    // The last failure, else eERR_OK.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, DSKInputCmdIF* pIF);
    // DSKINPUT goes to HandleDSKINPUT; any other number is answered with
    // eERR_CMD_NOT_FOUND. Only the command pointer is checked here.
    eSysErrors ProcessCmd(Command* pCmd, DSKInputCmdIF* pCmdIF, DSKInputSetIF* pIF, DSKInputGetIF* pGIF,
                          DSKInputXMLIF* pXMLIF, DSKInputSetStatusIF* pSIF, DSKInputGetStatusIF* pGSIF,
                          DSKInputXMLIF* pSXMLIF);
    // The query options; else "freezemode" 0..1, "framesync" 0..2 and
    // "freezetype" 0..2, each where its interface is given; the last action's
    // result, or eERR_CMD_PARAM_ERROR when none was usable.
    eSysErrors HandleDSKINPUT(Command* pCmd, DSKInputCmdIF* pCmdIF, DSKInputSetIF* pIF, DSKInputXMLIF* pXMLIF,
                              DSKInputXMLIF* pSXMLIF);

    UINT8 m_num = 0;
    eDataLabel m_label = eDSKInputTag;
};
