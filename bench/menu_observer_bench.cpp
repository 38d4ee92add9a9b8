// The menu's observer over a realistic mix of change events (card states,
// input values, a window, an EDID format, key names, the frame's video
// format) into a GUI that drops every value, against the bare parse of the
// same texts with sscanf, alternately in the same loop. Goal: at most 2x.
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "AgainstParse.h"
#include "QuietLog.h"
#include "Summary.h"
#include "TemporaryFolder.h"

#include "MenuFakes.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"
#include "menuctrl/MenuCtrlInterface.h"
#include "touchscreen/GuiControl.h"

namespace
{
// One event of the mix and the format its bare parse reads it with.
struct MixedEvent
{
    eFrameListenerEvent eEvent;
    const char* szText;
    const char* szFormat;
};
const MixedEvent kMix[] = {
    {SLOT_STATUS_AND_TYPE, "3 1 2", "%d %d %d"},
    {UIC_CARD_STATE, "1 1 2 3", "%d %d %d %d"},
    {FREEZE_INPUT, "2 1 2 3 1", "%d %d %d %d %d"},
    {ACTIVE_CONNECTOR, "1 1 2 3 3", "%d %d %d %d %d"},
    {FRAME_INPUT_SHARPNESS, "1 2 1 2 40", "%d %d %d %d %d"},
    {LEVEL_B_SUPPORT, "3 1", "%d %d"},
    {FRAME_INPUT_NIC_RECT, "0 2 1 1 10 20 300 400", "%d %d %d %d %d %d %d %d"},
    {FRAME_INPUT_UIC_RECT, "1 1 2 3 10 20 300 400 0 0 1920 1080 5 6 7 8 0.500000 0.250000 1.000000 0.000000 2 1.777778",
     "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %f %f %f %f %d %f"},
    {EDID_VIDEO_FORMAT, "1|3|2|3|1280x1024 @60", "%d|%d|%d|%d|%63s"},
    {KEY_SOURCE_ALL, "1 0 1 0 12 4096 32768 32768 1 -1 0 0 0 12 4096 32768 32768 1 -1", "%d %d %d"},
    {BLACK_LOS, "1", "%d"},
    {VIDEO_FORMAT, "1 2 0 1 3", "%d %d %d %d %d"},
};

// The menu with everything installed over a temporary store folder.
struct Installed
{
    Installed()
    {
        bench::TemporaryStoreFolder("menubench");
        StartFrameMgr();
        bus.Initialize(0, false);
        SetBusTranslator(&bus);
        SetCtrlMainOps(&core);
    }
    ~Installed()
    {
        SetCtrlMainOps(nullptr);
        SetBusTranslator(nullptr);
    }
    BusTranslator bus;
    menutest::BusViewCore core = [] {
        menutest::BusViewCore c;
        c.Select("key alpha", 0, 1, menutest::Pattern(TestPattern_Black));
        c.Select("key fill", 0, 1, menutest::Pattern(TestPattern_75PColorBars));
        return c;
    }();
    TouchScreenGUI gui{std::make_unique<menutest::ValueHookGui>(
        [](const QString& item, const QString& group, const QVariant& value) {
            benchmark::DoNotOptimize(item.size() + group.size());
            benchmark::DoNotOptimize(value.isValid());
        })};
};

int BareParse(const MixedEvent& e)
{
    int v[24] = {};
    float f[6] = {};
    char name[64] = {};
    if (e.eEvent == FRAME_INPUT_UIC_RECT)
        return std::sscanf(e.szText, e.szFormat, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
                           &v[9], &v[10], &v[11], &v[12], &v[13], &v[14], &v[15], &f[0], &f[1], &f[2], &f[3], &v[16],
                           &f[4]);
    if (e.eEvent == EDID_VIDEO_FORMAT)
        return std::sscanf(e.szText, e.szFormat, &v[0], &v[1], &v[2], &v[3], name);
    return std::sscanf(e.szText, e.szFormat, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
}

void BM_MenuObserverMix(benchmark::State& state)
{
    Installed installed;
    MenuCtrlInterface* pMenu = GetMenuCtrlObject();
    TimeAgainst(
        state, "menu",
        [pMenu] {
            for (const MixedEvent& e : kMix)
                benchmark::DoNotOptimize(pMenu->ObserverUpdate(e.eEvent, e.szText));
        },
        [] {
            for (const MixedEvent& e : kMix)
                benchmark::DoNotOptimize(BareParse(e));
        },
        "parse");
}
BENCHMARK(BM_MenuObserverMix);

const bool kMixCompare = bench::Compare({"twelve change events through the menu's observer into a GUI that drops them",
                                         "sscanf of the same texts", {"BM_MenuObserverMix", "menu_ns"},
                                         {"BM_MenuObserverMix", "parse_ns"}, "ratio", 2.0});
} // namespace
