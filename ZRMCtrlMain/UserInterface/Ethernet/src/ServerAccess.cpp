/*
 * Checks a peer address against an allow list and converts IPv4 addresses between dotted text and
 * host-order UINT32 values.
 */
#include "ethernet/ServerAccess.h"

#include <arpa/inet.h>

#include <algorithm>

bool PeerAllowed(const ServerAccessSettings& access, UINT32 uiPeerAddr)
{
    // An empty list allows every peer.
    return access.allowedPeers.empty() ||
           std::find(access.allowedPeers.begin(), access.allowedPeers.end(), uiPeerAddr) != access.allowedPeers.end();
}

bool ParseDottedAddress(const std::string& text, UINT32* puiAddr)
{
    in_addr addr{};
    if (!puiAddr || ::inet_pton(AF_INET, text.c_str(), &addr) != 1)
        return false;
    *puiAddr = ntohl(addr.s_addr);
    return true;
}

std::string DottedAddress(UINT32 uiAddr)
{
    return std::to_string((uiAddr >> 24) & 0xFF) + "." + std::to_string((uiAddr >> 16) & 0xFF) + "." +
           std::to_string((uiAddr >> 8) & 0xFF) + "." + std::to_string(uiAddr & 0xFF);
}

bool ParseAddressList(const std::string& text, std::vector<UINT32>* pList)
{
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(start, end - start);
        item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
        if (!item.empty())
        {
            UINT32 addr = 0;
            if (!ParseDottedAddress(item, &addr))
                return false;
            pList->push_back(addr);
        }
        start = end + 1;
    }
    return true;
}
