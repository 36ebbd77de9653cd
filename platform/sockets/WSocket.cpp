// TWSocket on Qt Network: a listener on a descriptor of our own, and one connection at a time.
#include "WSocket.h"

#include "PortNumber.h"
#include "forms/Application.h"
#include "forms/Widgets.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <utility>

namespace {

// What Qt may hold for us unread, and what one turn of the event loop hands to OnDataAvailable:
// a peer that floods can neither grow memory nor keep the window from repainting.
constexpr qint64 ReadBufferLimit = 64 * 1024;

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

// Hands each accepted descriptor to us instead of wrapping it in a socket of Qt's choosing.
class TListenServer : public QTcpServer {
public:
    std::function<void(qintptr)> OnIncoming;

protected:
    void incomingConnection(qintptr descriptor) override { OnIncoming(descriptor); }
};

} // namespace

struct TWSocket::Impl {
    explicit Impl(TWSocket& self) : self(self)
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
    ~Impl() { Shutdown(); }

    TWSocket& self;
    // Parent of every Qt object below and context of every signal connection, so nothing
    // can call back into a socket that is gone.
    QObject context;

    String addr;
    String port;
    String proto = "tcp";
    TSocketState state = TSocketState::wsClosed;

    TListenServer* server = nullptr;
    // Accepted descriptors not yet taken by Accept.
    std::deque<qintptr> pending;

    QTcpSocket* conn = nullptr;
    // Ends an attempt that hears nothing, where the system would wait for minutes.
    QTimer attemptTimer;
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

    void Raise(const TSessionEvent& event, TEventSource source, int error)
    {
        if (!event || !Application || self.Destroying() || Application->Terminated())
            return;
        const TSessionEvent handler = event;
        Application->Guard(source, [&] { handler(&self, static_cast<std::uint16_t>(error)); });
    }

    // Events of the connection are raised from the event loop, never from inside a call the
    // owner made, and in one place, so their order holds however Qt's signals interleave.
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
                state = TSocketState::wsClosed;
                Raise(self.OnSessionConnected, TEventSource::Socket, error);
                return;
            }
            state = TSocketState::wsConnected;
            Configure();
            Raise(self.OnSessionConnected, TEventSource::Socket, 0);
            if (current != generation)
                return;
        }
        if (state != TSocketState::wsConnected)
            return;

        qint64 turn = 0;
        while (Pending() > 0) {
            consumed = 0;
            Raise(self.OnDataAvailable, TEventSource::GameData, 0);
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
        Raise(self.OnDataAvailable, TEventSource::GameData, 0);
        if (current != generation)
            return;
        const int error = closeError;
        Drop();
        state = TSocketState::wsClosed;
        Raise(self.OnSessionClosed, TEventSource::Socket, error);
    }

    qint64 Pending() const { return qint64(tail.size()) + (conn ? conn->bytesAvailable() : 0); }

    bool PeerClosed() const { return peerClosed || !conn || conn->state() == QAbstractSocket::UnconnectedState; }

    QTcpSocket* NewConnection()
    {
        auto* socket = new QTcpSocket(&context);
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

    void Configure()
    {
        conn->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        peerAddr = DottedIPv4(conn->peerAddress());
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
        reachedConnected = false;
        attemptError = 0;
        peerClosed = false;
        closeError = 0;
        peerAddr.clear();
        tail.clear();
    }

    void StopListening()
    {
        if (TListenServer* old = std::exchange(server, nullptr)) {
            old->OnIncoming = nullptr;
            old->close();
            delete old;
        }
        for (const qintptr descriptor : pending)
            ::close(int(descriptor));
        pending.clear();
    }

    void Announce(qintptr descriptor)
    {
        if (std::find(pending.begin(), pending.end(), descriptor) == pending.end())
            return;
        Raise(self.OnSessionAvailable, TEventSource::Socket, 0);
        // A request the handler did not take is turned away rather than left to pile up.
        const auto left = std::find(pending.begin(), pending.end(), descriptor);
        if (left != pending.end()) {
            ::close(int(descriptor));
            pending.erase(left);
        }
    }

    void Shutdown()
    {
        StopListening();
        if (conn) {
            conn->disconnect();
            conn->abort();
            delete std::exchange(conn, nullptr);
        }
        state = TSocketState::wsClosed;
    }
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
    return impl->state;
}

void TWSocket::Listen()
{
    if (impl->state != TSocketState::wsClosed)
        throw ESocketException("listen: the socket is not closed", 0);
    CheckProto(impl->proto, "listen");
    const quint16 port = ParsePort(impl->port, "listen");

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, impl->addr.c_str(), &address.sin_addr) != 1)
        throw ESocketException("listen: '" + impl->addr + "' is not a dotted IPv4 address", EINVAL);

    // Our own descriptor, so a failure names the call that failed and the system's reason.
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0)
        throw SystemError("socket", errno);
    const auto fail = [descriptor](const char* function) {
        const int error = errno;
        ::close(descriptor);
        return SystemError(function, error);
    };
    // A restart must not wait for connections of the last run in TIME_WAIT; Linux still
    // refuses a port that another socket listens on.
    const int on = 1;
    if (::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        throw fail("setsockopt");
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw fail("bind");
    if (::listen(descriptor, SOMAXCONN) != 0)
        throw fail("listen");

    auto* server = new TListenServer;
    server->setParent(&impl->context);
    if (!server->setSocketDescriptor(descriptor)) {
        const String reason = FromQString(server->errorString());
        delete server;
        ::close(descriptor);
        throw ESocketException("listen: " + reason, 0);
    }
    server->OnIncoming = [this](qintptr accepted) {
        impl->pending.push_back(accepted);
        QMetaObject::invokeMethod(
            &impl->context, [this, accepted] { impl->Announce(accepted); }, Qt::QueuedConnection);
    };
    impl->server = server;
    impl->state = TSocketState::wsListening;
}

TSocket TWSocket::Accept()
{
    if (impl->state != TSocketState::wsListening || impl->pending.empty())
        throw SystemError("accept", EWOULDBLOCK);
    const qintptr descriptor = impl->pending.front();
    impl->pending.pop_front();
    return TSocket(descriptor);
}

void TWSocket::Dup(TSocket handle)
{
    if (impl->state == TSocketState::wsListening)
        throw ESocketException("dup: the socket is listening", 0);
    impl->Drop();
    impl->state = TSocketState::wsClosed;

    QTcpSocket* socket = impl->NewConnection();
    if (!socket->setSocketDescriptor(qintptr(handle), QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        const String reason = FromQString(socket->errorString());
        socket->disconnect();
        delete socket;
        ::close(int(handle));
        throw ESocketException("dup: " + reason, EBADF);
    }
    impl->conn = socket;
    impl->reachedConnected = true;
    impl->state = TSocketState::wsConnected;
    impl->Configure();
    // Bytes that came before the adoption are announced like any others.
    impl->Schedule();
}

void TWSocket::Connect()
{
    if (impl->state != TSocketState::wsClosed)
        throw ESocketException("connect: the socket is not closed", 0);
    CheckProto(impl->proto, "connect");
    const String host = Trimmed(impl->addr);
    if (host.empty())
        throw SystemError("connect", EDESTADDRREQ);
    const quint16 port = ParsePort(impl->port, "connect");

    impl->Drop();
    impl->conn = impl->NewConnection();
    impl->state = TSocketState::wsConnecting;
    impl->attemptTimer.start();
    // Qt looks a name up on a thread of its own; the outcome comes back through Step.
    impl->conn->connectToHost(ToQString(host), port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void TWSocket::Close()
{
    switch (impl->state) {
    case TSocketState::wsClosed:
        return;
    case TSocketState::wsListening:
        impl->StopListening();
        impl->state = TSocketState::wsClosed;
        return;
    case TSocketState::wsConnecting:
        impl->Drop();
        impl->state = TSocketState::wsClosed;
        return;
    case TSocketState::wsConnected:
        impl->Drop();
        impl->state = TSocketState::wsClosed;
        impl->Raise(OnSessionClosed, TEventSource::Socket, 0);
        return;
    }
}

int TWSocket::Receive(void* buffer, int size)
{
    if (impl->state != TSocketState::wsConnected || !impl->conn || size <= 0)
        return -1;
    char* into = static_cast<char*>(buffer);
    int count = 0;
    if (!impl->tail.empty()) {
        count = std::min(size, int(impl->tail.size()));
        std::memcpy(into, impl->tail.data(), std::size_t(count));
        impl->tail.erase(0, std::size_t(count));
    }
    if (count < size) {
        const qint64 read = impl->conn->read(into + count, size - count);
        if (read > 0)
            count += int(read);
    }
    if (count > 0) {
        impl->consumed += count;
        return count;
    }
    return impl->PeerClosed() ? 0 : -1;
}

int TWSocket::SendStr(const String& text)
{
    if (impl->state != TSocketState::wsConnected || !impl->conn ||
        impl->conn->state() != QAbstractSocket::ConnectedState)
        throw SystemError("send", ENOTCONN);
    const qint64 written = impl->conn->write(text.data(), qint64(text.size()));
    if (written != qint64(text.size()))
        throw ESocketException("send: " + FromQString(impl->conn->errorString()), EIO);
    // Qt would send on its next turn of the event loop, after the repaints this handler
    // caused; hand the kernel now what it takes, and Qt keeps the rest in order behind it.
    impl->conn->flush();
    return int(written);
}

void TWSocket::Flush()
{
    if (impl->conn)
        impl->conn->flush();
}

String TWSocket::GetPeerAddr() const
{
    if (impl->state != TSocketState::wsConnected || impl->peerAddr.empty())
        return "error";
    return impl->peerAddr;
}
