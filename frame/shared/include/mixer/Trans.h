// Transition curves. A transition runs on one integer scale from 0 (its
// start) to 4096 (its end), shared by the T-bar, the model and the frame; a
// curve eases it. Trans holds one table per non-linear curve (filled once)
// and turns a transition position into a fader position and back.
#pragma once

#include "platform/Types.h"
#include "xml/ModelEnums.h"

enum TransCurve : INT32
{
    TransCurve_Linear = 0,
    TransCurve_S = 1,
    TransCurve_Log = 2,
    TransCurve_Exp = 3,
    TransCurve_MIN = TransCurve_Linear,
    TransCurve_MAX = TransCurve_Exp,
};

enum FaderDirection : INT32
{
    FaderDirection_Up = 0,   // the fader position rises with the transition
    FaderDirection_Down = 1, // mirrored: 4096 at the start, 0 at the end
};

class Trans
{
public:
    // One entry per position 0..4096.
    static constexpr UINT16 LUTSIZE = 4097;
    static constexpr UINT16 MAX_TRANS_POS = LUTSIZE - 1;

    // Fills the three tables; GetTrans() gives the process-wide one.
    Trans();
    virtual ~Trans() = default;
    Trans(const Trans&) = delete;
    Trans& operator=(const Trans&) = delete;

    // The curve's entry at index; the linear curve, and any curve number
    // outside 1..3, gives the index itself. An index past 4096 reads entry
    // 4096 of a table.
    UINT16 GetLUTValue(UINT16 index, TransCurve curve) const;
    // The eased position (mirrored for FaderDirection_Down). A position past
    // 4096 is reported ("tpos(..) curve(..) direction(..)") and taken as 4096.
    UINT16 TransPosToFaderPos(UINT16 tpos, TransCurve curve, FaderDirection direction) const;
    // The smallest transition position whose fader position has reached fpos
    // (at least fpos going up, at most going down). Going up, a fader position
    // past 4096 is never reached: it is reported ("fpos(..) curve(..)
    // direction(..)") and the answer is 4096.
    UINT16 FaderPosToTransPos(UINT16 fpos, TransCurve curve, FaderDirection direction) const;
    // The eased fraction of the transition, 0.0..1.0, from the process-wide
    // tables.
    static float GetTransPcnt(UINT16 pos, TransCurve curve);

    // Set by the first GetTrans(); never deleted.
    static Trans* pInstance;

private:
    void GenExpLUT();
    void GenLogLUT();
    void GenSLUT();
    const UINT16* Table(TransCurve curve) const;

    UINT16 ExpLUT[LUTSIZE];
    UINT16 LogLUT[LUTSIZE];
    UINT16 SLUT[LUTSIZE];
};

// The process-wide tables, made on the first call (safely, from any thread).
Trans* GetTrans();
