// The status bar's tooltip tells where other copies reach this one, while nobody is connected.
#include "support/BoardFixture.h"
#include "support/PrivateAvahi.h"

#include "net/FoundCopies.h"

#include <QHelpEvent>
#include <QToolTip>

#include <sched.h>

namespace {

// Asks the status bar for its tooltip as Qt does when the mouse rests on it; the text shown.
QString TooltipOf(TStatusBar& bar)
{
    QToolTip::hideText();
    QWidget* widget = bar.Widget();
    const QPoint inside(widget->width() / 2, widget->height() / 2);
    QHelpEvent event(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The addresses a tooltip names, in order, whatever order the system lists its links in.
QStringList NamedAddresses(QString tooltip)
{
    const QString lead = "Others connect to this machine at ";
    if (!tooltip.startsWith(lead))
        return {"not a list of addresses: " + tooltip};
    QStringList addresses = tooltip.mid(lead.size()).replace(" or ", ", ").split(", ");
    addresses.sort();
    return addresses;
}

} // namespace

class OwnAddressesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { harness = std::make_unique<BoardHarness>(); }
    void cleanup() { harness.reset(); }

    void addressesText_data();
    void addressesText();
    void tooltipShowsOwnAddressesWhileNobodyIsConnected();

private:
    QString whyNot;
    bool inOwnNetwork = false;
    std::unique_ptr<BoardHarness> harness;
};

// A network of known addresses: two links up with three addresses, one link down, and loopback.
void OwnAddressesTest::initTestCase()
{
    using PrivateNetwork::Succeeds;
    if (::unshare(CLONE_NEWNET) != 0) {
        whyNot = QString("cannot make a network namespace (%1); run as root").arg(std::strerror(errno));
        return;
    }
    inOwnNetwork =
        Succeeds("ip", {"link", "set", "lo", "up"}) &&
        Succeeds("ip", {"link", "add", "one", "type", "veth", "peer", "name", "two"}) &&
        Succeeds("ip", {"link", "add", "off", "type", "veth", "peer", "name", "offend"}) &&
        Succeeds("ip", {"address", "add", "10.216.0.1/24", "dev", "one"}) &&
        Succeeds("ip", {"address", "add", "10.216.1.1/24", "dev", "one"}) &&
        Succeeds("ip", {"address", "add", "10.216.2.1/24", "dev", "two"}) &&
        Succeeds("ip", {"address", "add", "10.216.3.1/24", "dev", "off"}) &&
        Succeeds("ip", {"link", "set", "one", "up"}) && Succeeds("ip", {"link", "set", "two", "up"});
    if (!inOwnNetwork)
        whyNot = "the namespace's links could not be set up with ip";
}

void OwnAddressesTest::addressesText_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("listedAs");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << QStringList() << ""
                          << "This machine has no network address; LumaDuel listens on port 19";
    QTest::newRow("one") << QStringList{"192.0.2.4"} << "" << "Others connect to this machine at 192.0.2.4:19";
    QTest::newRow("two") << QStringList{"192.0.2.4", "10.1.2.3"} << ""
                         << "Others connect to this machine at 192.0.2.4:19 or 10.1.2.3:19";
    QTest::newRow("three") << QStringList{"192.0.2.4", "10.1.2.3", "172.16.0.9"} << ""
                           << "Others connect to this machine at 192.0.2.4:19, 10.1.2.3:19 or 172.16.0.9:19";
    QTest::newRow("listed on the network")
        << QStringList{"192.0.2.4"} << "ann@desk"
        << "Others connect to this machine at 192.0.2.4:19; their host lists show this copy as ann@desk";
    QTest::newRow("listed, without an address")
        << QStringList() << "ann@desk #2"
        << "This machine has no network address; LumaDuel listens on port 19; their host lists show this copy as "
           "ann@desk #2";
}

void OwnAddressesTest::addressesText()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, listedAs);
    QFETCH(QString, text);
    std::vector<String> list;
    for (const QString& address : addresses)
        list.push_back(address.toStdString());
    QCOMPARE(QString::fromStdString(OwnAddressesText(list, "19", listedAs.toStdString())), text);
}

void OwnAddressesTest::tooltipShowsOwnAddressesWhileNobodyIsConnected()
{
    if (!inOwnNetwork)
        QSKIP(qPrintable(whyNot));
    TGameBoard& board = harness->Create();
    // Links that are up, loopback and the link that is down left out.
    const QString port = QString::number(harness->port);
    const QStringList own = {"10.216.0.1:" + port, "10.216.1.1:" + port, "10.216.2.1:" + port};
    QCOMPARE(NamedAddresses(TooltipOf(*board.StatusBar1)), own);

    // Connected, the tooltip has nothing to say; the status bar's text is as it always was.
    auto peer = harness->ConnectPeer();
    QVERIFY(peer);
    QCOMPARE(TooltipOf(*board.StatusBar1), QString());
    QCOMPARE(board.StatusBar1->SimpleText(), String("Connection Requested"));

    peer->close();
    QTRY_COMPARE(board.StatusBar1->SimpleText(), String("Session Closed"));
    QCOMPARE(NamedAddresses(TooltipOf(*board.StatusBar1)), own);
}

BOARD_TEST_MAIN(OwnAddressesTest)
#include "tst_own_addresses.moc"
