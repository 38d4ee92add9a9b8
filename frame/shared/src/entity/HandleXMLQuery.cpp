#include "entity/HandleXMLQuery.h"

#include <memory>
#include <new>
#include <string>

#include "cmd/Command.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

eSysErrors HandleXMLQuery(Command* pCmd, XMLIF* pXMLIF, XMLIF* pSXMLIF)
{
    if (!pCmd)
        return eERR_NOT_FOUND;
    const bool bAll = pCmd->OptionPresent("qall");
    const bool bStatus = bAll || pCmd->OptionPresent("qstatus");
    const bool bSettings = bAll || pCmd->OptionPresent("qsettings");
    // Most commands set values: the document is made only for a query.
    if (!bStatus && !bSettings)
        return eERR_NOT_FOUND;
    const bool bRecurse = !pCmd->OptionPresent("norecurse");
    eSysErrors e = eERR_OK;
    std::unique_ptr<FrameXMLData> pDoc(new (std::nothrow) FrameXMLData(nullptr, &e));
    if (!pDoc || e != eERR_OK)
    {
        ErrorPrintf("HandleXMLQuery Failed to create FrameXMLData\n");
        return eERR_FAILED;
    }
    // A writer the caller could not give is skipped rather than called.
    if (bStatus && pSXMLIF)
        pSXMLIF->ToXML(*pDoc, XML_QUERY_STATUS, bRecurse);
    if (bSettings && pXMLIF)
        pXMLIF->ToXML(*pDoc, XML_QUERY_SETTINGS, bRecurse);
    std::string text;
    pDoc->GetXMLString(text, true, true);
    pCmd->SendString(text);
    return eERR_OK;
}
