// Failed connection attempts say why, inside a network namespace of the test's own making.
#include "support/BoardFixture.h"
#include "support/BoardPlay.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>

#include <sched.h>

namespace {

// Addresses inside the test's namespace: one on a link that swallows every packet (frames go
// to a hardware address nobody has, so they are dropped on the far end of the link), and one
// that no route leads to; of each family.
const QString SilentHost = "10.213.0.2";
const QString UnroutedHost = "198.51.100.7";
const QString SilentIPv6Host = "fd00:213::2";
const QString UnroutedIPv6Host = "2001:db8::7";

bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Moves this process into a network namespace of its own with loopback up, a link that drops
// what is sent to it, and no other route; so no attempt here reaches any other machine.
bool EnterOwnNetwork(QString& why)
{
    if (::unshare(CLONE_NEWNET) != 0) {
        why = QString("cannot make a network namespace (%1); run as root").arg(std::strerror(errno));
        return false;
    }
    const bool ready =
        Run("ip", {"link", "set", "lo", "up"}) &&
        Run("ip", {"link", "add", "sink", "type", "veth", "peer", "name", "sinkend"}) &&
        Run("ip", {"link", "set", "sinkend", "up"}) && Run("ip", {"link", "set", "sink", "up"}) &&
        Run("ip", {"address", "add", "10.213.0.1/24", "dev", "sink"}) &&
        Run("ip", {"neigh", "add", SilentHost, "lladdr", "02:00:00:00:02:13", "dev", "sink", "nud", "permanent"}) &&
        Run("ip", {"address", "add", "fd00:213::1/64", "dev", "sink", "nodad"}) &&
        Run("ip", {"neigh", "add", SilentIPv6Host, "lladdr", "02:00:00:00:02:13", "dev", "sink", "nud", "permanent"});
    if (!ready)
        why = "the namespace's links could not be set up with ip";
    return ready;
}

} // namespace

class ConnectReasonsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { inOwnNetwork = EnterOwnNetwork(whyNot); }
    void init()
    {
        harness = std::make_unique<BoardHarness>();
        harness->Build();
    }
    void cleanup() { harness.reset(); }

    void failedAttemptSaysWhy_data();
    void failedAttemptSaysWhy();

private:
    // Bound but never listening: a connection to it is refused.
    const ReservedPort refusing;
    bool inOwnNetwork = false;
    QString whyNot;
    std::unique_ptr<BoardHarness> harness;
};

void ConnectReasonsTest::failedAttemptSaysWhy_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("needsOwnNetwork");
    QTest::addColumn<int>("atLeastMs");

    QTest::newRow("refused port on loopback")
        << QString("127.0.0.1:%1").arg(refusing.Number())
        << "Connect Failed: connection refused (no copy listening on that port)" << false << 0;
    QTest::newRow("unknown name") << "no-such-host.invalid"
                                  << "Connect Failed: host name not found" << true << 0;
    QTest::newRow("unknown name with a port") << "no-such-host.invalid:4019"
                                              << "Connect Failed: host name not found" << true << 0;
    QTest::newRow("no route to the network") << UnroutedHost + ":4019"
                                             << "Connect Failed: network unreachable" << true << 0;
    // The system would keep trying for minutes; the attempt gives up after its own bound.
    QTest::newRow("host that drops every packet")
        << SilentHost + ":4019" << "Connect Failed: no answer" << true << ConnectTimeoutMs - 500;
    QTest::newRow("blanks only") << "   " << "Connect Failed" << false << 0;

    QTest::newRow("refused port on IPv6 loopback")
        << QString("[::1]:%1").arg(refusing.Number())
        << "Connect Failed: connection refused (no copy listening on that port)" << true << 0;
    QTest::newRow("no route to the IPv6 network") << "[" + UnroutedIPv6Host + "]:4019"
                                                  << "Connect Failed: network unreachable" << true << 0;
    // An address, not host "::1" on port 4019; no route leads to it.
    QTest::newRow("IPv6 address whose last group looks like a port")
        << "::1:4019" << "Connect Failed: network unreachable" << true << 0;
    QTest::newRow("IPv6 host that drops every packet")
        << "[" + SilentIPv6Host + "]:4019" << "Connect Failed: no answer" << true << ConnectTimeoutMs - 500;
    QTest::newRow("link-local address on a link this machine does not have")
        << "fe80::1%no-such-link" << "Connect Failed: network unreachable" << false << 0;

    // Texts that are no host name, no address, and no address in brackets with a port.
    const QString noHost = "Connect Failed: not a host name or address";
    QTest::newRow("colon in a name") << "a:b" << noHost << false << 0;
    QTest::newRow("colon in a name, then a port") << "a:b:4019" << noHost << false << 0;
    QTest::newRow("name in brackets") << "[example.org]:4019" << noHost << false << 0;
    QTest::newRow("bracket not closed") << "[::1:4019" << noHost << false << 0;
    QTest::newRow("IPv6 address with a port but no brackets") << "fe80::1%lo:4019" << noHost << false << 0;
    QTest::newRow("blank inside") << "my host" << noHost << false << 0;
}

void ConnectReasonsTest::failedAttemptSaysWhy()
{
    QFETCH(QString, host);
    QFETCH(QString, status);
    QFETCH(bool, needsOwnNetwork);
    QFETCH(int, atLeastMs);
    if (needsOwnNetwork && !inOwnNetwork)
        QSKIP(qPrintable(whyNot));

    TGameBoard& board = harness->Board();
    board.eHost->SetText(host.toStdString());
    QElapsedTimer elapsed;
    elapsed.start();
    ClickButton(board.bConnect);
    QTRY_VERIFY_WITH_TIMEOUT(board.bConnect->Enabled(), ConnectTimeoutMs + 5000);
    QCOMPARE(Text(board.StatusBar1->SimpleText()), status);
    QVERIFY2(elapsed.elapsed() >= atLeastMs, qPrintable(QString("gave up after %1 ms").arg(elapsed.elapsed())));
    QCOMPARE(harness->Probe().InSession(), 0);
    QCOMPARE(board.InPlaySock->State(), TSocketState::wsClosed);
    QVERIFY(harness->messages.empty());
    // The text is remembered as typed, whatever the outcome.
    QVERIFY(board.eHost->Items().IndexOf(host.toStdString()) >= 0);

    // Connect is whole again: the next attempt gets through.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    board.eHost->SetText("127.0.0.1:" + std::to_string(server.serverPort()));
    ClickButton(board.bConnect);
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Connected to host"));
}

BOARD_TEST_MAIN(ConnectReasonsTest)
#include "tst_connect_reasons.moc"
