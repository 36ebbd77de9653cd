// Reading and writing invitation links, and the invitation's line for a chat.
#include "net/Invitation.h"

#include "classes/AddressText.h"
#include "classes/PortNumber.h"
#include "classes/Translate.h"
#include "net/Ports.h"

#include <algorithm>
#include <cctype>

namespace {

// Turns an invitation link into a text for the host box or a reason for refusing it, and writes
// links and the chat line. Reading stops at the first rule that fails; the bracketed and plain
// host forms are split separately, then share the port check. Writing escapes the '%' that reading
// unescapes, so the two must change together. No state is kept between calls.
constexpr const char* SchemeStart = "lumaduel://";
// How a link writes the '%' before an IPv6 address's link.
constexpr const char* EscapedPercent = "%25";

String Lowered(String text)
{
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool IsNameCharacter(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
}

TInvitationReading Refused(const UnicodeString& why)
{
    return {"", why.ToLatin1()};
}

// The address inside the brackets, its link's '%' unescaped.
String Unescaped(String address)
{
    // Only the first escape is replaced: "fe80::1%25eth0" becomes "fe80::1%eth0".
    if (const auto percent = address.find(EscapedPercent); percent != String::npos)
        address.replace(percent, std::char_traits<char>::length(EscapedPercent), "%");
    return address;
}

} // namespace

bool IsInvitationLink(const String& text)
{
    return Lowered(TrimmedHost(text)).starts_with(SchemeStart);
}

TInvitationReading ReadInvitationLink(const String& link)
{
    const String text = TrimmedHost(link);
    if (!Lowered(text).starts_with(SchemeStart))
        return Refused(Translate("Invitation", "it does not start with lumaduel://"));
    // A link is written in visible ASCII alone; a blank, a control character or a NUL byte
    // inside would be cut or misread by whatever reads the host next.
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return c > ' ' && c < 0x7F; }))
        return Refused(Translate("Invitation", "it holds a blank or a character that no link has"));
    String authority = text.substr(std::char_traits<char>::length(SchemeStart));
    if (const auto end = authority.find_first_of("/?#"); end != String::npos) {
        if (authority.substr(end) != "/")
            return Refused(Translate("Invitation", "it names more than a host and a port"));
        authority.erase(end);
    }
    if (authority.find('@') != String::npos)
        return Refused(Translate("Invitation", "it names more than a host and a port"));
    if (authority.empty())
        return Refused(Translate("Invitation", "it names no host"));

    String host, port, hostText;
    if (authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == String::npos)
            return Refused(Translate("Invitation", "the bracket before its address is not closed"));
        // In "[::1]:19" the closing bracket is at index 4, so three characters from index 1 give
        // "::1" and the rest is ":19".
        host = Unescaped(authority.substr(1, close - 1));
        if (!IsIPv6Address(host))
            return Refused(Translate("Invitation", "what its brackets hold is not an IPv6 address"));
        const String rest = authority.substr(close + 1);
        if (!rest.empty() && rest[0] != ':')
            return Refused(Translate("Invitation", "what follows its address is not a colon and a port"));
        port = rest.empty() ? "" : rest.substr(1);
        // The brackets go back on for the return without a port; with a port, JoinHostPort gets
        // the bare address.
        hostText = "[" + host + "]";
    } else {
        // This must come before the split at the first colon, which would read "2001:db8::7" as
        // host "2001" and port "db8::7".
        if (std::count(authority.begin(), authority.end(), ':') > 1)
            return Refused(Translate("Invitation", "an IPv6 address in it goes in brackets, as in lumaduel://[2001:db8::7]:19"));
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        port = colon == String::npos ? "" : authority.substr(colon + 1);
        if (host.empty())
            return Refused(Translate("Invitation", "it names no host"));
        if (!std::all_of(host.begin(), host.end(), IsNameCharacter))
            return Refused(Translate("Invitation", "its host is neither a host name nor an address"));
        hostText = host;
    }
    // An empty port after the colon is the default one, as in any URL.
    if (port.empty())
        return {hostText, ""};
    if (!ParsePortNumber(port))
        return Refused(Translate("Invitation", "its port is not a number from 1 to 65535"));
    return {JoinHostPort(host, port), ""};
}

String InvitationLink(const String& host, const String& port)
{
    String written = host;
    if (const auto percent = written.find('%'); percent != String::npos)
        written.replace(percent, 1, EscapedPercent);
    return SchemeStart + JoinHostPort(written, port);
}

String InvitationLine(const String& host, const String& port)
{
    // The link carries an escaped '%', while the text to type keeps it plain.
    return Translate("Invitation",
                     "Play LumaDuel with me: open %1 or type %2 into LumaDuel's Host: box and press Connect")
        .Arg({InvitationLink(host, port), JoinHostPort(host, port)})
        .ToLatin1();
}
