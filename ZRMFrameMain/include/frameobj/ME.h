// A mix-effect bank's transition (ME), background (BG) and the half bank's
// fade to black (FTB). The transition's settings report at once; its three
// progress values and the background's arm mode and buttons once per chunk.
#pragma once

#include <memory>

#include "frameobj/Color.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/FrameTypes.h"
#include "frameobj/InstantReport.h"
#include "frameobj/Output.h"
#include "frameobj/Src.h"
#include "mixer/BG.h"
#include "mixer/FTB.h"
#include "mixer/ME.h"

// The transition's settings, every one at once: record, setter, type, event,
// value format.
#define FRAME_ME_VALUES(X)                                                                                         \
    X(Settings, SetTransPos, UINT16, MIXER_TBAR_POSITION, "%d")                                                    \
    X(Settings, SetCLNOut, eCLNOut, MIXER_CLN_FEED_OUTPUT, "%d")                                                   \
    X(Settings, SetTransCurve, TransCurve, MIXER_TRANS_CURVE, "%d")                                                \
    X(Settings, SetTransTime, UINT16, MIXER_TRANS_TIME, "%d")                                                      \
    X(Settings, SetTransType, TransType, MIXER_TRANS_TYPE, "%d")                                                   \
    X(Settings, SetWipeType, WipeType, MIXER_WIPE_TYPE, "%d")                                                      \
    X(Settings, SetWipeEdgeType, WipeEdgeType, MIXER_WIPE_EDGE_TYPE, "%d")                                         \
    X(Settings, SetWipeEdgeWidth, UINT16, MIXER_WIPE_EDGE_WIDTH, "%d")                                             \
    X(Settings, SetWipeDirection, WipeDirection, MIXER_WIPE_DIRECTION, "%d")                                       \
    X(Settings, SetWipeHPos, INT32, MIXER_WIPE_HPOSITION, "%d")                                                    \
    X(Settings, SetWipeVPos, INT32, MIXER_WIPE_VPOSITION, "%d")                                                    \
    X(Settings, SetWipeAspectRatioType, eAspectRatio, MIXER_WIPE_ASPECT_RATIO_TYPE, "%d")                          \
    X(Settings, SetWipeCustomAspectRatio, float, MIXER_WIPE_CUSTOM_ASPECT_RATIO, "%f")

#define FRAME_ME_SETTER(rec, Set, T, event, fmt)                                                                   \
    FRAME_IDENTIFIED_SETTER(rec, Set, T, event, "%d %d " fmt, m_eType, m_MENum)

class ME : public MESetIF, public FrameSubjectInterface, public MECmdIF, public MESetStatusIF
{
public:
    ME(ePanelType eType, UINT8 MENum, MESettings* pSettings, MEStatus* pStatus);

    // The event carries the value as given: an edge wider than the maximum
    // is stored at the maximum.
    FRAME_ME_VALUES(FRAME_ME_SETTER)

    // Reported at the finish with the last value the store took.
    eSysErrors SetTransInProgress(UINT8 value) override;
    eSysErrors SetAutoTransInProgress(UINT8 value) override;
    eSysErrors SetTBarDead(UINT8 value) override;
    void SignalChange() { SetPostCheck(true, CHUNK_ME_CARD); }

    // The frame carries these out itself; here they do nothing.
    eSysErrors AutoTrans() override { return eERR_OK; }
    eSysErrors Trans(UINT16) override { return eERR_OK; }
    eSysErrors Cut() override { return eERR_OK; }
    eSysErrors SetTBarDead(bool) override { return eERR_OK; }

    ColorSetIF* GetWipeEdgeColorSetIF() override { return m_pWipeEdgeColor.get(); }
    OutputSetIF* GetPGMOutputSetIF() override { return m_pPGMOutput.get(); }
    OutputSetIF* GetPSTOutputSetIF() override { return m_pPSTOutput.get(); }
    OutputSetIF* GetCLNOutputSetIF() override { return m_pCLNOutput.get(); }
    ColorCmdIF* GetWipeEdgeColorCmdIF() override { return m_pWipeEdgeColor.get(); }
    OutputCmdIF* GetPGMOutputCmdIF() override { return m_pPGMOutput.get(); }
    OutputCmdIF* GetPSTOutputCmdIF() override { return m_pPSTOutput.get(); }
    OutputCmdIF* GetCLNOutputCmdIF() override { return m_pCLNOutput.get(); }
    ColorSetStatusIF* GetWipeEdgeColorSetStatusIF() override { return m_pWipeEdgeColor.get(); }
    OutputSetStatusIF* GetPGMOutputSetStatusIF() override { return m_pPGMOutput.get(); }
    OutputSetStatusIF* GetPSTOutputSetStatusIF() override { return m_pPSTOutput.get(); }
    OutputSetStatusIF* GetCLNOutputSetStatusIF() override { return m_pCLNOutput.get(); }
    Color* GetWipeEdgeColor() { return m_pWipeEdgeColor.get(); }
    Output* GetPGMOutput() { return m_pPGMOutput.get(); }
    Output* GetPSTOutput() { return m_pPSTOutput.get(); }
    Output* GetCLNOutput() { return m_pCLNOutput.get(); }

    // The mixer card reads these before any bank finishes the chunk.
    bool GetAutoTransInProgressChangedFlag() const { return m_batip; }
    bool GetAutoTransInProgress() const { return m_pStatus != nullptr && m_pStatus->GetAutoTransInProgress() != 0; }

    INT32 StartChunk();
    // The wipe-edge colour, then the three progress values that changed.
    void FinishChunk();

private:
    MESettings& Settings() { return *m_pSettings; }

    ePanelType m_eType;
    UINT8 m_MENum;
    bool m_btip = false;
    bool m_batip = false;
    bool m_bdead = false;
    MESettings* m_pSettings;
    MEStatus* m_pStatus;
    std::unique_ptr<Color> m_pWipeEdgeColor;
    std::unique_ptr<Output> m_pPGMOutput;
    std::unique_ptr<Output> m_pPSTOutput;
    std::unique_ptr<Output> m_pCLNOutput;
};

class BG : public BGSetIF, public FrameSubjectInterface, public BGCmdIF, public BGSetStatusIF
{
public:
    BG(ePanelType eType, UINT8 MENum, BGSettings* pSettings, BGStatus* pStatus);

    FRAME_FLAGGED_SETTER(Settings, SetArmMode, Mode, m_bBGARMSet)
    FRAME_FLAGGED_SETTER(Settings, SetPVWLastBtn, INT32, m_bPVWLastBtn)
    FRAME_FLAGGED_SETTER(Settings, SetPGMLastBtn, INT32, m_bPGMLastBtn)

    SrcSetIF* GetPSTSrcSetIF() override { return m_pPSTSrc.get(); }
    SrcSetIF* GetPGMSrcSetIF() override { return m_pPGMSrc.get(); }
    SrcCmdIF* GetPSTSrcCmdIF() override { return m_pPSTSrc.get(); }
    SrcCmdIF* GetPGMSrcCmdIF() override { return m_pPGMSrc.get(); }
    SrcSetStatusIF* GetPSTSrcSetStatusIF() override { return m_pPSTSrc.get(); }
    SrcSetStatusIF* GetPGMSrcSetStatusIF() override { return m_pPGMSrc.get(); }
    Src* GetPSTSrc() { return m_pPSTSrc.get(); }
    Src* GetPGMSrc() { return m_pPGMSrc.get(); }

    void StartChunk();
    // The arm mode, the two sources (their own SOURCE_ALL), the two buttons.
    void FinishChunk();
    // No change marker of its own: the group only.
    void SignalChange() { SetPostCheck(true, CHUNK_ME_CARD); }

private:
    BGSettings& Settings() { return *m_pSettings; }

    ePanelType m_eType;
    UINT8 m_MENum;
    std::unique_ptr<Src> m_pPSTSrc;
    std::unique_ptr<Src> m_pPGMSrc;
    BGSettings* m_pSettings;
    [[maybe_unused]] BGStatus* m_pStatus;
    bool m_bBGARMSet = false;
    bool m_bPVWLastBtn = false;
    bool m_bPGMLastBtn = false;
};

// Every value at once, the bare number; the mode and progress are not stored.
class FTB : public FTBSetIF, public FrameSubjectInterface, public FTBCmdIF, public FTBSetStatusIF
{
public:
    explicit FTB(FTBSettings* pSettings) : m_pSettings(pSettings)
    {
        frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/FTB");
    }

    eSysErrors SetTransCurve(TransCurve curve) override
    {
        return frameobj::ReportStored(*this, FTB_TRANS_CURVE, curve, Settings().SetTransCurve(curve));
    }
    eSysErrors SetTransTime(UINT16 time) override
    {
        return frameobj::ReportStored(*this, FTB_TRANS_TIME, time, Settings().SetTransTime(time));
    }
    eSysErrors SetMode(UINT8 mode) override { return frameobj::ReportStored(*this, FTB_BLACK_MODE, mode, eERR_OK); }
    eSysErrors SetAutoTransInProgress(UINT8 value) override
    {
        return frameobj::ReportStored(*this, FTB_AUTO_TRANS_PROGRESS, value, eERR_OK);
    }
    eSysErrors AutoTrans() override { return eERR_OK; }

private:
    FTBSettings& Settings() { return *m_pSettings; }

    FTBSettings* m_pSettings;
};
