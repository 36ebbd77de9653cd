// The hand-off between a later start and the copy that runs: where they meet, a request and its
// answer over a real local socket, a socket that a live copy holds or a dead one left behind,
// and clients that send too much or a server that never answers.
#include "sockets/HandOff.h"
#include "support/Application.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>

namespace {

// What to find at the path before the server listens.
enum class Before { Nothing, LiveServer, DeadCopysSocket };

// Leaves a socket file at path whose listener is gone, as a copy that was killed leaves it.
bool LeaveDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

Q_DECLARE_METATYPE(Before)

class HandOffTest : public QObject {
    Q_OBJECT

private slots:
    void meetsInTheRuntimeDirectory_data();
    void meetsInTheRuntimeDirectory();
    void serverAnswersTheRequest_data();
    void serverAnswersTheRequest();
    void nobodyServing();
    void serverThatNeverAnswers();
    void requestTooLongIsNotHeard();

private:
    // Hands the request over as a later start does, from a thread of its own, while this one
    // runs the server's events.
    static std::optional<String> HandOver(const QString& path, const String& request, int timeoutMs = 10000)
    {
        auto answer = std::async(std::launch::async, [&] { return HandOff(path.toStdString(), request, timeoutMs); });
        (void)QTest::qWaitFor(
            [&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
            timeoutMs + 5000);
        return answer.get();
    }
};

void HandOffTest::meetsInTheRuntimeDirectory_data()
{
    QTest::addColumn<QByteArray>("runtime");
    QTest::addColumn<QString>("path");
    QTest::newRow("runtime directory set") << QByteArray("/run/user/1000") << "/run/user/1000/lumaduel-<uid>.handoff";
    QTest::newRow("unset") << QByteArray() << "";
    QTest::newRow("empty") << QByteArray("") << "";
    // The XDG rules ignore a relative path.
    QTest::newRow("relative") << QByteArray("run/user") << "";
}

void HandOffTest::meetsInTheRuntimeDirectory()
{
    QFETCH(QByteArray, runtime);
    QFETCH(QString, path);
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
    const String found = HandOffPath("lumaduel");
    if (wasSet)
        qputenv("XDG_RUNTIME_DIR", before);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(QString::fromStdString(found), path.replace("<uid>", QString::number(::getuid())));
}

void HandOffTest::serverAnswersTheRequest_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<bool>("serves");
    QTest::newRow("nothing there") << Before::Nothing << true;
    QTest::newRow("a live copy serves there") << Before::LiveServer << false;
    QTest::newRow("a dead copy's socket") << Before::DeadCopysSocket << true;
}

void HandOffTest::serverAnswersTheRequest()
{
    QFETCH(Before, before);
    QFETCH(bool, serves);
    QTemporaryDir runtime;
    const QString path = runtime.filePath("lumaduel-1.handoff");

    TComponent owner(nullptr);
    std::vector<String> firstHeard, heard;
    THandOffServer first(&owner);
    first.OnRequest = [&](TObject*, const String& request) {
        firstHeard.push_back(request);
        return "first heard " + request;
    };
    if (before == Before::LiveServer)
        QVERIFY(first.Listen(path.toStdString()));
    if (before == Before::DeadCopysSocket)
        QVERIFY(LeaveDeadSocket(path));

    THandOffServer server(&owner);
    server.OnRequest = [&](TObject* sender, const String& request) {
        [&] { QCOMPARE(sender, &server); }();
        heard.push_back(request);
        return "heard " + request;
    };
    QCOMPARE(server.Listen(path.toStdString()), serves);
    // Only the user may reach the socket.
    const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup;
    QCOMPARE(QFileInfo(path).permissions() & others, QFile::Permissions());

    const std::optional<String> answer = HandOver(path, "lumaduel://example.org:4019");
    QVERIFY(answer);
    if (serves) {
        QCOMPARE(*answer, String("heard lumaduel://example.org:4019"));
        QCOMPARE(heard, std::vector<String>{"lumaduel://example.org:4019"});
        QVERIFY(firstHeard.empty());
    } else {
        QCOMPARE(*answer, String("first heard lumaduel://example.org:4019"));
        QCOMPARE(firstHeard, std::vector<String>{"lumaduel://example.org:4019"});
        QVERIFY(heard.empty());
    }
    // Each later start gets its own answer.
    QCOMPARE(HandOver(path, "again").value_or(""), String(serves ? "heard again" : "first heard again"));
}

void HandOffTest::nobodyServing()
{
    QTemporaryDir runtime;
    QCOMPARE(HandOver(runtime.filePath("nobody.handoff"), "lumaduel://example.org"), std::nullopt);
    const QString dead = runtime.filePath("dead.handoff");
    QVERIFY(LeaveDeadSocket(dead));
    QCOMPARE(HandOver(dead, "lumaduel://example.org"), std::nullopt);
}

void HandOffTest::serverThatNeverAnswers()
{
    QTemporaryDir runtime;
    QLocalServer silent;
    QVERIFY(silent.listen(runtime.filePath("silent.handoff")));
    QCOMPARE(HandOver(silent.fullServerName(), "lumaduel://example.org", 300), std::nullopt);
}

void HandOffTest::requestTooLongIsNotHeard()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath("lumaduel-1.handoff");
    TComponent owner(nullptr);
    THandOffServer server(&owner);
    int heard = 0;
    server.OnRequest = [&](TObject*, const String&) {
        ++heard;
        return String("heard");
    };
    QVERIFY(server.Listen(path.toStdString()));

    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(5000));
    client.write(QByteArray(8192, 'x'));
    QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(heard, 0);
    QCOMPARE(client.readAll(), QByteArray("\n"));
}

APPLICATION_TEST_MAIN(HandOffTest)
#include "tst_handoff.moc"
