// Translations that both the frame object and the controller use: the
// crosspoint inputs of the input cards, the crosspoint outputs that feed the
// keyers, the widescreen screens of the universal output channels, and the
// menu's address texts of DVE and universal output channels. Pure functions
// of their arguments.
#pragma once

#include <string>

#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "elements/ElementTypes.h"
#include "platform/Types.h"
#include "source/SrcTypes.h"

// --- crosspoint inputs of the cards -------------------------------------------------
// The slot and card input m (0..7, as the crosspoint names it: SLOTn_INm) of a
// crosspoint input fed by a card (the input cards in slots 1 to 7, the DVE
// cards in 9 and 10, the multiviewer in 11, the system card in 14). False,
// nothing written, for the mix-effect returns and the test input.
bool XPTToSlotCardInput(XPTInput eXPT, UINT8* puiSlot, UINT8* puiCardInput);
// The crosspoint input of card input m of a slot; XPTInput_TEST_IN where
// there is none.
XPTInput SlotCardInputToXPT(UINT8 uiSlot, UINT8 uiCardInput);

// The slot and 1-based input of an input card's crosspoint, as the card of
// the given kind presents it: a native card (slots 1 to 4) its eight inputs,
// a universal card (slots 2 to 7) its two channels (card inputs 4 and 5 are
// channel 1, 6 and 7 channel 2). 0 with both written 0 and -9994 when that
// kind of card presents no such input.
eSysErrors TranslateXPTToSlotInputGUI(XPTInput eXPT, UINT8* puiSlot, UINT8* puiInput, ModuleType eModule);

// --- keyer inputs -------------------------------------------------------------------------
// The crosspoint output that feeds one side (0 alpha, 1 fill) of a key: keys
// 0 and 1 of the full banks, and the downstream key of the half bank (key
// ignored). XPTOutput_TEST_OUT for anything else.
XPTOutput TranslateBankKeyInfoToXPTOutput(BankEnum eBank, INT8 iKey, INT8 iSide);
// The inverse: the bank, key (0 for the downstream key) and side an output
// feeds. -9993 (eERR_NOT_FOUND), nothing written, for an output that feeds
// no keyer.
eSysErrors TranslateXPTOutputToBankKeyInfo(XPTOutput eOutput, BankEnum* peBank, INT8* piKey, INT8* piSide);

// --- widescreen screens ------------------------------------------------------------------
// The screen of a universal output channel (slot 11..13, channel 0..1);
// eUOScreen_None for anything else.
eUOScreen TranslateUOCardChannelToWideScreenChannelEnum(SlotNumber eSlot, int iChannel);
// The slot and channel of a screen; -9994, nothing written, for
// eUOScreen_None and any other value.
eSysErrors TranslateWideScreenChannelEnumToUOCardChannel(eUOScreen eScreen, SlotNumber* peSlot, int* piChannel);

// --- the menu's address texts --------------------------------------------------------------
// An address is "module slot channel[ keyframe]": blank-separated decimal
// numbers, the module as ModuleType, channel and key frame counted from 1.
// The DVE card, channel and key frame, each counted from 1 (card 1 is slot 9).
std::string TranslateDVECardToString(UINT16 uiCard, UINT16 uiChannel, UINT8 uiKeyFrame);
// The same by slot (9 or 10).
std::string TranslateDVESlotToString(SlotNumber eSlot, UINT16 uiChannel, UINT8 uiKeyFrame);
// The universal output card and channel, each counted from 1 (card 1 is
// slot 11).
std::string TranslateUOCCardToString(UINT16 uiCard, UINT16 uiChannel);

// Read an address back: module, slot, channel (and key frame) exactly as
// written; text after them is ignored. -8999 (eERR_CMD_PARAM_ERROR),
// nothing written, when too few numbers lead the text. Ranges are the
// caller's to check.
eSysErrors ConvertDeviceToUOCParams(const std::string& device, ModuleType* peModule, int* piSlot, int* piChannel);
eSysErrors ConvertDeviceToDVEParams(const std::string& device, ModuleType* peModule, int* piSlot, int* piChannel,
                                    int* piKeyFrame);

// Up to iMax blank-separated decimal integers from the start of text, as
// "%d %d ..." reads them: white space, an optional sign, digits. Stops at the
// first text that is not a number, and at a number that does not fit an int.
// The count read.
int ScanDeviceInts(const std::string& text, int* piValues, int iMax);
