// The keyers' "KY_" properties: the device's keyer, the mirror rule of the
// M/E lock (both banks, M/E 1 first, one document), the value checks and the
// panel router's part.
#include <QVariant>

#include <algorithm>

#include "PropertyTestSupport.h"
#include "ctrlmain/FrameComm.h"
#include "ctrlmain/FrameLinkWiring.h"
#include "frameobj/Frame.h"
#include "elements/Translations.h"
#include "root/FrameSettings.h"

#include <pugixml.hpp>

namespace
{
// Installs itself as the router for its whole lifetime and turns each router call into one text
// line in its call log. The bus getters also record a line and return an input numbered 10 +
// 2·bank + key for an alpha bus and 20 + 2·bank + key for a fill bus. For example, M/E 1 Key 2
// (bank 0, key 1) gives 11 and 21. The DSK gives 30 and 40.
class RecordingKeyPanel : public KeyPanelPropertiesIF, public CallLog
{
public:
    // The destructor passes nullptr back, so the router is not left holding this object after the
    // fixture ends.
    RecordingKeyPanel() { SetKeyPanelProperties(this); }
    ~RecordingKeyPanel() override { SetKeyPanelProperties(nullptr); }
    // The panel type, bank and key are printed as numbers. For example, M/E 2 Key 2 is expected as
    // "ToggleFXTrigState 1 1 1" and the DSK as "0 0 0".
    void ToggleFXTrigState(ePanelType p, int b, int k) override { Record("ToggleFXTrigState " + Where(p, b, k)); }
    void RouteKey(ePanelType p, int b, int k, eButtonNumIdxType e, bool f) override
    {
        // The button index comes from the written text, and the flag is printed as 0 or 1. For
        // example, " 5" on M/E 1 Key 2 is expected as "RouteKey 1 0 1 5 0".
        Record("RouteKey " + Where(p, b, k) + " " + std::to_string(e) + (f ? " 1" : " 0"));
    }
    void SetHMEKeyMatteUpdateSrcFlag(bool f) override { Record(std::string("HMEMatteFlag ") + (f ? "1" : "0")); }
    // Each mirrored bank gets its own line under the lock, so the bank number tells the two calls
    // apart.
    void SetFMEKeyMatteUpdateSrcFlag(int b, int k, bool f) override
    {
        Record("FMEMatteFlag " + std::to_string(b) + " " + std::to_string(k) + (f ? " 1" : " 0"));
    }
    // This is the alpha value a match to programme takes. For example, bank 0, key 1 gives input
    // 11, which the table expects as "AlphaSrc=0/11".
    CtrlBusElement GetME_KeyAlphaBusInfo(int b, int k) override { return Bus("alpha", 10 + b * 2 + k); }
    CtrlBusElement GetME_KeyFillBusInfo(int b, int k) override { return Bus("fill", 20 + b * 2 + k); }
    CtrlBusElement GetHME_DSKAlphaBusInfo(int b) override { return Bus("dsk alpha", 30 + b); }
    CtrlBusElement GetHME_DSKFillBusInfo(int b) override { return Bus("dsk fill", 40 + b); }

private:
    static std::string Where(ePanelType p, int b, int k)
    {
        return std::to_string(p) + " " + std::to_string(b) + " " + std::to_string(k);
    }
    // The "bus" line is recorded before the element is built, so the call log also shows that
    // alpha is asked for before fill. The element carries only a source type and a crosspoint
    // input.
    CtrlBusElement Bus(const char* szWhich, int iInput)
    {
        Record(std::string("bus ") + szWhich);
        CtrlBusElement element;
        element.sFrameInputInfo.eSrcType = SrcType_XPTInput;
        element.sFrameInputInfo.eInputNum = static_cast<XPTInput>(iInput);
        return element;
    }
};

// The recording panel is a member, so every test of this fixture starts with it installed and ends
// with it removed.
class KeyPropertyTest : public MirrorPropertyTest
{
protected:
    // The main link's new documents, each cut down to its keyer sections'
    // bank and key numbers and the label named, in document order.
    std::vector<std::string> Docs() { return NewDocs(LoopbackFrame::kMain); }

    RecordingKeyPanel keyPanel;
};

// A key element's bank section and number: "FME1/Key0".
std::string KeyName(pugi::xml_node key)
{
    // The parent's element name is joined to its "Num" attribute. An FME with Num 1 holding a Key
    // with Num 0 gives "FME1/Key0". A missing attribute reads as an empty string.
    pugi::xml_node bank = key.parent();
    return std::string(bank.name()) + bank.attribute("Num").as_string() + "/Key" + key.attribute("Num").as_string();
}

// Every key element of a document, in document order, with its bank section
// and its values: "FME1/Key0 Gain=2.500000".
std::string KeysOf(const std::string& doc)
{
    pugi::xml_document xml;
    // A document that does not parse shows as "unreadable" in the comparison instead of an empty
    // string, so the failure is visible.
    if (!xml.load_string(doc.c_str()))
        return "unreadable";
    std::string found;
    // The "//Key" query walks keys in document order, so a locked write shows FME0 before FME1.
    for (pugi::xpath_node node : xml.select_nodes("//Key"))
    {
        pugi::xml_node key = node.node();
        std::string text = KeyName(key);
        for (pugi::xml_node value : key.children())
        {
            // A source: its type and crosspoint.
            std::string shown = value.text().as_string();
            // A value with element children is shown as its own text joined to each child's text
            // with "/". An AlphaSrc holding SrcType 0 and XPTInput 11 gives "0/11".
            for (pugi::xml_node part : value.children())
                if (part.type() == pugi::node_element)
                    shown += (shown.empty() ? "" : "/") + std::string(part.text().as_string());
            text += std::string(" ") + value.name() + "=" + shown;
        }
        // Keys of one document are joined with "; ", so both banks in one document make one
        // string, not two.
        found += (found.empty() ? "" : "; ") + text;
    }
    return found;
}
} // namespace

// One write, the documents the main link sent (one string per document).
TEST_F(KeyPropertyTest, TheMirrorRuleSendsBothBanksInOneDocumentOnlyForMirroredPropertiesOfMEKeys)
{
    // Each row gives the lock mode, the device text, the property, the value, and the expected
    // documents, each document reduced by KeysOf. An empty list means the write sends no document.
    const struct
    {
        Mode eLock;
        const char* device;
        const char* property;
        QVariant value;
        std::vector<std::string> docs;
    } rows[] = {
        {Mode_Off, "M/E 2, Key 1", "KY_Gain", 2.5, {"FME1/Key0 Gain=2.500000"}},
        {Mode_On, "M/E 2, Key 1", "KY_Gain", 2.5, {"FME0/Key0 Gain=2.500000; FME1/Key0 Gain=2.500000"}},
        {Mode_On, "M/E 1, Key 2", "KY_ChromaHue", 7u, {"FME0/Key1 Hue=7; FME1/Key1 Hue=7"}},
        {Mode_Off, "M/E 1, Key 2", "KY_ChromaHue", 7u, {"FME0/Key1 Hue=7"}},
        {Mode_On, "DSK", "KY_Gain", 2.5, {"DSK0/Key0 Gain=2.500000"}},
        {Mode_On, "M/E 2, Key 2", "KY_FillMatte", "940",
         {"FME0/Key1 MatteY=940 MatteCb=0 MatteCr=0; FME1/Key1 MatteY=940 MatteCb=0 MatteCr=0"}},
        // Not mirrored: the addressed bank alone.
        {Mode_On, "M/E 1, Key 2", "KY_ChromaAutoHueMode", 1u, {"FME0/Key1 AutoHueCmd=1"}},
        {Mode_On, "M/E 1, Key 2", "KY_PIPMode", 1u, {"FME0/Key1 PIPMode=1"}},
        {Mode_On, "M/E 1, Key 2", "KY_ChromaCursorX", "640 360", {"FME0/Key1 CursorXCmd=640 CursorYCmd=360"}},
        {Mode_On, "M/E 1, Key 2", "KY_OutMatchPGM", 0, {"FME0/Key1 AlphaSrc=0/11 FillSrc=0/21"}},
        // No keyer, or a keyer name of another case.
        {Mode_On, "M/E 3, Key 1", "KY_Gain", 2.5, {}},
        {Mode_Off, "m/e 1, key 1", "KY_Gain", 2.5, {}},
        {Mode_Off, "", "KY_Clip", 1.0, {}},
        {Mode_On, "DSK", "KY_OutMatchPGM", 0, {"DSK0/Key0 AlphaSrc=0/30 FillSrc=0/40"}},
        // The value's kind: no double, nothing; a text converts, as 0 when
        // it is no number. The type is taken as it comes.
        {Mode_Off, "DSK", "KY_Clip", QVariant(), {}},
        {Mode_Off, "DSK", "KY_Clip", "abc", {"DSK0/Key0 Clip=0.000000"}},
        {Mode_Off, "DSK", "KY_Clip", "0.25", {"DSK0/Key0 Clip=0.250000"}},
        {Mode_Off, "DSK", "KY_SatGain", QVariant(), {}},
        {Mode_Off, "DSK", "KY_ChromaCursorY", "640", {}},
        {Mode_Off, "DSK", "KY_ChromaCursorY", "640 360", {"DSK0/Key0 CursorXCmd=640 CursorYCmd=360"}},
        {Mode_Off, "DSK", "KY_FillMatte", "10 20 30", {"DSK0/Key0 MatteY=10 MatteCb=20 MatteCr=30"}},
        {Mode_Off, "DSK", "KY_Nope", 1, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " " + row.property + (row.eLock == Mode_On ? " locked" : ""));
        // The lock is set on every row because the rows alternate between locked and unlocked.
        SetLock(row.eLock);
        Write(row.device, row.property, row.value);
        ExpectWriteOver();
        std::vector<std::string> docs;
        // Only documents new since the last row are read, so each row sees only what its own write
        // sent.
        for (const std::string& doc : Docs())
            docs.push_back(KeysOf(doc));
        // The whole vector is compared, so the number of documents counts as well as their
        // content. A locked mirrored write must give one document with both banks in it, not two.
        EXPECT_EQ(docs, row.docs);
    }
}

// A null value would send nothing for the checked properties, yet KY_Type still sends a document.
TEST_F(KeyPropertyTest, TheKeyTypeIsSentWithoutAValueCheck)
{
    Write("M/E 1, Key 1", "KY_Type", QVariant());
    const std::vector<std::string> docs = Docs();
    ASSERT_EQ(docs.size(), 1u);
    // rfind with start 0 is a prefix test: the reduced document must begin with M/E 1's first key.
    EXPECT_EQ(KeysOf(docs[0]).rfind("FME0/Key0", 0), 0u) << docs[0];
}

// Each row gives the lock mode, the device, the property, the text value, and the router calls
// expected in order.
TEST_F(KeyPropertyTest, ThePanelRouterTogglesRoutesAndRaisesTheMatteFlagsOfTheAddressedKeys)
{
    const struct
    {
        Mode eLock;
        const char* device;
        const char* property;
        const char* value;
        std::vector<std::string> calls;
    } rows[] = {
        {Mode_On, "M/E 2, Key 2", "KY_FXTRIG", "", {"ToggleFXTrigState 1 1 1"}},
        {Mode_Off, "DSK", "KY_FXTRIG", "", {"ToggleFXTrigState 0 0 0"}},
        {Mode_Off, "M/E 1, Key 2", "KY_OutMappedSrcAssign", " 5", {"RouteKey 1 0 1 5 0"}},
        {Mode_Off, "DSK", "KY_OutMappedSrcAssign", "7", {"RouteKey 0 0 0 7 0"}},
        {Mode_Off, "DSK", "KY_OutMappedSrcAssign", "x", {}},
        {Mode_On, "M/E 2, Key 1", "KY_FillMatte", "1 2 3", {"FMEMatteFlag 0 0 1", "FMEMatteFlag 1 0 1"}},
        {Mode_Off, "M/E 2, Key 1", "KY_FillMatte", "1 2 3", {"FMEMatteFlag 1 0 1"}},
        {Mode_On, "DSK", "KY_FillMatte", "1 2 3", {"HMEMatteFlag 1"}},
        {Mode_Off, "M/E 2, Key 1", "KY_OutMatchPGM", "", {"bus alpha", "bus fill"}},
        {Mode_Off, "DSK", "KY_OutMatchPGM", "", {"bus dsk alpha", "bus dsk fill"}},
        {Mode_Off, "Aux 1", "KY_FXTRIG", "", {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " " + row.property);
        SetLock(row.eLock);
        // The log is cleared on each row, so the calls of one row are compared alone.
        keyPanel.Clear();
        Write(row.device, row.property, QString::fromUtf8(row.value));
        ExpectWriteOver();
        EXPECT_EQ(keyPanel.Calls(), row.calls);
    }
}

TEST_F(KeyPropertyTest, ABusTypeForNoKeyerIsLoggedAndAnUnknownKeyPropertyIsNot)
{
    // Log lines are captured from here on, so the count below covers only these two writes.
    CapturedLog log;
    Write("M/E 3, Key 1", "KY_BusType", 1u);
    Write("M/E 1, Key 1", "KY_Nope", 1u);
    EXPECT_TRUE(log.Contains("Frame.cpp KEY_BUS_TYPE_PROPERTY"));
    // Exactly one line means the unknown property wrote nothing to the log.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(Docs().empty());
}

// Without the router the writes that need it change nothing.
TEST_F(KeyPropertyTest, WithoutThePanelRouterTheMatteAndTheMatchSendNothing)
{
    // The router is removed, so these three writes find no router at all.
    SetKeyPanelProperties(nullptr);
    Write("DSK", "KY_FillMatte", "1 2 3");
    Write("DSK", "KY_OutMatchPGM", 0);
    Write("DSK", "KY_FXTRIG", 0);
    // The recording panel is put back before the checks. Its empty call log then shows that none
    // of the writes reached it.
    SetKeyPanelProperties(&keyPanel);
    ExpectWriteOver();
    EXPECT_TRUE(Docs().empty());
    EXPECT_TRUE(keyPanel.Calls().empty());
}

namespace
{
// Puts a DVE channel into one side of a key in the mirror; the destructor
// takes every channel out again.
class MirrorChannels
{
public:
    // The mirror's model is held while the channel's output is changed. The output is the
    // crosspoint output of the given bank, key and side (0 or 1).
    void Insert(int iCard, int iChannel, BankEnum eBank, INT8 iKey, INT8 iSide)
    {
        Frame* pFrame = GetFrame();
        auto model = pFrame->ModelGuard();
        Channel(iCard, iChannel).SetXPTOutput(TranslateBankKeyInfoToXPTOutput(eBank, iKey, iSide));
    }
    // Channels 0 and 1 of cards 0 and 1 are all reset to XPTOutput_TEST_OUT when this object goes
    // out of scope, so a channel put in by one test does not stay in the mirror.
    ~MirrorChannels()
    {
        auto model = GetFrame()->ModelGuard();
        for (int c = 0; c < 2; ++c)
            for (int ch = 0; ch < 2; ++ch)
                Channel(c, ch).SetXPTOutput(XPTOutput_TEST_OUT);
    }

private:
    // This returns a reference into the mirror's settings without locking. Insert and the
    // destructor take the model guard before they use it.
    static DVEChannelSettings& Channel(int iCard, int iChannel)
    {
        return GetFrame()->GetFrameSettings()->m_DVECardSettings[iCard].m_DVEChannelSettings[iChannel];
    }
};

// The DVE channels of a document with their outputs: "DVECard0/DVEChnl1=23".
std::vector<std::string> ChannelOutputsOf(const std::string& doc)
{
    std::vector<std::string> found;
    pugi::xml_document xml;
    if (!xml.load_string(doc.c_str()))
        return {"unreadable"};
    // Only channels that carry an XPTOut child are listed. Each one is named by its card element
    // and Num, then the channel's Num, then the output number.
    for (pugi::xpath_node node : xml.select_nodes("//DVEChnl[XPTOut]"))
        found.push_back(std::string(node.node().parent().name()) + node.node().parent().attribute("Num").as_string() +
                        "/DVEChnl" + node.node().attribute("Num").as_string() + "=" +
                        node.node().child("XPTOut").text().as_string());
    return found;
}

bool IsSwapOf(const std::string& doc, int iBank)
{
    pugi::xml_document xml;
    // The bank is matched through FME's Num attribute. A document that fails to parse counts as no
    // swap.
    return xml.load_string(doc.c_str()) &&
           xml.select_node(("//FME[@Num='" + std::to_string(iBank) + "']/KeySwap").c_str());
}
} // namespace

TEST_F(KeyPropertyTest, ASwapMovesTheKeysDVEChannelsToTheOtherKeyThenSwapsTheBank)
{
    MirrorChannels channels;
    // Card 0 channel 1 is put on the fill side of M/E 1's first key, which lies in the bank's
    // paths.
    channels.Insert(0, 1, eME1_Bank, 0, 1);
    Write("M/E 1, Key 2", "KY_Swap", 0);
    ExpectWriteOver();
    std::vector<std::string> docs = Docs();
    ASSERT_EQ(docs.size(), 2u);
    // The channel should move to the fill side of M/E 1's second key, the key being swapped.
    const int iKey2Fill = TranslateBankKeyInfoToXPTOutput(eME1_Bank, 1, 1);
    EXPECT_EQ(ChannelOutputsOf(docs[0]), std::vector<std::string>{"DVECard0/DVEChnl1=" + std::to_string(iKey2Fill)})
        << docs[0];
    // The channel move comes first, in its own document, and the bank's swap follows.
    EXPECT_TRUE(IsSwapOf(docs[1], 0)) << docs[1];

    // No channel in the bank's paths: the swap alone.
    Write("M/E 2, Key 1", "KY_Swap", 0);
    docs = Docs();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_TRUE(IsSwapOf(docs[0], 1)) << docs[0];

    Write("DSK", "KY_Swap", 0);
    Write("M/E 3, Key 1", "KY_Swap", 0);
    // Neither the DSK nor a missing M/E 3 sends any swap document.
    EXPECT_TRUE(Docs().empty());
}

TEST_F(KeyPropertyTest, WithTheMELockASwapSwapsBothBanks)
{
    SetLock(Mode_On);
    Write("M/E 2, Key 2", "KY_Swap", 0);
    ExpectWriteOver();
    std::vector<std::string> docs = Docs();
    std::string all;
    for (const std::string& doc : docs)
        all += doc;
    ASSERT_FALSE(docs.empty());
    EXPECT_TRUE(all.find("KeySwap") != std::string::npos) << all;
    // The documents are joined before the search, so this checks that bank 0's section is sent
    // before bank 1's, whether they come in one document or in several.
    const size_t first = all.find("<FME Num=\"0\">");
    const size_t second = all.find("<FME Num=\"1\">");
    ASSERT_NE(first, std::string::npos) << all;
    ASSERT_NE(second, std::string::npos) << all;
    EXPECT_LT(first, second) << all;
}

namespace
{
constexpr int kSlot2In1 = XPTInput_SLOT2_IN1;

} // namespace

TEST_F(KeyPropertyTest, DVEModeOffDisarmsTheChannelAndRoutesTheKeyBackToTheSourceBehindIt)
{
    // The channel feeds M/E 1 Key 1's cut side and is armed, and its first key frame takes slot 2
    // input 1. The key's alpha is on slot 9 input 4.
    EditMirror([](FrameSettings& fs) {
        DVEChannelSettings& channel = fs.m_DVECardSettings[0].m_DVEChannelSettings[0];
        channel.SetXPTOutput(TranslateBankKeyInfoToXPTOutput(eME1_Bank, 0, 0));
        channel.m_DVEEffectSettings.SetArmMode(Mode_On);
        channel.m_DVEEffectSettings.m_KeyFrameSettings[0].m_SrcSettings.SetSrcType(SrcType_XPTInput);
        channel.m_DVEEffectSettings.m_KeyFrameSettings[0].m_SrcSettings.SetXPTInput(XPTInput_SLOT2_IN1);
        KeySettings& key = fs.m_MECardSettings.m_FMESettings[0].m_KeySettings[0];
        key.SetType(KeyType_Linear);
        key.m_AlphaSrcSettings.SetSrcType(SrcType_XPTInput);
        key.m_AlphaSrcSettings.SetXPTInput(XPTInput_SLOT9_IN4);
    });
    Write("M/E 1, Key 1", "KY_DVEMode", 0u);
    ExpectWriteOver();
    std::vector<std::string> docs = LeafDocs();
    ASSERT_EQ(docs.size(), 3u) << ::testing::PrintToString(docs);
    // The order is the key's mode, then the channel's disarm, then the key's alpha routed back to
    // the source behind the channel, slot 2 input 1.
    EXPECT_EQ(docs[0], "FME0/Key0/DVEMode=0");
    EXPECT_EQ(docs[1], "DVECard0/DVEChnl0/DVEEfct0/Arm=0");
    EXPECT_TRUE(Holds(docs[2], "FME0/Key0/AlphaSrc0/SrcType=0")) << docs[2];
    EXPECT_TRUE(Holds(docs[2], "FME0/Key0/AlphaSrc0/XPTInput=" + std::to_string(kSlot2In1))) << docs[2];
}

TEST_F(KeyPropertyTest, DVEModeOnRoutesTheCutThroughAndGivesASelfFilledKeyItsAlphaAsFill)
{
    EditMirror([](FrameSettings& fs) {
        // Card 0 channel 1 is on the cut side of M/E 2 Key 2, a self-filled luma key whose alpha
        // is slot 2 input 1.
        fs.m_DVECardSettings[0].m_DVEChannelSettings[1].SetXPTOutput(TranslateBankKeyInfoToXPTOutput(eME2_Bank, 1, 0));
        KeySettings& key = fs.m_MECardSettings.m_FMESettings[1].m_KeySettings[1];
        key.SetType(KeyType_Luma);
        key.SetFillType(KeyFillType_Self);
        key.m_AlphaSrcSettings.SetSrcType(SrcType_XPTInput);
        key.m_AlphaSrcSettings.SetXPTInput(XPTInput_SLOT2_IN1);
    });
    Write("M/E 2, Key 2", "KY_DVEMode", 1u);
    ExpectWriteOver();
    std::vector<std::string> docs = LeafDocs();
    ASSERT_EQ(docs.size(), 4u) << ::testing::PrintToString(docs);
    EXPECT_EQ(docs[0], "FME1/Key1/DVEMode=1");
    EXPECT_NE(docs[1].find("DVECard0/DVEChnl1/"), std::string::npos) << docs[1];
    // The channel must take over the key's former alpha source.
    EXPECT_NE(docs[1].find("XPTInput=" + std::to_string(kSlot2In1)), std::string::npos) << docs[1];
    // The key's alpha is set to XPTInput_SLOT9_IN6, and its fill document follows.
    EXPECT_TRUE(Holds(docs[2], "FME1/Key1/AlphaSrc0/XPTInput=" + std::to_string(int(XPTInput_SLOT9_IN6))))
        << docs[2];
    EXPECT_EQ(docs[3].rfind("FME1/Key1/FillSrc0/", 0), 0u) << docs[3];
    EditMirror([](FrameSettings& fs) {
        KeySettings& key = fs.m_MECardSettings.m_FMESettings[1].m_KeySettings[1];
        // The mirror is read after the write to check that the self-filled key's fill now equals
        // its alpha.
        EXPECT_EQ(key.m_FillSrcSettings.GetXPTInput(), key.m_AlphaSrcSettings.GetXPTInput());
    });
}

// A self-filled key whose only channel is in its fill path goes through that
// channel (card 1 channel 1 here), not through a cut channel it has not.
TEST_F(KeyPropertyTest, DVEModeOnASelfFilledKeyWithOnlyAFillChannelRoutesThroughThatChannel)
{
    EditMirror([](FrameSettings& fs) {
        // Card 1 channel 1 is put on the fill side (side 1) of M/E 1 Key 2. That key has no
        // channel on its cut side.
        fs.m_DVECardSettings[1].m_DVEChannelSettings[1].SetXPTOutput(TranslateBankKeyInfoToXPTOutput(eME1_Bank, 1, 1));
        KeySettings& key = fs.m_MECardSettings.m_FMESettings[0].m_KeySettings[1];
        key.SetType(KeyType_Luma);
        key.SetFillType(KeyFillType_Self);
        key.m_FillSrcSettings.SetSrcType(SrcType_XPTInput);
        key.m_FillSrcSettings.SetXPTInput(XPTInput_SLOT2_IN1);
    });
    Write("M/E 1, Key 2", "KY_DVEMode", 1u);
    std::vector<std::string> docs = LeafDocs();
    ASSERT_EQ(docs.size(), 3u) << ::testing::PrintToString(docs);
    // The routed channel must be card 1's, and card 0 must not appear at all.
    EXPECT_NE(docs[1].find("DVECard1/DVEChnl1/"), std::string::npos) << docs[1];
    EXPECT_EQ(docs[1].find("DVECard0"), std::string::npos) << docs[1];
    EXPECT_TRUE(Holds(docs[2], "FME0/Key1/FillSrc0/XPTInput=" + std::to_string(int(XPTInput_SLOT10_IN6))))
        << docs[2];
}

namespace
{
// The keys of a document whose gain is the given one: "FME1/Key1".
std::vector<std::string> KeysWithGain(const std::string& doc, const char* szGain)
{
    // A key is matched when its Gain text begins with szGain, so "3" matches "3.000000" and
    // "1.000000" is left out.
    std::vector<std::string> found;
    pugi::xml_document xml;
    if (!xml.load_string(doc.c_str()))
        return {"unreadable"};
    for (pugi::xpath_node node : xml.select_nodes("//Key[Gain]"))
    {
        pugi::xml_node key = node.node();
        if (std::string(key.child("Gain").text().as_string()).rfind(szGain, 0) == 0)
            found.push_back(KeyName(key));
    }
    return found;
}
} // namespace

// Each row gives the lock mode, the source key name, the list of target names, and the sorted keys
// expected to carry gain 3 in the single document.
TEST_F(KeyPropertyTest, ACopyGoesToTheNamedKeysInOneDocumentAndWithTheLockToBothBanks)
{
    const struct
    {
        Mode eLock;
        const char* source;
        const char* text;
        std::vector<std::string> keys;
    } rows[] = {
        {Mode_Off, "CK_M1K1", "CK_M2K2,CK_DSK", {"DSK0/Key0", "FME0/Key0", "FME1/Key1"}},
        {Mode_On, "CK_M1K1", "CK_M2K2 CK_DSK", {"DSK0/Key0", "FME0/Key0", "FME0/Key1", "FME1/Key1"}},
        // With the lock the source's own key number is ignored.
        {Mode_On, "CK_M1K1", "CK_M2K1 CK_M1K1", {}},
        {Mode_On, "CK_DSK", "CK_M2K1", {"DSK0/Key0", "FME0/Key0", "FME1/Key0"}},
        {Mode_Off, "CK_DSK", "CK_M1K2", {"DSK0/Key0", "FME0/Key1"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.source) + " " + row.text);
        EditMirror([&](FrameSettings& fs) {
            // All four M/E keys and the DSK are reset to gain 1 before each row, and only the
            // source gets 3, so every key at 3 in the output came from the copy or is the source
            // itself.
            fs.SetMELockMode(row.eLock);
            for (int bank = 0; bank < 2; ++bank)
                for (int key = 0; key < 2; ++key)
                    fs.m_MECardSettings.m_FMESettings[bank].m_KeySettings[key].SetGain(1.0f);
            fs.m_MECardSettings.m_HMESettings.m_DSKSettings.m_KeySettings.SetGain(1.0f);
            // Only CK_DSK and CK_M1K1 appear as sources in the table, so any other name is treated
            // as M/E 1 Key 1.
            KeySettings* pSource = row.source == std::string("CK_DSK")
                                       ? &fs.m_MECardSettings.m_HMESettings.m_DSKSettings.m_KeySettings
                                       : &fs.m_MECardSettings.m_FMESettings[0].m_KeySettings[0];
            pSource->SetGain(3.0f);
        });
        Write(row.source, "KY_CopySettings", row.text);
        ExpectWriteOver();
        const std::vector<std::string> docs = Docs();
        // A row with no expected keys must send nothing. For example, under the lock, targets that
        // are the source's own key or its mirror leave nothing to copy.
        ASSERT_EQ(docs.size(), row.keys.empty() ? 0u : 1u);
        if (docs.empty())
            continue;
        // The copy keeps the mirror's set flags: the source is in it too.
        std::vector<std::string> keys = KeysWithGain(docs[0], "3");
        // Sorting makes the comparison independent of the document's section order.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, row.keys) << docs[0];
    }
    // A source without a keyer (M/E 3) and a target name in lower case both send nothing.
    Write("CK_M3K1", "KY_CopySettings", "CK_M1K1");
    Write("CK_M1K1", "KY_CopySettings", "ck_m1k2");
    EXPECT_TRUE(Docs().empty());
}

TEST_F(KeyPropertyTest, ACopiedKeyKeepsItsOwnDVEReturnTakesTheSourceEffectAndASelfFillFollowsItsAlpha)
{
    // The source, M/E 1 Key 1, is a self-filled luma key with a channel whose key frame 1 has
    // strobe interval 9. The target, M/E 2 Key 1, has its own channel on card 1 and its alpha on
    // slot 10 input 4.
    EditMirror([](FrameSettings& fs) {
        fs.SetMELockMode(Mode_Off);
        DVEChannelSettings& src = fs.m_DVECardSettings[0].m_DVEChannelSettings[0];
        src.SetXPTOutput(TranslateBankKeyInfoToXPTOutput(eME1_Bank, 0, 0));
        src.m_DVEEffectSettings.m_KeyFrameSettings[1].SetStrobeInterval(9);
        fs.m_DVECardSettings[1].m_DVEChannelSettings[0].SetXPTOutput(TranslateBankKeyInfoToXPTOutput(eME2_Bank, 0, 0));
        KeySettings& source = fs.m_MECardSettings.m_FMESettings[0].m_KeySettings[0];
        source.SetType(KeyType_Luma);
        source.SetFillType(KeyFillType_Self);
        source.m_AlphaSrcSettings.SetSrcType(SrcType_XPTInput);
        source.m_AlphaSrcSettings.SetXPTInput(XPTInput_SLOT9_IN4);
        KeySettings& dest = fs.m_MECardSettings.m_FMESettings[1].m_KeySettings[0];
        dest.m_AlphaSrcSettings.SetSrcType(SrcType_XPTInput);
        dest.m_AlphaSrcSettings.SetXPTInput(XPTInput_SLOT10_IN4);
    });
    Write("CK_M1K1", "KY_CopySettings", "CK_M2K1 CK_DSK");
    const std::vector<std::string> docs = Docs();
    ASSERT_EQ(docs.size(), 1u);
    // The document is flattened to leaf paths, so single values can be found.
    const std::string leaves = LeavesOf(docs[0]);
    const std::string ownReturn = std::to_string(int(XPTInput_SLOT10_IN4));
    // The copied key keeps its own channel's return for both alpha and fill.
    EXPECT_TRUE(Holds(leaves, "FME1/Key0/AlphaSrc0/XPTInput=" + ownReturn)) << leaves;
    EXPECT_TRUE(Holds(leaves, "FME1/Key0/FillSrc0/XPTInput=" + ownReturn)) << leaves;
    // The source channel's effect is written into the target's own channel, card 1 channel 0.
    EXPECT_TRUE(Holds(leaves, "DVECard1/DVEChnl0/DVEEfct0/KyFrm1/StrobeInt=9")) << leaves;
    // The downstream key has no channel: it takes the source's alpha, and its
    // fill follows.
    const std::string sourceReturn = std::to_string(int(XPTInput_SLOT9_IN4));
    EXPECT_TRUE(Holds(leaves, "HME0/DSK0/Key0/AlphaSrc0/XPTInput=" + sourceReturn)) << leaves;
    EXPECT_TRUE(Holds(leaves, "HME0/DSK0/Key0/FillSrc0/XPTInput=" + sourceReturn)) << leaves;
}
