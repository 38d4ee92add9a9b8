// A native input card: its level-B support, its card state, eight live
// native inputs and a saved copy of each. The saved copies store what the
// frame reports of them and never notify; the chunk visits live inputs only.
#pragma once

#include <array>
#include <memory>

#include "frameobj/Card.h"
#include "frameobj/FrameEntity.h"
#include "frameobj/Input.h"
#include "frameobj/Rect.h"
#include "input/NICard.h"

// One input of a native card: its freeze type, its input stage and its crop.
class NativeInput : public NativeInputSetIF, public NativeInputCmdIF, public NativeInputSetStatusIF,
                    public FrameSubjectInterface
{
public:
    NativeInput(INT32 cardInstance, UINT8 num, NativeInputSettings* settings, NativeInputStatus* status,
                bool broadcast);
    ~NativeInput() override = default;
    NativeInput(const NativeInput&) = delete;
    NativeInput& operator=(const NativeInput&) = delete;

    // FREEZE_TYPE at once: native kind 1, card, input, SDI connector 1, type.
    eSysErrors SetFreezeType(eFreezeType value) override;
    InputSetIF* GetInputSetIF() override { return m_pInput.get(); }
    CropSetIF* GetCropSetIF() override { return m_pCrop.get(); }

    // The configuration is kept by the frame itself.
    eSysErrors Save() override { return eERR_OK; }
    eSysErrors Recall() override { return eERR_OK; }
    eSysErrors Reset() override { return eERR_OK; }
    InputCmdIF* GetInputCmdIF() override { return m_pInput.get(); }
    CropCmdIF* GetCropCmdIF() override { return m_pCrop.get(); }

    InputSetStatusIF* GetInputSetStatusIF() override { return m_pInput.get(); }
    CropSetStatusIF* GetCropSetStatusIF() override { return m_pCrop.get(); }

    INT32 StartChunk() { return m_pCrop->StartChunk(); }
    INT32 FinishChunk() { return m_pCrop->FinishChunk(); }
    Input* GetInput() { return m_pInput.get(); }
    Crop* GetCrop() { return m_pCrop.get(); }

private:
    UINT8 m_Num;
    INT32 m_iCardInstance;
    bool m_bBroadcast;
    NativeInputSettings* m_pSettings;
    [[maybe_unused]] NativeInputStatus* m_pStatus;
    std::unique_ptr<Input> m_pInput;
    std::unique_ptr<Crop> m_pCrop;
};

class NICard : public NICardSetIF, public NICardCmdIF, public NICardSetStatusIF, public FrameSubjectInterface
{
public:
    // Without settings or status the card says so and has neither a card
    // state nor inputs.
    NICard(INT32 cardInstance, NICardSettings* settings, NICardStatus* status);
    ~NICard() override = default;
    NICard(const NICard&) = delete;
    NICard& operator=(const NICard&) = delete;

    // Clears the crop marks of the live inputs.
    void StartChunk() override;
    // LEVEL_B_SUPPORT at once with "card+1 mode".
    eSysErrors SetSDILevelSupportMode(UINT8 value) override;
    CardSetIF* GetCardSetIF() override { return m_pCard.get(); }
    // The input getters answer null for a number outside 0..7.
    NativeInputSetIF* GetNativeInputSetIF(unsigned char n) override { return At(m_pNativeInput, n); }
    NativeInputSetIF* GetSavedNativeInputSetIF(unsigned char n) override { return At(m_pSavedNativeInput, n); }

    CardCmdIF* GetCardCmdIF() override { return m_pCard.get(); }
    NativeInputCmdIF* GetNativeInputCmdIF(unsigned char n) override { return At(m_pNativeInput, n); }
    NativeInputCmdIF* GetSavedNativeInputCmdIF(unsigned char n) override { return At(m_pSavedNativeInput, n); }

    CardSetStatusIF* GetCardSetStatusIF() override { return m_pCard.get(); }
    NativeInputSetStatusIF* GetNativeInputSetStatusIF(unsigned char n) override { return At(m_pNativeInput, n); }
    NativeInputSetStatusIF* GetSavedNativeInputSetStatusIF(unsigned char n) override
    {
        return At(m_pSavedNativeInput, n);
    }

    // The card state (NIC_CARD_STATE) when it changed, then each live crop.
    void FinishChunk();
    // Card-state observers register here; LEVEL_B_SUPPORT comes from the
    // card's own subject.
    void CardRegisterObserver(FrameObserverInterface* pObserver);
    NativeInput* GetNativeInput(UINT8 n) { return At(m_pNativeInput, n); }
    NativeInput* GetSavedNativeInput(UINT8 n) { return At(m_pSavedNativeInput, n); }

private:
    using Inputs = std::array<std::unique_ptr<NativeInput>, NICardInputs>;
    static NativeInput* At(Inputs& inputs, unsigned n) { return n < inputs.size() ? inputs[n].get() : nullptr; }

    Inputs m_pNativeInput;
    Inputs m_pSavedNativeInput;
    NICardSettings* m_pSettings;
    [[maybe_unused]] NICardStatus* m_pStatus;
    INT32 m_iCardInstance;
    std::unique_ptr<Card> m_pCard;
};
