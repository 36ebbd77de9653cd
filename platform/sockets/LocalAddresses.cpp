// The machine's own addresses, from Qt's view of the network interfaces.
#include "LocalAddresses.h"

#include "classes/Latin1.h"

#include <QNetworkInterface>

// Gathers the addresses in one pass over the interfaces that are both up and running, sorting them
// into three lists that are joined or chosen between at the end.
std::vector<String> LocalAddresses()
{
    std::vector<String> addresses, ipv6, linkLocal;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // IPv4 is tested first, so an IPv4 link-local address is listed too; the temporary and
            // link-local tests apply to IPv6 alone.
            if (ip.protocol() == QAbstractSocket::IPv4Protocol)
                addresses.push_back(FromQString(ip.toString()));
            else if (ip.protocol() != QAbstractSocket::IPv6Protocol || entry.isTemporary())
                continue;
            else if (ip.isLinkLocal())
                linkLocal.push_back(FromQString(ip.toString()));
            else if (ip.isGlobal())
                ipv6.push_back(FromQString(ip.toString()));
        }
    }
    addresses.insert(addresses.end(), ipv6.begin(), ipv6.end());
    // With one IPv4 and one fe80:: address only the IPv4 one is returned.
    return addresses.empty() ? linkLocal : addresses;
}
