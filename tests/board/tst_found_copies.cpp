// Copies found on the network in the host box's drop-down, with a real Avahi daemon and a real
// second copy, inside a network namespace of the test's own making.
#include "support/BoardFixture.h"
#include "support/BoardPlay.h"
#include "support/PrivateAvahi.h"

#include "net/FoundCopies.h"
#include "records/HistoryFile.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTemporaryFile>

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>

namespace {

const QString LanAddress = "10.215.0.1";

// This process in a network namespace of its own: loopback, and one link with an address for
// multicast DNS, whose far end leads nowhere.
bool EnterOwnNetwork(QString& why)
{
    using PrivateNetwork::Succeeds;
    if (::unshare(CLONE_NEWNET) != 0) {
        why = QString("cannot make a network namespace (%1); run as root").arg(std::strerror(errno));
        return false;
    }
    const bool ready = Succeeds("ip", {"link", "set", "lo", "up"}) &&
                       Succeeds("ip", {"link", "add", "lan", "type", "veth", "peer", "name", "lanend"}) &&
                       Succeeds("ip", {"link", "set", "lanend", "up"}) && Succeeds("ip", {"link", "set", "lan", "up"}) &&
                       Succeeds("ip", {"address", "add", LanAddress + "/24", "dev", "lan"});
    if (!ready)
        why = "the namespace's links could not be set up with ip";
    return ready;
}

QString UserName()
{
    const passwd* user = getpwuid(geteuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

// Everything this process writes on stderr while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        file.open();
        std::fflush(stderr);
        saved = ::dup(STDERR_FILENO);
        ::dup2(file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { Restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QByteArray Text()
    {
        Restore();
        file.seek(0);
        return file.readAll();
    }

private:
    void Restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }

    QTemporaryFile file;
    int saved = -1;
};

// One step of a peer that connects to a copy on port and leaves again, which makes the copy
// save its history once it runs: true once the history file exists.
bool ComeAndGo(QTcpSocket& peer, quint16 port, const QString& history)
{
    if (peer.state() == QAbstractSocket::UnconnectedState)
        peer.connectToHost(QHostAddress::LocalHost, port);
    else if (peer.state() == QAbstractSocket::ConnectedState)
        peer.disconnectFromHost();
    return QFile::exists(history);
}

} // namespace

class FoundCopiesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void foundCopyIsListedPickedAndLeaves();
    void daemonThatRestartsIsFoundAgain();
    void copyWithoutDiscoveryIsNotListed();
    void withoutTheDaemonTheBoardIsAsBefore();
    void withoutTheDaemonTheProgramSaysNothing_data();
    void withoutTheDaemonTheProgramSaysNothing();

private:
    // A second copy on a machine named host, on port, in this namespace and on this machine's
    // bus unless told another; what it prints is kept in copy.
    void StartFarCopy(QProcess& copy, const QString& host, quint16 port, const QStringList& options = {},
                      const QString& bus = QString());
    String FarCaption(const QString& host) const;

    QString whyNot;
    std::unique_ptr<PrivateNetwork::Machine> machine;
    std::unique_ptr<BoardHarness> harness;
    QTemporaryDir farDir;
};

void FoundCopiesTest::initTestCase()
{
    if (!EnterOwnNetwork(whyNot))
        return;
    // Avahi on both families: a copy found through both is listed at its IPv4 address, as ever.
    machine = std::make_unique<PrivateNetwork::Machine>();
    PrivateNetwork::MachineSetup setup;
    setup.AvahiOnIPv6 = true;
    if (!machine->Start("near", "", whyNot, setup)) {
        machine.reset();
        return;
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", machine->BusAddress().toUtf8());
}

void FoundCopiesTest::init()
{
    if (!machine)
        QSKIP(qPrintable(whyNot));
    harness = std::make_unique<BoardHarness>();
    FindCopiesOnNetwork = true;
}

void FoundCopiesTest::cleanup()
{
    harness.reset();
    FindCopiesOnNetwork = false;
}

void FoundCopiesTest::StartFarCopy(QProcess& copy, const QString& host, quint16 port, const QStringList& options,
                                   const QString& bus)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", bus.isEmpty() ? machine->BusAddress() : bus);
    copy.setProcessEnvironment(environment);
    const QString dir = farDir.filePath(host);
    QVERIFY(QDir().mkpath(dir));
    copy.setWorkingDirectory(dir);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    PrivateNetwork::DieWithTest(copy);
    copy.start("unshare", QStringList{"--uts", "sh", "-c", "hostname \"$0\" && exec \"$@\"", host, LUMADUEL_BINARY,
                                      "--port", QString::number(port)} +
                              options);
    QVERIFY(copy.waitForStarted());
}

String FoundCopiesTest::FarCaption(const QString& host) const
{
    return FoundCopyCaption((UserName() + "@" + host).toStdString());
}

void FoundCopiesTest::foundCopyIsListedPickedAndLeaves()
{
    const QByteArray history = "1\r\n0\r\n0\r\noldhost\r\n";
    harness->WriteFile(HistoryFileName, history);
    TGameBoard& board = harness->Create();
    // This copy is announced too, never lists itself, and tells the player its name.
    QTRY_COMPARE_WITH_TIMEOUT(board.Finder->AnnouncedName(), TServiceDiscovery::LocalName(), 10000);
    QVERIFY(board.StatusBar1->Hint().ToLatin1().ends_with("; their host lists show this copy as " + TServiceDiscovery::LocalName()));

    QProcess far;
    const ReservedPort farPortHeld;
    QVERIFY2(farPortHeld.Held(), qPrintable(farPortHeld.Failure()));
    const quint16 farPort = farPortHeld.Number();
    StartFarCopy(far, "far", farPort);
    const String farHost = FoundCopyHost(LanAddress.toStdString(), farPort);
    const std::vector<TComboSuggestion> listed = {{FarCaption("far"), farHost}};
    QTRY_VERIFY_WITH_TIMEOUT(board.eHost->Suggestions() == listed, 10000);

    // Listed after the recent hosts, and no part of them: the file is not touched.
    auto* combo = static_cast<QComboBox*>(board.eHost->Widget());
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QString("oldhost"));
    QCOMPARE(combo->itemText(1).toStdString(), FarCaption("far"));
    QCOMPARE(board.eHost->Items().Count(), 1);
    QCOMPARE(board.eHost->Text(), String());
    QCOMPARE(harness->ReadFile(HistoryFileName), history);

    // Picked from the open drop-down with the mouse, it fills the box with address and port.
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());
    const QRect row = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(board.eHost->Text(), farHost);

    ClickButton(board.bConnect);
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Connected to host"));
    QCOMPARE(harness->ReadFile(HistoryFileName), QByteArray("2\r\n0\r\n0\r\n") + farHost.c_str() + "\r\noldhost\r\n");

    // The far copy quits: it leaves the list, and its connection ends.
    far.terminate();
    QVERIFY(far.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(board.eHost->Suggestions().empty(), 10000);
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Session Closed"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(board.eHost->Items().Strings(0), farHost);
}

void FoundCopiesTest::daemonThatRestartsIsFoundAgain()
{
    // The daemon's connection closes under the board; nothing of that may reach the log.
    QTest::failOnWarning(QRegularExpression("QSocketNotifier"));
    TGameBoard& board = harness->Create();
    QProcess far;
    const ReservedPort farPortHeld;
    QVERIFY2(farPortHeld.Held(), qPrintable(farPortHeld.Failure()));
    const quint16 farPort = farPortHeld.Number();
    StartFarCopy(far, "other", farPort);
    const std::vector<TComboSuggestion> listed = {
        {FarCaption("other"), FoundCopyHost(LanAddress.toStdString(), farPort)}};
    QTRY_VERIFY_WITH_TIMEOUT(board.eHost->Suggestions() == listed, 10000);

    board.eHost->SetText("typed");
    machine->StopAvahi();
    QTRY_VERIFY_WITH_TIMEOUT(board.eHost->Suggestions().empty(), 10000);
    machine->StartAvahi();
    QTRY_VERIFY_WITH_TIMEOUT(board.eHost->Suggestions() == listed, 15000);
    // The typed text survived the list's changes.
    QCOMPARE(board.eHost->Text(), String("typed"));
    QVERIFY(harness->messages.empty());
    far.terminate();
    QVERIFY(far.waitForFinished());
}

void FoundCopiesTest::copyWithoutDiscoveryIsNotListed()
{
    TGameBoard& board = harness->Create();
    QProcess quiet;
    const ReservedPort quietPortHeld;
    QVERIFY2(quietPortHeld.Held(), qPrintable(quietPortHeld.Failure()));
    const quint16 quietPort = quietPortHeld.Number();
    StartFarCopy(quiet, "quiet", quietPort, {"--no-discovery"});
    // Its window is built and its event loop runs once a peer that came and went has made it
    // save; a copy that announced itself would have done so by then.
    QTcpSocket peer;
    QVERIFY(QTest::qWaitFor([&] { return ComeAndGo(peer, quietPort, farDir.filePath("quiet/lumaduel.dat")); },
                            10000));

    QProcess loud;
    const ReservedPort loudPortHeld;
    QVERIFY2(loudPortHeld.Held(), qPrintable(loudPortHeld.Failure()));
    const quint16 loudPort = loudPortHeld.Number();
    StartFarCopy(loud, "loud", loudPort);
    const std::vector<TComboSuggestion> onlyLoud = {
        {FarCaption("loud"), FoundCopyHost(LanAddress.toStdString(), loudPort)}};
    QTRY_VERIFY_WITH_TIMEOUT(board.eHost->Suggestions() == onlyLoud, 10000);
    for (QProcess* copy : {&quiet, &loud}) {
        copy->terminate();
        QVERIFY(copy->waitForFinished());
    }
}

void FoundCopiesTest::withoutTheDaemonTheBoardIsAsBefore()
{
    machine->StopAvahi();
    QByteArray printed;
    {
        StderrCapture capture;
        TGameBoard& board = harness->Create();
        // A peer comes and goes: the board behaves as it always has.
        auto peer = harness->ConnectPeer();
        QVERIFY(peer);
        peer->close();
        QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Session Closed"));
        QVERIFY(board.eHost->Suggestions().empty());
        QVERIFY(board.Finder->AnnouncedName().empty());
        QVERIFY(!board.StatusBar1->Hint().ToLatin1().ends_with(TServiceDiscovery::LocalName()));
        QVERIFY(harness->messages.empty());
        harness->Destroy();
        printed = capture.Text();
    }
    machine->StartAvahi();
    QCOMPARE(QString::fromLocal8Bit(printed), QString());
}

void FoundCopiesTest::withoutTheDaemonTheProgramSaysNothing_data()
{
    QTest::addColumn<bool>("busRuns");
    QTest::newRow("no message bus") << false;
    QTest::newRow("a message bus without avahi-daemon") << true;
}

void FoundCopiesTest::withoutTheDaemonTheProgramSaysNothing()
{
    QFETCH(bool, busRuns);
    if (busRuns)
        machine->StopAvahi();
    QProcess copy;
    const ReservedPort portHeld;
    QVERIFY2(portHeld.Held(), qPrintable(portHeld.Failure()));
    const quint16 port = portHeld.Number();
    const QString host = busRuns ? "busonly" : "nobus";
    StartFarCopy(copy, host, port, {}, busRuns ? machine->BusAddress() : "unix:path=" + farDir.filePath("no-bus"));
    // Once a peer that came and went has made it save, its window and event loop have run.
    QTcpSocket peer;
    QVERIFY(QTest::qWaitFor([&] { return ComeAndGo(peer, port, farDir.filePath(host + "/lumaduel.dat")); }, 10000));
    copy.terminate();
    QVERIFY(copy.waitForFinished());
    if (busRuns)
        machine->StartAvahi();
    QCOMPARE(QString::fromLocal8Bit(copy.readAll()), QString());
}

BOARD_TEST_MAIN(FoundCopiesTest)
#include "tst_found_copies.moc"
