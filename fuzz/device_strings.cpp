// Arbitrary text as a touch-screen device string: every parser either
// refuses it or writes indices that address a card, channel, key frame or
// crosspoint the frame has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/MirrorFrameModel.h"
#include "root/FrameSettings.h"
#include "root/FrameStatus.h"
#include "source/SrcTypes.h"

namespace
{
// Aborting turns a broken invariant into a crash that libFuzzer records and keeps as a failing
// input.
void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

// Both ends are inclusive: In(5, 0, 5) holds and In(6, 0, 5) does not.
bool In(int v, int first, int last) { return v >= first && v <= last; }

// A frame with universal input cards in slots 2 to 7, installed once.
void InstallMirror()
{
    // Each of the three is built once, never freed, and shared by every later input.
    static FrameSettings* pSettings = new FrameSettings();
    static FrameStatus* pStatus = new FrameStatus();
    // The lambda runs only on the first call, so slot types are set once: slot 1 native, slots 2
    // to 7 universal input.
    static MirrorFrameModel* pModel = [] {
        for (int s = SlotNum_2; s <= SlotNum_7; ++s)
            pStatus->SetSlotModuleType(SlotNumber(s), Universal_Input_Module);
        pStatus->SetSlotModuleType(SlotNum_1, Native_Input_Module);
        return new MirrorFrameModel(pSettings, pStatus);
    }();
    // The same model is installed again on every input; only the first call builds it.
    SetCtrlFrameModel(pModel);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InstallMirror();
    const std::string device(reinterpret_cast<const char*>(data), size);

    int xpt = -1;
    bool dsk = false;
    eDataLabel label = eDataLabel(0);
    // Both values of the last argument are tried, so each check below must hold with and without
    // it.
    for (bool check : {false, true})
    {
        const eSysErrors e = ConvertDeviceToXPT(device, &xpt, &dsk, &label, check);
        if (e == eERR_OK)
            Check(dsk ? In(xpt, 0, 1) : In(xpt, 0, kXPTInputCount - 2));
        if (e == eERR_OK)
            Check(label == eSDIInput || label == eHD15Input || label == eDVIInput);
        // Whatever the string, the result is one of these four codes.
        Check(e == eERR_OK || e == eERR_OUT_OF_RANGE || e == eERR_CMD_PARAM_ERROR || e == eERR_FAILED);
    }

    ModuleType module = Unknown_Module;
    int slot = 0;
    int input = 0;
    tag_eConnectorType conn = eCONN_SDI;
    // Only slot, input and connector are checked; the module type is not.
    if (ConvertDeviceToParams(device, &module, &slot, &input, &conn) == eERR_OK)
        Check(In(slot, 1, 14) && In(input, 1, 8) && In(conn, eCONN_SDI, eCONN_DVI));
    int output = 0;
    if (ConvertOutputDeviceToParams(device, &module, &slot, &output) == eERR_OK)
        Check(In(slot, 1, 14) && In(output, 0, 15));

    int card = -1;
    int channel = -1;
    int keyFrame = -1;
    // Card 0 to 5 gives six values, as many as the universal input slots installed above.
    if (ConvertDeviceToUICNumber(device, &card, &channel, &label) == eERR_OK)
        Check(In(card, 0, 5) && In(channel, 0, 1));
    if (ConvertDeviceToUOCIndex(device, &card, &channel) == eERR_OK)
        Check(In(card, 0, 2) && In(channel, 0, 1));
    if (ConvertDeviceToDVEIndex(device, &card, &channel, &keyFrame) == eERR_OK)
        Check(In(card, 0, 1) && In(channel, 0, 1) && In(keyFrame, 0, 1));
    return 0;
}
