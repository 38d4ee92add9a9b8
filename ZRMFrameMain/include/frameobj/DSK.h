// The half bank's downstream key: its keyer, its external cut and fill input
// and the external fill's video colour (live, and a saved copy that never
// reports). Its own cut/fill mode reports at once, the bare value.
#pragma once

#include <memory>

#include "frameobj/DSKInput.h"
#include "frameobj/Key.h"
#include "frameobj/VideoColor.h"
#include "mixer/DSK.h"

class DSK : public DSKSetIF, public FrameSubjectInterface, public DSKCmdIF, public DSKSetStatusIF
{
public:
    DSK(DSKSettings* pSettings, DSKStatus* pStatus);

    eSysErrors SetExtCutFillMode(Mode mode) override;

    eSysErrors Save() override { return eERR_OK; }
    eSysErrors Recall() override { return eERR_OK; }
    eSysErrors Reset() override { return eERR_OK; }

    KeySetIF* GetKeySetIF() override { return m_pKey.get(); }
    DSKInputSetIF* GetDSKInputSetIF() override { return &m_DSKInput; }
    DSKInputSetIF* GetSavedDSKInputSetIF() override { return nullptr; } // the saved copy has no entity
    VideoColorSetIF* GetExtFillVideoColorSetIF() override { return &m_ExtFillVideoColor; }
    VideoColorSetIF* GetSavedExtFillVideoColorSetIF() override { return &m_SavedExtFillVideoColor; }
    KeyCmdIF* GetKeyCmdIF() override { return m_pKey.get(); }
    DSKInputCmdIF* GetDSKInputCmdIF() override { return &m_DSKInput; }
    DSKInputCmdIF* GetSavedDSKInputCmdIF() override { return nullptr; }
    VideoColorCmdIF* GetExtFillVideoColorCmdIF() override { return &m_ExtFillVideoColor; }
    VideoColorCmdIF* GetSavedExtFillVideoColorCmdIF() override { return &m_SavedExtFillVideoColor; }
    KeySetStatusIF* GetKeySetStatusIF() override { return m_pKey.get(); }
    DSKInputSetStatusIF* GetDSKInputSetStatusIF() override { return &m_DSKInput; }
    DSKInputSetStatusIF* GetSavedDSKInputSetStatusIF() override { return nullptr; }
    VideoColorSetStatusIF* GetExtFillVideoColorSetStatusIF() override { return &m_ExtFillVideoColor; }
    VideoColorSetStatusIF* GetSavedExtFillVideoColorSetStatusIF() override { return &m_SavedExtFillVideoColor; }

    Key* GetKey() { return m_pKey.get(); }
    DSKInput* GetDSKInput() { return &m_DSKInput; }
    VideoColor* GetVideoColor() { return &m_ExtFillVideoColor; }

    // The keyer, then the input.
    INT32 StartChunk();
    INT32 FinishChunk();

private:
    UINT8 m_MENum = 0;
    DSKSettings* m_pSettings;
    [[maybe_unused]] DSKStatus* m_pStatus;
    std::unique_ptr<Key> m_pKey;
    DSKInput m_DSKInput;
    VideoColor m_ExtFillVideoColor;
    VideoColor m_SavedExtFillVideoColor;
};
