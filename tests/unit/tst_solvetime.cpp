// Solve-time units and formats: rounding to the even neighbour, the midnight wrap, the texts.
#include "match/SolveTime.h"
#include "support/Clock.h"

#include <QtTest>

#include <limits>

// Checks how solve times are measured, rounded and written. Times are fractions of a day, so the
// tests divide hundredths or tenths of a second by the number of them in a day before calling the
// conversions. The final time is rounded to a whole number of hundredths first and its text is
// made from that number; the running time goes the same way in tenths. The last test covers a
// solve that passes midnight and the texts of negative times.
class SolveTimeTest : public QObject {
    Q_OBJECT

private slots:
    void finalTimes_data();
    void finalTimes();
    void runningTimes_data();
    void runningTimes();
    void acrossMidnight();
};

void SolveTimeTest::finalTimes_data()
{
    QTest::addColumn<double>("hundredths");
    QTest::addColumn<int>("rounded");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.05 s") << 1205.0 << 1205 << "12.05";
    QTest::newRow("7 hundredths") << 7.0 << 7 << "0.07";
    QTest::newRow("one minute") << 6000.0 << 6000 << "60.00";
    QTest::newRow("a second") << 100.0 << 100 << "1.00";
    QTest::newRow("12.50 s") << 1250.0 << 1250 << "12.50";
    QTest::newRow("long solve") << 13456.0 << 13456 << "134.56";
    // A tie goes to the even neighbour: 1234.5 gives 1234, while 1235.5 below gives 1236. Rounding
    // halves up would give 1235 here.
    QTest::newRow("half to even, down") << 1234.5 << 1234 << "12.34";
    QTest::newRow("half to even, up") << 1235.5 << 1236 << "12.36";
    QTest::newRow("just under a half") << 1234.49 << 1234 << "12.34";
    QTest::newRow("never truncates") << 1234.9 << 1235 << "12.35";
    QTest::newRow("zero") << 0.0 << 0 << "0.00";
}

void SolveTimeTest::finalTimes()
{
    QFETCH(double, hundredths);
    QFETCH(int, rounded);
    QFETCH(QString, text);
    const std::int32_t h = Hundredths(hundredths / HundredthsPerDay);
    QCOMPARE(h, rounded);
    QCOMPARE(QString::fromStdString(FinalTimeText(h)), text);
}

void SolveTimeTest::runningTimes_data()
{
    QTest::addColumn<double>("tenths");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.3 s") << 123.0 << "12.3";
    QTest::newRow("0.7 s") << 7.0 << "0.7";
    QTest::newRow("start") << 0.0 << "0.0";
    // Minutes are not split off: 125.3 stays in seconds.
    QTest::newRow("2 min 5.3 s") << 1253.0 << "125.3";
    QTest::newRow("3.5 tenths") << 3.5 << "0.4";
    QTest::newRow("2.5 tenths") << 2.5 << "0.2";
}

void SolveTimeTest::runningTimes()
{
    QFETCH(double, tenths);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(RunningTimeText(Tenths(tenths / TenthsPerDay))), text);
}

void SolveTimeTest::acrossMidnight()
{
    // Started 3 s before midnight, solved 9.05 s after it.
    const TDateTime start = 1.0 - 300 / HundredthsPerDay;
    const TDateTime end = 905 / HundredthsPerDay;
    // The end is a smaller time of day than the start, so a day has to be added: 300 hundredths
    // before midnight and 905 after it make 1205.
    QCOMPARE(Hundredths(Elapsed(start, end)), 1205);
    // Equal times are no wrap: they must give 0, not a whole day.
    QCOMPARE(Hundredths(Elapsed(end, end)), 0);
    // Whole-number division of -7 by 100 gives 0 and loses the sign, so the minus has to be
    // written separately.
    QCOMPARE(QString::fromStdString(FinalTimeText(-7)), "-0.07");
    QCOMPARE(QString::fromStdString(FinalTimeText(-1205)), "-12.05");
    // The lowest 32-bit number has no positive counterpart in 32 bits, so plain negation would
    // overflow.
    QCOMPARE(QString::fromStdString(FinalTimeText(std::numeric_limits<std::int32_t>::min())), "-21474836.48");
}

QTEST_APPLESS_MAIN(SolveTimeTest)
#include "tst_solvetime.moc"
