// The command line under a real X server: starts that fail and what they say, Qt's standard
// options, a host to connect to at once, and where the history goes.
#include "system/SystemFixture.h"

#include <QTcpServer>

using namespace SystemTest;

namespace {

// Replaces whatever the file held, and counts as success only when the open works and all the
// bytes are taken. It makes no parent directory: a path under a missing one returns false, so
// callers wrap it in QVERIFY.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The lines the program wrote itself; Qt may add warnings of its own.
QByteArray OwnLines(const QByteArray& err)
{
    // Splitting drops the newlines, so each kept line gets its own back. From "lumaduel:
    // a\nwarning\n" the parts are "lumaduel: a", "warning" and an empty one; only the first has a
    // wanted prefix, and the result is "lumaduel: a\n".
    QByteArray own;
    for (const QByteArray& line : err.split('\n'))
        if (line.startsWith("lumaduel: ") || line.startsWith("Try '"))
            own += line + '\n';
    return own;
}

// How a start is set up before the program runs.
enum class Setup { Nothing, PortTaken, AsNormalUser, DamagedHistory, DamagedNamedHistory, StateDirBlocked };

} // namespace

// Lets QtTest keep a Setup in a data column and fetch it again. The macro specializes a Qt
// template, so it has to stand at global scope, after the enum and outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class CommandLineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<XServer> x;

    // Settles the words the table cannot know in advance: the port, the working directory,
    // the program's path.
    static QString Filled(QString text, quint16 port, const QString& dir)
    {
        // The text comes in by value, so the row's own string is left alone, and text without
        // markers comes back unchanged. With port 40000, "port <port> is taken" becomes "port
        // 40000 is taken". The program's path has its symbolic links resolved, so the expected
        // message must show that form.
        return text.replace("<port>", QString::number(port))
            .replace("<dir>", dir)
            .replace("<program>", QFileInfo(LUMADUEL_BINARY).canonicalFilePath());
    }

private slots:
    // QtTest runs this before the first test, and a failed check here keeps the tests from
    // running. The one server is shared by the tests that follow.
    void initTestCase()
    {
        x = std::make_unique<XServer>();
        QVERIFY2(x->Running(), qPrintable(x->Failure()));
    }

    // Each row gives the preparation, the arguments, whether an error box must appear, and the
    // program's own stderr lines in full. Arguments and expected text may both hold markers, which
    // failedStart fills with the same port and directory.
    void failedStart_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("errorBox");
        QTest::addColumn<QString>("said");

        // The board cannot be built: the error box, the same text on stderr, exit code 1.
        QTest::newRow("port taken")
            << Setup::PortTaken << QStringList{"--port", "<port>"} << true
            << "lumaduel: bind: Address already in use; port <port> is taken, maybe by another copy of LumaDuel: "
               "close that copy, or start this one with --port N.\n";
        // The port is a literal 19 here, since the reserved port that replaces <port> would not
        // need the privilege this row is about.
        QTest::newRow("low port refused")
            << Setup::AsNormalUser << QStringList{"--port", "19"} << true
            << "lumaduel: bind: Permission denied; ports below 1024 need a privilege, and LumaDuel listens on port "
               "19: the LumaDuel package grants it when it is installed; for a build, grant it once with sudo setcap "
               "cap_net_bind_service=+ep <program>; or start LumaDuel with --port N.\n";
        QTest::newRow("damaged history") << Setup::DamagedHistory << QStringList{"--port", "<port>"} << true
                                         << "lumaduel: 'x' is not a valid integer value.\n";
        // The named file is damaged with 'y' and the one in the working directory holds only
        // zeros, so this message can come only from the file given by --history.
        QTest::newRow("damaged history named by --history")
            << Setup::DamagedNamedHistory << QStringList{"--port", "<port>", "--history", "<dir>/elsewhere.dat"}
            << true << "lumaduel: 'y' is not a valid integer value.\n";
        // The parent, <dir>/blocked, is written as a plain file, so no directory can be made below
        // it.
        QTest::newRow("state directory cannot be made")
            << Setup::StateDirBlocked << QStringList{"--port", "<port>", "--state-dir"} << true
            << "lumaduel: Cannot create directory <dir>/blocked/lumaduel.\n";

        // The command line is wrong: no window at all, why and where to look on stderr.
        QTest::newRow("unknown option") << Setup::Nothing << QStringList{"--bogus"} << false
                                        << "lumaduel: Unknown option 'bogus'.\n"
                                           "Try 'lumaduel --help' for more information.\n";
        // The whole word must be named, as with two dashes; a parser that read the letters as
        // separate options would complain about 'b' instead.
        QTest::newRow("unknown one-dash option") << Setup::Nothing << QStringList{"-bogus"} << false
                                                 << "lumaduel: Unknown option 'bogus'.\n"
                                                    "Try 'lumaduel --help' for more information.\n";
        QTest::newRow("Qt option without its value") << Setup::Nothing << QStringList{"-style"} << false
                                                     << "lumaduel: Missing value after '-style'.\n"
                                                        "Try 'lumaduel --help' for more information.\n";
        QTest::newRow("two hosts") << Setup::Nothing << QStringList{"hosta", "hostb"} << false
                                   << "lumaduel: Unexpected argument 'hostb'.\n"
                                      "Try 'lumaduel --help' for more information.\n";
        // A bad value is answered with one line, without the "Try" line of the rows above.
        // OwnLines would keep such a line, so its appearance would fail the comparison.
        QTest::newRow("port not a number") << Setup::Nothing << QStringList{"--port", "x"} << false
                                           << "lumaduel: --port takes a number from 1 to 65535, not 'x'\n";
        QTest::newRow("bad link") << Setup::Nothing << QStringList{"--port", "<port>", "lumaduel://host:x"} << false
                                  << "lumaduel: 'lumaduel://host:x' is no invitation link: its port is not a number "
                                     "from 1 to 65535\n";
    }

    void failedStart()
    {
        QFETCH(Setup, setup);
        QFETCH(QStringList, arguments);
        QFETCH(bool, errorBox);
        QFETCH(QString, said);

        QTemporaryDir dir, runtime;
        // The display is reachable in these rows, also in those that expect no error box.
        QProcessEnvironment environment = x->Environment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        ReservedPort reserved;
        QVERIFY2(reserved.Held(), qPrintable(reserved.Failure()));
        const quint16 port = reserved.Number();
        // Declared outside the switch so that it goes on listening until the function returns;
        // inside the case it would free the port before the program starts.
        QTcpServer taken;
        QString program = LUMADUEL_BINARY;
        // Stays empty unless the program is started through setpriv; then it holds setpriv's
        // options followed by the program's path.
        QStringList prefix;

        switch (setup) {
        case Setup::Nothing:
            break;
        case Setup::PortTaken:
            QVERIFY(taken.listen(QHostAddress::AnyIPv4, port));
            break;
        case Setup::AsNormalUser:
            // The file holds the lowest port an ordinary user may bind. With 1024 the row goes on,
            // as 19 lies below it; with 0 the bind would succeed and there would be no failure to
            // look at. Text that is no number also reads as 0 and skips the row.
            if (ReadAll("/proc/sys/net/ipv4/ip_unprivileged_port_start").trimmed().toInt() <= 19)
                QSKIP("every user may listen on port 19 here");
            // As root, the test tries it as a normal user; as one, it is refused anyway.
            if (::geteuid() == 0) {
                // The path must be stored here before program is overwritten below. The start
                // becomes "setpriv --reuid N --regid N --clear-groups -- <path> --port 19"; the
                // "--" ends setpriv's own options, so --port reaches the program.
                prefix = {"--reuid", QString::number(NormalUser), "--regid", QString::number(NormalUser),
                          "--clear-groups", "--", program};
                program = "setpriv";
                // The build may lie where that user cannot go (a checkout in root's home):
                // whether it runs at all is asked of the system, which alone knows.
                const Outcome tried = Run(program, prefix + QStringList{"--version"}, WithoutDisplay());
                // Both are checked because an exit code means nothing after a crash. The path
                // shown in the reason is the last entry of prefix.
                if (tried.Status != QProcess::NormalExit || tried.ExitCode != 0)
                    QSKIP(qPrintable("a normal user may not run the program where it was built (" + prefix.last() +
                                     "): " + QString::fromLocal8Bit(tried.Err).trimmed()));
                // The temporary directory was made by root for its owner alone, so the normal user
                // could not use it without this. HOME points there as well, since the inherited
                // one may be root's.
                QVERIFY(::chown(QFile::encodeName(runtime.path()).constData(), NormalUser, NormalUser) == 0);
                environment.insert("HOME", runtime.path());
            }
            break;
        case Setup::DamagedHistory:
            // Four lines in the shape startsAndConnects expects after a save, but with 'x' where
            // the second number belongs.
            QVERIFY(Write(dir.filePath("lumaduel.dat"), "1\r\nx\r\n0\r\nhost\r\n"));
            break;
        case Setup::DamagedNamedHistory:
            // The file in the current directory is fine; the named one is read.
            QVERIFY(Write(dir.filePath("lumaduel.dat"), "0\r\n0\r\n0\r\n"));
            QVERIFY(Write(dir.filePath("elsewhere.dat"), "0\r\ny\r\n0\r\n"));
            break;
        case Setup::StateDirBlocked:
            // The file's path is passed as an absolute XDG_STATE_HOME, because a relative one
            // would be ignored and the default used, as stateDirectory checks.
            QVERIFY(Write(dir.filePath("blocked"), "a file where the directory would go"));
            environment.insert("XDG_STATE_HOME", dir.filePath("blocked"));
            break;
        }
        // Done for all setups in one place, on the fetched copy of the list; arguments without
        // markers pass through unchanged.
        for (QString& argument : arguments)
            argument = Filled(argument, port, dir.path());

        // Declared after the directories and the port, so it is destroyed before them: when a
        // check fails and returns early, QProcess kills the program while what it uses still
        // exists.
        QProcess copy;
        DieWithTest(copy);
        copy.setProcessEnvironment(environment);
        copy.setWorkingDirectory(dir.path());
        copy.start(program, prefix + arguments);
        QVERIFY(copy.waitForStarted());

        if (errorBox) {
            std::vector<TopLevel> shown;
            // Each poll stores its list in shown, so after the wait it holds the windows that
            // ended it, and the checks below look at those.
            QVERIFY(QTest::qWaitFor([&] { return !(shown = VisibleWindows(*x, copy.processId())).empty(); },
                                    Patience));
            QCOMPARE(shown.size(), size_t(1));
            // A window of the board's size would mean that the game came up instead of the error
            // box.
            QVERIFY(shown.front().Geometry.size() != Layout::ClientSize);
            QCOMPARE(x->Xdotool({"getwindowname", QString::number(shown.front().Id)}).Out.trimmed(),
                     QByteArray("LumaDuel"));
            // The pointer goes into the box before the key is pressed, because X sends keys to the
            // window under the pointer when no window has taken the focus. The box has to be
            // dismissed before the wait for the exit below.
            x->Xdotool({"mousemove", "--window", QString::number(shown.front().Id), "8", "8", "key", "Return"});
        }
        QVERIFY(copy.waitForFinished(Patience));
        // Checked before the exit code, which is meaningful only after a normal exit.
        QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy.exitCode(), 1);
        QCOMPARE(QString::fromLocal8Bit(OwnLines(copy.readAllStandardError())), Filled(said, port, dir.path()));
        // The reasons belong on stderr alone; a message printed to both streams would pass the
        // check above and fail here.
        QCOMPARE(copy.readAllStandardOutput(), QByteArray());
    }

    void help_data()
    {
        QTest::addColumn<QString>("started");
        QTest::newRow("by its path") << QString(LUMADUEL_BINARY);
        // A bare name without a slash makes env search PATH; the other row's path is used as it
        // is.
        QTest::newRow("from PATH") << "lumaduel";
    }

    // --help names the program as a person types it, however it was started.
    void help()
    {
        // The build's directory goes in front of the inherited PATH, so a LumaDuel installed on
        // the machine is not found first.
        QFETCH(QString, started);
        // env finds the program on the PATH it is given, as a shell does.
        const QString path = "PATH=" + QFileInfo(LUMADUEL_BINARY).path() + ":" + qEnvironmentVariable("PATH");
        const Outcome shown = Run("env", {path, started, "--help"}, WithoutDisplay());
        QCOMPARE(shown.ExitCode, 0);
        QVERIFY2(shown.Out.startsWith("Usage: lumaduel [options] [HOST[:PORT]]\n"), shown.Out.constData());
        // The option itself is the failure message, so a failed run names the one missing from the
        // help.
        for (const char* option :
             {"--port <N>", "--history <FILE>", "--state-dir", "-platform", "lumaduel://HOST:PORT"})
            QVERIFY2(shown.Out.contains(option), option);
    }

    // Whether the environment offers a display and whether a board must appear are separate
    // columns, because options can part the two: -display opens a window without the variable, and
    // the offscreen platform opens none.
    void startsAndConnects_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<bool>("window");
        // Where the history is written, in the copy's working directory.
        QTest::addColumn<QString>("history");

        QTest::newRow("HOST:PORT") << QStringList{"127.0.0.1:<peer>"} << true << true << "lumaduel.dat";
        QTest::newRow("lumaduel://HOST:PORT") << QStringList{"lumaduel://127.0.0.1:<peer>"} << true << true
                                              << "lumaduel.dat";
        QTest::newRow("-platform offscreen without a display")
            << QStringList{"-platform", "offscreen", "127.0.0.1:<peer>"} << false << false << "lumaduel.dat";
        QTest::newRow("--platform offscreen") << QStringList{"--platform", "offscreen", "127.0.0.1:<peer>"} << false
                                              << false << "lumaduel.dat";
        // The environment names no display here, so a board on the test's server proves that the
        // option was obeyed.
        QTest::newRow("-display names the X server")
            << QStringList{"-display", "<display>", "127.0.0.1:<peer>"} << false << true << "lumaduel.dat";
        QTest::newRow("-style fusion") << QStringList{"-style", "fusion", "127.0.0.1:<peer>"} << true << true
                                       << "lumaduel.dat";
        QTest::newRow("-reverse") << QStringList{"-reverse", "127.0.0.1:<peer>"} << true << true << "lumaduel.dat";
        QTest::newRow("options after the host") << QStringList{"127.0.0.1:<peer>", "-style", "fusion"} << true
                                                << true << "lumaduel.dat";
        // The file goes into a subdirectory that the test makes beforehand; the test also checks
        // that no lumaduel.dat appears beside it.
        QTest::newRow("--history names the file")
            << QStringList{"--history", "<dir>/games/mine.dat", "127.0.0.1:<peer>"} << true << true
            << "games/mine.dat";
    }

    // A host on the command line is connected to at once, as if typed and Connect pressed;
    // Qt's options are Qt's, and the program starts with them.
    void startsAndConnects()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(bool, window);
        QFETCH(QString, history);

        QTcpServer peer;
        // Port 0 lets the system choose a free one, which is read back below to fill <peer>.
        // Listening starts before the program does, so its first attempt finds somebody there.
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));
        QTemporaryDir dir, runtime;
        QVERIFY(QDir(dir.path()).mkdir("games"));
        for (QString& argument : arguments)
            argument.replace("<peer>", QString::number(peer.serverPort()))
                .replace("<display>", x->Environment().value("DISPLAY"))
                .replace("<dir>", dir.path());

        QProcessEnvironment environment = display ? x->Environment() : WithoutDisplay();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        QProcess copy;
        DieWithTest(copy);
        copy.setProcessEnvironment(environment);
        copy.setWorkingDirectory(dir.path());
        ReservedPort own;
        QVERIFY2(own.Held(), qPrintable(own.Failure()));
        // The row's arguments follow --port, so the row with options after the host still ends
        // with them.
        copy.start(LUMADUEL_BINARY, QStringList{"--port", QString::number(own.Number())} + arguments);
        QVERIFY(copy.waitForStarted());

        QVERIFY2(peer.waitForNewConnection(Patience), copy.readAllStandardError().constData());
        // Connect remembered the host as typed, before the attempt; the save lands beside the
        // window, so it may follow the attempt.
        QTRY_COMPARE(ReadAll(dir.filePath(history)),
                     "1\r\n0\r\n0\r\n127.0.0.1:" + QByteArray::number(peer.serverPort()) + "\r\n");
        if (history != "lumaduel.dat")
            QVERIFY(!QFile::exists(dir.filePath("lumaduel.dat")));
        // Stays true once a poll has seen a window of the board's size, and other windows of the
        // program do no harm. Without a window expected, the count is taken after the connection
        // and the save, when the program is known to be up.
        bool board = false;
        if (window)
            QVERIFY(QTest::qWaitFor(
                [&] {
                    for (const TopLevel& shown : VisibleWindows(*x, copy.processId()))
                        board = board || shown.Geometry.size() == Layout::ClientSize;
                    return board;
                },
                Patience));
        else
            QCOMPARE(VisibleWindows(*x, copy.processId()).size(), size_t(0));
        // Connecting must not end the program, so it is still there to be killed. The history was
        // compared before this, so nothing depends on an orderly exit.
        QCOMPARE(copy.state(), QProcess::Running);
        copy.kill();
        copy.waitForFinished();
    }

    // The rows cover a usable value and three that must fall back to .local/state under the home:
    // unset, empty and relative.
    void stateDirectory_data()
    {
        QTest::addColumn<QString>("stateHome"); // XDG_STATE_HOME, or <unset>
        QTest::addColumn<QString>("history");   // where the file must appear, under the home
        QTest::newRow("XDG_STATE_HOME set") << "<home>/mystate" << "mystate/lumaduel/lumaduel.dat";
        QTest::newRow("XDG_STATE_HOME unset") << "<unset>" << ".local/state/lumaduel/lumaduel.dat";
        QTest::newRow("XDG_STATE_HOME empty") << "" << ".local/state/lumaduel/lumaduel.dat";
        // The XDG rules ignore a relative path.
        QTest::newRow("XDG_STATE_HOME relative") << "mystate" << ".local/state/lumaduel/lumaduel.dat";
    }

    // --state-dir puts the history in the XDG state directory, made with its parents when
    // missing, and nothing in the current directory.
    void stateDirectory()
    {
        QFETCH(QString, stateHome);
        QFETCH(QString, history);
        QTemporaryDir home, dir, runtime;
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost, 0));

        QProcessEnvironment environment = WithoutDisplay();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        // The fallback is worked out from HOME, so a temporary one keeps the test away from the
        // real history of whoever runs it.
        environment.insert("HOME", home.path());
        // A value inherited from the caller would spoil the unset row. The empty row then inserts
        // the variable again with no text, which is a different case from its absence.
        environment.remove("XDG_STATE_HOME");
        if (stateHome != "<unset>")
            environment.insert("XDG_STATE_HOME", QString(stateHome).replace("<home>", home.path()));
        QProcess copy;
        DieWithTest(copy);
        copy.setProcessEnvironment(environment);
        copy.setWorkingDirectory(dir.path());
        ReservedPort own;
        QVERIFY2(own.Held(), qPrintable(own.Failure()));
        copy.start(LUMADUEL_BINARY, {"-platform", "offscreen", "--port", QString::number(own.Number()), "--state-dir",
                                     "127.0.0.1:" + QString::number(peer.serverPort())});
        QVERIFY(copy.waitForStarted());
        QVERIFY(peer.waitForNewConnection(Patience));
        // The home starts out empty, so finding the file at this path also shows that the
        // directories above it were made.
        QTRY_COMPARE(ReadAll(QDir(home.path()).filePath(history)),
                     "1\r\n0\r\n0\r\n127.0.0.1:" + QByteArray::number(peer.serverPort()) + "\r\n");
        // Compares the whole listing, not just one file name: a relative XDG_STATE_HOME taken at
        // its word would leave a "mystate" directory here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        copy.kill();
        copy.waitForFinished();
    }

    // Ends the server after the last test, when the copies that used it are gone.
    void cleanupTestCase() { x.reset(); }
};

// Builds a QCoreApplication, so the test process needs no display of its own; the server it looks
// at is only started in initTestCase.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
