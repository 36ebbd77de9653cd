// Requests that come while the board holds a connection: in each state, what becomes of the
// connection it holds, of the screen and of the history file; and a request that waits for the
// end of the session the player chose.
#include "support/BoardFixture.h"
#include "support/BoardGame.h"
#include "support/BoardPlay.h"
#include "support/BoardSocket.h"
#include "support/StringItems.h"

#include <QTcpServer>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listener that answers no attempt: its queue of one is taken by a first connection, so
// later attempts stay under way until they give up.
class SilentListener {
public:
    SilentListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 0) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port = ntohs(address.sin_port);
        filler.connectToHost(QHostAddress::LocalHost, port);
        filler.waitForConnected(5000);
    }
    ~SilentListener()
    {
        if (fd >= 0)
            ::close(fd);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    quint16 port = 0;

private:
    int fd = -1;
    QTcpSocket filler;
};

} // namespace

class RequestsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestInEachState_data();
    void requestInEachState();
    void waitingRequestTakesOverWhenTheSessionEnds();
    void waitingRequestThatLeavesIsDropped();
    void strangersFinishNeverCounts();
    void unacceptedRequestsLeaveTheHostListAlone();

private:
    TGameBoard& Board() { return harness->Board(); }
    // Connects from source, and returns once the board holds the connection.
    std::unique_ptr<QTcpSocket> Request(const char* source);
    void ReachState(const QString& state);
    // The far end of the connection the board holds before the request comes, if any.
    QTcpSocket* Held() const { return game->peer ? game->peer.get() : outgoing.get(); }

    std::unique_ptr<BoardHarness> harness;
    std::unique_ptr<BoardGame> game;
    // The test's end of a connection the board made itself, or of a request left waiting.
    std::unique_ptr<QTcpSocket> outgoing;
    QTcpServer server;
    std::unique_ptr<SilentListener> silent;
};

void RequestsTest::init()
{
    harness = std::make_unique<BoardHarness>();
    game = std::make_unique<BoardGame>(*harness);
    harness->Build();
}

void RequestsTest::cleanup()
{
    outgoing.reset();
    server.close();
    silent.reset();
    game.reset();
    harness.reset();
}

std::unique_ptr<QTcpSocket> RequestsTest::Request(const char* source)
{
    return ConnectFrom(source, harness->port);
}

void RequestsTest::ReachState(const QString& state)
{
    if (state == "idle")
        return;
    if (state == "attempt under way") {
        silent = std::make_unique<SilentListener>();
        QVERIFY(silent->port != 0);
        Board().eHost->SetText("127.0.0.1:" + std::to_string(silent->port));
        ClickButton(Board().bConnect);
        QCOMPARE(Board().InPlaySock->State(), TSocketState::wsConnecting);
        return;
    }
    if (state == "request waiting") {
        outgoing = Request("127.0.0.3");
        QVERIFY(outgoing);
        QCOMPARE(Board().StatusBar1->SimpleText(), String("Connection Requested"));
        return;
    }
    if (state == "connected session") {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        Board().eHost->SetText("127.0.0.1:" + std::to_string(server.serverPort()));
        ClickButton(Board().bConnect);
        QTRY_COMPARE(Board().StatusBar1->SimpleText(), String("Connected to host"));
        QTRY_VERIFY(server.hasPendingConnections());
        outgoing.reset(server.nextPendingConnection());
        outgoing->setParent(nullptr);
        return;
    }
    game->Reach(state == "ended game" ? Phase::Ended : Phase::Building);
}

void RequestsTest::requestInEachState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("source");
    // Whether the board takes the request as the one that waits for Accept; if not, it holds
    // it unheard and nothing changes.
    QTest::addColumn<bool>("taken");
    // Whether the connection the board held before stays open.
    QTest::addColumn<bool>("heldStays");

    // Where the player chose no session, the newest request replaces what was there.
    QTest::newRow("idle") << "idle" << "127.0.0.2" << true << true;
    QTest::newRow("attempt under way") << "attempt under way" << "127.0.0.2" << true << true;
    QTest::newRow("request waiting") << "request waiting" << "127.0.0.2" << true << false;
    // A session the player chose is left alone by another host.
    QTest::newRow("connected session") << "connected session" << "127.0.0.2" << false << true;
    QTest::newRow("accepted session") << "accepted session" << "127.0.0.2" << false << true;
    QTest::newRow("ended game") << "ended game" << "127.0.0.2" << false << true;
    // The session's own peer, whose copy restarted, replaces it; the session ends as a close
    // ends it.
    QTest::newRow("connected session, its peer again") << "connected session" << "127.0.0.1" << true << false;
    QTest::newRow("accepted session, its peer again") << "accepted session" << "127.0.0.1" << true << false;
}

void RequestsTest::requestInEachState()
{
    QFETCH(QString, state);
    QFETCH(QString, source);
    QFETCH(bool, taken);
    QFETCH(bool, heldStays);
    ReachState(state);
    if (QTest::currentTestFailed())
        return;
    const QByteArray file = harness->ReadFile("lumaduel.dat");
    const UnicodeString status = Board().StatusBar1->SimpleText();
    const UnicodeString away = Board().AwayStatusLabel->Caption();
    const bool accept = Board().bAccept->Enabled();
    const std::uint8_t inSession = harness->Probe().InSession();
    const int games = harness->Probe().NumGames();

    const auto request = Request(qPrintable(source));
    QVERIFY(request);
    QCOMPARE(request->state(), QAbstractSocket::ConnectedState);
    if (taken) {
        QCOMPARE(Board().StatusBar1->SimpleText(), String("Connection Requested"));
        QVERIFY(Board().bAccept->Enabled());
        QVERIFY(!Board().bConnect->Enabled());
        QCOMPARE(Text(Board().InPlaySock->GetPeerAddr()), source);
    } else {
        QCOMPARE(Board().StatusBar1->SimpleText(), status);
        QCOMPARE(Board().AwayStatusLabel->Caption(), away);
        QCOMPARE(Board().bAccept->Enabled(), accept);
        QCOMPARE(harness->Probe().InSession(), inSession);
        QCOMPARE(Text(Board().InPlaySock->GetPeerAddr()), QString("127.0.0.1"));
    }
    if (QTcpSocket* held = Held()) {
        if (heldStays) {
            QCOMPARE(held->state(), QAbstractSocket::ConnectedState);
        } else {
            QTRY_COMPARE(held->state(), QAbstractSocket::UnconnectedState);
        }
    }
    QCOMPARE(harness->Probe().NumGames(), games);
    QCOMPARE(harness->ReadFile("lumaduel.dat"), file);
}

void RequestsTest::waitingRequestTakesOverWhenTheSessionEnds()
{
    ReachState("accepted session");
    const auto first = Request("127.0.0.2");
    QVERIFY(first);
    // A newer one takes its place; what it sends while it waits is kept for Accept.
    const auto second = Request("127.0.0.3");
    QVERIFY(second);
    QTRY_COMPARE(first->state(), QAbstractSocket::UnconnectedState);
    BoardHarness::SendFromPeer(*second, "OOOOOOOXOOOXXXOOOXOOOOOOO");
    QVERIFY(Settle(harness->port, *second));
    QCOMPARE(harness->Probe().AwayReady(), 0);

    // The session ends: the waiting request is the one to accept now.
    Held()->disconnectFromHost();
    QTRY_COMPARE(Board().StatusBar1->SimpleText(), String("Connection Requested"));
    QVERIFY(Board().bAccept->Enabled());
    QCOMPARE(harness->Probe().InSession(), 0);
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "");
    ClickButton(Board().bAccept);
    QCOMPARE(Board().StatusBar1->SimpleText(), String("127.0.0.3"));
    QCOMPARE(harness->Probe().AwayReady(), 1);
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Opponent Ready!");
    // It is remembered now that it was accepted, and its Send reaches it.
    QVERIFY(harness->ReadFile("lumaduel.dat").contains("\r\n127.0.0.3\r\n"));
    ClickButton(Board().bSend);
    QCOMPARE(BoardHarness::ReadPeer(*second, 25).size(), 25);
}

void RequestsTest::waitingRequestThatLeavesIsDropped()
{
    ReachState("accepted session");
    const auto stranger = Request("127.0.0.2");
    QVERIFY(stranger);
    stranger->disconnectFromHost();
    QTRY_COMPARE(Board().WaitingSock->State(), TSocketState::wsClosed);

    Held()->disconnectFromHost();
    QTRY_COMPARE(Board().StatusBar1->SimpleText(), String("Session Closed"));
    QCoreApplication::processEvents();
    QCOMPARE(Board().StatusBar1->SimpleText(), String("Session Closed"));
}

void RequestsTest::strangersFinishNeverCounts()
{
    // This copy has sent its pattern and solved; a stranger claims to have finished, and the
    // game waits for the real opponent's finish, which it records.
    game->Reach(Phase::Finished);
    const auto stranger = Request("127.0.0.2");
    QVERIFY(stranger);
    BoardHarness::SendFromPeer(*stranger, "DO1");
    QVERIFY(Settle(harness->port, *stranger));
    QCOMPARE(harness->Probe().AwayDone(), 0);
    QCOMPARE(Text(Board().NumLitLabel->Caption()), "Done!  Sending...");

    game->Send("DO934");
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
    QCOMPARE(Text(harness->Probe().ScoreLines().Strings(1)), "934");
    QCOMPARE(harness->Probe().NumGames(), 1);
    QVERIFY(!harness->ReadFile("lumaduel.dat").contains("127.0.0.2"));
}

void RequestsTest::unacceptedRequestsLeaveTheHostListAlone()
{
    // Thirty hosts connect and leave, as a port scan does, and nobody accepts them: the recent
    // hosts and the file stay as they were.
    const QByteArray file = "2\r\n1\r\n0\r\nfriend.example\r\n10.0.0.7\r\n1500\r\n1400\r\n";
    harness->Destroy();
    harness->WriteFile("lumaduel.dat", file);
    QVERIFY(harness->Build());
    for (int host = 2; host < 32; ++host) {
        const auto scan = Request(qPrintable(QString("127.0.0.%1").arg(host)));
        QVERIFY(scan);
        scan->disconnectFromHost();
        QTRY_COMPARE(Board().StatusBar1->SimpleText(), String("Session Closed"));
        Board().StatusBar1->SetSimpleText("");
    }
    QCOMPARE(Items(Board().eHost->Items()), (QList<QByteArray>{"friend.example", "10.0.0.7"}));
    QCOMPARE(harness->ReadFile("lumaduel.dat"), file);
}

BOARD_TEST_MAIN(RequestsTest)
#include "tst_requests.moc"
