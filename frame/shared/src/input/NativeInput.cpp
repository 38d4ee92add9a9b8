/*
 * Holds one native input's settings and routes its XML settings and text commands. The crop
 * defaults come from a shared 1920x1080i @59.94 format. ProcessXMLSettings reads the input's own
 * fields from the section with its label and number, then the children's fields. ProcessCmd sends
 * NINPUT lines to its own option handler, CROP lines to the crop child, and INPUT, VFS and VIDCOL
 * lines to the input child.
 */
#include "input/NativeInput.h"

#include "cmd/CmdLUT.h"
#include "entity/CmdOptions.h"
#include "video/VideoFormatSettings.h"

namespace
{
// The frame's default format, looked up once.
VideoFormatSettings& DefaultInputFormat()
{
    // A function-local static is built only on the first call, so every instance shares the same
    // format object.
    static VideoFormatSettings format = [] {
        eSysErrors e = eERR_OK;
        return VideoFormatSettings("1920x1080i @59.94", &e);
    }();
    return format;
}
} // namespace

NativeInputSettings::NativeInputSettings(UINT8 num, eDataLabel label) : m_num(num), m_label(label)
{
    // Crop defaults are set from that format before ApplyDefaults runs.
    m_CropSettings.SetDefaults(DefaultInputFormat());
    ApplyDefaults();
}

eSysErrors NativeInputHandler::ProcessXMLSettings(FrameDataStorage& fds, NativeInputSetIF* pIF,
                                                  NativeInputSetStatusIF* pStatusIF)
{
    // With only a status interface, the input's own fields are skipped and the children still run.
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, m_label, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    if (pIF)
        entity::ReadFields(fds, SettingsFields(), pIF);
    return ChildrenXMLSettings(fds, pIF, pStatusIF);
}

eSysErrors NativeInputHandler::ProcessCmd(Command* pCmd, NativeInputCmdIF* pCmdIF, NativeInputSetIF* pIF,
                                          NativeInputGetIF* pGIF, NativeInputXMLIF* pXMLIF,
                                          NativeInputSetStatusIF* pSIF, NativeInputGetStatusIF* pGSIF,
                                          NativeInputXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(100, "NativeInputHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    const auto& [input, crop] = Children();
    switch (pCmd->GetCommand())
    {
    case eCMD_NICARD_NINPUT:
        return HandleNINPUT(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_NICARD_CROP:
        return RouteCmd(crop, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_INPUT:
    case eCMD_FRAME_VFS:
    case eCMD_FRAME_VIDCOL:
        return RouteCmd(input, pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

// freezetype accepts eFreezeType_Both to eFreezeType_Even through the set interface; save, recall
// and reset call the command interface.
eSysErrors NativeInputHandler::HandleNINPUT(Command* pCmd, NativeInputCmdIF* pCmdIF, NativeInputSetIF* pIF,
                                            NativeInputGetIF*, NativeInputXMLIF* pXMLIF, NativeInputSetStatusIF*,
                                            NativeInputGetStatusIF*, NativeInputXMLIF* pSXMLIF)
{
    using entity::FlagOption;
    using P = NativeInputSetIF*;
    // With several options the last call decides.
    return entity::QueryOrOptions(
        *pCmd, pXMLIF, pSXMLIF, pIF,
        entity::IntOption("freezetype", eFreezeType_Both, eFreezeType_Even, &NativeInputSetIF::SetFreezeType),
        FlagOption("save", [pCmdIF](P) { return pCmdIF->Save(); }),
        FlagOption("recall", [pCmdIF](P) { return pCmdIF->Recall(); }),
        FlagOption("reset", [pCmdIF](P) { return pCmdIF->Reset(); }));
}
