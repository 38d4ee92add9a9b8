// Who may reach the controller's TCP servers: the address they listen on and
// the peers they serve. Both servers listen on every address by default
// (remote control on the production network); tests bind 127.0.0.1.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

struct ServerAccessSettings
{
    // IPv4 address in host order; 0 listens on every address.
    UINT32 uiBindAddr = 0;
    // Peers served, in host order; empty serves every peer.
    std::vector<UINT32> allowedPeers;
    // Whether console commands whose row is not public (debug commands) run
    // for network clients; off by default, the local console always has them.
    bool bAllowNonPublicCommands = false;
};

// Whether a peer (host order) may be served.
bool PeerAllowed(const ServerAccessSettings& access, UINT32 uiPeerAddr);

// A dotted IPv4 text in host order; false (and *puiAddr untouched) when the
// text is not one.
bool ParseDottedAddress(const std::string& text, UINT32* puiAddr);
// The dotted text of an address in host order.
std::string DottedAddress(UINT32 uiAddr);

// "a.b.c.d,e.f.g.h" (blanks allowed) into a list; false at the first entry
// that is not an address (the list then holds the entries before it).
bool ParseAddressList(const std::string& text, std::vector<UINT32>* pList);
