// Statistics of the results: counts, times, streaks and running medians from small histories.
#include "records/Statistics.h"

#include <QtTest>

#include <optional>

namespace {

// Checks the figures drawn from a history of games: wins, ties, streaks, best, median and mean
// times, and the running median. The tables write each game as a short "own/opponent's" text,
// which Results turns into the lines of a results section for Summarize to read. Histories go in
// with the newest game first, while streaks and running medians are worked out from the oldest on,
// so a row's expected lists can run opposite to its games. Or and ToList turn the figures into
// plain ints and lists that the table columns can hold.
constexpr int None = -1;

// The results section of a file from "own/opponent's" pairs, the newest game first, as the
// file lists them.
TResults Results(const QStringList& games)
{
    TStringList lines;
    for (const QString& game : games) {
        lines.Add(game.section('/', 0, 0).toStdString());
        // For "100/" this part is empty but is still added as a line. Each game must give exactly
        // two lines, or the later times would pair up with the wrong side.
        lines.Add(game.section('/', 1, 1).toStdString());
    }
    return TResults(lines);
}

int Or(const std::optional<std::int32_t>& time)
{
    // Lets a missing figure sit in the same QList<int> as the others.
    return time ? *time : None;
}

QList<int> ToList(const std::vector<std::int32_t>& values)
{
    return QList<int>(values.begin(), values.end());
}

} // namespace

class StatisticsTest : public QObject {
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void times_data();
    void times();
    void runningMedian_data();
    void runningMedian();
};

void StatisticsTest::counts_data()
{
    QTest::addColumn<QStringList>("games");
    QTest::addColumn<int>("played");
    QTest::addColumn<int>("won");
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("tied");
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<QList<int>>("ownStreaks");      // current, longest
    QTest::addColumn<QList<int>>("opponentStreaks"); // current, longest
    QTest::newRow("empty") << QStringList{} << 0 << 0 << 0 << 0 << 0 << QList<int>{0, 0} << QList<int>{0, 0};
    QTest::newRow("one game won") << QStringList{"934/1502"} << 1 << 1 << 0 << 0 << 0 << QList<int>{1, 1}
                                  << QList<int>{0, 0};
    QTest::newRow("one game lost") << QStringList{"1502/934"} << 1 << 0 << 1 << 0 << 0 << QList<int>{0, 0}
                                   << QList<int>{1, 1};
    // Equal times add to the games and the ties but start no streak for either side.
    QTest::newRow("a tie is neither's win") << QStringList{"1205/1205"} << 1 << 0 << 0 << 1 << 0
                                            << QList<int>{0, 0} << QList<int>{0, 0};
    QTest::newRow("by one hundredth") << QStringList{"1204/1205"} << 1 << 1 << 0 << 0 << 0 << QList<int>{1, 1}
                                      << QList<int>{0, 0};
    // Oldest to newest: won, won, won, lost, won, won.
    QTest::newRow("a streak broken by a loss")
        << QStringList{"100/200", "100/200", "300/200", "100/200", "100/200", "100/200"} << 6 << 5 << 1 << 0 << 0
        << QList<int>{2, 3} << QList<int>{0, 1};
    // Oldest to newest: won, won, tied, won.
    QTest::newRow("a streak broken by a tie") << QStringList{"100/200", "200/200", "100/200", "100/200"} << 4 << 3
                                              << 0 << 1 << 0 << QList<int>{1, 2} << QList<int>{0, 0};
    // The two newest games are lost, so the opponent's current and longest streaks are both 2. The
    // oldest game was won, which leaves the local side a longest streak of 1 and a current one of
    // 0.
    QTest::newRow("the opponent's streak runs to the newest game")
        << QStringList{"300/200", "300/200", "100/200"} << 3 << 1 << 2 << 0 << 0 << QList<int>{0, 1}
        << QList<int>{2, 2};
    // A game the figures cannot read is left out: it neither counts nor breaks the streak.
    QTest::newRow("a time that is not a number") << QStringList{"100/200", "x/200", "100/200"} << 2 << 2 << 0 << 0
                                                 << 1 << QList<int>{2, 2} << QList<int>{0, 0};
    // One empty time makes the whole game unreadable, so not even the games played go up.
    QTest::newRow("an opponent's time that is empty") << QStringList{"100/"} << 0 << 0 << 0 << 0 << 1
                                                      << QList<int>{0, 0} << QList<int>{0, 0};
    // A leading blank, a plus sign and hexadecimal after $ are all read as numbers. $C8 is 200, so
    // the newer game is won 100 to 200, and the older one is lost 300 to 200.
    QTest::newRow("spellings the score panel reads") << QStringList{" 100/$C8", "+300/200"} << 2 << 1 << 1 << 0 << 0
                                                     << QList<int>{1, 1} << QList<int>{0, 1};
}

void StatisticsTest::counts()
{
    QFETCH(QStringList, games);
    QFETCH(int, played);
    QFETCH(int, won);
    QFETCH(int, lost);
    QFETCH(int, tied);
    QFETCH(int, unreadable);
    QFETCH(QList<int>, ownStreaks);
    QFETCH(QList<int>, opponentStreaks);
    const TStatistics s = Summarize(Results(games));
    QCOMPARE(s.Games, played);
    QCOMPARE(s.Loc.Won, won);
    // A game the local side loses is counted as a win of the other side; there is no separate
    // count of losses.
    QCOMPARE(s.Away.Won, lost);
    QCOMPARE(s.Tied, tied);
    QCOMPARE(s.Unreadable, unreadable);
    // Each readable game is won by one side or tied, never two of these; unreadable ones stay
    // outside the sum.
    QCOMPARE(s.Games, s.Loc.Won + s.Away.Won + s.Tied);
    QCOMPARE((QList<int>{s.Loc.CurrentStreak, s.Loc.LongestStreak}), ownStreaks);
    QCOMPARE((QList<int>{s.Away.CurrentStreak, s.Away.LongestStreak}), opponentStreaks);
}

void StatisticsTest::times_data()
{
    QTest::addColumn<QStringList>("games");
    QTest::addColumn<QList<int>>("own");      // best, median, mean
    QTest::addColumn<QList<int>>("opponent"); // best, median, mean
    // With no games there is no best, median or mean, and the missing values must not turn into 0.
    QTest::newRow("empty") << QStringList{} << QList<int>{None, None, None} << QList<int>{None, None, None};
    QTest::newRow("one game") << QStringList{"934/1502"} << QList<int>{934, 934, 934}
                              << QList<int>{1502, 1502, 1502};
    // The median goes by size, not by order of play: 300, 100, 800 sort to 100, 300, 800, with 300
    // in the middle and a mean of 1200 / 3 = 400.
    QTest::newRow("odd count") << QStringList{"300/900", "100/700", "800/800"} << QList<int>{100, 300, 400}
                               << QList<int>{700, 800, 800};
    // 250.25 rounds down; the middle two of the opponent's are 500 and 700.
    QTest::newRow("even count: the middle two's mean") << QStringList{"401/100", "100/500", "300/900", "200/700"}
                                                       << QList<int>{100, 250, 250} << QList<int>{100, 600, 550};
    // Own times 100 and 105 have the mean 102.5, which goes to 102; the opponent's 200.5 goes to
    // 200. With two games the median and the mean are the same.
    QTest::newRow("a half goes to the even hundredth") << QStringList{"100/201", "105/200"}
                                                       << QList<int>{100, 102, 102} << QList<int>{200, 200, 200};
    // 101.5 goes up to 102, so the rule is not simply to round down.
    QTest::newRow("a half goes to the even hundredth, upwards") << QStringList{"101/300", "102/300"}
                                                                 << QList<int>{101, 102, 102}
                                                                 << QList<int>{300, 300, 300};
    // One bad time drops both times of its game: the own 900 beside "x" would otherwise raise the
    // mean.
    QTest::newRow("unreadable games are left out") << QStringList{"100/200", "100/zz", "900/x"}
                                                   << QList<int>{100, 100, 100} << QList<int>{200, 200, 200};
    // (-7 + 5) / 2 = -1, and the lowest time is the best even below zero.
    QTest::newRow("negative times count as they are") << QStringList{"-7/0", "5/0"} << QList<int>{-7, -1, -1}
                                                      << QList<int>{0, 0, 0};
    // The sum, 4294967294, does not fit a signed 32-bit number, so the mean and the middle two's
    // mean need a wider sum.
    QTest::newRow("32-bit extremes do not overflow")
        << QStringList{"2147483647/1", "2147483647/1"} << QList<int>{2147483647, 2147483647, 2147483647}
        << QList<int>{1, 1, 1};
}

void StatisticsTest::times()
{
    QFETCH(QStringList, games);
    QFETCH(QList<int>, own);
    QFETCH(QList<int>, opponent);
    const TStatistics s = Summarize(Results(games));
    QCOMPARE((QList<int>{Or(s.Loc.Best), Or(s.Loc.Median), Or(s.Loc.Mean)}), own);
    QCOMPARE((QList<int>{Or(s.Away.Best), Or(s.Away.Median), Or(s.Away.Mean)}), opponent);
}

// The expected lists run from the oldest game, one entry a game. For the own times 500, 100, 300,
// 200, 400 the second median is that of 500 and 100, which is 300, and the fourth that of 100,
// 200, 300, 500, which is 250. The opponent's second, of 5 and 4, is 4.5 and goes to 4.
void StatisticsTest::runningMedian_data()
{
    QTest::addColumn<QStringList>("games");
    QTest::addColumn<QList<int>>("ownTimes");
    QTest::addColumn<QList<int>>("ownMedians");
    QTest::addColumn<QList<int>>("opponentMedians");
    QTest::newRow("empty") << QStringList{} << QList<int>{} << QList<int>{} << QList<int>{};
    // Oldest first: 500, 100, 300, 200, 400.
    QTest::newRow("oldest first, over the games so far")
        << QStringList{"400/1", "200/2", "300/3", "100/4", "500/5"} << QList<int>{500, 100, 300, 200, 400}
        << QList<int>{500, 300, 300, 250, 300} << QList<int>{5, 4, 4, 4, 3};
    QStringList thirty;
    QList<int> times, medians, opponents;
    for (int game = 1; game <= 30; ++game) {
        // Prepending puts game 30 first, as a file lists it, while the expected lists are appended
        // to and so start with game 1. The own time equals the game's number, which makes each
        // median easy to work out.
        thirty.prepend(QString("%1/1000").arg(game));
        times << game;
        opponents << 1000;
        // Within the window the median of 1..game: for an even count k + 0.5 with k = game / 2,
        // which goes to the even one of k and k + 1. Past it the middle of the last 25.
        const int k = game / 2;
        // At game 26 the window holds the times 2 to 26, whose middle is 26 - 12 = 14. Without the
        // window the median would be 13.5. Before that, game 7 gives 4, game 4 gives 2 (from 2.5)
        // and game 6 gives 4 (from 3.5).
        if (game > RunningMedianGames)
            medians << game - RunningMedianGames / 2;
        else if (game % 2 != 0)
            medians << k + 1;
        else
            medians << (k % 2 == 0 ? k : k + 1);
    }
    QTest::newRow("a window of the last games") << thirty << times << medians << opponents;
}

void StatisticsTest::runningMedian()
{
    QFETCH(QStringList, games);
    QFETCH(QList<int>, ownTimes);
    QFETCH(QList<int>, ownMedians);
    QFETCH(QList<int>, opponentMedians);
    const TStatistics s = Summarize(Results(games));
    QCOMPARE(ToList(s.Loc.Times), ownTimes);
    QCOMPARE(ToList(s.Loc.RunningMedian), ownMedians);
    QCOMPARE(ToList(s.Away.RunningMedian), opponentMedians);
    // A readable game adds one time to each side, so entries at the same index belong to the same
    // game.
    QCOMPARE(s.Away.Times.size(), s.Loc.Times.size());
}

QTEST_APPLESS_MAIN(StatisticsTest)
#include "tst_statistics.moc"
