// The analog HD15 connector of a universal input channel: the sample phase,
// the sample mode, the decoder type and the EDID name of the analog front
// end, with the universal input it carries, the save, recall and reset of
// its configuration, and the limits analog sampling puts on horizontal
// sizes. The live connector is the section "HD15Conn", the saved copy
// "SvdHD15In"; both always instance 0.
#pragma once

#include <cstddef>

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "input/ConnectorHandler.h"
#include "input/EdidName.h"
#include "input/UniversalInput.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;
class VideoFormatSettings;

enum eSampleMode : INT32
{
    eSampleMode_OverSample = 0,
    eSampleMode_OneToOne = 1,
};

enum eDecoderType : INT32
{
    eDecoderType_none = 0,
    eDecoderType_comp = 1,  // composite
    eDecoderType_svid = 2,  // S-video
    eDecoderType_ypbpr = 3, // YPbPr component
};

// None checks a range when set; from XML the sample mode is read 0..1
// (otherwise 1) and the decoder 0..3 (otherwise 0), the phase unchecked (the
// text command takes -16..15). The name is the only value set from
// construction on; Init gives the others.
#define HD15_INPUT_VALUE_FIELDS(X)                                                                                \
    X(OwnSetter, eSamplePhaseTag, INT32, m_SamplePhase, SetSamplePhase, GetSamplePhase, NoDefault, Unchecked)     \
    X(OwnSetter, eSampleModeTag, eSampleMode, m_SampleMode, SetSampleMode, GetSampleMode, NoDefault,              \
      Range(0, 1, 1))                                                                                             \
    X(OwnSetter, eDecoderTypeTag, eDecoderType, m_DecoderType, SetDecoderType, GetDecoderType, NoDefault,         \
      Range(0, 3, 0))
#define HD15_INPUT_NAME_FIELD(X)                                                                                  \
    X(Apart, eVideoFormatName, EdidName, m_EdidName, SetEdidName, GetEdidName, "1600x1200 @59.94", Unchecked)
#define HD15_INPUT_SETTINGS_FIELDS(X)                                                                             \
    HD15_INPUT_VALUE_FIELDS(X)                                                                                     \
    HD15_INPUT_NAME_FIELD(X)

#define HD15_INPUT_CHILDREN(C)                                                                                    \
    C(One, UniversalInputFamily, m_UniversalInput, 0, eUniversalInput, GetUniversalInputXMLIF,                    \
      GetUniversalInputSetIF, GetUniversalInputGetIF, GetUniversalInputSetStatusIF, GetUniversalInputGetStatusIF, \
      GetUniversalInputCmdIF, "UI")

class HD15InputXMLIF : public XMLIF
{
public:
    HD15_INPUT_CHILDREN(ENTITY_CHILD_XML_IF)
};

class HD15InputSetIF
{
public:
    virtual ~HD15InputSetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    HD15_INPUT_VALUE_FIELDS(ENTITY_SET_IF)
    // Keeps the first 19 characters.
    virtual eSysErrors SetEdidName(const char* szName) = 0;
    HD15_INPUT_CHILDREN(ENTITY_CHILD_SET_IF)
};

class HD15InputGetIF
{
public:
    virtual ~HD15InputGetIF() = default;
    HD15_INPUT_VALUE_FIELDS(ENTITY_GET_IF)
    // Copies the name, terminated, into a buffer of uiSize bytes (cut to
    // fit: eERR_BUFFER_OVERFLOW; no buffer: eERR_POINTER_INVALID).
    virtual eSysErrors GetEdidName(char* szName, std::size_t uiSize) = 0;
    HD15_INPUT_CHILDREN(ENTITY_CHILD_GET_IF)
};

class HD15InputSetStatusIF
{
public:
    virtual ~HD15InputSetStatusIF() = default;
    HD15_INPUT_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class HD15InputGetStatusIF
{
public:
    virtual ~HD15InputGetStatusIF() = default;
    HD15_INPUT_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class HD15InputCmdIF : public ConfigFileCmdIF
{
public:
    virtual eSysErrors SetSampleModeCmd(eSampleMode mode) = 0;
    HD15_INPUT_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class HD15InputSettings;
class HD15InputStatus;
class HD15InputHandler;
using HD15InputFamily = entity::Family<HD15InputXMLIF, HD15InputSetIF, HD15InputGetIF, HD15InputSetStatusIF,
                                       HD15InputGetStatusIF, HD15InputCmdIF, HD15InputSettings, HD15InputStatus,
                                       HD15InputHandler>;

class HD15InputSettings
    : public entity::EntitySettings<HD15InputSettings, HD15InputXMLIF, HD15InputSetIF, HD15InputGetIF>
{
public:
    // CallIF brackets the replay itself; DiffAndCallIF has no bracket.
    static constexpr bool kReplayInChunk = false;

    // The name "1600x1200 @59.94", set; the other values come from Init.
    explicit HD15InputSettings(eDataLabel label = eHD15Input) : m_label(label) { ApplyDefaults(); }
    // Phase 0, one-to-one sampling, no decoder (all set), the universal
    // input's Init, then its format adjusted for tri-level sync.
    void Init(UINT8 num);

    // The setters trace "HD15InputSettings::<setter> (<value>)" and store
    // the value unchecked.
    eSysErrors SetEdidName(const char* szName) override;
    // Traces "HD15InputSettings::GetEdidName (<name>)".
    eSysErrors GetEdidName(char* szName, std::size_t uiSize) override;

    // StartChunk, the set values and the universal input, EndChunk.
    eSysErrors CallIF(HD15InputSetIF* pIF) { return BracketedCallIF(pIF); }

    eDataLabel m_label = eHD15Input;

    ENTITY_FIELDS(HD15InputSettings, HD15_INPUT_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(HD15InputSettings, HD15_INPUT_CHILDREN)
};

class HD15InputStatus : public entity::EntityStatus<HD15InputStatus, HD15InputXMLIF, HD15InputSetStatusIF,
                                                    HD15InputGetStatusIF>
{
public:
    explicit HD15InputStatus(eDataLabel label = eHD15Input) : m_label(label) {}

    eDataLabel m_label = eHD15Input;

    ENTITY_STATUS_CHILDREN(HD15InputStatus, HD15_INPUT_CHILDREN)
};

class HD15InputHandler
    : public ConnectorHandler<HD15InputHandler, HD15InputSettings, HD15InputStatus, HD15InputCmdIF>
{
public:
    static constexpr const char* kName = "HD15InputHandler";

    explicit HD15InputHandler(eDataLabel label = eHD15Input) : m_label(label) {}

    // "Save", "Recall", "Reset", then "SampleMode" (0..1, otherwise 1) as the
    // sample-mode command, then the universal input's commands.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, HD15InputCmdIF* pIF);
    // Before a line reaches the universal input: PIP with "owin" and "hsize"
    // is checked against the output-window width range, VFS with "hact"
    // against the active-width range, on a copy of the input's format (out
    // of range: eERR_OUT_OF_RANGE; no frame model: eERR_POINTER_INVALID;
    // replied, nothing applied). eERR_OK lets the line through.
    eSysErrors CheckCmd(Command* pCmd, HD15InputGetIF* pGIF);
    eSysErrors HandleUICON(Command* pCmd, HD15InputCmdIF* pCmdIF, HD15InputSetIF* pSIF, HD15InputGetIF* pGIF,
                           HD15InputXMLIF* pXMLIF, HD15InputSetStatusIF* pSSIF, HD15InputGetStatusIF* pGSIF,
                           HD15InputXMLIF* pSXMLIF);

    eDataLabel m_label = eHD15Input;

    ENTITY_HANDLER_CHILDREN(HD15InputHandler, HD15_INPUT_CHILDREN)

private:
    eSysErrors CheckOWINWidth(Command* pCmd, const VideoFormatSettings& input, HD15InputGetIF* pGIF);
    eSysErrors CheckHActive(Command* pCmd, VideoFormatSettings& input);
};

// The widest active line analog sampling allows for a picture of vActive
// lines: 1572 above 1550 lines, 1642 from 1451, 1752 from 1251, else 2072.
UINT16 GetAnalogHActiveLimit(UINT16 vActive);
// The range of horizontal active pixels of format on this connector: the
// format's own (at most 1926 for the formats 2900..2902), then at most the
// analog limit. A format the timing checks refuse leaves both unchanged.
// Always eERR_OK.
eSysErrors HD15GetHorActivePixelsMinMax(VideoFormatSettings& format, UINT16* min, UINT16* max);
// The range of the output-window width for an input window of iwinHSize;
// the maximum becomes the analog limit of inputVActive lines when the output
// is wider than that limit. Always eERR_OK.
eSysErrors HD15GetOWINHSizeMinMax(UINT32 iwinHSize, UINT16 inputVActive, UINT16 outputHActive, UINT32* min,
                                  UINT32* max);
