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
    void tooltipListsIPv6AddressesAfterIPv4();
    void tooltipListsLinkLocalAddressesOnlyWhenNothingElse();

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
    QTest::newRow("IPv6 in brackets") << QStringList{"2001:db8::4"} << ""
                                      << "Others connect to this machine at [2001:db8::4]:19";
    QTest::newRow("both families")
        << QStringList{"192.0.2.4", "2001:db8::4", "fd00::4"} << ""
        << "Others connect to this machine at 192.0.2.4:19, [2001:db8::4]:19 or [fd00::4]:19";
    QTest::newRow("link-local with its link") << QStringList{"fe80::4%eth0"} << ""
                                              << "Others connect to this machine at [fe80::4%eth0]:19";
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

// Global and unique-local IPv6 addresses of the links that are up come after the IPv4 ones; the
// links' link-local addresses, which every IPv6 link has, are left out beside them.
void OwnAddressesTest::tooltipListsIPv6AddressesAfterIPv4()
{
    if (!inOwnNetwork)
        QSKIP(qPrintable(whyNot));
    using PrivateNetwork::Succeeds;
    QVERIFY(Succeeds("ip", {"address", "add", "2001:db8:216::1/64", "dev", "one", "nodad"}));
    QVERIFY(Succeeds("ip", {"address", "add", "fd00:216::1/64", "dev", "two", "nodad"}));
    QVERIFY(Succeeds("ip", {"address", "add", "2001:db8:216:3::1/64", "dev", "off", "nodad"}));
    TGameBoard& board = harness->Create();
    const QString port = QString::number(harness->port);
    const QString tooltip = TooltipOf(*board.StatusBar1);
    QCOMPARE(NamedAddresses(tooltip), QStringList({"10.216.0.1:" + port, "10.216.1.1:" + port, "10.216.2.1:" + port,
                                                   "[2001:db8:216::1]:" + port, "[fd00:216::1]:" + port}));
    QVERIFY2(tooltip.lastIndexOf("10.216.") < tooltip.indexOf('['), qPrintable(tooltip));
}

// Without IPv4 and without global IPv6 addresses, the link-local ones are what a machine on the
// same link can use; each names its link.
void OwnAddressesTest::tooltipListsLinkLocalAddressesOnlyWhenNothingElse()
{
    if (!inOwnNetwork)
        QSKIP(qPrintable(whyNot));
    using PrivateNetwork::Succeeds;
    for (const QString link : {"one", "two"}) {
        QVERIFY(Succeeds("ip", {"address", "flush", "dev", link}));
        QVERIFY(Succeeds("ip", {"address", "add", link == "one" ? "fe80::216:1/64" : "fe80::216:2/64", "dev", link,
                                "nodad"}));
    }
    TGameBoard& board = harness->Create();
    const QString port = QString::number(harness->port);
    QCOMPARE(NamedAddresses(TooltipOf(*board.StatusBar1)),
             QStringList({"[fe80::216:1%one]:" + port, "[fe80::216:2%two]:" + port}));
}

BOARD_TEST_MAIN(OwnAddressesTest)
#include "tst_own_addresses.moc"
