// Texts for copies found on the network and for this copy's own addresses.
#include "net/FoundCopies.h"

#include "net/Ports.h"

#include "classes/Translate.h"

// Builds the texts a player reads about copies on the network and the host text for picking one.
// Each address is joined to its port by JoinHostPort, and translated texts become Latin-1 only on
// return.
bool FindCopiesOnNetwork = false;

String FoundCopyCaption(const String& name)
{
    return Translate("Network", "%1 (found on the network)").Arg({name}).ToLatin1();
}

String FoundCopyHost(const String& address, int port)
{
    return JoinHostPort(address, IntToStr(port));
}

String OwnAddressesText(const std::vector<String>& addresses, const String& port, const String& listedAs)
{
    UnicodeString text;
    if (addresses.empty()) {
        text = Translate("Network", "This machine has no network address; LumaDuel listens on port %1").Arg({port});
    } else {
        std::vector<UnicodeString> places;
        for (const String& address : addresses)
            places.push_back(JoinHostPort(address, port));
        text = Translate("Network", "Others connect to this machine at %1").Arg({Alternatives(places)});
    }
    // The finished sentence becomes %1 of a longer one, so the name is added whether or not an
    // address was found.
    if (!listedAs.empty())
        text = Translate("Network", "%1; their host lists show this copy as %2").Arg({text, listedAs});
    return text.ToLatin1();
}
