// Each kind of message in each phase of a game, a connection heard only once accepted, messages
// cut by a receive, and a seeded random mix of clicks and peer bytes checked after every step.
#include "support/BoardGame.h"

#include <QRandomGenerator>

#include <optional>
#include <utility>

namespace {

const QByteArray PressAtCentre = PatternBytes(PressedOn(2, 2));
// A pattern with the top-left cell alone lit.
const QByteArray CornerOnly = "X" + QByteArray(24, 'O');

} // namespace

class PhasesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void messageInPhase_data();
    void messageInPhase();
    void puzzleHeldInEndedIsTheNextGames_data();
    void puzzleHeldInEndedIsTheNextGames();
    void waitingConnectionIsHeardAtAccept();
    void waitingConnectionsBytesGoWithIt_data();
    void waitingConnectionsBytesGoWithIt();
    void messageCutByTheReceiveIsJoined_data();
    void messageCutByTheReceiveIsJoined();
    void randomClicksAndPeerBytesKeepTheInvariants();

private:
    TGameBoard& Board() { return harness->Board(); }
    BoardProbe& Probe() { return harness->Probe(); }

    std::unique_ptr<BoardHarness> harness;
    std::unique_ptr<BoardGame> game;
};

// Games go as GamePlan has them: an all-dark own pattern, the peer's PressAtCentre, a solve of
// 9.34 s and the peer's finish.
void PhasesTest::init()
{
    harness = std::make_unique<BoardHarness>();
    game = std::make_unique<BoardGame>(*harness);
    harness->Build();
}

void PhasesTest::cleanup()
{
    game.reset();
    harness.reset();
}

void PhasesTest::messageInPhase_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("numLit");
    QTest::addColumn<bool>("awayDone");
    QTest::addColumn<bool>("awayWantsReplay");
    QTest::addColumn<int>("numGames");
    QTest::addColumn<bool>("startSolve");
    QTest::addColumn<QString>("awayStatus");
    QTest::addColumn<QString>("numLitText");

    const QByteArray pattern = CornerOnly, replay = "PLAYAGAIN", finish = "DO77", garbage = "hello";
    // Building: the own pattern is not out, so no finish can be true yet.
    QTest::newRow("pattern in Building") << Phase::Building << pattern << 1 << false << false << 0 << false
                                         << "Opponent Ready!" << "";
    QTest::newRow("replay in Building") << Phase::Building << replay << 0 << false << false << 0 << false
                                        << "Create a Pattern" << "";
    QTest::newRow("finish in Building") << Phase::Building << finish << 0 << false << false << 0 << false
                                        << "Create a Pattern" << "";
    QTest::newRow("garbage in Building") << Phase::Building << garbage << 0 << false << false << 0 << false
                                         << "Create a Pattern" << "";
    QTest::newRow("pattern in Sent") << Phase::Sent << pattern << 1 << false << false << 0 << true
                                     << "Opponent Ready!" << "";
    QTest::newRow("replay in Sent") << Phase::Sent << replay << 0 << false << false << 0 << false
                                    << "Create a Pattern" << "";
    QTest::newRow("finish in Sent") << Phase::Sent << finish << 0 << true << false << 0 << false
                                    << "Create a Pattern" << "They're Done!";
    QTest::newRow("garbage in Sent") << Phase::Sent << garbage << 0 << false << false << 0 << false
                                     << "Create a Pattern" << "";
    // Ready: a second puzzle before solving replaces the first.
    QTest::newRow("pattern in Ready") << Phase::Ready << pattern << 1 << false << false << 0 << true
                                      << "Opponent Ready!" << "";
    QTest::newRow("replay in Ready") << Phase::Ready << replay << 5 << false << false << 0 << true
                                     << "Opponent Ready!" << "";
    QTest::newRow("finish in Ready") << Phase::Ready << finish << 5 << true << false << 0 << true
                                     << "Opponent Ready!" << "They're Done!";
    QTest::newRow("garbage in Ready") << Phase::Ready << garbage << 5 << false << false << 0 << true
                                      << "Opponent Ready!" << "";
    // Solving and Finished: the puzzle on the screen stays the one being solved.
    QTest::newRow("pattern in Solving") << Phase::Solving << pattern << 5 << false << false << 0 << false
                                        << "Opponent Ready!" << "0";
    QTest::newRow("replay in Solving") << Phase::Solving << replay << 5 << false << false << 0 << false
                                       << "Opponent Ready!" << "0";
    QTest::newRow("finish in Solving") << Phase::Solving << finish << 5 << true << false << 0 << false
                                       << "Opponent Ready!" << "They're Done!";
    QTest::newRow("garbage in Solving") << Phase::Solving << garbage << 5 << false << false << 0 << false
                                        << "Opponent Ready!" << "0";
    QTest::newRow("pattern in Finished") << Phase::Finished << pattern << 0 << false << false << 0 << false
                                         << "Opponent Ready!" << "Done!  Sending...";
    QTest::newRow("replay in Finished") << Phase::Finished << replay << 0 << false << false << 0 << false
                                        << "Opponent Ready!" << "Done!  Sending...";
    QTest::newRow("finish in Finished") << Phase::Finished << finish << 0 << true << false << 1 << false
                                        << "Game Over" << "";
    QTest::newRow("garbage in Finished") << Phase::Finished << garbage << 0 << false << false << 0 << false
                                         << "Opponent Ready!" << "Done!  Sending...";
    // Ended: a puzzle waits for the next game, a repeated finish records nothing.
    QTest::newRow("pattern in Ended") << Phase::Ended << pattern << 0 << true << false << 1 << false << "Game Over"
                                      << "";
    QTest::newRow("replay in Ended") << Phase::Ended << replay << 0 << true << true << 1 << false
                                     << "Wanna Play Again?" << "";
    QTest::newRow("finish in Ended") << Phase::Ended << finish << 0 << true << false << 1 << false << "Game Over"
                                     << "They're Done!";
    QTest::newRow("garbage in Ended") << Phase::Ended << garbage << 0 << true << false << 1 << false << "Game Over"
                                      << "";
}

void PhasesTest::messageInPhase()
{
    QFETCH(Phase, phase);
    QFETCH(QByteArray, message);
    game->Reach(phase);
    const QByteArray file = harness->ReadFile("lumaduel.dat");
    game->Send(message);

    QFETCH(int, numLit);
    QFETCH(bool, awayDone);
    QFETCH(bool, awayWantsReplay);
    QFETCH(int, numGames);
    QFETCH(bool, startSolve);
    QFETCH(QString, awayStatus);
    QFETCH(QString, numLitText);
    QCOMPARE(Probe().NumLit(), numLit);
    QCOMPARE(bool(Probe().AwayDone()), awayDone);
    QCOMPARE(bool(Probe().AwayWantsReplay()), awayWantsReplay);
    QCOMPARE(Probe().NumGames(), numGames);
    QCOMPARE(Probe().ScoreLines().Count(), 2 * numGames);
    QCOMPARE(Board().bStartSolve->Enabled(), startSolve);
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), awayStatus);
    QCOMPARE(Text(Board().NumLitLabel->Caption()), numLitText);
    if (phase == Phase::Ended)
        QCOMPARE(harness->ReadFile("lumaduel.dat"), file);
    // The grid being solved still shows what NumLit counts.
    if (phase == Phase::Solving)
        QCOMPARE(Lights(ShownLights(AwayShapes)), numLit);
    QVERIFY(harness->messages.empty());
}

void PhasesTest::puzzleHeldInEndedIsTheNextGames_data()
{
    QTest::addColumn<bool>("peerAsksFirst");
    QTest::newRow("the peer asks, then sends its next puzzle") << true;
    QTest::newRow("this player asks first") << false;
}

void PhasesTest::puzzleHeldInEndedIsTheNextGames()
{
    QFETCH(bool, peerAsksFirst);
    game->Reach(Phase::Ended);
    if (peerAsksFirst) {
        // A peer that reset at once (it carried an earlier request over) sends on straight away.
        game->Send("PLAYAGAIN" + CornerOnly);
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Wanna Play Again?");
        QCOMPARE(Probe().NumLit(), 0);
        ClickButton(Board().bPlayAgain);
    } else {
        ClickButton(Board().bPlayAgain);
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Waiting for Opponent");
        game->Send(CornerOnly);
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Waiting for Opponent");
        game->Send("PLAYAGAIN");
    }
    QCOMPARE(game->Receive(9), QByteArray("PLAYAGAIN"));
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Opponent Ready!");
    QCOMPARE(Probe().AwayReady(), 1);
    QCOMPARE(Probe().NumLit(), 1);
    QCOMPARE(Probe().AwayPattern()[CellIndex(0, 0)], 1);
    QVERIFY(!Board().bStartSolve->Enabled());

    // The next game goes on with it: this player's pattern, then the solve.
    ClickTop(Board(), 0, 0);
    ClickTop(Board(), 1, 0);
    ClickTop(Board(), 0, 1);
    ClickButton(Board().bSend);
    QVERIFY(Board().bStartSolve->Enabled());
    ClickButton(Board().bStartSolve);
    QCOMPARE(AwayShapes[CellIndex(0, 0)]->BrushColor(), LightColors[1]);
    QCOMPARE(AwayShapes[CellIndex(1, 0)]->BrushColor(), LightColors[0]);
}

void PhasesTest::waitingConnectionIsHeardAtAccept()
{
    game->peer = harness->ConnectPeer();
    QVERIFY(game->peer);
    game->Send(CornerOnly + "PLAYAGAINDO12" + PressAtCentre.left(10));
    QCOMPARE(Probe().AwayReady(), 0);
    QCOMPARE(Probe().AwayDone(), 0);
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "");

    ClickButton(Board().bAccept);
    // In the order sent: the puzzle counts, the finish and the request do not (nothing sent
    // yet, no game ended), and the front of the second puzzle waits for its rest.
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Opponent Ready!");
    QCOMPARE(Probe().AwayReady(), 1);
    QCOMPARE(Probe().NumLit(), 1);
    QCOMPARE(Probe().AwayDone(), 0);
    QCOMPARE(Probe().AwayWantsReplay(), 0);
    game->Send(PressAtCentre.mid(10));
    QCOMPARE(Probe().NumLit(), 5);
}

void PhasesTest::waitingConnectionsBytesGoWithIt_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("closed before Accept") << false;
    QTest::newRow("replaced before Accept") << true;
}

void PhasesTest::waitingConnectionsBytesGoWithIt()
{
    QFETCH(bool, replaced);
    // The accepted game is solving when a stranger connects and sends a finish: it waits
    // unheard, and the game goes on.
    game->Reach(Phase::Solving);
    auto stranger = ConnectFrom("127.0.0.2", harness->port);
    QVERIFY(stranger);
    BoardHarness::SendFromPeer(*stranger, "DO1" + CornerOnly);
    QVERIFY(Settle(harness->port, *stranger));
    QCOMPARE(game->peer->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(Probe().AwayDone(), 0);
    QCOMPARE(Probe().NumLit(), 5);
    QCOMPARE(Probe().Mode(), 2);

    if (replaced) {
        auto third = ConnectFrom("127.0.0.3", harness->port);
        QVERIFY(third);
        QTRY_COMPARE(stranger->state(), QAbstractSocket::UnconnectedState);
        ClickButton(Board().bAccept);
        QVERIFY(Settle(harness->port, *third));
    } else {
        stranger->disconnectFromHost();
        QTRY_COMPARE(Board().WaitingSock->State(), TSocketState::wsClosed);
        ClickButton(Board().bAccept);
    }
    QCOMPARE(game->peer->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(Probe().AwayDone(), 0);
    QCOMPARE(Text(Board().NumLitLabel->Caption()), "0");
    QCOMPARE(Probe().NumGames(), 0);
}

void PhasesTest::messageCutByTheReceiveIsJoined_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // One write of more than 50 bytes, read in two receives: a finish long enough that the first
    // receive ends inside the replay request, or inside the puzzle that follows it.
    const QByteArray replay = "PLAYAGAIN";
    for (int cut = 1; cut < 9; ++cut)
        QTest::addRow("replay cut after %d", cut) << "DO" + QByteArray(48 - cut, '1') + replay + PressAtCentre;
    for (int cut : {1, 12, 24})
        QTest::addRow("puzzle cut after %d", cut) << "DO" + QByteArray(39 - cut, '1') + replay + PressAtCentre;
}

void PhasesTest::messageCutByTheReceiveIsJoined()
{
    QFETCH(QByteArray, bytes);
    game->Reach(Phase::Ended);
    ClickButton(Board().bPlayAgain);
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Waiting for Opponent");

    game->Send(bytes);
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Opponent Ready!");
    QCOMPARE(Probe().NumLit(), 5);
    QCOMPARE(Probe().AwayPattern()[CellIndex(2, 2)], 1);
    QCOMPARE(Probe().LocDone(), 0);
    QCOMPARE(Probe().NumGames(), 1);
}

void PhasesTest::randomClicksAndPeerBytesKeepTheInvariants()
{
    const quint32 seed = qEnvironmentVariableIsSet("LUMADUEL_SEED") ? quint32(qEnvironmentVariableIntValue("LUMADUEL_SEED"))
                                                                     : 20261222u;
    QRandomGenerator random(seed);
    constexpr int Steps = 4000;
    game->Reach(Phase::Building);

    // Peer bytes come whole, split in two writes, or joined to the next message. A write stays
    // within one receive, and a finish is never cut, so that no time text is broken. A finish
    // that ends a write is taken once the next bytes come or the board stops waiting for them,
    // whichever is first; the steps go on meanwhile, as a player's would.
    const auto send = [&](const QByteArray& bytes) {
        BoardHarness::SendFromPeer(*game->peer, bytes);
        QVERIFY(Settle(harness->port, *game->peer));
    };
    QByteArray joined;
    const auto peerSends = [&](const QByteArray& message) {
        const QByteArray bytes = joined + message;
        joined.clear();
        switch (random.bounded(4)) {
        case 0:
            if (bytes.size() <= 25) {
                joined = bytes;
                return;
            }
            send(bytes);
            return;
        case 1: {
            if (bytes.contains("DO")) {
                send(bytes);
                return;
            }
            const int cut = random.bounded(bytes.size() + 1);
            send(bytes.left(cut));
            send(bytes.mid(cut));
            return;
        }
        default:
            send(bytes);
        }
    };
    const auto randomPuzzle = [&] {
        TCells pattern{};
        for (int presses = 1 + random.bounded(3); presses > 0; --presses) {
            const int cell = random.bounded(CellCount);
            pattern = Pressed(pattern, cell / BoardSize, cell % BoardSize);
        }
        return PatternBytes(pattern);
    };

    int recordedInThisGame = 0;
    for (int step = 0; step < Steps; ++step) {
        const int gamesBefore = Probe().NumGames();
        const int action = random.bounded(12);
        switch (action) {
        case 0:
            ClickTop(Board(), random.bounded(5), random.bounded(5));
            break;
        case 1:
            ClickButton(Board().bSend);
            break;
        case 2:
            ClickButton(Board().bStartSolve);
            break;
        case 3:
            ClickButton(Board().bPlayAgain);
            break;
        case 4: {
            // A player who knows the answer clicks one cell of it.
            const std::optional<TCells> presses = FewestPressesFor(ShownLights(AwayShapes));
            int cell = random.bounded(CellCount);
            if (presses && *presses != TCells{})
                while (!(*presses)[cell])
                    cell = (cell + 1) % CellCount;
            ClickBottom(Board(), cell / 5, cell % 5);
            break;
        }
        case 5:
            ClickBottom(Board(), random.bounded(5), random.bounded(5));
            break;
        case 6:
        case 7:
            peerSends(randomPuzzle());
            break;
        case 8:
            peerSends("DO" + QByteArray::number(random.bounded(100, 5000)));
            break;
        case 9:
        case 10:
            peerSends("PLAYAGAIN");
            break;
        default:
            // Garbage right after a finish would belong to its time text: it goes on its own.
            if (!joined.isEmpty())
                send(std::exchange(joined, QByteArray()));
            peerSends(QByteArray("zq#").left(1 + random.bounded(3)));
            break;
        }
        game->clock.Set(game->clock.Now() + random.bounded(1, 200) / HundredthsPerDay);
        QVERIFY(Settle(harness->port, *game->peer));
        game->peer->readAll();

        const char* broken = nullptr;
        const auto check = [&](bool holds, const char* what) {
            if (!holds && !broken)
                broken = what;
        };
        if (Probe().Mode() == 2)
            check(Lights(ShownLights(AwayShapes)) == Probe().NumLit(), "NumLit differs from the lit cells shown");
        const bool ready = Probe().PatternSent() && Probe().AwayReady() && Probe().Mode() == 1 && !Probe().LocDone();
        check(!Board().bStartSolve->Enabled() || ready, "Start Solving enabled outside Ready");
        const int recorded = Probe().NumGames() - gamesBefore;
        check(recorded <= 1, "two games recorded in one step");
        if (recorded == 1)
            check(++recordedInThisGame == 1 || !Probe().LocDone(), "a game recorded twice");
        if (!Probe().LocDone())
            recordedInThisGame = 0;
        check(harness->messages.empty(), "an error reached the player");
        check(Probe().ScoreLines().Count() == 2 * Probe().NumGames(), "results and game count disagree");
        if (broken && !harness->messages.empty())
            qWarning("%s", harness->messages.front().Text.c_str());
        if (broken)
            QFAIL(qPrintable(QString("seed %1, step %2, action %3: %4").arg(seed).arg(step).arg(action).arg(broken)));
    }
    qInfo("%d games in %d steps", Probe().NumGames(), Steps);
    QVERIFY(Probe().NumGames() > 0);
}

BOARD_TEST_MAIN(PhasesTest)
#include "tst_phases.moc"
