#include "source/Src.h"

SrcSettings::SrcSettings(UINT8 num, eDataLabel label) : m_num(num), m_label(label)
{
    ApplyDefaults();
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

eSysErrors SrcHandler::ProcessXMLSettings(FrameDataStorage& fds, SrcSetIF* pIF, SrcSetStatusIF* pStatusIF)
{
    if (!pIF && !pStatusIF)
        return eERR_NO_IMPLEMENTOR;
    entity::SelectedSection section(fds, m_label, m_num);
    if (!section)
        return eERR_OK;
    Trace("ProcessXMLSettings");
    if (!pIF)
        return eERR_OK;
    return entity::ReadFields(fds, SrcSettings::Fields(), pIF,
                              {eSrcBucketTag, eXPTInput, eTestPatternTag, eMatteY, eMatteCr, eMatteCb, eSrcTypeTag,
                               eMatteSrcTag, eLockTag});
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
        return eERR_CMD_NOT_FOUND;
    }
}

eSysErrors SrcHandler::HandleSRC(Command* pCmd, SrcCmdIF*, SrcSetIF* pIF, SrcGetIF*, SrcXMLIF* pXMLIF,
                                 SrcSetStatusIF*, SrcGetStatusIF*, SrcXMLIF* pSXMLIF)
{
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
    struct Option
    {
        const char* word; // a long option, or null for the letter
        char letter;
        int min, max;
        eSysErrors (*apply)(SrcSetIF*, int);
    };
    static const Option kOptions[] = {
        {"srcbucket", 0, 0, SrcSettings::kMaxSrcBucket,
         [](SrcSetIF* p, int v) { return p->SetSrcBucket(static_cast<UINT8>(v)); }},
        {nullptr, 'x', 0, kXPTInputCount - 1, [](SrcSetIF* p, int v) { return p->SetXPTInput(static_cast<XPTInput>(v)); }},
        {nullptr, 'p', 0, kTestPatternCount - 1,
         [](SrcSetIF* p, int v) { return p->SetTestPattern(static_cast<eTestPattern>(v)); }},
        {nullptr, 'y', 0, 65535, [](SrcSetIF* p, int v) { return p->SetMatteY(static_cast<UINT16>(v)); }},
        {nullptr, 'r', 0, 65535, [](SrcSetIF* p, int v) { return p->SetMatteCr(static_cast<UINT16>(v)); }},
        {nullptr, 'b', 0, 65535, [](SrcSetIF* p, int v) { return p->SetMatteCb(static_cast<UINT16>(v)); }},
        {nullptr, 't', 0, 3, [](SrcSetIF* p, int v) { return p->SetSrcType(static_cast<SrcType>(v)); }},
        {"cbucket", 0, -1, 3, [](SrcSetIF* p, int v) { return p->SetMatteSrc(static_cast<MatteColorSrc>(v)); }},
        {"lock", 0, 0, 1, [](SrcSetIF* p, int v) { return p->SetLocked(v != 0); }},
    };
    eSysErrors result = eERR_OK;
    for (const Option& o : kOptions)
    {
        int value = 0;
        const bool present = o.word ? pCmd->GetInt(o.word, value, o.min, o.max)
                                    : pCmd->GetInt(o.letter, value, o.min, o.max);
        if (!present)
            continue;
        const eSysErrors e = o.apply(pIF, value);
        if (e < 0)
        {
            result = e;
            break;
        }
    }
    pCmd->SendGenericResponse(result);
    return result;
}
