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
// text is a host on defaultPort. An IPv6 address takes its port in brackets, "[addr]:port"
// ("[addr]" alone is on defaultPort), and one without brackets is an address alone, however its
// last group reads: "::1:4019" is never host "::1" on port 4019. Blanks around a bracketed or an
// IPv6 address are dropped; any other text that starts with a bracket ("[::1", "[name]:19")
// stays whole, for the socket to turn away.
THostAndPort SplitHostPort(const String& text, const String& defaultPort);

// The host text that SplitHostPort reads back as host and port: IPv6 addresses in brackets.
String JoinHostPort(const String& host, const String& port);

// True for the decimal text of a port number from 1 to 65535.
bool IsPortNumber(const String& text);
