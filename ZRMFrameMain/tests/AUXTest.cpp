/*
 * Checks the AUX entity's chunk reporting. The last-button setters raise the card's group at once
 * but report only at FinishChunk, after the source. The output's test pattern carries the aux
 * identity. The aux mixer reports type, time and auto transition at once and stores position and
 * curve without a report.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/AUX.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
TEST(AUXEntity, LastButtonsAtTheFinishAfterTheSourcesInTheCardsGroup)
{
    struct Case
    {
        ModuleType type;
        UINT8 slot, aux;
        eChunkSignalType group;
        std::string head;
        eFrameListenerEvent tpEvent;
        std::string tpFields;
    };
    // Each case gives module, slot and aux number, the group expected, the prefix of the
    // last-button texts, and the test pattern's event and leading fields.
    const Case cases[] = {
        {Aux_Output_Module, 1, 3, CHUNK_NAC_CARD, "1|4|3|", NAC_CARD_OUTPUT_TEST_PATTERN, "9 1 20"},
        {Crosspoint_Mixer_Module, 0, 0, CHUNK_ME_CARD, "0|0|0|", ME_CARD_OUTPUT_TEST_PATTERN, "2 0 11"},
        {Crosspoint_Mixer_Module, 0, 5, CHUNK_ME_CARD, "0|0|5|", ME_CARD_OUTPUT_TEST_PATTERN, "2 0 16"},
    };
    for (const Case& c : cases)
    {
        AUXSettings settings;
        AUXStatus status;
        AUX aux(c.type, c.slot, c.aux, &settings, &status);
        RecordingObserver observer;
        aux.RegisterObserver(&observer);
        aux.GetSrc()->RegisterObserver(&observer);
        aux.GetPvwSrc()->RegisterObserver(&observer);
        aux.GetOutput()->GetTestPattern()->RegisterObserver(&observer);
        InitPostCheckVars();
        aux.StartChunk();
        EXPECT_EQ(aux.SetPGMLastBtn(12), eERR_OK);
        EXPECT_EQ(aux.SetPVWLastBtn(7), eERR_OK);
        // Setting the buttons raises only the card's group and reports nothing yet.
        EXPECT_EQ(RaisedGroups(), std::vector<eChunkSignalType>{c.group});
        aux.GetPvwSrcSetIF()->SetMatteY(100);
        EXPECT_TRUE(observer.Events().empty());
        aux.FinishChunk();
        // FinishChunk reports the preview source's change first, then PVW 7, then PGM 12; a second
        // FinishChunk has nothing left to report.
        ASSERT_EQ(observer.Events().size(), 3u) << c.head;
        EXPECT_EQ(observer.Events()[0].event, SOURCE_ALL);
        EXPECT_EQ(observer.Events()[1], (Recorded{AUX_PVW_LAST_BTN, c.head + "7"}));
        EXPECT_EQ(observer.Events()[2], (Recorded{AUX_PGM_LAST_BTN, c.head + "12"}));
        observer.Clear();
        aux.FinishChunk();
        EXPECT_TRUE(observer.Events().empty());
        // The output carries the aux output's identity.
        TestPatternSetIF* tp = aux.GetOutputSetIF()->GetTestPatternSetIF();
        tp->SetTestPattern(TestPattern_Burst);
        tp->EndChunk();
        // The pattern report ends with the reported pattern and then the aux number as output
        // index, so aux 5 gives "2 0 16 6 5".
        EXPECT_EQ(observer.Events(),
                  (std::vector<Recorded>{{c.tpEvent, c.tpFields + " 6 " + std::to_string(c.aux)}}));
    }
}

TEST(AuxMixerEntity, ImmediateReportsAndTheTransitionStored)
{
    AuxMixerSettings settings;
    AuxMixerStatus status;
    // The sources and their records are passed as null; the report head "3 2 1" follows the
    // module, card 2 and channel 1.
    AuxMixer mixer(&settings, &status, Universal_Output_Module, 2, 1, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
    RecordingObserver observer;
    mixer.RegisterObserver(&observer);
    InitPostCheckVars();
    EXPECT_EQ(mixer.SetMixerType(eAuxMixer_Mixer), eERR_OK);
    EXPECT_EQ(mixer.SetTransTime(60), eERR_OK);
    EXPECT_EQ(mixer.SetAutoTransInProgress(1), eERR_OK);
    // Position and curve are kept in the mirror (they used to be dropped).
    EXPECT_EQ(mixer.SetTransPos(2048), eERR_OK);
    EXPECT_EQ(mixer.SetTransCurve(static_cast<TransCurve>(1)), eERR_OK);
    // Position and curve land in the settings but send no report, and none of the setters raises a
    // group.
    EXPECT_EQ(settings.GetTransPos(), 2048);
    EXPECT_EQ(settings.GetTransCurve(), static_cast<TransCurve>(1));
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{AUX_OUT_MIXER_TYPE, "3 2 1 1"},
                                                       {AUX_OUT_TRANS_TIME, "3 2 1 60"},
                                                       {AUX_OUT_AUTO_TRANS, "3 2 1 1"}}));
    EXPECT_TRUE(RaisedGroups().empty());
}

TEST(AuxMixerEntity, MixerCardAuxFiveProgress)
{
    AUXSettings settings;
    AUXStatus status;
    AUX aux(Crosspoint_Mixer_Module, 0, 5, &settings, &status);
    RecordingObserver observer;
    aux.GetAuxMixer()->RegisterObserver(&observer);
    aux.GetAuxMixerSetStatusIF()->SetAutoTransInProgress(1);
    // The crosspoint mixer's aux 5 reports at once with the head "0 0 5", from slot 0 and aux 5.
    EXPECT_EQ(observer.Events(), (std::vector<Recorded>{{AUX_OUT_AUTO_TRANS, "0 0 5 1"}}));
}
} // namespace
