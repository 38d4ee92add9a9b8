// Keyers and DVE channels inside a whole settings tree: where a key, a key
// source, a DVE channel or a key frame's source sits, whether a key's cut or
// fill runs through a DVE channel, the source a key really shows behind a DVE
// return, the copies between the three forms of a source, and the bank of a
// panel. Nothing here locks: the caller holds the tree (a working copy, or the
// mirror under the model lock).
#pragma once

#include "Interface/PanelTypes.h"
#include "elements/CtrlElements.h"
#include "elements/ElementTypes.h"
#include "elements/FrameInputStruct.h"
#include "base/ModelTypes.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"

class BGSettings;
class FrameSettings;
class KeySettings;
class SrcSettings;
class DVEChannelSettings;
class FrameXMLData;

// --- source copies -------------------------------------------------------------------------
// Type, crosspoint, test pattern, matte (source and three values) and bucket;
// the destination's lock, module and, for SrcSettings, label stay as they
// were. -9989 for a null SrcSettings destination, else 0.
eSysErrors CopyTranslatorFrame(const sFrameInputStruct& src, sFrameInputStruct* pDst);
eSysErrors CopyTranslatorFrame(const sFrameInputStruct& src, SrcSettings* pDst);
eSysErrors CopyTranslatorFrame(const CtrlBusElement& src, SrcSettings* pDst);
eSysErrors CopyTranslatorFrame(SrcSettings& src, sFrameInputStruct* pDst);

// --- positions in a tree --------------------------------------------------------------------
// Key 0 or 1 of a full bank, the half bank's key (index ignored); null for a
// null tree, another bank or, on a full bank, another key index.
KeySettings* GetKeySettingPointer(BankEnum eBank, INT8 iKeyIndex, FrameSettings* pFS);
// The background of a full bank or the half bank; null for a null tree or
// another bank.
BGSettings* GetBGSettingPointer(BankEnum eBank, FrameSettings* pFS);
// The cut (0, label eAlphaSrc) or fill (1, eFillSrc) source; null, the label
// untouched, for anything else.
SrcSettings* GetKeySrcPointer(BankEnum eBank, INT8 iKeyIndex, INT8 iCutOrFill, FrameSettings* pFS,
                              eDataLabel* peKeyLabel);
// Null for a card, channel or key frame of 2 or more, or a null tree.
DVEChannelSettings* GetDVEChnlSettingPointer(UINT8 uiCard, UINT8 uiChannel, FrameSettings* pFS);
SrcSettings* GetDVESrcSettingPointer(UINT8 uiCard, UINT8 uiChannel, UINT8 uiKeyFrame, FrameSettings* pFS);

// --- keys through DVE channels --------------------------------------------------------------
// Whether one side of a key is fed through a DVE channel: a channel whose
// crosspoint output is the one feeding that side. With bConsiderFillType the
// fill side of a self-filled luma or chroma key in DVE mode is looked up on
// its cut side. Card 1's channels are looked at after card 0's and win.
// Not found: *pbAssigned false and *peDVEMode Mode_Off, the indices
// untouched.
void IsKeyAssignedToDVE(BankEnum eBank, INT8 iKeyIndex, INT8 iCutOrFill, FrameSettings* pFS, bool* pbAssigned,
                        INT8* piDVEIndex, INT8* piDVEChnlIndex, Mode* peDVEMode, bool bConsiderFillType);
// The source a key source really shows: for a DVE channel's return, that
// channel's key frame uiKeyFrameIndex source in the tree; a matte, a test
// pattern or another crosspoint is itself (another type is logged and is
// itself too). Null for a null source or tree, or a key frame of 2 or more.
SrcSettings* GetActualKeySourcePointerForPreset(SrcSettings* pKeySrc, UINT8 uiKeyFrameIndex,
                                                FrameSettings* pEMEMSettings);
// The DVE card and channel whose output comes back on a crosspoint input
// (slot 9 inputs 4 and 6, slot 10 inputs 4 and 6); false, nothing written,
// for any other input.
bool GetDVEChannelOfReturn(XPTInput eInput, UINT8* puiCard, UINT8* puiChannel);
// A copy of what the pointer form finds; the key source itself where it finds
// nothing.
SrcSettings GetActualKeySource(SrcSettings& keySrc, UINT8 uiKeyFrameIndex, FrameSettings* pFS);
// One channel's motion threshold, de-interlacer and whole effect onto
// another, marked set, the copied key frames numbered 0 and 1. Nothing for an
// index outside 0..1.
void CopyDVESettings(INT8 iSrcCard, INT8 iSrcChannel, INT8 iDstCard, INT8 iDstChannel, FrameSettings* pFS);

// The crosspoint input on which a DVE channel's output comes back; false,
// *peInput untouched, where there is none.
bool GetDVEReturnInput(int iCard, int iChannel, XPTInput* peInput);
// After a keyer was copied into a tree: a self-filled (not linear) key's fill
// becomes its alpha; a split luma key in DVE mode whose fill runs through a
// channel takes that channel's return as fill.
void AdjustFillSourceDuringCopyKeySettings(FrameSettings* pFS, KeySettings* pKey, BankEnum eBank, INT8 iKeyIndex);

// --- memories --------------------------------------------------------------------------------
// The source one side of a key gets when a memory (pEMEMSettings) is recalled
// with a new bus element for it: a key that runs through a DVE channel in DVE
// mode (looked up on the memory's tree when it holds DVE card 0 channel 0's
// output, else on the current tree) gets the channel's return, and the
// element goes into both of the channel's key frames in the memory's tree;
// any other key gets the element itself. The key source is then marked set.
// -9989 for a null key source or memory tree, else 0.
eSysErrors HandlePresetKeySource(BankEnum eBank, INT8 iKeyIndex, INT8 iCutOrFill, SrcSettings* pKeySrc,
                                 FrameSettings* pEMEMSettings, FrameSettings* pCurrentSettings,
                                 const CtrlBusElement& busElement);
// Writes M/E 1's mix-effect settings and both keys (their sources left out)
// as M/E 2's into the document, as a memory the caller sends; nothing else of
// the tree is marked. -9989 without a tree, a frame object or a document;
// else the recall's result.
eSysErrors SyncME1ToME2Settings(FrameSettings* pCurrentSettings, FrameXMLData* pXMLData);

// --- banks and panels -----------------------------------------------------------------------
// An unknown bank or panel type is logged and taken as the half bank.
void TranslateBankEnumToPanelType(BankEnum eBank, INT8 iKeyIndex, ePanelType* pePanel, int* piPanelInstance,
                                  int* piKeyInstance);
void TranslatePanelTypeToBankEnum(ePanelType ePanel, int iPanelInstance, int iKeyInstance, BankEnum* peBank,
                                  INT8* piKeyIndex);

// The frame object's entry for these questions (frameobj/FrameServices.h
// CtrlCoreIF): start-up installs it, shutdown removes it where it is still
// the one installed.
void InstallCtrlCoreEntry();
void RemoveCtrlCoreEntry();
