/*
 * Sets up the colour-bucket table and handles its one command. The settings constructor gives the
 * buckets from index 4 on a grey matte. The handler either answers an XML query or passes the
 * command to the colour table child for the bucket it names.
 */
#include "source/ColorBuckets.h"

#include <tuple>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "platform/ColorConvert.h"

ColorBucketsSettings::ColorBucketsSettings(UINT8 num) : m_num(num)
{
    UINT16 cr = kGreyRGB, y = kGreyRGB, cb = kGreyRGB;
    // All three start as the grey RGB value and are converted in place, so after the call they
    // hold the grey's Cr, Y and Cb.
    RGB2CrYCb_16bit(&cr, &y, &cb);
    // Buckets 0 to 3 are not touched here and keep their own defaults.
    for (std::size_t i = 4; i < kNumColorBuckets; ++i)
    {
        ColorSettings& entry = m_vColorSettings[i];
        entry.SetY(y);
        entry.SetCr(cr);
        entry.SetCb(cb);
    }
}

eSysErrors ColorBucketsHandler::ProcessCmd(Command* pCmd, ColorBucketsCmdIF* pCmdIF, ColorBucketsSetIF* pIF,
                                           ColorBucketsGetIF* pGIF, ColorBucketsXMLIF* pXMLIF,
                                           ColorBucketsSetStatusIF* pSIF, ColorBucketsGetStatusIF* pGSIF,
                                           ColorBucketsXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    if (pCmd->GetCommand() == eCMD_FRAME_CBUCKETS)
        return HandleCBUCKETS(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors ColorBucketsHandler::HandleCBUCKETS(Command* pCmd, ColorBucketsCmdIF* pCmdIF, ColorBucketsSetIF* pIF,
                                               ColorBucketsGetIF* pGIF, ColorBucketsXMLIF* pXMLIF,
                                               ColorBucketsSetStatusIF* pSIF, ColorBucketsGetStatusIF* pGSIF,
                                               ColorBucketsXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    // The query is checked first, so a query line is answered even if it also names a bucket.
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    int bucket = 0;
    // The bucket must be present and within 0 to kNumColorBuckets - 1; otherwise the command fails
    // with eERR_CMD_PARAM_ERROR.
    if (pCmd->GetInt("bucket", bucket, 0, static_cast<int>(kNumColorBuckets) - 1))
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF,
                        static_cast<std::size_t>(bucket));
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}
