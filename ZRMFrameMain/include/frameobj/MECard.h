// The mixer card's entity tree: the half bank (fade to black, downstream
// key, background, transition), the two full banks (two keys, background,
// transition), the six aux outputs and the card state. The banks only hand
// out their children and pass the chunk down in a fixed order; the card adds
// the grouped auto-transition progress of the three banks.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "frameobj/AUX.h"
#include "frameobj/Card.h"
#include "frameobj/DSK.h"
#include "frameobj/Key.h"
#include "frameobj/ME.h"
#include "mixer/FME.h"
#include "mixer/HME.h"
#include "mixer/MECard.h"

namespace frameobj
{
// The child at index, or null past the table.
template <class T, std::size_t N>
T* At(const std::array<std::unique_ptr<T>, N>& table, std::size_t index)
{
    return index < N ? table[index].get() : nullptr;
}
} // namespace frameobj

class HME : public HMESetIF, public HMECmdIF, public FrameSubjectInterface, public HMESetStatusIF
{
public:
    HME(HMESettings* pSettings, HMEStatus* pStatus);

    DSKSetIF* GetDSKSetIF() override { return m_pDSK.get(); }
    FTBSetIF* GetFTBSetIF() override { return m_pFTB.get(); }
    BGSetIF* GetBGSetIF() override { return m_pBG.get(); }
    MESetIF* GetMESetIF() override { return m_pME.get(); }
    DSKCmdIF* GetDSKCmdIF() override { return m_pDSK.get(); }
    FTBCmdIF* GetFTBCmdIF() override { return m_pFTB.get(); }
    BGCmdIF* GetBGCmdIF() override { return m_pBG.get(); }
    MECmdIF* GetMECmdIF() override { return m_pME.get(); }
    DSKSetStatusIF* GetDSKSetStatusIF() override { return m_pDSK.get(); }
    FTBSetStatusIF* GetFTBSetStatusIF() override { return m_pFTB.get(); }
    BGSetStatusIF* GetBGSetStatusIF() override { return m_pBG.get(); }
    MESetStatusIF* GetMESetStatusIF() override { return m_pME.get(); }

    FTB* GetFTB() { return m_pFTB.get(); }
    DSK* GetDSK() { return m_pDSK.get(); }
    BG* GetBG() { return m_pBG.get(); }
    ME* GetME() { return m_pME.get(); }

    // Background, downstream key, transition.
    void StartChunk();
    void FinishChunk();

private:
    UINT8 m_MENum = 0;
    HMESettings* m_pSettings;
    HMEStatus* m_pStatus;
    std::unique_ptr<FTB> m_pFTB;
    std::unique_ptr<DSK> m_pDSK;
    std::unique_ptr<BG> m_pBG;
    std::unique_ptr<ME> m_pME;
};

class FME : public FMESetIF, public FMECmdIF, public FrameSubjectInterface, public FMESetStatusIF
{
public:
    static constexpr std::size_t kKeys = 2;

    FME(UINT8 MENum, FMESettings* pSettings, FMEStatus* pStatus);

    // A key index past the bank's two keys has no key.
    KeySetIF* GetKeySetIF(unsigned char n) override { return GetKey(n); }
    BGSetIF* GetBGSetIF() override { return m_pBG.get(); }
    MESetIF* GetMESetIF() override { return m_pME.get(); }
    KeyCmdIF* GetKeyCmdIF(unsigned char n) override { return GetKey(n); }
    BGCmdIF* GetBGCmdIF() override { return m_pBG.get(); }
    MECmdIF* GetMECmdIF() override { return m_pME.get(); }
    KeySetStatusIF* GetKeySetStatusIF(unsigned char n) override { return GetKey(n); }
    BGSetStatusIF* GetBGSetStatusIF() override { return m_pBG.get(); }
    MESetStatusIF* GetMESetStatusIF() override { return m_pME.get(); }
    eSysErrors KeySwap() override { return eERR_OK; }

    Key* GetKey(std::size_t index) const { return frameobj::At(m_pKey, index); }
    BG* GetBG() { return m_pBG.get(); }
    ME* GetME() { return m_pME.get(); }

    // Key 0, key 1, background, transition.
    void StartChunk();
    void FinishChunk();

private:
    [[maybe_unused]] UINT8 m_MENum;
    FMESettings* m_pSettings;
    FMEStatus* m_pStatus;
    std::array<std::unique_ptr<Key>, kKeys> m_pKey;
    std::unique_ptr<BG> m_pBG;
    std::unique_ptr<ME> m_pME;
};

class MECard : public MECardSetIF, public MECardCmdIF, public MECardSetStatusIF, public FrameSubjectInterface
{
public:
    static constexpr std::size_t kAux = 6;
    static constexpr std::size_t kFullBanks = 2;

    MECard(MECardSettings& rSettings, MECardStatus& rStatus);

    CardSetIF* GetCardSetIF() override { return m_pCard.get(); }
    AUXSetIF* GetAUXSetIF(unsigned char n) override { return GetAUX(n); }
    FMESetIF* GetFMESetIF(unsigned char n) override { return GetFME(n); }
    HMESetIF* GetHMESetIF() override { return &m_HME; }
    CardCmdIF* GetCardCmdIF() override { return m_pCard.get(); }
    AUXCmdIF* GetAUXCmdIF(unsigned char n) override { return GetAUX(n); }
    FMECmdIF* GetFMECmdIF(unsigned char n) override { return GetFME(n); }
    HMECmdIF* GetHMECmdIF() override { return &m_HME; }
    CardSetStatusIF* GetCardSetStatusIF() override { return m_pCard.get(); }
    AUXSetStatusIF* GetAUXSetStatusIF(unsigned char n) override { return GetAUX(n); }
    FMESetStatusIF* GetFMESetStatusIF(unsigned char n) override { return GetFME(n); }
    HMESetStatusIF* GetHMESetStatusIF() override { return &m_HME; }

    AUX* GetAUX(std::size_t index) const { return frameobj::At(m_pAUX, index); }
    FME* GetFME(std::size_t index) const { return frameobj::At(m_pFME, index); }
    HME* GetHME() { return &m_HME; }
    Card* GetCard() { return m_pCard.get(); }

    // The card-state object's observers; the card's own subject carries the
    // grouped progress.
    void CardRegisterObserver(FrameObserverInterface* pObserver);

    // Card, half bank, full banks 0 and 1, aux outputs 0 to 5.
    void StartChunk() override;
    // Card, the grouped progress, then the banks and aux outputs in the
    // order of StartChunk.
    void FinishChunk();

private:
    [[maybe_unused]] MECardSettings& m_rSettings;
    [[maybe_unused]] MECardStatus& m_rStatus;
    std::array<std::unique_ptr<AUX>, kAux> m_pAUX;
    std::array<std::unique_ptr<FME>, kFullBanks> m_pFME;
    HME m_HME;
    std::unique_ptr<Card> m_pCard;
};
