// The text of a TCP port number, as the socket component and the command line take it.
#pragma once

#include "classes/SysUtils.h"

#include <cstdint>
#include <optional>

// The port that decimal text names: one to five digits and nothing else, from 1 to 65535;
// nothing for any other text.
std::optional<std::uint16_t> ParsePortNumber(const String& text);
