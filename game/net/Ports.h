// The game's TCP port, and a host text that may name a port of its own.
#pragma once

#include "classes/SysUtils.h"

// What every copy listens on and connects to unless told otherwise.
constexpr const char* DefaultGamePort = "19";

// The port this copy listens on, and connects to when the host text names none; the
// command line may change it before the board is built.
extern String GamePort;

struct THostAndPort {
    String Host;
    String Port;
};

// "host:port" names its own port when what follows the last colon is a number; any other
// text is a host on defaultPort.
THostAndPort SplitHostPort(const String& text, const String& defaultPort);

// True for the decimal text of a port number from 1 to 65535.
bool IsPortNumber(const String& text);
