// TWSocket on Qt Network: a listening part and a connection part, which share nothing.
//
// The order of events that the game relies on, whatever order Qt's signals come in:
// - OnSessionConnected (an outgoing attempt that stood) comes before any OnDataAvailable;
// - OnDataAvailable is raised again at once after each handler that read something, while
//   bytes are pending, and stops for the turn when a handler reads nothing;
// - when the peer closes, OnDataAvailable is raised once more, then OnSessionClosed, once;
// - nothing is raised while the owner is being destroyed, and no event is raised from inside
//   a call the owner made (Listen, Accept, Dup, Connect), except OnSessionClosed from Close.
// Every event comes from the event loop through RaiseEvent, under the guard of its kind.
#include "WSocket.h"

#include "classes/AddressText.h"
#include "classes/CoreApplication.h"
#include "classes/Latin1.h"
#include "classes/PortNumber.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QMetaObject>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// What Qt may hold for us unread, and what one turn of the event loop hands to OnDataAvailable:
// a peer that floods can neither grow memory nor keep the window from repainting.
constexpr qint64 ReadBufferLimit = 64 * 1024;
// The IPv4 half of AllAddresses.
constexpr const char* AllIPv4Addresses = "0.0.0.0";
// Accepts taken in one turn of the event loop, so a burst cannot freeze the window.
constexpr int AcceptsPerTurn = 64;
// How long accepting rests when the system has no descriptor or memory left for a connection.
constexpr int AcceptRetryMilliseconds = 100;
// Keep-alive: probes start after a minute of silence and the connection ends when this many
// go unanswered, ten seconds apart.
constexpr int KeepAliveIdleSeconds = 60;
constexpr int KeepAliveIntervalSeconds = 10;
constexpr int KeepAliveProbes = 3;
// Probes are not sent while data waits for an acknowledgement, and the system would go on
// resending it for a quarter of an hour: data unacknowledged this long ends the connection
// too, so a peer that vanished is found out within the same bound either way.
constexpr unsigned UserTimeoutMilliseconds = (KeepAliveIdleSeconds + KeepAliveProbes * KeepAliveIntervalSeconds) * 1000;

ESocketException SystemError(const char* function, int error)
{
    return ESocketException(String(function) + ": " + std::strerror(error), error);
}

quint16 ParsePort(const String& text, const char* function)
{
    const auto port = ParsePortNumber(text);
    if (!port)
        throw ESocketException(String(function) + ": '" + text + "' is not a port number", EINVAL);
    return *port;
}

void CheckProto(const String& proto, const char* function)
{
    if (proto != "tcp")
        throw ESocketException(String(function) + ": protocol '" + proto + "' is not supported", EPROTONOSUPPORT);
}

int ErrorCodeOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return ECONNREFUSED;
    case QAbstractSocket::RemoteHostClosedError:
        return 0;
    case QAbstractSocket::HostNotFoundError:
        return SocketHostNotFound;
    case QAbstractSocket::SocketAccessError:
        return EACCES;
    case QAbstractSocket::SocketTimeoutError:
        return ETIMEDOUT;
    case QAbstractSocket::NetworkError:
        return ENETUNREACH;
    default:
        return EIO;
    }
}

// A peer's address as players read and type it: dotted for IPv4, also for an IPv4 peer that
// reached an IPv6 socket (::ffff:a.b.c.d); IPv6 text otherwise, a link-local address with the
// name of its link.
String AddressText(QHostAddress address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return FromQString(QHostAddress(ipv4).toString());
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return String();
    bool numbered = false;
    const int link = address.scopeId().toInt(&numbered);
    if (numbered)
        address.setScopeId(QNetworkInterface::interfaceNameFromIndex(link));
    return FromQString(address.toString());
}

String AddressText(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return AddressText(QHostAddress(reinterpret_cast<const sockaddr*>(&address)));
    if (address.ss_family != AF_INET6)
        return String();
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
    QHostAddress text(ipv6.sin6_addr.s6_addr);
    if (ipv6.sin6_scope_id != 0)
        text.setScopeId(QString::number(ipv6.sin6_scope_id));
    return AddressText(text);
}

// The number of the link that the zone of an IPv6 address names (fe80::1%eth0, fe80::1%2);
// 0 when this machine has no such link.
unsigned LinkIndex(const QString& zone)
{
    bool numbered = false;
    const unsigned index = zone.toUInt(&numbered);
    return numbered ? index : unsigned(QNetworkInterface::interfaceIndexFromName(zone));
}

// The socket address for an IPv4 or IPv6 address in text and a port; nothing for any other text.
std::optional<sockaddr_storage> SocketAddress(const String& addr, quint16 port, socklen_t& size)
{
    sockaddr_storage storage{};
    auto& ipv4 = reinterpret_cast<sockaddr_in&>(storage);
    if (::inet_pton(AF_INET, addr.c_str(), &ipv4.sin_addr) == 1) {
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(port);
        size = sizeof ipv4;
        return storage;
    }
    if (!IsIPv6Address(addr))
        return std::nullopt;
    const QHostAddress address(ToQString(addr));
    auto& ipv6 = reinterpret_cast<sockaddr_in6&>(storage);
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    std::memcpy(&ipv6.sin6_addr, &bytes, sizeof ipv6.sin6_addr);
    ipv6.sin6_family = AF_INET6;
    ipv6.sin6_port = htons(port);
    ipv6.sin6_scope_id = address.scopeId().isEmpty() ? 0 : LinkIndex(address.scopeId());
    size = sizeof ipv6;
    return storage;
}

// The address a host is, or nothing for a name: IPv6 as IsIPv6Address takes it, IPv4 in every
// form Qt has always taken (10.1 is 10.0.0.1).
std::optional<QHostAddress> LiteralAddress(const String& host)
{
    if (IsIPv6Address(host))
        return QHostAddress(ToQString(host));
    QHostAddress ipv4;
    if (ipv4.setAddress(ToQString(host)) && ipv4.protocol() == QAbstractSocket::IPv4Protocol)
        return ipv4;
    return std::nullopt;
}

// Letters (beyond ASCII too, for names in other scripts), digits, '-', '_' and '.': what host
// names are made of. How long their labels are and where hyphens go is the resolver's to judge.
bool IsNameLike(const String& host)
{
    return std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

// Raises one event of the owner under the guard its source calls for; nothing while the owner
// is being destroyed or the program is ending.
void RaiseEvent(TWSocket& owner, const TSessionEvent& event, TEventSource source, int error)
{
    if (!event || !CoreApplication || owner.Destroying() || CoreApplication->Terminated())
        return;
    const TSessionEvent handler = event;
    CoreApplication->Guard(source, [&] { handler(&owner, static_cast<std::uint16_t>(error)); });
}


// The listening part: its own descriptors, one for each family it listens on, and the one request
// that waits to be taken.
class TListener {
public:
    explicit TListener(TWSocket& owner) : owner(owner)
    {
        retry.setSingleShot(true);
        retry.setInterval(AcceptRetryMilliseconds);
        QObject::connect(&retry, &QTimer::timeout, &context, [this] { Hear(true); });
    }
    ~TListener() { Close(); }

    bool Listening() const { return !ears.empty(); }

    // Returns the port it listens on: the one asked for, or the one the system chose for 0.
    quint16 Listen(const String& addr, quint16 port)
    {
        if (addr != AllAddresses)
            return Open(addr, port, false);
        // A socket for each family: IPv4 peers meet the very socket they always met, and a
        // system without IPv6 (no IPv6 socket, or no address to bind one to) has that one alone.
        port = Open(AllIPv4Addresses, port, false);
        try {
            Open(AllAddresses, port, true);
        } catch (const ESocketException& error) {
            if (error.ErrorCode != EAFNOSUPPORT && error.ErrorCode != EADDRNOTAVAIL) {
                Close();
                throw;
            }
        }
        return port;
    }

    TSocket Take()
    {
        if (!Listening() || !waiting)
            throw SystemError("accept", EWOULDBLOCK);
        return *std::exchange(waiting, std::nullopt);
    }

    void Close()
    {
        retry.stop();
        for (const TEar& ear : ears) {
            delete ear.notifier;
            ::close(ear.descriptor);
        }
        ears.clear();
        Discard();
    }

private:
    // One listening descriptor and what tells that requests wait on it.
    struct TEar {
        int descriptor;
        QSocketNotifier* notifier;
    };

    // Listens on addr:port with a descriptor of our own, so a failure names the call that
    // failed and the system's reason; returns the port it listens on.
    quint16 Open(const String& addr, quint16 port, bool ipv6Only)
    {
        socklen_t size = 0;
        std::optional<sockaddr_storage> address = SocketAddress(addr, port, size);
        if (!address)
            throw ESocketException("listen: '" + addr + "' is not an IPv4 or IPv6 address", EINVAL);
        const int listening = ::socket(address->ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listening < 0)
            throw SystemError("socket", errno);
        const auto fail = [listening](const char* function) {
            const int error = errno;
            ::close(listening);
            return SystemError(function, error);
        };
        // A restart must not wait for connections of the last run in TIME_WAIT; Linux still
        // refuses a port that another socket listens on.
        const int on = 1;
        if (::setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
            throw fail("setsockopt");
        // Beside the IPv4 socket, the IPv6 one takes IPv6 peers alone, whatever the system's default.
        if (ipv6Only && ::setsockopt(listening, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) != 0)
            throw fail("setsockopt");
        if (::bind(listening, reinterpret_cast<const sockaddr*>(&*address), size) != 0)
            throw fail("bind");
        if (::listen(listening, SOMAXCONN) != 0)
            throw fail("listen");
        if (::getsockname(listening, reinterpret_cast<sockaddr*>(&*address), &size) != 0)
            throw fail("getsockname");

        auto* notifier = new QSocketNotifier(listening, QSocketNotifier::Read, &context);
        QObject::connect(notifier, &QSocketNotifier::activated, &context,
                         [this, listening] { AcceptWaiting(listening); });
        ears.push_back({listening, notifier});
        return ntohs(address->ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(*address).sin6_port
                                                    : reinterpret_cast<const sockaddr_in&>(*address).sin_port);
    }

    void Hear(bool on)
    {
        for (const TEar& ear : ears)
            ear.notifier->setEnabled(on);
    }

    // Takes what the kernel's queue holds, keeping only the newest request: the owner would
    // replace each older one at once anyway, and closing them now keeps descriptors free.
    void AcceptWaiting(int descriptor)
    {
        for (int i = 0; i < AcceptsPerTurn; ++i) {
            sockaddr_storage address{};
            socklen_t size = sizeof address;
            const int accepted =
                ::accept4(descriptor, reinterpret_cast<sockaddr*>(&address), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (accepted < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    break;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // The queues cannot be emptied now: rest instead of spinning on them.
                    Hear(false);
                    retry.start();
                    break;
                }
                // That request is gone already (reset, aborted); the next one may be fine.
                continue;
            }
            Discard();
            waiting = TSocket{accepted, AddressText(address)};
        }
        if (waiting && !announceQueued) {
            announceQueued = true;
            QMetaObject::invokeMethod(
                &context,
                [this] {
                    announceQueued = false;
                    Announce();
                },
                Qt::QueuedConnection);
        }
    }

    void Announce()
    {
        if (!waiting)
            return;
        const std::intptr_t announced = waiting->Handle;
        RaiseEvent(owner, owner.OnSessionAvailable, TEventSource::Socket, 0);
        // A request the handler did not take is turned away rather than left to pile up.
        if (waiting && waiting->Handle == announced)
            Discard();
    }

    void Discard()
    {
        if (waiting)
            ::close(int(waiting->Handle));
        waiting.reset();
    }

    TWSocket& owner;
    // Parent of the Qt objects below and context of their connections, so nothing can call
    // back into a listener that is gone.
    QObject context;
    std::vector<TEar> ears;
    QTimer retry;
    std::optional<TSocket> waiting;
    bool announceQueued = false;
};

// The connection part: one TCP connection at a time, and the order of its events.
class TConnection {
public:
    explicit TConnection(TWSocket& owner) : owner(owner)
    {
        attemptTimer.setSingleShot(true);
        attemptTimer.setInterval(ConnectTimeoutMs);
        QObject::connect(&attemptTimer, &QTimer::timeout, &context, [this] {
            outOfTime = true;
            GiveUpOnAddress();
        });
        addressTimer.setSingleShot(true);
        QObject::connect(&addressTimer, &QTimer::timeout, &context, [this] { GiveUpOnAddress(); });
    }
    ~TConnection()
    {
        if (lookup != -1)
            QHostInfo::abortHostLookup(lookup);
        if (conn) {
            conn->disconnect();
            conn->abort();
            delete std::exchange(conn, nullptr);
        }
    }

    TSocketState State() const { return state; }

    void Adopt(const TSocket& handle)
    {
        Drop();
        QTcpSocket* socket = NewConnection();
        if (!socket->setSocketDescriptor(qintptr(handle.Handle), QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
            const String reason = FromQString(socket->errorString());
            socket->disconnect();
            delete socket;
            ::close(int(handle.Handle));
            throw ESocketException("dup: " + reason, EBADF);
        }
        conn = socket;
        reachedConnected = true;
        state = TSocketState::wsConnected;
        Configure(handle.PeerAddr);
        // Bytes that came before the adoption are announced like any others.
        Schedule();
    }

    void Connect(const QHostAddress& address, quint16 port)
    {
        Begin(port);
        addresses = {address};
        TryNextAddress();
    }

    void Connect(const String& name, quint16 port)
    {
        Begin(port);
        // Qt looks the name up on a thread of its own; every address it has is tried in turn.
        const unsigned current = generation;
        lookup = QHostInfo::lookupHost(ToQString(name), &context, [this, current](const QHostInfo& found) {
            if (current != generation)
                return;
            lookup = -1;
            if (found.error() == QHostInfo::NoError)
                addresses = found.addresses();
            if (addresses.isEmpty()) {
                attemptError = SocketHostNotFound;
                Schedule();
                return;
            }
            TryNextAddress();
        });
    }

    void Close()
    {
        const bool wasConnected = state == TSocketState::wsConnected;
        Drop();
        if (wasConnected)
            RaiseEvent(owner, owner.OnSessionClosed, TEventSource::Socket, 0);
    }

    int Receive(char* into, int size)
    {
        if (state != TSocketState::wsConnected || !conn || size <= 0)
            return -1;
        int count = 0;
        if (!tail.empty()) {
            count = std::min(size, int(tail.size()));
            std::memcpy(into, tail.data(), std::size_t(count));
            tail.erase(0, std::size_t(count));
        }
        if (count < size) {
            const qint64 read = conn->read(into + count, size - count);
            if (read > 0)
                count += int(read);
        }
        if (count > 0) {
            consumed += count;
            return count;
        }
        return PeerClosed() ? 0 : -1;
    }

    int Send(const String& text)
    {
        if (state != TSocketState::wsConnected || !conn || conn->state() != QAbstractSocket::ConnectedState)
            throw SystemError("send", ENOTCONN);
        const qint64 written = conn->write(text.data(), qint64(text.size()));
        if (written != qint64(text.size()))
            throw ESocketException("send: " + FromQString(conn->errorString()), EIO);
        // Qt would send on its next turn of the event loop, after the repaints this handler
        // caused; hand the kernel now what it takes, and Qt keeps the rest in order behind it.
        conn->flush();
        return int(written);
    }

    void Flush()
    {
        if (conn)
            conn->flush();
    }

    String PeerAddr() const { return state == TSocketState::wsConnected && !peerAddr.empty() ? peerAddr : NoPeerAddr; }

private:
    void Begin(quint16 port)
    {
        Drop();
        conn = NewConnection();
        state = TSocketState::wsConnecting;
        attemptPort = port;
        attemptClock.start();
        attemptTimer.start();
    }

    // One address at a time, each on a socket of its own, so nothing of the attempt before can
    // reach it; only one connection ever stands, and a peer never sees a second one that is
    // dropped at once. While more addresses wait behind it, an address has its share of the
    // time left, so one that never answers does not leave the rest untried.
    void TryNextAddress()
    {
        if (nextAddress > 0)
            Retire(std::exchange(conn, NewConnection()));
        attemptError = 0;
        const QHostAddress address = addresses[nextAddress++];
        if (const qsizetype behind = addresses.size() - nextAddress; behind > 0)
            addressTimer.start(int(std::max<qint64>(0, ConnectTimeoutMs - attemptClock.elapsed()) / (behind + 1)));
        conn->connectToHost(address, attemptPort, QIODevice::ReadWrite);
    }

    void GiveUpOnAddress()
    {
        if (state == TSocketState::wsConnecting && !reachedConnected && attemptError == 0) {
            attemptError = ETIMEDOUT;
            Schedule();
        }
    }

    static void Retire(QTcpSocket* socket)
    {
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }

    // Events are raised from the event loop, never from inside a call the owner made, and in
    // one place, so their order holds however Qt's signals interleave.
    void Schedule()
    {
        if (serviceQueued)
            return;
        serviceQueued = true;
        QMetaObject::invokeMethod(
            &context,
            [this] {
                serviceQueued = false;
                Service();
            },
            Qt::QueuedConnection);
    }

    void Service()
    {
        // A handler that runs a nested event loop (a message box) must not see a second
        // round of events start under it; the outer round picks the work up afterwards.
        if (servicing) {
            serviceAgain = true;
            return;
        }
        servicing = true;
        do {
            serviceAgain = false;
            Step();
        } while (serviceAgain);
        servicing = false;
    }

    void Step()
    {
        if (!conn)
            return;
        const unsigned current = generation;

        if (state == TSocketState::wsConnecting) {
            if (!reachedConnected && attemptError == 0)
                return;
            if (!reachedConnected && !outOfTime && nextAddress < addresses.size()) {
                TryNextAddress();
                return;
            }
            if (!reachedConnected) {
                const int error = attemptError;
                Drop();
                RaiseEvent(owner, owner.OnSessionConnected, TEventSource::Socket, error);
                return;
            }
            state = TSocketState::wsConnected;
            Configure(AddressText(conn->peerAddress()));
            RaiseEvent(owner, owner.OnSessionConnected, TEventSource::Socket, 0);
            if (current != generation)
                return;
        }
        if (state != TSocketState::wsConnected)
            return;

        qint64 turn = 0;
        while (Pending() > 0) {
            consumed = 0;
            RaiseEvent(owner, owner.OnDataAvailable, TEventSource::GameData, 0);
            if (current != generation)
                return;
            if (consumed == 0)
                break;
            turn += consumed;
            if (turn >= ReadBufferLimit) {
                Schedule();
                return;
            }
        }

        if (!PeerClosed())
            return;
        RaiseEvent(owner, owner.OnDataAvailable, TEventSource::GameData, 0);
        if (current != generation)
            return;
        const int error = closeError;
        Drop();
        RaiseEvent(owner, owner.OnSessionClosed, TEventSource::Socket, error);
    }

    qint64 Pending() const { return qint64(tail.size()) + (conn ? conn->bytesAvailable() : 0); }

    bool PeerClosed() const { return peerClosed || !conn || conn->state() == QAbstractSocket::UnconnectedState; }

    QTcpSocket* NewConnection()
    {
        auto* socket = new QTcpSocket(&context);
        // A game goes straight to the peer: never through a proxy of the desktop's or the
        // application's settings, and without asking for one on a thread of Qt's.
        socket->setProxy(QNetworkProxy::NoProxy);
        socket->setReadBufferSize(ReadBufferLimit);
        QObject::connect(socket, &QAbstractSocket::connected, &context, [this] {
            reachedConnected = true;
            Schedule();
        });
        QObject::connect(socket, &QAbstractSocket::errorOccurred, &context,
                         [this](QAbstractSocket::SocketError error) { NoteError(error); });
        QObject::connect(socket, &QIODevice::readyRead, &context, [this] { Schedule(); });
        QObject::connect(socket, &QIODevice::readChannelFinished, &context, [this] { NotePeerClosed(); });
        QObject::connect(socket, &QAbstractSocket::disconnected, &context, [this] { NotePeerClosed(); });
        return socket;
    }

    void NoteError(QAbstractSocket::SocketError error)
    {
        if (reachedConnected) {
            if (!peerClosed)
                closeError = ErrorCodeOf(error);
            NotePeerClosed();
            return;
        }
        if (attemptError == 0)
            attemptError = ErrorCodeOf(error) ? ErrorCodeOf(error) : EIO;
        Schedule();
    }

    void NotePeerClosed()
    {
        peerClosed = true;
        if (conn) {
            const QByteArray rest = conn->readAll();
            tail.append(rest.constData(), std::size_t(rest.size()));
        }
        Schedule();
    }

    // Every message leaves at once, and a peer that vanished is found out by probes or by
    // data that stays unacknowledged.
    void Configure(const String& address)
    {
        conn->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        conn->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        const int handle = int(conn->socketDescriptor());
        const int idle = KeepAliveIdleSeconds, interval = KeepAliveIntervalSeconds, probes = KeepAliveProbes;
        ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
        const unsigned userTimeout = UserTimeoutMilliseconds;
        ::setsockopt(handle, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
        peerAddr = address;
    }

    // Ends the connection at once, unsent data and all, and raises nothing.
    void Drop()
    {
        ++generation;
        attemptTimer.stop();
        addressTimer.stop();
        if (lookup != -1)
            QHostInfo::abortHostLookup(std::exchange(lookup, -1));
        if (QTcpSocket* old = std::exchange(conn, nullptr))
            Retire(old);
        addresses.clear();
        nextAddress = 0;
        outOfTime = false;
        state = TSocketState::wsClosed;
        reachedConnected = false;
        attemptError = 0;
        peerClosed = false;
        closeError = 0;
        peerAddr.clear();
        tail.clear();
    }

    TWSocket& owner;
    // Parent of every Qt object below and context of every signal connection, so nothing
    // can call back into a connection that is gone.
    QObject context;
    QTcpSocket* conn = nullptr;
    // Ends an attempt that hears nothing, where the system would wait for minutes.
    QTimer attemptTimer;
    bool outOfTime = false;
    // Ends the try of one address while others wait behind it.
    QTimer addressTimer;
    QElapsedTimer attemptClock;
    // A name's lookup under way, and the addresses of the attempt, tried in this order.
    int lookup = -1;
    QList<QHostAddress> addresses;
    qsizetype nextAddress = 0;
    quint16 attemptPort = 0;
    TSocketState state = TSocketState::wsClosed;
    // Changes whenever the connection is dropped, so a loop raising events can tell that a
    // handler closed or replaced the connection under it.
    unsigned generation = 0;
    bool reachedConnected = false;
    int attemptError = 0;
    bool peerClosed = false;
    int closeError = 0;
    String peerAddr;
    // What Qt still held when the peer closed; read before anything else.
    String tail;
    qint64 consumed = 0;
    bool serviceQueued = false;
    bool servicing = false;
    bool serviceAgain = false;
};

} // namespace

struct TWSocket::Impl {
    explicit Impl(TWSocket& self) : listener(self), connection(self) {}

    String addr;
    String port;
    String proto = "tcp";
    // Only one of the two is ever in use; the socket's state is theirs.
    TListener listener;
    TConnection connection;
};

TWSocket::TWSocket(TComponent* owner) : TComponent(owner), impl(std::make_unique<Impl>(*this)) {}

TWSocket::~TWSocket() = default;

const String& TWSocket::Addr() const
{
    return impl->addr;
}

void TWSocket::SetAddr(const String& value)
{
    impl->addr = value;
}

const String& TWSocket::Port() const
{
    return impl->port;
}

void TWSocket::SetPort(const String& value)
{
    impl->port = value;
}

const String& TWSocket::Proto() const
{
    return impl->proto;
}

void TWSocket::SetProto(const String& value)
{
    impl->proto = value;
}

TSocketState TWSocket::State() const
{
    return impl->listener.Listening() ? TSocketState::wsListening : impl->connection.State();
}

void TWSocket::Listen()
{
    if (State() != TSocketState::wsClosed)
        throw ESocketException("listen: the socket is not closed", 0);
    CheckProto(impl->proto, "listen");
    // Port 0 asks the system for any free port; Port() then names the one it chose.
    const quint16 port = impl->port == AnyPort ? 0 : ParsePort(impl->port, "listen");
    impl->port = std::to_string(impl->listener.Listen(impl->addr, port));
}

TSocket TWSocket::Accept()
{
    return impl->listener.Take();
}

void TWSocket::Dup(TSocket handle)
{
    if (impl->listener.Listening())
        throw ESocketException("dup: the socket is listening", 0);
    impl->connection.Adopt(handle);
}

void TWSocket::Connect()
{
    if (State() != TSocketState::wsClosed)
        throw ESocketException("connect: the socket is not closed", 0);
    CheckProto(impl->proto, "connect");
    const String host = TrimmedHost(impl->addr);
    if (host.empty())
        throw SystemError("connect", EDESTADDRREQ);
    const std::optional<QHostAddress> address = LiteralAddress(host);
    if (!address && !IsNameLike(host))
        throw ESocketException("connect: '" + host + "' is not a host name or address", SocketNotAHost);
    if (address && !address->scopeId().isEmpty() && LinkIndex(address->scopeId()) == 0)
        throw ESocketException("connect: this machine has no link named '" + FromQString(address->scopeId()) + "'",
                               ENETUNREACH);
    const quint16 port = ParsePort(impl->port, "connect");
    if (address)
        impl->connection.Connect(*address, port);
    else
        impl->connection.Connect(host, port);
}

void TWSocket::Close()
{
    if (impl->listener.Listening())
        impl->listener.Close();
    else
        impl->connection.Close();
}

int TWSocket::Receive(void* buffer, int size)
{
    return impl->connection.Receive(static_cast<char*>(buffer), size);
}

int TWSocket::SendStr(const String& text)
{
    return impl->connection.Send(text);
}

void TWSocket::Flush()
{
    impl->connection.Flush();
}

String TWSocket::GetPeerAddr() const
{
    return impl->connection.PeerAddr();
}

void RaiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}
