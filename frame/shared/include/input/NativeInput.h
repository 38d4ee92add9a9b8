// One of the eight inputs of a native input card: the freeze type (which
// fields a frozen picture holds), the common input block and the crop of the
// incoming picture, and the save, recall and reset of its configuration.
// A live input is the section "NativeInput"; the saved copy the card keeps
// beside it is the same classes under "SvdNtvInpt". "Num" is the input's
// index on its card.
#pragma once

#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "geometry/Crop.h"
#include "input/Input.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class Command;

enum eFreezeType : INT32
{
    eFreezeType_Both = 0,
    eFreezeType_Odd = 1,
    eFreezeType_Even = 2,
};

// The one own value: an unsigned byte in XML, taken unchecked (the text
// command accepts 0..2 only).
#define NATIVE_INPUT_SETTINGS_FIELDS(X)                                                                           \
    X(Plain, eFreezeTypeTag, eFreezeType, m_FreezeType, SetFreezeType, GetFreezeType, eFreezeType_Both,           \
      Unchecked, WireAs<UINT8>{})

#define NATIVE_INPUT_CHILDREN(C)                                                                                  \
    C(One, InputFamily, m_Input, 0, eInput, GetInputXMLIF, GetInputSetIF, GetInputGetIF, GetInputSetStatusIF,     \
      GetInputGetStatusIF, GetInputCmdIF, "INPUT")                                                                \
    C(One, CropFamily, m_Crop, 0, eCropTag, GetCropXMLIF, GetCropSetIF, GetCropGetIF, GetCropSetStatusIF,         \
      GetCropGetStatusIF, GetCropCmdIF, "CROP")

class NativeInputXMLIF : public XMLIF
{
public:
    NATIVE_INPUT_CHILDREN(ENTITY_CHILD_XML_IF)
};

class NativeInputSetIF
{
public:
    virtual ~NativeInputSetIF() = default;
    NATIVE_INPUT_SETTINGS_FIELDS(ENTITY_SET_IF)
    NATIVE_INPUT_CHILDREN(ENTITY_CHILD_SET_IF)
};

class NativeInputGetIF
{
public:
    virtual ~NativeInputGetIF() = default;
    NATIVE_INPUT_SETTINGS_FIELDS(ENTITY_GET_IF)
    NATIVE_INPUT_CHILDREN(ENTITY_CHILD_GET_IF)
};

class NativeInputSetStatusIF
{
public:
    virtual ~NativeInputSetStatusIF() = default;
    NATIVE_INPUT_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
};

class NativeInputGetStatusIF
{
public:
    virtual ~NativeInputGetStatusIF() = default;
    NATIVE_INPUT_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
};

class NativeInputCmdIF : public ConfigFileCmdIF
{
public:
    NATIVE_INPUT_CHILDREN(ENTITY_CHILD_CMD_IF)
};

class NativeInputSettings;
class NativeInputStatus;
class NativeInputHandler;
using NativeInputFamily =
    entity::Family<NativeInputXMLIF, NativeInputSetIF, NativeInputGetIF, NativeInputSetStatusIF,
                   NativeInputGetStatusIF, NativeInputCmdIF, NativeInputSettings, NativeInputStatus, NativeInputHandler>;

class NativeInputSettings
    : public entity::EntitySettings<NativeInputSettings, NativeInputXMLIF, NativeInputSetIF, NativeInputGetIF>
{
public:
    // The input block at its defaults, the crop the whole active picture of
    // "1920x1080i @59.94" from 0,0, then the freeze type both fields; all set.
    NativeInputSettings(UINT8 num = 0, eDataLabel label = eNativeInput);
    // Stores the index and the label; the values are untouched.
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eNativeInput;

    ENTITY_FIELDS(NativeInputSettings, NATIVE_INPUT_SETTINGS_FIELDS)
    ENTITY_SETTINGS_CHILDREN(NativeInputSettings, NATIVE_INPUT_CHILDREN)
};

// No status values of its own: the input's and the crop's.
class NativeInputStatus : public entity::EntityStatus<NativeInputStatus, NativeInputXMLIF, NativeInputSetStatusIF,
                                                      NativeInputGetStatusIF>
{
public:
    NativeInputStatus(UINT8 num = 0, eDataLabel label = eNativeInput) : m_num(num), m_label(label) {}
    void Init(UINT8 num, eDataLabel label)
    {
        m_num = num;
        m_label = label;
    }

    UINT8 m_num = 0;
    eDataLabel m_label = eNativeInput;

    ENTITY_STATUS_CHILDREN(NativeInputStatus, NATIVE_INPUT_CHILDREN)
};

class NativeInputHandler
    : public entity::EntityHandler<NativeInputHandler, NativeInputSettings, NativeInputStatus, NativeInputCmdIF>
{
public:
    static constexpr const char* kName = "NativeInputHandler";
    // The freeze type is applied, its setter's result not kept.
    static constexpr bool kIgnoreSetterResults = true;

    NativeInputHandler(UINT8 num = 0, eDataLabel label = eNativeInput) : m_num(num), m_label(label) {}

    // The freeze type when present, then the input and the crop, each with
    // both its interfaces (a missing one passes as missing).
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, NativeInputSetIF* pIF, NativeInputSetStatusIF* pStatusIF);
    // NINPUT is the input's own; CROP goes to the crop; INPUT, VFS and VIDCOL
    // to the input block (which answers VFS with eERR_CMD_NOT_FOUND); any
    // other number is answered with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, NativeInputCmdIF* pCmdIF, NativeInputSetIF* pIF, NativeInputGetIF* pGIF,
                          NativeInputXMLIF* pXMLIF, NativeInputSetStatusIF* pSIF, NativeInputGetStatusIF* pGSIF,
                          NativeInputXMLIF* pSXMLIF);
    eSysErrors HandleNINPUT(Command* pCmd, NativeInputCmdIF* pCmdIF, NativeInputSetIF* pIF, NativeInputGetIF* pGIF,
                            NativeInputXMLIF* pXMLIF, NativeInputSetStatusIF* pSIF, NativeInputGetStatusIF* pGSIF,
                            NativeInputXMLIF* pSXMLIF);

    // "Save", "Recall" and "Reset", whatever their values, in this order.
    static constexpr auto Actions() { return entity::ConfigFileActions(); }

    UINT8 m_num = 0;
    eDataLabel m_label = eNativeInput;

    ENTITY_HANDLER_CHILDREN(NativeInputHandler, NATIVE_INPUT_CHILDREN)
};
