// A board's input records as the listen thread reads them: a byte stream cut
// into reads of 0 to 72 bytes, handed to the decoder of a keyboard, a
// transition or an LCD board. No read outside the bytes, no event from the
// first three reads, no event for a key value of 0 or a key at or above the
// board's key count, and every position within its calibration's limits.
//
// Input: byte 0 picks the board (mod 3), byte 1 the hysteresis (× 16); then
// reads, each a length byte (mod 73) followed by that many bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bpanel/Calibration.h"
#include "bpanel/InputDecoder.h"

namespace
{
void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

struct Candidate
{
    int key;
    bool pressed;
};

// Checks each event against the records of the read in hand.
class CheckingSink : public IInputSink
{
public:
    void KeyChanged(int key, bool pressed) override
    {
        Check(key >= 0 && key < numKeys);
        bool found = false;
        for (const Candidate& c : candidates)
            found = found || (c.key == key && c.pressed == pressed);
        Check(found);
    }
    void TBarMoved(int number, int position) override
    {
        Check(transition && (number == 0 || number == 1));
        Check(position >= 0 && position <= 4095);
    }
    void JoystickMoved(const int p[3]) override
    {
        Check(transition);
        for (int axis = 0; axis < 3; ++axis)
            Check(p[axis] >= -2048 && p[axis] <= 2048);
    }
    void EncoderMoved(int number, int relative) override
    {
        Check(encoders && number >= 0 && number < 4 && relative >= -7 && relative <= 7);
    }

    int numKeys = 0;
    bool transition = false;
    bool encoders = false;
    // The key changes the read in hand may make: its key records of a
    // non-zero value with the pressed or released bit.
    std::vector<Candidate> candidates;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int board = data[0] % 3;
    const int hysteresis = (data[1] * 16) % (kMaxHysteresis + 1);
    TBar tbars[2];
    JoyStick joystick;
    const int limits[6] = {-2048, 2048, -2048, 2048, -2048, 2048};
    joystick.SetLimits(limits);
    for (TBar& t : tbars)
        t.SetHysterisis(static_cast<UINT16>(hysteresis));
    for (int axis = 0; axis < 3; ++axis)
        joystick.setHysterisis(axis, hysteresis);

    CheckingSink sink;
    InputDecoder::Controls controls;
    controls.numKeys = sink.numKeys = board == 0 ? 87 : board == 1 ? 49 : 0;
    controls.transition = sink.transition = board == 1;
    controls.encoders = sink.encoders = board == 2;
    controls.tbars[0] = &tbars[0];
    controls.tbars[1] = &tbars[1];
    controls.joystick = &joystick;
    InputDecoder decoder(controls);

    size_t at = 2;
    int reads = 0;
    while (at < size)
    {
        const size_t length = data[at++] % (kInputReadBytes + 1);
        const size_t n = length < size - at ? length : size - at;
        // The read in a buffer of its own size, so a read past it is caught.
        std::vector<UINT8> read(data + at, data + at + n);
        at += n;
        sink.candidates.clear();
        if (reads >= 3)
        {
            for (size_t r = 0; r + kInputRecordBytes <= n; r += kInputRecordBytes)
            {
                InputRecord record;
                std::memcpy(&record, read.data() + r, sizeof record);
                const UINT32 v = static_cast<UINT32>(record.value);
                if (record.hid == PanelUsage(kUsageKey) && v != 0 && (v & 3) != 0)
                    sink.candidates.push_back({static_cast<int>((v >> 8) & 0xFFFF), (v & 1) != 0});
            }
        }
        // During the first three reads the sink has no candidates and no
        // board may report anything.
        const bool transition = sink.transition, encoders = sink.encoders;
        if (reads < 3)
            sink.transition = sink.encoders = false;
        decoder.HandleRead(read.data(), static_cast<int>(read.size()), sink);
        sink.transition = transition;
        sink.encoders = encoders;
        ++reads;
    }
    return 0;
}
