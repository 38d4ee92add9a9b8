// The arithmetic of a DVE move: the window between two key frames, and the
// picture, border and shadow rectangles of one key frame. Positions are
// signed and sizes unsigned 32-bit numbers that wrap rather than overflow;
// every float result reaches an integer through the checked conversion.

#include "base/NumericConvert.h"
#include "dve/DVEEffect.h"

namespace
{
constexpr UINT8 kLastKeyFrame = 1;

// a + b in 32-bit wrap-around (a signed sum that leaves the range wraps
// rather than being undefined).
INT32 WrapAdd(INT32 a, INT64 b)
{
    return static_cast<INT32>(static_cast<UINT32>(a) + static_cast<UINT32>(b));
}

// The border's width in pixels: as it stands, or, in percent, that share of
// the window's width (also for the vertical edges); the low 16 bits of the
// truncated value.
UINT16 BorderPixels(BorderSettings& border, const RectSettings& owin)
{
    const float width = border.GetBorderWidth();
    INT64 pixels = CheckedFloatToInt<INT64>(width);
    if (border.GetBorderUnitType() == eUnitType_Percentage)
    {
        const float scale = NarrowToFloat(static_cast<long double>(width) / 100.0L);
        pixels = CheckedFloatToInt<INT64>(static_cast<double>(owin.m_HSize) * static_cast<double>(scale));
    }
    return static_cast<UINT16>(static_cast<UINT64>(pixels) & 0xFFFFu);
}

bool KnownBorderType(eBorderType type)
{
    return type >= eBorderType_Off && type <= eBorderType_HaloOut;
}

// pct percent of a length, the share rounded to float.
template <class Int>
Int Percent(UINT32 length, long double pct)
{
    const float scale = NarrowToFloat(pct / 100.0L);
    return CheckedFloatToInt<Int>(static_cast<double>(length) * static_cast<double>(scale));
}
} // namespace

UINT32 GetNext(float pcnt, UINT32 start, UINT32 end)
{
    const INT32 difference = static_cast<INT32>(end - start);
    const INT64 step = CheckedFloatToInt<INT64>(static_cast<double>(difference) * static_cast<double>(pcnt));
    return start + static_cast<UINT32>(step);
}

INT32 GetNext(float pcnt, INT32 start, INT32 end)
{
    const INT32 difference = static_cast<INT32>(static_cast<UINT32>(end) - static_cast<UINT32>(start));
    const INT64 step = CheckedFloatToInt<INT64>(static_cast<double>(difference) * static_cast<double>(pcnt));
    return WrapAdd(start, step);
}

RectSettings& CalcIntermediateOWIN(float pcnt, RectSettings& nrs, RectSettings& srs, RectSettings& ers)
{
    nrs.SetHPos(GetNext(pcnt, srs.m_HPos, ers.m_HPos));
    nrs.SetVPos(GetNext(pcnt, srs.m_VPos, ers.m_VPos));
    nrs.SetHSize(GetNext(pcnt, srs.m_HSize, ers.m_HSize));
    nrs.SetVSize(GetNext(pcnt, srs.m_VSize, ers.m_VSize));
    return nrs;
}

UINT8 DVEEffectSettings::GetNextKeyFrame()
{
    return m_ActiveKeyFrame == 0 ? 1 : 0;
}

RectSettings& DVEEffectSettings::GetIntermediateOWIN(RectSettings& nrs)
{
    // The active index and the position come from the wire unchecked: an
    // index past the last key frame counts as 0 (as GetNextKeyFrame takes
    // it); a position past the end of the scale is reported by the curve
    // look-up, which then takes it as the end.
    UINT8 active = GetActiveKeyFrame();
    if (active > kLastKeyFrame)
        active = 0;
    const UINT8 next = GetNextKeyFrame();
    const float pcnt = Trans::GetTransPcnt(m_TransPos, m_TransCurve);
    return CalcIntermediateOWIN(pcnt, nrs, m_KeyFrameSettings[active].m_PIPSettings.m_OWINRectSettings,
                                m_KeyFrameSettings[next].m_PIPSettings.m_OWINRectSettings);
}

eSysErrors CalcPIPRect(KeyFrameSettings& kfs, RectSettings& rs, UINT32& sewidth)
{
    BorderSettings& border = kfs.m_BorderSettings;
    const RectSettings& owin = kfs.m_PIPSettings.m_OWINRectSettings;
    const eBorderType type = border.GetBorderType();
    if (!KnownBorderType(type))
        return eERR_FAILED;
    const UINT16 bwidth = BorderPixels(border, owin);
    rs = owin;
    switch (type)
    {
    case eBorderType_Soft:
    case eBorderType_HaloIn:
        sewidth = bwidth;
        break;
    case eBorderType_Halo:
        sewidth = bwidth / 2u;
        break;
    default:
        sewidth = 0;
        break;
    }
    return eERR_OK;
}

eSysErrors CalcBorderRect(KeyFrameSettings& kfs, RectSettings& rs, UINT32& sewidth, Mode& mode)
{
    BorderSettings& border = kfs.m_BorderSettings;
    const RectSettings& owin = kfs.m_PIPSettings.m_OWINRectSettings;
    const eBorderType type = border.GetBorderType();
    if (!KnownBorderType(type))
        return eERR_FAILED;
    const UINT32 w = (owin.m_HSize == 0 || owin.m_VSize == 0) ? 0u : BorderPixels(border, owin);
    const UINT32 h = w / 2u;
    RectSettings& brs = rs;
    brs = owin;
    // Moves the corner out by `edge` on both axes.
    auto grow = [&](UINT32 edge) {
        brs.SetHPos(WrapAdd(brs.m_HPos, -static_cast<INT64>(edge)));
        brs.SetVPos(WrapAdd(brs.m_VPos, -static_cast<INT64>(edge)));
    };
    switch (type)
    {
    case eBorderType_Off:
        mode = Mode_Off;
        sewidth = 0;
        break;
    case eBorderType_Hard:
        mode = Mode_On;
        grow(w);
        brs.SetHSize(brs.m_HSize + 2u * w);
        brs.SetVSize(brs.m_VSize + 2u * w);
        sewidth = 0;
        break;
    case eBorderType_Soft:
        mode = Mode_Off;
        if (brs.m_HSize < 2u * w)
        {
            brs.SetHPos(WrapAdd(brs.m_HPos, brs.m_HSize / 2u));
            brs.SetHSize(0);
        }
        else
        {
            brs.SetHPos(WrapAdd(brs.m_HPos, w));
            brs.SetHSize(brs.m_HSize - 2u * w);
        }
        if (brs.m_VSize < 2u * w)
        {
            brs.SetVPos(WrapAdd(brs.m_VPos, brs.m_VSize / 2u));
            brs.SetVSize(0);
        }
        else
        {
            brs.SetVPos(WrapAdd(brs.m_VPos, w));
            brs.SetVSize(brs.m_VSize - 2u * w);
        }
        sewidth = 0;
        break;
    case eBorderType_Halo:
        mode = Mode_On;
        grow(h);
        brs.SetHSize(brs.m_HSize + w);
        brs.SetVSize(brs.m_VSize + w);
        sewidth = h;
        break;
    case eBorderType_HaloIn:
        mode = Mode_On;
        sewidth = 0;
        break;
    case eBorderType_HaloOut:
        mode = Mode_On;
        grow(w);
        brs.SetHSize(brs.m_HSize + 2u * w);
        brs.SetVSize(brs.m_VSize + 2u * w);
        sewidth = w;
        break;
    }
    return eERR_OK;
}

eSysErrors CalcShadowRect(KeyFrameSettings& kfs, RectSettings& brs, RectSettings& prs, RectSettings& rs,
                          UINT32& sewidth)
{
    ShadowSettings& shadow = kfs.m_ShadowSettings;
    const RectSettings& s = shadow.m_RectSettings;
    const RectSettings& base = brs.m_HSize > prs.m_HSize ? brs : prs;
    const INT32 basePos[2] = {base.m_HPos, base.m_VPos};
    const UINT32 baseSize[2] = {base.m_HSize, base.m_VSize};
    rs.SetHSize(Percent<UINT32>(baseSize[0], static_cast<long double>(s.m_HSize)));
    rs.SetVSize(Percent<UINT32>(baseSize[1], static_cast<long double>(s.m_VSize)));
    rs.SetHPos(WrapAdd(basePos[0], Percent<INT32>(baseSize[0], static_cast<long double>(s.m_HPos))));
    rs.SetVPos(WrapAdd(basePos[1], Percent<INT32>(baseSize[1], static_cast<long double>(s.m_VPos))));
    sewidth = shadow.GetShadowEdgeWidth();
    return eERR_OK;
}
