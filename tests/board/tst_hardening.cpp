// A board against what a hostile or broken peer, a careless paste and odd history files do:
// junk hosts, keep-alive on the game connection, saves that change nothing, files not to read.
#include "board/BoardFixture.h"
#include "board/BoardSocket.h"

#include <netinet/tcp.h>
#include <unistd.h>

namespace {

QString Text(const String& text)
{
    return QString::fromStdString(text);
}

} // namespace

class HardeningTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void peerResetBeforeAdoptionIsRememberedByItsAddress();
    void typedHostLosesLineBreaksAndNul_data();
    void typedHostLosesLineBreaksAndNul();
    void gameConnectionProbesASilentPeer_data();
    void gameConnectionProbesASilentPeer();

private:
    std::unique_ptr<BoardHarness> harness;
};

void HardeningTest::init()
{
    harness = std::make_unique<BoardHarness>();
}

void HardeningTest::cleanup()
{
    harness.reset();
}

void HardeningTest::peerResetBeforeAdoptionIsRememberedByItsAddress()
{
    TGameBoard& board = harness->Create();
    // Connected and reset before the board's event loop has run at all.
    const int raw = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(raw >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(harness->port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const linger reset{1, 0};
    QCOMPARE(::setsockopt(raw, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    ::close(raw);

    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Session Closed"));
    QCOMPARE(board.eHost->Items().Count(), 1);
    QCOMPARE(Text(board.eHost->Items().Strings(0)), "127.0.0.1");
    QCOMPARE(harness->ReadFile("lumaduel.dat"), QByteArray("1\r\n0\r\n0\r\n127.0.0.1\r\n"));
}

void HardeningTest::typedHostLosesLineBreaksAndNul_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::newRow("line feed") << QByteArray("127.0.0.1\n:1");
    QTest::newRow("CR LF") << QByteArray("127.0.0.1\r\n:1");
    QTest::newRow("NUL") << QByteArray("127.0.0.1\0:1", 12);
    QTest::newRow("only a line break") << QByteArray("\r\n");
}

void HardeningTest::typedHostLosesLineBreaksAndNul()
{
    QFETCH(QByteArray, typed);
    TGameBoard& board = harness->Create();
    board.eHost->SetText(typed.toStdString());
    board.bConnect->Click();
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Connect Failed"));

    const bool nothing = typed == "\r\n";
    QCOMPARE(harness->ReadFile("lumaduel.dat"), nothing ? QByteArray() : QByteArray("1\r\n0\r\n0\r\n127.0.0.1:1\r\n"));
    // The file loads back as one host, with the results where they belong.
    harness->Destroy();
    TGameBoard& again = harness->Create();
    QCOMPARE(again.eHost->Items().Count(), nothing ? 0 : 1);
    QCOMPARE(harness->Probe().NumHosts(), nothing ? 0 : 1);
}

void HardeningTest::gameConnectionProbesASilentPeer_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted connection") << true;
    QTest::newRow("outgoing connection") << false;
}

void HardeningTest::gameConnectionProbesASilentPeer()
{
    QFETCH(bool, accepted);
    TGameBoard& board = harness->Create();
    std::unique_ptr<QTcpSocket> peer;
    QTcpServer server;
    int fd = -1;
    if (accepted) {
        peer = harness->AcceptPeer();
        QVERIFY(peer);
        fd = BoardSideDescriptor(harness->port, peer->localPort());
    } else {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        board.eHost->SetText("127.0.0.1:" + std::to_string(server.serverPort()));
        board.bConnect->Click();
        QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Connected to host"));
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket* near = server.nextPendingConnection();
        fd = BoardSideDescriptor(near->peerPort(), server.serverPort());
    }
    QVERIFY(fd >= 0);
    int on = 0, idle = 0, interval = 0, probes = 0;
    socklen_t size = sizeof on;
    QCOMPARE(::getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, &size), 0);
    QCOMPARE(::getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, &size), 0);
    QCOMPARE(::getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, &size), 0);
    QCOMPARE(::getsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, &size), 0);
    QCOMPARE(on, 1);
    QCOMPARE(idle, 60);
    QVERIFY(interval > 0 && interval * probes <= 60);
    QVERIFY(probes >= 2);
}

BOARD_TEST_MAIN(HardeningTest)
#include "tst_hardening.moc"
