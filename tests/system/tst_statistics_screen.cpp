// The statistics window of a copy with 10,000 games: on the screen under Xvfb, its table as a
// screen reader reads it over AT-SPI, and the program's end with it open.
#include "system/ScreenReader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace SystemTest;

namespace {

constexpr int GameCount = 10000;
constexpr QSize StatisticsClientSize(560, 500);
// What the window draws, as the score panel marks the faster, and the own running median.
constexpr QRgb Aqua = 0xFF00FFFF;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb LocMedian = 0xFF002070;

struct Side {
    std::vector<std::int32_t> Times;
    int Won = 0;
    int Streak = 0;
    int LongestStreak = 0;
};

// The history's games, the oldest first: a player who gets faster over the games against one
// who does not, every 50th game a tie and now and then a very slow solve, from a fixed seed.
struct Games {
    Side Loc, Away;
    int Tied = 0;

    Games()
    {
        std::uint32_t seed = 12345;
        const auto next = [&](int range) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % std::uint32_t(range));
        };
        for (int game = 0; game < GameCount; ++game) {
            std::int32_t loc = 2600 - 1600 * game / GameCount + next(1200) - 600;
            const std::int32_t away = game % 50 == 0 ? loc : 1500 + next(1400) - 700;
            if (game % 997 == 0 && away != loc)
                loc = 9000 + next(3000);
            Add(loc, away);
        }
    }

    void Add(std::int32_t loc, std::int32_t away)
    {
        Loc.Times.push_back(loc);
        Away.Times.push_back(away);
        if (loc == away) {
            ++Tied;
            Loc.Streak = Away.Streak = 0;
            return;
        }
        Side& winner = loc < away ? Loc : Away;
        Side& loser = loc < away ? Away : Loc;
        ++winner.Won;
        winner.LongestStreak = std::max(winner.LongestStreak, ++winner.Streak);
        loser.Streak = 0;
    }

    // The file: no hosts, the games newest first, no last section.
    QByteArray History() const
    {
        QByteArray text = "0\r\n" + QByteArray::number(GameCount) + "\r\n0\r\n";
        for (int game = GameCount - 1; game >= 0; --game)
            text += QByteArray::number(Loc.Times[game]) + "\r\n" + QByteArray::number(Away.Times[game]) + "\r\n";
        return text;
    }
};

QString TimeText(std::int32_t hundredths)
{
    return QString("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar('0'));
}

QString Best(const Side& side)
{
    return TimeText(*std::min_element(side.Times.begin(), side.Times.end()));
}

// The mean of the middle two of an even count, a half going to the even hundredth.
QString Median(const Side& side)
{
    std::vector<std::int32_t> sorted = side.Times;
    std::sort(sorted.begin(), sorted.end());
    const std::int32_t sum = sorted[GameCount / 2 - 1] + sorted[GameCount / 2];
    const std::int32_t half = sum / 2;
    return TimeText(sum % 2 == 0 || half % 2 == 0 ? half : half + 1);
}

double MeanSeconds(const Side& side)
{
    double sum = 0;
    for (const std::int32_t time : side.Times)
        sum += time;
    return sum / GameCount / 100;
}

int CountOf(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

} // namespace

class StatisticsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void tenThousandGamesOnTheScreenAndToTheReader();
};

void StatisticsScreenTest::tenThousandGamesOnTheScreenAndToTheReader()
{
    XServer x;
    QVERIFY2(x.Running(), qPrintable(x.Failure()));
    AccessibilityBus bus(x.Environment());
    QVERIFY2(bus.Failure().isEmpty(), qPrintable(bus.Failure()));
    const Games games;
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath("lumaduel.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(games.History());
    file.close();

    LumaDuel copy(x, dir.path());
    copy.Start(bus.Environment());
    QVERIFY(copy.FindBoard());
    // A click on the status bar makes the board the active window, whose keys Qt then takes; without
    // a window manager the keys go to the window under the pointer.
    copy.Click(Layout::StatusBar);
    x.Xdotool({"key", "ctrl+i"});
    std::vector<TopLevel> others;
    QVERIFY(QTest::qWaitFor(
        [&] {
            others = copy.OtherWindows();
            return others.size() == 1 && others.front().Geometry.size() == StatisticsClientSize;
        },
        Patience));
    const QRect window = others.front().Geometry;

    // The chart's strips mark the faster of each column's games in aqua and the slower in white,
    // and the own running median is drawn over the dots.
    QImage shown;
    const QString problem = Await(x, [&](const QImage& shot) {
        shown = shot.copy(window);
        const int aqua = CountOf(shown, Aqua);
        const int median = CountOf(shown, LocMedian);
        if (aqua < 1000 || median < 100)
            return QString("%1 aqua pixels, %2 of the running median").arg(aqua).arg(median);
        return QString();
    });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(CountOf(shown, White) > 1000);
    const QString saved = QDir::current().filePath("statistics.png");
    QVERIFY(shown.save(saved));
    qInfo().noquote() << "the statistics window:" << saved;

    // The same figures to a screen reader, as a table with its heads.
    ScreenReader reader(bus, copy.Pid());
    const std::optional<TableRead> table = reader.Table("Statistics");
    QVERIFY(table);
    QCOMPARE(table->Columns, 2);
    QCOMPARE(table->ColumnHeads, (QStringList{"You", "Opponent"}));
    QCOMPARE(table->RowHeads, (QStringList{"Games", "Won", "Lost", "Tied", "Best time", "Median time", "Mean time",
                                           "Current winning streak", "Longest winning streak"}));
    QCOMPARE(table->Rows, 9);
    const QString all = QString::number(GameCount);
    QCOMPARE(table->Cells[0], (QStringList{all, all}));
    QCOMPARE(table->Cells[1], (QStringList{QString::number(games.Loc.Won), QString::number(games.Away.Won)}));
    QCOMPARE(table->Cells[2], (QStringList{QString::number(games.Away.Won), QString::number(games.Loc.Won)}));
    QCOMPARE(table->Cells[3], (QStringList{QString::number(games.Tied), QString::number(games.Tied)}));
    QCOMPARE(table->Cells[4], (QStringList{Best(games.Loc), Best(games.Away)}));
    QCOMPARE(table->Cells[5], (QStringList{Median(games.Loc), Median(games.Away)}));
    for (int column = 0; column < 2; ++column) {
        const double mean = MeanSeconds(column == 0 ? games.Loc : games.Away);
        QVERIFY2(std::abs(table->Cells[6][column].toDouble() - mean) <= 0.006, qPrintable(table->Cells[6][column]));
    }
    QCOMPARE(table->Cells[7], (QStringList{QString::number(games.Loc.Streak), QString::number(games.Away.Streak)}));
    QCOMPARE(table->Cells[8], (QStringList{QString::number(games.Loc.LongestStreak),
                                           QString::number(games.Away.LongestStreak)}));
    const std::optional<Node> chart = reader.Await("Times over the games");
    QVERIFY(chart);
    QCOMPARE(chart->Role, "chart");
    QVERIFY2(chart->Description.startsWith("10000 games, the oldest on the left."), qPrintable(chart->Description));

    // Closing the board ends the program, the statistics still open, and leaves the history as it was.
    QVERIFY(copy.CloseBoard());
    QVERIFY(copy.Process().waitForFinished(Patience));
    QCOMPARE(copy.Process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy.Process().exitCode(), 0);
    QCOMPARE(copy.History(), games.History());
}

QTEST_GUILESS_MAIN(StatisticsScreenTest)
#include "tst_statistics_screen.moc"
