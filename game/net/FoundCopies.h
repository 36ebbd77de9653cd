// Copies found on the local network and this copy's own addresses, as the player reads them.
#pragma once

#include "classes/SysUtils.h"

#include <vector>

// The DNS-SD service type every copy announces and looks for.
constexpr const char* GameServiceType = "_lumaduel._tcp";

// Whether this copy announces itself and lists the copies it finds; the command line may turn
// it off before the board is built.
extern bool FindCopiesOnNetwork;

// How a found copy is listed in the host box's drop-down, below the recent hosts.
String FoundCopyCaption(const String& name);
// What picking a found copy puts in the host box: its address and port, as a player would type them.
String FoundCopyHost(const String& address, int port);
// Where other copies reach this one, for the status bar's tooltip.
String OwnAddressesText(const std::vector<String>& addresses, const String& port);
