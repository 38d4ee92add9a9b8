// Frame events with arbitrary payloads delivered to an M/E bank (the
// payloads come from the frame's documents): the bank never crashes, reads
// no field the payload does not hold, and keeps every row's last button,
// key type and fill type within range.
//
// Input: byte 0 picks the event from the bank's table, the rest is the
// payload text, cut at its first NUL.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TemporaryStoreFolder.h"
#include "ctrlpanel/MixerEffect.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"

namespace
{
using fuzzstore::Check;

constexpr eFrameListenerEvent kEvents[] = {
    FRAME_CONNECTED, SLOT_STATUS_AND_TYPE, SOURCE_ALL, KEY_SOURCE_ALL, KEY_ON_PVW_PGM, KEY_MATTE,
    KEY_FILL_AND_MATTE, KEY1_ARM_STATE, KEY2_ARM_STATE, KEY_IGNORE_ME_TRANS, FTB_AUTO_TRANS_PROGRESS,
    FTB_BLACK_MODE, MIXER_TBAR_VALUE, MIXER_TRANS_PROGRESS, MIXER_BG_SRC_XPT, MIXER_BG_SRC_MATTE_YCBCR,
    MIXER_BG_SRC_TP, MIXER_BG_ARM_STATE, MIXER_BG_ARM_STATE_NO_UPDATE, MIXER_BG_PVW_LAST_BTN,
    MIXER_BG_PGM_LAST_BTN, MIXER_EFFECT_CUSTOM_CHANGED, MIXER_PVW_LED_VALUE, MIXER_KEY_ALPHA_LED_VALUE,
    MIXER_KEY_FILL_LED_VALUE, MIXER_KEY_TYPE, MIXER_KEY_TYPE_INTERNAL, MIXER_KEY_FORCE_FILL_TO_SELF,
    MIXER_KEY_ALPHA_LAST_BTN, MIXER_KEY_FILL_LAST_BTN, CUSTOM_BUTTON_UPDATE, MIXER_KEY_BUS_TYPE_VALUE,
    MIXER_KEY_FILL_VALUE, MIXER_KEY_FILL_VALUE_INTERNAL, BUS_INPUT, BUS_LINEAR_KEY_INPUT, DSK_EXT_MODE,
    ME_ORDER_TYPE};

bool InRow(eButtonNumIdxType e) { return e >= BUTTON_UNKNOWN && e < 62; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::UseTemporaryStoreFolder();
    static MixerEffect* pBank = [] {
        StartFrameMgr();
        GetBusTranslator()->Initialize(0, false);
        return new MixerEffect(0);
    }();
    if (size < 1)
        return 0;
    const eFrameListenerEvent eEvent = kEvents[data[0] % std::size(kEvents)];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    pBank->ObserverUpdate(eEvent, text.c_str());
    Check(InRow(pBank->GetPGMLastBtn()) && InRow(pBank->GetPVWLastBtn()));
    for (int k = 0; k < 2; ++k)
    {
        Check(InRow(pBank->GetKeyCutLastBtn(k)) && InRow(pBank->GetKeyFillLastBtn(k)));
        Check(pBank->GetKeyType(k) >= eKT_Luma && pBank->GetKeyType(k) <= eKT_Chroma);
        Check(pBank->GetKeyFillType(k) >= KeyFillType_Self && pBank->GetKeyFillType(k) <= KeyFillType_Matte);
    }
    return 0;
}
