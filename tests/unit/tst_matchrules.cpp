// The match's phase rules: what each step and each message does in each phase, as one table,
// and the bottom board's model under the toggle rule.
#include "match/Match.h"
#include "puzzle/SolveBoard.h"

#include <QtTest>

#include <bit>
#include <functional>
#include <map>
#include <utility>

namespace {

// What presses of these cells leave on a dark grid.
TMask PressedPattern(std::initializer_list<std::pair<int, int>> presses)
{
    // Toggling by exclusive or makes the order of the presses irrelevant, and a cell reached by
    // two presses ends dark again. {0, 0} and {2, 2} share no cell, so together they leave 3 + 5 =
    // 8 lit.
    TMask lit = 0;
    for (const auto& [x, y] : presses)
        lit ^= PressFlips(x, y);
    return lit;
}

// The phases as a player and a peer reach them, step by step from a session's start.
TMatch Reach(const QString& phase)
{
    // The steps below hold this match by reference, so they may run only while this function does;
    // the caller gets the match itself by value.
    TMatch match;
    const auto puzzle = [&] { match.TakePuzzle(CellsOf(PressedPattern({{2, 2}}))); };
    // Each call builds the whole map but runs one entry. Inside an entry the comma operator runs
    // the calls from left to right, so the order written is the order of events.
    const std::map<QString, std::function<void()>> steps{
        {"unconnected", [] {}},
        {"building", [&] { match.StartSession(); }},
        {"puzzle first", [&] { match.StartSession(), puzzle(); }},
        {"sent", [&] { match.StartSession(), match.SendPattern(); }},
        {"ready", [&] { match.StartSession(), match.SendPattern(), puzzle(); }},
        {"solving", [&] { match.StartSession(), match.SendPattern(), puzzle(), match.StartSolving(); }},
        {"finished",
         [&] { match.StartSession(), match.SendPattern(), puzzle(), match.StartSolving(), match.EndSolve(); }},
        {"they finished first",
         [&] { match.StartSession(), match.SendPattern(), puzzle(), match.StartSolving(), match.TakeFinish(); }},
        {"ended",
         [&] {
             // EndSolve comes before TakeFinish, so this player is the first to finish. The finish
             // rows show that the other order leaves the same flags.
             match.StartSession(), match.SendPattern(), puzzle(), match.StartSolving(), match.EndSolve(),
                 match.TakeFinish();
         }},
        {"ended, asked",
         [&] {
             // One request alone leaves the game ended with its flags standing; it takes the
             // peer's request as well to call for a reset.
             match.StartSession(), match.SendPattern(), puzzle(), match.StartSolving(), match.EndSolve(),
                 match.TakeFinish(), match.PlayAgain();
         }},
        {"ended, they asked",
         [&] {
             match.StartSession(), match.SendPattern(), puzzle(), match.StartSolving(), match.EndSolve(),
                 match.TakeFinish(), match.TakeReplay();
         }},
    };
    // at() throws for a phase that has no entry, so a misspelled row can't pass as a fresh match.
    steps.at(phase)();
    return match;
}

// The flags that are set, in a fixed order, and the mode.
QString Flags(const TMatch& m)
{
    // Any mode but SolvingMode reads "building", so a finished or ended match begins with that
    // word too, although CanBuild then says no.
    QStringList set{m.Mode == SolvingMode ? "solving" : "building"};
    // The "after" texts must follow this order, since the result is compared as one string; moving
    // a flag here breaks the rows that have it set beside others.
    const std::pair<const char*, bool> flags[]{
        {"session", m.InSession},   {"sent", m.PatternSent},      {"ready", m.AwayReady},
        {"done", m.LocDone},        {"they done", m.AwayDone},    {"again", m.LocWantsReplay},
        {"they again", m.AwayWantsReplay},
    };
    for (const auto& [name, on] : flags)
        if (on)
            set << name;
    return set.join(' ');
}

// One event on the match, and the answer it gives in words.
QString Apply(TMatch& match, const QString& event)
{
    if (event == "puzzle") {
        // There is no default: an answer outside the listed ones would fall past the later tests
        // to "no such event". The same goes for the two switches below.
        switch (match.TakePuzzle(CellsOf(PressedPattern({{0, 0}})))) {
        case TPuzzleStep::Take:
            return "take";
        case TPuzzleStep::Hold:
            return "hold";
        case TPuzzleStep::Ignore:
            return "ignore";
        }
    }
    if (event == "finish") {
        switch (match.TakeFinish()) {
        case TFinishStep::Ignore:
            return "ignore";
        case TFinishStep::Heard:
            return "heard";
        case TFinishStep::Repeated:
            return "repeated";
        case TFinishStep::Record:
            return "record";
        }
    }
    if (event == "replay") {
        switch (match.TakeReplay()) {
        case TReplayStep::Ignore:
            return "ignore";
        case TReplayStep::Asked:
            return "asked";
        case TReplayStep::Reset:
            return "reset";
        }
    }
    if (event == "play again")
        return match.PlayAgain() == TPlayAgainStep::Reset ? "reset" : "wait";
    // SendPattern reports that solving can start. StartSolving is a call of its own, not made
    // here, which is why the mode stays "building" in the row that sends after the puzzle.
    if (event == "send")
        return match.SendPattern() ? "start solving" : "wait";
    if (event == "solved")
        return match.EndSolve() ? "record" : "wait";
    // No row expects this text, so a misspelled event fails its comparison.
    return "no such event";
}

} // namespace

// Plays a new match up to a named phase, adds one event, and compares the answer and the flags
// that are left as text. The held puzzle, a change of peer and the solving board have tests of
// their own outside that table. Each test makes its own TMatch or TSolveBoard, so none depends on
// another having run.
class MatchRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds a slot's rows by the _data suffix and runs the slot once per row, so the two
    // names must change together.
    void phaseAndEvent_data();
    void phaseAndEvent();
    void clicksCountOnlyInTheirPhase_data();
    void clicksCountOnlyInTheirPhase();
    void resetGivesBackTheHeldPuzzleOnce();
    void aNewPeerDropsTheHeldPuzzle();
    void solveBoardPressesUnderTheToggleRule();
    void solveBoardIsHiddenUntilShownAndAfterAReset();
};

void MatchRulesTest::phaseAndEvent_data()
{
    // Values are streamed in the order of these columns. All four are strings, so two swapped in a
    // row would still build and show up only when the test runs.
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("after");

    // The opponent's puzzle: taken until this player solves; after the game it is the next one's.
    QTest::newRow("puzzle while building") << "building" << "puzzle" << "take" << "building session ready";
    QTest::newRow("puzzle after sending") << "sent" << "puzzle" << "take" << "building session sent ready";
    QTest::newRow("a second puzzle before solving replaces the first")
        << "ready" << "puzzle" << "take" << "building session sent ready";
    QTest::newRow("puzzle while solving") << "solving" << "puzzle" << "ignore" << "solving session sent ready";
    // The mode is back to building here, yet the puzzle is turned away: until the opponent
    // finishes too, the game is still on.
    QTest::newRow("puzzle once solved") << "finished" << "puzzle" << "ignore" << "building session sent ready done";
    // The flags don't show that a puzzle is held; it comes out again through Reset, which a test
    // further down checks.
    QTest::newRow("puzzle after the game")
        << "ended" << "puzzle" << "hold" << "building session sent ready done they done";

    // The opponent's finish: only once it was sent a puzzle; recorded by the second finish only.
    QTest::newRow("finish before sending") << "puzzle first" << "finish" << "ignore" << "building session ready";
    QTest::newRow("finish while solving")
        << "solving" << "finish" << "heard" << "solving session sent ready they done";
    QTest::newRow("finish once solved")
        << "finished" << "finish" << "record" << "building session sent ready done they done";
    QTest::newRow("finish repeated while solving")
        << "they finished first" << "finish" << "repeated" << "solving session sent ready they done";
    QTest::newRow("finish repeated after the game")
        << "ended" << "finish" << "repeated" << "building session sent ready done they done";

    // This player's finish records the game when the opponent's came first.
    QTest::newRow("solved first") << "solving" << "solved" << "wait" << "building session sent ready done";
    QTest::newRow("solved second")
        << "they finished first" << "solved" << "record" << "building session sent ready done they done";

    // Requests for another game: only once the game has ended; the second one resets.
    QTest::newRow("replay before the game ended")
        << "finished" << "replay" << "ignore" << "building session sent ready done";
    QTest::newRow("replay after the game")
        << "ended" << "replay" << "asked" << "building session sent ready done they done they again";
    // "reset" tells the caller what to do next: TakeReplay leaves the flags standing, both
    // requests included, and they clear when Reset is called.
    QTest::newRow("replay after asking")
        << "ended, asked" << "replay" << "reset" << "building session sent ready done they done again they again";
    QTest::newRow("play again first")
        << "ended" << "play again" << "wait" << "building session sent ready done they done again";
    QTest::newRow("play again second")
        << "ended, they asked" << "play again" << "reset"
        << "building session sent ready done they done again they again";

    // Send: solving can start at once when the puzzle came first.
    QTest::newRow("send before the puzzle") << "building" << "send" << "wait" << "building session sent";
    QTest::newRow("send after the puzzle")
        << "puzzle first" << "send" << "start solving" << "building session sent ready";
}

void MatchRulesTest::phaseAndEvent()
{
    QFETCH(QString, phase);
    QFETCH(QString, event);
    QFETCH(QString, answer);
    QFETCH(QString, after);
    TMatch match = Reach(phase);
    // Apply has to come before Flags, as it changes the match that Flags reads. A failed
    // comparison leaves the function, so after a wrong answer the flags go unchecked.
    QCOMPARE(Apply(match, event), answer);
    QCOMPARE(Flags(match), after);
}

void MatchRulesTest::clicksCountOnlyInTheirPhase_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<bool>("build");
    QTest::addColumn<bool>("solve");
    QTest::newRow("unconnected") << "unconnected" << false << false;
    QTest::newRow("building") << "building" << true << false;
    // Between sending and solving neither kind of click counts: the pattern has gone out and
    // solving hasn't begun.
    QTest::newRow("sent") << "sent" << false << false;
    QTest::newRow("solving") << "solving" << false << true;
    QTest::newRow("finished") << "finished" << false << false;
    QTest::newRow("ended") << "ended" << false << false;
}

void MatchRulesTest::clicksCountOnlyInTheirPhase()
{
    QFETCH(QString, phase);
    QFETCH(bool, build);
    QFETCH(bool, solve);
    const TMatch match = Reach(phase);
    QCOMPARE(match.CanBuild(), build);
    QCOMPARE(match.CanSolve(), solve);
}

void MatchRulesTest::resetGivesBackTheHeldPuzzleOnce()
{
    TMatch match = Reach("ended");
    // A press at (1, 3) gives a pattern other than the one Reach played with, so the comparison
    // below can tell the next puzzle from the last.
    const TCells next = CellsOf(PressedPattern({{1, 3}}));
    QCOMPARE(int(match.TakePuzzle(next)), int(TPuzzleStep::Hold));

    const std::optional<TCells> held = match.Reset();
    // Leaves the test if nothing was held, so the next line can't dereference an empty optional.
    QVERIFY(held.has_value());
    QCOMPARE(*held, next);
    QCOMPARE(Flags(match), QString("building session"));
    // The first Reset gave the puzzle away, so a second one has nothing left to return.
    QVERIFY(!match.Reset().has_value());
}

void MatchRulesTest::aNewPeerDropsTheHeldPuzzle()
{
    TMatch match = Reach("ended");
    match.TakePuzzle(CellsOf(PressedPattern({{1, 3}})));
    // Without this call Reset would hand the earlier peer's puzzle on, as the test above shows for
    // the same phase and the same puzzle.
    match.ForgetPeer();
    QVERIFY(!match.PeerAccepted);
    QVERIFY(!match.Reset().has_value());
}

void MatchRulesTest::solveBoardPressesUnderTheToggleRule()
{
    TSolveBoard board;
    board.Load(CellsOf(PressedPattern({{0, 0}, {2, 2}})));
    // The two presses share no cell, so their counts add up. Lit cells are counted even while the
    // board is still hidden.
    QCOMPARE(board.NumLit(), 3 + 5);
    board.Show();

    // A corner flips three cells, an inner cell five; each press is kept in order.
    QCOMPARE(std::popcount(board.Press(0, 0)), 3);
    QCOMPARE(board.NumLit(), 5);
    QCOMPARE(std::popcount(board.Press(2, 2)), 5);
    QCOMPARE(board.NumLit(), 0);
    // Presses are kept as cell indices, which run down the columns: x * 5 + y gives 0 and 12 here.
    QCOMPARE(board.Presses(), (std::vector<int>{CellIndex(0, 0), CellIndex(2, 2)}));

    // Pressing again lights them again: a press undoes itself.
    board.Press(2, 2);
    // Of three presses two were at the centre and cancel out against the puzzle's own, bar one:
    // the centre's five cells are lit, (2, 1) among them, and the corner stays dark.
    QCOMPARE(board.Lit(), PressedPattern({{2, 2}}));
    QCOMPARE(int(board.Cell(2, 1)), int(TSolveCell::Lit));
    QCOMPARE(int(board.Cell(0, 0)), int(TSolveCell::Dark));
}

void MatchRulesTest::solveBoardIsHiddenUntilShownAndAfterAReset()
{
    TSolveBoard board;
    board.Load(CellsOf(PressedPattern({{4, 4}})));
    QCOMPARE(int(board.Cell(4, 4)), int(TSolveCell::Hidden));
    board.Show();
    QCOMPARE(int(board.Cell(4, 4)), int(TSolveCell::Lit));
    // The puzzle is this one press, so repeating it darkens its three cells and NumLit falls to 0,
    // while Puzzle still gives the pattern as loaded.
    board.Press(4, 4);
    board.Hide();
    // The puzzle and what the presses left stay until the next puzzle comes.
    QCOMPARE(int(board.Cell(4, 4)), int(TSolveCell::Hidden));
    QCOMPARE(board.NumLit(), 0);
    QCOMPARE(board.Puzzle(), PressedPattern({{4, 4}}));
    // Load replaces the puzzle, the lit cells and the list of presses together; the press at (4,
    // 4) must not carry over.
    board.Load(CellsOf(PressedPattern({{1, 1}})));
    QCOMPARE(board.NumLit(), 5);
    QVERIFY(board.Presses().empty());
}

// Runs without an application object, as no test here needs an event loop. The moc file is
// included after the class because Q_OBJECT is used in a source file.
QTEST_APPLESS_MAIN(MatchRulesTest)
#include "tst_matchrules.moc"
