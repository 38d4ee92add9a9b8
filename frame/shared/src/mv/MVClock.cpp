/*
 * Handles the MV clock entity. XML commands set the clock's time, and the MVCLOCK text command
 * sets its display options and time or hands colour options to a child. The XML path reads the
 * section for this clock's m_num and sets hour, minute and second from whichever labels are
 * present. The text path first routes on color, then answers XML queries, then applies settings
 * and time options as two groups.
 */
#include "mv/MVClock.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "MVOptions.h"

eSysErrors MVClockHandler::ProcessXMLCommand(FrameDataStorage& fds, MVClockCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    // The section index is m_num, so each clock instance reads only its own section; a missing
    // section returns eERR_OK.
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLCommand");
    struct TimePart
    {
        eDataLabel label;
        eSysErrors (MVClockCmdIF::*set)(unsigned short);
    };
    // Each entry ties a data label to the command-interface setter for that part of the time.
    static constexpr TimePart kParts[] = {{eClockHr, &MVClockCmdIF::SetClockHour},
                                          {eClockMin, &MVClockCmdIF::SetClockMinute},
                                          {eClockSec, &MVClockCmdIF::SetClockSecond}};
    entity::Result r;
    for (const TimePart& part : kParts)
    {
        UINT16 value = 0;
        // A part whose label cannot be read is skipped. A read value may be anything from 0 to
        // 0xFFFF, since the hour and minute ranges of HandleMVCLOCK are not applied on this path.
        if (fds.GetUINT16(part.label, &value, false, 0, 0xFFFF, 0) == eERR_OK)
            r += (pIF->*part.set)(value);
    }
    // Setter and child results are added together in r.
    r += ChildrenXMLCommand(fds, pIF);
    return r;
}

eSysErrors MVClockHandler::ProcessCmd(Command* pCmd, MVClockCmdIF* pCmdIF, MVClockSetIF* pIF, MVClockGetIF* pGIF,
                                      MVClockXMLIF* pXMLIF, MVClockSetStatusIF* pSIF, MVClockGetStatusIF* pGSIF,
                                      MVClockXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "MVClockHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    // MVCLOCK is the only command id this handler accepts; any other id is answered as not found.
    if (pCmd->GetCommand() == eCMD_MVCARD_MVCLOCK)
        return HandleMVCLOCK(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors MVClockHandler::HandleMVCLOCK(Command* pCmd, MVClockCmdIF* pCmdIF, MVClockSetIF* pIF, MVClockGetIF* pGIF,
                                         MVClockXMLIF* pXMLIF, MVClockSetStatusIF* pSIF,
                                         MVClockGetStatusIF* pGSIF, MVClockXMLIF* pSXMLIF)
{
    // A color option hands the whole command to the first child before any query or other option
    // is looked at.
    if (pCmd->OptionPresent(std::string("color")))
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    using entity::IntOption;
    // Display settings go to the settings interface and time parts go to the command interface.
    // Both groups are applied even if one of them fails.
    const entity::OptionsApplied set = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Continue, IntOption("enable", 0, 1, &MVClockSetIF::SetClockEnable),
        IntOption("position", 0, 15, &MVClockSetIF::SetClockPosition),
        IntOption("24hourmode", 0, 1, &MVClockSetIF::SetClock24HourMode),
        IntOption("LTCmode", 0, 1, &MVClockSetIF::SetClockLTCMode));
    const entity::OptionsApplied time = entity::ApplyOptions(
        *pCmd, pCmdIF, entity::OnFailure::Continue, IntOption("hour", 0, 23, &MVClockCmdIF::SetClockHour),
        IntOption("min", 0, 59, &MVClockCmdIF::SetClockMinute), IntOption("sec", 0, 59, &MVClockCmdIF::SetClockSecond));
    // The reply comes from mv::LastApplied over both groups, passed in the order settings, time.
    const eSysErrors result = mv::LastApplied({set, time});
    pCmd->SendGenericResponse(result);
    return result;
}
