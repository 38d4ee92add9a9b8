/*
 * Holds the generic input settings and status and routes their XML and text commands. InputHandler
 * reads settings and status fields from its own numbered XML section, then hands that section to
 * its video color handler. XML commands run lock and freeze first, then video color. INPUT text
 * lines are applied as options, VIDCOL lines go to the first child, and anything else answers
 * command not found.
 */
#include "input/Input.h"

#include "cmd/CmdLUT.h"
#include "entity/CmdOptions.h"

// The default strobe interval of 2 is the lowest value the interval option accepts.
InputSettings::InputSettings()
{
    SetStrobeMode(Mode_Off);
    SetStrobeInterval(2);
    SetFrameSyncMode(FrameSyncMode_Auto);
    SetErrorReportingMode(Mode_On);
}

eSysErrors InputSettings::SetStrobeInterval(UINT16 value)
{
    return StoreField(m_StrobeInterval, m_StrobeIntervalIsSet, value, kTraceName, "SetStrobeInterval");
}

void InputStatus::SetDefaults()
{
    SetSyncDetected(0);
    SetLockedToFrame(0);
    SetMinDelayCapable(0);
    SetNativeFormatMatch(0);
    SetHwFrameSyncMode(FrameSyncMode_On);
    SetFreezeMode(Mode_Off);
}

eSysErrors InputHandler::ProcessXMLSettings(FrameDataStorage& fds, InputSetIF* pIF, InputSetStatusIF* pStatusIF)
{
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    if (pIF)
        entity::ReadFields(fds, SettingsFields(), pIF);
    if (pStatusIF)
    {
        // The chunk calls bracket only the status fields; settings are read without them.
        pStatusIF->StartChunk();
        entity::ReadFields(fds, StatusFields(), pStatusIF);
        pStatusIF->EndChunk();
    }
    // The color handler runs even when pIF or pStatusIF is null, and receives null for the missing
    // side.
    const eSysErrors e = m_VideoColorHandler.ProcessXMLSettings(
        fds, pIF ? pIF->GetVideoColorSetIF() : nullptr, pStatusIF ? pStatusIF->GetVideoColorSetStatusIF() : nullptr);
    // Only negative results propagate; zero or positive results become eERR_OK. Results from
    // reading the fields are not returned.
    return e < 0 ? e : eERR_OK;
}

eSysErrors InputHandler::ProcessXMLCommand(FrameDataStorage& fds, InputCmdIF* pIF)
{
    // Unlike ProcessXMLSettings, a null interface is an error here.
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLCommand");
    entity::Result r;
    r += RunLockAndFreeze(fds, pIF);
    r += m_VideoColorHandler.ProcessXMLCommand(fds, pIF->GetVideoColorCmdIF());
    return r;
}

eSysErrors InputHandler::ProcessCmd(Command* pCmd, InputCmdIF* pCmdIF, InputSetIF* pIF, InputGetIF* pGIF,
                                    InputXMLIF* pXMLIF, InputSetStatusIF* pSIF, InputGetStatusIF* pGSIF,
                                    InputXMLIF* pSXMLIF)
{
    // Every interface must be non-null before dispatch, even those the chosen handler ignores.
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "InputHandler::ProcessCmd\n");
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_INPUT:
        return HandleINPUT(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_VIDCOL:
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

// errormode, strobe and framesync go to the set interface, while freezemode calls Freeze on the
// command interface. interval accepts 2 to 100, and framesync accepts FrameSyncMode_On to
// FrameSyncMode_Auto.
eSysErrors InputHandler::HandleINPUT(Command* pCmd, InputCmdIF* pCmdIF, InputSetIF* pIF, InputGetIF*,
                                     InputXMLIF* pXMLIF, InputSetStatusIF*, InputGetStatusIF*, InputXMLIF* pSXMLIF)
{
    using entity::IntOption;
    // "freezemode" is a command, not a setting.
    return entity::QueryOrOptions(
        *pCmd, pXMLIF, pSXMLIF, pIF, IntOption("errormode", Mode_Off, Mode_On, &InputSetIF::SetErrorReportingMode),
        IntOption("freezemode", Mode_Off, Mode_On,
                  [pCmdIF](InputSetIF*, int v) { return pCmdIF->Freeze(static_cast<Mode>(v)); }),
        IntOption("strobe", Mode_Off, Mode_On, &InputSetIF::SetStrobeMode),
        IntOption("interval", 2, 100, &InputSetIF::SetStrobeInterval),
        IntOption("framesync", FrameSyncMode_On, FrameSyncMode_Auto, &InputSetIF::SetFrameSyncMode));
}
