// A store that refuses a value: every entity setter hands the refusal back,
// reports nothing (at once or at the finish) and raises no change group,
// also where the setter reports at once or counts a section as changed.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingObserver.h"
#include "frameobj/AUX.h"
#include "frameobj/DVEChannel.h"
#include "frameobj/Input.h"
#include "frameobj/KeyFrame.h"
#include "frameobj/ME.h"
#include "frameobj/MVCard.h"
#include "frameobj/MVPIP.h"
#include "frameobj/StillStore.h"
#include "frameobj/UOCard.h"
#include "frameobj/UOChannel.h"
#include "frameobj/VidRef.h"
#include "frameobj/VideoFormat.h"

using frameobj::testing::RaisedGroups;
using frameobj::testing::Recorded;
using frameobj::testing::RecordingObserver;

namespace
{
// Every refusing store answers with this one code, so a refusal handed back by the entity can be
// told from any other error it might produce.
constexpr eSysErrors kRefused = eERR_OUT_OF_RANGE;

// Records whose one store refuses every value.
struct RefusingMEStatus : MEStatus
{
    // Only the named setter is overridden; every other store of the record keeps its base
    // behaviour, so the entity's other steps run as usual.
    eSysErrors SetAutoTransInProgress(UINT8) override { return kRefused; }
};
struct RefusingAuxMixerStatus : AuxMixerStatus
{
    eSysErrors SetAutoTransInProgress(UINT8) override { return kRefused; }
};
struct RefusingDVEChannelSettings : DVEChannelSettings
{
    eSysErrors SetName(const char*) override { return kRefused; }
    eSysErrors SetSharpness(INT16) override { return kRefused; }
};
struct RefusingKeyFrameSettings : KeyFrameSettings
{
    eSysErrors SetOpacity(float) override { return kRefused; }
};
struct RefusingMVCardSettings : MVCardSettings
{
    eSysErrors SetOutputFormat(eMVFormat) override { return kRefused; }
};
struct RefusingMVLayoutSettings : MVLayoutSettings
{
    eSysErrors SetMVLayoutType(eMVLayoutType) override { return kRefused; }
};
struct RefusingMVPIPSettings : MVPIPSettings
{
    eSysErrors SetPIPEnable(Mode) override { return kRefused; }
    eSysErrors SetUMDTitle(const char*) override { return kRefused; }
};
struct RefusingMVClockSettings : MVClockSettings
{
    eSysErrors SetClock24HourMode(Mode) override { return kRefused; }
};
struct RefusingMVClockStatus : MVClockStatus
{
    eSysErrors SetLTCDetected(UINT8) override { return kRefused; }
};
struct RefusingVidRefSettings : VidRefSettings
{
    // VidRef records take an index and tag when built; the refusing ones pass the same values the
    // plain records below are given.
    RefusingVidRefSettings() : VidRefSettings(0, eVidRefTag) {}
    eSysErrors SetOutHPhase(INT32) override { return kRefused; }
};
struct RefusingVidRefStatus : VidRefStatus
{
    RefusingVidRefStatus() : VidRefStatus(0, eVidRefTag) {}
    eSysErrors SetInRefStatus(SyncStatus) override { return kRefused; }
};
struct RefusingUOChannelSettings : UOChannelSettings
{
    eSysErrors SetSharpness(INT16) override { return kRefused; }
};
struct RefusingUOCardStatus : UOCardStatus
{
    eSysErrors SetHasVxp(bool) override { return kRefused; }
};
struct RefusingInputStatus : InputStatus
{
    eSysErrors SetSyncDetected(UINT8) override { return kRefused; }
};
struct RefusingStillStoreStatus : StillStoreStatus
{
    eSysErrors SetHSize(UINT16) override { return kRefused; }
};

// What one refused call left behind: its result, every event up to and
// including the entity's finish, and the change groups raised.
struct Outcome
{
    eSysErrors result = eERR_OK;
    std::vector<Recorded> events;
    std::vector<eChunkSignalType> groups;
};

// Registers the observer, calls the setter, finishes the entity's chunk.
template <class Entity>
Outcome Refuse(Entity& entity, const std::function<eSysErrors(Entity&)>& set,
               const std::function<void(Entity&)>& finish)
{
    // The observer lives only for this call, so both the setter and the finish must run here while
    // it is registered.
    RecordingObserver observer;
    entity.RegisterObserver(&observer);
    // The change-group flags are process-wide, so clearing them here makes RaisedGroups show only
    // what this setter and finish raised, not what an earlier case left set.
    InitPostCheckVars();
    Outcome out;
    out.result = set(entity);
    // The finish runs even after a refusal, because a setter that defers its report would speak
    // only at the finish; an empty record then covers both at-once and deferred reports.
    finish(entity);
    out.events = observer.Events();
    out.groups = RaisedGroups();

    return out;
}

// Runs each refusing case and checks the three parts of its Outcome: the setter's result, no
// events and no raised groups.
TEST(RefusedStore, TheSetterAnswersTheRefusalAndNothingIsReportedOrFlagged)
{
    // Each case builds its own entity and records inside its lambda, so only the group flags,
    // which Refuse resets, are shared between cases.
    const struct
    {
        const char* name;
        std::function<Outcome()> run;
        // Defaults to kRefused, so only the video format case has to name its expected result.
        eSysErrors expected = kRefused;
    } cases[] = {
        {"ME auto transition in progress",
         [] {
             MESettings settings;
             RefusingMEStatus status;
             ME me(MIXER_PANEL, 0, &settings, &status);
             return Refuse<ME>(me, [](ME& e) { return e.SetAutoTransInProgress(1); }, [](ME& e) { e.FinishChunk(); });
         }},
        {"aux mixer auto transition",
         [] {
             AuxMixerSettings settings;
             RefusingAuxMixerStatus status;
             // The aux mixer's finish lambda is empty, so only what the setter itself reports or
             // raises is checked.
             AuxMixer mixer(&settings, &status, Universal_Output_Module, 2, 1, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr);
             return Refuse<AuxMixer>(
                 mixer, [](AuxMixer& e) { return e.SetAutoTransInProgress(1); }, [](AuxMixer&) {});
         }},
        {"DVE channel name",
         [] {
             RefusingDVEChannelSettings settings;
             DVEChannelStatus status;
             DVEChannel channel(0, nullptr, &settings, &status, 1);
             return Refuse<DVEChannel>(
                 channel, [](DVEChannel& e) { return e.SetName("Sky"); }, [](DVEChannel& e) { e.FinishChunk(); });
         }},
        {"DVE channel sharpness",
         [] {
             RefusingDVEChannelSettings settings;
             DVEChannelStatus status;
             DVEChannel channel(0, nullptr, &settings, &status, 1);
             return Refuse<DVEChannel>(
                 channel, [](DVEChannel& e) { return e.SetSharpness(3); }, [](DVEChannel& e) { e.FinishChunk(); });
         }},
        {"DVE key frame opacity",
         [] {
             RefusingKeyFrameSettings settings;
             KeyFrameStatus status;
             KeyFrame keyFrame(0, 0, 1, &settings, &status);
             return Refuse<KeyFrame>(
                 keyFrame, [](KeyFrame& e) { return e.SetOpacity(50.0f); }, [](KeyFrame& e) { e.FinishChunk(); });
         }},
        {"multiviewer output format",
         [] {
             RefusingMVCardSettings settings;
             MVCardStatus status;
             MVCard card(settings, status);
             return Refuse<MVCard>(
                 card, [](MVCard& e) { return e.SetOutputFormat(static_cast<eMVFormat>(2)); },
                 [](MVCard& e) { e.EndChunk(); });
         }},
        {"multiviewer layout",
         [] {
             RefusingMVLayoutSettings settings;
             MVLayoutStatus status;
             MVLayout layout(settings, status);
             return Refuse<MVLayout>(
                 layout, [](MVLayout& e) { return e.SetMVLayoutType(static_cast<eMVLayoutType>(1)); },
                 [](MVLayout& e) { e.FinishChunk(); });
         }},
        {"multiviewer window enable",
         [] {
             RefusingMVPIPSettings settings;
             MVPIPStatus status;
             // Both window cases use window 3, but each builds its own records, so the two
             // refusals share no state.
             MVPIP pip(3, settings, status);
             return Refuse<MVPIP>(
                 pip, [](MVPIP& e) { return e.SetPIPEnable(Mode_Off); }, [](MVPIP& e) { e.FinishChunk(); });
         }},
        {"multiviewer window title",
         [] {
             RefusingMVPIPSettings settings;
             MVPIPStatus status;
             MVPIP pip(3, settings, status);
             return Refuse<MVPIP>(
                 pip, [](MVPIP& e) { return e.SetUMDTitle("CAM 1"); }, [](MVPIP& e) { e.FinishChunk(); });
         }},
        {"multiviewer clock format",
         [] {
             RefusingMVClockSettings settings;
             MVClockStatus status;
             MVClock clock(settings, status);
             return Refuse<MVClock>(
                 clock, [](MVClock& e) { return e.SetClock24HourMode(Mode_On); }, [](MVClock& e) { e.FinishChunk(); });
         }},
        {"multiviewer time code detected",
         [] {
             MVClockSettings settings;
             RefusingMVClockStatus status;
             MVClock clock(settings, status);
             return Refuse<MVClock>(
                 clock, [](MVClock& e) { return e.SetLTCDetected(1); }, [](MVClock& e) { e.FinishChunk(); });
         }},
        {"video reference output phase",
         [] {
             RefusingVidRefSettings settings;
             VidRefStatus status(0, eVidRefTag);
             VidRef ref(settings, status);
             // VidRef also gets an empty finish, so only the setter's own effect is checked.
             return Refuse<VidRef>(ref, [](VidRef& e) { return e.SetOutHPhase(12); }, [](VidRef&) {});
         }},
        {"video reference input status",
         [] {
             VidRefSettings settings(0, eVidRefTag);
             RefusingVidRefStatus status;
             VidRef ref(settings, status);
             return Refuse<VidRef>(
                 ref, [](VidRef& e) { return e.SetInRefStatus(static_cast<SyncStatus>(1)); }, [](VidRef&) {});
         }},
        {"universal output sharpness",
         [] {
             RefusingUOChannelSettings settings;
             UOChannelStatus status;
             UOChannel channel(1, settings, status, 0);
             return Refuse<UOChannel>(
                 channel, [](UOChannel& e) { return e.SetSharpness(4); }, [](UOChannel& e) { e.FinishChunk(); });
         }},
        {"universal output deinterlacer fitted",
         [] {
             UOCardSettings settings;
             RefusingUOCardStatus status;
             UOCard card(1, &settings, &status);
             return Refuse<UOCard>(card, [](UOCard& e) { return e.SetHasVxp(true); }, [](UOCard& e) { e.FinishChunk(); });
         }},
        {"input sync detected",
         [] {
             InputSettings settings;
             RefusingInputStatus status;
             Input input(0, InputSel_NIC_Input, 0, eCONN_SDI, &settings, &status, true);
             return Refuse<Input>(
                 input,
                 [](Input& e) {
                     // Input's chunk is opened before the setter, so the refusal happens inside an
                     // open chunk that EndChunk then closes.
                     e.StartChunk();
                     return e.SetSyncDetected(1);
                 },
                 [](Input& e) { e.EndChunk(); });
         }},
        {"still size",
         [] {
             StillStoreSettings settings;
             RefusingStillStoreStatus status;
             StillStore still(settings, status, 2);
             return Refuse<StillStore>(
                 still, [](StillStore& e) { return e.SetHSize(720); }, [](StillStore& e) { e.EndChunk(); });
         }},
        {"video format class past the last",
         [] {
             VideoFormatSettings settings;
             VideoFormat format;
             // The format entity is default-constructed and receives its record through Init
             // rather than its constructor.
             format.Init(&settings, Frame_Format, Crosspoint_Mixer_Module, 0, 0, eCONN_SDI, true);
             return Refuse<VideoFormat>(
                 format,
                 [](VideoFormat& e) {
                     e.StartChunk();
                     // Here the refusal comes from the format entity's own type check, not from a
                     // refusing store, which is why this case expects eERR_VIDFMT_TYPE.
                     return e.FormatSetType(static_cast<eFormatType>(33));
                 },
                 [](VideoFormat& e) { e.EndChunk(); });
         },
         eERR_VIDFMT_TYPE},
    };
    for (const auto& c : cases)
    {
        // Tags every failure below with the case name.
        SCOPED_TRACE(c.name);
        const Outcome out = c.run();
        EXPECT_EQ(out.result, c.expected);
        // The streamed event is evaluated only when the expectation fails, that is, when the
        // record is non-empty, so front() is never called on an empty vector.
        EXPECT_TRUE(out.events.empty()) << out.events.front();
        // Empty means no group from CHUNK_DVE_CARD through CHUNK_UNSPECIFIED was raised between
        // InitPostCheckVars and the end of the finish.
        EXPECT_TRUE(out.groups.empty());
    }
}
} // namespace
