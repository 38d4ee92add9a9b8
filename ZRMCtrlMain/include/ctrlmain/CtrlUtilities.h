// Which card sits in an output slot and whether it is ready, the source of a
// module output in a settings tree, the device strings with which the
// touch-screen menu names an input or output, and small range checks.
// Cards are read from the installed frame mirror (ctrlmain/CtrlFrameModel.h).
#pragma once

#include <string>

#include "Interface/ButtonTypes.h"
#include "base/ModelTypes.h"
#include "base/SysErrors.h"
#include "ctrlmain/CtrlFrameModel.h"
#include "frameobj/CtrlNotifyTypes.h"
#include "frameobj/FrameTypes.h"
#include "platform/Types.h"
#include "video/VideoFormatDefs.h"
#include "xml/DataLabels.h"

class FrameSettings;
class SrcSettings;

// --- cards in the output slots ----------------------------------------------------------------
// The ready card of slot 11, 12 or 13: the aux output card first, then the
// universal output card, then (slot 11 only) the multiviewer; otherwise
// Unknown_Module. Without a mirrored status nothing is written.
void FindCardInSlot(SlotNumber eSlot, ModuleType* peModule);
// Whether that card is ready: the mixer card, the multiviewer (slot
// ignored), or the output card of slot 11 to 13. Other kinds are logged.
bool CardAvailable(ModuleType eModule, SlotNumber eSlot);
bool CardAvailable(const CtrlAuxOutElement& element);
// Copies the programme (bIsPGM) or preview source of a module output from
// the settings tree: mixer aux outputs 0..5, universal output channels 0..1
// and aux output card outputs 0..7 of slots 11 to 13. False, nothing copied,
// for anything else.
bool TranslateModuleSlotOutToSrc(ModuleType eModule, SlotNumber eSlot, int iOutIndex, SrcSettings* pSrc,
                                 FrameSettings* pFrameSettings, bool bIsPGM);

// --- device strings of the touch-screen menu ------------------------------------------------------
// An input is "module slot input connector", an output "module slot output",
// blank-separated decimal integers; text after them is ignored. Every parser
// gives -8999 for too few numbers and -9994 for a number outside its range,
// writing nothing then; 0 means every value written is in range.
//
// The crosspoint of an input (or, for the mixer card, the downstream-key
// input index with *pbDSKInput set) and its connector's label. -9989
// without a frame mirror. A connector other than 1 (SDI), 2 (HD15) or 3
// (DVI) counts as "HD15Conn"; with bCheckConnectorToo it writes that label
// and -1 and gives -9994.
eSysErrors ConvertDeviceToXPT(const std::string& device, int* piXPTNum, bool* pbDSKInput,
                              eDataLabel* peConnDataLabel, bool bCheckConnectorToo);
// Module kind, slot (1..14), 1-based input (1..8) and, when the caller
// takes it, the connector (1..3), which then must be there (-8999 without).
eSysErrors ConvertDeviceToParams(const std::string& device, ModuleType* peModule, int* piSlotNum, int* piInputNum,
                                 tag_eConnectorType* peActiveConn);
// Module kind, slot (1..14) and output (0..15).
eSysErrors ConvertOutputDeviceToParams(const std::string& device, ModuleType* peModule, int* piSlotNum,
                                       int* piOutputNum);
// A universal input card (slots 2..7 give 0..5), its channel (inputs 1..2
// give 0..1) and the connector's label.
eSysErrors ConvertDeviceToUICNumber(const std::string& device, int* piUICIndex, int* piUIChannelIndex,
                                    eDataLabel* peConnDataLabel);
// A universal output card (slots 11..13 give 0..2) and its channel (1..2
// give 0..1).
eSysErrors ConvertDeviceToUOCIndex(const std::string& device, int* piUOCIndex, int* piUOCChannelIndex);
// "module slot channel keyframe": a DVE card (slots 9..10 give 0..1), its
// channel and key frame (1..2 give 0..1).
eSysErrors ConvertDeviceToDVEIndex(const std::string& device, int* piDVEIndex, int* piDVEChannelIndex,
                                   int* piDVEKeyFrameIndex);
// Whether ref holds endChar and src starts (case-sensitively) with the part
// of ref before its first endChar.
bool StrStartsWith(const std::string& src, const std::string& ref, char endChar);

// --- small checks -------------------------------------------------------------------------------------
// "HALF_MIXER_PANEL" ... "PANEL_TYPE_DONT_CARE"; "Unknown panel type" else.
const char* PanelTypeToString(ePanelType ePanel);
// A module kind the model names: 0 to 6, Unknown_Module (31) or System_Module (32).
bool IsKnownModule(int iModule);
// A source bucket number the controller accepts: 0 to 75. The mirror's
// bucket table holds 75 (0 to 74); whatever indexes it checks against that
// table (IsSrcBucketInTable), not this range.
bool IsSrcBucketIdxValid(int iIndex);
// A bucket the mirror's table holds: 0 to 74.
bool IsSrcBucketInTable(int iIndex);
// 0 for the six lamp values, else -9994.
eSysErrors InRange_eLEDValue_Enum(eLEDValue eValue);
// 0 for BUTTON_RELEASED and BUTTON_PRESSED, else -9994.
eSysErrors InRange_eButtonState_Enum(eButtonState eState);
