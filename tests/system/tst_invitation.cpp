// Invitations between real copies under Xvfb: what Copy Invitation leaves on the X clipboard for
// the addresses a machine has, a lumaduel:// link on the command line, and a later start that
// hands its link to the copy that runs, while that copy is free and while it plays.
#include "system/SystemFixture.h"

#include <QTcpServer>

#include <unistd.h>

using namespace SystemTest;

namespace {

// The port a copy alone in a network namespace listens on.
constexpr int NamespacePort = 4019;

// The ip commands that give the namespace's one link the addresses (each "address/prefix"),
// loopback aside. The link is one end of a pair whose other end has no address at all; it makes
// no link-local address of its own unless it is told to.
QString LinkSetUp(const QStringList& addresses, bool ownLinkLocal)
{
    QStringList steps{"ip link set lo up", "ip link add invite0 type veth peer name invite1",
                      "ip link set invite1 addrgenmode none"};
    if (!ownLinkLocal)
        steps << "ip link set invite0 addrgenmode none";
    for (const QString& address : addresses)
        steps << "ip address add " + address + " dev invite0" + (address.contains(':') ? " nodad" : "");
    steps << "ip link set invite1 up" << "ip link set invite0 up";
    return steps.join(" && ");
}

// What the X clipboard holds as the target, or nothing when nobody offers it (xclip then fails,
// which is no news to report).
std::optional<QByteArray> Clipboard(const XServer& x, const QString& target = "UTF8_STRING")
{
    QProcess xclip;
    DieWithTest(xclip);
    xclip.setProcessEnvironment(x.Environment());
    xclip.start("xclip", {"-o", "-selection", "clipboard", "-t", target});
    if (!xclip.waitForFinished(Patience) || xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0)
        return std::nullopt;
    return xclip.readAllStandardOutput();
}

// A start of the program beside the test's copies: its working and runtime directories, and
// what it said.
struct LaterStart {
    QTemporaryDir dir;
    QProcess process;

    void Start(const QProcessEnvironment& environment, const QStringList& arguments)
    {
        DieWithTest(process);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(LUMADUEL_BINARY, arguments);
    }
    // Its board window, once it shows; none when it does not.
    TopLevel Board(const XServer& x)
    {
        TopLevel board;
        (void)QTest::qWaitFor(
            [&] {
                for (const TopLevel& window : VisibleWindows(x, process.processId()))
                    if (window.Geometry.size() == Layout::ClientSize)
                        board = window;
                return board.Id != 0;
            },
            Patience);
        return board;
    }

    ~LaterStart()
    {
        process.kill();
        process.waitForFinished();
    }
};

} // namespace

class InvitationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;

    // The environment of a later start of the user whose runtime directory is runtime.
    QProcessEnvironment Later(const QString& runtime) const
    {
        QProcessEnvironment environment = x->Environment();
        environment.insert("XDG_RUNTIME_DIR", runtime);
        return environment;
    }

    // A later start with a link, which must hand it over and end at once; returns what it said.
    QByteArray HandOver(const QString& runtime, const QString& link)
    {
        LaterStart later;
        ReservedPort own;
        later.Start(Later(runtime), {"--port", QString::number(own.Number()), link});
        const bool ended = later.process.waitForFinished(Patience);
        [&] {
            QVERIFY2(ended, "the later start did not end");
            QCOMPARE(later.process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(later.process.exitCode(), 0);
            QCOMPARE(later.process.readAllStandardError(), QByteArray());
        }();
        return later.process.readAllStandardOutput();
    }

private slots:
    void initTestCase()
    {
        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
    }

    void copiesTheBestOwnAddress_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<bool>("ownLinkLocal");
        QTest::addColumn<QString>("link");   // empty: nothing is copied
        QTest::addColumn<QString>("typed");
        QTest::newRow("IPv4") << QStringList{"198.51.100.7/24"} << false << "lumaduel://198.51.100.7:4019"
                              << "198.51.100.7:4019";
        QTest::newRow("IPv4 before IPv6") << QStringList{"2001:db8::7/64", "198.51.100.7/24"} << true
                                          << "lumaduel://198.51.100.7:4019" << "198.51.100.7:4019";
        QTest::newRow("global IPv6 before link-local") << QStringList{"2001:db8::7/64"} << true
                                                       << "lumaduel://[2001:db8::7]:4019" << "[2001:db8::7]:4019";
        QTest::newRow("link-local alone, its link escaped")
            << QStringList{"fe80::7/64"} << false << "lumaduel://[fe80::7%25invite0]:4019"
            << "[fe80::7%invite0]:4019";
        QTest::newRow("no address") << QStringList{} << false << "" << "";
    }

    // Copy Invitation, chosen from the status bar's menu by a right click and the keys: the
    // clipboard's text is the line for a chat, and its URI list the link alone.
    void copiesTheBestOwnAddress()
    {
        QFETCH(QStringList, addresses);
        QFETCH(bool, ownLinkLocal);
        QFETCH(QString, link);
        QFETCH(QString, typed);
        if (::geteuid() != 0)
            QSKIP("a copy alone in a network namespace with chosen addresses needs root");
        QTemporaryDir dir, runtime;
        QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcess copy;
        DieWithTest(copy);
        copy.setProcessEnvironment(Later(runtime.path()));
        copy.setWorkingDirectory(dir.path());
        copy.start("unshare", {"--net", "--", "sh", "-c", LinkSetUp(addresses, ownLinkLocal) + " && exec \"$0\" \"$@\"",
                               LUMADUEL_BINARY, "--port", QString::number(NamespacePort), "--no-discovery"});
        QVERIFY(copy.waitForStarted());
        TopLevel board;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (const TopLevel& window : VisibleWindows(*x, copy.processId()))
                             if (window.Geometry.size() == Layout::ClientSize)
                                 board = window;
                         return board.Id != 0 || copy.state() == QProcess::NotRunning;
                     },
                     Patience) &&
                     board.Id != 0,
                 copy.readAllStandardError().constData());
        // Whatever an earlier copy left there went with it.
        QCOMPARE(Clipboard(*x), std::nullopt);

        const QString window = QString::number(board.Id), display = x->Environment().value("DISPLAY");
        x->Xdotool({"mousemove", "--window", window, QString::number(Layout::StatusBar.center().x()),
                    QString::number(Layout::StatusBar.center().y()), "click", "3"});
        QVERIFY(QTest::qWaitFor([&] { return VisibleWindows(*x, copy.processId()).size() == 2; }, Patience));
        // The last item, from the bottom of the menu.
        x->Xdotool({"key", "Up", "Return"});
        QVERIFY(QTest::qWaitFor([&] { return VisibleWindows(*x, copy.processId()).size() == 1; }, Patience));
        QVERIFY(Ping(display, board.Id, Patience));

        if (link.isEmpty()) {
            QCOMPARE(Clipboard(*x), std::nullopt);
        } else {
            std::optional<QByteArray> text;
            QVERIFY(QTest::qWaitFor([&] { return (text = Clipboard(*x)).has_value(); }, Patience));
            QCOMPARE(QString::fromUtf8(*text), "Play LumaDuel with me: open " + link + " or type " + typed +
                                                   " into LumaDuel's Host: box and press Connect");
            QCOMPARE(Clipboard(*x, "text/uri-list").value_or("nothing").trimmed(), link.toLatin1());
        }
        QCOMPARE(copy.state(), QProcess::Running);
        copy.kill();
        copy.waitForFinished();
    }

    // lumaduel lumaduel://HOST:PORT starts its own copy, which connects as lumaduel HOST:PORT
    // does: the other copy shows the request, and the host is remembered as the link names it.
    void linkOnTheCommandLineConnects()
    {
        LumaDuel a(*x);
        QVERIFY(a.Launch());
        QTemporaryDir runtime;
        LaterStart b;
        ReservedPort own;
        b.Start(Later(runtime.path()), {"--port", QString::number(own.Number()),
                                        "lumaduel://127.0.0.1:" + QString::number(a.Port()) + "/"});
        const TopLevel board = b.Board(*x);
        QVERIFY(board.Id != 0);
        // Away from A's board, which it would cover.
        x->Xdotool({"windowmove", "--sync", QString::number(board.Id), QString::number(a.Geometry().right() + 20),
                    QString::number(a.Geometry().top())});
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bAccept, true, "A's Accept"); });
        QCOMPARE(ReadAll(b.dir.filePath("lumaduel.dat")),
                 "1\r\n0\r\n0\r\n127.0.0.1:" + QByteArray::number(a.Port()) + "\r\n");
    }

    // A later start with a link gives it to the copy that runs and ends: that copy connects while
    // it is free, and leaves a game under way alone, which goes on.
    void laterStartHandsItsLinkOver()
    {
        LumaDuel a(*x), b(*x);
        QVERIFY(a.Launch());
        QVERIFY(b.Launch());
        b.MoveTo({a.Geometry().right() + 20, a.Geometry().top()});
        const QByteArray bHost = "127.0.0.1:" + QByteArray::number(b.Port());
        // Each copy's board, and whether one lies above the other: the root's children, as
        // xwininfo lists them, go from the top of the stack down.
        const auto boardOf = [&](LumaDuel& copy) {
            for (const TopLevel& window : VisibleWindows(*x, copy.Pid()))
                if (window.Geometry.size() == Layout::ClientSize)
                    return window.Id;
            return quint64(0);
        };
        const auto above = [&](quint64 upper, quint64 lower) {
            const QByteArray stack = Run("xwininfo", {"-root", "-children"}, x->Environment()).Out;
            const auto at = [&](quint64 id) { return stack.indexOf(" 0x" + QByteArray::number(id, 16) + " "); };
            return at(upper) >= 0 && at(lower) >= 0 && at(upper) < at(lower);
        };
        // B, shown last, lies above A.
        QVERIFY(above(boardOf(b), boardOf(a)));

        QCOMPARE(HandOver(a.RuntimeDir(), "lumaduel://" + bHost),
                 "LumaDuel runs already: it connects to " + bHost + ".\n");
        // The invited copy comes to the front, to be seen.
        QTRY_VERIFY_WITH_TIMEOUT(above(boardOf(a), boardOf(b)), Patience);
        QCOMPARE(a.History(), "1\r\n0\r\n0\r\n" + bHost + "\r\n");
        AWAIT([&](const QImage& s) { return b.ButtonIs(s, Layout::bAccept, true, "B's Accept"); });
        b.Click(Layout::bAccept);
        AWAIT([&](const QImage& s) { return b.ButtonIs(s, Layout::bAccept, false, "B's Accept"); });

        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        const QByteArray otherHost = "127.0.0.1:" + QByteArray::number(other.serverPort());
        QCOMPARE(HandOver(a.RuntimeDir(), "lumaduel://" + otherHost),
                 "LumaDuel runs already, with a game or a request under way: it does not connect to " + otherHost +
                     " now.\n");
        // Connect would have remembered the host before its attempt.
        QCOMPARE(a.History(), "1\r\n0\r\n0\r\n" + bHost + "\r\n");
        QVERIFY(!other.hasPendingConnections());
        SendAndStartSolving(*x, a, {1, 1}, b, {3, 3});
    }

    void hostOrNothingStartsACopyOfItsOwn_data()
    {
        QTest::addColumn<bool>("host");
        QTest::newRow("nothing") << false;
        QTest::newRow("HOST:PORT") << true;
    }

    // Beside a copy that runs, a start without a link is a copy of its own, as two copies of one
    // user on different ports have always been; links still go to the first.
    void hostOrNothingStartsACopyOfItsOwn()
    {
        QFETCH(bool, host);
        LumaDuel a(*x);
        QVERIFY(a.Launch());
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        const QByteArray peerHost = "127.0.0.1:" + QByteArray::number(peer.serverPort());
        LaterStart second;
        ReservedPort own;
        QStringList arguments{"--port", QString::number(own.Number())};
        if (host)
            arguments << QString::fromLatin1(peerHost);
        second.Start(Later(a.RuntimeDir()), arguments);
        QVERIFY(second.Board(*x).Id != 0);
        // The wait for the window ran the events that may have taken the connection already.
        if (host)
            QVERIFY(peer.hasPendingConnections() || peer.waitForNewConnection(Patience));

        QTcpServer invited;
        QVERIFY(invited.listen(QHostAddress::LocalHost, 0));
        const QByteArray invitedHost = "127.0.0.1:" + QByteArray::number(invited.serverPort());
        QCOMPARE(HandOver(a.RuntimeDir(), "lumaduel://" + invitedHost),
                 "LumaDuel runs already: it connects to " + invitedHost + ".\n");
        QCOMPARE(a.History(), "1\r\n0\r\n0\r\n" + invitedHost + "\r\n");
        QCOMPARE(second.process.state(), QProcess::Running);
        QVERIFY(!ReadAll(second.dir.filePath("lumaduel.dat")).contains(invitedHost));
    }

    void cleanupTestCase() { x.reset(); }
};

QTEST_GUILESS_MAIN(InvitationTest)
#include "tst_invitation.moc"
