// The raster box and test pattern of the video outputs (multiviewer,
// universal output channels, aux output cards, the mixer card's outputs), one
// output or all of a kind in one document; and the live picture-in-picture
// geometry the touch screen sends while the user drags or sizes a window.
#include "SectionWriters.h"
#include "ctrlmain/FrameComm.h"
#include "frameobj/FrameTypes.h"
#include "platform/Log.h"

namespace
{

// What goes below one output: its raster box or its test pattern.
struct sOutputValue
{
    bool bRaster;
    UINT16 uiValue; // raster box mode (0 off, 1 on) or the pattern number
};

eSysErrors AddOutputValue(FrameXMLData& doc, const sOutputValue& value)
{
    SectionPath path(doc);
    eSysErrors result = path.Open(value.bRaster ? eRasterBoxTag : eTestPatternTag, 0);
    if (result >= 0)
        result = doc.AddUINT16(value.bRaster ? eRasterBoxModeTag : eTestPatternTag, value.uiValue, true);
    const eSysErrors closed = path.Close();
    return result < 0 ? result : closed;
}

sOutputValue Raster(bool bOn) { return {true, static_cast<UINT16>(bOn ? 1 : 0)}; }
sOutputValue Pattern(UINT16 uiPattern) { return {false, uiPattern}; }

// The sections of output o of a card kind.
using OutputSections = SectionList (*)(UINT8 uiCard, int iOutput);
SectionList MVROutput(UINT8, int iOutput)
{
    return {{eMVCard, 0}, {eMVOutputTag, static_cast<UINT32>(iOutput)}};
}
SectionList UOCOutput(UINT8 uiCard, int iOutput)
{
    return {{eUOCard, uiCard}, {eUOChannel, static_cast<UINT32>(iOutput)}, {eOutputTag, 0}};
}
SectionList NACOutput(UINT8 uiCard, int iOutput)
{
    return {{eNACard, uiCard}, {eAUX, static_cast<UINT32>(iOutput)}, {eAUXOutputTag, 0}};
}

// Every output of the range into one document, re-entering the shared
// sections each time.
auto CardOutputs(OutputSections sections, UINT8 uiCard, int iFirst, int iLast, sOutputValue value)
{
    return [=](FrameXMLData& doc) -> eSysErrors {
        for (int o = iFirst; o <= iLast; ++o)
        {
            const eSysErrors result = AtSections(XML_SETTING, sections(uiCard, o), [value](FrameXMLData& d) {
                return AddOutputValue(d, value);
            })(doc);
            if (result < 0)
                return result;
        }
        return eERR_OK;
    };
}

// "PIP"(0) with the three windows, the mask and the aspect ratio.
eSysErrors AddPIPGeometry(FrameXMLData& doc, const sPIPGeometry& g)
{
    const struct
    {
        eDataLabel eLabel;
        const sPIPWindow& sWindow;
    } windows[] = {{eIWINRectTag, g.sInput}, {eOWINRectTag, g.sOutput}, {eUncroppedOWINRectTag, g.sUncroppedOutput}};
    SectionPath pip(doc);
    eSysErrors result = pip.Open(ePIPTag, 0);
    for (const auto& w : windows)
    {
        if (result < 0)
            break;
        SectionPath path(doc);
        result = path.Open(w.eLabel, 0);
        if (result >= 0)
            result = AddRect(doc, w.sWindow.iHPos, w.sWindow.iVPos, w.sWindow.iHSize, w.sWindow.iVSize);
        const eSysErrors closed = path.Close();
        if (result >= 0)
            result = closed;
    }
    if (result >= 0)
    {
        SectionPath path(doc);
        result = path.Open(eMaskTag, 0);
        if (result >= 0)
            result = doc.AddFloat(eMaskTopTag, g.fMaskTop, 0, 0, true);
        if (result >= 0)
            result = doc.AddFloat(eMaskBottomTag, g.fMaskBottom, 0, 0, true);
        if (result >= 0)
            result = doc.AddFloat(eMaskLeftTag, g.fMaskLeft, 0, 0, true);
        if (result >= 0)
            result = doc.AddFloat(eMaskRightTag, g.fMaskRight, 0, 0, true);
        const eSysErrors closed = path.Close();
        if (result >= 0)
            result = closed;
    }
    if (result >= 0)
        result = doc.AddINT32(ePipAspectRatioTag, g.iAspectRatio, true);
    if (result >= 0)
        result = doc.AddFloat(ePipCustomARTag, g.fCustomAspectRatio, 0, 0, true);
    const eSysErrors closed = pip.Close();
    return result < 0 ? result : closed;
}

} // namespace

// --- card outputs --------------------------------------------------------------------------------

eSysErrors FrameComm::SetMVRCardOutputRaster(UINT8 uiOutput, bool bRasterOn, bool bAll, FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(MVROutput, 0, bAll ? 0 : uiOutput, bAll ? kLastMVROutput : uiOutput,
                                    Raster(bRasterOn)));
}

eSysErrors FrameComm::SetMVRCardOutputTestPattern(UINT8 uiOutput, UINT16 uiPattern, bool bAll,
                                                  FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(MVROutput, 0, bAll ? 0 : uiOutput, bAll ? kLastMVROutput : uiOutput,
                                    Pattern(uiPattern)));
}

eSysErrors FrameComm::SetUOCardOutputRaster(UINT8 uiCard, UINT8 uiOutput, bool bRasterOn, bool bAll,
                                            FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(UOCOutput, uiCard, bAll ? 0 : uiOutput, bAll ? kLastUOCOutput : uiOutput,
                                    Raster(bRasterOn)));
}

eSysErrors FrameComm::SetUOCardOutputTestPattern(UINT8 uiCard, UINT8 uiOutput, UINT16 uiPattern, bool bAll,
                                                 FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(UOCOutput, uiCard, bAll ? 0 : uiOutput, bAll ? kLastUOCOutput : uiOutput,
                                    Pattern(uiPattern)));
}

eSysErrors FrameComm::SetNACardOutputRaster(UINT8 uiCard, UINT8 uiOutput, bool bRasterOn, bool bAll,
                                            FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(NACOutput, uiCard, bAll ? 0 : uiOutput, bAll ? kLastNACOutput : uiOutput,
                                    Raster(bRasterOn)));
}

eSysErrors FrameComm::SetNACardOutputTestPattern(UINT8 uiCard, UINT8 uiOutput, UINT16 uiPattern, bool bAll,
                                                 FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(NACOutput, uiCard, bAll ? 0 : uiOutput, bAll ? kLastNACOutput : uiOutput,
                                    Pattern(uiPattern)));
}

// --- mixer outputs -------------------------------------------------------------------------------

void FrameComm::OutputTPLoop(int iOutput, ePanelType* pePanel, int* piInstance, eDataLabel* peOutput,
                             bool* pbValid, bool* pbAux)
{
    static constexpr eDataLabel kBankOutputs[] = {ePGMOutputTag, ePSTOutputTag, eCLNOutputTag};
    *pbValid = iOutput >= 0 && iOutput <= kLastMixerOutput;
    *pbAux = iOutput >= eAUX0 && iOutput <= kLastMixerOutput;
    if (!*pbValid)
    {
        DebugPrintf("FrameComm:: Output %d not handled", iOutput);
        return;
    }
    if (*pbAux)
    {
        *pePanel = MIXER_PANEL;
        *piInstance = iOutput - eAUX0;
        *peOutput = eAUXOutputTag;
        return;
    }
    *pePanel = iOutput < eFME0_PGM ? HALF_MIXER_PANEL : MIXER_PANEL;
    *piInstance = iOutput < eFME1_PGM ? 0 : 1;
    *peOutput = kBankOutputs[iOutput % 3];
}

namespace
{

auto MixerOutputs(FrameComm& link, int iFirst, int iLast, sOutputValue value)
{
    return [&link, iFirst, iLast, value](FrameXMLData& doc) -> eSysErrors {
        for (int o = iFirst; o <= iLast; ++o)
        {
            ePanelType ePanel = MIXER_PANEL;
            int iInstance = 0;
            eDataLabel eOutput = eAUXOutputTag;
            bool bValid = false;
            bool bAux = false;
            link.OutputTPLoop(o, &ePanel, &iInstance, &eOutput, &bValid, &bAux);
            if (!bValid)
                continue;
            SectionList sections{{eMECard, 0}};
            if (bAux)
            {
                sections.push_back({eAUX, static_cast<UINT32>(iInstance)});
            }
            else
            {
                eDataLabel eBank = eFME;
                BankSectionLabel(ePanel, &eBank);
                sections.push_back({eBank, static_cast<UINT32>(iInstance)});
                sections.push_back({eMETag, 0});
            }
            sections.push_back({eOutput, 0});
            const eSysErrors result = AtSections(XML_SETTING, sections, [value](FrameXMLData& d) {
                return AddOutputValue(d, value);
            })(doc);
            if (result < 0)
                return result;
        }
        return eERR_OK;
    };
}

} // namespace

eSysErrors FrameComm::SetMECardOutputRaster(tag_eME_TP eOutput, bool bRasterOn, bool bAll, FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        MixerOutputs(*this, bAll ? 0 : eOutput, bAll ? kLastMixerOutput : eOutput,
                                     Raster(bRasterOn)));
}

eSysErrors FrameComm::SetMECardOutputTestPatterns(tag_eME_TP eOutput, UINT16 uiPattern, bool bAll,
                                                  FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        MixerOutputs(*this, bAll ? 0 : eOutput, bAll ? kLastMixerOutput : eOutput,
                                     Pattern(uiPattern)));
}

// --- live geometry -------------------------------------------------------------------------------

eSysErrors FrameComm::UpdateUOCWindow(int iCard, int iChannel, const sPIPGeometry& sGeometry)
{
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING,
                                   {{eUOCard, static_cast<UINT32>(iCard)}, {eUOChannel, static_cast<UINT32>(iChannel)}},
                                   [&sGeometry](FrameXMLData& doc) { return AddPIPGeometry(doc, sGeometry); }));
}

eSysErrors FrameComm::UpdateDVEWindow(int iCard, int iChannel, int iKeyFrame, const sPIPGeometry& sGeometry)
{
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING,
                                   {{eDVECard, static_cast<UINT32>(iCard)},
                                    {eDVEChannelTag, static_cast<UINT32>(iChannel)},
                                    {eDVEEffectTag, 0},
                                    {eKeyFrameTag, static_cast<UINT32>(iKeyFrame)}},
                                   [&sGeometry](FrameXMLData& doc) { return AddPIPGeometry(doc, sGeometry); }));
}
