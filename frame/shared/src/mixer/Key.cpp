/*
 * Holds a mixer key's settings and status records and its handler. The settings copy between keys
 * while keeping their own index, and the status pushes its set fields to an interface, either all
 * of them or only those that differ from the current values. The handler selects the key's XML
 * section by m_KeyNum for settings, queries and commands, and passes each on to the alpha and fill
 * source handlers. Text commands set key type, levels and chroma key options. GetCursorMinMax
 * bounds the cursor either to the DVE window feeding the alpha source or to the active picture.
 */
#include "mixer/Key.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "card/FrameModelSeam.h"
#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "geometry/Rect.h"
#include "video/VideoFormatSettings.h"

// --- KeySettings -----------------------------------------------------------

void KeySettings::Init(UINT8 num)
{
    m_num = num;
    // Defaults are applied before the two source records are initialised, each with index 0 and
    // its own source role.
    ApplyDefaults();
    m_AlphaSrcSettings.Init(0, eAlphaSrc);
    m_FillSrcSettings.Init(0, eFillSrc);
}

// Wraps the base record's interface calls between StartChunk and EndChunk, so the settings go out
// as one chunk. The chunk is closed even when a setter fails, and the base record's result is
// returned.
eSysErrors KeySettings::CallIF(KeySetIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    pIF->StartChunk();
    const eSysErrors e = EntityRecord::CallIF(pIF);
    pIF->EndChunk();
    return e;
}

// Copies every field from the other record but keeps this record's m_num, so a key keeps its own
// index after taking another key's settings. A null source is refused with eERR_POINTER_INVALID.
eSysErrors KeySettings::SetKeySettings(const KeySettings* pOther)
{
    if (!pOther)
        return eERR_POINTER_INVALID;
    const UINT8 num = m_num;
    *this = *pOther;
    m_num = num;
    return eERR_OK;
}


// --- KeyStatus -------------------------------------------------------------

void KeyStatus::Init(UINT8 num)
{
    // The key index is stored, then each status field is given its starting value through its
    // setter, which also marks it set.
    m_num = num;
    SetIgnoreMETrans(0);
    SetAutoTransInProgress(0);
    SetAutoHueMode(Mode_Off);
    SetChromaY(32768);
    SetChromaCr(32768);
    SetChromaCb(32768);
    SetCursorX(960);
    SetCursorY(540);
}

bool KeyStatus::AnythingSet() const
{
    // Walks the whole field table and becomes true once any row has its isSet flag raised.
    bool any = false;
    entity::ForEachRow(Fields(), [&](const auto& row) { any = any || this->*row.isSet; });
    return any;
}

void KeyStatus::UnSetAll()
{
    // Clears every row's isSet flag and leaves the values themselves untouched.
    entity::ForEachRow(Fields(), [&](const auto& row) { this->*row.isSet = false; });
}

eSysErrors KeyStatus::CallIF(KeySetStatusIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    // Only fields whose isSet flag is raised go through the matching setter, and their results are
    // summed into one outcome.
    entity::Result r;
    entity::ForEachRow(Fields(), [&](const auto& row) {
        if (this->*row.isSet)
            r += (pIF->*row.setter)(row.Of(*this));
    });
    return r;
}

eSysErrors KeyStatus::DiffAndCallIF(KeySetStatusIF* pIF, KeyGetStatusIF* pGIF)
{
    if (!pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    // Works like CallIF, but a set field is pushed only when its value differs from what the
    // getter reports, so unchanged values cause no setter call. Both interfaces are required.
    entity::Result r;
    entity::ForEachRow(Fields(), [&](const auto& row) {
        if (this->*row.isSet && row.Of(*this) != (pGIF->*row.getter)())
            r += (pIF->*row.setter)(row.Of(*this));
    });
    return r;
}


// --- KeyHandler: XML -------------------------------------------------------

eSysErrors KeyHandler::ProcessXMLSettings(FrameDataStorage& fds, KeySetIF* pIF, KeySetStatusIF* pStatusIF)
{
    // Either interface alone is enough; only a missing pair is an error.
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    // A document without this key's section is not an error and changes nothing.
    entity::SelectedSection section(fds, kLabel, m_KeyNum);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    entity::Result r;
    // Every settings field is read into pIF, but the returned result reflects only the two mode
    // fields.
    if (pIF)
        entity::ForEachRow(SettingsFields(), [&](const auto& row) {
            const entity::FieldRead read = entity::ReadField(fds, row, pIF);
            // Only the modes that change what the key is count.
            if (row.label == eDVEModeTag || row.label == eChromaKeyModeTag)
                r += read.set;
        });
    // Status fields are read for their effect only, and their result does not enter r.
    if (pStatusIF)
        entity::ReadFields(fds, StatusFields(), pStatusIF);
    // The alpha and fill source handlers always run, receiving null for whichever interface is
    // missing, so a status-only pass still reaches them.
    m_AlphaSrcHandler.ProcessXMLSettings(fds, pIF ? pIF->GetAlphaSrcSetIF() : nullptr,
                                         pStatusIF ? pStatusIF->GetAlphaSrcSetStatusIF() : nullptr);
    m_FillSrcHandler.ProcessXMLSettings(fds, pIF ? pIF->GetFillSrcSetIF() : nullptr,
                                        pStatusIF ? pStatusIF->GetFillSrcSetStatusIF() : nullptr);
    return r;
}

eSysErrors KeyHandler::ProcessXMLQuery(FrameDataStorage& fds, FrameDataStorage& pfdsResp, KeyXMLIF* pXMLIF,
                                       KeyXMLIF* pStatusXMLIF, eXMLQueryType eQuery)
{
    if (!pXMLIF && !pStatusXMLIF)
        return eERR_NO_IMPLEMENTOR;
    std::optional<entity::SelectedSection> request;
    eXMLQueryType eLocal = eQuery;
    eXMLQueryType eChild = eQuery;
    // XML_QUERY_NONE means the query type comes from the request document. The key's section must
    // be present there, and the optional keeps it selected until return, so ReadQueryType and the
    // source handlers read from inside it.
    if (eQuery == XML_QUERY_NONE)
    {
        request.emplace(fds, kLabel, m_KeyNum);
        if (!*request)
            return eERR_OK;
        ReadQueryType(fds, XML_QUERY_NONE, &eLocal, &eChild);
    }
    Trace("ProcessXMLQuery");
    // The key's own answer is written first. The response section opened next stays open while
    // both sources answer with eChild, so their output lands inside this key's section.
    AnswerOwn(pfdsResp, pXMLIF, pStatusXMLIF, eLocal);
    entity::OpenSection answer(pfdsResp, kLabel, m_KeyNum);
    if (!answer)
        return answer.Error();
    entity::Result r;
    r += m_AlphaSrcHandler.ProcessXMLQuery(fds, pfdsResp, pXMLIF ? pXMLIF->GetAlphaSrcXMLIF() : nullptr,
                                           pStatusXMLIF ? pStatusXMLIF->GetAlphaSrcXMLIF() : nullptr, eChild);
    r += m_FillSrcHandler.ProcessXMLQuery(fds, pfdsResp, pXMLIF ? pXMLIF->GetFillSrcXMLIF() : nullptr,
                                          pStatusXMLIF ? pStatusXMLIF->GetFillSrcXMLIF() : nullptr, eChild);
    return r;
}

eSysErrors KeyHandler::ProcessXMLCommand(FrameDataStorage& fds, KeyCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_KeyNum);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLCommand");
    entity::Result r;
    // Each command tag is handled on its own, in this order: auto transition, cut, auto hue mode,
    // colour read, cursor X, cursor Y. A missing tag is skipped, and all results are summed.
    if (fds.Exist(eAutoTrans))
        r += pIF->AutoTrans();
    if (fds.Exist(eCutTrans))
        r += pIF->Cut();
    UINT8 hue = 0;
    if (fds.GetUINT8(eAutoHueModeCmdTag, &hue, false, 0, 0, 0) == eERR_OK)
        r += pIF->SetAutoHueModeCmd(static_cast<Mode>(hue));
    if (fds.Exist(eReadColorCmdTag))
        r += pIF->ReadColorAndApplyToChromaKeyer();
    // One buffer serves both cursor reads; each read that succeeds passes its value on.
    UINT16 pos = 0;
    if (fds.GetUINT16(eCursorXCmdTag, &pos, false, 0, 0, 0) == eERR_OK)
        r += pIF->SetCursorXLocation(pos);
    if (fds.GetUINT16(eCursorYCmdTag, &pos, false, 0, 0, 0) == eERR_OK)
        r += pIF->SetCursorYLocation(pos);
    return r;
}

// Inside the key section for keyNum, a key type that reads successfully makes the chroma key mode
// tag Mode_Off. A negative selection result is passed back; otherwise the function returns eERR_OK
// whatever was read, after unselecting the section.
eSysErrors HandleSpecialKeyTypeSettings(FrameDataStorage& fds, UINT8 keyNum)
{
    const eSysErrors e = fds.SelectSection(eKeyTag, keyNum);
    if (e < 0)
        return e;
    KeyType type = KeyType_Luma;
    if (fds.GetKeyType(eKeyTypeTag, &type, true, KeyType_Luma, KeyType_Linear, KeyType_Luma) == eERR_OK)
        fds.SetMode(eChromaKeyModeTag, Mode_Off);
    fds.UnSelectSection(eKeyTag, keyNum);
    return eERR_OK;
}

// --- KeyHandler: text commands --------------------------------------------

eSysErrors KeyHandler::ProcessCmd(Command* pCmd, KeyCmdIF* pCmdIF, KeySetIF* pIF, KeyGetIF* pGIF, KeyXMLIF* pXMLIF,
                                  KeySetStatusIF* pSIF, KeyGetStatusIF* pGSIF, KeyXMLIF* pSXMLIF)
{
    // Every interface must be present. The key and DSK variants of the colour and level commands
    // share one handler each.
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "KeyHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    // Children are bound in the order alpha, fill.
    const auto& [alpha, fill] = Children();
    switch (pCmd->GetCommand())
    {
    case eCMD_MECARD_KEYC:
    case eCMD_MECARD_DSKC:
        return HandleKEYC(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MECARD_KEYL:
    case eCMD_MECARD_DSKL:
        return HandleKEYL(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MECARD_KEYSRC:
        // "fill" wins when both are given.
        if (pCmd->OptionPresent(std::string("fill")))
            return RouteCmd(fill, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
        if (pCmd->OptionPresent(std::string("alpha")))
            return RouteCmd(alpha, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
        // KEYSRC with neither option falls through to the not-found reply.
        break;
    case eCMD_MECARD_KEY:
        return HandleKEY(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        break;
    }
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors KeyHandler::HandleKEY(Command* pCmd, KeyCmdIF*, KeySetIF* pIF, KeyGetIF* pGIF, KeyXMLIF* pXMLIF,
                                 KeySetStatusIF*, KeyGetStatusIF*, KeyXMLIF* pSXMLIF)
{
    if (!pCmd || !pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    // A query answers with type, fill type, program mode and preset mode, followed by the
    // error-code trailer.
    if (pCmd->IsQuery())
    {
        entity::SendQueryValues(*pCmd, entity::QueryTrailer::ErrorCode, " -t %d -f %d -g %d -s %d\n",
                                static_cast<int>(pGIF->GetType()), static_cast<int>(pGIF->GetFillType()),
                                static_cast<int>(pGIF->GetPGMMode()), static_cast<int>(pGIF->GetPSTMode()));
        return eERR_OK;
    }
    using entity::IntOption;
    // Each recognised option is applied even if an earlier one failed, and the reply carries
    // done.failure rather than the last result.
    const entity::OptionsApplied done = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Continue, IntOption('t', KeyType_Luma, KeyType_Linear, &KeySetIF::SetType),
        // Only self and preset fill here, although XML takes all four.
        IntOption('f', KeyFillType_Self, KeyFillType_PST, &KeySetIF::SetFillType),
        IntOption('g', 0, 1, &KeySetIF::SetPGMMode), IntOption('s', 0, 1, &KeySetIF::SetPSTMode),
        IntOption("dve", Mode_Off, Mode_On, &KeySetIF::SetDVEMode),
        IntOption("pip", Mode_Off, Mode_On, &KeySetIF::SetPIPMode));
    pCmd->SendGenericResponse(done.failure);
    return done.failure;
}

eSysErrors KeyHandler::HandleKEYL(Command* pCmd, KeyCmdIF*, KeySetIF* pIF, KeyGetIF* pGIF, KeyXMLIF* pXMLIF,
                                  KeySetStatusIF*, KeyGetStatusIF*, KeyXMLIF* pSXMLIF)
{
    if (!pCmd || !pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    if (pCmd->IsQuery())
    {
        entity::SendQueryValues(*pCmd, entity::QueryTrailer::None, " -o %5.2f -g %5.2f -c %5.2f\n",
                                static_cast<double>(pGIF->GetOpacity()), static_cast<double>(pGIF->GetGain()),
                                static_cast<double>(pGIF->GetClip()));
        return eERR_OK;
    }
    using entity::FloatOption;
    // Stop means the first failing option ends the run, so later level options are left untouched.
    // When nothing is applied, the reply is eERR_FAILED.
    const entity::OptionsApplied done = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Stop, FloatOption('o', 0.0f, 100.0f, &KeySetIF::SetOpacity),
        FloatOption('g', 0.0f, 100.0f, &KeySetIF::SetGain), FloatOption('c', 0.0f, 100.0f, &KeySetIF::SetClip));
    const eSysErrors result = done.Any() ? done.last : eERR_FAILED;
    pCmd->SendGenericResponse(result);
    return result;
}

eSysErrors KeyHandler::HandleKEYC(Command* pCmd, KeyCmdIF* pCmdIF, KeySetIF* pIF, KeyGetIF* pGIF, KeyXMLIF* pXMLIF,
                                  KeySetStatusIF*, KeyGetStatusIF*, KeyXMLIF* pSXMLIF)
{
    if (!pCmd || !pCmdIF || !pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    using entity::FlagOption;
    using entity::FloatOption;
    using entity::IntOption;
    using C = KeyCmdIF*;
    // The failure fields of the four option groups are summed, and a single reply carries the
    // total.
    entity::Result r;
    r += entity::ApplyOptions(*pCmd, pIF, entity::OnFailure::Continue,
                              IntOption("mode", Mode_Off, Mode_On, &KeySetIF::SetChromaKeyMode),
                              IntOption("hue", 0, 360, &KeySetIF::SetHue),
                              FloatOption("luma", 0.0f, 100.0f, &KeySetIF::SetLuma),
                              FloatOption("sat", 0.0f, 100.0f, &KeySetIF::SetSaturation),
                              IntOption("ramp", 0, 180, &KeySetIF::SetChromaRamp),
                              IntOption("clip", 0, 180, &KeySetIF::SetChromaClip),
                              FloatOption("opacity", 0.0f, 100.0f, &KeySetIF::SetChromaOpacity),
                              FloatOption("satclip", 0.0f, 100.0f, &KeySetIF::SetSatClip),
                              IntOption("satgain", 1, 100, &KeySetIF::SetSatGain),
                              FloatOption("spill", 0.0f, 100.0f, &KeySetIF::SetSpillSuppression),
                              FloatOption("shadow", 0.0f, 100.0f, &KeySetIF::SetShadowSuppression),
                              FloatOption("hilight", 0.0f, 100.0f, &KeySetIF::SetHighlightSuppression))
             .failure;
    r += entity::ApplyOptions(*pCmd, pCmdIF, entity::OnFailure::Continue,
                              IntOption("automode", Mode_Off, Mode_On, &KeyCmdIF::SetAutoHueModeCmd))
             .failure;
    // The cursor's bounds follow the key as it is after the options above.
    int hmin = 0, hmax = 0, vmin = 0, vmax = 0;
    const eSysErrors bounds = GetCursorMinMax(pGIF, hmin, hmax, vmin, vmax);
    // When bounds can't be found, cursor options are not applied; if either was given, the bounds
    // error is added to the result.
    if (bounds == eERR_OK)
        r += entity::ApplyOptions(*pCmd, pCmdIF, entity::OnFailure::Continue,
                                  IntOption("cursorX", hmin, hmax, &KeyCmdIF::SetCursorXLocation),
                                  IntOption("cursorY", vmin, vmax, &KeyCmdIF::SetCursorYLocation))
                 .failure;
    else if (pCmd->OptionPresent(std::string("cursorX")) || pCmd->OptionPresent(std::string("cursorY")))
        r += bounds; // no bounds, so no cursor move
    // readcolor runs last, after the hue mode and cursor position have been set.
    r += entity::ApplyOptions(*pCmd, pCmdIF, entity::OnFailure::Continue,
                              FlagOption("readcolor", [](C p) { return p->ReadColorAndApplyToChromaKeyer(); }))
             .failure;
    pCmd->SendGenericResponse(r);
    return r;
}

// --- Cursor bounds -----------------------------------------------------------

namespace
{
// The DVE channel whose output reaches the crosspoint input, if any.
struct DVEChannel
{
    UINT8 card;
    UINT8 channel;
};
// Only four crosspoint inputs map to a DVE output: SLOT9 gives card 0 and SLOT10 gives card 1,
// while IN4 gives channel 0 and IN6 gives channel 1. Any other input yields nullopt.
std::optional<DVEChannel> DVEChannelOf(XPTInput input)
{
    switch (input)
    {
    case XPTInput_SLOT9_IN4:
        return DVEChannel{0, 0};
    case XPTInput_SLOT9_IN6:
        return DVEChannel{0, 1};
    case XPTInput_SLOT10_IN4:
        return DVEChannel{1, 0};
    case XPTInput_SLOT10_IN6:
        return DVEChannel{1, 1};
    default:
        return std::nullopt;
    }
}

// A bound as a cursor position can hold it.
int CursorBound(std::int64_t v)
{
    // Clamps the value into 0..65535, so -20 becomes 0 and 70000 becomes 65535. Taking int64 lets
    // a position and a size be summed without overflowing int.
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, 65535));
}
} // namespace

// Takes the cursor range from the DVE intermediate output window when the key is in DVE mode and
// its alpha source is a DVE output; otherwise it uses the active picture of the current video
// format. For example, a window at H 100 with size 400 and V 50 with size 300 gives hmin 100, hmax
// 500, vmin 50 and vmax 350. The outputs are written only when the function succeeds.
eSysErrors GetCursorMinMax(KeyGetIF* pGetIF, int& hmin, int& hmax, int& vmin, int& vmax)
{
    if (!pGetIF)
        return eERR_POINTER_INVALID;
    FrameModelSeam* pFrame = GetFrameModelSeam();
    if (!pFrame)
        return eERR_POINTER_INVALID;
    if (pGetIF->GetDVEMode() == Mode_On)
    {
        SrcGetIF* pAlpha = pGetIF->GetAlphaSrcGetIF();
        // A missing alpha source, or one that is not a DVE output, falls through to the
        // full-picture bounds even in DVE mode.
        const std::optional<DVEChannel> dve = pAlpha ? DVEChannelOf(pAlpha->GetXPTInput()) : std::nullopt;
        if (dve)
        {
            RectGetIF* pOWIN = pFrame->GetDVEIntermediateOWIN(dve->card, dve->channel);
            if (!pOWIN)
                return eERR_POINTER_INVALID;
            const std::int64_t h = pOWIN->GetHPos();
            const std::int64_t v = pOWIN->GetVPos();
            hmin = CursorBound(h);
            vmin = CursorBound(v);
            hmax = CursorBound(h + pOWIN->GetHSize());
            vmax = CursorBound(v + pOWIN->GetVSize());
            return eERR_OK;
        }
    }
    VideoFormatSettings* pFormat = pFrame->GetVideoFormatSettings();
    if (!pFormat)
        return eERR_POINTER_INVALID;
    hmin = 0;
    vmin = 0;
    // Full-picture bounds run from 0 up to the active pixel count and the active line count.
    hmax = pFormat->FormatGetHorActivePixels();
    vmax = pFormat->FormatGetVertActiveLines();
    return eERR_OK;
}
