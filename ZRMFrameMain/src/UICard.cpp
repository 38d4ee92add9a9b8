/*
 * Builds the universal input card from its settings and status records: a Card for the card state
 * and one UIChannel per channel. Each channel holds live DVI, SDI and HD15 inputs plus saved
 * copies on separate records. UniversalInput bundles an input, a picture-in-picture stage and an
 * input format for one connector. The chunk calls pass down from the card through the shared card
 * helpers to each channel's live inputs. Connector changes are stored first and reported only on
 * success.
 */
#include "frameobj/UICard.h"

UniversalInput::UniversalInput(INT32 cardInstance, InputSel sel, UINT8 num, eConnectorType conn,
                               UniversalInputSettings* settings, UniversalInputStatus* status, bool broadcast)
    : m_iCardInstance(cardInstance), m_uiNum(num), m_eConn(conn), m_InputSel(sel), m_bBroadcast(broadcast),
      m_pSettings(settings), m_pStatus(status)
{
    frameobj::RequirePointer(settings, "pSettings", "ZRMFrameMain/UniversalInput");
    frameobj::RequirePointer(status, "pStatus", "ZRMFrameMain/UniversalInput");
    // The input stage is a universal one whatever the selector says.
    m_pInput = std::make_unique<Input>(cardInstance, InputSel_UIC_Input, num, conn, &settings->m_InputSettings,
                                       &status->m_InputStatus, broadcast);
    // The picture-in-picture stage takes index 0 and the universal input's parent, whatever
    // selector was passed.
    m_pPIP = std::make_unique<PIP>(cardInstance, PIPSelParent_UIC_Input, num, 0, conn, &settings->m_PIPSettings,
                                   broadcast);
    // The format registers as an input format of card cardInstance and input num.
    m_VideoFormat.Init(&settings->m_VideoFormatSettings, Input_Format, Universal_Input_Module,
                       static_cast<UINT32>(cardInstance), num, conn, broadcast);
}

UIChannel::UIChannel(INT32 card, UIChannelSettings* settings, UIChannelStatus* status, UINT8 channel)
    : m_uiCard(static_cast<UINT8>(card)), m_uiInput(channel), m_pSettings(settings), m_pStatus(status)
{
    frameobj::RequirePointer(settings, "m_pSettings", "ZRMFrameMain/UIChannel");
    frameobj::RequirePointer(status, "m_pStatus", "ZRMFrameMain/UIChannel");
    const InputSel sel = InputSel_UIC_Input;
    // The live DVI, SDI and HD15 inputs broadcast; the saved copies are built the same way on the
    // saved records with broadcast off.
    m_pDVIInput = std::make_unique<DVIInput>(card, sel, channel, &settings->m_DVIInputSettings,
                                             &status->m_DVIInputStatus, true);
    m_pSDIInput = std::make_unique<SDIInput>(card, sel, channel, &settings->m_SDIInputSettings,
                                             &status->m_SDIInputStatus, true);
    m_pHD15Input = std::make_unique<HD15Input>(card, sel, channel, &settings->m_HD15InputSettings,
                                               &status->m_HD15InputStatus, true);
    m_pSavedDVIInput = std::make_unique<DVIInput>(card, sel, channel, &settings->m_SavedDVIInputSettings,
                                                  &status->m_SavedDVIInputStatus, false);
    m_pSavedSDIInput = std::make_unique<SDIInput>(card, sel, channel, &settings->m_SavedSDIInputSettings,
                                                  &status->m_SavedSDIInputStatus, false);
    m_pSavedHD15Input = std::make_unique<HD15Input>(card, sel, channel, &settings->m_SavedHD15InputSettings,
                                                    &status->m_SavedHD15InputStatus, false);
}

eSysErrors UIChannel::SetActiveConnector(tag_eConnectorType value)
{
    const eSysErrors result = m_pSettings->SetActiveConnector(value);
    if (result >= 0)
        frameobj::ReportInputValue(*this, ACTIVE_CONNECTOR, InputSel_UIC_Input, m_uiCard, m_uiInput, value, value);
    return result;
}

void UIChannel::StartChunk()
{
    // Only the live DVI and SDI inputs get StartChunk and FinishChunk; HD15 goes through its Ctrl
    // variants, and the saved inputs take no part.
    m_pDVIInput->StartChunk();
    m_pSDIInput->StartChunk();
    m_pHD15Input->CtrlStartChunk();
}

INT32 UIChannel::FinishChunk()
{
    m_pDVIInput->FinishChunk();
    m_pSDIInput->FinishChunk();
    // Only the HD15 result is returned; the DVI and SDI results are dropped.
    return m_pHD15Input->CtrlFinishChunk();
}

UICard::UICard(INT32 cardInstance, UICardSettings* settings, UICardStatus* status)
    : m_pSettings(settings), m_pStatus(status), m_iCardInstance(cardInstance)
{
    if (settings == nullptr || status == nullptr)
    {
        // With a null record the constructor returns after logging, leaving the card and every
        // channel unbuilt.
        DebugPrintf("Constr: UI Card Settings and/or Status are null!\r\n");
        return;
    }
    m_pCard = std::make_unique<Card>(cardInstance, UIC_CARD_STATE, settings->m_CardSettings, status->m_CardStatus);
    // Channel i is built on the i-th settings and status entries and is numbered i.
    for (UINT8 i = 0; i < UICardChannels; ++i)
        m_pUIChannel[i] = std::make_unique<UIChannel>(cardInstance, &settings->m_UIChannelSettings[i],
                                                      &status->m_UIChannelStatus[i], i);
}

void UICard::StartChunk()
{
    frameobj::StartCardChunk(m_pCard.get(), m_pUIChannel);
}

void UICard::FinishChunk()
{
    frameobj::FinishCardChunk(m_pCard.get(), m_pUIChannel);
}

void UICard::CardRegisterObserver(FrameObserverInterface* pObserver)
{
    frameobj::RegisterOnCardState(m_pCard.get(), pObserver);
}
