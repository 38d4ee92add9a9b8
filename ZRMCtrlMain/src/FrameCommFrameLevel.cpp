// The builders that act on the frame as a whole and on its shared resources:
// output format, video reference, network address, general-purpose and tally
// outputs, event log, reset, DVE links, black on loss of signal; source and
// colour buckets; widescreen walls; the still store.
#include <iterator>
#include <string>

#include "SectionWriters.h"
#include "base/IPAddr.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "elements/FrameInputStruct.h"
#include "source/Src.h"
#include "still/StillBuffer.h"
#include "video/VideoFormatSettings.h"

namespace
{

// Holds no sections, for builders whose values sit with no path below the frame.
const SectionList kFrameRoot{};
// The address, mask and apply builders all share this path.
const SectionList kNetwork{{eSystemCard, 0}, {eEnetTag, 0}};
const SectionList kStillManager{{eStillStoreMgrTag, 0}};

// The wall number becomes the Widescreen section's instance.
SectionList Widescreen(UINT8 uiWall) { return {{eWidescreenTag, uiWall}}; }
SectionList StillManagerAnd(eDataLabel eLabel, UINT32 uiInstance)
{
    return {{eStillStoreMgrTag, 0}, {eLabel, uiInstance}};
}

// An address as the frame takes it: four dotted parts of 0 to 255, printed
// back without leading zeros or blanks. A mask must also hold its ones
// contiguous from the top.
bool CanonicalAddress(const char* szText, bool bMask, std::string* psOut)
{
    UINT32 uiAddr = 0;
    if (!ParseDottedQuad(szText, &uiAddr))
        return false;
    // A mask's host bits must be one run of ones from bit 0, which is true exactly when x & (x +
    // 1) is 0. For example, 0xFFFFFF00 gives x = 0xFF and x + 1 = 0x100, which passes. 0xFF00FF00
    // gives x = 0x00FF00FF and x + 1 = 0x00FF0100, whose AND 0x00FF0000 fails. An all-ones word
    // passes, and so does an all-zero word, since x + 1 wraps to 0.
    const UINT32 uiHost = ~uiAddr;
    if (bMask && (uiHost & (uiHost + 1)) != 0)
        return false;
    char text[16];
    FormatDottedQuad(uiAddr, text);
    *psOut = text;
    return true;
}

// Bits of a set word and a clear word, "Set" first, each only when not 0.
eSysErrors AddSetAndClear(FrameXMLData& doc, UINT32 uiSet, UINT32 uiClear)
{
    eSysErrors result = eERR_OK;
    // If both words are 0, nothing is written, though the section is still built and sent. A set
    // word with bit 31 set becomes a negative INT32.
    if (uiSet != 0)
        result = doc.AddINT32(eSetTag, static_cast<INT32>(uiSet), true);
    if (result >= 0 && uiClear != 0)
        result = doc.AddINT32(eClearTag, static_cast<INT32>(uiClear), true);
    return result;
}

auto Flag(eDataLabel eLabel)
{
    return [eLabel](FrameXMLData& doc) { return AddFlag(doc, eLabel); };
}

} // namespace

// --- section pairs -------------------------------------------------------------------------------

eSysErrors FrameComm::OpenWidescreenSettings(eXMLDataType eXMLType, UINT8 uiWall, FrameXMLData* pXMLData)
{
    return OpenSectionPair(pXMLData, eXMLType, Widescreen(uiWall));
}
eSysErrors FrameComm::CloseWidescreenSettings(UINT8 uiWall, FrameXMLData* pXMLData)
{
    return CloseSectionPair(pXMLData, Widescreen(uiWall));
}
eSysErrors FrameComm::OpenStillSettings(eXMLDataType eXMLType, eDataLabel eLabel, UINT8 uiInstance,
                                        FrameXMLData* pXMLData)
{
    return OpenSectionPair(pXMLData, eXMLType, {{eLabel, uiInstance}});
}
eSysErrors FrameComm::CloseStillSettings(eDataLabel eLabel, UINT8 uiInstance, FrameXMLData* pXMLData)
{
    return CloseSectionPair(pXMLData, {{eLabel, uiInstance}});
}

// --- frame level ---------------------------------------------------------------------------------

eSysErrors FrameComm::SetFrameOutputFormat(eFrameFormat eFormat)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                        AtSections(XML_COMMAND, kFrameRoot, [eFormat](FrameXMLData& doc) {
                            return doc.AddINT32(eResetOutputCmd, static_cast<INT32>(eFormat), true);
                        }));
}

eSysErrors FrameComm::SetFrameOutputFormat(VideoFormatSettings sFormat)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                        AtSections(XML_SETTING, kFrameRoot, [sFormat](FrameXMLData& doc) {
                            VideoFormatSettings sOne = sFormat;
                            return sOne.ToXML(doc, XML_QUERY_SETTINGS, true);
                        }));
}

eSysErrors FrameComm::SetVidRefINT32(eXMLDataType eXMLType, eDataLabel eLabel, INT32 iValue)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(eXMLType, {{eSystemCard, 0}, {eVidRefTag, 0}},
                                   [eLabel, iValue](FrameXMLData& doc) { return doc.AddINT32(eLabel, iValue, true); }));
}

eSysErrors FrameComm::SetFrameStaticIP(const char* szAddress)
{
    std::string sAddress;
    // The address is checked and rewritten before anything is built, so a bad address returns
    // eERR_OUT_OF_RANGE and nothing is sent. The writer keeps its own copy of the text.
    if (!CanonicalAddress(szAddress, false, &sAddress))
        return eERR_OUT_OF_RANGE;
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                        AtSections(XML_SETTING, kNetwork, [sAddress](FrameXMLData& doc) {
                            return doc.AddString(eStaticIPAddressTag, sAddress.c_str(), true);
                        }));
}

eSysErrors FrameComm::SetFrameNetmask(const char* szNetmask)
{
    std::string sMask;
    if (!CanonicalAddress(szNetmask, true, &sMask))
        return eERR_OUT_OF_RANGE;
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                        AtSections(XML_SETTING, kNetwork, [sMask](FrameXMLData& doc) {
                            return doc.AddString(eStaticNetMaskTag, sMask.c_str(), true);
                        }));
}

eSysErrors FrameComm::SetFrameStaticIPAndNetMask(const char* szAddress, const char* szNetmask)
{
    std::string sAddress;
    std::string sMask;
    // Both parts must pass before either is written, so they are always sent together in one
    // document or not at all.
    if (!CanonicalAddress(szAddress, false, &sAddress) || !CanonicalAddress(szNetmask, true, &sMask))
        return eERR_OUT_OF_RANGE;
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                        AtSections(XML_SETTING, kNetwork, [sAddress, sMask](FrameXMLData& doc) {
                            eSysErrors result = doc.AddString(eStaticIPAddressTag, sAddress.c_str(), true);
                            if (result >= 0)
                                result = doc.AddString(eStaticNetMaskTag, sMask.c_str(), true);
                            return result;
                        }));
}

eSysErrors FrameComm::ApplyFrameStaticIPAndNetMask()
{
    // Applying the stored address and mask is a Reset flag in a command document on the network
    // path.
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly, AtSections(XML_COMMAND, kNetwork, Flag(eResetTag)));
}

eSysErrors FrameComm::SetGPO(const bool* pbOutputs)
{
    if (!pbOutputs)
        return eERR_POINTER_INVALID;
    UINT32 uiSet = 0;
    UINT32 uiClear = 0;
    // pbOutputs must hold kGPOOutputs entries, and each output lands in exactly one word. For
    // example, {true, false, true} gives set 0b101 and clear 0b010. The shift needs kGPOOutputs to
    // be at most 32.
    for (int i = 0; i < kGPOOutputs; ++i)
        (pbOutputs[i] ? uiSet : uiClear) |= 1u << i;
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                        AtSections(XML_COMMAND, {{eSystemCard, 0}, {eGPIOTag, 0}},
                                   [uiSet, uiClear](FrameXMLData& doc) { return AddSetAndClear(doc, uiSet, uiClear); }));
}

eSysErrors FrameComm::SetTally(const eTallyMatchAction* peActions)
{
    if (!peActions)
        return eERR_POINTER_INVALID;
    UINT32 uiSet = 0;
    UINT32 uiClear = 0;
    // peActions must hold kTallyOutputs entries. Any action other than TALLY_SET or TALLY_CLEAR
    // puts its bit in neither word, so that output is left out of the command.
    for (int i = 0; i < kTallyOutputs; ++i)
    {
        if (peActions[i] == TALLY_SET)
            uiSet |= 1u << i;
        else if (peActions[i] == TALLY_CLEAR)
            uiClear |= 1u << i;
    }
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                        AtSections(XML_COMMAND, {{eSystemCard, 0}, {eTallyTag, 0}},
                                   [uiSet, uiClear](FrameXMLData& doc) { return AddSetAndClear(doc, uiSet, uiClear); }));
}

eSysErrors FrameComm::ClearFrameLog()
{
    // The writer adds nothing; the Clear section under the system card is the whole command.
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                        AtSections(XML_COMMAND, {{eSystemCard, 0}, {eClearTag, 0}},
                                   [](FrameXMLData&) { return eERR_OK; }));
}

eSysErrors FrameComm::SetReset(UINT8 uiResetType)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                        AtSections(XML_COMMAND, kFrameRoot, [uiResetType](FrameXMLData& doc) {
                            return doc.AddUINT8(eResetTag, uiResetType, true);
                        }));
}

eSysErrors FrameComm::SetLinkInfo(UINT32 uiLinks)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, kFrameRoot, [uiLinks](FrameXMLData& doc) {
                            return doc.AddUINT32(eDVELinksTag, uiLinks, true);
                        }));
}

eSysErrors FrameComm::SetBlackLOS(Mode eMode)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, kFrameRoot, [eMode](FrameXMLData& doc) {
                            return doc.AddINT32(eBlackOnInvalidMode, static_cast<INT32>(eMode), true);
                        }));
}

// --- buckets -------------------------------------------------------------------------------------

eSysErrors FrameComm::SetSourceBucket(SrcSettings sSrcInfo, bool bSendToFrame, bool bProcessInt,
                                      FrameXMLData* pXMLData)
{
    // The object's own number is the bucket it sets; a bucket source must
    // name one of the buckets too. Checked before anything is written.
    if (!IsSrcBucketInTable(sSrcInfo.m_num) || !IsKnownSrcObject(sSrcInfo))
        return eERR_OUT_OF_RANGE;
    // With a non-null pXMLData the bucket is written there and not sent. Without one, an own
    // document is sent with the caller's flags.
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, sSendFlags{bSendToFrame, bProcessInt, kCommandTimeoutMS},
                        AtSections(XML_SETTING, {{eBucketsTag, 0}, {eSrcBucketsTag, 0}},
                                   [this, sSrcInfo](FrameXMLData& doc) { return CreateSrcSettings(&doc, sSrcInfo); }));
}

eSysErrors FrameComm::SetColorBGInfo(UINT8 uiBucket, UINT16 uiY, UINT16 uiCb, UINT16 uiCr)
{
    // The colour bucket number becomes the Color section's instance.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, {{eBucketsTag, 0}, {eColorBucketsTag, 0}, {eColorTag, uiBucket}},
                                   [=](FrameXMLData& doc) { return AddColorYCbCr(doc, uiY, uiCb, uiCr); }));
}

// --- widescreen ----------------------------------------------------------------------------------

eSysErrors FrameComm::SetWSType(UINT8 uiWall, UINT8 uiType)
{
    // The type is sent first in its own document.
    const eSysErrors result = BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                                           AtSections(XML_SETTING, Widescreen(uiWall), [uiType](FrameXMLData& doc) {
                                               return doc.AddINT32(eWSTypeTag, uiType, true);
                                           }));
    // Type 0 also sends a reset command to the wall as a second document. That second send happens
    // whatever the first result was, and its result is what is returned.
    if (uiType != 0)
        return result;
    return SetWSResetCMD(uiWall);
}

eSysErrors FrameComm::SetWSSourcePos(eDataLabel eLabel, UINT8 uiWall, INT16 iPosition)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, Widescreen(uiWall), [eLabel, iPosition](FrameXMLData& doc) {
                            return doc.AddINT16(eLabel, iPosition, true);
                        }));
}

eSysErrors FrameComm::SetWSOverlap(eDataLabel eLabel, UINT8 uiWall, INT16 iOverlap)
{
    // An overlap is written the same way as a position, as one INT16 under the given label.
    return SetWSSourcePos(eLabel, uiWall, iOverlap);
}

eSysErrors FrameComm::SetWSGamma(eDataLabel eLabel, UINT8 uiWall, double dGamma)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, Widescreen(uiWall), [eLabel, dGamma](FrameXMLData& doc) {
                            return doc.AddDouble(eLabel, dGamma, true);
                        }));
}

eSysErrors FrameComm::SetWSFeatherMode(UINT8 uiWall, Mode eMode)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, Widescreen(uiWall), [eMode](FrameXMLData& doc) {
                            return doc.AddINT32(eFeatherMode, static_cast<INT32>(eMode), true);
                        }));
}

eSysErrors FrameComm::SetWSAssignedOutputs(UINT8 uiWall, UINT8 uiScreen0, UINT8 uiScreen1, UINT8 uiScreen2,
                                           UINT8 uiScreen3, UINT8 uiScreen4, UINT8 uiScreen5)
{
    const UINT8 screens[] = {uiScreen0, uiScreen1, uiScreen2, uiScreen3, uiScreen4, uiScreen5};
    // kScreens pairs with screens by index, so screen i is written under eScreen{i}Tag. Writing
    // stops at the first failure.
    static constexpr eDataLabel kScreens[] = {eScreen0Tag, eScreen1Tag, eScreen2Tag,
                                              eScreen3Tag, eScreen4Tag, eScreen5Tag};
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, Widescreen(uiWall), [screens](FrameXMLData& doc) {
                            eSysErrors result = eERR_OK;
                            for (size_t i = 0; result >= 0 && i < std::size(screens); ++i)
                                result = doc.AddUINT8(kScreens[i], screens[i], true);
                            return result;
                        }));
}

eSysErrors FrameComm::SetWSResetCMD(UINT8 uiWall)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_COMMAND, Widescreen(uiWall), Flag(eResetTag)));
}

eSysErrors FrameComm::SetWSValuesToDefault(UINT8 uiWall)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, Widescreen(uiWall), [](FrameXMLData& doc) {
                            // All seven defaults go in one document, in this order, stopping at
                            // the first failed write.
                            eSysErrors result = doc.AddINT16(eHOverlap, 0, true);
                            if (result >= 0)
                                result = doc.AddINT16(eVOverlap, 0, true);
                            if (result >= 0)
                                result = doc.AddINT32(eFeatherMode, 0, true);
                            if (result >= 0)
                                result = doc.AddDouble(eHGammaTag, 1.0, true);
                            if (result >= 0)
                                result = doc.AddDouble(eVGammaTag, 1.0, true);
                            if (result >= 0)
                                result = doc.AddINT16(eSourceHPos, 0, true);
                            if (result >= 0)
                                result = doc.AddINT16(eSourceVPos, 0, true);
                            return result;
                        }));
}

// --- still store ---------------------------------------------------------------------------------

eSysErrors FrameComm::SetStillCaptureSource(sFrameInputStruct sFrameInfo, bool /*bUnused*/, bool bSendToFrame,
                                            bool bProcessInt)
{
    // The source is checked before anything is built, so a rejected source is never sent.
    if (!IsKnownSrcType(sFrameInfo))
        return eERR_OUT_OF_RANGE;
    return BuildCommand(eDocChoice::Own, nullptr, sSendFlags{bSendToFrame, bProcessInt, kCommandTimeoutMS},
                        AtSections(XML_SETTING, StillManagerAnd(eCaptureSrcTag, 0),
                                   [this, sFrameInfo](FrameXMLData& doc) { return CreateSrcSettings(&doc, sFrameInfo); }));
}

eSysErrors FrameComm::SetStillStoreDelete(UINT8 uiKind, UINT8 uiStore)
{
    // Kind 0 deletes one store, kind 1 sends DeleteAll and kind 2 sends EraseAll. Any other kind
    // sends a command holding only the still-store manager section.
    switch (uiKind)
    {
    case 0:
        return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                            AtSections(XML_COMMAND, StillManagerAnd(eStillStoreTag, uiStore), Flag(eDeleteCmdTag)));
    case 1:
        return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                            AtSections(XML_COMMAND, kStillManager, Flag(eDeleteAllCmdTag)));
    case 2:
        return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                            AtSections(XML_COMMAND, kStillManager, Flag(eEraseAllCmdTag)));
    default:
        return BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                            AtSections(XML_COMMAND, kStillManager, [](FrameXMLData&) { return eERR_OK; }));
    }
}

eSysErrors FrameComm::SetStillBufferRecallMode(UINT8 uiBuffer, eRecallMode eMode)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, StillManagerAnd(eStillBufferTag, uiBuffer), [eMode](FrameXMLData& doc) {
                            return doc.AddINT32(eRecallModeTag, static_cast<INT32>(eMode), true);
                        }));
}

eSysErrors FrameComm::SetStillBufferSource(UINT8 uiBuffer, UINT16 uiSource)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, StillManagerAnd(eStillBufferTag, uiBuffer),
                                   [uiSource](FrameXMLData& doc) {
                                       return doc.AddUINT16(eSourceSelectTag, uiSource, true);
                                   }));
}

eSysErrors FrameComm::SetStillStoreName(UINT8 uiStore, const char* szName)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_COMMAND, StillManagerAnd(eStillStoreTag, uiStore), [szName](FrameXMLData& doc) {
                            return doc.AddStringAllowSpaces(eRenameCmdTag, szName, true);
                        }));
}

eSysErrors FrameComm::SetStillStoreCapture(UINT8 uiStore, const char* szName)
{
    const eSysErrors result =
        BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                     AtSections(XML_COMMAND, StillManagerAnd(eStillStoreTag, uiStore), Flag(eCaptureCmdTag)));
    // The rename is sent as a second document only when the capture returned exactly eERR_OK and a
    // name was given. Otherwise the capture result is returned.
    if (result != eERR_OK || !szName)
        return result;
    return SetStillStoreName(uiStore, szName);
}
