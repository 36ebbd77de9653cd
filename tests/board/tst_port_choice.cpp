// Letting players on the internet connect: the status bar's menu item, the choice kept beside
// the history from one run to the next, and the router asked only while the choice holds. The
// board lives in a network namespace of the test's own, whose gateway is a second namespace
// where the test listens for what a router would hear and answers nothing.
#include "support/BoardFixture.h"
#include "support/PrivateAvahi.h"

#include <QApplication>
#include <QMenu>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

constexpr const char* OwnAddress = "10.219.0.1";
constexpr const char* GatewayAddress = "10.219.0.2";
const QHostAddress SsdpGroup("239.255.255.250");
constexpr quint16 SsdpPort = 1900;
constexpr quint16 NatPmpPort = 5351;
// A UPnP search waits two seconds for an answer before NAT-PMP is asked; then a gateway that
// never answers is asked for four more.
constexpr int NoAnswerPatience = 20000;
// News over a text of the game's is given back after ten seconds.
constexpr int GiveBackPatience = 20000;

const QString ItemCaption = "Let Players on the Internet Connect";

enum class HistoryPlace { WorkingDirectory, NamedFile };

} // namespace

Q_DECLARE_METATYPE(HistoryPlace)

class PortChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nothingAskedWithoutTheChoice_data();
    void nothingAskedWithoutTheChoice();
    void choiceReadsBackBetweenRuns_data();
    void choiceReadsBackBetweenRuns();
    void noAnswerShownWithoutHidingTheGamesText();

private:
    TGameBoard& Board() { return harness->Board(); }
    // Opens the status bar's menu from the keyboard and picks the item, as a player would.
    void ChooseItemByKeys();
    // Opens the menu and clicks the item.
    void ChooseItemByMouse();
    QAction* Item();
    // The item's check mark, as the menu will show it; the window holds the menu's items.
    bool ItemTicked();
    bool Asked() const { return natPmp->hasPendingDatagrams() || ssdp->hasPendingDatagrams(); }
    void Forget();

    QString whyNot;
    std::unique_ptr<PrivateNetwork::Namespaces> namespaces;
    // Bound in the gateway's namespace: where a UPnP search and a NAT-PMP request arrive.
    std::unique_ptr<QUdpSocket> ssdp;
    std::unique_ptr<QUdpSocket> natPmp;
    std::unique_ptr<BoardHarness> harness;
    // The history file a test names, alive while HistoryFileName points at it.
    QByteArray historyName;
};

// This process moves to a network of its own, a link to a gateway namespace its one way out;
// the test's sockets are made inside the gateway's namespace and used from here.
void PortChoiceTest::initTestCase()
{
    using PrivateNetwork::Succeeds;
    if (::unshare(CLONE_NEWNET) != 0) {
        whyNot = QString("cannot make a network namespace (%1); run as root").arg(std::strerror(errno));
        return;
    }
    namespaces = std::make_unique<PrivateNetwork::Namespaces>();
    const QString gateway = namespaces->Add("pcgw", whyNot);
    if (gateway.isEmpty())
        return;
    const bool linked =
        Succeeds("ip", {"link", "set", "lo", "up"}) &&
        Succeeds("ip", {"link", "add", "up0", "type", "veth", "peer", "name", "eth0", "netns", gateway}) &&
        Succeeds("ip", {"address", "add", QString(OwnAddress) + "/24", "dev", "up0"}) &&
        Succeeds("ip", {"link", "set", "up0", "up"}) &&
        Succeeds("ip", {"-n", gateway, "address", "add", QString(GatewayAddress) + "/24", "dev", "eth0"}) &&
        Succeeds("ip", {"-n", gateway, "link", "set", "eth0", "up"}) &&
        Succeeds("ip", {"route", "add", "default", "via", GatewayAddress});
    QVERIFY2(linked, "the namespaces' link could not be set up with ip");

    const int own = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    const int there = ::open(("/run/netns/" + gateway).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(own >= 0 && there >= 0);
    QVERIFY(::setns(there, CLONE_NEWNET) == 0);
    ssdp = std::make_unique<QUdpSocket>();
    natPmp = std::make_unique<QUdpSocket>();
    const bool listening = ssdp->bind(QHostAddress::AnyIPv4, SsdpPort, QUdpSocket::ShareAddress) &&
                           ssdp->joinMulticastGroup(SsdpGroup, QNetworkInterface::interfaceFromName("eth0")) &&
                           natPmp->bind(QHostAddress(GatewayAddress), NatPmpPort);
    QVERIFY(::setns(own, CLONE_NEWNET) == 0);
    ::close(own);
    ::close(there);
    QVERIFY2(listening, qPrintable(ssdp->errorString() + "; " + natPmp->errorString()));
}

void PortChoiceTest::init()
{
    if (!natPmp)
        QSKIP(qPrintable(whyNot));
    harness = std::make_unique<BoardHarness>();
}

void PortChoiceTest::cleanup()
{
    harness.reset();
    HistoryFileName = "lumaduel.dat";
    if (natPmp)
        Forget();
}

// Drops what was heard, so each test hears only its own board.
void PortChoiceTest::Forget()
{
    for (QUdpSocket* socket : {ssdp.get(), natPmp.get()})
        while (socket->hasPendingDatagrams())
            socket->receiveDatagram();
}

QAction* PortChoiceTest::Item()
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == ItemCaption)
            return action;
    return nullptr;
}

bool PortChoiceTest::ItemTicked()
{
    for (QAction* action : Board().Widget()->actions())
        if (action->text() == ItemCaption)
            return action->isChecked();
    QTest::qFail("the window has no such item", __FILE__, __LINE__);
    return false;
}

void PortChoiceTest::ChooseItemByKeys()
{
    Board().Widget()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Board().Widget()));
    QTest::keyClick(Board().Widget()->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    QAction* item = Item();
    QVERIFY(item);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    while (menu->activeAction() != item) {
        QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(menu->activeAction());
    }
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void PortChoiceTest::ChooseItemByMouse()
{
    Board().StatusBarMenu->Popup();
    QAction* item = Item();
    QVERIFY(item);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void PortChoiceTest::nothingAskedWithoutTheChoice_data()
{
    QTest::addColumn<QByteArray>("kept");
    QTest::newRow("nothing kept") << QByteArray();
    QTest::newRow("kept closed") << QByteArray("closed\r\n");
    QTest::newRow("a file of another kind") << QByteArray("yes\r\n");
    QTest::newRow("open, but not on the first line") << QByteArray("\r\nopen\r\n");
    QTest::newRow("longer than a choice") << QByteArray("open\r\n") + QByteArray(100, 'x');
}

// Without the choice no worker runs and the gateway hears nothing; the menu shows the item
// unchecked, and the file kept is left as it was.
void PortChoiceTest::nothingAskedWithoutTheChoice()
{
    QFETCH(QByteArray, kept);
    if (!kept.isEmpty())
        harness->WriteFile("lumaduel.portmap", kept);
    QVERIFY(harness->Build());
    QVERIFY(QTest::qWaitForWindowExposed(Board().Widget()));
    QCoreApplication::processEvents();
    QVERIFY(!Board().PortMapper->Active());
    QCOMPARE(Board().PortMapper->Status().Result, TMappingResult::Off);
    QCOMPARE(Board().MappedHostPort, String());
    QCOMPARE(Board().StatusBar1->SimpleText(), UnicodeString());
    QVERIFY(!ItemTicked());
    QVERIFY(!Asked());
    QCOMPARE(harness->ReadFile("lumaduel.portmap"), kept);
}

void PortChoiceTest::choiceReadsBackBetweenRuns_data()
{
    QTest::addColumn<HistoryPlace>("place");
    QTest::newRow("history in the working directory") << HistoryPlace::WorkingDirectory;
    QTest::newRow("history in a file named elsewhere") << HistoryPlace::NamedFile;
}

// Ticked, the item asks the router at once and is kept; the next run reads it back, asks again
// and shows it ticked; unticked, it is kept so, and the run after asks nothing.
void PortChoiceTest::choiceReadsBackBetweenRuns()
{
    QFETCH(HistoryPlace, place);
    QString kept = harness->FilePath("lumaduel.portmap");
    if (place == HistoryPlace::NamedFile) {
        QVERIFY(QDir(harness->FilePath("")).mkdir("elsewhere"));
        historyName = harness->FilePath("elsewhere/games.dat").toLocal8Bit();
        HistoryFileName = historyName.constData();
        kept = harness->FilePath("elsewhere/lumaduel.portmap");
    }
    const auto keptText = [&] {
        QFile file(kept);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    };

    QVERIFY(harness->Build());
    QVERIFY(!Board().PortMapper->Active());
    ChooseItemByMouse();
    QVERIFY(ItemTicked());
    QVERIFY(Board().PortMapper->Active());
    QCOMPARE(keptText(), QByteArray("open\r\n"));
    QCOMPARE(Board().StatusBar1->SimpleText(), UnicodeString("Asking the router to open port " + GamePort + "..."));
    // Beside the history named, not in the working directory.
    if (place == HistoryPlace::NamedFile)
        QVERIFY(!QFile::exists(harness->FilePath("lumaduel.portmap")));
    // What a router hears first: a search for a gateway on the link.
    QTRY_VERIFY_WITH_TIMEOUT(ssdp->hasPendingDatagrams(), NoAnswerPatience);
    const QByteArray search = ssdp->receiveDatagram().data();
    QVERIFY2(search.startsWith("M-SEARCH * HTTP/1.1\r\n") &&
                 search.contains("ST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n"),
             search.constData());

    harness->Destroy();
    Forget();
    QVERIFY(harness->Build());
    QVERIFY(ItemTicked());
    QVERIFY(Board().PortMapper->Active());
    // Asked again; NAT-PMP's first question, the router's public address, comes after the
    // search went unanswered.
    QTRY_VERIFY_WITH_TIMEOUT(natPmp->hasPendingDatagrams(), NoAnswerPatience);
    QCOMPARE(natPmp->receiveDatagram().data(), QByteArray("\0\0", 2));
    QVERIFY(ssdp->hasPendingDatagrams());

    ChooseItemByKeys();
    QVERIFY(!ItemTicked());
    QVERIFY(!Board().PortMapper->Active());
    QCOMPARE(Board().PortMapper->Status().Result, TMappingResult::Off);
    QCOMPARE(keptText(), QByteArray("closed\r\n"));

    harness->Destroy();
    Forget();
    QVERIFY(harness->Build());
    QVERIFY(!ItemTicked());
    QVERIFY(!Board().PortMapper->Active());
    QCoreApplication::processEvents();
    QVERIFY(!Asked());
}

// Chosen while a request waits for Accept: the news covers the game's text, says that no
// router answered, with what to do in the tooltip, and the game's text comes back; the game
// goes on as before.
void PortChoiceTest::noAnswerShownWithoutHidingTheGamesText()
{
    QVERIFY(harness->Build());
    auto peer = harness->ConnectPeer();
    QVERIFY(peer);
    ChooseItemByKeys();
    QCOMPARE(Board().StatusBar1->SimpleText(), UnicodeString("Asking the router to open port " + GamePort + "..."));
    const UnicodeString noAnswer("No router answered; forward port " + GamePort + " by hand");
    QTRY_COMPARE_WITH_TIMEOUT(Board().StatusBar1->SimpleText(), noAnswer, NoAnswerPatience);
    QCOMPARE(Board().PortMapper->Status().Result, TMappingResult::NoRouter);
    QCOMPARE(Board().MappedHostPort, String());
    const QString hint = Text(Board().StatusBar1->Hint());
    QVERIFY2(hint.contains("No router answered the request to open port " + QString::fromStdString(GamePort)) &&
                 hint.contains("forward TCP port " + QString::fromStdString(GamePort) +
                               " to this computer by hand in the router's settings, or let them connect over IPv6"),
             qPrintable(hint));
    QTRY_COMPARE_WITH_TIMEOUT(Board().StatusBar1->SimpleText(), UnicodeString("Connection Requested"),
                              GiveBackPatience);
    QVERIFY(Board().bAccept->Enabled());
    Board().bAccept->Click();
    QCOMPARE(Board().StatusBar1->SimpleText(), UnicodeString("127.0.0.1"));
    QCOMPARE(Board().AwayStatusLabel->Caption(), UnicodeString("Create a Pattern"));
    QVERIFY(harness->messages.empty());
}

BOARD_TEST_MAIN(PortChoiceTest)
#include "tst_port_choice.moc"
