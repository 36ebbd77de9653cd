// Two real copies on a slow link (a proxy in the test delays every byte 0.3 s each way) with a
// player who presses Play Again twice: three games end in step, and both files agree.
#include "system/SystemFixture.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

using namespace SystemTest;

namespace {

constexpr QPoint BesideTheFirst(700, 187);
constexpr int DelayMilliseconds = 300;

// Forwards every connection it takes to 127.0.0.1:target, each way after the delay, in order.
class DelayingProxy : public QObject {
public:
    explicit DelayingProxy(quint16 target) : target(target)
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* near = server.nextPendingConnection()) {
                auto* far = new QTcpSocket(this);
                far->connectToHost(QHostAddress::LocalHost, this->target);
                Forward(near, far, toListener);
                Forward(far, near, toConnector);
            }
        });
    }

    quint16 Port() const { return server.serverPort(); }
    // Nothing taken is still waiting to be passed on.
    bool Idle() const { return inFlight == 0; }
    // Bytes passed on so far to the copy that connected through the proxy.
    qint64 ToConnector() const { return toConnector; }

private:
    void Forward(QTcpSocket* from, QTcpSocket* to, qint64& delivered)
    {
        QObject::connect(from, &QIODevice::readyRead, this, [this, from, to, &delivered] {
            const QByteArray bytes = from->readAll();
            ++inFlight;
            QTimer::singleShot(DelayMilliseconds, Qt::PreciseTimer, to, [this, to, bytes, &delivered] {
                to->write(bytes);
                to->flush();
                delivered += bytes.size();
                --inFlight;
            });
        });
    }

    quint16 target;
    QTcpServer server;
    int inFlight = 0;
    qint64 toListener = 0;
    qint64 toConnector = 0;
};

// The results of a history file: pairs of own time and opponent's time, newest first.
QList<QPair<QByteArray, QByteArray>> Results(const QByteArray& history, int hosts)
{
    const QList<QByteArray> lines = history.split('\n');
    QList<QPair<QByteArray, QByteArray>> results;
    const int games = lines.value(1).trimmed().toInt();
    for (int game = 0; game < games; ++game)
        results << qMakePair(lines.value(3 + hosts + 2 * game).trimmed(), lines.value(4 + hosts + 2 * game).trimmed());
    return results;
}

} // namespace

class SlowLinkTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;

private slots:
    void initTestCase()
    {
        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
    }

    void impatientReplayOnASlowLinkStaysInStep()
    {
        LumaDuel a(*x), b(*x);
        QVERIFY(a.Launch());
        QVERIFY(b.Launch());
        b.MoveTo(BesideTheFirst);
        DelayingProxy proxy(a.Port());
        b.TypeHost(QString("127.0.0.1:%1").arg(proxy.Port()));
        b.Click(Layout::bConnect);
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bAccept, true, "A's Accept"); });
        a.Click(Layout::bAccept);
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bAccept, false, "A's Accept"); });

        const QPoint aPress(1, 1), bPress(3, 2);
        // Each player acts as soon as the board lets them; A sends early when it can.
        bool aSentEarly = false;
        for (int game = 1; game <= 3; ++game) {
            if (!std::exchange(aSentEarly, false)) {
                a.DrawSolvedBy(aPress);
                AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bSend, true, "A's Send"); });
                a.Click(Layout::bSend);
            }
            b.DrawSolvedBy(bPress);
            AWAIT([&](const QImage& s) { return b.ButtonIs(s, Layout::bSend, true, "B's Send"); });
            b.Click(Layout::bSend);
            AWAIT([&](const QImage& s) {
                return a.ButtonIs(s, Layout::bStartSolve, true, "A's Start Solving") +
                       b.ButtonIs(s, Layout::bStartSolve, true, "B's Start Solving");
            });
            a.Click(Layout::bStartSolve);
            b.Click(Layout::bStartSolve);
            AWAIT([&](const QImage& s) {
                const QString problems = a.BottomBoardShows(s, PressedOn(bPress.x(), bPress.y())) + b.BottomBoardShows(s, PressedOn(aPress.x(), aPress.y()));
                return problems.isEmpty() ? problems : QString("game %1: %2").arg(game).arg(problems);
            });
            a.Click(Layout::BottomCell(bPress.x(), bPress.y()));
            b.Click(Layout::BottomCell(aPress.x(), aPress.y()));
            AWAIT([&](const QImage& s) {
                return a.ButtonIs(s, Layout::bPlayAgain, true, QString("A's Play Again, game %1").arg(game)) +
                       b.ButtonIs(s, Layout::bPlayAgain, true, QString("B's Play Again, game %1").arg(game));
            });
            if (game % 2 == 1) {
                // B's player presses twice before any answer can come back, and A's asks at once:
                // B's second request reaches A after A's new game began.
                b.Click(Layout::bPlayAgain);
                b.Click(Layout::bPlayAgain);
                a.Click(Layout::bPlayAgain);
            } else {
                // A's player asks first; if that already started a new game on A, A's player
                // draws and sends at once, while B still shows the game that ended.
                a.Click(Layout::bPlayAgain);
                QTRY_VERIFY_WITH_TIMEOUT(proxy.Idle(), Patience);
                if (a.ButtonIs(x->Screenshot(), Layout::bPlayAgain, false, "").isEmpty()) {
                    a.DrawSolvedBy(aPress);
                    AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bSend, true, "A's early Send"); });
                    const qint64 before = proxy.ToConnector();
                    a.Click(Layout::bSend);
                    aSentEarly = true;
                    QTRY_VERIFY_WITH_TIMEOUT(proxy.ToConnector() >= before + 25, Patience);
                }
                // A puzzle that comes after the game ended waits for the next game.
                AWAIT([&](const QImage& s) {
                    return b.ButtonIs(s, Layout::bStartSolve, false, "B's Start Solving after Game Over");
                });
                b.Click(Layout::bPlayAgain);
            }
            AWAIT([&](const QImage& s) {
                QString problems;
                for (const auto& [copy, name] : {std::pair{&a, "A"}, {&b, "B"}}) {
                    problems += copy->BottomBoardHidden(s);
                    problems += copy->ButtonIs(s, Layout::bPlayAgain, false, QString(name) + "'s Play Again");
                }
                return problems + b.TopBoardShows(s, TCells{});
            });
            QTRY_VERIFY_WITH_TIMEOUT(proxy.Idle(), Patience);
            QCOMPARE(Results(a.History(), 1).size(), game);
            QCOMPARE(Results(b.History(), 1).size(), game);
        }

        // Three games on each side, each side's own time the other's opponent time.
        const auto aResults = Results(a.History(), 1), bResults = Results(b.History(), 1);
        QCOMPARE(aResults.size(), 3);
        QCOMPARE(bResults.size(), 3);
        for (int game = 0; game < 3; ++game) {
            QCOMPARE(aResults[game].first, bResults[game].second);
            QCOMPARE(aResults[game].second, bResults[game].first);
        }
        QVERIFY(a.History().startsWith("1\r\n3\r\n0\r\n127.0.0.1\r\n"));
        QVERIFY(b.History().startsWith(QString("1\r\n3\r\n0\r\n127.0.0.1:%1\r\n").arg(proxy.Port()).toLatin1()));
    }

    void cleanupTestCase() { x.reset(); }
};

QTEST_GUILESS_MAIN(SlowLinkTest)
#include "tst_slowlink.moc"
