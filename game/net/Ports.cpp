// The game's port, and host texts with a port of their own.
#include "Ports.h"

#include "classes/AddressText.h"
#include "classes/PortNumber.h"

#include <algorithm>
#include <cctype>
#include <optional>

String GamePort = DefaultGamePort;

namespace {

bool IsDigits(const String& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// "[addr]" or "[addr]:port" around an IPv6 address, or nothing.
std::optional<THostAndPort> Bracketed(const String& text, const String& defaultPort)
{
    const auto close = text.find(']');
    if (close == String::npos)
        return std::nullopt;
    const String address = text.substr(1, close - 1);
    const String rest = text.substr(close + 1);
    if (!IsIPv6Address(address))
        return std::nullopt;
    if (rest.empty())
        return THostAndPort{address, defaultPort};
    if (rest[0] == ':' && IsDigits(rest.substr(1)))
        return THostAndPort{address, rest.substr(1)};
    return std::nullopt;
}

} // namespace

bool IsPortNumber(const String& text)
{
    return ParsePortNumber(text).has_value();
}

THostAndPort SplitHostPort(const String& text, const String& defaultPort)
{
    const String trimmed = TrimmedHost(text);
    if (trimmed.starts_with('['))
        return Bracketed(trimmed, defaultPort).value_or(THostAndPort{text, defaultPort});
    if (IsIPv6Address(trimmed))
        return {trimmed, defaultPort};
    const auto colon = text.rfind(':');
    if (colon == String::npos)
        return {text, defaultPort};
    const String port = text.substr(colon + 1);
    if (!IsDigits(port))
        return {text, defaultPort};
    // An IPv6 address before the colon wanted brackets; whole, the text says it is no host.
    if (IsIPv6Address(TrimmedHost(text.substr(0, colon))))
        return {text, defaultPort};
    return {text.substr(0, colon), port};
}

String JoinHostPort(const String& host, const String& port)
{
    return host.find(':') == String::npos ? host + ":" + port : "[" + host + "]:" + port;
}
