// A link's internal batch around the commands of a scope: opened only with
// a link, and closed (sent) however the scope ends, an exception included,
// so that no later command of the thread is written into a batch left open.
#pragma once

#include <utility>

#include "frameobj/FrameServices.h"

class LinkInternalBatch
{
public:
    LinkInternalBatch(FrameLinkIF* pLink, bool bProcessInt, int iTimeout)
        : m_pLink(pLink), m_bProcessInt(bProcessInt), m_iTimeout(iTimeout)
    {
        if (m_pLink)
            m_pLink->StartNewXMLInternal();
    }
    ~LinkInternalBatch() { Stop(); }
    LinkInternalBatch(const LinkInternalBatch&) = delete;
    LinkInternalBatch& operator=(const LinkInternalBatch&) = delete;

    // Sends the batch now (once); the stop's result, or eERR_OK without a
    // link or once stopped.
    eSysErrors Stop()
    {
        FrameLinkIF* pLink = std::exchange(m_pLink, nullptr);
        return pLink ? pLink->StopNewXMLInternal(m_bProcessInt, m_iTimeout) : eERR_OK;
    }

private:
    FrameLinkIF* m_pLink;
    bool m_bProcessInt;
    int m_iTimeout;
};
