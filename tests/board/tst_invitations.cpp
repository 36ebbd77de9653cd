// The board's invitations: what Copy Invitation puts on the clipboard while a router's mapping
// stands, and what the board makes of a link that a later start hands it, in each state.
#include "net/Invitation.h"
#include "sockets/HandOff.h"
#include "support/BoardFixture.h"
#include "support/StringItems.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTcpServer>
#include <QTemporaryDir>

#include <chrono>
#include <future>

namespace {

// What the board is doing when the link comes.
enum class Busy { Nothing, GameUnderWay, RequestWaits, SessionClosed };

} // namespace

Q_DECLARE_METATYPE(Busy)

class InvitationsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { harness.reset(); }

    void copiesTheRoutersMapping_data();
    void copiesTheRoutersMapping();
    void takesAHandedLinkOnlyWhileConnectIsFree_data();
    void takesAHandedLinkOnlyWhileConnectIsFree();
    void refusesABadLink();

private:
    TGameBoard& Board() { return harness->Board(); }
    // Chooses Copy Invitation in the status bar's menu, as the player does.
    void CopyInvitation();
    // Hands the link over as a later start does, from a thread of its own while this one runs
    // the board.
    std::optional<String> HandOver(const QString& link);

    std::unique_ptr<BoardHarness> harness;
    QTemporaryDir runtime;
};

void InvitationsTest::init()
{
    harness = std::make_unique<BoardHarness>();
    if (!harness->Build())
        return;
    Board().ServeInvitations(runtime.filePath("lumaduel.handoff").toStdString());
}

void InvitationsTest::CopyInvitation()
{
    Board().StatusBarMenu->Popup();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->actions().last()->text(), "Copy Invitation");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().last()).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

std::optional<String> InvitationsTest::HandOver(const QString& link)
{
    const String path = runtime.filePath("lumaduel.handoff").toStdString();
    auto answer = std::async(std::launch::async, [&] { return HandOff(path, link.toStdString()); });
    (void)QTest::qWaitFor(
        [&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; },
        HandOffTimeoutMs + 5000);
    return answer.get();
}

void InvitationsTest::copiesTheRoutersMapping_data()
{
    QTest::addColumn<QString>("mapped");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("typed");
    QTest::newRow("IPv4 address and port") << "203.0.113.9:4019" << "lumaduel://203.0.113.9:4019"
                                           << "203.0.113.9:4019";
    QTest::newRow("no port: the listening one") << "203.0.113.9" << "lumaduel://203.0.113.9:<port>"
                                                << "203.0.113.9:<port>";
    QTest::newRow("IPv6 address in brackets") << "[2001:db8::9]:4019" << "lumaduel://[2001:db8::9]:4019"
                                              << "[2001:db8::9]:4019";
}

// While a router maps a port to this copy, the invitation names the mapping, whatever addresses
// the machine has.
void InvitationsTest::copiesTheRoutersMapping()
{
    QFETCH(QString, mapped);
    QFETCH(QString, link);
    QFETCH(QString, typed);
    const QString port = QString::number(harness->port);
    link.replace("<port>", port);
    typed.replace("<port>", port);
    Board().MappedHostPort = mapped.toStdString();
    QGuiApplication::clipboard()->clear();

    CopyInvitation();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->text(), "Play LumaDuel with me: open " + link + " or type " + typed +
                                 " into LumaDuel's Host: box and press Connect");
    QCOMPARE(copied->urls(), QList<QUrl>{QUrl(link)});
    QCOMPARE(Text(Board().StatusBar1->SimpleText()), "Invitation copied: " + link);
}

void InvitationsTest::takesAHandedLinkOnlyWhileConnectIsFree_data()
{
    QTest::addColumn<Busy>("busy");
    QTest::addColumn<bool>("taken");
    QTest::newRow("nothing under way") << Busy::Nothing << true;
    QTest::newRow("a game under way") << Busy::GameUnderWay << false;
    QTest::newRow("a request waits for Accept") << Busy::RequestWaits << false;
    QTest::newRow("after the session closed") << Busy::SessionClosed << true;
}

// A link goes into the host box and Connect is pressed only while the player could press it; a
// game or a request that waits is left as it was, and the status bar says why.
void InvitationsTest::takesAHandedLinkOnlyWhileConnectIsFree()
{
    QFETCH(Busy, busy);
    QFETCH(bool, taken);
    QTcpServer target;
    QVERIFY(target.listen(QHostAddress::LocalHost, 0));
    const QString hostText = "127.0.0.1:" + QString::number(target.serverPort());

    std::unique_ptr<QTcpSocket> peer;
    switch (busy) {
    case Busy::Nothing:
        break;
    case Busy::GameUnderWay:
        QVERIFY(peer = harness->AcceptPeer());
        break;
    case Busy::RequestWaits:
        QVERIFY(peer = harness->ConnectPeer());
        break;
    case Busy::SessionClosed:
        QVERIFY(peer = harness->AcceptPeer());
        peer->disconnectFromHost();
        QTRY_COMPARE(Text(Board().StatusBar1->SimpleText()), "Session Closed");
        peer.reset();
        break;
    }
    const bool inSession = harness->Probe().InSession();
    const bool acceptable = Board().bAccept->Enabled();

    const std::optional<String> answer = HandOver("lumaduel://" + hostText + "/");
    QCOMPARE(answer.value_or("no answer"), String(taken ? InvitationTaken : InvitationSetAside));
    const QList<QByteArray> hosts = Items(Board().eHost->Items());
    if (taken) {
        QCOMPARE(Text(Board().eHost->Text()), hostText);
        QVERIFY(hosts.contains(hostText.toLatin1()));
        QTRY_VERIFY(target.hasPendingConnections());
        QCOMPARE(Text(Board().StatusBar1->SimpleText()), "Connected to host");
        return;
    }
    QCOMPARE(Text(Board().StatusBar1->SimpleText()),
             "Not connecting to " + hostText + " from the link while a game or a request is under way");
    QCOMPARE(Text(Board().eHost->Text()), QString());
    QVERIFY2(!hosts.contains(hostText.toLatin1()), hosts.join(", ").constData());
    QCOMPARE(harness->Probe().InSession(), inSession);
    QCOMPARE(Board().bAccept->Enabled(), acceptable);
    QCOMPARE(peer->state(), QAbstractSocket::ConnectedState);
    QVERIFY(!target.hasPendingConnections());
}

void InvitationsTest::refusesABadLink()
{
    const UnicodeString status = Board().StatusBar1->SimpleText();
    QCOMPARE(HandOver("lumaduel://example.org:4019/game").value_or("no answer"), String(InvitationRefused));
    QCOMPARE(Board().StatusBar1->SimpleText(), status);
    QCOMPARE(Text(Board().eHost->Text()), QString());
    QVERIFY(Board().bConnect->Enabled());
}

BOARD_TEST_MAIN(InvitationsTest)
#include "tst_invitations.moc"
