// A board against what a hostile or broken peer, a careless paste and odd history files do:
// junk hosts, keep-alive on the game connection, saves that change nothing, files not to read.
#include "support/BoardFixture.h"
#include "support/BoardPlay.h"
#include "support/BoardSocket.h"
#include "support/KilledSave.h"

#include "records/HistoryFile.h"

#include <QTcpServer>

#include <netinet/tcp.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

} // namespace

// Runs a board against loopback peers and a lumaduel.dat in the harness's directory, then checks
// the status bar, the host list, socket options and the file's bytes. A test that needs a history
// file plants it before Create, because the board reads it while being built; init therefore makes
// only the harness. Input comes in through the host box, a raw or Qt socket, or a planted file.
// Destroy followed by Create on one harness reloads what the first board saved.
class HardeningTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void peerResetBeforeAdoptionIsNotRemembered();
    void typedHostLosesLineBreaksAndNul_data();
    void typedHostLosesLineBreaksAndNul();
    void gameConnectionProbesASilentPeer_data();
    void gameConnectionProbesASilentPeer();
    void unchangedHistoryIsNotRewritten();
    void fileThatIsNoHistoryIsRefused_data();
    void fileThatIsNoHistoryIsRefused();
    void leftoversOfKilledSavesGo_data();
    void leftoversOfKilledSavesGo();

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

void HardeningTest::peerResetBeforeAdoptionIsNotRemembered()
{
    TGameBoard& board = harness->Create();
    // Connected and reset before the board's event loop has run at all.
    const int raw = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(raw >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(harness->port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the handshake for a listening socket by itself, so this blocking
    // connect succeeds without the board's event loop running.
    QCOMPARE(::connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Linger on with a timeout of 0 makes close send a reset instead of an orderly end of stream.
    const linger reset{1, 0};
    QCOMPARE(::setsockopt(raw, SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    ::close(raw);

    // Nobody accepted it, so it leaves no trace in the host list.
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Session Closed"));
    QCOMPARE(board.eHost->Items().Count(), 0);
    QCOMPARE(harness->ReadFile("lumaduel.dat"), QByteArray("0\r\n0\r\n0\r\n"));
}

void HardeningTest::typedHostLosesLineBreaksAndNul_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::newRow("line feed") << QByteArray("127.0.0.1\n:1");
    QTest::newRow("CR LF") << QByteArray("127.0.0.1\r\n:1");
    // The length is given because a plain literal would end at the NUL: 9 bytes of address, the
    // NUL and ":1" make 12.
    QTest::newRow("NUL") << QByteArray("127.0.0.1\0:1", 12);
    QTest::newRow("only a line break") << QByteArray("\r\n");
}

void HardeningTest::typedHostLosesLineBreaksAndNul()
{
    QFETCH(QByteArray, typed);
    TGameBoard& board = harness->Create();
    board.eHost->SetText(typed.toStdString());
    ClickButton(board.bConnect);
    QTRY_VERIFY(board.StatusBar1->SimpleText().ToLatin1().starts_with("Connect Failed"));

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
        // Both ends of the connection live in this process, so the board's descriptor is picked by
        // its port pair: the board's own port first, then the other end's.
        fd = BoardSideDescriptor(harness->port, peer->localPort());
    } else {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        board.eHost->SetText("127.0.0.1:" + std::to_string(server.serverPort()));
        ClickButton(board.bConnect);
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
    // Times are in seconds. Probing may add at most another 60 after the idle minute: 10 seconds
    // with 6 probes would pass at 60, 15 with 5 would fail at 75.
    QVERIFY(interval > 0 && interval * probes <= 60);
    QVERIFY(probes >= 2);
    // Data left unacknowledged (no probes run meanwhile) ends the connection after as long.
    unsigned userTimeout = 0;
    QCOMPARE(::getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, &size), 0);
    // This option is in milliseconds, the idle time and interval above in seconds: 60 idle plus 6
    // probes of 10 seconds would give 120000.
    QCOMPARE(userTimeout, unsigned(idle + interval * probes) * 1000);
}

void HardeningTest::unchangedHistoryIsNotRewritten()
{
    // 20,000 games and the peer's address already listed: connect-and-close cycles change
    // nothing, so the file is never replaced.
    QByteArray content = "1\r\n20000\r\n0\r\n127.0.0.1\r\n";
    for (int game = 0; game < 20000; ++game)
        content += QByteArray::number(1000 + game % 900) + "\r\n" + QByteArray::number(900 + game % 700) + "\r\n";
    harness->WriteFile("lumaduel.dat", content);
    struct stat before {};
    QCOMPARE(::stat(qPrintable(harness->FilePath("lumaduel.dat")), &before), 0);

    TGameBoard& board = harness->Create();
    for (int cycle = 0; cycle < 30; ++cycle) {
        auto peer = harness->ConnectPeer();
        QVERIFY(peer);
        peer->disconnectFromHost();
        QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Session Closed"));
    }
    struct stat after {};
    QCOMPARE(::stat(qPrintable(harness->FilePath("lumaduel.dat")), &after), 0);
    // A new file renamed over the old one has another inode, and writing in place moves the
    // modification time; the nanoseconds catch a write within the same second.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(harness->ReadFile("lumaduel.dat"), content);

    // A save that changes something still writes: a peer from another address, accepted.
    QTcpSocket other;
    QVERIFY(other.bind(QHostAddress("127.0.0.2")));
    other.connectToHost(QHostAddress::LocalHost, harness->port);
    QVERIFY(other.waitForConnected(5000));
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Connection Requested"));
    board.bAccept->Click();
    QTRY_VERIFY(harness->ReadFile("lumaduel.dat").startsWith("2\r\n20000\r\n0\r\n127.0.0.2\r\n127.0.0.1\r\n"));
}

void HardeningTest::fileThatIsNoHistoryIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const QString name = "Cannot open file lumaduel.dat";
    QTest::newRow("link to /dev/zero") << "zero" << name + ": not a regular file";
    QTest::newRow("FIFO") << "fifo" << name + ": not a regular file";
    QTest::newRow("over the bound") << "large" << name + ": larger than " + QString::number(HistoryFileLimit) + " bytes";
}

void HardeningTest::fileThatIsNoHistoryIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QByteArray path = QFile::encodeName(harness->FilePath("lumaduel.dat"));
    if (kind == "zero")
        QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else {
        // A file that starts like a history but runs past the bound.
        harness->WriteFile("lumaduel.dat", "0\r\n0\r\n0\r\n");
        // One byte past the bound is the smallest size that must be refused; truncate extends the
        // file without writing the data.
        QCOMPARE(::truncate(path.constData(), off_t(HistoryFileLimit) + 1), 0);
    }
    struct stat before {};
    // lstat describes the link itself; stat would follow it to /dev/zero and miss a replaced link.
    QCOMPARE(::lstat(path.constData(), &before), 0);

    try {
        // Create has to throw here rather than hang: a plain blocking open of the FIFO would wait
        // for a writer, and /dev/zero never ends.
        harness->Create();
        QFAIL("the board was built");
    } catch (const Exception& error) {
        QCOMPARE(QString::fromStdString(error.Message()), message);
    }
    struct stat after {};
    QCOMPARE(::lstat(path.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

void HardeningTest::leftoversOfKilledSavesGo_data()
{
    QTest::addColumn<bool>("saveUnderWay");
    QTest::newRow("no save under way") << false;
    QTest::newRow("another copy is saving") << true;
}

void HardeningTest::leftoversOfKilledSavesGo()
{
    QFETCH(bool, saveUnderWay);
    harness->WriteFile("lumaduel.dat", "0\r\n0\r\n0\r\n");
    // Saves of ours killed just before their file took the old one's place, with an unnamed
    // temporary file and with a named one.
    for (const bool unnamedFiles : {true, false}) {
        QString why;
        // The save stops before its rename, so the host in its content must not reach
        // lumaduel.dat; the old three zeros are checked at the end.
        QVERIFY2(KilledSave::Save(harness->FilePath("lumaduel.dat").toStdString(), "1\r\n0\r\n0\r\nhost\r\n",
                                  KilledSave::Step::Renaming, unnamedFiles, why),
                 qPrintable(why));
    }
    const QStringList leftovers =
        QDir(harness->FilePath("")).entryList({"lumaduel.dat.unfinished-save-*"}, QDir::Files | QDir::Hidden);
    QCOMPARE(leftovers.size(), 2);
    // What a person may well call a file beside it: a copy, a dated backup, another's leftover.
    const QStringList others{"lumaduel.dat.keep",   "lumaduel.dat.AbC1234", "other.dat.AbC123",
                             "lumaduel.dat.AbC123", "lumaduel.dat.zzzzzz",  "lumaduel.dat.backup",
                             "lumaduel.dat.202412", "lumaduel.dat.Backup",  "lumaduel.dat.copy01",
                             "other.dat.unfinished-save-0123456789abcdef"};
    // Several of these end in six letters or digits, as a mkstemp name would, and the last has the
    // leftover marker behind another file's name. A clean-up that matched more loosely than
    // lumaduel.dat.unfinished-save- could remove one of them.
    for (const QString& name : others)
        harness->WriteFile(name, "partial");
    // Another copy in the same directory that is in the middle of a save holds this lock.
    const int directory = ::open(QFile::encodeName(harness->FilePath("")).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(directory >= 0);
    // flock locks belong to the open file description, so this one conflicts with a lock taken
    // through another open of the directory, even within one process.
    if (saveUnderWay)
        QCOMPARE(::flock(directory, LOCK_EX), 0);

    // Create must return while the lock is held, since the same thread gives it up only on the
    // next line.
    harness->Create();
    ::close(directory);
    // A leftover may belong to the save under way, so with the lock held both stay; otherwise both
    // are gone.
    for (const QString& name : leftovers)
        QCOMPARE(QFile::exists(harness->FilePath(name)), saveUnderWay);
    for (const QString& name : others + QStringList{"lumaduel.dat"})
        QVERIFY2(QFile::exists(harness->FilePath(name)), qPrintable(name));
    QCOMPARE(harness->ReadFile("lumaduel.dat"), QByteArray("0\r\n0\r\n0\r\n"));
}

BOARD_TEST_MAIN(HardeningTest)
#include "tst_hardening.moc"
