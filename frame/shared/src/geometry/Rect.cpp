#include "geometry/Rect.h"

#include <cstdio>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "ReadValues.h"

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

eSysErrors RectSettings::SetHPos(INT32 pos)
{
    return StoreField(m_HPos, m_HPosIsSet, pos, "RectSettings::SetHPos");
}

eSysErrors RectSettings::SetVPos(INT32 pos)
{
    return StoreField(m_VPos, m_VPosIsSet, pos, "RectSettings::SetVPos");
}

eSysErrors RectSettings::SetHSize(UINT32 size)
{
    return StoreField(m_HSize, m_HSizeIsSet, size, "RectSettings::SetHSize");
}

eSysErrors RectSettings::SetVSize(UINT32 size)
{
    return StoreField(m_VSize, m_VSizeIsSet, size, "RectSettings::SetVSize");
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

eSysErrors RectHandler::ProcessXMLSettings(FrameDataStorage& fds, RectSetIF* pIF, RectSetStatusIF* pStatusIF)
{
    return geometry::ProcessValuesReportingAbsent<RectSettings>(fds, m_label, m_num, pIF, pStatusIF);
}

eSysErrors RectHandler::ProcessCmd(Command* pCmd, RectCmdIF* pCmdIF, RectSetIF* pIF, RectGetIF* pGIF,
                                   RectXMLIF* pXMLIF, RectSetStatusIF* pSIF, RectGetStatusIF* pGSIF,
                                   RectXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    switch (pCmd->GetCommand())
    {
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
    eSysErrors result = eERR_CMD_PARAM_ERROR;
    int value = 0;
    if (pCmd->GetInt("hpos", value, -32767, 32767))
        result = pIF->SetHPos(value);
    if (pCmd->GetInt("vpos", value, -32767, 32767))
        result = pIF->SetVPos(value);
    if (pCmd->GetInt("hsize", value, 0, 32767))
        result = pIF->SetHSize(static_cast<UINT32>(value));
    if (pCmd->GetInt("vsize", value, 0, 32767))
        result = pIF->SetVSize(static_cast<UINT32>(value));
    pCmd->SendGenericResponse(result);
    return result;
}
