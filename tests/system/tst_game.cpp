// Two real copies play whole games over loopback under X input, and one restarts to show what it kept.
#include "system/SystemFixture.h"

#include <QTcpSocket>

#include <sys/stat.h>

using namespace SystemTest;

namespace {

// The second copy's board goes here, so that the two boards do not cover each other.
constexpr QPoint BesideTheFirst(700, 187);

// The drop-down arrow at the right end of the host box.
constexpr QPoint HostListArrow(Layout::eHost.right() - 8, Layout::eHost.center().y());

// A history file after one game: the counters, one host, own time and opponent's time.
QRegularExpression OneGameHistory(const QString& host)
{
    return QRegularExpression("\\A1\r\n1\r\n0\r\n" + QRegularExpression::escape(host) + "\r\n(\\d+)\r\n(\\d+)\r\n\\z");
}

} // namespace

class GameTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;

    // Starts both copies, B's board beside A's, and has B's player connect to A.
    static bool LaunchAndConnect(LumaDuel& a, LumaDuel& b)
    {
        if (!a.Launch() || !b.Launch())
            return false;
        b.MoveTo(BesideTheFirst);
        b.TypeHost(a.Address());
        b.Click(Layout::bConnect);
        return true;
    }

    static QString Centre(const LumaDuel& copy, const QImage& shot, const QRect& shape, QRgb colour,
                          const QString& what)
    {
        return copy.AreaIs(shot, {shape.center(), QSize(1, 1)}, colour, what);
    }

private slots:
    void initTestCase()
    {
        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
    }

    void wholeGame_data()
    {
        QTest::addColumn<bool>("aFinishesFirst");
        QTest::addColumn<QPoint>("aPress");
        QTest::addColumn<QPoint>("bPress");
        // The second to finish goes astray first: one press elsewhere, and back.
        QTest::addColumn<QPoint>("detour");
        QTest::newRow("A finishes first") << true << QPoint(2, 2) << QPoint(0, 0) << QPoint(1, 2);
        QTest::newRow("B finishes first") << false << QPoint(4, 3) << QPoint(1, 1) << QPoint(0, 4);
    }

    void wholeGame()
    {
        QFETCH(bool, aFinishesFirst);
        QFETCH(QPoint, aPress);
        QFETCH(QPoint, bPress);
        QFETCH(QPoint, detour);
        LumaDuel a(*x), b(*x);
        // B connects to A by address and port; A is asked, and each remembers the other.
        QVERIFY(LaunchAndConnect(a, b));
        AWAIT([&](const QImage& s) {
            return a.ButtonIs(s, Layout::bAccept, true, "A's Accept") +
                   a.ButtonIs(s, Layout::bConnect, false, "A's Connect") +
                   b.ButtonIs(s, Layout::bConnect, false, "B's Connect");
        });
        QTRY_COMPARE_WITH_TIMEOUT(b.History(), "1\r\n0\r\n0\r\n" + a.Address().toLatin1() + "\r\n", Patience);
        // A remembers B only once its player accepts.
        QCOMPARE(a.History(), QByteArray());

        a.Click(Layout::bAccept);
        AWAIT([&](const QImage& s) {
            return a.ButtonIs(s, Layout::bAccept, false, "A's Accept") +
                   a.ButtonIs(s, Layout::bSend, true, "A's Send") +
                   a.LabelIs(s, {240, 152, 73, 33}, true, "A's AwayStatusLabel") +
                   b.ButtonIs(s, Layout::bSend, false, "B's Send");
        });
        QTRY_COMPARE_WITH_TIMEOUT(a.History(), QByteArray("1\r\n0\r\n0\r\n127.0.0.1\r\n"), Patience);

        // Each draws a pattern of one press; the indicators call it solvable and Send is usable.
        a.DrawSolvedBy(aPress);
        b.DrawSolvedBy(bPress);
        AWAIT([&](const QImage& s) {
            QString problems;
            for (const auto& [copy, press, name] : {std::tuple{&a, aPress, "A"}, {&b, bPress, "B"}}) {
                problems += copy->TopBoardShows(s, PressedOn(press.x(), press.y()));
                problems += Centre(*copy, s, Layout::SolvableImg, Colour::Green, QString(name) + "'s SolvableImg");
                problems += Centre(*copy, s, Layout::NotSolvableImg, Colour::Gray, QString(name) + "'s NotSolvableImg");
                problems += copy->ButtonIs(s, Layout::bSend, true, QString(name) + "'s Send");
            }
            return problems;
        });

        // Both sent and received: Start Solving is usable, and the puzzles stay hidden.
        a.Click(Layout::bSend);
        b.Click(Layout::bSend);
        // A stranger from another address connects to A in the middle of the game and claims
        // to have finished: the game goes on on both copies as if it had never come, and
        // nothing is recorded for it.
        QTcpSocket stranger;
        QVERIFY(stranger.bind(QHostAddress("127.0.0.2")));
        stranger.connectToHost(QHostAddress::LocalHost, a.Port());
        QVERIFY(stranger.waitForConnected(Patience));
        stranger.write("DO1");
        QVERIFY(stranger.waitForBytesWritten(Patience));
        AWAIT([&](const QImage& s) {
            QString problems;
            for (const auto& [copy, name] : {std::pair{&a, "A"}, {&b, "B"}}) {
                problems += copy->ButtonIs(s, Layout::bSend, false, QString(name) + "'s Send");
                problems += copy->ButtonIs(s, Layout::bStartSolve, true, QString(name) + "'s Start Solving");
                problems += copy->BottomBoardHidden(s);
                problems += copy->LabelIs(s, Layout::NumLitLabel, false, QString(name) + "'s NumLitLabel");
            }
            return problems;
        });

        LumaDuel& first = aFinishesFirst ? a : b;
        LumaDuel& second = aFinishesFirst ? b : a;
        // Each solves the other's pattern, by the press that made it.
        const QPoint firstPuzzle = aFinishesFirst ? bPress : aPress;
        const QPoint secondPuzzle = aFinishesFirst ? aPress : bPress;

        first.Click(Layout::bStartSolve);
        AWAIT([&](const QImage& s) {
            return first.BottomBoardShows(s, PressedOn(firstPuzzle.x(), firstPuzzle.y())) +
                   first.ButtonIs(s, Layout::bStartSolve, false, "first's Start Solving") +
                   first.LabelIs(s, Layout::NumLitLabel, true, "first's NumLitLabel") + second.BottomBoardHidden(s);
        });
        first.Click(Layout::BottomCell(firstPuzzle.x(), firstPuzzle.y()));
        // The second hears of it; neither game is over yet.
        AWAIT([&](const QImage& s) {
            return first.BottomBoardShows(s, TCells{}) + first.LabelIs(s, Layout::LocTimeLabel, true, "first's time") +
                   second.LabelIs(s, Layout::NumLitLabel, true, "second's NumLitLabel") +
                   first.ButtonIs(s, Layout::bPlayAgain, false, "first's Play Again") +
                   second.ButtonIs(s, Layout::bPlayAgain, false, "second's Play Again");
        });

        second.Click(Layout::bStartSolve);
        AWAIT([&](const QImage& s) { return second.BottomBoardShows(s, PressedOn(secondPuzzle.x(), secondPuzzle.y())); });
        const QRect detourCell = Layout::BottomCell(detour.x(), detour.y());
        second.Click(detourCell);
        AWAIT([&](const QImage& s) { return second.BottomBoardShows(s, Pressed(PressedOn(secondPuzzle.x(), secondPuzzle.y()), detour.x(), detour.y())); });
        second.Click(detourCell);
        AWAIT([&](const QImage& s) { return second.BottomBoardShows(s, PressedOn(secondPuzzle.x(), secondPuzzle.y())); });
        second.Click(Layout::BottomCell(secondPuzzle.x(), secondPuzzle.y()));
        // Game over on both: both times shown, the solve line emptied, Play Again usable.
        AWAIT([&](const QImage& s) {
            QString problems = second.BottomBoardShows(s, TCells{});
            for (const auto& [copy, name] : {std::pair{&a, "A"}, {&b, "B"}}) {
                problems += copy->ButtonIs(s, Layout::bPlayAgain, true, QString(name) + "'s Play Again");
                problems += copy->ButtonIs(s, Layout::bStartSolve, false, QString(name) + "'s Start Solving");
                problems += copy->LabelIs(s, Layout::NumLitLabel, false, QString(name) + "'s NumLitLabel");
                problems += copy->LabelIs(s, Layout::LocTimeLabel, true, QString(name) + "'s LocTimeLabel");
                problems += copy->LabelIs(s, Layout::AwayTimeLabel, true, QString(name) + "'s AwayTimeLabel");
            }
            return problems;
        });

        // Each records the game as own time, then the opponent's: the same two times, crosswise.
        QRegularExpressionMatch aGame, bGame;
        const auto recorded = [](QRegularExpressionMatch& game, const QString& host, const LumaDuel& copy) {
            game = OneGameHistory(host).match(QString::fromLatin1(copy.History()));
            return game.hasMatch();
        };
        QTRY_VERIFY_WITH_TIMEOUT(recorded(aGame, "127.0.0.1", a), Patience);
        QTRY_VERIFY_WITH_TIMEOUT(recorded(bGame, a.Address(), b), Patience);
        QCOMPARE(aGame.captured(1), bGame.captured(2));
        QCOMPARE(aGame.captured(2), bGame.captured(1));
        const QByteArray aHistory = a.History(), bHistory = b.History();

        // Both ask again: the boards are cleared, top dark and bottom hidden.
        first.Click(Layout::bPlayAgain);
        second.Click(Layout::bPlayAgain);
        AWAIT([&](const QImage& s) {
            QString problems;
            for (const auto& [copy, name] : {std::pair{&a, "A"}, {&b, "B"}}) {
                problems += copy->TopBoardShows(s, TCells{});
                problems += copy->BottomBoardHidden(s);
                problems += copy->ButtonIs(s, Layout::bPlayAgain, false, QString(name) + "'s Play Again");
                problems += copy->ButtonIs(s, Layout::bSend, false, QString(name) + "'s Send");
                problems += copy->LabelIs(s, Layout::LocTimeLabel, false, QString(name) + "'s LocTimeLabel");
                problems += copy->LabelIs(s, Layout::AwayTimeLabel, false, QString(name) + "'s AwayTimeLabel");
            }
            return problems;
        });
        QCOMPARE(a.History(), aHistory);
        QCOMPARE(b.History(), bHistory);

        // B again, in its directory: its host box starts empty and lists A's address, which
        // reaches A; neither file changes, as each already knows the other.
        b.Stop();
        LumaDuel again(*x, b.Dir());
        QVERIFY(again.Launch());
        again.MoveTo(BesideTheFirst);
        const QRect hostText = Layout::eHost.adjusted(3, 3, -24, -3);
        AWAIT([&](const QImage& s) { return again.AreaIs(s, hostText, Colour::White, "host box"); });
        again.Click(HostListArrow);
        std::vector<TopLevel> list;
        QVERIFY(QTest::qWaitFor([&] { return !(list = again.OtherWindows()).empty(); }, Patience));
        QCOMPARE(list.size(), size_t(1));
        // The first entry, a few pixels below the list's top edge.
        again.ClickIn(list.front(), {20, 8});
        AWAIT([&](const QImage& s) {
            return again.HasText(s, hostText) ? QString() : QString("the host box is still empty");
        });
        again.Click(Layout::bConnect);
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bAccept, true, "A's Accept"); });
        QCOMPARE(a.History(), aHistory);
        QCOMPARE(again.History(), bHistory);

        // Its score panel lists the game in row 0, the faster time on aqua.
        again.Click(Layout::bScores);
        QTRY_COMPARE_WITH_TIMEOUT(again.Geometry().width(), Layout::ClientSize.width() + Layout::ScorePanelWidth,
                                  Patience);
        const int own = bGame.captured(1).toInt(), opponent = bGame.captured(2).toInt();
        const QRgb ownColour = own < opponent ? Colour::Aqua : own == opponent ? Colour::Lime : Colour::White;
        const QRgb opponentColour = own > opponent ? Colour::Aqua : own == opponent ? Colour::Lime : Colour::White;
        AWAIT([&](const QImage& s) {
            const QRgb panel = again.Pixel(s, {236, 140});
            // Left of the centred time, so the background shows.
            const auto edge = [](const QRect& row) {
                return QRect(row.left() + 1, row.top() + 2, 4, row.height() - 4);
            };
            return again.AreaIs(s, edge(Layout::LocScoreRow(0)), ownColour, "own time in row 0") +
                   again.AreaIs(s, edge(Layout::AwayScoreRow(0)), opponentColour, "opponent's time in row 0") +
                   again.AreaIs(s, Layout::LocScoreRow(1), panel, "row 1 left") +
                   again.AreaIs(s, Layout::AwayScoreRow(1), panel, "row 1 right") +
                   (again.HasText(s, Layout::LocScoreRow(0)) ? QString() : QString("no own time in row 0")) +
                   (again.HasText(s, Layout::AwayScoreRow(0)) ? QString() : QString("no opponent's time in row 0"));
        });
    }

    // Two copies in one directory share one history file and play each other twice: every
    // save keeps what the other wrote, so the file ends with each copy's record of each game,
    // once each, and both hosts.
    void twoCopiesOnOneFileKeepEveryGame()
    {
        LumaDuel a(*x);
        LumaDuel b(*x, a.Dir());
        QVERIFY(LaunchAndConnect(a, b));
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bAccept, true, "A's Accept"); });
        a.Click(Layout::bAccept);
        const QRegularExpression games("\\A2\r\n(\\d+)\r\n0\r\n[^\r\n]+\r\n[^\r\n]+\r\n((?:\\d+\r\n)*)\\z");
        QRegularExpressionMatch file;
        for (int game = 1; game <= 2; ++game) {
            SendAndStartSolving(*x, a, {2, 2}, b, {1, 1});
            if (QTest::currentTestFailed())
                return;
            a.Click(Layout::BottomCell(1, 1));
            b.Click(Layout::BottomCell(2, 2));
            AWAIT([&](const QImage& s) {
                return a.ButtonIs(s, Layout::bPlayAgain, true, "A's Play Again") +
                       b.ButtonIs(s, Layout::bPlayAgain, true, "B's Play Again");
            });
            // Both copies have saved their record of the game into the one file.
            QTRY_VERIFY_WITH_TIMEOUT((file = games.match(QString::fromLatin1(a.History()))).hasMatch() &&
                                         file.captured(1).toInt() == 2 * game,
                                     Patience);
            if (game == 1) {
                a.Click(Layout::bPlayAgain);
                b.Click(Layout::bPlayAgain);
                AWAIT([&](const QImage& s) { return a.TopBoardShows(s, TCells{}) + b.TopBoardShows(s, TCells{}); });
            }
        }
        // Each game is there twice, crosswise: one copy's own time is the other's opponent's.
        QStringList times = file.captured(2).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(times.size(), 8);
        QMultiMap<QString, QString> records;
        for (int i = 0; i < times.size(); i += 2)
            records.insert(times[i], times[i + 1]);
        for (int i = 0; i < times.size(); i += 2)
            QVERIFY2(records.values(times[i + 1]).contains(times[i]), qPrintable(file.captured(0)));
        const QByteArray hosts = a.History().split('\n').mid(3, 2).join('\n');
        QVERIFY2(hosts.contains("127.0.0.1\r") && hosts.contains(a.Address().toLatin1() + "\r"), hosts.constData());
    }

    // Closing a board mid-game ends its program with exit code 0 and writes no history on the
    // way out; the peer hears its connection end, and its save leaves the unchanged file alone.
    void closingTheWindowEndsTheProgram()
    {
        LumaDuel a(*x), b(*x);
        QVERIFY(LaunchAndConnect(a, b));
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bAccept, true, "A's Accept"); });
        a.Click(Layout::bAccept);
        a.DrawSolvedBy(QPoint(2, 2));
        b.DrawSolvedBy(QPoint(1, 1));
        AWAIT([&](const QImage& s) {
            return a.TopBoardShows(s, PressedOn(2, 2)) + b.TopBoardShows(s, PressedOn(1, 1));
        });
        QTRY_VERIFY_WITH_TIMEOUT(!b.History().isEmpty(), Patience);
        const QByteArray bHistory = b.History();

        const QByteArray aHistory = a.History();
        const ino_t aFile = FileId(a);
        const ino_t bFile = FileId(b);
        QVERIFY(a.CloseBoard());
        QVERIFY(a.Process().waitForFinished(Patience));
        QCOMPARE(a.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(a.Process().exitCode(), 0);
        QCOMPARE(a.History(), aHistory);
        QCOMPARE(FileId(a), aFile);
        // B's game is reset by the end of the session.
        AWAIT([&](const QImage& s) { return b.TopBoardShows(s, TCells{}); });
        QCOMPARE(b.History(), bHistory);
        QCOMPARE(FileId(b), bFile);
    }

    void cleanupTestCase() { x.reset(); }

private:
    // The history file's inode: a save replaces the file, so a new one means it was saved.
    static ino_t FileId(const LumaDuel& copy)
    {
        struct stat status {};
        return ::stat(QDir(copy.Dir()).filePath("lumaduel.dat").toLocal8Bit().constData(), &status) == 0
                   ? status.st_ino
                   : 0;
    }
};

QTEST_GUILESS_MAIN(GameTest)
#include "tst_game.moc"
