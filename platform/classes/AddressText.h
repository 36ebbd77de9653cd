// Host texts and IP addresses as they are written, as the socket component and the host box take them.
#pragma once

#include "classes/SysUtils.h"

// True for an IPv6 address in its text form (2001:db8::7, ::1, ::ffff:10.0.0.7), with or without
// the link it is on after a '%' (fe80::1%eth0), as link-local addresses need. The link's name is
// not empty and has no blank, '%', ':', '/' or bracket in it, so "fe80::1%eth0:19" is no address.
bool IsIPv6Address(const String& text);

// The text without the blanks and control characters at either end, as the socket component has
// always trimmed a host.
String TrimmedHost(const String& text);
