// A game on a real board against the peer the test scripts, on a clock the test sets, taken from
// phase to phase as a player and a peer take it there; each step checks that it got there.
#pragma once

#include "support/BoardFixture.h"
#include "support/BoardPlay.h"
#include "support/BoardSocket.h"
#include "support/Clock.h"
#include "support/Patterns.h"

#include "net/Messages.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

// The phases of one game, in the order it passes them.
enum class Phase {
    Building, // the peer is accepted: the player draws a pattern
    Sent,     // the own pattern has gone to the peer
    Ready,    // the peer's puzzle is in as well: Start Solving is enabled
    Solving,  // the solve's clock runs
    Finished, // the own finish has gone to the peer
    Ended,    // the peer's finish is in: the game is recorded
};

// How a game goes on its way to a phase.
struct GamePlan {
    // Drawn on the top board and sent.
    TCells Pattern{};
    // The peer's, solved by one press of the centre.
    TCells Puzzle = PressedOn(2, 2);
    // How long after Start Solving the player solves the puzzle.
    std::int32_t SolveHundredths = 934;
    QByteArray PeerFinish = "DO502";
};

// The steps of one game on the harness's board. The board's time of day is the game's clock
// while the game lives, and stands still until the test or a step moves it.
class BoardGame {
public:
    explicit BoardGame(BoardHarness& harness, TDateTime start = 0.25) : clock(start), harness(harness) {}

    BoardGame(const BoardGame&) = delete;
    BoardGame& operator=(const BoardGame&) = delete;

    // Takes a board that has no peer yet through the steps below, up to phase.
    void Reach(Phase phase, const GamePlan& plan = {})
    {
        const auto there = [&](Phase step) { return phase == step || QTest::currentTestFailed(); };
        Accept();
        if (there(Phase::Building))
            return;
        Draw(Board(), plan.Pattern);
        SendPattern(plan.Pattern);
        if (there(Phase::Sent))
            return;
        SendPuzzle(plan.Puzzle);
        if (there(Phase::Ready))
            return;
        StartSolving();
        if (there(Phase::Solving))
            return;
        SolveAfter(plan.SolveHundredths);
        if (there(Phase::Finished))
            return;
        Send(plan.PeerFinish);
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
        QVERIFY(Board().bPlayAgain->Enabled());
    }

    // A peer connects and the player accepts it: the game begins.
    void Accept()
    {
        peer = harness.AcceptPeer();
        QVERIFY(peer);
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Create a Pattern");
        QCOMPARE(harness.Probe().Mode(), BuildingMode);
    }

    // The player sends what is drawn on the top board, which must be pattern.
    void SendPattern(const TCells& pattern)
    {
        QCOMPARE(harness.Probe().LocPattern(), pattern);
        QVERIFY(Board().bSend->Enabled());
        ClickButton(Board().bSend);
        QCOMPARE(Receive(CellCount), PatternBytes(pattern));
        QVERIFY(!Board().bSend->Enabled());
        QCOMPARE(harness.Probe().PatternSent(), 1);
    }

    // The peer sends its puzzle; the steps after this one solve it.
    void SendPuzzle(const TCells& cells)
    {
        puzzle = cells;
        Send(PatternBytes(cells));
        QCOMPARE(harness.Probe().AwayPattern(), cells);
        QCOMPARE(harness.Probe().AwayReady(), 1);
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Opponent Ready!");
        // Solving can start once the own pattern is out as well.
        QCOMPARE(Board().bStartSolve->Enabled(), bool(harness.Probe().PatternSent()));
    }

    // The player starts solving: the puzzle shows, and the solve starts at the clock's reading.
    void StartSolving()
    {
        QVERIFY(Board().bStartSolve->Enabled());
        ClickButton(Board().bStartSolve);
        solveStart = clock.Now();
        QCOMPARE(harness.Probe().Mode(), SolvingMode);
        QVERIFY(!Board().bStartSolve->Enabled());
        QVERIFY(Board().Timer->Enabled());
        QCOMPARE(Text(Board().NumLitLabel->Caption()), "0");
        QCOMPARE(ShownLights(AwayShapes), puzzle);
        QCOMPARE(harness.Probe().NumLit(), Lights(puzzle));
    }

    // The player solves the puzzle in its fewest presses, this long after the solve started,
    // and the finish goes to the peer.
    void SolveAfter(std::int32_t hundredths)
    {
        const std::optional<TCells> presses = FewestPressesFor(puzzle);
        QVERIFY(presses);
        ClockAt(hundredths);
        ClickEach(Board(), ClickBottom, *presses);
        QCOMPARE(harness.Probe().NumLit(), 0);
        QCOMPARE(harness.Probe().Mode(), BuildingMode);
        const QByteArray finish = "DO" + QByteArray::number(hundredths);
        QCOMPARE(Receive(finish.size()), finish);
    }

    // Sets the clock to this long after the solve started.
    void ClockAt(std::int32_t hundredths) { clock.Set(solveStart + hundredths / HundredthsPerDay); }

    // Sends bytes from the peer, and returns once the board has acted on all of them: a
    // finish at their end once the board has given up waiting for more of its digits.
    void Send(const QByteArray& bytes)
    {
        QVERIFY(peer);
        BoardHarness::SendFromPeer(*peer, bytes);
        QVERIFY(Settle(harness.port, *peer));
        QTRY_VERIFY(!IsOpenFinish(harness.Probe().UnfinishedMessage()));
    }

    // The peer goes, and the board has not heard of it yet: its socket has seen the end of the
    // stream, but the close is handled on a later turn of the event loop, so a click made now
    // without running the loop (ClickUnheard) meets a connection that is gone.
    void LeaveUnheard()
    {
        QVERIFY(peer);
        const int fd = int(peer->socketDescriptor());
        QVERIFY(::shutdown(fd, SHUT_WR) == 0);
        // The peer's side has its end acknowledged once the board's side has it.
        const auto acknowledged = [fd] {
            tcp_info info{};
            socklen_t length = sizeof info;
            return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_state == TCP_FIN_WAIT2;
        };
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!acknowledged() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        QVERIFY(acknowledged());
        // One turn: the board's socket reads the end, and queues the close for the next turn.
        QCoreApplication::processEvents();
    }

    // What the peer has received: at least count bytes, unless they do not come.
    QByteArray Receive(qsizetype count) { return peer ? BoardHarness::ReadPeer(*peer, count) : QByteArray(); }

    HandClock clock;
    std::unique_ptr<QTcpSocket> peer;

private:
    TGameBoard& Board() { return harness.Board(); }

    BoardHarness& harness;
    TCells puzzle{};
    TDateTime solveStart = 0;
};
