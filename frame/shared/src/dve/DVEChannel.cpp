/*
 * Holds one DVE channel's picture settings, its status and its command handler, each wrapping a
 * single effect child. Settings extend the "others" enable group down to the effect, write their
 * own fields and the effect's to XML, and take their name from the card and channel numbers. The
 * handler reads six fields from XML, keeping results only for the last three, and then lets the
 * effect read its own. It handles the channel command itself and passes effect and key-frame
 * commands on to the effect.
 */
#include "dve/DVEChannel.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

// ---------------------------------------------------------------------------
// DVEChannelSettings

void DVEChannelSettings::Init(UINT8 channel, UINT8 card)
{
    m_num = channel;
    // The effect is always number 0, since a channel holds a single effect.
    m_DVEEffectSettings.Init(0);
    // A non-zero card takes the second pair of names, and a non-zero channel the second of a pair:
    // card 0 channel 1 gives DVE_9_2, and card 3 channel 0 gives DVE_10_1.
    const char* name = card == 0 ? (channel == 0 ? "DVE_9_1" : "DVE_9_2") : (channel == 0 ? "DVE_10_1" : "DVE_10_2");
    SetName(name);
}

eSysErrors DVEChannelSettings::SetXPTOutput(XPTOutput value)
{
    return StoreField(m_XPTOutput, m_XPTOutputIsSet, value, "SetXPTOutput");
}

void DVEChannelSettings::SetEnables(tag_eDVEChnlEnables group)
{
    Base::SetEnables(group);
    // Only the others group is extended to the effect; other groups change the channel alone.
    if (group == DVE_CHNL_OTHERS_ENABLE)
        m_DVEEffectSettings.SetEnables(DVEEffectSettings::DVE_EFFECT_OTHERS_ENABLE);
}

void DVEChannelSettings::UnSetEnables(tag_eDVEChnlEnables group)
{
    Base::UnSetEnables(group);
    if (group == DVE_CHNL_OTHERS_ENABLE)
        m_DVEEffectSettings.UnSetEnables(DVEEffectSettings::DVE_EFFECT_OTHERS_ENABLE);
}

bool DVEChannelSettings::AnythingSet(tag_eDVEChnlEnables group) const
{
    // True when the channel has anything set in the group, or, for the others group only, when the
    // effect has anything set in its others group.
    if (Base::AnythingSet(static_cast<int>(group)))
        return true;
    return group == DVE_CHNL_OTHERS_ENABLE &&
           m_DVEEffectSettings.AnythingSet(DVEEffectSettings::DVE_EFFECT_OTHERS_ENABLE);
}

eSysErrors DVEChannelSettings::CallIF(DVEChannelSetIF* pIF)
{
    DebugPrint("DVEChannelSettings::CallIF\n");
    return Base::CallIF(pIF);
}

eSysErrors DVEChannelSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, kLabel, m_num);
    // Unlike the card and status records, a section that fails to open returns its error to the
    // caller.
    if (!section)
        return section.Error();
    eSysErrors result = eERR_OK;
    // The result comes only from writing own fields; children are written whenever bRecurse is
    // true, even when this query type is not answered, and their errors are not returned.
    if (AnswersQuery(eType))
        result = WriteOwnFields(fds);
    if (bRecurse)
        ChildrenToXML(fds, eType, bRecurse);
    return result;
}

void DVEChannelSettings::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    Debug::DebugMode(level, label, false);
    m_DVEEffectSettings.DebugMode(level, label + "EFCT:", showtime);
}

// ---------------------------------------------------------------------------
// DVEChannelStatus

eSysErrors DVEChannelStatus::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    entity::OpenSection section(fds, kLabel, m_num);
    // Status writes no fields of its own; it writes only the effect child when recursing and does
    // not check the query type.
    if (section && bRecurse)
        ChildrenToXML(fds, eType, bRecurse);
    return eERR_OK;
}

void DVEChannelStatus::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    Debug::DebugMode(level, label, false);
    m_DVEEffectStatus.DebugMode(level, label + "EFCT:", showtime);
}

// ---------------------------------------------------------------------------
// DVEChannelHandler

void DVEChannelHandler::Init(UINT8 num)
{
    // The effect handler's Init ignores this number and always uses 0.
    m_DVEEffectHandler.Init(num);
    m_num = num;
}

eSysErrors DVEChannelHandler::ProcessXMLSettings(FrameDataStorage& fds, DVEChannelSetIF* pIF,
                                                 DVEChannelSetStatusIF* pStatusIF)
{
    // Either interface alone is enough to proceed; only both missing is an error.
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    entity::Result r;
    // Without a settings interface the six fields are skipped, and the children still run with the
    // status interface.
    if (pIF)
    {
        // The name and the first two picture values are applied but their
        // setters' results are not kept.
        const auto& rows = SettingsFields();
        entity::ReadField(fds, std::get<0>(rows), pIF);
        entity::ReadField(fds, std::get<1>(rows), pIF);
        entity::ReadField(fds, std::get<2>(rows), pIF);
        // r gathers the set results of the fourth to sixth fields and then the children's result.
        r += entity::ReadField(fds, std::get<3>(rows), pIF).set;
        r += entity::ReadField(fds, std::get<4>(rows), pIF).set;
        r += entity::ReadField(fds, std::get<5>(rows), pIF).set;
    }
    r += ChildrenXMLSettings(fds, pIF, pStatusIF);
    return r;
}

void DVEChannelHandler::DebugMode(UINT16 level, const std::string& label, bool showtime)
{
    Debug::DebugMode(level, label, false);
    m_DVEEffectHandler.DebugMode(level, label + "EFCT:", showtime);
}

eSysErrors DVEChannelHandler::ProcessCmd(Command* pCmd, DVEChannelCmdIF* pCmdIF, DVEChannelSetIF* pSIF,
                                         DVEChannelGetIF* pGIF, DVEChannelXMLIF* pXMLIF,
                                         DVEChannelSetStatusIF* pSSIF, DVEChannelGetStatusIF* pGSIF,
                                         DVEChannelXMLIF* pSXMLIF)
{
    DebugPrint(100, "DVEChannelHandler::ProcessCmd\n");
    // The card has checked its own pointers; the channel's, taken from them,
    // may still be missing where an implementor has none.
    if (!entity::AllGiven(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    const INT32 number = pCmd->GetCommand();
    if (number == eCMD_DVECARD_DVECHAN)
        return HandleDVECHAN(pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    // Key-frame commands pass through the effect, which owns the key frames.
    if (number == eCMD_DVECARD_DVEEFFECT || IsKeyFrameCmd(number))
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pSIF, pGIF, pXMLIF, pSSIF, pGSIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors DVEChannelHandler::HandleDVECHAN(Command* pCmd, DVEChannelCmdIF*, DVEChannelSetIF* pSIF,
                                            DVEChannelGetIF*, DVEChannelXMLIF* pXMLIF, DVEChannelSetStatusIF*,
                                            DVEChannelGetStatusIF*, DVEChannelXMLIF* pSXMLIF)
{
    // A successful XML query ends the command; otherwise the line is read as options.
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    eSysErrors result = eERR_OK;
    std::string name;
    // The name from option n is applied first, and its result is replaced by the last option
    // result if any option was applied.
    if (pCmd->GetString('n', name))
        result = pSIF->SetName(name.c_str());
    using entity::IntOption;
    // With OnFailure::Continue a failing setter does not stop later ones; x ranges over 0 to
    // kXPTOutputCount - 1.
    const entity::OptionsApplied values = entity::ApplyOptions(
        *pCmd, pSIF, entity::OnFailure::Continue, IntOption("sharp", -10, 10, &DVEChannelSetIF::SetSharpness),
        IntOption("flicker", 0, 20, &DVEChannelSetIF::SetFlickerFilter),
        IntOption("motion", 0, 15, &DVEChannelSetIF::SetMotionThreshold),
        IntOption("deint", eDeinterlacerType_MotionAdapt, eDeinterlacerType_FieldtoFrame,
                  &DVEChannelSetIF::SetDeinterlacerType),
        IntOption('x', 0, kXPTOutputCount - 1, &DVEChannelSetIF::SetXPTOutput));
    // With no name and no options the result stays eERR_OK, so a bare channel command succeeds.
    if (values.Any())
        result = values.last;
    pCmd->SendGenericResponse(result);
    return result;
}
