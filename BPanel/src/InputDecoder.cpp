/*
 * Turns the HID records read from a board into key, T-bar, joystick and encoder events on an
 * IInputSink. Records whose upper 16 bits of hid are not 0xFF01 are ignored. The decoder keeps the
 * last reported reading of each analog slot, the last key value and the last encoder word, so
 * repeats and small analog changes are dropped.
 */
#include "bpanel/InputDecoder.h"

#include <cstdlib>
#include <cstring>

#include "bpanel/Calibration.h"

namespace
{
constexpr UINT32 kRawMask = 0x0FFF;
constexpr int kEncoderCount = 4;
} // namespace

InputDecoder::InputDecoder(const Controls& controls) : m_controls(controls)
{
}

// Seeds the stored readings, so that the first records are compared against the controls' known
// positions instead of against zero.
void InputDecoder::SetStartPositions(int tbar0, int tbar1, int x, int y, int z)
{
    m_adc[kSlotTBar0] = static_cast<UINT16>(tbar0);
    m_adc[kSlotTBar0 + 1] = static_cast<UINT16>(tbar1);
    m_adc[kSlotJoystickX] = static_cast<UINT16>(x);
    m_adc[kSlotJoystickX + 1] = static_cast<UINT16>(y);
    m_adc[kSlotJoystickX + 2] = static_cast<UINT16>(z);
}

// The first m_startupReads reads are discarded whole. After that only complete records are
// decoded, and any trailing partial record is ignored.
void InputDecoder::HandleRead(const UINT8* bytes, int size, IInputSink& sink)
{
    if (m_startupReads > 0)
    {
        --m_startupReads;
        return;
    }
    for (int at = 0; at + kInputRecordBytes <= size; at += kInputRecordBytes)
    {
        InputRecord record;
        std::memcpy(&record, bytes + at, sizeof record);
        HandleRecord(record, sink);
    }
}

void InputDecoder::HandleRecord(const InputRecord& record, IInputSink& sink)
{
    if ((record.hid >> 16) != 0xFF01)
        return;
    const UINT16 usage = static_cast<UINT16>(record.hid);
    const int raw = static_cast<int>(static_cast<UINT32>(record.value) & kRawMask);
    switch (usage)
    {
    case kUsageKey: {
        // Zero values, and values equal to the last key record, are dropped. Bits 8..23 give the
        // key, bit 0 means a press and bit 1 a release, so 0x0501 presses key 5.
        if (record.value == 0 || (m_haveLastKey && record.value == m_lastKey))
            return;
        m_haveLastKey = true;
        m_lastKey = record.value;
        const UINT32 v = static_cast<UINT32>(record.value);
        const int key = static_cast<int>((v >> 8) & 0xFFFF);
        if (key >= m_controls.numKeys)
            return;
        if (v & 1)
            sink.KeyChanged(key, true);
        else if (v & 2)
            sink.KeyChanged(key, false);
        return;
    }
    case kUsageTBar0:
    case kUsageTBar1: {
        const int n = usage - kUsageTBar0;
        if (!m_controls.transition || !m_controls.tbars[n])
            return;
        HandleAnalog(kSlotTBar0 + n, raw, m_controls.tbars[n]->GetHysterisis(), sink, n);
        return;
    }
    case kUsageJoystickX:
    case kUsageJoystickY:
    case kUsageJoystickZ: {
        if (!m_controls.transition || !m_controls.joystick)
            return;
        const int axis = usage - kUsageJoystickX;
        HandleAnalog(kSlotJoystickX + axis, raw, m_controls.joystick->getHysterisis(axis), sink, -1);
        return;
    }
    case kUsageEncoders: {
        if (!m_controls.encoders)
            return;
        // Holds four 4-bit fields, one per encoder, starting at the low end. Bit 3 is the sign and
        // bits 0..2 the steps, so 0x00A3 moves encoder 0 by +3 and encoder 1 by -2.
        const UINT16 word = static_cast<UINT16>(record.value);
        if (word == m_encoders)
            return;
        for (int k = 0; k < kEncoderCount; ++k)
        {
            const int field = (word >> (4 * k)) & 0xF;
            if (field == 0)
                continue;
            const int amount = field & 0x7;
            sink.EncoderMoved(k, (field & 0x8) ? -amount : amount);
        }
        m_encoders = word;
        return;
    }
    default:
        return;
    }
}

// tbar: the T-bar number, or −1 for a joystick axis.
void InputDecoder::HandleAnalog(int slot, int raw, int hysteresis, IInputSink& sink, int tbar)
{
    // A change no larger than the hysteresis is ignored and the stored value is kept. With 1000
    // stored and hysteresis 3, a reading of 1003 is dropped and 1004 is reported.
    if (std::abs(m_adc[slot] - raw) <= hysteresis)
        return;
    m_adc[slot] = static_cast<UINT16>(raw);
    if (tbar >= 0)
    {
        sink.TBarMoved(tbar, m_controls.tbars[tbar]->adjust(raw));
        return;
    }
    // A move on any axis reports all three; the other two come from their stored readings.
    int positions[6] = {m_adc[kSlotJoystickX], m_adc[kSlotJoystickX + 1], m_adc[kSlotJoystickX + 2], 0, 0, 0};
    m_controls.joystick->adjust(positions);
    sink.JoystickMoved(positions + 3);
}
