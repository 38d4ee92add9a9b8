#include "comm/CmdParser.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "cmd/CmdMgr.h"
#include "cmd/UserInterface.h"
#include "comm/FrameXMLHandler.h"
#include "platform/Log.h"
#include "xml/FrameXMLData.h"

namespace
{
constexpr std::string_view kFrameStart = "<Frame ";
constexpr std::string_view kFrameEnd = "</Frame>";

// The end of the document whose "</Frame>" starts at endTag: one character
// after the tag (normally the line feed of "\r\n"), or right after it when
// nothing follows yet or when the next element begins there: a '<' belongs to
// the next document.
size_t DocumentEnd(std::string_view bytes, size_t endTag)
{
    size_t docEnd = endTag + kFrameEnd.size();
    if (docEnd < bytes.size() && bytes[docEnd] != '<')
        ++docEnd;
    return docEnd;
}
} // namespace

// The search runs memchr over the tag's 'F', which is rare in the frame's
// documents, and compares the tag around each one found: far fewer stops than
// at every '<'.
size_t FindFrameTag(std::string_view bytes, std::string_view tag, size_t from)
{
    const size_t anchor = tag.find('F');
    if (from > bytes.size() || bytes.size() - from < tag.size())
        return std::string_view::npos;
    const char* const begin = bytes.data();
    const char* at = begin + from + anchor;
    const char* const last = begin + bytes.size() - (tag.size() - anchor); // the last place for the anchor
    while (at <= last)
    {
        const void* hit = std::memchr(at, 'F', static_cast<size_t>(last - at) + 1);
        if (!hit)
            break;
        const char* f = static_cast<const char*>(hit);
        if (std::memcmp(f - anchor, tag.data(), tag.size()) == 0)
            return static_cast<size_t>(f - anchor - begin);
        at = f + 1;
    }
    return std::string_view::npos;
}

ParsedDocument::ParsedDocument() = default;
ParsedDocument::~ParsedDocument() = default;

bool ParsedDocument::Parse(std::string_view bytes)
{
    m_pRequest.reset();
    m_pResponse.reset();
    m_text.clear();
    const size_t start = FindFrameTag(bytes, kFrameStart, 0);
    const size_t endTag =
        start == std::string_view::npos ? start : FindFrameTag(bytes, kFrameEnd, start + kFrameStart.size());
    if (endTag == std::string_view::npos)
        return false;
    try
    {
        m_text.assign(bytes.substr(start, DocumentEnd(bytes, endTag) - start));
        eSysErrors e = eERR_OK;
        auto pRequest = std::make_unique<FrameXMLData>(m_text.c_str(), &e, XMLDataPugi::Unlogged{});
        if (e != eERR_OK)
            return false;
        auto pResponse = std::make_unique<FrameXMLData>(nullptr, &e);
        if (e != eERR_OK)
            return false;
        m_pRequest = std::move(pRequest);
        m_pResponse = std::move(pResponse);
    }
    catch (...)
    {
        // The framer's own parse meets the failure where it is reported.
        return false;
    }
    return true;
}

CmdParser::CmdParser(int iBufferLength, bool bWaitForXML, eSysErrors* eStatus) : bWaitForXMLData(bWaitForXML)
{
    eSysErrors e = Allocate(iBufferLength) ? eERR_OK : eERR_MEM_ALLOC_FAILED;
    if (eStatus)
        *eStatus = e;
}

CmdParser::~CmdParser() = default;

bool CmdParser::Allocate(int iLength)
{
    if (iLength < 2)
        return false;
    std::unique_ptr<char[]> buf(new (std::nothrow) char[iLength]);
    std::unique_ptr<char[]> save(new (std::nothrow) char[iLength]);
    if (!buf || !save)
        return false;
    sCmdLineBuf = std::move(buf);
    sCmdBufSave = std::move(save);
    iBufTotalSize = iLength;
    sCmdBufSave[0] = '\0';
    ClearBuffer();
    return true;
}

eSysErrors CmdParser::ResizeBuff(int iNewBuffLen)
{
    if (Allocate(iNewBuffLen))
        return eERR_OK;
    // The former arrays stay, emptied.
    ClearBuffer();
    return eERR_MEM_ALLOC_FAILED;
}

void CmdParser::ClearBuffer()
{
    iCmdLineBufCount = 0;
    m_uStartScan = m_uEndScan = 0;
    if (sCmdLineBuf)
        sCmdLineBuf[0] = '\0';
}

void CmdParser::CopyDataToCmdBuffer(const char* sRxBytes, int iCopyCount)
{
    if (iCopyCount <= 0 || !sRxBytes || !sCmdLineBuf)
        return;
    // ProcessRxBytes admits only what fits; a direct caller is held to the
    // same bound (count at most size - 2).
    const int room = iBufTotalSize - 2 - iCmdLineBufCount;
    if (iCopyCount > room)
        iCopyCount = room > 0 ? room : 0;
    std::memcpy(sCmdLineBuf.get() + iCmdLineBufCount, sRxBytes, static_cast<size_t>(iCopyCount));
    iCmdLineBufCount += iCopyCount;
    sCmdLineBuf[iCmdLineBufCount] = '\0';
}

void CmdParser::StripChars(const char* sUnStrippedCmdLine, int iUnStrippedLen, char* sStrippedCmd, bool,
                           bool bStripBackspace)
{
    int out = 0;
    for (int i = 0; i < iUnStrippedLen && sUnStrippedCmdLine[i] != '\0'; ++i)
    {
        char c = sUnStrippedCmdLine[i];
        if (bStripBackspace && c == '\b')
        {
            if (out > 0)
                --out;
            continue;
        }
        sStrippedCmd[out++] = c;
    }
    sStrippedCmd[out] = '\0';
}

eSysErrors CmdParser::ProcessRxBytes(UserInterface* pUserIntr, const char* szRxBytes, int iNumRxBytes,
                                     bool* bCmdComplete, ParsedDocument* pParsed)
{
    // A negative count, or bytes without a pointer, bring nothing.
    if (iNumRxBytes < 0 || !szRxBytes)
        iNumRxBytes = 0;
    // In 64 bits, so that no count can wrap the sum.
    if (static_cast<long long>(iCmdLineBufCount) + iNumRxBytes >= static_cast<long long>(iBufTotalSize) - 1)
    {
        ErrorPrintf("BUFFER OVERFLOW (%d)! Count %d, Incoming %d\n", iBufTotalSize, iCmdLineBufCount, iNumRxBytes);
        ClearBuffer();
        return eERR_BUFFER_OVERFLOW;
    }
    if (bWaitForXMLData)
        return ProcessXMLData(pUserIntr, szRxBytes, iNumRxBytes, bCmdComplete, pParsed);
    return ProcessDebugCmds(pUserIntr, szRxBytes, iNumRxBytes, bCmdComplete);
}

eSysErrors CmdParser::ProcessXMLData(UserInterface* pUserIntr, const char* szRxBytes, int iNumRxBytes,
                                     bool* bCmdComplete, ParsedDocument* pParsed)
{
    CopyDataToCmdBuffer(szRxBytes, iNumRxBytes);
    // Called from within the processing of an earlier document of this
    // parser: the outer call finds the bytes.
    if (m_bInProcessXML)
        return eERR_OK;
    m_bInProcessXML = true;

    // The buffer is searched by its length: a NUL inside the stream hides
    // nothing that follows it.
    auto find = [this](std::string_view what, size_t from) {
        return FindFrameTag(std::string_view(sCmdLineBuf.get(), static_cast<size_t>(iCmdLineBufCount)), what, from);
    };
    // While a document arrives piece by piece only bytes were appended since
    // the last search: it resumes where that one stopped (less the length of
    // a tag that may span the old end), so a long document split into many
    // pieces is scanned about once, not once per piece.
    const size_t held = static_cast<size_t>(iCmdLineBufCount);
    size_t start = find(kFrameStart, m_uStartScan);
    if (start == std::string_view::npos)
    {
        m_uStartScan = held >= kFrameStart.size() ? held - (kFrameStart.size() - 1) : 0;
        m_bInProcessXML = false;
        return eERR_OK;
    }
    m_uStartScan = start;
    size_t endTag = find(kFrameEnd, std::max(start + kFrameStart.size(), m_uEndScan));
    if (endTag == std::string_view::npos)
    {
        m_uEndScan = std::max(start + kFrameStart.size(),
                              held >= kFrameEnd.size() ? held - (kFrameEnd.size() - 1) : size_t{0});
        m_bInProcessXML = false;
        return eERR_OK;
    }
    if (bCmdComplete)
        *bCmdComplete = true;

    eSysErrors result = eERR_OK;
    for (;;)
    {
        const size_t count = static_cast<size_t>(iCmdLineBufCount);
        m_uStartScan = m_uEndScan = 0; // the content is about to change
        char* const buf = sCmdLineBuf.get();
        const size_t docEnd = DocumentEnd(std::string_view(buf, count), endTag);
        const bool bRealByteAtEnd = docEnd < count;
        const char saved = buf[docEnd];
        buf[docEnd] = '\0';
        try
        {
            result = HandOnDocument(pUserIntr, buf + start, pParsed);
        }
        catch (...)
        {
            ClearBuffer();
            ErrorPrintf("Parsing/Processing XML data");
            result = eERR_FAILED;
            break;
        }
        // A nested call may have emptied or replaced the buffer: nothing of
        // this batch is left to restore or keep.
        if (sCmdLineBuf.get() != buf || static_cast<size_t>(iCmdLineBufCount) < docEnd)
            break;
        // Where the terminator stood, a nested call's bytes may now stand:
        // only a byte that was really there is put back.
        if (bRealByteAtEnd)
            buf[docEnd] = saved;

        start = find(kFrameStart, endTag);
        endTag = start == std::string_view::npos ? start : find(kFrameEnd, start + kFrameStart.size());
        if (endTag != std::string_view::npos)
            continue;

        const size_t now = static_cast<size_t>(iCmdLineBufCount);
        if (docEnd >= now)
            ClearBuffer();
        else
        {
            std::memmove(buf, buf + docEnd, now - docEnd);
            iCmdLineBufCount = static_cast<int>(now - docEnd);
            buf[iCmdLineBufCount] = '\0';
        }
        break;
    }
    m_bInProcessXML = false;
    return result;
}

eSysErrors CmdParser::ProcessDebugCmds(UserInterface* pUserIntr, const char* szRxBytes, int iNumRxBytes,
                                       bool* bCmdComplete)
{
    eSysErrors result = eERR_OK;
    if (!sCmdLineBuf || !szRxBytes)
        return result;
    int pos = 0;
    while (pos < iNumRxBytes)
    {
        std::string_view rest(szRxBytes + pos, static_cast<size_t>(iNumRxBytes - pos));
        size_t term = rest.find('\n');
        if (term == std::string_view::npos)
            term = rest.find('\r');
        if (term == std::string_view::npos)
        {
            CopyDataToCmdBuffer(szRxBytes + pos, iNumRxBytes - pos);
            break;
        }
        const int lineBytes = static_cast<int>(term) + 1;
        CopyDataToCmdBuffer(szRxBytes + pos, lineBytes);
        while (iCmdLineBufCount > 0 &&
               (sCmdLineBuf[iCmdLineBufCount - 1] == '\r' || sCmdLineBuf[iCmdLineBufCount - 1] == '\n'))
            --iCmdLineBufCount;
        sCmdLineBuf[iCmdLineBufCount] = '\0';
        StripChars(sCmdLineBuf.get(), iCmdLineBufCount, sCmdBufSave.get(), false, true);
        result = GetCmdMgr()->ProcessSingleCmd(pUserIntr, sCmdBufSave.get(),
                                               static_cast<INT32>(std::strlen(sCmdBufSave.get())));
        ClearBuffer();
        pos += lineBytes;
        if (pos == iNumRxBytes && bCmdComplete)
            *bCmdComplete = true;
    }
    return result;
}

eSysErrors CmdParser::HandOnDocument(UserInterface* pUserIntr, const char* szDocument, ParsedDocument* pParsed)
{
    FrameXMLHandlerIF* pHandler = GetFrameHandler();
    if (!pHandler)
        return eERR_OK;
    // The answer is the handler's to send; the framer drops it.
    const auto handOn = [&](FrameXMLData& request, FrameXMLData& response) {
        return pHandler->ProcessXML(pUserIntr, request, response, UserInterface::GetSetIF(),
                                    UserInterface::GetSetStatusIF(), UserInterface::GetXMLIF(),
                                    UserInterface::GetXMLStatusIF(), UserInterface::GetCmdIF());
    };
    if (pParsed && pParsed->IsReady() && pParsed->m_text == szDocument)
    {
        // Taken, so that a later document of the batch is parsed as usual.
        const std::unique_ptr<FrameXMLData> pRequest = std::move(pParsed->m_pRequest);
        const std::unique_ptr<FrameXMLData> pResponse = std::move(pParsed->m_pResponse);
        return handOn(*pRequest, *pResponse);
    }
    eSysErrors e = eERR_OK;
    FrameXMLData request(szDocument, &e);
    if (e != eERR_OK)
    {
        ErrorPrintf("CmdParser:ProcessXMLData(2): Error creating FrameXMLData %d\r\n", e);
        return e;
    }
    FrameXMLData response(nullptr, &e);
    if (e != eERR_OK)
    {
        ErrorPrintf("CmdParser:ProcessXMLData(2): Error creating FrameXMLData %d\r\n", e);
        return e;
    }
    return handOn(request, response);
}
