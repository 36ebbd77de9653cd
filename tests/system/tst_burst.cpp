// A real LumaDuel process against bursts of connections: thousands of attempts, a burst while
// the program is stopped, hundreds held open at once; the listener must go on accepting, with
// open files and memory back where they started.
#include "support/Ports.h"
#include "support/Sanitizers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// Starts a non-blocking connection attempt from source to 127.0.0.1:port; the descriptor, or -1.
int StartConnect(quint16 port, const char* source = "127.0.0.1")
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void CloseAll(std::vector<int>& fds)
{
    for (const int fd : fds)
        ::close(fd);
    fds.clear();
}

// Connections waiting in the accept queue of the socket listening on port (from /proc/net/tcp).
int AcceptQueue(quint16 port)
{
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray wanted = ":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields[1].endsWith(wanted) && fields[3] == "0A")
            return fields[4].split(':').value(1).toInt(nullptr, 16);
    }
    return -1;
}

// True when process pid holds the server end of the loopback connection whose client end is
// on clientPort: the program has accepted that connection and keeps it (from /proc/net/tcp and
// the process's descriptors).
bool HoldsConnectionFrom(qint64 pid, quint16 serverPort, quint16 clientPort)
{
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const auto endsWithPort = [](const QByteArray& address, quint16 port) {
        return address.endsWith(":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0'));
    };
    QByteArray inode;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Established (01); connections of the bursts in TIME_WAIT may share the ports.
        if (fields.size() > 9 && endsWithPort(fields[1], serverPort) && endsWithPort(fields[2], clientPort) &&
            fields[3] == "01")
            inode = fields[9];
    }
    if (inode.isEmpty())
        return false;
    const QDir descriptors(QString("/proc/%1/fd").arg(pid));
    for (const QString& name : descriptors.entryList(QDir::Files | QDir::System))
        if (QFile::symLinkTarget(descriptors.filePath(name)).endsWith("socket:[" + QString::fromLatin1(inode) + "]"))
            return true;
    return false;
}

int OpenFiles(qint64 pid)
{
    return int(QDir(QString("/proc/%1/fd").arg(pid)).entryList(QDir::Files | QDir::System).size());
}

qint64 ResidentKiB(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').value(0).toLongLong();
    return -1;
}

QByteArray OpenFileLimits(qint64 pid)
{
    QFile limits(QString("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith("Max open files"))
            return line.mid(14).simplified();
    return {};
}

} // namespace

class BurstTest : public QObject {
    Q_OBJECT

private slots:
    void listenerSurvivesBursts();
    // A failed check leaves the program stopped or running; it must not outlive the test.
    void cleanup()
    {
        if (game.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(game.processId()), SIGCONT);
        game.kill();
        game.waitForFinished();
    }

private:
    bool Drained();
    bool Connects(const char* source);

    // Held for the whole test, so nobody else can take the port the program listens on.
    const ReservedPort reserved;
    quint16 port = 0;
    QProcess game;
};

bool BurstTest::Drained()
{
    return QTest::qWaitFor([this] { return AcceptQueue(port) == 0; }, 20000);
}

// A peer from source connects and stays until the program holds the connection, which shows
// it was accepted and adopted.
bool BurstTest::Connects(const char* source)
{
    QTcpSocket peer;
    if (!peer.bind(QHostAddress(QString(source))))
        return false;
    peer.connectToHost(QHostAddress::LocalHost, port);
    if (!peer.waitForConnected(5000))
        return false;
    return QTest::qWaitFor([&] { return HoldsConnectionFrom(game.processId(), port, peer.localPort()); }, 10000);
}

void BurstTest::listenerSurvivesBursts()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner));
    QVERIFY2(reserved.Held(), qPrintable(reserved.Failure()));
    port = reserved.Number();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    game.setProcessEnvironment(environment);
    game.setWorkingDirectory(dir.path());
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    // Started with the usual soft limit of 1,024 descriptors, which the program raises.
    game.start("/bin/sh", {"-c", "ulimit -Sn 1024 && exec \"$0\" --port \"$1\"", LUMADUEL_BINARY,
                           QString::number(port)});
    QVERIFY(game.waitForStarted());
    const qint64 pid = game.processId();
    QVERIFY(QTest::qWaitFor([this] { return AcceptQueue(port) == 0; }, 20000));
    QVERIFY(Connects("127.0.0.1"));

    const QList<QByteArray> limits = OpenFileLimits(pid).split(' ');
    QVERIFY(limits.size() >= 2);
    QCOMPARE(limits[0], limits[1]);

    const int filesAtStart = OpenFiles(pid);
    const qint64 memoryAtStart = ResidentKiB(pid);
    QVERIFY(filesAtStart > 0 && memoryAtStart > 0);

    // 10,000 attempts that connect and close at once, a thousand at a time.
    std::vector<int> clients;
    for (int batch = 0; batch < 10; ++batch) {
        for (int i = 0; i < 1000; ++i) {
            const int fd = StartConnect(port);
            QVERIFY(fd >= 0);
            clients.push_back(fd);
        }
        CloseAll(clients);
        QVERIFY(Drained());
    }
    QCOMPARE(game.state(), QProcess::Running);

    // 4,000 while the program is stopped: the kernel queues them, and they all come at once.
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    for (int i = 0; i < 4000; ++i) {
        const int fd = StartConnect(port);
        QVERIFY(fd >= 0);
        clients.push_back(fd);
    }
    QThread::msleep(200);
    QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
    QVERIFY(Drained());
    CloseAll(clients);
    QCOMPARE(game.state(), QProcess::Running);

    // 200 held open at once, then let go.
    for (int i = 0; i < 200; ++i) {
        const int fd = StartConnect(port);
        QVERIFY(fd >= 0);
        clients.push_back(fd);
    }
    QVERIFY(Drained());
    CloseAll(clients);

    // The listener still takes a peer, and the program gives back what the bursts took.
    QVERIFY(Connects("127.0.0.2"));
    QVERIFY(QTest::qWaitFor([&] { return OpenFiles(pid) <= filesAtStart; }, 20000));
    const qint64 memoryAfter = ResidentKiB(pid);
    qInfo("open files %d -> %d, resident %lld KiB -> %lld KiB", filesAtStart, OpenFiles(pid), memoryAtStart,
          memoryAfter);
    game.terminate();
    QVERIFY(game.waitForFinished(10000));
    if (HeapHoldsFreedMemory)
        QSKIP("resident memory is not compared under AddressSanitizer, which holds freed memory back");
    QVERIFY2(memoryAfter < memoryAtStart + 8 * 1024, "resident memory grew by more than 8 MiB");
}

int main(int argc, char** argv)
{
    // The bursts hold thousands of client descriptors in this process.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    QCoreApplication application(argc, argv);
    BurstTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_burst.moc"
