// A TCP port that nothing uses at the moment, for a listener that may take any port.
#pragma once

#include "classes/SysUtils.h"

// A port on the dotted IPv4 address that the system would give a new listener now. Raises
// ESocketException when there is none to give.
int UnusedPort(const String& address);
