// Keyers and DVE channels inside a settings tree: positions, the DVE look-up
// of a key's sides, the source behind a DVE return, channel copies, source
// copies and banks of panels.
#include <gtest/gtest.h>

#include <memory>

#include "ctrlmain/CtrlKeyDVE.h"
#include "elements/Translations.h"
#include "platform/Log.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "root/FrameSettings.h"
#include "xml/FrameXMLData.h"

#include <pugixml.hpp>

namespace
{
class KeyDVETree : public ::testing::Test
{
protected:
    // No bounds check here; the tests use only cards 0..1 and channels 0..1.
    DVEChannelSettings& Channel(int iCard, int iChannel)
    {
        return tree->m_DVECardSettings[iCard].m_DVEChannelSettings[iChannel];
    }
    // The channel takes the output feeding one side of a key.
    void Insert(int iCard, int iChannel, BankEnum eBank, INT8 iKey, INT8 iSide)
    {
        // Routes into the channel the crosspoint output that feeds one side of a bank's key. This
        // routing is what the DVE look-up searches for. Side 0 is the alpha (cut) side and side 1
        // the fill, matching `GetKeySrcPointer` below.
        Channel(iCard, iChannel).SetXPTOutput(TranslateBankKeyInfoToXPTOutput(eBank, iKey, iSide));
    }
    std::unique_ptr<FrameSettings> tree = std::make_unique<FrameSettings>();
};

// The defaults differ from what a "not found" result writes: indices -1 and mode On. A test can
// then see which outputs the look-up touched.
struct Found
{
    bool bAssigned = false;
    INT8 iCard = -1;
    INT8 iChannel = -1;
    Mode eMode = Mode_On;
};

Found Look(BankEnum eBank, INT8 iKey, INT8 iSide, FrameSettings* pFS, bool bConsiderFillType)
{
    Found f;
    // Gathers the look-up's four out-parameters into one value so each case reads as a single
    // expression.
    IsKeyAssignedToDVE(eBank, iKey, iSide, pFS, &f.bAssigned, &f.iCard, &f.iChannel, &f.eMode, bConsiderFillType);
    return f;
}
} // namespace

TEST_F(KeyDVETree, KeysAndTheirSourcesAreFoundByBankAndAnIndexOutsideTheTreeFindsNothing)
{
    FrameSettings& fs = *tree;
    // M/E 1 and M/E 2 map to FME banks 0 and 1; the half bank's key 1 is the DSK's key.
    EXPECT_EQ(GetKeySettingPointer(eME1_Bank, 1, &fs), &fs.m_MECardSettings.m_FMESettings[0].m_KeySettings[1]);
    EXPECT_EQ(GetKeySettingPointer(eME2_Bank, 0, &fs), &fs.m_MECardSettings.m_FMESettings[1].m_KeySettings[0]);
    KeySettings* pDSK = &fs.m_MECardSettings.m_HMESettings.m_DSKSettings.m_KeySettings;
    EXPECT_EQ(GetKeySettingPointer(eHME_Bank, 1, &fs), pDSK);
    // Key indices from device texts or callers: only 0 and 1 address a key.
    for (INT8 iBad : {INT8(2), INT8(-1), INT8(127)})
    {
        EXPECT_EQ(GetKeySettingPointer(eME1_Bank, iBad, &fs), nullptr) << int(iBad);
        EXPECT_EQ(GetKeySrcPointer(eME2_Bank, iBad, 0, &fs, nullptr), nullptr) << int(iBad);
    }
    // A bank value outside the three known banks and a null tree both give null.
    EXPECT_EQ(GetKeySettingPointer(static_cast<BankEnum>(3), 0, &fs), nullptr);
    EXPECT_EQ(GetKeySettingPointer(eME1_Bank, 0, nullptr), nullptr);

    // Preset to an unrelated label so a failed call can be seen to leave it unwritten.
    eDataLabel eLabel = eGain;
    EXPECT_EQ(GetKeySrcPointer(eHME_Bank, 1, 1, &fs, &eLabel), &pDSK->m_FillSrcSettings);
    EXPECT_EQ(eLabel, eFillSrc);
    EXPECT_EQ(GetKeySrcPointer(eME1_Bank, 0, 0, &fs, &eLabel),
              &fs.m_MECardSettings.m_FMESettings[0].m_KeySettings[0].m_AlphaSrcSettings);
    EXPECT_EQ(eLabel, eAlphaSrc);
    eLabel = eGain;
    EXPECT_EQ(GetKeySrcPointer(eME1_Bank, 0, 2, &fs, &eLabel), nullptr);
    EXPECT_EQ(eLabel, eGain);

    // Arguments are card and channel; the source form adds a key frame index. Index 2 in any
    // position, or a null tree, gives null.
    EXPECT_EQ(GetDVEChnlSettingPointer(1, 1, &fs), &Channel(1, 1));
    EXPECT_EQ(GetDVESrcSettingPointer(1, 0, 1, &fs),
              &Channel(1, 0).m_DVEEffectSettings.m_KeyFrameSettings[1].m_SrcSettings);
    EXPECT_EQ(GetDVEChnlSettingPointer(2, 0, &fs), nullptr);
    EXPECT_EQ(GetDVEChnlSettingPointer(0, 2, &fs), nullptr);
    EXPECT_EQ(GetDVESrcSettingPointer(0, 0, 2, &fs), nullptr);
    EXPECT_EQ(GetDVESrcSettingPointer(0, 0, 0, nullptr), nullptr);
}

TEST_F(KeyDVETree, ASideOfAKeyIsFoundOnTheChannelFeedingItAndCardOneWins)
{
    // Nothing assigned: not found, mode off, indices untouched.
    Found none = Look(eME1_Bank, 0, 0, tree.get(), false);
    // With no channel carrying the key, mode is written as Off while the card and channel stay at
    // -1.
    EXPECT_FALSE(none.bAssigned);
    EXPECT_EQ(none.eMode, Mode_Off);
    EXPECT_EQ(none.iCard, -1);

    KeySettings& key = tree->m_MECardSettings.m_FMESettings[1].m_KeySettings[1];
    key.SetDVEMode(Mode_On);
    Insert(0, 1, eME2_Bank, 1, 0);
    Found f = Look(eME2_Bank, 1, 0, tree.get(), false);
    EXPECT_TRUE(f.bAssigned);
    EXPECT_EQ(f.iCard, 0);
    EXPECT_EQ(f.iChannel, 1);
    EXPECT_EQ(f.eMode, Mode_On);
    // The same output on card 1 as well: card 1 is reported.
    Insert(1, 0, eME2_Bank, 1, 0);
    f = Look(eME2_Bank, 1, 0, tree.get(), false);
    EXPECT_EQ(f.iCard, 1);
    EXPECT_EQ(f.iChannel, 0);
    // The fill side has no channel.
    EXPECT_FALSE(Look(eME2_Bank, 1, 1, tree.get(), false).bAssigned);
    // A key with no crosspoint output, a key outside the bank, no tree.
    EXPECT_FALSE(Look(static_cast<BankEnum>(7), 0, 0, tree.get(), false).bAssigned);
    EXPECT_FALSE(Look(eME2_Bank, 2, 0, tree.get(), false).bAssigned);
    EXPECT_FALSE(Look(eME2_Bank, 1, 0, nullptr, false).bAssigned);
}

TEST_F(KeyDVETree, TheFillOfASelfFilledKeyInDVEModeIsLookedUpOnItsCutWhenTheFillTypeCounts)
{
    KeySettings& key = tree->m_MECardSettings.m_FMESettings[0].m_KeySettings[0];
    // A self-filled luma key in DVE mode: only the cut side (0) is routed, through card 1 channel
    // 1. With the fill type counting, the fill side (1) is found on that same channel. Without it,
    // or with a split fill, or with DVE mode off, the fill side is not assigned.
    key.SetType(KeyType_Luma);
    key.SetFillType(KeyFillType_Self);
    key.SetDVEMode(Mode_On);
    Insert(1, 1, eME1_Bank, 0, 0);
    EXPECT_TRUE(Look(eME1_Bank, 0, 1, tree.get(), true).bAssigned);
    EXPECT_FALSE(Look(eME1_Bank, 0, 1, tree.get(), false).bAssigned);
    key.SetFillType(KeyFillType_Split);
    EXPECT_FALSE(Look(eME1_Bank, 0, 1, tree.get(), true).bAssigned);
    key.SetFillType(KeyFillType_Self);
    key.SetDVEMode(Mode_Off);
    EXPECT_FALSE(Look(eME1_Bank, 0, 1, tree.get(), true).bAssigned);
}

TEST_F(KeyDVETree, TheSourceBehindADVEReturnIsThatChannelsKeyFrameSource)
{
    SrcSettings key;
    key.SetSrcType(SrcType_XPTInput);
    // Each DVE return input maps to a card and channel: slot 9 returns belong to card 0 and slot
    // 10 to card 1, with IN4 the first channel and IN6 the second.
    const struct
    {
        XPTInput eInput;
        int card, channel;
    } returns[] = {
        {XPTInput_SLOT9_IN4, 0, 0},
        {XPTInput_SLOT9_IN6, 0, 1},
        {XPTInput_SLOT10_IN4, 1, 0},
        {XPTInput_SLOT10_IN6, 1, 1},
    };
    for (const auto& r : returns)
    {
        key.SetXPTInput(r.eInput);
        for (UINT8 kf = 0; kf < 2; ++kf)
            EXPECT_EQ(GetActualKeySourcePointerForPreset(&key, kf, tree.get()),
                      &Channel(r.card, r.channel).m_DVEEffectSettings.m_KeyFrameSettings[kf].m_SrcSettings);
    }
    // A key frame index from outside: only 0 and 1.
    EXPECT_EQ(GetActualKeySourcePointerForPreset(&key, 2, tree.get()), nullptr);
    EXPECT_EQ(GetActualKeySourcePointerForPreset(&key, 255, tree.get()), nullptr);
    // `GetActualKeySource` hands back the channel's own source; the key still holds the slot 10
    // IN6 return, so the value comes from card 1 channel 1.
    Channel(1, 1).m_DVEEffectSettings.m_KeyFrameSettings[0].m_SrcSettings.SetXPTInput(XPTInput_SLOT2_IN1);
    EXPECT_EQ(GetActualKeySource(key, 0, tree.get()).GetXPTInput(), XPTInput_SLOT2_IN1);

    // An input that is no DVE return, or a matte, resolves to the key's own source.
    key.SetXPTInput(XPTInput_SLOT1_IN0);
    EXPECT_EQ(GetActualKeySourcePointerForPreset(&key, 0, tree.get()), &key);
    key.SetSrcType(SrcType_Matte);
    EXPECT_EQ(GetActualKeySourcePointerForPreset(&key, 1, tree.get()), &key);
    EXPECT_EQ(GetActualKeySourcePointerForPreset(nullptr, 0, tree.get()), nullptr);
    EXPECT_EQ(GetActualKeySourcePointerForPreset(&key, 0, nullptr), nullptr);

    LogCapture log;
    // An unhandled source type still resolves to the key itself and logs its type number.
    key.SetSrcType(SrcType_Bucket);
    EXPECT_EQ(GetActualKeySourcePointerForPreset(&key, 0, tree.get()), &key);
    EXPECT_NE(log.All().find("GetActualKeySourcePointerForPreset: SrcType 3 not handled"), std::string::npos);
}

TEST_F(KeyDVETree, AChannelCopyTakesTheWholeEffectMarkedSetWithItsKeyFramesNumberedZeroAndOne)
{
    DVEChannelSettings& src = Channel(0, 1);
    src.SetMotionThreshold(7);
    src.SetDeinterlacerType(static_cast<eDeinterlacerType>(1));
    src.m_DVEEffectSettings.m_KeyFrameSettings[1].SetStrobeInterval(9);
    // Key frame instances are swapped here, 1 then 0, to show the copy renumbers them.
    src.m_DVEEffectSettings.m_KeyFrameSettings[0].SetInstance(1);
    src.m_DVEEffectSettings.m_KeyFrameSettings[1].SetInstance(0);
    const XPTOutput eOwnOutput = Channel(1, 0).GetXPTOutput();
    // Drops every set mark in the tree. The copy below still reads 7, so the values remain, and
    // `AnythingSet` afterwards shows the copy marks what it writes.
    tree->UnSetAll();

    // Copies from card 0 channel 1 into card 1 channel 0: source card and channel first, then
    // destination.
    CopyDVESettings(0, 1, 1, 0, tree.get());
    DVEChannelSettings& dst = Channel(1, 0);
    EXPECT_EQ(dst.GetMotionThreshold(), 7);
    EXPECT_EQ(static_cast<int>(dst.GetDeinterlacerType()), 1);
    EXPECT_EQ(dst.m_DVEEffectSettings.m_KeyFrameSettings[1].GetStrobeInterval(), 9u);
    // The copied key frames are numbered 0 and 1 by position, whatever the source's instances
    // were.
    EXPECT_EQ(dst.m_DVEEffectSettings.m_KeyFrameSettings[0].m_num, 0);
    EXPECT_EQ(dst.m_DVEEffectSettings.m_KeyFrameSettings[1].m_num, 1);
    EXPECT_TRUE(dst.m_DVEEffectSettings.AnythingSet());
    EXPECT_EQ(dst.GetXPTOutput(), eOwnOutput) << "the channel keeps its own output";

    // An index outside 0..1 copies nothing.
    tree->UnSetAll();
    // A destination card of 2 or a source card of -1 writes nothing, so the whole tree stays
    // unmarked.
    CopyDVESettings(0, 1, 2, 0, tree.get());
    CopyDVESettings(-1, 1, 0, 0, tree.get());
    EXPECT_FALSE(tree->AnythingSet());
}

TEST(KeySources, AMatteKeepsItsValuesThroughBothFormsAndTheLockAndModuleStay)
{
    // A matte and its bucket go into `SrcSettings` and back. `out`'s lock and module type are
    // preset beforehand; the checks show the round trip leaves them as they were.
    sFrameInputStruct in;
    in.eSrcType = SrcType_Matte;
    in.m_MatteY = 940;
    in.m_MatteCb = 100;
    in.m_MatteCr = 900;
    in.eMatteSrc = Color_UseLocal;
    in.uiSrcBucket = 12;
    SrcSettings src;
    ASSERT_EQ(CopyTranslatorFrame(in, &src), eERR_OK);
    sFrameInputStruct out;
    out.m_Locked = true;
    out.eModuleType = Internal_DVE_Module;
    ASSERT_EQ(CopyTranslatorFrame(src, &out), eERR_OK);
    EXPECT_EQ(out.eSrcType, SrcType_Matte);
    EXPECT_EQ(out.m_MatteY, 940);
    EXPECT_EQ(out.m_MatteCb, 100);
    EXPECT_EQ(out.m_MatteCr, 900);
    EXPECT_EQ(out.uiSrcBucket, 12);
    EXPECT_TRUE(out.m_Locked);
    EXPECT_EQ(out.eModuleType, Internal_DVE_Module);
    EXPECT_EQ(CopyTranslatorFrame(in, static_cast<SrcSettings*>(nullptr)), eERR_POINTER_INVALID);
    // The bus element form copies from its `sFrameInputInfo`, here switched to a crosspoint input.
    CtrlBusElement element;
    element.sFrameInputInfo = in;
    element.sFrameInputInfo.eInputNum = XPTInput_SLOT2_IN1;
    element.sFrameInputInfo.eSrcType = SrcType_XPTInput;
    ASSERT_EQ(CopyTranslatorFrame(element, &src), eERR_OK);
    EXPECT_EQ(src.GetXPTInput(), XPTInput_SLOT2_IN1);
}

TEST(KeyBanks, BanksAndPanelsTranslateBothWaysAndAnUnknownOneIsTheHalfBank)
{
    LogCapture log;
    // M/E 1 and M/E 2 become mixer panel instances 0 and 1 with the key kept. The half bank
    // becomes the half mixer panel, instance 0 key 0, even for key 1. An unknown bank, 5, is
    // treated as the half bank and logged.
    const struct
    {
        BankEnum eBank;
        INT8 iKey;
        ePanelType ePanel;
        int iInstance, iKeyInstance;
    } rows[] = {
        {eME1_Bank, 1, MIXER_PANEL, 0, 1},
        {eME2_Bank, 0, MIXER_PANEL, 1, 0},
        {eHME_Bank, 1, HALF_MIXER_PANEL, 0, 0},
        {static_cast<BankEnum>(5), 1, HALF_MIXER_PANEL, 0, 0},
    };
    for (const auto& r : rows)
    {
        ePanelType ePanel = MIXER_PANEL;
        int iInstance = -1;
        int iKey = -1;
        TranslateBankEnumToPanelType(r.eBank, r.iKey, &ePanel, &iInstance, &iKey);
        EXPECT_EQ(ePanel, r.ePanel);
        EXPECT_EQ(iInstance, r.iInstance);
        EXPECT_EQ(iKey, r.iKeyInstance);
    }
    EXPECT_NE(log.All().find("TranslateBankEnumToPanelType: Passed invalid eBank 5 1"), std::string::npos);

    BankEnum eBank = eHME_Bank;
    INT8 iKey = -1;
    // On the mixer panel, instance 5 gives M/E 2 and instance 0 gives M/E 1. An unknown panel type
    // becomes the half bank key 0 and is logged.
    TranslatePanelTypeToBankEnum(MIXER_PANEL, 5, 1, &eBank, &iKey);
    EXPECT_EQ(eBank, eME2_Bank);
    EXPECT_EQ(iKey, 1);
    TranslatePanelTypeToBankEnum(MIXER_PANEL, 0, 0, &eBank, &iKey);
    EXPECT_EQ(eBank, eME1_Bank);
    TranslatePanelTypeToBankEnum(static_cast<ePanelType>(9), 2, 1, &eBank, &iKey);
    EXPECT_EQ(eBank, eHME_Bank);
    EXPECT_EQ(iKey, 0);
    EXPECT_NE(log.All().find("TranslatePanelTypeToBankEnum: Passed invalid PanelType 9 2"), std::string::npos);
}

namespace
{
std::string SyncedDocument(FrameSettings& current)
{
    eSysErrors eError = eERR_OK;
    // An empty document, then filled from the current tree and printed.
    FrameXMLData doc(static_cast<const char*>(nullptr), &eError);
    EXPECT_EQ(SyncME1ToME2Settings(&current, &doc), eERR_OK);
    std::string text;
    doc.GetXMLString(text, true, false);
    return text;
}
} // namespace

TEST(KeyMemories, MEOneIsWrittenAsMETwoWithoutKeySourcesAndNothingElseOfTheTree)
{
    // The link entries are installed on a link that is never opened, so the sync only fills the
    // document.
    ASSERT_NE(StartFrameMgr(), nullptr);
    // A closed link: the document is only filled, never sent.
    FrameComm link{true, "FrameComm", eFrameLinkRole::Main};
    InstallFrameLinkEntries(&link, nullptr);
    struct Remove
    {
        // Removes the entries on every exit, including an early return from a failed assertion.
        ~Remove() { RemoveFrameLinkEntries(); }
    } remove;
    auto pCurrent = std::make_unique<FrameSettings>();
    auto& banks = pCurrent->m_MECardSettings.m_FMESettings;
    // M/E 1 key 1 carries gain 3 and an alpha source, and M/E 2 key 1 carries gain 1. The printed
    // document must show gain 3 under FME 1, no FME 0, and no key sources, half bank, DVE cards or
    // background.
    banks[0].m_KeySettings[1].SetGain(3.0f);
    banks[0].m_KeySettings[1].m_AlphaSrcSettings.SetXPTInput(XPTInput_SLOT2_IN1);
    banks[1].m_KeySettings[1].SetGain(1.0f);
    const std::string text = SyncedDocument(*pCurrent);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(text.c_str())) << text;
    EXPECT_TRUE(xml.select_node("//FME[@Num='1']/Key[@Num='1']/Gain")) << text;
    EXPECT_EQ(xml.select_node("//FME[@Num='1']/Key[@Num='1']/Gain").node().text().as_float(), 3.0f) << text;
    EXPECT_FALSE(xml.select_node("//FME[@Num='0']")) << text;
    EXPECT_FALSE(xml.select_node("//AlphaSrc | //FillSrc | //HME | //DVECard | //BG")) << text;
    EXPECT_EQ(SyncME1ToME2Settings(nullptr, nullptr), eERR_POINTER_INVALID);
}

TEST_F(KeyDVETree, ARecalledKeyThroughADVEChannelTakesItsReturnAndTheChannelTakesTheBusSource)
{
    // The current tree routes M/E 1 key 0's cut through card 1 channel 1 in DVE mode; the recalled
    // tree is emptied. The key then takes that channel's return, slot 10 IN6, and both of the
    // channel's key frames take the bus source.
    auto pCurrent = std::make_unique<FrameSettings>();
    CtrlBusElement bus;
    bus.sFrameInputInfo.eSrcType = SrcType_XPTInput;
    bus.sFrameInputInfo.eInputNum = XPTInput_SLOT3_IN2;
    // The current tree routes M/E 1 key 1's cut through card 1 channel 1, in
    // DVE mode; the memory holds no routing of its own.
    pCurrent->m_DVECardSettings[1].m_DVEChannelSettings[1].SetXPTOutput(
        TranslateBankKeyInfoToXPTOutput(eME1_Bank, 0, 0));
    pCurrent->m_MECardSettings.m_FMESettings[0].m_KeySettings[0].SetDVEMode(Mode_On);
    tree->UnSetAll();
    SrcSettings& keySrc = tree->m_MECardSettings.m_FMESettings[0].m_KeySettings[0].m_AlphaSrcSettings;
    ASSERT_EQ(HandlePresetKeySource(eME1_Bank, 0, 0, &keySrc, tree.get(), pCurrent.get(), bus), eERR_OK);
    EXPECT_EQ(keySrc.GetSrcType(), SrcType_XPTInput);
    EXPECT_EQ(keySrc.GetXPTInput(), XPTInput_SLOT10_IN6);
    for (int kf = 0; kf < 2; ++kf)
        EXPECT_EQ(Channel(1, 1).m_DVEEffectSettings.m_KeyFrameSettings[kf].m_SrcSettings.GetXPTInput(),
                  XPTInput_SLOT3_IN2);
    EXPECT_TRUE(keySrc.AnythingSet());

    // DVE mode off: the key takes the bus source itself.
    pCurrent->m_MECardSettings.m_FMESettings[0].m_KeySettings[0].SetDVEMode(Mode_Off);
    ASSERT_EQ(HandlePresetKeySource(eME1_Bank, 0, 0, &keySrc, tree.get(), pCurrent.get(), bus), eERR_OK);
    EXPECT_EQ(keySrc.GetXPTInput(), XPTInput_SLOT3_IN2);
    EXPECT_EQ(HandlePresetKeySource(eME1_Bank, 0, 0, nullptr, tree.get(), pCurrent.get(), bus),
              eERR_POINTER_INVALID);
}

// The frame object asks through its registry and gets the same answers.
TEST_F(KeyDVETree, TheFrameObjectsEntryAnswersWithTheseHelpersUntilRemoved)
{
    // Once installed, the registry's core entry gives the same answers as the free functions. Here
    // card 1 channel 0 is found for M/E 2 key 0's fill side, and the slot 9 IN6 return resolves to
    // card 0 channel 1.
    InstallCtrlCoreEntry();
    CtrlCoreIF* pCore = GetFrameServices().GetCtrlCore();
    ASSERT_NE(pCore, nullptr);
    Insert(1, 0, eME2_Bank, 0, 1);
    tree->m_MECardSettings.m_FMESettings[1].m_KeySettings[0].SetDVEMode(Mode_On);
    Found f;
    pCore->IsKeyAssignedToDVE(eME2_Bank, 0, 1, tree.get(), &f.bAssigned, &f.iCard, &f.iChannel, &f.eMode, false);
    EXPECT_TRUE(f.bAssigned);
    EXPECT_EQ(f.iCard, 1);
    EXPECT_EQ(f.iChannel, 0);
    EXPECT_EQ(f.eMode, Mode_On);
    SrcSettings key;
    key.SetSrcType(SrcType_XPTInput);
    key.SetXPTInput(XPTInput_SLOT9_IN6);
    EXPECT_EQ(pCore->GetActualKeySourcePointerForPreset(&key, 1, tree.get()),
              &Channel(0, 1).m_DVEEffectSettings.m_KeyFrameSettings[1].m_SrcSettings);
    // Removal leaves the services' entry null.
    RemoveCtrlCoreEntry();
    EXPECT_EQ(GetFrameServices().GetCtrlCore(), nullptr);
}

TEST_F(KeyDVETree, ACopiedKeysFillIsSettledByItsKeyAndFillType)
{
    KeySettings& key = tree->m_MECardSettings.m_FMESettings[1].m_KeySettings[0];
    key.m_AlphaSrcSettings.SetXPTInput(XPTInput_SLOT2_IN1);
    key.m_FillSrcSettings.SetXPTInput(XPTInput_SLOT3_IN2);
    // A linear key keeps its fill.
    key.SetType(KeyType_Linear);
    key.SetFillType(KeyFillType_Self);
    AdjustFillSourceDuringCopyKeySettings(tree.get(), &key, eME2_Bank, 0);
    EXPECT_EQ(key.m_FillSrcSettings.GetXPTInput(), XPTInput_SLOT3_IN2);
    // A split luma key in DVE mode whose fill runs through card 1 channel 1
    // takes that channel's return.
    key.SetType(KeyType_Luma);
    key.SetFillType(KeyFillType_Split);
    key.SetDVEMode(Mode_On);
    AdjustFillSourceDuringCopyKeySettings(tree.get(), &key, eME2_Bank, 0);
    EXPECT_EQ(key.m_FillSrcSettings.GetXPTInput(), XPTInput_SLOT3_IN2) << "no channel in the fill path";
    Insert(1, 1, eME2_Bank, 0, 1);
    AdjustFillSourceDuringCopyKeySettings(tree.get(), &key, eME2_Bank, 0);
    EXPECT_EQ(key.m_FillSrcSettings.GetXPTInput(), XPTInput_SLOT10_IN6);
    // A self-filled luma key's fill is its alpha.
    key.SetFillType(KeyFillType_Self);
    AdjustFillSourceDuringCopyKeySettings(tree.get(), &key, eME2_Bank, 0);
    EXPECT_EQ(key.m_FillSrcSettings.GetXPTInput(), XPTInput_SLOT2_IN1);
}
