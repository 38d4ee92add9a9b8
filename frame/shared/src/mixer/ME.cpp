/*
 * Holds the settings and status records of an ME entity and routes its text and XML commands to
 * them. MESettings starts from fixed defaults that go through its own setters. MEHandler reads XML
 * settings and commands from the section labelled kLabel, feeding its own fields first and then
 * its children. Text commands are dispatched by command id, either to the CLN and ME option
 * handlers or, for frame output commands, to the pgm, pst or cln child picked by the output
 * option. Handlers that apply options send one generic response holding the chosen result.
 */
#include "mixer/ME.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "mixer/TransCommands.h"

// Each default goes through its setter, so the stored value gets whatever clamping that setter
// does, just as a command value would.
MESettings::MESettings()
{
    SetTransPos(0);
    SetTransCurve(TransCurve_Linear);
    SetTransTime(30);
    SetTransType(TransType_Mix);
    SetWipeType(WipeType_H);
    SetWipeDirection(WipeDirection_Normal);
    SetWipeEdgeType(WipeEdgeType_Soft);
    SetWipeEdgeWidth(100);
    SetCLNOut(eCLNOut_BGMix);
    SetWipeHPos(960);
    SetWipeVPos(540);
    SetWipeAspectRatioType(eAR_Custom);
    SetWipeCustomAspectRatio(1.778f);
}

// Caps the value at m_MaxWipeEdgeWidth before storing it with its set flag; if the cap were 1000,
// a request of 5000 would store 1000. The text command first range-checks against
// kMaxWipeEdgeWidth, so both limits apply on that path.
eSysErrors MESettings::SetWipeEdgeWidth(UINT16 value)
{
    DebugPrint("MESettings::SetWipeEdgeWidth(%d)\n", value);
    return StoreField(m_WipeEdgeWidth, m_WipeEdgeWidthIsSet, std::min(value, m_MaxWipeEdgeWidth));
}

// Adds only a trace; the serialisation itself is EntityRecord's.
eSysErrors MESettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(100, "MESettings::ToXML\n");
    return EntityRecord::ToXML(fds, eType, bRecurse);
}

eSysErrors MEStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(100, "MEStatus::ToXML\n");
    return EntityRecord::ToXML(fds, eType, bRecurse);
}

// At least one of the two interfaces must be given. A missing kLabel section at index 0 is not an
// error: nothing is read and eERR_OK returns. Own settings go to pIF and status fields to
// pStatusIF, each only when given. Both are then passed to the children, which run while section
// is still in scope.
eSysErrors MEHandler::ProcessXMLSettings(FrameDataStorage& fds, MESetIF* pIF, MESetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, 0);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    if (pIF)
        ReadOwnSettings(fds, pIF);
    if (pStatusIF)
        entity::ReadFields(fds, StatusFields(), pStatusIF);
    return ChildrenXMLSettings(fds, pIF, pStatusIF);
}

// Unlike ProcessXMLSettings, a null interface yields eERR_FAILED, and the trace is printed before
// that check.
eSysErrors MEHandler::ProcessXMLCommand(FrameDataStorage& fds, MECmdIF* pIF)
{
    Trace("ProcessXMLCommand");
    if (!pIF)
        return eERR_FAILED;
    entity::SelectedSection section(fds, kLabel, 0);
    if (!section)
        return eERR_OK;
    // Results from the transition commands, the T-bar and the children are added into r, so a
    // failure does not stop the later steps.
    entity::Result r = RunTransCommands(fds, pIF);
    // Whatever the element holds, the T-bar becomes dead.
    if (fds.Exist(eTransDead))
        r += pIF->SetTBarDead(true);
    r += ChildrenXMLCommand(fds, pIF);
    return r;
}

// All eight pointers must be present; otherwise eERR_NO_IMPLEMENTOR returns and no response is
// sent. Unknown command ids are answered here with eERR_CMD_NOT_FOUND.
eSysErrors MEHandler::ProcessCmd(Command* pCmd, MECmdIF* pCmdIF, MESetIF* pIF, MEGetIF* pGIF, MEXMLIF* pXMLIF,
                                 MESetStatusIF* pSIF, MEGetStatusIF* pGSIF, MEXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "MEHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_MECARD_CLN:
        return HandleCLN(pCmd, pIF, pGIF);
    case eCMD_MECARD_ME:
        return HandleME(pCmd, pCmdIF, pIF, pXMLIF, pSXMLIF);
    case eCMD_FRAME_OUTPUT:
    case eCMD_FRAME_TP:
    case eCMD_FRAME_COLOR:
    case eCMD_FRAME_VIDCOL:
    case eCMD_FRAME_RASTER:
    case eCMD_FRAME_RASTERCOL:
        // Frame output commands are handed to one of the children; ProcessOutputCmd picks which.
        return ProcessOutputCmd(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors MEHandler::HandleCLN(Command* pCmd, MESetIF* pIF, MEGetIF* pGIF)
{
    if (!pCmd || !pIF || !pGIF)
        return eERR_NO_IMPLEMENTOR;
    // A query answers with the current CLN output as " -c <n>" and changes nothing.
    if (pCmd->IsQuery())
    {
        entity::SendQueryValues(*pCmd, entity::QueryTrailer::ErrorCode, " -c %d\n", static_cast<int>(pGIF->GetCLNOut()));
        return eERR_OK;
    }
    const entity::OptionsApplied done =
        entity::ApplyOptions(*pCmd, pIF, entity::OnFailure::Continue,
                             entity::IntOption('c', eCLNOut_MIN, eCLNOut_MAX, &MESetIF::SetCLNOut));
    // If ApplyOptions reports nothing applied, for example because 'c' is absent, the reply is a
    // parameter error; otherwise it is the status of the last applied option.
    const eSysErrors result = done.Any() ? done.last : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(result);
    return result;
}

eSysErrors MEHandler::HandleME(Command* pCmd, MECmdIF* pCmdIF, MESetIF* pIF, MEXMLIF* pXMLIF, MEXMLIF* pSXMLIF)
{
    // An XML query is answered here and ends the command; options given with it are not applied.
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    using entity::FlagOption;
    using entity::FloatOption;
    using entity::IntOption;
    using C = MECmdIF*;
    // Actions run on the command interface before any settings are applied, so "-cut -pos 100"
    // calls Cut before SetTransPos.
    const entity::OptionsApplied actions = entity::ApplyOptions(*pCmd, pCmdIF, entity::OnFailure::Continue,
                                                                FlagOption("cut",
                                                                           [](C p) {
                                                                               std::puts("Cut");
                                                                               return p->Cut();
                                                                           }),
                                                                FlagOption("atrn", [](C p) {
                                                                    std::puts("AutoTrans");
                                                                    return p->AutoTrans();
                                                                }));
    // Each option carries its allowed range. OnFailure::Continue lets one failing option leave the
    // others to be applied.
    const entity::OptionsApplied settings = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Continue, IntOption("pos", 0, MESettings::MAX_TRANS_POS, &MESetIF::SetTransPos),
        IntOption("ttype", TransType_MIN, TransType_MAX, &MESetIF::SetTransType),
        IntOption("wtype", WipeType_MIN, WipeType_MAX, &MESetIF::SetWipeType),
        IntOption("wdir", WipeDirection_MIN, WipeDirection_MAX, &MESetIF::SetWipeDirection),
        IntOption("wetype", WipeEdgeType_MIN, WipeEdgeType_MAX, &MESetIF::SetWipeEdgeType),
        IntOption("wewidth", 0, MESettings::kMaxWipeEdgeWidth, &MESetIF::SetWipeEdgeWidth),
        IntOption("tcurve", TransCurve_MIN, TransCurve_MAX, &MESetIF::SetTransCurve),
        IntOption("ttime", 0, 999, &MESetIF::SetTransTime),
        IntOption("hpos", -1000000, 1000000, &MESetIF::SetWipeHPos),
        IntOption("vpos", -1000000, 1000000, &MESetIF::SetWipeVPos),
        IntOption("artype", 0, eAR_16by9, &MESetIF::SetWipeAspectRatioType),
        FloatOption("car", -100.0f, 100.0f, &MESetIF::SetWipeCustomAspectRatio));
    // A settings result takes priority over an action result: "-cut -pos 100" reports the
    // SetTransPos status. Only when neither group applied anything is eERR_CMD_PARAM_ERROR sent.
    const eSysErrors result = settings.Any()  ? settings.last
                              : actions.Any() ? actions.last
                                              : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(result);
    return result;
}

eSysErrors MEHandler::ProcessOutputCmd(Command* pCmd, MECmdIF* pCmdIF, MESetIF* pIF, MEGetIF* pGIF,
                                       MEXMLIF* pXMLIF, MESetStatusIF* pSIF, MEGetStatusIF* pGSIF,
                                       MEXMLIF* pSXMLIF)
{
    // Children() binds color, pgm, pst and cln in that order; color takes no commands here.
    const auto& [color, pgm, pst, cln] = Children();
    (void)color;
    int output = 0;
    // Output 0 goes to pgm, 1 to pst and 2 to cln. If GetInt fails, the command is answered as not
    // found.
    if (pCmd->GetInt(std::string("output"), output, 0, 2))
    {
        switch (output)
        {
        case 0:
            return RouteCmd(pgm, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
        case 1:
            return RouteCmd(pst, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
        default:
            return RouteCmd(cln, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
        }
    }
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}
