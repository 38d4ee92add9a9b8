// What the panel sections ask of any bus row (plain or keyer row) and the
// bus map together: does the row's selection equal a source, does the row's
// last button still stand for its selection, must the row change its shift
// page to show the button of its selection, which half of the bus map a
// button of the second M/E bank uses, and whether a held key freezes its
// input.
//
// A button "stands for the selection" when the bus map read of it succeeds
// and its element equals (CtrlBusElement ==) the row's GetSrcInfo().
#pragma once

#include "ctrlpanel/BusStateBase.h"
#include "frameobj/FrameListenerEvent.h"

class BusTranslator;

// SOURCE_MATTE_Y, _CB, _CR set the row's matte value to the low 16 bits of
// iValue; any other event changes nothing.
void UpdateBusSourceMatte(eFrameListenerEvent eEvent, BusStateBaseVirtual* pBus, int iValue);
// The row's selection (GetSrcInfo, respectively GetRawSrcInfo) is a frame
// input of exactly this source; label and card kind do not count.
bool MatchWithCurrentBusData(BusStateBaseVirtual* pBus, SrcType eType, XPTInput eInput, int iY, int iCb, int iCr,
                             eTestPattern ePattern, MatteColorSrc eMatte, UINT8 uiBucket);
bool MatchWithCurrentRawBusData(BusStateBaseVirtual* pBus, SrcType eType, XPTInput eInput, int iY, int iCb, int iCr,
                                eTestPattern ePattern, MatteColorSrc eMatte, UINT8 uiBucket);
// Every source field of the row's selection; input type and label stay. 0.
tag_eSysErrors CopyAllDataToBusStateBase(BusStateBaseVirtual* pBus, SrcType eType, XPTInput eInput, UINT16 uiY,
                                         UINT16 uiCb, UINT16 uiCr, eTestPattern ePattern, MatteColorSrc eMatte,
                                         UINT8 uiBucket);
// The second M/E bank under M/E lock reads the right half of the bus map for
// a button whose left and right elements are both frame inputs; every other
// row the left half (*pbLeft true). -9989 (left) without frame settings.
tag_eSysErrors DetermineSideToUse(BusTranslator* pTranslator, ePanelType ePanel, UINT8 uiPanelIndex, int iButton,
                                  bool* pbLeft);
tag_eSysErrors DetermineLinearKeyFillSideToUse(BusTranslator* pTranslator, ePanelType ePanel, UINT8 uiPanelIndex,
                                               int iButton, bool* pbLeft);
bool DoesRegularSrcMatchLastButton(BusTranslator* pTranslator, BusStateBaseVirtual* pBus,
                                   eButtonNumIdxType* peLastButton, bool bIsLeft);
bool DoesKeySrcMatchLastButton(BusTranslator* pTranslator, BusStateBaseVirtual* pAlphaBus,
                               BusStateBaseVirtual* pFillBus, eButtonNumIdxType* peLastButton, bool bIsLeft,
                               bool bLinearKeyFillIsLeft);
// The button's element differs from the row's selection.
bool NeedToUpdateLastButton(BusTranslator* pTranslator, eButtonNumIdxType eButton, BusStateBaseVirtual* pBus,
                            bool bIsLeft);
// Freezes (or unfreezes) the selected crosspoint while the row's lit button
// is held down.
void HandleBusSourceFreeze(BusStateBaseVirtual* pBus, bool bFreeze);
// Whether the row must change its shift page so that the button of its
// selection is shown (true also when that cannot be told).
bool GetToggleVisible(bool bUpdatePanel, BusStateBaseVirtual* pBus, ePanelType ePanel, UINT8 uiPanelIndex);
bool GetKeyToggleVisible(bool bUpdatePanel, BusStateBaseVirtual* pCutBus, BusStateBaseVirtual* pFillBus,
                         ePanelType ePanel, UINT8 uiPanelIndex);
// The same, naming the button (BUTTON_UNKNOWN when none stands for the
// selection).
bool GetToggleVisible2(BusStateBaseVirtual* pBus, ePanelType ePanel, UINT8 uiPanelIndex, eButtonNumIdxType& eTarget);
