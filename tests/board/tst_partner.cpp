// The partner program against a real board over loopback, and against a peer that sends what
// no board sends.
#include "partner/Readiness.h"
#include "support/BoardFixture.h"
#include "support/BoardPlay.h"
#include "support/Patterns.h"
#include "support/StringItems.h"

#include "net/Messages.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <signal.h>
#include <sys/prctl.h>

namespace {

// In milliseconds, and only a limit: a wait ends as soon as its condition holds, so a large value
// costs time only where something has gone wrong.
constexpr int Patience = 15000;
// Slow enough that a board which solves at once finishes first, fast enough for a short test.
constexpr const char* TestPace = "0.1";

// The partner program, ended with the test at the latest.
struct PartnerProcess {
    explicit PartnerProcess(const QStringList& arguments)
    {
        // The modifier runs in the child before the program is loaded, so it has to be set before
        // start. The destructor covers a test that returns early; the death signal covers a test
        // program that dies itself and runs no destructors.
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process.start(PARTNER_BINARY, arguments);
    }
    ~PartnerProcess()
    {
        // Killing a process that has already ended does nothing, so this suits both cases. The
        // wait lets the process be gone before its QProcess is destroyed.
        process.kill();
        process.waitForFinished();
    }

    // The state is asked first because waitForFinished returns false for a process that has
    // already ended. False therefore means still running after Patience.
    bool Finished() { return process.state() == QProcess::NotRunning || process.waitForFinished(Patience); }

    // Standard error up to now, which --listen uses to say where it waits.
    QByteArray Errors()
    {
        // Reading drains the pipe, so the text is gathered in errors. Callers poll this until a
        // whole line is there, and a line may come in pieces over several calls.
        errors += process.readAllStandardError();
        return errors;
    }

    // Tests read standard output straight from here. Unlike Errors, such a read takes the bytes
    // away, so a test reads it once, after the process has ended.
    QProcess process;
    QByteArray errors;
};

// One line of the partner's output: "game N: partner A s, board B s, WHO faster" or "tie".
struct GameLine {
    int Game;
    // The times stay text with their two decimals, so they compare exactly with the board's
    // captions.
    QString PartnerTime;
    QString BoardTime;
    QString Verdict;
};

// Any line that does not match makes the whole result empty, so a caller that checks the count
// also notices stray output. "game 2: partner 3.10 s, board 4.25 s, partner faster" gives 2,
// "3.10", "4.25" and "partner faster".
std::vector<GameLine> GameLines(const QByteArray& output)
{
    static const QRegularExpression line("^game (\\d+): partner (-?\\d+\\.\\d\\d) s, board (-?\\d+\\.\\d\\d) s, "
                                         "(partner faster|board faster|tie)$");
    std::vector<GameLine> lines;
    for (const QByteArray& text : output.split('\n')) {
        // The newline that ends the last line leaves an empty piece after the split.
        if (text.isEmpty())
            continue;
        const auto match = line.match(QString::fromLatin1(text));
        if (!match.hasMatch())
            return {};
        lines.push_back({match.captured(1).toInt(), match.captured(2), match.captured(3), match.captured(4)});
    }
    return lines;
}

// Hundredths as the history file writes them, from a time as the board shows it.
QString Hundredths(const QString& shown)
{
    // Rounding matters because the product may fall just short: 0.29 * 100 is 28.999999999999996
    // as a double, which a plain cast would turn into 28 instead of 29.
    return QString::number(qRound(shown.toDouble() * 100));
}

} // namespace

// Qt Test calls init and cleanup around each data row, so no row sees the board of another. The
// refusing port belongs to the object instead and keeps its number from the making of the rows
// until they have run.
class PartnerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wholeGames_data();
    void wholeGames();
    void aSeedRepeatsPuzzlesAndTimes();
    void refusesWhatNoBoardSends_data();
    void refusesWhatNoBoardSends();
    void survivesRandomBytes();
    void refusesATakenPort();
    void reportsFailedConnections_data();
    void reportsFailedConnections();
    void practicePartnerIsNoRecentHost();

private:
    TGameBoard& Board() { return harness->Board(); }
    // Checks with Qt Test macros, which on failure return from this function alone; the caller has
    // to ask currentTestFailed before it goes on.
    void PlayOneGame(bool boardFinishesFirst);

    std::unique_ptr<BoardHarness> harness;
    // Bound but never listening: a connection to it is refused.
    const ReservedPort refusing;
};

void PartnerTest::init()
{
    harness = std::make_unique<BoardHarness>();
}

void PartnerTest::cleanup()
{
    harness.reset();
}

// From a new game with the partner's puzzle on its way: draw a one-press pattern, send it, and
// solve the partner's puzzle in its fewest presses, before or after the partner's finish.
void PartnerTest::PlayOneGame(bool boardFinishesFirst)
{
    // A puzzle that came before Accept leaves "Create a Pattern" on the label, so the state says it.
    QTRY_VERIFY_WITH_TIMEOUT(harness->Probe().AwayReady(), Patience);
    Draw(Board(), PressedOn(0, 0));
    QVERIFY(Board().bSend->Enabled());
    ClickButton(Board().bSend);
    // The partner can solve only after bSend has given it a puzzle, so its finish is awaited here,
    // between sending and solving. In the other order the board goes straight on and relies on
    // TestPace to keep the partner busy.
    if (!boardFinishesFirst)
        QTRY_COMPARE_WITH_TIMEOUT(Text(Board().NumLitLabel->Caption()), "They're Done!", Patience);

    QVERIFY(Board().bStartSolve->Enabled());
    ClickButton(Board().bStartSolve);
    // No value means that no set of presses darkens the pattern. The order of the clicks does not
    // matter, since a press toggles the same cells whenever it is made.
    const std::optional<TCells> presses = FewestPressesFor(harness->Probe().AwayPattern());
    QVERIFY(presses);
    ClickEach(Board(), ClickBottom, *presses);
    QCOMPARE(harness->Probe().NumLit(), 0);
    // This caption lasts only while the partner is still solving. With the partner's finish
    // already in, the game may be over by now, so nothing is checked in that case.
    if (boardFinishesFirst)
        QCOMPARE(Text(Board().NumLitLabel->Caption()), "Done!  Sending...");
    // The partner's request for another game may follow "Game Over" at once.
    QTRY_VERIFY_WITH_TIMEOUT(Board().bPlayAgain->Enabled(), Patience);
    QVERIFY(QStringList({"Game Over", "Wanna Play Again?"}).contains(Text(Board().AwayStatusLabel->Caption())));
    // Both times have to be shown by now: the caller copies them and later compares them with the
    // partner's output and the history file.
    QVERIFY(!Board().LocTimeLabel->Caption().empty());
    QVERIFY(!Board().AwayTimeLabel->Caption().empty());
}

void PartnerTest::wholeGames_data()
{
    QTest::addColumn<bool>("partnerConnects");
    QTest::newRow("the partner connects, the player accepts") << true;
    QTest::newRow("the board connects to the listening partner") << false;
}

void PartnerTest::wholeGames()
{
    QFETCH(bool, partnerConnects);
    // The board has to exist before the partner starts, since in the first row its port is among
    // the partner's arguments.
    harness->Create();
    // Three games cover the orders: the partner finishes first in games 1 and 3 and the board in
    // game 2, while the player asks for another after game 1 and the partner after game 2.
    constexpr int Games = 3;
    const QStringList common{"--games", QString::number(Games), "--pace", TestPace, "--level", "easy"};
    QString host;
    std::unique_ptr<PartnerProcess> partner;
    if (partnerConnects) {
        partner = std::make_unique<PartnerProcess>(
            QStringList{"--connect", QString("127.0.0.1:%1").arg(harness->port)} + common);
        // Accept is clicked only once the request shows, for until then there is nothing to
        // accept.
        QTRY_COMPARE_WITH_TIMEOUT(Text(Board().StatusBar1->SimpleText()), "Connection Requested", Patience);
        ClickButton(Board().bAccept);
        // A partner that connects is recorded by its address alone, while one that was typed in is
        // recorded as typed, with its port.
        host = "127.0.0.1";
    } else {
        // Port 0 lets the system choose a free port, so the number has to be read from what the
        // partner says.
        partner = std::make_unique<PartnerProcess>(QStringList{"--listen", "127.0.0.1:0"} + common);
        // The ready text is escaped to be taken literally. The newline at the end matters: without
        // it, a read that stops inside the port number would match with only its first digits.
        static const QRegularExpression waiting(QRegularExpression::escape(PartnerReadyText) +
                                                "127\\.0\\.0\\.1:(\\d+)\\n");
        QRegularExpressionMatch match;
        // The macro evaluates this again and again; the assignment keeps the match that succeeded,
        // for captured below.
        QTRY_VERIFY_WITH_TIMEOUT((match = waiting.match(QString::fromLatin1(partner->Errors()))).hasMatch(),
                                 Patience);
        host = "127.0.0.1:" + match.captured(1);
        Board().eHost->SetText(host.toStdString());
        ClickButton(Board().bConnect);
        QTRY_COMPARE_WITH_TIMEOUT(Text(Board().StatusBar1->SimpleText()), "Connected to host", Patience);
    }

    QStringList boardTimes, partnerTimes;
    for (int game = 1; game <= Games; ++game) {
        PlayOneGame(game % 2 == 0);
        // A failed check inside PlayOneGame has only returned from there. Without this test the
        // loop would go on with a board in an unknown state.
        if (QTest::currentTestFailed())
            return;
        // Copied before Play Again can start another game with times of its own.
        boardTimes << Text(Board().LocTimeLabel->Caption());
        partnerTimes << Text(Board().AwayTimeLabel->Caption());
        if (game == 1) {
            // The player asks first, within the moment the partner takes before it asks.
            ClickButton(Board().bPlayAgain);
            // Which caption shows depends on whether the partner's own request has arrived:
            // without it the board waits, with it the new game starts at once.
            QVERIFY(QStringList({"Waiting for Opponent", "New Game Started"})
                        .contains(Text(Board().AwayStatusLabel->Caption())));
            // The reset disables Play Again; the partner's next puzzle may follow at once.
            QTRY_VERIFY_WITH_TIMEOUT(!Board().bPlayAgain->Enabled(), Patience);
        } else if (game < Games) {
            // The partner asks first.
            QTRY_COMPARE_WITH_TIMEOUT(Text(Board().AwayStatusLabel->Caption()), "Wanna Play Again?", Patience);
            // The partner's request is already in, so this click has to start the game with no
            // waiting between, and the caption is compared directly.
            ClickButton(Board().bPlayAgain);
            QCOMPARE(Text(Board().AwayStatusLabel->Caption()), "New Game Started");
        }
    }

    // After the last game the partner closes the connection and ends well.
    QTRY_COMPARE_WITH_TIMEOUT(Text(Board().StatusBar1->SimpleText()), "Session Closed", Patience);
    QVERIFY(partner->Finished());
    // Checked before the exit code, which means something only after a normal exit.
    QCOMPARE(partner->process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(partner->process.exitCode(), 0);

    const auto lines = GameLines(partner->process.readAllStandardOutput());
    // This guards the indexing below and also fails on a malformed line, for which GameLines
    // returns nothing.
    QCOMPARE(int(lines.size()), Games);
    for (int game = 0; game < Games; ++game) {
        QCOMPARE(lines[game].Game, game + 1);
        QCOMPARE(lines[game].PartnerTime, partnerTimes[game]);
        QCOMPARE(lines[game].BoardTime, boardTimes[game]);
        // The verdict is judged from the times as shown, in hundredths: 3.10 against 3.10 has to
        // read "tie".
        const double partnerTime = partnerTimes[game].toDouble(), boardTime = boardTimes[game].toDouble();
        QCOMPARE(lines[game].Verdict, partnerTime < boardTime   ? QString("partner faster")
                                      : boardTime < partnerTime ? QString("board faster")
                                                                : QString("tie"));
    }

    // The history holds the partner as the host and every game, the most recent first.
    QStringList expected{"1", QString::number(Games), "0", host};
    // Each game adds the board's time and then the partner's, each on its own line: 4.25 and 3.10
    // become 425 and 310.
    for (int game = Games - 1; game >= 0; --game)
        expected << Hundredths(boardTimes[game]) << Hundredths(partnerTimes[game]);
    QCOMPARE(QString::fromLatin1(harness->ReadFile("lumaduel.dat")), expected.join("\r\n") + "\r\n");
}

// What a partner sends over two games with the seed, to a board scripted here that sends a
// one-press puzzle and finishes at once.
static QByteArray TwoGamesWithSeed(const QString& seed)
{
    QTcpServer board;
    // Qt Test's checking macros return no value and so do not fit here. A failure comes back as
    // text instead, which then fails the counts in aSeedRepeatsPuzzlesAndTimes.
    if (!board.listen(QHostAddress::LocalHost, 0))
        return "no listener";
    PartnerProcess partner({"--connect", QString("127.0.0.1:%1").arg(board.serverPort()), "--pace", "0.05", "--seed",
                            seed, "--games", "2", "--level", "hard"});
    if (!board.waitForNewConnection(Patience))
        return "no connection";
    // The socket is a child of the server, but being declared later it is deleted first, which
    // takes it off the server's list, so it is not deleted twice.
    std::unique_ptr<QTcpSocket> peer(board.nextPendingConnection());
    // Twenty-five marks and a finish in one write. The puzzle has to come first, as the partner
    // refuses a finish before it.
    const QByteArray puzzleAndFinish = "XXOOOXOOOOOOOOOOOOOOOOOOODO100";
    QByteArray heard = BoardHarness::ReadPeer(*peer, 25);
    BoardHarness::SendFromPeer(*peer, puzzleAndFinish);
    // Its finish, then its request for another game; then its next puzzle.
    const bool asked = QTest::qWaitFor(
        [&] {
            // Messages may arrive in pieces, so the ending is looked for in everything heard so
            // far, not in the latest read.
            heard += peer->readAll();
            return heard.endsWith("PLAYAGAIN");
        },
        Patience);
    if (!asked)
        return "no request for another game: " + heard;
    BoardHarness::SendFromPeer(*peer, "PLAYAGAIN");
    heard += BoardHarness::ReadPeer(*peer, 25);
    BoardHarness::SendFromPeer(*peer, puzzleAndFinish);
    // After the second game it closes the connection.
    (void)QTest::qWaitFor(
        [&] {
            heard += peer->readAll();
            return peer->state() == QAbstractSocket::UnconnectedState;
        },
        Patience);
    heard += peer->readAll();
    // Once the partner has ended, its standard output is complete.
    partner.Finished();
    return heard + "|" + partner.process.readAllStandardOutput();
}

void PartnerTest::aSeedRepeatsPuzzlesAndTimes()
{
    const QByteArray first = TwoGamesWithSeed("12345");
    // The counts prove that two whole games were played; otherwise two equal failure texts would
    // pass the comparison below. One request is right, since none follows the last game.
    QVERIFY2(first.count("DO") == 2 && first.count("PLAYAGAIN") == 1 && first.count("game ") == 2, first);
    // The times are part of what is compared, so they too must follow from the seed and not from
    // how fast the machine runs.
    QCOMPARE(TwoGamesWithSeed("12345"), first);
    QVERIFY(TwoGamesWithSeed("54321") != first);
}

void PartnerTest::refusesWhatNoBoardSends_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("error");

    // One press on the top-left corner, hence solvable: the rows that put a finish after it are
    // refused for the finish and not for the puzzle.
    const QByteArray puzzle = "XXOOO"
                              "XOOOO"
                              "OOOOO"
                              "OOOOO"
                              "OOOOO";
    QTest::newRow("text") << QByteArray("HELLO") << "the board sent \"HELLO\", which no board sends";
    QTest::newRow("a pattern with another mark") << QByteArray("XXOO?OOOOOOOOOOOOOOOOOOOO")
                                                  << "the board sent \"XXOO?OOOOOOOOOOOOOOOOOOOO\", which no board sends";
    QTest::newRow("a misspelt replay") << QByteArray("PLAYAGIAN") << "the board sent \"PLAYAGIAN\", which no board sends";
    QTest::newRow("a finish with junk") << puzzle + "DO12x" << "the board sent \"DO12x\", which no board sends";
    QTest::newRow("a finish with leading zeros") << puzzle + "DO0042" << "the board sent \"DO0042\", which no board sends";
    // One more than 2147483647, the largest signed 32-bit value.
    QTest::newRow("a finish past 32 bits") << puzzle + "DO2147483648"
                                           << "the board sent \"DO2147483648\", which no board sends";
    QTest::newRow("a finish before the puzzle") << QByteArray("DO1205") << "the board sent a finish before its puzzle";
    // Nothing separates the messages: the second D ends the digits of the first finish, which is
    // accepted, and only the repeat is refused.
    QTest::newRow("two finishes") << puzzle + "DO1205DO1205" << "the board sent a finish twice in one game";
    // A pattern can be solved only if it shares an even number of lit cells with each set of
    // presses that changes nothing. One such set is columns 1, 3 and 5 of rows 1, 2, 4 and 5; a
    // lone corner shares one cell with it, while the puzzle above shares two.
    QTest::newRow("a puzzle that cannot be solved")
        << QByteArray("XOOOOOOOOOOOOOOOOOOOOOOOO")
        << "the board sent a puzzle that cannot be solved: \"XOOOOOOOOOOOOOOOOOOOOOOOO\"";
    // The length is given because the first byte is zero, where a plain C string would end. The
    // error has to show such bytes as hex escapes.
    QTest::newRow("control bytes") << QByteArray("\x00\x01\xff", 3)
                                   << "the board sent \"\\x00\\x01\\xFF\", which no board sends";
    // The error quotes only the front of the flood and marks the rest with dots, so its length
    // does not grow with what was sent.
    QByteArray flood(1 << 20, 'Z');
    QTest::newRow("a megabyte of junk") << flood
                                        << "the board sent \"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ\"..., which no board sends";
}

void PartnerTest::refusesWhatNoBoardSends()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, error);
    // The test plays the board: it listens, the partner connects and sends its puzzle.
    QTcpServer board;
    QVERIFY(board.listen(QHostAddress::LocalHost, 0));
    PartnerProcess partner({"--connect", QString("127.0.0.1:%1").arg(board.serverPort()), "--pace", "0"});
    QVERIFY(board.waitForNewConnection(Patience));
    std::unique_ptr<QTcpSocket> peer(board.nextPendingConnection());
    // The partner sends its puzzle without waiting for the board's. Reading it first means the
    // bytes below reach a partner that is already in a game.
    const QByteArray puzzle = BoardHarness::ReadPeer(*peer, 25);
    QCOMPARE(puzzle.size(), 25);
    QVERIFY(IsSolvablePattern(DecodePattern(puzzle.toStdString())));

    BoardHarness::SendFromPeer(*peer, sent);
    QVERIFY(partner.Finished());
    QCOMPARE(partner.process.exitStatus(), QProcess::NormalExit);
    // 2 stands for a board that sent something wrong; failed connections and bad arguments end
    // with 1.
    QCOMPARE(partner.process.exitCode(), 2);
    // The whole of standard error is compared, so any further output fails as well.
    QCOMPARE(QString::fromLatin1(partner.Errors()), "lumaduel-partner: " + error + "\n");
    QVERIFY(partner.process.readAllStandardOutput().isEmpty());
}

void PartnerTest::survivesRandomBytes()
{
    // Pieces of real messages and random bytes, in random cuts: the partner plays on, ends
    // when the board leaves, or refuses; it never dies of a signal.
    const QList<QByteArray> pieces{"XXOOOXOOOOOOOOOOOOOOOOOOO", "OOOOOOOOOOOOOOOOOOOOOOOOO", "PLAYAGAIN", "PLAY",
                                   "AGAIN", "DO", "DO12", "DO-", "-5", "D", "O", QByteArray(1, '\0'), "DO2147483647"};
    // The fixed seed gives the same bytes on each run, so a failure can be repeated; the messages
    // below show those bytes as hex.
    std::mt19937 random(2026);
    for (int run = 0; run < 40; ++run) {
        QTcpServer board;
        QVERIFY(board.listen(QHostAddress::LocalHost, 0));
        PartnerProcess partner({"--connect", QString("127.0.0.1:%1").arg(board.serverPort()), "--pace", "0",
                                "--seed", QString::number(run)});
        QVERIFY(board.waitForNewConnection(Patience));
        std::unique_ptr<QTcpSocket> peer(board.nextPendingConnection());
        QByteArray sent;
        // Counting down to and including zero gives one to eight parts. Two in three on average
        // are pieces of messages, the others one to thirty random bytes.
        for (int i = int(random() % 8); i >= 0; --i) {
            if (random() % 3 != 0) {
                sent += pieces[int(random() % pieces.size())];
            } else {
                for (int n = int(random() % 30); n >= 0; --n)
                    sent += char(random() % 256);
            }
        }
        BoardHarness::SendFromPeer(*peer, sent);
        // Qt sends what is still waiting to be written before it closes, so the partner gets the
        // bytes and then the end of the connection.
        peer->disconnectFromHost();
        QVERIFY2(partner.Finished(), sent.toHex().constData());
        QCOMPARE(partner.process.exitStatus(), QProcess::NormalExit);
        // 0 is for a board that left and 2 for bytes that were refused. 1 would mean that the
        // partner never got as far as playing.
        QVERIFY2(partner.process.exitCode() == 0 || partner.process.exitCode() == 2, sent.toHex().constData());
    }
}

void PartnerTest::refusesATakenPort()
{
    QTcpServer other;
    // This server holds the port until the test returns, so the partner's bind on the same address
    // has to fail.
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    const QString place = QString("127.0.0.1:%1").arg(other.serverPort());
    PartnerProcess partner({"--listen", place});
    QVERIFY(partner.Finished());
    QCOMPARE(partner.process.exitCode(), 1);
    QCOMPARE(QString::fromLatin1(partner.Errors()),
             "lumaduel-partner: cannot listen on " + place + ": bind: Address already in use\n");
}

void PartnerTest::reportsFailedConnections_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    const quint16 closed = refusing.Number();
    QTest::newRow("refused") << QStringList{"--connect", QString("127.0.0.1:%1").arg(closed)}
                             << QString("cannot connect to 127.0.0.1:%1: Connection refused").arg(closed);
    QTest::newRow("no such host") << QStringList{"--connect", QString(UnresolvableHost) + ":4019"}
                                  << QString("cannot connect to %1:4019: no such host").arg(UnresolvableHost);
    QTest::newRow("neither listen nor connect") << QStringList{} << "give either --listen [ADDR:]PORT or --connect HOST[:PORT]";
    // Each option is valid by itself, so only their combination can cause the error.
    QTest::newRow("both listen and connect") << QStringList{"--listen", "0", "--connect", "127.0.0.1"}
                                             << "give either --listen [ADDR:]PORT or --connect HOST[:PORT]";
    QTest::newRow("a port out of range") << QStringList{"--listen", "65536"}
                                         << "--listen takes a port from 0 to 65535, not '65536'";
    // In this row and those below, --listen 0 is valid, which leaves the other option as the only
    // fault.
    QTest::newRow("a level that is none") << QStringList{"--listen", "0", "--level", "expert"}
                                          << "--level takes easy, medium or hard, not 'expert'";
    QTest::newRow("a pace below zero") << QStringList{"--listen", "0", "--pace", "-1"}
                                       << "--pace takes a number from 0 to 100, not '-1'";
    QTest::newRow("a pace that is no number") << QStringList{"--listen", "0", "--pace", "fast"}
                                              << "--pace takes a number from 0 to 100, not 'fast'";
    // The whole text has to be a number; the 3 in front is not taken by itself.
    QTest::newRow("games that are no number") << QStringList{"--listen", "0", "--games", "3x"}
                                              << "--games takes a whole number from 0 to 1000000000, not '3x'";
    // This is 2 to the power of 32, one past the largest value an unsigned 32-bit seed can hold.
    QTest::newRow("a seed past 32 bits") << QStringList{"--listen", "0", "--seed", "4294967296"}
                                         << "--seed takes a whole number from 0 to 4294967295, not '4294967296'";
}

void PartnerTest::reportsFailedConnections()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    PartnerProcess partner(arguments);
    QVERIFY(partner.Finished());
    QCOMPARE(partner.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(partner.process.exitCode(), 1);
    // The exact comparison also shows that no ready text came first: bad arguments are refused
    // before the partner listens.
    QCOMPARE(QString::fromLatin1(partner.Errors()), "lumaduel-partner: " + error + "\n");
}

void PartnerTest::practicePartnerIsNoRecentHost()
{
    // Practice as --practice starts it: the partner's loopback address of this run is typed and
    // connected to, and kept out of the recent hosts, which keep what they had.
    harness->Destroy();
    // Written while no board exists, so that the Build below reads it. The second line is the
    // number of games, here none, and the last is the one recent host.
    harness->WriteFile("lumaduel.dat", "1\r\n0\r\n0\r\nfriend.example\r\n");
    QVERIFY(harness->Build());
    PartnerProcess partner({"--listen", "127.0.0.1:0", "--pace", TestPace});
    // The whole address is captured here, port included, since that is what
    // ConnectToPracticePartner is given.
    static const QRegularExpression waiting(QRegularExpression::escape(PartnerReadyText) + "(127\\.0\\.0\\.1:\\d+)\\n");
    QRegularExpressionMatch match;
    QTRY_VERIFY_WITH_TIMEOUT((match = waiting.match(QString::fromLatin1(partner.Errors()))).hasMatch(), Patience);
    Board().ConnectToPracticePartner(match.captured(1).toStdString());
    QTRY_COMPARE_WITH_TIMEOUT(Text(Board().StatusBar1->SimpleText()), "Connected to host", Patience);
    // Checked only once connected, for before that an unchanged list would prove nothing. The list
    // on the screen and the file are separate checks, as either could take the partner in without
    // the other.
    QCOMPARE(Items(Board().eHost->Items()), QList<QByteArray>{"friend.example"});
    QCOMPARE(harness->ReadFile("lumaduel.dat"), QByteArray("1\r\n0\r\n0\r\nfriend.example\r\n"));
}

BOARD_TEST_MAIN(PartnerTest)
#include "tst_partner.moc"
