/*
 * Assembles the M/E card from a card state, one half bank (HME), kFullBanks full banks (FME) and
 * kAux AUX objects, each built over matching slices of the card's settings and status records,
 * which the card holds by reference. StartChunk and FinishChunk fan out to the children in a fixed
 * order, card state first, and each bank then forwards to its own parts. FinishChunk also sends
 * one group event for auto transitions across the half bank and the first two full banks before
 * those banks clear their flags.
 */
#include "frameobj/MECard.h"

HME::HME(HMESettings* pSettings, HMEStatus* pStatus) : m_pSettings(pSettings), m_pStatus(pStatus)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/HME");
    frameobj::RequirePointer(m_pStatus, "m_pStatus", "ZRMFrameMain/HME");
    // FTB takes only a settings slice, unlike its siblings, which also take status.
    m_pFTB = std::make_unique<FTB>(&pSettings->m_FTBSettings);
    m_pDSK = std::make_unique<DSK>(&pSettings->m_DSKSettings, &pStatus->m_DSKStatus);
    m_pBG = std::make_unique<BG>(HALF_MIXER_PANEL, m_MENum, &pSettings->m_BGSettings, &pStatus->m_BGStatus);
    m_pME = std::make_unique<ME>(HALF_MIXER_PANEL, m_MENum, &pSettings->m_MESettings, &pStatus->m_MEStatus);
}

void HME::StartChunk()
{
    // The children run in the order BG, DSK, ME, and FinishChunk keeps that same order.
    m_pBG->StartChunk();
    m_pDSK->StartChunk();
    m_pME->StartChunk();
}

void HME::FinishChunk()
{
    m_pBG->FinishChunk();
    m_pDSK->FinishChunk();
    m_pME->FinishChunk();
}

FME::FME(UINT8 MENum, FMESettings* pSettings, FMEStatus* pStatus)
    : m_MENum(MENum), m_pSettings(pSettings), m_pStatus(pStatus)
{
    frameobj::RequirePointer(m_pSettings, "m_pSettings", "ZRMFrameMain/FME");
    frameobj::RequirePointer(m_pStatus, "m_pStatus", "ZRMFrameMain/FME");
    // Each key gets its index from 0 to kKeys-1 as a UINT8, together with the settings and status
    // element at that index.
    for (std::size_t i = 0; i < kKeys; ++i)
        m_pKey[i] = std::make_unique<Key>(MIXER_PANEL, MENum, static_cast<UINT8>(i), &pSettings->m_KeySettings[i],
                                          &pStatus->m_KeyStatus[i]);
    m_pBG = std::make_unique<BG>(MIXER_PANEL, MENum, &pSettings->m_BGSettings, &pStatus->m_BGStatus);
    m_pME = std::make_unique<ME>(MIXER_PANEL, MENum, &pSettings->m_MESettings, &pStatus->m_MEStatus);
}

void FME::StartChunk()
{
    for (auto& key : m_pKey)
        key->StartChunk();
    m_pBG->StartChunk();
    m_pME->StartChunk();
}

void FME::FinishChunk()
{
    for (auto& key : m_pKey)
        key->FinishChunk();
    m_pBG->FinishChunk();
    m_pME->FinishChunk();
}

MECard::MECard(MECardSettings& rSettings, MECardStatus& rStatus)
    : m_rSettings(rSettings), m_rStatus(rStatus), m_HME(&rSettings.m_HMESettings, &rStatus.m_HMEStatus)
{
    m_pCard = std::make_unique<Card>(0, ME_CARD_STATE, rSettings.m_CardSettings, rStatus.m_CardStatus);
    for (std::size_t i = 0; i < kFullBanks; ++i)
        m_pFME[i] =
            std::make_unique<FME>(static_cast<UINT8>(i), &rSettings.m_FMESettings[i], &rStatus.m_FMEStatus[i]);
    for (std::size_t i = 0; i < kAux; ++i)
        m_pAUX[i] = std::make_unique<AUX>(Crosspoint_Mixer_Module, 0, static_cast<UINT8>(i),
                                          &rSettings.m_AUXSettings[i], &rStatus.m_AUXStatus[i]);
}

void MECard::CardRegisterObserver(FrameObserverInterface* pObserver)
{
    // Only the card state gets the observer here.
    if (m_pCard != nullptr)
        m_pCard->RegisterObserver(pObserver);
}

void MECard::StartChunk()
{
    if (m_pCard != nullptr)
        m_pCard->StartChunk();
    m_HME.StartChunk();
    for (auto& bank : m_pFME)
        bank->StartChunk();
    for (auto& aux : m_pAUX)
        aux->StartChunk();
}

void MECard::FinishChunk()
{
    if (m_pCard != nullptr)
        m_pCard->FinishChunk();
    // Read before the banks finish: each transition clears its flag then.
    ME* const half = m_HME.GetME();
    // Banks 0 and 1 are read directly, so kFullBanks must be at least two.
    ME* const full0 = m_pFME[0]->GetME();
    ME* const full1 = m_pFME[1]->GetME();
    // For example, a half bank that is idle, bank 0 in an auto transition whose flag changed, and
    // bank 1 idle give "0 1 0". If no flag changed, no group event is sent.
    if (half->GetAutoTransInProgressChangedFlag() || full0->GetAutoTransInProgressChangedFlag() ||
        full1->GetAutoTransInProgressChangedFlag())
        UpdateObserversF(MIXER_AUTO_TRANS_PROGRESS_GROUP, "%d %d %d", half->GetAutoTransInProgress() ? 1 : 0,
                         full0->GetAutoTransInProgress() ? 1 : 0, full1->GetAutoTransInProgress() ? 1 : 0);
    m_HME.FinishChunk();
    for (auto& bank : m_pFME)
        bank->FinishChunk();
    for (auto& aux : m_pAUX)
        aux->FinishChunk();
}
