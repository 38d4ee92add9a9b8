// The frame link as the controller's own applies what the panel sections
// send, for the tests of the sections over the recording link: a
// background arm lands in the mirror, a transition type in the bank's
// transition (which reports it), a key's preset mode in the key (which
// reports it).
#pragma once

#include <string>

#include "MemoryTestSupport.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "frameobj/DSK.h"
#include "frameobj/Frame.h"
#include "frameobj/Key.h"
#include "frameobj/MECard.h"
#include "root/FrameSettings.h"

namespace paneltest
{
// The bank's background and transition records in the mirror.
inline BGSettings& MirrorBG(ePanelType ePanel, int iBank)
{
    MECardSettings& mixer = GetFrame()->GetFrameSettings()->m_MECardSettings;
    return ePanel == HALF_MIXER_PANEL ? mixer.m_HMESettings.m_BGSettings : mixer.m_FMESettings[iBank].m_BGSettings;
}
inline MESettings& MirrorME(ePanelType ePanel, int iBank)
{
    MECardSettings& mixer = GetFrame()->GetFrameSettings()->m_MECardSettings;
    return ePanel == HALF_MIXER_PANEL ? mixer.m_HMESettings.m_MESettings : mixer.m_FMESettings[iBank].m_MESettings;
}

// The frame link as the controller's own applies what it sends: a
// background arm lands in the mirror, a transition type in the bank's
// transition, which reports it.
class ApplyingLink : public memtest::RecordingLink
{
public:
    using RecordingLink::RecordingLink;
    eSysErrors BGArmMode(ePanelType ePanel, int iInstance, Mode eMode, FrameXMLData* pXMLData) override
    {
        const eSysErrors e = RecordingLink::BGArmMode(ePanel, iInstance, eMode, pXMLData);
        if (e >= 0)
        {
            FrameModelLock model;
            MirrorBG(ePanel, iInstance).SetArmMode(eMode);
        }
        return e;
    }
    eSysErrors SetTransType(ePanelType ePanel, int iInstance, TransType eType) override
    {
        const eSysErrors e = RecordingLink::SetTransType(ePanel, iInstance, eType);
        MECard* pCard = GetFrame()->GetMECard();
        ME* pME = ePanel == HALF_MIXER_PANEL ? pCard->GetHME()->GetME() : pCard->GetFME(iInstance)->GetME();
        if (e >= 0 && pME)
        {
            FrameModelLock model;
            pME->SetTransType(eType);
        }
        return e;
    }
    // A key's preset mode lands in the mirror; the key reports it.
    eSysErrors SetKeyPSTMode(ePanelType ePanel, int iInstance, int iKey, bool bOn, FrameXMLData* pXMLData) override
    {
        const eSysErrors e = RecordingLink::SetKeyPSTMode(ePanel, iInstance, iKey, bOn, pXMLData);
        MECard* pCard = GetFrame()->GetMECard();
        Key* pKey = ePanel == HALF_MIXER_PANEL ? pCard->GetHME()->GetDSK()->GetKey()
                                               : pCard->GetFME(iInstance)->GetKey(static_cast<std::size_t>(iKey));
        KeySettings* pSettings = GetKeySettingPointer(ePanel == HALF_MIXER_PANEL ? eHME_Bank : (iInstance == 1 ? eME2_Bank : eME1_Bank),
                                                      static_cast<INT8>(iKey), GetFrame()->GetFrameSettings());
        if (e >= 0 && pKey && pSettings)
        {
            FrameModelLock model;
            pSettings->SetPSTMode(bOn ? 1 : 0);
            pKey->UpdateObserversF(KEY_ON_PVW_PGM, "%d %d %d %d %d", ePanel, iInstance, iKey, pSettings->GetPSTMode(),
                                   pSettings->GetPGMMode());
        }
        return e;
    }
};
} // namespace paneltest
