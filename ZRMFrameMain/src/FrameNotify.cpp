// The controller-side notifications of the frame object: controller state
// that the panel shows becomes a small controller document, which the
// controller handler tree applies and turns into its events.
#include <string>

#include "Interface/ButtonTypes.h"
#include "frameobj/Frame.h"
#include "frameobj/LinkInternalBatch.h"
#include "xml/XMLDataPugi.h"

namespace
{
// A section open for a scope (created or reused), closed again at its end.
class Section
{
public:
    // Opens the section with creation allowed, so an existing section with the same label and
    // instance is reused; m_bOpen records whether the open succeeded.
    Section(DataStorage& doc, eDataLabel eLabel, UINT32 uiInstance)
        : m_doc(doc), m_eLabel(eLabel), m_uiInstance(uiInstance),
          m_bOpen(doc.CreateAndSelectSection(eLabel, uiInstance, true) >= eERR_OK)
    {
    }
    // Closing only what was opened keeps a failed open from unselecting another section; nested
    // Sections close in reverse order of declaration, innermost first.
    ~Section()
    {
        if (m_bOpen)
            m_doc.UnSelectSection(m_eLabel, m_uiInstance);
    }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

private:
    DataStorage& m_doc;
    eDataLabel m_eLabel;
    UINT32 m_uiInstance;
    bool m_bOpen;
};

// The section of a bank: "HME" for the half bank, "ME" for any other kind.
eDataLabel BankLabel(ePanelType eType)
{
    // Any panel type other than the half bank, even one that is not a mixer, maps to the ME
    // section.
    return eType == HALF_MIXER_PANEL ? eHME : eMETag;
}

// The element of key 1 for key 0, of key 2 for any other key.
eDataLabel KeyLabel(int iKey, eDataLabel eKey1, eDataLabel eKey2)
{
    // Only 0 selects key 1; 1, 2 or a negative index all select key 2.
    return iKey == 0 ? eKey1 : eKey2;
}

// These four transition and cut codes are the ones whose custom presses SendCustomButton processes
// inside a link batch.
bool IsBatchedTransCode(int iValue)
{
    return iValue == eAllTrans || iValue == eAllCut || iValue == eAuxTrans || iValue == eAuxCut;
}
} // namespace

// Builds a fresh controller document, lets write fill it under CtrlSettings 0, and hands it to the
// controller handler tree, returning the tree's result. All notifications in this file except
// MECustomModeChanged and PanelLockedOut go through here.
eSysErrors Frame::ProcessCtrlDocument(const std::function<void(DataStorage&)>& write)
{
    eSysErrors eError = eERR_OK;
    XMLDataPugi doc(static_cast<const char*>(nullptr), &eError);
    // If the document cannot be built, its error returns before write runs.
    if (eError != eERR_OK)
        return eError;
    {
        // The inner scope closes the top section before the document is processed, so the tree
        // receives it complete.
        Section top(doc, eCtrlSettings, 0);
        // write is called here and not kept, which is why FrameConnection can capture by
        // reference.
        write(doc);
    }
    CtrlTreeIF* pCtrl = GetCtrl();
    // The written document is discarded unprocessed when no controller tree exists.
    if (!pCtrl)
        return eERR_POINTER_INVALID;
    return pCtrl->ProcessXML(&doc);
}

// --- memory -------------------------------------------------------------------

namespace
{
// "Memory" 0 with two INT32 values.
std::function<void(DataStorage&)> MemoryPair(eDataLabel eSub, INT32 iSub, eDataLabel eMode, INT32 iMode)
{
    // Values are captured by copy, so the returned function does not depend on the caller's
    // arguments; bool modes arrive as 0 or 1.
    return [=](DataStorage& doc)
    {
        Section memory(doc, eMemoryTag, 0);
        doc.AddINT32(eSub, iSub, true);
        doc.AddINT32(eMode, iMode, true);
    };
}

// The same with the misc text after them.
std::function<void(DataStorage&)> MemoryPairMisc(eDataLabel eSub, INT32 iSub, eDataLabel eMode, INT32 iMode,
                                                 eDataLabel eMisc, const std::string& misc)
{
    // misc is copied into the lambda as a std::string, so the caller's reference need not outlive
    // this call.
    return [=](DataStorage& doc)
    {
        Section memory(doc, eMemoryTag, 0);
        doc.AddINT32(eSub, iSub, true);
        doc.AddINT32(eMode, iMode, true);
        doc.AddString(eMisc, misc.c_str(), true);
    };
}
} // namespace

// The enable code is the sub value and bMode the mode value; e.g. bMode true writes the STILL mode
// element as 1.
eSysErrors Frame::SetMemoryStillModuleEnableMode(tag_ePresetStillEnables eEnable, bool bMode)
{
    return ProcessCtrlDocument(MemoryPair(eMemorySTILLSubData, eEnable, eMemorySTILLModeData, bMode));
}

eSysErrors Frame::SetMemoryCustModuleEnableMode(tag_ePresetCustEnables eEnable, bool bMode)
{
    return ProcessCtrlDocument(MemoryPair(eMemoryCUSTSubData, eEnable, eMemoryCUSTModeData, bMode));
}

eSysErrors Frame::SetMemoryAUXRateModuleEnableMode(unsigned char uiAux, bool bMode)
{
    // Both aux methods send the aux number as the sub value; only the mode label tells rate from
    // source.
    return ProcessCtrlDocument(MemoryPair(eMemoryAUXSubData, uiAux, eMemoryAUXRateModeData, bMode));
}

eSysErrors Frame::SetMemoryAUXSrcModuleEnableMode(unsigned char uiAux, bool bMode)
{
    return ProcessCtrlDocument(MemoryPair(eMemoryAUXSubData, uiAux, eMemoryAUXModeData, bMode));
}

eSysErrors Frame::SetMemoryHMEModuleEnableMode(tag_ePresetHMEEnables eEnable, unsigned char uiInstance, bool bMode)
{
    // Any instance other than 0 is ignored and reported as success without building a document.
    if (uiInstance != 0)
        return eERR_OK;
    return ProcessCtrlDocument(MemoryPair(eMemoryPGMSubData, eEnable, eMemoryPGMModeData, bMode));
}

eSysErrors Frame::SetMemoryFMEModuleEnableMode(tag_ePresetFMEEnables eEnable, unsigned char uiInstance, bool bMode)
{
    // Instance 0 uses the ME1 labels; every other instance, not just 1, uses ME2.
    if (uiInstance == 0)
        return ProcessCtrlDocument(MemoryPair(eMemoryME1SubData, eEnable, eMemoryME1ModeData, bMode));
    return ProcessCtrlDocument(MemoryPair(eMemoryME2SubData, eEnable, eMemoryME2ModeData, bMode));
}

// The misc text goes into the same Memory section, after the sub and mode values.
eSysErrors Frame::SetMemoryDVEModuleEnableMode(tag_ePresetDVEEnables eEnable, const std::string& misc, bool bMode)
{
    return ProcessCtrlDocument(
        MemoryPairMisc(eMemoryDVESubData, eEnable, eMemoryDVEModeData, bMode, eMemoryDVESubMiscData, misc));
}

eSysErrors Frame::SetMemorySYSModuleEnableMode(tag_ePresetSYSEnables eEnable, const std::string& misc, bool bMode)
{
    return ProcessCtrlDocument(
        MemoryPairMisc(eMemorySYSSubData, eEnable, eMemorySYSModeData, bMode, eMemorySYSSubMiscData, misc));
}

eSysErrors Frame::SetMemoryENTERBtn(int iValue)
{
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            Section memory(doc, eMemoryTag, 0);
            doc.AddINT32(eMemoryENTERBtnData, iValue, true);
        });
}

eSysErrors Frame::SetMemoryNumSelected(int iMemNum)
{
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            Section memory(doc, eMemoryTag, 0);
            doc.AddINT32(eMemoryNumData, iMemNum, true);
        });
}

// The mode goes as UINT32, unlike the INT32 values of the other Memory notifications.
eSysErrors Frame::SetMemoryMode(tag_eMemoryStoreRecall eMode)
{
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            Section memory(doc, eMemoryTag, 0);
            doc.AddUINT32(eMemoryModeData, static_cast<UINT32>(eMode), true);
        });
}

// --- bus translator -------------------------------------------------------------

namespace
{
// "BusTranslator" 0 with one UINT32 value.
std::function<void(DataStorage&)> BusValue(eDataLabel eLabel, UINT32 uiValue)
{
    // Single-value form of the BusTranslator notifications; the caller picks the label.
    return [=](DataStorage& doc)
    {
        Section bus(doc, eBusTranslator, 0);
        doc.AddUINT32(eLabel, uiValue, true);
    };
}

// "BusTranslator" 0 › "Slot" › "SlotModuleType" › "Output" with one name.
std::function<void(DataStorage&)> AuxOutName(SlotNumber slot, ModuleType module, unsigned char uiOutput,
                                             eDataLabel eLabel, const std::string& name)
{
    // Four sections are opened outermost first and closed innermost first, so the name lands in
    // the output's own section; e.g. slot value 2, module value 5, output 1 give BusTranslator 0,
    // Slot 2, SlotModuleType 5, Output 1.
    return [=](DataStorage& doc)
    {
        Section bus(doc, eBusTranslator, 0);
        Section slotSection(doc, eSlot, static_cast<UINT32>(slot));
        Section moduleSection(doc, eSlotModuleType, static_cast<UINT32>(module));
        Section output(doc, eOutputTag, uiOutput);
        doc.AddString(eLabel, name.c_str(), true);
    };
}
} // namespace

eSysErrors Frame::BusInputChanged(int iButton, bool bIsLeft)
{
    // bIsLeft picks the left or right input change label; the button number goes unchanged.
    return ProcessCtrlDocument(BusValue(
        bIsLeft ? eBusTranslatorInputChangeData : eBusTranslatorInputRightChangeData, static_cast<UINT32>(iButton)));
}

eSysErrors Frame::BusLinearKeyInputChanged(int iButton, bool bIsLeft)
{
    return ProcessCtrlDocument(
        BusValue(bIsLeft ? eBusTranslatorLinearKeyInputChangeData : eBusTranslatorLinearKeyInputRightChangeData,
                 static_cast<UINT32>(iButton)));
}

eSysErrors Frame::BusAuxOutputChanged(int iButton)
{
    return ProcessCtrlDocument(BusValue(eBusTranslatorAuxOutChangeData, static_cast<UINT32>(iButton)));
}

// Unlike the aux name path, the button is the instance of the clear section, and slot, module and
// output are plain values inside it.
eSysErrors Frame::BusAuxOutputToBeCleared(int iButton, eAuxBusOutputType eType, SlotNumber slot, ModuleType module,
                                          int iOutput)
{
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            Section bus(doc, eBusTranslator, 0);
            Section clear(doc, eBusTranslatorAuxOutClearData, static_cast<UINT32>(iButton));
            doc.AddUINT32(eAUXOutputTag, static_cast<UINT32>(eType), true);
            doc.AddUINT32(eSlot, static_cast<UINT32>(slot), true);
            doc.AddUINT32(eSlotModuleType, static_cast<UINT32>(module), true);
            doc.AddUINT32(eOutputTag, static_cast<UINT32>(iOutput), true);
        });
}

eSysErrors Frame::BusColorBGChanged(int iIndex)
{
    return ProcessCtrlDocument(BusValue(eBusTranslatorColorBGChangeData, static_cast<UINT32>(iIndex)));
}

eSysErrors Frame::BusXPTInputNameChanged(XPTInput eInput, const std::string& name)
{
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            Section bus(doc, eBusTranslator, 0);
            // The input index and the name are both plain values in BusTranslator 0, with no
            // section per input.
            doc.AddUINT32(eBusTranslatorXPTNameIndexData, static_cast<UINT32>(eInput), true);
            doc.AddString(eBusTranslatorNameStringData, name.c_str(), true);
        });
}

eSysErrors Frame::BusAuxOutNameChanged(SlotNumber slot, ModuleType module, unsigned char uiOutput,
                                       const std::string& name, bool bIsPGM)
{
    // With bIsPGM false, this writes the same document as BusAuxOutPvwNameChanged.
    return ProcessCtrlDocument(AuxOutName(
        slot, module, uiOutput, bIsPGM ? eBusTranslatorNameStringData : eBusTranslatorPvwNameStringData, name));
}

eSysErrors Frame::BusAuxOutPvwNameChanged(SlotNumber slot, ModuleType module, unsigned char uiOutput,
                                          const std::string& name)
{
    return ProcessCtrlDocument(AuxOutName(slot, module, uiOutput, eBusTranslatorPvwNameStringData, name));
}

eSysErrors Frame::BusStartStopChanges(bool bMode)
{
    // bMode is widened to UINT32, so true arrives as 1 and false as 0.
    return ProcessCtrlDocument(BusValue(eBusTranslatorUpdateMode, bMode));
}

// --- banks ----------------------------------------------------------------------

namespace
{
// The bank's section with one UINT32 value.
std::function<void(DataStorage&)> BankValue(ePanelType eType, int iInstance, eDataLabel eLabel, UINT32 uiValue)
{
    // Opens the bank kind's section at the given instance and writes one value; the instance is
    // not checked against the bank kind.
    return [=](DataStorage& doc)
    {
        Section bank(doc, BankLabel(eType), static_cast<UINT32>(iInstance));
        doc.AddUINT32(eLabel, uiValue, true);
    };
}
} // namespace

eSysErrors Frame::PVWBusLEDValue(ePanelType eType, int iInstance, eLEDValue eValue)
{
    return ProcessCtrlDocument(BankValue(eType, iInstance, ePVWLEDValueData, static_cast<UINT32>(eValue)));
}

// KeyLabel picks the key 1 or key 2 alpha LED label from iKey.
eSysErrors Frame::KeyAlphaBusLEDValue(ePanelType eType, int iInstance, int iKey, eLEDValue eValue)
{
    return ProcessCtrlDocument(BankValue(eType, iInstance,
                                         KeyLabel(iKey, eKey1AlphaLEDValueData, eKey2AlphaLEDValueData),
                                         static_cast<UINT32>(eValue)));
}

eSysErrors Frame::KeyFillBusLEDValue(ePanelType eType, int iInstance, int iKey, eLEDValue eValue)
{
    return ProcessCtrlDocument(BankValue(eType, iInstance,
                                         KeyLabel(iKey, eKey1FillLEDValueData, eKey2FillLEDValueData),
                                         static_cast<UINT32>(eValue)));
}

// bMode goes as 0 or 1 under the chosen key's PVW/PGM LED label.
eSysErrors Frame::KeyPVWPGMLEDValue(ePanelType eType, int iInstance, int iKey, bool bMode)
{
    return ProcessCtrlDocument(BankValue(
        eType, iInstance, KeyLabel(iKey, eKey1PVWPGMLEDValueData, eKey2PVWPGMLEDValueData), bMode));
}

eSysErrors Frame::SetBusShowAlphaFillMode(ePanelType eType, int iInstance, int iKey, bool bMode)
{
    return ProcessCtrlDocument(
        BankValue(eType, iInstance, KeyLabel(iKey, eKey1BusTypeAlphaFill, eKey2BusTypeAlphaFill), bMode));
}

eSysErrors Frame::BGArmModeNoUpdate(ePanelType eType, int iInstance, bool bMode)
{
    return ProcessCtrlDocument(BankValue(eType, iInstance, eBGARMNoUpdateData, bMode));
}

// The half bank takes only eKey1, as its DSK arm, and ignores eKey2; any other bank writes both
// key arms.
eSysErrors Frame::KeyAllArmMode(ePanelType eType, int iInstance, Mode eKey1, Mode eKey2)
{
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            Section bank(doc, BankLabel(eType), static_cast<UINT32>(iInstance));
            if (eType == HALF_MIXER_PANEL)
            {
                doc.AddUINT32(eDSKARMData, static_cast<UINT32>(eKey1), true);
                return;
            }
            doc.AddUINT32(eKey1ARMData, static_cast<UINT32>(eKey1), true);
            doc.AddUINT32(eKey2ARMData, static_cast<UINT32>(eKey2), true);
        });
}

// Always addresses the ME section at iInstance; key 0 arms key 1 and any other key arms key 2.
eSysErrors Frame::KeyArmMode(int iInstance, int iKey, Mode eMode)
{
    return ProcessCtrlDocument(
        BankValue(MIXER_PANEL, iInstance, KeyLabel(iKey, eKey1ARMData, eKey2ARMData), static_cast<UINT32>(eMode)));
}

// Always addresses the HME section at iInstance.
eSysErrors Frame::DSKArmMode(int iInstance, Mode eMode)
{
    return ProcessCtrlDocument(BankValue(HALF_MIXER_PANEL, iInstance, eDSKARMData, static_cast<UINT32>(eMode)));
}

eSysErrors Frame::DSKButtonEvent(eButtonState eState)
{
    // The button state always goes to HME instance 0.
    return ProcessCtrlDocument(BankValue(HALF_MIXER_PANEL, 0, eDSKButtonEvent, static_cast<UINT32>(eState)));
}

// The HME section is fixed at instance 0; the input, module and map flag are three values inside
// it.
eSysErrors Frame::SetHMEMapMode(XPTInput eInput, ModuleType module, bool bMode)
{
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            Section bank(doc, eHME, 0);
            doc.AddUINT32(eMapPvwBusXpt, static_cast<UINT32>(eInput), true);
            doc.AddUINT32(eSlotModuleType, static_cast<UINT32>(module), true);
            doc.AddUINT32(eMapPvwBusEvent, bMode, true);
        });
}

// The source type is always written, followed by only the fields that type uses.
eSysErrors Frame::PreviewShownSource(ePanelType eType, int iInstance, sFrameInputStruct sFrameInfo)
{
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            Section bank(doc, BankLabel(eType), static_cast<UINT32>(iInstance));
            doc.AddUINT32(eBGSrcTypeData, static_cast<UINT32>(sFrameInfo.eSrcType), true);
            if (sFrameInfo.eSrcType == SrcType_XPTInput)
            {
                doc.AddUINT32(eBGSrcXPTInputData, static_cast<UINT32>(sFrameInfo.eInputNum), true);
            }
            else if (sFrameInfo.eSrcType == SrcType_Matte)
            {
                // A matte source sends the matte selector as INT32 and its Y, Cb and Cr components
                // as UINT32.
                doc.AddINT32(eMatteSrcTag, static_cast<INT32>(sFrameInfo.eMatteSrc), true);
                doc.AddUINT32(eBGSrcMatteYData, sFrameInfo.m_MatteY, true);
                doc.AddUINT32(eBGSrcMatteCbData, sFrameInfo.m_MatteCb, true);
                doc.AddUINT32(eBGSrcMatteCrData, sFrameInfo.m_MatteCr, true);
            }
            else
            {
                // Any source type other than XPT input or matte is treated as a test pattern.
                doc.AddUINT32(eBGSrcTPData, static_cast<UINT32>(sFrameInfo.eTestPatt), true);
            }
        });
}

// --- others ---------------------------------------------------------------------

eSysErrors Frame::SetAUXOutMapMode(SlotNumber slot, ModuleType module, int iOutput, eAuxBusOutputType eType,
                                   bool bMode)
{
    // No section is opened, so these values sit directly under CtrlSettings 0.
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            doc.AddUINT32(eSlot, static_cast<UINT32>(slot), true);
            doc.AddUINT32(eSlotModuleType, static_cast<UINT32>(module), true);
            doc.AddUINT32(eOutputTag, static_cast<UINT32>(iOutput), true);
            doc.AddUINT32(eOutputTypeTag, static_cast<UINT32>(eType), true);
            doc.AddUINT32(eMapPvwBusEvent, bMode, true);
        });
}

eSysErrors Frame::FrameConnection(const char* szAddress, bool bConnected)
{
    // A null address is sent as empty text instead of being dereferenced.
    const std::string address = szAddress ? szAddress : "";
    return ProcessCtrlDocument(
        [&](DataStorage& doc)
        {
            // Capturing by reference holds because ProcessCtrlDocument calls the function before
            // it returns; bConnected goes as UINT8 0 or 1.
            doc.AddUINT8(eFrameConnectedData, bConnected, true);
            doc.AddString(eFrameIPData, address.c_str(), true);
        });
}

eSysErrors Frame::SendCustomPanelRefresh(CustomBusEnum::Values eBus, int iButton)
{
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            // Refreshes one button on one custom bus.
            Section bus(doc, eCustomPanelTag, static_cast<UINT32>(eBus));
            doc.AddINT32(eCustomUpdateButtonNum, iButton, true);
        });
}

// Refreshes by event instead of by button: the same type and value pair goes into the section of
// every custom bus index from 0 to kCount-1.
eSysErrors Frame::SendCustomPanelRefresh(CustomMapTypeEnum eType, int iValue)
{
    return ProcessCtrlDocument(
        [=](DataStorage& doc)
        {
            for (int bus = 0; bus < CustomBusEnum::kCount; ++bus)
            {
                // Each Section closes at the end of its iteration, so the next bus's section sits
                // beside it rather than nested inside.
                Section section(doc, eCustomPanelTag, static_cast<UINT32>(bus));
                doc.AddUINT32(eCustomUpdateEventType, static_cast<UINT32>(eType), true);
                doc.AddUINT32(eCustomUpdateEventValue, static_cast<UINT32>(iValue), true);
            }
        });
}

// Reports a custom button press to the controller tree. Trans presses carrying one of the batched
// codes are processed inside a link batch; every other press is processed directly.
eSysErrors Frame::SendCustomButton(CustomBusEnum::Values eBus, int iButton, CustomMapTypeEnum eType, int iValue,
                                   eButtonState eState)
{
    const auto write = [=](DataStorage& doc)
    {
        Section bus(doc, eCustomPanelTag, static_cast<UINT32>(eBus));
        doc.AddINT32(eCustomUpdateButtonNum, iButton, true);
        doc.AddUINT32(eCustomUpdateEventType, static_cast<UINT32>(eType), true);
        doc.AddUINT32(eCustomUpdateEventValue, static_cast<UINT32>(iValue), true);
        doc.AddUINT32(eCustomUpdateButtonState, static_cast<UINT32>(eState), true);
    };
    FrameLinkIF* pLink = GetFrameServices().GetFrameComm();
    // Without a link, no batch can be opened, so the press is still processed, only unbatched.
    if (eType != ecmt_Trans || !IsBatchedTransCode(iValue) || !pLink)
        return ProcessCtrlDocument(write);
    // The batch carries what the handlers made of the press to the frame; it
    // is closed however the handling ends.
    LinkInternalBatch batch(pLink, false, 11000);
    // Processing happens while the batch is open, and Stop follows on both success and failure.
    const eSysErrors eResult = ProcessCtrlDocument(write);
    const eSysErrors eClosed = batch.Stop();
    // A handler error wins over the batch's result; e.g. a handler result of -2 is returned even
    // when Stop succeeds, while successful handling returns whatever Stop gave.
    return eResult < 0 ? eResult : eClosed;
}

// Sends a custom mode change straight to one ME handler, without the CtrlSettings wrapper that
// ProcessCtrlDocument adds.
eSysErrors Frame::MECustomModeChanged(eDataLabel eLabel, Mode eValue)
{
    // Only eCustomME1Mode selects ME 0; any other label goes to ME 1.
    const int iME = eLabel == eCustomME1Mode ? 0 : 1;
    eSysErrors eError = eERR_OK;
    XMLDataPugi doc(static_cast<const char*>(nullptr), &eError);
    if (eError != eERR_OK)
        return eError;
    {
        Section me(doc, eMETag, static_cast<UINT32>(iME));
        // The mode is narrowed to UINT8, keeping only its low eight bits; the scope closes the
        // section before processing.
        doc.AddUINT8(eLabel, static_cast<UINT8>(eValue), true);
    }
    CtrlTreeIF* pCtrl = GetCtrl();
    if (!pCtrl)
        return eERR_POINTER_INVALID;
    // The ME index is passed alongside the document, which also carries it as the section
    // instance.
    return pCtrl->ProcessMEXML(iME, &doc);
}

// Applies a lock-out directly through the controller main manager, without building any document.
eSysErrors Frame::PanelLockedOut(eDataLabel eLabel, bool bLocked)
{
    CtrlMainIF* pMain = GetFrameServices().GetCtrlMainMgr();
    // A missing manager reports eERR_FAILED, not the eERR_POINTER_INVALID that the document paths
    // return.
    if (!pMain)
        return eERR_FAILED;
    if (eLabel == eME1LockedOut)
        pMain->SetMELockedOut(0, bLocked);
    else if (eLabel == eME2LockedOut)
        pMain->SetMELockedOut(1, bLocked);
    else if (eLabel == ePGMLockedOut)
        pMain->SetPGMLockedOut(bLocked);
    // Labels other than the three lock-out labels change nothing and still return eERR_OK.
    return eERR_OK;
}
