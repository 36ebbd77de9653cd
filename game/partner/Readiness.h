// The line the partner writes on standard error once it listens, which those who start it wait for.
#pragma once

// Followed by the address it listens on, "HOST:PORT" ("[ADDR]:PORT" for IPv6), and a line end.
constexpr const char* PartnerReadyText = "lumaduel-partner: waiting for a board on ";
