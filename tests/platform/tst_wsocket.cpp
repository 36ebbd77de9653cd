// TWSocket on loopback against plain Qt sockets: listen errors, receive counts, event order.
#include "sockets/WSocket.h"
#include "support/Application.h"
#include "support/Ports.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <cerrno>

namespace {

// A TWSocket that has adopted the board side of a connection from a plain Qt peer.
struct AdoptedPair {
    ReservedPort reserved;
    TWSocket listener{nullptr};
    TWSocket socket{nullptr};
    QTcpSocket peer;

    bool Open()
    {
        const quint16 port = reserved.Number();
        if (port == 0)
            return false;
        listener.SetAddr("127.0.0.1");
        listener.SetPort(QByteArray::number(port).toStdString());
        listener.Listen();
        listener.OnSessionAvailable = [this](TObject*, std::uint16_t) { socket.Dup(listener.Accept()); };
        peer.connectToHost(QHostAddress::LocalHost, port);
        return peer.waitForConnected(5000) &&
               QTest::qWaitFor([this] { return socket.State() == TSocketState::wsConnected; }, 5000);
    }

    void Send(const QByteArray& bytes)
    {
        peer.write(bytes);
        peer.flush();
    }
};

} // namespace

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
};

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
    QTRY_COMPARE(pair.peer.state(), QAbstractSocket::UnconnectedState);
    // All but the reservation goes, so that no other program takes the port meanwhile.
    pair.listener.Close();
    pair.peer.abort();

    TWSocket again(nullptr);
    again.SetAddr("0.0.0.0");
    again.SetPort(port);
    again.Listen();
    QCOMPARE(again.State(), TSocketState::wsListening);
}

void WSocketTest::receiveCountsAndPeerClose()
{
    AdoptedPair pair;
    QVERIFY(pair.Open());
    char buffer[8];
    QCOMPARE(pair.socket.Receive(buffer, sizeof buffer), -1);

    QStringList events;
    pair.socket.OnDataAvailable = [&](TObject*, std::uint16_t) {
        const int n = pair.socket.Receive(buffer, sizeof buffer);
        events << QString("data %1 %2").arg(n).arg(QString::fromLatin1(buffer, n > 0 ? n : 0));
    };
    pair.socket.OnSessionClosed = [&](TObject*, std::uint16_t) { events << "closed"; };
    pair.Send("abcdefghij");
    pair.peer.waitForBytesWritten(1000);
    pair.peer.disconnectFromHost();

    QTRY_COMPARE(events.size(), 4);
    QCOMPARE(events, QStringList({"data 8 abcdefgh", "data 2 ij", "data 0 ", "closed"}));
    QCOMPARE(pair.socket.State(), TSocketState::wsClosed);
    QCOMPARE(pair.socket.Receive(buffer, sizeof buffer), -1);
    QCOMPARE(pair.socket.GetPeerAddr(), String("error"));
}

void WSocketTest::piecesOfPendingBytesComeOneAfterAnother()
{
    AdoptedPair pair;
    QVERIFY(pair.Open());
    QByteArray sent;
    for (int i = 0; i < 130; ++i)
        sent += char('a' + i % 26);
    QByteArrayList pieces;
    pair.socket.OnDataAvailable = [&](TObject*, std::uint16_t) {
        char buffer[50];
        const int n = pair.socket.Receive(buffer, sizeof buffer);
        if (n > 0)
            pieces << QByteArray(buffer, n);
    };
    pair.Send(sent);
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
    QTRY_COMPARE(calls, 1);
    // The next event is for the next bytes, not a spin on the unread ones.
    pair.Send("second");
    QTRY_COMPARE(calls, 2);
    char buffer[64];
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
    const ReservedPort unused;
    QVERIFY2(unused.Held(), qPrintable(unused.Failure()));
    socket.SetAddr(" 127.0.0.1 ");
    socket.SetPort(QByteArray::number(unused.Number()).toStdString());
    socket.Connect();
    QCOMPARE(socket.State(), TSocketState::wsConnecting);
    QTRY_COMPARE(connected, QList<int>{ECONNREFUSED});
    QCOMPARE(socket.State(), TSocketState::wsClosed);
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
    QTest::newRow("port too large") << "127.0.0.1" << "65536" << false;
    QTest::newRow("port not a number") << "127.0.0.1" << "http" << false;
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
    if (busy) {
        socket.SetAddr(UnresolvableHost);
        socket.SetPort("19");
        socket.Connect();
    }
    socket.SetAddr(addr.toStdString());
    socket.SetPort(port.toStdString());
    QVERIFY_THROWS_EXCEPTION(ESocketException, socket.Connect());
    QCOMPARE(socket.State(), busy ? TSocketState::wsConnecting : TSocketState::wsClosed);
    socket.Close();
    QCOMPARE(socket.State(), TSocketState::wsClosed);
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
        QVERIFY(!connected.isEmpty());
        char buffer[50];
        const int n = socket.Receive(buffer, sizeof buffer);
        if (n > 0)
            received += QByteArray(buffer, n);
    };
    socket.SetAddr("127.0.0.1");
    socket.SetPort(QByteArray::number(server.serverPort()).toStdString());
    socket.Connect();
    QVERIFY(connected.isEmpty());
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection();
    peer->write("DO1205");
    QTRY_COMPARE(received, QByteArray("DO1205"));
    QCOMPARE(connected, QList<int>{0});
    QCOMPARE(socket.GetPeerAddr(), String("127.0.0.1"));
    socket.SendStr("PLAYAGAIN");
    QByteArray echoed;
    QVERIFY(QTest::qWaitFor([&] { return (echoed += peer->readAll()) == "PLAYAGAIN"; }, 5000));
}

void WSocketTest::dupReplacesAConnectionQuietly()
{
    AdoptedPair pair;
    QVERIFY(pair.Open());
    bool closed = false;
    pair.socket.OnSessionClosed = [&](TObject*, std::uint16_t) { closed = true; };
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, quint16(std::stoi(pair.listener.Port())));
    QVERIFY(second.waitForConnected(5000));
    QTRY_COMPARE(pair.peer.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(!closed);
    QCOMPARE(pair.socket.State(), TSocketState::wsConnected);
    pair.socket.SendStr("to the second");
    QByteArray got;
    QVERIFY(QTest::qWaitFor([&] { return (got += second.readAll()) == "to the second"; }, 5000));
}

APPLICATION_TEST_MAIN(WSocketTest)

#include "tst_wsocket.moc"
