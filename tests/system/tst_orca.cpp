// One game as Orca speaks it: what a blind player hears at each step, and the clock as AT-SPI tells it.
#include "system/Orca.h"

#include <QTcpSocket>

using namespace SystemTest;

namespace {

const QByteArray PressAtCentre = "OOOOO"
                                 "OOXOO"
                                 "OXXXO"
                                 "OOXOO"
                                 "OOOOO";

// The opponent takes so long that this player is faster however slow the machine is.
const QByteArray SlowFinish = "DO99999";

enum class Step {
    PeerConnects,
    AcceptAndTabToPattern,
    PressPatternCell,
    PressPatternCellAgain,
    Send,
    PeerSendsPuzzle,
    StartSolving,
    TabToPuzzle,
    PressPuzzleCorner,
    PressPuzzleCornerAgain,
    PeerFinishes,
    PressPuzzleCentre,
    PeerAsksAgain,
    ShowScores,
    PlayAgain,
};

const QString Result = "Your time \\d+\\.\\d\\d, opponent's time 999\\.99\\. You were faster\\.";

// The clock's name as a listener hears it: running (tenths) or final (hundredths).
const QRegularExpression RunningClock("^Your time: (\\d+\\.\\d)$");
const QRegularExpression FinalClock("^Your time: (\\d+\\.\\d\\d)$");

} // namespace

Q_DECLARE_METATYPE(Step)

class OrcaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void gameHeardStepByStep_data();
    void gameHeardStepByStep();
    void eachNewsSaidOnce_data();
    void eachNewsSaidOnce();
    void clockHeardAtMostOnceASecond();

private:
    void Do(Step step);
    // The clock's names heard so far, in order.
    QStringList ClockNames();

    std::unique_ptr<XServer> x;
    std::unique_ptr<AccessibilityBus> bus;
    std::unique_ptr<Orca> orca;
    std::unique_ptr<LumaDuel> copy;
    std::unique_ptr<ScreenReader> reader;
    std::unique_ptr<QTcpSocket> peer;
    QProcess clockListener;
    QByteArray clockHeard;
    // Where the step before left the game: a step runs only on the one before it.
    bool stepFailed = false;
};

void OrcaTest::initTestCase()
{
    x = std::make_unique<XServer>();
    QVERIFY2(x->Running(), qPrintable(x->Failure()));
    bus = std::make_unique<AccessibilityBus>(x->Environment());
    QVERIFY2(bus->Failure().isEmpty(), qPrintable(bus->Failure()));
    orca = std::make_unique<Orca>(*bus);
    QVERIFY2(orca->Failure().isEmpty(), qPrintable(orca->Failure()));
    copy = std::make_unique<LumaDuel>(*x);
    copy->Start(bus->Environment());
    QVERIFY(copy->FindBoard());
    reader = std::make_unique<ScreenReader>(*bus, copy->Pid());
    QVERIFY(reader->Await("LumaDuel"));

    // The clock's changes as any listener on the bus gets them, beside Orca.
    DieWithTest(clockListener);
    clockListener.setProcessEnvironment(bus->Environment());
    clockListener.start(Python, {Reader, "watch", QString::number(copy->Pid())});
    QVERIFY(QTest::qWaitFor(
        [&] {
            clockHeard += clockListener.readAllStandardOutput();
            return clockHeard.startsWith("ready\n");
        },
        Patience));

    // There is no window manager: the window gets the keyboard, and Orca's attention, by hand.
    QVERIFY(copy->Focus());
    QVERIFY2(orca->Await(QRegularExpression("^LumaDuel frame")) >= 0, qPrintable(orca->Said().join(" | ")));
}

void OrcaTest::cleanupTestCase()
{
    clockListener.kill();
    clockListener.waitForFinished();
    peer.reset();
    reader.reset();
    copy.reset();
    orca.reset();
    bus.reset();
    x.reset();
}

void OrcaTest::Do(Step step)
{
    switch (step) {
    case Step::PeerConnects:
        peer = std::make_unique<QTcpSocket>();
        peer->connectToHost(QHostAddress::LocalHost, copy->Port());
        QVERIFY(peer->waitForConnected(Patience));
        break;
    case Step::AcceptAndTabToPattern:
        // Accept takes the Connect button away, and the focus goes on to the host box.
        QVERIFY(reader->Do("Accept", "Press"));
        QVERIFY(reader->Await("Opponent: Create a Pattern"));
        x->Xdotool({"key", "Tab"});
        break;
    case Step::PressPatternCell:
    case Step::PressPatternCellAgain:
    case Step::PressPuzzleCorner:
    case Step::PressPuzzleCornerAgain:
        x->Xdotool({"key", "space"});
        break;
    case Step::Send:
        QVERIFY(reader->Do("Send", "Press"));
        break;
    case Step::PeerSendsPuzzle:
        peer->write(PressAtCentre);
        QVERIFY(peer->waitForBytesWritten(Patience));
        break;
    case Step::StartSolving:
        QVERIFY(reader->Do("Start Solving", "Press"));
        break;
    case Step::TabToPuzzle:
        x->Xdotool({"key", "Tab"});
        break;
    case Step::PeerFinishes:
        peer->write(SlowFinish);
        QVERIFY(peer->waitForBytesWritten(Patience));
        break;
    case Step::PressPuzzleCentre: {
        // The clock has run long enough to be heard a few times.
        QVERIFY(QTest::qWaitFor([&] { return ClockNames().filter(RunningClock).size() >= 3; }, Patience));
        // The cursor reaches row 3 only at the centre, which Orca reads then.
        const qsizetype before = orca->Said().size();
        x->Xdotool({"key", "Right", "Right", "Down", "Down"});
        QVERIFY(orca->Await(QRegularExpression("^row 3, column 3, lit\\.$"), before) >= 0);
        x->Xdotool({"key", "space"});
        break;
    }
    case Step::PeerAsksAgain:
        peer->write("PLAYAGAIN");
        QVERIFY(peer->waitForBytesWritten(Patience));
        break;
    case Step::ShowScores:
        QVERIFY(reader->Do("Show scores", "Press"));
        break;
    case Step::PlayAgain:
        QVERIFY(reader->Do("Play Again", "Press"));
        break;
    }
}

void OrcaTest::gameHeardStepByStep_data()
{
    QTest::addColumn<Step>("step");
    // What Orca says after the step, utterance by utterance, in this order.
    QTest::addColumn<QStringList>("words");
    QTest::newRow("a request says the peer's address")
        << Step::PeerConnects << QStringList{"notification Connection Requested from 127\\.0\\.0\\.1\\."};
    QTest::newRow("Tab onto the own board reads its cursor's cell")
        << Step::AcceptAndTabToPattern << QStringList{"^Your pattern\\.$", "^row 1, column 1, dark\\.$"};
    QTest::newRow("a press on the own board says the new state")
        << Step::PressPatternCell << QStringList{"^space$", "^notification lit\\.$"};
    QTest::newRow("and back") << Step::PressPatternCellAgain << QStringList{"^space$", "^notification dark\\.$"};
    QTest::newRow("Send") << Step::Send << QStringList{"^notification Pattern sent\\.$"};
    QTest::newRow("the opponent's pattern") << Step::PeerSendsPuzzle
                                            << QStringList{"^notification Opponent Ready!$"};
    QTest::newRow("Start Solving says the lights to put out")
        << Step::StartSolving << QStringList{"^notification Solving, 5 lights left\\.$"};
    QTest::newRow("Tab onto the puzzle reads its cursor's cell")
        << Step::TabToPuzzle << QStringList{"^Puzzle to solve\\.$", "^row 1, column 1, dark\\.$"};
    QTest::newRow("a press on the puzzle says the state and the lights left")
        << Step::PressPuzzleCorner << QStringList{"^notification lit, 8 lights left\\.$"};
    QTest::newRow("and back") << Step::PressPuzzleCornerAgain
                              << QStringList{"^notification dark, 5 lights left\\.$"};
    QTest::newRow("the opponent is done") << Step::PeerFinishes << QStringList{"^notification They're Done!$"};
    QTest::newRow("the last light out ends the game with both times and who was faster")
        << Step::PressPuzzleCentre
        << QStringList{"^notification dark, 0 lights left\\. Done! Game Over\\. " + Result + "$"};
    QTest::newRow("the opponent asks for another game")
        << Step::PeerAsksAgain << QStringList{"^notification Wanna Play Again\\?$"};
    QTest::newRow("the score panel opens with its games")
        << Step::ShowScores << QStringList{"^notification Scores: 1 game\\. Last game: " + Result + "$"};
    QTest::newRow("Play Again after the opponent asked")
        << Step::PlayAgain << QStringList{"^notification New Game Started\\.$"};
}

void OrcaTest::gameHeardStepByStep()
{
    QFETCH(Step, step);
    QFETCH(QStringList, words);
    if (stepFailed)
        QSKIP("needs the step before");
    stepFailed = true;
    qsizetype from = orca->Said().size();
    Do(step);
    if (QTest::currentTestFailed())
        return;
    for (const QString& utterance : words) {
        const qsizetype at = orca->Await(QRegularExpression(utterance), from);
        QVERIFY2(at >= 0, qPrintable("not said: " + utterance + "\nsaid: " + orca->Said().mid(from).join(" | ")));
        from = at + 1;
    }
    stepFailed = false;
}

void OrcaTest::eachNewsSaidOnce_data()
{
    QTest::addColumn<QString>("news");
    for (const char* news : {"Connection Requested from", "Pattern sent", "Opponent Ready!", "Solving,", "They're Done!",
                             "Game Over", "Wanna Play Again?", "Scores:", "New Game Started"})
        QTest::newRow(news) << QString(news);
}

void OrcaTest::eachNewsSaidOnce()
{
    QFETCH(QString, news);
    if (stepFailed)
        QSKIP("needs the whole game");
    const QStringList said = orca->Said();
    QCOMPARE(said.filter(news).size(), 1);
}

QStringList OrcaTest::ClockNames()
{
    clockHeard += clockListener.readAllStandardOutput();
    QStringList names;
    for (const QByteArray& line : clockHeard.split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        const QString name = o["name"].toString();
        if (o["type"].toString() == NameChange && name.startsWith("Your time"))
            names << name;
    }
    return names;
}

void OrcaTest::clockHeardAtMostOnceASecond()
{
    if (stepFailed)
        QSKIP("needs the whole game");
    // The new game empties the clock, and is told after any change of the game before.
    QStringList names;
    QVERIFY2(QTest::qWaitFor(
        [&] {
            names = ClockNames();
            return names.filter(FinalClock).size() >= 1 && names.last() == "Your time";
        },
        Patience),
        qPrintable(names.join(" | ")));
    names.removeLast();
    const QStringList running = names.filter(RunningClock);
    QVERIFY(running.size() >= 3);
    // The clock shows tenths; told once a second, its names are as many as the seconds it ran,
    // give or take the ends, where ten a second would be many more.
    const double first = RunningClock.match(running.first()).captured(1).toDouble();
    const double last = RunningClock.match(running.last()).captured(1).toDouble();
    QVERIFY2(running.size() <= last - first + 2, qPrintable(running.join(" | ")));
    // Its final value once, after every running one, and nothing after it until the new game.
    QCOMPARE(names.filter(FinalClock).size(), 1);
    QVERIFY2(FinalClock.match(names.last()).hasMatch(), qPrintable(names.join(" | ")));
}

QTEST_GUILESS_MAIN(OrcaTest)
#include "tst_orca.moc"
