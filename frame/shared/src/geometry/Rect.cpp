/*
 * Holds a rectangle of position and size and handles its command. The constructor and Init both go
 * through SetDefaults. RectHandler::ProcessCmd checks all eight pointers and accepts the PIP, crop
 * and rectangle commands alike. HandleRECT answers a query or applies four range-checked options.
 */
#include "geometry/Rect.h"

#include <cstdio>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

// The number is ignored here. m_num stays 0 until Init.
RectSettings::RectSettings(UINT8 num, eDataLabel label) : m_num(0), m_label(label)
{
    (void)num;
    SetDefaults();
}

void RectSettings::Init(UINT8 num, eDataLabel label)
{
    m_num = num;
    m_label = label;
    SetDefaults();
}

void RectSettings::SetDefaults()
{
    ApplyDefaults();
}

eSysErrors RectSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(1000, "RectSettings::ToXML\n");
    return EntityRecord::ToXML(fds, eType, bRecurse);
}

void RectSettings::Print() const
{
    std::printf("hpos(%d)vpos(%d)hsize(%d)vsize(%d)\n", m_HPos, m_VPos, static_cast<int>(m_HSize),
                static_cast<int>(m_VSize));
}

eSysErrors RectHandler::ProcessCmd(Command* pCmd, RectCmdIF* pCmdIF, RectSetIF* pIF, RectGetIF* pGIF,
                                   RectXMLIF* pXMLIF, RectSetStatusIF* pSIF, RectGetStatusIF* pGSIF,
                                   RectXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    switch (pCmd->GetCommand())
    {
    // The PIP and crop handlers pass their own commands through unchanged, so this handler accepts
    // those too.
    case eCMD_UICARD_PIP:
    case eCMD_NICARD_CROP:
    case eCMD_FRAME_RECT:
        return HandleRECT(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors RectHandler::HandleRECT(Command* pCmd, RectCmdIF*, RectSetIF* pIF, RectGetIF*, RectXMLIF* pXMLIF,
                                   RectSetStatusIF*, RectGetStatusIF*, RectXMLIF* pSXMLIF)
{
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    using entity::IntOption;
    // Every option present is applied, even after one fails. Positions are accepted in
    // -32767..32767 and sizes in 0..32767.
    const entity::OptionsApplied done =
        entity::ApplyOptions(*pCmd, pIF, entity::OnFailure::Continue,
                             IntOption("hpos", -32767, 32767, &RectSetIF::SetHPos),
                             IntOption("vpos", -32767, 32767, &RectSetIF::SetVPos),
                             IntOption("hsize", 0, 32767, &RectSetIF::SetHSize),
                             IntOption("vsize", 0, 32767, &RectSetIF::SetVSize));
    // With "hpos" and "vsize" both given, the reply is the vsize setter's result. With no option
    // at all, the reply is a parameter error.
    const eSysErrors result = done.Any() ? done.last : eERR_CMD_PARAM_ERROR;
    pCmd->SendGenericResponse(result);
    return result;
}
