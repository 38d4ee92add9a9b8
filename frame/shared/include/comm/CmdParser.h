// The receive framer of one connection: collects the pieces of a byte stream
// in a buffer of its own and hands on complete units. In XML mode (the frame
// link) a unit is one document from "<Frame " to "</Frame>", given to the frame
// root's handler with an empty answer document; in text mode (remote-control
// consoles) a unit is one command line, given to the command manager.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/SysErrors.h"
#include "platform/Types.h"

class FrameXMLData;
class UserInterface;

// The first `tag` in `bytes` at or after `from`, or npos; the tag holds an
// 'F' ("<Frame ", "</Frame>").
size_t FindFrameTag(std::string_view bytes, std::string_view tag, size_t from = 0);

// A document of our own parsed ahead of its hand-on (while the frame answers
// the command it is): the framer takes it in place of parsing the same text
// again, once, and only where it cuts exactly the text it was parsed from.
class ParsedDocument
{
public:
    ParsedDocument();
    ~ParsedDocument();
    ParsedDocument(const ParsedDocument&) = delete;
    ParsedDocument& operator=(const ParsedDocument&) = delete;

    // Parses the first document the framer would cut from the bytes, with
    // the empty answer document it hands on beside it. False, and nothing
    // kept, when the bytes hold none or it does not parse; nothing is logged
    // (the framer's own parse of the text reports the failure in its turn).
    bool Parse(std::string_view bytes);
    bool IsReady() const { return m_pRequest != nullptr; }

private:
    friend class CmdParser;
    std::string m_text;
    std::unique_ptr<FrameXMLData> m_pRequest;
    std::unique_ptr<FrameXMLData> m_pResponse;
};

class CmdParser
{
public:
    // Buffer sizes of the system's parsers: each frame-link connection (XML
    // mode) and each remote-control client (text mode).
    static constexpr int kFrameLinkBufferSize = 642000;
    static constexpr int kRemoteClientBufferSize = 321000;

    // Both arrays of iBufferLength bytes; a length below 2 (no room for a
    // byte and the terminator) or a failed allocation gives
    // eERR_MEM_ALLOC_FAILED and a parser that refuses every byte.
    CmdParser(int iBufferLength, bool bWaitForXML, eSysErrors* eStatus);
    ~CmdParser();
    CmdParser(const CmdParser&) = delete;
    CmdParser& operator=(const CmdParser&) = delete;

    // The one entry for received bytes. Admitted only while count + bytes
    // stays below size - 1; otherwise the buffer is emptied, the bytes are
    // dropped and eERR_BUFFER_OVERFLOW is returned. *bCmdComplete (if given) is
    // set to true when a complete unit was found, never to false. Returns the
    // result of the last unit processed, else eERR_OK. pParsed (XML mode) is
    // taken for the document whose text it holds.
    eSysErrors ProcessRxBytes(UserInterface* pUserIntr, const char* szRxBytes, int iNumRxBytes, bool* bCmdComplete,
                              ParsedDocument* pParsed = nullptr);
    eSysErrors ProcessXMLData(UserInterface* pUserIntr, const char* szRxBytes, int iNumRxBytes, bool* bCmdComplete,
                              ParsedDocument* pParsed = nullptr);
    eSysErrors ProcessDebugCmds(UserInterface* pUserIntr, const char* szRxBytes, int iNumRxBytes, bool* bCmdComplete);

    // New arrays of the given size, buffer empty; on failure arrays of the
    // former size (empty) and eERR_MEM_ALLOC_FAILED.
    eSysErrors ResizeBuff(int iNewBuffLen);

    void ClearBuffer();
    int GetByteCountInBuffer() const { return iCmdLineBufCount; }
    int GetCurrentBufferSize() const { return iBufTotalSize; }
    bool GetWaitForXMLDataFlag() const { return bWaitForXMLData; }
    void SetWaitForXMLDataFlag(bool bWaitForXML) { bWaitForXMLData = bWaitForXML; }
    // The last command line after clean-up (text mode).
    const char* GetLastCommand() const { return sCmdBufSave ? sCmdBufSave.get() : ""; }

    // Appends the bytes and terminates the buffer (the caller has admitted
    // them).
    void CopyDataToCmdBuffer(const char* sRxBytes, int iCopyCount);

    // Copies up to iUnStrippedLen characters, stopping at a NUL; with
    // bStripBackspace a backspace removes the last character copied so far.
    // The result is terminated. bStripPrompt has no effect.
    static void StripChars(const char* sUnStrippedCmdLine, int iUnStrippedLen, char* sStrippedCmd, bool bStripPrompt,
                           bool bStripBackspace);

private:
    bool Allocate(int iLength);
    // Builds the documents of one framed text (or takes pParsed's, parsed
    // from the same text) and hands them to the frame root's handler.
    eSysErrors HandOnDocument(UserInterface* pUserIntr, const char* szDocument, ParsedDocument* pParsed);

    bool bWaitForXMLData;
    bool m_bInProcessXML = false;
    std::unique_ptr<char[]> sCmdLineBuf;
    int iCmdLineBufCount = 0;
    int iBufTotalSize = 0;
    std::unique_ptr<char[]> sCmdBufSave;
    // XML mode: no "<Frame " begins before m_uStartScan, and no "</Frame>"
    // before m_uEndScan, in the bytes searched so far.
    size_t m_uStartScan = 0;
    size_t m_uEndScan = 0;
};
