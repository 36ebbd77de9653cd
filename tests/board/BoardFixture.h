// One real board window offscreen, in a temporary working directory, with its message boxes
// captured and a peer scripted by the test over loopback TCP.
#pragma once

#include "classes/Clock.h"
#include "forms/Application.h"
#include "net/Ports.h"
#include "window/GameBoard.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// The board's private state, for the tests' eyes only.
struct BoardProbe {
    explicit BoardProbe(TGameBoard& board) : b(board) {}
    TGameBoard& b;

    std::uint8_t& Mode() { return b.Mode; }
    TCells& LocPattern() { return b.LocPattern; }
    TCells& AwayPattern() { return b.AwayPattern; }
    std::int32_t& NumLit() { return b.NumLit; }
    std::int32_t& NumHosts() { return b.NumHosts; }
    std::int32_t& NumGames() { return b.NumGames; }
    std::int32_t& NumSpare() { return b.NumSpare; }
    double& SolveStart() { return b.SolveStart; }
    double& SolveEnd() { return b.SolveEnd; }
    String& AwayTime() { return b.AwayTime; }
    std::uint8_t& AwayDone() { return b.AwayDone; }
    std::uint8_t& LocDone() { return b.LocDone; }
    std::uint8_t& InSession() { return b.InSession; }
    std::uint8_t& LocWantsReplay() { return b.LocWantsReplay; }
    std::uint8_t& AwayWantsReplay() { return b.AwayWantsReplay; }
    std::uint8_t& PatternSent() { return b.PatternSent; }
    std::uint8_t& AwayReady() { return b.AwayReady; }
    std::uint8_t& ScoresShown() { return b.ScoresShown; }

    void ToggleSolveLight(int x, int y) { b.ToggleSolveLight(x, y); }
    bool IsSolvable() const { return b.IsSolvable(); }
    void ResetGame() { b.ResetGame(); }
    void ShowScores() { b.ShowScores(); }
    void SaveHistory() { b.SaveHistory(); }
    void RememberHost(const String& host) { b.RememberHost(host); }
};

struct CapturedMessage {
    TMessageKind Kind;
    String Caption;
    String Text;
};

// Builds the board in a fresh temporary directory on a free loopback port, and takes it down
// again with everything the board's module keeps between boards.
class BoardHarness {
public:
    BoardHarness()
    {
        QVERIFY(dir.isValid());
        previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        SpareLines.Clear();
        ScoreLines.Clear();
        Application->SetMessageSink([this](TMessageKind kind, const String& caption, const String& text) {
            messages.push_back({kind, caption, text});
        });
        port = FreePort();
        GamePort = std::to_string(port);
    }

    ~BoardHarness()
    {
        board.reset();
        Application->SetMessageSink(nullptr);
        SetTimeSource(nullptr);
        GamePort = DefaultGamePort;
        QDir::setCurrent(previousDir);
    }

    BoardHarness(const BoardHarness&) = delete;
    BoardHarness& operator=(const BoardHarness&) = delete;

    // Builds the board; what construction raises goes to the caller.
    TGameBoard& Create()
    {
        board.reset(new TGameBoard(nullptr));
        probe = std::make_unique<BoardProbe>(*board);
        board->Show();
        return *board;
    }

    void Destroy()
    {
        probe.reset();
        board.reset();
    }

    TGameBoard& Board() { return *board; }
    BoardProbe& Probe() { return *probe; }

    static quint16 FreePort()
    {
        QTcpServer probeServer;
        probeServer.listen(QHostAddress::LocalHost, 0);
        return probeServer.serverPort();
    }

    QString FilePath(const QString& name) const { return dir.filePath(name); }

    QByteArray ReadFile(const QString& name) const
    {
        QFile file(FilePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void WriteFile(const QString& name, const QByteArray& content) const
    {
        QFile file(FilePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }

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

    // Sends bytes from the peer and gives the board time to read them.
    static void SendFromPeer(QTcpSocket& peer, const QByteArray& bytes)
    {
        peer.write(bytes);
        peer.flush();
        peer.waitForBytesWritten(1000);
    }

    std::vector<CapturedMessage> messages;
    quint16 port = 0;

private:
    QTemporaryDir dir;
    QString previousDir;
    // Taken down as the application takes its window down: OnDestroy, then the form is freed.
    struct Release {
        void operator()(TGameBoard* form) const { form->Release(); }
    };
    std::unique_ptr<TGameBoard, Release> board;
    std::unique_ptr<BoardProbe> probe;
};

// A board test runs offscreen, under the application object the board expects.
#define BOARD_TEST_MAIN(TestClass)                                                                                     \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        TApplication application(argc, argv);                                                                         \
        application.EnsureGui();                                                                                       \
        application.SetTitle("LumaDuel");                                                                              \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
