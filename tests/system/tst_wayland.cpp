// LumaDuel on Wayland, under Debian's weston with its headless back end: the board window shows
// and takes input, as weston's own screenshots see it; without Qt's Wayland plugin, or with no
// compositor where WAYLAND_DISPLAY points, a start says so in one line. A headless weston has no
// seat to send input from, so the test presses cells as a screen reader does, through AT-SPI.
#include "system/ScreenReader.h"

#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTcpSocket>

using namespace SystemTest;

namespace {

// Qt's Wayland platform plugins, where Debian's qt6-wayland puts them.
QStringList WaylandPlugins()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
    QStringList plugins;
    for (const QString& name : platforms.entryList({"libqwayland-*.so"}, QDir::Files))
        plugins << platforms.filePath(name);
    return plugins;
}

// A headless weston on a socket of its own in a runtime directory of its own, drawing with
// pixman so that its screenshots hold what its clients drew. --debug lets any client take
// screenshots, and --no-config keeps the user's weston.ini out.
class Weston {
public:
    Weston()
    {
        QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DieWithTest(server);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.setProcessEnvironment(Environment());
        server.start("weston", {"--backend=headless-backend.so", "--use-pixman", "--socket=" + SocketName,
                                "--width=1024", "--height=768", "--idle-time=0", "--no-config", "--debug"});
        if (!server.waitForStarted()) {
            failure = "weston did not start: " + server.errorString();
            return;
        }
        // Ready once it offers windows a shell: a client that came earlier would find none.
        const bool ready = QTest::qWaitFor(
            [&] {
                return server.state() != QProcess::Running ||
                       (QFile::exists(runtimeDir.filePath(SocketName)) &&
                        Run("weston-info", {}, Environment()).Out.contains("xdg_wm_base"));
            },
            Patience);
        if (!ready || server.state() != QProcess::Running) {
            failure = "weston cannot run here: " + QString::fromLocal8Bit(server.readAll()).trimmed().right(2000);
            server.kill();
            server.waitForFinished();
        }
    }

    ~Weston()
    {
        server.kill();
        server.waitForFinished();
    }

    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    QString Failure() const { return failure; }

    // For a client of this compositor: its socket by full path, so the client may have a runtime
    // directory of its own, and nothing that would pick another display.
    QProcessEnvironment Client() const
    {
        QProcessEnvironment environment = WithoutDisplay();
        environment.insert("WAYLAND_DISPLAY", runtimeDir.filePath(SocketName));
        environment.insert("QT_QPA_PLATFORM", "wayland");
        return environment;
    }

    // The whole output, as weston's screenshooter saves it.
    QImage Screenshot() const
    {
        QTemporaryDir saved;
        QProcess shooter;
        DieWithTest(shooter);
        shooter.setProcessEnvironment(Environment());
        shooter.setWorkingDirectory(saved.path());
        shooter.start("weston-screenshooter", QStringList());
        if (!shooter.waitForFinished(Patience))
            return {};
        const QStringList files = QDir(saved.path()).entryList({"*.png"}, QDir::Files);
        return files.isEmpty() ? QImage() : QImage(QDir(saved.path()).filePath(files.first())).convertToFormat(
                                                QImage::Format_RGB32);
    }

private:
    inline static const QString SocketName = "lumaduel-test";

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = WithoutDisplay();
        environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        environment.insert("WAYLAND_DISPLAY", SocketName);
        return environment;
    }

    QTemporaryDir runtimeDir;
    QProcess server;
    QString failure;
};

// Where a fresh board's client area begins in a screenshot: all top cells dark, all bottom
// cells gray, wherever the compositor placed the window.
std::optional<QPoint> FreshBoard(const QImage& shot)
{
    const auto centre = [](QRect (*cell)(int, int), int x, int y) { return cell(x, y).center(); };
    const QPoint probes[] = {centre(Layout::TopCell, 0, 0), centre(Layout::TopCell, 4, 4),
                             centre(Layout::BottomCell, 0, 0), centre(Layout::BottomCell, 4, 4)};
    const QRgb wanted[] = {Colour::Black, Colour::Black, Colour::Gray, Colour::Gray};
    for (int y = 0; y + Layout::ClientSize.height() <= shot.height(); ++y)
        for (int x = 0; x + Layout::ClientSize.width() <= shot.width(); ++x) {
            const QPoint origin(x, y);
            bool likely = true;
            for (size_t i = 0; i < std::size(probes) && likely; ++i)
                likely = shot.pixel(origin + probes[i]) == wanted[i];
            if (likely && TopBoardShows(shot, origin, TCells{}).isEmpty() &&
                BoardIs(shot, origin, Layout::BottomCell, [](int, int) { return Colour::Gray; }, "bottom").isEmpty())
                return origin;
        }
    return std::nullopt;
}

} // namespace

class WaylandTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Weston> weston;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("weston").isEmpty())
            QSKIP("weston is not installed (Debian's weston)");
        weston = std::make_unique<Weston>();
        if (!weston->Failure().isEmpty())
            QSKIP(qPrintable(weston->Failure()));
    }

    // The board shows on the compositor's output, and a cell pressed in a game lights there.
    void boardShowsAndTakesInput()
    {
        if (WaylandPlugins().isEmpty())
            QSKIP("Qt's Wayland plugin is not installed (Debian's qt6-wayland)");
        AccessibilityBus bus(weston->Client());
        QVERIFY2(bus.Failure().isEmpty(), qPrintable(bus.Failure()));
        ReservedPort port;
        QVERIFY2(port.Held(), qPrintable(port.Failure()));
        QTemporaryDir dir;
        QProcess copy;
        DieWithTest(copy);
        copy.setProcessEnvironment(bus.Environment());
        copy.setWorkingDirectory(dir.path());
        copy.start(LUMADUEL_BINARY, {"--port", QString::number(port.Number()), "--no-discovery"});
        QVERIFY(copy.waitForStarted());

        const auto shoot = [&] { return weston->Screenshot(); };
        QPoint origin;
        QString problem = Await(shoot, [&](const QImage& shot) {
            const std::optional<QPoint> found = FreshBoard(shot);
            origin = found.value_or(QPoint());
            return found ? QString() : QString("no fresh board on the screen");
        });
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "; " + copy.readAllStandardError()));

        ScreenReader reader(bus, copy.processId());
        QVERIFY(reader.Await("LumaDuel"));
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, port.Number());
        QVERIFY(peer.waitForConnected(Patience));
        QVERIFY(reader.Await("Status: Connection Requested"));
        QVERIFY(reader.Do("Accept", "Press"));
        QVERIFY(reader.Await("Opponent: Create a Pattern"));
        QVERIFY(reader.Do("row 2, column 4, dark", "Press"));
        problem = Await(shoot, [&](const QImage& shot) { return TopBoardShows(shot, origin, Cells({{3, 1}})); });
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        copy.kill();
        copy.waitForFinished();
    }

    void startWithoutWhatItNeeds_data()
    {
        QTest::addColumn<bool>("hidePlugins");
        QTest::addColumn<bool>("compositor");
        QTest::addColumn<QString>("said");
        QTest::newRow("the Wayland plugin missing")
            << true << true
            << "lumaduel: cannot open a display: Qt's platform plugin \"wayland\" is not installed (Debian's "
               "qt6-wayland)\n";
        QTest::newRow("no compositor at WAYLAND_DISPLAY")
            << false << false << "lumaduel: cannot open the display that DISPLAY or WAYLAND_DISPLAY names\n";
    }

    // One line on what is missing, and an exit of its own, not a crash.
    void startWithoutWhatItNeeds()
    {
        QFETCH(bool, hidePlugins);
        QFETCH(bool, compositor);
        QFETCH(QString, said);
        const QStringList plugins = WaylandPlugins();
        if (plugins.isEmpty())
            QSKIP("Qt's Wayland plugin is not installed (Debian's qt6-wayland), so the test cannot tell its "
                  "absence from a compositor's");
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = weston->Client();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        if (!compositor)
            environment.insert("WAYLAND_DISPLAY", runtime.filePath("no-compositor"));
        ReservedPort port;
        QVERIFY2(port.Held(), qPrintable(port.Failure()));
        QString program = LUMADUEL_BINARY;
        QStringList arguments{"--port", QString::number(port.Number())};
        if (hidePlugins) {
            // As if qt6-wayland were not installed: in a mount namespace of its own, the plugins
            // are empty files, which Qt passes over as no plugin at all.
            if (Run("unshare", {"--map-root-user", "--mount", "true"}, environment).ExitCode != 0)
                QSKIP("this machine cannot make a mount namespace");
            QString hide;
            for (const QString& plugin : plugins)
                hide += "mount --bind /dev/null '" + plugin + "' && ";
            arguments = QStringList{"--map-root-user", "--mount", "sh", "-c", hide + "exec \"$@\"", "sh", program} +
                        arguments;
            program = "unshare";
        }
        const Outcome run = Run(program, arguments, environment);
        QVERIFY(run.Ended);
        QCOMPARE(run.Status, QProcess::NormalExit);
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(QString::fromLocal8Bit(run.Err), said);
    }

    void cleanupTestCase() { weston.reset(); }
};

QTEST_GUILESS_MAIN(WaylandTest)
#include "tst_wayland.moc"
