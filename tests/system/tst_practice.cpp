// lumaduel --practice under X input: a lone player plays two games against the partner it starts.
#include "system/SystemFixture.h"

#include "puzzle/Solver.h"

#include <QDirIterator>

using namespace SystemTest;

namespace {

// The processes whose parent is pid.
QList<qint64> Children(qint64 pid)
{
    QList<qint64> children;
    QDirIterator tasks(QString("/proc/%1/task").arg(pid));
    while (tasks.hasNext()) {
        QFile list(tasks.next() + "/children");
        if (list.open(QIODevice::ReadOnly))
            for (const QByteArray& child : list.readAll().split(' '))
                if (!child.trimmed().isEmpty())
                    children << child.trimmed().toLongLong();
    }
    return children;
}

} // namespace

class PracticeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;
    QTemporaryDir dir;
    QTemporaryDir runtimeDir;
    QProcess lumaduel;
    TopLevel board;

    void Click(QPoint client)
    {
        x->Xdotool({"mousemove", "--window", QString::number(board.Id), QString::number(client.x()),
                    QString::number(client.y()), "click", "1"});
    }
    void Click(const QRect& control) { Click(control.center()); }
    QRgb Pixel(const QImage& shot, QPoint client) const { return shot.pixel(board.Geometry.topLeft() + client); }

    QString ButtonIs(const QImage& shot, const QRect& button, bool enabled, const QString& what) const
    {
        for (int y = button.top() + 3; y <= button.bottom() - 3; ++y)
            for (int cx = button.left() + 3; cx <= button.right() - 3; ++cx)
                if (qGray(Pixel(shot, {cx, y})) < 100)
                    return enabled ? QString() : what + " is enabled";
        return enabled ? what + " is disabled" : QString();
    }

    // One game as a player plays it: a one-press pattern drawn and sent, the partner's puzzle
    // solved in its fewest presses once Start Solving shows it, then both times.
    void PlayOneGame()
    {
        for (const QPoint cell : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1)})
            Click(Layout::TopCell(cell.x(), cell.y()));
        AWAIT([&](const QImage& shot) { return ButtonIs(shot, Layout::bSend, true, "Send"); });
        Click(Layout::bSend);
        AWAIT([&](const QImage& shot) { return ButtonIs(shot, Layout::bStartSolve, true, "Start Solving"); });
        Click(Layout::bStartSolve);

        TMask puzzle = 0;
        AWAIT([&](const QImage& shot) -> QString {
            puzzle = 0;
            for (int cx = 0; cx < Layout::BoardSize; ++cx)
                for (int cy = 0; cy < Layout::BoardSize; ++cy) {
                    const QRgb seen = Pixel(shot, Layout::BottomCell(cx, cy).center());
                    if (seen == Colour::White)
                        puzzle |= CellBit(cx, cy);
                    else if (seen != Colour::Black)
                        return QString("bottom cell %1,%2 is %3").arg(cx).arg(cy).arg(Name(seen));
                }
            return puzzle != 0 ? QString() : "the puzzle is dark";
        });
        const auto solutions = Solve(puzzle);
        QVERIFY2(solutions, "the partner's puzzle cannot be solved");
        // The easy level: its puzzles need one to six presses.
        QVERIFY(solutions->Fewest >= 1 && solutions->Fewest <= 6);
        for (const TMask presses : solutions->Presses) {
            if (std::popcount(presses) != solutions->Fewest)
                continue;
            for (int i = 0; i < CellCount; ++i)
                if (presses & (TMask(1) << i))
                    Click(Layout::BottomCell(i / Layout::BoardSize, i % Layout::BoardSize));
            break;
        }
        AWAIT([&](const QImage& shot) {
            QString problems;
            for (int i = 0; i < CellCount; ++i)
                if (Pixel(shot, Layout::BottomCell(i / Layout::BoardSize, i % Layout::BoardSize).center()) !=
                    Colour::Black)
                    problems = "the puzzle is not dark";
            return problems + ButtonIs(shot, Layout::bPlayAgain, true, "Play Again");
        });
    }

private slots:
    void initTestCase()
    {
        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
    }

    void twoGamesAreRecorded()
    {
        QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = x->Environment();
        environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        DieWithTest(lumaduel);
        lumaduel.setProcessEnvironment(environment);
        lumaduel.setWorkingDirectory(dir.path());
        const ReservedPort own;
        QVERIFY2(own.Held(), qPrintable(own.Failure()));
        lumaduel.start(LUMADUEL_BINARY, {"--port", QString::number(own.Number()), "--practice", "easy"});
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const TopLevel& window : VisibleWindows(*x, lumaduel.processId()))
                    if (window.Geometry.size() == Layout::ClientSize)
                        board = window;
                return board.Id != 0;
            },
            Patience));
        const QList<qint64> partners = Children(lumaduel.processId());
        QCOMPARE(partners.size(), 1);
        QCOMPARE(QFileInfo(QString("/proc/%1/exe").arg(partners[0])).symLinkTarget(), QString(PARTNER_BINARY));

        PlayOneGame();
        if (QTest::currentTestFailed())
            return;
        Click(Layout::bPlayAgain);
        AWAIT([&](const QImage& shot) { return ButtonIs(shot, Layout::bPlayAgain, false, "Play Again"); });
        PlayOneGame();
        if (QTest::currentTestFailed())
            return;

        // Two games in the history, and no host: the partner's address, a loopback port that
        // changes every run, is no host to offer the player again.
        const QRegularExpression history("\\A0\r\n2\r\n0\r\n(\\d+\r\n){4}\\z");
        QByteArray saved;
        QVERIFY(QTest::qWaitFor(
            [&] {
                QFile file(QDir(dir.path()).filePath("lumaduel.dat"));
                saved = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                return history.match(QString::fromLatin1(saved)).hasMatch();
            },
            Patience));

        // The partner's line for each game comes out on the board's standard output, with the
        // times the history holds: own time first, the most recent game first.
        // The partner prints its line once it hears the board's finish, which may be after the
        // board saved the game.
        const QStringList results = QString::fromLatin1(saved).split("\r\n").mid(3, 4);
        QString output;
        (void)QTest::qWaitFor(
            [&] {
                output += QString::fromLatin1(lumaduel.readAllStandardOutput());
                return output.count("game ") >= 2;
            },
            Patience);
        for (int game = 1; game <= 2; ++game) {
            const int at = 2 * (2 - game);
            const auto shown = [](const QString& hundredths) {
                return QString("%1.%2").arg(hundredths.toInt() / 100).arg(hundredths.toInt() % 100, 2, 10, QChar('0'));
            };
            const QString line = QString("game %1: partner %2 s, board %3 s, ")
                                     .arg(game)
                                     .arg(shown(results[at + 1]), shown(results[at]));
            QVERIFY2(output.contains(line), qPrintable(output + " lacks " + line));
        }

        // Closing the board ends the partner too.
        QVERIFY(AskToClose(x->Environment().value("DISPLAY"), board.Id));
        QVERIFY(lumaduel.waitForFinished(Patience));
        QCOMPARE(lumaduel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lumaduel.exitCode(), 0);
        QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(QString("/proc/%1/exe").arg(partners[0])); },
                                Patience));
    }
};

QTEST_GUILESS_MAIN(PracticeTest)
#include "tst_practice.moc"
