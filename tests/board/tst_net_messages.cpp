// The board's wire messages: the pattern it sends, and what it makes of what the peer sends.
#include "support/BoardGame.h"

#include <QRandomGenerator>

namespace {

// Checks the bytes the board sends for its pattern and what it makes of the bytes a peer sends.
// Before each test init brings a live session to the building phase, so the tests press buttons,
// send raw bytes through game and read the result through probe. A full pattern is 25 bytes, row
// by row, X for lit and O for unlit; a finish is DO with a time, and a replay request starts with
// PL. One receive may hold several of these back to back, and the board has to find where each
// ends.
const QByteArray SecondOfTopRow = "OX" + QByteArray(23, 'O');

} // namespace

class NetMessagesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sendsThePattern_data();
    void sendsThePattern();
    void receivesAPattern_data();
    void receivesAPattern();
    void startSolvingWaitsForBothPatterns();
    void secondPatternOverwritesTheFirst();
    void actsOnEachMessageOfOneReceive_data();
    void actsOnEachMessageOfOneReceive();
    void takesMoreThan50BytesInPieces();
    void sendOnAClosedConnectionShowsTheError();
    void survivesAFloodOfGarbage();

private:
    // board and probe point into what harness owns, so they are valid only between init and
    // cleanup.
    TGameBoard* board = nullptr;
    BoardProbe* probe = nullptr;
    std::unique_ptr<BoardHarness> harness;
    // Refers to the harness, so it is declared after it and reset before it in cleanup.
    std::unique_ptr<BoardGame> game;
};

void NetMessagesTest::init()
{
    harness = std::make_unique<BoardHarness>();
    game = std::make_unique<BoardGame>(*harness);
    board = harness->Build();
    // Reaching the building phase needs a built board, so setup stops here without one.
    if (!board)
        return;
    probe = &harness->Probe();
    game->Reach(Phase::Building);
}

void NetMessagesTest::cleanup()
{
    game.reset();
    harness.reset();
}

void NetMessagesTest::sendsThePattern_data()
{
    QTest::addColumn<TCells>("cells");
    QTest::addColumn<QByteArray>("bytes");

    // Only a solvable pattern can be sent: these are made by presses. Bytes go row by row.
    QTest::newRow("all unlit") << TCells{} << AllUnlit;
    QTest::newRow("press in the top row") << PressedOn(1, 0) << QByteArray("XXXOO"
                                                                        "OXOOO"
                                                                        "OOOOO"
                                                                        "OOOOO"
                                                                        "OOOOO");
    // The press at (4, 4) lights itself, (3, 4) and (4, 3), as its other neighbours are off the
    // board. The press at (2, 3) adds five cells, and as the two share none, eight are lit.
    QTest::newRow("presses at a corner and below the centre")
        << Pressed(PressedOn(4, 4), 2, 3) << QByteArray("OOOOO"
                                                        "OOOOO"
                                                        "OOXOO"
                                                        "OXXXX"
                                                        "OOXXX");
}

void NetMessagesTest::sendsThePattern()
{
    QFETCH(TCells, cells);
    QFETCH(QByteArray, bytes);
    Draw(*board, cells);
    // Checks the drawing first, so that a wrong press is not mistaken for a wrong encoding.
    QCOMPARE(probe->LocPattern(), cells);
    QVERIFY(board->bSend->Enabled());
    ClickButton(board->bSend);
    QCOMPARE(game->Receive(bytes.size()), bytes);
    QVERIFY(!board->bSend->Enabled());
    QCOMPARE(probe->PatternSent(), 1);
    // Start Solving needs both patterns, and the opponent's has not come.
    QVERIFY(!board->bStartSolve->Enabled());
    QVERIFY(harness->messages.empty());
}

void NetMessagesTest::receivesAPattern_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TCells>("cells");

    QTest::newRow("all unlit") << AllUnlit << TCells{};
    QTest::newRow("top-left corner and centre") << CornerAndCentre << Lit({0, 12});
    // Bytes run along rows but cell numbers run down columns: byte 1 is column 1 of row 0, which
    // is cell 1 * 5 + 0 = 5.
    QTest::newRow("second cell of the top row") << SecondOfTopRow << Lit({5});
    // Five O fill the top row, so X is column 0 of row 1. The z counts as unlit, and so do the 18
    // cells that got no byte.
    QTest::newRow("short, missing cells unlit") << QByteArray("OOOOOXz") << Lit({CellIndex(0, 1)});
}

void NetMessagesTest::receivesAPattern()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TCells, cells);
    // A first pattern with every cell lit, so what the second one sets shows.
    game->Send(QByteArray(25, 'X'));
    // The second pattern is sent only after the first is seen, so the two cannot arrive as one
    // receive.
    QTRY_COMPARE(probe->NumLit(), 25);
    QCOMPARE(probe->AwayReady(), 1);
    game->Send(bytes);
    QTRY_COMPARE(probe->AwayPattern(), cells);
    // The count is set anew, not added to the 25 of the first pattern.
    QCOMPARE(probe->NumLit(), int(std::count(cells.begin(), cells.end(), 1)));
    QCOMPARE(board->AwayStatusLabel->Caption(), String("Opponent Ready!"));
    QVERIFY(!board->bStartSolve->Enabled());
}

void NetMessagesTest::startSolvingWaitsForBothPatterns()
{
    ClickButton(board->bSend);
    QVERIFY(!board->bStartSolve->Enabled());
    game->Send(CornerAndCentre);
    QTRY_VERIFY(board->bStartSolve->Enabled());
}

void NetMessagesTest::secondPatternOverwritesTheFirst()
{
    game->Send(CornerAndCentre);
    QTRY_COMPARE(probe->AwayPattern(), Lit({0, 12}));
    game->Send(SecondOfTopRow);
    QTRY_COMPARE(probe->AwayPattern(), Lit({5}));
    QCOMPARE(probe->NumLit(), 1);

    // A pattern received after the own one was sent enables Start Solving at once.
    ClickButton(board->bSend);
    // No wait is needed: the opponent's pattern is already in, so the click itself enables the
    // button.
    QVERIFY(board->bStartSolve->Enabled());
}

void NetMessagesTest::actsOnEachMessageOfOneReceive_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<QString>("awayTime");
    QTest::addColumn<bool>("replay");

    QTest::newRow("pattern, finish") << CornerAndCentre + "DO1205" << true << "1205" << false;
    // The time ends at the first character that cannot belong to it, here P, so the replay request
    // is read as its own message. It has no effect, as no game has ended.
    QTest::newRow("finish, replay") << QByteArray("DO1205PLAYAGAIN") << false << "1205" << false;
    QTest::newRow("replay, pattern") << "PLAYAGAIN" + CornerAndCentre << true << "" << false;
    // The later finish replaces the earlier time, and a minus sign is taken as part of a time.
    QTest::newRow("finish, finish") << QByteArray("DO12DO-34") << false << "-34" << false;
    // With no digits after DO the whole rest becomes the time, so PLAYAGAIN is not seen as a
    // request.
    QTest::newRow("finish without digits keeps what follows")
        << QByteArray("DOPLAYAGAIN") << false << "PLAYAGAIN" << false;
    QTest::newRow("any text starting PL") << QByteArray("PLEASE") << false << "" << false;
}

void NetMessagesTest::actsOnEachMessageOfOneReceive()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, pattern);
    QFETCH(QString, awayTime);
    QFETCH(bool, replay);
    // Each row with a finish expects a time that is not empty, so the time also tells whether a
    // finish is expected.
    const bool finish = !awayTime.isEmpty();

    // A finish counts once the own pattern is out; a replay request only once a game ended.
    ClickButton(board->bSend);
    game->Send(bytes);
    QTRY_VERIFY(probe->AwayReady() == pattern && probe->AwayDone() == finish && probe->AwayWantsReplay() == replay);
    QTRY_COMPARE(QString::fromStdString(probe->AwayTime()), awayTime);
    if (pattern)
        QCOMPARE(probe->AwayPattern(), Lit({0, 12}));
    QCOMPARE(board->NumLitLabel->Caption(), String(finish ? "They're Done!" : ""));
    QCOMPARE(board->AwayStatusLabel->Caption(),
             String(pattern ? "Opponent Ready!" : replay ? "Wanna Play Again?" : "Create a Pattern"));
}

void NetMessagesTest::takesMoreThan50BytesInPieces()
{
    // The first piece is a finish of 48 digits; the 25 bytes after it come as the next piece.
    ClickButton(board->bSend);
    // DO and 48 digits make exactly 50 bytes, so the pattern starts cleanly at the next piece, 75
    // bytes in all.
    game->Send("DO" + QByteArray(48, '7') + CornerAndCentre);
    QTRY_COMPARE(probe->AwayReady(), 1);
    QCOMPARE(probe->AwayTime(), String(48, '7'));
    QCOMPARE(probe->AwayPattern(), Lit({0, 12}));
}

void NetMessagesTest::sendOnAClosedConnectionShowsTheError()
{
    // The peer goes, and Send is pressed before the board hears of it.
    game->LeaveUnheard();
    // Send still being enabled shows that the close is unheard: once the board handles it, the
    // button is disabled and no send could fail.
    QVERIFY(board->bSend->Enabled());
    ClickUnheard(board->bSend->Widget(), board->bSend->Widget()->rect().center());
    QCOMPARE(harness->messages.size(), std::size_t(1));
    QCOMPARE(harness->messages[0].Kind, TMessageKind::Error);
    QCOMPARE(harness->messages[0].Caption, String("LumaDuel"));
    QCOMPARE(harness->messages[0].Text, String("send: Transport endpoint is not connected."));
    // A failed send does not count as sent, and the button stays enabled.
    QCOMPARE(probe->PatternSent(), 0);
    QVERIFY(board->bSend->Enabled());
}

void NetMessagesTest::survivesAFloodOfGarbage()
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    // 1 << 20 is 1048576 bytes; they need no initial value, as the loop sets each one.
    QByteArray flood(1 << 20, Qt::Uninitialized);
    for (char& byte : flood)
        byte = char(random.bounded(256));
    game->peer->write(flood);
    // Board and peer share this thread: the flood leaves only while the board keeps reading.
    QTRY_COMPARE_WITH_TIMEOUT(game->peer->bytesToWrite(), qint64(0), 30000);
    game->peer->disconnectFromHost();
    // The board may still have bytes to read when the peer leaves, hence the long wait for the
    // close.
    QTRY_COMPARE_WITH_TIMEOUT(board->StatusBar1->SimpleText(), String("Session Closed"), 30000);
    QCOMPARE(probe->InSession(), 0);
    QVERIFY(harness->messages.empty());
}

BOARD_TEST_MAIN(NetMessagesTest)
#include "tst_net_messages.moc"
