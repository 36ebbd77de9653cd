// TWSocket's sends leave at once: a plain peer reads them before the event loop turns, in order.
#include "forms/Application.h"
#include "sockets/WSocket.h"

#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// How long a peer waits for bytes before it calls them missing; they come in microseconds.
constexpr int MissingAfterMs = 5000;

// A TWSocket holding one end of a loopback connection whose other end is a plain descriptor,
// so the peer can read without any event loop of ours turning.
struct RawPair {
    TWSocket socket{nullptr};
    int peer = -1;

    ~RawPair()
    {
        if (peer >= 0)
            ::close(peer);
    }

    // buffer shrinks the kernel's buffers on both sides, so big sends back up. The peer's is set
    // before it connects: a receive window shrunk later stalls the connection.
    bool Open(int buffer = 0)
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool listening = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                               ::listen(listener, 1) == 0 &&
                               ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (buffer > 0)
            ::setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        const bool connected =
            listening && ::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const int accepted = connected ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
        ::close(listener);
        if (accepted < 0)
            return false;
        if (buffer > 0)
            ::setsockopt(accepted, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
        socket.Dup(TSocket{accepted, "127.0.0.1"});
        return socket.State() == TSocketState::wsConnected;
    }

    // Reads what the kernel holds for the peer, waiting up to timeoutMs for the first byte.
    QByteArray ReadPeer(int timeoutMs) const
    {
        pollfd ready{peer, POLLIN, 0};
        if (::poll(&ready, 1, timeoutMs) != 1)
            return {};
        char buffer[65536];
        const ssize_t n = ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT);
        return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
    }
};

// Bytes that tell every send apart, so a swap or a loss shows in the stream.
QByteArray Numbered(int send, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('A' + (send * 7 + i / 4096) % 26);
    return bytes;
}

} // namespace

class WSocketSendTest : public QObject {
    Q_OBJECT

private slots:
    void sendIsOnTheWireBeforeControlReturns();
    void sendFromADataHandlerLeavesBeforeTheHandlerReturns();
    void backedUpSendsKeepTheirOrder();
    void sendToAPeerThatResetEndsTheSessionOnce();
};

void WSocketSendTest::sendIsOnTheWireBeforeControlReturns()
{
    RawPair pair;
    QVERIFY(pair.Open());
    pair.socket.SendStr("XOOOOOOOOOOOXOOOOOOOOOOOO");
    // No event loop turns between the send and this read.
    QCOMPARE(pair.ReadPeer(MissingAfterMs), QByteArray("XOOOOOOOOOOOXOOOOOOOOOOOO"));
    pair.socket.SendStr("DO1205");
    pair.socket.SendStr("PLAYAGAIN");
    QByteArray both = pair.ReadPeer(MissingAfterMs);
    while (both.size() < 15) {
        const QByteArray more = pair.ReadPeer(MissingAfterMs);
        QVERIFY(!more.isEmpty());
        both += more;
    }
    QCOMPARE(both, QByteArray("DO1205PLAYAGAIN"));
}

void WSocketSendTest::sendFromADataHandlerLeavesBeforeTheHandlerReturns()
{
    RawPair pair;
    QVERIFY(pair.Open());
    QByteArray seenInHandler;
    pair.socket.OnDataAvailable = [&](TObject*, std::uint16_t) {
        char buffer[50];
        if (pair.socket.Receive(buffer, sizeof buffer) <= 0)
            return;
        pair.socket.SendStr("PLAYAGAIN");
        seenInHandler = pair.ReadPeer(MissingAfterMs);
    };
    QCOMPARE(::send(pair.peer, "PLAYAGAIN", 9, 0), ssize_t(9));
    QTRY_COMPARE(seenInHandler, QByteArray("PLAYAGAIN"));
}

void WSocketSendTest::backedUpSendsKeepTheirOrder()
{
    RawPair pair;
    QVERIFY(pair.Open(4096));
    // Far more than the kernel takes at once, so most of it waits in the queue; the sends
    // after it, small ones among them, must not overtake it.
    const QList<int> sizes{1 << 20, 25, 300000, 9, 6};
    QByteArray expected;
    for (int send = 0; send < sizes.size(); ++send) {
        const QByteArray bytes = Numbered(send, sizes[send]);
        QCOMPARE(pair.socket.SendStr(bytes.toStdString()), sizes[send]);
        expected += bytes;
    }
    // What the kernel took left before the event loop turned.
    QByteArray received = pair.ReadPeer(MissingAfterMs);
    QVERIFY(!received.isEmpty());
    QVERIFY(received.size() < expected.size());
    // The rest leaves as the event loop turns and the peer takes it in.
    QDeadlineTimer deadline(MissingAfterMs * 4);
    while (received.size() < expected.size() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        received += pair.ReadPeer(1);
    }
    QCOMPARE(received.size(), expected.size());
    QVERIFY(received == expected);
}

void WSocketSendTest::sendToAPeerThatResetEndsTheSessionOnce()
{
    RawPair pair;
    QVERIFY(pair.Open());
    int closed = 0;
    pair.socket.OnSessionClosed = [&](TObject*, std::uint16_t) { ++closed; };
    // The peer goes away with a reset, so the kernel refuses the next write at once.
    const linger abortive{1, 0};
    ::setsockopt(pair.peer, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    ::close(std::exchange(pair.peer, -1));
    // The failure comes out of the send itself now; it must end the session through the event
    // loop like any other close, once, and not escape from the handler that sent.
    for (int send = 0; send < 3 && pair.socket.State() == TSocketState::wsConnected; ++send) {
        try {
            pair.socket.SendStr("DO1205");
        } catch (const ESocketException& error) {
            QCOMPARE(error.ErrorCode, ENOTCONN);
        }
    }
    QTRY_COMPARE(closed, 1);
    QCOMPARE(pair.socket.State(), TSocketState::wsClosed);
    QVERIFY_THROWS_EXCEPTION(ESocketException, pair.socket.SendStr("PLAYAGAIN"));
    QCoreApplication::processEvents();
    QCOMPARE(closed, 1);
}

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.EnsureGui();
    WSocketSendTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wsocket_send.moc"
