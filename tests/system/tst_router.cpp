// A home network made of network namespaces: a LAN machine behind a router that masquerades
// onto its WAN link, with miniupnpd serving UPnP IGD and NAT-PMP on the LAN side. A copy on the
// LAN that lets players on the internet connect gets its port mapped, shows where it is reached,
// and plays a copy on the WAN side that connects to the router's address; once it quits the
// mapping is gone. Where the port is another machine's, the copy says so and leaves that
// mapping alone. Without miniupnpd the copy says that no router answered, and nothing else
// changes.
#include "system/ScreenReader.h"
#include "support/PrivateAvahi.h"

#include <QTemporaryDir>

using namespace SystemTest;

namespace {

constexpr QPoint BesideTheFirst(700, 187);

// The LAN machine, the router's two sides, and the machine on the internet. The WAN addresses
// are not in a reserved range, which miniupnpd would take for a router behind another NAT; no
// packet of the test leaves its namespaces.
const QString LanAddress = "192.168.77.2";
const QString RouterLanAddress = "192.168.77.1";
const QString RouterWanAddress = "11.0.113.7";
const QString WanAddress = "11.0.113.20";

// The router's filter: forwarding open, and the chains that miniupnpd fills with its mappings
// (the names it uses unless told otherwise), beside the masquerade onto the WAN link.
const QByteArray RouterRules =
    "table inet filter {\n"
    "  chain forward { type filter hook forward priority 0; policy accept; jump miniupnpd; }\n"
    "  chain miniupnpd { }\n"
    "  chain prerouting { type nat hook prerouting priority -100; policy accept;"
    " jump prerouting_miniupnpd; }\n"
    "  chain postrouting { type nat hook postrouting priority 100; policy accept;"
    " jump postrouting_miniupnpd; }\n"
    "  chain prerouting_miniupnpd { }\n"
    "  chain postrouting_miniupnpd { }\n"
    "}\n"
    "table ip home {\n"
    "  chain postrouting { type nat hook postrouting priority 100; policy accept;"
    " oifname \"wan0\" masquerade; }\n"
    "}\n";

// Three namespaces: lan and wan each linked to the router between them.
class HomeNetwork {
public:
    HomeNetwork()
    {
        for (const char* prefix : {"rtlan", "rtgw", "rtwan"}) {
            names << namespaces.Add(prefix, why);
            if (names.last().isEmpty())
                return;
        }
        possible = true;
        const QString &lan = names[0], &router = names[1], &wan = names[2];
        QStringList steps = {"-n " + router + " link add lan0 type veth peer name eth0 netns " + lan,
                             "-n " + router + " link add wan0 type veth peer name eth0 netns " + wan,
                             "-n " + router + " address add " + RouterLanAddress + "/24 dev lan0",
                             "-n " + router + " address add " + RouterWanAddress + "/24 dev wan0",
                             "-n " + lan + " address add " + LanAddress + "/24 dev eth0",
                             "-n " + wan + " address add " + WanAddress + "/24 dev eth0"};
        for (const QString& name : names)
            steps << "-n " + name + " link set lo up";
        steps << "-n " + router + " link set lan0 up"
              << "-n " + router + " link set wan0 up"
              << "-n " + lan + " link set eth0 up"
              << "-n " + wan + " link set eth0 up"
              << "-n " + lan + " route add default via " + RouterLanAddress;
        if (!PrivateNetwork::Namespaces::Run(steps, why))
            return;
        QString output;
        if (!PrivateNetwork::Succeeds("ip", {"netns", "exec", router, "sysctl", "-qw", "net.ipv4.ip_forward=1"},
                                      &output)) {
            why = "sysctl: " + output;
            return;
        }
        QFile rules(dir.filePath("router.nft"));
        if (!rules.open(QIODevice::WriteOnly) || rules.write(RouterRules) != RouterRules.size()) {
            why = "cannot write the router's rules";
            return;
        }
        rules.close();
        ready = PrivateNetwork::Succeeds("ip", {"netns", "exec", router, "nft", "-f", rules.fileName()}, &why);
    }

    const QString& Lan() const { return names[0]; }
    const QString& Router() const { return names[1]; }
    const QString& Wan() const { return names[2]; }

    // What a program run in a namespace printed; empty when it failed.
    static QString Output(const QString& netns, const QStringList& command)
    {
        QString output;
        PrivateNetwork::Succeeds("ip", QStringList{"netns", "exec", netns} + command, &output);
        return output;
    }

    // The router's port forwards, as nftables holds them.
    QString Forwards() const
    {
        return Output(Router(), {"nft", "list", "chain", "inet", "filter", "prerouting_miniupnpd"});
    }

    // The namespaces could be made (as root), and then everything in them was set up.
    bool possible = false;
    // Drops the forwards that miniupnpd made.
    bool Forget() const
    {
        for (const char* chain : {"miniupnpd", "prerouting_miniupnpd", "postrouting_miniupnpd"})
            if (!PrivateNetwork::Succeeds(
                    "ip", {"netns", "exec", Router(), "nft", "flush", "chain", "inet", "filter", chain}))
                return false;
        return true;
    }

    bool ready = false;
    QString why;
    QTemporaryDir dir;

private:
    QStringList names;
    PrivateNetwork::Namespaces namespaces;
};

// What the router serves on its LAN side, and whether a machine there may map a port to
// another machine.
struct RouterSetup {
    bool Upnp = true;
    bool NatPmp = true;
    bool Secure = true;
};

// Debian's miniupnpd in the router's namespace, in the foreground, on a configuration of the
// test's own: the protocols asked for on the LAN side, mappings for LAN machines only (in secure
// mode, each to itself).
class MiniUpnpd {
public:
    MiniUpnpd(const HomeNetwork& network, const RouterSetup& setup)
    {
        const bool upnp = setup.Upnp, natPmp = setup.NatPmp;
        const auto yes = [](bool on) { return on ? "yes" : "no"; };
        const QByteArray config = QString("ext_ifname=wan0\n"
                                          "listening_ip=lan0\n"
                                          "port=0\n"
                                          "enable_upnp=%1\n"
                                          "enable_natpmp=%2\n"
                                          "secure_mode=%3\n"
                                          "system_uptime=no\n"
                                          "lease_file=%4\n"
                                          "uuid=6e4a1c3e-5d22-4c1b-9a43-1f3f9e2b7d19\n"
                                          "allow 1-65535 192.168.77.0/24 1-65535\n"
                                          "deny 0-65535 0.0.0.0/0 0-65535\n")
                                      .arg(yes(upnp), yes(natPmp), yes(setup.Secure), dir.filePath("leases"))
                                      .toLocal8Bit();
        QFile file(dir.filePath("miniupnpd.conf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
            return;
        file.close();
        process.setStandardOutputFile(dir.filePath("log"));
        process.setStandardErrorFile(dir.filePath("log"));
        DieWithTest(process);
        process.start("ip", {"netns", "exec", network.Router(), "/usr/sbin/miniupnpd", "-d", "-f", file.fileName(),
                             "-P", dir.filePath("pid")});
        // It says so once it listens for the last of its protocols.
        const QByteArray listening = natPmp ? "Listening for NAT-PMP" : "HTTP listening on port";
        ready = QTest::qWaitFor([&] { return Log().contains(listening) || process.state() == QProcess::NotRunning; },
                                Patience) &&
                process.state() == QProcess::Running;
    }

    ~MiniUpnpd()
    {
        process.terminate();
        if (!process.waitForFinished(Patience))
            process.kill();
        process.waitForFinished();
    }

    MiniUpnpd(const MiniUpnpd&) = delete;
    MiniUpnpd& operator=(const MiniUpnpd&) = delete;

    QByteArray Log() const
    {
        QFile file(dir.filePath("log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool ready = false;

private:
    QTemporaryDir dir;
    QProcess process;
};

} // namespace

class RouterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;
    std::unique_ptr<AccessibilityBus> bus;
    std::unique_ptr<HomeNetwork> network;

    // Starts a copy in a namespace on the game's own port, and waits for its board.
    bool Launch(LumaDuel& copy, const QString& netns, const QStringList& arguments)
    {
        copy.Process().setProcessEnvironment(bus->Environment());
        copy.Process().start("ip", QStringList{"netns", "exec", netns, LUMADUEL_BINARY, "--no-discovery"} + arguments);
        return copy.FindBoard();
    }

    // What the copy's status bar says, as a screen reader hears it, once it says text.
    static bool Says(const ScreenReader& reader, const QString& text)
    {
        return reader.Await("Status: " + text).has_value();
    }

private slots:
    void initTestCase()
    {
        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
        bus = std::make_unique<AccessibilityBus>(x->Environment());
        QVERIFY2(bus->Failure().isEmpty(), qPrintable(bus->Failure()));
        network = std::make_unique<HomeNetwork>();
    }

    void init()
    {
        if (!network->possible)
            QSKIP(qPrintable(network->why));
        QVERIFY2(network->ready, qPrintable(network->why));
        // Each test starts with a router that forwards nothing, whatever an earlier one left.
        QVERIFY(network->Forget());
    }

    // The router serves both protocols (UPnP is asked first), or NAT-PMP alone.
    void mappedForAGameAndRemovedAtQuit_data()
    {
        QTest::addColumn<bool>("upnp");
        QTest::newRow("UPnP IGD and NAT-PMP") << true;
        QTest::newRow("NAT-PMP alone") << false;
    }

    void mappedForAGameAndRemovedAtQuit()
    {
        QFETCH(bool, upnp);
        MiniUpnpd router(*network, {upnp, true, true});
        QVERIFY2(router.ready, router.Log().constData());

        LumaDuel a(*x), b(*x);
        QVERIFY(Launch(a, network->Lan(), {"--open-port"}));
        ScreenReader reader(*bus, a.Pid());
        QVERIFY2(Says(reader, "Players on the internet connect to " + RouterWanAddress + ":19"),
                 router.Log().constData());
        const QString forward = "dport 19 dnat ip to " + LanAddress + ":19";
        QVERIFY2(network->Forwards().contains(forward), qPrintable(network->Forwards()));
        if (upnp) {
            const QString listed = HomeNetwork::Output(network->Lan(), {"upnpc", "-l"});
            QVERIFY2(listed.contains(
                         QRegularExpression("TCP +19->" + QRegularExpression::escape(LanAddress) + ":19 +'LumaDuel'")),
                     qPrintable(listed));
        }

        // From the internet, at the router's address, as a player there would be told.
        QVERIFY(Launch(b, network->Wan(), {}));
        b.MoveTo(BesideTheFirst);
        b.TypeHost(RouterWanAddress);
        b.Click(Layout::bConnect);
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bAccept, true, "A's Accept"); });
        a.Click(Layout::bAccept);
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bSend, true, "A's Send"); });
        SendAndStartSolving(*x, a, {2, 2}, b, {0, 0});
        if (QTest::currentTestFailed())
            return;
        a.Click(Layout::BottomCell(0, 0));
        b.Click(Layout::BottomCell(2, 2));
        const auto oneGameWith = [](const QString& host) {
            return QRegularExpression("\\A1\r\n1\r\n0\r\n" + QRegularExpression::escape(host) +
                                      "\r\n\\d+\r\n\\d+\r\n\\z");
        };
        QTRY_VERIFY_WITH_TIMEOUT(oneGameWith(RouterWanAddress).match(b.History()).hasMatch(), Patience);
        QTRY_VERIFY_WITH_TIMEOUT(oneGameWith(WanAddress).match(a.History()).hasMatch(), Patience);

        // A quits as a player closes its window: the mapping goes with it.
        QVERIFY(a.CloseBoard());
        QVERIFY(a.Process().waitForFinished(Patience));
        QCOMPARE(a.Process().exitCode(), 0);
        QVERIFY2(!network->Forwards().contains(LanAddress), qPrintable(network->Forwards()));
        if (upnp) {
            const QString listed = HomeNetwork::Output(network->Lan(), {"upnpc", "-l"});
            QVERIFY2(listed.contains("ExternalIPAddress = " + RouterWanAddress) && !listed.contains("LumaDuel"),
                     qPrintable(listed));
        }
        QCOMPARE(a.StandardError(), QByteArray());
    }

    // The router maps port 19 to another machine already: the copy says so, and when it quits
    // that machine's mapping stands as before.
    void portTakenByAnotherMachine()
    {
        MiniUpnpd router(*network, {true, false, false});
        QVERIFY2(router.ready, router.Log().constData());
        const QString other = "192.168.77.3";
        const QString mapped =
            HomeNetwork::Output(network->Lan(), {"upnpc", "-e", "other", "-a", other, "19", "19", "TCP", "1200"});
        QVERIFY2(network->Forwards().contains("dnat ip to " + other + ":19"), qPrintable(mapped));

        LumaDuel a(*x);
        QVERIFY(Launch(a, network->Lan(), {"--open-port"}));
        ScreenReader reader(*bus, a.Pid());
        QVERIFY2(Says(reader, "Port 19 on the router is another machine's"), router.Log().constData());
        QVERIFY(a.CloseBoard());
        QVERIFY(a.Process().waitForFinished(Patience));
        QCOMPARE(a.Process().exitCode(), 0);
        const QString forwards = network->Forwards();
        QVERIFY2(forwards.contains("dnat ip to " + other + ":19") && !forwards.contains(LanAddress),
                 qPrintable(forwards));
    }

    // Without a router that answers, the copy says so and what to do, and goes on as before:
    // a machine on the LAN reaches it, and it writes nothing on standard error.
    void noRouterAnswers()
    {
        LumaDuel a(*x);
        QVERIFY(Launch(a, network->Lan(), {"--open-port"}));
        ScreenReader reader(*bus, a.Pid());
        QVERIFY(Says(reader, "No router answered; forward port 19 by hand"));

        QProcess partner;
        DieWithTest(partner);
        partner.start("ip", {"netns", "exec", network->Router(), PARTNER_BINARY, "--connect", LanAddress});
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bAccept, true, "Accept"); });
        QVERIFY(Says(reader, "Connection Requested"));
        partner.kill();
        partner.waitForFinished();
        QVERIFY(!network->Forwards().contains(LanAddress));
        QCOMPARE(a.StandardError(), QByteArray());
    }

    void cleanupTestCase()
    {
        network.reset();
        bus.reset();
        x.reset();
    }
};

QTEST_GUILESS_MAIN(RouterTest)
#include "tst_router.moc"
