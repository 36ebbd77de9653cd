// Invitations to a game: the lumaduel:// link that names where a copy is reached, and the line a
// player pastes into a chat.
#pragma once

#include "classes/SysUtils.h"

// True for a text written as a lumaduel:// link (the scheme in any case, blanks around it
// dropped), good or bad; any other text is a host, as the host box takes it.
bool IsInvitationLink(const String& text);

struct TInvitationReading {
    // What the link puts into the host box, as SplitHostPort reads it: "host" or "[address]"
    // when it names no port, else "host:port" or "[address]:port"; empty for a bad link.
    String HostText;
    // Why a bad link is no invitation, in the player's words; empty for a good one.
    String Error;
};

// Reads lumaduel://HOST, lumaduel://HOST:PORT or lumaduel://[IPv6]:PORT, with one slash after it
// or none. The scheme is read in any case and blanks around the link are dropped; a link-local
// address names its link after "%25", the escaped '%' (a bare '%' is taken too). HOST is an
// IPv4 address or a host name, letters, digits, '-', '.' and '_'; an IPv6 address goes in
// brackets. A link with anything more (a user, a path, a query), or with a blank or a character
// outside visible ASCII inside it, is refused, and says why.
TInvitationReading ReadInvitationLink(const String& link);

// The link to a copy on host (an address or a name) and port, which ReadInvitationLink reads back.
String InvitationLink(const String& host, const String& port);

// The one line for a chat: the link, and what to type for a player whose desktop does not open it.
String InvitationLine(const String& host, const String& port);

// What a running copy answers a later start that hands it a link: it connects to the link's
// host, or a game is under way and it leaves the link aside, or the link is bad.
constexpr const char* InvitationTaken = "connecting";
constexpr const char* InvitationSetAside = "busy";
constexpr const char* InvitationRefused = "refused";
