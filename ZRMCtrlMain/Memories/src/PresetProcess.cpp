// The processing of a memory register: its section choices turned into
// is-set marks on the frame part and the controller part (alike for store
// and recall), the store of the pair of files, the recall sequence, the
// whole-system backup, the adjustment of a backup written by an older
// version, and the sections a loaded memory offers.
#include <cstdio>
#include <cstdlib>

#include "Interface/CtrlMainOps.h"
#include "Interface/FrameValueSink.h"
#include "NonVolatileStorage/SystemVars.h"
#include "elements/Translations.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "memories/Preset.h"
#include "platform/Log.h"
#include "platform/ProductSettings.h"
#include "root/FrameSettings.h"
#include "root/SettingsVersion.h"
#include "xml/FrameXMLData.h"
#include "xml/SafeSave.h"

namespace
{
// DVE tables indexed by e are numbered card-major, over kDVECards cards of kDVEChannels channels
// each, so each such loop below visits 2 × 2 = 4 entries.
constexpr int kDVECards = 2;
constexpr int kDVEChannels = 2;
constexpr int kStillBuffers = 3;

// Sets or clears every is-set mark of a record. The record type only needs SetAll and UnSetAll, so
// the same helper serves frame records, buckets, walls and still buffers.
template <class Record>
void Mark(Record& record, bool bSet)
{
    bSet ? record.SetAll() : record.UnSetAll();
}

// Sets or clears only one named group of enables in a record; the record's other groups keep their
// marks.
template <class Record, class Group>
void MarkGroup(Record& record, Group iGroup, bool bSet)
{
    bSet ? record.SetEnables(iGroup) : record.UnSetEnables(iGroup);
}

// The record of a DVE table entry: card e / 2, channel e % 2.
DVEChannelSettings& ChannelOf(FrameSettings& frame, int e)
{
    // Example: e = 3 gives card 1, channel 1, and e = 2 gives card 1, channel 0. The index must
    // stay below kDVECards * kDVEChannels.
    return frame.m_DVECardSettings[e / kDVEChannels].m_DVEChannelSettings[e % kDVEChannels];
}

// Calls f(native input record, card, input) for every native input, then
// g(universal channel record, card, channel) for every universal channel.
template <class F, class G>
void ForEachInput(FrameSettings& frame, F f, G g)
{
    // Card counts come from the vector sizes and per-card counts from NICardInputs and
    // UICardChannels. Indices are handed over as int so the callbacks can compare them with
    // sInputSelection's fields.
    for (size_t c = 0; c < frame.m_NICardSettings.size(); ++c)
        for (size_t i = 0; i < NICardInputs; ++i)
            f(frame.m_NICardSettings[c].m_NativeInputSettings[i], static_cast<int>(c), static_cast<int>(i));
    for (size_t c = 0; c < frame.m_UICardSettings.size(); ++c)
        for (size_t i = 0; i < UICardChannels; ++i)
            g(frame.m_UICardSettings[c].m_UIChannelSettings[i], static_cast<int>(c), static_cast<int>(i));
}

// A part of the INPUT text as a decimal number, 0 when it is not one.
int Number(const std::string& part)
{
    // strtol reads leading decimal digits and leaves end at the start when there are none, so "x"
    // gives 0 and "12a" gives 12. Values outside ±1000000 also give 0, which keeps the int cast
    // from truncating.
    char* end = nullptr;
    const long value = std::strtol(part.c_str(), &end, 10);
    if (end == part.c_str() || value < -1000000 || value > 1000000)
        return 0;
    return static_cast<int>(value);
}
} // namespace

// Splits the text at each single blank, so two blanks in a row give an empty part that Number
// reads as 0. Example: "1 0 3" gives parts {"1","0","3"}: card type 1, card 0, input 3.
sInputSelection::sInputSelection(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        // When no blank is left, blank is npos and substr takes the rest of the text. The loop
        // therefore pushes at least one part, so parts[0] exists even for empty text.
        const size_t blank = text.find(' ', start);
        parts.push_back(text.substr(start, blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    iCardType = Number(parts[0]);
    // With fewer than three parts, such as the single part of "255", only the card type is
    // assigned here.
    if (parts.size() > 2)
    {
        iCardIndex = Number(parts[1]);
        iInputIndex = Number(parts[2]);
    }
}

bool sInputSelection::NativeInput(int iCard, int iInput) const
{
    // Type 255 matches every native input of every card; type 1 matches one card and input only.
    // UniversalChannel below does the same with type 2.
    return iCardType == 255 || (iCardType == 1 && iCardIndex == iCard && iInputIndex == iInput);
}

bool sInputSelection::UniversalChannel(int iCard, int iChannel) const
{
    return iCardType == 255 || (iCardType == 2 && iCardIndex == iCard && iInputIndex == iChannel);
}

// Returns a copy of the current settings, or default-constructed settings when there are none. The
// model lock is held only when those settings are the live frame's own; the guard outlives the
// copy because locals are destroyed after the return value is built.
std::unique_ptr<FrameSettings> Preset::CopyLiveSettings() const
{
    if (!m_pCurrentSettings)
        return std::make_unique<FrameSettings>();
    Frame* pFrame = Frame::pInstance.load();
    std::unique_lock<Frame::ModelLock> guard;
    if (pFrame && m_pCurrentSettings == pFrame->GetFrameSettings())
        guard = pFrame->ModelGuard();
    return std::make_unique<FrameSettings>(*m_pCurrentSettings);
}

// --- processing a register ------------------------------------------------------------------------

int Preset::ProcessData()
{
    // A store builds a fresh snapshot. A recall needs a loaded pair; with either part missing it
    // returns eERR_PRESET_NUM_EMPTY before any marking.
    if (m_eType == eStore)
    {
        // Every store takes a fresh snapshot of the live settings.
        m_pEMEMSettings = CopyLiveSettings();
        // Clearing first means groups that MarkSections never touches stay unmarked and are not
        // stored.
        m_pEMEMSettings->UnSetAll();
        if (!m_pCtrlMemSettings)
            m_pCtrlMemSettings = std::make_unique<CtrlMemSettings>(GetBusTranslator(), GetTallyMemIF());
        m_pCtrlMemSettings->UnSetAll();
        m_pCtrlMemSettings->setDescription(m_qStoreLabel);
        if (SystemVars* pVars = GetSystemVars())
        {
            DebugPrintf("LOCK %d", pVars->GetMemAutoLock() ? 1 : 0);
            // The lock flag comes from the system variables. Without them the lock keeps whatever
            // the controller part already held.
            m_pCtrlMemSettings->setLock(pVars->GetMemAutoLock());
        }
    }
    else if (!m_pEMEMSettings || !m_pCtrlMemSettings)
    {
        return eERR_PRESET_NUM_EMPTY;
    }
    // MarkSections runs for store and recall alike. At recall it narrows the loaded pair to the
    // sections currently chosen.
    MarkSections();
    // The text is built before processing, for example number 7 with description "Intro" gives
    // "7|Intro". It is reported only when processing returns a non-negative result.
    const std::string lastMemory = std::to_string(m_uiPresetNumber) + "|" + getDescription();
    const int iResult = ProcessDataCommon(true, false, true);
    if (iResult >= 0)
        ReportDVELastMemory(lastMemory);
    return iResult;
}

void Preset::MarkSections()
{
    // Turns the section tables into marks on both parts. The controller part carries bus sources
    // and arm marks; the frame part carries effect, rate, T-bar and setup groups. Both parts must
    // exist.
    FrameSettings& frame = *m_pEMEMSettings;
    CtrlMemSettings& ctrl = *m_pCtrlMemSettings;
    MECardSettings& mixer = frame.m_MECardSettings;

    // Two full mixers, b = 0 and 1, each read from its own row of m_sFMEEnables.
    for (int b = 0; b < 2; ++b)
    {
        auto chosen = [&](int e) { return m_sFMEEnables[b][e].eEnable == eMEM_FUNC_ENABLED; };
        FMESettings& fme = mixer.m_FMESettings[b];
        // Program and preset sources are recorded only on the controller side. The matching frame
        // records are always cleared, so the frame part never carries them.
        ctrl.SetFMESettings(FME_MEM_PGM_SRC_SETTING, b, chosen(FME_ENABLE_PGM));
        fme.m_BGSettings.m_PGMSrcSettings.UnSetAll();
        ctrl.SetFMESettings(FME_MEM_PVW_SRC_SETTING, b, chosen(FME_ENABLE_PST));
        fme.m_BGSettings.m_PSTSrcSettings.UnSetAll();
        const struct
        {
            int iSection;
            tag_eeFMEMemEnables eCut;
            tag_eeFMEMemEnables eFill;
        } keys[] = {{FME_ENABLE_KEY1, FME_MEM_KEY1_CUT_SRC_SETTING, FME_MEM_KEY1_FILL_SRC_SETTING},
                    {FME_ENABLE_KEY2, FME_MEM_KEY2_CUT_SRC_SETTING, FME_MEM_KEY2_FILL_SRC_SETTING}};
        for (int k = 0; k < 2; ++k)
        {
            // Cut and fill both follow the key's single choice. In the frame part only the
            // KEY_SRC_SETTINGS group follows it, while the alpha and fill source records are
            // always cleared.
            const bool bKey = chosen(keys[k].iSection);
            KeySettings& key = fme.m_KeySettings[k];
            ctrl.SetFMESettings(keys[k].eCut, b, bKey);
            ctrl.SetFMESettings(keys[k].eFill, b, bKey);
            MarkGroup(key, KeySettings::KEY_SRC_SETTINGS, bKey);
            key.m_AlphaSrcSettings.UnSetAll();
            key.m_FillSrcSettings.UnSetAll();
        }
        // The effects choice covers the background arm, the mixer effect, both keys' effect groups
        // and the three arm marks on the controller side.
        const bool bEffects = chosen(FME_ENABLE_EFFECTS);
        MarkGroup(fme.m_BGSettings, BGSettings::BG_ARM, bEffects);
        MarkGroup(fme.m_MESettings, MESettings::ME_EFFECT, bEffects);
        for (KeySettings& key : fme.m_KeySettings)
            MarkGroup(key, KeySettings::KEY_EFFECT, bEffects);
        for (auto e : {FME_MEM_BG_ARM_SETTING, FME_MEM_KEY1_ARM_SETTING, FME_MEM_KEY2_ARM_SETTING})
            ctrl.SetFMESettings(e, b, bEffects);
        MarkGroup(fme.m_MESettings, MESettings::ME_RATE, chosen(FME_ENABLE_RATE));
        MarkGroup(fme.m_MESettings, MESettings::ME_TBAR, chosen(FME_ENABLE_TBAR));
    }

    // The half mixer follows the same pattern with one DSK key and, in addition, fade-to-black
    // curve and rate groups.
    auto hmeChosen = [&](int e) { return m_sHMEEnables[e].eEnable == eMEM_FUNC_ENABLED; };
    HMESettings& hme = mixer.m_HMESettings;
    KeySettings& dsk = hme.m_DSKSettings.m_KeySettings;
    ctrl.SetHMESettings(HME_MEM_PGM_SRC_SETTING, hmeChosen(HME_ENABLE_PGM));
    hme.m_BGSettings.m_PGMSrcSettings.UnSetAll();
    ctrl.SetHMESettings(HME_MEM_PVW_SRC_SETTING, hmeChosen(HME_ENABLE_PST));
    hme.m_BGSettings.m_PSTSrcSettings.UnSetAll();
    const bool bDSK = hmeChosen(HME_ENABLE_DSK);
    ctrl.SetHMESettings(HME_MEM_DSK_CUT_SRC_SETTING, bDSK);
    ctrl.SetHMESettings(HME_MEM_DSK_FILL_SRC_SETTING, bDSK);
    MarkGroup(dsk, KeySettings::KEY_SRC_SETTINGS, bDSK);
    dsk.m_AlphaSrcSettings.UnSetAll();
    dsk.m_FillSrcSettings.UnSetAll();
    const bool bHMEEffects = hmeChosen(HME_ENABLE_EFFECTS);
    MarkGroup(hme.m_BGSettings, BGSettings::BG_ARM, bHMEEffects);
    MarkGroup(hme.m_MESettings, MESettings::ME_EFFECT, bHMEEffects);
    MarkGroup(dsk, KeySettings::KEY_EFFECT, bHMEEffects);
    MarkGroup(hme.m_FTBSettings, FTBSettings::FTB_CURVE, bHMEEffects);
    ctrl.SetHMESettings(HME_MEM_BG_ARM_SETTING, bHMEEffects);
    ctrl.SetHMESettings(HME_MEM_DSK_ARM_SETTING, bHMEEffects);
    // One rate choice drives both the mixer rate and the fade-to-black rate.
    const bool bHMERate = hmeChosen(HME_ENABLE_RATE);
    MarkGroup(hme.m_MESettings, MESettings::ME_RATE, bHMERate);
    MarkGroup(hme.m_FTBSettings, FTBSettings::FTB_RATE, bHMERate);
    MarkGroup(hme.m_MESettings, MESettings::ME_TBAR, hmeChosen(HME_ENABLE_TBAR));

    // Aux outputs. On the product variant a recalled source whose live source
    // bucket is locked is left alone.
    const bool bAuxLockRule = m_eType == eRecall && IsTessaro();
    BusTranslator* pBus = GetBusTranslator();
    Frame* pFrame = Frame::pInstance.load();
    for (int n = 0; n < kMemAuxOutputs; ++n)
    {
        bool bSource = m_sAUXSrcEnables[n].eEnable == eMEM_FUNC_ENABLED;
        bool bKeep = false;
        if (bSource && bAuxLockRule)
        {
            // Without a bus translator or current settings the lock cannot be read, so the source
            // mark is left exactly as it was, neither set nor cleared.
            if (!pBus || !m_pCurrentSettings)
            {
                bKeep = true;
            }
            else
            {
                int iBucket = -1;
                // A null bucket counts as unlocked, so the source follows its choice.
                SrcSettings* pBucket = pBus->GetSrcBucketSettingPointer(n, m_pCurrentSettings, &iBucket);
                bool bLocked = false;
                if (pBucket)
                {
                    // As in CopyLiveSettings, the model lock is taken only when the current
                    // settings are the live frame's.
                    std::unique_lock<Frame::ModelLock> guard;
                    if (pFrame && m_pCurrentSettings == pFrame->GetFrameSettings())
                        guard = pFrame->ModelGuard();
                    bLocked = pBucket->GetLocked();
                }
                if (bLocked)
                {
                    DebugPrintf("Detect lock on Aux %d. Do not recall", n);
                    // A locked bucket clears the source mark so the aux keeps its live source. The
                    // rate mark still follows its own choice on the next steps.
                    bSource = false;
                }
            }
        }
        if (!bKeep)
            ctrl.SetAUXSettings(AUX_MEM_SRC_SETTING, n, bSource);
        ctrl.SetAUXSettings(AUX_MEM_RATE_SETTING, n, m_sAUXRateEnables[n].eEnable == eMEM_FUNC_ENABLED);
    }

    auto sysChosen = [&](int e) { return m_sSYSEnables[e].eEnable == eMEM_FUNC_ENABLED; };
    // Requires the controller part to hold a bus translator. The input map, aux map and input name
    // marks all go to this snapshot.
    BusTranslator& busSnapshot = *ctrl.GetBusTranslator();
    auto markBus = [&](BusTranslator::tag_eBusEnables e, bool bSet) {
        bSet ? busSnapshot.SetEnables(e) : busSnapshot.UnSetEnables(e);
    };
    markBus(BusTranslator::BUS_INPUT_MAP_ENABLE, sysChosen(SYS_ENABLE_INPUT_MAP));
    // Tally marks are set or cleared only when a tally manager exists.
    if (TallyMemIF* pTally = ctrl.GetTallyMgr())
        sysChosen(SYS_ENABLE_TALLY) ? pTally->SetAll() : pTally->UnSetAll();
    ctrl.userDefinedEnabled = sysChosen(SYS_ENABLE_USER_DEFS);

    // The colour buckets go with any bus: the buttons may name them.
    const bool bBuckets = hmeChosen(HME_ENABLE_PGM) || hmeChosen(HME_ENABLE_PST) || hmeChosen(HME_ENABLE_DSK) ||
                          [&] {
                              for (int b = 0; b < 2; ++b)
                                  for (int e : {FME_ENABLE_PGM, FME_ENABLE_PST, FME_ENABLE_KEY1, FME_ENABLE_KEY2})
                                      if (m_sFMEEnables[b][e].eEnable == eMEM_FUNC_ENABLED)
                                          return true;
                              return false;
                          }();
    ColorBucketsSettings& buckets = frame.m_BucketsSettings.m_ColorBucketsSettings;
    Mark(buckets, bBuckets);

    // One aux-map choice drives map and name on the bus, the aux mixers of the mixer card and of
    // every NA card, and the UO card outputs.
    const bool bAuxMap = sysChosen(SYS_ENABLE_AUX_OUT_MAP);
    markBus(BusTranslator::BUS_AUX_OUT_MAP_ENABLE, bAuxMap);
    markBus(BusTranslator::BUS_AUX_OUT_NAME_ENABLE, bAuxMap);
    for (AUXSettings& aux : mixer.m_AUXSettings)
        MarkGroup(aux.m_AuxMixerSettings, AuxMixerSettings::AUX_MIXER_OTHER, bAuxMap);
    for (NACardSettings& card : frame.m_NACardSettings)
        for (AUXSettings& aux : card.m_AUXSettings)
            MarkGroup(aux.m_AuxMixerSettings, AuxMixerSettings::AUX_MIXER_OTHER, bAuxMap);
    for (UOCardSettings& card : frame.m_UOCardSettings)
        MarkGroup(card, UOCardSettings::UOC_OUTPUT, bAuxMap);

    // Every widescreen wall follows the same single choice.
    for (WidescreenSettings& wall : frame.m_WidescreenSettings)
        Mark(wall, sysChosen(SYS_ENABLE_WIDESCREEN));
    // Crosspoint output assignment of all four DVE channels follows one system choice, apart from
    // the per-channel choice applied further down.
    for (int e = 0; e < kDVECards * kDVEChannels; ++e)
        MarkGroup(ChannelOf(frame, e), DVEChannelSettings::DVE_CHNL_XPTOUTPUT_ENABLE, sysChosen(SYS_ENABLE_DVE_ASSIGN));

    // The multiviewer takes colour buckets 5 to 8 along; without it they
    // stay out even when the buses took every bucket.
    const bool bMVR = sysChosen(SYS_ENABLE_MVR);
    // This must run after the bucket marking above so that the MVR choice wins for indices 4 to 7,
    // whichever way it goes.
    Mark(frame.m_MVCardSettings, bMVR);
    for (size_t i = 4; i <= 7; ++i)
        Mark(buckets.m_vColorSettings[i], bMVR);

    if (sysChosen(SYS_ENABLE_INPUT))
    {
        markBus(BusTranslator::BUS_INPUT_NAME_ENABLE, true);
        // The chosen inputs come from the entry's text, for example "255" for all or "1 0 3" for
        // one native input.
        const sInputSelection selection(m_sSYSEnables[SYS_ENABLE_INPUT].qString);
        // A loaded memory holds only the inputs it stored: at recall an input
        // is sent only when its record holds anything, never the defaults.
        const bool bRecall = m_eType == eRecall;
        // At store a selected record gets every mark; at recall it keeps its loaded marks, and
        // unselected records are cleared either way. Example: "1 0 3" at store marks only native
        // input 3 of card 0.
        auto mark = [bRecall](auto& record, bool bSelected) {
            if (!bSelected)
                record.UnSetAll();
            else if (!bRecall)
                record.SetAll();
        };
        ForEachInput(
            frame, [&](auto& in, int c, int i) { mark(in, selection.NativeInput(c, i)); },
            [&](auto& ch, int c, int i) { mark(ch, selection.UniversalChannel(c, i)); });
    }
    else
    {
        // Without the input choice, whole NI and UI card records are cleared, not only their input
        // records, and input names are not taken.
        markBus(BusTranslator::BUS_INPUT_NAME_ENABLE, false);
        for (NICardSettings& card : frame.m_NICardSettings)
            card.UnSetAll();
        for (UICardSettings& card : frame.m_UICardSettings)
            card.UnSetAll();
    }

    // Per-channel other settings follow m_sDVEEnables. The effect FX group is cleared for store
    // and recall alike, so it is never carried.
    for (int e = 0; e < kDVECards * kDVEChannels; ++e)
    {
        DVEChannelSettings& channel = ChannelOf(frame, e);
        MarkGroup(channel, DVEChannelSettings::DVE_CHNL_OTHERS_ENABLE, m_sDVEEnables[e].eEnable == eMEM_FUNC_ENABLED);
        channel.m_DVEEffectSettings.UnSetEnables(DVEEffectSettings::DVE_EFFECT_FX_ENABLE);
    }
    // One custom section per enum value below CUST_ENABLE_ALL, all held on the controller side.
    for (int e = 0; e < CUST_ENABLE_ALL; ++e)
        ctrl.SetCustSettings(static_cast<tag_ePresetCustEnables>(e), m_sCustEnables[e].eEnable == eMEM_FUNC_ENABLED);
    // Only the first kStillBuffers still buffers are marked from m_sStillEnables.
    for (int s = 0; s < kStillBuffers; ++s)
        Mark(frame.m_StillStoreMgrSettings.m_vStillBufferSettings[s], m_sStillEnables[s].eEnable == eMEM_FUNC_ENABLED);
}

void Preset::ReportDVELastMemory(const std::string& text)
{
    // Returns without reporting when there is no sink or no frame part.
    IFrameValueSink* pMenu = GetFrameValueSink();
    if (!pMenu || !m_pEMEMSettings)
        return;
    // Each DVE channel whose other settings are in the memory gets the text under "DVEM_LastMem".
    // Card and channel are 1-based here: e = 2 reports card 2, channel 1.
    for (int e = 0; e < kDVECards * kDVEChannels; ++e)
        if (ChannelOf(*m_pEMEMSettings, e).AnythingSet(DVEChannelSettings::DVE_CHNL_OTHERS_ENABLE))
            pMenu->FrameValueChanged(TranslateDVECardToString(static_cast<UINT16>(e / kDVEChannels + 1),
                                                              static_cast<UINT16>(e % kDVEChannels + 1), 1),
                                     "DVEM_LastMem", text);
}

// The direction depends only on m_eType; the three flags matter only for recall.
int Preset::ProcessDataCommon(bool bSetPresetXMLType, bool bAdjustFromOldCode, bool bNotifyMEOfPresetRecall)
{
    if (m_eType == eStore)
        return Store();
    return Recall(bSetPresetXMLType, bAdjustFromOldCode, bNotifyMEOfPresetRecall);
}

// Both files are written beside their places first; only when both are
// written do they replace the stored pair, the frame file last (a memory
// exists only with both). A failure leaves the previous pair whole. Both
// carry this store's stamp: a cut between the two renames is found when the
// pair is loaded.
int Preset::Store()
{
    // Nothing is written without both parts. With no mark in either part, eERR_PRESET_DATA_SIZE is
    // returned before any file work.
    if (!m_pEMEMSettings || !m_pCtrlMemSettings)
        return eERR_PRESET_NUM_EMPTY;
    if (!m_pCtrlMemSettings->AnythingSet() && !m_pEMEMSettings->AnythingSet())
        return eERR_PRESET_DATA_SIZE;
    if (m_bDefaultName)
        SetDefaultName();
    DebugPrintf("Name %s, save to %s", getDescription().c_str(), m_szCtrlText.c_str());

    // One stamp is shared by both documents so that a mismatched pair can be told apart at load.
    const std::string stamp = NewPairStamp();
    std::string ctrlText;
    std::string frameText;
    eSysErrors eCtrl = eERR_OK;
    eSysErrors eFrame = eERR_OK;
    // Both documents start empty. A construction error is returned before any serialisation, with
    // the controller document's error taking precedence.
    FrameXMLData ctrlDoc(static_cast<const char*>(nullptr), &eCtrl);
    FrameXMLData frameDoc(static_cast<const char*>(nullptr), &eFrame);
    // Each step runs only while iResult is non-negative, so the first failing step's code is the
    // one returned.
    int iResult = eCtrl != eERR_OK ? eCtrl : eFrame;
    if (iResult >= 0)
        iResult = m_pCtrlMemSettings->ToXML(&ctrlDoc, true, true);
    if (iResult >= 0)
        iResult = m_pEMEMSettings->ToXML(frameDoc, XML_QUERY_ALL, true);
    if (iResult >= 0 && (!SetPairStamp(ctrlDoc, true, stamp) || !SetPairStamp(frameDoc, false, stamp)))
        iResult = eERR_FAILED;
    if (iResult >= 0)
        iResult = ctrlDoc.GetFileText(ctrlText);
    if (iResult >= 0)
        iResult = frameDoc.GetFileText(frameText);
    if (iResult < 0)
        return iResult;
    // Reached only when every step succeeded, so a failure anywhere leaves the stored files
    // untouched.
    if (!ReplaceFiles({{m_szCtrlText, ctrlText}, {m_szFrameText, frameText}}))
    {
        ErrorPrintf("CtrlMemSettings::ToXMLFile() unable to write file: %s", m_szCtrlText.c_str());
        return eERR_FAILED;
    }
    // Sync is requested only after a successful replace and only when a file sync service exists.
    // The last step's non-negative result is returned.
    if (FileSyncIF* pSync = GetFrameServices().GetFileSync())
        pSync->Sync();
    return iResult;
}

int Preset::Recall(bool bSetPresetXMLType, bool bAdjustFromOldCode, bool bNotifyMEOfPresetRecall)
{
    if (!m_pEMEMSettings || !m_pCtrlMemSettings)
        return eERR_PRESET_NUM_EMPTY;
    // A pair with no marks at all counts as a successful recall and skips even PreRecallEMEM and
    // PostRecallEMEM.
    if (!m_pCtrlMemSettings->AnythingSet() && !m_pEMEMSettings->AnythingSet())
        return eERR_OK;
    // The version is read from the frame file on disk, not from the loaded settings. If that file
    // cannot be opened, the adjustment is skipped without an error.
    if (bAdjustFromOldCode)
    {
        eSysErrors eError = eERR_OK;
        FrameXMLData doc(m_szFrameText, &eError);
        if (eError == eERR_OK)
            AdjustFromOlderCode(&doc);
    }
    DebugPrintf("Start Preset Recall %d", static_cast<int>(m_uiPresetNumber));
    // PreRecallEMEM and PostRecallEMEM bracket the recall and both run even when the frame or core
    // is missing, in which case eERR_POINTER_INVALID is returned.
    m_pCtrlMemSettings->PreRecallEMEM();

    int iResult = eERR_POINTER_INVALID;
    Frame* pFrame = GetFrame();
    CtrlMainOpsIF* pCore = GetCtrlMainOps();
    if (pFrame && pCore)
    {
        // Order: the core sees both parts first, then the controller part is recalled, and the
        // frame part is sent only if it holds any mark.
        pCore->HandlePresetRecall(m_pEMEMSettings.get(), m_pCtrlMemSettings.get());
        m_pCtrlMemSettings->RecallEMEM();
        iResult = eERR_OK;
        if (m_pEMEMSettings->AnythingSet())
            iResult = pFrame->RecallEMEMLocal(*m_pEMEMSettings, true, bSetPresetXMLType, nullptr);
        if (iResult >= 0 && bNotifyMEOfPresetRecall)
        {
            // The preset number is narrowed to short for the section calls. Each mixer with any
            // mark in the frame part is told separately.
            const short iNumber = static_cast<short>(m_uiPresetNumber);
            MECardSettings& mixer = m_pEMEMSettings->m_MECardSettings;
            for (int b = 0; b < 2; ++b)
                if (mixer.m_FMESettings[b].AnythingSet())
                    pFrame->RecallEMEMSection(MIXER_PANEL, b, iNumber);
            if (mixer.m_HMESettings.AnythingSet())
                pFrame->RecallEMEMSection(HALF_MIXER_PANEL, 0, iNumber);
        }
    }
    m_pCtrlMemSettings->PostRecallEMEM();
    DebugPrintf("Preset Recall %d DONE", static_cast<int>(m_uiPresetNumber));
    return iResult;
}

// --- the backup memory ----------------------------------------------------------------------------------

int Preset::ProcessDataBackupRestore()
{
    // The backup store marks everything except the records excluded below. Recall takes the loaded
    // pair as is, with no MarkSections, so the section tables play no part, and no DVE last-memory
    // report follows.
    if (m_eType == eStore)
    {
        m_pEMEMSettings = CopyLiveSettings();
        FrameSettings& frame = *m_pEMEMSettings;
        frame.SetAll();
        // Never the frame's own network settings nor the cards' generic
        // records: those belong to the frame that the backup is restored to.
        frame.m_SystemCardSettings.m_EnetSettings.UnSetAll();
        frame.m_MECardSettings.m_CardSettings.UnSetAll();
        frame.m_MVCardSettings.m_CardSettings.UnSetAll();
        for (auto& card : frame.m_NICardSettings)
            card.m_CardSettings.UnSetAll();
        for (auto& card : frame.m_NACardSettings)
            card.m_CardSettings.UnSetAll();
        for (auto& card : frame.m_UICardSettings)
            card.m_CardSettings.UnSetAll();
        for (auto& card : frame.m_UOCardSettings)
            card.m_CardSettings.UnSetAll();
        for (auto& card : frame.m_DVECardSettings)
            card.m_CardSettings.UnSetAll();
        // Like a normal store, the controller part is created once and reused, here with every
        // mark set.
        if (!m_pCtrlMemSettings)
            m_pCtrlMemSettings = std::make_unique<CtrlMemSettings>(GetBusTranslator(), GetTallyMemIF());
        m_pCtrlMemSettings->SetAll();
        m_pCtrlMemSettings->setDescription(m_qStoreLabel);
    }
    else if (!m_pEMEMSettings || !m_pCtrlMemSettings)
    {
        return eERR_PRESET_NUM_EMPTY;
    }
    // The old-version adjustment is enabled, while the preset XML type and the mixer notices are
    // not.
    return ProcessDataCommon(false, true, false);
}

void Preset::AdjustFromOlderCode(FrameDataStorage* pDocument)
{
    if (!pDocument || !m_pEMEMSettings)
        return;
    // A file whose frame section or version tag is missing is treated as this default version.
    std::string fileVersion = "02.00.02";
    if (pDocument->SelectSection(eFrameSettings, 0) >= 0)
    {
        eSysErrors eError = eERR_OK;
        const char* szVersion = pDocument->GetString(eSettingVersionTag, &eError);
        if (szVersion && eError >= 0)
            fileVersion = szVersion;
        else
            std::printf("LoadFromFile: Code Version not found\n");
        // Unselected only when the select succeeded, keeping the select/unselect calls paired.
        pDocument->UnSelectSection(eFrameSettings, 0);
    }
    UINT32 uiFile = 0;
    UINT32 uiCurrent = 0;
    // If either version fails to convert, nothing is adjusted.
    if (ConvertVersionStringToNumber(fileVersion, &uiFile) != eERR_OK ||
        ConvertVersionStringToNumber(FrameSettings::kCodeVersion, &uiCurrent) != eERR_OK)
        return;
    // A file of the current or a newer version is left as loaded.
    if (uiFile >= uiCurrent)
        return;
    FrameSettings& frame = *m_pEMEMSettings;
    // Thresholds are checked one after another, so an older file gets every adjustment at or above
    // its number. Example: 20500 skips the MVR step but gets the UO card and renumber steps.
    if (uiFile <= 20002)
    {
        DebugPrintf("Unset MVR");
        frame.m_MVCardSettings.UnSetAll();
    }
    if (uiFile <= 20500)
    {
        DebugPrintf("Unset UOCs");
        for (auto& card : frame.m_UOCardSettings)
            card.UnSetAll();
    }
    if (uiFile <= 30204)
    {
        DebugPrintf("InitVidFNumber");
        // Only formats holding marks are renumbered, so unstored formats stay untouched.
        auto renumber = [](VideoFormatSettings& format) {
            if (format.AnythingSet())
                format.InitVidFNumber();
        };
        renumber(frame.m_VideoFormatSettings);
        for (auto& card : frame.m_UOCardSettings)
            for (auto& channel : card.m_UOChannelSettings)
                renumber(channel.m_VideoFormatSettings);
        for (auto& card : frame.m_UICardSettings)
            for (auto& channel : card.m_UIChannelSettings)
            {
                // Both the live and the saved variant of each input type carry their own format.
                renumber(channel.m_DVIInputSettings.m_UniversalInputSettings.m_VideoFormatSettings);
                renumber(channel.m_SavedDVIInputSettings.m_UniversalInputSettings.m_VideoFormatSettings);
                renumber(channel.m_HD15InputSettings.m_UniversalInputSettings.m_VideoFormatSettings);
                renumber(channel.m_SavedHD15InputSettings.m_UniversalInputSettings.m_VideoFormatSettings);
                renumber(channel.m_SDIInputSettings.m_UniversalInputSettings.m_VideoFormatSettings);
                renumber(channel.m_SavedSDIInputSettings.m_UniversalInputSettings.m_VideoFormatSettings);
            }
    }
}

// --- the sections of a loaded memory ---------------------------------------------------------------------

// A loaded memory offers exactly the sections it holds, all chosen.
void Preset::DeriveLoadedEnables()
{
    // The reverse of MarkSections: each table entry becomes enabled when the part holds the
    // matching marks, and off otherwise.
    if (!m_pEMEMSettings || !m_pCtrlMemSettings)
        return;
    FrameSettings& frame = *m_pEMEMSettings;
    CtrlMemSettings& ctrl = *m_pCtrlMemSettings;
    auto state = [](bool bHeld) { return bHeld ? eMEM_FUNC_ENABLED : eMEM_FUNC_OFF; };

    for (int b = 0; b < 2; ++b)
    {
        auto& table = m_sFMEEnables[b];
        const MESettings& me = frame.m_MECardSettings.m_FMESettings[b].m_MESettings;
        table[FME_ENABLE_PGM].eEnable = state(ctrl.AnythingSetFME(FME_MEM_PGM_SRC_SETTING, b));
        table[FME_ENABLE_PST].eEnable = state(ctrl.AnythingSetFME(FME_MEM_PVW_SRC_SETTING, b));
        // A key's choice is read from its cut mark only, since MarkSections always sets cut and
        // fill together; the DSK entry below is read the same way.
        table[FME_ENABLE_KEY1].eEnable = state(ctrl.AnythingSetFME(FME_MEM_KEY1_CUT_SRC_SETTING, b));
        table[FME_ENABLE_KEY2].eEnable = state(ctrl.AnythingSetFME(FME_MEM_KEY2_CUT_SRC_SETTING, b));
        table[FME_ENABLE_EFFECTS].eEnable = state(me.AnythingSet(MESettings::ME_EFFECT));
        table[FME_ENABLE_RATE].eEnable = state(me.AnythingSet(MESettings::ME_RATE));
        table[FME_ENABLE_TBAR].eEnable = state(me.AnythingSet(MESettings::ME_TBAR));
    }
    const MESettings& hme = frame.m_MECardSettings.m_HMESettings.m_MESettings;
    m_sHMEEnables[HME_ENABLE_PGM].eEnable = state(ctrl.AnythingSetHME(HME_MEM_PGM_SRC_SETTING));
    m_sHMEEnables[HME_ENABLE_PST].eEnable = state(ctrl.AnythingSetHME(HME_MEM_PVW_SRC_SETTING));
    m_sHMEEnables[HME_ENABLE_DSK].eEnable = state(ctrl.AnythingSetHME(HME_MEM_DSK_CUT_SRC_SETTING));
    m_sHMEEnables[HME_ENABLE_EFFECTS].eEnable = state(hme.AnythingSet(MESettings::ME_EFFECT));
    m_sHMEEnables[HME_ENABLE_RATE].eEnable = state(hme.AnythingSet(MESettings::ME_RATE));
    m_sHMEEnables[HME_ENABLE_TBAR].eEnable = state(hme.AnythingSet(MESettings::ME_TBAR));
    for (int n = 0; n < kMemAuxOutputs; ++n)
    {
        m_sAUXSrcEnables[n].eEnable = state(ctrl.AnythingSetAUX(AUX_MEM_SRC_SETTING, n));
        m_sAUXRateEnables[n].eEnable = state(ctrl.AnythingSetAUX(AUX_MEM_RATE_SETTING, n));
    }

    // Requires the controller part to hold a bus translator, as in MarkSections.
    BusTranslator& bus = *ctrl.GetBusTranslator();
    TallyMemIF* pTally = ctrl.GetTallyMgr();
    m_sSYSEnables[SYS_ENABLE_INPUT_MAP].eEnable = state(bus.AnythingSet(BusTranslator::BUS_INPUT_MAP_ENABLE));
    // Without a tally manager the tally entry is set off.
    m_sSYSEnables[SYS_ENABLE_TALLY].eEnable = state(pTally && pTally->AnythingSet());
    m_sSYSEnables[SYS_ENABLE_USER_DEFS].eEnable = state(ctrl.userDefinedEnabled);
    bool bWalls = false;
    for (const WidescreenSettings& wall : frame.m_WidescreenSettings)
        bWalls = bWalls || wall.AnythingSet();
    m_sSYSEnables[SYS_ENABLE_WIDESCREEN].eEnable = state(bWalls);
    m_sSYSEnables[SYS_ENABLE_AUX_OUT_MAP].eEnable = state(bus.AnythingSet(BusTranslator::BUS_AUX_OUT_MAP_ENABLE));
    m_sSYSEnables[SYS_ENABLE_MVR].eEnable = state(frame.m_MVCardSettings.AnythingSet());
    bool bInputs = false;
    ForEachInput(
        frame, [&](auto& in, int, int) { bInputs = bInputs || in.AnythingSet(); },
        [&](auto& ch, int, int) { bInputs = bInputs || ch.AnythingSet(); });
    // Any marked native input or universal channel enables the input choice with "255", which
    // selects every input. With none, the input entry is left as it was.
    if (bInputs)
    {
        m_sSYSEnables[SYS_ENABLE_INPUT].eEnable = eMEM_FUNC_ENABLED;
        m_sSYSEnables[SYS_ENABLE_INPUT].qString = "255";
    }
    bool bAssign = false;
    for (int e = 0; e < kDVECards * kDVEChannels; ++e)
    {
        DVEChannelSettings& channel = ChannelOf(frame, e);
        // The assign choice is enabled when any of the four channels holds its crosspoint output
        // mark.
        bAssign = bAssign || channel.AnythingSet(DVEChannelSettings::DVE_CHNL_XPTOUTPUT_ENABLE);
        m_sDVEEnables[e].eEnable = state(channel.AnythingSet(DVEChannelSettings::DVE_CHNL_OTHERS_ENABLE));
    }
    m_sSYSEnables[SYS_ENABLE_DVE_ASSIGN].eEnable = state(bAssign);
    for (int e = 0; e < CUST_ENABLE_ALL; ++e)
        m_sCustEnables[e].eEnable = state(ctrl.AnythingSetCust(static_cast<tag_ePresetCustEnables>(e)));
    for (int s = 0; s < kStillBuffers; ++s)
        m_sStillEnables[s].eEnable = state(frame.m_StillStoreMgrSettings.m_vStillBufferSettings[s].AnythingSet());
}
