/*
 * Handles the multiviewer layout entity. Settings start from their defaults, with equal background
 * RGB components of 0x7FFF. The XML path reads an optional reset tag and passes it to the command
 * interface before the child sections run. The text command path first answers XML queries. It
 * then hands any line carrying "bgcolor" to the first child, and otherwise applies the "type" and
 * "reset" options, replying by mv::LastApplied.
 */
#include "mv/MVLayout.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "MVOptions.h"

MVLayoutSettings::MVLayoutSettings()
{
    ApplyDefaults();
    // The background color is set after ApplyDefaults, so these three components override whatever
    // the defaults gave it.
    SetRGB(&m_BGColorSettings, 0x7FFF, 0x7FFF, 0x7FFF);
}

eSysErrors MVLayoutSettings::SetMVLayoutType(eMVLayoutType value)
{
    return StoreField(m_MVLayoutType, m_MVLayoutTypeIsSet, value, kTraceName, "SetLayoutType");
}

eSysErrors MVLayoutHandler::ProcessXMLCommand(FrameDataStorage& fds, MVLayoutCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    // A document with no section for this layout number is not an error; nothing is applied.
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLCommand");
    entity::Result r;
    // The reset call is made only when GetMVLayoutType returns eERR_OK, so a missing reset tag
    // sends no reset.
    eMVLayoutType reset = eMVLayoutType_Single_16_2L_14S;
    if (fds.GetMVLayoutType(eResetTag, &reset, true, eMVLayoutType_Single_16_2L_14S,
                            static_cast<eMVLayoutType>(kMaxMVLayoutType), eMVLayoutType_Single_16_2L_14S) == eERR_OK)
        r += pIF->ResetMVLayoutType(reset);
    // Children run after the reset, and their results are merged into r together with the reset's.
    r += ChildrenXMLCommand(fds, pIF);
    return r;
}

eSysErrors MVLayoutHandler::ProcessCmd(Command* pCmd, MVLayoutCmdIF* pCmdIF, MVLayoutSetIF* pIF, MVLayoutGetIF* pGIF,
                                       MVLayoutXMLIF* pXMLIF, MVLayoutSetStatusIF* pSIF,
                                       MVLayoutGetStatusIF* pGSIF, MVLayoutXMLIF* pSXMLIF)
{
    // All eight pointers are required, even those this command never uses.
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "MVLayoutHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    if (pCmd->GetCommand() == eCMD_MVCARD_MVLAYOUT)
        return HandleMVLAYOUT(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors MVLayoutHandler::HandleMVLAYOUT(Command* pCmd, MVLayoutCmdIF* pCmdIF, MVLayoutSetIF* pIF,
                                           MVLayoutGetIF* pGIF, MVLayoutXMLIF* pXMLIF, MVLayoutSetStatusIF* pSIF,
                                           MVLayoutGetStatusIF* pGSIF, MVLayoutXMLIF* pSXMLIF)
{
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    // A bgcolor option sends the whole line to the background color child, so "type" and "reset"
    // on that same line are not applied here.
    if (pCmd->OptionPresent(std::string("bgcolor")))
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    const entity::OptionsApplied set = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Continue,
        entity::IntOption("type", 0, kMaxMVLayoutType, &MVLayoutSetIF::SetMVLayoutType));
    const entity::OptionsApplied reset = entity::ApplyOptions(
        *pCmd, pCmdIF, entity::OnFailure::Continue,
        entity::IntOption("reset", 0, kMaxMVLayoutType, &MVLayoutCmdIF::ResetMVLayoutType));
    // Example: with both type and reset applied, the reply is the reset result, since it is listed
    // last. With neither applied, the reply is eERR_CMD_NOT_FOUND.
    const eSysErrors result = mv::LastApplied({set, reset});
    pCmd->SendGenericResponse(result);
    return result;
}
