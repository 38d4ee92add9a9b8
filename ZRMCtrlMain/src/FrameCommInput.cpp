// The builders of the frame's video inputs: the per-crosspoint input
// settings, the channels of the native and universal input cards, an
// input's video colour and gamma, the universal inputs' picture processing
// and video format, the native cards' level-B support and the save, recall
// and factory reset of an input. Each builds, sends and drops a document of
// its own.
#include <cctype>

#include "CommandDocument.h"
#include "SectionWriters.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/TranslateSlots.h"
#include "platform/TimeDelay.h"
#include "video/VideoFormatSettings.h"

namespace
{

// Where below the channel a builder writes.
enum class eInputPart
{
    Channel,    // card > channel
    Connector,  // and the connector section of a universal input
    Input,      // the input's own section ("Input"(0), below "UniversalInput"(0) on a universal card)
    VideoColor, // the input's "VideoColor"(0); the mixer's lies below "DSK"(0)
    Config,     // the connector of a universal input, "DSK"(0) of the mixer
    Window,     // the connector and "UniversalInput"(0), whatever the card (the live mask)
    Crop,       // "Crop"(0) > "Rect"(0) below the channel (a native input's live crop)
};

// How long SetInputConfig waits, in milliseconds, after sending a factory reset before it queries
// the input back; 1000 ms is one second.
constexpr int kRestoreQueryDelayMS = 1000;

// Send flags for builders whose caller decides bProcessInt. The first member is always true and
// the timeout is always kCommandTimeoutMS; only the middle member varies.
sSendFlags Flags(bool bProcessInt)
{
    return sSendFlags{true, bProcessInt, kCommandTimeoutMS};
}

// The sections of the input a crosspoint carries.
eSysErrors XptInputSteps(XPTInput eXPT, eInputPart ePart, SectionSteps* pSteps)
{
    // These starting values are placeholders that the translation below fills in. They are read
    // only after it succeeds.
    eDataLabel eCard = eNICard;
    eDataLabel eChannel = eNativeInput;
    UINT8 uiCard = 0;
    int iChannel = 0;
    tag_eConnectorType eConn = tag_eConnectorType(0);
    // Turns the crosspoint into a card label, a channel label, a card index, a channel index and a
    // connector type. Any negative result is a refusal.
    const eSysErrors result = ChangeXptInputToInputValues(eXPT, &eCard, &eChannel, &uiCard, &iChannel, &eConn);
    // On a refusal the error passes through unchanged and *pSteps is left as the caller had it.
    if (result < 0)
        return result;
    // Every part starts at card > channel. The card index is widened and the channel index is cast
    // to UINT32 as they go in.
    SectionSteps steps = SectionSteps{}.Add(eCard, uiCard).Add(eChannel, static_cast<UINT32>(iChannel));
    // Only the Input part goes deeper. Channel, and any other part passed here, stops at the
    // channel.
    if (ePart == eInputPart::Input)
    {
        // Example for a universal card with a known connector: card > channel > connector >
        // UniversalInput(0) > Input(0). On a native card it is card > channel > Input(0).
        if (eCard == eUICard)
        {
            // An input whose connector is none of the three has no
            // connector section.
            eDataLabel eConnLabel = eSDIInput;
            // A false return means the connector has no section label, so that level is skipped
            // and UniversalInput follows the channel directly.
            if (ConnectorSectionLabel(eConn, &eConnLabel))
                steps.Add(eConnLabel, 0);
            steps.Add(eUniversalInput, 0);
        }
        steps.Add(eInput, 0);
    }
    *pSteps = steps;
    return eERR_OK;
}

// The sections of an input given by module kind, slot, input and
// connector. Every refusal of the translation is returned.
eSysErrors ModuleInputSteps(ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConn, eInputPart ePart,
                            SectionSteps* pSteps)
{
    eDataLabel eCard = eNICard;
    eDataLabel eChannel = eNativeInput;
    UINT8 uiCard = 0;
    int iChannel = 0;
    eDataLabel eConnLabel = eSDIInput;
    // This translation also gives the connector's section label, so the caller's connector type
    // decides which connector level the steps use.
    const eSysErrors result =
        ChangeSlotInputToInputValues(eModule, iSlot, iInput, eConn, &eCard, &eChannel, &uiCard, &iChannel, &eConnLabel);
    if (result < 0)
        return result;
    SectionSteps steps = SectionSteps{}.Add(eCard, uiCard).Add(eChannel, static_cast<UINT32>(iChannel));
    // Only these two module kinds change the shape of the steps. Every other module follows the
    // native layout.
    const bool bUniversal = eModule == Universal_Input_Module;
    const bool bMixer = eModule == Crosspoint_Mixer_Module;
    switch (ePart)
    {
    case eInputPart::Channel:
        break;
    case eInputPart::Connector:
        // Native and mixer inputs have no connector level, so for them the Connector part stays at
        // the channel.
        if (bUniversal)
            steps.Add(eConnLabel, 0);
        break;
    case eInputPart::Input:
    // Worked shapes for VideoColor. Universal: card > channel > connector > UniversalInput > Input
    // > VideoColor. Mixer: card > channel > DSK > VideoColor. Any other module: card > channel >
    // Input > VideoColor.
    case eInputPart::VideoColor:
        if (bUniversal)
            steps.Add(eConnLabel, 0).Add(eUniversalInput, 0);
        // The mixer's DSK replaces Input only for VideoColor. For the Input part a mixer still
        // gets Input(0).
        steps.Add(bMixer && ePart == eInputPart::VideoColor ? eDSK : eInput, 0);
        if (ePart == eInputPart::VideoColor)
            steps.Add(eVideoColor, 0);
        break;
    // Save, recall and reset target the connector on a universal input and DSK on a mixer. For any
    // other module they target the channel itself.
    case eInputPart::Config:
        if (bUniversal)
            steps.Add(eConnLabel, 0);
        else if (bMixer)
            steps.Add(eDSK, 0);
        break;
    case eInputPart::Window:
        // These two levels are added for every module, not only universal ones. The connector
        // level is the label the translation produced.
        steps.Add(eConnLabel, 0).Add(eUniversalInput, 0);
        break;
    case eInputPart::Crop:
        // The crop rectangle sits directly below the channel, with no connector level, whatever
        // the module.
        steps.Add(eCropTag, 0).Add(eRectTag, 0);
        break;
    }
    *pSteps = steps;
    return eERR_OK;
}

// Indices are used exactly as given, with no translation or range check. Both are cast to UINT32.
SectionSteps UniversalInputSteps(int iUICIndex, int iChnlIndex, eDataLabel eConnLabel)
{
    return SectionSteps{}
        .Add(eUICard, static_cast<UINT32>(iUICIndex))
        .Add(eUIChannel, static_cast<UINT32>(iChnlIndex))
        .Add(eConnLabel, 0)
        .Add(eUniversalInput, 0);
}

// Returns true for null, for an empty string, or for whitespace only. For example, " \t" is blank,
// while " a " is not.
bool IsBlank(const char* szText)
{
    if (!szText)
        return true;
    for (; *szText; ++szText)
        if (!std::isspace(static_cast<unsigned char>(*szText)))
            return false;
    return true;
}

// Sends values at the translated sections in a document of its own; a
// refused translation is returned and nothing is sent.
template <typename Values>
eSysErrors SendAtInput(FrameComm& link, eSysErrors eTranslated, eXMLDataType eXMLType, const SectionSteps& steps,
                       const sSendFlags& flags, Values values)
{
    // The steps are built before the translation result is checked, so this is where a refusal
    // stops the send.
    if (eTranslated < 0)
        return eTranslated;
    // Builds, sends and drops a fresh document (eDocChoice::Own), so nothing the caller holds is
    // changed. The values callback runs inside the sections that AtSections opens from the steps.
    return link.BuildCommand(eDocChoice::Own, nullptr, flags, AtSections(eXMLType, steps, values));
}

} // namespace

// --- section pairs -------------------------------------------------------------------------------

eSysErrors FrameComm::OpenInputSetting(eXMLDataType eXMLType, XPTInput eXPT, FrameXMLData* pXMLData)
{
    // The pointer is checked before any translation, so a null document is refused even for an
    // unknown crosspoint.
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    SectionSteps steps;
    const eSysErrors result = XptInputSteps(eXPT, eInputPart::Input, &steps);
    // Leaves the sections open in the caller's document. A CloseInputSetting with the same
    // crosspoint must follow so the same steps are closed again.
    return result < 0 ? result : OpenSectionSteps(*pXMLData, eXMLType, steps);
}

eSysErrors FrameComm::CloseInputSetting(XPTInput eXPT, FrameXMLData* pXMLData)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    SectionSteps steps;
    const eSysErrors result = XptInputSteps(eXPT, eInputPart::Input, &steps);
    // The steps are rebuilt from eXPT rather than kept. The crosspoint must therefore translate
    // the same way it did at the open.
    return result < 0 ? result : CloseSectionSteps(*pXMLData, steps);
}

eSysErrors FrameComm::OpenInputSetting(eXMLDataType eXMLType, ModuleType eModule, int iSlot, int iInput,
                                       tag_eConnectorType eConn, FrameXMLData* pXMLData)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    SectionSteps steps;
    const eSysErrors result = ModuleInputSteps(eModule, iSlot, iInput, eConn, eInputPart::Input, &steps);
    // The module-based twin of the open above. Close it with the matching CloseInputSetting
    // overload and the same arguments.
    return result < 0 ? result : OpenSectionSteps(*pXMLData, eXMLType, steps);
}

eSysErrors FrameComm::CloseInputSetting(ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConn,
                                        FrameXMLData* pXMLData)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    SectionSteps steps;
    const eSysErrors result = ModuleInputSteps(eModule, iSlot, iInput, eConn, eInputPart::Input, &steps);
    return result < 0 ? result : CloseSectionSteps(*pXMLData, steps);
}

eSysErrors FrameComm::OpenUniversalInputSetting(int iUICIndex, int iChnlIndex, eDataLabel eConnLabel,
                                                FrameXMLData* pXMLData, eXMLDataType eXMLType)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    // Opens card > channel > connector > UniversalInput directly from indices, with no translation
    // step that could refuse.
    return OpenSectionSteps(*pXMLData, eXMLType, UniversalInputSteps(iUICIndex, iChnlIndex, eConnLabel));
}

eSysErrors FrameComm::CloseUniversalInputSetting(int iUICIndex, int iChnlIndex, eDataLabel eConnLabel,
                                                 FrameXMLData* pXMLData)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    return CloseSectionSteps(*pXMLData, UniversalInputSteps(iUICIndex, iChnlIndex, eConnLabel));
}

// --- builders ------------------------------------------------------------------------------------

eSysErrors FrameComm::SetInputSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eXPT, INT32 iValue,
                                           bool bProcessInt)
{
    SectionSteps steps;
    const eSysErrors result = XptInputSteps(eXPT, eInputPart::Input, &steps);
    // The value goes into the input's own section (Input, below UniversalInput on a universal
    // card). The caller decides through bProcessInt whether the reply is processed.
    return SendAtInput(*this, result, eXMLType, steps, Flags(bProcessInt),
                       [=](FrameXMLData& doc) { return doc.AddINT32(eLabel, iValue, true); });
}

eSysErrors FrameComm::SetInputSettingVOID(eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eXPT, bool bProcessInt)
{
    SectionSteps steps;
    const eSysErrors result = XptInputSteps(eXPT, eInputPart::Input, &steps);
    // Adds only a flag with no value, at the same Input sections as the integer setter.
    return SendAtInput(*this, result, eXMLType, steps, Flags(bProcessInt),
                       [eLabel](FrameXMLData& doc) { return AddFlag(doc, eLabel); });
}

eSysErrors FrameComm::SetInputSettingString(eDataLabel eLabel, XPTInput eXPT, const char* szText, bool bProcessInt)
{
    SectionSteps steps;
    const eSysErrors result = XptInputSteps(eXPT, eInputPart::Input, &steps);
    // A null text is treated as empty. The copy lives until the call returns, which outlasts the
    // callback that captures it by reference.
    const std::string text = szText ? szText : "";
    return SendAtInput(*this, result, XML_SETTING, steps, Flags(bProcessInt), [eLabel, &text](FrameXMLData& doc) {
        // Blank text adds nothing, but the document is still built and sent with its sections
        // empty.
        return IsBlank(text.c_str()) ? eERR_OK : doc.AddString(eLabel, text.c_str(), true);
    });
}

eSysErrors FrameComm::SetInputCardSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, XPTInput eXPT,
                                               INT32 iValue, bool bProcessInt)
{
    SectionSteps steps;
    // Card-level values go at card > channel only, without the Input section below it.
    const eSysErrors result = XptInputSteps(eXPT, eInputPart::Channel, &steps);
    return SendAtInput(*this, result, eXMLType, steps, Flags(bProcessInt),
                       [=](FrameXMLData& doc) { return doc.AddINT32(eLabel, iValue, true); });
}

eSysErrors FrameComm::SetUICSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, ModuleType eModule, int iSlot,
                                         int iInput, tag_eConnectorType eConn, INT32 iValue)
{
    SectionSteps steps;
    const eSysErrors result = ModuleInputSteps(eModule, iSlot, iInput, eConn, eInputPart::Connector, &steps);
    // The flags are fixed to kSentAndApplied here, so callers cannot choose how the reply is
    // handled.
    return SendAtInput(*this, result, eXMLType, steps, kSentAndApplied,
                       [=](FrameXMLData& doc) { return doc.AddINT32(eLabel, iValue, true); });
}

eSysErrors FrameComm::SetUICSettingString(eXMLDataType eXMLType, eDataLabel eLabel, ModuleType eModule, int iSlot,
                                          int iInput, tag_eConnectorType eConn, const char* szText)
{
    // Unlike SetInputSettingString, a null text is refused here, and spaces are kept rather than
    // treated as blank.
    if (!szText)
        return eERR_POINTER_INVALID;
    SectionSteps steps;
    const eSysErrors result = ModuleInputSteps(eModule, iSlot, iInput, eConn, eInputPart::Connector, &steps);
    const std::string text = szText;
    return SendAtInput(*this, result, eXMLType, steps, kSentAndApplied, [eLabel, &text](FrameXMLData& doc) {
        return doc.AddStringAllowSpaces(eLabel, text.c_str(), true);
    });
}

eSysErrors FrameComm::SetUniversalInputSetting(eDataLabel eLabel, int iUICIndex, int iChnlIndex, eDataLabel eConnLabel,
                                               INT32 iValue)
{
    // The frame takes these values as signed 16-bit numbers: the low 16
    // bits go out.
    const INT16 iShort = static_cast<INT16>(static_cast<UINT16>(static_cast<UINT32>(iValue) & 0xFFFFu));
    // Worked values: 70000 (0x11170) sends 4464 (0x1170), 40000 (0x9C40) sends -25536, and -1
    // stays -1.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, UniversalInputSteps(iUICIndex, iChnlIndex, eConnLabel),
                                   [eLabel, iShort](FrameXMLData& doc) { return doc.AddINT16(eLabel, iShort, true); }));
}

eSysErrors FrameComm::SetNICCardLevelBSupport(SlotNumber eSlot, bool bSupport)
{
    // A slot before the first names no card.
    if (eSlot < SlotNum_1)
        return eERR_OUT_OF_RANGE;
    // The card index is the slot minus the card-slot offset minus one. For example, a slot worth 5
    // with an offset of 2 gives card 2.
    const SectionSteps steps = SectionSteps{}.Add(eNICard, static_cast<UINT32>(eSlot - GetNICSlotOffset() - 1));
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied, AtSections(XML_SETTING, steps, [bSupport](FrameXMLData& doc) {
                            // The boolean goes out as the integer 1 or 0.
                            return doc.AddINT32(eLevelBModeTag, bSupport ? 1 : 0, true);
                        }));
}

eSysErrors FrameComm::SetActiveConnector(ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConn)
{
    SectionSteps steps;
    // The active connector is set at card > channel for every module kind, with the connector type
    // given as the value.
    const eSysErrors result = ModuleInputSteps(eModule, iSlot, iInput, eConn, eInputPart::Channel, &steps);
    return SendAtInput(*this, result, XML_SETTING, steps, kSentAndApplied,
                       [eConn](FrameXMLData& doc) { return doc.SetActiveConnector(eActiveConnectorData, eConn); });
}

eSysErrors FrameComm::SetInputVideoColor(eDataLabel eLabel, ModuleType eModule, int iSlot, int iInput,
                                         tag_eConnectorType eConn, INT32 iValue)
{
    SectionSteps steps;
    // Shares the VideoColor steps with SetVideoGamma, so a mixer's colour goes below DSK and a
    // universal input's goes below the connector and UniversalInput.
    const eSysErrors result = ModuleInputSteps(eModule, iSlot, iInput, eConn, eInputPart::VideoColor, &steps);
    return SendAtInput(*this, result, XML_SETTING, steps, kSentAndApplied,
                       [=](FrameXMLData& doc) { return doc.AddINT32(eLabel, iValue, true); });
}

eSysErrors FrameComm::SetVideoGamma(eDataLabel eLabel, ModuleType eModule, int iSlot, int iInput,
                                    tag_eConnectorType eConn, double dValue)
{
    SectionSteps steps;
    const eSysErrors result = ModuleInputSteps(eModule, iSlot, iInput, eConn, eInputPart::VideoColor, &steps);
    // Same sections as SetInputVideoColor, but the value is written as a double.
    return SendAtInput(*this, result, XML_SETTING, steps, kSentAndApplied,
                       [=](FrameXMLData& doc) { return doc.AddDouble(eLabel, dValue, true); });
}

eSysErrors FrameComm::SetUICFormat(int iUICIndex, int iChnlIndex, eDataLabel eConnLabel,
                                   const VideoFormatSettings& format, bool bSendReset)
{
    const SectionSteps steps = UniversalInputSteps(iUICIndex, iChnlIndex, eConnLabel);
    // The reply is processed only when no reset follows. With bSendReset, the format is sent
    // without processing and the reset comes next.
    const eSysErrors result =
        BuildCommand(eDocChoice::Own, nullptr, Flags(!bSendReset), AtSections(XML_SETTING, steps, [&format](FrameXMLData& doc) {
                         // ToXML is not const, hence the cast. It writes the format's fields in
                         // XML_QUERY_SETTINGS mode.
                         return const_cast<VideoFormatSettings&>(format).ToXML(doc, XML_QUERY_SETTINGS, true);
                     }));
    // Without a reset, the caller gets the result of the format send.
    if (!bSendReset)
        return result;
    // A copy is taken so the format steps stay as they were. The reset goes one level deeper,
    // below VideoFormat(0), as a command that is only sent.
    SectionSteps reset = steps;
    return BuildCommand(eDocChoice::Own, nullptr, kSentOnly, AtSections(XML_COMMAND, reset.Add(eVideoFormat, 0), [](FrameXMLData& doc) {
                            return AddFlag(doc, eResetTag);
                        }));
}

eSysErrors FrameComm::SetInputConfig(SaveRestoreEnum eAction, ModuleType eModule, int iSlot, int iInput,
                                     tag_eConnectorType eConn)
{
    eDataLabel eFlag = eSave;
    // Each action becomes one flag: save, recall or reset. Any other action is refused before the
    // input is translated.
    switch (eAction)
    {
    case eSAVE:
        eFlag = eSave;
        break;
    case eRESTORE:
        eFlag = eRecallTag;
        break;
    case eRESTORE_DEFAULTS:
        eFlag = eResetTag;
        break;
    default:
        return eERR_OUT_OF_RANGE;
    }
    SectionSteps steps;
    eSysErrors result = ModuleInputSteps(eModule, iSlot, iInput, eConn, eInputPart::Config, &steps);
    if (result < 0)
        return result;
    // The flag is sent as a command at the Config sections, and the reply is not processed.
    result = BuildCommand(eDocChoice::Own, nullptr, kSentOnly,
                          AtSections(XML_COMMAND, steps, [eFlag](FrameXMLData& doc) { return AddFlag(doc, eFlag); }));
    // Only a factory reset goes on to the re-query. A failed send returns at once without waiting.
    if (eAction != eRESTORE_DEFAULTS || result < 0)
        return result;
    // The restored values come back into the mirror once the frame has
    // applied them.
    TimeDelay_ms(kRestoreQueryDelayMS);
    eSysErrors err = eERR_OK;
    // A local document that BuildCommand never sees. It is filled here and handed straight to
    // ProcessData.
    FrameXMLData query(nullptr, &err);
    // Asks for everything at the same Config sections that the reset went to.
    result = AtSections(XML_QUERY, steps, [](FrameXMLData& doc) { return doc.SetQueryType(XML_QUERY_ALL, true); })(query);
    if (result < 0)
        return result;
    // Sends the query with the standard command timeout. Its result is what the caller of a
    // factory reset gets.
    return ProcessData(&query, true, false, kCommandTimeoutMS, true);
}

// --- live geometry of inputs ---------------------------------------------------------------------

eSysErrors FrameComm::UpdateUICMask(ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConn,
                                    const sPIPGeometry& sGeometry)
{
    SectionSteps steps;
    // The mask goes below the connector and UniversalInput whatever the module kind, and the
    // geometry is written by AddPIPGeometry.
    const eSysErrors result = ModuleInputSteps(eModule, iSlot, iInput, eConn, eInputPart::Window, &steps);
    return SendAtInput(*this, result, XML_SETTING, steps, kSentAndApplied,
                       [&sGeometry](FrameXMLData& doc) { return AddPIPGeometry(doc, sGeometry); });
}

eSysErrors FrameComm::UpdateNICMask(ModuleType eModule, int iSlot, int iInput, tag_eConnectorType eConn,
                                    INT32 iHPos, INT32 iVPos, INT32 iHSize, INT32 iVSize)
{
    SectionSteps steps;
    // A native input's live crop goes at channel > Crop > Rect.
    const eSysErrors result = ModuleInputSteps(eModule, iSlot, iInput, eConn, eInputPart::Crop, &steps);
    return SendAtInput(*this, result, XML_SETTING, steps, kSentAndApplied, [=](FrameXMLData& doc) {
        // The values and labels pair up by position: HPos, VPos, HSize, then VSize.
        const INT32 values[] = {iHPos, iVPos, iHSize, iVSize};
        const eDataLabel labels[] = {eHPos, eVPos, eHSize, eVSize};
        for (int i = 0; i < 4; ++i)
        {
            const eSysErrors added = doc.AddINT32(labels[i], values[i], true);
            // The first failed add stops the loop, so later values are not added and that error is
            // returned.
            if (added < 0)
                return added;
        }
        return eERR_OK;
    });
}
