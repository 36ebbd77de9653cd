// Fuzz target: invitation links, as a click on any web page may hand them over. A link is good
// or says why not; a good one names a host and a port that the host box reads back, and the
// link written for them reads back to the same host and port.
#include "FuzzTarget.h"

#include "net/Invitation.h"
#include "net/Ports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const String text(reinterpret_cast<const char*>(data), size);
    const TInvitationReading reading = ReadInvitationLink(text);
    Require(reading.Error.empty() != reading.HostText.empty(), "a link gives a host text or a reason, never both");
    if (!reading.Error.empty())
        return 0;
    Require(IsInvitationLink(text), "only what is written as a link is read as a good one");
    const THostAndPort target = SplitHostPort(reading.HostText, DefaultGamePort);
    Require(!target.Host.empty() && IsPortNumber(target.Port), "a good link names a host and a port");
    const TInvitationReading again = ReadInvitationLink(InvitationLink(target.Host, target.Port));
    Require(again.Error.empty(), "the link written for a link's host and port is good");
    const THostAndPort reread = SplitHostPort(again.HostText, DefaultGamePort);
    Require(reread.Host == target.Host && reread.Port == target.Port,
            "the link written for a host and port reads back to them");
    Require(InvitationLine(target.Host, target.Port).find('\n') == String::npos, "the chat's line is one line");
    return 0;
}
