// Port numbers from their decimal text.
#include "PortNumber.h"

#include <algorithm>

namespace {

constexpr int HighestPort = 65535;
constexpr std::size_t MostDigits = 5;

} // namespace

std::optional<std::uint16_t> ParsePortNumber(const String& text)
{
    // At most five plain digits get past this test, so std::stoi below can neither throw nor
    // overflow.
    if (text.empty() || text.size() > MostDigits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int port = std::stoi(text);
    // "0" and "65536" stop here, while "00080" passes as 80.
    if (port < 1 || port > HighestPort)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}
