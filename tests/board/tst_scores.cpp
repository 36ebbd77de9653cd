// The score panel on a real board: its rows, colours, scrolling, showing and hiding.
#include "support/BoardGame.h"

#include <QToolButton>

namespace {

// Both times are kept as the text that stands in the file, in hundredths of a second, so a test
// can also write values that are no number ("9x") or carry leading zeros ("0042").
struct Game {
    QByteArray Local;
    QByteArray Away;
};

// Three header lines come first, the second being the number of games, then two lines for each
// game: the player's time and the opponent's. With 0 on the first line no host names stand between
// header and times. Games go in as listed, so index 0 is the most recent one.
QByteArray HistoryOf(const QList<Game>& games)
{
    QByteArray text = "0\r\n" + QByteArray::number(games.size()) + "\r\n0\r\n";
    for (const Game& game : games)
        text += game.Local + "\r\n" + game.Away + "\r\n";
    return text;
}

// Game k of many took 10.kk s here and 20.kk s there, so every row tells which game it holds.
QList<Game> NumberedGames(int count)
{
    // Game 0 is 1000 and 2000, game 30 is 1030 and 2030. LocText and AwayText build the same
    // figures from the number, which holds for games 0 to 99 only: game 100 would be 1100, shown
    // as 11.00, while LocText gives 10.100.
    QList<Game> games;
    for (int k = 0; k < count; ++k)
        games.append({QByteArray::number(1000 + k), QByteArray::number(2000 + k)});
    return games;
}

QByteArray LocText(int game)
{
    return "10." + QByteArray::number(game).rightJustified(2, '0');
}

QByteArray AwayText(int game)
{
    return "20." + QByteArray::number(game).rightJustified(2, '0');
}

constexpr int PanelWidth = 128;

} // namespace

// Each test writes a history file, builds the board on it, and works the panel through its button
// and its real arrow buttons. The row labels are reached through LocScoreLabels and
// AwayScoreLabels, which lie outside this class. They can be read only once the panel has been
// opened, so a test calls ClickScores before CheckRowsShow or CheckRowsEmpty.
class ScoresTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function and around each of its data rows, so
    // no position, row or message passes from one to the next.
    void init() { harness = std::make_unique<BoardHarness>(); }
    void cleanup() { harness.reset(); }

    void labelsSitInThePanel();
    void panelListsMostRecentFirst_data();
    void panelListsMostRecentFirst();
    void fasterTimeIsMarked_data();
    void fasterTimeIsMarked();
    void arrowsReachTheOldestGame();
    void arrowsStayPutWhileAllGamesFit_data();
    void arrowsStayPutWhileAllGamesFit();
    void hidingAndShowingKeepsThePosition();
    void gameRecordedWhileHiddenShowsLater();
    void badResultStopsAtItsRow_data();
    void badResultStopsAtItsRow();
    void badResultReachedByScrolling();

private:
    // Builds the board on a history file of these games; false when it could not be built.
    bool CreateWith(const QList<Game>& games);
    void ClickScores();
    void PressArrow(Qt::ArrowType arrow);
    QByteArray Caption(TLabel* label) const { return QByteArray::fromStdString(label->Caption().ToLatin1()); }
    // Rows from..to-1 show games first, first + 1, ...
    void CheckRowsShow(int from, int to, int first);
    void CheckRowsEmpty(int from, int to);

    std::unique_ptr<BoardHarness> harness;
};

bool ScoresTest::CreateWith(const QList<Game>& games)
{
    // The file has to be in place before Build, since the board takes its games from it.
    harness->WriteFile("lumaduel.dat", HistoryOf(games));
    return harness->Build() != nullptr;
}

void ScoresTest::ClickScores()
{
    ClickButton(harness->Board().bScores);
}

void ScoresTest::PressArrow(Qt::ArrowType arrow)
{
    // The arrows are found by the direction they draw, among the children of the up-down control.
    // QVERIFY and QFAIL return from this helper only; the calling test runs on after a failure
    // here.
    for (QToolButton* button : harness->Board().UpDownScores->Widget()->findChildren<QToolButton*>())
        if (button->arrowType() == arrow) {
            QVERIFY(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    QFAIL("no such arrow");
}

void ScoresTest::CheckRowsShow(int from, int to, int first)
{
    // Row from holds game first, and both count up together: CheckRowsShow(1, 4, 0) expects games
    // 0, 1 and 2 in rows 1, 2 and 3. When from equals to, nothing is checked, which the callers
    // use for an empty list.
    for (int i = from; i < to; ++i) {
        QCOMPARE(Caption(LocScoreLabels[i]), LocText(first + i - from));
        QCOMPARE(Caption(AwayScoreLabels[i]), AwayText(first + i - from));
    }
}

void ScoresTest::CheckRowsEmpty(int from, int to)
{
    // An unused row must have lost its colour as well as its text; a white or aqua label without a
    // time would still look like a result.
    for (int i = from; i < to; ++i) {
        QCOMPARE(Caption(LocScoreLabels[i]), QByteArray());
        QCOMPARE(Caption(AwayScoreLabels[i]), QByteArray());
        QCOMPARE(LocScoreLabels[i]->Color(), clBtnFace);
        QCOMPARE(AwayScoreLabels[i]->Color(), clBtnFace);
    }
}

void ScoresTest::labelsSitInThePanel()
{
    if (!CreateWith({}))
        return;
    TGameBoard& board = harness->Board();
    // The rows are made when the panel first opens; they stay when it closes again.
    ClickScores();
    ClickScores();
    for (int i = 0; i < ScoreRows; ++i)
        for (auto [label, left] : {std::pair{LocScoreLabels[i], 8}, std::pair{AwayScoreLabels[i], 64}}) {
            // The two columns meet without a gap: the left one runs from 8 to 64, where the right
            // one starts, and that ends at 120 in a panel 128 wide. Rows are 16 apart, so row 2
            // lies at 24 + 32 = 56.
            QCOMPARE(label->Owner(), &board);
            QCOMPARE(label->Parent(), board.ScoreBox);
            QCOMPARE(label->Left(), left);
            QCOMPARE(label->Top(), 24 + 16 * i);
            QCOMPARE(label->Width(), 56);
            QVERIFY(!label->AutoSize());
            QCOMPARE(label->Alignment(), TAlignment::taCenter);
            QCOMPARE(Caption(label), QByteArray());
        }
    QVERIFY(!board.ScoreBox->Visible());
    QVERIFY(!board.UpDownScores->Visible());
}

void ScoresTest::panelListsMostRecentFirst_data()
{
    QTest::addColumn<int>("games");
    QTest::newRow("no games") << 0;
    QTest::newRow("three games") << 3;
    QTest::newRow("thirty-one games") << 31;
}

void ScoresTest::panelListsMostRecentFirst()
{
    QFETCH(int, games);
    if (!CreateWith(NumberedGames(games)))
        return;
    TGameBoard& board = harness->Board();
    QCOMPARE(board.bScores->Caption(), String(">>>"));

    ClickScores();

    QVERIFY(harness->Probe().ScoresShown());
    // Opening widens the board by exactly the panel: 337 + 128 = 465 outside and 329 + 128 = 457
    // inside. The closed sizes are checked in hidingAndShowingKeepsThePosition.
    QCOMPARE(board.Width(), 465);
    QCOMPARE(board.ClientWidth(), 457);
    QCOMPARE(board.bScores->Caption(), String("<<<"));
    QVERIFY(board.ScoreBox->Widget()->isVisible());
    QVERIFY(board.UpDownScores->Widget()->isVisible());
    // The panel is on the right edge; the controls of the right-hand column stay put.
    QCOMPARE(board.ScoreBox->Width(), PanelWidth);
    QCOMPARE(board.ScoreBox->Left() + PanelWidth, board.ClientWidth());
    QCOMPARE(board.bScores->Left(), 296);
    // There are thirty rows. With 31 games, shown is 30: the oldest game has no row yet, and the
    // check for empty rows covers none.
    const int shown = std::min(games, ScoreRows);
    CheckRowsShow(0, shown, 0);
    CheckRowsEmpty(shown, ScoreRows);
    QVERIFY(harness->messages.empty());
}

void ScoresTest::fasterTimeIsMarked_data()
{
    QTest::addColumn<QByteArray>("local");
    QTest::addColumn<QByteArray>("away");
    QTest::addColumn<QByteArray>("localText");
    QTest::addColumn<QByteArray>("awayText");
    QTest::addColumn<TColor>("localColor");
    QTest::addColumn<TColor>("awayColor");

    // Times compare as numbers. As text, "1502" would sort before "934" and the wrong side would
    // be marked.
    QTest::newRow("won") << QByteArray("934") << QByteArray("1502") << QByteArray("9.34") << QByteArray("15.02")
                         << clAqua << clWhite;
    QTest::newRow("lost") << QByteArray("1502") << QByteArray("934") << QByteArray("15.02") << QByteArray("9.34")
                          << clWhite << clAqua;
    QTest::newRow("tie") << QByteArray("1205") << QByteArray("1205") << QByteArray("12.05") << QByteArray("12.05")
                         << clLime << clLime;
    QTest::newRow("under a second and whole") << QByteArray("7") << QByteArray("100") << QByteArray("0.07")
                                              << QByteArray("1.00") << clAqua << clWhite;
    // The leading zeros count neither for the display nor for the comparison: 0042 is 42, so the
    // game is a tie and both sides are lime.
    QTest::newRow("as received") << QByteArray("42") << QByteArray("0042") << QByteArray("0.42")
                                 << QByteArray("0.42") << clLime << clLime;
    // A negative time is taken as it stands: -7 is less than 0 and so the faster, and the sign
    // goes in front of the padded figure, as -0.07.
    QTest::newRow("negative") << QByteArray("-7") << QByteArray("0") << QByteArray("-0.07") << QByteArray("0.00")
                              << clAqua << clWhite;
}

void ScoresTest::fasterTimeIsMarked()
{
    QFETCH(QByteArray, local);
    QFETCH(QByteArray, away);
    QFETCH(QByteArray, localText);
    QFETCH(QByteArray, awayText);
    QFETCH(TColor, localColor);
    QFETCH(TColor, awayColor);
    // The second game, 5.00 against 6.00, shows that the marks of the first row do not carry over
    // to the next.
    if (!CreateWith({{local, away}, {"500", "600"}}))
        return;

    ClickScores();

    QCOMPARE(Caption(LocScoreLabels[0]), localText);
    QCOMPARE(Caption(AwayScoreLabels[0]), awayText);
    QCOMPARE(LocScoreLabels[0]->Color(), localColor);
    QCOMPARE(AwayScoreLabels[0]->Color(), awayColor);
    // What the label paints behind its text.
    const auto painted = [](TLabel* label) {
        // The pixel is taken near the corner, clear of the centred text. TColor holds red in its
        // lowest byte, then green, then blue, so aqua, with no red and full green and blue, comes
        // out as 0xFFFF00.
        const QColor c = label->Widget()->grab().toImage().pixelColor(1, 1);
        return TColor(c.red() | c.green() << 8 | c.blue() << 16);
    };
    QCOMPARE(painted(LocScoreLabels[0]), localColor);
    QCOMPARE(painted(AwayScoreLabels[0]), awayColor);
    QCOMPARE(Caption(LocScoreLabels[1]), QByteArray("5.00"));
    QCOMPARE(AwayScoreLabels[1]->Color(), clWhite);
}

void ScoresTest::arrowsReachTheOldestGame()
{
    if (!CreateWith(NumberedGames(31)))
        return;
    TGameBoard& board = harness->Board();
    ClickScores();

    PressArrow(Qt::DownArrow);
    // Down lowers the position, and one game further costs 2. Thirty-one games in thirty rows
    // leave one game to scroll to, so the lowest position is -2.
    QCOMPARE(board.UpDownScores->Position(), -2);
    CheckRowsShow(0, ScoreRows, 1);

    // At the end of its range a further press changes neither the position nor the rows; game 30
    // stays in the last row.
    PressArrow(Qt::DownArrow);
    QCOMPARE(board.UpDownScores->Position(), -2);
    CheckRowsShow(0, ScoreRows, 1);

    PressArrow(Qt::UpArrow);
    QCOMPARE(board.UpDownScores->Position(), 0);
    CheckRowsShow(0, ScoreRows, 0);
}

void ScoresTest::arrowsStayPutWhileAllGamesFit_data()
{
    QTest::addColumn<int>("games");
    QTest::newRow("no games") << 0;
    QTest::newRow("three games") << 3;
    QTest::newRow("thirty games") << 30;
}

void ScoresTest::arrowsStayPutWhileAllGamesFit()
{
    QFETCH(int, games);
    if (!CreateWith(NumberedGames(games)))
        return;
    TGameBoard& board = harness->Board();
    ClickScores();

    // Down is pressed twice before Up and once after it, so a position that moved out of sight at
    // either end would show in a later step.
    for (Qt::ArrowType arrow : {Qt::DownArrow, Qt::DownArrow, Qt::UpArrow, Qt::DownArrow}) {
        PressArrow(arrow);
        QCOMPARE(board.UpDownScores->Position(), 0);
        CheckRowsShow(0, games, 0);
        CheckRowsEmpty(games, ScoreRows);
    }
}

void ScoresTest::hidingAndShowingKeepsThePosition()
{
    if (!CreateWith(NumberedGames(31)))
        return;
    TGameBoard& board = harness->Board();
    ClickScores();
    PressArrow(Qt::DownArrow);

    ClickScores();

    QVERIFY(!harness->Probe().ScoresShown());
    QCOMPARE(board.Width(), 337);
    QCOMPARE(board.ClientWidth(), 329);
    QCOMPARE(board.bScores->Caption(), String(">>>"));
    QVERIFY(!board.ScoreBox->Widget()->isVisible());
    QVERIFY(!board.UpDownScores->Widget()->isVisible());
    // Hiding leaves both the position and its lower limit alone, so the panel opens again one game
    // down, with game 1 in the first row.
    QCOMPARE(board.UpDownScores->Position(), -2);
    QCOMPARE(board.UpDownScores->Min(), -2);

    ClickScores();

    QCOMPARE(board.Width(), 465);
    QCOMPARE(board.ClientWidth(), 457);
    QCOMPARE(board.bScores->Caption(), String("<<<"));
    QVERIFY(board.ScoreBox->Widget()->isVisible());
    QVERIFY(board.UpDownScores->Widget()->isVisible());
    QCOMPARE(board.UpDownScores->Position(), -2);
    CheckRowsShow(0, ScoreRows, 1);
}

void ScoresTest::gameRecordedWhileHiddenShowsLater()
{
    if (!CreateWith(NumberedGames(3)))
        return;
    // Opening and closing once makes the rows and fills them with the three old games, which gives
    // the check below something to find unchanged.
    ClickScores();
    ClickScores();

    // A whole game against the peer while the panel is hidden: 10.99 s here, 20.99 s there.
    BoardGame game(*harness);
    // 1099 and 2099 are the times NumberedGames would give game 99, so LocText(99) and
    // AwayText(99) fit the new game and cannot be mistaken for one of the old three.
    game.Reach(Phase::Ended, {.SolveHundredths = 1099, .PeerFinish = "DO2099"});
    QCOMPARE(harness->Probe().NumGames(), 4);

    // The hidden rows are not filled again when a game is recorded; they still start with the old
    // game 0 until the panel opens.
    QCOMPARE(Caption(LocScoreLabels[0]), LocText(0));
    CheckRowsEmpty(3, ScoreRows);

    ClickScores();

    QCOMPARE(Caption(LocScoreLabels[0]), LocText(99));
    QCOMPARE(Caption(AwayScoreLabels[0]), AwayText(99));
    // The new game takes row 0 and pushes the old ones down by one, so games 0 to 2 are now in
    // rows 1 to 3.
    CheckRowsShow(1, 4, 0);
    CheckRowsEmpty(4, ScoreRows);
}

void ScoresTest::badResultStopsAtItsRow_data()
{
    QTest::addColumn<int>("badGame");
    QTest::addColumn<bool>("badLocal");
    QTest::newRow("opponent's time of the second game") << 1 << false;
    QTest::newRow("own time of the most recent game") << 0 << true;
}

void ScoresTest::badResultStopsAtItsRow()
{
    QFETCH(int, badGame);
    QFETCH(bool, badLocal);
    QList<Game> games = NumberedGames(3);
    (badLocal ? games[badGame].Local : games[badGame].Away) = "9x";
    if (!CreateWith(games))
        return;
    TGameBoard& board = harness->Board();

    ClickScores();

    // One message only, though the filling stops with rows still to come. The size is compared
    // first because a failed QCOMPARE leaves the test, so messages[0] is never read from an empty
    // list.
    QCOMPARE(harness->messages.size(), std::size_t{1});
    QCOMPARE(harness->messages[0].Kind, TMessageKind::Error);
    QCOMPARE(harness->messages[0].Caption, String("LumaDuel"));
    QCOMPARE(harness->messages[0].Text, String("'9x' is not a valid integer value."));
    QVERIFY(board.ScoreBox->Widget()->isVisible());
    QCOMPARE(board.bScores->Caption(), String("<<<"));
    // With the bad time in game 1, row 0 is filled and row 1 stays empty on both sides, even
    // though its own time, 1001, can be read. With it in game 0, no row is filled.
    CheckRowsShow(0, badGame, 0);
    CheckRowsEmpty(badGame, ScoreRows);
}

void ScoresTest::badResultReachedByScrolling()
{
    QList<Game> games = NumberedGames(31);
    games[30].Away = "x";
    if (!CreateWith(games))
        return;
    TGameBoard& board = harness->Board();
    ClickScores();
    // Game 30 lies below the thirty rows, so its bad time raises no message until scrolling brings
    // it into view.
    QVERIFY(harness->messages.empty());

    PressArrow(Qt::DownArrow);

    QCOMPARE(harness->messages.size(), std::size_t{1});
    QCOMPARE(harness->messages[0].Text, String("'x' is not a valid integer value."));
    QCOMPARE(board.UpDownScores->Position(), -2);
    CheckRowsShow(0, ScoreRows - 1, 1);
    // The scroll itself stands, and rows 0 to 28 have moved on to games 1 to 29. The last row
    // could not take game 30 and keeps what it held before, so game 29 shows twice.
    CheckRowsShow(ScoreRows - 1, ScoreRows, ScoreRows - 1);
}

BOARD_TEST_MAIN(ScoresTest)
#include "tst_scores.moc"
