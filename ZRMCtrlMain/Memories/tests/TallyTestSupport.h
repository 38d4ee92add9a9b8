// A scripted panel bus view for the tally tests: the controller core answers
// the buses, lamps and key flags a test sets, and counts the getter calls.
#pragma once

#include <atomic>

#include "Interface/CtrlMainOps.h"
#include "RecordingCtrlMainOps.h"

// Two crosspoints the tests place on buses: definitions watch kCamera, and kOtherCamera is there
// to not match.
constexpr XPTInput kCamera = static_cast<XPTInput>(12);
constexpr XPTInput kOtherCamera = static_cast<XPTInput>(14);

// Builds a plain crosspoint entry on the native input module, the kind the tally matches against a
// definition's source.
inline CtrlBusElement Xpt(XPTInput eInput)
{
    CtrlBusElement e;
    e.InitToXPTInput("CAM", eInput, Native_Input_Module);
    return e;
}

// Default lamps read as on air for programme and as at rest for preview and keys, so a test
// changes only what its case needs.
class ScriptedBusView : public RecordingCtrlMainOps
{
public:
    // The sink given to the recording base discards everything it receives.
    ScriptedBusView() : RecordingCtrlMainOps([](std::string) {}) {}

    // Banks: 0 the half bank, 1 M/E 1, 2 M/E 2.
    CtrlBusElement pgm[3], pvw[3];
    eLEDValue pgmLamp[3] = {BUTTON_RED, BUTTON_RED, BUTTON_RED};
    eLEDValue pvwLamp[3] = {BUTTON_ON, BUTTON_ON, BUTTON_ON};
    CtrlBusElement aux[30], auxPvw[30];
    // All aux preview lamps start zeroed, so an aux preview counts only when a test sets
    // BUTTON_RED.
    eLEDValue auxPvwLamp[30] = {};
    // Key entries 0 to 9 as the tally names them; key lamps and flags: 0 the
    // half bank's DSK, 1 + bank * 2 + key for the M/E keys.
    CtrlBusElement keys[10];
    eLEDValue keyLamp[5] = {BUTTON_ON, BUTTON_ON, BUTTON_ON, BUTTON_ON, BUTTON_ON};
    bool keyPvw[5] = {}, keyPgm[5] = {};
    Mode extDSK = Mode_Off;
    mutable std::atomic<long> calls{0};

    CtrlBusElement GetHME_PGMBusInfo(int) override { return Count(pgm[0]); }
    CtrlBusElement GetHME_PVWBusInfo(int) override { return Count(pvw[0]); }
    eLEDValue GetHME_ProgramBusActiveBtnValue() override { return Count(pgmLamp[0]); }
    eLEDValue GetHME_PreviewBusActiveBtnValue() override { return Count(pvwLamp[0]); }
    // M/E bank b reads entry b + 1, because entry 0 belongs to the half bank.
    CtrlBusElement GetME_PGMBusInfo(int b) override { return Count(pgm[b + 1]); }
    CtrlBusElement GetME_PVWBusInfo(int b) override { return Count(pvw[b + 1]); }
    eLEDValue GetME_ProgramBusActiveBtnValue(int b) override { return Count(pgmLamp[b + 1]); }
    eLEDValue GetME_PreviewBusActiveBtnValue(int b) override { return Count(pvwLamp[b + 1]); }
    CtrlBusElement GetAUXOutputInfo(int a) override { return Count(aux[a]); }
    CtrlBusElement GetAUXPreviewOutputInfo(int a) override { return Count(auxPvw[a]); }
    eLEDValue GetAUXPreviewActiveBtnValue(int a) override { return Count(auxPvwLamp[a]); }
    CtrlBusElement GetHME_DSKAlphaBusInfo(int) override { return Count(keys[0]); }
    CtrlBusElement GetHME_DSKFillBusInfo(int) override { return Count(keys[1]); }
    eLEDValue GetHME_KeyBusActiveBtnValue() override { return Count(keyLamp[0]); }
    bool GetHME_DSKOnPVW() override { return Count(keyPvw[0]); }
    bool GetHME_DSKOnPGM() override { return Count(keyPgm[0]); }
    Mode GetExtDSKMode() override { return Count(extDSK); }
    // M/E key entries pair up: for bank b and key k, alpha is 2 + 4b + 2k and fill one above it;
    // bank 0 key 1 reads alpha 4 and fill 5.
    CtrlBusElement GetME_KeyAlphaBusInfo(int b, int k) override { return Count(keys[2 + b * 4 + k * 2]); }
    CtrlBusElement GetME_KeyFillBusInfo(int b, int k) override { return Count(keys[3 + b * 4 + k * 2]); }
    // Key lamps and flags use 1 + 2b + k, so bank 1 key 1 is entry 4.
    eLEDValue GetME_KeyBusActiveBtnValue(int b, int k) override { return Count(keyLamp[1 + b * 2 + k]); }
    bool GetFME_KeyOnPVW(int b, int k) override { return Count(keyPvw[1 + b * 2 + k]); }
    bool GetFME_KeyOnPGM(int b, int k) override { return Count(keyPgm[1 + b * 2 + k]); }

private:
    // Each getter goes through here, and the count shows how many bus reads an evaluation made.
    template <class T>
    T Count(const T& value) const
    {
        ++calls;
        return value;
    }
};
