// The controller's view of the frame over a mirrored settings and status
// pair: which card each slot holds comes from the status, a universal
// input's active connector from the settings. The pair is the caller's and
// may be re-pointed (a null half answers as an empty frame).
#pragma once

#include "ctrlmain/CtrlFrameModel.h"

class MirrorFrameModel : public CtrlFrameModel
{
public:
    MirrorFrameModel(FrameSettings* pSettings, FrameStatus* pStatus) : m_pSettings(pSettings), m_pStatus(pStatus) {}

    void SetMirror(FrameSettings* pSettings, FrameStatus* pStatus)
    {
        m_pSettings = pSettings;
        m_pStatus = pStatus;
    }

    ModuleType GetSlotModuleType(UINT8 uiSlot) override;
    bool GetUIChannelActiveConnector(int iCard, int iChannel, tag_eConnectorType* peConn) override;
    FrameSettings* GetFrameSettings() override { return m_pSettings; }
    FrameStatus* GetFrameStatus() override { return m_pStatus; }

private:
    FrameSettings* m_pSettings;
    FrameStatus* m_pStatus;
};
