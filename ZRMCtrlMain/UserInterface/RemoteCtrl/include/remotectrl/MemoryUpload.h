// The bytes of a MEMPUT upload, collected until the end tag of the part's
// root ("</CtrlMEM>" or "</Frame>") arrives, within a size cap. The
// document is the text up to and including the first end tag; what follows
// it is not part of the upload (the connection reads it as its next lines).
#pragma once

#include <cstddef>
#include <string>

struct MemoryUploadLimits
{
    // The largest upload taken (a memory's frame part is about 210 KB).
    size_t maxBytes = 4u * 1024u * 1024u;
    // One round: the upload ends after kEmptyRounds rounds in a row without
    // a byte (about 4 s after the go-ahead when nothing comes, 5 s after the
    // last bytes otherwise).
    int iRoundMs = 1000;
    int iEmptyRounds = 5;
    // The longest an upload may take, however it trickles.
    int iMaxTotalMs = 300000;
};

class MemoryUpload
{
public:
    enum class State
    {
        Collecting,
        Complete, // Document() holds the text through the end tag
        TooLarge, // the cap was reached without the end tag
    };

    MemoryUpload(bool bCtrlPart, size_t maxBytes);

    State Feed(const char* pBytes, size_t uiCount);
    State GetState() const { return m_eState; }
    const std::string& Document() const { return m_text; }
    // Bytes that came after the end tag, not taken: on completion, those of
    // the piece that brought the end tag.
    size_t Dropped() const { return m_uiDropped; }
    bool CtrlPart() const { return m_bCtrlPart; }

private:
    bool m_bCtrlPart;
    size_t m_uiMaxBytes;
    std::string m_endTag;
    std::string m_text;
    // No end tag begins before this offset of m_text.
    size_t m_uiScanFrom = 0;
    size_t m_uiDropped = 0;
    State m_eState = State::Collecting;
};
