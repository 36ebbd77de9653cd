// The machine's own addresses, from Qt's view of the network interfaces.
#include "LocalAddresses.h"

#include "classes/Latin1.h"

#include <QNetworkInterface>

std::vector<String> LocalIPv4Addresses()
{
    std::vector<String> addresses;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                addresses.push_back(FromQString(entry.ip().toString()));
    }
    return addresses;
}
