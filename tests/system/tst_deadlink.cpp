// Two real copies on two "machines" (network namespaces joined by a veth link) play until one
// has sent its finish, and then the link drops every packet: both copies end the session as a
// close does within the keep-alive's bound, the one whose finish waits for an acknowledgement
// too. The bound is the program's own and cannot be shortened, so this test waits it out (about
// a minute and a half). Needs root; skipped otherwise.
#include "system/SystemFixture.h"
#include "support/PrivateAvahi.h"

#include <QElapsedTimer>

using namespace SystemTest;

namespace {

constexpr QPoint BesideTheFirst(700, 187);
// The program's keep-alive: probes after 60 s of silence, three of them 10 s apart; data left
// unacknowledged ends the connection after as long.
constexpr int KeepAliveIdleMs = 60000;
constexpr int DeadLinkBoundMs = KeepAliveIdleMs + 3 * 10000;

// Two network namespaces of the test's own, each with one end of a veth pair.
class TwoMachineLink {
public:
    TwoMachineLink()
    {
        for (const char* prefix : {"ldla", "ldlb"}) {
            names << namespaces.Add(prefix, why);
            if (names.last().isEmpty())
                return;
        }
        QStringList steps = {"-n " + names[0] + " link add eth0 type veth peer name eth0 netns " + names[1]};
        for (int i = 0; i < 2; ++i)
            steps << "-n " + names[i] + " address add " + Address(i) + "/24 dev eth0"
                  << "-n " + names[i] + " link set eth0 up"
                  << "-n " + names[i] + " link set lo up";
        ready = PrivateNetwork::Namespaces::Run(steps, why);
    }

    static QString Address(int machine) { return QString("10.218.0.%1").arg(machine + 1); }

    // Runs a command in machine i; true when it succeeded.
    bool In(int machine, const QStringList& command, QString* output = nullptr) const
    {
        return PrivateNetwork::Succeeds("ip", QStringList{"netns", "exec", names[machine]} + command, output);
    }

    // From now on neither machine takes in any packet: what is sent is lost on the way.
    bool Cut(QString& failure) const
    {
        for (int i = 0; i < 2; ++i)
            if (!In(i, {"nft", "add table inet cut; add chain inet cut in { type filter hook input priority 0; "
                               "policy drop; }"},
                    &failure))
                return false;
        return true;
    }

    bool ready = false;
    QString why;
    QStringList names;

private:
    PrivateNetwork::Namespaces namespaces;
};

} // namespace

class DeadLinkTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;
    std::unique_ptr<TwoMachineLink> link;
    QTemporaryDir runtime;

    // Starts a copy on machine i on the game's own port, and waits for its board.
    bool Launch(LumaDuel& copy, int i)
    {
        QProcessEnvironment environment = x->Environment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        copy.Process().setProcessEnvironment(environment);
        copy.Process().start("ip", {"netns", "exec", link->names[i], LUMADUEL_BINARY});
        return copy.FindBoard();
    }

    // For each game connection of machine i, the bytes it sent that wait for an
    // acknowledgement; {-1} when the machine cannot tell.
    QList<qint64> Unacknowledged(int machine) const
    {
        QString output;
        if (!link->In(machine, {"ss", "-Htn", "state", "established"}, &output))
            return {-1};
        QList<qint64> queues;
        // Recv-Q, Send-Q, the local address and the peer's.
        for (const QString& line : output.split('\n', Qt::SkipEmptyParts))
            queues << line.split(' ', Qt::SkipEmptyParts).value(1).toLongLong();
        return queues;
    }

private slots:
    void initTestCase()
    {
        link = std::make_unique<TwoMachineLink>();
        if (!link->ready)
            QSKIP(qPrintable(link->why));
        QString output;
        if (!link->In(0, {"nft", "list", "tables"}, &output))
            QSKIP(qPrintable("nftables cannot be used here: " + output));
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
    }

    void linkLostWithTheFinishInFlight()
    {
        LumaDuel a(*x), b(*x);
        QVERIFY(Launch(a, 0));
        QVERIFY(Launch(b, 1));
        b.MoveTo(BesideTheFirst);

        // B connects to A, A accepts, each sends a one-press pattern and starts solving.
        b.TypeHost(TwoMachineLink::Address(0));
        b.Click(Layout::bConnect);
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bAccept, true, "A's Accept"); });
        a.Click(Layout::bAccept);
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bSend, true, "A's Send"); });
        const QPoint aPress(1, 3), bPress(3, 1);
        SendAndStartSolving(*x, a, aPress, b, bPress);
        if (QTest::currentTestFailed())
            return;
        // Nothing is in flight either way.
        QTRY_COMPARE_WITH_TIMEOUT(Unacknowledged(0), QList<qint64>{0}, Patience);
        QTRY_COMPARE_WITH_TIMEOUT(Unacknowledged(1), QList<qint64>{0}, Patience);

        // The link dies, and A solves: its finish goes out and is never acknowledged.
        QString why;
        QVERIFY2(link->Cut(why), qPrintable(why));
        a.Click(Layout::BottomCell(bPress.x(), bPress.y()));
        QElapsedTimer sinceTheFinish;
        sinceTheFinish.start();
        AWAIT([&](const QImage& s) {
            return a.BottomBoardShows(s, TCells{}) + a.LabelIs(s, Layout::LocTimeLabel, true, "A's time");
        });
        const QList<qint64> inFlight = Unacknowledged(0);
        QVERIFY2(inFlight.size() == 1 && inFlight[0] > 0, "A's finish was not left waiting for an acknowledgement");

        // Each copy resets its game as at a close, within the bound; A not before the probes'
        // idle minute, which would give up on a link that only hiccups.
        qint64 aEnded = -1, bEnded = -1;
        QString waiting;
        const bool bothEnded = QTest::qWaitFor(
            [&] {
                const QImage s = x->Screenshot();
                if (s.isNull())
                    return false;
                const QString aProblems =
                    a.BottomBoardHidden(s) + a.LabelIs(s, Layout::LocTimeLabel, false, "A's time");
                const QString bProblems = b.BottomBoardHidden(s);
                if (aEnded < 0 && aProblems.isEmpty())
                    aEnded = sinceTheFinish.elapsed();
                if (bEnded < 0 && bProblems.isEmpty())
                    bEnded = sinceTheFinish.elapsed();
                waiting = (aEnded < 0 ? "A still plays (" + aProblems.section("; ", 0, 0) + "); " : QString()) +
                          (bEnded < 0 ? "B still plays (" + bProblems.section("; ", 0, 0) + ")" : QString());
                return aEnded >= 0 && bEnded >= 0;
            },
            DeadLinkBoundMs + Patience);
        QVERIFY2(bothEnded, qPrintable(QString("%1 s after the finish: %2")
                                           .arg(sinceTheFinish.elapsed() / 1000)
                                           .arg(waiting)));
        QVERIFY2(aEnded >= KeepAliveIdleMs, qPrintable(QString("A ended after only %1 ms").arg(aEnded)));
        qInfo("sessions ended %lld s (A) and %lld s (B) after the finish", aEnded / 1000, bEnded / 1000);
        QCOMPARE(Unacknowledged(0), QList<qint64>{});
        QCOMPARE(Unacknowledged(1), QList<qint64>{});
    }

    void cleanupTestCase()
    {
        x.reset();
        link.reset();
    }
};

QTEST_GUILESS_MAIN(DeadLinkTest)
#include "tst_deadlink.moc"
