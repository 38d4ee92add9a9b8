// The "TP_" properties: the test pattern or raster box of one output, of
// every output of the frame, or of the screens of a widescreen wall; and the
// output text the menu uses for an output, which the single-output writes
// read back.
//
// An output text is "slot,output,module type". On the mixer card (slot 8)
// the outputs are numbered 0 to 8 (programme, preview and clean feed of the
// half bank, M/E 1 and M/E 2) and 12 to 17 (aux outputs 0 to 5); 9 is also
// taken as the half bank's programme.
#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "PropertyHandlers.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/TranslateSlots.h"
#include "ctrlprocess/PropertyTexts.h"
#include "elements/Translations.h"
#include "frameobj/FrameCommandTypes.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{
constexpr int kMixerSlot = 8;
// Output cards sit in slots 11 to 13; an output text naming any other slot except the mixer's is
// refused.
constexpr int kFirstOutputSlot = 11;
constexpr int kLastOutputSlot = 13;
// The frame answers a whole-frame document within this time.
constexpr int kWholeFrameTimeoutMs = 11000;
constexpr int kFirstMixerAuxText = 12;
constexpr int kLastMixerAuxText = 17;
// Text number 9 is read as the half bank's programme, the same output as 0.
constexpr int kHalfBankProgramAlias = 9;

enum class eTPWhat
{
    Raster,
    Pattern,
};

// What a write sets, read from its value.
struct TPSetting
{
    // Both fields come from one value: raster uses bRasterOn (non-zero), and pattern uses
    // uiPattern truncated to 16 bits, so 70000 gives pattern 4464.
    eTPWhat eWhat;
    bool bRasterOn;
    UINT16 uiPattern;
};

TPSetting SettingOf(eTPWhat eWhat, const QVariant& value)
{
    const int iValue = value.toInt();
    return {eWhat, iValue != 0, static_cast<UINT16>(iValue)};
}

// Single-output writes pass a null document; the whole-frame and wall writes pass one shared
// document that they send afterwards.
void AddMixer(FrameComm& link, tag_eME_TP eOutput, const TPSetting& s, bool bAll, FrameXMLData* pDoc)
{
    if (s.eWhat == eTPWhat::Raster)
        link.SetMECardOutputRaster(eOutput, s.bRasterOn, bAll, pDoc);
    else
        link.SetMECardOutputTestPatterns(eOutput, s.uiPattern, bAll, pDoc);
}

void AddAuxCard(FrameComm& link, int iCard, int iOutput, const TPSetting& s, bool bAll, FrameXMLData* pDoc)
{
    const auto uiCard = static_cast<UINT8>(iCard);
    const auto uiOutput = static_cast<UINT8>(iOutput);
    if (s.eWhat == eTPWhat::Raster)
        link.SetNACardOutputRaster(uiCard, uiOutput, s.bRasterOn, bAll, pDoc);
    else
        link.SetNACardOutputTestPattern(uiCard, uiOutput, s.uiPattern, bAll, pDoc);
}

void AddUOCard(FrameComm& link, int iCard, int iChannel, const TPSetting& s, bool bAll, FrameXMLData* pDoc)
{
    const auto uiCard = static_cast<UINT8>(iCard);
    const auto uiChannel = static_cast<UINT8>(iChannel);
    if (s.eWhat == eTPWhat::Raster)
        link.SetUOCardOutputRaster(uiCard, uiChannel, s.bRasterOn, bAll, pDoc);
    else
        link.SetUOCardOutputTestPattern(uiCard, uiChannel, s.uiPattern, bAll, pDoc);
}

void AddMVRCard(FrameComm& link, int iOutput, const TPSetting& s, bool bAll, FrameXMLData* pDoc)
{
    const auto uiOutput = static_cast<UINT8>(iOutput);
    if (s.eWhat == eTPWhat::Raster)
        link.SetMVRCardOutputRaster(uiOutput, s.bRasterOn, bAll, pDoc);
    else
        link.SetMVRCardOutputTestPattern(uiOutput, s.uiPattern, bAll, pDoc);
}

// Every output of the mixer card, of each output card present and of the
// multiviewer, in one document.
void SetWholeFrame(FrameComm& link, const TPSetting& s)
{
    eSysErrors eErr = eERR_OK;
    FrameXMLData doc(nullptr, &eErr);
    constexpr bool bAll = true;
    // The mixer is added once, through eHME0_PGM, with bAll set.
    AddMixer(link, eHME0_PGM, s, bAll, &doc);
    for (int iSlot = kFirstOutputSlot; iSlot <= kLastOutputSlot; ++iSlot)
        if (CardAvailable(Aux_Output_Module, static_cast<SlotNumber>(iSlot)))
            AddAuxCard(link, iSlot - GetNACSlotOffset(), 0, s, bAll, &doc);
    for (int iSlot = kFirstOutputSlot; iSlot <= kLastOutputSlot; ++iSlot)
        if (CardAvailable(Universal_Output_Module, static_cast<SlotNumber>(iSlot)))
            AddUOCard(link, iSlot - GetUOCSlotOffset(), 0, s, bAll, &doc);
    AddMVRCard(link, 0, s, bAll, &doc);
    link.SendXMLData(&doc, true, kWholeFrameTimeoutMs);
}

// The screens of a wall: a list of screen numbers separated by ",".
void SetWallScreens(FrameComm& link, const QString& device, const TPSetting& s)
{
    eSysErrors eErr = eERR_OK;
    FrameXMLData doc(nullptr, &eErr);
    for (const QString& part : device.split(QLatin1Char(','), Qt::SkipEmptyParts))
    {
        SlotNumber eSlot = SlotNum_Invalid;
        int iChannel = 0;
        // A screen number that does not translate is skipped; a non-numeric part becomes 0 through
        // toInt.
        if (TranslateWideScreenChannelEnumToUOCardChannel(static_cast<eUOScreen>(part.toInt()), &eSlot, &iChannel) < 0)
            continue;
        if (CardAvailable(Universal_Output_Module, eSlot))
            AddUOCard(link, eSlot - GetUOCSlotOffset(), iChannel, s, false, &doc);
    }
    // The document is sent even when no screen was added to it.
    link.SendXMLData(&doc, true, kWholeFrameTimeoutMs);
}

// The mixer output of a slot-8 output text; false for a number it does not use.
bool MixerOutputOfText(int iOutput, tag_eME_TP* peOutput)
{
    // 9 becomes eHME0_PGM, and 12 to 17 map to eAUX0 upward, so 14 gives eAUX0 + 2.
    if (iOutput == kHalfBankProgramAlias)
        iOutput = eHME0_PGM;
    if (iOutput >= eHME0_PGM && iOutput <= eFME1_CLN)
    {
        *peOutput = static_cast<tag_eME_TP>(iOutput);
        return true;
    }
    if (iOutput >= kFirstMixerAuxText && iOutput <= kLastMixerAuxText)
    {
        *peOutput = static_cast<tag_eME_TP>(eAUX0 + (iOutput - kFirstMixerAuxText));
        return true;
    }
    return false;
}

// The output text is always parsed, so a bad text returns its error even for names that set
// nothing. Without a setting or a link, the parse result is returned.
int SetOneOutput(FrameComm* pLink, const QString& device, const std::optional<TPSetting>& setting)
{
    TestPatternOutput output;
    const int iResult = ReadOutputText(device, &output);
    if (iResult < 0 || !setting || !pLink)
        return iResult;
    if (output.iSlot == kMixerSlot)
    {
        AddMixer(*pLink, output.eMixerOutput, *setting, false, nullptr);
        return eERR_OK;
    }
    ModuleType eModule = Unknown_Module;
    // The module in the slot picks the card type; an empty slot or another module sends nothing
    // but still returns eERR_OK.
    FindCardInSlot(static_cast<SlotNumber>(output.iSlot), &eModule);
    switch (eModule)
    {
    case Aux_Output_Module:
        AddAuxCard(*pLink, output.iSlot - GetNACSlotOffset(), output.iOutput, *setting, false, nullptr);
        break;
    case Universal_Output_Module:
        AddUOCard(*pLink, output.iSlot - GetUOCSlotOffset(), output.iOutput, *setting, false, nullptr);
        break;
    case Multiviewer_Module: AddMVRCard(*pLink, output.iOutput, *setting, false, nullptr); break;
    default: break;
    }
    return eERR_OK;
}

} // namespace

// Only slot and output are read; the module type after the second comma is ignored. "8,9,x" gives
// slot 8 with eHME0_PGM, and "12,3,x" gives slot 12, output 3. "5,0" is out of range, and pOutput
// is written only on success.
int ReadOutputText(const QString& text, TestPatternOutput* pOutput)
{
    int iSlot = 0;
    int iOutput = 0;
    const QByteArray bytes = text.toUtf8();
    if (std::sscanf(bytes.constData(), "%d,%d", &iSlot, &iOutput) != 2)
    {
        ErrorPrintf("ProcessTestPatternAndRasterCmd() sscanf data");
        return eERR_OUT_OF_RANGE;
    }
    tag_eME_TP eMixerOutput = eHME0_PGM;
    if (iSlot == kMixerSlot && !MixerOutputOfText(iOutput, &eMixerOutput))
    {
        ErrorPrintf("Output number not handled");
        return eERR_OUT_OF_RANGE;
    }
    if (iSlot != kMixerSlot && (iSlot < kFirstOutputSlot || iSlot > kLastOutputSlot))
    {
        ErrorPrintf("Slot number not handled yet: %d", iSlot);
        return eERR_OUT_OF_RANGE;
    }
    *pOutput = {iSlot, iOutput, eMixerOutput};
    return eERR_OK;
}

int ProcessTestPatternAndRasterCmd(FrameComm* pMain, const QString& propertyName, const QString& device,
                                   const QVariant& value)
{
    const bool bAll = propertyName == QLatin1String("TP_OutputRasterBoxAll") ||
                      propertyName == QLatin1String("TP_OutputTestPatternAll");
    const bool bWall = propertyName == QLatin1String("TP_OutputRasterBoxWS") ||
                       propertyName == QLatin1String("TP_OutputTestPatternWS");
    // This prefix also matches the All and WS raster names.
    const bool bRaster = propertyName.startsWith(QLatin1String("TP_OutputRasterBox"));
    const TPSetting setting = SettingOf(bRaster ? eTPWhat::Raster : eTPWhat::Pattern, value);
    if (bAll || bWall)
    {
        // Without a main link, whole-frame and wall writes do nothing but still report success.
        if (!pMain)
            return eERR_OK;
        bAll ? SetWholeFrame(*pMain, setting) : SetWallScreens(*pMain, device, setting);
        return eERR_OK;
    }
    std::optional<TPSetting> single;
    // Other "TP_" names still parse the device but set nothing.
    if (propertyName == QLatin1String("TP_OutputRasterBox") || propertyName == QLatin1String("TP_OutputTestPattern"))
        single = setting;
    return SetOneOutput(pMain, device, single);
}

void SetTestPatternProperty(PropertyWrite& write)
{
    // The result code is dropped.
    ProcessTestPatternAndRasterCmd(write.properties.MainLink(), write.name, write.device, write.value);
}
