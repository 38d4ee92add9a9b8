/*
 * Builds the multiviewer card, whose records are held by pointer and sliced among its children: a
 * card state, a layout with its background colour, border and widescreen marker colours, a clock,
 * kOutputs outputs each with a test pattern and raster box, and kWindows PIP windows. StartChunk
 * and EndChunk walk these children in the same order, card state first and clock last.
 * RegisterAllObserver attaches one observer to every child and sub-part listed here.
 */
#include "frameobj/MVCard.h"

MVLayout::MVLayout(MVLayoutSettings& Settings, MVLayoutStatus& Status)
    : m_pSettings(&Settings), m_pStatus(&Status),
      m_BGColor(eColorParent_MV, &Settings.m_BGColorSettings, &Status.m_BGColorStatus, MVCARD_LAYOUT, 0, 0, 0, true)
{
}

void MVLayout::RegisterAllObserver(FrameObserverInterface* observer)
{
    RegisterObserver(observer);
    m_BGColor.RegisterObserver(observer);
}

MVOutput::MVOutput(unsigned short uiInstance, MVOutputSettings& Settings, MVOutputStatus& Status)
    : m_uiInstance(uiInstance), m_pSettings(&Settings), m_pStatus(&Status),
      m_TestPattern(&Settings.m_TestPatternSettings, &Status.m_TestPatternStatus, MVR_PANEL, 0,
                    static_cast<UINT8>(uiInstance), eTestPatternSelParent_MVR),
      m_oRasterBox(&Settings.m_RasterBoxSettings, &Status.m_RasterBoxStatus, 0, static_cast<UINT8>(uiInstance),
                   MVR_PANEL, eTestPatternSelParent_MVR)
{
}

MVCard::MVCard(MVCardSettings& Settings, MVCardStatus& Status)
    : m_Card(0, MV_CARD_STATE, Settings.m_CardSettings, Status.m_CardStatus), m_uSlotNumber(SlotNum_11),
      m_pSettings(&Settings), m_pStatus(&Status),
      m_BorderColor(eColorParent_MV, &Settings.m_BorderColorSettings, &Status.m_BorderColorStatus, MVCARD_BORDER, 0,
                    0, 0, true),
      m_WidescreenMarkerColor(eColorParent_MV, &Settings.m_WidescreenMarkerColorSettings,
                              &Status.m_WidescreenMarkerColorStatus, MVCARD_MARKER, 0, 0, 0, true)
{
    m_pMVLayout = std::make_unique<MVLayout>(Settings.m_MVLayoutSettings, Status.m_MVLayoutStatus);
    m_pMVClock = std::make_unique<MVClock>(Settings.m_MVClockSettings, Status.m_MVClockStatus);
    for (std::size_t k = 0; k < kOutputs; ++k)
        m_pMVOutput[k] = std::make_unique<MVOutput>(static_cast<unsigned short>(k), Settings.m_MVOutputSettings[k],
                                                    Status.m_MVOutputStatus[k]);
    for (std::size_t k = 0; k < kWindows; ++k)
        m_pMVPIP[k] = std::make_unique<MVPIP>(static_cast<unsigned short>(k), Settings.m_MVPIPSettings[k],
                                              Status.m_MVPIPStatus[k]);
}

MVCard::~MVCard()
{
    // Children are released explicitly in this order: layout, clock, outputs, windows.
    m_pMVLayout.reset();
    m_pMVClock.reset();
    for (auto& output : m_pMVOutput)
        output.reset();
    for (auto& window : m_pMVPIP)
        window.reset();
}

void MVCard::StartChunk()
{
    m_Card.StartChunk();
    // Windows start before outputs, and EndChunk follows the same order so that each child's start
    // and finish pair up.
    for (auto& window : m_pMVPIP)
        window->StartChunk();
    for (auto& output : m_pMVOutput)
        output->StartChunk();
    m_pMVLayout->StartChunk();
    m_BorderColor.CtrlStartChunk();
    m_WidescreenMarkerColor.CtrlStartChunk();
    m_pMVClock->StartChunk();
}

void MVCard::EndChunk()
{
    m_Card.FinishChunk();
    for (auto& window : m_pMVPIP)
        window->FinishChunk();
    for (auto& output : m_pMVOutput)
        output->EndChunk();
    m_pMVLayout->FinishChunk();
    m_BorderColor.CtrlFinishChunk();
    m_WidescreenMarkerColor.CtrlFinishChunk();
    m_pMVClock->FinishChunk();
}

void MVCard::RegisterAllObserver(FrameObserverInterface* observer)
{
    RegisterObserver(observer);
    m_Card.RegisterObserver(observer);
    m_pMVLayout->RegisterAllObserver(observer);
    m_BorderColor.RegisterObserver(observer);
    m_WidescreenMarkerColor.RegisterObserver(observer);
    m_pMVClock->RegisterAllObserver(observer);
    // Each output registers itself plus its test pattern and raster box here, while the windows,
    // layout and clock use their own RegisterAllObserver.
    for (auto& output : m_pMVOutput)
    {
        output->RegisterObserver(observer);
        output->GetTestPattern()->RegisterObserver(observer);
        output->GetRasterBox()->RegisterObserver(observer);
    }
    for (auto& window : m_pMVPIP)
        window->RegisterAllObserver(observer);
}
