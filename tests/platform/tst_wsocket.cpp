// TWSocket on loopback against plain Qt sockets: listen errors, receive counts, event order, both
// address families.
#include "sockets/WSocket.h"
#include "support/Application.h"
#include "support/Ports.h"

#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <cerrno>

namespace {

// A TWSocket that has adopted the board side of a connection from a plain Qt peer.
struct AdoptedPair {
    // Declared first and so destroyed last: the port stays reserved until the listener and both
    // ends of the connection are gone.
    ReservedPort reserved;
    TWSocket listener{nullptr};
    TWSocket socket{nullptr};
    QTcpSocket peer;

    // Listens on the reserved port, connects the peer and waits until the handler has passed the
    // connection to socket. False means that no port was held or that one of the two waits of 5
    // seconds ran out, so a test checks it before it touches the pair.
    bool Open()
    {
        const quint16 port = reserved.Number();
        if (port == 0)
            return false;
        listener.SetAddr("127.0.0.1");
        listener.SetPort(QByteArray::number(port).toStdString());
        listener.Listen();
        // In place before the peer connects, so no request can come ahead of it. It captures this,
        // which ties the handler to the pair's address.
        listener.OnSessionAvailable = [this](TObject*, std::uint16_t) { socket.Dup(listener.Accept()); };
        peer.connectToHost(QHostAddress::LocalHost, port);
        // The peer counts as connected once the system has completed the handshake, which can be
        // before anyone accepts. The second wait runs the event loop until the handler has adopted
        // the connection.
        return peer.waitForConnected(5000) &&
               QTest::qWaitFor([this] { return socket.State() == TSocketState::wsConnected; }, 5000);
    }

    void Send(const QByteArray& bytes)
    {
        // write only fills Qt's buffer; flush hands the bytes to the system now instead of at the
        // next turn of the event loop.
        peer.write(bytes);
        peer.flush();
    }
};

} // namespace

// The tests use real loopback connections. What TWSocket reports through its handlers arrives
// while the event loop runs, so those results are awaited with QTRY macros or qWaitFor; a plain
// QCOMPARE or QVERIFY states what must already hold at that point. The handlers capture locals by
// reference, so they must not be called once the test method has returned.
class WSocketTest : public QObject {
    Q_OBJECT

private slots:
    void listenOnATakenPortNamesBind();
    void listenAgainAfterAConnectionClosed();
    void receiveCountsAndPeerClose();
    void piecesOfPendingBytesComeOneAfterAnother();
    void handlerThatReadsNothingIsNotCalledAgain();
    void sendOnAClosedSocketRaises();
    void refusedAttemptReportsAnErrorAndNoSession();
    void attemptThatCannotStartRaisesAtOnce_data();
    void attemptThatCannotStartRaisesAtOnce();
    void connectedAttemptArrivesLaterWithThePeer();
    void dupReplacesAConnectionQuietly();
    void listenerTakesEachFamily_data();
    void listenerTakesEachFamily();
    void listenOnAllAddressesWhereEitherFamilyIsTaken_data();
    void listenOnAllAddressesWhereEitherFamilyIsTaken();
    void attemptOnAnIPv6Address_data();
    void attemptOnAnIPv6Address();
    void hostThatIsNeitherNameNorAddressRaisesAtOnce_data();
    void hostThatIsNeitherNameNorAddressRaisesAtOnce();
    void nameTriesEachAddressInTheResolversOrder_data();
    void nameTriesEachAddressInTheResolversOrder();
};

namespace {

// Whether this machine has IPv6 on loopback; the tests of IPv6 skip without it.
bool HasIPv6Loopback()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port, so a failure tells of the address and not of a
    // port in use. The probe stops listening when it goes out of scope.
    return probe.listen(QHostAddress::LocalHostIPv6, 0);
}

} // namespace

void WSocketTest::listenOnATakenPortNamesBind()
{
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::AnyIPv4, 0));
    TWSocket socket(nullptr);
    socket.SetAddr("0.0.0.0");
    socket.SetPort(QByteArray::number(taken.serverPort()).toStdString());
    try {
        socket.Listen();
        QFAIL("listening on a taken port succeeded");
    } catch (const ESocketException& error) {
        // The prefix names the step that failed and the rest is the system's text for EADDRINUSE.
        QCOMPARE(QString::fromStdString(error.Message()), QString("bind: Address already in use"));
        QCOMPARE(error.ErrorCode, EADDRINUSE);
    }
    QCOMPARE(socket.State(), TSocketState::wsClosed);
}

void WSocketTest::listenAgainAfterAConnectionClosed()
{
    // Closing our side first leaves the port's connection in TIME_WAIT.
    AdoptedPair pair;
    QVERIFY(pair.Open());
    const String port = pair.listener.Port();
    pair.socket.Close();
    // The peer has to answer with its own close before the connection on our side can pass into
    // TIME_WAIT.
    QTRY_COMPARE(pair.peer.state(), QAbstractSocket::UnconnectedState);
    // All but the reservation goes, so that no other program takes the port meanwhile.
    pair.listener.Close();
    pair.peer.abort();

    TWSocket again(nullptr);
    again.SetAddr("0.0.0.0");
    again.SetPort(port);
    // On Linux a bind to a port with a connection in TIME_WAIT fails with EADDRINUSE unless the
    // socket allows address reuse. This Listen has to get through all the same.
    again.Listen();
    QCOMPARE(again.State(), TSocketState::wsListening);
}

void WSocketTest::receiveCountsAndPeerClose()
{
    AdoptedPair pair;
    QVERIFY(pair.Open());
    char buffer[8];
    // Connected but with nothing to read gives -1, which keeps 0 free to mean that the peer has
    // closed.
    QCOMPARE(pair.socket.Receive(buffer, sizeof buffer), -1);

    QStringList events;
    pair.socket.OnDataAvailable = [&](TObject*, std::uint16_t) {
        const int n = pair.socket.Receive(buffer, sizeof buffer);
        // The count can be 0 or -1. fromLatin1 takes -1 as a request to look for a terminating
        // null, which the buffer does not have, hence the floor at 0.
        events << QString("data %1 %2").arg(n).arg(QString::fromLatin1(buffer, n > 0 ? n : 0));
    };
    pair.socket.OnSessionClosed = [&](TObject*, std::uint16_t) { events << "closed"; };
    pair.Send("abcdefghij");
    pair.peer.waitForBytesWritten(1000);
    pair.peer.disconnectFromHost();

    QTRY_COMPARE(events.size(), 4);
    // One Receive for each call: 10 bytes into a buffer of 8 give 8, then 2. The peer's close then
    // comes as a data event that reads 0, and only after it as OnSessionClosed.
    QCOMPARE(events, QStringList({"data 8 abcdefgh", "data 2 ij", "data 0 ", "closed"}));
    QCOMPARE(pair.socket.State(), TSocketState::wsClosed);
    // After the close Receive is back to -1, and the peer's address is the text "error" rather
    // than an exception.
    QCOMPARE(pair.socket.Receive(buffer, sizeof buffer), -1);
    QCOMPARE(pair.socket.GetPeerAddr(), String("error"));
}

void WSocketTest::piecesOfPendingBytesComeOneAfterAnother()
{
    AdoptedPair pair;
    QVERIFY(pair.Open());
    QByteArray sent;
    // 130 bytes need at least three reads of 50. The letters repeat every 26, so a second piece
    // starting at byte 50 begins with 'y' and not 'a', and swapped pieces would show in the joined
    // text.
    for (int i = 0; i < 130; ++i)
        sent += char('a' + i % 26);
    QByteArrayList pieces;
    // The handler reads once and does not loop, so the rest arrives only if the socket calls it
    // again for bytes still pending.
    pair.socket.OnDataAvailable = [&](TObject*, std::uint16_t) {
        char buffer[50];
        const int n = pair.socket.Receive(buffer, sizeof buffer);
        if (n > 0)
            pieces << QByteArray(buffer, n);
    };
    pair.Send(sent);
    // TCP may cut the stream anywhere, so the test fixes the joined bytes and the upper limit of a
    // piece, not the number of pieces.
    QTRY_COMPARE(pieces.join().size(), sent.size());
    QCOMPARE(pieces.join(), sent);
    for (const QByteArray& piece : pieces)
        QVERIFY(piece.size() <= 50);
}

void WSocketTest::handlerThatReadsNothingIsNotCalledAgain()
{
    AdoptedPair pair;
    QVERIFY(pair.Open());
    int calls = 0;
    pair.socket.OnDataAvailable = [&](TObject*, std::uint16_t) { ++calls; };
    pair.Send("first");
    // Waiting here keeps the two sends apart; sent back to back, they could arrive together and
    // raise a single event.
    QTRY_COMPARE(calls, 1);
    // The next event is for the next bytes, not a spin on the unread ones.
    pair.Send("second");
    QTRY_COMPARE(calls, 2);
    char buffer[64];
    // Bytes that a handler leaves unread are kept: 5 and 6 come out as 11 in one read. Receive has
    // filled the buffer by the time the QByteArray copies it, because arguments are evaluated
    // before the constructor runs.
    QCOMPARE(QByteArray(buffer, pair.socket.Receive(buffer, sizeof buffer)), QByteArray("firstsecond"));
    QCOMPARE(pair.socket.GetPeerAddr(), String("127.0.0.1"));
}

void WSocketTest::sendOnAClosedSocketRaises()
{
    TWSocket socket(nullptr);
    try {
        socket.SendStr("PLAYAGAIN");
        QFAIL("a send on a closed socket went through");
    } catch (const ESocketException& error) {
        // The socket never had a connection, so the send must fail with ENOTCONN instead of
        // dropping the text.
        QCOMPARE(error.ErrorCode, ENOTCONN);
        QVERIFY(error.Message().starts_with("send: "));
    }
}

void WSocketTest::refusedAttemptReportsAnErrorAndNoSession()
{
    TWSocket socket(nullptr);
    QList<int> connected;
    bool closed = false;
    socket.OnSessionConnected = [&](TObject*, std::uint16_t error) { connected << error; };
    socket.OnSessionClosed = [&](TObject*, std::uint16_t) { closed = true; };
    // Holding the port keeps other programs from listening on it, so the attempt finds nobody
    // there and is refused.
    const ReservedPort unused;
    QVERIFY2(unused.Held(), qPrintable(unused.Failure()));
    // The blanks must be trimmed for the attempt to start at all.
    socket.SetAddr(" 127.0.0.1 ");
    socket.SetPort(QByteArray::number(unused.Number()).toStdString());
    socket.Connect();
    // Connect returns with the attempt still open; the refusal comes later, as the error argument
    // of OnSessionConnected.
    QCOMPARE(socket.State(), TSocketState::wsConnecting);
    QTRY_COMPARE(connected, QList<int>{ECONNREFUSED});
    QCOMPARE(socket.State(), TSocketState::wsClosed);
    // A session that never came about is not reported as closed.
    QVERIFY(!closed);
}

void WSocketTest::attemptThatCannotStartRaisesAtOnce_data()
{
    QTest::addColumn<QString>("addr");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("busy");

    QTest::newRow("no address") << "" << "19" << false;
    QTest::newRow("blanks only") << " \t " << "19" << false;
    QTest::newRow("port zero") << "127.0.0.1" << "0" << false;
    // 65535 is the largest port. Cut to 16 bits, 65536 would turn into 0.
    QTest::newRow("port too large") << "127.0.0.1" << "65536" << false;
    QTest::newRow("port not a number") << "127.0.0.1" << "http" << false;
    // Address and port are good here, so only the attempt already running can make Connect raise.
    QTest::newRow("attempt under way") << "127.0.0.1" << "19" << true;
}

void WSocketTest::attemptThatCannotStartRaisesAtOnce()
{
    QFETCH(QString, addr);
    QFETCH(QString, port);
    QFETCH(bool, busy);
    TWSocket socket(nullptr);
    bool connected = false;
    socket.OnSessionConnected = [&](TObject*, std::uint16_t) { connected = true; };
    // No event loop runs between this Connect and the one under test, so the first attempt cannot
    // have been reported as finished by then.
    if (busy) {
        socket.SetAddr(UnresolvableHost);
        socket.SetPort("19");
        socket.Connect();
    }
    socket.SetAddr(addr.toStdString());
    socket.SetPort(port.toStdString());
    QVERIFY_THROWS_EXCEPTION(ESocketException, socket.Connect());
    // The exception concerns the second call alone: an attempt that was under way goes on, and an
    // idle socket stays closed.
    QCOMPARE(socket.State(), busy ? TSocketState::wsConnecting : TSocketState::wsClosed);
    socket.Close();
    QCOMPARE(socket.State(), TSocketState::wsClosed);
    // Gives any event still queued its chance to arrive: after Close, even the attempt that had
    // started must not report.
    QCoreApplication::processEvents();
    QVERIFY(!connected);
}

void WSocketTest::connectedAttemptArrivesLaterWithThePeer()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TWSocket socket(nullptr);
    QList<int> connected;
    QByteArray received;
    socket.OnSessionConnected = [&](TObject*, std::uint16_t error) { connected << error; };
    socket.OnDataAvailable = [&](TObject*, std::uint16_t) {
        // The peer writes as soon as it is accepted, so its bytes may be waiting before the
        // attempt is reported. The connection must still be announced first.
        QVERIFY(!connected.isEmpty());
        char buffer[50];
        const int n = socket.Receive(buffer, sizeof buffer);
        if (n > 0)
            received += QByteArray(buffer, n);
    };
    socket.SetAddr("127.0.0.1");
    socket.SetPort(QByteArray::number(server.serverPort()).toStdString());
    socket.Connect();
    // The event loop has not run since Connect, so even a loopback connection that succeeds at
    // once may not call the handler from inside Connect.
    QVERIFY(connected.isEmpty());
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection();
    peer->write("DO1205");
    QTRY_COMPARE(received, QByteArray("DO1205"));
    QCOMPARE(connected, QList<int>{0});
    QCOMPARE(socket.GetPeerAddr(), String("127.0.0.1"));
    socket.SendStr("PLAYAGAIN");
    QByteArray echoed;
    // The text may arrive in parts, so each poll adds what has come so far; qWaitFor runs the
    // event loop between polls.
    QVERIFY(QTest::qWaitFor([&] { return (echoed += peer->readAll()) == "PLAYAGAIN"; }, 5000));
}

void WSocketTest::dupReplacesAConnectionQuietly()
{
    AdoptedPair pair;
    QVERIFY(pair.Open());
    bool closed = false;
    pair.socket.OnSessionClosed = [&](TObject*, std::uint16_t) { closed = true; };
    QTcpSocket second;
    // The handler set in Open is still there, so this second request makes it call Dup on a socket
    // that already has a connection.
    second.connectToHost(QHostAddress::LocalHost, quint16(std::stoi(pair.listener.Port())));
    QVERIFY(second.waitForConnected(5000));
    // The first peer sees its connection end, while our side gets no OnSessionClosed for it, as
    // the session was replaced and not lost.
    QTRY_COMPARE(pair.peer.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(!closed);
    QCOMPARE(pair.socket.State(), TSocketState::wsConnected);
    pair.socket.SendStr("to the second");
    QByteArray got;
    QVERIFY(QTest::qWaitFor([&] { return (got += second.readAll()) == "to the second"; }, 5000));
}

// A peer of either family reaches a listener on all addresses, and an IPv6 socket on an IPv4
// address in IPv6 form; each request's peer address is the text that reaches that peer again.
void WSocketTest::listenerTakesEachFamily_data()
{
    QTest::addColumn<QString>("listenOn");
    QTest::addColumn<QString>("peerFrom");
    QTest::addColumn<QString>("peerAddr");

    QTest::newRow("all addresses, IPv4 peer") << AllAddresses << "127.0.0.1" << "127.0.0.1";
    QTest::newRow("all addresses, IPv6 peer") << AllAddresses << "::1" << "::1";
    QTest::newRow("IPv6 loopback") << "::1" << "::1" << "::1";
    QTest::newRow("IPv4 peer on an IPv6 socket") << "::ffff:127.0.0.1" << "127.0.0.1" << "127.0.0.1";
}

void WSocketTest::listenerTakesEachFamily()
{
    QFETCH(QString, listenOn);
    QFETCH(QString, peerFrom);
    QFETCH(QString, peerAddr);
    if (!HasIPv6Loopback())
        QSKIP("this machine has no IPv6 on loopback");
    TWSocket listener(nullptr);
    TWSocket socket(nullptr);
    listener.SetAddr(listenOn.toStdString());
    // The system picks the port, and Port() gives the real number after Listen, which the peer
    // needs below.
    listener.SetPort(AnyPort);
    listener.Listen();
    QStringList requests;
    listener.OnSessionAvailable = [&](TObject*, std::uint16_t) {
        const TSocket request = listener.Accept();
        // The address is known from the accepted request, before Dup. It is checked here and again
        // on the socket that adopts the connection.
        requests << QString::fromStdString(request.PeerAddr);
        socket.Dup(request);
    };
    QTcpSocket peer;
    peer.connectToHost(QHostAddress(peerFrom), quint16(std::stoi(listener.Port())));
    QVERIFY(peer.waitForConnected(5000));
    QTRY_COMPARE(requests, QStringList{peerAddr});
    // Needs no wait of its own: Dup runs in the same handler call that added the request.
    QCOMPARE(QString::fromStdString(socket.GetPeerAddr()), peerAddr);
    socket.SendStr("PLAYAGAIN");
    QByteArray got;
    QVERIFY(QTest::qWaitFor([&] { return (got += peer.readAll()) == "PLAYAGAIN"; }, 5000));
}

// Every local address is both families: a port that either has taken is taken, with the text it
// always had, and the other family's socket does not stay behind.
void WSocketTest::listenOnAllAddressesWhereEitherFamilyIsTaken_data()
{
    QTest::addColumn<bool>("ipv6");
    QTest::newRow("taken on IPv4") << false;
    QTest::newRow("taken on IPv6") << true;
}

void WSocketTest::listenOnAllAddressesWhereEitherFamilyIsTaken()
{
    QFETCH(bool, ipv6);
    if (!HasIPv6Loopback())
        QSKIP("this machine has no IPv6 on loopback");
    QTcpServer taken;
    // Qt's AnyIPv6 takes IPv6 only. In either row the other family is therefore free, and a listen
    // on all addresses could succeed by half before it fails.
    QVERIFY(taken.listen(ipv6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0));
    const quint16 port = taken.serverPort();
    TWSocket socket(nullptr);
    socket.SetAddr(AllAddresses);
    socket.SetPort(QByteArray::number(port).toStdString());
    try {
        socket.Listen();
        QFAIL("listening on a taken port succeeded");
    } catch (const ESocketException& error) {
        QCOMPARE(QString::fromStdString(error.Message()), QString("bind: Address already in use"));
        QCOMPARE(error.ErrorCode, EADDRINUSE);
    }
    QCOMPARE(socket.State(), TSocketState::wsClosed);
    // Qt's Any is one socket for both families: it finds the port free on each.
    taken.close();
    QTcpServer again;
    QVERIFY2(again.listen(QHostAddress::Any, port), "the failed listen left a socket on the port");
}

void WSocketTest::attemptOnAnIPv6Address_data()
{
    QTest::addColumn<QString>("addr");
    QTest::addColumn<QString>("serverOn");
    QTest::addColumn<QString>("peerAddr");

    QTest::newRow("IPv6 loopback") << "::1" << "::1" << "::1";
    QTest::newRow("IPv6 loopback, written in full") << "0:0:0:0:0:0:0:1" << "::1" << "::1";
    // The server listens on IPv4 alone, so the mapped address has to reach it there, and the
    // peer's address comes back without the prefix.
    QTest::newRow("IPv4 in IPv6 form") << "::ffff:127.0.0.1" << "127.0.0.1" << "127.0.0.1";
}

void WSocketTest::attemptOnAnIPv6Address()
{
    QFETCH(QString, addr);
    QFETCH(QString, serverOn);
    QFETCH(QString, peerAddr);
    if (!HasIPv6Loopback())
        QSKIP("this machine has no IPv6 on loopback");
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress(serverOn), 0));
    TWSocket socket(nullptr);
    QList<int> connected;
    socket.OnSessionConnected = [&](TObject*, std::uint16_t error) { connected << error; };
    socket.SetAddr(addr.toStdString());
    socket.SetPort(QByteArray::number(server.serverPort()).toStdString());
    socket.Connect();
    QTRY_COMPARE(connected, QList<int>{0});
    // The client's side can be connected before Qt's server has picked up the request, hence a
    // second wait.
    QTRY_VERIFY(server.hasPendingConnections());
    QCOMPARE(QString::fromStdString(socket.GetPeerAddr()), peerAddr);
}

void WSocketTest::hostThatIsNeitherNameNorAddressRaisesAtOnce_data()
{
    QTest::addColumn<QString>("addr");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");

    const auto noHost = [](const QString& host) { return "connect: '" + host + "' is not a host name or address"; };
    QTest::newRow("colon in a name") << "a:b" << int(SocketNotAHost) << noHost("a:b");
    QTest::newRow("brackets") << "[::1]" << int(SocketNotAHost) << noHost("[::1]");
    QTest::newRow("two words") << "two words" << int(SocketNotAHost) << noHost("two words");
    // A link after % belongs to IPv6 addresses only.
    QTest::newRow("a link on an IPv4 address") << "10.0.0.7%lo" << int(SocketNotAHost) << noHost("10.0.0.7%lo");
    QTest::newRow("empty link") << "fe80::1%" << int(SocketNotAHost) << noHost("fe80::1%");
    QTest::newRow("a port after the link") << "fe80::1%lo:19" << int(SocketNotAHost) << noHost("fe80::1%lo:19");
    QTest::newRow("a path") << "example.org/game" << int(SocketNotAHost) << noHost("example.org/game");
    QTest::newRow("blanks around are trimmed first") << "  a:b " << int(SocketNotAHost) << noHost("a:b");
    // This text is well formed, so it gets past the check that refuses the rows above and fails on
    // the link instead, with an error and a message of its own.
    QTest::newRow("a link this machine does not have")
        << "fe80::1%no-such-link" << int(ENETUNREACH) << "connect: this machine has no link named 'no-such-link'";
}

void WSocketTest::hostThatIsNeitherNameNorAddressRaisesAtOnce()
{
    QFETCH(QString, addr);
    QFETCH(int, error);
    QFETCH(QString, message);
    TWSocket socket(nullptr);
    bool connected = false;
    socket.OnSessionConnected = [&](TObject*, std::uint16_t) { connected = true; };
    socket.SetAddr(addr.toStdString());
    socket.SetPort("19");
    try {
        socket.Connect();
        QFAIL("the attempt got under way");
    } catch (const ESocketException& raised) {
        QCOMPARE(raised.ErrorCode, error);
        QCOMPARE(QString::fromStdString(raised.Message()), message);
    }
    QCOMPARE(socket.State(), TSocketState::wsClosed);
    // The exception is the whole report: no OnSessionConnected may follow it for the same attempt.
    QCoreApplication::processEvents();
    QVERIFY(!connected);
}

// "localhost" names both loopback addresses on most machines: the attempt takes them in the
// order the resolver gives, goes on to the next when one refuses, and reports the last refusal.
void WSocketTest::nameTriesEachAddressInTheResolversOrder_data()
{
    // Both columns count in the resolver's order: listening holds the indexes of the addresses
    // that get a server, reaches the index where the attempt must end, or -1 for none.
    QTest::addColumn<QList<int>>("listening");
    QTest::addColumn<int>("reaches");

    QTest::newRow("both listen: the first") << QList<int>{0, 1} << 0;
    QTest::newRow("the first refuses: the second") << QList<int>{1} << 1;
    QTest::newRow("both refuse") << QList<int>{} << -1;
}

void WSocketTest::nameTriesEachAddressInTheResolversOrder()
{
    QFETCH(QList<int>, listening);
    QFETCH(int, reaches);
    // Asks for the order at run time, since machines differ in whether IPv4 or IPv6 comes first.
    // The rows need exactly one address of each family, and the test is skipped otherwise.
    const QList<QHostAddress> order = QHostInfo::fromName("localhost").addresses();
    if (order.size() != 2 || order[0].protocol() == order[1].protocol())
        QSKIP("localhost does not name one loopback address of each family here");

    // One port free on both loopback addresses, held on IPv4 meanwhile.
    const ReservedPort reserved;
    QVERIFY2(reserved.Held(), qPrintable(reserved.Failure()));
    QTcpServer servers[2];
    // Both servers share one port number, so the address alone decides which of them is reached.
    // An address left out of the list refuses.
    for (const int i : listening)
        QVERIFY2(servers[i].listen(order[i], reserved.Number()), qPrintable(servers[i].errorString()));

    TWSocket socket(nullptr);
    QList<int> connected;
    socket.OnSessionConnected = [&](TObject*, std::uint16_t error) { connected << error; };
    socket.SetAddr("localhost");
    socket.SetPort(QByteArray::number(reserved.Number()).toStdString());
    socket.Connect();
    // One attempt gives one report, however many addresses it tries: with {1} the first refusal
    // stays silent and the only entry is 0.
    QTRY_COMPARE(connected.size(), 1);
    if (reaches < 0) {
        QCOMPARE(connected, QList<int>{ECONNREFUSED});
        // Leaves before reaches, here -1, is used as an index.
        return;
    }
    QCOMPARE(connected, QList<int>{0});
    QCOMPARE(QString::fromStdString(socket.GetPeerAddr()), order[reaches].toString());
    QTRY_VERIFY(servers[reaches].hasPendingConnections());
    // 1 - reaches is the other server. When both listen, it must not have been tried as well.
    QVERIFY(!servers[1 - reaches].hasPendingConnections());
}

APPLICATION_TEST_MAIN(WSocketTest)

#include "tst_wsocket.moc"
