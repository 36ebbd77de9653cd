// Host texts trimmed, and IPv6 addresses read by the system's own parser.
#include "AddressText.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>

// Decides whether a host text is an IPv6 address, checking the link after '%' by hand and leaving
// the rest to inet_pton, and strips blanks from host texts.
bool IsIPv6Address(const String& text)
{
    const auto percent = text.find('%');
    if (percent != String::npos) {
        const String link = text.substr(percent + 1);
        const auto unfit = [](unsigned char c) {
            return c <= ' ' || c == '%' || c == ':' || c == '/' || c == '[' || c == ']';
        };
        if (link.empty() || std::any_of(link.begin(), link.end(), unfit))
            return false;
    }
    in6_addr address{};
    // Without a '%', percent is npos and substr keeps the whole text; "fe80::1%eth0" is parsed as
    // "fe80::1".
    return ::inet_pton(AF_INET6, text.substr(0, percent).c_str(), &address) == 1;
}

String TrimmedHost(const String& text)
{
    const auto blank = [](unsigned char c) { return c <= ' '; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? String(first, last) : String();
}
