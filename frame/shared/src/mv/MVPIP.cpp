/*
 * Sets up and drives one multiviewer picture-in-picture window. At Init, each window below
 * kWindows takes a title and a default source from kWindowDefaults: either a crosspoint input or
 * the source bucket of a mixer-card aux output. The XML path reads this window's section fields,
 * lets an empty Title clear the title, and then runs the children. The text command path routes
 * source commands to the first child. The window's own command sets enable and title, and may pass
 * the whole line on to one of the two UMD color children.
 */
#include "mv/MVPIP.h"

#include <array>
#include <string>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"
#include "source/SrcBucketNumbering.h"
#include "source/SrcTypes.h"
#include "MVOptions.h"

namespace
{
// What window k shows by default: a crosspoint input, or (aux >= 0) the
// source bucket of the mixer card's aux output `aux`.
struct WindowDefault
{
    const char* title;
    XPTInput input;
    // With aux at -1 the window shows input. With aux at 0 or above, input is ignored and the aux
    // output with that index is used.
    int aux;
};
// Indexed by window number in Init. Entries 4 to 8 take aux 0 to 4, and all other entries show an
// input.
constexpr std::array<WindowDefault, MVPIPSettings::kWindows> kWindowDefaults = {{
    {"PREVIEW", XPTInput_HME_PST_RTN, -1},
    {"PROGRAM", XPTInput_HME_PGM_RTN, -1},
    {"M/E1 PVW", XPTInput_FME0_PST_RTN, -1},
    {"M/E1 PGM", XPTInput_FME0_PGM_RTN, -1},
    {"AUX 1", XPTInput_HME_PST_RTN, 0},
    {"AUX 2", XPTInput_HME_PST_RTN, 1},
    {"AUX 3", XPTInput_HME_PST_RTN, 2},
    {"AUX 4", XPTInput_HME_PST_RTN, 3},
    {"AUX 5", XPTInput_HME_PST_RTN, 4},
    {"N1-1", XPTInput_SLOT1_IN0, -1},
    {"N1-2", XPTInput_SLOT1_IN1, -1},
    {"N1-3", XPTInput_SLOT1_IN2, -1},
    {"N1-4", XPTInput_SLOT1_IN3, -1},
    {"N1-5", XPTInput_SLOT1_IN4, -1},
    {"N1-6", XPTInput_SLOT1_IN5, -1},
    {"N1-7", XPTInput_SLOT1_IN6, -1},
}};
} // namespace

MVPIPSettings::MVPIPSettings()
{
    // Both UMD color records get their own tag and the bucket-4 color type before ApplyDefaults
    // runs.
    m_UserUMDColorSettings = ColorSettings(0, eUserUMDColorTag, eColorType_Bucket4);
    m_UMDColorSettings = ColorSettings(0, eUMDColorTag, eColorType_Bucket4);
    ApplyDefaults();
}

void MVPIPSettings::Init(UINT8 num)
{
    m_num = num;
    // Windows numbered from kWindows on keep only their number, as the table has no entry for
    // them.
    if (num >= kWindows)
        return;
    const WindowDefault& d = kWindowDefaults[num];
    SetUMDTitle(d.title);
    if (d.aux < 0)
    {
        m_PIPSrcSettings.SetSrcType(SrcType_XPTInput);
        m_PIPSrcSettings.SetXPTInput(d.input);
    }
    else
    {
        m_PIPSrcSettings.SetSrcType(SrcType_Bucket);
        // Example: window 5 ("AUX 2") has aux 1, so its source is the bucket for mixer slot 8,
        // output 1. The false flag is the one GiveBuckets uses for program buckets. The result is
        // narrowed to UINT8.
        m_PIPSrcSettings.SetSrcBucket(static_cast<UINT8>(TranslateModuleSlotOutIndexToSrcBucket(
            Crosspoint_Mixer_Module, SlotNum_8, static_cast<UINT32>(d.aux), false)));
    }
}

eSysErrors MVPIPHandler::ProcessXMLSettings(FrameDataStorage& fds, MVPIPSetIF* pIF, MVPIPSetStatusIF* pStatusIF)
{
    // Either interface alone is enough, but only pIF reads this window's fields.
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, kLabel, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    if (pIF)
    {
        entity::ReadFields(fds, SettingsFields(), pIF);
        // A "Title" without text empties the title.
        eSysErrors e = eERR_OK;
        // The title is cleared only when the tag exists but yields no text, so a missing Title
        // keeps the current one.
        if (!fds.GetString(eTitleTag, &e) && fds.Exist(eTitleTag))
            pIF->SetUMDTitle("");
    }
    // Children get both interfaces, even when one of them is null.
    return ChildrenXMLSettings(fds, pIF, pStatusIF);
}

eSysErrors MVPIPHandler::ProcessCmd(Command* pCmd, MVPIPCmdIF* pCmdIF, MVPIPSetIF* pIF, MVPIPGetIF* pGIF,
                                    MVPIPXMLIF* pXMLIF, MVPIPSetStatusIF* pSIF, MVPIPGetStatusIF* pGSIF,
                                    MVPIPXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "MVPIPHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_SRC:
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_MVCARD_MVPIP:
        return HandleMVPIP(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors MVPIPHandler::HandleMVPIP(Command* pCmd, MVPIPCmdIF* pCmdIF, MVPIPSetIF* pIF, MVPIPGetIF* pGIF,
                                     MVPIPXMLIF* pXMLIF, MVPIPSetStatusIF* pSIF, MVPIPGetStatusIF* pGSIF,
                                     MVPIPXMLIF* pSXMLIF)
{
    if (entity::AnsweredXMLQuery(*pCmd, pXMLIF, pSXMLIF))
        return eERR_OK;
    // enable accepts only 0 or 1.
    const entity::OptionsApplied enable = entity::ApplyOptions(
        *pCmd, pIF, entity::OnFailure::Continue, entity::IntOption("enable", 0, 1, &MVPIPSetIF::SetPIPEnable));
    entity::OptionsApplied title;
    std::string text;
    // 't' takes any text and counts as one applied option, so its result can become the reply.
    if (pCmd->GetString('t', text))
    {
        title.applied = 1;
        title.last = pIF->SetUMDTitle(text.c_str());
    }
    const auto& [src, userUMDColor, umdColor] = Children();
    (void)src;
    // A color option takes the whole line to a color child, which sends the reply. Any enable and
    // title on that line were already applied, but they get no reply here.
    if (pCmd->OptionPresent(std::string("userumdcolor")))
        return RouteCmd(userUMDColor, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    if (pCmd->OptionPresent(std::string("umdcolor")))
        return RouteCmd(umdColor, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    // When both enable and title are given, the title's result is the reply.
    const eSysErrors result = mv::LastApplied({enable, title});
    pCmd->SendGenericResponse(result);
    return result;
}
