// The keyers' "KY_" properties: the menu sets a keyer's levels, chroma
// parameters, fill and type, arms it, routes it and matches it to the panel's
// key buses. The device names the keyer ("DSK", "M/E 1, Key 1" ...). With the
// M/E lock on, most writes to an M/E key go to the same key of both banks,
// M/E 1 first, in one document on the main link.
#include <QDebug>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "PropertyHandlers.h"
#include "ctrlmain/CtrlKeyDVE.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/ProcessGlobals.h"
#include "ctrlprocess/PropertyServices.h"
#include "frameobj/Frame.h"
#include "platform/Log.h"
#include "elements/Translations.h"
#include "root/FrameSettings.h"

namespace
{
struct KeyAddress
{
    ePanelType ePanel = HALF_MIXER_PANEL;
    int iBank = 0;
    int iKey = 0;
};



struct KeyDevice
{
    const char* szName;
    KeyAddress address;
};
constexpr KeyDevice kKeyDevices[] = {
    {"DSK", {HALF_MIXER_PANEL, 0, 0}},
    {"M/E 1, Key 1", {MIXER_PANEL, 0, 0}},
    {"M/E 1, Key 2", {MIXER_PANEL, 0, 1}},
    {"M/E 2, Key 1", {MIXER_PANEL, 1, 0}},
    {"M/E 2, Key 2", {MIXER_PANEL, 1, 1}},
};

// Looks the name up in kKeyDevices by exact, case-sensitive match. On a miss it returns false and
// leaves *pAddress as it was, so callers must not read it.
bool DecodeKeyDevice(const std::string& device, KeyAddress* pAddress)
{
    for (const KeyDevice& row : kKeyDevices)
        if (device == row.szName)
        {
            *pAddress = row.address;
            return true;
        }
    return false;
}

using KeyOperation = std::function<void(const KeyAddress&)>;

// The mirror rule: the DSK once; with the M/E lock on an M/E key's number on
// both banks (M/E 1 first), in one batch; otherwise the addressed key once.
// False when the device addresses no keyer.
struct KeyTargets
{
    // Only the first iCount entries are meaningful; the second is filled only for a mirrored M/E
    // key.
    KeyAddress addresses[2];
    int iCount = 0;
    bool bBatch = false;
};

// Worked example: "M/E 2, Key 2" with the lock on gives {MIXER,0,1} then {MIXER,1,1}, a count of 2
// and a batch. The same device with the lock off gives {MIXER,1,1} alone, and "DSK" always gives
// one target. Callers pass a fresh KeyTargets, because a false return leaves it untouched.
bool MirroredTargets(const std::string& device, KeyTargets* pTargets)
{
    KeyAddress address;
    if (!DecodeKeyDevice(device, &address))
        return false;
    pTargets->addresses[0] = address;
    pTargets->iCount = 1;
    // The DSK is never mirrored, and the lock is read again on every write rather than cached.
    if (address.ePanel == HALF_MIXER_PANEL || !MELockOn())
        return true;
    // Slot 0 is rewritten to M/E 1 even when the device named M/E 2, so that M/E 1 always goes
    // first.
    pTargets->addresses[0] = {MIXER_PANEL, 0, address.iKey};
    pTargets->addresses[1] = {MIXER_PANEL, 1, address.iKey};
    pTargets->iCount = 2;
    pTargets->bBatch = true;
    return true;
}

void ApplyToTargets(PropertyWrite& write, const KeyTargets& targets, const KeyOperation& operation)
{
    // The batch document is opened only for mirrored writes. If the main link is missing, the
    // operations still run, just without the enclosing document.
    FrameComm* pMain = targets.bBatch ? write.properties.MainLink() : nullptr;
    if (pMain)
        pMain->StartNewXML();
    for (int i = 0; i < targets.iCount; ++i)
        operation(targets.addresses[i]);
    if (pMain)
        pMain->StopNewXML();
}

// On an unknown device the operation is never called and false is returned; some callers turn that
// into an error print.
bool ApplyMirrored(PropertyWrite& write, const KeyOperation& operation)
{
    KeyTargets targets;
    if (!MirroredTargets(write.Device(), &targets))
        return false;
    ApplyToTargets(write, targets, operation);
    return true;
}

// The addressed keyer only, whatever the M/E lock says.
bool ApplyOnce(PropertyWrite& write, const KeyOperation& operation)
{
    KeyAddress address;
    if (!DecodeKeyDevice(write.Device(), &address))
        return false;
    operation(address);
    return true;
}

// A keyer value: the value's kind is checked, then the operation is applied
// with or without the mirror rule.
using FloatOperation = eSysErrors (Frame::*)(ePanelType, int, int, float);
using UInt16Operation = eSysErrors (Frame::*)(ePanelType, int, int, UINT16);

// A write with no frame, or a value that does not convert to a number, is dropped silently. The
// setter's eSysErrors result is discarded.
void SetFloat(PropertyWrite& write, FloatOperation operation)
{
    Frame* pFrame = GetFrame();
    if (!pFrame || !write.value.canConvert<double>())
        return;
    const auto fValue = static_cast<float>(write.value.toDouble());
    // Capturing by reference is fine here because the operation runs before SetFloat returns.
    ApplyMirrored(write, [&](const KeyAddress& a) { (pFrame->*operation)(a.ePanel, a.iBank, a.iKey, fValue); });
}

// The value is narrowed to 16 bits, so 70000 arrives as 4464. bMirror comes from the row and
// chooses between the mirror rule and the addressed keyer alone.
void SetUInt16(PropertyWrite& write, UInt16Operation operation, bool bMirror)
{
    Frame* pFrame = GetFrame();
    if (!pFrame || !write.value.canConvert<unsigned int>())
        return;
    const auto uiValue = static_cast<UINT16>(write.value.toUInt());
    const KeyOperation apply = [&](const KeyAddress& a) { (pFrame->*operation)(a.ePanel, a.iBank, a.iKey, uiValue); };
    bMirror ? ApplyMirrored(write, apply) : ApplyOnce(write, apply);
}

// One row of the table: the property name matched against write.name and the Frame setter it
// selects.
struct FloatRow
{
    std::string_view name;
    FloatOperation operation;
};
// Every row here passes through SetFloat, and so through the mirror rule.
constexpr FloatRow kFloatRows[] = {
    {"KY_Gain", &Frame::SetKeyGain},
    {"KY_Clip", &Frame::SetKeyClip},
    {"KY_Opacity", &Frame::SetKeyOpacity},
    {"KY_ChromaOpacity", &Frame::SetKeyChromaOpacity},
    {"KY_SatClip", &Frame::SetKeySatClip},
    {"KY_SpillSuppression", &Frame::SetKeySpillSuppression},
    {"KY_ShadowSuppression", &Frame::SetKeyShadowSuppression},
    {"KY_HighlightSuppression", &Frame::SetKeyHighlightSuppression},
    {"KY_ChromaLuma", &Frame::SetKeyChromaLuma},
};

struct UInt16Row
{
    std::string_view name;
    UInt16Operation operation;
    bool bMirror;
};
// KY_ChromaAutoHueMode is the only row applied to the addressed keyer alone.
constexpr UInt16Row kUInt16Rows[] = {
    {"KY_ChromaAutoHueMode", &Frame::SetKeyChromaAutoHueMode, false},
    {"KY_ChromaHue", &Frame::SetKeyChromaHue, true},
    {"KY_ChromaRamp", &Frame::SetKeyChromaRamp, true},
    {"KY_ChromaClip", &Frame::SetKeyChromaClip, true},
    {"KY_SatGain", &Frame::SetKeySatGain, true},
};

// Serves both KY_ChromaCursorX and KY_ChromaCursorY, and both expect the text "x y". For example,
// "120 45" sets X=120 and Y=45; a text with a single number sets nothing.
void HandleKeyChromaCursorPosition(PropertyWrite& write, Frame& frame)
{
    int iX = 0;
    int iY = 0;
    const QByteArray text = write.value.toString().toUtf8();
    if (std::sscanf(text.constData(), "%d %d", &iX, &iY) != 2)
        return;
    ApplyOnce(write, [&](const KeyAddress& a) {
        // Negative numbers wrap when cast, so -1 arrives as 65535.
        frame.SetKeyChromaCursorPos(a.ePanel, a.iBank, a.iKey, static_cast<UINT16>(iX), static_cast<UINT16>(iY));
    });
}

void HandleKeyBusType(PropertyWrite& write, Frame& frame)
{
    if (!write.value.canConvert<unsigned int>())
        return;
    // Any nonzero value turns on the alpha-fill display; 0 turns it off.
    const bool bShowAlpha = write.value.toUInt() != 0;
    if (!ApplyMirrored(write, [&](const KeyAddress& a) {
            frame.SetBusShowAlphaFillMode(a.ePanel, a.iBank, a.iKey, bShowAlpha);
        }))
        ErrorPrintf("Frame.cpp KEY_BUS_TYPE_PROPERTY");
}

// The PIP mode goes straight to the main link as a key setting with ePIPModeTag, not through
// Frame. Only the addressed keyer is set.
void HandleKeyPIPMode(PropertyWrite& write)
{
    FrameComm* pMain = write.properties.MainLink();
    if (!pMain || !write.value.canConvert<unsigned int>())
        return;
    const auto iMode = static_cast<INT32>(write.value.toUInt());
    if (!ApplyOnce(write, [&](const KeyAddress& a) {
            pMain->SetKeySettingINT32(XML_SETTING, ePIPModeTag, a.ePanel, a.iBank, a.iKey, iMode);
        }))
        ErrorPrintf("Frame.cpp KEY_PIP_MODE_PROPERTY");
}

// "Y Cb Cr"; a missing component is 0.
void HandleKeyFillMatte(PropertyWrite& write)
{
    int iY = 0;
    int iCb = 0;
    int iCr = 0;
    const QByteArray text = write.value.toString().toUtf8();
    // The sscanf count is not checked. For example, "16 128" sends Y=16, Cb=128 and Cr=0.
    std::sscanf(text.constData(), "%d %d %d", &iY, &iCb, &iCr);
    FrameComm* pMain = write.properties.MainLink();
    KeyPanelPropertiesIF* pPanel = GetKeyPanelProperties();
    // Nothing is flagged or sent unless both the main link and the key panel exist.
    if (!pMain || !pPanel)
        return;
    const auto uiY = static_cast<UINT16>(iY);
    const auto uiCb = static_cast<UINT16>(iCb);
    const auto uiCr = static_cast<UINT16>(iCr);
    KeyTargets targets;
    if (!MirroredTargets(write.Device(), &targets))
        return;
    // The panel's matte-update flag is raised for every target before any matte is sent. The DSK's
    // flag takes no bank or key.
    for (int i = 0; i < targets.iCount; ++i)
    {
        const KeyAddress& a = targets.addresses[i];
        if (a.ePanel == HALF_MIXER_PANEL)
            pPanel->SetHMEKeyMatteUpdateSrcFlag(true);
        else
            pPanel->SetFMEKeyMatteUpdateSrcFlag(a.iBank, a.iKey, true);
    }
    // For a mirrored M/E key both mattes travel in one document.
    ApplyToTargets(write, targets,
                   [&](const KeyAddress& a) { pMain->SetKeyFillMatte(a.ePanel, a.iBank, a.iKey, uiY, uiCb, uiCr); });
}

// Sends the sources the panel's key buses currently show as the keyer's alpha and fill, so the
// frame follows the panel. The DSK reads bus entry 0.
void HandleKeyOutMatchPGM(PropertyWrite& write)
{
    FrameComm* pMain = write.properties.MainLink();
    KeyPanelPropertiesIF* pPanel = GetKeyPanelProperties();
    if (!pMain || !pPanel)
        return;
    ApplyOnce(write, [&](const KeyAddress& a) {
        const bool bDSK = a.ePanel == HALF_MIXER_PANEL;
        const CtrlBusElement alpha =
            bDSK ? pPanel->GetHME_DSKAlphaBusInfo(0) : pPanel->GetME_KeyAlphaBusInfo(a.iBank, a.iKey);
        const CtrlBusElement fill =
            bDSK ? pPanel->GetHME_DSKFillBusInfo(0) : pPanel->GetME_KeyFillBusInfo(a.iBank, a.iKey);
        pMain->SetKeyAlphaAndFillSource(a.ePanel, a.iBank, a.iKey, alpha.sFrameInputInfo, fill.sFrameInputInfo);
    });
}

// Swaps key 1 and key 2 of a full bank: the DVE channels in the keys' paths
// first follow their keys to the other key number (one settings document),
// then the frame swaps the two keys' settings.
eSysErrors SetKeySwap(PropertyWrite& write, Frame& frame, BankEnum eBank)
{
    // The copy is changed and recalled; the mirror itself is not touched.
    std::unique_ptr<FrameSettings> pCopy = CopyOfMirror(frame);
    if (!pCopy)
        return eERR_POINTER_INVALID;
    // Clears the copy's marks. Only the channels marked with SetAll below are marked when the copy
    // is recalled.
    pCopy->UnSetAll();
    // Key 1 cut, key 2 cut, key 1 fill, key 2 fill: each channel found takes
    // the output of the same side of the other key.
    struct Path
    {
        // 0 for key 1, 1 for key 2.
        INT8 iKey;
        // 0 for the cut side, 1 for the fill side.
        INT8 iSide;
    };
    constexpr Path kPaths[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    DVEChannelSettings* pChannels[4] = {};
    // All four look-ups read the copy before any channel is retargeted. Retargeting first could
    // make a later look-up find the channel just moved.
    for (int i = 0; i < 4; ++i)
    {
        bool bFound = false;
        INT8 iCard = 0;
        INT8 iChannel = 0;
        Mode eMode = Mode_Off;
        IsKeyAssignedToDVE(eBank, kPaths[i].iKey, kPaths[i].iSide, pCopy.get(), &bFound, &iCard, &iChannel, &eMode,
                           false);
        if (bFound)
            pChannels[i] = GetDVEChnlSettingPointer(UINT8(iCard), UINT8(iChannel), pCopy.get());
    }
    bool bRetargeted = false;
    for (int i = 0; i < 4; ++i)
        if (pChannels[i])
        {
            const Path& path = kPaths[i];
            // Worked example: path {0,0}, key 1 cut, gives 1-0=1, so that channel now feeds key
            // 2's cut, and the other way round.
            pChannels[i]->SetXPTOutput(TranslateBankKeyInfoToXPTOutput(eBank, INT8(1 - path.iKey), path.iSide));
            pChannels[i]->SetAll();
            bRetargeted = true;
        }
    // The copy is recalled only if a channel moved. The key swap itself is sent either way.
    if (bRetargeted)
        frame.RecallEMEMLocal(*pCopy, true, false, nullptr);
    FrameComm* pMain = write.properties.MainLink();
    if (!pMain)
        return eERR_POINTER_INVALID;
    // eME1_Bank is sent as 0 and every other bank as 1. A missing main link returns an error after
    // the recall has already happened.
    return pMain->SetKeySwap(eBank == eME1_Bank ? 0 : 1);
}

void HandleKeySwap(PropertyWrite& write, Frame& frame)
{
    KeyAddress address;
    // The DSK and unknown devices are ignored: only full-bank keys swap.
    if (!DecodeKeyDevice(write.Device(), &address) || address.ePanel != MIXER_PANEL)
        return;
    // With the lock on, both banks swap whichever bank was named. Both swaps share one document
    // and their results are discarded.
    if (MELockOn())
    {
        FrameComm* pMain = write.properties.MainLink();
        if (pMain)
            pMain->StartNewXML();
        SetKeySwap(write, frame, eME1_Bank);
        SetKeySwap(write, frame, eME2_Bank);
        if (pMain)
            pMain->StopNewXML();
        return;
    }
    SetKeySwap(write, frame, address.iBank == 0 ? eME1_Bank : eME2_Bank);
}
// Turns a bank into the panel and instance the link expects: M/E 1 is {MIXER,0}, M/E 2 is
// {MIXER,1}, the half mixer is {HALF_MIXER,0}. Any other bank returns false and leaves the outputs
// unchanged.
bool BankAddress(BankEnum eBank, ePanelType* pePanel, int* piInstance)
{
    switch (eBank)
    {
    case eME1_Bank:
    case eME2_Bank:
        *pePanel = MIXER_PANEL;
        *piInstance = eBank == eME1_Bank ? 0 : 1;
        return true;
    case eHME_Bank:
        *pePanel = HALF_MIXER_PANEL;
        *piInstance = 0;
        return true;
    default:
        return false;
    }
}

// The reverse of BankAddress for a key address: any full-panel bank other than 0 counts as M/E 2.
BankEnum BankOf(const KeyAddress& a)
{
    if (a.ePanel == HALF_MIXER_PANEL)
        return eHME_Bank;
    return a.iBank == 0 ? eME1_Bank : eME2_Bank;
}

// eAlphaSrc selects the alpha source; every other label goes to the fill.
void SendKeySource(FrameComm& link, ePanelType ePanel, int iInstance, int iKey, eDataLabel eLabel,
                   const SrcSettings& source)
{
    if (eLabel == eAlphaSrc)
        link.SetKeyAlphaSource(ePanel, iInstance, iKey, source);
    else
        link.SetKeyFillSource(ePanel, iInstance, iKey, source);
}
} // namespace

// Indices outside 0 and 1 for side, DVE card or channel end the call with nothing sent. With
// Mode_On, the key's actual source becomes the DVE channel's input and the key switches to that
// channel's return. Otherwise the actual source goes straight back to the key.
void RouteKeyAndDVE(FrameComm* pLink, int iDVEIndex, int iDVEChannelIndex, Mode eMode, BankEnum eBank,
                    signed char iKeyIndex, signed char iCutOrFill, FrameSettings* pSettings)
{
    auto pair = [](int i) { return i == 0 || i == 1; };
    if (!pSettings || !pLink || !pair(iCutOrFill) || !pair(iDVEIndex) || !pair(iDVEChannelIndex))
        return;
    // GetKeySrcPointer sets this to the slot's label, alpha or fill.
    eDataLabel eLabel = eAlphaSrc;
    SrcSettings* pKeySrc = GetKeySrcPointer(eBank, iKeyIndex, iCutOrFill, pSettings, &eLabel);
    ePanelType ePanel = HALF_MIXER_PANEL;
    int iInstance = 0;
    if (!pKeySrc || !BankAddress(eBank, &ePanel, &iInstance))
        return;
    // The settings are worked on as a local copy; pSettings itself is not changed.
    SrcSettings keySrc = *pKeySrc;
    keySrc.Init(0, eLabel);
    SrcSettings actual = GetActualKeySource(keySrc, 0, pSettings);
    if (eMode == Mode_On)
    {
        actual.Init(0, eDVESrcTag);
        keySrc.SetSrcType(SrcType_XPTInput);
        XPTInput eReturn = XPTInput_TEST_IN;
        // If the return input is not found, the key keeps the crosspoint input its copy already
        // held.
        if (GetDVEReturnInput(iDVEIndex, iDVEChannelIndex, &eReturn))
            keySrc.SetXPTInput(eReturn);
        // The DVE's input is sent before the key is switched to the DVE return.
        pLink->SetDVESource(iDVEIndex, iDVEChannelIndex, actual, -1);
        SendKeySource(*pLink, ePanel, iInstance, iKeyIndex, eLabel, keySrc);
        return;
    }
    actual.Init(0, eLabel);
    SendKeySource(*pLink, ePanel, iInstance, iKeyIndex, eLabel, actual);
}

namespace
{
// Which DVE card and channel one side of a key runs through, and the crosspoint output that
// channel feeds. The output stays XPTOutput_TEST_OUT when no channel is found.
struct DVEPath
{
    bool bFound = false;
    INT8 iCard = 0;
    INT8 iChannel = 0;
    XPTOutput eOutput = XPTOutput_TEST_OUT;
};

DVEPath FindDVEPath(BankEnum eBank, INT8 iKey, INT8 iSide, FrameSettings* pSettings)
{
    DVEPath path;
    Mode eMode = Mode_Off;
    // The channel's mode is read but not used.
    IsKeyAssignedToDVE(eBank, iKey, iSide, pSettings, &path.bFound, &path.iCard, &path.iChannel, &eMode, false);
    if (path.bFound)
        path.eOutput = GetDVEChnlSettingPointer(UINT8(path.iCard), UINT8(path.iChannel), pSettings)->GetXPTOutput();
    return path;
}

// "KY_DVEMode": a key's DVE insertion on or off, its paths routed through
// or around their channels.
void HandleKeyDVEMode(PropertyWrite& write, Frame& frame)
{
    FrameComm* pMain = write.properties.MainLink();
    KeyAddress address;
    if (!pMain || !DecodeKeyDevice(write.Device(), &address))
        return;
    // Any nonzero value means on, yet the raw number is what is sent below: a value of 2 sends 2
    // with Mode_On.
    const UINT32 uiMode = write.value.toUInt();
    const Mode eMode = uiMode != 0 ? Mode_On : Mode_Off;
    const BankEnum eBank = BankOf(address);
    const auto iKey = static_cast<INT8>(address.iKey);
    // The mode setting goes out first; the mirror copy taken next is used only to decide the
    // routing.
    pMain->SetKeySettingINT32(XML_SETTING, eDVEModeTag, address.ePanel, address.iBank, address.iKey,
                              static_cast<INT32>(uiMode));
    std::unique_ptr<FrameSettings> pMirror = CopyOfMirror(frame);
    if (!pMirror)
        return;
    const DVEPath cut = FindDVEPath(eBank, iKey, 0, pMirror.get());
    const DVEPath fill = FindDVEPath(eBank, iKey, 1, pMirror.get());
    // Turning the mode off disarms each found channel whose effect is armed in the copy. On a
    // self-filled key the cut and fill paths may both name the same channel.
    if (eMode == Mode_Off)
        for (const DVEPath* pPath : {&cut, &fill})
            if (pPath->bFound && GetDVEChnlSettingPointer(UINT8(pPath->iCard), UINT8(pPath->iChannel), pMirror.get())
                                         ->m_DVEEffectSettings.GetArmMode() == Mode_On)
                pMain->SetDVEEffectSettingINT32(XML_SETTING, eArmModeTag, pPath->iCard, pPath->iChannel, 0, nullptr);
    KeySettings* pKey = GetKeySettingPointer(eBank, iKey, pMirror.get());
    if (!pKey)
        return;
    // True for a luma key, or a key with chroma mode on, whose fill type is self.
    const bool bSelfFilled = (pKey->GetType() == KeyType_Luma || pKey->GetChromaKeyMode() == Mode_On) &&
                             pKey->GetFillType() == KeyFillType_Self;
    BankEnum eRoutedBank = eBank;
    INT8 iRoutedKey = 0;
    INT8 iSide = 0;
    // The routing uses the key and side the channel's output feeds, which can differ from the
    // addressed key. If the cut's output does not translate, only the cut routing is skipped.
    if (cut.bFound && TranslateXPTOutputToBankKeyInfo(cut.eOutput, &eRoutedBank, &iRoutedKey, &iSide) == eERR_OK)
        RouteKeyAndDVE(pMain, cut.iCard, cut.iChannel, eMode, eRoutedBank, iRoutedKey, iSide, pMirror.get());
    if (fill.bFound)
    {
        // If the fill's output does not translate, the handler ends here.
        if (TranslateXPTOutputToBankKeyInfo(fill.eOutput, &eRoutedBank, &iRoutedKey, &iSide) != eERR_OK)
            return;
        // A self-filled key's fill follows its cut: through the cut path's
        // channel, or through its own where the cut path has none.
        const DVEPath& through = bSelfFilled && cut.bFound ? cut : fill;
        RouteKeyAndDVE(pMain, through.iCard, through.iChannel, eMode, eRoutedBank, iRoutedKey,
                       bSelfFilled ? INT8(1) : iSide, pMirror.get());
        // With a fill channel the work is done; the code below runs only when there is none.
        return;
    }
    // Only a self-filled key with a cut channel and no fill channel goes on.
    if (!cut.bFound || !bSelfFilled)
        return;
    // The fill becomes the alpha source the mirror holds now (the frame has
    // answered the routing above).
    SrcSettings fillSrc;
    {
        // The guard lasts only for this block, so it is released before the fill source is sent.
        auto model = frame.ModelGuard();
        KeySettings* pLive = GetKeySettingPointer(eBank, iKey, frame.GetFrameSettings());
        if (!pLive)
            return;
        // The fill takes a copy of the alpha source, then relabels it as the fill.
        pLive->m_FillSrcSettings = pLive->m_AlphaSrcSettings;
        pLive->m_FillSrcSettings.Init(0, eFillSrc);
        fillSrc = pLive->m_FillSrcSettings;
    }
    pMain->SetKeyFillSource(address.ePanel, address.iBank, address.iKey, fillSrc);
}
// One keyer (its settings given) copied into the working copy; the DVE
// look-ups read the mirror. A destination whose cut (fill) path has a channel
// as the source's has takes the source channel's effect, and keeps its own
// alpha source where its cut has one.
void CopyFromKey(BankEnum eSrcBank, INT8 iSrcKey, KeySettings* pSrcSettings, BankEnum eDestBank, INT8 iDestKey,
                 FrameSettings* pWorking, FrameSettings* pMirror)
{
    // Any destination that is not a full bank is taken as the DSK, key 0.
    const bool bFullBank = eDestBank == eME1_Bank || eDestBank == eME2_Bank;
    if (!bFullBank)
    {
        eDestBank = eHME_Bank;
        iDestKey = 0;
    }
    KeySettings* pDest = GetKeySettingPointer(eDestBank, iDestKey, pWorking);
    if (!pDest)
        return;
    const DVEPath srcCut = FindDVEPath(eSrcBank, iSrcKey, 0, pMirror);
    const DVEPath srcFill = FindDVEPath(eSrcBank, iSrcKey, 1, pMirror);
    pDest->SetKeySettings(pSrcSettings);
    // The destination's paths are read from the mirror, so they are the paths as they stood before
    // this copy.
    const DVEPath destCut = FindDVEPath(eDestBank, iDestKey, 0, pMirror);
    if (srcCut.bFound && destCut.bFound)
    {
        CopyDVESettings(srcCut.iCard, srcCut.iChannel, destCut.iCard, destCut.iChannel, pWorking);
        if (KeySettings* pOwn = GetKeySettingPointer(eDestBank, iDestKey, pMirror))
            pDest->m_AlphaSrcSettings = pOwn->m_AlphaSrcSettings;
    }
    const DVEPath destFill = FindDVEPath(eDestBank, iDestKey, 1, pMirror);
    if (srcFill.bFound && destFill.bFound)
        CopyDVESettings(srcFill.iCard, srcFill.iChannel, destFill.iCard, destFill.iChannel, pWorking);
    // Runs after the alpha source is settled, since it may depend on it.
    AdjustFillSourceDuringCopyKeySettings(pWorking, pDest, eDestBank, iDestKey);
    pDest->SetAll();
}

// A copy endpoint: the "CK_" name and its bank and key. These names, not the kKeyDevices names,
// are what the device must match.
struct CopyKey
{
    const char* szName;
    BankEnum eBank;
    INT8 iKey;
};
// The destinations in the order they are copied to.
constexpr CopyKey kCopyKeys[] = {
    {"CK_M1K1", eME1_Bank, 0}, {"CK_M1K2", eME1_Bank, 1}, {"CK_M2K1", eME2_Bank, 0},
    {"CK_M2K2", eME2_Bank, 1}, {"CK_DSK", eHME_Bank, 0},
};

// "KY_CopySettings": the device names the source keyer, the value's text the
// destinations; the copies go to the frame as one settings document.
void HandleKeyCopy(PropertyWrite& write, Frame& frame)
{
    // The source is the exact match; destinations are matched as substrings of the value's text.
    const std::string device = write.Device();
    const CopyKey* pSource = nullptr;
    for (const CopyKey& key : kCopyKeys)
        if (device == key.szName)
            pSource = &key;
    if (!pSource)
        return;
    std::unique_ptr<FrameSettings> pMirror = CopyOfMirror(frame);
    if (!pMirror)
        return;
    // The lock is read from the mirror here, not through MELockOn().
    const bool bLocked = pMirror->GetMELockMode() == Mode_On;
    // Every copy lands in this working copy, and the frame gets it only once, at the end.
    auto pWorking = std::make_unique<FrameSettings>(*pMirror);
    KeySettings* pSourceKey = GetKeySettingPointer(pSource->eBank, pSource->iKey, pMirror.get());
    if (!pSourceKey)
        return;
    // Every copy takes these same settings. The bank and key passed to CopyFromKey only steer its
    // DVE look-ups.
    KeySettings source = *pSourceKey;
    const std::string text = write.value.toString().toStdString();
    // For example, the text "CK_M1K2,CK_DSK" names two destinations. The copies follow the order
    // of kCopyKeys, not the order of the text.
    auto named = [&text](const char* szName) { return text.find(szName) != std::string::npos; };
    int iCopies = 0;
    auto copy = [&](BankEnum eSrcBank, INT8 iSrcKey, BankEnum eDestBank, INT8 iDestKey) {
        CopyFromKey(eSrcBank, iSrcKey, &source, eDestBank, iDestKey, pWorking.get(), pMirror.get());
        ++iCopies;
    };
    if (!bLocked)
    {
        // Unlocked, a named destination that is the source itself is copied onto itself as well.
        for (const CopyKey& dest : kCopyKeys)
            if (named(dest.szName))
                copy(pSource->eBank, pSource->iKey, dest.eBank, dest.iKey);
    }
    else if (pSource->eBank == eHME_Bank)
    {
        // A DSK source under the lock: naming key n on either bank copies the DSK to key n on both
        // banks, so "CK_M2K1" writes M/E 1 Key 1 and M/E 2 Key 1. A DSK destination is ignored.
        for (INT8 iKey : {INT8(0), INT8(1)})
            if (named(iKey == 0 ? "CK_M1K1" : "CK_M1K2") || named(iKey == 0 ? "CK_M2K1" : "CK_M2K2"))
            {
                copy(eHME_Bank, 0, eME1_Bank, iKey);
                copy(eHME_Bank, 0, eME2_Bank, iKey);
            }
    }
    else
    {
        // Both banks carry the same keys: only the other key number counts.
        const INT8 iOther = INT8(1 - pSource->iKey);
        const BankEnum eOtherBank = pSource->eBank == eME1_Bank ? eME2_Bank : eME1_Bank;
        // Example: source "CK_M2K1" with "CK_M1K2" named copies to key 2 of both banks. The source
        // settings come from M/E 2 Key 1, while the DVE look-ups read key 1 of each bank.
        if (named(iOther == 0 ? "CK_M1K1" : "CK_M1K2") || named(iOther == 0 ? "CK_M2K1" : "CK_M2K2"))
        {
            copy(pSource->eBank, pSource->iKey, pSource->eBank, iOther);
            copy(eOtherBank, pSource->iKey, eOtherBank, iOther);
        }
        if (named("CK_DSK"))
            copy(pSource->eBank, pSource->iKey, eHME_Bank, 0);
    }
    // Nothing is recalled when no destination was named.
    if (iCopies > 0)
        frame.RecallEMEMLocal(*pWorking, true, false, nullptr);
}
} // namespace

void SetKeyProperty(PropertyWrite& write)
{
    const std::string name = write.name.toStdString();
    Frame* pFrame = GetFrame();
    for (const FloatRow& row : kFloatRows)
        if (name == row.name)
            return SetFloat(write, row.operation);
    for (const UInt16Row& row : kUInt16Rows)
        if (name == row.name)
            return SetUInt16(write, row.operation, row.bMirror);
    if (name == "KY_PIPMode")
        return HandleKeyPIPMode(write);
    if (name == "KY_FillMatte")
        return HandleKeyFillMatte(write);
    if (name == "KY_OutMatchPGM")
        return HandleKeyOutMatchPGM(write);
    // Accepted and ignored; the next three names are only logged.
    if (name == "KY_AssignIBusMap")
        return;
    if (name == "KY_AssignTPBusMap")
        return void(qDebug() << "Frame KEY_ASSIGN_TEST_PATTERN_PROPERTY");
    if (name == "KY_AssignCBGBusMap")
        return void(qDebug() << "Frame KEY_ASSIGN_COLORBG_PROPERTY");
    if (name == "KY_AssignIMEReturnBusMap")
        return void(qDebug() << "Frame KEY_ASSIGN_ME_RETURN_PROPERTY");
    // KY_FXTRIG toggles the addressed keyer's trigger state. KY_OutMappedSrcAssign reads a decimal
    // button number and routes the keyer to it. Neither is mirrored.
    if (name == "KY_FXTRIG" || name == "KY_OutMappedSrcAssign")
    {
        KeyPanelPropertiesIF* pPanel = GetKeyPanelProperties();
        if (!pPanel)
            return;
        if (name == "KY_FXTRIG")
            return void(ApplyOnce(write, [&](const KeyAddress& a) { pPanel->ToggleFXTrigState(a.ePanel, a.iBank, a.iKey); }));
        int iButton = 0;
        if (!ScanDecimal(write.value.toString(), &iButton))
            return;
        ApplyOnce(write, [&](const KeyAddress& a) {
            pPanel->RouteKey(a.ePanel, a.iBank, a.iKey, static_cast<eButtonNumIdxType>(iButton), false);
        });
        return;
    }
    // Every name below needs the frame; without one the write is dropped silently.
    if (!pFrame)
        return;
    Frame& frame = *pFrame;
    if (name == "KY_ChromaColor")
        ApplyOnce(write, [&](const KeyAddress& a) { frame.SetKeyChromaColor(a.ePanel, a.iBank, a.iKey); });
    else if (name == "KY_ChromaCursorX" || name == "KY_ChromaCursorY")
        HandleKeyChromaCursorPosition(write, frame);
    else if (name == "KY_FillType")
    {
        if (!write.value.canConvert<unsigned int>())
            return;
        const auto eFill = static_cast<KeyFillType>(write.value.toUInt());
        ApplyMirrored(write, [&](const KeyAddress& a) { frame.SetKeyFill(a.ePanel, a.iBank, a.iKey, eFill); });
    }
    else if (name == "KY_Type")
    {
        // Unlike KY_FillType the value is not checked; a value that does not convert reads as 0.
        const auto eType = static_cast<eKeyerType>(write.value.toUInt());
        ApplyMirrored(write, [&](const KeyAddress& a) { frame.SetKeyType(a.ePanel, a.iBank, a.iKey, eType); });
    }
    else if (name == "KY_BusType")
        HandleKeyBusType(write, frame);
    else if (name == "KY_ExtDSK")
        frame.SetExtDSKMode(static_cast<UINT16>(write.value.toUInt()));
    else if (name == "KY_CGO_Reset")
        ApplyMirrored(write, [&](const KeyAddress& a) { frame.SetKeyPropertiesReset(a.ePanel, a.iBank, a.iKey); });
    else if (name == "KY_Arm")
    {
        // The DSK arms through DSKArmMode with index 0 and an M/E key through KeyArmMode. Only the
        // addressed keyer is armed.
        const Mode eMode = write.value.toBool() ? Mode_On : Mode_Off;
        ApplyOnce(write, [&](const KeyAddress& a) {
            a.ePanel == HALF_MIXER_PANEL ? frame.DSKArmMode(0, eMode) : frame.KeyArmMode(a.iBank, a.iKey, eMode);
        });
    }
    else if (name == "KY_Swap")
        HandleKeySwap(write, frame);
    else if (name == "KY_DVEMode")
        HandleKeyDVEMode(write, frame);
    else if (name == "KY_CopySettings")
        HandleKeyCopy(write, frame);
}
