// A keyer: cuts a fill picture into the background through a key (alpha)
// signal. A luma or linear key shaped by clip, gain and opacity, or a chroma
// key shaped by hue, ramp, clip, opacity, saturation clip and gain, spill,
// shadow and highlight suppression, luma and saturation, with a cursor in the
// picture from which the frame samples the key colour. "Key" with "Num" the
// key number inside its owner (a full bank holds keys 0 and 1, a downstream
// keyer key 0); the alpha and fill sources are "AlphaSrc" and "FillSrc"
// inside it. Serves KEY, KEYC, KEYL, KEYSRC (and DSKC, DSKL for the
// downstream keyer).
#pragma once

#include "base/ModelTypes.h"
#include "entity/Entity.h"
#include "entity/EntityFields.h"
#include "platform/Types.h"
#include "source/Src.h"
#include "xml/DataLabels.h"

class Command;

enum KeyType : INT32
{
    KeyType_Luma = 0,
    KeyType_Linear = 1,
};

enum KeyFillType : INT32
{
    KeyFillType_Self = 0,
    KeyFillType_PST = 1,
    KeyFillType_Split = 2,
    KeyFillType_Matte = 3,
};

// The values of the key, once, in the order in which they are written, read
// and replayed. The setters check no range (the text commands do); those of
// the luma key, the modes and the buttons trace, the chroma ones do not. The
// two buttons have no default: Init leaves them unset (at 0).
#define KEY_SETTINGS_FIELDS(X)                                                                                    \
    X(Plain, eClip, float, m_Clip, SetClip, GetClip, 50.0f, Unchecked, Group{KeySettings::KEY_SRC_SETTINGS})      \
    X(Plain, eGain, float, m_Gain, SetGain, GetGain, 1.0f, Unchecked, Group{KeySettings::KEY_SRC_SETTINGS})       \
    X(Plain, eOpacity, float, m_Opacity, SetOpacity, GetOpacity, 100.0f, Unchecked,                               \
      Group{KeySettings::KEY_SRC_SETTINGS})                                                                        \
    X(Plain, eKeyTypeTag, KeyType, m_Type, SetType, GetType, KeyType_Luma,                                        \
      Range<INT32>(KeyType_Luma, KeyType_Linear, KeyType_Luma), Group{KeySettings::KEY_SRC_SETTINGS})             \
    X(Plain, eFillTypeTag, KeyFillType, m_FillType, SetFillType, GetFillType, KeyFillType_Self,                   \
      Range<INT32>(KeyFillType_Self, KeyFillType_Matte, KeyFillType_Self), Group{KeySettings::KEY_SRC_SETTINGS})  \
    X(Plain, eMatteY, UINT16, m_MatteY, SetMatteY, GetMatteY, 1, Unchecked, Group{KeySettings::KEY_SRC_SETTINGS}) \
    X(Plain, eMatteCr, UINT16, m_MatteCr, SetMatteCr, GetMatteCr, 1, Unchecked,                                   \
      Group{KeySettings::KEY_SRC_SETTINGS})                                                                        \
    X(Plain, eMatteCb, UINT16, m_MatteCb, SetMatteCb, GetMatteCb, 1, Unchecked,                                   \
      Group{KeySettings::KEY_SRC_SETTINGS})                                                                        \
    X(Plain, ePSTMode, UINT8, m_PSTMode, SetPSTMode, GetPSTMode, 0, Unchecked, Group{KeySettings::KEY_EFFECT})    \
    X(Plain, ePGMMode, UINT8, m_PGMMode, SetPGMMode, GetPGMMode, 0, Unchecked, Group{KeySettings::KEY_EFFECT})    \
    X(Plain, ePIPModeTag, Mode, m_PIPMode, SetPIPMode, GetPIPMode, Mode_Off, Range<INT32>(Mode_Off, Mode_On, Mode_Off), \
      Group{KeySettings::KEY_SRC_SETTINGS})                                                                        \
    X(Plain, eDVEModeTag, Mode, m_DVEMode, SetDVEMode, GetDVEMode, Mode_On, Range<INT32>(Mode_Off, Mode_On, Mode_Off), \
      Group{KeySettings::KEY_SRC_SETTINGS})                                                                        \
    X(Plain, eKeyAlphaLastButtonTag, INT32, m_iAlphaBtn, SetAlphaLastBtn, GetAlphaLastBtn, NoDefault, Unchecked,  \
      Group{KeySettings::KEY_SRC_SETTINGS})                                                                        \
    X(Plain, eKeyFillLastButtonTag, INT32, m_iFillBtn, SetFillLastBtn, GetFillLastBtn, NoDefault, Unchecked,      \
      Group{KeySettings::KEY_SRC_SETTINGS})                                                                        \
    X(Quiet, eChromaKeyModeTag, Mode, m_ChromaKeyMode, SetChromaKeyMode, GetChromaKeyMode, Mode_Off,          \
      Range<INT32>(Mode_Off, Mode_On, Mode_Off), Group{KeySettings::KEY_SRC_SETTINGS})                            \
    X(Quiet, eChromaHueTag, UINT16, m_Hue, SetHue, GetHue, 0, Unchecked, Group{KeySettings::KEY_SRC_SETTINGS}) \
    X(Quiet, eChromaRampTag, UINT16, m_ChromaRamp, SetChromaRamp, GetChromaRamp, 90, Unchecked,               \
      Group{KeySettings::KEY_SRC_SETTINGS})                                                                        \
    X(Quiet, eChromaClipTag, UINT16, m_ChromaClip, SetChromaClip, GetChromaClip, 10, Unchecked,               \
      Group{KeySettings::KEY_SRC_SETTINGS})                                                                        \
    X(Quiet, eChromaOpacityTag, float, m_ChromaOpacity, SetChromaOpacity, GetChromaOpacity, 100.0f,           \
      Unchecked, Group{KeySettings::KEY_SRC_SETTINGS})                                                             \
    X(Quiet, eSatClipTag, float, m_SatClip, SetSatClip, GetSatClip, 5.0f, Unchecked,                          \
      Group{KeySettings::KEY_SRC_SETTINGS})                                                                        \
    X(Quiet, eSatGainTag, UINT16, m_SatGain, SetSatGain, GetSatGain, 5, Unchecked,                            \
      Group{KeySettings::KEY_SRC_SETTINGS})                                                                        \
    X(Quiet, eSpillSuppressionTag, float, m_SpillSuppression, SetSpillSuppression, GetSpillSuppression, 0.0f, \
      Unchecked, Group{KeySettings::KEY_SRC_SETTINGS})                                                             \
    X(Quiet, eShadowSuppressionTag, float, m_ShadowSuppression, SetShadowSuppression, GetShadowSuppression,   \
      0.0f, Unchecked, Group{KeySettings::KEY_SRC_SETTINGS})                                                       \
    X(Quiet, eHighlightSuppressionTag, float, m_HighlightSuppression, SetHighlightSuppression,                \
      GetHighlightSuppression, 0.0f, Unchecked, Group{KeySettings::KEY_SRC_SETTINGS})                             \
    X(Quiet, eLumaTag, float, m_Luma, SetLuma, GetLuma, 37.5f, Unchecked, Group{KeySettings::KEY_SRC_SETTINGS}) \
    X(Quiet, eSatTag, float, m_Saturation, SetSaturation, GetSaturation, 100.0f, Unchecked,                   \
      Group{KeySettings::KEY_SRC_SETTINGS})

// The status values in the order in which they are written, read and
// replayed; the interfaces put the two transition values last, so the list is
// split. Only those two trace.
#define KEY_STATUS_FIELDS_TRANS(X)                                                                                \
    X(Plain, eAutoTransInProgress, UINT8, m_AutoTransInProgress, SetAutoTransInProgress, GetAutoTransInProgress,  \
      NoDefault, Unchecked)                                                                                        \
    X(Plain, eIgnoreMETrans, UINT8, m_IgnoreMETrans, SetIgnoreMETrans, GetIgnoreMETrans, NoDefault, Unchecked)
#define KEY_STATUS_FIELDS_CHROMA(X)                                                                               \
    X(Quiet, eAutoHueModeTag, Mode, m_AutoHueMode, SetAutoHueMode, GetAutoHueMode, NoDefault,                 \
      Range<INT32>(Mode_Off, Mode_On, Mode_Off))                                                                   \
    X(Quiet, eChromaYTag, UINT16, m_ChromaY, SetChromaY, GetChromaY, NoDefault, Unchecked)                    \
    X(Quiet, eChromaCrTag, UINT16, m_ChromaCr, SetChromaCr, GetChromaCr, NoDefault, Unchecked)                \
    X(Quiet, eChromaCbTag, UINT16, m_ChromaCb, SetChromaCb, GetChromaCb, NoDefault, Unchecked)                \
    X(Quiet, eCursorXTag, UINT16, m_CursorX, SetCursorX, GetCursorX, NoDefault, Unchecked)                    \
    X(Quiet, eCursorYTag, UINT16, m_CursorY, SetCursorY, GetCursorY, NoDefault, Unchecked)
#define KEY_STATUS_FIELDS(X) KEY_STATUS_FIELDS_TRANS(X) KEY_STATUS_FIELDS_CHROMA(X)

// The two sources, once, alpha first; in no enable group.
#define KEY_CHILDREN(C)                                                                                           \
    C(One, SrcFamily, m_AlphaSrc, 0, eAlphaSrc, GetAlphaSrcXMLIF, GetAlphaSrcSetIF, GetAlphaSrcGetIF,             \
      GetAlphaSrcSetStatusIF, GetAlphaSrcGetStatusIF, GetAlphaSrcCmdIF, "ALPHA")                                  \
    C(One, SrcFamily, m_FillSrc, 0, eFillSrc, GetFillSrcXMLIF, GetFillSrcSetIF, GetFillSrcGetIF,                  \
      GetFillSrcSetStatusIF, GetFillSrcGetStatusIF, GetFillSrcCmdIF, "FILL")

class KeyXMLIF : public XMLIF
{
public:
    KEY_CHILDREN(ENTITY_CHILD_XML_IF)
};

class KeySetIF
{
public:
    virtual ~KeySetIF() = default;
    virtual void StartChunk() {}
    virtual void EndChunk() {}
    KEY_CHILDREN(ENTITY_CHILD_SET_IF)
    KEY_SETTINGS_FIELDS(ENTITY_SET_IF)
};

class KeyGetIF
{
public:
    virtual ~KeyGetIF() = default;
    KEY_CHILDREN(ENTITY_CHILD_GET_IF)
    KEY_SETTINGS_FIELDS(ENTITY_GET_IF)
};

class KeySetStatusIF
{
public:
    virtual ~KeySetStatusIF() = default;
    KEY_STATUS_FIELDS_CHROMA(ENTITY_SET_IF)
    KEY_CHILDREN(ENTITY_CHILD_SET_STATUS_IF)
    KEY_STATUS_FIELDS_TRANS(ENTITY_SET_IF)
};

class KeyGetStatusIF
{
public:
    virtual ~KeyGetStatusIF() = default;
    KEY_STATUS_FIELDS_CHROMA(ENTITY_GET_IF)
    KEY_CHILDREN(ENTITY_CHILD_GET_STATUS_IF)
    KEY_STATUS_FIELDS_TRANS(ENTITY_GET_IF)
};

// Implemented by the key's entity object.
class KeyCmdIF
{
public:
    virtual ~KeyCmdIF() = default;
    KEY_CHILDREN(ENTITY_CHILD_CMD_IF)
    virtual eSysErrors AutoTrans() = 0;
    virtual eSysErrors Cut() = 0;
    virtual eSysErrors SetAutoHueModeCmd(Mode mode) = 0;
    virtual eSysErrors SetCursorXLocation(UINT16 x) = 0;
    virtual eSysErrors SetCursorYLocation(UINT16 y) = 0;
    virtual eSysErrors SetCursorLocation(UINT16 x, UINT16 y) = 0;
    virtual eSysErrors ReadColorAndApplyToChromaKeyer() = 0;
};

class KeySettings;
class KeyStatus;
class KeyHandler;
using KeyFamily = entity::Family<KeyXMLIF, KeySetIF, KeyGetIF, KeySetStatusIF, KeyGetStatusIF, KeyCmdIF, KeySettings,
                                 KeyStatus, KeyHandler>;

class KeySettings : public entity::EntitySettings<KeySettings, KeyXMLIF, KeySetIF, KeyGetIF>
{
public:
    static constexpr eDataLabel kLabel = eKeyTag;
    // CallIF opens its own chunk; DiffAndCallIF opens none.
    static constexpr bool kReplayInChunk = false;

    // The enable groups of memory recall; the sources are in neither.
    enum tag_eKeyEnables
    {
        KEY_EFFECT = 0,       // the preset and program modes
        KEY_SRC_SETTINGS = 1, // every other value
    };

    // Sets no value: the owner calls Init.
    KeySettings() = default;
    // Numbers the key and sets every default but the two buttons; labels the
    // sources "AlphaSrc" and "FillSrc", instance 0.
    void Init(UINT8 num);

    // StartChunk, the set values, the alpha then the fill source, EndChunk.
    eSysErrors CallIF(KeySetIF* pIF);
    // Copies the whole record from pOther (values, flags, sources) but keeps
    // the key number. A null record copies nothing: eERR_POINTER_INVALID.
    eSysErrors SetKeySettings(const KeySettings* pOther);

    ENTITY_SETTINGS_CHILDREN(KeySettings, KEY_CHILDREN)
    UINT8 m_num = 0;
    ENTITY_FIELDS(KeySettings, KEY_SETTINGS_FIELDS)
};

class KeyStatus : public entity::EntityStatus<KeyStatus, KeyXMLIF, KeySetStatusIF, KeyGetStatusIF>
{
public:
    static constexpr eDataLabel kLabel = eKeyTag;

    KeyStatus() = default;
    // Numbers the key; no transition, not ignoring the bank's, auto hue off,
    // the key colour 32768 each, the cursor at 960, 540; all set. The sources
    // are not touched.
    void Init(UINT8 num);

    // Over the eight values only, not the sources.
    bool AnythingSet() const;
    void UnSetAll();
    // The set values only; no chunk, no sources.
    eSysErrors CallIF(KeySetStatusIF* pIF);
    eSysErrors DiffAndCallIF(KeySetStatusIF* pIF, KeyGetStatusIF* pGIF);
    // The status is only ever cleared.
    void SetAll() = delete;

    ENTITY_STATUS_CHILDREN(KeyStatus, KEY_CHILDREN)
    UINT8 m_num = 0;
    ENTITY_FIELDS(KeyStatus, KEY_STATUS_FIELDS)
};

class KeyHandler : public entity::EntityHandler<KeyHandler, KeySettings, KeyStatus, KeyCmdIF>
{
public:
    static constexpr const char* kName = "KeyHandler";
    static constexpr eDataLabel kLabel = eKeyTag;

    KeyHandler(UINT8 MENum = 0, UINT8 KeyNum = 0) : m_MENum(MENum), m_KeyNum(KeyNum) {}

    // The settings values, the status values, then the alpha and the fill
    // source (their results not looked at); the last failure of SetDVEMode
    // and SetChromaKeyMode, else eERR_OK.
    eSysErrors ProcessXMLSettings(FrameDataStorage& fds, KeySetIF* pIF, KeySetStatusIF* pStatusIF);
    // The pattern's query for "Key" m_KeyNum; the last failing source's result.
    eSysErrors ProcessXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp, KeyXMLIF* pXMLIF,
                               KeyXMLIF* pStatusXMLIF, eXMLQueryType eQuery);
    // "AutoTrans", "Cut", "AutoHueCmd", "ReadColor", "CursorXCmd",
    // "CursorYCmd", each when present; the last failure.
    eSysErrors ProcessXMLCommand(FrameDataStorage& fds, KeyCmdIF* pIF);

    // KEYC and DSKC, KEYL and DSKL, KEYSRC, KEY; any other number is answered
    // with eERR_CMD_NOT_FOUND.
    eSysErrors ProcessCmd(Command* pCmd, KeyCmdIF* pCmdIF, KeySetIF* pIF, KeyGetIF* pGIF, KeyXMLIF* pXMLIF,
                          KeySetStatusIF* pSIF, KeyGetStatusIF* pGSIF, KeyXMLIF* pSXMLIF);
    // The mode and type: "t", "f" (0 or 1 only), "g", "s", "dve", "pip";
    // "?" prints them. The last failure, else eERR_OK.
    eSysErrors HandleKEY(Command* pCmd, KeyCmdIF* pCmdIF, KeySetIF* pIF, KeyGetIF* pGIF, KeyXMLIF* pXMLIF,
                         KeySetStatusIF* pSIF, KeyGetStatusIF* pGSIF, KeyXMLIF* pSXMLIF);
    // The chroma key, its cursor (inside GetCursorMinMax's bounds) and the
    // colour read. The last failure, else eERR_OK.
    eSysErrors HandleKEYC(Command* pCmd, KeyCmdIF* pCmdIF, KeySetIF* pIF, KeyGetIF* pGIF, KeyXMLIF* pXMLIF,
                          KeySetStatusIF* pSIF, KeyGetStatusIF* pGSIF, KeyXMLIF* pSXMLIF);
    // The luma key: "o", "g", "c", stopping at the first failure; "?" prints
    // them. Without a usable option eERR_FAILED.
    eSysErrors HandleKEYL(Command* pCmd, KeyCmdIF* pCmdIF, KeySetIF* pIF, KeyGetIF* pGIF, KeyXMLIF* pXMLIF,
                          KeySetStatusIF* pSIF, KeyGetStatusIF* pGSIF, KeyXMLIF* pSXMLIF);

    UINT8 m_MENum;  // the owning bank's number, kept for its owner
    UINT8 m_KeyNum; // the "Num" of the section read and written

    ENTITY_HANDLER_CHILDREN(KeyHandler, KEY_CHILDREN)
};

// Sets "ChrMode" to Mode_Off in the "Key" section keyNum below the current
// section when that section holds a "Type": a key stored before chroma
// keying existed loads with it off. The failure to select the section, else
// eERR_OK.
eSysErrors HandleSpecialKeyTypeSettings(FrameDataStorage& fds, UINT8 keyNum);

// The bounds of the chroma cursor for the key: with its DVE mode on and its
// alpha source on the output of a DVE channel, that channel's intermediate
// output window (position to position + size), else the whole picture of the
// frame's video format (0 to the active size). The bounds are kept inside
// 0..65535, the range of a cursor position. Without a frame model (or what is
// needed of it), or without pGetIF, nothing is written and the result
// is eERR_POINTER_INVALID; else eERR_OK.
eSysErrors GetCursorMinMax(KeyGetIF* pGetIF, int& hmin, int& hmax, int& vmin, int& vmax);
