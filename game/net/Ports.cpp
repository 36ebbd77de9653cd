// The game's port, and host texts with a port of their own.
#include "Ports.h"

#include "classes/PortNumber.h"

#include <algorithm>
#include <cctype>

String GamePort = DefaultGamePort;

namespace {

bool IsDigits(const String& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

bool IsPortNumber(const String& text)
{
    return ParsePortNumber(text).has_value();
}

THostAndPort SplitHostPort(const String& text, const String& defaultPort)
{
    const auto colon = text.rfind(':');
    if (colon == String::npos)
        return {text, defaultPort};
    const String port = text.substr(colon + 1);
    if (!IsDigits(port))
        return {text, defaultPort};
    return {text.substr(0, colon), port};
}
