/*
 * Keeps one source's settings and applies source commands to them. A capture source starts on a
 * fixed router return as an XPT input, and every other source on the plain defaults. Six commands
 * from the frame and ME cards share HandleSRC, which answers an XML query or applies each option
 * it finds through the set interface.
 */
#include "source/Src.h"

#include "cmd/CmdLUT.h"
#include "cmd/Command.h"
#include "entity/CmdOptions.h"

SrcSettings::SrcSettings(UINT8 num, eDataLabel label) : m_num(num), m_label(label)
{
    ApplyDefaults();
    // Only the capture-source label gets this override, applied after ApplyDefaults so it replaces
    // the default input and type.
    if (label == eCaptureSrcTag)
    {
        SetXPTInput(XPTInput_FME0_PST_RTN);
        SetSrcType(SrcType_XPTInput);
    }
}

eSysErrors SrcSettings::SetSrcBucket(UINT8 uiBucket)
{
    DebugPrint("SetSrcBucket(%d), Num = %d\n", uiBucket, m_num);
    return StoreField(m_SrcBucket, m_SrcBucketIsSet, uiBucket);
}

eSysErrors SrcSettings::SetXPTInput(XPTInput eInput)
{
    DebugPrint("SetXPTInput(%d), Num = %d\n", static_cast<int>(eInput), m_num);
    return StoreField(m_XPTInput, m_XPTInputIsSet, eInput);
}

eSysErrors SrcHandler::ProcessCmd(Command* pCmd, SrcCmdIF* pCmdIF, SrcSetIF* pIF, SrcGetIF* pGIF, SrcXMLIF* pXMLIF,
                                  SrcSetStatusIF* pSIF, SrcGetStatusIF* pGSIF, SrcXMLIF* pSXMLIF)
{
    if (!entity::AllGiven(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF))
        return eERR_NO_IMPLEMENTOR;
    switch (pCmd->GetCommand())
    {
    case eCMD_MECARD_AUXOUT:
    case eCMD_MECARD_BGSRC:
    case eCMD_MECARD_KEYSRC:
    case eCMD_FRAME_SRCBUCKETS:
    case eCMD_FRAME_SRC:
    case eCMD_FRAME_STSRC:
        return HandleSRC(pCmd, pCmdIF, pIF, pGIF, pXMLIF, pSIF, pGSIF, pSXMLIF);
    default:
        // Unlike the other handlers' defaults, this path sends no response and only returns
        // eERR_CMD_NOT_FOUND.
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors SrcHandler::HandleSRC(Command* pCmd, SrcCmdIF*, SrcSetIF* pIF, SrcGetIF*, SrcXMLIF* pXMLIF,
                                 SrcSetStatusIF*, SrcGetStatusIF*, SrcXMLIF* pSXMLIF)
{
    // Only the command and the set interface are needed here; the other interfaces may be null.
    if (!pCmd || !pIF)
        return eERR_NO_IMPLEMENTOR;
    if (HandleXMLQuery(pCmd, pXMLIF, pSXMLIF) == eERR_OK)
    {
        pCmd->SendGenericResponse(eERR_OK);
        return eERR_OK;
    }

    // Each present, valid option is applied at once, in this order; a failing
    // setter ends the command with its code. A line without usable options is
    // a success.
    using entity::IntOption;
    // Ranges are inclusive: the matte levels take 0 to 65535, the type 0 to 3, cbucket -1 to 3 and
    // lock 0 or 1.
    const entity::OptionsApplied done =
        entity::ApplyOptions(*pCmd, pIF, entity::OnFailure::Stop,
                             IntOption("srcbucket", 0, SrcSettings::kMaxSrcBucket, &SrcSetIF::SetSrcBucket),
                             IntOption('x', 0, kXPTInputCount - 1, &SrcSetIF::SetXPTInput),
                             IntOption('p', 0, kTestPatternCount - 1, &SrcSetIF::SetTestPattern),
                             IntOption('y', 0, 65535, &SrcSetIF::SetMatteY),
                             IntOption('r', 0, 65535, &SrcSetIF::SetMatteCr),
                             IntOption('b', 0, 65535, &SrcSetIF::SetMatteCb),
                             IntOption('t', 0, 3, &SrcSetIF::SetSrcType),
                             IntOption("cbucket", -1, 3, &SrcSetIF::SetMatteSrc),
                             IntOption("lock", 0, 1, &SrcSetIF::SetLocked));
    // The response carries done.failure, which is eERR_OK when no setter failed.
    pCmd->SendGenericResponse(done.failure);
    return done.failure;
}
