/*
 * Answers slot and connector queries from the mirrored frame settings and status it was given.
 * Each query returns its not-known answer when its pointer is null.
 */
#include "ctrlmain/MirrorFrameModel.h"

#include "card/FrameModelSeam.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"

ModuleType MirrorFrameModel::GetSlotModuleType(UINT8 uiSlot)
{
    if (!m_pStatus)
        return Unknown_Module;
    FrameModelLock model; // the links write the mirror under it
    return m_pStatus->GetSlotModuleType(static_cast<SlotNumber>(uiSlot));
}

bool MirrorFrameModel::GetUIChannelActiveConnector(int iCard, int iChannel, tag_eConnectorType* peConn)
{
    // The card index is checked before locking and the channel index after, against that card's
    // own channel count; when false is returned, *peConn is left untouched.
    if (!m_pSettings || !peConn || iCard < 0 || iChannel < 0 || iCard >= static_cast<int>(m_pSettings->m_UICardSettings.size()))
        return false;
    FrameModelLock model; // the links write the mirror under it
    UICardSettings& card = m_pSettings->m_UICardSettings[static_cast<size_t>(iCard)];
    if (iChannel >= static_cast<int>(card.m_UIChannelSettings.size()))
        return false;
    *peConn = card.m_UIChannelSettings[static_cast<size_t>(iChannel)].GetActiveConnector();
    return true;
}
