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
    // Picks both the section and the value tag that AddOutputValue writes: true writes uiValue
    // with the raster box mode tag inside a raster box section, and false writes it with the test
    // pattern tag inside a test pattern section.
    bool bRaster;
    UINT16 uiValue; // raster box mode (0 off, 1 on) or the pattern number
};

// Opens one section (instance 0) below the cursor, adds the value, then closes it. The close runs
// even when the open or the add failed, so the cursor always steps back out. The first error wins:
// if the open returns a negative code, that code is returned and the close's result is dropped.
eSysErrors AddOutputValue(FrameXMLData& doc, const sOutputValue& value)
{
    SectionPath path(doc);
    eSysErrors result = path.Open(value.bRaster ? eRasterBoxTag : eTestPatternTag, 0);
    if (result >= 0)
        result = doc.AddUINT16(value.bRaster ? eRasterBoxModeTag : eTestPatternTag, value.uiValue, true);
    const eSysErrors closed = path.Close();
    return result < 0 ? result : closed;
}

// Raster turns the flag into mode 1 or 0. Pattern passes the number through unchanged.
sOutputValue Raster(bool bOn) { return {true, static_cast<UINT16>(bOn ? 1 : 0)}; }
sOutputValue Pattern(UINT16 uiPattern) { return {false, uiPattern}; }

// The sections of output o of a card kind.
using OutputSections = SectionList (*)(UINT8 uiCard, int iOutput);
// The card number is ignored because the multiviewer card is always instance 0. Output 2 gives the
// path multiviewer card 0 / output 2.
SectionList MVROutput(UINT8, int iOutput)
{
    return {{eMVCard, 0}, {eMVOutputTag, static_cast<UINT32>(iOutput)}};
}
// The output index selects the channel, and the output section is always instance 0. Card 1,
// output 3 gives the path card 1 / channel 3 / output 0.
SectionList UOCOutput(UINT8 uiCard, int iOutput)
{
    return {{eUOCard, uiCard}, {eUOChannel, static_cast<UINT32>(iOutput)}, {eOutputTag, 0}};
}
// The output index is the aux instance, followed by an aux output section with instance 0.
SectionList NACOutput(UINT8 uiCard, int iOutput)
{
    return {{eNACard, uiCard}, {eAUX, static_cast<UINT32>(iOutput)}, {eAUXOutputTag, 0}};
}

// The one output given, or with bAll every output up to the last of the
// kind, into one document, re-entering the shared sections each time.
auto CardOutputs(OutputSections sections, UINT8 uiCard, UINT8 uiOutput, bool bAll, int iLastOfKind,
                 sOutputValue value)
{
    // With bAll set, uiOutput is ignored and the range runs from 0 to iLastOfKind inclusive.
    // Without it, the range is the single output, so uiOutput 3 runs the loop once with o = 3.
    const int iFirst = bAll ? 0 : uiOutput;
    const int iLast = bAll ? iLastOfKind : uiOutput;
    // The lambda captures the range, the section function and the value by copy, so it holds no
    // reference to the caller's arguments.
    return [=](FrameXMLData& doc) -> eSysErrors {
        for (int o = iFirst; o <= iLast; ++o)
        {
            // For each output the full section path is opened again from the document's cursor.
            // The loop stops at the first negative result, and outputs already written stay in the
            // document.
            const eSysErrors result = AtSections(XML_SETTING, sections(uiCard, o), [value](FrameXMLData& d) {
                return AddOutputValue(d, value);
            })(doc);
            if (result < 0)
                return result;
        }
        return eERR_OK;
    };
}

} // namespace

// --- card outputs --------------------------------------------------------------------------------

eSysErrors FrameComm::SetMVRCardOutputRaster(UINT8 uiOutput, bool bRasterOn, bool bAll, FrameXMLData* pXMLData)
{
    // Every card-output setter builds only into the caller's document (CallerOnly). Card 0 is
    // passed here only to fill the argument that MVROutput ignores.
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(MVROutput, 0, uiOutput, bAll, kLastMVROutput, Raster(bRasterOn)));
}

eSysErrors FrameComm::SetMVRCardOutputTestPattern(UINT8 uiOutput, UINT16 uiPattern, bool bAll,
                                                  FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(MVROutput, 0, uiOutput, bAll, kLastMVROutput, Pattern(uiPattern)));
}

eSysErrors FrameComm::SetUOCardOutputRaster(UINT8 uiCard, UINT8 uiOutput, bool bRasterOn, bool bAll,
                                            FrameXMLData* pXMLData)
{
    // uiCard becomes the instance of the universal output card section. The output number selects
    // that card's channel.
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(UOCOutput, uiCard, uiOutput, bAll, kLastUOCOutput, Raster(bRasterOn)));
}

eSysErrors FrameComm::SetUOCardOutputTestPattern(UINT8 uiCard, UINT8 uiOutput, UINT16 uiPattern, bool bAll,
                                                 FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(UOCOutput, uiCard, uiOutput, bAll, kLastUOCOutput, Pattern(uiPattern)));
}

eSysErrors FrameComm::SetNACardOutputRaster(UINT8 uiCard, UINT8 uiOutput, bool bRasterOn, bool bAll,
                                            FrameXMLData* pXMLData)
{
    // uiCard becomes the aux output card's instance, and uiOutput becomes the aux section's
    // instance.
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(NACOutput, uiCard, uiOutput, bAll, kLastNACOutput, Raster(bRasterOn)));
}

eSysErrors FrameComm::SetNACardOutputTestPattern(UINT8 uiCard, UINT8 uiOutput, UINT16 uiPattern, bool bAll,
                                                 FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, kSentAndApplied,
                        CardOutputs(NACOutput, uiCard, uiOutput, bAll, kLastNACOutput, Pattern(uiPattern)));
}

// --- mixer outputs -------------------------------------------------------------------------------

void FrameComm::OutputTPLoop(int iOutput, ePanelType* pePanel, int* piInstance, eDataLabel* peOutput,
                             bool* pbValid, bool* pbAux)
{
    // Bank outputs come in groups of three, indexed as PGM, PST, CLN by iOutput % 3, so iOutput 4
    // gives the PST output. Non-aux outputs below eFME0_PGM belong to the half mixer panel.
    // Outputs below eFME1_PGM are instance 0, and the rest are instance 1.
    static constexpr eDataLabel kBankOutputs[] = {ePGMOutputTag, ePSTOutputTag, eCLNOutputTag};
    *pbValid = iOutput >= 0 && iOutput <= kLastMixerOutput;
    *pbAux = iOutput >= eAUX0 && iOutput <= kLastMixerOutput;
    // When the output is invalid, only pbValid and pbAux are written. The panel, instance and
    // label outputs keep whatever the caller put there.
    if (!*pbValid)
    {
        DebugPrintf("FrameComm:: Output %d not handled", iOutput);
        return;
    }
    // The aux instance is the offset from eAUX0, so eAUX0 + 2 gives instance 2.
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

// The returned lambda keeps a reference to link, so it must run while that FrameComm still exists.
auto MixerOutputs(FrameComm& link, int iFirst, int iLast, sOutputValue value)
{
    return [&link, iFirst, iLast, value](FrameXMLData& doc) -> eSysErrors {
        for (int o = iFirst; o <= iLast; ++o)
        {
            // These start with defaults, since OutputTPLoop leaves them unwritten for invalid
            // outputs.
            ePanelType ePanel = MIXER_PANEL;
            int iInstance = 0;
            eDataLabel eOutput = eAUXOutputTag;
            bool bValid = false;
            bool bAux = false;
            link.OutputTPLoop(o, &ePanel, &iInstance, &eOutput, &bValid, &bAux);
            // Invalid outputs are skipped and do not stop the loop. A single invalid output
            // therefore adds nothing and still returns eERR_OK.
            if (!bValid)
                continue;
            // An aux output uses the path mixer card 0 / aux instance / output. A bank output uses
            // mixer card 0 / bank section / ME section 0 / output.
            SectionList sections{{eMECard, 0}};
            if (bAux)
            {
                sections.push_back({eAUX, static_cast<UINT32>(iInstance)});
            }
            else
            {
                eDataLabel eBank = eFME;
                // BankSectionLabel fills eBank with the bank's section label according to the
                // panel type.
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
    // eOutput becomes both ends of the range. With bAll set, the range covers every mixer output
    // from 0 to kLastMixerOutput.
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
    // Live geometry goes only into the batch (BatchOnly, no caller document). It is written
    // directly at the universal output card / channel sections, and the geometry is read through a
    // reference to the caller's sGeometry.
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING,
                                   {{eUOCard, static_cast<UINT32>(iCard)}, {eUOChannel, static_cast<UINT32>(iChannel)}},
                                   [&sGeometry](FrameXMLData& doc) { return AddPIPGeometry(doc, sGeometry); }));
}

eSysErrors FrameComm::UpdateDVEWindow(int iCard, int iChannel, int iKeyFrame, const sPIPGeometry& sGeometry)
{
    // Key frame -1 moves both key frames' windows, as every DVE builder does.
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied, [=, &sGeometry](FrameXMLData& doc) {
        // KeyFrameRange gives an inclusive range of key frames. Each key frame reopens the full
        // path card / channel / effect 0 / key frame k, and the loop stops at the first negative
        // result.
        const sKeyFrameRange range = KeyFrameRange(iKeyFrame);
        for (int k = range.iFirst; k <= range.iLast; ++k)
        {
            const eSysErrors result =
                AtSections(XML_SETTING,
                           {{eDVECard, static_cast<UINT32>(iCard)},
                            {eDVEChannelTag, static_cast<UINT32>(iChannel)},
                            {eDVEEffectTag, 0},
                            {eKeyFrameTag, static_cast<UINT32>(k)}},
                           [&sGeometry](FrameXMLData& d) { return AddPIPGeometry(d, sGeometry); })(doc);
            if (result < 0)
                return result;
        }
        return eERR_OK;
    });
}
