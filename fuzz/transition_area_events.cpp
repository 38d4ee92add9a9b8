// Frame events with arbitrary payloads delivered to the transition areas of
// an M/E bank and of the half mixer (the payloads come from the frame's
// documents): an area never crashes, reads no field the payload does not
// hold and keeps its lamps within their values.
//
// Input: byte 0 picks the event from the areas' table (and, by its top bit,
// the half mixer's area), the rest is the payload text, cut at its first NUL.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TemporaryStoreFolder.h"
#include "ctrlpanel/HalfMixerTBarPanel.h"
#include "ctrlpanel/MixEffectTBarPanel.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"

namespace
{
using fuzzstore::Check;

constexpr eFrameListenerEvent kEvents[] = {
    FRAME_CONNECTED, SOURCE_ALL, KEY_SOURCE_ALL, KEY_ON_PVW_PGM, KEY_AUTO_TRANS_PROGRESS, KEY_IGNORE_ME_TRANS,
    KEY_DVE_MODE, FTB_TRANS_TIME, FTB_BLACK_MODE, DVE_XPT_ASSIGNED, DVE_ARM_MODE, MIXER_AUTO_TRANS_PROGRESS,
    MIXER_TRANS_PROGRESS, MIXER_TBAR_IGNORED, MIXER_TRANS_TIME, MIXER_TRANS_TYPE, MIXER_BG_ARM_STATE,
    MIXER_BG_ARM_STATE_NO_UPDATE, CUSTOM_BUTTON_UPDATE, MEM_LOAD_NUM, BUS_XPT_INPUT_NAME, DSK_EXT_MODE};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::UseTemporaryStoreFolder();
    static TransitionArea* pAreas[2] = {};
    if (!pAreas[0])
    {
        StartFrameMgr();
        GetBusTranslator()->Initialize(0, false);
        pAreas[0] = new MixEffectTBarPanel(0);
        pAreas[1] = new HalfMixerTBarPanel(0);
        for (TransitionArea* p : pAreas)
            p->SetDVEArmSender([](int, int, int) { return eERR_OK; });
    }
    if (size < 1)
        return 0;
    TransitionArea* pArea = pAreas[data[0] >> 7];
    const eFrameListenerEvent eEvent = kEvents[(data[0] & 0x7F) % std::size(kEvents)];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    pArea->ObserverUpdate(eEvent, text.c_str());
    for (int r = 0; r < TransitionArea::kRoles; ++r)
    {
        const eLEDValue e = pArea->GetLampValue(static_cast<TransitionArea::Role>(r));
        Check(e >= BUTTON_OFF && e <= BUTTON_DIM_RED);
    }
    Check(pArea->GetTBarDirection() == TBAR_GOING_UP || pArea->GetTBarDirection() == TBAR_GOING_DOWN);
    return 0;
}
