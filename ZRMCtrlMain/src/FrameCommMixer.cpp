// The builders of the mix-effect banks: sources, last buttons, background
// arm, transitions, T-bar, cut, fade to black, keyers, the downstream key,
// clean feed, bank lock and order, key swap; and the source bucket that a
// clean feed moves.
#include "CommandDocument.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "elements/FrameInputStruct.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlmain/Translate.h"
#include "frameobj/FrameTypes.h"
#include "frameobj/Key.h"
#include "mixer/Key.h"
#include "mixer/ME.h"
#include "mixer/Trans.h"
#include "source/Src.h"
#include "source/SrcBucketNumbering.h"

namespace
{

// The part of a bank a builder writes into.
enum class eBankPart
{
    // Bank opens nothing below the bank section, so values writes straight into it; the other
    // parts each open one section under the bank.
    Bank,
    ME,
    BG,
    FTB,
    Key,
};

// A writer that opens "Frame"(0) > "MECard"(0) > the bank > the part, runs
// values at that section and closes everything it opened. An invalid panel
// type writes nothing.
template <typename Values>
auto AtBankPart(eXMLDataType eXMLType, ePanelType ePanel, int iPanelInstance, eBankPart ePart, int iKeyInstance,
                Values values)
{
    // Everything is captured by copy, so the returned writer carries its own copies of the
    // arguments and of values; anything values captured by reference stays a reference.
    return [=](FrameXMLData& doc) -> eSysErrors {
        // The label is only filled in here to check the panel type: a negative result refuses the
        // panel before any section is opened, so the document is left as it was.
        eDataLabel eBank = eFME;
        if (BankSectionLabel(ePanel, &eBank) < 0)
            return eERR_OUT_OF_RANGE;
        // The path is opened by this writer, and its Close at the end is what unwinds every
        // section opened through it.
        SectionPath path(doc);
        // Opens the frame, the card and the bank section for this panel and instance; if this
        // fails no part is opened and values is skipped.
        eSysErrors result = path.OpenBank(eXMLType, ePanel, iPanelInstance);
        if (result >= 0)
        {
            switch (ePart)
            {
            case eBankPart::Bank:
                break;
            case eBankPart::ME:
                result = path.Open(eMETag, 0);
                break;
            case eBankPart::BG:
                result = path.Open(eBGTag, 0);
                break;
            case eBankPart::FTB:
                result = path.Open(eFTB, 0);
                break;
            case eBankPart::Key:
                // Only the Key part reads iKeyInstance; for every other part the key instance is
                // ignored.
                result = path.OpenKey(ePanel, iKeyInstance);
                break;
            }
        }
        // values runs only when every section up to the part opened, so it always writes inside
        // the part and never at a higher level.
        if (result >= 0)
            result = values(doc);
        // Close runs even after a failure, so a partly opened path is still unwound. The first
        // error wins: a failing values is returned over a failing close, and a successful values
        // yields the close's result.
        const eSysErrors closed = path.Close();
        return result < 0 ? result : closed;
    };
}

// Builds the send flags. The timeout defaults to kCommandTimeoutMS; only the T-bar passes its own.
sSendFlags Flags(bool bSendToFrame, bool bProcessInt, int iTimeout = kCommandTimeoutMS)
{
    return sSendFlags{bSendToFrame, bProcessInt, iTimeout};
}

// The bank a clean feed belongs to.
eME BankOf(ePanelType ePanel, int iPanelInstance)
{
    // The half mixer maps to one bank whatever its instance. A mixer panel maps by instance, 0 and
    // 1 only.
    if (ePanel == HALF_MIXER_PANEL)
        return eME_HME;
    if (ePanel == MIXER_PANEL && iPanelInstance == 0)
        return eME_FME0;
    if (ePanel == MIXER_PANEL && iPanelInstance == 1)
        return eME_FME1;
    // Any other panel or instance gives eME_None, which makes SetMECleanFeedOutput skip its source
    // bucket.
    return eME_None;
}

// A source bucket's section path and source, at the top of doc.
eSysErrors WriteSourceBucket(FrameComm& link, FrameXMLData& doc, UINT8 uiBucket, const sFrameInputStruct& src)
{
    // This path starts at the frame itself, so it must be run when no other section of doc is
    // still open, as SetMECleanFeedOutput does once its bank path has closed.
    SectionPath path(doc);
    // Source buckets are always written as settings, whatever type the command around them has.
    eSysErrors result = path.OpenFrame(XML_SETTING);
    if (result >= 0)
        result = path.Open(eBucketsTag, 0);
    if (result >= 0)
        result = path.Open(eSrcBucketsTag, 0);
    if (result >= 0)
        result = path.Open(eSrcTag, uiBucket);
    if (result >= 0)
        result = link.CreateSrcSettings(&doc, src);
    const eSysErrors closed = path.Close();
    // As in AtBankPart, the first error wins and the close still runs after a failed open.
    return result < 0 ? result : closed;
}

// Where a bus's source goes: the part of the bank and the source section
// below it; -9994 for an unknown bus.
eSysErrors BusPart(FrameComm::eFrameBusType eBus, eBankPart* pePart, eDataLabel* peSection)
{
    // The outputs are written only on success; for an unknown bus they are left untouched, so
    // callers keep their defaults.
    switch (eBus)
    {
    // Key alpha and fill go under the key section, each into its own source section.
    case FrameComm::FRAME_BUS_KEY_ALPHA:
        *pePart = eBankPart::Key;
        *peSection = eAlphaSrc;
        return eERR_OK;
    case FrameComm::FRAME_BUS_KEY_FILL:
        *pePart = eBankPart::Key;
        *peSection = eFillSrc;
        return eERR_OK;
    // Preview and program both sit under the background section.
    case FrameComm::FRAME_BUS_PREVIEW:
        *pePart = eBankPart::BG;
        *peSection = ePSTSrc;
        return eERR_OK;
    case FrameComm::FRAME_BUS_PROGRAM:
        *pePart = eBankPart::BG;
        *peSection = ePGMSrc;
        return eERR_OK;
    // The aux bus uses the bank section itself, with eAuxSrc below it.
    case FrameComm::FRAME_BUS_AUX:
        *pePart = eBankPart::Bank;
        *peSection = eAuxSrc;
        return eERR_OK;
    default:
        return eERR_OUT_OF_RANGE;
    }
}

// A command flag at a part of a bank, sent and not applied locally.
eSysErrors BankFlag(FrameComm& link, eDocChoice eChoice, ePanelType ePanel, int iPanelInstance, eBankPart ePart,
                    int iKeyInstance, eDataLabel eLabel)
{
    // No caller document is passed, and the writer sends a command-type document holding one flag
    // at the chosen part.
    return link.BuildCommand(eChoice, nullptr, kSentOnly,
                             AtBankPart(XML_COMMAND, ePanel, iPanelInstance, ePart, iKeyInstance,
                                        [eLabel](FrameXMLData& doc) { return AddFlag(doc, eLabel); }));
}

// An unsigned 16-bit setting at a part of a bank, sent and applied locally.
eSysErrors BankUINT16(FrameComm& link, eDocChoice eChoice, ePanelType ePanel, int iPanelInstance, eBankPart ePart,
                      int iKeyInstance, eDataLabel eLabel, UINT16 uiValue)
{
    // The value goes in a setting-type document, so it is both sent and applied locally.
    return link.BuildCommand(eChoice, nullptr, kSentAndApplied,
                             AtBankPart(XML_SETTING, ePanel, iPanelInstance, ePart, iKeyInstance,
                                        [eLabel, uiValue](FrameXMLData& doc) { return doc.AddUINT16(eLabel, uiValue, true); }));
}

// -1 names no button: nothing is written. Other negative numbers are no
// button either and are refused. Background buttons travel unsigned 16-bit,
// key buttons signed 32-bit.
constexpr int kNoButton = -1;

// Writes one last-button value into the caller's document, or a new one when pXMLData is null as
// eDocChoice::Caller allows.
eSysErrors LastButton(FrameComm& link, ePanelType ePanel, int iPanelInstance, eBankPart ePart, int iKeyInstance,
                      eDataLabel eLabel, int iBtn, FrameXMLData* pXMLData)
{
    // A call with -1 succeeds without building anything, so callers can pass -1 to leave a last
    // button as it is.
    if (iBtn == kNoButton)
        return eERR_OK;
    // Any other negative number, such as -2, is refused before a document is touched.
    if (iBtn < 0)
        return eERR_OUT_OF_RANGE;
    // The part decides the wire type: iBtn 5 at the key is written as a signed 32-bit 5, at the
    // background as an unsigned 16-bit 5.
    const bool bKey = ePart == eBankPart::Key;
    return link.BuildCommand(eDocChoice::Caller, pXMLData, kSentAndApplied,
                             AtBankPart(XML_SETTING, ePanel, iPanelInstance, ePart, iKeyInstance,
                                        [bKey, eLabel, iBtn](FrameXMLData& doc) {
                                            return bKey ? doc.AddINT32(eLabel, iBtn, true)
                                                        : doc.AddUINT16(eLabel, static_cast<UINT16>(iBtn), true);
                                        }));
}

} // namespace

// --- sources -------------------------------------------------------------------------------------

eSysErrors FrameComm::HandleSetSourceMECard(ePanelType ePanel, int iPanelInstance, int iOutInstance,
                                            sFrameInputStruct sFrameInfo, eFrameBusType eBus, bool bSendToFrame,
                                            bool bProcessInt, FrameXMLData* pXMLData)
{
    // Placeholders only: BusPart overwrites both on success, and on failure the call returns
    // before they are read.
    eBankPart ePart = eBankPart::Bank;
    eDataLabel eSection = eAuxSrc;
    // Both the source and the bus are checked before a document is built, so an unknown one leaves
    // pXMLData untouched.
    if (!IsKnownSrcType(sFrameInfo) || BusPart(eBus, &ePart, &eSection) < 0)
        return eERR_OUT_OF_RANGE;
    // On the aux bus an aux preview bucket goes into the preview source section instead of
    // eAuxSrc. This only shows in the document when the panel is an aux panel, since other panels
    // write no aux source.
    if (eBus == FRAME_BUS_AUX && sFrameInfo.eSrcType == SrcType_Bucket && IsAuxPreviewBucket(sFrameInfo.uiSrcBucket))
        eSection = ePvwSrcTag;
    // The aux bus of a bank panel has no source section: the bank alone.
    const bool bSource = eBus != FRAME_BUS_AUX || ePanel == AUX_PANEL;
    return BuildCommand(eDocChoice::Caller, pXMLData, Flags(bSendToFrame, bProcessInt),
                        AtBankPart(XML_SETTING, ePanel, iPanelInstance, ePart, iOutInstance,
                                   [this, bSource, eSection, &sFrameInfo](FrameXMLData& doc) {
                                       if (!bSource)
                                           return eERR_OK;
                                       // The source section, instance 0, is opened under the part
                                       // and the source is written inside it.
                                       return InSection(doc, eSection, 0,
                                                        [&] { return CreateSrcSettings(&doc, sFrameInfo); });
                                   }));
}

eSysErrors FrameComm::HandleSetSourceMECard(ePanelType ePanel, int iPanelInstance, int iOutInstance,
                                            SrcSettings sSrcInfo, eFrameBusType eBus, bool bSendToFrame,
                                            bool bProcessInt, FrameXMLData* pXMLData)
{
    // The source object names its own section.
    eBankPart ePart = eBankPart::Bank;
    eDataLabel eSection = eAuxSrc;
    if (!IsKnownSrcObject(sSrcInfo) || BusPart(eBus, &ePart, &eSection) < 0)
        return eERR_OUT_OF_RANGE;
    // The same rule as the other overload: nothing is written for the aux bus except on an aux
    // panel.
    const bool bSource = eBus != FRAME_BUS_AUX || ePanel == AUX_PANEL;
    return BuildCommand(eDocChoice::Caller, pXMLData, Flags(bSendToFrame, bProcessInt),
                        AtBankPart(XML_SETTING, ePanel, iPanelInstance, ePart, iOutInstance,
                                   [this, bSource, &sSrcInfo](FrameXMLData& doc) {
                                       // The source object writes its own section, so no section
                                       // is opened here; no aux preview switch is made for this
                                       // form.
                                       return bSource ? CreateSrcSettings(&doc, sSrcInfo) : eERR_OK;
                                   }));
}

eSysErrors FrameComm::SetProgramSource(ePanelType ePanel, int iPanelInstance, sFrameInputStruct sFrameInfo)
{
    // Program source at bank instance 0 with no key instance, always sent and applied, in a
    // document of its own.
    return HandleSetSourceMECard(ePanel, iPanelInstance, 0, sFrameInfo, FRAME_BUS_PROGRAM, true, true, nullptr);
}

eSysErrors FrameComm::SetPreviewSource(ePanelType ePanel, int iPanelInstance, sFrameInputStruct sFrameInfo,
                                       bool bSendToFrame)
{
    // The caller chooses whether the preview change goes to the frame; it is always applied
    // locally.
    return HandleSetSourceMECard(ePanel, iPanelInstance, 0, sFrameInfo, FRAME_BUS_PREVIEW, bSendToFrame, true,
                                 nullptr);
}

eSysErrors FrameComm::SetKeyAlphaSource(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                        sFrameInputStruct sFrameInfo)
{
    // The key instance goes in the out-instance slot, which the key part uses to pick the keyer.
    return HandleSetSourceMECard(ePanel, iPanelInstance, iKeyInstance, sFrameInfo, FRAME_BUS_KEY_ALPHA, true, true,
                                 nullptr);
}

eSysErrors FrameComm::SetKeyFillSource(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                       sFrameInputStruct sFrameInfo)
{
    // The same path as the alpha form; only the bus, and so the source section, differs.
    return HandleSetSourceMECard(ePanel, iPanelInstance, iKeyInstance, sFrameInfo, FRAME_BUS_KEY_FILL, true, true,
                                 nullptr);
}

eSysErrors FrameComm::SetKeyAlphaSource(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                        SrcSettings sSrcInfo)
{
    // Object form: the key source object writes its own section under the key.
    return HandleSetSourceMECard(ePanel, iPanelInstance, iKeyInstance, sSrcInfo, FRAME_BUS_KEY_ALPHA, true, true,
                                 nullptr);
}

eSysErrors FrameComm::SetKeyFillSource(ePanelType ePanel, int iPanelInstance, int iKeyInstance, SrcSettings sSrcInfo)
{
    // Object form for the fill bus; the object names its own section.
    return HandleSetSourceMECard(ePanel, iPanelInstance, iKeyInstance, sSrcInfo, FRAME_BUS_KEY_FILL, true, true,
                                 nullptr);
}

eSysErrors FrameComm::HandleSetKeySourceMECard(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                               sFrameInputStruct sAlpha, sFrameInputStruct sFill, bool bSendToFrame,
                                               bool bProcessInt, FrameXMLData* pXMLData)
{
    // Both sources are checked before any writing, so an unknown fill never leaves a half-written
    // alpha behind.
    if (!IsKnownSrcType(sAlpha) || !IsKnownSrcType(sFill))
        return eERR_OUT_OF_RANGE;
    return BuildCommand(eDocChoice::Caller, pXMLData, Flags(bSendToFrame, bProcessInt),
                        AtBankPart(XML_SETTING, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance,
                                   [this, &sAlpha, &sFill](FrameXMLData& doc) {
                                       // The two sides hold references to the captured sources;
                                       // alpha is always written before fill.
                                       const struct
                                       {
                                           eDataLabel eLabel;
                                           const sFrameInputStruct& src;
                                       } sides[] = {{eAlphaSrc, sAlpha}, {eFillSrc, sFill}};
                                       // Each side gets its own section, instance 0, under the
                                       // key.
                                       for (const auto& side : sides)
                                       {
                                           const eSysErrors result = InSection(
                                               doc, side.eLabel, 0, [&] { return CreateSrcSettings(&doc, side.src); });
                                           // The first failure stops the loop; the key path is
                                           // still closed by AtBankPart.
                                           if (result < 0)
                                               return result;
                                       }
                                       return eERR_OK;
                                   }));
}

eSysErrors FrameComm::SetKeyAlphaAndFillSource(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                               sFrameInputStruct sAlpha, sFrameInputStruct sFill)
{
    // Alpha and fill together in one document, sent and applied.
    return HandleSetKeySourceMECard(ePanel, iPanelInstance, iKeyInstance, sAlpha, sFill, true, true, nullptr);
}

// --- last buttons and background arm --------------------------------------------------------------

eSysErrors FrameComm::SetPGMLastBtn(ePanelType ePanel, int iPanelInstance, int iBtn, FrameXMLData* pXMLData)
{
    // The program last button sits in the background section, key instance 0.
    return LastButton(*this, ePanel, iPanelInstance, eBankPart::BG, 0, ePGMLastButtonTag, iBtn, pXMLData);
}

eSysErrors FrameComm::SetPVWLastBtn(ePanelType ePanel, int iPanelInstance, int iBtn, FrameXMLData* pXMLData)
{
    // The preview last button sits in the background section too, under its own tag.
    return LastButton(*this, ePanel, iPanelInstance, eBankPart::BG, 0, ePVWLastButtonTag, iBtn, pXMLData);
}

eSysErrors FrameComm::SetKeyAlphaLastBtn(ePanelType ePanel, int iPanelInstance, int iKeyInstance, int iBtn,
                                         FrameXMLData* pXMLData)
{
    // Key last buttons travel signed 32-bit, because the part is the key.
    return LastButton(*this, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance, eKeyAlphaLastButtonTag, iBtn,
                      pXMLData);
}

eSysErrors FrameComm::SetKeyFillLastBtn(ePanelType ePanel, int iPanelInstance, int iKeyInstance, int iBtn,
                                        FrameXMLData* pXMLData)
{
    // Same as the alpha form with the fill tag.
    return LastButton(*this, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance, eKeyFillLastButtonTag, iBtn,
                      pXMLData);
}

eSysErrors FrameComm::BGArmMode(ePanelType ePanel, int iPanelInstance, Mode eMode, FrameXMLData* pXMLData)
{
    // The arm mode is written as its unsigned 16-bit value in the background section.
    return BuildCommand(eDocChoice::Caller, pXMLData, kSentAndApplied,
                        AtBankPart(XML_SETTING, ePanel, iPanelInstance, eBankPart::BG, 0, [eMode](FrameXMLData& doc) {
                            return doc.AddUINT16(eArmModeTag, static_cast<UINT16>(eMode), true);
                        }));
}

// --- transitions, T-bar, cut and fade to black ------------------------------------------------------

eSysErrors FrameComm::SetTransType(ePanelType ePanel, int iPanelInstance, TransType eType)
{
    // The transition type goes under the ME section through the document's own type setter.
    return BuildCommand(eDocChoice::Batch, nullptr, kSentAndApplied,
                        AtBankPart(XML_SETTING, ePanel, iPanelInstance, eBankPart::ME, 0,
                                   [eType](FrameXMLData& doc) { return doc.SetTransType(eTransType, eType); }));
}

eSysErrors FrameComm::SetMETransCurve(ePanelType ePanel, int iPanelInstance, TransCurve eCurve)
{
    // The curve is written as its unsigned 16-bit value under the ME section.
    return BankUINT16(*this, eDocChoice::BatchOnly, ePanel, iPanelInstance, eBankPart::ME, 0, eTransCurve,
                      static_cast<UINT16>(eCurve));
}

eSysErrors FrameComm::SetMETransTime(ePanelType ePanel, int iPanelInstance, UINT16 uiTime)
{
    // The transition time is written as given, unsigned 16-bit.
    return BankUINT16(*this, eDocChoice::BatchOnly, ePanel, iPanelInstance, eBankPart::ME, 0, eTransTime, uiTime);
}

// The caller names the label; any wipe setting that takes a signed 32-bit value goes through here
// under the ME section.
eSysErrors FrameComm::SetMEWipeSettingINT(eDataLabel eLabel, ePanelType ePanel, int iPanelInstance, INT32 iValue)
{
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied,
                        AtBankPart(XML_SETTING, ePanel, iPanelInstance, eBankPart::ME, 0,
                                   [eLabel, iValue](FrameXMLData& doc) { return doc.AddINT32(eLabel, iValue, true); }));
}

eSysErrors FrameComm::SetMEWipeSettingUINT(eDataLabel eLabel, ePanelType ePanel, int iPanelInstance, UINT16 uiValue)
{
    // The unsigned counterpart of the signed wipe setter.
    return BankUINT16(*this, eDocChoice::BatchOnly, ePanel, iPanelInstance, eBankPart::ME, 0, eLabel, uiValue);
}

eSysErrors FrameComm::SetMEWipeEdgeColor(ePanelType ePanel, int iPanelInstance, UINT16 uiY, UINT16 uiCb, UINT16 uiCr)
{
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied,
                        AtBankPart(XML_SETTING, ePanel, iPanelInstance, eBankPart::ME, 0, [=](FrameXMLData& doc) {
                            // The three components go inside their own colour section under the ME
                            // section, in Y, Cb, Cr order.
                            return InSection(doc, eWipeEdgeColorTag, 0, [&] {
                                eSysErrors result = doc.AddUINT16(eYTag, uiY, true);
                                if (result >= 0)
                                    result = doc.AddUINT16(eCbTag, uiCb, true);
                                // A failing component stops the rest: if Cb fails, Cr is never
                                // written.
                                return result < 0 ? result : doc.AddUINT16(eCrTag, uiCr, true);
                            });
                        }));
}

eSysErrors FrameComm::SetMEWipeCustomAspectRatio(ePanelType ePanel, int iPanelInstance, float fRatio)
{
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied,
                        AtBankPart(XML_SETTING, ePanel, iPanelInstance, eBankPart::ME, 0, [fRatio](FrameXMLData& doc) {
                            // The ratio is written as a float under the ME section.
                            return doc.AddFloat(eCustomAspectRatioTag, fRatio, 0, 0, true);
                        }));
}

eSysErrors FrameComm::SetTBAR(ePanelType ePanel, int iPanelInstance, INT32 iPosition)
{
    // The T-bar is sent with its own timeout but not applied locally, unlike the settings.
    return BuildCommand(eDocChoice::Own, nullptr, Flags(true, false, kTBarTimeoutMS),
                        AtBankPart(XML_COMMAND, ePanel, iPanelInstance, eBankPart::ME, 0, [iPosition](FrameXMLData& doc) {
                            // The position goes inside the transition section under the ME
                            // section, in a command-type document.
                            return InSection(doc, eTrans, 0, [&] { return doc.AddINT32(eTransPosition, iPosition, true); });
                        }));
}

eSysErrors FrameComm::SetATRN(ePanelType ePanel, int iPanelInstance)
{
    // Auto transition is a flag under the ME section, added to a batch.
    return BankFlag(*this, eDocChoice::Batch, ePanel, iPanelInstance, eBankPart::ME, 0, eAutoTrans);
}

eSysErrors FrameComm::SetCUT(ePanelType ePanel, int iPanelInstance)
{
    // A cut is a flag under the ME section, in a document of its own.
    const eSysErrors result = BankFlag(*this, eDocChoice::Own, ePanel, iPanelInstance, eBankPart::ME, 0, eCutTrans);
    // A cut moves the keys on or off air: the bank's key state is read back.
    if (result >= 0)
        QueueQueryKeyState(ePanel, iPanelInstance);
    return result;
}

eSysErrors FrameComm::SetFTBATRN(ePanelType ePanel, int iPanelInstance)
{
    // The same auto-transition flag as the bank's, placed under the fade-to-black section, which
    // is what makes it a fade.
    return BankFlag(*this, eDocChoice::Own, ePanel, iPanelInstance, eBankPart::FTB, 0, eAutoTrans);
}

eSysErrors FrameComm::SetFTBTransCurve(ePanelType ePanel, int iPanelInstance, TransCurve eCurve)
{
    // The curve and time tags are the same as for ME transitions; only the fade-to-black part
    // tells them apart.
    return BankUINT16(*this, eDocChoice::Own, ePanel, iPanelInstance, eBankPart::FTB, 0, eTransCurve,
                      static_cast<UINT16>(eCurve));
}

eSysErrors FrameComm::SetFTBTransTime(ePanelType ePanel, int iPanelInstance, UINT16 uiTime)
{
    // The fade time is written as given, unsigned 16-bit.
    return BankUINT16(*this, eDocChoice::Own, ePanel, iPanelInstance, eBankPart::FTB, 0, eTransTime, uiTime);
}

// --- keyers ----------------------------------------------------------------------------------------

eSysErrors FrameComm::SetKeySettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, ePanelType ePanel,
                                         int iPanelInstance, int iKeyInstance, INT32 iValue)
{
    // The caller chooses both the label and whether the document is a setting or a command.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtBankPart(eXMLType, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance,
                                   [eLabel, iValue](FrameXMLData& doc) { return doc.AddINT32(eLabel, iValue, true); }));
}

eSysErrors FrameComm::SetKeyType(ePanelType ePanel, int iPanelInstance, int iKeyInstance, eKeyerType eType)
{
    // Only the luma, linear and chroma types are accepted; any other is refused before a document
    // is built.
    if (eType != eKT_Luma && eType != eKT_Linear && eType != eKT_Chroma)
        return eERR_OUT_OF_RANGE;
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied,
                        AtBankPart(XML_SETTING, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance,
                                   [eType](FrameXMLData& doc) {
                                       // A chroma key fills from itself; luma and linear keys leave chroma off.
                                       const bool bChroma = eType == eKT_Chroma;
                                       // The chroma mode is written for every accepted type, on
                                       // for chroma and off for the others.
                                       eSysErrors result = doc.SetMode(eChromaKeyModeTag, bChroma ? Mode_On : Mode_Off);
                                       if (result < 0)
                                           return result;
                                       // A chroma key writes the self fill type and no key type;
                                       // luma and linear write only the key type.
                                       if (bChroma)
                                           return doc.AddUINT16(eFillTypeTag, static_cast<UINT16>(KeyFillType_Self), true);
                                       return doc.AddUINT16(eKeyTypeTag, static_cast<UINT16>(eType), true);
                                   }));
}

eSysErrors FrameComm::SetKeyFill(ePanelType ePanel, int iPanelInstance, int iKeyInstance, KeyFillType eFill)
{
    // The fill type is written as its unsigned 16-bit value under the key.
    return BankUINT16(*this, eDocChoice::BatchOnly, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance, eFillTypeTag,
                      static_cast<UINT16>(eFill));
}

eSysErrors FrameComm::SetKeyFillMatte(ePanelType ePanel, int iPanelInstance, int iKeyInstance, UINT16 uiY,
                                      UINT16 uiCb, UINT16 uiCr)
{
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied,
                        AtBankPart(XML_SETTING, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance,
                                   [=](FrameXMLData& doc) {
                                       // The matte components sit directly under the key, with no
                                       // colour section, in Y, Cb, Cr order; the first failure
                                       // skips the rest.
                                       eSysErrors result = doc.AddUINT16(eMatteY, uiY, true);
                                       if (result >= 0)
                                           result = doc.AddUINT16(eMatteCb, uiCb, true);
                                       if (result >= 0)
                                           result = doc.AddUINT16(eMatteCr, uiCr, true);
                                       return result;
                                   }));
}

eSysErrors FrameComm::SetKeyPSTMode(ePanelType ePanel, int iPanelInstance, int iKeyInstance, bool bOn,
                                    FrameXMLData* pXMLData)
{
    return BuildCommand(eDocChoice::Caller, pXMLData, kSentAndApplied,
                        AtBankPart(XML_SETTING, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance,
                                   [bOn](FrameXMLData& doc) { return doc.AddUINT8(ePSTMode, bOn ? 1 : 0, true); }));
}

// Defines one key builder for each name, label and doc choice that the list macro supplies; the
// float argument is written with AddDouble.
#define FRAME_COMM_DEFINE_KEY_DOUBLE(name, label, choice)                                                          \
    eSysErrors FrameComm::name(ePanelType ePanel, int iPanelInstance, int iKeyInstance, float fValue)              \
    {                                                                                                              \
        return BuildCommand(eDocChoice::choice, nullptr, kSentAndApplied,                                          \
                            AtBankPart(XML_SETTING, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance,          \
                                       [fValue](FrameXMLData& doc) { return doc.AddDouble(label, fValue, true); })); \
    }
// Each entry of this list becomes one member of FrameComm.
FRAME_KEY_DOUBLE_BUILDERS(FRAME_COMM_DEFINE_KEY_DOUBLE)
#undef FRAME_COMM_DEFINE_KEY_DOUBLE

#define FRAME_COMM_DEFINE_KEY_UINT16(name, label, choice)                                                          \
    eSysErrors FrameComm::name(ePanelType ePanel, int iPanelInstance, int iKeyInstance, UINT16 uiValue)            \
    {                                                                                                              \
        return BankUINT16(*this, eDocChoice::choice, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance, label,  \
                          uiValue);                                                                                \
    }
FRAME_KEY_UINT16_BUILDERS(FRAME_COMM_DEFINE_KEY_UINT16)
#undef FRAME_COMM_DEFINE_KEY_UINT16

eSysErrors FrameComm::SetKeyChromaCursorPos(ePanelType ePanel, int iPanelInstance, int iKeyInstance, UINT16 uiX,
                                            UINT16 uiY)
{
    // Cursor moves are command-type documents under the key, X then Y; a failing X skips Y.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtBankPart(XML_COMMAND, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance,
                                   [uiX, uiY](FrameXMLData& doc) {
                                       const eSysErrors result = doc.AddUINT16(eCursorXCmdTag, uiX, true);
                                       return result < 0 ? result : doc.AddUINT16(eCursorYCmdTag, uiY, true);
                                   }));
}

eSysErrors FrameComm::SetKeyChromaColor(ePanelType ePanel, int iPanelInstance, int iKeyInstance)
{
    // Reading the colour under the cursor is a single command flag under the key.
    return BankFlag(*this, eDocChoice::Own, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance, eReadColorCmdTag);
}

eSysErrors FrameComm::SetKeyChromaAutoHueMode(ePanelType ePanel, int iPanelInstance, int iKeyInstance, UINT16 uiMode)
{
    // The auto-hue mode is a command, not a setting, written as given.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtBankPart(XML_COMMAND, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance,
                                   [uiMode](FrameXMLData& doc) { return doc.AddUINT16(eAutoHueModeCmdTag, uiMode, true); }));
}

eSysErrors FrameComm::SetKeyCut(ePanelType ePanel, int iPanelInstance, int iKeyInstance)
{
    // A key cut is a flag under the key section, in a document of its own.
    const eSysErrors result =
        BankFlag(*this, eDocChoice::Own, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance, eCutTrans);
    // The whole bank's key state is queried after a key cut, not only this keyer's.
    if (result >= 0)
        QueueQueryKeyState(ePanel, iPanelInstance);
    return result;
}

eSysErrors FrameComm::SetKeyMix(ePanelType ePanel, int iPanelInstance, int iKeyInstance)
{
    // A key mix is the auto-transition flag placed under the key section.
    return BankFlag(*this, eDocChoice::Own, ePanel, iPanelInstance, eBankPart::Key, iKeyInstance, eAutoTrans);
}

// --- downstream key, clean feed and the whole mixer ---------------------------------------------------

eSysErrors FrameComm::SetExtDSKMode(UINT16 uiMode)
{
    // The downstream key belongs to half-mixer instance 0 and is written at bank level inside its
    // DSK section.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtBankPart(XML_SETTING, HALF_MIXER_PANEL, 0, eBankPart::Bank, 0, [uiMode](FrameXMLData& doc) {
                            return InSection(doc, eDSK, 0, [&] { return doc.AddUINT16(eExtCutFillModeTag, uiMode, true); });
                        }));
}

namespace
{
// "DSK"(0) > "DSKInpt"(0) of the half mixer, then values there.
template <typename Values>
auto AtDSKInput(eXMLDataType eXMLType, Values values)
{
    // The outer path is AtBankPart's at half-mixer instance 0; the DSK sections are opened inside
    // it with a second path.
    return AtBankPart(eXMLType, HALF_MIXER_PANEL, 0, eBankPart::Bank, 0, [values](FrameXMLData& doc) {
        SectionPath inner(doc);
        eSysErrors result = inner.Open(eDSK, 0);
        if (result >= 0)
            result = inner.Open(eDSKInputTag, 0);
        if (result >= 0)
            result = values(doc);
        // The inner path closes first, then AtBankPart closes the bank path, so sections unwind
        // innermost first.
        const eSysErrors closed = inner.Close();
        return result < 0 ? result : closed;
    });
}
} // namespace

// The input argument names no section: the downstream key has one input.
eSysErrors FrameComm::SetDSKInputSettingVOID(eXMLDataType eXMLType, eDataLabel eLabel, XPTInput, bool bProcessInt)
{
    // The input argument is ignored; the flag goes to the frame, with local processing chosen by
    // the caller.
    return BuildCommand(eDocChoice::Own, nullptr, Flags(true, bProcessInt),
                        AtDSKInput(eXMLType, [eLabel](FrameXMLData& doc) { return AddFlag(doc, eLabel); }));
}

eSysErrors FrameComm::SetDSKInputSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, XPTInput, INT32 iValue,
                                              bool bProcessInt)
{
    // As the flag form, with one signed 32-bit value under the caller's label.
    return BuildCommand(eDocChoice::Own, nullptr, Flags(true, bProcessInt),
                        AtDSKInput(eXMLType, [eLabel, iValue](FrameXMLData& doc) {
                            return doc.AddINT32(eLabel, iValue, true);
                        }));
}

eSysErrors FrameComm::SetMECleanFeedOutput(ePanelType ePanel, int iPanelInstance, eCLNOut eOutput)
{
    // The clean feed's return is what the bank's clean-feed source bucket
    // now carries.
    const eME eBank = BankOf(ePanel, iPanelInstance);
    // XPTInput_TEST_IN marks that no return input was found: if the translation leaves it in
    // place, no bucket is written.
    XPTInput eXPT = XPTInput_TEST_IN;
    // The bank and output are turned into the crosspoint input that carries the clean feed back.
    TranslateMEToXPT(eBank, eOutput, &eXPT, nullptr);
    INT32 iBucket = -1;
    // Example: mixer panel instance 1 gives eME_FME1; if its output translates to an input, the
    // bucket is that bank's clean-feed bucket. A panel that BankOf does not know gives eME_None
    // and -1.
    if (eBank != eME_None && eXPT != XPTInput_TEST_IN)
        iBucket = TranslateMETypeToSrcBucket(eBank);
    sFrameInputStruct sReturn;
    // The return source is a crosspoint input of the mixer module.
    sReturn.eSrcType = SrcType_XPTInput;
    sReturn.eInputNum = eXPT;
    sReturn.eModuleType = Crosspoint_Mixer_Module;
    // Both writes go into one document, so the output change and its bucket travel together.
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied, [=, this](FrameXMLData& doc) {
        // AtBankPart's writer is built and run on doc at once; its path is closed before the
        // bucket path opens from the frame again.
        eSysErrors result = AtBankPart(XML_SETTING, ePanel, iPanelInstance, eBankPart::ME, 0, [eOutput](FrameXMLData& d) {
            return d.AddUINT16(eCleanOut, static_cast<UINT16>(eOutput), true);
        })(doc);
        // A failed output write skips the bucket, and -1 always skips it.
        if (result >= 0 && iBucket >= 0)
            result = WriteSourceBucket(*this, doc, static_cast<UINT8>(iBucket), sReturn);
        return result;
    });
}

eSysErrors FrameComm::SetMELockModeState(Mode eMode)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied, [eMode](FrameXMLData& doc) {
        // Bank lock sits at frame level, outside every bank.
        SectionPath path(doc);
        eSysErrors result = path.OpenFrame(XML_SETTING);
        if (result >= 0)
            result = doc.SetMode(eMELockTag, eMode);
        const eSysErrors closed = path.Close();
        // The document is printed only when both the write and the close succeeded.
        if (result >= 0 && closed >= 0)
            doc.Print();
        return result < 0 ? result : closed;
    });
}

// Bank order is a frame-level setting written as an unsigned 32-bit 1 or 0.
eSysErrors FrameComm::SetMEOrderMode(bool bOrder)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied, [bOrder](FrameXMLData& doc) {
        SectionPath path(doc);
        eSysErrors result = path.OpenFrame(XML_SETTING);
        if (result >= 0)
            result = doc.AddUINT32(eMEOrderTag, bOrder ? 1 : 0, true);
        const eSysErrors closed = path.Close();
        return result < 0 ? result : closed;
    });
}

eSysErrors FrameComm::SetKeySwap(UINT8 uiME)
{
    // uiME is used as the mixer panel instance, and the swap flag goes at bank level.
    return BankFlag(*this, eDocChoice::Own, MIXER_PANEL, uiME, eBankPart::Bank, 0, eKeySwapTag);
}

eSysErrors FrameComm::SetSourceBucket(UINT8 uiBucket, sFrameInputStruct sFrameInfo, bool bSendToFrame,
                                      bool bProcessInt, FrameXMLData* pXMLData)
{
    // The bucket must be in the numbering table and the source known, or nothing is built.
    if (!IsSrcBucketInTable(uiBucket) || !IsKnownSrcType(sFrameInfo))
        return eERR_OUT_OF_RANGE;
    return BuildCommand(eDocChoice::CallerOnly, pXMLData, Flags(bSendToFrame, bProcessInt),
                        [this, uiBucket, &sFrameInfo](FrameXMLData& doc) {
                            // The bucket path starts at the frame, so the caller's document must
                            // have no section open.
                            return WriteSourceBucket(*this, doc, uiBucket, sFrameInfo);
                        });
}
