// The colour adjustment of one video path. Every value reports at once, with
// the owner's identity: kind of owner, card index, number and a third index.
#pragma once

#include <type_traits>

#include "frameobj/FrameEntity.h"
#include "frameobj/FrameTypes.h"
#include "video/VideoColor.h"

// Every value once, with its event.
#define FRAME_VIDEO_COLOR_VALUES(X)                                                                                \
    X(SetBrightness, INT16, VID_INPUT_BRIGHTNESS)                                                                  \
    X(SetBrightnessRed, INT16, VID_INPUT_RED_BRIGHTNESS)                                                           \
    X(SetBrightnessGreen, INT16, VID_INPUT_GREEN_BRIGHTNESS)                                                       \
    X(SetBrightnessBlue, INT16, VID_INPUT_BLUE_BRIGHTNESS)                                                         \
    X(SetContrast, INT16, VID_INPUT_CONTRAST)                                                                      \
    X(SetContrastRed, INT16, VID_INPUT_RED_CONTRAST)                                                               \
    X(SetContrastGreen, INT16, VID_INPUT_GREEN_CONTRAST)                                                           \
    X(SetContrastBlue, INT16, VID_INPUT_BLUE_CONTRAST)                                                             \
    X(SetHue, INT16, VID_INPUT_HUE)                                                                                \
    X(SetSaturation, INT16, VID_INPUT_SATURATION)                                                                  \
    X(SetColorInvert, Mode, VID_INPUT_INVERT)                                                                      \
    X(SetColorSpace, ColorSpace, VID_INPUT_COLORSPACE)                                                             \
    X(SetGamma, float, VID_INPUT_GAMMA)                                                                            \
    X(SetMonochromeMode, Mode, VID_INPUT_MONOCHROME)

class VideoColor : public VideoColorSetIF,
                   public FrameSubjectInterface,
                   public VideoColorCmdIF,
                   public VideoColorSetStatusIF
{
public:
    // A downstream key's colour is card 7, number 1 whatever is given; a DVE
    // card counts from card 8, a universal output card from card 10.
    VideoColor(INT32 cardInstance, eInputTypeParent sel, UINT8 num, UINT8 optNum1, bool broadcast,
               VideoColorSettings* settings);

    FRAME_VIDEO_COLOR_VALUES(FRAME_IMMEDIATE_SETTER)

private:
    // No settings: eERR_POINTER_INVALID. Gamma travels as "%3.6f", the others
    // as integers.
    template <class V, class Store>
    eSysErrors Immediate(eFrameListenerEvent eEvent, V value, Store&& store)
    {
        if (m_pSettings == nullptr)
            return eERR_POINTER_INVALID;
        const eSysErrors result = store(*m_pSettings);
        if (result < 0 || !m_bBroadcast)
            return result;
        if constexpr (std::is_floating_point_v<V>)
            UpdateObserversF(eEvent, "%d %d %d %d %3.6f", m_sel, m_Slot + 1, m_num + 1, m_uiOptNum1,
                             static_cast<double>(value));
        else
            UpdateObserversF(eEvent, "%d %d %d %d %d", m_sel, m_Slot + 1, m_num + 1, m_uiOptNum1,
                             static_cast<int>(value));
        return result;
    }

    UINT8 m_num;
    eInputTypeParent m_sel;
    [[maybe_unused]] INT32 m_CardInstance;
    INT32 m_Slot;
    UINT8 m_uiOptNum1;
    bool m_bBroadcast;
    VideoColorSettings* m_pSettings;
};
