/*
 * Sets up the source-bucket table and routes commands for one of its buckets to the source child.
 * The constructor gives each mix-effect bank's bucket its default clean-feed return as an XPT
 * input. The handler routes a command that names a bucket, answers an XML query otherwise, and
 * fails anything else with eERR_CMD_PARAM_ERROR.
 */
#include "source/SrcBuckets.h"

#include <tuple>

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "source/SrcBucketNumbering.h"

namespace
{
// The clean-feed bucket of each mix-effect bank and the router input on which
// the bank's default clean-feed output comes back.
struct CleanFeed
{
    eME me;
    XPTInput input;
};
constexpr CleanFeed kCleanFeeds[] = {
    {eME_HME, XPTInput_HME_MIX_RTN},
    {eME_FME0, XPTInput_FME0_BGMIX_RTN},
    {eME_FME1, XPTInput_FME1_BGMIX_RTN},
};
} // namespace

SrcBucketsSettings::SrcBucketsSettings(UINT8 num) : m_num(num)
{
    for (const CleanFeed& feed : kCleanFeeds)
    {
        // TranslateMETypeToSrcBucket gives 36, 37 or 38 for the three listed banks, never -1 here.
        SrcSettings& bucket = m_vSrcSettings[TranslateMETypeToSrcBucket(feed.me)];
        bucket.SetSrcType(SrcType_XPTInput);
        bucket.SetXPTInput(feed.input);
        // UnSetAll is called after both setters, so it acts on the bucket with these values
        // already stored.
        bucket.UnSetAll();
    }
}

eSysErrors SrcBucketsHandler::ProcessCmd(Command* pCmd, SrcBucketsCmdIF* pCmdIF, SrcBucketsSetIF* pIF,
                                         SrcBucketsGetIF* pGIF, SrcBucketsXMLIF* pXMLIF, SrcBucketsSetStatusIF* pSIF,
                                         SrcBucketsGetStatusIF* pGSIF, SrcBucketsXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    if (pCmd->GetCommand() == eCMD_FRAME_SRCBUCKETS)
        return HandleSRCBUCKETS(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    pCmd->SendGenericResponse(eERR_CMD_NOT_FOUND);
    return eERR_CMD_NOT_FOUND;
}

eSysErrors SrcBucketsHandler::HandleSRCBUCKETS(Command* pCmd, SrcBucketsCmdIF* pCmdIF, SrcBucketsSetIF* pIF,
                                               SrcBucketsGetIF* pGIF, SrcBucketsXMLIF* pXMLIF,
                                               SrcBucketsSetStatusIF* pSIF, SrcBucketsGetStatusIF* pGSIF,
                                               SrcBucketsXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    int bucket = 0;
    // The bucket is checked before any query, so a line naming a valid bucket goes to that bucket
    // even if it is also a query.
    if (pCmd->GetInt("bucket", bucket, 0, static_cast<int>(kNumSrcBuckets) - 1))
        return RouteCmd(std::get<0>(Children()), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF,
                        static_cast<std::size_t>(bucket));
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}
