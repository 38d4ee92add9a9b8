/*
 * Keeps a crop rectangle and routes its commands. SetDefaults spans the whole active raster, and
 * ProcessXMLCommand reads the rectangle from the crop's section. ProcessCmd accepts only the crop
 * command and passes it to the rectangle child, whose handler also accepts that command.
 */
#include "geometry/Crop.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "video/VideoFormatSettings.h"

void CropSettings::SetDefaults(VideoFormatSettings& VFS)
{
    // The crop starts at the origin and is as large as the format's active area, so by default
    // nothing is cropped.
    m_RectSettings.SetHPos(0);
    m_RectSettings.SetVPos(0);
    m_RectSettings.SetHSize(VFS.FormatGetHorActivePixels());
    m_RectSettings.SetVSize(VFS.FormatGetVertActiveLines());
}

eSysErrors CropHandler::ProcessXMLCommand(FrameDataStorage& fds, CropCmdIF* pIF)
{
    if (!pIF)
        return eERR_NO_IMPLEMENTOR;
    // The section is unselected on exit only if this guard selected it. If the section is absent,
    // nothing is read and the result is still eERR_OK.
    entity::SelectedSection section(fds, m_label, m_num);
    if (section)
        m_RectHandler.ProcessXMLCommand(fds, pIF->GetRectCmdIF());
    return eERR_OK;
}

eSysErrors CropHandler::ProcessCmd(Command* pCmd, CropCmdIF* pCmdIF, CropSetIF* pIF, CropGetIF* pGIF,
                                   CropXMLIF* pXMLIF, CropSetStatusIF* pSIF, CropGetStatusIF* pGSIF,
                                   CropXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    DebugPrint(3, "CropHandler::ProcessCmd %s\n", pCmd->GetCommandStr());
    if (pCmd->GetCommand() != eCMD_NICARD_CROP)
    {
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
    return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
}
