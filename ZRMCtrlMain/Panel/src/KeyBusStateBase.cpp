/*
 * Holds one keyer bus's button state, tagged with its bank, key index and cut-or-fill role, and
 * resolves what source the bus really shows. GetSrcInfo passes the bus's raw source through. The
 * exception is a crosspoint input fed by a DVE channel's return: there the frame's settings for
 * that DVE channel supply the source instead.
 */
#include "ctrlpanel/KeyBusStateBase.h"

#include "card/FrameModelSeam.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "frameobj/Frame.h"
#include "source/Src.h"

KeyBusStateBase::KeyBusStateBase(BankEnum eBank, INT8 iKeyIndex, INT8 iCutOrFill, UINT8 ucNumberOfButtons,
                                 UINT16 uiShiftOffset, eButtonNumIdxType eBtnStart,
                                 eButtonNumIdxType eBtnShiftStart, ePanelType eType, UINT8 uiPanelIndex,
                                 eButtonColorScheme eColor, bool bIgnoreBusTranslator)
    : m_Bus(ucNumberOfButtons, uiShiftOffset, eBtnStart, eBtnShiftStart, eType, uiPanelIndex, eColor,
            bIgnoreBusTranslator),
      m_eBank(eBank), m_iKeyIndex(iKeyIndex), m_iCutOrFill(iCutOrFill)
{
}

CtrlBusElement KeyBusStateBase::GetSrcInfo()
{
    const CtrlBusElement raw = m_Bus.GetRawSrcInfo();
    UINT8 uiCard = 0;
    UINT8 uiChannel = 0;
    // Any other kind of source, or a crosspoint that is not a DVE return, is already the real
    // source and is returned as it is.
    if (raw.eInputType != BT_FRAME_INPUT || raw.sFrameInputInfo.eSrcType != SrcType_XPTInput ||
        !GetDVEChannelOfReturn(raw.sFrameInputInfo.eInputNum, &uiCard, &uiChannel))
        return raw;
    FrameSettings* pSettings = GetFrameSettings();
    if (!pSettings)
        return raw;
    FrameModelLock model; // the links write the mirror under it
    SrcSettings* pSource = GetDVESrcSettingPointer(uiCard, uiChannel, 0, pSettings);
    if (!pSource)
        return raw;
    CtrlBusElement source = raw;
    source.eInputType = BT_FRAME_INPUT;
    CopyTranslatorFrame(*pSource, &source.sFrameInputInfo);
    return source;
}
