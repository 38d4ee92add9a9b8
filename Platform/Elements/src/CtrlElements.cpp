/*
 * Implements the two element value types. Each CtrlBusElement initialiser starts from
 * InitToUnassigned, so the new source overwrites every field the previous one left behind. It then
 * sets the label, the input type and the source fields through SetLabel, SetMatte or SetSrcBucket.
 * Describe builds the text that DebugPrint logs, and both equality operators compare only the
 * fields that the kind of source or target uses. CtrlAuxOutElement maps a button number to its
 * default output from three fixed counts.
 */
#include "elements/CtrlElements.h"

#include <cstring>

#include "platform/Log.h"
#include "source/Src.h"

// --- CtrlBusElement -------------------------------------------------------------

void CtrlBusElement::InitToUnassigned()
{
    szLabel[0] = '\0';
    eInputType = BT_ROUTE_NOT_ASSIGNED;
    // Resetting the whole record means no value from an earlier source, such as a matte colour,
    // survives into the next kind of source.
    sFrameInputInfo = sFrameInputStruct();
}

void CtrlBusElement::InitToBlack()
{
    // Black is built as an ordinary local matte, so it compares equal to any local matte with Y
    // 0x1000 and Cb and Cr 0x8000.
    InitToMatte("Black", Color_UseLocal, kBlackY, kBlackChroma, kBlackChroma);
}

void CtrlBusElement::InitToXPTInput(const char* szNewLabel, XPTInput eInput, ModuleType eModule)
{
    // The reset clears the module type and the source fields of the earlier source, and SetLabel
    // then replaces the empty label.
    InitToUnassigned();
    SetLabel(szNewLabel);
    eInputType = BT_FRAME_INPUT;
    sFrameInputInfo.eSrcType = SrcType_XPTInput;
    sFrameInputInfo.eInputNum = eInput;
    sFrameInputInfo.eModuleType = eModule;
}

void CtrlBusElement::InitToTestPattern(const char* szNewLabel, eTestPattern ePattern)
{
    InitToUnassigned();
    SetLabel(szNewLabel);
    eInputType = BT_FRAME_INPUT;
    sFrameInputInfo.eSrcType = SrcType_TestPattern;
    sFrameInputInfo.eTestPatt = ePattern;
}

void CtrlBusElement::InitToMatte(const char* szNewLabel, MatteColorSrc eSrc, UINT16 uiY, UINT16 uiCb, UINT16 uiCr)
{
    InitToUnassigned();
    SetLabel(szNewLabel);
    eInputType = BT_FRAME_INPUT;
    // SetMatte changes no other field, so it relies on the reset above for the rest of the record.
    SetMatte(eSrc, uiY, uiCb, uiCr);
}

void CtrlBusElement::InitToSrcBucket(UINT8 uiBucket)
{
    InitToUnassigned();
    eInputType = BT_FRAME_INPUT;
    SetSrcBucket(uiBucket);
}

void CtrlBusElement::InitToSrcSettings(SrcSettings src)
{
    // Every value of the settings is copied, not only those of its source type, so fields the type
    // does not use still take part in the equality operator's default branch.
    InitToUnassigned();
    eInputType = BT_FRAME_INPUT;
    sFrameInputStruct& s = sFrameInputInfo;
    s.eSrcType = src.GetSrcType();
    s.uiSrcBucket = src.GetSrcBucket();
    s.eInputNum = src.GetXPTInput();
    s.eTestPatt = src.GetTestPattern();
    s.eMatteSrc = src.GetMatteSrc();
    s.m_MatteY = src.GetMatteY();
    s.m_MatteCb = src.GetMatteCb();
    s.m_MatteCr = src.GetMatteCr();
    s.m_Locked = src.GetLocked();
}

// Neither eInputType nor the label changes, so on an unassigned element IsAssigned stays false
// after this call.
void CtrlBusElement::SetMatte(MatteColorSrc eSrc, UINT16 uiY, UINT16 uiCb, UINT16 uiCr)
{
    sFrameInputInfo.eSrcType = SrcType_Matte;
    sFrameInputInfo.eMatteSrc = eSrc;
    sFrameInputInfo.m_MatteY = uiY;
    sFrameInputInfo.m_MatteCb = uiCb;
    sFrameInputInfo.m_MatteCr = uiCr;
}

void CtrlBusElement::SetSrcBucket(UINT8 uiBucket)
{
    sFrameInputInfo.eSrcType = SrcType_Bucket;
    sFrameInputInfo.uiSrcBucket = uiBucket;
}

bool CtrlBusElement::SetLabel(const char* szNewLabel)
{
    const char* text = szNewLabel ? szNewLabel : "";
    // strnlen reads at most nine characters. For example, "CAMERA 12" (9 characters) keeps "CAMERA
    // 1" and returns false, while "CAM 1" is kept whole and returns true; szLabel has room for
    // eight characters plus the terminator.
    const size_t uiLength = ::strnlen(text, kMaxLabel + 1);
    const size_t uiKept = uiLength > kMaxLabel ? kMaxLabel : uiLength;
    std::memcpy(szLabel, text, uiKept);
    szLabel[uiKept] = '\0';
    return uiLength <= kMaxLabel;
}

std::string CtrlBusElement::Describe() const
{
    const sFrameInputStruct& s = sFrameInputInfo;
    std::string text;
    switch (eInputType)
    {
    case BT_ROUTE_NOT_ASSIGNED:
        // An unassigned element is described without its stale source fields or its label.
        return "not assigned";
    case BT_FRAME_INPUT:
        text = "frame input ";
        break;
    case BT_ROUTER_INPUT:
        text = "router input ";
        break;
    default:
        text = "input type " + std::to_string(eInputType) + " ";
        break;
    }
    switch (s.eSrcType)
    {
    case SrcType_XPTInput:
        text += "xpt " + std::to_string(s.eInputNum) + " (module " + std::to_string(s.eModuleType) + ")";
        break;
    case SrcType_Matte:
        text += "matte " + std::to_string(s.eMatteSrc) + " " + std::to_string(s.m_MatteY) + "/" +
                std::to_string(s.m_MatteCb) + "/" + std::to_string(s.m_MatteCr);
        break;
    case SrcType_TestPattern:
        text += "test pattern " + std::to_string(s.eTestPatt);
        break;
    case SrcType_Bucket:
        text += "source bucket " + std::to_string(s.uiSrcBucket);
        break;
    default:
        text += "source type " + std::to_string(s.eSrcType);
        break;
    }
    // For example, "frame input source bucket 3 'CAM 1'"; an empty label shows as ''.
    return text + " '" + szLabel + "'";
}

void CtrlBusElement::DebugPrint() const
{
    DebugPrintf("CtrlBusElement: %s", Describe().c_str());
}

bool CtrlBusElement::operator==(const CtrlBusElement& other) const
{
    if (eInputType != other.eInputType)
        return false;
    if (eInputType == BT_ROUTE_NOT_ASSIGNED)
        return true;
    const sFrameInputStruct& a = sFrameInputInfo;
    const sFrameInputStruct& b = other.sFrameInputInfo;
    if (a.eSrcType != b.eSrcType)
        return false;
    switch (a.eSrcType)
    {
    case SrcType_XPTInput:
        // The module type the input was chosen on is not compared.
        return a.eInputNum == b.eInputNum;
    case SrcType_Matte:
        // For a matte whose source is not Color_UseLocal, the Y, Cb and Cr values are ignored.
        return a.eMatteSrc == b.eMatteSrc &&
               (a.eMatteSrc != Color_UseLocal ||
                (a.m_MatteY == b.m_MatteY && a.m_MatteCb == b.m_MatteCb && a.m_MatteCr == b.m_MatteCr));
    case SrcType_TestPattern:
        return a.eTestPatt == b.eTestPatt;
    case SrcType_Bucket:
        return a.uiSrcBucket == b.uiSrcBucket;
    default:
        // A source type no one knows: equal only when every value is.
        return a.uiSrcBucket == b.uiSrcBucket && a.eInputNum == b.eInputNum && a.eTestPatt == b.eTestPatt &&
               a.eMatteSrc == b.eMatteSrc && a.m_MatteY == b.m_MatteY && a.m_MatteCb == b.m_MatteCb &&
               a.m_MatteCr == b.m_MatteCr;
    }
}

// --- CtrlAuxOutElement ----------------------------------------------------------

namespace
{
constexpr int kMixerAuxOutputs = 6;
constexpr int kAuxCardOutputs = 8;
constexpr int kAuxButtons = 30;
} // namespace

void CtrlAuxOutElement::Init(int iIndex)
{
    // Clearing first means that an index outside 0 to 29 leaves the element fully unassigned.
    InitToUnassigned(true);
    if (iIndex < 0 || iIndex >= kAuxButtons)
        return;
    if (iIndex < kMixerAuxOutputs)
    {
        InitUsingModuleSlotOutIndex(Crosspoint_Mixer_Module, SlotNum_8, static_cast<UINT16>(iIndex),
                                    AUX_SRC_TYPE_FRAME);
        return;
    }
    // For example, index 6 gives card output 0, which is slot 11 output 0; index 14 gives card
    // output 8, which is SlotNum_11 plus 1, output 0; index 29 gives card output 23, which is
    // SlotNum_11 plus 2, output 7.
    const int iCardOutput = iIndex - kMixerAuxOutputs;
    InitUsingModuleSlotOutIndex(Aux_Output_Module, static_cast<SlotNumber>(SlotNum_11 + iCardOutput / kAuxCardOutputs),
                                static_cast<UINT16>(iCardOutput % kAuxCardOutputs), AUX_SRC_TYPE_FRAME);
}

void CtrlAuxOutElement::InitToUnassigned(bool bClearAll)
{
    if (bClearAll)
        *this = CtrlAuxOutElement();
    else
        eOutType = AUX_SRC_TYPE_NOT_ASSIGNED;
}

void CtrlAuxOutElement::InitUsingModuleSlotOutIndex(ModuleType eModule, SlotNumber eSlot, UINT16 uiNewIndex,
                                                    eAuxBusOutputType eType)
{
    eOutType = eType;
    eSlotNum = eSlot;
    eModuleType = eModule;
    uiIndex = uiNewIndex;
}

bool CtrlAuxOutElement::MatchUsingModuleSlotOutIndex(ModuleType eModule, SlotNumber eSlot, UINT16 uiOutIndex) const
{
    // After InitToUnassigned(false) the target is kept, but the IsAssigned check stops the element
    // from matching it.
    return IsAssigned() && eModuleType == eModule && eSlotNum == eSlot && uiIndex == uiOutIndex;
}

bool CtrlAuxOutElement::operator==(const CtrlAuxOutElement& other) const
{
    if (eOutType != other.eOutType)
        return false;
    if (!IsAssigned())
        return true;
    // The side was already compared through eOutType; qInputSrcName is not compared.
    return eSlotNum == other.eSlotNum && eModuleType == other.eModuleType && uiIndex == other.uiIndex;
}
