// The common form of the link's command documents, the choice of the
// document a builder writes to and the send of a builder's own document.
#include <cstdio>

#include "CommandDocument.h"
#include "ctrlmain/CtrlUtilities.h"
#include "ctrlmain/FrameComm.h"
#include "elements/FrameInputStruct.h"
#include "frameobj/FrameTypes.h"
#include "platform/Log.h"
#include "source/Src.h"

// --- section paths ------------------------------------------------------------------------------

eSysErrors SectionPath::OpenFrame(eXMLDataType eXMLType)
{
    // "CmdType" comes first, before a query's marks.
    m_bQuery = false;
    // m_bQuery is false at this point, so Open adds no query mark to the frame section. The mark
    // is added below, after SetXMLType.
    eSysErrors result = Open(eFrameSettings, 0);
    if (result >= 0)
        result = m_doc.SetXMLType(eXMLType);
    // From here on, every later Open on this path adds a query mark when the type is XML_QUERY.
    m_bQuery = eXMLType == XML_QUERY;
    if (result >= 0 && m_bQuery)
        result = m_doc.SetQueryType(XML_QUERY_NONE, true);
    return result;
}

eSysErrors SectionPath::Open(eDataLabel eLabel, UINT32 uiInstance)
{
    // The open-section stack has a fixed size; once it is full, Open returns an error without
    // touching the document.
    if (m_depth == kMaxDepth)
        return eERR_OUT_OF_RANGE;
    eSysErrors result = m_doc.CreateAndSelectSection(eLabel, uiInstance, true);
    // A failed create leaves the stack unchanged, so Close never unselects a section that was
    // never selected.
    if (result < 0)
        return result;
    // The entry is recorded before the query mark is set, so if SetQueryType fails, Close still
    // unselects this section.
    m_open[m_depth++] = Entry{eLabel, uiInstance};
    if (m_bQuery)
        return m_doc.SetQueryType(XML_QUERY_NONE, true);
    return eERR_OK;
}

eSysErrors SectionPath::OpenBank(eXMLDataType eXMLType, ePanelType ePanel, int iPanelInstance)
{
    eDataLabel eBank = eFME;
    // The panel is resolved first, so an unknown panel fails before anything is written to the
    // document.
    eSysErrors result = BankSectionLabel(ePanel, &eBank);
    if (result < 0)
        return result;
    // The || stops at the first failing open; sections already opened stay on the stack for Close.
    if ((result = OpenFrame(eXMLType)) < 0 || (result = Open(eMECard, 0)) < 0)
        return result;
    return Open(eBank, static_cast<UINT32>(iPanelInstance));
}

eSysErrors SectionPath::OpenKey(ePanelType ePanel, int iKeyInstance)
{
    // On a half mixer the key is always DSK(0) and then Key(0), and iKeyInstance is not used.
    if (ePanel != HALF_MIXER_PANEL)
        return Open(eKeyTag, static_cast<UINT32>(iKeyInstance));
    eSysErrors result = Open(eDSK, 0);
    return result < 0 ? result : Open(eKeyTag, 0);
}

// Unselects every recorded section from deepest to outermost and carries on past failures. It
// returns the first error, or eERR_OK; afterwards the depth is 0, so a second call does nothing.
eSysErrors SectionPath::Close()
{
    eSysErrors first = eERR_OK;
    while (m_depth > 0)
    {
        --m_depth;
        const eSysErrors result = m_doc.UnSelectSection(m_open[m_depth].eLabel, m_open[m_depth].uiInstance);
        if (result < 0 && first == eERR_OK)
            first = result;
    }
    return first;
}

eSysErrors BankSectionLabel(ePanelType ePanel, eDataLabel* peLabel)
{
    switch (ePanel)
    {
    case HALF_MIXER_PANEL:
        *peLabel = eHME;
        return eERR_OK;
    case MIXER_PANEL:
        *peLabel = eFME;
        return eERR_OK;
    case AUX_PANEL:
        *peLabel = eAUX;
        return eERR_OK;
    // On an unknown panel *peLabel is left untouched, which is why callers initialise it before
    // the call.
    default:
        return eERR_OUT_OF_RANGE;
    }
}

eSysErrors AddFlag(FrameXMLData& doc, eDataLabel eLabel)
{
    // If the label already exists, the call returns eERR_OK and adds nothing, so a flag is never
    // duplicated.
    if (doc.Exist(eLabel))
        return eERR_OK;
    return doc.CreateNewSection(GetTag(eLabel), 0, false);
}

bool IsKnownSrcType(const sFrameInputStruct& sFrameInfo)
{
    switch (sFrameInfo.eSrcType)
    {
    // Of the four types listed, only a bucket source needs a further check: its bucket must be in
    // the table. Any type outside the four is rejected.
    case SrcType_Bucket:
        return IsSrcBucketInTable(sFrameInfo.uiSrcBucket);
    case SrcType_XPTInput:
    case SrcType_Matte:
    case SrcType_TestPattern:
        return true;
    default:
        return false;
    }
}

bool IsKnownSrcObject(SrcSettings& src)
{
    // Any non-bucket type passes here whatever its value; unlike IsKnownSrcType, this does not
    // limit the list of types.
    return src.GetSrcType() != SrcType_Bucket || IsSrcBucketInTable(src.GetSrcBucket());
}

eSysErrors AddTypedColor(FrameXMLData& doc, INT32 iType, UINT16 uiY, UINT16 uiCb, UINT16 uiCr)
{
    // The writes go in the order Type, Y, Cb, Cr and stop at the first failure; the earlier values
    // stay in the document.
    eSysErrors result = doc.AddINT32(eTypeTag, iType, true);
    if (result >= 0)
        result = doc.AddUINT16(eYTag, uiY, true);
    if (result >= 0)
        result = doc.AddUINT16(eCbTag, uiCb, true);
    if (result >= 0)
        result = doc.AddUINT16(eCrTag, uiCr, true);
    return result;
}

// --- the common operations -----------------------------------------------------------------------

eSysErrors FrameComm::CreateFrameCommand(eXMLDataType eXMLType, FrameXMLData* pXMLData)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    // Unlike SectionPath::OpenFrame, this sets no query mark, whatever the type.
    eSysErrors result = pXMLData->CreateAndSelectSection(eFrameSettings, 0, true);
    if (result < 0)
        return result;
    return pXMLData->SetXMLType(eXMLType);
}

eSysErrors FrameComm::CreateSrcSettings(FrameXMLData* pXMLData, sFrameInputStruct sFrameInfo)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    FrameXMLData& doc = *pXMLData;
    // The source type is written first, so an unknown type or a bucket not in the table fails
    // after SrcType is already in the document.
    eSysErrors result = doc.SetSrcType(eSrcTypeTag, sFrameInfo.eSrcType);
    if (result < 0)
        return result;
    switch (sFrameInfo.eSrcType)
    {
    case SrcType_XPTInput:
        return doc.SetXPTInput(eXPTInput, sFrameInfo.eInputNum);
    case SrcType_Bucket:
        if (!IsSrcBucketInTable(sFrameInfo.uiSrcBucket))
            return eERR_OUT_OF_RANGE;
        return doc.AddUINT8(eSrcBucketTag, sFrameInfo.uiSrcBucket, true);
    case SrcType_Matte:
        result = doc.SetMatteColorSrc(eMatteSrcTag, sFrameInfo.eMatteSrc);
        // A matte that does not use the local colour ends here with the matte source alone; only
        // Color_UseLocal goes on to write Y, Cb and Cr.
        if (result < 0 || sFrameInfo.eMatteSrc != Color_UseLocal)
            return result;
        if ((result = doc.AddUINT16(eMatteY, sFrameInfo.m_MatteY, true)) < 0 ||
            (result = doc.AddUINT16(eMatteCb, sFrameInfo.m_MatteCb, true)) < 0)
            return result;
        return doc.AddUINT16(eMatteCr, sFrameInfo.m_MatteCr, true);
    case SrcType_TestPattern:
        return doc.SetTestPattern(eTestPatternTag, sFrameInfo.eTestPatt);
    default:
        return eERR_OUT_OF_RANGE;
    }
}

eSysErrors FrameComm::CreateSrcSettings(FrameXMLData* pXMLData, SrcSettings sSrcInfo)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    // SrcSettings objects are checked before anything is written, unlike the other overload.
    if (!IsKnownSrcObject(sSrcInfo))
        return eERR_OUT_OF_RANGE;
    return sSrcInfo.ToXML(*pXMLData, XML_QUERY_ALL, true);
}

eSysErrors FrameComm::OpenMixerSettings(eXMLDataType eXMLType, ePanelType ePanel, int iPanelInstance,
                                        FrameXMLData* pXMLData)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    eDataLabel eBank = eFME;
    if (BankSectionLabel(ePanel, &eBank) < 0)
        return eERR_OUT_OF_RANGE;
    // For a query, every section on the path gets its query mark right after it is opened.
    const bool bQuery = eXMLType == XML_QUERY;
    const struct
    {
        eDataLabel eLabel;
        UINT32 uiInstance;
    } path[] = {{eFrameSettings, 0}, {eMECard, 0}, {eBank, static_cast<UINT32>(iPanelInstance)}};
    for (const auto& section : path)
    {
        eSysErrors result = pXMLData->CreateAndSelectSection(section.eLabel, section.uiInstance, true);
        // CmdType is set only on the frame section, and before its query mark, as OpenFrame also
        // does.
        if (result >= 0 && section.eLabel == eFrameSettings)
            result = pXMLData->SetXMLType(eXMLType);
        if (result >= 0 && bQuery)
            result = pXMLData->SetQueryType(XML_QUERY_NONE, true);
        // On failure the sections opened before it stay selected, and the caller has to close
        // them.
        if (result < 0)
            return result;
    }
    return eERR_OK;
}

eSysErrors FrameComm::CloseMixerSettings(ePanelType ePanel, int iPanelInstance, FrameXMLData* pXMLData)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    eSysErrors result = eERR_OK;
    eDataLabel eBank = eFME;
    // An unknown panel is logged and its bank is not unselected, but the ME card and frame
    // sections are still unselected. The first error among bank, card and frame is returned.
    if (BankSectionLabel(ePanel, &eBank) < 0)
    {
        ErrorPrintf("CloseMixerSettings out of range");
        result = eERR_OUT_OF_RANGE;
    }
    else
    {
        result = pXMLData->UnSelectSection(eBank, static_cast<UINT32>(iPanelInstance));
    }
    const eSysErrors card = pXMLData->UnSelectSection(eMECard, 0);
    const eSysErrors frame = pXMLData->UnSelectSection(eFrameSettings, 0);
    if (result >= 0)
        result = card < 0 ? card : frame;
    return result;
}

eSysErrors FrameComm::OpenMixerMESettings(eXMLDataType eXMLType, ePanelType ePanel, int iPanelInstance,
                                          FrameXMLData* pXMLData)
{
    // A null pXMLData is rejected inside OpenMixerSettings before the dereference below.
    eSysErrors result = OpenMixerSettings(eXMLType, ePanel, iPanelInstance, pXMLData);
    if (result < 0)
        return result;
    result = pXMLData->CreateAndSelectSection(eMETag, 0, true);
    if (result >= 0 && eXMLType == XML_QUERY)
        result = pXMLData->SetQueryType(XML_QUERY_NONE, true);
    return result;
}

eSysErrors FrameComm::CloseMixerMESettings(ePanelType ePanel, int iPanelInstance, FrameXMLData* pXMLData)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    // The ME section is unselected before the mixer path below it, and its own error takes
    // precedence.
    const eSysErrors me = pXMLData->UnSelectSection(eMETag, 0);
    const eSysErrors rest = CloseMixerSettings(ePanel, iPanelInstance, pXMLData);
    return me < 0 ? me : rest;
}

eSysErrors FrameComm::OpenMixerKeySettings(eXMLDataType eXMLType, ePanelType ePanel, int iPanelInstance,
                                           int iKeyInstance, FrameXMLData* pXMLData)
{
    eSysErrors result = OpenMixerSettings(eXMLType, ePanel, iPanelInstance, pXMLData);
    if (result < 0)
        return result;
    // As in SectionPath::OpenKey, a half mixer uses DSK(0) and Key(0) and ignores iKeyInstance.
    const bool bHalf = ePanel == HALF_MIXER_PANEL;
    if (bHalf)
    {
        result = pXMLData->CreateAndSelectSection(eDSK, 0, true);
        if (result >= 0 && eXMLType == XML_QUERY)
            result = pXMLData->SetQueryType(XML_QUERY_NONE, true);
        if (result < 0)
            return result;
    }
    result = pXMLData->CreateAndSelectSection(eKeyTag, bHalf ? 0 : static_cast<UINT32>(iKeyInstance), true);
    if (result >= 0 && eXMLType == XML_QUERY)
        result = pXMLData->SetQueryType(XML_QUERY_NONE, true);
    return result;
}

eSysErrors FrameComm::CloseMixerKeySettings(ePanelType ePanel, int iPanelInstance, int iKeyInstance,
                                            FrameXMLData* pXMLData)
{
    if (!pXMLData)
        return eERR_POINTER_INVALID;
    const bool bHalf = ePanel == HALF_MIXER_PANEL;
    // The order is the reverse of the open: key, then DSK on a half mixer, then the mixer path.
    eSysErrors result = pXMLData->UnSelectSection(eKeyTag, bHalf ? 0 : static_cast<UINT32>(iKeyInstance));
    if (bHalf)
    {
        const eSysErrors dsk = pXMLData->UnSelectSection(eDSK, 0);
        if (result >= 0)
            result = dsk;
    }
    const eSysErrors rest = CloseMixerSettings(ePanel, iPanelInstance, pXMLData);
    return result < 0 ? result : rest;
}

// --- choosing the document and sending ---------------------------------------------------------

eSysErrors FrameComm::BuildCommand(eDocChoice eChoice, FrameXMLData* pCaller, const sSendFlags& flags,
                                   const CommandWriter& write)
{
    // The documents are tried in this order: Caller goes caller, command batch, internal batch,
    // own; CallerOnly goes caller, own; Batch goes command batch, internal batch, own; BatchOnly
    // goes command batch, own; Own goes own only. A caller document is written but never sent
    // here.
    const bool bCallerFirst = eChoice == eDocChoice::Caller || eChoice == eDocChoice::CallerOnly;
    if (bCallerFirst && pCaller)
        return write(*pCaller);

    const bool bCommandBatch =
        eChoice == eDocChoice::Caller || eChoice == eDocChoice::Batch || eChoice == eDocChoice::BatchOnly;
    const bool bInternalBatch = eChoice == eDocChoice::Caller || eChoice == eDocChoice::Batch;
    // One pointer is all the batch visit holds, so it needs no allocation.
    struct Visit
    {
        const CommandWriter& write;
        bool bWritten;
        eSysErrors result;
    } visit{write, false, eERR_OK};
    // The lambda captures only a pointer to visit. A null batch leaves bWritten false, so the next
    // fallback is tried.
    const auto intoBatch = [pVisit = &visit](FrameXMLData* pBatch) {
        if (!pBatch)
            return;
        pVisit->bWritten = true;
        pVisit->result = pVisit->write(*pBatch);
    };
    if (bCommandBatch)
        WithCommandBatch(intoBatch);
    if (!visit.bWritten && bInternalBatch)
        WithInternalBatch(intoBatch);
    // A batch write returns the writer's result without calling ProcessData.
    if (visit.bWritten)
        return visit.result;

    eSysErrors err = eERR_OK;
    FrameXMLData own(nullptr, &err);
    const eSysErrors result = write(own);
    // If the writer fails, the own document is dropped unsent.
    if (result < 0)
        return result;
    return ProcessData(&own, flags.bSendToFrame, flags.bProcessInt, flags.iTimeout, false);
}

eSysErrors OpenSectionSteps(FrameXMLData& doc, eXMLDataType eXMLType, const SectionSteps& path)
{
    // Builds the frame section, its CmdType and each step in order, stopping at the first failure.
    // No query marks are set.
    eSysErrors result = doc.CreateAndSelectSection(eFrameSettings, 0, true);
    if (result >= 0)
        result = doc.SetXMLType(eXMLType);
    for (size_t i = 0; result >= 0 && i < path.count; ++i)
        result = doc.CreateAndSelectSection(path.steps[i].eLabel, path.steps[i].uiInstance, true);
    return result;
}

eSysErrors CloseSectionSteps(FrameXMLData& doc, const SectionSteps& path)
{
    eSysErrors first = eERR_OK;
    // Unselects the steps in reverse order and continues past failures. The frame section is
    // unselected last, and the first step error wins over the frame's error.
    for (size_t i = path.count; i > 0; --i)
    {
        const eSysErrors result = doc.UnSelectSection(path.steps[i - 1].eLabel, path.steps[i - 1].uiInstance);
        if (result < 0 && first == eERR_OK)
            first = result;
    }
    const eSysErrors frame = doc.UnSelectSection(eFrameSettings, 0);
    return first < 0 ? first : frame;
}

bool CallerDocumentText(FrameXMLData* pXMLData, const char* szCaller, std::string* pText, eSysErrors* pResult)
{
    *pResult = eERR_OK;
    // A false result can mean two things: pResult is eERR_POINTER_INVALID for a null document, or
    // eERR_OK for an empty section that was logged and discarded. pText is filled only when true
    // is returned.
    if (!pXMLData)
    {
        *pResult = eERR_POINTER_INVALID;
        return false;
    }
    if (pXMLData->IsCurrentSectionEmpty())
    {
        DebugPrintf("FrameComm::%s, detect empty XML string. discard", szCaller);
        return false;
    }
    pXMLData->GetXMLString(*pText, true, false);
    return true;
}
