// The DVE properties: each value on its level of card, channel, effect and
// key frame; the colours and the shadow rectangle only whole; the key-frame
// count with its copies; a channel's assignment to an output with the key
// behind it; the shot boxes through the store.
#include <QVariant>

#include <filesystem>
#include <functional>
#include <memory>

#include "PropertyTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "elements/Translations.h"
#include "NonVolatileStorage/NVMgr.h"
#include "frameobj/Frame.h"
#include "memories/ShotBoxVars.h"
#include "root/FrameSettings.h"

namespace
{
// A store of the test's own over a temporary folder, installed as the
// process's shot boxes while it lives.
class TemporaryShotBoxes
{
public:
    TemporaryShotBoxes()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "shotboxesXXXXXX").string();
        EXPECT_NE(::mkdtemp(templ.data()), nullptr);
        m_dir = templ;
        m_previousFolder = GetFilePath();
        SetFilePath(m_dir.string());
        m_pStore = std::make_unique<ShotBoxVars>();
        m_pPrevious = SetShotBoxVars(m_pStore.get());
    }
    ~TemporaryShotBoxes()
    {
        SetShotBoxVars(m_pPrevious);
        m_pStore.reset();
        SetFilePath(m_previousFolder);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // The used shot boxes as "<index>:<name>", in order.
    std::vector<std::string> Used() const
    {
        std::vector<std::string> used;
        for (int i = 0; i < ShotBoxVars::kShotBoxes; ++i)
            if (m_pStore->GetShotBox(i)->bUsed)
                used.push_back(std::to_string(i) + ":" + m_pStore->GetShotBox(i)->qName);
        return used;
    }
    ShotBoxVars& Store() { return *m_pStore; }

private:
    std::filesystem::path m_dir;
    std::string m_previousFolder;
    std::unique_ptr<ShotBoxVars> m_pStore;
    ShotBoxVars* m_pPrevious = nullptr;
};

class DVEPropertyTest : public MirrorPropertyTest
{
protected:
    static DVEChannelSettings& Channel(FrameSettings& fs, int iCard, int iChannel)
    {
        return fs.m_DVECardSettings[iCard].m_DVEChannelSettings[iChannel];
    }
};

constexpr const char* kCard1Ch1Kf2 = "6 10 2 2";
} // namespace

// Each value goes to its own level: a key frame's colour, border, shadow and
// picture options below "KyFrm", a channel's below "DVEChnl", the effect's
// below "DVEEfct". A device outside the two cards, two channels or two key
// frames, or a name of no member, sends nothing.
TEST_F(DVEPropertyTest, EachValueGoesToItsLevelOfTheAddressedCardChannelAndKeyFrame)
{
    const std::string kf = "DVECard1/DVEChnl1/DVEEfct0/KyFrm1/";
    const std::string effect = "DVECard1/DVEChnl1/DVEEfct0/";
    const struct
    {
        const char* device;
        const char* property;
        QVariant value;
        std::vector<std::string> leaves; // each in one document, in order
    } rows[] = {
        {kCard1Ch1Kf2, "DVEV_Brightness", 12, {kf + "VideoColor0/Bright=12"}},
        {kCard1Ch1Kf2, "DVEV_Hue", "abc", {kf + "VideoColor0/Hue=0"}},
        {kCard1Ch1Kf2, "DVEV_Gamma", "1.5", {kf + "VideoColor0/Gamma=1.500000"}},
        {kCard1Ch1Kf2, "DVEV_MonoMode", "1.9", {kf + "VideoColor0/Monochrome=0"}},
        {kCard1Ch1Kf2, "DVEB_BorderWidth", 2.25, {kf + "Brdr0/BrdrWdth=2.250000"}},
        {kCard1Ch1Kf2, "DVEB_BorderUnits", 1, {kf + "Brdr0/UntTyp=1"}},
        {kCard1Ch1Kf2, "DVEB_ShadowEdgeWidth", 7, {kf + "Shdw0/Wdth=7"}},
        {kCard1Ch1Kf2, "DVEB_ShadowOpacity", 50.5, {kf + "Shdw0/Opacity=50.500000"}},
        {kCard1Ch1Kf2, "DVEKF_AdvHVStbRate", 4, {kf + "StrobeInt=4"}},
        {kCard1Ch1Kf2, "DVEKF_Opacity", 80.0, {kf + "Opacity=80.000000"}},
        {kCard1Ch1Kf2, "DVEKF_AdvSharpness", 3, {"DVECard1/DVEChnl1/Sharp=3"}},
        {kCard1Ch1Kf2, "DVEKF_AdvMotionThreshold", 9, {"DVECard1/DVEChnl1/Motion=9"}},
        {kCard1Ch1Kf2, "DVEE_SetKeyframe", 1, {effect + "ActvKyFrm=0"}},
        {kCard1Ch1Kf2, "DVEE_Motion", 2, {effect + "TransCurve=2"}},
        {kCard1Ch1Kf2, "DVEE_RunFrzMode", 1, {effect + "FreezeMode=1"}},
        {kCard1Ch1Kf2, "DVEE_ATRN", "ignored", {effect + "AutoTrans="}},
        {kCard1Ch1Kf2, "DVEE_ClearKeyframe", 0, {kf + "Reset="}},
        {"6 9 1 1", "DVE_Name", "Left box", {"DVECard0/DVEChnl0/DVEName=Left box"}},
        // No such card, channel or key frame; no address; no member.
        {"6 11 1 1", "DVEV_Brightness", 12, {}},
        {"6 9 3 1", "DVEKF_AdvSharpness", 3, {}},
        {"6 9 1 0", "DVEE_Motion", 2, {}},
        {"6 9 1 3", "DVEB_BorderUnits", 1, {}},
        {"", "DVE_Name", "x", {}},
        {kCard1Ch1Kf2, "DVEV_Nope", 1, {}},
        {kCard1Ch1Kf2, "DVEKF_", 1, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " " + row.property);
        Write(row.device, row.property, row.value);
        ExpectWriteOver();
        const std::vector<std::string> docs = LeafDocs();
        ASSERT_EQ(docs.size(), row.leaves.size()) << ::testing::PrintToString(docs);
        for (size_t i = 0; i < docs.size(); ++i)
            EXPECT_TRUE(Holds(docs[i], row.leaves[i])) << docs[i];
    }
}

// The colours ("Y Cb Cr") and the shadow rectangle ("h,v,width,height") are
// sent only with every number present; a short or malformed text, or a
// number too large for an int, sends nothing.
TEST_F(DVEPropertyTest, ColoursAndTheShadowWindowAreSentOnlyWithEveryNumber)
{
    const std::string kf = "DVECard1/DVEChnl1/DVEEfct0/KyFrm1/";
    const struct
    {
        const char* property;
        const char* value;
        std::vector<std::string> leaves;
    } rows[] = {
        {"DVEB_BorderColor", "940 512 -1", {"Y=940", "Cb=512", "Cr=65535"}},
        {"DVEB_ShadowColor", " 64\t512 512", {"Y=64", "Cb=512", "Cr=512"}},
        {"DVEB_ShadowWindow", "10,-20, 300,400", {"HPos=10", "Vpos=-20", "HSize=300", "VSize=400"}},
        {"DVEB_BorderColor", "940 512", {}},
        {"DVEB_BorderColor", "940,512,512", {}},
        {"DVEB_BorderColor", "", {}},
        {"DVEB_ShadowColor", "64 abc 512", {}},
        {"DVEB_ShadowWindow", "10,20,300", {}},
        {"DVEB_ShadowWindow", "10 20 300 400", {}},
        {"DVEB_ShadowWindow", "10 ,20,300,400", {}},
        {"DVEB_ShadowWindow", "99999999999,20,300,400", {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.property) + " \"" + row.value + "\"");
        Write(kCard1Ch1Kf2, row.property, row.value);
        const std::vector<std::string> docs = LeafDocs();
        if (row.leaves.empty())
        {
            EXPECT_TRUE(docs.empty()) << ::testing::PrintToString(docs);
            continue;
        }
        ASSERT_EQ(docs.size(), 1u) << ::testing::PrintToString(docs);
        EXPECT_NE(docs[0].find(kf), std::string::npos) << docs[0];
        for (const std::string& leaf : row.leaves)
            EXPECT_NE(docs[0].find("/" + leaf), std::string::npos) << leaf << " in " << docs[0];
    }
}

namespace
{
// Card 0 channel 1 with the given count and arm mode, key frame 1 at
// opacity 40 and key frame 2 at opacity 70.
void ChannelWithKeyFrames(FrameSettings& fs, UINT8 uiCount, Mode eArm)
{
    DVEEffectSettings& effect = fs.m_DVECardSettings[0].m_DVEChannelSettings[1].m_DVEEffectSettings;
    effect.SetNumKeyFrames(uiCount);
    effect.SetArmMode(eArm);
    effect.m_KeyFrameSettings[0].SetOpacity(40.0f);
    effect.m_KeyFrameSettings[1].SetOpacity(70.0f);
}

float MirrorOpacity(int iKeyFrame)
{
    auto model = GetFrame()->ModelGuard();
    return GetFrame()
        ->GetFrameSettings()
        ->m_DVECardSettings[0]
        .m_DVEChannelSettings[1]
        .m_DVEEffectSettings.m_KeyFrameSettings[iKeyFrame]
        .GetOpacity();
}
} // namespace

// Up: key frame 1 is copied into key frame 2. Down with the menu on key
// frame 1: key frame 2 moves into key frame 1. Down to one: the active key
// frame becomes 0 and an armed effect is disarmed. The count is checked as
// the integer it is (258 is no 2).
TEST_F(DVEPropertyTest, TheKeyFrameCountChangesCopyKeyFramesAndRefuseCountsAboveTwo)
{
    const std::string effect = "DVECard0/DVEChnl1/DVEEfct0/";
    const struct
    {
        UINT8 uiCount;
        Mode eArm;
        const char* device;
        QVariant value;
        std::vector<std::string> leaves; // one per document
        float fKeyFrame1;                // the mirror's opacities afterwards
        float fKeyFrame2;
        const char* log;
    } rows[] = {
        {1, Mode_Off, "6 9 2 1", 2, {effect + "NmKyFrms=2", effect + "KyFrm1/Opacity=40.000000"}, 40, 40, nullptr},
        {2, Mode_On, "6 9 2 1", 1,
         {effect + "NmKyFrms=1", effect + "KyFrm0/Opacity=70.000000", effect + "ActvKyFrm=0", effect + "Arm=0"},
         70, 70, nullptr},
        {2, Mode_On, "6 9 2 2", 1, {effect + "NmKyFrms=1", effect + "ActvKyFrm=0", effect + "Arm=0"}, 40, 70, nullptr},
        {2, Mode_Off, "6 9 2 2", 0, {effect + "NmKyFrms=0", effect + "ActvKyFrm=0"}, 40, 70, nullptr},
        {2, Mode_Off, "6 9 2 1", 2, {}, 40, 70, "Ignore KF total change message 2, 2"},
        {1, Mode_Off, "6 9 2 1", 3, {}, 40, 70, "DVE_EFFECT_CHANGE_KEYFRAME_TOTAL sent by GUI 3"},
        {1, Mode_Off, "6 9 2 1", 258, {}, 40, 70, "DVE_EFFECT_CHANGE_KEYFRAME_TOTAL sent by GUI 258"},
        {1, Mode_Off, "6 9 2 1", 257, {}, 40, 70, "DVE_EFFECT_CHANGE_KEYFRAME_TOTAL sent by GUI 257"},
        {1, Mode_Off, "6 9 2 1", -1, {}, 40, 70, "DVE_EFFECT_CHANGE_KEYFRAME_TOTAL sent by GUI -1"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.uiCount) + " -> " + row.value.toString().toStdString() + " on " + row.device);
        EditMirror([&](FrameSettings& fs) { ChannelWithKeyFrames(fs, row.uiCount, row.eArm); });
        CapturedLog log;
        Write(row.device, "DVEE_ChangeKeyframeTotal", row.value);
        ExpectWriteOver();
        const std::vector<std::string> docs = LeafDocs();
        ASSERT_EQ(docs.size(), row.leaves.size()) << ::testing::PrintToString(docs);
        for (size_t i = 0; i < docs.size(); ++i)
            EXPECT_NE(docs[i].find(row.leaves[i]), std::string::npos) << row.leaves[i] << " in " << docs[i];
        EXPECT_FLOAT_EQ(MirrorOpacity(0), row.fKeyFrame1);
        EXPECT_FLOAT_EQ(MirrorOpacity(1), row.fKeyFrame2);
        if (row.log)
        {
            EXPECT_TRUE(log.Contains(row.log)) << ::testing::PrintToString(log.Lines());
        }
    }
}

// The copied key frame reaches the mirror only with the frame's answer: a
// link that cannot send leaves the mirror as it was.
TEST_F(DVEPropertyTest, AKeyFrameCopyTheFrameNeverTookLeavesTheMirrorAsItWas)
{
    EditMirror([](FrameSettings& fs) { ChannelWithKeyFrames(fs, 1, Mode_Off); });
    links.main.CloseSocket();
    Write("6 9 2 1", "DVEE_ChangeKeyframeTotal", 2);
    ExpectWriteOver();
    EXPECT_FLOAT_EQ(MirrorOpacity(1), 70.0f);
}

// Taking a channel off its output (71) disarms it, sends the output, and
// routes the key it fed around it; a channel put on a key's input routes
// that key through it in the key's DVE mode.
TEST_F(DVEPropertyTest, AssigningAChannelRoutesTheKeyBehindTheOldOrNewOutput)
{
    const int iKey1Cut = TranslateBankKeyInfoToXPTOutput(eME1_Bank, 0, 0);
    EditMirror([&](FrameSettings& fs) {
        DVEChannelSettings& channel = Channel(fs, 0, 0);
        channel.SetXPTOutput(static_cast<XPTOutput>(iKey1Cut));
        channel.m_DVEEffectSettings.SetArmMode(Mode_On);
        channel.m_DVEEffectSettings.m_KeyFrameSettings[0].m_SrcSettings.SetSrcType(SrcType_XPTInput);
        channel.m_DVEEffectSettings.m_KeyFrameSettings[0].m_SrcSettings.SetXPTInput(XPTInput_SLOT2_IN1);
        KeySettings& key = fs.m_MECardSettings.m_FMESettings[0].m_KeySettings[0];
        key.m_AlphaSrcSettings.SetSrcType(SrcType_XPTInput);
        key.m_AlphaSrcSettings.SetXPTInput(XPTInput_SLOT9_IN4);
    });
    Write("6 9 1 1", "DVE_Assign", 71);
    ExpectWriteOver();
    std::vector<std::string> docs = LeafDocs();
    ASSERT_EQ(docs.size(), 3u) << ::testing::PrintToString(docs);
    EXPECT_EQ(docs[0], "DVECard0/DVEChnl0/DVEEfct0/Arm=0");
    EXPECT_EQ(docs[1], "DVECard0/DVEChnl0/XPTOut=71");
    EXPECT_TRUE(Holds(docs[2], "FME0/Key0/AlphaSrc0/XPTInput=" + std::to_string(int(XPTInput_SLOT2_IN1))))
        << docs[2];

    // Onto M/E 2 key 2's fill, the key in DVE mode: the channel takes the
    // source behind the key, the key the channel's return.
    const int iKey2Fill = TranslateBankKeyInfoToXPTOutput(eME2_Bank, 1, 1);
    EditMirror([](FrameSettings& fs) {
        KeySettings& key = fs.m_MECardSettings.m_FMESettings[1].m_KeySettings[1];
        key.SetDVEMode(Mode_On);
        key.m_FillSrcSettings.SetSrcType(SrcType_XPTInput);
        key.m_FillSrcSettings.SetXPTInput(XPTInput_SLOT2_IN1);
    });
    Write("6 10 2 1", "DVE_Assign", iKey2Fill);
    docs = LeafDocs();
    ASSERT_EQ(docs.size(), 3u) << ::testing::PrintToString(docs);
    EXPECT_EQ(docs[0], "DVECard1/DVEChnl1/XPTOut=" + std::to_string(iKey2Fill));
    EXPECT_NE(docs[1].find("DVECard1/DVEChnl1/"), std::string::npos) << docs[1];
    EXPECT_NE(docs[1].find("XPTInput=" + std::to_string(int(XPTInput_SLOT2_IN1))), std::string::npos) << docs[1];
    EXPECT_TRUE(Holds(docs[2], "FME1/Key1/FillSrc0/XPTInput=" + std::to_string(int(XPTInput_SLOT10_IN6))))
        << docs[2];
}

// A channel that already has the output and the same arm mode is sent that
// arm mode first; with another arm mode it is left alone. An output that
// feeds no key routes nothing.
TEST_F(DVEPropertyTest, AnOutputAnotherChannelHasSendsTheSharedArmModeToThatChannelFirst)
{
    const struct
    {
        Mode eOtherArm;
        std::vector<std::string> docs;
    } rows[] = {
        {Mode_On, {"DVECard1/DVEChnl0/DVEEfct0/Arm=1", "DVECard0/DVEChnl1/XPTOut=70"}},
        {Mode_Off, {"DVECard0/DVEChnl1/XPTOut=70"}},
    };
    for (const auto& row : rows)
    {
        EditMirror([&](FrameSettings& fs) {
            Channel(fs, 0, 1).m_DVEEffectSettings.SetArmMode(Mode_On);
            Channel(fs, 1, 0).SetXPTOutput(XPTOutput_AUX1);
            Channel(fs, 1, 0).m_DVEEffectSettings.SetArmMode(row.eOtherArm);
        });
        Write("6 9 2 1", "DVE_Assign", int(XPTOutput_AUX1));
        EXPECT_EQ(LeafDocs(), row.docs);
    }
}

// The device is the shot box's number from 1; the key frame comes from the
// value. Storing reads the mirror, applying sends one key frame to the frame.
TEST_F(DVEPropertyTest, ShotBoxesAreNumberedFromOneAndTakeTheirKeyFrameFromTheValue)
{
    TemporaryShotBoxes shots;
    EditMirror([](FrameSettings& fs) {
        Channel(fs, 1, 1).m_DVEEffectSettings.m_KeyFrameSettings[0].SetOpacity(40.0f);
    });
    const struct
    {
        const char* device;
        const char* property;
        const char* value;
        std::vector<std::string> used;
    } rows[] = {
        {"5", "DVES_ShotSetKF", "6 10 2 1", {"4:SHOT-5"}},
        {"5", "DVES_ShotSetName", "Wide left", {"4:Wide left"}},
        {"128", "DVES_ShotSetKF", "6 10 2 1", {"4:Wide left", "127:SHOT-128"}},
        {"5", "DVES_ShotDelete", "", {"127:SHOT-128"}},
        // Out of the store's range, no number, no key frame in the value, no member.
        {"0", "DVES_ShotSetName", "x", {"127:SHOT-128"}},
        {"129", "DVES_ShotSetKF", "6 10 2 1", {"127:SHOT-128"}},
        {"99999", "DVES_ShotSetKF", "6 10 2 1", {"127:SHOT-128"}},
        {"five", "DVES_ShotSetKF", "6 10 2 1", {"127:SHOT-128"}},
        {"6", "DVES_ShotSetKF", "6 11 1 1", {"127:SHOT-128"}},
        {"6", "DVES_ShotSetKF", "", {"127:SHOT-128"}},
        {"6", "DVES_ShotGetInfo", "6 9 1 1", {"127:SHOT-128"}},
        // A free shot box applies nothing.
        {"5", "DVES_ShotApply", "6 9 1 2", {"127:SHOT-128"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " " + row.property);
        Write(row.device, row.property, row.value);
        ExpectWriteOver();
        EXPECT_EQ(shots.Used(), row.used);
        EXPECT_TRUE(LeafDocs().empty());
    }

    Write("128", "DVES_ShotApply", "6 9 1 2");
    ExpectWriteOver();
    const std::vector<std::string> docs = LeafDocs();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(Holds(docs[0], "DVECard0/DVEChnl0/DVEEfct0/KyFrm1/Opacity=40.000000")) << docs[0];
    EXPECT_EQ(docs[0].find("DVESrc"), std::string::npos) << docs[0];
    EXPECT_EQ(docs[0].find("KyFrm0"), std::string::npos) << docs[0];
    // The frame's acknowledgement reaches the mirror.
    FrameSettings* pMirror = GetFrameSettings();
    EXPECT_FLOAT_EQ(Channel(*pMirror, 0, 0).m_DVEEffectSettings.m_KeyFrameSettings[1].GetOpacity(), 40.0f);
}
