#include "source/SrcBuckets.h"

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

SrcBucketsSettings::SrcBucketsSettings()
{
    for (std::size_t i = 0; i < kNumSrcBuckets; ++i)
        m_vSrcSettings[i] = SrcSettings(static_cast<UINT8>(i), eSrcTag);
    for (const CleanFeed& feed : kCleanFeeds)
    {
        SrcSettings& bucket = m_vSrcSettings[TranslateMETypeToSrcBucket(feed.me)];
        bucket.SetSrcType(SrcType_XPTInput);
        bucket.SetXPTInput(feed.input);
        bucket.UnSetAll();
    }
}

SrcBucketsStatus::SrcBucketsStatus()
{
    for (std::size_t i = 0; i < kNumSrcBuckets; ++i)
        m_vSrcStatus[i].Init(static_cast<UINT8>(i), eSrcTag);
}

SrcBucketsHandler::SrcBucketsHandler()
{
    for (std::size_t i = 0; i < kNumSrcBuckets; ++i)
        m_vSrcHandler[i] = SrcHandler(static_cast<UINT8>(i), eSrcTag);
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
    if (pCmd->GetInt("bucket", bucket, 0, static_cast<int>(kNumSrcBuckets) - 1))
        return RouteCmd(EntryRow(), pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF,
                        static_cast<std::size_t>(bucket));
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }
    pCmd->SendGenericResponse(eERR_CMD_PARAM_ERROR);
    return eERR_CMD_PARAM_ERROR;
}
