/*
 * Checks how a mixer key reports its settings. Level-style values go out as soon as they are set,
 * while structural ones only set flags, which FinishChunk turns into events in a fixed order and
 * then clears. The fixture builds key 1 of bank 0 on a mixer panel, so every text starts "1 0 1",
 * and Finish runs one finish and returns only its events. Fill and alpha sources write into the
 * key and report through it as a single source event.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/Key.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// Key 1 of bank 0 of a full bank.
struct KeyFixture : ::testing::Test
{
    KeyFixture()
    {
        settings.Init(1);
        status.Init(1);
        key.RegisterObserver(&observer);
        // Registers the observer and then clears the group record, so each test starts with
        // nothing raised.
        InitPostCheckVars();
    }
    std::vector<Recorded> Finish()
    {
        key.FinishChunk();
        std::vector<Recorded> events = observer.Events();
        // Clearing after each finish lets every call return that finish's events alone.
        observer.Clear();
        return events;
    }

    KeySettings settings;
    KeyStatus status;
    Key key{MIXER_PANEL, 0, 1, &settings, &status};
    RecordingObserver observer;
};

TEST_F(KeyFixture, LevelsAtOnceStructureAtTheFinish)
{
    struct Case
    {
        const char* what;
        std::function<eSysErrors(Key&)> set;
        std::vector<Recorded> atOnce;
        std::vector<Recorded> atFinish;
    };
    // Each case is one setter: atOnce lists what it sends before any finish, and atFinish what the
    // next finish sends; saturation sends neither. Floats are formatted per event: clip 37.5 as
    // "37.50", gain 2.0 as " 2.00" with a leading space, and luma 37.5 as "37.500000". Setting
    // only Cb to 100 reports the whole colour, with the other two components at their stored
    // 32768.
    const std::vector<Case> cases = {
        {"clip", [](Key& k) { return k.SetClip(37.5f); }, {{MIXER_KEY_CLIP, "1 0 1 37.50"}}, {}},
        {"gain", [](Key& k) { return k.SetGain(2.0f); }, {{MIXER_KEY_GAIN, "1 0 1  2.00"}}, {}},
        {"luma", [](Key& k) { return k.SetLuma(37.5f); }, {{MIXER_KEY_CHROMA_LUMA, "1 0 1 37.500000"}}, {}},
        {"hue", [](Key& k) { return k.SetHue(270); }, {{MIXER_KEY_CHROMA_HUE, "1 0 1 270"}}, {}},
        {"cursor", [](Key& k) { return k.SetCursorY(400); }, {{MIXER_KEY_CHROMA_CURSOR_YPOS, "1 0 1 400"}}, {}},
        {"auto hue", [](Key& k) { return k.SetAutoHueMode(Mode_On); }, {{MIXER_KEY_CHROMA_AUTO_HUE_MODE, "1 0 1 1"}},
         {}},
        {"in progress", [](Key& k) { return k.SetAutoTransInProgress(1); }, {{KEY_AUTO_TRANS_PROGRESS, "1 0 1 1"}},
         {}},
        {"ignore", [](Key& k) { return k.SetIgnoreMETrans(1); }, {{KEY_IGNORE_ME_TRANS, "1 0 1 1"}}, {}},
        {"saturation", [](Key& k) { return k.SetSaturation(50.0f); }, {}, {}},
        {"preset bus", [](Key& k) { return k.SetPSTMode(1); }, {}, {{KEY_ON_PVW_PGM, "1 0 1 1 0"}}},
        {"dve", [](Key& k) { return k.SetDVEMode(Mode_Off); }, {}, {{KEY_DVE_MODE, "1 0 1 0"}}},
        {"pip", [](Key& k) { return k.SetPIPMode(Mode_On); }, {}, {{KEY_PIP_MODE, "1 0 1 1"}}},
        {"alpha button", [](Key& k) { return k.SetAlphaLastBtn(7); }, {}, {{MIXER_KEY_ALPHA_LAST_BTN, "1 0 1 7"}}},
        {"fill button", [](Key& k) { return k.SetFillLastBtn(9); }, {}, {{MIXER_KEY_FILL_LAST_BTN, "1 0 1 9"}}},
        {"chroma colour", [](Key& k) { return k.SetChromaCb(100); }, {},
         {{MIXER_KEY_CHROMA_COLOR, "1 0 1 32768 100 32768"}}},
        {"alpha source", [](Key& k) { return k.GetAlphaSrcSetIF()->SetMatteY(500); }, {},
         {{KEY_SOURCE_ALL, "1 0 1 1 19 500 32769 32769 1 -1 1 19 4096 32769 32769 1 -1 0 0"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share one key, so each one relies on the previous case's finishes having
        // cleared its flags.
        EXPECT_EQ(c.set(key), eERR_OK);
        EXPECT_EQ(observer.Events(), c.atOnce);
        observer.Clear();
        EXPECT_EQ(Finish(), c.atFinish);
        EXPECT_TRUE(Finish().empty()); // every flag cleared
    }
}

TEST_F(KeyFixture, FillAndMatteOneEventAtMost)
{
    key.SetMatteY(100);
    key.SetMatteCb(200);
    key.SetFillType(KeyFillType_Matte);
    // Matte Y, matte Cb and the fill type in one chunk merge into a single fill-and-matte event. A
    // matte change on its own gives the matte-only event with all three components.
    EXPECT_EQ(Finish(), (std::vector<Recorded>{{KEY_FILL_AND_MATTE, "1 0 1 3 100 200 1"}}));
    key.SetMatteCr(300);
    EXPECT_EQ(Finish(), (std::vector<Recorded>{{KEY_MATTE, "1 0 1 100 200 300"}}));
    key.SetFillType(KeyFillType_PST);
    key.SetFillType(KeyFillType_Split); // the last one
    EXPECT_EQ(Finish(), (std::vector<Recorded>{{MIXER_KEY_FILL_VALUE, "1 0 1 2"}}));
}

TEST_F(KeyFixture, EffectiveTypeFollowsTheLastOfTypeAndChroma)
{
    EXPECT_EQ(key.SetType(KeyType_Linear), eERR_OK);
    EXPECT_EQ(key.SetChromaKeyMode(Mode_On), eERR_OK);
    // Traced over three chunks: Linear and then chroma on reports 2, and chroma off falls back to
    // the stored type 1. Chroma on followed by Luma reports Luma's 0, so whichever of the two was
    // set last decides.
    EXPECT_EQ(Finish(), (std::vector<Recorded>{{MIXER_KEY_TYPE, "1 0 1 2"}}));
    key.SetChromaKeyMode(Mode_Off);
    EXPECT_EQ(Finish(), (std::vector<Recorded>{{MIXER_KEY_TYPE, "1 0 1 1"}}));
    key.SetChromaKeyMode(Mode_On);
    key.SetType(KeyType_Luma); // a type while chroma is on wins
    EXPECT_EQ(Finish(), (std::vector<Recorded>{{MIXER_KEY_TYPE, "1 0 1 0"}}));
}

TEST_F(KeyFixture, AnOutOfRangeTypeIsRefusedWhole)
{
    key.SetType(KeyType_Linear);
    Finish();
    InitPostCheckVars();
    // The setter refuses the cast value with -9994. It stores nothing, marks no group and leaves
    // nothing for the finish, so the earlier Linear stays.
    EXPECT_EQ(key.SetType(static_cast<KeyType>(2)), -9994);
    EXPECT_EQ(settings.GetType(), KeyType_Linear);
    EXPECT_TRUE(RaisedGroups().empty());
    EXPECT_TRUE(Finish().empty());
}

TEST_F(KeyFixture, FinishOrderAndOnlyTheSourceWhenOnlyItChanged)
{
    key.GetFillSrcSetIF()->SetXPTInput(static_cast<XPTInput>(3));
    EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{CHUNK_UNSPECIFIED}); // the source's own group
    // A change to the source alone gives exactly one event at the finish, the source report, and
    // no key structure event.
    std::vector<Recorded> events = Finish();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, KEY_SOURCE_ALL);

    key.SetChromaY(1);
    key.SetFillLastBtn(2);
    key.SetAlphaLastBtn(3);
    key.SetPIPMode(Mode_On);
    key.SetDVEMode(Mode_On);
    key.SetPGMMode(1);
    key.SetFillType(KeyFillType_Self);
    key.SetType(KeyType_Luma);
    key.GetAlphaSrcSetIF()->SetMatteCr(9);
    // The key's own writes mark the mixer card group, and the alpha source marks its own
    // unspecified group, each once.
    EXPECT_EQ(RaisedGroups(), (std::vector<eChunkSignalType>{CHUNK_ME_CARD, CHUNK_UNSPECIFIED}));
    std::vector<eFrameListenerEvent> order;
    for (const Recorded& r : Finish())
        order.push_back(r.event);
    // The key sets the finish order, not the order of the writes above, which ran close to the
    // reverse.
    EXPECT_EQ(order, (std::vector<eFrameListenerEvent>{KEY_SOURCE_ALL, MIXER_KEY_TYPE, MIXER_KEY_FILL_VALUE,
                                                       KEY_ON_PVW_PGM, KEY_DVE_MODE, KEY_PIP_MODE,
                                                       MIXER_KEY_ALPHA_LAST_BTN, MIXER_KEY_FILL_LAST_BTN,
                                                       MIXER_KEY_CHROMA_COLOR}));
}

TEST_F(KeyFixture, SourcesNeverReportOnTheirOwnSubjects)
{
    RecordingObserver sourceObserver;
    key.GetAlphaSrcSubject()->RegisterObserver(&sourceObserver);
    key.GetFillSrcSubject()->RegisterObserver(&sourceObserver);
    // Even inside a chunk and through a finish, source writes reach only the key's observer; the
    // source subjects stay silent.
    key.StartChunk();
    key.GetAlphaSrcSetIF()->SetMatteY(1);
    key.GetFillSrcSetIF()->SetMatteY(1);
    Finish();
    EXPECT_TRUE(sourceObserver.Events().empty());
}
} // namespace
