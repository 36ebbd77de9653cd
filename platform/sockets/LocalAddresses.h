// The addresses other machines can reach this one at.
#pragma once

#include "classes/SysUtils.h"

#include <vector>

// The dotted IPv4 addresses of this machine's interfaces that are up, loopback left out, in the
// system's order.
std::vector<String> LocalIPv4Addresses();
