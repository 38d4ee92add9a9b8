// The multiviewer card's entity tree (slot 11): the card state, the layout
// with its background colour, sixteen windows, two outputs (test pattern and
// raster box each), the clock, and the colours of the window borders and the
// widescreen markers. The card, the layout and the outputs keep no change
// flag of their own: the card's output format and sync polarity and the
// layout type report at once; everything else reports from the children when
// the card finishes, in a fixed order: card state, windows, outputs, layout,
// border and marker colours, clock.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "base/Debug.h"
#include "frameobj/Card.h"
#include "frameobj/Color.h"
#include "frameobj/MECard.h"
#include "frameobj/MVPIP.h"
#include "frameobj/RasterBox.h"
#include "frameobj/TestPattern.h"
#include "mv/MVCard.h"

class MVLayout : public MVLayoutSetIF,
                 public MVLayoutCmdIF,
                 public MVLayoutSetStatusIF,
                 public FrameSubjectInterface,
                 public Debug
{
public:
    MVLayout(MVLayoutSettings& Settings, MVLayoutStatus& Status);

    // MVR_LAYOUT "%d" when the store takes it.
    FRAME_IMMEDIATE_SETTER(SetMVLayoutType, eMVLayoutType, MVR_LAYOUT)
    ColorSetIF* GetBGColorSetIF() override { return &m_BGColor; }
    // A request to the card; the mirror changes nothing.
    eSysErrors ResetMVLayoutType(eMVLayoutType) override { return eERR_OK; }
    ColorCmdIF* GetBGColorCmdIF() override { return &m_BGColor; }
    ColorSetStatusIF* GetBGColorSetStatusIF() override { return &m_BGColor; }

    // The layout and its colour.
    void RegisterAllObserver(FrameObserverInterface* observer);
    void StartChunk() { m_BGColor.CtrlStartChunk(); }
    void FinishChunk() { m_BGColor.CtrlFinishChunk(); }

    Color& GetBGColor() { return m_BGColor; }

private:
    MVLayoutSettings& Record() { return *m_pSettings; }
    FRAME_MV_REPORT_STORED

    MVLayoutSettings* m_pSettings;
    [[maybe_unused]] MVLayoutStatus* m_pStatus;
    Color m_BGColor;
};

// An output: no values of its own, its test pattern reports at the card's
// finish and its raster box at once, both with this output's number.
class MVOutput : public MVOutputSetIF,
                 public MVOutputCmdIF,
                 public MVOutputSetStatusIF,
                 public FrameSubjectInterface,
                 public Debug
{
public:
    MVOutput(unsigned short uiInstance, MVOutputSettings& Settings, MVOutputStatus& Status);

    TestPatternSetIF* GetTestPatternSetIF() override { return &m_TestPattern; }
    RasterBoxSetIF* GetRasterBoxSetIF() override { return &m_oRasterBox; }
    TestPatternCmdIF* GetTestPatternCmdIF() override { return &m_TestPattern; }
    RasterBoxCmdIF* GetRasterBoxCmdIF() override { return &m_oRasterBox; }
    TestPatternSetStatusIF* GetTestPatternSetStatusIF() override { return &m_TestPattern; }
    RasterBoxSetStatusIF* GetRasterBoxSetStatusIF() override { return &m_oRasterBox; }

    void StartChunk() { m_TestPattern.StartChunk(); }
    // The raster box has nothing to finish.
    void EndChunk() { m_TestPattern.EndChunk(); }
    TestPattern* GetTestPattern() { return &m_TestPattern; }
    RasterBox* GetRasterBox() { return &m_oRasterBox; }

private:
    [[maybe_unused]] UINT16 m_uiInstance;
    [[maybe_unused]] MVOutputSettings* m_pSettings;
    [[maybe_unused]] MVOutputStatus* m_pStatus;
    TestPattern m_TestPattern;
    RasterBox m_oRasterBox;
};

class MVCard : public MVCardSetIF, public MVCardCmdIF, public MVCardSetStatusIF, public FrameSubjectInterface,
               public Debug
{
public:
    static constexpr std::size_t kWindows = MVCardSettings::kWindows;
    static constexpr std::size_t kOutputs = MVCardSettings::kOutputs;

    MVCard(MVCardSettings& Settings, MVCardStatus& Status);
    // The children first, then the colours and the card state.
    ~MVCard() override;
    MVCard(const MVCard&) = delete;
    MVCard& operator=(const MVCard&) = delete;

    // Card state, windows 0..15, outputs 0 and 1, layout, border and marker
    // colours, clock.
    void StartChunk() override;
    // The same order: each child reports what changed in the chunk.
    void EndChunk() override;
    // MVR_OUTPUT and MVR_OUT_DVI_SYNC "%d" when the store takes them.
    FRAME_IMMEDIATE_SETTER(SetOutputFormat, eMVFormat, MVR_OUTPUT)
    FRAME_IMMEDIATE_SETTER(SetDVISyncPolarity, eSyncPolarity, MVR_OUT_DVI_SYNC)
    // A window or output number past the table (from a document or a console
    // line) has no child: every indexed getter answers null.
    MVLayoutSetIF* GetMVLayoutSetIF() override { return m_pMVLayout.get(); }
    MVPIPSetIF* GetMVPIPSetIF(unsigned char num) override { return GetMVPIP(num); }
    MVOutputSetIF* GetMVOutputSetIF(unsigned char num) override { return GetMVOutput(num); }
    MVClockSetIF* GetMVClockSetIF() override { return m_pMVClock.get(); }
    CardSetIF* GetCardSetIF() override { return &m_Card; }
    ColorSetIF* GetBorderColorSetIF() override { return &m_BorderColor; }
    ColorSetIF* GetWidescreenMarkerColorSetIF() override { return &m_WidescreenMarkerColor; }

    MVLayoutCmdIF* GetMVLayoutCmdIF() override { return m_pMVLayout.get(); }
    MVPIPCmdIF* GetMVPIPCmdIF(unsigned char num) override { return GetMVPIP(num); }
    MVOutputCmdIF* GetMVOutputCmdIF(unsigned char num) override { return GetMVOutput(num); }
    MVClockCmdIF* GetMVClockCmdIF() override { return m_pMVClock.get(); }
    CardCmdIF* GetCardCmdIF() override { return &m_Card; }
    ColorCmdIF* GetBorderColorCmdIF() override { return &m_BorderColor; }
    ColorCmdIF* GetWidescreenMarkerColorCmdIF() override { return &m_WidescreenMarkerColor; }

    MVLayoutSetStatusIF* GetMVLayoutSetStatusIF() override { return m_pMVLayout.get(); }
    MVPIPSetStatusIF* GetMVPIPSetStatusIF(unsigned char num) override { return GetMVPIP(num); }
    MVOutputSetStatusIF* GetMVOutputSetStatusIF(unsigned char num) override { return GetMVOutput(num); }
    MVClockSetStatusIF* GetMVClockSetStatusIF() override { return m_pMVClock.get(); }
    CardSetStatusIF* GetCardSetStatusIF() override { return &m_Card; }
    ColorSetStatusIF* GetBorderColorSetStatusIF() override { return &m_BorderColor; }
    ColorSetStatusIF* GetWidescreenMarkerColorSetStatusIF() override { return &m_WidescreenMarkerColor; }

    // On the card itself, the card state, the layout and its colour, the
    // border and marker colours, the clock and its colour, each output with
    // its test pattern and raster box, and each window with its source and
    // colours.
    void RegisterAllObserver(FrameObserverInterface* observer);
    // On the card state only.
    void CardRegisterObserver(FrameObserverInterface* observer) { m_Card.RegisterObserver(observer); }

    // Null past the last window or output.
    MVPIP* GetMVPIP(unsigned char num) const { return frameobj::At(m_pMVPIP, num); }
    MVOutput* GetMVOutput(unsigned char num) const { return frameobj::At(m_pMVOutput, num); }
    MVLayout* GetMVLayout() { return m_pMVLayout.get(); }
    MVClock* GetMVClock() { return m_pMVClock.get(); }
    Card& GetCard() { return m_Card; }
    Color& GetBorderColor() { return m_BorderColor; }
    Color& GetWidescreenMarkerColor() { return m_WidescreenMarkerColor; }

private:
    MVCardSettings& Record() { return *m_pSettings; }
    FRAME_MV_REPORT_STORED

    Card m_Card;
    std::unique_ptr<MVLayout> m_pMVLayout;
    std::array<std::unique_ptr<MVPIP>, kWindows> m_pMVPIP;
    std::array<std::unique_ptr<MVOutput>, kOutputs> m_pMVOutput;
    std::unique_ptr<MVClock> m_pMVClock;
    [[maybe_unused]] SlotNumber m_uSlotNumber;
    MVCardSettings* m_pSettings;
    [[maybe_unused]] MVCardStatus* m_pStatus;
    Color m_BorderColor;
    Color m_WidescreenMarkerColor;
};
