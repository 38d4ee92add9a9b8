/*
 * DSK owns a key and a DSK input, both built over its settings and status, and passes chunk start
 * and finish to both of them, key first. The extended cut/fill mode is stored in the settings, and
 * ReportStored receives the outcome.
 */
#include "frameobj/DSK.h"

#include "frameobj/InstantReport.h"

DSK::DSK(DSKSettings* pSettings, DSKStatus* pStatus)
    : m_pSettings(pSettings), m_pStatus(pStatus),
      m_DSKInput(&pSettings->m_DSKInputSettings, &pStatus->m_DSKInputStatus),
      m_ExtFillVideoColor(0, eInputTypeParent_DSK_Input, 1, 1, true, &pSettings->m_ExtFillVideoColorSettings),
      m_SavedExtFillVideoColor(0, eInputTypeParent_DSK_Input, 1, 1, false,
                               &pSettings->m_SavedExtFillVideoColorSettings)
{
    // The key is built for the half-mixer panel, with key instance 0.
    m_pKey = std::make_unique<Key>(HALF_MIXER_PANEL, m_MENum, 0, &pSettings->m_KeySettings, &pStatus->m_KeyStatus);
}

eSysErrors DSK::SetExtCutFillMode(Mode mode)
{
    return frameobj::ReportStored(*this, DSK_EXT_MODE, mode, m_pSettings->SetExtCutFillMode(mode));
}

INT32 DSK::StartChunk()
{
    m_pKey->StartChunk();
    m_DSKInput.StartChunk();
    return 0;
}

INT32 DSK::FinishChunk()
{
    m_pKey->FinishChunk();
    m_DSKInput.FinishChunk();
    return 0;
}
