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

#include "classes/CoreApplication.h"
#include "classes/Latin1.h"
#include "classes/PortNumber.h"

#include <QHostAddress>
#include <QMetaObject>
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

namespace {

// What Qt may hold for us unread, and what one turn of the event loop hands to OnDataAvailable:
// a peer that floods can neither grow memory nor keep the window from repainting.
constexpr qint64 ReadBufferLimit = 64 * 1024;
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

// Blanks and control characters at either end, as the component has always trimmed them.
String Trimmed(const String& text)
{
    const auto blank = [](unsigned char c) { return c <= ' '; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? String(first, last) : String();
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

String DottedIPv4(const QHostAddress& address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? FromQString(QHostAddress(ipv4).toString()) : String();
}

String DottedIPv4(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    return address.sin_family == AF_INET && ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) ? String(text)
                                                                                                       : String();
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


// The listening part: its own descriptor, and the one request that waits to be taken.
class TListener {
public:
    explicit TListener(TWSocket& owner) : owner(owner) {}
    ~TListener() { Close(); }

    bool Listening() const { return descriptor >= 0; }

    // Returns the port it listens on: the one asked for, or the one the system chose for 0.
    quint16 Listen(const String& addr, quint16 port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        if (inet_pton(AF_INET, addr.c_str(), &address.sin_addr) != 1)
            throw ESocketException("listen: '" + addr + "' is not a dotted IPv4 address", EINVAL);

        // Our own descriptor, so a failure names the call that failed and the system's reason.
        const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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
        if (::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            throw fail("bind");
        if (::listen(listening, SOMAXCONN) != 0)
            throw fail("listen");
        socklen_t size = sizeof address;
        if (::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw fail("getsockname");

        descriptor = listening;
        notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, &context);
        QObject::connect(notifier, &QSocketNotifier::activated, &context, [this] { AcceptWaiting(); });
        retry = new QTimer(&context);
        retry->setSingleShot(true);
        retry->setInterval(AcceptRetryMilliseconds);
        QObject::connect(retry, &QTimer::timeout, &context, [this] {
            if (notifier)
                notifier->setEnabled(true);
        });
        return ntohs(address.sin_port);
    }

    TSocket Take()
    {
        if (!Listening() || !waiting)
            throw SystemError("accept", EWOULDBLOCK);
        return *std::exchange(waiting, std::nullopt);
    }

    void Close()
    {
        delete std::exchange(notifier, nullptr);
        delete std::exchange(retry, nullptr);
        if (descriptor >= 0)
            ::close(std::exchange(descriptor, -1));
        Discard();
    }

private:
    // Takes what the kernel's queue holds, keeping only the newest request: the owner would
    // replace each older one at once anyway, and closing them now keeps descriptors free.
    void AcceptWaiting()
    {
        for (int i = 0; i < AcceptsPerTurn; ++i) {
            sockaddr_in address{};
            socklen_t size = sizeof address;
            const int accepted =
                ::accept4(descriptor, reinterpret_cast<sockaddr*>(&address), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (accepted < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    break;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // The queue cannot be emptied now: rest instead of spinning on it.
                    notifier->setEnabled(false);
                    retry->start();
                    break;
                }
                // That request is gone already (reset, aborted); the next one may be fine.
                continue;
            }
            Discard();
            waiting = TSocket{accepted, DottedIPv4(address)};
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
    int descriptor = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer* retry = nullptr;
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
            if (state == TSocketState::wsConnecting && !reachedConnected && attemptError == 0) {
                attemptError = ETIMEDOUT;
                Schedule();
            }
        });
    }
    ~TConnection()
    {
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

    void Connect(const String& host, quint16 port)
    {
        Drop();
        conn = NewConnection();
        state = TSocketState::wsConnecting;
        attemptTimer.start();
        // Qt looks a name up on a thread of its own; the outcome comes back through Step.
        conn->connectToHost(ToQString(host), port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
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
            if (!reachedConnected) {
                const int error = attemptError;
                Drop();
                RaiseEvent(owner, owner.OnSessionConnected, TEventSource::Socket, error);
                return;
            }
            state = TSocketState::wsConnected;
            Configure(DottedIPv4(conn->peerAddress()));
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
        if (QTcpSocket* old = std::exchange(conn, nullptr)) {
            old->disconnect();
            old->abort();
            old->deleteLater();
        }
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
    const String host = Trimmed(impl->addr);
    if (host.empty())
        throw SystemError("connect", EDESTADDRREQ);
    impl->connection.Connect(host, ParsePort(impl->port, "connect"));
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
