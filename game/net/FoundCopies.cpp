// Texts for copies found on the network and for this copy's own addresses.
#include "net/FoundCopies.h"

#include "net/Ports.h"

bool FindCopiesOnNetwork = false;

String FoundCopyCaption(const String& name)
{
    return name + " (found on the network)";
}

String FoundCopyHost(const String& address, int port)
{
    return JoinHostPort(address, IntToStr(port));
}

String OwnAddressesText(const std::vector<String>& addresses, const String& port, const String& listedAs)
{
    String text;
    if (addresses.empty()) {
        text = "This machine has no network address; LumaDuel listens on port " + port;
    } else {
        text = "Others connect to this machine at ";
        for (std::size_t i = 0; i < addresses.size(); ++i)
            text += (i == 0 ? "" : i + 1 == addresses.size() ? " or " : ", ") + JoinHostPort(addresses[i], port);
    }
    if (!listedAs.empty())
        text += "; their host lists show this copy as " + listedAs;
    return text;
}
