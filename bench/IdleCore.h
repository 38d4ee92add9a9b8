// The panel's live state as a store reads it, for the benchmarks: every
// getter answers at once.
#pragma once

#include "Interface/CtrlMainOps.h"

namespace bench
{
class IdleCore : public CtrlMainOpsIF
{
public:
    void HandlePresetRecall(FrameSettings*, CtrlMemSettings*) override {}
    bool GetBGARMMode(ePanelType, int) override { return true; }
    eButtonNumIdxType GetPVWLastBtn(ePanelType, int i) override { return static_cast<eButtonNumIdxType>(i + 2); }
    eButtonNumIdxType GetPGMLastBtn(ePanelType, int i) override { return static_cast<eButtonNumIdxType>(i + 1); }
    eButtonNumIdxType GetKeyFillLastBtn(ePanelType, int, int k) override { return static_cast<eButtonNumIdxType>(k); }
    eButtonNumIdxType GetKeyCutLastBtn(ePanelType, int, int k) override { return static_cast<eButtonNumIdxType>(k); }
    bool GetKeyFXArmState(ePanelType, int, int) override { return false; }
    eButtonNumIdxType GetAUXLastBtn(int n) override { return static_cast<eButtonNumIdxType>(n); }
    UINT16 GetAUXTransTime(int) override { return 30; }
};
} // namespace bench
