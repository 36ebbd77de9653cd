// Ports that a test holds from the moment it learns them until it is done with them.
#pragma once

#include <QString>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// A host name no resolver can know: its first label is longer than the 63 bytes DNS allows, so
// the lookup fails on this machine without a query to any name server.
constexpr const char* UnresolvableHost =
    "a-host-name-whose-first-label-is-longer-than-any-that-dns-lets-a-name-have.invalid";

// A port picked by the kernel while it was free on every IPv4 address, kept bound on all of
// them by a socket that does not listen. While it lives, the kernel gives the port to no other
// socket that asks for any port, nor to any outgoing connection, and a program that binds it
// without SO_REUSEADDR is refused; a connection to it is refused until someone listens on it.
// A board or a copy of LumaDuel listens on it beside this socket: both set SO_REUSEADDR, and
// Linux lets a listener share a port with a bound socket that does not listen.
class ReservedPort {
public:
    ReservedPort()
    {
        descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor < 0) {
            failure = Failed("socket");
            return;
        }
        const int on = 1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t length = sizeof address;
        if (::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
            failure = Failed("setsockopt");
        else if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            failure = Failed("bind");
        else if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            failure = Failed("getsockname");
        else
            number = ntohs(address.sin_port);
    }

    ~ReservedPort()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }

    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    bool Held() const { return number != 0; }
    // The port, or 0 when none could be had.
    quint16 Number() const { return number; }
    // Why no port could be had.
    const QString& Failure() const { return failure; }

private:
    static QString Failed(const char* function)
    {
        return QString("no port reserved: %1: %2").arg(function, std::strerror(errno));
    }

    int descriptor = -1;
    quint16 number = 0;
    QString failure;
};
