// The keyers' values: on air, matte and fill, type, clip, gain, opacity, the
// chroma key, picture-in-picture and DVE modes, lamps and bus types; and the
// chroma auto-hue rule of the first state query.
#include "Interface/PanelTypes.h"
#include "MenuDispatch.h"
#include "ctrlmain/ProcessGlobals.h"
#include "frameobj/Frame.h"
#include "frameobj/FrameServices.h"
#include "mixer/Key.h"
#include "root/FrameSettings.h"

namespace menuctrl
{
namespace
{

enum class KeyValue
{
    Int,      // one integer
    RealText, // one real, sent as text with two decimals
    Color,    // Y, Cb, Cr as the text "%d %d %d"
};

struct KeyRow
{
    int iEvent;
    const char* szGroup;
    KeyValue eValue;
};
constexpr KeyRow kKeyRows[] = {
    {KEY_MATTE, "KY_FillMatte", KeyValue::Color},
    {KEY_PIP_MODE, "KY_PIPMode", KeyValue::Int},
    {KEY_DVE_MODE, "KY_DVEMode", KeyValue::Int},
    {MIXER_KEY_CLIP, "KY_Clip", KeyValue::RealText},
    {MIXER_KEY_GAIN, "KY_Gain", KeyValue::RealText},
    {MIXER_KEY_OPACITY, "KY_Opacity", KeyValue::RealText},
    {MIXER_KEY_TYPE, "KY_Type", KeyValue::Int},
    {MIXER_KEY_PVW_PGM_LED_VALUE, "KY_PVWPGM_LED", KeyValue::Int},
    {MIXER_KEY_CHROMA_HUE, "KY_ChromaHue", KeyValue::Int},
    {MIXER_KEY_CHROMA_RAMP, "KY_ChromaRamp", KeyValue::Int},
    {MIXER_KEY_CHROMA_CLIP, "KY_ChromaClip", KeyValue::Int},
    {MIXER_KEY_CHROMA_OPACITY, "KY_ChromaOpacity", KeyValue::RealText},
    {MIXER_KEY_CHROMA_SAT_GAIN, "KY_SatGain", KeyValue::Int},
    {MIXER_KEY_CHROMA_SAT_CLIP, "KY_SatClip", KeyValue::RealText},
    {MIXER_KEY_CHROMA_SPILL_SUP, "KY_SpillSuppression", KeyValue::RealText},
    {MIXER_KEY_CHROMA_SHADOW_SUP, "KY_ShadowSuppression", KeyValue::RealText},
    {MIXER_KEY_CHROMA_HILITE_SUP, "KY_HighlightSuppression", KeyValue::RealText},
    {MIXER_KEY_CHROMA_LUMA, "KY_ChromaLuma", KeyValue::RealText},
    {MIXER_KEY_CHROMA_COLOR, "KY_ChromaColor", KeyValue::Color},
    {MIXER_KEY_CHROMA_CURSOR_XPOS, "KY_ChromaCursorX", KeyValue::Int},
    {MIXER_KEY_CHROMA_CURSOR_YPOS, "KY_ChromaCursorY", KeyValue::Int},
    {MIXER_KEY_BUS_TYPE_VALUE, "KY_BusType", KeyValue::Int},
    {MIXER_KEY_FILL_VALUE, "KY_FillType", KeyValue::Int},
};

// The keyer's item of fields 1 to 3: "DSK" or "M/E b, Key k"; false for
// another panel type.
bool KeyItem(const int v[3], QString* pItem)
{
    if (v[0] == HALF_MIXER_PANEL)
        *pItem = QStringLiteral("DSK");
    else if (v[0] == MIXER_PANEL)
        *pItem = MEKeyItem(v[1], v[2]);
    else
        return false;
    return true;
}

tag_eSysErrors SendKeyValue(const MenuEvent& e)
{
    const KeyRow* pRow = nullptr;
    for (const KeyRow& row : kKeyRows)
        if (row.iEvent == e.eEvent)
            pRow = &row;
    if (!pRow)
        return eERR_OK;
    int v[6] = {};
    float fValue = 0;
    FieldReader f(e.szText);
    for (int i = 0; i < 3; ++i)
        f.Int(&v[i]);
    int iFields = 4;
    switch (pRow->eValue)
    {
    case KeyValue::Int: f.Int(&v[3]); break;
    case KeyValue::RealText: f.Real(&fValue); break;
    case KeyValue::Color:
        for (int i = 3; i < 6; ++i)
            f.Int(&v[i]);
        iFields = 6;
        break;
    }
    QString item;
    if (!e.Enough(f.Count(), iFields) || !KeyItem(v, &item))
        return eERR_OK;
    switch (pRow->eValue)
    {
    case KeyValue::Int: e.Send(item, pRow->szGroup, QVariant(v[3])); break;
    case KeyValue::RealText:
        e.Send(item, pRow->szGroup, QVariant(QString::number(static_cast<double>(fValue), 'f', 2)));
        break;
    case KeyValue::Color: e.Send(item, pRow->szGroup, QVariant(ColorText(&v[3]))); break;
    }
    return eERR_OK;
}

tag_eSysErrors SendKeyOnAir(const MenuEvent& e)
{
    int v[5];
    QString item;
    if (!e.Ints(v, 5) || !KeyItem(v, &item))
        return eERR_OK;
    const bool bPVW = v[3] == 1, bPGM = v[4] == 1;
    const int iState = bPGM && bPVW ? 2 : bPGM ? 1 : bPVW ? 0 : -1;
    e.Send(item, "KY_PVWPGM", QVariant(iState));
    return eERR_OK;
}

tag_eSysErrors SendKeyFillAndMatte(const MenuEvent& e)
{
    int v[7];
    QString item;
    if (!e.Ints(v, 7) || !KeyItem(v, &item))
        return eERR_OK;
    e.Send(item, "KY_FillType", QVariant(v[3]));
    e.Send(item, "KY_FillMatte", QVariant(ColorText(&v[4])));
    return eERR_OK;
}

// The keyer's settings in the mirror: the half bank's downstream key, or key
// k of full bank b; null outside them.
KeySettings* KeySettingsOf(FrameSettings& settings, int iPanel, int iBank, int iKey)
{
    MECardSettings& mixer = settings.m_MECardSettings;
    if (iPanel == HALF_MIXER_PANEL)
        return &mixer.m_HMESettings.m_DSKSettings.m_KeySettings;
    if (iBank < 0 || iBank > 1 || iKey < 0 || iKey > 1)
        return nullptr;
    return &mixer.m_FMESettings[iBank].m_KeySettings[iKey];
}

// A chroma auto-hue mode the frame reports as on before the first full state
// query has finished is switched off again on the frame, and not shown.
tag_eSysErrors SendAutoHueMode(const MenuEvent& e)
{
    int v[4];
    QString item;
    if (!e.Ints(v, 4) || !KeyItem(v, &item))
        return eERR_OK;
    const ePanelType ePanel = static_cast<ePanelType>(v[0]);
    const int iBank = ePanel == HALF_MIXER_PANEL ? 0 : v[1];
    const int iKey = ePanel == HALF_MIXER_PANEL ? 0 : v[2];
    if (v[3] == 1 && !IsInitialQueryStateDone())
    {
        if (FrameLinkIF* pLink = GetFrameServices().GetFrameComm())
            pLink->SetKeyChromaAutoHueMode(ePanel, iBank, iKey, 0);
        return eERR_OK;
    }
    e.Send(item, "KY_ChromaAutoHueMode", QVariant(v[3]));
    if (!e.pSettings)
        return eERR_OK;
    int hMin = 0, hMax = 0, vMin = 0, vMax = 0;
    {
        std::unique_lock<Frame::ModelLock> guard;
        if (e.pFrame)
            guard = e.pFrame->ModelGuard();
        KeySettings* pKey = KeySettingsOf(*e.pSettings, ePanel, iBank, iKey);
        if (!pKey || GetCursorMinMax(pKey, hMin, hMax, vMin, vMax) < 0)
            return eERR_OK;
    }
    const int range[] = {hMin, hMax, vMin, vMax};
    e.Send(item, "KY_ChromaCursorMinMax", QVariant(MenuText().Ints(range, 4, ' ').ToQString()));
    return eERR_OK;
}

constexpr MenuRow kRows[] = {
    {KEY_ON_PVW_PGM, KEY_ON_PVW_PGM, SendKeyOnAir},
    {KEY_MATTE, KEY_MATTE, SendKeyValue},
    {KEY_FILL_AND_MATTE, KEY_FILL_AND_MATTE, SendKeyFillAndMatte},
    {KEY_PIP_MODE, KEY_DVE_MODE, SendKeyValue},
    {MIXER_KEY_CLIP, MIXER_KEY_TYPE, SendKeyValue},
    {MIXER_KEY_PVW_PGM_LED_VALUE, MIXER_KEY_PVW_PGM_LED_VALUE, SendKeyValue},
    {MIXER_KEY_CHROMA_AUTO_HUE_MODE, MIXER_KEY_CHROMA_AUTO_HUE_MODE, SendAutoHueMode},
    {MIXER_KEY_CHROMA_HUE, MIXER_KEY_CHROMA_CURSOR_YPOS, SendKeyValue},
    {MIXER_KEY_BUS_TYPE_VALUE, MIXER_KEY_FILL_VALUE, SendKeyValue},
};

} // namespace

std::span<const MenuRow> KeyValueRows() { return kRows; }

} // namespace menuctrl
