// Frame events with arbitrary payloads delivered to the half mixer (the
// payloads come from the frame's documents): the half mixer never crashes,
// reads no field the payload does not hold, and keeps every row's last
// button, the DSK's key type and fill type and the preview row's mode within
// range.
//
// Input: byte 0 picks the event from the half mixer's table, the rest is the
// payload text, cut at its first NUL.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TemporaryStoreFolder.h"
#include "ctrlpanel/HalfMixer.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"

namespace
{
using fuzzstore::Check;

constexpr eFrameListenerEvent kEvents[] = {
    FRAME_CONNECTED, SLOT_STATUS_AND_TYPE, SOURCE_ALL, KEY_SOURCE_ALL, KEY_ON_PVW_PGM, KEY_MATTE,
    KEY_FILL_AND_MATTE, DSK_ARM_STATE, FTB_AUTO_TRANS_PROGRESS, FTB_BLACK_MODE, DSK_BUTTON_EVENT, MAP_BUS_EVENT,
    MIXER_TBAR_VALUE, MIXER_TRANS_PROGRESS, MIXER_BG_SRC_XPT, MIXER_BG_SRC_MATTE_YCBCR, MIXER_BG_SRC_TP,
    MIXER_BG_ARM_STATE, MIXER_BG_ARM_STATE_NO_UPDATE, MIXER_BG_PVW_LAST_BTN, MIXER_BG_PGM_LAST_BTN, MIXER_KEY_TYPE,
    MIXER_KEY_TYPE_INTERNAL, MIXER_KEY_FORCE_FILL_TO_SELF, MIXER_KEY_ALPHA_LAST_BTN, MIXER_KEY_FILL_LAST_BTN,
    CUSTOM_BUTTON_UPDATE, MIXER_KEY_BUS_TYPE_VALUE, MIXER_KEY_FILL_VALUE, MIXER_KEY_FILL_VALUE_INTERNAL,
    BUS_INPUT_UPDATE_MODE, BUS_INPUT, BUS_LINEAR_KEY_INPUT, DSK_EXT_MODE, MASTER_ME2_CTRL};

bool InRow(eButtonNumIdxType e) { return e >= BUTTON_UNKNOWN && e < 72; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::UseTemporaryStoreFolder();
    static HalfMixer* pHalf = [] {
        StartFrameMgr();
        GetBusTranslator()->Initialize(0, false);
        return new HalfMixer(0);
    }();
    if (size < 1)
        return 0;
    const eFrameListenerEvent eEvent = kEvents[data[0] % std::size(kEvents)];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    pHalf->ObserverUpdate(eEvent, text.c_str());
    Check(InRow(pHalf->GetPGMLastBtn()) && InRow(pHalf->GetPVWLastBtn()));
    Check(InRow(pHalf->GetKeyCutLastBtn(0)) && InRow(pHalf->GetKeyFillLastBtn(0)));
    Check(pHalf->GetDSKType() >= eKT_Luma && pHalf->GetDSKType() <= eKT_Chroma);
    Check(pHalf->GetDSKFillType() >= KeyFillType_Self && pHalf->GetDSKFillType() <= KeyFillType_Matte);
    Check(pHalf->GetPreviewBusMode() >= HalfMixer::SHOW_PREVIEW_MODE &&
          pHalf->GetPreviewBusMode() <= HalfMixer::SHOW_MAP_MODE);
    return 0;
}
