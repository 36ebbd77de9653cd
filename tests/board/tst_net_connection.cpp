// The board's connection: listening, both hand-shakes, failed attempts, a peer replaced or gone.
#include "support/BoardGame.h"

#include "net/Messages.h"
#include "records/HistoryFile.h"

#include <QTcpServer>

#include <arpa/inet.h>
#include <cerrno>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Checks how the board listens, connects, accepts, loses and replaces its connection by playing
// the other side with real TCP sockets on this machine. Each test gets a fresh harness, acts
// through a button or a peer, and then reads the status bar, the buttons and the session flag.
// What arrives through a socket is awaited with the QTRY macros, which keep the event loop
// running, while the direct effects of a click are compared at once. GamePort is shared global
// state, so the tests that change it do so just before the step that reads it.
bool HostListed(TGameBoard& board, const String& host)
{
    return board.eHost->Items().IndexOf(host) >= 0;
}

// True when this process may not bind port on all addresses, as an unprivileged user may not
// bind a port below 1024.
bool BindRefused(quint16 port)
{
    // If no socket can be had, bind fails on the bad descriptor with EBADF, not EACCES, and the
    // answer is false.
    const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // errno is read straight after bind and before close, which could overwrite it. Only EACCES
    // counts as a refusal: a port already in use fails with EADDRINUSE and gives false.
    const bool refused = ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                         errno == EACCES;
    ::close(descriptor);
    return refused;
}

// Takes the privilege to bind low ports out of the effective set while it lives, so a root
// process meets the refusal a normal user's copy gets; it stays permitted and comes back.
class WithoutBindPrivilege {
public:
    WithoutBindPrivilege()
    {
        // Version 3 splits the capability sets into two 32-bit halves, which is why saved and
        // lowered have two elements each. The kernel writes both, so a single struct would be
        // overrun.
        header.version = _LINUX_CAPABILITY_VERSION_3;
        // When the current sets cannot be read, dropped stays false and the destructor leaves the
        // process as it is.
        if (syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        // CAP_NET_BIND_SERVICE is 10, so its bit lies in the first half; capabilities from 32 up
        // would be in lowered[1]. Only the effective set changes, as clearing the permitted bit
        // would make the loss final.
        lowered[0].effective &= ~(1u << CAP_NET_BIND_SERVICE);
        dropped = syscall(SYS_capset, &header, lowered) == 0;
    }
    ~WithoutBindPrivilege()
    {
        // A capability can be raised again only while it is permitted, and the constructor left
        // that set alone, so the saved sets can be put back whole.
        if (dropped)
            syscall(SYS_capset, &header, saved);
    }
    // A copy would restore the privilege when it is destroyed, while the other object is still
    // meant to hold it back.
    WithoutBindPrivilege(const WithoutBindPrivilege&) = delete;
    WithoutBindPrivilege& operator=(const WithoutBindPrivilege&) = delete;

private:
    // The zeroed pid means the calling thread, so the change applies to the thread that runs the
    // test.
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool dropped = false;
};

} // namespace

class NetConnectionTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around every test function and every data row, so no board,
    // peer or history file object is carried from one row to the next.
    void init() { harness = std::make_unique<BoardHarness>(); }
    void cleanup() { harness.reset(); }

    void incomingPeerIsAdoptedThenAccepted();
    void outgoingAttemptConnects();
    void hostWithoutPortUsesTheGamePort();
    void emptyHostOnlyShowsAMessage();
    void failedAttemptReportsConnectFailed_data();
    void failedAttemptReportsConnectFailed();
    void secondPeerReplacesTheFirst();
    void requestGoneBeforeAcceptDisablesAccept();
    void peerClosingWhileBuildingEndsTheSession();
    void peerClosingWhileSolvingStopsTheClock();
    void closingTheWindowEndsThePeersConnection();
    void listeningFailureEndsConstruction_data();
    void listeningFailureEndsConstruction();

private:
    std::unique_ptr<BoardHarness> harness;
};

void NetConnectionTest::incomingPeerIsAdoptedThenAccepted()
{
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    BoardProbe& probe = harness->Probe();
    auto peer = harness->ConnectPeer();
    QVERIFY(peer);
    // A request alone starts no session: Accept is the one action open, and Connect is disabled
    // while the request is pending.
    QCOMPARE(board.StatusBar1->SimpleText(), String("Connection Requested"));
    QVERIFY(board.bAccept->Enabled());
    QVERIFY(!board.bConnect->Enabled());
    QVERIFY(!board.bSend->Enabled());
    QCOMPARE(probe.InSession(), 0);
    // A request is remembered only once the player accepts it.
    QVERIFY(!HostListed(board, "127.0.0.1"));
    QVERIFY(!QFile::exists(harness->FilePath("lumaduel.dat")));

    ClickButton(board.bAccept);
    QVERIFY(HostListed(board, "127.0.0.1"));
    QCOMPARE(board.StatusBar1->SimpleText(), String("127.0.0.1"));
    QVERIFY(board.bSend->Enabled());
    QVERIFY(!board.bAccept->Enabled());
    QVERIFY(!board.bConnect->Enabled());
    QCOMPARE(probe.InSession(), 1);
    QCOMPARE(board.AwayStatusLabel->Caption(), String("Create a Pattern"));
}

void NetConnectionTest::outgoingAttemptConnects()
{
    // Port 0 lets the system pick a free port, which serverPort then tells, so the test does not
    // depend on a fixed number.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    const String typed = "127.0.0.1:" + std::to_string(server.serverPort());
    board.eHost->SetText(typed);

    ClickButton(board.bConnect);
    // Compared without waiting: the click itself sets this text, and the outcome of the attempt is
    // heard only when the event loop runs next.
    QCOMPARE(board.StatusBar1->SimpleText(), String("Attempting to connect to host..."));
    QVERIFY(!board.bConnect->Enabled());
    // An outgoing host is listed as typed, port included, and already at the attempt. An incoming
    // one is listed by address alone, and only after Accept.
    QVERIFY(HostListed(board, typed));

    QVERIFY(server.waitForNewConnection(5000));
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Connected to host"));
    // The side that connected is in session at once, yet it cannot send a pattern at this point.
    QCOMPARE(harness->Probe().InSession(), 1);
    QVERIFY(!board.bConnect->Enabled());
    QVERIFY(!board.bSend->Enabled());
    QVERIFY(!board.bAccept->Enabled());
    QCOMPARE(board.AwayStatusLabel->Caption(), String());

    // The connection carries the game both ways.
    QTcpSocket* peer = server.nextPendingConnection();
    peer->write(CornerAndCentre);
    QTRY_COMPARE(harness->Probe().AwayReady(), 1);
    board.InPlaySock->SendStr(ReplayMessage());
    QCOMPARE(BoardHarness::ReadPeer(*peer, 9), QByteArray("PLAYAGAIN"));
}

void NetConnectionTest::hostWithoutPortUsesTheGamePort()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    // The board began listening while it was built, so changing GamePort now affects only the port
    // used for a host typed without one.
    GamePort = std::to_string(server.serverPort());
    board.eHost->SetText("127.0.0.1");
    ClickButton(board.bConnect);
    QVERIFY(server.waitForNewConnection(5000));
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Connected to host"));
}

void NetConnectionTest::emptyHostOnlyShowsAMessage()
{
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    ClickButton(board.bConnect);
    // An empty host stops before any attempt: one message is shown, Connect stays enabled, and
    // neither the list nor the history file gets an entry.
    QCOMPARE(harness->messages.size(), std::size_t(1));
    QCOMPARE(harness->messages[0].Kind, TMessageKind::Information);
    QCOMPARE(harness->messages[0].Text, String("You must indicate host to connect to"));
    QVERIFY(board.bConnect->Enabled());
    QCOMPARE(board.StatusBar1->SimpleText(), String());
    QCOMPARE(board.eHost->Items().Count(), 0);
    QVERIFY(!QFile::exists(harness->FilePath(HistoryFileName)));
}

void NetConnectionTest::failedAttemptReportsConnectFailed_data()
{
    QTest::addColumn<QString>("host");

    // The port is filled in by the test, which holds it so that nobody listens on it meanwhile.
    QTest::newRow("refused") << QString("127.0.0.1:%1");
    QTest::newRow("name that does not resolve") << QString(UnresolvableHost);
    // Blanks are not an empty host: they pass that check and fail as a connection attempt, with
    // the status bar text and no message box.
    QTest::newRow("blanks only") << QString("   ");
    // 70000 is above 65535, the highest TCP port.
    QTest::newRow("port out of range") << QString("127.0.0.1:70000");
}

void NetConnectionTest::failedAttemptReportsConnectFailed()
{
    QFETCH(QString, host);
    const ReservedPort unused;
    // Only the refused row holds the placeholder, and QString::arg warns when there is none to
    // replace.
    if (host.contains("%1"))
        host = host.arg(unused.Number());
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    BoardProbe& probe = harness->Probe();
    // Whatever the board shows must survive a failed attempt: nothing is reset or closed. Marks
    // on two controls show it, as no player can draw before a session stands.
    board.AwayStatusLabel->SetCaption("untouched");
    LocShapes[CellIndex(1, 1)]->SetBrushColor(clWhite);

    board.eHost->SetText(host.toStdString());
    ClickButton(board.bConnect);
    // Only the start is compared, as the four rows fail for different reasons. Waiting also covers
    // a failure that is reported later through the event loop.
    QTRY_VERIFY(board.StatusBar1->SimpleText().ToLatin1().starts_with("Connect Failed"));
    QVERIFY(board.bConnect->Enabled());
    QCOMPARE(probe.InSession(), 0);
    QCOMPARE(board.AwayStatusLabel->Caption(), String("untouched"));
    QCOMPARE(LocShapes[CellIndex(1, 1)]->BrushColor(), clWhite);
    QCOMPARE(probe.LocPattern(), TCells{});
    // The host is remembered when it is tried, so a failed attempt leaves it in the list too.
    QVERIFY(HostListed(board, host.toStdString()));
    QVERIFY(harness->messages.empty());
    // The socket has to be closed again before the attempt below can reuse it.
    QCOMPARE(board.InPlaySock->State(), TSocketState::wsClosed);

    // Connect works again after the failure.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    board.eHost->SetText("127.0.0.1:" + std::to_string(server.serverPort()));
    ClickButton(board.bConnect);
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Connected to host"));
}

void NetConnectionTest::secondPeerReplacesTheFirst()
{
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    BoardProbe& probe = harness->Probe();
    auto first = harness->AcceptPeer();
    QVERIFY(first);
    BoardHarness::SendFromPeer(*first, CornerAndCentre);
    QTRY_COMPARE(probe.AwayReady(), 1);

    // The same peer asks again, as a restarted copy does: its session ends as a close ends
    // it, and the new request waits for Accept.
    board.StatusBar1->SetSimpleText("");
    auto second = harness->ConnectPeer();
    QVERIFY(second);
    // The board drops the first connection when the second comes in, and the first peer learns of
    // it only through the event loop.
    QTRY_COMPARE(first->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(board.bAccept->Enabled());
    QVERIFY(!board.bConnect->Enabled());
    QCOMPARE(probe.InSession(), 0);
    QCOMPARE(probe.AwayReady(), 0);
    QCOMPARE(board.AwayStatusLabel->Caption(), String(""));

    // The game now runs with the second peer, once it is accepted.
    ClickButton(board.bAccept);
    // The pattern goes out before the peer's finish is sent, because a finish counts only once the
    // own pattern is out. Nothing was drawn, so 25 unlit cells are sent.
    ClickButton(board.bSend);
    QCOMPARE(BoardHarness::ReadPeer(*second, 25).size(), 25);
    // DO marks a finish and what follows is the time, so the board should show 1205 for the
    // opponent.
    BoardHarness::SendFromPeer(*second, "DO1205");
    QTRY_COMPARE(probe.AwayTime(), String("1205"));
    board.InPlaySock->SendStr(ReplayMessage());
    QCOMPARE(BoardHarness::ReadPeer(*second, 9), QByteArray("PLAYAGAIN"));
}

void NetConnectionTest::requestGoneBeforeAcceptDisablesAccept()
{
    // The request goes away before Accept: there is nothing left to accept, and Connect can
    // start a game again.
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    auto peer = harness->ConnectPeer();
    QVERIFY(peer);
    // Removing the file first makes its later presence proof that the end of the request wrote it.
    QFile::remove(harness->FilePath(HistoryFileName));
    peer->disconnectFromHost();
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Session Closed"));
    QVERIFY(!board.bAccept->Enabled());
    QVERIFY(board.bConnect->Enabled());
    QCOMPARE(harness->Probe().InSession(), 0);
    harness->FinishSaves();
    QVERIFY(QFile::exists(harness->FilePath(HistoryFileName)));
}

void NetConnectionTest::peerClosingWhileBuildingEndsTheSession()
{
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    BoardProbe& probe = harness->Probe();
    BoardGame game(*harness);
    game.Reach(Phase::Building);
    ClickTop(board, 0, 0);
    QCOMPARE(probe.LocPattern()[CellIndex(0, 0)], 1);

    game.peer->disconnectFromHost();
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Session Closed"));
    QCOMPARE(probe.InSession(), 0);
    QCOMPARE(board.AwayStatusLabel->Caption(), String());
    // The cell drawn above is cleared with the session, so the next game starts from an unlit
    // pattern.
    QCOMPARE(probe.LocPattern(), TCells{});
    QVERIFY(!board.bSend->Enabled());
    // Connect can start the next game.
    QVERIFY(board.bConnect->Enabled());

    // The board takes no clicks without a session.
    ClickTop(board, 0, 0);
    QCOMPARE(probe.LocPattern(), TCells{});
}

void NetConnectionTest::peerClosingWhileSolvingStopsTheClock()
{
    if (!harness->Build())
        return;
    TGameBoard& board = harness->Board();
    BoardProbe& probe = harness->Probe();
    BoardGame game(*harness);
    game.Accept();
    // Both patterns have to be exchanged before solving can start: the own one with cells 0 and 12
    // lit, then the peer's with none.
    game.SendPuzzle(Lit({0, 12}));
    game.SendPattern(TCells{});
    game.StartSolving();

    game.peer->disconnectFromHost();
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Session Closed"));
    // A clock left running would go on after the session, and the empty time labels below would be
    // filled again.
    QVERIFY(!board.Timer->Enabled());
    QCOMPARE(probe.Mode(), 1);
    QCOMPARE(board.LocTimeLabel->Caption(), String());
    QCOMPARE(board.AwayTimeLabel->Caption(), String());
    QCOMPARE(probe.InSession(), 0);
}

void NetConnectionTest::closingTheWindowEndsThePeersConnection()
{
    if (!harness->Build())
        return;
    auto peer = harness->AcceptPeer();
    QVERIFY(peer);
    // Accepting the peer stores its address. That save is finished before the file is removed, or
    // it could bring the file back and spoil the check after Destroy.
    harness->FinishSaves();
    QFile::remove(harness->FilePath(HistoryFileName));
    harness->Destroy();
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    // Closing the window ends the connection without writing the history, unlike a peer that goes
    // away.
    QVERIFY(!QFile::exists(harness->FilePath(HistoryFileName)));

    // Nobody listens on the port any more.
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, harness->port);
    QVERIFY(!late.waitForConnected(5000));
}

void NetConnectionTest::listeningFailureEndsConstruction_data()
{
    // True selects the row that tries the default port without the privilege to bind it; false
    // selects the one where another server already holds the harness's port.
    QTest::addColumn<bool>("privileged");
    QTest::addColumn<QString>("message");

    // What the socket says comes first; then the port, and what the player can do. The port
    // and this program's path are filled in once the board's port is known.
    QTest::newRow("port taken") << false
                                << "bind: Address already in use; port <port> is taken, maybe by another copy of "
                                   "LumaDuel: close that copy, or start this one with --port N";
    QTest::newRow("port below 1024") << true
                                     << "bind: Permission denied; ports below 1024 need a privilege, and LumaDuel "
                                        "listens on port 19: the LumaDuel package grants it when it is installed; "
                                        "for a build, grant it once with sudo setcap cap_net_bind_service=+ep "
                                        "<program>; or start LumaDuel with --port N";
}

void NetConnectionTest::listeningFailureEndsConstruction()
{
    QFETCH(bool, privileged);
    QFETCH(QString, message);
    // Declared outside the branch so that it still holds the port when the board tries to bind it.
    QTcpServer taken;
    // The guard lives until the test returns, by QSKIP too, so the board is created without the
    // privilege and later tests have it back. It cannot be copied; the optional is built in place.
    const std::optional<WithoutBindPrivilege> unprivileged =
        privileged ? std::make_optional<WithoutBindPrivilege>() : std::nullopt;
    if (privileged) {
        // Dropping the capability is not always enough: Linux can be set to let ordinary users
        // bind low ports. The refusal is tried for real, and the row is skipped when it does not
        // come.
        if (!BindRefused(quint16(std::stoi(DefaultGamePort))))
            QSKIP("this process may bind privileged ports");
        GamePort = DefaultGamePort;
    } else {
        QVERIFY(taken.listen(QHostAddress::AnyIPv4, harness->port));
    }
    try {
        harness->Create();
        // QFAIL returns from the test, so it is reached only when Create throws nothing.
        QFAIL("the board was built without listening");
    } catch (const Exception& error) {
        // A placeholder that a row's message lacks is simply not replaced, so both rows share this
        // comparison.
        QCOMPARE(QString::fromStdString(error.Message()),
                 QString(message)
                     .replace("<port>", QString::number(harness->port))
                     .replace("<program>", QCoreApplication::applicationFilePath()));
    }
}

BOARD_TEST_MAIN(NetConnectionTest)
#include "tst_net_connection.moc"
