// Two machines made of network namespaces on a bridge, each with its own D-Bus and Avahi daemon:
// their copies find each other, one connects by picking the other from the drop-down, they
// play a game, and a copy that quits leaves the other's list.
#include "system/SystemFixture.h"
#include "support/PrivateAvahi.h"

using namespace SystemTest;

namespace {

constexpr QPoint BesideTheFirst(700, 187);
constexpr QPoint HostListArrow(Layout::eHost.right() - 8, Layout::eHost.center().y());
// How long two copies may take to list each other: a few seconds.
constexpr int FindingPatience = 10000;

// Network namespaces of the test's own: a bridge in one, and a machine on it in each other.
class TwoMachineNetwork {
public:
    TwoMachineNetwork()
    {
        const QString bridge = namespaces.Add("ldbr", why);
        if (bridge.isEmpty())
            return;
        QStringList steps = {"-n " + bridge + " link add br0 type bridge forward_delay 0",
                             "-n " + bridge + " link set br0 up"};
        for (int i = 0; i < 2; ++i) {
            const QString name = namespaces.Add(i == 0 ? "lda" : "ldb", why);
            if (name.isEmpty())
                return;
            names << name;
            const QString port = QString("port%1").arg(i);
            steps << "-n " + bridge + " link add " + port + " type veth peer name eth0 netns " + name
                  << "-n " + bridge + " link set " + port + " master br0 up"
                  << "-n " + name + " address add " + Address(i) + "/24 dev eth0"
                  << "-n " + name + " link set eth0 up"
                  << "-n " + name + " link set lo up";
        }
        ready = PrivateNetwork::Namespaces::Run(steps, why);
    }

    static QString Address(int machine) { return QString("10.217.0.%1").arg(machine + 1); }

    bool ready = false;
    QString why;
    QStringList names;

private:
    PrivateNetwork::Namespaces namespaces;
};

} // namespace

class DiscoveryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;
    std::unique_ptr<TwoMachineNetwork> network;
    std::unique_ptr<PrivateNetwork::Machine> machines[2];
    QTemporaryDir runtime;

    // Starts a copy on machine i on the game's own port, and waits for its board.
    bool Launch(LumaDuel& copy, int i)
    {
        QProcessEnvironment environment = x->Environment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        machines[i]->Launch(copy.Process(), {LUMADUEL_BINARY}, environment);
        return copy.FindBoard();
    }

    // Opens the host box's drop-down and returns its window, or nothing when the list is empty
    // (an empty list does not open).
    std::optional<TopLevel> OpenHostList(LumaDuel& copy)
    {
        copy.Click(HostListArrow);
        std::optional<TopLevel> list;
        (void)QTest::qWaitFor(
            [&] {
                const auto others = copy.OtherWindows();
                if (!others.empty())
                    list = others.front();
                return list.has_value();
            },
            1000);
        return list;
    }

    // The open list has the keyboard.
    void CloseHostList(LumaDuel& copy)
    {
        x->Xdotool({"key", "Escape"});
        QTRY_VERIFY(copy.OtherWindows().empty());
    }

    // The drop-down's height once it holds rows entries; -1 if it never did within the time.
    int ListHeightOnce(LumaDuel& copy, const std::function<bool(int)>& wanted, int patience)
    {
        int height = -1;
        (void)QTest::qWaitFor(
            [&] {
                const auto list = OpenHostList(copy);
                const int seen = list ? list->Geometry.height() : 0;
                if (list)
                    CloseHostList(copy);
                if (!wanted(seen))
                    return false;
                height = seen;
                return true;
            },
            patience);
        return height;
    }

private slots:
    void initTestCase()
    {
        network = std::make_unique<TwoMachineNetwork>();
        if (!network->ready)
            QSKIP(qPrintable(network->why));
        for (int i = 0; i < 2; ++i) {
            machines[i] = std::make_unique<PrivateNetwork::Machine>();
            QString why;
            QVERIFY2(machines[i]->Start(i == 0 ? "alpha" : "beta", network->names[i], why), qPrintable(why));
        }
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
    }

    void pickedFromTheListPlayedAndGone()
    {
        LumaDuel a(*x), b(*x);
        QVERIFY(Launch(a, 0));
        QVERIFY(Launch(b, 1));
        b.MoveTo(BesideTheFirst);

        // Each lists the other within a few seconds.
        int oneRow = 0;
        for (LumaDuel* copy : {&a, &b}) {
            oneRow = ListHeightOnce(*copy, [](int height) { return height > 0; }, FindingPatience);
            QVERIFY2(oneRow > 0, "a copy did not list the other within a few seconds");
        }
        // Nothing was written: found copies are not recent hosts.
        QCOMPARE(a.History(), QByteArray());

        // A picks B from the drop-down and connects; nobody typed an address.
        const auto list = OpenHostList(a);
        QVERIFY(list);
        a.ClickIn(*list, {list->Geometry.width() / 2, list->Geometry.height() / 2});
        QTRY_VERIFY(a.OtherWindows().empty());
        a.Click(Layout::bConnect);

        const QByteArray bAsTyped = TwoMachineNetwork::Address(1).toLatin1() + ":19";
        QTRY_COMPARE_WITH_TIMEOUT(a.History(), "1\r\n0\r\n0\r\n" + bAsTyped + "\r\n", Patience);

        // A game: B accepts, and remembers A then; each sends a one-press pattern and solves
        // the other's.
        b.Click(Layout::bAccept);
        AWAIT([&](const QImage& s) { return b.ButtonIs(s, Layout::bSend, true, "B's Send"); });
        QTRY_COMPARE_WITH_TIMEOUT(b.History(), "1\r\n0\r\n0\r\n" + TwoMachineNetwork::Address(0).toLatin1() + "\r\n",
                                  Patience);
        SendAndStartSolving(*x, a, {2, 2}, b, {0, 0});
        if (QTest::currentTestFailed())
            return;
        a.Click(Layout::BottomCell(0, 0));
        b.Click(Layout::BottomCell(2, 2));
        const QRegularExpression oneGame("\\A1\r\n1\r\n0\r\n[^\r\n]+\r\n\\d+\r\n\\d+\r\n\\z");
        QTRY_VERIFY_WITH_TIMEOUT(oneGame.match(a.History()).hasMatch(), Patience);
        QTRY_VERIFY_WITH_TIMEOUT(oneGame.match(b.History()).hasMatch(), Patience);

        // A's list now holds B twice: as a recent host and as found. B quits and is found no more.
        const int twoRows = ListHeightOnce(a, [&](int height) { return height > oneRow; }, Patience);
        QVERIFY2(twoRows > oneRow, "the recent host and the found copy are not both listed");
        QVERIFY(b.CloseBoard());
        QVERIFY(b.Process().waitForFinished(Patience));
        const int afterwards =
            ListHeightOnce(a, [&](int height) { return height > 0 && height < twoRows; }, FindingPatience);
        QVERIFY2(afterwards > 0, "the copy that quit is still listed");
        QVERIFY(a.History().startsWith("1\r\n1\r\n0\r\n" + bAsTyped + "\r\n"));
    }

    void cleanupTestCase()
    {
        x.reset();
        for (auto& machine : machines)
            machine.reset();
        network.reset();
    }
};

QTEST_GUILESS_MAIN(DiscoveryTest)
#include "tst_discovery.moc"
