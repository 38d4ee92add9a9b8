// The still store's "STL_" properties: the menu names, captures, deletes
// and recalls stills, sets a buffer's recall mode, chooses the capture
// source and keeps the auto-advance preference; and the label the menu shows
// for a capture source.
#include <QByteArray>

#include <cstdio>
#include <string>

#include "NonVolatileStorage/SystemVars.h"
#include "MenuSources.h"
#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlprocess/PropertyTexts.h"
#include "elements/CtrlElements.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "platform/Log.h"
#include "root/FrameSettings.h"
#include "source/SrcBucketNumbering.h"
#include "touchscreen/GuiControl.h"

namespace
{
// Only matte numbers 0 to 3 get a label; any other number leaves the name empty.
constexpr int kLastMatte = 3;
// Buckets the mirror's table holds.
constexpr int kLastTableBucket = 74;

// The kind is the first number of a capture-source text.
enum eCaptureKind : int
{
    eCaptureInput = 0,
    eCaptureOutput,
    eCaptureAux,
    eCaptureTestPattern,
    eCaptureMatte,
};

// A capture-source text read as up to six integers: kind, module, slot, index, a spare and a
// programme flag.
struct CaptureText
{
    // This is sscanf's result, the count of numbers read; an empty text gives EOF, which is
    // negative, so every count check below refuses it.
    int iCount = 0;
    // The default -1 matches no kind, so a text whose kind is unreadable names no source.
    int iKind = -1;
    int iModule = 0;
    int iSlot = 0;
    int iIndex = 0;
    int iSpare = 0;
    int iProgram = 0;
};

CaptureText ReadCaptureText(const QVariant& value)
{
    CaptureText text;
    // The QByteArray is kept in a local so the bytes stay valid while sscanf reads them.
    const QByteArray bytes = value.toString().toUtf8();
    text.iCount = std::sscanf(bytes.constData(), "%d %d %d %d %d %d", &text.iKind, &text.iModule, &text.iSlot,
                              &text.iIndex, &text.iSpare, &text.iProgram);
    return text;
}

bool HaveFrameSettings()
{
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return false;
    // The model guard is held while the settings pointer is checked.
    auto model = pFrame->ModelGuard();
    return pFrame->GetFrameSettings() != nullptr;
}

// The capture source the text names; false when it names none.
bool CaptureSource(const CaptureText& text, sFrameInputStruct* pSource)
{
    *pSource = UnassignedSource();
    // Example: "0 1 5 2" reads four numbers of kind input, which asks InputSource for module 1,
    // slot 5, index 2.
    switch (text.iKind)
    {
    case eCaptureInput: return text.iCount >= 4 && InputSource(text.iModule, text.iSlot, text.iIndex, pSource);
    case eCaptureOutput: {
        if (text.iCount < 4)
            return false;
        // An output that is a bank's clean feed is captured through that bank's source bucket
        // rather than as a plain output.
        const eME eBank = CleanFeedBankOfOutput(text.iIndex);
        if (eBank != eME_None)
            return BucketSource(text.iModule, TranslateMETypeToSrcBucket(eBank), pSource);
        return OutputSource(text.iModule, text.iSlot, text.iIndex, pSource);
    }
    case eCaptureAux:
        if (text.iCount < 4)
            return false;
        if (!HaveFrameSettings())
        {
            ErrorPrintf("Frame:eMVR_AuxOutputs: GetFrameSettings() return NULL");
            return false;
        }
        // Aux needs all six numbers, so a four- or five-number text fails only after the settings
        // check. The index is 1-based: "2 3 11 1 0 1" gives output index 0 and passes false for
        // the programme flag.
        return text.iCount == 6 &&
               BucketSource(text.iModule,
                            TranslateModuleSlotOutIndexToSrcBucket(static_cast<ModuleType>(text.iModule),
                                                                   static_cast<SlotNumber>(text.iSlot),
                                                                   static_cast<UINT32>(text.iIndex - 1),
                                                                   text.iProgram != 1),
                            pSource);
    case eCaptureTestPattern: return TestPatternSource(text.iModule, pSource);
    case eCaptureMatte: return MatteSource(text.iModule, pSource);
    default: return false;
    }
}

void SetCaptureSource(PropertyWrite& write, FrameComm* pMain)
{
    const CaptureText text = ReadCaptureText(write.value);
    // At least kind and module must be read; test pattern and matte use only those two.
    if (text.iCount < 2)
        return;
    sFrameInputStruct source;
    // When no source matches, nothing is sent.
    if (CaptureSource(text, &source) && pMain)
        pMain->SetStillCaptureSource(source, false, true, true);
}

// The GUI is told of the write even when the value does not convert to bool or there are no system
// vars; it gets the value as written.
void SetAutoAdvance(PropertyWrite& write)
{
    SystemVars* pVars = GetSystemVars();
    if (pVars && write.value.canConvert<bool>())
        pVars->SetStillsAutoAdvanceMode(write.value.toBool());
    if (IGuiControlInterface* pGui = GetGUIControl())
        pGui->FrameValueChanged(write.device, write.name, write.value);
}

// The default name of a bank's mix return, which names its clean-feed bucket.
std::string MixReturnName(XPTInput eXPT)
{
    std::string name;
    GetDefaultXPTLabel(System_Module, eXPT, name);
    return name;
}

// Buckets 36 to 38 take a mix return's default label, and aux programme or preview buckets take
// their aux card's label. Any other bucket takes the button label built from its frame settings.
// The name is empty whenever a lookup object is missing.
std::string BucketName(int iBucket)
{
    switch (iBucket)
    {
    case 36: return MixReturnName(XPTInput_HME_MIX_RTN);
    case 37: return MixReturnName(XPTInput_FME0_BGMIX_RTN);
    case 38: return MixReturnName(XPTInput_FME1_BGMIX_RTN);
    default: break;
    }
    BusTranslator* pBus = GetBusTranslator();
    if (!pBus)
        return {};
    std::string name;
    const auto uiBucket = static_cast<UINT8>(iBucket);
    const bool bProgram = IsAuxProgramBucket(uiBucket);
    if (bProgram || IsAuxPreviewBucket(uiBucket))
    {
        ModuleType eModule = Unknown_Module;
        SlotNumber eSlot = SlotNum_Invalid;
        UINT32 uiOutput = 0;
        TranslateSrcBucketToModuleSlotOutIndex(uiBucket, &eModule, &eSlot, &uiOutput);
        // A bucket that translates to no module, or to slot 0, keeps an empty name.
        if (eModule != Unknown_Module && eSlot != 0)
            pBus->GetAuxCardLabel(eSlot, eModule, static_cast<unsigned char>(uiOutput), name, bProgram);
        return name;
    }
    Frame* pFrame = GetFrame();
    if (!pFrame)
        return {};
    CtrlBusElement element;
    {
        // The guard covers only the copy of the bucket's settings; the label is looked up after it
        // is released.
        auto model = pFrame->ModelGuard();
        FrameSettings* pSettings = pFrame->GetFrameSettings();
        if (!pSettings)
            return {};
        // The caller keeps iBucket within 0 to kLastTableBucket before indexing the settings
        // vector.
        element = CtrlBusElement(pSettings->m_BucketsSettings.m_SrcBucketsSettings.m_vSrcSettings[size_t(iBucket)]);
    }
    pBus->GetLogicalButtonLabel(element, name);
    return name;
}
} // namespace

// Dispatches on the property name; unknown names do nothing. Every branch but auto-advance needs
// the main link before it can send.
void SetStillProperty(PropertyWrite& write)
{
    FrameComm* pMain = write.properties.MainLink();
    const QString& name = write.name;
    const QVariant& value = write.value;
    // Most branches take the device as an 8-bit buffer number; a non-numeric device gives 0. The
    // store name branch reads it with toInt instead.
    const auto uiDevice = static_cast<UINT8>(write.device.toUInt());
    if (name == QLatin1String("STL_StoreName"))
    {
        if (pMain && value.canConvert<QString>())
            pMain->SetStillStoreName(static_cast<UINT8>(write.device.toInt()), value.toString().toUtf8().constData());
    }
    else if (name == QLatin1String("STL_RecallSrcs"))
    {
        if (pMain && value.canConvert<unsigned int>())
            pMain->SetStillBufferSource(uiDevice, static_cast<UINT16>(value.toUInt()));
    }
    else if (name == QLatin1String("STL_Capture"))
    {
        if (!pMain)
            return;
        const QByteArray text = value.canConvert<QString>() ? value.toString().toUtf8() : QByteArray();
        // An empty value, or one that is not a string, is sent as a null text.
        pMain->SetStillStoreCapture(uiDevice, text.isEmpty() ? nullptr : text.constData());
    }
    else if (name == QLatin1String("STL_StoreDelete"))
    {
        if (pMain && value.canConvert<unsigned int>())
            pMain->SetStillStoreDelete(uiDevice, static_cast<UINT8>(value.toUInt()));
    }
    else if (name == QLatin1String("STL_RecallMode"))
    {
        if (pMain && value.canConvert<int>())
            pMain->SetStillBufferRecallMode(uiDevice, static_cast<eRecallMode>(value.toInt()));
    }
    else if (name == QLatin1String("STL_AutoAdvance"))
        SetAutoAdvance(write);
    else if (name == QLatin1String("STL_CaptureSrc"))
        SetCaptureSource(write, pMain);
}

// Always returns eERR_OK. srcName is overwritten and stays empty for an unknown type, an
// out-of-range number or a missing translator.
int GetStillSourceName(int iSrcType, int iXPTInput, int iTestPattern, int iMatteSrc, int iSrcBucket,
                       std::string& srcName)
{
    std::string label;
    BusTranslator* pBus = GetBusTranslator();
    switch (iSrcType)
    {
    case SrcType_XPTInput:
        if (pBus && IsSourceCrosspoint(iXPTInput))
            pBus->GetXPTLabel(static_cast<XPTInput>(iXPTInput), label);
        break;
    case SrcType_Matte:
        // Matte and test-pattern labels come from static BusTranslator functions, yet a translator
        // must still exist.
        if (pBus && iMatteSrc >= 0 && iMatteSrc <= kLastMatte)
            BusTranslator::GetColorBGLabel(static_cast<unsigned char>(iMatteSrc), label);
        break;
    case SrcType_TestPattern:
        if (pBus && iTestPattern >= 0 && iTestPattern < kTestPatternCount)
            BusTranslator::GetTPLabel(static_cast<eTestPattern>(iTestPattern), label);
        break;
    case SrcType_Bucket:
        if (iSrcBucket >= 0 && iSrcBucket <= kLastTableBucket)
            label = BucketName(iSrcBucket);
        break;
    default:
        break;
    }
    srcName = label;
    return eERR_OK;
}
