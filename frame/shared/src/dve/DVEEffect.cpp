/*
 * Holds a DVE effect with its two key frames as settings, status and a command handler, plus the
 * test for which command numbers concern key frames. The handler reads settings and status fields
 * from XML and runs transition commands, then hands each key frame its part. A console command is
 * handled as the effect command or passed to one key frame, or to both when kfall is given. The
 * effect command answers an XML query or applies transition actions (cut, auto transition) and
 * transition values, and a value's result takes priority in the reply.
 */
#include "dve/DVEEffect.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "mixer/TransCommands.h"

namespace
{
// Sets the length of the key-frame arrays and the inclusive kf and keyframe range 0..1.
constexpr std::size_t kKeyFrames = 2;
} // namespace

// These are the command numbers that card and channel handlers route down to the effect and on to
// a key frame.
bool IsKeyFrameCmd(INT32 number)
{
    switch (number)
    {
    case eCMD_DVECARD_KEYFRAME:
    case eCMD_UICARD_PIP:
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_VIDCOL:
    case eCMD_FRAME_SRC:
    case eCMD_FRAME_BORDER:
    case eCMD_FRAME_SHADOW:
    case eCMD_FRAME_RECT:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// DVEEffectSettings

void DVEEffectSettings::Init(UINT8 num)
{
    m_num = num;
    // Key frames are numbered by their index, 0 and 1.
    for (std::size_t i = 0; i < kKeyFrames; ++i)
        m_KeyFrameSettings[i].Init(static_cast<UINT8>(i));
}

eSysErrors DVEEffectSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, kLabel, m_num);
    // Unlike the channel, nothing is written, children included, unless this record answers the
    // query type; a closed section still returns eERR_OK.
    if (section && AnswersQuery(eType))
    {
        // The write result is dropped, so ToXML reports eERR_OK whatever happens.
        WriteOwnFields(fds);
        if (bRecurse)
            ChildrenToXML(fds, eType, bRecurse);
    }
    return eERR_OK;
}

void DVEEffectSettings::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    Debug::DebugMode(level, label, showtime);
    for (std::size_t i = 0; i < kKeyFrames; ++i)
        m_KeyFrameSettings[i].DebugMode(level, label + "KF" + std::to_string(i) + ":", showtime);
}

// ---------------------------------------------------------------------------
// DVEEffectStatus

void DVEEffectStatus::Init(UINT8 num)
{
    m_num = num;
    // Both status flags start at 0 when the record is set up.
    SetAutoTransInProgress(0);
    SetIgnoreMETrans(0);
}

eSysErrors DVEEffectStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    // Own fields depend on the query type, and children only on bRecurse.
    if (AnswersQuery(eType))
        WriteOwnFields(fds);
    if (bRecurse)
        ChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

// showtime is ignored; neither this record nor its key frames print time.
void DVEEffectStatus::DebugMode(UINT16 level, const std::string& label, bool)
{
    Debug::DebugMode(level, label, false);
    for (std::size_t i = 0; i < kKeyFrames; ++i)
        m_KeyFrameStatus[i].DebugMode(level, label + "KF" + std::to_string(i) + ":", false);
}

// ---------------------------------------------------------------------------
// DVEEffectHandler

void DVEEffectHandler::Init(UINT8)
{
    // The number passed in is unused; the effect handler is always 0, matching the Init(0) that
    // channel settings give their effect.
    m_num = 0;
    for (std::size_t i = 0; i < kKeyFrames; ++i)
        m_KeyFrameHandler[i].Init(static_cast<UINT8>(i));
}

eSysErrors DVEEffectHandler::ProcessXMLSettings(FrameDataStorage& fds, DVEEffectSetIF* pIF,
                                                DVEEffectSetStatusIF* pStatusIF)
{
    // Either interface alone is enough to proceed; only both missing is an error.
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    if (pIF)
        entity::ReadFields(fds, SettingsFields(), pIF);
    if (pStatusIF)
        entity::ReadFields(fds, StatusFields(), pStatusIF);
    // One pass over the key frames, each with both of its sides.
    return ChildrenXMLSettings(fds, pIF, pStatusIF);
}

eSysErrors DVEEffectHandler::ProcessXMLCommand(FrameDataStorage& fds, DVEEffectCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    // Outside this effect's selected section nothing runs, and the call counts as success.
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    // Transition commands run before the key frames' commands, and both results are combined in r.
    entity::Result r = RunTransCommands(fds, pIF);
    r += ChildrenXMLCommand(fds, pIF);
    return r;
}

void DVEEffectHandler::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    Debug::DebugMode(level, label, false);
    for (std::size_t i = 0; i < kKeyFrames; ++i)
        m_KeyFrameHandler[i].DebugMode(level, label + "KF" + std::to_string(i) + ":", showtime);
}

eSysErrors DVEEffectHandler::ProcessCmd(Command* pCmd, DVEEffectCmdIF* pCmdIF, DVEEffectSetIF* pSIF,
                                        DVEEffectGetIF* pGIF, DVEEffectXMLIF* pXMLIF, DVEEffectSetStatusIF* pSSIF,
                                        DVEEffectGetStatusIF* pGSIF, DVEEffectXMLIF* pSXMLIF)
{
    DebugPrint(100, "DVEEffectHandler::ProcessCmd\n");
    // The channel has checked its own pointers; the effect's, taken from
    // them, may still be missing where an implementor has none.
    if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    const INT32 number = pCmd->GetCommand();
    if (number == eCMD_DVECARD_DVEEFFECT)
        return HandleDVEEFFECT(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    if (IsKeyFrameCmd(number))
        return ProcessKeyFrameCmd(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors DVEEffectHandler::HandleDVEEFFECT(Command* pCmd, DVEEffectCmdIF* pCmdIF, DVEEffectSetIF* pSIF,
                                             DVEEffectGetIF*, DVEEffectXMLIF* pXMLIF, DVEEffectSetStatusIF*,
                                             DVEEffectGetStatusIF*, DVEEffectXMLIF* pSXMLIF)
{
    // A successful XML query ends the command; otherwise the line is read as actions and values.
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    using entity::FlagOption;
    using entity::IntOption;
    // Actions and values can share one command line; for example "--cut --time 30" calls Cut and
    // then sets the transition time.
    const entity::OptionsApplied actions =
        entity::ApplyOptions(*pCmd, pCmdIF, entity::OnFailure::Continue,
                             FlagOption("cut", [](DVEEffectCmdIF* p) { return p->Cut(); }),
                             FlagOption("atrn", [](DVEEffectCmdIF* p) { return p->AutoTrans(); }));
    const entity::OptionsApplied values =
        entity::ApplyOptions(*pCmd, pSIF, entity::OnFailure::Continue,
                             IntOption("numkf", 0, 1, &DVEEffectSetIF::SetNumKeyFrames),
                             IntOption("activekf", 0, 1, &DVEEffectSetIF::SetActiveKeyFrame),
                             IntOption("time", 0, 999, &DVEEffectSetIF::SetTransTime),
                             IntOption("curve", TransCurve_MIN, TransCurve_MAX, &DVEEffectSetIF::SetTransCurve),
                             IntOption("pos", 0, Trans::MAX_TRANS_POS, &DVEEffectSetIF::SetTransPos),
                             IntOption("arm", Mode_Off, Mode_On, &DVEEffectSetIF::SetArmMode),
                             IntOption("freeze", Mode_Off, Mode_On, &DVEEffectSetIF::SetTransFreezeMode));
    // The reply is the last value setter's result if any value was applied, else the last
    // action's, else a parameter error, so a line with neither fails.
    const eSysErrors result = values.Any()    ? values.last
                              : actions.Any() ? actions.last
                                              : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(result);
    return result;
}

eSysErrors DVEEffectHandler::ProcessKeyFrameCmd(Command* pCmd, DVEEffectCmdIF* pCmdIF, DVEEffectSetIF* pSIF,
                                                DVEEffectGetIF* pGIF, DVEEffectXMLIF* pXMLIF,
                                                DVEEffectSetStatusIF* pSSIF, DVEEffectGetStatusIF* pGSIF,
                                                DVEEffectXMLIF* pSXMLIF)
{
    const auto& row = std::get<0>(Children());
    const int last = static_cast<int>(kKeyFrames) - 1;
    int kf = 0;
    // kf is tried before keyframe, and a valid index routes the command to that key frame alone.
    if (pCmd->GetInt(std::string("kf"), kf, 0, last) || pCmd->GetInt(std::string("keyframe"), kf, 0, last))
        return RouteCmd(row, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF, static_cast<std::size_t>(kf));
    // The console takes a word's unambiguous beginning for the word, so a
    // "--kf" whose value was refused would read as "--kfall": a line that
    // names a key frame never falls back to both.
    const bool namesOne = pCmd->OptionPresent(std::string("kf")) || pCmd->OptionPresent(std::string("keyframe"));
    // With kfall, both key frames receive the same command in index order, and r accumulates their
    // results.
    if (!namesOne && pCmd->OptionPresent(std::string("kfall")))
    {
        entity::Result r;
        for (std::size_t i = 0; i < kKeyFrames; ++i)
            r += RouteCmd(row, pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF, i);
        return r;
    }
    // Reached when no valid index was given and kfall did not apply, including an index named but
    // refused.
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}
