// The addresses other machines can reach this one at.
#pragma once

#include "classes/SysUtils.h"

#include <vector>

// The addresses of this machine's interfaces that are up, loopback left out: the dotted IPv4
// ones, then the global and unique-local IPv6 ones, each family in the system's order. IPv6
// addresses made for outgoing connections only (temporary ones) are left out; link-local IPv6
// addresses, with their link (fe80::1%eth0), are listed only when there is nothing else.
std::vector<String> LocalAddresses();
