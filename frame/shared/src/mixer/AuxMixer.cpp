/*
 * Checks which AUX mixer types a module may use and handles AUXME commands for an AUX mixer. XML
 * commands run the section's transition commands. Text lines either answer a query or apply
 * options in two groups. Cut, auto transition and position go through the command interface, then
 * curve, time and type settings go through the set interface.
 */
#include "mixer/AuxMixer.h"

#include <cstdio>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "mixer/TransCommands.h"

// Values outside eAuxMixer_Standard to eAuxMixer_Not_Used are rejected first. Universal output
// modules allow only Standard and Mixer. On aux output modules, numbers 0, 2, 4 and 6 allow every
// type but Not_Used, and other numbers allow Standard, Pgm_Prw or Not_Used. Crosspoint mixer
// modules follow the same pattern with numbers 0, 2 and 4. Example: aux output 3 with Mixer is
// false, and aux output 2 with Mixer is true.
bool IsValidMixerType(ModuleType type, UINT8 num, eAuxMixerType mixertype)
{
    if (mixertype < eAuxMixer_Standard || mixertype > eAuxMixer_Not_Used)
        return false;
    const bool plain = mixertype == eAuxMixer_Standard || mixertype == eAuxMixer_Pgm_Prw;
    switch (type)
    {
    case Universal_Output_Module:
        return mixertype == eAuxMixer_Standard || mixertype == eAuxMixer_Mixer;
    case Aux_Output_Module:
        if (num == 0 || num == 2 || num == 4 || num == 6)
            return mixertype != eAuxMixer_Not_Used;
        return plain || mixertype == eAuxMixer_Not_Used;
    case Crosspoint_Mixer_Module:
        if (num == 0 || num == 2 || num == 4)
            return mixertype != eAuxMixer_Not_Used;
        return plain || mixertype == eAuxMixer_Not_Used;
    default:
        return false;
    }
}

bool MixerTypeNeedToUseFader(eAuxMixerType mixertype)
{
    // This is true only for Mixer and Mixer_Pgm.
    return mixertype == eAuxMixer_Mixer || mixertype == eAuxMixer_Mixer_Pgm;
}

eSysErrors AuxMixerHandler::ProcessXMLCommand(FrameDataStorage& fds, AuxMixerCmdIF* pIF)
{
    // A null interface gives eERR_FAILED.
    if (!pIF)
        return eERR_FAILED;
    entity::SelectedSection section(fds, kLabel, 0);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLCommand");
    return RunTransCommands(fds, pIF);
}

eSysErrors AuxMixerHandler::ProcessCmd(Command* pCmd, AuxMixerCmdIF* pCmdIF, AuxMixerSetIF* pIF,
                                       AuxMixerGetIF* pGIF, AuxMixerXMLIF* pXMLIF, AuxMixerSetStatusIF* pSIF,
                                       AuxMixerGetStatusIF* pGSIF, AuxMixerXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "AuxMixerHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    if (pCmd->GetCommand() == eCMD_FRAME_AUXME)
        return HandleAUXME(pCmd, pCmdIF, pIF, pXMLIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors AuxMixerHandler::HandleAUXME(Command* pCmd, AuxMixerCmdIF* pCmdIF, AuxMixerSetIF* pIF,
                                        AuxMixerXMLIF* pXMLIF, AuxMixerXMLIF* pSXMLIF)
{
    // A handled query answers OK here itself, before any action runs.
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    using entity::FlagOption;
    using entity::IntOption;
    using C = AuxMixerCmdIF*;
    // Actions go through the command interface and are applied before any setting.
    const entity::OptionsApplied actions = entity::ApplyOptions(
        *pCmd, pCmdIF, entity::OnFailure::Continue, FlagOption("cut",
                                                                [](C p) {
                                                                    std::puts("Cut");
                                                                    return p->Cut();
                                                                }),
        FlagOption("atrn",
                   [](C p) {
                       std::puts("AutoTrans");
                       return p->AutoTrans();
                   }),
        IntOption("pos", 0, Trans::MAX_TRANS_POS, [](C p, int v) { return p->Trans(static_cast<UINT16>(v)); }));
    const entity::OptionsApplied settings = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Continue,
        IntOption("tcurve", TransCurve_MIN, TransCurve_MAX, &AuxMixerSetIF::SetTransCurve),
        IntOption("ttime", 0, 999, &AuxMixerSetIF::SetTransTime),
        IntOption("ttype", eAuxMixer_Standard, eAuxMixer_Pgm_Prw, &AuxMixerSetIF::SetMixerType));
    // A setting's result outranks an action's, and with neither the line is a parameter error.
    // Example: "--cut --ttime 30" returns SetTransTime's result, while "--cut" alone returns
    // Cut's.
    const eSysErrors result = settings.Any()  ? settings.last
                              : actions.Any() ? actions.last
                                              : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(result);
    return result;
}
