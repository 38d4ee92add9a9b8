#include "source/Buckets.h"

eSysErrors BucketsHandler::ProcessCmd(Command* pCmd, BucketsCmdIF* pCmdIF, BucketsSetIF* pIF, BucketsGetIF* pGIF,
                                      BucketsXMLIF* pXMLIF, BucketsSetStatusIF* pSIF, BucketsGetStatusIF* pGSIF,
                                      BucketsXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    switch (pCmd->GetCommand())
    {
    case eCMD_FRAME_CBUCKETS:
        return RouteCmd(ColorRow(), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    case eCMD_FRAME_SRCBUCKETS:
        return RouteCmd(SrcRow(), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
        return eERR_CMD_NOT_FOUND;
    }
}
