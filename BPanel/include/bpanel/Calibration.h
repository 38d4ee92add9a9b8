// Calibration of a transition board's T-bars and joystick.
//
// The board reports each control as a raw 12-bit converter reading. A T-bar
// is calibrated to 0 … 4096 from bottom to top, the joystick to −2048 … 2048
// around its centre on each axis. Each control also holds the noise threshold
// (hysteresis) the listen thread applies to raw readings before it reports a
// move. The board keeps calibrations as environment variables, one text
// "offset,multiplier,divisor,min,max" per control; hysteresis is not stored.
//
// A T-bar and a joystick are used by their board's listen thread and, through
// the board list, by the panel manager: each guards its own fields with a
// leaf lock, so every call is safe from any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "bpanel/BPanelThing.h"
#include "platform/Types.h"

struct ADC_Adjustment
{
    INT16 offset;
    INT16 multiplier;
    INT16 divisor;
    INT16 min;
    INT16 max;
    bool operator==(const ADC_Adjustment&) const = default;
};

struct TBarAdjustment
{
    ADC_Adjustment adj;
};

struct JoystickAdjustment
{
    ADC_Adjustment adj[3]; // X, Y, Z
};

// Hysteresis values lie from 0 to this.
constexpr int kMaxHysteresis = 2048;

// The stored text of one calibration: "%d,%d,%d,%d,%d".
std::string FormatAdjustment(const ADC_Adjustment& adj);
// Reads the stored text the way "%d,%d,%d,%d,%d" is scanned: the number of
// leading values read (0 to 5) into values. A number that does not fit a
// signed 16-bit value ends the scan there.
int ScanAdjustment(std::string_view text, int (&values)[5]);

class TBar : public BPanelThing
{
public:
    // Offset 0, multiplier 1, divisor 1, limits 0 and 4095, hysteresis 0.
    TBar();
    TBar(INT16 offset, INT16 multiplier, INT16 divisor, int hysteresis);

    // The calibrated position of a raw reading, which it remembers: raw ×
    // multiplier ÷ divisor + 0.5 + offset, truncated toward zero (raw itself
    // with a zero divisor), then snapped to a limit within 5 counts of it.
    int adjust(int raw);

    // False for none or a zero divisor; otherwise takes all five values.
    bool SetAdjust(const TBarAdjustment* adjustment);
    void GetAdjust(TBarAdjustment* adjustment) const;
    // min and max.
    void SetLimits(const int limits[2]);
    // False above 2048.
    bool SetHysterisis(UINT16 h);
    int GetHysterisis() const;

    // Calibrate one end of travel from the last raw reading: 0 at the bottom,
    // 4096 at the top. Equal ends are moved one count apart. A calibration
    // whose divisor or offset does not fit 16 bits is refused: false, and the
    // T-bar keeps its calibration and its ends.
    bool SetTop();
    bool SetBottom();

    int GetBottom() const;
    int GetTop() const;

private:
    bool CalibrateEnds(int bottomValue, int topValue);

    mutable std::mutex m_lock;
    TBarAdjustment adjustment;
    int hysterisis;
    int rawPosition = 0; // the last raw reading adjusted
    int bottom = 0;
    int top = 4095;
};

class JoyStick : public BPanelThing
{
public:
    // Per axis offset 0, multiplier 1, divisor 1, limits −2048 and 2047,
    // hysteresis 0.
    JoyStick();
    JoyStick(const int offsets[3], const int multipliers[3], const int divisors[3], const int hystereses[3]);

    // Raw X, Y, Z from positions[0..2], which it remembers; calibrated X, Y, Z
    // to positions[3..5]: (raw − 2048) × multiplier ÷ divisor (raw − 2048 when
    // the divisor is not above 0), plus offset, snapped to a limit within 2.
    void adjust(int positions[6]);

    // False for none or a zero divisor on any axis; otherwise takes all
    // fifteen values.
    bool setAdjust(const JoystickAdjustment* adjustment);
    void getAdjust(JoystickAdjustment* adjustment) const;
    // min X, max X, min Y, max Y, min Z, max Z.
    void SetLimits(const int limits[6]);
    // False unless axis is 0 to 2 and h is 0 to 2048.
    bool setHysterisis(int axis, int h);
    // −1 for another axis.
    int getHysterisis(int axis) const;

    // Re-zeroes every axis at its last raw reading, so the stick reads 0
    // there. An offset that does not fit 16 bits is refused: false, and no
    // axis changes.
    bool resetZero();

private:
    mutable std::mutex m_lock;
    JoystickAdjustment adjustment;
    int hysterisis[3] = {0, 0, 0};
    int rawPosition[3] = {0, 0, 0};
};
