// One real board window offscreen, in a temporary working directory, with its message boxes
// captured and a peer scripted by the test over loopback TCP.
#pragma once

#include "classes/UnicodeQt.h"
#include "net/Ports.h"
#include "support/Application.h"
#include "support/Ports.h"
#include "support/WorkingDirectory.h"
#include "window/GameBoard.h"
#include "window/Geometry.h"

#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <optional>
#include <vector>

// A text, as QtTest compares and prints it: a control's, or the board's 8-bit text.
inline QString Text(const UnicodeString& text)
{
    return ToQString(text);
}

inline QString Text(const String& text)
{
    return QString::fromStdString(text);
}

// The board's private state, for the tests' eyes only: it reads, it never writes. A test
// reaches a state as a player and a peer would, through clicks and the peer's bytes.
struct BoardProbe {
    explicit BoardProbe(const TGameBoard& board) : b(board) {}
    const TGameBoard& b;

    std::uint8_t Mode() const { return b.Match.Mode; }
    const TCells& LocPattern() const { return b.LocPattern; }
    TCells AwayPattern() const { return CellsOf(b.Solve.Puzzle()); }
    std::int32_t NumLit() const { return b.Solve.NumLit(); }
    std::int32_t NumHosts() const { return b.NumHosts; }
    std::int32_t NumGames() const { return b.Results.Count(); }
    std::int32_t NumSpare() const { return b.NumSpare; }
    double SolveStart() const { return b.SolveStart; }
    double SolveEnd() const { return b.SolveEnd; }
    const String& AwayTime() const { return b.AwayTime; }
    std::uint8_t AwayDone() const { return b.Match.AwayDone; }
    std::uint8_t LocDone() const { return b.Match.LocDone; }
    std::uint8_t InSession() const { return b.Match.InSession; }
    std::uint8_t LocWantsReplay() const { return b.Match.LocWantsReplay; }
    std::uint8_t AwayWantsReplay() const { return b.Match.AwayWantsReplay; }
    std::uint8_t PatternSent() const { return b.Match.PatternSent; }
    std::uint8_t AwayReady() const { return b.Match.AwayReady; }
    std::uint8_t ScoresShown() const { return b.ScoresShown; }
    const String& UnfinishedMessage() const { return b.UnfinishedMessage; }
    // The results as the history file keeps them: two lines a game, the newest first.
    TStringList ScoreLines() const { return b.Results.Lines(); }

    bool IsSolvable() const { return b.IsSolvable(); }

    // The statistics window, once it has been opened.
    TStatisticsForm* StatisticsForm() const { return b.StatisticsForm; }
};

// Builds the board in a fresh temporary directory on a port reserved for it, and takes it down
// again with everything the board's module keeps between boards. The board's clock is the
// one seam a test may replace (HandClock, in support/Clock.h), since no handler sets the time
// of day.
class BoardHarness {
public:
    BoardHarness()
    {
        QVERIFY2(reserved.Held(), qPrintable(reserved.Failure()));
        port = reserved.Number();
        GamePort = std::to_string(port);
    }

    ~BoardHarness()
    {
        board.reset();
        GamePort = DefaultGamePort;
    }

    BoardHarness(const BoardHarness&) = delete;
    BoardHarness& operator=(const BoardHarness&) = delete;

    // Builds the board; what construction raises goes to the caller, for tests of a start
    // that fails.
    TGameBoard& Create()
    {
        board.reset(new TGameBoard(nullptr));
        probe.emplace(*board);
        board->Show();
        return *board;
    }

    // Builds the board for a test that needs one. When the harness could not be set up or
    // construction raises, the test function fails with the reason and this returns nullptr:
    // an exception that left the test function would end the whole test program.
    TGameBoard* Build()
    {
        if (QTest::currentTestFailed())
            return nullptr;
        try {
            return &Create();
        } catch (const std::exception& error) {
            QTest::qFail(qPrintable(QString("the board could not be built: ") + error.what()), __FILE__, __LINE__);
            return nullptr;
        }
    }

    void Destroy()
    {
        probe.reset();
        board.reset();
    }

    TGameBoard& Board() { return *board; }
    BoardProbe& Probe() { return *probe; }

    QString FilePath(const QString& name) const { return dir.FilePath(name); }
    // Waits until the board's saves asked for so far have landed and come back.
    void FinishSaves() const
    {
        if (board)
            board->Saver->Finish();
    }
    QByteArray ReadFile(const QString& name) const
    {
        FinishSaves();
        return dir.ReadFile(name);
    }
    void WriteFile(const QString& name, const QByteArray& content) const { dir.WriteFile(name, content); }

    // A peer that connects to the board, as another copy's Connect does; returns once the
    // board has adopted the connection.
    std::unique_ptr<QTcpSocket> ConnectPeer()
    {
        auto peer = std::make_unique<QTcpSocket>();
        peer->connectToHost(QHostAddress::LocalHost, port);
        if (!peer->waitForConnected(5000))
            return nullptr;
        const auto adopted = [this] { return board->StatusBar1->SimpleText() == "Connection Requested"; };
        if (!QTest::qWaitFor(adopted, 5000))
            return nullptr;
        return peer;
    }

    // A peer that has connected and been accepted by the player: the game can begin.
    std::unique_ptr<QTcpSocket> AcceptPeer()
    {
        auto peer = ConnectPeer();
        if (peer)
            board->bAccept->Click();
        return peer;
    }

    // Waits until the peer has received at least count bytes, and returns all it got.
    static QByteArray ReadPeer(QTcpSocket& peer, qsizetype count)
    {
        QByteArray received;
        (void)QTest::qWaitFor(
            [&] {
                received += peer.readAll();
                return received.size() >= count;
            },
            5000);
        return received;
    }

    // Sends bytes from the peer; the test waits for what the board makes of them.
    static void SendFromPeer(QTcpSocket& peer, const QByteArray& bytes)
    {
        peer.write(bytes);
        peer.flush();
        peer.waitForBytesWritten(1000);
    }

    std::vector<CapturedMessage> messages;
    quint16 port = 0;

private:
    // Held for the harness's whole life, so no other program takes the port between boards.
    ReservedPort reserved;
    TemporaryWorkingDirectory dir;
    MessageCapture capture{messages};
    // Taken down as the application takes its window down: OnDestroy, then the form is freed.
    struct Release {
        void operator()(TGameBoard* form) const { form->Release(); }
    };
    std::unique_ptr<TGameBoard, Release> board;
    std::optional<BoardProbe> probe;
};

// A board test runs offscreen, under the application object the board expects.
#define BOARD_TEST_MAIN(TestClass) APPLICATION_TEST_MAIN(TestClass)
