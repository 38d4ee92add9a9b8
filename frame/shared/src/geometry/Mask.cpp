/*
 * Keeps four mask edges, with defaults and a printout. The handler answers every command with
 * eERR_CMD_NOT_FOUND once all its pointers are present.
 */
#include "geometry/Mask.h"

#include <cstdio>

#include "cmd/Command.h"

// The number passed here is not stored. m_num stays 0 until Init sets it.
MaskSettings::MaskSettings(UINT8 num, eDataLabel label) : m_num(0), m_label(label)
{
    (void)num;
    ApplyDefaults();
}

void MaskSettings::Init(UINT8 num, eDataLabel label)
{
    m_num = num;
    m_label = label;
    // Init re-applies the defaults, so any mask values set earlier are lost.
    ApplyDefaults();
}

eSysErrors MaskSettings::ToXML(FrameDataStorage& fds, eXMLQueryType eType, bool bRecurse)
{
    DebugPrint(1000, "MaskSettings::ToXML\n");
    return EntityRecord::ToXML(fds, eType, bRecurse);
}

void MaskSettings::Print() const
{
    std::printf("left(%5.2f), right(%5.2f), top(%5.2f), bottom(%5.2f)\n", static_cast<double>(m_MaskLeft),
                static_cast<double>(m_MaskRight), static_cast<double>(m_MaskTop), static_cast<double>(m_MaskBottom));
}

eSysErrors MaskHandler::ProcessCmd(Command* pCmd, MaskCmdIF* pCmdIF, MaskSetIF* pIF, MaskGetIF* pGIF,
                                   MaskXMLIF* pXMLIF, MaskSetStatusIF* pSIF, MaskGetStatusIF* pGSIF,
                                   MaskXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    // No command is handled here: each one is answered as not found.
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}
