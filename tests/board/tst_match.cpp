// Whole games against a scripted peer: phases, texts, buttons, the clock, the bytes sent and
// the results recorded.
#include "support/BoardGame.h"

#include <sys/socket.h>

#include <chrono>
#include <thread>

namespace {

// Plays the board with mouse clicks against a peer whose bytes each test chooses. BoardGame's
// Reach brings a game to a given phase, and the test then goes on from there, checking labels,
// buttons, brush colours, the probe's inner state and the score file. Times are fractions of a day
// on a clock the test moves, while messages and the score file carry them as text in hundredths of
// a second. Checks that depend on the peer's bytes arriving wait for their result; those after a
// local click mostly expect it at once.
constexpr double SolveStartsAt = 0.25;

// The peer's puzzle, solved again by one click on the centre, and this player's pattern, drawn
// by three clicks at the corner.
const TCells PressAtCentre = PressedOn(2, 2);
const TCells PressAtCorner = PressedOn(0, 0);
// Initialised from the two patterns above, so it has to stay below them. The time is 12.05 s,
// which goes out as DO1205.
const GamePlan CornerAgainstCentre{.Pattern = PressAtCorner, .Puzzle = PressAtCentre, .SolveHundredths = 1205};

} // namespace

class MatchTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wholeGame_data();
    void wholeGame();
    void runningClockFollowsTheTimeOfDay_data();
    void runningClockFollowsTheTimeOfDay();
    void puzzleArrivingBeforeSend();
    void puzzleArrivingAfterSend();
    void puzzleWithoutLitCells();
    void playAgain_data();
    void playAgain();
    void secondRequestIsLeftOverFromTheGameBefore();
    void peerClosingWhileSolving();
    void opponentTimeConversion_data();
    void opponentTimeConversion();
    void repeatedFinishIsRecordedOnce();
    void finishInPiecesIsRecordedWhole_data();
    void finishInPiecesIsRecordedWhole();
    void errorInOneMessageLeavesTheNextAlone();
    void failedFinishSendKeepsTheClockRunning();
    void gameJustPlayedIsKeptWhenTheWindowClosesAtOnce();

private:
    TGameBoard& Board() { return harness->Board(); }
    BoardProbe& Probe() { return harness->Probe(); }
    // A game of CornerAgainstCentre up to this player's finish, then the peer's finish.
    void PlayToGameOver(const QByteArray& awayFinish);

    std::unique_ptr<BoardHarness> harness;
    // Works on the harness it was made with, so cleanup destroys it before the harness.
    std::unique_ptr<BoardGame> game;
};

void MatchTest::init()
{
    harness = std::make_unique<BoardHarness>();
    game = std::make_unique<BoardGame>(*harness, SolveStartsAt);
    harness->Build();
}

void MatchTest::cleanup()
{
    game.reset();
    harness.reset();
}

// Returns without waiting for the board to read the finish, so the caller has to wait for its
// effect. An empty finish leaves the game waiting for the opponent, and one that is no number
// never brings it to Game Over.
void MatchTest::PlayToGameOver(const QByteArray& awayFinish)
{
    game->Reach(Phase::Finished, CornerAgainstCentre);
    game->Send(awayFinish);
}

void MatchTest::wholeGame_data()
{
    QTest::addColumn<bool>("localFinishesFirst");
    QTest::newRow("this player finishes first") << true;
    QTest::newRow("the opponent finishes first") << false;
}

void MatchTest::wholeGame()
{
    QFETCH(bool, localFinishesFirst);
    game->Reach(Phase::Sent, CornerAgainstCentre);
    // Start needs both halves, this player's pattern sent and the opponent's puzzle received. Here
    // only the first is there.
    QVERIFY(!Board().bStartSolve->Enabled());
    game->SendPuzzle(PressAtCentre);
    QVERIFY(Board().bStartSolve->Enabled());
    // The puzzle has arrived but stays covered: showing it before Start would give time to study
    // it off the clock.
    for (int i = 0; i < CellCount; ++i)
        QCOMPARE(AwayShapes[i]->BrushColor(), clGray);

    game->StartSolving();
    for (int x = 0; x < BoardSize; ++x)
        for (int y = 0; y < BoardSize; ++y) {
            // Starting uncovers the puzzle, with lit cells white and the others black; grey is
            // kept for a covered board.
            const bool lit = PressAtCentre[CellIndex(x, y)];
            QCOMPARE(AwayShapes[CellIndex(x, y)]->BrushColor(), lit ? clWhite : clBlack);
        }

    if (localFinishesFirst) {
        game->SolveAfter(1205);
        QCOMPARE(Text(Board().NumLitLabel->Caption()), "Done!  Sending...");
        QCOMPARE(Text(Board().LocTimeLabel->Caption()), "12.05");
        QVERIFY(!Board().Timer->Enabled());
        QCOMPARE(Probe().Mode(), 1);
        // A game is recorded only when both times are known, so this player's finish alone leaves
        // the scores empty.
        QVERIFY(Probe().ScoreLines().Count() == 0);
        game->Send("DO934");
        QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
    } else {
        game->Send("DO934");
        QTRY_COMPARE(Text(Board().NumLitLabel->Caption()), "They're Done!");
        // The opponent's time is kept as the text that came, and turned into seconds only for
        // display once both have finished.
        QCOMPARE(Text(Probe().AwayTime()), "934");
        game->SolveAfter(1205);
        // No wait is needed here: the opponent's time is already in, so this player's own click
        // ends the game.
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
    }

    QCOMPARE(Text(Board().NumLitLabel->Caption()), "");
    QCOMPARE(Text(Board().LocTimeLabel->Caption()), "12.05");
    QCOMPARE(Text(Board().AwayTimeLabel->Caption()), "9.34");
    QCOMPARE(Probe().ScoreLines().Count(), 2);
    // Each game adds two lines, this player's time first and the opponent's second.
    QCOMPARE(Text(Probe().ScoreLines().Strings(0)), "1205");
    QCOMPARE(Text(Probe().ScoreLines().Strings(1)), "934");
    QCOMPARE(Probe().NumGames(), 1);
    // After the leading numbers come the opponent's host and the game's two times. Only the start
    // is compared, as the file may go on after them.
    QVERIFY(harness->ReadFile("lumaduel.dat").startsWith("1\r\n1\r\n0\r\n127.0.0.1\r\n1205\r\n934\r\n"));
    QVERIFY(Board().bPlayAgain->Enabled());
    QVERIFY(!Board().bSend->Enabled());
    QVERIFY(!Board().bStartSolve->Enabled());

    // A click on the solved board does nothing more.
    ClickBottom(Board(), 2, 2);
    // A click that still counted would turn the centre white and light its neighbours again.
    QCOMPARE(AwayShapes[CellIndex(2, 2)]->BrushColor(), clBlack);
    QCOMPARE(Probe().NumGames(), 1);
}

void MatchTest::runningClockFollowsTheTimeOfDay_data()
{
    QTest::addColumn<TDateTime>("start");
    QTest::addColumn<TDateTime>("running");
    QTest::addColumn<QString>("runningText");
    QTest::addColumn<TDateTime>("solved");
    QTest::addColumn<QString>("finalText");
    // The running clock shows tenths and the final time hundredths, both in plain seconds even
    // beyond a minute: 12530 hundredths read 125.3 and 13456 read 134.56.
    QTest::newRow("within the day") << SolveStartsAt << SolveStartsAt + 12530 / HundredthsPerDay << "125.3"
                                    << SolveStartsAt + 13456 / HundredthsPerDay << "134.56";
    // Started 3 s before midnight, solved 9.12 s after it.
    QTest::newRow("across midnight") << 1.0 - 300 / HundredthsPerDay << 912 / HundredthsPerDay << "12.1"
                                     << 912 / HundredthsPerDay << "12.12";
}

void MatchTest::runningClockFollowsTheTimeOfDay()
{
    QFETCH(TDateTime, start);
    QFETCH(TDateTime, running);
    QFETCH(QString, runningText);
    QFETCH(TDateTime, solved);
    QFETCH(QString, finalText);
    game->Reach(Phase::Ready, CornerAgainstCentre);
    // Set before Start, which takes the starting time from this clock. In the midnight row the
    // later time is the smaller number, and the elapsed time must still be 300 + 912 = 1212
    // hundredths, shown as 12.12.
    game->clock.Set(start);
    game->StartSolving();
    QCOMPARE(Probe().SolveStart(), start);
    game->clock.Set(running);
    // The label is renewed by the board's timer, so the text for the new time appears only after a
    // tick.
    QTRY_COMPARE(Text(Board().LocTimeLabel->Caption()), runningText);
    game->clock.Set(solved);
    ClickBottom(Board(), 2, 2);
    QCOMPARE(Text(Board().LocTimeLabel->Caption()), finalText);
    // Dropping the point turns seconds with two decimals into hundredths, so 134.56 is expected as
    // DO13456.
    const QByteArray finish = "DO" + finalText.toLatin1().replace(".", "");
    QCOMPARE(game->Receive(finish.size()), finish);
}

void MatchTest::puzzleArrivingBeforeSend()
{
    game->Accept();
    game->SendPuzzle(PressAtCentre);
    QVERIFY(!Board().bStartSolve->Enabled());
    // The lit cells are counted when the puzzle arrives, while this player is still drawing: five
    // for a press at the centre.
    QCOMPARE(Probe().NumLit(), 5);
    Draw(Board(), PressAtCorner);
    game->SendPattern(PressAtCorner);
    QVERIFY(Board().bStartSolve->Enabled());
}

// The opposite order to the test before: whichever half comes second enables Start.
void MatchTest::puzzleArrivingAfterSend()
{
    game->Reach(Phase::Sent, CornerAgainstCentre);
    QCOMPARE(Probe().PatternSent(), 1);
    game->SendPuzzle(PressAtCentre);
    QVERIFY(Board().bStartSolve->Enabled());
}

void MatchTest::puzzleWithoutLitCells()
{
    game->Reach(Phase::Sent, CornerAgainstCentre);
    game->SendPuzzle(TCells{});
    QCOMPARE(Probe().NumLit(), 0);
    // A puzzle with nothing lit does not finish by itself. The game ends only when a click brings
    // the count to zero, so it takes two clicks on one cell, 0 to 5 and back to 0.
    game->StartSolving();
    QCOMPARE(Text(Board().NumLitLabel->Caption()), "0");

    ClickBottom(Board(), 2, 2);
    QCOMPARE(Probe().NumLit(), 5);
    QCOMPARE(Probe().Mode(), 2);
    // Moved between the two clicks, so the finish must carry the time of the one that cleared the
    // board: 7 s, or 700 hundredths.
    game->ClockAt(700);
    ClickBottom(Board(), 2, 2);
    QCOMPARE(Probe().NumLit(), 0);
    QCOMPARE(Text(Board().NumLitLabel->Caption()), "Done!  Sending...");
    QCOMPARE(game->Receive(5), QByteArray("DO700"));
}

void MatchTest::playAgain_data()
{
    QTest::addColumn<bool>("localAsksFirst");
    QTest::newRow("this player asks first") << true;
    QTest::newRow("the opponent asks first") << false;
}

void MatchTest::playAgain()
{
    QFETCH(bool, localAsksFirst);
    PlayToGameOver("DO934");
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");

    if (localAsksFirst) {
        ClickButton(Board().bPlayAgain);
        QCOMPARE(game->Receive(9), QByteArray("PLAYAGAIN"));
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Waiting for Opponent");
        // Asking does not disable the button; it goes off when the new game starts.
        QVERIFY(Board().bPlayAgain->Enabled());
        game->Send("PLAYAGAIN");
        QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "New Game Started");
    } else {
        game->Send("PLAYAGAIN");
        QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Wanna Play Again?");
        // The opponent's request alone clears nothing: the corner drawn for the last game is still
        // lit until this player agrees.
        QCOMPARE(LocShapes[CellIndex(0, 0)]->BrushColor(), clWhite);
        ClickButton(Board().bPlayAgain);
        QCOMPARE(game->Receive(9), QByteArray("PLAYAGAIN"));
        // The second request starts the game whoever makes it. Here that is this player's click,
        // so the text changes without a wait.
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "New Game Started");
    }

    // A new game wipes what was drawn and covers the bottom board again.
    for (int i = 0; i < CellCount; ++i) {
        QCOMPARE(LocShapes[i]->BrushColor(), clBlack);
        QCOMPARE(AwayShapes[i]->BrushColor(), clGray);
    }
    QCOMPARE(Probe().LocPattern(), TCells{});
    QCOMPARE(Text(Board().LocTimeLabel->Caption()), "");
    QCOMPARE(Text(Board().AwayTimeLabel->Caption()), "");
    QVERIFY(!Board().bPlayAgain->Enabled());
    // Unlike a game just accepted, whose blank pattern can be sent at once, a replay begins with
    // Send disabled.
    QVERIFY(!Board().bSend->Enabled());
    // All four flags must fall back to 0. One left over would let the next round start with half
    // of its conditions already met.
    QCOMPARE(Probe().PatternSent(), 0);
    QCOMPARE(Probe().AwayReady(), 0);
    QCOMPARE(Probe().LocWantsReplay(), 0);
    QCOMPARE(Probe().AwayWantsReplay(), 0);
    // The indicators keep the last pattern's state until the next click on the top board.
    QCOMPARE(Board().SolvableImg->BrushColor(), clGreen);
    // The replay goes on in the same session, and starting it adds no game to the record.
    QCOMPARE(Probe().InSession(), 1);
    QCOMPARE(Probe().NumGames(), 1);
}

void MatchTest::secondRequestIsLeftOverFromTheGameBefore()
{
    PlayToGameOver("DO934");
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
    game->Send("PLAYAGAIN");
    // The request has to be in before the click, so that the click starts the new game instead of
    // asking for one.
    QTRY_COMPARE(Probe().AwayWantsReplay(), 1);
    ClickButton(Board().bPlayAgain);
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "New Game Started");

    // The peer pressed twice; the second request reaches a new game and is ignored there.
    game->Send("PLAYAGAIN" + PatternBytes(PressAtCorner));
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Opponent Ready!");
    QCOMPARE(Probe().AwayWantsReplay(), 0);
    QCOMPARE(Probe().LocWantsReplay(), 0);
    QVERIFY(!Board().bPlayAgain->Enabled());
}

void MatchTest::peerClosingWhileSolving()
{
    game->Reach(Phase::Solving, CornerAgainstCentre);
    // A press away from the solution, so the game is still open and the board differs from the
    // puzzle when the peer leaves.
    ClickBottom(Board(), 0, 0);
    game->peer->disconnectFromHost();
    QTRY_COMPARE(Text(Board().StatusBar1->SimpleText()), "Session Closed");

    QCOMPARE(Probe().Mode(), 1);
    QCOMPARE(Probe().InSession(), 0);
    QVERIFY(!Board().Timer->Enabled());
    QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "");
    QCOMPARE(Text(Board().LocTimeLabel->Caption()), "");
    for (int i = 0; i < CellCount; ++i) {
        QCOMPARE(LocShapes[i]->BrushColor(), clBlack);
        QCOMPARE(AwayShapes[i]->BrushColor(), clGray);
    }
    // With the session gone both boards are locked, so neither click may change a colour.
    ClickBottom(Board(), 2, 2);
    ClickTop(Board(), 2, 2);
    QCOMPARE(AwayShapes[CellIndex(2, 2)]->BrushColor(), clGray);
    QCOMPARE(LocShapes[CellIndex(2, 2)]->BrushColor(), clBlack);
}

void MatchTest::opponentTimeConversion_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QString>("shown");
    // The number is read in hundredths, so 42 shows as 0.42. Leading zeros, a leading blank and a
    // minus sign are accepted; anything after the digits, or no digits at all, makes the time
    // unusable.
    QTest::newRow("leading zeros") << QByteArray("DO0042") << true << "0.42";
    QTest::newRow("leading blank") << QByteArray("DO 42") << true << "0.42";
    QTest::newRow("negative") << QByteArray("DO-7") << true << "-0.07";
    QTest::newRow("trailing blank") << QByteArray("DO42 ") << false << "";
    QTest::newRow("no digits") << QByteArray("DO") << false << "";
    QTest::newRow("trailing junk") << QByteArray("DO42x") << false << "";
}

void MatchTest::opponentTimeConversion()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, recorded);
    QFETCH(QString, shown);
    PlayToGameOver(message);
    // The finish counts as received even when its time is no number, so this is the one thing all
    // the rows can wait for.
    QTRY_COMPARE(Probe().AwayDone(), 1);
    QCOMPARE(Text(Probe().AwayTime()), QString::fromLatin1(message.mid(2)));
    QCOMPARE(Text(Board().LocTimeLabel->Caption()), "12.05");
    QCOMPARE(Text(Board().AwayTimeLabel->Caption()), shown);
    if (recorded) {
        QCOMPARE(Probe().ScoreLines().Count(), 2);
        // The score keeps the text as it came, 0042 for instance, and not the number read from it.
        QCOMPARE(Text(Probe().ScoreLines().Strings(1)), QString::fromLatin1(message.mid(2)));
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
        QVERIFY(Board().bPlayAgain->Enabled());
    } else {
        // Without a usable time the game is not recorded and does not end: the status stays where
        // it was and Play Again stays off.
        QCOMPARE(Probe().ScoreLines().Count(), 0);
        QCOMPARE(Probe().NumGames(), 0);
        QCOMPARE(Text(Board().NumLitLabel->Caption()), "They're Done!");
        QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "Opponent Ready!");
        QVERIFY(!Board().bPlayAgain->Enabled());
    }
}

void MatchTest::repeatedFinishIsRecordedOnce()
{
    PlayToGameOver("DO934");
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
    // The file as the first finish left it; the repeat must not change a byte.
    const QByteArray file = harness->ReadFile("lumaduel.dat");

    // Two writes at once, which the board may read in one receive or in two.
    BoardHarness::SendFromPeer(*game->peer, "DO934");
    BoardHarness::SendFromPeer(*game->peer, "PLAYAGAIN");
    // The replay request went out after the repeated finish, so when it shows, the repeat has been
    // read too.
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Wanna Play Again?");
    QCOMPARE(Probe().NumGames(), 1);
    QCOMPARE(Probe().ScoreLines().Count(), 2);
    QCOMPARE(harness->ReadFile("lumaduel.dat"), file);
}

void MatchTest::finishInPiecesIsRecordedWhole_data()
{
    // Each row adds up to DO4321, or 43.21 s. The message has no end mark, so a board that took
    // the first digits for the whole time would record 43 hundredths in the fourth row.
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::newRow("whole") << QByteArrayList{"DO4321"};
    QTest::newRow("split after D") << QByteArrayList{"D", "O4321"};
    QTest::newRow("split after DO") << QByteArrayList{"DO", "4321"};
    QTest::newRow("split inside the digits") << QByteArrayList{"DO43", "21"};
    QTest::newRow("a byte at a time") << QByteArrayList{"D", "O", "4", "3", "2", "1"};
}

void MatchTest::finishInPiecesIsRecordedWhole()
{
    // The opponent's finish comes in pieces a millisecond apart, as a peer that sends them
    // one by one sends them, while the board runs; it counts once it is whole, with its true
    // time. The pieces go out from a thread of their own, on the socket's descriptor; it is
    // joined when the test ends.
    QFETCH(QByteArrayList, pieces);
    game->Reach(Phase::Finished);
    // Fetched in this thread, because the Qt socket itself must not be used from another one; the
    // sender gets only the number.
    const int peer = int(game->peer->socketDescriptor());
    // It uses pieces and peer by reference. Being declared after them, it is destroyed first, and
    // its destructor joins the thread while both still exist.
    const std::jthread sender([&] {
        for (const QByteArray& piece : pieces) {
            (void)::send(peer, piece.constData(), std::size_t(piece.size()), MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
    QCOMPARE(Text(Board().AwayTimeLabel->Caption()), "43.21");
    QCOMPARE(Probe().NumGames(), 1);
    QCOMPARE(Text(Probe().ScoreLines().Strings(1)), "4321");
}

void MatchTest::errorInOneMessageLeavesTheNextAlone()
{
    // The history holds a game whose opponent's time is no number, so the score panel cannot
    // show it: refreshing the panel after the opponent's finish fails, and the replay request
    // that came in the same piece is still acted on.
    harness->Destroy();
    // Written while no board exists, so that the next Build reads it. The game's own time is 1500
    // and the opponent's is the word "fast".
    harness->WriteFile("lumaduel.dat", "0\r\n1\r\n0\r\n1500\r\nfast\r\n");
    QVERIFY(harness->Build());
    ClickButton(Board().bScores);
    // Opening the panel reports the unreadable time once. The message is then cleared, so that the
    // last check sees only what the finish causes.
    QCOMPARE(harness->messages.size(), std::size_t{1});
    harness->messages.clear();

    // Empty, so nothing is sent yet: the finish has to travel in one piece with the replay
    // request. The P ends its digits, which leaves 934 as the time.
    PlayToGameOver("");
    game->Send("DO934PLAYAGAIN");
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Wanna Play Again?");
    // The game from the file and the one just played, with two score lines each.
    QCOMPARE(Probe().NumGames(), 2);
    QCOMPARE(Probe().ScoreLines().Count(), 4);
    QCOMPARE(Text(Board().AwayTimeLabel->Caption()), "9.34");
    QVERIFY(!Board().bPlayAgain->Enabled());
    // The panel's failure during a finish raises no message, unlike the one from pressing the
    // scores button.
    QVERIFY(harness->messages.empty());
}

void MatchTest::failedFinishSendKeepsTheClockRunning()
{
    game->Reach(Phase::Solving, CornerAgainstCentre);

    // The peer goes, and the solving click comes before the board hears of it.
    game->LeaveUnheard();
    // The status still shows the peer's address, which proves the board has not noticed that it
    // left.
    QCOMPARE(Text(Board().StatusBar1->SimpleText()), "127.0.0.1");
    game->ClockAt(1205);
    ClickUnheard(Board().Widget(), BottomCellCentre(2, 2));

    QCOMPARE(harness->messages.size(), std::size_t{1});
    QVERIFY(harness->messages[0].Kind == TMessageKind::Error);
    QCOMPARE(harness->messages[0].Text, String("send: Transport endpoint is not connected."));
    QCOMPARE(Text(Board().NumLitLabel->Caption()), "Done!  Sending...");
    // The end time is taken before the send is tried, so it is set although the send failed.
    // LocDone, the mode and the timer change only after a send that succeeds, and so still show a
    // game being solved.
    QCOMPARE(Probe().SolveEnd(), game->clock.Now());
    QCOMPARE(Probe().LocDone(), 0);
    QCOMPARE(Probe().Mode(), 2);
    QVERIFY(Board().Timer->Enabled());

    // Then the board hears that the peer has gone.
    QTRY_COMPARE(Text(Board().StatusBar1->SimpleText()), "Session Closed");
    QCOMPARE(Probe().Mode(), 1);
    QVERIFY(!Board().Timer->Enabled());
}

// The game's save runs beside the window; closing the window the moment the game ends still
// finds the game in the file.
void MatchTest::gameJustPlayedIsKeptWhenTheWindowClosesAtOnce()
{
    game->Reach(Phase::Finished, CornerAgainstCentre);
    game->Send("DO934");
    QTRY_COMPARE(Text(Board().AwayStatusLabel->Caption()), "Game Over");
    // Nothing waits for the save between Game Over and this line, so taking the board down must
    // itself let the write finish before the file is read.
    harness->Destroy();
    QVERIFY(harness->ReadFile("lumaduel.dat").startsWith("1\r\n1\r\n0\r\n127.0.0.1\r\n1205\r\n934\r\n"));
}

BOARD_TEST_MAIN(MatchTest)
#include "tst_match.moc"
