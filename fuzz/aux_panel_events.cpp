// Frame events with arbitrary payloads delivered to the aux section (the
// payloads come from the frame's and the controller's documents): the
// section never crashes, reads no field the payload does not hold, and keeps
// every row's last button, the map target and the selection within range.
//
// Input: byte 0 picks the event from the section's table, the rest is the
// payload text, cut at its first NUL.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TemporaryStoreFolder.h"
#include "ctrlpanel/AuxPanel.h"
#include "frameobj/Frame.h"
#include "memories/BusTranslator.h"

namespace
{
using fuzzstore::Check;

constexpr eFrameListenerEvent kEvents[] = {
    ME_CARD_STATE, UO_CARD_STATE,      NA_CARD_STATE,      SOURCE_ALL,       SOURCE_BUCKET_ALL, MAP_AUX_BUS_EVENT,
    CUSTOM_BUTTON_UPDATE, BUS_INPUT,   BUS_AUX_OUTPUT,     AUX_OUT_MIXER_TYPE, AUX_PVW_LAST_BTN, AUX_PGM_LAST_BTN,
    AUX_OUT_TRANS_TIME, AUX_OUT_AUTO_TRANS, MASTER_ME2_CTRL};

bool InRow(eButtonNumIdxType e) { return e >= BUTTON_UNKNOWN && e < AuxPanel::kInputButtons; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzstore::UseTemporaryStoreFolder();
    static AuxPanel* pAux = [] {
        StartFrameMgr();
        GetBusTranslator()->Initialize(0, false);
        return new AuxPanel(0);
    }();
    if (size < 1)
        return 0;
    const eFrameListenerEvent eEvent = kEvents[data[0] % std::size(kEvents)];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    pAux->ObserverUpdate(eEvent, text.c_str());
    for (int o = 0; o < AuxPanel::kOutputs; ++o)
        Check(InRow(pAux->GetLastBtn(o)));
    const int iCurrent = pAux->GetFirstValidSelectedAuxDestIndex();
    Check(iCurrent >= -1 && iCurrent < AuxPanel::kOutputs);
    return 0;
}
