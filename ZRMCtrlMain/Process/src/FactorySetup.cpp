/*
 * Resets the controller and frame to a fixed factory arrangement, checks whether the current
 * settings still match it, and keeps the screens of a widescreen wall in step.
 * ProcessResetToTessaroSetupAll drives the reset: it sets the output format and clears the bus
 * translator. It then sets the M/E aux mixer types and their twelve aux-output buttons, then the
 * universal-output channels and their eight buttons, fills sixteen multiviewer windows, and
 * finally checks all twenty aux outputs in the all-trans store. IsValidTessaroSetup reads back the
 * same mixer types and buttons. The frame used is the one given at construction or else the global
 * frame, looked up on each call.
 */
#include "ctrlprocess/FactorySetup.h"

#include <QDebug>

#include <map>
#include <string>

#include "NonVolatileStorage/AllTransVars.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/WidescreenWalls.h"
#include "elements/CtrlElements.h"
#include "elements/Translations.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "mv/MVLayout.h"
#include "platform/Log.h"
#include "source/SrcBucketNumbering.h"

namespace
{
// Aux outputs of the M/E card in kMixerSlot; each gets two aux-output buttons, programme then
// preview, so six outputs fill twelve buttons.
constexpr int kMEAuxOutputs = 6;
constexpr SlotNumber kMixerSlot = SlotNum_8;
// The universal-output slots of the arrangement, two channels each.
constexpr SlotNumber kUOSlots[] = {SlotNum_12, SlotNum_13};
constexpr int kUOChannels = 2;
// Subtracted from a universal-output slot number to give the card index passed to
// SetAuxOutMixerType and SetAuxATRN_CUT and used to index m_UOCardSettings.
constexpr int kUOSlotOffset = 11;
// Matches the buttons the reset assigns: twelve for the M/E aux outputs plus eight for the
// universal outputs.
constexpr int kAllTransAuxOutputs = 20;
// Aux-output buttons 0 to 13 must select the mixer card or a universal output.
constexpr int kCheckedAuxButtons = 14;

BusTranslator* Translator() { return GetBusTranslator(); }

// One multiviewer window's source: a module, slot and output, and whether that output's programme
// or preview side is shown.
struct MVRWindow
{
    ModuleType eModule;
    SlotNumber eSlot;
    UINT32 uiOutput;
    bool bIsPGM;
};

// Windows 6 to 13, the same for both mixer types.
constexpr MVRWindow kUOWindows[] = {
    {Universal_Output_Module, SlotNum_12, 0, true},  {Universal_Output_Module, SlotNum_12, 1, true},
    {Universal_Output_Module, SlotNum_13, 0, true},  {Universal_Output_Module, SlotNum_13, 1, true},
    {Universal_Output_Module, SlotNum_12, 0, false}, {Universal_Output_Module, SlotNum_12, 1, false},
    {Universal_Output_Module, SlotNum_13, 0, false}, {Universal_Output_Module, SlotNum_13, 1, false},
};

// Windows 0 to 5: every aux output's programme, or for mixers programme and
// preview of aux outputs 0, 2 and 4.
MVRWindow MEAuxWindow(int iWindow, eAuxMixerType eType)
{
    if (eType == eAuxMixer_Pgm_Prw)
        return {Crosspoint_Mixer_Module, kMixerSlot, UINT32(iWindow), true};
    // Mixer case: windows pair up on the even output, programme first; window 3 gives output 3 / 2
    // * 2 = 2 as preview, and window 4 gives output 4 as programme.
    return {Crosspoint_Mixer_Module, kMixerSlot, UINT32(iWindow / 2 * 2), iWindow % 2 == 0};
}

// Windows 14 and 15: two universal-input crosspoints.
constexpr XPTInput kInputWindows[] = {XPTInput_SLOT3_IN4, XPTInput_SLOT3_IN6};
// Follows the six M/E windows and the eight universal-output windows.
constexpr int kFirstInputWindow = 14;

void AssignAuxButton(BusTranslator& bus, int iButton, ModuleType eModule, SlotNumber eSlot, UINT16 uiIndex,
                     eAuxBusOutputType eType)
{
    CtrlAuxOutElement element;
    element.InitUsingModuleSlotOutIndex(eModule, eSlot, uiIndex, eType);
    bus.SetAuxOutInfo(iButton, element, true);
}
} // namespace

// A null pMain falls back to the global FrameComm once, here; the frame pointer may stay null and
// is resolved on each use by Mirror.
TessaroSetup::TessaroSetup(FrameComm* pMain, Frame* pFrame)
    : m_pMain(pMain ? pMain : GetFrameComm()), m_pFrame(pFrame)
{
}

// Returns the frame given at construction or, when none was given, the global frame at the time of
// the call; the result can still be null.
Frame* TessaroSetup::Mirror() const { return m_pFrame ? m_pFrame : GetFrame(); }

eAuxMixerType TessaroSetup::GetMEAuxMixerType(int iAux)
{
    Frame* pFrame = Mirror();
    // A missing frame and an index outside 0 to 5 both report eAuxMixer_Not_Used, the same as an
    // unused output.
    if (!pFrame || iAux < 0 || iAux >= kMEAuxOutputs)
        return eAuxMixer_Not_Used;
    // The guard object lives until the function returns, so it spans the settings read.
    auto model = pFrame->ModelGuard();
    return pFrame->GetFrameSettings()->m_MECardSettings.m_AUXSettings[iAux].m_AuxMixerSettings.GetMixerType();
}

int TessaroSetup::ProcessResetToTessaroSetupAll(eAuxMixerType eType)
{
    if (m_pMain)
        m_pMain->SetFrameOutputFormat(eFrameFormat_1080p_5994);
    BusTranslator* pBus = Translator();
    // Clears the translator's data before any button is assigned below.
    if (pBus)
        pBus->ResetData(true);
    // Only the two mixer types lead to the aux, button and multiviewer setup; any other type, a
    // missing FrameComm or no frame goes straight to the all-trans reset.
    if (m_pMain && Mirror() && (eType == eAuxMixer_Pgm_Prw || eType == eAuxMixer_Mixer))
    {
        // The M/E aux buttons start at 0 and take 0 to 11; the universal-output buttons then start
        // at 12 and take 12 to 19.
        ProcessResetToTessaroSetupMEAUX(eType, 0, 11);
        ProcessResetToTessaroSetupUOC(12);
        if (m_pMain->IsSocketOpen())
            m_pMain->SetMVRLayoutSetting(XML_COMMAND, 0, eMVLayoutType_Single_16_Equal);
        for (int iWindow = 0; iWindow < kMEAuxOutputs; ++iWindow)
        {
            const MVRWindow w = MEAuxWindow(iWindow, eType);
            SetupMVRPIP(UINT8(iWindow), w.eModule, w.eSlot, w.uiOutput, w.bIsPGM);
        }
        // The universal-output windows follow the M/E ones, as windows 6 to 13 in kUOWindows
        // order.
        int iWindow = kMEAuxOutputs;
        for (const MVRWindow& w : kUOWindows)
            SetupMVRPIP(UINT8(iWindow++), w.eModule, w.eSlot, w.uiOutput, w.bIsPGM);
        iWindow = kFirstInputWindow;
        for (XPTInput eInput : kInputWindows)
        {
            std::string label;
            if (pBus)
                pBus->GetXPTLabel(eInput, label);
            CtrlBusElement element;
            element.InitToXPTInput(label.c_str(), eInput, Universal_Input_Module);
            qDebug("--name %s %d %d", label.c_str(), int(element.sFrameInputInfo.eInputNum),
                   int(element.sFrameInputInfo.eModuleType));
            // Both the window's name and its source are skipped while the socket is closed.
            if (m_pMain->IsSocketOpen())
            {
                m_pMain->SetMVR_UMDTextSetting(XML_SETTING, iWindow, label.c_str(), Mode_Off, nullptr);
                m_pMain->SetMVR_PIPSrcSetting(XML_SETTING, iWindow, element.sFrameInputInfo, nullptr);
            }
            ++iWindow;
        }
    }
    if (AllTransVars* pAllTrans = GetAllTransVars())
    {
        pAllTrans->ClearCurrent();
        // All 20 aux outputs are checked before SaveAllTrans(0) stores the result and it is sent
        // to the GUI.
        for (int iAux = 0; iAux < kAllTransAuxOutputs; ++iAux)
            pAllTrans->setAuxChecked(iAux, true);
        pAllTrans->SaveAllTrans(0);
        pAllTrans->SendCurrentToGUI();
    }
    // Reports eERR_OK on every path, including when the frame or translator is missing.
    return eERR_OK;
}

// Sets the six M/E aux mixer types and gives each aux output two buttons from uiOutIndexStart;
// returns eERR_OK even when no FrameComm or translator exists.
int TessaroSetup::ProcessResetToTessaroSetupMEAUX(eAuxMixerType eType, UINT8 uiOutIndexStart, UINT8 uiOutIndexEnd)
{
    BusTranslator* pBus = Translator();
    if (!m_pMain || !pBus)
        return eERR_OK;
    // Unassigns buttons 0 to uiOutIndexEnd - 1; this range starts at 0 whatever uiOutIndexStart
    // is.
    for (int iButton = 0; iButton < int(uiOutIndexEnd); ++iButton)
    {
        CtrlAuxOutElement element;
        element.InitToUnassigned(true);
        pBus->SetAuxOutInfo(iButton, element, true);
    }
    for (int iAux = 0; iAux < kMEAuxOutputs; ++iAux)
    {
        // In mixer mode the odd outputs get programme/preview instead: aux 1, 3 and 5 become
        // eAuxMixer_Pgm_Prw, while aux 0, 2 and 4 become eAuxMixer_Mixer.
        const eAuxMixerType eSet = (iAux % 2 == 1 && eType == eAuxMixer_Mixer) ? eAuxMixer_Pgm_Prw : eType;
        m_pMain->SetAuxOutMixerType(eAuxMixerTypeTag, Crosspoint_Mixer_Module, kMixerSlot, iAux, eSet);
    }
    int iButton = uiOutIndexStart;
    for (int iAux = 0; iAux < kMEAuxOutputs; ++iAux)
    {
        AssignAuxButton(*pBus, iButton++, Crosspoint_Mixer_Module, kMixerSlot, UINT16(iAux), AUX_SRC_TYPE_FRAME);
        AssignAuxButton(*pBus, iButton++, Crosspoint_Mixer_Module, kMixerSlot, UINT16(iAux), AUX_SRC_PVW_TYPE_FRAME);
    }
    return eERR_OK;
}

// Sets all four universal-output channels to mixer type, then gives each channel two buttons from
// uiOutIndexStart; from 12 that is buttons 12 to 19, slot by slot, then channel by channel.
int TessaroSetup::ProcessResetToTessaroSetupUOC(UINT8 uiOutIndexStart)
{
    if (!m_pMain)
        return eERR_OK;
    for (SlotNumber eSlot : kUOSlots)
        for (int iChannel = 0; iChannel < kUOChannels; ++iChannel)
            m_pMain->SetAuxOutMixerType(eAuxMixerTypeTag, Universal_Output_Module, eSlot - kUOSlotOffset, iChannel,
                                        eAuxMixer_Mixer);
    BusTranslator* pBus = Translator();
    // A missing translator still leaves the mixer types set above.
    if (!pBus)
        return eERR_OK;
    int iButton = uiOutIndexStart;
    for (SlotNumber eSlot : kUOSlots)
        for (int iChannel = 0; iChannel < kUOChannels; ++iChannel)
        {
            AssignAuxButton(*pBus, iButton++, Universal_Output_Module, eSlot, UINT16(iChannel), AUX_SRC_TYPE_FRAME);
            AssignAuxButton(*pBus, iButton++, Universal_Output_Module, eSlot, UINT16(iChannel),
                            AUX_SRC_PVW_TYPE_FRAME);
        }
    return eERR_OK;
}

// Points multiviewer window uiPIPIndex at one output's programme or preview side and names the
// window after that output's aux card label.
int TessaroSetup::SetupMVRPIP(UINT8 uiPIPIndex, ModuleType eMod, SlotNumber eSlot, UINT32 uiOutIdx, bool bIsPGM)
{
    Frame* pFrame = Mirror();
    if (!m_pMain || !pFrame)
        return eERR_OK;
    // The bucket lookup takes a preview flag, hence the inverse of bIsPGM.
    const INT32 iBucket = TranslateModuleSlotOutIndexToSrcBucket(eMod, eSlot, uiOutIdx, !bIsPGM);
    SrcSettings source;
    bool bFound = false;
    {
        auto model = pFrame->ModelGuard();
        bFound = TranslateModuleSlotOutToSrc(eMod, eSlot, int(uiOutIdx), &source, pFrame->GetFrameSettings(), bIsPGM);
    }
    // A failed translation is logged but still returns eERR_OK, and the window is not changed.
    if (!bFound)
    {
        ErrorPrintf("Failed to translate MVR Source to Output Src\r\n");
        return eERR_OK;
    }
    source.Init(0, ePIPSrcTag);
    ModuleType eBucketModule = Unknown_Module;
    SlotNumber eBucketSlot{};
    UINT32 uiBucketOutput = 0;
    // A negative bucket leaves the module unknown, which skips the label below.
    if (iBucket >= 0)
        TranslateSrcBucketToModuleSlotOutIndex(UINT8(iBucket), &eBucketModule, &eBucketSlot, &uiBucketOutput);
    BusTranslator* pBus = Translator();
    // The label needs a known module, a nonzero slot and a translator; the source is sent in every
    // case that reaches here.
    if (eBucketModule != Unknown_Module && eBucketSlot != 0 && pBus)
    {
        std::string label;
        pBus->GetAuxCardLabel(eBucketSlot, eBucketModule, static_cast<unsigned char>(uiBucketOutput), label, bIsPGM);
        m_pMain->SetMVR_UMDTextSetting(XML_SETTING, uiPIPIndex, label.c_str(), Mode_Off, nullptr);
    }
    m_pMain->SetMVR_PIPSrcSetting(XML_SETTING, uiPIPIndex, source);
    return eERR_OK;
}

// Buttons 0 to 13 must hold only mixer or universal-output modules; the scan stops at the first
// other module.
bool TessaroSetup::IsValidTessaroSetup()
{
    bool bForeignModule = false;
    if (BusTranslator* pBus = Translator())
        for (int iButton = 0; iButton < kCheckedAuxButtons && !bForeignModule; ++iButton)
        {
            CtrlAuxOutElement element;
            pBus->GetAuxOutInfo(iButton, &element);
            bForeignModule = element.eModuleType != Crosspoint_Mixer_Module &&
                             element.eModuleType != Universal_Output_Module;
        }
    Frame* pFrame = Mirror();
    if (!pFrame)
        return false;
    auto model = pFrame->ModelGuard();
    // While the frame is in Frame_Init the setup counts as valid, whatever the button scan found.
    if (pFrame->GetFrameStatus()->GetFrameState() == Frame_Init)
        return true;
    FrameSettings& settings = *pFrame->GetFrameSettings();
    // Every universal-output channel must be in mixer mode; an M/E aux output fails only when it
    // is standard, so mixer and programme/preview both pass.
    for (SlotNumber eSlot : kUOSlots)
        for (int iChannel = 0; iChannel < kUOChannels; ++iChannel)
            if (settings.m_UOCardSettings[eSlot - kUOSlotOffset]
                    .m_UOChannelSettings[iChannel]
                    .m_AuxMixerSettings.GetMixerType() != eAuxMixer_Mixer)
                return false;
    for (int iAux = 0; iAux < kMEAuxOutputs; ++iAux)
        if (settings.m_MECardSettings.m_AUXSettings[iAux].m_AuxMixerSettings.GetMixerType() == eAuxMixer_Standard)
            return false;
    return !bForeignModule;
}

// Lists the screens of the wall that holds eScreen, as text; the list is empty when there is no
// frame.
QStringList TessaroSetup::WallScreens(eUOScreen eScreen)
{
    Frame* pFrame = Mirror();
    if (!pFrame)
        return {};
    const WidescreenWalls walls(pFrame);
    return walls.ScreenList(walls.WallOfScreen(eScreen));
}

namespace
{
// The other screens of the wall of a universal output channel, each as slot
// and channel; empty when the channel is in no wall of two or more.
template <class Each>
void ForOtherWallScreens(QStringList screens, eUOScreen eScreen, Each each)
{
    if (screens.size() < 2)
        return;
    for (const QString& text : screens)
    {
        // Screen names are parsed as numbers to skip eScreen itself; a screen the slot and channel
        // translation refuses is skipped as well.
        const int iScreen = text.toInt();
        if (iScreen == eScreen)
            continue;
        SlotNumber eSlot{};
        int iChannel = 0;
        if (TranslateWideScreenChannelEnumToUOCardChannel(eUOScreen(iScreen), &eSlot, &iChannel) == eERR_OK)
            each(eSlot, iChannel);
    }
}
} // namespace

// Repeats the auto-trans cut on every other screen of the wall that holds the given
// universal-output channel; a channel that maps to eUOScreen_None does nothing.
int TessaroSetup::AddWSAuxScreensToATRN_CUT(INT32 iSlotIndex, INT32 iOutputIndex, eDataLabel eLabel,
                                            FrameXMLData* pXMLData)
{
    const eUOScreen eScreen = TranslateUOCardChannelToWideScreenChannelEnum(SlotNumber(iSlotIndex), iOutputIndex);
    if (eScreen == eUOScreen_None || !m_pMain)
        return eERR_OK;
    ForOtherWallScreens(WallScreens(eScreen), eScreen, [&](SlotNumber eSlot, int iChannel) {
        m_pMain->SetAuxATRN_CUT(Universal_Output_Module, eSlot - kUOSlotOffset, iChannel, eLabel, true, true, pXMLData);
    });
    return eERR_OK;
}

// Sets the same frame input on the programme or preview bucket of every other screen of the
// channel's wall, skipping screens with no bucket.
int TessaroSetup::AddWSAuxScreensToSRCBCKT(INT32 iSlotIndex, INT32 iOutputIndex, bool bIsPreview,
                                           const sFrameInputStruct& sFrameInfo, bool bSendToFrame, bool bProcessInt,
                                           FrameXMLData* pXMLData)
{
    const eUOScreen eScreen = TranslateUOCardChannelToWideScreenChannelEnum(SlotNumber(iSlotIndex), iOutputIndex);
    if (eScreen == eUOScreen_None || !m_pMain)
        return eERR_OK;
    ForOtherWallScreens(WallScreens(eScreen), eScreen, [&](SlotNumber eSlot, int iChannel) {
        const INT32 iBucket =
            TranslateModuleSlotOutIndexToSrcBucket(Universal_Output_Module, eSlot, UINT32(iChannel), bIsPreview);
        if (iBucket >= 0)
            m_pMain->SetSourceBucket(UINT8(iBucket), sFrameInfo, bSendToFrame, bProcessInt, pXMLData);
    });
    return eERR_OK;
}

// Orders screen names by numeric value, so "10", "2", "3" becomes "2", "3", "10"; names with the
// same number collapse to the last one, and a non-number sorts as 0.
void sortWSSreenList(QStringList& roScreens)
{
    if (roScreens.size() < 2)
        return;
    std::map<int, QString> ordered;
    for (const QString& screen : roScreens)
        ordered[screen.toInt()] = screen;
    roScreens.clear();
    for (const auto& [key, screen] : ordered)
        roScreens << screen;
}
