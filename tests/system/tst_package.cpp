// The Debian packages as a player gets them: built as tools/package.sh builds them, checked by
// lintian, unpacked into temporary roots, the game's post-install step run there, and the
// installed program started from its menu entry by a normal user, in a network namespace of its
// own so that port 19 is surely free.
#include "system/SystemFixture.h"

#include <QImageReader>
#include <QSet>

#include <sys/stat.h>

using namespace SystemTest;

namespace {

const QString AppId = "org.lumaduel.LumaDuel";

// The source tree, whose tools/packages.sh builds the packages.
const QString SourceDir = QFileInfo(__FILE__).dir().filePath("../..");

// How long building the packages from nothing may take on a small, loaded machine.
constexpr int BuildPatience = 240000;

QProcessEnvironment Plain()
{
    return QProcessEnvironment::systemEnvironment();
}

// The value of a key in the [Desktop Entry] group.
QString DesktopValue(const QByteArray& entry, const QString& key)
{
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith((key + "=").toLatin1()))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    return {};
}

// The long options a text names, as --help prints them or a manual page writes them.
QSet<QString> LongOptions(QString text)
{
    text.replace("\\-", "-");
    QSet<QString> options;
    static const QRegularExpression option("(?<![\\w-])--[a-z][a-z-]*");
    for (auto match = option.globalMatch(text); match.hasNext();)
        options << match.next().captured(0);
    return options;
}

// The icons of a window's _NET_WM_ICON: width, height, then width × height ARGB values, again
// for every size.
std::vector<QImage> WindowIcons(const XServer& x, quint64 window)
{
    // xprop reads no more than 250000 bytes of a property unless told; the icons are larger.
    const Outcome shown = Run("xprop", {"-id", QString::number(window), "-len", "16000000", "-notype", "-f",
                                        "_NET_WM_ICON", "32c", "_NET_WM_ICON"},
                              x.Environment());
    const int equals = shown.Out.indexOf('=');
    if (equals < 0)
        return {};
    std::vector<quint32> values;
    for (const QByteArray& number : shown.Out.mid(equals + 1).split(','))
        values.push_back(number.trimmed().toUInt());
    std::vector<QImage> icons;
    for (size_t at = 0; at + 2 <= values.size();) {
        const int width = int(values[at]), height = int(values[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + size_t(width) * height > values.size())
            return {};
        QImage icon(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                icon.setPixel(x, y, values[at++]);
        icons.push_back(icon);
    }
    return icons;
}

// How far apart two images are: the largest difference of one channel of one pixel.
int Distance(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Where a pixel is all but transparent its colour does not show.
            if (qAlpha(p) < 8 && qAlpha(q) < 8)
                continue;
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

} // namespace

class PackageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;
    QTemporaryDir work;
    QString version, deb, twinklerDeb, root, twinklerRoot, controlDir;
    Outcome configured;

    // Where a package's file lies once unpacked: the game's, or Twinkler's in a root of its own.
    QString Installed(const QString& path) const { return root + path; }
    QString Installed(const QString& package, const QString& path) const
    {
        return (package == "twinkler" ? twinklerRoot : root) + path;
    }
    QString Deb(const QString& package) const { return package == "twinkler" ? twinklerDeb : deb; }
    QString DesktopEntry() const { return Installed("/usr/share/applications/" + AppId + ".desktop"); }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("installing with the port's capability and running as another user need root");
        QVERIFY(work.isValid());
        // The installed programs must be reachable by the normal user.
        QVERIFY(QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                       QFile::ExeOther));
        root = work.filePath("root");
        twinklerRoot = work.filePath("twinkler-root");
        controlDir = work.filePath("control");

        const Outcome shown = Run(LUMADUEL_BINARY, {"--version"}, Plain());
        QCOMPARE(shown.ExitCode, 0);
        version = QString::fromLatin1(shown.Out).section(' ', 1).trimmed();
        QVERIFY(!version.isEmpty());

        // The packages of this source, built as tools/package.sh builds them, flags and all.
        const QString out = work.filePath("out");
        const Outcome made = Run("bash", {"-c", "cd \"$0\" && . tools/packages.sh && package_lumaduel \"$1\"",
                                          SourceDir, out},
                                 Plain(), BuildPatience);
        QVERIFY2(made.Ended && made.ExitCode == 0, (made.Out + made.Err).right(4000).constData());
        deb = out + "/lumaduel_" + version + "_amd64.deb";
        twinklerDeb = out + "/twinkler_" + version + "_amd64.deb";
        for (const QString& built : {deb, twinklerDeb})
            QVERIFY2(QFile::exists(built), qPrintable(QDir(out).entryList().join(' ')));

        QCOMPARE(Run("dpkg-deb", {"-x", deb, root}, Plain()).ExitCode, 0);
        QCOMPARE(Run("dpkg-deb", {"-x", twinklerDeb, twinklerRoot}, Plain()).ExitCode, 0);
        QCOMPARE(Run("dpkg-deb", {"-e", deb, controlDir}, Plain()).ExitCode, 0);
        // What dpkg runs after unpacking, told where the root is as dpkg --root tells it.
        QProcessEnvironment environment = Plain();
        environment.insert("DPKG_ROOT", root);
        configured = Run(controlDir + "/postinst", {"configure"}, environment);

        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
    }

    void controlFields_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("holds");
        QTest::newRow("name") << "lumaduel" << "Package" << "lumaduel";
        QTest::newRow("section") << "lumaduel" << "Section" << "games";
        QTest::newRow("architecture") << "lumaduel" << "Architecture" << "amd64";
        QTest::newRow("setcap for the post-install step") << "lumaduel" << "Depends" << "libcap2-bin";
        QTest::newRow("the icon's SVG plugin") << "lumaduel" << "Depends" << "libqt6svg6";
        QTest::newRow("Qt's Wayland plugin") << "lumaduel" << "Recommends" << "qt6-wayland";
        // Worked out from the programs by dpkg-shlibdeps.
        QTest::newRow("Qt widgets from shlibdeps") << "lumaduel" << "Depends" << "libqt6widgets6 (>=";
        QTest::newRow("C library from shlibdeps") << "lumaduel" << "Depends" << "libc6 (>=";
        QTest::newRow("UPnP IGD client from shlibdeps") << "lumaduel" << "Depends" << "libminiupnpc17 (>=";
        QTest::newRow("NAT-PMP client from shlibdeps") << "lumaduel" << "Depends" << "libnatpmp1 (>=";
        QTest::newRow("Twinkler's name") << "twinkler" << "Package" << "twinkler";
        QTest::newRow("Twinkler's section") << "twinkler" << "Section" << "misc";
        QTest::newRow("Twinkler's source") << "twinkler" << "Source" << "lumaduel";
        QTest::newRow("Twinkler's Qt widgets") << "twinkler" << "Depends" << "libqt6widgets6 (>=";
    }

    void controlFields()
    {
        QFETCH(QString, package);
        QFETCH(QString, field);
        QFETCH(QString, holds);
        const Outcome shown = Run("dpkg-deb", {"-f", Deb(package), field}, Plain());
        QCOMPARE(shown.ExitCode, 0);
        QVERIFY2(shown.Out.contains(holds.toUtf8()), shown.Out.constData());
    }

    void files_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        QTest::newRow("lumaduel") << "lumaduel" << "/usr/games/lumaduel" << true;
        QTest::newRow("lumaduel-partner") << "lumaduel" << "/usr/games/lumaduel-partner" << true;
        QTest::newRow("desktop entry") << "lumaduel" << "/usr/share/applications/" + AppId + ".desktop" << false;
        QTest::newRow("icon") << "lumaduel" << "/usr/share/icons/hicolor/scalable/apps/" + AppId + ".svg" << false;
        QTest::newRow("metainfo") << "lumaduel" << "/usr/share/metainfo/" + AppId + ".metainfo.xml" << false;
        QTest::newRow("lumaduel.6") << "lumaduel" << "/usr/share/man/man6/lumaduel.6.gz" << false;
        QTest::newRow("lumaduel-partner.6") << "lumaduel" << "/usr/share/man/man6/lumaduel-partner.6.gz" << false;
        QTest::newRow("copyright") << "lumaduel" << "/usr/share/doc/lumaduel/copyright" << false;
        QTest::newRow("changelog") << "lumaduel" << "/usr/share/doc/lumaduel/changelog.gz" << false;
        QTest::newRow("twinkler") << "twinkler" << "/usr/bin/twinkler" << true;
        QTest::newRow("twinkler.1") << "twinkler" << "/usr/share/man/man1/twinkler.1.gz" << false;
        QTest::newRow("Twinkler's copyright") << "twinkler" << "/usr/share/doc/twinkler/copyright" << false;
        QTest::newRow("Twinkler's changelog") << "twinkler" << "/usr/share/doc/twinkler/changelog.gz" << false;
    }

    void files()
    {
        QFETCH(QString, package);
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo file(Installed(package, path));
        QVERIFY2(file.isFile(), qPrintable(path));
        QCOMPARE(file.isExecutable(), executable);
    }

    // Twinkler is in its own package only: nothing of it in the game's.
    void twinklerOnlyInItsOwnPackage()
    {
        const Outcome listed = Run("dpkg-deb", {"--contents", deb}, Plain());
        QCOMPARE(listed.ExitCode, 0);
        QVERIFY(listed.Out.contains("./usr/games/lumaduel\n"));
        QVERIFY2(!listed.Out.contains("twinkler"), listed.Out.constData());
    }

    // lintian finds nothing amiss in either package: no error, no warning, and none of the
    // notes on hardening and stripping that Debian's build flags and strip settle.
    void lintianFindsNothingAmiss()
    {
        const Outcome checked =
            Run("lintian", {"--display-info", "--fail-on", "error,warning", deb, twinklerDeb}, Plain(), BuildPatience);
        QVERIFY2(checked.Ended && checked.ExitCode == 0, checked.Out + checked.Err);
        static const QRegularExpression complaint("^(E|W): |^I: .*(hardening-|binary-has-unneeded-section)",
                                                  QRegularExpression::MultilineOption);
        QVERIFY2(!complaint.match(QString::fromUtf8(checked.Out)).hasMatch(), checked.Out.constData());
    }

    void desktopEntry()
    {
        const Outcome checked = Run("desktop-file-validate", {DesktopEntry()}, Plain());
        QVERIFY2(checked.ExitCode == 0 && checked.Out.isEmpty(), checked.Out + checked.Err);
        const QByteArray entry = ReadAll(DesktopEntry());
        QCOMPARE(DesktopValue(entry, "Categories"), QString("Game;LogicGame;"));
        QCOMPARE(DesktopValue(entry, "Icon"), AppId);
        QCOMPARE(DesktopValue(entry, "Type"), QString("Application"));
        // It opens lumaduel:// links, which the desktop passes as the one argument.
        QCOMPARE(DesktopValue(entry, "MimeType"), QString("x-scheme-handler/lumaduel;"));
        QVERIFY2(DesktopValue(entry, "Exec").endsWith(" %u"), qPrintable(DesktopValue(entry, "Exec")));
        // The desktop's cache of handlers, made from the installed entries as the package's
        // triggers make it, names the entry for the scheme.
        QTemporaryDir applications;
        QVERIFY(QFile::copy(DesktopEntry(), applications.filePath(AppId + ".desktop")));
        const Outcome cached = Run("update-desktop-database", {applications.path()}, Plain());
        QVERIFY2(cached.ExitCode == 0, cached.Err.constData());
        QVERIFY2(ReadAll(applications.filePath("mimeinfo.cache"))
                     .contains(("x-scheme-handler/lumaduel=" + AppId + ".desktop;").toUtf8()),
                 ReadAll(applications.filePath("mimeinfo.cache")).constData());
    }

    void metainfo()
    {
        const QString file = Installed("/usr/share/metainfo/" + AppId + ".metainfo.xml");
        const Outcome checked = Run("appstreamcli", {"validate", "--no-net", file}, Plain());
        QVERIFY2(checked.ExitCode == 0, checked.Out + checked.Err);
        const QByteArray xml = ReadAll(file);
        for (const char* part : {"<summary>", "<description>", "<project_license>", "<screenshot ",
                                 "<launchable type=\"desktop-id\">"})
            QVERIFY2(xml.contains(part), part);
        QVERIFY(xml.contains(("<id>" + AppId + "</id>").toUtf8()));
    }

    void manualPagesMatchHelp_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("section");
        QTest::newRow("lumaduel") << "lumaduel" << "lumaduel" << "/usr/games/" << "6";
        QTest::newRow("lumaduel-partner") << "lumaduel" << "lumaduel-partner" << "/usr/games/" << "6";
        QTest::newRow("twinkler") << "twinkler" << "twinkler" << "/usr/bin/" << "1";
    }

    // The page names every long option that --help lists, and no other.
    void manualPagesMatchHelp()
    {
        QFETCH(QString, package);
        QFETCH(QString, program);
        QFETCH(QString, directory);
        QFETCH(QString, section);
        const Outcome help = Run(Installed(package, directory + program), {"--help"}, Plain());
        QCOMPARE(help.ExitCode, 0);
        const Outcome page =
            Run("gzip", {"-dc", Installed(package, "/usr/share/man/man" + section + "/" + program + "." + section + ".gz")},
                Plain());
        QCOMPARE(page.ExitCode, 0);
        const QString helpText = QString::fromUtf8(help.Out), pageText = QString::fromUtf8(page.Out);
        QVERIFY2(helpText.startsWith("Usage: " + program + " "), qPrintable(helpText));
        QVERIFY(!LongOptions(helpText).isEmpty());
        QCOMPARE(LongOptions(pageText), LongOptions(helpText));
        QVERIFY(pageText.contains(".TH " + program.toUpper() + " " + section + " "));
        if (helpText.contains("[HOST[:PORT]]"))
            QVERIFY(pageText.contains("HOST\\fR[\\fB:\\fIPORT\\fR]"));
    }

    void postInstallGrantsThePort()
    {
        QVERIFY2(configured.ExitCode == 0 && configured.Err.isEmpty(), configured.Err.constData());
        const Outcome caps = Run("getcap", {Installed("/usr/games/lumaduel")}, Plain());
        QVERIFY2(caps.Out.contains("cap_net_bind_service=ep"), caps.Out.constData());
    }

    // Where setcap cannot do its work the package still installs, and says why and what to do.
    void postInstallExplainsAFailure()
    {
        QTemporaryDir empty;
        QProcessEnvironment environment = Plain();
        environment.insert("DPKG_ROOT", empty.path());
        const Outcome configured = Run(controlDir + "/postinst", {"configure"}, environment);
        QCOMPARE(configured.ExitCode, 0);
        QVERIFY2(configured.Err.contains("could not give") && configured.Err.contains("file capabilities") &&
                     configured.Err.contains("--port N"),
                 configured.Err.constData());
    }

    // Started from the menu entry's Exec line by a normal user: it listens on port 19, shows
    // the package's icon on its window, and keeps its history in the XDG state directory.
    void installedCopyFromTheMenu()
    {
        if (Run("unshare", {"--net", "true"}, Plain()).ExitCode != 0)
            QSKIP("this machine cannot make a network namespace");
        const QString home = work.filePath("home");
        const QString runtime = home + "/runtime", state = home + "/state", started = home + "/somewhere";
        for (const QString& dir : {home, runtime, started})
            QVERIFY(QDir().mkpath(dir) && GiveTo(dir, NormalUser, NormalGroup));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QStringList exec = DesktopValue(ReadAll(DesktopEntry()), "Exec").split(' ', Qt::SkipEmptyParts);
        QVERIFY(!exec.isEmpty());
        exec.removeIf([](const QString& word) { return word.startsWith('%'); });

        QProcessEnvironment environment = x->Environment();
        environment.insert("HOME", home);
        environment.insert("XDG_STATE_HOME", state);
        environment.insert("XDG_RUNTIME_DIR", runtime);
        // As a desktop finds the program: on PATH, where Debian keeps games.
        environment.insert("PATH", Installed("/usr/games") + ":/usr/bin:/bin");

        QProcess copy;
        DieWithTest(copy);
        copy.setProcessEnvironment(environment);
        copy.setWorkingDirectory(started);
        // A network namespace of its own, so nothing else on this machine holds port 19, and
        // the user's own rights only: what the program may do comes from its file.
        copy.start("unshare", QStringList{"--net", "--", "setpriv", "--reuid", QString::number(NormalUser),
                                          "--regid", QString::number(NormalGroup), "--clear-groups", "--"} +
                                  exec);
        QVERIFY(copy.waitForStarted());

        TopLevel board;
        const bool shown = QTest::qWaitFor(
            [&] {
                for (const TopLevel& window : VisibleWindows(*x, copy.processId()))
                    if (window.Geometry.size() == Layout::ClientSize)
                        board = window;
                return board.Id != 0 || copy.state() == QProcess::NotRunning;
            },
            Patience);
        QVERIFY2(shown && board.Id != 0, copy.readAllStandardError().constData());

        const QByteArray status = ReadAll(QString("/proc/%1/status").arg(copy.processId()));
        QVERIFY2(status.contains(QString("\nUid:\t%1\t").arg(NormalUser).toLatin1()), status.constData());

        // Its namespace's one listening socket: all addresses, port 19 (0x13), state LISTEN (0A).
        const QByteArray sockets = ReadAll(QString("/proc/%1/net/tcp").arg(copy.processId()));
        QVERIFY2(sockets.contains("00000000:0013 00000000:0000 0A"), sockets.constData());

        const QByteArray wmClass =
            Run("xprop", {"-id", QString::number(board.Id), "-notype", "WM_CLASS"}, x->Environment()).Out;
        QVERIFY2(wmClass.contains(('"' + DesktopValue(ReadAll(DesktopEntry()), "StartupWMClass") + '"').toUtf8()),
                 wmClass.constData());

        const std::vector<QImage> icons = WindowIcons(*x, board.Id);
        QVERIFY2(!icons.empty(), "no _NET_WM_ICON");
        for (const QImage& icon : icons) {
            QImageReader reader(Installed("/usr/share/icons/hicolor/scalable/apps/" + AppId + ".svg"), "svg");
            reader.setScaledSize(icon.size());
            const QImage drawn = reader.read().convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!drawn.isNull(), qPrintable(reader.errorString()));
            QVERIFY2(Distance(icon, drawn) <= 2,
                     qPrintable(QString("%1x%2 differs by %3").arg(icon.width()).arg(icon.height()).arg(
                         Distance(icon, drawn))));
        }

        // Remembering a host writes the history; typed as a player types it.
        x->Xdotool({"mousemove", "--window", QString::number(board.Id), QString::number(Layout::eHost.center().x()),
                    QString::number(Layout::eHost.center().y()), "click", "1"});
        x->Xdotool({"type", "--delay", "20", "127.0.0.1"});
        x->Xdotool({"mousemove", "--window", QString::number(board.Id),
                    QString::number(Layout::bConnect.center().x()), QString::number(Layout::bConnect.center().y()),
                    "click", "1"});
        const QString history = state + "/lumaduel/lumaduel.dat";
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(history), QByteArray("1\r\n0\r\n0\r\n127.0.0.1\r\n"), Patience);
        QCOMPARE(QFileInfo(history).ownerId(), NormalUser);
        QCOMPARE(QDir(started).entryList(QDir::Files), QStringList());

        copy.kill();
        copy.waitForFinished();
    }

    void cleanupTestCase() { x.reset(); }
};

QTEST_GUILESS_MAIN(PackageTest)
#include "tst_package.moc"
