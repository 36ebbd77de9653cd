// Real LumaDuel and Twinkler processes under a private Xvfb, with X input, screenshots and X events.
#pragma once

#include "support/Patterns.h"
#include "support/Ports.h"
#include "window/Geometry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace SystemTest {

// Sends the window the protocol message WM_DELETE_WINDOW, which a window manager sends for its
// close button and Qt turns into a close of the window (in WindowClose.cpp, away from Xlib's macros).
bool AskToClose(const QString& display, quint64 window);
// Sends the window a _NET_WM_PING and waits for its answer: a program answers only once it has
// read every event that came before, so input sent earlier has then been handled.
bool Ping(const QString& display, quint64 window, int timeoutMs);

// How long any wait may take on a loaded machine; every wait ends as soon as its condition holds.
constexpr int Patience = 30000;

// The board window, in its client coordinates, as window/Geometry.h designs it.
namespace Layout {
constexpr QRect Rect(const TBounds& bounds)
{
    return {bounds.Left, bounds.Top, bounds.Width, bounds.Height};
}

// An auto-sized label is designed narrow and grows with its text, at most to the window's
// right edge: a check for its text looks at all of that.
constexpr QRect GrownLabel(const TBounds& bounds)
{
    return {bounds.Left, bounds.Top, WindowClientWidth - bounds.Left, bounds.Height};
}

constexpr QSize ClientSize(WindowClientWidth, WindowClientHeight);
constexpr QPoint DesignedPosition(WindowLeft, WindowTop);
using ::ScorePanelWidth;

constexpr QRect HostLabel = Rect(HostLabelBounds);
constexpr QRect AwayStatusLabel = Rect(AwayStatusLabelBounds);
constexpr QRect Label1 = Rect(Label1Bounds);
constexpr QRect Label3 = Rect(Label3Bounds);
constexpr QRect Shape1 = Rect(Shape1Bounds);
constexpr QRect NotSolvableImg = Rect(NotSolvableImgBounds);
constexpr QRect SolvableImg = Rect(SolvableImgBounds);
constexpr QRect NumLitLabel = GrownLabel(NumLitLabelBounds);
constexpr QRect LocTimeLabel = GrownLabel(LocTimeLabelBounds);
constexpr QRect AwayTimeLabel = GrownLabel(AwayTimeLabelBounds);
constexpr QRect StatusBar = Rect(StatusBar1Bounds);
constexpr QRect bConnect = Rect(bConnectBounds);
constexpr QRect bSend = Rect(bSendBounds);
constexpr QRect bAccept = Rect(bAcceptBounds);
constexpr QRect bPlayAgain = Rect(bPlayAgainBounds);
constexpr QRect bStartSolve = Rect(bStartSolveBounds);
constexpr QRect eHost = Rect(eHostBounds);
constexpr QRect bScores = Rect(bScoresBounds);

using ::BoardSize;
using ::BottomBoardTop;
using ::CellPitch;
using ::CellSize;

inline QRect TopCell(int x, int y)
{
    return {CellPitch * x, CellPitch * y, CellSize, CellSize};
}

inline QRect BottomCell(int x, int y)
{
    return {CellPitch * x, CellPitch * y + BottomBoardTop, CellSize, CellSize};
}

// Score row i of the panel, which fills the ScorePanelWidth pixels right of the boards' column;
// own times on the left, the opponent's on the right. Where a row lies in the panel is the score
// panel's own (ScorePanel.cpp), not part of the window's geometry header.
inline QRect LocScoreRow(int i)
{
    return {ClientSize.width() + 8, 24 + 16 * i, 56, 13};
}

inline QRect AwayScoreRow(int i)
{
    return {ClientSize.width() + 64, 24 + 16 * i, 56, 13};
}
} // namespace Layout

namespace Colour {
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Gray = qRgb(128, 128, 128);
constexpr QRgb Green = qRgb(0, 128, 0);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);
constexpr QRgb Aqua = qRgb(0, 255, 255);
constexpr QRgb Lime = qRgb(0, 255, 0);
} // namespace Colour

inline QString Name(QRgb colour)
{
    return QString("#%1").arg(colour & 0xFFFFFF, 6, 16, QChar('0'));
}

// The user and group a test runs a program as where it must be a normal user's: nobody and
// nogroup, which every Debian system has.
constexpr uint NormalUser = 65534;
constexpr uint NormalGroup = 65534;

// A file's whole contents, or nothing where it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the user and group the owners of a file.
inline bool GiveTo(const QString& path, uint user, uint group)
{
    return ::chown(QFile::encodeName(path).constData(), user, group) == 0;
}

// Children die with the test, so a test that crashes or is killed leaves no process behind.
inline void DieWithTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

struct Outcome {
    bool Ended = false;
    int ExitCode = -1;
    QProcess::ExitStatus Status = QProcess::CrashExit;
    QByteArray Out, Err;
};

// What a child said on stderr before it failed or was killed, for the test's log: a sanitizer's
// report or Qt's complaint is the first clue to what went wrong.
inline void ReportFailure(const QString& program, const QString& how, const QByteArray& err)
{
    qWarning().noquote() << program << how
                         << (err.isEmpty() ? QString("with nothing on stderr")
                                           : "with this on stderr:\n" + QString::fromLocal8Bit(err).trimmed());
}

inline QString HowItEnded(int exitCode, QProcess::ExitStatus status)
{
    return status == QProcess::CrashExit ? QString("ended by a signal") : QString("exited with code %1").arg(exitCode);
}

// Runs a program to its end, or kills it when it takes longer than patience (ms).
inline Outcome Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                   int patience = Patience)
{
    QProcess process;
    DieWithTest(process);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome outcome;
    outcome.Ended = process.waitForFinished(patience);
    if (!outcome.Ended) {
        process.kill();
        process.waitForFinished();
    }
    outcome.ExitCode = process.exitCode();
    outcome.Status = process.exitStatus();
    outcome.Out = process.readAllStandardOutput();
    outcome.Err = process.readAllStandardError();
    // Tools such as xdotool exit 1 for an empty search; only what they say is news.
    if (!outcome.Ended)
        ReportFailure(program, QString("did not end within %1 ms and was killed").arg(patience), outcome.Err);
    else if ((outcome.Status == QProcess::CrashExit || outcome.ExitCode != 0) && !outcome.Err.isEmpty())
        ReportFailure(program, HowItEnded(outcome.ExitCode, outcome.Status), outcome.Err);
    return outcome;
}

// The environment a program of ours gets: nothing that would choose a display for it.
inline QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        environment.remove(name);
    return environment;
}

// A private X server on a display nobody else uses, for the life of the object.
class XServer {
public:
    // screen is the width x height x depth of its one screen.
    explicit XServer(const QString& screen = "1280x1024x24")
    {
        // Xvfb picks a free display itself and writes its number to the pipe once it accepts
        // clients.
        int ends[2];
        if (::pipe(ends) != 0) {
            failure = "no pipe for Xvfb";
            return;
        }
        ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
        DieWithTest(server);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start("Xvfb", {"-displayfd", QString::number(ends[1]), "-screen", "0", screen, "-nolisten",
                              "tcp", "-noreset"});
        ::close(ends[1]);
        QByteArray number;
        pollfd ready{ends[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, Patience) == 1 && ::read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ends[0]);
        if (number.isEmpty()) {
            server.kill();
            server.waitForFinished();
            failure = "Xvfb did not start: " + QString::fromLocal8Bit(server.readAll());
            return;
        }
        display = ":" + QString::fromLatin1(number);
    }

    ~XServer()
    {
        server.kill();
        server.waitForFinished();
    }

    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Running() const { return !display.isEmpty(); }
    QString Failure() const { return failure; }

    // For a client of this server: its display and nothing else that would pick one.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = WithoutDisplay();
        environment.insert("DISPLAY", display);
        return environment;
    }

    Outcome Xdotool(const QStringList& arguments) const { return Run("xdotool", arguments, Environment()); }

    // The whole screen, 8 bits a channel.
    QImage Screenshot() const
    {
        const Outcome shot = Run("/usr/bin/import", {"-window", "root", "-depth", "8", "ppm:-"}, Environment());
        return QImage::fromData(shot.Out, "PPM").convertToFormat(QImage::Format_RGB32);
    }

private:
    QProcess server;
    QString display;
    QString failure;
};

// Takes screenshots with shoot until check finds nothing amiss; returns the last complaint, or
// nothing when all was well. The screenshot that failed is kept in the temporary directory.
inline QString Await(const std::function<QImage()>& shoot, const std::function<QString(const QImage&)>& check)
{
    QImage shot;
    QString problem;
    if (QTest::qWaitFor(
            [&] {
                shot = shoot();
                problem = shot.isNull() ? "no screenshot" : check(shot);
                return problem.isEmpty();
            },
            Patience))
        return {};
    const QString file = QDir::temp().filePath(
        QString("%1-%2.png").arg(QCoreApplication::applicationName(), QTest::currentTestFunction()));
    shot.save(file);
    return problem + " (screenshot " + file + ")";
}

// The same with the screenshots of the X server x.
inline QString Await(const XServer& x, const std::function<QString(const QImage&)>& check)
{
    return Await([&] { return x.Screenshot(); }, check);
}

// Checks on a screenshot of a board window whose client area begins at origin; each returns what
// is wrong, or nothing.

// Every pixel of the area has the colour.
inline QString AreaIs(const QImage& shot, QPoint origin, const QRect& area, QRgb colour, const QString& what)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const QRgb seen = shot.pixel(origin + QPoint(x, y)); seen != colour)
                return QString("%1: %2 at %3,%4 instead of %5; ").arg(what, Name(seen)).arg(x).arg(y).arg(Name(colour));
    return {};
}

// Each cell of a board, inside its pen, shows the colour for its place.
inline QString BoardIs(const QImage& shot, QPoint origin, QRect (*cell)(int, int),
                       const std::function<QRgb(int, int)>& colour, const QString& what)
{
    QString problems;
    for (int x = 0; x < Layout::BoardSize; ++x)
        for (int y = 0; y < Layout::BoardSize; ++y)
            problems += AreaIs(shot, origin, cell(x, y).adjusted(1, 1, -1, -1), colour(x, y),
                               QString("%1 cell %2,%3").arg(what).arg(x).arg(y));
    return problems;
}

// The top board shows its lit cells white and the others black.
inline QString TopBoardShows(const QImage& shot, QPoint origin, const TCells& lit)
{
    return BoardIs(
        shot, origin, Layout::TopCell, [&](int x, int y) { return lit[CellIndex(x, y)] ? Colour::White : Colour::Black; },
        "top");
}

// Awaits a screenshot that check finds nothing amiss in, on the test's X server x, and fails
// the test with the last complaint otherwise.
#define AWAIT(check)                                                                                                   \
    do {                                                                                                               \
        const QString problem = SystemTest::Await(*x, check);                                                          \
        QVERIFY2(problem.isEmpty(), qPrintable(problem));                                                              \
    } while (false)

struct TopLevel {
    quint64 Id = 0;
    QRect Geometry; // on the screen
};

// The top-level windows that a process shows now.
inline std::vector<TopLevel> VisibleWindows(const XServer& x, qint64 pid)
{
    std::vector<TopLevel> windows;
    const Outcome found = x.Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)});
    for (const QByteArray& line : found.Out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        TopLevel window{line.trimmed().toULongLong(), {}};
        const Outcome shell = x.Xdotool({"getwindowgeometry", "--shell", QString::number(window.Id)});
        QMap<QString, int> value;
        for (const QByteArray& pair : shell.Out.split('\n')) {
            const auto parts = pair.split('=');
            if (parts.size() == 2)
                value[QString::fromLatin1(parts[0])] = parts[1].toInt();
        }
        window.Geometry = QRect(value["X"], value["Y"], value["WIDTH"], value["HEIGHT"]);
        windows.push_back(window);
    }
    return windows;
}

// Records the top-level windows mapped on the X server while it watches, from xev's view of
// the root window. Marks on a root property tell when xev has caught up.
class MapWatch {
public:
    explicit MapWatch(const XServer& x) : x(x)
    {
        DieWithTest(xev);
        xev.setProcessEnvironment(x.Environment());
        xev.start("xev", {"-root", "-event", "substructure", "-event", "property"});
        started = xev.waitForStarted() && CatchUp();
    }

    ~MapWatch()
    {
        xev.kill();
        xev.waitForFinished();
    }

    bool Started() const { return started; }

    // The windows mapped up to now, or nothing when xev did not catch up.
    std::optional<QList<quint64>> Mapped()
    {
        if (!CatchUp())
            return std::nullopt;
        QList<quint64> ids;
        static const QRegularExpression mapNotify(
            "MapNotify event[^\\n]*\\n\\s*event 0x[0-9a-f]+, window 0x([0-9a-f]+)");
        for (auto match = mapNotify.globalMatch(QString::fromLatin1(events)); match.hasNext();)
            ids << match.next().captured(1).toULongLong(nullptr, 16);
        return ids;
    }

private:
    bool CatchUp()
    {
        const QString mark = QString("LUMADUEL_TEST_MARK_%1").arg(++marks);
        const auto seen = [&] {
            events += xev.readAllStandardOutput();
            return events.contains("(" + mark.toLatin1() + ")");
        };
        // Set again until xev reports it: the first mark may come before xev listens.
        return QTest::qWaitFor(
            [&] {
                Run("xprop", {"-root", "-f", mark, "8s", "-set", mark, "1"}, x.Environment());
                return QTest::qWaitFor(seen, 500);
            },
            Patience);
    }

    const XServer& x;
    QProcess xev;
    QByteArray events;
    int marks = 0;
    bool started = false;
};

// One LumaDuel process on a port of its own, in a working directory and with a runtime
// directory of its own, and its board window. When the program fails or dies by itself, what
// it wrote on stderr goes to the test's log.
class LumaDuel {
public:
    // A copy in a new working directory, or in workDir to start a copy again where one ran.
    explicit LumaDuel(const XServer& x, const QString& workDir = QString())
        : x(x), dir(workDir.isEmpty() ? ownDir.path() : workDir)
    {
        QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        DieWithTest(process);
        process.setWorkingDirectory(dir);
        QObject::connect(&process, &QProcess::finished, [this](int exitCode, QProcess::ExitStatus status) {
            err += process.readAllStandardError();
            if (!stopping && (status == QProcess::CrashExit || exitCode != 0))
                ReportFailure("LumaDuel", HowItEnded(exitCode, status), err);
        });
    }

    ~LumaDuel() { Stop(); }

    LumaDuel(const LumaDuel&) = delete;
    LumaDuel& operator=(const LumaDuel&) = delete;

    // Starts the program on its port with environment, which gets the private runtime directory.
    void Start(QProcessEnvironment environment)
    {
        environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        process.setProcessEnvironment(environment);
        process.start(LUMADUEL_BINARY, {"--port", QString::number(Port())});
    }

    void Start() { Start(x.Environment()); }

    // Starts the program and waits for its board window.
    bool Launch()
    {
        if (!reserved.Held()) {
            qWarning().noquote() << reserved.Failure();
            return false;
        }
        Start();
        return FindBoard();
    }

    void Stop()
    {
        // A copy that ended by itself is reported as such, not as one the test stopped.
        if (process.state() == QProcess::NotRunning || process.waitForFinished(0))
            return;
        stopping = true;
        process.kill();
        process.waitForFinished();
    }

    bool FindBoard()
    {
        return QTest::qWaitFor(
            [&] {
                for (const TopLevel& window : VisibleWindows(x, process.processId()))
                    if (window.Geometry.size() == Layout::ClientSize) {
                        board = window;
                        return true;
                    }
                return false;
            },
            Patience);
    }

    // Moves the board, so that two copies side by side do not cover each other.
    void MoveTo(QPoint place)
    {
        x.Xdotool({"windowmove", "--sync", Id(), QString::number(place.x()), QString::number(place.y())});
        board.Geometry.moveTopLeft(place);
    }

    // The board's place and size on the screen, as the X server has them now.
    QRect Geometry()
    {
        for (const TopLevel& window : VisibleWindows(x, process.processId()))
            if (window.Id == board.Id)
                board.Geometry = window.Geometry;
        return board.Geometry;
    }

    void Click(QPoint client) { ClickIn(board, client); }

    void Click(const QRect& control) { Click(control.center()); }

    // Clicks every top cell that one press would light, so the pattern is solved by that press.
    void DrawSolvedBy(QPoint press)
    {
        const TCells lit = PressedOn(press.x(), press.y());
        for (int cx = 0; cx < Layout::BoardSize; ++cx)
            for (int cy = 0; cy < Layout::BoardSize; ++cy)
                if (lit[CellIndex(cx, cy)])
                    Click(Layout::TopCell(cx, cy));
    }

    // Clicks in another window of this copy, such as a drop-down list.
    // Moves the pointer there, waits until the copy has read that, then clicks and waits until
    // the copy has read the click. On a loaded machine a click sent to one copy at once after
    // a click on another was seen lost now and then; with each step read before the next, the
    // copies take their input one after the other, as two players' machines would.
    void ClickIn(const TopLevel& window, QPoint at)
    {
        const QString display = x.Environment().value("DISPLAY");
        x.Xdotool({"mousemove", "--window", QString::number(window.Id), QString::number(at.x()),
                   QString::number(at.y())});
        (void)Ping(display, window.Id, Patience);
        x.Xdotool({"click", "1"});
        (void)Ping(display, window.Id, Patience);
    }

    // Asks the board to close, as a window manager's close button does.
    bool CloseBoard() const { return AskToClose(x.Environment().value("DISPLAY"), board.Id); }

    // Gives the board the keyboard focus, as a window manager does for the window one picks;
    // with none running, the board has it only once it is given.
    bool Focus() const
    {
        const Outcome focused = x.Xdotool({"windowfocus", "--sync", Id()});
        return focused.Ended && focused.ExitCode == 0;
    }

    // Presses Return in a window of this copy, such as a message box.
    void PressReturnIn(const TopLevel& window)
    {
        x.Xdotool({"mousemove", "--window", QString::number(window.Id), "8", "8", "key", "Return"});
    }

    // The windows it shows besides the board, such as a message box or a drop-down list.
    std::vector<TopLevel> OtherWindows() const
    {
        std::vector<TopLevel> others;
        for (const TopLevel& window : VisibleWindows(x, process.processId()))
            if (window.Id != board.Id)
                others.push_back(window);
        return others;
    }

    // Opens the host box's drop-down and picks its first entry, a few pixels below the list's top
    // edge; false when no list opened.
    bool PickFirstHost()
    {
        Click(QPoint(Layout::eHost.right() - 8, Layout::eHost.center().y()));
        std::vector<TopLevel> list;
        if (!QTest::qWaitFor([&] { return !(list = OtherWindows()).empty(); }, Patience))
            return false;
        ClickIn(list.front(), {20, 8});
        return QTest::qWaitFor([&] { return OtherWindows().empty(); }, Patience);
    }

    // Clicks into the host box and types the text; keys go to the window under the pointer.
    void TypeHost(const QString& text)
    {
        Click(Layout::eHost);
        x.Xdotool({"type", "--delay", "20", text});
    }

    QRgb Pixel(const QImage& shot, QPoint client) const
    {
        return shot.pixel(board.Geometry.topLeft() + client);
    }

    QProcess& Process() { return process; }
    QString Dir() const { return dir; }
    // The copy's own runtime directory, where a later start of the same user finds it.
    QString RuntimeDir() const { return runtimeDir.path(); }
    quint16 Port() const { return reserved.Number(); }
    QString Address() const { return QString("127.0.0.1:%1").arg(Port()); }
    // All the program has written on stderr so far.
    QByteArray StandardError()
    {
        err += process.readAllStandardError();
        return err;
    }
    qint64 Pid() const { return process.processId(); }

    QByteArray History() const
    {
        QFile file(QDir(dir).filePath("lumaduel.dat"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Checks on a screenshot; each returns what is wrong, or nothing.

    // Every pixel of the area has the colour.
    QString AreaIs(const QImage& shot, const QRect& area, QRgb colour, const QString& what) const
    {
        return SystemTest::AreaIs(shot, board.Geometry.topLeft(), area, colour, what);
    }

    // Each cell of a board, inside its pen, shows the colour for its place.
    QString BoardIs(const QImage& shot, QRect (*cell)(int, int), const std::function<QRgb(int, int)>& colour,
                    const QString& what) const
    {
        return SystemTest::BoardIs(shot, board.Geometry.topLeft(), cell, colour, what);
    }

    QString TopBoardShows(const QImage& shot, const TCells& lit) const
    {
        return SystemTest::TopBoardShows(shot, board.Geometry.topLeft(), lit);
    }

    QString BottomBoardShows(const QImage& shot, const TCells& lit) const
    {
        return BoardIs(
            shot, Layout::BottomCell,
            [&](int x, int y) { return lit[CellIndex(x, y)] ? Colour::White : Colour::Black; }, "bottom");
    }

    QString BottomBoardHidden(const QImage& shot) const
    {
        return BoardIs(shot, Layout::BottomCell, [](int, int) { return Colour::Gray; }, "bottom");
    }

    // A text is written in the area: some pixel there is dark.
    bool HasText(const QImage& shot, const QRect& area) const
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(Pixel(shot, {x, y})) < DarkText)
                    return true;
        return false;
    }

    // An enabled button writes its caption dark, a disabled one pale.
    QString ButtonIs(const QImage& shot, const QRect& button, bool enabled, const QString& what) const
    {
        if (HasText(shot, button.adjusted(3, 3, -3, -3)) == enabled)
            return {};
        return QString("%1 is %2; ").arg(what, enabled ? "disabled" : "enabled");
    }

    QString LabelIs(const QImage& shot, const QRect& label, bool written, const QString& what) const
    {
        if (HasText(shot, label) == written)
            return {};
        return QString("%1 is %2; ").arg(what, written ? "empty" : "written");
    }

private:
    static constexpr int DarkText = 100;

    QString Id() const { return QString::number(board.Id); }

    const XServer& x;
    QTemporaryDir ownDir;
    QTemporaryDir runtimeDir;
    QString dir;
    // Held while the copy lives: the copy listens on it on all addresses beside this socket.
    ReservedPort reserved;
    QByteArray err;
    bool stopping = false;
    QProcess process;
    TopLevel board;
};

// Each player draws a pattern that one press solves (a's by aPress, b's by bPress) and sends
// it, and both start solving: unless the test failed on the way, each copy shows the other's
// puzzle when it returns.
inline void SendAndStartSolving(const XServer& server, LumaDuel& a, QPoint aPress, LumaDuel& b, QPoint bPress)
{
    const XServer* const x = &server; // for AWAIT
    a.DrawSolvedBy(aPress);
    b.DrawSolvedBy(bPress);
    AWAIT([&](const QImage& s) {
        return a.ButtonIs(s, Layout::bSend, true, "A's Send") + b.ButtonIs(s, Layout::bSend, true, "B's Send");
    });
    a.Click(Layout::bSend);
    b.Click(Layout::bSend);
    AWAIT([&](const QImage& s) {
        return a.ButtonIs(s, Layout::bStartSolve, true, "A's Start Solving") +
               b.ButtonIs(s, Layout::bStartSolve, true, "B's Start Solving");
    });
    a.Click(Layout::bStartSolve);
    b.Click(Layout::bStartSolve);
    AWAIT([&](const QImage& s) {
        return a.BottomBoardShows(s, PressedOn(bPress.x(), bPress.y())) +
               b.BottomBoardShows(s, PressedOn(aPress.x(), aPress.y()));
    });
}

} // namespace SystemTest
