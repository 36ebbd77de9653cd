// Two partners play a thousand games against each other: every game ends, and neither grows.
#include "partner/Readiness.h"
#include "support/Sanitizers.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <signal.h>
#include <sys/prctl.h>

namespace {

constexpr int Games = 1000;
// In milliseconds, and spent by each wait on its own rather than by the test as a whole.
constexpr int Patience = 240000;
// Taken once the programs have settled, and again near the end.
constexpr int FirstLook = 100;
// Short of Games, so that a hundred games are still to come and the processes' entries in /proc
// are there to read.
constexpr int LastLook = 900;
// What a heap may wander by without holding anything more.
constexpr qint64 RssSlackKiB = 512;

// A field that could not be read keeps its -1, which the test tells apart from a real reading.
struct Usage {
    qint64 RssKiB = -1;
    int OpenFiles = -1;
};

// Reads the kernel's figures for a running process. A line "VmRSS:     5120 kB" loses its
// six-character label and its padding, and the first word left gives 5120.
Usage UsageOf(qint64 pid)
{
    Usage usage;
    QFile status(QString("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                usage.RssKiB = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    // Sockets and pipes appear here as links to no ordinary file, which QDir lists only with the
    // System filter.
    usage.OpenFiles = int(QDir(QString("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::System).size());
    return usage;
}

void Start(QProcess& partner, const QStringList& arguments)
{
    // Runs in the child before the program is loaded, and the setting outlives the load: a test
    // that dies midway leaves no partner playing on.
    partner.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    partner.start(PARTNER_BINARY, arguments);
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void thousandGames();
};

void SoakTest::thousandGames()
{
    const QStringList fast{"--pace", "0.0005", "--level", "hard"};
    QProcess listener, connector;
    Start(listener, QStringList{"--listen", "127.0.0.1:0", "--seed", "1"} + fast);
    // The newline is part of the match, so a port that has arrived only in part, such as 41 of
    // 41873, is not taken for the whole.
    static const QRegularExpression waiting(QRegularExpression::escape(PartnerReadyText) +
                                            "(127\\.0\\.0\\.1:\\d+)\\n");
    QByteArray said;
    QRegularExpressionMatch match;
    QVERIFY(QTest::qWaitFor(
        [&] {
            said += listener.readAllStandardError();
            return (match = waiting.match(QString::fromLatin1(said))).hasMatch();
        },
        Patience));
    Start(connector, QStringList{"--connect", match.captured(1), "--games", QString::number(Games), "--seed", "2"} +
                         fast);

    QByteArray listenerOut, connectorOut;
    Usage firstListener, firstConnector, lastListener, lastConnector;
    // Both sides must have printed a line for each of the games before either is measured. The
    // comma expression stores the two readings and yields true, and is reached only if the wait
    // succeeded.
    const auto look = [&](int games, Usage& ofListener, Usage& ofConnector) {
        return QTest::qWaitFor(
            [&] {
                listenerOut += listener.readAllStandardOutput();
                connectorOut += connector.readAllStandardOutput();
                return connectorOut.count('\n') >= games && listenerOut.count('\n') >= games;
            },
            Patience) &&
               ((ofListener = UsageOf(listener.processId())), (ofConnector = UsageOf(connector.processId())), true);
    };
    QVERIFY(look(FirstLook, firstListener, firstConnector));
    QVERIFY(look(LastLook, lastListener, lastConnector));

    QVERIFY(connector.waitForFinished(Patience));
    QVERIFY(listener.waitForFinished(Patience));
    for (QProcess* partner : {&listener, &connector}) {
        // The listener's ready line was taken out while waiting for it, so anything found here is
        // unexpected.
        QCOMPARE(partner->readAllStandardError(), QByteArray());
        QCOMPARE(partner->exitStatus(), QProcess::NormalExit);
        QCOMPARE(partner->exitCode(), 0);
    }
    listenerOut += listener.readAllStandardOutput();
    connectorOut += connector.readAllStandardOutput();

    // Every game ended on both sides, in order, each side's time the other's board time.
    static const QRegularExpression line("^game (\\d+): partner (\\S+) s, board (\\S+) s, (.*)$");
    // Without the trim, the last newline would add an empty entry and make the count 1001.
    const QList<QByteArray> heard = listenerOut.trimmed().split('\n');
    const QList<QByteArray> told = connectorOut.trimmed().split('\n');
    QCOMPARE(heard.size(), Games);
    QCOMPARE(told.size(), Games);
    for (int game = 0; game < Games; ++game) {
        const auto a = line.match(QString::fromLatin1(heard[game]));
        const auto b = line.match(QString::fromLatin1(told[game]));
        QVERIFY2(a.hasMatch() && b.hasMatch(), heard[game] + " / " + told[game]);
        QCOMPARE(a.captured(1).toInt(), game + 1);
        QCOMPARE(b.captured(1).toInt(), game + 1);
        // Compared as text: "partner 5.02 s, board 9.34 s" here needs "partner 9.34 s, board 5.02
        // s" there.
        QCOMPARE(a.captured(2), b.captured(3));
        QCOMPARE(a.captured(3), b.captured(2));
    }

    qInfo("resident KiB from game %d to %d: listener %lld -> %lld, connector %lld -> %lld; open files %d -> %d, %d -> %d",
          FirstLook, LastLook, firstListener.RssKiB, lastListener.RssKiB, firstConnector.RssKiB, lastConnector.RssKiB,
          firstListener.OpenFiles, lastListener.OpenFiles, firstConnector.OpenFiles, lastConnector.OpenFiles);
    // Two failed readings of -1 would otherwise pass as no growth.
    QVERIFY(firstListener.RssKiB > 0 && firstConnector.RssKiB > 0);
    QCOMPARE(lastListener.OpenFiles, firstListener.OpenFiles);
    QCOMPARE(lastConnector.OpenFiles, firstConnector.OpenFiles);
    // Comes after the open files, so those are compared under the sanitizer too.
    if (HeapHoldsFreedMemory)
        QSKIP("resident memory is not compared under AddressSanitizer, which holds freed memory back");
    // Only growth counts: from 8000 KiB, 8512 passes and 8513 fails, while a smaller figure
    // passes.
    QVERIFY(lastListener.RssKiB - firstListener.RssKiB <= RssSlackKiB);
    QVERIFY(lastConnector.RssKiB - firstConnector.RssKiB <= RssSlackKiB);
}

QTEST_GUILESS_MAIN(SoakTest)
#include "tst_soak.moc"
