/*
 * Builds lookup tables that bend a linear transition position into a curved fader position, one
 * table for each TransCurve except linear, and converts between the two in both fader directions.
 * A single Trans, created on first use by GetTrans, holds the tables. TransPosToFaderPos reads a
 * table directly, FaderPosToTransPos searches it, and a curve with no table uses the position
 * unchanged.
 */
#include "mixer/Trans.h"

#include <algorithm>
#include <cmath>

#include "base/NumericConvert.h"
#include "platform/Log.h"

Trans* Trans::pInstance = nullptr;

Trans* GetTrans()
{
    // The local static is initialised once, on the first call, and adopts a Trans already placed
    // in pInstance. Later changes to pInstance do not affect what is returned.
    static Trans* const instance = [] {
        if (!Trans::pInstance)
            Trans::pInstance = new Trans();
        return Trans::pInstance;
    }();
    return instance;
}

namespace
{
// Each curve is an arc tangent over part of -2..2, scaled so that the table
// runs from 0 to 4096; the entries are truncated.
template <class F>
void Fill(UINT16 (&table)[Trans::LUTSIZE], F curve)
{
    const double a = std::atan(2.0);
    // Both end entries are set directly, so every table starts at 0 and ends at MAX_TRANS_POS
    // regardless of truncation.
    table[0] = 0;
    for (int i = 1; i < Trans::MAX_TRANS_POS; ++i)
        table[i] = CheckedFloatToInt<UINT16>(curve(i / 4096.0, a));
    table[Trans::MAX_TRANS_POS] = Trans::MAX_TRANS_POS;
}
} // namespace

Trans::Trans()
{
    GenExpLUT();
    GenLogLUT();
    GenSLUT();
}

void Trans::GenExpLUT()
{
    // At x=0.5 this gives (atan(-1)/atan(2)+1)*4096, which is stored as 1190.
    Fill(ExpLUT, [](double x, double a) { return (std::atan(2.0 * x - 2.0) / a + 1.0) * 4096.0; });
}

void Trans::GenLogLUT()
{
    // At x=0.5 this gives atan(1)/atan(2)*4096, which is stored as 2905.
    Fill(LogLUT, [](double x, double a) { return std::atan(2.0 * x) / a * 4096.0; });
}

void Trans::GenSLUT()
{
    // At x=0.5 this gives (0+1)/2*4096 = 2048, the middle of the range.
    Fill(SLUT, [](double x, double a) { return (std::atan(4.0 * x - 2.0) / a + 1.0) / 2.0 * 4096.0; });
}

const UINT16* Trans::Table(TransCurve curve) const
{
    // Any other curve, linear included, has no table and gets nullptr.
    switch (curve)
    {
    case TransCurve_S:
        return SLUT;
    case TransCurve_Log:
        return LogLUT;
    case TransCurve_Exp:
        return ExpLUT;
    default:
        return nullptr;
    }
}

UINT16 Trans::GetLUTValue(UINT16 index, TransCurve curve) const
{
    const UINT16* table = Table(curve);
    // Without a table the position itself is the value. Indexes past MAX_TRANS_POS read the last
    // entry.
    return table ? table[std::min(index, MAX_TRANS_POS)] : index;
}

UINT16 Trans::TransPosToFaderPos(UINT16 tpos, TransCurve curve, FaderDirection direction) const
{
    if (tpos > MAX_TRANS_POS)
    {
        DebugPrintf("tpos(%d) curve(%d) direction(%d)\n", tpos, curve, direction);
        tpos = MAX_TRANS_POS;
    }
    const UINT16 fader = GetLUTValue(tpos, curve);
    // Down mirrors the curve: the log table at position 2048 gives 2905 going up and 4096-2905 =
    // 1191 going down.
    return direction == FaderDirection_Down ? static_cast<UINT16>(MAX_TRANS_POS - fader) : fader;
}

UINT16 Trans::FaderPosToTransPos(UINT16 fpos, TransCurve curve, FaderDirection direction) const
{
    // Every curve rises (or stays) from 0 to 4096, so the first position that
    // reaches fpos is found by bisection. Going down, the mirrored position
    // reaches fpos where the curve reaches 4096 - fpos.
    UINT16 wanted = fpos;
    if (direction == FaderDirection_Down)
        wanted = fpos >= MAX_TRANS_POS ? 0 : static_cast<UINT16>(MAX_TRANS_POS - fpos);
    else if (fpos > MAX_TRANS_POS)
    {
        DebugPrintf("fpos(%d) curve(%d) direction(%d)\n", fpos, curve, direction);
        return MAX_TRANS_POS;
    }
    const UINT16* table = Table(curve);
    if (!table)
        return wanted;
    // lower_bound returns the first position whose entry is at least wanted. For example, the log
    // curve going down with fpos 1191 looks for 2905 and returns 2048.
    return static_cast<UINT16>(std::lower_bound(table, table + LUTSIZE, wanted) - table);
}

float Trans::GetTransPcnt(UINT16 pos, TransCurve curve)
{
    // Divides the upward fader position by 4096, so the S curve at position 2048 gives 0.5.
    return static_cast<float>(GetTrans()->TransPosToFaderPos(pos, curve, FaderDirection_Up) / 4096.0);
}
