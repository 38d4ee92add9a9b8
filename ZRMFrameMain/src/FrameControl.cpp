// The frame object's control operations: what the panels, the memories and
// the menu ask of the frame goes through the main link's builder of the same
// name; a few operations add controller-side bookkeeping, choose the fast
// link, translate a device name or re-route sources first.
//
// Link calls wait for the frame, so the model lock is taken only around
// reading the mirror, never around a send (frameobj/LockOrder.h).
#include <array>
#include <vector>

#include "frameobj/Frame.h"
#include "input/NativeInput.h"
#include "mixer/MECard.h"
#include "platform/Log.h"
#include "source/Src.h"
#include "xml/FrameXMLData.h"

namespace
{
// The main link is fetched on every call, so each operation sees the link as it is at that moment.
// Most operations return eERR_POINTER_INVALID when it is null.
FrameLinkIF* MainLink() { return GetFrameServices().GetFrameComm(); }

// The first negative of two results, else the second.
eSysErrors FirstFailure(eSysErrors eFirst, eSysErrors eSecond) { return eFirst < 0 ? eFirst : eSecond; }
} // namespace

// Defines each forwarder listed by FRAME_LINK_CONTROL_FORWARDERS as a Frame method that calls the
// link method of the same name with the same arguments. Without a link, the method returns
// eERR_POINTER_INVALID.
#define FRAME_CONTROL_DEFINE(name, params, args)                                                                   \
    eSysErrors Frame::name params                                                                                  \
    {                                                                                                              \
        FrameLinkIF* pLink = MainLink();                                                                           \
        return pLink ? pLink->name args : eERR_POINTER_INVALID;                                                    \
    }
FRAME_LINK_CONTROL_FORWARDERS(FRAME_CONTROL_DEFINE)
#undef FRAME_CONTROL_DEFINE

eSysErrors Frame::SetProgramSource(ePanelType ePanel, int iPanelInstance, sFrameInputStruct sFrameInfo)
{
    // This works like the generated forwarders, except that a missing link is also logged as an
    // error.
    FrameLinkIF* pLink = MainLink();
    if (!pLink)
    {
        ErrorPrintf("SetProgramSource FrameComm NULL");
        return eERR_POINTER_INVALID;
    }
    return pLink->SetProgramSource(ePanel, iPanelInstance, sFrameInfo);
}

eSysErrors Frame::SetTBAR(ePanelType ePanel, int iPanelInstance, INT32 iPosition)
{
    // The T-bar position goes over the fast link rather than the main one.
    FrameLinkIF* pLink = GetFrameServices().GetFastFrameComm();
    return pLink ? pLink->SetTBAR(ePanel, iPanelInstance, iPosition) : eERR_POINTER_INVALID;
}

eSysErrors Frame::SetMECardOutputTestPattern(tag_eME_TP eOutput, UINT16 uiPattern, bool bAll, FrameXMLData* pXMLData)
{
    FrameLinkIF* pLink = MainLink();
    // The frame's singular method maps onto the link's plural test-pattern method.
    return pLink ? pLink->SetMECardOutputTestPatterns(eOutput, uiPattern, bAll, pXMLData) : eERR_POINTER_INVALID;
}

eSysErrors Frame::SetKeyPSTMode(ePanelType ePanel, int iPanelInstance, int iKeyInstance, bool bOn)
{
    FrameLinkIF* pLink = MainLink();
    return pLink ? pLink->SetKeyPSTMode(ePanel, iPanelInstance, iKeyInstance, bOn, nullptr) : eERR_POINTER_INVALID;
}

eSysErrors Frame::SetPreviewSource(ePanelType ePanel, int iPanelInstance, sFrameInputStruct sFrameInfo,
                                   bool bSendToFrame)
{
    // With bSendToFrame false, nothing reaches the link; the source goes to PreviewShownSource
    // instead.
    if (!bSendToFrame)
        return PreviewShownSource(ePanel, iPanelInstance, sFrameInfo);
    FrameLinkIF* pLink = MainLink();
    return pLink ? pLink->SetPreviewSource(ePanel, iPanelInstance, sFrameInfo, true) : eERR_POINTER_INVALID;
}

// --- inputs ------------------------------------------------------------------------------------

eSysErrors Frame::SetDSKInputSetting(eDataLabel eLabel, XPTInput eInput, int iValue)
{
    FrameLinkIF* pLink = MainLink();
    return pLink ? pLink->SetDSKInputSettingINT32(XML_SETTING, eLabel, eInput, iValue, true) : eERR_POINTER_INVALID;
}

eSysErrors Frame::SetInputSetting(eDataLabel eLabel, XPTInput eInput, int iValue)
{
    FrameLinkIF* pLink = MainLink();
    return pLink ? pLink->SetInputSettingINT32(XML_SETTING, eLabel, eInput, iValue, true) : eERR_POINTER_INVALID;
}

eSysErrors Frame::SetFreezeSource(XPTInput eInput, bool bFreeze, bool bDSKInputFlag)
{
    FrameLinkIF* pLink = MainLink();
    if (!pLink)
        return eERR_POINTER_INVALID;
    // The freeze goes as command data with value 1 or 0. bDSKInputFlag chooses between the
    // DSK-input path and the ordinary input path.
    const INT32 iValue = bFreeze ? 1 : 0;
    return bDSKInputFlag ? pLink->SetDSKInputSettingINT32(XML_COMMAND, eFreezeModeTag, eInput, iValue, false)
                         : pLink->SetInputSettingINT32(XML_COMMAND, eFreezeModeTag, eInput, iValue, false);
}

eSysErrors Frame::SetFreezeType(XPTInput eInput, eFreezeType eType, bool bDSKInputFlag)
{
    FrameLinkIF* pLink = MainLink();
    if (!pLink)
        return eERR_POINTER_INVALID;
    // Unlike the freeze itself, the type is sent as a setting, and non-DSK inputs use the
    // input-card path instead of the input path.
    return bDSKInputFlag ? pLink->SetDSKInputSettingINT32(XML_SETTING, eFreezeTypeTag, eInput, eType, true)
                         : pLink->SetInputCardSettingINT32(XML_SETTING, eFreezeTypeTag, eInput, eType, true);
}

eSysErrors Frame::SetRefreshSync(XPTInput eInput, bool bDSKInputFlag)
{
    FrameLinkIF* pLink = MainLink();
    if (!pLink)
        return eERR_POINTER_INVALID;
    // Refresh sync carries no value: it is a lock command on the chosen input path.
    return bDSKInputFlag ? pLink->SetDSKInputSettingVOID(XML_COMMAND, eLockTag, eInput, false)
                         : pLink->SetInputSettingVOID(XML_COMMAND, eLockTag, eInput, false);
}

eSysErrors Frame::SetSourceBucket(SrcSettings sSrcInfo)
{
    FrameLinkIF* pLink = MainLink();
    return pLink ? pLink->SetSourceBucket(sSrcInfo, true, true, nullptr) : eERR_POINTER_INVALID;
}

eSysErrors Frame::SetMEWipeEdgeColor(const std::string& szDevice, int iY, int iCb, int iCr)
{
    FrameLinkIF* pLink = MainLink();
    if (!pLink)
        return eERR_POINTER_INVALID;
    struct Bank
    {
        const char* szDevice;
        ePanelType ePanel;
        int iInstance;
    };
    static constexpr std::array<Bank, 3> kBanks{{
        {"M/E 1", MIXER_PANEL, 0},
        {"M/E 2", MIXER_PANEL, 1},
        {"PGM", HALF_MIXER_PANEL, 0},
    }};
    // The device name must match a bank exactly. For example, "M/E 2" reaches mixer instance 1 and
    // "PGM" reaches the half mixer. Any other name returns eERR_OUT_OF_RANGE without a send. The
    // ints are cast to UINT16.
    for (const Bank& bank : kBanks)
        if (szDevice == bank.szDevice)
            return pLink->SetMEWipeEdgeColor(bank.ePanel, bank.iInstance, static_cast<UINT16>(iY),
                                             static_cast<UINT16>(iCb), static_cast<UINT16>(iCr));
    return eERR_OUT_OF_RANGE;
}

// --- keyers and the background -------------------------------------------------------------

eSysErrors Frame::SetKeyPropertiesReset(ePanelType ePanel, int iPanelInstance, int iKeyInstance)
{
    using FloatSetter = eSysErrors (Frame::*)(ePanelType, int, int, float);
    using WordSetter = eSysErrors (Frame::*)(ePanelType, int, int, UINT16);
    // Each entry names one setter, either float or word. Word setters get fValue cast to UINT16,
    // so 10.0f is sent as 10.
    struct Default
    {
        FloatSetter pFloat;
        WordSetter pWord;
        float fValue;
    };
    // The keyer's defaults, in the order they are sent.
    static const std::array<Default, 14> kDefaults{{
        {&Frame::SetKeyGain, nullptr, 1.0f},
        {&Frame::SetKeyClip, nullptr, 50.0f},
        {&Frame::SetKeyOpacity, nullptr, 100.0f},
        {nullptr, &Frame::SetKeyChromaClip, 10},
        {&Frame::SetKeyChromaOpacity, nullptr, 100.0f},
        {nullptr, &Frame::SetKeyChromaRamp, 90},
        {nullptr, &Frame::SetKeyChromaHue, 0},
        {&Frame::SetKeyChromaLuma, nullptr, 37.5f},
        {&Frame::SetKeyChromaSat, nullptr, 100.0f},
        {&Frame::SetKeyHighlightSuppression, nullptr, 0.0f},
        {&Frame::SetKeySatClip, nullptr, 5.0f},
        {nullptr, &Frame::SetKeySatGain, 5},
        {&Frame::SetKeyShadowSuppression, nullptr, 0.0f},
        {&Frame::SetKeySpillSuppression, nullptr, 0.0f},
    }};
    // Every default is sent even after a failure. The first failure is returned, otherwise
    // eERR_OK, so a positive setter result is not passed on.
    eSysErrors eResult = eERR_OK;
    for (const Default& value : kDefaults)
    {
        const eSysErrors eErr =
            value.pFloat ? (this->*value.pFloat)(ePanel, iPanelInstance, iKeyInstance, value.fValue)
                         : (this->*value.pWord)(ePanel, iPanelInstance, iKeyInstance, static_cast<UINT16>(value.fValue));
        eResult = FirstFailure(eResult, eErr);
    }
    return eResult < 0 ? eResult : eERR_OK;
}

// Maps a panel to its key in the mirror. The half mixer always gives its single DSK key, whatever
// the instance and key. A mixer panel needs both indices in range. Anything else gives null.
KeySettings* Frame::KeySettingsOf(ePanelType ePanel, int iPanelInstance, int iKeyInstance)
{
    MECardSettings& card = m_Settings.m_MECardSettings;
    if (ePanel == HALF_MIXER_PANEL)
        return &card.m_HMESettings.m_DSKSettings.m_KeySettings;
    if (ePanel != MIXER_PANEL || iPanelInstance < 0 || iPanelInstance >= static_cast<int>(card.m_FMESettings.size()))
        return nullptr;
    auto& keys = card.m_FMESettings[iPanelInstance].m_KeySettings;
    if (iKeyInstance < 0 || iKeyInstance >= static_cast<int>(keys.size()))
        return nullptr;
    return &keys[iKeyInstance];
}

// The document handed to write has the bank section (ME or HME) selected, plus the key section
// when iKey is non-negative. The sections are unselected in reverse order.
eSysErrors Frame::ProcessBankDocument(ePanelType ePanel, int iPanelInstance, int iKey,
                                      const std::function<void(DataStorage&)>& write)
{
    // The frame took the command: without handlers there is no one to tell.
    if (!GetCtrl())
        return eERR_OK;
    return ProcessCtrlDocument(
        [&](DataStorage& doc)
        {
            const eDataLabel eBank = ePanel == HALF_MIXER_PANEL ? eHME : eMETag;
            doc.CreateAndSelectSection(eBank, static_cast<UINT32>(iPanelInstance), true);
            if (iKey >= 0)
                doc.CreateAndSelectSection(eKeyTag, static_cast<UINT32>(iKey), true);
            write(doc);
            if (iKey >= 0)
                doc.UnSelectSection(eKeyTag, static_cast<UINT32>(iKey));
            doc.UnSelectSection(eBank, static_cast<UINT32>(iPanelInstance));
        });
}

eSysErrors Frame::SetKeyFill(ePanelType ePanel, int iPanelInstance, int iKeyInstance, KeyFillType eFill)
{
    FrameLinkIF* pLink = MainLink();
    if (!pLink)
        return eERR_POINTER_INVALID;
    // A matte fill turned into a split fill on a key that is not linear must
    // be forced on the panel; read before the send changes the mirror.
    bool bForceFill = false;
    {
        // The mirror is read under the model lock, and the lock is released before the send.
        auto guard = ModelGuard();
        KeySettings* pKey = KeySettingsOf(ePanel, iPanelInstance, iKeyInstance);
        // A key of any type except linear, with a matte fill and a request for split, sets the
        // flag. The same request on a linear key, or on a fill that is not matte, does not.
        bForceFill = pKey && pKey->GetType() != KeyType_Linear && pKey->GetFillType() == KeyFillType_Matte &&
                     eFill == KeyFillType_Split;
    }
    const eSysErrors eSent = pLink->SetKeyFill(ePanel, iPanelInstance, iKeyInstance, eFill);
    if (eSent < 0)
        return eSent;
    eSysErrors eResult = eERR_OK;
    // The force-fill document goes before the fill type. Both are processed even if the first
    // fails, and the first failure is returned.
    if (bForceFill)
        eResult = ProcessBankDocument(ePanel, iPanelInstance, iKeyInstance, [](DataStorage& doc)
                                      { doc.AddUINT32(eKeyForceFillData, 1, false); });
    const eSysErrors eShown = ProcessBankDocument(ePanel, iPanelInstance, iKeyInstance, [&](DataStorage& doc)
                                                  { doc.AddUINT32(eFillTypeTag, eFill, false); });
    return FirstFailure(eResult, eShown);
}

eSysErrors Frame::SetKeyType(ePanelType ePanel, int iPanelInstance, int iKeyInstance, eKeyerType eType)
{
    FrameLinkIF* pLink = MainLink();
    if (!pLink)
        return eERR_POINTER_INVALID;
    // Controller documents follow only a successful send.
    const eSysErrors eSent = pLink->SetKeyType(ePanel, iPanelInstance, iKeyInstance, eType);
    if (eSent < 0)
        return eSent;
    return ProcessBankDocument(ePanel, iPanelInstance, iKeyInstance,
                               [&](DataStorage& doc) { doc.AddUINT32(eKeyTypeTag, eType, false); });
}

eSysErrors Frame::BGArmMode(ePanelType ePanel, int iPanelInstance, Mode eMode)
{
    FrameLinkIF* pLink = MainLink();
    if (!pLink)
        return eERR_POINTER_INVALID;
    const eSysErrors eSent = pLink->BGArmMode(ePanel, iPanelInstance, eMode, nullptr);
    if (eSent < 0)
        return eSent;
    const eSysErrors eShown = ProcessBankDocument(ePanel, iPanelInstance, -1, [&](DataStorage& doc)
                                                  { doc.AddUINT32(eBGARMData, eMode, false); });
    // A failed document wins; otherwise the link's own non-negative result is returned.
    return FirstFailure(eShown, eSent);
}

// --- aux outputs -------------------------------------------------------------------------------

eSysErrors Frame::SetAUXSource(int iAUXIndex, sFrameInputStruct sFrameInfo, bool bRouteToBucket, bool bSendToFrame,
                               bool bProcessInt, FrameXMLData* pXMLData)
{
    BusTranslatorIF* pTranslator = GetFrameServices().GetBusTranslator();
    // Without a translator, the lock check and the aux-screen step are skipped, and only the link
    // call is made.
    if (pTranslator)
    {
        // The translator's lookup takes its own mutex: it is done before the
        // model lock, which is a leaf, is taken to read the bucket.
        int iBucket = 0;
        SrcSettings* pBucket = pTranslator->GetSrcBucketSettingPointer(iAUXIndex, &m_Settings, &iBucket);
        auto guard = ModelGuard();
        // A locked bucket for this aux drops the request and reports success.
        if (pBucket && pBucket->GetLocked())
            return eERR_OK;
    }
    eSysErrors eResult = eERR_OK;
    // A missing main link is not an error here: eResult stays eERR_OK, and the aux-screen step
    // still runs.
    if (FrameLinkIF* pLink = MainLink())
        eResult = pLink->SetAUXSource(iAUXIndex, sFrameInfo, bRouteToBucket, bSendToFrame, bProcessInt, pXMLData);
    if (eResult < 0 || !pTranslator)
        return eResult;
    ModuleType eModule = Unknown_Module;
    SlotNumber eSlot{};
    int iOutput = 0;
    bool bPreview = false;
    // Only aux outputs on a universal output module add widescreen aux screens, and only when the
    // function's address is non-null.
    if (pTranslator->GetAuxOutInfo(iAUXIndex, &eModule, &eSlot, &iOutput, &bPreview) >= 0 &&
        eModule == Universal_Output_Module && AddWSAuxScreensToSRCBCKT)
        AddWSAuxScreensToSRCBCKT(eSlot, iOutput, bPreview, sFrameInfo, bSendToFrame, bProcessInt, pXMLData);
    return eResult;
}

// --- M/E lock and order ----------------------------------------------------------------------

eSysErrors Frame::SetMELockModeState(Mode eMode)
{
    FrameLinkIF* pLink = MainLink();
    if (!pLink)
        return eERR_POINTER_INVALID;
    eSysErrors eResult = pLink->SetMELockModeState(eMode);
    CtrlCoreIF* pCore = GetFrameServices().GetCtrlCore();
    // Only turning the lock on copies ME1 settings to ME2. A failed send, turning it off, or
    // having no core returns the send's result.
    if (eResult < 0 || eMode != Mode_On || !pCore)
        return eResult;
    eSysErrors eErr = eERR_OK;
    // The sync is written into a fresh document under the model lock, and the document is sent
    // after the lock is released.
    FrameXMLData document(nullptr, &eErr);
    if (eErr < 0)
        return eErr;
    {
        auto guard = ModelGuard();
        eResult = pCore->SyncME1ToME2Settings(&m_Settings, &document);
    }
    if (eResult < 0)
        return eResult;
    return SendXMLData(&document, true, 11000);
}

sFrameInputStruct Frame::BlackSource()
{
    sFrameInputStruct black;
    black.eSrcType = SrcType_TestPattern;
    black.eTestPatt = TestPattern_Black;
    return black;
}

eSysErrors Frame::SetMEOrderMode(eMEOrderType eOrder)
{
    const sFrameInputStruct black = BlackSource();
    // Only the two ordered modes re-route sources; any other order goes straight to the link.
    if (eOrder == eOrderME1ToME2 || eOrder == eOrderME2ToME1)
    {
        // iME 0 looks for XPTInput_FME1_PGM_RTN in bank 0, and iME 1 looks for
        // XPTInput_FME0_PGM_RTN in bank 1.
        const int iME = eOrder == eOrderME1ToME2 ? 0 : 1;
        const XPTInput eReturn = iME == 0 ? XPTInput_FME1_PGM_RTN : XPTInput_FME0_PGM_RTN;
        const BankEnum eBank = iME == 0 ? eME1_Bank : eME2_Bank;
        // What to re-route, decided under the lock, sent after it.
        struct Route
        {
            int iSource; // 0 preview, 1 programme, 2.. key alpha/fill
            bool bDVE;
            signed char cCard;
            signed char cChannel;
        };
        // Routes are collected under the model lock and set after it is released, because the
        // setters send over the link.
        std::vector<Route> routes;
        bool bArmOff = false;
        {
            auto guard = ModelGuard();
            CtrlCoreIF* pCore = GetFrameServices().GetCtrlCore();
            auto& fme = m_Settings.m_MECardSettings.m_FMESettings[iME];
            bArmOff = fme.m_BGSettings.GetArmMode() == Mode_Off;
            std::array<SrcSettings*, 6> sources{&fme.m_BGSettings.m_PSTSrcSettings,         &fme.m_BGSettings.m_PGMSrcSettings,
                                                &fme.m_KeySettings[0].m_AlphaSrcSettings, &fme.m_KeySettings[0].m_FillSrcSettings,
                                                &fme.m_KeySettings[1].m_AlphaSrcSettings, &fme.m_KeySettings[1].m_FillSrcSettings};
            for (int i = 0; i < static_cast<int>(sources.size()); ++i)
            {
                // Without a core, each source is checked as stored; with a core, the preset's
                // actual source is checked.
                SrcSettings* pActual =
                    pCore ? pCore->GetActualKeySourcePointerForPreset(sources[i], 0, &m_Settings) : sources[i];
                if (!pActual || pActual->GetSrcType() != SrcType_XPTInput || pActual->GetXPTInput() != eReturn)
                    continue;
                Route route{i, false, 0, 0};
                // Indices 2 to 5 are key alpha and fill. For example, index 5 is key (5-2)/2 = 1,
                // fill because (5-2)%2 is 1.
                if (i >= 2 && pCore)
                {
                    bool bFound = false;
                    Mode eDVEMode = Mode_Off;
                    pCore->IsKeyAssignedToDVE(eBank, static_cast<signed char>((i - 2) / 2),
                                              static_cast<signed char>((i - 2) % 2), &m_Settings, &bFound,
                                              &route.cCard, &route.cChannel, &eDVEMode, false);
                    // A key is re-routed through its DVE only when an assignment is found and that
                    // DVE's mode is on.
                    route.bDVE = bFound && eDVEMode == Mode_On;
                }
                routes.push_back(route);
            }
        }
        for (const Route& route : routes)
        {
            const int iKey = (route.iSource - 2) / 2;
            switch (route.iSource)
            {
            case 0:
                SetPreviewSource(MIXER_PANEL, iME, black, true);
                // With background arm off, the preview is also set on the controller side, without
                // a send.
                if (bArmOff)
                    SetPreviewSource(MIXER_PANEL, iME, black, false);
                break;
            case 1:
                SetProgramSource(MIXER_PANEL, iME, black);
                break;
            default:
                if (route.bDVE)
                    SetDVESource(route.cCard, route.cChannel, black, 0);
                else if (route.iSource % 2 == 0)
                    SetKeyAlphaSource(MIXER_PANEL, iME, iKey, black);
                else
                    SetKeyFillSource(MIXER_PANEL, iME, iKey, black);
                break;
            }
        }
    }
    // The setters' results are ignored, and the order change is sent whatever they returned.
    FrameLinkIF* pLink = MainLink();
    // The link takes a bool: false only for ME1 to ME2, true for every other order.
    return pLink ? pLink->SetMEOrderMode(eOrder != eOrderME1ToME2) : eERR_POINTER_INVALID;
}
