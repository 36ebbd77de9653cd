// Two machines made of network namespaces on one link, with IPv6 alone and then with both
// families: they find each other through Avahi on IPv6, play a game, and what each remembers reads
// back and connects again; every way of writing the other machine's address or name connects; a
// name's addresses are tried in the resolver's order; a copy on a system without IPv6 listens on
// IPv4 as it always did and says nothing about it.
#include "system/SystemFixture.h"
#include "support/PrivateAvahi.h"

#include "partner/Readiness.h"

#include <QTcpSocket>
#include <QTemporaryFile>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/socket.h>
#include <sys/syscall.h>

#include <cstddef>

using namespace SystemTest;

namespace {

constexpr QPoint BesideTheFirst(700, 187);
// How long two copies may take to list each other: a few seconds.
constexpr int FindingPatience = 10000;
// Where partners that play partners listen, beside the game's own port.
constexpr int PartnerPort = 4019;

// Each machine's unique-local IPv6 address, a link-local one of a value the test knows (beside
// the one the system makes), and the IPv4 address the link has when it has both families.
const QString IPv6Of[2] = {"fd00:216::1", "fd00:216::2"};
const QString LinkLocalOf[2] = {"fe80::216:1", "fe80::216:2"};
const QString IPv4Of[2] = {"10.218.0.1", "10.218.0.2"};

// Machine A's own names for machine B: one with an IPv6 address alone, one with IPv4 alone, and
// one with both.
const QByteArray HostsOfA = "127.0.0.1 localhost\n"
                            "::1 localhost\n"
                            "fd00:216::2 beta6 beta\n"
                            "10.218.0.2 beta4 beta\n";

// Two network namespaces joined by one link, eth0 on either side, with IPv6 alone until IPv4 is
// added.
class Link {
public:
    Link()
    {
        for (int i = 0; i < 2; ++i) {
            names << namespaces.Add(i == 0 ? "l6a" : "l6b", why);
            if (names.last().isEmpty())
                return;
        }
        QStringList steps = {"-n " + names[0] + " link add eth0 type veth peer name eth0 netns " + names[1]};
        for (int i = 0; i < 2; ++i)
            steps << "-n " + names[i] + " link set lo up"
                  << "-n " + names[i] + " address add " + IPv6Of[i] + "/64 dev eth0 nodad"
                  << "-n " + names[i] + " address add " + LinkLocalOf[i] + "/64 dev eth0 nodad"
                  << "-n " + names[i] + " link set eth0 up";
        ready = PrivateNetwork::Namespaces::Run(steps, why);
    }

    // Gives the link IPv4 too, or takes it away again.
    bool SetIPv4(bool on, QString& failure)
    {
        if (on == ipv4)
            return true;
        QStringList steps;
        for (int i = 0; i < 2; ++i)
            steps << "-n " + names[i] + " address " + (on ? "add " : "del ") + IPv4Of[i] + "/24 dev eth0";
        ipv4 = on;
        return PrivateNetwork::Namespaces::Run(steps, failure);
    }

    // A third namespace, alone, with IPv6 switched off in the system's settings.
    QString WithoutIPv6(QString& failure)
    {
        const QString name = namespaces.Add("l6c", failure);
        if (name.isEmpty())
            return {};
        for (const char* setting : {"net.ipv6.conf.all.disable_ipv6=1", "net.ipv6.conf.default.disable_ipv6=1",
                                    "net.ipv6.conf.lo.disable_ipv6=1"})
            if (QString output; !PrivateNetwork::Succeeds("ip", {"netns", "exec", name, "sysctl", "-w", setting}, &output)) {
                failure = "sysctl " + QString(setting) + ": " + output;
                return {};
            }
        return PrivateNetwork::Namespaces::Run({"-n " + name + " link set lo up"}, failure) ? name : QString();
    }

    bool ready = false;
    QString why;
    QStringList names;

private:
    bool ipv4 = false;
    PrivateNetwork::Namespaces namespaces;
};

// Makes socket() for IPv6 fail with EAFNOSUPPORT, as on a system whose kernel has no IPv6; run
// in a child before it starts the program, which keeps the filter.
void WithoutIPv6Sockets()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_INET6, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAFNOSUPPORT),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{sizeof filter / sizeof filter[0], filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        ::_exit(127);
}

// The practice partner on a machine, and what it has said; stopped with the object.
struct Partner {
    QProcess process;
    QByteArray err;

    ~Partner()
    {
        process.kill();
        process.waitForFinished();
    }

    // Waits until it says where it listens; false if it ended first.
    bool Listening()
    {
        return QTest::qWaitFor(
                   [&] {
                       err += process.readAllStandardError();
                       return err.contains(PartnerReadyText) || process.state() == QProcess::NotRunning;
                   },
                   Patience) &&
               err.contains(PartnerReadyText);
    }

    bool Ended()
    {
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(Patience);
        err += process.readAllStandardError();
        return ended;
    }
};

enum class NoIPv6 { Settings, Sockets };

} // namespace

// The test needs the link, with IPv6 alone or with both families; it is skipped where the link
// cannot be made.
#define NEED_LINK(ipv4)                                                                                                \
    do {                                                                                                               \
        if (!link->ready)                                                                                              \
            QSKIP(qPrintable(link->why));                                                                              \
        QString why;                                                                                                   \
        QVERIFY2(link->SetIPv4(ipv4, why), qPrintable(why));                                                           \
    } while (false)

Q_DECLARE_METATYPE(NoIPv6)

class IPv6Test : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;
    std::unique_ptr<Link> link;
    std::unique_ptr<PrivateNetwork::Machine> machines[2];
    QTemporaryDir runtime;

    QProcessEnvironment CopyEnvironment() const
    {
        QProcessEnvironment environment = x->Environment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        return environment;
    }

    // Starts a copy on machine i on the game's own port, and waits for its board.
    bool Launch(LumaDuel& copy, int i, const QStringList& arguments = {})
    {
        machines[i]->Launch(copy.Process(), QStringList{LUMADUEL_BINARY} + arguments, CopyEnvironment());
        return copy.FindBoard();
    }

    void StartPartner(Partner& partner, int i, const QStringList& arguments)
    {
        machines[i]->Launch(partner.process, QStringList{PARTNER_BINARY} + arguments);
    }


    // The addresses machine A's resolver gives for name, in its order.
    QStringList ResolverOrder(const QString& name)
    {
        QProcess getent;
        machines[0]->Launch(getent, {"getent", "ahosts", name});
        getent.waitForFinished(Patience);
        QStringList order;
        for (const QByteArray& line : getent.readAllStandardOutput().split('\n'))
            if (const QList<QByteArray> fields = line.simplified().split(' '); fields.value(1) == "STREAM")
                order << QString::fromLatin1(fields[0]);
        return order;
    }

    // Drops what is sent to machine B at these addresses on the partners' port, and nothing else;
    // what went wrong, or nothing.
    QString Silence(const QStringList& addresses)
    {
        QString rules = "flush ruleset\ntable inet silence {\n chain input {\n"
                        "  type filter hook input priority 0; policy accept;\n";
        for (const QString& address : addresses)
            rules += QString("  %1 daddr %2 tcp dport %3 drop\n")
                         .arg(address.contains(':') ? "ip6" : "ip", address)
                         .arg(PartnerPort);
        rules += " }\n}\n";
        QTemporaryFile file;
        if (!file.open() || file.write(rules.toLatin1()) != rules.size())
            return "cannot write the packet filter's rules";
        file.close();
        QString output;
        return PrivateNetwork::Succeeds("ip", {"netns", "exec", link->names[1], "nft", "-f", file.fileName()}, &output)
                   ? QString()
                   : "nft: " + output;
    }

private slots:
    void initTestCase()
    {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
        link = std::make_unique<Link>();
        if (!link->ready)
            return;
        for (int i = 0; i < 2; ++i) {
            machines[i] = std::make_unique<PrivateNetwork::Machine>();
            QString why;
            PrivateNetwork::MachineSetup setup;
            setup.AvahiOnIPv6 = true;
            if (i == 0)
                setup.Hosts = HostsOfA;
            QVERIFY2(machines[i]->Start(i == 0 ? "alpha" : "beta", link->names[i], why, setup), qPrintable(why));
        }
    }

    // On a link with IPv6 alone, a copy lists the other at an IPv6 address, and picking it puts
    // in the host box a text that connects.
    void foundOverIPv6AndConnected()
    {
        NEED_LINK(false);
        LumaDuel a(*x), b(*x);
        QVERIFY(Launch(a, 0));
        QVERIFY(Launch(b, 1));
        b.MoveTo(BesideTheFirst);
        QVERIFY2(QTest::qWaitFor([&] { return a.PickFirstHost(); }, FindingPatience),
                 "A did not list B within a few seconds");
        a.Click(Layout::bConnect);
        AWAIT([&](const QImage& s) { return b.ButtonIs(s, Layout::bAccept, true, "B's Accept"); });
        static const QRegularExpression asPicked(
            "\\A1\r\n0\r\n0\r\n\\[(fd00:216::2|fe80::[0-9a-f:]+%eth0)\\]:19\r\n\\z");
        QVERIFY2(asPicked.match(a.History()).hasMatch(), a.History().constData());
    }

    // A game over IPv6 alone, on link-local addresses: each copy remembers the other, the one
    // that connected as typed and the one that accepted at the peer's address with its link;
    // started again, each reads its file, picks what it remembered, and reaches the other;
    // neither file changes.
    void gameOverIPv6ReadsBackAndConnectsAgain()
    {
        NEED_LINK(false);
        LumaDuel a(*x), b(*x);
        QVERIFY(Launch(a, 0, {"--no-discovery"}));
        QVERIFY(Launch(b, 1, {"--no-discovery"}));
        b.MoveTo(BesideTheFirst);
        const QByteArray typed = "[" + LinkLocalOf[1].toLatin1() + "%eth0]:19";
        a.TypeHost(QString::fromLatin1(typed));
        a.Click(Layout::bConnect);
        AWAIT([&](const QImage& s) { return b.ButtonIs(s, Layout::bAccept, true, "B's Accept"); });
        b.Click(Layout::bAccept);
        AWAIT([&](const QImage& s) { return b.ButtonIs(s, Layout::bSend, true, "B's Send"); });
        SendAndStartSolving(*x, a, {2, 2}, b, {0, 0});
        if (QTest::currentTestFailed())
            return;
        a.Click(Layout::BottomCell(0, 0));
        b.Click(Layout::BottomCell(2, 2));
        // B has A at whichever of A's link-local addresses the system sent from.
        const auto oneGameWith = [](const QString& host) {
            return QRegularExpression("\\A1\r\n1\r\n0\r\n" + host + "\r\n\\d+\r\n\\d+\r\n\\z");
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            oneGameWith(QRegularExpression::escape(QString::fromLatin1(typed))).match(a.History()).hasMatch(),
            Patience);
        QTRY_VERIFY_WITH_TIMEOUT(oneGameWith("fe80::[0-9a-f:]+%eth0").match(b.History()).hasMatch(), Patience);
        const QByteArray aHistory = a.History(), bHistory = b.History();

        // B again: what it remembered of A connects to A.
        const QString bDir = b.Dir();
        b.Stop();
        LumaDuel bAgain(*x, bDir);
        QVERIFY(Launch(bAgain, 1, {"--no-discovery"}));
        bAgain.MoveTo(BesideTheFirst);
        QVERIFY(bAgain.PickFirstHost());
        bAgain.Click(Layout::bConnect);
        AWAIT([&](const QImage& s) { return a.ButtonIs(s, Layout::bAccept, true, "A's Accept"); });

        // A again: what it typed connects to B.
        const QString aDir = a.Dir();
        a.Stop();
        LumaDuel aAgain(*x, aDir);
        QVERIFY(Launch(aAgain, 0, {"--no-discovery"}));
        QVERIFY(aAgain.PickFirstHost());
        aAgain.Click(Layout::bConnect);
        AWAIT([&](const QImage& s) { return bAgain.ButtonIs(s, Layout::bAccept, true, "B's Accept"); });
        QCOMPARE(aAgain.History(), aHistory);
        QCOMPARE(bAgain.History(), bHistory);
    }

    // Typed into A's host box, each form reaches the partner on B, which listens on all
    // addresses: its puzzle arrives.
    void hostTextConnects_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("ipv4");

        const QString b6 = IPv6Of[1], bLink = LinkLocalOf[1] + "%eth0";
        QTest::newRow("IPv6 address") << b6 << false;
        QTest::newRow("IPv6 address in brackets") << "[" + b6 + "]" << false;
        QTest::newRow("IPv6 address in brackets with port") << "[" + b6 + "]:19" << false;
        QTest::newRow("link-local address with its link") << bLink << false;
        QTest::newRow("link-local address in brackets with port") << "[" + bLink + "]:19" << false;
        QTest::newRow("name with an IPv6 address alone") << "beta6" << false;
        // Its IPv4 address is of no use on this link.
        QTest::newRow("name with both, IPv6 alone on the link") << "beta" << false;

        QTest::newRow("IPv4 address with port") << IPv4Of[1] + ":19" << true;
        QTest::newRow("IPv6 address in brackets with port, both families") << "[" + b6 + "]:19" << true;
        QTest::newRow("name with an IPv6 address alone, both families") << "beta6" << true;
        QTest::newRow("name with IPv4 alone, both families") << "beta4" << true;
        QTest::newRow("name with both, both families") << "beta:19" << true;
    }

    void hostTextConnects()
    {
        QFETCH(QString, host);
        QFETCH(bool, ipv4);
        NEED_LINK(ipv4);
        Partner partner;
        StartPartner(partner, 1, {"--listen", "[::]:19"});
        QVERIFY2(partner.Listening(), partner.err.constData());
        LumaDuel a(*x);
        QVERIFY(Launch(a, 0));
        a.TypeHost(host);
        a.Click(Layout::bConnect);
        AWAIT([&](const QImage& s) { return a.LabelIs(s, Layout::AwayStatusLabel, true, "A's opponent line"); });
        a.Stop();
        QVERIFY(partner.Ended());
        QCOMPARE(partner.process.exitCode(), 0);
    }

    // The partner on A connects to "beta", which has an address of each family, while partners
    // on B listen on some of them and others drop every packet: the first address the resolver
    // gives that answers gets the game, and when none does, the last one's failure is the reason.
    void nameTriesEachAddressInOrder_data()
    {
        // Places in the resolver's order of beta's two addresses.
        QTest::addColumn<QList<int>>("listening");
        QTest::addColumn<QList<int>>("silent");
        QTest::addColumn<int>("reaches");
        QTest::addColumn<QString>("reason");

        QTest::newRow("both listen: the first") << QList<int>{0, 1} << QList<int>{} << 0 << "";
        QTest::newRow("the first refuses: the second") << QList<int>{1} << QList<int>{} << 1 << "";
        QTest::newRow("the first never answers: the second") << QList<int>{1} << QList<int>{0} << 1 << "";
        QTest::newRow("the first never answers, the last refuses")
            << QList<int>{} << QList<int>{0} << -1 << "Connection refused";
        QTest::newRow("the first refuses, the last never answers")
            << QList<int>{} << QList<int>{1} << -1 << "Connection timed out";
    }

    void nameTriesEachAddressInOrder()
    {
        QFETCH(QList<int>, listening);
        QFETCH(QList<int>, silent);
        QFETCH(int, reaches);
        QFETCH(QString, reason);
        NEED_LINK(true);
        const QStringList order = ResolverOrder("beta");
        QVERIFY2(order.size() == 2 && order.contains(IPv6Of[1]) && order.contains(IPv4Of[1]), qPrintable(order.join(' ')));

        QStringList dropped;
        for (const int i : silent)
            dropped << order[i];
        QString failure = Silence(dropped);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        Partner listeners[2];
        for (const int i : listening) {
            const QString place = order[i].contains(':') ? "[" + order[i] + "]" : order[i];
            StartPartner(listeners[i], 1,
                         {"--listen", place + ":" + QString::number(PartnerPort), "--games", "1", "--pace", "0"});
            QVERIFY2(listeners[i].Listening(), listeners[i].err.constData());
        }
        Partner board;
        StartPartner(board, 0, {"--connect", "beta:" + QString::number(PartnerPort), "--games", "1", "--pace", "0"});
        QVERIFY(board.Ended());
        failure = Silence({});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        if (reaches < 0) {
            QCOMPARE(board.process.exitCode(), 1);
            QCOMPARE(QString::fromLocal8Bit(board.err),
                     QString("lumaduel-partner: cannot connect to beta:%1: %2\n").arg(PartnerPort).arg(reason));
            return;
        }
        QCOMPARE(board.process.exitCode(), 0);
        QVERIFY2(listeners[reaches].Ended(), "the partner at the address reached did not play");
        QVERIFY(listeners[reaches].process.readAllStandardOutput().startsWith("game 1: "));
        if (listening.contains(1 - reaches))
            QCOMPARE(listeners[1 - reaches].process.state(), QProcess::Running);
    }

    // Without IPv6, switched off in the settings or without IPv6 sockets at all, a copy listens
    // on IPv4, a peer there reaches it, and it prints nothing about IPv6.
    void withoutIPv6ListensOnIPv4Silently_data()
    {
        QTest::addColumn<NoIPv6>("how");
        QTest::newRow("switched off in the system's settings") << NoIPv6::Settings;
        QTest::newRow("no IPv6 sockets") << NoIPv6::Sockets;
    }

    void withoutIPv6ListensOnIPv4Silently()
    {
        QFETCH(NoIPv6, how);
        LumaDuel copy(*x);
        QProcess partner;
        DieWithTest(partner);
        if (how == NoIPv6::Settings) {
            if (!link->ready)
                QSKIP(qPrintable(link->why));
            QString why;
            const QString alone = link->WithoutIPv6(why);
            QVERIFY2(!alone.isEmpty(), qPrintable(why));
            copy.Process().setProcessEnvironment(CopyEnvironment());
            copy.Process().start("ip", {"netns", "exec", alone, LUMADUEL_BINARY});
            QVERIFY(copy.FindBoard());
            partner.start("ip", {"netns", "exec", alone, PARTNER_BINARY, "--connect", "127.0.0.1"});
        } else {
            copy.Process().setChildProcessModifier(WithoutIPv6Sockets);
            copy.Start();
            QVERIFY(copy.FindBoard());
            partner.start(PARTNER_BINARY, {"--connect", copy.Address()});
            // Nothing listens on IPv6 loopback, where a copy with IPv6 would.
            QTcpSocket ipv6;
            ipv6.connectToHost(QHostAddress::LocalHostIPv6, copy.Port());
            QVERIFY(!ipv6.waitForConnected(5000));
        }
        AWAIT([&](const QImage& s) { return copy.ButtonIs(s, Layout::bAccept, true, "Accept"); });
        QCOMPARE(copy.StandardError(), QByteArray());
        partner.kill();
        partner.waitForFinished();
    }

    void cleanupTestCase()
    {
        x.reset();
        for (auto& machine : machines)
            machine.reset();
        link.reset();
    }
};

QTEST_GUILESS_MAIN(IPv6Test)
#include "tst_ipv6.moc"
