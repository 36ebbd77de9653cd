// How tools/play.sh starts LumaDuel for a player (start_lumaduel in tools/packages.sh): on port
// 19 where the program may be let listen there, given that right once through sudo, and
// otherwise on a free port that one line names with the reason; the history in the XDG state
// directory, and the player's arguments passed on. Each start runs in a network namespace of its
// own, so port 19 is surely free, and a mount namespace, for the file system it is set up on.
#include "system/SystemFixture.h"

#include <QScopeGuard>

#include <sys/stat.h>

using namespace SystemTest;

namespace {

const QString Packages = QFileInfo(__FILE__).dir().filePath("../../tools/packages.sh");
const QString Sudo = "/usr/bin/sudo";

// Where the program lies and what its user may do, set up before the start.
enum class Setup {
    Plain,           // a plain file system, and sudo allows the user nothing
    Sudo,            // as Plain, but sudo lets the user run setcap
    Granted,         // the program holds the right already, and sudo allows the user nothing
    NoSuid,          // the program holds the right on a file system mounted nosuid; sudo may setcap
    NoCapabilities,  // the program lies on a file system that holds no capabilities; sudo may setcap
    NoNewPrivileges, // the program holds the right, and the user's session may gain no privileges
};

// The ports a process's network namespace listens on, from its /proc/PID/net/tcp.
QList<int> Listening(qint64 pid)
{
    QList<int> ports;
    for (const QByteArray& line : ReadAll(QString("/proc/%1/net/tcp").arg(pid)).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[3] == "0A")
            ports << fields[1].split(':').value(1).toInt(nullptr, 16);
    }
    return ports;
}

// The lines that say why port 19 could not be had.
QStringList Refusals(const QByteArray& err)
{
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(err).split('\n'))
        if (line.startsWith("play.sh: ") && line.contains("may not listen on port 19"))
            lines << line;
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class PlayTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("starting as another user in namespaces of its own needs root");
        if (ReadAll("/proc/sys/net/ipv4/ip_unprivileged_port_start").trimmed().toInt() <= 19)
            QSKIP("every user may listen on port 19 here");
        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
    }

    void start_data()
    {
        QTest::addColumn<bool>("asRoot");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("port");  // 0: the free port that the refusal names
        QTest::addColumn<QString>("why"); // empty: no refusal
        QTest::addColumn<bool>("granted"); // the program file holds the right afterwards

        QTest::newRow("root needs no right") << true << Setup::Plain << QStringList() << 19 << "" << false;
        QTest::newRow("a user's copy is granted through sudo")
            << false << Setup::Sudo << QStringList() << 19 << "" << true;
        QTest::newRow("a granted copy asks sudo for nothing")
            << false << Setup::Granted << QStringList() << 19 << "" << true;
        QTest::newRow("sudo refuses") << false << Setup::Plain << QStringList() << 0 << "sudo" << false;
        QTest::newRow("a nosuid file system ignores the right")
            << false << Setup::NoSuid << QStringList() << 0 << "mounted nosuid" << true;
        QTest::newRow("a file system that holds no capabilities")
            << false << Setup::NoCapabilities << QStringList() << 0 << "sudo setcap failed" << false;
        QTest::newRow("a session that may gain no privileges")
            << false << Setup::NoNewPrivileges << QStringList() << 0 << "no_new_privs" << true;
        QTest::newRow("a port of the player's own")
            << false << Setup::Plain << QStringList{"--port", "4077"} << 4077 << "" << false;
    }

    void start()
    {
        QFETCH(bool, asRoot);
        QFETCH(Setup, setup);
        QFETCH(QStringList, arguments);
        QFETCH(int, port);
        QFETCH(QString, why);
        QFETCH(bool, granted);
        const bool sudoLets = setup == Setup::Sudo || setup == Setup::NoSuid || setup == Setup::NoCapabilities;
        if (sudoLets && !QFileInfo::exists(Sudo))
            QSKIP("sudo is not installed");

        // The work folder, where the program and tools/packages.sh are copied, must be reachable
        // by the normal user; home and the working directory are the user's.
        QTemporaryDir work;
        QVERIFY(work.isValid());
        QVERIFY(::chmod(QFile::encodeName(work.path()).constData(), 0755) == 0);
        const QString bin = work.filePath("bin"), home = work.filePath("home"), started = work.filePath("started"),
                      runtime = work.filePath("runtime"), program = bin + "/lumaduel";
        for (const QString& dir : {bin, home, started, runtime})
            QVERIFY(QDir().mkpath(dir));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        const uint user = asRoot ? 0 : NormalUser;
        for (const QString& dir : {home, started, runtime})
            QVERIFY(GiveTo(dir, user, asRoot ? 0 : NormalGroup));
        QVERIFY(QFile::copy(Packages, work.filePath("packages.sh")));
        // A sudoers file that lets the user run setcap, in the place of the system's.
        const QString sudoers = work.filePath("sudoers");
        {
            QFile file(sudoers);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(sudoLets ? "nobody ALL=(root) NOPASSWD: /usr/sbin/setcap\n" : "");
        }
        QVERIFY(::chmod(QFile::encodeName(sudoers).constData(), 0440) == 0);

        // As root in the new namespaces: the file system, the program on it and sudo's rules,
        // then the user's start. $0 is the work folder, $1 the program built, the rest go on.
        QString script = "set -e; PATH=$PATH:/usr/sbin:/sbin; w=$0; built=$1; shift; ";
        if (QFileInfo::exists(Sudo))
            script += "mount --bind \"$w/sudoers\" /etc/sudoers; ";
        if (setup == Setup::NoSuid)
            script += "mount -t tmpfs -o nosuid,mode=755 lumaduel-test \"$w/bin\"; ";
        if (setup == Setup::NoCapabilities)
            script += "mount -t ramfs -o mode=755 lumaduel-test \"$w/bin\"; ";
        script += "cp \"$built\" \"$w/bin/lumaduel\"; ";
        if (setup == Setup::Granted || setup == Setup::NoSuid || setup == Setup::NoNewPrivileges)
            script += "setcap cap_net_bind_service=+ep \"$w/bin/lumaduel\"; ";
        // The same start as tools/play.sh's, the user's own unless the row runs it as root.
        script += "exec ";
        if (!asRoot)
            script += QString("setpriv --reuid %1 --regid %2 --clear-groups %3-- ")
                          .arg(NormalUser)
                          .arg(NormalGroup)
                          .arg(setup == Setup::NoNewPrivileges ? "--no-new-privs " : "");
        script += "bash -c '. \"$0\" && start_lumaduel \"$@\"' \"$w/packages.sh\" \"$w/bin/lumaduel\" \"$@\"";

        QProcessEnvironment environment = x->Environment();
        environment.insert("HOME", home);
        environment.insert("XDG_STATE_HOME", home + "/state");
        environment.insert("XDG_RUNTIME_DIR", runtime);

        QProcess copy;
        DieWithTest(copy);
        copy.setProcessEnvironment(environment);
        copy.setWorkingDirectory(started);
        // setsid: no terminal of the test's for sudo to ask a password on.
        copy.start("setsid", QStringList{"unshare", "--net", "--mount", "--", "sh", "-c", script, work.path(),
                                         LUMADUEL_BINARY} +
                                 arguments + QStringList{"--no-discovery", "127.0.0.1"});
        QVERIFY(copy.waitForStarted());
        // Stopped however the test ends.
        const auto stop = qScopeGuard([&] {
            copy.kill();
            copy.waitForFinished();
        });

        // The same process becomes the program, in its own namespace, once all is set up.
        QByteArray err;
        QList<int> listening;
        const QString comm = QString("/proc/%1/comm").arg(copy.processId());
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         err += copy.readAllStandardError();
                         if (ReadAll(comm) == "lumaduel\n")
                             listening = Listening(copy.processId());
                         return !listening.isEmpty() || copy.state() == QProcess::NotRunning;
                     },
                     Patience),
                 err.constData());
        QVERIFY2(copy.state() == QProcess::Running, err.constData());

        const QStringList refusals = Refusals(err);
        if (why.isEmpty()) {
            QVERIFY2(refusals.isEmpty(), err.constData());
        } else {
            QVERIFY2(refusals.size() == 1 && refusals[0].contains(why), err.constData());
            static const QRegularExpression named("listens on port (\\d+)");
            const QRegularExpressionMatch match = named.match(refusals[0]);
            QVERIFY2(match.hasMatch(), qPrintable(refusals[0]));
            port = match.captured(1).toInt();
            QVERIFY(port > 1023);
        }
        QCOMPARE(listening, QList<int>{port});

        // It runs as the user, with only what the program file gives it.
        const QByteArray status = ReadAll(QString("/proc/%1/status").arg(copy.processId()));
        QVERIFY2(status.contains(QString("\nUid:\t%1\t").arg(user).toLatin1()), status.constData());

        // The host given on the command line is remembered, in the state directory only.
        const QString history = home + "/state/lumaduel/lumaduel.dat";
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(history), QByteArray("1\r\n0\r\n0\r\n127.0.0.1\r\n"), Patience);
        QCOMPARE(QDir(started).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        copy.kill();
        copy.waitForFinished();

        // What the program file holds afterwards, where it outlives the start's file system.
        if (setup != Setup::NoSuid && setup != Setup::NoCapabilities) {
            const Outcome caps = Run("/usr/sbin/getcap", {program}, QProcessEnvironment::systemEnvironment());
            QCOMPARE(caps.Out.contains("cap_net_bind_service=ep"), granted);
        }
    }

    void cleanupTestCase() { x.reset(); }
};

QTEST_GUILESS_MAIN(PlayTest)
#include "tst_play.moc"
