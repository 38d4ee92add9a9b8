// The builders of the aux outputs: routing a source to a mixer aux bus, an
// aux output card's output or a universal output channel, their
// transitions, rate, mixer type, last button and source bucket lock, and a
// universal output channel's values, colour, gamma and video format.
#include "CommandDocument.h"
#include "ctrlmain/CtrlFrameModel.h"
#include "ctrlmain/FrameComm.h"
#include "elements/FrameInputStruct.h"
#include "ctrlmain/TranslateSlots.h"
#include "frameobj/FrameTypes.h"
#include "mixer/AuxMixer.h"
#include "platform/Log.h"
#include "source/Src.h"
#include "source/SrcBucketNumbering.h"
#include "video/VideoFormatSettings.h"

namespace
{

// Packs the two caller switches and the shared command timeout into one sSendFlags, in the order
// send to frame, process internally, timeout.
sSendFlags Flags(bool bSendToFrame, bool bProcessInt)
{
    return sSendFlags{bSendToFrame, bProcessInt, kCommandTimeoutMS};
}

// Section path of a universal output channel: the card step first, then the channel step below it,
// both indices cast to UINT32.
SectionSteps UOChannel(int iCard, int iChnl)
{
    return SectionSteps{}.Add(eUOCard, static_cast<UINT32>(iCard)).Add(eUOChannel, static_cast<UINT32>(iChnl));
}

// Section path of an aux output card's output: the card step, then the aux step for that output.
SectionSteps NACAux(int iCard, int iOut)
{
    return SectionSteps{}.Add(eNACard, static_cast<UINT32>(iCard)).Add(eAUX, static_cast<UINT32>(iOut));
}

// The section path of an aux output by module type; false for a module
// type without aux outputs.
bool AuxTarget(ModuleType eModule, int iCard, int iOut, SectionSteps* pSteps)
{
    // The module type alone picks the path; any other module type leaves pSteps untouched and
    // reports false, which callers turn into either eERR_OK or eERR_NOT_SUPPORTED.
    switch (eModule)
    {
    // The mixer has a single aux card, so the path always uses card 0 and iCard is ignored; only
    // the output index matters here.
    case Crosspoint_Mixer_Module:
        *pSteps = SectionSteps{}.Add(eMECard, 0).Add(eAUX, static_cast<UINT32>(iOut));
        return true;
    case Aux_Output_Module:
        *pSteps = NACAux(iCard, iOut);
        return true;
    case Universal_Output_Module:
        *pSteps = UOChannel(iCard, iOut);
        return true;
    default:
        return false;
    }
}

// The same for a row of the aux output table (the card is its slot less
// the output slots' offset).
bool AuxTarget(const CtrlAuxOutElement& aux, SectionSteps* pSteps)
{
    // Only an aux output card subtracts the aux card offset; every other module type subtracts the
    // universal output offset, which is harmless for the mixer because its card is ignored. For
    // example, slot 5 with an offset of 3 gives card 2.
    const int iCard = aux.eModuleType == Aux_Output_Module ? aux.eSlotNum - GetNACSlotOffset()
                                                            : aux.eSlotNum - GetUOCSlotOffset();
    return AuxTarget(aux.eModuleType, iCard, aux.uiIndex, pSteps);
}

// With a null document nothing is opened and the caller gets eERR_POINTER_INVALID.
eSysErrors OpenSteps(FrameXMLData* pXMLData, eXMLDataType eXMLType, const SectionSteps& steps)
{
    return pXMLData ? OpenSectionSteps(*pXMLData, eXMLType, steps) : eERR_POINTER_INVALID;
}

// Closing rebuilds the same path from the indices, so it must be given the same indices as the
// matching open.
eSysErrors CloseSteps(FrameXMLData* pXMLData, const SectionSteps& steps)
{
    return pXMLData ? CloseSectionSteps(*pXMLData, steps) : eERR_POINTER_INVALID;
}

// Overload resolution picks the check by source type: a frame input struct is checked against the
// known source types.
bool IsKnownSource(const sFrameInputStruct& src) { return IsKnownSrcType(src); }
// Settings are always accepted, so SendOutputSource never refuses a SrcSettings value.
bool IsKnownSource(const SrcSettings&) { return true; }

// A source below the given sections of an output, in a document of its own;
// a source of an unknown type writes and sends nothing.
template <typename Source>
eSysErrors SendOutputSource(FrameComm& link, const SectionSteps& steps, const Source& src, const sSendFlags& flags)
{
    // An unknown source returns eERR_OUT_OF_RANGE before any document is built, so nothing reaches
    // the frame.
    if (!IsKnownSource(src))
        return eERR_OUT_OF_RANGE;
    // The lambda writes the source's settings with CreateSrcSettings inside the given sections of
    // a setting document.
    return link.BuildCommand(eDocChoice::Own, nullptr, flags, AtSections(XML_SETTING, steps, [&link, &src](FrameXMLData& doc) {
                                 return link.CreateSrcSettings(&doc, src);
                             }));
}

} // namespace

// --- section pairs -------------------------------------------------------------------------------

eSysErrors FrameComm::OpenUOCChnlSetting(eXMLDataType eXMLType, int iCardIndex, int iChnlIndex,
                                         FrameXMLData* pXMLData)
{
    // Opens card then channel, in the XML type the caller chooses.
    return OpenSteps(pXMLData, eXMLType, UOChannel(iCardIndex, iChnlIndex));
}

eSysErrors FrameComm::CloseUOCChnlSetting(int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData)
{
    return CloseSteps(pXMLData, UOChannel(iCardIndex, iChnlIndex));
}

eSysErrors FrameComm::OpenUOCColorSetting(eXMLDataType eXMLType, int iCardIndex, int iChnlIndex,
                                          FrameXMLData* pXMLData)
{
    // The colour block sits two levels below the channel, under the output tag and then the video
    // colour tag.
    return OpenSteps(pXMLData, eXMLType, UOChannel(iCardIndex, iChnlIndex).Add(eOutputTag, 0).Add(eVideoColor, 0));
}

eSysErrors FrameComm::CloseUOCColorSetting(int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData)
{
    return CloseSteps(pXMLData, UOChannel(iCardIndex, iChnlIndex).Add(eOutputTag, 0).Add(eVideoColor, 0));
}

eSysErrors FrameComm::OpenUOCSrcSetting(int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData)
{
    // Source sections are always opened as settings, whatever the caller's document type.
    return OpenSteps(pXMLData, XML_SETTING, UOChannel(iCardIndex, iChnlIndex).Add(eSrcTag, 0));
}

eSysErrors FrameComm::CloseUOCSrcSetting(int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData)
{
    return CloseSteps(pXMLData, UOChannel(iCardIndex, iChnlIndex).Add(eSrcTag, 0));
}

eSysErrors FrameComm::OpenNACAUXSetting(eXMLDataType eXMLType, int iNACIndex, int iSrcIndex, FrameXMLData* pXMLData)
{
    // The card and output indices map straight to the eNACard and eAUX steps.
    return OpenSteps(pXMLData, eXMLType, NACAux(iNACIndex, iSrcIndex));
}

eSysErrors FrameComm::CloseNACAUXSetting(int iNACIndex, int iSrcIndex, FrameXMLData* pXMLData)
{
    return CloseSteps(pXMLData, NACAux(iNACIndex, iSrcIndex));
}

eSysErrors FrameComm::OpenNACSrcSetting(int iNACIndex, int iSrcIndex, FrameXMLData* pXMLData)
{
    // An aux output card keeps its source under eAuxSrc rather than the eSrcTag a universal output
    // channel uses.
    return OpenSteps(pXMLData, XML_SETTING, NACAux(iNACIndex, iSrcIndex).Add(eAuxSrc, 0));
}

eSysErrors FrameComm::CloseNACSrcSetting(int iNACIndex, int iSrcIndex, FrameXMLData* pXMLData)
{
    return CloseSteps(pXMLData, NACAux(iNACIndex, iSrcIndex).Add(eAuxSrc, 0));
}

// --- sources -------------------------------------------------------------------------------------

eSysErrors FrameComm::HandleSetSourceUOC(int iCardIndex, int iChnlIndex, sFrameInputStruct sFrameInfo,
                                         bool bSendToFrame, bool bProcessInt)
{
    // Frame input form for a universal output channel; the source goes below the channel's source
    // tag.
    return SendOutputSource(*this, UOChannel(iCardIndex, iChnlIndex).Add(eSrcTag, 0), sFrameInfo,
                            Flags(bSendToFrame, bProcessInt));
}

eSysErrors FrameComm::HandleSetSourceUOC(int iCardIndex, int iChnlIndex, SrcSettings sSrcInfo, bool bSendToFrame,
                                         bool bProcessInt)
{
    // Settings form of the same call; it skips the source type check.
    return SendOutputSource(*this, UOChannel(iCardIndex, iChnlIndex).Add(eSrcTag, 0), sSrcInfo,
                            Flags(bSendToFrame, bProcessInt));
}

eSysErrors FrameComm::HandleSetSourceNAC(int iCardIndex, int iOutIndex, sFrameInputStruct sFrameInfo,
                                         bool bSendToFrame, bool bProcessInt)
{
    // Frame input form for an aux output card, with the source under the output's aux source tag.
    return SendOutputSource(*this, NACAux(iCardIndex, iOutIndex).Add(eAuxSrc, 0), sFrameInfo,
                            Flags(bSendToFrame, bProcessInt));
}

eSysErrors FrameComm::HandleSetSourceNAC(int iCardIndex, int iOutIndex, SrcSettings sSrcInfo, bool bSendToFrame,
                                         bool bProcessInt)
{
    return SendOutputSource(*this, NACAux(iCardIndex, iOutIndex).Add(eAuxSrc, 0), sSrcInfo,
                            Flags(bSendToFrame, bProcessInt));
}

// Routes a source by module type. The translator is required even though only the mixer branch
// goes on to use the bus. All branches send and process internally.
eSysErrors FrameComm::SetAUXSource(ModuleType eModule, SlotNumber eSlot, int iSrcOutputIndex,
                                   sFrameInputStruct sFrameInfo)
{
    if (!GetCtrlBusTranslator())
        return eERR_POINTER_INVALID;
    switch (eModule)
    {
    case Crosspoint_Mixer_Module:
        // The mixer takes the source on its aux bus from the aux panel, using iSrcOutputIndex as
        // the output.
        return HandleSetSourceMECard(AUX_PANEL, iSrcOutputIndex, 0, sFrameInfo, FRAME_BUS_AUX, true, true, nullptr);
    case Universal_Output_Module:
        // The slot becomes a card index by subtracting the slot offset of the universal outputs.
        return HandleSetSourceUOC(eSlot - GetUOCSlotOffset(), iSrcOutputIndex, sFrameInfo, true, true);
    case Aux_Output_Module:
        return HandleSetSourceNAC(eSlot - GetNACSlotOffset(), iSrcOutputIndex, sFrameInfo, true, true);
    default:
        ErrorPrintf("Aux SetSource not impl!");
        return eERR_NOT_SUPPORTED;
    }
}

// Looks up the aux output row for the index. When bRouteToBucket is set, the source goes to the
// output's source bucket. Otherwise it goes to the module form, which ignores bSendToFrame,
// bProcessInt and pXMLData and always sends and processes.
eSysErrors FrameComm::SetAUXSource(int iAUXIndex, sFrameInputStruct sFrameInfo, bool bRouteToBucket,
                                   bool bSendToFrame, bool bProcessInt, FrameXMLData* pXMLData)
{
    CtrlBusTranslator* pBus = GetCtrlBusTranslator();
    if (!pBus)
        return eERR_POINTER_INVALID;
    const CtrlAuxOutElement aux = pBus->GetAuxOutInfo(iAUXIndex);
    SectionSteps unused;
    // The path is only used to check that the module type has aux outputs; the steps themselves
    // are thrown away.
    if (!AuxTarget(aux, &unused))
    {
        ErrorPrintf("Aux SetSource not impl!");
        return eERR_NOT_SUPPORTED;
    }
    if (bRouteToBucket)
    {
        // The bucket depends on the module, the slot, the output index and whether the row is a
        // preview output.
        const INT32 iBucket =
            TranslateModuleSlotOutIndexToSrcBucket(aux.eModuleType, aux.eSlotNum, aux.uiIndex, aux.IsPVW());
        // An output without a bucket arrives as bucket 255, which the
        // bucket builder refuses.
        return SetSourceBucket(static_cast<UINT8>(iBucket), sFrameInfo, bSendToFrame, bProcessInt, pXMLData);
    }
    return SetAUXSource(aux.eModuleType, aux.eSlotNum, aux.uiIndex, sFrameInfo);
}

// --- transitions, rate, mixer type, last button, bucket lock ------------------------------------

eSysErrors FrameComm::SetAuxATRN_CUT(ModuleType eModule, int iCardIndex, int iOutIndex, eDataLabel eLabel,
                                     bool bSendToFrame, bool bProcessInt, FrameXMLData* pXMLData)
{
    SectionSteps steps;
    // An unsupported module returns eERR_OK and writes nothing, unlike the index forms below,
    // which return eERR_NOT_SUPPORTED.
    if (!AuxTarget(eModule, iCardIndex, iOutIndex, &steps))
        return eERR_OK;
    // Writes eLabel as a flag in a command document, below the output's aux mixer section, into
    // the caller's document.
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, Flags(bSendToFrame, bProcessInt),
                        AtSections(XML_COMMAND, steps.Add(eAuxMixerTag, 0),
                                   [eLabel](FrameXMLData& doc) { return AddFlag(doc, eLabel); }));
}

eSysErrors FrameComm::SetAuxOutTransRate(ModuleType eModule, int iCardIndex, int iOutIndex, UINT16 uiRate,
                                         bool bSendToFrame, bool bProcessInt, FrameXMLData* pXMLData)
{
    SectionSteps steps;
    if (!AuxTarget(eModule, iCardIndex, iOutIndex, &steps))
        return eERR_OK;
    // The rate is written as a UINT16 transition time inside the aux mixer section of a setting
    // document.
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, Flags(bSendToFrame, bProcessInt),
                        AtSections(XML_SETTING, steps.Add(eAuxMixerTag, 0),
                                   [uiRate](FrameXMLData& doc) { return doc.AddUINT16(eTransTime, uiRate, true); }));
}

eSysErrors FrameComm::SetAuxOutMixerType(eDataLabel eLabel, ModuleType eModule, int iCardIndex, int iOutIndex,
                                         eAuxMixerType eValue)
{
    SectionSteps steps;
    if (!AuxTarget(eModule, iCardIndex, iOutIndex, &steps))
        return eERR_OK;
    // Builds and sends its own document, with no caller document involved.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, steps.Add(eAuxMixerTag, 0), [eLabel, eValue](FrameXMLData& doc) {
                            return doc.SetAuxMixerType(eLabel, eValue);
                        }));
}

// Index form of the transition command: it resolves the row, then writes into the caller's
// document and sends without processing.
eSysErrors FrameComm::SetAuxATRN_CUT(int iAUXIndex, eDataLabel eLabel, FrameXMLData* pXMLData)
{
    CtrlBusTranslator* pBus = GetCtrlBusTranslator();
    if (!pBus)
        return eERR_POINTER_INVALID;
    const CtrlAuxOutElement aux = pBus->GetAuxOutInfo(iAUXIndex);
    SectionSteps steps;
    if (!AuxTarget(aux, &steps))
    {
        ErrorPrintf("Aux LastBtn not impl/Aux not assigned!");
        return eERR_NOT_SUPPORTED;
    }
    // steps and aux are captured by value, so the lambda does not depend on locals of this call.
    return BuildCommand(eDocChoice::Caller, pXMLData, kSentOnly, [steps, eLabel, aux](FrameXMLData& doc) {
        SectionSteps path = steps;
        eSysErrors result = AtSections(XML_COMMAND, path.Add(eAuxMixerTag, 0),
                                       [eLabel](FrameXMLData& d) { return AddFlag(d, eLabel); })(doc);
        // The other screens of a universal output's widescreen group take
        // the same command.
        CtrlFrameModel* pModel = GetCtrlFrameModel();
        // A negative result is an error, so the widescreen screens are only added after the main
        // flag was written, and only when a frame model exists.
        if (result >= 0 && aux.eModuleType == Universal_Output_Module && pModel)
            pModel->AddWSAuxScreensToATRN_CUT(aux.eSlotNum, aux.uiIndex, eLabel, &doc);
        return result;
    });
}

// A button of -1 means there is nothing to record, and it returns eERR_OK before the translator is
// even checked.
eSysErrors FrameComm::SetAUXLastBtn(int iAUXIndex, int iBtn, FrameXMLData* pXMLData)
{
    if (iBtn == -1)
        return eERR_OK;
    CtrlBusTranslator* pBus = GetCtrlBusTranslator();
    if (!pBus)
        return eERR_POINTER_INVALID;
    const CtrlAuxOutElement aux = pBus->GetAuxOutInfo(iAUXIndex);
    SectionSteps steps;
    if (!AuxTarget(aux, &steps))
    {
        ErrorPrintf("Aux LastBtn not impl!");
        return eERR_NOT_SUPPORTED;
    }
    // A preview row records the preview last button and any other row the program last button; the
    // value is written directly in the output's sections, not under the aux mixer tag.
    const eDataLabel eButton = aux.IsPVW() ? ePVWLastButtonTag : ePGMLastButtonTag;
    const UINT16 uiBtn = static_cast<UINT16>(iBtn);
    return BuildCommand(eDocChoice::Caller, pXMLData, kSentAndApplied,
                        AtSections(XML_SETTING, steps, [eButton, uiBtn](FrameXMLData& doc) {
                            return doc.AddUINT16(eButton, uiBtn, true);
                        }));
}

// Sets the lock mode on the source bucket linked to an aux output. A missing translator gives
// eERR_FAILED here rather than eERR_POINTER_INVALID.
eSysErrors FrameComm::SetAuxDestSrcLockMode(int iAuxIndex, Mode eMode)
{
    CtrlBusTranslator* pBus = GetCtrlBusTranslator();
    if (!pBus)
        return eERR_FAILED;
    const INT32 iBucket = pBus->GetSrcBucketSettingPointer(iAuxIndex);
    // The bucket must lie in the range 0 to kMaxSrcBucket, both ends included; a negative value
    // marks an aux without a bucket.
    if (iBucket < 0 || iBucket > SrcSettings::kMaxSrcBucket)
        return eERR_OUT_OF_RANGE;
    // The path runs buckets, then source buckets, then the source step indexed by the bucket
    // number.
    const SectionSteps steps =
        SectionSteps{}.Add(eBucketsTag, 0).Add(eSrcBucketsTag, 0).Add(eSrcTag, static_cast<UINT32>(iBucket));
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied, AtSections(XML_SETTING, steps, [eMode](FrameXMLData& doc) {
                            // The mode is written as its numeric value cast to UINT16.
                            return doc.AddUINT16(eLockTag, static_cast<UINT16>(eMode), true);
                        }));
}

// --- universal output channels -------------------------------------------------------------------

eSysErrors FrameComm::SetUOCChannelINT32(eXMLDataType eXMLType, eDataLabel eLabel, int iCardIndex, int iChnlIndex,
                                         INT32 iValue, FrameXMLData* pXMLData)
{
    // Writes any INT32 channel value directly under card and channel, with the XML type chosen by
    // the caller.
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        AtSections(eXMLType, UOChannel(iCardIndex, iChnlIndex), [eLabel, iValue](FrameXMLData& doc) {
                            return doc.AddINT32(eLabel, iValue, true);
                        }));
}

eSysErrors FrameComm::SetOutVideoColor(eDataLabel eLabel, ModuleType eModule, int iCardIndex, int iChnlIndex,
                                       INT32 iValue, FrameXMLData* pXMLData)
{
    // Colour values exist only on universal output channels, so any other module returns eERR_OK
    // and writes nothing.
    if (eModule != Universal_Output_Module)
        return eERR_OK;
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        AtSections(XML_SETTING, UOChannel(iCardIndex, iChnlIndex).Add(eOutputTag, 0).Add(eVideoColor, 0),
                                   [eLabel, iValue](FrameXMLData& doc) { return doc.AddINT32(eLabel, iValue, true); }));
}

eSysErrors FrameComm::SetOutVideoGamma(eDataLabel eLabel, ModuleType eModule, int iCardIndex, int iChnlIndex,
                                       double dValue, FrameXMLData* pXMLData)
{
    // Same as the colour call, but it writes a double gamma value in the same colour block.
    if (eModule != Universal_Output_Module)
        return eERR_OK;
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        AtSections(XML_SETTING, UOChannel(iCardIndex, iChnlIndex).Add(eOutputTag, 0).Add(eVideoColor, 0),
                                   [eLabel, dValue](FrameXMLData& doc) { return doc.AddDouble(eLabel, dValue, true); }));
}

eSysErrors FrameComm::SetUOCFormatGrouped(int iCardIndex, int iChnlIndex, const VideoFormatSettings& format,
                                          FrameXMLData* pXMLData)
{
    // The format serialises itself in query settings form into the caller's document; the
    // const_cast is needed because ToXML is called on the caller's const reference.
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        AtSections(XML_SETTING, UOChannel(iCardIndex, iChnlIndex), [&format](FrameXMLData& doc) {
                            return const_cast<VideoFormatSettings&>(format).ToXML(doc, XML_QUERY_SETTINGS, true);
                        }));
}

eSysErrors FrameComm::ResetUOCFormatGrouped(int iCardIndex, int iChnlIndex, FrameXMLData* pXMLData)
{
    // The reset is a flag under the channel's video format section in a command document.
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        AtSections(XML_COMMAND, UOChannel(iCardIndex, iChnlIndex).Add(eVideoFormat, 0),
                                   [](FrameXMLData& doc) { return AddFlag(doc, eResetTag); }));
}

eSysErrors FrameComm::SetUOCFormat(int iCardIndex, int iChnlIndex, const VideoFormatSettings& format, bool bSendReset)
{
    // Internal processing is turned off when a reset follows. The settings are sent first, and the
    // reset is sent only if the send succeeded.
    const eSysErrors result = BuildCommand(eDocChoice::Own, nullptr, Flags(true, !bSendReset),
                                           AtSections(XML_SETTING, UOChannel(iCardIndex, iChnlIndex), [&format](FrameXMLData& doc) {
                                               return const_cast<VideoFormatSettings&>(format).ToXML(doc, XML_QUERY_SETTINGS, true);
                                           }));
    if (!bSendReset || result < 0)
        return result;
    // The follow-up reset asks for no query.
    return ResetUOCFormat(iCardIndex, iChnlIndex, false);
}

eSysErrors FrameComm::ResetUOCFormat(int iCardIndex, int iChnlIndex, bool bSendQuery)
{
    // The reset is only sent, not processed. With bSendQuery set, a separate query document is
    // then built and processed.
    const eSysErrors result = BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                                           AtSections(XML_COMMAND, UOChannel(iCardIndex, iChnlIndex).Add(eVideoFormat, 0),
                                                      [](FrameXMLData& doc) { return AddFlag(doc, eResetTag); }));
    if (result < 0 || !bSendQuery)
        return result;
    eSysErrors err = eERR_OK;
    // A standalone document with no parent, used only for the follow-up query.
    FrameXMLData query(nullptr, &err);
    const eSysErrors written = AtSections(XML_QUERY, UOChannel(iCardIndex, iChnlIndex), [](FrameXMLData& doc) {
        // Asks for every value below the channel, so the frame reports the channel's state after
        // the reset.
        return doc.SetQueryType(XML_QUERY_ALL, true);
    })(query);
    if (written < 0)
        return written;
    // The query goes through ProcessData with the shared command timeout, and its result becomes
    // the result of the whole call.
    return ProcessData(&query, true, false, kCommandTimeoutMS, true);
}
