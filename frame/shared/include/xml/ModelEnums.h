// Declarations of the model's enumerations that the frame document reads and
// writes by name. Each is defined in full, with the same underlying type, by
// the header of the entity it belongs to; here they only need to be nameable.
#pragma once

#include "platform/Types.h"

enum KeyType : INT32;
enum WipeEdgeType : INT32;
enum TransType : INT32;
enum WipeType : INT32;
enum KeySourceMode : INT32;
enum XPTInput : INT32;
enum XPTOutput : INT32;
enum KeyFillType : INT32;
enum TransCurve : INT32;
enum ColorSpace : INT32;
enum KeyEdgeType : INT32;
enum SrcType : INT32;
enum MatteColorSrc : INT32;
enum eSampleMode : INT32;
enum eDecoderType : INT32;
enum eCLNOut : INT32;
enum eTestPattern : INT32;
enum eFrameFormat : INT32;
enum eMVFormat : INT32;
enum VidRefOutType : INT32;
enum CardState : INT32;
enum SlotState : INT32;
enum CodeState : INT32;
enum FrameState : INT32;
enum RearCardState : INT32;
enum ModuleType : INT32;
enum Mode : INT32;
enum FrameSyncMode : INT32;
enum SyncStatus : INT32;
enum tag_eConnectorType : INT32;
enum eFormatType : INT32;
enum eVidFNumber : INT32;
enum eDeinterlacerType : INT32;
enum WipeDirection : INT32;
enum eResetType : INT32;
enum eDVEFlipMode : INT32;
enum eBorderType : INT32;
enum eUnitType : INT32;
enum eMVLayoutType : INT32;
enum eSyncPolarity : INT32;
enum eHD15SyncType : INT32;
enum eSOGType : INT32;
enum eMEOrderType : INT32;
enum eAuxMixerType : INT32;
enum eWidescreenType : INT32;
enum eUOScreen : INT32;
