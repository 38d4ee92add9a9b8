// What every command builder of the frame link shares: which document
// a builder writes to, how its own document is sent, and the lists of the
// keyer builders that differ only in their element and encoding.
#pragma once

#include <type_traits>

#include "base/SysErrors.h"
#include "platform/Types.h"
#include "xml/DataLabels.h"
#include "xml/FrameDataStorage.h"

class FrameXMLData;
class SrcSettings;
struct tag_sFrameInputStruct;
typedef tag_sFrameInputStruct sFrameInputStruct;
enum tag_ePanelType : INT32;
typedef tag_ePanelType ePanelType;
enum eKeyerType : INT32;
enum eME : INT32;

// Which document a builder writes to.
enum class eDocChoice
{
    Caller,     // the caller's, else the open command batch, else the internal batch, else its own
    Batch,      // the open command batch, else the internal batch, else its own
    BatchOnly,  // the open command batch, else its own
    CallerOnly, // the caller's, else its own
    Own,        // always its own
};

// How a builder's own document goes out (ProcessData's flags).
struct sSendFlags
{
    bool bSendToFrame = true;
    bool bProcessInt = true;
    int iTimeout = 11000;
};

constexpr int kCommandTimeoutMS = 11000;
constexpr int kTBarTimeoutMS = 500;
constexpr sSendFlags kSentAndApplied{true, true, kCommandTimeoutMS};
constexpr sSendFlags kSentOnly{true, false, kCommandTimeoutMS};

// Writes a builder's part into a document whose cursor stands at the top
// and leaves it there; a negative result abandons the document. A view of
// the builder's callable (no copy, no allocation): it lives only for the
// call that is given it. Writer factories therefore return their lambda
// (auto), never a CommandWriter, which would outlive the lambda it views.
class CommandWriter
{
public:
    template <typename F,
              typename = std::enable_if_t<!std::is_same_v<std::remove_cv_t<std::remove_reference_t<F>>, CommandWriter>>>
    CommandWriter(F&& fn)
        : m_pFn(const_cast<void*>(static_cast<const void*>(&fn))),
          m_pCall([](void* p, FrameXMLData& doc) { return (*static_cast<std::remove_reference_t<F>*>(p))(doc); })
    {
    }
    eSysErrors operator()(FrameXMLData& doc) const { return m_pCall(m_pFn, doc); }

private:
    void* m_pFn;
    eSysErrors (*m_pCall)(void*, FrameXMLData&);
};

// Keyer levels sent as doubles below the key section: member, element,
// document choice. All are settings, sent and applied locally.
#define FRAME_KEY_DOUBLE_BUILDERS(X)                                                                               \
    X(SetKeyClip, eClip, BatchOnly)                                                                                \
    X(SetKeyGain, eGain, BatchOnly)                                                                                \
    X(SetKeyOpacity, eOpacity, BatchOnly)                                                                          \
    X(SetKeyChromaSat, eSatTag, Own)                                                                               \
    X(SetKeyChromaLuma, eLumaTag, BatchOnly)                                                                       \
    X(SetKeyHighlightSuppression, eHighlightSuppressionTag, BatchOnly)                                             \
    X(SetKeyShadowSuppression, eShadowSuppressionTag, BatchOnly)                                                   \
    X(SetKeySpillSuppression, eSpillSuppressionTag, BatchOnly)                                                     \
    X(SetKeySatClip, eSatClipTag, BatchOnly)                                                                       \
    X(SetKeyChromaOpacity, eChromaOpacityTag, BatchOnly)

// Keyer values sent as unsigned 16-bit numbers below the key section.
#define FRAME_KEY_UINT16_BUILDERS(X)                                                                               \
    X(SetKeySatGain, eSatGainTag, BatchOnly)                                                                       \
    X(SetKeyChromaClip, eChromaClipTag, BatchOnly)                                                                 \
    X(SetKeyChromaRamp, eChromaRampTag, BatchOnly)                                                                 \
    X(SetKeyChromaHue, eChromaHueTag, BatchOnly)

// The multiviewer's section pairs of one section each: open, close, element.
// "BrdrClr" has two pairs; the second has no caller and is kept for the
// frame's own tools.
#define FRAME_MVR_SECTION_PAIRS(X)                                                                                 \
    X(OpenMVRLayout, CloseMVRLayout, eMVLayoutTag)                                                                 \
    X(OpenMVR_PIP, CloseMVR_PIP, eMVPIPTag)                                                                        \
    X(OpenMVR_PIPSrc, CloseMVR_PIPSrc, ePIPSrcTag)                                                                 \
    X(OpenColor, CloseColor, eColorTag)                                                                            \
    X(OpenMarkerColor, CloseMarkerColor, eMarkerColorTag)                                                          \
    X(OpenBorderColor, CloseBorderColor, eBorderColorTag)                                                          \
    X(OpenMVR_BorderColor, CloseMVR_BorderColor, eBorderColorTag)                                                  \
    X(OpenMVClock, CloseMVClock, eMVClockTag)
