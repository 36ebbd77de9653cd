// The system picks a free port when a socket binds port 0; we keep only the number.
#include "FreePort.h"

#include "WSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Binds a throwaway TCP socket to the address, reads the chosen port back and closes the socket,
// so the number is not reserved and a caller's later bind can still fail.
int UnusedPort(const String& address)
{
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &bound.sin_addr) != 1)
        throw ESocketException("bind: '" + address + "' is not a dotted IPv4 address", EINVAL);
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        throw ESocketException(String("socket: ") + std::strerror(errno), errno);
    socklen_t size = sizeof bound;
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0 ||
        ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
        // close can overwrite errno, so the error of bind or getsockname is saved first.
        const int error = errno;
        ::close(descriptor);
        throw ESocketException(String("bind: ") + std::strerror(error), error);
    }
    ::close(descriptor);
    // getsockname has filled in the port, in network byte order.
    return ntohs(bound.sin_port);
}
