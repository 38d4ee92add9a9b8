// An aux output (of the mixer card or of an aux output card) and the aux
// mixer that mixes or cuts between its program and preview sources. The aux
// output reports its last buttons at the finish; the aux mixer reports at once.
#pragma once

#include <memory>

#include "base/ModelTypes.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/Output.h"
#include "frameobj/Src.h"
#include "mixer/AUX.h"
#include "mixer/AuxMixer.h"

// Texts "kind instance index value".
namespace frameobj
{
// The finish of an output's last buttons: AUX_PVW_LAST_BTN, then
// AUX_PGM_LAST_BTN, each once for a raised flag, with "card|kind|output|button"
// and the button read back from the record.
template <class Record>
void ReportLastButtons(FrameSubjectInterface& subject, bool& pvwChanged, bool& pgmChanged, int card, ModuleType kind,
                       int output, Record& record)
{
    if (TakeChange(pvwChanged))
        subject.UpdateObserversF(AUX_PVW_LAST_BTN, "%d|%d|%d|%d", card, kind, output, record.GetPVWLastBtn());
    if (TakeChange(pgmChanged))
        subject.UpdateObserversF(AUX_PGM_LAST_BTN, "%d|%d|%d|%d", card, kind, output, record.GetPGMLastBtn());
}
} // namespace frameobj

#define FRAME_AUX_MIXER_SETTER(rec, Set, T, event)                                                                 \
    FRAME_IDENTIFIED_SETTER(rec, Set, T, event, "%d %d %d %d", m_CardType, m_iCardInstance, m_Num)

class AuxMixer : public AuxMixerSetIF, public AuxMixerCmdIF, public AuxMixerSetStatusIF, public FrameSubjectInterface
{
public:
    AuxMixer(AuxMixerSettings* pSettings, AuxMixerStatus* pStatus, ModuleType type, int cardInstance, UINT8 num,
             Src* programSource, Src* previewSource, SrcSettings* programSettings, SrcSettings* previewSettings,
             SrcStatus* programStatus, SrcStatus* previewStatus);

    FRAME_AUX_MIXER_SETTER(Settings, SetMixerType, eAuxMixerType, AUX_OUT_MIXER_TYPE)
    FRAME_AUX_MIXER_SETTER(Settings, SetTransTime, UINT16, AUX_OUT_TRANS_TIME)
    // Stored; no event carries them.
    FRAME_SETTER(Silent, SetTransPos, UINT16)
    FRAME_SETTER(Silent, SetTransCurve, TransCurve)
    // Stored; AUX_OUT_AUTO_TRANS at once when the store takes it.
    eSysErrors SetAutoTransInProgress(UINT8 value) override;

    eSysErrors AutoTrans() override { return eERR_OK; }
    eSysErrors Trans(UINT16) override { return eERR_OK; }
    eSysErrors Cut() override { return eERR_OK; }

private:
    AuxMixerSettings& Settings() { return *m_pSettings; }
    AuxMixerSettings& Record() { return *m_pSettings; }

    ModuleType m_CardType;
    INT32 m_iCardInstance;
    UINT8 m_Num;
    AuxMixerSettings* m_pSettings;
    AuxMixerStatus* m_pStatus;
    [[maybe_unused]] Src* m_pPrgSrc;
    [[maybe_unused]] Src* m_pPvwSrc;
    [[maybe_unused]] SrcSettings* m_pPrgSettings;
    [[maybe_unused]] SrcSettings* m_pPvwSettings;
    [[maybe_unused]] SrcStatus* m_pPrgStatus;
    [[maybe_unused]] SrcStatus* m_pPvwStatus;
};

class AUX : public AUXSetIF, public FrameSubjectInterface, public AUXCmdIF, public AUXSetStatusIF
{
public:
    AUX(ModuleType type, UINT8 slotIndex, UINT8 auxIndex, AUXSettings* pSettings, AUXStatus* pStatus);

    FRAME_FLAGGED_SETTER(Settings, SetPVWLastBtn, INT32, m_bPVWLastBtn)
    FRAME_FLAGGED_SETTER(Settings, SetPGMLastBtn, INT32, m_bPGMLastBtn)
    // The group of the card the output is on.
    void SignalChange();

    SrcSetIF* GetAuxSrcSetIF() override { return m_pSrc.get(); }
    SrcSetIF* GetPvwSrcSetIF() override { return m_pPvwSrc.get(); }
    OutputSetIF* GetOutputSetIF() override { return m_pOutput.get(); }
    AuxMixerSetIF* GetAuxMixerSetIF() override { return m_pAuxMixer.get(); }
    SrcCmdIF* GetAuxSrcCmdIF() override { return m_pSrc.get(); }
    SrcCmdIF* GetPvwSrcCmdIF() override { return m_pPvwSrc.get(); }
    OutputCmdIF* GetOutputCmdIF() override { return m_pOutput.get(); }
    AuxMixerCmdIF* GetAuxMixerCmdIF() override { return m_pAuxMixer.get(); }
    SrcSetStatusIF* GetAuxSrcSetStatusIF() override { return m_pSrc.get(); }
    SrcSetStatusIF* GetPvwSrcSetStatusIF() override { return m_pPvwSrc.get(); }
    OutputSetStatusIF* GetOutputSetStatusIF() override { return m_pOutput.get(); }
    AuxMixerSetStatusIF* GetAuxMixerSetStatusIF() override { return m_pAuxMixer.get(); }

    Src* GetSrc() { return m_pSrc.get(); }
    Src* GetPvwSrc() { return m_pPvwSrc.get(); }
    Output* GetOutput() { return m_pOutput.get(); }
    AuxMixer* GetAuxMixer() { return m_pAuxMixer.get(); }

    INT32 StartChunk();
    // Both sources (their own SOURCE_ALL), then the preview and program buttons.
    INT32 FinishChunk();

private:
    AUXSettings& Settings() { return *m_pSettings; }

    ModuleType m_eType;
    UINT8 m_slotIndex;
    UINT8 m_AUXIndex;
    std::unique_ptr<Src> m_pSrc;
    std::unique_ptr<Src> m_pPvwSrc;
    std::unique_ptr<Output> m_pOutput;
    std::unique_ptr<AuxMixer> m_pAuxMixer;
    AUXSettings* m_pSettings;
    AUXStatus* m_pStatus;
    bool m_bPVWLastBtn = false;
    bool m_bPGMLastBtn = false;
};
