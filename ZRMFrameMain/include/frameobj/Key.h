// One keyer of a mix-effect bank or of the downstream key. Levels report at
// once with the value as given; the key's structure (type, fill and matte,
// bus modes, DVE and picture-in-picture modes, last buttons, chroma colour)
// and its two sources are gathered in the chunk and reported at its finish,
// in a fixed order, read back. The key derives its effective type: luma,
// linear or chroma.
#pragma once

#include <memory>

#include "frameobj/FrameEntity.h"
#include "frameobj/FrameTypes.h"
#include "frameobj/Src.h"
#include "mixer/Key.h"

// The effective key type as reported.
enum eKeyerType : INT32
{
    eKT_Luma = 0,
    eKT_Linear = 1,
    eKT_Chroma = 2,
};

// Values that report at once: record, setter, type, event, value format.
#define FRAME_KEY_IMMEDIATE_VALUES(X)                                                                              \
    X(Settings, SetClip, float, MIXER_KEY_CLIP, "%5.2f")                                                           \
    X(Settings, SetGain, float, MIXER_KEY_GAIN, "%5.2f")                                                           \
    X(Settings, SetOpacity, float, MIXER_KEY_OPACITY, "%5.2f")                                                     \
    X(Settings, SetHue, UINT16, MIXER_KEY_CHROMA_HUE, "%d")                                                        \
    X(Settings, SetChromaRamp, UINT16, MIXER_KEY_CHROMA_RAMP, "%d")                                                \
    X(Settings, SetChromaClip, UINT16, MIXER_KEY_CHROMA_CLIP, "%d")                                                \
    X(Settings, SetChromaOpacity, float, MIXER_KEY_CHROMA_OPACITY, "%5.2f")                                        \
    X(Settings, SetSatGain, UINT16, MIXER_KEY_CHROMA_SAT_GAIN, "%d")                                               \
    X(Settings, SetSatClip, float, MIXER_KEY_CHROMA_SAT_CLIP, "%5.2f")                                             \
    X(Settings, SetSpillSuppression, float, MIXER_KEY_CHROMA_SPILL_SUP, "%5.2f")                                   \
    X(Settings, SetShadowSuppression, float, MIXER_KEY_CHROMA_SHADOW_SUP, "%5.2f")                                 \
    X(Settings, SetHighlightSuppression, float, MIXER_KEY_CHROMA_HILITE_SUP, "%5.2f")                              \
    X(Settings, SetLuma, float, MIXER_KEY_CHROMA_LUMA, "%f")                                                       \
    X(Status, SetAutoHueMode, Mode, MIXER_KEY_CHROMA_AUTO_HUE_MODE, "%d")                                          \
    X(Status, SetCursorX, UINT16, MIXER_KEY_CHROMA_CURSOR_XPOS, "%d")                                              \
    X(Status, SetCursorY, UINT16, MIXER_KEY_CHROMA_CURSOR_YPOS, "%d")

// Values reported at the finish: record, setter, type, the flag it raises.
#define FRAME_KEY_DEFERRED_VALUES(X)                                                                               \
    X(Settings, SetFillType, KeyFillType, m_bKeyFillTypeSet)                                                       \
    X(Settings, SetMatteY, UINT16, m_bKeyFillMatteSet)                                                             \
    X(Settings, SetMatteCr, UINT16, m_bKeyFillMatteSet)                                                            \
    X(Settings, SetMatteCb, UINT16, m_bKeyFillMatteSet)                                                            \
    X(Settings, SetPSTMode, UINT8, m_bKeyOnPVWSet)                                                                 \
    X(Settings, SetPGMMode, UINT8, m_bKeyOnPGMSet)                                                                 \
    X(Settings, SetPIPMode, Mode, m_bKeyPIPModeSet)                                                                \
    X(Settings, SetDVEMode, Mode, m_bKeyDVEModeSet)                                                                \
    X(Settings, SetAlphaLastBtn, INT32, m_bAlphaLastBtn)                                                           \
    X(Settings, SetFillLastBtn, INT32, m_bFillLastBtn)                                                             \
    X(Status, SetChromaY, UINT16, m_bKeyChromaColorSet)                                                            \
    X(Status, SetChromaCr, UINT16, m_bKeyChromaColorSet)                                                           \
    X(Status, SetChromaCb, UINT16, m_bKeyChromaColorSet)

#define FRAME_KEY_IMMEDIATE_SETTER(rec, Set, T, event, fmt)                                                        \
    FRAME_IDENTIFIED_SETTER(rec, Set, T, event, "%d %d %d " fmt, m_eType, m_MENum, m_KeyNum)

class Key : public KeySetIF, public FrameSubjectInterface, public KeyCmdIF, public KeySetStatusIF
{
public:
    Key(ePanelType eType, UINT8 MENum, UINT8 KeyNum, KeySettings* pKeySettings, KeyStatus* pStatus);

    FRAME_KEY_IMMEDIATE_VALUES(FRAME_KEY_IMMEDIATE_SETTER)
    FRAME_KEY_DEFERRED_VALUES(FRAME_FLAGGED_SETTER)
    // Only luma or linear: another type is eERR_OUT_OF_RANGE, nothing stored.
    eSysErrors SetType(KeyType type) override;
    // Chroma on makes the effective type chroma; off brings the last luma or
    // linear type back.
    eSysErrors SetChromaKeyMode(Mode mode) override;
    eSysErrors SetSaturation(float value) override { return Settings().SetSaturation(value); }
    // Reported only, never stored.
    eSysErrors SetAutoTransInProgress(UINT8 value) override;
    eSysErrors SetIgnoreMETrans(UINT8 value) override;

    // The frame carries these out itself; here they do nothing.
    eSysErrors AutoTrans() override { return eERR_OK; }
    eSysErrors Cut() override { return eERR_OK; }
    eSysErrors SetAutoHueModeCmd(Mode) override { return eERR_OK; }
    eSysErrors SetCursorXLocation(UINT16) override { return eERR_OK; }
    eSysErrors SetCursorYLocation(UINT16) override { return eERR_OK; }
    eSysErrors SetCursorLocation(UINT16, UINT16) override { return eERR_OK; }
    eSysErrors ReadColorAndApplyToChromaKeyer() override { return eERR_OK; }

    SrcSetIF* GetAlphaSrcSetIF() override { return m_pAlphaSrc.get(); }
    SrcSetIF* GetFillSrcSetIF() override { return m_pFillSrc.get(); }
    SrcCmdIF* GetAlphaSrcCmdIF() override { return m_pAlphaSrc.get(); }
    SrcCmdIF* GetFillSrcCmdIF() override { return m_pFillSrc.get(); }
    SrcSetStatusIF* GetAlphaSrcSetStatusIF() override { return m_pAlphaSrc.get(); }
    SrcSetStatusIF* GetFillSrcSetStatusIF() override { return m_pFillSrc.get(); }
    FrameSubjectInterface* GetAlphaSrcSubject() { return m_pAlphaSrc.get(); }
    FrameSubjectInterface* GetFillSrcSubject() { return m_pFillSrc.get(); }

    void StartChunk() override;
    // KEY_SOURCE_ALL for a changed source, then the key's own events.
    void FinishChunk();
    void SignalChange() { frameobj::Signal(m_bSettingChange, CHUNK_ME_CARD); }

private:
    KeySettings& Settings() { return *m_pSettings; }
    KeyStatus& Status() { return *m_pStatus; }

    ePanelType m_eType;
    eKeyerType m_eKeyType = eKT_Luma;
    KeyType m_eKeyerLastType = KeyType_Luma;
    UINT8 m_KeyNum;
    UINT8 m_MENum;
    bool m_bSettingChange = false;
    bool m_bKeyTypeSet = false;
    bool m_bKeyChromaTypeSet = false;
    bool m_bKeyFillTypeSet = false;
    bool m_bKeyFillMatteSet = false;
    bool m_bKeyOnPVWSet = false;
    bool m_bKeyOnPGMSet = false;
    bool m_bKeyDVEModeSet = false;
    bool m_bKeyPIPModeSet = false;
    bool m_bKeyChromaColorSet = false;
    std::unique_ptr<Src> m_pAlphaSrc;
    std::unique_ptr<Src> m_pFillSrc;
    bool m_bAlphaLastBtn = false;
    bool m_bFillLastBtn = false;
    KeySettings* m_pSettings;
    KeyStatus* m_pStatus;
};
