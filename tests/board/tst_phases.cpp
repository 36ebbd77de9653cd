// Each kind of message in each phase of a game, a connection heard only once accepted, messages
// cut by a receive, and a seeded random mix of clicks and peer bytes checked after every step.
#include "support/BoardFixture.h"
#include "support/BoardSocket.h"

#include <QRandomGenerator>

#include <array>
#include <bitset>
#include <optional>
#include <utility>

namespace {

// The pattern one press of (2, 2) makes: five lit cells, solved by one click on (2, 2).
const QByteArray PressAtCentre = "OOOOO"
                                 "OOXOO"
                                 "OXXXO"
                                 "OOXOO"
                                 "OOOOO";
// A pattern with the top-left cell alone lit.
const QByteArray CornerOnly = "X" + QByteArray(24, 'O');

enum class Phase { Building, Sent, Ready, Solving, Finished, Ended };

// Cells a press at index toggles, as a 25-bit mask over the cell index.
std::uint32_t PressMask(int index)
{
    const int x = index / BoardSize, y = index % BoardSize;
    std::uint32_t mask = 1u << index;
    if (x > 0)
        mask |= 1u << CellIndex(x - 1, y);
    if (x < BoardSize - 1)
        mask |= 1u << CellIndex(x + 1, y);
    if (y > 0)
        mask |= 1u << CellIndex(x, y - 1);
    if (y < BoardSize - 1)
        mask |= 1u << CellIndex(x, y + 1);
    return mask;
}

// The presses that darken lit (a 25-bit mask), by elimination over GF(2); none when no set does.
std::optional<std::uint32_t> Solution(std::uint32_t lit)
{
    // Row r: the cells press r toggles (bits 0..24) and which presses were combined (bits 32..56).
    std::array<std::uint64_t, CellCount> rows{};
    for (int i = 0; i < CellCount; ++i)
        rows[i] = PressMask(i) | (std::uint64_t{1} << (32 + i));
    // The toggle relation is symmetric, so eliminating on the columns of cells gives the presses.
    std::uint64_t target = lit;
    int rank = 0;
    for (int cell = 0; cell < CellCount; ++cell) {
        int pivot = -1;
        for (int r = rank; r < CellCount && pivot < 0; ++r)
            if (rows[r] >> cell & 1)
                pivot = r;
        if (pivot < 0)
            continue;
        std::swap(rows[rank], rows[pivot]);
        for (int r = 0; r < CellCount; ++r)
            if (r != rank && (rows[r] >> cell & 1))
                rows[r] ^= rows[rank];
        if (target >> cell & 1)
            target ^= rows[rank];
        ++rank;
    }
    if ((target & 0x1FFFFFF) != 0)
        return std::nullopt;
    return std::uint32_t(target >> 32);
}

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
    void Send(const QByteArray& bytes);
    void Click(TButton* button);
    void ClickTop(int x, int y);
    void ClickBottom(int x, int y);
    void ReachPhase(Phase phase);

    std::unique_ptr<BoardHarness> harness;
    std::unique_ptr<QTcpSocket> peer;
    TDateTime now = 0.25;
};

void PhasesTest::init()
{
    harness = std::make_unique<BoardHarness>();
    now = 0.25;
    SetTimeSource([this] { return now; });
    harness->Create();
}

void PhasesTest::cleanup()
{
    peer.reset();
    harness.reset();
}

void PhasesTest::Send(const QByteArray& bytes)
{
    BoardHarness::SendFromPeer(*peer, bytes);
    QVERIFY(Settle(harness->port, *peer));
}

void PhasesTest::Click(TButton* button)
{
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

void PhasesTest::ClickTop(int x, int y)
{
    QTest::mouseClick(Board().Widget()->windowHandle(), Qt::LeftButton, {}, QPoint(48 * x + 20, 48 * y + 20));
}

void PhasesTest::ClickBottom(int x, int y)
{
    QTest::mouseClick(Board().Widget()->windowHandle(), Qt::LeftButton, {}, QPoint(48 * x + 20, 48 * y + 270));
}

// Plays the accepted game up to the phase: an all-dark own pattern, the peer's PressAtCentre,
// a solve of 9.34 s and the peer's finish.
void PhasesTest::ReachPhase(Phase phase)
{
    peer = harness->AcceptPeer();
    QVERIFY(peer);
    if (phase == Phase::Building)
        return;
    Click(Board().bSend);
    QCOMPARE(BoardHarness::ReadPeer(*peer, 25), QByteArray(25, 'O'));
    if (phase == Phase::Sent)
        return;
    Send(PressAtCentre);
    QVERIFY(Board().bStartSolve->Enabled());
    if (phase == Phase::Ready)
        return;
    Click(Board().bStartSolve);
    QCOMPARE(Probe().Mode(), 2);
    if (phase == Phase::Solving)
        return;
    now += 934 / 8'640'000.0;
    ClickBottom(2, 2);
    QCOMPARE(BoardHarness::ReadPeer(*peer, 5), QByteArray("DO934"));
    if (phase == Phase::Finished)
        return;
    Send("DO502");
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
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
    ReachPhase(phase);
    const QByteArray file = harness->ReadFile("lumaduel.dat");
    Send(message);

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
    if (phase == Phase::Solving) {
        int shown = 0;
        for (TShape* cell : AwayShapes)
            shown += cell->BrushColor() == LightColors[1];
        QCOMPARE(shown, numLit);
    }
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
    ReachPhase(Phase::Ended);
    if (peerAsksFirst) {
        // A peer that reset at once (it carried an earlier request over) sends on straight away.
        Send("PLAYAGAIN" + CornerOnly);
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Wanna Play Again?");
        QCOMPARE(Probe().NumLit(), 0);
        Click(Board().bPlayAgain);
    } else {
        Click(Board().bPlayAgain);
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Waiting for Opponent");
        Send(CornerOnly);
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Waiting for Opponent");
        Send("PLAYAGAIN");
    }
    QCOMPARE(BoardHarness::ReadPeer(*peer, 9), QByteArray("PLAYAGAIN"));
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Opponent Ready!");
    QCOMPARE(Probe().AwayReady(), 1);
    QCOMPARE(Probe().NumLit(), 1);
    QCOMPARE(Probe().AwayPattern()[CellIndex(0, 0)], 1);
    QVERIFY(!Board().bStartSolve->Enabled());

    // The next game goes on with it: this player's pattern, then the solve.
    ClickTop(0, 0);
    ClickTop(1, 0);
    ClickTop(0, 1);
    Click(Board().bSend);
    QVERIFY(Board().bStartSolve->Enabled());
    Click(Board().bStartSolve);
    QCOMPARE(AwayShapes[CellIndex(0, 0)]->BrushColor(), LightColors[1]);
    QCOMPARE(AwayShapes[CellIndex(1, 0)]->BrushColor(), LightColors[0]);
}

void PhasesTest::waitingConnectionIsHeardAtAccept()
{
    peer = harness->ConnectPeer();
    QVERIFY(peer);
    Send(CornerOnly + "PLAYAGAINDO12" + PressAtCentre.left(10));
    QCOMPARE(Probe().AwayReady(), 0);
    QCOMPARE(Probe().AwayDone(), 0);
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "");

    Click(Board().bAccept);
    // In the order sent: the puzzle counts, the finish and the request do not (nothing sent
    // yet, no game ended), and the front of the second puzzle waits for its rest.
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Opponent Ready!");
    QCOMPARE(Probe().AwayReady(), 1);
    QCOMPARE(Probe().NumLit(), 1);
    QCOMPARE(Probe().AwayDone(), 0);
    QCOMPARE(Probe().AwayWantsReplay(), 0);
    Send(PressAtCentre.mid(10));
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
    ReachPhase(Phase::Solving);
    auto stranger = ConnectFrom("127.0.0.2", harness->port);
    QVERIFY(stranger);
    BoardHarness::SendFromPeer(*stranger, "DO1" + CornerOnly);
    QVERIFY(Settle(harness->port, *stranger));
    QCOMPARE(peer->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(Probe().AwayDone(), 0);
    QCOMPARE(Probe().NumLit(), 5);
    QCOMPARE(Probe().Mode(), 2);

    if (replaced) {
        auto third = ConnectFrom("127.0.0.3", harness->port);
        QVERIFY(third);
        QTRY_COMPARE(stranger->state(), QAbstractSocket::UnconnectedState);
        Click(Board().bAccept);
        QVERIFY(Settle(harness->port, *third));
    } else {
        stranger->disconnectFromHost();
        QTRY_COMPARE(Board().WaitingSock->State(), TSocketState::wsClosed);
        Click(Board().bAccept);
    }
    QCOMPARE(peer->state(), QAbstractSocket::ConnectedState);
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
    ReachPhase(Phase::Ended);
    Click(Board().bPlayAgain);
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Waiting for Opponent");

    Send(bytes);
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
    peer = harness->AcceptPeer();
    QVERIFY(peer);

    // Peer bytes come whole, split in two writes, or joined to the next message. A write stays
    // within one receive, and a finish is never cut, so that no time text is broken.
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
            Send(bytes);
            return;
        case 1: {
            if (bytes.contains("DO")) {
                Send(bytes);
                return;
            }
            const int cut = random.bounded(bytes.size() + 1);
            Send(bytes.left(cut));
            Send(bytes.mid(cut));
            return;
        }
        default:
            Send(bytes);
        }
    };
    const auto randomPuzzle = [&] {
        QByteArray pattern(25, 'O');
        for (int presses = 1 + random.bounded(3); presses > 0; --presses) {
            const std::uint32_t mask = PressMask(random.bounded(CellCount));
            for (int k = 0; k < 25; ++k)
                if (mask >> CellIndex(k % 5, k / 5) & 1)
                    pattern[k] = pattern[k] == 'X' ? 'O' : 'X';
        }
        return pattern;
    };

    int recordedInThisGame = 0;
    for (int step = 0; step < Steps; ++step) {
        const int gamesBefore = Probe().NumGames();
        const int action = random.bounded(12);
        switch (action) {
        case 0:
            ClickTop(random.bounded(5), random.bounded(5));
            break;
        case 1:
            Click(Board().bSend);
            break;
        case 2:
            Click(Board().bStartSolve);
            break;
        case 3:
            Click(Board().bPlayAgain);
            break;
        case 4: {
            // A player who knows the answer clicks one cell of it.
            std::uint32_t lit = 0;
            for (int i = 0; i < CellCount; ++i)
                lit |= std::uint32_t(AwayShapes[i]->BrushColor() == LightColors[1]) << i;
            const auto presses = Solution(lit);
            int cell = random.bounded(CellCount);
            if (presses && *presses != 0)
                while (!(*presses >> cell & 1))
                    cell = (cell + 1) % CellCount;
            ClickBottom(cell / 5, cell % 5);
            break;
        }
        case 5:
            ClickBottom(random.bounded(5), random.bounded(5));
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
                Send(std::exchange(joined, QByteArray()));
            peerSends(QByteArray("zq#").left(1 + random.bounded(3)));
            break;
        }
        now += random.bounded(1, 200) / 8'640'000.0;
        QVERIFY(Settle(harness->port, *peer));
        peer->readAll();

        const char* broken = nullptr;
        const auto check = [&](bool holds, const char* what) {
            if (!holds && !broken)
                broken = what;
        };
        if (Probe().Mode() == 2) {
            int shown = 0;
            for (TShape* cell : AwayShapes)
                shown += cell->BrushColor() == LightColors[1];
            check(shown == Probe().NumLit(), "NumLit differs from the lit cells shown");
        }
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
