// The builders of the DVE cards: a channel's values and name, its effect,
// each key frame with its colour, border and shadow, and the source that
// feeds a key frame.
#include "SectionWriters.h"
#include "ctrlmain/FrameComm.h"
#include "elements/FrameInputStruct.h"
#include "dve/KeyFrame.h"
#include "source/Src.h"

namespace
{

// How deep below the channel a DVE builder writes.
enum class eDVELevel
{
    // Border and Shadow both sit directly below the key frame, side by side rather than nested;
    // DVESections turns each level into its path.
    Channel,
    Effect,
    KeyFrame,
    Border,
    Shadow,
};

// Builds the section path for a level by adding one step per depth and returning early. For
// example, (1, 2, Shadow, 3) gives card 1, channel 2, effect 0, key frame 3, shadow 0, while (1,
// 2, Effect, 3) stops at effect 0 and ignores the key frame. iKeyFrame is only read at KeyFrame,
// Border and Shadow.
SectionList DVESections(int iCard, int iChannel, eDVELevel eLevel, int iKeyFrame = 0)
{
    // The card and channel are converted to UINT32, so a negative int becomes a large unsigned
    // instance number.
    SectionList sections{{eDVECard, static_cast<UINT32>(iCard)}, {eDVEChannelTag, static_cast<UINT32>(iChannel)}};
    if (eLevel == eDVELevel::Channel)
        return sections;
    // A channel has a single effect, so its instance is always 0.
    sections.push_back({eDVEEffectTag, 0});
    if (eLevel == eDVELevel::Effect)
        return sections;
    sections.push_back({eKeyFrameTag, static_cast<UINT32>(iKeyFrame)});
    // The KeyFrame level matches neither branch, so it returns with the key frame as its last
    // step.
    if (eLevel == eDVELevel::Border)
        sections.push_back({eBorderTag, 0});
    else if (eLevel == eDVELevel::Shadow)
        sections.push_back({eShadowTag, 0});
    return sections;
}

// A writer that runs body once per key frame of the range, each time in
// "KyFrm"(k) (and the part below it) of the channel's effect.
template <typename Body>
auto AtKeyFrames(eXMLDataType eXMLType, int iCard, int iChannel, int iKeyFrame, eDVELevel eLevel,
                 Body body)
{
    // Everything is captured by value, so the returned writer keeps no reference to the caller's
    // arguments and can run after this call returns.
    return [=](FrameXMLData& doc) -> eSysErrors {
        // The range is computed each time the writer runs, not when it is created, and the loop
        // covers iFirst through iLast inclusive. If iFirst is greater than iLast, body never runs
        // and the writer returns eERR_OK.
        const sKeyFrameRange range = KeyFrameRange(iKeyFrame);
        for (int k = range.iFirst; k <= range.iLast; ++k)
        {
            // Each pass gives AtSections a fresh list that ends in key frame k, so body runs once
            // under every key frame of the same card, channel and effect.
            const eSysErrors result = AtSections(eXMLType, DVESections(iCard, iChannel, eLevel, k), body)(doc);
            // The loop stops at the first negative result; whatever earlier key frames already
            // wrote stays in doc.
            if (result < 0)
                return result;
        }
        return eERR_OK;
    };
}

// Returns a writer that adds one INT32 under eLabel in whatever section is selected when it runs.
auto Int32Value(eDataLabel eLabel, INT32 iValue)
{
    return [eLabel, iValue](FrameXMLData& doc) { return doc.AddINT32(eLabel, iValue, true); };
}
// Works like Int32Value, but for a double value.
auto DoubleValue(eDataLabel eLabel, double dValue)
{
    return [eLabel, dValue](FrameXMLData& doc) { return doc.AddDouble(eLabel, dValue, true); };
}

// Opens the effect of a document of the builder's own, then per key frame
// opens "KyFrm"(k), runs body and leaves it again.
template <typename Body>
auto EachKeyFrameOfEffect(int iCard, int iChannel, int iKeyFrame, Body body)
{
    // The path goes only as far as the effect and is opened once for all key frames. Unlike
    // AtKeyFrames, body receives k and must place the key frame itself; the XML type is always
    // XML_SETTING.
    return AtSections(XML_SETTING, DVESections(iCard, iChannel, eDVELevel::Effect),
                      [iKeyFrame, body](FrameXMLData& doc) -> eSysErrors {
                          const sKeyFrameRange range = KeyFrameRange(iKeyFrame);
                          for (int k = range.iFirst; k <= range.iLast; ++k)
                          {
                              // body gets the key frame number so it can open or tag KyFrm(k)
                              // itself.
                              const eSysErrors result = body(doc, k);
                              if (result < 0)
                                  return result;
                          }
                          return eERR_OK;
                      });
}

} // namespace

// --- section pairs -------------------------------------------------------------------------------

eSysErrors FrameComm::OpenDVEChnlSetting(int iCard, int iChannel, FrameXMLData* pXMLData, eXMLDataType eXMLType)
{
    // Each Open/Close pair rebuilds the same section list from its arguments. A Close must
    // therefore get the card, channel and key frame that its Open used, or it unselects a
    // different path.
    return OpenSectionPair(pXMLData, eXMLType, DVESections(iCard, iChannel, eDVELevel::Channel));
}
eSysErrors FrameComm::CloseDVEChnlSetting(int iCard, int iChannel, FrameXMLData* pXMLData)
{
    return CloseSectionPair(pXMLData, DVESections(iCard, iChannel, eDVELevel::Channel));
}
eSysErrors FrameComm::OpenDVEEffectSetting(int iCard, int iChannel, FrameXMLData* pXMLData, eXMLDataType eXMLType)
{
    return OpenSectionPair(pXMLData, eXMLType, DVESections(iCard, iChannel, eDVELevel::Effect));
}
eSysErrors FrameComm::CloseDVEEffectSetting(int iCard, int iChannel, FrameXMLData* pXMLData)
{
    return CloseSectionPair(pXMLData, DVESections(iCard, iChannel, eDVELevel::Effect));
}
eSysErrors FrameComm::OpenDVEKeyFrameSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData,
                                             eXMLDataType eXMLType)
{
    // At the KeyFrame level the path ends at KyFrm(iKeyFrame) under the effect.
    return OpenSectionPair(pXMLData, eXMLType, DVESections(iCard, iChannel, eDVELevel::KeyFrame, iKeyFrame));
}
eSysErrors FrameComm::CloseDVEKeyFrameSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData)
{
    return CloseSectionPair(pXMLData, DVESections(iCard, iChannel, eDVELevel::KeyFrame, iKeyFrame));
}
eSysErrors FrameComm::OpenDVEKFBorderSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData,
                                             eXMLDataType eXMLType)
{
    // At the Border level the path is card, channel, effect 0, key frame, then border 0.
    return OpenSectionPair(pXMLData, eXMLType, DVESections(iCard, iChannel, eDVELevel::Border, iKeyFrame));
}
eSysErrors FrameComm::CloseDVEKFBorderSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData)
{
    return CloseSectionPair(pXMLData, DVESections(iCard, iChannel, eDVELevel::Border, iKeyFrame));
}
eSysErrors FrameComm::OpenDVEKFShadowSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData,
                                             eXMLDataType eXMLType)
{
    // At the Shadow level the path is card, channel, effect 0, key frame, then shadow 0.
    return OpenSectionPair(pXMLData, eXMLType, DVESections(iCard, iChannel, eDVELevel::Shadow, iKeyFrame));
}
eSysErrors FrameComm::CloseDVEKFShadowSetting(int iCard, int iChannel, int iKeyFrame, FrameXMLData* pXMLData)
{
    return CloseSectionPair(pXMLData, DVESections(iCard, iChannel, eDVELevel::Shadow, iKeyFrame));
}

// --- channel and effect --------------------------------------------------------------------------

eSysErrors FrameComm::SetDVEChnlSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                             INT32 iValue)
{
    // eDocChoice::Own matches none of BuildCommand's caller or batch cases. The value therefore
    // always goes into a fresh document, which is sent with kSentAndApplied.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(eXMLType, DVESections(iCard, iChannel, eDVELevel::Channel),
                                   Int32Value(eLabel, iValue)));
}

eSysErrors FrameComm::SetDVEChnlName(int iCard, int iChannel, const char* szName)
{
    // szName is captured as a pointer and read while BuildCommand runs the writer, so it only
    // needs to stay valid for this call.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtSections(XML_SETTING, DVESections(iCard, iChannel, eDVELevel::Channel),
                                   [szName](FrameXMLData& doc) {
                                       return doc.AddStringAllowSpaces(eDVENameTag, szName, true);
                                   }));
}

eSysErrors FrameComm::SetDVEModeAndARM(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                       INT32 iValue)
{
    // Both writes go into one document and one send. For example, iValue 0 writes the label at the
    // channel and then ArmMode 0 at the effect, while iValue 1 writes only the channel value.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied, [=](FrameXMLData& doc) {
        eSysErrors result =
            AtSections(eXMLType, DVESections(iCard, iChannel, eDVELevel::Channel), Int32Value(eLabel, iValue))(doc);
        // The effect write is skipped when the channel write failed; the failure is returned and
        // nothing is sent.
        if (result >= 0 && iValue == 0)
            result = AtSections(eXMLType, DVESections(iCard, iChannel, eDVELevel::Effect),
                                Int32Value(eArmModeTag, 0))(doc);
        return result;
    });
}

eSysErrors FrameComm::SetDVEEffectSection(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel)
{
    // BatchOnly tries the command batch first. If WithCommandBatch supplies no batch, the flag
    // goes into an own document sent with kSentOnly. AddFlag leaves an existing flag alone, so
    // repeating the call in one batch does not duplicate it.
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentOnly,
                        AtSections(eXMLType, DVESections(iCard, iChannel, eDVELevel::Effect),
                                   [eLabel](FrameXMLData& doc) { return AddFlag(doc, eLabel); }));
}

eSysErrors FrameComm::SetDVEEffectSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                               INT32 iValue, FrameXMLData* pXMLData)
{
    // With a non-null pXMLData the value is written there and nothing is sent. Without one,
    // BuildCommand tries the command batch, then the internal batch, then an own document.
    return BuildCommand(eDocChoice::Caller, pXMLData, kSentAndApplied,
                        AtSections(eXMLType, DVESections(iCard, iChannel, eDVELevel::Effect),
                                   Int32Value(eLabel, iValue)));
}

// --- key frames ----------------------------------------------------------------------------------

eSysErrors FrameComm::SetDVEKeyFrameSetting(int iCard, int iChannel, int iKeyFrame, KeyFrameSettings sKeyFrame)
{
    // All key frames of the range go into one own document under the same effect.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        EachKeyFrameOfEffect(iCard, iChannel, iKeyFrame,
                                             [sKeyFrame](FrameXMLData& doc, int k) {
                                                 // The copy is made inside the writer, so the
                                                 // captured settings keep their original instance if
                                                 // the writer runs again.
                                                 KeyFrameSettings sOne = sKeyFrame;
                                                 // The body opens no section itself; k reaches the
                                                 // document only through the copy's instance. The
                                                 // UINT8 cast wraps any k above 255.
                                                 sOne.SetInstance(static_cast<UINT8>(k));
                                                 return sOne.ToXML(doc, XML_QUERY_ALL, true);
                                             }));
}

// The key-frame, border and shadow values: member, value type, the part of
// the key frame, document choice, writer of the value.
#define FRAME_DVE_VALUE_BUILDERS(X)                                                                                \
    X(SetDVEKeyFrameSettingINT32, INT32, KeyFrame, BatchOnly, Int32Value)                                         \
    X(SetDVEKeyFrameSettingDouble, double, KeyFrame, BatchOnly, DoubleValue)                                      \
    X(SetDVEBorderSettingINT32, INT32, Border, BatchOnly, Int32Value)                                             \
    X(SetDVEBorderSettingDouble, double, Border, BatchOnly, DoubleValue)                                          \
    X(SetDVEShadowSettingINT32, INT32, Shadow, Own, Int32Value)                                                   \
    X(SetDVEShadowSettingDouble, double, Shadow, Own, DoubleValue)

// Each expansion defines one member that writes the value under the given level of every key frame
// in the range. All of them send with kSentAndApplied, and only the document choice differs
// between rows.
#define FRAME_COMM_DEFINE_DVE_VALUE(name, type, level, choice, writer)                                             \
    eSysErrors FrameComm::name(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel, int iKeyFrame,  \
                               type value)                                                                         \
    {                                                                                                              \
        return BuildCommand(eDocChoice::choice, nullptr, kSentAndApplied,                                          \
                            AtKeyFrames(eXMLType, iCard, iChannel, iKeyFrame, eDVELevel::level,                    \
                                        writer(eLabel, value)));                                                   \
    }
// Expands to six member definitions, one per row of FRAME_DVE_VALUE_BUILDERS.
FRAME_DVE_VALUE_BUILDERS(FRAME_COMM_DEFINE_DVE_VALUE)
#undef FRAME_COMM_DEFINE_DVE_VALUE

eSysErrors FrameComm::SetKeyFrameReset(int iCard, int iChannel, int iKeyFrame)
{
    // This is a command document: each key frame of the range gets a Reset flag. The result goes
    // to the command batch when there is one, otherwise to an own document sent with kSentOnly.
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentOnly,
                        AtKeyFrames(XML_COMMAND, iCard, iChannel, iKeyFrame, eDVELevel::KeyFrame,
                                    [](FrameXMLData& doc) { return AddFlag(doc, eResetTag); }));
}

// --- colour, border and shadow ------------------------------------------------------------------

namespace
{

// The key frame's "VideoColor"(0) around a value.
template <typename Value>
auto InVideoColor(Value value)
{
    // The returned writer opens VideoColor(0) in the currently selected section and runs the value
    // there. path.Close runs even after a failure, so the selection is always unwound. An error
    // from opening or writing wins over the close result.
    return [value](FrameXMLData& doc) -> eSysErrors {
        SectionPath path(doc);
        // If the open fails, SectionPath records nothing, and Close then has nothing to unselect.
        eSysErrors result = path.Open(eVideoColor, 0);
        if (result >= 0)
            result = value(doc);
        const eSysErrors closed = path.Close();
        return result < 0 ? result : closed;
    };
}

// "Color"(0) with "Y", "Cb", "Cr".
auto InColor(UINT16 uiY, UINT16 uiCb, UINT16 uiCr)
{
    // Works like InVideoColor, but the body is the three colour components written inside
    // Color(0).
    return [=](FrameXMLData& doc) -> eSysErrors {
        SectionPath path(doc);
        eSysErrors result = path.Open(eColorTag, 0);
        if (result >= 0)
            result = AddColorYCbCr(doc, uiY, uiCb, uiCr);
        const eSysErrors closed = path.Close();
        return result < 0 ? result : closed;
    };
}

} // namespace

eSysErrors FrameComm::SetDVEColorSettingINT32(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                              int iKeyFrame, INT32 iValue)
{
    // The value lands in VideoColor(0) of each key frame in the range, not in the key frame
    // section itself.
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied,
                        AtKeyFrames(eXMLType, iCard, iChannel, iKeyFrame, eDVELevel::KeyFrame,
                                    InVideoColor(Int32Value(eLabel, iValue))));
}

eSysErrors FrameComm::SetDVEColorSettingDouble(eXMLDataType eXMLType, eDataLabel eLabel, int iCard, int iChannel,
                                               int iKeyFrame, double dValue)
{
    // Works like the INT32 form, with a double written inside each key frame's VideoColor(0).
    return BuildCommand(eDocChoice::BatchOnly, nullptr, kSentAndApplied,
                        AtKeyFrames(eXMLType, iCard, iChannel, iKeyFrame, eDVELevel::KeyFrame,
                                    InVideoColor(DoubleValue(eLabel, dValue))));
}

eSysErrors FrameComm::SetDVEBorderColorSetting(eXMLDataType eXMLType, int iCard, int iChannel, int iKeyFrame,
                                               UINT16 uiY, UINT16 uiCb, UINT16 uiCr)
{
    // For each key frame this gives the path KyFrm(k), then Border(0), then Color(0), with Y, Cb
    // and Cr inside. The result goes into an own document.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtKeyFrames(eXMLType, iCard, iChannel, iKeyFrame, eDVELevel::Border,
                                    InColor(uiY, uiCb, uiCr)));
}

eSysErrors FrameComm::SetDVEShadowColorSetting(eXMLDataType eXMLType, int iCard, int iChannel, int iKeyFrame,
                                               UINT16 uiY, UINT16 uiCb, UINT16 uiCr)
{
    // Works like the border colour, but under Shadow(0) of each key frame.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtKeyFrames(eXMLType, iCard, iChannel, iKeyFrame, eDVELevel::Shadow,
                                    InColor(uiY, uiCb, uiCr)));
}

eSysErrors FrameComm::SetDVEShadowRect(eXMLDataType eXMLType, int iCard, int iChannel, int iKeyFrame, INT32 iHPos,
                                       INT32 iVPos, INT32 iHSize, INT32 iVSize)
{
    // The four rectangle values are written inside Rect(0) under each key frame's shadow. The
    // rectangle section is closed even when AddRect fails.
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        AtKeyFrames(eXMLType, iCard, iChannel, iKeyFrame, eDVELevel::Shadow,
                                    [=](FrameXMLData& doc) -> eSysErrors {
                                        SectionPath path(doc);
                                        eSysErrors result = path.Open(eRectTag, 0);
                                        if (result >= 0)
                                            result = AddRect(doc, iHPos, iVPos, iHSize, iVSize);
                                        const eSysErrors closed = path.Close();
                                        return result < 0 ? result : closed;
                                    }));
}

// --- sources -------------------------------------------------------------------------------------

eSysErrors FrameComm::SetDVESource(int iCard, int iChannel, sFrameInputStruct sFrameInfo, int iKeyFrame)
{
    // The source type is checked before anything is built, so an unknown type, or a bucket missing
    // from the table, returns eERR_OUT_OF_RANGE without writing or sending.
    if (!IsKnownSrcType(sFrameInfo))
        return eERR_OUT_OF_RANGE;
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        EachKeyFrameOfEffect(iCard, iChannel, iKeyFrame,
                                             [this, sFrameInfo](FrameXMLData& doc, int k) -> eSysErrors {
                                                 SectionPath path(doc);
                                                 // The body opens KyFrm(k) and then DVESrc(0) inside
                                                 // it. One Close unselects both in reverse order, and
                                                 // a failed open skips the rest.
                                                 eSysErrors result = path.Open(eKeyFrameTag, static_cast<UINT32>(k));
                                                 if (result >= 0)
                                                     result = path.Open(eDVESrcTag, 0);
                                                 if (result >= 0)
                                                     result = CreateSrcSettings(&doc, sFrameInfo);
                                                 // Close runs even when opening or writing failed; a
                                                 // negative result makes BuildCommand return before
                                                 // anything is sent.
                                                 const eSysErrors closed = path.Close();
                                                 return result < 0 ? result : closed;
                                             }));
}

// This overload makes no up-front check and opens no DVESrc section; the source is written
// straight into KyFrm(k). An unknown bucket is rejected inside CreateSrcSettings after the key
// frame has been opened, and the error stops the send.
eSysErrors FrameComm::SetDVESource(int iCard, int iChannel, SrcSettings sSrcInfo, int iKeyFrame)
{
    return BuildCommand(eDocChoice::Own, nullptr, kSentAndApplied,
                        EachKeyFrameOfEffect(iCard, iChannel, iKeyFrame,
                                             [this, sSrcInfo](FrameXMLData& doc, int k) -> eSysErrors {
                                                 SectionPath path(doc);
                                                 eSysErrors result = path.Open(eKeyFrameTag, static_cast<UINT32>(k));
                                                 if (result >= 0)
                                                     result = CreateSrcSettings(&doc, sSrcInfo);
                                                 const eSysErrors closed = path.Close();
                                                 return result < 0 ? result : closed;
                                             }));
}
