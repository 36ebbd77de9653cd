// Copies found on the local network and this copy's own addresses, as the player reads them.
#pragma once

#include "classes/SysUtils.h"

#include <vector>

// The DNS-SD service type every copy announces and looks for.
constexpr const char* GameServiceType = "_lumaduel._tcp";

// Whether this copy announces itself and lists the copies it finds. Off until the entry routine
// turns it on (unless --no-discovery), so a board built by a test stays off the network unless
// the test asks.
extern bool FindCopiesOnNetwork;

// How a found copy is listed in the host box's drop-down, below the recent hosts.
String FoundCopyCaption(const String& name);
// What picking a found copy puts in the host box: its address and port, as a player would type them
// (an IPv6 address in brackets).
String FoundCopyHost(const String& address, int port);
// Where other copies reach this one, and the name it is listed under on the network (if it
// is), for the status bar's tooltip.
String OwnAddressesText(const std::vector<String>& addresses, const String& port, const String& listedAs);
